// The table layer's API for bulk work and for many observers: typed reads straight from
// the walking statement, read guards holding one read over a loop, counts and record
// numbers kept right while they are cached, and events with any number of listeners.
#include "platform/ui/datasource.h"
#include "tablefixture.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <stdexcept>

namespace {

using testsupport::TableFolder;

// A connection of its own on a table file (as another program or the local SQL has).
class OtherConnection {
public:
    explicit OtherConnection(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 2000);
    }
    ~OtherConnection() { sqlite3_close_v2(db_); }
    void exec(const char* sql) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
        const std::string message = err ? err : "";
        sqlite3_free(err);
        ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
    }
    QString text(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        QString out;
        if (sqlite3_step(s) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

db::TableDef numbersDef() {
    db::TableDef d;
    d.add("PN", db::FieldType::Integer, 0, true).add("Name", db::FieldType::Alpha, 20).add("Gruppe", db::FieldType::Integer);
    d.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique).addIndex("InxGruppe", "Gruppe");
    return d;
}

std::unique_ptr<db::Table> numbers(TableFolder& folder, int count) {
    auto t = folder.create("Zahlen.db", numbersDef());
    for (int pn = 1; pn <= count; ++pn)
        testsupport::addRow(*t, {{"PN", pn}, {"Name", QStringLiteral("N%1").arg(pn)}, {"Gruppe", pn % 3}});
    t->first();
    return t;
}

QList<int> pnsInOrder(db::Table& t) {
    QList<int> out;
    for (t.first(); !t.eof(); t.next())
        out.append(t.fieldByName("PN").asInteger());
    return out;
}

// ------------------------------------------------------------------------ typed reads

db::TableDef everyTypeDef() {
    db::TableDef d;
    d.add("Nr", db::FieldType::AutoInc)
        .add("Kurz", db::FieldType::Alpha, 12)
        .add("Text", db::FieldType::Memo)
        .add("Klein", db::FieldType::SmallInt)
        .add("Zahl", db::FieldType::Integer)
        .add("Wert", db::FieldType::Number)
        .add("Ja", db::FieldType::Logical)
        .add("Tag", db::FieldType::Date)
        .add("Zeit", db::FieldType::Timestamp)
        .add("Daten", db::FieldType::Blob);
    d.addIndex("PrimaryIndex", "Nr", db::ixPrimary | db::ixUnique);
    return d;
}

struct Typed {
    bool isNull;
    QString text;
    int integer;
    double number;
    bool boolean;
    bool operator==(const Typed& o) const {
        return isNull == o.isNull && text == o.text && integer == o.integer && number == o.number && boolean == o.boolean;
    }
};

void PrintTo(const Typed& t, std::ostream* os) {
    *os << "{null " << t.isNull << ", '" << t.text.toStdString() << "', " << t.integer << ", " << t.number << ", "
        << t.boolean << "}";
}

Typed typedOf(const db::Field& f) { return {f.isNull(), f.asString(), f.asInteger(), f.asFloat(), f.asBoolean()}; }

// Every typed read gives what the same read gives once the value has been read as a
// QVariant, for every type, blanks and texts holding numbers included; the first record
// reads every field for the first time, the later ones read them from the walk.
TEST(TableTypedRead, TypedReadsMatchTheValueForEveryTypeAndBlank) {
    TableFolder folder;
    auto t = folder.create("Typen.db", everyTypeDef());
    const QList<QVariantMap> rows = {
        {},  // all blank
        {{"Kurz", " 42 "}, {"Text", "ja"}, {"Klein", -7}, {"Zahl", 2147483647}, {"Wert", 2.5}, {"Ja", true},
         {"Tag", QDate(1850, 3, 1)}, {"Zeit", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))}, {"Daten", QByteArray("xy")}},
        {{"Kurz", "3,75"}, {"Text", "Zeile\neins"}, {"Klein", 0}, {"Zahl", -2147483647 - 1}, {"Wert", -2.5}, {"Ja", false}},
        {{"Kurz", "true"}, {"Text", "-12"}, {"Klein", 32767}, {"Zahl", 0}, {"Wert", 0.1}, {"Ja", true}},
        {{"Kurz", QString::fromUtf8("Müller")}, {"Text", ""}, {"Zahl", 5}, {"Wert", 1e12}},
    };
    for (const QVariantMap& r : rows)
        testsupport::addRow(*t, r);
    // The walk steps twice over every row; the second time the fields are selected already.
    for (int round = 0; round < 2; ++round) {
        int row = 0;
        for (t->first(); !t->eof(); t->next(), ++row) {
            for (int i = 0; i < t->fieldCount(); ++i) {
                const db::Field f = t->field(i);
                SCOPED_TRACE(QStringLiteral("round %1 row %2 field %3").arg(round).arg(row).arg(f.fieldName()).toStdString());
                const Typed direct = typedOf(f);
                const bool dated = f.dataType() == db::FieldType::Date || f.dataType() == db::FieldType::Timestamp;
                const QDate storedDate = dated ? f.asStoredDate() : QDate();
                const QVariant v = f.value();  // into the record buffer: the reads below use it
                EXPECT_EQ(direct, typedOf(f));
                // The stored day of a date or time stamp is the day of its value.
                if (dated) {
                    EXPECT_EQ(storedDate, f.asDate());
                    EXPECT_EQ(f.asStoredDate(), f.asDate());
                }
                EXPECT_EQ(direct.isNull, f.dataType() == db::FieldType::AutoInc ? false : !rows[row].contains(f.fieldName())
                                                                                            || rows[row][f.fieldName()].toString().isEmpty());
                Q_UNUSED(v);
            }
        }
        EXPECT_EQ(row, rows.size());
    }
}

