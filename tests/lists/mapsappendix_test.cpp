// The maps appendix of the closing run: without a chosen map series the map the map window
// has loaded is drawn once; a series gives one picture per map in its order, with a free
// picture name beside the report; maps that are missing or unreadable are reported and
// skipped, entries that leave the maps folder are not read, and without any picture
// nothing is written. A word processor shows the picture.

#include "../reports/reportfixture.h"

#include "common/charsets.h"
#include "exchange/placenames.h"
#include "familydb/fields.h"
#include "lists/mapsappendix.h"
#include "maps/mapfiles.h"
#include "maps/mapoptions.h"
#include "maps/rastermap.h"
#include "platform/db/table.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoptions.h"
#include "support/libreoffice.h"

#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;
namespace opt = reports::options;
using reportstest::readBytes;

// Franken: 9..12 degrees east, 50.5..49 north over 900 x 600 pixels (300 pixels a degree,
// 400 a degree of latitude).
QPoint frankenPixel(double lon, double lat) { return {int((lon - 9) * 300), int((50.5 - lat) * 400)}; }

// The largest colour difference between the drawn picture and the plain map around a pixel.
int drawnAround(const QImage& drawn, const QImage& plain, QPoint at) {
    // Starts at 0, and stays there if the whole window lies outside the picture, so a pixel off
    // the map can never pass for a drawn place, though it would satisfy a check for plain map.
    int most = 0;
    // Compares a window of 7 x 7 pixels around the point, so a mark is still found when rounding
    // to whole pixels puts the computed position a pixel or so beside it.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!drawn.rect().contains(p))
                continue;
            const QColor a = drawn.pixelColor(p), b = plain.pixelColor(p);
            // The largest difference of a single colour channel counts, not a sum or a mean: a
            // thin mark that covers one pixel of the window gives the same result as a broad one.
            most = std::max({most, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                             std::abs(a.blue() - b.blue())});
        }
    return most;
}

// Holds one report run for each test. A test sets the options and the map source, opens a report,
// refers persons to it and closes it; closing runs the writers installed in SetUp, and these
// produce the place lists and the maps. What was written is then checked in the report's text, in
// the pictures beside it and in the messages shown to the user.
class MapsAppendixTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        createDatabase();
        mapsFolder = home_->path() + QStringLiteral("karten/");
        // The size and the degrees must agree with frankenPixel, which has them built in. The two
        // maps differ in size (900 x 600 and 500 x 600), so a test can tell from a picture's size
        // which map it was made from.
        ASSERT_TRUE(maps::WriteGeneratedMap(mapsFolder, "Franken.jpg", 900, 600, 9, 12, 50.5, 49));
        ASSERT_TRUE(maps::WriteGeneratedMap(mapsFolder, "Bayern2.jpg", 500, 600, 9, 14, 50.5, 47.5));
        // A good map outside the maps folder: a series entry must not reach it.
        ASSERT_TRUE(maps::WriteGeneratedMap(home_->path(), "aussen.jpg", 300, 300, 9, 12, 50.5, 49));
        options.set(maps::options::MapEdit, mapsFolder);
        options.set(opt::mKarte, true);
        database->RebuildPlacesTable(QString(), state().LookupDir, t::Orte);
        // The places cover three situations: Nürnberg and Würzburg lie on both maps, Berlin at
        // 52:31 north lies above the 50.5 degrees where both maps end, and Ohnekoord has no
        // coordinates at all.
        testsupport::appendRows(state().LookupDir, t::Orte,
                                {{{f::Ort, "Nürnberg"}, {"gLaenge", "11:04:00"}, {"gBreite", "49:27:00"}},
                                 {{f::Ort, "Würzburg"}, {"gLaenge", "9:56:00"}, {"gBreite", "49:48:00"}},
                                 {{f::Ort, "Berlin"}, {"gLaenge", "13:24:00"}, {"gBreite", "52:31:00"}},
                                 {{f::Ort, "Ohnekoord"}}});
        // Each person stands for one of these situations: 1 has two places that can be drawn, 2
        // has only Berlin, and 3 has only the place without coordinates. Tests choose the
        // situation by the person number.
        QList<QVariantMap> persons = {
            {{f::PN, 1}, {f::Geschl, "m"}, {f::FName, "Müller"}, {f::VName, "Hans"}, {f::GebOrt, "Nürnberg"},
             {f::SterOrt, "Würzburg"}},
            {{f::PN, 2}, {f::Geschl, "f"}, {f::FName, "Berg"}, {f::VName, "Anna"}, {f::GebOrt, "Berlin"}},
            {{f::PN, 3}, {f::Geschl, "m"}, {f::FName, "Fremd"}, {f::VName, "Karl"}, {f::GebOrt, "Ohnekoord"}}};
        // No person has parents, so places come from the persons' own records and not from a
        // family around them.
        for (QVariantMap& r : persons) {
            r.insert(f::Vater, 0);
            r.insert(f::Mutter, 0);
            r.insert(f::Punt, QStringLiteral("nein"));
        }
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, persons);
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        lists = std::make_unique<reports::ListAppendices>(*database, *report);
        // The writers capture this and read source when they run, not when they are installed. A
        // test may therefore change or replace source after SetUp and still have its values used
        // at closing.
        reports::ClosingWriters& w = report->closing;
        w.personIndex = [this] { lists->BuildPersonIndex(); };
        w.placeNameList = [this] { exchange::WriteListPlaceNameLists(*database, *report, *lists, &source); };
        w.personPlaceMaps = [this] { exchange::WriteListPersonPlaceMaps(*database, *report, *lists, source); };
        w.releaseTables = [this] { lists->ReleaseTables(); };
        source.mapsFolder = mapsFolder;
    }
    void TearDown() override {
        // The appendices were built over the database and the report, so they go before the base
        // class takes its turn.
        lists.reset();
        ReportTest::TearDown();
    }
    void refer(const QList<int>& pns) {
        int key = 0;
        for (int pn : pns) {
            // The key is set before the number is stored, and each person gets a new one:
            // refer({1, 2, 3}) stores the persons while the keys "1", "2" and "3" are current.
            // Counting starts again at 1 with each call.
            report->CurrentIndexKey = QString::number(++key);
            lists->StoreRefNumber(pn, 1, false);
        }
    }
    QString closeAndRead(const QString& name) {
        // Closing has to come before reading, because the appendices are written during the close.
        report->CloseReportFile(false);
        return DecodeCp1252(readBytes(outDir + name));
    }
    // The places of the given persons in a fresh place-name table.
    std::unique_ptr<db::Table> placesOf(const QList<int>& pns) {
        auto orte = exchange::OpenPlacesForReading(*database);
        auto names = exchange::CreateOrtNamenTable(*database);
        for (int pn : pns)
            exchange::CollectPersonPlaces(*database, *orte, *names, pn, {});
        // The index is chosen once all persons are collected, so the table is handed over in the
        // order of that index. The caller closes the table.
        names->setIndexName(QStringLiteral("InxOrt"));
        return names;
    }

    QString mapsFolder;
    lists::MapsAppendixSource source;
    std::unique_ptr<reports::ListAppendices> lists;
};

