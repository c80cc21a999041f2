// Table lists: quoting for delimited text (read back by Python's csv module), the formula
// guard, column weights and alignment, the RTF table read back through LibreOffice with
// names that need escaping, and tables the writers refuse or that are empty.

#include "listfixture.h"

#include "lists/tablelists.h"
#include "support/libreoffice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <numeric>

using namespace liststest;

namespace {

// The rows of a delimited file as Python's csv module reads them (tab-separated, UTF-8).
QList<QStringList> readWithPythonCsv(const QString& path, QString& error) {
    // With newline='' Python hands line breaks inside quoted values to the csv module unchanged,
    // so a CR LF can be told from a single LF. The rows come back as JSON because values may hold
    // tabs, quotes and line breaks themselves, which plain printed lines could not keep apart.
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], encoding='utf-8', newline='') as f:\n"
        "    print(json.dumps([row for row in csv.reader(f, delimiter='\\t')]))\n");
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    QList<QStringList> rows;
    // waitForFinished also returns false when python3 could not be started or took longer than 30
    // seconds. The error text can then be empty, so the caller has to check the number of rows and
    // not the error.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        error = QString::fromUtf8(p.readAllStandardError());
        return rows;
    }
    for (const QJsonValue& r : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList row;
        for (const QJsonValue& v : r.toArray()) row << v.toString();
        rows << row;
    }
    return rows;
}

// textFields counts the PN column too: listDef(3) gives PN, Feld1 and Feld2. A memo column comes
// on top of that number.
db::TableDef listDef(int textFields, bool memo = false) {
    db::TableDef d;
    d.add(f::PN, db::FieldType::Integer);
    for (int i = 1; i < textFields; ++i) d.add(QStringLiteral("Feld%1").arg(i), db::FieldType::Alpha, 40);
    if (memo) d.add(QStringLiteral("Memo"), db::FieldType::Memo, 240);
    return d;
}

}  // namespace

