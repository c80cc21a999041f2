/*
 * Treats RTF source as plain strings: it builds small pieces such as escaped text, picture and
 * hyperlink fields and paragraph prologues, edits keywords and braces in place, and turns RTF back
 * into readable text. The longest path is RtfToPlainText, which drops helper groups and braces,
 * maps known control words and escapes to characters, removes the remaining control words and then
 * rewrites picture, caption and link fields as memo marks. The brace-aware routines treat a
 * backslash and the character after it as one unit, so escaped braces do not count as groups. No
 * state is kept between calls, but the order of the replacements inside a routine matters, because
 * one step can consume what another one looks for.
 */
#include "common/rtftext.h"

#include "common/charclasses.h"
#include "common/charsets.h"
#include "common/dates.h"
#include "common/fileservices.h"
#include "common/htmltext.h"
#include "common/memomarkup.h"
#include "common/rtfpicture.h"
#include "common/textroutines.h"

#include <QDate>

namespace {

// Eight characters long, with the LF seven from the end. StripTrailingLine relies on both numbers,
// so a change to this text must change its counts as well.
const QString kLineBreak = QStringLiteral("\r\n\\line ");

bool isControlWordChar(QChar c) {
    // The backslash is part of the set, so adjoining control words form one run: in "\b\fs24 Text"
    // RemoveRtfControlWords takes everything up to the blank in one step.
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'*' ||
           u == u'+' || u == u'\\' || u == u'W';
}

// Removes every group that begins with `head` (up to its matching brace or the text end).
// The search goes on after each removed group, so the text is copied once.
void removeGroups(QString& s, const QString& head) {
    qsizetype i = s.indexOf(head);
    if (i < 0) return;
    QString out;
    out.reserve(s.size());
    qsizetype from = 0;
    while (i >= 0) {
        out += QStringView(s).mid(from, i - from);
        const qsizetype e = RtfGroupEnd(s, i);
        // A group that is never closed takes the rest of the text with it: from moves to the end
        // and the search stops.
        from = e < 0 ? s.size() : e + 1;
        i = e < 0 ? -1 : s.indexOf(head, from);
    }
    out += QStringView(s).mid(from);
    s = std::move(out);
}

// The next CR at or after `from`, remembered between calls whose positions only grow.
class NextCr {
public:
    explicit NextCr(const QString& s) : s_(s) {}
    qsizetype from(qsizetype from) {
        // The start value -2 is below any position, so the first call searches. A result of -1 is
        // final, since a later position cannot find a CR that an earlier one missed. A found
        // position is reused until the caller has passed it, which spares links on one long line
        // from scanning it again each time.
        if (found_ != -1 && found_ < from) found_ = s_.indexOf(u'\r', from);
        return found_;
    }

private:
    const QString& s_;
    qsizetype found_ = -2;  // not searched yet
};

// Positions of the braces that are group marks (not escaped).
QList<qsizetype> groupBracePositions(const QString& s) {
    QList<qsizetype> pos;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\') {
            // Skips the escaped character too. In "\{" the brace is text, while in "\\{" the pair
            // is a backslash and the brace after it opens a group.
            ++i;
            continue;
        }
        if (s[i] == u'{' || s[i] == u'}') pos.append(i);
    }
    return pos;
}

// The file name part of a path with "/" or "\" separators.
QString fileNamePart(const QString& path) {
    // Without a separator both searches give -1, so the part starts at 0 and the whole path is the
    // name.
    const qsizetype i = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(i + 1);
}

bool isSafeWebStart(const QString& t) {
    return t.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("https:"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

bool isHexDigit(QChar c) {
    return textclass::isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// True when text[i] is the backslash of a hex escape "\'hh" (not an escaped backslash).
bool isHexEscapeAt(const QString& text, qsizetype i) {
    if (i + 3 >= text.size() || text[i] != u'\\' || text[i + 1] != u'\'') return false;
    if (!isHexDigit(text[i + 2]) || !isHexDigit(text[i + 3])) return false;
    // An odd number of backslashes before this one means it is the second half of an escaped
    // backslash. In "\\'e4" the second backslash has one before it, so the text stays as it is.
    qsizetype before = 0;
    for (qsizetype k = i - 1; k >= 0 && text[k] == u'\\'; --k) ++before;
    return before % 2 == 0;
}

// Every hex escape left in a plain text becomes its code page character.
void decodeHexEscapes(QString& text) {
    if (!text.contains(QStringLiteral("\\'"))) return;
    QString r;
    r.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isHexEscapeAt(text, i)) {
            const int code = text.mid(i + 2, 2).toInt(nullptr, 16);
            r.append(Cp1252ByteToChar(static_cast<unsigned char>(code)));
            // Three here and one from the loop step over the four characters of the escape; "\'e4"
            // gives code 228.
            i += 3;
            continue;
        }
        r.append(text[i]);
    }
    text = r;
}

}  // namespace

