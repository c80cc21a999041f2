// Drawing on the generated map: places at their expected pixels, labels, persons' paths,
// the graticule, the scale bar; loading bad pictures; derived maps.

#include "maps/derivedmaps.h"
#include "maps/rastermap.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace {

using maps::RasterMap;

// A generated plate-carree map of 6..18 E, 56..48 N with 100 pixels per degree.
struct GeneratedMap {
    QTemporaryDir dir;
    QString path;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    GeneratedMap(int w = 1200, int h = 800, double west = 6, double east = 18, double north = 56, double south = 48) {
        EXPECT_TRUE(maps::WriteGeneratedMap(dir.path(), "Test.jpg", w, h, west, east, north, south));
        path = dir.filePath("Test.jpg");
    }
};

bool near(QRgb a, QColor b, int tolerance = 40) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// The pixels of a colour within a box around (x, y).
int countColour(const QImage& img, int x, int y, int radius, QColor c) {
    int n = 0;
    for (int yy = y - radius; yy <= y + radius; ++yy)
        for (int xx = x - radius; xx <= x + radius; ++xx)
            if (img.valid(xx, yy) && near(img.pixel(xx, yy), c, 10))
                ++n;
    return n;
}

TEST(MapOverlays, PlacesLandOnTheirExpectedPixels) {
    GeneratedMap g;
    RasterMap map;
    ASSERT_EQ(map.LoadMap(g.path), RasterMap::LoadResult::Loaded);
    EXPECT_EQ(map.width(), 1200);
    EXPECT_FALSE(map.hasOwnSettings);
    map.display.PointColor = 0x0000FF;  // red
    struct Case {
        const char* lon;
        const char* lat;
        int result;
        int x, y;
    };
    const Case cases[] = {
        {"11:34:30", "48:08:15", 0, 558, 786},  // München
        {"13:24:00", "52:31:00", 0, 740, 348},  // Berlin
        {"9.993", "53.551", 0, 399, 245},       // Hamburg, decimal
        {"6,96", "50,94", 0, 96, 506},          // Köln, decimal comma
        {"0:00:00", "50:00:00", 2, 0, 0},       // no coordinates
        {"", "50", 2, 0, 0},
        {"zehn", "50", 2, 0, 0},
        {"2:21:00", "48:51:00", 1, 0, 0},       // Paris lies west of the map
        {"6:00:00", "52:00:00", 1, 0, 0},       // on the outermost column
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.Lage(c.lon, c.lat, "x", false, false, true), c.result) << c.lon;
        if (c.result == 0) {
            EXPECT_GE(countColour(map.image, c.x, c.y, 2, Qt::red), 20) << c.lon;
            EXPECT_EQ(countColour(map.image, c.x + 6, c.y, 1, Qt::red), 0) << c.lon;
        }
    }
    EXPECT_TRUE(map.changed);
    map.ClearDrawings();
    EXPECT_EQ(countColour(map.image, 740, 348, 2, Qt::red), 0);
    EXPECT_TRUE(g.user.messages().isEmpty());
}

TEST(MapOverlays, LabelsMoveInsideAtTheEdges) {
    GeneratedMap g;
    RasterMap map;
    ASSERT_EQ(map.LoadMap(g.path), RasterMap::LoadResult::Loaded);
    map.display.fontColor = 0x0000FF;
    // Right edge: the label stands left of the dot; bottom edge: raised by its height.
    ASSERT_EQ(map.Lage("17:54:00", "48:06:00", "Randstadt", false, true, true), 0);  // x 1190, y 790
    const QSize size = map.textSize("Randstadt");
    int redLeft = 0, redRight = 0;
    for (int y = 790 - size.height(); y < 790; ++y) {
        for (int x = 1190 - 4 - size.width(); x < 1186; ++x)
            redLeft += near(map.image.pixel(x, y), Qt::red, 60);
        for (int x = 1195; x < 1199; ++x)
            redRight += near(map.image.pixel(x, y), Qt::red, 60);
    }
    EXPECT_GT(redLeft, 10);
    EXPECT_EQ(redRight, 0);
}

