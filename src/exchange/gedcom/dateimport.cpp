#include "exchange/gedcom/dateimport.h"

#include "common/datevalue.h"
#include "common/textroutines.h"
#include "exchange/gedcom/keywords.h"
#include "platform/db/table.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace exchange::gedcom {

namespace {

struct Word {
    const char16_t* text;
    const char* field;  // month number or qualifier field
};

const Word kWords[DateWordCount] = {
    {u"JAN", "01"}, {u"FEB", "02"}, {u"MAR", "03"}, {u"MÄR", "03"}, {u"MRZ", "03"}, {u"APR", "04"},
    {u"MAY", "05"}, {u"MAI", "05"}, {u"JUN", "06"}, {u"JUL", "07"}, {u"AUG", "08"}, {u"SEP", "09"},
    {u"OCT", "10"}, {u"OKT", "10"}, {u"NOV", "11"}, {u"DEZ", "12"}, {u"DEC", "12"},
    {u"ABT", "um"}, {u"CIR", "ca"}, {u"ERR", "er"}, {u"CAL", "er"}, {u"EST", "s "}, {u"VOR", "vo"},
    {u"NCH", "na"}, {u"AFT", "na"}, {u"BEF", "vo"}, {u"FROM", "na"}, {u"BET", "na"}, {u"NACH", "na"},
    {u"SCH", "s "}, {u"UM", "um"}, {u"CA", "ca"}, {u"NA", "na"}, {u"VO", "vo"}, {u"IN", "in"}, {u"ER", "er"}};

// Whether `word` holds `text`, code unit for code unit. The words of a date are a few
// letters long: a plain comparison at each place costs less than the library's search.
bool holds(QStringView word, QStringView text) {
    if (text.size() > word.size()) return false;
    for (qsizetype at = 0; at + text.size() <= word.size(); ++at)
        if (std::equal(text.begin(), text.end(), word.begin() + at)) return true;
    return false;
}

// Whether a date may carry the era mark: every form of it holds "BC" or "B." (either case).
bool mayHoldEra(QStringView text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar a = text[i], b = text[i + 1];
        if ((a == u'B' || a == u'b') && (b == u'C' || b == u'c' || b == u'.')) return true;
    }
    return false;
}

constexpr int kFrom = 26;
constexpr int kBet = 27;

bool isDateChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u'Ä' || u == u'Ö' || u == u'Ü';
}

bool isLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A dual year "1750/51", "1699/00", "1751/2" or "1750/1751": a year, "/" and the next year
// in full or by its last one or two digits. One or two digits after the "/" always mean a
// dual year (a wrong one is refused, never read as day or month); four digits only when
// they are the next year (else the text is a period "1850/1860").
const QRegularExpression& dualYearPattern() {
    static const QRegularExpression re(QStringLiteral("(?<![0-9])([0-9]{3,4})/([0-9]{1,2}|[0-9]{4})(?![0-9])"));
    return re;
}

// The year by the count from 1 January that a dual year names; -1 when the second part is
// not the year after the first; 0 when the text is no dual year at all.
int dualYear(const QString& first, const QString& second) {
    const int y = first.toInt();
    if (second.size() == 4) return second.toInt() == y + 1 ? y + 1 : 0;
    const int mod = second.size() == 1 ? 10 : 100;
    return second.toInt() == (y + 1) % mod ? y + 1 : -1;
}

bool hasDualYear(const QString& text) {
    QRegularExpressionMatchIterator it = dualYearPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (dualYear(m.captured(1), m.captured(2)) != 0) return true;
    }
    return false;
}

}  // namespace

QString DateWordText(int number) {
    return number >= 0 && number < DateWordCount ? QString::fromUtf16(kWords[number].text) : QString();
}

bool DateWordToQualifier(const QString& word, QString& qualifierField, QString* rest) {
    for (int i = 17; i < DateWordCount; ++i) {
        if (!holds(word, kWords[i].text)) continue;
        qualifierField = QString::fromLatin1(kWords[i].field);
        if (rest && (i == kFrom || i == kBet)) {
            const qsizetype at = rest->indexOf(QStringView(i == kFrom ? u"TO" : u"AND"));
            if (at >= 0) rest->truncate(at);
        }
        return true;
    }
    return false;
}

