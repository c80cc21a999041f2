// The multipurpose grid: the column tables and the three fittings, the selectors over the
// person's sub-records, the connection tables, and the table view that refuses files that
// are no tables and opens the database's own tables read-only.

#include "familydb/fields.h"
#include "html/tfanzvbp.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/querylink.h"
#include "search/tfeditor.h"
#include "mainwindow/gridconfig.h"
#include "mainwindow/mediaview.h"
#include "platform/ui/dbgrid.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVariantMap>

namespace {

namespace g = gridconfig;
namespace f = familydb::fields;
namespace tables = familydb::tables;
using testsupport::appendRows;

TEST(GridConfig, KnownWidthsComeFromTheColumnTablesInOrder) {
    struct Case {
        const char* field;
        bool known;
        int width;
    } cases[] = {
        {"PNF", true, 45}, {"Ort", true, 98},  // marriages before places
        {"Datum", true, 61}, {"Pate", true, 156}, {"PLZ", true, 40}, {"Lebensph", true, 114},
        {"Memo", false, -7}, {"pnf", false, -7}, {"Datei", false, -7},  // media are not searched
    };
    for (const Case& c : cases) {
        int width = -7;
        EXPECT_EQ(g::KnownColumnWidth(QString::fromLatin1(c.field), width), c.known) << c.field;
        EXPECT_EQ(width, c.width) << c.field;
    }
}

TEST(GridConfig, NineConfigurationsUseTheirColumnCounts) {
    struct Case {
        g::GridId id;
        int count;
        const char* first;
        const char* caption;
    } cases[] = {
        {g::GridId::MarriageGrid, 12, "EN", " Ehen "},       {g::GridId::MarriageGrid2, 13, "EN", " Ehen "},
        {g::GridId::PersonGrid, 9, "PN", " Personen "},      {g::GridId::ChildrenGrid, 9, "PN", " Kinder "},
        {g::GridId::PlaceGrid, 7, "Ort", " Orte "},          {g::GridId::RegionalPlaceGrid, 7, "Ort", " Terland-Orte "},
        {g::GridId::LifePhaseGrid, 11, "Art", " Lebensphasen "}, {g::GridId::MediaGrid, 7, "Art", " Medien "},
        {g::GridId::ConnectedGrid, 4, "Art", " Verbundene P. "},
    };
    for (const Case& c : cases) {
        const g::Gitter cfg = g::Configuration(c.id);
        EXPECT_EQ(cfg.columnCount, c.count) << c.caption;
        EXPECT_EQ(cfg.used().size(), c.count) << c.caption;
        EXPECT_EQ(cfg.used().first().field, QString::fromLatin1(c.first));
        EXPECT_EQ(cfg.gridCaption, QString::fromLatin1(c.caption));
        for (const g::Spalte& s : cfg.used())
            EXPECT_FALSE(s.field.isEmpty()) << c.caption;  // no spare entry is laid out
    }
}

// The marriage grid cut its "Datum" column at the widths scaled to a narrow grid: date
// columns keep the room of a whole date, taken from the widest other columns.
TEST(GridConfig, DateColumnsKeepTheRoomOfAWholeDate) {
    const QList<g::Spalte> cols{{"EN", "EN", 30}, {"Datum", "Datum", 40}, {"Ort", "Ort", 120},
                                {"Datei", "Datei", 90}, {"GebDat", "geb.", 50}, {"Memo", "Memo", 60}};
    struct Case {
        QList<int> widths;
        int dateWidth;
        QList<int> widened;
    } cases[] = {
        // 30 + 10 pixels more for the two dates, from "Ort" (the widest), then from "Ort" and
        // "Datei" in turn once they are as wide.
        {{30, 40, 120, 90, 60, 60}, 70, {30, 70, 85, 85, 70, 60}},
        // Already wide enough: nothing moves. "Datei" is a file, not a date.
        {{30, 80, 120, 20, 80, 60}, 70, {30, 80, 120, 20, 80, 60}},
        // Nothing above 24 pixels to take from: the dates still get their room.
        {{24, 10, 24, 24, 10, 24}, 70, {24, 70, 24, 24, 70, 24}},
    };
    for (const Case& c : cases) {
        const QList<int> w = g::WidenDateColumns(cols, c.widths, c.dateWidth);
        EXPECT_EQ(w, c.widened);
    }
}

TEST(GridConfig, FitFactors) {
    // The table view: 100 pixels are scaled by 5.28; 2,000 capped pixels keep 0.6.
    struct Case {
        QStringList fields;
        QList<int> widths;
        double factor;
        QList<int> fitted;
    } cases[] = {
        {{"A", "B"}, {40, 60}, 5.28, {211, 317}},
        {{"A", "B", "C", "D", "E", "F", "G", "H"}, {250, 250, 250, 250, 250, 250, 250, 900}, 0.6,
         {150, 150, 150, 150, 150, 150, 150, 150}},
        {{"Memo", "A"}, {500, 100}, 5.28, {0, 528}},
        {{"Memo"}, {500}, 1.0, {0}},
        {{}, {}, 1.0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(g::ExtTableFactor(c.fields, c.widths), c.factor);
        EXPECT_EQ(g::FitExtTableWidths(c.fields, c.widths), c.fitted);
    }
    // Query results: Memo 0, known fields their width, others at most 85; scaled to width - 40.
    bool ok = false;
    EXPECT_EQ(g::FitGridWidths({"PN", "Memo", "Egal"}, {10, 300, 300}, 40 + 254, &ok), (QList<int>{84, 0, 170}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(g::FitGridWidths({"Memo"}, {70}, 500, &ok), QList<int>{70});
    EXPECT_FALSE(ok);
    // A configuration: widths scaled by (grid width - 44) / sum, halves to even.
    EXPECT_EQ(g::ConfigWidths({{"a", "", 10}, {"b", "", 30}}, 44 + 20), (QList<int>{5, 15}));
    EXPECT_EQ(g::ConfigWidths({{"a", "", 1}, {"b", "", 3}}, 44 + 10), (QList<int>{2, 8}));  // 2.5 -> 2, 7.5 -> 8
    EXPECT_EQ(g::RoundEven(3.5), 4);
    EXPECT_EQ(g::RoundEven(-0.5), 0);
}

class GridAreaTest : public testsupport::FamilyDbTest {
protected:
    void openFamily() {
        createDatabase();
        appendRows(state().DatabaseDir, tables::Ahnen,
                   {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Adam"}, {f::VName, "Karl"}, {f::Punt, "nein"}},
                    {{f::PN, 2}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "Berg"}, {f::VName, "Berta"}, {f::Punt, "nein"}},
                    {{f::PN, 3}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Pate"}, {f::VName, "Paul"}, {f::Punt, "nein"}}});
        appendRows(state().DatabaseDir, tables::Ehen,
                   {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}, {f::Memo, "Ehe-Notiz"}}});
        appendRows(state().DatabaseDir, tables::LebPhasen,
                   {{{f::PN, 2}, {f::Folge, 9}, {f::Lebensph, "Magd"}}, {{f::PN, 3}, {f::Folge, 9}, {f::Lebensph, "Pate"}},
                    {{f::PN, 1}, {f::Folge, 9}, {f::Lebensph, "Bauer"}}, {{f::PN, 1}, {f::Folge, 12}, {f::Lebensph, "Hof"}}});
        appendRows(state().DatabaseDir, tables::Verbund,
                   {{{f::PN, 1}, {f::PNV, 3}, {f::EN, 0}, {f::Art, "PAT"}}, {{f::PN, 2}, {f::PNV, 3}, {f::EN, 0}, {f::Art, "PAT"}}});
        openDatabase();
        form->DisplayEltern(1);
        form->DisplayPerson();
    }
    GridArea& grid() { return *form->Grid; }
    int rows() { return grid().DBGrid1->tableModel()->rowCount(); }
};

TEST_F(GridAreaTest, SelectorsShowThePersonsSubRecords) {
    openFamily();
    EXPECT_EQ(grid().GridLabel->text(), " Ehen ");
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(grid().MemoBtn->isVisibleTo(form));
    grid().PopUpTClick(3);
    EXPECT_EQ(grid().GridLabel->text(), " Lebensphasen ");
    EXPECT_EQ(rows(), 2);  // Karl's two, not Berta's
    const int column = grid().DBGrid1->tableModel()->columnOfField(f::Lebensph);
    ASSERT_GE(column, 0);
    EXPECT_EQ(grid().DBGrid1->tableModel()->index(1, column).data().toString(), "Hof");
    EXPECT_TRUE(form->SeqBtn->isVisibleTo(form));
    grid().PopUpTClick(6);
    EXPECT_EQ(grid().GridLabel->text(), " Medien ");
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(grid().Preview->isVisibleTo(form));
    // Forward connections twice: back to the marriages.
    grid().ConnectionTableClick(7);
    EXPECT_EQ(grid().GridLabel->text(), " Verbundene P. ");
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(form->SeqBtn->isVisibleTo(form));
    grid().ConnectionTableClick(7);
    EXPECT_EQ(grid().GridLabel->text(), " Ehen ");
    // Backward connections of the godparent.
    form->DisplayEltern(3);
    form->DisplayPerson();
    grid().ConnectionTableClick(8);
    EXPECT_EQ(grid().GridLabel->text(), " Rückw.verb. P. ");
    EXPECT_EQ(rows(), 2);
}

TEST_F(GridAreaTest, TableViewRefusesNoTablesAndKeepsFamilyTablesReadOnly) {
    openFamily();
    const QString junk = state().DatabaseDir + "keine.db";
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no table at all");
    }
    QString why;
    EXPECT_FALSE(grid().OpenExternalTable(junk, &why));
    EXPECT_TRUE(why.contains("keine lesbare Tabelle")) << why.toStdString();
    EXPECT_EQ(grid().GridLabel->text(), " Ehen ");  // nothing changed
    EXPECT_FALSE(grid().OpenExternalTable(state().DatabaseDir + "fehlt.db", &why));

    // The open Ahnen.db: shown, but read-only; editing through the grid is refused.
    ASSERT_TRUE(grid().OpenExternalTable(state().DatabaseDir + tables::Ahnen, &why)) << why.toStdString();
    EXPECT_TRUE(grid().externalTable()->readOnly());
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(grid().GridLabel->text().startsWith(" Extern: Ahnen.db"));
    EXPECT_ANY_THROW(grid().externalTable()->edit());
    // A table of the user's own is editable.
    {
        db::Table own;
        own.setDatabaseName(state().DatabaseDir);
        own.setTableName("Eigene.db");
        db::TableDef def;
        def.add("PN", db::FieldType::Integer).add("Memo", db::FieldType::Memo, 1);
        own.setDefinitionForCreate(def);
        own.createTable();
    }
    ASSERT_TRUE(grid().OpenExternalTable(state().DatabaseDir + "Eigene.db", &why)) << why.toStdString();
    EXPECT_FALSE(grid().externalTable()->readOnly());
    EXPECT_EQ(grid().GridMemoCaption, "Eigene.db-Memo");
    // Back to the marriages, the family tables were not disturbed.
    grid().PopUpTClick(1);
    EXPECT_EQ(rows(), 1);
}

TEST_F(GridAreaTest, SearchInTheTableViewFindsTheNearestKey) {
    openFamily();
    ASSERT_TRUE(grid().OpenExternalTable(state().DatabaseDir + tables::Ahnen));
    EXPECT_TRUE(form->SuchBtn->isVisibleTo(form));
    db::Table* t = grid().externalTable();
    struct Case {
        const char* text;
        int pn;       // where the table stands afterwards
        int beeps;    // a text that is no key of the primary index beeps
    } cases[] = {{"2", 2, 0}, {"3", 3, 0}, {"0", 1, 0}, {"kein PN", 1, 1},
                 // A name where the key is a number: family name, "Name, Vorname", "Vorname
                 // Name", given name; case ignored, the start of the name is enough.
                 {"pat", 3, 0}, {"Berg, Berta", 2, 0}, {"karl adam", 1, 0}, {"Berta", 2, 0},
                 {"Adam, Paul", 1, 0}, {"Zorro", 1, 1}};
    for (const Case& c : cases) {
        user.clearCalls();
        user.answerText(QString::fromLatin1(c.text));
        grid().SuchBtnClick();
        EXPECT_EQ(t->value(f::PN).toInt(), c.pn) << c.text;
        EXPECT_EQ(user.beeps(), c.beeps) << c.text;
    }
    // Cancel leaves the table where it is.
    user.cancelInput();
    grid().SuchBtnClick();
    EXPECT_EQ(t->value(f::PN).toInt(), 1);
}

TEST_F(GridAreaTest, NachlaufShowsThePersonOfTheRow) {
    openFamily();
    QAction* nach = form->menuItem(QStringLiteral("Nachlauf1"));
    ASSERT_NE(nach, nullptr);
    EXPECT_FALSE(nach->isEnabled());  // only the table view follows rows
    ASSERT_TRUE(grid().OpenExternalTable(state().DatabaseDir + tables::Ahnen));
    EXPECT_TRUE(nach->isEnabled());
    db::Table* t = grid().externalTable();
    t->setIndexName(QString());
    // Not checked: moving through the table leaves the person.
    ASSERT_TRUE(t->findKey({2}));
    EXPECT_EQ(state().CurrentPN, 1);
    nach->trigger();  // checks the item: the row's person at once
    EXPECT_TRUE(nach->isChecked());
    EXPECT_EQ(state().CurrentPN, 2);
    t->next();
    EXPECT_EQ(state().CurrentPN, 3);
    EXPECT_EQ(grid().GridLabel->text().left(9), " Extern: ");  // the view stays
    // Back to the marriages: the item is disabled and no longer follows.
    grid().PopUpTClick(1);
    EXPECT_FALSE(nach->isEnabled());
}

TEST_F(GridAreaTest, LifePhaseRowIsCopiedAndPastedThroughItsTransferFile) {
    openFamily();
    grid().PopUpTClick(3);
    ASSERT_EQ(rows(), 2);
    db::Table* lp = form->database().LTab;
    lp->last();
    ASSERT_EQ(lp->value(f::Lebensph).toString(), "Hof");
    ASSERT_TRUE(grid().CopyGridRow());
    // Pasted for another person: a new row with the next Folge, being inserted.
    form->DisplayEltern(2);
    form->DisplayPerson();
    ASSERT_EQ(rows(), 1);
    ASSERT_TRUE(grid().PasteGridRow());
    EXPECT_EQ(lp->state(), db::TableState::Insert);
    lp->post();
    form->DisplayPerson();
    EXPECT_EQ(rows(), 2);
    lp->last();
    EXPECT_EQ(lp->value(f::Lebensph).toString(), "Hof");
    EXPECT_EQ(lp->value(f::PN).toInt(), 2);
    EXPECT_EQ(lp->value(f::Folge).toInt(), 12);
    // The marriages grid has no rows to copy.
    grid().PopUpTClick(1);
    EXPECT_FALSE(grid().CopyGridRow());
}

TEST_F(GridAreaTest, MarriageConnectionsFollowTheMarriage) {
    openFamily();
    QAction* item = form->menuItem(QStringLiteral("VerbEhePerson1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // Off: the label tells that the marriage has no connected persons (the godparent rows
    // belong to persons, not to the marriage).
    EXPECT_FALSE(form->Label31->property("marriageConnections").toBool());
    grid().ConnectionTableClick(7);
    item->trigger();
    EXPECT_TRUE(grid().marriageConnectionsShown());
    EXPECT_EQ(grid().GridLabel->text(), " Ehen ");  // the view goes back to the marriages
    EXPECT_TRUE(form->Label31->font().italic());
    EXPECT_FALSE(form->menuItem(QStringLiteral("VerbPersonPerson1"))->isChecked());
    EXPECT_EQ(grid().MarriageConnectionsText(1), QString());
    // The person view switches the marriage view off.
    form->menuItem(QStringLiteral("VerbPersonPerson1"))->trigger();
    EXPECT_FALSE(grid().marriageConnectionsShown());
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(form->Label31->font().italic());
}

TEST_F(GridAreaTest, MarriageRowsWithChildrenAreColoured) {
    createDatabase();
    appendRows(state().DatabaseDir, tables::Ahnen,
               {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Adam"}, {f::VName, "Karl"}, {f::Punt, "nein"}},
                {{f::PN, 2}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "Berg"}, {f::VName, "Berta"}, {f::Punt, "nein"}},
                {{f::PN, 3}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "Dorn"}, {f::VName, "Dora"}, {f::Punt, "nein"}},
                {{f::PN, 4}, {f::Vater, 1}, {f::Mutter, 2}, {f::Geschl, "m"}, {f::FName, "Adam"}, {f::VName, "Carl"}, {f::Punt, "nein"}}});
    appendRows(state().DatabaseDir, tables::Ehen,
               {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}},
                {{f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 3}, {f::ENrF, 1}, {f::V, "X"}}});
    appendRows(state().DatabaseDir, tables::Verbund, {{{f::PN, 0}, {f::PNV, 4}, {f::EN, 2}, {f::Art, "TRZ"}}});
    openDatabase();
    form->DisplayEltern(1);
    form->DisplayPerson();
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(grid().DescendantMarks, QStringList{"1"});
    const int en = grid().DBGrid1->tableModel()->columnOfField(f::EN);
    ASSERT_GE(en, 0);
    for (int r = 0; r < 2; ++r) {
        const bool withChildren = grid().DBGrid1->tableModel()->index(r, en).data().toInt() == 1;
        EXPECT_EQ(grid().RowColour(r), withChildren ? QColor(255, 255, 121) : QColor(234, 255, 234)) << r;
    }
    // The life phases are plain rows.
    grid().PopUpTClick(3);
    EXPECT_TRUE(grid().DescendantMarks.isEmpty());
    EXPECT_EQ(grid().RowColour(0), QColor(234, 255, 234));
    // The witness of the second marriage: listed when that marriage is the current one.
    grid().PopUpTClick(1);
    // The built-in kind, worded as the window shows it: the relation after "__", " bei " and the
    // marriage, then the witness with his number.
    const QString witness = grid().MarriageConnectionsText(2);
    EXPECT_TRUE(witness.startsWith(QStringLiteral("\r\n\r\n__Trauzeuge bei oo"))) << witness.toStdString();
    EXPECT_TRUE(witness.endsWith(QStringLiteral(": PN=4 Adam Carl"))) << witness.toStdString();
    EXPECT_EQ(state().CurrentPN, 1);
}

TEST_F(GridAreaTest, BackButtonWalksThePersonsShownBefore) {
    openFamily();
    form->ClearNavigationRing();
    for (int pn : {1, 2, 3}) {
        form->DisplayEltern(pn);
        form->DisplayPerson();
    }
    ASSERT_EQ(state().CurrentPN, 3);
    const int expected[] = {2, 1, 1, 1};  // the ring holds nothing before the first person
    for (int pn : expected) {
        form->PprevBtnClick();
        EXPECT_EQ(state().CurrentPN, pn);
    }
    // Showing another person and going back returns to the one before it.
    form->DisplayEltern(3);
    form->DisplayPerson();
    form->PprevBtnClick();
    EXPECT_EQ(state().CurrentPN, 1);
}

}  // namespace

