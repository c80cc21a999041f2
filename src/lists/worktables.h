#pragma once
// The tables one list run works with, besides the tables of the report file itself:
//  - the number table of the run, either the Kekule work table "_KkScr.db" (Kek, PN, num,
//    nro) or a result table (PN, Kek, Sort, Num, Gen, Memo) at a path of the caller's choice;
//    making one closes the other, so a run has at most one of them open;
//  - the marriage date table "_MarrScr.db" (EN, Datum) and the abbreviation table
//    "_FBAbk.db" (AN, Abk, Lang).
// The report file's own tables (the list work table "_WorkScr.db", the reference table
// "_Travail.db", the source references "_Ref.db") live with the report's list appendices and
// sources; this object reaches the work table through them.
//
// The object is the run's guard: its destructor closes and deletes the Kekule work table
// and the marriage date and abbreviation tables it made, on every path out of the run. A
// result table is the caller's and is only closed.

#include "familydb/familydatabase.h"

#include <QString>
#include <memory>

namespace db { class Table; }
namespace reports {
class KekuleWorkTable;
class ListWorkTables;
}  // namespace reports

namespace lists {

inline const QString MarriageDateTableName = QStringLiteral("_MarrScr.db");
inline const QString AbbreviationTableName = QStringLiteral("_FBAbk.db");

class ListRunTables {
public:
    // `work` holds the report file's list work table; it may be null for runs that write
    // no report (walks for charts or maps).
    ListRunTables(familydb::FamilyDatabase& db, reports::ListWorkTables* work);
    ~ListRunTables();
    ListRunTables(const ListRunTables&) = delete;
    ListRunTables& operator=(const ListRunTables&) = delete;

    // ---- the number table (KTab)
    // (Re)creates "_KkScr.db" empty in the database folder and opens it; a result table
    // open before is closed. Database errors propagate.
    void CreateKekuleWorkTable();
    // Closes the Kekule work table and keeps its file; OpenKekuleWorkTable opens it again
    // on its primary index (ascending Kek).
    void CloseKekuleWorkTable();
    void OpenKekuleWorkTable();
    // (Re)creates a result table at `path` (folder and file name) and opens it; the Kekule
    // work table is closed first. The numbered form has a running number "lfd" first and
    // lets a person occur more than once.
    void CreateResultTable(const QString& path);
    void CreateNumberedResultTable(const QString& path);
    // Opens the existing result table at `path` as the number table (rows are appended to
    // it); false (after the message) when it cannot be opened or has no PN.
    bool OpenResultTable(const QString& path);
    // The open number table (Kekule work table or result table), or null.
    db::Table* KTab() const;
    bool holdsKekuleTable() const;

    // ---- row operations on the number table
    // Appends (PN, Kek); false when the number is already there (the row is cancelled).
    bool AddKekuleRow(int pn, double kek);
    // Appends (PN, Kek, Sort without marker characters) when pn > 0 and the person may be
    // shown (the main table moves to it); a person already present is left as it is.
    void AddResultRow(int pn, const QString& sort, double kek);
    // The first Kekule number of pn (0 when absent), the number of its places, the person
    // at number k (0 when absent). Each leaves KTab on the index it used.
    double FindKekByPN(int pn);
    int CountKekOfPN(int pn);
    int FindPNByKek(double kek);

    // ---- the report file's list work table (_WorkScr.db), kept across the lists of a file
    void OpenWorkTable();
    db::Table* STab() const;

    // ---- per-use tables, re-created at each call
    void CreateMarriageDateTable();
    db::Table* MTab() const { return marriages_.get(); }
    void CreateAbbreviationTable();
    db::Table* AbkTab() const { return abbreviations_.get(); }

    // Closes and deletes the run's own tables now (the destructor does the same).
    void dropRunTables();

private:
    familydb::FamilyDatabase& db_;
    reports::ListWorkTables* work_;
    std::unique_ptr<reports::KekuleWorkTable> kekule_;
    std::unique_ptr<db::Table> numbered_;
    std::unique_ptr<db::Table> marriages_;
    std::unique_ptr<db::Table> abbreviations_;
    enum class Holds { None, Kekule, Result, Numbered } holds_ = Holds::None;
};

// True when the table has rows and every row's Sort holds "!" (a sort key the query window
// wrote). Leaves the table after the rows read.
bool CheckAllSortsMarked(db::Table& table);

}  // namespace lists
