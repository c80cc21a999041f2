// The person's notes and the children lists of the main window, used as a user does: notes
// typed on the person page and into the grid memo are stored; "Kinder" lists the children of
// the marriage selected in the grid (the second of two), "alle Kinder" every child with the
// other parent in the partner panel, "Paten" and "Patenkinder" the godparent links.
//
//   Hans Adam (1) oo 1. Eva Berg (2): Anna (4)
//                 oo 2. Dora Dorn (3): Carl (5, *1852), Bernd (6, *1850)
//   Paul Pate (7) is godfather of Carl.

#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/memoeditor.h"
#include "mainwindow/settingslink.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "search/sqleditor.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVariantMap>

namespace {

using testsupport::appendRows;
namespace f = familydb::fields;
namespace tables = familydb::tables;

// Builds one Ahnen row as a field map for appendRows. A 0 for vater or mutter stands for a parent
// who is not recorded, as with Hans, Eva, Dora and Paul. Birth dates are passed in the stored
// order, year first ("1845.01.01"), and the default leaves the date empty. Names go through UTF-8,
// so they may hold umlauts; sex and date are read as Latin-1.
QVariantMap person(int pn, int vater, int mutter, const char* sex, const char* fname, const char* vname,
                   const char* birth = "") {
    return {{f::PN, pn},
            {f::Vater, vater},
            {f::Mutter, mutter},
            {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, QString::fromUtf8(fname)},
            {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromLatin1(birth)},
            {f::Punt, QStringLiteral("nein")}};
}

// Each test starts with Hans (1) on display and his two marriages in the grid. The helpers drive
// the real widgets with events and menu items, then read the result back from the grid model, the
// tables and the recorded user messages.
class NotesChildrenTest : public testsupport::FamilyDbTest {
protected:
    // The order matters: the tables must exist before rows can be appended, and the rows are in
    // place before openDatabase, so the form finds them when it opens.
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        // Carl has the lower number (5) but the later birth, Bernd the higher number (6) and the
        // earlier birth. A list ordered by number instead of date therefore shows up as a wrong
        // first row.
        appendRows(state().DatabaseDir, tables::Ahnen,
                   {person(1, 0, 0, "m", "Adam", "Hans", "1820.01.01"), person(2, 0, 0, "f", "Berg", "Eva"),
                    person(3, 0, 0, "f", "Dorn", "Dora"), person(4, 1, 2, "f", "Adam", "Anna", "1845.01.01"),
                    person(5, 1, 3, "m", "Adam", "Carl", "1852.01.01"), person(6, 1, 3, "m", "Adam", "Bernd", "1850.01.01"),
                    person(7, 0, 0, "m", "Pate", "Paul")});
        // ENrM counts the marriages of the husband and ENrF those of the wife. Hans has 1 and 2,
        // while Eva and Dora are each in their first marriage, so ENrF is 1 in both rows.
        appendRows(state().DatabaseDir, tables::Ehen,
                   {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}},
                    {{f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 3}, {f::ENrF, 1}, {f::V, "X"}}});
        // One link row serves both directions: PN is the godchild Carl and PNV the godfather Paul.
        // "Paten" reads it from Carl's side, "Patenkinder" from Paul's.
        appendRows(state().DatabaseDir, tables::Verbund, {{{f::PN, 5}, {f::PNV, 7}, {f::EN, 0}, {f::Art, "PAT"}}});
        openDatabase();
        form->DisplayEltern(1);
        form->DisplayPerson();
        // Forgets what was recorded while opening, so a test that compares messages sees those of
        // its own steps.
        user.clearCalls();
    }
    GridArea& grid() { return *form->Grid; }
    // Fetched anew on each call. It is the model over table rows; the rows of a query are read
    // through queryModel() instead.
    ui::TableModel* model() { return grid().DBGrid1->tableModel(); }
    // Finds the column by field name, so a test does not depend on the order of the grid's
    // columns. The value comes back as trimmed text, which is why person numbers are compared as
    // strings such as "6".
    QString cell(int row, const QString& field) {
        return model()->index(row, model()->columnOfField(field)).data().toString().trimmed();
    }
    // Sends just the release of the left button, which is enough for the labels used here. In a
    // release event the button is already up, hence NoButton as the held buttons. sendEvent
    // delivers at once, so the grid can be checked as soon as click returns.
    void click(QWidget* w) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    // Sends one key press for each character, straight to the widget. The inserted text comes from
    // the event's text, so the key code need not match the letter: "Au" is sent as Key_A twice,
    // with the texts "A" and "u". Anything that is not a letter goes out as Key_Space.
    void type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.isLetter() ? Qt::Key_A : Qt::Key_Space, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
    // Selects a marriage row in the grid, as a click on it does.
    void selectMarriage(int row) {
        // Making the cell current moves the table behind the grid as well, so ETab stands on the
        // chosen marriage afterwards. processEvents lets updates that were posted meanwhile finish
        // before the caller looks.
        grid().DBGrid1->setCurrentIndex(model()->index(row, 1));
        QApplication::processEvents();
    }
};

