/*
 * Measures how far a proband's ancestor table is filled and researched, generation by generation,
 * and presents the result as an RTF report and as three charts. CompletenessAnalysis walks the
 * Kekule numbers and gathers places, distinct persons and research scores in arrays indexed by
 * generation, from which report and charts derive their shares. TFATAnalyse owns one analysis and
 * needs its AnalyseAncestorTable to run before there is anything to draw or save. The current
 * scaling is shared by the drawing and the names of the saved pictures.
 */
#include "charts/completeness.h"

#include "common/datevalue.h"
#include "common/dates.h"
#include "common/textroutines.h"
#include "commonwin/pictures.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/kekulewalk.h"
#include "lists/worktables.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/statistics/fittedchartview.h"
#include "reports/statistics/lifedatadiagrams.h"
#include "commonwin/windowplace.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLocale>
#include <QChartView>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPushButton>
#include <QSet>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace charts {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// Whether the event date counts as researched: the first date is chosen when it is given and
// not withheld, else the second; it counts when it is given without any qualifier letter.
// A qualified first date is chosen all the same, so a plain second date does not stand in.
bool plainDate(const QString& first, const QString& firstQualifier, const QString& second,
               const QString& secondQualifier) {
    // "!" or a leading capital withholds the first date, and the second is then judged with its
    // own qualifier. Any other qualifier leaves the first date chosen but keeps it from counting.
    const QString q1 = firstQualifier.trimmed();
    const bool withheld = q1 == QLatin1String("!") || (!q1.isEmpty() && q1.at(0).isUpper());
    const bool useFirst = !IsEmptyDateText(first) && !withheld;
    const QString date = useFirst ? first : second;
    const QString q = (useFirst ? firstQualifier : secondQualifier).trimmed();
    // A text that yields the date value 0 does not count, even when it is not empty and has no
    // qualifier.
    return q.isEmpty() && !IsEmptyDateText(date) && ParseDateValue(date, QString()).Value != 0;
}

// rightJustified does not cut, so a number wider than its column is printed whole and pushes the
// rest of the line to the right.
QString padLeft(const QString& s, int width) { return s.rightJustified(width, u' '); }
QString fixed(double v, int width, int decimals) { return padLeft(QString::number(v, 'f', decimals), width); }
// Rounds to whole characters, 13.3 to 13, and turns a negative length into an empty bar.
QString repeat(QChar c, double n) { return QString(std::max<qsizetype>(0, std::llround(n)), c); }

}  // namespace

// Rates one person from 0 to 1: 0.1 each for surname and given name, 0.3 each for birth and death,
// 0.2 for the marriages. An unknown person scores 0. ATab is left on pn and ETab on the index
// chosen here, so callers must not count on their former positions.
double ResearchScore(familydb::FamilyDatabase& db, int pn) {
    if (pn <= 0 || !db.GoToPN(pn)) return 0;
    db::Table* a = db.ATab;
    double x = 0;
    const QString fname = text(a, f::FName).trimmed();
    const QString vname = text(a, f::VName).trimmed();
    // Names beginning with "NN" or "verh" are treated like missing ones; the comparison respects
    // upper and lower case.
    if (!fname.isEmpty() && !fname.startsWith(QLatin1String("NN")) && !fname.startsWith(QLatin1String("verh"))) x += 0.1;
    if (!vname.isEmpty() && !vname.startsWith(QLatin1String("NN"))) x += 0.1;
    const QString born = DateKeyToDisplay(text(a, f::GebDat)), baptised = DateKeyToDisplay(text(a, f::TaufDat));
    if (plainDate(born, text(a, f::GD), baptised, text(a, f::TD))) x += 0.3;
    const DateValue birth = FirstOrSecondDateValue(born, text(a, f::GD), baptised, text(a, f::TD));
    // Burial stands in for death as baptism does for birth. A birth value of 1900 or more earns
    // this share without any death date: 1925 does, while an unknown birth with value 0 does not.
    if (plainDate(DateKeyToDisplay(text(a, f::SterDat)), text(a, f::SD), DateKeyToDisplay(text(a, f::BestDat)),
                  text(a, f::BD)) ||
        birth.Value >= 1900)
        x += 0.3;
    const bool man = text(a, f::Geschl).trimmed().startsWith(u'm');
    if (db::Table* e = db.ETab; familydb::rows::usable(e)) {
        // The person is looked up as husband or as wife. Any sex text that does not begin with
        // "m", also an empty one, takes the wife's index.
        e->setIndexName(man ? QStringLiteral("InxMann") : QStringLiteral("InxFrau"));
        e->setRange({pn, 0}, {pn, 100});
        // The marked marriages are counted first because they divide the 0.2 among them: with two
        // marked and one of them dated, 0.1 is added.
        int marked = 0;
        for (e->first(); !e->eof(); e->next())
            if (text(e, f::V).trimmed().toUpper() == QLatin1String("X")) ++marked;
        if (marked > 0) {
            for (e->first(); !e->eof(); e->next()) {
                if (text(e, f::V).trimmed().toUpper() != QLatin1String("X")) continue;
                // A marriage date counts only without a qualifier, whereas kind "U" earns its part
                // without a date.
                const bool dated = text(e, f::D).trimmed().isEmpty() && ParseDateValue(text(e, f::Datum), QString()).Value != 0;
                if (dated || text(e, f::MarriageKind).trimmed().toUpper() == QLatin1String("U")) x += 0.2 / marked;
            }
        }
        // Without this, ETab would go on showing only this person's marriages to whoever reads it
        // next.
        e->cancelRange();
    }
    return x;
}

