/*
 * Converts page settings into an RTF template and recovers them from such a text; it also keeps
 * them in an ini file and computes the type area. PageParams holds lengths in whole millimetres,
 * while the RTF carries twips. PageTemplateText writes the template and ReadPageTemplateText
 * searches it line by line for the same control words, so a change to wording or line division in
 * one must be matched in the other. The ini functions are paired in the same way through their key
 * names. No state is kept between calls.
 */
#include "reports/output/pagetemplate.h"
#include "common/safefilewriter.h"

#include "common/charsets.h"
#include "common/fileservices.h"
#include "familydb/programcontext.h"
#include "settings/inifile.h"
#include "settings/settingsio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>

namespace reports {

namespace {

// An inch has 1440 twips and 25.4 mm, which gives this factor.
constexpr double kTwipsPerMm = 56.6928;
const QString kSection = QStringLiteral("PageParams");
const QString kCrLf = QStringLiteral("\r\n");

QString num(int v) { return QString::number(v); }

// The digits directly after the first occurrence of the keyword; -1 when the keyword is
// absent, 0 when no digit follows.
int numberAfter(const QString& line, const QString& keyword) {
    const qsizetype p = line.indexOf(keyword);
    if (p < 0)
        return -1;
    qsizetype i = p + keyword.size();
    qint64 v = 0;
    int digits = 0;
    // Nine digits at most, so the value fits an int. A minus sign is no digit, so a negative
    // number reads as 0.
    while (i < line.size() && line[i].isDigit() && digits < 9) {
        v = v * 10 + line[i].digitValue();
        ++i;
        ++digits;
    }
    return static_cast<int>(v);
}

QString formatOneDecimal(double value) {
    // QString::number writes a point whatever the locale, and the labels show a comma.
    QString s = QString::number(value, 'f', 1);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

}  // namespace

void PageParams::setPresets() {
    fontIndex = 1;
    sides = 1;
    paperFormat = 0;
    // The orientation is kept and decides which side is the width; the font size is not reset
    // either.
    paperWidth = orientation == 0 ? 210 : 297;
    paperHeight = orientation == 0 ? 297 : 210;
    pageNumberPlace = 0;
    pageNumberPos = 0;
    top = 18;
    left = 12;
    gutter = 3;
    bottom = 18;
    right = 24;
    headerDist = 12;
    footerDist = 12;
    fileName = true;
    date = true;
    rules = true;
}

void PageParams::applyPaperFormat() {
    int shortSide = 0, longSide = 0;
    if (paperFormat == 0) {
        shortSide = 210;
        longSide = 297;
    } else if (paperFormat == 1) {
        shortSide = 170;
        longSide = 240;
    } else {
        // Any other format means free measures, so width and height stay as entered.
        return;
    }
    paperWidth = orientation == 0 ? shortSide : longSide;
    paperHeight = orientation == 0 ? longSide : shortSide;
}

// Whole millimetres survive the way there and back: 210 mm gives 11905 twips, and these give 210
// again, because the rounding error of half a twip is under a hundredth of a millimetre.
int MmToTwips(double mm) { return static_cast<int>(std::nearbyint(mm * kTwipsPerMm)); }
int TwipsToMm(double twips) { return static_cast<int>(std::nearbyint(twips / kTwipsPerMm)); }

QString PageTemplateFileName(int orientation) {
    return orientation == 1 ? QStringLiteral("AL_SEITE_Q.rtf") : QStringLiteral("AL_SEITE.rtf");
}

// The folder is appended directly, so ProgramDir has to end with a separator.
QString ShippedHeaderDir() { return Program().ProgramDir + QStringLiteral("AF_Texte/Header/"); }

QString UserHeaderDir() {
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Stands in when Qt knows no writable data location.
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/Vorlind");
    return data + QStringLiteral("/AF_Texte/Header/");
}

QString FindPageTemplate(const QString& name) {
    // The name must be a bare file name without extension. Separators and ".." are refused so that
    // the search stays within the two folders.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QStringLiteral("..")))
        return QString();
    // The user's folder is named ahead of the shipped one.
    return FindFileInFoldersNoCase({UserHeaderDir(), ShippedHeaderDir()}, name + QStringLiteral(".rtf"));
}

QString PageTemplateText(const PageParams& p) {
    // RTF counts font sizes in half points. Size index 1 gives 18, that is 9 pt body text, with 7
    // pt small, 8 pt caption, 12 pt second heading and 14 pt title. Indexes 0 to 4 cover 8 to 12
    // pt body text.
    const int n = 2 * p.sizeIndex + 16;
    const QString small = QStringLiteral("\\fs") + num(n - 4);
    const QString caption = QStringLiteral("\\fs") + num(n - 2);
    const QString body = QStringLiteral("\\fs") + num(n);
    const QString heading2 = QStringLiteral("\\fs") + num(n + 6);
    const QString title = QStringLiteral("\\fs") + num(n + 10);
    // Index 2 means Garamond, which has number 111 in the font table below because 2 is taken by
    // Courier New. Reading limits 111 to 2 again.
    const int fontNumber = p.fontIndex == 2 ? 111 : p.fontIndex;
    const bool twoSided = p.sides == 1;
    const bool landscape = p.orientation == 1;
    const bool numberInHeader = p.pageNumberPlace == 0;
    const bool centred = p.pageNumberPos == 1;

    // The width left for text sets the tab stops of header and footer. With 210 mm paper, margins
    // of 12 and 24 and a gutter of 3 it is 171 mm or 9694 twips: the centre stop is at 4847, the
    // right one at 9694.
    const int typeWidth = MmToTwips(p.paperWidth - p.left - p.right - p.gutter);
    const QString tabs = QStringLiteral("\\tqc\\tx") + num(typeWidth / 2) + QStringLiteral("\\tqr\\tx") + num(typeWidth);

    QString t;
    // Each call ends one line of the template, and the reader works line by line. Control words it
    // looks for together must therefore be passed in one call.
    const auto line = [&t](const QString& s) { t += s + kCrLf; };
    line(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff") + num(fontNumber) + QStringLiteral("\\deflang1031"));
    line(QStringLiteral("{\\fonttbl"));
    line(QStringLiteral("{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"));
    line(QStringLiteral("{\\f1\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}"));
    line(QStringLiteral("{\\f2\\fmodern\\fcharset0\\fprq1{\\*\\panose 02070309020205020404}Courier New;}"));
    line(QStringLiteral("{\\f111\\froman\\fcharset0\\fprq2{\\*\\panose 02020404030301010803}Garamond;}"));
    line(QStringLiteral("}"));
    line(QStringLiteral("{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"));
    line(QStringLiteral("\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;"));
    line(QStringLiteral("\\red255\\green255\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue128;"));
    line(QStringLiteral("\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"));
    line(QStringLiteral("\\red128\\green0\\blue0;\\red128\\green128\\blue0;"));
    line(QStringLiteral("\\red128\\green128\\blue128;\\red192\\green192\\blue192;}"));
    // Two-sided printing is expressed by \facingp and \margmirror. The first of them is what the
    // reader takes as its sign.
    line(QStringLiteral("\\paperw") + num(MmToTwips(p.paperWidth)) + QStringLiteral("\\paperh") +
         num(MmToTwips(p.paperHeight)) + QStringLiteral("\\margl") + num(MmToTwips(p.left)) +
         QStringLiteral("\\margr") + num(MmToTwips(p.right)) + QStringLiteral("\\margt") + num(MmToTwips(p.top)) +
         QStringLiteral("\\margb") + num(MmToTwips(p.bottom)) + QStringLiteral("\\gutter") + num(MmToTwips(p.gutter)) +
         (twoSided ? QStringLiteral("\\facingp\\margmirror") : QString()));
    line(QStringLiteral("\\widowctrl\\ftnbj\\aenddoc \\fet2"));
    // \sectd resets the section to its defaults, so it must come before \landscape and the
    // distances of header and footer.
    t += QStringLiteral("\\sectd ");
    if (landscape)
        t += QStringLiteral("\\landscape");
    line(QStringLiteral("\\sbknone\\linex0\\headery") + num(MmToTwips(p.headerDist)) + QStringLiteral("\\footery") +
         num(MmToTwips(p.footerDist)) + QStringLiteral("\\colsx709"));
    line(QStringLiteral("{\\stylesheet"));
    const QString par0 = QStringLiteral("\\ql \\li0\\ri0\\widctlpar\\faauto\\rin0\\lin0\\itap0 ");
    // The size of the body text is read back from this line, recognised by the style name at its
    // end. Name and \fs have to stay on one line.
    line(QStringLiteral("{") + par0 + QStringLiteral("\\f5") + body + QStringLiteral("\\lang1031\\cgrid \\snext0 Normal;}"));
    line(QStringLiteral("{\\s1\\ql \\li0\\ri0\\keepn\\widctlpar\\faauto\\outlinelevel0\\rin0\\lin0\\itap0 \\b\\f5") + title +
         QStringLiteral("\\lang1031\\kerning28\\cgrid \\sbasedon0 \\snext0 heading 1;}"));
    line(QStringLiteral("{\\s2\\ql \\li0\\ri0\\keepn\\widctlpar\\faauto\\outlinelevel1\\rin0\\lin0\\itap0 \\b\\f5") + heading2 +
         QStringLiteral("\\lang1031\\cgrid \\sbasedon0 \\snext0 heading 2;}"));
    line(QStringLiteral("{\\s3\\ql \\li0\\ri0\\keepn\\widctlpar\\faauto\\outlinelevel2\\rin0\\lin0\\itap0 \\b\\f5") + body +
         QStringLiteral("\\lang1031\\cgrid \\sbasedon0 \\snext0 heading 3;}"));
    line(QStringLiteral("{\\s4\\ql \\li0\\ri0\\keepn\\widctlpar\\faauto\\outlinelevel2\\rin0\\lin0\\itap0 \\b\\f5") + body +
         QStringLiteral("\\lang1031\\cgrid \\sbasedon0 \\snext0 heading 4;}"));
    line(QStringLiteral("{\\*\\cs10 \\additive Default Paragraph Font;}"));
    line(QStringLiteral("{\\s15\\ql \\li0\\ri0\\widctlpar") + tabs + QStringLiteral("\\faauto\\rin0\\lin0\\itap0 \\f5") + body +
         QStringLiteral("\\lang1031\\cgrid\\sbasedon0 \\snext15 header;}"));
    line(QStringLiteral("{\\s16\\ql \\li0\\ri0\\widctlpar") + tabs + QStringLiteral("\\faauto\\rin0\\lin0\\itap0 \\f5") + body +
         QStringLiteral("\\lang1031\\cgrid \\sbasedon0 \\snext16 footer;}"));
    line(QStringLiteral("{\\*\\cs17 \\additive \\sbasedon10 page number;}"));
    line(QStringLiteral("{\\s18") + par0 + QStringLiteral("\\f5") + caption +
         QStringLiteral("\\lang1031\\cgrid\\sbasedon0 \\snext18 footnote text;}"));
    line(QStringLiteral("{\\*\\cs19 \\additive \\super \\sbasedon10 footnote reference;}"));
    line(QStringLiteral("{\\s20") + par0 + QStringLiteral("\\f5") + body +
         QStringLiteral("\\lang1031\\cgrid\\sbasedon0 \\snext20 endnote text;}"));
    line(QStringLiteral("{\\*\\cs21 \\additive \\super \\sbasedon10 endnote reference;}"));
    line(QStringLiteral("{\\*\\cs22 \\additive ") + small + QStringLiteral("\\sbasedon10 \\snext0 Vorspann;}"));
    line(QStringLiteral("{\\s23\\qc \\li0\\ri0\\sb80\\widctlpar\\faauto\\rin0\\lin0\\itap0 \\f5") + caption +
         QStringLiteral("\\lang1031\\cgrid\\sbasedon0 \\snext0 AbbUnterschrift;}"));
    line(QStringLiteral("{\\s24") + par0 + QStringLiteral("\\f5") + body +
         QStringLiteral("\\lang1031\\cgrid\\sbasedon0 \\snext24 Plain Text;}"));
    line(QStringLiteral("}"));
    line(QStringLiteral("{\\info{\\revtim\\yr2010\\mo03\\dy10\\hr18\\min07}}"));

    // The blanks around PAGE, and around FILENAME and SAVEDATE below, belong to the patterns the
    // reader searches for.
    const QString page = QStringLiteral("{\\field{\\*\\fldinst  PAGE  }{\\fldrslt }}");
    // Four backslashes in the source are two in the file, which RTF reads as the one that begins a
    // field switch. The text in \fldrslt is shown until a word processor updates the field.
    const QString fileField =
        QStringLiteral("{\\field{\\*\\fldinst {  FILENAME  \\\\* MERGEFORMAT }}{\\fldrslt { unbenannt.rtf}}}  ");
    const QString dateField = QStringLiteral(
        "{\\field{\\*\\fldinst {  SAVEDATE \\\\@ \"dd.MM.yyyy\" \\\\* MERGEFORMAT }}{\\fldrslt tt.mm.yyyy}}  ");
    // The reader counts this string, with its trailing blank, to find the position of the page
    // number.
    const QString tab = QStringLiteral("\\tab ");
    // Writes one header or footer as a single line, with a rule below a header or above a footer.
    // The number, the tabs before it and the rule must stay on that line because the reader looks
    // for them there.
    const auto group = [&](const QString& opening, bool header, const QString& content) {
        QString g = opening;
        if (p.rules)
            g += header ? QStringLiteral("\\brdrb\\brdrs\\brdrw10\\brsp20 ") : QStringLiteral("\\brdrt\\brdrs\\brdrw10\\brsp20 ");
        g += tabs + QStringLiteral(" \\f5") + body + QStringLiteral(" ");
        g += content + QStringLiteral("\\par }");
        line(g);
    };

    // Header of all pages or of right pages.
    {
        // One tab before the number puts it in the centre, two put it at the right edge. A header
        // without a number is still written, with its tabs alone and its rule if wanted.
        QString c = tab;
        if (!numberInHeader)
            c += tab;
        else
            c += (centred ? QString() : tab) + page + (centred ? tab : QString());
        group(twoSided ? QStringLiteral("{\\headerr \\pard\\plain \\s15\\ql ") : QStringLiteral("{\\header \\pard\\plain \\s15\\ql "),
              true, c);
    }
    // The footer is left out when the number stands in the header and neither file name nor date
    // is wanted.
    const bool footerWanted = !numberInHeader || p.fileName || p.date;
    if (footerWanted) {
        QString c;
        // A centred number needs the middle stop, so file name and date then start at the left
        // edge. In the other cases this tab moves them to the centre.
        if (numberInHeader || !centred)
            c += tab;
        if (p.fileName)
            c += fileField;
        if (p.date)
            c += dateField;
        c += tab;
        if (!numberInHeader)
            c += page;
        group(twoSided ? QStringLiteral("{\\footerr \\pard\\plain \\s16\\ql ") : QStringLiteral("{\\footer \\pard\\plain \\s16\\ql "),
              false, c);
    }
    // Left pages mirror right ones: a number at the outer edge comes first, without a tab before
    // it. The reader ignores \headerl and \footerl, so their different tab counts do not disturb
    // it.
    if (twoSided) {
        QString c;
        if (numberInHeader)
            c += (centred ? tab : QString()) + page + (centred ? QString() : tab);
        else
            c += tab;
        c += tab;
        group(QStringLiteral("{\\headerl \\pard\\plain \\s15\\ql "), true, c);
        if (footerWanted) {
            QString f;
            // With an outer number, file name and date follow in the centre; with a centred one,
            // they move to the right edge.
            if (!numberInHeader)
                f += (centred ? tab : QString()) + page + tab;
            else
                f += tab;
            if (p.fileName)
                f += fileField;
            if (p.date)
                f += dateField;
            if (numberInHeader)
                f += tab;
            group(QStringLiteral("{\\footerl \\pard\\plain \\s16\\ql "), false, f);
        }
    }

    line(QStringLiteral("\\pard\\plain \\s24\\ql\\f5") + body + QStringLiteral(" xxx"));
    // A sample body: never copied into a report, it shows the styles in a word processor.
    line(QStringLiteral("{\\cs21\\super \\chftn {\\footnote \\pard\\plain \\s20\\ql \\f5") + body +
         QStringLiteral(" {\\cs21\\super \\chftn } Endnote}}"));
    line(QStringLiteral("\\par \\pard\\plain \\s1\\ql\\keepn\\widctlpar \\b\\f5") + title + QStringLiteral(" \\'dcberschrift1"));
    line(QStringLiteral("\\par \\pard\\plain \\ql\\f5") + body + QStringLiteral(" \\u9679? Text1"));
    line(QStringLiteral("\\par \\pard\\plain \\s2\\ql\\keepn\\widctlpar \\b\\f5") + heading2 + QStringLiteral(" \\'dcberschrift2"));
    line(QStringLiteral("\\par \\pard\\plain \\ql\\f5") + body + QStringLiteral(" \\u9679? Text2"));
    line(QStringLiteral("\\par \\pard\\plain \\s3\\ql\\keepn\\widctlpar \\b\\f5") + body + QStringLiteral(" \\'dcberschrift3"));
    line(QStringLiteral("\\par \\pard\\plain \\ql\\f5") + body + QStringLiteral(" \\u9679? Text3"));
    line(QStringLiteral("\\par \\pard\\plain \\s4\\ql\\keepn\\widctlpar \\b\\f5") + body + QStringLiteral(" \\'dcberschrift4"));
    line(QStringLiteral("\\par \\pard\\plain \\ql\\f5") + body + QStringLiteral(" \\u9679? Text4") +
         QStringLiteral("{\\cs19\\super \\chftn {\\footnote \\pard\\plain \\s18\\ql \\f5") + caption +
         QStringLiteral(" {\\cs19\\super \\chftn } Fu\\'dfnote}}"));
    line(QStringLiteral("\\par \\pard\\plain \\ql\\f5") + body + QStringLiteral(" {\\cs22 ") + small +
         QStringLiteral(" Ahnenvorspann}"));
    line(QStringLiteral("\\par \\pard\\plain \\s23\\qc \\sb80\\f5") + caption + QStringLiteral(" Bildunterschrift"));
    line(QStringLiteral("\\par }}"));
    return t;
}

bool WritePageTemplate(const PageParams& params, const QString& folder, QString* writtenPath) {
    // The result is not tested, because a folder that is missing shows when the file is opened.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(PageTemplateFileName(params.orientation));
    // Set before writing, so a caller can name the file in a message even when the function
    // returns false.
    if (writtenPath)
        *writtenPath = path;
    SafeFileWriter f(path);
    if (!f.open())
        return false;
    // The bytes must match the code page 1252 declared in the first line of the template.
    f.write(EncodeCp1252(PageTemplateText(params)));
    return f.commit();
}

void ReadPageTemplateText(const QString& text, PageParams& p) {
    // These four are shown by the presence of something in the text, so they start as absent.
    // Other settings not found keep the value the caller passed in.
    p.gutter = 0;
    p.fileName = false;
    p.date = false;
    p.rules = false;
    bool sawSides = false, sawLandscape = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        int v = numberAfter(line, QStringLiteral("\\deff"));
        // Control words are looked for on every line, so a later line with the same word overrides
        // an earlier one.
        if (v >= 0)
            p.fontIndex = qMin(v, 2);
        // Restricted to the line of the Normal style, because other styles carry \fs too and
        // \fswiss in the font table begins with the same letters.
        if (line.contains(QStringLiteral("ormal;"))) {
            v = numberAfter(line, QStringLiteral("\\fs"));
            // Reverses the size formula of the writer: 18 / 2 - 8 = 1. Sizes outside 8 to 12 pt
            // are moved to the nearest end.
            if (v >= 0)
                p.sizeIndex = qBound(0, v / 2 - 8, 4);
        }
        const struct {
            const char* key;
            int* field;
        } sizes[] = {{"\\paperw", &p.paperWidth}, {"\\paperh", &p.paperHeight}, {"\\margl", &p.left},
                     {"\\margr", &p.right},      {"\\margt", &p.top},          {"\\margb", &p.bottom},
                     {"\\gutter", &p.gutter},    {"\\headery", &p.headerDist}, {"\\footery", &p.footerDist}};
        for (const auto& s : sizes) {
            v = numberAfter(line, QString::fromLatin1(s.key));
            if (v >= 0)
                *s.field = TwipsToMm(v);
        }
        if (line.contains(QStringLiteral("\\facingp")))
            sawSides = true;
        if (line.contains(QStringLiteral("\\landscape")))
            sawLandscape = true;
        // Accepts the group for all pages or for right pages. The blank after \header keeps the
        // one for left pages out.
        int mark = -1;  // 0 header, 1 footer
        if (line.contains(QStringLiteral("{\\header ")) || line.contains(QStringLiteral("{\\headerr")))
            mark = 0;
        else if (line.contains(QStringLiteral("{\\footer ")) || line.contains(QStringLiteral("{\\footerr")))
            mark = 1;
        if (mark >= 0) {
            const qsizetype at = line.indexOf(QStringLiteral(" PAGE "));
            if (at >= 0) {
                p.pageNumberPlace = mark;
                // One tab before the number means centred, two mean the outer edge; another count
                // leaves the position unchanged.
                const int tabs = static_cast<int>(line.left(at).count(QStringLiteral("\\tab ")));
                if (tabs == 1)
                    p.pageNumberPos = 1;
                else if (tabs == 2)
                    p.pageNumberPos = 0;
                // Rules are recognised only on the line that holds the page number.
                if (line.contains(QStringLiteral("\\brdr")))
                    p.rules = true;
            }
        }
        if (line.contains(QStringLiteral(" FILENAME ")))
            p.fileName = true;
        if (line.contains(QStringLiteral(" SAVEDATE ")))
            p.date = true;
    }
    // Set after the loop, so a template without these words reads as one-sided and portrait,
    // whatever the caller passed in.
    p.sides = sawSides ? 1 : 0;
    p.orientation = sawLandscape ? 1 : 0;
    // The height is looked up in the label of the format, which names both sides. So 297 gives A4
    // in portrait and 210 gives it in landscape, while 240 and 170 give the book format.
    const QString height = QString::number(p.paperHeight);
    if (QStringLiteral("DIN A4  210 x 297 mm").contains(height))
        p.paperFormat = 0;
    else if (QStringLiteral("Buch     170 x 240 mm").contains(height))
        p.paperFormat = 1;
    else
        p.paperFormat = 2;
}

bool ReadPageTemplate(const QString& path, PageParams& params) {
    QFile f(path);
    // On failure the settings passed in stay untouched.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    ReadPageTemplateText(DecodeCp1252(f.readAll()), params);
    return true;
}

QString TypeAreaLabel(const PageParams& p) {
    const int w = p.paperWidth - p.left - p.right - p.gutter;
    const int h = p.paperHeight - p.top - p.bottom;
    // Square millimetres divided by 100 are square centimetres: 171 x 261 mm gives 446,3.
    return QStringLiteral("Satzspiegel:  ") + formatOneDecimal(w * h / 100.0) + QStringLiteral(" qcm");
}

QString TypeAreaRatioLabel(const PageParams& p) {
    const int w = p.paperWidth - p.left - p.right - p.gutter;
    const int h = p.paperHeight - p.top - p.bottom;
    const double paper = double(p.paperWidth) * p.paperHeight;
    // The share of the paper covered by text: 171 x 261 on 210 x 297 mm is 71,6 percent. Paper
    // without area gives 0 instead of a division by zero.
    const double ratio = paper > 0 ? double(w) * h / paper * 100.0 : 0.0;
    return QString::number(w) + QStringLiteral(" x ") + QString::number(h) + QStringLiteral(" mm => ") +
           formatOneDecimal(ratio) + QStringLiteral("%");
}

PageParams ReadPageParams(const QString& iniPath) {
    settings::IniFile ini(iniPath);
    PageParams p;
    // Values from the ini file are limited to their choices, because a file edited by hand may
    // hold anything. The defaults equal the presets for portrait.
    p.fontIndex = qBound(0, ini.readInteger(kSection, QStringLiteral("ComboBox2"), 1), 2);
    p.sizeIndex = qBound(0, ini.readInteger(kSection, QStringLiteral("ComboBox3"), 1), 4);
    p.orientation = qBound(0, ini.readInteger(kSection, QStringLiteral("RadioGroup2"), 0), 1);
    p.sides = qBound(0, ini.readInteger(kSection, QStringLiteral("RadioGroup1"), 1), 1);
    p.paperFormat = qBound(0, ini.readInteger(kSection, QStringLiteral("ComboBox1"), 0), 2);
    p.pageNumberPlace = qBound(0, ini.readInteger(kSection, QStringLiteral("RadioGroup3"), 0), 1);
    p.pageNumberPos = qBound(0, ini.readInteger(kSection, QStringLiteral("RadioGroup4"), 0), 1);
    // Measures are limited to 0 and the given maximum, 300 mm for the paper and 150 mm for the
    // rest. Nothing here checks that the margins leave room for text.
    const auto mm = [&](const char* key, int def, int hi) {
        return qBound(0, ini.readInteger(kSection, QString::fromLatin1(key), def), hi);
    };
    // Width and height come from their own keys and are not derived from the paper format.
    p.paperWidth = mm("Edit7", 210, 300);
    p.paperHeight = mm("Edit6", 297, 300);
    p.top = mm("Edit1", 18, 150);
    p.bottom = mm("Edit4", 18, 150);
    p.left = mm("Edit2", 12, 150);
    p.right = mm("Edit5", 24, 150);
    p.gutter = mm("Edit3", 3, 150);
    p.headerDist = mm("Edit8", 12, 150);
    p.footerDist = mm("Edit9", 12, 150);
    p.rules = ini.readBool(kSection, QStringLiteral("CheckBox3"), true);
    p.fileName = ini.readBool(kSection, QStringLiteral("CheckBox1"), true);
    p.date = ini.readBool(kSection, QStringLiteral("CheckBox2"), true);
    return p;
}

bool WritePageParams(const PageParams& p, const QString& iniPath) {
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    settings::IniFile ini(iniPath);
    // Clearing the section removes keys that are no longer written.
    ini.eraseSection(kSection);
    // The keys must agree with those in ReadPageParams; one that differs would silently bring back
    // the default at the next reading.
    const struct {
        const char* key;
        int value;
    } values[] = {{"ComboBox2", p.fontIndex},   {"ComboBox3", p.sizeIndex},       {"RadioGroup2", p.orientation},
                  {"RadioGroup1", p.sides},     {"ComboBox1", p.paperFormat},     {"RadioGroup3", p.pageNumberPlace},
                  {"RadioGroup4", p.pageNumberPos}, {"Edit7", p.paperWidth},      {"Edit6", p.paperHeight},
                  {"Edit1", p.top},             {"Edit4", p.bottom},              {"Edit2", p.left},
                  {"Edit5", p.right},           {"Edit3", p.gutter},              {"Edit8", p.headerDist},
                  {"Edit9", p.footerDist}};
    for (const auto& v : values)
        ini.writeInteger(kSection, QString::fromLatin1(v.key), v.value);
    ini.writeBool(kSection, QStringLiteral("CheckBox3"), p.rules);
    ini.writeBool(kSection, QStringLiteral("CheckBox1"), p.fileName);
    ini.writeBool(kSection, QStringLiteral("CheckBox2"), p.date);
    // Saving is where a write error shows, so its result is the result of the function.
    return ini.trySave();
}

// The file name is appended directly, so settingsDir has to end with a separator.
QString PageParamsIniPath() { return settings::settingsPlaces().settingsDir + QStringLiteral("VLpage.ini"); }

}  // namespace reports
