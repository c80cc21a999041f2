/*
 * Turns a picture list file into HTML album pages: a slide show driven by an embedded script, a
 * grid of thumbnails split over numbered pages, or both linked to each other. WritePictureAlbum
 * picks the form. Each writer loads and filters the list, resolves the entries to files, sizes,
 * thumbnails and web names, and builds the page between a shared head and footer. In the combined
 * form the slide show leaves copying the pictures to the grid writer, which must therefore run
 * after it. Both writers return a page name, or an empty string after a message to the user.
 */
#include "html/albums.h"
#include "common/safefilewriter.h"
#include "html/picturerecorder.h"
#include "html/sitestate.h"

#include "common/dates.h"
#include "common/fileservices.h"
#include "common/htmltext.h"
#include "common/textroutines.h"
#include "commonwin/pictures.h"
#include "familydb/media.h"
#include "familydb/picturelists.h"
#include "platform/interaction/interaction.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <QUrl>

#include <cmath>

namespace html::albums {

namespace {

namespace pics = familydb::pictures;

// An empty folder stays empty, so that a name appended to it remains relative instead of pointing
// at the root.
QString withSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// A file name as the path part of a relative address: characters that would end or change
// the path ("#", "?", "%", blanks ...) are percent-encoded.
QString urlName(const QString& name) {
    // "a b#1.jpg" becomes "a%20b%231.jpg". A slash is encoded as well, so this takes single file
    // names and not paths; the folder part is put in front by the caller. The encoded form is
    // plain ASCII, which makes the Latin-1 conversion lossless.
    return QString::fromLatin1(QUrl::toPercentEncoding(name, "!$&'()*+,;=:@-._~"));
}

// Only the last extension is cut: "Wien.2.txt" gives "Wien.2".
QString stemOf(const QString& listFile) { return QFileInfo(listFile).completeBaseName(); }

// One picture of the album as the pages need it.
struct AlbumPicture {
    QString name;       // the list's entry (a file name)
    QString path;       // where it was found; empty when missing
    QString webName;    // its name in the images folder
    QString thumbPath;  // the "_t.jpg" thumbnail beside it, empty when there is none
    QString thumbWeb;   // the thumbnail's name in the images folder (the picture's when none)
    QSize size;         // from the file header; 0 x 0 when unreadable
    QString comment;    // the JPEG comment on one line, when comments are asked for
    QString caption;    // the caption the site recorded for it (lists with captions only)
};

// The entries of the list file, or false after the warning of a missing or empty list.
// With `captions` the list is one the site recorded: its companion file ("...2.txt" for
// "...1.txt") holds the caption of each picture on the same line, and the captions stay
// beside their pictures when entries that are no pictures are dropped.
bool loadList(const QString& listFile, QStringList& names, QStringList* captions = nullptr) {
    ui::Interaction& user = ui::interaction();
    // A list that can be read but holds no usable entries still counts as loaded. The callers test
    // for that themselves and show their own message.
    if (!QFileInfo(listFile).isFile() || !pics::ReadPictureListFile(listFile, names)) {
        user.showMessage(2, QStringLiteral("Die Bilderliste \r\n\r\n") + listFile + QStringLiteral("\r\n\r\nexistiert nicht."));
        return false;
    }
    if (!captions) {
        pics::FilterPictureFileList(names);
        return true;
    }
    QStringList lines;
    if (listFile.endsWith(QStringLiteral("1.txt"), Qt::CaseInsensitive)) {
        // The five characters cut off are "1.txt", so "xAbbscr1.txt" leads to "xAbbscr2.txt".
        // Without that companion the lines stay empty and the pictures simply get empty captions.
        const QString companion = listFile.left(listFile.size() - 5) + QStringLiteral("2.txt");
        if (QFileInfo(companion).isFile())
            pics::ReadPictureListFile(companion, lines);
    }
    QStringList kept;
    captions->clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        QStringList one{names[i]};
        pics::FilterPictureFileList(one);
        if (one.isEmpty())
            continue;
        kept << one.first();
        *captions << (i < lines.size() ? lines[i] : QString());
    }
    names = kept;
    return true;
}

// The thumbnail is a JPEG whatever the picture's own type: "haus.png" and "haus.jpg" both lead to
// "haus_t.jpg". A name without a dot just gets the suffix appended.
QString thumbnailName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral("_t.jpg");
}

