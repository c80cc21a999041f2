// The menu items that open the common tool windows: the calendars are always there, the
// old-script viewer only when its ten pictures (not shipped) have been put beside the program.

#include "commonwin/kalend.h"
#include "commonwin/windowplace.h"
#include "commonwin/revkalend.h"
#include "commonwin/scriptviewer.h"
#include "common/windowsettings.h"
#include "familydb/programcontext.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class ToolWindowMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        savedPlaces_ = commonWindowPlaces();
        savedProgramDir_ = Program().ProgramDir;
        commonWindowPlaces() = {programDir(), scratch_.path() + QStringLiteral("/config/"),
                                scratch_.path() + QStringLiteral("/userdata/")};
    }
    void TearDown() override {
        commonWindowPlaces() = savedPlaces_;
        // The scratch folder goes with the test; tests after this one (in a shuffled run)
        // must find the program folder they started with.
        Program().ProgramDir = savedProgramDir_;
        FamilyDbTest::TearDown();
    }
    QString programDir() const { return scratch_.path() + QStringLiteral("/program/"); }
    void addScriptPictures() {
        QDir().mkpath(programDir() + QStringLiteral("AF_Daten"));
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (const QString& f : TFDSchr::PictureFiles())
            ASSERT_TRUE(img.save(programDir() + QStringLiteral("AF_Daten/") + f, "JPG")) << f.toStdString();
    }
    void activate() {
        Program().ProgramDir = programDir();
        form->FormActivate();
    }

private:
    QTemporaryDir scratch_;
    CommonWindowPlaces savedPlaces_;
    QString savedProgramDir_;
};

TEST_F(ToolWindowMenuTest, CalendarItemsOpenTheirWindows) {
    createDatabase();
    openDatabase();
    activate();
    QAction* kal = form->menuItem(QStringLiteral("Kalender1"));
    QAction* rev = form->menuItem(QStringLiteral("Revolutionskalender1"));
    ASSERT_NE(kal, nullptr);
    ASSERT_NE(rev, nullptr);
    EXPECT_TRUE(kal->isEnabled());
    EXPECT_TRUE(rev->isEnabled());

    kal->trigger();
    ASSERT_NE(Kalend(), nullptr);
    EXPECT_TRUE(Kalend()->isVisible());
    EXPECT_TRUE(Kalend()->OkBtn->isVisibleTo(Kalend()));
    EXPECT_EQ(Kalend()->pos(), form->geometry().topLeft() + QPoint(93, 191));

    rev->trigger();
    ASSERT_NE(FrzKal(), nullptr);
    EXPECT_TRUE(FrzKal()->isVisible());
}

TEST_F(ToolWindowMenuTest, OldScriptViewerOnlyWithItsPictures) {
    createDatabase();
    openDatabase();
    activate();
    QAction* item = form->menuItem(QStringLiteral("AlteSchrift1"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());

    addScriptPictures();
    activate();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_NE(FDSchr(), nullptr);
    EXPECT_TRUE(FDSchr()->isVisible());
}

}  // namespace

// "Datei" > "DatenAustausch" opens the exchange window centred on the main window and wholly on
// the screen, the main window standing low on it or not.
TEST_F(ToolWindowMenuTest, TheExchangeWindowOpensCentredAndWhollyOnTheScreen) {
    createDatabase();
    openDatabase();
    form->show();
    const QRect free = form->screen()->availableGeometry();
    form->move(free.left() + 20, free.bottom() - form->frameGeometry().height() / 2);
    form->menuItem(QStringLiteral("Datenaustausch1"))->trigger();
    QWidget* exchange = form->findChild<QWidget*>(QStringLiteral("FDExch"));
    ASSERT_NE(exchange, nullptr);
    ASSERT_TRUE(exchange->isVisible());
    const QRect outer(exchange->pos(), exchange->size() + windowplace::frameExtra(*exchange));
    EXPECT_TRUE(free.contains(outer)) << outer.top() << "-" << outer.bottom() << " in " << free.top() << "-" << free.bottom();
    // Where the screen leaves room, centred on the main window.
    QRect centred(QPoint(), outer.size());
    centred.moveCenter(form->frameGeometry().center());
    if (free.contains(centred))
        EXPECT_LE((outer.center() - centred.center()).manhattanLength(), 2);
    else
        EXPECT_TRUE(outer.top() == free.top() || outer.bottom() == free.bottom() || outer.left() == free.left() ||
                    outer.right() == free.right());
    exchange->close();
}
