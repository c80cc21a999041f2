// Editing on the person page of the main window: a new father typed and linked from the
// page "neu als", the lock of the person's fields and its release by a typing key, Esc and
// Enter, Page Up and Page Down, the calendar key on a date edit, the age field, and the
// delete from the menu "Bearbeiten".
//
//   Hans (1) oo Eva (2): Karl (3, *1850); Berta (4) has no parents.

#include "common/dates.h"
#include "familydb/fields.h"
#include "mainwindow/dateedits.h"
#include "mainwindow/editing.h"
#include "mainwindow/editkeys.h"
#include "familydb/programcontext.h"
#include "mainwindow/settingslink.h"
#include "settings/optionids.h"
#include "commonwin/kalend.h"
#include "familydb/dboptions.h"
#include "familydb/deletion.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/historylists.h"
#include "mainwindow/personoptions.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "settings/tfeinst.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QMenu>
#include <QTabWidget>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariantMap>

namespace {

using testsupport::appendRows;
using testsupport::FamilyDbTest;
namespace f = familydb::fields;
namespace tables = familydb::tables;

// Builds one row of the persons table as a field map. A parent number of 0 means no parent, and
// the birth date is given in the stored form with the year first, so "1850.03.05" is shown as
// 05.03.1850. Death date, places and second dates are left out, and several tests count on them
// being empty.
QVariantMap person(int pn, int vater, int mutter, const char* sex, const char* fname, const char* vname,
                   const char* birth) {
    return {{f::PN, pn},           {f::Vater, vater},
            {f::Mutter, mutter},   {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, QString::fromUtf8(fname)}, {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromLatin1(birth)}, {f::Rel, QStringLiteral("rk")}, {f::Punt, QStringLiteral("nein")}};
}

// Every test of this class starts from the same four persons and one marriage, drives the form
// through its widgets and then reads the tables behind it. The form, its tables and the recorded
// user dialogs are shared state: a helper that moves a table's cursor moves it for the form as
// well.
class EditingPageTest : public FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        // The rows are written to the database directory before openDatabase(), so the form meets
        // them as existing data. The numbers 1 to 4 are taken, which is why the tests expect the
        // next new person to be 5.
        appendRows(state().DatabaseDir, tables::Ahnen, {
            person(1, 0, 0, "m", "Adam", "Hans", "1820.01.01"),
            person(2, 0, 0, "f", "Eva", "Eva", "1822.02.02"),
            person(3, 1, 2, "m", "Adam", "Karl", "1850.03.05"),
            person(4, 0, 0, "f", "Berg", "Berta", "1851.05.05"),
        });
        // Number 1 on both sides makes this the first marriage of Hans and of Eva. Karl is tied to
        // them by his own Vater and Mutter fields, not by this row.
        appendRows(state().DatabaseDir, tables::Ehen,
                   {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, QStringLiteral("X")}}});
        state().CurrentPN = 4;
        openDatabase();
        // Opening may leave recorded calls behind. They are dropped here, so the exact counts of
        // beeps, questions and messages in the tests start at zero.
        user.clearCalls();
    }
    // Returns null for a name the form does not have. Most callers use the result at once, so a
    // renamed field shows up as a crash of the test rather than as a failed expectation.
    QLineEdit* edit(const char* name) { return form->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Sends a key press straight to the widget, without a release and without needing the focus.
    // sendEvent() is synchronous, so the effects are there when the call returns. A key that is
    // meant to type must also bring its text, because a line edit inserts the text and not the key
    // code.
    void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(w, &press);
    }
    // Makes the person the shown one; the commands and buttons used afterwards refer to this
    // person.
    void show(int pn) { form->DisplayEltern(pn); }
    // Types a text key by key, as the keyboard does.
    void type(QWidget* w, const QString& text) {
        // Digits get their own key code. Every letter is sent as Key_A and everything else as
        // Key_Space, with the real character in the text: the "." of "3.1850" arrives as Key_Space
        // with the text ".". That is enough for the line edit, but not for testing a shortcut that
        // looks at the key code.
        for (QChar c : text)
            key(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : c.isLetter() ? Qt::Key_A : Qt::Key_Space, Qt::NoModifier, QString(c));
    }
    // Moves the cursor of ATab to the person and leaves it there. Check what the page shows first,
    // since later reads of ATab refer to this record.
    int vaterOf(int pn) {
        form->database().GoToPN(pn);
        return form->ATab->fieldByName(f::Vater).asInteger();
    }
};

TEST_F(EditingPageTest, ANewFatherIsTypedLinkedAndShown) {
    show(4);
    auto* button = form->findChild<QPushButton*>(QStringLiteral("Vat1Btn"));
    ASSERT_TRUE(button);
    // The answer has to be ready before the click, because the question is asked while the click
    // is being handled.
    user.answerYes();
    button->click();
    ASSERT_EQ(form->ATab->state(), db::TableState::Insert);
    // The star marks a number that is proposed but not yet posted. Four persons exist, so the new
    // one is *5; after Enter the same edit shows a plain 5.
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("*5"));
    EXPECT_FALSE(edit("EditVName")->isReadOnly());
    // The sex comes from the relation chosen, without any typing: a father is "m".
    EXPECT_EQ(edit("EditG")->text(), QStringLiteral("m"));
    edit("EditFName")->setText(QStringLiteral("Berg"));
    edit("EditVName")->setText(QStringLiteral("Ludwig"));
    // Entered without leading zeros on purpose. The page must show 03.04.1820 after posting, which
    // proves that the date was read and written back and not just left standing.
    edit("GDatEdit")->setText(QStringLiteral("3.4.1820"));
    // Enter in any of the person's fields is expected to finish the whole record: it posts the new
    // person, links him to Berta and locks the fields again.
    key(edit("EditVName"), Qt::Key_Return);
    ASSERT_EQ(form->ATab->state(), db::TableState::Browse);
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("5")) << "the page shows the new father";
    EXPECT_EQ(edit("EditVName")->text(), QStringLiteral("Ludwig"));
    EXPECT_EQ(edit("GDatEdit")->text(), QStringLiteral("03.04.1820"));
    EXPECT_TRUE(edit("EditVName")->isReadOnly());
    // The link is stored in the child's record, not in the father's, so Berta's row is read. This
    // comes after the checks of the page because vaterOf() moves the cursor.
    EXPECT_EQ(vaterOf(4), 5);
    // Compares the whole list, so a second question, for instance one about the link, would fail
    // the test too.
    EXPECT_EQ(user.questions(), QStringList{QStringLiteral("Soll neue Person als Vater angelegt werden?")});
}