CompletenessAnalysis::CompletenessAnalysis(familydb::FamilyDatabase& db) : db_(db) {}

// Each call counts a place, but a person only at the first meeting. Someone at Kekule 8 and 20
// adds a place to generations 4 and 5 and a person to generation 4 alone, which is what makes
// repeated ancestors measurable.
void CompletenessAnalysis::AddAnalysisPlace(int pn, int g) {
    if (g < 1 || g > AnalysisMaxGenerations) return;
    const auto i = static_cast<size_t>(g);
    const bool known = scores_.contains(pn);
    // A repeated ancestor takes the stored score, which saves reading the database again and keeps
    // the places consistent.
    const double x = known ? scores_.value(pn) : ResearchScore(db_, pn);
    PlacesPerGeneration[i] += 1;
    ScorePerGeneration[i] += x;
    if (!known) {
        scores_.insert(pn, x);
        PersonsPerGeneration[i] += 1;
        PersonScorePerGeneration[i] += x;
    }
}

// Clears the former result, then fills it from a Kekule table of at most depth generations. When
// the table is not built it returns false with the arrays at zero.
bool CompletenessAnalysis::AnalyseAncestorTable(int pn, int depth, ui::Interaction& ui) {
    PlacesPerGeneration.fill(0);
    PersonsPerGeneration.fill(0);
    ScorePerGeneration.fill(0);
    PersonScorePerGeneration.fill(0);
    scores_.clear();
    proband = pn;
    // Generations index the arrays directly from 1, so the depth must stay within their upper
    // bound.
    depth = std::clamp(depth, 1, AnalysisMaxGenerations);
    familydb::FrozenDisplaysGuard frozen(db_);
    {
        lists::ListRunTables tables(db_, nullptr);
        lists::KekuleWalk walk(db_, tables, ui);
        if (!walk.BuildKekuleWorkTable(pn, depth, 1)) return false;
        tables.OpenKekuleWorkTable();
        // The rows are copied so that the run's tables can be dropped before the scoring, which
        // moves about in the person and marriage tables.
        QList<std::pair<double, int>> rows;
        for (db::Table* k = tables.KTab(); k && !k->eof(); k->next())
            rows.append({k->fieldByName(f::Kek).asFloat(), number(k, f::PN)});
        tables.dropRunTables();
        // Generation g holds the numbers from 2^(g-1) to 2^g - 1: number 5 moves g past 2 and 4
        // and stops at generation 3, below 8. g never goes back, so the rows must come in
        // ascending Kekule order.
        int g = 1;
        for (const auto& [kek, person] : rows) {
            while (g <= depth && kek >= std::ldexp(1.0, g)) ++g;
            // With ascending numbers, everything after the first row beyond the depth lies beyond
            // it too.
            if (g > depth) break;
            AddAnalysisPlace(person, g);
        }
    }
    // The title: name and birth of the proband.
    if (db_.GoToPN(pn)) {
        QString vname = text(db_.ATab, f::VName);
        if (const qsizetype mark = vname.indexOf(u'°'); mark >= 0) vname.remove(mark, 1);
        // The two blanks and the star are also the mark at which DiagrBtnClick cuts the title to
        // get a folder name; change both together.
        AnalysisTitle = text(db_.ATab, f::FName).trimmed() + u' ' + vname.trimmed() + QStringLiteral("  *") +
                        FirstOrSecondDateText(DateKeyToDisplay(text(db_.ATab, f::GebDat)), text(db_.ATab, f::GD),
                                              DateKeyToDisplay(text(db_.ATab, f::TaufDat)), text(db_.ATab, f::TD), true,
                                              false, QString());
    }
    return true;
}