// Integers stored outside int by another program read as 0 (not wrapped around), read
// directly or from the record buffer; their text and number forms stay exact.
TEST(TableTypedRead, OutOfRangeIntegersReadAsZero) {
    TableFolder folder;
    auto t = numbers(folder, 3);
    {
        OtherConnection other(t->filePath());
        other.exec("UPDATE data SET \"Gruppe\" = 4294967298 WHERE \"PN\" = 2");
        other.exec("UPDATE data SET \"Gruppe\" = -4294967297 WHERE \"PN\" = 3");
    }
    t->refresh();
    for (int round = 0; round < 2; ++round) {
        for (t->first(); !t->eof(); t->next()) {
            const db::Field f = t->fieldByName("Gruppe");
            const int pn = t->fieldByName("PN").asInteger();
            const Typed direct = typedOf(f);
            f.value();
            EXPECT_EQ(direct, typedOf(f)) << pn;
            if (pn == 2) {
                EXPECT_EQ(direct, (Typed{false, "4294967298", 0, 4294967298.0, true}));
            } else if (pn == 3) {
                EXPECT_EQ(direct, (Typed{false, "-4294967297", 0, -4294967297.0, true}));
            }
        }
    }
}

// ------------------------------------------------------------------------ what is selected

// A record read whole after a search: every field right, the walk from it goes on, and
// nothing happens while editing.
TEST(TableSelect, LoadRecordReadsTheWholeRecordAndKeepsTheWalk) {
    TableFolder folder;
    auto t = numbers(folder, 30);
    ASSERT_TRUE(t->findKey({17}));
    t->loadRecord();
    EXPECT_EQ(t->value("Name").toString(), "N17");
    EXPECT_EQ(t->fieldByName("Gruppe").asInteger(), 17 % 3);
    QList<int> after;
    for (t->next(); !t->eof(); t->next())
        after.append(t->fieldByName("PN").asInteger() * 10 + t->fieldByName("Gruppe").asInteger());
    EXPECT_EQ(after.size(), 13);
    EXPECT_EQ(after.first(), 18 * 10 + 18 % 3);
    t->first();
    t->edit();
    t->setValue("Name", "geaendert");
    t->loadRecord();
    EXPECT_EQ(t->value("Name").toString(), "geaendert");
    t->cancel();
    EXPECT_EQ(t->value("Name").toString(), "N1");
}

