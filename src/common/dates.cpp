/*
 * Converts, checks and classifies dates held as text, with blanks for missing parts. Two layouts
 * run through the code: the display form "12.03.1850" and the stored key "1850.03.12", whose year
 * stands first. DateKeyToDisplayText and displayToDateKeyOf copy characters from one to the other
 * by position, so the length of a text decides how it is read. MakeDateField and DateFieldKind
 * turn a date and its qualifier into a number for its kind. The state kept between calls is
 * fixedToday, which a FixedToday object sets for its lifetime and TodayText reads.
 */
#include "common/dates.h"

#include "common/textroutines.h"
#include "platform/interaction/interaction.h"

#include <QStringList>

#include <algorithm>

namespace {

QChar charAt(const QString& text, int position) {
    // 1-based; a blank outside the text.
    if (position < 1 || position > text.size())
        return QLatin1Char(' ');
    return text.at(position - 1);
}

QString padLeftZeros(const QString& text, int width) {
    return text.rightJustified(width, QLatin1Char('0'), false);
}

// Leap-year test for the validity of 29 February: a year that is a leap year in the Julian
// calendar (every fourth year) is accepted, because records kept in the Julian calendar name
// 29 February in years the Gregorian calendar skips. Years before Christ have no year 0:
// 1 BC, 5 BC, ... are the Julian leap years.
bool februaryHas29(int year) {
    if (year > 0)
        return year % 4 == 0;
    // Years before Christ are negative: -1 and -5 give 0 and -4 here, both divisible by 4. The
    // remainder of a negative number can be negative, so the test compares with 0.
    return (year + 1) % 4 == 0;
}

// The kind of a date by its qualifier character (shared by the date field and the value).
int kindOfQualifier(QChar q) {
    // Codes without a case, such as e, x, r, "!" and the blank, count as 1, the kind DateFieldKind
    // gives a complete date without a mark.
    switch (q.unicode()) {
    case u'n': return 4;
    case u'>': return 5;
    case u'v': return 6;
    case u'<': return 7;
    case u'?': case u'c': case u's': case u'u': return 8;
    case u'f': case u'g': case u'h': case u'l': case u'm': case u'p': return 9;
    default: return 1;
    }
}

}  // namespace

int DigitValue(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') ? int(u - u'0') : 0;
}

bool IsEmptyDateText(const QString& text) {
    // Trimming brings the blank display date and the blank stored key to the same ".  .", so one
    // comparison covers both. The "..." of NormaliseDisplayDate is not empty by this test.
    const QStringView t = QStringView(text).trimmed();
    return t.isEmpty() || t == QLatin1String(".  .");
}

QString StoredDateValue(const QString& stored) { return IsEmptyDateText(stored) ? EmptyStoredDate : stored; }

namespace {

// Blanks, digits and a leading "-" of a year: the characters a date part is made of.
bool isDatePart(QStringView part, bool year) {
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        if (c != u' ' && !IsDigitChar(c) && !(year && c == u'-'))
            return false;
    }
    return true;
}

}  // namespace

QString ShownDate(const QString& date) {
    if (IsEmptyDateText(date))
        return QString();
    const QString trimmed = date.trimmed();
    QString display;
    // Searched in the untrimmed text, because a stored key with a blank year, "    .03.12", has
    // its point at 4 thanks to the blanks in front.
    const qsizetype point = date.indexOf(u'.');
    if (point < 0 && trimmed.size() <= 4 && isDatePart(trimmed, true))
        display = DateKeyToDisplay(trimmed);  // a bare year
    else if (point == 4 && (date.size() == 8 || date.size() == 10))
        display = DateKeyToDisplay(date);
    else
        display = date;
    const QStringList parts = display.split(u'.');
    if (parts.size() != 3 || !isDatePart(parts[0], false) || !isDatePart(parts[1], false) || !isDatePart(parts[2], true))
        return trimmed;
    const QString day = parts[0].trimmed(), month = parts[1].trimmed(), year = parts[2].trimmed();
    // Without a year, or with a day but no month, the parts stay in their places with the blanks
    // between: "12.  .1850" shortened to "12.1850" would read as a month and a year.
    if (year.isEmpty() || (!day.isEmpty() && month.isEmpty()))
        return display.trimmed();
    if (month.isEmpty())
        return year;
    if (day.isEmpty())
        return month + u'.' + year;
    return day + u'.' + month + u'.' + year;
}

