// backup_bench [N] [--media M] [--media-size BYTES]
//
// Backup and restore of a generated family database of N persons (default 100,000) with M
// media files (default 10,000, each BYTES long, default 20,000, in 100 subfolders): the
// table group and the media group into zip and tar.gz archives and as folder copies, then
// restored into empty folders. Prints the time of each run and the size written.

#include "exchange/backup/backuprun.h"
#include "lib/familygen.h"
#include "lib/familytables.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include "benchprogram.h"

namespace bench_backup_bench {

namespace {

qint64 sizeOf(const QString& path) {
    if (QFileInfo(path).isFile())
        return QFileInfo(path).size();
    qint64 total = 0;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int persons = 100000;
    int media = 10000;
    int mediaSize = 20000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--media") && i + 1 < args.size())
            media = args[++i].toInt();
        else if (args[i] == QLatin1String("--media-size") && i + 1 < args.size())
            mediaSize = args[++i].toInt();
        else
            persons = args[i].toInt();
    }
    QTemporaryDir tmp;
    const QString root = tmp.path() + QLatin1Char('/');
    const QString dbDir = root + QStringLiteral("Daten Müller/");
    const QString mediaDir = root + QStringLiteral("Medien/");
    QDir().mkpath(dbDir);
    benchgen::writeFamilyDatabase(dbDir, benchgen::generateFamily(persons));
    QRandomGenerator rng(1850);
    QByteArray content(mediaSize, '\0');
    for (int i = 0; i < media; ++i) {
        // Half random (pictures do not compress), half repetitive.
        for (int b = 0; b < mediaSize; ++b)
            content[b] = char(b < mediaSize / 2 ? rng.bounded(256) : (b % 17));
        const QString path = mediaDir + QStringLiteral("Ordner %1/Bild %2.jpg").arg(i % 100).arg(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(content);
    }
    std::printf("database %d persons: %.1f MB, media %d files: %.1f MB\n", persons, sizeOf(dbDir) / 1e6, media,
                sizeOf(mediaDir) / 1e6);
    struct Run {
        const char* name;
        int kind;
        const char* ext;
    };
    for (const Run& r : {Run{"zip", 1, ".zip"}, Run{"tar.gz", 2, ".tar.gz"}, Run{"copy", 0, ""}}) {
        using exchange::backup::BackupGroup;
        const QString target = root + QStringLiteral("Sicherung ") + QLatin1String(r.name) + QLatin1Char('/');
        // Documents (group 5) take the media folder so that archives, not copies, hold it.
        const QList<BackupGroup> groups = {{1, dbDir, target + QStringLiteral("HT") + QLatin1String(r.ext), true},
                                           {5, mediaDir, target + QStringLiteral("DOK") + QLatin1String(r.ext), true}};
        QElapsedTimer t;
        t.start();
        for (const BackupGroup& g : groups) {
            const auto res = exchange::backup::backupGroup(g, r.kind);
            if (!res.ok) {
                std::printf("%s backup failed: %s\n", r.name, qPrintable(res.error));
                return 1;
            }
        }
        const qint64 backupMs = t.elapsed();
        const QString back = root + QStringLiteral("Zurück ") + QLatin1String(r.name) + QLatin1Char('/');
        const QList<BackupGroup> restore = {{1, back + QStringLiteral("Daten/"), groups[0].target, true},
                                            {5, back + QStringLiteral("Medien/"), groups[1].target, true}};
        t.restart();
        for (const BackupGroup& g : restore) {
            const auto res = exchange::backup::restoreGroup(g, r.kind);
            if (!res.ok) {
                std::printf("%s restore failed: %s\n", r.name, qPrintable(res.error));
                return 1;
            }
        }
        std::printf("%-7s backup %6lld ms  restore %6lld ms  written %.1f MB\n", r.name, backupMs,
                    static_cast<long long>(t.elapsed()), sizeOf(target) / 1e6);
        QDir(target).removeRecursively();
        QDir(back).removeRecursively();
    }
    return 0;
}

}  // namespace bench_backup_bench

VORLIND_BENCH_PROGRAM(backup_bench, bench_backup_bench::benchMain)
