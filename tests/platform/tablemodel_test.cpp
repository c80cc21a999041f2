// The grid model over a table: rows in index order within range and filter, read on demand
// (a 100,000-row table opens without reading every record), the current row following the
// table and the table following the grid, and cells written through the table.
#include "platform/db/filelock.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tablemodel.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

namespace {

constexpr int kRows = 100000;

// The generated persons: PN 1..kRows; the name orders them backwards; Grp holds 100 persons.
QString nameOf(int pn) { return QStringLiteral("N%1").arg(kRows - pn, 6, 10, QLatin1Char('0')); }
QString sexOf(int pn) { return pn % 3 == 0 ? QStringLiteral("w") : QStringLiteral("m"); }
int groupOf(int pn) { return pn / 100; }

// One generated table for the whole suite: building 100,000 rows once keeps the run short.
class BigTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        ASSERT_TRUE(dir->isValid());
        db::TableDef def;
        def.add("PN", db::FieldType::Integer, 0, true)
            .add("Name", db::FieldType::Alpha, 20)
            .add("Geschl", db::FieldType::Alpha, 1)
            .add("Grp", db::FieldType::Integer)
            .add("Ort", db::FieldType::Alpha, 30)
            .addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique)
            .addIndex("InxName", "Name", db::ixCaseInsensitive)
            .addIndex("InxGrp", "Grp;PN", db::ixNone);
        db::Table t;
        t.setDatabaseName(dir->path());
        t.setTableName("Gross.db");
        t.setDefinitionForCreate(def);
        t.createTable();
        t.open();
        t.startTransaction();
        for (int pn = 1; pn <= kRows; ++pn) {
            t.append();
            t.setValue("PN", pn);
            t.setValue("Name", nameOf(pn));
            t.setValue("Geschl", sexOf(pn));
            t.setValue("Grp", groupOf(pn));
            t.post();
        }
        t.commit();
        t.close();
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override {
        table.setDatabaseName(dir->path());
        table.setTableName("Gross.db");
        table.open();
        table.afterScroll = [this](db::Table&) { ++scrolls; };
        source.setTable(&table);
    }

    QList<ui::GridColumn> columns() const {
        return {{"PN", "PN", 42, false}, {"Name", "Name", 80, false}, {"Geschl", " ", 11, false},
                {"", "", 1, false} /* spare */, {"Ort", "Ort", 98, false}};
    }

    static QTemporaryDir* dir;
    db::Table table;
    ui::DataSource source;
    int scrolls = 0;
};

QTemporaryDir* BigTable::dir = nullptr;

TEST_F(BigTable, ReportsEveryRowButReadsOnlyThoseAsked) {
    ui::TableModel model(&source);
    model.setColumns(columns());
    ASSERT_EQ(model.rowCount(), kRows);
    ASSERT_EQ(model.columnCount(), 4);  // the spare entry is not laid out
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.recordsRead(), 0);

    const int scrollsBefore = scrolls;
    const int recNoBefore = table.recNo();
    for (int row : {0, 1, 63, 64, 54321, 99998, 99999, 12345, 54322}) {
        SCOPED_TRACE(row);
        const int pn = row + 1;  // primary order
        EXPECT_EQ(model.data(model.index(row, 0)).toString(), QString::number(pn));
        EXPECT_EQ(model.data(model.index(row, 1)).toString(), nameOf(pn));
        EXPECT_EQ(model.data(model.index(row, 2)).toString(), sexOf(pn));
        EXPECT_EQ(model.data(model.index(row, 3)).toString(), "");
    }
    // Seven blocks at most, far from all rows; and the table's own cursor never moved.
    EXPECT_LE(model.recordsRead(), 7 * ui::TableModel::kBlockRows);
    EXPECT_EQ(scrolls, scrollsBefore);
    EXPECT_EQ(table.recNo(), recNoBefore);
}

