// The whole start as the program runs it, through the settings and the real main window:
// a start without any settings file creates the default database and uses the built-in
// window and folders; closing and starting again brings them back.

#include "familydb/programcontext.h"
#include "mainwindow/settingslink.h"
#include "support/familydbfixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

class ProgramStartTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        // Nothing known yet: the start must find its own folders.
        state().DatabaseDir.clear();
        state().LookupDir.clear();
        state().PlaceReloadDir.clear();
        state().NameReloadDir.clear();
    }
    // A new run: a new database object with nothing known, the start reads its folders.
    void restart() {
        DestroyProgramWindows();
        form = CreateProgramWindows(nullptr);
        ASSERT_TRUE(state().DatabaseDir.isEmpty());
        settingslink::runStartup(form);
    }
    // The window's place as the settings store it (left and top of the frame).
    QRect frameRect() const { return QRect(form->x(), form->y(), form->width(), form->height()); }
};

TEST_F(ProgramStartTest, FirstStartCreatesTheDefaultDatabaseAndARestartBringsItBack) {
    const QString defaultDb = QDir::homePath() + QStringLiteral("/Vorlind_Daten/AF_DBank/");
    ASSERT_FALSE(QFile::exists(QDir::homePath() + QStringLiteral("/.config/Vorlind/Vorlind.ini")));

    user.answerYes();  // a new database in the default folder
    user.answerNo();   // own media folders
    user.answerYes();  // new lookup tables
    settingslink::runStartup(form);

    EXPECT_EQ(state().DatabaseDir, defaultDb);
    EXPECT_TRUE(form->isDatabaseOpen());
    for (const char* t : {"Ahnen.db", "Ehen.db", "LebPhasen.db", "Verbund.db", "Medien.db", "Kekule.db"})
        EXPECT_TRUE(QFile::exists(defaultDb + QString::fromLatin1(t))) << t;
    // The built-in window: 759 x 526 at (40, 0), no lower than the person page needs.
    EXPECT_EQ(frameRect(), QRect(40, 0, 759, std::max(526, form->minimumHeight())));

    // The user moves the window and ends the session.
    form->setGeometry(QRect(120, 80, 1024, 750));
    const QRect left = frameRect();
    user.answerYes();  // "Soll Sitzung tatsächlich beendet werden?"
    ASSERT_TRUE(form->FormCloseQuery());
    EXPECT_FALSE(form->isDatabaseOpen());
    EXPECT_TRUE(QFile::exists(QDir::homePath() + QStringLiteral("/.config/Vorlind/Vorlind.ini")));

    user.clearCalls();
    restart();
    EXPECT_TRUE(user.questions().isEmpty()) << user.questions().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(state().DatabaseDir, defaultDb);
    EXPECT_TRUE(form->isDatabaseOpen());
    EXPECT_EQ(frameRect(), left);
}

}  // namespace
