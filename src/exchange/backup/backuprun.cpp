#include "exchange/backup/backuprun.h"

#include "exchange/backup/archivenames.h"
#include "familydb/fields.h"
#include "familydb/stagedreplace.h"
#include "platform/db/filelock.h"
#include "platform/db/tablefile.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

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

bool lexists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A path with its links resolved as far as it exists, for comparing folders.
QString resolved(const QString& path) {
    const QFileInfo info(withoutSlash(path));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Why a file could not be read or copied, in the program's words (the staging folder it was
// copied into is the program's own and not named).
QString readProblem(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::access(native.constData(), R_OK) != 0)
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden (%2)").arg(path, db::osErrorText(errno));
    return QStringLiteral("Die Datei %1 kann nicht kopiert werden (Datenträger voll oder nicht erreichbar?)").arg(path);
}

// Copies the files of `fromDir` into the staging folder's incoming part.
bool copyIntoStaging(const QString& fromDir, const QStringList& files, const QString& staging, QString& error) {
    const QDir incoming(familydb::StagingIncoming(staging));
    for (const QString& rel : files) {
        const QString to = incoming.filePath(rel);
        if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
            error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(QFileInfo(to).absolutePath());
            return false;
        }
        QFile in(QDir(fromDir).filePath(rel));
        if (!in.copy(to)) {
            error = readProblem(in.fileName());
            return false;
        }
        familydb::replacementStep("copy");
    }
    return true;
}

bool damagedTablesAllowed(const BackupGroup& group, const QStringList& files, bool replacesEarlier, QString& error);

// A copy backup. The backup folder may hold files of others (other backups, pictures, the
// database itself): only the files of this backup are written there, and an earlier backup
// of the same names is replaced after the user agreed and only once the new copy is
// complete.
bool copyBackup(const BackupGroup& group, const QStringList& files, QString& error) {
    const QString target = withoutSlash(group.target);
    const QString source = resolved(group.sourceDir);
    const QString into = resolved(target);
    if (into == source) {
        error = QStringLiteral("Der Sicherungsordner %1 ist der gesicherte Ordner selbst").arg(target);
        return false;
    }
    if (!isTableGroup(group.number) && into.startsWith(source + QLatin1Char('/'))) {
        error = QStringLiteral("Der Sicherungsordner %1 liegt im gesicherten Ordner %2").arg(target, group.sourceDir);
        return false;
    }
    int earlier = 0;
    for (const QString& rel : files) {
        if (lexists(QDir(target).filePath(rel)))
            ++earlier;
    }
    if (!damagedTablesAllowed(group, files, earlier > 0, error))
        return false;
    // The check joins journals with their tables: the files are taken anew after it.
    const QStringList checked = groupFiles(group.sourceDir, isTableGroup(group.number));
    if (earlier > 0
        && !ui::interaction().askYesNo(QStringLiteral("Im Ordner\r\n\r\n") + target
                                       + QStringLiteral("\r\n\r\nliegt bereits eine Sicherung (%1 Dateien gleichen "
                                                        "Namens).\r\n\r\nSoll sie durch die neue ersetzt werden?")
                                             .arg(earlier),
                                       ui::QuestionKind::Warning)) {
        error = QStringLiteral("Die vorhandene Sicherung in %1 wurde nicht ersetzt").arg(target);
        return false;
    }
    const QString staging = familydb::CreateStagingFolder(target, error);
    if (staging.isEmpty())
        return false;
    if (!copyIntoStaging(group.sourceDir, checked, staging, error)) {
        familydb::DiscardStaging(staging);
        return false;
    }
    return familydb::ReplaceFromStaging(staging, target, error);
}

// The tables a restored group must hold at least: without them it is no backup of the
// group, and restoring the rest would mix it with the old database (persons of the backup
// beside the media or connections of the database they replace).
QStringList requiredTables(int number) {
    namespace t = familydb::tables;
    if (number == 1)
        return {t::Ahnen, t::Ehen, t::LebPhasen, t::Medien, t::Verbund};
    if (number == 2)
        return {t::FNamen, t::VNamen, t::Orte};
    return {};
}

