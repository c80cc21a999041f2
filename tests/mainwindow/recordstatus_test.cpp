// The status bar's record counter: a position among the records, and a record being inserted
// counted as new instead of at position -1.

#include "mainwindow/recordstatus.h"

#include "familydb/fields.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "support/familydbfixture.h"

namespace {

namespace f = familydb::fields;
namespace tables = familydb::tables;

// Fills the database with three persons numbered 1 to 3, so the texts expected below can name
// fixed positions and a fixed total.
class RecordStatusTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Adam", "Karl"}, {2, 0, 0, "f", "Berg", "Berta"}, {3, 0, 0, "m", "Cron", "Carl"}});
        openDatabase();
    }
    void TearDown() override {
        // An assertion that fails between insert and cancel leaves the test with the new record
        // still pending. It is dropped here, before the base class takes the fixture down.
        if (form->ATab->state() != db::TableState::Browse)
            form->ATab->cancel();
        FamilyDbTest::TearDown();
    }
};

}  // namespace

TEST_F(RecordStatusTest, PersonTableCountsPositionsAndANewRecord) {
    // PN 2 is the second of the three records, hence "2 von 3" below.
    ASSERT_TRUE(form->ATab->findKey({2}));
    form->UpdateStatusleiste(1);
    EXPECT_EQ(form->statusPanel(1), QStringLiteral("Datensatz 2 von 3"));
    form->ATab->insert();
    form->UpdateStatusleiste(1);
    EXPECT_EQ(form->statusPanel(1), QStringLiteral("Neuer Datensatz (bisher 3)"));
    form->ATab->cancel();
    form->UpdateStatusleiste(1);
    // Which record is current after the cancel is left open. Only the form of the text is checked:
    // a position again, and no -1.
    EXPECT_FALSE(form->statusPanel(1).contains(QStringLiteral("-1")));
    EXPECT_TRUE(form->statusPanel(1).startsWith(QStringLiteral("Datensatz "))) << qPrintable(form->statusPanel(1));
}

TEST_F(RecordStatusTest, TextsOfTheTableStates) {
    db::Table t;
    t.setDatabaseName(state().DatabaseDir);
    // LebPhasen gets no rows from the fixture, so the states closed, empty, inserting and browsing
    // can be walked through from zero records.
    t.setTableName(tables::LebPhasen);
    EXPECT_EQ(recordstatus::RecordPositionText(t), QString()) << "closed";
    t.open();
    EXPECT_EQ(recordstatus::RecordPositionText(t), QString()) << "empty";
    t.insert();
    EXPECT_EQ(recordstatus::RecordPositionText(t), QStringLiteral("Neuer Datensatz (bisher 0)"));
    // PN and Folge together form the primary key of this table, and PN is a required field, so
    // both are set before the post.
    t.setValue(f::PN, 1);
    t.setValue(f::Folge, 1);
    t.post();
    EXPECT_EQ(recordstatus::RecordPositionText(t), QStringLiteral("Datensatz 1 von 1"));
    // A pending record is not part of the number in brackets: one posted row gives "bisher 1", not
    // 2.
    t.insert();
    EXPECT_EQ(recordstatus::RecordPositionText(t), QStringLiteral("Neuer Datensatz (bisher 1)"));
    t.cancel();
}
