/*
 * Ranks the entries of a subject by mentions and draws them as bars, a cumulative stair line and a
 * pie, which can be saved as pictures and placed in a report. ComputeSubjectCharts does the
 * counting once and returns a SubjectCharts value; CreateSubjectChart builds a QChart from it for
 * chart 1 (bars), 2 (line) or 3 (pie). SaveAllSubjectCharts runs through items, categories and
 * periods, skips combinations without enough data and saves the rest. The item table at the top
 * ties together the heading, the subject index and the file name code.
 */
#include "reports/statistics/subjectcharts.h"

#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/statistics/lifedatadiagrams.h"
#include "reports/statistics/statisticsreport.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QHorizontalStackedBarSeries>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace reports {

namespace {

// The position in this table is the item number used by SubjectChartAt and the order in which
// SaveAllSubjectCharts writes the subjects.
const SubjectChartItem kSubjectChartItems[SubjectChartItemCount] = {
    {"Vornamen", SubjectGivenNames, "VN"},
    {"zus.ges. Vornamen", SubjectCompoundNames, "ZN"},
    {"Lebensphasen", SubjectLifePhases, "LP"},
    {"Todesursachen", SubjectCauses, "TU"},
    {"Patenverwandtschaft", SubjectGodparentKinship, "PV"},
    {"Fam.Namen d. Paten", SubjectGodparentSurnames, "PFN"},
    {"Vorname nach Paten", SubjectGodparentGivenNames, "PVN"},
    {"Orte", SubjectPlaces, "ORT"},
};

// Colours are kept as the Windows colour values the charts were designed with ($00BBGGRR).
QColor subjectChartWinColour(unsigned v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

// The entry at index SubjectChartPieSlices colours the "andere" slice, the ones before it the
// ranks. The lowest byte is red, so 0x0000FF is red and 0x800000 a dark blue.
const unsigned kSubjectPiePalette[SubjectChartPieSlices + 1] = {0x0000FF, 0x800000, 0x00FFFF, 0xFFFFFF, 0x800080,
                                                                 0x00FF00, 0xFF0000, 0xFF00FF, 0xC0C0C0};

struct SubjectCategoryLook {
    unsigned gradientStart, gradientEnd, titleColour;
};
// Index 0 serves category 1, index 1 category 2. The decimal values use the same byte order:
// 14408703 is 0xDBDBFF, that is red 255, green 219, blue 219.
const SubjectCategoryLook kSubjectCategoryLooks[2] = {{14408703, 9934847, 0xFF0000}, {16772571, 16759694, 225}};

void styleSubjectChart(QChart& c, const SubjectCharts& d) {
    c.setAnimationOptions(QChart::NoAnimation);
    c.setLocale(StatisticsLocale());
    c.setLocalizeNumbers(true);
    // The theme sets its own background, title and colours, so it has to come before the brushes
    // and fonts below or it would overwrite them.
    c.setTheme(QChart::ChartThemeLight);
    const SubjectCategoryLook& look = kSubjectCategoryLooks[d.category == 2 ? 1 : 0];
    // Runs from the bottom edge to the top in coordinates relative to the chart, so it stretches
    // with the size. The start colour is at the bottom.
    QLinearGradient g(QPointF(0, 1), QPointF(0, 0));
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, subjectChartWinColour(look.gradientStart));
    g.setColorAt(1, subjectChartWinColour(look.gradientEnd));
    c.setBackgroundBrush(g);
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setPixelSize(14);
    titleFont.setBold(true);
    c.setTitleFont(titleFont);
    c.setTitleBrush(subjectChartWinColour(look.titleColour));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    c.legend()->setFont(small);
}

QString withTrailingSlash(QString folder) {
    // An empty folder stays empty; a slash would turn it into the root directory.
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

}  // namespace

// The copy keeps the subject index as its position, which is how SaveAllSubjectCharts looks
// records up. Later changes to the statistics do not reach it.
SubjectRecords CopySubjectRecords(const SubjectStatistics& s) {
    SubjectRecords r;
    for (int i = 0; i < SubjectCount; ++i) r[i] = s.record(i);
    return r;
}

// An item outside the table yields its first or last entry instead of reading past the end. The
// reference points into static data and stays valid.
const SubjectChartItem& SubjectChartAt(int item) {
    return kSubjectChartItems[std::clamp(item, 0, SubjectChartItemCount - 1)];
}

// These are the codes of kSubjectChartItems with m or w added, the way SubjectDiagramFileName
// begins its names. A code changed in the table must be changed here as well.
const QStringList& SubjectPictureCodes() {
    static const QStringList codes = {QStringLiteral("VNm"),  QStringLiteral("VNw"),  QStringLiteral("ZNm"),
                                      QStringLiteral("ZNw"),  QStringLiteral("LPm"),  QStringLiteral("LPw"),
                                      QStringLiteral("TUm"),  QStringLiteral("TUw"),  QStringLiteral("PVm"),
                                      QStringLiteral("PVw"),  QStringLiteral("PFNm"), QStringLiteral("PFNw"),
                                      QStringLiteral("PVNm"), QStringLiteral("PVNw"), QStringLiteral("ORTw"),
                                      QStringLiteral("ORTm")};
    return codes;
}

SubjectCharts ComputeSubjectCharts(const SubjectRecord& record, int period, int category,
                                   const QString& statisticsTitle, const QString& periodCaption) {
    SubjectCharts d;
    d.category = category;
    // The size of a default entry's Mentions gives the limit for the period. On failure the result
    // goes back before drawn is set, with the category already filled in.
    if (category < 1 || category > 2 || period < 0 || period >= int(SubjectEntry{}.Mentions.size())) return d;
    // Category 3 (unknown to the lookup tables) is never drawn; the caller's record stays as it is.
    QList<SubjectEntry> entries = record.category(category);
    // A list with a single entry leaves the total at 0 and so gets no chart, however many mentions
    // it has. The absolute value counts an entry marked as drawn by a negative sign too.
    int total = 0;
    if (entries.size() > 1)
        for (const SubjectEntry& e : entries) total += std::abs(e.Mentions[period]);
    d.total = total;
    if (total < 2) return d;
    d.title = {statisticsTitle + QStringLiteral(":"), record.CategoryTitles[category - 1],
               periodCaption + QStringLiteral(", ") + QString::number(total) + QStringLiteral(" Nennungen")};
    int n = 0;
    int cumulative = 0;
    // In the stair points x is the cumulative share in percent and y the rank. The line starts a
    // little above rank 1.
    d.stairs << QPointF(0, 0.4);
    // Selects the largest remaining entry until the bar limit is reached or none is left. Ties
    // keep their order in the list.
    while (n < SubjectChartMaxBars) {
        qsizetype best = -1;
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries.at(i).Mentions[period] > 0 &&
                (best < 0 || entries.at(i).Mentions[period] > entries.at(best).Mentions[period]))
                best = i;
        if (best < 0) break;
        SubjectEntry& e = entries[best];
        ++n;
        const QString name = e.Name.trimmed();
        const int mentions = e.Mentions[period];
        const int combined = e.Combined[period];
        // Shares refer to the total of the whole list, including names that are not drawn. With 50
        // in total, 20 mentions and 5 combined, the parts are 10 and 30, and the first stair ends
        // at 40.
        d.bars << SubjectChartBar{name, combined * 100.0 / total, (mentions - combined) * 100.0 / total};
        cumulative += mentions;
        d.stairs << QPointF(cumulative * 100.0 / total, n);
        if (n <= SubjectChartPieSlices)
            d.pie << SubjectChartSlice{name, mentions * 100.0 / total, subjectChartWinColour(kSubjectPiePalette[n - 1])};
        // The rest is added right after the last ranked slice, when cumulative already includes
        // it. A shorter list gets no rest slice; a list of exactly this length gets one with a
        // share of 0.
        if (n == SubjectChartPieSlices)
            d.pie << SubjectChartSlice{QStringLiteral("andere"), (total - cumulative) * 100.0 / total,
                                       subjectChartWinColour(kSubjectPiePalette[SubjectChartPieSlices])};
        e.Mentions[period] = -mentions;  // drawn
    }
    // Extends the line to 100 percent even when names beyond the bar limit are missing. Its y
    // value also becomes the end of the rank axis.
    d.stairs << QPointF(100, n + 0.65);
    d.drawn = true;
    return d;
}