TEST_F(EditingPageTest, EscCancelsTheNewPersonAndShowsTheReferenceAgain) {
    show(4);
    user.answerYes();
    form->findChild<QPushButton*>(QStringLiteral("Mut1Btn"))->click();
    ASSERT_EQ(form->ATab->state(), db::TableState::Insert);
    // The key goes to a field other than the button that started the insertion, since Esc has to
    // work from the person's fields.
    key(edit("EditFName"), Qt::Key_Escape);
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("4"));
    // The cancelled row must not remain as an empty fifth person, and the pending mark checked
    // below must go with it. Otherwise the form would still believe an insertion was under way.
    EXPECT_EQ(form->ATab->recordCount(), 4);
    EXPECT_FALSE(form->database().editing().InsertPending);
}

// Runs the same key through both settings of the option mEntSp. Switched off, a typing key on a
// locked field gives a beep and changes nothing; switched on, it puts the record into the edit
// state.
TEST_F(EditingPageTest, LockedFieldsBeepOrUnlock) {
    show(3);
    settingslink::setOptionChecked(settings::options::mEntSp, false);
    key(edit("EditFName"), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);
    key(edit("EditFName"), Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    // The beep count runs on from the refused "x", so an unchanged 1 means that the copy key was
    // neither refused nor taken as typing.
    EXPECT_EQ(user.beeps(), 1) << "Ctrl+C does not edit";
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    key(edit("EditFName"), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(form->ATab->state(), db::TableState::Edit);
    EXPECT_FALSE(edit("EditFName")->isReadOnly());
    // Typed text goes in with Enter.
    edit("EditFName")->setText(QStringLiteral("Adamsen"));
    key(edit("EditFName"), Qt::Key_Return);
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);
    // Goes back to the record in the table, so that the next check reads the stored value and not
    // the text still standing in the edit.
    form->database().GoToPN(3);
    EXPECT_EQ(form->ATab->fieldByName(f::FName).asString(), QStringLiteral("Adamsen"));
}

TEST_F(EditingPageTest, InvalidDateIsRefusedAndTheRecordStaysForCorrection) {
    show(3);
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    // A digit typed into the date field releases the lock just as a letter does in a name field.
    // The text it may leave there does not matter, as setText() replaces it.
    key(edit("SDatEdit"), Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    ASSERT_EQ(form->ATab->state(), db::TableState::Edit);
    edit("SDatEdit")->setText(QStringLiteral("30.02.1900"));
    key(edit("SDatEdit"), Qt::Key_Return);
    // A refused date must not end the edit state, or the user would lose the other changes made to
    // the record. The message repeats the text as typed; only its start is compared, because more
    // may follow.
    EXPECT_EQ(form->ATab->state(), db::TableState::Edit);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().startsWith(QStringLiteral("ungültiges Datum: 30.02.1900")));
    // Esc gives up the edit, after which the stored death date must still be empty, as it was in
    // the row built by person().
    key(edit("SDatEdit"), Qt::Key_Escape);
    form->database().GoToPN(3);
    EXPECT_EQ(form->ATab->fieldByName(f::SterDat).asString(), QString()) << "nothing stored";
}

TEST_F(EditingPageTest, PageKeysStepThroughTheFields) {
    show(3);
    // Focus can be given only inside a shown window, so this test needs the form on screen. The
    // other key tests send their events straight to the widget.
    form->show();
    edit("EditVName")->setFocus();
    key(edit("EditVName"), Qt::Key_PageDown);
    // Lets queued events run before the focus is read, in case the step to the next field is
    // carried out later than the key press.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), edit("EditVName2"));
    // The key is sent to EditFName while the focus is still on EditVName2. As EditFName has no
    // predecessor, nothing may take the focus, so it stays where Page Down put it.
    key(edit("EditFName"), Qt::Key_PageUp);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), edit("EditVName2")) << "there is no field before the first";
}

TEST_F(EditingPageTest, CalendarKeyOnADateEdit) {
    show(3);
    key(edit("GDatEdit"), Qt::Key_F12);
    ASSERT_TRUE(Kalend());
    EXPECT_TRUE(Kalend()->isVisible());
    // Closed before the second key press. If it stayed open, the check for the empty date could
    // not tell the old window from a newly opened one.
    Kalend()->close();
    // An empty date: the calendar does not stay open.
    key(edit("SDatEdit"), Qt::Key_F12);
    // Both outcomes are accepted, no calendar object at all or one that is hidden, since Karl has
    // no death date for it to show.
    EXPECT_TRUE(!Kalend() || !Kalend()->isVisible());
}