TEST_F(BigTable, RowsFollowTheActiveIndex) {
    table.setIndexName("InxName");
    ui::TableModel model(&source);
    model.setColumns(columns());
    ASSERT_EQ(model.rowCount(), kRows);
    for (int row : {0, 1, 500, 77777, 99999}) {
        SCOPED_TRACE(row);
        const int pn = kRows - row;  // the names order the persons backwards
        EXPECT_EQ(model.data(model.index(row, 0)).toString(), QString::number(pn));
        EXPECT_EQ(model.data(model.index(row, 1)).toString(), nameOf(pn));
    }
    // Switching the index while the model lives shows the new order.
    table.setIndexName("");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "1");
    EXPECT_EQ(model.data(model.index(99999, 0)).toString(), QString::number(kRows));
}

TEST_F(BigTable, RowsStayWithinRangeAndFilter) {
    ui::TableModel model(&source);
    model.setColumns(columns());

    table.setIndexName("InxGrp");
    table.setRange({500}, {500});  // persons 50000..50099
    ASSERT_EQ(model.rowCount(), 100);
    for (int row : {0, 7, 63, 64, 99}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model.data(model.index(row, 0)).toString(), QString::number(50000 + row));
    }
    table.setRange({500, 50090}, {501, 50105});  // a compound range over two groups
    ASSERT_EQ(model.rowCount(), 16);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "50090");
    EXPECT_EQ(model.data(model.index(15, 0)).toString(), "50105");
    table.cancelRange();
    EXPECT_EQ(model.rowCount(), kRows);

    table.setIndexName("");
    table.setFilter("Geschl = 'w'");
    table.setFiltered(true);
    ASSERT_EQ(model.rowCount(), kRows / 3);
    for (int row : {0, 1, 1000, kRows / 3 - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model.data(model.index(row, 0)).toString(), QString::number(3 * (row + 1)));
        EXPECT_EQ(model.data(model.index(row, 2)).toString(), "w");
    }
    // The same rows when the filter compares without regard to case ...
    table.setFilter("Geschl = 'W'");
    table.setFilterCaseInsensitive(true);
    ASSERT_EQ(model.rowCount(), kRows / 3);
    EXPECT_EQ(model.data(model.index(1000, 0)).toString(), QString::number(3 * 1001));
    table.setFilterCaseInsensitive(false);
    table.setFilter("");

    // ... and when a callback decides.
    table.onFilterRecord = [](db::Table& t) { return t.value("PN").toInt() % 1000 == 0; };
    table.setFiltered(false);
    table.setFiltered(true);
    ASSERT_EQ(model.rowCount(), kRows / 1000);
    EXPECT_EQ(model.data(model.index(41, 0)).toString(), "42000");
    table.onFilterRecord = nullptr;
    table.setFiltered(false);
    EXPECT_EQ(model.rowCount(), kRows);
}

TEST_F(BigTable, CurrentRowFollowsTheTableAndTheTableFollowsTheRow) {
    ui::TableModel model(&source);
    model.setColumns(columns());
    QList<int> announced;
    QObject::connect(&model, &ui::TableModel::currentRowChanged, [&](int row) { announced.append(row); });

    EXPECT_EQ(model.currentRow(), 0);
    ASSERT_TRUE(table.findKey({4711}));
    EXPECT_EQ(model.currentRow(), 4710);
    table.last();
    EXPECT_EQ(model.currentRow(), kRows - 1);
    EXPECT_EQ(announced, (QList<int>{4710, kRows - 1}));

    for (int row : {10, 65000, 0, 99999}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(model.setCurrentRow(row));
        EXPECT_EQ(table.value("PN").toInt(), row + 1);
        EXPECT_EQ(model.currentRow(), row);
    }
    EXPECT_FALSE(model.setCurrentRow(kRows));
    EXPECT_EQ(model.currentRow(), kRows - 1);
}

