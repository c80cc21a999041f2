// The read-only statement a run prepares once and asks again for every person: values
// bound and read back (umlauts, blanks), a run that ends early or by an exception leaves
// nothing running, writes through a Table on the same file show at the next question, and
// a statement that would change the table is refused. A memory map over the file reads the
// same rows, takes writes, and is set back to what it was when its guard ends.
#include "platform/db/readstatement.h"
#include "platform/db/connection.h"

#include "tablefixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

using testsupport::TableFolder;
using testsupport::errorKindOf;

db::TableDef kinderDef() {
    db::TableDef d;
    d.add("PN", db::FieldType::Integer, 0, true)
        .add("Vater", db::FieldType::Integer)
        .add("Name", db::FieldType::Alpha, 20)
        .add("Jahr", db::FieldType::Integer);
    d.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique).addIndex("InxVater", "Vater", 0);
    return d;
}

const QString kChildrenOf = QStringLiteral("SELECT PN, Name, Jahr FROM main.data WHERE Vater = ? ORDER BY rowid");

struct Kid {
    qint64 pn;
    QString name;
    qint64 year;
    bool yearBlank;
    bool operator==(const Kid&) const = default;
};

// The connection's map size as SQLite reports it.
qint64 mapSizeOf(const db::Table& table) {
    sqlite3_stmt* stmt = nullptr;
    qint64 size = -1;
    if (sqlite3_prepare_v2(db::connectionOf(table)->handle(), "PRAGMA main.mmap_size", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        size = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return size;
}

QList<Kid> kidsOf(db::ReadStatement& s, qint64 father) {
    QList<Kid> kids;
    db::ReadStatement::Run run(s);
    s.bind(1, father);
    while (s.step()) kids.append({s.integer(0), s.text(1), s.integer(2), s.isNull(2)});
    return kids;
}

class ReadStatementTest : public testing::Test {
protected:
    void SetUp() override {
        t = folder.create("Kinder.db", kinderDef());
        testsupport::addRow(*t, {{"PN", 3}, {"Vater", 1}, {"Name", QStringLiteral("Jürgen")}, {"Jahr", 1880}});
        testsupport::addRow(*t, {{"PN", 2}, {"Vater", 1}, {"Name", QStringLiteral("Öhler, Äbi")}});
        testsupport::addRow(*t, {{"PN", 4}, {"Vater", 2}, {"Name", QString()}, {"Jahr", 1910}});
    }
    TableFolder folder;
    std::unique_ptr<db::Table> t;
};

}  // namespace

TEST_F(ReadStatementTest, BindsStepsAndReadsAgainWithNewValues) {
    db::ReadStatement s(*t, kChildrenOf);
    EXPECT_EQ(s.columnCount(), 3);
    // Order of entry within the father; a blank year reads as 0 and is null; umlauts whole.
    EXPECT_EQ(kidsOf(s, 1), (QList<Kid>{{3, QStringLiteral("Jürgen"), 1880, false},
                                        {2, QStringLiteral("Öhler, Äbi"), 0, true}}));
    EXPECT_EQ(kidsOf(s, 2), (QList<Kid>{{4, QString(), 1910, false}}));
    EXPECT_EQ(kidsOf(s, 99), QList<Kid>{});
    // The bytes as stored, without a QString made of them: UTF-8, and nothing before a step.
    {
        db::ReadStatement::Run run(s);
        s.bind(1, 1);
        EXPECT_TRUE(s.utf8(1).isEmpty());
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.utf8(1), QByteArrayView("J\xC3\xBCrgen"));
        ASSERT_TRUE(s.step());
        EXPECT_EQ(QString::fromUtf8(s.utf8(1)), QStringLiteral("Öhler, Äbi"));
    }
    // A text value is bound, never pasted: a quote in it is just a character.
    db::ReadStatement byName(*t, QStringLiteral("SELECT PN FROM main.data WHERE Name = ?"));
    for (const auto& [name, pn] : {std::pair{QStringLiteral("Öhler, Äbi"), 2}, {QStringLiteral("x' OR '1'='1"), 0}}) {
        db::ReadStatement::Run run(byName);
        byName.bind(1, name);
        EXPECT_EQ(byName.step() ? byName.integer(0) : 0, pn) << name.toStdString();
    }
}

