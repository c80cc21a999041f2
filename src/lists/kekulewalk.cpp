/*
 * Fills the Kekule work table with the ancestors of a proband and gives the lists that read it a
 * progress step and a generation index. BuildKekuleWorkTable wraps FillKekuleWorkTable with
 * creating and closing the table and returning to the shown person. The fill follows the father
 * line in its inner loop and takes up the stacked mothers in the outer one. Its counters, cycle
 * lines and parent cache belong to one run and are reset at its start.
 */
#include "lists/kekulewalk.h"

#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/listoptions.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QScopeGuard>
#include <cmath>
#include <optional>
#include <vector>

namespace lists {

namespace f = familydb::fields;

namespace {

// Above this limit a double can no longer hold each whole number: 2^53 + 1 rounds to 2^53, so a
// mother would get the father's number.
constexpr long double kExactLimit = 9007199254740992.0L;  // 2^53
constexpr qint64 kRowsPerTransaction = 20000;
constexpr qint64 kRowsPerProgress = 4096;

// Format 'f' without decimals keeps large numbers readable; the default would print 1048576 as
// 1.04858e+06.
QString numberText(double k) { return QString::number(k, 'f', 0); }

}  // namespace

KekuleWalk::KekuleWalk(familydb::FamilyDatabase& db, ListRunTables& tables, ui::Interaction& ui,
                       const RunControl* control)
    : db_(db), tables_(tables), ui_(ui), control_(control) {}

bool KekuleWalk::CheckBudget(int generations, double start) {
    // No generations means nothing to number, so this passes without a message and the fill writes
    // no row.
    if (generations <= 0) return true;
    // Only the generation count and the start number are checked here: whether the numbers
    // stay exact depends on how far the family reaches, which the walk itself sees (a
    // number that would be too large ends its line there, and the walk says so).
    if (generations <= options::MaxGenerations && start >= 1 && start <= kExactLimit) return true;
    const int allowed = start <= kExactLimit ? options::MaxGenerations : 0;
    ui_.showMessage(2, QStringLiteral("Mit ") + QString::number(generations) +
                           QStringLiteral(" Generationen ab Kekule-Nummer ") + numberText(start) +
                           QStringLiteral(" würden die Kekule-Nummern zu groß, um genau zu bleiben.\r\n\r\n"
                                          "Möglich sind höchstens ") +
                           QString::number(allowed) + QStringLiteral(" Generationen."));
    return false;
}

KekuleWalk::Parents KekuleWalk::parentsOf(int pn) {
    // An ancestor reached over several lines is read once per run. Persons not found are cached
    // too, with exists left false.
    auto it = parents_.constFind(pn);
    if (it != parents_.constEnd()) return it.value();
    Parents p;
    if (pn > 0 && db_.GoToPN(pn)) {
        p.exists = true;
        p.father = familydb::rows::number(db_.ATab, f::Vater);
        p.mother = familydb::rows::number(db_.ATab, f::Mutter);
    }
    parents_.insert(pn, p);
    return p;
}

bool KekuleWalk::BuildKekuleWorkTable(int proband, int generations, double start) {
    const int shown = db_.state().CurrentPN;
    // Runs on every way out, exceptions included. Being declared before the freeze guard, it acts
    // after that guard has ended.
    auto back = qScopeGuard([&] {
        if (shown > 0) db_.GoToPN(shown);
    });
    familydb::FrozenDisplaysGuard frozen(db_);
    tables_.CreateKekuleWorkTable();
    const bool ok = FillKekuleWorkTable(proband, generations, start);
    tables_.CloseKekuleWorkTable();
    return ok;
}

bool KekuleWalk::FillKekuleWorkTable(int proband, int generations, double start) {
    rows_ = 0;
    beyondLimit_ = 0;
    cycles_.clear();
    parents_.clear();
    db::Table* table = tables_.KTab();
    if (!table || proband <= 0 || generations <= 0) return true;
    if (!CheckBudget(generations, start)) return false;

    struct Frame {
        int pn;
        double k;
        int budget;
    };
    // Each step up lowers the budget and stacks at most one mother, so neither vector outgrows the
    // generation count.
    std::vector<Frame> pending;  // mothers still to visit, the nearest generation on top
    std::vector<int> path;       // the persons from the proband to the current one
    pending.reserve(generations);
    path.reserve(generations);

    std::optional<db::TransactionGuard> batch;
    qint64 inBatch = 0;
    int pn = proband;
    double k = start;
    int budget = generations;
    bool posted = true;
    for (;;) {
        while (pn > 0 && budget > 0 && posted) {
            if (static_cast<long double>(k) > kExactLimit) {
                // The number of this place would no longer be exact: the line ends here.
                ++beyondLimit_;
                break;
            }
            // The depth is generations minus budget: with 5 generations and budget 3, two persons
            // stay on the path. This drops the finished father line after a mother is popped.
            path.resize(static_cast<size_t>(generations - budget));
            // Only the current path is searched, so an ancestor reached over two separate lines
            // gets a row for each place.
            if (std::find(path.begin(), path.end(), pn) != path.end()) {
                cycles_ << QStringLiteral("Filiationsfehler: Person ") + QString::number(pn) +
                               QStringLiteral(" ist ihr eigener Vorfahr (Kekule-Nr. ") + numberText(k) +
                               QStringLiteral(")");
                break;
            }
            const Parents p = parentsOf(pn);
            if (!p.exists) break;  // a parent number naming nobody: an unknown parent
            if (!batch) batch.emplace(std::initializer_list<db::Table*>{table});
            posted = tables_.AddKekuleRow(pn, k);
            if (!posted) break;
            ++rows_;
            // Rows are committed in batches; the next row opens a new transaction.
            if (++inBatch >= kRowsPerTransaction) {
                batch->commit();
                batch.reset();
                inBatch = 0;
            }
            if (rows_ % kRowsPerProgress == 0 && control_) {
                if (control_->status)
                    control_->status(QStringLiteral("Ahnen-Hilfstabelle: ") + QString::number(rows_) +
                                     QStringLiteral(" Plätze"));
                if (control_->cancelRequested && control_->cancelRequested()) throw RunCancelled{};
            }
            path.push_back(pn);
            k *= 2;
            // The mother must be stacked before pn moves on to the father. From number 5, k
            // becomes 10 for the father and the mother waits with 11.
            if (budget > 1 && p.mother > 0) pending.push_back({p.mother, k + 1, budget - 1});
            pn = p.father;
            --budget;
        }
        if (!posted || pending.empty()) break;
        const Frame next = pending.back();
        pending.pop_back();
        pn = next.pn;
        k = next.k;
        budget = next.budget;
    }
    // Commits the last, partly filled batch.
    if (batch) batch->commit();
    // Counts the places where a line was cut, not the ancestors behind them.
    if (beyondLimit_ > 0)
        ui_.showMessage(2, QStringLiteral("Die Kekule-Nummern von ") + QString::number(beyondLimit_) +
                               QStringLiteral(" Ahnenplätzen wären zu groß, um genau zu bleiben.\r\n\r\n"
                                              "Diese Ahnen und ihre Vorfahren fehlen in der Liste."));
    return true;
}

void AncestorListRowProgress(const RunControl& control, qint64 row, qint64 rows) {
    if (row != 1 && row % 64 != 0) return;
    if (control.status)
        control.status(QStringLiteral("Ahnenliste: ") + QString::number(row) + QStringLiteral(" von ") +
                       QString::number(rows));
    if (control.cancelRequested && control.cancelRequested()) throw RunCancelled{};
}

int KekuleGenerationIndex(double k, double lnStart) {
    // The small addend keeps exact powers from falling one short: for k = 8 from start 1 the
    // quotient may come out just below 3. With start 5, k = 11 gives about 1.14, so generation 1.
    return static_cast<int>(std::trunc((std::log(k) - lnStart) / std::log(2.0) + 1e-10));
}

}  // namespace lists
