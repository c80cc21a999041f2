// Results cut short: a query whose table has a damaged page, and a grid over such a table,
// never show the rows read so far as the whole: the query model says that the result is
// incomplete and why, and the grid says that its table could not be read. A grid scrolled
// over a damaged page shows every row that can be read, each in its place.
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/tablemodel.h"
#include "support/scriptedinteraction.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kRows = 3000;

// A table of 3,000 persons with long notes, so that the rows fill many pages.
void createPersons(const QString& folder) {
    db::TableDef def;
    def.add("PN", db::FieldType::Integer, 0, true)
        .add("Name", db::FieldType::Alpha, 30)
        .add("Notiz", db::FieldType::Memo)
        .addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique);
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName("Ahnen.db");
    t.setDefinitionForCreate(def);
    t.createTable();
    t.open();
    t.startTransaction();
    for (int pn = 1; pn <= kRows; ++pn) {
        t.append();
        t.setValue("PN", pn);
        t.setValue("Name", QStringLiteral("Müller %1").arg(pn));
        t.setValue("Notiz", QStringLiteral("Geboren in Großröhrsdorf, Hof Nr. %1. ").arg(pn).repeated(6));
        t.post();
    }
    t.commit();
    t.close();
}

// The persons' table with pages in the middle of the file overwritten, as a failing disk
// leaves them.
class DamagedPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        createPersons(dir.path());
        path = dir.path() + "/Ahnen.db";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 pages = f.size() / 4096;
        ASSERT_GT(pages, 100);
        // Three pages just past the middle: leaf pages of the rows, read in the middle of a scan.
        f.seek((pages / 2) * 4096);
        f.write(QByteArray(3 * 4096, '\x5a'));
        f.close();
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(DamagedPage, QueryModelSaysTheResultIsIncomplete) {
    db::Query q;
    q.setDatabaseName(dir.path());
    q.setSql("SELECT a.PN, a.Name, a.Notiz FROM Ahnen a");
    q.open();
    ui::QueryModel model;
    model.setQuery(&q);
    const int rows = model.fetchAll();
    EXPECT_GT(rows, 0) << "the rows before the damage are shown";
    EXPECT_LT(rows, kRows);
    EXPECT_FALSE(model.isComplete());
    EXPECT_FALSE(model.wasCancelled());
    ASSERT_TRUE(model.readError().has_value());
    const QString status = model.resultStatus();
    EXPECT_TRUE(status.contains("unvollständig")) << status.toStdString();
    EXPECT_TRUE(status.contains(QString::number(rows))) << status.toStdString();
    EXPECT_FALSE(status.startsWith("Ergebnis:")) << status.toStdString();
}

TEST_F(DamagedPage, QueryModelCancelledSaysAbgebrochen) {
    // A cross join of the sound part: millions of rows, ended by the cancel check while the
    // model reads them.
    db::Query q;
    q.setDatabaseName(dir.path());
    q.setSql("SELECT a.PN, b.PN FROM Ahnen a, Ahnen b WHERE a.PN < 1000 AND b.PN < 1000");
    q.open();
    int looks = 0;
    q.setCancelCheck([&looks] { return ++looks > 5; });
    ui::QueryModel model;
    model.setQuery(&q);
    const int rows = model.fetchAll();
    q.setCancelCheck({});
    EXPECT_LT(rows, 999 * 999);
    EXPECT_TRUE(model.wasCancelled());
    EXPECT_FALSE(model.isComplete());
    EXPECT_TRUE(model.resultStatus().contains("abgebrochen")) << model.resultStatus().toStdString();

    // The next whole result is whole again.
    q.close();
    q.setSql("SELECT a.PN FROM Ahnen a WHERE a.PN <= 10");
    q.open();
    model.setQuery(&q);
    EXPECT_EQ(model.fetchAll(), 10);
    EXPECT_TRUE(model.isComplete());
    EXPECT_EQ(model.resultStatus(), "Ergebnis: 10 Datensätze");
}

