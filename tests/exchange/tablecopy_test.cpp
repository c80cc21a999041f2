// Copies of a table's structure without indexes and of its rows by field position.
#include "exchange/backup/tablecopy.h"
#include "exchange/backup/tablecopyrun.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace exchange::backup;

// Gives each test a source table with the rows 1 and 3 in one folder and an empty second folder
// for the copies. The tests move the source's cursor themselves, so a test that needs a certain
// row has to go to it first.
class TableCopy : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        // Has to run first, because the folders below are built from the base fixture's home_.
        HeadlessDbTest::SetUp();
        folder = home_->path() + "Quelle/";
        // The blank and the umlaut make the target paths non-ASCII throughout these tests.
        target = home_->path() + "Ziel Ü/";
        QDir().mkpath(folder);
        QDir().mkpath(target);
        db::TableDef def;
        // Nr is never set by hand but counted by the table. Geboren stays empty in every row, so
        // the copies also meet a date without a value.
        def.add("Nr", db::FieldType::AutoInc, 0, true)
            .add("Name", db::FieldType::Alpha, 40, true)
            .add("Geboren", db::FieldType::Date)
            .add("Notiz", db::FieldType::Memo, 20)
            .addIndex("PrimaryIndex", "Nr", db::ixPrimary | db::ixUnique)
            .addIndex("NameIx", "Name", db::ixCaseInsensitive);
        source.setDatabaseName(folder);
        source.setTableName("Liste.db");
        source.setDefinitionForCreate(def);
        source.createTable();
        source.open();
        // Numbers with a gap: a copy must keep them, not count anew.
        const char* const names[] = {"Jürgen Müller", "Käthe Groß", "Lore Weiß"};
        for (int nr = 1; nr <= 3; ++nr) {
            source.append();
            source.setValue("Name", QString(names[nr - 1]));
            source.setValue("Notiz", QString("Nummer %1").arg(nr));
            source.post();
        }
        // Goes to the second row and deletes it, "Käthe Groß" with number 2, which leaves 1 and 3.
        source.first();
        source.next();
        source.deleteRecord();
    }

    // Joins each row's fields with '|', so section 0 of a line is the number. The walk leaves the
    // table at its end; position it again before reading a current row.
    QStringList rows(db::Table& t) {
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList f;
            for (int i = 0; i < t.fieldCount(); ++i) f << t.field(i).asString();
            out << f.join('|');
        }
        return out;
    }

    QString folder, target;
    db::Table source;
};

TEST_F(TableCopy, AutoIncBecomesIntegerWithoutIndexesAndRowsKeepTheirNumbers) {
    db::Table copy;
    ASSERT_TRUE(CreateTableLike(source, copy, target, false));
    EXPECT_EQ(copy.filePath(), target + "Liste.db");
    const db::TableDef def = copy.definition();
    ASSERT_EQ(def.fields.size(), 4);
    // With a plain integer the number 3 can be stored as it is. A counting field would be free to
    // give the second copied row the number 2.
    EXPECT_EQ(def.fields[0].type, db::FieldType::Integer);
    EXPECT_TRUE(def.fields[0].required);
    EXPECT_EQ(def.fields[1], source.definition().fields[1]);
    EXPECT_EQ(def.fields[3], source.definition().fields[3]);
    EXPECT_TRUE(def.indexes.isEmpty());
    // CopyRecordByPosition takes only the source's current row, so the loop does the moving. The
    // copy needs no open() after CreateTableLike.
    for (source.first(); !source.eof(); source.next()) CopyRecordByPosition(source, copy);
    EXPECT_EQ(rows(copy), rows(source));
    EXPECT_EQ(rows(copy).first().section('|', 0, 0), "1");
    EXPECT_EQ(rows(copy).last().section('|', 0, 0), "3");
}

TEST_F(TableCopy, ExistingTableIsReplacedOnlyAfterConfirmationAndOnlyItsOwnFiles) {
    db::Table copy;
    ASSERT_TRUE(CreateTableLike(source, copy, target, false));
    source.first();
    CopyRecordByPosition(source, copy);
    // Closed so that the later calls find the table as a file on disk, not as one this object
    // still has open.
    copy.close();
    QFile other(target + "Liste.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("eine andere Datei");
    other.close();

    // Cancel: nothing is created, the old table keeps its row; the beep comes first.
    user.answer(false);
    EXPECT_FALSE(CreateTableLike(source, copy, target, true));
    EXPECT_EQ(user.beeps(), 1);
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_EQ(user.questions().first(),
              "Tabelle\r\n\r\n" + target + "Liste.db\r\n\r\nexistiert bereits! Fortfahren?");
    {
        // The inner scope ends this object before the table is replaced below.
        db::Table old;
        // The whole path stands in the table name, so no database name has to be set.
        old.setTableName(target + "Liste.db");
        old.open();
        EXPECT_EQ(old.recordCount(), 1);
    }
    // OK: a new empty table; the text file of the same base name stays.
    user.answer(true);
    ASSERT_TRUE(CreateTableLike(source, copy, target, false));
    // The row copied earlier is gone: the count drops from 1 to 0.
    EXPECT_EQ(copy.recordCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(target + "Liste.txt"));
}

// Nr, Name, Geboren and Notiz land in A, B, C and D although no name matches. Extra is a fifth
// field without a partner in the source and stays empty.
TEST_F(TableCopy, RecordsAreMatchedByPositionNotByName) {
    db::TableDef def;
    def.add("A", db::FieldType::Integer).add("B", db::FieldType::Alpha, 40).add("C", db::FieldType::Date)
        .add("D", db::FieldType::Memo, 20).add("Extra", db::FieldType::Alpha, 5);
    db::Table other;
    other.setDatabaseName(target);
    other.setTableName("Andere.db");
    other.setDefinitionForCreate(def);
    other.createTable();
    other.open();
    // The last row is number 3, which explains the 3 expected in A.
    source.last();
    CopyRecordByPosition(source, other);
    other.first();
    EXPECT_EQ(other.value("A").toInt(), 3);
    EXPECT_EQ(other.value("B").toString(), "Lore Weiß");
    EXPECT_EQ(other.value("D").toString(), "Nummer 3");
    EXPECT_EQ(other.field(4).asString(), "");
}

}  // namespace

