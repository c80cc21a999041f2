// Automatic list templates (see autotemplates.h).

#include "settings/autotemplates.h"

#include <QScopeGuard>

#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace settings {

namespace f = familydb::fields;
namespace o = options;
using familydb::rows::number;
using familydb::rows::text;

// The old value is read while the members are initialised, so the constructor body can overwrite
// the option. old_ needs index_, which is declared before it and so is set first.
ScopedOptionValue::ScopedOptionValue(OptionStore& store, const QString& id, const QVariant& value)
    : store_(store), index_(store.require(id)), old_(store.value(index_)) {
    store_.setValue(index_, value);
}

// Writes the remembered value back through the index found at construction, so the id is not
// looked up a second time.
ScopedOptionValue::~ScopedOptionValue() {
    try {
        store_.setValue(index_, old_);
    } catch (...) {
        // A destructor must not throw; setting a value kept in memory cannot fail.
    }
}

AutoTemplates::AutoTemplates(ListTemplates& templates)
    : t_(templates), db_(templates.database()), options_(templates.options()) {}

AutoTemplates::~AutoTemplates() = default;

// Marks the template as being computed. Each caller sets up a scope guard with endBuilding right
// after this, so an early return or an exception cannot leave the flag set.
void AutoTemplates::beginBuilding(TemplateKind kind) {
    ListTemplate& tpl = t_.get(kind);
    tpl.status = QStringLiteral("Listenvorlage automatisch");
    tpl.label = QStringLiteral("wird berechnet");
    tpl.building = true;
    t_.notify(kind);
}

// Does nothing when the flag is already cleared, so listeners are notified only on a real change.
void AutoTemplates::endBuilding(TemplateKind kind) {
    if (t_.get(kind).building) {
        t_.get(kind).building = false;
        t_.notify(kind);
    }
}

// Besides showing the count so far, this lets pending events run. An abort can therefore arrive
// here, and callers have to test aborted() again afterwards.
void AutoTemplates::progressLabel(TemplateKind kind) {
    t_.get(kind).label = QStringLiteral("Bisher wurden ") + QString::number(t_.entries(kind).size()) +
                         QStringLiteral(" Einträge berechnet");
    t_.notify(kind);
    if (t_.processEvents)
        t_.processEvents();
}

// ---------------------------------------------------------------- ancestor build

