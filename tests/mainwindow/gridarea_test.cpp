// The multipurpose grid: the column tables and the three fittings, the selectors over the
// person's sub-records, the connection tables, and the table view that refuses files that
// are no tables and opens the database's own tables read-only.

#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/gridconfig.h"
#include "mainwindow/mediaview.h"
#include "platform/ui/dbgrid.h"
#include "support/familydbfixture.h"

#include <QFile>
#include <QLabel>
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

}  // namespace