// Produces one record per name in the same order, also for pictures that are not found. The
// callers rely on this when they number the pictures or match captions by index.
QList<AlbumPicture> collect(const QStringList& names, const AlbumOptions& options) {
    QList<AlbumPicture> result;
    result.reserve(names.size());
    QString folder = options.pictureRoot;
    for (const QString& name : names) {
        AlbumPicture p;
        p.name = name;
        // The folder of one picture is handed on as the starting point for the next. The result is
        // checked with isFile before it is used, so a failed search leaves the path empty and the
        // size unset.
        folder = LocateFileFolder(name, folder, options.pictureRoot);
        const QString path = withSlash(folder) + name;
        if (QFileInfo(path).isFile())
            p.path = path;
        p.webName = NormaliseFileName(name);
        if (!p.path.isEmpty())
            p.size = familydb::media::GetPictureSize(p.path);
        const QString thumb = thumbnailName(name);
        const QString thumbFolder = LocateFileFolder(thumb, folder, options.pictureRoot);
        if (QFileInfo(withSlash(thumbFolder) + thumb).isFile()) {
            p.thumbPath = withSlash(thumbFolder) + thumb;
            p.thumbWeb = NormaliseFileName(thumb);
        } else {
            // Without a thumbnail the page shows the picture itself scaled down, so the image
            // address has a name in either case.
            p.thumbWeb = p.webName;
        }
        if (options.comments && !p.path.isEmpty()) {
            static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
            // Line breaks become " - " because the comment ends up in a one-line caption or a
            // title attribute. "\r\n" stands first in the pattern so that a Windows line end
            // yields one dash and not two.
            p.comment = QString(ReadJpegComment(p.path)).replace(lineEnds, QStringLiteral(" - "));
        }
        result << p;
    }
    return result;
}

// Copies a file into the images folder, replacing an older copy. Albums are written without
// a message for a picture that cannot be copied (its link stays broken).
void copyReplacing(const QString& from, const QString& folder, const QString& webName) {
    if (from.isEmpty())
        return;
    const QString to = withSlash(folder) + webName;
    // When source and target are the same file, removing the target would destroy the picture, so
    // nothing is done. A target that does not exist yet has an empty canonical path and thus
    // differs from an existing source.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return;
    // QFile::copy refuses to overwrite, so the old copy has to go first.
    QFile::remove(to);
    QFile::copy(from, to);
}

// A missing picture has an empty path, which copyReplacing ignores. The thumbnail is copied only
// if one was found, since otherwise thumbWeb is the name of the picture itself.
void copyPictures(const QList<AlbumPicture>& pictures, const QString& imagesFolder) {
    for (const AlbumPicture& p : pictures) {
        copyReplacing(p.path, imagesFolder, p.webName);
        if (!p.thumbPath.isEmpty())
            copyReplacing(p.thumbPath, imagesFolder, p.thumbWeb);
    }
}

// Writes the page as UTF-8, matching the charset that head declares. The lines are joined with
// line breaks and one more ends the last line. A failed open and a failed commit lead to the same
// message, and the callers stop on false.
bool writePage(const QString& path, const QStringList& lines) {
    SafeFileWriter f(path);
    if (f.open()) {
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
        f.write("\r\n");
        if (f.commit())
            return true;
    }
    ui::interaction().showMessage(3, QStringLiteral("Die Seite\r\n\r\n") + path +
                                         QStringLiteral("\r\n\r\nkann nicht geschrieben werden!"));
    return false;
}

// A date set in the options takes precedence over the current one.
QString today(const AlbumOptions& o) {
    if (!o.today.isEmpty())
        return o.today;
    return TodayText();
}

// The clock is read anew on each call, so unless the options fix the time, the pages of one album
// can carry different minutes.
QString timeOfDay(const AlbumOptions& o) {
    return o.time.isEmpty() ? QTime::currentTime().toString(QStringLiteral("hh:mm")) : o.time;
}

// Leaves the head element open: the caller adds its scripts and styles and closes it, while body
// and html are closed by footer. The title is escaped here, so it must be passed in as plain text.
QStringList head(const QString& title, const AlbumOptions& o) {
    return {QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\""),
            QStringLiteral("  \"http://www.w3.org/TR/html4/loose.dtd\">"),
            QStringLiteral("<html><head>"),
            QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
            QStringLiteral("<meta name=\"Generator\" content=\"Vorlind V") + HtmlEscapeAttribute(o.programVersion) +
                QStringLiteral(" WIN95\">"),
            QStringLiteral("<meta name=\"Date\" content=\"") + HtmlEscapeAttribute(today(o) + u' ' + timeOfDay(o)) +
                QStringLiteral("\">"),
            QStringLiteral("<meta name=\"robots\" content=\"noindex\">"),
            QStringLiteral("<title>BilderAlbum: ") + HtmlEscapeText(title) + QStringLiteral("</title>")};
}

