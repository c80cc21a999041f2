// The clickable maps of a site: each area leads to the page and anchor of its place's row,
// places without coordinates or on the picture's border get none, a map without point file
// places nothing, and the index pages count what was made. Pages are read by tidy.

#include "familydb/fields.h"
#include "html/mappages.h"
#include "html/pageframe.h"
#include "maps/mapfiles.h"
#include "maps/mapnet.h"
#include "maps/rastermap.h"
#include "platform/db/table.h"
#include "support/scriptedinteraction.h"
#include "support/testpaths.h"
#include "support/outsidetools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

// A file that cannot be opened reads as empty text, so a check that something is absent passes for
// a missing page too. Pair it with a check for text that must be there. Bytes are taken as
// Latin-1, which is enough because the texts looked for are plain ASCII.
QString mapPagesRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// One row for places(). Coordinates are strings because the table keeps them in Alpha fields, so
// "" can stand for a place without coordinates, which differs from "0". The expected links are
// built from the last two members: num 40 with fileNr 1 leads to o000001.htm#r40.
struct MapRow {
    const char* ort;
    const char* plz;
    const char* name;
    const char* lon;
    const char* lat;
    int num;
    int fileNr;
};

class MapPagesTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so no test works without a valid
    // temporary folder.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Paths are joined by plain concatenation throughout, so folder strings must end with a
        // slash.
        base = dir_.path() + u'/';
        folders = MakeSiteFolders(base + QStringLiteral("web"), QStringLiteral("Thema"));
        QDir().mkpath(folders.images);
        settings.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
        settings.frames = false;
        // Date and time are fixed values, which keeps the pages independent of the day of the run.
        settings.today = QStringLiteral("15.12.2026");
        settings.time = QStringLiteral("10:00:00");
        mapsFolder = base + QStringLiteral("Karten/");
        QDir().mkpath(mapsFolder);
    }

    // A map of 200 x 100 pixels from 5 degrees west to 5 east and 55 to 50 north
    // (20 pixels a degree), with its point file unless told otherwise.
    void makeMap(const QString& file, bool pointFile = true) {
        // With the point file's net, x = (lon + 5) * 20 and y = (55 - lat) * 20. Longitude 1 and
        // latitude 54 give pixel 120,20. Changing the size or the bounds changes the coords
        // expected in the tests.
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::white);
        ASSERT_TRUE(picture.save(mapsFolder + file));
        if (pointFile) {
            // The point file lies beside the picture under the same base name: Terland-2.jpg gets
            // Terland-2.txt.
            ASSERT_TRUE(maps::WritePointFile(mapsFolder + QFileInfo(file).completeBaseName() + QStringLiteral(".txt"),
                                             maps::MapNet::plateCarree(200, 100, -5, 5, 55, 50)));
        }
    }

    // The place-name table as the list writers leave it: num and FileNr in place order.
    db::Table& places(const QList<MapRow>& rows) {
        table = std::make_unique<db::Table>();
        table->setDatabaseName(base);
        table->setTableName(QStringLiteral("OrtNamen.db"));
        db::TableDef def;
        def.add(f::Name, db::FieldType::Alpha, 40, true)
            .add(f::Ort, db::FieldType::Alpha, 60, true)
            .add(f::PLZ, db::FieldType::Alpha, 6)
            .add(QStringLiteral("gLaenge"), db::FieldType::Alpha, 10)
            .add(QStringLiteral("gBreite"), db::FieldType::Alpha, 10)
            .add(f::Num, db::FieldType::Integer)
            .add(f::FileNr, db::FieldType::Integer);
        // The key needs all three fields for the rows used here: Altdorf appears twice with
        // different names, Zell twice with the same name and different postcodes.
        def.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("Name;Ort;PLZ"), db::ixPrimary | db::ixUnique);
        // This index gives place order, in which the rows of one place and postcode stand
        // together.
        def.addIndex(QStringLiteral("InxOrt"), QStringLiteral("Ort;PLZ;Name"));
        table->setDefinitionForCreate(def);
        table->createTable();
        table->open();
        for (const MapRow& r : rows) {
            table->append();
            // The literals hold UTF-8 bytes, so names such as Übersee must be decoded explicitly.
            table->setValue(f::Ort, QString::fromUtf8(r.ort));
            table->setValue(f::PLZ, QString::fromUtf8(r.plz));
            table->setValue(f::Name, QString::fromUtf8(r.name));
            table->setValue(QStringLiteral("gLaenge"), QString::fromUtf8(r.lon));
            table->setValue(QStringLiteral("gBreite"), QString::fromUtf8(r.lat));
            table->setValue(f::Num, r.num);
            table->setValue(f::FileNr, r.fileNr);
            table->post();
        }
        return *table;
    }

    // Returns the complete area tags in page order, or an empty list when the page cannot be read.
    QStringList areas(const QString& page) {
        // The match ends at the first closing angle bracket. A bracket left unescaped in a place
        // name would therefore cut the tag short and make the comparison of its attributes fail.
        static const QRegularExpression area(QStringLiteral("<area [^>]*>"));
        QStringList found;
        // Page files are written in lower case.
        const QString file = QFileInfo(page).path() + u'/' + QFileInfo(page).fileName().toLower();
        for (auto it = area.globalMatch(mapPagesRead(file)); it.hasNext();)
            found << it.next().captured(0);
        return found;
    }

    // Members are destroyed in reverse order: the guard goes before the interaction it refers to,
    // and the table before the temporary folder that holds its files.
    QTemporaryDir dir_;
    QString base, mapsFolder;
    SiteFolders folders;
    FrameSettings settings;
    std::unique_ptr<db::Table> table;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
};

