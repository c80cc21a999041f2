// The connection kinds window: the kinds of Verbund.db the settings do not define, listed
// apart for person and marriage links, renamed throughout the table; its position file.

#include "checks/tfvbart.h"
#include "familydb/connections.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace checks;
namespace f = familydb::fields;
namespace t = familydb::tables;

// EN decides the kind of link: 0 makes a person link, another number a marriage link, as in
// link(1, 2, 5, "XYZ"). The text is read as UTF-8, so a kind may hold umlauts.
QVariantMap link(int pn, int pnv, int en, const char* art) {
    return {{f::PN, pn}, {f::PNV, pnv}, {f::EN, en}, {f::Art, QString::fromUtf8(art)}};
}

class RelationKindsTest : public testsupport::HeadlessDbTest {
protected:
    // The rows go into the tables before openDatabase() runs. Their order matters, since kinds()
    // reads Verbund from first to last and the rename test compares the result position by
    // position.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        testsupport::appendPersons(state().DatabaseDir, {{1, 0, 0, "m", "Müller", "Hans"}, {2, 0, 0, "f", "Weber", "Eva"}});
        // "pat" differs from the defined "PAT" in case only; "XYZ" is used for both kinds.
        testsupport::appendRows(state().DatabaseDir, t::Verbund,
                                {link(1, 2, 0, "PAT"), link(1, 2, 0, "pat"), link(2, 1, 0, "XYZ"), link(2, 1, 0, "GOD"),
                                 link(1, 2, 5, "XYZ"), link(1, 2, 5, "TRZ"), link(2, 1, 0, "XYZ")});
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        // The lambda looks up database when it is called, not here. With PAT and VOM defined for
        // persons and TRZ for marriages, the seven rows leave XYZ and GOD on the person side and
        // XYZ on the marriage side.
        finder = [this] {
            return familydb::connections::FindUndefinedRelationKinds(*database, {QStringLiteral("PAT"), QStringLiteral("VOM")},
                                                                     {QStringLiteral("TRZ")});
        };
    }
    // A cell without an item gives a null string, which Qt compares as equal to "", so a missing
    // item and a blank one look the same to the tests.
    QStringList column(QTableWidget* grid, int c) {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return out;
    }
    // Reads the kinds back through a read-only table object of its own, so the window's grids have
    // no part in the answer. A row reads as "5:TRZ", the EN number and then the kind.
    QStringList kinds() {
        db::Table v;
        v.setDatabaseName(state().DatabaseDir);
        v.setTableName(t::Verbund);
        v.setReadOnly(true);
        v.open();
        QStringList out;
        for (v.first(); !v.eof(); v.next()) out << v.value(f::EN).toString() + u':' + v.value(f::Art).toString();
        return out;
    }
    std::function<familydb::connections::UndefinedRelationKinds()> finder;
};

TEST_F(RelationKindsTest, ListsTheUndefinedKindsAndRenamesThemApart) {
    TFVbART window(*database, finder);
    EXPECT_EQ(window.PLabel->text(), QStringLiteral("0 Einträge"));
    // "Ändern" before "Prüfen" changes nothing.
    EXPECT_EQ(window.ChangeBtnClick(), 0);
    window.CheckBtn->click();
    EXPECT_EQ(column(window.PGrid, 0), (QStringList{"XYZ", "GOD"}));
    EXPECT_EQ(column(window.EGrid, 0), QStringList{"XYZ"});
    EXPECT_EQ(window.PLabel->text(), QStringLiteral("2 Einträge"));
    EXPECT_EQ(window.ELabel->text(), QStringLiteral("1 Einträge"));
    // The person link XYZ becomes VOM, GOD stays (no target); the marriage link XYZ becomes TRZ.
    window.PGrid->item(0, 1)->setText(QStringLiteral("VOM"));
    window.EGrid->item(0, 1)->setText(QStringLiteral("TRZ"));
    // The number counts changed rows, not kinds: two person links and one marriage link held XYZ.
    EXPECT_EQ(window.ChangeBtnClick(), 3);
    EXPECT_EQ(kinds(), (QStringList{"0:PAT", "0:pat", "0:VOM", "0:GOD", "5:TRZ", "5:TRZ", "0:VOM"}));
    // An emptied grid keeps one blank row, so the number of entries has to be taken from the label
    // and not from rowCount().
    EXPECT_EQ(window.PGrid->rowCount(), 1);
    EXPECT_EQ(window.PLabel->text(), QStringLiteral("0 Einträge"));
    window.CheckBtnClick();
    EXPECT_EQ(column(window.PGrid, 0), QStringList{"GOD"});
    EXPECT_EQ(column(window.EGrid, 0), QStringList{""});
    EXPECT_EQ(window.ELabel->text(), QStringLiteral("0 Einträge"));
}

TEST_F(RelationKindsTest, PositionKeptInItsFile) {
    const QString ini = state().DatabaseDir + QStringLiteral("FVbArt.ini");
    {
        // The block destroys the first window before its file is read and before a second window
        // takes its position from it.
        TFVbART window(*database, finder);
        window.show();
        window.move(123, 77);
        window.close();
    }
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Fenster]"));
    EXPECT_TRUE(text.contains("Left=123")) << text.toStdString();
    TFVbART again(*database, finder);
    again.show();
    EXPECT_EQ(again.pos().x(), 123);
    again.close();
}

}  // namespace
