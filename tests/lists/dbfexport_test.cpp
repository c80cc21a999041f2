// The dBase form of the table lists, read back by a small reader of its own written with
// Python's struct module (not by the writer's code): the header's counts and code page, the
// field descriptors, and every value, with names the dBase limits force to change, values cut
// at their width and letters the code page lacks.

#include "listfixture.h"

#include "lists/dbfexport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace liststest;

namespace {

// dBase III as the format describes it: 32-byte header (version, date, record count, header
// and record length, language driver at byte 29), 32-byte field descriptors up to 0x0D, then
// fixed-width records behind a deletion flag.
const char* const kReader = R"(
import json, struct, sys
data = open(sys.argv[1], 'rb').read()
version, yy, mm, dd, count, hlen, rlen = struct.unpack('<BBBBIHH', data[:12])
ldid = data[29]
codec = {0x03: 'cp1252', 0x01: 'cp437'}[ldid]
fields = []
at = 32
while data[at] != 0x0D:
    d = data[at:at + 32]
    fields.append([d[:11].split(b'\0')[0].decode('ascii'), chr(d[11]), d[16], d[17]])
    at += 32
assert at + 1 == hlen, (at, hlen)
records = []
for r in range(count):
    rec = data[hlen + r * rlen: hlen + (r + 1) * rlen]
    assert rec[:1] == b' '
    pos, values = 1, []
    for name, kind, width, dec in fields:
        values.append(rec[pos:pos + width].decode(codec))
        pos += width
    assert pos == rlen
    records.append(values)
assert data[hlen + count * rlen:] == b'\x1a', 'end marker'
print(json.dumps({'version': version, 'ldid': ldid, 'count': count, 'year': 1900 + yy,
                  'fields': fields, 'records': records}))
)";

// Runs the reader script through python3 -c, so path arrives as sys.argv[1]. A failed assert in
// the script ends it with a non-zero exit code. A wrong header length or record width therefore
// comes back as an empty object, with Python's traceback in error. An empty object is the only
// failure signal, so callers check it before they look at values.
QJsonObject readWithPythonStruct(const QString& path, QString& error) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    // json.dumps escapes non-ASCII letters by default, so the Greek and German values arrive
    // intact whatever encoding Python picks for its standard output.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Turns a JSON array into text so that mixed rows can be compared as one list: the descriptor
// ["PN", "N", 11, 0] becomes {"PN", "N", "11", "0"}. Record values are strings already and keep
// their padding.
QStringList strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& x : v.toArray()) out << (x.isString() ? x.toString() : QString::number(x.toInt()));
    return out;
}

// A memo longer than a dBase text field.
const QString kMemo = QString::fromUtf8("Zeile 1\r\n\"zitiert\"; † 1850 ") + QString(300, u'x');

class DbfTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
            // On a CI machine a missing interpreter counts as a failure, so the read-back cannot
            // drop out unnoticed; elsewhere the test is only skipped. In both cases the test body
            // does not run.
            if (testsupport::runningInCi()) FAIL() << "python3 missing";
            GTEST_SKIP() << "python3 missing";
        }
    }
    // Three rows with different jobs: the first fills the columns except Geburtsdatum_kurz, the
    // second brings letters outside the Latin alphabet, and the third has only its PN, to show how
    // unset values of each type are written. The two Geburtsdatum columns agree in their first ten
    // letters, so their dBase names collide.
    std::unique_ptr<db::Table> personTable() {
        db::TableDef d;
        d.add(f::PN, db::FieldType::Integer)
            .add(QStringLiteral("Name"), db::FieldType::Alpha, 12)
            .add(QStringLiteral("Geburtsdatum_lang"), db::FieldType::Alpha, 10)
            .add(QStringLiteral("Geburtsdatum_kurz"), db::FieldType::Alpha, 10)
            .add(QStringLiteral("Größe"), db::FieldType::Number)
            .add(QStringLiteral("Datum"), db::FieldType::Date)
            .add(QStringLiteral("Lebt"), db::FieldType::Logical)
            .add(QStringLiteral("Memo"), db::FieldType::Memo, 240);
        return makeTable(
            QStringLiteral("_Personen.db"), d,
            {{{f::PN, 1}, {QStringLiteral("Name"), QString::fromUtf8("Wörle, Jürgen")},
              {QStringLiteral("Geburtsdatum_lang"), QStringLiteral("1800.05.05")}, {QStringLiteral("Größe"), 1.75},
              {QStringLiteral("Datum"), QDate(1828, 6, 1)}, {QStringLiteral("Lebt"), false},
              {QStringLiteral("Memo"), kMemo}},
             {{f::PN, 2}, {QStringLiteral("Name"), QString::fromUtf8("Σοφία")}, {QStringLiteral("Lebt"), true}},
             {{f::PN, 3}}});
    }
};

}  // namespace

