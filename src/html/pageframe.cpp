/*
 * Streams HTML pages one at a time through a single writer, from opening the target to committing
 * it. WriteHtmlHead ends the page before it, creates the new one and derives document type, style
 * links and scripts from its flags and the settings; the other Write methods then add their parts
 * through line and text, and WriteHtmlFooter adds the closing tags and commits. A write error is
 * remembered in writeFailed_ until closeFile, which discards such a page and counts it. The
 * settings are read while a page is written, so the run facts behind the menu must be set before
 * its footer. Assets already copied are kept in copied_ across pages.
 */
#include "html/pageframe.h"
#include "common/safefilewriter.h"

#include "common/fileservices.h"
#include "common/foldercontainment.h"
#include "common/showmessage.h"
#include "html/picturerecorder.h"
#include "html/sitetext.h"
#include "platform/interaction/interaction.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

namespace html {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

// The frame keeps its own copy of the settings, so later changes to the run facts must go through
// settings(). Pages go to the html folder until setPageFolder names another.
PageFrame::PageFrame(const SiteFolders& folders, FrameSettings settings)
    : folders_(folders), s_(std::move(settings)), pageFolder_(folders.html) {}

// A page still open here is committed like any other, even if its footer was never written.
PageFrame::~PageFrame() { closeFile(); }

// Does nothing without an open page, so the head, the footer and the destructor can all call it
// and a page is ended and counted once.
void PageFrame::closeFile() {
    if (!file_)
        return;
    // After a failed write the page is cancelled instead of committed, so a truncated page is not
    // put in place. A failed commit sets the same flag, and the count below therefore rises by one
    // per lost page, whichever step failed.
    if (writeFailed_)
        file_->cancel();
    else if (!file_->commit())
        writeFailed_ = true;
    if (writeFailed_)
        ++failures_;
    file_.reset();
}

// Text sent while no page is open is dropped. Writers can thus go on after a refused head without
// checking each call, but their output is lost.
void PageFrame::text(const QString& html) {
    if (!file_)
        return;
    // The entities come first: toLatin1 alone would lose every character outside Latin-1, while
    // after AsciiEntities only ASCII is left to convert.
    const QByteArray bytes = AsciiEntities(html).toLatin1();
    // The error is only noted here; the page stays open and later writes are still tried, and
    // closeFile decides what becomes of it.
    if (!file_->write(bytes))
        writeFailed_ = true;
}

void PageFrame::line(const QString& html) { text(html + kCrLf); }

// Date and time are replaced separately by the fixed values of the settings, so one can be fixed
// while the other follows the clock. The result is markup, joined by "&nbsp;", and must not be
// escaped again as it stands.
QString PageFrame::stamp() const {
    const QString today = s_.today.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) : s_.today;
    const QString time = s_.time.isEmpty() ? QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) : s_.time;
    return today + QStringLiteral("&nbsp;") + time;
}

void PageFrame::WriteDoctype(int kind) {
    if (kind == 0) {
        line(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\""));
        line(QStringLiteral(" \"http://www.w3.org/TR/html4/loose.dtd\">"));
    } else if (kind == 1) {
        line(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\""));
        line(QStringLiteral(" \"http://www.w3.org/TR/html4/frameset.dtd\">"));
    }
}

// True means that the file was put there during this run, now or earlier. A failed copy is not
// recorded, so the next page that needs the asset tries again. `folder` must end with a separator,
// as the name is appended directly.
bool PageFrame::copyAsset(const QString& name, const QString& folder) {
    // The folder is part of the key: the same asset wanted in two folders is copied into both.
    const QString key = folder + name;
    if (copied_.contains(key))
        return true;
    const QString source = s_.headerFolder + name;
    const QString target = folder + name;
    // The containment check stands before mkpath and remove, so a target outside the site neither
    // creates a folder nor deletes a file.
    if (!QFileInfo::exists(source) || !IsInsideFolder(target, folders_.site, FolderItself::DoesNotCount, FolderLinks::AsWritten))
        return false;
    QDir().mkpath(folder);
    // QFile::copy does not overwrite, so a file left from an earlier run has to go first or the
    // copy would fail.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return false;
    copied_.insert(key);
    ++copyCount_;
    return true;
}

