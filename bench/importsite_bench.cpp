// importsite_bench <work folder> <file.ged> [--no-window] [--no-site]
// importsite_bench <work folder of an earlier run> --site-only
//
// The GEDCOM import and the web site of a large real file in one run, each figure beside its
// floor (make the file with replicate_gedcom.py, e.g. queen.ged of tests/data × 23). Under
// Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24") or with QT_QPA_PLATFORM=offscreen. Printed:
// - the import as the exchange window runs it, without the window, into a new user's database
//   (main tables and the empty lookup tables a new database gets, so that its places go into
//   Orte.db, as the default "Ortsbez. direkt abspeichern" says), beside the lean floor of
//   gedcomrawbaseline.h (goal: at most 5x), with the syncs of the import (goal: a constant,
//   whatever the file and the number of tables), then the digest of every table;
// - the same import with "Orte nicht übernehmen" (no place registration) and the ratio of the
//   two (goal: at most 1.1);
// - the import through "Datei" > "DatenAustausch" on a fresh account whose database holds a
//   small generated family and the lookup tables the program made for it, the main window
//   showing one of its persons, beside the same import without the window into a folder of
//   the same kind (the same family and lookup tables; goal: at most 1.1);
// - the web site of the first import's database (every person, the export window's defaults):
//   its processor time per person beside the floor of copying its pages (each file read and
//   written again; goal: at most 30x).
// Times are processor times (user and system) of this process; wall times beside them.

#include "benchuser.h"
#include "freshaccount.h"
#include "gedcomrawbaseline.h"
#include "importbench.h"
#include "importwindow.h"
#include "screenrun.h"
#include "sitebench.h"
#include "tabledigest.h"

#include "exchange/gedcom/gedcomimport.h"
#include "exchange/tfdexch.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/paths.h"
#include "html/tfhtml.h"
#include "html/siterun.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "settings/programcontext.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_importsite_bench {

