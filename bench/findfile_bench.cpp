// Cost of FindFileInPaths when a report looks up one media file per person.
//
// Builds a media tree of 20,000 files (pictures, documents and clips in nested folders) in a
// temporary folder, then calls FindFileInPaths for 100,000 "persons": half of the names
// exist somewhere in the tree, half do not (most persons have no media). Prints the cost of
// the first call (which lists the tree), the mean cost per call afterwards, and for
// comparison the cost of one uncached depth-first walk of the tree.
//
//   build/bench/findfile_bench [files] [calls]

#include "common/fileservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>
#include "benchprogram.h"

namespace bench_findfile_bench {

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// An uncached depth-first search, for comparison.
QString walkOnce(const QString& name, const QString& root) {
    QDirIterator it(root, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int calls = argc > 2 ? std::atoi(argv[2]) : 100000;

    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString root = tmp.path() + QStringLiteral("/AF_Bilder");
    const char* kinds[] = {".jpg", ".png", ".pdf", ".txt", ".mp3"};

    // Folders by family and decade, 50 files each: about 400 folders for 20,000 files.
    std::vector<QString> names;
    names.reserve(files);
    const auto buildStart = Clock::now();
    for (int i = 0; i < files; ++i) {
        const int folder = i / 50;
        const QString dir = root + QStringLiteral("/Familie_%1/Jahrzehnt_%2").arg(folder / 20).arg(folder % 20);
        if (i % 50 == 0) QDir().mkpath(dir);
        const QString name = QStringLiteral("Person_%1%2").arg(i).arg(QLatin1String(kinds[i % 5]));
        QFile f(dir + u'/' + name);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
        names.push_back(name);
    }
    std::printf("tree: %d files below %s, built in %.0f ms\n", files, qPrintable(root),
                microseconds(Clock::now() - buildStart) / 1000);

    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(0, files - 1);
    std::vector<QString> queries;
    queries.reserve(calls);
    for (int i = 0; i < calls; ++i)
        queries.push_back(i % 2 ? names[pick(rng)] : QStringLiteral("Fehlt_%1.jpg").arg(i));

    auto t0 = Clock::now();
    const QString first = FindFileInPaths(queries[1], root);
    const double firstUs = microseconds(Clock::now() - t0);

    int found = 0;
    t0 = Clock::now();
    for (const QString& q : queries)
        if (!FindFileInPaths(q, root).isEmpty()) ++found;
    const double loopUs = microseconds(Clock::now() - t0);

    const int walks = 5;
    t0 = Clock::now();
    for (int i = 0; i < walks; ++i) walkOnce(queries[2 * i], root);
    const double walkUs = microseconds(Clock::now() - t0) / walks;

    std::printf("first call (lists the tree): %.0f us%s\n", firstUs, first.isEmpty() ? " (not found!)" : "");
    std::printf("%d calls, %d found: %.2f us per call\n", calls, found, loopUs / calls);
    std::printf("uncached walk of the tree for comparison: %.0f us per call\n", walkUs);
    return found == calls / 2 ? 0 : 1;
}

}  // namespace bench_findfile_bench

VORLIND_BENCH_PROGRAM(findfile_bench, bench_findfile_bench::benchMain)