// Leaves the page open on success; the caller adds the body and ends with WriteHtmlFooter. The
// page before it is closed first, even when the new name is then rejected.
bool PageFrame::WriteHtmlHead(int flags, const QString& fileName, const QString& title) {
    closeFile();
    QString name = fileName.toLower();
    name.remove(u' ');
    // The name must already equal its cleaned form; it is refused, not corrected, because links
    // elsewhere would still use the given name. "Index Unten.htm" becomes "indexunten.htm" above
    // and is then compared. A refusal here leaves pagePath_ on the previous page and does not
    // raise failures_.
    if (SafeFileName(name) != name || name.isEmpty())
        return false;
    pagePath_ = pageFolder_ + name;
    // Reset only after closeFile above, which still needs the flag of the previous page.
    writeFailed_ = false;
    // A link planted under a page's name is replaced, never written through.
    if (QFileInfo(pagePath_).isSymLink())
        QFile::remove(pagePath_);
    // Each try makes the folder again and uses a new writer. file_ receives only a writer that
    // opened, so pageOpen() stays false when the user gives up.
    for (;;) {
        QDir().mkpath(pageFolder_);
        auto f = std::make_unique<SafeFileWriter>(pagePath_);
        if (f->open()) {
            file_ = std::move(f);
            break;
        }
        ui::interaction().beep();
        if (!ui::interaction().askOkCancel(QStringLiteral("Die Datei \r\n\r\n") + pagePath_ +
                                               QStringLiteral("\r\n\r\nist in Benutzung (durch Browser oder "
                                                              "Textsystem?)\r\nund kann daher nicht geöffnet werden"
                                                              "\r\n\r\nDatei schließen und OK wählen"),
                                           ui::QuestionKind::Error)) {
            // Counted here because closeFile counts only pages that were opened.
            ++failures_;
            return false;
        }
    }
    // Counting starts anew for each page. pictureCounter() hands out a reference to this member,
    // so a writer that keeps the reference sees the reset too.
    pictureCounter_ = -1;
    // The pictures this page shows lead back to it from the picture overview.
    if (PictureRecorder* recorder = ActivePictureRecorder())
        recorder->setOriginPage(QDir(folders_.html).relativeFilePath(pagePath_));
    // Flag and setting must both ask for a frameset. With frames switched off the same call gives
    // a Transitional document, and HeadEnd then starts a body.
    const bool frameset = s_.frames && (flags & HeadFrameset);
    WriteDoctype(frameset ? 1 : 0);
    line(QStringLiteral("<html>"));
    line(QStringLiteral("<head>"));
    line(QStringLiteral("<title>") + EscapeText(title) + QStringLiteral("</title>"));
    line(QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">"));
    line(QStringLiteral("<meta name=\"Generator\" content=\"Vorlind V") + EscapeAttribute(s_.version) +
         QStringLiteral("\">"));
    // The stamp's "&nbsp;" must become a plain blank before EscapeAttribute, which would otherwise
    // escape the ampersand and show the entity as text.
    QString st = stamp();
    st.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    line(QStringLiteral("<meta name=\"Date\" content=\"") + EscapeAttribute(st) + QStringLiteral("\">"));
    line(QStringLiteral("<meta name=\"audience\" content=\"all\">"));
    line(QStringLiteral("<meta name=\"distribution\" content=\"all\">"));
    if (flags & HeadKeywords)
        line(QStringLiteral("<meta name=\"keywords\" content=\"Genealogie, Genealogy, Familienforschung, "
                            "Ahnenforschung, Familien, Vorlind, Ahnen, Ahnenliste\">"));
    line(flags & HeadRobotsIndex ? QStringLiteral("<meta name=\"robots\" content=\"index\">")
                                 : QStringLiteral("<meta name=\"robots\" content=\"noindex\">"));
    // The prefix leads from the page's folder to the html folder, where the styles and scripts are
    // copied. A page outside it gets "html/"; for "index.htm" with the last theme "abc" this
    // becomes "abc/html/". The comparison can be exact because the name is already in lower case.
    QString stylePath = (flags & HeadStylePath) ? QStringLiteral("html/") : QString();
    if (name == QLatin1String("index.htm") && !lastTheme_.isEmpty())
        stylePath = lastTheme_ + u'/' + stylePath;
    const QFileInfo css(s_.cssFile);
    // The heading box follows the style in use: class h_box with the user's style sheet, a font
    // tag without it. headingBoxStart() and headingBoxEnd() are therefore empty until the first
    // head is written. A configured file that does not exist falls back to the built-in block.
    if (!s_.cssFile.isEmpty() && css.isFile()) {
        boxStart_ = QStringLiteral("<tr><td align=\"center\" class=\"h_box\"><b>");
        boxEnd_ = QStringLiteral("</b>") + kCrLf;
        line(QStringLiteral("<style type=\"text/css\">"));
        line(QStringLiteral(".kek  { font-variant:small-caps; font-style:italic; }"));
        line(QStringLiteral("--></style>"));
        line(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + stylePath +
             EscapeAttribute(css.fileName()) + QStringLiteral("\">"));
        // The prefix "css:" keeps this key apart from those of copyAsset, which begin with a
        // folder. The absolute path lets a style sheet changed during the run be copied as well,
        // and a failed copy is tried again with the next page.
        const QString key = QStringLiteral("css:") + css.absoluteFilePath();
        if (!copied_.contains(key) && CopyFileWithUrlRefs(css.absoluteFilePath(), folders_.html)) {
            copied_.insert(key);
            ++copyCount_;
        }
    } else {
        boxStart_ = QStringLiteral("<tr><td align=\"center\"><font size=\"5\"><b>");
        boxEnd_ = QStringLiteral("</b></font>") + kCrLf;
        writeBuiltInStyle();
    }
    // Folding and jump marks share one script and one style sheet, so a page that asks for both
    // still links them once.
    if (((flags & HeadFoldable) && s_.foldable) || ((flags & HeadJumpMarks) && s_.markTargets)) {
        copyAsset(QStringLiteral("vlnbaum.css"), folders_.html);
        copyAsset(QStringLiteral("vlntext.js"), folders_.html);
        line(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + stylePath +
             QStringLiteral("vlnbaum.css\">"));
        line(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\" src=\"") + stylePath +
             QStringLiteral("vlntext.js\"></script>"));
    }
    if ((flags & HeadOverlays) && s_.overlays) {
        line(QStringLiteral("<script type=\"text/javascript\" src=\"") + stylePath + QStringLiteral("spica.js\"></script>"));
        line(QStringLiteral("<script type=\"text/javascript\" src=\"") + stylePath +
             QStringLiteral("lightbox_plus.js\"></script>"));
        line(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + stylePath +
             QStringLiteral("lightbox_plus.css\">"));
        // The links above are written for each such page, the copying is done in one pass per run.
        // setOverlayFilesCopied(true) beforehand skips the copying and keeps the links.
        if (!overlayCopied_) {
            for (const QString& asset : kOverlayAssets)
                copyAsset(asset, folders_.html);
            overlayCopied_ = true;
        }
    }
    // Without HeadEnd the head stays open for further lines, and the caller has to close it and
    // start the body itself.
    if (flags & HeadEnd) {
        line(QStringLiteral("</head>"));
        // A frameset document has no body: its writer goes on with the frameset.
        if (!frameset)
            text(QStringLiteral("<body"));
    }
    return true;
}

