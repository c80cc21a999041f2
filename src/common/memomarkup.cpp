#include "common/memomarkup.h"

#include "common/charclasses.h"
#include "common/gaptext.h"
#include "common/htmltext.h"
#include "common/rtftext.h"

using textclass::isDigit;
using textclass::isLetter;
using textclass::isLetterOrDigit;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isBlankOrBreak(QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }

qsizetype skipBlanksAndBreaks(const QString& s, qsizetype i) {
    while (i < s.size() && isBlankOrBreak(s[i])) ++i;
    return i;
}

// ---- 1-based helpers for the slash tokens

QChar at(const QString& s, int i) { return s[i - 1]; }

bool isTokenLead(QChar c) {
    return isLetter(c) || c == u'^' || c == u'*' || c == u'+';
}

bool isTokenSeparator(QChar c) {
    return c == u'\r' || c == u'\n' || c == u' ' || c == u';' || c == u'{' || c == u'}' ||
           c == u'~';
}

bool isOpeningForNext(const QString& s, int i) {
    const int n = int(s.size());
    if (at(s, i) != u'/' || i >= n) return false;
    if (i > 1 && !isTokenSeparator(at(s, i - 1))) return false;
    return isTokenLead(at(s, i + 1));
}

// A slash of "://".
bool isSchemeSlash(const QString& s, int i) {
    const int n = int(s.size());
    if (at(s, i) != u'/') return false;
    if (i >= 2 && at(s, i - 1) == u':' && i < n && at(s, i + 1) == u'/') return true;
    if (i >= 3 && at(s, i - 1) == u'/' && at(s, i - 2) == u':') return true;
    return false;
}

bool isOpeningSlash(const QString& s, int i) {
    return at(s, i) == u'/' && (i == 1 || !isLetterOrDigit(at(s, i - 1)));
}

bool isClosingMark(const QString& s, int i) {
    const QChar c = at(s, i);
    if (c != u'/' && c != u'~') return false;
    if (i < int(s.size()) && isLetterOrDigit(at(s, i + 1))) return false;
    return !isSchemeSlash(s, i);
}

// Finds the token around p; returns false when there is none. open and close are 1-based.
bool findSlashToken(const QString& s, int p, int& open, int& close) {
    const int n = int(s.size());
    if (p < 1 || p > n) return false;
    open = 0;
    for (int i = p; i >= 1; --i) {
        const QChar c = at(s, i);
        if (c == u'~') return false;
        if (c != u'/' || isSchemeSlash(s, i)) continue;
        if (isOpeningSlash(s, i)) {
            open = i;
            break;
        }
        if (isClosingMark(s, i)) return false;
    }
    if (open == 0) return false;
    close = 0;
    for (int j = qMax(p, open + 1); j <= n; ++j) {
        if (isClosingMark(s, j)) {
            close = j;
            break;
        }
    }
    return close != 0;
}

bool isRejectedTokenWord(const QString& w) {
    const QChar degree(0x00B0);
    return w.isEmpty() || w.endsWith(u'*') || w.startsWith(QStringLiteral("* ")) ||
           w.endsWith(degree) || w.startsWith(degree);
}

bool isAddressChar(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'!' && u <= u'~') return u != u'<' && u != u'>';
    return u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7;
}

bool isTildeNameChar(QChar c) {
    return isLetterOrDigit(c) || c == u'-' || c == u'.' || c == u':' || c == u'_';
}

bool isReferenceSeparator(QChar c) {
    return c == u' ' || c == u'\r' || c == u'\n' || c == u',' || c == u'(' || c == u')' ||
           c == u'[' || c == u']';
}

bool isAllDigitsText(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!isDigit(c)) return false;
    return true;
}

qsizetype skipBlanksAndBreaks(const GapText& s, qsizetype i) {
    while (i < s.size() && isBlankOrBreak(s[i])) ++i;
    return i;
}

// The first "/*" at or after `from` that opens a confidential passage ("§/*" does not).
qsizetype indexOfConfidentialOpen(const GapText& s, qsizetype from) {
    qsizetype i = from;
    while ((i = s.indexOf(u"/*", i)) >= 0) {
        if (i == 0 || s[i - 1] != QChar(0x00A7)) return i;
        ++i;
    }
    return -1;
}

