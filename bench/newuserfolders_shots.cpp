// newuserfolders_shots <folder for pictures>
//
// A new user's first start over a read-only program folder (start it with VORLIND_PROGRAM_DIR
// naming a copy of the data folder with its write bits cleared), under Xvfb (xvfb-run -s
// "-screen 0 1400x1000x24"): the default database folder holds a generated family. The run
// saves the main window ("main.png"), the family book window ("fb-window.png", its folder
// fields printed) and the real save dialog of an ancestor list ("save-dialog.png", its folder
// printed); "Lebensorte" > "Textdatei" asks nothing, the file's path is printed. At the end it
// lists what was written below the program folder (nothing is expected).

#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/ui/widgetinteraction.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"
#include "screenrun.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_newuserfolders_shots {

namespace {

// Files and folders below `root` changed since `since`.
QStringList writtenSince(const QString& root, const QDateTime& since) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.lastModified() >= since) out << info.filePath();
    }
    return out;
}

}  // namespace

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    ui::useWidgetInteractionByDefault();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: newuserfolders_shots <folder>\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    const benchgen::FamilyData data = account.writeGeneratedFamily(300);
    const QString folder = account.databaseFolder();

    ScreenUser user;
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    std::printf("program folder: %s\nuser's folder of generated files: %s\n", qPrintable(Program().ProgramDir),
                qPrintable(familydb::defaultOutputDir()));

    QTimer::singleShot(300, [&] {
        bool ok = ShootScreen(outDir + QStringLiteral("main.png"));
        if (QAction* item = main->menuItem(QStringLiteral("Familienbuch1")); item && item->isEnabled()) {
            item->trigger();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || w->objectName() != QLatin1String("TFBuch")) continue;
                ok = ShootScreen(outDir + QStringLiteral("fb-window.png")) && ok;
                for (QLineEdit* e : w->findChildren<QLineEdit*>())
                    if (e->text().contains(u'/')) std::printf("family book %s: %s\n", qPrintable(e->objectName()), qPrintable(e->text()));
                for (QLabel* l : w->findChildren<QLabel*>())
                    if (l->text().contains(u'/')) std::printf("family book %s: %s\n", qPrintable(l->objectName()), qPrintable(l->text()));
                w->close();
            }
        } else {
            std::printf("menu item Familienbuch missing or disabled\n");
            ok = false;
        }

        // The real save dialog of an ancestor list: pictured, then cancelled.
        const int proband = benchgen::probandWithAncestors(data, 4);
        main->PNEdit->setText(QString::number(proband));
        main->PNEditExit();
        ui::setInteraction(nullptr);
        QTimer closer;
        bool shot = false;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !shot) {
                shot = true;
                std::printf("save dialog opens in: %s\n", qPrintable(dialog->directory().absolutePath()));
                ShootScreen(outDir + QStringLiteral("save-dialog.png"), 300);
            }
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        });
        closer.start(700);
        if (QAction* list = main->menuItem(QStringLiteral("NormalForm1"))) list->trigger();
        closer.stop();
        ui::setInteraction(&user);
        ok = shot && ok;

        if (QAction* places = main->menuItem(QStringLiteral("LebensorteTextdatei1"))) {
            TFormA::OpenFileExternally = [](const QString& path) { std::printf("text file: %s\n", qPrintable(path)); };
            places->trigger();
        }
        const QStringList written = writtenSince(Program().ProgramDir, started);
        std::printf("written below the program folder: %s\n", written.isEmpty() ? "nothing" : qPrintable(written.join(u' ')));
        ok = written.isEmpty() && ok;
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_newuserfolders_shots

VORLIND_BENCH_PROGRAM(newuserfolders_shots, bench_newuserfolders_shots::benchMain)