// The unpacked table group is complete and every table in it sound.
bool checkTableGroup(int number, const QString& source, const QString& incoming, QString& error) {
    const QStringList present = QDir(incoming).entryList(QDir::Files | QDir::Hidden);
    auto has = [&](const QString& name) {
        return std::any_of(present.begin(), present.end(),
                           [&](const QString& p) { return p.compare(name, Qt::CaseInsensitive) == 0; });
    };
    QStringList missing;
    for (const QString& table : requiredTables(number)) {
        if (has(table))
            continue;
        // In a backup folder the name may be taken by a link or a special file, which a
        // restore never reads.
        const QString there = QDir(source).filePath(table);
        missing << (QFileInfo(source).isDir() && lexists(there)
                        ? QStringLiteral("%1 (keine gewöhnliche Datei)").arg(table)
                        : table);
    }
    if (!missing.isEmpty()) {
        error = QStringLiteral("%1 enthält die Tabelle(n) %2 nicht: Die Sicherung ist unvollständig, es wurde "
                               "nichts wiederhergestellt.")
                    .arg(source, missing.join(QStringLiteral(", ")));
        return false;
    }
    for (const QString& name : present) {
        if (!name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            continue;
        const QString problems = db::tableFileProblems(QDir(incoming).filePath(name));
        if (!problems.isEmpty()) {
            error = QStringLiteral("Die Tabelle %1 in %2 ist beschädigt, es wurde nichts wiederhergestellt:\r\n%3")
                        .arg(name, source, problems);
            return false;
        }
        familydb::replacementStep("check");
    }
    return true;
}

// The tables of the saved folder the user may not read (no permission, a lost device): the
// backup cannot hold them, and they are no damage.
QStringList unreadableTables(const QString& sourceDir, const QStringList& files) {
    QStringList unreadable;
    for (const QString& name : files) {
        if (!name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            continue;
        const QString problem = db::tableFileAccessProblem(QDir(sourceDir).filePath(name), false);
        if (!problem.isEmpty())
            unreadable << problem;
    }
    return unreadable;
}

// What a restore of a table group would refuse, found in the saved folder before its backup
// replaces an earlier one: missing main tables and every table that fails the check the
// restore makes. Empty when the folder is fit to be saved. A table that can only be read is
// checked as it reads: a folder the user may not write is no damage.
QStringList tableGroupDamage(int number, const QString& sourceDir, const QStringList& files) {
    QStringList damage;
    auto has = [&](const QString& name) {
        return std::any_of(files.begin(), files.end(),
                           [&](const QString& f) { return f.compare(name, Qt::CaseInsensitive) == 0; });
    };
    for (const QString& table : requiredTables(number)) {
        if (!has(table))
            damage << QStringLiteral("%1: fehlt").arg(table);
    }
    for (const QString& name : files) {
        if (!name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            continue;
        const QString problems = db::tableFileProblems(QDir(sourceDir).filePath(name));
        if (!problems.isEmpty())
            damage << QStringLiteral("%1: %2").arg(name, problems.section(QLatin1Char('\n'), 0, 2));
    }
    return damage;
}

// A backup of a damaged table group could never be restored: it must not take the place of
// an earlier backup, which may be the last good one. Without an earlier backup the user
// decides, told what is damaged. False (with the reason) when the backup must not be made.
bool damagedTablesAllowed(const BackupGroup& group, const QStringList& files, bool replacesEarlier, QString& error) {
    if (!isTableGroup(group.number))
        return true;
    const QStringList unreadable = unreadableTables(group.sourceDir, files);
    if (!unreadable.isEmpty()) {
        error = unreadable.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nEs wurde keine Sicherung angelegt.");
        return false;
    }
    const QStringList damage = tableGroupDamage(group.number, group.sourceDir, files);
    if (damage.isEmpty())
        return true;
    const QString list = damage.join(QStringLiteral("\r\n"));
    if (replacesEarlier) {
        error = QStringLiteral("Beschädigte oder fehlende Tabelle(n) in %1:\r\n%2\r\n\r\nEine Sicherung davon ließe "
                               "sich nicht wiederherstellen. Die vorhandene Sicherung %3 wurde nicht ersetzt.")
                    .arg(group.sourceDir, list, group.target);
        return false;
    }
    if (ui::interaction().askYesNo(QStringLiteral("Beschädigte oder fehlende Tabelle(n) in ") + group.sourceDir
                                       + QStringLiteral(":\r\n") + list
                                       + QStringLiteral("\r\n\r\nEine Sicherung davon ließe sich nicht "
                                                        "wiederherstellen. Soll sie trotzdem angelegt werden?"),
                                   ui::QuestionKind::Warning))
        return true;
    error = QStringLiteral("Die Sicherung der beschädigten Tabellen wurde nicht angelegt");
    return false;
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
    if (copy) {
        r.ok = copyBackup(group, files, r.error);
        return r;
    }
    if (!damagedTablesAllowed(group, files, lexists(group.target), r.error))
        return r;
    if (lexists(group.target)
        && !ui::interaction().askYesNo(QStringLiteral("Das Archiv\r\n\r\n") + group.target
                                           + QStringLiteral("\r\n\r\nist bereits vorhanden. Soll es durch die neue "
                                                            "Sicherung ersetzt werden?"),
                                       ui::QuestionKind::Warning)) {
        r.error = QStringLiteral("Das vorhandene Archiv %1 wurde nicht ersetzt").arg(group.target);
        return r;
    }
    // The check joins journals with their tables: the files are taken anew after it.
    r.ok = writeArchive(group.sourceDir, groupFiles(group.sourceDir, isTableGroup(group.number)), group.target, r.error);
    return r;
}

RunResult restoreGroup(const BackupGroup& group, int kind, const ExtractLimits& limits) {
    RunResult r;
    r.written = group.target;
    const bool copy = kind == NoPacker || isAlwaysCopied(group.number);
    if (copy ? !QFileInfo(group.target).isDir() : !QFileInfo(group.target).isFile()) {
        r.error = QStringLiteral("Archiv-Datei\r\n\r\n%1\r\n\r\nnicht vorhanden!").arg(group.target);
        return r;
    }
    // A copy backup killed while it swapped its files left a journal in the backup folder:
    // until it is finished, the folder holds old and new tables side by side.
    if (copy && !familydb::FinishInterruptedReplacements(group.target)) {
        r.error = QStringLiteral("Die Sicherung in %1 wird gerade geschrieben oder ist unvollständig, es wurde nichts "
                                 "wiederhergestellt.")
                      .arg(group.target);
        return r;
    }
    // A folder the user may not write (another user's, a read-only medium) is said as such
    // before anything is unpacked: the files could never take their places there.
    if (QFileInfo(group.sourceDir).isDir() && ::access(QFile::encodeName(group.sourceDir).constData(), W_OK) != 0) {
        r.error = QStringLiteral("Der Ordner %1 ist schreibgeschützt (%2), es wurde nichts wiederhergestellt.")
                      .arg(withoutSlash(group.sourceDir), db::osErrorText(errno));
        return r;
    }
    // Everything lands in a staging folder beside the group's folder first; the folder's
    // files are replaced only when all of it is there and sound.
    const QString staging = familydb::CreateStagingFolder(group.sourceDir, r.error);
    if (staging.isEmpty())
        return r;
    const QString incoming = familydb::StagingIncoming(staging);
    bool filled = false;
    if (copy) {
        const QStringList files = groupFiles(group.target, isTableGroup(group.number));
        qint64 bytes = 0;
        for (const QString& rel : files)
            bytes += QFileInfo(QDir(group.target).filePath(rel)).size();
        // The disk is the one of the group's folder (the staging folder lies beside it or in
        // it); the message names the folder the user knows.
        const UnpackBudget budget = unpackBudget(group.target, bytes, false, group.sourceDir, limits);
        if (bytes > budget.bytes)
            r.error = budget.whenReached;
        else
            filled = copyIntoStaging(group.target, files, staging, r.error);
    } else {
        UnpackBudget budget = unpackBudget(group.target, QFileInfo(group.target).size(), true, group.sourceDir, limits);
        // A table group's archive holds the table files of one folder and nothing else: an
        // archive of anything more is no such backup and does not reach the database folder.
        if (isTableGroup(group.number))
            budget.accepts = [](const QString& name) {
                return !name.contains(QLatin1Char('/')) && QDir::match(tableMask(), name);
            };
        filled = unpackArchive(group.target, incoming, budget, nullptr, r.error);
    }
    if (!filled || (isTableGroup(group.number) && !checkTableGroup(group.number, group.target, incoming, r.error))) {
        familydb::DiscardStaging(staging);
        return r;
    }
    // The tables to be replaced are taken exclusively for the replacement: a table another
    // program (a second Vorlind) has open is never replaced under it.
    std::vector<db::FileLock> held;
    if (isTableGroup(group.number)) {
        for (const QString& name : QDir(incoming).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Hidden)) {
            const QString old = QDir(group.sourceDir).filePath(name);
            if (!QFileInfo(old).isFile())
                continue;
            try {
                held.emplace_back(old, db::LockMode::Exclusive);
            } catch (const db::DbError& e) {
                familydb::DiscardStaging(staging);
                r.error = QStringLiteral("Die Tabelle %1 wird von einem anderen Programm benutzt, es wurde nichts "
                                         "wiederhergestellt. Beenden Sie das andere Programm und versuchen Sie es "
                                         "erneut.\r\n%2")
                              .arg(old, e.message());
                return r;
            }
        }
    }
    r.ok = familydb::ReplaceFromStaging(staging, group.sourceDir, r.error);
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
