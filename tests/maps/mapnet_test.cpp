// The map net: transformation, its inverse, range ordering, and the point file.

#include "common/foldercontainment.h"
#include "maps/mapfiles.h"
#include "maps/mapnet.h"
#include "settings/inifile.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using maps::MapNet;

// A net whose rows bend: the middle points lie lower than the outer ones, the lower row is
// wider than the upper one (a conic-like picture).
MapNet curvedNet() {
    // p[0] to p[2] are the upper row from west to east and p[3] to p[5] the lower row. X must rise
    // along each row, as the point file tests below show. Y grows downwards, so the middle Y of 90
    // against 60 at the ends is the bend.
    MapNet net;
    const double lons[3] = {6, 11, 16};
    const int upperX[3] = {40, 520, 1000}, upperY[3] = {60, 90, 60};
    const int lowerX[3] = {0, 520, 1040}, lowerY[3] = {700, 740, 700};
    for (int i = 0; i < 3; ++i) {
        net.p[size_t(i)] = {lons[i], 55, upperX[i], upperY[i], {}};
        net.p[size_t(i + 3)] = {lons[i], 47, lowerX[i], lowerY[i], {}};
    }
    return net;
}

TEST(MapNet, PlateCarreeIsLinearAndItsInverseExactAfterOneStep) {
    const MapNet net = MapNet::plateCarree(1200, 800, 6, 18, 56, 48);  // 100 px per degree
    EXPECT_EQ(net.GeoToPixel(6, 56), QPoint(0, 0));
    EXPECT_EQ(net.GeoToPixel(18, 48), QPoint(1200, 800));
    // (11.5 - 6) * 100 = 550 and (56 - 49.25) * 100 = 675: latitude is counted down from the
    // northern edge because Y grows downwards.
    EXPECT_EQ(net.GeoToPixel(11.5, 49.25), QPoint(550, 675));
    // West of P1 and east of P3 the outer segments are extended.
    EXPECT_EQ(net.GeoToPixel(5, 56), QPoint(-100, 0));
    // Both axes are extended at once here: one degree past the east edge gives 1200 + 100, one
    // degree past the north edge gives 0 - 100.
    EXPECT_EQ(net.GeoToPixel(19, 57), QPoint(1300, -100));
    double lon = 0, lat = 0;
    ASSERT_TRUE(net.PixelToGeo(550, 675, lon, lat));
    // PixelToGeo approaches its answer in steps and leaves their number in lastSteps, so this has
    // to be read before the next inverse call. On a net without bends the first step already hits
    // the coordinate.
    EXPECT_EQ(net.lastSteps, 1);
    EXPECT_DOUBLE_EQ(lon, 11.5);
    EXPECT_DOUBLE_EQ(lat, 49.25);
}

// Round trips on a grid of pixels and of coordinates, for a straight and a bent net:
// pixel -> coordinate -> pixel gives the same pixel; coordinate -> pixel -> coordinate
// stays within one pixel's worth of degrees.
TEST(MapNet, RoundTripsOnAGrid) {
    struct Case {
        const char* name;
        MapNet net;
    };
    const Case cases[] = {{"plate carree", MapNet::plateCarree(1200, 800, 6, 18, 56, 48)}, {"curved", curvedNet()}};
    for (const Case& c : cases) {
        // Both nets run through the same loops, so a failure message needs the name of the net it
        // belongs to.
        SCOPED_TRACE(c.name);
        int worstSteps = 0;
        // The grid has 15 columns from 20 to 1000 and 11 rows from 100 to 680. In the curved net x
        // = 20 lies left of the upper left point at X = 40, so the inverse has to work in the
        // extended part of a segment as well.
        for (int x = 20; x <= 1000; x += 70)
            for (int y = 100; y <= 680; y += 58) {
                double lon = 0, lat = 0;
                ASSERT_TRUE(c.net.PixelToGeo(x, y, lon, lat));
                worstSteps = std::max(worstSteps, c.net.lastSteps);
                EXPECT_EQ(c.net.GeoToPixel(lon, lat), QPoint(x, y)) << x << "," << y;
            }
        // The bent net needs more than one step. The bound catches an inverse that still ends at
        // the right pixel but converges much too slowly.
        EXPECT_LT(worstSteps, 50);
        // The steps 0.75 and 0.5 are exact in binary, so both loops reach their end values 15.5
        // and 54.5 without rounding drift.
        for (double lon = 6.5; lon <= 15.5; lon += 0.75)
            for (double lat = 47.5; lat <= 54.5; lat += 0.5) {
                // GeoToPixel gives whole pixels, so the fraction is lost here and the way back
                // cannot be exact. The curved net has (700 - 60) / 8 = 80 pixels per degree of
                // latitude at its sides, which makes the tolerance 1 / 80 = 0.0125.
                const QPoint px = c.net.GeoToPixel(lon, lat);
                double lon2 = 0, lat2 = 0;
                ASSERT_TRUE(c.net.PixelToGeo(px.x(), px.y(), lon2, lat2));
                // One pixel is at most 1/80 degree of longitude and 1/80 of latitude here.
                EXPECT_NEAR(lon2, lon, 0.0125) << lon << "," << lat;
                EXPECT_NEAR(lat2, lat, 0.0125) << lon << "," << lat;
            }
    }
}

