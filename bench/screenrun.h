#pragma once
// What the window runs under Xvfb share: the user at the screen, a picture of the screen and
// finding a menu item by its captions.

#include "platform/interaction/interaction.h"

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdio>

// Answers "Ja" to every question but the offer to make the picture folders (a run needs
// none), prints each message and question so the run's log shows what a user saw, and saves
// under `saveAs` (a folder when it ends in "/": the proposed name is put in it).
class ScreenUser : public ui::Interaction {
public:
    QString saveAs;
    int messages = 0;

    void showMessage(int, const QString& text, const QString&) override {
        ++messages;
        std::printf("message: %s\n", qPrintable(oneLine(text)));
    }
    bool askYesNo(const QString& text, ui::QuestionKind, const QString&) override {
        const bool yes = !text.contains(QStringLiteral("Verzeichnisse für Bilder"));
        std::printf("question: %s -> %s\n", qPrintable(oneLine(text)), yes ? "Ja" : "Nein");
        return yes;
    }
    bool askOkCancel(const QString&, ui::QuestionKind, const QString&) override { return true; }
    ui::Answer askYesNoCancel(const QString&, ui::QuestionKind, const QString&) override { return ui::Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString chooseOpenFile(const ui::FileChoice&) override { return {}; }
    QStringList chooseOpenFiles(const ui::FileChoice&) override { return {}; }
    QString chooseSaveFile(const ui::FileChoice& choice) override {
        const QString file = saveAs.endsWith(u'/') ? saveAs + choice.proposedName : saveAs;
        std::printf("save dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(file));
        return file;
    }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void beep() override { std::printf("beep\n"); }
    int execDialog(QDialog&) override { return QDialog::Rejected; }

protected:
    static QString oneLine(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }
};

// Lets the windows paint, then saves a picture of the whole screen.
inline bool ShootScreen(const QString& path, int settleMs = 800) {
    QEventLoop wait;
    QTimer::singleShot(settleMs, &wait, &QEventLoop::quit);
    wait.exec();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const bool ok = shot.save(path);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(path), shot.width(), shot.height());
    return ok;
}

// The item of a window's menu bar reached through the captions `path` (without "&").
inline QAction* MenuItem(QWidget& window, const QStringList& path) {
    const QMenuBar* bar = window.findChild<QMenuBar*>();
    if (!bar)
        return nullptr;
    QList<QAction*> level = bar->actions();
    QAction* found = nullptr;
    for (const QString& step : path) {
        found = nullptr;
        for (QAction* a : level)
            if (QString(a->text()).remove(u'&') == step)
                found = a;
        if (!found)
            return nullptr;
        if (found->menu())
            level = found->menu()->actions();
    }
    return found;
}