// Each list entry becomes one line. The rule for table.menu_m consists of two adjacent literals
// that form a single entry; a comma between them would split the rule over two lines. The HTML
// comment opened in the second entry is closed in the last, so new rules belong between these two.
void PageFrame::writeBuiltInStyle() {
    for (const char* l :
         {"<style type=\"text/css\">", "<!-- body { font-family:Verdana,Arial,Tahoma,sans-serif; background-color:#FFFFF0; }",
          "table { background-color:#FAE29A }",
          "td.at_mini { font-size:10pt; color:#000000; background-image:none; background-color:#EEEEDD; border:1px solid; }",
          "td.m {border:1px solid blue; }", "td.f {border:1px solid red; }",
          "a:link { color:#0000FF; } a:visited { color:#0000FF; } a:hover {  background-color: #FFFF66; }",
          "a.quref:link { color:#999999; font-size:7pt; } a.quref:visited { color:#999999; font-size:7pt; } ",
          "h1  { background-color:#EEEEDD; }", "h2  { background-color:#EEEEDD; }", "h3  { background-color:#EEEEDD; }",
          "i.spec  { color:#996600; }", "b.ehe  { color:#CC3300; }", ".kek  { font-variant:small-caps; font-style:italic; }",
          "div.menu_mt { font-size:1.75em; font-weight:bold; }", ".menu_m a { font-variant:small-caps; }",
          "table.menu_m { background-image:none; background-color:#FFFFF0; padding-top:4px; padding-left: 10px; "
          "padding-right:10px;}",
          "--></style>"})
        line(QString::fromLatin1(l));
}