// The style sheet of the albums, when it is a file: its link, and the sheet with the files
// it references copied beside the pages.
void styleSheetLink(const QString& styleSheet, const QString& pagesFolder, QStringList& lines) {
    // A style sheet that is not set or not found is left out silently, and the page keeps its
    // built-in styles.
    if (styleSheet.isEmpty() || !QFileInfo(styleSheet).isFile())
        return;
    // Only the file name is linked because the sheet is copied into the folder of the pages. The
    // callers add this link after their own style block, so at equal specificity the rules of the
    // sheet win.
    lines << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") +
                 HtmlEscapeAttribute(urlName(QFileInfo(styleSheet).fileName())) + QStringLiteral("\">");
    CopyFileWithUrlRefs(styleSheet, pagesFolder);
}

// The footer shared by the pages: the contact line, the date, the program's link and the
// link to the web site's start page.
void footer(const AlbumOptions& o, QStringList& lines) {
    QString contact;
    if (!o.headerLine.isEmpty()) {
        const QString line = o.headerLine;
        if (IsPlainMailAddress(o.mailAddress)) {
            // Only the part before the first comma becomes the mail link: "Familienarchiv, Berlin"
            // links "Familienarchiv" and leaves ", Berlin" as text. Without a comma the whole line
            // is linked, and without a plain address none of it is.
            const qsizetype comma = line.indexOf(u',');
            const QString linked = comma < 0 ? line : line.left(comma);
            const QString rest = comma < 0 ? QString() : line.mid(comma);
            contact = QStringLiteral("<a href=\"mailto:") + HtmlEscapeAttribute(o.mailAddress) + QStringLiteral("\">") +
                      HtmlEscapeText(linked) + QStringLiteral("</a>") + HtmlEscapeText(rest);
        } else {
            contact = HtmlEscapeText(line);
        }
        // The contact line ends in a full stop because " Stand: " follows; a line that already has
        // one does not get a second.
        if (!line.endsWith(u'.'))
            contact += u'.';
    }
    lines << QStringLiteral("<hr><div align=\"center\"><font size=\"1\">") + contact + QStringLiteral(" Stand: ") +
                 HtmlEscapeText(today(o)) + QStringLiteral("&nbsp;") + HtmlEscapeText(timeOfDay(o));
    const QString version = QStringLiteral("Vorlind ") + HtmlEscapeText(o.programVersion);
    // A home page that is missing or rejected by IsSafeLinkTarget leaves the program's name and
    // version as plain text.
    if (!o.programHomePage.isEmpty() && IsSafeLinkTarget(o.programHomePage))
        lines << QStringLiteral("<br>Erstellt mit dem Genealogieprogramm <a href=\"") +
                     HtmlEscapeAttribute(o.programHomePage) + QStringLiteral("\" target=\"") +
                     QString::fromLatin1(kHtmlLinkTarget) + QStringLiteral("\">") + version + QStringLiteral("</a>");
    else
        lines << QStringLiteral("<br>Erstellt mit dem Genealogieprogramm ") + version;
    // The "../" assumes that the album pages lie one folder below the start page: "index.htm" is
    // linked as "../index.htm". The target "_top" makes the link leave a surrounding frameset.
    if (!o.startPageLink.isEmpty() && IsSafeLinkTarget(o.startPageLink))
        lines << QStringLiteral("<p align=\"center\">Gehe zu <a href=\"../") + HtmlEscapeAttribute(o.startPageLink) +
                     QStringLiteral("\" target=\"_top\">StartSeite</a></p>");
    lines << QStringLiteral("</font></div></body></html>");
}