bool IsWithholdingQualifier(QChar q) {
    return q == QLatin1Char('!') || (q >= QLatin1Char('A') && q <= QLatin1Char('Z'));
}

QChar QualifierChar(const QString& qualifier) {
    return qualifier.isEmpty() ? QLatin1Char(' ') : qualifier.at(0);
}

DisplayDateText DateKeyToDisplayText(QStringView stored) {
    DisplayDateText display;
    // An empty text is read like a bare year: "  .  ." and nothing after it.
    if (stored.size() > 4 || stored.contains(QLatin1Char('.'))) {
        // A key without its day ("1850.03.") has blanks for it.
        const qsizetype n = stored.size();
        // Ten characters are a whole key and eight one without its day; other lengths cannot be
        // cut by position and give the blank date.
        if (n != 8 && n != 10) {
            display.append(EmptyDisplayDate);
            return display;
        }
        const QChar* in = stored.constData();
        char16_t* out = display.text;
        // "1850.03.12" has its day at 8, its month at 5 and its year at 0 and becomes
        // "12.03.1850"; "1850.03." becomes "  .03.1850".
        out[0] = n == 10 ? in[8].unicode() : u' ';
        out[1] = n == 10 ? in[9].unicode() : u' ';
        out[2] = u'.';
        out[3] = in[5].unicode();
        out[4] = in[6].unicode();
        out[5] = u'.';
        for (int i = 0; i < 4; ++i)
            out[6 + i] = in[i].unicode();
        display.size = 10;
        return display;
    }
    display.append(u"  .  .");
    display.append(stored);
    return display;
}

namespace {
// The day a FixedToday holds; empty: the clock's day.
QString fixedToday;
}  // namespace

QString TodayText() {
    return fixedToday.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) : fixedToday;
}

// The old value is saved before the new one is set, so these objects can be nested. They must end
// in reverse order of creation, or a destructor puts back the wrong day. An empty date brings back
// the clock's day.
FixedToday::FixedToday(const QString& displayDate) : previous_(fixedToday) { fixedToday = displayDate; }

FixedToday::~FixedToday() { fixedToday = previous_; }

QString DateKeyToDisplay(const QString& stored) {
    const DisplayDateText display = DateKeyToDisplayText(stored);
    return display.view() == EmptyDisplayDate ? EmptyDisplayDate : display.view().toString();
}

namespace {

template <class View>
QString displayToDateKeyOf(View display) {
    // An empty text is read like a bare year: nothing, then ".  .  ". Built in place: every
    // union of a person circle passes here.
    const qsizetype n = display.size();
    if (n > 4 || display.contains(QLatin1Char('.'))) {
        // A display date without its day ("03.1850", eight places) has blanks for it.
        if (n != 8 && n != 10)
            return QString();
        // ".03.1850" has pad 2, so at(0) and at(1) give blanks and at(3) reads place 1: the key is
        // "1850.03.  ".
        const qsizetype pad = 10 - n;
        const auto at = [&](qsizetype i) { return i < pad ? QChar(u' ') : QChar(display[i - pad]); };
        // The new string starts without defined characters, so all ten places have to be written
        // below.
        QString key(10, Qt::Uninitialized);
        QChar* out = key.data();
        for (qsizetype i = 0; i < 4; ++i)
            out[i] = at(6 + i);
        out[4] = u'.';
        out[5] = at(3);
        out[6] = at(4);
        out[7] = u'.';
        out[8] = at(0);
        out[9] = at(1);
        return key;
    }
    QString key(n + 6, Qt::Uninitialized);
    QChar* out = key.data();
    for (qsizetype i = 0; i < n; ++i)
        out[i] = QChar(display[i]);
    std::copy_n(u".  .  ", 6, out + n);
    return key;
}

}  // namespace

