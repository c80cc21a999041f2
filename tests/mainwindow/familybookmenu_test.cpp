// "Auswertungen" > "Familienbuch" over a generated family, as a user reaches it: the item
// opens the window "Familienbuch erstellen" (one for the program), its "Start" writes the
// book from the shipped set files with the place "%", the window closes and the main window
// shows the person it showed before, with no work table left.

#include "commonwin/safeopen.h"
#include "familydb/globals.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/tforma.h"
#include "support/familydbfixture.h"
#include "support/testpaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

namespace {

class FamilyBookMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        savedProgramDir_ = ProgramDir;
        ProgramDir = testsupport::sourceDataDir() + QStringLiteral("/");
        previous_ = commonwin::setDocumentOpener([](const QUrl&) { return true; });
        createDatabase();
        data = benchgen::generateFamily(800, 5);
        for (const QString& name : benchgen::familyTableNames())
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(state().DatabaseDir + name + suffix);
        for (const QString& name : benchgen::familyTableNames())
            benchgen::writeFamilyTable(state().DatabaseDir, name, data, benchgen::WriteMode::TableLayer);
        QDir().mkpath(folder(QStringLiteral("out")));
    }
    void TearDown() override {
        commonwin::setDocumentOpener(previous_);
        ProgramDir = savedProgramDir_;
        FamilyDbTest::TearDown();
    }
    QWidget* bookWindow() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TFBuch") && w->isVisible()) return w;
        return nullptr;
    }

    benchgen::FamilyData data;

private:
    QString savedProgramDir_;
    commonwin::DocumentOpener previous_;
};

}  // namespace

TEST_F(FamilyBookMenuTest, TheItemOpensTheWindowWhoseStartWritesTheBook) {
    openDatabase();
    const int shown = state().CurrentPN;
    QAction* item = form->findChild<QAction*>(QStringLiteral("Familienbuch1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Familien&buch"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QWidget* w = bookWindow();
    ASSERT_NE(w, nullptr);
    item->trigger();
    EXPECT_EQ(bookWindow(), w) << "one window for the program";
    w->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("Alle"));
    w->findChild<QTableWidget*>(QStringLiteral("OrteBox"))->item(0, 1)->setText(QStringLiteral("%"));
    const QString path = folder(QStringLiteral("out")) + QStringLiteral("Alle_FBU.rtf");
    user.answerFile(path);
    w->findChild<QPushButton*>(QStringLiteral("FamBBtn"))->click();
    QApplication::processEvents();
    EXPECT_EQ(bookWindow(), nullptr) << "the window closes after the run";
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << user.messages().join(u'|').toStdString();
    const QByteArray rtf = written.readAll();
    EXPECT_TRUE(rtf.endsWith(QByteArray(20, '}')));
    EXPECT_TRUE(rtf.contains("Personen-Register (Hauptpersonen)"));
    EXPECT_TRUE(rtf.contains(" Ehe:"));
    EXPECT_EQ(state().CurrentPN, shown);
    for (const char* table : {"_WorkScr.db", "_MarrScr.db", "$SQLTemp$.db", "_FBAbk.db"})
        EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(QString::fromLatin1(table)))) << table;
    EXPECT_TRUE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(QStringLiteral("VLNFBuch.ini"))));
}