TEST(CsvQuote, QuotesGuardsAndStripsProgramMarkup) {
    struct Case {
        const char* in;
        bool guard;
        const char* out;
    };
    // Each case gives the input, the guard switch and the expected field for a tab as separator. A
    // tab, a quote or a line break puts the value in quotes. The guard's apostrophe goes in before
    // the quoting, so ="x" first becomes '="x" and then has its quotes doubled inside the outer
    // pair. The guard goes by the first character alone, so the plain number -5 gets it too. A
    // closed RTF group loses its markup, while a brace that is never closed stays as text.
    const Case cases[] = {
        {"Adorf", true, "Adorf"},
        {"a\tb", true, "\"a\tb\""},
        {"Sie sagte \"ja\"", true, "\"Sie sagte \"\"ja\"\"\""},
        {"Zeile1\r\nZeile2", true, "\"Zeile1\r\nZeile2\""},
        {"=SUMME(A1:A9)", true, "'=SUMME(A1:A9)"},
        {"=SUMME(A1:A9)", false, "=SUMME(A1:A9)"},
        {"+49 30", true, "'+49 30"},
        {"-5", true, "'-5"},
        {"@cmd", true, "'@cmd"},
        {"=\"x\"", true, "\"'=\"\"x\"\"\""},
        {"{\\b Kern,} Max", true, "Kern, Max"},
        {"*\\~1890", true, "* 1890"},
        {"Klammer {offen", true, "Klammer {offen"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lists::CsvQuote(QString::fromUtf8(c.in), QStringLiteral("\t"), c.guard), QString::fromUtf8(c.out))
            << c.in;
}

TEST_F(ListTest, WeightsAndAlignmentFollowTheFieldNames) {
    open();
    db::TableDef d;
    d.add(QStringLiteral("Name"), db::FieldType::Alpha, 60)
        .add(QStringLiteral("GebDat"), db::FieldType::Alpha, 10)
        .add(QStringLiteral("GebOrt"), db::FieldType::Alpha, 60)
        .add(QStringLiteral("Kek"), db::FieldType::Alpha, 20)
        .add(QStringLiteral("Jahre"), db::FieldType::Alpha, 5)
        .add(QStringLiteral("Memo"), db::FieldType::Memo, 240);
    // Without rows the field names and types play no part: all six columns get the weight 8.
    auto empty = makeTable(QStringLiteral("_Leer.db"), d, {});
    EXPECT_EQ(lists::TableListColumnWeights(*empty, 0), (QList<int>{8, 8, 8, 8, 8, 8}));
    // A single row is enough to bring in the weights by name and type. Portrait then narrows just
    // the wide columns, names and memos from 35 to 30 and places from 25 to 18; the date stays at
    // 12 and the small columns at 8.
    auto t = makeTable(QStringLiteral("_Voll.db"), d, {{{QStringLiteral("Name"), QStringLiteral("x")}}});
    EXPECT_EQ(lists::TableListColumnWeights(*t, 0), (QList<int>{35, 12, 25, 8, 8, 35}));
    EXPECT_EQ(lists::TableListColumnWeights(*t, lists::TableListPortrait), (QList<int>{30, 12, 18, 8, 8, 30}));
    EXPECT_EQ(lists::TableColumnAlignment(QStringLiteral("GebDat"), false), QStringLiteral("\\qr "));
    EXPECT_EQ(lists::TableColumnAlignment(QStringLiteral("Jahre"), false), QStringLiteral("\\qr "));
    // A text column returns \ql when the flag is true and nothing when it is false. The header in
    // EmptyTableGivesHeaderOnly shows the same pattern: \ql stands at Feld1, right after the
    // right-aligned PN, and is not repeated at Feld2.
    EXPECT_EQ(lists::TableColumnAlignment(QStringLiteral("GebOrt"), true), QStringLiteral("\\ql "));
    EXPECT_EQ(lists::TableColumnAlignment(QStringLiteral("Name"), false), QString());
}

TEST_F(ListTest, TextExportReadsBackWithPythonCsv) {
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        // On a developer's machine a missing Python skips the test. In CI it is a failure, so that
        // the check cannot drop out unnoticed.
        if (testsupport::runningInCi()) FAIL() << "python3 missing";
        GTEST_SKIP() << "python3 missing";
    }
    open();
    // The values cover both kinds of line break, a formula that also contains quotes, a null
    // string and an unclosed brace with a backslash. The null string comes back as an empty one,
    // which QString compares as equal.
    const QList<QStringList> values = {
        {QStringLiteral("1"), QStringLiteral("Tab\tim Wert"), QStringLiteral("Sie sagte \"ja\"")},
        {QStringLiteral("2"), QStringLiteral("Zeile1\r\nZeile2"), QStringLiteral("Zeile\nmit LF")},
        {QStringLiteral("3"), QStringLiteral("Jürgen Wörle"), QStringLiteral("=HYPERLINK(\"x\")")},
        {QStringLiteral("4"), QString(), QStringLiteral("Klammer {offen \\ Pfad")},
    };
    QList<QVariantMap> rows;
    for (const QStringList& v : values)
        rows.append({{f::PN, v[0].toInt()}, {QStringLiteral("Feld1"), v[1]}, {QStringLiteral("Feld2"), v[2]}});
    auto t = makeTable(QStringLiteral("_Export.db"), listDef(3), rows);
    // The file answer must be queued before the report is opened, and its path is the one Python
    // reads further down.
    user.answerFile(outDir + QStringLiteral("Export_TL.txt"));
    report->OpenTextOutputFile(QStringLiteral("Export"), 18);
    ASSERT_TRUE(report->isOpen());
    const lists::TableListOutcome r = lists::WriteTableAsText(*report, user, *t, 1, QStringLiteral("Export"));
    report->CloseReportFile(false);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.rows, 4);

    QString error;
    const QList<QStringList> back = readWithPythonCsv(outDir + QStringLiteral("Export_TL.txt"), error);
    ASSERT_EQ(back.size(), 6) << error.toStdString();  // header, four rows, the closing empty line
    EXPECT_EQ(back[0], (QStringList{QStringLiteral("PN"), QStringLiteral("Feld1"), QStringLiteral("Feld2")}));
    // Row 0 of the result is the header, hence i + 1. A value with line breaks still counts as one
    // row, because its quotes hold it together.
    for (int i = 0; i < values.size(); ++i) {
        QStringList expected = values[i];
        if (expected[2].startsWith(u'=')) expected[2].prepend(u'\'');  // the formula guard
        EXPECT_EQ(back[i + 1], expected) << i;
    }
    EXPECT_TRUE(back[5].isEmpty());
}

TEST_F(ListTest, TooManyFieldsAreRefusedWithAMessage) {
    open();
    // One field more than TableListMaxFields, the smallest table that must be refused. The message
    // below is checked for a written-out 100, so look at both when the limit changes.
    auto t = makeTable(QStringLiteral("_Breit.db"), listDef(lists::TableListMaxFields + 1), {{{f::PN, 1}}});
    openReport(QStringLiteral("Breit.rtf"), lists::TableListPortrait);
    const lists::TableListOutcome r = lists::WriteTableAsRtf(*report, user, *t, lists::TableListPortrait, true,
                                                             QStringLiteral("Breit"));
    EXPECT_FALSE(r.written);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().constLast().contains(QStringLiteral("höchstens 100 Felder")));
    // After a refusal the test closes the report itself before it reads the file. The missing
    // \trowd shows that not even the header row was begun.
    report->CloseReportFile(false);
    EXPECT_FALSE(reportstest::readBytes(outDir + QStringLiteral("Breit.rtf")).contains("\\trowd"));
}

