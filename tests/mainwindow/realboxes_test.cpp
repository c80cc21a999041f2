// The boxes of the windows as a user meets them: the program's real message boxes (not the
// scripted user), shown while the window that opened them is busy, and answered by a mouse
// click, by Return or Esc, or by the close button of the box's frame. Every box must go away
// on its answer and the program must go on as the answer says.

#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/querylink.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "search/tfeditor.h"
#include "support/familydbfixture.h"
#include "support/realboxes.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

namespace f = familydb::fields;

class RealBoxesTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans", "1850.05.12"},
                    {2, 1, 0, "w", "Meier", "Anna", "1880.01.01"},
                    {3, 0, 0, "m", "Müller", "Karl", "1849.03.01"},
                    {4, 0, 0, "w", "Ölberg", "Eva", "1841.01.01"},
                    {5, 1, 4, "m", "Wiśniewski", "Jan", "1870.01.01"}});
        openDatabase();
    }
    void trigger(const char* name) {
        QAction* a = form->menuItem(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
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

// "andere Befehle": the question before a statement that changes tables is answered by the
// mouse, the keyboard and the close button; "Ja" (clicked or by Return, the default) runs
// the statement, the others leave the table as it was. The window is usable afterwards.
TEST_F(RealBoxesTest, SqlEditorQuestionBeforeACommand) {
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
TEST_F(RealBoxesTest, SqlAndFilterEditorErrorBoxes) {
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

}  // namespace