// The second marriage is chosen on purpose: a list that took the first one would show Anna instead
// of the two boys.
TEST_F(NotesChildrenTest, KinderShowsTheChildrenOfTheSelectedMarriage) {
    ASSERT_EQ(model()->rowCount(), 2);
    selectMarriage(1);
    // PNF 3 is Dora, which proves that the table followed the grid before the label is clicked.
    ASSERT_EQ(form->ETab->fieldByName(f::PNF).asInteger(), 3);
    click(form->StaticText4);
    EXPECT_EQ(grid().GridLabel->text(), QStringLiteral(" Kinder der Ehe "));
    // The marriages were two rows as well, so the count alone would not show that the grid
    // changed. The caption and the person numbers below do.
    ASSERT_EQ(model()->rowCount(), 2);
    // Ordered by birth: Bernd (1850) before Carl (1852).
    EXPECT_EQ(cell(0, f::PN), QStringLiteral("6"));
    EXPECT_EQ(cell(1, f::PN), QStringLiteral("5"));
    EXPECT_EQ(form->statusPanel(1), QStringLiteral("Ergebnis 2 Datensätze"));
    // The second marriage stays the selected one, its partner in the panel.
    EXPECT_EQ(form->ETab->fieldByName(f::PNF).asInteger(), 3);
    EXPECT_TRUE(form->Memo2->toPlainText().contains(QStringLiteral("Dorn"))) << form->Memo2->toPlainText().toStdString();
    // The property "exists" on the label tells whether the selected marriage has children to list.
    // Here it must still be true while the list itself is shown.
    EXPECT_EQ(form->StaticText4->property("exists").toBool(), true);

    // The first marriage through the menu item.
    grid().PopUpTClick(1);
    // The marriages are back in the grid at this point, so row 0 is the one with Eva. In the
    // children list it would have been Bernd.
    selectMarriage(0);
    form->menuItem(QStringLiteral("Kinder1"))->trigger();
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, f::VName), QStringLiteral("Anna"));
}

// Paul (7) serves as the partner of the added union because no person in the data has him as a
// parent, which makes that union childless.
TEST_F(NotesChildrenTest, KinderLabelFollowsTheSelectedMarriage) {
    // A third union without children.
    form->ETab->cancelRange();
    // The range on ETab was lifted just before, so the row is appended to the table as a whole and
    // not within one person's marriages.
    form->ETab->append();
    form->ETab->setValue(f::PNM, 1);
    form->ETab->setValue(f::ENrM, 3);
    form->ETab->setValue(f::PNF, 7);
    form->ETab->setValue(f::ENrF, 1);
    form->ETab->post();
    // Displays Hans again so that the grid takes in the row just posted; the count of 3 confirms
    // it.
    form->DisplayEltern(1);
    form->DisplayPerson();
    ASSERT_EQ(model()->rowCount(), 3);
    // Starts at the childless union and goes up, so the flag has to come on again after it was
    // off: row 2 gives false, rows 1 and 0 give true.
    for (int row : {2, 1, 0}) {
        selectMarriage(row);
        // The expected value is taken from the partner in the current record, not from the row
        // number, so each row is judged by the marriage it really holds.
        const bool children = form->ETab->fieldByName(f::PNF).asInteger() != 7;
        EXPECT_EQ(form->StaticText4->property("exists").toBool(), children) << row;
    }
}

