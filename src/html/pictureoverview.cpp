/*
 * Builds the picture overview page of a site, with links to one album for each picture category in
 * use and to the other albums found in the docs folder. Each category is passed to the album
 * writer through two short-lived text files, one of pictures and one of captions, matched line by
 * line. The other albums are found afterwards by file name alone, so the names given to the
 * overview's own files must stay recognisable.
 */
#include "html/pictureoverview.h"

#include "familydb/picturelists.h"
#include "html/indexframes.h"
#include "html/pageframe.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace html {

namespace {

const QString kPicOverviewNone = QStringLiteral("Mangels Bilder konnte keine Bilderübersicht erstellt werden.");

}  // namespace

// Only categories 1 and 2 depend on the structure, and each singles out a different value: 1 the
// unstructured overview, 2 the one by occurrence. Numbers outside 1 to 7 give an empty title.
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
    // Cuts at the first zero wherever it stands, so "BL_haus10a0.htm" gives "Haus1". Without a
    // zero the rest of the file name stays, extension included.
    const qsizetype zero = title.indexOf(u'0');
    if (zero >= 0)
        title.truncate(zero);
    bool upper = true;
    for (QChar& c : title) {
        if (upper)
            c = c.toUpper();
        // Set after the letter has been handled, so it applies to the next one: in "hof-alt" the
        // hyphen raises the "a".
        upper = c == u'_' || c == u'-';
    }
    return title;
}

// The page stays open in the frame while the albums are made, and each link is added once its
// album's page name is known.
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
        WriteFirstLinkMenuHead(frame, any);
    }
    const QString separator = frames ? QStringLiteral("<br>") : QStringLiteral("&nbsp;");
    frame.line(QStringLiteral(">"));
    frame.WritePageHeading(QStringLiteral("Bilder&uuml;bersicht"));
    frame.line(QStringLiteral("<br>"));
    // The albums of the overview are written afresh, with their own overlay files.
    frame.setOverlayFilesCopied(false);

    bool first = true;
    for (int n = 1; n <= PictureCategoryCount; ++n) {
        // Categories count from 1, the array from 0.
        const PictureCategoryList& recorded = in.lists[n - 1];
        // The filter works on this copy, which serves only to see whether anything is left. The
        // files below take the list as recorded, since dropping entries from it would shift the
        // pictures against their captions.
        QStringList names = recorded.pictures;
        familydb::pictures::FilterPictureFileList(names);
        if (names.isEmpty())
            continue;
        if (first)
            frame.line(QStringLiteral("<b>Vorkommende Bilder</b><br>\r\n<br>"));
        first = false;
        // The list goes through a file of the docs folder, as every album of the site does,
        // with its captions in the companion file on the same lines; both are removed again
        // when the album is written.
        const QString stem = folders.docs + QStringLiteral("BL_") + QString::number(n) + QStringLiteral("Abbscr");
        const QString listFile = stem + QStringLiteral("1.txt");
        const QString captionFile = stem + QStringLiteral("2.txt");
        QDir().mkpath(folders.docs);
        // Brings the captions to exactly one per picture: with five pictures, seven captions are
        // cut to five and three are filled up with two empty ones.
        QStringList captions = recorded.captions.mid(0, recorded.pictures.size());
        while (captions.size() < recorded.pictures.size())
            captions << QString();
        const bool listed = familydb::pictures::WritePictureListFile(listFile, recorded.pictures) &&
                            familydb::pictures::WritePictureListFile(captionFile, captions);
        QString page;
        const QString title = PictureCategoryTitle(n, in.structure);
        // If either file could not be written, the page name stays empty and the category gets no
        // link.
        if (listed)
            page = albums::WritePictureAlbumPages(listFile, title, folders.docs, folders.images, in.styleSheet, false,
                                                  in.album);
        // Done whether or not the writing succeeded; removing a file that is not there merely
        // returns false.
        QFile::remove(listFile);
        QFile::remove(captionFile);
        if (page.isEmpty())
            continue;
        frame.line(QStringLiteral("<a href=\"docs/") + EscapeAttribute(page) + QStringLiteral("\">") + EscapeText(title) +
                   QStringLiteral("</a>") + separator);
    }
    // Still true when no category had a picture left after filtering. The notice then goes into
    // the page and to the user.
    if (first) {
        frame.line(QStringLiteral("<b>") + EscapeText(kPicOverviewNone) + QStringLiteral("</b><br>\r\n<br>"));
        ui::interaction().showMessage(2, kPicOverviewNone);
    } else {
        // The captions end with links to the pages that showed the pictures.
        frame.line(QStringLiteral("<br>"));
        frame.line(QStringLiteral("<div align=\"center\" style=\"font-size:0.8em\">"));
        frame.line(EscapeText(QStringLiteral("Ein Klick auf [xx] am Ende einer Bildunterschrift führt zum Ursprung des Bildes.")));
        frame.line(QStringLiteral("</div>"));
    }

    // The other albums of the site: the first page of each ("...0.htm", not the overview's).
    int albumsFound = 0;
    const QDir docs(folders.docs);
    for (const QString& file : docs.entryList({QStringLiteral("BL_*0.htm")}, QDir::Files, QDir::Name)) {
        // Compared in lower case, so the spelling of the file name on disk does not matter.
        if (file.toLower().contains(QStringLiteral("abbscr")))
            continue;
        // Counts the album and, for the first one only, writes the heading, so a site without
        // other albums shows neither heading nor total.
        if (albumsFound++ == 0)
            frame.line(separator + QStringLiteral("<b>Vorkommende Alben</b>") + separator + separator);
        frame.line(QStringLiteral("<a href=\"docs/") + EscapeAttribute(file) + QStringLiteral("\">&#8226; ") +
                   EscapeText(OtherAlbumTitle(file)) + QStringLiteral("</a>") + separator);
    }
    frame.line(QStringLiteral("<hr>"));
    if (albumsFound > 0)
        frame.line(QString::number(albumsFound) + QStringLiteral(" vorkommende Alben"));
    frame.WriteHtmlFooter(frames ? FootNoFramesMenu : (FootRule | FootStamp | FootMenu));
    // A site without pictures returns the path too, since its page has been written with the
    // notice.
    return frame.pagePath();
}

}  // namespace html
