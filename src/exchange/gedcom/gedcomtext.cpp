/*
 * Turns dates and free text into the wording and line form that GEDCOM asks for. The date
 * functions fill a GedcomDateText buffer in place, and their QString variants copy that buffer
 * out. Long text goes through ForEachContinuedTextLine, which splits it at its line breaks, cuts
 * each line with cutPosition, doubles every "@" in the pieces and measures the result against
 * MaxLineBytes in the target character set. Cutting comes before doubling, so an "@@" is never
 * torn apart by a cut. Text handed out this way is already encoded, and a second EncodeGedcomValue
 * would double the signs again.
 */
#include "exchange/gedcom/gedcomtext.h"

#include "common/charsets.h"

#include <algorithm>

namespace exchange::gedcom {

namespace {

// Decides by the first character alone, and case matters: "v" and "vor" both give "BEF ", "V"
// gives nothing. The trailing blank belongs to the prefix, so the date can be appended directly.
QLatin1StringView qualifierPrefix(QStringView qualifier) {
    if (qualifier.isEmpty())
        return {};
    switch (qualifier.at(0).unicode()) {
    case '<': case 'h': case 'p': case 'v': return QLatin1StringView("BEF ");
    case '>': case 'f': case 'm': case 'n': return QLatin1StringView("AFT ");
    case 'c': case 'u': return QLatin1StringView("ABT ");
    case 'e': return QLatin1StringView("CAL ");
    case 's': return QLatin1StringView("EST ");
    default: return {};
    }
}

}  // namespace

QString GedcomQualifierPrefix(const QString& qualifier) { return qualifierPrefix(qualifier).toString(); }

QString FormatGedcomDate(const QString& displayDate, const QString& qualifier) {
    return FormatGedcomDateText(displayDate, qualifier).view().toString();
}

// Reads fixed columns: day at 0 and 1, month at 3 and 4, year from 6 to 9. "05.03.1850" with
// qualifier "v" becomes "BEF 05 MAR 1850". A missing day or month is left out, while an unreadable
// year ends the work with just the prefix in the result.
GedcomDateText FormatGedcomDateText(QStringView displayDate, QStringView qualifier) {
    static const char16_t* const months[] = {u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN",
                                             u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};
    GedcomDateText result;
    for (const char c : qualifierPrefix(qualifier))
        result.text[result.size++] = char16_t(uchar(c));
    QStringView d(displayDate);
    QChar padded[10];
    // A date without its day, such as ".03.1850", gets two blanks in front so that the columns
    // fit. The view then points into padded, which therefore has to live as long as d.
    if (d.size() == 8 && d.startsWith(QLatin1Char('.'))) {
        padded[0] = padded[1] = QLatin1Char(' ');
        std::copy(d.begin(), d.end(), padded + 2);
        d = QStringView(padded, 10);
    }
    if (d.size() != 10)
        return result;
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // A minus in the first year column marks a year before Christ. It is treated as a blank below,
    // leaving three digits for the year itself.
    const bool bc = d.at(6) == QLatin1Char('-');
    const QChar y0 = bc ? QChar(u' ') : d.at(6);
    // The first column may be blank or 0 to 2, the other three must be digits: " 800" passes, "
    // 80" does not.
    bool yearValid = y0 == QLatin1Char(' ') || (y0 >= QLatin1Char('0') && y0 <= QLatin1Char('2'));
    for (int i = 7; i < 10; ++i)
        yearValid = yearValid && d.at(i).isDigit();
    if (!yearValid)
        return result;
    QStringView yearText = (bc ? d.mid(7, 3) : d.mid(6, 4)).trimmed();
    if (bc) {
        // The field pads a short year with zeros ("-025"); the era is written "25 B.C.".
        while (yearText.size() > 1 && yearText.startsWith(QLatin1Char('0')))
            yearText = yearText.sliced(1);
    }
    const auto appendYear = [&] {
        result.append(yearText);
        if (bc)
            result.append(u" B.C.");
    };
    const QChar m0 = d.at(3), m1 = d.at(4);
    const bool monthValid = (m0 == QLatin1Char(' ') || m0 == QLatin1Char('0') || m0 == QLatin1Char('1')) && m1.isDigit();
    // With a blank month, as in "  .  .1850", the year stands alone; a day is dropped too, since
    // it means nothing without its month.
    if (!monthValid) {
        appendYear();
        return result;
    }
    const int m = (m0 == QLatin1Char(' ') ? 0 : m0.digitValue()) * 10 + m1.digitValue();
    const QChar d0 = d.at(0), d1 = d.at(1);
    // A blank first column counts as zero, so " 5" is written "05". Two blanks fail on the second
    // column, and the date starts with the month.
    const bool dayValid = (d0 == QLatin1Char(' ') || (d0 >= QLatin1Char('0') && d0 <= QLatin1Char('3'))) && digit(d1);
    if (dayValid) {
        result.text[result.size++] = d0 == QLatin1Char(' ') ? u'0' : d0.unicode();
        result.text[result.size++] = d1.unicode();
        result.text[result.size++] = u' ';
    }
    // The name table covers 1 to 12; other numbers that passed the check, such as 00 or 13, are
    // written as their two digits.
    if (m >= 1 && m <= 12) {
        result.append(months[m - 1]);
    } else {
        result.text[result.size++] = m0 == QLatin1Char(' ') ? u'0' : m0.unicode();
        result.text[result.size++] = m1.unicode();
    }
    result.text[result.size++] = u' ';
    appendYear();
    return result;
}

QString GedcomDateOf(const QDate& date) { return GedcomDateOfText(date).view().toString(); }

// The day takes two digits, the year as many as it has: 5 March 800 gives "05 MAR 800". The result
// is empty for an invalid date or a year outside 1 to 9999.
GedcomDateText GedcomDateOfText(const QDate& date) {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    GedcomDateText text;
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return text;
    // Built in place: the writer asks for it once per person.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    qsizetype& n = text.size;
    text.text[n++] = char16_t(u'0' + day / 10);
    text.text[n++] = char16_t(u'0' + day % 10);
    text.text[n++] = u' ';
    for (const char* m = months[month - 1]; *m; ++m)
        text.text[n++] = char16_t(*m);
    text.text[n++] = u' ';
    // Four places suffice because the year was limited to 9999 above. The digits arrive last one
    // first and are copied out backwards.
    char16_t digits[4];
    int k = 0;
    for (int y = year; y > 0; y /= 10)
        digits[k++] = char16_t(u'0' + y % 10);
    while (k > 0)
        text.text[n++] = digits[--k];
    return text;
}

QString EncodeGedcomValue(const QString& value) {
    // Most values hold none of the three characters: they are passed on unchanged.
    const bool plain = std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('@');
    });
    if (plain)
        return value;
    QString v = value;
    // The pair has to go first; replaced singly, "\r\n" would leave two blanks instead of one.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    v.replace(QLatin1String("@"), QLatin1String("@@"));
    return v;
}

