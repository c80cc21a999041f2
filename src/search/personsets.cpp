/*
 * Gathers sets of related persons as a map from person number to generation and writes them to a
 * result table. The circle builders do the walking, each time in a fresh PersonCircle;
 * takeWorkList keeps their generations, takeCircle enters newcomers with 0. In both, a person
 * already in the map keeps the first generation, so the order of the walks decides the numbers. A
 * set is complete before RunSearchInto starts on the target table, and rows already in that table
 * are left as they are.
 */
#include "search/personsets.h"

#include "familydb/dberrorreport.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "familydb/linking.h"
#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "lists/listframe.h"
#include "lists/worktables.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "search/setoperations.h"

#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <memory>
#include <vector>

namespace search {

namespace f = familydb::fields;

namespace {

// Read transactions on the main tables for the length of a walk.
struct MainTablesRead {
    std::vector<std::unique_ptr<db::ReadGuard>> reads;
    explicit MainTablesRead(familydb::FamilyDatabase& db) {
        // Tables that are missing, closed or already in a transaction are passed over. The guards
        // live as long as this object, so it has to stay in scope for the whole walk.
        for (db::Table* t : {db.ATab, db.ETab, db.VbTab})
            if (t && t->isActive() && !t->inTransaction())
                reads.push_back(std::make_unique<db::ReadGuard>(std::initializer_list<db::Table*>{t}));
    }
};

// Brings a generation count into 1 to 53: 0 becomes 1, 60 becomes 53.
int clampGenerations(int n) { return std::clamp(n, 1, 53); }

// The circle builders' descendant kinds: 0 all, 1 name stems, 2 father stems, 3 mother stems.
int descendantStem(StemKind k) {
    // Mapped case by case, so the builders' codes do not depend on the order of StemKind. A value
    // outside the enum is treated as 0, all descendants.
    switch (k) {
    case StemKind::All: return 0;
    case StemKind::Father: return 2;
    case StemKind::Mother: return 3;
    case StemKind::Name: return 1;
    }
    return 0;
}

// Every person of the circle's working list who may be shown, with his generation; the
// first generation found for a person stays.
void takeWorkList(familydb::PersonCircle& circle, QMap<int, int>& set) {
    // Persons who may not be shown stay in the working list but not in the circle, so the working
    // list supplies the generation and the circle decides on membership. Callers pass the same map
    // for several start persons: someone found first in generation 3 and later in 5 stays at 3.
    circle.CopyWorkListToCircle();
    for (const auto& [pn, gen] : circle.workList())
        if (circle.contains(pn) && !set.contains(pn))
            set.insert(pn, gen);
}

// The persons the builders added to a circle whose working list held `set`: the new ones
// with generation 0.
void takeCircle(familydb::PersonCircle& circle, QMap<int, int>& set) {
    for (int pn : circle.persons())
        if (!set.contains(pn))
            set.insert(pn, 0);
}

// The connected persons come last and start from the set already enlarged by spouses and children,
// so relatives of those are reached too. Swapping the two steps would give a smaller or different
// set.
void extend(familydb::FamilyDatabase& db, QMap<int, int>& set, bool spouses, bool children, bool connected) {
    if (spouses || children) {
        familydb::PersonCircle circle(db);
        for (auto it = set.cbegin(); it != set.cend(); ++it)
            circle.AddToWorkList(it.key(), it.value());
        circle.ExtendPersonCircle(false, spouses, children, false);
        takeCircle(circle, set);
    }
    if (connected) {
        familydb::PersonCircle circle(db);
        for (auto it = set.cbegin(); it != set.cend(); ++it)
            circle.AddToWorkList(it.key(), it.value());
        circle.AddConnectedPersonsToCircle();
        takeCircle(circle, set);
    }
}

void ancestorsOfOne(familydb::FamilyDatabase& db, const PersonSetQuery& q, int pn, int start, bool topOnly,
                    QMap<int, int>& set) {
    familydb::PersonCircle circle(db);
    const int n = clampGenerations(q.ancestorGenerations);
    // The builders number the start person base + 1.
    const int base = start - 1;
    // A start generation of 3 gives base 2, and the start person is numbered 3 again. topOnly
    // matters only for StemKind::All; the other kinds return their whole line.
    // AddNameStemAncestors takes base before the count, unlike its neighbours.
    switch (q.ancestorKind) {
    case StemKind::All:
        if (topOnly)
            circle.AddTopAncestors(pn, n, base);
        else
            circle.AddAncestors(pn, n, base);
        break;
    case StemKind::Father: circle.AddFatherLine(pn, n, base); break;
    case StemKind::Mother: circle.AddMotherLine(pn, n, base); break;
    case StemKind::Name: circle.AddNameStemAncestors(pn, base, n); break;
    }
    takeWorkList(circle, set);
}

void descendantsOfOne(familydb::FamilyDatabase& db, const PersonSetQuery& q, int pn, QMap<int, int>& set) {
    familydb::PersonCircle circle(db);
    // The start person is generation 1 here, whatever start generation the proband table gave.
    circle.CollectDescendants(pn, descendantStem(q.descendantKind), 1, clampGenerations(q.descendantGenerations));
    takeWorkList(circle, set);
}

}  // namespace

// False means the user has been told why, and the list may then be partly filled. A readable table
// without usable rows gives true and an empty list.
bool ReadProbandTable(const QString& path, QList<std::pair<int, int>>& probands, ui::Interaction& ui) {
    probands.clear();
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        ui.showMessage(2, QStringLiteral("Probandentabelle existiert nicht!"));
        return false;
    }
    if (const QString problem = ForeignTablePathProblem(path); !problem.isEmpty()) {
        ui.showMessage(2, problem);
        return false;
    }
    try {
        db::Table t;
        t.setTableName(path);
        t.setReadOnly(true);
        t.open();
        // The field count is checked first because field(0) needs a field to exist. The name may
        // be in any case, but PN has to be the first field.
        if (t.fieldCount() == 0 || t.field(0).fieldName().compare(f::PN, Qt::CaseInsensitive) != 0) {
            ui.showMessage(2, QStringLiteral("Tabelle muß ein Feld \"PN\" als 1.Feld besitzen!"));
            return false;
        }
        db::ReadGuard read({&t});
        const db::Field pn = t.field(0);
        const db::Field gen = t.findField(f::Gen);
        for (t.first(); !t.eof(); t.next()) {
            // A missing, zero or negative generation becomes 1, while a Gen of 3 is kept. Rows
            // without a positive person number are skipped.
            const int g = gen.isValid() ? gen.asInteger() : 0;
            if (pn.asInteger() > 0)
                probands.append({pn.asInteger(), g > 0 ? g : 1});
        }
    } catch (const db::DbError& e) {
        if (e.kind() == db::ErrorKind::InUse)
            ui.showMessage(2, QStringLiteral("Probandentabelle in Gebrauch!"));
        else
            familydb::showDbError(e);
        return false;
    } catch (const std::exception& e) {
        familydb::showDbError(e);
        return false;
    }
    return true;
}

