// The program's name on the desktop: its windows and message boxes name "Vorlind", while
// the titles the windows set themselves stay as they are.

#include "mainwindow/startup.h"
#include "platform/ui/messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ProgramIdentity, TheApplicationIsNamedVorlindAndWindowTitlesStayTheirOwn) {
    const QString name = QApplication::applicationName();
    const QString display = QApplication::applicationDisplayName();
    SetProgramIdentity();
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Vorlind"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Vorlind"));
    QWidget tool;
    tool.setWindowTitle(QStringLiteral("Speicher-Belegung"));
    EXPECT_EQ(tool.windowTitle(), QStringLiteral("Speicher-Belegung"));
    // A box of kind 0 has the program's name as its caption.
    auto box = ui::makeMessageBox(0, QStringLiteral("Text"), QString());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Vorlind"));
    QApplication::setApplicationName(name);
    QApplication::setApplicationDisplayName(display);
}

}  // namespace
