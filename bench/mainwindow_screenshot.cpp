// mainwindow_screenshot <file.png> [persons]
// mainwindow_screenshot --grab <file.png>    (only a picture of the whole screen as it is)
//
// Starts the program as a user would on a fresh account (a scratch home folder) whose
// default database folder already holds a generated family, runs the start sequence, shows
// a person with Kekule numbers and the open "Datei" menu, and saves a picture of the
// screen. Meant to run under Xvfb (xvfb-run -s "-screen 0 1280x900x24").

#include "familydb/creators.h"
#include "freshaccount.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "mainwindow/tsplashform.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"
#include "settings/settingsfiles.h"
#include "screenrun.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_mainwindow_screenshot {

int benchMain(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--grab") {
        QApplication app(argc, argv);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        return shot.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    FreshAccount account;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: mainwindow_screenshot <file.png> [persons]\n");
        return 2;
    }
    const QString out = args[1];
    const int persons = args.size() > 2 ? args[2].toInt() : 2000;

    // The database a user already keeps in the default folder.
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();

    auto* splash = new TSplashForm;
    splash->ShowNextStep(2);
    TFormA* main = CreateProgramWindows(splash);
    FreshAccount::createEmptyProgramTables(folder);
    splash->Label1->setText(QStringLiteral("Datenbank wird geöffnet"));
    splash->ShowNextStep(100);
    // The lookup tables of a new account are made on the user's "Ja".
    ScreenUser user;
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*SettingsDialog());
    splash->close();
    delete splash;

    const int proband = benchgen::probandWithAncestors(data, 8);
    main->database().Kekall2(proband > 0 ? proband : 1, 12, 1);
    main->DisableAnzeigen();
    main->DisplayEltern(main->database().KekToPN(5) > 0 ? main->database().KekToPN(5) : proband);
    main->show();
    main->raise();

    // First the person page, then the same with the "Datei" menu open (<file>_menu.png).
    QString menuOut = out;
    menuOut.insert(out.lastIndexOf(QLatin1Char('.')) < 0 ? out.size() : out.lastIndexOf(QLatin1Char('.')),
                   QStringLiteral("_menu"));
    auto save = [main](const QString& path) {
        const QPixmap shot = main->screen()->grabWindow(0);
        const bool ok = shot.save(path);
        std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(path), shot.width(), shot.height());
        return ok;
    };
    QTimer::singleShot(600, [&, save] {
        const bool first = save(out);
        QMenu* datei = main->findChild<QMenu*>(QStringLiteral("Datei1"));
        const QRect r = main->menuBar()->actionGeometry(datei->menuAction());
        datei->popup(main->menuBar()->mapToGlobal(r.bottomLeft()));
        QTimer::singleShot(600, [&, datei, save, first] {
            const bool ok = save(menuOut) && first;
            datei->close();
            main->CloseDBank();
            ui::setInteraction(previous);
            DestroyProgramWindows();
            familydb::removeProcessTempDir();
            app.exit(ok ? 0 : 1);
        });
    });
    return app.exec();
}

}  // namespace bench_mainwindow_screenshot

VORLIND_BENCH_PROGRAM(mainwindow_screenshot, bench_mainwindow_screenshot::benchMain)