// The three children have two mothers, so the partner panel has to change with the selected child
// and cannot keep the partner of one marriage.
TEST_F(NotesChildrenTest, AlleKinderNamesTheOtherParentOfTheSelectedChild) {
    click(form->StaticText5);
    EXPECT_EQ(grid().GridLabel->text(), QStringLiteral(" alle Kinder "));
    // Both marriages together in order of birth: Anna (1845), Bernd (1850), Carl (1852). That
    // makes Carl row 2 and Anna row 0 in the steps below.
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(cell(0, f::VName), QStringLiteral("Anna"));
    grid().DBGrid1->setCurrentIndex(model()->index(2, 1));  // Carl
    QApplication::processEvents();
    EXPECT_TRUE(form->Memo2->toPlainText().startsWith(QStringLiteral("Kindsmutter: \nDorn")))
        << form->Memo2->toPlainText().toStdString();
    grid().DBGrid1->setCurrentIndex(model()->index(0, 1));  // Anna
    QApplication::processEvents();
    EXPECT_TRUE(form->Memo2->toPlainText().startsWith(QStringLiteral("Kindsmutter: \nBerg")))
        << form->Memo2->toPlainText().toStdString();
    // The lists are read only: the navigator moves, it inserts nothing.
    EXPECT_FALSE(grid().DBNavigator1->findChild<QToolButton*>(QStringLiteral("NavBtn4"))->isVisibleTo(form));
    // isVisibleTo(form) asks whether the button would show if the form were shown, so the check
    // holds even when the form itself is not on the screen.
    EXPECT_TRUE(grid().DBNavigator1->findChild<QToolButton*>(QStringLiteral("NavBtn3"))->isVisibleTo(form));
    // Back to the marriages: the partner panel names the partner again.
    grid().PopUpTClick(1);
    EXPECT_TRUE(form->Memo2->toPlainText().startsWith(QStringLiteral("Partnerin: ")));
    // Marriages can be inserted, so the button that was hidden for the children list has to
    // return.
    EXPECT_TRUE(grid().DBNavigator1->findChild<QToolButton*>(QStringLiteral("NavBtn4"))->isVisibleTo(form));
}

// Reads the single Verbund row from both ends: from Carl it leads to Paul, from Paul back to Carl.
TEST_F(NotesChildrenTest, GodparentsAndGodchildren) {
    form->DisplayEltern(5);
    form->menuItem(QStringLiteral("Paten1"))->trigger();
    EXPECT_EQ(grid().GridLabel->text(), QStringLiteral(" Paten "));
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, f::VName), QStringLiteral("Paul"));
    form->DisplayEltern(7);
    form->menuItem(QStringLiteral("Patenkinder1"))->trigger();
    EXPECT_EQ(grid().GridLabel->text(), QStringLiteral(" Patenkinder "));
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, f::VName), QStringLiteral("Carl"));
    // Carl stands in the list, but the current person is still Paul. Showing a list does not move
    // to the person in it.
    EXPECT_EQ(state().CurrentPN, 7);
}

// With dKind on, the children list stays in the grid when another person is displayed and is
// filled for that person without a second click: three rows for Hans, then two for Dora.
TEST_F(NotesChildrenTest, ChildrenListFollowsThePerson) {
    settingslink::setOptionChecked(QStringLiteral("dKind"), true);
    click(form->StaticText5);
    ASSERT_EQ(model()->rowCount(), 3);
    form->DisplayEltern(3);
    EXPECT_EQ(grid().GridLabel->text(), QStringLiteral(" alle Kinder "));
    EXPECT_EQ(model()->rowCount(), 2);  // Dora's two
}

