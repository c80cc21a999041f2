/*
 * Writes a site's source index, its list of sources and the collected source texts as HTML.
 * WriteSourceList first numbers the rows in key order, then goes through the same key list for the
 * index and again for the list pages, so links and anchors agree; SourceDescriptionHtml supplies
 * the text of a row. SourceTextPages keeps its own frame across calls: WriteSourceTextEntry
 * changes pages by the entry number, SourceRefLink computes the page from the same number, and
 * Close or the destructor ends the last page.
 */
#include "html/sourcepages.h"

#include "common/htmltext.h"
#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "familydb/fields.h"
#include "html/sitetext.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QRegularExpression>

namespace html {

namespace {

namespace sqf = familydb::fields;

// Index links and page changes both divide the zero-based position by this: key 17 has position 16
// and stands on page 1. Links built elsewhere must use the same size.
constexpr int kSourceRowsPerPage = 16;

const QString& kSourceNum = sqf::Num;

// A key that names a web address is shown as a link and gets no list row.
bool sourceKeyIsAddress(const QString& key) { return IsWebAddress(key); }

// Memo text from the data as HTML: the program's memo markup applied, every character of the
// user's text escaped.
QString sourceMemoHtml(const QString& memo, bool withConfidential) {
    QString html = RtfToHtml(MemoToRtf(memo, withConfidential, false));
    static const QRegularExpression trailingBreaks(QStringLiteral("(<br>\\s*)+$"));
    html.remove(trailingBreaks);
    return AsciiEntities(html.trimmed());
}

void sourceListPageHead(PageFrame& frame, int page, int previousNum) {
    frame.WriteHtmlHead(HeadEnd | HeadJumpMarks | HeadOverlays, PageFileName(QStringLiteral("q"), page),
                        QStringLiteral("QuellenListe"));
    // With HeadEnd the head leaves the body tag unclosed, so that attributes can still follow;
    // this line closes it.
    frame.line(QStringLiteral(">"));
    if (page > 0) {
        frame.copyAsset(QStringLiteral("arrowup.gif"), frame.folders().images);
        frame.copyAsset(QStringLiteral("arrowdn.gif"), frame.folders().images);
        frame.line(PageArrowLine(-1, previousNum, page - 1, QStringLiteral("q")));
    }
    frame.line(page == 0 ? QStringLiteral("<h2 align=\"center\">QuellenListe</h2>")
                         : QStringLiteral("<h2 align=\"center\">QuellenListe, Forts.</h2>"));
    frame.line(QStringLiteral("<table border=\"4\" cellspacing=\"0\" cellpadding=\"3\" bgcolor=\"#EEEEEE\" width=\"100%\">"
                              "<tr><th width=\"10%\">Referenz</th><th>Beschreibung</th></tr>"));
}

}  // namespace

// Moves the cursor of quellen to the key. A table that is not active gives the same answer as an
// unknown key, because it is not opened here.
QString SourceDescriptionHtml(db::Table* quellen, const QString& key, const SourceListOptions& o) {
    if (!quellen || !quellen->isActive() || !quellen->findKey({key}))
        return QStringLiteral("nicht definiert");
    QString memo = quellen->value(sqf::Memo).toString();
    // Stripped before the line cut, or a memo beginning with an empty line would be reduced to
    // nothing, and before the slash test, which looks at the first character.
    while (!memo.isEmpty() && memo.front().isSpace())
        memo.remove(0, 1);
    if (o.firstLineOnly) {
        const qsizetype end = memo.indexOf(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        if (end >= 0)
            memo.truncate(end);
    }
    // White space alone counts as empty. The meaning is plain text, so it is escaped and does not
    // pass through the memo conversion.
    if (memo.trimmed().isEmpty())
        return EscapeText(quellen->value(QStringLiteral("Bedeutung")).toString());
    QString link;
    if (memo.startsWith(u'/')) {
        memo.remove(0, 1);
        while (!memo.isEmpty() && memo.front() == u' ')
            memo.remove(0, 1);
        const QString address = WebAddressAt(memo, 1);
        if (!address.isEmpty() && IsWebAddress(address)) {
            // The address contains slashes itself, so it is removed before the closing slash is
            // searched. "/address/ Text" thus gives the link, a non-breaking space and the
            // converted text.
            memo.remove(0, memo.indexOf(address) + address.size());
            const qsizetype slash = memo.indexOf(u'/');
            memo = slash < 0 ? QString() : memo.mid(slash + 1);
            link = HtmlLink(address);
            if (!memo.trimmed().isEmpty())
                link += QStringLiteral("&nbsp;");
        }
    }
    // The link is joined after the conversion, so its tags are not escaped as user text.
    return link + sourceMemoHtml(memo, o.withConfidential);
}

// Changes refs: rows may be deleted, num is rewritten and the order is set to Ref. If the index
// page cannot be started, 0 is returned although the rows are already numbered.
int WriteSourceList(PageFrame& frame, db::Table& refs, db::Table* quellen, const QString& title,
                    const SourceListOptions& o) {
    if (!refs.isActive())
        refs.open();
    if (o.keysFromTexts) {
        // Deleting makes the following row current, so the loop advances only past a row it keeps.
        // This has to come before the numbering, which overwrites the num values tested here.
        for (refs.first(); !refs.eof();) {
            if (refs.value(kSourceNum).toInt() <= 0)
                refs.deleteRecord();
            else
                refs.next();
        }
    }
    if (refs.isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Mangels Daten konnte keine Quellenliste erstellt werden"));
        return 0;
    }
    // The numbers follow the key order, so a key's page is (num - 1) / 16 wherever it is
    // linked from.
    QStringList keys;
    refs.setIndexFieldNames(sqf::Ref);
    int n = 0;
    for (refs.first(); !refs.eof(); refs.next()) {
        refs.edit();
        refs.setValue(kSourceNum, ++n);
        refs.post();
        keys << refs.value(sqf::Ref).toString();
    }

    // The index.
    const bool frames = frame.settings().frames;
    // With frames the head stays open for the base tag, so the end of the head and the body tag
    // are written below.
    if (!frame.WriteHtmlHead(frames ? HeadJumpMarks : (HeadEnd | HeadJumpMarks), QStringLiteral("quindex.htm"), title))
        return 0;
    if (frames) {
        frame.line(QStringLiteral("<base target=\"right\">"));
        frame.line(QStringLiteral("</head>"));
        frame.text(QStringLiteral("<body"));
    }
    frame.line(QStringLiteral(">"));
    frame.WritePageHeading(QStringLiteral("Quellen"));
    const QString separator = frames ? QStringLiteral("<br>") : QStringLiteral("&nbsp;");
    // The letter jump line.
    QString letters;
    QChar lastLetter;
    for (const QString& key : keys) {
        const QChar letter = IndexLetter(key);
        if (letter != lastLetter)
            letters += QStringLiteral("<a href=\"#") + EscapeAttribute(QString(letter)) + QStringLiteral("\" target=\"_self\">") +
                       EscapeText(QString(letter)) + QStringLiteral("</a> ");
        lastLetter = letter;
    }
    frame.line(QStringLiteral("<p align=\"center\">") + letters.trimmed() + QStringLiteral("</p>"));
    lastLetter = QChar();
    bool openParagraph = false;
    for (int i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        const QChar letter = IndexLetter(key);
        bool firstOfLetter = false;
        if (letter != lastLetter || !openParagraph) {
            if (openParagraph)
                frame.line(QStringLiteral("</p>"));
            frame.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\">"));
            frame.text(QStringLiteral("<span><a name=\"") + EscapeAttribute(QString(letter)) + QStringLiteral("\"></a>"));
            openParagraph = true;
            firstOfLetter = true;
        }
        lastLetter = letter;
        // An address key links straight to its target. Another key links to its row: i = 19 gives
        // page 19 / 16 = 1 and the anchor r20 in q000001.htm.
        if (sourceKeyIsAddress(key))
            frame.text(HtmlLink(key));
        else
            frame.text(QStringLiteral("<a href=\"") + PageFileName(QStringLiteral("q"), i / kSourceRowsPerPage) +
                       QStringLiteral("#r") + QString::number(i + 1) + QStringLiteral("\">") + EscapeText(key) +
                       QStringLiteral("</a>"));
        if (firstOfLetter)
            frame.text(QStringLiteral("</span>"));
        frame.line(QString());
        frame.line(separator);
    }
    if (openParagraph)
        frame.line(QStringLiteral("</p>"));
    frame.line(QStringLiteral("<hr><em>") + QString::number(keys.size()) + QStringLiteral(" Quellen </em>"));
    frame.WriteHtmlFooter(frames ? FootNoFramesMenu : (FootRule | FootStamp | FootMenu));