// The parts appear in the order of the code, whatever the flags. The page is closed at the end, so
// anything written after this call is dropped.
void PageFrame::WriteHtmlFooter(int flags) {
    if (!file_)
        return;
    if (flags & FootRule)
        line(QStringLiteral("<hr>"));
    // An address the user emptied in the settings (or one not safe to link) leaves the name
    // without a link, rather than a link to the page itself.
    const auto outsideLink = [](const QString& url, const QString& inner) {
        const QString href = EscapeUrl(url);
        if (href.isEmpty())
            return inner;
        return QStringLiteral("<a href=\"") + href + QStringLiteral("\" target=\"VLNF\">") + inner +
               QStringLiteral("</a>");
    };
    // Used at most once per page: in the stamp paragraph, or with FootSociety in the society's
    // paragraph.
    const QString program = outsideLink(s_.homePage, QStringLiteral("<b>Vorlind ") + EscapeText(s_.version) +
                                                          QStringLiteral("</b>"));
    if (flags & FootStamp) {
        QString header;
        if (s_.headerLineOn && !s_.headerLine.isEmpty()) {
            const QString raw = s_.headerLine;
            // Only the part before the first comma becomes the mail link: "Familie Muster, Ort"
            // gives the link "Familie Muster" followed by ", Ort". `rest` keeps the comma, so the
            // line reads as entered. Without a comma the whole line is the link.
            const qsizetype comma = raw.indexOf(u',');
            const QString first = comma < 0 ? raw : raw.left(comma);
            const QString rest = comma < 0 ? QString() : raw.mid(comma);
            const QString mailHref = EscapeUrl(QStringLiteral("mailto:") + s_.contact.mail.trimmed());
            // Without an "@" in the address, or when EscapeUrl returns nothing, the header line is
            // written as plain text.
            if (s_.contact.mail.contains(u'@') && !mailHref.isEmpty())
                header = QStringLiteral("<a href=\"") + mailHref + QStringLiteral("\">") + EscapeText(first) +
                         QStringLiteral("</a>") + EscapeText(rest);
            else
                header = EscapeText(raw);
            header += QStringLiteral("<br>\r\n<br>\r\n");
        }
        line(QStringLiteral("<p align=\"center\"><em>") + header + QStringLiteral(" Stand: ") + stamp());
        if (!(flags & FootSociety))
            line(QStringLiteral("<br>\r\nErstellt mit dem Genealogieprogramm ") + program);
        line(QStringLiteral("</em></p>"));
    }
    if (flags & FootSociety)
        line(QStringLiteral("<p align=\"center\"><em>Erstellt mit ") + program +
             QStringLiteral(", dem&nbsp;Genealogieprogramm der <br>\r\n") +
             outsideLink(s_.societyPage, EscapeText(s_.societyName)) + QStringLiteral("</em></p>"));
    if (flags & FootMenu) {
        // With frames a link to the start page is enough; without them the full menu takes its
        // place. startPageLink_ brings its own quotes and target attribute, which is why "href="
        // is followed by no quote.
        if (s_.frames)
            line(QStringLiteral("<p align=\"center\">Gehe zu <a href=") + startPageLink_ +
                 QStringLiteral(">StartSeite</a></p>"));
        else
            WriteMenuLinks();
    }
    // Gives browsers that show no frames the full menu. With frames switched off the flag has no
    // effect.
    if (s_.frames && (flags & FootNoFramesMenu)) {
        line(QStringLiteral("<noframes>"));
        WriteMenuLinks();
        line(QStringLiteral("</noframes>"));
    }
    // This flag alone decides here, while the head also looks at the frames setting. Pass it only
    // for a page that was really opened as a frameset, or a started body stays unclosed.
    if (!(flags & FootFramesetPage))
        line(QStringLiteral("</body>"));
    line(QStringLiteral("</html>"));
    closeFile();
}