TEST_F(EditingPageTest, AgeGivesTheMissingDeathDate) {
    show(3);
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    // The age field takes part in the lock like the other fields: a digit typed there opens the
    // record for editing.
    key(form->AltEdit, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    ASSERT_EQ(form->ATab->state(), db::TableState::Edit);
    form->AltEdit->setText(QStringLiteral("60"));
    // setText() does not emit editingFinished(), which a line edit sends on Enter or on losing the
    // focus. It is emitted by hand to start the calculation: birth in 1850 plus 60 years gives
    // 1910.
    emit form->AltEdit->editingFinished();
    EXPECT_EQ(edit("SDatEdit")->text(), QStringLiteral("(err) 1910")) << "a computed year shows as such";
    key(edit("SDatEdit"), Qt::Key_Return);
    form->database().GoToPN(3);
    // The computed date is stored in two parts. The mark "e" goes to SD and is what the page shows
    // as "(err)", while SterDat holds the key of a date with blank day and month.
    EXPECT_EQ(form->ATab->fieldByName(f::SD).asString(), QStringLiteral("e"));
    EXPECT_EQ(form->ATab->fieldByName(f::SterDat).asString(), DisplayToDateKey(QStringLiteral("  .  .1910")));
}

TEST_F(EditingPageTest, DeleteFromTheMenuAsksFirst) {
    show(4);
    QAction* del = form->menuItem(QStringLiteral("Personlschen1"));
    ASSERT_TRUE(del);
    ASSERT_TRUE(del->isEnabled());
    // With the answer no, the record count must stay at 4. The same menu item is then used again
    // with yes, so the two runs differ only in the answer and the person shown.
    user.answerNo();
    del->trigger();
    EXPECT_EQ(form->ATab->recordCount(), 4);
    // Showing Karl and then Hans adds them to the history next to Berta, who was shown at the
    // start. Hans comes last because he is the one to be deleted.
    show(3);
    show(1);
    auto historyPNs = [this] {
        QStringList pns;
        // A history entry begins with the person's number followed by a blank, so the first word
        // is enough to recognise the person whatever name or dates follow.
        for (const QString& e : history::names(form->PersonHistory))
            pns << e.section(QLatin1Char(' '), 0, 0);
        pns.sort();
        return pns;
    };
    // Without this check the later "not contained" could pass merely because Hans had never
    // entered the history.
    ASSERT_TRUE(historyPNs().contains(QStringLiteral("1")));
    user.answerYes();
    del->trigger();
    // The question shows the birth date in display form, 01.01.1820, although 1820.01.01 is
    // stored. The dots after the plus sign stand where a death date is lacking.
    EXPECT_EQ(user.questions().last(), QStringLiteral("Datensatz löschen?\r\n\r\nPN 1: Adam, Hans *01.01.1820 +..."))
        << "the question names the person";
    EXPECT_EQ(form->ATab->recordCount(), 3);
    // Deleting Hans must also clear the references to him. Karl had 1 as his father and now has 0,
    // so no child points to a number that no longer exists.
    EXPECT_EQ(vaterOf(3), 0);
    // Only the deleted person leaves the history; the others shown stay in it.
    const QStringList after = historyPNs();
    EXPECT_FALSE(after.contains(QStringLiteral("1")));
    EXPECT_TRUE(after.contains(QStringLiteral("3")));
    EXPECT_TRUE(after.contains(QStringLiteral("4")));
}

TEST_F(EditingPageTest, DeleteWhileAnotherTableIsTypedSaysSo) {
    show(3);
    // Leaves the marriage table in the edit state without any change. That alone must block the
    // deletion, because deleting a person can also touch marriages.
    form->ETab->edit();
    user.clearCalls();
    form->menuItem(QStringLiteral("Personlschen1"))->trigger();
    EXPECT_TRUE(user.questions().isEmpty()) << "nothing is asked, nothing deleted";
    // The message names the table that is still being edited, so the user knows which entry to
    // finish first.
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Tabelle \r\n\r\nEhen.db\r\n\r\n ist noch in Bearbeitung!")});
    EXPECT_EQ(form->ATab->recordCount(), 4);
    // Ends the edit opened above, so the table is not left half edited when the fixture is taken
    // down.
    form->ETab->cancel();
}

TEST_F(EditingPageTest, NewRelativeStartsWithEmptyPanels) {
    show(3);
    // Makes sure that the panel had content for Karl. The empty panels checked after the click
    // then prove that it was cleared, not that it had never been filled.
    ASSERT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("Adam")));
    user.answerYes();
    form->findChild<QPushButton*>(QStringLiteral("Geschw1Btn"))->click();
    ASSERT_EQ(form->ATab->state(), db::TableState::Insert);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(form->Memo3->toPlainText().isEmpty());
    EXPECT_TRUE(form->Memo2->toPlainText().isEmpty());
    form->menuItem(QStringLiteral("rckgngig1"))->trigger();
}

// Works on the marriage table directly instead of through a page. This shows that the defaults on
// append and the checks on post belong to the table's events and hold wherever a marriage is
// entered.
TEST_F(EditingPageTest, MarriagePostedAnywhereGetsItsDefaultsAndChecks) {
    show(3);
    // Lifts the restriction to the shown person's marriages, so the new row is appended to the
    // whole table and stays reachable after posting.
    form->ETab->cancelRange();
    form->ETab->append();
    EXPECT_EQ(form->ETab->fieldByName(f::PNM).asInteger(), 3) << "the shown man is the husband";
    EXPECT_EQ(form->ETab->fieldByName(f::V).asString(), QStringLiteral("X"));
    form->ETab->setValue(f::ENrM, 2);
    form->ETab->setValue(f::ENrF, 0);
    // A date without its day, written carelessly. Posting pads the missing day with two blanks, "
    // .06.1860", so that the parts of the date stand at fixed positions. In the same way the
    // capital C in D becomes a small one.
    form->ETab->setValue(f::Datum, QStringLiteral(".06.1860"));
    form->ETab->setValue(f::D, QStringLiteral("C"));
    // Cleared right before post(), so the single message expected below can come only from the
    // check made while posting.
    user.clearCalls();
    form->ETab->post();
    EXPECT_EQ(form->ETab->fieldByName(f::Datum).asString(), QStringLiteral("  .06.1860"));
    EXPECT_EQ(form->ETab->fieldByName(f::D).asString(), QStringLiteral("c"));
    ASSERT_EQ(user.messages().size(), 1) << qPrintable(user.messages().join(QLatin1Char('|')));
    // Karl was born on 05.03.1850 and marries in June 1860, which makes him 10. No wife is
    // entered, so there is no second person whose age could be reported.
    EXPECT_TRUE(user.messages()[0].startsWith(QStringLiteral("PN 3 Fehler Möglicherweise  Heiratsalter: 10:")));
}

// The lowest marriage age of the checks window is the one the page's checks use.
TEST_F(EditingPageTest, MarriageCheckReadsTheChecksWindowThreshold) {
    // The same marriage as in the test before, at the age of 10, but with the lowest age set to 9.
    // Now 10 is not below the limit and posting must stay silent.
    settingslink::setOptionText(familydb::options::minHA, QStringLiteral("9"));
    show(3);
    form->ETab->cancelRange();
    form->ETab->append();
    form->ETab->setValue(f::ENrM, 2);
    form->ETab->setValue(f::ENrF, 0);
    form->ETab->setValue(f::Datum, QStringLiteral(".06.1860"));
    user.clearCalls();
    form->ETab->post();
    EXPECT_TRUE(user.messages().isEmpty()) << qPrintable(user.messages().join(QLatin1Char('|')));
}

// The popup's actions are chosen by number: 1 cuts, 2 copies and 3 pastes. Cutting from the popup
// opens the record even with the option mEntSp switched off, unlike a typing key, which only beeps
// then.
TEST_F(EditingPageTest, PopupCutUnlocksWithoutTheOption) {
    show(3);
    settingslink::setOptionChecked(settings::options::mEntSp, false);
    QLineEdit* name = edit("EditVName");
    // Selects "Ka" of "Karl". Copying leaves the selection in place, so the cut that follows takes
    // the same two letters and leaves "rl".
    name->setSelection(0, 2);
    PersonFieldPopupAction(*form, name, 2);
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse) << "copying does not unlock";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ka"));
    PersonFieldPopupAction(*form, name, 1);
    EXPECT_EQ(form->ATab->state(), db::TableState::Edit);
    EXPECT_EQ(name->text(), QStringLiteral("rl"));
    // Puts the cursor behind "rl" so the place of the paste is certain. The clipboard still holds
    // "Ka", and the result is "rlKa".
    name->setCursorPosition(2);
    PersonFieldPopupAction(*form, name, 3);
    EXPECT_EQ(name->text(), QStringLiteral("rlKa"));
    key(name, Qt::Key_Return);
    form->database().GoToPN(3);
    EXPECT_EQ(form->ATab->fieldByName(f::VName).asString(), QStringLiteral("rlKa"));
}

