// The multipurpose grid over a generated family, reached as a user reaches it: a person
// number typed and Enter, then the selectors. Every cell the grid shows must hold the
// value of its record, and the preview finds a picture that lies in the media folder.

#include "familydb/fields.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/mediaview.h"
#include "platform/ui/dbgrid.h"
#include "support/familydbfixture.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace {

namespace f = familydb::fields;
namespace tables = familydb::tables;

class GeneratedGridTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        data = benchgen::generateFamily(1500, 7);
        // The generated family replaces the empty family tables.
        for (const QString& name : benchgen::familyTableNames())
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(state().DatabaseDir + name + suffix);
        for (const QString& name : benchgen::familyTableNames())
            benchgen::writeFamilyTable(state().DatabaseDir, name, data, benchgen::WriteMode::TableLayer);
    }
    GridArea& grid() { return *form->Grid; }
    // As typed into the person number field.
    void show(int pn) {
        form->PNEdit->setText(QString::number(pn));
        form->PNEditExit();
        ASSERT_EQ(state().CurrentPN, pn);
    }
    // The grid's text of every row and column against the person's records, read through
    // a cursor of their own (in the table's order: PN, Folge).
    void expectCellsOf(const QString& table, int pn) {
        db::Table t;
        t.setDatabaseName(state().DatabaseDir);
        t.setTableName(table);
        t.setReadOnly(true);
        t.open();
        t.setIndexName(QString());
        t.setRange({pn}, {pn});
        ui::TableModel* m = grid().DBGrid1->tableModel();
        ASSERT_EQ(m->rowCount(), t.recordCount()) << table.toStdString() << " PN " << pn;
        int row = 0;
        int filled = 0;
        for (t.first(); !t.eof(); t.next(), ++row) {
            for (int c = 0; c < m->columnCount(); ++c) {
                const QString field = m->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
                const QString expected = t.fieldByName(field).asString();
                EXPECT_EQ(m->index(row, c).data().toString(), expected)
                    << table.toStdString() << " PN " << pn << " row " << row << " " << field.toStdString();
                filled += !expected.isEmpty();
            }
        }
        EXPECT_GT(filled, 0);  // the rows hold something to compare
    }
    // The first persons (in PN order) with at least two records of the list.
    template <typename Rows>
    QList<int> personsWithRows(const Rows& rows, int count) {
        QList<int> pns;
        for (int i = 1; i < rows.size() && pns.size() < count; ++i)
            if (rows[i].pn == rows[i - 1].pn && (pns.isEmpty() || pns.last() != rows[i].pn))
                pns << rows[i].pn;
        return pns;
    }
    benchgen::FamilyData data;
};

TEST_F(GeneratedGridTest, LifePhaseAndMediaCellsHoldTheirRecordsAfterEachMove) {
    openDatabase();
    const QList<int> phases = personsWithRows(data.lifePhases, 3);
    const QList<int> media = personsWithRows(data.media, 3);
    ASSERT_EQ(phases.size(), 3);
    ASSERT_EQ(media.size(), 3);
    show(phases[0]);
    grid().PopUpTClick(3);
    expectCellsOf(tables::LebPhasen, phases[0]);
    // Moving on with the grid on the life phases: the person's own rows, filled.
    for (int pn : phases.mid(1)) {
        show(pn);
        expectCellsOf(tables::LebPhasen, pn);
    }
    show(media[0]);
    grid().PopUpTClick(6);
    expectCellsOf(tables::Medien, media[0]);
    for (int pn : media.mid(1)) {
        show(pn);
        expectCellsOf(tables::Medien, pn);
    }
    // And the marriages, for comparison.
    grid().PopUpTClick(1);
    EXPECT_EQ(grid().GridLabel->text(), " Ehen ");
}

TEST_F(GeneratedGridTest, PreviewFindsAPictureOfTheMediaFolder) {
    // A picture record as the generator writes it ("Bilder/<name>/<name>_<PN>_<n>.jpg"),
    // its file put below the database's picture folder.
    int at = -1;
    for (int i = 0; i < data.media.size() && at < 0; ++i)
        if (data.media[i].datei.endsWith(QLatin1String(".jpg")))
            at = i;
    ASSERT_GE(at, 0);
    const benchgen::Medium medium = data.media[at];
    const QString path = state().DatabaseDir + medium.datei;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(path, "JPEG"));
    openDatabase();
    show(medium.pn);
    grid().PopUpTClick(6);
    db::Table* t = form->database().MedTab;
    t->setIndexName(QString());
    ASSERT_TRUE(t->findKey({medium.pn, medium.folge}));
    grid().UpdateMediaPreview();
    EXPECT_EQ(grid().Preview->Panel5->text(), "Bild");
    EXPECT_EQ(QFileInfo(grid().Preview->picturePath()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
}

}  // namespace

// A maximised main window on a screen 1,024 pixels high (about 964 left under a title bar
// and a panel) and 1,280 wide: the person's page above must leave the multipurpose grid room
// for a usable list of rows, not three rows under an empty area.
TEST_F(GeneratedGridTest, AMaximisedWindowOnA1024HighScreenShowsTheGridUsably) {
    openDatabase();
    form->show();
    show(data.persons.front().pn);
    for (const int height : {964, 1024}) {
        SCOPED_TRACE(height);
        form->resize(1280, height);
        QCoreApplication::processEvents();
        ui::DBGrid& g = *grid().DBGrid1;
        const int rows = g.viewport()->height() / std::max(1, g.verticalHeader()->defaultSectionSize());
        EXPECT_GE(rows, height == 964 ? 8 : 10) << "grid viewport " << g.viewport()->height() << " px";
        // Nothing of the page is cut: the window is not taller than asked.
        EXPECT_LE(form->height(), height);
    }
}