TEST(MapAreaRules, CoordinatesOfZeroAndTheBorderGetNoArea) {
    // Each case passes its pixel directly instead of deriving it from the coordinates, so one rule
    // is tested at a time. Longitude 0, for instance, comes with a pixel well inside the picture
    // and must still be refused. In a picture of 200 x 100, x from 1 to 198 and y from 1 to 98
    // count as inside.
    const QSize picture(200, 100);
    struct Case {
        const char* what;
        double lon, lat;
        QPoint px;
        bool inside;
    } cases[] = {
        {"inside", 1, 52, {120, 60}, true},
        {"longitude 0", 0, 52, {100, 60}, false},
        {"latitude 0", 1, 0, {120, 60}, false},
        {"left border column", 1, 52, {0, 60}, false},
        {"right border column", 1, 52, {199, 60}, false},
        {"top border row", 1, 52, {120, 0}, false},
        {"bottom border row", 1, 52, {120, 99}, false},
        {"one pixel inside the corner", 1, 52, {1, 1}, true},
        {"outside", 1, 52, {250, 60}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapAreaInside(c.lon, c.lat, c.px, picture), c.inside) << c.what;
    // Place marks of 2 to 8 pixels give the smallest area a finger can hit; larger ones half.
    for (int size : {2, 4, 6, 8})
        EXPECT_EQ(MapAreaRadius(size), 4) << size;
    // Half of 10 is 5, the first of these sizes to exceed the minimum of 4; half of 8 just reaches
    // it.
    EXPECT_EQ(MapAreaRadius(10), 5);
    // The hyphen before the number goes with it, while a number directly after the name is removed
    // alone. Empty input stays empty.
    EXPECT_EQ(StripTrailingNumber(QStringLiteral("Terland-2")), QStringLiteral("Terland"));
    EXPECT_EQ(StripTrailingNumber(QStringLiteral("Bayern12")), QStringLiteral("Bayern"));
    EXPECT_EQ(StripTrailingNumber(QString()), QString());
}

TEST_F(MapPagesTest, AreasLeadToTheAnchorOfTheirPlacesListRow) {
    makeMap(QStringLiteral("Terland-2.jpg"));
    // Places as the places index numbered them: each place's first row carries the anchor.
    db::Table& t = places({
        {"Altdorf", "", "Berg", "1", "54", 1, 0},
        {"Altdorf", "", "Zahn", "1", "54", 2, 0},
        {"Nullhausen", "", "Berg", "0", "52", 3, 0},         // longitude 0
        {"O'Brien's \"Hof\" & <b>", "", "Berg", "2", "52", 4, 0},
        {"Randweil", "", "Berg", "-5", "52", 5, 0},           // on the left border column
        {"Übersee", "", "Berg", "", "", 6, 0},                // no coordinates
        {"Zell", "77736", "Berg", "3", "51", 40, 1},          // second o page
        {"Zell", "79669", "Berg", "4", "51", 41, 1},          // same place name, other postcode
    });
    MapSeries series;
    series.mapsFolder = mapsFolder;
    series.maps = {QStringLiteral("Terland-2.jpg")};
    maps::MapDisplaySettings display;
    // Size 6 would halve to 3, so the minimum applies and the areas below have radius 4.
    display.PointSize = 6;
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    const MapPagesResult result = WriteMapPages(frame, t, QStringLiteral("onkarte"), series, display);
    // The result keeps the spelling of the map's file name, while the page on disk and the links
    // to it are in lower case. areas() converts the name for that reason.
    ASSERT_EQ(result.pages, QStringList{QStringLiteral("onTerland-2.htm")});
    EXPECT_TRUE(result.anyMap);
    EXPECT_TRUE(QFileInfo::exists(folders.images + QStringLiteral("onTerland-2.jpg")));
    EXPECT_TRUE(QFileInfo::exists(folders.images + QStringLiteral("pfeil.gif")));
    EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("vlnanzort.js")));

    const QStringList found = areas(folders.html + result.pages.first());
    // Eight rows leave four areas: the two Altdorf rows share one, and Nullhausen, Randweil and
    // Übersee get none. Randweil's longitude of -5 falls on x = 0, the border column.
    ASSERT_EQ(found.size(), 4) << qPrintable(found.join(u'\n'));
    // Altdorf's area leads to r1, the anchor of its first row, and not to r2.
    EXPECT_EQ(found.at(0), QStringLiteral("<area shape=\"circle\" coords=\"120,20,4\" href=\"o000000.htm#r1\" alt=\"Altdorf\" "
                                          "title=\"Altdorf\">"));
    EXPECT_TRUE(found.at(1).contains(QStringLiteral("coords=\"140,60,4\" href=\"o000000.htm#r4\"")));
    // The name from the data stays text inside the attribute.
    EXPECT_TRUE(found.at(1).contains(QStringLiteral("alt=\"O&#39;Brien&#39;s &quot;Hof&quot; &amp; &lt;b&gt;\"")) ||
                found.at(1).contains(QStringLiteral("alt=\"O&#x27;Brien")))
        << qPrintable(found.at(1));
    // Both Zell rows keep an area of their own because the postcode separates them, although the
    // place name is the same.
    EXPECT_TRUE(found.at(2).contains(QStringLiteral("href=\"o000001.htm#r40\"")));
    EXPECT_TRUE(found.at(3).contains(QStringLiteral("href=\"o000001.htm#r41\"")));

    const QString index = mapPagesRead(folders.html + QStringLiteral("onkartenindex.htm"));
    // The link text is the map name without its trailing number, so Terland-2 is shown as Terland.
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"onterland-2.htm\">Terland</a>"))) << qPrintable(index);
    EXPECT_TRUE(index.contains(QStringLiteral("<hr><em>1 Karte</em>")));
}

