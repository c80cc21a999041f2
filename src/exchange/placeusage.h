#pragma once
// The persons linked to a place, gathered into a display table of their own ("_Pers_" +
// value + ".db" in the database folder, one row per person, ordered by name): every person
// whose birth, baptism, death or burial place, origin, life phase place or marriage place
// names the place. The usage display of the lookup windows shows such a table; the place
// descriptions of a report list the persons of a described place from it. Headless: the
// family tables are read through cursors of their own, so the main window's tables stay
// where they are.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb
namespace db {
class Table;
struct TableDef;
}  // namespace db

namespace exchange {

// The layout of the display table: PN (primary), Kek, Name, LebDat, Sort, Num, Gen, with the
// case-insensitive order "InxF2" on "Sort;PN".
db::TableDef UsageDisplayTableDef();
inline const QString UsageSortIndex = QStringLiteral("InxF2");

// "_Pers_" + the value, every character that is no digit, no letter A-Z or a-z and no
// Latin-1 letter replaced by "$", + ".db" ("Neustadt am Berg" gives _Pers_Neustadt$am$Berg.db).
// The name can hold no separator, so the table always lies in the folder it is made in.
QString UsageDisplayFileName(const QString& value);

// The texts of a person's row; the caller words them (the name and life dates as the
// reports word them).
struct UsageRowTexts {
    QString name;    // FName + " " + VName
    QString lebDat;  // short life dates, without brackets, "+" for the dagger
    QString sort;    // normalised surname + " !" + VName + " !" + birth sort date
};
// Words the person on which the given person table stands.
using UsageDescriber = std::function<UsageRowTexts(db::Table& person)>;
// Makes the describer of one search. What a describer prepares (the wording's context) is
// made once per search and shared by all rows of that search.
using UsageDescriberMaker = std::function<UsageDescriber()>;

// The wording of the program's reports. Each describer made reads the person through the
// family database's own person table, which it leaves on that person; the caller shows its
// person again.
UsageDescriberMaker UsageDescriberFor(familydb::FamilyDatabase& db, const familydb::OptionSource& options);

// A table of the database folder read through a cursor of its own; null when the file is
// missing.
std::unique_ptr<db::Table> DatabaseTableCursor(familydb::FamilyDatabase& db, const QString& name);
// Walks every row of a table of the database folder, if it exists; step (may be empty) is
// called once per row, for a progress bar.
void WalkDatabaseTable(familydb::FamilyDatabase& db, const QString& name, const std::function<void()>& step,
                       const std::function<void(db::Table&)>& row);

// Every person linked to a place, gathered in one pass over the family tables and keyed by
// what the place comparison reads of a place string (places::PlaceMatchKeyOf). at() gives
// the persons a walk over the whole database with places::PlaceMatches finds, without the
// walk: for a run that looks up many places.
class PlacePersonIndex {
public:
    explicit PlacePersonIndex(familydb::FamilyDatabase& db);
    // The persons at the place by the comparison (0 name only, 1 name and addition, 2 name
    // without addition), each once.
    QList<int> at(const QString& place, const QString& addition, int comparison) const;

private:
    struct Link {
        QString zusatz;  // lower-cased, as the comparison reads it
        int pn;
    };
    QHash<QString, QList<Link>> byOrt_;
};

class PlaceUsage {
public:
    PlaceUsage(familydb::FamilyDatabase& db, UsageDescriberMaker makeDescriber);
    ~PlaceUsage();
    PlaceUsage(const PlaceUsage&) = delete;
    PlaceUsage& operator=(const PlaceUsage&) = delete;

    // Creates the display table at path (an existing one of that name is replaced) and
    // opens it in display.
    void CreateDisplayTable(db::Table& display, const QString& path);

    // Adds person pn to the open display table; false when the person does not exist or is
    // listed already (every person appears once).
    bool AddPerson(db::Table& display, int pn);

    // Adds every person of the database linked to the place: by a place field of the person,
    // the place of one of its life phases or of one of its marriages.
    void AddAllPersonsAtPlace(db::Table& display, const QString& place, const QString& addition, int comparison,
                              const std::function<void()>& step = {});
    // The same persons, taken from an index made before.
    void AddAllPersonsAtPlace(db::Table& display, const PlacePersonIndex& index, const QString& place,
                              const QString& addition, int comparison);

    // Adds every person of a list (the PN column of `list`, the list work table of a report)
    // linked to the place: by a place field of the person, else by the place of one of its
    // life phases, else by the place of one of its marriages. Persons of the list who are
    // gone are skipped.
    void AddListPersonsAtPlace(db::Table& display, db::Table& list, const QString& place, const QString& addition,
                               int comparison, const std::function<void()>& step = {});

    // One describer for all rows added while it lives; a scope opened within another keeps
    // the outer one's describer.
    class DescriberScope {
    public:
        explicit DescriberScope(PlaceUsage& usage);
        ~DescriberScope();
        DescriberScope(const DescriberScope&) = delete;
        DescriberScope& operator=(const DescriberScope&) = delete;

    private:
        PlaceUsage& usage_;
        bool outer_;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The display table of the place descriptions ("_Pers_Orte.db" in the database folder):
// made by `usage` when the guard is made, closed and deleted when it goes, also when a run
// is left by an exception.
class PlaceDisplayTable {
public:
    PlaceDisplayTable(familydb::FamilyDatabase& db, PlaceUsage& usage);
    ~PlaceDisplayTable();
    PlaceDisplayTable(const PlaceDisplayTable&) = delete;
    PlaceDisplayTable& operator=(const PlaceDisplayTable&) = delete;

    db::Table& table() { return *table_; }
    QString path() const { return path_; }

private:
    std::unique_ptr<db::Table> table_;
    QString path_;
};

}  // namespace exchange
