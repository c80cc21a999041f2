/*
 * Builds an ancestor table as an HTML page of absolutely positioned boxes, together with the style
 * sheet that places them. Both halves number the boxes by slot: 1 is the start person, 2n the
 * father and 2n+1 the mother of slot n, and the element ids carry that slot. The boxes are written
 * first, because fitting their text gives the line counts that decide the box heights, and these
 * shape the sheet's name and positions. The register of persons is shared between pages, so
 * somebody already entered on this or an earlier page gets a link to that place and is not
 * followed again.
 */
#include "html/ancestortablepage.h"

#include "common/charadvance.h"
#include "familydb/childreads.h"
#include "familydb/familydatabase.h"
#include "familydb/dboptions.h"
#include "html/treeoptions.h"

#include <QDate>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace html {

namespace {

// The generation of slot n within the page (1 for the start person).
int atafelGeneration(int n) { return static_cast<int>(std::trunc(std::log(n) / std::log(2.0) + 1e-10)) + 1; }

// Ancestor numbers double with every generation and are carried as double; format 'f' with no
// decimals keeps large ones out of exponent notation.
QString atafelNumber(double k) { return QString::number(k, 'f', 0); }

// Even slots are fathers. The start person in slot 1 counts as a father box whatever the sex,
// which matches the height HM that the style sheet gives slot 1.
bool atafelIsFatherBox(int slot) { return slot == 1 || slot % 2 == 0; }

// The geometry of the boxes, by "Beruf und Orte". The usual boxes hold four and three lines
// (six and five with occupations); a page whose boxes hold more lines gets taller boxes,
// and the pair pitch and the father's middle follow from the heights.
struct AtafelGeometry {
    // In pixels: W is the box width, HM and HF the heights of father and mother boxes, gap the
    // space between two pairs in the last column, D the pitch from pair to pair there, half the
    // distance from a father box's top to its middle, and C the space between columns.
    int W, HM, HF, gap, D, half, C;
};

// Padding and border of a box, top and bottom; the kit's sheet and the box rule size the boxes
// as border boxes.
constexpr int kAtafelBoxFrame = 2 * 2 + 2 * 1;

// Zero lines give just the 6 pixels of the frame, so a style without line counts never exceeds the
// usual heights.
int atafelBoxHeight(int lines) { return lines * AncestorTableLineHeight + kAtafelBoxFrame; }

// Line counts can only raise the usual heights, never lower them. D and half are derived again
// afterwards and must stay so: D is father, 4 pixels, mother and gap, for the usual boxes 56 + 4 +
// 42 + 8 = 110 or, with occupations, 84 + 4 + 70 + 12 = 170.
AtafelGeometry atafelGeometry(const AncestorTableStyle& style) {
    AtafelGeometry g = style.withOccupations ? AtafelGeometry{180, 84, 70, 12, 170, 42, 24}
                                             : AtafelGeometry{168, 56, 42, 8, 110, 28, 16};
    g.HM = std::max(g.HM, atafelBoxHeight(style.fatherLines));
    g.HF = std::max(g.HF, atafelBoxHeight(style.motherLines));
    g.D = g.HM + g.HF + g.gap + 4;
    g.half = g.HM / 2;
    return g;
}

// Advance widths of the boxes' face (Arial, Helvetica) in bold, in thousandths of the font
// size, for the characters 32..126: a line measured with them fits in bold and in plain text.
constexpr AdvanceTable kAtafelCharWidths{
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,  // ' ' .. '/'
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,  // '0' .. '?'
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,  // '@' .. 'O'
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,  // 'P' .. '_'
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,  // '`' .. 'o'
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};      // 'p' .. '~'

// What a line may take beyond those widths: another face of the same family, rounding.
constexpr double kAtafelWidthMargin = 1.05;

// The font size of the boxes (8pt) in pixels.
constexpr double kAtafelFontPx = 8.0 * 96.0 / 72.0;

double atafelCharWidth(QChar c) {
    // Anything the table does not size counts as wide.
    const int advance = CharAdvance(c, kAtafelCharWidths);
    // The table is in thousandths of the font size: "M" with 833 gives 833 * 10.67 * 1.05 / 1000,
    // about 9.3 pixels. A negative advance means the character has no width there and takes a full
    // font size.
    return advance >= 0 ? advance * kAtafelFontPx * kAtafelWidthMargin / 1000.0 : kAtafelFontPx;
}

// The character an entity ("&nbsp;", "&#252;", "&amp;") stands for; a null character for
// a name not known here.
QChar atafelEntityChar(const QString& entity) {
    // Drops the leading "&" and the closing ";", so the argument must have both.
    const QString name = entity.mid(1, entity.size() - 2);
    if (name.startsWith(u'#')) {
        bool ok = false;
        // "&#252;" is read as decimal and "&#xFC;" as hexadecimal; both give 252. Malformed digits
        // and codes that do not fit one UTF-16 unit give the null character, which the caller
        // measures at the full font size.
        const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                      : name.mid(1).toUInt(&ok, 10);
        return ok && code < 0x10000 ? QChar(static_cast<char16_t>(code)) : QChar();
    }
    // The non-breaking space maps to an ordinary blank, so a line may also be broken there.
    static const QMap<QString, QChar> named{{QStringLiteral("nbsp"), u' '}, {QStringLiteral("amp"), u'&'},
                                            {QStringLiteral("lt"), u'<'},   {QStringLiteral("gt"), u'>'},
                                            {QStringLiteral("quot"), u'"'}};
    return named.value(name);
}

// Top of the first box of a column r generations before the last one, less the page margin.
int atafelColumnTop(const AtafelGeometry& g, int r) {
    // The last column starts at 0, and the columns before it are set so that a box sits about
    // midway between its two parents. With D 110 and half 28 the tops are 0, 28, 82 and 192 for r
    // from 0 to 3.
    if (r <= 0)
        return 0;
    if (r == 1)
        return g.half;
    return (1 << (r - 2)) * g.D - g.half;
}

}  // namespace

