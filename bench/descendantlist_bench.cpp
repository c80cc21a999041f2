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
//   build/bench/descendantlist_bench perentry
//       two generated trees, sized so that a progenitor's numbered descendant list ("alle
//       Nachfahren") has about 2,500 and about 10,000 entries: in each, its time per entry
//       beside the ancestor list's time per place (13 generations) and the ratio.
//   build/bench/descendantlist_bench menu <database folder> <PN> <file.rtf>
//       as a user: the main window (offscreen platform) opens the database folder, shows
//       person PN and writes its numbered descendant list ("alle Nachfahren") through the
//       menu item into the file.
#include "personrows.h"
#include "reportbench.h"

#include "commonwin/safeopen.h"
#include "familydb/paths.h"
#include "lists/ancestorlist.h"
#include "lists/descendantwalk.h"
#include "lists/listoptions.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "lists/numberedlist.h"
#include "reports/lists/listappendices.h"
#include "lists/tablelists.h"
#include "platform/db/table.h"
#include "reports/output/registers.h"
#include "reports/output/reportoutput.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "benchprogram.h"
#include "settings/programcontext.h"

namespace bench_descendantlist_bench {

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

// The numbered list of `proband` (all generations) into a file: entries and processor time.
std::pair<int, double> numberedList(reportbench::GeneratedReportDatabase& bench, int proband, const QString& file) {
    reports::ReportOutput report(bench.database, bench.options, bench.user);
    reports::ListAppendices appendices(bench.database, report);
    report.closing.personIndex = [&appendices] { appendices.BuildPersonIndex(); };
    report.closing.releaseTables = [&appendices] { appendices.ReleaseTables(); };
    report.OutputDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
    bench.user.nextFile = file;
    report.OpenReportFile(QStringLiteral("Nachfahren"), lists::ReportKindNumberedList);
    if (!report.isOpen()) return {0, 0};
    lists::ListRun run{bench.database, report, appendices, bench.user, {}};
    lists::NumberedDescendantList list(run);
    const double start = cpuNow();
    list.WriteNumberedDescendantList(proband, lists::GenerationCounterCount - 1, lists::NumberedLayout * 10);
    return {list.entries(), cpuNow() - start};
}

// The ancestor list of `proband` over `generations`: places and processor time.
std::pair<qint64, double> ancestorList(reportbench::GeneratedReportDatabase& bench, int proband, int generations,
                                       const QString& file) {
    bench.options.set(lists::options::GenCtr, generations);
    reports::ReportOutput report(bench.database, bench.options, bench.user);
    reports::ListAppendices appendices(bench.database, report);
    report.closing.personIndex = [&appendices] { appendices.BuildPersonIndex(); };
    report.closing.releaseTables = [&appendices] { appendices.ReleaseTables(); };
    report.OutputDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
    bench.user.nextFile = file;
    report.OpenReportFile(QStringLiteral("Ahnen"), 4);
    if (report.OpenReportKind() != 4) return {0, 0};
    lists::ListRun run{bench.database, report, appendices, bench.user, {}};
    lists::AncestorList list(run);
    const double start = cpuNow();
    list.WriteAncestorList(proband, 0);
    return {list.counts().places, cpuNow() - start};
}

// The children of every person of a generated tree, by PN, and a visit stamp per person, so
// that counting the entries of every progenitor's list costs no hash tables and no clearing.
struct ChildIndex {
    QVector<QVector<int>> children;  // children[pn]
    QVector<int> seen;               // seen[pn] == stamp: visited in the current count
    int stamp = 0;
};

// The entries a numbered list of pn has: pn and every descendant with a child.
int expectedEntries(ChildIndex& index, int pn) {
    ++index.stamp;
    QVector<int> todo{pn};
    int entries = 0;
    while (!todo.isEmpty()) {
        const int p = todo.takeLast();
        if (index.seen[p] == index.stamp) continue;
        index.seen[p] = index.stamp;
        const QVector<int>& kids = index.children[p];
        if (p == pn || !kids.isEmpty()) ++entries;
        todo << kids;
    }
    return entries;
}

// The progenitor (a person with children and without known parents) of `data` whose
// numbered list comes nearest `target` entries: {entries, PN}.
std::pair<int, int> nearestList(const benchgen::FamilyData& data, int target) {
    // The list follows a man's children through the fathers and a woman's through the
    // mothers: a child counts under both its parents.
    ChildIndex index;
    index.children.resize(data.personCount() + 1);
    index.seen.fill(0, data.personCount() + 1);
    for (const benchgen::Person& p : data.persons) {
        if (p.vater > 0) index.children[p.vater] << p.pn;
        if (p.mutter > 0) index.children[p.mutter] << p.pn;
    }
    std::pair<int, int> best{0, 0};
    for (const benchgen::Person& p : data.persons) {
        if (index.children[p.pn].isEmpty() || p.vater > 0 || p.mutter > 0) continue;
        const int entries = expectedEntries(index, p.pn);
        if (best.second == 0 || std::abs(entries - target) < std::abs(best.first - target)) best = {entries, p.pn};
    }
    return best;
}

// A generated tree whose progenitor has about `target` entries in the numbered list: the
// size of the generated population is adjusted until its largest family comes near it.
int treeSizeFor(int target, quint64 seed) {
    int persons = target * 12;
    int bestPersons = persons;
    int bestEntries = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int entries = nearestList(benchgen::generateFamily(persons, seed), target).first;
        if (bestEntries == 0 || std::abs(entries - target) < std::abs(bestEntries - target)) {
            bestEntries = entries;
            bestPersons = persons;
        }
        if (entries <= 0 || std::abs(entries - target) * 10 <= target) break;
        persons = std::max(1000, int(persons * std::pow(double(target) / entries, 0.6)));
    }
    return bestPersons;
}

