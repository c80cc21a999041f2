/*
 * Turns the counted life-data tables into diagrams and the diagrams into JPEG pictures.
 * ComputeLifeDataDiagram picks a table row by item, reads the counts of its slots for one period
 * or century and returns plain data: titles, axis range, bar and line series, or a "no data" text.
 * CreateDiagramChart builds a Qt chart from that data, as bars for chart 1 and as lines otherwise,
 * and fits title and captions to the size. SaveDiagramPicture joins this to SaveChartPicture,
 * which renders, encodes and writes the file; SaveAllDiagramPictures runs the chain over the whole
 * table. Saving needs a running QApplication, while computing works on the tables alone.
 */
#include "reports/statistics/lifedatadiagrams.h"

#include "common/safefilewriter.h"
#include "common/textroutines.h"
#include "reports/statistics/lifedatatables.h"
#include "reports/statistics/statisticsreport.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace reports {

namespace {

// The row index is the item number used by callers, so the order matters: rows 0 to 18 are counted
// by period, rows 19 to 22 (kind Time) by century, and SaveAllDiagramPictures splits its loops at
// 19. The first number is the slot; a Paired row also reads the slot after it.
const LifeDataDiagramItem kDiagramItems[LifeDataDiagramCount] = {
    {"Lebensalter", 1, DiagramKind::Paired, 2},
    {"Alter verstorb. Kinder", 3, DiagramKind::Paired, 4},
    {"Alter verst. Säuglinge 1", 5, DiagramKind::Paired, 6},
    {"Alter verst. Säuglinge 2", 7, DiagramKind::Paired, 8},
    {"Alter bei 1. Heirat", 9, DiagramKind::Paired, 10},
    {"Alter bei Wiederheirat", 11, DiagramKind::Paired, 12},
    {"Altersunterschied", 13, DiagramKind::Paired, 14},
    {"Zeit bis Wiederheirat", 15, DiagramKind::Paired, 16},
    {"1. Kind nach Heirat", 17, DiagramKind::Single, 17},
    {"Alter beim 1. Kind", 18, DiagramKind::Paired, 19},
    {"Alter bei Entbindung", 20, DiagramKind::Paired, 21},
    {"Altersabstand Kinder", 22, DiagramKind::Single, 22},
    {"Alter beim letztem Kind", 23, DiagramKind::Paired, 24},
    {"Geburten pro Ehe", 25, DiagramKind::Single, 25},
    {"Ehen pro Person", 26, DiagramKind::Paired, 27},
    {"Saisonabhängigkeit", 28, DiagramKind::Paired, 29},
    {"Dauer Witwenstand", 30, DiagramKind::Single, 30},
    {"Sterbemonate", 31, DiagramKind::Paired, 32},
    {"Dauer der Ehen", 33, DiagramKind::Single, 33},
    {"Lebende", 34, DiagramKind::Time, 34},
    {"Geburten", 36, DiagramKind::Time, 36},
    {"Heiraten", 37, DiagramKind::Time, 37},
    {"Sterbefälle", 38, DiagramKind::Time, 38},
};

// Index 0 is January, whereas the month bins start at 1, so bin i reads entry i - 1. The texts
// must stay ASCII because fillShares wraps them as Latin-1.
const char* const kMonthNames[12] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// Bins run from 0 to `bins` inclusive, so bins + 1 counts are added. fillShares walks the same
// range, which is why its shares add up to 100.
int slotTotal(const LifeDataTables& t, int k, int p, int bins) {
    int n = 0;
    for (int b = 0; b <= bins; ++b) n += t.count(p, b, k);
    return n;
}

// p counts centuries from 1500: 0 gives "1500..1600", 3 gives "1800..1900".
QString centuryCaption(int p) { return QString::number(1500 + 100 * p) + QStringLiteral("..") + QString::number(1600 + 100 * p); }

// Bars and cumulative lines of one slot with the shares of its bins.
void fillShares(const LifeDataTables& t, int k, int p, int bins, int n, bool infants, bool months, DiagramSeries& bar,
                DiagramSeries& line) {
    const LifeDataSlot& s = t.slot(k);
    bar.name = line.name = s.SeriesName;
    bar.colour = line.colour = s.Colour;
    // An empty side of a pair keeps its name and colour but gets no points; this also avoids
    // dividing by zero.
    if (n <= 0) return;
    double cumulative = 0;
    for (int i = 0; i <= bins; ++i) {
        const double share = t.count(p, i, k) * 100.0 / n;
        // Added before the month test below, so bin 0 still counts in the cumulative line although
        // it has no bar. With 2 counts in bin 0 and 8 in the months, the January point starts from
        // 20 %.
        cumulative += share;
        if (months) {
            if (i == 0 || i > 12) continue;
            bar.points << QPointF(i - 1, share);
            bar.labels << QLatin1String(kMonthNames[i - 1]);
            line.points << QPointF(i - 1, cumulative);
            line.labels << QLatin1String(kMonthNames[i - 1]);
            continue;
        }
        // Infant slots advance by 1 per bin whatever Width says; ComputeLifeDataDiagram sets xMax
        // with the same unit step, and the two must agree.
        const double x = infants ? s.Origin + i : s.Origin + i * s.Width;
        bar.points << QPointF(x, share);
        // The line begins at zero and climbs to bin 0's share within a hundredth of a bin, so that
        // share shows as a near-vertical rise at the origin. Later bins add one point each.
        if (i == 0) {
            line.points << QPointF(s.Origin, 0);
            line.points << QPointF(s.Origin + 0.01 * (infants ? 1 : s.Width), cumulative);
        } else {
            line.points << QPointF(x, cumulative);
        }
    }
}

// A bin's edge under its bar: whole numbers without decimals.
QString binCaption(double x) {
    if (x == std::trunc(x)) return QString::number(static_cast<long long>(x));
    return StatisticsLocale().toString(x, 'f', 2);
}

// The value axis from 0 to a round top above `top`, with round ticks (1, 2, 2.5 or 5 times
// a power of ten, at most six steps) and as many decimals as the step needs: no tick reads
// "6,563", and a share of 100 % ends at 100.
void setRoundValueRange(QValueAxis& axis, double top) {
    // Written as a negation so that NaN is caught along with zero and negative values, for which
    // the logarithm below has no usable result.
    if (!(top > 0)) top = 1;
    const double raw = top / 6;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Stands if rounding lets no factor reach `raw`. Example: top 39.38 gives raw 6.56 and power
    // 1; 1, 2, 2.5 and 5 are too small, so the step is 10 and the axis runs from 0 to 40. Top 100
    // gives raw 16.7, power 10 and step 20.
    double step = 10 * power;
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (f * power >= raw - 1e-12) {
            step = f * power;
            break;
        }
    // The small allowance keeps a cumulative sum that ends a hair above 100 through rounding from
    // adding a sixth step and stretching the axis to 120.
    const int steps = std::max(1, int(std::ceil(top / step - 1e-9)));
    axis.setRange(0, steps * step);
    axis.setTickType(QValueAxis::TicksFixed);
    axis.setTickCount(steps + 1);
    int decimals = 0;
    // Raises the decimals until the step, scaled by that power of ten, is whole: 20 needs 0, 2.5
    // needs 1, 0.25 needs 2. Four is the limit.
    while (decimals < 4 && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    axis.setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + u'f');
}

}  // namespace

