// The coordinate window converts one form of a position into the others. The expected values
// of the table were worked out apart from the program by tests/data/places/coordinate_cases.py
// (PROJ's transverse Mercator on the Bessel ellipsoid for Gauss-Krueger, the published rules
// for degree texts and Maidenhead locators); they are compared within the precision the
// window shows (one second, five decimals, one metre).

#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include "common/coordinates.h"
#include "familydb/dboptions.h"
#include "places/geoforms.h"
#include "places/tfgeo.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct CoordinateCase {
    const char* place;
    const char* system;  // the form typed: "dez", "gms", "gk", "mh"
    const char* a;       // dez: latitude; gms: longitude; gk: easting; mh: locator
    const char* b;       // dez: longitude; gms: latitude; gk: northing
    const char* degLon;
    const char* degLat;
    double decLon, decLat;
    double easting, northing;
    const char* locator;
    const char* id;
};

const CoordinateCase kCases[] = {
    {"Nürnberg", "dez", "49.4539", "11.0775", "11:04:39", "49:27:14", 11.07750, 49.45390, 4433123.1, 5479956.2, "JN59MK", "NURERGJN59MK"},
    {"München", "dez", "48.137154", "11.575382", "11:34:31", "48:08:14", 11.57538, 48.13715, 4468400.7, 5333221.1, "JN58SD", "MUNHENJN58SD"},
    {"Aachen", "dez", "50.775346", "6.083887", "06:05:02", "50:46:31", 6.08389, 50.77535, 2505916.3, 5626519.9, "JO30BS", "AACHENJO30BS"},
    {"Görlitz", "dez", "51.152700", "14.987200", "14:59:14", "51:09:10", 14.98720, 51.15270, 5499104.5, 5668491.5, "JO71LD", "GORITZJO71LD"},
    {"", "dez", "50.0", "4.5", "04:30:00", "50:00:00", 4.50000, 50.00000, 2392471.6, 5541357.9, "JO20GA", ""},
    {"Calais", "dez", "50.95", "1.5", "01:30:00", "50:57:00", 1.50000, 50.95000, 605394.3, 5647015.3, "JO00SW", "CALAISJO00SW"},
    {"Rio", "dez", "-22.9068", "-43.1729", "-43:10:22", "-22:54:24", -43.17290, -22.90680, 106379677.2, -2534448.9, "GG87JC", "RIORIOGG87JC"},
    {"Nordpol", "dez", "89.9", "0.2", "00:12:00", "89:54:00", 0.20000, 89.90000, 500039.0, 9989687.8, "JR09CV", "NORPOLJR09CV"},
    {"", "dez", "-89.9", "-179.9", "-179:54:00", "-89:54:00", -179.90000, -89.90000, 60500019.5, -9989687.8, "AA00BC", ""},
    {"Fürth", "gms", "10:59:20", "49:28:40", "10:59:20", "49:28:40", 10.98889, 49.47778, 4426734.9, 5482693.9, "JN59LL", "FURRTHJN59LL"},
    {"Lissabon", "gms", "-09:08:22", "38:43:21", "-09:08:22", "38:43:21", -9.13944, 38.72250, 117487874.8, 4287278.2, "IM58KR", "LISBONIM58KR"},
    {"Äußere Mühle", "gms", "12:30:00", "47:45:30", "12:30:00", "47:45:30", 12.50000, 47.75833, 4537482.0, 5291138.9, "JN67GS", "AUSHLEJN67GS"},
    {"Hof", "gk", "4479500", "5576400", "11:42:44", "50:19:28", 11.71209, 50.32441, 4479500.0, 5576400.0, "JO50UH", "HOFHOFJO50UH"},
    {"", "gk", "61500000", "5540000", "-177:00:00", "49:59:51", -177.00000, 49.99749, 61500000.0, 5540000.0, "AN19MX", ""},
    {"Ulm", "mh", "JN58AJ", "", "10:00:00", "48:22:30", 10.00000, 48.37500, 3574073.5, 5360061.5, "JN58AJ", "ULMULMJN58AJ"},
    {"", "mh", "AA00AA", "", "-180:00:00", "-90:00:00", -180.00000, -90.00000, 60500000.0, -10000855.8, "AA00AA", ""},
    {"", "mh", "RR99XX", "", "179:55:00", "89:57:30", 179.91667, 89.95833, 60499993.2, 9996202.4, "RR99XX", ""},
};