bool MonthToNumber(const QString& word, QString& monthField) {
    for (int i = 0; i <= 16; ++i) {
        if (holds(word, kWords[i].text)) {
            monthField = QString::fromLatin1(kWords[i].field);
            return true;
        }
    }
    return false;
}

QString PadShortYear(const QString& text) {
    if (text.contains(u'.')) return text;
    // The words between blanks, looked at in place: only the last two decide.
    qsizetype words = 0;
    QStringView last, beforeLast;
    bool singleBlanks = true;  // the words joined by one blank give the text itself
    const QStringView all(text);
    for (qsizetype i = 0; i < all.size();) {
        if (all[i] == u' ') {
            singleBlanks = singleBlanks && i > 0 && i + 1 < all.size() && all[i + 1] != u' ';
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < all.size() && all[end] != u' ') ++end;
        beforeLast = last;
        last = all.sliced(i, end - i);
        ++words;
        i = end;
    }
    if (words == 0 || words > 9) return text;
    const auto allOf = [](QStringView word, auto pred) {
        for (QChar c : word)
            if (!pred(c)) return false;
        return !word.isEmpty();
    };
    if (!allOf(last, [](QChar c) { return IsDigitChar(c) || c == u'-' || c == u'.'; })) return text;
    if (words > 1 && !allOf(beforeLast, [](QChar c) { return IsLetter(c); })) return text;
    if (last.size() >= 3 && singleBlanks) return text;
    QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    QString& year = parts.last();
    if (year.size() < 3) year = year.rightJustified(3, u'0');
    return parts.join(u' ');
}

bool RefinesDate(const QString& keptDate, const QString& keptQualifier, const ParsedDate& later) {
    const QString kq = keptQualifier.trimmed();
    // Only an unqualified date or one "about" that time can be made more exact.
    if (!kq.isEmpty() && !QStringLiteral("ucse").contains(kq.at(0).toLower())) return false;
    if (later.qualifier != u' ' || keptDate.size() < 10 || later.date.size() < 10) return false;
    int keptParts = 0, laterParts = 0;
    for (const auto& [at, length] : {std::pair{0, 4}, std::pair{5, 2}, std::pair{8, 2}}) {
        const QString k = keptDate.mid(at, length).trimmed();
        const QString l = later.date.mid(at, length).trimmed();
        if (!k.isEmpty()) {
            if (k != l) return false;
            ++keptParts;
        }
        if (!l.isEmpty()) ++laterParts;
    }
    return keptParts > 0 && (laterParts > keptParts || !kq.isEmpty());
}

bool ImpliedByDate(const QString& keptDate, const QString& keptQualifier, const ParsedDate& later) {
    if (keptDate.size() < 10 || later.date.size() < 10) return false;
    const QString kq = keptQualifier.trimmed();
    const QChar lq = later.qualifier.toLower();
    const bool sameQualifier = (kq.isEmpty() && lq == u' ') || (kq.size() == 1 && kq.at(0).toLower() == lq);
    // A sure date implies the same date "about"; a qualified one only itself.
    if (!sameQualifier && !(kq.isEmpty() && QStringLiteral("ucse").contains(lq))) return false;
    int laterParts = 0;
    for (const auto& [at, length] : {std::pair{0, 4}, std::pair{5, 2}, std::pair{8, 2}}) {
        const QString k = keptDate.mid(at, length).trimmed();
        const QString l = later.date.mid(at, length).trimmed();
        if (l.isEmpty()) continue;
        if (k != l) return false;
        ++laterParts;
    }
    return laterParts > 0;
}