// Fields read once and then not for many moves drop out of what the walks select; read
// again, in the middle of a walk or after a search, they are right.
TEST(TableSelect, FieldsNotReadForAWhileAreReadRightAgain) {
    TableFolder folder;
    auto t = numbers(folder, 400);
    for (t->first(); !t->eof(); t->next())
        ASSERT_EQ(t->fieldByName("Name").asString(), QStringLiteral("N%1").arg(t->fieldByName("PN").asInteger()));
    for (int round = 0; round < 3; ++round)
        for (int pn = 1; pn <= 400; ++pn)
            ASSERT_TRUE(t->findKey({pn}));
    int checked = 0;
    for (t->first(); !t->eof(); t->next()) {
        const int pn = t->fieldByName("PN").asInteger();
        if (pn > 200) {
            ASSERT_EQ(t->fieldByName("Name").asString(), QStringLiteral("N%1").arg(pn));
            ASSERT_EQ(t->fieldByName("Gruppe").asInteger(), pn % 3);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 200);
    ASSERT_TRUE(t->findKey({333}));
    EXPECT_EQ(t->fieldByName("Name").asString(), "N333");
}

// Many differently shaped searches (each filter its own statements): the statements
// kept are bounded and dropped ones are prepared again; results stay right.
TEST(TableSelect, ManyShapesOfStatementsStayRight) {
    TableFolder folder;
    auto t = numbers(folder, 60);
    t->setFiltered(true);
    for (int i = 0; i < 150; ++i) {
        t->setFilter(QStringLiteral("PN > '%1'").arg(i % 60));
        ASSERT_EQ(t->recordCount(), 60 - i % 60) << i;
        ASSERT_EQ(pnsInOrder(*t).size(), 60 - i % 60) << i;
        if (i % 60 < 50) {
            ASSERT_TRUE(t->findKey({55}));
            ASSERT_EQ(t->recNo(), 55 - i % 60);
        }
    }
}

// ------------------------------------------------------------------------ read guards

// A guard holds one read: commits of other connections stay unseen until the last of
// nested guards ends; then they show.
TEST(TableReadGuard, NestedGuardsHoldOneReadUntilTheLastEnds) {
    TableFolder folder;
    auto t = numbers(folder, 10);
    OtherConnection other(t->filePath());
    {
        db::ReadGuard outer({t.get()});
        EXPECT_EQ(t->recordCount(), 10);
        other.exec("INSERT INTO data(\"PN\", \"Name\") VALUES(11, 'N11')");
        {
            db::ReadGuard inner({t.get(), t.get()});
            EXPECT_FALSE(t->findKey({11}));
        }
        EXPECT_FALSE(t->findKey({11}));
        EXPECT_EQ(pnsInOrder(*t).size(), 10);
    }
    EXPECT_TRUE(t->findKey({11}));
    EXPECT_EQ(t->recordCount(), 11);

    // Without a guard every statement reads the newest state.
    other.exec("INSERT INTO data(\"PN\", \"Name\") VALUES(12, 'N12')");
    EXPECT_TRUE(t->findKey({12}));
}

// An exception leaving the guard's scope ends the read.
TEST(TableReadGuard, AnExceptionEndsTheRead) {
    TableFolder folder;
    auto t = numbers(folder, 5);
    OtherConnection other(t->filePath());
    bool thrown = false;
    try {
        db::ReadGuard guard({t.get()});
        EXPECT_EQ(pnsInOrder(*t).size(), 5);
        other.exec("INSERT INTO data(\"PN\", \"Name\") VALUES(6, 'N6')");
        EXPECT_FALSE(t->findKey({6}));
        throw std::runtime_error("abgebrochen");
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(t->findKey({6}));
    EXPECT_EQ(pnsInOrder(*t).size(), 6);
}

// Searching again for the record a table stands on (as every part of a report entry does)
// finds what was written meanwhile: through another table on the file, through the table
// itself, or by another connection once the read has ended; a second index's search too.
TEST(TableReadGuard, ASearchForTheRecordStoodOnSeesWhatWasWrittenMeanwhile) {
    TableFolder folder;
    auto t = numbers(folder, 10);
    auto second = folder.open("Zahlen.db");
    OtherConnection other(t->filePath());
    {
        db::ReadGuard guard({t.get(), second.get()});
        ASSERT_TRUE(t->findKey({5}));
        EXPECT_EQ(t->fieldByName("Name").asString(), QStringLiteral("N5"));
        ASSERT_TRUE(t->findKey({5}));
        ASSERT_TRUE(second->findKey({5}));
        second->edit();
        second->setValue("Name", QStringLiteral("Zweiter"));
        second->post();
        ASSERT_TRUE(t->findKey({5}));
        EXPECT_EQ(t->fieldByName("Name").asString(), QStringLiteral("Zweiter"));
        t->edit();
        t->setValue("Name", QStringLiteral("Eigener"));
        t->post();
        ASSERT_TRUE(t->findKey({5}));
        EXPECT_EQ(t->fieldByName("Name").asString(), QStringLiteral("Eigener"));
        EXPECT_FALSE(t->findKey({11}));
        EXPECT_EQ(t->fieldByName("PN").asInteger(), 5);  // a failed search stays on the record
        ASSERT_TRUE(t->findKey({5}));
        t->next();
        EXPECT_EQ(t->fieldByName("PN").asInteger(), 6);
        ASSERT_TRUE(t->findKey({5}));
        EXPECT_EQ(t->fieldByName("PN").asInteger(), 5);
        t->next();
        EXPECT_EQ(t->fieldByName("PN").asInteger(), 6);  // the walk goes on from the record found
    }
    ASSERT_TRUE(t->findKey({5}));
    other.exec("UPDATE data SET \"Name\" = 'Andere' WHERE \"PN\" = 5");
    ASSERT_TRUE(t->findKey({5}));
    EXPECT_EQ(t->fieldByName("Name").asString(), QStringLiteral("Andere"));
    {
        db::ReadGuard guard({t.get()});
        ASSERT_TRUE(t->findKey({5}));
        t->setIndexName(QStringLiteral("InxGruppe"));
        ASSERT_TRUE(t->findKey({2}));
        EXPECT_EQ(t->fieldByName("PN").asInteger(), 2);  // the first of group 2, not the record stood on
        t->next();
        EXPECT_EQ(t->fieldByName("PN").asInteger(), 5);
        ASSERT_TRUE(t->findKey({2}));
        EXPECT_EQ(t->fieldByName("PN").asInteger(), 2);
        t->setIndexName(QString());
        ASSERT_TRUE(t->findKey({5}));
        EXPECT_EQ(t->fieldByName("PN").asInteger(), 5);
    }
}

// Posts and deletes inside a guard commit at once, transactions inside one work, and the
// walks and counts around them stay right (another table on the same file included).
TEST(TableReadGuard, WritesInsideAGuardCommitAtOnce) {
    TableFolder folder;
    auto t = numbers(folder, 10);
    auto second = folder.open("Zahlen.db");
    OtherConnection other(t->filePath());
    db::ReadGuard guard({t.get(), second.get()});
    QList<int> seen;
    for (t->first(); !t->eof(); t->next()) {
        const int pn = t->fieldByName("PN").asInteger();
        seen.append(pn);
        if (pn == 4) {
            testsupport::addRow(*second, {{"PN", 40}, {"Name", "N40"}});
            EXPECT_EQ(other.text("SELECT \"Name\" FROM data WHERE \"PN\" = 40"), "N40");
        }
        if (pn == 6) {
            t->edit();
            t->setValue("Name", "sechs");
            t->post();
            EXPECT_EQ(other.text("SELECT \"Name\" FROM data WHERE \"PN\" = 6"), "sechs");
        }
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 40}));
    EXPECT_EQ(t->recordCount(), 11);
    ASSERT_TRUE(second->findKey({3}));
    second->deleteRecord();
    EXPECT_EQ(other.text("SELECT count(*) FROM data"), "10");
    {
        db::TransactionGuard tx({t.get()});
        testsupport::addRow(*t, {{"PN", 50}});
        tx.commit();
    }
    EXPECT_EQ(other.text("SELECT count(*) FROM data"), "11");
    EXPECT_EQ(t->recordCount(), 11);
    EXPECT_TRUE(t->findKey({50}));
    EXPECT_FALSE(t->findKey({3}));
}

