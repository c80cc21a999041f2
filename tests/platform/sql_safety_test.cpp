// Local SQL, filters and counters under hostile or extreme input: numbers at the ends of
// their range, statements nested without end, and statements that name files which are
// not tables.
#include "tablefixture.h"

#include "platform/db/query.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

using testsupport::addRow;
using testsupport::errorKindOf;
using testsupport::TableFolder;
using testsupport::walk;

// EN is the only key and is drawn from the counter. Nr and Klein are the two integer widths whose
// ends the range tests probe, 32 bits and 16 bits.
db::TableDef countedDef() {
    db::TableDef d;
    d.add("EN", db::FieldType::AutoInc)
        .add("Nr", db::FieldType::Integer)
        .add("Klein", db::FieldType::SmallInt)
        .add("Text", db::FieldType::Alpha, 10);
    d.addIndex("PrimaryIndex", "EN", db::ixPrimary | db::ixUnique);
    return d;
}

// Reads the row the cursor stands on right after open() and does not ask eof(). Callers therefore
// pass an aggregate, which gives one row even for an empty table, or a condition known to match.
QVariantList firstRow(const QString& folder, const QString& sql) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql(sql);
    q.open();
    QVariantList out;
    for (int i = 0; i < q.fieldCount(); ++i)
        out.append(q.value(i));
    return out;
}

// ---------------------------------------------------------------- AutoInc and integer range

TEST(AutoIncRange, AppendsStopWithAClearErrorOnceTheLastNumberIsGiven) {
    TableFolder folder;
    auto t = folder.create("Zaehler.db", countedDef());
    addRow(*t, {{"Text", "erster"}});
    // A number set by hand moves the counter along: after 1 and the given 2147483646, the next
    // append gets 2147483647, the last value an Integer holds.
    addRow(*t, {{"EN", 2147483646}, {"Text", "gesetzt"}});
    addRow(*t, {{"Text", "letzter"}});
    EXPECT_EQ(t->value("EN").toInt(), 2147483647);
    // The second round shows that a refused post does not disturb the counter. If the first
    // failure had moved or wrapped it, the second append could get a number.
    for (int attempt = 0; attempt < 2; ++attempt) {
        t->append();
        t->setValue("Text", "zuviel");
        try {
            t->post();
            ADD_FAILURE() << "a number beyond the Integer range was given";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::General);
            EXPECT_TRUE(e.message().contains(QStringLiteral("erschöpft"))) << e.message().toStdString();
        }
        // A failed post leaves the record in Insert state with its values. The cancel() after it
        // is what drops the record, so that the next append and the walk below start from a clean
        // state.
        EXPECT_EQ(t->state(), db::TableState::Insert);
        t->cancel();
    }
    EXPECT_EQ(walk(*t, "EN"), (QStringList{"1", "2147483646", "2147483647"}));
    t.reset();

    // Local SQL draws from the same counter.
    EXPECT_EQ(errorKindOf([&] { db::execSqlStatement(folder.path(), "INSERT INTO \"Zaehler.db\" (Text) VALUES ('sql')"); }),
              db::ErrorKind::General);
    // A count of 3 shows that neither the two posts nor the INSERT left a row, and a minimum of 1
    // that no number wrapped to a negative one.
    EXPECT_EQ(firstRow(folder.path(), "SELECT COUNT(*), MIN(EN), MAX(EN) FROM \"Zaehler.db\""),
              (QVariantList{3, 1, 2147483647}));
}