ParsedDate ParseGedcomDate(const QString& value, bool display, const DateMessage& message) {
    ParsedDate blank;
    const auto refuse = [&](int pointer, const QString& text) {
        if (message) message(pointer, text);
        return blank;
    };
    const auto originalLength = [&] { return QString::number(value.size()); };
    QString s = value.trimmed();
    // A dual year names one year by the count from 1 January: "11 FEB 1731/32" is 1732.
    // It is no period, and its "/" must not split the date.
    // (The patterns run only where their marks are: most dates have neither.)
    if (s.contains(u'/')) {
        const QRegularExpressionMatch dual = dualYearPattern().match(s);
        if (dual.hasMatch()) {
            const int year = dualYear(dual.captured(1), dual.captured(2));
            if (year < 0)
                return refuse(1, QStringLiteral("Doppeljahr ungültig: ") + dual.captured(0));
            if (year > 0) s.replace(dual.capturedStart(0), dual.capturedLength(0), QString::number(year));
        }
    }
    // The era mark goes before the short year is padded: "25 B.C." and "25 BC" are the year
    // 25 before Christ, not a day without a year. Other programs write "BC" and "BCE" too.
    static const QRegularExpression era(QStringLiteral("\\s+(B\\.\\s?C\\.(\\s?E\\.)?|BCE|BC)(?![A-Za-z])"),
                                        QRegularExpression::CaseInsensitiveOption);
    bool bc = false;
    if (mayHoldEra(s)) {
        if (const QRegularExpressionMatch m = era.match(s); m.hasMatch()) {
            bc = true;
            s.remove(m.capturedStart(0), m.capturedLength(0));
        }
    }
    s = PadShortYear(s);
    if (s.isEmpty()) return blank;
    if (s.size() < 3) return refuse(1, QStringLiteral("Datumslänge: ") + originalLength());
    s = s.toUpper();
    static const QString kShort = QStringLiteral("VNCEU");
    static const QString kInsert = QStringLiteral("OAARM");
    if (s.size() >= 2 && s[1] == u' ' && kShort.contains(s[0])) s.insert(1, kInsert[kShort.indexOf(s[0])]);
    if (const qsizetype r = s.indexOf(QStringView(u" R ")); r >= 0) s.remove(r + 1, 1);
    if (const qsizetype ch = s.indexOf(QStringView(u" CH ")); ch >= 0) s.remove(ch + 1, 2);
    while (!s.isEmpty() && !isDateChar(s.back())) s.chop(1);
    if (s.size() < 3) return refuse(2, QStringLiteral("Datumslänge: ") + originalLength());

    QString qualifier = QStringLiteral("  ");
    QString day = QStringLiteral("  ");
    QString month = QStringLiteral("  ");
    QString year = QStringLiteral("    ");
    QString slot1, slot2;
    bool monthName = false;
    int tokens = 0;
    while (!s.isEmpty()) {
        qsizetype a = 0;
        while (a < s.size() && !isDateChar(s[a])) ++a;
        s.remove(0, a);
        while (!s.isEmpty() && !isDateChar(s.back())) s.chop(1);
        if (s.isEmpty()) break;
        const bool digits = isDigit(s[0]);
        if (!digits && !isLetter(s[0])) return refuse(4, QStringLiteral("ungültiges Zeichen"));
        qsizetype n = 0;
        while (n < s.size() && (digits ? isDigit(s[n]) : isLetter(s[n]))) ++n;
        if (n > 4) n = s.size();  // an overlong run takes the rest and is refused below
        QString token = s.left(n);
        s.remove(0, n);
        ++tokens;
        if (token.size() >= 5 || (!digits && token.size() == 1))
            return refuse(1, QStringLiteral("Feldlänge"));
        if (digits) {
            if (token.size() == 1) token.prepend(u'0');
            else if (token.size() == 3) token.prepend(u' ');
            if (token.size() == 2) {
                if (slot1.isEmpty()) slot1 = token;
                else if (slot2.isEmpty()) slot2 = token;
            } else {
                if (year.trimmed().size() > 0) return refuse(1, QStringLiteral("3- oder 4-stelliges Feld mehrfach"));
                if (bc) {
                    if (token[0] != u' ')
                        return refuse(1, QStringLiteral("Jahr vor Christus mit vier Stellen: ") + token);
                    token[0] = u'-';
                }
                year = token;
            }
        } else if (token.size() == 2 || token.size() == 4) {
            if (tokens != 1) return refuse(1, QStringLiteral("Buchstabencode ungültig"));
            DateWordToQualifier(token, qualifier, &s);
        } else {
            if (tokens == 1) {
                DateWordToQualifier(token, qualifier, &s);
                if (MonthToNumber(token, month)) monthName = true;
            } else if (month == QLatin1String("  ")) {
                if (MonthToNumber(token, month)) monthName = true;
            } else {
                return refuse(1, QStringLiteral("alphabet. Feld ungültig"));
            }
        }
    }
    if (year.trimmed().isEmpty()) return refuse(1, QStringLiteral("Datum ungültig"));
    if (!monthName) {
        if (!slot1.isEmpty()) day = slot1;
        if (!slot2.isEmpty()) month = slot2;
        if (month == QLatin1String("  ") && day != QLatin1String("  ")) {
            month = day;
            day = QStringLiteral("  ");
        }
    } else if (!slot1.isEmpty()) {
        day = slot1;
    }
    ParsedDate r;
    if (qualifier[0] != u' ') r.qualifier = qualifier[0];
    // One allocation for the joined text instead of one per part.
    const QString& first = display ? day : year;
    const QString& last = display ? year : day;
    QString date;
    date.reserve(first.size() + month.size() + last.size() + 2);
    date.append(first).append(u'.').append(month).append(u'.').append(last);
    r.date = std::move(date);
    return r;
}

