// Times the report output on long lists: a list written entry by entry and split into
// volumes, and a register with many references to one surname. Each case runs at n and 2n
// (processor time, best of three) and prints the time per entry and the ratio
// time(2n)/time(n): about 2 means linear. The peak memory of the process is printed at the end.
//   build/bench/reportoutput_bench [scale]
// scale (default 1) multiplies the sizes: 10,000 entries split at 2,500, 5,000 references.
#include "benchuser.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include "benchprogram.h"
#include "settings/programcontext.h"

namespace bench_reportoutput_bench {

namespace {

double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double bestOf(const std::function<void()>& body) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const double start = cpuNow();
        body();
        best = std::min(best, cpuNow() - start);
    }
    return best;
}

// Answers every question with yes/OK and every save dialog with the next file name.
struct SilentUser : BenchUser {
    SilentUser() : BenchUser(true) {}
};

void splitList(FamilyDatabase& db, familydb::OptionValues& options, SilentUser& user, const QString& dir, int entries) {
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    reports::ReportOutput out(db, options, user);
    out.OutputDir = dir;
    user.nextFile = dir + QStringLiteral("Liste_ALS.rtf");
    out.OpenReportFile(QStringLiteral("Liste"), 4);
    const int start = out.StartList(QStringLiteral("Liste"), true, false);
    const QString text = QStringLiteral(" {\\b Mustermann}, Hans Peter, * 12.03.1850 in Neustadt an der Weinstraße, "
                                        "+ 01.02.1910 ebenda, Landwirt und Gemeinderat");
    for (int i = 1; i <= entries; ++i) {
        const QString label = QString::number(i);
        out.NextVolumeIfDue(entries, label, QString());
        out.CurrentIndexKey = label;
        out.registers[0].add(QStringLiteral("Mustermann ") + QString::number(i % 500), label);
        out.writeLine(out.styles.body + text + label);
    }
    out.listedPersons = entries;
    out.FinishList(start, true, true);
}

void oneSurname(FamilyDatabase& db, familydb::OptionValues& options, SilentUser& user, const QString& dir, int refs) {
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    reports::ReportOutput out(db, options, user);
    out.OutputDir = dir;
    user.nextFile = dir + QStringLiteral("Reg_ALS.rtf");
    out.OpenReportFile(QStringLiteral("Reg"), 4);
    out.StartList(QStringLiteral("Reg"), false, false);
    for (int i = 1; i <= refs; ++i)
        out.registers[0].add(QStringLiteral("Mustermann"), QString::number(i));
    out.CloseReportFile(false);
}

void printCase(const char* name, int n, double t1, double t2, const char* unit) {
    std::printf("%-44s n=%7d  %8.2f us/%s   2n: %8.2f us/%s   ratio %.2f\n", name, n, t1 / n * 1e6, unit,
                t2 / (2 * n) * 1e6, unit, t2 / t1);
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    settings::PrepareProgramContext();  // the program folder, today, the option defaults
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/out/");
    qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());

    FamilyDatabase db;
    familydb::OptionValues options;
    options.set(reports::options::mSplit, true);
    options.set(reports::options::mUauto, true);
    options.set(reports::options::mPersInx, true);
    options.set(reports::options::SplitCtr, 2500);
    SilentUser user;
    ui::setInteraction(&user);

    const int n = std::max(100, int(10000 * scale));
    const double t1 = bestOf([&] { splitList(db, options, user, dir, n); });
    const double t2 = bestOf([&] { splitList(db, options, user, dir, 2 * n); });
    printCase("list split at 2500 (per entry)", n, t1, t2, "entry");

    options.set(reports::options::mSplit, false);
    const int r = std::max(100, int(5000 * scale));
    const double r1 = bestOf([&] { oneSurname(db, options, user, dir, r); });
    const double r2 = bestOf([&] { oneSurname(db, options, user, dir, 2 * r); });
    printCase("register, one surname (per reference)", r, r1, r2, "ref");

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory (max RSS): %.1f MiB\n", usage.ru_maxrss / 1024.0);
    ui::setInteraction(nullptr);
    return 0;
}

}  // namespace bench_reportoutput_bench

VORLIND_BENCH_PROGRAM(reportoutput_bench, bench_reportoutput_bench::benchMain)
