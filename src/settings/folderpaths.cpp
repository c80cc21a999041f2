/*
 * Translates the path options of a database folder's settings file between the absolute form used
 * in memory and the form relative to the folder, and keeps paths outside the folder in a file of
 * the account. Before a save, keepPathsInsideFolder rewrites the values and moves outside paths
 * away; after a read, resolveFolderPaths reverses this. Both pick options by the same test and
 * find the account's section by a hash of the cleaned folder path. They change the passed IniFile
 * without saving it, so the caller must save after keepPathsInsideFolder.
 */
#include "settings/folderpaths.h"

#include "platform/interaction/interaction.h"
#include "settings/inifile.h"
#include "settings/optionstore.h"
#include "settings/settingsio.h"

#include <QCryptographicHash>
#include <QDir>

namespace settings {

namespace {

// The options of the database settings file that hold a path.
bool isFolderFilePath(const OptionDef& d) {
    // An option without a key has no entry in the file that could be rewritten.
    if (!d.has(PathValue) || d.key.isEmpty())
        return false;
    switch (d.store) {
    case Store::DbParameters:
    case Store::DbFiles:
    case Store::DbGeneral:
    case Store::Display:
    case Store::Exchange:
    case Store::Checks:
    case Store::Pictures:
        return true;
    default:
        return false;
    }
}

// The folder as paths are compared with it: clean, absolute, without its closing "/".
QString cleanFolder(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

// The section of the account's file for a database folder; its key "Ordner" names the
// folder, so that two folders never share one.
QString accountSection(const QString& folder) {
    // The folder is cleaned first, so "/data/db" and "/data/db/" give the same section. The first
    // 16 hex digits serve as a name.
    const QByteArray hash = QCryptographicHash::hash(cleanFolder(folder).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("Datenbank ") + QString::fromLatin1(hash.left(16));
}
const QString kFolderKey = QStringLiteral("Ordner");

// The account's file has one section per folder, so the option's own section moves into the key.
QString accountKey(const OptionDef& d) { return d.section + u'.' + d.key; }

bool hasDriveLetter(const QString& path) {
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter();
}

}  // namespace

QString databasePathsFile() { return settingsPlaces().settingsDir + QStringLiteral("Datenbankpfade.ini"); }

// For the folder "/data/db", "/data/db/pics/" becomes "pics/", while "/data/db2/a" gives a null
// string because the prefix is compared with its closing "/".
QString pathInFolderFile(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    const QString base = cleanFolder(folder);
    const QString clean = QDir::cleanPath(path);
    // Noted before the test below, since cleanPath drops the closing "/".
    const bool isFolder = path.endsWith(u'/');
    if (clean == base)
        return QStringLiteral("./");
    if (!clean.startsWith(base + u'/'))
        return QString();
    return clean.mid(base.size() + 1) + (isFolder ? QStringLiteral("/") : QString());
}

QString pathFromFolderFile(const QString& stored, const QString& folder) {
    // Where Qt does not treat "C:/x" as absolute, it would otherwise be joined to the folder as a
    // relative path.
    if (stored.isEmpty() || folder.isEmpty() || hasDriveLetter(stored))
        return QString();
    const QString base = cleanFolder(folder);
    const bool isFolder = stored.endsWith(u'/');
    // Cleaning resolves ".." before the prefix is compared: "../other/a" in "/data/db" becomes
    // "/data/other/a" and is refused.
    const QString clean = QDir::cleanPath(QDir::isAbsolutePath(stored) ? stored : base + u'/' + stored);
    if (clean == base)
        return base + u'/';
    if (!clean.startsWith(base + u'/'))
        return QString();
    return clean + (isFolder ? QStringLiteral("/") : QString());
}

bool keepPathsInsideFolder(const OptionStore& store, IniFile& ini, const QString& folder,
                           const std::function<bool(const OptionDef&)>& only) {
    IniFile account(databasePathsFile());
    const QString section = accountSection(folder);
    bool accountChanged = false;
    auto forget = [&](const QString& key) {
        if (account.valueExists(section, key)) {
            account.deleteKey(section, key);
            accountChanged = true;
        }
    };
    for (int i = 0; i < store.size(); ++i) {
        const OptionDef& d = store.def(i);
        // Skipping also protects the account's entry: an option the caller did not write may be
        // missing from the file, and the branch below would then forget its path.
        if (!isFolderFilePath(d) || (only && !only(d)))
            continue;
        const QString value = ini.readString(d.section, d.key, QString());
        const QString relative = pathInFolderFile(value, folder);
        // A missing, empty or already relative value needs no entry in the account's file, so an
        // old one is removed.
        if (!ini.valueExists(d.section, d.key) || !QDir::isAbsolutePath(value)) {
            forget(accountKey(d));
        } else if (!relative.isNull()) {
            ini.writeString(d.section, d.key, relative);
            forget(accountKey(d));
        } else {
            // Outside the folder: the account's own choice, not the folder's.
            ini.deleteKey(d.section, d.key);
            if (value == ResolveDefault(store, d.readDefault)) {
                forget(accountKey(d));
            } else if (account.readString(section, accountKey(d), QString()) != value) {
                account.writeString(section, accountKey(d), value);
                accountChanged = true;
            }
        }
    }
    if (!accountChanged)
        return true;
    // The folder key alone does not keep a section alive. With one path and the folder key there
    // are 2 keys, more than 1, so it stays; once the path is forgotten, 1 is left and the section
    // is erased.
    if (account.keys(section).size() > (account.valueExists(section, kFolderKey) ? 1 : 0))
        account.writeString(section, kFolderKey, cleanFolder(folder) + u'/');
    else
        account.eraseSection(section);
    QDir().mkpath(settingsPlaces().settingsDir);
    if (!account.trySave()) {
        ui::interaction().showMessage(0, QStringLiteral("Schreibfehler: ") + account.fileName());
        return false;
    }
    return true;
}

void resolveFolderPaths(const OptionStore& store, IniFile& ini, const QString& folder, bool withAccountPaths) {
    IniFile account;
    QString section;
    if (withAccountPaths) {
        account = IniFile(databasePathsFile());
        section = accountSection(folder);
        // The section counts just when it names this very folder; otherwise the account's paths
        // are ignored.
        if (account.readString(section, kFolderKey, QString()) != cleanFolder(folder) + u'/')
            withAccountPaths = false;
    }
    for (int i = 0; i < store.size(); ++i) {
        const OptionDef& d = store.def(i);
        if (!isFolderFilePath(d))
            continue;
        if (ini.valueExists(d.section, d.key)) {
            const QString value = ini.readString(d.section, d.key, QString());
            // An empty value is kept as a deliberate entry, and because its key exists the
            // account's path does not replace it.
            if (!value.isEmpty()) {
                const QString path = pathFromFolderFile(value, folder);
                if (path.isNull())
                    ini.deleteKey(d.section, d.key);
                else if (path != value)
                    ini.writeString(d.section, d.key, path);
            }
        }
        // Comes after the removal above, so an outside path dropped from the file can be replaced
        // by the account's own.
        if (withAccountPaths && !ini.valueExists(d.section, d.key)) {
            const QString own = account.readString(section, accountKey(d), QString());
            if (QDir::isAbsolutePath(own))
                ini.writeString(d.section, d.key, own);
        }
    }
}

}  // namespace settings
