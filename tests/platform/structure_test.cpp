// Operations on whole table files: restructure, rename, delete, copy, empty, pack, list.
#include "childprocess.h"
#include "platform/db/filelock.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "sqlfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace sqltest;

namespace {

// Covers eight field types, so that restructuring and copying have to carry values of very
// different kinds. InxName is unique, which is what makes shortening Name fail, and InxWert spans
// two fields, so dropping one of them affects an index whose other field stays.
db::TableDef sampleDef() {
    db::TableDef d;
    d.add("Nr", db::FieldType::AutoInc)
        .add("Name", db::FieldType::Alpha, 20, true)
        .add("Wert", db::FieldType::Number)
        .add("Tag", db::FieldType::Date)
        .add("Notiz", db::FieldType::Memo, 120)
        .add("Ok", db::FieldType::Logical)
        .add("Bild", db::FieldType::Blob)
        .add("Anz", db::FieldType::SmallInt);
    d.addIndex("PrimaryIndex", "Nr", db::ixPrimary | db::ixUnique);
    d.addIndex("InxName", "Name", db::ixUnique | db::ixCaseInsensitive);
    d.addIndex("InxWert", "Wert;Anz");
    return d;
}

// Gives an empty result when the file cannot be opened. Two failed reads would compare as equal,
// which is why callers also check that the file still exists.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// All rows of a table in Nr order, each as field name -> value.
QList<QVariantMap> allRows(const QString& folder, const QString& table, const QString& order = "Nr") {
    db::Query q;
    q.setDatabaseName(folder);
    // The table name is quoted but the order is inserted as it stands, so it may be any ORDER BY
    // expression. A fixed order lets tests compare two results row by row.
    q.setSql(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2").arg(table, order));
    q.open();
    QList<QVariantMap> out;
    for (; !q.eof(); q.next()) {
        QVariantMap row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.fieldName(i), q.value(i));
        out.append(row);
    }
    return out;
}

class StructureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        tab = path("Tab.db");
        db::createTableFile(tab, sampleDef());
        const QString insert = QStringLiteral(
            "INSERT INTO Tab (Name, Wert, Tag, Notiz, Ok, Bild, Anz) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // Chosen so that neighbouring cases stay distinct: null beside empty text, false and 0, a
        // leap day, the first day of year 1, bytes that are not text, and 32767 as the largest
        // SmallInt.
        const QVariantList rows[] = {
            {"Müller", 1.25, QDate(1850, 3, 12), "erste Notiz", true, QByteArray("\x01\x02", 2), 7},
            {"Muller", -3.5, QVariant(), "", false, QVariant(), 0},
            {"Ährenfeld-Ötztaler", 1e9, QDate(2000, 2, 29), QString(100, QLatin1Char('m')), QVariant(), QByteArray("x"), -2},
            {"Meier", QVariant(), QDate(1, 1, 1), "Text mit 'Anführung'", true, QVariant(), QVariant()},
            {"Zuse", 0.0, QDate(1941, 5, 12), "Z3", false, QByteArray(300, 'z'), 32767},
        };
        // Nr is left out of the statement, so the rows get 1 to 5 in this order. Later tests rely
        // on 6 being the next number.
        for (const QVariantList& r : rows)
            exec(folder, insert, r);
        // The state that tests compare with after an operation. It is read back from the table and
        // not taken from the list above, so it holds values as the layer returns them.
        before = allRows(folder, "Tab.db");
        ASSERT_EQ(before.size(), 5);
    }

    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }

    db::TableDef definition(const QString& file) const {
        // The shared lock covers the whole time the raw connection is open. It is declared first
        // and so is released last, after the close.
        db::FileLock lock(file, db::LockMode::Shared);
        sqlite3* c = db::openTableFile(file, true);
        const db::TableDef def = db::readDefinition(c);
        sqlite3_close_v2(c);
        return def;
    }

    // Hidden and system files are listed too, so a temporary file with a leading dot or a journal
    // companion left beside the table makes the comparison fail.
    QStringList entries() const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir dir;
    QString folder;
    QString tab;
    QList<QVariantMap> before;
};

