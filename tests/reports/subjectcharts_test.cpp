// The subject charts: the ranking into at most 15 bars, the stair line and the pie of eight
// slices with the rest as "andere"; no data for a thin category; the picture names; the
// pie's turning; pictures written without a display at their fixed size and resolution; the
// run over all combinations with its report (kind 36), whose pictures carry their print
// size, converted by LibreOffice and measured in the PDF; and the window: stepping through
// the combinations, the places' relabelled categories, the notice without data.

#include "reportfixture.h"
#include "reports/output/reporttext.h"
#include "reports/statistics/subjectcharts.h"
#include "reports/statistics/lifedatatables.h"
#include "reports/statistics/tfanaly.h"
#include "reports/statistics/tfdiagr.h"
#include "settings/inifile.h"
#include "support/libreoffice.h"

#include <QChartView>
#include <QCoreApplication>
#include <QLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// Adds `mentions` of `name` (with `combined` of them together with other names) to the
// category in `period` (and so in period 0).
void addMentions(SubjectStatistics& s, int subject, int category, const QString& name, int mentions, int period,
                 int combined = 0) {
    const int entry = s.FindOrAddSubjectEntry(subject, category, name);
    ASSERT_GT(entry, 0);
    for (int i = 0; i < mentions; ++i) s.CountSubjectEntry(subject, category, entry, period, i < combined ? 2 : 1);
}

// Twenty given names of women in period 1, "Name01" 20 times ... "Name20" once; the first
// two mostly as one of several names.
void twentyNames(SubjectStatistics& s) {
    for (int i = 1; i <= 20; ++i)
        addMentions(s, SubjectGivenNames, 1, QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0')), 21 - i, 1,
                    i <= 2 ? 10 : 0);
}

TEST(SubjectCharts, TwentyNamesGiveFifteenBarsAndAPieOfEightWithTheRest) {
    SubjectStatistics s;
    twentyNames(s);
    const int total = 210;  // 20 + 19 + ... + 1
    const SubjectCharts d = ComputeSubjectCharts(s.record(SubjectGivenNames), 1, 1, QStringLiteral("Müller"),
                                                 QStringLiteral("bis 1700"));
    ASSERT_TRUE(d.drawn);
    EXPECT_EQ(d.total, total);
    EXPECT_EQ(d.title, (QStringList{QStringLiteral("Müller:"), QStringLiteral("Vornamen weiblich"),
                                    QStringLiteral("bis 1700, 210 Nennungen")}));
    ASSERT_EQ(d.bars.size(), 15);
    EXPECT_EQ(d.bars.first().name, QStringLiteral("Name01"));
    EXPECT_EQ(d.bars.last().name, QStringLiteral("Name15"));
    // The red part is the combined mentions, the whole bar the entry's share.
    EXPECT_DOUBLE_EQ(d.bars.at(0).combined, 10 * 100.0 / total);
    EXPECT_DOUBLE_EQ(d.bars.at(0).combined + d.bars.at(0).rest, 20 * 100.0 / total);
    EXPECT_DOUBLE_EQ(d.bars.at(2).combined, 0);
    // Stairs: start, one step per bar, end.
    ASSERT_EQ(d.stairs.size(), 17);
    EXPECT_EQ(d.stairs.first(), QPointF(0, 0.4));
    EXPECT_DOUBLE_EQ(d.stairs.at(1).x(), 20 * 100.0 / total);
    EXPECT_DOUBLE_EQ(d.stairs.at(15).x(), (total - 15) * 100.0 / total);  // names 16-20: 5+4+3+2+1
    EXPECT_EQ(d.stairs.at(15).y(), 15);
    EXPECT_EQ(d.stairs.last(), QPointF(100, 15.65));
    // Pie: eight names and "andere" with the mentions of the other twelve (12 + 11 + ... + 1).
    ASSERT_EQ(d.pie.size(), 9);
    EXPECT_EQ(d.pie.at(7).name, QStringLiteral("Name08"));
    EXPECT_EQ(d.pie.last().name, QStringLiteral("andere"));
    EXPECT_DOUBLE_EQ(d.pie.last().share, 78 * 100.0 / total);
    double sum = 0;
    for (const SubjectChartSlice& slice : d.pie) sum += slice.share;
    EXPECT_NEAR(sum, 100.0, 1e-9);
    EXPECT_EQ(d.pie.first().colour, QColor(255, 0, 0));
    EXPECT_EQ(d.pie.last().colour, QColor(0xC0, 0xC0, 0xC0));
    // The record the window keeps is not changed by drawing it.
    EXPECT_EQ(s.record(SubjectGivenNames).category(1).first().Mentions[1], 20);
}

