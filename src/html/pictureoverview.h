#pragma once
// The picture overview of a site, "bldinx.htm": one album per picture category of the
// pictures the site's pages showed (written by the album writer into the docs folder), and
// the links to the other albums the site holds ("BL_*0.htm" in the docs folder).
//
// Picture names and captions come from the data: album titles and file names of other
// albums are escaped, their pages are named by the album writer's safe-name rule.

#include "html/albums.h"

#include <QString>
#include <QStringList>

#include <array>

namespace html {

class PageFrame;

// The pictures of one category as the pages recorded them: file names and their captions
// (the same line numbers).
struct PictureCategoryList {
    QStringList pictures;
    QStringList captions;
};
inline constexpr int PictureCategoryCount = 7;
using PictureLists = std::array<PictureCategoryList, PictureCategoryCount>;

// The overview's structure ("Gliederung der Bilderübersicht").
enum class PictureOverviewStructure { Unstructured = 0, ByOccurrence = 1, ByStorage = 2 };

// The title of category 1..7 in the overview.
QString PictureCategoryTitle(int category, PictureOverviewStructure structure);

// The title of another album from its page file name: the name from its fourth character up
// to its first "0", the first character and every one after "_" or "-" in upper case
// ("BL_hof-alt000000.htm" -> "Hof-Alt").
QString OtherAlbumTitle(const QString& fileName);

struct PictureOverviewInput {
    PictureLists lists;
    PictureOverviewStructure structure = PictureOverviewStructure::ByOccurrence;
    albums::AlbumOptions album;  // the albums are grid pages, captions from the pictures
    QString styleSheet;
};

// Writes "bldinx.htm" into the html folder. Without pictures the page says so and the user
// is told. The page's path; empty when it could not be written.
QString WritePictureOverview(PageFrame& frame, const PictureOverviewInput& in);

}  // namespace html
