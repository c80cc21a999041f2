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

#include <QKeyEvent>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>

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
    // Enter in the search text, and in the list, opens the selected line's person.
    for (QWidget* target : {static_cast<QWidget*>(finder->Edit1), static_cast<QWidget*>(finder->ListBox)}) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_EQ(shown.value(shown.size() - 1), 3) << target->objectName().toStdString();
    }
    EXPECT_EQ(shown, (QList<int>{2, 3, 3, 3}));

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
    // No own key yet: the user is asked to make one; Cancel closes the window.
    user.answer(false);
    finder->ShowFinder(0);
    EXPECT_EQ(finder->ComboBox1->count(), 0);
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_EQ(user.questions().first(), QStringLiteral("Sie müssen zunächst einen Suchschlüssel erstellen"));
    EXPECT_FALSE(finder->isVisible());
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

// Composing an own key: "Index neu" shows the text fields, each click adds one (a repeated
// field and a sixth are refused), "Fertigstellen" builds the key; composing the beginning
// of an existing key selects that key and names both.
TEST_F(TFindTest, ComposingAnOwnKeyFromTheFieldList) {
    user.answer(true);  // no own key yet: OK starts composing
    finder->ShowFinder(0);
    ASSERT_TRUE(finder->keyEditing());
    EXPECT_EQ(finder->neuBtn->text(), QStringLiteral("Fertigstellen"));
    EXPECT_TRUE(finder->FieldsBox->isVisibleTo(finder.get()));
    EXPECT_FALSE(finder->ListBox->isVisibleTo(finder.get()));
    QStringList offered;
    for (int i = 0; i < finder->FieldsBox->count(); ++i)
        offered << finder->FieldsBox->item(i)->text();
    for (const char* name : {"FName", "VName", "GebDat", "GebOrt", "TaufOrt"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(name))) << name;
    for (const char* name : {"PN", "GD", "FstDate", "Vater"})
        EXPECT_FALSE(offered.contains(QString::fromLatin1(name))) << name;
    const auto click = [&](const char* name) {
        finder->FieldsBoxClick(int(offered.indexOf(QString::fromLatin1(name))));
    };

    struct Step {
        const char* field;
        const char* key;      // the key box afterwards
        const char* message;  // "" none
    };
    const Step steps[] = {
        {"FName", "FName", ""},
        {"FName", "FName", "Duplikat: FName in FName"},
        {"VName", "FName;VName", ""},
        {"GebDat", "FName;VName;GebDat", ""},
        {"GebOrt", "FName;VName;GebDat;GebOrt", ""},
        {"TaufOrt", "FName;VName;GebDat;GebOrt;TaufOrt", ""},
        {"SterOrt", "FName;VName;GebDat;GebOrt;TaufOrt", "Maximale Felderzahl bereits erreicht!"},
    };
    for (const Step& st : steps) {
        const int before = int(user.messages().size());
        click(st.field);
        EXPECT_EQ(finder->ComboBox1->currentText(), QString::fromLatin1(st.key)) << st.field;
        if (*st.message) {
            ASSERT_EQ(user.messages().size(), before + 1) << st.field;
            EXPECT_EQ(user.messages().last(), QString::fromLatin1(st.message));
        } else {
            EXPECT_EQ(user.messages().size(), before) << st.field;
        }
    }
    finder->neuBtnClick();
    EXPECT_FALSE(finder->keyEditing());
    EXPECT_EQ(finder->neuBtn->text(), QStringLiteral("Index neu"));
    EXPECT_TRUE(finder->ListBox->isVisibleTo(finder.get()));
    EXPECT_FALSE(finder->FieldsBox->isVisibleTo(finder.get()));
    ASSERT_EQ(finder->ComboBox1->count(), 1);
    EXPECT_EQ(finder->ComboBox1->currentText(), QStringLiteral("FName;VName;GebDat;GebOrt;TaufOrt"));
    finder->Edit1->setText(QStringLiteral("ölberg"));
    EXPECT_EQ(hitPn(), 5);

    // The beginning of the existing key: that key is chosen, nothing new is built.
    finder->neuBtnClick();
    click("FName");
    click("VName");
    finder->neuBtnClick();
    EXPECT_EQ(user.messages().last(), QStringLiteral("Neuer Index\r\nFName;VName   ist bereits in\r\n"
                                                     "FName;VName;GebDat;GebOrt;TaufOrt\r\nenthalten."));
    EXPECT_EQ(finder->ComboBox1->count(), 1);
    EXPECT_EQ(finder->ComboBox1->currentIndex(), 0);
    finder->Edit1->setText(QStringLiteral("Mey"));
    EXPECT_EQ(hitPn(), 1);
}

}  // namespace

