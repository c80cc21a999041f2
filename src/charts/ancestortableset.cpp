/*
 * Plans the ancestry of one person as a set of numbered tables and writes the set as an RTF
 * report. Candidates wait in a queue ordered by ancestor number; walking a candidate's block
 * queues the persons of the block's top generation, so low numbers are settled before higher ones.
 * Plan serves the report and BuildAncestorTableSet the site pages, both on the same queue, table
 * map and cache of parents. The writer then follows the finished map in key order.
 */
#include "charts/ancestortableset.h"

#include "charts/ancestorslots.h"
#include "charts/ancestortables.h"
#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"

#include <QDate>
#include <QScopeGuard>
#include <cmath>

namespace charts {

namespace f = familydb::fields;
namespace opt = reports::options;

AncestorTableSetPlan::AncestorTableSetPlan(familydb::FamilyDatabase& db) : db_(db) {}

// A person is looked up in the database at most once per plan object. A number that names nobody
// is cached too, with exists false.
AncestorTableSetPlan::Parents AncestorTableSetPlan::parentsOf(int pn) {
    if (const auto it = parents_.find(pn); it != parents_.end()) return it->second;
    Parents p;
    if (pn > 0 && db_.GoToPN(pn)) {
        p.exists = true;
        p.father = familydb::rows::number(db_.ATab, f::Vater);
        p.mother = familydb::rows::number(db_.ATab, f::Mutter);
    }
    parents_.emplace(pn, p);
    return p;
}

// The first candidate for a number wins, since try_emplace leaves an existing entry alone. Numbers
// are whole values in doubles, so this needs them to stay in the exact range.
void AncestorTableSetPlan::AddQueueEntry(int pn, int at, double kek) {
    if (pn > 0) queue_.try_emplace(kek, pn, at);
}

// Goes up the father's line first and keeps each mother on a stack. The depth rises only when a
// parent is known, so a person without parents does not count as a further generation. With g = 5
// and k0 = 1 the line runs 2, 4, 8, 16, and at depth 5 the numbers 16 and 17 are queued. The depth
// limit also ends the walk if the data holds a circle.
int AncestorTableSetPlan::QueueBlockAncestors(int g, int start, double k0) {
    struct Frame {
        int pn;
        double k;
        int depth;
    };
    std::vector<Frame> stack;
    int deepest = 1;
    int person = start;
    double k = k0;
    int depth = 1;
    for (;;) {
        while (person > 0 && depth < g) {
            const Parents p = parentsOf(person);
            if (!p.exists) break;  // a number that names nobody: an unknown ancestor
            k = 2 * k;
            if (p.father > 0 || p.mother > 0) {
                ++depth;
                deepest = std::max(deepest, depth);
            }
            if (depth == g) {
                AddQueueEntry(p.father, start, k);
                AddQueueEntry(p.mother, start, k + 1);
            }
            // Number and depth are kept with the mother because both have moved on when she is
            // taken off. An unknown mother is pushed as 0 and skips the inner loop.
            stack.push_back({p.mother, k + 1, depth});
            person = p.father;
        }
        if (stack.empty()) break;
        const Frame fr = stack.back();
        stack.pop_back();
        person = fr.pn;
        k = fr.k;
        depth = fr.depth;
    }
    return deepest;
}

// A person can hold one table per link. A repetition with link 0 is noted with its own number and
// that of the first table; with link 1 it is dropped. byPerson_ is filled only if the table was
// really added, so the two maps agree.
void AncestorTableSetPlan::AddAtScratchEntry(int at, int pn, double kek) {
    if (kek < 1) kek = 1;
    if (pn == 0) pn = db_.KekToPN(kek);
    if (const auto it = byPerson_.find({pn, at}); it != byPerson_.end()) {
        if (at == 0 && pn > 0) crossRefs_.push_back({kek, it->second, pn});
        return;
    }
    if (tables_.try_emplace({kek, at}, pn).second) byPerson_.emplace(std::pair{pn, at}, kek);
}

void AncestorTableSetPlan::Plan(int pn, double k0, double last) {
    if (k0 < 1) k0 = 1;
    queue_.clear();
    const int depth = QueueBlockAncestors(5, pn, k0);
    // With at most three generations known, the start's table is the whole plan, whatever last is.
    if (depth <= 3) {
        queue_.clear();
        AddAtScratchEntry(0, pn, k0);
        return;
    }
    AddQueueEntry(pn, 0, k0);
    // A walk adds numbers at least sixteen times d, so the loop never returns to a number below
    // one already handled.
    while (!queue_.empty()) {
        const auto first = queue_.begin();
        const double d = first->first;
        const auto [r, link] = first->second;
        queue_.erase(first);
        ++candidates_;
        if (db_.Gen(d) > last) continue;
        // An ancestor planned already: its tables come from its first place, so the
        // repetition is only listed and its ancestry is not walked a second time.
        if (byPerson_.count({r, 0}) != 0) {
            // Only the depth is wanted here, but the walk also queues. The real queue is put aside
            // meanwhile, and what the walk added is discarded with kept.
            std::map<double, std::pair<int, int>> kept;
            kept.swap(queue_);
            const int dp = QueueBlockAncestors(5, r, d);
            queue_.swap(kept);
            if (dp >= 4) AddAtScratchEntry(0, r, d);
            continue;
        }
        const int dp = QueueBlockAncestors(5, r, d);
        if (dp >= 4) {
            AddAtScratchEntry(0, r, d);
        } else if (dp >= 2) {
            // A short ancestry continues the table of its descendant four generations down:
            // the person whose block queued it.
            const double e = std::floor(d / 16);
            // Four generations down means four halvings: candidate 37 was queued by the block of
            // number 2, as 37 / 16 is 2.3. Further short candidates of that block find the table
            // planned already.
            AddAtScratchEntry(1, link > 0 ? link : r, e);
        }
    }
}

bool AncestorTableSetPlan::BuildAncestorTableSet(const SitePlanRequest& r) {
    queue_.clear();
    tables_.clear();
    byPerson_.clear();
    pageByPerson_.clear();
    crossRefs_.clear();
    const double k0 = r.k0 < 1 ? 1 : r.k0;
    // The walk reaches block - 1 generations above the last page start, which lies below
    // span generations of the proband.
    if (r.startPN <= 0 || !AncestorSlotArray::StartNumberFits(k0, std::max(1, r.span) + std::max(r.block, r.firstBlock),
                                                              db_.KekLimit()))
        return false;
    tables_.emplace(std::pair{k0, r.startPN}, r.startPN);
    pageByPerson_.emplace(r.startPN, k0);
    // A shorter first block is walked at once, so only its border persons are queued. Otherwise
    // the loop walks the start with the full block; with block 8 and k0 = 1 that queues numbers
    // between 128 and 255.
    if (r.firstBlock < r.block)
        QueueBlockAncestors(r.firstBlock, r.startPN, k0);
    else
        AddQueueEntry(r.startPN, 0, k0);
    const double limit = db_.Gen(k0) + r.span;
    if (r.initProgress) r.initProgress(25);
    const auto step = [&r] {
        if (r.stepProgress) r.stepProgress();
    };
    while (!queue_.empty()) {
        const auto first = queue_.begin();
        const double l = first->first;
        const auto [q, link] = first->second;
        queue_.erase(first);
        ++candidates_;
        if (db_.Gen(l) >= limit) continue;
        if (!r.allPersons && !(r.inSet && r.inSet(q))) {
            step();
            continue;
        }
        // A person with a page already (met again through implex) is developed there; its
        // ancestry is not walked a second time.
        if (const auto it = pageByPerson_.find(q); it != pageByPerson_.end() && it->second != l) {
            step();
            continue;
        }
        const int depth = QueueBlockAncestors(r.block, q, l);
        // The depth counts the person as 1, so a minDepth of 1 asks for at least one known parent.
        if (depth > r.minDepth && pageByPerson_.count(q) == 0) {
            tables_.emplace(std::pair{l, link}, q);
            pageByPerson_.emplace(q, l);
        }
        step();
    }
    if (r.initProgress) r.initProgress(25);
    return true;
}

double AncestorTableSetPlan::pageOf(int pn) const {
    const auto it = pageByPerson_.find(pn);
    return it == pageByPerson_.end() ? 0 : it->second;
}

std::vector<PlannedTable> AncestorTableSetPlan::pages() const {
    std::vector<PlannedTable> rows;
    rows.reserve(tables_.size());
    for (const auto& [key, pn] : tables_)
        rows.push_back({key.first, key.second, pn});
    return rows;
}

namespace {

QString todayText() {
    return TodayText();
}

}  // namespace

int WriteAncestorTableSet(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, int pn,
                          int maxGeneration, double k0) {
    reports::ReportOptions& o = out.options();
    const QHash<QString, QVariant> saved = o.overrides();
    o.override(opt::mPersInx, false);
    o.override(opt::mBmk, false);
    auto restore = qScopeGuard([&] { o.setOverrides(saved); });
    const bool withIndex = o.checked(opt::mNamen);
    if (k0 < 1) k0 = 1;

    // The set fills a report of its own: its first table starts without a page break.
    ReportPageUsed(out) = false;
    const int startPN = out.StartList(QStringLiteral("AT-Satz"), false, false);
    familydb::FrozenDisplaysGuard frozen(db);
    if (out.statusText) out.statusText(QStringLiteral("AT-Satz wird bestimmt"));
    const double last = maxGeneration + db.Gen(k0) - 1;
    AncestorTableSetPlan plan(db);
    if (out.statusText) out.statusText(QStringLiteral("Zusammenstellung"));
    plan.Plan(pn, k0, last);

    const int pages = static_cast<int>(plan.tables().size());
    // The count is an upper limit, because the loop below leaves out tables that start too near
    // the last generation. Up to 50 pages are written without asking. After a refusal the list is
    // still finished, with a note in it.
    if (pages > 50 && !ui.askOkCancel(QStringLiteral("Es sind maximal ") + QString::number(pages) +
                                      QStringLiteral(" Seiten zu erstellen"))) {
        out.writeLine(QStringLiteral("Ahnentafelsatz abgebrochen (") + QString::number(pages) +
                      QStringLiteral(" Seiten)\\par "));
        out.writeLine(reports::RtfDataText(todayText()) + QStringLiteral("\\par "));
        frozen.release();
        out.FinishList(startPN, true, o.checked(opt::mAbBem));
        return -1;
    }

    if (out.statusText) out.statusText(QStringLiteral("AT-Satz wird erstellt"));
    int written = 0;
    {
        AncestorTables tables(db, out, ui);
        // Keys sort by number, then link, so a table is followed directly by its continuation: (2,
        // 0), then (2, 1).
        for (const auto& [key, person] : plan.tables()) {
            const auto [kek, link] = key;
            if (link != 0) {
                if (tables.WriteAncestorTable67(7, person, withIndex, false, kek)) ++written;
            } else if (db.Gen(kek) + 2 < last + 1) {
                // The table must start at least two generations before last: with last = 8 a start
                // in generation 6 is drawn, one in 7 is not.
                if (tables.WriteAncestorTable(5, person, withIndex, false, kek)) ++written;
            }
        }
    }
    out.writeLine(QStringLiteral("\r\n\\par \\page\\pard"));
    out.writeLine(QStringLiteral("Es wurden ") + QString::number(written) + QStringLiteral(" Tafeln ausgegeben.\\par "));
    if (!plan.crossReferences().empty()) {
        out.writeLine(QStringLiteral("Folgende Tafeln sind redundant und wurden nicht ausgegeben:\\par \\par "));
        reports::phrases::PhraseContext c(db, o, &out);
        for (const auto& ref : plan.crossReferences()) {
            c.SetPerson(ref.pn);
            out.writeLine(FloatToIntText(ref.kek) + QStringLiteral(" siehe ") + FloatToIntText(ref.firstKek) + u' ' +
                          reports::phrases::PersonNameBold(c) + QStringLiteral(", ") +
                          reports::phrases::BirthOrBaptismPhrase(c).trimmed() + QStringLiteral("\\par "));
        }
    }
    out.writeLine(QStringLiteral("\\par \\par ") + reports::RtfDataText(todayText()) + QStringLiteral("\\par "));
    frozen.release();
    out.FinishList(startPN, true, o.checked(opt::mAbBem));
    return written;
}

bool RunAncestorTableSetItem(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, int pn,
                             double k, const QString& title, int& generations) {
    if (!db.isDatabaseOpen() || pn <= 0 || !db.GoToPN(pn)) return false;
    if (out.tablesIdle && !out.tablesIdle()) return false;
    QString value = QString::number(generations);
    if (!ui.inputText(QStringLiteral("Ahnentafelsatz"), QStringLiteral("Geben Sie die gewünschte Generationen-Anzahl ein:"),
                      value))
        return false;
    bool ok = false;
    int count = value.trimmed().toInt(&ok);
    if (!ok) return false;
    // Four is the smallest count that yields a table: maxGeneration is then 3 and last lies two
    // above the start's generation, which just passes the test before drawing.
    if (count < 4) count = 4;
    if (count > 20) {
        ui.showMessage(1, QStringLiteral("Wert wurde auf 20 begrenzt"));
        count = 20;
    }
    generations = count;
    if (k < 1) k = 1;
    // The last tables of the set reach seven generations above its last generation.
    if (!AncestorSlotArray::StartNumberFits(k, count + 7, db.KekLimit())) {
        AncestorTables(db, out, ui).refuse(k, count + 7);
        return false;
    }
    out.OpenReportFile(title, ReportKindAncestorTableSet);
    // Opening gives no result here, so the kind of the open report tells whether writing may go
    // on.
    if (out.OpenReportKind() != ReportKindAncestorTableSet) return false;
    return WriteAncestorTableSet(db, out, ui, pn, count - 1, k) >= 0;
}

}  // namespace charts
