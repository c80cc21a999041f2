// ancestorlist_screenshot <folder> [persons]
//
// The ancestor list as a user makes it: the program started on a fresh account whose
// default database holds a generated family (10,000 persons by default), a person with
// ancestors shown, "Auswertungen" > "Ahnenlisten" > "nach Kekule-Nummern" > "NormalForm"
// chosen, the file saved as <folder>/Ahnenliste.rtf. Saves pictures of the open menu
// (menu.png), of the window during the run (running.png) and afterwards (after.png), and
// prints whether the window shows the same person as before. Meant to run under Xvfb
// (xvfb-run -s "-screen 0 1280x1100x24", tall enough for the status bar).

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

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_ancestorlist_screenshot {

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: ancestorlist_screenshot <folder> [persons]\n");
        return 2;
    }
    const QString out = args[1];
    const int persons = args.size() > 2 ? args[2].toInt() : 10000;
    QDir().mkpath(out);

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
    user.saveAs = out + QStringLiteral("/Ahnenliste.rtf");
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*SettingsDialog());
    splash->close();
    delete splash;

    // Twelve generations, so that the run takes long enough to be seen in the status bar.
    SettingsDialog()->setText(QStringLiteral("GenCtr"), QStringLiteral("12"));
    const int proband = benchgen::probandWithAncestors(data, 12);
    main->database().Kekall2(proband > 0 ? proband : 1, 12, 1);
    main->DisplayEltern(proband);
    main->show();
    main->raise();
    auto save = [main](const QString& path) {
        const QPixmap shot = main->screen()->grabWindow(0);
        const bool ok = shot.save(path);
        std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(path), shot.width(), shot.height());
        return ok;
    };
    int result = 1;
    QTimer::singleShot(600, [&] {
        // The menu path as the user opens it.
        QMenu* ausw = main->findChild<QMenu*>(QStringLiteral("Auswertungen1"));
        ausw->popup(main->menuBar()->mapToGlobal(main->menuBar()->actionGeometry(ausw->menuAction()).bottomLeft()));
        QMenu* ahnl = nullptr;
        QMenu* kekn = nullptr;
        for (QMenu* m : ausw->findChildren<QMenu*>())
            if (m->title() == QStringLiteral("Ahnenlisten")) ahnl = m;
        for (QMenu* m : ahnl->findChildren<QMenu*>())
            if (m->title() == QStringLiteral("nach Kekule-Nummern")) kekn = m;
        ausw->setActiveAction(ahnl->menuAction());
        ahnl->popup(ausw->mapToGlobal(ausw->actionGeometry(ahnl->menuAction()).topRight()));
        ahnl->setActiveAction(kekn->menuAction());
        kekn->popup(ahnl->mapToGlobal(ahnl->actionGeometry(kekn->menuAction()).topRight()));
        QTimer::singleShot(600, [&, ausw, kekn] {
            save(out + QStringLiteral("/menu.png"));
            QAction* item = main->findChild<QAction*>(QStringLiteral("NormalForm1"));
            kekn->close();
            ausw->close();
            const int before = main->database().state().CurrentPN;
            const QString shownBefore = main->PNEdit->text();
            // A picture while the list runs (the run lets timers through between rows).
            QTimer::singleShot(400, [&] { save(out + QStringLiteral("/running.png")); });
            item->trigger();
            QTimer::singleShot(600, [&, before, shownBefore] {
                save(out + QStringLiteral("/after.png"));
                const int after = main->database().state().CurrentPN;
                std::printf("person before %d (%s), after %d (%s); file %s %s\n", before, qPrintable(shownBefore), after,
                            qPrintable(main->PNEdit->text()), qPrintable(user.saveAs),
                            QFileInfo::exists(user.saveAs) ? "written" : "missing");
                result = before == after && shownBefore == main->PNEdit->text() && QFileInfo::exists(user.saveAs) ? 0 : 1;
                main->CloseDBank();
                ui::setInteraction(previous);
                DestroyProgramWindows();
                familydb::removeProcessTempDir();
                app.exit(result);
            });
        });
    });
    return app.exec();
}

}  // namespace bench_ancestorlist_screenshot

VORLIND_BENCH_PROGRAM(ancestorlist_screenshot, bench_ancestorlist_screenshot::benchMain)
