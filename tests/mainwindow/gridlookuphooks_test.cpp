// The multipurpose grid's cells reach the lookup tables: typing in a cell completes from
// them, F12 opens the lookup (or places) window for the cell or an explanation file, and
// "OK" there writes the choice back into the cell that asked.

#include "mainwindow/gridlookuphooks.h"

#include "commonwin/kalend.h"
#include "familydb/fields.h"
#include "lookup/reportlookup.h"
#include "lookup/tfnach.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tablemodel.h"
#include "settings/optionids.h"
#include "support/familydbfixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

namespace f = familydb::fields;
namespace tables = familydb::tables;
using testsupport::appendRows;

// The tests share one small database: person 1 with a single life phase ("Bauer", place "Alt") and
// a single marriage, two occupations and one place. With one row in either grid, the helpers can
// address row 0 and read the first stored record without searching for it.
class GridLookupHooksTest : public testsupport::FamilyDbTest {
protected:
    // Rows are appended before openDatabase(), so the main window opens on filled tables. The
    // window is shown because openEditor() finds the cell editor through the keyboard focus. Each
    // test starts on the life phases of person 1 with the three options checked; a test that needs
    // one off unchecks it itself.
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        appendRows(state().DatabaseDir, tables::Ahnen,
                   {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Adam"}, {f::VName, "Karl"}, {f::Punt, "nein"}}});
        appendRows(state().DatabaseDir, tables::LebPhasen, {{{f::PN, 1}, {f::Folge, 9}, {f::Lebensph, "Bauer"}, {f::Ort, "Alt"}}});
        // The occupations and places go into LookupDir, while the person's own rows go into
        // DatabaseDir. "Schmied" is the one entry beginning with "Sch", so that completion has a
        // single possible result; "Bauer" matches the life phase, so F12 has a record to stand on.
        appendRows(state().LookupDir, tables::Berufe,
                   {{{f::Vorlage, "Bauer"}, {f::Vorzug, "Bauer"}, {f::Art, "B"}},
                    {{f::Vorlage, "Schmied"}, {f::Vorzug, "Schmied"}, {f::Art, "B"}}});
        // The marriage fills the cells that the F12 tests use: "um" and "ev" for the explanation
        // files, and the date whose year 1848 the calendar must show.
        appendRows(state().DatabaseDir, tables::Ehen,
                   {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 0}, {f::ENrF, 0}, {f::D, "um"}, {f::MarriageKind, "ev"}, {f::Datum, "01.05.1848"}}});
        appendRows(state().LookupDir, tables::Orte, {{{f::Ort, "Augsburg"}, {f::Zusatz, ""}}});
        openDatabase();
        form->show();
        form->DisplayEltern(1);
        form->DisplayPerson();
        form->Grid->PopUpTClick(3);  // the life phases
        settingslink::setOptionChecked(lookup::options::mNach, true);
        settingslink::setOptionChecked(lookup::options::mEing, true);
        settingslink::setOptionChecked(settings::options::mEingLP, true);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // grid without its row.
        ASSERT_EQ(model().rowCount(), 1);
    }
    // The lookup and places windows are reached through programWindows(), not through the fixture,
    // so one left open by a test is hidden before the base class tears down. Either pointer may be
    // null.
    void TearDown() override {
        if (programWindows().FNach)
            programWindows().FNach->hide();
        if (programWindows().FOrt)
            programWindows().FOrt->hide();
        FamilyDbTest::TearDown();
    }
    ui::DBGrid& grid() { return *form->Grid->DBGrid1; }
    ui::TableModel& model() { return *grid().tableModel(); }
    QModelIndex cell(const QString& field) { return model().index(0, model().columnOfField(field)); }
    // Opens the cell's editor, as a double click does.
    QLineEdit* openEditor(const QString& field) {
        // The cell must be current before edit(), and the events are processed so that the new
        // editor has the focus when it is asked for. The result is null if the focus is on
        // something other than a line edit, which is why callers assert it.
        grid().setCurrentIndex(cell(field));
        grid().edit(cell(field));
        QApplication::processEvents();
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    // The user has typed text into the editor; the key of its last character is released.
    static void typed(QLineEdit& editor, const QString& text, int key) {
        // setText() replaces the whole content, so one editor can serve many cases. Just the key
        // release is sent, and that is what sets off completion. The event carries the last
        // character even for Key_Left or Key_End, so the stop-key cases differ from the completing
        // "Sch" case in the key code alone.
        editor.setText(text);
        editor.setCursorPosition(int(text.size()));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text.right(1));
        QApplication::sendEvent(&editor, &release);
    }
    static void press(QWidget& w, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&w, &down);
    }
    // Reads through a table object of its own, so it sees what has been written to the table
    // rather than text still held by the grid or its editor.
    QString stored(const QString& field) {
        db::Table t;
        t.setDatabaseName(state().DatabaseDir);
        t.setTableName(tables::LebPhasen);
        t.open();
        return t.value(field).toString();
    }
};

}  // namespace