// ---- restructuring keeps every row and value

struct RestructureCase {
    const char* name;
    // Gets the full path of the table and performs one structure change on it.
    std::function<void(const QString&)> change;
    QStringList dropped;    // fields gone afterwards
    QStringList added;      // new blank fields
    int nameSize;           // size of Name afterwards
    db::FieldType nrType;   // type of Nr afterwards
};

void PrintTo(const RestructureCase& c, std::ostream* os) { *os << c.name; }

// StructureTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Restructure : public StructureTest, public ::testing::WithParamInterface<RestructureCase> {};

TEST_P(Restructure, KeepsEveryRowAndValue) {
    const RestructureCase& c = GetParam();
    c.change(tab);
    const db::TableDef def = definition(tab);
    const QList<QVariantMap> after = allRows(folder, "Tab.db");
    // Has to stop the test on failure, because the loop below uses the same row number in both
    // lists.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(def.fields.at(def.fieldIndex("Name")).size, c.nameSize);
    EXPECT_EQ(def.fields.at(def.fieldIndex("Nr")).type, c.nrType);
    // A negative index means that the definition has no such field.
    for (const QString& gone : c.dropped)
        EXPECT_LT(def.fieldIndex(gone), 0) << gone.toStdString();
    for (int r = 0; r < after.size(); ++r) {
        for (auto it = before[r].constBegin(); it != before[r].constEnd(); ++it) {
            if (c.dropped.contains(it.key())) {
                EXPECT_FALSE(after[r].contains(it.key()));
                continue;
            }
            QVariant expected = it.value();
            // Only shortening changes a value. At size 4 "Müller" becomes "Müll" and "Muller"
            // becomes "Mull", so the five names stay different and the unique index still holds.
            // At 20 or 60 nothing is cut.
            if (it.key() == QLatin1String("Name"))
                expected = expected.toString().left(c.nameSize);
            // Compared as text, since a changed field type may bring another variant type for the
            // same number. Null and empty both give an empty text, so the null state is compared
            // separately in the next line.
            EXPECT_EQ(after[r].value(it.key()).toString(), expected.toString()) << "row " << r << " " << it.key().toStdString();
            EXPECT_EQ(after[r].value(it.key()).isNull(), expected.isNull()) << it.key().toStdString();
        }
        for (const QString& fresh : c.added) {
            const db::FieldDef& f = def.fields.at(def.fieldIndex(fresh));
            const QVariant v = after[r].value(fresh);
            // A new text field reads as empty in existing rows, while a field of another type
            // reads as null.
            EXPECT_TRUE(db::isTextType(f.type) ? v.toString().isEmpty() : v.isNull()) << fresh.toStdString();
        }
    }
    // Indexes over fields that remain stay, with their options.
    for (const db::IndexDef& ix : sampleDef().indexes) {
        // One dropped field is enough to lose an index: without Wert, InxWert goes although Anz
        // remains. The index has to be gone in that case, not merely allowed to be.
        bool kept = true;
        for (const QString& f : ix.fieldList())
            kept = kept && !c.dropped.contains(f);
        const db::IndexDef* now = def.findIndexByName(ix.name);
        EXPECT_EQ(now != nullptr, kept) << ix.name.toStdString();
        if (now) {
            EXPECT_EQ(now->options, ix.options);
        }
    }
    // The table must be the only file left, with no temporary copy or journal beside it.
    EXPECT_EQ(entries(), QStringList{"Tab.db"});
}

