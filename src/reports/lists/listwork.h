#pragma once
// The list writer's tables in their least form: the current result table (a result table
// the program creates or a list table the user chooses), the work table "_WorkScr.db" of
// one run, and the descendant walk stack. The list templates use them through
// settings::ListWork; the lists and the family book will build on the same tables.

#include "familydb/familydatabase.h"
#include "settings/listtemplates.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace db {
class Table;
}

namespace reports {

// Name of the list work table in the database folder.
inline const QString WorkTableName = QStringLiteral("_WorkScr.db");

class ListWorkTables : public settings::ListWork {
public:
    explicit ListWorkTables(FamilyDatabase& db);
    ~ListWorkTables() override;

    db::Table* listTable() override { return KTab.get(); }
    bool openListTable() override;
    // Opens the table at `path` as the current list table; false (after the message) when
    // it cannot be opened or has no field PN.
    bool openListTableAt(const QString& path);
    void createResultTable(const QString& path) override;
    void closeListTable() override;

    void openWorkTable() override;
    bool isListed(int pn) override;
    void addToWorkTable(int generation, int pn, const QString& sort) override;
    // Drops the work table and lets go of the table the children were looked up in.
    void dropWorkTable() override;
    db::Table* workTable() { return STab.get(); }

    void clearDescendants() override;
    void pushDescendant(int level) override;
    bool popDescendant(int& level) override;
    bool pushChildren(int father, int mother, int kind, const QString& familyName, int level) override;
    // Positions Ahnen.db on the person of a stack line and keeps its numbering text.
    bool GoToDescendantEntry(const QString& line, int& level);
    const QStringList& descendantStack() const { return descendants_; }

    QString birthDateSign() override;
    QString deathDateSign() override;
    QString normalizeSurname(const QString& name) override;
    QString birthSortDate() override;

private:
    FamilyDatabase& db_;
    std::unique_ptr<db::Table> KTab;  // current result or list table
    std::unique_ptr<db::Table> STab;  // the work table of one run
    std::unique_ptr<db::Table> children_;  // Ahnen.db read by the children look-up
    QHash<int, int> runningNumbers_;  // per generation, for the work table's "lfd"
    QStringList descendants_;
    QString numbering_;  // numbering text of the entry taken last
};

// The cleaned family name of sort keys: marker characters and a leading lower-case particle
// removed, "verh ..." as "NN.", an empty name as "(leer)".
QString NormalizeSurname(const QString& name);
// The birth date (the baptism date when it is missing or withheld) of the person Ahnen.db
// stands on, as "yyyy.mm.dd" for sort keys; empty without either.
QString BirthSortDate(FamilyDatabase& db);

}  // namespace reports
