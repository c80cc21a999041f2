/*
 * Works out the folders the program reads from and writes to, as texts ending in "/" so that
 * callers can append names directly. The search for the program folder tries its candidates in
 * order of precedence at each call and keeps no result. The temporary folder does have state: one
 * process-wide record holds its path and lock, filled by the first request, reused by later ones
 * and emptied on removal.
 */
#include "familydb/paths.h"

#include "common/buildpaths.h"
#include "common/fileservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace familydb {

QString withSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

static bool holdsProgramData(const QString& folder) {
    // An empty name is refused first, since it would otherwise test "/AF_Daten" at the root of the
    // file system.
    return !folder.isEmpty() && QFileInfo(folder + QStringLiteral("/AF_Daten")).isDir();
}

QString locateProgramDir() {
    const QString fromEnv = qEnvironmentVariable("VORLIND_PROGRAM_DIR");
    // The variable wins without a check for AF_Daten; a relative value is resolved against the
    // current folder.
    if (!fromEnv.isEmpty())
        return withSlash(QDir::cleanPath(QDir(fromEnv).absolutePath()));
    const QString build = QString::fromUtf8(common::buildDataDir());
    if (holdsProgramData(build))
        return withSlash(QDir::cleanPath(build));
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath();
    // An executable in /usr/bin gives /usr/share/vorlind.
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/vorlind"));
    if (holdsProgramData(installed))
        return withSlash(installed);
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation)) {
        if (holdsProgramData(dir))
            return withSlash(QDir::cleanPath(dir));
    }
    // With no data found anywhere the installed path is still returned, so a result does not prove
    // that the folder exists.
    return withSlash(installed);
}

QString defaultDatabaseDir() {
    return withSlash(QDir::homePath()) + QStringLiteral("Vorlind_Daten/AF_DBank/");
}

QString userDataDir() {
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(QDir::cleanPath(QDir(data).absoluteFilePath(QStringLiteral("Vorlind"))));
}

QString defaultOutputDir() { return userDataDir() + QStringLiteral("AF_Texte/Auto_gen/"); }

QString defaultSiteDir() { return userDataDir() + QStringLiteral("AF_HTML/"); }

namespace {

QString cacheRoot() {
    QString root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/.cache/Vorlind");
    return withSlash(root);
}

struct TempState {
    QString folder;
    std::unique_ptr<QLockFile> lock;
};

TempState& tempState() {
    static TempState state;
    return state;
}

// A temporary folder belongs to a running program as long as that program holds the lock
// file beside it; a folder whose lock can be taken was left by a program that ended.
void removeAbandonedFolders(const QString& root, const QString& own) {
    const QDir dir(root);
    const QStringList names = dir.entryList({QStringLiteral("AF_Temp-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = root + name;
        // Listed names carry no trailing "/", but the own folder does, so both are compared in the
        // same form.
        if (withSlash(path) == own)
            continue;
        QLockFile probe(path + QStringLiteral(".lock"));
        // Zero turns off expiry by age, so a long-running program keeps its folder; a lock whose
        // process has ended can still be taken.
        probe.setStaleLockTime(0);
        if (!probe.tryLock(0))
            continue;
        RemoveFolderTree(path);  // a link in the cache folder goes as a link
        probe.unlock();
        QFile::remove(path + QStringLiteral(".lock"));
    }
}

}  // namespace

QString processTempDir() {
    TempState& st = tempState();
    if (!st.folder.isEmpty())
        return st.folder;
    const QString root = cacheRoot();
    QDir().mkpath(root);
    const QString base = root + QStringLiteral("AF_Temp-%1").arg(QCoreApplication::applicationPid());
    auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    // The lock is tried before the folder is created, so that another program's cleanup does not
    // find the folder without its lock.
    lock->tryLock(0);
    st.lock = std::move(lock);
    st.folder = withSlash(base);
    QDir().mkpath(st.folder);
    removeAbandonedFolders(root, st.folder);
    return st.folder;
}

void removeProcessTempDir() {
    TempState& st = tempState();
    if (st.folder.isEmpty())
        return;
    // The folder goes while the lock is still held, which keeps another starting program from
    // clearing it at the same time.
    RemoveFolderTree(st.folder);
    if (st.lock) {
        st.lock->unlock();
        st.lock.reset();
    }
    st.folder.clear();
}

}  // namespace familydb
