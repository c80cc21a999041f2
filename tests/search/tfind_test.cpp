// The quick finder window: typing searches at every key, the list follows, two blanks
// complete the surname, a click hands the person to the main window; in own-key mode a
// typed key with too many fields or a missing field is refused with a message and builds
// nothing, and the window's settings come back on the next opening.
#include "search/tfind.h"
#include "search/tfnom.h"
#include "search/namelist.h"

#include "familydb/fields.h"
#include "platform/db/table.h"
#include "search/searchkeys.h"
#include "support/headlessdb.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;

class TFindTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meyer", "Karl", "1850.01.01"},
                    {2, 0, 0, "w", "Meier", "Anna", "1852.01.01"},
                    {3, 1, 2, "w", "Meyer", "Lotte", "1880.01.01"},
                    {4, 0, 0, "m", "D'Angelo", "Marco", "1900.01.01"},
                    {5, 0, 0, "w", "Ölberg", "Eva", "1901.01.01"},
                    {6, 0, 0, "m", "Zander", "Udo", "1700.01.01"}});
        ASSERT_TRUE(openDatabase());
        finder = std::make_unique<TFind>();
        finder->setDatabase(database.get());
        finder->hooks.displayPerson = [this](int pn) { shown << pn; };
    }
    void TearDown() override {
        finder.reset();
        HeadlessDbTest::TearDown();
    }
    // One key at a time, as the user types at the caret.
    void type(const QString& keys) {
        for (QChar c : keys)
            finder->Edit1->insert(QString(c));
    }
    int hitPn() const {
        const auto& r = finder->lastResult();
        return r.selected >= 0 ? r.pns[r.selected] : 0;
    }
    std::unique_ptr<TFind> finder;
    QList<int> shown;
};

TEST_F(TFindTest, TypingFollowsEachKeyCompletesAndChooses) {
    finder->ShowFinder(1);
    finder->Edit1->clear();
    struct Step {
        const char* key;
        int pn;
    };
    // Each key searches again: "M" stands on Meier, "Mey" on the first Meyer, "Ö" on Ölberg.
    const Step steps[] = {{"M", 2}, {"e", 2}, {"y", 1}};
    for (const Step& s : steps) {
        type(QString::fromLatin1(s.key));
        EXPECT_EQ(hitPn(), s.pn) << finder->Edit1->text().toStdString();
        EXPECT_EQ(finder->ListBox->count(), finder->lastResult().lines.size());
        EXPECT_EQ(finder->ListBox->currentRow(), finder->lastResult().selected);
    }
    type(QStringLiteral("  "));
    EXPECT_EQ(finder->Edit1->text(), QStringLiteral("Meyer, "));
    type(QStringLiteral("lo"));
    EXPECT_EQ(hitPn(), 3);
    // The parents of the selected line are shown and lead to the person.
    EXPECT_TRUE(finder->VatMemo->text().contains(QStringLiteral("Meyer")));
    EXPECT_TRUE(finder->MutMemo->text().contains(QStringLiteral("Meier")));
    finder->MutMemo->click();
    finder->ListBoxMouseUp(finder->ListBox->currentRow());
    EXPECT_EQ(shown, (QList<int>{2, 3}));

    for (const auto& [text, pn] : {std::pair{"d'ang", 4}, std::pair{"ölb", 5}, std::pair{"ÖLBERG", 5}}) {
        finder->Edit1->setText(QString::fromUtf8(text));
        EXPECT_EQ(hitPn(), pn) << text;
    }
    finder->Edit1->setText(QString(1000, QLatin1Char('z')));
    EXPECT_EQ(hitPn(), 6);

    // The text and the key come back on the next opening.
    finder->ComboBox1->setCurrentIndex(2);
    finder->ComboBox1Change();
    finder->Edit1->setText(QStringLiteral("Ölb"));
    finder->close();
    finder->ShowFinder(1);
    EXPECT_EQ(finder->ComboBox1->currentIndex(), 2);
    EXPECT_EQ(finder->Edit1->text(), QStringLiteral("Ölb"));
    EXPECT_EQ(hitPn(), 5);
}