QMap<int, int> CollectPersonSet(familydb::FamilyDatabase& db, const PersonSetQuery& q, int currentPn,
                                const QList<std::pair<int, int>>& probandRows) {
    QMap<int, int> set;
    MainTablesRead read(db);
    QList<std::pair<int, int>> probands = probandRows;
    // Without a proband table the current person is the single proband, in generation 1, and the
    // rows passed in are ignored.
    if (!q.fromTable)
        probands = {{currentPn, 1}};
    switch (q.kind) {
    case PersonSetKind::AllPersons: {
        familydb::PersonCircle circle(db);
        // Neither this kind nor AllLinked counts generations, so everybody gets 0. AllLinked
        // starts from the current person even when a proband table is chosen.
        circle.AddAllPersons(false);
        takeCircle(circle, set);
        return set;
    }
    case PersonSetKind::AllLinked: {
        familydb::PersonCircle circle(db);
        circle.AddAllLinkedPersons(currentPn, false);
        takeCircle(circle, set);
        return set;
    }
    case PersonSetKind::WholeKinship: {
        // The top ancestors of every proband within the ancestor generations, then all
        // their descendants; the top ancestors are not a set of their own.
        QMap<int, int> top;
        for (const auto& [pn, start] : probands)
            ancestorsOfOne(db, q, pn, start, true, top);
        // The top ancestors are walked from the last found to the first.
        const QList<int> starts = top.keys();
        // The keys of a QMap ascend, so the highest person number goes first. With top ancestors
        // 12 and 40, a descendant in generation 3 from 40 and 5 from 12 is entered with 3.
        for (auto it = starts.crbegin(); it != starts.crend(); ++it)
            descendantsOfOne(db, q, *it, set);
        extend(db, set, q.descendantSpouses, false, q.descendantConnected);
        return set;
    }
    case PersonSetKind::Ancestors:
    case PersonSetKind::AncestorsAndDescendants:
        for (const auto& [pn, start] : probands)
            ancestorsOfOne(db, q, pn, start, false, set);
        // The ancestor options for spouses, children and connected persons apply to this kind
        // only. The combined kind carries its plain ancestors on into the descendant part.
        if (q.kind == PersonSetKind::Ancestors) {
            extend(db, set, q.ancestorSpouses, q.ancestorChildren, q.ancestorConnected);
            return set;
        }
        [[fallthrough]];
    case PersonSetKind::Descendants: {
        // A map of its own keeps the descendant options from adding spouses or connected persons
        // of the ancestors. The probands are walked from last to first, so where their descendants
        // overlap the later row's generation stays.
        QMap<int, int> descendants;
        for (auto it = probands.crbegin(); it != probands.crend(); ++it)
            descendantsOfOne(db, q, it->first, descendants);
        extend(db, descendants, q.descendantSpouses, false, q.descendantConnected);
        // On overlap the ancestor generation wins: a proband with start generation 3 is 3 from the
        // ancestor walk and 1 from the descendant walk, and remains 3. For plain Descendants the
        // set is still empty and takes everything.
        for (auto it = descendants.cbegin(); it != descendants.cend(); ++it)
            if (!set.contains(it.key()))
                set.insert(it.key(), it.value());
        return set;
    }
    }
    return set;
}

