// The ancestor list "NormalForm" and its Kekule walk.
//
//   build/bench/ancestorlist_bench write <database folder> <PN> [file.rtf] [generations]
//       writes the ancestor list of person PN of an existing database into an RTF file
//       (default: Ahnenliste_<PN>.rtf in the current folder) and prints the time.
//   build/bench/ancestorlist_bench walk
//       the Kekule walk over a complete 20-generation pedigree (2^20 - 1 = 1,048,575
//       places, as many persons) and over a heavily collapsed one (as many places, four
//       persons a generation): rows per second and peak memory.
//   build/bench/ancestorlist_bench list [persons]
//       the whole ancestor list of a proband with 15 generations in the generated
//       database (default 100,000 persons): time per entry of the list beside the entries
//       alone, and the peak memory after lists of 11, 13 and 15 generations.
#include "reportbench.h"
#include "personrows.h"

#include "familydb/fields.h"
#include "lib/rawsqlite.h"
#include "lists/ancestorlist.h"
#include "lists/kekulewalk.h"
#include "lists/listoptions.h"
#include "lists/worktables.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "reports/entries/ancestorentries.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include "benchprogram.h"
#include "settings/programcontext.h"

namespace bench_ancestorlist_bench {

namespace {

namespace f = familydb::fields;
namespace lopt = lists::options;
using reportbench::cpuNow;

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The report file's closing run reaches the list tables as the main window wires them.
void wireClosing(reports::ReportOutput& out, reports::ListAppendices& lists) {
    out.closing.personIndex = [&lists] { lists.BuildPersonIndex(); };
    out.closing.releaseTables = [&lists] { lists.ReleaseTables(); };
}

int walkBench() {
    constexpr int kGenerations = 20;
    const int places = (1 << kGenerations) - 1;
    struct Shape {
        const char* name;
        int persons;
        std::function<std::pair<int, int>(int)> parents;
    };
    // Complete: PN = Kekule number. Collapsed: generation g holds the persons 4g+1 .. 4g+4,
    // two couples; every person's parents are one of the two couples above.
    const Shape shapes[] = {
        {"complete", places,
         [](int pn) {
             return 2 * pn <= places ? std::pair<int, int>{2 * pn, 2 * pn + 1} : std::pair<int, int>{0, 0};
         }},
        {"collapsed", 4 * kGenerations + 4,
         [](int pn) {
             const int g = (pn - 1) / 4;
             if (g + 1 >= kGenerations) return std::pair<int, int>{0, 0};
             const int couple = (pn - 1) % 2;
             return std::pair<int, int>{4 * (g + 1) + 1 + 2 * couple, 4 * (g + 1) + 2 + 2 * couple};
         }},
    };
    for (const Shape& s : shapes) {
        reportbench::GeneratedReportDatabase bench;
        if (!bench.open(100, 3)) return 1;
        bench.database.CloseDBank();
        reportbench::writePersons(bench.folder, s.persons, s.parents);
        QString failures;
        if (!bench.database.OpenDBank(failures)) {
            std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
            return 1;
        }
        lists::ListRunTables tables(bench.database, nullptr);
        lists::KekuleWalk walk(bench.database, tables, bench.user);
        const long before = peakKb();
        QElapsedTimer wall;
        wall.start();
        const double start = cpuNow();
        walk.BuildKekuleWorkTable(1, kGenerations, 1);
        const double cpu = cpuNow() - start;
        const double seconds = double(wall.nsecsElapsed()) * 1e-9;
        std::printf("%-10s %8d persons %9lld places  %7.2f s  %9.0f rows/s  peak %ld MB (+%ld MB)\n", s.name, s.persons,
                    static_cast<long long>(walk.rowsWritten()), seconds, double(walk.rowsWritten()) / seconds,
                    peakKb() / 1024, (peakKb() - before) / 1024);
        std::printf("           processor time %.2f s\n", cpu);
    }
    return 0;
}

// Writes the list of `proband` with `generations`; answers the places written and the
// processor seconds.
std::pair<qint64, double> writeList(reportbench::GeneratedReportDatabase& bench, int proband, int generations,
                                    const QString& file) {
    bench.options.set(lopt::GenCtr, generations);
    reports::ReportOutput out(bench.database, bench.options, bench.user);
    reports::ListAppendices appendices(bench.database, out);
    wireClosing(out, appendices);
    out.OutputDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
    bench.user.nextFile = file;
    out.OpenReportFile(QStringLiteral("Ahnen"), 4);
    if (out.OpenReportKind() != 4) return {0, 0};
    lists::ListRun run{bench.database, out, appendices, bench.user, {}};
    lists::AncestorList list(run);
    const double start = cpuNow();
    list.WriteAncestorList(proband, 0);
    return {list.counts().places, cpuNow() - start};
}

// The entries of the same places alone, as the entry benchmark writes them.
double entriesAlone(reportbench::GeneratedReportDatabase& bench, int proband, int generations, const QString& file) {
    lists::ListRunTables tables(bench.database, nullptr);
    lists::KekuleWalk walk(bench.database, tables, bench.user);
    walk.BuildKekuleWorkTable(proband, generations, 1);
    tables.OpenKekuleWorkTable();
    QVector<std::pair<double, int>> rows;
    for (db::Table* t = tables.KTab(); !t->eof(); t->next())
        rows.append({t->fieldByName(f::Kek).asFloat(), t->fieldByName(f::PN).asInteger()});
    reports::ReportOutput out(bench.database, bench.options, bench.user);
    out.OutputDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
    bench.user.nextFile = file;
    out.OpenReportFile(QStringLiteral("Ahnen"), 4);
    const int startPN = out.StartList(QStringLiteral("Ahnenliste"), false, false);
    out.UseMainKekuleTable = false;
    reports::ListWorkTables work(bench.database);
    work.openWorkTable();
    reports::phrases::PhraseContext ctx(bench.database, out.options(), &out);
    ctx.numberTable = tables.KTab();
    ctx.workTable = work.workTable();
    const double start = cpuNow();
    for (const auto& [k, pn] : rows)
        out.writeLine(reports::entries::AncestorEntry(ctx, pn, true, reports::phrases::listkind::AncestorList, k, -1) +
                      QStringLiteral("\\par "));
    const double seconds = cpuNow() - start;
    ctx.workTable = nullptr;
    ctx.numberTable = nullptr;
    work.dropWorkTable();
    out.FinishList(startPN, true, false);
    return seconds / std::max<qsizetype>(1, rows.size());
}

int listBench(int persons) {
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(persons, 7)) return 1;
    const int proband = benchgen::probandWithAncestors(bench.data, 15);
    if (proband <= 0) {
        std::fprintf(stderr, "no proband with 15 generations\n");
        return 1;
    }
    bench.options.set(lopt::mImplex, true);
    bench.options.set(lopt::mPGeschw, true);
    std::printf("proband %d, %d persons in the database\n", proband, bench.data.personCount());
    for (int generations : {11, 13, 15}) {
        const QString outDir = bench.outputFolder();
        const auto [places, seconds] = writeList(bench, proband, generations, outDir + QStringLiteral("Ahnen.rtf"));
        std::printf("list    %2d generations %7lld places %8.1f us/place   peak %ld MB\n", generations,
                    static_cast<long long>(places), seconds / std::max<qint64>(1, places) * 1e6, peakKb() / 1024);
    }
    const double alone = entriesAlone(bench, proband, 15, bench.outputFolder() + QStringLiteral("Eintraege.rtf"));
    std::printf("entries alone, 15 generations:  %8.1f us/entry\n", alone * 1e6);
    return 0;
}

int writeBench(const QString& folder, int pn, const QString& file, int generations) {
    reportbench::GeneratedReportDatabase bench;
    settings::PrepareProgramContext();  // the program folder, today, the option defaults
    bench.database.state().DatabaseDir = QDir(folder).absolutePath() + QLatin1Char('/');
    bench.database.state().LookupDir = bench.database.state().DatabaseDir;
    bench.database.state().KekTableName = familydb::tables::Kekule;
    bench.database.setOptions(&bench.options);
    QString failures;
    if (!bench.database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    ui::setInteraction(&bench.user);
    QElapsedTimer wall;
    wall.start();
    const auto [places, seconds] = writeList(bench, pn, generations, QFileInfo(file).absoluteFilePath());
    std::printf("%s: %lld places, %.2f s processor time, %.2f s in all, peak %ld MB\n", qPrintable(file),
                static_cast<long long>(places), seconds, double(wall.nsecsElapsed()) * 1e-9, peakKb() / 1024);
    bench.database.CloseDBank();
    return places > 0 ? 0 : 1;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("walk")) return walkBench();
    if (mode == QLatin1String("list")) return listBench(args.size() > 1 ? std::max(1000, args[1].toInt()) : 100000);
    if (mode == QLatin1String("write") && args.size() >= 3) {
        const int pn = args[2].toInt();
        const QString file = args.value(3, QStringLiteral("Ahnenliste_%1.rtf").arg(pn));
        return writeBench(args[1], pn, file, args.size() > 4 ? args[4].toInt() : 10);
    }
    std::fprintf(stderr,
                 "usage: ancestorlist_bench write <database folder> <PN> [file.rtf] [generations]\n"
                 "       ancestorlist_bench walk\n"
                 "       ancestorlist_bench list [persons]\n");
    return 2;
}

}  // namespace bench_ancestorlist_bench

VORLIND_BENCH_PROGRAM(ancestorlist_bench, bench_ancestorlist_bench::benchMain)