namespace {

namespace f = familydb::fields;
using importbench::ImportFigures;

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

void printImport(const char* what, const ImportFigures& r) {
    std::printf("%s: %s, %d persons, %d unions, %d log messages; processor %.2f s (wall %.2f s; passes %.2f + %.2f s, "
                "final treatment %.2f s), %lld syncs\n",
                what, r.ok ? "imported" : "NOT imported", r.persons, r.unions, r.logMessages, r.processor, r.wall,
                r.passes.pass1 / 1000.0, r.passes.pass2 / 1000.0, r.passes.finish / 1000.0, r.syncs);
}

// A headless import of `file` into the new account's database `folder` (made here), with the
// window's options but for the place mode; the message log goes into folder + "gedcom/".
ImportFigures importIntoNewAccount(const QString& folder, const QString& file, exchange::gedcom::PlaceMode places) {
    importbench::createNewAccountDatabase(folder);
    QDir().mkpath(folder + QStringLiteral("gedcom/"));
    const QString copy = importbench::copyInto(file, folder + QStringLiteral("gedcom/"));
    familydb::OptionValues settings;
    familydb::FamilyDatabase database;
    if (!importbench::openFolder(database, folder, settings))
        return {};
    exchange::gedcom::ImportOptions options;
    options.OrtTabGroup = places;
    const ImportFigures r = importbench::importLikeTheWindow(database, copy, options);
    database.CloseDBank();
    return r;
}

struct SiteFigures {
    bool ok = false;
    int persons = 0, files = 0;
    qint64 bytes = 0;
    double processor = 0, wall = 0;
    double copyProcessor = 0, copyWall = 0;
};

// The floor of a site: every file of `site` read and written again under `copy`.
void copyPages(const QString& site, const QString& copy, SiteFigures& r) {
    const double cpu = importbench::processorSeconds();
    QElapsedTimer clock;
    clock.start();
    QDirIterator it(site, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = copy + QDir(site).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile in(path), out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            continue;
        out.write(in.readAll());
        ++r.files;
        r.bytes += in.size();
    }
    r.copyWall = double(clock.nsecsElapsed()) / 1e9;
    r.copyProcessor = importbench::processorSeconds() - cpu;
}

// The site of every person of `folder` with the export window's and the settings' defaults.
SiteFigures writeSite(const QString& folder, const QString& out) {
    SiteFigures r;
    QDir().mkpath(out);
    BenchUser user(true, true);
    ui::Interaction* previous = ui::setInteraction(&user);
    {
        TFEinst einst;
        sitebench::EinstOptions options(einst);
        familydb::FamilyDatabase database;
        if (sitebench::OpenSiteDatabase(database, einst, options, folder)) {
            const QString resultPath = folder + QStringLiteral("@SiteBench.db");
            r.persons = sitebench::WriteSiteResultTable(database, resultPath);
            html::ThemeBook themes;
            const html::SiteRunRequest request =
                sitebench::defaultSiteRequest(folder, out, QStringLiteral("Site"), resultPath);
            const double cpu = importbench::processorSeconds();
            QElapsedTimer clock;
            clock.start();
            html::SiteRun site(database, DialogSiteSettings(einst), themes);
            r.ok = site.Start(request).outcome == html::SiteRunResult::Outcome::Written;
            r.wall = double(clock.nsecsElapsed()) / 1e9;
            r.processor = importbench::processorSeconds() - cpu;
            QFile::remove(resultPath);
            database.CloseDBank();
        }
    }
    ui::setInteraction(previous);
    if (r.ok)
        copyPages(out + QStringLiteral("Site/"), out + QStringLiteral("Kopie/"), r);
    return r;
}

void printSite(const SiteFigures& site) {
    const double persons = std::max(1, site.persons);
    std::printf("site: %s, %d persons, %d files, %lld bytes; processor %.2f s (wall %.2f s), %.1f µs per person\n",
                site.ok ? "written" : "NOT written", site.persons, site.files, static_cast<long long>(site.bytes),
                site.processor, site.wall, site.processor * 1e6 / persons);
    std::printf("copy floor: processor %.2f s (wall %.2f s), %.2f µs per person\n", site.copyProcessor, site.copyWall,
                site.copyProcessor * 1e6 / persons);
    std::printf("  site / copy floor: %.1fx processor per person (goal <= 30), %.1fx wall\n",
                ratio(site.processor, site.copyProcessor), ratio(site.wall, site.copyWall));
}

constexpr int kAccountFamily = 200;

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: importsite_bench <work folder> <file.ged> [--no-window] [--no-site]\n"
                             "       importsite_bench <work folder of an earlier run> --site-only\n");
        return 2;
    }
    const QString work = QDir(args[1]).absolutePath() + u'/';
    if (args[2] == QStringLiteral("--site-only")) {
        // The site alone, again, of the database an earlier run imported (to profile it).
        settings::PrepareProgramContext();
        BenchUser quiet(true);
        ui::setInteraction(&quiet);
        QDir(work + QStringLiteral("site-again/")).removeRecursively();
        const SiteFigures site = writeSite(work + QStringLiteral("import/"), work + QStringLiteral("site-again/"));
        printSite(site);
        return site.ok ? 0 : 1;
    }
    const QString file = QFileInfo(args[2]).absoluteFilePath();
    const bool withWindow = !args.contains(QStringLiteral("--no-window"));
    const bool withSite = !args.contains(QStringLiteral("--no-site"));
    if (QFileInfo::exists(work + QStringLiteral("import/"))) {
        std::fprintf(stderr, "%s holds an earlier run: give a new folder\n", qPrintable(work));
        return 2;
    }
    settings::PrepareProgramContext();  // the program folder, today, the option defaults
    BenchUser quiet(true);
    ui::setInteraction(&quiet);
    std::printf("file %s\n", qPrintable(file));

    // The import and its floor.
    const QString registered = work + QStringLiteral("import/");
    const ImportFigures withPlaces = importIntoNewAccount(registered, file, exchange::gedcom::PlaceMode::StoreDirectly);
    printImport("import (places registered)", withPlaces);
    const double floorCpu = importbench::processorSeconds();
    QElapsedTimer floorClock;
    floorClock.start();
    const rawbaseline::Result floor = rawbaseline::run(file, work + QStringLiteral("raw-baseline.sqlite"));
    const double floorProcessor = importbench::processorSeconds() - floorCpu;
    std::printf("lean floor: %d persons, %d unions; processor %.2f s (wall %.2f s)\n", floor.persons, floor.unions,
                floorProcessor, double(floorClock.nsecsElapsed()) / 1e9);
    std::printf("  import / floor: %.2fx processor (goal <= 5), %.2fx wall\n", ratio(withPlaces.processor, floorProcessor),
                ratio(withPlaces.wall, double(floorClock.nsecsElapsed()) / 1e9));
    std::printf("  syncs of the import: %lld (goal: a constant)\n", withPlaces.syncs);
    std::printf("digest of the tables:\n");
    tabledigest::print(tabledigest::digestFolder(registered));

    const ImportFigures noPlaces =
        importIntoNewAccount(work + QStringLiteral("import-no-places/"), file, exchange::gedcom::PlaceMode::None);
    printImport("import (places not registered)", noPlaces);
    std::printf("  with / without place registration: %.2fx processor (goal <= 1.1), %.2fx wall\n",
                ratio(withPlaces.processor, noPlaces.processor), ratio(withPlaces.wall, noPlaces.wall));

    int exitCode = withPlaces.ok && noPlaces.ok ? 0 : 1;
    if (withSite) {
        const SiteFigures site = writeSite(registered, work + QStringLiteral("site/"));
        printSite(site);
        if (!site.ok)
            exitCode = 1;
    }
    if (!withWindow)
        return exitCode;

    // The window's import beside the same import without it, into folders of one kind: the
    // account's database (a small family, the lookup tables the program made) and a copy of
    // that kind made the same way.
    importwindow::ImportUser user;
    user.verbose = false;
    user.gedcom = importbench::copyInto(file, account.home.path());
    account.writeGeneratedFamily(kAccountFamily);
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    QTimer::singleShot(300, [&] {
        const auto finish = [&](int code) {
            exitCode = std::max(exitCode, code);
            importwindow::closeProgram(*main, previous);
            app.exit(exitCode);
        };
        TFDExch* exch = importwindow::openExchangeWindow(*main);
        if (!exch) {
            finish(1);
            return;
        }

        // The folder of the same kind: the same generated family, the lookup tables and the
        // empty program tables, made as the account's were.
        const QString same = work + QStringLiteral("same-kind/");
        QDir().mkpath(same);
        benchgen::writeFamilyDatabase(same, benchgen::generateFamily(kAccountFamily, 1850), benchgen::WriteMode::RawSqlite);
        FreshAccount::createEmptyProgramTables(same);
        importbench::createLookupTables(same);
        QDir().mkpath(same + QStringLiteral("gedcom/"));
        ImportFigures lean;
        {
            familydb::FamilyDatabase database;
            if (importbench::openFolder(database, same, main->database().options())) {
                lean = importbench::importLikeTheWindow(
                    database, importbench::copyInto(file, same + QStringLiteral("gedcom/")), exch->importOptions());
                database.CloseDBank();
            }
        }
        printImport("import without window, same kind of folder", lean);

        const int before = main->ATab->recordCount();
        const int shown = 7;
        main->DisplayEltern(shown);
        QApplication::processEvents();
        const double cpu = importbench::processorSeconds();
        const long long syncs = benchprogram::syncCalls();
        QElapsedTimer clock;
        clock.start();
        exch->GedComImpBtn->click();
        const double windowWall = double(clock.nsecsElapsed()) / 1e9;
        const double windowCpu = importbench::processorSeconds() - cpu;
        main->ATab->cancelRange();
        const int imported = main->ATab->recordCount() - before;
        std::printf("import through the window: %d persons; processor %.2f s (wall %.2f s), %lld syncs\n", imported,
                    windowCpu, windowWall, benchprogram::syncCalls() - syncs);
        std::printf("  window / without window: %.2fx processor (goal <= 1.1), %.2fx wall\n",
                    ratio(windowCpu, lean.processor), ratio(windowWall, lean.wall));
        std::printf("  main window on person %d after the import (%d before)\n", main->database().state().CurrentPN, shown);
        exch->hide();
        ShootScreen(work + QStringLiteral("importwindow-done.png"));
        finish(imported > 0 && imported == lean.persons ? 0 : 1);
    });
    app.exec();
    return exitCode;
}

}  // namespace bench_importsite_bench

VORLIND_BENCH_PROGRAM(importsite_bench, bench_importsite_bench::benchMain)