// "bild" and "name" are written in another case than in the definition on purpose, as field names
// are matched without regard to case. The expected lists use the spelling of the definition,
// because the test looks them up in maps that do regard it.
INSTANTIATE_TEST_SUITE_P(
    Changes, Restructure,
    ::testing::Values(
        RestructureCase{"AddFields",
                        [](const QString& p) {
                            db::addFields(p, {{"Extra", db::FieldType::Alpha, 5, false},
                                              {"Zahl", db::FieldType::Integer, 0, false},
                                              {"Wann", db::FieldType::Timestamp, 0, false}});
                        },
                        {}, {"Extra", "Zahl", "Wann"}, 20, db::FieldType::AutoInc},
        RestructureCase{"DropFields", [](const QString& p) { db::dropFields(p, {"Wert", "bild"}); }, {"Wert", "Bild"}, {},
                        20, db::FieldType::AutoInc},
        RestructureCase{"ResizeLonger", [](const QString& p) { db::resizeField(p, "Name", 60); }, {}, {}, 60,
                        db::FieldType::AutoInc},
        RestructureCase{"ResizeShorterCutsValues", [](const QString& p) { db::resizeField(p, "name", 4); }, {}, {}, 4,
                        db::FieldType::AutoInc},
        RestructureCase{"AutoIncToInteger",
                        [](const QString& p) { db::changeFieldType(p, "Nr", db::FieldType::Integer); }, {}, {}, 20,
                        db::FieldType::Integer}),
    [](const ::testing::TestParamInfo<RestructureCase>& info) { return std::string(info.param.name); });

TEST_F(StructureTest, FailingRestructureLeavesTheOldFileUntouched) {
    // The hash covers every byte, so even a rewrite with the same rows would be noticed.
    const QByteArray hash = fileHash(tab);
    // Cut to one letter, "Müller", "Muller" and "Meier" collide in the unique name index.
    try {
        db::resizeField(tab, "Name", 1);
        FAIL() << "shortening into duplicate unique keys succeeded";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::KeyViolation);
    }
    EXPECT_EQ(fileHash(tab), hash);
    EXPECT_EQ(definition(tab), sampleDef());
    EXPECT_EQ(allRows(folder, "Tab.db"), before);
    EXPECT_EQ(entries(), QStringList{"Tab.db"});

    // A value that does not convert fails the same way.
    EXPECT_THROW(db::changeFieldType(tab, "Name", db::FieldType::Integer), db::DbError);
    EXPECT_EQ(fileHash(tab), hash);
    EXPECT_EQ(entries(), QStringList{"Tab.db"});
}

TEST_F(StructureTest, RestructureKeepsTheAutoIncCounter) {
    // Deletes the row with the highest number. A counter rebuilt from the remaining rows would
    // give 5 again; the stored one gives 6.
    exec(folder, "DELETE FROM Tab WHERE Nr = 5");
    db::addFields(tab, {{"Extra", db::FieldType::Alpha, 5, false}});
    exec(folder, "INSERT INTO Tab (Name) VALUES ('Neu')");
    EXPECT_EQ(select(folder, "SELECT Nr FROM Tab WHERE Name = 'Neu'"), QStringList{"6"});
}

TEST_F(StructureTest, RestructureRefusedWhileOpenInThisProgram) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName("Tab.db");
    t.open();
    try {
        db::addFields(tab, {{"Extra", db::FieldType::Alpha, 5, false}});
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
    }
    t.close();
    // The same call succeeds once the table is closed, so the open table was the only reason for
    // the refusal.
    db::addFields(tab, {{"Extra", db::FieldType::Alpha, 5, false}});
}

// ---- another program using the table

struct ForeignUseCase {
    const char* name;
    // Runs in the child process and gets the folder and the path of the table held by the parent.
    std::function<void(const QString& folder, const QString& tab)> op;
};

void PrintTo(const ForeignUseCase& c, std::ostream* os) { *os << c.name; }

class RefusedWhileAnotherProgramUsesIt : public StructureTest, public ::testing::WithParamInterface<ForeignUseCase> {};

