// duplicates_bench <folder A> <folder B> [--mode 0|1|2] [--direct] [--threshold N] [--years N]
//                  [--start PN] [--with-nn] [--hit-by-hit]
// Runs the duplicate candidate search of database A against database B (the same folder, in
// any spelling, searches A for its own duplicates), writes the hit list file into A's folder
// and prints persons, pairs scored (against all pairs), times and peak memory; its last line
// is the path of the hit list file ("keine Treffer" when there was no hit).
//
// duplicates_bench --plant N <scratch folder> [--clones K]
// Generates two databases of N persons each in <scratch>/A and <scratch>/B, plants K clones of
// A persons into B (surname spelled another way, birth one year later, given names swapped),
// runs the search with the default settings and reports the recall of the planted pairs.
//
// duplicates_bench --first-hit N <scratch folder> [--clones K]
// Generates the two databases as --plant does and times the step search of the comparison
// window: "first hit: <time> ms" for each search kind (from the start of the search, after
// the summaries are read; the reading, and the look at a second "Start" whether they can be
// kept, are printed on their own), the peak memory, and the list
// run's hit list: its time per hit, streamed and written hit by hit as before (both files
// must be the same but for their time lines).
//
// --hit-by-hit (with the folders) writes the hit list one hit at a time, each line formatted
// again for every hit, as the list run did before it streamed: the baseline of the list's
// time and bytes.

#include "checks/candidatesearch.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "platform/db/dberror.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <optional>
#include <set>
#include "benchprogram.h"

