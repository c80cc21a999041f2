/*
 * Turns RTF fragments into page HTML and offers helpers that arrange such text further: picture
 * tables, tab tables, emphasis marks and umlauts. RtfToHtml escapes simple text directly;
 * otherwise it cleans the fragment and lets convert walk through it, which calls itself for the
 * results of fields. Pictures and linked files met on the way are copied into the site through
 * copyInto, which notes its copies in copied_, and local pictures are reported to the active
 * recorder. LayoutPictureBlocks finds pictures and captions by the very markup that pictureField
 * and convert write, so those strings have to change together.
 */
#include "html/rtfpage.h"
#include "common/foldercontainment.h"
#include "html/picturerecorder.h"

#include "common/charsets.h"
#include "common/htmltext.h"
#include "common/rtftext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>

namespace html {

namespace fm = familydb::media;

namespace {

// Nested fields deeper than this keep only their text.
constexpr int kMaxDepth = 16;

// Covers a to z and the small letters of Latin-1 from 0xDF on; 0xF7 lies among them but is the
// division sign.
bool isLower(QChar c) {
    return (c >= u'a' && c <= u'z') || (c.unicode() >= 0xDF && c.unicode() <= 0xFF && c.unicode() != 0xF7);
}
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Answers -1 for a character that is no hex digit, which convert uses to tell a broken escape.
int hexValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// A character that ends a run of plain text: a group, a control word or the code page's
// closing quote.
bool isRtfSpecial(QChar c) {
    const char16_t u = c.unicode();
    return u == u'{' || u == u'}' || u == u'\\' || u == 0x92;
}

// The escapes that the pages write in their own way (the others become their character).
const QHash<int, QString>& hexTable() {
    // The values are finished HTML and go out without escaping, so a new entry has to be valid
    // markup by itself. A byte that is not listed goes through Cp1252ByteToChar and EscapeText in
    // convert.
    static const QHash<int, QString> t = {
        {0xe4, QStringLiteral("&auml;")},  {0xf6, QStringLiteral("&ouml;")},   {0xfc, QStringLiteral("&uuml;")},
        {0xc4, QStringLiteral("&Auml;")},  {0xd6, QStringLiteral("&Ouml;")},   {0xdc, QStringLiteral("&Uuml;")},
        {0xdf, QStringLiteral("&szlig;")}, {0x82, QStringLiteral("&#39;")},    {0x84, QStringLiteral("&#39;")},
        {0x85, QStringLiteral("...")},     {0x93, QStringLiteral("&quot;")},   {0x94, QStringLiteral("&quot;")},
        {0x92, QStringLiteral("&#39;")},   {0xbd, QStringLiteral("&frac12;")}, {0xbc, QStringLiteral("&frac14;")},
        {0xbe, QStringLiteral("&frac34;")}, {0xe0, QStringLiteral("zu")},      {0xa7, QStringLiteral("&#9642;")},
        {0xab, QStringLiteral("&#171;")},  {0xbb, QStringLiteral("&#187;")},   {0xb9, QStringLiteral("&#185;")},
        {0xb2, QStringLiteral("&#178;")},  {0xb3, QStringLiteral("&#179;")},   {0xb7, QStringLiteral("&bull;")},
        {0xc9, QStringLiteral("&Eacute;")}, {0xe9, QStringLiteral("&eacute;")}, {0xc8, QStringLiteral("&Egrave;")},
        {0xe8, QStringLiteral("&egrave;")}, {0xc0, QStringLiteral("&Agrave;")}, {0xea, QStringLiteral("&ecirc;")},
        {0xe2, QStringLiteral("&acirc;")}, {0xfb, QStringLiteral("&ucirc;")},  {0xf4, QStringLiteral("&ocirc;")},
        {0xe7, QStringLiteral("&ccedil;")}, {0xce, QStringLiteral("&Icirc;")}, {0xfd, QStringLiteral("&#253;")},
        {0xed, QStringLiteral("&#237;")},  {0xda, QStringLiteral("&#218;")},   {0xe1, QStringLiteral("&#225;")},
        {0xf3, QStringLiteral("&#243;")},  {0xe6, QStringLiteral("&#230;")},   {0xe5, QStringLiteral("&#229;")},
        {0xd9, QStringLiteral("&Ugrave;")}, {0xf9, QStringLiteral("&ugrave;")},
    };
    return t;
}

// The index of the "}" closing the group that opens at `open`, or the text's length.
qsizetype groupEnd(const QString& t, qsizetype open) {
    // A backslash takes the next character with it, so "\{" and "\}" do not change the depth. For
    // "{a{b}c}" opened at 0 the depth goes 1, 2, 1, 0 and the answer is 6.
    int depth = 0;
    for (qsizetype i = open; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'{')
            ++depth;
        else if (c == u'}' && --depth == 0)
            return i;
    }
    return t.size();
}

// The inner text of the first group in [from, to) whose first control word (after "\*") is
// `word`.
QString innerGroup(const QString& t, qsizetype from, qsizetype to, const QString& word) {
    // The search goes on one character at a time into groups that did not match, so a group nested
    // in another one is found too, the outer one being tested first.
    for (qsizetype i = from; i < to; ++i) {
        if (t.at(i) == u'\\') {
            ++i;
            continue;
        }
        if (t.at(i) != u'{')
            continue;
        const qsizetype end = std::min(groupEnd(t, i), to);
        const QString inner = t.mid(i + 1, end - i - 1);
        // Only this copy loses the "\*". The text returned still begins with its control word,
        // which fieldArgument cuts off for "\fldinst" and convert passes over for "\fldrslt".
        QString head = inner;
        head.remove(QStringLiteral("\\*"));
        head = head.trimmed();
        // The letter test keeps a longer control word that merely begins with the one sought from
        // matching.
        if (head.startsWith(u'\\' + word) && !(head.size() > word.size() + 1 && isAsciiLetter(head.at(word.size() + 1))))
            return inner;
    }
    return QString();
}

// The quoted argument after `name` in a field instruction, with RTF escapes undone
// ("\\" one backslash); empty when the instruction is not that field.
QString fieldArgument(const QString& instruction, const QString& name, bool& isField) {
    // An instruction may be split into inner groups, so the braces and the leading control words
    // go before the field name is compared.
    QString flat = instruction;
    flat.remove(u'{');
    flat.remove(u'}');
    flat.remove(QStringLiteral("\\*"));
    flat.remove(QStringLiteral("\\fldinst"));
    flat = flat.trimmed();
    // Set apart from the argument, because a field of this name without an argument also answers
    // an empty text.
    isField = flat.startsWith(name);
    if (!isField)
        return QString();
    QString rest = flat.mid(name.size()).trimmed();
    QString arg;
    // A quoted argument may hold spaces and runs to the next unescaped quote, or to the end when
    // there is none. Two backslashes between path parts give one, and so do four.
    if (rest.startsWith(u'"')) {
        qsizetype i = 1;
        for (; i < rest.size() && rest.at(i) != u'"'; ++i) {
            if (rest.at(i) == u'\\' && i + 1 < rest.size() && (rest.at(i + 1) == u'\\' || rest.at(i + 1) == u'"')) {
                arg += rest.at(i + 1);
                ++i;
                // a doubled backslash of a path written twice is one separator
                while (i + 2 < rest.size() && rest.at(i + 1) == u'\\' && rest.at(i + 2) == u'\\')
                    i += 2;
                continue;
            }
            arg += rest.at(i);
        }
    } else {
        // Without quotes the argument ends at the first space, so switches behind it are left off.
        arg = rest.section(u' ', 0, 0);
    }
    return arg;
}

// The text of an RTF fragment without its control words and groups (a field's result below
// the deepest level that is converted).
QString plainText(const QString& rtf) {
    QString out;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf.at(i);
        if (c == u'{' || c == u'}')
            continue;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (i + 1 < rtf.size() && (rtf.at(i + 1) == u'\\' || rtf.at(i + 1) == u'{' || rtf.at(i + 1) == u'}')) {
            out += rtf.at(++i);
            continue;
        }
        // A control word is its letters, then a number, then one space that belongs to it: "\fs24
        // Text" leaves "Text".
        qsizetype j = i + 1;
        while (j < rtf.size() && isAsciiLetter(rtf.at(j)))
            ++j;
        while (j < rtf.size() && (rtf.at(j) == u'-' || rtf.at(j).isDigit()))
            ++j;
        if (j < rtf.size() && rtf.at(j) == u' ')
            ++j;
        // A symbol such as "\~" has no letters, so j has not moved past it. Stepping at least two
        // characters drops the symbol too, which would otherwise go out as text.
        i = std::max(j, i + 2) - 1;
    }
    return out;
}