double number(const QString& text) { return QString(text).replace(u',', u'.').toDouble(); }

// Longitudes -180 and 180 are one meridian.
double lonDifference(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

class CoordinateWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<TFGeo>(); }
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    std::unique_ptr<TFGeo> window;

    // Types the case's form into its edits and presses its "Rechnen".
    void compute(const CoordinateCase& c) {
        TFGeo& w = *window;
        w.EditOrt->setText(QString::fromUtf8(c.place));
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b), system = QString::fromUtf8(c.system);
        if (system == "dez") {
            w.Edit8->setText(QString(a).replace(u'.', u','));  // the user types the decimal comma
            w.Edit7->setText(b);
            w.Button4->click();
        } else if (system == "gms") {
            w.Edit1->setText(a);
            w.Edit2->setText(b);
            w.Button1->click();
        } else if (system == "gk") {
            w.Edit3->setText(a);
            w.Edit4->setText(b);
            w.Button2->click();
        } else {
            w.Edit5->setText(a);
            w.Button3->click();
        }
    }

    void expectForms(const CoordinateCase& c) {
        const TFGeo& w = *window;
        EXPECT_NEAR(ParseDegrees(w.Edit1->text()), ParseDegrees(QString::fromLatin1(c.degLon)), 1.0 / 3600 + 1e-9);
        EXPECT_NEAR(ParseDegrees(w.Edit2->text()), ParseDegrees(QString::fromLatin1(c.degLat)), 1.0 / 3600 + 1e-9);
        EXPECT_NEAR(number(w.Edit7->text()), c.decLon, 1.01e-5);
        EXPECT_NEAR(number(w.Edit8->text()), c.decLat, 1.01e-5);
        EXPECT_NEAR(w.Edit3->text().toDouble(), c.easting, 1.0);
        EXPECT_NEAR(w.Edit4->text().toDouble(), c.northing, 1.0);
        EXPECT_EQ(w.Edit5->text(), QString::fromLatin1(c.locator));
        EXPECT_EQ(w.EditId->text(), QString::fromUtf8(c.id));
        // The GOV text carries the decimal degrees with points.
        const QString gov = w.EditGOV->text();
        EXPECT_TRUE(gov.startsWith("liegt bei ")) << gov.toStdString();
        EXPECT_FALSE(gov.contains(u',')) << gov.toStdString();
        EXPECT_TRUE(gov.contains(c.decLat >= 0 && c.decLat != 0 ? QStringLiteral("°N") : QStringLiteral("°S"))) << gov.toStdString();
        EXPECT_TRUE(gov.contains(c.decLon > 0 ? QStringLiteral("°O") : QStringLiteral("°W"))) << gov.toStdString();
    }
};

TEST_F(CoordinateWindowTest, EveryFormGivesTheOthersAsWorkedOutApart) {
    for (const CoordinateCase& c : kCases) {
        SCOPED_TRACE(std::string(c.system) + " " + c.a + " " + c.b);
        compute(c);
        expectForms(c);
        EXPECT_TRUE(user.messages().isEmpty());
    }
}

TEST_F(CoordinateWindowTest, EachComputedFormLeadsBackToTheSamePosition) {
    for (const CoordinateCase& c : kCases) {
        SCOPED_TRACE(std::string(c.system) + " " + c.a + " " + c.b);
        compute(c);
        TFGeo& w = *window;
        const QString lon = w.Edit7->text(), lat = w.Edit8->text(), e = w.Edit3->text(), n = w.Edit4->text();
        const QString loc = w.Edit5->text(), degLon = w.Edit1->text(), degLat = w.Edit2->text();
        // Gauss-Krueger back to the same decimal degrees. The grid's series lose longitude
        // near the pole (at 89.9 degrees 0.0001, at 89.96 degrees 0.003 degrees); elsewhere
        // they hold to the shown decimals. A locator's corner lies on the border of its square,
        // where the whole metres of the grid may tip it into the neighbour.
        w.Button2->click();
        const bool polar = std::fabs(number(lat)) > 89.5;
        const bool onBorder = std::string(c.system) == "mh";
        EXPECT_LE(lonDifference(number(w.Edit7->text()), number(lon)), polar ? 0.01 : 2e-5);
        EXPECT_NEAR(number(w.Edit8->text()), number(lat), 2e-5);
        if (!polar && !onBorder) {
            EXPECT_EQ(w.Edit5->text(), loc);
        }
        // ... the degree form back to the same grid (a second is about 31 m) ...
        w.Edit1->setText(degLon);
        w.Edit2->setText(degLat);
        w.Button1->click();
        EXPECT_NEAR(w.Edit3->text().toDouble(), e.toDouble(), 40.0);
        EXPECT_NEAR(w.Edit4->text().toDouble(), n.toDouble(), 40.0);
        // ... and a locator to the south-west corner of its square, which gives the same locator.
        w.Edit5->setText(loc);
        w.Button3->click();
        EXPECT_EQ(w.Edit5->text(), loc);
        w.Button1Click(1);
        EXPECT_EQ(w.Edit5->text(), loc);
    }
}

