#pragma once
// What the web-site generator tells the rest of the program: whether its window is open,
// the address of the site's start page (for the "StartSeite" link of picture albums), and
// whether the overlay files (the picture overlay's scripts, style and buttons) were copied
// into the current target. Albums written outside a site read these and copy the overlay
// files themselves.

#include <QString>
#include <QStringList>

namespace html::site {

struct SiteState {
    bool generatorOpen = false;       // the generator's window exists
    QString startPageLink;            // the start page seen from a theme's pages ("../Willkommen.htm")
    bool overlayFilesCopied = false;  // the overlay files are in the current target
};
SiteState& siteState();

// The start page of a site seen from a theme's pages: with one theme the welcome page one
// folder up, with several the index page two folders up.
QString StartPageLink(int themeCount, const QString& welcomePage, const QString& indexPage);

// The start-page link an album page writes: the generator's link while its window exists,
// else empty (no link).
QString AlbumStartPageLink();

// The overlay's script and style files; the button pictures are the ".gif" and ".png"
// files of the header folder whose names begin with "lightbox" or "btn_".
inline const QStringList kOverlayScripts = {QStringLiteral("spica.js"), QStringLiteral("lightbox_plus.js"),
                                            QStringLiteral("lightbox_plus.css")};
QStringList OverlayFiles(const QString& headerFolder);

// Copies the overlay files of headerFolder into targetFolder, once: when overlayFilesCopied
// is set nothing is copied. Sets the flag when every script and style file is in the target
// afterwards (a header folder without them leaves it clear and the pages without overlay).
// Returns the number of files copied.
int CopyOverlayFiles(const QString& headerFolder, const QString& targetFolder);

// True when the target holds the overlay's scripts and style, so pages there may use it.
bool HasOverlayFiles(const QString& targetFolder);

}  // namespace html::site