// Index 0 and indexes outside the table give an empty string, which the style sheet takes as no
// fill. Only exactly "m" selects the first colour of a pair; other values, the empty one included,
// select the second.
QString AncestorTableFillColour(int index, const QString& sex) {
    static const std::array<std::pair<const char*, const char*>, 8> colours{{{"", ""},
                                                                             {"#fffdf6", "#fffdf6"},
                                                                             {"#f8f5e2", "#f8f5e2"},
                                                                             {"#eeeedd", "#eeeedd"},
                                                                             {"#ffffe0", "#ffffe0"},
                                                                             {"#e0ffff", "#ffe0ff"},
                                                                             {"#b8d2ff", "#ff9494"},
                                                                             {"#F7F7FF", "#FFF7F7"}}};
    if (index <= 0 || index >= static_cast<int>(colours.size()))
        return QString();
    const auto& c = colours[static_cast<size_t>(index)];
    return QString::fromLatin1(sex == QLatin1String("m") ? c.first : c.second);
}

// Copies the HTML piece by piece into `out`, adding up the width of the visible characters and
// putting in "<br>" where a line would pass the edge. `lines` is set to the resulting number of
// lines, at least 1 even for empty text. The width depends only on the occupations option, so no
// line counts are needed here: 168 - 6 - 1 leaves 161 pixels, 180 - 6 - 1 leaves 173.
QString FitAncestorTableBoxText(const QString& html, bool withOccupations, int& lines) {
    AncestorTableStyle style;
    style.withOccupations = withOccupations;
    // The width inside padding and border, less a pixel for rounding.
    const double room = atafelGeometry(style).W - kAtafelBoxFrame - 1;
    QString out;
    lines = 1;
    double used = 0;
    // The last place on the line where it may break: the blanks to replace (length above 0)
    // or the point after a hyphen (length 0), and the width of what follows it.
    qsizetype breakAt = -1, breakLength = 0;
    double afterBreak = 0;
    // Starts a line that already holds `carried` pixels, the part of a word moved down from the
    // line above. The break place must be forgotten, because it lies on the finished line and its
    // index is no longer right once "<br>" has been put in.
    const auto newLine = [&](double carried) {
        ++lines;
        used = carried;
        breakAt = -1;
        breakLength = 0;
        afterBreak = 0;
    };
    // The loop has no step of its own: each branch moves `i` past the piece it has read, be it a
    // tag, an entity or one character.
    for (qsizetype i = 0; i < html.size();) {
        // Tags are copied whole and take no width. A "<" that is never closed takes the rest of
        // the text with it, which ends the loop.
        if (html.at(i) == u'<') {
            const qsizetype end = html.indexOf(u'>', i);
            const QString tag = html.mid(i, end < 0 ? -1 : end - i + 1);
            i += tag.size();
            out += tag;
            static const QRegularExpression lineBreak(QStringLiteral("^<br\\s*/?>$"),
                                                      QRegularExpression::CaseInsensitiveOption);
            // A break already in the text, such as "<br>" or "<BR />", counts as a line too;
            // otherwise the box would be made too low.
            if (lineBreak.match(tag).hasMatch())
                newLine(0);
            continue;
        }
        QString token(html.at(i));
        QChar shown = html.at(i);
        // An entity is measured as the one character it shows but copied as written. An "&"
        // without a ";" in the next ten characters is taken as a plain character.
        if (shown == u'&') {
            const qsizetype end = html.indexOf(u';', i);
            if (end > i && end - i <= 10) {
                token = html.mid(i, end - i + 1);
                shown = atafelEntityChar(token);
            }
        }
        i += token.size();
        if (shown == u'\r' || shown == u'\n') {
            out += token;
            continue;
        }
        const bool blank = shown == u' ';
        const double width = shown.isNull() ? kAtafelFontPx : atafelCharWidth(shown);
        // A soft break may still leave too much for the line: then the word breaks as well.
        while (!blank && used > 0 && used + width > room) {
            // Uses the last blank or hyphen if the line has one. With 161 pixels of room, 158 used
            // and 40 of them after the blank, a character of 6 pixels breaks at the blank and the
            // new line starts with 40. If that still does not fit, the next pass finds no break
            // place and splits the word; `used > 0` ends the loop even for a character wider than
            // the box.
            if (breakAt >= 0) {
                out.replace(breakAt, breakLength, QStringLiteral("<br>"));
                newLine(afterBreak);
            } else {
                // A word longer than the box breaks where it reaches the edge.
                out += QStringLiteral("<br>");
                newLine(0);
            }
        }
        if (blank) {
            // A run of blanks breaks as a whole.
            if (breakAt >= 0 && breakLength > 0 && breakAt + breakLength == out.size()) {
                // The blanks are still one run if the recorded one ends exactly at the end of
                // `out`. Two "&nbsp;" in a row thus make one break place of 12 characters, and all
                // 12 are replaced by the "<br>". A tag between two blanks starts a new place.
                breakLength += token.size();
            } else {
                breakAt = out.size();
                breakLength = token.size();
            }
            afterBreak = 0;
        } else {
            afterBreak += width;
        }
        out += token;
        used += width;
        // The place is recorded after the hyphen has been copied and counted, so the hyphen stays
        // on the upper line and nothing is replaced.
        if (shown == u'-' || shown == QChar(0x2011)) {
            breakAt = out.size();
            breakLength = 0;
            afterBreak = 0;
        }
    }
    return out;
}

