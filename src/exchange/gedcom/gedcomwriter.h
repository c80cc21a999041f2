#pragma once
// Writes one GEDCOM 5.5.1 file for a person circle: the header (with the schema of the own
// tags on request), the submitter, one INDI record per circle person, one FAM record per
// family, the media, source and note records, and the trailer. Headless: the export
// driver of the exchange window, the tests and the benchmark call WriteGedcomFile.
//
// The file is written under a temporary name beside the target and renamed when it is
// complete; a write error leaves no partial file and is reported in the result.

#include "exchange/gedcom/gedcomtext.h"

#include <QString>
#include <QStringList>

namespace familydb {
class FamilyDatabase;
class OptionSource;
class PersonCircle;
}  // namespace familydb

namespace exchange::gedcom {

// The choices of the format tab that the writer reads. A default-constructed value holds what
// the export page shows at the option catalogue's defaults (exchange::GedcomExportSettings),
// without the researcher's data, which the writer takes from the contact page's options.
struct GedcomExportOptions {
    GedcomExportOptions();
    ExportCharset charset{};    // ChrSet
    bool detailedHeader{};      // mHDausf: schema of the own tags
    int targetProgram{};        // ZielGrp: 0 "Vorlind", 1 "anderes Programm"
    bool associations{};        // AssoBox
    bool furtherNames{};        // AliaBox
    bool furtherNamesAsAlia{};  // alsALIA
    bool mediaTable{};          // OBJEbox
    bool mediaInNotes{};        // mMemoOBJE
    bool copyMedia{};           // mMedFilesGC
    bool ownFields{};           // mSFld: _HERK, _SIGN, _STAT
    bool godparents{};          // mGODP
    bool identifier{};          // FeldVSig
    bool identifierAsNote{};    // VSigNote
    bool identifierAsRefn{};    // VSigREFN
    bool changeDate{};          // ChanBox
    bool memoTexts{};           // MemTxt
    bool withoutConfidential{}; // MTextsecret
    bool placeRecords{};        // mOrtsDS: _LOC records, pointed to from the PLAC lines
    bool placeDetails{};        // mOrtsErg: coordinates, postcode and codes under PLAC
    bool placeMemoTexts{};      // MemTxtOrte: the places table's memo as a note of the _LOC record
    // exSPFD: the special fields, "1 <tag> <row>, <value>". Row r (from 1) of a list holds the
    // Ahnen.db (Ehen.db) field name that special field r maps to; empty rows are skipped.
    // The own fields (_HERK, _SIGN, _STAT) and the godparent and origin note are not
    // written then: the special fields carry what the user chose.
    bool specialFields{};
    QString specialFieldTag;    // SPFDEdit
    QStringList personSpecialFields;  // AhnGrid, column 1
    QStringList unionSpecialFields;   // EheGrid, column 1
    bool sourceCitations{};     // SOURBox
    bool citationsInTexts{};    // NoteQs
    bool fullSourceTexts{};     // VollSour: a cited source's whole text, not its first line
    bool specialTextsB{};       // BDOC: the notes of the special texts B_*.rtf
    bool specialTextsX{};       // XDOC: the notes of the special texts X_*.rtf
    // SUBMbox: the researcher field of each person as "1 SUBM"; only for the own program as
    // target (the page clears and disables the box for "anderes Programm").
    bool submitterPerPerson{};
    // The researcher's own data for the submitter record.
    QString vorname, nachname, strasse, stat, blz, platz, telefon, fax, mail, netAddress;
    // Folder searched for media files (the picture folder of the settings); empty: the
    // database folder.
    QString mediaFolder;
};

// Counters of one export.
struct GedcomExportCounts {
    int persons = 0;
    int families = 0;
    int sources = 0;
    int notes = 0;
    int media = 0;
    int places = 0;
    // Letters the chosen 8-bit character set cannot hold, written as "?" (0 in UTF-8).
    int unrepresentable = 0;
};

struct GedcomExportResult {
    bool ok = false;
    QString error;              // why the file was not written
    GedcomExportCounts counts;
    // Media files that were to be copied beside the file but were found nowhere in the media
    // folder: their references are written as the database holds them (each name once).
    QStringList missingMedia;
};

// The researcher's data of the contact page ("TFDExch.Vorname", ...) into the options.
void TakeResearcherContact(const familydb::OptionSource& options, GedcomExportOptions& o);

// Writes `fileName` for the circle. The circle's families are prepared first: only unions
// that carry the children ("X") become FAM records, and a couple none of whose unions
// carries the mark keeps its first union, so no couple is lost. Options that name no
// researcher take the contact page's data from `options`, as the export page hands them on.
GedcomExportResult WriteGedcomFile(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                   familydb::PersonCircle& circle, const QString& fileName,
                                   const GedcomExportOptions& exportOptions);

// A memo with every "~~" that no file name follows taken out: a media mark without a name
// points at nothing and is dropped rather than written as text or as an empty record.
QString DropBareMediaMarks(const QString& text);

// The media folder of a GEDCOM file: its name without extension and "-Dateien".
QString GedcomMediaFolder(const QString& fileName);

// The file name of a media reference: the text after its last "/" or "\\" (references
// written on Windows keep their backslashes).
QString MediaFileName(const QString& reference);

// A media reference as a path below the media folder: "\\" read as "/", "./" dropped, an
// absolute path made relative to the media folder; empty for a path that leads out of it
// ("..", an absolute path elsewhere). A path with a drive letter comes from another system:
// its file name alone.
QString MediaPathBelow(const QString& reference, const QString& mediaFolder);

}  // namespace exchange::gedcom
