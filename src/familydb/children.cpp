// Filling the children and connected-person work tables and the descendant marks.

#include "familydb/children.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "familydb/fieldreads.h"
#include "platform/db/table.h"

namespace familydb {

namespace {

namespace f = fields;

using rows::number;
using rows::text;
using rows::usable;

// A date with an empty text or four blank leading characters has no year, whatever follows them;
// one starting with "1850" has one. AddPersonRow then falls back to baptism or burial.
bool yearMissing(const QString& stored) { return stored.isEmpty() || stored.left(4).trimmed().isEmpty(); }

// The range is cancelled first, because rows outside a leftover range would not be seen by isEmpty
// and would survive. Each delete leaves the cursor on a remaining row, so the loop needs no step
// forward.
void emptyRows(db::Table& t) {
    t.cancelRange();
    t.first();
    while (!t.isEmpty())
        t.deleteRecord();
}

}  // namespace

// Copies whatever person Ahnen.db stands on, so the caller must have positioned it first. A
// DbError anywhere up to the post drops the half-written row and answers false, so one refused
// person does not stop a whole fill.
bool AddPersonRow(FamilyDatabase& db, db::Table& table, int rowMode, int otherParent) {
    db::Table* a = db.ATab;
    try {
        table.append();
        table.setValue(f::PN, number(a, f::PN));
        table.setValue(f::PNE, otherParent);
        QString birth = text(a, f::GebDat);
        QString birthQual = text(a, f::GD).toLower();
        if (!db.SecondDate(1).isEmpty())
            birthQual = QStringLiteral("n");
        if (yearMissing(birth))
            birth = text(a, f::TaufDat);
        if (rowMode == 1) {
            table.setValue(f::FName, text(a, f::FName));
            table.setValue(f::VName, text(a, f::VName));
            table.setValue(f::GebOrt, text(a, f::GebOrt));
            QString death = text(a, f::SterDat);
            QString deathQual = text(a, f::SD).toLower();
            const QString second = db.SecondDate(2);
            // A second birth date changes only the qualifier, but a second death date replaces the
            // date itself. It is turned back into a key because the year test and DateKeyToDisplay
            // below both take keys.
            if (!second.isEmpty()) {
                death = DisplayToDateKey(second);
                deathQual = QStringLiteral("v");
            }
            if (yearMissing(death))
                death = text(a, f::BestDat);
            const QString birthDisplay = DateKeyToDisplay(birth);
            table.setValue(f::GebDat, birthDisplay);
            table.setValue(f::GD, birthQual);
            table.setValue(f::SterDat, DateKeyToDisplay(death));
            table.setValue(f::SD, deathQual);
            table.setValue(f::SterOrt, text(a, f::SterOrt));
        } else {
            table.setValue(f::GebDat, birth);
            table.setValue(f::GD, birthQual);
        }
        // Both row forms are read in birth order, so both carry the sort value.
        table.setValue(f::SortDat, DateFieldToYears(DateTextToField10(DateKeyToDisplay(birth))));
        table.post();
        return true;
    } catch (const db::DbError&) {
        if (table.state() == db::TableState::Insert || table.state() == db::TableState::Edit)
            table.cancel();
        return false;
    }
}

// A positive father decides the search and mother only filters: with father 12 and mother 15, the
// range holds the rows with Vater 12 and those with Mutter 15 are kept. With father 0 and mother
// 15 the range is on Mutter 15 and rows with Vater 0 are kept, unless all is set. Without a
// positive parent the table is only emptied.
int FillChildren(FamilyDatabase& db, int father, int mother, bool all, int rowMode) {
    db::Table* a = db.ATab;
    db::Table* c = db.CTab;
    if (!usable(a) || !usable(c))
        return 0;
    BusyGuard busy(db);
    FrozenDisplaysGuard frozen(db);
    db::TransactionGuard transaction({c});
    emptyRows(*c);
    const int parent = father > 0 ? father : mother;
    if (parent > 0) {
        const bool byFather = father > 0;
        // The children first, then each row written: writing while walking Ahnen.db would
        // interleave reads and writes on two files for nothing.
        a->setIndexFieldNames(byFather ? f::Vater : f::Mutter);
        a->setRange({parent}, {parent});
        QList<int> children;
        QList<int> others;
        for (a->first(); !a->eof(); a->next()) {
            const int other = number(a, byFather ? f::Mutter : f::Vater);
            if (all || other == (byFather ? mother : father)) {
                children << number(a, f::PN);
                others << other;
            }
        }
        a->cancelRange();
        for (int i = 0; i < children.size(); ++i) {
            // A child that cannot be found or stored is skipped without notice; the answer is
            // counted from the table, so it leaves such children out.
            if (db.GoToPN(children[i]))
                AddPersonRow(db, *c, rowMode, others[i]);
        }
    }
    transaction.commit();
    db.setMovedWhileFrozen(false);
    c->setIndexFieldNames(f::SortDat);
    return c->recordCount();
}

void NumberRowsBySortDat(db::Table& t) {
    if (!t.isActive())
        return;
    db::TransactionGuard transaction({&t});
    t.setIndexFieldNames(f::SortDat);
    // Stepping in SortDat order while writing Folge (not part of that order) keeps the place.
    int n = 0;
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.setValue(f::Folge, ++n);
        t.post();
    }
    transaction.commit();
    t.setIndexFieldNames(f::Folge);
    t.first();
}

