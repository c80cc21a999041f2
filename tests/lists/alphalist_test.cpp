// One-line person lists: a line per selected marriage, a hidden partner leaves only the
// partner out, hidden persons are not listed, the alphabetical list follows the names, and
// the one-line table is gone after every run.

#include "listfixture.h"

#include "lists/alphalist.h"
#include "lists/tablelists.h"
#include "support/libreoffice.h"
#include "support/outsidetools.h"

#include <QStandardPaths>
#include <QStringDecoder>

using namespace liststest;

// Fixture for the person lists. SetUp writes the family before it opens the database and then
// switches on the birth-year limit, so the tests start with one hidden person, Maria (14), and
// with Otto (2) holding two selected marriages. The tests either ask PersonLines for the lines of
// one person or hand a table of persons to a writer and read the file back.
class OneLineTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // The cousin family with Otto's first marriage selected too and Fritz married to his
        // half-sister Maria, who is hidden (born 1920).
        QList<Union> unions = kCousinUnions;
        // The unions are a copy, so selecting this marriage and appending another leaves
        // kCousinUnions as it is for other tests.
        unions[0].selected = "X";
        unions.append({7, 12, 1, 14, 1, "X", "1940"});
        writeFamily(kCousinFamily, unions);
        open();
        // The two options work together: oLeb turns the protection on and Edit1 gives the first
        // birth year to hide. With 1900, Maria, born 1920, is hidden, while Otto, born 1860, is
        // shown.
        options.set(lopt::oLeb, true);
        options.set(lopt::Edit1, QStringLiteral("1900"));
    }
    // Makes the input table of the one-line writers, one row per person number. Kek is 0 in each
    // row, as these tests need no Kekule number. The caller owns the table and must keep it alive
    // while a writer reads it.
    std::unique_ptr<db::Table> persons(const QList<int>& pns) {
        db::TableDef d;
        d.add(f::PN, db::FieldType::Integer).add(f::Kek, db::FieldType::Number);
        QList<QVariantMap> rows;
        for (const int pn : pns) rows.append({{f::PN, pn}, {f::Kek, 0}});
        return makeTable(QStringLiteral("_Liste.db"), d, rows);
    }
};

TEST_F(OneLineTest, EachSelectedMarriageTakesALine) {
    const QList<lists::PersonLine> otto = lists::PersonLines(run(), 2, false);
    // Only the first line of a person carries the name and dates. The second marriage leaves them
    // empty, so both lines read as one block under Otto.
    ASSERT_EQ(otto.size(), 2);
    EXPECT_EQ(otto[0].name, QStringLiteral("Kern, Otto"));
    EXPECT_EQ(otto[0].gebDat, QStringLiteral("10.06.1860"));
    EXPECT_EQ(otto[0].partner, QStringLiteral("Jäger, Sophie"));
    EXPECT_EQ(otto[0].eheDat, QStringLiteral("1884"));
    EXPECT_TRUE(otto[1].name.isEmpty());
    EXPECT_TRUE(otto[1].gebDat.isEmpty());
    EXPECT_EQ(otto[1].partner, QStringLiteral("Lang, Anna"));
    EXPECT_EQ(otto[1].eheDat, QStringLiteral("1889"));
    // Fritz's wife is hidden: the marriage date stays, the partner goes.
    const QList<lists::PersonLine> fritz = lists::PersonLines(run(), 12, false);
    ASSERT_EQ(fritz.size(), 1);
    EXPECT_EQ(fritz[0].eheDat, QStringLiteral("1940"));
    EXPECT_TRUE(fritz[0].partner.isEmpty());
    // pnp is emptied together with the partner's name, so the line keeps nothing of the hidden
    // wife but the marriage date.
    EXPECT_TRUE(fritz[0].pnp.isEmpty());
    // A hidden person has no line; a person without selected marriage one.
    EXPECT_TRUE(lists::PersonLines(run(), 14, false).isEmpty());
    EXPECT_EQ(lists::PersonLines(run(), 1, false).size(), 1);
}

