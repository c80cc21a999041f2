// The dBase file layer under the table export and the ancestor card list: what it refuses,
// what a reader gets back in either code page, numbers that do not fit, deleted and damaged
// records, and that a file is replaced only by a finished write.

#include "lists/dbffile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers first
// assert that the write before it succeeded.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content, as WriteOnly truncates. A short write counts as failure, and the
// QFile closes on return, so a reader called next sees all the bytes.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class DbfFileTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that was never made. The folder goes away with the fixture, and tests cannot see each
    // other's files.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(DbfFileTest, FieldsDbaseCannotHoldAreRefusedAndNothingIsWritten) {
    struct Case {
        lists::DbfField field;
        const char* why;
    };
    const Case cases[] = {
        {{QStringLiteral("Foko-Id"), 'C', 10, 0}, "a hyphen"},
        {{QStringLiteral("GEBURTSDATUM"), 'C', 10, 0}, "more than ten letters"},
        {{QString::fromUtf8("GRÖSSE"), 'C', 10, 0}, "a letter outside ASCII"},
        {{QString(), 'C', 10, 0}, "no name"},
        {{QStringLiteral("NAME"), 'C', 0, 0}, "no width"},
        {{QStringLiteral("NAME"), 'C', 255, 0}, "wider than a byte of dBase holds"},
        {{QStringLiteral("NOTIZ"), 'M', 10, 0}, "a memo, which needs a file of its own"},
        {{QStringLiteral("NAME"), 'C', 10, 2}, "decimals of a text"},
        {{QStringLiteral("BETRAG"), 'N', 4, 4}, "no room for the integer part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        lists::DbfTable table;
        // The first field is valid and the row has one value per field, so a refusal can come from
        // the second field alone.
        table.fields = {{QStringLiteral("PN"), 'N', 6, 0}, c.field};
        table.rows = {{QStringLiteral("1"), QStringLiteral("x")}};
        QString reason;
        EXPECT_FALSE(lists::WriteDbfTable(path("bad.dbf"), table, &reason));
        EXPECT_FALSE(reason.isEmpty());
        // The cases share this path, so a file left behind by one would fail the following ones
        // too.
        EXPECT_FALSE(QFileInfo::exists(path("bad.dbf")));
    }
    // A table without fields is refused as well; this call also leaves out the reason, which is
    // optional.
    lists::DbfTable none;
    EXPECT_FALSE(lists::WriteDbfTable(path("none.dbf"), none));
    EXPECT_FALSE(QFileInfo::exists(path("none.dbf")));
}

TEST_F(DbfFileTest, ValuesReadBackInTheCodePageTheHeaderStates) {
    lists::DbfTable table;
    table.fields = {{QStringLiteral("NAME"), 'C', 12, 0}, {QStringLiteral("VON"), 'N', 4, 0},
                    {QStringLiteral("BETRAG"), 'N', 8, 2}};
    table.rows = {{QString::fromUtf8("Wörle €"), QStringLiteral("1850"), QStringLiteral("12.50")},
                  {QString::fromUtf8("Σοφία"), QStringLiteral("18500"), QString()}};
    struct Case {
        lists::DbfCodePage codePage;
        unsigned char ldid;
        const char* name;  // "€" exists in 1252 only; 437 holds "Σ", "φ" and "α"
        const char* greek;
    };
    const Case cases[] = {{lists::DbfCodePage::Windows1252, 0x03, "Wörle €", "?????"},
                          {lists::DbfCodePage::Dos437, 0x01, "Wörle ?", "Σ?φ?α"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ldid));
        const QString file = path("back.dbf");
        QString reason;
        ASSERT_TRUE(lists::WriteDbfTable(file, table, &reason, c.codePage)) << reason.toStdString();
        // Byte 29 of the header is the code page mark. The reader below is not told the code page,
        // so it has to decode the text by this byte.
        EXPECT_EQ(quint8(readAll(file).at(29)), c.ldid);
        lists::DbfTable back;
        ASSERT_TRUE(lists::ReadDbfTable(file, back, &reason)) << reason.toStdString();
        ASSERT_EQ(back.fields.size(), 3);
        EXPECT_EQ(back.fields.at(2).type, 'N');
        EXPECT_EQ(back.fields.at(2).length, 8);
        EXPECT_EQ(back.fields.at(2).decimals, 2);
        ASSERT_EQ(back.rows.size(), 2);
        // The padding is gone after reading: the seven characters of the name filled a cell of
        // twelve, and "12.50" one of eight, yet both come back bare.
        EXPECT_EQ(back.rows.at(0), (QStringList{QString::fromUtf8(c.name), QStringLiteral("1850"), QStringLiteral("12.50")}));
        // A year of five digits does not fit four places: marked, not cut to "1850".
        EXPECT_EQ(back.rows.at(1), (QStringList{QString::fromUtf8(c.greek), QStringLiteral("****"), QString()}));
    }
}