// The caret stays behind the typed characters while the rest of the entry is added: "Bauer und
// Sch" is 13 characters long, becomes "Bauer und Schmied", and the caret remains at 13. The
// entry's own spelling wins, so "sch" turns into "Schmied".
TEST_F(GridLookupHooksTest, TypingInALifePhaseCellCompletesFromTheOccupations) {
    struct Case {
        const char* typed;
        int key;
        bool optionLP;
        const char* shown;
        int caret;
    } cases[] = {
        {"Sch", Qt::Key_H, true, "Schmied", 3},
        {"sch", Qt::Key_H, true, "Schmied", 3},
        {"Bauer und Sch", Qt::Key_H, true, "Bauer und Schmied", 13},  // a list: the blank ends the word
        {"Xy", Qt::Key_Y, true, "Xy", 2},                              // begins no entry: stays as typed
        {"Sch", Qt::Key_Left, true, "Sch", 3},                         // a stop key
        {"Sch", Qt::Key_End, true, "Sch", 3},                          // a stop key of the grid only
        {"Sch", Qt::Key_H, false, "Sch", 3},                           // occupations are not completed
    };
    QLineEdit* editor = openEditor(f::Lebensph);
    ASSERT_NE(editor, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        settingslink::setOptionChecked(settings::options::mEingLP, c.optionLP);
        typed(*editor, QString::fromUtf8(c.typed), c.key);
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(editor->cursorPosition(), c.caret);
    }
    // The last case left the occupation option off. It is turned on again so that the unchanged
    // "Sch" below can be put down to mEing alone.
    settingslink::setOptionChecked(settings::options::mEingLP, true);
    settingslink::setOptionChecked(lookup::options::mEing, false);
    typed(*editor, QStringLiteral("Sch"), Qt::Key_H);
    EXPECT_EQ(editor->text(), QStringLiteral("Sch")) << "completion is switched off";
}

TEST_F(GridLookupHooksTest, TypingInAPlaceCellCompletesFromThePlaces) {
    QLineEdit* editor = openEditor(f::Ort);
    ASSERT_NE(editor, nullptr);
    typed(*editor, QStringLiteral("aug"), Qt::Key_G);
    EXPECT_EQ(editor->text(), QStringLiteral("Augsburg"));
    EXPECT_EQ(editor->cursorPosition(), 3);
}