TEST_F(ReadStatementTest, ARunEndedEarlyOrByAnErrorLeavesNothingRunning) {
    db::ReadStatement s(*t, kChildrenOf);
    {
        db::ReadStatement::Run run(s);
        s.bind(1, 1);
        ASSERT_TRUE(s.step());  // the first child only: the run ends while rows remain
    }
    EXPECT_THROW(
        {
            db::ReadStatement::Run run(s);
            s.bind(1, 1);
            s.step();
            throw std::runtime_error("stop");
        },
        std::runtime_error);
    // The binding went with the run: an unbound question finds nothing.
    {
        db::ReadStatement::Run run(s);
        EXPECT_FALSE(s.step());
    }
    // Writes in a transaction through the table commit, and the next question sees them.
    t->startTransaction();
    testsupport::addRow(*t, {{"PN", 5}, {"Vater", 1}, {"Name", QStringLiteral("Ida")}, {"Jahr", 1885}});
    t->commit();
    ASSERT_EQ(kidsOf(s, 1).size(), 3);
    EXPECT_EQ(kidsOf(s, 1).last(), (Kid{5, QStringLiteral("Ida"), 1885, false}));
    // A second table object on the file edits a row: the statement reads the new value.
    auto other = folder.open("Kinder.db");
    ASSERT_TRUE(other->findKey({3}));
    other->edit();
    other->setValue("Name", QStringLiteral("Jörg"));
    other->post();
    EXPECT_EQ(kidsOf(s, 1).first().name, QStringLiteral("Jörg"));
}

TEST_F(ReadStatementTest, InsideAReadGuardTheQuestionsShareOneRead) {
    db::ReadStatement s(*t, kChildrenOf);
    const std::shared_ptr<db::SharedConnection> conn = db::connectionOf(*t);
    ASSERT_TRUE(conn);
    db::ReadGuard read({t.get()});
    EXPECT_EQ(kidsOf(s, 1).size(), 2);
    const quint64 epoch = conn->readEpoch();
    EXPECT_TRUE(conn->readOpen());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(kidsOf(s, 1).size(), 2);
    EXPECT_EQ(conn->readEpoch(), epoch);
    // A write in between ends the read; the next question starts another and sees the row.
    testsupport::addRow(*t, {{"PN", 6}, {"Vater", 2}, {"Name", QStringLiteral("Udo")}});
    EXPECT_EQ(kidsOf(s, 2).size(), 2);
    EXPECT_EQ(conn->readEpoch(), epoch + 1);
}

TEST_F(ReadStatementTest, RefusesWhatWouldChangeTheTableAndWhatCannotBeRead) {
    const struct {
        const char* sql;
        db::ErrorKind kind;
    } cases[] = {
        {"DELETE FROM main.data WHERE PN = ?", db::ErrorKind::Sql},
        {"UPDATE main.data SET Name = 'x' WHERE PN = ?", db::ErrorKind::Sql},
        {"INSERT INTO main.data(PN) VALUES (?)", db::ErrorKind::Sql},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorKindOf([&] { db::ReadStatement s(*t, QString::fromLatin1(c.sql)); }), c.kind);
    }
    // An unknown column fails when prepared, not at the first question.
    EXPECT_TRUE(errorKindOf([&] { db::ReadStatement s(*t, QStringLiteral("SELECT Nix FROM main.data")); }).has_value());
    // The table is untouched.
    EXPECT_EQ(t->recordCount(), 3);
    // A closed table has no connection to read.
    db::Table closed;
    closed.setDatabaseName(folder.path());
    closed.setTableName("Kinder.db");
    EXPECT_EQ(errorKindOf([&] { db::ReadStatement s(closed, kChildrenOf); }), db::ErrorKind::InvalidState);
}

TEST_F(ReadStatementTest, AMappedFileReadsAndTakesWritesAndIsSetBackAfterwards) {
    db::ReadStatement s(*t, kChildrenOf);
    const QList<Kid> before = kidsOf(s, 1);
    const qint64 sizeBefore = mapSizeOf(*t);
    ASSERT_GE(sizeBefore, 0);
    {
        db::MappedReads mapped(*t, qint64(1) << 20);
        EXPECT_EQ(mapSizeOf(*t), qint64(1) << 20);
        EXPECT_EQ(kidsOf(s, 1), before);
        {
            // Nested: the inner guard sets back the outer one's size, not the first one.
            db::MappedReads more(*t, qint64(2) << 20);
            EXPECT_EQ(mapSizeOf(*t), qint64(2) << 20);
            db::ReadGuard read({t.get()});
            EXPECT_EQ(kidsOf(s, 1), before);
        }
        EXPECT_EQ(mapSizeOf(*t), qint64(1) << 20);
        // A write through the table while the file is mapped is read back at once, through
        // the map and by another table object on the file.
        testsupport::addRow(*t, {{"PN", 7}, {"Vater", 1}, {"Name", QStringLiteral("Mägdalena")}, {"Jahr", 1890}});
        ASSERT_EQ(kidsOf(s, 1).size(), 3);
        EXPECT_EQ(kidsOf(s, 1).last(), (Kid{7, QStringLiteral("Mägdalena"), 1890, false}));
        auto other = folder.open("Kinder.db");
        ASSERT_TRUE(other->findKey({7}));
        EXPECT_EQ(other->fieldByName("Name").asString(), QStringLiteral("Mägdalena"));
    }
    EXPECT_EQ(mapSizeOf(*t), sizeBefore);
    // A table that is not open has no file to map: the guard does nothing.
    db::Table closed;
    closed.setDatabaseName(folder.path());
    closed.setTableName("Kinder.db");
    EXPECT_NO_THROW({ db::MappedReads mapped(closed, qint64(1) << 20); });
}