// Stops at the first generation without a place. The limit is tested first, so that n + 1 never
// reads past the array.
int CompletenessAnalysis::occupiedGenerations() const {
    int n = 0;
    while (n < AnalysisMaxGenerations && PlacesPerGeneration[static_cast<size_t>(n + 1)] > 0)
        ++n;
    return n;
}

// The share of repeated ancestors over generations 1 to j together, not in j alone: 15 places held
// by 13 persons give 1 - 13/15, about 0.1333. No places at all give 0.
double CompletenessAnalysis::implexShare(int j) const {
    double persons = 0;
    double places = 0;
    for (int g = 1; g <= j && g <= AnalysisMaxGenerations; ++g) {
        persons += PersonsPerGeneration[static_cast<size_t>(g)];
        places += PlacesPerGeneration[static_cast<size_t>(g)];
    }
    return places > 0 ? 1 - persons / places : 0;
}

// Writes three tables, for research, persons found and repeated ancestors, and closes the report
// itself, so the caller must add nothing afterwards. Generations beyond the last occupied one are
// left out.
void CompletenessAnalysis::WriteAnalysisReport(reports::ReportOutput& out) const {
    const QString today = TodayText();
    const int n = occupiedGenerations();
    out.writeLine(QStringLiteral("{\\b    Ahnentafel-Analyse: ") + reports::RtfDataText(AnalysisTitle) +
                  QStringLiteral("}\\par "));
    out.writeLine(QStringLiteral("\\par    Stand vom ") + reports::RtfDataText(today) + QStringLiteral("\\par "));
    // A fixed-pitch font keeps the columns and the bars in line.
    out.writeLine(QStringLiteral("\\par {\\b    Erforschte Personen}\\par "));
    out.writeLine(QStringLiteral("\\par {\\f2    Gen.  Pers. erf.Pers. Anteil}\\par "));
    double sumPlaces = 0, sumScore = 0, sumShare = 0;
    for (int g = 1; g <= n; ++g) {
        const auto i = static_cast<size_t>(g);
        // The number of possible places in the generation: 1, 2, 4, 8 and so on.
        const double p = std::ldexp(1.0, g - 1);
        // The proband's own score stays as it is, also 0.
        const double s = ScorePerGeneration[i] / p;
        // The bar is 40 characters wide for a full generation. In generation 4, 6 places of 8 with
        // a score of 3.2 give 16 stars and 14 tildes, so the 30 characters show the occupied part
        // and the stars its researched part.
        out.writeLine(QStringLiteral("{\\f2    ") + padLeft(QString::number(g), 3) +
                      padLeft(QString::number(static_cast<qint64>(PlacesPerGeneration[i])), 7) +
                      fixed(ScorePerGeneration[i], 10, 1) + fixed(s, 8, 4) + u' ' + repeat(u'*', 40 * s) +
                      repeat(u'~', 40 * (PlacesPerGeneration[i] - ScorePerGeneration[i]) / p) + QStringLiteral("}\\par "));
        sumPlaces += std::floor(PlacesPerGeneration[i]);
        sumScore += ScorePerGeneration[i];
        sumShare += s;
    }
    // This share divides by the occupied places, unlike the lines above, which divide by the
    // possible ones.
    out.writeLine(QStringLiteral("   Ermittelte Pers.=") + padLeft(QString::number(static_cast<qint64>(sumPlaces)), 4) +
                  QStringLiteral("; erforschte Pers.=") + fixed(sumScore, 6, 1) + QStringLiteral("; Anteil=") +
                  fixed(sumPlaces > 0 ? sumScore / sumPlaces : 0, 6, 4) + QStringLiteral("\\par "));
    // The sum of the shares reads as a number of generations: two complete ones and a half
    // researched third give 2.5.
    out.writeLine(QStringLiteral("   Gesamt-Erforschtheit=") + fixed(sumShare, 7, 4) + QStringLiteral(" Generationen\\par "));

    out.writeLine(QStringLiteral("\\par {\\b    Festgestellte Personen}\\par "));
    out.writeLine(QStringLiteral("\\par {\\f2    Gen. Plätze  Personen Anteil}\\par "));
    double sumPersons = 0;
    // sumPlaces still holds the total of the first table and has to start anew.
    sumPlaces = 0;
    for (int g = 1; g <= n; ++g) {
        const auto i = static_cast<size_t>(g);
        const double p = std::ldexp(1.0, g - 1);
        const double d = PersonsPerGeneration[i] / p;
        // Here the tildes stand for places whose holder was already counted at an earlier place.
        out.writeLine(QStringLiteral("{\\f2    ") + padLeft(QString::number(g), 3) +
                      padLeft(QString::number(static_cast<qint64>(PlacesPerGeneration[i])), 8) +
                      padLeft(QString::number(static_cast<qint64>(PersonsPerGeneration[i])), 9) + fixed(d, 8, 4) + u' ' +
                      repeat(u'*', 40 * d) + repeat(u'~', 40 * (PlacesPerGeneration[i] - PersonsPerGeneration[i]) / p) +
                      QStringLiteral("}\\par "));
        sumPlaces += PlacesPerGeneration[i];
        sumPersons += PersonsPerGeneration[i];
    }
    out.writeLine(QStringLiteral("   Besetzte AT-Plätze=") + padLeft(QString::number(static_cast<qint64>(sumPlaces)), 4) +
                  QStringLiteral("; erfasste Personen=") + padLeft(QString::number(static_cast<qint64>(sumPersons)), 4) +
                  QStringLiteral("; Anteil=") + fixed(sumPlaces > 0 ? sumPersons / sumPlaces : 0, 6, 4) +
                  QStringLiteral("\\par "));

    out.writeLine(QStringLiteral("\\par {\\b    Mehrfachahnen-Anteil}\\par "));
    out.writeLine(QStringLiteral("\\par {\\f2    Gen.   MfAA [%]}\\par "));
    // The tiny start value avoids a division by zero when no ancestor is repeated; the bars are
    // then empty.
    double max = 0.00000001;
    for (int j = 1; j <= n; ++j)
        max = std::max(max, implexShare(j));
    // These bars are relative to the largest share, which gets 40 stars; with a largest share of
    // 0.10, one of 0.05 gets 20. The percentages beside them are not rescaled.
    for (int j = 1; j <= n; ++j)
        out.writeLine(QStringLiteral("{\\f2    ") + padLeft(QString::number(j), 3) + fixed(implexShare(j) * 100, 10, 4) +
                      QStringLiteral("  ") + repeat(u'*', 40 * implexShare(j) / max) + QStringLiteral("}\\par "));
    out.CloseReportFile(true);
}

}  // namespace charts

