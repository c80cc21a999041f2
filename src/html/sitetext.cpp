#include "html/sitetext.h"

#include "common/charsets.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace html {

namespace {

// Nested fields deeper than this keep only their result text.
constexpr int kMaxFieldDepth = 16;

bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

int hexValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// The index of the "}" that closes the group opening at `open` (a "{"), or the text's
// length when it is never closed.
qsizetype groupEnd(const QString& t, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'\\') {
            ++i;  // an escaped brace or backslash does not count
            continue;
        }
        if (c == u'{')
            ++depth;
        else if (c == u'}' && --depth == 0)
            return i;
    }
    return t.size();
}

// The inner text of the first group inside [from, to) that starts with the control word.
QString innerGroup(const QString& t, qsizetype from, qsizetype to, const QString& word) {
    for (qsizetype i = from; i < to; ++i) {
        if (t.at(i) == u'\\') {
            ++i;
            continue;
        }
        if (t.at(i) != u'{')
            continue;
        const qsizetype end = std::min(groupEnd(t, i), to);
        const QString inner = t.mid(i + 1, end - i - 1);
        QString head = inner;
        head.remove(QStringLiteral("\\*"));
        if (head.trimmed().startsWith(u'\\' + word) &&
            !(head.trimmed().size() > word.size() + 1 && isLetter(head.trimmed().at(word.size() + 1))))
            return inner;
    }
    return QString();
}

// The plain text of a field instruction: control words and braces removed, escaped
// characters and backslash pairs ("\\" in a path) kept as one backslash.
QString instructionText(const QString& rtf) {
    QString out;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf.at(i);
        if (c == u'{' || c == u'}' || c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (i + 1 >= rtf.size())
            break;
        const QChar n = rtf.at(i + 1);
        if (n == u'\\' || n == u'{' || n == u'}') {
            out += n;
            ++i;
            // A doubled backslash inside an instruction's quoted path is one backslash.
            if (n == u'\\' && i + 2 < rtf.size() && rtf.at(i + 1) == u'\\' && rtf.at(i + 2) == u'\\')
                i += 2;
            continue;
        }
        if (n == u'\'' && i + 3 < rtf.size() && hexValue(rtf.at(i + 2)) >= 0 && hexValue(rtf.at(i + 3)) >= 0) {
            out += Cp1252ByteToChar(static_cast<unsigned char>(hexValue(rtf.at(i + 2)) * 16 + hexValue(rtf.at(i + 3))));
            i += 3;
            continue;
        }
        if (!isLetter(n)) {
            ++i;  // a control symbol such as "\*" carries no text
            continue;
        }
        qsizetype j = i + 1;
        while (j < rtf.size() && isLetter(rtf.at(j)))
            ++j;
        while (j < rtf.size() && (rtf.at(j) == u'-' || rtf.at(j).isDigit()))
            ++j;
        if (j < rtf.size() && rtf.at(j) == u' ')
            ++j;
        i = j - 1;
    }
    return out.trimmed();
}

// The first quoted argument after the field's name ("HYPERLINK "x"" gives x); an unquoted
// word when there are no quotation marks.
QString fieldArgument(const QString& instruction, const QString& name) {
    QString rest = instruction.mid(name.size()).trimmed();
    if (rest.startsWith(u'"')) {
        const qsizetype end = rest.indexOf(u'"', 1);
        return end < 0 ? rest.mid(1) : rest.mid(1, end - 1);
    }
    return rest.section(u' ', 0, 0);
}

bool safeLinkTarget(const QString& url) {
    static const QRegularExpression scheme(QStringLiteral("^(https?://|mailto:)"), QRegularExpression::CaseInsensitiveOption);
    return scheme.match(url.trimmed()).hasMatch();
}

// A picture source: a web address or a path without any scheme.
bool safePictureSource(const QString& src) {
    if (safeLinkTarget(src))
        return !src.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return !src.trimmed().isEmpty() && !scheme.match(src.trimmed()).hasMatch();
}

QString convert(const QString& rtf, int depth);

