// FindFileInPaths over a cached index of the folder tree.
//
// A report looks for a media file once per person, and a media tree can hold tens of
// thousands of files: listing the tree per call would dominate the report. The tree is
// listed once into an index (folders in depth-first order, file names by lower-case name).
// Changes are noticed without listing the tree again: a hit is checked to still exist, and
// at most once per recheck interval the modification stamps of the indexed folders are
// compared (one stat per folder); a changed folder rebuilds the index. A folder modified
// within a moment of being listed may have the same stamp after a later change (coarse
// file-system clocks), so such a folder is listed again at the next check.

#include "common/fileservices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <vector>

namespace {

qint64 modificationStampNs(const QString& path, bool* ok) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *ok = false;
        return 0;
    }
    *ok = true;
    return qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

qint64 nowNs() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// A folder stamped this close to the listing may change again without a new stamp.
constexpr qint64 kRacyWindowNs = 50LL * 1000000LL;

const QDir::Filters kFileFilter = QDir::Files | QDir::Hidden | QDir::System;
const QDir::Filters kDirFilter = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks;
const QDir::SortFlags kOrder = QDir::Name | QDir::IgnoreCase;

struct Folder {
    QString relative;  // "" for the root, else "a/b/"
    QString absolute;  // with trailing "/"
    QStringList files;
    QStringList subfolders;
    qint64 stamp = 0;
    bool racy = false;
};

struct TreeIndex {
    std::vector<Folder> folders;  // depth-first order
    QHash<QString, std::vector<std::pair<int, int>>> byName;  // lower-case name -> (folder, file)
    QElapsedTimer sinceCheck;
};

void listFolder(Folder& f, qint64 listedAt) {
    QDir d(f.absolute);
    bool ok = false;
    f.stamp = modificationStampNs(f.absolute, &ok);
    f.files = d.entryList(kFileFilter, kOrder);
    f.subfolders = d.entryList(kDirFilter, kOrder);
    f.racy = !ok || f.stamp >= listedAt - kRacyWindowNs;
}

std::unique_ptr<TreeIndex> buildIndex(const QString& rootAbsolute) {
    auto idx = std::make_unique<TreeIndex>();
    const qint64 listedAt = nowNs();
    // Depth first: a folder, then each of its subfolders with everything below it, in order.
    std::vector<Folder> stack;
    stack.push_back(Folder{QString(), rootAbsolute, {}, {}, 0, false});
    while (!stack.empty()) {
        Folder f = std::move(stack.back());
        stack.pop_back();
        listFolder(f, listedAt);
        for (qsizetype i = f.subfolders.size() - 1; i >= 0; --i) {
            const QString& s = f.subfolders[i];
            stack.push_back(Folder{f.relative + s + u'/', f.absolute + s + u'/', {}, {}, 0, false});
        }
        const int fi = int(idx->folders.size());
        for (int k = 0; k < int(f.files.size()); ++k)
            idx->byName[f.files[k].toLower()].emplace_back(fi, k);
        idx->folders.push_back(std::move(f));
    }
    idx->sinceCheck.start();
    return idx;
}

// True when the folders still hold what the index says.
bool indexIsCurrent(TreeIndex& idx) {
    const qint64 listedAt = nowNs();
    for (Folder& f : idx.folders) {
        bool ok = false;
        const qint64 stamp = modificationStampNs(f.absolute, &ok);
        if (!ok || stamp != f.stamp) return false;
        if (f.racy) {
            Folder again{f.relative, f.absolute, {}, {}, 0, false};
            listFolder(again, listedAt);
            if (again.files != f.files || again.subfolders != f.subfolders) return false;
            f.racy = again.racy;
        }
    }
    return true;
}

bool hasWildcard(const QString& s) { return s.contains(u'*') || s.contains(u'?'); }

// The folder's relative path ends with the name's folders, at a folder boundary.
bool inNamedFolder(const Folder& f, const QString& dirPart) {
    if (dirPart.isEmpty()) return true;
    if (!f.relative.endsWith(dirPart, Qt::CaseInsensitive)) return false;
    const qsizetype at = f.relative.size() - dirPart.size();
    return at == 0 || f.relative[at - 1] == u'/';
}

