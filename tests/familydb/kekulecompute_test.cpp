// The in-memory Kekule computation against the walk it replaces: the earlier computation
// looked each person up in Ahnen.db and posted each number at once. That walk is kept here
// as the reference model, run over generated pedigrees with collapse, loops, missing
// persons, small limits and aborts, and the two must agree on every row, every warning and
// every loop report, in order.

#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/programcontext.h"
#include "familydb/kekulecompute.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

using familydb::KekuleEvent;
using familydb::KekuleParentMap;
using familydb::KekuleResult;
using familydb::KekuleRow;

// ---------------------------------------------------------------- the reference model

// The earlier walk, statement for statement: a cursor on the persons (GoToPN moves it, the
// warnings read its row) and a Kekule table whose unique key refuses a second number.
class ReferenceWalk {
public:
    // The path gets pathMax + 1 entries because depth counts from 1 and entry 0 stays unused. The
    // person map is held by reference, so it must outlive the walk.
    ReferenceWalk(const KekuleParentMap& persons, double kekLimit, int pathMax,
                  std::function<bool()> abort, std::function<void(int)> progress)
        : persons_(persons), kekLimit_(kekLimit), pathMax_(pathMax), path_(pathMax + 1), abort_(std::move(abort)),
          progress_(std::move(progress)) {}

    // Walks father lines first: the inner loop numbers a person and steps to the father with 2k.
    // When the line ends, popKekPath() picks the nearest mother still to be walked, with 2k + 1.
    // Person 1 with father 2 and mother 3 gives the rows 1, 2, 3 in that order. table_ and result_
    // are not reset here, so one object serves one run.
    KekuleResult run(int pn, int generations, double k) {
        kekDepth_ = 0;
        bool ok = true;
        kekPN_ = pn;
        kekK_ = k;
        kekGens_ = generations;
        overflowWarned_ = false;
        int stored = 0;
        for (;;) {
            bool goOn = true;
            // The abort question stands last, so it is asked only when the other conditions hold.
            // The tests compare how often it was asked, so this order matters.
            while (kekPN_ > 0 && kekGens_ > 0 && goOn && !kekAbort()) {
                // A parent number without a person ends the line without a row, and the cursor
                // stays on the person before.
                if (!goToPN(kekPN_))
                    break;
                // The path is extended before the number is stored, and noLoop is looked at only
                // at the end of the round. A person who closes a loop therefore still has this
                // number stored.
                const bool noLoop = pushKekPath();
                // A refused number ends the whole run, not just this line, because ok is tested by
                // both loops. The rows stored before it stay in the result.
                ok = storePK(kekPN_, kekK_);
                if (!ok) {
                    result_.failed = true;
                    result_.failedPN = kekPN_;
                    result_.failedKek = kekK_;
                } else {
                    ++stored;
                }
                --kekGens_;
                if (stored % 100 == 0 && progress_)
                    progress_(stored);
                kekK_ *= 2;
                // The limit is inclusive and applies to parents only; the start number is stored
                // even if it lies above the limit. From 1 with a limit of 1024, the number 1024 is
                // stored and 2048 is not.
                goOn = kekK_ <= kekLimit_ && ok;
                if (goOn)
                    kekPN_ = path_[std::max(kekDepth_, 1)].vater;
                else if (ok)
                    kekOverflow(kekK_);
                // The loop result is applied after the overflow check, so a line that closes a
                // loop right at the limit can still warn of the overflow.
                goOn = goOn && noLoop;
            }
            popKekPath();
            // A depth below 1 means that no mother is left to walk. The abort question is not
            // asked once the path is empty, which again shows in the count of questions.
            if (kekDepth_ < 1 || kekAbort() || !ok)
                break;
        }
        return result_;
    }

private:
    // One person on the current line, with the number, the generations left including this one,
    // and both parents as read from the row. mutter turns 0 once the mother has been handed out.
    struct Entry {
        double kek = 0;
        int gens = 0;
        int pn = 0;
        int vater = 0;
        int mutter = 0;
    };

    bool kekAbort() const { return abort_ && abort_(); }

    // rowPN_ and row_ stand in for the database cursor. They change only when the person exists,
    // and the overflow warning reads whatever they hold at that moment.
    bool goToPN(int pn) {
        const auto it = persons_.find(pn);
        if (it == persons_.end())
            return false;
        rowPN_ = pn;
        row_ = it->second;
        return true;
    }

