#pragma once
// What the description sections share: reading a field or memo of a lookup or place row,
// adding a row to the place-name work table, the work table made for one section and
// deleted again, the persons of the list work table, and the headings of a section and of
// one described place or entry.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

namespace db { class Table; }
namespace places { struct PlaceRecord; }
namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }

namespace exchange::describe {

// The trimmed text of a field; empty when the table has no such field.
QString field(db::Table& t, const QString& name);
// The place fields of the current row of a places table (trimmed; the addition as stored).
places::PlaceRecord placeRecord(db::Table& orte);
// The row's memo as stored; empty without a memo field.
QString memoOf(db::Table& t);
// Appends a row with the values (fields the table lacks are passed over); a refused post is
// cancelled and answers false.
bool insertRow(db::Table& ortNamen, const std::initializer_list<std::pair<QString, QVariant>>& values);
// The persons of the list work table, in its order (none without a table).
QList<int> workPersons(db::Table* work);
// Splits at commas: each part trimmed, empty parts kept.
QStringList commaParts(const QString& s);
// Positions the places table on the record a place string names; false when there is none.
// Places of one name are told apart by their postcode.
bool findPlace(db::Table& orte, const QString& placeString);
// The heading of a section: on a new page when an appendix stands before it.
void sectionHeading(reports::ReportOutput& report, const QString& title);
// The heading of one place or entry, opening the group its text closes.
void entryHeading(reports::ReportOutput& report, const QString& title);

// The place-name table of one section: made, filled and deleted again.
class DescriptionTable {
public:
    explicit DescriptionTable(familydb::FamilyDatabase& db);
    ~DescriptionTable();
    DescriptionTable(const DescriptionTable&) = delete;
    DescriptionTable& operator=(const DescriptionTable&) = delete;
    db::Table& operator*() { return *table_; }

private:
    std::unique_ptr<db::Table> table_;
};

}  // namespace exchange::describe
