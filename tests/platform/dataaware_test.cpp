// Data sources and the controls bound to a field: showing the current record, following
// moves, writing input back, refusing input without auto-edit, and silence while the
// table's controls are disabled.
#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

namespace {

// One row of test data, used from both sides: SetUp writes it to the table and expectShows
// compares the controls with it, so a new field has to be added in both places. mark is stored in
// the field Vorzug.
struct Person {
    int pn;
    QString name;
    QString vorname;
    QString geschl;
    QString memo;
    bool lebt;
    QString mark;  // "X" or ""
};

// Entry i has PN i + 1, so the order here is also the order of the primary index, and the tests
// can name the record they expect after a move by its index. Changing the order or the first row's
// values breaks the literal expectations further down.
const QList<Person> kPeople{
    {1, "Müller", "Anna", "w", "erste Zeile\nzweite Zeile", true, "X"},
    {2, "Schmidt", "Bernd", "m", "", false, ""},
    {3, "Weber", "Clara", "w", "kurz", false, "x"},
    {4, "Fischer", "Dieter", "m", "Notiz", true, ""},
};

class DataAwareTest : public ::testing::Test {
protected:
    // Creates and fills the table before the source is attached, then binds the controls to a
    // source that already has a current record. Every test therefore starts in Browse on
    // kPeople[0] with the controls filled.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db::TableDef def;
        def.add("PN", db::FieldType::Integer, 0, true)
            .add("FName", db::FieldType::Alpha, 12)
            .add("VName", db::FieldType::Alpha, 30)
            .add("Geschl", db::FieldType::Alpha, 1)
            .add("Memo", db::FieldType::Memo, 240)
            .add("Lebt", db::FieldType::Logical)
            .add("Vorzug", db::FieldType::Alpha, 1)
            .addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique);
        table.setDatabaseName(dir.path());
        table.setTableName("Ahnen.db");
        table.setDefinitionForCreate(def);
        table.createTable();
        table.open();
        for (const Person& p : kPeople) {
            table.append();
            table.setValue("PN", p.pn);
            table.setValue("FName", p.name);
            table.setValue("VName", p.vorname);
            table.setValue("Geschl", p.geschl);
            table.setValue("Memo", p.memo);
            table.setValue("Lebt", p.lebt);
            table.setValue("Vorzug", p.mark);
            table.post();
        }
        table.first();
        source.setTable(&table);

        edit.setDataSource(&source);
        edit.setDataField("FName");
        memo.setDataSource(&source);
        memo.setDataField("Memo");
        combo.setItems({"m", "w", "?"});
        combo.setDataSource(&source);
        combo.setDataField("Geschl");
        // Vorzug is an Alpha field, so this check box needs to be told which texts stand for
        // checked and unchecked; alive is bound to a Logical field and gets by without.
        mark.setValueChecked("X");
        mark.setValueUnchecked("");
        mark.setDataSource(&source);
        mark.setDataField("Vorzug");
        alive.setDataSource(&source);
        alive.setDataField("Lebt");
        label.setDataSource(&source);
        label.setDataField("VName");
    }

    // What every control shows, compared with a person.
    void expectShows(const Person& p) {
        SCOPED_TRACE(p.pn);
        EXPECT_EQ(edit.text(), p.name);
        EXPECT_EQ(memo.toPlainText(), p.memo);
        EXPECT_EQ(combo.currentText(), p.geschl);
        // Compared the way the check box does it: "X" and "x" both count as checked, "" does not.
        EXPECT_EQ(mark.isChecked(), p.mark.compare("X", Qt::CaseInsensitive) == 0);
        EXPECT_EQ(alive.isChecked(), p.lebt);
        EXPECT_EQ(label.text(), p.vorname);
    }

    // Sends one key press per character straight to the widget, which needs neither focus nor a
    // visible window. sendEvent returns after the event was handled, so the table can be checked
    // right after the call. The key code is 0, so a control can recognise the input only by its
    // text.
    static void type(QWidget& w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&w, &press);
        }
    }
    // The counterpart of type for keys without text, such as Backspace, End and Escape.
    static void press(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&w, &e);
    }

    // The order of these members matters: they are destroyed from the bottom up, so the controls
    // go before the source, the source before the table, and the table before its folder is
    // deleted.
    QTemporaryDir dir;
    db::Table table;
    ui::DataSource source;
    ui::DBEdit edit;
    ui::DBMemo memo;
    ui::DBComboBox combo;
    ui::DBCheckBox mark;
    ui::DBCheckBox alive;
    ui::DBText label;
};

TEST_F(DataAwareTest, ControlsShowTheCurrentRecordAndFollowMoves) {
    expectShows(kPeople[0]);
    table.next();
    expectShows(kPeople[1]);
    table.last();
    expectShows(kPeople[3]);
    table.prior();
    expectShows(kPeople[2]);  // "x" counts as checked: values compare without regard to case
    // Looks up the value 2 in the primary key, PN, which is kPeople[1].
    ASSERT_TRUE(table.findKey({2}));
    expectShows(kPeople[1]);
}