    // Keys are compared as exact doubles, and the first person to get a number keeps it.
    bool storePK(int pn, double k) {
        if (table_.count(k))
            return false;
        table_[k] = pn;
        result_.rows.push_back({k, pn});
        return true;
    }

    // Warns at most once per run, and not for a person without parents, since stopping there loses
    // nobody. k is the number the parent would have had.
    void kekOverflow(double k) {
        if (overflowWarned_ || row_.vater + row_.mutter <= 0)
            return;
        result_.events.push_back({KekuleEvent::Kind::Overflow, k, rowPN_, {}});
        overflowWarned_ = true;
    }

    bool pushKekPath() {
        // A full path is no loop, so the result is true and the line goes on. The person gets no
        // entry, so neither the loop check nor the later turn to the mothers knows of the visit.
        if (kekDepth_ >= pathMax_) {
            result_.events.push_back({KekuleEvent::Kind::PathFull, kekK_, kekPN_, {}});
            return true;
        }
        ++kekDepth_;
        Entry& top = path_[kekDepth_];
        top = {kekK_, kekGens_, rowPN_, row_.vater, row_.mutter};
        if (kekDepth_ >= 2) {
            // The search starts at the oldest entry, and the report runs from there to the top, so
            // the repeated person stands at both ends. If 1 and 2 are each other's father, a walk
            // from 1 reports PN 1 with 1, PN 2 with 2 and PN 1 with 4.
            for (int j = 1; j < kekDepth_; ++j) {
                if (path_[j].pn != top.pn)
                    continue;
                QStringList lines;
                for (int i = j; i <= kekDepth_; ++i)
                    lines << QStringLiteral("PN=%1  Kek=%2").arg(path_[i].pn).arg(FloatToIntText(path_[i].kek));
                result_.events.push_back({KekuleEvent::Kind::Loop, kekK_, top.pn, lines});
                // The entry is taken off again so that the turn to the mothers does not start from
                // the repeated person and go round the same circle.
                --kekDepth_;
                return false;
            }
        }
        return true;
    }

    void popKekPath() {
        // With no generations left, the top entry goes without a look at its mother, who would lie
        // one generation too far.
        if (kekGens_ == 0)
            --kekDepth_;
        kekPN_ = 0;
        while (kekDepth_ > 0) {
            Entry& top = path_[kekDepth_];
            kekPN_ = top.mutter;
            // An entry with number 5 and 3 generations left sends its mother off with number 11
            // and 2 generations.
            kekK_ = top.kek * 2 + 1;
            kekGens_ = top.gens - 1;
            if (kekPN_ != 0 && kekK_ > kekLimit_) {
                // The cursor may still stand on an ancestor further up, so it is moved back to the
                // child whose mother is cut off; the warning then names the right person.
                goToPN(top.pn);
                kekOverflow(kekK_);
                kekPN_ = 0;
            }
            if (kekPN_ == 0)
                --kekDepth_;
            else
                break;
        }
        // Marks this mother as walked. When the walk comes back to the entry it finds 0 and drops
        // it; otherwise it would walk the same mother without end.
        if (kekDepth_ > 0)
            path_[kekDepth_].mutter = 0;
    }

    const KekuleParentMap& persons_;
    double kekLimit_;
    int pathMax_;
    std::vector<Entry> path_;
    std::function<bool()> abort_;
    std::function<void(int)> progress_;
    int rowPN_ = 0;
    familydb::KekuleParents row_;
    std::map<double, int> table_;
    int kekDepth_ = 0;
    int kekGens_ = 0;
    int kekPN_ = 0;
    double kekK_ = 0;
    bool overflowWarned_ = false;
    KekuleResult result_;
};

// ---------------------------------------------------------------- generated pedigrees

struct Pedigree {
    KekuleParentMap persons;
    int proband = 1;
    int generations = 10;
    double start = 1;
    // This is 2 to the power of 53. Up to it a double holds every whole number exactly, so 2k and
    // 2k + 1 stay distinct keys.
    double kekLimit = 9007199254740992.0;
    int pathMax = 150;
    int abortAfter = -1;  // abort requests answered No before the first Yes; -1 never
    // 17 significant digits give a double back exactly, so the trace of a failing seed shows the
    // real start and limit.
    QString describe() const {
        return QStringLiteral("%1 persons, proband %2, %3 generations, start %4, limit %5, path %6, abort after %7")
            .arg(persons.size())
            .arg(proband)
            .arg(generations)
            .arg(start, 0, 'g', 17)
            .arg(kekLimit, 0, 'g', 17)
            .arg(pathMax)
            .arg(abortAfter);
    }
};

