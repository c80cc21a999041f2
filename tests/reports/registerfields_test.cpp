// The closing run's Word fields and tables: INDEX and contents blocks as live fields or as
// hints, a table of rows with a repeated group left blank, and the generations register
// with its counts.

#include "common/charsets.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/output/registers.h"
#include "reports/output/reportoptions.h"
#include "reportfixture.h"
#include "support/libreoffice.h"
#include "support/outsidetools.h"

#include <gtest/gtest.h>

using namespace reports;
using reportstest::readBytes;
namespace opt = reports::options;

namespace {

class RegisterFieldsTest : public reportstest::ReportTest {
protected:
    // The database holds no persons; what the tests write comes from their own calls and
    // registers.
    void SetUp() override {
        ReportTest::SetUp();
        createDatabase();
        ASSERT_TRUE(openDatabase());
    }
    // Runs `body` in a report of `code` and answers the written file's text.
    QString written(const QString& name, int code, const std::function<void()>& body) {
        // The report is opened before the body and closed after it, so a body can use `report`
        // directly but must not close it.
        openReport(name, code);
        EXPECT_EQ(report->OpenReportKind(), code);
        body();
        // The file is read after closing, when everything written has reached it.
        report->CloseReportFile(false);
        // Decoded as Windows-1252, so that "ü" in the hints can be compared as a character. The
        // name is joined on directly, so outDir must end in a separator.
        return DecodeCp1252(readBytes(outDir + name));
    }
};

}  // namespace