// "Kinder", then F11 over it, then another person: the grid shows the query's rows under the
// query's name, not the children's caption, and the children list is not filled anew.
TEST_F(NotesChildrenTest, QueryResultOverTheChildrenListKeepsItsCaption) {
    // This option makes the children list follow the person. It has to be on here, since without
    // it nothing would try to replace the query's rows.
    settingslink::setOptionChecked(QStringLiteral("dKind"), true);
    selectMarriage(1);
    click(form->StaticText4);
    ASSERT_EQ(grid().GridLabel->text(), QStringLiteral(" Kinder der Ehe "));
    // The menu item "letzteAbfrage1" shows what this shared query of the database holds, so it is
    // given its text and opened before the item is triggered.
    db::Query& q = search::MainQuery(form->database());
    // ORDER BY PN fixes the rows for the checks at the end: row 0 is Eva (2), row 1 Dora (3), row
    // 2 Anna (4). Column 2 is VName and column 3 GebDat.
    q.setSql(QStringLiteral("SELECT PN, FName, VName, GebDat FROM Ahnen WHERE Geschl = 'f' ORDER BY PN"));
    q.open();
    form->menuItem(QStringLiteral("letzteAbfrage1"))->trigger();
    ASSERT_TRUE(grid().showsQuery());
    const QString caption = grid().GridLabel->text();
    // Dora has two children, Paul none and Hans three, so the query has to hold its place against
    // filled lists as well as an empty one.
    for (int pn : {3, 7, 1}) {
        form->DisplayEltern(pn);
        EXPECT_TRUE(grid().showsQuery()) << pn;
        EXPECT_EQ(grid().GridLabel->text(), caption) << pn;
        EXPECT_EQ(grid().queryModel()->rowCount(), 3) << pn;  // Eva, Dora, Anna
    }
    // The query's dates as a user reads them: Anna's stored "1845.01.01", Eva's empty date.
    EXPECT_EQ(grid().shownQueryText(2, 3), QStringLiteral("01.01.1845"));
    EXPECT_EQ(grid().shownQueryText(0, 3), QString());
    EXPECT_EQ(grid().shownQueryText(2, 2), QStringLiteral("Anna"));
}

// The marriage grid shows a marriage's date as a user reads it ("1816", "12.04.1998"; an
// undated marriage shows nothing), while the cell is still edited in its masked form.
TEST_F(NotesChildrenTest, MarriageGridShowsDatesAsTheyAreRead) {
    // Both values have the ten places of the mask dd.mm.yyyy, with blanks for the parts that are
    // unknown: the first knows just the year, the second nothing.
    const QStringList held{QStringLiteral("  .  .1816"), QStringLiteral("  .  .    ")};
    form->CloseDBank();
    {
        // The form has closed the database, and this table writes Ehen.db in its own right. The
        // inner block ends its life before openDatabase opens the same table again.
        db::Table marriages;
        marriages.setDatabaseName(state().DatabaseDir);
        marriages.setTableName(tables::Ehen);
        marriages.open();
        int i = 0;
        for (marriages.first(); !marriages.eof(); marriages.next()) {
            marriages.edit();
            // value() yields an empty string past the end of the list, so a further marriage would
            // get no date and the loop would not run out of bounds.
            marriages.setValue(f::Datum, held.value(i++));
            marriages.post();
        }
    }
    openDatabase();
    form->DisplayEltern(1);
    form->DisplayPerson();
    grid().ShowMarriageGrid();
    ASSERT_EQ(model()->rowCount(), 2);
    const int column = model()->columnOfField(f::Datum);
    // A negative column means the grid does not show the field. Stopping here keeps the loop below
    // from asking for cells that do not exist.
    ASSERT_GE(column, 0);
    QStringList shown;
    for (int row = 0; row < 2; ++row) {
        // shownCellText is what the grid paints, while EditRole is what the cell editor receives.
        // For the same cell the first gives "1816" and the second "  .  .1816".
        shown << grid().shownCellText(row, column);
        // The editor gets the date in its masked form.
        EXPECT_TRUE(model()->index(row, column).data(Qt::EditRole).toString().contains(QStringLiteral("  .  ."))) << row;
    }
    // Sorting makes the comparison independent of which marriage comes first in the grid; the
    // empty text sorts before "1816".
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("1816")}));
    // Other columns show their text as it stands.
    const int ordinal = model()->columnOfField(f::ENrM);
    ASSERT_GE(ordinal, 0);
    EXPECT_EQ(grid().shownCellText(0, ordinal), model()->index(0, ordinal).data().toString());
}