TEST_F(EditingPageTest, PlacesAndDatesAreDraggedBetweenTheirFieldsOnly) {
    show(3);
    // Plays a drag from one field to another and returns whether the target accepted it. The drop
    // is sent only after an accepted enter event, as Qt itself does; a refused target therefore
    // never sees the drop.
    auto offer = [this](const char* from, const char* to, bool drop) {
        // The caller owns the drag data. The events keep a bare pointer to it, so it has to live
        // until both have been handled.
        std::unique_ptr<QMimeData> data(FieldDragData(edit(from)));
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit(to), &enter);
        if (enter.isAccepted() && drop) {
            QDropEvent dropped(QPointF(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit(to), &dropped);
        }
        return enter.isAccepted();
    };
    // Both are place fields, so only the lock can be the reason for the refusal here. The same
    // pair is accepted in the first case below, once the record is open.
    EXPECT_FALSE(offer("EditGebOrt", "EditHerkunft", false)) << "not while the person is locked";
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    key(edit("EditGebOrt"), Qt::Key_H, Qt::NoModifier, QStringLiteral("H"));
    ASSERT_EQ(form->ATab->state(), db::TableState::Edit);
    edit("EditGebOrt")->setText(QStringLiteral("Hamm"));
    edit("GDatEdit")->setText(QStringLiteral("05.03.1850"));
    struct Case {
        const char* from;
        const char* to;
        bool accepted;
    };
    // Places go to places and dates to dates; a name into a place, a place into a date or a date
    // into a place is refused. The cases run on one open record, so the accepted drops add up and
    // are stored together at the end.
    const Case cases[] = {
        {"EditGebOrt", "EditHerkunft", true}, {"EditGebOrt", "EditSterOrt", true},
        {"EditVName", "EditTaufOrt", false},  {"GDatEdit", "SDatEdit", true},
        {"EditGebOrt", "BDatEdit", false},    {"GDatEdit", "EditBestOrt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // Read anew for each case, because earlier drops may already have filled a target. A
        // refused drag must leave exactly this text.
        const QString before = edit(c.to)->text();
        EXPECT_EQ(offer(c.from, c.to, true), c.accepted);
        EXPECT_EQ(edit(c.to)->text(), c.accepted ? edit(c.from)->text() : before);
    }
    key(edit("EditGebOrt"), Qt::Key_Return);
    form->database().GoToPN(3);
    EXPECT_EQ(form->ATab->fieldByName(f::Herkunft).asString(), QStringLiteral("Hamm"));
    // The birth date dragged to the death field, 05.03.1850, is stored like a typed one, with the
    // year first.
    EXPECT_EQ(form->ATab->fieldByName(f::SterDat).asString(), QStringLiteral("1850.03.05"));
}

// Uses plain numbers and no form, as both functions only compute positions. What is called forward
// here moves toward the start of the text or list, the other direction toward its end.
TEST(WheelSteps, MemoAndListStayWithinTheirBounds) {
    struct MemoCase {
        const char* what;
        int length, caret, selection;
        bool forward;
        int newCaret, selectionEnd;
    };
    // The caret moves by 100 characters and is held between 0 and the length: 20 becomes 120, 60
    // becomes 0, and 0 in a text of 50 becomes 50. The selection then spans at least 10
    // characters, so 120 ends at 130, but a former one of 30 is kept and ends at 150. The end is
    // also held at the length of the text.
    const MemoCase memos[] = {
        {"short memo, backward from the start", 50, 0, 0, false, 50, 50},
        {"long memo, backward", 500, 20, 0, false, 120, 130},
        {"former selection kept when longer", 500, 20, 30, false, 120, 150},
        {"forward past the start", 500, 60, 0, true, 0, 10},
    };
    for (const MemoCase& c : memos) {
        SCOPED_TRACE(c.what);
        const editkeys::MemoWheelStep s = editkeys::MemoWheel(c.length, c.caret, c.selection, c.forward);
        EXPECT_EQ(s.caret, c.newCaret);
        EXPECT_EQ(s.selectionEnd, c.selectionEnd);
    }
    EXPECT_EQ(editkeys::ListWheel(5, 4, false), 4) << "stays on the last item";
    EXPECT_EQ(editkeys::ListWheel(5, 0, true), 0) << "stays on the first item";
    EXPECT_EQ(editkeys::ListWheel(5, 2, false), 3);
    // An empty list has no item to stay on, so the result is -1, the usual value for no current
    // row.
    EXPECT_EQ(editkeys::ListWheel(0, 0, false), -1);
}


// ---------------------------------------------------------------- the pages' buttons

TEST_F(EditingPageTest, PageButtonsShowTheirWholeCaptions) {
    form->resize(759, 760);  // the built-in width
    // The widths and heights are settled by the layout of a shown window, so the form has to be
    // visible before the buttons are measured.
    form->show();
    for (int page = 0; page < form->PageControl1->count(); ++page) {
        form->PageControl1->setCurrentIndex(page);
        // A page that has just come to the front is laid out when its events run. Measuring
        // earlier could find the sizes of a page never shown before.
        QApplication::processEvents();
        const QList<QPushButton*> buttons = form->PageControl1->widget(page)->findChildren<QPushButton*>();
        // Keeps the loop from passing without checking anything when a page has no buttons.
        ASSERT_FALSE(buttons.isEmpty());
        for (QPushButton* b : buttons) {
            // Some buttons are hidden because they do not fit the shown person. They are skipped,
            // since a hidden widget need not have been laid out.
            if (b->isHidden())
                continue;
            SCOPED_TRACE(b->objectName().toStdString());
            const int textWidth = b->fontMetrics().horizontalAdvance(b->text());
            // The 8 pixels on top of the text width leave room for the button's frame, so a
            // caption that just fits the bare width still fails.
            EXPECT_GE(b->width(), textWidth + 8) << "the caption is not clipped";
            EXPECT_GE(b->height(), b->fontMetrics().height()) << "the button keeps its height";
            // geometry() is relative to the button's parent and rect() to the page itself, so the
            // two can be compared for buttons that sit directly on the page.
            EXPECT_TRUE(form->PageControl1->widget(page)->rect().contains(b->geometry())) << "the button lies on its page";
        }
    }
}

TEST_F(EditingPageTest, RelativeButtonsFollowTheShownPersonAndThePage) {
    // isHidden() tells a button that was itself hidden from one that merely lies on a page not in
    // front, where isVisible() would be false for both. A missing button is reported and then
    // counted as hidden, which avoids using a null pointer.
    auto hidden = [this](const char* name) {
        auto* b = form->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_TRUE(b) << name;
        return !b || b->isHidden();
    };
    // A case lists just the buttons it makes a statement about; the others on the page are not
    // checked.
    struct Case {
        int page;  // index of PageControl1
        int pn;
        std::vector<std::pair<const char*, bool>> visible;
    };
    // On page 0, buttons for existing relatives and buttons for new ones exclude each other: Karl
    // has a father, so VatBtn shows and Vat1Btn does not, and for Berta it is the reverse. A
    // sibling needs known parents. Page 1 assigns, so a parent is offered where none is set; page
    // 2 detaches, so it is offered where one is.
    const Case cases[] = {
        // Karl has both parents, Berta none, Hans a marriage with Eva.
        {0, 3, {{"VatBtn", true}, {"MutBtn", true}, {"PartBtn", false}, {"Vat1Btn", false}, {"Mut1Btn", false},
                {"Geschw1Btn", true}, {"Kind1Btn", true}}},
        {0, 4, {{"VatBtn", false}, {"MutBtn", false}, {"Vat1Btn", true}, {"Mut1Btn", true}, {"Geschw1Btn", false}}},
        {0, 1, {{"PartBtn", true}}},
        {1, 3, {{"Vat2Btn", false}, {"Mut2Btn", false}, {"Geschw2Btn", true}, {"Kind2Btn", false}}},
        {1, 1, {{"Vat2Btn", true}, {"Kind2Btn", true}}},
        {2, 3, {{"Vat3Btn", true}, {"Mut3Btn", true}, {"Part3Btn", false}}},
        {2, 4, {{"Vat3Btn", false}, {"Mut3Btn", false}}},
        {2, 1, {{"Part3Btn", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", person " << c.pn);
        // The page is chosen first and the person second, so the buttons are judged with both in
        // place. The cases also change pages and persons in mixed order, which would show a state
        // left over from the case before.
        form->PageControl1->setCurrentIndex(c.page);
        show(c.pn);
        for (const auto& [name, on] : c.visible)
            EXPECT_EQ(!hidden(name), on) << name;
    }
    // The menu items follow their buttons.
    form->PageControl1->setCurrentIndex(0);
    show(3);
    // The menu item for a new father follows Vat1Btn: disabled for Karl, who has one, and enabled
    // for Berta. The item for siblings behaves the other way round.
    EXPECT_FALSE(form->menuItem(QStringLiteral("Vater1"))->isEnabled());
    EXPECT_TRUE(form->menuItem(QStringLiteral("Geschwister1"))->isEnabled());
    show(4);
    EXPECT_TRUE(form->menuItem(QStringLiteral("Vater1"))->isEnabled());
    EXPECT_FALSE(form->menuItem(QStringLiteral("Geschwister1"))->isEnabled());

    // "zuordnen als" with a remembered person: a child is offered only for a shown person
    // without parents.
    form->PageControl1->setCurrentIndex(1);
    show(1);
    // The button remembers the person shown at the moment, so Hans has to be shown before the
    // click and the next person after it.
    form->findChild<QPushButton*>(QStringLiteral("P1MerkBtn"))->click();
    show(3);
    EXPECT_TRUE(hidden("Kind2Btn")) << "Karl has parents";
    show(4);
    EXPECT_FALSE(hidden("Kind2Btn")) << "Berta has none";
}

// Hans has a second marriage with Grete (5) and its row is selected in the grid: the page's
// relative commands act on it, not on his first marriage with Eva.
TEST_F(EditingPageTest, RelativeCommandsActOnTheSelectedSecondMarriage) {
    // The rows are appended to the table files themselves, so the form has to let go of them
    // first. Reopening then loads Grete and the second marriage.
    form->CloseDBank();
    appendRows(state().DatabaseDir, tables::Ahnen, {person(5, 0, 0, "f", "Gruber", "Grete", "1830.03.03")});
    // The two marriage numbers are counted per person: this is the second marriage for Hans but
    // the first for Grete.
    appendRows(state().DatabaseDir, tables::Ehen,
               {{{f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 5}, {f::ENrF, 1}, {f::V, QStringLiteral("X")}}});
    openDatabase();
    // Shows Hans and then moves the cursor of the marriage table to his second marriage, which is
    // what selecting its row in the grid does. The order matters, as showing a person sets up the
    // table anew. It has to be repeated before each command that depends on the selection.
    auto selectSecondMarriage = [this] {
        show(1);
        db::Table* e = form->ETab;
        for (e->first(); !e->eof() && e->fieldByName(f::EN).asInteger() != 2; e->next()) {
        }
        // The loop also ends at the end of the table, so the row reached is checked. The assertion
        // leaves just this lambda, not the test around it.
        ASSERT_EQ(e->fieldByName(f::EN).asInteger(), 2);
    };
    // Reads the wife of a marriage straight from the table. The range is lifted and the index set
    // back to the default one, so that findKey() searches by the marriage number. Both stay
    // changed, so a selection made before the call is lost.
    auto wife = [this](int en) {
        EXPECT_TRUE(form->database().GoToPN(1));
        form->ETab->cancelRange();
        form->ETab->setIndexName(QString());
        EXPECT_TRUE(form->ETab->findKey({en}));
        return form->ETab->fieldByName(f::PNF).asInteger();
    };

    // "neu als > Kind": the child's mother is Grete.
    form->PageControl1->setCurrentIndex(0);
    selectSecondMarriage();
    user.answerYes();
    form->findChild<QPushButton*>(QStringLiteral("Kind1Btn"))->click();
    ASSERT_EQ(form->ATab->state(), db::TableState::Insert);
    edit("EditVName")->setText(QStringLiteral("Fritz"));
    // The sex is filled in only when the page has not set it already, so the test does not depend
    // on a preset for children.
    if (edit("EditG")->text().trimmed().isEmpty())
        edit("EditG")->setText(QStringLiteral("m"));
    key(edit("EditVName"), Qt::Key_Return);
    ASSERT_EQ(form->ATab->state(), db::TableState::Browse);
    // After posting, the table stands on the new child, so its number can be taken from there. It
    // must be greater than 5, the highest number before.
    const int child = form->ATab->fieldByName(f::PN).asInteger();
    ASSERT_GT(child, 5);
    form->database().GoToPN(child);
    EXPECT_EQ(form->ATab->fieldByName(f::Vater).asInteger(), 1);
    // The decisive check: taking the first marriage would have given 2, Eva, as the mother.
    EXPECT_EQ(form->ATab->fieldByName(f::Mutter).asInteger(), 5);

    // "lösen zu > Partner": Grete leaves the second marriage; the question names her.
    form->PageControl1->setCurrentIndex(2);
    // Entering the child has moved the page away from Hans, so he is shown and his second marriage
    // selected again.
    selectSecondMarriage();
    user.clearCalls();
    user.answerYes();
    auto* part3 = form->findChild<QPushButton*>(QStringLiteral("Part3Btn"));
    ASSERT_TRUE(part3);
    part3->click();
    ASSERT_FALSE(user.questions().isEmpty());
    EXPECT_TRUE(user.questions().last().startsWith(QStringLiteral("Soll die Verbindung zu Partner 5 ")))
        << qPrintable(user.questions().last());
    // Detaching a partner keeps the marriage row and only sets her number to 0. The first marriage
    // must still have Eva, number 2.
    EXPECT_EQ(wife(2), 0);
    EXPECT_EQ(wife(1), 2);
}

// ---------------------------------------------------------------- connected persons

TEST_F(EditingPageTest, ConnectedPersonsAreAssignedAndDetachedFromThePages) {
    // Finds a kind of relation in the popup menu by its code, as each item is named "Relation_"
    // plus the code. Returns null when there is no menu or no such item, so the result should be
    // asserted before use. Look it up again after each click on a button that opens the menu.
    auto relationItem = [this](const char* code) -> QAction* {
        auto* menu = form->findChild<QMenu*>(QStringLiteral("RelationMenu"));
        if (!menu)
            return nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QStringLiteral("Relation_") + QLatin1String(code))
                return a;
        return nullptr;
    };
    // Lists the whole connection table as "PNV>PN Art", for example "1>4 PAT". The range is lifted
    // and the default index chosen first, otherwise rows of persons not shown could be missed.
    auto connections = [this] {
        QStringList rows;
        form->VbTab->cancelRange();
        form->VbTab->setIndexName(QString());
        for (form->VbTab->first(); !form->VbTab->eof(); form->VbTab->next())
            rows << QStringLiteral("%1>%2 %3")
                        .arg(form->VbTab->fieldByName(f::PNV).asInteger())
                        .arg(form->VbTab->fieldByName(f::PN).asInteger())
                        .arg(form->VbTab->fieldByName(f::Art).asString());
        return rows;
    };
    // The kinds of relation must be loaded, as the menu items looked up below depend on them.
    ASSERT_FALSE(form->PersonRelations.isEmpty());

    // Hans becomes Berta's godparent: Berta remembered, Hans shown, the kind chosen.
    form->PageControl1->setCurrentIndex(1);
    show(4);
    form->findChild<QPushButton*>(QStringLiteral("P1MerkBtn"))->click();
    show(1);
    form->findChild<QPushButton*>(QStringLiteral("Pate2Btn"))->click();
    QAction* pat = relationItem("PAT");
    ASSERT_TRUE(pat);
    user.answerYes();
    pat->trigger();
    // The direction counts: the godparent Hans stands in PNV and the godchild Berta in PN,
    // although it was Berta who was remembered first.
    EXPECT_EQ(connections(), QStringList{QStringLiteral("1>4 PAT")});
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("4")) << "Berta is shown again";
    ASSERT_FALSE(user.questions().isEmpty());
    EXPECT_TRUE(user.questions().last().contains(QStringLiteral("als Pate zugeordnet werden?")));

    // The same again is refused.
    show(4);
    // The pair is remembered and shown afresh, since the first assignment has brought the page
    // back to Berta. Even with the answer yes the second try must end in the message and leave a
    // single row.
    form->findChild<QPushButton*>(QStringLiteral("P1MerkBtn"))->click();
    show(1);
    form->findChild<QPushButton*>(QStringLiteral("Pate2Btn"))->click();
    user.answerYes();
    relationItem("PAT")->trigger();
    EXPECT_EQ(user.messages().last(), QStringLiteral("Zuordnung existiert bereits"));
    EXPECT_EQ(connections().size(), 1);

    // "lösen zu": only the kinds that connect the two are offered.
    form->PageControl1->setCurrentIndex(2);
    show(4);
    // The page for detaching has its own button for remembering a person, P1MerkenBtn instead of
    // P1MerkBtn.
    form->findChild<QPushButton*>(QStringLiteral("P1MerkenBtn"))->click();
    show(1);
    form->findChild<QPushButton*>(QStringLiteral("Pate3Btn"))->click();
    ASSERT_TRUE(relationItem("PAT"));
    ASSERT_TRUE(relationItem("VOM"));
    EXPECT_TRUE(relationItem("PAT")->isEnabled());
    // A kind that does not connect the two stays in the menu but is disabled, which is why the
    // item's existence is asserted before its state is read.
    EXPECT_FALSE(relationItem("VOM")->isEnabled());
    user.answerYes();
    relationItem("PAT")->trigger();
    // The question names Hans by his number, 1, as he is the godparent in the connection being
    // removed.
    EXPECT_EQ(user.questions().last(), QStringLiteral("Soll die Verbindung zu Pate 1 gelöst werden?"));
    EXPECT_TRUE(connections().isEmpty());
}

// Combines the two steps tested separately above, inserting a person and connecting him. The
// connection can be written only after Enter has posted the new person, when his number is final.
TEST_F(EditingPageTest, ANewConnectedPersonIsTypedAndLinked) {
    form->PageControl1->setCurrentIndex(0);
    show(4);
    form->findChild<QPushButton*>(QStringLiteral("Pate1Btn"))->click();
    auto* menu = form->findChild<QMenu*>(QStringLiteral("RelationMenu"));
    ASSERT_TRUE(menu);
    QAction* pat = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QStringLiteral("Relation_PAT"))
            pat = a;
    ASSERT_TRUE(pat);
    user.answerYes();
    pat->trigger();
    ASSERT_EQ(form->ATab->state(), db::TableState::Insert);
    EXPECT_EQ(user.questions().last(), QStringLiteral("Soll neue Person als Pate angelegt werden?"));
    edit("EditVName")->setText(QStringLiteral("Gustav"));
    edit("EditG")->setText(QStringLiteral("m"));
    key(edit("EditVName"), Qt::Key_Return);
    ASSERT_EQ(form->ATab->state(), db::TableState::Browse);
    form->VbTab->cancelRange();
    // The range is lifted before counting, so a stray row belonging to another person would be
    // noticed as well.
    ASSERT_EQ(form->VbTab->recordCount(), 1);
    form->VbTab->first();
    // The new godparent Gustav gets number 5 and stands in PNV, with Berta in PN, the same
    // direction as when an existing person is assigned.
    EXPECT_EQ(form->VbTab->fieldByName(f::PNV).asInteger(), 5);
    EXPECT_EQ(form->VbTab->fieldByName(f::PN).asInteger(), 4);
    EXPECT_EQ(form->VbTab->fieldByName(f::Art).asString(), QStringLiteral("PAT"));
}

