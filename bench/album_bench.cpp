// Cost of writing the HTML picture album of a list of many pictures.
//
// Writes `pictures` JPEG files of 2400 x 1600 pixels (with a comment each) into nested
// folders below a picture root, a list naming them, and then the album in each of its kinds
// (slide show, grid pages, both). The sizes of the pictures are read from their headers; for
// comparison the run also times decoding every picture once, which is what reading the
// sizes must not cost. Prints the time per kind and the ratio of decoding to header reading.
//
//   build/bench/album_bench [pictures]

#include "benchuser.h"
#include "familydb/media.h"
#include "html/albums.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include "benchprogram.h"

namespace bench_album_bench {

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

QByteArray jpegWithComment(int i) {
    QImage image(2400, 1600, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x + i) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    const QByteArray comment = "Bild " + QByteArray::number(i) + " mit \"Anf\xfchrungen\" und </script>";
    QByteArray segment("\xFF\xFE", 2);
    segment += char((comment.size() + 2) >> 8);
    segment += char((comment.size() + 2) & 0xFF);
    segment += comment;
    bytes.insert(2, segment);
    return bytes;
}

}  // namespace

int benchMain(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    BenchUser user(true, true);
    ui::setInteraction(&user);

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/Bilder/");
    // A few distinct pictures, written under many names (the content does not matter for the
    // album, only the number of files and their sizes).
    QList<QByteArray> samples;
    for (int i = 0; i < 8; ++i)
        samples << jpegWithComment(i);
    QByteArray list;
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("Ordner%1/").arg(i % 20);
        QDir().mkpath(folder);
        const QString name = QStringLiteral("Bild_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        QFile f(folder + name);
        f.open(QIODevice::WriteOnly);
        f.write(samples[i % samples.size()]);
        list += name.toUtf8() + "\r\n";
    }
    const QString listFile = dir.path() + QStringLiteral("/BL_Bench.txt");
    QFile lf(listFile);
    lf.open(QIODevice::WriteOnly);
    lf.write(list);
    lf.close();
    std::printf("album_bench: %d pictures of 2400 x 1600 (%lld bytes each)\n", count,
                static_cast<long long>(samples.first().size()));

    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << root + QStringLiteral("Ordner%1/Bild_%2.jpg").arg(i % 20).arg(i, 5, 10, QLatin1Char('0'));

    auto t0 = Clock::now();
    qint64 sum = 0;
    for (const QString& p : paths)
        sum += familydb::media::GetPictureSize(p).width();
    const double headers = milliseconds(Clock::now() - t0);
    t0 = Clock::now();
    const int decodeCount = std::min(count, 200);
    for (int i = 0; i < decodeCount; ++i)
        sum += QImage(paths[i]).width();
    const double decode = milliseconds(Clock::now() - t0) * count / decodeCount;
    std::printf("  sizes from headers: %8.1f ms   decoding every picture (estimated from %d): %8.1f ms   ratio %.0fx  (%lld)\n",
                headers, decodeCount, decode, decode / std::max(headers, 0.001), static_cast<long long>(sum));

    html::albums::AlbumOptions o;
    o.pictureRoot = root;
    o.comments = true;
    o.programVersion = QStringLiteral("15.0");
    struct Kind {
        const char* name;
        html::albums::AlbumKind kind;
    } kinds[] = {{"slide show", html::albums::AlbumKind::SlideShow},
                 {"grid pages", html::albums::AlbumKind::Grid},
                 {"combined", html::albums::AlbumKind::Combined}};
    for (const Kind& k : kinds) {
        o.kind = k.kind;
        const QString out = dir.path() + QStringLiteral("/web_%1/").arg(int(k.kind));
        t0 = Clock::now();
        const QString page = html::albums::WritePictureAlbum(listFile, QString(), out + QStringLiteral("Bildlisten/"),
                                                             out + QStringLiteral("images/"), QString(), o);
        const double ms = milliseconds(Clock::now() - t0);
        std::printf("  album %-10s %8.1f ms  (%.2f ms per picture)  first page %s\n", k.name, ms, ms / count,
                    qPrintable(page));
    }
    ui::setInteraction(nullptr);
    return user.messages == 0 ? 0 : 1;
}

}  // namespace bench_album_bench

VORLIND_BENCH_PROGRAM(album_bench, bench_album_bench::benchMain)