TEST(SubjectCharts, ThinOrUnknownCategoriesDrawNothingAndFewNamesNoRest) {
    SubjectStatistics s;
    // Places of life: five places in period 2.
    for (int i = 1; i <= 5; ++i) addMentions(s, SubjectPlaces, 1, QStringLiteral("Ort %1").arg(i), i, 2);
    // Causes of death: one cause mentioned often (one entry is no distribution).
    addMentions(s, SubjectCauses, 2, QStringLiteral("Fieber"), 9, 1);
    // Life phases: two entries with one mention between them.
    addMentions(s, SubjectLifePhases, 1, QStringLiteral("Bauer"), 1, 1);
    s.FindOrAddSubjectEntry(SubjectLifePhases, 1, QStringLiteral("Weber"));
    // Unknown given names are kept in category 3 only.
    addMentions(s, SubjectGivenNames, 3, QStringLiteral("Xaverine"), 4, 1);
    addMentions(s, SubjectGivenNames, 3, QStringLiteral("Yvonne"), 4, 1);

    const SubjectCharts five = ComputeSubjectCharts(s.record(SubjectPlaces), 2, 1, QString(), QString());
    ASSERT_TRUE(five.drawn);
    EXPECT_EQ(five.bars.size(), 5);
    EXPECT_EQ(five.pie.size(), 5);
    EXPECT_EQ(five.bars.first().name, QStringLiteral("Ort 5"));
    EXPECT_EQ(five.stairs.last(), QPointF(100, 5.65));

    struct Case {
        const char* what;
        int subject, period, category;
    };
    const Case none[] = {
        {"another period", SubjectPlaces, 1, 1},
        {"the other category", SubjectPlaces, 2, 2},
        {"a single entry", SubjectCauses, 1, 2},
        {"one mention", SubjectLifePhases, 1, 1},
        {"category 3", SubjectGivenNames, 1, 3},
        {"a period outside the table", SubjectPlaces, 12, 1},
        {"a negative period", SubjectPlaces, -1, 1},
    };
    for (const Case& c : none)
        EXPECT_FALSE(ComputeSubjectCharts(s.record(c.subject), c.period, c.category, QString(), QString()).drawn)
            << c.what;
    // Period 0 counts all periods.
    EXPECT_TRUE(ComputeSubjectCharts(s.record(SubjectPlaces), 0, 1, QString(), QString()).drawn);
}

TEST(SubjectCharts, EqualCountsKeepTheirOrderAndExactlyEightNamesGiveAnEmptyRest) {
    SubjectStatistics s;
    for (int i = 1; i <= 8; ++i) addMentions(s, SubjectGivenNames, 2, QStringLiteral("N%1").arg(i), 3, 1);
    const SubjectCharts d = ComputeSubjectCharts(s.record(SubjectGivenNames), 1, 2, QString(), QString());
    ASSERT_TRUE(d.drawn);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.bars.at(i).name, QStringLiteral("N%1").arg(i + 1));
    ASSERT_EQ(d.pie.size(), 9);
    EXPECT_DOUBLE_EQ(d.pie.last().share, 0);
}

