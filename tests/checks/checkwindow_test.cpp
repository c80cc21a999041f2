// The checks window as a user reaches it: "Überprüfungen" opens it, a plausibility run
// lists its error file in the tab of the error files, a double click on a message line
// shows the person in the main window; the run gives the same file as the run without
// windows. The other tabs' buttons and the error-file buttons work from the window.
#include "checks/tfcheck.h"
#include "checks/tfvbart.h"
#include "common/dates.h"
#include "mainwindow/programwindows.h"
#include "plausibilityfixture.h"
#include "support/familydbfixture.h"

#include <QDate>
#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>

namespace {

namespace f = familydb::fields;

// Drives the checks window through the main window's menu and its own widgets, and judges it by
// the files written, the database and the person shown. SetUp fixes the day, creates a small
// database with one planted error (person 2 is his own father) and shows person 4, so that a jump
// to person 1 or 2 is visible in CurrentPN. A test usually takes the window from openChecks(),
// sets and clicks widgets, and lets pending events run before it looks. doubleClickLine() turns a
// message line into a real mouse event.
class CheckWindowTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        // The day is fixed before the database and the windows exist, so that a date read at their
        // creation is already the fixed one.
        today_.emplace(QStringLiteral("15.12.2026"));
        createDatabase();
        // 1 and 3 are a couple with their son 4; 2 is his own father.
        addPersons({{1, 0, 0, "m", "Müller", "Johann", "1800.01.01"},
                    {2, 2, 0, "m", "Selbst", "Fritz", "1850.01.01"},
                    {3, 0, 0, "f", "Böhm", "Anna", "1802.01.01"},
                    {4, 1, 3, "m", "Müller", "Karl", "1830.01.01"}});
        // Marriage of persons 1 and 3, the parents of 4. The row goes into the table before the
        // database is opened.
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {checkstest::marriage(1, 1, 3, 1, "X", "01.01.1825")});
        openDatabase();
        form->DisplayEltern(4);
        // The starting point for the jumps: a test that ends at another person has really moved
        // there.
        ASSERT_EQ(state().CurrentPN, 4);
    }
    void TearDown() override {
        // The real day returns before the base class clears up.
        today_.reset();
        FamilyDbTest::TearDown();
    }
    TFCheck* openChecks() {
        QAction* item = form->menuItem(QStringLiteral("Checks1"));
        // EXPECT, because gtest's ASSERT macros return without a value and so cannot stand in a
        // function that returns a pointer. The check below keeps a missing item from being
        // triggered.
        EXPECT_TRUE(item && item->isEnabled());
        if (item) item->trigger();
        QApplication::processEvents();
        // May be null when the window did not open; the callers assert on it before they use it.
        return programWindows().FCheck;
    }
    // Double-clicks the line of the error file that holds the text.
    void doubleClickLine(TFCheck* w, const QString& part) {
        // Walks from the top, so the first line that holds the text is the one clicked.
        QTextBlock block = w->Memo1->document()->begin();
        while (block.isValid() && !block.text().contains(part)) block = block.next();
        // Ends only this helper, not the calling test, whose next check then fails as well.
        ASSERT_TRUE(block.isValid()) << w->Memo1->toPlainText().toStdString();
        QTextCursor c(block);
        // Three characters into the line, so that the click lands on its text and not on the edge
        // of the view.
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        // cursorRect() gives viewport coordinates, which the event sent to the viewport needs.
        const QPoint at = w->Memo1->cursorRect(c).center();
        QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(at), w->Memo1->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // A text edit gets its mouse events through its viewport. sendEvent() handles the click
        // before it returns; processEvents() then runs what the click queued.
        QApplication::sendEvent(w->Memo1->viewport(), &press);
        QApplication::processEvents();
    }
    // Optional, so that SetUp and TearDown decide how long the day is fixed, not the lifetime of
    // the fixture.
    std::optional<FixedToday> today_;  // the day every dated head shows
};

// The window is as large as its tabs need: on every tab each caption (check boxes, buttons,
// labels) has the room for its whole text, all tabs stand side by side without scroll arrows,
// and the size stays as opened.
TEST_F(CheckWindowTest, OpensSizedToItsContentWithEveryCaptionWhole) {
    TFCheck* w = openChecks();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    // Equal minimum and maximum mean that the user cannot resize the window.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    QTabBar* tabs = w->PageControl1->tabBar();
    int right = 0;
    // The right edge of the outermost tab; beyond the width of the bar it could be reached only by
    // scrolling.
    for (int i = 0; i < tabs->count(); ++i) right = std::max(right, tabs->tabRect(i).right());
    EXPECT_LE(right, tabs->width()) << "the last tab needs scrolling";
    for (int i = 0; i < w->PageControl1->count(); ++i) {
        // A page must be in front once before its widths count, as a hidden page may not have been
        // laid out yet.
        w->PageControl1->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* page = w->PageControl1->widget(i);
        SCOPED_TRACE(w->PageControl1->tabText(i).toStdString());
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
            // isVisibleTo(page) leaves out widgets hidden on purpose; one without a caption has
            // nothing to cut off.
            if (!b->isVisibleTo(page) || b->text().isEmpty()) continue;
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
        for (QLabel* l : page->findChildren<QLabel*>()) {
            // A label with word wrap may be narrower than its size hint, because its text goes on
            // in the next line.
            if (!l->isVisibleTo(page) || l->text().isEmpty() || l->wordWrap()) continue;
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        }
    }
}