int FillConnectedPersons(FamilyDatabase& db, const QString& kind, bool reverse, int en, int pn) {
    db::Table* v = db.VbTab;
    db::Table* p = db.CPTab;
    if (!usable(v) || !usable(p) || !usable(db.ATab))
        return 0;
    // Most persons and marriages have no connection at all: then an empty table is all
    // there is to give, and an empty table needs no write (the report runs ask for every
    // person they write). The look-up leaves Verbund.db where it is.
    const bool any = pn > 0 ? v->hasRecordWith(reverse ? f::PNV : f::PN, {pn})
                            : en > 0 && v->hasRecordWith(f::EN, {en});
    // The look-up ignores kind, so a person with links of another kind only goes on and ends with
    // an empty range. Rows still in PatTemp.db also force the full path, since they come from an
    // earlier fill and must go.
    if (!any && p->isEmpty())
        return 0;
    BusyGuard busy(db);
    FrozenDisplaysGuard frozen(db);
    db::TransactionGuard transaction({p});
    emptyRows(*p);
    v->cancelRange();
    if (pn > 0) {
        v->setIndexFieldNames(reverse ? QStringLiteral("PNV;Art") : QStringLiteral("PN;Art"));
        v->setRange({pn, kind}, {pn, kind});
    } else if (en > 0) {
        v->setIndexFieldNames(QStringLiteral("EN;Art"));
        v->setRange({en, kind}, {en, kind});
    } else {
        transaction.commit();
        return 0;
    }
    struct Link {
        int person, en;
        QString memo;
    };
    QList<Link> links;
    v->first();
    if (!v->eof()) {
        QString column = f::PNV;
        // The first row decides the column for the whole range. In a reverse search by person, PNV
        // is pn itself, so the other person is in PN; for a marriage relation PNV is kept and the
        // row carries the marriage in PNE.
        if (reverse && number(v, f::EN) == 0)
            column = f::PN;
        for (; !v->eof(); v->next())
            links.push_back({number(v, column), number(v, f::EN), text(v, f::Memo)});
    }
    for (const Link& l : links) {
        if (!db.GoToPN(l.person))
            continue;
        if (!AddPersonRow(db, *p, 1, 0))
            continue;
        try {
            // The row just posted is still current and is reopened to replace the 0 in PNE with
            // the marriage and to add the memo. An error here cancels this edit only; the row
            // stays as AddPersonRow stored it.
            p->edit();
            // A marriage date replaces the birth as sort value here; if the marriage is not found,
            // the birth value stays.
            if (reverse && l.en > 0 && GoToEN(db, l.en))
                p->setValue(f::SortDat, DateFieldToYears(DateTextToField10(text(db.ETab, f::Datum))));
            p->setValue(f::PNE, l.en);
            p->setValue(f::Memo, l.memo);
            p->post();
        } catch (const db::DbError&) {
            if (p->state() == db::TableState::Edit)
                p->cancel();
        }
    }
    transaction.commit();
    db.setMovedWhileFrozen(false);
    p->setIndexFieldNames(reverse && en > 0 ? f::SortDat : QStringLiteral("FName;VName;SortDat"));
    return p->recordCount();
}