    // The list pages.
    if (quellen && !quellen->isActive())
        quellen->open();
    int page = -1;
    for (int i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        // The page change comes before the address test, so a page begins on schedule even when
        // its first key is an address. At i = 16 the old page gets an arrow to key 17, and the new
        // one an arrow back to key 16.
        if (i % kSourceRowsPerPage == 0) {
            if (page >= 0) {
                frame.line(QStringLiteral("</table><hr>"));
                frame.line(PageArrowLine(+1, i + 1, page + 1, QStringLiteral("q")));
                frame.WriteHtmlFooter(FootStamp | FootMenu);
            }
            ++page;
            sourceListPageHead(frame, page, i);
        }
        // A web address has its link in the index; its row stays empty but counts.
        if (sourceKeyIsAddress(key))
            continue;
        QString text = SourceDescriptionHtml(quellen, key, o);
        text.replace(QStringLiteral("<br>\r\n<br>\r\n"), QStringLiteral("<br>\r\n"));
        frame.line(QStringLiteral("<tr valign=\"top\"><td><span><a name=\"r") + QString::number(i + 1) + QStringLiteral("\">") +
                   EscapeText(key) + QStringLiteral("</a></span></td><td>") + text + QStringLiteral("</td></tr>"));
    }
    // The key list is not empty here, so a table is open. The last page gets no forward arrow.
    frame.line(QStringLiteral("</table>"));
    frame.WriteHtmlFooter(FootRule | FootStamp | FootMenu);
    return static_cast<int>(keys.size());
}