TEST_F(OneLineTest, OneLineListAsRtfTableAndAsText) {
    auto list = persons({2, 14, 12});
    openReport(QStringLiteral("Einzeilig.rtf"), lists::TableListPortrait);
    // The return value counts persons, not rows: Otto and Fritz give 2 although Otto fills two
    // rows, and the hidden Maria adds nothing.
    EXPECT_EQ(lists::WriteOneLineList(run(), *list, QStringLiteral("Einzeilige Liste"), lists::TableListPortrait), 2);
    // The report has to be closed before its file is read back from disk, or the bytes could be
    // incomplete.
    report->CloseReportFile(false);
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Einzeilig.rtf")));
    EXPECT_EQ(rtf.count(QStringLiteral("\\row")), 1 + 3);  // header, Otto twice, Fritz
    EXPECT_FALSE(rtf.contains(QStringLiteral("Beruf")));   // portrait: no occupation columns
    EXPECT_FALSE(rtf.contains(QStringLiteral("Maria")));
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(lists::OneLineTableName)));

    // The answer for the file dialog is queued before the output is opened, because opening the
    // file is what asks for the name.
    user.answerFile(outDir + QStringLiteral("Einzeilig_TL.txt"));
    report->OpenTextOutputFile(QStringLiteral("Einzeilig"), 18);
    EXPECT_EQ(lists::WriteOneLineCsv(run(), *list, QStringLiteral("Einzeilig")), 2);
    report->CloseReportFile(false);
    // Spreadsheets and editors read the list: valid UTF-8, its umlauts as they stand.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() works only when its result is turned into a string. The explicit QString type makes
    // that happen here, before hasError() is asked; with auto the check would run before any
    // decoding.
    const QString text = utf8.decode(reportstest::readBytes(outDir + QStringLiteral("Einzeilig_TL.txt")));
    EXPECT_FALSE(utf8.hasError());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Header, Otto twice and Fritz make four lines. The split may add an empty piece after the
    // last line break, hence "at least".
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tJäger, Sophie"))) << lines[1].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Name\tGebDat\tGebOrt\tSterDat\tSterOrt\tBeruf\tBerOrt\tEheDat\tEhe\tPNP\tPartner"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Kern, Otto\t10.06.1860\t"))) << lines[1].toStdString();
    // Otto's second line starts with seven tabs because the seven columns from Name to BerOrt are
    // empty. The marriage date is the eighth column.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\t\t\t\t\t\t\t1889\t"))) << lines[2].toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(lists::OneLineTableName)));
}

TEST_F(OneLineTest, AlphabeticalTableFollowsTheNames) {
    db::TableDef d;
    // The work table has PN as its unique key, so a person appears in it once. Sort holds the key
    // in capitals with Ä written as AE, and RefNr holds the references to print.
    d.add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::Sort, db::FieldType::Alpha, 240)
        .add(f::RefNr, db::FieldType::Alpha, 240);
    d.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    auto work = makeTable(QStringLiteral("_WorkTest.db"), d,
                          {{{f::PN, 2}, {f::Sort, QStringLiteral("KERN !Otto !1860")}, {f::RefNr, QStringLiteral("2")}},
                           {{f::PN, 13}, {f::Sort, QStringLiteral("JAEGER !Sophie !1858")}, {f::RefNr, QStringLiteral("7")}},
                           {{f::PN, 14}, {f::Sort, QStringLiteral("KERN !Maria !1920")}, {f::RefNr, QStringLiteral("9")}}});
    openReport(QStringLiteral("Alpha.rtf"));
    // Unlike WriteOneLineList, this count is of lines: Sophie gives one and Otto two, one for each
    // marriage. The hidden Maria is in the work table but gives none.
    EXPECT_EQ(lists::WriteAlphabeticalPersonTable(run(), *work), 3);  // Sophie, Otto twice
    report->CloseReportFile(false);
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Alpha.rtf")));
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("Alphabetische Personen-Liste")));
    // Otto comes before Sophie both in the input and by person number, so finding Sophie first
    // shows that the Sort text decides: JAEGER comes before KERN.
    EXPECT_LT(text.indexOf(QStringLiteral("Jäger, Sophie")), text.indexOf(QStringLiteral("Kern, Otto")));
    EXPECT_FALSE(text.contains(QStringLiteral("Maria")));
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(lists::PersonListTableName)));
}