int FillGodparents(FamilyDatabase& db, int pn, int godparentPn) {
    BusyGuard busy(db);
    if (pn > 0)
        return FillConnectedPersons(db, kGodparentKind, false, 0, pn);
    if (godparentPn > 0)
        return FillConnectedPersons(db, kGodparentKind, true, 0, godparentPn);
    return 0;
}

// Searches from the connected person's side and compares the other end row by row. A positive pn
// makes en irrelevant, and with both 0 or less no row can match.
bool HasConnection(FamilyDatabase& db, int pn, int en, const QString& kind, int connectedPn) {
    db::Table* v = db.VbTab;
    if (!usable(v))
        return false;
    v->cancelRange();
    v->setIndexFieldNames(QStringLiteral("PNV;Art"));
    v->setRange({connectedPn, kind}, {connectedPn, kind});
    for (v->first(); !v->eof(); v->next()) {
        if (pn > 0 ? number(v, f::PN) == pn : (en > 0 && number(v, f::EN) == en))
            return true;
    }
    return false;
}

QStringList MarkChildrenWithDescendants(FamilyDatabase& db, int shownPn, int shownEn) {
    QStringList marks;
    db::Table* c = db.CTab;
    db::Table* a = db.ATab;
    db::Table* e = db.ETab;
    if (!usable(c) || !usable(a) || c->isEmpty())
        return marks;
    BusyGuard busy(db);
    FrozenDisplaysGuard frozen(db);
    QList<int> children;
    const db::Bookmark here = c->bookmark();
    for (c->first(); !c->eof(); c->next())
        children << number(c, f::PN);
    c->gotoBookmark(here);
    for (int child : children) {
        if (!db.GoToPN(child))
            continue;
        const bool man = text(a, f::Geschl) == QLatin1String("m");
        a->setIndexFieldNames(man ? f::Vater : f::Mutter);
        const bool hasChildren = a->findKey({child});
        if (hasChildren) {
            marks << QString::number(child);
        } else if (usable(e)) {
            e->cancelRange();
            e->setIndexFieldNames(man ? QStringLiteral("PNM;ENrM") : QStringLiteral("PNF;ENrF"));
            // One value on a two-field index finds any marriage of that partner. Child 57 thus
            // gives "57" with children, "-57" when married without any, and no mark otherwise.
            if (e->findKey({child}))
                marks << QLatin1Char('-') + QString::number(child);
        }
    }
    RestEN(db, shownPn, shownEn);
    db.setMovedWhileFrozen(false);
    return marks;
}

QStringList MarkMarriagesWithChildren(FamilyDatabase& db) {
    QStringList marks;
    db::Table* e = db.ETab;
    if (!usable(e) || e->isEmpty())
        return marks;
    for (e->first(); !e->eof(); e->next()) {
        // EheHatKinder is given no EN, so it has to be called while the loop stands on the row in
        // question; testing V first spares that call for other rows.
        if (text(e, f::V).trimmed().toUpper() == QLatin1String("X") && EheHatKinder(db))
            marks << QString::number(number(e, f::EN));
    }
    e->first();
    return marks;
}

}  // namespace familydb