namespace bench_duplicates_bench {

namespace {

long peakMemoryKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the peak memory anew (the generation of the databases is not part of the figures).
void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

struct Outcome {
    std::vector<std::pair<int, int>> pairs;
    QString file;
};

// The hit list header of a search with these options.
checks::HitListHeader headerFor(const QString& folderA, const QString& folderB, const checks::ComparisonOptions& options,
                                int countA, int countB) {
    checks::HitListHeader header;
    header.folderA = folderA;
    header.folderB = folderB;
    header.countA = countA;
    header.countB = countB;
    header.startPN = options.startPN;
    const char* modes[] = {"umfassend", "vereinfacht", "mit Eltern"};
    header.modeText = QString::fromLatin1(modes[options.mode]);
    header.yearDiff = options.params.yearDiff;
    header.threshold = options.params.threshold;
    header.treatment = options.phonetic ? QStringLiteral("phonetisch") : QStringLiteral("direkt");
    header.start = QDateTime::currentDateTime();
    return header;
}

Outcome runSearch(const QString& folderA, const QString& folderB, const checks::ComparisonOptions& options,
                  bool hitByHit = false) {
    using namespace checks;
    QElapsedTimer timer;
    timer.start();
    const bool same = SameDatabaseFolder(folderA, folderB);
    QSet<int> unnamed;
    const std::vector<PersonSummary> a = ReadPersonSummaries(folderA, options.mode, options.phonetic, options.surnameA, &unnamed);
    const std::vector<PersonSummary> b =
        same ? std::vector<PersonSummary>{} : ReadPersonSummaries(folderB, options.mode, options.phonetic, options.surnameB);
    const std::vector<PersonSummary>& bSide = same ? a : b;
    const qint64 readMs = timer.restart();
    const CandidateIndex index(bSide, options.mode);
    const qint64 indexMs = timer.restart();
    const HitListHeader header = headerFor(folderA, folderB, options, int(a.size()), int(bSide.size()));
    HitListWriter writer(HitListFileName(folderA, folderB, same, options.startPN));
    Outcome out;
    SearchStats stats;
    qint64 searchMs = 0;
    if (hitByHit) {
        // The search first, then every hit formatted and written on its own.
        HitCursor cursor(a, unnamed, bSide, &index, options, same, false);
        std::vector<DuplicateHit> hits;
        while (const auto hit = cursor.next()) hits.push_back(*hit);
        stats = cursor.stats();
        searchMs = timer.restart();
        for (const DuplicateHit& h : hits) {
            writer.addHit(header, h.score, FormatSummaryLine(*h.a, true, options.mode), FormatSummaryLine(*h.b, false, options.mode));
            out.pairs.push_back({h.a->pn, h.b->pn});
        }
    } else {
        // The list run: the hits go to the file as they are found.
        HitCursor cursor(a, unnamed, bSide, &index, options, same, false);
        StreamHitsToList(cursor, bSide, writer, header, options.mode, {},
                         [&](const DuplicateHit& h) { out.pairs.push_back({h.a->pn, h.b->pn}); });
        stats = cursor.stats();
    }
    writer.finish(false, 0, QDateTime::currentDateTime());
    const qint64 writeMs = timer.elapsed();
    const double all = double(a.size()) * double(bSide.size());
    std::printf("persons A %zu, B %zu%s\n", a.size(), bSide.size(), same ? " (same database)" : "");
    if (hitByHit)
        std::printf("read %lld ms, index %lld ms, search %lld ms, hit list hit by hit %lld ms\n", (long long)readMs,
                    (long long)indexMs, (long long)searchMs, (long long)writeMs);
    else
        std::printf("read %lld ms, index %lld ms, search and streamed hit list %lld ms\n", (long long)readMs,
                    (long long)indexMs, (long long)writeMs);
    std::printf("A persons compared %d, pairs scored %lld of %.0f (%.4f %%), hits %zu\n", stats.aPersons,
                (long long)stats.pairsScored, all, all > 0 ? 100.0 * double(stats.pairsScored) / all : 0.0, out.pairs.size());
    std::printf("peak memory %ld kB\n", peakMemoryKb());
    if (writer.failed()) std::printf("Trefferliste kann nicht geöffnet werden!\n");
    out.file = writer.hits() > 0 && !writer.failed() ? writer.path() : QString();
    return out;
}

// A spelling of the surname with the same phonetic code, or the name itself.
QString respelled(const QString& name) {
    const std::pair<const char*, const char*> swaps[] = {{"dt", "tt"}, {"ei", "ay"}, {"ai", "ei"}, {"tz", "z"},
                                                         {"ck", "k"},  {"ph", "f"},  {"y", "i"}};
    for (auto [from, to] : swaps) {
        QString s = name;
        s.replace(QString::fromLatin1(from), QString::fromLatin1(to));
        if (s != name && checks::PhoneticCode(s) == checks::PhoneticCode(name)) return s;
    }
    for (int i = 1; i < name.size(); ++i) {  // an "h" after a vowel is silent
        if (QStringLiteral("aeiou").contains(name[i - 1]) && name[i] != u'h') {
            const QString s = name.left(i) + u'h' + name.mid(i);
            if (checks::PhoneticCode(s) == checks::PhoneticCode(name)) return s;
        }
    }
    return name;
}

// Two databases of n persons in <scratch>/A and <scratch>/B, with `clones` persons of A
// planted into B; returns the planted pairs (A, B).
std::set<std::pair<int, int>> generatePlanted(int n, const QString& scratch, int clones) {
    const QString folderA = scratch + QStringLiteral("/A/"), folderB = scratch + QStringLiteral("/B/");
    QDir().mkpath(folderA);
    QDir().mkpath(folderB);
    QElapsedTimer timer;
    timer.start();
    const benchgen::FamilyData a = benchgen::generateFamily(n, 1850);
    benchgen::FamilyData b = benchgen::generateFamily(n, 4711);
    QRandomGenerator random(73);
    std::set<std::pair<int, int>> planted;
    int kind = 0;
    std::set<int> usedB;
    while (int(planted.size()) < clones) {
        const benchgen::Person& source = a.persons[random.bounded(int(a.persons.size()))];
        if (checks::IsUnnamedSurname(source.fname) || source.gebDat.size() < 4) continue;
        const int pnB = 1 + random.bounded(int(b.persons.size()));
        if (!usedB.insert(pnB).second) continue;
        benchgen::Person& clone = b.persons[pnB - 1];
        const int vater = clone.vater, mutter = clone.mutter;
        clone = source;
        clone.pn = pnB;
        clone.vater = vater;
        clone.mutter = mutter;
        switch (kind++ % 3) {
        case 0:
            clone.fname = respelled(source.fname);
            break;
        case 1:
            clone.gebDat = QString::number(source.gebDat.left(4).toInt() + 1).rightJustified(4, u'0') + source.gebDat.mid(4);
            break;
        default: {
            QStringList names = source.vname.split(u' ', Qt::SkipEmptyParts);
            std::reverse(names.begin(), names.end());
            clone.vname = names.join(u' ');
        }
        }
        planted.insert({source.pn, pnB});
    }
    benchgen::writeFamilyDatabase(folderA, a, benchgen::WriteMode::RawSqlite);
    benchgen::writeFamilyDatabase(folderB, b, benchgen::WriteMode::RawSqlite);
    std::printf("generated 2 x %d persons, %zu planted clones in %lld ms\n", n, planted.size(), (long long)timer.elapsed());
    return planted;
}

int plant(int n, const QString& scratch, int clones) {
    const std::set<std::pair<int, int>> planted = generatePlanted(n, scratch, clones);
    const QString folderA = scratch + QStringLiteral("/A/"), folderB = scratch + QStringLiteral("/B/");
    const Outcome outcome = runSearch(folderA, folderB, checks::ComparisonOptions{});
    const std::set<std::pair<int, int>> found(outcome.pairs.begin(), outcome.pairs.end());
    size_t recalled = 0;
    for (const auto& p : planted) {
        if (found.count(p)) ++recalled;
        else std::printf("missed A %d - B %d\n", p.first, p.second);
    }
    std::printf("planted pairs found %zu of %zu (recall %.1f %%)\n", recalled, planted.size(),
                planted.empty() ? 100.0 : 100.0 * double(recalled) / double(planted.size()));
    std::printf("%s\n", outcome.file.isEmpty() ? "keine Treffer" : qPrintable(outcome.file));
    return recalled == planted.size() ? 0 : 1;
}

// The step search of the comparison window on generated databases: how long until the first
// hit is shown, and the list run's hit list per hit.
int firstHit(int n, const QString& scratch, int clones) {
    using namespace checks;
    generatePlanted(n, scratch, clones);
    const QString folderA = scratch + QStringLiteral("/A/"), folderB = scratch + QStringLiteral("/B/");
    ComparisonOptions options;
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    // The window keeps the summaries of both databases between its runs: the first "Start"
    // reads them, a later one on unchanged databases only looks whether the files changed.
    SummaryStore storeA, storeB;
    storeA.summaries(folderA, options.mode, options.phonetic, options.surnameA);
    storeB.summaries(folderB, options.mode, options.phonetic, options.surnameB);
    const qint64 readMs = timer.restart();
    std::printf("summaries of A and B read in %lld ms (the window's \"Erstellung Hilfstabelle B\")\n", (long long)readMs);
    const std::vector<PersonSummary>& a = storeA.summaries(folderA, options.mode, options.phonetic, options.surnameA);
    const std::vector<PersonSummary>& b = storeB.summaries(folderB, options.mode, options.phonetic, options.surnameB);
    const QSet<int>& unnamed = storeA.unnamed();
    const double keptMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("summaries of A and B taken again unchanged in %.1f ms (%d and %d readings)\n", keptMs, storeA.reads(),
                storeB.reads());
    timer.restart();
    const CandidateIndex indexB(b, options.mode), indexA(a, options.mode);
    std::printf("candidate indexes built in %lld ms\n", (long long)timer.restart());
    std::printf("peak memory with the summaries read %ld kB\n", peakMemoryKb());
    bool ok = true;
    struct Kind {
        const char* name;
        bool same, selective;
    };
    for (const Kind& k : {Kind{"selektiv, A gegen B", false, true}, Kind{"sequentiell, A gegen B", false, false},
                          Kind{"selektiv, Dubletten in A", true, true}, Kind{"sequentiell, Dubletten in A", true, false}}) {
        const std::vector<PersonSummary>& bSide = k.same ? a : b;
        const CandidateIndex* index = !k.selective ? nullptr : k.same ? &indexA : &indexB;
        timer.restart();
        HitCursor cursor(a, unnamed, bSide, index, options, k.same, true);
        const std::optional<DuplicateHit> first = cursor.next();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const qint64 pairsToFirst = cursor.stats().pairsScored;
        timer.restart();
        int more = 0;
        while (more < 1000 && cursor.next()) ++more;
        const double perHit = more > 0 ? double(timer.nsecsElapsed()) / 1e6 / more : 0.0;
        if (first)
            std::printf("%s: first hit: %.1f ms (PNA=%d, PNB=%d, %d points, %lld pairs scored; %.0f ms with the "
                        "summaries read, %.1f ms with them kept), next %d hits %.3f ms each\n",
                        k.name, ms, first->a->pn, first->b->pn, first->score, (long long)pairsToFirst,
                        ms + double(readMs), ms + keptMs, more, perHit);
        else
            std::printf("%s: no hit (%.1f ms)\n", k.name, ms);
        ok = ok && first && ms < 1000.0;
    }
    std::printf("peak memory after the step searches %ld kB\n", peakMemoryKb());

    // The list run, A against B: the hits counted without a file, then streamed into the hit
    // list, then written hit by hit as before.
    const HitListHeader header = headerFor(folderA, folderB, options, int(a.size()), int(b.size()));
    timer.restart();
    HitCursor counting(a, unnamed, b, &indexB, options, false, false);
    qint64 hits = 0;
    while (counting.next()) ++hits;
    const double searchMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    HitCursor streaming(a, unnamed, b, &indexB, options, false, false);
    HitListWriter streamed(scratch + QStringLiteral("/Treffer_gestreamt.txt"));
    StreamHitsToList(streaming, b, streamed, header, options.mode);
    streamed.finish(false, 0, QDateTime::currentDateTime());
    const double streamedMs = double(timer.nsecsElapsed()) / 1e6;
    auto perHitUs = [&](double ms) { return hits > 0 ? 1000.0 * (ms - searchMs) / double(hits) : 0.0; };
    std::printf("list run: %lld hits, search alone %.0f ms\n", (long long)hits, searchMs);
    std::printf("hit list streamed: %.0f ms, %.2f us per hit\n", streamedMs, perHitUs(streamedMs));
    std::printf("peak memory of the streamed list run %ld kB\n", peakMemoryKb());
    timer.restart();
    HitCursor holding(a, unnamed, b, &indexB, options, false, false);
    std::vector<DuplicateHit> all;
    while (const auto hit = holding.next()) all.push_back(*hit);
    HitListWriter single(scratch + QStringLiteral("/Treffer_einzeln.txt"));
    for (const DuplicateHit& h : all)
        single.addHit(header, h.score, FormatSummaryLine(*h.a, true, options.mode), FormatSummaryLine(*h.b, false, options.mode));
    single.finish(false, 0, QDateTime::currentDateTime());
    const double singleMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("hit list hit by hit: %.0f ms, %.2f us per hit\n", singleMs, perHitUs(singleMs));
    std::printf("peak memory with every hit held %ld kB\n", peakMemoryKb());
    std::printf("%s\n%s\n", qPrintable(streamed.path()), qPrintable(single.path()));
    return ok && !streamed.failed() && streamed.hits() == hits ? 0 : 1;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        const bool planting = args.value(0) == QLatin1String("--plant");
        if (planting || args.value(0) == QLatin1String("--first-hit")) {
            const int n = args.value(1).toInt();
            const int clones = args.contains(QStringLiteral("--clones"))
                                   ? args.value(args.indexOf(QStringLiteral("--clones")) + 1).toInt()
                                   : 1000;
            if (n < 100 || args.size() < 3) {
                std::fprintf(stderr, "usage: duplicates_bench %s N <scratch folder> [--clones K]\n", qPrintable(args.value(0)));
                return 2;
            }
            return (planting ? plant : firstHit)(n, args[2], std::min(clones, n / 2));
        }
        checks::ComparisonOptions options;
        auto take = [&](const char* name, int& value) {
            const int i = int(args.indexOf(QString::fromLatin1(name)));
            if (i >= 0 && i + 1 < args.size()) {
                value = args[i + 1].toInt();
                args.remove(i, 2);
            }
        };
        take("--mode", options.mode);
        take("--threshold", options.params.threshold);
        take("--years", options.params.yearDiff);
        take("--start", options.startPN);
        options.phonetic = args.removeAll(QStringLiteral("--direct")) == 0;
        options.skipUnnamed = args.removeAll(QStringLiteral("--with-nn")) == 0;
        const bool hitByHit = args.removeAll(QStringLiteral("--hit-by-hit")) > 0;
        if (args.size() != 2 || options.mode < 0 || options.mode > 2) {
            std::fprintf(stderr, "usage: duplicates_bench <folder A> <folder B> [--mode 0|1|2] [--direct] "
                                 "[--threshold N] [--years N] [--start PN] [--with-nn] [--hit-by-hit]\n");
            return 2;
        }
        auto folder = [](const QString& f) { return QDir(f).absolutePath() + u'/'; };
        const Outcome outcome = runSearch(folder(args[0]), folder(args[1]), options, hitByHit);
        std::printf("%s\n", outcome.file.isEmpty() ? "keine Treffer" : qPrintable(outcome.file));
        return 0;
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

}  // namespace bench_duplicates_bench

VORLIND_BENCH_PROGRAM(duplicates_bench, bench_duplicates_bench::benchMain)