TEST_F(CheckWindowTest, RunFromTheMenuListTheFileAndJumpToThePerson) {
    TFCheck* w = openChecks();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ADat->text(), QStringLiteral("01.01.1998"));
    // Only the person check runs, with three of its options off; the run without windows below has
    // to use the same set.
    w->Ahn->setChecked(true);
    w->mEinzPers->setChecked(false);
    w->mVNSex->setChecked(false);
    w->mSansPlace->setChecked(false);
    w->PlauBtn->click();
    QApplication::processEvents();

    // The file is listed and shown, the tab of the error files in front.
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("PlausiPersonen_ab.txt"));
    EXPECT_EQ(w->PageControl1->currentWidget()->objectName(), QStringLiteral("TabSheet3"));
    EXPECT_TRUE(w->Memo1->toPlainText().contains(QStringLiteral("PN= 2 eigener Vater")));
    // The run clears its own check box, so a second click does not repeat it unasked.
    EXPECT_FALSE(w->Ahn->isChecked());
    EXPECT_EQ(w->ADat->text(), QStringLiteral("15.12.2026"));  // the run date: today, by the fixture's fixed day
    EXPECT_EQ(w->AStat->text(), QStringLiteral("ab"));
    EXPECT_EQ(state().CurrentPN, 4);  // the person shown before the run is shown again

    doubleClickLine(w, QStringLiteral("PN= 2 eigener Vater"));
    EXPECT_EQ(state().CurrentPN, 2);

    // The same run without windows writes the same file.
    const QString path = state().DatabaseDir + QStringLiteral("PlausiPersonen_ab.txt");
    // Read now, because the run without windows writes to the same path and replaces this file.
    const QStringList fromWindow = checkstest::messageLines(path);
    checks::PlausiOptions o;
    o.ahn.run = true;
    o.mEinzPers = o.mVNSex = o.mSansPlace = false;
    const checks::PlausiResult r = checks::RunPlausibility(form->database(), o);
    EXPECT_EQ(r.persons.file, path);
    EXPECT_EQ(checkstest::messageLines(path), fromWindow);
}

TEST_F(CheckWindowTest, ErrorFileButtons) {
    TFCheck* w = openChecks();
    ASSERT_NE(w, nullptr);
    // The files are put into the folder behind the window's back; the load button has to find them
    // there.
    for (const char* name : {"PlausiEhen_ab.txt", "EheFehler.txt"}) {
        QFile file(state().DatabaseDir + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Kopf\r\n\r\n1.) PN= 1 Meldung\r\n");
    }
    w->LoadBtn->click();
    ASSERT_EQ(w->ComboBox1->count(), 2);
    EXPECT_EQ(w->ComboBox1->itemText(0), QStringLiteral("EheFehler.txt"));
    // The box is sorted with EheFehler.txt first, yet the selection is the second entry, not
    // simply the top one.
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("PlausiEhen_ab.txt"));
    // Edited and saved; deleted without a question; the last one leaves "(leer)".
    w->Memo1->appendPlainText(QStringLiteral("2.) PN= 3 von Hand"));
    w->SaveBtn->click();
    EXPECT_TRUE(checkstest::messageLines(state().DatabaseDir + QStringLiteral("PlausiEhen_ab.txt"))
                    .contains(QStringLiteral("2.) PN= 3 von Hand")));
    // Deletes the file shown; the box then moves on to the one that is left.
    w->DeleteBtn->click();
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("PlausiEhen_ab.txt")));
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("EheFehler.txt"));
    w->DeleteBtn->click();
    // The count stays at one: with no file left, the entry "(leer)" fills the box.
    ASSERT_EQ(w->ComboBox1->count(), 1);
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("(leer)"));
    EXPECT_TRUE(user.questions().isEmpty());
}

