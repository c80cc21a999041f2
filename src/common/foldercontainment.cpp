/*
 * Brings both paths into one form, then decides by equality or a prefix test.
 */
#include "common/foldercontainment.h"

#include <QDir>
#include <QFileInfo>

bool IsInsideFolder(const QString& path, const QString& folder, FolderItself itself, FolderLinks links) {
    if (path.isEmpty() || folder.isEmpty())
        return false;
    auto comparable = [links](const QString& p) {
        const QFileInfo info(p);
        return links == FolderLinks::Resolved ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    };
    const QString p = comparable(path), f = comparable(folder);
    // canonicalFilePath() gives an empty text for a missing path.
    if (p.isEmpty() || f.isEmpty())
        return false;
    if (p == f)
        return itself == FolderItself::Counts;
    // The root "/" already ends with the separator; a second one would match nothing.
    return p.startsWith(f.endsWith(u'/') ? f : f + u'/');
}