// The text under a thumbnail: its name, or for a recorded list its caption (the name when
// the caption has no text) with the links to the pages that showed it, one folder up.
QString shownCaption(const AlbumPicture& p, bool recorded) {
    if (!recorded)
        return HtmlEscapeText(p.webName);
    QString caption = p.caption;
    // The text of a caption is what stands before the first " $L$ "; the rest belongs to the
    // links. If that text is blank, the web name is put in front and the links are kept: " $L$
    // x.htm" for "a.jpg" becomes "a.jpg $L$ x.htm", with the marker still between blanks.
    if (caption.section(QStringLiteral(" $L$ "), 0, 0).trimmed().isEmpty())
        caption = p.webName + u' ' + caption.trimmed();
    return QStringLiteral("<small>") + RecordedCaptionHtml(caption, QStringLiteral("../")) + QStringLiteral("</small>");
}

// The name derived from the list file is only the fallback for an empty title.
QString titleFor(const QString& title, const QString& listFile) {
    return title.isEmpty() ? AlbumTitle(listFile) : title;
}

}  // namespace

// Fits a picture into the height limit and a width of 1200 while keeping its proportions; smaller
// pictures are not enlarged. With a limit of 600, 4000 x 3000 becomes 800 x 600.
QSize SlideShowSize(QSize picture, int maxHeight) {
    // Covers pictures that are missing or whose header could not be read, and keeps the division
    // below from meeting a zero height.
    if (picture.height() <= 0 || picture.width() <= 0)
        return QSize(160, 120);
    const double ratio = double(picture.width()) / picture.height();
    int height = std::min(picture.height(), maxHeight);
    int width = static_cast<int>(std::lround(height * ratio));
    // For very wide pictures the width decides and the height is derived again: 3000 x 500 has the
    // ratio 6 and ends as 1200 x 200.
    if (width > 1200) {
        width = 1200;
        height = static_cast<int>(std::lround(1200 / ratio));
    }
    return QSize(width, height);
}

// Returns the text as a JavaScript literal including its quotes, so the caller adds none.
QString JsString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (u < 0x20 || u == '<' || u == '>' || u == '&' || u == '\'' || u == 0x2028 || u == 0x2029)
                out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

bool IsPlainMailAddress(const QString& address) {
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9.!#$%*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    return plain.match(address).hasMatch();
}

QString AlbumTitle(const QString& listFile) {
    const QString stem = stemOf(listFile);
    return stem.contains(QStringLiteral("BL_")) ? stem.mid(3) : stem;
}

// Carries no page number, which keeps it apart from the grid pages of the same list in the same
// folder.
QString SlideShowPageName(const QString& listFile) { return NormaliseFileName(stemOf(listFile)) + QStringLiteral(".htm"); }

// Pages count from 0 and are padded to six digits, so the third page ends in "000002.htm". Since
// arg works on the "%1" literal alone, a percent sign in the list's name is left untouched. Links
// and written files must both get their names from here.
QString GridPageName(const QString& listFile, int page) {
    return NormaliseFileName(stemOf(listFile)) + QStringLiteral("%1").arg(page, 6, 10, QLatin1Char('0')) +
           QStringLiteral(".htm");
}