DatePeriod SplitDatePeriod(const QString& text) {
    QString s = text.toUpper();
    if (s.contains(u'/') && !hasDualYear(s)) {
        s.replace(u'/', QStringLiteral(" TO "));
        s.prepend(QStringLiteral("FROM "));
    }
    DatePeriod p;
    const auto between = [&](const QString& open, const QString& close) {
        const qsizetype c = s.indexOf(close);
        const qsizetype o = s.indexOf(open);
        const qsizetype from = o >= 0 && (c < 0 || o < c) ? o + open.size() : 0;
        p.first = (c >= 0 ? s.mid(from, c - from) : s.mid(from)).trimmed();
        p.second = c >= 0 ? s.mid(c + close.size()).trimmed() : QString();
    };
    if (s.contains(QStringView(u"FROM ")) || s.contains(QStringView(u"TO ")))
        between(QStringLiteral("FROM "), QStringLiteral("TO "));
    else if (s.contains(QStringView(u"BET ")) || s.contains(QStringView(u"AND ")))
        between(QStringLiteral("BET "), QStringLiteral("AND "));
    else
        p.first = s.trimmed();
    return p;
}

int FindDatePeriod(const QString& text, DatePeriod* period) {
    const auto part = [&](const QString& open, const QString& close) {
        const qsizetype o = text.indexOf(open);
        const qsizetype c = text.indexOf(close, o + open.size());
        if (o < 0 || c < 0) return false;
        if (period) {
            period->first = text.mid(o + open.size(), c - o - open.size()).trimmed();
            period->second = text.mid(c + close.size()).trimmed();
        }
        return true;
    };
    if (part(QStringLiteral("BET "), QStringLiteral("AND "))) return 2;
    if (part(QStringLiteral("FROM "), QStringLiteral("TO "))) return 1;
    return 0;
}

namespace {

// `wordPeriod` false: the dates are read (and refused) as with it, but the period is not
// put into words (the caller asks only whether the value can be read).
PeriodDate readDateWithPeriod(const QString& value, bool display, const QString& memoPrefix, db::Table* table,
                              const QString& bcSuffix, const DateMessage& message, bool wordPeriod) {
    PeriodDate r;
    if (value.trimmed().isEmpty()) return r;
    const QString upper = value.toUpper();
    const bool betAnd = upper.contains(QStringView(u"BET ")) || upper.contains(QStringView(u"AND "));
    const bool fromTo = upper.contains(QStringView(u"FROM ")) || upper.contains(QStringView(u"TO "));
    if (!betAnd && !fromTo) {
        r.date = ParseGedcomDate(value, display, message);
        return r;
    }
    const DatePeriod p = SplitDatePeriod(value);
    if (fromTo && !betAnd) {
        const qsizetype to = upper.indexOf(QStringView(u"TO "));
        r.date = ParseGedcomDate(to >= 0 ? value.left(to) : value, display, message);
    } else {
        r.date = ParseGedcomDate(value, display, message);
    }
    const auto worded = [&](const QString& d) {
        if (d.isEmpty()) return QString();
        const ParsedDate pd = ParseGedcomDate(d, true, message);
        if (!wordPeriod) return QString();
        return FormatQualifiedDate(pd.date, pd.qualifier == u' ' ? QString() : QString(pd.qualifier), true, false,
                                   bcSuffix);
    };
    // The start counts without its qualifier word: the wording says "von" or "zwischen".
    const QString first = worded(p.first);
    const QString second = worded(p.second);
    if (!wordPeriod) return r;
    r.periodText = fromTo && !betAnd ? QStringLiteral(" von") + first + QStringLiteral(" bis") + second
                                     : QStringLiteral(" zwischen") + first + QStringLiteral(" und") + second;
    if (table) {
        const QString memoField = QStringLiteral("Memo");
        QString memo = table->value(memoField).toString();
        const QString line = memoPrefix + r.periodText;
        memo = memo.isEmpty() ? line : memo + QStringLiteral("\r\n") + line;
        table->setValue(memoField, memo);
    }
    return r;
}

}  // namespace