TEST_F(TFindTest, OwnKeysAreCheckedBeforeTheyAreBuilt) {
    finder->ShowFinder(0);
    EXPECT_EQ(finder->ComboBox1->count(), 0);
    EXPECT_EQ(user.messages().size(), 1);
    struct Case {
        const char* key;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {{"FName;VName;GebDat;GebOrt;SterDat;SterOrt", "Maximale Felderzahl bereits erreicht!"},
                          {"FName;Beruf2", "Buchstaben"},
                          {"FName;Spitzname", "Spitzname"},
                          {"VName;FName", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const int before = int(user.messages().size());
        finder->ComboBox1->setEditText(QString::fromUtf8(c.key));
        finder->ComboBox1Exit();
        if (*c.message) {
            ASSERT_EQ(user.messages().size(), before + 1);
            EXPECT_TRUE(user.messages().last().contains(QString::fromUtf8(c.message)));
        } else {
            EXPECT_EQ(user.messages().size(), before);
        }
    }
    EXPECT_EQ(finder->ComboBox1->count(), 1);
    EXPECT_EQ(finder->ComboBox1->currentText(), QStringLiteral("VName;FName"));
    finder->Edit1->setText(QStringLiteral("eva"));
    EXPECT_EQ(hitPn(), 5);

    // Saved, removed and restored through the popup's commands.
    finder->sichern1Click();
    finder->DeleteIndexClick();
    EXPECT_EQ(finder->ComboBox1->count(), 0);
    EXPECT_TRUE(finder->lastResult().lines.isEmpty());
    finder->wiederherstellen1Click();
    EXPECT_EQ(finder->ComboBox1->count(), 1);
    EXPECT_EQ(user.messages().last(), QStringLiteral("Suchschlüssel wiederhergestellt"));
}

}  // namespace

namespace {

// The name list window: built on first opening, each key searches, a line leads to the
// person; a change of the persons makes the next opening build the list again.
TEST_F(TFindTest, NameListWindowFollowsTypingAndRebuildsAfterAChange) {
    TFNom window;
    window.setDatabase(database.get());
    QList<int> chosen;
    window.hooks.displayPerson = [&](int pn) { chosen << pn; };
    window.OpenNameList(0);
    const QString path = QDir(state().DatabaseDir).filePath(search::NameListTableName(0));
    ASSERT_TRUE(QFileInfo::exists(path));
    window.Edit1->clear();
    int lastHit = 0;
    for (const auto& [key, pn] : {std::pair{"M", 2}, std::pair{"e", 2}, std::pair{"y", 1}}) {
        window.Edit1->insert(QString::fromLatin1(key));
        const auto& r = window.lastResult();
        ASSERT_GE(r.selected, 0);
        lastHit = r.pns[r.selected];
        EXPECT_EQ(lastHit, pn) << window.Edit1->text().toStdString();
        EXPECT_EQ(window.LBox->count(), r.lines.size());
    }
    window.ListBoxMouseUp(window.LBox->currentRow());
    EXPECT_EQ(chosen, QList<int>{lastHit});

    const QDateTime built = QFileInfo(path).lastModified();
    QThread::msleep(20);
    database->ATab->first();
    database->ATab->edit();
    database->ATab->setValue(f::VName, QStringLiteral("Carl"));
    database->ATab->post();
    window.close();
    window.setDatabase(database.get());
    window.OpenNameList(1);
    EXPECT_GT(QFileInfo(path).lastModified(), built);
    window.Edit1->setText(QStringLiteral("meyer, 1850"));
    const auto& r = window.lastResult();
    ASSERT_GE(r.selected, 0);
    EXPECT_TRUE(r.lines[r.selected].contains(QStringLiteral("Meyer, Carl"))) << r.lines[r.selected].toStdString();
    window.close();
    search::RemoveNameLists(state().DatabaseDir);
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