TEST(AutoIncRange, LocalSqlRefusesIntegersOutsideTheFieldRange) {
    TableFolder folder;
    // Only the file is wanted here, so the table object is given up at once and the statements
    // below work on a table nobody holds open.
    folder.create("Zaehler.db", countedDef()).reset();
    const QString folderPath = folder.path();
    // The ends of each range are stored.
    EXPECT_EQ(db::execSqlStatement(folderPath, "INSERT INTO \"Zaehler.db\" (Nr, Klein) VALUES (2147483647, 32767), "
                                               "(-2147483648, -32768)"),
              2);
    // The list goes one past each end, then far past it, then reaches the range by a real literal,
    // by text, by a given AutoInc value and by arithmetic. In the UPDATE of Nr only the first row
    // overflows, 2147483647 + 1, while the second would become a valid -2147483647. The statement
    // must still change neither.
    const char* const refused[] = {
        "INSERT INTO \"Zaehler.db\" (Nr) VALUES (2147483648)",
        "INSERT INTO \"Zaehler.db\" (Nr) VALUES (-2147483649)",
        "INSERT INTO \"Zaehler.db\" (Nr) VALUES (9223372036854775807)",
        "INSERT INTO \"Zaehler.db\" (Nr) VALUES (1e10)",
        "INSERT INTO \"Zaehler.db\" (Nr) VALUES ('3000000000')",
        "INSERT INTO \"Zaehler.db\" (Klein) VALUES (32768)",
        "INSERT INTO \"Zaehler.db\" (Klein) VALUES (-32769)",
        "INSERT INTO \"Zaehler.db\" (EN, Text) VALUES (2147483648, 'x')",
        "UPDATE \"Zaehler.db\" SET Nr = Nr + 1",
        "UPDATE \"Zaehler.db\" SET Klein = Klein * 2",
        "UPDATE \"Zaehler.db\" SET EN = EN + 2147483647",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(errorKindOf([&] { db::execSqlStatement(folderPath, sql); }).has_value());
        // Checked after every refused statement, so a partly applied one is caught under its own
        // trace. The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int,
        // and negating it would give a wider type than the int expected here.
        EXPECT_EQ(firstRow(folderPath, "SELECT COUNT(*), MIN(Nr), MAX(Nr), MIN(Klein), MAX(Klein), MIN(EN), MAX(EN) "
                                       "FROM \"Zaehler.db\""),
                  (QVariantList{2, -2147483647 - 1, 2147483647, -32768, 32767, 1, 2}));
    }
}

// ---------------------------------------------------------------- nesting

TEST(ParserNesting, DeepNestingInLocalSqlEndsInAnSqlError) {
    TableFolder folder;
    {
        auto t = folder.create("Zaehler.db", countedDef());
        addRow(*t, {{"Nr", 1}, {"Text", "eins"}});
    }
    const int n = 20000;
    const QString from = " FROM \"Zaehler.db\"";
    // Each entry repeats another construct that a recursive parser descends into: parentheses,
    // NOT, the two signs, derived tables, IN subqueries, function calls and CASE. The blank in "-
    // " matters, as "--" would begin an SQL comment and hide the nesting.
    const QString deep[] = {
        "SELECT " + QString("(").repeated(n) + "Nr" + QString(")").repeated(n) + from,
        "SELECT *" + from + " WHERE " + QString("NOT ").repeated(60000) + "Nr = 1",
        "SELECT " + QString("- ").repeated(n) + "Nr" + from,
        "SELECT " + QString("+ ").repeated(n) + "Nr" + from,
        "SELECT * FROM " + QString("(SELECT * FROM ").repeated(n) + "\"Zaehler.db\"" + QString(")").repeated(n),
        "SELECT *" + from + " WHERE Nr IN " + QString("(SELECT Nr FROM \"Zaehler.db\" WHERE Nr IN ").repeated(n) +
            "(1)" + QString(")").repeated(n),
        "SELECT " + QString("UPPER(").repeated(n) + "Text" + QString(")").repeated(n) + from,
        "SELECT " + QString("CASE WHEN ").repeated(n) + "1" + QString(" THEN 1 END").repeated(n) + from,
    };
    for (const QString& sql : deep) {
        // The statements run to tens of thousands of characters and more, so the trace shows only
        // their beginning.
        SCOPED_TRACE(sql.left(40).toStdString());
        db::Query q;
        q.setDatabaseName(folder.path());
        q.setSql(sql);
        // The error has to be a DbError of kind Sql that the caller can catch. Running out of
        // stack would end the whole test program instead.
        EXPECT_EQ(errorKindOf([&] { q.open(); }), db::ErrorKind::Sql);
    }
    // Nesting as statements really use it still works.
    EXPECT_EQ(firstRow(folder.path(), "SELECT ((((Nr + 1)))) AS N, -(-(Nr)) AS M" + from +
                                          " WHERE NOT NOT (Nr IN (SELECT Nr" + from + " WHERE NOT (Nr = 2)))"),
              (QVariantList{2, 1}));
}