TEST_F(BigTable, GridOverTheTableShowsTheFirstRowsWithoutReadingTheRest) {
    ui::DBGrid grid;
    grid.resize(400, 300);
    grid.setDataSource(&source);
    grid.setColumns(columns());
    grid.show();
    const QPixmap painted = grid.grab();  // paints the visible rows
    ASSERT_FALSE(painted.isNull());

    ui::TableModel* model = grid.tableModel();
    EXPECT_EQ(model->rowCount(), kRows);
    EXPECT_GT(model->recordsRead(), 0) << "painting reads the visible rows";
    EXPECT_LE(model->recordsRead(), 2 * ui::TableModel::kBlockRows);
    EXPECT_EQ(grid.rowAt(0), 0);
    const int lastVisible = grid.rowAt(grid.viewport()->height() - 1);
    ASSERT_GT(lastVisible, 3);
    for (int row = 0; row <= lastVisible; ++row)
        EXPECT_EQ(model->data(model->index(row, 1)).toString(), nameOf(row + 1)) << row;
    EXPECT_EQ(grid.columnWidth(1), 80);
    EXPECT_EQ(grid.horizontalHeader()->count(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 0);

    // The grid follows the table ...
    ASSERT_TRUE(table.findKey({90000}));
    EXPECT_EQ(grid.currentIndex().row(), 89999);
    // ... and choosing a row in the grid moves the table.
    grid.setCurrentIndex(model->index(89990, 1));
    EXPECT_EQ(table.value("PN").toInt(), 89991);
    EXPECT_LE(model->recordsRead(), 6 * ui::TableModel::kBlockRows);
}

// Editing writes through a table of its own, so that the shared big table stays as built.
class GridEditing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db::TableDef def;
        def.add("PN", db::FieldType::Integer, 0, true)
            .add("Name", db::FieldType::Alpha, 10)
            .add("Nr", db::FieldType::AutoInc)
            .addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique)
            .addIndex("InxName", "Name", db::ixCaseInsensitive);
        table.setDatabaseName(dir.path());
        table.setTableName("Klein.db");
        table.setDefinitionForCreate(def);
        table.createTable();
        table.open();
        const QStringList names{"Adam", "Berta", "Cäsar", "Dora", "Emil"};
        for (int i = 0; i < names.size(); ++i) {
            table.append();
            table.setValue("PN", (i + 1) * 10);
            table.setValue("Name", names[i]);
            table.post();
        }
        table.first();
        source.setTable(&table);
        model.setDataSource(&source);
        model.setColumns({{"PN", "PN", 40, true}, {"Name", "Name", 80, false}, {"Nr", "Nr", 30, false}});
    }

    QStringList column(int col) {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.append(model.data(model.index(r, col)).toString());
        return out;
    }

    QTemporaryDir dir;
    db::Table table;
    ui::DataSource source;
    ui::TableModel model;
};

TEST_F(GridEditing, EditableCellsFollowTheColumnsAndTheTable) {
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);  // read-only column
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);  // AutoInc
    EXPECT_FALSE(model.setData(model.index(0, 0), "99"));
    EXPECT_EQ(table.value("PN").toInt(), 10);
}

TEST_F(GridEditing, ACellIsWrittenThroughTheTableAndPosted) {
    ASSERT_TRUE(model.setData(model.index(2, 1), "Cleo"));
    EXPECT_EQ(table.state(), db::TableState::Browse);
    EXPECT_EQ(table.value("PN").toInt(), 30);
    EXPECT_EQ(table.value("Name").toString(), "Cleo");
    EXPECT_EQ(column(1), (QStringList{"Adam", "Berta", "Cleo", "Dora", "Emil"}));
    // Stored: a second cursor reads it.
    db::Table other;
    other.setDatabaseName(dir.path());
    other.setTableName("Klein.db");
    other.open();
    ASSERT_TRUE(other.findKey({30}));
    EXPECT_EQ(other.value("Name").toString(), "Cleo");
}

