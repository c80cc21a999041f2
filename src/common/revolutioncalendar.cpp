#include "common/revolutioncalendar.h"

#include "common/calendar.h"
#include "common/textroutines.h"

namespace {

const CalendarState& gregorian() {
    static const CalendarState state = [] {
        CalendarState s;
        s.Gregorian = true;
        return s;
    }();
    return state;
}

}  // namespace

const QStringList& RevolutionMonthNames() {
    static const QStringList names = {
        QStringLiteral("Vendémiaire"), QStringLiteral("Brumaire"), QStringLiteral("Frimaire"),
        QStringLiteral("Nivôse"),      QStringLiteral("Pluviôse"), QStringLiteral("Ventôse"),
        QStringLiteral("Germinal"),    QStringLiteral("Floréal"),  QStringLiteral("Prairial"),
        QStringLiteral("Messidor"),    QStringLiteral("Thermidor"), QStringLiteral("Fructidor")};
    return names;
}

QString RevolutionYearName(int year) {
    return year >= 1 && year <= 14 ? IntToRoman(year) : QString();
}

bool IsInRevolutionRange(int day, int month, int year) {
    const qint64 key = qint64(year) * 10000 + month * 100 + day;
    return key >= 17920922 && key <= 18051231;
}

bool GregorianToRevolution(int day, int month, int year, RevolutionDate& result) {
    if (!IsInRevolutionRange(day, month, year) || month < 1 || month > 12 || day < 1 ||
        day > gregorian().DaysInMonth(month, year))
        return false;
    const CalendarState& g = gregorian();
    int k = year - 1791;
    const int dayNumber = g.DayOfYear(day, month, year);
    int c = dayNumber - RevolutionYearTable[k - 1].DayBefore;
    if (c <= 0) {
        k -= 1;
        c = g.DaysInYear(year - 1) + dayNumber - RevolutionYearTable[k - 1].DayBefore;
    }
    const int m = qMin((c - 1) / 30, 11);
    result.Year = k;
    result.MonthIndex = m;
    result.Day = c - 30 * m;
    return true;
}

RevolutionError RevolutionToGregorian(const RevolutionDate& date, int& day, int& month, int& year) {
    if (date.Year < 1 || date.Year > 14 || date.MonthIndex < 0 || date.MonthIndex > 11)
        return RevolutionError::BadYearOrMonth;
    const RevolutionYear& row = RevolutionYearTable[date.Year - 1];
    int m = date.MonthIndex;
    const int t = date.Day;
    if (t >= 31 && t <= 36) {
        m = 11;
        if (row.Complementary < t - 30)
            return RevolutionError::TooFewComplementary;
    }
    if (t < 1 || t > 36)
        return RevolutionError::BadDay;
    const CalendarState& g = gregorian();
    int y = 1791 + date.Year;
    int n = t + 30 * m + row.DayBefore;
    if (n > g.DaysInYear(y)) {
        n -= g.DaysInYear(y);
        ++y;
    }
    g.DayOfYearToDate(y, n, month, day);
    year = y;
    return RevolutionError::None;
}

QString RevolutionErrorText(RevolutionError error, int year) {
    switch (error) {
    case RevolutionError::None: return QString();
    case RevolutionError::BadDay: return QStringLiteral("Fehlerhafte Tag-Eingabe");
    case RevolutionError::TooFewComplementary:
        return QStringLiteral("Dieses Jahr hat nur ") +
               QString::number(year >= 1 && year <= 14 ? RevolutionYearTable[year - 1].Complementary : 0) +
               QStringLiteral(" Ergänzungstage!");
    case RevolutionError::BadYearOrMonth: return QStringLiteral("Eingabefehler");
    }
    return QString();
}