// Counts depth from the opening brace, so `open` has to point at a "{". For "{a\}{b}}" from 0 the
// depth goes 1, 2, 1, 0 and the result is 7; the escaped brace at 3 is stepped over.
qsizetype RtfGroupEnd(const QString& s, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (--depth == 0) return i;
        }
    }
    return -1;
}

QString EscapeRtfText(const QString& text) {
    QString r;
    r.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') r.append(u'\\');
        r.append(c);
    }
    return r;
}

// The argument is read twice, first as RTF and then as a field instruction, and each reading takes
// one level of backslashes away. One backslash is therefore written as four, and a quote gets two
// in front of it so that it does not end the argument. Braces matter to the RTF reading alone and
// get a single one.
QString EscapeRtfFieldArgument(const QString& text) {
    QString r;
    r.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c.unicode() < 0x20) continue;
        if (c == u'\\')
            r += QLatin1String("\\\\\\\\");  // a field backslash, written as RTF
        else if (c == u'"')
            r += QLatin1String("\\\\\"");  // a field quote: backslash (RTF-escaped) and quote
        else if (c == u'{' || c == u'}')
            r += u'\\' + QString(c);
        else
            r.append(c);
    }
    return r;
}

QString RtfIndentPrologue(int level) {
    // Level 2 gives "\li1418". Zero and negative levels share the form without an indent, and the
    // leading "\pard" resets what the previous paragraph had set.
    if (level > 0) return QStringLiteral("\\pard \\li%1\\sa120\\widctlpar ").arg(level * 709);
    return QStringLiteral("\\pard \\sa120\\widctlpar ");
}

void StripTrailingLine(QString& text) {
    if (text.contains(kLineBreak) && text.size() >= 8 && text[text.size() - 7] == u'\n')
        text.chop(8);
}

void RemoveTrailing(QString& text, const QString& ending) {
    if (!ending.isEmpty() && text.endsWith(ending)) text.chop(ending.size());
}

void StripTrailingPar(QString& text) {
    if (text.contains(QStringLiteral("\\par ")) && text.size() >= 5 && text[text.size() - 5] == u'\\')
        text.chop(5);
}

bool EndsWithIgnoringBraces(const QString& text, const QString& ending) {
    if (text.isEmpty() || ending.isEmpty()) return false;
    // Closing braces may follow the control word when it stands inside a group, so "\line }}"
    // still counts as a line end.
    qsizetype e = text.size();
    while (e > 0 && (text[e - 1] == u'{' || text[e - 1] == u'}')) --e;
    if (e == 0) return false;
    return QStringView(text).left(e).endsWith(ending);
}

bool EndsWithLine(const QString& text) {
    return EndsWithIgnoringBraces(text, QStringLiteral("\\line "));
}

bool EndsWithPar(const QString& text) {
    // The second form covers a paragraph end whose layout has already been reset but which has no
    // text yet.
    return EndsWithIgnoringBraces(text, QStringLiteral("\\par ")) ||
           EndsWithIgnoringBraces(text, QStringLiteral("\\par \\pard "));
}

void EndRtfBlock(QString& text) {
    if (text.isEmpty()) return;
    const QString indented = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
    // This has to come before the test below: the prologue of an empty indented paragraph ends
    // with neither a line nor a paragraph end. "Text" followed by it becomes "Text" and then gets
    // the line break; if what is left already ends with "\line ", nothing is added.
    if (text.endsWith(indented)) text.chop(indented.size());
    if (!EndsWithLine(text) && !EndsWithPar(text)) text += kLineBreak;
}

void TrailingLineToPar(QString& text) {
    // Cuts at the start of the last control word, so "a\r\n\line " becomes "a\r\n\par " and the CR
    // LF before it stays.
    const qsizetype i = qMax(text.lastIndexOf(u'\\'), text.lastIndexOf(u'#'));
    const qsizetype start = i < 0 ? 0 : i;
    if (text.mid(start).contains(QStringLiteral("line"))) {
        text.truncate(start);
        text += QStringLiteral("\\par ");
    }
}