// Compares whole path parts under either kind of slash: "a\..\b.jpg" is caught, while "a..b.jpg"
// is an ordinary name.
bool hasParentPart(const QString& ref) {
    QString r = ref;
    r.replace(u'\\', u'/');
    for (const QString& part : r.split(u'/'))
        if (part.trimmed() == QLatin1String(".."))
            return true;
    return false;
}

// A reference that ends in a slash gives an empty text.
QString fileNamePart(const QString& ref) {
    QString r = ref;
    r.replace(u'\\', u'/');
    return r.section(u'/', -1);
}

}  // namespace

RtfPage::RtfPage(RtfPageSettings settings) : s_(std::move(settings)) {}

// Folder and name are simply joined, so the folder has to end in a slash. A name that SafeFileName
// would change is refused, not corrected. True means that the target is in place; only a real copy
// is added to copied_.
bool RtfPage::copyInto(const QString& source, const QString& folder, const QString& name) {
    if (source.isEmpty() || name.isEmpty() || SafeFileName(name) != name)
        return false;
    const QString target = folder + name;
    if (!IsInsideFolder(target, s_.folders.site, FolderItself::DoesNotCount, FolderLinks::AsWritten))
        return false;
    QDir().mkpath(folder);
    // When source and target are the same file, the removal below would delete the picture itself,
    // so this test must come first.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    // QFile::copy does not overwrite, so an older copy has to go before it.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return false;
    copied_ << target;
    return true;
}