namespace {

// The name list in lookup mode (a person being typed): without a list the user is told to
// make one and nothing shows; with one, the typed name is looked up, without parents,
// options or choice.
TEST_F(TFindTest, NameListLookupShowsThePresentNamesOnly) {
    TFNom window;
    window.setDatabase(database.get());
    QList<int> chosen;
    window.hooks.displayPerson = [&](int pn) { chosen << pn; };
    window.OpenNameListLookup(QStringLiteral("Meyer, Lotte"));
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().first().startsWith(QStringLiteral("Sie müssen zuerst die NamenListe erzeugen")));

    window.OpenNameList(0);  // full mode builds it
    window.close();
    window.OpenNameListLookup(QStringLiteral("Meyer, Lotte"));
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(window.fullMode());
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("Meyer, Lotte"));
    const auto& r = window.lastResult();
    ASSERT_GE(r.selected, 0);
    EXPECT_EQ(r.pns[r.selected], 3);
    for (QWidget* w : {static_cast<QWidget*>(window.VatMemo), static_cast<QWidget*>(window.ListeNeuBtn),
                       static_cast<QWidget*>(window.mKekule), static_cast<QWidget*>(window.autoNeu)})
        EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(window.VatMemo->text().isEmpty());
    window.ListBoxMouseUp(r.selected);
    EXPECT_TRUE(chosen.isEmpty()) << "a look only, no choice";
    window.close();
    window.OpenNameList(0);
    EXPECT_TRUE(window.fullMode());
    EXPECT_TRUE(window.ListeNeuBtn->isVisible());
    window.close();
}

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

namespace {

class NameListOpening : public testsupport::HeadlessDbTest {};

// The first opening over a large tree builds the list: the window shows at once, says in red
// that the list is being made, moves its progress bar and shows the wait cursor until the
// list stands; then the notice goes and the bar is back at its start.
TEST_F(NameListOpening, TheWindowShowsTheBuildingOfTheListAndItsProgress) {
    createDatabase();
    QList<testsupport::PersonRow> rows;
    static const char* const surnames[] = {"Müller", "Wiśniewski", "Sokolov", "Ölberg", "Meier"};
    for (int pn = 1; pn <= 12000; ++pn)
        rows.append({pn, 0, 0, pn % 2 ? "m" : "f", surnames[pn % 5], "Anna", "1850.01.01"});
    addPersons(rows);
    ASSERT_TRUE(openDatabase());
    TFNom window;
    window.setDatabase(database.get());

    struct Seen {
        QStringList notices;     // the red notice as painted
        QList<int> bar;          // the bar's values as painted
        bool waitCursor = true;  // every painted notice under the wait cursor
    } seen;
    struct Watch : QObject {
        TFNom& w;
        Seen& s;
        Watch(TFNom& window, Seen& seen) : w(window), s(seen) { qApp->installEventFilter(this); }
        ~Watch() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() != QEvent::Paint) return false;
            if (o == w.BuildLabel && w.BuildLabel->isVisible()) {
                if (s.notices.isEmpty() || s.notices.last() != w.BuildLabel->text()) s.notices << w.BuildLabel->text();
                const QCursor* c = QApplication::overrideCursor();
                s.waitCursor = s.waitCursor && c && c->shape() == Qt::WaitCursor;
            }
            if (o == w.ProgressBar1 && (s.bar.isEmpty() || s.bar.last() != w.ProgressBar1->value()))
                s.bar << w.ProgressBar1->value();
            return false;
        }
    } watch(window, seen);
    window.OpenNameList(0);

    ASSERT_FALSE(seen.notices.isEmpty());
    EXPECT_EQ(seen.notices.first(), QStringLiteral("Namenliste wird geöffnet"));
    EXPECT_TRUE(seen.notices.contains(QStringLiteral("Namenliste wird erstellt"))) << seen.notices.join(u'|').toStdString();
    EXPECT_TRUE(seen.waitCursor);
    // The bar moved on while the list was made, up to its end, never back.
    EXPECT_GE(seen.bar.size(), 3) << seen.bar.size();
    EXPECT_TRUE(std::is_sorted(seen.bar.begin(), seen.bar.end() - 1));
    EXPECT_TRUE(seen.bar.contains(TFNom::ProgressSteps));
    // Ready: no notice, the bar at its start, the ordinary cursor, the names found.
    EXPECT_FALSE(window.BuildLabel->isVisible());
    EXPECT_EQ(window.ProgressBar1->value(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    window.Edit1->setText(QStringLiteral("Wiśniewski"));
    ASSERT_GE(window.lastResult().selected, 0);
    EXPECT_TRUE(window.lastResult().lines[window.lastResult().selected].startsWith(QStringLiteral("Wiśniewski, Anna")));
    window.close();
}

}  // namespace
