// The main window's side of the Kekule numbering: the Kekule box lists a person's numbers,
// typed table names are checked, a computation started from the window shows the proband
// afterwards, and the letters of the ancestor line.

#include "familydb/programcontext.h"
#include "support/familydbfixture.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

using testsupport::FamilyDbTest;

// The rows must be in the tables before the database is opened, and the calls made while opening
// are dropped, so the tests count only the dialogs and messages they cause themselves.
class KekuleBoxTest : public FamilyDbTest {
protected:
    void openWith(const QList<testsupport::PersonRow>& persons) {
        createDatabase();
        addPersons(persons);
        openDatabase();
        ASSERT_TRUE(form->isDatabaseOpen());
        user.clearCalls();
    }
};

TEST_F(KekuleBoxTest, TheBoxListsEveryNumberOfThePersonAndTheWindowShowsTheProband) {
    // Each row is person, father, mother, sex. Persons 4 and 7 share the parents 20 and 21, so
    // those two stand in two places of the ancestor tree: 20 is the father of number 4 (2*4 = 8)
    // and of number 7 (2*7 = 14), and 21 is the mother of both (9 and 15).
    openWith({{1, 2, 3, "m"}, {2, 4, 5, "m"}, {3, 6, 7, "f"}, {4, 20, 21, "m"}, {5, 0, 0, "f"}, {6, 0, 0, "m"},
              {7, 20, 21, "f"}, {20, 0, 0, "m"}, {21, 0, 0, "f"}});
    // Cleared first, so that the 1 expected below can only come from the computation.
    state().CurrentPN = 0;
    form->database().Kekall2(1, 53, 1);
    EXPECT_EQ(state().CurrentPN, 1) << "the window shows the proband after the computation";
    EXPECT_FALSE(form->ATab->controlsDisabled());
    struct Case {
        int pn;
        QStringList box;
    };
    // The cases share one box, so each also proves that the previous entries are gone: person 99
    // does not exist and must leave it empty after the two numbers of 21.
    const Case cases[] = {{1, {"1"}}, {20, {"8", "14"}}, {21, {"9", "15"}}, {99, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        EXPECT_EQ(form->FillKekBox(c.pn), c.box.size());
        QStringList items;
        for (int i = 0; i < form->KekBox->count(); ++i)
            items << form->KekBox->itemText(i);
        EXPECT_EQ(items, c.box);
    }
}

TEST_F(KekuleBoxTest, TypedKekuleTableNames) {
    openWith({{1, 0, 0, "m"}});
    struct Case {
        const char* typed;
        bool offered;
        const char* message;
    };
    // The messages show that ".db" is added to the typed name before it is judged. Starting with
    // "Kek" is not enough, as "Kek$1" is refused. The accepted name comes last, so the checks
    // after the loop see its result.
    const Case cases[] = {
        {"MyTable", false, "Tabellenname MyTable.db ungültig"},
        {"Kek$1", false, "Tabellenname Kek$1.db ungültig"},
        {"Kek_Neu", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        user.clearCalls();
        // A yes is queued only where a question is expected; a refused name must give its message
        // without asking anything.
        if (c.offered)
            user.answerYes();
        form->KekTabBox->setEditText(QString::fromLatin1(c.typed));
        form->KekTabBoxExit();
        if (c.message) {
            EXPECT_EQ(user.messages(2), QStringList{QString::fromUtf8(c.message)});
        }
        EXPECT_EQ(user.questions().size(), c.offered ? 1 : 0);
    }
    // An accepted name has to arrive in four places: the file on disk, the table the window uses,
    // and both lists of table names, each time with its extension.
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("Kek_Neu.db")));
    EXPECT_EQ(form->KekTab->tableName(), QStringLiteral("Kek_Neu.db"));
    EXPECT_TRUE(Program().KekuleTables.contains(QStringLiteral("Kek_Neu.db")));
    EXPECT_TRUE(Program().SystemTables.contains(QStringLiteral("Kek_Neu.db")));
}

