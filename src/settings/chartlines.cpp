#include "settings/chartlines.h"

#include <vector>

namespace settings {

ChartLineCharSet ChartLineCharsFor(int settingIndex) {
    ChartLineCharSet s;
    s.vertical = u'|';
    s.horizontal = kChartDash;
    if (settingIndex == 1) {
        s.junctionRight = s.junctionLeft = s.crossing = u'|';
        s.cornerDownRight = s.cornerUpRight = u' ';
        s.cornerDownLeft = s.cornerUpLeft = kChartDash;
        return s;
    }
    s.junctionRight = u'$';
    s.junctionLeft = u'#';
    s.crossing = u'@';
    s.cornerDownRight = u'[';
    s.cornerUpRight = u'%';
    s.cornerDownLeft = u']';
    s.cornerUpLeft = u'^';
    s.converted = QString(QChar(u'|')) + QChar(kChartDash) + QStringLiteral("$#@[%]^");
    return s;
}

QString ChartLineFontPrefix(int settingIndex) {
    if (settingIndex == 0 || settingIndex == 1)
        return QStringLiteral("\\f11\\fs16\\charscalex90 ");
    return QStringLiteral("\\f2\\fs14\\charscalex90 ");
}

namespace {

// A line in the making: every character knows whether it is markup this routine added
// (kept as it is) or text of the chart (escaped and converted at the end).
struct Piece {
    QChar c;
    bool markup;
};
using Line = std::vector<Piece>;

void insertMarkup(Line& line, std::size_t at, const QString& text) {
    Line add;
    for (QChar c : text)
        add.push_back({c, true});
    line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), add.begin(), add.end());
}

bool isLatinLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 192 && u <= 255 && u != 215 && u != 247);
}

// One mark pass: every mark (not at the start of the line) becomes the end of a group
// that opens after the nearest character before it that `opensAfter` accepts.
void markPass(Line& line, QChar mark, const QString& group, bool (*opensAfter)(QChar)) {
    for (;;) {
        std::size_t i = 0;
        while (i < line.size() && !(line[i].c == mark && !line[i].markup))
            ++i;
        if (i >= line.size() || i == 0)
            return;  // no mark, or a mark in the first position ends the pass
        line[i] = {u'}', true};
        // A blank makes up for the removed mark before the next line character, so the
        // chart's columns stay aligned; without one it goes to the end of the line.
        std::size_t next = line.size();
        for (std::size_t j = i + 1; j + 1 < line.size(); ++j) {
            const QChar c = line[j].c;
            if (!line[j].markup && (c == u'*' || c == u'|' || c == u'~')) {
                next = j;
                break;
            }
        }
        if (next < line.size())
            line.insert(line.begin() + static_cast<std::ptrdiff_t>(next), Piece{u' ', false});
        else
            line.push_back({u' ', false});
        std::size_t open = 0;  // at the start unless a fitting character precedes the mark
        for (std::size_t k = i; k-- > 0;) {
            if (opensAfter(line[k].c)) {
                open = k == 0 ? 0 : k + 1;
                break;
            }
        }
        insertMarkup(line, open, group);
    }
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isNotLetter(QChar c) { return !isLatinLetter(c); }

QString boxDrawing(const ChartLineCharSet& s, QChar c) {
    if (c == s.vertical)
        return QStringLiteral("\\u9474\\'a6");
    if (c == s.horizontal)
        return QStringLiteral("\\u9472\\'2d");
    if (c == s.junctionRight)
        return QStringLiteral("\\u9500\\'2b");
    if (c == s.junctionLeft)
        return QStringLiteral("\\u9508\\'a6");
    if (c == s.crossing)
        return QStringLiteral("\\u9532\\'2b");
    if (c == s.cornerDownRight)
        return QStringLiteral("\\u9484\\'2b");
    if (c == s.cornerUpRight)
        return QStringLiteral("\\u9492\\'2b");
    if (c == s.cornerDownLeft)
        return QStringLiteral("\\u9488\\'2b");
    if (c == s.cornerUpLeft)
        return QStringLiteral("\\u9496\\'2b");
    return QString(c);
}

}  // namespace

QString ChartLineToRtf(const QString& text, const ChartLineCharSet& chars) {
    Line line;
    line.reserve(static_cast<std::size_t>(text.size()) + 16);
    for (QChar c : text)
        line.push_back({c, false});
    markPass(line, u'§', QStringLiteral("{\\b "), isDigit);
    markPass(line, u'&', QStringLiteral("{\\i "), isDigit);
    markPass(line, u'°', QStringLiteral("{\\ul "), isNotLetter);
    QString out;
    out.reserve(static_cast<qsizetype>(line.size()) + 32);
    for (const Piece& p : line) {
        if (p.markup)
            out += p.c;
        else if (!chars.converted.isEmpty() && chars.converted.contains(p.c))
            out += boxDrawing(chars, p.c);
        else if (p.c == u'\\' || p.c == u'{' || p.c == u'}')
            out += QLatin1Char('\\') + p.c;
        else
            out += p.c;
    }
    return out;
}

int FindNameSeparator(const QString& name, const QString& chosen, const QStringList& separators, bool all,
                      QString& separator) {
    if (!all) {
        separator = QLatin1Char(' ') + chosen + QLatin1Char(' ');
        return static_cast<int>(name.indexOf(separator, 0, Qt::CaseSensitive)) + 1;
    }
    for (const QString& item : separators) {
        separator = QLatin1Char(' ') + item + QLatin1Char(' ');
        const qsizetype at = name.indexOf(separator, 0, Qt::CaseSensitive);
        if (at >= 0)
            return static_cast<int>(at) + 1;
    }
    return 0;
}

QStringList ParseNameSeparators(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (!word.isEmpty())
            out << word;
    }
    return out;
}

}  // namespace settings
