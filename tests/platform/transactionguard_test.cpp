// The transaction guard over a set of tables known only at run time: everything rolled back
// unless committed, and a commit that fails half-way leaves no table in a transaction.
#include "platform/db/table.h"

#include "familyschema.h"
#include "tablefixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TableFolder;

struct Tables {
    TableFolder folder;
    std::vector<std::unique_ptr<db::Table>> owned;
    QList<db::Table*> list;

    explicit Tables(int count) {
        for (int i = 0; i < count; ++i) {
            owned.push_back(folder.create(QStringLiteral("T%1.db").arg(i), testsupport::layoutOf("Medien.db")));
            list << owned.back().get();
        }
    }
    void addRowToEach() {
        for (db::Table* t : list) {
            t->append();
            t->setValue("PN", 1);
            t->setValue("Folge", 1);
            t->post();
        }
    }
    QList<int> counts() const {
        QList<int> n;
        for (db::Table* t : list) {
            t->refresh();
            n << t->recordCount();
        }
        return n;
    }
};

TEST(TransactionGuardList, RollsBackAllUnlessCommitted) {
    Tables t(3);
    {
        db::TransactionGuard tx(t.list);
        t.addRowToEach();
    }
    EXPECT_EQ(t.counts(), (QList<int>{0, 0, 0}));
    {
        db::TransactionGuard tx(t.list);
        t.addRowToEach();
        tx.commit();
    }
    EXPECT_EQ(t.counts(), (QList<int>{1, 1, 1}));
    for (db::Table* table : t.list)
        EXPECT_FALSE(table->inTransaction());
    // An empty set is no error.
    db::TransactionGuard none(QList<db::Table*>{});
    none.commit();
}

TEST(TransactionGuardList, AFailingCommitLeavesNoTableInATransaction) {
    Tables t(3);
    try {
        db::TransactionGuard tx(t.list);
        t.addRowToEach();
        // An inner rollback dooms the second table's transaction: its commit fails.
        t.list[1]->startTransaction();
        t.list[1]->rollback();
        tx.commit();
        FAIL() << "the doomed commit succeeded";
    } catch (const db::DbError&) {
    }
    for (db::Table* table : t.list)
        EXPECT_FALSE(table->inTransaction());
    // The first was committed before the failure; the third, not yet committed, was rolled back.
    EXPECT_EQ(t.counts(), (QList<int>{1, 0, 0}));
}

}  // namespace