// Parents are drawn from a window of older persons, so lines meet again (pedigree
// collapse); a few point back to younger persons (loops), beyond the last person (a number
// without a person) or are negative.
Pedigree generatePedigree(quint32 seed) {
    // The same seed gives the same pedigree on each run. The order of the draws is part of that:
    // one more draw in between changes everything after it, and with it the counts the tests
    // demand.
    QRandomGenerator rng(seed);
    Pedigree p;
    const int n = 20 + int(rng.bounded(400));
    const int window = 2 + int(rng.bounded(12));
    const double parentChance = rng.bounded(4) == 0 ? 0.95 : 0.6;
    const double loopChance = rng.bounded(3) == 0 ? 0.0 : 0.03;
    // One draw picks the kind of parent: below loopChance a number from 1 to the child itself, in
    // the next 0.02 a number from -1 to -5, otherwise an older person. Child 7 with a window of 3
    // gets 8, 9 or 10.
    auto parent = [&](int child) {
        if (rng.generateDouble() > parentChance)
            return 0;
        const double r = rng.generateDouble();
        if (r < loopChance)
            return 1 + int(rng.bounded(std::max(child, 1)));  // an own descendant, or oneself
        if (r < loopChance + 0.02)
            return -1 - int(rng.bounded(5));
        return child + 1 + int(rng.bounded(window));  // may lie beyond the last person
    };
    // Braced initialisers are evaluated from left to right, so the father is drawn before the
    // mother with any compiler.
    for (int pn = 1; pn <= n; ++pn)
        p.persons[pn] = {parent(pn), parent(pn)};
    p.proband = 1 + int(rng.bounded(5));
    // Dense pedigrees are walked to fewer generations: every path is a number of its own.
    p.generations = parentChance > 0.9 ? int(rng.bounded(13)) : int(rng.bounded(45));
    // From 0 the father's number is 0 again and is refused, which brings about failed runs.
    // 1099511627776 is 2 to the power of 40 and reaches the largest limit after 13 doublings.
    const double starts[] = {1, 1, 1, 5, 1.5, 0, -3, 1099511627776.0, 0.0009765625};
    p.start = starts[rng.bounded(int(std::size(starts)))];
    const double limits[] = {9007199254740992.0, 9007199254740992.0, 1024, 100000};
    p.kekLimit = limits[rng.bounded(int(std::size(limits)))];
    const int paths[] = {150, 150, 1, 2, 5, 9};
    p.pathMax = paths[rng.bounded(int(std::size(paths)))];
    p.abortAfter = rng.bounded(5) == 0 ? int(rng.bounded(300)) : -1;
    return p;
}

// What a caller can observe of a run, so that both walks can be compared beyond their rows.
struct WalkRun {
    KekuleResult result;
    QList<int> progress;
    int abortChecks = 0;
};

WalkRun runReference(const Pedigree& p) {
    WalkRun run;
    // With abortAfter 2, the first two questions get No and the third gets Yes. Questions are not
    // counted when abortAfter is negative.
    auto abort = [&run, &p] { return p.abortAfter >= 0 && run.abortChecks++ >= p.abortAfter; };
    ReferenceWalk walk(p.persons, p.kekLimit, p.pathMax, abort, [&run](int n) { run.progress << n; });
    run.result = walk.run(p.proband, p.generations, p.start);
    return run;
}

// Uses the same abort and progress callbacks as runReference(), so equal counts mean that both
// walks asked equally often.
WalkRun runComputation(const Pedigree& p) {
    WalkRun run;
    familydb::KekuleInput in;
    in.parents = &p.persons;
    in.proband = p.proband;
    in.generations = p.generations;
    in.start = p.start;
    in.kekLimit = p.kekLimit;
    in.pathMax = p.pathMax;
    in.abortRequested = [&run, &p] { return p.abortAfter >= 0 && run.abortChecks++ >= p.abortAfter; };
    in.progress = [&run](int n) { run.progress << n; };
    run.result = familydb::computeKekule(in);
    return run;
}

std::string eventsText(const std::vector<KekuleEvent>& events) {
    QStringList out;
    for (const KekuleEvent& e : events)
        out << QStringLiteral("%1 k=%2 pn=%3 [%4]")
                   .arg(int(e.kind))
                   .arg(e.kek, 0, 'g', 17)
                   .arg(e.pn)
                   .arg(e.lines.join(QLatin1Char('|')));
    return out.join(QLatin1Char('\n')).toStdString();
}

