/*
 * Builds the RTF strings that reports are made of: paragraph styles, escaped data text, bookmarks,
 * links and pictures, and the way back from RTF to plain text. Data text is escaped once, by
 * RtfDataText, before it is joined with markup; it stays a QString until AppendRtfBytes turns the
 * finished RTF into bytes of code page 1252. ReportStyles carries the state the pieces share, the
 * font sizes and the running picture number. Both picture routines first let pictureReference
 * settle web addresses and missing files and then build the field or the embedded picture.
 */
#include "reports/output/reporttext.h"

#include "common/charsets.h"
#include "common/memomarkup.h"
#include "common/rtfpicture.h"
#include "common/rtftext.h"
#include "common/textroutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace reports {

// The literals equal what SetFontSizes(18) followed by RebuildParagraphStyles produces, so a
// change to one set of strings belongs in the other too.
ReportStyles::ReportStyles() {
    title = QStringLiteral("\\pard\\plain \\widctlpar \\b\\f5\\fs28\\lang1031 ");
    heading1 = QStringLiteral("\\pard\\plain \\s1\\ql\\keepn\\widctlpar \\b\\f5\\fs28\\lang1031 ");
    heading2 = QStringLiteral("\\pard\\plain \\s2\\ql\\keepn\\widctlpar \\b\\f5\\fs24\\lang1031 ");
    heading3 = QStringLiteral("\\pard\\plain \\s3\\ql\\keepn\\widctlpar \\b\\f5\\fs18\\lang1031 ");
    heading4 = QStringLiteral("\\pard\\plain \\s4\\ql\\keepn\\widctlpar \\b\\f5\\fs18\\lang1031 ");
    body = QStringLiteral("\\par \\pard\\plain \\ql\\f5\\fs18");
}

// Takes the body size in half-points, the unit of \fs: 18 is 9 pt and gives 14 for small text, 16
// for captions, 24 for heading 2 and 28 for titles. The paragraph styles hold copies of these
// strings, so they keep the old sizes until RebuildParagraphStyles runs.
void ReportStyles::SetFontSizes(int n) {
    const auto fs = [](int v) { return QStringLiteral("\\fs") + QString::number(v); };
    sizeSmall = fs(n - 4);
    sizeCaption = fs(n - 2);
    sizeBody = fs(n);
    sizeHeading2 = fs(n + 6);
    sizeTitle = fs(n + 10);
}

void ReportStyles::RebuildParagraphStyles() {
    const QString lang = QStringLiteral("\\lang1031 ");
    title = QStringLiteral("\\pard\\plain \\widctlpar \\b\\f5") + sizeTitle + lang;
    heading1 = QStringLiteral("\\pard\\plain \\s1\\ql\\keepn\\widctlpar \\b\\f5") + sizeTitle + lang;
    heading2 = QStringLiteral("\\pard\\plain \\s2\\ql\\keepn\\widctlpar \\b\\f5") + sizeHeading2 + lang;
    heading3 = QStringLiteral("\\pard\\plain \\s3\\ql\\keepn\\widctlpar \\b\\f5") + sizeBody + lang;
    heading4 = QStringLiteral("\\pard\\plain \\s4\\ql\\keepn\\widctlpar \\b\\f5") + sizeBody + lang;
    // Unlike the headings this prefix ends without a space. The text put after it has to begin
    // with a space or a control word, or a leading digit would be read as part of the font size.
    body = QStringLiteral("\\par \\pard\\plain \\ql\\f5") + sizeBody;
}

namespace {

void appendUnicodeEscape(QString& out, QChar c) {
    out += QStringLiteral("\\u") + QString::number(static_cast<qint16>(c.unicode())) + QLatin1Char('?');
}

}  // namespace

// Expects finished RTF: backslashes and braces pass through untouched, so raw data text would
// break the markup here.
QString RtfUnicodeEscapes(const QString& rtf) {
    QString out;
    out.reserve(rtf.size());
    for (QChar c : rtf) {
        unsigned char b = 0;
        if (c.unicode() < 0x80 || CharToCp1252Byte(c, b))
            out += c;
        else
            appendUnicodeEscape(out, c);
    }
    return out;
}

