/*
 * Mirrors a folder tree into the folder an environment variable names, and does nothing when that
 * variable is unset or empty.
 */
#include "support/keepsite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

void KeepSiteCopy(const char* variable, const QString& from, const QString& subfolder) {
    const QString keep = qEnvironmentVariable(variable);
    if (keep.isEmpty())
        return;
    const QString to = subfolder.isEmpty() ? keep : keep + u'/' + subfolder;
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QDir(to).removeRecursively();
    const QString root = QDir(from).absolutePath();
    QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // root has no trailing slash: with root /tmp/s, /tmp/s/a/b.html becomes to + /a/b.html.
        const QString target = to + file.mid(root.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

}  // namespace testsupport
