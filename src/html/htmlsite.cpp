/*
 * Turns texts into page-ready ASCII markup, lays out the folder paths of a site and builds the
 * links between its pages. Text goes through a markup escaper first and through AsciiEntities
 * last, whichever public escaper is called. The person links rest on PersonPageOf, which looks the
 * person up in the work table and thereby moves that table's cursor; index and source links do the
 * same with their own tables. A target that cannot be linked gives an empty text, the plain text
 * or an empty script literal, so callers can write the result without a lookup of their own.
 */
#include "html/htmlsite.h"

#include "common/foldercontainment.h"
#include "common/htmltext.h"
#include "common/memomarkup.h"
#include "familydb/fields.h"
#include "html/sitetables.h"
#include "html/sitetext.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFileInfo>

namespace html {

namespace f = familydb::fields;

namespace {

// Writes the decimal form, so "ü" (0xFC) becomes "&#252;".
void appendEntity(QString& out, uint code) {
    out += QLatin1String("&#");
    out += QString::number(code);
    out += u';';
}

}  // namespace

QString AsciiEntities(const QString& html) {
    // Every text of every page passes here, most of it plain ASCII: that comes back as it is,
    // and a text with other letters is copied once, its ASCII runs as they stand.
    const auto* p = reinterpret_cast<const char16_t*>(html.utf16());
    // Counts UTF-16 units, not characters: a character beyond U+FFFF takes two of them.
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n && p[i] < 0x80)
        ++i;
    if (i == n)
        return html;
    QString out;
    // Only a starting size; the text grows further where several letters become entities of five
    // or more characters.
    out.reserve(n + 16);
    out.append(QStringView(p, i));
    while (i < n) {
        const char16_t c = p[i];
        if (c < 0x80) {
            qsizetype run = i + 1;
            while (run < n && p[run] < 0x80)
                ++run;
            out.append(QStringView(p + i, run - i));
            i = run;
        } else if (!QChar::isSurrogate(c)) {
            appendEntity(out, c);
            ++i;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            // Both halves make one code: D83D followed by DE00 gives 128512. Two units are
            // consumed, or the low half would be read again as a lone surrogate.
            appendEntity(out, QChar::surrogateToUcs4(c, p[i + 1]));
            i += 2;
        } else {
            // A lone surrogate stands for the replacement character, as toUcs4 reads it.
            for (const uint code : QStringView(p + i, 1).toUcs4())
                appendEntity(out, code);
            ++i;
        }
    }
    return out;
}

// Markup characters are escaped before the entities are made. In the other order the "&" of
// "&#252;" would itself turn into "&amp;" and the page would show the code.
QString EscapeText(const QString& text) {
    QString t = HtmlEscapeText(text);
    return AsciiEntities(t);
}

QString EscapeAttribute(const QString& text) { return AsciiEntities(HtmlEscapeAttribute(text)); }

QString EscapeUrl(const QString& target) {
    const QString t = target.trimmed();
    // The test sees the same trimmed text that is written, so leading blanks cannot make the two
    // differ.
    if (t.isEmpty() || !IsSafeLinkTarget(t))
        return QString();
    return EscapeAttribute(t);
}

bool IsLinkableWebAddress(const QString& word) {
    const QString w = word.trimmed();
    return !w.isEmpty() && !w.contains(u' ') &&
           (w.startsWith(QStringLiteral("http:"), Qt::CaseInsensitive) ||
            w.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive) ||
            w.startsWith(QStringLiteral("www."), Qt::CaseInsensitive));
}

bool IsSafeFolderName(const QString& name) {
    QString n = name;
    // MakeSiteFolders removes blanks in the same way, so the name tested is the name used: ". ."
    // counts as ".." and is refused.
    n.remove(u' ');
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        return false;
    for (QChar c : n)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c == u'*' || c == u'?' || c == u'"' ||
            c == u'<' || c == u'>' || c == u'|')
            return false;
    return true;
}

QString SafeFileName(const QString& name) {
    QString n = name;
    // Both kinds of separator are made one first, so that the last part is found in mixed paths
    // too: "a\b/c.jpg" gives "c.jpg". A name ending in a separator has an empty last part and
    // gives the empty text.
    n.replace(u'\\', u'/');
    n = n.section(u'/', -1);
    n = n.trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(u':'))
        return QString();
    for (QChar c : n)
        if (c.unicode() < 0x20)
            return QString();
    return n;
}

