// The life-data diagrams: every one of the 23 draws when its slots hold data and says
// "Keine Daten" (or "Nicht berechnet") when not, the shares and cumulative lines, the month
// and infant axes, the time diagrams, the picture names, and pictures written without a
// display at their fixed size with the resolution in their JPEG header; an unwritable folder.

#include "reports/statistics/lifedatadiagrams.h"
#include "reports/statistics/lifedatatables.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

using namespace reports;

namespace {

LifeDataTables filledTables(int interval = 10) {
    StatisticsSettings s;
    s.interval = interval;
    LifeDataTables t;
    t.InitStatistics(s);
    // Two values in every slot of the life data, in period 2.
    for (int k = 1; k <= 33; ++k) {
        const LifeDataSlot& slot = t.slot(k);
        for (int i = 1; i <= 2; ++i) t.AddLifeDataValue(0, k, slot.Origin + i * slot.Width, -1, 2);
    }
    t.AddLivingYears(YearLiving, 0, 1801, 1870);
    t.AddLivingYears(YearLiving, 1, 1805, 1880);
    for (double y : {1801.2, 1805.5, 1829.3}) t.CountYearEvent(YearBirths, 0, y);
    for (double y : {1825.3, 1831.4}) t.CountYearEvent(YearMarriages, 0, y);
    for (double y : {1870.4, 1880.2}) t.CountYearEvent(YearDeaths, 0, y);
    t.FillTimeDiagrams();
    return t;
}

// The resolution a JPEG's JFIF header carries (dots per inch), 0 when it has none.
int jfifDpi(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray b = f.read(64);
    const qsizetype at = b.indexOf(QByteArray("JFIF\0", 5));
    if (at < 0 || at + 12 > b.size()) return 0;
    const int units = uchar(b.at(at + 7));
    const int x = uchar(b.at(at + 8)) * 256 + uchar(b.at(at + 9));
    return units == 1 ? x : 0;
}

TEST(LifeDataDiagrams, EveryDiagramDrawsOrSaysThereAreNoData) {
    const LifeDataTables full = filledTables();
    LifeDataTables empty;
    empty.InitStatistics(StatisticsSettings());
    for (int item = 0; item < LifeDataDiagramCount; ++item) {
        const LifeDataDiagramItem& it = LifeDataDiagramAt(item);
        const int period = it.kind == DiagramKind::Time ? 3 : 2;  // the 19th century for the time diagrams
        const LifeDataDiagram d = ComputeLifeDataDiagram(full, item, period, QStringLiteral("Test"), true);
        EXPECT_TRUE(d.drawn) << it.text;
        EXPECT_TRUE(d.title.first().startsWith(QStringLiteral("Test: "))) << it.text;
        EXPECT_FALSE(d.bars.isEmpty()) << it.text;
        const LifeDataDiagram none = ComputeLifeDataDiagram(empty, item, period, QStringLiteral("Test"), true);
        EXPECT_FALSE(none.drawn) << it.text;
        EXPECT_EQ(none.noData, empty.slot(it.slot).Title + QStringLiteral(": Keine Daten")) << it.text;
        // The other periods of the filled tables hold nothing.
        if (it.kind != DiagramKind::Time) {
            EXPECT_FALSE(ComputeLifeDataDiagram(full, item, 1, QString(), true).drawn) << it.text;
        }
    }
    const LifeDataDiagram off = ComputeLifeDataDiagram(full, 19, 3, QString(), false);
    EXPECT_FALSE(off.drawn);
    EXPECT_EQ(off.noData, QStringLiteral("Lebende: Nicht berechnet"));
}

TEST(LifeDataDiagrams, SharesAndCumulativeLines) {
    LifeDataTables t;
    t.InitStatistics(StatisticsSettings());
    for (double age : {12.0, 72.0, 74.0}) t.AddLifeDataValue(0, 1, age, -1, 1);
    t.AddLifeDataValue(1, 1, 80.0, -1, 1);
    const LifeDataDiagram d = ComputeLifeDataDiagram(t, 0, 1, QStringLiteral("Familie Süd"), true);
    ASSERT_TRUE(d.drawn);
    EXPECT_EQ(d.number, 2);
    EXPECT_EQ(d.title, QStringList({"Familie Süd: Lebensalter", "bis 1640", "Ensemblegröße 3 bzw. 1"}));
    EXPECT_TRUE(d.legend);
    ASSERT_EQ(d.bars.size(), 2);
    EXPECT_EQ(d.bars.at(0).name, QStringLiteral("Männer"));
    // 72 and 74 share bin 15 (70 up to 75): two of three men.
    EXPECT_EQ(d.bars.at(0).points.at(15), QPointF(75, 200.0 / 3));
    EXPECT_EQ(d.bars.at(1).points.at(17), QPointF(85, 100.0));
    // The cumulative line starts at the origin, reaches 100 % and never falls.
    const QList<QPointF>& line = d.lines.at(0).points;
    EXPECT_EQ(line.first(), QPointF(0, 0));
    EXPECT_NEAR(line.last().y(), 100.0, 1e-9);
    for (qsizetype i = 1; i < line.size(); ++i) EXPECT_GE(line.at(i).y(), line.at(i - 1).y());
    EXPECT_DOUBLE_EQ(d.xMax, 90.0);
}

TEST(LifeDataDiagrams, MonthsAndWeeksHaveTheirOwnAxes) {
    LifeDataTables t;
    t.InitStatistics(StatisticsSettings());
    for (int month : {1, 5, 5, 12}) t.AddLifeDataValue(0, 31, month, -1, 1);
    t.AddLifeDataValue(0, 31, 0, -1, 1);  // no month: left out of the diagram, counted in the total
    const LifeDataDiagram m = ComputeLifeDataDiagram(t, 17, 0, QString(), true);
    ASSERT_TRUE(m.drawn);
    ASSERT_EQ(m.bars.at(0).points.size(), 12);
    EXPECT_EQ(m.bars.at(0).labels.first(), QStringLiteral("Jan"));
    EXPECT_EQ(m.bars.at(0).labels.last(), QStringLiteral("Dez"));
    EXPECT_EQ(m.bars.at(0).points.at(4), QPointF(4, 40.0));  // May: 2 of 5
    EXPECT_DOUBLE_EQ(m.xMin, 0);
    EXPECT_DOUBLE_EQ(m.xMax, 11);

    LifeDataTables w;
    w.InitStatistics(StatisticsSettings());
    for (double age : {0.01, 0.05}) w.AddLifeDataValue(1, 5, age, -1, 1);
    const LifeDataDiagram infants = ComputeLifeDataDiagram(w, 2, 0, QString(), true);
    ASSERT_TRUE(infants.drawn);
    // Weeks: the x value is the bin number, the axis ends at bin 13.
    EXPECT_EQ(infants.bars.at(1).points.at(3), QPointF(3, 50.0));
    EXPECT_DOUBLE_EQ(infants.xMax, 13);
    EXPECT_TRUE(infants.bars.at(0).points.isEmpty());  // no boys
}

// Numbers on the diagrams are written as the German interface writes them: "39,38", not
// "39.38", on the bars' captions and on the axes the chart writes itself.
TEST(LifeDataDiagrams, NumbersAreWrittenWithADecimalComma) {
    const LifeDataTables full = filledTables();
    static const QRegularExpression point(QStringLiteral("\\d\\.\\d"));
    QStringList fractions;
    for (int item = 0; item < LifeDataDiagramCount; ++item) {
        const LifeDataDiagramItem& it = LifeDataDiagramAt(item);
        const LifeDataDiagram d =
            ComputeLifeDataDiagram(full, item, it.kind == DiagramKind::Time ? 3 : 2, QStringLiteral("Test"), true);
        for (int chart : {1, 2}) {
            SCOPED_TRACE(std::string(it.text) + " " + std::to_string(chart));
            std::unique_ptr<QChart> c(CreateDiagramChart(d, chart));
            EXPECT_TRUE(c->localizeNumbers());
            EXPECT_EQ(c->locale().decimalPoint(), QStringLiteral(","));
            for (QAbstractAxis* axis : c->axes())
                if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
                    for (const QString& caption : categories->categories()) {
                        EXPECT_FALSE(point.match(caption).hasMatch()) << caption.toStdString();
                        if (caption.contains(u',')) fractions << caption;
                    }
        }
    }
    EXPECT_FALSE(fractions.isEmpty()) << "no diagram with fractional bins to look at";
}

TEST(LifeDataDiagrams, TimeDiagramsShowLivingPersonsAndRates) {
    const LifeDataTables t = filledTables(10);
    const LifeDataDiagram living = ComputeLifeDataDiagram(t, 19, 3, QStringLiteral("T"), true);
    ASSERT_TRUE(living.drawn);
    EXPECT_EQ(living.title, QStringList({"T: Lebende", "1800..1900"}));
    EXPECT_EQ(living.valueTitle, QStringLiteral("Anzahl"));
    EXPECT_DOUBLE_EQ(living.labelStep, 10);
    // 1831-1840 (bin 4): one man and one woman living.
    EXPECT_EQ(living.bars.at(0).points.at(4), QPointF(40, 1));
    EXPECT_EQ(living.bars.at(1).points.at(4), QPointF(40, 1));
    const LifeDataDiagram births = ComputeLifeDataDiagram(t, 20, 3, QStringLiteral("T"), true);
    ASSERT_TRUE(births.drawn);
    EXPECT_FALSE(births.legend);
    // 1821-1830 (bin 3): one birth among two living persons.
    EXPECT_EQ(births.bars.at(0).points.at(3), QPointF(30, 50.0));
    // 1791-1800 (bin 0): nobody living, no rate.
    EXPECT_EQ(births.bars.at(0).points.at(0), QPointF(0, 0));
}

TEST(LifeDataDiagrams, PictureNamesCarryNumberChartAndPeriod) {
    EXPECT_EQ(LifeDataDiagramFileName(10, 1, 2), QStringLiteral("LD10A2.jpg"));
    EXPECT_EQ(LifeDataDiagramFileName(2, 2, 0), QStringLiteral("LD02B0.jpg"));
    EXPECT_EQ(LifeDataDiagramAt(4).number, 10);
    EXPECT_EQ(LifeDataDiagramOfSlot(10), 4);
    EXPECT_EQ(LifeDataDiagramOfSlot(35), 19);
    EXPECT_EQ(LifeDataDiagramOfSlot(37), 21);
}

TEST(LifeDataDiagrams, PicturesHaveTheirFixedSizeAndResolution) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const LifeDataTables t = filledTables();
    QString reason;
    const QStringList written = SaveAllDiagramPictures(t, QStringLiteral("Test"), true, dir.filePath("Süd"),
                                                       QString(), &reason);
    EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
    // Periods 0 ("alle") and 2 hold the 19 life-data diagrams, the 19th century the 4 time
    // diagrams; each with both charts.
    EXPECT_EQ(written.size(), (19 * 2 + 4) * 2);
    EXPECT_TRUE(written.contains(QDir(dir.filePath("Süd")).filePath(QStringLiteral("LD10A2.jpg"))));
    EXPECT_TRUE(written.contains(QDir(dir.filePath("Süd")).filePath(QStringLiteral("LD34B3.jpg"))));
    for (const QString& path : {written.first(), written.last()}) {
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(image.size(), DiagramPictureSize);
        EXPECT_EQ(jfifDpi(path), DiagramPictureDpi) << path.toStdString();
        // Something was drawn: titles, axes and bars darken a good part of the picture.
        int dark = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4) dark += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
        EXPECT_GT(dark, 200) << path.toStdString();
    }
    // The same diagram drawn twice gives the same picture.
    const LifeDataDiagram d = ComputeLifeDataDiagram(t, 0, 2, QStringLiteral("Test"), true);
    ASSERT_TRUE(SaveDiagramPicture(d, 1, dir.filePath("a.jpg")));
    ASSERT_TRUE(SaveDiagramPicture(d, 1, dir.filePath("b.jpg")));
    QFile a(dir.filePath("a.jpg")), b(dir.filePath("b.jpg"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(LifeDataDiagrams, AnUnwritableFolderIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file where the folder should be.
    QFile blocker(dir.filePath("Bilder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString reason;
    const QStringList written =
        SaveAllDiagramPictures(filledTables(), QStringLiteral("T"), false, dir.filePath("Bilder/Stat"), QString(), &reason);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(reason.contains(QStringLiteral("kann nicht angelegt werden"))) << reason.toStdString();
    // A picture into a folder that is gone.
    const LifeDataDiagram d = ComputeLifeDataDiagram(filledTables(), 0, 2, QString(), true);
    EXPECT_FALSE(SaveDiagramPicture(d, 1, dir.filePath("fehlt/LD02A2.jpg"), &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("LD02A2.jpg")));
}

}  // namespace

namespace {

// The texts a chart shows at `size` (title, axis titles and captions, legend), as laid out.
QStringList shownTexts(QChart& chart, QSizeF size) {
    QGraphicsScene scene;
    scene.addItem(&chart);
    chart.setGeometry(QRectF(QPointF(0, 0), size));
    QCoreApplication::processEvents();
    QImage image(size.toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    scene.render(&painter);
    painter.end();
    QStringList texts;
    for (QGraphicsItem* item : scene.items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    scene.removeItem(&chart);
    return texts;
}

}  // namespace

// Every title, axis title and caption stands whole, at the size the window shows a chart as it
// opens as well as in the picture: a long title is broken at blanks, not cut to "...", and
// captions with no room side by side stand upright. In a chart squeezed by a small screen the
// captions may run short of room, the title still stands whole.
TEST(LifeDataDiagrams, TitlesAndCaptionsStandWholeInTheWindowAndThePicture) {
    const LifeDataTables full = filledTables(5);
    const QString title = QStringLiteral("NF Wiśniewska-Müller *11.08.1889 in Groß Öchsenfurt");
    for (const QSizeF size : {QSizeF(DiagramPictureSize * 3 / 4), QSizeF(DiagramPictureSize), QSizeF(460, 300)}) {
        const bool roomy = size.width() >= DiagramPictureSize.width() * 3 / 4;
        for (int item = 0; item < LifeDataDiagramCount; ++item) {
            const LifeDataDiagramItem& it = LifeDataDiagramAt(item);
            const LifeDataDiagram d = ComputeLifeDataDiagram(full, item, it.kind == DiagramKind::Time ? 3 : 2, title, true);
            if (!d.drawn) continue;
            for (int chart : {1, 2}) {
                SCOPED_TRACE(std::string(it.text) + " " + std::to_string(chart) + " at " +
                             std::to_string(int(size.width())));
                std::unique_ptr<QChart> c(CreateDiagramChart(d, chart, size));
                const QStringList texts = shownTexts(*c, size);
                for (const QString& t : texts)
                    if (roomy || t.contains(QStringLiteral("Wiśniewska")))
                        EXPECT_FALSE(t.contains(QStringLiteral("...")) || t.contains(u'…')) << t.toStdString();
                // The title's words, all of them, in order.
                const QString shownTitle = texts.filter(QStringLiteral("Wiśniewska")).value(0).simplified();
                EXPECT_EQ(shownTitle, d.title.join(u' ').simplified());
            }
        }
    }
}