TEST_F(RegisterFieldsTest, IndexAndContentsBlocksAreLiveFieldsOrHints) {
    options.set(opt::mNamen, true);
    // mInxFeld is not set yet, so both calls leave a hint in brackets for the user instead of a
    // field.
    QString text = written(QStringLiteral("hint_AL.rtf"), 4, [&] {
        report->WriteIndexField(true, 1);
        report->WriteTocField(1);
    });
    EXPECT_TRUE(text.contains(QStringLiteral("\\par [hier mit WORD Personen-Index einfügen]\\par \\par \\pard ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\\par [hier mit WORD Inhaltsverzeichnis einfügen]")));
    EXPECT_FALSE(text.contains(QStringLiteral("fldinst { INDEX")));

    options.set(opt::mInxFeld, true);
    // Asks for two columns, which shows up as "\c 2" in the field instruction expected below.
    options.set(opt::mE2sp, true);
    text = written(QStringLiteral("field_AL.rtf"), 4, [&] {
        report->WriteIndexField(true, 1);
        report->WriteIndexField(true, 3);  // "Orte" not set: nothing
    });
    // The backslashes of the switches are doubled in the file, since a single one would start an
    // RTF control word. The field result is a notice between guillemets, written as the bytes ab
    // and bb, and shows until the word processor fills the field.
    EXPECT_TRUE(text.contains(
        QStringLiteral("{\\field{\\*\\fldinst { INDEX \\\\c 2 \\\\f n }}{\\fldrslt {\\'ab\\'abIndex-Feld: in der "
                       "Textverarbeitung aktualisieren\\'bb\\'bb}}}")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Orte-Index")));

    // A report kind without chapters gets neither.
    text = written(QStringLiteral("plain_ALS.rtf"), 51, [&] {
        // The options from above are still set, so the missing blocks are due to the report kind
        // and not to an option.
        report->WriteIndexField(true, 1);
        report->WriteTocField(1);
    });
    EXPECT_FALSE(text.contains(QStringLiteral("Personen-Index")));
    EXPECT_FALSE(text.contains(QStringLiteral("Inhaltsverzeichnis")));
}

TEST_F(RegisterFieldsTest, ATableLeavesARepeatedGroupBlankAndEscapesItsValues) {
    db::Table t;
    t.setDatabaseName(state().DatabaseDir);
    t.setTableName(QStringLiteral("Tafel.db"));
    db::TableDef def;
    // The column widths come from these sizes, except that PLZ with size 5 weighs 11. The expected
    // edges start at -70 and add 70 per column to its width: -70 + 4479 + 70 = 4479, then + 1232 +
    // 70 = 5781, then + 3359 + 70 = 9210.
    def.add(QStringLiteral("Ort"), db::FieldType::Alpha, 40).add(QStringLiteral("PLZ"), db::FieldType::Alpha, 5);
    def.add(QStringLiteral("Name"), db::FieldType::Alpha, 30);
    t.setDefinitionForCreate(def);
    t.createTable();
    t.open();
    // The second row repeats place and postcode of the first, and the third starts a new group.
    // Braces and a backslash in the values test the escaping.
    for (const auto& [ort, plz, name] : {std::tuple{"Adorf", "01234", "Kern"}, std::tuple{"Adorf", "01234", "Lang {x}"},
                                         std::tuple{"Berg\\tal", "05678", "Roth"}}) {
        t.append();
        t.setValue(QStringLiteral("Ort"), QString::fromUtf8(ort));
        t.setValue(QStringLiteral("PLZ"), QString::fromUtf8(plz));
        t.setValue(QStringLiteral("Name"), QString::fromUtf8(name));
        t.post();
    }
    const QString text = written(QStringLiteral("tafel_AL.rtf"), 4, [&] {
        WriteRtfTable(*report, t, {QStringLiteral("Ort"), QStringLiteral("PLZ"), QStringLiteral("Name")},
                      QStringLiteral("Orte {und} Namen"), 0, 1);
    });
    // Closed after written() has returned, because the body reads the rows from the open table.
    t.close();
    // Weights 40, 11 and 30 over 9070 twips: 4479, 1232, 3359 (rounded), edges from -70.
    EXPECT_TRUE(text.contains(QStringLiteral("\\trautofit1\\cellx4479 \\cellx5781 \\cellx9210 "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Orte \\{und\\} Namen")));
    EXPECT_TRUE(text.contains(QStringLiteral("{\\b \\trhdr Ort\\cell PLZ\\cell Name\\cell \\row }")));
    EXPECT_TRUE(text.contains(QStringLiteral("\\intbl Adorf\\cell 01234\\cell Kern\\cell \\row ")));
    // Repeated values leave their cells empty, but the cells themselves stay, so the name remains
    // in the third column.
    EXPECT_TRUE(text.contains(QStringLiteral("\\intbl \\cell \\cell Lang \\{x\\}\\cell \\row ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\\intbl Berg\\\\tal\\cell 05678\\cell Roth\\cell \\row ")));
}

TEST_F(RegisterFieldsTest, AnEmptyRegisterWritesNothingAndTheGenerationsRegisterCounts) {
    options.set(opt::mGenReg, true);
    const QString text = written(QStringLiteral("gen_AL.rtf"), 4, [&] {
        // Set to false by hand, so the next check shows whether the empty register started the
        // appendix.
        report->AppendixStarted = false;
        report->WriteRegister(true, QStringLiteral("Paten"), 7);
        EXPECT_FALSE(report->AppendixStarted);
        ReportRegister& g = report->registers[13];
        // The same key with two different references makes one entry that counts twice. The parts
        // between the separators are generation, surname, given name and two numbers.
        g.add(QStringLiteral("02\\:Kern\\:Otto (1860)\\:2\\:3"), QStringLiteral("a"));
        g.add(QStringLiteral("02\\:Kern\\:Otto (1860)\\:2\\:3"), QStringLiteral("b"));
        // Added last but of the first generation, so the order in the output must come from
        // sorting.
        g.add(QStringLiteral("01\\:Lang\\:Anna\\:7\\:2"), QStringLiteral("a"));
        report->WriteRegister(true, QStringLiteral("Generationen"), 13);
        EXPECT_TRUE(report->AppendixStarted);
    });
    EXPECT_FALSE(text.contains(QStringLiteral("Paten-Register")));
    const qsizetype first = text.indexOf(QStringLiteral("1. Generation"));
    const qsizetype second = text.indexOf(QStringLiteral("2. Generation"));
    // indexOf() gives -1 when the heading is missing; stopping here keeps the order check below
    // from comparing with that.
    ASSERT_GT(first, 0);
    EXPECT_GT(second, first);
    // The 3 is the last part of the key and "2x" counts the references a and b. The part before
    // the last is not printed, as Anna's 7 shows: her line has just the 2, and no count because
    // she has one reference.
    EXPECT_TRUE(text.contains(QStringLiteral("{\\b Kern} Otto (1860) 3 2x \\par "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("{\\b Lang} Anna 2\\par ")));
}

namespace {

// The contents and index fields as LibreOffice prints them (it does not update them when it
// opens a file): each says that the word processor makes it.
TEST_F(RegisterFieldsTest, FieldsSayWhatToDoWhenPrintedUnupdated) {
    options.set(opt::mInxFeld, true);
    options.set(opt::mNamen, true);
    const QString name = QStringLiteral("felder_AL.rtf");
    // The returned text is not needed; the call serves to leave the closed file for the
    // conversion.
    written(name, 4, [&] {
        report->WriteTocField(1);
        report->WriteIndexField(true, 1);
    });
    QString why;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + name, QStringLiteral("pdf"), home_->path(), why);
    // No PDF skips the test instead of failing it, and the reason from the converter goes into the
    // message.
    if (pdf.isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "LibreOffice: " << why.toStdString();
    // Turns line breaks and runs of blanks into single blanks, so a notice wrapped on the page
    // still matches.
    const QString shown = testsupport::pdfText(pdf).simplified();
    EXPECT_TRUE(shown.contains(QStringLiteral("««Verzeichnis-Feld: in der Textverarbeitung aktualisieren»»")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("««Index-Feld: in der Textverarbeitung aktualisieren»»"))) << shown.toStdString();
}

}  // namespace