// Follows a note from the keyboard to the table and back: unlock, type, save, read the stored
// field, then show it again after a visit to another person.
TEST_F(NotesChildrenTest, NotesTypedOnThePersonPageAreStored) {
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    ui::DBMemo* memo = form->DBMemo1;
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    memo->setFocus();
    // The first key both unlocks the record and is entered as text, since the stored note is
    // expected to begin with the B.
    type(memo, QStringLiteral("Bauer in Au"));
    ASSERT_EQ(form->ATab->state(), db::TableState::Edit) << "a typing key unlocks the person";
    form->menuItem(QStringLiteral("abspeichern1"))->trigger();
    ASSERT_EQ(form->ATab->state(), db::TableState::Browse);
    // Finds the person anew, so the note is read from the record of person 1 wherever the save
    // left the table.
    form->database().GoToPN(1);
    EXPECT_EQ(form->ATab->fieldByName(f::Memo).asString(), QStringLiteral("Bauer in Au"));
    // Shown again with the person; another person shows its own notes.
    form->DisplayEltern(2);
    EXPECT_TRUE(form->DBMemo1->toPlainText().isEmpty());
    form->DisplayEltern(1);
    EXPECT_EQ(form->DBMemo1->toPlainText(), QStringLiteral("Bauer in Au"));
    // Without the automatic unlock a key only beeps.
    settingslink::setOptionChecked(settings::options::mEntSp, false);
    // The same kind of key press as before, now with the option off: the record stays in Browse
    // and the "x" does not reach the text.
    type(memo, QStringLiteral("x"));
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Bauer in Au"));

    // A double click and "Notizen" show the notes enlarged.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(3, 3), memo->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // A text edit is a scroll area and receives its mouse events on the viewport, whereas the key
    // presses above go to the widget itself.
    QApplication::sendEvent(memo->viewport(), &twice);
    ASSERT_TRUE(form->MemoEditor);
    // The enlarged editor works on the same data source as the person page, so it shows the record
    // that is current there.
    EXPECT_EQ(form->MemoEditor->source(), form->AhnSource);
    form->MemoEditor->close();
    form->PersMemoBtn->click();
    ASSERT_TRUE(form->MemoEditor);
    EXPECT_TRUE(form->MemoEditor->isVisible());
    EXPECT_EQ(form->MemoEditor->source(), form->AhnSource);
    EXPECT_EQ(form->MemoEditor->DBMemo1->toPlainText(), QStringLiteral("Bauer in Au"));
    form->MemoEditor->close();
}