PeriodDate ImportDateWithPeriod(const QString& value, bool display, const QString& memoPrefix, db::Table* table,
                                const QString& bcSuffix, const DateMessage& message) {
    return readDateWithPeriod(value, display, memoPrefix, table, bcSuffix, message, true);
}

QString PrepareDateCalendar(QString& text) {
    QString calendar;
    bool convert = true;
    const qsizetype at = text.indexOf(QStringView(u"@#D"));
    if (at >= 0) {
        const qsizetype end = text.indexOf(u'@', at + 3);
        const QString escape = end > at ? text.mid(at, end - at + 1) : text.mid(at);
        text.remove(at, escape.size());
        const QString e = escape.toUpper();
        if (e == QLatin1String("@#DGREGORIAN@")) calendar = QStringLiteral("Gregorianischer Kalender");
        else if (e == QLatin1String("@#DJULIAN@")) calendar = QStringLiteral("Julianischer Kalender");
        else if (e == QLatin1String("@#DHEBREW@")) {
            calendar = QStringLiteral("Hebräischer Kalender");
            convert = false;
        } else if (e == QLatin1String("@#DROMAN@")) {
            calendar = QStringLiteral("Römischer Kalender");
            convert = false;
        } else if (e == QLatin1String("@#DFRENCH R@")) {
            calendar = QStringLiteral("Französischer Revolutionskalender");
            convert = false;
        }
    }
    QString phrase;
    const qsizetype open = text.indexOf(u'(');
    if (open >= 0) {
        const qsizetype close = text.indexOf(u')', open);
        phrase = close > open ? text.mid(open, close - open + 1) : text.mid(open);
        text.remove(open, phrase.size());
    }
    if (text.contains(QStringView(u"INT"))) text.remove(QLatin1String("INT"));
    if (!convert) {
        calendar = text.trimmed() + QStringLiteral(", ") + calendar;
        text.clear();
    }
    text = text.trimmed();
    if (!phrase.isEmpty() && !calendar.isEmpty()) return phrase + QStringLiteral(", ") + calendar;
    return phrase.isEmpty() ? calendar : phrase;
}

