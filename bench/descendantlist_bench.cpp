// The descendant walk, the table lists and the register sort.
//
//   build/bench/descendantlist_bench walk [descendants] [fan-out]
//       the numbered descendant walk over a generated tree of that many descendants
//       (default 100,000) with that many children per person (default 10): time, the
//       deepest stack, peak memory.
//   build/bench/descendantlist_bench numbered [descendants] [fan-out]
//       the whole numbered descendant list of the same tree into an RTF file: time per
//       entry (beside the entry benchmarks), peak memory.
//   build/bench/descendantlist_bench table [rows]
//       an RTF table list (WriteTableAsRtf) and the register table writer (WriteRtfTable)
//       over a table of that many rows (default 100,000); the text export of the same.
//   build/bench/descendantlist_bench register [entries]
//       a person register of that many entries (default 100,000) filed and sorted with the
//       German collation.
#include "personrows.h"
#include "reportbench.h"

#include "lists/descendantwalk.h"
#include "lists/numberedlist.h"
#include "reports/lists/listappendices.h"
#include "lists/tablelists.h"
#include "platform/db/table.h"
#include "reports/output/registers.h"
#include "reports/output/reportoutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

namespace f = familydb::fields;
using reportbench::cpuNow;

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Person 1 with `descendants` descendants, `fanOut` children each; false when the database
// does not open.
bool openTree(reportbench::GeneratedReportDatabase& bench, int descendants, int fanOut) {
    if (!bench.open(100, 5)) return false;
    bench.database.CloseDBank();
    // Person 1 is the root; the parent of pn is (pn - 2) / fanOut + 1, linked as father or
    // mother by the parent's sex (odd numbers are women).
    reportbench::writePersons(bench.folder, descendants + 1, [fanOut](int pn) {
        if (pn < 2) return std::pair<int, int>{0, 0};
        const int parent = (pn - 2) / fanOut + 1;
        return parent % 2 ? std::pair<int, int>{0, parent} : std::pair<int, int>{parent, 0};
    });
    QString failures;
    if (!bench.database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return false;
    }
    return true;
}

int numberedBench(int descendants, int fanOut) {
    reportbench::GeneratedReportDatabase bench;
    if (!openTree(bench, descendants, fanOut)) return 1;
    const QString out = bench.outputFolder();
    reports::ReportOutput report(bench.database, bench.options, bench.user);
    report.OutputDir = out;
    bench.user.nextFile = out + QStringLiteral("Nachfahren_NF.rtf");
    report.OpenReportFile(QStringLiteral("Nachfahren"), lists::ReportKindNumberedList);
    if (!report.isOpen()) {
        std::fprintf(stderr, "no report file\n");
        return 1;
    }
    reports::ListAppendices appendices(bench.database, report);
    lists::ListRun run{bench.database, report, appendices, bench.user, {}};
    lists::NumberedDescendantList list(run);
    const long before = peakKb();
    QElapsedTimer wall;
    wall.start();
    const double start = cpuNow();
    list.WriteNumberedDescendantList(1, lists::GenerationCounterCount - 1, lists::NumberedLayout * 10);
    const double seconds = double(wall.nsecsElapsed()) * 1e-9;
    std::printf("numbered list: %d descendants, fan-out %d, %d entries: %.2f s (processor %.2f s), %.1f us/entry, "
                "peak %ld MB (+%ld MB)\n",
                descendants, fanOut, list.entries(), seconds, cpuNow() - start,
                list.entries() > 0 ? seconds * 1e6 / list.entries() : 0.0, peakKb() / 1024, (peakKb() - before) / 1024);
    return list.entries() > 0 ? 0 : 1;
}

int walkBench(int descendants, int fanOut) {
    reportbench::GeneratedReportDatabase bench;
    if (!openTree(bench, descendants, fanOut)) return 1;
    lists::DescendantWalk walk(bench.database, bench.options);
    const long before = peakKb();
    QElapsedTimer wall;
    wall.start();
    const double start = cpuNow();
    walk.Start();
    walk.ClearGenerationCounters();
    walk.PushDescendant(1, 1);
    lists::DescendantWalk::Line line;
    int deepest = 0;
    while (walk.Pop(line)) {
        if (!walk.EnterPerson(line.level, line.number)) continue;
        deepest = std::max(deepest, line.level);
        if (line.level < lists::GenerationCounterCount) walk.PushChildren(line.number, line.level + 1, QString(), 0);
    }
    const double cpu = cpuNow() - start;
    const double seconds = double(wall.nsecsElapsed()) * 1e-9;
    std::printf("walk: %lld persons, %d generations, fan-out %d: %.2f s (%.0f persons/s), processor %.2f s\n",
                static_cast<long long>(walk.personsPopped()), deepest, fanOut, seconds,
                double(walk.personsPopped()) / seconds, cpu);
    std::printf("      deepest stack %lld lines, peak memory %ld MB (+%ld MB)\n",
                static_cast<long long>(walk.maxStackDepth()), peakKb() / 1024, (peakKb() - before) / 1024);
    return walk.personsPopped() == descendants + 1 ? 0 : 1;
}