// Gives a thumbnail that links to the picture, or an empty text for a reference that cannot be
// shown. A web picture is linked where it lies; a local one is copied into the images folder under
// its lower-case, normalised name, and the links use that same name.
QString RtfPage::pictureField(const QString& reference) {
    const QString ref = reference.trimmed();
    // Heights outside 60 to 150 are pulled to the nearer limit: 200 becomes 150.
    const int H = std::clamp(s_.thumbnailHeight, 60, 150);
    if (ref.isEmpty())
        return QString();
    if (fm::IsWebAddress(ref) || ref.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
        QString url = ref;
        if (url.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
            url.prepend(QStringLiteral("http://"));
        const QString href = EscapeUrl(url);
        if (href.isEmpty() || url.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
            return QString();
        const QString name = url.section(u'/', -1);
        return QStringLiteral("<a href=\"") + href + QStringLiteral("\"><img src=\"") + href + QStringLiteral("\" height=\"") +
               QString::number(H) + QStringLiteral("\" alt=\"Bild: ") + EscapeAttribute(name) + QStringLiteral("\"></a>");
    }
    // Only pictures a browser shows; a reference that climbs out of its folder copies nothing.
    const QString suffix = QFileInfo(fileNamePart(ref)).suffix().toLower();
    static const QStringList pictures = {QStringLiteral("gif"), QStringLiteral("ico"), QStringLiteral("jpeg"),
                                         QStringLiteral("jpg"), QStringLiteral("png")};
    if (!pictures.contains(suffix) || hasParentPart(ref))
        return QString();
    const QString name = NormaliseFileName(fileNamePart(ref).toLower());
    if (SafeFileName(name) != name || name.isEmpty())
        return QString();
    const QString source = s_.picturesFolder.isEmpty() ? QString() : fm::FindMediaFile(ref, s_.picturesFolder);
    copyInto(source, s_.folders.images, name);
    // The recorder gets the name as the text spells it, not the normalised one, with no caption
    // and no anchor, so the picture leads back to the page as a whole.
    if (PictureRecorder* recorder = ActivePictureRecorder())
        recorder->record(fileNamePart(ref), source, QString(), QString());
    // The thumbnail beside the picture, or one of its name anywhere in the pictures folder.
    const QString thumbRef = ref.left(ref.size() - suffix.size() - 1) + QStringLiteral("_t.jpg");
    // For "orte/Haus.png" this looks for "orte/Haus_t.jpg": the thumbnail is a JPEG whatever the
    // type of the picture.
    QString thumbSource = s_.picturesFolder.isEmpty() ? QString() : fm::FindMediaFile(thumbRef, s_.picturesFolder);
    const QString thumbName = NormaliseFileName(fileNamePart(thumbRef).toLower());
    if (thumbSource.isEmpty() && !s_.picturesFolder.isEmpty())
        thumbSource = fm::FindMediaFile(thumbName, s_.picturesFolder);
    const bool thumbCopied = !thumbSource.isEmpty() && copyInto(thumbSource, s_.folders.images, thumbName);
    const QString shown = QStringLiteral("images/") + (thumbCopied ? thumbName : name);
    // The size comes from the file that is really shown, since picture and thumbnail may differ in
    // their proportions.
    QSize size = fm::GetPictureSize(thumbCopied ? thumbSource : source);
    int w = size.width(), h = size.height();
    // The height is tested first to avoid dividing by zero for a picture whose size could not be
    // read.
    const double x = h > 0 ? double(w) / double(h) : 1.0;
    // Pictures up to 30 high keep their own height. Taller ones are set to H, unless that makes
    // them wider than three times H: with H = 100 a picture of 1000 by 200 has x = 5 and would be
    // 500 wide, so the height drops to 60 and the width to 300. Only the height is written; the
    // browser keeps the proportions.
    if (h > 30) {
        h = H;
        w = int(std::lround(H * x));
        if (w > 3 * H)
            h = int(std::lround(3.0 * H / x));
    } else if (h <= 0) {
        h = H;  // an unreadable picture still shows at the thumbnail height
    }
    return QStringLiteral("<a href=\"images/") + EscapeAttribute(name) + QStringLiteral("\"><img src=\"") +
           EscapeAttribute(shown) + QStringLiteral("\" height=\"") + QString::number(h) + QStringLiteral("\" alt=\"Bild: ") +
           EscapeAttribute(name) + QStringLiteral("\"></a>");
}

// Answers a link, or just the shown text when the target cannot be linked, so the reader does not
// lose the words. textHtml is already HTML and is not escaped again; the bare target, used when
// there is no text, is.
QString RtfPage::hyperlinkField(const QString& target, const QString& textHtml) {
    const QString t = target.trimmed();
    const QString shownText = textHtml.isEmpty() ? EscapeText(t) : textHtml;
    if (t.isEmpty())
        return shownText;
    const bool web = fm::IsWebAddress(t) || t.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
    if (web) {
        QString url = t;
        if (url.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
            url.prepend(QStringLiteral("http://"));
        const QString href = EscapeUrl(url);
        if (href.isEmpty())
            return shownText;
        return QStringLiteral("<a href=\"") + href + QStringLiteral("\" target=\"_INFens\">") + shownText +
               QStringLiteral("</a>");
    }
    // A local file: only a plain name inside the media folders, copied into the site.
    if (hasParentPart(t) || t.contains(u':'))
        return shownText;
    const QString lower = t.toLower();
    // Lower case comes before the decoding of entities, so "&Auml;" and "&auml;" lead to the same
    // file name.
    const QString copyName =
        NormaliseFileName(fileNamePart(lower.contains(u'&') ? EntitiesToChars(lower) : lower));
    if (copyName.isEmpty() || SafeFileName(copyName) != copyName)
        return shownText;
    QString sub = fm::MediaSubfolderForFile(copyName, s_.extensions);
    // A file type without a media folder of its own is linked below "docs/".
    if (sub.isEmpty())
        sub = QStringLiteral("docs/");
    const QString folder = fm::MediaDirForFile(copyName, s_.extensions, s_.media);
    if (!folder.isEmpty()) {
        // The search uses the target as written, since the source file need not bear the
        // normalised name that its copy gets.
        const QString source = fm::FindMediaFile(t, folder);
        copyInto(source, s_.folders.html + sub, copyName);
    }
    const QString href = EscapeAttribute(sub + copyName);
    QString open;
    // Pages with the suffix "htm" open in the same window, other files in the window "_INFens".
    if (QFileInfo(copyName).suffix() != QLatin1String("htm"))
        open = QStringLiteral("<a href=\"") + href + QStringLiteral("\" target=\"_INFens\">");
    else if (copyName.contains(QStringLiteral("bl_")))
        open = QStringLiteral("<a href=\"") + href + QStringLiteral("\" title=\"Bilder-Album\">");
    else
        open = QStringLiteral("<a href=\"") + href + QStringLiteral("\">");
    return open + shownText + QStringLiteral("</a>");
}

// The short way for text without RTF. It answers false and leaves html untouched as soon as it
// meets a character that convert treats on its own. These cases have to match isRtfSpecial: a
// character added only there would be escaped here and never reach convert.
bool plainRtfToHtml(const QString& rtf, QString& html) {
    // Most fragments of a page are a date, a place or a name without any RTF: escaping them
    // whole gives what the walk below gives them character by character.
    const auto* p = reinterpret_cast<const char16_t*>(rtf.utf16());
    bool breaks = false;
    for (qsizetype i = 0, n = rtf.size(); i < n; ++i) {
        switch (p[i]) {
        case u'{':
        case u'}':
        case u'\\':
        case 0x92:
            return false;
        case u'\r':
        case u'\n':
            breaks = true;
            break;
        default:
            break;
        }
    }
    QString t = rtf;
    // The string is changed only when a line end was seen, which saves the copy for the usual
    // fragment.
    if (breaks) {
        t.remove(u'\n');
        t.remove(u'\r');
    }
    html = EscapeText(t);
    return true;
}

QString RtfPage::RtfToHtml(const QString& rtf) {
    if (rtf.isEmpty())
        return QString();
    QString plain;
    if (plainRtfToHtml(rtf, plain))
        return plain;
    // Footnotes must become parentheses before the walk, because convert skips "\footnote" groups
    // whole.
    QString t = FootnotesToParentheses(RemoveXmlGroups(rtf));
    // Line ends in RTF source carry no meaning. They go now so that those found after convert are
    // the ones it wrote for "\line".
    t.remove(QStringLiteral("\r\n"));
    t.remove(u'\n');
    t.remove(u'\r');
    QString html = convert(t, 0);
    // "\line\par" comes out as "<br>\r\n<br>" and is turned into "<br><br>\r\n", so the line end
    // stands behind the breaks.
    html.replace(QStringLiteral("\r\n<br>"), QStringLiteral("<br>\r\n"));
    // A line break before a closing tag goes after it.
    for (const QString& tag : {QStringLiteral("</b>"), QStringLiteral("</i>"), QStringLiteral("</u>")})
        while (html.contains(QStringLiteral("<br>\r\n") + tag))
            html.replace(QStringLiteral("<br>\r\n") + tag, tag + QStringLiteral("<br>\r\n"));
    return html;
}

// Goes through the text once, with i on the last character dealt with whenever a branch continues.
// depth counts fields nested in field results, not braces, and keeps the recursion bounded.
QString RtfPage::convert(const QString& t, int depth) {
    QString out;
    QStringList closing;  // per open group: the tag that closes it (may be empty)
    int skipChars = 0;    // the fallback character after a \u escape
    QChar highSurrogate;  // the first half of a character written as two \u escapes
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'{') {
            // Twelve characters are enough for the longest word tested, "\stylesheet" with eleven,
            // and the one after it that shows whether the word goes on.
            const QString head = t.mid(i + 1, 12);
            // Without the check of the next letter "\v" would also match "\viewkind" and hide its
            // group.
            const auto wordAt = [&](const QString& w) {
                return head.startsWith(w) && !(head.size() > w.size() && isLower(head.at(w.size())));
            };
            if (wordAt(QStringLiteral("\\field"))) {
                const qsizetype end = groupEnd(t, i);
                const QString group = t.mid(i + 1, end - i - 1);
                const QString inst = innerGroup(group, 0, group.size(), QStringLiteral("fldinst"));
                const QString result = innerGroup(group, 0, group.size(), QStringLiteral("fldrslt"));
                bool isPicture = false, isLink = false;
                const QString picture = fieldArgument(inst, QStringLiteral("INCLUDEPICTURE"), isPicture);
                const QString link = fieldArgument(inst, QStringLiteral("HYPERLINK"), isLink);
                // Below the deepest level a field's result keeps its plain text only.
                const QString resultHtml =
                    depth < kMaxDepth ? convert(result, depth + 1) : EscapeText(plainText(result));
                // A picture field shows only the picture; the result stored with it is dropped.
                if (isPicture)
                    out += pictureField(picture);
                else if (isLink)
                    out += hyperlinkField(link, resultHtml);
                else
                    out += resultHtml;
                // i now stands on the closing brace, or at the end of the text when the group is
                // never closed, which ends the loop.
                i = end;
                continue;
            }
            if (head.startsWith(QStringLiteral("\\*")) || wordAt(QStringLiteral("\\v")) ||
                wordAt(QStringLiteral("\\fonttbl")) || wordAt(QStringLiteral("\\colortbl")) ||
                wordAt(QStringLiteral("\\stylesheet")) || wordAt(QStringLiteral("\\info")) ||
                wordAt(QStringLiteral("\\pict")) || wordAt(QStringLiteral("\\footnote"))) {
                i = groupEnd(t, i);  // hidden text and destinations carry nothing to show
                continue;
            }
            // Only a group that begins with the control word becomes bold. The step leaves i on
            // the "b", so the walk goes on directly behind it.
            if (head.startsWith(QStringLiteral("\\b")) && !(head.size() > 2 && isLower(head.at(2)))) {
                out += QStringLiteral("<b>");
                closing << QStringLiteral("</b>");
                i += 2;
                continue;
            }
            if (head.startsWith(QStringLiteral("\\i")) && !(head.size() > 2 && isLower(head.at(2)))) {
                out += QStringLiteral("<i class=\"spec\">");
                closing << QStringLiteral("</i>");
                i += 2;
                // The space that ends the control word is dropped here. "{\i Bild: }" thus becomes
                // exactly the "<i class="spec">Bild: </i>" by which LayoutPictureBlocks knows a
                // caption.
                if (i + 1 < t.size() && t.at(i + 1) == u' ')
                    ++i;
                continue;
            }
            if (head.startsWith(QStringLiteral("\\ul"))) {
                out += QStringLiteral("<u>");
                closing << QStringLiteral("</u>");
                qsizetype j = i + 4;
                while (j < t.size() && isAsciiLetter(t.at(j)) && t.at(j).isLower())
                    ++j;
                i = j - 1;
                continue;
            }
            // A group without a tag still needs an entry, or its "}" would take the closing tag of
            // the group around it.
            closing << QString();
            continue;
        }
        if (c == u'}') {
            // A "}" without an open group is dropped.
            if (!closing.isEmpty())
                out += closing.takeLast();
            continue;
        }
        if (c != u'\\') {
            if (skipChars > 0) {
                --skipChars;
                continue;
            }
            if (c.unicode() == 0x92) {
                out += QStringLiteral("&#39;");
                continue;
            }
            // A run of plain text is escaped at once (a character outside the basic plane
            // keeps its two halves together).
            qsizetype j = i + 1;
            while (j < t.size() && !isRtfSpecial(t.at(j)))
                ++j;
            out += EscapeText(t.mid(i, j - i));
            i = j - 1;
            continue;
        }
        // A single backslash at the very end has nothing to escape and is dropped.
        if (i + 1 >= t.size())
            break;
        const QChar n = t.at(i + 1);
        if (n == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (n == u'{' || n == u'}') {
            out += n;
            ++i;
            continue;
        }
        if (n == u'\'') {
            if (i + 3 < t.size() && hexValue(t.at(i + 2)) >= 0 && hexValue(t.at(i + 3)) >= 0) {
                // For "\'e4" this is 14 * 16 + 4 = 228, or 0xe4, which the table turns into
                // "&auml;".
                const int byte = hexValue(t.at(i + 2)) * 16 + hexValue(t.at(i + 3));
                i += 3;
                if (skipChars > 0) {
                    --skipChars;
                    continue;
                }
                const auto it = hexTable().constFind(byte);
                out += it != hexTable().constEnd() ? it.value()
                                                   : EscapeText(QString(Cp1252ByteToChar(static_cast<unsigned char>(byte))));
            } else {
                // Without two hex digits only the "\'" is dropped and what follows stays as text.
                ++i;
            }
            continue;
        }
        if (n == u'~') {
            out += QStringLiteral("&nbsp;");
            ++i;
            continue;
        }
        if (n == u'_') {
            out += u'-';
            ++i;
            continue;
        }
        // Other control symbols, such as the optional hyphen "\-", show nothing.
        if (!isAsciiLetter(n)) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < t.size() && isAsciiLetter(t.at(j)))
            ++j;
        const QString word = t.mid(i + 1, j - i - 1);
        // The parameter takes at most ten characters including its sign, and one space behind it
        // belongs to the control word. In "\fs24 Text" the word is "fs", the parameter "24", and
        // the walk goes on at the "T".
        qsizetype k = j;
        if (k < t.size() && t.at(k) == u'-')
            ++k;
        while (k < t.size() && t.at(k).isDigit() && k - j < 10)
            ++k;
        const QString param = t.mid(j, k - j);
        if (k < t.size() && t.at(k) == u' ')
            ++k;
        i = k - 1;
        skipChars = 0;
        if (word == QLatin1String("par"))
            out += QStringLiteral("<br>");
        else if (word == QLatin1String("line"))
            out += QStringLiteral("<br>\r\n");
        else if (word == QLatin1String("tab"))
            out += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
        else if (word == QLatin1String("lquote") || word == QLatin1String("rquote"))
            out += QStringLiteral("&#39;");
        else if (word == QLatin1String("ldblquote") || word == QLatin1String("rdblquote"))
            out += QStringLiteral("&quot;");
        else if (word == QLatin1String("u")) {
            bool ok = false;
            int code = param.toInt(&ok);
            if (code < 0)
                code += 65536;
            // A missing, zero or too large number becomes the null character, for which nothing is
            // written.
            const QChar unit(static_cast<char16_t>(ok && code > 0 && code < 65536 ? code : 0));
            if (unit.isHighSurrogate()) {
                highSurrogate = unit;  // the pair's second half follows as the next escape
            } else if (unit.isLowSurrogate()) {
                if (!highSurrogate.isNull())
                    out += EscapeText(QString(highSurrogate) + unit);
                highSurrogate = QChar();
            } else if (!unit.isNull()) {
                out += EscapeText(QString(unit));
                highSurrogate = QChar();
            }
            // One fallback character is the default of RTF.
            skipChars = 1;
        }
    }
    // Groups left open at the end are closed, so the page keeps its structure.
    while (!closing.isEmpty())
        out += closing.takeLast();
    return out;
}

// Closes off one picture cell for the table. With overlays on, the "rel" attribute goes in before
// the first ">", which is the end of the opening link tag, and the counter in it joins the
// pictures of one text into a group. A cell that already has a "rel" keeps it.
void RtfPage::addPictureCell(QString cell, QStringList& cells) const {
    cell.replace(QStringLiteral("<br></small>"), QStringLiteral("</small>"));
    if (s_.overlays && !cell.contains(QStringLiteral("rel="))) {
        const qsizetype gt = cell.indexOf(u'>');
        if (gt >= 0)
            cell.insert(gt, QStringLiteral(" rel=\"lightbox") + QString::number(pictureCounter_) + u'"');
    }
    cells << cell;
}

QString RtfPage::buildPictureTable(QStringList& cells) const {
    const int n = int(cells.size());
    const int C = std::clamp(s_.columns, 2, 5);
    int columns = n;
    // Fewer pictures than C stand in one row. Otherwise one column less is taken if that costs no
    // extra row: with C = 4, nine pictures need three rows either way and get 3 columns, while
    // eight need three rows or two and get 4.
    if (n >= C) {
        const auto rows = [n](int c) { return (n + c - 1) / c; };
        columns = rows(C - 1) <= rows(C) ? C - 1 : C;
    }
    // Keeps the divisions below from dividing by zero when there are no cells.
    columns = std::max(columns, 1);
    QString table = QStringLiteral("\r\n<table cellSpacing=\"5\" cellPadding=\"5\" border=\"0\">\r\n<colgroup width=\"") +
                    QString::number(92 / columns) + QStringLiteral("%\" span=\"") + QString::number(columns) +
                    QStringLiteral("\"></colgroup>");
    for (int i = 0; i < n; ++i) {
        if (i % columns == 0)
            table += QStringLiteral("<tr>");
        QString cell = cells.at(i).trimmed();
        if (cell.endsWith(QStringLiteral("<br>")))
            cell.chop(4);
        table += QStringLiteral("<td valign=\"top\">") + cell.trimmed() + QStringLiteral("</td>");
        // The last cell closes its row even when the row is not full.
        if (i % columns == columns - 1 || i == n - 1)
            table += QStringLiteral("</tr>");
    }
    table += QStringLiteral("</table>\r\n");
    // The caller's list is emptied so that the next table does not repeat these pictures.
    cells.clear();
    return table;
}

QString RtfPage::LayoutPictureBlocks(const QString& text) {
    // Counted before the early return, so each call has its own number for the lightbox group,
    // with or without pictures.
    ++pictureCounter_;
    if (!text.contains(QStringLiteral("#EoP#")))
        return text;
    QString src = text;
    if (!src.endsWith(QStringLiteral("\r\n")))
        src += QStringLiteral("\r\n");
    QString result;
    QStringList cells;
    QString cell;
    // inCell says that a picture line was read whose cell is not yet in cells. caption says that
    // its "Bild: " line was met, after which further text lines join the cell until a mark,
    // another picture or the end.
    bool inCell = false, caption = false;
    QString lastTableStart;
    bool anyTable = false;
    const auto layout = [&]() {
        if (cells.isEmpty())
            return QString();
        const QString table = buildPictureTable(cells);
        // The table's opening part is kept so that the last table can be found again in the result
        // once the loop is over.
        lastTableStart = table.left(table.indexOf(QStringLiteral("</colgroup>")));
        anyTable = true;
        return table;
    };
    const auto finishCell = [&]() {
        if (inCell)
            addPictureCell(cell + QStringLiteral("</small>"), cells);
        inCell = false;
        caption = false;
        cell.clear();
    };
    const auto stripTrailingBreaks = [&]() {
        while (result.endsWith(QStringLiteral("<br>")))
            result.chop(4);
    };
    for (const QString& raw : src.split(QStringLiteral("\r\n"))) {
        QString l = raw.trimmed();
        if (l.contains(QStringLiteral("#EoP#"))) {
            // The mark ends the picture's cell but does not build the table, so pictures of blocks
            // that follow each other share one. Only ordinary text or the end of the input brings
            // the table out.
            finishCell();
            l.remove(QStringLiteral("#EoP#<br>"));
            l.remove(QStringLiteral("#EoP#"));
            if (!l.isEmpty())
                result += l;
            continue;
        }
        if (l.contains(QStringLiteral("<img src="))) {
            finishCell();
            // The "<small>" opened here is closed by finishCell.
            cell = l + QStringLiteral("<small>");
            inCell = true;
            continue;
        }
        if (l.isEmpty() || l.startsWith(QStringLiteral("<br>"))) {
            // Breaks between pictures land in the result ahead of the table still to come, and
            // stripTrailingBreaks takes them off again when text follows. Inside a cell they are
            // dropped.
            if (!inCell)
                result += l;
            continue;
        }
        if (inCell && (caption || l.contains(QStringLiteral("<i class=\"spec\">Bild: </i>")))) {
            cell += l;
            caption = true;
            continue;
        }
        finishCell();
        // The waiting pictures came before this line of text, so their table has to be written
        // first.
        if (!cells.isEmpty()) {
            stripTrailingBreaks();
            result += layout();
        }
        result += l;
    }
    finishCell();
    // Pictures at the end have no text after them to bring out their table.
    result += layout();
    if (anyTable) {
        // One break directly before the last table goes, and one directly after a table. The table
        // brings its own spacing, so these would only add empty lines.
        const qsizetype at = result.lastIndexOf(lastTableStart);
        if (at >= 4 && result.mid(at - 4, 4) == QLatin1String("<br>"))
            result.remove(at - 4, 4);
        result.replace(QStringLiteral("</table>\r\n<br>"), QStringLiteral("</table>\r\n"));
    }
    result.remove(QStringLiteral("#EoP#"));
    return result;
}

namespace {
// The letters of Latin-1 without 0xD7 and 0xF7, the multiplication and division signs that lie
// among them.
bool isNameLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u <= 0xD6) || (u >= 0xD8 && u <= 0xF6) ||
           (u >= 0xF8 && u <= 0xFF);
}
}  // namespace

