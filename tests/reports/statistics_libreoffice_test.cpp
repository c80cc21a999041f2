// The statistics report read back by a word processor: three diagrams drawn in-process in a
// folder whose name has an umlaut, the report written, LibreOffice converts it to PDF, and
// the PDF holds the three pictures at their full pixel size and printed at the width their
// resolution gives (pdfimages), and the headings and period captions (pdftotext). In CI
// (VORLIND_CI set) a missing LibreOffice or poppler is a failure, elsewhere the test is
// skipped.

#include "reportfixture.h"
#include "reports/statistics/statisticsreport.h"
#include "support/libreoffice.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace reports;

namespace {

class StatisticsLibreOfficeTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        for (const char* tool : {"soffice", "pdftotext", "pdfimages"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                if (testsupport::runningInCi())
                    FAIL() << tool << " missing (libreoffice-writer-nogui, poppler-utils)";
                GTEST_SKIP() << tool << " missing";
            }
        }
    }
};

TEST_F(StatisticsLibreOfficeTest, AReportOfThreeDiagramsShowsThreePicturesAtTheirSize) {
    // A folder LibreOffice can follow a link into, and one with an umlaut, which it cannot.
    for (const QString& folder : {QStringLiteral("Statistik/Familie Meier/"), QStringLiteral("Statistik Süd/Familie Meier/")}) {
        SCOPED_TRACE(folder.toStdString());
        const QString dir = outDir + folder;
        QDir().mkpath(dir);
        struct Diagram {
            const char* file;
            const char* title;
            QList<double> values;
        };
        const QList<Diagram> diagrams = {
            {"LD02A0.jpg", "Lebensalter", {12, 30, 41, 17}},
            {"LD02B0.jpg", "Lebensalter (Anteile)", {0.1, 0.3, 0.4, 0.2}},
            {"VNmA0.jpg", "Vornamen männlich", {21, 14, 9, 4}},
        };
        for (const Diagram& d : diagrams) {
            QString reason;
            ASSERT_TRUE(SaveBarDiagram(dir + QString::fromLatin1(d.file), QString::fromUtf8(d.title),
                                       {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, d.values,
                                       800, 500, 150, &reason))
                << reason.toStdString();
        }
        ASSERT_EQ(SetPicturesDpi(dir, QStringLiteral("*.jpg"), {}, QStringLiteral("80"), user), 3);

        QFile::remove(outDir + QStringLiteral("Familie_LD.rtf"));  // the report of the folder before
        user.answerFile(outDir + QStringLiteral("Familie_LD.rtf"));
        report->OpenReportFile(QStringLiteral("Familie Meier"), 37);
        ASSERT_EQ(report->OpenReportKind(), 37);
        WriteStatisticsRtf(*report, StatisticsTitleFromFolder(dir), dir,
                           StatisticsPeriodList({QStringLiteral("1700"), QStringLiteral("1800"), QStringLiteral("1900")}));
        ASSERT_FALSE(report->isOpen());

        QString error;
        const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Familie_LD.rtf"), QStringLiteral("pdf"),
                                                                home_->path(), error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();

        // Each diagram keeps its 800 x 500 pixels and prints 80 mm wide (800 pixels at
        // 254 dpi), not as a dot.
        const QList<testsupport::PdfImage> images = testsupport::pdfImages(pdf);
        for (const testsupport::PdfImage& image : images) {
            EXPECT_EQ(image.width, 800) << image.line.toStdString();
            EXPECT_EQ(image.height, 500) << image.line.toStdString();
            EXPECT_NEAR(image.xPpi, 254, 3) << image.line.toStdString();
            EXPECT_NEAR(image.yPpi, 254, 3) << image.line.toStdString();
        }
        EXPECT_EQ(images.size(), 3);

        const QString text = testsupport::pdfText(pdf);
        for (const char* expected : {"Statistik-Diagramme zu Familie Meier", "Lebensdaten", "Lebensalter", "Sachgebiete",
                                     "Vornamen männlich", "Periode: alle", "Periode: bis 1700", "Periode: nach 1900",
                                     "Keine Daten vorhanden"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n--- text:\n" << text.toStdString();
    }
}

}  // namespace
