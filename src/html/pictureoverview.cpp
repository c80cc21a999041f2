#include "html/pictureoverview.h"

#include "familydb/picturelists.h"
#include "html/pageframe.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace html {

namespace {

const QString kPicOverviewNone = QStringLiteral("Mangels Bilder konnte keine Bilderübersicht erstellt werden.");

}  // namespace

QString PictureCategoryTitle(int category, PictureOverviewStructure structure) {
    switch (category) {
    case 1:
        return structure == PictureOverviewStructure::Unstructured ? QStringLiteral("Alle Bilder")
                                                                   : QStringLiteral("Bilder zu Personen");
    case 2:
        return structure == PictureOverviewStructure::ByOccurrence ? QStringLiteral("Bilder zu Ortsbeschreibungen")
                                                                   : QStringLiteral("Bilder zu Orten");
    case 3: return QStringLiteral("Bilder zu Beschreibungen");
    case 4: return QStringLiteral("Bilder zu Sonderthemen");
    case 5: return QStringLiteral("Bilder zu Quellen");
    case 6: return QStringLiteral("Bilder zu Sachen");
    case 7: return QStringLiteral("Karten");
    default: return QString();
    }
}

QString OtherAlbumTitle(const QString& fileName) {
    QString title = fileName.mid(3);
    const qsizetype zero = title.indexOf(u'0');
    if (zero >= 0)
        title.truncate(zero);
    bool upper = true;
    for (QChar& c : title) {
        if (upper)
            c = c.toUpper();
        upper = c == u'_' || c == u'-';
    }
    return title;
}

QString WritePictureOverview(PageFrame& frame, const PictureOverviewInput& in) {
    const SiteFolders& folders = frame.folders();
    bool any = false;
    for (const PictureCategoryList& l : in.lists)
        any = any || !l.pictures.isEmpty();
    const bool frames = frame.settings().frames;
    if (!frame.WriteHtmlHead(frames ? HeadJumpMarks : HeadEnd, QStringLiteral("bldinx.htm"),
                             QStringLiteral("Bilderübersicht")))
        return QString();
    if (frames) {
        frame.line(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">"));
        frame.line(QStringLiteral("var inx = parent.frames.length-1;"));
        frame.line(QStringLiteral("function GehzuFirst(){ if (document.links.length > 0) "
                                  "parent.frames[inx].location.href=document.links[0]; }"));
        frame.line(QStringLiteral("</script>"));
        frame.line(QStringLiteral("<base target=\"right\">"));
        frame.line(QStringLiteral("</head>"));
        frame.text(any ? QStringLiteral("<body onload=\"GehzuFirst()\"") : QStringLiteral("<body"));
    }
    const QString separator = frames ? QStringLiteral("<br>") : QStringLiteral("&nbsp;");
    frame.line(QStringLiteral(">"));
    frame.WritePageHeading(QStringLiteral("Bilder&uuml;bersicht"));
    frame.line(QStringLiteral("<br>"));
    // The albums of the overview are written afresh, with their own overlay files.
    frame.setOverlayFilesCopied(false);

    bool first = true;
    for (int n = 1; n <= PictureCategoryCount; ++n) {
        QStringList names = in.lists[n - 1].pictures;
        familydb::pictures::FilterPictureFileList(names);
        if (names.isEmpty())
            continue;
        if (first)
            frame.line(QStringLiteral("<b>Vorkommende Bilder</b><br>\r\n<br>"));
        first = false;
        // The list goes through a file of the docs folder, as every album of the site does,
        // and is removed again when its album is written.
        const QString listFile = folders.docs + QStringLiteral("BL_") + QString::number(n) + QStringLiteral("Abbscr1.txt");
        QDir().mkpath(folders.docs);
        if (!familydb::pictures::WritePictureListFile(listFile, names))
            continue;
        const QString title = PictureCategoryTitle(n, in.structure);
        const QString page = albums::WritePictureAlbumPages(listFile, title, folders.docs, folders.images, in.styleSheet,
                                                            false, in.album);
        QFile::remove(listFile);
        if (page.isEmpty())
            continue;
        frame.line(QStringLiteral("<a href=\"docs/") + EscapeAttribute(page) + QStringLiteral("\">") + EscapeText(title) +
                   QStringLiteral("</a>") + separator);
    }
    // The albums take their captions from the pictures, without links to the pages that
    // showed them, so the page says nothing about such links.
    if (first) {
        frame.line(QStringLiteral("<b>") + EscapeText(kPicOverviewNone) + QStringLiteral("</b><br>\r\n<br>"));
        ui::interaction().showMessage(2, kPicOverviewNone);
    }

    // The other albums of the site: the first page of each ("...0.htm", not the overview's).
    int albumsFound = 0;
    const QDir docs(folders.docs);
    for (const QString& file : docs.entryList({QStringLiteral("BL_*0.htm")}, QDir::Files, QDir::Name)) {
        if (file.toLower().contains(QStringLiteral("abbscr")))
            continue;
        if (albumsFound++ == 0)
            frame.line(separator + QStringLiteral("<b>Vorkommende Alben</b>") + separator + separator);
        frame.line(QStringLiteral("<a href=\"docs/") + EscapeAttribute(file) + QStringLiteral("\">&#8226; ") +
                   EscapeText(OtherAlbumTitle(file)) + QStringLiteral("</a>") + separator);
    }
    frame.line(QStringLiteral("<hr>"));
    if (albumsFound > 0)
        frame.line(QString::number(albumsFound) + QStringLiteral(" vorkommende Alben"));
    frame.WriteHtmlFooter(frames ? FootNoFramesMenu : (FootRule | FootStamp | FootMenu));
    return frame.pagePath();
}

}  // namespace html