namespace {

using exchange::backup::CopyFileType;

// The dot counts as one of the four characters: ".txtx" is cut to ".txt" and is still text, while
// ".dbx" stays whole and matches nothing. A bare ".db" is a table in upper or lower case.
TEST(TableCopyTargets, TypeByTheFirstFourCharactersOfTheExtension) {
    const std::pair<const char*, CopyFileType> cases[] = {
        {"/a/Ziel.db", CopyFileType::Table},   {"/a/Ziel.DB", CopyFileType::Table},
        {"/a/Ziel.dbf", CopyFileType::DBase},  {"/a/Ziel.txt", CopyFileType::Text},
        {"/a/Ziel.txtx", CopyFileType::Text},  {"/a/Ziel.xls", CopyFileType::Invalid},
        {"/a/Ziel", CopyFileType::Invalid},    {"/a/Ziel.dbx", CopyFileType::Invalid},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(exchange::backup::copyFileType(path), type) << path;
}

TEST_F(TableCopy, RunTableCopyIntoATableAndATextFile) {
    using exchange::backup::RunTableCopy;
    auto r = RunTableCopy(source, target + "Kopie.db", db::BatchMode::Copy);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Two rows, because number 2 was deleted in SetUp.
    EXPECT_EQ(r.moved, 2);
    db::Table copy;
    copy.setTableName(target + "Kopie.db");
    copy.open();
    EXPECT_EQ(rows(copy), rows(source));
    copy.close();

    r = RunTableCopy(source, target + "Kopie.txt", db::BatchMode::Copy);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    r = RunTableCopy(source, target + "Kopie.txt", db::BatchMode::Append);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QFile text(target + "Kopie.txt");
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Without SkipEmptyParts, a line end after the last row would add an empty entry and upset the
    // count below.
    const QStringList lines = QString::fromUtf8(text.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "\"Nr\",\"Name\",\"Geboren\",\"Notiz\"");
    // Numbers stand without quotes; the empty date is written as a quoted empty text.
    EXPECT_EQ(lines[1], "1,\"Jürgen Müller\",\"\",\"Nummer 1\"");
    EXPECT_EQ(lines[4], lines[2]);

    // Through a query: the rows of the result, run anew.
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT l.Name FROM Liste l ORDER BY l.Nr");
    // The query is handed over without having been opened; the run itself fetches its rows.
    r = RunTableCopy(q, target + "Abfrage.db", db::BatchMode::Copy);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.moved, 2);
}

TEST_F(TableCopy, RefusedTargetsWriteNothing) {
    using exchange::backup::RunTableCopy;
    // The three are refused on different grounds: .xls is no known type, .dbf is recognised by
    // copyFileType but not accepted as a target here, and a text file takes Copy and Append but
    // not Update.
    const std::pair<QString, db::BatchMode> cases[] = {
        {"Ziel.xls", db::BatchMode::Copy},
        {"Ziel.dbf", db::BatchMode::Copy},
        {"Ziel.txt", db::BatchMode::Update},
    };
    for (const auto& [name, mode] : cases) {
        const auto r = RunTableCopy(source, target + name, mode);
        EXPECT_FALSE(r.ok) << name.toStdString();
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(target + name)) << name.toStdString();
    }
    EXPECT_EQ(RunTableCopy(source, target + "Ziel.xls", db::BatchMode::Copy).error, "Ungültiger Dateityp!");
    // Updating a table without a key fails with the engine's words.
    db::Table copy;
    // CreateTableLike leaves out the indexes, so this table has no key by which rows could be
    // matched.
    ASSERT_TRUE(exchange::backup::CreateTableLike(source, copy, target, false));
    copy.close();
    const auto r = RunTableCopy(source, target + "Liste.db", db::BatchMode::Update);
    EXPECT_FALSE(r.ok && r.error.isEmpty());
}

}  // namespace