namespace {
struct EmphasisTags {
    QString boldOpen, boldClose, italicOpen, italicClose;
};

// A mark stands behind the text it applies to: it becomes the closing tag, and the opening tag is
// set by going backwards. Both searches start at index 1, because a mark at the very beginning has
// nothing before it to emphasise. Each pass uses up one mark, so the loops end.
QString placeEmphasisMarks(const QString& text, const EmphasisTags& tags) {
    QString t = text;
    for (;;) {
        const qsizetype p = t.indexOf(QChar(0xA7), 1);
        if (p < 1)
            break;
        t.replace(p, 1, tags.boldClose);
        // Bold reaches back to the nearest digit and includes it: "7 Karl§" becomes "<b>7
        // Karl</b>". Without a digit it starts at the beginning of the text.
        qsizetype q = p - 1;
        while (q >= 0 && !t.at(q).isDigit())
            --q;
        t.insert(q < 0 ? 0 : q, tags.boldOpen);
    }
    for (;;) {
        const qsizetype p = t.indexOf(QChar(0xB0), 1);
        if (p < 1)
            break;
        t.replace(p, 1, tags.italicClose);
        // Italic covers one word, and the tag goes before the character that ends the search:
        // "Anna Maria°" stops at the space, index 4, and gives "Anna<i> Maria</i>". "&" and ";"
        // count as part of the word, so a letter written as an entity does not cut it short.
        qsizetype q = p - 1;
        while (q >= 0 && (isNameLetter(t.at(q)) || t.at(q) == u'&' || t.at(q) == u';' || t.at(q) == u'}'))
            --q;
        t.insert(q < 0 ? 0 : q, tags.italicOpen);
    }
    return t;
}

// Stand-ins for the tags while the marks are placed on the plain text: noncharacters, taken
// out of the data first, so that nothing of the data can pose as one.
constexpr char16_t kStandIns[] = {0xFDD0, 0xFDD1, 0xFDD2, 0xFDD3};
}  // namespace