// ---------------------------------------------------------------- dates as written

TEST_F(EditingPageTest, DateEditsTakeDatesAsGenealogistsWriteThem) {
    show(3);
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    // Each case gives the typed text, the text shown after leaving the field, the date part in
    // padded display form and the letter of the qualifier. "3.1850" has no day, so its date part
    // starts with two blanks.
    struct Case {
        const char* typed;
        const char* shown;
        const char* stored;
        const char* qualifier;
    } cases[] = {
        {"um 1850", "um 1850", "  .  .1850", "u"},
        {"vor 1800", "vor 1800", "  .  .1800", "v"},
        {"1750", "1750", "  .  .1750", ""},
        {"3.1850", "03.1850", "  .03.1850", ""},
        {"ca. 12.3.1850", "ca. 12.03.1850", "12.03.1850", "c"},
    };
    for (const Case& c : cases) {
        QLineEdit* birth = edit("GDatEdit");
        // The lock is released through the name field, so the date field receives nothing but the
        // characters of the case.
        key(edit("EditFName"), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        ASSERT_EQ(form->ATab->state(), db::TableState::Edit) << c.typed;
        EXPECT_TRUE(birth->inputMask().isEmpty()) << "no mask swallows a qualifier or a year alone";
        // The cases share Karl's record, so the field still shows the date stored by the case
        // before and has to be emptied.
        birth->clear();
        // Typed into the empty field from its start, as a new user would.
        EXPECT_EQ(birth->cursorPosition(), 0);
        type(birth, QString::fromUtf8(c.typed));
        // Stands for leaving the field, which is when the text is tidied: "ca. 12.3.1850" becomes
        // "ca. 12.03.1850". The combo box must follow the words at the same moment, here with "c".
        emit birth->editingFinished();
        EXPECT_EQ(birth->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("GDatCombo"))->currentText(), QString::fromLatin1(c.qualifier));
        key(birth, Qt::Key_Return);
        ASSERT_EQ(form->ATab->state(), db::TableState::Browse) << c.typed;
        // Shown back as typed on the person's own page...
        EXPECT_EQ(edit("GDatEdit")->text(), QString::fromUtf8(c.shown)) << c.typed;
        form->database().GoToPN(3);
        // Words and date are stored apart: for "um 1850" the date field holds the key of the bare
        // year and GD the letter "u". The text shown on the page is put together again from the
        // two.
        EXPECT_EQ(form->ATab->fieldByName(f::GebDat).asString(), DisplayToDateKey(QString::fromLatin1(c.stored))) << c.typed;
        EXPECT_EQ(form->ATab->fieldByName(f::GD).asString(), QString::fromLatin1(c.qualifier)) << c.typed;
    }
    // ... also after showing another person and coming back.
    show(1);
    form->DisplayPerson();
    show(3);
    form->DisplayPerson();
    // This is the date of the last case, so the order of the table above matters for this check.
    EXPECT_EQ(edit("GDatEdit")->text(), QStringLiteral("ca. 12.03.1850"));
    // Choosing another qualifier rewrites the words; deleting the words makes the date plain.
    key(edit("EditFName"), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // The link also works in the other direction: choosing "n" in the combo box puts "nach" in
    // place of "ca." and leaves the date itself alone.
    form->findChild<QComboBox*>(QStringLiteral("GDatCombo"))->setCurrentText(QStringLiteral("n"));
    EXPECT_EQ(edit("GDatEdit")->text(), QStringLiteral("nach 12.03.1850"));
    edit("GDatEdit")->setText(QStringLiteral("12.03.1850"));
    key(edit("GDatEdit"), Qt::Key_Return);
    form->database().GoToPN(3);
    EXPECT_EQ(form->ATab->fieldByName(f::GD).asString(), QString());
    // Text that is no date is refused with the message, as before.
    key(edit("EditFName"), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    edit("SDatEdit")->setText(QStringLiteral("gestern"));
    emit edit("SDatEdit")->editingFinished();
    // The messages were last cleared in SetUp(), so a count of 1 also proves that none of the
    // valid dates above was complained about.
    EXPECT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("gestern")));
    key(edit("SDatEdit"), Qt::Key_Escape);
    EXPECT_EQ(edit("SDatEdit")->text(), QString()) << "Esc shows the stored date again";
}