// ---------------------------------------------------------------- the window

const QString TFATAnalyse::WindowListName = QStringLiteral("AT-Analyse");

TFATAnalyse::TFATAnalyse(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FATAnalyse"));
    setWindowTitle(QStringLiteral("Ahnentafel-Analyse"));
    auto* outer = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* scale = new QPushButton(QStringLiteral("Skalierung"), this);
    scale->setObjectName(QStringLiteral("Button1"));
    connect(scale, &QPushButton::clicked, this, [this] { Button1Click(); });
    buttons->addWidget(scale);
    const char* names[] = {"oberes", "mittleres", "unteres"};
    // The tags 1 to 3 follow the order of the charts from top to bottom, and DiagrBtnClick picks
    // the chart and the file letter by them.
    for (int tag = 1; tag <= 3; ++tag) {
        auto* b = new QPushButton(QString::fromLatin1(names[tag - 1]), this);
        b->setObjectName(QStringLiteral("DiagrBtn") + QString::number(tag));
        b->setProperty("Tag", tag);
        connect(b, &QPushButton::clicked, this, [this, tag] { DiagrBtnClick(tag); });
        buttons->addWidget(b);
    }
    auto* set = new QPushButton(QStringLiteral("Satz"), this);
    set->setObjectName(QStringLiteral("SatzBtn"));
    connect(set, &QPushButton::clicked, this, [this] { SatzBtnClick(); });
    buttons->addWidget(set);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    int i = 0;
    for (QChartView** view : {&Chart1, &Chart2, &Chart3}) {
        // Captured by value, as the callback runs long after the loop. It ties each view to its
        // entry in titles_, so a changed title must be stored there or the next change of width
        // brings back the old one.
        const int index = i++;
        // Each chart asks for room enough to read its title, its axes' titles and its captions;
        // its title is broken to its width whenever that changes.
        *view = new reports::FittedChartView(this, QSize(680, 290), QSize(360, 250), [this, index](QChartView& v) {
            reports::fitChartTitle(*v.chart(), titles_[index], v.width());
        });
        auto* chart = new QChart;
        // Numbers of the axes as the German interface writes them ("0,75").
        chart->setLocale(QLocale(QLocale::German, QLocale::Germany));
        chart->setLocalizeNumbers(true);
        // Three charts share the window's height: little room around each plot.
        chart->setMargins(QMargins(6, 4, 6, 4));
        // setChart hands the view's former chart back to the caller, so it is fetched before the
        // exchange and deleted after it.
        QChart* made = (*view)->chart();
        (*view)->setChart(chart);
        delete made;
        (*view)->setObjectName(QStringLiteral("Chart") + QString::number(index + 1));
        (*view)->setRenderHint(QPainter::Antialiasing);
        outer->addWidget(*view, 1);
    }
}