void AutoTemplates::LstAutoBtnClick() {
    const TemplateKind K = TemplateKind::Ancestors;
    if (t_.checkTablesIdle && !t_.checkTablesIdle())
        return;
    if (options_.databaseState().AncestorTemplateChanged) {
        ui::interaction().beep();
        if (!ui::interaction().askYesNo(QStringLiteral("Soll geänderte Listenvorlage verändert werden?")))
            return;
    }
    ListTemplate& tpl = t_.get(K);
    // Answering no keeps the loaded entries, and the build then adds its own to them. The sort
    // option is switched off only when the list is emptied.
    if (!tpl.entries.isEmpty() &&
        ui::interaction().askYesNo(QStringLiteral("Soll geladene Listenvorlage gelöscht werden?"))) {
        tpl.entries.clear();
        t_.indexDirty(K);
        options_.setValue(options_.require(o::mSort), false);
    }
    options_.databaseState().AncestorTemplateChanged = true;
    beginBuilding(K);
    // The abort button is disabled again however the build ends.
    auto buildEnds = qScopeGuard([this] { endBuilding(K); });

    familydb::FrozenDisplaysGuard frozen(db_);
    db_.listener().statusText(2, QStringLiteral("Listenvorlage wird erstellt"));
    familydb::WaitCursorGuard wait;
    if (t_.processEvents)
        t_.processEvents();

    const int start = db_.state().CurrentPN;
    int pn = start;
    // The ancestor numbers follow from k: the father of k has 2k, the mother 2k+1. Without a
    // usable number the shown person counts as 1, so the parents become 2 and 3.
    double k = StrToFloatOrZero(t_.shownKekuleText ? t_.shownKekuleText() : QString());
    if (k == 0)
        k = 1;
    db_.GoToPN(pn);
    // The start person is entered under the surname, while the ancestors found later are entered
    // under the family name by rule.
    bool addOk = t_.AddAncestorEntry(t_.SurnameByRule(), k);

    db_.setStackTop(0);
    bool ok = true;
    t_.setAborted(false);
    db_.setKekOverflowWarned(false);
    branches_ = 0;
    // Generations still allowed on the current branch. The value goes onto the stack with each
    // parent, so every branch resumes with its own remainder. With 1, the start person is still
    // expanded, but both parents carry 0 and are not expanded further.
    int remaining = options_.intValue(o::LVCtr);
    const int kind = options_.intValue(o::LVGrp);
    const double limit = db_.KekLimit();

    for (;;) {
        bool end = false;
        // A branch ends on an unknown person, a used-up generation count or a failed step, and the
        // next one is popped. The loop tests again after each pop, so a stacked person with no
        // generations left is discarded at once.
        while (pn <= 0 || remaining <= 0 || !ok || !addOk || t_.aborted()) {
            progressLabel(K);
            // ok concerns one branch only and is reset here. addOk is not reset, so a refused
            // entry ends the whole build.
            ok = true;
            int flag = 0;
            db_.FromStack(pn, k, remaining, flag);
            // Counts every pop, including the last one that finds no further branch.
            ++branches_;
            // The stack top is tested after the pop: a value below zero means that nothing was
            // left to take, so pn and k must not be used.
            if (db_.StackTop() < 0 || t_.aborted() || !addOk) {
                end = true;
                break;
            }
        }
        if (end)
            break;

        db_.GoToPN(pn);
        // Both parents are read before any move, because GoToPN changes the record that ATab
        // stands on.
        const int father = number(db_.ATab, f::Vater);
        const int mother = number(db_.ATab, f::Mutter);
        // With father stems from person 1, the father is stacked as 2 and the mother entered as 3.
        // The walk goes on from her, stacking 6 and entering 7; later 2 is popped, 4 is stacked
        // and 5 entered. Each entry thus heads a line that runs on through the fathers: 3, 6, 12
        // and so on.
        if (kind == 0 || kind == 1) {
            // Father stems walk the fathers on the stack and enter each mother; mother stems
            // the other way round.
            const bool fatherStems = kind == 0;
            const double pushedK = fatherStems ? 2 * k : 2 * k + 1;
            if (pushedK > limit) {
                ok = false;
                db_.KekOverflow(pushedK);
                continue;
            }
            --remaining;
            const int pushed = fatherStems ? father : mother;
            if (pushed > 0 && !db_.ToStack(pushed, pushedK, remaining, 0))
                ok = false;
            const int entered = fatherStems ? mother : father;
            pn = entered;
            // pn is already zero or less here, so the next pass pops another branch.
            if (entered <= 0)
                continue;
            db_.GoToPN(entered);
            k = fatherStems ? 2 * k + 1 : 2 * k;
            addOk = t_.AddAncestorEntry(t_.FamilyNameByRule(), k);
        } else {
            // Name stems: a parent is entered where the family name changes from child to
            // parent, and the mother always when the father carries the child's name.
            const double fatherK = 2 * k;
            ok = !(fatherK > limit);
            // The child's name is taken before the moves to the parents, since SurnameByRule reads
            // the current person.
            const QString s = t_.SurnameByRule();
            bool fatherCarries = false;
            if (ok && father > 0) {
                // The father is stacked whether or not he is entered, because stems further up may
                // still begin in his line.
                db_.GoToPN(father);
                --remaining;
                if (!db_.ToStack(father, fatherK, remaining, 0))
                    ok = false;
                if (t_.SurnameByRule() != s)
                    addOk = t_.AddAncestorEntry(t_.FamilyNameByRule(), fatherK);
                else
                    fatherCarries = true;
            }
            k = fatherK + 1;
            if (ok && mother > 0) {
                db_.GoToPN(mother);
                // A mother who shares the child's name is left out only if the father does not
                // carry it, for then the child's stem runs on through her. If both parents carry
                // the name, the father continues the stem and she starts one of her own.
                if (fatherCarries || t_.SurnameByRule() != s)
                    addOk = t_.AddAncestorEntry(t_.FamilyNameByRule(), k);
            }
            // ok can also be false because the stack refused the father, so the limit is tested
            // again before the overflow is reported.
            if (!ok && fatherK > limit)
                db_.KekOverflow(fatherK);
            pn = mother;
        }
    }

    t_.refreshLabel(K);
    // The walk has moved the current person, so the start person is restored before the display is
    // refreshed.
    db_.GoToPN(start);
    if (t_.displayPerson)
        t_.displayPerson();
    db_.listener().statusText(2, QString());
    wait.release();
    if (t_.processEvents)
        t_.processEvents();
    if (options_.checked(o::MusikBox))
        ui::interaction().beep();
}

// ---------------------------------------------------------------- descendant build

void AutoTemplates::LstAutoBtn2Click() {
    ListWork* work = t_.listWork();
    if (!work || !work->openListTable())
        return;
    BuildDescendantTemplate();
}