TEST_F(CheckWindowTest, CorrectionsAndMemoChecksRunFromTheirTabs) {
    TFCheck* w = openChecks();
    ASSERT_NE(w, nullptr);
    {
        db::Table* a = form->database().ATab;
        // The table must stand on person 1 before edit(), since the values go into the current
        // record.
        ASSERT_TRUE(a->findKey({1}));
        a->edit();
        a->setValue(f::VName, QStringLiteral("Johann *Georg*"));
        // Material for the memo check in the second half of the test, which reports it as "Zeile
        // 1=".
        a->setValue(f::Memo, QStringLiteral("/°Unterschrift°/"));
        a->post();
    }
    w->kRufN->setChecked(true);
    w->RufNcodBox->button(2)->click();  // "GROSS" takes no side and no place
    EXPECT_FALSE(w->RufNGrp1->button(1)->isEnabled());
    // Back to the first coding, which allows a side again; the correction below runs with it.
    w->RufNcodBox->button(0)->click();
    EXPECT_TRUE(w->RufNGrp1->button(1)->isEnabled());
    w->KorrBtn->click();
    QApplication::processEvents();
    // Looked up again, as the correction run may have left the table on another record.
    ASSERT_TRUE(form->database().ATab->findKey({1}));
    // The stars around Georg are gone and the chosen coding puts ° behind the name instead.
    EXPECT_EQ(form->database().ATab->value(f::VName).toString(), QStringLiteral("Johann Georg°"));
    EXPECT_FALSE(w->kRufN->isChecked());

    w->CheckBox2->setChecked(true);
    // The run moves the stamp on by one: aa becomes ab, which appears in the file name and in the
    // edit afterwards.
    w->MStat->setText(QStringLiteral("aa"));
    w->Anwenden2->click();
    QApplication::processEvents();
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("PlausiMemoFehler_ab.txt"));
    EXPECT_EQ(w->MStat->text(), QStringLiteral("ab"));
    doubleClickLine(w, QStringLiteral("Zeile 1="));
    EXPECT_EQ(state().CurrentPN, 1);
}

TEST_F(CheckWindowTest, SourceDocumentOpensWithItsEntryFound) {
    TFCheck* w = openChecks();
    ASSERT_NE(w, nullptr);
    const QString doc = state().DatabaseDir + QStringLiteral("Dok/Kirche.rtf");
    QDir().mkpath(state().DatabaseDir + QStringLiteral("Dok"));
    QFile file(doc);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The number 3 occurs twice, as [3] and as (3), so that the kind of bracket has to decide.
    // \'e4 and \'fc are the RTF codes of ä and ü.
    file.write("{\\rtf1\\ansi {\\pict\\pngblip 89504e47}Eintr\\'e4ge\\par [2] Taufe Johann\\par [3] Taufe Karl M\\'fcller\\par (3) Trauung\\par}");
    // Closed at once, so that the whole text is on disk before the viewer reads it.
    file.close();
    // The line is handed over directly, without an error file and a double click.
    w->FollowErrorLine(QStringLiteral("4.) Datei ") + doc + QStringLiteral(" Ident=[3]"));
    ASSERT_FALSE(w->lastDocumentView.isNull());
    auto* text = w->lastDocumentView->findChild<QPlainTextEdit*>(QStringLiteral("Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("[3]"));
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Taufe Karl Müller")));
    // Closed before the second line is followed, so that the next view is looked at on its own.
    w->lastDocumentView->close();
    // The round bracket is another entry.
    w->FollowErrorLine(QStringLiteral("4.) Datei ") + doc + QStringLiteral(" Ident=(3)"));
    ASSERT_FALSE(w->lastDocumentView.isNull());
    text = w->lastDocumentView->findChild<QPlainTextEdit*>(QStringLiteral("Text"));
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("(3)"));
    // Both entries hold a 3, so the position is checked too: (3) stands behind the line with Karl,
    // [3] before the name.
    EXPECT_GT(text->textCursor().selectionStart(), text->toPlainText().indexOf(QStringLiteral("Karl")));
    w->lastDocumentView->close();
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
}

TEST_F(CheckWindowTest, WindowFileKeepsPositionAndPersonNumbers) {
    TFCheck* w = openChecks();
    ASSERT_NE(w, nullptr);
    w->mPNs->setChecked(true);
    w->move(140, 90);
    // Hiding is what writes the file; there is no separate save.
    w->hide();
    QFile ini(state().DatabaseDir + QStringLiteral("FCheck.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // Width and height are checked by key only, because their values depend on fonts and style.
    for (const char* key : {"[Fenster]", "Left=140", "Top=90", "mPNs=1", "Width=", "Height="})
        EXPECT_TRUE(text.contains(key)) << key << "\n" << text.toStdString();
    // Changed after the file was written, so the tick seen after show() can only come from reading
    // the file again.
    w->mPNs->setChecked(false);
    w->show();
    EXPECT_TRUE(w->mPNs->isChecked());
    EXPECT_EQ(w->pos().x(), 140);
    w->hide();
}

TEST_F(CheckWindowTest, ConnectionKindsWindowFromItsMenuItem) {
    QAction* item = form->menuItem(QStringLiteral("Verbunddbndern1"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    checks::TFVbART* window = nullptr;
    // The test has no pointer to this window, so it searches the top-level windows for a visible
    // one of the type.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* v = dynamic_cast<checks::TFVbART*>(top); v && v->isVisible()) window = v;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tabelle Verbund.db: ART prüfen und ändern"));
    window->CheckBtn->click();
    // The fixture stores no connections, so the check runs over an empty table and still reports
    // its count.
    EXPECT_EQ(window->PLabel->text(), QStringLiteral("0 Einträge"));
    // A second use raises the same window.
    item->trigger();
    // Counts the visible windows of the type: a second trigger that built a new one would give 2.
    int open = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (dynamic_cast<checks::TFVbART*>(top) && top->isVisible()) ++open;
    EXPECT_EQ(open, 1);
    window->close();
}

}  // namespace