TFATAnalyse::~TFATAnalyse() = default;

// Runs the analysis, shows the window with its charts and writes the report. ui and db are kept by
// reference beyond this call, for the buttons and the closing question among others, so both must
// outlive the window's use of them.
bool TFATAnalyse::AnalyseAncestorTable(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui,
                                       int pn, int depth) {
    ui_ = &ui;
    analysis_ = std::make_unique<charts::CompletenessAnalysis>(db);
    if (out.statusText) out.statusText(QStringLiteral("AT-Analyse wird erstellt"));
    if (!analysis_->AnalyseAncestorTable(pn, depth, ui)) return false;
    if (out.options().checked(QStringLiteral("MusikBox"))) ui.beep();
    // The report's title below is read from ATab, which the scoring has moved from person to
    // person.
    db.GoToPN(pn);
    ScalePercent = true;
    // Shown before drawing, because the chart titles are broken to the width the views have at
    // that moment.
    show();
    DrawCharts(true);
    if (out.statusText) out.statusText(QStringLiteral("Plot-Datei wird erstellt"));
    QString title = familydb::rows::text(db.ATab, familydb::fields::FName).trimmed();
    if (title.isEmpty()) title = QStringLiteral("Person") + QString::number(pn);
    out.OpenReportFile(title, charts::ReportKindAncestorAnalysis);
    // The report is written only if the open report is of this kind after the call above;
    // otherwise the window stands without one.
    if (out.OpenReportKind() == charts::ReportKindAncestorAnalysis) analysis_->WriteAnalysisReport(out);
    if (out.statusText) out.statusText(QString());
    return true;
}

namespace {

// Round ticks ("0, 10, 20", not "0, 12, 25, 37, 49") where the top is a count or a share of
// its own (`nice`), and only as many decimals as a step needs ("100", not "100,0").
void roundTicks(QValueAxis& axis, bool nice) {
    // Has to come first, since it changes the axis's range and tick count, from which the step is
    // computed.
    if (nice) axis.applyNiceNumbers();
    // A step of 25 needs no decimals, one of 0.25 needs two; the search ends at three. The lower
    // bound of 1 keeps a single tick from dividing by zero.
    const double step = (axis.max() - axis.min()) / std::max(1, axis.tickCount() - 1);
    int decimals = 0;
    while (decimals < 3 && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    axis.setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + u'f');
}

}  // namespace