TEST(KekuleComputation, AgreesWithTheLookUpWalkOnGeneratedPedigrees) {
    int withLoops = 0, withOverflow = 0, withPathFull = 0, failed = 0, aborted = 0, large = 0;
    for (quint32 seed = 1; seed <= 600; ++seed) {
        const Pedigree p = generatePedigree(seed);
        SCOPED_TRACE(QStringLiteral("seed %1: %2").arg(seed).arg(p.describe()).toStdString());
        const WalkRun expected = runReference(p);
        const WalkRun actual = runComputation(p);
        ASSERT_EQ(actual.result.rows, expected.result.rows);
        ASSERT_EQ(actual.result.events, expected.result.events)
            << "expected:\n" << eventsText(expected.result.events) << "\nactual:\n" << eventsText(actual.result.events);
        ASSERT_EQ(actual.result.failed, expected.result.failed);
        ASSERT_EQ(actual.result.failedKek, expected.result.failedKek);
        ASSERT_EQ(actual.result.failedPN, expected.result.failedPN);
        ASSERT_EQ(actual.progress, expected.progress);
        ASSERT_EQ(actual.abortChecks, expected.abortChecks);
        auto has = [&](KekuleEvent::Kind kind) {
            return std::any_of(expected.result.events.begin(), expected.result.events.end(),
                               [kind](const KekuleEvent& e) { return e.kind == kind; });
        };
        withLoops += has(KekuleEvent::Kind::Loop);
        withOverflow += has(KekuleEvent::Kind::Overflow);
        withPathFull += has(KekuleEvent::Kind::PathFull);
        failed += expected.result.failed;
        // The counter goes up with each question, so it exceeds abortAfter only if a Yes was
        // really given; a walk that ended earlier is not counted.
        aborted += p.abortAfter >= 0 && expected.abortChecks > p.abortAfter;
        large += expected.result.rows.size() >= 200;
    }
    // The generator must reach every path of the walk, or the agreement says little.
    EXPECT_GT(withLoops, 20);
    EXPECT_GT(withOverflow, 20);
    EXPECT_GT(withPathFull, 20);
    EXPECT_GT(failed, 5);
    EXPECT_GT(aborted, 5);
    EXPECT_GT(large, 10);
}

TEST(KekuleComputation, SortsRowsIntoKeyOrder) {
    std::vector<KekuleRow> rows = {{8, 1}, {2, 5}, {3, 6}, {1, 9}, {1099511627776.0, 2}, {0.5, 4}};
    familydb::sortKekuleRows(rows);
    EXPECT_EQ(rows, (std::vector<KekuleRow>{{0.5, 4}, {1, 9}, {2, 5}, {3, 6}, {8, 1}, {1099511627776.0, 2}}));
}

// Covers both an input whose parents were not set and one that points to an empty map.
TEST(KekuleComputation, WithoutParentsNothingIsFound) {
    familydb::KekuleInput in;
    in.proband = 1;
    in.generations = 5;
    EXPECT_TRUE(familydb::computeKekule(in).rows.empty());
    const KekuleParentMap none;
    in.parents = &none;
    EXPECT_TRUE(familydb::computeKekule(in).rows.empty());
}

// ---------------------------------------------------------------- through the main window

class KekuleTableTest : public testsupport::HeadlessDbTest {
protected:
    // Messages from the opening are cleared at the end, so the later checks see only what the
    // computation says.
    void openWith(const KekuleParentMap& persons) {
        createDatabase();
        QList<testsupport::PersonRow> rows;
        std::vector<int> pns;
        for (const auto& [pn, parents] : persons)
            pns.push_back(pn);
        std::sort(pns.begin(), pns.end());
        for (int pn : pns)
            rows.append({pn, persons.at(pn).vater, persons.at(pn).mutter, pn % 2 ? "m" : "f"});
        addPersons(rows);
        ASSERT_TRUE(openDatabase());
        ASSERT_TRUE(database->isDatabaseOpen());
        user.clearCalls();
    }