// Inside a read a key found before is found again without a search (a report asks for the
// same persons over and over): the record's fields, the walk on from it and every change
// since (a write through the table or another one on the file, another order, a range, a
// filter) are as a search would give them.
TEST(TableReadGuard, AKeyFoundBeforeIsFoundAgainAsASearchWouldFindIt) {
    TableFolder folder;
    auto t = numbers(folder, 10);
    auto second = folder.open("Zahlen.db");
    db::ReadGuard guard({t.get(), second.get()});
    const auto at = [&](int pn) {
        return t->findKey({pn}) ? t->fieldByName("Name").asString() + QLatin1Char('/') +
                                      QString::number(t->fieldByName("Gruppe").asInteger())
                                : QStringLiteral("-");
    };
    for (int pn : {3, 7, 5})
        ASSERT_TRUE(t->findKey({pn}));
    EXPECT_EQ(at(3), QStringLiteral("N3/0"));
    EXPECT_EQ(t->fieldByName("PN").asInteger(), 3);
    EXPECT_EQ(t->fieldByName("PN").value(), QVariant(3));
    t->next();
    EXPECT_EQ(t->fieldByName("PN").asInteger(), 4);
    ASSERT_TRUE(t->findKey({7}));
    t->prior();
    EXPECT_EQ(t->fieldByName("PN").asInteger(), 6);
    ASSERT_TRUE(t->findKey({7}));  // found again and not read: the walk on still starts there
    t->next();
    EXPECT_EQ(t->fieldByName("PN").asInteger(), 8);
    EXPECT_EQ(t->recNo(), 8);

    // Written through another table on the file: the key's record is searched again.
    ASSERT_TRUE(second->findKey({3}));
    second->edit();
    second->setValue("PN", 30);
    second->post();
    EXPECT_EQ(at(3), QStringLiteral("-"));
    EXPECT_EQ(at(30), QStringLiteral("N3/0"));
    ASSERT_TRUE(t->findKey({7}));
    t->deleteRecord();
    EXPECT_EQ(at(7), QStringLiteral("-"));
    EXPECT_EQ(at(5), QStringLiteral("N5/2"));
    EXPECT_EQ(at(5), QStringLiteral("N5/2"));
    t->edit();
    t->setValue("Name", QStringLiteral("fünf"));
    t->post();
    EXPECT_EQ(at(30), QStringLiteral("N3/0"));
    EXPECT_EQ(at(5), QStringLiteral("fünf/2"));

    // A range or a filter that leaves the record out, and another order.
    t->setRange({1}, {4});
    EXPECT_EQ(at(5), QStringLiteral("-"));
    EXPECT_EQ(at(2), QStringLiteral("N2/2"));
    t->cancelRange();
    EXPECT_EQ(at(5), QStringLiteral("fünf/2"));
    t->setFilter(QStringLiteral("Gruppe = '1'"));
    t->setFiltered(true);
    EXPECT_EQ(at(5), QStringLiteral("-"));
    EXPECT_EQ(at(4), QStringLiteral("N4/1"));
    t->setFiltered(false);
    t->setIndexName(QStringLiteral("InxGruppe"));
    ASSERT_TRUE(t->findKey({2}));
    EXPECT_EQ(t->fieldByName("PN").asInteger(), 2);
    t->setIndexName(QString());
    EXPECT_EQ(at(5), QStringLiteral("fünf/2"));
}

