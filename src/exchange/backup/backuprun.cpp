#include "exchange/backup/backuprun.h"

#include "exchange/backup/archivenames.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace exchange::backup {

bool isTableGroup(int number) { return number == 1 || number == 2; }
bool isAlwaysCopied(int number) { return number >= 6; }

QStringList tableMask() {
    return {QStringLiteral("*.db"),  QStringLiteral("*.db-wal"), QStringLiteral("*.db-journal"),
            QStringLiteral("*.val"), QStringLiteral("*.px"),     QStringLiteral("*.mb"),
            QStringLiteral("*.opt"), QStringLiteral("*.sor"),    QStringLiteral("*.lst"),
            QStringLiteral("*.lv*"), QStringLiteral("*.ln*")};
}

QStringList groupFiles(const QString& sourceDir, bool tablesOnly) {
    QStringList result;
    const QDir root(sourceDir);
    if (tablesOnly) {
        const auto entries = root.entryList(tableMask(), QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                                            QDir::Name | QDir::IgnoreCase);
        result = entries;
    } else {
        QDirIterator it(sourceDir, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            result.append(root.relativeFilePath(it.next()));
        result.sort();
    }
    return result;
}

namespace {

QString withoutSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Copies the files into `folder`; false with `error` on the first failure.
bool copyFiles(const QString& fromDir, const QStringList& files, const QString& folder, QString& error) {
    for (const QString& rel : files) {
        const QString to = QDir(folder).filePath(rel);
        if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
            error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(QFileInfo(to).absolutePath());
            return false;
        }
        // Beside the destination under a scratch name first: a file half copied never
        // stands under the real name.
        const QString part = to + QStringLiteral(".vorlind-part");
        QFile::remove(part);
        QFile in(QDir(fromDir).filePath(rel));
        if (!in.copy(part)) {
            error = QStringLiteral("%1 -> %2: %3").arg(in.fileName(), to, in.errorString());
            QFile::remove(part);
            return false;
        }
        if (QFileInfo::exists(to) && !QFile::remove(to)) {
            error = QStringLiteral("%1 kann nicht ersetzt werden").arg(to);
            QFile::remove(part);
            return false;
        }
        if (rel.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) {
            for (const QString& suffix : journalSuffixes())
                QFile::remove(to + suffix);
        }
        if (!QFile::rename(part, to)) {
            error = QStringLiteral("%1 kann nicht geschrieben werden").arg(to);
            QFile::remove(part);
            return false;
        }
    }
    return true;
}

// A copy backup: the new copy is complete before the old one goes.
bool copyBackup(const QString& sourceDir, const QStringList& files, const QString& targetFolder, QString& error) {
    const QString target = withoutSlash(targetFolder);
    const QString fresh = target + QStringLiteral(".vorlind-neu");
    const QString old = target + QStringLiteral(".vorlind-alt");
    QDir(fresh).removeRecursively();
    if (!QDir().mkpath(fresh)) {
        error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(fresh);
        return false;
    }
    if (!copyFiles(sourceDir, files, fresh, error)) {
        QDir(fresh).removeRecursively();
        return false;
    }
    QDir(old).removeRecursively();
    const bool hadOld = QFileInfo::exists(target);
    if (hadOld && !QDir().rename(target, old)) {
        error = QStringLiteral("%1 kann nicht ersetzt werden").arg(target);
        QDir(fresh).removeRecursively();
        return false;
    }
    if (!QDir().rename(fresh, target)) {
        error = QStringLiteral("%1 kann nicht geschrieben werden").arg(target);
        if (hadOld)
            QDir().rename(old, target);
        QDir(fresh).removeRecursively();
        return false;
    }
    QDir(old).removeRecursively();
    return true;
}

}  // namespace

RunResult backupGroup(const BackupGroup& group, int kind) {
    RunResult r;
    const bool copy = kind == NoPacker || isAlwaysCopied(group.number);
    r.written = group.target;
    if (!QFileInfo(group.sourceDir).isDir()) {
        r.error = QStringLiteral("Der Ordner %1 existiert nicht").arg(group.sourceDir);
        return r;
    }
    const QStringList files = groupFiles(group.sourceDir, isTableGroup(group.number));
    if (copy)
        r.ok = copyBackup(group.sourceDir, files, group.target, r.error);
    else
        r.ok = writeArchive(group.sourceDir, files, group.target, r.error);
    return r;
}

RunResult restoreGroup(const BackupGroup& group, int kind, const ExtractLimits& limits) {
    RunResult r;
    r.written = group.target;
    const bool copy = kind == NoPacker || isAlwaysCopied(group.number);
    if (copy) {
        if (!QFileInfo(group.target).isDir()) {
            r.error = QStringLiteral("Archiv-Datei\r\n\r\n%1\r\n\r\nnicht vorhanden!").arg(group.target);
            return r;
        }
        const QStringList files = groupFiles(group.target, isTableGroup(group.number));
        if (!QDir().mkpath(group.sourceDir)) {
            r.error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(group.sourceDir);
            return r;
        }
        r.ok = copyFiles(group.target, files, group.sourceDir, r.error);
        return r;
    }
    r.ok = extractArchive(group.target, group.sourceDir, limits, nullptr, r.error);
    return r;
}

bool BackupData(const QList<BackupGroup>& groups, int kind, const QString& stamp, const QDate& today,
                QString& lastSave) {
    bool all = true;
    bool tablesDone = false;
    for (const BackupGroup& g : groups) {
        if (!g.chosen)
            continue;
        const RunResult r = backupGroup(g, kind);
        if (r.ok) {
            ui::interaction().showMessage(1, QStringLiteral("Sicherung ") + g.sourceDir + QStringLiteral("\r\n")
                                                 + QStringLiteral(" nach ") + r.written
                                                 + QStringLiteral(" erfolgreich beendet"));
            if (g.number == 1)
                tablesDone = true;
        } else {
            all = false;
            ui::interaction().showMessage(2, QStringLiteral("Fehler bei Sicherung ") + g.sourceDir
                                                 + QStringLiteral("\r\n\r\n") + r.error);
        }
    }
    if (tablesDone)
        lastSave = today.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("   ") + stamp;
    return all;
}

bool RestoreData(const QList<BackupGroup>& groups, int kind, const QDate& today, QString& lastRestore,
                 const ExtractLimits& limits) {
    bool tablesChosen = false;
    bool all = true;
    for (const BackupGroup& g : groups) {
        if (!g.chosen)
            continue;
        if (g.number == 1)
            tablesChosen = true;
        const RunResult r = restoreGroup(g, kind, limits);
        if (r.ok) {
            if (g.number == 1)
                lastRestore = today.toString(QStringLiteral("dd.MM.yyyy"));
        } else {
            all = false;
            ui::interaction().showMessage(2, QStringLiteral("Fehler bei Lesen der Archivdatei ") + g.target
                                                 + QStringLiteral("\r\n\r\n") + r.error);
        }
        ui::interaction().showMessage(1, QStringLiteral("Wiederherstellung ") + g.target + QStringLiteral(":")
                                             + QStringLiteral("\r\n\r\n") + QStringLiteral("Vorgang beendet"));
    }
    return tablesChosen && all;
}

QString backupSettingsProblems(const QString& archiverField) {
    return isInvalidPacker(archiverField) ? QStringLiteral("Ungültige Packerangabe") : QString();
}

}  // namespace exchange::backup
