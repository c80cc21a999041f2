/*
 * Turns display dates into fractional years for arithmetic and into words for reports. The numeric
 * path cuts year, month and day out of fixed character places, replaces missing parts by 1 or 0
 * and adds the day of the year as a fraction; the range and span checks compare those numbers,
 * with 0 standing for no date. The text path first picks the first or second date, then strips
 * missing parts and adds the qualifier. No state is kept between calls: the last place printed
 * lives in a variable the caller passes along. ScanDateAt stands apart and reads a date out of a
 * text line.
 */
#include "common/datevalue.h"

#include "common/dates.h"
#include "common/textroutines.h"

#include <algorithm>
#include <cmath>

namespace {

// Two tables because the two year rules must not be mixed: 12.05.1850 is day 133 of 367 for
// ParseDateValue but day 132 of 366 for DateFieldToYears, so values of one rule should not be
// compared with those of the other.
constexpr int kDaysFeb29[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysFeb28[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Positions count from 1. A place outside the text reads as a blank, which DigitValue turns into
// 0, so a short field looks like one with missing parts.
QChar charAt(const QString& text, int position) {
    if (position < 1 || position > text.size())
        return QLatin1Char(' ');
    return text.at(position - 1);
}

// Year, month and day of a display date padded with "0" at the left to ten characters.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};

DateParts readPaddedDate(const QString& text) {
    // Padding at the left moves the year to places 7 to 10 whatever is missing in front: "05.1850"
    // becomes "00005.1850" and ".05.1850" becomes "00.05.1850", both with month 5 and day 0.
    // Without it the at() calls below could reach past the end of a short text.
    const QString s = text.size() < 10 ? text.rightJustified(10, QLatin1Char('0')) : text;
    DateParts p;
    p.year = StrToIntNoBlanks(s.mid(6, 4));
    p.month = DigitValue(s.at(3)) * 10 + DigitValue(s.at(4));
    p.day = DigitValue(s.at(0)) * 10 + DigitValue(s.at(1));
    return p;
}

struct Choice {
    int which = 3;  // 1 first, 2 second, 3 none
    QString date;
    QChar qualifier = QLatin1Char(' ');
};

// The first date unless empty or withheld, else the second one when it is there.
Choice chooseDate(const QString& firstDate, const QString& firstQualifier,
                  const QString& secondDate, const QString& secondQualifier) {
    // Stays at 3 with an empty date when neither branch applies; callers test this before they
    // word anything.
    Choice c;
    const QChar q1 = QualifierChar(firstQualifier);
    if (!IsEmptyDateText(firstDate) && !IsWithholdingQualifier(q1)) {
        c.which = 1;
        c.date = firstDate;
        c.qualifier = q1;
    } else if (!IsEmptyDateText(secondDate)) {
        c.which = 2;
        c.date = secondDate;
        // The second qualifier is handed on untested, so which is 2 even for "!"; the wording
        // functions then answer " ..." themselves.
        c.qualifier = QualifierChar(secondQualifier);
    }
    return c;
}

// Steps shared by both wordings: trim, strip the missing parts in front, handle the year
// before Christ and the leading zero of a three-digit year. Returns false for "no date".
bool prepareDate(const QString& display, bool yearOnly, const QString& bcSuffix, QString& date,
                 bool& bc) {
    // Works from the front: "  .  .1850" is trimmed to ".  .1850", loses its point, then the two
    // blanks, then the second point, and leaves "1850". "  .05.1850" leaves "05.1850".
    date = display.trimmed().left(10);
    bc = false;
    if (date.isEmpty() || date == QLatin1String(".  ."))
        return false;
    if (date.startsWith(QLatin1Char('.')))
        date.remove(0, 1);
    qsizetype blanks = 0;
    while (blanks < date.size() && date.at(blanks) == QLatin1Char(' '))
        ++blanks;
    date.remove(0, blanks);
    if (date.startsWith(QLatin1Char('.')))
        date.remove(0, 1);
    if (date.size() >= 4) {
        // The year fills the last four characters, so a "-" there marks a year before Christ. With
        // an empty suffix the "-" stays in the text, since nothing else would then tell the era.
        if (date.at(date.size() - 4) == QLatin1Char('-') && !bcSuffix.isEmpty()) {
            bc = true;
            date[date.size() - 4] = QLatin1Char(' ');
        }
        if (yearOnly)
            date = date.right(4);
        // Also removes the blank just put in place of the "-": "12.05.-700" ends as "12.05.700",
        // as does "12.05.0700". One character goes at most, so the year 0050 is left as "050".
        const QChar first = date.at(date.size() - 4);
        if (first == QLatin1Char(' ') || first == QLatin1Char('0'))
            date.remove(date.size() - 4, 1);
    }
    return true;
}

}  // namespace

int DaysInMonthFeb29(int month) { return kDaysFeb29[qBound(1, month, 12) - 1]; }

// 12 May gives 31 + 29 + 31 + 30 + 12 = 133. The largest result is 366, so the division by 367 in
// ParseDateValue stays below a whole year. 31 April counts as the 30th.
int DayOfYearFeb29(int day, int month) {
    const int m = qBound(1, month, 12);
    const int d = qBound(1, day, kDaysFeb29[m - 1]);
    int sum = d;
    for (int k = 0; k < m - 1; ++k)
        sum += kDaysFeb29[k];
    return sum;
}

DateValue ParseDateValue(const QString& display, const QString& qualifier) {
    DateValue v;
    // Stops the trimmed empty date ".  .", which has four characters, and equally a bare year
    // without points such as "1850"; both come back with Value 0 and Kind 0.
    if (display.trimmed().size() < 5)
        return v;
    v.Kind = DateKindOfQualifier(QualifierChar(qualifier));
    DateParts p = readPaddedDate(display);
    // The month test comes second so that a missing month overrides a missing day: Missing is 2
    // for "  .  .1850", which counts as 1 January.
    if (p.day < 1 || p.day > 31) {
        v.Missing = 1;
        p.day = 1;
    }
    if (p.month < 1 || p.month > 12) {
        v.Missing = 2;
        p.month = 1;
    }
    // 12.05.1850 gives 1850 + 133 / 367, about 1850.362.
    v.Value = p.year + DayOfYearFeb29(p.day, p.month) / 367.0;
    return v;
}

DateValue FirstOrSecondDateValue(const QString& firstDate, const QString& firstQualifier,
                                 const QString& secondDate, const QString& secondQualifier) {
    const QChar q1 = QualifierChar(firstQualifier);
    // The trimmed text may lack its leading blanks; ParseDateValue pads them again with zeros. The
    // second date is used whatever its qualifier is.
    if (!IsEmptyDateText(firstDate) && !IsWithholdingQualifier(q1))
        return ParseDateValue(firstDate.trimmed(), QString(q1));
    return ParseDateValue(secondDate.trimmed(), QString(QualifierChar(secondQualifier)));
}

DateValue FirstOrSecondDateValueFlags(const QString& firstDate, const QString& firstQualifier,
                                      const QString& secondDate, const QString& secondQualifier) {
    QString date;
    QChar q;
    const QChar q1 = QualifierChar(firstQualifier);
    // Stricter than FirstOrSecondDateValue: any qualifier on the first date, not just a
    // withholding one, sends the choice to the second date.
    if (!IsEmptyDateText(firstDate) && q1 == QLatin1Char(' ')) {
        date = firstDate.trimmed();
        q = q1;
    } else {
        date = secondDate.trimmed();
        q = QualifierChar(secondQualifier);
    }
    DateValue v = ParseDateValue(date, QString(q));
    // After trimming, a leading point means that the day is missing. With that point removed, two
    // leading blanks mean that the month is missing too. An unqualified "  .  .1850" thus gets 1 +
    // 16 + 32 = 49. The flags come from the text alone, so an empty ".  ." has Kind 48 with Value
    // 0.
    if (date.startsWith(QLatin1Char('.')))
        v.Kind += 16;
    const qsizetype point = date.indexOf(QLatin1Char('.'));
    if (point >= 0)
        date.remove(point, 1);
    if (date.startsWith(QLatin1String("  ")))
        v.Kind += 32;
    if (q != QLatin1Char(' '))
        v.Kind += 64;
    return v;
}

DateValue ParseDateText(const QString& text) {
    DateValue v;
    if (text.trimmed().size() < 5)
        return v;
    v.Kind = 1;
    DateParts p = readPaddedDate(text);
    if (p.day < 1 || p.day > 31) {
        v.Kind = 2;
        p.day = 1;
    }
    if (p.month < 1 || p.month > 12) {
        v.Kind = 3;
        p.month = 1;
    }
    // A year outside the range discards the whole result, Kind included, so the caller sees the
    // same as for an empty text.
    if (p.year < 1000 || p.year > 2100)
        return DateValue{};
    // 12.05.1850 gives 1850 + 4 / 12 + 12 / 360, about 1850.367.
    v.Value = p.year + (p.month - 1) / 12.0 + p.day / 360.0;
    // Marks written over the day make it unreadable, so Kind is already 2 or 3 here and is now
    // replaced: "<=.05.1850" goes from 2 to 6 and, through the "=", to 7. "ca.05.1850" goes from 2
    // to 8; that last test needs a missing part, so it must follow the day and month checks.
    if (text.contains(QLatin1Char('>')) || text.contains(QLatin1Char('n')))
        v.Kind = 4;
    else if (text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('v')))
        v.Kind = 6;
    if ((v.Kind == 4 || v.Kind == 6) && text.contains(QLatin1Char('=')))
        v.Kind += 1;
    if ((v.Kind == 2 || v.Kind == 3) &&
        (text.contains(QLatin1String("ca")) || text.contains(QLatin1String("um"))))
        v.Kind = 8;
    return v;
}

namespace {

// StrToIntNoBlanks(field.mid(6, 4)) without making the two strings: a statistics run works
// out a few hundred thousand date fields.
int yearOfField(const QString& field) {
    // Four places are enough, as the loop reads at most field positions 7 to 10. Blanks are
    // dropped even inside the year, so " 700" gives 700; a lone sign or any other character gives
    // 0.
    QChar kept[4];
    qsizetype n = 0;
    for (qsizetype i = 6; i < std::min<qsizetype>(field.size(), 10); ++i)
        if (field.at(i) != u' ')
            kept[n++] = field.at(i);
    const QStringView t = QStringView(kept, n).trimmed();
    if (t.isEmpty())
        return 0;
    const qsizetype first = t.front() == u'-' || t.front() == u'+' ? 1 : 0;
    if (first >= t.size())
        return 0;
    for (qsizetype k = first; k < t.size(); ++k)
        if (!IsDigitChar(t.at(k)))
            return 0;
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

// Reads fixed places without padding, so the field must be in the ten-character form; a trimmed
// ".05.1850" would be read wrongly.
double DateFieldToYears(const QString& field) {
    const int year = yearOfField(field);
    int month = DigitValue(charAt(field, 4)) * 10 + DigitValue(charAt(field, 5));
    int day = DigitValue(charAt(field, 1)) * 10 + DigitValue(charAt(field, 2));
    // Must run before the month is set to 1, because it tells a missing month from January. "
    // .05.1850" counts as 1 May, while a bare year gets day 0 and so a value without a fraction,
    // which ExactDateFieldValue relies on.
    if (day < 1 || day > 31)
        day = month > 0 ? 1 : 0;
    if (month < 1 || month > 12)
        month = 1;
    if (year <= -1000 || year >= 2100)
        return 0.0;
    int days = day;
    for (int k = 0; k < month - 1; ++k)
        days += kDaysFeb28[k];
    return year + days / 366.0;
}

double ExactDateFieldValue(const QString& field) {
    const double v = DateFieldToYears(field);
    // The limit lies just below one day (1 / 366 is about 0.0027): a bare year with fraction 0 is
    // dropped, while 1 January still passes. A month with its year passes as well, counted from
    // the first of the month.
    if (std::fabs(v - std::trunc(v)) < 0.0025)
        return 0.0;
    static const QString marks = QStringLiteral("><nvcuglmhfps?");
    for (QChar c : field)
        if (marks.contains(c))
            return 0.0;
    return v;
}

double YearSpanNoZero(double earlier, double later) {
    double span = later - earlier;
    // From -10 to 5 is 15 by subtraction but 14 in years. A value of exactly 0 on either side
    // makes the product 0 and takes nothing off.
    if (earlier * later < 0)
        span -= 1.0;
    return span;
}

bool CheckYearSpan(const DateValue& first, const DateValue& second, double minimum,
                   double maximum, QString* spanText, QString* hint) {
    if (first.Value == 0.0 || second.Value == 0.0)
        return true;
    // A missing part was counted as the earliest possible, which can make the second date seem to
    // lie before the first. From 12.05.1850 to a bare 1850 the span is about -0.36; with a minimum
    // of 0 lowered to -1 it still passes. When both dates lack the same part the limits stay as
    // given, and the maximum is never moved.
    if (first.Missing != second.Missing) {
        if (first.Missing == 2 || second.Missing == 2)
            minimum -= 1.0;
        else if (first.Missing == 1 || second.Missing == 1)
            minimum -= 1.0 / 12.0;
    }
    const double span = YearSpanNoZero(first.Value, second.Value);
    const bool inside = minimum <= span && span <= maximum;
    if (spanText) {
        // Truncating goes toward zero, so a negative span carries its sign into the parts. A span
        // of 1.3 leaves 3.6 months, then 0.6 of a 30-day month: "1:3:18". A span of -1.5 gives
        // "-1:-6:0".
        const double years = std::trunc(span);
        const double restMonths = (span - years) * 12.0;
        const double months = std::trunc(restMonths);
        const double days = std::nearbyint((restMonths - months) * 30.0);
        *spanText = QString::number(qint64(years)) + QLatin1Char(':') +
                    QString::number(qint64(months)) + QLatin1Char(':') +
                    QString::number(qint64(days));
    }
    if (hint)
        *hint = (first.Kind > 1 || second.Kind > 1) ? QStringLiteral("Möglicherweise ") : QString();
    return inside;
}

QString CheckDateRange(const QString& name, const QString& lowerDate, const QString& upperDate,
                       const QString& sureDate, const QString& sureQualifier) {
    QString messages;
    // Without an upper date there is no range, so even a lower date standing alone gives no
    // message.
    if (IsEmptyDateText(upperDate))
        return messages;
    // The blank qualifier makes both limits count as plain dates.
    const DateValue lower = ParseDateValue(lowerDate, QStringLiteral(" "));
    const DateValue upper = ParseDateValue(upperDate, QStringLiteral(" "));
    const DateValue sure = ParseDateValue(sureDate, QString(QualifierChar(sureQualifier)));
    if (lower.Value == 0.0)
        messages += QStringLiteral(" Unteres Datum fehlt");
    if (lower.Value > upper.Value)
        messages += QStringLiteral(" Oberes Datum liegt vor unterem Datum");
    else if (lower.Value == upper.Value)
        messages += QStringLiteral(" Oberes und unteres Datum gleich");
    // Takes part only when unqualified and after Christ. A burial or baptism earlier than the
    // upper limit shows that this limit is set too late.
    if (sure.Kind == 1 && sure.Value > 0.0 && sure.Value < upper.Value) {
        messages += name == QLatin1String("Tod") ? QStringLiteral(" Sicheres Bestattungsdatum")
                                                 : QStringLiteral(" Sicheres Taufdatum");
        messages += QStringLiteral(" liegt vor oberem Datum");
    }
    // Each finding starts with a blank, so the name and colon join directly: "Tod: Unteres Datum
    // fehlt".
    if (!messages.isEmpty())
        messages.prepend(name + QLatin1Char(':'));
    return messages;
}

QString FormatQualifiedDate(const QString& display, const QString& qualifier, bool withWords,
                            bool yearOnly, const QString& bcSuffix) {
    // Lower-casing means that an upper-case qualifier is worded like its small letter; of the
    // withholding marks only "!" is stopped here. Callers that must hide upper-case ones check
    // beforehand, as chooseDate does for the first date.
    const QChar q = QualifierChar(qualifier).toLower();
    QString d;
    bool bc = false;
    if (q == QLatin1Char('!') || !prepareDate(display, yearOnly, bcSuffix, d, bc))
        return QStringLiteral(" ...");

    QString result;
    if (!withWords) {
        if (q == QLatin1Char(' ') || q == QLatin1Char('i'))
            result = QLatin1Char(' ') + d;
        else
            result = QLatin1Char(' ') + d + QStringLiteral(" (") + q + QLatin1Char(')');
    } else {
        switch (q.unicode()) {
        case u' ': case u'i': result = QLatin1Char(' ') + d; break;
        case u'<': case u'v': result = QStringLiteral(" vor ") + d; break;
        case u'>': case u'n': result = QStringLiteral(" nach ") + d; break;
        case u'?': result = QLatin1Char(' ') + d + QStringLiteral(" (?)"); break;
        case u'c': result = QStringLiteral(" ca. ") + d; break;
        case u'e': result = QStringLiteral(" (err) ") + d; break;
        case u'f': result = QStringLiteral(" frühestens ") + d; break;
        case u'g': result = QLatin1Char(' ') + d + QStringLiteral(" gen."); break;
        case u'h': result = QStringLiteral(" höchstens ") + d; break;
        case u'l': result = QStringLiteral(" Lebte noch ") + d; break;
        case u'm': result = QStringLiteral(" mindestens ") + d; break;
        case u'p': result = QStringLiteral(" spätestens ") + d; break;
        case u'r': result = QStringLiteral(" Vermisst ") + d; break;
        case u's': result = QStringLiteral(" (s) ") + d; break;
        case u'u': result = QStringLiteral(" um ") + d; break;
        case u'x': result = QStringLiteral(" Gefallen ") + d; break;
        default: result = QStringLiteral(" (") + q + QStringLiteral(") ") + d; break;
        }
    }
    // The suffix comes after the whole wording, so a "g" date reads " 12.05.700 gen. v. Chr." when
    // the suffix is "v. Chr.".
    if (bc)
        result += QLatin1Char(' ') + bcSuffix;
    return result;
}

int widestQualifiedDateLength(bool withWords, const QString& bcSuffix) {
    // Every character a qualifier field may hold, on the longest date there is (a year before
    // Christ when a suffix is written for it).
    const QString date = bcSuffix.isEmpty() ? QStringLiteral("26.10.1700") : QStringLiteral("26.10.-700");
    qsizetype widest = 0;
    // Measures by calling the formatter itself, so a changed or added wording is counted without a
    // second list to maintain. With words and no suffix the result is 21, as in "mindestens
    // 26.10.1700".
    for (char16_t q = 0x20; q <= 0xFF; ++q)
        widest = std::max(widest, FormatQualifiedDate(date, QString(QChar(q)), withWords, false, bcSuffix).trimmed().size());
    return int(widest);
}

QString FormatDateQualifierLetter(const QString& display, const QString& qualifier,
                                  bool /*withWords*/, bool yearOnly, const QString& bcSuffix) {
    const QChar q = QualifierChar(qualifier);
    QString d;
    bool bc = false;
    if (IsWithholdingQualifier(q) || !prepareDate(display, yearOnly, bcSuffix, d, bc))
        return QStringLiteral(" ...");
    // Unlike FormatQualifiedDate there is no leading blank, and the letter keeps its case. A blank
    // qualifier is appended too, so an unqualified date ends in a blank.
    QString result = d + q;
    if (bc)
        result += QLatin1Char(' ') + bcSuffix;
    return result;
}

QString FirstOrSecondDateText(const QString& firstDate, const QString& firstQualifier,
                              const QString& secondDate, const QString& secondQualifier,
                              bool withWords, bool yearOnly, const QString& bcSuffix, int* which) {
    const Choice c = chooseDate(firstDate, firstQualifier, secondDate, secondQualifier);
    // Set before the early return so that the caller learns of "neither" as well.
    if (which)
        *which = c.which;
    if (c.which == 3)
        return QStringLiteral(" ...");
    return FormatQualifiedDate(c.date.trimmed(), QString(c.qualifier), withWords, yearOnly, bcSuffix);
}

QString FirstOrSecondDateLetter(const QString& firstDate, const QString& firstQualifier,
                                const QString& secondDate, const QString& secondQualifier,
                                bool withWords, bool yearOnly, const QString& bcSuffix, int* which) {
    const Choice c = chooseDate(firstDate, firstQualifier, secondDate, secondQualifier);
    if (which)
        *which = c.which;
    if (c.which == 3)
        return QStringLiteral(" ...");
    return FormatDateQualifierLetter(c.date.trimmed(), QString(c.qualifier), withWords, yearOnly,
                                     bcSuffix);
}

QString FirstOrSecondDateMarked(const QString& firstDate, const QString& firstQualifier,
                                const QString& secondDate, const QString& secondQualifier,
                                int* which) {
    const Choice c = chooseDate(firstDate, firstQualifier, secondDate, secondQualifier);
    if (which)
        *which = c.which;
    // Gives an empty text here, not the " ..." of the two wording variants.
    if (c.which == 3)
        return QString();
    QString result = c.date;
    // The date is left untrimmed so that the letter lands on the first day place: "  .05.1850"
    // with "c" becomes "c .05.1850". A given day loses its first digit, "12.05.1850" becoming
    // "c2.05.1850".
    if (c.qualifier != QLatin1Char(' ') && !result.isEmpty())
        result[0] = c.qualifier;
    return result;
}

QString FormatEventDatePlace(const QString& display, const QString& qualifier,
                             const QString& place, QString& lastPlace, const QString& bcSuffix,
                             const QString& blank) {
    const QString worded = FormatQualifiedDate(display, qualifier, true, false, bcSuffix);
    // lastPlace stays as it was, so an event without a place does not interrupt a run of "ebd.".
    // The leading blank comes from the wording itself.
    if (place.trimmed().isEmpty())
        return ProtectBlanks(worded, blank);
    QString placeText;
    // The caller passes the same variable through successive events; the comparison is exact, so a
    // different spelling or an extra blank prints the place in full again.
    if (place != lastPlace) {
        placeText = place;
        lastPlace = place;
    } else {
        placeText = QStringLiteral("ebd.");
    }
    return blank + placeText + QLatin1Char(' ') + ProtectBlanks(worded.trimmed(), blank);
}

QString FormatTwoEvents(const QString& label1, const QString& date1, const QString& qualifier1,
                        const QString& place1, const QString& label2, const QString& date2,
                        const QString& qualifier2, const QString& place2, QString& lastPlace,
                        const QString& bcSuffix, const QString& blank) {
    // The wordings of these qualifiers ("gen.", "Lebte noch", "Vermisst", "Gefallen") say what
    // happened, so they stand in place of the event's label.
    auto dropsLabel = [](const QString& q) {
        const QChar c = QualifierChar(q).toLower();
        return c == QLatin1Char('g') || c == QLatin1Char('l') || c == QLatin1Char('r') ||
               c == QLatin1Char('x');
    };
    const QString l1 = dropsLabel(qualifier1) ? QString() : label1;
    const QString l2 = dropsLabel(qualifier2) ? QString() : label2;
    const bool hasDate1 =
        !IsEmptyDateText(date1) && !IsWithholdingQualifier(QualifierChar(qualifier1));
    const bool hasDate2 = !IsEmptyDateText(date2);
    // A place alone is enough for an event. A withheld first date with a place is therefore still
    // printed, as the place followed by "...".
    const bool has1 = hasDate1 || !place1.trimmed().isEmpty();
    const bool has2 = hasDate2 || !place2.trimmed().isEmpty();
    if (has1 && has2) {
        // The first event is formatted in a statement of its own because it updates lastPlace,
        // which the second one reads: birth and baptism in the same place give the name first and
        // "ebd." after it. In one expression that order would not be guaranteed.
        QString result = l1 + FormatEventDatePlace(date1, qualifier1, place1, lastPlace, bcSuffix, blank);
        result += QStringLiteral("  ") + l2 +
                  FormatEventDatePlace(date2, qualifier2, place2, lastPlace, bcSuffix, blank);
        return result;
    }
    if (has1)
        return l1 + FormatEventDatePlace(date1, qualifier1, place1, lastPlace, bcSuffix, blank);
    if (has2)
        return l2 + FormatEventDatePlace(date2, qualifier2, place2, lastPlace, bcSuffix, blank);
    return QString();
}

QString ScanDateAt(const QString& line, int position, int* offset) {
    QString field = QStringLiteral("00.00.0000");
    if (offset)
        *offset = 0;
    if (line.isEmpty() || position < 0)
        return field;
    // Character at an offset from the position; '\0' outside the line.
    auto at = [&](int k) -> QChar {
        // Widened before adding, since a position near the largest int would overflow.
        const qint64 pos = qint64(position) + k;
        if (pos < 1 || pos > line.size())
            return QChar();
        return line.at(pos - 1);
    };
    int points[3] = {0, 0, 0};
    int count = 0;
    // Looks at ten characters at most, the length of a full date. A third point can only be one
    // that follows the year.
    for (int k = 1; k <= 10 && count < 3; ++k) {
        if (at(k).isNull())
            break;
        if (at(k) == QLatin1Char('.'))
            points[count++] = k;
    }
    int first = 0;
    int second = 0;
    int third = 0;
    // A single point separates month and year, so it takes the role of the second point, and first
    // stays 0 for "no day".
    if (count == 1) {
        second = points[0];
    } else if (count >= 2) {
        first = points[0];
        second = points[1];
        third = count == 3 ? points[2] : 0;
    }
    bool yearOnly = false;
    if (second == 0 || second > 7) {
        // No usable point: the year starts at the first 0, 1 or 2 at or after the position.
        yearOnly = true;
        third = 0;
        int k = 0;
        for (; k <= 10; ++k) {
            const QChar c = at(k);
            if (c.isNull()) {
                // 11 marks the end of the line, so that it is not taken for a year found at the
                // last offset, 10.
                k = 11;
                break;
            }
            if (c == QLatin1Char('0') || c == QLatin1Char('1') || c == QLatin1Char('2'))
                break;
        }
        if (k > 10)
            return field;
        // Pretends a point right before the year, so the code below cuts out the year in the same
        // way for both cases.
        second = k - 1;
    }
    int end = third > 0 ? third - 1 : second + 4;
    if (end > 10)
        end = 10;
    // Set before the year is checked, so the caller gets a place to go on from even when the field
    // comes back as zeros.
    if (offset)
        *offset = end + 1;
    const int yearLength = end - second;
    if (yearLength != 4 || at(end).isNull())
        return field;
    for (int k = 0; k < 4; ++k)
        field[6 + k] = at(second + 1 + k);
    if (yearOnly)
        return field;
    // Month: the characters between the first and second point, at most four, backwards from
    // field position 5; day: those before the first point, at most two, backwards from 2.
    int target = 5;
    // Filling backwards keeps the preset zeros for short parts. For "2.5.1850" at position 0 the
    // points are at 2 and 4, the year is characters 5 to 8, "5" goes to place 5 and "2" to place
    // 2: "02.05.1850", with offset 9.
    for (int k = second - 1; k > first && target > 5 - 4; --k, --target)
        field[target - 1] = at(k);
    target = 2;
    for (int k = first - 1; k >= 1 && target > 0; --k, --target)
        field[target - 1] = at(k);
    return field;
}
