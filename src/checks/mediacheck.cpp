/*
 * Resolves media names found in memos, source texts, media rows and picture lists to files on disk
 * and returns German message text for what can't be found. MediaChecker picks a folder for a name
 * and asks that folder's MediaFolderIndex, which is built at the first question and kept for the
 * checker's life. A link leads on to its picture list, and pictures lead on to their thumbnails.
 * With the lists option on, these look-ups also fill the used and missing sets. WriteMediaLists
 * saves the sets, so it belongs after the checks.
 */
#include "checks/mediacheck.h"

#include "checks/checklog.h"

#include "common/charsets.h"
#include "common/safefilewriter.h"
#include "common/dates.h"
#include "common/memomarkup.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace checks {

namespace media = familydb::media;

namespace {

// An empty folder stays empty; with a slash added it would name the root of the file system.
QString slashed(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

bool hasThumbnailExtension(const QString& name) {
    const QString lower = name.toLower();
    for (const char* ext : {".jpg", ".jpeg", ".gif", ".png", ".ico"})
        if (lower.endsWith(QLatin1String(ext))) return true;
    return false;
}

// Replaces only the last extension: "a.b.png" gives "a.b_t.jpg", and a name without a dot just
// gets "_t.jpg" appended.
QString thumbnailName(const QString& name) {
    const int dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral("_t.jpg");
}

}  // namespace

MediaFolderIndex::MediaFolderIndex(const QString& folder) : folder_(slashed(folder)) {
    // Without a usable folder both maps stay empty, and find() then answers empty for every name.
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) return;
    // Depth first as the single file search goes: a folder's own files before its subfolders.
    std::vector<QString> pending{folder_};
    while (!pending.empty()) {
        const QString dir = pending.back();
        pending.pop_back();
        QDir d(dir);
        const QFileInfoList files = d.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& f : files) {
            const QString path = f.filePath();
            const QString lower = f.fileName().toLower();
            // A file name that occurs in several subfolders keeps its first path here; the others
            // can still be reached through byPath_.
            if (!byName_.contains(lower)) byName_.insert(lower, path);  // the first met wins
            // folder_ ends in a slash, so the key has none in front: below "/m/" the file
            // "/m/Haus/Foto.jpg" gets the key "haus/foto.jpg".
            byPath_.insert(path.mid(folder_.size()).toLower(), path);
        }
        // Symbolic links to folders are not followed, so a link back to a parent can't make the
        // walk endless.
        const QFileInfoList subs = d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        // Pushed in reverse because the stack gives back the last one first: of the subfolders A
        // and B, B is pushed, then A, and A with all below it is read before B.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.push_back(slashed(it->filePath()));
    }
}

// A bare name matches a file at any depth below the folder. For "a/b/c.jpg" the tries are
// "a/b/c.jpg", "b/c.jpg" and at last the file name "c.jpg" anywhere.
QString MediaFolderIndex::find(const QString& rawName) const {
    const QString name = media::SafeMediaName(rawName);
    if (name.isEmpty()) return QString();
    const QString lower = name.toLower();
    if (lower.contains(u'/')) {
        // With its folders, then with fewer leading folders, then by the bare name.
        QString rest = lower;
        while (rest.contains(u'/')) {
            const auto it = byPath_.constFind(rest);
            if (it != byPath_.constEnd()) return it.value();
            rest = rest.mid(rest.indexOf(u'/') + 1);
        }
        return byName_.value(rest);
    }
    return byName_.value(lower);
}

MediaChecker::MediaChecker(const media::MediaFolders& folders, const media::MediaExtensions& ext,
                           const MediaCheckOptions& options)
    : folders_(folders), ext_(ext), options_(options) {
    // A run without the main window has no program lists: the usual kinds stand in.
    if (ext_.picture.isEmpty())
        ext_.picture = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"), QStringLiteral(".png"),
                        QStringLiteral(".bmp"), QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".ico")};
    if (ext_.audio.isEmpty()) ext_.audio = {QStringLiteral(".wav"), QStringLiteral(".mp3"), QStringLiteral(".ogg")};
    if (ext_.video.isEmpty()) ext_.video = {QStringLiteral(".avi"), QStringLiteral(".mp4"), QStringLiteral(".mpg")};
}

MediaChecker::~MediaChecker() = default;

// The key is the slashed folder, so "/m" and "/m/" share one index. An index is not refreshed:
// files added after its first use are not seen by this checker.
MediaFolderIndex& MediaChecker::indexFor(const QString& folder) {
    auto& slot = indexes_[slashed(folder)];
    if (!slot) slot = std::make_unique<MediaFolderIndex>(folder);
    return *slot;
}

