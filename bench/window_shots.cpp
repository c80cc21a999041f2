// window_shots <folder> [persons]
//
// Pictures of three tool windows of the main window, as a user opens them on a fresh account
// whose default database folder holds a generated family: the memo editor on the shown
// person's notes ("clo-memoeditor.png"), the table information of Ahnen.db
// ("clo-tableinfo.png") and the field-length window ("clo-fieldlength.png"). The names
// the desktop gives the program's windows are printed. Meant to run under Xvfb
// (xvfb-run -s "-screen 0 1600x1000x24").

#include "familydb/creators.h"
#include "freshaccount.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/commands.h"
#include "mainwindow/memoeditor.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"
#include "screenrun.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_window_shots {

namespace {

// Lets the windows paint, then saves a picture of the whole screen.
// The names of the visible windows as the X server knows them.
void printDesktopTitles() {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral(".")});
    if (!search.waitForFinished(5000))
        return;
    for (const QByteArray& id : search.readAllStandardOutput().split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        QProcess name;
        name.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::fromLatin1(id.trimmed())});
        if (name.waitForFinished(5000))
            std::printf("desktop title: %s\n", name.readAllStandardOutput().trimmed().constData());
    }
}

struct User : ScreenUser {
    QString fieldLengthShot;
    bool ok = true;
    // The field-length window is modal: shown, pictured, then closed unchanged.
    int execDialog(QDialog& dialog) override {
        if (fieldLengthShot.isEmpty())
            return 0;
        dialog.move(20, 20);
        dialog.show();
        dialog.raise();
        printDesktopTitles();
        ok = ShootScreen(fieldLengthShot) && ok;
        dialog.hide();
        return QDialog::Rejected;
    }
};

}  // namespace

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: window_shots <folder> [persons]\n");
        return 2;
    }
    const QString outDir = args[1] + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 2000;

    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();

    TFormA* main = CreateProgramWindows(nullptr);
    FreshAccount::createEmptyProgramTables(folder);
    User user;
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*SettingsDialog());
    main->move(0, 0);
    main->show();

    QTimer::singleShot(300, [&] {
        bool ok = true;
        // The memo editor on the shown person's notes, with a few lines in them.
        auto* source = new ui::DataSource(main->ATab, main);
        TFEheM* memo = main->ShowMemoEditor(source, [] { return QStringLiteral("Notizen zur Person"); });
        if (memo)
            memo->move(40, 60);
        printDesktopTitles();
        ok = ShootScreen(outDir + QStringLiteral("clo-memoeditor.png")) && ok;
        if (memo)
            memo->close();

        // The table information of Ahnen.db.
        commands::Tabellen1Click(*main);
        QWidget* info = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() != main->objectName() && w->inherits("TFinfo"))
                info = w;
        if (info)
            info->move(40, 60);
        ok = ShootScreen(outDir + QStringLiteral("clo-tableinfo.png")) && ok;
        if (info)
            info->close();

        // The field-length window (modal, pictured by the interaction above).
        user.fieldLengthShot = outDir + QStringLiteral("clo-fieldlength.png");
        commands::Feldlngennderung1Click(*main);
        ok = ok && user.ok;

        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_window_shots

VORLIND_BENCH_PROGRAM(window_shots, bench_window_shots::benchMain)