// Whether a table (in a range) is empty, asked while it stands on a record: not while the
// record was reached in the present range and nothing was written since; an emptied range,
// a record written away by another table and a new range are asked anew.
TEST(TableReadGuard, EmptyIsAnsweredRightWhileStandingOnARecord) {
    TableFolder folder;
    auto t = numbers(folder, 9);
    auto second = folder.open("Zahlen.db");
    db::ReadGuard guard({t.get(), second.get()});
    t->setIndexName(QStringLiteral("InxGruppe"));
    t->setRange({1}, {1});
    ASSERT_FALSE(t->eof());
    EXPECT_FALSE(t->isEmpty());
    t->next();
    EXPECT_FALSE(t->isEmpty());
    // Another table moves the range's records out of it; this one still stands on one.
    second->setIndexName(QStringLiteral("InxGruppe"));
    second->setRange({1}, {1});
    while (!second->isEmpty()) {
        second->edit();
        second->setValue("Gruppe", 5);
        second->post();
        second->first();
    }
    EXPECT_TRUE(t->isEmpty());
    t->setRange({2}, {2});
    EXPECT_FALSE(t->isEmpty());
    while (!t->eof() && !t->isEmpty())
        t->deleteRecord();
    EXPECT_TRUE(t->isEmpty());
    t->setRange({5}, {5});
    EXPECT_FALSE(t->isEmpty());
    t->setRange({7}, {7});
    EXPECT_TRUE(t->isEmpty());
}

TEST(TableReadGuard, AClosedTableIsRefused) {
    TableFolder folder;
    auto t = numbers(folder, 2);
    t->close();
    EXPECT_EQ(testsupport::errorKindOf([&] { db::ReadGuard g({t.get()}); }), db::ErrorKind::InvalidState);
}

