// The statistics as text: bar scales and their notes, the plot table's bin and count lines,
// the column layout of the single, paired and subject histograms (labels, "<=" and ">",
// bars, the combined mentions, the cumulative share), too few data, and the whole report
// read back by LibreOffice.

#include "reportfixture.h"
#include "reports/statistics/lifedatatables.h"
#include "reports/statistics/statisticstextreport.h"
#include "reports/statistics/subjectstatistics.h"
#include "support/libreoffice.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace reports;

namespace {

LifeDataTables activeTables() {
    LifeDataTables t;
    t.InitStatistics(StatisticsSettings());
    return t;
}

TEST(StatisticsTextReport, BarScalesAndTheirNotes) {
    struct Case {
        int width;
        double max;
        double scale;
        const char* note;
    };
    const Case cases[] = {
        {40, 10, 3, "XXX = 1 Einh."},     {40, 20, 2, "XX = 1 Einh."},   {40, 40, 1, "X = 1 Einh."},
        {40, 100, 1.0 / 3, "X = 3 Einh."}, {40, 41, 0.5, "X = 2 Einh."},  {40, 0, 1, "X = 1 Einh."},
        {25, 1000, 1.0 / 41, "X = 41 Einh."},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(BarScale(c.width, c.max), c.scale) << c.width << "/" << c.max;
        EXPECT_EQ(BarScaleNote(c.scale), QString::fromUtf8(c.note)) << c.width << "/" << c.max;
    }
    EXPECT_EQ(BarScaleNote(0), QString());
}

TEST(StatisticsTextReport, ThePlotTableListsBinEdgesAndCounts) {
    LifeDataTables t = activeTables();
    t.AddLifeDataValue(0, 1, 72.5, -1, 3);
    t.AddLifeDataValue(0, 1, 130, -1, 3);
    const QStringList lines = PlotTableLines(t, 1, 0);
    ASSERT_EQ(lines.size(), 2);
    QString bins = QStringLiteral("Jahre; <=");
    for (int i = 0; i < 19; ++i) bins += QString::asprintf("%5.2f;", i * 5.0);
    bins += QStringLiteral(">90.00");
    EXPECT_EQ(lines.at(0), bins);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Jahre; <= 0.00; 5.00;10.00;")));
    const QStringList counts = lines.at(1).split(u';');
    ASSERT_EQ(counts.size(), 21);
    EXPECT_EQ(counts.first(), QStringLiteral("Männer"));
    EXPECT_EQ(counts.at(1 + 15), QStringLiteral("  1"));  // 72.5 in bin 15
    EXPECT_EQ(counts.at(1 + 19), QStringLiteral("  1"));  // 130 in the last bin
    // The second slot of a pair has no bin line of its own.
    EXPECT_EQ(PlotTableLines(t, 2, 0).at(0), QString());
    EXPECT_TRUE(PlotTableLines(t, 2, 0).at(1).startsWith(QStringLiteral("Frauen;  0;")));
}

TEST(StatisticsTextReport, ASingleHistogramPutsLabelsAndBarsInTheirColumns) {
    LifeDataTables t = activeTables();
    // Slot 33 ("Dauer der Ehen", bins of 5 years): ten marriages of 12 years, two of 70.
    for (int i = 0; i < 10; ++i) t.AddLifeDataValue(0, 33, 12, 0, 2);
    t.AddLifeDataValue(0, 33, 70, 0, 2);
    t.AddLifeDataValue(0, 33, 70, 0, 2);
    const QStringList lines = SingleHistogramLines(t, 33, 0);
    // Title, period, bins 0..13, footer.
    ASSERT_EQ(lines.size(), 2 + 14 + 1);
    EXPECT_EQ(lines.at(0), QStringLiteral("Dauer der Ehen"));
    EXPECT_EQ(lines.at(1), QStringLiteral("alle"));
    // Bin 0's label "0.00" ends in column 4 + 23 = 27; the bar starts in column 29.
    EXPECT_EQ(lines.at(2), QString(21, u' ') + QStringLiteral("<=0.00 I"));
    // 12 years lie in bin 3 (10 up to 15, labelled by its upper edge): 10 x 3 characters.
    EXPECT_EQ(lines.at(2 + 3), QString(22, u' ') + QStringLiteral("15.00 ") + QString(30, u'X'));
    // The last bin repeats the label of the bin before it after ">".
    EXPECT_EQ(lines.at(2 + 13), QString(21, u' ') + QStringLiteral(">60.00 ") + QString(6, u'X'));
    EXPECT_EQ(lines.last(), QString(16, u' ') + QStringLiteral("Ensemblegröße 12, XXX = 1 Einh."));

    // Too few values.
    LifeDataTables few = activeTables();
    few.AddLifeDataValue(0, 33, 12, 0, 2);
    EXPECT_EQ(SingleHistogramLines(few, 33, 0).last(), QStringLiteral("ungenügende Daten"));
    // Twins are named under the intervals between children.
    few.AddLifeDataValue(0, 22, 2, 0, 2);
    few.AddLifeDataValue(0, 22, 3, 0, 2);
    few.addTwin(2);
    EXPECT_TRUE(SingleHistogramLines(few, 22, 2).last().contains(QStringLiteral("Ensemblegröße 2 +1 Zwillinge, ")));
}

TEST(StatisticsTextReport, APairedHistogramGrowsToBothSides) {
    LifeDataTables t = activeTables();
    for (int i = 0; i < 5; ++i) t.AddLifeDataValue(0, 26, 1, -1, 1);  // men married once
    t.AddLifeDataValue(1, 26, 2, -1, 1);                                // a woman married twice
    const QStringList lines = PairedHistogramLines(t, 26, 1, 0);
    EXPECT_EQ(lines.at(0), QStringLiteral("Anzahl Ehen pro Person"));
    EXPECT_EQ(lines.at(2), CenteredLine(QStringLiteral("Männer             Frauen")));
    // Bin 1 (0.01 up to 1.01): five men at 3 characters each end in column 31.
    const QString bin1 = lines.at(3 + 1);
    EXPECT_EQ(bin1.left(31), QString(16, u' ') + QString(15, u'X'));
    EXPECT_EQ(bin1.mid(31).trimmed(), QStringLiteral("1.01 I"));
    // Bin 2: the woman's bar right of the label, from column 4 + 33 + 2 = 39.
    const QString bin2 = lines.at(3 + 2);
    EXPECT_EQ(bin2.at(30), u'I');
    EXPECT_EQ(bin2.mid(38), QStringLiteral("XXX"));
    EXPECT_EQ(lines.last(), QString(12, u' ') + QStringLiteral("5 Pers., XXX = 1 Einh. / 1 Pers., XXX = 1 Einh."));
}

TEST(StatisticsTextReport, ASubjectHistogramRanksItsEntries) {
    SubjectStatistics s;
    // Maria first with 6 mentions; Anna 12, 5 of them with other names; Eva 1.
    for (int i = 0; i < 5; ++i) s.CollectSubjectItems(ItemPlaces, SubjectPlaces, 1, 1, QStringLiteral("Maria"));
    s.CountSubjectEntry(SubjectPlaces, 1, 1, 1, 1);
    const int anna = s.FindOrAddSubjectEntry(SubjectPlaces, 1, QStringLiteral("Anna"));
    for (int i = 0; i < 12; ++i) s.CountSubjectEntry(SubjectPlaces, 1, anna, 1, i < 5 ? 2 : 1);
    const int eva = s.FindOrAddSubjectEntry(SubjectPlaces, 1, QStringLiteral("Eva"));
    s.CountSubjectEntry(SubjectPlaces, 1, eva, 1, 1);
    const QStringList captions = {QStringLiteral("alle"), QStringLiteral("bis 1640")};
    const QStringList lines = SubjectHistogramLines(s, SubjectPlaces, 1, 1, captions);
    ASSERT_EQ(lines.size(), 2 + 3 + 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("Lebensorte"));
    EXPECT_EQ(lines.at(1), QStringLiteral("bis 1640"));
    // 12 of 19 = 63 %; the next 6 + 63 and 5 + 95 (the cumulative share rounded).
    EXPECT_EQ(lines.at(2), QString(11, u' ') + QStringLiteral("Anna  12 63 63 AAAAAXXXXXXX"));
    EXPECT_EQ(lines.at(3), QString(10, u' ') + QStringLiteral("Maria   6 32 95 XXXXXX"));
    // Over 99 % the cumulative column shows " 00".
    EXPECT_EQ(lines.at(4), QString(12, u' ') + QStringLiteral("Eva   1  5 00 X"));
    EXPECT_EQ(lines.at(5), QString(10, u' ') + QStringLiteral("19 Nennungen A=kombiniert X=eigenständig A:X=26% A, X = 1 Einh."));
    EXPECT_EQ(lines.at(6), QString(10, u' ') + QStringLiteral("3 Namen, 6.33 Nennungen pro Name"));
    // The record itself is untouched by the ranking; a single mention prints nothing.
    EXPECT_EQ(s.record(SubjectPlaces).category(1).at(1).Mentions[1], 12);
    EXPECT_TRUE(SubjectHistogramLines(s, SubjectPlaces, 1, 2, captions).isEmpty());
}

class StatisticsTextReportFile : public reportstest::ReportTest {};

TEST_F(StatisticsTextReportFile, TheReportConvertsInLibreOffice) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    LifeDataTables t = activeTables();
    for (int i = 0; i < 30; ++i) t.AddLifeDataValue(i % 2, 1, 40 + i, -1, 1 + i % 3);
    t.AddLivingYears(YearLiving, 0, 1801, 1870);
    t.AddLivingYears(YearLiving, 0, 1811, 1890);
    t.FillTimeDiagrams();
    SubjectStatistics s;
    for (const char* place : {"Überlingen", "Überlingen", "Köln"})
        s.CollectSubjectItems(ItemPlaces, SubjectPlaces, 1, 1, QString::fromUtf8(place));
    openReport(QStringLiteral("Plot_Plot.rtf"), StatisticsTextReportKind, QStringLiteral("Familie {Süd}"));
    ASSERT_EQ(report->OpenReportKind(), StatisticsTextReportKind);
    PlotFileParts parts;
    parts.plotValues = parts.lifeData = parts.subjects = true;
    WritePlotFile(*report, t, &s, QStringLiteral("Familie {Süd}"), parts);
    report->CloseReportFile(false);
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Plot_Plot.rtf"), QStringLiteral("pdf"),
                                                            home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    // The reader's text runs of blanks collapse to one.
    const QString text = testsupport::pdfText(pdf).simplified();
    for (const char* expected : {"Histogramme zu Familie {Süd}", "Plt: Tabelle der Plotwerte", "Lebensalter",
                                 "Männer Frauen", "15 Pers., XXX = 1 Einh. / 15 Pers., XXX = 1 Einh.", "Lebensorte",
                                 "Überlingen 2 67 67 XX", "1800..1900", "ungenügende Daten"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.left(3000).toStdString();
}

}  // namespace