// Clamps the item, so -1 gives the first row and a number past the end the last; the reference is
// valid for any argument.
const LifeDataDiagramItem& LifeDataDiagramAt(int item) { return kDiagramItems[std::clamp(item, 0, LifeDataDiagramCount - 1)]; }

// Finds the row that shows slot k, either as its own slot or as the second one of its diagram: 2
// gives item 0, 35 gives item 19. Slots 36 and 37 are excluded from the second case because their
// neighbours have rows of their own; otherwise 37 would stop at the row of 36. Returns -1 when no
// row matches.
int LifeDataDiagramOfSlot(int k) {
    for (int i = 0; i < LifeDataDiagramCount; ++i) {
        const LifeDataDiagramItem& it = kDiagramItems[i];
        if (k == it.slot || (it.kind != DiagramKind::Single && k == it.slot + 1 && it.slot != 36 && it.slot != 37))
            return i;
    }
    return -1;
}

// Chart 2 gets the letter B, any other value A. Number 2, chart 1, period 0 gives "LD02A0.jpg";
// the period is held to one digit.
QString LifeDataDiagramFileName(int number, int chart, int period) {
    return QStringLiteral("LD") + QString::number(number).rightJustified(2, u'0') + (chart == 2 ? u'B' : u'A') +
           QString::number(std::clamp(period, 0, 9)) + QStringLiteral(".jpg");
}