void SetRtfKeywordValue(QString& text, const QString& keyword, const QString& value) {
    if (keyword.isEmpty()) return;
    // `from` is where the text not yet copied into the result begins.
    QString result;
    qsizetype from = 0;
    for (;;) {
        qsizetype i = text.indexOf(keyword, from);
        // Only occurrences followed by digits carry a value.
        while (i >= 0) {
            const qsizetype d = i + keyword.size();
            // Keeps longer control words apart from the keyword: for "\li" the text "\line" is
            // passed over because an "n" follows, while "\li1134" and "\li-20" match.
            if (d < text.size() && (textclass::isDigit(text[d]) || text[d] == u'-')) break;
            i = text.indexOf(keyword, i + 1);
        }
        if (i < 0) break;
        qsizetype j = i + keyword.size();
        if (text[j] == u'-') ++j;
        while (j < text.size() && textclass::isDigit(text[j])) ++j;
        // The sign belongs to the compared value. With "\fs" and "24", the text "\fs20 a \fs24 b
        // \fs20" has its first size changed, stops at the second and keeps the third; the uncopied
        // rest is appended after the loop.
        if (QStringView(text).mid(i + keyword.size(), j - i - keyword.size()) == value) break;
        result += QStringView(text).mid(from, i - from);
        result += keyword;
        result += value;
        from = j;
    }
    result += QStringView(text).mid(from);
    if (!result.isEmpty()) text = std::move(result);
}

void DeleteRtfKeyword(const QString& keyword, QString& text) {
    if (keyword.isEmpty()) return;
    qsizetype i = text.indexOf(keyword);
    if (i < 0) return;
    // The search goes on after each removed keyword: what follows it is unchanged text.
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (i >= 0) {
        out += QStringView(text).mid(from, i - from);
        // Taking the lower-case letters as well makes a short keyword match longer ones: "\f" also
        // removes "\fs24 ", and "\li" would remove "\line". A minus sign is not taken, so callers
        // must name it in the keyword. SimplifyRtf orders its calls by these two rules.
        qsizetype j = i + keyword.size();
        while (j < text.size() && textclass::isAsciiLower(text[j])) ++j;
        while (j < text.size() && textclass::isDigit(text[j])) ++j;
        if (j < text.size() && text[j] == u' ') ++j;
        from = j;
        i = text.indexOf(keyword, from);
    }
    out += QStringView(text).mid(from);
    text = std::move(out);
}

void RemoveRtfControlWords(QString& text) {
    // Escaped backslashes go first, so that each backslash still in the text starts a control
    // word, a control symbol or a hex escape.
    text.replace(QStringLiteral("\\\\"), QStringLiteral("/"));
    const qsizetype first = text.indexOf(u'\\');
    if (first < 0) return;
    QString r = text.left(first);
    r.reserve(text.size());
    qsizetype i = first;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'\\') {
            r.append(c);
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'\'') {
            // Only the backslash is copied here; the quote and the two digits follow as ordinary
            // characters. decodeHexEscapes later needs the four together.
            r.append(c);  // a hex escape stays
            ++i;
            continue;
        }
        // When no control word character follows, the run is empty and just the backslash goes, so
        // the symbol after it stays as text. The index still moves by at least one.
        qsizetype j = i + 1;
        while (j < text.size() && isControlWordChar(text[j])) ++j;
        if (j < text.size() && text[j] == u' ') ++j;
        i = j;
    }
    text = r;
}

void RemoveRtfListNumbering(QString& text) {
    // The head is matched as a prefix, so groups whose word merely starts this way, such as
    // "{\*\pnseclvl1", go too.
    removeGroups(text, QStringLiteral("{\\*\\pn"));
}

QString RemoveXmlGroups(const QString& text) {
    QString s = text;
    // The closing mark is a fixed text without content, so a plain removal does. The opening group
    // can hold further groups and needs its matching brace.
    s.remove(QStringLiteral("{\\*\\xmlclose}"));
    removeGroups(s, QStringLiteral("{\\*\\xmlopen"));
    return s;
}