TEST_F(MapPagesTest, DescriptionMapsLeadToThePlaceDescriptionPages) {
    makeMap(QStringLiteral("Land.jpg"));
    db::Table& t = places({{"Altdorf", "", "Dummy", "1", "54", 17, 1}});
    MapSeries series{mapsFolder, {QStringLiteral("Land.jpg")}, QString(), true};
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    const MapPagesResult result = WriteMapPages(frame, t, QStringLiteral("obkarte"), series, {});
    const QStringList found = areas(folders.html + QStringLiteral("obland.htm"));
    ASSERT_EQ(found.size(), 1);
    // The link is formed from the same two fields as in the place list, FileNr 1 and num 17, but
    // with the page prefix bon instead of o.
    EXPECT_TRUE(found.first().contains(QStringLiteral("href=\"bon000001.htm#r17\"")));
    EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("obkartenindex.htm")));
}

TEST_F(MapPagesTest, BadMapsAndPlacesMakePagesWithoutAreas) {
    makeMap(QStringLiteral("Ohnepunkte.jpg"), false);
    makeMap(QStringLiteral("Leer.jpg"));
    // Only places without coordinates or off the map.
    db::Table& t = places({{"Übersee", "", "Berg", "", "", 1, 0}, {"Fernost", "", "Berg", "120", "30", 2, 0}});
    MapSeries series{mapsFolder,
                     {QStringLiteral("Ohnepunkte.jpg"), QStringLiteral("Leer.jpg"), QStringLiteral("Fehlt.jpg"),
                      QStringLiteral("../Karten/Leer.jpg")},
                     QString(), true};
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    const MapPagesResult result = WriteMapPages(frame, t, QStringLiteral("onkarte"), series, {});
    // Leer.jpg has a valid point file, yet a map on which no place gets an area does not count as
    // made. Fernost would lie at pixel 2500,500, far outside the picture.
    EXPECT_FALSE(result.anyMap);
    EXPECT_EQ(result.uncalibrated, QStringList{QStringLiteral("Ohnepunkte.jpg")});
    // The entry with a folder in its name points to a picture that exists, and it is reported
    // neither here nor as uncalibrated.
    EXPECT_EQ(result.missing, QStringList{QStringLiteral("Fehlt.jpg")});
    for (const QString& page : result.pages) {
        const QString text = mapPagesRead(folders.html + page.toLower());
        // Finding the notice also proves that the page was written and read, which gives the two
        // negative checks after it their meaning.
        EXPECT_TRUE(text.contains(QStringLiteral("Mangels Daten konnte keine Karte erstellt werden!"))) << qPrintable(page);
        EXPECT_FALSE(text.contains(QStringLiteral("<area"))) << qPrintable(page);
        EXPECT_FALSE(text.contains(QStringLiteral("<img src=\"images/on"))) << qPrintable(page);
    }
    const QString index = mapPagesRead(folders.html + QStringLiteral("onkartenindex.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral("Mangels Daten konnten keine Karten erstellt werden!")));
    // The count of zero takes the plural, whereas a single map is counted as "1 Karte".
    EXPECT_TRUE(index.contains(QStringLiteral("<hr><em>0 Karten</em>")));
}

TEST_F(MapPagesTest, TheMapPagesPassTidy) {
    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    if (tidy.isEmpty())
        VORLIND_SKIP_MISSING_TOOL() << "tidy is not installed";
    makeMap(QStringLiteral("Land.jpg"));
    db::Table& t = places({{"Altdorf", "", "Berg", "1", "54", 1, 0}, {"Zell & Söhne", "", "Berg", "2", "52", 2, 0}});
    for (bool frames : {false, true}) {
        // Set before the frame is built from the settings. Both rounds write the same page names,
        // so the pages are checked inside the loop before the next round replaces them.
        settings.frames = frames;
        PageFrame frame(folders, settings);
        frame.setPageFolder(folders.html);
        WriteMapPages(frame, t, QStringLiteral("onkarte"), MapSeries{mapsFolder, {QStringLiteral("Land.jpg")}, {}, true}, {});
        for (const QString& page : {QStringLiteral("onland.htm"), QStringLiteral("onkartenindex.htm")}) {
            QProcess p;
            p.start(tidy, {QStringLiteral("-e"), QStringLiteral("-q"), folders.html + page});
            // The exit code means something only once the process has finished; a tool that fails
            // to start or runs longer than 30 seconds ends the test here.
            ASSERT_TRUE(p.waitForFinished(30000));
            // tidy exits with 1 for warnings and 2 for errors, so warnings are accepted.
            EXPECT_LT(p.exitCode(), 2) << qPrintable(page) << (frames ? " with frames: " : ": ")
                                      << p.readAllStandardError().constData();
        }
    }
}

}  // namespace