TEST(MapNet, ADegenerateNetFailsWithoutCrashing) {
    MapNet net = MapNet::plateCarree(1200, 800, 6, 18, 56, 48);
    net.p[4].longitude = net.p[3].longitude;  // two equal longitudes in the lower row
    // 5 degrees lies west of the net, so the first segment of each row is extended, and in the
    // lower row that segment now spans 0 degrees. Instead of dividing by that span GeoToPixel
    // returns the marker (-3, -3), which callers must tell apart from a real pixel.
    EXPECT_EQ(net.GeoToPixel(5, 50), QPoint(-3, -3));
    MapNet flat = MapNet::plateCarree(1200, 800, 6, 18, 56, 48);
    // P4 gets the latitude and the Y of P1, so the left side of the net has no height to
    // interpolate over.
    flat.p[3].latitude = flat.p[0].latitude;
    flat.p[3].Y = flat.p[0].Y;
    double lon = 0, lat = 0;
    flat.PixelToGeo(100, 100, lon, lat);
    // 10 and 45 are the fixed answer for a net that cannot be inverted. In the undamaged net pixel
    // (100, 100) would be 7 degrees east, 55 north.
    EXPECT_EQ(lon, 10);
    EXPECT_EQ(lat, 45);
    // A coordinate far outside gives no wrapped-around pixel.
    const MapNet plain = MapNet::plateCarree(1200, 800, 6, 18, 56, 48);
    // The X would be about 1e14, far beyond a 32-bit int, so the same marker is returned as for a
    // degenerate net.
    EXPECT_EQ(plain.GeoToPixel(1e12, 50), QPoint(-3, -3));
}

TEST(MapNet, RangeOrderingIsNumeric) {
    testsupport::ScriptedInteraction user;
    // The guard is declared after user and so is destroyed first; the scripted answers outlive
    // their use.
    testsupport::InteractionGuard guard(user);
    struct Case {
        double a, b, lo, hi;
        bool ok;
    };
    const Case cases[] = {
        {8.5, 7.25, 7.25, 8.5, true},        // exchanged
        {100.5, 99.5, 99.5, 100.5, true},    // three-digit degrees: "100:30:00" < "99:30:00" as text
        {-5, -10, -10, -5, true},            // negative degrees
        {-0.5, 0.5, -0.5, 0.5, false},       // crosses 0: refused, still ordered
    };
    for (const Case& c : cases) {
        // OrderDegreeRange exchanges its arguments in place, so it gets copies and the table keeps
        // the original values for the failure text.
        double a = c.a, b = c.b;
        EXPECT_EQ(maps::OrderDegreeRange(a, b), c.ok) << c.a << " " << c.b;
        EXPECT_EQ(a, c.lo);
        EXPECT_EQ(b, c.hi);
    }
    // One message for four cases: exchanging the ends is silent, and only the range from -0.5 to
    // 0.5 is reported.
    EXPECT_EQ(user.messages(2), QStringList{"Bereich enthält Vorzeichenwechsel\r\nFunktion kann nicht ausgeführt werden"});
    double a = 99.5, b = 100.5;
    maps::OrderDegreeRangeDesc(a, b);
    EXPECT_EQ(a, 100.5);
}