// perPage is raised to at least 1 because page numbers are found by dividing by it. No page is
// begun before the first entry arrives.
SourceTextPages::SourceTextPages(const SiteFolders& folders, const FrameSettings& settings, int perPage, bool quotations,
                                 bool media, bool markSourceKey)
    : frame_(std::make_unique<PageFrame>(folders, settings)), perPage_(std::max(1, perPage)), quotations_(quotations),
      media_(media), markKey_(markSourceKey) {
    frame_->setPageFolder(folders.html);
}

SourceTextPages::~SourceTextPages() { Close(); }

bool SourceTextPages::isOpen() const { return frame_->pageOpen(); }
int SourceTextPages::failures() const { return frame_->failures(); }

QString SourceTextPages::heading() const {
    if (media_)
        return quotations_ ? QStringLiteral("Quellenbeschreibungen, -zitate und mediale Quellen")
                           : QStringLiteral("Quellenbeschreibungen, -texte und mediale Quellen");
    return quotations_ ? QStringLiteral("Quellenbeschreibungen und -zitate") : QStringLiteral("Quellenbeschreibungen und -texte");
}

// Uses the same division as WriteSourceTextEntry: with 64 entries a page, number 65 lies in
// t000001.htm. The anchor is the key, not the number. The click handler returns false, which keeps
// the browser from following the link as well.
QString SourceTextPages::SourceRefLink(int number, const QString& key) const {
    return QStringLiteral(" <a href=\"") + PageFileName(QStringLiteral("t"), (number - 1) / perPage_) + u'#' +
           EscapeAttribute(key) +
           QStringLiteral("\" onclick=\"vlnt_Fens(this.href); return false\" target=\"QFens\" class=\"quref\">Q") +
           QString::number(number) + QStringLiteral("</a>");
}

