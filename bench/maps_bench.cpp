// maps_bench [--repeat R] [--points N]
//
// The raster map at its largest: a generated plate-carree map of 6000 x 6000 pixels (loaded
// from its JPEG file) and N places (default 100,000) given as degree texts, as a places table
// holds them:
//   load        the picture, its point file and settings read, the drawn copy made
//   place       every place parsed and transformed (GeoToPixel) | raw: the same affine
//               formula on the parsed numbers
//   inverse     PixelToGeo for N pixels spread over the map
//   draw        every place drawn as a dot (Lage: parse, transform, range test, dot) | raw:
//               the texts parsed, the affine formula, one QPainter filling a 5x5 square
//   names       the same with the place names written beside the dots
//   overlay     graticule (1 degree) and scale bar
//   paths       1,000 persons with 5 places each drawn as coloured paths with arrows
// Each runs R times (default 3); the best time counts.

#include "maps/rastermap.h"
#include "common/coordinates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <random>
#include "benchprogram.h"

namespace bench_maps_bench {

namespace {

double best(int repeat, const std::function<void()>& run) {
    double b = 1e30;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        b = std::min(b, t.nsecsElapsed() / 1e6);
    }
    return b;
}

}  // namespace

int benchMain(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int repeat = 3, n = 100000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--repeat")
            repeat = std::atoi(argv[++i]);
        else if (QByteArray(argv[i]) == "--points")
            n = std::atoi(argv[++i]);
    }
    QTemporaryDir dir;
    const double west = 5, east = 17, north = 56, south = 44;  // 500 px per degree
    QElapsedTimer gen;
    gen.start();
    maps::WriteGeneratedMap(dir.path(), "Gross.jpg", 6000, 6000, west, east, north, south);
    std::printf("map 6000 x 6000 generated and written in %.0f ms\n", gen.nsecsElapsed() / 1e6);

    std::mt19937 rng(42);
    std::uniform_real_distribution<double> lon(west + 0.01, east - 0.01), lat(south + 0.01, north - 0.01);
    QList<maps::MapPlace> places;
    std::vector<std::pair<double, double>> numbers;
    places.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double a = lon(rng), b = lat(rng);
        numbers.emplace_back(a, b);
        places << maps::MapPlace{FormatDegrees(a), FormatDegrees(b), QStringLiteral("Ort %1").arg(i)};
    }

    maps::RasterMap map;
    const double load = best(repeat, [&] { map.LoadMap(dir.filePath("Gross.jpg")); });
    std::printf("load      %9.1f ms\n", load);

    volatile int sink = 0;
    const double place = best(repeat, [&] {
        for (const maps::MapPlace& p : places) {
            double a = 0, b = 0;
            maps::ParseCoordinate(p.longitude, a);
            maps::ParseCoordinate(p.latitude, b);
            sink = sink + map.net.GeoToPixel(a, b).x();
        }
    });
    const double placeRaw = best(repeat, [&] {
        for (const maps::MapPlace& p : places) {
            double a = 0, b = 0;
            TryParseDegrees(p.longitude, a);
            TryParseDegrees(p.latitude, b);
            sink = sink + int(std::nearbyint((a - west) * 500)) + int(std::nearbyint((north - b) * 500));
        }
    });
    std::printf("place     %9.1f ms   raw %9.1f ms   ratio %.2f\n", place, placeRaw, place / placeRaw);

    int steps = 0;
    const double inverse = best(repeat, [&] {
        steps = 0;
        for (int i = 0; i < n; ++i) {
            double a = 0, b = 0;
            map.net.PixelToGeo((i * 7919) % 6000, (i * 104729) % 6000, a, b);
            steps += map.net.lastSteps;
        }
    });
    std::printf("inverse   %9.1f ms   (%.2f steps per pixel)\n", inverse, double(steps) / n);

    int drawn = 0;
    const double draw = best(repeat, [&] {
        map.ClearDrawings();
        drawn = map.DrawPlaces(places);
    });
    const double drawRaw = best(repeat, [&] {
        map.ClearDrawings();
        QPainter p(&map.image);
        for (const maps::MapPlace& place : places) {
            double a = 0, b = 0;
            TryParseDegrees(place.longitude, a);
            TryParseDegrees(place.latitude, b);
            const int x = int(std::nearbyint((a - west) * 500)), y = int(std::nearbyint((north - b) * 500));
            p.fillRect(QRect(x - 2, y - 2, 5, 5), Qt::blue);
        }
    });
    std::printf("draw      %9.1f ms   raw %9.1f ms   ratio %.2f   (%d of %d drawn)\n", draw, drawRaw, draw / drawRaw,
                drawn, n);

    map.display.placeNames = true;
    const double names = best(repeat, [&] {
        map.ClearDrawings();
        map.DrawPlaces(places);
    });
    map.display.placeNames = false;
    std::printf("names     %9.1f ms\n", names);

    const double overlay = best(repeat, [&] {
        map.ClearDrawings();
        map.DrawGrid(2);
        map.DrawScaleBar();
    });
    std::printf("overlay   %9.1f ms\n", overlay);

    QList<QList<maps::LifePlace>> persons;
    for (int i = 0; i < 1000; ++i) {
        QList<maps::LifePlace> life;
        for (int k = 0; k < 5; ++k)
            life << maps::LifePlace{QStringLiteral("P%1").arg(k), lon(rng), lat(rng)};
        persons << life;
    }
    const double paths = best(repeat, [&] {
        map.ClearDrawings();
        for (int i = 0; i < persons.size(); ++i)
            map.DrawPersonPlaces(persons[i], false, i, maps::RasterMap::PersonColour(i), false);
    });
    std::printf("paths     %9.1f ms   (1,000 persons, 5 places each)\n", paths);
    return sink == 42 ? 1 : 0;
}

}  // namespace bench_maps_bench

VORLIND_BENCH_PROGRAM(maps_bench, bench_maps_bench::benchMain)
