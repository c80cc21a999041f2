// importwindow_bench <folder> <file.ged>
//
// The GEDCOM import through the exchange window beside the same import without a window, in
// one run on one file (make a file with gen_familydb and gedcomexport_bench). Under Xvfb
// (xvfb-run -a -s "-screen 0 1280x1024x24") or with QT_QPA_PLATFORM=offscreen:
// - without a window: the import service into a new database folder, with the final
//   treatment the window asks for (the parents' missing marriages inside the run, then the
//   marriage numbers and their order), the window's import options and the program's
//   settings;
// - through the window: on a fresh account whose database holds a small generated family,
//   the main window shows one of its persons; "Datei" > "DatenAustausch" imports the file
//   with "GEDCOM 5.5.1"; the user answers every message at once and declines the listings and
//   the renumbering the run offers (the run without a window does neither).
// Printed: both times, their ratio (goal: at most 1.3), the refreshes of displays that follow
// the person and marriage tables during the window's run, and the person the main window shows
// before and after (it must stay). A picture of the screen after the import goes to
// <folder>/importwindow-done.png.

#include "exchange/gedcom/gedcomimport.h"
#include "exchange/tfdexch.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "importbench.h"
#include "importwindow.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "screenrun.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>
#include <sys/resource.h>
#include "benchprogram.h"

namespace bench_importwindow_bench {

namespace {

namespace f = familydb::fields;

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The import service and the window's final treatment over a new database folder.
importbench::ImportFigures importWithoutWindow(const QString& folder, const QString& file,
                                               const exchange::gedcom::ImportOptions& options,
                                               const familydb::OptionSource& settings) {
    QDir().mkpath(folder);
    familydb::FamilyDatabase maker;
    maker.CreateMainTables(folder);
    familydb::FamilyDatabase database;
    if (!importbench::openFolder(database, folder, settings)) {
        std::printf("FAILED: the database without window did not open\n");
        return {};
    }
    importbench::ImportFigures t = importbench::importLikeTheWindow(database, file, options);
    database.ATab->cancelRange();
    t.persons = database.ATab->recordCount();
    database.CloseDBank();
    return t;
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: importwindow_bench <folder> <file.ged>\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + u'/';
    QDir().mkpath(outDir);
    importwindow::ImportUser user;
    // The file as a user keeps it: a copy in the home folder.
    user.gedcom = account.home.path() + u'/' + QFileInfo(args[2]).fileName();
    QFile::copy(args[2], user.gedcom);
    account.writeGeneratedFamily(200);
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    int exitCode = 0;

    QTimer::singleShot(300, [&] {
        const auto finish = [&](int code) {
            exitCode = code;
            importwindow::closeProgram(*main, previous);
            app.exit(code);
        };
        TFDExch* exch = importwindow::openExchangeWindow(*main);
        if (!exch) {
            finish(1);
            return;
        }

        const importbench::ImportFigures lean = importWithoutWindow(account.home.path() + QStringLiteral("/ohne-fenster/"), user.gedcom,
                                                exch->importOptions(), main->database().options());
        std::printf("without window: %d persons in %.2f s (processor %.2f s)\n", lean.persons, lean.wall,
                    lean.processor);

        // The window shows a person of the family there before.
        const int shown = 7;
        main->DisplayEltern(shown);
        QApplication::processEvents();
        const int shownEN = main->ETab->isEmpty() ? 0 : main->ETab->value(f::EN).toInt();
        // Displays that follow the tables as the main window's do.
        int refreshes = 0;
        std::vector<std::unique_ptr<ui::DataSource>> displays;
        for (db::Table* table : {main->ATab, main->ETab}) {
            displays.push_back(std::make_unique<ui::DataSource>(table));
            QObject::connect(displays.back().get(), &ui::DataSource::dataChanged, [&refreshes] { ++refreshes; });
        }

        const int before = main->ATab->recordCount();
        const double cpu = importbench::processorSeconds();
        QElapsedTimer clock;
        clock.start();
        exch->GedComImpBtn->click();
        const double windowTime = seconds(clock);
        const double windowCpu = importbench::processorSeconds() - cpu;
        main->ATab->cancelRange();
        const int imported = main->ATab->recordCount() - before;
        std::printf("through the window: %d persons in %.2f s (processor %.2f s)\n", imported, windowTime, windowCpu);
        std::printf("window / without window: %.2fx wall, %.2fx processor (goal <= 1.3)\n",
                    lean.wall > 0 ? windowTime / lean.wall : 0.0, lean.processor > 0 ? windowCpu / lean.processor : 0.0);
        std::printf("display refreshes during the run: %d\n", refreshes);
        const int nowPN = main->database().state().CurrentPN;
        const int nowEN = main->ETab->isEmpty() ? 0 : main->ETab->value(f::EN).toInt();
        std::printf("main window: person %d before, %d after; marriage %d before, %d after: %s\n", shown, nowPN, shownEN,
                    nowEN, nowPN == shown && nowEN == shownEN ? "stays" : "MOVED");
        exch->hide();
        ShootScreen(outDir + QStringLiteral("importwindow-done.png"));
        finish(imported > 0 && imported == lean.persons ? 0 : 1);
    });
    app.exec();
    return exitCode;
}

}  // namespace bench_importwindow_bench

VORLIND_BENCH_PROGRAM(importwindow_bench, bench_importwindow_bench::benchMain)
