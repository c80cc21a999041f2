/*
 * Keeps one process-wide record of the web-site generator's state and finds, checks and copies the
 * picture overlay's files. CopyOverlayFiles takes its list from OverlayFiles, copies, then lets
 * HasOverlayFiles decide the flag that stops further copying. AlbumStartPageLink reads the same
 * record.
 */
#include "html/sitestate.h"
#include "html/pageframe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace html::site {

namespace {
// An empty folder stays empty, so the joined name is relative instead of starting at the root.
QString withSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}
}  // namespace

SiteState& siteState() {
    static SiteState state;
    return state;
}

QString StartPageLink(int themeCount, const QString& welcomePage, const QString& indexPage) {
    return themeCount <= 1 ? QStringLiteral("../") + welcomePage : QStringLiteral("../../") + indexPage;
}

QString AlbumStartPageLink() {
    const SiteState& s = siteState();
    return s.generatorOpen ? s.startPageLink : QString();
}

QStringList OverlayFiles(const QString& headerFolder) {
    QStringList files;
    const QDir dir(headerFolder);
    for (const QString& name : kOverlayScripts)
        if (dir.exists(name))
            files << name;
    // The pictures the overlay's style names (the loading sign, the buttons, the shade).
    for (const QString& name : kOverlayAssets)
        if (!files.contains(name) && dir.exists(name))
            files << name;
    const QStringList pictures =
        dir.entryList({QStringLiteral("lightbox*.gif"), QStringLiteral("lightbox*.png"), QStringLiteral("btn_*.gif"),
                       QStringLiteral("btn_*.png")},
                      QDir::Files, QDir::Name);
    // The patterns can also match pictures already listed by name; the test keeps those from
    // appearing twice.
    for (const QString& p : pictures)
        if (!files.contains(p))
            files << p;
    return files;
}

bool HasOverlayFiles(const QString& targetFolder) {
    for (const QString& name : kOverlayScripts)
        if (!QFileInfo(withSlash(targetFolder) + name).isFile())
            return false;
    return true;
}

int CopyOverlayFiles(const QString& headerFolder, const QString& targetFolder) {
    SiteState& s = siteState();
    if (s.overlayFilesCopied)
        return 0;
    QDir().mkpath(targetFolder);
    int copied = 0;
    for (const QString& name : OverlayFiles(headerFolder)) {
        const QString from = withSlash(headerFolder) + name;
        const QString to = withSlash(targetFolder) + name;
        // When both folders are the same, the remove below would delete the source itself.
        if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
            continue;
        // QFile::copy does not overwrite, so an older file has to go first.
        QFile::remove(to);
        if (QFile::copy(from, to))
            ++copied;
    }
    // The target decides, not the copy count: files that were already there also set the flag.
    s.overlayFilesCopied = HasOverlayFiles(targetFolder);
    return copied;
}

}  // namespace html::site
