#pragma once
// Services of the menu "Dienste" that work over the whole family database: renumbering the
// unions of every person, deleting a block of persons listed in a table, converting the
// case of names, listing gaps in the person numbers, finding the last changed person, and
// saving an SQL result as a table. They take the open database and ask and tell through
// the interaction seam; the main window only calls them and shows the person afterwards.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Query;
}

namespace familydb {

class FamilyDatabase;

// ---- union ordinals
// The sort key of a union's date value: up to 15 significant digits with a decimal comma,
// at least four digits before the comma, filled with "0" to 24 characters ("0" alone for
// an empty date, so that an undated union sorts first).
QString MarriageSortKey(double dateValue);

// One union of a person as the renumbering sees it.
struct UnionForOrdinal {
    int en = 0;
    QString date;       // display form day.month.year
    QChar mark;         // V: 'X' the couple record, blank otherwise
    QChar kind;         // first character of A, blank when empty
    int partner = 0;    // 0 when none
};
// The ordinals the unions of one person get (in the order given): unions with the same
// partner in date order share one ordinal, a new partner starts the next one; among unions
// without a partner a church wedding, divorce or separation ("K", "S", "T") continues the
// current ordinal unless it is the couple record, and a record after a couple record starts
// the next one.
QList<int> UnionOrdinals(const QList<UnionForOrdinal>& unions);
// The ordinal of a person's only union.
int singleUnionOrdinal(const UnionForOrdinal& only);

// Renumbers ENrM (men) and ENrF (others) of every person from startPN to the last person.
// Ahnen.db stays on the person it stood on. Returns the number of union records changed.
int RenumberMarriages(FamilyDatabase& db, int startPN);

// ---- block delete
struct BlockDeleteResult {
    bool ran = false;   // persons were deleted (the database was reopened)
    int listed = 0;     // rows of the list table
    int deleted = 0;    // persons deleted
    int unknown = 0;    // listed numbers without a person
    int duplicates = 0; // numbers listed more than once
};
// "Personenblock löschen" after the backup question: checks the list table at path (not a
// program table, has a field PN), asks with the number of persons it really names, deletes
// them through Ahnen.db (whose delete handler removes their dependent rows), then closes and
// reopens the database and shows "Löschvorgang beendet".
BlockDeleteResult DeletePersonBlock(FamilyDatabase& db, const QString& listPath);
// Set while a block of persons is deleted: the person delete then shows no next person.
bool BlockDeleteRunning();

// ---- name case
// "Namenschreibweise ändern": tag 0/1 FName and FName2, 2/3 VName and VName2; even tags to
// capitals, odd tags to upper and lower case. Returns the number of persons changed.
int ChangeNameCase(FamilyDatabase& db, int tag, const QStringList& smallWords);

// ---- person numbers
// The gap lines "Soll=<expected>  Ist=<found>" of Ahnen.db in PN order.
QStringList PNGapLines(FamilyDatabase& db);
// "PN-Lücken feststellen": writes PNLuecken.txt into the database folder and returns its
// path, or shows "Keine PN-Lücken festgestellt" and returns "". A failed write is reported.
QString WritePNGapFile(FamilyDatabase& db);

struct LastChange {
    int pn = 0;  // 0: none found
    QDateTime stamp;
};
// The person with the greatest change stamp (the first walked of equal stamps).
LastChange FindLastChange(FamilyDatabase& db);

// ---- change stamp
// Stamps ActDate of the current person and, when otherPN > 0, of that person too (after a
// marriage or a life phase was stored); Ahnen.db stays on the current person.
void TouchActDate(FamilyDatabase& db, int otherPN, const QDateTime& now);

// ---- SQL result as table
// Saves the rows of query as the table at path. Refuses ("Tabelle ungeeignet") the name of
// a program table in any case and a table open in the database; asks before replacing any
// other existing file. Shows "Fertig!" or "SQL-Kopie-Fehler" with the reason; true when
// the table was written.
bool SaveQueryAsTable(FamilyDatabase& db, db::Query& query, const QString& path);

// True when the file name is that of a program table (SystemTables, any case).
bool IsSystemTableName(const QString& fileName);

}  // namespace familydb