QString HyphenSpanAsPeriod(const QString& value) {
    QString v = value.trimmed();
    // The patterns below run only where they can match: most dates lead with no "BET" and
    // hold no hyphen, and are given back as they are.
    const bool betLead = v.startsWith(QLatin1String("BET"), Qt::CaseInsensitive);
    // "BET." as other programs abbreviate it: the period would hide the word.
    static const QRegularExpression dottedBet(QStringLiteral("^BET\\.\\s*"), QRegularExpression::CaseInsensitiveOption);
    if (betLead) v.replace(dottedBet, QStringLiteral("BET "));
    if (!v.contains(u'-')) return v;
    static const QRegularExpression bet(QStringLiteral("^BET\\s+"), QRegularExpression::CaseInsensitiveOption);
    const QString span = betLead ? QString(v).remove(bet) : v;
    // Two dates that each end in a year, joined by a hyphen; "1900-01-02" ends in no year
    // after its hyphens, and a date with its own period or qualifier words stays as it is.
    static const QRegularExpression hyphen(
        QStringLiteral("^(.*?(?<![0-9])[0-9]{3,4})\\s*-\\s*(.*?(?<![0-9])[0-9]{3,4})$"));
    static const QRegularExpression words(QStringLiteral("\\b(AND|TO|FROM|ABT|BEF|AFT|EST|CAL|INT)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = hyphen.match(span);
    if (!m.hasMatch() || span.contains(words)) return v;
    return QStringLiteral("BET ") + m.captured(1).trimmed() + QStringLiteral(" AND ") + m.captured(2).trimmed();
}

bool IsDatePhrase(const QString& value) {
    const QString v = value.trimmed();
    return v.size() >= 2 && v.startsWith(u'(') && v.endsWith(u')');
}

QString wholeDateValueToKeep(const QString& raw, const QString& prepared) {
    const QString r = raw.trimmed(), p = prepared.trimmed();
    if (r.isEmpty()) return QString();
    if (p.isEmpty() && r.contains(QLatin1String("@#D"))) return r;
    if (p.startsWith(QLatin1String("TO "), Qt::CaseInsensitive)) return r;
    return QString();
}

bool isKeptDateValue(const QString& value) {
    const QString v = value.trimmed();
    return IsDatePhrase(v) || v.startsWith(QLatin1String("@#D")) || v.startsWith(QLatin1String("TO "), Qt::CaseInsensitive);
}

QString withCalendarEscape(const QString& value, const QString& escape) {
    static const QStringList words{QStringLiteral("ABT"), QStringLiteral("CAL"), QStringLiteral("EST"),
                                   QStringLiteral("BEF"), QStringLiteral("AFT"), QStringLiteral("BET"),
                                   QStringLiteral("AND"), QStringLiteral("FROM"), QStringLiteral("TO"),
                                   QStringLiteral("INT")};
    QStringList out;
    bool before = true;
    for (const QString& token : value.split(u' ', Qt::SkipEmptyParts)) {
        if (words.contains(token)) {
            before = true;
        } else if (before) {
            out << escape;
            before = false;
        }
        out << token;
    }
    return out.join(u' ');
}

QString DatePhraseOf(const QString& value) {
    const QString v = value.trimmed();
    if (v.isEmpty() || IsDatePhrase(v)) return v;
    return u'(' + v + u')';
}

bool UnreadableDate(const QString& value) {
    if (value.trimmed().isEmpty()) return false;
    bool refused = false;
    readDateWithPeriod(value, false, QString(), nullptr, QString(), [&refused](int, const QString&) { refused = true; },
                       false);
    return refused;
}

PreparedDateLine PrepareDateLine(const QString& line, int level, int keyword) {
    PreparedDateLine r{line, level, keyword, QString()};
    if (line.contains(QStringView(u"NOT MARRIED"))) {
        r.line = QStringLiteral("1 NOTE Unverheiratet");
        r.level = 1;
        r.keyword = kw::NOTE;
        return r;
    }
    const QString head = line.left(7);
    // A value that is a phrase as a whole is only text, whatever words it holds: its
    // parentheses may enclose more of them, and a "BET" or "/" in it makes no period.
    if (IsDatePhrase(line.mid(7))) {
        r.remark = line.mid(7).trimmed();
        r.line = head;
        return r;
    }
    QString value = HyphenSpanAsPeriod(line.mid(7));
    DatePeriod p;
    const int kind = FindDatePeriod(value, &p);
    if (kind == 0) {
        r.remark = PrepareDateCalendar(value);
        r.line = head + value;
        return r;
    }
    const QString remark1 = PrepareDateCalendar(p.first);
    const QString remark2 = PrepareDateCalendar(p.second);
    QStringList remarks;
    if (!remark1.isEmpty()) remarks << QStringLiteral("1.Datum: ") + remark1;
    if (!remark2.isEmpty()) remarks << QStringLiteral("2.Datum: ") + remark2;
    r.remark = remarks.join(QStringLiteral(", "));
    const QString open = kind == 1 ? QStringLiteral("FROM ") : QStringLiteral("BET ");
    const QString close = kind == 1 ? QStringLiteral(" TO ") : QStringLiteral(" AND ");
    QString period;
    if (!p.first.isEmpty()) period = open + p.first;
    if (!p.second.isEmpty()) period += close + p.second;
    r.line = head + period.trimmed();
    return r;
}

}  // namespace exchange::gedcom