// The same path for the notes of a marriage. Here the risk is the wrong row: the note has to land
// in the second marriage, though two belong to the displayed person.
TEST_F(NotesChildrenTest, NotesTypedIntoTheGridMemoAreStored) {
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    grid().PopUpTClick(1);
    selectMarriage(1);
    QPlainTextEdit* memo = grid().DBMemo2;
    ASSERT_EQ(form->ETab->fieldByName(f::PNF).asInteger(), 3);
    memo->setFocus();
    EXPECT_EQ(form->ETab->fieldByName(f::PNF).asInteger(), 3) << "entering the memo keeps the marriage selected";
    type(memo, QStringLiteral("Heirat in Au"));
    ASSERT_EQ(form->ETab->state(), db::TableState::Edit);
    // This navigator button posts the edited marriage, which is seen from ETab going back from
    // Edit to Browse.
    grid().DBNavigator1->findChild<QToolButton*>(QStringLiteral("NavBtn7"))->click();
    ASSERT_EQ(form->ETab->state(), db::TableState::Browse);
    // Lifts the range and walks the whole table, so the check covers both marriages: the first
    // must still have no note.
    form->ETab->cancelRange();
    form->ETab->first();
    QStringList memos;
    for (; !form->ETab->eof(); form->ETab->next())
        memos << form->ETab->fieldByName(f::Memo).asString();
    EXPECT_EQ(memos, (QStringList{QString(), QStringLiteral("Heirat in Au")})) << "the second marriage's notes";

    // "Notizen" below the grid memo shows it enlarged.
    form->DisplayEltern(1);
    // The walk above left the table at its end and without its range. The person and the marriages
    // are displayed again so that a row can be selected as a user would.
    grid().PopUpTClick(1);
    selectMarriage(1);
    ASSERT_TRUE(grid().MemoBtn->isVisibleTo(form));
    grid().MemoBtn->click();
    ASSERT_TRUE(form->MemoEditor);
    EXPECT_EQ(form->MemoEditor->source(), grid().memoSource());
    EXPECT_EQ(form->MemoEditor->DBMemo1->toPlainText(), QStringLiteral("Heirat in Au"));
    form->MemoEditor->close();
}

TEST_F(NotesChildrenTest, BildShowsTheMediumInTheProgramsViewer) {
    // folder() gives a path that file names can be appended to directly, as the save below does.
    const QString pictures = folder(QStringLiteral("bilder"));
    QDir().mkpath(pictures);
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(pictures + QStringLiteral("hans.jpg")));
    // The setting holds the folder and the media row just the bare name "hans.jpg"; the program
    // has to join the two to find the picture.
    SettingsDialog()->setText(QStringLiteral("JPGEdit"), pictures);
    form->MedTab->append();
    form->MedTab->setValue(f::PN, 1);
    form->MedTab->setValue(f::Folge, 1);
    form->MedTab->setValue(f::Art, QStringLiteral("Bild"));
    form->MedTab->setValue(f::Datei, QStringLiteral("hans.jpg"));
    form->MedTab->post();
    QStringList desktop;
    // The hook is static and shared by the whole program. The replacement notes the path in a list
    // and starts nothing, so an empty list shows that no outside program was asked for.
    const auto previous = TFormA::OpenFileExternally;
    TFormA::OpenFileExternally = [&desktop](const QString& path) { desktop << path; };
    grid().PopUpTClick(6);
    // The button below the grid memo serves several lists; with the media in the grid it reads
    // "Bild" and opens the picture instead of the notes.
    ASSERT_EQ(grid().MemoBtn->text(), QStringLiteral("Bild"));
    ASSERT_TRUE(grid().MemoBtn->isVisibleTo(form));
    grid().MemoBtn->click();
    QMainWindow* viewer = nullptr;
    // The viewer is looked up by its class name among the visible top-level windows, as the form
    // is not asked for a pointer to it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("TFGBild") && w->isVisible())
            viewer = qobject_cast<QMainWindow*>(w);
    EXPECT_TRUE(viewer) << "the program's own picture viewer";
    EXPECT_TRUE(desktop.isEmpty()) << "no desktop program";
    if (viewer)
        viewer->close();
    TFormA::OpenFileExternally = previous;
}

TEST_F(NotesChildrenTest, EnlargedMemoRefusedWhileAnotherTableIsTyped) {
    settingslink::setOptionChecked(settings::options::mEntSp, true);
    grid().PopUpTClick(1);
    // Being in Edit is enough to block the enlarged memo; no field has to be changed. The message
    // names the table that is in the way, Ehen.db.
    form->ETab->edit();
    form->PersMemoBtn->click();
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral(
                                    "Tabelle \r\nEhen.db\r\nist noch in Bearbeitung,\r\nNotizenfeld kann nicht dargestellt werden!")});
    // Refused means either that no editor was made or that one exists but is not shown.
    EXPECT_TRUE(!form->MemoEditor || !form->MemoEditor->isVisible());
    // Drops the pending edit, so the record is not left in Edit when the test ends.
    form->ETab->cancel();
}

}  // namespace
