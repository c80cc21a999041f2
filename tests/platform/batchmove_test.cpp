// Batch moves from a Table or a query result into table files, and local SQL meeting a
// Table of this program on the same file.
#include "childprocess.h"
#include "platform/db/batchmove.h"
#include "platform/db/filelock.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "sqlfixture.h"

#include <QDir>
#include <QFile>
#include <memory>

using namespace sqltest;

namespace {

// The tests move rows between real table files in the fixture's folder and mostly read the outcome
// back through local SQL, so what batchMove wrote is checked by another route than its own counts.
// The counts below rest on six persons in Ahnen.db and three marriages in Ehen.db.
class BatchMoveTest : public FamilyFixture {
protected:
    std::unique_ptr<db::Table> openTable(const QString& name, bool exclusive = false) {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(folder);
        t->setTableName(name);
        // Exclusive use is chosen before open, since it decides how the file is opened.
        t->setExclusive(exclusive);
        t->open();
        return t;
    }

    // A result table keyed by PN with a short name field and one field the sources lack.
    void createResult(const QString& name, unsigned keyOptions = db::ixPrimary | db::ixUnique) {
        db::TableDef d;
        d.add("PN", db::FieldType::Integer).add("FName", db::FieldType::Alpha, 4).add("Kek", db::FieldType::Number);
        // Passing 0 leaves the table without any index, which the test of an update without a key
        // needs.
        if (keyOptions != 0)
            d.addIndex("PrimaryIndex", "PN", keyOptions);
        db::createTableFile(path(name), d);
    }

    // The files of the folder apart from the journals of tables still open.
    QStringList folderEntries() const {
        QStringList out;
        // Hidden and system files are listed too, so a leftover working file would show up.
        // Sorting by name lets callers compare with a fixed list.
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            if (!name.endsWith("-wal") && !name.endsWith("-shm"))
                out.append(name);
        return out;
    }
};

TEST_F(BatchMoveTest, CopyQueryResultCreatesTableWithItsColumns) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT a.PN, a.FName, a.ActDate, COUNT(e.EN) AS Ehen, a.FName || '!' AS Ruf FROM Ahnen a "
             "LEFT JOIN Ehen e ON e.PNM = a.PN WHERE a.Geschl = 'm' GROUP BY a.PN, a.FName, a.ActDate ORDER BY a.PN");
    const db::BatchMoveResult r = db::batchMove(q, path("SQLAbfrage1.db"), db::BatchMode::Copy);
    // The LEFT JOIN keeps person 5, who has no marriage, and COUNT(e.EN) gives 0 for him because
    // it skips nulls. COUNT(*) would give 1.
    EXPECT_EQ(r.read, 3);
    EXPECT_EQ(r.moved, 3);
    EXPECT_EQ(r.notStored(), 0);
    const db::TableDef def = definitionOf("SQLAbfrage1.db");
    // A plain column keeps its declared width, 30 for FName. The computed Ruf has none, and its 7
    // equals the longest value, "Müller!", counted in characters.
    const QList<db::FieldDef> expected = {{"PN", db::FieldType::Integer, 0, false},
                                          {"FName", db::FieldType::Alpha, 30, false},
                                          {"ActDate", db::FieldType::Timestamp, 0, false},
                                          {"Ehen", db::FieldType::Integer, 0, false},
                                          {"Ruf", db::FieldType::Alpha, 7, false}};
    EXPECT_EQ(def.fields, expected);
    // A query result has no key to hand on, so the new table has no index although Ahnen.db has
    // one.
    EXPECT_TRUE(def.indexes.isEmpty());
    EXPECT_EQ(sel("SELECT s.PN, s.FName, s.ActDate, s.Ehen, s.Ruf FROM SQLAbfrage1 s ORDER BY s.PN"),
              (QStringList{"1|Müller|30.06.2021 14:05:00|1|Müller!", "3|Mumm|30.06.2021 14:05:00|2|Mumm!",
                           "5|Ärger|30.06.2021 14:05:00|0|Ärger!"}));
}