QString MediaChecker::findInFolder(const QString& folder, const QString& name) {
    // A folder that is not set counts as "not found" and creates no index.
    if (folder.isEmpty()) return QString();
    return indexFor(folder).find(name);
}

// Does nothing when lists are off. The set keeps a file once, however many links name it.
void MediaChecker::addUsed(const QString& path) {
    if (options_.lists && !path.trimmed().isEmpty()) used_.insert(path);
}

void MediaChecker::addMissing(const QString& name) {
    if (options_.lists && !name.trimmed().isEmpty()) missing_.insert(name);
}

// Gives one message, starting with a line break, when a found picture has no thumbnail; other file
// types and runs without the thumbnail option give an empty string.
QString MediaChecker::thumbnailMessage(const QString& foundPath, const QString& folder, const QString& name) {
    if (!options_.thumbnails || !hasThumbnailExtension(foundPath)) return QString();
    Q_UNUSED(name);
    const QString thumb = thumbnailName(QFileInfo(foundPath).fileName());
    // The look-up uses the bare thumbnail name, so a thumbnail in another subfolder of the same
    // media folder counts too.
    if (!findInFolder(folder, thumb).isEmpty()) return QString();
    addMissing(thumb);
    return QStringLiteral("\r\n Vorschaubild ") + thumb + QStringLiteral(" existiert nicht");
}

// Walks the text from one "~~" to the next. A missing file gives one message and ends the work on
// that link; a found one is noted as used and then checked as a picture list and for its
// thumbnail.
QString MediaChecker::CheckMediaLinks(const QString& text) {
    QString result;
    int from = 0;
    while (true) {
        const int at = text.indexOf(QStringLiteral("~~"), from);
        if (at < 0) break;
        const QString token = TildeTokenAt(text, at + 3).trimmed();
        // Goes on behind the token: "~~a.jpg" at index 10 continues at 12 + 5 = 17. An empty token
        // counts as one character.
        from = at + 2 + std::max<int>(1, int(token.size()));
        if (token.isEmpty() || IsWebAddress(token)) continue;
        const QString folder = media::MediaDirForFile(token, ext_, folders_);
        const QString found = findInFolder(folder, token);
        if (found.isEmpty()) {
            result += QStringLiteral("\r\n Datei ") + token + QStringLiteral(" existiert nicht");
            addMissing(token);
            continue;
        }
        addUsed(found);
        // Called for every found file, since it answers empty for anything that is not a picture
        // list.
        result += CheckPictureListFile(found);
        result += thumbnailMessage(found, folder, token);
    }
    while (result.endsWith(u' ') || result.endsWith(u'\n') || result.endsWith(u'\r')) result.chop(1);
    return result;
}

QString MediaChecker::CheckPictureListFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.fileName().toLower().startsWith(QStringLiteral("bl_")) || info.suffix().toLower() != QLatin1String("txt"))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QString result;
    // The list is read as Windows-1252 text, whereas WriteMediaLists writes UTF-8.
    const QStringList lines = DecodeCp1252(file.readAll()).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        // "a.jpg" with a closing line break splits into two parts, the second empty; without this
        // stop each properly ended list would be reported for a blank line.
        if (i == lines.size() - 1 && line.isEmpty()) break;  // the end of the last line
        const QString name = line.trimmed();
        if (name.isEmpty()) {
            result += QStringLiteral("\r\n Leerzeile in ") + path;
            continue;
        }
        // The entries are searched in the picture folder, wherever the list file itself lies.
        const QString found = findInFolder(folders_.picture, name);
        if (found.isEmpty()) {
            result += QStringLiteral("\r\n Bild ") + name + QStringLiteral(" in ") + path + QStringLiteral(" existiert nicht");
            addMissing(path);
            continue;
        }
        addUsed(found);
        result += thumbnailMessage(found, folders_.picture, name);
    }
    return result;
}