void StripRtfGroupMarks(QString& text) {
    QString r;
    r.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\\') {
            r.append(c);
            // Copies the escaped pair as a whole. Otherwise the brace of "\{" would be dropped, or
            // the second backslash of "\\" would be taken for the start of another escape.
            if (i + 1 < n) r.append(text[i + 1]);
            i += 2;
            continue;
        }
        if (c == u'}') {
            ++i;
            continue;
        }
        if (c == u'{') {
            ++i;
            // Formatting is skipped only where a real control word follows the brace: "{\b\fs24
            // Text}" gives "Text", but in "{\'e4}" or "{\{a}" the escape is content and is left to
            // the main loop.
            if (i + 1 < n && text[i] == u'\\' && text[i + 1] != u'{' && text[i + 1] != u'}' &&
                text[i + 1] != u'\\' && text[i + 1] != u'\'') {
                // Stopping at a brace leaves nested groups to the main loop, so a head without a
                // blank does not swallow the group after it.
                qsizetype j = i;
                while (j < n && text[j] != u' ' && text[j] != u'{' && text[j] != u'}') ++j;
                if (j < n && text[j] == u' ') ++j;
                i = j;
            }
            continue;
        }
        r.append(c);
        ++i;
    }
    text = r;
}

void DeleteMarkedWord(const QString& mark, QString& text) {
    if (mark.isEmpty()) return;
    const qsizetype i = text.indexOf(mark);
    if (i < 0) return;
    qsizetype j = i + mark.size();
    while (j < text.size() && text[j] != u' ' && text[j] != u'\r' && text[j] != u'\n') ++j;
    if (j < text.size()) ++j;
    text.remove(i, j - i);
}

// Removes at most one brace at each end and does not count depth: "}}a" becomes "}a".
// BalanceBraces is the routine that matches every brace.
void TrimUnbalancedBraces(QString& text) {
    if (text.size() < 2) return;
    QList<qsizetype> pos = groupBracePositions(text);
    qsizetype firstOpen = -1;
    qsizetype firstClose = -1;
    for (qsizetype p : pos) {
        if (text[p] == u'{' && firstOpen < 0) firstOpen = p;
        if (text[p] == u'}' && firstClose < 0) firstClose = p;
    }
    if (firstClose >= 0 && (firstOpen < 0 || firstClose < firstOpen)) text.remove(firstClose, 1);
    // The removal above shifts the positions behind it, so they are collected again before the
    // second test.
    pos = groupBracePositions(text);
    qsizetype lastOpen = -1;
    qsizetype lastClose = -1;
    for (qsizetype p : pos) {
        if (text[p] == u'{') lastOpen = p;
        if (text[p] == u'}') lastClose = p;
    }
    if (lastOpen >= 0 && lastOpen > lastClose) text.remove(lastOpen, 1);
}

QString BalanceBraces(const QString& text) {
    QString r;
    r.reserve(text.size() + 4);
    int open = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            r.append(c);
            if (i + 1 < text.size()) r.append(text[++i]);
            continue;
        }
        if (c == u'{') {
            ++open;
        } else if (c == u'}') {
            // Nothing is open, so this brace would close a group outside the text; it is left out.
            if (open == 0) continue;
            --open;
        }
        r.append(c);
    }
    // A backslash left open at the end would escape the first brace appended.
    qsizetype trailing = 0;
    while (trailing < r.size() && r[r.size() - 1 - trailing] == u'\\') ++trailing;
    // An even number of backslashes consists of complete pairs, an odd one leaves the last
    // unpaired. For "{a\" a second backslash is added first, giving "{a\\}", and the closing brace
    // counts as a brace.
    if (trailing % 2 == 1) r += u'\\';
    r += QString(open, u'}');
    return r;
}

void SetRtfDateTime(const QString& keyword, QString& text, const QString& todayText,
                    const QTime& time) {
    if (keyword.isEmpty()) return;
    const qsizetype i = text.indexOf(keyword);
    if (i < 0) return;
    const qsizetype start = i + keyword.size();
    // The closing brace itself is kept, so the group stays closed. Without one, everything up to
    // the text end is replaced.
    qsizetype end = text.indexOf(u'}', start);
    if (end < 0) end = text.size();
    // Reads the date by position: day at 0, month at 3, year at 6. A text in another layout would
    // give wrong parts without an error. The time 14:07 gives "\hr14\min07".
    const QString stamp = QStringLiteral("\\yr") + todayText.mid(6, 4) + QStringLiteral("\\mo") +
                          todayText.mid(3, 2) + QStringLiteral("\\dy") + todayText.mid(0, 2) +
                          QStringLiteral("\\hr") + time.toString(QStringLiteral("hh")) +
                          QStringLiteral("\\min") + time.toString(QStringLiteral("mm"));
    text.replace(start, end - start, stamp);
}

