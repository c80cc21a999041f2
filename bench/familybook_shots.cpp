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
#include "familydb/globals.h"
#include "familydb/paths.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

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

namespace {

bool shoot(const QString& path) {
    QEventLoop wait;
    QTimer::singleShot(800, &wait, &QEventLoop::quit);
    wait.exec();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const bool ok = shot.save(path);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(path), shot.width(), shot.height());
    return ok;
}

struct User : ui::Interaction {
    QString saveAs;
    void showMessage(int, const QString& t, const QString&) override { std::printf("message: %s\n", qPrintable(t)); }
    bool askYesNo(const QString& t, ui::QuestionKind, const QString&) override {
        std::printf("question: %s\n", qPrintable(t));
        return !t.contains(QStringLiteral("Verzeichnisse für Bilder"));
    }
    bool askOkCancel(const QString&, ui::QuestionKind, const QString&) override { return true; }
    ui::Answer askYesNoCancel(const QString&, ui::QuestionKind, const QString&) override { return ui::Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString chooseOpenFile(const ui::FileChoice&) override { return {}; }
    QStringList chooseOpenFiles(const ui::FileChoice&) override { return {}; }
    QString chooseSaveFile(const ui::FileChoice& c) override {
        std::printf("save dialog \"%s\" proposes %s\n", qPrintable(c.title), qPrintable(c.proposedName));
        return saveAs + c.proposedName;
    }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void beep() override {}
    int execDialog(QDialog&) override { return 0; }
};

QAction* findAction(QWidget* main, const QString& name) {
    for (QAction* a : main->findChildren<QAction*>())
        if (a->objectName() == name) return a;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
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
    User user;
    user.saveAs = outDir;
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*FEinst);
    main->move(0, 0);
    main->show();

    QTimer::singleShot(300, [&] {
        bool ok = true;
        QAction* item = findAction(main, QStringLiteral("Familienbuch1"));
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
            ok = shoot(outDir + QStringLiteral("fb-window.png")) && ok;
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