// Item 0, categoryItem 1, period 2 and chart 3 give "VNmC2.jpg". The categoryItem counts from 0,
// so it is the category less one.
QString SubjectDiagramFileName(int item, int categoryItem, int period, int chart) {
    static const char* const letters[] = {"A", "B", "C"};
    return QString::fromLatin1(SubjectChartAt(item).code) + (categoryItem == 1 ? u'm' : u'w') +
           QLatin1String(letters[std::clamp(chart, 1, 3) - 1]) + QString::number(period) + QStringLiteral(".jpg");
}

int RotatePie(int angle, int step, bool left) {
    int a = left ? (angle + step) % 360 : (angle - step) % 360;
    // The remainder keeps the sign of its left operand: 10 - 30 gives -20, which becomes 340.
    if (a < 0) a += 360;
    return a;
}

// The caller owns the returned chart; the series and axes added to it belong to the chart and go
// with it.
QChart* CreateSubjectChart(const SubjectCharts& d, int chart, int pieAngle, QSizeF size) {
    auto* c = new QChart;
    styleSubjectChart(*c, d);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    if (chart == 3) {
        c->legend()->setVisible(false);
        auto* pie = new QPieSeries;
        // Start and end stay 360 degrees apart, so the circle is complete and the angle merely
        // turns it.
        pie->setPieStartAngle(pieAngle);
        pie->setPieEndAngle(pieAngle + 360);
        pie->setPieSize(0.62);
        for (const SubjectChartSlice& s : d.pie) {
            auto* slice = pie->append(s.name + QStringLiteral(" ") + StatisticsLocale().toString(s.share, 'f', 1) + QStringLiteral("%"),
                                      s.share);
            slice->setBrush(s.colour);
            slice->setLabelFont(small);
            // A rest of nothing has no slice to label.
            slice->setLabelVisible(s.share > 0);
            slice->setLabelPosition(QPieSlice::LabelOutside);
        }
        c->addSeries(pie);
        return c;
    }
    if (chart == 2) {
        // The narrow line chart takes the same title in a smaller font.
        QFont narrow = c->titleFont();
        narrow.setPixelSize(10);
        c->setTitleFont(narrow);
    }
    // The title is fitted once the font for this chart is set, using the width the picture will
    // have.
    fitSubjectChart(*c, d, chart, size);
    c->legend()->setAlignment(Qt::AlignBottom);
    if (chart == 1) {
        // The combined part is appended first and lies next to the axis; the rest follows it, so
        // the full bar shows the entry's whole share.
        auto* series = new QHorizontalStackedBarSeries;
        auto* combined = new QBarSet(QStringLiteral("mehrfach"));
        combined->setColor(Qt::red);
        auto* rest = new QBarSet(QStringLiteral("insgesamt"));
        rest->setColor(subjectChartWinColour(0x00A800));
        QStringList names;
        double top = 0;
        for (const SubjectChartBar& b : d.bars) {
            *combined << b.combined;
            *rest << b.rest;
            names << b.name;
            top = std::max(top, b.combined + b.rest);
        }
        series->append(combined);
        series->append(rest);
        c->addSeries(series);
        auto* y = new QBarCategoryAxis;
        y->append(names);
        // The most frequent entry stands at the top.
        y->setReverse(true);
        y->setLabelsFont(small);
        auto* x = new QValueAxis;
        x->setTitleText(QStringLiteral("Häufigkeit %"));
        x->setTitleFont(small);
        x->setLabelsFont(small);
        x->setLabelFormat(QStringLiteral("%.0f"));
        // Leaves 5 percent of room beyond the longest bar, rounded up: 40 gives 42. Without bars
        // the range is 0 to 1, so it does not collapse. The next call may widen it to round tick
        // values.
        x->setRange(0, top > 0 ? std::ceil(top * 1.05) : 1);
        x->applyNiceNumbers();
        // Axes must belong to the chart before a series can be attached to them, and so must the
        // series.
        c->addAxis(y, Qt::AlignLeft);
        c->addAxis(x, Qt::AlignBottom);
        series->attachAxis(y);
        series->attachAxis(x);
        return c;
    }
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("insgesamt"));
    QPen pen(subjectChartWinColour(4563002));
    pen.setWidth(2);
    line->setPen(pen);
    // Stairs: each rank's share holds until the next rank begins.
    for (qsizetype i = 0; i < d.stairs.size(); ++i) {
        // Adds the corner that makes a step. Going from (0, 0.4) to (40, 1), it inserts (40, 0.4),
        // so the line runs level first and then drops. The first point has no predecessor and
        // needs none.
        if (i > 0) line->append(QPointF(d.stairs.at(i).x(), d.stairs.at(i - 1).y()));
        line->append(d.stairs.at(i));
    }
    c->addSeries(line);
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Anteil %"));
    x->setTitleFont(small);
    x->setLabelsFont(small);
    x->setRange(0, 100);
    x->setLabelFormat(QStringLiteral("%.0f"));
    auto* y = new QValueAxis;
    // Rank 1 is at the top, as in the bar chart beside it.
    y->setReverse(true);
    y->setRange(0, std::max<qreal>(1, d.stairs.isEmpty() ? 1 : d.stairs.last().y()));
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelsFont(small);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    line->attachAxis(x);
    line->attachAxis(y);
    return c;
}

