// familybook_shots <folder> [persons]
//
// The family book as a user makes it on a fresh account whose default database folder holds
// a generated family: "Auswertungen" > "Familienbuch" opens the window ("fb-window.png"),
// the heading and the place "%" are typed, the settings are saved through "Datei" >
// "Einstellungen speichern..." ("<folder>/Alle_FBuch.opt"), "Start" writes the book into
// "<folder>/Alle_FBU.rtf". Meant to run under Xvfb (xvfb-run -s "-screen 0 1600x1000x24");
// the written book is then converted with LibreOffice and its first pages looked at.

#include "familydb/creators.h"
#include "freshaccount.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"
#include "screenrun.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_familybook_shots {

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: familybook_shots <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 10000;
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();

    TFormA* main = CreateProgramWindows(nullptr);
    FreshAccount::createEmptyProgramTables(folder);
    ScreenUser user;
    user.saveAs = outDir;
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*SettingsDialog());
    main->move(0, 0);
    main->show();

    QTimer::singleShot(300, [&] {
        bool ok = true;
        QAction* item = main->menuItem(QStringLiteral("Familienbuch1"));
        if (!item || !item->isEnabled()) {
            std::printf("menu item Familienbuch missing or disabled\n");
            ok = false;
        } else {
            std::printf("menu item: %s\n", qPrintable(item->text()));
            item->trigger();
        }
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("TFBuch")) window = w;
        if (!window) {
            std::printf("family book window not shown\n");
            ok = false;
        } else {
            window->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("Alle"));
            window->findChild<QTableWidget*>(QStringLiteral("OrteBox"))->item(0, 1)->setText(QStringLiteral("%"));
            ok = ShootScreen(outDir + QStringLiteral("fb-window.png")) && ok;
            for (QAction* a : window->findChildren<QAction*>())
                if (a->text() == QLatin1String("Einstellungen speichern...")) a->trigger();
            window->findChild<QPushButton*>(QStringLiteral("FamBBtn"))->click();
            std::printf("book %s\n", QFileInfo::exists(outDir + QStringLiteral("Alle_FBU.rtf")) ? "written" : "MISSING");
        }
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_familybook_shots

VORLIND_BENCH_PROGRAM(familybook_shots, bench_familybook_shots::benchMain)