    // What the earlier computation stored, reported and warned.
    void expectAsTheLookUpWalk(const Pedigree& p) {
        // Turns the events of the reference into the texts the user should see. Overflow and full
        // path warn one by one in order, while loops are numbered into one report file and
        // announced by a single closing warning.
        const WalkRun ref = runReference(p);
        QMap<double, int> rows;
        for (const KekuleRow& r : ref.result.rows)
            rows.insert(r.kek, r.pn);
        EXPECT_EQ(kekuleTable(), rows);
        QStringList warnings;
        QString report;
        int loops = 0;
        for (const KekuleEvent& e : ref.result.events) {
            if (e.kind == KekuleEvent::Kind::PathFull)
                warnings << QStringLiteral("StackOverflow in Kekule-Berechnung");
            else if (e.kind == KekuleEvent::Kind::Overflow)
                warnings << QStringLiteral("Kekule-Überlauf ") + FloatToIntText(e.kek) +
                                QStringLiteral("\r\n\r\nEltern von PN=%1\r\n\r\nRechnung wird fortgeführt").arg(e.pn);
            else
                report += QStringLiteral("%1.) Schleife:\n").arg(++loops) + e.lines.join(QLatin1Char('\n')) +
                          QLatin1Char('\n');
        }
        if (loops > 0) {
            warnings << QStringLiteral("%1 Meldungen, siehe Datei\r\n\r\n").arg(loops) + state().DatabaseDir +
                            QStringLiteral("Filiationsfehler.txt");
            EXPECT_EQ(loopFile(), QStringLiteral("Folgende Filiationsschleifen wurden festgestellt:\n") + report +
                                      QStringLiteral("      ") + TodayText() + QLatin1Char('\n'));
        } else {
            EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("Filiationsfehler.txt")));
        }
        EXPECT_EQ(user.messages(2), warnings);
        EXPECT_EQ(database->lastLoopCount(), loops);
    }
};

TEST_F(KekuleTableTest, GeneratedPedigreeWithCollapseAndLoops) {
    // A seed whose pedigree has loops and collapse within the program's limits.
    bool found = false;
    for (quint32 seed = 1; seed <= 2000 && !found; ++seed) {
        Pedigree p = generatePedigree(seed);
        // The program's own limit and path length replace the generated ones, since the reference
        // must run under the same conditions as Kekall2().
        p.kekLimit = database->KekLimit();
        p.pathMax = 150;
        p.abortAfter = -1;
        p.generations = std::max(p.generations, 8);
        const WalkRun ref = runReference(p);
        const bool loops = std::any_of(ref.result.events.begin(), ref.result.events.end(),
                                       [](const KekuleEvent& e) { return e.kind == KekuleEvent::Kind::Loop; });
        std::vector<int> pns;
        for (const KekuleRow& r : ref.result.rows)
            pns.push_back(r.pn);
        std::sort(pns.begin(), pns.end());
        // After sorting, equal neighbours mean that one person holds several numbers, which is
        // pedigree collapse.
        const bool collapse = std::adjacent_find(pns.begin(), pns.end()) != pns.end();
        if (!loops || !collapse || ref.result.rows.size() < 100 || p.start != 1)
            continue;
        SCOPED_TRACE(seed);
        openWith(p.persons);
        database->Kekall2(p.proband, p.generations, p.start);
        expectAsTheLookUpWalk(p);
        found = true;
    }
    EXPECT_TRUE(found) << "no generated pedigree with loops and collapse";
}

TEST_F(KekuleTableTest, AFullPathWarnsAtEveryFurtherPersonAndGoesOn) {
    // A father line of 155 persons from a start number small enough that no number passes
    // the limit before the path of 150 persons is full.
    Pedigree p;
    // Step 151 has the number 2 to the power of 30 and step 160 that of 39, far below the limit of
    // the reference. It thus reports a full path ten times and no overflow.
    for (int pn = 1; pn <= 155; ++pn)
        p.persons[pn] = {pn < 155 ? pn + 1 : 0, 0};
    p.proband = 1;
    p.generations = 160;
    p.start = std::ldexp(1.0, -120);
    openWith(p.persons);
    database->Kekall2(p.proband, p.generations, p.start);
    expectAsTheLookUpWalk(p);
    EXPECT_FALSE(user.messages(2).isEmpty());
}

TEST_F(KekuleTableTest, ANumberFoundTwiceKeepsTheRowsBeforeIt) {
    // From 0 the father's number is 0 again: the second 0 cannot be stored.
    Pedigree p;
    p.persons = {{1, {2, 3}}, {2, {0, 0}}, {3, {0, 0}}};
    p.start = 0;
    openWith(p.persons);
    // The refusal comes at the second person, so the mother, who would get 1, is never reached.
    database->Kekall2(p.proband, 53, p.start);
    EXPECT_EQ(kekuleTable(), (QMap<double, int>{{0, 1}}));
    const QStringList errors = user.messages(3);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("PN=2"))) << errors[0].toStdString();
}

}  // namespace
