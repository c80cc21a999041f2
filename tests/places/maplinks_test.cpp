// Links to the map services, the position text of a place, and the GeoNames requests and
// answers read without a window.

#include "support/qtprinters.h"

#include "common/textroutines.h"
#include "places/geonames.h"
#include "places/maplinks.h"

#include <gtest/gtest.h>

namespace {

places::MapLinkSettings settingsFor(int service) {
    places::MapLinkSettings s;
    s.service = service;
    s.linkId = QStringLiteral("L1");
    s.address = [](int row) { return QStringLiteral("http://base%1/").arg(row); };
    return s;
}

// The literals hold the stored form of a place. Coordinates are degrees:minutes:seconds with an
// optional leading minus, and an empty lon and lat mean a place without coordinates.
struct LinkCase {
    int service;
    const char* lon;
    const char* lat;
    const char* name;
    const char* postcode;
    const char* country;
    const char* address;  // the link's address; "" for no link
};

TEST(MapServiceLink, EachServiceBuildsItsAddress) {
    // 11:04:39 becomes 11 + 4/60 + 39/3600 = 11.077500 and 49:27:14 becomes 49.453889. Service 4
    // wants minutes instead, 11.0775 * 60 = 664.65, and service 9 whole numbers. In the service 7
    // case the degrees are zero, so the sign must come from the text "-00", otherwise -0.5 would
    // turn into 0.5. Without coordinates service 5 falls back to postcode and name, while service
    // 6 gives no link.
    const LinkCase cases[] = {
        {0, "11:04:39", "49:27:14", "Nürnberg", "", "D", ""},
        {1, "11:04:39", "49:27:14", "Nürnberg", "", "D",
         "http://base7/?zoom=5&latlongtype=decimal&latitude=49.453889&longitude=11.077500"},
        {2, "11:04:39", "49:27:14", "Nürnberg", "", "D",
         "http://base8/?&t=l&map=49.453889,11.077500|13|4&loc=DE:49.453889:11.077500:13"},
        {4, "11:04:39", "49:27:14", "Groß Döbbern", "", "CZ",
         "http://base10/?lid=L1&maptype=CGI&sym0=10280&width0=10000&wx0=664.650000&wy0=2967.233333&country0=cz"
         "&description0=Gro%C3%9F%20D%C3%B6bbern"},
        {5, "11:04:39", "49:27:14", "Nürnberg", "", "D",
         "http://base11/?f=q&hl=de&q=49.453889,11.077500&hl=de&ie=UTF8&z=12"},
        // Without coordinates Google Maps is asked by postcode and name.
        {5, "", "", "Groß Döbbern", "03159", "D", "http://base11/?q=03159+Gro%C3%9F+D%C3%B6bbern&hl=de&ie=UTF8&z=12"},
        {6, "11:04:39", "49:27:14", "", "", "", "http://base12/google_49.453889_11.077500.html"},
        {6, "", "", "Nürnberg", "", "", ""},
        {7, "-00:30:00", "51:00:00", "", "", "", "http://base13/?ll=51.000000,-0.500000&z=12&t=M"},
        {8, "11:04:39", "49:27:14", "", "", "", "http://base15/#lat=49.453889&lon=11.077500&z=12&l=5&m=m&v=1"},
        {9, "11:04:39", "49:27:14", "", "", "", "http://base17/?lon=4433123&lat=5479955&zoom=12&base=910&modus=extended"},
        {10, "11:04:39", "49:27:14", "", "", "", "http://base18/?lat=49.453889&lon=11.077500&zoom=12&layers=M"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.service);
        places::PlaceLinkData p;
        p.lon = QString::fromLatin1(c.lon);
        p.lat = QString::fromLatin1(c.lat);
        // Only the name holds characters beyond ASCII in these cases, so it is read as UTF-8; as
        // Latin-1 the ß would become two characters and be percent-encoded wrongly.
        p.name = QString::fromUtf8(c.name);
        p.postcode = QString::fromLatin1(c.postcode);
        p.country = QString::fromLatin1(c.country);
        const QString link = places::MapServiceLink(settingsFor(c.service), p);
        EXPECT_EQ(places::AnchorAddress(link), QString::fromUtf8(c.address));
        // An empty link has no ending to check. In the others nothing stands between the opening
        // tag and </a>, because these cases set no caption.
        if (!link.isEmpty()) {
            EXPECT_TRUE(link.endsWith(QStringLiteral("\" target=\"_map\"></a>"))) << link.toStdString();
        }
    }
}

// The two inputs are escaped differently because they land in different spots. The caption is
// visible text, so < becomes &lt;, while the GOV id sits inside the quoted href, where a raw quote
// would end the attribute, so it becomes %22. The GOV link follows the map link after a
// non-breaking space and takes its base from row 6.
TEST(MapServiceLink, TheGovLinkAndTheCaptionAreEscaped) {
    places::PlaceLinkData p;
    p.lon = "11:04:39";
    p.lat = "49:27:14";
    p.caption = "<b>Karte</b>";
    p.withGov = true;
    p.govId = "A\"B";
    p.govLabelKind = 1;
    const QString link = places::MapServiceLink(settingsFor(10), p);
    EXPECT_TRUE(link.contains("\" target=\"_map\">&lt;b&gt;Karte&lt;/b&gt;</a>")) << link.toStdString();
    EXPECT_TRUE(link.contains("&nbsp;<a href=\"http://base6/?id=A%22B\" target=\"_map\">[Genealog. Ortsverz. (GOV)]</a>"))
        << link.toStdString();
}

// Map24CountryCode answers in lower case and takes lower-case input too. GB has its own spelling,
// uk, and both CS and an empty code end up as de. The & in the button caption marks the following
// p as the keyboard shortcut, as usual in Qt.
TEST(MapServiceLink, CountryCodesOfLink2Map24AndTheButtonCaption) {
    EXPECT_EQ(places::Map24CountryCode("CZ"), "cz");
    EXPECT_EQ(places::Map24CountryCode("CS"), "de");
    EXPECT_EQ(places::Map24CountryCode("ch"), "ch");
    EXPECT_EQ(places::Map24CountryCode(""), "de");
    EXPECT_EQ(places::Map24CountryCode("GB"), "uk");
    EXPECT_EQ(places::MapXButtonCaption(10), "=> OpenStreetMa&p");
    EXPECT_EQ(places::MapXButtonCaption(0), "");
}

// A minus stays in the degrees and also picks the word, West or Süd. The flag decides whether the
// GOV id and the closing blank line are added: with false the id "X" does not appear. One missing
// coordinate is enough to give no text at all.
TEST(PlacePositionText, TheStoredDegreesAreReworded) {
    EXPECT_EQ(places::PlacePositionText("-00:30:00", "51:00:00", "X", false, QStringLiteral(" ")),
              QStringLiteral("  Lage: -00°30'00\" West  51°00'00\" Nord"));
    EXPECT_EQ(places::PlacePositionText("11:04:39", "-22:54:24", "NURERGJN59MK", true, QStringLiteral("\\~")),
              QStringLiteral("\\~ Lage: 11°04'39\" Ost  -22°54'24\" Süd.  GOV-Id = NURERGJN59MK\r\n\r\n"));
    EXPECT_EQ(places::PlacePositionText("11:04:39", "", "", false, QStringLiteral(" ")), QString());
}

// The default user name ends up as username=vl in the API requests; a test passes another one to
// reach the case without a usable name.
places::GeoNamesSettings geonames(const char* user = "vl") {
    return {QStringLiteral("http://api.geonames.example/"), QStringLiteral("http://www.geonames.example/maps/"),
            QString::fromLatin1(user)};
}

struct QueryCase {
    int tag;
    const char* ort;
    const char* plz;
    const char* nat;
    const char* lon;
    const char* lat;
    bool byPostcode;
    places::PlaceQuery::Action action;
    const char* address;  // or the message
};

TEST(PlaceQuery, TheRequestOfEachKind) {
    using A = places::PlaceQuery;
    // The country code is translated for the request: D becomes DE, A becomes AT, UK becomes GB,
    // and D1 leaves the country parameter out. Tag 31 refuses the postcode 1234x with a message
    // instead of sending it. For tag 1 postcodeSearch switches from the name to the postcode, and
    // with it the page and host. In the last case the half height is 0.067462 degrees and the half
    // width 0.134923, since cos 60° is one half.
    const QueryCase cases[] = {
        {11, "Düsseldorf", "", "D", "", "", false, A::Query,
         "http://api.geonames.example/search?q=D%C3%BCsseldorf&country=DE&lang=de&username=vl"},
        {11, "London", "", "UK", "", "", false, A::Query, "http://api.geonames.example/search?q=London&country=GB&lang=de&username=vl"},
        {11, "Bonn", "", "D1", "", "", false, A::Query, "http://api.geonames.example/search?q=Bonn&lang=de&username=vl"},
        {31, "", "1234x", "D", "", "", false, A::Warn, "PLZ 1234x für Suche ungeeignet"},
        {31, "", "12345", "", "", "", false, A::Query,
         "http://api.geonames.example/postalCodeSearch?postalcode=12345&lang=de&username=vl"},
        {31, "", "12345", "A", "", "", false, A::Query,
         "http://api.geonames.example/postalCodeSearch?postalcode=12345&country=AT&lang=de&username=vl"},
        {71, "Fürth", "", "", "", "", false, A::Query,
         "http://api.geonames.example/wikipediaSearch?q=F%C3%BCrth&lang=de&maxRows=20&lang=de&username=vl"},
        {1, "Fürth", "90762", "D", "", "", false, A::OpenInBrowser, "http://www.geonames.example/search.html?q=F%C3%BCrth&country=DE"},
        {1, "Fürth", "90762", "D", "", "", true, A::OpenInBrowser,
         "http://api.geonames.example/postalcode-search.html?q=90762&country=DE"},
        {61, "Fürth", "", "", "10:59:20", "49:28:40", false, A::Query,
         "http://api.geonames.example/findNearbyWikipedia?lat=49.477778&lng=10.988889&radius=7&maxRows=20&lang=de&username=vl"},
        {81, "Fürth", "", "", "", "", false, A::Nothing, ""},
        // At latitude 60 the box is twice as wide in longitude (cos taken with 3.14159 for pi).
        {101, "Ort", "", "", "10:00:00", "60:00:00", false, A::Query,
         "http://api.geonames.example/cities?north=60.067462&south=59.932538&west=9.865077&east=10.134923&lang=de&username=vl"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.tag);
        places::PlaceQueryInput in;
        in.tag = c.tag;
        in.ort = QString::fromUtf8(c.ort);
        in.plz = QString::fromLatin1(c.plz);
        in.nat = QString::fromLatin1(c.nat);
        in.gLaenge = QString::fromLatin1(c.lon);
        in.gBreite = QString::fromLatin1(c.lat);
        in.postcodeSearch = c.byPostcode;
        const places::PlaceQuery q = places::BuildPlaceQuery(in, geonames());
        EXPECT_EQ(q.action, c.action);
        // Only a warning carries its text in message; for the other actions the address is
        // compared, which is empty when there is nothing to do.
        EXPECT_EQ(c.action == A::Warn ? q.message : q.address, QString::fromUtf8(c.address));
    }
    // The nearby postcode search has its own builder and works from the coordinates alone; the
    // place name appears only in the title, where the numbers use a decimal comma, unlike the
    // address.
    places::PlaceQueryInput near;
    near.tag = 21;
    near.ort = "Fürth";
    near.gLaenge = "10:59:20";
    near.gBreite = "49:28:40";
    const places::PlaceQuery q = places::BuildNearbyPostcodeQuery(near, geonames());
    EXPECT_EQ(q.address, "http://api.geonames.example/findNearbyPostalCodes?lat=49.477778&lng=10.988889&lang=de&username=vl");
    EXPECT_EQ(q.title, "49,477778 / 10,988889  Fürth");
    // With the user name "nicht definiert" a name search must ask for a user name instead of
    // producing a request.
    near.tag = 11;
    EXPECT_EQ(places::BuildPlaceQuery(near, geonames("nicht definiert")).action, places::PlaceQuery::NeedUserName);
}

// Bayern gets no line, yet it still counts, so Einöde keeps number 2, its position in the answer.
// The map place carries the same number, and a selected line leads back to its result through it;
// numbering only the shown lines would break that link.
TEST(GeoNamesAnswer, ResultsOfAClassNotShownGiveNoLineAndNoMapPlace) {
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><geonames>"
                           "<geoname><name>Bayern</name><lat>49</lat><lng>11.5</lng><fcl>A</fcl><fcode>ADM1</fcode></geoname>"
                           "<geoname><name>Einöde</name><lat>49.1</lat><lng>11.1</lng><geonameId>7</geonameId>"
                           "<fcl>P</fcl><fcode>FRM</fcode></geoname></geonames>";
    const places::GeoNamesAnswer a = places::ParseGeoNamesAnswer(xml);
    ASSERT_TRUE(a.parsed);
    const places::GeoNamesDigest d = places::DigestGeoNamesAnswer(a, 1, "T", " (nach 1 Sek.)", false);
    // The decimal degrees are repeated in stored form: 0.1 degree is 6 minutes, so 49.1 reads
    // 49:06:00.
    EXPECT_EQ(d.lines, (QStringList{"Ergebnis für \"T\"  (nach 1 Sek.):",
                                    "2. Einöde, lat=49.1=49:06:00, lng=11.1=11:06:00, geonameId=7,  =Anwesen, Einöde"}));
    const QList<places::WebMapPlace> map = places::ResultMapPlaces(a);
    // Stops the test here if the list is empty, because first() below needs an element.
    ASSERT_EQ(map.size(), 1);
    EXPECT_EQ(map.first().num, 2);
    EXPECT_EQ(map.first().typ, "Anwesen, Einöde");
    int number = 0;
    EXPECT_EQ(places::SelectedResultValue(a, 1, d.lines.at(1), number), "49.1/11.1");
    EXPECT_EQ(number, 2);
    // The heading line belongs to no result, so the value is empty and number is set back to 0
    // rather than keeping the 2 from the call before.
    EXPECT_EQ(places::SelectedResultValue(a, 1, d.lines.at(0), number), QString());
    EXPECT_EQ(number, 0);
    // Text that is not XML.
    EXPECT_FALSE(places::ParseGeoNamesAnswer("Fehler <b>").parsed);
    // Well-formed XML without entries still yields a heading with "Kein Ergebnis", unlike text
    // that cannot be parsed.
    const places::GeoNamesAnswer none = places::ParseGeoNamesAnswer("<?xml version=\"1.0\"?><geonames></geonames>");
    EXPECT_EQ(places::DigestGeoNamesAnswer(none, 1, "T", "", false).lines,
              QStringList{"Ergebnis für \"T\" : Kein Ergebnis "});
}

TEST(GovQuickText, LinesAndValues) {
    // The sample puts the special cases into one page: a heading before the marker, a
    // one-character line that is dropped, trailing commas, a "sagt" source note that is cut off,
    // and a semicolon after which nothing is taken.
    const QString page = QStringLiteral("Kopf\nQuicktext\nXYZ\n\tA (Dorf) heißt Adorf,\n\tx\n\tPLZ 12345,\n\tPLZ 1234,\n"
                                        "\tliegt bei 50.1°S 12.2°W,\n\tKennung K1 sagt Quelle;\nRest; mehr");
    const QStringList lines = places::ExtractGovQuickText(page);
    EXPECT_EQ(lines, (QStringList{"XYZ", "A (Dorf) heißt Adorf", "PLZ 12345", "PLZ 1234", QStringLiteral("liegt bei 50.1°S 12.2°W"),
                                  "Kennung K1"}));
    // The id comes from the first extracted line. The four-digit PLZ line does not replace 12345,
    // and the name is what follows the bracketed type, including the word "heißt". S and W turn
    // the coordinates negative.
    const places::GovPlace g = places::ParseGovQuickText(lines);
    EXPECT_EQ(g.id, "XYZ");
    EXPECT_EQ(g.postcode, "12345");
    EXPECT_EQ(g.name, "heißt Adorf");
    EXPECT_DOUBLE_EQ(g.latitude, -50.1);
    EXPECT_DOUBLE_EQ(g.longitude, -12.2);
    EXPECT_EQ(g.identifiers, "K1");
    // The marker alone is not enough: without the end of the section nothing is extracted.
    EXPECT_TRUE(places::ExtractGovQuickText(QStringLiteral("Quicktext ohne Ende")).isEmpty());
}

}  // namespace
