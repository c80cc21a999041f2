#pragma once
// The researcher-contact export ("Forscherkontakte"): for the persons of a person circle,
// each surname with the places where it occurs and the span of years it occurs there. The
// rows are built in the place-name work table "OrtNamen.db" and go into a UTF-8
// tab-separated upload file for a researcher-contact service, with a list of the rejected
// rows beside it and the RTF list "FOKO-FamilienListe" in the report output. Headless: the
// data exchange window starts it with its page state, a test with a scripted user.

#include "familydb/personcircle.h"

#include <QString>
#include <QStringList>

namespace db { class Table; }
namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb
namespace lists { struct MapsAppendixSource; }
namespace reports { class ReportOutput; }

namespace exchange {

// The header of the upload file, in column order.
const QStringList& ContactUploadHeader();

// The territory a row is uploaded with: the Bavarian districts as "BY", the Flemish and
// Walloon provinces of Belgium as "VLG" and "WAL" (the country compared exactly, the
// territory without regard to case); any other territory as stored.
QString UploadTerritory(const QString& nat, const QString& terr);

// The nine upload fields of the place-name row the table stands on: Name, von (Bis when
// empty), bis (Von when empty), Konfession (lower case), Staat ("?" when empty),
// Territorium, PLZ ("?" when empty), Ortsname, Ortskennung.
QStringList ContactUploadFields(db::Table& ortNamen);

// A membership number of at most three characters gets leading zeros up to four ("12"
// becomes "0012"); a longer one stays.
QString PaddedMembershipNumber(const QString& mnr);

// The proposed upload file name: society code, membership number, the person's name and
// ".txt" joined; characters that cannot stand in a file name are left out.
QString ProposedUploadFileName(const QString& society, const QString& member, const QString& personName);

struct UploadResult {
    bool written = false;  // the upload file was written completely
    int lines = 0;         // data lines written
    int rejected = 0;      // rows without name or years, in the error list
    QString errorFile;     // the error list, when rows were rejected and it was written
    QString error;         // why the upload file (or the error list) could not be written
};

// Writes the upload file at `path` from the place-name table in its primary order (Name,
// Ort, PLZ): byte-order mark and header, one line per row, TAB-separated, CR LF after every
// line. Rows whose place is "NN" are left out; rows lacking Name, a year, Staat or PLZ go
// into "<base>_Fehler.txt" beside it (only when there are some). The file is replaced in
// one step: a failed write leaves an existing file as it was. Nothing is shown.
UploadResult WriteContactUpload(db::Table& ortNamen, const QString& path);

// The RTF report "FOKO-FamilienListe" (report kind 28, titled `title`): the rows by name,
// then by place, and with maps "aus Vorlagen" and a map source given the maps of the places
// ("Orte aus FOKO-Liste"). False when the report file was not opened (the user cancelled).
bool WriteContactList(reports::ReportOutput& report, db::Table& ortNamen, const QString& title,
                      const lists::MapsAppendixSource* maps = nullptr);

// The page's settings.
struct ContactExportSettings {
    QString society;         // "Kürzel für Genealogischen Verein"
    QString member;          // "Mitglieds-Nr."
    bool withPhases = true;  // "mit Lebensphasen": every life phase, not only the preferred one
    int minimumPeriod = 0;   // "minimale Zeitperiode" in years (0: rows of one year stay)
    int output = 0;          // 0 upload file and list, 1 HTML pages
    QString outputDir;       // folder of the last upload file (taken from the file chosen)
    QString fileBase;        // name of the last upload file without folder and extension
};

struct ContactExportResult {
    enum Status { Written, Stopped, Failed };
    Status status = Stopped;
    QString file;            // the upload file chosen
    int rows = 0;            // rows of the place-name table after the period rules
    UploadResult upload;
    bool listWritten = false;
    QString error;
};

// Fills the place-name table with the places of the circle's persons, each under the
// person's surname by the settings' rule, then deletes the rows shorter than the minimum
// period. The shown person stays. Answers the number of persons walked.
int CollectContactRows(familydb::FamilyDatabase& db, const familydb::OptionSource& options, db::Table& ortNamen,
                       const QList<int>& persons, const ContactExportSettings& settings);

// The whole export from the button "Starten": privacy question, file choice, circle around
// the current person, rows, upload file with its error list, list into `report` (when
// given), the work table deleted, the closing message. A failed upload write is shown as
// an error and the run ends without the success message.
ContactExportResult RunContactExport(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                     ContactExportSettings& settings, const familydb::CircleOptions& circleOptions,
                                     reports::ReportOutput* report, const lists::MapsAppendixSource* maps = nullptr);

}  // namespace exchange
