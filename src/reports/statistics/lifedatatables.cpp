/*
 * Sorts the values of a statistics run into histograms, one per slot and period, held in one flat
 * counter array. InitStatistics sizes and clears the arrays and sets up slots, boundaries and
 * captions, so it comes before any counting. Measured values enter through AddLifeDataValue, dated
 * events and lifetimes through CountYearEvent and AddLivingYears into a separate year table.
 * FillTimeDiagrams finally turns that year table into slots 34-38, where the period index stands
 * for a century. The adding methods do nothing to the counts while StatisticsActive is false.
 */
#include "reports/statistics/lifedatatables.h"

#include "common/textroutines.h"
#include "familydb/dboptions.h"

#include <algorithm>
#include <cmath>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace reports {

namespace {

// The series colours of the diagrams (men blue, women red, single series magenta ...).
const QColor kColourA(0, 128, 255);
const QColor kColourB(255, 55, 55);
const QColor kColourC(255, 0, 255);
const QColor kColourD(0, 128, 128);
const QColor kColourE(0, 128, 0);
const QColor kColourF(255, 255, 0);

// The fixed part of one slot. A row with an empty title is the second series of the pair begun by
// the row above it.
struct SlotRow {
    const char* title;
    const char* axis;
    int step;
    const char* series;
    const QColor* colour;
    // Set slightly off a whole number where whole numbers are counted, so that they do not fall on
    // a bin edge. With 0.99999 and width 1, month 1 lands in bin 1 and month 12 in bin 12; an
    // origin of exactly 1 would put month 1 into bin 0.
    double origin;
    double width;
    // The highest bin number, not the number of counters: bin 0 exists besides and takes what is
    // not above the origin.
    int bins;
};

// Slots 1..33; the time-diagram slots 34-38 depend on the interval and are set apart.
const SlotRow kSlotRows[33] = {
    {"Lebensalter", "Alter", 10, "Männer", &kColourA, 0, 5, 19},
    {"", "", 0, "Frauen", &kColourB, 0, 5, 19},
    {"Alter verstorbener Kinder", "Alter (Jahre)", 1, "Knaben", &kColourA, 0, 0.25, 21},
    {"", "", 0, "Mädchen", &kColourB, 0, 0.25, 21},
    {"Alter verstorbener Säuglinge", "Alter (Wochen)", 1, "Knaben", &kColourA, 0, 0.0192, 14},
    {"", "", 0, "Mädchen", &kColourB, 0, 0.0192, 14},
    {"Alter verstorbener Säuglinge 2", "Alter (Wochen)", 1, "eheliche", &kColourE, 0, 0.0192, 14},
    {"", "", 0, "uneheliche", &kColourF, 0, 0.0192, 14},
    {"Alter bei 1.Heirat", "Alter", 4, "Männer", &kColourA, 16, 2, 13},
    {"", "", 0, "Frauen", &kColourB, 16, 2, 13},
    {"Alter bei Wiederverheiratung", "Alter", 5, "Männer", &kColourA, 25, 2.5, 17},
    {"", "", 0, "Frauen", &kColourB, 25, 2.5, 17},
    {"Altersunterschiede bei Heirat", "Altersunterschied", 4, "bei 1. Heirat", &kColourC, -10, 2, 16},
    {"", "", 0, "bei Wiederverh.", &kColourD, -10, 2, 16},
    {"Zeitspanne bis zur Wiederverheiratung", "Zeitspanne", 0, "Männer", &kColourA, 0, 0.25, 11},
    {"", "", 0, "Frauen", &kColourB, 0, 0.25, 11},
    {"1.Kind nach Heirat", "Abstand zur Heirat", 0, "Anzahl", &kColourC, -1, 0.25, 17},
    {"Alter beim ersten Kind", "Alter", 4, "Männer", &kColourA, 16, 2, 15},
    {"", "", 0, "Frauen", &kColourB, 16, 2, 15},
    {"Alter bei Geburt eines Kindes", "Alter", 4, "Männer", &kColourA, 20, 2, 21},
    {"", "", 0, "Frauen", &kColourB, 20, 2, 21},
    {"Altersabstand der Kinder", "Altersabstand", 0, "Anzahl", &kColourC, 0.5, 0.25, 23},
    {"Alter beim letzten Kind", "Alter", 4, "Männer", &kColourA, 20, 2, 21},
    {"", "", 0, "Frauen", &kColourB, 20, 2, 21},
    {"Anzahl Geburten pro Ehe", "Anzahl Geburten", 0, "Anzahl", &kColourC, 1.001, 1, 14},
    {"Anzahl Ehen pro Person", "Anzahl Ehen", 1, "Männer", &kColourA, 0.01, 1, 6},
    {"", "", 0, "Frauen", &kColourB, 0.01, 1, 6},
    {"Saisonabhängigkeit", "Jahreszeit", 1, "Heiraten", &kColourC, 0.99999, 1, 12},
    {"", "", 0, "Geburten", &kColourD, 0.99999, 1, 12},
    {"Dauer des Witwenstands", "Dauer", 10, "Anzahl", &kColourA, -35, 5, 15},
    {"Sterbemonate", "Jahreszeit", 1, "Männer", &kColourA, 0.99999, 1, 12},
    {"", "", 0, "Frauen", &kColourB, 0.99999, 1, 12},
    {"Dauer der Ehen", "Jahre", 0, "Jahre", &kColourC, 0, 5, 13},
};

const LifeDataSlot kNoSlot{};

// Bins run from 0 to LifeDataMaxBin inclusive, and slot numbers start at 1 and index directly,
// hence one extra place for each.
constexpr int kBinsPerSlot = LifeDataMaxBin + 1;
constexpr int kSlotsPerPeriod = LifeDataSlotCount + 1;

// Integer division and remainder as the year arithmetic wants them: truncating toward zero,
// the remainder taking the sign of the dividend.
int yearDiv(long long a, int b) { return int(a / b); }
int yearMod(long long a, int b) { return int(a % b); }

// A date value far outside any calendar is held to a range where the integer arithmetic of
// the intervals stays defined.
long long truncYear(double v) {
    // Casting NaN or infinity to an integer is undefined, and clamp would let NaN through; such
    // values become year 0.
    if (!std::isfinite(v)) return 0;
    return static_cast<long long>(std::trunc(std::clamp(v, -1.0e6, 1.0e6)));
}

}  // namespace

