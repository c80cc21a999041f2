// A small report read back by a word processor: LibreOffice converts the written RTF to PDF
// (and to HTML for the colours), pdftotext gives its text. The tests need LibreOffice; in CI
// (VORLIND_CI set) its absence is a failure, elsewhere the tests are skipped.

#include "reports/output/reportoptions.h"
#include "reports/output/reporttext.h"
#include "reportfixture.h"
#include "support/libreoffice.h"
#include "support/outsidetools.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

using namespace reports;
namespace opt = reports::options;

// Runs the written reports through real outside programs, so the checks see what a reader would
// see and not just the RTF source. Each test opens a report on the inherited fixture, writes
// through `report`, finishes or closes it, and only then converts the file from `outDir`. The PDF
// or HTML that comes back is searched for expected and unwanted strings. SetUp looks for the tools
// before each test, so a test body can rely on soffice and pdftotext being there.
class LibreOfficeReportTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            // FAIL() returns from SetUp, so the skip below is reached only outside CI. Either way
            // googletest does not run the test body.
            if (testsupport::runningInCi())
                FAIL() << "soffice or pdftotext missing (libreoffice-writer-nogui, poppler-utils)";
            GTEST_SKIP() << "soffice or pdftotext missing";
        }
    }
};

TEST_F(LibreOfficeReportTest, HeadingsRegisterMissingPictureHeaderAndDataTextComeOutAsText) {
    options.set(opt::mKopfZeil, true);
    // Braces and the backslash are RTF syntax, so the header text comes out unchanged only if it
    // is escaped on writing.
    options.set(opt::Kopfzeil, QStringLiteral("Chronik {Haus} \\ Eiche"));
    options.set(opt::mPersInx, true);
    openReport(QStringLiteral("Bericht_ALS.rtf"));
    ASSERT_EQ(report->OpenReportKind(), 4);
    const int start = report->StartList(QStringLiteral("Liste"), false, false);
    report->writeHeading(1, QStringLiteral("Vorfahren der Familie"));
    report->writeHeading(2, QStringLiteral("Generation II"));
    // The data text mixes RTF's special characters with Ł and ź, which Latin-1 lacks; the PDF text
    // must show the same string again.
    report->writeLine(report->styles.body + QStringLiteral(" ") +
                      RtfDataText(QStringLiteral("Anna {Maria} Back\\slash aus Łódź")));
    report->writeLine(report->styles.body + QStringLiteral(" ") +
                      PictureParagraph(report->styles, PictureOptions{}, QString(), QStringLiteral("fehlt.jpg"),
                                       QStringLiteral("Hof")));
    // The page number is passed as ready RTF markup (a bold group), while braces in a name, as in
    // {Sohn} below, must print as text. The register puts the surname on its own line:
    // "Mustermann, Anna" is expected as "Mustermann", then "Anna 2".
    report->registers[0].add(QStringLiteral("Mustermann, Anna"), QStringLiteral("{\\b 2}"));
    report->registers[0].add(QStringLiteral("Zeh, Otto {Sohn}"), QStringLiteral("{\\b 3}"));
    report->FinishList(start, true, true);

    const QString rtf = outDir + QStringLiteral("Bericht_ALS.rtf");
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(rtf, QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = testsupport::pdfText(pdf);
    for (const QString& expected :
         {QStringLiteral("Vorfahren der Familie"), QStringLiteral("Generation II"),
          QStringLiteral("Anna {Maria} Back\\slash aus Łódź"), QStringLiteral("fehlt.jpg: nicht vorhanden"),
          QStringLiteral("Personen-Register"), QStringLiteral("Mustermann\nAnna 2"), QStringLiteral("Zeh\nOtto {Sohn} 3"),
          QStringLiteral("Chronik {Haus} \\ Eiche"), QStringLiteral("Erstellt mit")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n--- text:\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("xxx")));
    // \cf is RTF's text colour control word; seen on the page it would mean that markup was
    // printed as text.
    EXPECT_FALSE(text.contains(QStringLiteral("\\cf6")));

    // "nicht vorhanden" is red.
    const QString html = testsupport::convertWithLibreOffice(rtf, QStringLiteral("html"), home_->path(), error);
    ASSERT_FALSE(html.isEmpty()) << error.toStdString();
    const QString page = QString::fromUtf8(reportstest::readBytes(html));
    const qsizetype at = page.indexOf(QStringLiteral("nicht vorhanden"));
    // indexOf gives -1 when the phrase is missing, which must stop the test before the position is
    // used below.
    ASSERT_GT(at, 0);
    // The colour is set in the markup ahead of the phrase, so the 200 characters before it are
    // searched: a hit at 500 takes 300 to 499. Lower case makes the spelling of the hex colour
    // irrelevant.
    const QString before = page.mid(qMax<qsizetype>(0, at - 200), 200).toLower();
    EXPECT_TRUE(before.contains(QStringLiteral("#ff0000"))) << before.toStdString();
}

// Report text stands in the font the page template makes its default (Arial, which
// LibreOffice sets as Liberation Sans), not in a fallback font of the word processor's own.
TEST_F(LibreOfficeReportTest, BodyTextIsSetInTheTemplatesDefaultFont) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        VORLIND_SKIP_MISSING_TOOL() << "pdffonts missing";
    openReport(QStringLiteral("Schrift_ALS.rtf"));
    ASSERT_EQ(report->OpenReportKind(), 4);
    report->writeLine(report->styles.body + QStringLiteral(" Nur Fließtext in der Schrift der Vorlage."));
    // The file is closed before it is read back and converted, so both see the complete report.
    report->CloseReportFile(false);
    const QString rtf = outDir + QStringLiteral("Schrift_ALS.rtf");
    // Latin-1 turns each byte into one character, so no byte is lost or merged, and the searched
    // font entry is plain ASCII.
    const QString written = QString::fromLatin1(reportstest::readBytes(rtf));
    EXPECT_TRUE(written.contains(QStringLiteral("{\\f5\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}")))
        << written.left(600).toStdString();
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(rtf, QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    // False after 60 seconds or when pdffonts could not start; an empty font list would otherwise
    // pass the DejaVu check.
    ASSERT_TRUE(fonts.waitForFinished(60000));
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    // PDF font names carry no blanks, hence "LiberationSans"; a substring search also accepts a
    // subset prefix or a style suffix.
    EXPECT_TRUE(list.contains(QStringLiteral("LiberationSans"))) << list.toStdString();
    EXPECT_FALSE(list.contains(QStringLiteral("DejaVu"))) << list.toStdString();
}

TEST_F(LibreOfficeReportTest, AVolumeEndingInTwentyBracesStillOpens) {
    options.set(opt::mSplit, true);
    options.set(opt::mUauto, true);
    // With 130 entries and a limit of 100, the list runs into a second volume.
    options.set(opt::SplitCtr, 100);
    openReport(QStringLiteral("Band_ALS.rtf"));
    user.answerYes();
    const int start = report->StartList(QStringLiteral("Liste"), true, false);
    for (int i = 1; i <= 130; ++i) {
        // Asked before each entry is written, so a change of volume falls between two entries and
        // never inside one.
        ASSERT_TRUE(report->NextVolumeIfDue(130, QString::number(i), QString()));
        report->writeLine(report->styles.body + QStringLiteral(" Eintrag Nummer ") + QString::number(i));
    }
    report->FinishList(start, true, true);
    QString error;
    // The volume number goes in front of the _ALS ending: Band_ALS.rtf continues in
    // Band_2_ALS.rtf.
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Band_2_ALS.rtf"), QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Band II der Liste")));
    // The last entry written shows that the second volume was read through to its end.
    EXPECT_TRUE(text.contains(QStringLiteral("Eintrag Nummer 130")));
    // Entry 100 still belongs to the first volume and must not be moved or repeated here.
    EXPECT_FALSE(text.contains(QStringLiteral("Eintrag Nummer 100\n")));
}
