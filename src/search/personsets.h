#pragma once
// Person sets of the query expert: ancestors, descendants, both, the whole kinship (the
// descendants of every top ancestor), all persons and all persons linked to the current
// person, of the current person or of every proband of a proband table, written into a
// result table with Kek 0 and the generation the walk gives. The walks are the person-circle
// builders of the family database (familydb/personcircle.h); the privacy filter decides who
// enters the result. The same builders extend a result table by the spouses, children,
// connected persons or parents of its persons ("Personen hinzufügen").
//
// A proband table is somebody else's file: it is opened read-only, its first field must be
// PN, and a table another program holds is refused with "Probandentabelle in Gebrauch!".

#include "search/resulttables.h"

#include <QList>
#include <QString>
#include <utility>

namespace search {

enum class PersonSetKind { Ancestors, Descendants, AncestorsAndDescendants, WholeKinship, AllPersons, AllLinked };
// The ancestor and descendant kinds: "alle", "VaterStämme", "MutterStämme", "Stämme <rule>".
enum class StemKind { All = 0, Father = 1, Mother = 2, Name = 3 };

struct PersonSetQuery {
    PersonSetKind kind = PersonSetKind::Ancestors;
    bool fromTable = false;     // "Probanden": "aus Tabelle"
    QString probandTable;       // its path
    StemKind ancestorKind = StemKind::All;
    int ancestorGenerations = 5;  // 1 to 53
    bool ancestorSpouses = false;
    bool ancestorChildren = false;
    bool ancestorConnected = false;
    StemKind descendantKind = StemKind::All;
    int descendantGenerations = 5;
    bool descendantSpouses = false;
    bool descendantConnected = false;
};

// The probands of a proband table: (PN, start generation; a Gen of 0 or none starts at 1).
// False after "Probandentabelle existiert nicht!", "Probandentabelle in Gebrauch!" or the
// first-field warning.
bool ReadProbandTable(const QString& path, QList<std::pair<int, int>>& probands, ui::Interaction& ui);

// The persons of the set, PN -> generation, without writing anything.
QMap<int, int> CollectPersonSet(familydb::FamilyDatabase& db, const PersonSetQuery& q, int currentPn,
                                const QList<std::pair<int, int>>& probands);

// Writes the set into the result table at `path` (new or appended: earlier rows stay,
// persons present already are not added again).
SearchRunResult RunPersonSetInto(SearchContext& c, const PersonSetQuery& q, int currentPn, const QString& path,
                                 bool newTable);
// The button "Ausführen": the target dialog, then the run. The whole kinship and
// ancestors-with-descendants always make a new table.
SearchRunResult PersMengenBtnClick(SearchContext& c, const PersonSetQuery& q, int currentPn, bool newTable);

// "Personen hinzufügen": 0 "Ehepartner", 1 "Kinder", 2 "Ehepartner + Kinder", 3 "Verbundene
// Personen", 4 "Eltern". Answers the rows added, -1 when the table cannot be used.
int AddRelativesToResultTable(SearchContext& c, const QString& path, int relatives);

}  // namespace search
