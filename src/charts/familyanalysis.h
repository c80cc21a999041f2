#pragma once
// The family analysis: one text line per member of a family on a common time axis - the
// person, each partner of a union that carries children ("X"), and the children of each
// such union - with estimated dates ("ca.", "<=") where dates are missing, optionally
// followed by blocks of historical time marks and by the family data of the life-data
// collection. The lines go into the window "Familien-Analyse" and, by "Ausgabe", into a
// report of their own.
//
// The chart line: 95 characters in a fixed-pitch font, a name label in columns 1..19 and a
// time axis of two years per column in columns 21..95. Columns are 1-based as the user
// counts them; every write that would fall outside the line is dropped.

#include "charts/timemarks.h"

#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; class OptionSource; }
namespace ui { class Interaction; }

namespace charts {

// Rounds to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double v);

class AnalysisLine {
public:
    static constexpr int Width = 95;
    static constexpr int AxisFirst = 21;

    AnalysisLine() { ResetAnalysisLine(); }
    // Blank label columns, then the blank axis row ("|" where column mod 5 is 3, else ".").
    void ResetAnalysisLine();
    // The label row of an axis from the decade of `start`; sets AxisStart. A start equal to
    // `currentYear` means no year was found and writes "ungenügende Daten!!".
    void WriteAxisLabels(int start, int currentYear);
    // The column of a (fractional) year on the axis; may lie outside 21..95.
    int column(double year) const { return RoundHalfEven((year - axisStart) / 2.0 + AxisFirst); }
    void put(int col, QChar c);
    // Copies text from column `col` on, dropping what would pass column 95.
    void putText(int col, const QString& text);
    QChar at(int col) const { return col >= 1 && col <= Width ? line.at(col - 1) : QChar(); }

    QString line;
    int axisStart = 0;
};

// The blank axis row of a time-mark block and the occupancy row ("|" throughout).
QString BlankAxisRow();

// The character drawn for a date field by its kind: "?" unknown or approximate, the mark
// when exact, ">" after, "<" before.
QChar LifeMark(QChar mark, const QString& field);
// The same for the synopsis (a date value's kind): "<" after, ">" before, "?" unknown.
QChar SynopsisDateMark(QChar mark, int kind);
// The call name: the letters directly before the first "°" when that stands after the first
// character, else the whole text.
QString CallName(const QString& givenNames);
// The initials of a name ("Karl von Stein" -> "K.S.v."), Latin-1 capitals included.
QString NameInitials(const QString& name);

// The year of today as the window knows it (from TodayText()).
int CurrentYearFromToday();

// The em dash and the dagger of the charts.
inline constexpr QChar EmDash = QChar(0x2014);
inline constexpr QChar Dagger = QChar(0x2020);

// The children list of a union (Ehen.db's number en): by the option "Kinder" either one line
// per child of the couple from the database ("1.) name *birth +death   %PN" and for each
// of the child's chosen unions "       oo<date>"), or the lines of the union's memo.
QStringList ListMarriageChildren(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int en);

// Name, birth, marriage and death fields read out of a child line or a union's partner text.
struct ScannedMember {
    QString name;
    QString birth = QStringLiteral("  .  .    ");
    QString marriage = QStringLiteral("  .  .    ");
    QString death = QStringLiteral("  .  .    ");
};
ScannedMember ParseChildLine(const QString& text);
ScannedMember ParsePartnerText(const QString& text);

// The time-mark block of a family analysis below its lines: one block per chosen group with
// bars for periods, marks for events, and the legend. `problems` receives the lines that were
// skipped for lack of TABs ("file: line n").
QStringList TimeMarkBlock(const TimeMarkSelection& selection, TimeMarkCache& cache, int axisStart, int currentYear,
                          QStringList* problems = nullptr);

struct FamilyAnalysisResult {
    QString label;       // "#<number> <FName> <VName>"
    QStringList lines;   // the memo
    QStringList problems;  // time-mark lines skipped
    bool noSelection = false;  // time marks asked for but no group chosen
};

// TFSyn.AnalyseFamily for person pn with the Kekule number k (headless; the window shows the
// result). With `selection` the time-mark block follows the lines. `currentYear` 0 takes it
// from TodayText().
FamilyAnalysisResult AnalyseFamily(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int pn,
                                   double k, const TimeMarkSelection* selection, int currentYear = 0);

}  // namespace charts