// Keeps calendar escapes intact while encoding the text around them: "a@b @#DJULIAN@ 1700" becomes
// "a@@b @#DJULIAN@ 1700". An escape without its closing "@" is treated as ordinary text.
QString encodeGedcomDateValue(const QString& value) {
    QString out;
    qsizetype from = 0;
    for (qsizetype at = value.indexOf(QLatin1String("@#D")); at >= 0; at = value.indexOf(QLatin1String("@#D"), from)) {
        const qsizetype end = value.indexOf(u'@', at + 3);
        if (end < 0) break;
        out += EncodeGedcomValue(value.mid(from, at - from)) + value.mid(at, end + 1 - at);
        from = end + 1;
    }
    return out + EncodeGedcomValue(value.mid(from));
}

namespace {

QByteArray asciiBytes(const QString& line) {
    QByteArray out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const ushort u = c.unicode();
        if (u < 128) {
            out.append(char(u));
            continue;
        }
        // German letters are spelled out before the decomposition below gets a chance, which would
        // reduce "ä" to a bare "a".
        switch (u) {
        case 0xE4: out.append("ae"); continue;
        case 0xF6: out.append("oe"); continue;
        case 0xFC: out.append("ue"); continue;
        case 0xC4: out.append("Ae"); continue;
        case 0xD6: out.append("Oe"); continue;
        case 0xDC: out.append("Ue"); continue;
        case 0xDF: out.append("ss"); continue;
        default: break;
        }
        // Other accented letters keep their base letter, so "é" becomes "e". What has no ASCII
        // base becomes "?", and skipping the low surrogate gives one "?" for a surrogate pair
        // rather than two.
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        if (!decomposed.isEmpty() && decomposed.at(0).unicode() < 128 && decomposed.at(0).unicode() > 32)
            out.append(char(decomposed.at(0).unicode()));
        else if (!c.isLowSurrogate())
            out.append('?');
    }
    return out;
}

}  // namespace