// With combined set, the page links to the first grid page and relies on the grid writer to copy
// the pictures. Returns the bare page name without its folder.
QString WriteSlideShowAlbumPage(const QString& listFile, const QString& title, const QString& pagesFolder,
                                const QString& imagesFolder, const QString& styleSheet, bool combined,
                                const AlbumOptions& o) {
    QStringList names;
    if (!loadList(listFile, names))
        return QString();
    if (names.isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Die Bilderliste\r\n\r\n") + listFile + QStringLiteral("\r\n\r\nist leer!"));
        return QString();
    }
    QDir().mkpath(pagesFolder);
    QDir().mkpath(imagesFolder);
    // The way from the pages to the images folder, put directly in front of the encoded picture
    // names.
    const QString link = RelativeLinkPath(withSlash(pagesFolder), withSlash(imagesFolder));
    const QString albumTitle = titleFor(title, listFile);
    const QString pageName = SlideShowPageName(listFile);
    const QList<AlbumPicture> pictures = collect(names, o);
    if (!combined)
        copyPictures(pictures, imagesFolder);

    const int count = static_cast<int>(pictures.size());
    QStringList lines = head(albumTitle, o);
    lines << QStringLiteral("<script type=\"text/javascript\">") << QStringLiteral("var Bild = new Array();")
          << QStringLiteral("var Txt = new Array();");
    // Fills two parallel arrays, so index i means the same picture in Bild, in Txt and in the
    // thumbnail ids "t0", "t1" and so on. The text counts from 1: the first of 12 pictures starts
    // with "[1/12  ".
    for (int i = 0; i < count; ++i) {
        const AlbumPicture& p = pictures[i];
        // Only the height goes into the page; the browser derives the width from the proportions
        // of the picture.
        const QSize shown = SlideShowSize(p.size, o.slideShowHeight);
        const QString n = QString::number(i);
        lines << QStringLiteral("Bild[") + n + QStringLiteral("] = new Image();")
              << QStringLiteral("Bild[") + n + QStringLiteral("].src = ") + JsString(link + urlName(p.webName)) + u';'
              << QStringLiteral("Bild[") + n + QStringLiteral("].height = \"") + QString::number(shown.height()) + u'"'
              << QStringLiteral("Txt[") + n + QStringLiteral("] = ") +
                     JsString(u'[' + QString::number(i + 1) + u'/' + QString::number(count) + QStringLiteral("  ") +
                              p.webName + QStringLiteral("]  ") + p.comment) +
                     u';';
    }
    // Weiter moves by a relative step and wraps at both ends: with three pictures, +1 from index 2
    // gives 0 and -1 from index 0 gives 2. Init creates the text node that Weiter later changes,
    // and as the script stands in the head, it runs from onload, when the elements exist. The
    // automatic mode steps every 3000 milliseconds. The transparent border in the styles has the
    // same width as the green one, so marking a thumbnail does not shift the row.
    lines << QStringLiteral("var cnt = 0; var Textbereich; var TElem; var myText; var auto = false; var aktiv;")
          << QStringLiteral("function Weiter(incr) {")
          << QStringLiteral("  if (Bild.length == 0) return;")
          << QStringLiteral("  document.getElementById(\"t\" + cnt).className = \"nix\";")
          << QStringLiteral("  cnt += incr;")
          << QStringLiteral("  if (cnt >= Bild.length) cnt = 0;")
          << QStringLiteral("  if (cnt < 0) cnt = Bild.length - 1;")
          << QStringLiteral("  document.getElementById(\"t\" + cnt).className = \"rahm\";")
          << QStringLiteral("  var gross = document.getElementById(\"gross\");")
          << QStringLiteral("  gross.src = Bild[cnt].src;")
          << QStringLiteral("  gross.height = Bild[cnt].height;")
          << QStringLiteral("  myText.nodeValue = Txt[cnt];")
          << QStringLiteral("}")
          << QStringLiteral("function Init() {")
          << QStringLiteral("  if (Bild.length == 0) return;")
          << QStringLiteral("  document.getElementById(\"t0\").className = \"rahm\";")
          << QStringLiteral("  var gross = document.getElementById(\"gross\");")
          << QStringLiteral("  gross.src = Bild[0].src;")
          << QStringLiteral("  gross.height = Bild[0].height;")
          << QStringLiteral("  Textbereich = document.getElementById(\"Textbereich\");")
          << QStringLiteral("  TElem = document.createElement(\"p\");")
          << QStringLiteral("  myText = document.createTextNode(Txt[0]);")
          << QStringLiteral("  TElem.appendChild(myText);")
          << QStringLiteral("  Textbereich.appendChild(TElem);")
          << QStringLiteral("}")
          << QStringLiteral("function fauto() {")
          << QStringLiteral("  auto = !auto;")
          << QStringLiteral("  if (auto) aktiv = window.setInterval(function () { Weiter(+1); }, 3000);")
          << QStringLiteral("  else window.clearInterval(aktiv);")
          << QStringLiteral("}")
          << QStringLiteral("function halt() {")
          << QStringLiteral("  if (auto) { auto = false; window.clearInterval(aktiv); }")
          << QStringLiteral("}")
          << QStringLiteral("</script>")
          << QStringLiteral("<style type=\"text/css\">")
          << QStringLiteral("body { color: black; background-color: #FFFFE0; background-image: url(papier.jpg); }")
          << QStringLiteral("a:link, a:visited { color: #000077; text-decoration: none; }")
          << QStringLiteral("a:hover { background-color: #FFFF66; }")
          << QStringLiteral("span.butn { cursor: pointer; color: #0066FF; }")
          << QStringLiteral("img { border: 2px solid transparent; }")
          << QStringLiteral("img.rahm { border: 2px solid #00CC00; }")
          << QStringLiteral("</style>");
    styleSheetLink(styleSheet, pagesFolder, lines);
    lines << QStringLiteral("</head>") << QStringLiteral("<body onload=\"Init()\">")
          << QStringLiteral("<h3 align=\"center\">Album:&nbsp;&nbsp;&nbsp;") + HtmlEscapeText(albumTitle) +
                 QStringLiteral("</h3>")
          << QStringLiteral("<div align=\"center\">");
    for (int i = 0; i < count; ++i) {
        const AlbumPicture& p = pictures[i];
        // The step -cnt+i turns the relative Weiter into a jump to picture i, wherever the show
        // stands. Each arg call is bound to its own literal before the parts are joined; applied
        // to the joined text, it could take an encoded blank "%20" in a file name for a place
        // marker.
        lines << QStringLiteral("<img id=\"t%1\" src=\"").arg(i) + HtmlEscapeAttribute(link + urlName(p.thumbWeb)) +
                     QStringLiteral("\" height=\"40\" alt=\"Bild: ") + HtmlEscapeAttribute(p.thumbWeb) +
                     QStringLiteral("\" onmouseover=\"Weiter(-cnt+%1)\">").arg(i);
    }
    // The manual buttons call halt first, so a running timer does not move on from the picture
    // just chosen.
    lines << QStringLiteral("<br>")
          << QStringLiteral("<span class=\"butn\" title=\"Vorhergehendes Bild\" onclick=\"halt(); Weiter(-1)\">&lt;&lt;</span>")
          << QStringLiteral("<span class=\"butn\" title=\"Nächstes Bild\" onclick=\"halt(); Weiter(+1)\">&nbsp;&gt;&gt;</span>")
          << QStringLiteral("<span class=\"butn\" title=\"Gehe zum 1. Bild\" onclick=\"halt(); Weiter(-cnt)\">1.&nbsp;Bild</span>")
          << QStringLiteral("<span class=\"butn\" title=\"Automatische Bilder-Weiterschaltung (Start/Stop)\" "
                            "onclick=\"fauto()\">auto</span>");
    QString hint = QStringLiteral("<br><font size=\"1\">") +
                   HtmlEscapeText(QStringLiteral("oder führen Sie den Mauszeiger auf ein Bild.")) + QStringLiteral("</font>");
    // The linked grid page is written only after this one, by the second step of
    // WritePictureAlbum.
    if (combined)
        hint += QStringLiteral(" <a href=\"") + HtmlEscapeAttribute(urlName(GridPageName(listFile, 0))) +
                QStringLiteral("\">Andere Darstellung</a>");
    // The large image starts without a source, which Init sets. Until then, or with scripts
    // switched off, its alternative text is what the visitor reads.
    lines << hint << QStringLiteral("</div><hr>")
          << QStringLiteral("<div align=\"center\"><img id=\"gross\" alt=\"Das Album ist leer oder Sie m&uuml;ssen "
                            "javaScript aktivieren!\"></div>")
          << QStringLiteral("<div id=\"Textbereich\" style=\"font-size: 9pt\"></div>");
    footer(o, lines);
    if (!writePage(withSlash(pagesFolder) + pageName, lines))
        return QString();
    return pageName;
}