// For text that is already HTML: nothing is escaped here. Plain text belongs in
// EscapedWithEmphasis.
QString EmphasisMarksToHtml(const QString& text) {
    return placeEmphasisMarks(text, {QStringLiteral("<b>"), QStringLiteral("</b>"), QStringLiteral("<i>"),
                                     QStringLiteral("</i>")});
}

QString EscapedWithEmphasis(const QString& text) {
    // Most names carry neither a mark nor a stand-in: they are only escaped.
    const bool marked = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == 0xA7 || u == 0xB0 || (u >= kStandIns[0] && u <= kStandIns[3]);
    });
    if (!marked)
        return EscapeText(text);
    QString t = text;
    for (char16_t c : kStandIns)
        t.remove(QChar(c));
    // The marks are placed while every letter is still one character; the escaping comes after,
    // so that no tag lands inside the entity of a letter.
    t = placeEmphasisMarks(t, {QChar(kStandIns[0]), QChar(kStandIns[1]), QChar(kStandIns[2]), QChar(kStandIns[3])});
    t = EscapeText(t);
    const QString tags[] = {QStringLiteral("<b>"), QStringLiteral("</b>"), QStringLiteral("<i>"), QStringLiteral("</i>")};
    for (int i = 0; i < 4; ++i)
        t.replace(EscapeText(QString(QChar(kStandIns[i]))), tags[i]);
    return t;
}

