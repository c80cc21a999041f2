// The length of texts in local SQL: LENGTH and its aggregates count characters as the
// table layer stores them, the way the field-length check relies on.
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "sqlfixture.h"

#include <algorithm>

using namespace sqltest;

namespace {

// Checks the character counts of local SQL against the family table, once with the fixture's names
// and once with names written during the test. Names are written through a table object of their
// own, and the query then has to find the posted value. Results are compared as text.
class SqlLengthTest : public FamilyFixture {
protected:
    // The row must already exist. A failed ASSERT leaves only this helper, so the calling test
    // runs on with the old name.
    void setName(int pn, const QString& name) {
        db::Table t;
        t.setDatabaseName(folder);
        t.setTableName(QStringLiteral("Ahnen.db"));
        t.open();
        ASSERT_TRUE(t.findKey({pn}));
        t.edit();
        t.setValue(QStringLiteral("FName"), name);
        t.post();
    }
    QString one(const QString& sql) {
        const QStringList r = sel(sql);
        // An aggregate over no rows still yields one row, shown as "", while a query without rows
        // gives "<0 rows>".
        return r.size() == 1 ? r.first() : QStringLiteral("<%1 rows>").arg(r.size());
    }
};

TEST_F(SqlLengthTest, LongestValueOfATextField) {
    // "O'Brien" is the longest family name of the fixture: 7 characters.
    struct Case {
        const char* sql;
        const char* result;
    } cases[] = {
        {"SELECT MAX(LENGTH(a.FName)) AS L FROM Ahnen a", "7"},
        {"SELECT MAX(LENGTH(FName)) FROM \"Ahnen.db\"", "7"},
        {"SELECT MAX(CHAR_LENGTH(a.FName)) AS L FROM Ahnen a", "7"},
        {"SELECT MIN(LENGTH(a.FName)) AS L FROM Ahnen a", "4"},
        {"SELECT LENGTH(a.FName) FROM Ahnen a WHERE a.PN = 5", "5"},  // "Ärger": five characters, not six bytes
        {"SELECT MAX(LENGTH(a.FName)) AS L FROM Ahnen a WHERE a.PN > 100", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(one(QString::fromUtf8(c.sql)), QString::fromUtf8(c.result)) << c.sql;
}

TEST_F(SqlLengthTest, CountsWhatTheTableStores) {
    struct Case {
        QString name;
        int length;
    } cases[] = {
        {QStringLiteral("Meyer-Lüdenscheidt"), 18},
        {QStringLiteral("Größenwahn-Übel"), 15},
        {QString(30, QLatin1Char('x')), 30},
    };
    for (const Case& c : cases) {
        // Row 4 is overwritten on each pass, so the 18 characters of the first name cannot hide
        // the 15 of the second from MAX.
        setName(4, c.name);
        db::Table t;
        t.setDatabaseName(folder);
        t.setTableName(QStringLiteral("Ahnen.db"));
        t.open();
        ASSERT_TRUE(t.findKey({4}));
        const int stored = int(t.value(QStringLiteral("FName")).toString().size());
        const db::TableDef def = t.definition();
        // A name longer than the field is cut: at size 20, the 30 x would be stored as 20.
        EXPECT_EQ(stored, std::min(c.length, def.fields[def.fieldIndex(QStringLiteral("FName"))].size))
            << c.name.toStdString();
        EXPECT_EQ(one(QStringLiteral("SELECT MAX(LENGTH(a.FName)) AS L FROM Ahnen a")), QString::number(stored))
            << c.name.toStdString();
    }
}

}  // namespace
