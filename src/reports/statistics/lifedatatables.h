#pragma once
// The tables of one life-data statistics run: the 38 histograms ("slots") counted per period
// of the user's period grid, the values of each slot kept for the test table, the year table
// of births, marriages, deaths and living years per interval of the time diagrams, the twin
// births, and the derived time-diagram slots (per century). One object holds one run; a new
// run starts with InitStatistics.
//
// Values are fractional years (year + day of year / 366), except the counts of slots 25-27
// and the month numbers of slots 28/29 and 31/32.

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace familydb { class OptionSource; }

namespace reports {

inline constexpr int LifeDataSlotCount = 38;
inline constexpr int LifeDataMaxBin = 51;
inline constexpr int LifeDataMaxPeriods = 10;  // periods 0 (all) .. PerCtr + 1, PerCtr at most 8
inline constexpr int LifeDataMaxBoundaries = 8;
inline constexpr int LifeDataSingleValues = 50;  // values kept per slot for the test table
inline constexpr int YearTableFirst = 75;
inline constexpr int YearTableLast = 400;
inline constexpr int LifeDataCenturies = 5;  // 1500-1599 ... 1900-1999

// Kinds of the year table.
enum YearKind { YearBirths = 0, YearMarriages = 1, YearLiving = 2, YearDeaths = 3 };

struct LifeDataSlot {
    QString Title;       // first slot of a diagram only
    QString AxisTitle;   // first slot of a diagram only
    int Step = 0;        // slots 1-33: label step (0 automatic); 34-38: 1 when a second series follows
    QString SeriesName;
    QColor Colour;
    double Origin = 0;   // upper edge of bin 0
    double Width = 1;    // bin width
    int Bins = 0;        // number of the last bin
};

// What a run takes from the settings.
struct StatisticsSettings {
    // The period boundaries as typed in the rows of the period grid (2 to 8 rows); a cell that
    // is no number counts as the year 0 but keeps its text in the captions.
    QStringList boundaries = {QStringLiteral("1640"), QStringLiteral("1740"), QStringLiteral("1840"),
                              QStringLiteral("1940")};
    int interval = 10;              // years per interval of the time diagrams: 5, 10 or 20
    bool keepSingleValues = false;  // "Tst-Tabelle"
    bool legitimacy = true;         // "Alter verstorbener Säuglinge 2": "darstellen"
    bool legitimacyFromMark = false;  // "Status aus Markierung"
    QString markText = QStringLiteral("ue");
    int markField = 0;              // 0 "Signatur", 1 "VSig", 2 "Status"
    bool childrenGivenNames = false;  // "Vornamenstatistik mit Kindern"
};

// The settings of a run read from the option store. The period rows are given by the caller
// (the settings keep them in a grid the option store does not hand out as one value).
StatisticsSettings StatisticsSettingsFrom(const familydb::OptionSource& options, const QStringList& boundaries);

class LifeDataTables {
public:
    LifeDataTables();

    // Clears every table and sets up slots, periods and captions for a new run;
    // StatisticsActive becomes true.
    void InitStatistics(const StatisticsSettings& settings);

    // While clear, values are only formatted and nothing is counted (the family analysis
    // takes the summary lines alone).
    bool StatisticsActive = false;

    const StatisticsSettings& settings() const { return settings_; }
    int PerCtr() const { return int(boundaryYears_.size()); }
    int periodCount() const { return PerCtr() + 2; }
    int boundaryYear(int n) const { return n >= 1 && n <= PerCtr() ? boundaryYears_[n - 1] : 0; }
    // "alle", "bis b1", "b1 bis b2", ..., "nach bn".
    const QStringList& PeriodCaptions() const { return captions_; }
    // The two captions of the paired text histograms, legend lines 1 to 5.
    const QStringList& LegendLines() const { return legends_; }
    int interval() const { return settings_.interval; }

    // Slot 1..38 (out of range: an empty slot).
    const LifeDataSlot& slot(int k) const;

    // The value formatted with two decimals; when active and the side admits the caller, the
    // value is counted into slot `slotNo` + sexIndex for the period and for all periods.
    // side -1: always counted; side >= 0: only when sexIndex equals side.
    QString AddLifeDataValue(int sexIndex, int slotNo, double value, int side, int period);
    // The bin a value falls into in slot k: bin 0 up to and including the origin, bin Bins
    // from the last full bin's end on.
    int BinOf(int k, double value) const;
    // The period (1 .. PerCtr+1) of a date value: the first boundary at or after it.
    int PeriodOfDate(double value) const;
    // Counts an event of `kind` in the interval of its year (ignored outside 1500-1999).
    void CountYearEvent(int kind, int sexIndex, double value);
    // The years lived from `from` to `to` spread over the intervals (kind YearLiving).
    void AddLivingYears(int kind, int sexIndex, double from, double to);
    // After the last person: the time-diagram slots 34-38 from the year table.
    void FillTimeDiagrams();

    // Counter of slot k, bin, period (for slots 34-38: century index 0-4).
    int count(int period, int bin, int k) const;
    int yearCount(int interval, int kind, int sexIndex) const;
    int twinCount(int period) const;
    void addTwin(int period);
    // The values offered to slot k and the first 50 of them (test table only).
    int singleValueCount(int k) const;
    QList<double> singleValues(int k) const;

private:
    int& cell(int period, int bin, int k);

    StatisticsSettings settings_;
    std::vector<int> boundaryYears_;
    QStringList captions_;
    QStringList legends_;
    std::array<LifeDataSlot, LifeDataSlotCount + 1> slots_{};
    std::vector<int> counts_;  // [period][bin][slot]
    std::array<int, (YearTableLast - YearTableFirst + 1) * 4 * 2> years_{};
    std::array<int, LifeDataMaxPeriods> twins_{};
    std::array<int, LifeDataSlotCount + 1> singleCount_{};
    std::array<std::array<double, LifeDataSingleValues>, LifeDataSlotCount + 1> singles_{};
};

}  // namespace reports