TEST_F(EditingPageTest, SecondDateEditsAreTidiedWhenLeft) {
    show(3);
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    key(edit("EditFName"), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    ASSERT_EQ(form->ATab->state(), db::TableState::Edit);
    // Both second date fields have to behave alike: a short date is completed with leading zeros,
    // and 31.2.1851, a day that does not exist, gives exactly one message when the field is left.
    for (const char* name : {"GDat2Edit", "SDat2Edit"}) {
        QLineEdit* e = edit(name);
        ASSERT_TRUE(e) << name;
        e->setText(QStringLiteral("3.4.1851"));
        emit e->editingFinished();
        EXPECT_EQ(e->text(), QStringLiteral("03.04.1851")) << name;
        e->setText(QStringLiteral("31.2.1851"));
        user.clearCalls();
        emit e->editingFinished();
        EXPECT_EQ(user.messages().size(), 1) << name << ": an impossible date is reported";
        // Takes the impossible date out again, so it cannot cause another message while the next
        // field is tested or when Esc ends the edit.
        e->clear();
    }
    key(edit("EditFName"), Qt::Key_Escape);
}

TEST_F(EditingPageTest, SecondDatesAndTheCalendarPlace) {
    // The calendar opens below a date above the godparents field and above one below it.
    EXPECT_EQ(dateedits::CalendarTop(100, 200, 300), 164);
    EXPECT_EQ(dateedits::CalendarTop(250, 200, 300), 250 + 38 - 300);
}

// Leaving the baptism (burial) date fills an empty birth (death) date only with the option
// "Datumsfelder kopieren", and only the date of its own pair.
TEST_F(EditingPageTest, LeavingBaptismOrBurialCopiesTheDateOnlyWithTheOption) {
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    settingslink::setOptionChecked(familydb::options::mMark, false);
    struct Case {
        const char* second;  // the edit left
        const char* first;   // the edit it may fill
        const char* other;   // the edit of the other pair, never filled
        bool option;
    };
    // Each pair is run with the option and without it, so the copy can be put down to the option
    // alone. The third field belongs to the other pair and must stay empty in all four runs.
    const Case cases[] = {
        {"TDatEdit", "GDatEdit", "SDatEdit", true},
        {"TDatEdit", "GDatEdit", "SDatEdit", false},
        {"BDatEdit", "SDatEdit", "GDatEdit", true},
        {"BDatEdit", "SDatEdit", "GDatEdit", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second << (c.option ? " with" : " without") << " the option");
        settingslink::setOptionChecked(familydb::options::Datecopy, c.option);
        show(4);
        key(edit("EditFName"), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        ASSERT_EQ(form->ATab->state(), db::TableState::Edit);
        // Berta has a stored birth date, and a date that is already there would not be filled. All
        // four fields are therefore emptied first, on the page only.
        for (const char* name : {"GDatEdit", "TDatEdit", "SDatEdit", "BDatEdit"})
            edit(name)->setText(QString());
        edit(c.second)->setText(QStringLiteral("10.05.1851"));
        emit edit(c.second)->editingFinished();
        // An empty date is expected as ".  .", which is what remains of the blank pattern once the
        // outer blanks are trimmed. Normalising the displayed text first gives the same result
        // whether the field shows that pattern or nothing.
        EXPECT_EQ(NormaliseDateInput(edit(c.first)->displayText()).trimmed(),
                  c.option ? QStringLiteral("10.05.1851") : QStringLiteral(".  ."));
        EXPECT_EQ(NormaliseDateInput(edit(c.other)->displayText()).trimmed(), QStringLiteral(".  ."));
        // Esc throws the changes away, so each case starts again from Berta's stored record.
        key(edit("EditFName"), Qt::Key_Escape);
        ASSERT_EQ(form->ATab->state(), db::TableState::Browse);
    }
    settingslink::setOptionChecked(familydb::options::Datecopy, false);
}

// ---------------------------------------------------------------- presets per person

TEST_F(EditingPageTest, PresetsConfirmedPerPersonWaitForWeiter) {
    ASSERT_TRUE(SettingsDialog());
    // With this option the presets are not filled in at once. The settings dialog comes up during
    // the insertion and waits for its button Weiter.
    SettingsDialog()->setChecked(familydb::options::mJedMal, true);
    show(4);
    user.answerYes();
    form->findChild<QPushButton*>(QStringLiteral("Vat1Btn"))->click();
    ASSERT_EQ(form->ATab->state(), db::TableState::Insert);
    // The qualified name asks Qt's own isVisible() and not a function of the same name in the
    // dialog's class.
    EXPECT_TRUE(SettingsDialog()->QWidget::isVisible()) << "the settings dialog shows its presets page";
    auto* weiter = qobject_cast<QPushButton*>(SettingsDialog()->control(QStringLiteral("WeiterBtn")));
    ASSERT_TRUE(weiter);
    EXPECT_FALSE(weiter->isHidden());
    EXPECT_EQ(weiter->text(), QStringLiteral("Weiter: Vater"));
    EXPECT_EQ(form->ATab->fieldByName(f::Rel).asString(), QString()) << "nothing is taken over before Weiter";
    // Typed while the dialog is waiting, so that taking over the presets later can be shown to
    // leave it alone.
    edit("EditVName")->setText(QStringLiteral("Ludwig"));
    SettingsDialog()->userClick(QStringLiteral("WeiterBtn"));
    EXPECT_TRUE(weiter->isHidden());
    EXPECT_EQ(form->ATab->fieldByName(f::Rel).asString(), QStringLiteral("rk")) << "built-in mark: religion";
    // The family name comes from Berta Berg, the person the new father is entered for.
    EXPECT_EQ(edit("EditFName")->text(), QStringLiteral("Berg")) << "built-in mark: a father's family name";
    EXPECT_EQ(edit("EditVName")->text(), QStringLiteral("Ludwig")) << "what was typed stays";
    key(edit("EditVName"), Qt::Key_Escape);

    // Leaving the dialog before Weiter: nothing is taken over.
    show(4);
    user.answerYes();
    form->findChild<QPushButton*>(QStringLiteral("Mut1Btn"))->click();
    ASSERT_EQ(form->ATab->state(), db::TableState::Insert);
    // Called directly in place of the window losing its activation. It must end the waiting, not
    // just hide the button: the click sent afterwards may no longer fill anything in.
    SettingsDialog()->FormDeactivate();
    EXPECT_TRUE(weiter->isHidden());
    SettingsDialog()->userClick(QStringLiteral("WeiterBtn"));
    EXPECT_EQ(form->ATab->fieldByName(f::Rel).asString(), QString());
    key(edit("EditVName"), Qt::Key_Escape);
    // Switches the option off again, so a later insertion does not bring up the dialog.
    SettingsDialog()->setChecked(familydb::options::mJedMal, false);
}

// ---------------------------------------------------------------- options of the person page

TEST_F(EditingPageTest, OptionsReachThePersonPage) {
    ASSERT_TRUE(SettingsDialog());
    // "Automatische Entsperrung bei Eingaben" reaches the grid's table.
    ASSERT_TRUE(form->Grid->DBGrid1->dataSource());
    // Switched both ways, so the check cannot pass merely because the data source already had the
    // expected value.
    SettingsDialog()->setChecked(settings::options::mEntSp, false);
    EXPECT_FALSE(form->Grid->DBGrid1->dataSource()->autoEdit());
    SettingsDialog()->setChecked(settings::options::mEntSp, true);
    EXPECT_TRUE(form->Grid->DBGrid1->dataSource()->autoEdit());

    // The event example words the shown person's birth and baptism.
    show(3);
    // The birthplace is written through the table and not through the page, because only the data
    // matters for the example. Karl already has a birth date, so the text can show both the year
    // and the place.
    form->ATab->edit();
    form->ATab->setValue(f::GebOrt, QStringLiteral("Hamm"));
    form->ATab->post();
    const QString example = BuildEventExample(form->database(), form->database().options());
    EXPECT_TRUE(example.contains(QStringLiteral("1850"))) << qPrintable(example);
    EXPECT_TRUE(example.contains(QStringLiteral("Hamm"))) << qPrintable(example);
    // The example is plain text for a label, so no braces or backslashes of a formatted text may
    // be left in it.
    EXPECT_FALSE(example.contains(QLatin1Char('{'))) << qPrintable(example);
    EXPECT_FALSE(example.contains(QLatin1Char('\\'))) << qPrintable(example);
    SettingsDialog()->setText(QStringLiteral("Zgeb"), QStringLiteral("geb."));
    // Changing the wording must renew the label at once. Comparing it with a freshly built example
    // ties the label to the same function, and the check for "geb." shows that the new word has
    // arrived.
    EXPECT_EQ(SettingsDialog()->text(QStringLiteral("Label19")), QStringLiteral("Beispiel:  ") +
                                                        BuildEventExample(form->database(), form->database().options()));
    EXPECT_TRUE(SettingsDialog()->text(QStringLiteral("Label19")).contains(QStringLiteral("geb.")));
    form->CloseDBank();
    EXPECT_EQ(BuildEventExample(form->database(), form->database().options()), QString()) << "no database, no example";
}

}  // namespace