TEST_F(BatchMoveTest, CopyReplacesAnExistingDestination) {
    createResult("Ziel.db");
    exec(folder, "INSERT INTO Ziel VALUES (99, 'Alt', 1)");
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT e.EN, e.Text FROM Ehen e ORDER BY e.EN");
    q.open();
    q.next();  // a query standing anywhere is moved from its first row
    const db::BatchMoveResult r = db::batchMove(q, path("Ziel.db"), db::BatchMode::Copy);
    EXPECT_EQ(r.moved, 3);
    // Row 99 and the old columns are gone: Copy replaces the whole table instead of emptying it
    // and filling the old layout.
    EXPECT_EQ(sel("SELECT z.EN, z.Text FROM Ziel z ORDER BY z.EN"), (QStringList{"1|Kirche", "2|", "3|zweite Ehe"}));
    EXPECT_EQ(definitionOf("Ziel.db").fields.first(), (db::FieldDef{"EN", db::FieldType::Integer, 0, false}));
    // Only the three source tables and the destination remain, so the replacement leaves no
    // working file behind.
    EXPECT_EQ(folderEntries(), (QStringList{"Ahnen.db", "Ehen.db", "Orte.db", "Ziel.db"}));
}

TEST_F(BatchMoveTest, CopyFromTableKeepsFieldsAndAutoIncNumbersAndTheSourcePosition) {
    auto ehen = openTable("Ehen.db");
    ehen->setIndexFieldNames("PNM;ENrM");
    // The range names just the first of the two index fields and so covers both marriages of
    // person 3. The move reads 2 rows, not 3, because a Table is read within its range.
    ehen->setRange({3}, {3});
    ehen->last();
    const int en = ehen->value("EN").toInt();
    const db::BatchMoveResult r = db::batchMove(*ehen, path("EhenKopie.db"), db::BatchMode::Copy);
    EXPECT_EQ(r.read, 2);
    EXPECT_EQ(r.moved, 2);
    // The move runs through the source's rows, yet the source must stand on the same record
    // afterwards.
    EXPECT_EQ(ehen->value("EN").toInt(), en);
    EXPECT_EQ(definitionOf("EhenKopie.db").fields, unionDef().fields);
    EXPECT_EQ(sel("SELECT k.EN, k.PNF, k.Text FROM EhenKopie k ORDER BY k.EN"), (QStringList{"2|4|", "3|6|zweite Ehe"}));
    // The copied rows keep their numbers 2 and 3, and the next insert gets 4, so the copy's
    // counter continues after the highest number taken over.
    exec(folder, "INSERT INTO EhenKopie (PNM) VALUES (7)");
    EXPECT_EQ(sel("SELECT k.EN FROM EhenKopie k WHERE k.PNM = 7"), QStringList{"4"});
}

TEST_F(BatchMoveTest, AppendMatchesFieldsByNameAndCountsKeyViolations) {
    createResult("Ergebnis.db");
    exec(folder, "INSERT INTO Ergebnis VALUES (3, 'alt', 2.5)");
    auto ahnen = openTable("Ahnen.db");
    const db::BatchMoveResult r = db::batchMove(*ahnen, path("Ergebnis.db"), db::BatchMode::Append);
    EXPECT_EQ(r.read, 6);
    EXPECT_EQ(r.moved, 5);
    EXPECT_EQ(r.keyViolations, 1);
    // Cutting "Müller" to the four characters of FName counts neither as a problem nor as a
    // message.
    EXPECT_EQ(r.problems, 0);
    ASSERT_EQ(r.messages.size(), 1);
    // The clash is at PN 3, which is also the third row read, so this check does not tell a row
    // number from a key value.
    EXPECT_TRUE(r.messages.first().startsWith("Satz 3:")) << r.messages.first().toStdString();
    // The row already there keeps 'alt' and 2.5. In the appended rows Kek stays null because the
    // source has no such field, and source fields without a counterpart are dropped.
    EXPECT_EQ(sel("SELECT e.PN, e.FName, e.Kek FROM Ergebnis e ORDER BY e.PN"),
              (QStringList{"1|Müll|", "2|Mull|", "3|alt|2.5", "4|Meye|", "5|Ärge|", "6|O'Br|"}));
}