TEST_F(OneLineTest, WithParentsTheNameCarriesThemAndAHiddenParentIsThePlaceholder) {
    // The fourth argument adds the parents in angle brackets, father first, joined by "und". Max
    // and Fritz share the father but have different mothers, so the mother must come from each
    // person's own record.
    EXPECT_EQ(lists::PersonLines(run(), 1, false, true).constFirst().name,
              QStringLiteral("Kern, Max <Kern, Otto und Lang, Anna>"));
    EXPECT_EQ(lists::PersonLines(run(), 12, false, true).constFirst().name,
              QStringLiteral("Kern, Fritz <Kern, Otto und Jäger, Sophie>"));
    // Hans gets the bare name, without an empty pair of brackets.
    EXPECT_EQ(lists::PersonLines(run(), 10, false, true).constFirst().name, QStringLiteral("Kern, Hans"));
    // Grete is a marked person and hidden: Jürgen's parents show her placeholder.
    options.set(lopt::mPunt, true);
    // GoToPN puts ATab on Grete's record, and the edit that follows changes whatever record the
    // table stands on. The mark "ja" in Punt takes effect together with the option mPunt set
    // above.
    ASSERT_TRUE(database->GoToPN(11));
    database->ATab->edit();
    database->ATab->setValue(f::Punt, QStringLiteral("ja"));
    database->ATab->post();
    const QList<lists::PersonLine> juergen = lists::PersonLines(run(), 8, false, true);
    ASSERT_EQ(juergen.size(), 1);
    // Only the part before the mother is compared, since the wording of the placeholder is not
    // what this test fixes. The next check makes sure that her name is not there.
    EXPECT_TRUE(juergen[0].name.startsWith(QStringLiteral("Kern, Jürgen <Kern, Hans und "))) << juergen[0].name.toStdString();
    EXPECT_FALSE(juergen[0].name.contains(QStringLiteral("Grete"))) << juergen[0].name.toStdString();
}