TEST_F(MapsAppendixTest, WithoutASeriesTheLoadedMapIsDrawnOnce) {
    // The map window last showed Franken; no map series is chosen.
    maps::MapWindowSettings window;
    window.MapName = QStringLiteral("Franken.jpg");
    ASSERT_TRUE(maps::WriteWindowSettings(state().DatabaseDir + QStringLiteral("FKarte.ini"), window));
    // This replaces the whole source, including the folder set in SetUp. Both the folder and the
    // loaded map now have to come from the stored settings, as in a real run.
    source = lists::MapsAppendixSourceFromSettings(*database, options, {});
    EXPECT_EQ(source.loadedMap, QStringLiteral("Franken.jpg"));
    options.set(opt::mVorkP, true);
    openReport(QStringLiteral("vork_ALS.rtf"));
    refer({1, 2, 3});
    const QString text = closeAndRead(QStringLiteral("vork_ALS.rtf"));

    // The drawn map is in the report itself; its file lies beside the report.
    EXPECT_EQ(text.count(QStringLiteral("{\\pict\\jpegblip")), 1) << text.left(2000).toStdString();
    // Such a field would merely link to the picture file, and the report would lose its map when
    // moved without it.
    EXPECT_FALSE(text.contains(QStringLiteral("INCLUDEPICTURE")));
    EXPECT_EQ(text.count(QStringLiteral("Landkarten: Orte, an denen Personen vorkommen")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Landkarte Franken: Orte, an denen Personen vorkommen")));
    EXPECT_TRUE(QFileInfo::exists(outDir + QStringLiteral("vork_ALS.jpg")));
    // A second picture would have taken this name.
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("vork1_ALS.jpg")));
    EXPECT_TRUE(source.templates.isEmpty()) << "the loaded map serves for the run, it is not added to the series";
    // The work table of place names must be gone again after the run.
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + t::OrtNamen));
    // Places off the map or without coordinates, as persons 2 and 3 have them, are passed over
    // without a message.
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();

    // The located places are drawn; Berlin lies outside the map, elsewhere the map is plain.
    const QImage drawn(outDir + QStringLiteral("vork_ALS.jpg"));
    // The pixel comparison below uses the same coordinates in both pictures, so it means something
    // only if they are equally large.
    ASSERT_EQ(drawn.size(), QSize(900, 600));
    const QImage plain = maps::GeneratedMapPicture(900, 600, 9, 12, 50.5, 49);
    // Nürnberg falls at about pixel (620, 420): 2.067 degrees x 300 and 1.05 degrees x 400. The
    // limits of 80 for a mark and 40 for plain map leave a gap, since saving as JPEG alters
    // colours slightly even where nothing was drawn.
    EXPECT_GT(drawnAround(drawn, plain, frankenPixel(11 + 4 / 60.0, 49 + 27 / 60.0)), 80) << "Nürnberg";
    // 49:48 is 49.8 degrees, which puts Würzburg at about pixel (280, 280).
    EXPECT_GT(drawnAround(drawn, plain, frankenPixel(9 + 56 / 60.0, 49.8)), 80) << "Würzburg";
    EXPECT_LT(drawnAround(drawn, plain, frankenPixel(10.5, 50.2)), 40) << "nothing lies here";
}