// The window "Verbundene Personen": the godparent of the person shown, the link row the
// connections grid stands on (forward and backward), as plain text with "PN=" numbers.
TEST_F(GridAreaTest, ConnectedPersonsWindowShowsTheWordedLinks) {
    openFamily();
    EXPECT_EQ(grid().PersonConnectionsText(1), QStringLiteral("\r\n\r\n__Pate: PN=3 Pate Paul\r\n\r\n"));
    EXPECT_EQ(state().CurrentPN, 1);
    EXPECT_EQ(form->database().ATab->value(f::PN).toInt(), 1);
    EXPECT_EQ(grid().PersonConnectionsText(2), QStringLiteral("\r\n\r\n__Pate: PN=3 Pate Paul\r\n\r\n"));
    // The person view follows the person; the window shows the text under its heading.
    form->menuItem(QStringLiteral("VerbPersonPerson1"))->trigger();
    ASSERT_TRUE(programWindows().FAnzVbP);
    EXPECT_TRUE(programWindows().FAnzVbP->isVisible());
    EXPECT_TRUE(programWindows().FAnzVbP->Memo1->toPlainText().startsWith(QStringLiteral("Mit PN=1 sind verbunden:")));
    EXPECT_TRUE(programWindows().FAnzVbP->Memo1->toPlainText().contains(QStringLiteral("__Pate: PN=3 Pate Paul")));
    form->menuItem(QStringLiteral("VerbPersonPerson1"))->trigger();
    EXPECT_FALSE(programWindows().FAnzVbP->isVisible());

    // The connections grid: the row's connected person, and from the godparent's side the
    // person the row comes from, with the godparent's inverse word.
    grid().ConnectionTableClick(7);
    EXPECT_EQ(grid().LinkRowText(), QStringLiteral("\r\n__Pate: PN=3 Pate Paul"));
    form->DisplayEltern(3);
    form->DisplayPerson();
    grid().ConnectionTableClick(8);
    const QString back = grid().LinkRowText();
    EXPECT_TRUE(back == QStringLiteral("\r\n__Pate von: PN=1 Adam Karl") || back == QStringLiteral("\r\n__Pate von: PN=2 Berg Berta"))
        << back.toStdString();
    EXPECT_EQ(state().CurrentPN, 3);
    // Elsewhere the grid shows no links: nothing.
    grid().PopUpTClick(1);
    EXPECT_EQ(grid().LinkRowText(), QString());
}