void AppendRtfBytes(QByteArray& out, const QString& rtf) {
    for (QChar c : rtf) {
        unsigned char b = 0;
        if (c.unicode() < 0x80 || CharToCp1252Byte(c, b)) {
            // For ASCII the conversion is skipped by the short circuit and b is still 0, hence the
            // second test.
            out.append(static_cast<char>(c.unicode() < 0x80 ? c.unicode() : b));
        } else {
            QString escape;
            appendUnicodeEscape(escape, c);
            // The escape consists of ASCII characters only, so Latin-1 loses nothing.
            out.append(escape.toLatin1());
        }
    }
}

QString RtfDataText(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        unsigned char b = 0;
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\r')) {
            // A CR LF pair counts as one break: the LF is skipped here, otherwise its own branch
            // would add a second \line.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\\line ");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\line ");
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\tab ");
        } else if (c.unicode() < 0x20) {
            // other control characters have no place in report text
        } else if (c.unicode() < 0x80 || CharToCp1252Byte(c, b)) {
            // Characters such as ä stay as they are; AppendRtfBytes gives them their single byte
            // when the text is written.
            out += c;
        } else {
            appendUnicodeEscape(out, c);
        }
    }
    return out;
}

// Only the sign of htmlMode matters: negative gives RTF hex escapes for umlauts, zero or more
// gives HTML entities. The underscore pair must stay first, because the pairs after it look for
// words between spaces: "BL_Hof_Von_Mueller" becomes "Hof Von Mueller", then "Hof von Mueller",
// and in RTF "Hof von M\'fcller".
QString KeyToDisplayName(const QString& key, int htmlMode) {
    QString t = key;
    if (t.startsWith(QStringLiteral("BL_")))
        t.remove(0, 3);
    static const char* const pairs[][2] = {
        {"_", " "},         {" Von ", " von "}, {" Und ", " und "}, {" Zu ", " zu "},
        {" Zur ", " zur "}, {"Fb", "FB"},       {"Wb", "WB"},       {"Feos", "FEOS"},
        {"Ros", "ROS"},     {"Rus", "R&amp;S"}};
    for (const auto& p : pairs)
        ReplaceAll(t, QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
    if (htmlMode < 0) {
        ReplaceAll(t, QStringLiteral("ae"), QStringLiteral("\\'e4"));
        ReplaceAll(t, QStringLiteral("oe"), QStringLiteral("\\'f6"));
        ReplaceAll(t, QStringLiteral("ue"), QStringLiteral("\\'fc"));
        // Takes back the umlaut where "ue" followed an "e": "Neuer" has just become "Ne\'fcr" and
        // turns into "Neuer" again. It has to run after the "ue" step.
        ReplaceAll(t, QStringLiteral("e\\'fc"), QStringLiteral("eue"));
    } else {
        ReplaceAll(t, QStringLiteral("ae"), QStringLiteral("&auml;"));
        ReplaceAll(t, QStringLiteral("oe"), QStringLiteral("&ouml;"));
        ReplaceAll(t, QStringLiteral("ue"), QStringLiteral("&uuml;"));
        ReplaceAll(t, QStringLiteral("e&uuml;"), QStringLiteral("eue"));
    }
    return t;
}

// Starts a paragraph with a hanging indent. In the default case the first line begins at 1418 -
// 284 = 1134 twips and the following ones at 1418; kinds 2 and 5 begin at the margin. Kind 9 only
// breaks the line and keeps the current paragraph's format.
QString IndentParagraphStart(int kind) {
    switch (kind) {
    case 2: return QStringLiteral("\r\n\\par \\pard \\li284\\widctlpar \\fi-284 ");
    case 5: return QStringLiteral("\\par \\pard \\fi-284\\li284\\widctlpar \\keep\\widctlpar ");
    case 9: return QStringLiteral("\r\n\\line ");
    default: return QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 ");
    }
}

// Start and end stand together, so the bookmark marks a position and encloses no text.
QString BookmarkTarget(const QString& name) {
    const QString n = RtfDataText(name);
    return QStringLiteral("{\\*\\bkmkstart ") + n + QStringLiteral("}{\\*\\bkmkend ") + n + QStringLiteral("}");
}

// The argument `shown` goes in unescaped and must already be RTF, while `name` is escaped here and
// has to be the one given to BookmarkTarget. The page number field has an empty result and shows a
// number only once the word processor updates its fields.
QString BookmarkReference(const QString& name, const QString& shown, bool asLink, bool withPage) {
    const QString target = EscapeRtfFieldArgument(name);
    QString r;
    if (asLink)
        r = QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"") + target +
            QStringLiteral("\" }}{\\fldrslt {") + shown + QStringLiteral("}}}");
    else
        r = shown;
    if (withPage)
        r += QStringLiteral("(S.{\\field{\\*\\fldinst  PAGEREF \"") + target +
             QStringLiteral("\" }{\\fldrslt }}) ");
    return r;
}