TEST_F(DbfFileTest, CellsAreAlignedByTypeAndSayWhenAValueDidNotFit) {
    struct Case {
        char type;
        const char* value;
        const char* cell;
        bool cut;
    };
    // With six places, "42" gets four blanks in front, while texts and logicals are padded behind.
    // Seven digits become stars, since a shortened number would read as a different valid one; a
    // text is shortened and reported. An empty number is blank and does not count as cut.
    const Case cases[] = {{'N', "42", "    42", false}, {'N', "1234567", "******", true},
                          {'C', "Ulm", "Ulm   ", false}, {'C', "Ulm/Donau", "Ulm/Do", true},
                          {'L', "T", "T     ", false},   {'N', "", "      ", false}};
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so DbfCell must set it in both cases, also
        // when the value fits.
        bool cut = !c.cut;
        EXPECT_EQ(lists::DbfCell({QStringLiteral("F"), c.type, 6, 0}, c.value, &cut), QByteArray(c.cell)) << c.value;
        EXPECT_EQ(cut, c.cut) << c.value;
    }
}

TEST_F(DbfFileTest, DeletedRecordsAreSkippedAndDamagedFilesRefused) {
    lists::DbfTable table;
    table.fields = {{QStringLiteral("NAME"), 'C', 5, 0}};
    table.rows = {{QStringLiteral("Anna")}, {QStringLiteral("Berta")}, {QStringLiteral("Carl")}};
    const QString file = path("t.dbf");
    ASSERT_TRUE(lists::WriteDbfTable(file, table));
    const QByteArray good = readAll(file);
    // The main header, one descriptor of 32 bytes for the single field, and the byte that ends the
    // descriptors: 65.
    const int headerLength = 32 + 32 + 1;
    // One byte for the deletion mark, then the five places of NAME.
    const int recordLength = 1 + 5;
    // 65 + 3 * 6 + 1 = 84; the last byte is the end-of-file mark after the records.
    ASSERT_EQ(good.size(), headerLength + 3 * recordLength + 1);

    QByteArray deleted = good;
    // Offset 65 + 6 = 71 is the deletion mark of the second record. The name itself stays in the
    // file, so a reader that ignored the mark would return Berta.
    deleted[headerLength + recordLength] = '*';  // Berta
    ASSERT_TRUE(writeAll(file, deleted));
    lists::DbfTable back;
    ASSERT_TRUE(lists::ReadDbfTable(file, back));
    EXPECT_EQ(back.rows, (QList<QStringList>{{QStringLiteral("Anna")}, {QStringLiteral("Carl")}}));

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The cut leaves 79 bytes, so the third record has its mark and one letter. Byte 10 is the low
    // byte of the record length, changed from 6 to 5 while the field still needs 1 + 5.
    const Case damaged[] = {{"cut off in the last record", good.left(headerLength + 2 * recordLength + 2)},
                            {"record length not the fields' sum", QByteArray(good).replace(10, 1, "\x05")},
                            {"no dBase III version byte", QByteArray(good).replace(0, 1, "\x30")},
                            {"shorter than a header", good.left(20)}};
    for (const Case& c : damaged) {
        ASSERT_TRUE(writeAll(file, c.bytes));
        QString reason;
        EXPECT_FALSE(lists::ReadDbfTable(file, back, &reason)) << c.what;
        EXPECT_FALSE(reason.isEmpty()) << c.what;
    }
    EXPECT_FALSE(lists::ReadDbfTable(path("fehlt.dbf"), back));
}

TEST_F(DbfFileTest, AnUnfinishedWriteLeavesTheEarlierFileAsItWas) {
    lists::DbfTable table;
    table.fields = {{QStringLiteral("NAME"), 'C', 5, 0}};
    table.rows = {{QStringLiteral("Anna")}};
    const QString file = path("t.dbf");
    ASSERT_TRUE(lists::WriteDbfTable(file, table));
    const QByteArray before = readAll(file);
    {
        // The inner block ends the writer's life before the file is read again, so the comparison
        // also covers what its destructor does.
        lists::DbfWriter writer(file);
        ASSERT_TRUE(writer.open(table.fields, lists::DbfCodePage::Dos437));
        writer.writeRecord({lists::DbfCell(table.fields.at(0), "Berta")});
        // dropped without commit(), as when the rows cannot all be read
    }
    EXPECT_EQ(readAll(file), before);

    // The folder "fehlt" does not exist. The failure must show in open(), before any record is
    // written, with the path in the reason.
    lists::DbfWriter writer(dir.filePath(QStringLiteral("fehlt/t.dbf")));
    QString reason;
    EXPECT_FALSE(writer.open(table.fields, lists::DbfCodePage::Dos437, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("fehlt/t.dbf"))) << reason.toStdString();
}