TEST_F(MapsAppendixTest, EachMapOfTheSeriesInOrderAfterThePlaceLists) {
    options.set(opt::mONList, true);
    options.set(opt::ONBox, 1);  // "alle am Ort": the places of this family are undated
    options.set(opt::mONL, true);
    // A map is loaded as well, but the series takes its place. Were it drawn in addition, there
    // would be three pictures instead of the two expected below.
    source.loadedMap = QStringLiteral("Franken.jpg");
    // The two entries that cannot be used stand between the good ones, so the last map appears
    // only if skipping an entry does not end the series.
    source.templates = {QStringLiteral("Bayern2.jpg"), QStringLiteral("fehlt.jpg"), QStringLiteral("../aussen.jpg"),
                        QStringLiteral("Franken.jpg")};
    openReport(QStringLiteral("orte_ALS.rtf"));
    refer({1, 2});
    const QString text = closeAndRead(QStringLiteral("orte_ALS.rtf"));

    // This local variable hides the fixture's member of the same name. A text that is not found
    // gives -1, which also fails the order checks that follow.
    const qsizetype lists = text.indexOf(QStringLiteral("Orte-zu-Namen-Liste"));
    const qsizetype heading = text.indexOf(QStringLiteral("Landkarten: Orte aus Orte-zu-Namen-Liste"));
    ASSERT_GE(lists, 0) << text.toStdString();
    EXPECT_GT(heading, lists);
    // One heading serves all maps. The captions begin with "Landkarte " and are not counted here.
    EXPECT_EQ(text.count(QStringLiteral("Landkarten: ")), 1);
    EXPECT_EQ(text.count(QStringLiteral("{\\pict\\jpegblip")), 2);
    const qsizetype bayern = text.indexOf(QStringLiteral("Landkarte Bayern: Orte aus Orte-zu-Namen-Liste"));
    const qsizetype franken = text.indexOf(QStringLiteral("Landkarte Franken: Orte aus Orte-zu-Namen-Liste"));
    EXPECT_GT(bayern, heading);
    EXPECT_GT(franken, bayern);
    // The first picture takes the report's name, the next a free one.
    EXPECT_EQ(QImage(outDir + QStringLiteral("orte_ALS.jpg")).size(), QSize(500, 600));
    EXPECT_EQ(QImage(outDir + QStringLiteral("orte1_ALS.jpg")).size(), QSize(900, 600));
    // The skipped entries use up no picture name: the second drawn map is orte1 although it is
    // fourth in the series.
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("orte2_ALS.jpg")));
    // The missing map is reported; the one outside the maps folder is not read.
    const QStringList said = user.messages();
    // Two entries were skipped but one message is expected, so the entry outside the folder is
    // passed over silently. The check must stop the test, as first() needs a list that is not
    // empty.
    ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
    EXPECT_TRUE(said.first().contains(QStringLiteral("fehlt.jpg")));
    EXPECT_TRUE(said.first().contains(QStringLiteral("existiert nicht!")));
}