namespace {

// The order window ("Folge") belongs to the table the grid showed when it opened: it closes
// when the grid switches to another table, an external table or a query result, and stays
// while the grid shows its table again for another person.
TEST_F(GridAreaTest, TheOrderWindowFollowsTheGridsTable) {
    openFamily();
    const auto orderWindow = [this] { return form->findChild<QWidget*>(QStringLiteral("TFGridArr")); };
    const auto openOrder = [&] {
        form->SeqBtn->click();
        ASSERT_NE(orderWindow(), nullptr);
        ASSERT_TRUE(orderWindow()->isVisible());
    };
    struct Switch {
        const char* what;
        int to;  // 0 the same table for another person, 3 life phases, 7 connections
        bool closes;
    };
    const Switch switches[] = {
        {"the same table for another person", 0, false},
        {"the life phases", 3, true},
        {"the connections", 7, true},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.what);
        form->DisplayEltern(1);
        form->DisplayPerson();
        grid().ShowMarriageGrid();
        openOrder();
        if (s.to == 0) {
            form->DisplayEltern(2);
            form->DisplayPerson();
        } else if (s.to == 3) {
            grid().PopUpTClick(3);
        } else {
            grid().ConnectionTableClick(7);
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(orderWindow() == nullptr || !orderWindow()->isVisible(), s.closes);
        if (QWidget* w = orderWindow()) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A query result in the grid.
    grid().ShowMarriageGrid();
    openOrder();
    querylink::Editor(*form).SetQueryMode();
    querylink::Editor(*form).setLines({QStringLiteral("SELECT PN FROM Ahnen")});
    ASSERT_TRUE(querylink::Editor(*form).AnwendenBtnClick());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(orderWindow() == nullptr || !orderWindow()->isVisible());
}

}  // namespace