// ASSERT_TRUE needs a function returning void. When it fails it leaves only this helper, and the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// %1 is the latitude of Punkt1 and %2 the X of Punkt5. Punkt2 and Punkt3 carry latitudes that
// contradict Punkt1, to show which point decides for the upper row.
const QByteArray kPoints = "[Punkt1]\r\nlat=%1\r\nlong=6\r\nX=0\r\nY=0\r\n"
                           "[Punkt2]\r\nlat=60\r\nlong=12\r\nX=600\r\nY=0\r\n"
                           "[Punkt3]\r\nlat=0\r\nlong=18\r\nX=1200\r\nY=0\r\n"
                           "[Punkt4]\r\nlat=48\r\nlong=6\r\nX=0\r\nY=800\r\n"
                           "[Punkt5]\r\nlat=48\r\nlong=12\r\nX=%2\r\nY=800\r\n"
                           "[Punkt6]\r\nlat=48\r\nlong=18\r\nX=1200\r\nY=800\r\n";

TEST(PointFile, ReadsEveryDegreeFormAndTakesRowLatitudes) {
    QTemporaryDir dir;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    // Four spellings of one value: 30 minutes are 30 / 60 = 0.5 degrees, and the seconds may be
    // left out.
    for (const char* lat : {"52.5", "52,5", "52:30:00", "52:30"}) {
        const QString path = dir.filePath("k.txt");
        writeFile(path, QString::fromLatin1(kPoints).arg(QLatin1String(lat)).arg(600).toLatin1());
        MapNet net;
        EXPECT_TRUE(maps::ReadPointFile(path, 1000, 700, net)) << lat;
        EXPECT_DOUBLE_EQ(net.p[0].latitude, 52.5) << lat;
        EXPECT_DOUBLE_EQ(net.p[1].latitude, 52.5) << "Punkt2 says 60, the row says 52.5";
        EXPECT_DOUBLE_EQ(net.p[2].latitude, 52.5);
        EXPECT_DOUBLE_EQ(net.p[5].latitude, 48);
        EXPECT_EQ(net.p[4].X, 600);
    }
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST(PointFile, BadFilesAreReportedAndGetDefaults) {
    QTemporaryDir dir;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    // Missing file: a net from 9 to 15 degrees east, 52 to 46 north over the image.
    MapNet net;
    EXPECT_TRUE(maps::ReadPointFile(dir.filePath("none.txt"), 1000, 700, net));
    // The defaults are laid over the image size passed in: the middle column is at 1000 / 2 = 500
    // and the lower row at Y = 700.
    EXPECT_EQ(net.p[1].X, 500);
    EXPECT_EQ(net.p[5].Y, 700);
    EXPECT_EQ(net.p[2].longitude, 15);
    EXPECT_EQ(net.p[3].latitude, 46);
    // Equal X values in the lower row.
    writeFile(dir.filePath("equal.txt"), QString::fromLatin1(kPoints).arg("52").arg(0).toLatin1());
    // Punkt4 and Punkt5 both have X = 0 here, so the segment between them has no width and the net
    // is refused.
    EXPECT_FALSE(maps::ReadPointFile(dir.filePath("equal.txt"), 1000, 700, net));
    // A value that is no number, and a file with missing keys.
    writeFile(dir.filePath("damaged.txt"), QString::fromLatin1(kPoints).arg("zweiundfünfzig").arg(600).toUtf8());
    EXPECT_FALSE(maps::ReadPointFile(dir.filePath("damaged.txt"), 1000, 700, net));
    // The unreadable latitude comes out as 52, the upper latitude of the default net, and not as
    // 0.
    EXPECT_EQ(net.p[0].latitude, 52);
    writeFile(dir.filePath("short.txt"), "[Punkt1]\r\nlat=55\r\n[Punkt4]\r\nlat=47\r\n");
    EXPECT_TRUE(maps::ReadPointFile(dir.filePath("short.txt"), 1000, 700, net));
    EXPECT_EQ(net.p[0].latitude, 55);
    // Missing keys are no error: the middle longitude is filled in as 12, halfway between the
    // defaults 9 and 15.
    EXPECT_EQ(net.p[1].longitude, 12);
    // The missing file and the short one leave no message; only the two refused files are named,
    // without their folder.
    EXPECT_EQ(user.messages(2), (QStringList{"Datei equal.txt ungültig", "Datei damaged.txt ungültig"}));
}

TEST(PointFile, WritesDecimalCommaAndReadsBack) {
    QTemporaryDir dir;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    const MapNet net = curvedNet();
    ASSERT_TRUE(maps::WritePointFile(dir.filePath("c.txt"), net));
    QFile f(dir.filePath("c.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("[Punkt1]"));
    EXPECT_TRUE(text.contains("lat=55"));
    MapNet back;
    // The image size of 10 by 10 fits nothing in this net, so default points could not pass for
    // values read from the file.
    ASSERT_TRUE(maps::ReadPointFile(dir.filePath("c.txt"), 10, 10, back));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(back.p[size_t(i)].X, net.p[size_t(i)].X);
        EXPECT_EQ(back.p[size_t(i)].Y, net.p[size_t(i)].Y);
        EXPECT_EQ(back.p[size_t(i)].longitude, net.p[size_t(i)].longitude);
    }
    MapNet halves = MapNet::plateCarree(100, 100, 6.25, 8.5, 52.5, 50);
    ASSERT_TRUE(maps::WritePointFile(dir.filePath("h.txt"), halves));
    f.close();
    QFile h(dir.filePath("h.txt"));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_TRUE(h.readAll().contains("lat=52,5"));
    // An unordered net is written and then reported.
    MapNet unordered = net;
    unordered.p[4].X = unordered.p[3].X;
    // The order is checked only after writing, so the result is true although the user is told
    // that the file is not valid.
    EXPECT_TRUE(maps::WritePointFile(dir.filePath("u.txt"), unordered));
    EXPECT_EQ(user.messages(2), QStringList{"Datei u.txt ungültig!"});
    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(maps::WritePointFile(dir.filePath("no/such/folder/x.txt"), net));
    EXPECT_EQ(user.messages(2).last(), "Datei x.txt kann nicht geschrieben werden!");
}

TEST(MapSettingsFiles, DisplayAndWindowSettingsKeepTheirValues) {
    QTemporaryDir dir;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    // Defaults from an empty or missing file.
    maps::MapWindowSettings s = maps::ReadWindowSettings(dir.filePath("FKarte.ini"), "/db/");
    EXPECT_EQ(s.PlacesTablePath, "/db/Orte.db");
    EXPECT_TRUE(s.circle);
    EXPECT_EQ(s.display.PointSize, 4);
    // Colours hold red in the lowest byte, so this default is blue.
    EXPECT_EQ(s.display.PointColor, 0xFF0000u);
    EXPECT_TRUE(s.display.whiteBackground);
    EXPECT_EQ(s.customColors.size(), 16);
    EXPECT_EQ(s.customColors.first(), "ColorA=C0C0C0");
    EXPECT_EQ(s.customColors.last(), "ColorP=000000");
    // The name and the text below contain characters outside ASCII, so the round trip also covers
    // the encoding of the ini file.
    s.MapName = "Bayern Süd.jpg";
    s.display.PointSize = 8;
    s.display.bold = true;
    s.display.fontName = "DejaVu Sans";
    s.statusOnTop = true;
    s.MapText = "© 2026 Jörg";
    ASSERT_TRUE(maps::WriteWindowSettings(dir.filePath("FKarte.ini"), s));
    const maps::MapWindowSettings r = maps::ReadWindowSettings(dir.filePath("FKarte.ini"), "/db/");
    EXPECT_EQ(r.MapName, s.MapName);
    EXPECT_EQ(r.display.PointSize, 8);
    EXPECT_TRUE(r.display.bold);
    EXPECT_FALSE(r.display.italic);
    EXPECT_EQ(r.display.fontName, "DejaVu Sans");
    EXPECT_TRUE(r.statusOnTop);
    EXPECT_EQ(r.MapText, s.MapText);
    // A damaged map settings file: sizes out of range fall back.
    writeFile(dir.filePath("bad.ini"), "[Karte]\r\nd0=-7\r\n[Schrift]\r\nSize=99999\r\nbold=x\r\n");
    maps::MapDisplaySettings d;
    maps::ReadMapDisplaySettings(settings::IniFile(dir.filePath("bad.ini")), d);
    // Each bad entry falls back by itself: -7 to a point size of 4, 99999 to a font size of 8, and
    // the unreadable bold to false.
    EXPECT_EQ(d.PointSize, 4);
    EXPECT_EQ(d.fontSize, 8);
    EXPECT_FALSE(d.bold);
    EXPECT_FALSE(maps::WriteWindowSettings(dir.filePath("missing/FKarte.ini"), s));
    EXPECT_EQ(user.messages(2), QStringList{"Ini-Datei FKarte.ini kann nicht geschrieben werden!"});
}

TEST(MapFolder, ListsPicturesWithPointFilesAndRenamesAllThree) {
    QTemporaryDir dir;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    for (const char* name : {"Karte1.jpg", "Karte1.txt", "Karte1.ini", "Ohne.jpg", "Gross.JPG", "Gross.txt", "b.png",
                             "b.txt", "notes.txt"})
        writeFile(dir.filePath(name), "x");
    // ListMaps must append to the list it is given, so an entry is already in it.
    QStringList list{"schon da"};
    maps::ListMaps(dir.path() + "/", list);
    // Ohne.jpg has no point file and notes.txt no picture, so both are left out. The extension may
    // be in capitals, and the order ignores case: otherwise Gross and Karte1 would come before b.
    EXPECT_EQ(list, (QStringList{"schon da", "b.png", "Gross.JPG", "Karte1.jpg"}));
    QString newPath;
    // The new name has no extension, so the one of the old picture is kept.
    ASSERT_TRUE(maps::RenameMap(dir.filePath("Karte1.jpg"), "Neu", &newPath));
    EXPECT_EQ(newPath, dir.filePath("Neu.jpg"));
    for (const char* name : {"Neu.jpg", "Neu.txt", "Neu.ini"})
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name;
    EXPECT_FALSE(QFile::exists(dir.filePath("Karte1.jpg")));
    EXPECT_TRUE(user.messages().isEmpty());
    // Same name; and a missing settings file gives only the warning for that file.
    EXPECT_FALSE(maps::RenameMap(dir.filePath("Neu.jpg"), "Neu.jpg", nullptr));
    // The result is true even without Gross.ini: the settings file is optional, and its failed
    // renaming is only reported.
    ASSERT_TRUE(maps::RenameMap(dir.filePath("Gross.JPG"), "Klein", &newPath));
    EXPECT_EQ(user.messages(2).size(), 2);
    EXPECT_TRUE(user.messages(2).last().endsWith("Gross.ini konnte nicht umbenannt werden!"));
    // An existing target is replaced only after Yes.
    user.answerNo();
    EXPECT_FALSE(maps::RenameMap(dir.filePath("b.png"), "Neu.jpg", nullptr));
    EXPECT_TRUE(QFile::exists(dir.filePath("b.png")));
    // Names that leave the folder are refused.
    EXPECT_FALSE(maps::RenameMap(dir.filePath("b.png"), "../weg", nullptr));
    // The folder sub was never created, so the answer has to come from the path as written and not
    // from files on disk.
    EXPECT_TRUE(IsInsideFolder(dir.filePath("sub/x.jpg"), dir.path(), FolderItself::DoesNotCount, FolderLinks::AsWritten));
    EXPECT_FALSE(IsInsideFolder("/tmp/x.jpg", dir.path(), FolderItself::DoesNotCount, FolderLinks::AsWritten));
}

}  // namespace