QString DisplayToDateKey(const QString& display) { return displayToDateKeyOf(QStringView(display)); }

QString DisplayToDateKey(QLatin1StringView display) { return displayToDateKeyOf(display); }

QString NormaliseDisplayDate(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("..."))
        return QStringLiteral("...");
    QString year;
    QString month;
    QString day;
    // Parts are taken from the right, so "1850" is a year and "3.1850" a month and a year. The
    // result has the order of a stored key: "12.3.1850" gives "1850.03.12".
    const qsizetype last = text.lastIndexOf(QLatin1Char('.'));
    if (last < 0) {
        year = text;
    } else {
        year = text.mid(last + 1);
        const QString before = text.left(last);
        const qsizetype middle = before.lastIndexOf(QLatin1Char('.'));
        if (middle < 0) {
            month = before;
        } else {
            month = before.mid(middle + 1);
            day = before.left(middle);
        }
    }
    year = year.trimmed();
    month = month.trimmed();
    day = day.trimmed();
    // The sign takes one of the four places, so "-50" becomes "-050"; padded like other years it
    // would get its zero in front of the minus. A missing year becomes "0000".
    if (year.startsWith(QLatin1Char('-')))
        year = QLatin1Char('-') + padLeftZeros(year.mid(1), 3);
    else
        year = padLeftZeros(year, 4);
    auto twoPlaces = [](const QString& part) {
        return part.isEmpty() ? QStringLiteral("  ") : padLeftZeros(part, 2);
    };
    return year + QLatin1Char('.') + twoPlaces(month) + QLatin1Char('.') + twoPlaces(day);
}

QString NormaliseDateInput(const QString& text) {
    QString s = text;
    ReplaceAll(s, QStringLiteral("_"), QStringLiteral(" "));
    if (s.isEmpty())
        return EmptyDisplayDate;
    // The steps below count from 0, 3 and 6; two blanks for the missing day move month and year to
    // these places.
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QStringLiteral("  "));
    auto padPart = [&s](qsizetype index, qsizetype length, int trimmedLength) {
        if (index >= s.size())
            return;
        const QString part = s.mid(index, length);
        const QString trimmed = part.trimmed();
        // Acts on a part that is one character short: " 5" becomes "05" and " 850" becomes "0850".
        // Two blanks trim to nothing and stay blank.
        if (trimmed.size() == trimmedLength)
            s.replace(index, part.size(), QLatin1Char('0') + trimmed);
    };
    padPart(0, 2, 1);
    padPart(3, 2, 1);
    padPart(6, 4, 3);
    return s;
}

QString PadMissingDay(const QString& display) {
    if (display.isEmpty())
        return QStringLiteral("  .  .");
    if (display.startsWith(QLatin1Char('.')))
        return QStringLiteral("  ") + display;
    return display;
}

QString PadMissingYear(const QString& stored) {
    if (stored.isEmpty())
        return EmptyStoredDate;
    if (stored.startsWith(QLatin1Char('.')))
        return QStringLiteral("    ") + stored;
    return stored;
}

bool IsStoredDateText(const QString& text) {
    // A first point at 4 also means that four characters stand before it, so at(i) below stays in
    // range. What follows the point is not looked at.
    if (text.indexOf(QLatin1Char('.')) != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!IsDigitChar(text.at(i)))
            return false;
    return true;
}