// Separate from building the chart, so a title can be fitted to another width without creating the
// series again. The pie carries no title and is left as it is.
void fitSubjectChart(QChart& c, const SubjectCharts& d, int chart, QSizeF size) {
    if (chart != 3) fitChartTitle(c, d.title, size.width());
}

// Bars and line share a height of 700 so that they line up side by side; the line chart has half
// the width. Unknown chart numbers get the size of the bars.
QSize SubjectChartPictureSize(int chart) {
    if (chart == 2) return QSize(500, 700);
    if (chart == 3) return QSize(1000, 550);
    return QSize(1000, 700);
}

bool SaveSubjectChartPicture(const SubjectCharts& d, int chart, int pieAngle, const QString& path, QString* reason) {
    // The same picture size is used for building and saving, so the fitted title matches the
    // output. The chart is released on success and on failure.
    std::unique_ptr<QChart> c(CreateSubjectChart(d, chart, pieAngle, SubjectChartPictureSize(chart)));
    return SaveChartPicture(*c, path, reason, SubjectChartPictureSize(chart), DiagramPictureDpi);
}

SubjectChartRun SaveAllSubjectCharts(const SubjectRecords& records, const QStringList& periodCaptions,
                                     const QString& statisticsTitle, const QString& folder, int pieAngle,
                                     ReportOutput* out, bool forHtml, const QString& prefix) {
    SubjectChartRun run;
    if (!QDir().mkpath(folder)) {
        run.reason = folder + QStringLiteral(" kann nicht angelegt werden");
        return run;
    }
    const QDir dir(folder);
    const QString withSlash = withTrailingSlash(QDir::fromNativeSeparators(dir.absolutePath()));
    QString relative = withSlash;
    if (out) {
        const QString outputDir = withTrailingSlash(out->OutputDir);
        // Pictures below the output folder are referred to by a relative path: "/data/out/pics/"
        // under "/data/out/" becomes "pics/". The trailing slashes prevent a match with a folder
        // such as "/data/out2".
        if (!outputDir.isEmpty() && relative.startsWith(outputDir)) relative = relative.mid(outputDir.size());
        const ReportStyles& st = out->styles;
        out->writeLine(st.heading2 + QStringLiteral("\\qc\\widctlpar ") + QStringLiteral("Sachgebiets-Statistik: ") +
                       RtfDataText(statisticsTitle) + st.body + QStringLiteral("\\par "));
    }
    const int periods = int(periodCaptions.size());
    bool anySubjectWritten = false;
    for (int item = 0; item < SubjectChartItemCount; ++item) {
        const SubjectRecord& record = records[SubjectChartAt(item).subject];
        bool subjectWritten = false;
        // Goes through the periods of the first category, then those of the second: with 3
        // periods, index 4 is period 1 of the second category. Without periods the body does not
        // run, so there is no division by zero.
        for (int index = 0; index < 2 * periods; ++index) {
            const int period = index % periods;
            const int categoryItem = (index / periods) % 2;
            const SubjectCharts d = ComputeSubjectCharts(record, period, categoryItem + 1, statisticsTitle,
                                                         periodCaptions.value(period));
            if (!d.drawn) continue;
            ++run.combinations;
            // The heading waits for the first combination that is drawn, so a subject without data
            // leaves no heading. The page break comes before later subjects, not before the first.
            if (out && !subjectWritten) {
                if (anySubjectWritten) out->writeLine(QStringLiteral("\r\n\\par \\page\\pard"));
                out->writeLine(out->styles.heading3 + QStringLiteral("\\qc\\widctlpar ") +
                               RtfDataText(QString::fromUtf8(SubjectChartAt(item).text)) + out->styles.body +
                               QStringLiteral("\\par "));
                subjectWritten = anySubjectWritten = true;
            }
            if (out) {
                out->write(QStringLiteral("\\par "));
                out->writeLine(QStringLiteral("\\pard\\plain \\qc\\widctlpar "));
            }
            for (int chart = 1; chart <= 3; ++chart) {
                if (forHtml && chart == 2) continue;
                const QString name = SubjectDiagramFileName(item, categoryItem, period, chart);
                const QString path = dir.filePath(prefix + name);
                // The first failure ends the whole run. The result then holds the reason and the
                // pictures saved so far, and the report keeps what has been written.
                if (!SaveSubjectChartPicture(d, chart, pieAngle, path, &run.reason)) return run;
                run.written << path;
                if (!out) continue;
                // The pictures print at the size their resolution gives; a page holds bars and
                // line side by side and the pie under them.
                const QString field = StatisticsPictureField(path, relative + prefix + name, 9600);
                if (chart < 3) out->writeLine(QStringLiteral("\\keep ") + field);
                else out->writeLine(QStringLiteral("\\keep \\line ") + field + QStringLiteral("\\par "));
            }
        }
    }
    return run;
}

}  // namespace reports