// ------------------------------------------------------------------------ counts

// The cached count and record number follow inserts, deletes, range and filter changes
// and writes through a second table; each step is checked against a walk.
TEST(TableCount, CachedCountsAndRecordNumbersFollowEveryChange) {
    TableFolder folder;
    auto t = numbers(folder, 20);
    auto second = folder.open("Zahlen.db");
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const int count = t->recordCount();
        const bool had = !t->eof() || !t->bof();
        const int recNo = t->recNo();
        int walked = 0, position = -1;
        const db::Bookmark here = t->bookmark();
        for (t->first(); !t->eof(); t->next()) {
            ++walked;
            if (t->bookmark().rowId == here.rowId)
                position = walked;
        }
        EXPECT_EQ(count, walked);
        if (had && position > 0) {
            EXPECT_EQ(recNo, position);
        }
        if (here.isValid())
            t->gotoBookmark(here);
    };
    check("start");
    t->setRecNo(7);
    check("setRecNo");
    testsupport::addRow(*t, {{"PN", 100}, {"Gruppe", 1}});
    check("insert");
    ASSERT_TRUE(t->findKey({5}));
    check("findKey");
    t->deleteRecord();
    check("delete");
    t->setIndexName("InxGruppe");
    t->setRange({1}, {1});
    check("range");
    t->last();
    testsupport::addRow(*t, {{"PN", 101}, {"Gruppe", 2}});  // outside the range
    check("insert outside range");
    testsupport::addRow(*second, {{"PN", 102}, {"Gruppe", 1}});
    check("insert by second table");
    ASSERT_TRUE(second->findKey({4}));
    second->deleteRecord();
    check("delete by second table");
    t->cancelRange();
    check("range cancelled");
    t->setFilter("Gruppe = '0'");
    t->setFiltered(true);
    check("filter");
    t->setFiltered(false);
    check("filter off");
}

// After a search the record number is counted from the nearer end of the order: right
// for every record, in ascending and descending orders, with gaps in the keys, after
// deletes, and next to records with a blank key.
TEST(TableCount, RecordNumbersAfterSearchesFromEitherEnd) {
    TableFolder folder;
    db::TableDef def = numbersDef();
    def.addIndex("InxAbw", "PN", db::ixDescending);
    auto t = folder.create("Zahlen.db", def);
    QList<int> pns;
    for (int pn = 1; pn <= 90; ++pn) {
        const int key = pn < 60 ? pn : pn * 7;  // dense at the start, sparse at the end
        pns.append(key);
        testsupport::addRow(*t, {{"PN", key}, {"Gruppe", pn % 4 == 0 ? QVariant() : QVariant(pn % 4)}});
    }
    for (int step = 0; step < 2; ++step) {
        for (const char* index : {"", "InxAbw"}) {
            SCOPED_TRACE(std::string(index) + (step ? " after deletes" : ""));
            t->setIndexName(QString::fromLatin1(index));
            const bool desc = *index != 0;
            for (int i = 0; i < pns.size(); ++i) {
                ASSERT_TRUE(t->findKey({pns[i]}));
                ASSERT_EQ(t->recNo(), desc ? int(pns.size()) - i : i + 1) << pns[i];
                t->next();
                if (!t->eof()) {
                    ASSERT_EQ(t->recNo(), desc ? int(pns.size()) - i + 1 : i + 2) << pns[i];
                }
            }
        }
        t->setIndexName(QString());
        for (int key : {pns.takeAt(70), pns.takeAt(5), pns.takeLast()}) {
            ASSERT_TRUE(t->findKey({key}));
            t->deleteRecord();
        }
    }
    // An order on a field with blanks (sorted first).
    t->setIndexName("InxGruppe");
    const int count = t->recordCount();
    int expected = 0;
    for (t->first(); !t->eof(); t->next()) {
        const db::Bookmark b = t->bookmark();
        ++expected;
        t->gotoBookmark(b);
        ASSERT_EQ(t->recNo(), expected);
        ASSERT_EQ(t->recordCount(), count);
    }
}

// ------------------------------------------------------------------------ events