bool IsValidDateText(const QString& display) {
    QString s = display;
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QStringLiteral("  "));
    if (s.size() != 10)
        return s.isEmpty() || s == QLatin1String("  .  .");

    // The points stand in their places and day and month hold digits or blanks only; any
    // other character would be taken for a missing part.
    if (s.at(2) != QLatin1Char('.') || s.at(5) != QLatin1Char('.'))
        return false;
    for (int i : {0, 1, 3, 4})
        if (!IsDigitChar(s.at(i)) && s.at(i) != QLatin1Char(' '))
            return false;

    const QString yearText = s.mid(6, 4).trimmed();
    const int year = StrToIntOrZero(yearText);
    const int month = DigitValue(s.at(3)) * 10 + DigitValue(s.at(4));
    const int day = DigitValue(s.at(0)) * 10 + DigitValue(s.at(1));

    if (year == 0 && month == 0 && day == 0) {
        // The empty date; letters in the year's places are no date at all.
        for (int i : {6, 7, 8, 9})
            if (s.at(i) != QLatin1Char(' ') && s.at(i) != QLatin1Char('0'))
                return false;
        return true;
    }

    // Three characters allow years like 850 and -50, four go down to -999. A day or month without
    // a year fails here on year != 0.
    const bool yearValid = (yearText.size() == 3 || yearText.size() == 4) && year != 0 &&
                           year >= -999 && year <= 2099;
    // A month or day above 0 must be written with two digits: "1 " would read as 10 and
    // " 5" is not the zero-padded form the stored key needs.
    const bool monthValid = month <= 12 &&
                            !(month > 0 && (!IsDigitChar(s.at(3)) || !IsDigitChar(s.at(4))));
    // A missing day is accepted, but a day needs a month. For 31.04.1850 length is 30 and the day
    // fails; 29.02.1900 passes, since februaryHas29 tests division by 4 alone.
    bool dayValid = day == 0;
    if (day >= 1 && day <= 31 && month > 0 && IsDigitChar(s.at(0)) && IsDigitChar(s.at(1))) {
        dayValid = true;
        if (month <= 12) {
            int length = 31;
            if (month == 2)
                length = februaryHas29(year) ? 29 : 28;
            else if (month == 4 || month == 6 || month == 9 || month == 11)
                length = 30;
            dayValid = day <= length;
        }
    }
    return yearValid && monthValid && dayValid;
}

bool CheckDateText(const QString& display) {
    const bool valid = IsValidDateText(display);
    if (!valid)
        ui::interaction().showMessage(int(ui::MessageKind::Custom),
                                      QStringLiteral("ungültiges Datum: ") + display);
    return valid;
}

QString ExpandDateCentury(const QString& text, const QDate& today) {
    // Reads d.m.yy or d.m.yyyy; two-digit years 00-29 are 2000-2029, the others 1930-1999.
    auto readDate = [](const QString& t) -> QDate {
        const QStringList parts = t.trimmed().split(QLatin1Char('.'));
        if (parts.size() != 3)
            return QDate();
        for (const QString& p : parts)
            if (!IsAllDigits(p))
                return QDate();
        if (parts[0].size() > 2 || parts[1].size() > 2)
            return QDate();
        int year = parts[2].toInt();
        if (parts[2].size() == 2)
            year += year < 30 ? 2000 : 1900;
        else if (parts[2].size() != 4)
            return QDate();
        return QDate(year, parts[1].toInt(), parts[0].toInt());
    };

    QString result = text.trimmed();
    const QDate date = readDate(result);
    if (!date.isValid()) {
        // A text that cannot be read is answered with a day, not an error: today if it is valid,
        // else the clock's day. TodayText is not asked, so a FixedToday has no effect here.
        const QDate now = today.isValid() ? today : QDate::currentDate();
        return now.toString(QStringLiteral("dd.MM.yyyy"));
    }
    // The century goes in front of a two-digit year only ("1.2.1850" has eight characters
    // too and keeps its year).
    const qsizetype yearStart = result.lastIndexOf(QLatin1Char('.')) + 1;
    if (result.size() - yearStart == 2) {
        // date already carries the century readDate chose, so the two digits put in agree with it:
        // "1.2.50" becomes "1.2.1950".
        const bool twentyFirst = date >= QDate(2000, 1, 1) && date <= QDate(2029, 12, 31);
        result.insert(yearStart, twentyFirst ? QStringLiteral("20") : QStringLiteral("19"));
    }
    if (result.size() > 10)
        result.truncate(10);
    return result;
}

