#include "reports/output/preview.h"

#include "common/charsets.h"
#include "common/rtftext.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"

#include <QRegularExpression>

namespace reports {

ReportOptionOverrides::~ReportOptionOverrides() {
    for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
        if (it->overridden) options_.override(it->id, it->value);
        else options_.restore(it->id);
    }
}

void ReportOptionOverrides::set(const QString& id, const QVariant& value) {
    saved_.append({id, options_.isOverridden(id), options_.overrideValue(id)});
    options_.override(id, value);
}

namespace {

// The index of the brace that closes the group opened at `open` (escaped characters do not
// count); the last index when the group is not closed.
qsizetype groupEnd(const QString& s, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch == u'\\') {
            ++i;
            continue;
        }
        if (ch == u'{') ++depth;
        else if (ch == u'}' && --depth == 0) return i;
    }
    return s.size() - 1;
}

bool isHex(QChar ch) { return (ch >= u'0' && ch <= u'9') || (ch.toLower() >= u'a' && ch.toLower() <= u'f'); }

// A decoded character back into RTF: the three characters RTF gives meaning stay escaped.
void putChar(QString& out, QChar ch) {
    if (ch == u'\\' || ch == u'{' || ch == u'}') out += u'\\';
    out += ch;
}

// Groups whose text the reader of the preview must not see: destinations ("\*": bookmarks,
// field instructions, hidden notes), hidden text (index entries) and index or table-of-
// contents entries written without a hidden group.
bool isInvisibleGroup(QStringView head) {
    if (head.startsWith(u"\\*") || head.startsWith(u"\\xe") || head.startsWith(u"\\tc ") ||
        head.startsWith(u"\\bkmk"))
        return true;
    if (head.startsWith(u"\\v")) {
        const QChar next = head.size() > 2 ? head[2] : QChar(u' ');
        return !next.isLetter() && !next.isDigit();
    }
    return false;
}

// The RTF with invisible groups dropped, fields reduced to their result, footnotes in
// parentheses, and "\'hh" and "\uN" escapes decoded; everything else unchanged.
QString visibleRtf(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        const QChar ch = s[i];
        if (ch == u'\\' && i + 1 < s.size()) {
            const QChar next = s[i + 1];
            if (next == u'\\' || next == u'{' || next == u'}') {
                out += s.mid(i, 2);
                i += 2;
                continue;
            }
            if (next == u'\'' && i + 3 < s.size() && isHex(s[i + 2]) && isHex(s[i + 3])) {
                putChar(out, Cp1252ByteToChar(static_cast<unsigned char>(s.mid(i + 2, 2).toUInt(nullptr, 16))));
                i += 4;
                continue;
            }
            if (next == u'u' && i + 2 < s.size() && (s[i + 2].isDigit() || s[i + 2] == u'-')) {
                qsizetype j = i + 3;
                while (j < s.size() && s[j].isDigit()) ++j;
                const int code = s.mid(i + 2, j - i - 2).toInt();
                if (j < s.size() && s[j] == u' ') ++j;
                if (j < s.size() && s[j] == u'?') ++j;
                putChar(out, QChar(static_cast<char16_t>(code < 0 ? code + 65536 : code)));
                i = j;
                continue;
            }
            out += ch;
            ++i;
            continue;
        }
        if (ch == u'{') {
            const qsizetype end = groupEnd(s, i);
            const QStringView head = QStringView(s).mid(i + 1, qMin<qsizetype>(12, end - i));
            const QStringView group = QStringView(s).mid(i, end - i + 1);
            // The number mark of a footnote: the note itself follows in parentheses.
            const bool footnoteMark = group.contains(u"\\chftn") && !group.contains(u"\\footnote");
            if (isInvisibleGroup(head) || footnoteMark) {
                i = end + 1;
                continue;
            }
            if (head.startsWith(u"\\field")) {
                const QString inner = s.mid(i + 1, end - i - 1);
                const qsizetype result = inner.indexOf(QStringLiteral("{\\fldrslt"));
                if (result >= 0) {
                    const qsizetype close = groupEnd(inner, result);
                    qsizetype from = result + 9;
                    if (from < close && inner[from] == u' ') ++from;  // the control word's delimiter
                    out += visibleRtf(inner.mid(from, close - from));
                }
                i = end + 1;
                continue;
            }
            if (head.startsWith(u"\\footnote")) {
                // The note's text on one line, back as RTF text for the flattening that follows.
                const QString note = RtfFragmentToPlain(visibleRtf(s.mid(i + 10, end - i - 10))).simplified();
                out += QStringLiteral(" (") + EscapeRtfText(note) + QStringLiteral(")");
                i = end + 1;
                continue;
            }
        }
        out += ch;
        ++i;
    }
    return out;
}

}  // namespace

QString PreviewPlainText(const QString& rtf) {
    QString t = rtf;
    // An escaped pair of backslashes (a network path of the data) reads as "/".
    t.replace(QStringLiteral("\\\\\\\\"), QStringLiteral("/"));
    t = RtfFragmentToPlain(visibleRtf(t));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // An entry with a Kekule number opens with its generation: the reader sees the number.
    qsizetype start = 0;
    while (start < t.size() && t[start].isSpace()) ++start;
    while (start < t.size() && t[start].isDigit()) ++start;
    return t.mid(start).trimmed();
}

int PreviewLinePersonNumber(const QString& text, int position) {
    const int pos = qBound(0, position, int(text.size()));
    const qsizetype lineStart = pos == 0 ? 0 : text.lastIndexOf(u'\n', pos - 1) + 1;
    qsizetype lineEnd = text.indexOf(u'\n', lineStart);
    if (lineEnd < 0) lineEnd = text.size();
    const QString line = text.mid(lineStart, lineEnd - lineStart);
    // "PN=" of the references, and "PN = " of the signature line of an entry.
    static const QRegularExpression mark(QStringLiteral("PN *= *"));
    const QRegularExpressionMatch m = mark.match(line);
    if (!m.hasMatch()) return 0;
    qsizetype end = m.capturedEnd();
    while (end < line.size() && line[end].isDigit() && end - m.capturedEnd() < 9) ++end;
    return line.mid(m.capturedEnd(), end - m.capturedEnd()).toInt();
}

}  // namespace reports