// The cases share taken and so depend on their order: GEBURTSDAT is already used when
// Geburtsdatum_kurz is cut to the same ten letters, and its last letter gives way to a 2. Umlauts
// and ß become two letters, an accent is dropped, other signs turn into underscores, and a name
// that starts with a digit, or is empty, gets an F in front.
TEST(DbfFieldName, TenAsciiLettersUniqueAndStartingWithALetter) {
    QStringList taken;
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"PN", "PN"},
                          {"Geburtsdatum_lang", "GEBURTSDAT"},
                          {"Geburtsdatum_kurz", "GEBURTSDA2"},
                          {"Größe", "GROESSE"},
                          {"Straße", "STRASSE"},
                          {"Café", "CAFE"},
                          {"1. Ehe", "F1__EHE"},
                          {"", "F"}};
    for (const Case& c : cases) EXPECT_EQ(lists::DbfFieldName(QString::fromUtf8(c.in), taken), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(DbfTest, AWrittenFileReadsBackWithAnIndependentReader) {
    open();
    auto t = personTable();
    struct Case {
        lists::DbfCodePage codePage;
        int ldid;
        bool memo;
    };
    // The memo goes only into the 1252 file. Its "†" exists in that code page, so the replaced
    // letters counted below come from the Greek name alone.
    const Case cases[] = {{lists::DbfCodePage::Windows1252, 0x03, true}, {lists::DbfCodePage::Dos437, 0x01, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ldid);
        // The language driver number is part of the name, so the two rounds write separate files,
        // Personen_3.dbf and Personen_1.dbf.
        const QString path = outDir + QStringLiteral("Personen_%1.dbf").arg(c.ldid);
        const lists::DbfOutcome r = lists::WriteTableAsDbf(user, *t, path, c.memo, c.codePage);
        ASSERT_TRUE(r.written);
        EXPECT_EQ(r.records, 3);
        // The Greek name: code page 1252 holds none of its letters, 437 holds "Σ", "φ" and "α".
        EXPECT_EQ(r.replacedLetters, c.ldid == 3 ? 5 : 2);
        EXPECT_EQ(r.cutValues, c.memo ? 1 : 0);  // the memo; the table itself cut the name to 12

        QString error;
        const QJsonObject back = readWithPythonStruct(path, error);
        ASSERT_FALSE(back.isEmpty()) << error.toStdString();
        EXPECT_EQ(back[QStringLiteral("version")].toInt(), 3);
        EXPECT_EQ(back[QStringLiteral("ldid")].toInt(), c.ldid);
        EXPECT_EQ(back[QStringLiteral("count")].toInt(), 3);
        EXPECT_EQ(back[QStringLiteral("year")].toInt(), QDate::currentDate().year());
        QList<QStringList> fields;
        for (const QJsonValue& v : back[QStringLiteral("fields")].toArray()) fields << strings(v);
        // Name, type, width and decimals of each field. Without the memo the widths add up to 72,
        // and the deletion flag makes a record of 73 bytes; the memo raises that to 327. The
        // reader checks these sums against the record length in the header.
        QList<QStringList> expected = {{"PN", "N", "11", "0"},        {"NAME", "C", "12", "0"},
                                       {"GEBURTSDAT", "C", "10", "0"}, {"GEBURTSDA2", "C", "10", "0"},
                                       {"GROESSE", "N", "20", "2"},    {"DATUM", "D", "8", "0"},
                                       {"LEBT", "L", "1", "0"}};
        if (c.memo) expected.append({"MEMO", "C", "254", "0"});
        EXPECT_EQ(fields, expected);

        const QJsonArray records = back[QStringLiteral("records")].toArray();
        ASSERT_EQ(records.size(), 3);
        const QStringList first = strings(records[0]);
        // Numbers stand right-aligned: ten blanks and the digit fill the width of 11.
        EXPECT_EQ(first[0], QStringLiteral("          1"));
        EXPECT_EQ(first[1], QString::fromUtf8("Wörle, Jürge"));
        EXPECT_EQ(first[2], QStringLiteral("1800.05.05"));
        EXPECT_EQ(first[3], QStringLiteral("          "));
        EXPECT_EQ(first[4].trimmed(), QStringLiteral("1.75"));
        EXPECT_EQ(first[5], QStringLiteral("18280601"));
        EXPECT_EQ(first[6], QStringLiteral("F"));
        if (c.memo) {
            // kMemo has 327 characters, 27 before the run of x, so 227 of the x remain. The line
            // break and the quotation marks come back unchanged, because fixed-width fields need
            // no escaping.
            EXPECT_EQ(first[7], kMemo.left(254));
        }
        const QStringList second = strings(records[1]);
        EXPECT_EQ(second[1].trimmed(), QString::fromUtf8(c.ldid == 3 ? "?????" : "Σ?φ?α"));
        EXPECT_EQ(second[6], QStringLiteral("T"));
        const QStringList third = strings(records[2]);
        EXPECT_EQ(third[1].trimmed(), QString());
        EXPECT_EQ(third[4].trimmed(), QString());  // blank numbers stay blank, not 0
        EXPECT_EQ(third[5].trimmed(), QString());
        // An unset logical value is written as "?", which keeps it apart from false, "F" in the
        // first record.
        EXPECT_EQ(third[6], QStringLiteral("?"));
    }
}

// With no rows the reader still checks the header length and expects the end marker directly
// behind the header.
TEST_F(DbfTest, AnEmptyTableGivesTheFieldsAndNoRecords) {
    open();
    db::TableDef d;
    d.add(f::PN, db::FieldType::Integer).add(QStringLiteral("Name"), db::FieldType::Alpha, 40);
    auto t = makeTable(QStringLiteral("_Leer.db"), d, {});
    const QString path = outDir + QStringLiteral("Leer.dbf");
    const lists::DbfOutcome r = lists::WriteTableAsDbf(user, *t, path, false);
    ASSERT_TRUE(r.written);
    QString error;
    const QJsonObject back = readWithPythonStruct(path, error);
    ASSERT_FALSE(back.isEmpty()) << error.toStdString();
    EXPECT_EQ(back[QStringLiteral("count")].toInt(), 0);
    EXPECT_EQ(back[QStringLiteral("fields")].toArray().size(), 2);
}

TEST_F(DbfTest, RefusedOrFailedWritesLeaveNoFileAndSaySo) {
    open();
    db::TableDef wide;
    // The loop includes the limit itself, so the table has exactly one field too many.
    for (int i = 0; i <= lists::TableListMaxFields; ++i) wide.add(QStringLiteral("Feld%1").arg(i), db::FieldType::Alpha, 4);
    auto t = makeTable(QStringLiteral("_Breit.db"), wide, {{{QStringLiteral("Feld0"), QStringLiteral("x")}}});
    const QString refused = outDir + QStringLiteral("Breit.dbf");
    EXPECT_FALSE(lists::WriteTableAsDbf(user, *t, refused, false).written);
    EXPECT_FALSE(QFileInfo::exists(refused));
    // constLast must not be called on an empty list, hence the fatal check first.
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().constLast().contains(QStringLiteral("höchstens 100 Felder")));

    // This table is one the writer accepts, so the failure below can only come from the folder
    // "fehlt", which does not exist.
    auto persons = personTable();
    const QString missingFolder = outDir + QStringLiteral("fehlt/Personen.dbf");
    EXPECT_FALSE(lists::WriteTableAsDbf(user, *persons, missingFolder, false).written);
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
    // Looks at the newest message, which has to name the path that could not be written; the
    // earlier refusal does not satisfy it.
    EXPECT_TRUE(user.messages().constLast().contains(missingFolder));
}