QString DateTextToField10(const QString& text) {
    QString field = EmptyDisplayDate;
    const QString head = text.left(10);
    // The text overwrites the blank date from the left, so a short one such as "12" keeps the
    // blanks and points behind it. Characters after the tenth are dropped.
    field.replace(0, head.size(), head);
    return field;
}

QString PutQualifierInDateField(const QString& field, const QString& qualifier) {
    const QString q = qualifier.toLower();
    if (q.isEmpty() || q.at(0) == QLatin1Char(' '))
        return field;
    QString result = field;
    // The first two places are written below and must exist. The qualifier takes the place of the
    // day: "12.03.1850" with "U" gives "u .03.1850".
    while (result.size() < 2)
        result.append(QLatin1Char(' '));
    result[0] = q.at(0);
    result[1] = QLatin1Char(' ');
    return result;
}

int DateFieldKind(const QString& field) {
    if (field.trimmed().size() <= 4)
        return 0;
    int kind = 1;
    const int day = DigitValue(charAt(field, 1)) * 10 + DigitValue(charAt(field, 2));
    const int month = DigitValue(charAt(field, 4)) * 10 + DigitValue(charAt(field, 5));
    if (day < 1 || day > 31)
        kind = 2;
    // Tested after the day, so a missing month wins with 3 over a missing day with 2. The marks
    // below replace either.
    if (month < 1 || month > 12)
        kind = 3;
    if (field.contains(QLatin1Char('>')) || field.contains(QLatin1Char('n')))
        kind = 4;
    else if (field.contains(QLatin1Char('<')) || field.contains(QLatin1Char('v')))
        kind = 6;
    else if (field.contains(QLatin1Char('c')) || field.contains(QLatin1Char('u')) ||
             field.contains(QLatin1Char('?')))
        kind = 8;
    // ">=" gives 5 and "<=" gives 7, the numbers kindOfQualifier has for a lone ">" and "<".
    if (field.contains(QLatin1Char('=')))
        kind += 1;
    return kind;
}

DateField MakeDateField(const QString& display, const QString& qualifier, const QString& rangeDate) {
    DateField result;
    const QString trimmed = display.trimmed();
    if (trimmed.size() <= 4) {
        result.DateText = EmptyDisplayDate;
        result.Kind = 0;
        return result;
    }
    // Trimming took the blanks of a missing day, so "  .03.1850" comes out as "00.03.1850";
    // "3.12.1850" becomes "03.12.1850".
    result.DateText = DateTextToField10(padLeftZeros(trimmed, 10));
    result.Kind = kindOfQualifier(QualifierChar(qualifier));
    // A range field that holds only the blank date form gives no range.
    if (!IsEmptyDateText(rangeDate))
        result.Kind = 10;
    return result;
}

DateField FirstOrSecondDateField(const QString& firstDate, const QString& firstQualifier,
                                 const QString& firstRangeDate, const QString& secondDate,
                                 const QString& secondQualifier) {
    const QChar q1 = QualifierChar(firstQualifier);
    // A withheld first date is passed over like a missing one. The second is then taken without a
    // range; if it is empty too, MakeDateField gives Kind 0.
    if (!IsEmptyDateText(firstDate) && !IsWithholdingQualifier(q1))
        return MakeDateField(firstDate.trimmed(), QString(q1), firstRangeDate);
    return MakeDateField(secondDate.trimmed(), QString(QualifierChar(secondQualifier)), QString());
}

QString YearWithPlace(const QString& firstStored, const QString& firstPlace,
                      const QString& secondStored, const QString& secondPlace) {
    auto hasDate = [](const QString& d) { return !IsEmptyDateText(d); };
    QString result;
    if (hasDate(firstStored))
        result = firstStored.left(4) + QLatin1Char(' ') + firstPlace;
    else if (hasDate(secondStored))
        result = secondStored.left(4) + QLatin1Char(' ') + secondPlace;
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

// Gives callers outside this file the same numbers that MakeDateField sets when there is no range.
int DateKindOfQualifier(QChar q) { return kindOfQualifier(q); }