QByteArray LineBytes(const QString& line, ExportCharset charset) {
    switch (charset) {
    case ExportCharset::Utf8: return line.toUtf8();
    case ExportCharset::Ansi: return EncodeCp1252(line, '?');
    case ExportCharset::Ascii: return asciiBytes(line);
    }
    return line.toUtf8();
}

namespace {

bool blank(QChar c) { return c == QLatin1Char(' '); }

// The UTF-8 length of a text: an upper bound of its length in the 8-bit sets as well
// (a spelled-out umlaut takes two bytes there, as in UTF-8).
int byteBound(QStringView text) {
    int n = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        n += u < 0x80 ? 1 : (u < 0x800 || c.isSurrogate()) ? 2 : 3;
    }
    return n;
}

bool fitsLine(QStringView prefix, QStringView piece, ExportCharset charset) {
    // The cheap bound settles most short lines; the real encoding is made just when the bound is
    // exceeded. "€" counts three bytes in the bound but takes one in Windows ANSI, so such a line
    // may still fit.
    return byteBound(prefix) + byteBound(piece) <= MaxLineBytes ||
           LineBytes(prefix.toString() + piece.toString(), charset).size() <= MaxLineBytes;
}

// A piece of a line as it is written: itself, or, when it holds an "@", that doubled (the
// text lives in `encoded` then). A line holds no line break.
QStringView encodedPiece(QStringView piece, QString& encoded) {
    if (!piece.contains(u'@'))
        return piece;
    encoded = EncodeGedcomValue(piece.toString());
    return encoded;
}

// Where to cut a line that is too long: the number of characters of the first piece.
int cutPosition(QStringView line, int maxChars) {
    if (line.size() <= maxChars)
        return line.size();
    // Largest p (1-based) from maxChars down to half of it where the characters p - 1 and
    // p are both not blanks; the piece is the first p - 1 characters.
    const int lowest = std::max(2, maxChars / 2 + 1);
    // Blanks at a cut could be lost by programs that trim line ends or values, hence a cut inside
    // a word. With maxChars 10, "abcdefgh ijkl" is cut after "abcdefg", and the next piece starts
    // with "h ijkl".
    for (int p = maxChars; p >= lowest; --p)
        if (!blank(line.at(p - 1)) && !blank(line.at(p - 2)) && !line.at(p - 1).isLowSurrogate())
            return p - 1;
    // No suitable place was found, so the cut falls just below the middle, moved back by one if it
    // would split a surrogate pair.
    int cut = std::max(1, maxChars / 2 - 1);
    if (line.at(cut).isLowSurrogate())
        --cut;
    // At least one character is taken, which keeps the caller's loop moving forward.
    return std::max(1, cut);
}

}  // namespace