TEST_F(GridEditing, AnEditedKeyMovesTheRowAndTheCurrentRowWithIt) {
    table.setIndexName("InxName");
    ASSERT_EQ(column(1), (QStringList{"Adam", "Berta", "Cäsar", "Dora", "Emil"}));
    ASSERT_TRUE(model.setData(model.index(0, 1), "Zeno"));
    EXPECT_EQ(column(1), (QStringList{"Berta", "Cäsar", "Dora", "Emil", "Zeno"}));
    EXPECT_EQ(model.currentRow(), 4);
    EXPECT_EQ(table.value("PN").toInt(), 10);
}

TEST_F(GridEditing, WithoutPostTheRecordBufferIsShown) {
    model.setPostAfterEdit(false);
    ASSERT_TRUE(model.setData(model.index(1, 1), "Bruno"));
    EXPECT_EQ(table.state(), db::TableState::Edit);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Bruno");
    table.setValue("Name", "Bodo");  // written by code while editing
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Bodo");
    table.cancel();
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Berta");

    // Moving to another row posts the edit first.
    ASSERT_TRUE(model.setData(model.index(1, 1), "Bruno"));
    ASSERT_TRUE(model.setCurrentRow(3));
    EXPECT_EQ(table.state(), db::TableState::Browse);
    EXPECT_EQ(column(1), (QStringList{"Adam", "Bruno", "Cäsar", "Dora", "Emil"}));
}

TEST_F(GridEditing, AnInsertedRecordIsShownUntilPostedOrCancelled) {
    table.last();
    table.append();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.currentRow(), 5);
    table.setValue("PN", 60);
    table.setValue("Name", "Friedrich");
    EXPECT_EQ(model.data(model.index(5, 1)).toString(), "Friedrich");
    table.post();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(column(0), (QStringList{"10", "20", "30", "40", "50", "60"}));

    table.first();
    table.append();
    EXPECT_EQ(model.rowCount(), 7);
    table.cancel();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(column(1), (QStringList{"Adam", "Berta", "Cäsar", "Dora", "Emil", "Friedrich"}));
}

TEST_F(GridEditing, DeletedRowsLeaveTheModel) {
    ASSERT_TRUE(table.findKey({20}));
    table.deleteRecord();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(column(0), (QStringList{"10", "30", "40", "50"}));
    EXPECT_EQ(model.data(model.index(model.currentRow(), 0)).toString(), table.value("PN").toString());
}

TEST_F(GridEditing, AClosedTableShowsNoRowsAndReopenedItsRows) {
    const QString path = table.filePath();
    EXPECT_EQ(column(1), (QStringList{"Adam", "Berta", "Cäsar", "Dora", "Emil"}));
    table.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentRow(), -1);
    // The rows were read through a cursor of the model's own: it went with the table, so the
    // file is free to be changed.
    EXPECT_EQ(db::holdersInThisProcess(path), 0);
    table.open();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(column(1), (QStringList{"Adam", "Berta", "Cäsar", "Dora", "Emil"}));
}

TEST_F(GridEditing, AnExclusivelyOpenedTableIsShownToo) {
    table.close();
    table.setExclusive(true);
    table.open();
    EXPECT_EQ(column(1), (QStringList{"Adam", "Berta", "Cäsar", "Dora", "Emil"}));
}

TEST_F(GridEditing, ATableSwitchedToAnotherFileWhileSilentShowsThatFile) {
    db::TableDef def;
    def.add("Ort", db::FieldType::Alpha, 20).addIndex("PrimaryIndex", "Ort", db::ixPrimary | db::ixUnique);
    db::Table other;
    other.setDatabaseName(dir.path());
    other.setTableName("Orte.db");
    other.setDefinitionForCreate(def);
    other.createTable();
    other.open();
    for (const char* ort : {"Aachen", "Bonn"}) {
        other.append();
        other.setValue("Ort", ort);
        other.post();
    }
    other.close();

    model.setColumns({});  // every field of whatever table is shown
    source.disableControls();
    table.close();
    table.setTableName("Orte.db");
    table.setIndexName("");
    table.open();
    source.enableControls();
    ASSERT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Ort");
    EXPECT_EQ(column(0), (QStringList{"Aachen", "Bonn"}));
}

