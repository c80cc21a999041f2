#pragma once
// Picture lists and the picture viewer's state without any window: the list files
// ("BL_*.txt", one picture name a line), reducing a list to picture names, stepping through
// a list, and the geometry of the viewer's zoom commands.
//
// A list names pictures only by their file names; the folders are found below the picture
// folder of the settings. Names from a list never leave the folder they are looked up in.
// Stepping tries every entry of a list at most once, so a list whose files are all missing
// ends with the warnings of its entries instead of running forever.

#include "familydb/programcontext.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// The picture viewer's state (PictureList, PictureIndex, ...) outlives the viewer window: the
// composer, the album writer and the main window work from the last state. It is kept in the
// program's context (familydb/programcontext.h).

namespace familydb::pictures {

// The web-picture extensions (".jpg", ".jpeg", ".gif", ".png", ".ico"): ExtraPictureExtensions
// when the program has built it, else this list.
QStringList webPictureExtensions();
// Every extension the picture loader reads: PictureExtensions when built, else the formats
// of the installed image readers (a point and the upper-case extension).
QStringList allPictureExtensions();

// Reduces the list in place to picture names: every entry becomes its file name without
// folder ("/" or "\"); an entry is dropped when that name is empty, is a thumbnail (holds
// "_t.") or its extension is not a web-picture extension (compared without case).
void FilterPictureFileList(QStringList& list);

// The lines of a list file (UTF-8, or code page 1252 as older lists were written), not
// filtered; false when the file cannot be read.
bool ReadPictureListFile(const QString& path, QStringList& lines);
// Writes the names with CR LF line ends (code page 1252 when every name fits it, else
// UTF-8); false when the file cannot be written.
bool WritePictureListFile(const QString& path, const QStringList& names);

// Loads a list file into PictureList (filtered), sets PictureIndex 0, CurrentPictureName to
// the first entry, CurrentPictureDir to the folder where that picture was found below
// `pictureRoot` (empty when not found) and PictureCaptionPrefix "Album: ". Warns when the
// file is missing, when the list is empty and when the first picture is not found. With
// `show` and the first picture found, `show` receives its path. True when the list was
// loaded and not empty. PictureListFile is not changed.
bool LoadPictureList(const QString& path, const QString& pictureRoot,
                     const std::function<void(const QString&)>& show = {});

// The path with "BL_" put in front of the file name unless the name begins with it
// (compared in upper case).
QString WithPictureListPrefix(const QString& path);

// Saves PictureList under the path chosen by the user: a name without the prefix gets it
// (with the message "BL_ wurde hinzugefügt:   <name>" and PictureCaptionPrefix "Album: "),
// an existing file is overwritten only after the question (a beep first with `beep`).
// Returns the path written (it becomes PictureListFile), empty when cancelled or failed
// (a failed write is reported).
QString SavePictureListAs(const QString& chosenPath, bool beep);

// PictureList = every file of the folder with a picture extension (sorted by name, so the
// order does not depend on the file system); PictureListFile and PictureCaptionPrefix empty.
void FillPictureListFromFolder(const QString& folder);

// What the step commands of the viewer do.
enum class Step { Next = 0, Previous = 1, First = 2 };

// Moves through PictureList from CurrentPictureName (the list is filled from
// CurrentPictureDir when it is empty or lacks that name) and returns the path of the first
// picture that exists, below `pictureRoot` when not in the current folder; CurrentPictureDir,
// CurrentPictureName and PictureIndex follow it and SinglePictureMode is cleared. Every
// missing entry on the way is warned about ("<folder><name> existiert nicht!"). Each entry
// is tried once: "First" goes on to the following entries when the first is missing, and
// when no entry exists (or the list is empty) the result is empty and nothing changes.
QString StepPicture(Step step, const QString& pictureRoot);

// Sizes of the viewer's picture: fitting to the screen, natural size and the zoom steps.
// Zoom in multiplies the width by 4/3 and 3/2 in turn (starting with 4/3 after a new
// picture); zoom out reverses the last step exactly. The height follows the width.
class PictureGeometry {
public:
    // A new picture of natural size `natural` shown in a screen area of `maxClient`.
    void reset(QSize natural, QSize maxClient);
    void fitToScreen();
    void naturalSize();
    void zoomIn();
    void zoomOut();

    int width() const;
    int height() const;
    QSize natural() const { return natural_; }
    double aspectRatio() const { return ratio_; }
    // Height shown in percent of the natural height (truncated).
    int percent() const;

private:
    static double factor(int step) { return step == 1 ? 1.5 : 4.0 / 3.0; }
    QSize natural_;
    QSize maxClient_;
    double ratio_ = 0;
    double width_ = 0;  // kept unrounded, so that zoom out reverses zoom in exactly
    int step_ = 1;
};

// The picture of size `picture` placed in a preview panel keeping its proportions (one pixel
// of margin, centred); a picture without area is not placed (empty rectangle).
struct PreviewRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PreviewRect&) const = default;
};
PreviewRect FitPreview(QSize picture, QSize panel);

}  // namespace familydb::pictures
