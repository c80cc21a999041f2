// The splash window gives way to every start-up question: it never stays on top of other
// windows, and while the user is asked or told something it is out of sight.

#include "mainwindow/tsplashform.h"
#include "platform/interaction/interaction.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Answers like the scripted user and notes whether the splash was visible at each call.
class SplashWatchingUser : public testsupport::ScriptedInteraction {
public:
    const TSplashForm* splash = nullptr;
    QList<bool> splashVisible;

    void showMessage(int kind, const QString& text, const QString& caption) override {
        note();
        ScriptedInteraction::showMessage(kind, text, caption);
    }
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        note();
        return ScriptedInteraction::askYesNo(text, kind, caption);
    }
    bool askOkCancel(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        note();
        return ScriptedInteraction::askOkCancel(text, kind, caption);
    }
    QString chooseFolder(const QString& title, const QString& start) override {
        note();
        return ScriptedInteraction::chooseFolder(title, start);
    }

private:
    void note() { splashVisible.append(splash && splash->isVisible()); }
};

TEST(SplashWindow, GivesWayToStartupQuestions) {
    SplashWatchingUser user;
    testsupport::InteractionGuard guard(user);
    {
        TSplashForm splash;
        user.splash = &splash;
        EXPECT_FALSE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
        ASSERT_TRUE(splash.isVisible());

        user.answerYes().answer(false).answerFolder(QString());
        EXPECT_TRUE(ui::interaction().askYesNo(QStringLiteral("Wiederherstellen?")));
        EXPECT_FALSE(ui::interaction().askOkCancel(QStringLiteral("Tabellen fehlen")));
        ui::interaction().showMessage(2, QStringLiteral("Hinweis"));
        EXPECT_EQ(ui::interaction().chooseFolder(QStringLiteral("Ordner"), QString()), QString());
        EXPECT_EQ(user.splashVisible, (QList<bool>{false, false, false, false}));
        // Between questions the progress shows again.
        EXPECT_TRUE(splash.isVisible());
        user.splash = nullptr;
    }
    // Once the splash is gone the user is asked directly again.
    EXPECT_EQ(&ui::interaction(), static_cast<ui::Interaction*>(&user));
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Hinweis")});
}

}  // namespace