void SetRtfDateTime(const QString& keyword, QString& text) {
    const QString today = TodayText();
    SetRtfDateTime(keyword, text, today, QTime::currentTime());
}

void RtfEscapesToChars(QString& text) {
    if (!text.contains(u'\\')) return;
    // Hex digits of an escape may be written in either case.
    for (qsizetype i = text.indexOf(QStringLiteral("\\'")); i >= 0 && i + 3 < text.size();
         i = text.indexOf(QStringLiteral("\\'"), i + 2)) {
        // The table below lists its escapes in lower case, so "\'E4" has to become "\'e4" to
        // match. The test leaves the text after an escaped backslash alone.
        if (isHexEscapeAt(text, i)) {
            text[i + 2] = text[i + 2].toLower();
            text[i + 3] = text[i + 3].toLower();
        }
    }
    struct Pair {
        const char* escape;
        const char16_t* replacement;
    };
    // Some entries are replaced by wording rather than by their code page character: "\'bd"
    // becomes "1/2", "\'e0" becomes "zu" and both typographic quotes become a straight one. In
    // RtfToPlainText this table must therefore run before decodeHexEscapes, which handles the
    // escapes not listed here.
    static const Pair kPairs[] = {
        {"\\'e4", u"\u00E4"}, {"\\'f6", u"\u00F6"}, {"\\'fc", u"\u00FC"}, {"\\'c4", u"\u00C4"},
        {"\\'d6", u"\u00D6"}, {"\\'dc", u"\u00DC"}, {"\\'df", u"\u00DF"}, {"\\'b0", u"\u00B0"},
        {"\\'93", u"\""},     {"\\'94", u"\""},     {"\\'bd", u"1/2"},    {"\\'bc", u"1/4"},
        {"\\'be", u"3/4"},    {"\\'e0", u"zu"},     {"\\ldblquote ", u"\""},
        {"\\rdblquote ", u"\""}, {"\\'c9", u"\u00C9"}, {"\\'e9", u"\u00E9"}, {"\\'e8", u"\u00E8"},
        {"\\'ea", u"\u00EA"}, {"\\'e2", u"\u00E2"}, {"\\'d9", u"\u00D9"}, {"\\'f9", u"\u00F9"},
        {"\\'fb", u"\u00FB"}, {"\\'e7", u"\u00E7"},
    };
    for (const Pair& p : kPairs)
        ReplaceAll(text, QString::fromLatin1(p.escape), QString::fromUtf16(p.replacement));
}

QString RtfListParagraphs(const QString& rtf, int listKind) {
    if (listKind == 9) return rtf;
    QString plainStart;
    QString hangingStart;
    // The hanging layouts add 993 to the plain indent, 0 + 993 = 993 here and 1134 + 993 = 2127
    // below, and take it back on the first line with "\fi-993". The tab stop equals the left
    // indent, so text after the tab lines up with the following lines.
    if (listKind == 2 || listKind == 5) {
        plainStart = QStringLiteral("\\pard \\ql \\li0\\ri0\\keep\\widctlpar\\faauto\\rin0\\lin0\\itap0 ");
        hangingStart = QStringLiteral(
            "\\pard \\ql \\fi-993\\li993\\ri0\\tx993\\keep\\widctlpar\\faauto\\rin0\\lin993\\itap0 ");
    } else {
        plainStart =
            QStringLiteral("\\pard \\ql \\li1134\\ri0\\keep\\widctlpar\\faauto\\rin0\\lin1134\\itap0 ");
        hangingStart = QStringLiteral(
            "\\pard \\ql \\fi-993\\li2127\\ri0\\tx2127\\keep\\widctlpar\\faauto\\rin0\\lin2127\\itap0 ");
    }
    const QString par = QStringLiteral("\\par ");
    QString result;
    // The layout is written only where it changes. Paragraphs without, with, with and without a
    // tab get a prologue at the second and the fourth; those before the first tab keep the layout
    // they came with.
    bool stateTab = false;
    qsizetype from = 0;
    qsizetype end;
    while ((end = rtf.indexOf(par, from)) >= 0) {
        QString p = rtf.mid(from, end + par.size() - from);
        from = end + par.size();
        // The position is counted in plain text, so control words before the tab do not add to it.
        const qsizetype tab = RtfToPlainText(p).indexOf(u'\t');
        const bool isTab = tab >= 0;
        // With 15 or more plain characters before the first tab, the tabs of the paragraph become
        // two blanks each; with 14 they stay.
        if (tab + 1 > 15) {
            p.replace(QStringLiteral("\\tab "), QStringLiteral("  "));
            p.replace(u'\t', QStringLiteral("  "));
        }
        if (isTab != stateTab) {
            if (p.startsWith(u'}')) p.remove(0, 1);
            p.prepend(isTab ? hangingStart : plainStart);
            stateTab = isTab;
        }
        result += p;
    }
    // Text after the last "\par " forms no complete paragraph and gets no prologue.
    result += rtf.mid(from);
    // Done once at the end, so it also reaches a "\ql" that was already in the input, not only
    // those of the prologues.
    result.replace(QStringLiteral("\\ql"), QStringLiteral("\\sa10\\sb10\\ql"));
    return result;
}