QString fieldToHtml(const QString& group, int depth) {
    const QString instruction = instructionText(innerGroup(group, 0, group.size(), QStringLiteral("fldinst")));
    const QString resultRtf = innerGroup(group, 0, group.size(), QStringLiteral("fldrslt"));
    QString result = depth < kMaxFieldDepth ? convert(resultRtf, depth + 1) : HtmlEscape(instructionText(resultRtf));
    const QString kind = instruction.section(u' ', 0, 0).toUpper();
    if (kind == QLatin1String("HYPERLINK")) {
        const QString url = fieldArgument(instruction, kind);
        if (result.trimmed().isEmpty())
            result = HtmlEscape(url);
        if (!safeLinkTarget(url))
            return result;
        return QStringLiteral("<a href=\"") + HtmlEscape(url.trimmed()) + QStringLiteral("\">") + result +
               QStringLiteral("</a>");
    }
    if (kind == QLatin1String("INCLUDEPICTURE")) {
        QString src = fieldArgument(instruction, kind);
        src.replace(u'\\', u'/');
        if (!safePictureSource(src))
            return QString();
        return QStringLiteral("<img src=\"") + HtmlEscape(src) + QStringLiteral("\" alt=\"\">");
    }
    return result;
}

struct Group {
    bool skip = false;
    QStringList opened;  // tags this group opened, closed with it
};

QString convert(const QString& rtf, int depth) {
    QString out;
    QList<Group> groups{Group{}};
    const auto open = [&](const QString& tag) {
        for (const Group& g : groups)
            if (g.opened.contains(tag))
                return;
        if (!groups.last().skip)
            out += u'<' + tag + u'>';
        groups.last().opened << tag;
    };
    const auto close = [&](const QString& tag) {
        Group& g = groups.last();
        if (g.opened.removeOne(tag) && !g.skip)
            out += QStringLiteral("</") + tag + u'>';
    };
    const auto put = [&](const QString& html) {
        if (!groups.last().skip)
            out += html;
    };
    int skipChars = 0;  // the fallback character after a \u escape
    QChar highSurrogate;  // the first half of a character written as two \u escapes
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf.at(i);
        if (c == u'{') {
            // A field is converted as a whole.
            if (rtf.mid(i + 1, 6) == QLatin1String("\\field") && !(i + 7 < rtf.size() && isLetter(rtf.at(i + 7)))) {
                const qsizetype end = groupEnd(rtf, i);
                put(fieldToHtml(rtf.mid(i + 1, end - i - 1), depth));
                i = end;
                continue;
            }
            Group g;
            g.skip = groups.last().skip;
            groups << g;
            continue;
        }
        if (c == u'}') {
            if (groups.size() > 1) {
                const Group g = groups.takeLast();
                if (!g.skip)
                    for (auto it = g.opened.crbegin(); it != g.opened.crend(); ++it)
                        out += QStringLiteral("</") + *it + u'>';
            }
            continue;
        }
        if (c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            if (skipChars > 0) {
                --skipChars;
                continue;
            }
            put(HtmlEscape(QString(c)));
            continue;
        }
        if (i + 1 >= rtf.size())
            break;
        const QChar n = rtf.at(i + 1);
        if (n == u'\\' || n == u'{' || n == u'}') {
            ++i;
            if (skipChars > 0) {
                --skipChars;
                continue;
            }
            put(HtmlEscape(QString(n)));
            continue;
        }
        if (n == u'\'') {
            i += 1;
            if (i + 2 < rtf.size() && hexValue(rtf.at(i + 1)) >= 0 && hexValue(rtf.at(i + 2)) >= 0) {
                const int byte = hexValue(rtf.at(i + 1)) * 16 + hexValue(rtf.at(i + 2));
                i += 2;
                if (skipChars > 0) {
                    --skipChars;
                    continue;
                }
                put(HtmlEscape(QString(Cp1252ByteToChar(static_cast<unsigned char>(byte)))));
            }
            continue;
        }
        if (n == u'*') {
            groups.last().skip = true;
            ++i;
            continue;
        }
        if (n == u'~') {
            put(QStringLiteral("&nbsp;"));
            ++i;
            continue;
        }
        if (n == u'_') {
            put(QStringLiteral("-"));
            ++i;
            continue;
        }
        if (!isLetter(n)) {
            ++i;  // other control symbols carry nothing to show
            continue;
        }
        qsizetype j = i + 1;
        while (j < rtf.size() && isLetter(rtf.at(j)))
            ++j;
        const QString word = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < rtf.size() && rtf.at(k) == u'-')
            ++k;
        while (k < rtf.size() && rtf.at(k).isDigit() && k - j < 10)
            ++k;
        const QString param = rtf.mid(j, k - j);
        if (k < rtf.size() && rtf.at(k) == u' ')
            ++k;
        i = k - 1;
        skipChars = 0;
        if (word == QLatin1String("par") || word == QLatin1String("line"))
            put(QStringLiteral("<br>\r\n"));
        else if (word == QLatin1String("tab"))
            put(QStringLiteral(" "));
        else if (word == QLatin1String("b"))
            param == QLatin1String("0") ? close(QStringLiteral("b")) : open(QStringLiteral("b"));
        else if (word == QLatin1String("i"))
            param == QLatin1String("0") ? close(QStringLiteral("i")) : open(QStringLiteral("i"));
        else if (word == QLatin1String("plain")) {
            close(QStringLiteral("b"));
            close(QStringLiteral("i"));
        } else if (word == QLatin1String("ldblquote"))
            put(QStringLiteral("&ldquo;"));
        else if (word == QLatin1String("rdblquote"))
            put(QStringLiteral("&rdquo;"));
        else if (word == QLatin1String("lquote"))
            put(QStringLiteral("&lsquo;"));
        else if (word == QLatin1String("rquote"))
            put(QStringLiteral("&rsquo;"));
        else if (word == QLatin1String("endash"))
            put(QStringLiteral("&ndash;"));
        else if (word == QLatin1String("emdash"))
            put(QStringLiteral("&mdash;"));
        else if (word == QLatin1String("bullet"))
            put(QStringLiteral("&bull;"));
        else if (word == QLatin1String("u")) {
            bool ok = false;
            int code = param.toInt(&ok);
            if (code < 0)
                code += 65536;
            const QChar unit(static_cast<char16_t>(ok && code > 0 && code < 65536 ? code : 0));
            if (unit.isNull()) {
                // no character: a missing or impossible number
            } else if (unit.isHighSurrogate()) {
                highSurrogate = unit;  // the pair's second half follows as the next escape
            } else {
                QString chars;
                if (unit.isLowSurrogate() && !highSurrogate.isNull())
                    chars = QString(highSurrogate) + unit;
                else
                    chars = QString(unit);
                put(HtmlEscape(chars));
                highSurrogate = QChar();
            }
            skipChars = 1;
        } else if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl") ||
                   word == QLatin1String("stylesheet") || word == QLatin1String("info") ||
                   word == QLatin1String("pict") || word == QLatin1String("header") ||
                   word == QLatin1String("footer") || word == QLatin1String("fldinst") ||
                   word == QLatin1String("footnote") || word == QLatin1String("object"))
            groups.last().skip = true;
    }
    while (groups.size() > 1) {
        const Group g = groups.takeLast();
        if (!g.skip)
            for (auto it = g.opened.crbegin(); it != g.opened.crend(); ++it)
                out += QStringLiteral("</") + *it + u'>';
    }
    for (auto it = groups.first().opened.crbegin(); it != groups.first().opened.crend(); ++it)
        out += QStringLiteral("</") + *it + u'>';
    return out;
}

}  // namespace

