// familysheet_screenshot <folder> [persons]
//
// The family sheet as a user makes it: the program started on a fresh account whose default
// database holds a generated family (10,000 persons by default), a person with ancestors
// shown, "Auswertungen" > "Familienblätter" > "Einzelblatt" chosen and the file saved as
// <folder>/Familienblatt.rtf, then closed with "AusgabeDatei schließen"; then the button
// "F&B" shows the sheet in the preview window. Saves pictures of the open menu (menu.png),
// the window afterwards (after.png) and the preview (preview.png). Meant to run under Xvfb
// (xvfb-run -s "-screen 0 1280x1100x24").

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

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_familysheet_screenshot {

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: familysheet_screenshot <folder> [persons]\n");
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
    struct Yes : ui::Interaction {
        void showMessage(int, const QString& t, const QString&) override {
            std::fprintf(stderr, "message: %s\n", qPrintable(t));
        }
        bool askYesNo(const QString& t, ui::QuestionKind, const QString&) override {
            std::fprintf(stderr, "question: %s -> Ja\n", qPrintable(QString(t).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
            return !t.contains(QStringLiteral("Verzeichnisse für Bilder"));
        }
        bool askOkCancel(const QString&, ui::QuestionKind, const QString&) override { return true; }
        ui::Answer askYesNoCancel(const QString&, ui::QuestionKind, const QString&) override { return ui::Answer::Yes; }
        bool inputText(const QString&, const QString&, QString&) override { return false; }
        QString chooseOpenFile(const ui::FileChoice&) override { return {}; }
        QStringList chooseOpenFiles(const ui::FileChoice&) override { return {}; }
        QString chooseSaveFile(const ui::FileChoice& c) override {
            std::fprintf(stderr, "save dialog: %s -> %s\n", qPrintable(c.proposedName), qPrintable(file));
            return file;
        }
        QString file;
        QString chooseFolder(const QString&, const QString&) override { return {}; }
        void beep() override {}
        int execDialog(QDialog&) override { return 0; }
    } user;
    user.file = out + QStringLiteral("/Familienblatt.rtf");
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*SettingsDialog());
    splash->close();
    delete splash;

    const int proband = benchgen::probandWithAncestors(data, 4);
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
        QMenu* ausw = main->findChild<QMenu*>(QStringLiteral("Auswertungen1"));
        ausw->popup(main->menuBar()->mapToGlobal(main->menuBar()->actionGeometry(ausw->menuAction()).bottomLeft()));
        QMenu* fb = nullptr;
        for (QMenu* m : ausw->findChildren<QMenu*>())
            if (m->title() == QStringLiteral("Familienblätter")) fb = m;
        ausw->setActiveAction(fb->menuAction());
        fb->popup(ausw->mapToGlobal(ausw->actionGeometry(fb->menuAction()).topRight()));
        QTimer::singleShot(600, [&, ausw, fb] {
            save(out + QStringLiteral("/menu.png"));
            QAction* item = main->findChild<QAction*>(QStringLiteral("Familienblatt1"));
            fb->close();
            ausw->close();
            const int before = main->database().state().CurrentPN;
            item->trigger();
            QTimer::singleShot(400, [&, before] {
                save(out + QStringLiteral("/after.png"));
                // The sheet stays open for further sheets: the user closes the file.
                main->FileCloseBtn->click();
                const int after = main->database().state().CurrentPN;
                std::printf("person before %d, after %d; file %s %s\n", before, after, qPrintable(user.file),
                            QFileInfo::exists(user.file) ? "written" : "missing");
                main->findChild<QPushButton*>(QStringLiteral("FBBtn"))->click();
                QTimer::singleShot(600, [&, before, after] {
                    save(out + QStringLiteral("/preview.png"));
                    result = before == after && QFileInfo::exists(user.file) ? 0 : 1;
                    main->CloseDBank();
                    ui::setInteraction(previous);
                    DestroyProgramWindows();
                    familydb::removeProcessTempDir();
                    app.exit(result);
                });
            });
        });
    });
    return app.exec();
}

}  // namespace bench_familysheet_screenshot

VORLIND_BENCH_PROGRAM(familysheet_screenshot, bench_familysheet_screenshot::benchMain)
