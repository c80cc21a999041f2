// The one-pass text routines against the straightforward ones they replaced: the former
// implementations are kept here as reference models (each mark handled by searching the
// whole text again and cutting it in place), and many random texts rich in marks must give
// exactly the same result from both. Fixed cases pin the corners where removing a passage
// joins characters into a new mark.
#include "common/charclasses.h"
#include "common/charsets.h"
#include "common/htmltext.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// ------------------------------------------------------------------ reference models

namespace reference {

using textclass::isLetterOrDigit;

const QString kCrLf = QStringLiteral("\r\n");

bool isBlankOrBreak(QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }

qsizetype indexOfConfidentialOpen(const QString& s, qsizetype from) {
    qsizetype i = from;
    while ((i = s.indexOf(QStringLiteral("/*"), i)) >= 0) {
        // The test for 0 comes first, so s[i - 1] is not read before the start of the text.
        if (i == 0 || s[i - 1] != QChar(0x00A7)) return i;
        ++i;
    }
    return -1;
}

// Returns s.size() when only blanks and breaks remain, so the result can serve as the end of a
// removal.
qsizetype skipBlanksAndBreaks(const QString& s, qsizetype i) {
    while (i < s.size() && isBlankOrBreak(s[i])) ++i;
    return i;
}

QString MemoToRtf(const QString& memo, bool withConfidential, bool withCaptions, MemoInput input) {
    QString s = memo.mid(skipBlanksAndBreaks(memo, 0));
    if (s.isEmpty()) return QString();
    if (input == MemoInput::PlainText) s = EscapeRtfText(s);

    const QChar last = s.back();
    // Only a letter, a digit, a quote or a closing bracket gets a dot; a text that ends in "!" or
    // in a closing mark is left without one.
    if (isLetterOrDigit(last) || last == u'"' || last == u')' || last == u']') s += u'.';
    if (!s.endsWith(kCrLf)) s += kCrLf;

    if (!withConfidential) {
        qsizetype o;
        while ((o = indexOfConfidentialOpen(s, 0)) >= 0) {
            const qsizetype stray = s.indexOf(QStringLiteral("*/"));
            // A closing mark ahead of the opening goes alone and the search starts over. One with
            // no opening after it stays in the text, since the loop ends when no opening is left.
            if (stray >= 0 && stray < o) {
                s.remove(stray, 2);
                continue;
            }
            const qsizetype c = s.indexOf(QStringLiteral("*/"), o + 2);
            if (c < 0)
                s.truncate(o);
            else
                s.remove(o, skipBlanksAndBreaks(s, c + 2) - o);
        }
    }

    const QString open = QStringLiteral("/\u00B0");
    const QString close = QStringLiteral("\u00B0/");
    qsizetype o;
    while ((o = s.indexOf(open)) >= 0) {
        const qsizetype stray = s.indexOf(close);
        if (stray >= 0 && stray < o) {
            s.remove(stray, 2);
            continue;
        }
        // Starting at o + 2 keeps the two marks from sharing the degree sign: in "a/°/b°/ c" the
        // "°/" at 2 is passed over and the one at 5 closes the caption.
        const qsizetype c = s.indexOf(close, o + 2);
        if (withCaptions) {
            // The closing mark is replaced before the opening one, because it lies further back:
            // the longer text put in at o would shift c. Blanks and breaks after the caption
            // shrink to one line end.
            if (c >= 0) s.replace(c, skipBlanksAndBreaks(s, c + 2) - c, kCrLf);
            // Only the mark is replaced, so the caption stays, even when it has no closing mark.
            s.replace(o, 2, QStringLiteral("{\\i Bild: }"));
        } else if (c < 0) {
            s.truncate(o);
        } else {
            s.remove(o, skipBlanksAndBreaks(s, c + 2) - o);
        }
    }

    // This comes last so that the line ends set after captions get their \line as well.
    // QString::replace does not read its own insertions again, so the line end inside the new text
    // does no harm.
    s.replace(kCrLf, QStringLiteral("\r\n\\line "));
    return s;
}

// Takes the first passage out of a working copy, appends it to the result and starts over on the
// shortened text, so marks joined by a removal count in the next round.
QString CollectMarkedPassages(const QString& memo, bool lineBreaksToBlanks) {
    const QString open = QStringLiteral("\u00A7/");
    const QString close = QStringLiteral("/\u00A7");
    QString s = memo;
    QString result;
    for (;;) {
        const qsizetype p1 = s.indexOf(open);
        const qsizetype q = s.indexOf(close);
        // A closing mark ahead of the opening one ends the whole collection, even if complete
        // passages follow.
        if (p1 < 0 || q < 0 || q < p1) break;
        const qsizetype p2 = s.indexOf(close, p1 + 2);
        if (p2 < 0) break;
        // Every passage brings its own leading blank, so a result that is not empty begins with
        // one.
        result += u' ' + s.mid(p1 + 2, p2 - p1 - 2);
        s.remove(p1, p2 + 2 - p1);
    }
    if (lineBreaksToBlanks) result.replace(kCrLf, QStringLiteral(" "));
    return result;
}

QString RemoveMarkedPassages(const QString& memo) {
    const QString open = QStringLiteral("\u00A7/");
    const QString close = QStringLiteral("/\u00A7");
    QString s = memo;
    for (;;) {
        const qsizetype p1 = s.indexOf(open);
        const qsizetype q = s.indexOf(close);
        if (p1 < 0 || q < 0 || q < p1) break;
        const qsizetype p2 = s.indexOf(close, p1 + 2);
        if (p2 < 0) break;
        qsizetype end = p2 + 2;
        // One line end directly behind a passage goes with it, so a passage on a line of its own
        // leaves no empty line.
        if (QStringView(s).mid(end, 2) == kCrLf) end += 2;
        s.remove(p1, end - p1);
    }
    // Leading blanks are cut only after the removals, since a passage may have stood between them
    // and the text. Line breaks at the start stay.
    qsizetype b = 0;
    while (b < s.size() && s[b] == u' ') ++b;
    return s.mid(b);
}

// Walks the text with pos, which NextSlashTokenPos moves to the next candidate; reaching n ends
// the loop. Each token is cleaned of RTF and entities before it joins the result.
QString CollectSlashTokens(const QString& text, bool all) {
    const int n = int(text.size());
    QString result;
    bool first = true;
    int pos = 0;
    for (;;) {
        NextSlashTokenPos(text, pos);
        if (pos >= n) break;
        QString tok = SlashTokenAt(text, pos);
        if (tok.isEmpty()) continue;
        // Taken before the cleaning below shortens tok, as the walk must go on behind the token's
        // full length in the source text.
        const int closing = pos + int(tok.size()) - 1;
        RemoveRtfControlWords(tok);
        tok.remove(u'{');
        tok.remove(u'}');
        tok.remove(u'\r');
        tok.remove(u'\n');
        // Entities are decoded after braces and breaks are gone, so the characters they yield are
        // not stripped again.
        tok = EntitiesToChars(tok);
        // A flag instead of a test for an empty result: the first token may be cleaned down to
        // nothing, and the second must still be joined with a blank.
        if (first) {
            result = tok;
            first = false;
        } else {
            // A leading "$ " is dropped from the later tokens only; the first keeps it.
            result += u' ' + (tok.startsWith(QStringLiteral("$ ")) ? tok.mid(2) : tok);
        }
        if (!all) break;
        pos = closing;
    }
    return result;
}

QString RemoveSlashTokens(const QString& text) {
    QString s = text;
    int pos = 0;
    for (;;) {
        NextSlashTokenPos(s, pos);
        if (pos >= int(s.size())) break;
        const QString tok = SlashTokenAt(s, pos);
        if (tok.isEmpty()) continue;
        qsizetype count = tok.size();
        // A "~" that ends the token stays in the text.
        if (s[pos - 1 + count - 1] == u'~') --count;
        s.remove(pos - 1, count);
        // The token began at pos - 1, so the walk resumes where the text has just been joined and
        // can find a token that starts there.
        pos -= 1;
    }
    return s;
}

// ---- RTF

qsizetype matchingBrace(const QString& s, qsizetype open) {
    // Expects a "{" at open. The depth rises to 1 there and comes back to 0 at its partner; a
    // group that is not closed gives -1.
    int depth = 0;
    for (qsizetype i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        // The character after a backslash is skipped, so escaped braces do not count: in "{a\}b}"
        // the match is at 5, not at 3.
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

// The head must begin with "{", because matchingBrace starts counting at that place. After a
// removal i stays, as the following text has moved up to it.
void removeGroups(QString& s, const QString& head) {
    qsizetype i = 0;
    while ((i = s.indexOf(head, i)) >= 0) {
        const qsizetype e = matchingBrace(s, i);
        // A group without an end takes the rest of the text with it.
        s.remove(i, (e < 0 ? s.size() : e + 1) - i);
    }
}

QString fileNamePart(const QString& path) {
    const qsizetype i = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // Without any separator the index is -1, and mid(0) returns the whole path.
    return path.mid(i + 1);
}

bool isHexDigit(QChar c) {
    return textclass::isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isHexEscapeAt(const QString& text, qsizetype i) {
    // The length is checked first, because a full escape needs the four characters from i to i +
    // 3.
    if (i + 3 >= text.size() || text[i] != u'\\' || text[i + 1] != u'\'') return false;
    if (!isHexDigit(text[i + 2]) || !isHexDigit(text[i + 3])) return false;
    qsizetype before = 0;
    // Counts the backslashes directly before. An odd number means that this one is itself escaped:
    // in "\\'e4" the second backslash has one before it, so no byte is decoded.
    for (qsizetype k = i - 1; k >= 0 && text[k] == u'\\'; --k) ++before;
    return before % 2 == 0;
}

void decodeHexEscapes(QString& text) {
    if (!text.contains(QStringLiteral("\\'"))) return;
    QString r;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isHexEscapeAt(text, i)) {
            const int code = text.mid(i + 2, 2).toInt(nullptr, 16);
            r.append(Cp1252ByteToChar(static_cast<unsigned char>(code)));
            // Three here and one from the loop pass the four characters of the escape.
            i += 3;
            continue;
        }
        r.append(text[i]);
    }
    text = r;
}

// Removes the keyword together with the lower-case letters and digits after it and one blank. Thus
// "\f" also takes "\fs20 " as a whole, but of "\f-2" it leaves "-2", because a minus sign is not
// skipped.
void DeleteRtfKeyword(const QString& keyword, QString& text) {
    if (keyword.isEmpty()) return;
    qsizetype i = 0;
    while ((i = text.indexOf(keyword, i)) >= 0) {
        qsizetype j = i + keyword.size();
        while (j < text.size() && textclass::isAsciiLower(text[j])) ++j;
        while (j < text.size() && textclass::isDigit(text[j])) ++j;
        // In RTF one blank ends a control word and belongs to it; a second one is text.
        if (j < text.size() && text[j] == u' ') ++j;
        text.remove(i, j - i);
    }
}

// The head is left open at its end, so groups that begin with "{\*\pntext" are removed too.
void RemoveRtfListNumbering(QString& text) { removeGroups(text, QStringLiteral("{\\*\\pn")); }

QString RemoveXmlGroups(const QString& text) {
    QString s = text;
    s.remove(QStringLiteral("{\\*\\xmlclose}"));
    removeGroups(s, QStringLiteral("{\\*\\xmlopen"));
    return s;
}

QString RtfToPlainText(const QString& rtf) {
    // Two marker characters stand in for the escaped braces of the text while group braces and
    // control words are removed, and become braces again at the very end. The input is first freed
    // of such characters, or foreign ones would turn into braces.
    const QChar openText(textclass::kMarkerFirst);
    const QChar closeText(textclass::kMarkerFirst + 1);
    // The reference:: prefix is needed: QString lives in the global namespace, so
    // argument-dependent lookup would also find the tested function of the same name and the call
    // would be ambiguous.
    QString s = reference::RemoveXmlGroups(textclass::withoutInternalMarkers(rtf));
    s.replace(QStringLiteral("\\~"), QStringLiteral(" "));
    reference::RemoveRtfListNumbering(s);
    {
        QString r;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            // An escape is copied as a pair, so in "\\{" the second backslash does not escape the
            // brace, which is dropped as a group brace.
            if (c == u'\\' && i + 1 < s.size()) {
                const QChar n = s[i + 1];
                if (n == u'{' || n == u'}') {
                    r.append(n == u'{' ? openText : closeText);
                    ++i;
                    continue;
                }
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
    ReplaceAll(s, QStringLiteral("\\par "), QStringLiteral("\r\n"));
    ReplaceAll(s, QStringLiteral("\\line"), QStringLiteral("\r\n"));
    // The double tab comes before the single one, so two tabs in a row give one tab character.
    ReplaceAll(s, QStringLiteral("\\tab \\tab "), QStringLiteral("\t"));
    ReplaceAll(s, QStringLiteral("\\tab "), QStringLiteral("\t"));
    ReplaceAll(s, QStringLiteral("\\rquote "), QStringLiteral("'"));
    ReplaceAll(s, QStringLiteral("\\'a7"), QStringLiteral("\u00A7"));
    // The literal stands for four backslashes in the text, which become one slash. The picture
    // step below relies on it when it looks for "/d".
    ReplaceAll(s, QStringLiteral("\\\\\\\\"), QStringLiteral("/"));
    RtfEscapesToChars(s);
    RemoveRtfControlWords(s);
    // Bytes are decoded after the control words are gone, so a decoded character is not read as
    // part of one.
    decodeHexEscapes(s);

    for (const char* code : {"SEQ Abb. /* ARABIC ", "SEQ Abb. \\* ARABIC ", "/* MERGEFORMAT",
                             "\\* MERGEFORMAT", "MERGEFORMAT"})
        s.remove(QString::fromLatin1(code));

    const QString picture = QStringLiteral("INCLUDEPICTURE");
    qsizetype i = 0;
    while ((i = s.indexOf(picture, i)) >= 0) {
        const qsizetype q1 = s.indexOf(u'"', i + picture.size());
        const qsizetype q2 = q1 < 0 ? -1 : s.indexOf(u'"', q1 + 1);
        // Without two quotes after the word there is no path; the word stays and the search goes
        // on behind it.
        if (q2 < 0) {
            i += picture.size();
            continue;
        }
        QString path = s.mid(q1 + 1, q2 - q1 - 1);
        path.replace(u'/', u'\\');
        qsizetype end = q2 + 1;
        qsizetype k = end;
        while (k < s.size() && s[k] == u' ') ++k;
        // A "/d" after the path, with or without blanks before it, is dropped too: INCLUDEPICTURE
        // "C:/a/b.jpg" /d becomes ~~b.jpg.
        if (QStringView(s).mid(k, 2) == QLatin1String("/d")) end = k + 2;
        const QString token = QStringLiteral("~~") + fileNamePart(path);
        s.replace(i, end - i, token);
        i += token.size();
    }

    const QString caption = QStringLiteral("Bild: ");
    i = 0;
    while ((i = s.indexOf(caption, i)) >= 0) {
        s.replace(i, caption.size(), QStringLiteral("/\u00B0"));
        // The search starts at i + 2 because the caption word is now only the two-character mark.
        // The caption runs to the next carriage return or the end of the text, so a second caption
        // word on the same line stays plain text.
        qsizetype e = s.indexOf(u'\r', i + 2);
        if (e < 0) e = s.size();
        s.insert(e, QStringLiteral("\u00B0/"));
        i = e + 2;
    }

    const QString link = QStringLiteral("HYPERLINK");
    i = 0;
    while ((i = s.indexOf(link, i)) >= 0) {
        const qsizetype q1 = s.indexOf(u'"', i + link.size());
        const qsizetype q2 = q1 < 0 ? -1 : s.indexOf(u'"', q1 + 1);
        if (q2 < 0) {
            i += link.size();
            continue;
        }
        const QString target = s.mid(q1 + 1, q2 - q1 - 1);
        const QString name = IsWebAddress(target) ? target : fileNamePart(target);
        qsizetype e = s.indexOf(u'\r', q2 + 1);
        const qsizetype nextLink = s.indexOf(link, q2 + 1);
        if (e < 0) e = s.size();
        // The display text ends at the line end or at the next link, whichever comes first, so two
        // links on one line stay apart.
        if (nextLink >= 0 && nextLink < e) e = nextLink;
        const QString display = textclass::trimmed(s.mid(q2 + 1, e - q2 - 1));
        QString token = QStringLiteral("~~") + name;
        if (!display.isEmpty() && display != name)
            token += QStringLiteral(" /\u00B0") + display + QStringLiteral("\u00B0/");
        s.replace(i, e - i, token);
        i += token.size();
    }

    s.replace(openText, u'{');
    s.replace(closeText, u'}');
    return s;
}

QString SimplifyRtf(const QString& rtf) {
    QString s = reference::RemoveXmlGroups(rtf);
    reference::RemoveRtfListNumbering(s);
    StripRtfGroupMarks(s);
    // The order matters: "\fi-" goes before "\fi", because DeleteRtfKeyword stops at a minus sign
    // and would leave the "-200" of "\fi-200" behind.
    for (const char* kw : {"\\fi-", "\\fi", "\\fs", "\\f", "\\sa"})
        reference::DeleteRtfKeyword(QString::fromLatin1(kw), s);
    // Must come before "\li" is deleted, since that would take the letters "ne" along and swallow
    // each "\line".
    ReplaceAll(s, QStringLiteral("\\line"), QStringLiteral("\r\n"));
    reference::DeleteRtfKeyword(QStringLiteral("\\li"), s);
    // The longer sequence goes first, or removing "\pard " would leave "\widctlpar " in the text.
    ReplaceAll(s, QStringLiteral("\\pard \\widctlpar "), QString());
    ReplaceAll(s, QStringLiteral("\\pard "), QString());
    ReplaceAll(s, QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n\\line"));
    return s;
}

void SetRtfKeywordValue(QString& text, const QString& keyword, const QString& value) {
    if (keyword.isEmpty()) return;
    QString rest = text;
    QString result;
    for (;;) {
        qsizetype i = rest.indexOf(keyword);
        while (i >= 0) {
            const qsizetype d = i + keyword.size();
            // A digit or a minus sign must follow, so "\f" does not match the start of "\fs20".
            if (d < rest.size() && (textclass::isDigit(rest[d]) || rest[d] == u'-')) break;
            i = rest.indexOf(keyword, i + 1);
        }
        if (i < 0) break;
        qsizetype j = i + keyword.size();
        if (rest[j] == u'-') ++j;
        while (j < rest.size() && textclass::isDigit(rest[j])) ++j;
        // The first occurrence that already has the value ends the work, and later ones keep
        // theirs: setting "\f" to 20 leaves "\f20 \f1" unchanged.
        if (rest.mid(i + keyword.size(), j - i - keyword.size()) == value) break;
        result += rest.left(i) + keyword + value;
        rest.remove(0, j);
    }
    result += rest;
    if (!result.isEmpty()) text = result;
}

QString FootnotesToParentheses(const QString& rtf) {
    QString s = rtf;
    const QString head = QStringLiteral("{\\footnote");
    qsizetype i = 0;
    while ((i = s.indexOf(head, i)) >= 0) {
        const qsizetype g1 = s.indexOf(u'{', i + 1);
        const qsizetype g2 = g1 < 0 ? -1 : s.indexOf(u'{', g1 + 1);
        const qsizetype c1 = g2 < 0 ? -1 : s.indexOf(u'}', g2 + 1);
        const qsizetype c2 = c1 < 0 ? -1 : s.indexOf(u'}', c1 + 1);
        // A footnote that is not followed by two opening and then two closing braces ends the
        // loop, so later footnotes stay as they are too.
        if (c2 < 0) break;
        QString inner = s.mid(g2, c2 - g2);
        // What stands before the first blank is control words: of "{\fs20 Text}" the word "Text"
        // is left and gives " (Text)". Without a blank the parentheses stay empty.
        const qsizetype blank = inner.indexOf(u' ');
        inner = blank < 0 ? QString() : inner.mid(blank + 1);
        inner.remove(u'{');
        inner.remove(u'}');
        const QString replacement = QStringLiteral(" (") + textclass::trimmed(inner) + u')';
        s.replace(i, c2 - i, replacement);
        i += replacement.size();
    }
    return s;
}

void ReplaceWordByPrefix(QString& text, const QString& prefix, const QString& newText) {
    if (prefix.isEmpty()) return;
    // If the new text holds the prefix itself, the search goes on behind it; otherwise it would
    // find its own insertion again and again.
    const bool once = newText.contains(prefix);
    qsizetype from = 0;
    qsizetype rounds = 0;
    // Caps the replacements at four per character, but at least 1000, for texts in which new
    // prefixes keep forming.
    const qsizetype maxRounds = qMax<qsizetype>(1000, text.size() * 4);
    while (rounds++ < maxRounds) {
        const qsizetype at = text.indexOf(prefix, from);
        if (at < 0) break;
        // A word ends at a blank or at the end of the text; line breaks do not end it.
        qsizetype end = text.indexOf(QLatin1Char(' '), at + prefix.size());
        if (end < 0) end = text.size();
        text.replace(at, end - at, newText);
        // Steps back by the prefix length less one, as the new text may complete a prefix with
        // what stands before it. With "b a" replaced by "ab", "b ab a" becomes "ab a", which holds
        // "b a" again at 1 and ends as "aab".
        from = once ? at + newText.size() : qMax<qsizetype>(0, at - prefix.size() + 1);
    }
}

}  // namespace reference

// ------------------------------------------------------------------ random texts

// Texts built from the marks of one family of routines, with a few plain characters between
// them, so that marks meet, overlap and are joined by removals.
class MarkText {
public:
    // A fixed seed repeats the same texts on each run with one standard library. Another library
    // may yield others, because the standard does not fix the algorithm of
    // uniform_int_distribution.
    explicit MarkText(unsigned seed) : rng_(seed) {}

    QString next(const QStringList& pieces, const QString& letters, int maxLength) {
        const int length = pick(0, maxLength);
        QString s;
        // The last piece may carry the text beyond maxLength. A length of 0 gives the empty text,
        // so that case is drawn as well.
        while (s.size() < length) {
            // About one draw in three takes a whole mark; the single letters include halves of
            // marks, which can form one by chance.
            if (pick(0, 2) == 0)
                s += pieces[pick(0, int(pieces.size()) - 1)];
            else
                s += letters[pick(0, int(letters.size()) - 1)];
        }
        return s;
    }

    // Both bounds are included, hence the size less one in the calls above.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

private:
    std::mt19937 rng_;
};

constexpr int kRounds = 40000;

const QString kMemoLetters = QStringLiteral("ab Z1.\"')]*/\u00B0\u00A7\r\n {}\\");
// Some pieces are overlapping marks, such as "/°/", where opening and closing share the degree
// sign.
const QStringList kMemoPieces = {QStringLiteral("/*"),   QStringLiteral("*/"),   QStringLiteral("/\u00B0"),
                                 QStringLiteral("\u00B0/"), QStringLiteral("\u00A7/"), QStringLiteral("/\u00A7"),
                                 QStringLiteral("\u00A7/*"), QStringLiteral("*/*"),  QStringLiteral("/\u00B0/"),
                                 QStringLiteral("\r\n"), QStringLiteral("  \r\n "), QStringLiteral("/*/"),
                                 QStringLiteral("\u00B0/\u00B0")};

TEST(LinearText, MemoToRtfMatchesTheReference) {
    MarkText gen(101u);
    for (int round = 0; round < kRounds; ++round) {
        const QString text = gen.next(kMemoPieces, kMemoLetters, 60);
        // The two low bits run through the four combinations of the switches; with both kinds of
        // input that makes eight comparisons for each text.
        for (int flags = 0; flags < 4; ++flags) {
            const bool conf = flags & 1;
            const bool cap = flags & 2;
            for (MemoInput input : {MemoInput::PlainText, MemoInput::EscapedRtf})
                ASSERT_EQ(MemoToRtf(text, conf, cap, input), reference::MemoToRtf(text, conf, cap, input))
                    << text.toStdString() << " flags " << flags;
        }
    }
}

TEST(LinearText, MarkedPassagesMatchTheReference) {
    MarkText gen(202u);
    for (int round = 0; round < kRounds; ++round) {
        const QString text = gen.next(kMemoPieces, kMemoLetters, 60);
        ASSERT_EQ(CollectMarkedPassages(text, true), reference::CollectMarkedPassages(text, true)) << text.toStdString();
        ASSERT_EQ(CollectMarkedPassages(text, false), reference::CollectMarkedPassages(text, false)) << text.toStdString();
        ASSERT_EQ(RemoveMarkedPassages(text), reference::RemoveMarkedPassages(text)) << text.toStdString();
    }
}

TEST(LinearText, SlashTokensMatchTheReference) {
    const QString letters = QStringLiteral("aZ9 */~;{}:\u00B0\u00E4\r\n^+&\\");
    const QStringList pieces = {QStringLiteral(" /"),      QStringLiteral("/ "),      QStringLiteral("://"),
                                QStringLiteral("http://x.de/"), QStringLiteral("/KB12/"), QStringLiteral("~~"),
                                QStringLiteral("* "),      QStringLiteral("\u00B0/"), QStringLiteral("/\u00B0"),
                                QStringLiteral("&auml;"),  QStringLiteral("\\par "),  QStringLiteral("{\\b x}"),
                                QStringLiteral("//"),      QStringLiteral(";/a"),     QStringLiteral("/*")};
    MarkText gen(303u);
    for (int round = 0; round < kRounds; ++round) {
        const QString text = gen.next(pieces, letters, 50);
        ASSERT_EQ(CollectSlashTokens(text, true), reference::CollectSlashTokens(text, true)) << text.toStdString();
        ASSERT_EQ(CollectSlashTokens(text, false), reference::CollectSlashTokens(text, false)) << text.toStdString();
        ASSERT_EQ(RemoveSlashTokens(text), reference::RemoveSlashTokens(text)) << text.toStdString();
    }
}

TEST(LinearText, ReplaceWordByPrefixMatchesTheReference) {
    const QStringList pieces = {QStringLiteral("ab"), QStringLiteral("aab"), QStringLiteral(" "),
                                QStringLiteral("a"), QStringLiteral("b a")};
    const std::pair<QString, QString> rules[] = {
        {QStringLiteral("ab"), QStringLiteral("a")},   // a replacement can form a new prefix
        {QStringLiteral("ab"), QStringLiteral("xab")},  // the new text holds the prefix: once
        {QStringLiteral("a"), QString()},
        {QStringLiteral("b a"), QStringLiteral("ab")},
    };
    MarkText gen(505u);
    for (int round = 0; round < kRounds; ++round) {
        const QString text = gen.next(pieces, QStringLiteral("abx "), 40);
        for (const auto& [prefix, newText] : rules) {
            // The routines change their argument in place, so each side needs a fresh copy for
            // every rule.
            QString a = text;
            QString b = text;
            ReplaceWordByPrefix(a, prefix, newText);
            reference::ReplaceWordByPrefix(b, prefix, newText);
            ASSERT_EQ(a, b) << text.toStdString() << " " << prefix.toStdString();
        }
    }
}

const QString kRtfLetters = QStringLiteral("ab \"/\\{}\r\n*:.0d");
// Several groups are left open here, so the paths for a missing closing brace are reached often.
const QStringList kRtfPieces = {
    QStringLiteral("{\\*\\pn"),        QStringLiteral("{\\*\\pntext 1.}"), QStringLiteral("{\\*\\xmlopen"),
    QStringLiteral("{\\*\\xmlclose}"), QStringLiteral("\\fi-200"),         QStringLiteral("\\fs20 "),
    QStringLiteral("\\f1"),            QStringLiteral("\\sa120"),          QStringLiteral("\\li400 "),
    QStringLiteral("\\line"),          QStringLiteral("\\pard "),          QStringLiteral("\\widctlpar "),
    QStringLiteral("\r\n\r\n"),        QStringLiteral("\\par "),           QStringLiteral("INCLUDEPICTURE \""),
    QStringLiteral("HYPERLINK \""),    QStringLiteral("Bild: "),           QStringLiteral("\" \\\\d"),
    QStringLiteral("\\'e4"),           QStringLiteral("\\{"),              QStringLiteral("\\}"),
    QStringLiteral("http://x.de"),     QStringLiteral("C:/a/b.jpg"),       QStringLiteral("\\tab "),
    QStringLiteral("MERGEFORMAT"),     QStringLiteral("\\cell "),          QStringLiteral("\\~"),
    QStringLiteral("{\\footnote"),     QStringLiteral("\\f-2"),            QStringLiteral("\\li20")};

TEST(LinearText, RtfRoutinesMatchTheReference) {
    MarkText gen(404u);
    for (int round = 0; round < kRounds; ++round) {
        const QString text = gen.next(kRtfPieces, kRtfLetters, 90);
        ASSERT_EQ(RtfToPlainText(text), reference::RtfToPlainText(text)) << text.toStdString();
        ASSERT_EQ(SimplifyRtf(text), reference::SimplifyRtf(text)) << text.toStdString();
        ASSERT_EQ(RemoveXmlGroups(text), reference::RemoveXmlGroups(text)) << text.toStdString();
        QString a = text;
        QString b = text;
        RemoveRtfListNumbering(a);
        reference::RemoveRtfListNumbering(b);
        ASSERT_EQ(a, b) << text.toStdString();
        for (const QString& kw : {QStringLiteral("\\f"), QStringLiteral("\\fi-"), QStringLiteral("\\li")}) {
            a = text;
            b = text;
            DeleteRtfKeyword(kw, a);
            reference::DeleteRtfKeyword(kw, b);
            ASSERT_EQ(a, b) << text.toStdString() << " " << kw.toStdString();
            // "20" also occurs in the pieces, which reaches the early stop at a value already set;
            // the empty value and a negative one try the other ends.
            for (const QString& value : {QStringLiteral("20"), QString(), QStringLiteral("-3")}) {
                a = text;
                b = text;
                SetRtfKeywordValue(a, kw, value);
                reference::SetRtfKeywordValue(b, kw, value);
                ASSERT_EQ(a, b) << text.toStdString() << " " << kw.toStdString() << " " << value.toStdString();
            }
        }
        ASSERT_EQ(FootnotesToParentheses(text), reference::FootnotesToParentheses(text)) << text.toStdString();
    }
}

// Corners where a removal joins the characters around it into a new mark, or a mark shares a
// character with its neighbour; each is compared with the reference and pinned.
struct JoinCase {
    const char* what;
    QString memo;
    QString rtfWithoutConfidential;  // MemoToRtf(memo, false, false)
};

TEST(LinearText, JoinsAfterRemovalsAreReadAgain) {
    const JoinCase cases[] = {
        {"a stray closing mark goes alone", QStringLiteral("a*/ b /*c*/ d"), QStringLiteral("a b d.\r\n\\line ")},
        {"a removed passage joins its neighbours into a new opening", QStringLiteral("a//*p*/*b*/c"),
         QStringLiteral("ac.\r\n\\line ")},
        {"a mark after a section sign is no opening", QStringLiteral("\u00A7/*a*/b"),
         QStringLiteral("\u00A7/*a*/b.\r\n\\line ")},
        {"an opening without end removes the rest, line end included", QStringLiteral("a /*b"),
         QStringLiteral("a ")},
        {"the caption marks share the degree sign", QStringLiteral("a/\u00B0/b\u00B0/ c"),
         QStringLiteral("ac.\r\n\\line ")},
    };
    for (const JoinCase& c : cases) {
        // The tested function runs with its default input kind and the model with PlainText, so
        // this also pins that default.
        EXPECT_EQ(MemoToRtf(c.memo, false, false), reference::MemoToRtf(c.memo, false, false, MemoInput::PlainText))
            << c.what;
        // The fixed text catches a change that alters both sides alike, for instance in the
        // EscapeRtfText they may share.
        EXPECT_EQ(MemoToRtf(c.memo, false, false), c.rtfWithoutConfidential) << c.what;
    }
    // After the first passage a closing mark stands before the next opening one: the end.
    EXPECT_EQ(CollectMarkedPassages(QStringLiteral("\u00A7/a/\u00A7/\u00A7/b/\u00A7"), false), QStringLiteral(" a"));
    EXPECT_EQ(CollectMarkedPassages(QStringLiteral("\u00A7/a/\u00A7\u00A7/b/\u00A7"), false), QStringLiteral(" a b"));
    // The first passage takes its line end along, the second then follows the two blanks directly,
    // and the blanks go last.
    EXPECT_EQ(RemoveMarkedPassages(QStringLiteral("  \u00A7/a/\u00A7\r\n\u00A7/b/\u00A7x")), QStringLiteral("x"));
    // Both tokens go although they touch, and the blanks on either side remain, which leaves two.
    EXPECT_EQ(RemoveSlashTokens(QStringLiteral("x /a//b/ c")), QStringLiteral("x  c"));
}

}  // namespace