// Makes one table of each run of neighbouring lines that hold a tab. The first tab parts the two
// cells and later ones stay inside the second. Lines without a tab close the table and pass
// through unchanged.
QString TabLinesToTable(const QString& text) {
    if (!text.contains(u'\t'))
        return text;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The piece after the last "\r\n" is never made a row. For text that ends in a line end it is
    // empty, and taking it off avoids an extra blank line.
    const QString tail = lines.takeLast();
    QString out;
    bool open = false;
    for (QString l : lines) {
        if (l.contains(u'\t')) {
            l.remove(QStringLiteral("<br>"));
            if (!open)
                out += QStringLiteral("\r\n<table cellSpacing=\"4\" cellPadding=\"0\" width=\"100%\" border=\"0\">\r\n");
            open = true;
            const qsizetype tab = l.indexOf(u'\t');
            out += QStringLiteral("<tr><td valign=\"top\" width=\"12%\">") + l.left(tab) +
                   QStringLiteral("</td><td valign=\"top\">") + l.mid(tab + 1) + QStringLiteral("</td></tr>\r\n");
        } else {
            if (open)
                out += QStringLiteral("</table>\r\n");
            open = false;
            out += l + QStringLiteral("\r\n");
        }
    }
    if (open)
        out += QStringLiteral("</table>\r\n");
    if (!tail.isEmpty())
        out += tail + QStringLiteral("\r\n");
    return out;
}