TEST_F(DataAwareTest, ControlsFollowAChangeOfTheRecordMadeByCode) {
    table.edit();
    table.setValue("FName", "Neumann");
    table.setValue("Lebt", false);
    table.setValue("VName", "Berta");
    EXPECT_EQ(edit.text(), "Neumann");
    EXPECT_FALSE(alive.isChecked());
    EXPECT_EQ(label.text(), "Berta");
    // Nothing was posted, so cancel must bring back the stored values in all controls, not just in
    // the three that changed.
    table.cancel();
    expectShows(kPeople[0]);
}

TEST_F(DataAwareTest, AnEditTheUserIsNotInShowsTheStartOfTheValue) {
    table.next();
    EXPECT_EQ(edit.text(), kPeople[1].name);
    // QLineEdit leaves the cursor behind the last character after setText, so 0 is reached only if
    // the control moves it back.
    EXPECT_EQ(edit.cursorPosition(), 0) << "a long value would show its end";
}

TEST_F(DataAwareTest, AlphaEditTakesTheFieldSizeAsMaximumLength) {
    // The limits come from the table's definition: FName is Alpha 12 and VName is Alpha 30.
    EXPECT_EQ(edit.maxLength(), 12);
    ui::DBEdit other;
    other.setDataSource(&source);
    other.setDataField("VName");
    EXPECT_EQ(other.maxLength(), 30);
}

TEST_F(DataAwareTest, TypingPutsTheTableIntoEditAndWritesTheField) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    ASSERT_EQ(table.state(), db::TableState::Browse);
    // "Müller" has 6 characters and the field takes 12, so of the 12 typed only the first 6,
    // "-Lüden", fit. The rest is dropped without a beep, as the last check shows.
    type(edit, "-Lüdenscheid");  // longer than the field: the edit stops at its size
    EXPECT_EQ(table.state(), db::TableState::Edit);
    EXPECT_EQ(edit.text(), "Müller-Lüden");
    EXPECT_EQ(table.value("FName").toString(), "Müller-Lüden");
    table.post();
    // Leaves the record and comes back, so that the value checked next was read from the table
    // again and is not what remained in the edit.
    table.next();
    table.first();
    EXPECT_EQ(table.value("FName").toString(), "Müller-Lüden");
    EXPECT_EQ(edit.text(), "Müller-Lüden");
    EXPECT_EQ(user.beeps(), 0);
}

TEST_F(DataAwareTest, EveryControlKindWritesBack) {
    ScriptedInteraction user;
    InteractionGuard guard(user);

    // Ctrl+End puts the cursor behind the second line, so the "!" is appended there.
    press(memo, Qt::Key_End, Qt::ControlModifier);
    type(memo, "!");
    EXPECT_EQ(table.state(), db::TableState::Edit);
    EXPECT_EQ(table.value("Memo").toString(), "erste Zeile\nzweite Zeile!");

    combo.setCurrentIndex(combo.findText("m"));  // by code: not written
    EXPECT_EQ(table.value("Geschl").toString(), "w");
    combo.setCurrentIndex(combo.findText("?"));
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test has to emit it itself.
    emit combo.activated(combo.currentIndex());  // the user chose from the list
    EXPECT_EQ(table.value("Geschl").toString(), "?");

    mark.click();  // "X" -> unchecked value ""
    EXPECT_EQ(table.value("Vorzug").toString(), "");
    mark.click();
    EXPECT_EQ(table.value("Vorzug").toString(), "X");
    alive.click();
    EXPECT_FALSE(table.value("Lebt").toBool());

    // One post stores the changes of all the controls, which gathered in the edit that typing into
    // the memo began.
    table.post();
    table.last();
    table.first();
    EXPECT_EQ(table.value("Memo").toString(), "erste Zeile\nzweite Zeile!");
    EXPECT_EQ(table.value("Geschl").toString(), "?");
    EXPECT_EQ(table.value("Vorzug").toString(), "X");
    EXPECT_FALSE(table.value("Lebt").toBool());
}

TEST_F(DataAwareTest, WithoutAutoEditInputIsRefusedWithABeep) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    source.setAutoEdit(false);

    struct Case {
        const char* what;
        std::function<void()> input;
    };
    // Each input tries to change a different control or uses a different way in; all of them have
    // to leave the table in Browse and the record's values on screen.
    const QList<Case> cases{
        {"edit", [&] { type(edit, "a"); }},
        {"edit delete", [&] { press(edit, Qt::Key_Backspace); }},
        {"memo", [&] { type(memo, "a"); }},
        {"combo list", [&] { emit combo.activated(combo.findText("m")); }},
        {"check box", [&] { mark.click(); }},
    };
    int beeps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.input();
        // user counts beeps over the whole test, so the expected number rises by one per case:
        // exactly one beep for each refused input.
        EXPECT_EQ(user.beeps(), ++beeps);
        EXPECT_EQ(table.state(), db::TableState::Browse);
        expectShows(kPeople[0]);
    }

    // Once the program starts editing, input goes through.
    table.edit();
    // Auto-edit only decides whether input may start an edit. In an edit that is already open,
    // typing is accepted.
    type(edit, "s");
    EXPECT_EQ(table.value("FName").toString(), "Müllers");
    table.cancel();
}