// The message takes its numbers from the record ATab stands on, so it has to be called before
// moving away from the person in question. Setting the abort flag also stops the remaining rows of
// the table, not just this climb.
void AutoTemplates::endlessLoopWarning() {
    ShowMessageKind(QStringLiteral("Abbruch!\r\n\r\nBereits ") + QString::number(MaxClimbGenerations) +
                        QStringLiteral(" Generationen abgearbeitet.\r\n\r\nEndlosschleife? Filiationsfehler?\r\n\r\nPN=") +
                        QString::number(number(db_.ATab, f::PN)) + QStringLiteral(" Vater=") +
                        QString::number(number(db_.ATab, f::Vater)) + QStringLiteral(" Mutter=") +
                        QString::number(number(db_.ATab, f::Mutter)),
                    2);
    t_.setAborted(true);
}

void AutoTemplates::BuildDescendantTemplate() {
    const TemplateKind K = TemplateKind::Descendants;
    ListWork* work = t_.listWork();
    db::Table* list = work ? work->listTable() : nullptr;
    if (!list || !list->isActive())
        return;
    familydb::FrozenDisplaysGuard frozen(db_);
    ListTemplate& tpl = t_.get(K);
    tpl.entries.clear();
    t_.indexDirty(K);
    options_.setValue(options_.require(o::mSort2), false);
    options_.databaseState().DescendantTemplateChanged = true;
    beginBuilding(K);
    // The abort button is disabled again however the build ends.
    auto buildEnds = qScopeGuard([this] { endBuilding(K); });

    const int remembered = number(db_.ATab, f::PN);
    t_.setAborted(false);
    // The persons of the table in the order of its rows, read once: the membership test of
    // "nur Personen aus Tabelle" is a look-up, and the walk never moves the table.
    QList<int> rows;
    listPNs_.clear();
    list->setIndexFieldNames(QString());
    // rows keeps the order and any duplicates for the walk, while listPNs_ answers membership
    // tests.
    for (list->first(); !list->eof(); list->next()) {
        const int pn = list->value(f::PN).toInt();
        rows << pn;
        listPNs_.insert(pn);
    }
    marriages_ = std::make_unique<db::Table>();
    marriages_->setDatabaseName(db_.state().DatabaseDir);
    marriages_->setTableName(familydb::tables::Ehen);
    // The marriage table is optional: if it cannot be opened, the pointer is reset and
    // womanKeptByHusband answers false for everyone. The index by wife must be set, since that
    // test narrows the table by the woman's number.
    try {
        marriages_->open();
        marriages_->setIndexName(f::InxFrau);
    } catch (const std::exception&) {
        marriages_.reset();
    }
    work->openWorkTable();
    // The work table exists only during the build, however the build ends.
    auto cleanup = qScopeGuard([&] {
        marriages_.reset();
        try {
            work->dropWorkTable();
        } catch (...) {
        }
    });

    const int kind = options_.intValue(o::LVGrp2);
    const int depth = options_.intValue(o::LVCtr2);
    const bool onlyTable = options_.checked(o::mAusTab);
    for (int q : rows) {
        if (t_.aborted())
            break;
        if (t_.processEvents)
            t_.processEvents();
        if (!db_.GoToPN(q))
            continue;
        const QString s = t_.SurnameByRule();
        if (kind == 0) {
            // The rows share one work table, so what an earlier row recorded shortens the climbs
            // of later ones.
            LVNF_Alle(q);
            continue;
        }
        // g counts the generations climbed and r holds the last person reached. r is needed
        // because a failed name test leaves ATab on the rejected parent.
        int g = 0;
        int r = q;
        for (;;) {
            r = number(db_.ATab, f::PN);
            const int father = number(db_.ATab, f::Vater);
            const int mother = number(db_.ATab, f::Mutter);
            // Moves to the parent as a side effect. With the table-only option, a parent missing
            // from the table ends the climb even if ancestors further up are listed. The name is
            // compared with that of the row's person, not of the last child.
            auto reach = [&](int parent, bool byName) {
                if (parent <= 0 || (onlyTable && !inListTable(parent)) || !db_.GoToPN(parent))
                    return false;
                return !byName || t_.SurnameByRule() == s;
            };
            bool found = false;
            // Kind 1 follows the fathers and kind 2 the mothers. Other kinds follow the name,
            // trying the father first and the mother only if he fails the test.
            if (kind == 1)
                found = reach(father, false);
            else if (kind == 2)
                found = reach(mother, false);
            else
                found = reach(father, true) || reach(mother, true);
            if (!found)
                break;
            if (++g > MaxClimbGenerations) {
                endlessLoopWarning();
                break;
            }
        }
        // The top of the line is entered also when the endless-loop guard ended the climb.
        if (g >= depth && db_.GoToPN(r))
            t_.AddDescendantEntry(t_.FamilyNameByRule());
    }

    options_.setValue(options_.require(o::LstEdit2), QFileInfo(list->tableName()).completeBaseName());
    t_.refreshLabel(K);
    db_.GoToPN(remembered);
    if (t_.displayPerson)
        t_.displayPerson();
}

