// Editing on the person page of the main window: a new father typed and linked from the
// page "neu als", the lock of the person's fields and its release by a typing key, Esc and
// Enter, Page Up and Page Down, the calendar key on a date edit, the age field, and the
// delete from the menu "Bearbeiten".
//
//   Hans (1) oo Eva (2): Karl (3, *1850); Berta (4) has no parents.

#include "common/dates.h"
#include "familydb/fields.h"
#include "mainwindow/editing.h"
#include "mainwindow/editkeys.h"
#include "familydb/globals.h"
#include "mainwindow/settingslink.h"
#include "settings/optionids.h"
#include "commonwin/kalend.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantMap>

namespace {

using testsupport::appendRows;
using testsupport::FamilyDbTest;
namespace f = familydb::fields;
namespace tables = familydb::tables;

QVariantMap person(int pn, int vater, int mutter, const char* sex, const char* fname, const char* vname,
                   const char* birth) {
    return {{f::PN, pn},           {f::Vater, vater},
            {f::Mutter, mutter},   {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, QString::fromUtf8(fname)}, {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromLatin1(birth)}, {f::Rel, QStringLiteral("rk")}, {f::Punt, QStringLiteral("nein")}};
}

class EditingPageTest : public FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        appendRows(state().DatabaseDir, tables::Ahnen, {
            person(1, 0, 0, "m", "Adam", "Hans", "1820.01.01"),
            person(2, 0, 0, "f", "Eva", "Eva", "1822.02.02"),
            person(3, 1, 2, "m", "Adam", "Karl", "1850.03.05"),
            person(4, 0, 0, "f", "Berg", "Berta", "1851.05.05"),
        });
        appendRows(state().DatabaseDir, tables::Ehen,
                   {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, QStringLiteral("X")}}});
        state().CurrentPN = 4;
        openDatabase();
        user.clearCalls();
    }
    QLineEdit* edit(const char* name) { return form->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(w, &press);
    }
    void show(int pn) { form->DisplayEltern(pn); }
    int vaterOf(int pn) {
        form->database().GoToPN(pn);
        return form->ATab->fieldByName(f::Vater).asInteger();
    }
};

TEST_F(EditingPageTest, ANewFatherIsTypedLinkedAndShown) {
    show(4);
    auto* button = form->findChild<QPushButton*>(QStringLiteral("Vat1Btn"));
    ASSERT_TRUE(button);
    user.answerYes();
    button->click();
    ASSERT_EQ(form->ATab->state(), db::TableState::Insert);
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("*5"));
    EXPECT_FALSE(edit("EditVName")->isReadOnly());
    EXPECT_EQ(edit("EditG")->text(), QStringLiteral("m"));
    edit("EditFName")->setText(QStringLiteral("Berg"));
    edit("EditVName")->setText(QStringLiteral("Ludwig"));
    edit("GDatEdit")->setText(QStringLiteral("3.4.1820"));
    key(edit("EditVName"), Qt::Key_Return);
    ASSERT_EQ(form->ATab->state(), db::TableState::Browse);
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("5")) << "the page shows the new father";
    EXPECT_EQ(edit("EditVName")->text(), QStringLiteral("Ludwig"));
    EXPECT_EQ(edit("GDatEdit")->text(), QStringLiteral("03.04.1820"));
    EXPECT_TRUE(edit("EditVName")->isReadOnly());
    EXPECT_EQ(vaterOf(4), 5);
    EXPECT_EQ(user.questions(), QStringList{QStringLiteral("Soll neue Person als Vater angelegt werden?")});
}

TEST_F(EditingPageTest, EscCancelsTheNewPersonAndShowsTheReferenceAgain) {
    show(4);
    user.answerYes();
    form->findChild<QPushButton*>(QStringLiteral("Mut1Btn"))->click();
    ASSERT_EQ(form->ATab->state(), db::TableState::Insert);
    key(edit("EditFName"), Qt::Key_Escape);
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("4"));
    EXPECT_EQ(form->ATab->recordCount(), 4);
    EXPECT_FALSE(InsertPending);
}