// Entries must come in ascending order without gaps. The page changes at the first number of a
// page; were that number left out, the following entries would stay on the old page while
// SourceRefLink points to the next.
void SourceTextPages::WriteSourceTextEntry(int number, const QString& key, const QString& rtf) {
    if (number < 1)
        return;
    PageFrame& f = *frame_;
    if ((number - 1) % perPage_ == 0 || !f.pageOpen()) {
        const int p = (number - 1) / perPage_;
        if (f.pageOpen()) {
            // The forward link is written only now, because the key of the next page's first entry
            // was not known earlier.
            f.line(QStringLiteral("<hr><table border=\"0\" bgcolor=\"#DDDDDD\" width=\"100%\"><tr><td align=\"right\">") +
                   SourceTextAnchorLink(key, p) +
                   QStringLiteral("<img src=\"images/arrowdn.gif\" alt=\"folgende Seite\"  border=\"0\"></a></td></tr></table>"));
            f.WriteHtmlFooter(FootStamp | FootMenu);
        }
        // Without HeadEnd the head stays open, so this page can write a body tag with its own
        // class and colour. If the page cannot be started, the entry is dropped.
        if (!f.WriteHtmlHead(HeadJumpMarks | HeadOverlays, PageFileName(QStringLiteral("t"), p),
                             QStringLiteral("Quellentexte")))
            return;
        f.line(QStringLiteral("</head>"));
        f.line(QStringLiteral("<body class=\"QuText\" bgcolor=\"#FFFFE0\">"));
        f.copyAsset(QStringLiteral("arrowup.gif"), f.folders().images);
        f.copyAsset(QStringLiteral("arrowdn.gif"), f.folders().images);
        // previousKey_ still names the last entry written before this one, as it is updated at the
        // end of the function.
        if (p > 0 && !previousKey_.isEmpty())
            f.line(QStringLiteral("<table border=\"0\" bgcolor=\"#DDDDDD\" width=\"100%\"><tr><td align=\"right\">") +
                   SourceTextAnchorLink(previousKey_, p - 1) +
                   QStringLiteral("<img src=\"images/arrowup.gif\" alt=\"vorhergehende Seite\"  border=\"0\"></a></td></tr></table><br>"));
        f.line(QStringLiteral("<table border=\"1\" width=\"100%\" bgcolor=\"#F7CF75\">"));
        f.line(f.headingBoxStart() + heading() + (p > 0 ? QStringLiteral(" (Forts.)") : QString()) + f.headingBoxEnd());
        f.line(QStringLiteral("</td></tr></table>"));
    }
    f.line(QStringLiteral("<hr><div class=\"block\"><span><a name=\"") + EscapeAttribute(key) + QStringLiteral("\"></a>"));
    QString text = AsciiEntities(RtfToHtml(rtf).trimmed());
    const QString plain = rtf.trimmed();
    // Tested on the raw text, before any markup: a text that is nothing but an address is replaced
    // by its link.
    if (IsLinkableWebAddress(plain)) {
        text = HtmlLink(plain);
    } else if (markKey_) {
        const qsizetype colon = text.indexOf(u':');
        // Only a plain leading key is coloured: a colon inside a link or entity stays untouched.
        if (colon > 0 && !text.left(colon).contains(u'<') && !text.left(colon).contains(u'&')) {
            qsizetype end = colon;
            // A bracket standing one character after the colon belongs to the key: in "Kb: [12]
            // Text" the colon is at 2 and the closing bracket at 7, so the first eight characters
            // are coloured. A tag in between leaves the colour ending at the colon.
            if (colon + 2 < text.size() && text.at(colon + 2) == u'[') {
                const qsizetype bracket = text.indexOf(u']', colon);
                if (bracket > 0 && !text.mid(colon, bracket - colon).contains(u'<'))
                    end = bracket;
            }
            text = QStringLiteral("<font color=\"#CC3300\">") + text.left(end + 1) + QStringLiteral("</font>") + text.mid(end + 1);
        }
    }
    // Tables typed with blanks keep their columns.
    if (text.count(QStringLiteral("  ")) >= 4)
        text = QStringLiteral("<font face=\"courier new, monospace\">") + text.replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;")) +
               QStringLiteral("</font>");
    else
        text.replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
    text.replace(QStringLiteral("<br>\r\n<br>\r\n<a href="), QStringLiteral("<br>\r\n<a href="));
    f.line(QStringLiteral("(Q") + QString::number(number) + QStringLiteral(")</span>&nbsp;") + text + QStringLiteral("</div>"));
    previousKey_ = key;
}

void SourceTextPages::Close() {
    // The test lets Close be called before the destructor runs, and also when no entry was
    // written.
    if (frame_ && frame_->pageOpen())
        frame_->WriteHtmlFooter(FootRule | FootStamp | FootMenu);
}

}  // namespace html