StatisticsSettings StatisticsSettingsFrom(const familydb::OptionSource& options, const QStringList& boundaries) {
    StatisticsSettings s;
    s.boundaries = boundaries;
    static const int intervals[] = {5, 10, 20};
    const int item = options.number(optid::ZDintvall);
    // The option holds a list position: 0, 1, 2 mean 5, 10, 20 years, and any other number falls
    // back to 10.
    s.interval = item >= 0 && item <= 2 ? intervals[item] : 10;
    s.keepSingleValues = options.checked(optid::Ltst);
    s.legitimacy = options.checked(optid::mSgEhelich);
    s.legitimacyFromMark = options.checked(optid::mSgMark);
    const QString mark = options.text(optid::SgMarkText);
    // An empty option leaves the default mark text of StatisticsSettings in place.
    if (!mark.isEmpty()) s.markText = mark;
    s.markField = std::clamp(options.number(optid::SgMarkBox), 0, 2);
    s.childrenGivenNames = options.checked(optid::stKind);
    return s;
}

// Initialising once gives the arrays their size and the slots their texts, so the tables can be
// read before any run; switching them off afterwards keeps values from being counted.
LifeDataTables::LifeDataTables() { InitStatistics(StatisticsSettings()); StatisticsActive = false; }

void LifeDataTables::InitStatistics(const StatisticsSettings& settings) {
    settings_ = settings;
    // Whatever is not 5 or 20 becomes 10, so the divisions by the interval further down never meet
    // a zero.
    if (settings_.interval != 5 && settings_.interval != 20) settings_.interval = 10;
    // The grid keeps 2 to 8 rows; more are not read, fewer than two are what the user left.
    QStringList rows = settings_.boundaries.mid(0, LifeDataMaxBoundaries);
    settings_.boundaries = rows;
    boundaryYears_.clear();
    // Periods are decided by these numbers, while the captions below show the rows' text as
    // entered.
    for (const QString& r : rows) boundaryYears_.push_back(StrToIntOrZero(r.trimmed()));
    StatisticsActive = true;

    counts_.assign(size_t(LifeDataMaxPeriods) * kBinsPerSlot * kSlotsPerPeriod, 0);
    twins_.fill(0);
    singleCount_.fill(0);
    for (auto& s : singles_) s.fill(0);
    years_.fill(0);

    slots_[0] = LifeDataSlot();
    for (int k = 1; k <= 33; ++k) {
        const SlotRow& r = kSlotRows[k - 1];
        slots_[k] = {QString::fromUtf8(r.title), QString::fromUtf8(r.axis), r.step, QString::fromUtf8(r.series),
                     *r.colour, r.origin, r.width, r.bins};
    }
    const int y = settings_.interval;
    // One bin more than the intervals of a century, as both its ends are shown: 21 bins for 5
    // years, 11 for 10, 6 for 20, before the limit.
    const int timeBins = std::min(100 / y + 1, LifeDataMaxBin);
    const QString axis = QStringLiteral("Jahr im Jahrhundert");
    slots_[34] = {QStringLiteral("Lebende"), axis, 1, QStringLiteral("Männer"), kColourA, 0, double(y), timeBins};
    slots_[35] = {QString(), QString(), 0, QStringLiteral("Frauen"), kColourB, 0, double(y), timeBins};
    slots_[36] = {QStringLiteral("Geburten"), axis, 0, QString(), kColourC, 0, double(y), timeBins};
    slots_[37] = {QStringLiteral("Heiraten"), axis, 0, QString(), kColourC, 0, double(y), timeBins};
    slots_[38] = {QStringLiteral("Sterbefälle"), axis, 0, QString(), kColourC, 0, double(y), timeBins};
    // BinOf clamps to Bins, so this limit is what keeps its result inside the counter array.
    for (auto& s : slots_) s.Bins = std::min(s.Bins, LifeDataMaxBin);

    legends_ = {QStringLiteral("Männer             Frauen"), QStringLiteral("bei 1. Heirat                 bei Wiederverh."),
                QStringLiteral("Heiraten           Geburten"), QStringLiteral("Knaben             Mädchen"),
                QStringLiteral("ehelich            unehelich")};

    // The position matches the period number: 0 is the total, then PeriodOfDate's numbers. Rows
    // 1800 and 1900 give "alle", "bis 1800", "1800 bis 1900", "nach 1900".
    captions_ = {QStringLiteral("alle")};
    if (!rows.isEmpty()) {
        captions_ << QStringLiteral("bis ") + rows.first().trimmed();
        for (qsizetype r = 1; r < rows.size(); ++r)
            captions_ << rows.at(r - 1).trimmed() + QStringLiteral(" bis ") + rows.at(r).trimmed();
        captions_ << QStringLiteral("nach ") + rows.last().trimmed();
    } else {
        captions_ << QStringLiteral("alle");
    }
}