// Unlike TabLinesToTable this gives a cell to each tab. The text has to stand inside an open
// "<p>": a table closes that paragraph and opens a new one behind itself, and the result ends with
// a fresh "<p>" that the caller goes on from.
QString TabParagraphsToTable(const QString& text) {
    if (!text.contains(u'\t'))
        return text;
    // Text that still has RTF paragraph marks is split at these, other text at plain line ends.
    // The same separator is put back behind parts without a tab.
    const QString sep = text.contains(QStringLiteral("\r\n\\par ")) ? QStringLiteral("\r\n\\par ") : QStringLiteral("\r\n");
    QStringList parts = text.split(sep);
    const QString rest = parts.takeLast();
    QString out;
    bool open = false;
    for (QString p : parts) {
        if (p.contains(u'\t')) {
            p.replace(u'\t', QStringLiteral("</td><td valign=\"top\">&nbsp;&nbsp;"));
            p.remove(QStringLiteral("<br>"));
            if (!open)
                out += QStringLiteral("</p><table cellSpacing=\"3\" cellPadding=\"0\" border=\"0\">\r\n");
            open = true;
            out += QStringLiteral("<tr><td valign=\"top\">") + p + QStringLiteral("</td></tr>");
        } else {
            if (open)
                out += QStringLiteral("</table>\r\n<p>");
            open = false;
            out += p + sep;
        }
    }
    if (open)
        out += QStringLiteral("</table>\r\n<p>");
    return out + rest + QStringLiteral("<p>");
}

