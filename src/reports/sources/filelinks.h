#pragma once
// The file references of memo texts ("~~" marks) as report text: the content of a text file,
// a hyperlink to a document, clip or web address, a link to an HTML picture album made from a
// picture list "BL_*.txt", or the red notice "nicht vorhanden".
//
// Names from memos never lead outside the media folders: a name with a folder part, ".." or
// a drive is refused (it is printed as text, nothing is opened or copied), and a file found
// below a folder is taken only when its real path still lies inside that folder. Links to
// addresses are made only for http, https and mailto (and "www." names, which get "http://").

#include <QString>
#include <functional>

namespace familydb {
class OptionSource;
}
namespace reports {
struct ReportStyles;
}

namespace reports::sources {

// What the file links depend on, taken from the options and the report.
struct FileLinkSettings {
    bool hyperlinks = true;   // "als Hyperlinks"
    bool copyMedia = false;   // "Mediendateien kopieren" (RTF runs): the file is copied beside the report
    int htmlMode = -1;        // -1 an RTF run, 0 to 4 an HTML run
    QString outputDir;        // the report's folder, with "/"
    int albumKind = 0;        // "Art des zu erstellenden BilderAlbums": 1 "HTML-Album" makes album links
    // Where an HTML album of a picture list goes and how it looks. In RTF runs: the report's
    // folder, its "images/" folder, the album style sheet and picture height of the settings;
    // the site generator sets its own folders for HTML runs.
    QString albumPagesFolder;
    QString albumImagesFolder;
    QString albumStyleSheet;
    int albumPictureHeight = 100;

    bool rtf() const { return htmlMode < 0; }
    // The settings of an RTF or HTML run from the options (`styles` may be null: RTF).
    static FileLinkSettings FromOptions(const familydb::OptionSource& options, const ReportStyles* styles,
                                        const QString& outputDir);
};

// Writes the HTML album of a picture list and returns the file name (no folder) of its
// leading page, empty when nothing was written. The album writer lives with the site
// generator; the program installs it at start. Unset: no album links are made.
using HtmlAlbumWriter = std::function<QString(const QString& listFile, const QString& title,
                                              const QString& pagesFolder, const QString& imagesFolder,
                                              const QString& styleSheet, int pictureHeight)>;
void SetHtmlAlbumWriter(HtmlAlbumWriter writer);
const HtmlAlbumWriter& htmlAlbumWriter();

// True when a name from a memo may name a file of a media folder: not empty, no "/" or "\",
// no "..", no drive or scheme colon, no control characters.
bool IsSafeMemoFileName(const QString& name);
// True when a web token may become a link: an http, https or mailto address or a "www." name.
bool IsLinkableAddress(const QString& address);

// A hyperlink field on a found file (full path) or a web address with the caption (trimmed;
// the file name when empty). A picture list "BL_*.txt" is linked to its HTML album, which is
// written first, and only with the album kind "HTML-Album"; otherwise it gives an empty text.
// In HTML runs a file is linked by its lower-case name; in RTF runs by its name after the
// copy beside the report (copyMedia) or by its full path.
QString FileHyperlink(const FileLinkSettings& settings, const QString& file, const QString& caption);

// The file reference of a memo: `file` is the name as written (or a web address), `folder`
// the media folder of its kind. A ".txt" file other than a picture list gives its content
// (TextFileContent); another file its hyperlink (or, without "als Hyperlinks" in RTF runs,
// the caption and the path); a web address its link; a name that is refused or not found
// gives the name and ": {\cf6 nicht vorhanden }".
QString FileReferenceText(const FileLinkSettings& settings, const QString& file, const QString& caption,
                          const QString& folder);

}  // namespace reports::sources