// The first entry of the index for the name; in the first folder that holds the name in
// any case, a file written exactly so is preferred.
QString lookUp(const TreeIndex& idx, const QString& dirPart, const QString& base) {
    if (hasWildcard(base)) {
        for (const Folder& f : idx.folders) {
            if (!inNamedFolder(f, dirPart)) continue;
            for (const QString& file : f.files)
                if (MatchesFileMask(file, base)) return f.absolute + file;
        }
        return QString();
    }
    const auto it = idx.byName.constFind(base.toLower());
    if (it == idx.byName.constEnd()) return QString();
    int folder = -1;
    QString best;
    for (const auto& [fi, k] : it.value()) {
        const Folder& f = idx.folders[fi];
        if (!inNamedFolder(f, dirPart)) continue;
        if (folder >= 0 && fi != folder) break;
        folder = fi;
        if (best.isEmpty()) best = f.absolute + f.files[k];
        if (f.files[k] == base) return f.absolute + f.files[k];
    }
    return best;
}

class SearchCache {
public:
    QString find(const QString& name, const QString& folder) {
        QString n = name;
        n.replace(u'\\', u'/');
        if (n.isEmpty() || n.startsWith(u'/') || n.endsWith(u'/')) return QString();
        const QStringList parts = n.split(u'/');
        for (const QString& p : parts)
            if (p.isEmpty() || p == QLatin1String("..") || p == QLatin1String(".")) return QString();
        const QString base = parts.last();
        const QString dirPart = parts.size() > 1 ? n.left(n.size() - base.size()) : QString();

        const QString root = rootKey(folder);
        if (root.isEmpty()) return QString();
        const QString shown = shownRoot(folder);

        QMutexLocker lock(&mutex_);
        TreeIndex* idx = indexFor(root);
        if (!idx) return QString();
        if (recheckMs_ == 0 || idx->sinceCheck.elapsed() >= recheckMs_) {
            if (!indexIsCurrent(*idx)) idx = rebuild(root);
            if (!idx) return QString();
            idx->sinceCheck.restart();
        }
        QString hit = lookUp(*idx, dirPart, base);
        if (!hit.isEmpty() && !QFileInfo::exists(hit)) {
            idx = rebuild(root);
            if (!idx) return QString();
            hit = lookUp(*idx, dirPart, base);
        }
        if (hit.isEmpty()) return QString();
        return shown + hit.mid(root.size());
    }

    void invalidate(const QString& folder) {
        QMutexLocker lock(&mutex_);
        if (folder.isEmpty()) {
            trees_.clear();
            order_.clear();
            return;
        }
        const QString root = rootKey(folder);
        trees_.erase(root);
        order_.removeAll(root);
    }

    int setRecheckInterval(int ms) {
        QMutexLocker lock(&mutex_);
        const int old = recheckMs_;
        recheckMs_ = qMax(0, ms);
        return old;
    }

private:
    static QString rootKey(const QString& folder) {
        if (folder.isEmpty()) return QString();
        QString f = folder;
        f.replace(u'\\', u'/');
        const QFileInfo fi(f);
        if (!fi.isDir()) return QString();
        QString abs = QDir::cleanPath(fi.absoluteFilePath());
        if (!abs.endsWith(u'/')) abs += u'/';
        return abs;
    }

    static QString shownRoot(const QString& folder) {
        QString f = folder;
        f.replace(u'\\', u'/');
        if (!f.endsWith(u'/')) f += u'/';
        return f;
    }

    TreeIndex* indexFor(const QString& root) {
        auto it = trees_.find(root);
        if (it != trees_.end()) {
            order_.removeAll(root);
            order_.append(root);
            return it->second.get();
        }
        return rebuild(root);
    }

    TreeIndex* rebuild(const QString& root) {
        trees_.erase(root);
        order_.removeAll(root);
        if (!QFileInfo(root).isDir()) return nullptr;
        while (order_.size() >= kMaxTrees) {
            trees_.erase(order_.first());
            order_.removeFirst();
        }
        TreeIndex* idx = (trees_[root] = buildIndex(root)).get();
        order_.append(root);
        return idx;
    }

    static constexpr int kMaxTrees = 8;
    QMutex mutex_;
    std::map<QString, std::unique_ptr<TreeIndex>> trees_;
    QStringList order_;  // least recently used first
    int recheckMs_ = 1000;
};

SearchCache& cache() {
    static SearchCache c;
    return c;
}

}  // namespace

QString FindFileInPaths(const QString& name, const QString& folder) {
    return cache().find(name, folder);
}

void InvalidateFileSearchIndex(const QString& folder) { cache().invalidate(folder); }

int SetFileSearchRecheckInterval(int milliseconds) {
    return cache().setRecheckInterval(milliseconds);
}
