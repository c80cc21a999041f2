#include "common/memotools.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"

#include <Qt>

namespace memotools {

namespace {

const QString kPassageOpen = QStringLiteral("\u00A7/");
const QString kPassageClose = QStringLiteral("/\u00A7");
const QString kCaptionOpen = QStringLiteral("/\u00B0");
const QString kCaptionClose = QStringLiteral("\u00B0/");

void replaceSelection(MemoText& memo, const QString& with) {
    memo.text.replace(memo.selStart, memo.selLength, with);
}

// The line break a memo uses (stored memos use CR LF; an edit control may give LF only).
QString lineBreakOf(const QString& memo) {
    if (memo.contains(QStringLiteral("\r\n")) || !memo.contains(u'\n'))
        return QStringLiteral("\r\n");
    return QStringLiteral("\n");
}

bool isBlankOrBreak(QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }

}  // namespace

bool WrapSelection(MemoText& memo, const QString& open, const QString& close) {
    if (memo.selLength <= 0)
        return false;
    const QString inner = memo.selected();
    replaceSelection(memo, open + inner + close);
    memo.selLength = int(open.size() + inner.size() + close.size());
    return true;
}

void InsertHalfLine(MemoText& memo) {
    const QString half = QStringLiteral("{\\fs09 \\line }");
    memo.text.insert(memo.selStart, half);
    memo.selStart += int(half.size());
    memo.selLength = 0;
}

bool CaptionSelection(MemoText& memo) {
    if (memo.selLength <= 0)
        return false;
    QString s = memo.selected();
    if (s.startsWith(u'/') || s.startsWith(QChar(0x00B0)))
        s.prepend(u' ');
    if (s.endsWith(u'/') || s.endsWith(QChar(0x00B0)))
        s.append(u' ');
    const QString caption = kCaptionOpen + s + kCaptionClose;
    replaceSelection(memo, caption);
    memo.selLength = int(caption.size());
    return true;
}

bool RemoveMarksFromSelection(MemoText& memo) {
    if (memo.selLength <= 0)
        return false;
    QString s = memo.selected();
    s.replace(QStringLiteral("\\\\"), QStringLiteral("/"));
    RemoveRtfControlWords(s);
    for (const QString& mark : {QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("/*"), QStringLiteral("*/"),
                                kCaptionOpen, kCaptionClose})
        s.remove(mark);
    replaceSelection(memo, s);
    memo.selLength = int(s.size());
    return true;
}

TokenSpan SourceTokenAround(const QString& text, int caret) {
    TokenSpan span;
    // SlashTokenAt reads the character at a 1-based position; the caret stands before the
    // character at index caret, so the character before it decides at the token's end.
    for (int p : {caret + 1, caret}) {
        if (p < 1 || p > text.size())
            continue;
        int inResult = 0;
        const QString token = SlashTokenAt(text, p, &inResult);
        if (token.isEmpty())
            continue;
        const int open = p + 2 - inResult;  // 1-based position of the opening slash
        const int close = open + int(token.size()) - 2 + 1;
        // The caret must stand after the opening and not after the closing slash.
        if (caret < open || caret > close - 1)
            continue;
        span.found = true;
        span.open = open - 1;
        span.close = close - 1;
        return span;
    }
    return span;
}

void InsertIntoSourceToken(MemoText& memo, const QString& word, TokenInsert kind) {
    const QString body = kind == TokenInsert::SourceFile ? word + QStringLiteral("()") : word;
    const int caret = memo.selStart;
    const TokenSpan span = SourceTokenAround(memo.text, caret);
    QString inserted;
    int at = caret;
    if (span.found) {
        // Right after the word at the caret: the end of its run of letters before a blank or
        // the closing slash.
        at = qMax(caret, span.open + 1);
        while (at < span.close && memo.text.at(at) != u' ' && memo.text.at(at) != u'/')
            ++at;
        if (at == span.open + 1)
            inserted = body + QLatin1Char(' ');           // directly after the opening slash
        else if (at == span.close)
            inserted = QLatin1Char(' ') + body;           // directly before the closing slash
        else
            inserted = QLatin1Char(' ') + body + QLatin1Char(' ');
    } else {
        inserted = QStringLiteral(" /") + body + QStringLiteral("/ ");
    }
    memo.text.insert(at, inserted);
    memo.selLength = 0;
    switch (kind) {
    case TokenInsert::SourceFile:
        memo.selStart = at + int(inserted.size()) - 1;  // before the insertion's last character
        break;
    case TokenInsert::SourceKey:
        memo.selStart = at + 2;  // two characters into the insertion, on the placeholder
        break;
    case TokenInsert::WebAddress:
        memo.selStart = at + int(inserted.size());
        break;
    }
}

bool InsertLink(MemoText& memo, const QString& name, const QString& caption) {
    if (SourceTokenAround(memo.text, memo.selStart).found)
        return false;
    const QString link = QStringLiteral("~~") + name + QLatin1Char(' ') + caption;
    replaceSelection(memo, link);
    memo.selStart += int(link.size());
    memo.selLength = 0;
    return true;
}

QString CaptionFromComment(const QString& comment) {
    if (comment.isEmpty())
        return QString();
    QString c = comment;
    if (c.endsWith(u'/'))
        c += u' ';
    return kCaptionOpen + c + kCaptionClose + QLatin1Char(' ');
}

QString FileStem(const QString& fileName) {
    const qsizetype dot = fileName.indexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString CheckReferenceFileName(const QString& fileName, const QString& kindWords) {
    if (fileName.contains(u' '))
        return QStringLiteral("Der Name einer ") + kindWords + QStringLiteral(" darf keine Leerzeichen enthalten!");
    const qsizetype lastDot = fileName.lastIndexOf(u'.');
    const QString base = lastDot < 0 ? fileName : fileName.left(lastDot);
    bool digitsOnly = !base.isEmpty();
    for (QChar c : base)
        if (!c.isDigit())
            digitsOnly = false;
    if (digitsOnly || base.isEmpty())
        return QStringLiteral("Der Name einer ") + kindWords + QStringLiteral(" muss mindestens 1 Buchstaben enthalten!");
    return QString();
}

// ---------------------------------------------------------------- sources and passages

QString JoinSourcesText(const QString& sources, const QString& memo) {
    QString passages = CollectMarkedPassages(memo, true);
    passages.replace(u'\n', u' ');
    passages.replace(u'\r', u' ');
    // Each passage comes with its blank before it.
    return (sources + passages).trimmed();
}

QString SourceFileReference(const QString& sources, const QString& memo) {
    const QString joined = JoinSourcesText(sources, memo);
    const qsizetype dollar = joined.indexOf(u'$');
    return dollar < 0 ? QString() : joined.mid(dollar);
}

SourcesSplit SplitSourcesText(const QString& text, const QString& memo, int fieldSize) {
    SourcesSplit r;
    const QString t = text.trimmed();
    QString rest = RemoveMarkedPassages(memo).trimmed();
    const int limit = qMax(fieldSize - 20, 1);
    if (t.size() <= limit) {
        r.sources = t;
        r.memo = rest;
        return r;
    }
    // The cut: the text up to the limit stays in the field. A numeric reference that the cut
    // would split (its key before the limit, its entry after) goes whole into the passage,
    // and so does a word the cut would split: the whole text is read back as the field, a
    // blank and the passage, so a cut inside a word would split it in two.
    int cut = limit;  // 0-based index of the first character of the passage
    const SourceReferencePart ref = ParseSourceReference(t, cut + 1);
    if (ref.found && ref.numeric && !ref.key.isEmpty()) {
        const QString keyOpen = ref.key + (ref.squareBrackets ? QLatin1Char('[') : QLatin1Char('('));
        const qsizetype at = t.lastIndexOf(keyOpen, cut);
        if (at > 0)
            cut = int(at);
    }
    if (t.at(cut - 1) != u' ' && t.at(cut) != u' ') {
        const qsizetype blank = t.lastIndexOf(u' ', cut - 1);
        if (blank > 0)
            cut = int(blank) + 1;
    }
    r.overflow = true;
    r.sources = t.left(cut).trimmed();
    QString passage = t.mid(cut).trimmed();
    // A closing mark inside the passage would end it early; its slash stays text.
    passage.replace(kPassageClose, QStringLiteral("/ \u00A7"));
    QString m = kPassageOpen + passage + kPassageClose + QStringLiteral("\r\n") + rest;
    // "/*" would open a confidential passage.
    m.replace(QStringLiteral("\u00A7/*"), QStringLiteral("\u00A7/ *"));
    r.memo = m;
    return r;
}

QString SourcesWithDollar(const QString& sources) {
    return sources.contains(u'$') ? sources : sources + QStringLiteral(" $");
}

QString SourcesWithFile(const QString& sources, const QString& stem) {
    QString t = sources;
    const QString ref = QLatin1Char(' ') + stem + QStringLiteral("()");
    const qsizetype amp = t.indexOf(QStringLiteral(" &"));
    if (amp < 0)
        t += ref;
    else
        t.insert(amp, ref);
    return t;
}

QString SourcesWithPicture(const QString& sources, const QString& stem) {
    QString t = sources;
    if (!t.contains(QStringLiteral(" &")))
        t += QStringLiteral(" &");
    return t + QLatin1Char(' ') + stem;
}

QString SourcesWithKeyPlaceholder(const QString& sources, int* caret) {
    QString t = sources;
    const qsizetype amp = t.indexOf(QStringLiteral(" &"));
    int after = 0;
    if (amp < 0) {
        t += QStringLiteral(" q ");
        after = int(t.size()) - 1;
    } else {
        t.insert(amp + 1, QStringLiteral(" q "));
        after = int(amp) + 3;
    }
    if (caret)
        *caret = after;
    return t;
}

PassageAtCaret ContinuationPassageAt(const QString& sources, const QString& memo, int caret) {
    PassageAtCaret r;
    const qsizetype p = memo.indexOf(kPassageOpen);
    if (p < 0)
        return r;
    const qsizetype q = memo.indexOf(kPassageClose, p + 2);
    if (q < 0)  // an opening mark without its closing one is no passage
        return r;
    // The passage's text lies from p + 2 to q (exclusive); the caret must stand inside it.
    if (caret < p + 2 || caret > q)
        return r;
    r.found = true;
    r.joined = sources + QLatin1Char(' ') + memo.mid(p + 2, q - p - 2);
    r.caret = int(sources.size()) + 1 + (caret - int(p) - 2);
    return r;
}

PictureReference PictureReferenceAt(const QString& sources, int caret) {
    PictureReference r;
    const qsizetype amp = sources.indexOf(QStringLiteral(" &"));
    if (amp < 0 || caret < amp + 2)
        return r;
    const QString part = QStringLiteral("$ ") + sources.mid(amp + 2);
    const int inPart = caret - int(amp) - 2 + 2;  // the same character in the picture part
    for (int p : {inPart + 1, inPart}) {  // the character at the caret, else the one before it
        const SourceReferencePart ref = ParseSourceReference(part, p);
        if (ref.found && !ref.numeric) {
            r.found = true;
            r.entry = ref.entry;
            return r;
        }
    }
    return r;
}

// ---------------------------------------------------------------- dragging a reference

ReferenceDrop DropSourceReference(const QString& sources, int caret, const QString& memo) {
    ReferenceDrop r;
    const SourceReferencePart ref = ParseSourceReference(sources, caret + 1);
    if (!ref.found || ref.entry.isEmpty())
        return r;
    static const char* const signs[] = {"", "*", "oo", "+", "^"};
    const QString e = QString::fromLatin1(signs[qBound(0, ref.eventKind, 4)]) + ref.entry;
    const QString open = ref.squareBrackets ? QStringLiteral("[") : QStringLiteral("(");
    const QString close = ref.squareBrackets ? QStringLiteral("]") : QStringLiteral(")");
    const QString token = ref.numeric ? ref.key + open + e + close : e;

    const QString br = lineBreakOf(memo);
    QString m;
    if (memo.isEmpty()) {
        m = QStringLiteral(" /") + token + QStringLiteral("/ ") + br;
    } else {
        const qsizetype nl = memo.indexOf(br);
        QString l0 = nl < 0 ? memo : memo.left(nl);
        const QString remaining = nl < 0 ? QString() : memo.mid(nl + br.size());
        const TokenSpan span = [&] {
            for (int i = 1; i < l0.size(); ++i) {
                const TokenSpan s = SourceTokenAround(l0, i);
                if (s.found)
                    return s;
            }
            return TokenSpan{};
        }();
        if (l0.isEmpty()) {
            l0 = QStringLiteral(" /") + token + QStringLiteral("/ ");
        } else if (span.found) {
            const QString content = l0.mid(span.open + 1, span.close - span.open - 1);
            const qsizetype keyAt = ref.numeric ? content.indexOf(ref.key + open) : -1;
            if (keyAt >= 0) {
                const qsizetype closing = content.indexOf(close, keyAt);
                if (closing >= 0)
                    l0.insert(span.open + 1 + closing, QLatin1Char(',') + e);
                else
                    l0.insert(span.close, QLatin1Char(' ') + token);
            } else if (content.endsWith(u'/')) {
                l0.insert(span.close, token + QLatin1Char(' '));
            } else {
                l0.insert(span.close, QLatin1Char(' ') + token);
            }
        } else {
            l0 = QStringLiteral(" /") + token + QStringLiteral("/ ") + br + l0;
        }
        m = l0 + br + remaining;
        if (nl < 0)
            m = l0 + br;
    }
    // The reference leaves the sources at its own place, with a comma that joined it to a
    // neighbour.
    QString s = sources;
    int from = ref.position - 1;
    int to = ref.nextPosition - 1;  // exclusive
    if (to < s.size() && s.at(to) == u',')
        ++to;
    else if (from > 0 && s.at(from - 1) == u',')
        --from;
    s.remove(from, to - from);
    r.done = true;
    r.memo = m;
    r.sources = s;
    return r;
}

// ---------------------------------------------------------------- find and replace

int FindText(const QString& text, const QString& search, int from, bool matchCase) {
    if (search.isEmpty() || from < 0 || from > text.size())
        return -1;
    return int(text.indexOf(search, from, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive));
}

int ReplaceAllText(QString& text, const QString& search, const QString& replacement, int from, bool matchCase) {
    int count = 0;
    int at = FindText(text, search, from, matchCase);
    while (at >= 0) {
        text.replace(at, search.size(), replacement);
        ++count;
        at = FindText(text, search, at + int(replacement.size()), matchCase);
    }
    return count;
}

// ---------------------------------------------------------------- lookups on input

bool CauseOfDeathNeedsLookup(const QString& text) {
    QString t = RemoveSlashTokens(text);
    while (!t.isEmpty() && isBlankOrBreak(t.back()))
        t.chop(1);
    const qsizetype n = t.size();
    // The places (from 1, 0 when absent) of the first " und" and the first " u.": a list
    // word at the end means the user goes on writing. Only the first of each is looked at,
    // and an absent one counts as standing at 0, so a text of four letters or fewer opens
    // no look-up.
    const qsizetype und = t.indexOf(QStringLiteral(" und")) + 1;
    const qsizetype u = t.indexOf(QStringLiteral(" u.")) + 1;
    return und < n - 4 && u < n - 3;
}

bool IsCompletionStopKey(int key, bool inGrid) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_CapsLock:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    if (!inGrid)
        return false;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
        return true;
    default:
        return key >= Qt::Key_F1 && key <= Qt::Key_F11;
    }
}

}  // namespace memotools