// Adds the box heights to the name only if they differ from the usual ones, so that pages with
// taller boxes do not share a sheet with usual pages. Four generations for "m" give
// "vln_atafel4m.css"; father boxes grown to 96 beside mother boxes of 70 give
// "vln_atafel4m_96_70.css".
QString AncestorTableCssName(const AncestorTableStyle& style, int g, const QString& sex) {
    AncestorTableStyle usual = style;
    usual.fatherLines = usual.motherLines = 0;
    const AtafelGeometry a = atafelGeometry(usual);
    const AtafelGeometry b = atafelGeometry(style);
    QString name = QStringLiteral("vln_atafel") + QString::number(g) + sex;
    if (a.HM != b.HM || a.HF != b.HF)
        name += u'_' + QString::number(b.HM) + u'_' + QString::number(b.HF);
    return name + QStringLiteral(".css");
}

// Returns the sheet's lines and writes no file. The slots are walked in ascending order, column by
// column from the top down, and the positions are running values, so the order of the loop must
// not change. The limit of 6 generations means at most 63 slots.
QStringList WriteAncestorTableCss(const AncestorTableStyle& style, int g, const QString& sex) {
    g = std::clamp(g, 1, 6);
    const AtafelGeometry geo = atafelGeometry(style);
    const QString today = style.today.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) : style.today;
    const QString time = style.time.isEmpty() ? QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) : style.time;
    QStringList l;
    l << QStringLiteral("/* Grafische Positionierung der Elemente der von Vorlind erstellten HTM-Ahnentafel */")
      << QStringLiteral("/* Automatisch erstellt von Vorlind ") + style.version + QStringLiteral(" am ") + today + u' ' + time +
             QStringLiteral("  */")
      << QStringLiteral(" ");
    // The trailer goes below the last column, whose boxes start at 60: with 4 generations that
    // column has four pairs, and 4 * 110 + 60 puts it at 500.
    l << QStringLiteral("div   { font-size:8pt; color:black } ")
      // Every line of a box is one line of the page, at a fixed pitch, so that the box heights
      // hold the lines the page writes into them.
      << QStringLiteral("div[id^=\"feld\"] { font-family:Arial, Helvetica, sans-serif; line-height:%1px; "
                        "white-space:nowrap; box-sizing:border-box } ")
             .arg(AncestorTableLineHeight)
      << QStringLiteral("div.trailer   { position:absolute; top:%1px; width:95%}").arg(((1 << (g - 1)) / 2) * geo.D + 60);
    // An index without a colour writes no rule at all rather than one with an empty value.
    if (style.fillColour > 0 && !AncestorTableFillColour(style.fillColour, QStringLiteral("m")).isEmpty()) {
        l << QStringLiteral("div.m { background-image:none; background-color:%1; } ")
                 .arg(AncestorTableFillColour(style.fillColour, QStringLiteral("m")))
          << QStringLiteral("div.f { background-image:none; background-color:%1; } ")
                 .arg(AncestorTableFillColour(style.fillColour, QStringLiteral("f")));
    }
    l << QStringLiteral("a.nf_mini:link    {color: #000077; font-size:8pt; text-decoration: none; } ")
      << QStringLiteral("a.nf_mini:visited {color: #000077; font-size:8pt; text-decoration: none; } ")
      << QStringLiteral("a.nf_mini:active  {color: #FF9900; font-size:8pt; } ");

    // The running values of the columns, carried from slot to slot.
    int X = 20, column = 1, Y = 0, YM = 0, YF = 0;
    // Top and half height of the indented boxes, kept by slot until their parents' brackets need
    // them. Sixteen entries are enough: indenting ends two generations before the last, so with 6
    // generations it reaches slot 15 at most.
    std::array<int, 16> slotTop{};
    std::array<int, 16> slotHalf{};
    const int last = (1 << g) - 1;
    for (int n = 1; n <= last; ++n) {
        const int j = atafelGeneration(n);
        // `r` counts the generations still to come to the right and `p` the place within the
        // column from 0. With g 4, slot 5 has j 3, r 1 and p 1.
        const int r = g - j;
        const int p = n - (1 << (j - 1));
        if (n == 1) {
            X = 20;
            column = 1;
        }
        // `indent` holds for columns at least two generations before the last; `indent3` says that
        // the next column is indented as well. The short line to the right of the box is left out
        // then, because the parents' column already begins above and below the box.
        const bool indent = style.indent && j <= g - 2;
        const bool indent3 = style.indent && j <= g - 3;
        if (j > column) {
            // An indented column moves on by half a step, 92 instead of 184 pixels with the usual
            // boxes, so it overlaps the previous column sideways.
            X += indent ? (geo.W + geo.C) / 2 : geo.W + geo.C;
            column = j;
        }
        // Each column starts afresh from its own top; 60 is the space kept above the table.
        if (p == 0)
            Y = atafelColumnTop(geo, r) + 60;
        QString border;
        int h = 0;
        if (n % 2 == 0) {
            border = QStringLiteral("blue");
            h = geo.HM;
            // The previous slot was the mother of the pair above. In the last column the step is
            // her height and the gap; in earlier columns boxes lie evenly, each twice as far apart
            // as in the column to its right.
            if (p > 0)
                Y += r == 0 ? geo.HF + geo.gap : (1 << (r - 1)) * geo.D;
            // Kept for the next slot: the mother, n + 1, draws the bracket that joins the pair.
            YM = Y + geo.half;
            // In the last column "verb" is a field for the link to further ancestors; in the
            // columns before, it is a line towards the parents' bracket.
            if (j == g)
                l << QStringLiteral("#verb%1  { position:absolute; top:%2px; left:%3px; width:30px; height:20px; }")
                         .arg(n)
                         .arg(YM)
                         .arg(X + geo.W + 6);
            else if (!indent3)
                l << QStringLiteral("#verb%1  { position:absolute; top:%2px; left:%3px; width:%4px; height:20px;border-top:2px "
                                    "ridge #006633; }")
                         .arg(n)
                         .arg(YM)
                         .arg(X + geo.W + 7)
                         .arg(geo.C / 2 - 4);
        } else {
            if (n == 1) {
                // The start person's border follows the sex, but the height is the father's, as in
                // atafelIsFatherBox.
                border = sex == QLatin1String("m") ? QStringLiteral("blue") : QStringLiteral("red");
                h = geo.HM;
            } else {
                border = QStringLiteral("red");
                h = geo.HF;
            }
            // In the last column the mother stands 4 pixels below the father, which together with
            // the step above makes up the pitch D.
            if (p > 0)
                Y += r == 0 ? geo.HM + 4 : (1 << (r - 1)) * geo.D;
            YF = Y + h / 2;
            if (j == g)
                l << QStringLiteral("#verb%1  { position:absolute; top:%2px; left:%3px; width:30px; height:20px; }")
                         .arg(n)
                         .arg(YF)
                         .arg(X + geo.W + 6);
            else if (!indent3)
                l << QStringLiteral("#verb%1  { position:absolute; top:%2px; left:%3px; width:%4px; height:20px;border-top:2px "
                                    "ridge #006633; }")
                         .arg(n)
                         .arg(YF)
                         .arg(X + geo.W + 6)
                         .arg(geo.C / 2 - 2);
            // The bracket stands in the space left of the parents' column, with 2 pixels of
            // distance.
            const int left = X - geo.C / 2 + 2;
            const int width = geo.C / 2 - 4;
            // An indented pair has its child's box between father and mother, so one bracket would
            // run through it. An upper part leads from the father's middle to the child's top and
            // a lower part from below the child to the mother's middle.
            if (n > 1 && indent) {
                const int c = n / 2;
                const int yc = slotTop[static_cast<size_t>(c)];
                const int hc = slotHalf[static_cast<size_t>(c)];
                // The child lies midway, so the distance from the child's top to the mother's top
                // also serves for the father's side. With g 4 and the usual boxes the father's
                // middle is at 170, the child's top at 252 and the mother's top at 362: the height
                // is 362 - 252 - 28 - 2 = 80, and the 2 pixel border closes the rest.
                l << QStringLiteral("#vbg%1%2o  { position:absolute; top:%3px; left:%4px; width:%5px; height:%6px; z-index:1;")
                         .arg(n - 1)
                         .arg(n)
                         .arg(YM)
                         .arg(left)
                         .arg(width)
                         .arg(Y - yc - geo.half - 2)
                  << QStringLiteral("        border-left:2px ridge #006633; border-top:2px ridge #006633; }");
                l << QStringLiteral("#vbg%1%2u  { position:absolute; top:%3px; left:%4px; width:%5px; height:%6px; z-index:1;")
                         .arg(n - 1)
                         .arg(n)
                         .arg(yc + 2 * hc + 6)
                         .arg(left)
                         .arg(width)
                         .arg(YF - (yc + 2 * hc + 2))
                  << QStringLiteral("        border-left:2px ridge #006633; border-bottom:2px ridge #006633; }");
            } else if (n > 1) {
                l << QStringLiteral("#vbg%1%2  { position:absolute; top:%3px; left:%4px; width:%5px; height:%6px; z-index:1;")
                         .arg(n - 1)
                         .arg(n)
                         .arg(YM)
                         .arg(left)
                         .arg(width)
                         .arg(YF - YM)
                  << QStringLiteral("        border-left:2px ridge #006633; border-top:2px ridge #006633; border-bottom:2px "
                                    "ridge #006633; }");
            } else {
                // The start person has no child on the page; the field to the left takes the arrow
                // back to an earlier page.
                l << QStringLiteral("#verb0  { position:absolute; top:%1px; left:4px; width:30px; height:20px; }").arg(YF);
            }
        }
        if (indent && n < static_cast<int>(slotTop.size())) {
            slotTop[static_cast<size_t>(n)] = Y;
            slotHalf[static_cast<size_t>(n)] = h / 2;
        }
        // Text beyond the height is cut off by "overflow:hidden", so the heights must come from
        // the same line counts that the page was written with.
        l << QStringLiteral("#feld%1  { position:absolute; top:%2px; left:%3px; width:%4px; height:%5px; overflow:hidden; "
                            "z-index:2; border:1px ridge %6; padding:2px }")
                 .arg(n)
                 .arg(Y)
                 .arg(X)
                 .arg(geo.W)
                 .arg(h)
                 .arg(border);
    }
    return l;
}