// Writes the grid pages one after another and returns the name of the first. It copies the
// pictures in the combined form too, for both kinds of page.
QString WritePictureAlbumPages(const QString& listFile, const QString& title, const QString& pagesFolder,
                               const QString& imagesFolder, const QString& styleSheet, bool combined,
                               const AlbumOptions& o) {
    QStringList names;
    // Lists the site recorded ("...Abbscr1.txt") come with their captions ("...Abbscr2.txt").
    QStringList captions;
    // The file name alone decides whether captions are read, and the comparison respects upper and
    // lower case.
    const bool recorded = QFileInfo(listFile).fileName().contains(QStringLiteral("Abbscr"));
    if (!loadList(listFile, names, recorded ? &captions : nullptr))
        return QString();
    if (names.isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Die Albumliste\r\n\r\n") + QFileInfo(listFile).fileName() +
                                             QStringLiteral("\r\n\r\nist leer!"));
        return QString();
    }
    QDir().mkpath(pagesFolder);
    QDir().mkpath(imagesFolder);
    const QString link = RelativeLinkPath(withSlash(pagesFolder), withSlash(imagesFolder));
    const QString albumTitle = titleFor(title, listFile);
    QList<AlbumPicture> pictures = collect(names, o);
    // loadList keeps captions and names equally long and collect keeps their order, so equal
    // indexes belong together. For other lists captions is empty and the loop does nothing.
    for (qsizetype i = 0; i < captions.size() && i < pictures.size(); ++i)
        pictures[i].caption = captions[i];
    copyPictures(pictures, imagesFolder);
    if (!o.overlayFolder.isEmpty())
        site::CopyOverlayFiles(o.overlayFolder, pagesFolder);
    // Checked after the copy, so files just placed there count, as do those already lying beside
    // the pages when no overlay folder is set.
    const bool overlay = site::HasOverlayFiles(pagesFolder);
    // The page arrows come from the site's header folder (where the overlay's files lie).
    bool arrows = false;
    // Arrow pictures are needed only if there is more than one page, hence the same minimum of 1
    // for columns and rows as in the page calculation below.
    if (!o.overlayFolder.isEmpty() && names.size() > static_cast<qsizetype>(std::max(1, o.gridColumns) * std::max(1, o.gridRows))) {
        arrows = true;
        for (const QString& picture : {QStringLiteral("arrowup.gif"), QStringLiteral("arrowdn.gif")}) {
            const QString from = withSlash(o.overlayFolder) + picture;
            // Both pictures must be there; if one is missing, both directions fall back to text.
            if (!QFileInfo(from).isFile())
                arrows = false;
            else
                copyReplacing(from, imagesFolder, picture);
        }
    }

    // The minimum of 1 also protects the division and the remainders below from a zero in the
    // options.
    const int cols = std::max(1, o.gridColumns);
    const int perPage = cols * std::max(1, o.gridRows);
    // Rounds up: 25 pictures at 4 columns and 3 rows make (25 + 11) / 12 = 3 pages. The list is
    // not empty at this point, so there is at least one page.
    const int pages = (static_cast<int>(pictures.size()) + perPage - 1) / perPage;
    const int height = std::clamp(o.gridHeight, 20, 400);
    for (int page = 0; page < pages; ++page) {
        QStringList lines = head(albumTitle, o);
        lines << QStringLiteral("<style type=\"text/css\">")
              << QStringLiteral("body { color: black; background-color: #FFFFE0; }")
              << QStringLiteral("a:link, a:visited { color: #000077; text-decoration: none; }")
              << QStringLiteral("td { text-align: center; vertical-align: bottom; font-size: 8pt; padding: 6px; }")
              << QStringLiteral("</style>");
        styleSheetLink(styleSheet, pagesFolder, lines);
        // These names have no folder part, so the overlay files must lie beside the pages. The
        // same flag adds rel="lightbox" to the picture links further down.
        if (overlay)
            lines << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"lightbox_plus.css\">")
                  << QStringLiteral("<script type=\"text/javascript\" src=\"spica.js\"></script>")
                  << QStringLiteral("<script type=\"text/javascript\" src=\"lightbox_plus.js\"></script>");
        lines << QStringLiteral("</head><body>")
              << QStringLiteral("<h3 align=\"center\">Album:&nbsp;&nbsp;&nbsp;") + HtmlEscapeText(albumTitle) +
                     QStringLiteral("</h3>");
        // The bar of a paged album: where the page stands, the other pages, and the arrow to
        // the previous page (at the top) or the next one (at the foot).
        const auto bar = [&](int direction) {
            QString b = QStringLiteral("<table border=\"0\" bgcolor=\"#DDDDDD\" width=\"100%\"><tr><td align=\"center\">"
                                       "<font size=\"-1\">Seite %1 von %2 -- Gehe zu Seite")
                            .arg(page + 1)
                            .arg(pages);
            // The current page is left out of the links. The index k goes into the file name, k +
            // 1 into the visible number.
            for (int k = 0; k < pages; ++k)
                if (k != page)
                    b += QStringLiteral(" <a href=\"") + HtmlEscapeAttribute(urlName(GridPageName(listFile, k))) +
                         QStringLiteral("\">%1</a>").arg(k + 1);
            if (combined)
                b += QStringLiteral(" -- <a href=\"") + HtmlEscapeAttribute(urlName(SlideShowPageName(listFile))) +
                     QStringLiteral("\">Andere Darstellung</a>");
            b += QStringLiteral("</font></td><td align=\"right\">");
            // With direction -1 or +1 this is the neighbouring page; the check keeps the first and
            // last page from linking beyond the album.
            const int target = page + direction;
            if (target >= 0 && target < pages) {
                b += QStringLiteral("<a href=\"") + HtmlEscapeAttribute(urlName(GridPageName(listFile, target))) +
                     QStringLiteral("\">");
                const QString picture = direction < 0 ? QStringLiteral("arrowup.gif") : QStringLiteral("arrowdn.gif");
                const QString alt = direction < 0 ? QStringLiteral("vorhergehende Seite") : QStringLiteral("folgende Seite");
                if (arrows)
                    b += QStringLiteral("<img src=\"") + HtmlEscapeAttribute(link + picture) + QStringLiteral("\" alt=\"") +
                         alt + QStringLiteral("\" border=\"0\">");
                else
                    b += direction < 0 ? QStringLiteral("&lt;&lt; ") + alt : alt + QStringLiteral(" &gt;&gt;");
                b += QStringLiteral("</a>");
            }
            return b + QStringLiteral("</td></tr></table>");
        };
        // The first page has no upper bar. In a combined album of one page there is no lower bar
        // either, so the link to the slide show has to be written separately.
        if (page > 0)
            lines << bar(-1);
        else if (combined && pages == 1)
            lines << QStringLiteral("<p align=\"center\"><a href=\"") + HtmlEscapeAttribute(urlName(SlideShowPageName(listFile))) +
                         QStringLiteral("\">Andere Darstellung</a></p>");
        lines << QStringLiteral("<table align=\"center\">");
        const int first = page * perPage;
        // The last page may be partly filled: with 25 pictures and 12 per page, page index 2 runs
        // from 24 to 25 and shows one picture.
        const int last = std::min(first + perPage, static_cast<int>(pictures.size()));
        for (int i = first; i < last; ++i) {
            // Rows are counted from the first picture of the page, so each page begins a new row
            // whatever the number of pictures before it.
            if ((i - first) % cols == 0)
                lines << QStringLiteral("<tr>");
            const AlbumPicture& p = pictures[i];
            // The thumbnail links to the full picture in a new window. The JPEG comment appears as
            // its tooltip, which stays empty when comments are not asked for or there is none.
            lines << QStringLiteral("<td><a href=\"") + HtmlEscapeAttribute(link + urlName(p.webName)) +
                         QString::fromLatin1(overlay ? "\" rel=\"lightbox\" target=\"_blank\"><img src=\""
                                                : "\" target=\"_blank\"><img src=\"") + HtmlEscapeAttribute(link + urlName(p.thumbWeb)) +
                         QStringLiteral("\" height=\"%1\" alt=\"Bild: ").arg(height) + HtmlEscapeAttribute(p.webName) +
                         QStringLiteral("\" title=\"") + HtmlEscapeAttribute(p.comment) + QStringLiteral("\"></a><br>") +
                         shownCaption(p, recorded) + QStringLiteral("</td>");
            // Closes a full row, and also a short one at the end of the page.
            if ((i - first) % cols == cols - 1 || i + 1 == last)
                lines << QStringLiteral("</tr>");
        }
        lines << QStringLiteral("</table>");
        if (page + 1 < pages)
            lines << bar(+1);
        footer(o, lines);
        // The first page that cannot be written ends the album; pages written before it stay on
        // disk.
        if (!writePage(withSlash(pagesFolder) + GridPageName(listFile, page), lines))
            return QString();
    }
    return GridPageName(listFile, 0);
}