// The mode picks one of three menus: 3 for the names-and-places lists, 4 for the descriptions, all
// others for the persons' pages. Apart from the instructions template no file is looked for, so a
// setting switched on without its page being written gives a dead link.
void PageFrame::WriteMenuLinks() {
    const QString nb = QStringLiteral("&nbsp;");
    line(QStringLiteral("<p align=\"center\">Gehe zu <a href=") + startPageLink_ + QStringLiteral(">StartSeite</a>") +
         (s_.mode == 4 ? QStringLiteral("<br>\r\n") : nb));
    // The trailing "&nbsp;" separates an entry from the next one; `space` set to false leaves it
    // out.
    const auto entry = [&](const QString& e, bool space = true) { line(e + (space ? nb : QString())); };
    const QString dot = QStringLiteral("&#8226; ");
    if (s_.mode == 3) {
        // The lower index pages are there with and without frames (no "noindex.htm" is written).
        entry(dot + QStringLiteral("<a href=\"noindexunten.htm\" title=\"Familiennamen mit Orten des Vorkommens\" "
                                   ">Namen/Orte</a>"));
        entry(dot + QStringLiteral("<a href=\"onindexunten.htm\" title=\"Orte mit dort vorkommenden Familiennamen\" "
                                   ">Orte/Namen</a>"));
        if (s_.placesLegend)
            entry(dot + QStringLiteral("<a href=\"onlegend.htm\" title=\"Legende zu Orte-/Namen-Listen\" >Legende</a>"));
    } else if (s_.mode == 4) {
        if (s_.placeDescriptions) {
            entry(dot + (s_.frames ? QStringLiteral("<a href=\"bonindexframes.htm\" target=\"left\"")
                                   : QStringLiteral("<a href=\"bonindexunten.htm\"")) +
                  QStringLiteral(" title=\"Orte mit dort vorkommenden Familiennamen\" >Orte</a>"));
            // Nested in the place descriptions: without them the maps entry is missing here even
            // if both of its own settings are on.
            if (s_.placeDescriptionsOption && s_.placeMaps)
                entry(dot + QStringLiteral("<a href=\"obkartenindex.htm\"") +
                      (s_.frames ? QStringLiteral(" target=\"left\"") : QString()) +
                      QStringLiteral(" title=\"Karten der Orte, für die Beschreibungen vorliegen\" >OBKarten</a>"));
        }
        // The order of the entries comes from this table, since descriptionKinds is an unordered
        // set.
        const std::pair<const char*, const char*> kinds[] = {{"bfn", "Familiennamen"}, {"bvn", "Vornamen"},
                                                              {"bbf", "Berufe"},       {"btu", "Todesursachen"},
                                                              {"bqu", "Quellen"},      {"bab", "Abkürzungen"}};
        for (const auto& [prefix, caption] : kinds) {
            const QString p = QString::fromLatin1(prefix);
            if (!s_.descriptionKinds.contains(p))
                continue;
            // The prefix forms the file name: "bfn" leads to "bfnindexframes.htm" in the left
            // frame, or to "bfnindexunten.htm" without frames. The captions are read as UTF-8
            // because one of them holds an umlaut.
            entry(dot + (s_.frames ? QStringLiteral("<a href=\"") + p + QStringLiteral("indexframes.htm\" target=\"left\">")
                                   : QStringLiteral("<a href=\"") + p + QStringLiteral("indexunten.htm\">")) +
                  EscapeText(QString::fromUtf8(caption)) + QStringLiteral("</a>"));
        }
    } else {
        // The help entry depends on the template being there at this moment, not on a run fact.
        if (!s_.instructionsFile.isEmpty() && QFileInfo(s_.instructionsFile).isFile())
            entry(dot + QStringLiteral("<a href=\"anleitg.htm\" title=\"Kurzanleitung für den Besucher dieser Seiten\" "
                                       ">Hilfe</a>"));
        entry(dot + QStringLiteral("<a href=\"fnindexunten.htm\" title=\"Index zum Gesamtbestand (i.a. Familiennamen)\" "
                                   ">Index</a>"));
        if (s_.legend)
            entry(dot + QStringLiteral("<a href=\"legend.htm\" title=\"Legende zu den Personenseiten\" >Legende</a>"));
        // The two ancestor lists overlap. In mode 1 a run value of 1 or 2 gives only the Kekule
        // entry, 30 to 39 gives both, and any other value only the second; in mode 0 the value 4
        // gives the Kekule entry alone.
        const int v = s_.runValue;
        if ((s_.mode == 1 && (v == 1 || v == 2 || (v >= 30 && v <= 39))) || (s_.mode == 0 && v == 4))
            entry(dot + QStringLiteral("<a href=\"kekindex.htm\">Ahnenliste&nbsp;(Kekule)</a>"));
        if (s_.mode == 1 && v != 1 && v != 2)
            entry(dot + QStringLiteral("<a href=\"alvindex.htm\">Ahnenliste&nbsp;(St&auml;mme)</a>"));
        if (s_.mode == 2) {
            entry(dot + QStringLiteral("<a href=\"nfgindex.htm\" title=\"Nachfahren nach Generationen geordnet\" "
                                       ">Nachfahren (Generationen)</a>"));
            if (s_.numberingPage)
                entry(dot + QStringLiteral("<a href=\"nfnummerierung.htm\" title=\"Erläuterungen zur Personennummerierung "
                                           "in Nachfahrendarstellungen\" >Nummerierung</a>"));
        }
        if (s_.mode == 1 && v != 2 && s_.topAncestors)
            entry(dot + QStringLiteral("<a href=\"spahninx.htm\" >SpitzenAhnen</a>"));
        if ((s_.mode == 0 || s_.mode == 2) && s_.generationIndex)
            entry(dot + QStringLiteral("<a href=\"nfgregindex.htm\" title=\"Index aller Personen, nach "
                                       "Nachfahren-Generationen geordnet\">Index (Nachf.-Gen.)</a>"),
                  false);
        // The position in groupTitles is the number in the file name, padded to two digits: the
        // first group links "gninx00unten.htm", the thirteenth "gninx12unten.htm". Removing or
        // reordering titles therefore moves the links to other pages.
        for (int g = 0; g < s_.groupTitles.size(); ++g)
            entry(dot + QStringLiteral("<a href=\"gninx") + QString::number(g).rightJustified(2, u'0') +
                  QStringLiteral("unten.htm\">") + EscapeText(s_.groupTitles.at(g)) + QStringLiteral("</a>"));
        // These lines are written as they are, without bullet, blank or escaping, so they must be
        // finished markup.
        for (const QString& e : s_.classMenuEntries)
            line(e);
        // The title is a complete attribute with its trailing blank and goes into the tag
        // unescaped. An empty one simply leaves the link without a title.
        if (s_.diagrams)
            entry(dot + QStringLiteral("<a href=\"grafindex.htm\" ") + s_.diagramTitle + QStringLiteral(">Diagramme</a>"));
        if (s_.sourceList)
            entry(dot + QStringLiteral("<a href=\"quindex.htm\">QuellenListe</a>"));
        if (s_.namesPlaces) {
            entry(dot + QStringLiteral("<a href=\"noindexunten.htm\" title=\"Familiennamen mit Orten des Vorkommens\" "
                                       ">Namen/Orte</a>"));
            entry(dot + QStringLiteral("<a href=\"onindexunten.htm\" title=\"Orte mit dort vorkommenden Familiennamen\" "
                                       ">Orte/Namen</a>"));
            // Beside the persons' legend this one says what it explains, as the start page does.
            if (s_.placesLegend)
                entry(dot + QStringLiteral("<a href=\"onlegend.htm\" title=\"Legende zu Orte-/Namen-Listen\" >Legende zu "
                                           "Orte-Listen</a>"));
            if (s_.placeMaps)
                entry(dot + QStringLiteral("<a href=\"onkartenindex.htm\" title=\"Karten der Orte, an denen Personen "
                                           "vorkommen\" >ONKarten</a>"));
        }
        if (s_.descriptions) {
            entry(dot + QStringLiteral("<a href=\"bschindex.htm\" ") + s_.descriptionsTitle +
                  QStringLiteral(">Beschreibungen</a>"));
            if (s_.placeDescriptionsOption && s_.placeMaps)
                entry(dot + QStringLiteral("<a href=\"obkartenindex.htm\" title=\"Karten der Orte, für die "
                                           "Beschreibungen vorliegen\" >OBKarten</a>"));
        }
        if (s_.statistics)
            entry(dot + QStringLiteral("<a href=\"sninx.htm\" title=\"Statistik-Diagramme zu Lebensdaten und "
                                       "Sachgebieten\" >Statistik</a>"));
        if (s_.pictureOverview)
            entry(dot + QStringLiteral("<a href=\"bldinx.htm\" title=\"Alle vorkommenden Bilder\" >BilderÜbersicht</a>"));
        if (s_.backgroundTopics)
            entry(dot + QStringLiteral("<a href=\"exkinx.htm\" title=\"Exkurse\" >Hintergrundthemen</a>"));
        if (s_.webMaps)
            entry(dot + QStringLiteral("<a href=\"gmapsinx.htm\" title=\"GoogleMaps-Landkarten\" >Interaktive "
                                       "Landkarten</a>"));
        if (s_.distributionMaps)
            entry(dot + QStringLiteral("<a href=\"vkindexunten.htm\" title=\"Landkarten aus dem Internet zur "
                                       "Verbreitung der Familiennamen\" >NamenVerbreitung</a>"));
    }
    line(QStringLiteral("</p>"));
}