// The closing marks of slash tokens, found from left to right: each query starts at or after
// the previous one, so the text is scanned once in all.
class ClosingMarks {
public:
    explicit ClosingMarks(const QString& s) : s_(s) {}
    // The first closing mark at or after the 1-based position `from`; 0 when none.
    int from(int from) {
        if (found_ >= from) return found_;
        for (int j = qMax(from, scanned_ + 1); j <= int(s_.size()); ++j) {
            if (isClosingMarkAt(j)) {
                found_ = scanned_ = j;
                return j;
            }
        }
        scanned_ = int(s_.size());
        return 0;
    }

private:
    bool isClosingMarkAt(int j) const { return isClosingMark(s_, j); }
    const QString& s_;
    int found_ = 0;
    int scanned_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- memo to RTF

QString MemoToRtf(const QString& memo, bool withConfidential, bool withCaptions, MemoInput input) {
    QString s = memo.mid(skipBlanksAndBreaks(memo, 0));
    if (s.isEmpty()) return QString();
    if (input == MemoInput::PlainText) s = EscapeRtfText(s);

    const QChar last = s.back();
    if (isLetterOrDigit(last) || last == u'"' || last == u')' || last == u']') s += u'.';
    if (!s.endsWith(kCrLf)) s += kCrLf;

    // Each step searches again from just before the last change: a removal can join the
    // characters on either side of it into a new mark, but before that point none is left.
    if (!withConfidential) {
        GapText t(std::move(s));
        qsizetype from = 0;
        qsizetype o;
        while ((o = indexOfConfidentialOpen(t, from)) >= 0) {
            const qsizetype stray = t.indexOf(u"*/", from);
            if (stray >= 0 && stray < o) {
                t.remove(stray, 2);
                from = stray - 1;
                continue;
            }
            const qsizetype c = t.indexOf(u"*/", o + 2);
            if (c < 0) {
                t.truncate(o);
                break;
            }
            t.remove(o, skipBlanksAndBreaks(t, c + 2) - o);
            from = o - 1;
        }
        s = t.take();
    }

    GapText t(std::move(s));
    const QString open = QStringLiteral("/\u00B0");
    const QString close = QStringLiteral("\u00B0/");
    const QString captionStart = QStringLiteral("{\\i Bild: }");
    qsizetype from = 0;
    qsizetype o;
    while ((o = t.indexOf(open, from)) >= 0) {
        const qsizetype stray = t.indexOf(close, from);
        if (stray >= 0 && stray < o) {
            t.remove(stray, 2);
            from = stray - 1;
            continue;
        }
        const qsizetype c = t.indexOf(close, o + 2);
        if (withCaptions) {
            // The line break after the caption becomes "\r\n\line " with every other one.
            // Neither replacement can form a new mark with its neighbours.
            t.replace(o, 2, captionStart);
            if (c >= 0) {
                const qsizetype c2 = c + captionStart.size() - 2;
                t.replace(c2, skipBlanksAndBreaks(t, c2 + 2) - c2, kCrLf);
            }
            from = o + captionStart.size();
        } else if (c < 0) {
            t.truncate(o);
            break;
        } else {
            t.remove(o, skipBlanksAndBreaks(t, c + 2) - o);
            from = o - 1;
        }
    }
    s = t.take();

    s.replace(kCrLf, QStringLiteral("\r\n\\line "));
    return s;
}

// ---------------------------------------------------------------- marked passages

QString CollectMarkedPassages(const QString& memo, bool lineBreaksToBlanks) {
    const QString open = QStringLiteral("\u00A7/");
    const QString close = QStringLiteral("/\u00A7");
    // Most memos hold no passage: they are not copied for the search.
    if (!memo.contains(open)) return QString();
    GapText s(memo);
    QString result;
    // Removing a passage can join its neighbours into a new mark, but only from one
    // character before the cut on.
    qsizetype from = 0;
    for (;;) {
        const qsizetype p1 = s.indexOf(open, from);
        const qsizetype q = s.indexOf(close, from);
        if (p1 < 0 || q < 0 || q < p1) break;
        const qsizetype p2 = s.indexOf(close, p1 + 2);
        if (p2 < 0) break;
        result += u' ';
        result += s.mid(p1 + 2, p2 - p1 - 2);
        s.remove(p1, p2 + 2 - p1);
        from = p1 - 1;
    }
    if (lineBreaksToBlanks) result.replace(kCrLf, QStringLiteral(" "));
    return result;
}

QString RemoveMarkedPassages(const QString& memo) {
    const QString open = QStringLiteral("\u00A7/");
    const QString close = QStringLiteral("/\u00A7");
    // (A memo without the paragraph sign is spared the search for the mark.)
    if (!memo.contains(QChar(0x00A7)) || !memo.contains(open)) {
        // Nothing to take out (the common case): only the leading blanks go.
        qsizetype b = 0;
        while (b < memo.size() && memo[b] == u' ') ++b;
        return memo.mid(b);
    }
    GapText s(memo);
    qsizetype from = 0;
    for (;;) {
        const qsizetype p1 = s.indexOf(open, from);
        const qsizetype q = s.indexOf(close, from);
        if (p1 < 0 || q < 0 || q < p1) break;
        const qsizetype p2 = s.indexOf(close, p1 + 2);
        if (p2 < 0) break;
        qsizetype end = p2 + 2;
        if (s.matchesAt(kCrLf, end)) end += 2;
        s.remove(p1, end - p1);
        from = p1 - 1;
    }
    const QString r = s.take();
    qsizetype b = 0;
    while (b < r.size() && r[b] == u' ') ++b;
    return r.mid(b);
}

QString TakePictureCaption(int p, QString& text) {
    const qsizetype start = qMax(p, 1) - 1;
    if (start >= text.size()) return QString();
    const qsizetype i = skipBlanksAndBreaks(text, start);
    if (QStringView(text).mid(i, 2) != QStringLiteral("/\u00B0")) return QString();
    const qsizetype c = text.indexOf(QStringLiteral("\u00B0/"), i + 2);
    const qsizetype end = c < 0 ? text.size() : c;
    const QString caption = text.mid(i + 2, end - i - 2);
    text.remove(start, (c < 0 ? text.size() : c + 2) - start);
    return caption;
}

// ---------------------------------------------------------------- slash tokens

void NextSlashTokenPos(const QString& text, int& pos) {
    const int n = int(text.size());
    int i = qMax(pos + 1, 1);
    while (i <= n && !isOpeningForNext(text, i)) ++i;
    pos = i <= n ? i : n;
}

QString SlashTokenAt(const QString& text, int p, int* posInResult) {
    int open = 0;
    int close = 0;
    if (!findSlashToken(text, p, open, close)) return QString();
    const QString word = text.mid(open, close - open - 1);
    if (isRejectedTokenWord(word)) return QString();
    if (posInResult) *posInResult = p - open + 2;
    return QStringLiteral("$ ") + word;
}

// The token opening at the 1-based position p (a slash that NextSlashTokenPos stops at) and
// its closing mark; false when it has none or its word is no token. Such a slash is its own
// opening, so only the closing mark is searched, and the word is looked at without a copy.
bool tokenAt(const QString& text, int p, ClosingMarks& closings, int& close) {
    close = closings.from(p + 1);
    if (close == 0) return false;
    const QStringView word = QStringView(text).mid(p, close - p - 1);
    const QChar degree(0x00B0);
    return !(word.isEmpty() || word.endsWith(u'*') || word.startsWith(u"* ") ||
             word.endsWith(degree) || word.startsWith(degree));
}

QString CollectSlashTokens(const QString& text, bool all) {
    // A text without a slash holds no token.
    if (!text.contains(u'/')) return QString();
    const int n = int(text.size());
    ClosingMarks closings(text);
    QString result;
    bool first = true;
    int pos = 0;
    for (;;) {
        NextSlashTokenPos(text, pos);
        if (pos >= n) break;
        int closing = 0;
        if (!tokenAt(text, pos, closings, closing)) continue;
        QString tok = QStringLiteral("$ ");
        tok += QStringView(text).mid(pos, closing - pos - 1);
        RemoveRtfControlWords(tok);
        tok.remove(u'{');
        tok.remove(u'}');
        tok.remove(u'\r');
        tok.remove(u'\n');
        tok = EntitiesToChars(tok);
        if (first) {
            result = tok;
            first = false;
        } else {
            result += u' ';
            result += tok.startsWith(QStringLiteral("$ ")) ? QStringView(tok).mid(2) : QStringView(tok);
        }
        if (!all) break;
        pos = closing;
    }
    return result;
}

QString RemoveSlashTokens(const QString& text) {
    // One pass over the text: `out` is the text with the tokens so far removed. Whether a
    // slash opens a token depends on the character before it in `out` (a removal can put a
    // blank before a slash that had none), the closing mark on the text after it, which no
    // removal has touched.
    const qsizetype n = text.size();
    // A text without a slash holds no token.
    if (!text.contains(u'/')) return text;
    ClosingMarks closings(text);
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        // The text up to the next slash is taken over as it is.
        qsizetype slash = text.indexOf(u'/', i);
        if (slash < 0)
            slash = n;
        if (slash > i) {
            out += QStringView(text).mid(i, slash - i);
            i = slash;
            continue;
        }
        const QChar c = text[i];
        const bool opens = c == u'/' && i + 1 < n &&
                           (out.isEmpty() || isTokenSeparator(out.back())) && isTokenLead(text[i + 1]);
        int close = 0;
        if (opens && tokenAt(text, int(i) + 1, closings, close)) {
            // "/word" and its closing slash; a closing "~" starts a link and stays.
            i = text[close - 1] == u'~' ? close - 1 : close;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString AppendSourceKeys(const QString& sources, const QString& memo, bool all) {
    QString src = sources;
    if (src.endsWith(u'$')) src.clear();
    QString keys = CollectSlashTokens(memo, all);
    if (keys.startsWith(u'$')) keys.remove(0, 1);
    if (keys.isEmpty()) return src;
    if (!src.contains(u'$')) src += QStringLiteral(" $ ");
    const qsizetype amp = src.indexOf(QStringLiteral(" &"));
    if (amp >= 0)
        src.insert(amp, u' ' + keys + u' ');
    else
        src += u' ' + keys;
    return src;
}

// ---------------------------------------------------------------- checks

QString CheckMemoMarkup(const QString& memo) {
    QString msgs;
    int braces = 0;
    bool bracesNegative = false;
    for (QChar c : memo) {
        if (c == u'{') ++braces;
        else if (c == u'}') --braces;
        if (braces == -1 && !bracesNegative) {
            bracesNegative = true;
            msgs.prepend(QStringLiteral("Feld beginnt mit }; "));
        }
    }
    if (braces > 0) msgs += QStringLiteral("Anzahl { übersteigt } um %1; ").arg(braces);
    if (braces < 0) msgs += QStringLiteral("Anzahl } übersteigt { um %1; ").arg(-braces);

    int conf = 0;
    int cap = 0;
    bool confNegative = false;
    bool capNegative = false;
    const QChar degree(0x00B0);
    for (qsizetype i = 0; i < memo.size(); ++i) {
        if (memo[i] != u'/') continue;
        const QChar next = i + 1 < memo.size() ? memo[i + 1] : QChar();
        const QChar prev = i > 0 ? memo[i - 1] : QChar();
        if (next == u'*' && prev != QChar(0x00A7)) {
            ++conf;
        } else if (prev == u'*') {
            --conf;
            if (conf == -1 && !confNegative) {
                confNegative = true;
                msgs += QStringLiteral("Feld beginnt mit */; ");
            }
        } else if (next == degree) {
            ++cap;
        } else if (prev == degree) {
            --cap;
            if (cap == -1 && !capNegative) {
                capNegative = true;
                msgs += QStringLiteral("Feld beginnt mit °/; ");
            }
        }
    }
    if (conf > 0) msgs += QStringLiteral(" Anzahl /* übersteigt */ um %1; ").arg(conf);
    if (conf < 0) msgs += QStringLiteral(" Anzahl */ übersteigt /* um %1").arg(-conf);
    if (cap > 0) msgs += QStringLiteral(" Anzahl /° übersteigt °/ um %1; ").arg(cap);
    if (cap < 0) msgs += QStringLiteral(" Anzahl °/ übersteigt /° um %1").arg(-cap);
    return textclass::trimmed(msgs);
}

QString CheckBlankLines(const QString& text) {
    QString s = text;
    s.replace(kCrLf, QStringLiteral("\n"));
    return s.contains(QStringLiteral("\n\n\n")) ? QStringLiteral("Leerzeilen") : QString();
}

// ---------------------------------------------------------------- links

bool IsWebAddress(const QString& text) {
    const QString l = text.toLower();
    return l.contains(QStringLiteral("http:")) || l.contains(QStringLiteral("www.")) ||
           l.contains(QStringLiteral("https:"));
}

QString WebAddressAt(const QString& text, int p) {
    if (p < 1 || p > text.size()) return QString();
    qsizetype e = p - 1;
    while (e < text.size() && isAddressChar(text[e])) ++e;
    return textclass::trimmed(text.mid(p - 1, e - (p - 1)));
}

QString TildeTokenAt(const QString& text, int p) {
    int i = qMin(p - 1, int(text.size()));
    while (i >= 1 && at(text, i) != u'~') --i;
    if (i < 1) return QString();
    if (i > 1 && at(text, i - 1) == u'~')
        --i;
    else if (i >= int(text.size()) || at(text, i + 1) != u'~')
        return QString();  // a single "~" is no link
    const int start = i + 2;  // 1-based first character of the name
    qsizetype e = start - 1;
    while (e < text.size() && isTildeNameChar(text[e])) ++e;
    const QString name = text.mid(start - 1, e - (start - 1));
    if (IsWebAddress(name)) return WebAddressAt(text, start);
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0) return QString();
    return textclass::trimmed(name.left(dot + 1 + 4));
}

// ---------------------------------------------------------------- name emphasis

namespace {

// The marks are turned into placeholders first, so that escaping the user's text cannot
// touch the groups this routine adds. `wordClose` is the character a word walked back over
// for the underline mark may end in; `expandOwn` (when set) expands the caller's markers.
QString inlineMarksToRtf(QString s, QChar wordClose, const std::function<bool(QChar, QString&)>* expandOwn) {
    const QChar openBold(textclass::kMarkerFirst);
    const QChar openItalic(textclass::kMarkerFirst + 1);
    const QChar openUnderline(textclass::kMarkerFirst + 2);
    const QChar closeGroup(textclass::kMarkerFirst + 3);

    // A mark in the first position is text, not a mark: it is kept aside as a placeholder
    // while the later marks are converted (an opener put in front of it moves it).
    const QChar keptMark(textclass::kMarkerFirst + 4);
    QChar firstMark;
    if (!s.isEmpty() && (s[0] == QChar(0x00A7) || s[0] == u'&' || s[0] == QChar(0x00B0) || s[0] == u'$')) {
        firstMark = s[0];
        s[0] = keptMark;
    }
    auto backToDigit = [&](QChar mark, QChar opener) {
        qsizetype i;
        while ((i = s.indexOf(mark)) > 0) {
            s[i] = closeGroup;
            qsizetype j = i - 1;
            while (j >= 0 && !isDigit(s[j])) --j;
            s.insert(j >= 0 ? j : 0, opener);
        }
    };
    backToDigit(QChar(0x00A7), openBold);
    backToDigit(QChar(u'&'), openItalic);

    qsizetype i;
    while ((i = s.indexOf(QChar(0x00B0))) > 0) {
        s[i] = closeGroup;
        qsizetype j = i;
        // The word reaches back over every letter, also those beyond Latin-1 ("Łukasz"), so
        // that no letter of it stays outside the mark.
        while (j > 0 && (isLetter(s[j - 1]) || s[j - 1].isLetter() || s[j - 1] == wordClose || s[j - 1] == closeGroup)) --j;
        s.insert(j, openUnderline);
    }
    while ((i = s.indexOf(u'$')) > 0) {
        s[i] = closeGroup;
        s.insert(0, openUnderline);
    }
    if (!firstMark.isNull()) s[s.indexOf(keptMark)] = firstMark;

    s = EscapeRtfText(s);
    QString r;
    r.reserve(s.size() + 24);
    for (QChar c : s) {
        if (expandOwn && (*expandOwn)(c, r)) continue;
        if (c == openBold) r += QLatin1String("{\\b ");
        else if (c == openItalic) r += QLatin1String("{\\i ");
        else if (c == openUnderline) r += QLatin1String("{\\ul ");
        else if (c == closeGroup) r += u'}';
        else r += c;
    }
    return r;
}

}  // namespace

QString InlineMarkupToRtf(const QString& name) {
    return inlineMarksToRtf(textclass::withoutInternalMarkers(name), QChar(u'}'), nullptr);
}

QString InlineMarkupToRtf(const QString& text, QChar ownClose, const std::function<bool(QChar, QString&)>& expandOwn) {
    return inlineMarksToRtf(text, ownClose, &expandOwn);
}

// ---------------------------------------------------------------- source references

SourceReferencePart ParseSourceReference(const QString& text, int p) {
    SourceReferencePart r;
    r.nextPosition = p + 1;
    const int n = int(text.size());
    if (p < 1 || p > n) return r;
    if (text.left(p - 1).indexOf(u'$') < 0) return r;
    if (isReferenceSeparator(at(text, p))) return r;

    int ws = p;
    while (ws > 1 && !isReferenceSeparator(at(text, ws - 1))) --ws;
    int we = p;
    while (we < n && !isReferenceSeparator(at(text, we + 1))) ++we;
    r.nextPosition = we + 1;
    r.position = ws;

    QString word = text.mid(ws - 1, we - ws + 1);
    while (!word.isEmpty()) {
        const QChar c = word[0];
        int kind = 0;
        if (c == u'*') kind = 1;
        else if (c == u'o') kind = 2;
        else if (c == u'+') kind = 3;
        else if (c == u'^') kind = 4;
        if (kind == 0) break;
        r.eventKind = kind;
        r.hasEventSign = true;
        word.remove(0, 1);
    }
    if (word == QStringLiteral(":")) word.clear();
    r.numeric = isAllDigitsText(word);
    if (!r.numeric && !IsWebAddress(word)) {
        const qsizetype slash = word.indexOf(u'/');
        if (slash >= 0) word.truncate(slash);
    }
    r.entry = word;

    int k = ws - 1;
    while (k >= 1 && at(text, k) != u' ' && at(text, k) != u'(' && at(text, k) != u'[') --k;
    int m = we + 1;
    while (m <= n && at(text, m) != u' ' && at(text, m) != u')' && at(text, m) != u']') ++m;
    const bool openBracket = k >= 1 && (at(text, k) == u'(' || at(text, k) == u'[');
    const bool closeBracket = m <= n && (at(text, m) == u')' || at(text, m) == u']');
    if (openBracket && closeBracket) {
        int s = k - 1;
        while (s >= 1 && !isReferenceSeparator(at(text, s))) --s;
        r.key = textclass::trimmed(text.mid(s, k - 1 - s));
        r.squareBrackets = at(text, k) == u'[' && at(text, m) == u']';
    } else if (we + 1 <= n && (at(text, we + 1) == u'(' || at(text, we + 1) == u'[')) {
        r.key = r.entry;
    }
    r.found = !r.entry.isEmpty() && r.entry != QStringLiteral("&") &&
              (!r.numeric || !r.key.isEmpty());
    return r;
}

bool HasSourceReference(const QString& text, const QString& key, const QString& entry) {
    const QString t = QStringLiteral("$ ") + text;
    int pos = 1;
    while (pos <= int(t.size())) {
        const SourceReferencePart r = ParseSourceReference(t, pos);
        if (r.found && r.numeric && r.key == key && r.entry == entry) return true;
        pos = qMax(r.nextPosition, pos + 1);
    }
    return false;
}

namespace {

// The characters of a page text a location cannot hold as themselves, and their look-alikes.
constexpr std::pair<char16_t, char16_t> kLocationLookAlikes[] = {
    {u'/', u'\uFF0F'}, {u',', u'\uFF0C'}, {u'_', u'\uFF3F'}, {u'(', u'\uFF08'}, {u')', u'\uFF09'},
    {u'[', u'\uFF3B'}, {u']', u'\uFF3D'}, {u'~', u'\uFF5E'}, {u'*', u'\uFF0A'}};

}  // namespace

QString encodeSourceLocation(const QString& page) {
    QString out;
    out.reserve(page.size());
    for (qsizetype i = 0; i < page.size(); ++i) {
        const QChar c = page.at(i);
        if (c == u',' && i + 2 < page.size() && page.at(i + 1) == u' ' && isLetterOrDigit(page.at(i + 2))) {
            out += u'/';
            ++i;
            continue;
        }
        if (c == u' ') {
            out += u'_';
            continue;
        }
        QChar kept = c;
        for (const auto& [plain, lookAlike] : kLocationLookAlikes)
            if (c.unicode() == plain) kept = QChar(lookAlike);
        out += kept;
    }
    return out;
}

QString decodeSourceLocation(const QString& location) {
    QString out;
    out.reserve(location.size() + 8);
    for (const QChar c : location) {
        if (c == u'/') {
            out += QStringLiteral(", ");
            continue;
        }
        if (c == u'_') {
            out += u' ';
            continue;
        }
        QChar kept = c;
        for (const auto& [plain, lookAlike] : kLocationLookAlikes)
            if (c.unicode() == lookAlike) kept = QChar(plain);
        out += kept;
    }
    return out;
}

QString CutAtAmpersand(const QString& sources, bool cut) {
    const qsizetype i = sources.indexOf(QStringLiteral(" &"));
    if (i < 0) return sources;
    if (cut) return textclass::trimmed(sources.left(i));
    QString r = sources;
    r.replace(QStringLiteral(" &"), QStringLiteral("  "));
    return r;
}
