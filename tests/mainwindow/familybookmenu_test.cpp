// "Auswertungen" > "Familienbuch" over a generated family, as a user reaches it: the item
// opens the window "Familienbuch erstellen" (one for the program), its "Start" writes the
// book from the shipped set files with the place "%", the window closes and the main window
// shows the person it showed before, with no work table left.

#include "common/safefilewriter.h"
#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "familydb/fields.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "settings/tfeinst.h"
#include "places/tfort.h"
#include "support/familydbfixture.h"
#include "support/testpaths.h"
#include "support/shippedprogram.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <optional>

#include <cerrno>

namespace {

class FamilyBookMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        shipped_.emplace();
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
        shipped_.reset();
        FamilyDbTest::TearDown();
    }
    QWidget* bookWindow() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TFBuch") && w->isVisible()) return w;
        return nullptr;
    }

    benchgen::FamilyData data;

private:
    std::optional<testsupport::ShippedProgram> shipped_;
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

// F12 in the window's place list looks the current row's text up in the places window, on
// a cell and from an open cell editor; "OK" there writes the chosen place into that row.
TEST_F(FamilyBookMenuTest, F12InThePlaceListLooksThePlaceUpAndOkWritesItBack) {
    namespace f = familydb::fields;
    testsupport::appendRows(state().LookupDir, familydb::tables::Orte,
                            {{{f::Ort, "Augsburg"}, {f::Zusatz, ""}}, {{f::Ort, "Zwiesel"}, {f::Zusatz, ""}}});
    openDatabase();
    form->findChild<QAction*>(QStringLiteral("Familienbuch1"))->trigger();
    QWidget* w = bookWindow();
    ASSERT_NE(w, nullptr);
    auto* places = w->findChild<QTableWidget*>(QStringLiteral("OrteBox"));
    ASSERT_NE(places, nullptr);
    TFOrt* fort = programWindows().FOrt;
    ASSERT_NE(fort, nullptr);
    auto pressF12 = [](QWidget* target) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
    };

    // On a cell.
    places->setItem(1, 1, new QTableWidgetItem(QStringLiteral("Augsb")));
    places->setCurrentCell(1, 1);
    pressF12(places);
    ASSERT_TRUE(fort->isVisible()) << "the places window opens on F12";
    ASSERT_TRUE(fort->OrtTab->locate(f::Ort, {QStringLiteral("Augsburg")}));
    fort->OkBtnClick();
    EXPECT_EQ(places->item(1, 1)->text(), QStringLiteral("Augsburg"));

    // From the cell's open editor: the typed text is looked up, the choice lands in its row.
    places->setCurrentCell(2, 1);
    places->editItem(places->item(2, 1) ? places->item(2, 1) : (places->setItem(2, 1, new QTableWidgetItem), places->item(2, 1)));
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) editor = places->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Zwie"));
    pressF12(editor);
    ASSERT_TRUE(fort->isVisible());
    ASSERT_TRUE(fort->OrtTab->locate(f::Ort, {QStringLiteral("Zwiesel")}));
    fort->OkBtnClick();
    EXPECT_EQ(places->item(2, 1)->text(), QStringLiteral("Zwiesel"));
    EXPECT_EQ(places->item(1, 1)->text(), QStringLiteral("Augsburg"));
    w->close();
}

// "Personen-Optionen verwenden" with an option file, while the keepsake of the user's own
// options cannot be written (the disk full): the book is not written, a warning names the
// file, the user's options are as they were and the program goes on.
TEST_F(FamilyBookMenuTest, WithoutTheKeepsakeOfTheUsersOptionsTheRunStopsWithAWarning) {
    openDatabase();
    TFEinst* options = form->settingsDialog();
    ASSERT_NE(options, nullptr);
    const QString optionFile = state().DatabaseDir + QStringLiteral("Buch.opt");
    options->setText(QStringLiteral("Zgeb"), QStringLiteral("getauft"));
    ASSERT_TRUE(options->SaveOptionFile(optionFile));
    options->setText(QStringLiteral("Zgeb"), QStringLiteral("geb."));
    const QString keepsake = state().DatabaseDir + QStringLiteral("_SaveOpt.opt");
    struct SeamReset {
        ~SeamReset() { SafeFileWriter::setWriteFaultForTesting(nullptr); }
    } reset;
    SafeFileWriter::setWriteFaultForTesting([&](const QString& path) { return path == keepsake ? ENOSPC : 0; });

    form->findChild<QAction*>(QStringLiteral("Familienbuch1"))->trigger();
    QWidget* w = bookWindow();
    ASSERT_NE(w, nullptr);
    w->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("Alle"));
    w->findChild<QTableWidget*>(QStringLiteral("OrteBox"))->item(0, 1)->setText(QStringLiteral("%"));
    bool checked = false;
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("verwenden")) {
            box->setChecked(true);
            checked = true;
        }
    ASSERT_TRUE(checked);
    user.answerFile(optionFile);
    w->findChild<QPushButton*>(QStringLiteral("OptBtn"))->click();
    user.clearCalls();
    EXPECT_NO_THROW(w->findChild<QPushButton*>(QStringLiteral("FamBBtn"))->click());
    QApplication::processEvents();
    bool warned = false;
    for (const QString& m : user.messages())
        warned = warned || m.contains(keepsake + QStringLiteral(" kann nicht geschrieben werden!"));
    EXPECT_TRUE(warned) << user.messages().join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("out")) + QStringLiteral("Alle_FBU.rtf")));
    EXPECT_FALSE(QFileInfo::exists(keepsake));
    EXPECT_EQ(options->text(QStringLiteral("Zgeb")), QStringLiteral("geb."));
    EXPECT_EQ(options->temporaryOptionDepth(), 0);
    EXPECT_TRUE(form->isDatabaseOpen());
}