TEST(MapOverlays, PersonPathsDrawLinesArrowsAndNothingForOnePlace) {
    GeneratedMap g;
    RasterMap map;
    ASSERT_EQ(map.LoadMap(g.path), RasterMap::LoadResult::Loaded);
    const QColor green = RasterMap::PersonColour(1);
    EXPECT_EQ(green, QColor(0, 0x80, 0));
    EXPECT_EQ(RasterMap::PersonColour(11), green);
    // One place only: nothing at all.
    EXPECT_FALSE(map.DrawPersonPlaces({{"1850/Köln", 6.96, 50.94}}, false, -1, green, false));
    EXPECT_FALSE(map.changed);
    // Two entries of one place: one point, no line.
    EXPECT_FALSE(map.DrawPersonPlaces({{"1850/Köln", 6.96, 50.94}, {"1850/Köln", 6.96, 50.94}}, false, -1, green, false));
    // Köln -> Berlin: a line (its middle is green) with an arrow head near the middle.
    map.ClearDrawings();
    ASSERT_TRUE(map.DrawPersonPlaces({{"1850/Köln", 6.96, 50.94}, {"1870/Berlin", 13.4, 52.5167}}, false, 0, green, false));
    EXPECT_GT(countColour(map.image, 300, 456, 2, green), 3);
    // The arrow head (filled triangle, about 24 px long) is much wider than the 2 px line.
    EXPECT_GT(countColour(map.image, 429, 424, 6, green), 60);
    EXPECT_LT(countColour(map.image, 200, 481, 6, green), 40);
    // Places only: no line between them.
    map.ClearDrawings();
    EXPECT_FALSE(map.DrawPersonPlaces({{"1850/Köln", 6.96, 50.94}, {"1870/Berlin", 13.4, 52.5167}}, true, 0, green, false));
    EXPECT_EQ(countColour(map.image, 300, 456, 2, green), 0);
    // A move between two places west of the map: a line is drawn, no arrow.
    map.ClearDrawings();
    EXPECT_TRUE(map.DrawPersonPlaces({{"a/Paris", 2.35, 48.85}, {"b/Brest", -4.5, 48.4}}, false, 0, green, false));
}

TEST(MapOverlays, ScaleBarMatchesAHandComputationAtTwoLatitudes) {
    struct Case {
        double north, south;
    };
    // Maps of 10 degrees of longitude over 2000 pixels: 200 pixels per degree.
    for (const Case c : {Case{50.5, 45.5}, Case{62.5, 57.5}}) {
        GeneratedMap g(2000, 1000, 5, 15, c.north, c.south);
        RasterMap map;
        ASSERT_EQ(map.LoadMap(g.path), RasterMap::LoadResult::Loaded);
        int km = 0, pixels = 0;
        ASSERT_TRUE(map.ScaleBarLength(km, pixels));
        // The anchor lies 10 px above the bottom edge.
        const double lat = c.south + 10.0 / 200.0;
        const double kmPerPixel = std::cos(lat * std::numbers::pi / 180) * 40000.0 / 360.0 / 200.0;
        // The first of 1, 2, 5, 10, 20, 100 ... km longer than 200 pixels.
        int expected = 0;
        for (int L : {1, 2, 5, 10, 20, 100, 200, 500, 1000})
            if (L / kmPerPixel > 200) {
                expected = L;
                break;
            }
        EXPECT_EQ(km, expected) << lat;
        EXPECT_NEAR(pixels, expected / kmPerPixel, 1.0) << lat;
        int drawn = 0;
        ASSERT_TRUE(map.DrawScaleBar(&drawn));
        EXPECT_EQ(drawn, km);
        // The bar's black quarters stand left of the anchor.
        const int ax = 1990, ay = 990;
        const int q = pixels / 4;
        EXPECT_TRUE(near(map.image.pixel(ax - pixels + q + q / 2, ay + 2), Qt::black));
        EXPECT_TRUE(near(map.image.pixel(ax - pixels + q / 2, ay + 2), Qt::white));
    }
    // By hand: at 45.55 degrees 100 km are 257 px, at 57.55 degrees 335 px (with the cosine
    // of the latitude in degrees taken as radians they would be 0.9 and 7.7 px).
}