// p is a century index for Time rows and a period index for the others. The early returns with
// `noData` leave before `drawn` is set, and callers test `drawn` before using the series.
LifeDataDiagram ComputeLifeDataDiagram(const LifeDataTables& t, int item, int p, const QString& statisticsTitle,
                                       bool timeDiagrams) {
    const LifeDataDiagramItem& it = LifeDataDiagramAt(item);
    const int k = it.slot;
    const LifeDataSlot& s = t.slot(k);
    LifeDataDiagram d;
    d.number = it.number;
    d.axisTitle = s.AxisTitle;
    d.xMin = s.Origin;
    d.xMax = s.Origin + (s.Bins - 1) * s.Width;
    d.lowerChart = s.Bins > 1;
    const QString heading = statisticsTitle + QStringLiteral(": ") + s.Title;

    if (it.kind == DiagramKind::Time) {
        if (!timeDiagrams) {
            d.noData = s.Title + QStringLiteral(": Nicht berechnet");
            return d;
        }
        // Slot 34 is drawn together with 35 as plain counts; the other time slots are drawn as a
        // single series of percentages.
        const bool two = k == 34;
        const int n = slotTotal(t, k, p, s.Bins) + (two ? slotTotal(t, k + 1, p, s.Bins) : 0);
        if (n < 2) {
            d.noData = s.Title + QStringLiteral(": Keine Daten");
            return d;
        }
        d.title = {heading, centuryCaption(p)};
        d.valueTitle = two ? QStringLiteral("Anzahl") : QStringLiteral("Anteil %");
        d.labelStep = s.Width;
        d.legend = two;
        DiagramSeries first{s.SeriesName, s.Colour, {}, {}};
        DiagramSeries second{t.slot(k + 1).SeriesName, t.slot(k + 1).Colour, {}, {}};
        for (int i = 0; i <= s.Bins; ++i) {
            const double x = i * s.Width;
            if (two) {
                first.points << QPointF(x, t.count(p, i, 34));
                second.points << QPointF(x, t.count(p, i, 35));
            } else {
                // The two living counts of the same bin are the base of the percentage: 3 events
                // against 40 + 20 living give 5 %. A bin with nobody living gives 0 instead of a
                // division by zero.
                const int living = t.count(p, i, 34) + t.count(p, i, 35);
                first.points << QPointF(x, living > 0 ? t.count(p, i, k) * 100.0 / living : 0.0);
            }
        }
        d.bars << first;
        d.lines << first;
        if (two) {
            d.bars << second;
            d.lines << second;
        }
        d.drawn = true;
        return d;
    }

    const QString caption = t.PeriodCaptions().value(p);
    d.valueTitle = QStringLiteral("Anteil %");
    d.labelStep = s.Step;
    if (it.kind == DiagramKind::Single) {
        const int n = slotTotal(t, k, p, s.Bins);
        if (n < 2) {
            d.noData = s.Title + QStringLiteral(": Keine Daten");
            return d;
        }
        // Twins are named beside the ensemble size, not added to n, which stays the base of the
        // shares: "40+3 Zwillinge" means shares of 40.
        QString ensemble = QStringLiteral("Ensemblegröße ") + QString::number(n);
        if (k == 22 && t.twinCount(p) > 0)
            ensemble += u'+' + QString::number(t.twinCount(p)) + QStringLiteral(" Zwillinge");
        d.title = {heading, caption, ensemble};
        DiagramSeries bar, line;
        fillShares(t, k, p, s.Bins, n, false, false, bar, line);
        d.bars << bar;
        d.lines << line;
        d.drawn = true;
        return d;
    }

    const int n1 = slotTotal(t, k, p, s.Bins);
    const int n2 = slotTotal(t, k + 1, p, s.Bins);
    // The two sides are tested together, so a pair with one empty side is still drawn if the other
    // has at least two counts.
    if (n1 + n2 < 2) {
        d.noData = s.Title + QStringLiteral(": Keine Daten");
        return d;
    }
    d.title = {heading, caption,
               QStringLiteral("Ensemblegröße ") + QString::number(n1) + QStringLiteral(" bzw. ") + QString::number(n2)};
    d.legend = true;
    // Slot 3 overrides the table's Step with a label every half unit.
    if (k == 3) d.labelStep = 0.5;
    const bool infants = k == 5 || k == 7;
    const bool months = k == 28 || k == 31;
    if (infants) d.xMax = s.Origin + s.Bins - 1;
    // Month points sit at 0 for January to 11 for December, as fillShares places them, so the
    // slot's own origin and width do not apply.
    if (months) {
        d.xMin = 0;
        d.xMax = 11;
    }
    // Each side is divided by its own total, which makes groups of different size comparable: 5 of
    // 10 and 50 of 100 both show as 50 %.
    DiagramSeries bar1, line1, bar2, line2;
    fillShares(t, k, p, s.Bins, n1, infants, months, bar1, line1);
    fillShares(t, k + 1, p, s.Bins, n2, infants, months, bar2, line2);
    d.bars << bar1 << bar2;
    d.lines << line1 << line2;
    d.drawn = true;
    return d;
}

