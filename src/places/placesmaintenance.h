#pragma once
// Upkeep of a places table against the family database: the places no person, marriage or
// life phase uses (reported or deleted), replacing one place string by another in every
// place field, posting every record once, and creating or copying places tables. The
// services take the open family database and the places table; they need no window and
// talk to the user through the interaction seam.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace familydb { class FamilyDatabase; }
using familydb::FamilyDatabase;
namespace db { class Table; }

namespace places {

// The place fields of the family database, table by table, in the order they are worked on.
struct PlaceFieldsOfTable {
    db::Table* table;
    QStringList fields;
};
QList<PlaceFieldsOfTable> PlaceFields(FamilyDatabase& database);

// The place names a place field names, as the full place-string grammar reads them:
// without uncertainty marker, country code, postcode, separator, addition and "#" suffix.
// "D 12345 Musterstadt, Lindenau #3 (?)" names "Musterstadt". A text the grammar reads in
// two ways gives both names, so that no reading of a field in use is missed.
QStringList PlaceNamesOfField(const QString& text);

struct UnusedPlacesRun {
    bool ran = false;       // false when refused (tables being edited, question answered No)
    QStringList names;      // one entry per unused (or deleted) record, in table order
    QString reportFile;     // written when names is not empty; empty when it could not be
};

// Reports (deleteThem false) or deletes the records of the places table whose name no
// place field uses, compared without regard to case; the addition plays no part. The
// report goes to a free file named after the table in the database folder and is handed
// to openFile. now dates the report.
UnusedPlacesRun UnusedPlaces(FamilyDatabase& database, db::Table& orte, bool deleteThem,
                             const QDateTime& now,
                             const std::function<void(const QString&)>& openFile = {});

// The text a place field gets when `from` is replaced by `to`, or false when the field does
// not hold `from`. A "#" suffix of the field is kept when `from` names the place only; when
// `from` carries a suffix, the field must carry the same one and it is dropped.
bool ReplacePlaceInText(const QString& value, const QString& from, const QString& to, QString& result);

struct ReplaceRun {
    bool ran = false;        // false when refused (empty "from", tables being edited)
    int changedRecords = 0;  // records posted
    int changedFields = 0;
    bool failed = false;     // a post failed: the run stopped, posted records stay replaced
};

// Replaces the place string in every place field of persons, life phases and marriages.
// pass tells the caller which table is being worked on and how many records it has;
// step is called once per record.
ReplaceRun ReplacePlace(FamilyDatabase& database, const QString& from, const QString& to,
                        const std::function<void(const QString& table, int records)>& pass = {},
                        const std::function<void()>& step = {});

// Posts every record of the places table once, so the rules before posting rewrite its
// coordinates and separators. Returns the number of records.
int NormalisePlaces(db::Table& orte);

// Creates an empty places table at path in the layout of Orte.db, the text widths taken from
// model's fields of the same names. An existing file is refused (its records would be lost).
bool CreatePlacesTable(const QString& path, db::Table* model);

// Copies the open places table to path: the copy is written to a new file beside the target
// and renamed into place, so a failed copy leaves the old target whole. The open table
// itself and the tables of the family database's folder are refused; an existing target is
// replaced only when the user agrees. False when nothing was written.
bool SavePlacesTableAs(db::Table& orte, const QString& path, const QString& databaseDir);

}  // namespace places