AncestorTablePage::AncestorTablePage(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                     TreeEntries& entries, TreeRegisters& registers, TreePages& pages)
    : db_(db), options_(options), entries_(entries), registers_(registers), pages_(pages) {}

// Follows the ancestors from `u` and saves the page, then the sheet if it is not there yet. A
// hidden start person or a file that cannot be saved gives back the result unfilled. `set` may be
// null; it names the persons who have pages of their own and their ancestor numbers.
AncestorTablePageResult AncestorTablePage::WriteAncestorTablePage(int u, int generations, const QString& folder,
                                                                  const QString& cssFile, const TreeSetTable* set) {
    AncestorTablePageResult result;
    if (!entries_.visible(u))
        return result;
    generations = std::clamp(generations, 1, 6);
    const bool indentOption = options_.checked(treeopt::mHATeinr);
    AncestorTableStyle style;
    style.withOccupations = options_.checked(treeopt::mHtmAT_mBer);
    style.indent = indentOption;
    // Each box is written with the lines it needs; the boxes of the page are as tall as the
    // fullest box of their kind.
    const auto fitBox = [&](int slot, const QString& text) {
        // Keeps the highest line count for each kind of box, chosen by slot and not by sex. Every
        // box has to go through here before the sheet's name is formed.
        int lines = 0;
        const QString fitted = FitAncestorTableBoxText(text, style.withOccupations, lines);
        int& most = atafelIsFatherBox(slot) ? style.fatherLines : style.motherLines;
        most = std::max(most, lines);
        return fitted;
    };
    auto& reads = entries_.reads();
    const familydb::ChildReads::PersonRow start = reads.Person(u);
    // The sex letter names the style sheet: only a plain letter may go into a file name.
    QString s = start.sex.trimmed().left(1).toLower();
    if (s.isEmpty() || s.at(0) < u'a' || s.at(0) > u'z')
        s.clear();
    const QString id = QStringLiteral("p") + QString::number(u);
    QDir().mkpath(folder);
    // Gives the person's row in the set, or null without a set or without an entry.
    const auto inSet = [&](int pn) -> const TreeRegisterRow* {
        if (!set)
            return nullptr;
        const auto it = set->find(pn);
        return it == set->end() ? nullptr : &it->second;
    };

    QStringList page;
    page << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"")
         << QStringLiteral("   \"http://www.w3.org/TR/html4/loose.dtd\">") << QStringLiteral("<html><head>")
         << QStringLiteral("<title>Ahnentafel ") + pages_.titleName(u) + QStringLiteral("</title>")
         << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">");
    page << pages_.styleLines(cssFile, folder, false);
    for (const char* a : {"vlntext.js", "vlnbaum.css", "arrowl.gif", "arrowr.gif"})
        pages_.copyAsset(QString::fromLatin1(a), folder);
    page << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"vlnbaum.css\">")
         << QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\" src=\"vlntext.js\"></script>");
    // Holds the place for the link to the sheet, whose name depends on the depth reached and the
    // fullest boxes.
    const qsizetype headAt = page.size();
    page << QString();
    page << QStringLiteral("</head>") << QStringLiteral("<body  onload=\"vlnt_init(document,'')\" bgcolor=\"#FFFFF0\">")
         << QStringLiteral("<table border=\"1\" cellpadding=\"7px\" align=\"center\" bgcolor=\"#FAE29A\"><tr><td align=\"center\">");
    const qsizetype titleAt = page.size();
    page << QString() << QStringLiteral("</td></tr></table>");

    // A page that continues another takes its start person's ancestor number from the set, so the
    // numbers run on. `Z` shifts the generation shown in the boxes, while `level` counts from 1 on
    // each page.
    double K = 1;
    if (const TreeRegisterRow* r = inSet(u); r && r->kek > 0)
        K = r->kek;
    const int Z = static_cast<int>(db_.Gen(K)) - 1;
    // `v` is the deepest generation reached and `w` the number of persons shown; `c` counts the
    // persons visited, and 1 marks the start person.
    int v = 0, w = 0, c = 0;
    QStringList occupied;
    // A branch still to be followed: generation and slot on this page, the ancestor number and the
    // person.
    struct AtafelNode {
        int level, slot;
        double kek;
        int pn;
    };
    std::vector<AtafelNode> stack{{1, 1, K, u}};
    // Looks for the marked marriage of exactly this couple among the father's marriages. A missing
    // parent or an unmarked marriage gives an empty line.
    const auto coupleMarriage = [&](int father, int mother) {
        if (father <= 0 || mother <= 0)
            return QString();
        for (const auto& m : reads.Marriages(father, QStringLiteral("m")))
            if (m.pnf == mother && m.selected.trimmed().toUpper() == QLatin1String("X"))
                return entries_.CompactMarriageLine(m.en, father, false);
        return QString();
    };
    // Each branch taken from the stack is followed along its fathers in the inner loop, while the
    // mothers met on the way are stacked. Boxes are therefore not written in slot order.
    while (!stack.empty()) {
        AtafelNode node = stack.back();
        stack.pop_back();
        int level = node.level, slot = node.slot, pn = node.pn;
        double kek = node.kek;
        // Carries the parents' marriage from the child's pass to the father's. It starts empty for
        // each branch, so a mother's box gets no such line.
        QString M;
        bool repeat = false;
        while (level <= generations && pn > 0 && !repeat) {
            // A hidden ancestor keeps an empty box; his or her line is not followed.
            if (!entries_.visible(pn))
                break;
            ++c;
            const familydb::ChildReads::PersonRow row = reads.Person(pn);
            const QString S = row.sex.trimmed().left(1).toLower() == QLatin1String("m") ? QStringLiteral("m") : QStringLiteral("f");
            // The entry: surname, given names and the life lines; the father gets the
            // parents' marriage, the start person his or her own selected one.
            QString B = entries_.CellEntry(pn);
            if (S == QLatin1String("m") && !M.isEmpty())
                B += QStringLiteral("<br>") + M;
            if (c == 1) {
                // Only the first marked marriage is taken, even if its line turns out empty.
                for (const auto& m : reads.Marriages(pn, row.sex.trimmed().isEmpty() ? QStringLiteral("u") : row.sex.trimmed().left(1).toLower()))
                    if (m.selected.trimmed().toUpper() == QLatin1String("X")) {
                        const QString ml = entries_.CompactMarriageLine(m.en, pn, false);
                        if (!ml.isEmpty())
                            B += QStringLiteral("<br>") + ml;
                        break;
                    }
            }
            const QString A = QStringLiteral("P") + QString::number(pn);
            // Read before this person is registered below, so it shows an earlier entry only. For
            // the start person such an entry is no repeat: it gives the page that the left arrow
            // leads back to.
            const TreeRegisterRow* seen = registers_.find(TreeAncestorTable, pn);
            repeat = c >= 2 && seen;
            const QString number =
                QStringLiteral("<b>") + QString::number(level + Z) + QStringLiteral("&nbsp;&nbsp;") + atafelNumber(kek) + QStringLiteral("&nbsp;</b>");
            if (repeat) {
                // On the same page the target also closes the href quote and opens an onclick
                // attribute; the quote added after it then closes whichever attribute is open. A
                // person 12 gives "#P12" here and, if first shown on the page of person 7,
                // "atafelp7.htm#P12".
                const QString target = seen->at == u ? u'#' + A + QStringLiteral("\" onclick=\"javascript:vlnt_markiere('") + A +
                                                           QStringLiteral("')")
                                                     : QStringLiteral("atafelp") + QString::number(seen->at) +
                                                           QStringLiteral(".htm#") + A;
                B = number + QStringLiteral("<a class=\"nf_mini\" href=\"") + target + QStringLiteral("\"><b>&nbsp;=&nbsp;") +
                    atafelNumber(seen->kek) + QStringLiteral("</b></a>&nbsp;") + B;
            } else {
                // The marked span is the number and the linked name.
                const qsizetype linkEnd = B.indexOf(QStringLiteral("</a>"));
                if (linkEnd >= 0)
                    B.insert(linkEnd + 4, QStringLiteral("</span>"));
                else
                    B += QStringLiteral("</span>");
                B = QStringLiteral("<span><a name=\"") + A + QStringLiteral("\"></a>") + number + B;
            }
            page << QStringLiteral("<div id=\"feld") + QString::number(slot) + QStringLiteral("\" class=\"") + S +
                        QStringLiteral("\">") + fitBox(slot, B) + QStringLiteral("</div>");
            // Padded to four digits so that sorting as text is sorting by number.
            occupied << QStringLiteral("%1").arg(slot, 4, 10, QLatin1Char('0'));
            if (c == 1) {
                const TreeRegisterRow* sr = inSet(pn);
                if (sr && sr->at > 0 && seen && seen->at > 0)
                    page << QStringLiteral("<div id=\"verb0\"><a href=\"atafelp") + QString::number(seen->at) +
                                QStringLiteral(".htm#P") + QString::number(pn) +
                                QStringLiteral("\"><img src=\"arrowl.gif\" border=\"0\" alt=\"links\"></a></div>");
            }
            ++w;
            const bool fatherShown = entries_.visible(row.father);
            const bool motherShown = entries_.visible(row.mother);
            // Only boxes in the last permitted generation point onwards, and only if a parent may
            // be shown. A person in the set has a page of his or her own; otherwise the link goes
            // to the father, or to the mother if he is not shown. Without a link tag plain ">>"
            // remains.
            if (level == generations && (fatherShown || motherShown)) {
                QString link;
                if (inSet(pn)) {
                    link = QStringLiteral("<a href=\"atafelp") + QString::number(pn) + QStringLiteral(".htm#P") +
                           QString::number(pn) + QStringLiteral("\"><img src=\"arrowr.gif\" border=\"0\" alt=\"rechts\"></a>");
                } else {
                    const int y = fatherShown ? row.father : row.mother;
                    const QString tag = entries_.MiniPersonLinkTag(y);
                    link = tag.isEmpty() ? QStringLiteral("&nbsp;&gt;&gt;")
                                         : QStringLiteral("&nbsp;") + tag + QStringLiteral("&gt;&gt;</a>");
                }
                page << QStringLiteral("<div id=\"verb") + QString::number(slot) + QStringLiteral("\"><b>") + link +
                            QStringLiteral("</b></div>");
            }
            v = std::max(v, level);
            // A repeated person is shown but neither registered again nor followed, which also
            // ends the walk should the data contain a circle.
            if (!repeat) {
                registers_.insert(TreeAncestorTable, pn, kek, u);
                // The mother is stacked before slot and number are doubled for the father: from
                // slot 5 she gets 11 and he gets 10.
                if (motherShown)
                    stack.push_back({level + 1, 2 * slot + 1, 2 * kek + 1, row.mother});
                M = coupleMarriage(row.father, row.mother);
                pn = fatherShown ? row.father : 0;
                kek *= 2;
                slot *= 2;
            }
            ++level;
        }
    }
    v = std::max(v, 1);
    // The start person is not counted as a generation: a depth of 4 reads "+ 3 Generationen", a
    // depth of 2 "+ 1 Generation".
    page[titleAt] = QStringLiteral("<b>Ahnentafel: ") + pages_.titleName(u) + QStringLiteral(" + ") + QString::number(v - 1) +
                    (v >= 3 ? QStringLiteral(" Generationen</b> ") : QStringLiteral(" Generation</b> ")) + QString::number(w) +
                    QStringLiteral(" Personen");

    // Empty boxes for every slot up to the deepest generation that holds nobody.
    occupied << QStringLiteral("%1").arg(1 << v, 4, 10, QLatin1Char('0'));
    // The added entry is the slot after the last one, so the gap at the end is filled too. With
    // depth 3 and slots 1, 2 and 4 taken, the entries 1, 2, 4, 8 leave 3, 5, 6 and 7 to fill.
    // Hidden ancestors are not in the list and get their empty boxes here.
    occupied.sort();
    for (qsizetype i = 0; i + 1 < occupied.size(); ++i) {
        const int a = occupied.at(i).toInt();
        const int b = occupied.at(i + 1).toInt();
        for (int n = a + 1; n < b; ++n) {
            const int j = atafelGeneration(n);
            // The number the walk would have reached for this slot: with K 5, slot 6 is in
            // generation 3 and gives 5 * 4 + 2 = 22.
            const double k = K * std::pow(2.0, j - 1) + (n - (1 << (j - 1)));
            page << QStringLiteral("<div id=\"feld") + QString::number(n) + QStringLiteral("\" class=\"") +
                        (n % 2 ? QStringLiteral("f") : QStringLiteral("m")) + QStringLiteral("\">") +
                        fitBox(n, QStringLiteral("<b>") + QString::number(j + Z) + QStringLiteral("&nbsp;&nbsp;") +
                                      atafelNumber(k) + QStringLiteral("&nbsp;</b>")) +
                        QStringLiteral("</div>");
        }
    }
    // All boxes have been fitted by now, so depth and line counts are final. The sheet below must
    // be written with the same `v` and `style`.
    const QString cssName = AncestorTableCssName(style, v, s);
    page[headAt] = QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + cssName + QStringLiteral("\">");
    const int H = 1 << (v - 1);
    // Writes the empty elements that the sheet draws as brackets, once per pair from its even
    // slot. The test for the split form must stay the same as `indent` in WriteAncestorTableCss,
    // or the ids find no rule.
    const auto brackets = [&](int n) {
        if (n % 2)
            return;
        const int j = atafelGeneration(n);
        const QString pair = QString::number(n) + QString::number(n + 1);
        if (indentOption && j <= v - 2)
            page << QStringLiteral("<div id=\"vbg") + pair + QStringLiteral("o\"></div>")
                 << QStringLiteral("<div id=\"vbg") + pair + QStringLiteral("u\"></div>");
        else
            page << QStringLiteral("<div id=\"vbg") + pair + QStringLiteral("\"></div>");
    };
    // Connecting lines belong to the generations before the last; "verb" elements of the last one
    // were written above where there is a link.
    for (int n = 1; n < H; ++n) {
        page << QStringLiteral("<div id=\"verb") + QString::number(n) + QStringLiteral("\"></div>");
        brackets(n);
    }
    for (int n = H; n < 2 * H; ++n)
        brackets(n);
    page << QStringLiteral("<div class=\"trailer\">") << pages_.footerLines() << QStringLiteral("</div></body></html>");
    // The folder is put in front as it stands, so it must end with a separator.
    const QString path = folder + QStringLiteral("atafel") + id + QStringLiteral(".htm");
    if (!SaveTreePageLines(path, page))
        return result;
    // Colour, version and time change neither the sheet's name nor the box heights, so they can be
    // set this late.
    style.fillColour = options_.number(treeopt::mFillFarb);
    style.version = pages_.frame().version;
    style.today = pages_.frame().today;
    style.time = pages_.frame().time;
    const QString cssPath = folder + cssName;
    // Pages with the same sheet name share one file, written once by this object. The path is
    // noted only after a successful save, so a later page tries again after a failure.
    if (!sheets_.contains(cssPath)) {
        if (!SaveTreePageLines(cssPath, WriteAncestorTableCss(style, v, s)))
            return result;
        sheets_.insert(cssPath);
    }
    // Filled only when page and sheet are both in place, so a path in the result means that both
    // exist.
    result.path = path;
    result.cssPath = cssPath;
    result.generations = v;
    result.persons = w;
    return result;
}

}  // namespace html