TEST_F(EditingPageTest, LockedFieldsBeepOrUnlock) {
    show(3);
    settingslink::setOptionChecked(settings::options::mEntSp, false);
    key(edit("EditFName"), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);
    key(edit("EditFName"), Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    EXPECT_EQ(user.beeps(), 1) << "Ctrl+C does not edit";
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    key(edit("EditFName"), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(form->ATab->state(), db::TableState::Edit);
    EXPECT_FALSE(edit("EditFName")->isReadOnly());
    // Typed text goes in with Enter.
    edit("EditFName")->setText(QStringLiteral("Adamsen"));
    key(edit("EditFName"), Qt::Key_Return);
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);
    form->database().GoToPN(3);
    EXPECT_EQ(form->ATab->fieldByName(f::FName).asString(), QStringLiteral("Adamsen"));
}

TEST_F(EditingPageTest, InvalidDateIsRefusedAndTheRecordStaysForCorrection) {
    show(3);
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    key(edit("SDatEdit"), Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    ASSERT_EQ(form->ATab->state(), db::TableState::Edit);
    edit("SDatEdit")->setText(QStringLiteral("30.02.1900"));
    key(edit("SDatEdit"), Qt::Key_Return);
    EXPECT_EQ(form->ATab->state(), db::TableState::Edit);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().startsWith(QStringLiteral("ungültiges Datum: 30.02.1900")));
    key(edit("SDatEdit"), Qt::Key_Escape);
    form->database().GoToPN(3);
    EXPECT_EQ(form->ATab->fieldByName(f::SterDat).asString(), QString()) << "nothing stored";
}

TEST_F(EditingPageTest, PageKeysStepThroughTheFields) {
    show(3);
    form->show();
    edit("EditVName")->setFocus();
    key(edit("EditVName"), Qt::Key_PageDown);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), edit("EditVName2"));
    key(edit("EditFName"), Qt::Key_PageUp);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), edit("EditVName2")) << "there is no field before the first";
}

TEST_F(EditingPageTest, CalendarKeyOnADateEdit) {
    show(3);
    key(edit("GDatEdit"), Qt::Key_F12);
    ASSERT_TRUE(Kalend());
    EXPECT_TRUE(Kalend()->isVisible());
    Kalend()->close();
    // An empty date: the calendar does not stay open.
    key(edit("SDatEdit"), Qt::Key_F12);
    EXPECT_TRUE(!Kalend() || !Kalend()->isVisible());
}