namespace {

// Steps shared by the picture routines: a web address, a missing file or the reference
// the field points to. Returns true when `result` is final.
bool pictureReference(ReportStyles& styles, const PictureOptions& options, const QString& file,
                      const QString& name, QString& result, QString& reference) {
    if (IsWebAddress(name)) {
        const QString address = name.contains(QStringLiteral("http:")) || name.contains(QStringLiteral("https:"))
                                    ? name
                                    : QStringLiteral("http://") + name;
        result = QStringLiteral("\\line ") + RtfHyperlink(address, QString()) + QStringLiteral("\\line ");
        return true;
    }
    if (file.isEmpty()) {
        result = RtfDataText(name) + QStringLiteral(": {\\cf6 nicht vorhanden }");
        return true;
    }
    // The folder and the file name are simply joined, so outputDir must end with a slash. The
    // reference then is the bare file name, which resolves beside the report.
    if (styles.rtf() && options.copyMedia && !options.outputDir.isEmpty()) {
        // The copy keeps only the file name, so a name from the data cannot leave the folder.
        const QString own = QFileInfo(name).fileName();
        QDir().mkpath(options.outputDir);
        const QString target = options.outputDir + own;
        // A file of that name already in the folder is kept and referred to.
        if (!QFileInfo::exists(target))
            QFile::copy(file, target);
        reference = own;
    } else {
        reference = file;
    }
    reference.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Happens when copying and the name ends in a slash, such as "bilder/", which has no file name
    // part; the callers then return an empty string.
    if (reference.isEmpty()) {
        result.clear();
        return true;
    }
    return false;
}

// RtfFragmentToPlain searches for the exact tail of this field, from the closing quote to the last
// brace, to recover the picture name. Change both together.
QString includePicture(const QString& reference) {
    return QStringLiteral("{\\field{\\*\\fldinst INCLUDEPICTURE \"") + EscapeRtfFieldArgument(reference) +
           QStringLiteral("\" \\\\d }{\\fldrslt }}");
}

// The picture for a word processor: embedded where the file reads as a picture (a linked
// one has no size in LibreOffice), the link otherwise. The site keeps the link, which it
// turns into an image of its own.
QString pictureForReport(const ReportStyles& styles, const QString& file, const QString& reference) {
    if (styles.rtf()) {
        const QString embedded = RtfEmbeddedPicture(file, kRtfPageTextWidthTwips);
        if (!embedded.isEmpty())
            return embedded;
    }
    return includePicture(reference);
}

}  // namespace