QString RtfToPlainText(const QString& rtf) {
    // Escaped braces are text, not groups: they are kept aside while the groups go.
    const QChar openText(textclass::kMarkerFirst);
    const QChar closeText(textclass::kMarkerFirst + 1);
    // A marker character already in the input would turn into a brace at the end of this method,
    // hence the call before any marker is set.
    QString s = RemoveXmlGroups(textclass::withoutInternalMarkers(rtf));
    // RemoveRtfControlWords would take only the backslash of this symbol and leave the "~" in the
    // text, where two in a row read as a memo mark.
    s.replace(QStringLiteral("\\~"), QStringLiteral(" "));
    RemoveRtfListNumbering(s);
    {
        QString r;
        r.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c == u'\\' && i + 1 < s.size()) {
                const QChar n = s[i + 1];
                if (n == u'{' || n == u'}') {
                    r.append(n == u'{' ? openText : closeText);
                    ++i;
                    continue;
                }
                // Other escapes are copied in pairs, so after "\\" a brace is still recognised as
                // a group mark.
                r.append(c);
                r.append(n);
                ++i;
                continue;
            }
            if (c == u'{' || c == u'}') continue;
            r.append(c);
        }
        s = r;
    }

    ReplaceAll(s, QStringLiteral("\\cell "), QStringLiteral("\t"));
    // The blank is part of the search text, which keeps "\pard " from being taken for a paragraph
    // end.
    ReplaceAll(s, QStringLiteral("\\par "), QStringLiteral("\r\n"));
    ReplaceAll(s, QStringLiteral("\\line"), QStringLiteral("\r\n"));
    // Must come before the single form, which would otherwise turn the pair into two TABs.
    ReplaceAll(s, QStringLiteral("\\tab \\tab "), QStringLiteral("\t"));
    ReplaceAll(s, QStringLiteral("\\tab "), QStringLiteral("\t"));
    ReplaceAll(s, QStringLiteral("\\rquote "), QStringLiteral("'"));
    ReplaceAll(s, QStringLiteral("\\'a7"), QStringLiteral("\u00A7"));
    // Four backslashes are one field backslash, as EscapeRtfFieldArgument writes it.
    // RemoveRtfControlWords would turn them into two slashes.
    ReplaceAll(s, QStringLiteral("\\\\\\\\"), QStringLiteral("/"));
    // These three steps depend on their order. The table needs "\ldblquote " before control words
    // are removed, and hex escapes are decoded last because "\'5c" yields a backslash that would
    // be read as the start of a control word.
    RtfEscapesToChars(s);
    RemoveRtfControlWords(s);
    decodeHexEscapes(s);

    // Field codes that would otherwise read as memo marks.
    for (const char* code : {"SEQ Abb. /* ARABIC ", "SEQ Abb. \\* ARABIC ", "/* MERGEFORMAT",
                             "\\* MERGEFORMAT", "MERGEFORMAT"})
        s.remove(QString::fromLatin1(code));

    // Pictures, captions and links are each rewritten in one pass into a new text; every
    // search goes on after the part just rewritten, which is unchanged input.
    // Pictures: the field becomes "~~" and the picture's file name (its "\d" switch goes).
    const QString picture = QStringLiteral("INCLUDEPICTURE");
    qsizetype i = s.indexOf(picture);
    if (i >= 0) {
        QString out;
        out.reserve(s.size());
        qsizetype from = 0;
        while (i >= 0) {
            const qsizetype q1 = s.indexOf(u'"', i + picture.size());
            const qsizetype q2 = q1 < 0 ? -1 : s.indexOf(u'"', q1 + 1);
            if (q2 < 0) break;  // no later field has its quotes either
            QString path = s.mid(q1 + 1, q2 - q1 - 1);
            path.replace(u'/', u'\\');
            qsizetype end = q2 + 1;
            qsizetype k = end;
            while (k < s.size() && s[k] == u' ') ++k;
            // RtfIncludePicture writes the switch as "\\d", which has become "/d" by now.
            if (QStringView(s).mid(k, 2) == QLatin1String("/d")) end = k + 2;
            out += QStringView(s).mid(from, i - from);
            out += QStringLiteral("~~");
            out += fileNamePart(path);
            from = end;
            i = s.indexOf(picture, from);
        }
        out += QStringView(s).mid(from);
        s = std::move(out);
    }

    // Captions: "Bild: " opens, the line end closes.
    const QString caption = QStringLiteral("Bild: ");
    i = s.indexOf(caption);
    if (i >= 0) {
        QString out;
        out.reserve(s.size() + 64);
        qsizetype from = 0;
        while (i >= 0) {
            // The CR is not consumed: "Bild: Haus" and its line end become "/°Haus°/" followed by
            // the same line end. A caption on the last line runs to the text end.
            qsizetype e = s.indexOf(u'\r', i + caption.size());
            if (e < 0) e = s.size();
            out += QStringView(s).mid(from, i - from);
            out += QStringLiteral("/\u00B0");
            out += QStringView(s).mid(i + caption.size(), e - i - caption.size());
            out += QStringLiteral("\u00B0/");
            from = e;
            i = s.indexOf(caption, from);
        }
        out += QStringView(s).mid(from);
        s = std::move(out);
    }

    // Hyperlinks: "~~" and the target's name, the display text as a caption.
    const QString link = QStringLiteral("HYPERLINK");
    i = s.indexOf(link);
    if (i >= 0) {
        QString out;
        out.reserve(s.size());
        NextCr nextCr(s);
        qsizetype from = 0;
        while (i >= 0) {
            const qsizetype q1 = s.indexOf(u'"', i + link.size());
            const qsizetype q2 = q1 < 0 ? -1 : s.indexOf(u'"', q1 + 1);
            if (q2 < 0) break;  // no later link has its quotes either
            const QString target = s.mid(q1 + 1, q2 - q1 - 1);
            // A web address is kept whole, since its last part alone would not lead anywhere; a
            // file path is cut to its name.
            const QString name = IsWebAddress(target) ? target : fileNamePart(target);
            qsizetype e = nextCr.from(q2 + 1);
            const qsizetype nextLink = s.indexOf(link, q2 + 1);
            if (e < 0) e = s.size();
            // The display text ends at the line end, at the next link or at the text end,
            // whichever comes first, so two links on one line do not run into each other.
            if (nextLink >= 0 && nextLink < e) e = nextLink;
            const QString display = textclass::trimmed(s.mid(q2 + 1, e - q2 - 1));
            out += QStringView(s).mid(from, i - from);
            out += QStringLiteral("~~");
            out += name;
            // RtfHyperlink shows the target itself when it gets no display text; a caption that
            // equals the name would only repeat it.
            if (!display.isEmpty() && display != name) {
                out += QStringLiteral(" /\u00B0");
                out += display;
                out += QStringLiteral("\u00B0/");
            }
            from = e;
            // The next link is the first one after this link's target, which lies at or
            // after its end.
            i = nextLink;
        }
        out += QStringView(s).mid(from);
        s = std::move(out);
    }

    // Safe to undo only here, after the group braces are gone and the fields are rewritten.
    s.replace(openText, u'{');
    s.replace(closeText, u'}');
    return s;
}