// Only composes paths and creates nothing on disk. Main path "D:/web" and theme "Mein Stamm" give
// "D:/web/MeinStamm/html/images/" for the pictures. On refusal every path stays empty, which
// valid() reports as false.
SiteFolders MakeSiteFolders(const QString& mainPath, const QString& theme) {
    SiteFolders s;
    QString t = theme;
    t.remove(u' ');
    if (!IsSafeFolderName(t) || mainPath.trimmed().isEmpty())
        return s;
    s.mainPath = mainPath;
    if (!s.mainPath.endsWith(u'/'))
        s.mainPath += u'/';
    s.site = s.mainPath + t + u'/';
    s.html = s.site + QStringLiteral("html/");
    s.images = s.html + QStringLiteral("images/");
    s.docs = s.html + QStringLiteral("docs/");
    s.avmedia = s.html + QStringLiteral("avmedia/");
    return s;
}

bool SiteFoldersAreOwn(const SiteFolders& folders) {
    // The canonical path is empty for a folder that does not exist, so a missing main path fails
    // here.
    const QString base = QFileInfo(folders.mainPath).canonicalFilePath();
    if (base.isEmpty())
        return false;
    for (const QString& dir : {folders.site, folders.html, folders.images, folders.docs, folders.avmedia}) {
        // cleanPath takes off the closing "/", so that the link test looks at the folder entry
        // itself and not at what it leads to.
        const QFileInfo fi(QDir::cleanPath(dir));
        // Tested before exists(), because a link to a missing target counts as not existing and
        // would otherwise pass. A folder that is simply absent does pass.
        if (fi.isSymLink())
            return false;
        if (fi.exists() && !IsInsideFolder(fi.canonicalFilePath(), base, FolderItself::DoesNotCount, FolderLinks::AsWritten))
            return false;
    }
    return true;
}

namespace {

// The page number and anchor of a person: false without a row.
QString personHref(int page, int pn) {
    return PageFileName(QStringLiteral("p"), page) + QStringLiteral("#P") + QString::number(pn);
}

// Begins with a blank, since it is put directly behind the closing quote of the href.
QString markCall(int pn) {
    return QStringLiteral(" onclick=\"javascript:vlnt_markiere('P") + QString::number(pn) + QStringLiteral("')\"");
}

bool personPage(const SiteLinkTables& t, int pn, int& page) { return PersonPageOf(t, pn, page); }

}  // namespace

// Leaves the work table on the person's row when found. `page` is set only on success; a number of
// 0 or less is nobody.
bool PersonPageOf(const SiteLinkTables& t, int pn, int& page) {
    if (!t.work || !t.work->isActive() || pn <= 0)
        return false;
    if (!t.work->findKey({pn}))
        return false;
    page = t.work->value(f::Lfd).toInt();
    return true;
}

// Does no lookup: the caller vouches that `page` is the page of pn. The tag is left open for the
// caller's text and "</a>".
QString PersonLinkOnPage(const SiteLinkTables& t, int pn, int page, bool marked) {
    QString link = QStringLiteral("<a href=\"") + personHref(page, pn) + u'"';
    if (marked && t.markTargets)
        link += markCall(pn);
    return link + u'>';
}

QString IndexEntryLink(const SiteLinkTables& t, const QString& name) {
    if (!t.names || !t.names->isActive() || name.isEmpty() || !t.names->findKey({name}))
        return QString();
    // These are the numbers AssignIndexPageNumbers stores, so the table has to be numbered before
    // links are built.
    const int file = t.names->value(names::FileNr).toInt();
    const int fn = t.names->value(names::FN).toInt();
    return QStringLiteral("<a href=\"") + PageFileName(QStringLiteral("i"), file) + QStringLiteral("#r") +
           QString::number(fn) + QStringLiteral("\">");
}

QString PersonLink(const SiteLinkTables& t, int pn) {
    int page = 0;
    if (!personPage(t, pn, page))
        return QString();
    return PersonLinkOnPage(t, pn, page, false);
}

