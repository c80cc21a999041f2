#pragma once
// Media of a person (rows of Medien.db) without windows: the kind of a file by its
// extension, the four media folders, the kind code `Art` of a row, the numbering of new
// rows, the safe reading of a file name from a record, the check of a chosen file against
// its folder, what the preview beside the grid shows for a row, and pictures read safely.
//
// Names from records (`Datei`, memo links) never lead outside the media folders: a name
// with ".." or an absolute path is reduced to its base name, and a file found below a
// folder is taken only when its real path (links resolved) still lies inside that folder.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace db {
class Table;
}

namespace familydb::media {

enum class MediaKind { None, Picture, Audio, Video, Document };

// The extension lists the kinds are decided by (entries like ".jpg" or ".JPG"; compared
// without regard to case).
struct MediaExtensions {
    QStringList picture;
    QStringList audio;
    QStringList video;
    // The program-wide lists built when the main window is created (PictureExtensions and
    // ExtraPictureExtensions, AudioExtensions, VideoExtensions).
    static MediaExtensions program();
};

// The four media folders of the settings (pictures, audio, video, documents), each with a
// trailing "/" or empty.
struct MediaFolders {
    QString picture;
    QString audio;
    QString video;
    QString document;
    QString forKind(MediaKind kind) const;
};
// The folder a media folder setting stands for, with a trailing "/": the setting itself, or
// the database folder when the setting is empty or names no existing folder (media kept
// beside the tables, as a new database keeps them).
QString MediaFolderOrDatabase(const QString& setting, const QString& databaseDir);

// Kind of a file by its extension: picture, audio, video, any other non-empty extension a
// document; a name without extension has no kind.
MediaKind KindOfFile(const QString& name, const MediaExtensions& ext);
bool HasExtensionIn(const QString& name, const QStringList& list);

// The folder setting of the file's kind (empty for no kind).
QString MediaDirForFile(const QString& name, const MediaExtensions& ext, const MediaFolders& folders);
// The web subfolder of the file's kind: "images/", "avmedia/", "docs/" or empty.
QString MediaSubfolderForFile(const QString& name, const MediaExtensions& ext);

// How a file was attached: as picture, audio or video clip (Art cut to three characters)
// or as document (four characters).
enum class AttachAs { Picture, Audio, Video, Document };
// `Art` of an attached file: the extension after the last point, upper case, cut.
QString ArtForAttachedFile(const QString& name, AttachAs as);
// `Art` when a row is stored: upper case; when empty "WWW" for a web address, else the
// first three characters of the extension in upper case.
QString ArtWhenStored(const QString& art, const QString& datei);
// Whether the text is a web address (a scheme such as "http:" or a name beginning "www.").
bool IsWebAddress(const QString& text);

// The name under which a record's file is looked up: back slashes become "/"; a name with
// a ".." part, an absolute path or a drive letter is reduced to its base name; empty when
// nothing usable is left (".." alone, a bare folder).
QString SafeMediaName(const QString& datei);
// The file of a record's name below the folder (searched in all subfolders), or empty when
// there is none or the hit leaves the folder. A name with folders is looked for with its
// folders first, then with fewer of its leading folders, then by its file name alone.
QString FindMediaFile(const QString& datei, const QString& folder);
// The result of a file chooser limited to a folder: the file name alone when the chosen
// file lies inside the folder (in any subfolder), else empty.
QString ChosenFileInFolder(const QString& chosenPath, const QString& folder);

// `Folge` of a new sub-record (life phase, medium): 9 for the person's first, else the
// last one's + 3.
int NextFolge(const QList<int>& existingFolgen);
// The same read from a table whose primary index is "PN;Folge" (LebPhasen.db, Medien.db).
// The table's cursor and range are left as they were.
int NextFolgeOf(db::Table& table, int pn);

// What the preview beside the grid shows for a row.
struct Preview {
    QString panelText;   // caption of the preview panel ("Bild", "Dokument", ...)
    QString path;        // the file found (empty for an address or a missing file)
    bool showPicture = false;
    bool showPlay = false;   // "Abspielen"
    bool showDoc = false;    // "Darstellen"
};
Preview ClassifyMedium(const QString& datei, const MediaExtensions& ext, const MediaFolders& folders,
                       bool internetAllowed);

// Largest picture decoded for a display; larger ones are decoded scaled down (or refused
// when their format cannot scale while reading).
inline constexpr qint64 kMaxDecodedPixels = 40'000'000;
// Width and height of a picture file read from its header; (0, 0) when the file does not
// exist or is no readable picture.
QSize GetPictureSize(const QString& path);
// Reads a picture to fit into `box` (keeping its proportions); a null image when the file
// is missing, corrupt, or too large to decode safely.
QImage LoadPicture(const QString& path, const QSize& box);

// The preview picture inside a panel: the rectangle of the picture of the given size,
// centred and scaled to the panel (one pixel of margin).
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
Rect FitMediaPreview(QSize picture, QSize panel);

}  // namespace familydb::media