TEST_F(DamagedPage, GridSaysItsTableCouldNotBeRead) {
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    db::Table table;
    table.setDatabaseName(dir.path());
    table.setTableName("Ahnen.db");
    table.open();
    ui::DataSource source(&table);
    ui::DBGrid grid;
    grid.resize(600, 400);
    grid.setDataSource(&source);
    grid.show();
    ui::TableModel* model = grid.tableModel();
    // Every row asked, as scrolling through the grid would.
    for (int row = 0; row < model->rowCount(); row += ui::TableModel::kBlockRows)
        model->data(model->index(row, 1));
    const QString error = model->readError();
    EXPECT_TRUE(error.contains("Ahnen.db")) << error.toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.readErrorLine()->isVisible());
    EXPECT_EQ(grid.readErrorLine()->text(), error);
}

// One page of the table overwritten at a quarter, at half and at three quarters of the file:
// the grid is scrolled down to the last row and back up, painting each screen as a user's
// scrolling does. Every row it shows is the row of the sound table at that place (read apart
// from the grid, through a query), the rows on both sides of the damage are shown, and the
// grid says that its table could not be read.
TEST(DamagedPageInAGrid, ScrollingOverItShowsTheReadableRowsInTheirPlaces) {
    QTemporaryDir sound;
    ASSERT_TRUE(sound.isValid());
    createPersons(sound.path());
    QStringList expected;  // the names in the grid's order, from the sound table
    {
        db::Query q;
        q.setDatabaseName(sound.path());
        q.setSql("SELECT a.Name FROM Ahnen a ORDER BY a.PN");
        q.open();
        for (; !q.eof(); q.next())
            expected << q.asString("Name");
    }
    ASSERT_EQ(expected.size(), kRows);

    for (const double where : {0.25, 0.5, 0.75}) {
        SCOPED_TRACE(where);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + "/Ahnen.db";
        ASSERT_TRUE(QFile::copy(sound.path() + "/Ahnen.db", path));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const qint64 pages = f.size() / 4096;
            ASSERT_GT(pages, 100);
            f.seek(qint64(pages * where) * 4096);
            f.write(QByteArray(4096, '\x5a'));
        }
        testsupport::ScriptedInteraction user;
        testsupport::InteractionGuard guard(user);
        db::Table table;
        table.setDatabaseName(dir.path());
        table.setTableName("Ahnen.db");
        table.open();
        ui::DataSource source(&table);
        ui::DBGrid grid;
        grid.resize(600, 400);
        grid.setDataSource(&source);
        grid.setColumns({{"PN", "PN", 60}, {"Name", "Name", 200}});
        grid.show();
        ui::TableModel* model = grid.tableModel();
        ASSERT_EQ(model->rowCount(), kRows);
        QScrollBar* bar = grid.verticalScrollBar();
        const auto paintAt = [&](int value) {
            bar->setValue(value);
            grid.viewport()->grab();  // paints the rows now in view, as the screen would
        };
        for (int v = bar->minimum(); v <= bar->maximum(); v += bar->pageStep())
            paintAt(v);
        paintAt(bar->maximum());
        for (int v = bar->maximum(); v >= bar->minimum(); v -= bar->pageStep())
            paintAt(v);
        QCoreApplication::processEvents();
        // The scrolling met the damage, and the grid says so over its rows.
        EXPECT_TRUE(model->readError().contains("Ahnen.db")) << model->readError().toStdString();
        EXPECT_TRUE(grid.readErrorLine()->isVisible());
        EXPECT_EQ(grid.readErrorLine()->text(), model->readError());
        // It stands over the rows, wherever they were scrolled to.
        paintAt(bar->maximum() / 2);
        EXPECT_EQ(grid.readErrorLine()->pos(), QPoint(0, 0));

        const int nameColumn = model->columnOfField("Name");
        int shown = 0;
        QList<int> missing;
        for (int row = 0; row < kRows; ++row) {
            const QString name = model->data(model->index(row, nameColumn)).toString();
            if (name.isEmpty()) {
                missing << row;
                continue;
            }
            ++shown;
            EXPECT_EQ(name, expected.at(row)) << "row " << row;
        }
        EXPECT_FALSE(missing.isEmpty()) << "the damaged page was not met";
        // One page holds a few dozen rows: every other row is shown, before and after it.
        EXPECT_LT(missing.size(), ui::TableModel::kBlockRows) << missing.size() << " rows not shown";
        EXPECT_FALSE(missing.contains(0));
        EXPECT_FALSE(missing.contains(kRows - 1));
        EXPECT_EQ(shown + missing.size(), kRows);
    }
}

}  // namespace