// Fixed to German, so captions and axis numbers do not change with the system's locale.
QLocale StatisticsLocale() { return QLocale(QLocale::German, QLocale::Germany); }

// The chart is returned without a parent and belongs to the caller; the series and axes added to
// it belong to the chart.
QChart* CreateDiagramChart(const LifeDataDiagram& d, int chart, QSizeF size) {
    auto* c = new QChart;
    c->setAnimationOptions(QChart::NoAnimation);
    // Numbers of the axes as the German interface writes them ("39,38").
    c->setLocale(StatisticsLocale());
    c->setLocalizeNumbers(true);
    c->setTheme(QChart::ChartThemeLight);
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    c->setTitleFont(titleFont);
    c->setTitleBrush(QColor(0, 0, 160));
    c->legend()->setVisible(d.legend);
    c->legend()->setAlignment(Qt::AlignBottom);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    c->legend()->setFont(small);
    // Without data the chart gets no series and no axes, only its title.
    if (!d.drawn) {
        fitDiagramChart(*c, d, size);
        return c;
    }

    auto* y = new QValueAxis;
    y->setTitleText(d.valueTitle);
    y->setLabelFormat(QStringLiteral("%.4g"));
    y->setLabelsFont(small);
    y->setTitleFont(small);
    // Collects the highest value of either chart form. The value axis can be scaled only after the
    // loops, once this is known.
    double top = 0;

    if (chart == 1) {
        auto* series = new QBarSeries;
        QStringList categories;
        bool first = true;
        for (const DiagramSeries& s : d.bars) {
            auto* set = new QBarSet(s.name);
            set->setColor(s.colour);
            set->setBorderColor(s.colour.darker(130));
            for (const QPointF& pt : s.points) {
                *set << pt.y();
                top = std::max(top, pt.y());
            }
            // Captions come from the first series alone, since the sets of a pair stand side by
            // side over the same category. Month labels are used where present, otherwise the
            // bin's x value.
            if (first) {
                for (qsizetype i = 0; i < s.points.size(); ++i)
                    categories << (i < s.labels.size() ? s.labels.at(i) : binCaption(s.points.at(i).x()));
                first = false;
            }
            series->append(set);
        }
        // Series and axes must be in the chart before attachAxis can connect them, so the order of
        // these calls matters.
        c->addSeries(series);
        auto* x = new QBarCategoryAxis;
        x->append(categories);
        x->setTitleText(d.axisTitle);
        x->setLabelsFont(small);
        x->setTitleFont(small);
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
    } else {
        auto* x = new QValueAxis;
        x->setTitleText(d.axisTitle);
        // Keeps the range at least 1 wide; a slot with one bin would otherwise give xMax equal to
        // xMin.
        x->setRange(d.xMin, std::max(d.xMax, d.xMin + 1));
        x->setLabelFormat(QStringLiteral("%.4g"));
        x->setLabelsFont(small);
        x->setTitleFont(small);
        // Ticks are counted from xMin, so the first label stands at the origin. A step of 0 keeps
        // the axis's default ticks.
        if (d.labelStep > 0) {
            x->setTickType(QValueAxis::TicksDynamic);
            x->setTickAnchor(d.xMin);
            x->setTickInterval(d.labelStep);
        }
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        for (const DiagramSeries& s : d.lines) {
            auto* series = new QLineSeries;
            series->setName(s.name);
            QPen pen(s.colour);
            pen.setWidth(2);
            series->setPen(pen);
            for (const QPointF& pt : s.points) {
                series->append(pt);
                top = std::max(top, pt.y());
            }
            c->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
        }
    }
    setRoundValueRange(*y, top);
    fitDiagramChart(*c, d, size);
    return c;
}