namespace {

// Appends the persons to the open result table; those present already stay as they are.
void writeSet(db::Table& k, const QMap<int, int>& set) {
    // findKey searches by the table's current index, so the index is set before the loop.
    k.setIndexName(QString());
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        if (k.findKey({it.key()}))
            continue;
        k.append();
        k.setValue(f::PN, it.key());
        k.setValue(f::Kek, 0);
        k.setValue(f::Gen, it.value());
        k.post();
    }
}

// These kinds go into a new table even when the caller asked to add to an existing one.
bool alwaysNew(PersonSetKind k) {
    return k == PersonSetKind::AncestorsAndDescendants || k == PersonSetKind::WholeKinship ||
           k == PersonSetKind::AllPersons || k == PersonSetKind::AllLinked;
}

}  // namespace

SearchRunResult RunPersonSetInto(SearchContext& c, const PersonSetQuery& q, int currentPn, const QString& path,
                                 bool newTable) {
    QList<std::pair<int, int>> probands;
    // The two kinds that cover all or all linked persons need no probands, so a chosen proband
    // table is not even read for them.
    const bool structural = q.kind != PersonSetKind::AllPersons && q.kind != PersonSetKind::AllLinked;
    if (structural && q.fromTable && !ReadProbandTable(q.probandTable, probands, c.ui))
        return {};
    // Collected before the target is touched: an unreadable proband table has already returned
    // with an empty result and left the target alone.
    const QMap<int, int> set = CollectPersonSet(c.db, q, currentPn, probands);
    return RunSearchInto(c, path, newTable || alwaysNew(q.kind), [&](lists::ListRunTables& tables) {
        if (db::Table* k = tables.KTab())
            writeSet(*k, set);
    });
}

SearchRunResult PersMengenBtnClick(SearchContext& c, const PersonSetQuery& q, int currentPn, bool newTable) {
    if (!familydb::CheckTablesIdle(c.db) || !lists::ConfirmSuppressedPersons(c.options, c.ui))
        return {};
    // Decided before the target is chosen, so the selection already knows whether a new table is
    // wanted.
    const bool makeNew = newTable || alwaysNew(q.kind);
    const QString path = SelectTargetTable(c, QStringLiteral("Personenmenge1"), makeNew);
    if (path.isEmpty())
        return {};
    SearchRunResult r;
    {
        // The inner block ends the freeze before GoToPN below, so the displays are live again when
        // the current person is restored.
        familydb::FrozenDisplaysGuard frozen(c.db);
        r = RunPersonSetInto(c, q, currentPn, path, makeNew);
    }
    if (c.db.isDatabaseOpen() && currentPn > 0)
        c.db.GoToPN(currentPn);
    return r;
}

// The codes are 0 spouses, 1 children, 2 both, 3 connected persons; 4 sets just the last flag of
// ExtendPersonCircle. The answer is the number of persons added, which may be 0, or -1 when the
// run did not take place.
int AddRelativesToResultTable(SearchContext& c, const QString& path, int relatives) {
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        c.ui.showMessage(2, QStringLiteral("Keine Tabelle ausgewählt"));
        return -1;
    }
    QMap<int, int> listed;
    try {
        db::Table t;
        t.setTableName(path);
        t.setReadOnly(true);
        t.open();
        if (!t.hasField(f::PN))
            return -1;
        db::ReadGuard read({&t});
        const db::Field pn = t.fieldByName(f::PN);
        // The map folds repeated rows of one person into one entry. The table is closed again at
        // the end of this block, before the same file is written below.
        for (t.first(); !t.eof(); t.next())
            listed.insert(pn.asInteger(), 0);
    } catch (const std::exception& e) {
        familydb::showDbError(e);
        return -1;
    }
    QMap<int, int> added;
    {
        // The block releases the read transactions and the circle before RunSearchInto starts
        // writing.
        MainTablesRead read(c.db);
        familydb::PersonCircle circle(c.db);
        for (auto it = listed.cbegin(); it != listed.cend(); ++it)
            circle.AddToWorkList(it.key(), 0);
        if (relatives == 3) {
            circle.AddConnectedPersonsToCircle();
        } else {
            const bool spouses = relatives == 0 || relatives == 2;
            const bool children = relatives == 1 || relatives == 2;
            circle.ExtendPersonCircle(false, spouses, children, relatives == 4);
        }
        // Persons already listed are left out, so the size of this map can serve as the count of
        // new persons in the answer.
        for (int pn : circle.persons())
            if (!listed.contains(pn))
                added.insert(pn, 0);
    }
    const SearchRunResult r = RunSearchInto(c, path, false, [&](lists::ListRunTables& tables) {
        if (db::Table* k = tables.KTab())
            writeSet(*k, added);
    });
    return r.ran ? static_cast<int>(added.size()) : -1;
}

}  // namespace search
