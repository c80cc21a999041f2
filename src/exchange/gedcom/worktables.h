#pragma once
// The work tables of a GEDCOM import in the database folder: the cross-reference table
// "_Work.db" (INDI cross-reference -> person number), the text-record tables "_Notes.db"
// (notes, repositories, submitters and media objects) and "_Sources.db", the place table
// "_LOC_<stem>.db" of the _LOC records and event places (the field set of the extended
// places table, so the final treatment can take its rows over) and the family table
// "_FFF.db", which the import no longer makes: it keeps the file's families in memory. Each
// is created afresh (replacing an old file) and opened; a table that
// cannot be created raises the table layer's error, which stops the import.

#include <QString>
#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

namespace exchange::gedcom {

namespace worktables {
inline const QString Work = QStringLiteral("_Work.db");
inline const QString Notes = QStringLiteral("_Notes.db");
inline const QString Sources = QStringLiteral("_Sources.db");
inline const QString ImportFamilies = QStringLiteral("_FFF.db");
// "_LOC_" + the imported file's name up to its first "." + ".db" (Stamm.ged: _LOC_Stamm.db),
// fitted by RunFileName.
QString PlaceTableName(const QString& gedcomPath);
// A name of a file an import run makes from the imported file's name (its log, its lists,
// its place table) that the file system takes: a name longer than 200 bytes (UTF-8) keeps
// its beginning and its extension around "~" and eight hexadecimal digits of a hash of the
// whole name, so that two long names still give two files. The room left to 255 bytes is for
// the hidden names a file is written under before it takes its own.
QString RunFileName(const QString& name);
}  // namespace worktables

// Cross-references are compared whole: two long keys of another program that agree in their
// first characters are two records. A line holds at most 255 characters.
inline constexpr int XrefFieldSize = 255;

// Field names of the work tables.
namespace workfields {
inline const QString Kenng = QStringLiteral("Kenng");    // _Work: cross-reference of an INDI record (without "@") or a fictitious father's key
inline const QString PN = QStringLiteral("PN");          // _Work: the person number given to it
inline const QString EheNr = QStringLiteral("EheNr");    // _Work: 0, unused by the import
inline const QString Ident = QStringLiteral("Ident");    // cross-reference of the record
inline const QString TXT1 = QStringLiteral("TXT1");      // _Notes: short text (record kind, name)
inline const QString TXT2 = QStringLiteral("TXT2");      // _Notes: longer text, searchable
inline const QString Memo = QStringLiteral("Memo");      // the record's text
inline const QString Datei = QStringLiteral("Datei");    // _Sources: the RTF source file it went to
inline const QString QIdent = QStringLiteral("QIdent");  // _Sources: the source's key in the source table
inline const QString Type = QStringLiteral("Type");      // _Sources: kind of source
inline const QString Title = QStringLiteral("Title");    // _Sources: title
inline const QString Descr = QStringLiteral("Descr");    // _Sources: description (author, publication)
inline const QString Text = QStringLiteral("Text");      // _Sources: quoted text
inline const QString Ort = QStringLiteral("Ort");        // _LOC: place name
inline const QString Zusatz = QStringLiteral("Zusatz");  // _LOC: addition (district, territory)
inline const QString Tz = QStringLiteral("Tz");          // _LOC: separator sign
inline const QString FokoId = QStringLiteral("Foko-Id"); // _LOC: gazetteer id
inline const QString gLaenge = QStringLiteral("gLaenge");  // _LOC: longitude in degree form
inline const QString gBreite = QStringLiteral("gBreite");  // _LOC: latitude in degree form
inline const QString PLZ = QStringLiteral("PLZ");        // _LOC: postcode
inline const QString Terr = QStringLiteral("Terr");      // _LOC: territory code
inline const QString Nat = QStringLiteral("Nat");        // _LOC: country code
inline const QString ENrM = QStringLiteral("ENrM");      // _FFF: the husband's union ordinal
inline const QString ENrF = QStringLiteral("ENrF");      // _FFF: the wife's union ordinal
inline const QString PNM = QStringLiteral("PNM");        // _FFF: the husband's person number
inline const QString PNF = QStringLiteral("PNF");        // _FFF: the wife's person number
inline const QString EN = QStringLiteral("EN");          // _FFF: the union row
inline const QString HUSB = QStringLiteral("HUSB");      // _FFF: the husband's cross-reference
inline const QString WIFE = QStringLiteral("WIFE");      // _FFF: the wife's cross-reference
}  // namespace workfields

std::unique_ptr<db::Table> CreateXrefWorkTable(familydb::FamilyDatabase& db);
std::unique_ptr<db::Table> CreateNotesWorkTable(familydb::FamilyDatabase& db);
std::unique_ptr<db::Table> CreateSourcesWorkTable(familydb::FamilyDatabase& db);
std::unique_ptr<db::Table> CreatePlaceWorkTable(familydb::FamilyDatabase& db, const QString& gedcomPath);
std::unique_ptr<db::Table> CreateImportFamilyTable(familydb::FamilyDatabase& db);
// A lookup table of the database's lookup folder (Quellen.db, Orte.db), open for an import
// to write into.
std::unique_ptr<db::Table> OpenLookupForImport(familydb::FamilyDatabase& db, const QString& tableName);

// Close the table and delete its files; nothing happens when there is none.
void DropNotesWorkTable(std::unique_ptr<db::Table>& table);
void DropSourcesWorkTable(std::unique_ptr<db::Table>& table);

}  // namespace exchange::gedcom