const LifeDataSlot& LifeDataTables::slot(int k) const {
    return k >= 1 && k <= LifeDataSlotCount ? slots_[k] : kNoSlot;
}

// Does not check its indices, so callers must keep them in range; count() is the checked way to
// read.
int& LifeDataTables::cell(int period, int bin, int k) {
    return counts_[(size_t(period) * kBinsPerSlot + bin) * kSlotsPerPeriod + k];
}

int LifeDataTables::count(int period, int bin, int k) const {
    if (period < 0 || period >= LifeDataMaxPeriods || bin < 0 || bin > LifeDataMaxBin || k < 1 ||
        k > LifeDataSlotCount)
        return 0;
    return counts_[(size_t(period) * kBinsPerSlot + bin) * kSlotsPerPeriod + k];
}

int LifeDataTables::BinOf(int k, double value) const {
    const LifeDataSlot& s = slot(k);
    if (s.Width <= 0 || std::isnan(value)) return 0;
    // The quotient is held near the bin range so that a wild value cannot overflow the cast.
    const double q = std::clamp((value - s.Origin) / s.Width, -2.0, double(s.Bins) + 2.0);
    // Bin 0 takes values up to and including the origin, the last bin everything beyond the range.
    // A value on an inner edge belongs to the upper bin: with origin 0 and width 5, 72.5 gives 14
    // + 1 = 15, and exactly 5 gives 1 + 1 = 2.
    int b = int(std::trunc(q)) + (value > s.Origin ? 1 : 0);
    return std::clamp(b, 0, s.Bins);
}