namespace {

// The title's lines broken at blanks so that each fits `width` pixels in `font`; a word wider
// than that stands on a line of its own.
QStringList fittedLines(const QStringList& lines, const QFont& font, qreal width) {
    // Fills lines greedily: a word that would push the line past the width starts the next one.
    // Runs of blanks shrink to one, and an empty input line stays as an empty line.
    const QFontMetricsF metrics(font);
    QStringList out;
    for (const QString& line : lines) {
        QString current;
        for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
            const QString wider = current.isEmpty() ? word : current + u' ' + word;
            if (!current.isEmpty() && metrics.horizontalAdvance(wider) > width) {
                out << current;
                current = word;
            } else {
                current = wider;
            }
        }
        out << current;
    }
    return out;
}

// Room the chart's frame, its value axis and the space around the plot take from its width.
constexpr qreal kChartSideRoom = 60;
// Taken off only for the captions under the bars; the title may also use the space above the value
// axis.
constexpr qreal kValueAxisRoom = 70;

}  // namespace

// Lines are measured as plain text and escaped afterwards, because the joined title is rich text
// and a "<" or "&" in it would be read as markup. At least 80 pixels are assumed, and an unchanged
// title is not set again.
void fitChartTitle(QChart& chart, const QStringList& lines, qreal width) {
    const qreal room = width - chart.margins().left() - chart.margins().right() - kChartSideRoom;
    QStringList escaped;
    for (const QString& line : fittedLines(lines, chart.titleFont(), std::max<qreal>(room, 80)))
        escaped << line.toHtmlEscaped();
    const QString title = escaped.join(QStringLiteral("<br>"));
    if (chart.title() != title)
        chart.setTitle(title);
}

// Depends on the size, so it has to be called again when the chart is resized.
void fitDiagramChart(QChart& chart, const LifeDataDiagram& d, QSizeF size) {
    fitChartTitle(chart, d.title, size.width());
    // Captions under the bars stand side by side where each finds room under its bar, and
    // upright otherwise; they are never cut to "...".
    for (QAbstractAxis* axis : chart.axes(Qt::Horizontal)) {
        auto* bars = qobject_cast<QBarCategoryAxis*>(axis);
        // The line chart's value axis has no captions to turn, and an empty category axis would
        // lead to a division by zero below.
        if (!bars || bars->count() == 0)
            continue;
        const QFontMetricsF metrics(bars->labelsFont());
        qreal widest = 0;
        for (const QString& caption : bars->categories())
            widest = std::max(widest, metrics.horizontalAdvance(caption));
        const qreal plotWidth = size.width() - chart.margins().left() - chart.margins().right() - kChartSideRoom -
                                kValueAxisRoom;
        // Eight pixels are kept as a gap. With 630 pixels of plot and 21 bars each has 30: a
        // widest caption of 20 needs 28 and stays level, one of 25 needs 33 and all are turned.
        const bool sideBySide = widest + 8 <= plotWidth / bars->count();
        bars->setLabelsAngle(sideBySide ? 0 : -90);
    }
}