TEST(TableEvents, EveryListenerIsCalledAndTheOwnHandlerReplacesOnlyItself) {
    TableFolder folder;
    auto t = numbers(folder, 10);
    QStringList log;
    db::Subscription a = t->afterScroll.subscribe([&](db::Table&) { log << "a"; });
    db::Subscription b = t->afterScroll.subscribe([&](db::Table&) { log << "b"; });
    t->afterScroll = [&](db::Table&) { log << "own"; };
    t->next();
    EXPECT_EQ(log, (QStringList{"a", "b", "own"}));
    t->afterScroll = [&](db::Table&) { log << "own2"; };
    log.clear();
    t->next();
    EXPECT_EQ(log, (QStringList{"a", "b", "own2"}));
    a.reset();
    t->afterScroll = nullptr;
    log.clear();
    t->next();
    EXPECT_EQ(log, QStringList{"b"});
    EXPECT_EQ(t->afterScroll.listenerCount(), 1);

    // Two observers of the record both hear every change.
    int first = 0, second = 0;
    QList<int> fields;
    const db::Subscription d1 = t->dataChanged.subscribe([&] { ++first; });
    const db::Subscription d2 = t->dataChanged.subscribe([&] { ++second; });
    const db::Subscription f1 = t->fieldChanged.subscribe([&](int i) { fields << i; });
    const db::Subscription f2 = t->fieldChanged.subscribe([&](int i) { fields << 100 + i; });
    t->first();
    t->edit();
    t->setValue("Name", "x");
    t->cancel();
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(fields, (QList<int>{1, 101}));
}

TEST(TableEvents, AbortStopsTheOperationAndTheLaterListeners) {
    TableFolder folder;
    auto t = numbers(folder, 3);
    int later = 0;
    const db::Subscription stop = t->beforeEdit.subscribe([](db::Table&) { throw db::Abort(); });
    const db::Subscription after = t->beforeEdit.subscribe([&](db::Table&) { ++later; });
    t->edit();
    EXPECT_EQ(t->state(), db::TableState::Browse);
    EXPECT_EQ(later, 0);
}

// Listeners that end listeners (themselves included) or add new ones while the event
// runs; listeners ending with their context object; subscriptions outliving the table.
TEST(TableEvents, ListenersChangingDuringTheEventAndOutlivingTheTable) {
    TableFolder folder;
    auto t = numbers(folder, 5);
    QStringList log;
    db::Subscription second, added;
    db::Subscription first = t->dataChanged.subscribe([&] {
        log << "first";
        first.reset();
        second.reset();
        added = t->dataChanged.subscribe([&] { log << "added"; });
    });
    second = t->dataChanged.subscribe([&] { log << "second"; });
    t->next();
    EXPECT_EQ(log, QStringList{"first"});
    log.clear();
    t->next();
    EXPECT_EQ(log, QStringList{"added"});

    int context = 0;
    {
        QObject receiver;
        t->dataChanged.subscribe(&receiver, [&] { ++context; });
        t->first();
        EXPECT_EQ(context, 1);
    }
    t->next();
    EXPECT_EQ(context, 1);

    // Subscriptions and context objects that outlive the table.
    QObject receiver;
    t->dataChanged.subscribe(&receiver, [&] { ++context; });
    db::Subscription late = t->afterScroll.subscribe([](db::Table&) {});
    t.reset();
    late.reset();
    EXPECT_FALSE(late.isActive());
}

// Two data-aware sources on one table both follow it (a second one used to silence the
// first).
TEST(TableEvents, TwoDataSourcesOnOneTableBothFollowIt) {
    TableFolder folder;
    auto t = numbers(folder, 5);
    ui::DataSource one(t.get()), two(t.get());
    int oneData = 0, twoData = 0, oneState = 0, twoState = 0;
    QObject::connect(&one, &ui::DataSource::dataChanged, [&] { ++oneData; });
    QObject::connect(&two, &ui::DataSource::dataChanged, [&] { ++twoData; });
    QObject::connect(&one, &ui::DataSource::stateChanged, [&] { ++oneState; });
    QObject::connect(&two, &ui::DataSource::stateChanged, [&] { ++twoState; });
    t->next();
    t->edit();
    EXPECT_EQ(oneData, 2);
    EXPECT_EQ(twoData, 2);
    EXPECT_EQ(oneState, 1);
    EXPECT_EQ(twoState, 1);
    two.setTable(nullptr);
    t->cancel();
    EXPECT_EQ(oneState, 2);
    EXPECT_EQ(twoState, 1);
}

}  // namespace