QStringList ContinuedTextLines(const QString& text, const QString& prefix, ExportCharset charset) {
    QStringList out;
    // Both views are copied into a new string because they need not outlive the call.
    ForEachContinuedTextLine(text, prefix, charset,
                             [&out](QStringView head, QStringView rest) {
                                 QString line;
                                 line.reserve(head.size() + rest.size());
                                 out.append(line.append(head).append(rest));
                             });
    return out;
}

void ForEachContinuedTextLine(const QString& text, const QString& prefix, ExportCharset charset,
                              const std::function<void(QStringView head, QStringView rest)>& take) {
    if (text.isEmpty())
        return;
    // The level is read from one leading digit. "1 NOTE " leads to "2 CONT " and "2 CONC ",
    // whereas a prefix that is itself a continuation, such as "2 CONT ", keeps its level.
    const int level = !prefix.isEmpty() && prefix.at(0).isDigit() ? prefix.at(0).digitValue() : 0;
    const bool continuation = prefix.contains(QLatin1String("CONT")) || prefix.contains(QLatin1String("CONC"));
    const int contLevel = continuation ? level : level + 1;
    const QString concPrefix = QString::number(contLevel) + QStringLiteral(" CONC ");
    const QString contPrefix = QString::number(contLevel) + QStringLiteral(" CONT ");

    // The text's lines end at "\r\n", "\r" or "\n", each one line break; they are looked at
    // where they stand in the text, pieces included, and copied only as pieces.
    static const QString emptyParagraph = QStringLiteral("     ");
    const QStringView all(text);
    const qsizetype size = all.size();
    // Tells whether the caller's prefix has been used up. An empty first line writes nothing, so
    // in "\nabc" the prefix goes to "abc".
    bool written = false;
    for (qsizetype pos = 0;;) {
        qsizetype end = pos;
        while (end < size && all[end] != u'\r' && all[end] != u'\n')
            ++end;
        const bool first = pos == 0;
        const bool last = end >= size;
        QStringView line = all.sliced(pos, end - pos);
        // An empty paragraph keeps its place as a line of five blanks.
        if (line.isEmpty() && !first && !last)
            line = emptyParagraph;
        // A line with " PAGE" after its first character, such as "3 PAGE 12", is handed on whole
        // as a GEDCOM line of its own: no prefix, no cutting, no doubling of "@".
        if (line.size() > 5 && line.mid(1, 5) == QLatin1String(" PAGE")) {
            take({}, line);
            written = true;
        } else {
            QStringView linePrefix = written ? QStringView(contPrefix) : QStringView(prefix);
            while (!line.isEmpty()) {
                int n = cutPosition(line, MaxPieceChars);
                QString encoded;
                QStringView piece = encodedPiece(line.first(n), encoded);
                // Wide characters may make a piece too long in bytes: cut again, shorter.
                while (n > 1 && !fitsLine(linePrefix, piece, charset)) {
                    // The new limit is below the old n, so n shrinks with each round and the loop
                    // ends at one character at the latest.
                    n = cutPosition(line, n - 1);
                    piece = encodedPiece(line.first(n), encoded);
                }
                line = line.sliced(n);
                if (!piece.isEmpty()) {
                    take(linePrefix, piece);
                    written = true;
                    // Further pieces of the same line are joined with CONC; the next line of the
                    // text starts again with CONT.
                    linePrefix = concPrefix;
                }
            }
        }
        if (last)
            break;
        pos = all[end] == u'\r' && end + 1 < size && all[end + 1] == u'\n' ? end + 2 : end + 1;
    }
}

QString RemoveConfidentialPassages(const QString& text) {
    // Most texts have no star at all; one quick search for it spares the search for "/*".
    if (!text.contains(QLatin1Char('*')))
        return text;
    QString t = text;
    for (int start = t.indexOf(QLatin1String("/*")); start >= 0; start = t.indexOf(QLatin1String("/*"), start)) {
        const int end = t.indexOf(QLatin1String("*/"), start + 2);
        if (end < 0) {
            t.truncate(start);
            break;
        }
        t.remove(start, end + 2 - start);
    }
    return t;
}

}  // namespace exchange::gedcom
