#pragma once
// Connected persons (Verbund.db) without windows: the clean-up when a marriage is deleted,
// the relation kinds that may be detached between two persons, the restriction of the table
// to a person's forward or backward connections, and the text of a person's connections.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace familydb {
class FamilyDatabase;
}
using familydb::FamilyDatabase;

namespace db {
class Table;
}

namespace familydb::connections {

// Deletes every Verbund.db row that refers to marriage en (en > 0; person relations carry
// EN 0 and are never touched). Answers the number of rows deleted. The table's index and
// range are left on the primary index without range.
int DeleteMarriageConnections(db::Table& verbund, int en);

// Makes deleting a row of the database's Ehen.db delete the connection rows of its EN (the
// row's EN is taken before the delete, the connections go after it). Installed once by the
// database; the subscription lives as long as the tables.
void WatchMarriageDeletes(FamilyDatabase& db);

enum class Direction { Forward, Backward };
// Restricts the table to the rows of pn: forward = the connections the person has (index
// "PN;Art"), backward = the connections in which the person is the connected one
// ("PNV;Art").
void RangeConnections(db::Table& verbund, int pn, Direction direction);

// One connection of a person, resolved to a line of text.
struct ConnectionLine {
    QString kind;    // relation code
    int otherPn = 0; // the connected person
    int en = 0;      // marriage of a marriage relation, 0 else
    QString text;    // "<designation>: <PN> <name>"
};
// The designation of a relation kind for the connected person's sex, from relation rows
// (cells: code, meaning, male, female, plural, backward male, backward female); forward
// designations for forward connections, backward ones otherwise; the code itself when the
// kind is not defined.
QString Designation(const QList<QStringList>& relationRows, const QString& kind, const QString& sex, Direction direction);
// The person's connections in both directions, forward ones first, each ordered by kind,
// for the display "Verbindungen Person => Personen" (a screen view of the page, like the
// parent panels). Ahnen.db does not move: names are read through a second cursor.
QList<ConnectionLine> PersonConnections(FamilyDatabase& db, const QList<QStringList>& relationRows, int pn);
// The persons connected to the marriage en (rows with EN = en), ordered by kind, for the
// display "Verbindungen Ehe => Personen"; worded for each connected person's sex. Neither
// Verbund.db nor Ahnen.db of the page moves.
QList<ConnectionLine> MarriageConnections(FamilyDatabase& db, const QList<QStringList>& relationRows, int en);
// Whether any connection row names the marriage en.
bool HasMarriageConnections(FamilyDatabase& db, int en);

// The relation kinds used in Verbund.db that the relation definitions do not define: a row
// with an EN is a marriage relation, looked up among the marriage kinds, any other among
// the person kinds (codes compared without regard to case, each kind listed once, in the
// order met). Verbund.db is read whole: its range and order are cancelled.
struct UndefinedRelationKinds {
    QStringList person;
    QStringList marriage;
};
UndefinedRelationKinds FindUndefinedRelationKinds(FamilyDatabase& db, const QStringList& personKinds,
                                                  const QStringList& marriageKinds);

}  // namespace familydb::connections