TEST_F(GridEditing, TheModelIsSilentWhileControlsAreDisabled) {
    int resets = 0;
    int changes = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++changes; });
    source.disableControls();
    source.disableControls();
    table.last();
    table.append();
    table.setValue("PN", 70);
    table.setValue("Name", "Gustav");
    table.post();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(changes + resets, 0);
    source.enableControls();
    EXPECT_EQ(model.rowCount(), 5);
    source.enableControls();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.currentRow(), 5);
    EXPECT_EQ(model.data(model.index(5, 1)).toString(), "Gustav");
}

// A display wakes the controls (the model reads the table's shape) and then starts the grid
// over on the same rows: the view starts over as on a new source, the rows are not read again;
// a model that is not in step with the table still starts over from the table.
TEST_F(GridEditing, StartingOverAfterTheWakeReadsTheTableOnlyWhenOutOfStep) {
    ui::DBGrid grid;
    grid.resize(300, 200);
    grid.setDataSource(&source);
    const QList<ui::GridColumn> columns{{"PN", "PN", 40, true}, {"Name", "Name", 80, false}};
    grid.setColumns(columns);
    ui::TableModel* m = grid.tableModel();
    int resets = 0;
    QObject::connect(m, &QAbstractItemModel::modelReset, [&] { ++resets; });

    // A silent move, then the wake: the model follows once.
    source.disableControls();
    ASSERT_TRUE(table.findKey({40}));
    EXPECT_FALSE(m->inStepWithTable()) << "silent while the controls sleep";
    source.enableControls();
    EXPECT_TRUE(m->inStepWithTable());
    EXPECT_EQ(m->currentRow(), 3);
    grid.setCurrentIndex(m->index(3, 1));
    ASSERT_EQ(grid.currentIndex().column(), 1);

    grid.startOver(&source);
    grid.setColumns(columns);
    EXPECT_EQ(resets, 0) << "rows read at the wake are not read again";
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_EQ(grid.currentIndex().column(), 0) << "the view starts over as on a new source";
    EXPECT_EQ(grid.columnWidth(1), 80);
    EXPECT_EQ(m->data(m->index(3, 1)).toString(), "Dora");

    // Other columns, a record being edited, controls asleep: the model starts over.
    grid.setColumns({{"Name", "Name", 80, false}});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(m->columnCount(), 1);
    table.edit();
    EXPECT_FALSE(m->inStepWithTable());
    grid.startOver(&source);
    EXPECT_EQ(resets, 2);
    table.cancel();
    // Asleep: the rows go (they belong to where the table stood) and come back with the wake;
    // the columns and their widths stay, so neither the model nor its header start over.
    grid.setColumnWidth(0, 95);
    source.disableControls();
    ASSERT_TRUE(table.findKey({20}));
    grid.startOver(&source);
    EXPECT_EQ(m->rowCount(), 0) << "a sleeping table is shown on its wake";
    EXPECT_EQ(m->currentRow(), -1);
    grid.setColumns({{"Name", "Name", 95, false}});
    EXPECT_EQ(m->rowCount(), 0);
    source.enableControls();
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(m->columnCount(), 1);
    EXPECT_EQ(grid.columnWidth(0), 95);
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->currentRow(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(m->data(m->index(3, 0)).toString(), "Dora");
    // Only the widths change: the rows stay, the widths are taken.
    grid.setColumns({{"Name", "Name", 70, false}});
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(grid.columnWidth(0), 70);
    EXPECT_EQ(m->columns().value(0).width, 70);
    // Closed and opened again while asleep: the same columns are read into.
    source.disableControls();
    grid.startOver(&source);
    table.close();
    table.open();
    source.enableControls();
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->data(m->index(3, 0)).toString(), "Dora");
}

}  // namespace