TEST_F(BatchMoveTest, AppendGivesNewAutoIncNumbers) {
    auto ehen = openTable("Ehen.db");
    // Source and destination are the same file. The move must end after the three original rows
    // and not go on to read those it has just appended.
    const db::BatchMoveResult r = db::batchMove(*ehen, path("Ehen.db"), db::BatchMode::Append);
    EXPECT_EQ(r.moved, 3);
    ehen->refresh();
    EXPECT_EQ(ehen->recordCount(), 6);
    EXPECT_EQ(sel("SELECT e.EN, e.PNM FROM Ehen e WHERE e.EN > 3 ORDER BY e.EN"), (QStringList{"4|1", "5|3", "6|3"}));
}

TEST_F(BatchMoveTest, RowsThatCannotBeStoredAreCounted) {
    db::TableDef d;
    d.add("PN", db::FieldType::SmallInt).add("GebDat", db::FieldType::Alpha, 10, true);
    db::createTableFile(path("Pflicht.db"), d);
    db::Query q;
    q.setDatabaseName(folder);
    // Multiplying by 10000 puts the limit of a SmallInt, 32767, between persons 3 and 4: 30000
    // fits and 40000 does not.
    q.setSql("SELECT a.PN * 10000 AS PN, a.GebDat FROM Ahnen a ORDER BY a.PN");
    const db::BatchMoveResult r = db::batchMove(q, path("Pflicht.db"), db::BatchMode::Append);
    // 40000 and more do not fit a SmallInt (person 4 has no birth date for the required
    // field either).
    EXPECT_EQ(r.read, 6);
    EXPECT_EQ(r.moved, 3);
    // Person 4 fails on both fields but counts once, so problems and messages number one per row.
    EXPECT_EQ(r.problems, 3);
    EXPECT_EQ(r.keyViolations, 0);
    EXPECT_EQ(r.messages.size(), 3);
    EXPECT_EQ(sel("SELECT p.PN FROM Pflicht p ORDER BY p.PN"), (QStringList{"10000", "20000", "30000"}));
}

TEST_F(BatchMoveTest, UpdateByKeyAndAppendUpdate) {
    createResult("Ergebnis.db");
    exec(folder, "INSERT INTO Ergebnis VALUES (2, 'alt', 1), (3, 'alt', 1), (77, 'fremd', 1)");
    db::Query q;
    q.setDatabaseName(folder);
    // The alias makes VName arrive under the name FName, and fields are matched by that result
    // name.
    q.setSql("SELECT a.PN, a.VName AS FName FROM Ahnen a WHERE a.PN <= 4");
    db::BatchMoveResult r = db::batchMove(q, path("Ergebnis.db"), db::BatchMode::Update);
    // Of the source rows 1 to 4 only 2 and 3 exist in the destination, so 1 and 4 are counted as
    // not found and are not added.
    EXPECT_EQ(r.moved, 2);
    EXPECT_EQ(r.notFound, 2);
    // Kek keeps its 1 because the query does not supply it. Row 77 has no source row and stays as
    // it was.
    EXPECT_EQ(sel("SELECT e.PN, e.FName, e.Kek FROM Ergebnis e ORDER BY e.PN"),
              (QStringList{"2|Anna|1", "3|Karl|1", "77|frem|1"}));
    r = db::batchMove(q, path("Ergebnis.db"), db::BatchMode::AppendUpdate);
    // The same query is read again from its start: 2 and 3 are updated, 1 and 4 are added, and
    // both kinds count as moved.
    EXPECT_EQ(r.moved, 4);
    EXPECT_EQ(r.notFound, 0);
    EXPECT_EQ(sel("SELECT e.PN, e.FName FROM Ergebnis e ORDER BY e.PN"),
              (QStringList{"1|Hans", "2|Anna", "3|Karl", "4|Jo", "77|frem"}));
}

TEST_F(BatchMoveTest, UpdateNeedsAKey) {
    createResult("OhneSchluessel.db", 0);
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT a.PN FROM Ahnen a");
    try {
        // Update finds its rows through the destination's key, so without one it has to stop with
        // an error instead of guessing which rows belong together.
        db::batchMove(q, path("OhneSchluessel.db"), db::BatchMode::Update);
        FAIL() << "updated without a key";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::IndexNotFound);
    }
}