TEST_P(RefusedWhileAnotherProgramUsesIt, WithInUse) {
    const QByteArray hash = fileHash(tab);
    // The parent plays the other program here: it holds the table, the child tries.
    db::FileLock held(tab, db::LockMode::Shared);
    // The child reports by number: 0 for a refusal with InUse, 2 for another DbError, 1 if the
    // operation went through.
    const int result = testsupport::runInChild([&] {
        try {
            GetParam().op(folder, tab);
        } catch (const db::DbError& e) {
            return e.kind() == db::ErrorKind::InUse ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(result, 0);
    // Checked while the parent still holds its lock: a refused operation must not have written to
    // the file first.
    EXPECT_EQ(fileHash(tab), hash);
    EXPECT_TRUE(QFile::exists(tab));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, RefusedWhileAnotherProgramUsesIt,
    ::testing::Values(
        ForeignUseCase{"Rename", [](const QString&, const QString& t) { db::renameTable(t, "Anders.db"); }},
        ForeignUseCase{"Delete", [](const QString&, const QString& t) { db::deleteTable(t); }},
        ForeignUseCase{"Restructure", [](const QString&, const QString& t) { db::resizeField(t, "Name", 30); }},
        ForeignUseCase{"Pack", [](const QString&, const QString& t) { db::packTable(t); }},
        ForeignUseCase{"Empty", [](const QString&, const QString& t) { db::emptyTable(t); }},
        ForeignUseCase{"CopyOnto",
                       [](const QString& f, const QString& t) {
                           // The source is a fresh table that nobody uses, so the refusal can only
                           // come from the destination.
                           db::createTableFile(f + "/Quelle.db", sampleDef());
                           db::copyTable(f + "/Quelle.db", t);
                       }},
        ForeignUseCase{"AlterBySql",
                       [](const QString& f, const QString&) { exec(f, "ALTER TABLE Tab ADD X CHAR(3)"); }}),
    [](const ::testing::TestParamInfo<ForeignUseCase>& info) { return std::string(info.param.name); });

// ---- rename, delete, copy, empty, pack

TEST_F(StructureTest, RenameMovesTheTable) {
    // The new name has neither folder nor extension: the table stays in its folder and gets ".db".
    db::renameTable(tab, "Umbenannt");
    EXPECT_EQ(entries(), QStringList{"Umbenannt.db"});
    EXPECT_EQ(allRows(folder, "Umbenannt.db"), before);
    EXPECT_EQ(definition(path("Umbenannt.db")), sampleDef());
}

TEST_F(StructureTest, RenameRefusesAnExistingNameAndAMissingTable) {
    // The name is taken by a valid table, which a rename must not replace. That differs from
    // copyTable(), which does replace its destination.
    db::createTableFile(path("Da.db"), sampleDef());
    EXPECT_THROW(db::renameTable(tab, "Da.db"), db::DbError);
    EXPECT_EQ(allRows(folder, "Tab.db"), before);
    try {
        db::renameTable(path("Fehlt.db"), "Neu.db");
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::FileNotFound);
    }
}

TEST_F(StructureTest, DeleteRemovesFileAndCompanions) {
    {
        // A connection left open leaves its journal companions beside the table.
        db::FileLock lock(tab, db::LockMode::Shared);
        sqlite3* c = db::openTableFile(tab, false);
        sqlite3_exec(c, "UPDATE data SET Anz = 1", nullptr, nullptr, nullptr);
        // Makes sure that the table really works with a write-ahead log; otherwise there would be
        // no companion to delete.
        EXPECT_TRUE(QFile::exists(tab + "-wal"));
        sqlite3_close_v2(c);
    }
    // SQLite normally removes the log when the last connection closes, so an empty one is put
    // there by hand to play the leftover.
    QFile stale(tab + "-wal");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    db::deleteTable(tab);
    EXPECT_TRUE(entries().isEmpty()) << entries().join(",").toStdString();
    try {
        db::deleteTable(tab);
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::FileNotFound);
    }
}

TEST_F(StructureTest, CopyIsTheCommittedStateAndReplacesTheDestination) {
    // The destination starts with another structure, so its definition afterwards shows that the
    // whole file was replaced and not just its rows.
    db::createTableFile(path("Kopie.db"), placeDef());
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName("Tab.db");
    t.open();
    // The new row is posted but not committed while the copy is made. The copy must leave it out,
    // and having the source open in this program must not prevent copying.
    t.startTransaction();
    t.append();
    t.setValue("Name", "noch nicht festgeschrieben");
    t.post();
    db::copyTable(tab, path("Kopie.db"));
    t.rollback();
    t.close();
    EXPECT_EQ(definition(path("Kopie.db")), sampleDef());
    EXPECT_EQ(allRows(folder, "Kopie.db"), before);
    EXPECT_EQ(entries(), (QStringList{"Kopie.db", "Tab.db"}));
    // The copy is a table of its own: it continues the AutoInc numbers.
    exec(folder, "INSERT INTO Kopie (Name) VALUES ('Neu')");
    // The copy holds 1 to 5 and continues with 6. The next check shows that this insert did not
    // reach the source.
    EXPECT_EQ(select(folder, "SELECT Nr FROM Kopie WHERE Name = 'Neu'"), QStringList{"6"});
    EXPECT_EQ(allRows(folder, "Tab.db"), before);
}

TEST_F(StructureTest, CopyOntoItselfOrAnOpenDestinationIsRefused) {
    EXPECT_THROW(db::copyTable(tab, tab), db::DbError);
    db::createTableFile(path("Ziel.db"), placeDef());
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName("Ziel.db");
    t.open();
    try {
        db::copyTable(tab, path("Ziel.db"));
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
    }
    // The open table still reports its own structure, so the refused copy did not replace the file
    // beneath it.
    EXPECT_EQ(t.definition(), placeDef());
}

TEST_F(StructureTest, EmptyKeepsStructureAndCounter) {
    db::emptyTable(tab);
    EXPECT_TRUE(allRows(folder, "Tab.db").isEmpty());
    EXPECT_EQ(definition(tab), sampleDef());
    exec(folder, "INSERT INTO Tab (Name) VALUES ('Neu')");
    // Nr 6 as the only row shows two things: the old rows are gone and the counter did not start
    // again at 1.
    EXPECT_EQ(select(folder, "SELECT Nr FROM Tab"), QStringList{"6"});
}

TEST_F(StructureTest, EmptyWhileOpenInThisProgramShowsAfterRefresh) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName("Tab.db");
    t.open();
    EXPECT_EQ(t.recordCount(), 5);
    // Emptying is allowed while this program has the table open, unlike restructuring. The open
    // table is refreshed before its count is read again.
    db::emptyTable(tab);
    t.refresh();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.isEmpty());
}