// Draws one of the two upper charts from values by generation. Each bar stacks the value and what
// is left up to the generation's places, so its full height is always the places.
void TFATAnalyse::fillBarChart(QChartView* view, const QString& subtitle,
                               const std::array<double, charts::AnalysisMaxGenerations + 1>& values) {
    QChart* chart = view->chart();
    chart->removeAllSeries();
    // Removing the series leaves the axes in the chart; without this loop each redraw would add
    // another pair.
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    const int n = analysis_ ? analysis_->occupiedGenerations() : 0;
    // Stored and not just set, because the view's callback breaks the title anew from titles_ when
    // the width changes. Any view other than Chart1 is taken for the second.
    QStringList& title = titles_[view == Chart1 ? 0 : 1];
    title = analysis_ ? QStringList{analysis_->AnalysisTitle, subtitle} : QStringList{subtitle};
    reports::fitChartTitle(*chart, title, view->width());
    // With the proband alone or without an analysis only the title is shown.
    if (n <= 1) return;
    auto* first = new QBarSet(QStringLiteral("AT-Plätze"));
    auto* second = new QBarSet(QStringLiteral("Personen"));
    first->setColor(Qt::green);
    second->setColor(Qt::red);
    QStringList categories;
    double top = 0;
    for (int g = 1; g <= n; ++g) {
        const auto i = static_cast<size_t>(g);
        // In percent a full generation reaches 100 whatever its size: 3 of the 4 places in
        // generation 3 give 75. As plain counts the late generations dwarf the early ones.
        const double scale = ScalePercent ? 100.0 / std::ldexp(1.0, g - 1) : 1.0;
        const double a = values[i] * scale;
        const double b = (analysis_->PlacesPerGeneration[i] - values[i]) * scale;
        *first << a;
        *second << b;
        top = std::max(top, a + b);
        categories << QString::number(g);
    }
    auto* series = new QStackedBarSeries;
    series->append(first);
    series->append(second);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setTitleText(QStringLiteral("Generation"));
    auto* y = new QValueAxis;
    // The lower bound of 1 keeps the range from collapsing when the counts are tiny.
    y->setRange(0, ScalePercent ? 100 : std::max(1.0, top));
    // The percent axis keeps its fixed end at 100; only the counts may have their top moved to a
    // round number.
    roundTicks(*y, !ScalePercent);
    y->setTitleText(ScalePercent ? QStringLiteral("Anteil %") : QStringLiteral("Personen"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // A series can be attached only to axes of its own chart, so series and axes are added to the
    // chart before this.
    series->attachAxis(x);
    series->attachAxis(y);
}

void TFATAnalyse::drawImplexChart() {
    QChart* chart = Chart3->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    const int n = analysis_ ? analysis_->occupiedGenerations() : 0;
    // A line needs two points, and the tick count below must not fall under 2.
    if (n < 2) return;
    titles_[2] = {analysis_->AnalysisTitle};
    reports::fitChartTitle(*chart, titles_[2], Chart3->width());
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("Mf-Ahnen-Anteil %"));
    double top = 0;
    for (int j = 1; j <= n; ++j) {
        // Each point covers all generations up to j, so the line can fall again when a later
        // generation brings many new persons.
        line->append(j, analysis_->implexShare(j) * 100);
        top = std::max(top, analysis_->implexShare(j) * 100);
    }
    chart->addSeries(line);
    // One line, named by the axis's title.
    chart->legend()->setVisible(false);
    auto* x = new QValueAxis;
    x->setRange(1, n);
    // n ticks over the range 1 to n put one on each generation, for up to 15 generations.
    x->setTickCount(std::min(n, 15));
    // "%d" writes nothing where the chart localizes its numbers.
    x->setLabelFormat(QStringLiteral("%.0f"));
    x->setTitleText(QStringLiteral("Generation"));
    auto* y = new QValueAxis;
    // Without repeated ancestors the top would be 0; the axis then runs to 1 and the line lies on
    // its base.
    y->setRange(0, std::max(1.0, std::ceil(top)));
    roundTicks(*y, true);
    y->setTitleText(QStringLiteral("Mf-Ahnen-Anteil %"));
    // The axis's title is as long as the plot is high: in the font of the axes' numbers it
    // stands whole at the height the window gives the chart.
    QFont axisTitle = y->labelsFont();
    axisTitle.setBold(true);
    y->setTitleFont(axisTitle);
    x->setTitleFont(axisTitle);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    line->attachAxis(x);
    line->attachAxis(y);
}

// The scaling is stored even when there is no analysis to draw. The third chart does not depend on
// it.
void TFATAnalyse::DrawCharts(bool scalePercent) {
    ScalePercent = scalePercent;
    if (!analysis_) return;
    fillBarChart(Chart1, QStringLiteral("Festgestellte Personen"), analysis_->PersonsPerGeneration);
    fillBarChart(Chart2, QStringLiteral("Erforschte Personen"), analysis_->ScorePerGeneration);
    drawImplexChart();
}

void TFATAnalyse::Button1Click() { DrawCharts(!ScalePercent); }

// Saves one chart as a JPEG and returns its path, or an empty text for a wrong tag, a missing
// analysis or a failed write. The second chart in percent becomes "AT_B1.jpg", as counts
// "AT_B2.jpg", so the two scalings do not overwrite each other.
QString TFATAnalyse::DiagrBtnClick(int tag) {
    if (!analysis_ || tag < 1 || tag > 3) return QString();
    QString sub = analysis_->AnalysisTitle;
    // Cuts the birth text off, leaving the proband's name as the folder: "Adler Hans  *1850"
    // becomes "Adler Hans".
    if (const qsizetype at = sub.indexOf(QStringLiteral("  *")); at >= 0) sub.truncate(at);
    // The title names a folder below the picture folder; nothing of it may leave that folder.
    sub.replace(u'/', u'_');
    sub.replace(u'\\', u'_');
    if (sub.trimmed().isEmpty() || sub.trimmed() == QLatin1String("..") || sub.trimmed() == QLatin1String("."))
        sub = QStringLiteral("AT-Analyse");
    QString base = pictureFolder.isEmpty() ? QDir::homePath() + u'/' : pictureFolder;
    if (!base.endsWith(u'/')) base += u'/';
    const QString folder = base + sub.trimmed() + u'/';
    const QString path = folder + QStringLiteral("AT_") + QChar(u'A' + (tag - 1)) +
                         (ScalePercent ? QStringLiteral("1.jpg") : QStringLiteral("2.jpg"));
    QChartView* view = tag == 1 ? Chart1 : tag == 2 ? Chart2 : Chart3;
    // mkpath also succeeds for a folder that already exists, so later pictures of the same proband
    // join the earlier ones.
    if (!QDir().mkpath(folder) || !ChartToJpegFile(*view, path)) {
        if (ui_) ui_->showMessage(2, path + QStringLiteral(" kann nicht geschrieben werden!"));
        return QString();
    }
    if (ui_) ui_->showMessage(0, path + QStringLiteral("  erzeugt"));
    return path;
}

// Saves the three charts in the scaling now shown. The results are not looked at, so a failure at
// one chart does not stop the next, and each reports for itself.
void TFATAnalyse::SatzBtnClick() {
    for (int tag = 1; tag <= 3; ++tag)
        DiagrBtnClick(tag);
}

void TFATAnalyse::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The size the three charts need, within the screen.
    if (!sized_) {
        sized_ = true;
        resize(windowplace::sizeOnScreen(*this, sizeHint()));
        windowplace::keepOnScreen(*this);
    }
    // Show events can come repeatedly while the window is open; the flag enters it in the list
    // once, and closeEvent resets it for the next opening.
    if (!listed_ && windowListChanged) {
        windowListChanged(WindowListName, true);
        listed_ = true;
    }
}

void TFATAnalyse::closeEvent(QCloseEvent* event) {
    // The question is skipped when the callback asks for a quiet close, and also before the first
    // analysis, when ui_ is not yet set.
    const bool quiet = closingWithoutQuestion && closingWithoutQuestion();
    if (!quiet && ui_ &&
        !ui_->askYesNo(QStringLiteral("Das Fenster ") + windowTitle() +
                           QStringLiteral(" soll geschlossen werden.\r\nDabei gehen die berechneten Daten verloren!\r\n\r\n"
                                          "Wollen Sie das Fenster wirklich schließen?"),
                       ui::QuestionKind::Warning)) {
        // Returning here leaves the window open and its entry in the window list untouched.
        event->ignore();
        return;
    }
    if (listed_ && windowListChanged) windowListChanged(WindowListName, false);
    listed_ = false;
    QWidget::closeEvent(event);
}
