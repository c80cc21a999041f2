#pragma once
// HTML picture albums of a picture list: a one-page slide show, pages of thumbnails in a
// grid, or both with one of them leading. The writer runs without windows: it takes the
// album options as values and reports through the interaction seam.
//
// Every text from the data (picture names, comments, titles, the header line) is escaped for
// the place it goes to: HTML text and attributes as entities, script strings as JSON string
// literals in which "<", ">", "&", both quotes and the line separators are \u escapes, so
// no text can end the script or the element it stands in. Pages are UTF-8 and say so.
// Pictures are measured from their file headers without being decoded.

#include "settings/optionids.h"
#include "settings/programcontext.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace html::albums {

// Which pages an album has (the settings' "parallel", "seriell", "kombiniert").
enum class AlbumKind { Grid = 0, SlideShow = 1, Combined = 2 };

struct AlbumOptions {
    QString pictureRoot;      // root of the picture folders (JPGEdit)
    AlbumKind kind = AlbumKind::Grid;
    bool slideShowLeads = true;  // in a combined album: the slide show is the page returned
    int slideShowHeight = settings::CatalogueDefaults().number(settings::options::h1Ctr);  // largest picture height of the slide show
    int gridHeight = settings::CatalogueDefaults().number(settings::options::h2Ctr);  // picture height of the grid pages
    int gridColumns = settings::CatalogueDefaults().number(settings::options::colCtr);  // thumbnails per row
    int gridRows = settings::CatalogueDefaults().number(settings::options::rowCtr);  // rows per grid page
    bool comments = false;       // the JPEG comments go into the album (mBldKomm)
    QString headerLine;          // the documents' header line (Kopfzeil), when mKopfZeil is set
    QString mailAddress;         // the data exchange's e-mail address (Mail)
    QString programHomePage;     // the program's home page (internet address table, row 5)
    QString startPageLink;       // the web site's start page while its generator is open (site::AlbumStartPageLink)
    QString overlayFolder;       // where the picture overlay's files lie (empty: grid pages without overlay)
    QString programVersion;      // ProgramVersion
    QString today;               // TodayText(); empty: today's date
    QString time;                // the time of day; empty: now
};

// The display size of a picture in the slide show: its height, at most `maxHeight`, the
// width from the proportions, and at most 1200 pixels wide. An unreadable size (height 0)
// gives 160 x 120.
QSize SlideShowSize(QSize picture, int maxHeight);

// The text as a JSON string literal safe inside a script element: quotes and backslashes
// escaped, "<", ">", "&", "'" and the line separators as \u escapes, control characters
// too.
QString JsString(const QString& text);

// True for a plain e-mail address (one "@", a dotted domain, no blanks, quotes or angle
// brackets) that may become a mailto link.
bool IsPlainMailAddress(const QString& address);

// Writes the album of the list file in the options' kind into `pagesFolder` (pictures and
// thumbnails into `imagesFolder`) and returns the file name (no folder) of the leading page.
// Empty when nothing was written: a list that cannot be loaded stops the album with its
// warning; a page that cannot be written is reported.
QString WritePictureAlbum(const QString& listFile, const QString& title, const QString& pagesFolder,
                          const QString& imagesFolder, const QString& styleSheet, const AlbumOptions& options);

// The slide-show page alone (with `combined` it links to the grid pages and copies no
// pictures, as the grid pages copy them). Returns its file name, empty when not written.
QString WriteSlideShowAlbumPage(const QString& listFile, const QString& title, const QString& pagesFolder,
                                const QString& imagesFolder, const QString& styleSheet, bool combined,
                                const AlbumOptions& options);

// The grid pages: `gridColumns` x `gridRows` thumbnails a page, pages named with the list's
// stem and a six-digit page number ("000000" first), linked to each other and, with
// `combined`, to the slide show. Pictures and existing "_t.jpg" thumbnails are copied into
// the images folder (a picture without thumbnail is shown at the grid height). The overlay
// files are copied beside the pages unless the site state says they are there; pages whose
// folder holds them show a picture in the overlay. Returns the
// first page's file name, empty when nothing was written. An empty list warns "Die
// Albumliste ... ist leer!".
QString WritePictureAlbumPages(const QString& listFile, const QString& title, const QString& pagesFolder,
                               const QString& imagesFolder, const QString& styleSheet, bool combined,
                               const AlbumOptions& options);

// The title of an album without one: the list's stem, without its first three characters
// when it contains "BL_".
QString AlbumTitle(const QString& listFile);
// File names of the pages: the slide show's and the first grid page's.
QString SlideShowPageName(const QString& listFile);
QString GridPageName(const QString& listFile, int page);

}  // namespace html::albums