TEST_F(StructureTest, PackReclaimsSpaceAndKeepsRows) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("INSERT INTO Tab (Name, Notiz) VALUES (:n, :t)");
    q.prepare();  // prepared once, run many times
    // Each name carries its number because InxName is unique. About 110 characters in each of 1500
    // rows make the file grow well beyond the five original rows.
    for (int i = 0; i < 1500; ++i) {
        q.setParam("n", QStringLiteral("Füll%1").arg(i));
        q.setParam("t", QString(110, QLatin1Char('a' + i % 26)));
        q.execSql();
    }
    q.close();
    // Deleting leaves free pages inside the file, so its size stays large until the table is
    // packed.
    exec(folder, "DELETE FROM Tab WHERE Name LIKE 'Füll%'");
    {
        // Fold the journal into the file so that its size is the table's.
        db::FileLock lock(tab, db::LockMode::Shared);
        sqlite3* c = db::openTableFile(tab, false);
        sqlite3_wal_checkpoint_v2(c, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close_v2(c);
    }
    const qint64 bloated = QFileInfo(tab).size();
    db::packTable(tab);
    const qint64 packed = QFileInfo(tab).size();
    // The packed file has to be smaller than a quarter of the bloated one, a margin that does not
    // depend on exact page counts.
    EXPECT_LT(packed * 4, bloated);
    EXPECT_EQ(allRows(folder, "Tab.db"), before);
    EXPECT_EQ(definition(tab), sampleDef());
    exec(folder, "INSERT INTO Tab (Name) VALUES ('Neu')");
    // Five rows and 1500 added ones used the numbers up to 1505. Packing removes the space of the
    // deleted rows but not their numbers, so 1506 follows.
    EXPECT_EQ(select(folder, "SELECT Nr FROM Tab WHERE Name = 'Neu'"), QStringList{"1506"});
}

