// "Suchen" > "SQL" and "Filter", "Auswertungen" > "Tabellarische Listen" and "Suchen" >
// "SuchExperte" with the main window shown: each menu item opens its window in its mode,
// a query's rows are the grid's rows and F11 shows them again, a filter applies to the
// grid's table, a command asks first, a list runs into the grid and a report, and the wizard
// walks to a replace that asks with the number of rows, and back. The editor's boxes are also
// met as the program shows them (support/realboxes.h).

#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/querylink.h"
#include "mainwindow/tforma.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/querymodel.h"
#include "search/tfeditor.h"
#include "search/tflist.h"
#include "search/tfsuch.h"
#include "support/familydbfixture.h"
#include "support/realboxes.h"
#include "support/windowdoors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

namespace f = familydb::fields;

class SqlEditorMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans", "1850.05.12"},
                    {2, 1, 0, "w", "Meier", "Anna", "1880.01.01"},
                    {3, 0, 0, "m", "Müller", "Karl", "1849.03.01"},
                    {4, 0, 0, "w", "Ölberg", "Eva", "1841.01.01"},
                    {5, 1, 4, "m", "Meier", "Fritz", "1870.01.01"}});
        openDatabase();
    }
    void trigger(const char* name) {
        QAction* a = form->menuItem(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    TFEditor& editor() { return querylink::Editor(*form); }
    // Runs the editor's text as the user does: a click on "Ausführen".
    void run(const QStringList& lines) {
        TFEditor& e = editor();
        e.setLines(lines);
        ASSERT_TRUE(e.isVisible());
        testsupport::clickThroughWindow(e.AnwendenBtn);
    }
    // The given name of a person as the file holds it, read apart from the program's tables.
    QString givenName(int pn) {
        db::Table t;
        t.setDatabaseName(state().DatabaseDir);
        t.setTableName(QStringLiteral("Ahnen.db"));
        t.setReadOnly(true);
        t.setExclusive(false);
        t.open();
        return t.locate(f::PN, {pn}) ? t.value(f::VName).toString() : QStringLiteral("(fehlt)");
    }
};

TEST_F(SqlEditorMenuTest, QueryIntoTheGridAndBackWithF11) {
    // Before any query F11 only warns, and the grid keeps what it shows.
    const QString label = form->Grid->GridLabel->text();
    trigger("letzteAbfrage1");
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Kein Abfrageergebnis vorhanden")});
    EXPECT_FALSE(form->Grid->showsQuery());
    EXPECT_EQ(form->Grid->GridLabel->text(), label);
    EXPECT_EQ(form->menuItem(QStringLiteral("letzteAbfrage1"))->shortcut(), QKeySequence(Qt::Key_F11));

    trigger("Personen3");
    TFEditor& e = editor();
    ASSERT_TRUE(e.isVisible());
    EXPECT_EQ(e.windowTitle(), QStringLiteral("SQL-Editor: Abfragen"));
    EXPECT_EQ(e.mode(), search::SqlEditorMode::Query);
    EXPECT_EQ(e.lines().value(3), QStringLiteral(" Ahnen a"));
    QStringList lines = e.lines();
    lines[5] = QStringLiteral(" a.FName = 'Meier'");
    e.setLines(lines);
    ASSERT_TRUE(e.AnwendenBtnClick());
    ASSERT_TRUE(form->Grid->showsQuery());
    EXPECT_TRUE(form->Grid->QueryGrid->isVisible());
    EXPECT_EQ(form->statusPanel(1), QStringLiteral("Ergebnis: 3 Datensätze"));
    ui::QueryModel* model = form->Grid->queryModel();
    ASSERT_EQ(model->rowCount(), 3);
    const int pn = int(model->columnNames().indexOf(f::PN));
    // Ordered by birth, as the preset says.
    EXPECT_EQ(model->value(0, pn).toInt(), 1);
    EXPECT_EQ(model->value(1, pn).toInt(), 5);
    EXPECT_EQ(model->value(2, pn).toInt(), 2);

    // Another view, then F11 shows the same rows again.
    form->Grid->ShowMarriageGrid();
    EXPECT_FALSE(form->Grid->showsQuery());
    trigger("letzteAbfrage1");
    ASSERT_TRUE(form->Grid->showsQuery());
    EXPECT_EQ(form->Grid->queryModel()->rowCount(), 3);
    EXPECT_EQ(form->statusPanel(1), QStringLiteral("Ergebnis: 3 Datensätze"));

    // A filter on a query result only warns.
    trigger("MenFilterChange");
    form->Grid->ShowQueryResult(true);
    e.setLines({QStringLiteral("FName='Meier'")});
    EXPECT_FALSE(e.AnwendenBtnClick());
    EXPECT_TRUE(user.messages().contains(QStringLiteral("SQL-Abfrageergebnisse können nicht gefiltert werden!")));

    // A statement that writes is refused in query mode, and nothing changed.
    trigger("allgemein1");
    EXPECT_TRUE(e.Eingabehilfe1->isChecked());
    e.InputHelpOff();
    e.setLines({QStringLiteral("DELETE FROM Ahnen")});
    EXPECT_FALSE(e.AnwendenBtnClick());
    EXPECT_EQ(form->database().ATab->recordCount(), 5);
}

TEST_F(SqlEditorMenuTest, FilterAndCommandModes) {
    trigger("Personen4");
    TFEditor& e = editor();
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Filter-Editor: Ahnen.db"));
    EXPECT_EQ(form->Grid->shownTable(), form->database().ATab);
    e.setLines({QStringLiteral("FName='Meier'"), QStringLiteral("AND VName='Anna'")});
    ASSERT_TRUE(e.AnwendenBtnClick());
    EXPECT_TRUE(form->database().ATab->filtered());
    EXPECT_EQ(form->database().ATab->recordCount(), 1);
    EXPECT_EQ(form->statusPanel(1), QStringLiteral("Ergebnis: 1 Datensätze"));
    EXPECT_TRUE(e.ResetBtn->isVisibleTo(&e));
    // "Filter" > "ändern" shows the expression typed.
    trigger("MenFilterChange");
    EXPECT_EQ(e.lines(), QStringList{QStringLiteral("FName='Meier'AND VName='Anna'")});
    e.ResetBtnClick();
    EXPECT_FALSE(form->database().ATab->filtered());
    EXPECT_FALSE(e.ResetBtn->isVisibleTo(&e));

    // A command asks and makes a table file the program then opens.
    trigger("andereBefehle1");
    EXPECT_EQ(e.windowTitle(), QStringLiteral("SQL-Editor: andere Befehle"));
    EXPECT_FALSE(e.Eingabehilfe1->isEnabled());
    e.setLines({QStringLiteral("CREATE TABLE Notizen (Nr INTEGER, Text CHAR(20))")});
    user.answerYes();
    ASSERT_TRUE(e.AnwendenBtnClick());
    EXPECT_EQ(form->statusPanel(1), QStringLiteral("Keine Ergebnismenge"));
    QString why;
    EXPECT_TRUE(form->Grid->OpenExternalTable(state().DatabaseDir + QStringLiteral("Notizen.db"), &why)) << why.toStdString();
}

// A count over a cross join of the persons would run for hours: while it runs the window
// shows "Abbrechen", the user's other input does not reach the windows, and the button or
// Esc ends the query with a message.
TEST_F(SqlEditorMenuTest, ALongQueryEndsAtAbbrechenOrEsc) {
    trigger("Personen3");
    TFEditor& e = editor();
    ASSERT_TRUE(e.isVisible());
    const QString crossJoin = QStringLiteral("SELECT count(*) FROM Ahnen a, Ahnen b, Ahnen c, Ahnen d, Ahnen e, Ahnen f, "
                                             "Ahnen g, Ahnen h, Ahnen i, Ahnen j, Ahnen k, Ahnen l");
    struct Case {
        const char* what;
        std::function<void(TFEditor&)> cancel;
    };
    const Case cases[] = {
        {"Abbrechen", [](TFEditor& w) { w.CancelBtn->click(); }},
        {"Abbrechen mit der Maus", [](TFEditor& w) { testsupport::clickThroughWindow(w.CancelBtn); }},
        {"Esc", [](TFEditor& w) { testsupport::pressKey(w.Memo1, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.clearCalls();
        e.setLines({crossJoin});
        bool shownWhileRunning = false;
        bool stayedOpen = false;
        QTimer::singleShot(200, &e, [&] {
            shownWhileRunning = e.CancelBtn->isVisible();
            // Typing or clicking meanwhile changes nothing, and neither the editor nor the main
            // window closes at its close button.
            testsupport::pressKey(e.Memo1, Qt::Key_X);
            testsupport::clickThroughWindow(e.AnwendenBtn);
            e.windowHandle()->close();
            form->windowHandle()->close();
            stayedOpen = e.isVisible() && form->isVisible();
            c.cancel(e);
        });
        EXPECT_FALSE(e.AnwendenBtnClick());
        EXPECT_TRUE(shownWhileRunning);
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(e.CancelBtn->isVisible());
        EXPECT_EQ(e.lines(), QStringList{crossJoin});
        ASSERT_EQ(user.messages().size(), 1);
        EXPECT_TRUE(user.messages().first().contains(QStringLiteral("abgebrochen"))) << user.messages().first().toStdString();
    }
    // The next query runs to its end.
    e.setLines({QStringLiteral("SELECT PN FROM Ahnen")});
    EXPECT_TRUE(e.AnwendenBtnClick());
}

// A query whose rows come at once but never end: "Abbrechen" while the grid reads them leaves
// the rows read so far in the grid, and every status says that the result is incomplete.
TEST_F(SqlEditorMenuTest, ACancelWhileTheGridReadsIsNeverShownAsTheWholeResult) {
    trigger("Personen3");
    TFEditor& e = editor();
    const QStringList queries = {
        QStringLiteral("SELECT a.PN, b.PN FROM Ahnen a, Ahnen b, Ahnen c, Ahnen d, Ahnen e, Ahnen f, Ahnen g, "
                       "Ahnen h, Ahnen i, Ahnen j"),
        QStringLiteral("SELECT DISTINCT a.PN, b.PN, c.PN, d.PN, e.PN, f.PN, g.PN, h.PN, i.PN FROM Ahnen a, Ahnen b, "
                       "Ahnen c, Ahnen d, Ahnen e, Ahnen f, Ahnen g, Ahnen h, Ahnen i"),
    };
    for (const QString& sql : queries) {
        SCOPED_TRACE(sql.toStdString());
        user.clearCalls();
        e.setLines({sql});
        QTimer::singleShot(300, &e, [&] { e.CancelBtn->click(); });
        e.AnwendenBtnClick();
        const QString status = form->statusPanel(1);
        EXPECT_TRUE(status.contains(QStringLiteral("abgebrochen"))) << status.toStdString();
        EXPECT_FALSE(status.startsWith(QStringLiteral("Ergebnis:"))) << status.toStdString();
        EXPECT_FALSE(e.StatusLabel->text().startsWith(QStringLiteral("Ergebnis:"))) << e.StatusLabel->text().toStdString();
        if (form->Grid->showsQuery()) {
            EXPECT_FALSE(form->Grid->queryModel()->isComplete());
        }
    }
}

TEST_F(SqlEditorMenuTest, ListsAndWizardFromTheirMenus) {
    trigger("Listen1");
    TFList* lists = querylink::ListWindow();
    ASSERT_NE(lists, nullptr);
    ASSERT_TRUE(lists->isVisible());
    int row = -1;
    for (int i = 0; i < lists->catalogue().size(); ++i)
        if (lists->catalogue()[i].Datei == QStringLiteral("GebJahre.sql"))
            row = i;
    ASSERT_GE(row, 0);
    lists->DBGrid1->setCurrentCell(row, 0);
    ASSERT_EQ(lists->parameters().size(), 2);
    EXPECT_TRUE(lists->Edit[1]->isVisibleTo(lists));
    EXPECT_FALSE(lists->Edit[2]->isVisibleTo(lists));
    lists->Edit[0]->setText(QStringLiteral("1845"));
    lists->Edit[1]->setText(QStringLiteral("1875"));
    const QString rtf = folder(QStringLiteral("db")) + QStringLiteral("Liste.rtf");
    user.answerFile(rtf);
    ASSERT_TRUE(lists->AnwendenBtnClick());
    ASSERT_TRUE(form->Grid->showsQuery());
    EXPECT_EQ(form->Grid->GridLabel->text(), QStringLiteral("Personen nach Geburtsjahren"));
    EXPECT_EQ(form->Grid->queryModel()->rowCount(), 3);
    EXPECT_TRUE(QFileInfo::exists(rtf));
    lists->close();

    // The wizard: persons whose place of birth is empty get one, after the question.
    trigger("SuchExperte1");
    TFSuch* w = querylink::WizardWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    // Two tables keep it in step 1.
    w->include({QStringLiteral("Ahnen.db"), QStringLiteral("Ehen.db")});
    w->FwdBtnClick();
    EXPECT_EQ(w->step(), 1);
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Mehr als eine Tabelle ausgewählt!")));
    w->ExAllBtn->click();
    w->include({QStringLiteral("Ahnen.db")});
    w->FwdBtnClick();
    ASSERT_EQ(w->step(), 2);
    EXPECT_EQ(w->ListBox2->item(0)->text(), f::PN);
    w->include({f::VName});
    w->FwdBtnClick();
    w->include({f::FName});
    w->FwdBtnClick();
    ASSERT_EQ(w->step(), 4);
    w->StringGrid1->item(0, 1)->setText(QStringLiteral("Meier"));
    w->StringGrid1->item(0, 2)->setText(QStringLiteral("Meyer"));
    w->FwdBtnClick();
    ASSERT_EQ(w->step(), 5);
    w->Method[1]->click();
    // "Suchen/Ersetzen" checks "mit Bestätigung"; without it every hit is replaced at once,
    // after the question that counts them.
    ASSERT_TRUE(w->ConfirmBox->isChecked());
    w->ConfirmBox->setChecked(false);
    user.answerFile(folder(QStringLiteral("db")) + QStringLiteral("Ergebnis1.db"));
    user.answerYes();
    w->SuchBtnClick();
    EXPECT_EQ(w->lastResult().changed, 3) << w->lastResult().message.toStdString();
    EXPECT_TRUE(user.questions().contains(QStringLiteral("3 Datensätze werden geändert.\r\n\r\nErsetzen starten?")));
    db::Table* persons = form->database().ATab;
    persons->refresh();
    int meyer = 0;
    for (persons->first(); !persons->eof(); persons->next())
        meyer += persons->value(f::FName).toString() == QStringLiteral("Meyer");
    EXPECT_EQ(meyer, 3);
    // Back to the conditions, and a refused replace on the key.
    w->BackBtnClick();
    EXPECT_EQ(w->step(), 4);
    w->BackBtnClick();
    w->ExAllBtn->click();
    w->include({f::PN});
    w->FwdBtnClick();
    w->StringGrid1->item(0, 1)->setText(QStringLiteral("1"));
    w->StringGrid1->item(0, 2)->setText(QStringLiteral("9"));
    w->FwdBtnClick();
    w->Method[1]->click();
    user.answerFile(folder(QStringLiteral("db")) + QStringLiteral("Ergebnis2.db"));
    w->SuchBtnClick();
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("Schlüssel- oder Verknüpfungsfeld")));
    // SQL-Abfrage: the editor gets the statement.
    w->Method[2]->click();
    w->SuchBtnClick();
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().mode(), search::SqlEditorMode::Query);
    EXPECT_TRUE(editor().Memo1->toPlainText().contains(QStringLiteral("PN = 1")));
    w->close();
}

}  // namespace