TEST_F(BatchMoveTest, FailedCopyLeavesTheDestination) {
    createResult("Ziel.db");
    exec(folder, "INSERT INTO Ziel VALUES (99, 'Alt', 1)");
    // An ordinary shared open is enough to keep Copy from replacing the file.
    auto open = openTable("Ziel.db");
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT a.PN FROM Ahnen a");
    try {
        db::batchMove(q, path("Ziel.db"), db::BatchMode::Copy);
        FAIL() << "replaced a table that is open";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
    }
    open->close();
    EXPECT_EQ(sel("SELECT z.PN, z.FName FROM Ziel z"), QStringList{"99|Alt"});
    // The refused copy must not leave a half-built table beside the old one.
    EXPECT_EQ(folderEntries(), (QStringList{"Ahnen.db", "Ehen.db", "Orte.db", "Ziel.db"}));
}

TEST_F(BatchMoveTest, MissingDestinationForAppend) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT a.PN FROM Ahnen a");
    try {
        // Append expects its destination to exist, whereas Copy creates it.
        db::batchMove(q, path("Fehlt.db"), db::BatchMode::Append);
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::FileNotFound);
    }
}

// ---- local SQL and a Table of this program on the same file

TEST_F(BatchMoveTest, SqlWritesToATableOpenExclusivelyHereAndTheTableSeesThemAfterRefresh) {
    auto ahnen = openTable("Ahnen.db", true);
    ahnen->setIndexName("PrimaryIndex");
    ASSERT_TRUE(ahnen->findKey({2}));
    EXPECT_EQ(ahnen->value("VName").toString(), QStringLiteral("Anna"));
    // Exclusive use shuts out other programs, not the SQL of this one, so both statements go
    // through while the table is open.
    exec(folder, "UPDATE Ahnen SET VName = 'Anne' WHERE PN = 2");
    exec(folder, "INSERT INTO Ahnen (PN, FName) VALUES (7, 'Neu')");
    // Refresh fetches the changed values and stays on person 2, so no second findKey is needed
    // before reading the name.
    ahnen->refresh();
    EXPECT_EQ(ahnen->value("VName").toString(), QStringLiteral("Anne"));
    EXPECT_EQ(ahnen->recordCount(), 7);
    EXPECT_TRUE(ahnen->findKey({7}));
}

TEST_F(BatchMoveTest, SqlAndTableShareTheAutoIncCounter) {
    auto ehen = openTable("Ehen.db", true);
    // One counter serves both routes: this insert takes 4, the table's post takes 5 and the last
    // SQL insert takes 6.
    exec(folder, "INSERT INTO Ehen (PNM, PNF) VALUES (5, 6)");
    ehen->refresh();
    ehen->append();
    ehen->setValue("PNM", 1);
    ehen->post();
    EXPECT_EQ(ehen->value("EN").toInt(), 5);
    exec(folder, "INSERT INTO Ehen (PNM, PNF) VALUES (5, 4)");
    EXPECT_EQ(sel("SELECT e.EN, e.PNM, e.PNF FROM Ehen e WHERE e.EN > 3 ORDER BY e.EN"),
              (QStringList{"4|5|6", "5|1|", "6|5|4"}));
}

TEST_F(BatchMoveTest, QueryOnATableAnotherProgramUsesExclusivelyIsInUse) {
    auto ahnen = openTable("Ahnen.db", true);
    // A separate process is needed because the exclusive hold does not stop queries of the program
    // that has it. The exit code tells the outcomes apart: 0 for InUse, 2 for another database
    // error, 1 if the query went through.
    const int code = testsupport::runInChild([&] {
        try {
            select(folder, "SELECT a.PN FROM Ahnen a");
        } catch (const db::DbError& e) {
            return e.kind() == db::ErrorKind::InUse ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(code, 0);
    // This program's own query reads it all the same.
    EXPECT_EQ(sel("SELECT COUNT(*) AS N FROM Ahnen a"), QStringList{"6"});
}

}  // namespace
