// settingsdialog_bench [--repeat R]
//
// The settings dialog is created once at start and activated every time it is shown, so
// both are on the way of the user. Measures, R times (default 10), the best and the
// median time of
//   build     creating the dialog: every option's control on its page, bound to the store
//   activate  one activation (FormActivate: rules, samples, map service, addresses, ...)
//   total     both together, against the goal of 150 ms
// The settings, data and temporary folders point into a scratch folder.

#include "common/windowsettings.h"
#include "familydb/programcontext.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include "benchprogram.h"

namespace bench_settingsdialog_bench {

int benchMain(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int repeat = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--repeat") == 0)
            repeat = std::max(1, std::atoi(argv[i + 1]));

    QTemporaryDir tmp;
    settings::settingsPlaces().settingsDir = tmp.path() + QStringLiteral("/config/");
    settings::settingsPlaces().homeDir = tmp.path() + QStringLiteral("/home/");
    commonWindowPlaces().userDataDir = tmp.path() + QStringLiteral("/data/AF_Daten/");
    familydb::DatabaseState state;
    state.DatabaseDir = tmp.path() + QStringLiteral("/db/");

    std::vector<double> build, activate, total;
    // One dialog before measuring, so that fonts and styles are loaded as at a real start.
    {
        TFEinst warm;
        warm.store().bindDatabaseState(state);
    }
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        auto dialog = std::make_unique<TFEinst>();
        dialog->store().bindDatabaseState(state);
        const double b = t.nsecsElapsed() / 1e6;
        dialog->FormActivate();
        const double all = t.nsecsElapsed() / 1e6;
        build.push_back(b);
        activate.push_back(all - b);
        total.push_back(all);
    }
    auto report = [](const char* name, std::vector<double> v, double goal) {
        std::sort(v.begin(), v.end());
        const double median = v[v.size() / 2];
        if (goal > 0)
            std::printf("%-9s best %8.2f ms  median %8.2f ms  goal %6.1f ms  median/goal %.2f\n", name, v.front(),
                        median, goal, median / goal);
        else
            std::printf("%-9s best %8.2f ms  median %8.2f ms\n", name, v.front(), median);
    };
    report("build", build, 0);
    report("activate", activate, 0);
    report("total", total, 150);
    return 0;
}

}  // namespace bench_settingsdialog_bench

VORLIND_BENCH_PROGRAM(settingsdialog_bench, bench_settingsdialog_bench::benchMain)