int perEntryBench() {
    int result = 0;
    for (const int target : {2500, 10000}) {
        const int persons = treeSizeFor(target, 7);
        reportbench::GeneratedReportDatabase bench;
        if (!bench.open(persons, 7)) return 1;
        const QString out = bench.outputFolder();
        const int ancestorProband = benchgen::probandWithAncestors(bench.data, 15);
        const auto [places, ancestorSeconds] =
            ancestorList(bench, ancestorProband, 13, out + QStringLiteral("Ahnen.rtf"));
        const double perPlace = places > 0 ? ancestorSeconds / double(places) * 1e6 : 0;
        const auto [expected, proband] = nearestList(bench.data, target);
        const auto [entries, seconds] =
            numberedList(bench, proband, out + QStringLiteral("Nachfahren_%1.rtf").arg(target));
        const double perEntry = entries > 0 ? seconds / entries * 1e6 : 0;
        std::printf("generated tree of %d persons, progenitor %d with %d entries (about %d asked for):\n", persons,
                    proband, expected, target);
        std::printf("  ancestor list: proband %d, 13 generations, %lld places, %.1f us/place (processor)\n",
                    ancestorProband, static_cast<long long>(places), perPlace);
        std::printf("  numbered list: %d entries, %.2f s processor, %.1f us/entry, %.2fx the ancestor list's time per "
                    "place (goal: within 2x, flat from 2,500 to 10,000 entries)\n",
                    entries, seconds, perEntry, perPlace > 0 ? perEntry / perPlace : 0.0);
        std::fflush(stdout);
        if (entries <= 0) result = 1;
    }
    return result;
}

int menuRun(int argc, char** argv, const QString& folder, int pn, const QString& file) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A scratch account: the run writes no settings into the user's own folders.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QApplication app(argc, argv);
    settings::PrepareProgramContext();  // the program folder, today, the option defaults
    commonwin::setDocumentOpener([](const QUrl&) { return true; });
    BenchUser user(true, true);
    user.nextFile = QFileInfo(file).absoluteFilePath();
    ui::Interaction* previous = ui::setInteraction(&user);
    TFormA* main = CreateProgramWindows(nullptr);
    int result = 1;
    {
        familydb::DatabaseState& state = main->database().state();
        state.DatabaseDir = QDir(folder).absolutePath() + QLatin1Char('/');
        state.LookupDir = state.DatabaseDir;
        state.KekTableName = familydb::tables::Kekule;
        main->OpenDBank();
        main->show();
        QCoreApplication::processEvents();
        if (!main->isDatabaseOpen()) {
            std::fprintf(stderr, "database did not open: %s\n", qPrintable(folder));
        } else {
            main->PNEdit->setText(QString::number(pn));
            main->PNEditExit();
            QAction* item = main->findChild<QAction*>(QStringLiteral("alleNachfahren2"));
            if (main->database().state().CurrentPN != pn || !item || !item->isEnabled()) {
                std::fprintf(stderr, "person %d cannot be shown or the item is missing\n", pn);
            } else {
                QFile::remove(user.nextFile);
                QElapsedTimer wall;
                wall.start();
                const double start = cpuNow();
                item->trigger();
                const double seconds = double(wall.nsecsElapsed()) * 1e-9;
                const qint64 size = QFileInfo(user.nextFile).size();
                std::printf("%s: %lld bytes, %.2f s (processor %.2f s), %d messages\n", qPrintable(user.nextFile),
                            static_cast<long long>(size), seconds, cpuNow() - start, user.messages);
                result = size > 0 ? 0 : 1;
            }
            main->CloseDBank();
        }
    }
    DestroyProgramWindows();
    familydb::removeProcessTempDir();
    ui::setInteraction(previous);
    return result;
}

}  // namespace

int benchMain(int argc, char** argv) {
    {
        // The menu run needs the widgets; every other mode runs without them.
        QStringList raw;
        for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
        if (raw.value(0) == QLatin1String("menu")) {
            if (raw.size() < 4) {
                std::fprintf(stderr, "usage: descendantlist_bench menu <database folder> <PN> <file.rtf>\n");
                return 2;
            }
            return menuRun(argc, argv, raw[1], raw[2].toInt(), raw[3]);
        }
    }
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
    if (mode == QLatin1String("perentry")) return perEntryBench();
    std::fprintf(stderr,
                 "usage: descendantlist_bench walk [descendants] [fan-out]\n"
                 "       descendantlist_bench numbered [descendants] [fan-out]\n"
                 "       descendantlist_bench table [rows]\n"
                 "       descendantlist_bench register [entries]\n"
                 "       descendantlist_bench perentry\n"
                 "       descendantlist_bench menu <database folder> <PN> <file.rtf>\n");
    return 2;
}

}  // namespace bench_descendantlist_bench

VORLIND_BENCH_PROGRAM(descendantlist_bench, bench_descendantlist_bench::benchMain)