TEST_F(OneLineTest, AlphabeticalTableShowsReferencesAsTheirTextWithPlacesAndPartners) {
    db::TableDef d;
    // RefNr takes RTF source here, not plain text. The four backslashes of the link in the C++
    // source become two in the RTF, which RTF reads as one literal backslash in the field
    // instruction.
    d.add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::Sort, db::FieldType::Alpha, 240)
        .add(f::RefNr, db::FieldType::Alpha, 240);
    d.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    // References as the entries store them: bold numbers, a link field.
    auto work = makeTable(QStringLiteral("_WorkTest.db"), d,
                          {{{f::PN, 2}, {f::Sort, QStringLiteral("KERN !Otto !1860")}, {f::RefNr, QStringLiteral(" {\\b 9}")}},
                           {{f::PN, 13},
                            {f::Sort, QStringLiteral("JAEGER !Sophie !1858")},
                            {f::RefNr, QStringLiteral(" {\\field{\\*\\fldinst HYPERLINK \\\\l \"K7\"}{\\fldrslt {\\b 7}}}")}}});
    openReport(QStringLiteral("AlphaRef.rtf"));
    ASSERT_EQ(lists::WriteAlphabeticalPersonTable(run(), *work), 3);
    report->CloseReportFile(false);
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("AlphaRef.rtf")));
    const QString text = plain();
    // If the reference were escaped as if it were a name, its braces and control words would show
    // up in the plain text. Neither the bold group nor the field instruction may appear there.
    EXPECT_FALSE(text.contains(QStringLiteral("{\\b"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("fldinst"))) << text.toStdString();
    // Otto's line: reference 9, his birth place, the partner of each of his marriages.
    EXPECT_TRUE(text.contains(QStringLiteral("Adorf Nord"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lang, Anna"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Jäger, Sophie"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("9"))) << text.toStdString();
}

// Otto born about 26.10.1700, died circa 05.01.1760: the widest date forms the lists write.
class QualifiedDatesTest : public OneLineTest {
protected:
    // The base SetUp comes first, as it writes and opens the database that is edited here. If
    // GoToPN fails, the fatal assertion leaves SetUp and the test body does not run.
    void SetUp() override {
        OneLineTest::SetUp();
        ASSERT_TRUE(database->GoToPN(2));
        database->ATab->edit();
        // Dates are stored as year, month, day, and the qualifier has a field of its own. The list
        // turns 1700.10.26 with "u" into "26.10.1700 (u)".
        database->ATab->setValue(f::GebDat, QStringLiteral("1700.10.26"));
        database->ATab->setValue(f::GD, QStringLiteral("u"));
        database->ATab->setValue(f::SterDat, QStringLiteral("1760.01.05"));
        database->ATab->setValue(f::SD, QStringLiteral("c"));
        database->ATab->post();
    }
    // The one-line list of Otto in the portrait layout into `file`; leaves its RTF in `rtf`.
    void writeOneLineList(const QString& file) {
        auto list = persons({2});
        openReport(file, lists::TableListPortrait);
        lists::WriteOneLineList(run(), *list, QStringLiteral("Einzeilige Liste"), lists::TableListPortrait);
        report->CloseReportFile(false);
        rtf = DecodeCp1252(reportstest::readBytes(outDir + file));
    }
    const QString born = QStringLiteral("26.10.1700 (u)");
    const QString died = QStringLiteral("05.01.1760 (c)");
};

TEST_F(QualifiedDatesTest, PrintWholeInEveryOneLineTable) {
    writeOneLineList(QStringLiteral("Einzeilig.rtf"));
    // The date must follow the right-alignment mark directly and end at the cell mark, so a
    // qualifier that was cut off or moved to another cell would fail.
    for (const QString& date : {born, died})
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\qr ") + date + QStringLiteral("\\cell "))) << rtf.toStdString();

    user.answerFile(outDir + QStringLiteral("Einzeilig_TL.txt"));
    report->OpenTextOutputFile(QStringLiteral("Einzeilig"), 18);
    // The table returned by persons() is a temporary that lives until the end of this statement,
    // so it stays open for the whole call and is released right after it.
    lists::WriteOneLineCsv(run(), *persons({2}), QStringLiteral("Einzeilig"));
    report->CloseReportFile(false);
    const QString text = QString::fromUtf8(reportstest::readBytes(outDir + QStringLiteral("Einzeilig_TL.txt")));
    // The tabs around each date prove that the whole field is the date with its qualifier. The
    // birth date must also stand directly behind the name.
    EXPECT_TRUE(text.contains(QStringLiteral("Kern, Otto\t") + born + u'\t')) << text.toStdString();
    EXPECT_TRUE(text.contains(u'\t' + died + u'\t')) << text.toStdString();

    db::TableDef d;
    d.add(f::PN, db::FieldType::Integer, 0, true).add(f::Sort, db::FieldType::Alpha, 240).add(f::RefNr, db::FieldType::Alpha, 240);
    d.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    auto work = makeTable(QStringLiteral("_WorkTest.db"), d,
                          {{{f::PN, 2}, {f::Sort, QStringLiteral("KERN !Otto !1700")}, {f::RefNr, QStringLiteral("2")}}});
    openReport(QStringLiteral("Alpha.rtf"));
    lists::WriteAlphabeticalPersonTable(run(), *work);
    report->CloseReportFile(false);
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Alpha.rtf")));
    // The person table is checked through its plain text, so only the wording counts here and not
    // the cell layout.
    EXPECT_TRUE(plain().contains(born)) << plain().toStdString();
    EXPECT_TRUE(plain().contains(died)) << plain().toStdString();
}

TEST_F(QualifiedDatesTest, StayOnOneLineInTheOffice) {
    // Both programs are needed, one to lay out the RTF as a PDF and the other to read the text
    // back from its pages.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        VORLIND_SKIP_MISSING_TOOL() << "soffice or pdftotext missing";
    writeOneLineList(QStringLiteral("Einzeilig_LO.rtf"));
    QString error;
    // The PDF goes into the home folder, apart from the report files in outDir.
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Einzeilig_LO.rtf"),
                                                            QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    // A date cut or wrapped in its cell would not read as one piece.
    const QString text = testsupport::pdfText(pdf);
    for (const QString& date : {born, died}) EXPECT_TRUE(text.contains(date)) << text.toStdString();
}