// The heading is inserted as markup, so text from the data must be escaped by the caller. The
// anchor "anx" exists only with frames.
void PageFrame::WritePageHeading(const QString& html) {
    if (s_.frames)
        line(QStringLiteral("<a name=\"anx\"></a>"));
    line(QStringLiteral("<table align=\"center\" border=\"1\" width=\"100%\"><tr><td align=\"center\">"));
    line(QStringLiteral("<b>") + html + QStringLiteral("</b>"));
    line(QStringLiteral("</td></tr></table>"));
}

// Expects the lines grouped by key, since only neighbours are compared: "<td>Berg 1", "<td>Berg
// 2", "<td>Tal 1" give the links Berg and Tal, but a further Berg after Tal would be linked again.
// The targets of these links have to be written by the list itself. The caption is taken as
// markup.
void PageFrame::WriteKeyJumpLine(const QStringList& lines, const QString& caption) {
    line(QStringLiteral("<p align=\"center\">"));
    if (!caption.isEmpty())
        line(caption + QStringLiteral("&nbsp;&nbsp;"));
    QString previous;
    bool first = true;
    for (const QString& l : lines) {
        const qsizetype gt = l.indexOf(u'>');
        // A line without ">" is searched from its start.
        const QString rest = gt < 0 ? l : l.mid(gt + 1);
        const QString key = rest.section(u' ', 0, 0);
        // `first` is needed because `previous` starts empty: an empty key on the first line would
        // otherwise pass for a repetition.
        if (!first && key == previous)
            continue;
        first = false;
        previous = key;
        line(QStringLiteral("<a href=\"#") + EscapeAttribute(key) + QStringLiteral("\">") + EscapeText(key) +
             QStringLiteral("</a>"));
    }
    line(QStringLiteral("</p>"));
}