// Needs soffice to convert the list and pdftotext to read the result. FAIL and GTEST_SKIP in SetUp
// both keep googletest from running the test body.
class TableListLibreOfficeTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
            GTEST_SKIP() << "soffice or pdftotext missing";
        }
    }
};

TEST_F(TableListLibreOfficeTest, RtfTableKeepsMarkupCharactersAndLetters) {
    open();
    options.set(lists::options::mTLgenZeich, true);
    db::TableDef d;
    d.add(QStringLiteral("PN"), db::FieldType::Integer)
        .add(QStringLiteral("Name"), db::FieldType::Alpha, 60)
        .add(QStringLiteral("SterDat"), db::FieldType::Alpha, 10)
        .add(QStringLiteral("Jahre"), db::FieldType::Alpha, 5)
        .add(QStringLiteral("Bemerkung"), db::FieldType::Memo, 240);
    // The first row holds braces and backslashes that would break the RTF groups if written raw.
    // The second has Polish and Greek letters that Windows-1252 lacks, so they reach the reader
    // only if the writer encodes them separately.
    auto t = makeTable(QStringLiteral("_Namen.db"), d,
                       {{{f::PN, 1}, {QStringLiteral("Name"), QStringLiteral("Kern {Max} \\ Sohn")},
                         {QStringLiteral("SterDat"), QStringLiteral("1950.02.03")}, {QStringLiteral("Jahre"), QStringLiteral("75")},
                         {QStringLiteral("Bemerkung"), QStringLiteral("} offen {")}},
                        {{f::PN, 2}, {QStringLiteral("Name"), QString::fromUtf8("Łęcka Σοφία † Ωμέγα")},
                         {QStringLiteral("Jahre"), QStringLiteral("74")}}});
    openReport(QStringLiteral("Namen_TLH.rtf"), lists::TableListPortrait);
    const lists::TableListOutcome r =
        lists::WriteTableAsRtf(*report, user, *t, lists::TableListPortrait, true, QStringLiteral("Namen {Test}"));
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.rows, 2);
    // After a successful run the writer has closed the report itself, so the file can be read at
    // once.
    EXPECT_FALSE(report->isOpen());
    const QString rtfText = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Namen_TLH.rtf")));
    EXPECT_TRUE(rtfText.contains(QStringLiteral("{\\b 75}")));
    EXPECT_FALSE(rtfText.contains(QStringLiteral("{\\b 74}")));
    EXPECT_FALSE(rtfText.contains(QStringLiteral("} offen {")));  // memo column only with its option

    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Namen_TLH.rtf"),
                                                            QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = testsupport::pdfText(pdf);
    // The title's braces need escaping just as the values do. The date is stored as 1950.02.03 and
    // must appear in German order.
    for (const char* s : {"Namen {Test}", "Kern {Max} \\ Sohn", "Łęcka Σοφία † Ωμέγα", "03.02.1950"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString(QChar(0x2020))));
    for (const char* markup : {"\\cell", "\\row", "trowd"}) EXPECT_FALSE(text.contains(QString::fromLatin1(markup)));
}