TEST_F(GridLookupHooksTest, F12InALifePhaseCellAndOkWriteTheChoiceBackIntoTheCell) {
    TFNach& nach = *programWindows().FNach;
    // Writing the choice into the cell may close and delete the editor, so a QPointer is held and
    // tested before the editor is used again.
    QPointer<QLineEdit> editor = openEditor(f::Lebensph);
    ASSERT_FALSE(editor.isNull());
    editor->setCursorPosition(2);
    press(*editor, Qt::Key_F12);
    EXPECT_TRUE(nach.isVisible());
    EXPECT_EQ(nach.NachTab->tableName(), tables::Berufe);
    EXPECT_EQ(nach.LookupTargetField, f::Lebensph);
    EXPECT_EQ(nach.LookupTargetCaret, 2);
    EXPECT_EQ(nach.NachTab->value(f::Vorlage).toString(), QStringLiteral("Bauer")) << "it stands on the cell's word";
    // Moving the lookup table to "Schmied" stands in for the user picking that row; OK takes the
    // record the table stands on.
    ASSERT_TRUE(nach.NachTab->locate(f::Vorlage, {QStringLiteral("Schmied")}));
    nach.OkBtnClick();
    EXPECT_FALSE(nach.isVisible());
    EXPECT_EQ(model().data(cell(f::Lebensph)).toString(), QStringLiteral("Schmied"));
    EXPECT_EQ(stored(f::Lebensph), QStringLiteral("Schmied")) << "the cell is written as typing would";
    EXPECT_TRUE(nach.LookupTargetField.isEmpty());
    // An editor still open on the cell hands the choice over when it closes, not its old text.
    if (editor) {
        EXPECT_EQ(editor->text(), QStringLiteral("Schmied"));
        // Return commits the editor's text. If it still held "Bauer", that would overwrite the
        // choice just stored, hence the second check of the table afterwards.
        press(*editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(stored(f::Lebensph), QStringLiteral("Schmied"));
}

TEST_F(GridLookupHooksTest, F12InAPlaceCellAndOkWriteThePlaceKeepingTheSuffix) {
    TFOrt& fort = *programWindows().FOrt;
    QLineEdit* editor = openEditor(f::Ort);
    ASSERT_NE(editor, nullptr);
    // The text is uncommitted when F12 is pressed. OK replaces the part before " #" and keeps the
    // rest, so "Aug #Hof" becomes "Augsburg #Hof".
    editor->setText(QStringLiteral("Aug #Hof"));
    press(*editor, Qt::Key_F12);
    EXPECT_TRUE(fort.isVisible());
    ASSERT_TRUE(fort.OrtTab->locate(f::Ort, {QStringLiteral("Augsburg")}));
    fort.OkBtnClick();
    EXPECT_EQ(stored(f::Ort), QStringLiteral("Augsburg #Hof"));
}

TEST_F(GridLookupHooksTest, F12InAMarriageCellOpensItsExplanationFile) {
    std::vector<QString> opened;
    const auto saved = TFormA::OpenFileExternally;
    // The hook is replaced by a recorder, so the test sees the path that would be opened and
    // starts no outside program.
    TFormA::OpenFileExternally = [&](const QString& p) { opened.push_back(p); };
    form->Grid->PopUpTClick(1);
    struct Case {
        QString field;
        const char* file;
    } cases[] = {{f::D, "AF_Daten/DatumUnscharf.txt"}, {f::MarriageKind, "AF_Daten/EhenArten.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        opened.clear();
        const int column = model().columnOfField(c.field);
        ASSERT_GE(column, 0);
        grid().setCurrentIndex(model().index(0, column));
        // The key goes to the grid itself with no editor open, so F12 must work from the current
        // cell alone.
        press(grid(), Qt::Key_F12);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened[0].endsWith(QString::fromUtf8(c.file))) << opened[0].toStdString();
    }
    TFormA::OpenFileExternally = saved;
}

TEST_F(GridLookupHooksTest, LeavingATypedCellLooksAnUnknownValueUp) {
    TFNach& nach = *programWindows().FNach;
    QLineEdit* editor = openEditor(f::Lebensph);
    ASSERT_NE(editor, nullptr);
    // Completion is off here, yet the lookup on leaving the cell still has to open: it does not
    // depend on mEing.
    settingslink::setOptionChecked(lookup::options::mEing, false);
    // Esc gives the typing up: nothing is looked up.
    editor->setText(QStringLiteral("Schmidt"));
    press(*editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(stored(f::Lebensph), QStringLiteral("Bauer"));
    EXPECT_FALSE(nach.isVisible());
    // Escape closed the first editor, so a new one is needed for the second attempt.
    editor = openEditor(f::Lebensph);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Schmidt"));
    press(*editor, Qt::Key_Tab);  // leaves the cell
    QApplication::processEvents();
    // The unknown value is stored as typed; the lookup window opens in addition and does not hold
    // the value back.
    EXPECT_EQ(stored(f::Lebensph), QStringLiteral("Schmidt"));
    EXPECT_TRUE(nach.isVisible()) << "an occupation not in the table is looked up";
    EXPECT_EQ(nach.LookupTargetField, f::Lebensph);
    EXPECT_EQ(nach.Edit1->text(), QStringLiteral("Schmidt"));
}

TEST_F(GridLookupHooksTest, F12InADateCellShowsTheCalendarAtThatDate) {
    struct Case {
        int selector;
        QString field;
        bool shown;  // an empty date shows no calendar
    } cases[] = {{1, f::Datum, true}, {3, f::VonDatum, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        // A calendar left open by the previous case would still be visible and spoil the check for
        // the empty date. Kalend() can be null, which the check below counts as not shown.
        if (TKalend* k = Kalend())
            k->close();
        form->Grid->PopUpTClick(c.selector);
        const int column = model().columnOfField(c.field);
        ASSERT_GE(column, 0);
        grid().setCurrentIndex(model().index(0, column));
        press(grid(), Qt::Key_F12);
        EXPECT_EQ(Kalend() && Kalend()->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(Kalend()->JahrEdit->text(), QStringLiteral("1848"));
        }
    }
    // The empty date must be passed over silently, without a message to the user.
    EXPECT_TRUE(user.messages().isEmpty()) << qPrintable(user.messages().join(u'|'));
    if (TKalend* k = Kalend())
        k->close();
}