// ---- listing

TEST_F(StructureTest, ListTablesByPattern) {
    db::createTableFile(path("Kekule.db"), placeDef());
    db::createTableFile(path("Kek2.db"), placeDef());
    db::createTableFile(path("kekTest.DB"), placeDef());
    db::createTableFile(path("AKek.db"), placeDef());
    // Three files that are no tables: one with another extension, one whose name fits the pattern
    // but whose content does not, and a hidden temporary one.
    for (const char* name : {"KekNotiz.txt", "KekFalsch.db", ".Kek.db.1234.vlntmp"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keine Tabelle");
    }
    // Patterns and order both ignore case, so kekTest.DB is found and stands between Kek2.db and
    // Kekule.db. AKek.db is not found, since the pattern has to match from the start of the name.
    EXPECT_EQ(db::listTables(folder, "Kek*.db"), (QStringList{"Kek2.db", "kekTest.DB", "Kekule.db"}));
    // With AllFiles the name alone decides, so KekFalsch.db is listed as well.
    EXPECT_EQ(db::listTables(folder, "Kek*.db", db::TableListMode::AllFiles),
              (QStringList{"Kek2.db", "KekFalsch.db", "kekTest.DB", "Kekule.db"}));
    EXPECT_EQ(db::listTables(folder, "*.db"), (QStringList{"AKek.db", "Kek2.db", "kekTest.DB", "Kekule.db", "Tab.db"}));
    // The question mark stands for exactly one character, which leaves out Kekule.db.
    EXPECT_EQ(db::listTables(folder, "Kek?.db"), QStringList{"Kek2.db"});
    // A missing folder gives an empty list and not an error.
    EXPECT_TRUE(db::listTables(folder + "/fehlt", "*.db").isEmpty());
}

TEST_F(StructureTest, ListSeesATableThisProgramHasOpen) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName("Tab.db");
    // Even an exclusive hold by this program must not hide the table from the listing or from
    // isTableFile().
    t.setExclusive(true);
    t.open();
    EXPECT_EQ(db::listTables(folder, "*.DB"), QStringList{"Tab.db"});
    EXPECT_TRUE(db::isTableFile(tab));
    // The table is used once more to show that looking at its file from elsewhere in the program
    // did not disturb it.
    t.first();
    EXPECT_EQ(t.fieldByName("Name").asString(), QStringLiteral("Müller"));
}

TEST_F(StructureTest, FindFileWithoutRegardToCase) {
    // The path comes back in the spelling found on disk, not in the one asked for.
    EXPECT_EQ(db::findFileNoCase(folder, "TAB.DB"), path("Tab.db"));
    // A slash at the end of the folder must not be doubled in the result.
    EXPECT_EQ(db::findFileNoCase(folder + "/", "tab.db"), path("Tab.db"));
    // When nothing matches, the result is the path under the given name, so a caller can use it
    // for a file yet to be made. It is therefore no proof that the file exists.
    EXPECT_EQ(db::findFileNoCase(folder, "Neu.db"), path("Neu.db"));
}

}  // namespace