// The row ends exactly at the page's width (9140 portrait, 13400 wide) however the single
// columns' shares round, for few and many columns. Where every value fits its column, no
// share is more than a twip from its weight's; where a date beside long texts does not, its
// column grows to hold it and the row still ends at the page's width.
TEST_F(ListTest, RowEndsAtThePageWidthWhateverTheRounding) {
    struct Case {
        int code;
        QList<int> sizes;     // Alpha field sizes
        int dateColumn = -1;  // a birth date column ("GebDat") beside long texts
    };
    const Case cases[] = {
        {20, {9, 36, 36, 36, 36, 13, 26}},
        {lists::TableListPortrait, {9, 36, 36, 36, 36, 13, 26}},
        {20, {9, 13, 26, 36}},
        {lists::TableListPortrait, {9, 13, 26, 36}},
        {20, {9, 36, 13, 26, 13, 26, 36, 26, 13, 9, 9, 36}},
        {lists::TableListPortrait, {9, 10, 11, 12, 13, 14, 15, 9, 10, 11, 12, 13, 14, 15, 9, 10, 11, 12, 13, 14, 15}},
        {20, {9, 36, 36, 10, 36, 36, 36, 36, 26, 36, 36, 36}, 3},
        {lists::TableListPortrait, {9, 36, 36, 36, 36, 10, 26}, 5},
        {lists::TableListPortrait, {9, 36, 10, 26, 36, 26, 36, 26, 36, 36}, 2},
    };
    // "12.03.1850" at 7 points in DejaVu Sans, the widest font a reader here sets the lists in:
    // eight digits of 0.636 em and two points of 0.318 em.
    constexpr int dateTwips = 802;
    // At 59 characters the text is longer than the largest field size used here, 36, so left()
    // fills each field completely and every text column competes with the date for width.
    const QString longText = QString::fromUtf8("Großkreutz-Überlingen genannt Schönwälder, Johann Friedrich");
    open();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "report " << c.code << ", " << c.sizes.size() << " columns, date column "
                                        << c.dateColumn);
        db::TableDef d;
        QVariantMap row;
        for (int i = 0; i < c.sizes.size(); ++i) {
            const QString name = i == c.dateColumn ? f::GebDat : QStringLiteral("Feld%1").arg(i);
            d.add(name, db::FieldType::Alpha, c.sizes[i]);
            row.insert(name, i == c.dateColumn   ? QStringLiteral("1850.03.12")
                             : c.dateColumn >= 0 ? longText.left(c.sizes[i])
                                                 : QStringLiteral("x"));
        }
        // The counter goes up here, before the file name uses it, so table and report of a case
        // share a number and no case meets the files of another.
        auto t = makeTable(QStringLiteral("_Breite%1.db").arg(++n), d, {row});
        const QString file = QStringLiteral("Breite%1.rtf").arg(n);
        openReport(file, c.code);
        ASSERT_TRUE(lists::WriteTableAsRtf(*report, user, *t, c.code, true, QString()).written);
        const QString rtfText = DecodeCp1252(reportstest::readBytes(outDir + file));
        static const QRegularExpression cellx(QStringLiteral("\\\\cellx(-?\\d+)"));
        // Each \cellx gives the right edge of a cell. The row itself begins at -70, so with that
        // value in front the difference of two neighbours is a cell's full width. The loop stops
        // after one row's edges, since later rows bring their own.
        QList<int> edges{-70};
        for (auto it = cellx.globalMatch(rtfText); it.hasNext() && edges.size() <= c.sizes.size();)
            edges << it.next().captured(1).toInt();
        ASSERT_EQ(edges.size(), c.sizes.size() + 1);
        const int page = c.code == lists::TableListPortrait ? 9140 : 13400;
        EXPECT_EQ(edges.last(), page);
        if (c.dateColumn >= 0) {
            // The 802 twips come from 8 × 0.636 + 2 × 0.318 = 5.724 em. At 7 points that is 40.07
            // points, or 801.4 twips, rounded up.
            EXPECT_TRUE(rtfText.contains(QStringLiteral("12.03.1850")));
            // The cell less its two gaps of 70.
            EXPECT_GE(edges[c.dateColumn + 1] - edges[c.dateColumn] - 140, dateTwips);
            // The widened date column takes its room from the others, so their shares no longer
            // follow the weights checked below.
            continue;
        }
        const QList<int> weights = lists::TableListColumnWeights(*t, c.code);
        // From -70 to the page's width there are page + 70 twips, and each column gives up 70 as
        // its gap. Seven portrait columns thus share 9140 + 70 - 490 = 8720 twips by weight.
        const double factor = (page - 70.0 * c.sizes.size() + 70.0) / std::accumulate(weights.begin(), weights.end(), 0);
        for (int i = 0; i < c.sizes.size(); ++i)
            EXPECT_NEAR(edges[i + 1] - edges[i] - 70, weights[i] * factor, 1.0) << "column " << i;
    }
}

TEST_F(ListTest, EmptyTableGivesHeaderOnly) {
    open();
    auto t = makeTable(QStringLiteral("_Leer.db"), listDef(3), {});
    openReport(QStringLiteral("Leer.rtf"), 20);
    // For three equal columns 13400 + 70 - 210 = 13260 twips remain, 4420 each. With the gap every
    // cell is 4490 wide, which puts the edges at 4420, 8910 and 13400.
    const lists::TableListOutcome r = lists::WriteTableAsRtf(*report, user, *t, 20, true, QString());
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.rows, 0);
    const QString rtfText = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Leer.rtf")));
    // In RTF an alignment stays in force until another one replaces it, so Feld1 needs \ql after
    // the right-aligned PN and Feld2 simply carries on with it.
    EXPECT_TRUE(rtfText.contains(QStringLiteral("\\trhdr \\qr PN\\cell \\ql Feld1\\cell Feld2\\cell \\row }")))
        << rtfText.right(600).toStdString();
    // Three columns of weight 8 share the wide width evenly.
    EXPECT_TRUE(rtfText.contains(QStringLiteral("\\cellx4420 \\cellx8910 \\cellx13400 ")));
    // The one \row belongs to the header. \trowd does not add to the count, because its backslash
    // is followed by a t.
    EXPECT_EQ(rtfText.count(QStringLiteral("\\row")), 1);
}