TEST_F(DataAwareTest, ReadOnlyControlOrTableNeverWrites) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    // Auto-edit is still on here, so it is the control's own setting that refuses the key, with
    // one beep and without starting an edit.
    edit.setDataReadOnly(true);
    type(edit, "x");
    EXPECT_EQ(table.state(), db::TableState::Browse);
    EXPECT_EQ(edit.text(), "Müller");
    EXPECT_EQ(user.beeps(), 1);
}

TEST_F(DataAwareTest, EscapeShowsTheFieldsValueAgain) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    table.edit();
    // An unposted change in another field; the check at the end shows that neither Escape nor
    // updateRecord in the number edit disturbs it.
    table.setValue("FName", "Meier");
    ui::DBEdit number;
    number.setDataSource(&source);
    number.setDataField("PN");
    // A number is written when the input is done, not at every key.
    number.selectAll();
    type(number, "77");
    EXPECT_EQ(table.value("PN").toInt(), 1);
    press(number, Qt::Key_Escape);
    EXPECT_EQ(number.text(), "1");
    // Selecting first makes the typed digits replace the "1" instead of joining it.
    number.selectAll();
    type(number, "78");
    // Has the bound controls write input they still hold, here the 78.
    source.updateRecord();
    EXPECT_EQ(table.value("PN").toInt(), 78);
    EXPECT_EQ(edit.text(), "Meier");
    table.cancel();
}

TEST_F(DataAwareTest, ControlsStaySilentWhileControlsAreDisabled) {
    int dataSignals = 0;
    QObject::connect(&source, &ui::DataSource::dataChanged, [&] { ++dataSignals; });

    source.disableControls();
    table.disableControls();  // nested, from another caller
    table.next();
    table.next();
    table.edit();
    table.setValue("FName", "Zwischen");
    table.cancel();
    EXPECT_EQ(dataSignals, 0);
    expectShows(kPeople[0]);

    // Both calls count on the same table: after the source gives back its own, the table's is
    // still open, so the controls stay disabled and keep showing the old record.
    source.enableControls();
    EXPECT_TRUE(source.controlsDisabled());
    EXPECT_EQ(dataSignals, 0);
    expectShows(kPeople[0]);

    table.enableControls();
    EXPECT_FALSE(source.controlsDisabled());
    EXPECT_GE(dataSignals, 1);
    // Two moves on from the first record lead to kPeople[2]; the steps in between were never
    // shown.
    expectShows(kPeople[2]);
}

TEST_F(DataAwareTest, StateChangedWhileDisabledIsToldWhenEnabled) {
    QList<db::TableState> states;
    QObject::connect(&source, &ui::DataSource::stateChanged, [&] { states.append(source.state()); });
    source.disableControls();
    table.edit();
    EXPECT_TRUE(states.isEmpty());
    source.enableControls();
    // The change is held back, not lost, and is told exactly once.
    EXPECT_EQ(states, QList<db::TableState>{db::TableState::Edit});
    EXPECT_FALSE(edit.isReadOnly());
    table.cancel();
    EXPECT_TRUE(edit.isReadOnly());
}

TEST_F(DataAwareTest, ControlsOfAClosedTableShowNothing) {
    table.close();
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(memo.toPlainText(), "");
    EXPECT_FALSE(alive.isChecked());
    EXPECT_EQ(label.text(), "");
    // The bindings survive the close: reopening fills the controls without setting source or field
    // again.
    table.open();
    expectShows(kPeople[0]);
}

TEST_F(DataAwareTest, WriteErrorsAreReportedAndTheControlShowsTheRecordAgain) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    QList<QString> reported;
    ui::DbErrorHandler previous =
        ui::setDbErrorHandler([&](const db::DbError& e) { reported.append(e.message()); });
    table.edit();
    ui::DBEdit number;
    number.setDataSource(&source);
    number.setDataField("PN");
    number.selectAll();
    type(number, "zwölf");
    source.updateRecord();
    // Restored before the ASSERT below, which leaves the test on failure: the handler refers to
    // the local list reported and must not stay installed after it is gone.
    ui::setDbErrorHandler(previous);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(table.value("PN").toInt(), 1);
    EXPECT_EQ(number.text(), "1");
    table.cancel();
}

}  // namespace