bool SaveDiagramPicture(const LifeDataDiagram& d, int chart, const QString& path, QString* reason, QSize size, int dpi) {
    // Tested before the chart is built, since chart items already need a QApplication; a
    // QCoreApplication alone is refused.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (reason) *reason = QStringLiteral("Diagramme brauchen eine Anwendung mit Fenstersystem");
        return false;
    }
    std::unique_ptr<QChart> c(CreateDiagramChart(d, chart, size));
    return SaveChartPicture(*c, path, reason, size, dpi);
}

// The chart stays the caller's, but it is given the picture's geometry and is in no scene
// afterwards. A chart shown elsewhere is taken out of its scene by addItem.
bool SaveChartPicture(QChart& chart, const QString& path, QString* reason, QSize size, int dpi) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (reason) *reason = QStringLiteral("Diagramme brauchen eine Anwendung mit Fenstersystem");
        return false;
    }
    QChart* c = &chart;
    QGraphicsScene scene;
    scene.addItem(c);
    c->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Drawn at 96 dpi whatever the screen says, so the picture is the same with or without a
    // display; the resolution the picture carries is set afterwards.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    {
        // The inner block ends the painter before the image is changed and encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // A scene deletes the items it still holds, so without this the caller's chart would be
    // destroyed when `scene` goes out of scope.
    scene.removeItem(c);
    // Converts dots per inch to dots per metre: 300 dpi gives 11811.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // Made whole in memory, then put in place by the safe writer: no name beside the picture
    // is written through, and a link planted under the picture's name is refused.
    QByteArray bytes = encodeImage(image, "JPG", 90);
    if (bytes.isEmpty()) {
        if (reason) *reason = path + QStringLiteral(" kann nicht geschrieben werden");
        return false;
    }
    // Works on the encoded bytes; a failure here returns before the target file is touched.
    if (!SetPictureResolution(bytes, dpi, reason)) return false;
    QString why;
    if (!WriteFileSafely(path, bytes, &why)) {
        if (reason) *reason = path + QStringLiteral(" kann nicht geschrieben werden: ") + why;
        return false;
    }
    return true;
}

// Returns the paths written so far and stops at the first failure, leaving earlier pictures in
// place. Undrawn diagrams are skipped, so a short list alone does not mean failure; `reason`
// tells, and as it is not cleared here it should be passed in empty.
QStringList SaveAllDiagramPictures(const LifeDataTables& t, const QString& statisticsTitle, bool timeDiagrams,
                                   const QString& folder, const QString& prefix, QString* reason) {
    QStringList written;
    if (!QDir().mkpath(folder)) {
        if (reason) *reason = folder + QStringLiteral(" kann nicht angelegt werden");
        return written;
    }
    const QDir dir(folder);
    // False means a failed write; a diagram without data counts as success.
    const auto save = [&](int item, int p) {
        const LifeDataDiagram d = ComputeLifeDataDiagram(t, item, p, statisticsTitle, timeDiagrams);
        if (!d.drawn) return true;
        for (int chart : {1, 2}) {
            if (chart == 2 && !d.lowerChart) continue;
            const QString path = dir.filePath(prefix + LifeDataDiagramFileName(d.number, chart, p));
            if (!SaveDiagramPicture(d, chart, path, reason)) return false;
            written << path;
        }
        return true;
    };
    for (int p = 0; p < t.periodCount(); ++p)
        for (int item = 0; item < 19; ++item)
            if (!save(item, p)) return written;
    // Here the digit in the file name is the century. It cannot clash with a period picture
    // because the rows' numbers differ.
    if (timeDiagrams)
        for (int c = 0; c < LifeDataCenturies; ++c)
            for (int item = 19; item < LifeDataDiagramCount; ++item)
                if (!save(item, c)) return written;
    return written;
}

}  // namespace reports