QString RestoreUmlauts(const QString& text) {
    QString t = text;
    // "Qu" and "qu" are hidden first, or the "ue" in "Quelle" would become an umlaut. As "§" and
    // "%" are turned back at the end, the text must not hold either of them itself.
    t.replace(QStringLiteral("Qu"), QString(QChar(0xA7)));
    t.replace(QStringLiteral("qu"), QStringLiteral("%"));
    static const QString vowels = QString::fromUtf8("AEOUaeouÄÖÜäöü");
    const std::pair<QString, QString> pairs[] = {{QStringLiteral("ae"), QString::fromUtf8("ä")},
                                                 {QStringLiteral("oe"), QString::fromUtf8("ö")},
                                                 {QStringLiteral("ue"), QString::fromUtf8("ü")}};
    for (const auto& [pair, umlaut] : pairs) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype p = t.indexOf(pair, from);
            if (p < 0)
                break;
            // After a vowel the two letters are usually no umlaut: "Mueller" becomes "Müller",
            // while "Bauer" keeps its "ue" because of the "a" before it.
            if (p > 0 && vowels.contains(t.at(p - 1)))
                break;  // this pair stays from here on
            t.replace(p, 2, umlaut);
            // The search goes on behind the new letter, which is one character where two stood
            // before.
            from = p + 1;
        }
    }
    // The capital forms are replaced wherever they occur, without a look at the letter before:
    // "Aerzte" becomes "Ärzte".
    t.replace(QStringLiteral("Ae"), QString::fromUtf8("Ä"));
    t.replace(QStringLiteral("Oe"), QString::fromUtf8("Ö"));
    t.replace(QStringLiteral("Ue"), QString::fromUtf8("Ü"));
    t.replace(QChar(0xA7), QStringLiteral("Qu"));
    t.replace(u'%', QStringLiteral("qu"));
    return t;
}

// Takes off one break only; the 6 is the length of "<br>" plus the two characters of the line end.
void RemoveTrailingBreak(QString& text) {
    if (text.endsWith(QStringLiteral("<br>\r\n")))
        text.chop(6);
}

// The 8 is the length of "</div>" plus the line end. Text that ends in any other way stays as it
// is.
void RemoveTrailingDivEnd(QString& text) {
    if (text.endsWith(QStringLiteral("</div>\r\n")))
        text.chop(8);
}

}  // namespace html