TEST_F(CoordinateWindowTest, WithoutAPlaceNameTheIdStaysEmpty) {
    TFGeo& w = *window;
    w.EditOrt->clear();
    w.Edit1->setText("11:04:39");
    w.Edit2->setText("49:27:14");
    w.Button1->click();
    EXPECT_EQ(w.EditId->text(), QString());
    EXPECT_EQ(w.Edit5->text(), "JN59MK");
    EXPECT_EQ(w.Edit7->text(), "11,07750");
    EXPECT_EQ(w.Edit8->text(), "49,45389");
    EXPECT_EQ(w.EditGOV->text(), QStringLiteral("liegt bei 49.45389°N 11.07750°O"));
}

TEST_F(CoordinateWindowTest, AnEmptyDegreeTextCountsAsZero) {
    TFGeo& w = *window;
    w.Edit1->clear();
    w.Edit2->clear();
    w.Button1->click();
    EXPECT_EQ(w.Edit7->text(), "0,00000");
    EXPECT_EQ(w.Edit5->text(), "JJ00AA");
}

TEST_F(CoordinateWindowTest, ATextThatIsNoNumberIsReportedAndChangesNothing) {
    TFGeo& w = *window;
    w.EditOrt->setText("Fürth");
    w.Edit1->setText("10:59:20");
    w.Edit2->setText("49:28:40");
    w.Button1->click();
    const QString gov = w.EditGOV->text();
    for (auto [edit, button] : {std::pair{w.Edit1, w.Button1}, std::pair{w.Edit7, w.Button4},
                                std::pair{w.Edit3, w.Button2}, std::pair{w.Edit5, w.Button3}}) {
        const QString before = edit->text();
        edit->setText(button == w.Button3 ? "ZZ99" : "4x9");
        button->click();
        EXPECT_EQ(w.EditGOV->text(), gov);
        EXPECT_EQ(w.EditId->text(), "FURRTHJN59LL");
        edit->setText(before);
    }
    ASSERT_EQ(user.messages(3).size(), 4);
    EXPECT_TRUE(user.messages(3).at(0).contains("4x9"));
}

TEST(GaussKruegerStrip, HalvesGoToTheEvenStripAndTheWestIsReadFrom0To360) {
    EXPECT_EQ(places::GaussKruegerStrip(4.5), 2);
    EXPECT_EQ(places::GaussKruegerStrip(1.5), 0);
    EXPECT_EQ(places::GaussKruegerStrip(7.5), 2);
    EXPECT_EQ(places::GaussKruegerStrip(10.5), 4);
    EXPECT_EQ(places::GaussKruegerStrip(-43.17), 106);
    EXPECT_EQ(places::GaussKruegerStrip(-180), 60);
}

}  // namespace

TEST(LocatorInput, FieldLettersEndAtRSubsquareLettersAtX) {
    struct Case {
        const char* locator;
        bool valid;
    };
    const Case cases[] = {
        {"RR99XX", true},  {"rr99xx", true},  {"AA00AA", true}, {"JN59", true},   {"JN", true},
        {"SA00AA", false}, {"AS00AA", false}, {"JS59", false},  {"XX", false},    {"JN59MY", false},
        {"J959", false},   {"JNA9", false},  {"JN59MKX", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locator);
        if (c.valid)
            EXPECT_NO_THROW(places::GeoFromLocator(QString::fromLatin1(c.locator), QString()));
        else
            EXPECT_THROW(places::GeoFromLocator(QString::fromLatin1(c.locator), QString()), DegreeConversionError);
    }
}