// Returns the value as text in every case, counted or not, so a caller can use it for a summary
// line. The sex index is added to the slot number to reach the second slot of a pair; a `side` of
// 0 or more lets only that index be counted.
QString LifeDataTables::AddLifeDataValue(int sexIndex, int slotNo, double value, int side, int period) {
    const QString text = FloatToDecimalText(value, 2);
    if (!StatisticsActive) return text;
    if (side >= 0 && sexIndex != side) return text;
    const int k = slotNo + sexIndex;
    if (k < 1 || k > LifeDataSlotCount) return text;
    if (settings_.keepSingleValues) {
        // The counter goes on past the storage limit while only the first LifeDataSingleValues
        // values are kept; singleValues() therefore cuts its length.
        const int n = ++singleCount_[k];
        if (n <= LifeDataSingleValues) singles_[k][n - 1] = value;
    }
    const int b = BinOf(k, value);
    ++cell(0, b, k);
    // The total in period 0 is already counted above, so period 0 must not be counted again here.
    if (period > 0 && period < std::min(periodCount(), LifeDataMaxPeriods)) ++cell(period, b, k);
    return text;
}

// Takes the first boundary not below the value, which needs the boundaries in ascending order.
// With 1800 and 1900, 1800.0 is period 1, but 1800.5 is already period 2 and 1950 is period 3.
int LifeDataTables::PeriodOfDate(double value) const {
    for (int n = 1; n <= PerCtr(); ++n)
        if (boundaryYears_[n - 1] >= value) return n;
    return PerCtr() + 1;
}

void LifeDataTables::CountYearEvent(int kind, int sexIndex, double value) {
    if (!StatisticsActive || kind < 0 || kind > 3 || sexIndex < 0 || sexIndex > 1 || !std::isfinite(value)) return;
    const long long y = std::llround(std::nearbyint(std::clamp(value, -1.0e6, 1.0e6)));
    const int Y = settings_.interval;
    // Interval e covers the years (e-1)*Y+1 to e*Y. For Y = 10, 1850 belongs to interval 185 and
    // 1851 to 186. FillTimeDiagrams relies on the same numbering.
    const int e = yearDiv(y, Y) + (yearMod(y, Y) > 0 ? 1 : 0);
    if (e < YearTableFirst || e > YearTableLast) return;
    ++years_[((e - YearTableFirst) * 4 + kind) * 2 + sexIndex];
}

