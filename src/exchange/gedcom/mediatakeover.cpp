/*
 * Copies the media files that come with an import into one target folder per kind: audio, video,
 * document or picture. A folder walk hands each file to the single-file step, which takes the kind
 * from the file's extension, picks the folder for it and either copies, replaces or leaves the
 * file. The counters, the list of created files and the answer to the overwrite question are kept
 * in the object, so they carry over from one file or folder to the next.
 */
#include "exchange/gedcom/mediatakeover.h"

#include "exchange/gedcom/importlog.h"
#include "exchange/gedcom/importoptions.h"
#include "familydb/programcontext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exchange::gedcom {

namespace {

// The program's extension lists; a run without the main window uses the same defaults.
QStringList orDefault(const QStringList& list, std::initializer_list<const char*> defaults) {
    if (!list.isEmpty()) return list;
    QStringList fallback;
    for (const char* d : defaults) fallback << QString::fromLatin1(d);
    return fallback;
}

// The list entries must carry their leading dot, since the caller passes the extension as ".jpg";
// case does not matter, so ".JPG" matches too.
bool listed(const QString& ext, const QStringList& list) {
    for (const QString& e : list)
        if (e.compare(ext, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

}  // namespace

// Only the last suffix is dropped: "/a/smith.v2.ged" gives "/a/smith.v2-Dateien/". The folder is
// neither checked nor created here.
QString ImportMediaFolderFor(const QString& gedcomPath) {
    const QFileInfo fi(gedcomPath);
    return fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral("-Dateien/");
}

MediaTakeOver::MediaTakeOver(const Targets& targets, bool keepExisting, ImportLog& log,
                             std::function<bool()> askOverwrite)
    : targets_(targets), keepExisting_(keepExisting), log_(log), askOverwrite_(std::move(askOverwrite)) {}

// The lists are tried in a fixed order, so an extension present in two of them counts as the
// earlier kind, for instance audio before video. 0 means no kind.
int MediaTakeOver::kindOf(const QString& path) const {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.size() <= 1) return 0;
    const QString ext = u'.' + suffix;
    if (listed(ext, orDefault(Program().AudioExtensions, {".wav", ".wma", ".mp3", ".mid", ".rmi", ".aif"}))) return 1;
    if (listed(ext, orDefault(Program().VideoExtensions, {".avi", ".wmv", ".mpg", ".mpeg", ".mov"}))) return 2;
    if (listed(ext, orDefault(Program().DocumentExtensions, {".txt", ".rtf", ".doc", ".pdf", ".wpd", ".htm", ".html", ".mht",
                                                   ".mhtml", ".xml", ".wri", ".wps", ".xls", ".djvu", ".docx"})))
        return 3;
    if (listed(ext, orDefault(Program().PictureExtensions, {".bmp", ".tif", ".tiff", ".webp"})) ||
        listed(ext, orDefault(Program().ExtraPictureExtensions, {".jpg", ".jpeg", ".gif", ".png", ".ico"})))
        return 4;
    return 0;
}

QString MediaTakeOver::kindName(const QString& path) const {
    switch (kindOf(path)) {
    case 1: return QStringLiteral("Audio-Datei");
    case 2: return QStringLiteral("Video-Datei");
    case 3: return QStringLiteral("Dokumenten-Datei");
    case 4: return QStringLiteral("Bild-Datei");
    default: return QString();
    }
}

QString MediaTakeOver::targetFolder(const QString& path) const {
    switch (kindOf(path)) {
    case 1: return targets_.audio;
    case 2: return targets_.video;
    case 3: return targets_.document;
    case 4: return targets_.picture;
    default: return QString();
    }
}

// Goes depth first, the files of a folder before its subfolders, both by name. Links are skipped,
// as one pointing back to a parent folder would make the recursion endless. The folder structure
// is not kept: files from all depths meet in the same target folders.
void MediaTakeOver::TakeOverMediaFolder(const QString& folder) {
    QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : files)
        if (!f.fileName().startsWith(u'.') && !f.isSymLink()) TakeOverMediaFile(f.absoluteFilePath());
    const QFileInfoList dirs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& d : dirs)
        if (!d.fileName().startsWith(u'.') && !d.isSymLink()) TakeOverMediaFolder(d.absoluteFilePath());
}

void MediaTakeOver::TakeOverMediaFile(const QString& path) {
    const QFileInfo source(path);
    // A file with no suffix or a one-letter one leaves no trace: no log entry, no count and no
    // progress step.
    if (source.suffix().size() <= 1) return;
    const QString kind = kindName(path);
    if (kind.isEmpty()) {
        log_.LogImportMessage(path, 0, QStringLiteral("wird ignoriert"), true);
        ++ignored_;
        exchangeProgress().IncPBar();
        return;
    }
    const QString folder = targetFolder(path);
    exchangeProgress().IncPBar();
    const auto notTaken = [&] {
        log_.LogImportMessage(kind + u' ' + path, 0, QStringLiteral("wurde nicht übernommen"), true);
        ++kept_;
    };
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        notTaken();
        return;
    }
    // Only the bare file name: the copy lies directly in its kind's folder.
    const QString target = QDir(folder).absoluteFilePath(source.fileName());
    const QFileInfo existing(target);
    // exists() follows a link and is false for a dangling one, so the link test is needed to
    // notice that the name is taken.
    if (existing.exists() || existing.isSymLink()) {
        // Equal content counts as copied without a question, even when existing files are to be
        // kept.
        if (!existing.isSymLink() && existing.isFile() && digest(target) == digest(path)) {
            ++copied_;  // the same file is there already
            return;
        }
        if (keepExisting_) {
            notTaken();
            return;
        }
        // A value below 0 means not asked yet. The first conflict settles the answer for all later
        // files; without a callback it is no.
        if (overwrite_ < 0) overwrite_ = askOverwrite_ && askOverwrite_() ? 1 : 0;
        // A folder that bears the file's name is never replaced, whatever the answer was.
        if (overwrite_ == 0 || !existing.isFile()) {
            notTaken();
            return;
        }
        // Written beside it first, so that a failed copy leaves the old file.
        const QString temporary = target + QStringLiteral(".vorlind-neu");
        // QFile::copy does not overwrite, so a leftover of this name would make it fail.
        QFile::remove(temporary);
        if (!QFile::copy(path, temporary) || !QFile::remove(target) || !QFile::rename(temporary, target)) {
            QFile::remove(temporary);
            notTaken();
            return;
        }
        ++copied_;
        return;
    }
    if (!QFile::copy(path, target)) {
        notTaken();
        return;
    }
    // Only files that were not there before are listed; replaced and identical ones raise the
    // count alone.
    created_ << target;
    ++copied_;
}

}  // namespace exchange::gedcom
