/*
 * Turns the file name stored for a medium into a kind, a folder, a file on disk and something to
 * show. The extension alone decides the kind, and the kind picks the folder, subfolder and type
 * code. Stored names pass through SafeMediaName before FindMediaFile searches a folder, and
 * ClassifyMedium repeats that search folder by folder until one step fits. Extension lists and
 * folders come in as arguments; only MediaExtensions::program() reads the program's settings.
 * Picture loading and preview placement at the end work on a path or sizes already found.
 */
#include "familydb/media.h"

#include "common/fileservices.h"
#include "common/foldercontainment.h"
#include "common/memomarkup.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <cmath>

namespace familydb::media {

namespace {

// An empty folder stays empty; a slash added to it would name the root directory.
QString withSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The extension without its dot, taken from the last path part, so a dot in a folder name does not
// count: "a.b/c" has none, "x.tar.gz" gives "gz". A trailing dot also gives an empty result.
QString suffixOf(const QString& name) {
    const QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : base.mid(dot + 1);
}

// nearbyint follows the current rounding mode; in the default one ties go to the even neighbour:
// 2.5 becomes 2, 3.5 becomes 4.
int roundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

MediaExtensions MediaExtensions::program() {
    MediaExtensions e;
    e.picture = Program().PictureExtensions + Program().ExtraPictureExtensions;
    e.audio = Program().AudioExtensions;
    e.video = Program().VideoExtensions;
    return e;
}

QString MediaFolders::forKind(MediaKind kind) const {
    switch (kind) {
    case MediaKind::Picture: return picture;
    case MediaKind::Audio: return audio;
    case MediaKind::Video: return video;
    case MediaKind::Document: return document;
    case MediaKind::None: break;
    }
    return QString();
}

// A setting that is empty or names no existing directory falls back to the database folder. The
// result ends in a slash unless it is empty.
QString MediaFolderOrDatabase(const QString& setting, const QString& databaseDir) {
    QString folder = setting.trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = databaseDir;
    return withSlash(folder);
}

// The list entries must carry their dot (".jpg"), since the suffix is compared with one put in
// front; case does not matter.
bool HasExtensionIn(const QString& name, const QStringList& list) {
    const QString suffix = suffixOf(name);
    if (suffix.isEmpty())
        return false;
    const QString dotted = QLatin1Char('.') + suffix;
    for (const QString& e : list)
        if (e.compare(dotted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The order of the tests decides for an extension that stands in several lists: picture wins over
// audio, audio over video. Any other extension makes a document, and a name without one has no
// kind.
MediaKind KindOfFile(const QString& name, const MediaExtensions& ext) {
    if (suffixOf(name).isEmpty())
        return MediaKind::None;
    if (HasExtensionIn(name, ext.picture))
        return MediaKind::Picture;
    if (HasExtensionIn(name, ext.audio))
        return MediaKind::Audio;
    if (HasExtensionIn(name, ext.video))
        return MediaKind::Video;
    return MediaKind::Document;
}

QString MediaDirForFile(const QString& name, const MediaExtensions& ext, const MediaFolders& folders) {
    return folders.forKind(KindOfFile(name, ext));
}

QString MediaSubfolderForFile(const QString& name, const MediaExtensions& ext) {
    switch (KindOfFile(name, ext)) {
    case MediaKind::Picture: return QStringLiteral("images/");
    case MediaKind::Audio:
    case MediaKind::Video: return QStringLiteral("avmedia/");
    case MediaKind::Document: return QStringLiteral("docs/");
    case MediaKind::None: break;
    }
    return QString();
}

// Documents keep four letters, other attachments three: "brief.docx" gives "DOCX" or "DOC".
QString ArtForAttachedFile(const QString& name, AttachAs as) {
    return suffixOf(name).toUpper().left(as == AttachAs::Document ? 4 : 3);
}

bool IsWebAddress(const QString& text) {
    // The leading :: is needed: without it the function would find itself and recurse.
    return ::IsWebAddress(text);
}

// A code already entered wins and is only trimmed and put in upper case, not shortened. Otherwise
// a web address gives "WWW" and a file the first three letters of its extension, so "foto.jpeg"
// gives "JPE".
QString ArtWhenStored(const QString& art, const QString& datei) {
    const QString a = art.trimmed().toUpper();
    if (!a.isEmpty())
        return a;
    // Qualified because QString arguments also bring the global function of this name into the
    // lookup.
    if (media::IsWebAddress(datei))
        return QStringLiteral("WWW");
    return suffixOf(datei).toUpper().left(3);
}

// Reduces a stored name to a relative one with forward slashes. Absolute names and names with ".."
// or a leading "~" keep only their last part: "C:\Bilder\a.jpg" and "../x/a.jpg" both become
// "a.jpg". The result can be empty, which callers must expect.
QString SafeMediaName(const QString& datei) {
    QString name = datei.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QStringList parts = name.split(QLatin1Char('/'));
    const bool absolute = name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch();
    const bool climbs = parts.contains(QStringLiteral(".."));
    if (absolute || climbs || name.startsWith(QLatin1Char('~')))
        name = parts.isEmpty() ? QString() : parts.last();
    // Checked again because the last part may itself begin with "~"; "~/a.jpg" has become "a.jpg"
    // by now, but "~a.jpg" is dropped.
    if (name.startsWith(QLatin1Char('~')))
        name.clear();
    // What is left is a relative name without "..": drop "." parts and empty parts.
    QStringList kept;
    for (const QString& p : name.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (p != QLatin1String(".") && p != QLatin1String(".."))
            kept << p;
    return kept.join(QLatin1Char('/'));
}

QString FindMediaFile(const QString& datei, const QString& folder) {
    const QString name = SafeMediaName(datei);
    if (name.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    // A name with folders ("Bilder/Familie/a.jpg") may be written from a folder above the
    // media folder: the shorter tails of the name are tried, the file name alone last.
    QStringList parts = name.split(QLatin1Char('/'));
    while (!parts.isEmpty()) {
        const QString hit = FindFileInPaths(parts.join(QLatin1Char('/')), folder);
        // The first hit ends the search. If it lies outside the folder once links are resolved,
        // the answer is empty and no shorter tail is tried.
        if (!hit.isEmpty())
            return IsInsideFolder(hit, folder, FolderItself::DoesNotCount, FolderLinks::Resolved) ? hit : QString();
        parts.removeFirst();
    }
    return QString();
}

QString ChosenFileInFolder(const QString& chosenPath, const QString& folder) {
    if (chosenPath.isEmpty() || !QFileInfo(chosenPath).isFile() ||
        !IsInsideFolder(chosenPath, folder, FolderItself::DoesNotCount, FolderLinks::Resolved))
        return QString();
    return QFileInfo(chosenPath).fileName();
}

// Counts on from the last element, not the largest, so the list must come in ascending order: 9,
// 12 gives 15. Steps of three leave room to insert entries between.
int NextFolge(const QList<int>& existingFolgen) {
    if (existingFolgen.isEmpty())
        return 9;
    return existingFolgen.last() + 3;
}

int NextFolgeOf(db::Table& table, int pn) {
    // A second cursor keeps the table's own position, range and events untouched.
    db::Table reader;
    reader.setDatabaseName(table.databaseName());
    reader.setTableName(table.tableName());
    reader.setReadOnly(true);
    reader.open();
    reader.setIndexName(QString());
    reader.setRange({pn}, {pn});
    if (reader.isEmpty())
        return 9;
    reader.last();
    return reader.value(fields::Folge).toInt() + 3;
}

// The steps run from the most specific to the least, and the first match sets text, path and the
// one show flag. A web address gets no path, and its flag depends on internetAllowed.
Preview ClassifyMedium(const QString& datei, const MediaExtensions& ext, const MediaFolders& folders,
                       bool internetAllowed) {
    Preview p;
    if (datei.trimmed().isEmpty()) {
        p.panelText = QStringLiteral("Datei nicht vorhanden");
        return p;
    }
    if (media::IsWebAddress(datei)) {
        p.panelText = QStringLiteral("Internet-Datei");
        p.showDoc = internetAllowed;
        return p;
    }
    const QString picture = FindMediaFile(datei, folders.picture);
    if (!picture.isEmpty() && HasExtensionIn(picture, ext.picture)) {
        p.panelText = QStringLiteral("Bild");
        p.path = picture;
        p.showPicture = true;
        return p;
    }
    const bool audioName = HasExtensionIn(datei, ext.audio);
    // Only a name with an audio extension is looked up in the audio folder here; every other name
    // goes to the video folder.
    const QString clip = FindMediaFile(datei, audioName ? folders.audio : folders.video);
    if (!clip.isEmpty() && (HasExtensionIn(clip, ext.audio) || HasExtensionIn(clip, ext.video))) {
        p.panelText = HasExtensionIn(clip, ext.video) ? QStringLiteral("Video-Clip") : QStringLiteral("Audio-Clip");
        p.path = clip;
        p.showPlay = true;
        return p;
    }
    const QString doc = FindMediaFile(datei, folders.document);
    if (!doc.isEmpty() && !suffixOf(doc).isEmpty()) {
        p.panelText = QStringLiteral("Dokument");
        p.path = doc;
        p.showDoc = true;
        return p;
    }
    // Anywhere else: the folder it was found in tells what it may be.
    const std::pair<const QString*, const char*> others[] = {
        {&folders.document, "Dokument"},
        {&folders.picture, "Unbekannter Grafik-Typ"},
        {&folders.audio, "Unbekannter Audio-Typ"},
        {&folders.video, "Unbekannter Video-Typ"}};
    // Reached by files whose extension does not suit their folder, such as "x.xyz" among the
    // pictures, and by documents without extension. They are offered for opening as documents, not
    // shown or played.
    for (const auto& [folder, text] : others) {
        const QString hit = FindMediaFile(datei, *folder);
        if (!hit.isEmpty()) {
            p.panelText = QString::fromUtf8(text);
            p.path = hit;
            p.showDoc = true;
            return p;
        }
    }
    p.panelText = QStringLiteral("Datei nicht vorhanden");
    return p;
}

// Asks the reader for the size first, which for many formats avoids decoding the picture. A
// missing or unreadable file gives 0 x 0.
QSize GetPictureSize(const QString& path) {
    if (!QFileInfo(path).isFile())
        return QSize(0, 0);
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0 && size.height() > 0)
        return size;
    // Formats that tell their size only when read: read (within the reader's limits).
    const QImage image = reader.read();
    return image.isNull() ? QSize(0, 0) : image.size();
}

QImage LoadPicture(const QString& path, const QSize& box) {
    if (!QFileInfo(path).isFile() || box.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        // boundedTo keeps a picture smaller than the box at its own size.
        const QSize target = size.scaled(box, Qt::KeepAspectRatio).boundedTo(size);
        // Widened to 64 bits before multiplying, as the product of two large sides can overflow an
        // int.
        const qint64 pixels = qint64(size.width()) * size.height();
        // A format that can scale while decoding may exceed the limit; any other would have to be
        // decoded in full first, so it is refused.
        if (pixels > kMaxDecodedPixels && !reader.supportsOption(QImageIOHandler::ScaledSize))
            return QImage();
        if (target != size)
            reader.setScaledSize(target.expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return QImage();
    // Still needed after the scaled read: the reader's size ignores the rotation that auto
    // transform applies. A 4000 x 3000 picture in an 800 x 600 box is read as 800 x 600, turned to
    // 600 x 800, and shrunk here to 450 x 600. Formats that did not tell their size also arrive
    // unscaled.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Fits the picture into the panel with a margin of one pixel on the limiting sides and centres it
// on the other axis. A 400 x 200 picture in a 202 x 152 panel gets width 200, height 100, left 1
// and top (152 - 100) / 2 + 1 = 27. An empty picture or panel gives the default Rect, which also
// keeps the divisions from a zero height.
Rect FitMediaPreview(QSize picture, QSize panel) {
    Rect r;
    if (picture.width() <= 0 || picture.height() <= 0 || panel.width() <= 0 || panel.height() <= 0)
        return r;
    const double a = double(picture.width()) / picture.height();
    if (a >= double(panel.width()) / panel.height()) {
        r.left = 1;
        r.width = panel.width() - 2;
        r.height = roundHalfEven(r.width / a);
        r.top = (panel.height() - r.height) / 2 + 1;
    } else {
        r.top = 1;
        r.height = panel.height() - 2;
        r.width = roundHalfEven(a * r.height);
        r.left = (panel.width() - r.width) / 2 + 1;
    }
    return r;
}

}  // namespace familydb::media