TEST_F(KekuleBoxTest, AFileThatIsNoTableIsReportedAndThePreviousTableStays) {
    openWith({{1, 0, 0, "m"}});
    // The fallback checked at the end means something only if this table was in use before.
    ASSERT_EQ(form->KekTab->tableName(), QStringLiteral("Kekule.db"));
    QFile junk(state().DatabaseDir + QStringLiteral("KekKaputt.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("keine Tabelle, nur Text\n");
    // Closing writes the buffered text to disk before the window tries to open the file as a
    // table.
    junk.close();
    user.answerDialog(QDialog::Accepted);  // the database error dialog
    form->KekTabBox->setEditText(QStringLiteral("KekKaputt.db"));
    EXPECT_NO_THROW(form->KekTabBoxClick());
    EXPECT_EQ(user.callsOf(testsupport::CallKind::Dialog).size(), 1);
    // The failed switch must be undone everywhere the name is kept: the active table, the program
    // state and the text of the box.
    EXPECT_TRUE(form->KekTab->isActive());
    EXPECT_EQ(form->KekTab->tableName(), QStringLiteral("Kekule.db"));
    EXPECT_EQ(state().KekTableName, QStringLiteral("Kekule.db"));
    EXPECT_EQ(form->KekTabBox->currentText(), QStringLiteral("Kekule.db"));
}

TEST_F(KekuleBoxTest, TheBoxIsEmptyAfterTheDatabaseIsClosedAndAnotherOpened) {
    openWith({{1, 0, 0, "m"}});
    // No computation has run in this database, so the box shows "0" for the person instead of a
    // number.
    form->ShowKekule(1);
    ASSERT_EQ(form->KekBox->currentText(), QStringLiteral("0"));
    form->CloseDBank();
    EXPECT_EQ(form->KekBox->currentText(), QString());
    // Another database, without persons: nothing of the first one's box is left.
    const QString other = folder(QStringLiteral("other"));
    QDir().mkpath(other);
    // The folder is changed between closing and opening, because the database is opened from the
    // folder held in the state.
    state().DatabaseDir = other;
    user.answerNo();  // own media folders
    form->database().CreateMainTables(other);
    form->OpenDBank();
    ASSERT_TRUE(form->isDatabaseOpen());
    EXPECT_EQ(form->KekBox->currentText(), QString());
    // The text alone could be empty while old entries remain in the list, so the entries are
    // counted too.
    EXPECT_EQ(form->KekBox->count(), 0);
}

}  // namespace

namespace {

// A double click on "neue Nr." asks a running computation to stop; leaving the field or
// typing withdraws the request. A computation asked to stop stores fewer numbers.
TEST_F(KekuleBoxTest, ADoubleClickOnTheNewNumberStopsTheComputation) {
    // A complete tree of six generations, 2^6 - 1 = 63 persons, in which the person number equals
    // the Kekule number: father 2n, mother 2n + 1. Person 31 has the parents 62 and 63; from 32 on
    // there are no parents.
    QList<testsupport::PersonRow> persons;
    for (int pn = 1; pn <= 63; ++pn)
        persons << testsupport::PersonRow{pn, pn <= 31 ? 2 * pn : 0, pn <= 31 ? 2 * pn + 1 : 0, pn % 2 ? "f" : "m"};
    openWith(persons);
    QLineEdit* field = form->neuKekEdit;
    const auto doubleClick = [field] {
        const QPointF at(4, 4);
        QMouseEvent ev(QEvent::MouseButtonDblClick, at, field->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the request can be checked directly
        // after the double click.
        QApplication::sendEvent(field, &ev);
    };

    doubleClick();
    EXPECT_TRUE(form->database().KekAbort());
    // The request is already set when the computation starts, so starting must not clear it. How
    // many numbers are stored before the stop is left open; it only has to be fewer than 63.
    form->database().Kekall2(1, 53, 1);
    const int stopped = form->KekTab->recordCount();
    EXPECT_LT(stopped, 63);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(field, &key);
    EXPECT_FALSE(form->database().KekAbort()) << "typing a new number withdraws the request";
    doubleClick();
    // Makes sure the request is set again, so that its withdrawal below can only come from leaving
    // the field.
    ASSERT_TRUE(form->database().KekAbort());
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &leave);
    EXPECT_FALSE(form->database().KekAbort()) << "leaving the field withdraws the request";
    // The same call now runs to the end. Exactly 63 records also show that those of the stopped
    // run are not kept as duplicates beside the new ones.
    form->database().Kekall2(1, 53, 1);
    EXPECT_EQ(form->KekTab->recordCount(), 63);
}

}  // namespace