TEST(SubjectCharts, PictureNamesAndPieTurns) {
    struct NameCase {
        int item, categoryItem, period, chart;
        const char* name;
    };
    const NameCase names[] = {
        {0, 0, 0, 1, "VNwA0.jpg"}, {1, 1, 2, 2, "ZNmB2.jpg"}, {4, 0, 3, 3, "PVwC3.jpg"},
        {5, 1, 1, 1, "PFNmA1.jpg"}, {6, 0, 4, 3, "PVNwC4.jpg"}, {7, 1, 0, 2, "ORTmB0.jpg"},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(SubjectDiagramFileName(c.item, c.categoryItem, c.period, c.chart), QLatin1String(c.name));
    // Every picture code belongs to the sixteen codes the site and the report know.
    for (int item = 0; item < SubjectChartItemCount; ++item)
        for (int cat : {0, 1})
            EXPECT_TRUE(SubjectPictureCodes().contains(SubjectDiagramFileName(item, cat, 0, 1).chopped(6)))
                << item << cat;
    EXPECT_EQ(QString::fromUtf8(SubjectChartAt(7).text), QStringLiteral("Orte"));
    EXPECT_EQ(SubjectChartAt(1).subject, SubjectCompoundNames);

    int angle = 0;
    for (int i = 0; i < 3; ++i) angle = RotatePie(angle, 15, true);
    EXPECT_EQ(angle, 45);
    EXPECT_EQ(RotatePie(10, 15, false), 355);
    EXPECT_EQ(RotatePie(350, 15, true), 5);
    EXPECT_EQ(RotatePie(0, 30, false), 330);
}

// The resolution a JPEG's JFIF header carries (dots per inch), 0 when it has none.
int subjectJfifDpi(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray b = f.read(64);
    const qsizetype at = b.indexOf(QByteArray("JFIF\0", 5));
    if (at < 0 || at + 12 > b.size()) return 0;
    return uchar(b.at(at + 7)) == 1 ? uchar(b.at(at + 8)) * 256 + uchar(b.at(at + 9)) : 0;
}

TEST(SubjectCharts, PicturesHaveTheirFixedSizeAndResolution) {
    SubjectStatistics s;
    twentyNames(s);
    const SubjectCharts d = ComputeSubjectCharts(s.record(SubjectGivenNames), 1, 1, QStringLiteral("T"), QString());
    QTemporaryDir dir;
    for (int chart = 1; chart <= 3; ++chart) {
        const QString path = dir.filePath(SubjectDiagramFileName(0, 0, 1, chart));
        QString reason;
        ASSERT_TRUE(SaveSubjectChartPicture(d, chart, 30, path, &reason)) << reason.toStdString();
        const QImage image(path);
        EXPECT_EQ(image.size(), SubjectChartPictureSize(chart)) << chart;
        EXPECT_EQ(subjectJfifDpi(path), 299) << chart;
        // A chart, not a blank page: many colours.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 20) << chart;
    }
    QString reason;
    EXPECT_FALSE(SaveSubjectChartPicture(d, 1, 0, dir.filePath(QStringLiteral("fehlt/VNwA1.jpg")), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

// The \picwgoal and \pichgoal of every embedded picture in an RTF text.
QList<QSize> pictureGoals(const QString& rtf) {
    QList<QSize> goals;
    static const QRegularExpression re(QStringLiteral("\\\\picwgoal(\\d+)\\\\pichgoal(\\d+)"));
    for (auto it = re.globalMatch(rtf); it.hasNext();) {
        const auto m = it.next();
        goals << QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return goals;
}

class SubjectChartReportTest : public reportstest::ReportTest {
protected:
    // Given names of women in two periods, places of life in period 1, nothing else.
    SubjectRecords records() {
        SubjectStatistics s;
        twentyNames(s);
        addMentions(s, SubjectGivenNames, 1, QStringLiteral("Anna"), 3, 2);
        addMentions(s, SubjectGivenNames, 1, QStringLiteral("Jörg"), 1, 2);
        addMentions(s, SubjectPlaces, 1, QStringLiteral("Süderbrarup"), 2, 1);
        addMentions(s, SubjectPlaces, 1, QStringLiteral("Kiel"), 1, 1);
        return CopySubjectRecords(s);
    }
    const QStringList periods{QStringLiteral("alle"), QStringLiteral("bis 1800"), QStringLiteral("nach 1800")};
};

TEST_F(SubjectChartReportTest, AllCombinationsGiveTheirPicturesAndAReportWithTheirPrintSize) {
    const QString folder = outDir + QStringLiteral("Bilder Süd/");
    openReport(QStringLiteral("Sachgebiete.rtf"), SubjectChartsReportKind, QStringLiteral("Familie Süd"));
    ASSERT_EQ(report->OpenReportKind(), SubjectChartsReportKind);
    const SubjectChartRun run = SaveAllSubjectCharts(records(), periods, QStringLiteral("Familie Süd"), folder, 0,
                                                     report.get());
    report->CloseReportFile(false);
    ASSERT_TRUE(run.reason.isEmpty()) << run.reason.toStdString();
    // Given names of women: all periods, bis 1800, nach 1800; places of life: all, bis 1800.
    EXPECT_EQ(run.combinations, 5);
    QStringList names;
    for (const QString& p : run.written) names << QFileInfo(p).fileName();
    EXPECT_EQ(names, (QStringList{"VNwA0.jpg", "VNwB0.jpg", "VNwC0.jpg", "VNwA1.jpg", "VNwB1.jpg", "VNwC1.jpg",
                                  "VNwA2.jpg", "VNwB2.jpg", "VNwC2.jpg", "ORTwA0.jpg", "ORTwB0.jpg", "ORTwC0.jpg",
                                  "ORTwA1.jpg", "ORTwB1.jpg", "ORTwC1.jpg"}));

    const QString rtf = QString::fromLatin1(reportstest::readBytes(outDir + QStringLiteral("Sachgebiete.rtf")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Sachgebiets-Statistik: ") + RtfDataText(QStringLiteral("Familie Süd"))));
    EXPECT_EQ(rtf.count(QStringLiteral("{\\pict\\jpegblip")), 15);
    EXPECT_EQ(rtf.count(QStringLiteral("INCLUDEPICTURE")), 0) << "a link would be drawn beside the picture";
    // One heading per subject drawn, a new page before the second.
    EXPECT_EQ(rtf.count(QStringLiteral("\\page")), 1);
    EXPECT_TRUE(rtf.contains(QStringLiteral("Orte")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("Lebensphasen")));
    // At 299 dpi the bars and the pie print 85 mm (4816 twips) wide, the line half of that.
    const QList<QSize> goals = pictureGoals(rtf);
    ASSERT_EQ(goals.size(), 15);
    for (int i = 0; i < goals.size(); ++i) {
        const QSize pixels = SubjectChartPictureSize(i % 3 + 1);
        EXPECT_NEAR(goals.at(i).width(), pixels.width() * 1440.0 / 299, 1) << i;
        EXPECT_NEAR(goals.at(i).height(), pixels.height() * 1440.0 / 299, 1) << i;
    }
}

TEST_F(SubjectChartReportTest, TheHtmlFormSavesBarsAndPiesWithThePrefixAndAnUnwritableFolderIsSaid) {
    const QString folder = outDir + QStringLiteral("images/");
    const SubjectChartRun run =
        SaveAllSubjectCharts(records(), periods, QStringLiteral("T"), folder, 0, nullptr, true, QStringLiteral("s_"));
    ASSERT_TRUE(run.reason.isEmpty());
    EXPECT_EQ(run.written.size(), 10);
    for (const QString& p : run.written) {
        EXPECT_TRUE(QFileInfo(p).fileName().startsWith(QStringLiteral("s_"))) << p.toStdString();
        EXPECT_FALSE(QFileInfo(p).fileName().contains(QRegularExpression(QStringLiteral("^s_[A-Z]+wB"))));
        EXPECT_TRUE(QFileInfo::exists(p));
    }
    // A file where the folder should be.
    reportstest::writeBytes(outDir + QStringLiteral("besetzt"), "x");
    const SubjectChartRun failed =
        SaveAllSubjectCharts(records(), periods, QStringLiteral("T"), outDir + QStringLiteral("besetzt/sub/"), 0, nullptr);
    EXPECT_TRUE(failed.written.isEmpty());
    EXPECT_TRUE(failed.reason.endsWith(QStringLiteral("kann nicht angelegt werden"))) << failed.reason.toStdString();
}

// The pictures of a PDF as pdfimages lists them: width, height, x-ppi.
QList<std::array<int, 3>> subjectPdfImages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(60000);
    QList<std::array<int, 3>> images;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const QStringList c = line.simplified().split(u' ');
        if (c.size() >= 14 && c.at(2) == QLatin1String("image"))
            images << std::array<int, 3>{c.at(3).toInt(), c.at(4).toInt(), c.at(12).toInt()};
    }
    return images;
}

TEST_F(SubjectChartReportTest, LibreOfficeShowsThePicturesAtTheirPrintSize) {
    for (const char* tool : {"soffice", "pdfimages"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            if (testsupport::runningInCi()) FAIL() << tool << " missing";
            GTEST_SKIP() << tool << " missing";
        }
    openReport(QStringLiteral("Sachgebiete.rtf"), SubjectChartsReportKind, QStringLiteral("Familie Süd"));
    ASSERT_EQ(report->OpenReportKind(), SubjectChartsReportKind);
    SubjectRecords r = records();
    const SubjectChartRun run =
        SaveAllSubjectCharts(r, {QStringLiteral("alle")}, QStringLiteral("Familie Süd"), outDir + QStringLiteral("B/"), 0,
                             report.get());
    report->CloseReportFile(false);
    ASSERT_EQ(run.written.size(), 6);
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Sachgebiete.rtf"),
                                                            QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    // Only the pictures themselves: no mark of a few pixels beside them, which LibreOffice
    // draws for a picture link it follows.
    const QList<std::array<int, 3>> images = subjectPdfImages(pdf);
    QString listed;
    for (const auto& i : images) listed += QStringLiteral("%1x%2@%3 ").arg(i[0]).arg(i[1]).arg(i[2]);
    ASSERT_EQ(images.size(), 6) << listed.toStdString();
    for (int i = 0; i < images.size(); ++i) {
        const QSize pixels = SubjectChartPictureSize(i % 3 + 1);
        EXPECT_EQ(images.at(i)[0], pixels.width()) << i;
        EXPECT_EQ(images.at(i)[1], pixels.height()) << i;
        // Printed at the resolution the picture carries, so 85 mm (or 42.5 mm) wide.
        EXPECT_NEAR(images.at(i)[2], 299, 3) << i;
    }
}

// ------------------------------------------------------------------ the window

class SubjectWindowTest : public reportstest::ReportTest {};

TEST_F(SubjectWindowTest, WeiterRunsThroughBothCategoriesAndWrapsAround) {
    SubjectStatistics s;
    twentyNames(s);
    for (int p : {1, 2}) {
        addMentions(s, SubjectGivenNames, 2, QStringLiteral("Georg"), 2, p);
        addMentions(s, SubjectGivenNames, 2, QStringLiteral("Hans"), 1, p);
    }
    TFDiagr w;
    w.ShowStatistics(QStringLiteral("T"), {QStringLiteral("alle"), QStringLiteral("bis 1800"), QStringLiteral("nach 1800")},
                     CopySubjectRecords(s), outDir + QStringLiteral("bilder/"), home_->path());
    EXPECT_EQ(w.positionIndex(), 0);
    EXPECT_TRUE(w.shown().drawn);
    EXPECT_FALSE(w.NoDataLabel->isVisibleTo(&w));
    EXPECT_TRUE(w.SavePanel->isVisibleTo(&w));
    // 0..2 women, 3..5 men, then women again.
    const int expectedCategory[] = {1, 1, 2, 2, 2, 1};
    const int expectedPeriod[] = {1, 2, 0, 1, 2, 0};
    for (int step = 0; step < 6; ++step) {
        w.Button1->click();
        EXPECT_EQ(w.PerBar->value(), expectedPeriod[step]) << step;
        EXPECT_EQ(w.PersSecond->isChecked(), expectedCategory[step] == 2) << step;
        EXPECT_EQ(w.shown().category, expectedCategory[step]) << step;
    }
    EXPECT_EQ(w.positionIndex(), 0);
    // Choosing the period and the category by hand draws that combination.
    w.PersSecond->click();
    w.PerBar->setValue(2);
    EXPECT_EQ(w.positionIndex(), 5);
    EXPECT_EQ(w.shown().bars.first().name, QStringLiteral("Georg"));
    // Women after 1800: nothing counted.
    w.PersFirst->click();
    EXPECT_FALSE(w.shown().drawn);
    EXPECT_TRUE(w.NoDataLabel->isVisibleTo(&w));
    EXPECT_FALSE(w.SavePanel->isVisibleTo(&w));
    EXPECT_FALSE(w.Chart1->isVisibleTo(&w));

    // "Orte" names its categories after places.
    w.TypGrp->setCurrentRow(7);
    EXPECT_EQ(w.PersFirst->text(), QStringLiteral("Lebensorte"));
    EXPECT_EQ(w.PersSecond->text(), QStringLiteral("Pfarreien, Amtsorte"));
    w.TypGrp->setCurrentRow(0);
    EXPECT_EQ(w.PersFirst->text(), QStringLiteral("weiblich"));

    // The pie turns by the step.
    w.LinksBtn->click();
    w.LinksBtn->click();
    w.LinksBtn->click();
    EXPECT_EQ(w.pieAngle(), 45);
}

TEST_F(SubjectWindowTest, SavingAndTheResolutionOfTheSavedPictures) {
    SubjectStatistics s;
    twentyNames(s);
    TFDiagr w;
    const QString folder = outDir + QStringLiteral("bilder/");
    w.ShowStatistics(QStringLiteral("T"), {QStringLiteral("alle"), QStringLiteral("bis 1800")}, CopySubjectRecords(s),
                     folder, home_->path());
    w.PerBar->setValue(1);
    const QString path = w.SaveDiagram(3);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("VNwC1.jpg"));
    EXPECT_EQ(QImage(path).size(), SubjectChartPictureSize(3));

    // "alle Diagramme" without a report: the pictures and the notice.
    const QStringList written = w.Button2Click();
    EXPECT_EQ(written.size(), 6);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().startsWith(QStringLiteral("Diagrammsatz Sachgebiete erstellt")));
    EXPECT_TRUE(w.Label16->isVisibleTo(&w));
    EXPECT_TRUE(w.Label16->text().startsWith(QStringLiteral("dpi=299: 84,9 x 59,5 mm"))) << w.Label16->text().toStdString();
    EXPECT_TRUE(w.Label15->text().contains(u',')) << w.Label15->text().toStdString();
    EXPECT_FALSE(w.Label15->text().contains(u'.')) << w.Label15->text().toStdString();

    // "Start": 100 mm wide gives 254 dpi to all of them.
    w.Edit1->setText(QStringLiteral("100"));
    EXPECT_EQ(w.Label13->text(), QStringLiteral("dpi neu: 254"));
    EXPECT_TRUE(w.Button6->isEnabled());
    EXPECT_EQ(w.Button6Click(), 6);
    EXPECT_EQ(subjectJfifDpi(folder + QStringLiteral("VNwB0.jpg")), 254);
    EXPECT_TRUE(w.Label16->text().startsWith(QStringLiteral("dpi=254: 100,0 x 70,0 mm")))
        << w.Label16->text().toStdString();
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("Es wurden 6 Diagramme geändert")));
    w.Edit1->setText(QStringLiteral("20"));
    EXPECT_EQ(w.Label13->text(), QStringLiteral("dpi neu: ??"));
    EXPECT_FALSE(w.Button6->isEnabled());

    // The picture width is kept in the database folder's "Diagr.ini".
    w.Edit1->setText(QStringLiteral("120"));
    w.WriteWindowSettings();
    TFDiagr again;
    again.ShowStatistics(QStringLiteral("T"), {QStringLiteral("alle")}, CopySubjectRecords(s), folder, home_->path());
    EXPECT_EQ(again.Edit1->text(), QStringLiteral("120"));
}

// The life-data window shares the picture controls: without data its title stays at the top
// (the notice takes the room of the charts), "Start" sets the resolution of its pictures,
// and "Analy.ini" keeps the picture width and the statistics title.
TEST_F(SubjectWindowTest, TheLifeDataWindowKeepsItsTitleAtTheTopAndSetsItsPicturesResolution) {
    LifeDataTables empty;
    empty.InitStatistics(StatisticsSettings());
    TFAnaly w;
    w.databaseDir = home_->path();
    w.resize(900, 700);
    const QString folder = outDir + QStringLiteral("ld/");
    w.ShowStatistics(QStringLiteral("Familie Süd"), empty, folder, false, 0);
    QCoreApplication::processEvents();
    w.layout()->activate();
    ASSERT_TRUE(w.PanelY->isVisibleTo(&w));
    EXPECT_LT(w.TitleLabel->geometry().top(), 40);
    EXPECT_GT(w.PanelY->geometry().height(), 400);

    LifeDataTables filled;
    filled.InitStatistics(StatisticsSettings());
    for (double age : {12.0, 72.0, 74.0}) filled.AddLifeDataValue(0, 1, age, -1, 1);
    w.ShowStatistics(QStringLiteral("Familie Süd"), filled, folder, false, 3);
    w.layout()->activate();
    EXPECT_LT(w.TitleLabel->geometry().top(), 40);
    const QString upper = w.SaveDiagram(1);
    const QString lower = w.SaveDiagram(2);
    ASSERT_FALSE(upper.isEmpty());
    ASSERT_FALSE(lower.isEmpty());
    w.Edit1->setText(QStringLiteral("127"));
    EXPECT_EQ(w.Label9->text(), QStringLiteral("dpi neu: 200"));
    EXPECT_EQ(w.Button6Click(), 2);
    EXPECT_EQ(subjectJfifDpi(upper), 200);
    EXPECT_EQ(subjectJfifDpi(lower), 200);
    EXPECT_TRUE(w.Label6->text().startsWith(QStringLiteral("dpi=200: 127,0 x 63,5 mm"))) << w.Label6->text().toStdString();
    // The size at 96 dpi in German numbers too.
    EXPECT_TRUE(w.Label5->text().startsWith(QStringLiteral("Bei dpi=96: "))) << w.Label5->text().toStdString();
    EXPECT_TRUE(w.Label5->text().contains(u',')) << w.Label5->text().toStdString();
    EXPECT_FALSE(w.Label5->text().contains(u'.')) << w.Label5->text().toStdString();
    w.WriteWindowSettings();
    const settings::IniFile ini(home_->path() + QStringLiteral("Analy.ini"));
    EXPECT_EQ(ini.readString(QStringLiteral("Analy"), QStringLiteral("StaTit"), QString()), QStringLiteral("Familie Süd"));
    EXPECT_EQ(ini.readString(QStringLiteral("Analy"), QStringLiteral("Edit1"), QString()), QStringLiteral("127"));
}

}  // namespace