QString WritePictureAlbum(const QString& listFile, const QString& title, const QString& pagesFolder,
                          const QString& imagesFolder, const QString& styleSheet, const AlbumOptions& o) {
    switch (o.kind) {
    case AlbumKind::Grid:
        return WritePictureAlbumPages(listFile, title, pagesFolder, imagesFolder, styleSheet, false, o);
    case AlbumKind::SlideShow:
        return WriteSlideShowAlbumPage(listFile, title, pagesFolder, imagesFolder, styleSheet, false, o);
    case AlbumKind::Combined: {
        // The slide show comes first and copies nothing. If it fails, for instance on a missing
        // list, the grid is not tried, which spares the user a second message about the same list.
        const QString slide = WriteSlideShowAlbumPage(listFile, title, pagesFolder, imagesFolder, styleSheet, true, o);
        if (slide.isEmpty())
            return QString();
        const QString grid = WritePictureAlbumPages(listFile, title, pagesFolder, imagesFolder, styleSheet, true, o);
        if (grid.isEmpty())
            return QString();
        // Both forms exist by now; the option only decides which of them the caller gets as the
        // entry page.
        return o.slideShowLeads ? slide : grid;
    }
    }
    // Reached only by a kind outside the three cases.
    return QString();
}

}  // namespace html::albums