// Spreads a lifetime over the intervals it touches: the rest of the first, the part of the last,
// and Y years for each between. For Y = 10, 1843 to 1867 adds 7 to interval 185, 10 to 186 and 7
// to 187, together the 24 years lived.
void LifeDataTables::AddLivingYears(int kind, int sexIndex, double from, double to) {
    if (!StatisticsActive || kind < 0 || kind > 3 || sexIndex < 0 || sexIndex > 1) return;
    const int Y = settings_.interval;
    const long long s = truncYear(from);
    const long long t = truncYear(to);
    const int first = yearDiv(s, Y) + 1;
    const int part1 = Y - yearMod(s, Y);
    const int last = yearDiv(t, Y) + (yearMod(t, Y) > 0 ? 1 : 0);
    const int part2 = yearMod(t, Y);
    // The end lies before the start, or both are the same year on an interval's edge: nothing was
    // lived.
    if (first > last) return;
    const auto add = [&](int e, int years) {
        // Years outside the table's intervals are dropped, not heaped onto its first or last
        // interval.
        if (e < YearTableFirst || e > YearTableLast || years <= 0) return;
        years_[((e - YearTableFirst) * 4 + kind) * 2 + sexIndex] += years;
    };
    // 1843 to 1847 adds 4 here. An end exactly on the edge, such as 1850, has no remainder and is
    // handled rightly by the first part alone.
    if (first == last && part2 > 0) {
        // A life that begins and ends inside one interval has lived its span there once, not
        // the rest of the interval after the start plus the part before the end.
        add(first, int(t - s));
        return;
    }
    // A start before year 0 has a negative remainder, which would make this part longer than an
    // interval.
    add(first, std::min(part1, Y));
    int lastFull = last;
    if (part2 > 0) {
        add(last, part2);
        lastFull = last - 1;
    }
    // The bounds are held to the table so that a wild date does not run through thousands of
    // intervals that would be dropped anyway.
    for (int e = std::max(first + 1, YearTableFirst); e <= std::min(lastFull, YearTableLast); ++e) add(e, Y);
}

int LifeDataTables::yearCount(int interval, int kind, int sexIndex) const {
    if (interval < YearTableFirst || interval > YearTableLast || kind < 0 || kind > 3 || sexIndex < 0 ||
        sexIndex > 1)
        return 0;
    return years_[((interval - YearTableFirst) * 4 + kind) * 2 + sexIndex];
}

// Call it after the last person. Cells are assigned, not added to, so a second call gives the same
// result.
void LifeDataTables::FillTimeDiagrams() {
    const int Y = settings_.interval;
    for (int i = 0; i < LifeDataCenturies; ++i) {
        const int c = (1500 + 100 * i) / Y;
        // Both end intervals are included, so neighbouring centuries share one: for Y = 10, the
        // century from 1800 takes 180 to 190, and the next begins with 190.
        for (int e = c; e <= c + 100 / Y; ++e) {
            const int bin = e - c;
            if (bin > LifeDataMaxBin) break;
            // Years lived in the interval divided by its length give the mean number living; the
            // fraction is dropped, so 47 years over 10 count as 4.
            cell(i, bin, 34) = yearCount(e, YearLiving, 0) / Y;
            cell(i, bin, 35) = yearCount(e, YearLiving, 1) / Y;
            cell(i, bin, 36) = yearCount(e, YearBirths, 0) + yearCount(e, YearBirths, 1);
            cell(i, bin, 37) = yearCount(e, YearMarriages, 0) + yearCount(e, YearMarriages, 1);
            cell(i, bin, 38) = yearCount(e, YearDeaths, 0) + yearCount(e, YearDeaths, 1);
        }
    }
}

int LifeDataTables::twinCount(int period) const {
    return period >= 0 && period < LifeDataMaxPeriods ? twins_[period] : 0;
}

void LifeDataTables::addTwin(int period) {
    if (!StatisticsActive) return;
    ++twins_[0];
    if (period > 0 && period < LifeDataMaxPeriods) ++twins_[period];
}

int LifeDataTables::singleValueCount(int k) const {
    return k >= 1 && k <= LifeDataSlotCount ? singleCount_[k] : 0;
}

QList<double> LifeDataTables::singleValues(int k) const {
    QList<double> v;
    const int n = std::min(singleValueCount(k), LifeDataSingleValues);
    for (int i = 0; i < n; ++i) v << singles_[k][i];
    return v;
}

}  // namespace reports
