// The drawn map as a report: the RTF links the saved picture, a word processor reads it.
// LibreOffice converts the report to PDF and to HTML; in CI (VORLIND_CI set) its absence is
// a failure, elsewhere the test is skipped.

#include "../reports/reportfixture.h"
#include "maps/mapreport.h"
#include "maps/rastermap.h"
#include "reports/output/reporttext.h"
#include "support/libreoffice.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class MapReportTest : public reportstest::ReportTest {
protected:
    maps::MapReportSink sink() {
        maps::MapReportSink s;
        s.open = [this] {
            report->OpenReportFile(QStringLiteral("AnwKarte"), 39);
            return report->OpenReportKind() == 39;
        };
        s.outputDir = [this] { return report->OutputDir; };
        s.headingStyle = [this] { return report->styles.heading2; };
        s.bodyStyle = [this] { return report->styles.body; };
        s.write = [this](const QString& l) { report->writeLine(l); };
        s.escape = [](const QString& t) { return reports::RtfDataText(t); };
        s.close = [this] { report->CloseReportFile(true); };
        return s;
    }
};

TEST_F(MapReportTest, TheMapReportConvertsWithItsPicture) {
    ASSERT_TRUE(maps::WriteGeneratedMap(home_->path() + "karten", "Franken.jpg", 900, 600, 9, 12, 50.5, 49));
    maps::RasterMap map;
    ASSERT_EQ(map.LoadMap(home_->path() + "karten/Franken.jpg"), maps::RasterMap::LoadResult::Loaded);
    map.display.placeNames = true;
    map.Lage("11:04:00", "49:27:00", "Nürnberg", true);
    // A picture of that name exists already: the report's picture gets a free name.
    reportstest::writeBytes(outDir + "AnwKarte.jpg", "x");
    user.answerFile(outDir + "AnwKarte_KARTE.rtf").answerText("Orte in Franken {1850}");
    ASSERT_TRUE(maps::WriteMapReport(map, sink()));
    EXPECT_EQ(report->OpenReportKind(), 0);
    EXPECT_TRUE(QFile::exists(outDir + "AnwKarte1.jpg"));
    EXPECT_TRUE(QFile::exists(outDir + "AnwKarte1.txt"));
    EXPECT_TRUE(QFile::exists(outDir + "AnwKarte1.ini"));
    const QByteArray rtf = reportstest::readBytes(outDir + "AnwKarte_KARTE.rtf");
    // The saved map itself is in the report, not a link to it (which LibreOffice shows as a dot).
    EXPECT_FALSE(rtf.contains("INCLUDEPICTURE"));
    EXPECT_EQ(rtf.count("{\\pict\\jpegblip\\picw900\\pich600"), 1);
    EXPECT_TRUE(rtf.contains("Orte in Franken \\{1850\\}"));

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (testsupport::runningInCi())
            FAIL() << "soffice or pdftotext missing (libreoffice-writer-nogui, poppler-utils)";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + "AnwKarte_KARTE.rtf", "pdf", home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains("Orte in Franken {1850}")) << text.toStdString();
    const QString html = testsupport::convertWithLibreOffice(outDir + "AnwKarte_KARTE.rtf", "html", home_->path(), error);
    ASSERT_FALSE(html.isEmpty()) << error.toStdString();
    EXPECT_TRUE(QString::fromUtf8(reportstest::readBytes(html)).contains("<img")) << "the map picture is part of the page";
}

TEST_F(MapReportTest, NoReportOpenedWritesNothing) {
    maps::RasterMap map;
    user.answerFile(QString());  // the save dialog cancelled
    EXPECT_FALSE(maps::WriteMapReport(map, sink()));
    EXPECT_FALSE(QFile::exists(outDir + "AnwKarte.jpg"));
}

}  // namespace