TEST(ParserNesting, DeepNestingInAFilterEndsInAFilterErrorAndKeepsTheOldFilter) {
    TableFolder folder;
    auto t = folder.create("Zaehler.db", countedDef());
    addRow(*t, {{"Nr", 1}, {"Text", "eins"}});
    addRow(*t, {{"Nr", 2}, {"Text", "zwei"}});
    t->setFilter("Nr = 1");
    t->setFiltered(true);
    // Every entry would pick only "zwei" if it were accepted, because the NOTs come in even
    // numbers and cancel out. Finding "eins" below therefore proves that the old filter is still
    // in force, not merely that its text was kept.
    const QString deep[] = {
        QString("(").repeated(11389) + "Nr = 2" + QString(")").repeated(11389),
        QString("NOT ").repeated(60000) + "Nr = 2",
        QString("(NOT ").repeated(20000) + "Nr = 2" + QString(")").repeated(20000),
        // Deep enough that SQLite's parser could not take the condition made from it.
        QString("NOT ").repeated(40) + "Nr = 2",
        QString("NOT (Nr = 3 or ").repeated(20) + "Nr = 2" + QString(")").repeated(20),
    };
    for (const QString& filter : deep) {
        // The same kind of excess is reported as General for a filter, but as Sql for a statement.
        EXPECT_EQ(errorKindOf([&] { t->setFilter(filter); }), db::ErrorKind::General);
        EXPECT_EQ(t->filter(), "Nr = 1");
        EXPECT_EQ(walk(*t, "Text"), QStringList{"eins"});
    }
    // After all the refusals a moderately nested filter is taken again. Its two NOTs cancel out,
    // which leaves Nr = 2.
    t->setFilter("((NOT (NOT (Nr = 2))))");
    EXPECT_EQ(walk(*t, "Text"), QStringList{"zwei"});
    // Sixteen NOTs are within the limit while the forty above are beyond it. Sixteen is even, so
    // the condition means Nr = 1.
    t->setFilter(QString("NOT ").repeated(16) + "Nr = 1");
    EXPECT_EQ(walk(*t, "Text"), QStringList{"eins"});
}

TEST(ParserNesting, LongAndOrChainsAreNotNesting) {
    TableFolder folder;
    auto t = folder.create("Zaehler.db", countedDef());
    addRow(*t, {{"Nr", 1}, {"Text", "eins"}});
    addRow(*t, {{"Nr", 2}, {"Text", "zwei"}});
    QStringList anyOf, allOf;
    // None of the conditions Nr = 1000 to Nr = 1499 matches a row, while all of Nr > 0 down to Nr
    // > -499 hold for both rows.
    for (int i = 0; i < 500; ++i) {
        anyOf.append(QStringLiteral("Nr = %1").arg(1000 + i));
        allOf.append(QStringLiteral("Nr > %1").arg(-i));
    }
    // The one matching condition sits in the middle, so a chain cut short at either end would miss
    // it or fail.
    anyOf.insert(250, "Nr = 2");
    EXPECT_EQ(firstRow(folder.path(), "SELECT COUNT(*) FROM \"Zaehler.db\" WHERE " + anyOf.join(" OR ")),
              QVariantList{1});
    EXPECT_EQ(firstRow(folder.path(), "SELECT COUNT(*) FROM \"Zaehler.db\" WHERE " + allOf.join(" AND ")),
              QVariantList{2});
    // Filtering is switched on first, so each setFilter() below takes effect at once.
    t->setFiltered(true);
    t->setFilter(anyOf.join(" or "));
    EXPECT_EQ(walk(*t, "Text"), QStringList{"zwei"});
    // The last part alone decides between the rows: without "Nr < 2" both would be shown, so the
    // whole chain has to be evaluated.
    t->setFilter(allOf.join(" and ") + " and Nr < 2");
    EXPECT_EQ(walk(*t, "Text"), QStringList{"eins"});
}

// ---------------------------------------------------------------- DROP and CREATE TABLE