// Greeting and contact block are independent: either may be missing, and the closing rule is
// written in any case. A greeting file that does not exist is passed over silently; one that
// cannot be opened brings a message, and the page goes on without it.
void PageFrame::WriteWelcomeText() {
    if (!s_.greetingFile.isEmpty() && QFileInfo(s_.greetingFile).isFile()) {
        QFile f(s_.greetingFile);
        if (!f.open(QIODevice::ReadOnly)) {
            ShowMessageKind(s_.greetingFile + QStringLiteral(" kann nicht geöffnet werden!"), 2);
        } else {
            text(QStringLiteral("<h4 align=\"center\">"));
            const QByteArray bytes = f.readAll();
            QString content = QString::fromUtf8(bytes);
            // A replacement character shows that the bytes were not valid UTF-8, as with a single
            // byte 0xFC for "ü"; the whole file is then read again as Latin-1.
            if (content.contains(QChar::ReplacementCharacter))
                content = QString::fromLatin1(bytes);
            QString body;
            // Splitting at the line feed and dropping a final CR handles both kinds of line end. A
            // file ending in a line break yields one empty last part, and so one more "<br>".
            for (const QString& l : content.split(u'\n')) {
                QString t = l;
                if (t.endsWith(u'\r'))
                    t.chop(1);
                body += EscapeText(t) + QStringLiteral("<br>\r\n");
            }
            line(body);
            line(QStringLiteral("</h4>"));
        }
    }
    const ContactData& c = s_.contact;
    if (c.filled()) {
        // Opens the h4 that is closed after the optional lines below, so these must stay in
        // between. Separators are written even for empty fields: country "D", postcode "00000" and
        // place "Ort" give "D-00000&nbsp;Ort".
        QString block = QStringLiteral("<br>\r\n<br>\r\n<h3 align=\"center\">Kontaktadresse:</h3><h4 align=\"center\">") +
                        EscapeText(c.firstName + u' ' + c.surname) + QStringLiteral("<br>\r\n<br>\r\n") +
                        EscapeText(c.street) + QStringLiteral("<br>\r\n") + EscapeText(c.country) + u'-' +
                        EscapeText(c.postcode) + QStringLiteral("&nbsp;") + EscapeText(c.place) +
                        QStringLiteral("<br>\r\n");
        line(block);
        if (!c.phone.isEmpty())
            line(QStringLiteral("<br>\r\nPhone: ") + EscapeText(c.phone) + QStringLiteral("<br>\r\n"));
        if (!c.fax.isEmpty())
            line(QStringLiteral("<br>\r\nFax: ") + EscapeText(c.fax) + QStringLiteral("<br>\r\n"));
        if (!c.mail.isEmpty()) {
            // The link uses the trimmed address, the visible text the entry as typed. Without an
            // "@" the href stays empty and only the text is shown.
            const QString href = c.mail.contains(u'@') ? EscapeUrl(QStringLiteral("mailto:") + c.mail.trimmed()) : QString();
            line(QStringLiteral("<br>\r\neMail: ") +
                 (href.isEmpty() ? EscapeText(c.mail)
                                 : QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + EscapeText(c.mail) +
                                       QStringLiteral("</a>")) +
                 QStringLiteral("<br>\r\n"));
        }
        if (!c.netAddress.isEmpty()) {
            QString address = c.netAddress.trimmed();
            if (address.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
                address.prepend(QStringLiteral("http://"));
            const QString href = EscapeUrl(address);
            line(QStringLiteral("<br>\r\n") +
                 (href.isEmpty() ? EscapeText(c.netAddress)
                                 : QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + EscapeText(c.netAddress) +
                                       QStringLiteral("</a>")) +
                 QStringLiteral("<br>\r\n"));
        }
        line(QStringLiteral("</h4>"));
    }
    line(QStringLiteral("<hr>"));
}

// If the page is shown inside a frame, the script loads it into the whole window instead. It must
// not go into pages meant for a frame, as they would break up their own frame set.
void PageFrame::WriteFrameBuster() {
    line(QStringLiteral("<script type=\"text/javascript\">"));
    line(QStringLiteral("if (top != self)"));
    line(QStringLiteral("  top.location = self.location;"));
    line(QStringLiteral("</script>"));
}

}  // namespace html