QString PictureParagraph(ReportStyles& styles, const PictureOptions& options, const QString& file,
                         const QString& name, const QString& caption) {
    QString text = caption;
    if (styles.rtf())
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\\line "));
    QString result, reference;
    // Web addresses and missing files leave here, before the counter moves, so they use up no
    // picture number and lose their caption.
    if (pictureReference(styles, options, file, name, result, reference))
        return result;
    const QString picture = styles.rtf()
                                ? QStringLiteral("\\par \\pard \\qc\\keepn ") + pictureForReport(styles, file, reference) +
                                      QStringLiteral("\\par ")
                                : QStringLiteral("\\line ") + includePicture(reference) + QStringLiteral("\\line ");
    QString captionText;
    if (options.numberedCaptions && styles.rtf()) {
        ++styles.pictureCounter;
        // The visible number comes from the SEQ field, which the word processor counts itself;
        // pictureCounter only keeps pace with it. An empty caption still gets its number.
        captionText = QStringLiteral("{Abb. }{\\field{\\*\\fldinst {SEQ Abb. \\\\* ARABIC }}{\\fldrslt }}");
        if (!text.isEmpty())
            captionText += QStringLiteral(": ") + text;
    } else if (!text.isEmpty()) {
        captionText = QStringLiteral("{\\i Bild: }") + text;
    }
    if (styles.rtf()) {
        if (!captionText.isEmpty())
            captionText = QStringLiteral("\\pard\\plain ") + styles.optionalParStyle + styles.sizeCaption +
                          QStringLiteral("\\qc \\sb80 ") + captionText + QStringLiteral("\\par \\pard ");
        // The outer braces keep the centring and the caption's font size from reaching the text
        // after the picture.
        return QStringLiteral("{") + picture + captionText + QStringLiteral("}");
    }
    if (!captionText.isEmpty())
        captionText = QStringLiteral("{\\fs16 ") + captionText + QStringLiteral("\\line }");
    return picture + captionText;
}

QString PictureFieldOrLink(ReportStyles& styles, const PictureOptions& options, const QString& file,
                           const QString& name) {
    QString result, reference;
    if (pictureReference(styles, options, file, name, result, reference))
        return result;
    const QString picture = pictureForReport(styles, file, reference);
    // Here the option only chooses between a paragraph and a line break around the picture; no
    // caption is written and pictureCounter stays unchanged.
    if (options.numberedCaptions)
        return QStringLiteral("\\par ") + picture + QStringLiteral("\\par ");
    return QStringLiteral("\\line ") + picture + QStringLiteral("\\line ");
}

// The order of the steps matters. Raw line ends mean nothing in RTF and go first, since \line and
// \par later become real ones.
QString RtfFragmentToPlain(const QString& text, bool escapesToChars) {
    QString t = text;
    if (escapesToChars)
        RtfEscapesToChars(t);
    t.replace(QStringLiteral("\\~"), QStringLiteral(" "));
    t.remove(QStringLiteral("\r\n"));
    RemoveRtfListNumbering(t);
    t.remove(QStringLiteral("SEQ Abb. \\\\* ARABIC "));
    t.remove(QStringLiteral("{\\field{\\*\\fldinst"));
    // A picture field keeps its quoted name; its switch "\\d" (a field backslash, written
    // doubled) goes before the doubled backslashes of data text are taken for characters.
    t.replace(QStringLiteral("\" \\\\d }{\\fldrslt }}"), QStringLiteral("\""));
    // Escaped braces and backslashes of data text stay as characters.
    t.replace(QStringLiteral("\\\\"), QStringLiteral("\x01"));
    // Doubled backslashes were replaced before this, so that in \\{ the brace counts as a group
    // mark and not as an escaped one. The data text C:\par {x}, stored as C:\\par \{x\}, thus
    // survives the brace and control word removal and comes back whole. RtfDataText drops
    // characters below 0x20, so its output never contains the markers.
    t.replace(QStringLiteral("\\{"), QStringLiteral("\x02"));
    t.replace(QStringLiteral("\\}"), QStringLiteral("\x03"));
    t.remove(QLatin1Char('{'));
    t.remove(QLatin1Char('}'));
    // Breaks and tabs must be converted before RemoveRtfControlWords. The trailing space in the
    // pattern keeps \pard from being taken for \par.
    t.replace(QStringLiteral("\\line "), QStringLiteral("\r\n"));
    t.replace(QStringLiteral("\\par "), QStringLiteral("\r\n"));
    t.replace(QStringLiteral("\\tab "), QStringLiteral("\t"));
    RemoveRtfControlWords(t);
    t.replace(QLatin1Char('\x01'), QLatin1Char('\\'));
    t.replace(QLatin1Char('\x02'), QLatin1Char('{'));
    t.replace(QLatin1Char('\x03'), QLatin1Char('}'));
    return t;
}

}  // namespace reports