QString SimplifyRtf(const QString& rtf) {
    QString s = RemoveXmlGroups(rtf);
    RemoveRtfListNumbering(s);
    StripRtfGroupMarks(s);
    // "\fi-" has to come first: DeleteRtfKeyword does not take a minus sign, so "\fi" or "\f"
    // would leave "-993" of "\fi-993" behind as visible text.
    for (const char* kw : {"\\fi-", "\\fi", "\\fs", "\\f", "\\sa"})
        DeleteRtfKeyword(QString::fromLatin1(kw), s);
    // Has to precede the removal of "\li", which would take "\line" with it and lose the line
    // break.
    ReplaceAll(s, QStringLiteral("\\line"), QStringLiteral("\r\n"));
    DeleteRtfKeyword(QStringLiteral("\\li"), s);
    // The longer form goes first; removing "\pard " alone would leave "\widctlpar " in the text.
    ReplaceAll(s, QStringLiteral("\\pard \\widctlpar "), QString());
    ReplaceAll(s, QStringLiteral("\\pard "), QString());
    ReplaceAll(s, QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n\\line"));
    return s;
}

QString FootnotesToParentheses(const QString& rtf) {
    const QString head = QStringLiteral("{\\footnote");
    qsizetype i = rtf.indexOf(head);
    if (i < 0) return rtf;
    // Each search goes on after the footnote just replaced, in the unchanged input.
    QString s;
    s.reserve(rtf.size());
    qsizetype from = 0;
    while (i >= 0) {
        const qsizetype g1 = rtf.indexOf(u'{', i + 1);
        const qsizetype g2 = g1 < 0 ? -1 : rtf.indexOf(u'{', g1 + 1);
        const qsizetype c1 = g2 < 0 ? -1 : rtf.indexOf(u'}', g2 + 1);
        const qsizetype c2 = c1 < 0 ? -1 : rtf.indexOf(u'}', c1 + 1);
        // A footnote without this nesting ends the loop, and it and the text after it are returned
        // unchanged.
        if (c2 < 0) break;
        // Takes the second group inside the footnote and drops its control words up to the first
        // blank, so "{\i Text" gives "Text". A group without a blank gives empty parentheses.
        QString inner = rtf.mid(g2, c2 - g2);
        const qsizetype blank = inner.indexOf(u' ');
        inner = blank < 0 ? QString() : inner.mid(blank + 1);
        inner.remove(u'{');
        inner.remove(u'}');
        s += QStringView(rtf).mid(from, i - from);
        s += QStringLiteral(" (");
        s += textclass::trimmed(inner);
        s += u')';
        from = c2;
        i = rtf.indexOf(head, from);
    }
    s += QStringView(rtf).mid(from);
    return s;
}

QString ResolveLinkTarget(const QString& folder, const QString& name) {
    QString r;
    const QString t = textclass::trimmed(name);
    if (IsWebAddress(t) && isSafeWebStart(t))
        r = t;
    else if (IsWebAddress(t) && t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        r = QStringLiteral("http://") + t;
    else
        r = FindFileInPaths(name, folder);
    r.replace(u'\\', u'/');
    return r;
}

QString RtfIncludePicture(const QString& folder, const QString& pictureName) {
    const QString target = ResolveLinkTarget(folder, pictureName);
    // The picture itself where the file reads as one: LibreOffice gives a linked picture no size.
    const QString embedded = IsWebAddress(target) ? QString() : RtfEmbeddedPicture(target, kRtfPageTextWidthTwips);
    // A web address leaves `embedded` empty and so always takes the linked form below.
    if (!embedded.isEmpty())
        return QStringLiteral("\\line ") + embedded + QStringLiteral("\\line ");
    return QStringLiteral("\\line {\\field{\\*\\fldinst INCLUDEPICTURE \"") + EscapeRtfFieldArgument(target) +
           QStringLiteral("\" \\\\d }{\\fldrslt }}\\line ");
}

QString RtfHyperlink(const QString& target, const QString& display) {
    QString t = target;
    t.replace(u'\\', u'/');
    const QString shown = display.isEmpty() ? t : display;
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        t = QStringLiteral("http://") + textclass::trimmed(t);
    t = EscapeBareAmpersands(t);
    // Tested last, on the target with its prefix and ampersands already changed, so the text that
    // is checked is the text that goes into the field.
    if (!IsSafeLinkTarget(t)) return EscapeRtfText(shown);
    return QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \"") + EscapeRtfFieldArgument(t) +
           QStringLiteral("\" }}{\\fldrslt {\\cs16\\ul\\cf2\\ ") + EscapeRtfText(shown) +
           QStringLiteral("}}}");
}