QString PageFileName(const QString& prefix, int number) {
    const bool lower = prefix.contains(QStringLiteral("unten"));
    QString digits = (lower && number == 0) ? QString() : QString::number(number);
    const int width = lower ? 5 : 6;
    if (!digits.isEmpty() && number >= 0)
        digits = digits.rightJustified(width, u'0');
    return prefix + digits + QStringLiteral(".htm");
}

QString HtmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    const QList<uint> codes = text.toUcs4();
    for (uint c : codes) {
        switch (c) {
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '&': out += QStringLiteral("&amp;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case 0xE4: out += QStringLiteral("&auml;"); break;
        case 0xF6: out += QStringLiteral("&ouml;"); break;
        case 0xFC: out += QStringLiteral("&uuml;"); break;
        case 0xC4: out += QStringLiteral("&Auml;"); break;
        case 0xD6: out += QStringLiteral("&Ouml;"); break;
        case 0xDC: out += QStringLiteral("&Uuml;"); break;
        case 0xDF: out += QStringLiteral("&szlig;"); break;
        default:
            if (c < 0x80)
                out += QChar(static_cast<char16_t>(c));
            else
                out += QStringLiteral("&#") + QString::number(c) + u';';
        }
    }
    return out;
}

QString RtfToHtml(const QString& rtf) { return convert(rtf, 0); }

QString SortGroupKey(const QString& sort) {
    const QString key = sort.section(u'!', 0, 0).trimmed();
    return key.isEmpty() ? QStringLiteral("?") : key;
}

QString WrapCollapsible(const QString& heading, const QString& text, bool collapsible) {
    if (!collapsible || (text.size() <= 300 && !text.contains(QStringLiteral("INCLUDEPICTURE"))))
        return heading + text;
    QString head = heading;
    QString breaks;
    qsizetype p;
    while ((p = head.indexOf(QStringLiteral("\\par "))) >= 0) {
        head.remove(p, 5);
        breaks += QStringLiteral("<br>");
    }
    return QStringLiteral("#klapp0#") + head + QStringLiteral("#klapp1#") + breaks + text + QStringLiteral("#klapp2#");
}

}  // namespace html
