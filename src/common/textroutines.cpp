/*
 * Edits, searches, converts and tests QString values, keeping no state between calls except a
 * German number locale built on first use. Texts taken by non-const reference are changed in
 * place; the routines that return a text leave their input alone. Positions counted from 1 become
 * QString's indexes by subtracting 1, and a search result of -1 becomes 0 by adding 1. ReplaceAll
 * chooses between a single pass and the repeating replaceRepeatedly, and DeleteAll runs through it
 * with an empty new text. The letter and digit classes decide what counts as a word border, a
 * number or a valid field further down.
 */
#include "common/textroutines.h"

#include "common/gaptext.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <vector>

// ---- Letter classes -------------------------------------------------------------------------

bool IsUpperLetter(QChar c) {
    // Letters above U+00FF are in neither class, so the routines built on these tests treat them
    // like punctuation.
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xD6) || (u >= 0xD8 && u <= 0xDE);
}

bool IsLowerLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= 0xDF && u <= 0xF6) || (u >= 0xF8 && u <= 0xFF);
}

bool IsLetter(QChar c) { return IsUpperLetter(c) || IsLowerLetter(c); }

bool IsDigitChar(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// ---- Replacing ------------------------------------------------------------------------------

namespace {

// Safety bounds for replacements that grow the text: a rule such as "ab" -> "bba" can double
// the text with every pass. Real calls shrink or keep the length and never come near these.
constexpr qsizetype kMaxGrownLength = 16 * 1024 * 1024;

// Replaces until no occurrence is left, with the result of "replace the first occurrence from
// the start, then search again from the start". Processed text is kept in out; it never holds
// an occurrence, so the next first occurrence is the one that ends first while characters are
// appended. The replacement goes back onto the input, because it may combine with what
// follows or precedes it.
QString replaceRepeatedly(const QString& text, const QString& oldText, const QString& newText) {
    // Needs a non-empty oldText, or at(m - 1) would read outside it, and a newText without
    // oldText, or the loop would keep replacing its own output. ReplaceAll checks both before
    // calling.
    const qsizetype m = oldText.size();
    const QChar* oldData = oldText.constData();
    const QChar lastOld = oldText.at(m - 1);

    QString out;
    out.reserve(text.size());
    std::vector<QChar> pending;  // characters to process before text[i], top = next
    qsizetype i = 0;
    qsizetype replacements = 0;
    // Bounds the work as well as the length: a text of 10 characters may have 1,000,160
    // replacements.
    const qsizetype maxReplacements = 16 * text.size() + 1'000'000;

    while (!pending.empty() || i < text.size()) {
        QChar c;
        if (!pending.empty()) {
            c = pending.back();
            pending.pop_back();
        } else {
            c = text.at(i++);
        }
        // Because out keeps what came before, a match can join characters that were apart.
        // Deleting "ab" from "aabb": out grows to "aab", is cut to "a", takes the last "b" and is
        // cut to empty.
        out.append(c);
        // An occurrence can end here only if its last character was just appended. The size test
        // keeps tail from pointing before the start of out.
        if (c != lastOld || out.size() < m)
            continue;
        const QChar* tail = out.constData() + out.size() - m;
        bool match = true;
        // Starts at m - 2 because the last character has already been compared; for a
        // single-character oldText the loop does not run and match stays true.
        for (qsizetype k = m - 2; k >= 0; --k) {
            if (tail[k] != oldData[k]) {
                match = false;
                break;
            }
        }
        if (!match)
            continue;
        out.chop(m);
        // Pushed in reverse so that the first character of newText lies on top and is read next.
        for (qsizetype k = newText.size() - 1; k >= 0; --k)
            pending.push_back(newText.at(k));
        if (++replacements > maxReplacements ||
            out.size() + qsizetype(pending.size()) > kMaxGrownLength) {
            // A runaway rule: stop here and keep what was produced.
            for (auto it = pending.rbegin(); it != pending.rend(); ++it)
                out.append(*it);
            // The order out, pending, unread input keeps the text in sequence; occurrences may
            // remain in the result in this case.
            out.append(QStringView(text).mid(i));
            return out;
        }
    }
    return out;
}

}  // namespace

void ReplaceAll(QString& text, const QString& oldText, const QString& newText) {
    if (oldText.isEmpty() || oldText == newText || text.isEmpty())
        return;
    // Spares texts without an occurrence the rebuilding below.
    if (!text.contains(oldText))
        return;
    // Repeating would never end here: with "a" -> "aa" each replacement brings new occurrences.
    if (newText.contains(oldText)) {
        // One pass from left to right, continuing after each inserted text.
        text.replace(oldText, newText, Qt::CaseSensitive);
        return;
    }
    text = replaceRepeatedly(text, oldText, newText);
}

// The argument order is the reverse of ReplaceAll. The empty new text cannot contain oldText, so
// the repeating way is taken.
void DeleteAll(const QString& oldText, QString& text) { ReplaceAll(text, oldText, QString()); }

QString DeleteChar(QChar c, const QString& text) {
    QString result = text;
    result.remove(c);
    return result;
}

void DeleteRange(QString& text, int position, int count) {
    // A position outside the text changes nothing, but a count reaching past the end is allowed
    // and removes up to the end.
    if (position < 1 || position > text.size() || count <= 0)
        return;
    text.remove(position - 1, count);
}

void InsertAt(const QString& inserted, QString& text, int position) {
    qsizetype index = position - 1;
    if (index < 0)
        index = 0;
    // QString::insert would fill the gap with blanks if the index lay beyond the end; clamping
    // makes it a plain append.
    if (index > text.size())
        index = text.size();
    text.insert(index, inserted);
}

void RemoveSuffix(QString& text, const QString& suffix) {
    if (!suffix.isEmpty() && text.endsWith(suffix))
        text.chop(suffix.size());
}

QString LastCharOf(const QString& text) { return text.isEmpty() ? QString() : text.right(1); }

int CountOccurrences(const QString& text, const QString& searched) {
    if (searched.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    while ((from = text.indexOf(searched, from)) >= 0) {
        ++count;
        // Moving on by one character instead of the length of searched is what counts overlaps:
        // "aa" in "aaa" is found at 0 and at 1.
        ++from;
    }
    return count;
}

int CountNonOverlapping(const QString& searched, const QString& text) {
    if (searched.isEmpty() || text.isEmpty())
        return 0;
    // Counts by the length lost in a single removing pass. "ab" in "aabb" gives (4 - 2) / 2 = 1,
    // as the "ab" that forms by the removal is not removed again.
    QString without = text;
    without.remove(searched, Qt::CaseSensitive);
    return int((text.size() - without.size()) / searched.size());
}

int LastPos(const QString& searched, const QString& text) {
    // lastIndexOf finds an empty text too, so that case is answered beforehand.
    if (searched.isEmpty())
        return 0;
    return int(text.lastIndexOf(searched) + 1);
}

int ContainsWholeWord(const QString& word, const QString& text) {
    if (word.isEmpty())
        return 0;
    const qsizetype index = text.indexOf(word);
    if (index < 0)
        return 0;
    auto wordChar = [](QChar c) { return IsLetter(c) || IsDigitChar(c); };
    if (index > 0 && wordChar(text.at(index - 1)))
        return 0;
    const qsizetype after = index + word.size();
    if (after < text.size() && wordChar(text.at(after)))
        return 0;
    return int(index + 1);
}

void ReplaceWordByPrefix(QString& text, const QString& prefix, const QString& newText) {
    if (prefix.isEmpty() || !text.contains(prefix))
        return;
    // Every replacement restarts the search where a new occurrence could begin at the
    // earliest; before that point the text holds none. A new text that contains the prefix
    // would never end, so such a call replaces each occurrence once instead.
    const bool once = newText.contains(prefix);
    // The edits run on t, and text receives the result only at the end through take().
    GapText t(text);
    qsizetype from = 0;
    qsizetype rounds = 0;
    // Ends the loop even if replacements keep creating new occurrences; at least 1000 rounds are
    // allowed, so short texts are not cut off early.
    const qsizetype maxRounds = qMax<qsizetype>(1000, text.size() * 4);
    while (rounds++ < maxRounds) {
        const qsizetype at = t.indexOf(prefix, from);
        if (at < 0)
            break;
        // The search starts behind the prefix, so a blank inside the prefix does not end the word.
        // The blank found stays in the text, and without one the replacement reaches to the end.
        qsizetype end = t.indexOf(u" ", at + prefix.size());
        if (end < 0)
            end = t.size();
        t.replace(at, end - at, newText);
        // A new occurrence can begin up to prefix.size() - 1 characters before the inserted text:
        // with a prefix of 3 found at 10, the search resumes at 8. With once set it resumes behind
        // the new text, which holds the prefix itself.
        from = once ? at + newText.size() : qMax<qsizetype>(0, at - prefix.size() + 1);
    }
    text = t.take();
}

QString SpaceBeforeCapitals(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Looks at the source text, not at result, so each capital is judged by its original
        // neighbour: "ABC" becomes "A B C".
        if (i > 0 && IsUpperLetter(c) && text.at(i - 1) != QLatin1Char(' '))
            result.append(QLatin1Char(' '));
        result.append(c);
    }
    return result;
}

// ---- Words at a caret -------------------------------------------------------------------------

QString WordAt(const QString& text, int caret, const QString& delimiters) {
    const int n = int(text.size());
    if (n == 0)
        return QString();
    auto isDelim = [&](int pos) { return delimiters.contains(text.at(pos - 1)); };
    // Caret 0 stands before character 1, so p is the character to the right of the caret, clamped
    // to the text.
    int p = qBound(1, caret + 1, n);
    int endPos = p;
    // A caret directly behind a word still finds it: in "ab cd" with caret 2, p = 3 is the blank,
    // endPos becomes 2 and the result is "ab".
    if (isDelim(p))
        endPos = qMax(1, p - 1);
    int start = endPos;
    while (start >= 1 && !isDelim(start))
        --start;
    ++start;
    int end = endPos;
    while (end <= n && !isDelim(end))
        ++end;
    --end;
    // Happens when endPos is itself a delimiter: in "a  b" with caret 2, start ends at 3 and end
    // at 1.
    if (end < start)
        return QString();
    return text.mid(start - 1, end - start + 1);
}

QString ReplaceWordAt(const QString& text, const QString& newWord, int caret,
                      const QString& delimiters, int* flag) {
    // Set before the early returns, so the caller gets 0 from those as well.
    if (flag)
        *flag = 0;
    if (newWord.trimmed().isEmpty())
        return text;
    QString result = text;
    const int n = int(result.size());
    auto isDelim = [&](int pos) { return delimiters.contains(result.at(pos - 1)); };
    int p = qMin(caret + 1, n);
    if (p < 1)
        p = qMin(1, n);
    // Must come before the loops: p is 0 here, and isDelim(0) would read index -1.
    if (n == 0) {
        result = newWord;
        return result;
    }
    // Characters from p up to the next delimiter.
    int end = p;
    while (end <= int(result.size()) && !isDelim(end))
        ++end;
    // The part from p on goes first, so the positions before p stay valid for the second removal.
    // In "Ulm,Bonn" with caret 5 and "," as delimiter, "onn" is removed here and "B" below.
    result.remove(p - 1, end - p);
    // Characters before p back to the previous delimiter.
    int start = p - 1;
    while (start >= 1 && !isDelim(start))
        --start;
    // start is the delimiter position (or 0); the word began at start + 1.
    result.remove(start, (p - 1) - start);
    // The comma is noticed only if it is among the delimiters, since start stops at those alone.
    // "Ulm," then becomes "Ulm, Köln" with flag 1; if a blank already follows the comma, start
    // rests on the blank and no second one is added.
    if (start >= 1 && result.at(start - 1) == QLatin1Char(',')) {
        result.insert(start, QLatin1Char(' ') + newWord);
        if (flag)
            *flag = 1;
    } else {
        result.insert(start, newWord);
    }
    return result;
}

// ---- Numbers ----------------------------------------------------------------------------------

QString IntToStrZeroPad(qint64 value, int width) {
    // The width covers the digits without the sign: -5 with width 3 gives "-005". Numbers longer
    // than the width are not cut.
    if (value < 0) {
        // The magnitude of the smallest value does not fit; its text is long enough anyway.
        QString digits = value == std::numeric_limits<qint64>::min()
                             ? QString::number(value).mid(1)
                             : QString::number(-value);
        return QLatin1Char('-') + digits.rightJustified(width, QLatin1Char('0'));
    }
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString IntToStrBlankPad(qint64 value, int width) {
    // Unlike the zero padding, the minus sign counts towards the width here: -5 with width 4 gives
    // two blanks and "-5".
    return QString::number(value).rightJustified(width, QLatin1Char(' '));
}

int StrToIntOrZero(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    qsizetype i = 0;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+'))
        i = 1;
    // A sign standing alone is no number.
    if (i >= t.size())
        return 0;
    for (qsizetype k = i; k < t.size(); ++k)
        if (!IsDigitChar(t.at(k)))
            return 0;
    bool ok = false;
    // The characters are known to be valid by now, so ok is false only for a value outside the
    // range of int; "3000000000" therefore gives 0.
    const int value = t.toInt(&ok, 10);
    return ok ? value : 0;
}

int StrToIntNoBlanks(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(' '));
    return StrToIntOrZero(t);
}

namespace {
const QLocale& germanLocale() {
    // The number options can only be set on a changeable object, so a lambda prepares it before it
    // becomes the constant. Rejecting group separators makes "1.234" unreadable instead of 1234.
    static const QLocale locale = [] {
        QLocale l(QLocale::German, QLocale::Germany);
        l.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}
}  // namespace

double StrToFloatOrZero(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = germanLocale().toDouble(t, &ok);
    // Infinity and NaN are turned into 0 too, so callers can calculate with the result.
    if (!ok || !std::isfinite(value))
        return 0.0;
    return value;
}

QString FixDecimalSeparator(const QString& text) {
    QString result = text;
    const QChar from = DecimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const qsizetype at = result.indexOf(from);
    if (at >= 0)
        result[at] = DecimalSeparator;
    return result;
}

QString FloatToIntText(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (std::fabs(value) < 1e16) {
        const double rounded = std::round(value);  // halves away from zero
        QString s = QString::number(rounded, 'f', 0);
        // Small negative values such as -0.4 round to negative zero, which would be printed with
        // its sign.
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s;
    }
    // Beyond 16 digits the fixed form turns into an exponent form; ten significant digits
    // then, with the program's decimal comma.
    QString s = QString::number(value, 'E', 9);  // d.dddddddddE+XX
    s.replace(QLatin1Char('.'), DecimalSeparator);
    return s;
}

QString FloatToDecimalText(double value, int decimals) {
    // A value that is not finite gives an empty text here, whereas FloatToIntText gives "0".
    if (!std::isfinite(value))
        return QString();
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    // The sign of decimals is ignored, and the cap of 15 keeps the scaled fraction within what a
    // double and the buffer below can hold.
    const int d = qMin(std::abs(decimals), 15);
    double intPart = std::trunc(magnitude);
    const double scale = std::pow(10.0, d);
    // 2.125 with two decimals scales to 12.5 and gives "2.12"; 2.375 scales to 37.5 and gives
    // "2.38".
    double fraction = std::nearbyint((magnitude - intPart) * scale);  // ties to even
    // Rounding can fill the fraction up: 1.999 with two decimals gives 100, which must carry to
    // "2.00".
    if (fraction >= scale) {
        intPart += 1.0;
        fraction = 0.0;
    }
    if (intPart < 1e15) {
        // Whole numbers of this size are exact in a double: written digit by digit into one
        // string, as the statistics write millions of them.
        char buffer[40];
        // Filled from the end backwards, as the digits come out lowest first. At most 15 digits, a
        // point, 15 digits and a sign are written, 32 characters of the 40.
        char* const end = buffer + sizeof buffer;
        char* p = end;
        // Runs exactly d times, so leading zeros of the fraction survive: 5 with d = 2 is written
        // as "05".
        for (auto digits = static_cast<quint64>(fraction), i = quint64(0); i < quint64(d); ++i, digits /= 10)
            *--p = char('0' + digits % 10);
        *--p = '.';
        auto whole = static_cast<quint64>(intPart);
        // The test comes after the digit, so a whole part of 0 still writes "0" before the point.
        do {
            *--p = char('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        if (negative)
            *--p = '-';
        return QString::fromLatin1(p, end - p);
    }
    QString result;
    if (negative)
        result.append(QLatin1Char('-'));
    result.append(QString::number(intPart, 'f', 0));
    result.append(QLatin1Char('.'));
    // Padding restores the leading zeros that the number text lacks, as the loop above does for
    // smaller values.
    if (d > 0)
        result.append(QString::number(fraction, 'f', 0).rightJustified(d, QLatin1Char('0')));
    return result;
}

QString IntToRoman(int value) {
    if (value == 0)
        return QStringLiteral("0");
    // Keeps the index into thousands within 0 to 3.
    if (value < 0 || value > 3999)
        return QString::number(value);
    static const char* const thousands[] = {"", "M", "MM", "MMM"};
    static const char* const hundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char* const tens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    // One table entry per decimal digit: 1994 gives M, CM, XC and IV.
    return QLatin1String(thousands[value / 1000]) + QLatin1String(hundreds[(value / 100) % 10]) +
           QLatin1String(tens[(value / 10) % 10]) + QLatin1String(units[value % 10]);
}

QString NumberToLetters(qint64 value) {
    QString result;
    while (value > 0) {
        // There is no digit for zero, so each place is shifted down by one first: 28 becomes 27,
        // giving "b" and leaving 1, which becomes 0 and gives "a", together "ab".
        --value;
        result.prepend(QChar(u'a' + char16_t(value % 26)));
        value /= 26;
    }
    return result;
}

QString ColourToHex(const QColor& colour) {
    // An invalid colour is written as black. The conversion to RGB lets colours held in another
    // model be read by their red, green and blue parts.
    const QColor c = colour.isValid() ? colour.toRgb() : QColor(0, 0, 0);
    return QStringLiteral("%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor HexToColour(const QString& text, bool* ok) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#')))
        t.remove(0, 1);
    // With a wrong length the loop below does not run at all, so mid never yields a shortened
    // pair.
    bool good = t.size() == 6;
    int parts[3] = {0, 0, 0};
    for (int k = 0; good && k < 3; ++k) {
        for (QChar c : QStringView(t).mid(k * 2, 2)) {
            // Tested by hand because toInt would also accept a sign, as in "+5". "#FF8000" gives
            // 255, 128 and 0.
            const bool hex = IsDigitChar(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                             (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
            if (!hex)
                good = false;
        }
        if (good)
            parts[k] = t.mid(k * 2, 2).toInt(nullptr, 16);
    }
    if (ok)
        *ok = good;
    if (!good)
        return QColor(0, 0, 0);
    return QColor(parts[0], parts[1], parts[2]);
}

// ---- Tests ------------------------------------------------------------------------------------

namespace {
template <typename Pred>
bool allChars(const QString& text, Pred pred) {
    // Without this check the loop would find nothing wrong in an empty text and answer true.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!pred(c))
            return false;
    return true;
}
}  // namespace

bool IsAllDigits(const QString& text) { return allChars(text, IsDigitChar); }

bool IsDigitsOrSlash(const QString& text) {
    return allChars(text, [](QChar c) { return IsDigitChar(c) || c == QLatin1Char('/'); });
}

bool IsDigitsDotsDashes(const QString& text) {
    return allChars(text, [](QChar c) {
        // A blank is accepted as well, next to the digits, dots and dashes.
        return IsDigitChar(c) || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.');
    });
}

bool IsAllLetters(const QString& text) { return allChars(text, IsLetter); }

bool IsRomanNumeral(const QString& text) {
    // Checks the characters, not the order: "iv." and "IIX" pass, while "XL" fails because L is
    // not accepted.
    return allChars(text.trimmed().toUpper(), [](QChar c) {
        return c == QLatin1Char('I') || c == QLatin1Char('V') || c == QLatin1Char('X') ||
               c == QLatin1Char('.');
    });
}

bool HasUpperCase(const QString& text) {
    for (QChar c : text) {
        if (IsUpperLetter(c))
            return true;
        // What stands from the first double quote on is not looked at, so a capital inside quotes
        // does not count.
        if (c == QLatin1Char('"'))
            break;
    }
    return false;
}

bool HasNoLowerCase(const QString& text) {
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            break;
        // U+00DF has no upper-case form in Latin-1, so a word in capitals such as "STRAßE" still
        // passes.
        if (IsLowerLetter(c) && c.unicode() != 0xDF)
            return false;
    }
    return true;
}

// ---- Fixed-width fields -----------------------------------------------------------------------

QString TextToFieldN(const QString& text, int width) {
    if (width <= 0)
        return QString();
    // Longer texts are cut, shorter ones filled, so the result has exactly width characters: "abc"
    // with width 5 gets two blanks.
    QString field = text.left(width);
    if (field.size() < width)
        field.append(QString(width - field.size(), QLatin1Char(' ')));
    return field;
}

QString TextToField2(const QString& text) { return TextToFieldN(text, 2); }
QString TextToField30(const QString& text) { return TextToFieldN(text, 30); }
QString TextToField40(const QString& text) { return TextToFieldN(text, 40); }
QString PlaceToField40(const QString& text) { return TextToFieldN(text, 40); }
QString TextToField80(const QString& text) { return TextToFieldN(text, 80); }
QString TextToField100(const QString& text) { return TextToFieldN(text, 100); }

// ---- Protected blanks -------------------------------------------------------------------------

QString ProtectBlanks(const QString& text, const QString& blank) {
    if (blank == QLatin1String(" "))
        return text;
    QString result = text;
    // The text grows when blank is longer than one character: "a b" with "\~" becomes "a\~b", so
    // positions found earlier no longer fit.
    result.replace(QLatin1Char(' '), blank);
    return result;
}

QString UnprotectBlanks(const QString& text, const QString& blank) {
    // Here blank decides only whether anything is done; the sequence searched for is fixed as
    // "\~".
    if (blank == QLatin1String(" "))
        return text;
    QString result = text;
    result.replace(QStringLiteral("\\~"), QStringLiteral(" "));
    return result;
}