QString MarkedPersonLink(const SiteLinkTables& t, int pn) {
    int page = 0;
    if (!personPage(t, pn, page))
        return QString();
    return PersonLinkOnPage(t, pn, page, true);
}

QString PersonDataLink(const SiteLinkTables& t, int pn) {
    int page = 0;
    if (!personPage(t, pn, page))
        return QStringLiteral("\"\"");
    // Single quotes delimit the literal, so the double quotes of the href need no escaping.
    return QStringLiteral("'<a href=\"../") + personHref(page, pn) + QStringLiteral("\">Personendaten</a>'");
}

QString MiniPersonLink(const SiteLinkTables& t, int pn, const QString& text) {
    int page = 0;
    if (!personPage(t, pn, page))
        return text;
    return QStringLiteral("<a class=\"at_mini\" href=\"") + personHref(page, pn) + u'"' +
           (t.markTargets ? markCall(pn) : QString()) + u'>' + text + QStringLiteral("</a>");
}

QString miniPersonLinkTag(const SiteLinkTables& t, int pn) {
    const QString link = PersonLink(t, pn);
    // mid(3) drops the leading "<a " of the finished link and the new start with the class takes
    // its place.
    return link.isEmpty() ? link : QStringLiteral("<a class=\"nf_mini\" ") + link.mid(3);
}

QString SourceLink(const SiteLinkTables& t, const QString& key) {
    // The source list writes no row for a web address: it is linked as the address.
    if (IsWebAddress(key))
        return IsLinkableWebAddress(key) ? HtmlLink(key) : EscapeText(key);
    const QString shown = EscapeText(key);
    // The raw key is looked up, while the escaped one is shown; an escaped key would miss its row.
    if (!t.sourceKeysFromTexts || !t.sources || !t.sources->isActive() || key.isEmpty() || !t.sources->findKey({key}))
        return shown;
    const int num = t.sources->value(f::Num).toInt();
    if (num <= 0)
        return shown;
    // Sixteen entries share a page: numbers 1 to 16 lie on page 0, number 17 on page 1.
    return QStringLiteral("<a href=\"") + PageFileName(QStringLiteral("q"), (num - 1) / 16) + QStringLiteral("#r") +
           QString::number(num) + QStringLiteral("\">") + shown + QStringLiteral("</a>");
}

QString NbspText(const QString& text) {
    QString t = text;
    return t.replace(u' ', QStringLiteral("&nbsp;"));
}

// Escaping has to come first, or the "&" of each "&nbsp;" would be escaped as well.
QString HtmlNbspText(const QString& text) { return NbspText(EscapeText(text)); }

namespace {
// Also closes the link and the right-aligned box that the two arrow line writers open.
QString arrowImage(int direction) {
    return direction < 0
               ? QStringLiteral("<img src=\"images/arrowup.gif\" alt=\"vorhergehende Seite\" border=\"0px\"></a></div>")
               : QStringLiteral("<img src=\"images/arrowdn.gif\" alt=\"folgende Seite\" border=\"0px\"></a></div>");
}
}  // namespace

QString PageArrowLine(int direction, int entry, int page, const QString& prefix) {
    // A page of a lower index frame names its own frame, since a base target such as "right" would
    // otherwise send the arrow link elsewhere.
    const QString target = prefix.contains(QStringLiteral("unten")) ? QStringLiteral(" target=\"inxunten\"") : QString();
    return QStringLiteral("<div align=\"right\"><a href=\"") + PageFileName(prefix, page) + QStringLiteral("#r") +
           QString::number(entry) + u'"' + target + u'>' + arrowImage(direction);
}

QString PersonPageArrowLine(const SiteLinkTables& t, int direction, int pn) {
    const QString link = MarkedPersonLink(t, pn);
    if (link.isEmpty())
        return QString();
    return QStringLiteral("<div align=\"right\">") + link + arrowImage(direction);
}

// Running numbers 0 to 31 give page 0 and 32 gives page 1. With one person a page the number is
// the PN, so it does not shift when other persons are added.
int PersonPageNumber(int runningNumber, int pn, bool onePersonPerPage) {
    return onePersonPerPage ? pn : runningNumber / 32;
}

}  // namespace html
