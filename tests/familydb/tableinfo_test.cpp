// Table information (fields, indexes, the text file) and the change of text-field lengths.
#include "familydb/tableinfo.h"

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/scratchhome.h"

#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

namespace {

using testsupport::appendRows;

// Each test works on real table files in a ScratchHome of its own, which SetUp creates anew.
// make() writes a table there and returns its full path; def() and values() go back to the file
// through a new db::Table, so the checks see what was stored and not what a test still holds in
// memory.
class TableInfoTest : public ::testing::Test {
protected:
    void SetUp() override { home_ = std::make_unique<testsupport::ScratchHome>(); }
    // Callers append a file name directly, as in folder() + "Liste.db", so the path has to end
    // with a separator.
    QString folder() const { return home_->path(); }
    QString make(const QString& name, const db::TableDef& def, const QList<QVariantMap>& data = {}) {
        db::Table t;
        t.setTableName(folder() + name);
        t.setDefinitionForCreate(def);
        t.createTable();
        if (!data.isEmpty())
            appendRows(folder(), name, data);
        return folder() + name;
    }
    db::TableDef def(const QString& path) {
        db::Table t;
        t.setTableName(path);
        return t.definition();
    }
    // Rows come in the order of the table's navigation. A test that compares the whole list has to
    // fix that order, as FieldLengthChanges does with a primary index on Nr.
    QStringList values(const QString& path, const QString& field) {
        db::Table t;
        t.setTableName(path);
        t.open();
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.value(field).toString();
        return out;
    }
    std::unique_ptr<testsupport::ScratchHome> home_;
};

TEST_F(TableInfoTest, DescribesFieldsAndIndexesOfAFamilyTable) {
    const QString path = make("Ahnen.db", familydb::ahnenDef(), {{{"PN", 1}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}},
                                                                    {{"PN", 2}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "w"}}});
    const familydb::TableInfo info = familydb::ReadTableInfo(path);
    EXPECT_EQ(info.name, "Ahnen.db");
    EXPECT_EQ(info.pathLine(), "Pfad: " + folder());
    EXPECT_EQ(info.records, 2);
    EXPECT_EQ(info.fieldCount, familydb::ahnenDef().fields.size());
    EXPECT_EQ(info.indexCount, 3);
    EXPECT_TRUE(info.sizeLine().startsWith("2 Datensätze    "));
    EXPECT_TRUE(info.sizeLine().endsWith("    3 Indizes"));
    // Row 0 holds the column titles, so a table with n fields gives n + 1 rows and the field at
    // index i stands in row i + 1. The lookups below add 1 for that reason, and mid(1) drops the
    // running number in the first column.
    ASSERT_EQ(info.fieldRows.size(), info.fieldCount + 1);
    EXPECT_EQ(info.fieldRows[0], (QStringList{"", "Feldname", "Feldtyp", "Feldgröße", "Speichergröße", "Eingabezwang",
                                              "Primärindex"}));
    const int pn = familydb::ahnenDef().fieldIndex("PN") + 1;
    EXPECT_EQ(info.fieldRows[pn].mid(1), (QStringList{"PN", "Integer", "0", "4", "ja", "ja"}));
    const int fname = familydb::ahnenDef().fieldIndex("FName") + 1;
    const int size = familydb::ahnenDef().findField("FName")->size;
    // A text field takes one byte more in the record than its length: a length of 40 gives 41. The
    // Integer above shows length 0 and its fixed 4 bytes.
    EXPECT_EQ(info.fieldRows[fname].mid(1),
              (QStringList{"FName", "String", QString::number(size), QString::number(size + 1), "-", "-"}));
    // Each index option is followed by a blank, the last one too, so the trailing blank belongs to
    // the expected text.
    EXPECT_EQ(info.indexRows[1], (QStringList{"1", "PrimaryIndex", "PN", "Primary Unique "}));
    EXPECT_EQ(info.indexRows[2], (QStringList{"2", "InxVater", "Vater", "CaseInsensitive "}));
}

TEST_F(TableInfoTest, TextFileOfATableWithoutIndexesStillHasTheIndexHeader) {
    db::TableDef d;
    d.add("Name", db::FieldType::Alpha, 40).add("Anzahl", db::FieldType::SmallInt);
    const QString path = make("Liste.db", d, {{{"Name", "Meier"}}});
    const familydb::TableInfo info = familydb::ReadTableInfo(path);
    EXPECT_EQ(info.indexRows.size(), 1);
    // Alpha 40 counts 41 bytes and SmallInt 2, together the 43 that the text file must print as
    // bytes per record.
    EXPECT_EQ(info.bytesPerRecord, 41 + 2);
    ASSERT_TRUE(familydb::WriteTableInfoFile(info));
    // The name is formed from the table's name without its extension plus "Felder.txt", in the
    // folder of the table.
    QFile file(folder() + "ListeFelder.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "Liste.db\n\nPfad: " + folder() + "\n\n1 Datensätze    2 Felder    43 Bytes pro Datensatz    0 Indizes\n\n"
              "Felder\n\n\tFeldname\tFeldtyp\tFeldgröße\tSpeichergröße\tEingabezwang\tPrimärindex\n"
              "1\tName\tString\t40\t41\t-\t-\n2\tAnzahl\tSmallInt\t0\t2\t-\t-\n\nIndizes\n\n\tIndexName\tIndexFelder\tIndexTyp\n");
}