int tableBench(int rows) {
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(100, 5)) return 1;
    db::TableDef d;
    d.add(f::PN, db::FieldType::Integer)
        .add(QStringLiteral("Name"), db::FieldType::Alpha, 60)
        .add(QStringLiteral("GebDat"), db::FieldType::Alpha, 10)
        .add(QStringLiteral("GebOrt"), db::FieldType::Alpha, 60)
        .add(QStringLiteral("Partner"), db::FieldType::Alpha, 60);
    db::Table t;
    t.setDatabaseName(bench.folder);
    t.setTableName(QStringLiteral("_BenchTab.db"));
    t.setDefinitionForCreate(d);
    t.createTable();
    t.open();
    {
        QElapsedTimer fill;
        fill.start();
        for (int i = 1; i <= rows; ++i) {
            t.append();
            t.setValue(f::PN, i);
            t.setValue(QStringLiteral("Name"), QStringLiteral("Wörle {%1}, Jürgen").arg(i));
            t.setValue(QStringLiteral("GebDat"), QStringLiteral("18%1.03.04").arg(i % 100, 2, 10, QLatin1Char('0')));
            t.setValue(QStringLiteral("GebOrt"), QStringLiteral("Adorf\\Nord"));
            t.setValue(QStringLiteral("Partner"), QStringLiteral("Łęcka, Σοφία"));
            t.post();
        }
        std::printf("table of %d rows filled in %.2f s\n", rows, double(fill.nsecsElapsed()) * 1e-9);
    }
    const QString out = bench.outputFolder();
    const auto run = [&](const char* name, const std::function<void(reports::ReportOutput&)>& write, bool text) {
        reports::ReportOutput report(bench.database, bench.options, bench.user);
        report.OutputDir = out;
        bench.user.nextFile = out + QString::fromLatin1(name) + (text ? QStringLiteral("_TL.txt") : QStringLiteral(".rtf"));
        if (text) report.OpenTextOutputFile(QString::fromLatin1(name), 18);
        else report.OpenReportFile(QString::fromLatin1(name), lists::TableListPortrait);
        if (!report.isOpen()) {
            std::fprintf(stderr, "%s: no report file\n", name);
            return;
        }
        const long before = peakKb();
        QElapsedTimer wall;
        wall.start();
        const double start = cpuNow();
        write(report);
        report.CloseReportFile(false);
        std::printf("%-16s %d rows: %.2f s (processor %.2f s), %.1f us/row, peak %ld MB (+%ld MB)\n", name, rows,
                    double(wall.nsecsElapsed()) * 1e-9, cpuNow() - start, double(wall.nsecsElapsed()) * 1e-3 / rows,
                    peakKb() / 1024, (peakKb() - before) / 1024);
    };
    run("WriteTableAsRtf", [&](reports::ReportOutput& r) {
        lists::WriteTableAsRtf(r, bench.user, t, lists::TableListPortrait, false, QStringLiteral("Bench"));
    }, false);
    run("WriteRtfTable", [&](reports::ReportOutput& r) {
        reports::WriteRtfTable(r, t, {f::PN, QStringLiteral("Name"), QStringLiteral("GebDat"), QStringLiteral("GebOrt")},
                               QStringLiteral("Bench"), -1, -1);
    }, false);
    run("WriteTableAsText", [&](reports::ReportOutput& r) {
        lists::WriteTableAsText(r, bench.user, t, 1, QStringLiteral("Bench"));
    }, true);
    return 0;
}

int registerBench(int entries) {
    static const char* const surnames[] = {"Öhler", "Oehler", "Ahrens", "Äbi", "Zürn", "Müller", "Mueller",
                                           "Weiß", "Weiss", "Łęcka", "Berg", "Straße"};
    reports::ReportRegister reg;
    QElapsedTimer wall;
    wall.start();
    const double start = cpuNow();
    for (int i = 0; i < entries; ++i) {
        const QString key = QString::fromUtf8(surnames[i % 12]) + QStringLiteral(", Person %1").arg(i / 3);
        reg.add(key, QString::number(i));
    }
    const double filed = double(wall.nsecsElapsed()) * 1e-9;
    const QList<const reports::RegisterEntry*> sorted = reg.sorted();
    const double seconds = double(wall.nsecsElapsed()) * 1e-9;
    std::printf("register: %d filings, %d entries: filed in %.2f s, sorted in %.2f s (processor %.2f s), peak %ld MB\n",
                entries, reg.size(), filed, seconds - filed, cpuNow() - start, peakKb() / 1024);
    std::printf("          first %s, last %s\n", qPrintable(sorted.constFirst()->key), qPrintable(sorted.constLast()->key));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    const auto count = [&](int fallback) { return args.size() > 1 ? std::max(10, args[1].toInt()) : fallback; };
    if (mode == QLatin1String("walk"))
        return walkBench(count(100000), args.size() > 2 ? std::max(1, args[2].toInt()) : 10);
    if (mode == QLatin1String("numbered"))
        return numberedBench(count(100000), args.size() > 2 ? std::max(1, args[2].toInt()) : 10);
    if (mode == QLatin1String("table")) return tableBench(count(100000));
    if (mode == QLatin1String("register")) return registerBench(count(100000));
    std::fprintf(stderr,
                 "usage: descendantlist_bench walk [descendants] [fan-out]\n"
                 "       descendantlist_bench numbered [descendants] [fan-out]\n"
                 "       descendantlist_bench table [rows]\n"
                 "       descendantlist_bench register [entries]\n");
    return 2;
}