// True if the woman has a marriage marked X, in either case, whose husband is already in the work
// table. LVNF_Alle then does not enter her as a progenitor. Relies on the index set in
// BuildDescendantTemplate.
bool AutoTemplates::womanKeptByHusband(int pn) {
    if (!marriages_)
        return false;
    ListWork* work = t_.listWork();
    marriages_->setRange({pn}, {pn});
    for (marriages_->first(); !marriages_->eof(); marriages_->next()) {
        if (marriages_->value(f::V).toString().toUpper() != QLatin1String("X"))
            continue;
        if (work->isListed(marriages_->value(f::PNM).toInt()))
            return true;
    }
    return false;
}

// Climbs every ancestral line of one person: fathers are followed directly and mothers wait on the
// stack with their generation. Each line that ends at depth or beyond yields a progenitor, whose
// descendants are recorded at once so that later climbs stop on meeting them.
void AutoTemplates::LVNF_Alle(int start) {
    ListWork* work = t_.listWork();
    const bool onlyTable = options_.checked(o::mAusTab);
    const int depth = options_.intValue(o::LVCtr2);
    int g = 0;
    int p = start;
    db_.setStackTop(0);
    for (;;) {
        bool end = false;
        while (p <= 0 || t_.aborted()) {
            double kek = 0;
            int tag = 0;
            db_.FromStack(p, kek, g, tag);
            // Mothers are stacked without a membership test, so it is made here when they are
            // popped.
            if (onlyTable && !inListTable(p))
                p = 0;
            if (db_.StackTop() < 0 || t_.aborted()) {
                end = true;
                break;
            }
        }
        if (end)
            return;
        if (work->isListed(p)) {
            p = 0;  // the line above a recorded descendant is not climbed again
        } else {
            db_.GoToPN(p);
            const int father = number(db_.ATab, f::Vater);
            const int mother = number(db_.ATab, f::Mutter);
            // The mother is stored with g + 1, her own generation, because g will have changed by
            // the time she is popped. The ancestor number is not used in this walk and is passed
            // as 0.
            if (mother > 0)
                db_.ToStack(mother, 0, g + 1, 0);
            const bool hasParent = onlyTable ? (father > 0 && inListTable(father)) || (mother > 0 && inListTable(mother))
                                             : father > 0 || mother > 0;
            if (hasParent) {
                // If only the mother qualifies, p becomes 0 and the next pass takes her from the
                // stack. g is raised only for a father who is followed, since a pop overwrites it.
                p = onlyTable && !inListTable(father) ? 0 : father;
                if (p > 0)
                    ++g;
            } else {
                if (g >= depth) {
                    const bool woman = text(db_.ATab, f::Geschl).toLower() == QLatin1String("f");
                    if (!woman || !womanKeptByHusband(p)) {
                        db_.GoToPN(p);
                        t_.AddDescendantEntry(t_.FamilyNameByRule());
                        NachfToSTab(p);
                    }
                }
                p = 0;
            }
        }
        // The warning sets the abort flag, and that ends the walk at the top of the next pass.
        if (g > MaxClimbGenerations) {
            endlessLoopWarning();
        }
    }
}

// Walks down from pn with the descendant list of the list work, which is emptied before and after
// so that nothing carries over between progenitors.
void AutoTemplates::NachfToSTab(int pn) {
    ListWork* work = t_.listWork();
    // Marriages are not judged by the reference year while descendants are collected; the
    // user's choice comes back however the walk ends.
    ScopedOptionValue noReferenceYear(options_, o::mEStichj, false);
    const bool onlyTable = options_.checked(o::mAusTab);
    work->clearDescendants();
    if (!db_.GoToPN(pn))
        return;
    work->pushDescendant(0);
    int n = 0;
    int level = 0;
    // A person met twice (a descendant who is also his own ancestor through a data error)
    // is walked once, so a loop in the data cannot keep the walk going.
    QSet<int> walked;
    while (work->popDescendant(level)) {
        ++n;
        // popDescendant leaves the popped person as the current record, from which the number is
        // read.
        const int current = number(db_.ATab, f::PN);
        if (walked.contains(current))
            continue;
        walked.insert(current);
        if (!db_.GoToValPN(current))
            continue;
        const bool male = text(db_.ATab, f::Geschl) == QLatin1String("m");
        // The person goes into the first slot if male and into the second otherwise, so an unknown
        // sex is handled like a woman. Children are pushed even when the person is not in the list
        // table; only the recording below depends on that.
        const bool pushed = work->pushChildren(male ? current : 0, male ? 0 : current, 0, QString(), n);
        if (pushed && (!onlyTable || inListTable(current)))
            work->addToWorkTable(level, current, QString());
    }
    work->clearDescendants();
}

}  // namespace settings