TEST_F(MapsAppendixTest, WithoutAPictureNothingIsWritten) {
    // A file that exists but holds plain text: it gets past the check for existence and fails when
    // read as a picture.
    QFile damaged(mapsFolder + QStringLiteral("kaputt.jpg"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("kein Bild");
    damaged.close();
    // Each case differs from a working run in one respect. Where the map is at fault, person 1
    // supplies places that could be drawn; where the places are at fault, the map is good. The
    // last case has both and lacks only the option.
    const struct {
        const char* what;
        QString loaded;
        QStringList series;
        QList<int> persons;
        bool maps;
        QString message;  // part of the one message expected, empty: none
    } cases[] = {
        {"no map loaded, none chosen", QString(), {}, {1}, true, QString()},
        {"the loaded map is gone", QStringLiteral("weg.jpg"), {}, {1}, true, QStringLiteral("existiert nicht!")},
        {"an unreadable map", QString(), {QStringLiteral("kaputt.jpg")}, {1}, true, QStringLiteral("ist kein lesbares Bild!")},
        {"no place with coordinates", QStringLiteral("Franken.jpg"), {}, {3}, true, QString()},
        {"no place on the map", QStringLiteral("Franken.jpg"), {}, {2}, true, QString()},
        {"maps not wanted", QStringLiteral("Franken.jpg"), {}, {1}, false, QString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, messages of an earlier case would be counted in the next one.
        user.clearCalls();
        options.set(opt::mKarte, c.maps);
        source.loadedMap = c.loaded;
        source.templates = c.series;
        const QString name = QStringLiteral("leer%1_ALS.rtf").arg(++n);
        openReport(name);
        ASSERT_TRUE(report->isOpen());
        {
            auto places = placesOf(c.persons);
            // Called directly rather than through the closing run, so that the number of pictures
            // it returns can be checked.
            EXPECT_EQ(lists::WriteMapsAppendix(*report, QStringLiteral("Titel"), *places, source), 0);
            // The table is closed and released before the report closes, so it is not held open
            // while the closing writers run.
            places->close();
        }
        const QString text = closeAndRead(name);
        EXPECT_FALSE(text.contains(QStringLiteral("Landkarten")));
        EXPECT_FALSE(text.contains(QStringLiteral("INCLUDEPICTURE")));
        // The report still gets its regular ending, twenty closing braces, after an appendix that
        // wrote nothing.
        EXPECT_TRUE(text.endsWith(QString(20, u'}')));
        EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("leer%1_ALS.jpg").arg(n)));
        const QStringList said = user.messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << said.join(u'|').toStdString();
        } else {
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said.first().contains(c.message)) << said.first().toStdString();
        }
    }
}

// Folder and extension are dropped and the rest is cut at the first digit. The blank before "1850"
// stays, giving "Franken ". A name that starts with a digit would leave nothing, so "1900" is kept
// whole.
TEST_F(MapsAppendixTest, CaptionNamesStopBeforeTheFirstDigit) {
    EXPECT_EQ(lists::MapCaptionName(QStringLiteral("Bayern2.jpg")), QStringLiteral("Bayern"));
    EXPECT_EQ(lists::MapCaptionName(QStringLiteral("sub/Franken 1850 Nord.png")), QStringLiteral("Franken "));
    EXPECT_EQ(lists::MapCaptionName(QStringLiteral("Württemberg.jpg")), QStringLiteral("Württemberg"));
    EXPECT_EQ(lists::MapCaptionName(QStringLiteral("1900.jpg")), QStringLiteral("1900"));
}

TEST_F(MapsAppendixTest, TheReportConvertsWithItsMap) {
    options.set(opt::mVorkP, true);
    source.loadedMap = QStringLiteral("Franken.jpg");
    openReport(QStringLiteral("karte_ALS.rtf"));
    refer({1});
    const QString text = closeAndRead(QStringLiteral("karte_ALS.rtf"));
    // Checked before the search for the outside programs, so this much is tested even where they
    // are missing.
    ASSERT_TRUE(text.contains(QStringLiteral("{\\pict\\jpegblip"))) << text.left(2000).toStdString();

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        // On the build server a missing program is an error, as the test would otherwise drop out
        // unnoticed; elsewhere it is skipped.
        if (testsupport::runningInCi())
            FAIL() << "soffice or pdftotext missing (libreoffice-writer-nogui, poppler-utils)";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    QString error;
    const QString rtf = outDir + QStringLiteral("karte_ALS.rtf");
    const QString pdf = testsupport::convertWithLibreOffice(rtf, "pdf", home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString shown = testsupport::pdfText(pdf);
    EXPECT_TRUE(shown.contains(QStringLiteral("Landkarten: Orte, an denen Personen vorkommen"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Landkarte Franken"))) << shown.toStdString();
    // The text taken from the PDF shows the heading and caption but cannot show a picture. The
    // HTML conversion can: an image tag appears if the word processor accepted the embedded map.
    const QString html = testsupport::convertWithLibreOffice(rtf, "html", home_->path(), error);
    ASSERT_FALSE(html.isEmpty()) << error.toStdString();
    EXPECT_TRUE(QString::fromUtf8(readBytes(html)).contains("<img")) << "the map picture is part of the page";
}

}  // namespace