TEST(LocalSqlStructure, DropAndCreateTouchOnlyTablesOfThisLayer) {
    TableFolder folder;
    // An ASSERT inside a lambda leaves only the lambda, not the test. The file is closed, and its
    // content written out, when f goes out of scope.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    write("notes.txt", "Meine Notizen\n");
    write("Brief.odt", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'));
    // SQLite opens an empty file as a valid empty database, so this one can be told from a table
    // only by what it lacks.
    write("leer.db", QByteArray());
    {
        // Another program's database with a table named like ours.
        sqlite3* c = nullptr;
        // Made with plain SQLite and not by createTableFile(). It holds a table called data, the
        // name this layer uses in its own files, so that name alone must not be taken as proof of
        // a table.
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder.filePath("fremd.db")).constData(), &c,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        sqlite3_exec(c, "CREATE TABLE data(a); INSERT INTO data VALUES (1)", nullptr, nullptr, nullptr);
        sqlite3_close_v2(c);
    }
    for (const QString name : {"notes.txt", "Brief.odt", "leer.db", "fremd.db"}) {
        SCOPED_TRACE(name.toStdString());
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The whole content is kept for comparison, and the file is closed again so that the
        // test's own handle is not in the way of the statements.
        const QByteArray before = f.readAll();
        f.close();
        // CREATE TABLE is tried as well as DROP TABLE because it replaces an existing table, as
        // shown further down, and would otherwise overwrite a foreign file.
        EXPECT_EQ(errorKindOf([&] { db::execSqlStatement(folder.path(), "DROP TABLE \"" + name + "\""); }),
                  db::ErrorKind::NotATable);
        EXPECT_EQ(errorKindOf([&] {
                      db::execSqlStatement(folder.path(), "CREATE TABLE \"" + name + "\" (A CHAR(10))");
                  }),
                  db::ErrorKind::NotATable);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }

    // Tables are replaced, dropped and made as before.
    {
        auto t = folder.create("Zaehler.db", countedDef());
        addRow(*t, {{"Nr", 1}});
    }
    // CREATE TABLE over an existing table of this layer replaces it: the row added before is gone
    // and the count is 0.
    db::execSqlStatement(folder.path(), "CREATE TABLE \"Zaehler.db\" (A CHAR(10))");
    EXPECT_EQ(firstRow(folder.path(), "SELECT COUNT(*) FROM \"Zaehler.db\""), QVariantList{0});
    db::execSqlStatement(folder.path(), "DROP TABLE \"Zaehler.db\"");
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("Zaehler.db")));
    db::execSqlStatement(folder.path(), "CREATE TABLE \"Neu.db\" (A CHAR(10))");
    EXPECT_EQ(firstRow(folder.path(), "SELECT COUNT(*) FROM \"Neu.db\""), QVariantList{0});
}

TEST(LocalSqlStructure, TablesAreMadeAndDroppedOnlyInTheDatabaseFolder) {
    TableFolder outside;
    TableFolder folder;
    // The database folder is a subfolder, which leaves a parent inside the temporary folder where
    // a wrongly made file would show up.
    const QString base = folder.path() + "/db";
    ASSERT_TRUE(QDir().mkpath(base));
    // A link inside the database folder that leads out of it. A check that compares only the text
    // of paths would let names through it pass.
    ASSERT_TRUE(QFile::link(outside.path(), base + "/verweis"));
    { auto kept = outside.create("Fremd.db", countedDef()); }
    // Four ways out: up to the parent, an absolute path to the parent, through the link, and an
    // absolute path to the other folder.
    const QString made[] = {"../x.db", folder.path() + "/y.db", "verweis/z.db", outside.filePath("w.db")};
    for (const QString& name : made) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(errorKindOf([&] { db::execSqlStatement(base, "CREATE TABLE \"" + name + "\" (A CHAR(10))"); }),
                  db::ErrorKind::Sql);
    }
    // x.db and y.db would appear here; the subfolder does not count, as only files are listed.
    // z.db and w.db would appear in the outside folder, checked next.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList{"Fremd.db"});
    // Fremd.db is a real table, so the refusal concerns its place and not its content. The last
    // name climbs out and comes back in before it follows the link, and has no extension.
    for (const QString& name : {QString("verweis/Fremd.db"), outside.filePath("Fremd.db"), QString("../db/verweis/Fremd")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(errorKindOf([&] { db::execSqlStatement(base, "DROP TABLE \"" + name + "\""); }), db::ErrorKind::Sql);
    }
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("Fremd.db")));
    // Without a database folder nothing is made.
    EXPECT_EQ(errorKindOf([&] { db::execSqlStatement(QString(), "CREATE TABLE \"" + folder.path() + "/v.db\" (A CHAR(10))"); }),
              db::ErrorKind::Sql);
    // Inside the folder, as before.
    db::execSqlStatement(base, "CREATE TABLE \"Neu.db\" (A CHAR(10))");
    // The leading "./" stays within the folder and is accepted. The DROP below names the same file
    // without quotes and extension, so "Zwei" has to lead to Zwei.db.
    db::execSqlStatement(base, "CREATE TABLE \"./Zwei.db\" (A CHAR(10))");
    EXPECT_TRUE(QFileInfo::exists(base + "/Neu.db"));
    db::execSqlStatement(base, "DROP TABLE Zwei");
    EXPECT_FALSE(QFileInfo::exists(base + "/Zwei.db"));
}

}  // namespace