TEST(MapOverlays, GraticuleStartsWhereTruncationPutsIt) {
    // A map whose left edge lies at -5.3 degrees: the 10 degree grid starts at 0, so the strip
    // west of it has no meridian; the 1 degree grid has one at -5.
    GeneratedMap g(1000, 500, -5.3, 4.7, 55, 50);  // 100 px per degree
    RasterMap map;
    ASSERT_EQ(map.LoadMap(g.path), RasterMap::LoadResult::Loaded);
    auto blackColumn = [&](int x) {
        int n = 0;
        for (int y = 100; y < 400; ++y)
            n += near(map.image.pixel(x, y), Qt::black, 30);
        return n;
    };
    ASSERT_TRUE(map.DrawGrid(5));
    EXPECT_GT(blackColumn(530), 250);  // 0 degrees
    EXPECT_LT(blackColumn(30), 10);    // -5 degrees: not in the 10 degree grid
    map.ClearDrawings();
    ASSERT_TRUE(map.DrawGrid(2));
    EXPECT_GT(blackColumn(30), 250);
    EXPECT_GT(blackColumn(230), 250);  // -3 degrees
    EXPECT_FALSE(map.DrawGrid(9));
}

TEST(MapLoading, MissingAndDamagedPicturesKeepThePreviousMap) {
    GeneratedMap g;
    RasterMap map;
    ASSERT_EQ(map.LoadMap(g.path), RasterMap::LoadResult::Loaded);
    const QPoint berlin = map.net.GeoToPixel(13.4, 52.5167);
    EXPECT_EQ(map.LoadMap(g.dir.filePath("fehlt.jpg")), RasterMap::LoadResult::MissingPicture);
    EXPECT_EQ(map.width(), 1200);
    EXPECT_EQ(map.net.GeoToPixel(13.4, 52.5167), berlin);  // the net stays with its picture
    EXPECT_EQ(map.LoadedMapPath, g.path);
    {
        QFile f(g.dir.filePath("kaputt.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xD8\xFF\xE0 this is no jpeg at all");
    }
    EXPECT_EQ(map.LoadMap(g.dir.filePath("kaputt.jpg")), RasterMap::LoadResult::DamagedPicture);
    EXPECT_EQ(map.width(), 1200);
    EXPECT_TRUE(maps::DrawMapWithPlaces(g.dir.filePath("kaputt.jpg"), {}, false).isNull());
    const QImage drawn = maps::DrawMapWithPlaces(g.path, {{"13:24:00", "52:31:00", "Berlin"}}, true);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_GE(countColour(drawn, 740, 348, 2, Qt::blue), 20);
}

TEST(MapLoading, SavesBitmapsExactlyAndJpegWithItsFiles) {
    GeneratedMap g;
    RasterMap map;
    ASSERT_EQ(map.LoadMap(g.path), RasterMap::LoadResult::Loaded);
    map.Lage("13:24:00", "52:31:00", "Berlin", true);
    ASSERT_TRUE(map.SaveMapAs(g.dir.filePath("exakt.bmp"), false));
    EXPECT_EQ(QImage(g.dir.filePath("exakt.bmp")).convertToFormat(QImage::Format_RGB32), map.image);
    ASSERT_TRUE(map.SaveMapAs(g.dir.filePath("Kopie.png"), true));
    QFile f(g.dir.filePath("Kopie.png"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(3) == QByteArray("\xFF\xD8\xFF"));  // JPEG data whatever the name says
    EXPECT_TRUE(QFile::exists(g.dir.filePath("Kopie.txt")));
    EXPECT_TRUE(QFile::exists(g.dir.filePath("Kopie.ini")));
    EXPECT_FALSE(map.SaveMapAs(g.dir.filePath("no/such/x.jpg"), false));
}

TEST(DerivedMaps, CutOutKeepsItsPlacesWhereTheyWere) {
    GeneratedMap g;
    RasterMap map;
    ASSERT_EQ(map.LoadMap(g.path), RasterMap::LoadResult::Loaded);
    // A selection beyond the right and bottom edges is clamped.
    const QString cut = maps::MakeCutOut(map, g.dir.path() + "/", "Test.jpg", 1300, 1300, 600, 700);
    ASSERT_EQ(cut, g.dir.filePath("Test_Ausschnitt.jpg"));
    RasterMap part;
    ASSERT_EQ(part.LoadMap(cut), RasterMap::LoadResult::Loaded);
    EXPECT_EQ(part.width(), 600);
    EXPECT_EQ(part.height(), 100);
    EXPECT_EQ(part.net.p[5].X, 1200 - 600);
    EXPECT_EQ(part.net.p[5].Y, 800 - 700);
    // A place keeps its position relative to the cut-out's corner (within a pixel).
    const QPoint before = map.net.GeoToPixel(12.5, 48.5), after = part.net.GeoToPixel(12.5, 48.5);
    EXPECT_LE((after - (before - QPoint(600, 700))).manhattanLength(), 2);
    // A second cut-out gets a free name: the number goes before the first "_".
    EXPECT_EQ(maps::MakeCutOut(map, g.dir.path() + "/", "Test.jpg", 10, 10, 30, 30), g.dir.filePath("Test1_Ausschnitt.jpg"));
}

TEST(DerivedMaps, ResizePlateCarreeAndDetailMap) {
    EXPECT_EQ(maps::ScalePointFileLines({"[Punkt1]", "lat=52,5", "long=9", "X=500", "Y=333"}, 120),
              (QStringList{"[Punkt1]", "lat=52,5", "long=9", "X=600", "Y=400"}));
    GeneratedMap g;
    const QString resized = maps::MakeResizedMap(g.path, g.dir.path() + "/", "Test.jpg", 50);
    ASSERT_EQ(resized, g.dir.filePath("Test_50.jpg"));
    RasterMap small;
    ASSERT_EQ(small.LoadMap(resized), RasterMap::LoadResult::Loaded);
    EXPECT_EQ(small.width(), 600);
    EXPECT_EQ(small.net.GeoToPixel(13.4, 52.5167), QPoint(370, 174));

    // Plate carree from edges: north 55 at row 0, south 47 at the bottom row.
    const QString pf = g.dir.filePath("pc.txt");
    ASSERT_TRUE(maps::WritePlateCarreePointFile(pf, 1001, 800, 55, 0, 47, 800, 6, 0, 16, 1001));
    QFile f(pf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("[Punkt1]\r\nlat=55,000000\r\nlong=6,000000\r\nX=0\r\nY=0\r\n[Punkt2]\r\nlat=55,000000\r\n"));
    EXPECT_TRUE(text.contains("[Punkt2]\r\nlat=55,000000\r\nlong=10,995005\r\nX=500\r\nY=0\r\n"));
    EXPECT_TRUE(text.contains("[Punkt6]\r\nlat=47,000000\r\nlong=16,000000\r\nX=1001\r\nY=800\r\n"));
    // Edges inside the picture extrapolate; equal pixel values write nothing.
    ASSERT_TRUE(maps::WritePlateCarreePointFile(pf, 1000, 800, 55, 100, 47, 700, 6, 100, 16, 900));
    maps::MapNet net;
    ASSERT_TRUE(maps::ReadPointFile(pf, 1000, 800, net));
    EXPECT_NEAR(net.p[0].latitude, 55 + 8.0 * 100 / 600, 1e-5);
    EXPECT_NEAR(net.p[0].longitude, 6 - 10.0 * 100 / 800, 1e-5);
    EXPECT_FALSE(maps::WritePlateCarreePointFile(g.dir.filePath("x.txt"), 1000, 800, 55, 0, 47, 0, 6, 0, 16, 1000));
    EXPECT_FALSE(QFile::exists(g.dir.filePath("x.txt")));

    // A tall narrow selection fills two thirds of the screen height.
    EXPECT_EQ(maps::DetailMapSize(QRect(0, 0, 100, 400), QSize(1620, 1230)), QSize(200, 800));
    EXPECT_EQ(maps::DetailMapSize(QRect(0, 0, 400, 100), QSize(1620, 1230)), QSize(1066, 266));
    const maps::MapNet d = maps::DetailNet(1066, 266, 8, 52, 12, 51);
    EXPECT_EQ(d.GeoToPixel(10, 51.5), QPoint(533, 133));
}

}  // namespace