TEST_F(TableInfoTest, TextFileThatCannotBeCreatedIsNotWritten) {
    db::TableDef d;
    d.add("Name", db::FieldType::Alpha, 40);
    familydb::TableInfo info = familydb::ReadTableInfo(make("Liste.db", d));
    // The target path follows info.folder. Pointing it at a folder that does not exist makes the
    // creation fail, and the writer must report that instead of creating the folder.
    info.folder = folder() + "fehlt/";
    EXPECT_FALSE(familydb::WriteTableInfoFile(info));
    EXPECT_FALSE(QFile::exists(folder() + "fehlt/ListeFelder.txt"));
}

TEST_F(TableInfoTest, TextFileNeverWritesThroughALinkUnderItsName) {
    db::TableDef d;
    d.add("Name", db::FieldType::Alpha, 40);
    const familydb::TableInfo info = familydb::ReadTableInfo(make("Liste.db", d));
    const QString outside = folder() + "fremd.txt";
    {
        // The inner block closes the file before the call, so its text is on disk when the writer
        // meets the link.
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nicht überschreiben");
    }
    ASSERT_TRUE(QFile::link(outside, folder() + "ListeFelder.txt"));
    EXPECT_FALSE(familydb::WriteTableInfoFile(info));
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nicht überschreiben"));
    // The link must still be there as well: the writer neither follows it nor replaces it with a
    // file of its own.
    EXPECT_TRUE(QFileInfo(folder() + "ListeFelder.txt").isSymLink());
}

TEST_F(TableInfoTest, ListsTheTextFieldsPadded) {
    db::TableDef d;
    d.add("PN", db::FieldType::Integer).add("FName", db::FieldType::Alpha, 40).add("Memo", db::FieldType::Memo, 1);
    // The Integer field and the Memo field are left out, although the Memo was added with a size.
    // The name of five characters is filled up with six blanks, so the length begins in column 12.
    EXPECT_EQ(familydb::ChangeableFields(d), QStringList{"FName      40"});
}

// A field of 40 characters holding a value of 25; the lengths typed into the grid.
TEST_F(TableInfoTest, FieldLengthChanges) {
    // Texts that give no positive number ("0", "abc", "-5") count as no change: the call succeeds
    // and the length stays 40. 25 just fits the longest value, 24 would cut it. 256 is refused
    // although the values would fit, so there is an upper limit as well. Blanks around a number
    // are ignored.
    const struct {
        const char* length;
        bool accepted;
        int size;
    } cases[] = {{"60", true, 60},  {"0", true, 40},   {"abc", true, 40}, {"25", true, 25},
                 {"24", false, 40}, {"256", false, 40}, {"-5", true, 40},  {" 50 ", true, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        db::TableDef d;
        d.add("Name", db::FieldType::Alpha, 40).add("Nr", db::FieldType::Integer);
        d.addIndex("PrimaryIndex", "Nr", db::ixPrimary | db::ixUnique);
        const QString value = QString(25, QLatin1Char('x'));
        const QString path = make("Laenge.db", d, {{{"Name", value}, {"Nr", 1}}, {{"Name", "kurz"}, {"Nr", 2}}});
        QStringList refusals;
        EXPECT_EQ(familydb::ChangeFieldLengths(path, {{"Name", QString::fromLatin1(c.length)}}, refusals), c.accepted);
        // A refusal text and a false result belong together; neither may appear without the other.
        EXPECT_EQ(refusals.isEmpty(), c.accepted);
        EXPECT_EQ(def(path).findField("Name")->size, c.size);
        EXPECT_EQ(values(path, "Name"), (QStringList{value, "kurz"})) << "no value is cut";
        // Changing a length must carry the indexes over unchanged, here the unique primary index
        // on Nr.
        EXPECT_EQ(def(path).indexes, d.indexes);
        EXPECT_EQ(familydb::FieldDataSize(*def(path).findField("Name")), c.size + 1);
    }
}

TEST_F(TableInfoTest, OneRefusedFieldChangesNoField) {
    db::TableDef d;
    d.add("A", db::FieldType::Alpha, 40).add("B", db::FieldType::Alpha, 40);
    const QString path = make("Zwei.db", d, {{{"A", "abcdefghij"}, {"B", "abc"}}});
    QStringList refusals;
    // A could grow to 60, but B holds "abc" and cannot shrink to 2, so the whole call is refused
    // and A keeps 40. "Fehlt" is no field of the table and adds no refusal of its own.
    EXPECT_FALSE(familydb::ChangeFieldLengths(path, {{"A", "60"}, {"B", "2"}, {"Fehlt", "10"}}, refusals));
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].startsWith("B: der längste Eintrag hat 3 Zeichen"));
    EXPECT_EQ(def(path).findField("A")->size, 40);
    // The later row for a field wins.
    EXPECT_TRUE(familydb::ChangeFieldLengths(path, {{"B", "2"}, {"B", "3"}, {"a", "50"}}, refusals));
    // The length 2 was refused for B in the call above. That this call succeeds shows that the
    // earlier row for B is not even checked once a later one replaces it.
    EXPECT_EQ(def(path).findField("B")->size, 3);
    // The row named "a" reached field A, so field names are matched without regard to case.
    EXPECT_EQ(def(path).findField("A")->size, 50);
}

}  // namespace