TEST_F(EditingPageTest, AgeGivesTheMissingDeathDate) {
    show(3);
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    key(form->AltEdit, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    ASSERT_EQ(form->ATab->state(), db::TableState::Edit);
    form->AltEdit->setText(QStringLiteral("60"));
    emit form->AltEdit->editingFinished();
    EXPECT_EQ(edit("SDatEdit")->text(), QStringLiteral("  .  .1910"));
    key(edit("SDatEdit"), Qt::Key_Return);
    form->database().GoToPN(3);
    EXPECT_EQ(form->ATab->fieldByName(f::SD).asString(), QStringLiteral("e"));
    EXPECT_EQ(form->ATab->fieldByName(f::SterDat).asString(), DisplayToDateKey(QStringLiteral("  .  .1910")));
}

TEST_F(EditingPageTest, DeleteFromTheMenuAsksFirst) {
    show(4);
    QAction* del = form->menuItem(QStringLiteral("Personlschen1"));
    ASSERT_TRUE(del);
    ASSERT_TRUE(del->isEnabled());
    user.answerNo();
    del->trigger();
    EXPECT_EQ(form->ATab->recordCount(), 4);
    show(1);
    user.answerYes();
    del->trigger();
    EXPECT_EQ(user.questions().last(), QStringLiteral("Datensatz löschen?"));
    EXPECT_EQ(form->ATab->recordCount(), 3);
    EXPECT_EQ(vaterOf(3), 0);
}

TEST_F(EditingPageTest, MarriagePostedAnywhereGetsItsDefaultsAndChecks) {
    show(3);
    form->ETab->cancelRange();
    form->ETab->append();
    EXPECT_EQ(form->ETab->fieldByName(f::PNM).asInteger(), 3) << "the shown man is the husband";
    EXPECT_EQ(form->ETab->fieldByName(f::V).asString(), QStringLiteral("X"));
    form->ETab->setValue(f::ENrM, 2);
    form->ETab->setValue(f::ENrF, 0);
    form->ETab->setValue(f::Datum, QStringLiteral(".06.1860"));
    form->ETab->setValue(f::D, QStringLiteral("C"));
    user.clearCalls();
    form->ETab->post();
    EXPECT_EQ(form->ETab->fieldByName(f::Datum).asString(), QStringLiteral("  .06.1860"));
    EXPECT_EQ(form->ETab->fieldByName(f::D).asString(), QStringLiteral("c"));
    ASSERT_EQ(user.messages().size(), 1) << qPrintable(user.messages().join(QLatin1Char('|')));
    EXPECT_TRUE(user.messages()[0].startsWith(QStringLiteral("PN 3 Fehler Möglicherweise  Heiratsalter: 10:")));
}

TEST_F(EditingPageTest, PopupCutUnlocksWithoutTheOption) {
    show(3);
    settingslink::setOptionChecked(settings::options::mEntSp, false);
    QLineEdit* name = edit("EditVName");
    name->setSelection(0, 2);
    PersonFieldPopupAction(*form, name, 2);
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse) << "copying does not unlock";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ka"));
    PersonFieldPopupAction(*form, name, 1);
    EXPECT_EQ(form->ATab->state(), db::TableState::Edit);
    EXPECT_EQ(name->text(), QStringLiteral("rl"));
    name->setCursorPosition(2);
    PersonFieldPopupAction(*form, name, 3);
    EXPECT_EQ(name->text(), QStringLiteral("rlKa"));
    key(name, Qt::Key_Return);
    form->database().GoToPN(3);
    EXPECT_EQ(form->ATab->fieldByName(f::VName).asString(), QStringLiteral("rlKa"));
}

TEST_F(EditingPageTest, PlacesAndDatesAreDraggedBetweenTheirFieldsOnly) {
    show(3);
    auto offer = [this](const char* from, const char* to, bool drop) {
        std::unique_ptr<QMimeData> data(FieldDragData(edit(from)));
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit(to), &enter);
        if (enter.isAccepted() && drop) {
            QDropEvent dropped(QPointF(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit(to), &dropped);
        }
        return enter.isAccepted();
    };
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
    const Case cases[] = {
        {"EditGebOrt", "EditHerkunft", true}, {"EditGebOrt", "EditSterOrt", true},
        {"EditVName", "EditTaufOrt", false},  {"GDatEdit", "SDatEdit", true},
        {"EditGebOrt", "BDatEdit", false},    {"GDatEdit", "EditBestOrt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const QString before = edit(c.to)->text();
        EXPECT_EQ(offer(c.from, c.to, true), c.accepted);
        EXPECT_EQ(edit(c.to)->text(), c.accepted ? edit(c.from)->text() : before);
    }
    key(edit("EditGebOrt"), Qt::Key_Return);
    form->database().GoToPN(3);
    EXPECT_EQ(form->ATab->fieldByName(f::Herkunft).asString(), QStringLiteral("Hamm"));
    EXPECT_EQ(form->ATab->fieldByName(f::SterDat).asString(), QStringLiteral("1850.03.05"));
}

TEST(WheelSteps, MemoAndListStayWithinTheirBounds) {
    struct MemoCase {
        const char* what;
        int length, caret, selection;
        bool forward;
        int newCaret, selectionEnd;
    };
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
    EXPECT_EQ(editkeys::ListWheel(0, 0, false), -1);
}

}  // namespace
