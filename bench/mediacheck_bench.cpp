// mediacheck_bench [files]
// A media folder of `files` pictures (default 10000) spread over 20 subfolders, one in ten
// without its thumbnail; memo links to every picture and to 5% names that do not exist.
// Times the media check of all links (one index of the folder, built on the first look-up)
// and prints the counts it found.

#include "checks/mediacheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include "benchprogram.h"

namespace bench_mediacheck_bench {

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    if (files < 10) {
        std::fprintf(stderr, "usage: mediacheck_bench [files >= 10]\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Bilder/");
    QStringList names;
    for (int i = 0; i < files; ++i) {
        const QString sub = folder + QStringLiteral("Ordner%1/").arg(i % 20);
        QDir().mkpath(sub);
        const QString name = QStringLiteral("Bild%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        QFile(sub + name).open(QIODevice::WriteOnly);
        if (i % 10 != 0) QFile(sub + QStringLiteral("Bild%1_t.jpg").arg(i, 5, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);
        names << name;
    }
    for (int i = 0; i < files / 20; ++i) names << QStringLiteral("Fehlt%1.jpg").arg(i);

    familydb::media::MediaFolders folders;
    folders.picture = folders.audio = folders.video = folders.document = folder;
    checks::MediaChecker checker(folders, familydb::media::MediaExtensions::program(), {true, true});
    QElapsedTimer timer;
    timer.start();
    int messages = 0;
    for (const QString& name : names) {
        const QString r = checker.CheckMediaLinks(QStringLiteral("siehe ~~") + name + QStringLiteral(" und mehr"));
        messages += int(r.count(QStringLiteral("existiert nicht")));
    }
    const qint64 ms = timer.elapsed();
    std::printf("%d links over %d files checked in %lld ms; %d messages, %d used, %d missing (thumbnails included)\n",
                int(names.size()), files, static_cast<long long>(ms), messages, int(checker.usedList().size()),
                int(checker.missingList().size()));
    return 0;
}

}  // namespace bench_mediacheck_bench

VORLIND_BENCH_PROGRAM(mediacheck_bench, bench_mediacheck_bench::benchMain)