// Joins the sources with the passages marked in the memo and reads what follows the first " &" as
// picture names without extension.
QString MediaChecker::CheckSourcePictures(const QString& sources, const QString& memo) {
    const QString text = (sources + u' ' + CollectMarkedPassages(memo, true)).trimmed();
    const int amp = text.indexOf(QStringLiteral(" &"));
    if (amp < 0) return QString();
    // Puts the names behind a "$ " head for the source parser: "Buch S. 3 &haus" becomes "$ haus".
    const QString refs = QStringLiteral("$ ") + text.mid(amp + 2);
    QString result;
    int p = 2;
    while (p <= refs.size()) {
        const SourceReferencePart part = ParseSourceReference(refs, p);
        // A parser that does not move forward ends the loop, which would otherwise never finish.
        if (part.nextPosition <= p) break;
        p = part.nextPosition;
        if (!part.found) continue;
        const QString word = part.entry.trimmed();
        if (word.isEmpty()) continue;
        bool digits = true;
        for (QChar c : word) digits = digits && c.isDigit();
        // Entries made of digits only are not taken as picture names: "12" is skipped, "12a" is
        // searched.
        if (digits) continue;
        QString found;
        // The first extension that yields a file wins, so "haus.jpg" hides a "haus.png".
        for (const char* ext : {".jpg", ".gif", ".bmp", ".png"}) {
            found = findInFolder(folders_.picture, word + QLatin1String(ext));
            if (!found.isEmpty()) break;
        }
        if (found.isEmpty()) {
            // Named with every extension searched ("fehltbild.*"): as a "~~" link the reader
            // of links would end the name at the "*".
            const QString missing = word + QStringLiteral(".*");
            result += QStringLiteral("\r\n Datei ") + missing + QStringLiteral(" existiert nicht");
            addMissing(missing);
            continue;
        }
        // The found file goes through the link check to be noted as used and to have its thumbnail
        // tested.
        result += CheckMediaLinks(QStringLiteral(" ~~") + QFileInfo(found).fileName());
    }
    while (result.endsWith(u' ') || result.endsWith(u'\n') || result.endsWith(u'\r')) result.chop(1);
    return result.isEmpty() ? QString() : QStringLiteral("Quellen: ") + result;
}

// An empty date is accepted. Pictures take the way of a "~~" link and so get the thumbnail test;
// other kinds are only looked up in their own folder.
QStringList MediaChecker::CheckMediaRow(const QString& datum, const QString& datei) {
    QStringList messages;
    if (!datum.trimmed().isEmpty() && !IsValidDateText(datum))
        messages << QStringLiteral("DatumsFehler Medien: ") + datum;
    const QString name = datei.trimmed();
    if (name.isEmpty() || IsWebAddress(name)) return messages;
    const media::MediaKind kind = media::KindOfFile(name, ext_);
    if (kind == media::MediaKind::Picture) {
        const QString r = CheckMediaLinks(QStringLiteral(" ~~") + name);
        if (!r.isEmpty()) messages << QStringLiteral("Medien: ") + r;
        return messages;
    }
    if (kind == media::MediaKind::None) return messages;  // no extension: not searched
    const QString found = findInFolder(folders_.forKind(kind), name);
    if (found.isEmpty()) {
        messages << QStringLiteral("Medien: ") + name + QStringLiteral(" existiert nicht");
        addMissing(name);
    } else {
        addUsed(found);
    }
    return messages;
}

QStringList MediaChecker::usedList() const {
    // The set has no fixed order, so the copy is sorted; the sort heeds case, with "Z" before "a".
    QStringList l(used_.begin(), used_.end());
    l.sort();
    return l;
}

QStringList MediaChecker::missingList() const {
    QStringList l(missing_.begin(), missing_.end());
    l.sort();
    return l;
}

QStringList MediaChecker::WriteMediaLists(const QString& databaseDir, const QString& stamp, const QString& today) const {
    QStringList written;
    if (!options_.lists) return written;
    const struct {
        const char* prefix;
        const char* title;
        QStringList entries;
    } lists[] = {{"Medien", "Liste der verwendeten Medien", usedList()},
                 {"FehlendeMedien", "Liste der fehlenden Medien", missingList()}};
    for (const auto& l : lists) {
        // An empty list produces no file.
        if (l.entries.isEmpty()) continue;
        const QString path = slashed(databaseDir) + QLatin1String(l.prefix) + u'_' +
                             StampForFileName(stamp) +
                             QStringLiteral(".txt");
        QString text = QString::fromUtf8(l.title) + QStringLiteral("\r\nDatum: ") + today + QStringLiteral("\r\n\r\n");
        for (const QString& e : l.entries) text += e + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n") + QString::number(l.entries.size()) + QStringLiteral(" Einträge\r\n");
        // Only a file that was really written enters the answer, so the caller can tell from it
        // which lists exist.
        if (WriteFileSafely(path, text.toUtf8())) written << path;
    }
    return written;
}

}  // namespace checks