// The program's real boxes, shown while the editor runs, answered by a mouse click, by Return or
// Esc, or by the close button of the box's frame: every box goes away on its answer and the
// run goes on as the answer says.
// "andere Befehle": the question before a statement that changes tables is answered by the
// mouse, the keyboard and the close button; "Ja" (clicked or by Return, the default) runs
// the statement, the others leave the table as it was. The window is usable afterwards.
TEST_F(SqlEditorMenuTest, SqlEditorQuestionBeforeACommand) {
    trigger("andereBefehle1");
    struct Case {
        const char* what;
        std::function<void(testsupport::RealBoxes&)> answer;
        bool runs;
    };
    const Case cases[] = {
        {"Klick auf Ja", [](testsupport::RealBoxes& b) { b.click(QStringLiteral("Ja")); }, true},
        {"Klick auf Nein", [](testsupport::RealBoxes& b) { b.click(QStringLiteral("Nein")); }, false},
        {"Eingabetaste", [](testsupport::RealBoxes& b) { b.press(Qt::Key_Return); }, true},
        {"Esc", [](testsupport::RealBoxes& b) { b.press(Qt::Key_Escape); }, false},
        {"Schließfeld", [](testsupport::RealBoxes& b) { b.closeWindow(); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = givenName(3);
        const QString wanted = QStringLiteral("Karl") + QString::number(++n);
        {
            testsupport::RealBoxes boxes;
            c.answer(boxes);
            run({QStringLiteral("UPDATE Ahnen SET VName = '") + wanted + QStringLiteral("' WHERE PN = 3")});
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_TRUE(boxes.seen().first().text.contains(QStringLiteral("Jetzt ausführen?")));
            EXPECT_TRUE(boxes.stuck().isEmpty()) << boxes.stuck().join(u'\n').toStdString();
        }
        EXPECT_EQ(givenName(3), c.runs ? wanted : before);
        EXPECT_EQ(form->statusPanel(1), c.runs ? QStringLiteral("Keine Ergebnismenge") : form->statusPanel(1));
        // Nothing of the run is left: no cancel button, no wait cursor, the button usable.
        EXPECT_FALSE(editor().CancelBtn->isVisible());
        EXPECT_TRUE(editor().AnwendenBtn->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The error boxes of "Abfrage ändern" and of the filter editor go away on OK, Return and the
// close button, and the text the user wrote is still there to be mended.
TEST_F(SqlEditorMenuTest, SqlAndFilterEditorErrorBoxes) {
    struct Mode {
        const char* menu;
        QString text;
        QString message;  // the start of the error box's text
    };
    const Mode modes[] = {
        {"MenQueryChange", QStringLiteral("SELECT PN FROM Ahnen WHERE ("),
         QStringLiteral("Die SQL-Anweisung kann nicht ausgeführt werden")},
        {"Personen4", QStringLiteral("FName = ("), QString()},
    };
    struct Answer {
        const char* what;
        std::function<void(testsupport::RealBoxes&)> answer;
    };
    const Answer answers[] = {
        {"Klick auf OK", [](testsupport::RealBoxes& b) { b.click(QStringLiteral("OK")); }},
        {"Eingabetaste", [](testsupport::RealBoxes& b) { b.press(Qt::Key_Return); }},
        {"Schließfeld", [](testsupport::RealBoxes& b) { b.closeWindow(); }},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.menu);
        trigger(m.menu);
        for (const Answer& a : answers) {
            SCOPED_TRACE(a.what);
            testsupport::RealBoxes boxes;
            a.answer(boxes);
            run({m.text});
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_TRUE(boxes.seen().first().text.startsWith(m.message)) << boxes.seen().first().text.toStdString();
            EXPECT_TRUE(boxes.stuck().isEmpty()) << boxes.stuck().join(u'\n').toStdString();
            EXPECT_EQ(editor().lines(), QStringList{m.text});
            EXPECT_TRUE(editor().AnwendenBtn->isEnabled());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
}
