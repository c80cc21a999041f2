/*
 * Builds the addresses for place searches and evaluates what comes back. A control's tag selects
 * the kind of query; BuildPlaceQuery or BuildNearbyPostcodeQuery composes the address, and
 * dispatch decides between browser, query and a request for a user name. An XML answer is parsed
 * once into GeoNamesAnswer, from which the readable digest, the value of a chosen line and the map
 * places are derived. These three share one numbering of the results, counted from 1 in answer
 * order. Text copied from a GOV page takes a separate path: extraction of the relevant lines, then
 * parsing, then a map place.
 */
#include "places/geonames.h"

#include "common/coordinates.h"
#include "common/htmltext.h"
#include "common/textroutines.h"
#include "places/countrycodes.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace places {

namespace {

// A stored user name with this text counts as no name at all.
const QString kNoUser = QStringLiteral("nicht definiert");

QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

enum class Mode { Name, Postcode, Coordinates };

// Last step of both query builders. Kind 0 goes to the browser and needs no user name; the other
// kinds do not proceed without one. The parameters are appended with "&", so the address must
// already contain its "?" part.
PlaceQuery dispatch(PlaceQuery q, const GeoNamesSettings& s) {
    if (q.kind == 0) {
        q.action = PlaceQuery::OpenInBrowser;
        return q;
    }
    const QString user = s.userName.trimmed();
    if (user.isEmpty() || user == kNoUser) {
        q.action = PlaceQuery::NeedUserName;
        q.message = QStringLiteral("Sie benötigen einen Benutzernamen für GeoNames");
        return q;
    }
    q.address += QStringLiteral("&lang=de&username=") + UrlEncodeUmlauts(user, 0);
    q.action = PlaceQuery::Query;
    return q;
}

// The web services are asked at their programmatic addresses, not the pages of the site.
QString serviceForm(QString address) {
    // This has to come before ".html" is removed, or the pattern would no longer match.
    // "postalcode-search.html?q=90402" becomes "postalCodeSearch?postalcode=90402", while
    // "search.html?q=" merely loses its ".html" further down.
    address.replace(QStringLiteral("postalcode-search.html?q"), QStringLiteral("postalCodeSearch?postalcode"));
    address.replace(QStringLiteral("www"), QStringLiteral("api"));
    address.remove(QStringLiteral(".html"));
    return address;
}

}  // namespace

QString QueryKindCaption(int kind) {
    static const char* const captions[] = {"",
                                           "Koordinaten zu gegebenem Ortsnamen",
                                           "PLZ zu gegebenen Koordinaten",
                                           "Koordinaten zu gegebener PLZ",
                                           "PLZ zu gegebenem Ortsnamen",
                                           "Nat, Terr zu gegebenen Koordinaten",
                                           "Wikipedia-Artikel im Umkreis des Orts",
                                           "Wikipedia-Volltextsuche nach Ortsname",
                                           "Ortsname zu gegebenen Koordinaten",
                                           "Ortszugehörigkeit bei gegebenen Koordinaten",
                                           "Orte in der Umgebung gegebener Koordinaten"};
    // The empty entry at index 0 lets the kind serve directly as index; the range test comes
    // first, so other kinds give an empty caption instead of reading outside the table.
    return kind >= 1 && kind <= 10 ? QString::fromUtf8(captions[kind]) : QString();
}

// Derives a mode from the kind, checks the input that mode needs and composes the address.
// Unsuitable input returns early, before dispatch, so a missing user name is not reported in that
// case.
PlaceQuery BuildPlaceQuery(const PlaceQueryInput& in, const GeoNamesSettings& s) {
    PlaceQuery q;
    // The tag carries two numbers: 52 means kind 5 and source 2, and 103 means kind 10 and source
    // 3.
    q.kind = in.tag / 10;
    q.source = in.tag % 10;
    // The postcode switch counts for kind 0 alone; for the other kinds the kind itself determines
    // the mode.
    const bool postcodeFlag = in.postcodeSearch && q.kind == 0;
    // Kinds not named below, such as 5, 6, 8, 9 and 10, keep this mode.
    Mode mode = Mode::Coordinates;
    if (q.kind == 0)
        mode = postcodeFlag ? Mode::Postcode : Mode::Name;
    else if (q.kind == 1 || q.kind == 4 || q.kind == 7)
        mode = Mode::Name;
    else if (q.kind == 2 || q.kind == 3)
        mode = Mode::Postcode;
    const QString country = QueryCountryCode(in.nat);
    const QString base = s.serviceBase;
    if (mode == Mode::Postcode) {
        const QString plz = in.plz.trimmed();
        // Anything but digits, dots and dashes is refused here, with the text as typed in the
        // message and the address left empty.
        if (plz.isEmpty() || !IsDigitsDotsDashes(plz)) {
            q.action = PlaceQuery::Warn;
            q.message = QStringLiteral("PLZ ") + in.plz + QStringLiteral(" für Suche ungeeignet");
            return q;
        }
        q.title = plz;
        const QString code = UrlEncodeUmlauts(plz, 0);
        // With a country the address of the search page is used. For kind 0 it stays a page for
        // the browser; for the others serviceForm rewrites it below into the service address.
        q.address = country.isEmpty() ? base + QStringLiteral("postalCodeSearch?postalcode=") + code
                                      : base + QStringLiteral("postalcode-search.html?q=") + code +
                                            QStringLiteral("&country=") + UrlEncodeUmlauts(country, 0);
    } else if (mode == Mode::Name) {
        q.title = in.ort;
        const QString name = UrlEncodeUmlauts(in.ort.trimmed(), 0);
        switch (q.kind) {
        case 0: {
            // Cuts the map address after the slash in front of "maps", so that "search.html" takes
            // its place; a base without "/maps" is used whole.
            const qsizetype maps = s.mapBase.indexOf(QStringLiteral("/maps"));
            q.address = (maps < 0 ? s.mapBase : s.mapBase.left(maps + 1)) + QStringLiteral("search.html?q=") + name;
            break;
        }
        case 1: q.address = base + QStringLiteral("search.html?q=") + name; break;
        case 4: q.address = base + QStringLiteral("postalCodeSearch?placename=") + name; break;
        // Only kind 7 gets here, since the name mode admits just 0, 1, 4 and 7.
        default: q.address = base + QStringLiteral("wikipediaSearch?q=") + name + QStringLiteral("&lang=de&maxRows=20");
        }
        if (!country.isEmpty())
            q.address += QStringLiteral("&country=") + UrlEncodeUmlauts(country, 0);
    } else {
        const double latV = DegreesOrZero(in.gBreite);
        const double lonV = DegreesOrZero(in.gLaenge);
        // Both values at 0 mean that no usable position was given. A single 0 is accepted, as a
        // place may lie on the equator or the zero meridian.
        if (latV == 0 && lonV == 0)
            return q;  // Nothing, silently
        // QString::number writes a decimal point whatever the system's locale, as the address
        // requires.
        const QString lat = fixed(latV, 6);
        const QString lon = fixed(lonV, 6);
        q.title = lat + QStringLiteral(" / ") + lon + QStringLiteral("  ") + in.ort;
        const QString point = QStringLiteral("lat=") + lat + QStringLiteral("&lng=") + lon;
        switch (q.kind) {
        case 5: q.address = base + QStringLiteral("countrySubdivision?") + point; break;
        case 6: q.address = base + QStringLiteral("findNearbyWikipedia?") + point + QStringLiteral("&radius=7&maxRows=20"); break;
        case 8: q.address = base + QStringLiteral("findNearbyPlaceName?") + point + QStringLiteral("&maxRows=20"); break;
        case 9: q.address = base + QStringLiteral("extendedFindNearby?") + point; break;
        default: {
            // Half the height of the search box in degrees, about 0.0675. Degrees of longitude
            // shrink with the cosine of the latitude, so the half width is divided by it: at 60
            // degrees the cosine is 0.5 and e is about 0.1349. That keeps the box roughly as wide
            // as it is high on the ground.
            const double d = 1 / 14.8232;
            const double e = d / std::cos(latV * 2 * 3.14159 / 360);
            q.address = base + QStringLiteral("cities?north=") + fixed(latV + d, 6) + QStringLiteral("&south=") +
                        fixed(latV - d, 6) + QStringLiteral("&west=") + fixed(lonV - e, 6) + QStringLiteral("&east=") +
                        fixed(lonV + e, 6);
        }
        }
    }
    // Kind 0 keeps its page address, because it is shown in the browser.
    if (q.kind != 0)
        q.address = serviceForm(q.address);
    return dispatch(q, s);
}

// Asks for postcodes near the coordinates whatever kind the tag holds; the kind still matters in
// dispatch. Without a position the query is returned with no address and dispatch is not reached.
PlaceQuery BuildNearbyPostcodeQuery(const PlaceQueryInput& in, const GeoNamesSettings& s) {
    PlaceQuery q;
    q.kind = in.tag / 10;
    q.source = in.tag % 10;
    const double lonV = DegreesOrZero(in.gLaenge);
    const double latV = DegreesOrZero(in.gBreite);
    if (lonV == 0 && latV == 0)
        return q;
    const QString lat = fixed(latV, 6);
    const QString lon = fixed(lonV, 6);
    q.address = s.serviceBase + QStringLiteral("findNearbyPostalCodes?lat=") + lat + QStringLiteral("&lng=") + lon;
    // The title gets decimal commas for reading, on copies of the numbers; the address keeps its
    // points.
    q.title = QString(lat).replace(u'.', u',') + QStringLiteral(" / ") + QString(lon).replace(u'.', u',') +
              QStringLiteral("  ") + in.ort;
    return dispatch(q, s);
}

// ---- answers

QString GeoNamesResult::value(const QString& element) const {
    // The first element of that name wins. An absent element and one without text both give an
    // empty string, so callers cannot tell them apart.
    for (const XmlElement& e : elements)
        if (e.name == element)
            return e.text;
    return QString();
}

// Reads a tree of two levels: the children of the root become results, and their children the
// elements of the result. The parsed flag is set at the very end, so a caller that sees it has a
// document read through without an XML error.
GeoNamesAnswer ParseGeoNamesAnswer(const QByteArray& bytes) {
    GeoNamesAnswer a;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement()) {
        a.errorText = xml.hasError() ? xml.errorString() : QStringLiteral("Kein XML");
        return a;
    }
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        // A refusal by the service is well-formed XML, so parsed becomes true as well. Callers
        // have to look at errorAnswer in addition.
        if (name == QLatin1String("status") && xml.attributes().hasAttribute(QStringLiteral("message"))) {
            a.errorAnswer = true;
            a.errorText = xml.attributes().value(QStringLiteral("message")).toString();
            xml.skipCurrentElement();
            continue;
        }
        // The count is no result; taken as one it would shift the numbering by 1. Skipping it
        // consumes the element, so the loop continues with its sibling.
        if (name == QLatin1String("totalResultsCount")) {
            xml.skipCurrentElement();
            continue;
        }
        GeoNamesResult r;
        r.name = name;
        while (xml.readNextStartElement()) {
            XmlElement e;
            e.name = xml.name().toString();
            // Attributes must be fetched before the text, because readElementText moves the reader
            // on to the end tag.
            e.type = xml.attributes().value(QStringLiteral("type")).toString();
            // Text inside nested tags is folded into the element; by default the reader would
            // raise an error on a nested tag.
            e.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            r.elements << e;
        }
        a.results << r;
    }
    // The loops also stop on broken XML, so the error has to be checked afterwards. Results read
    // up to that point are discarded, and a truncated answer yields none.
    if (xml.hasError()) {
        a.errorText = xml.errorString();
        a.results.clear();
        return a;
    }
    a.parsed = true;
    return a;
}

QString ElapsedQueryText(qint64 ms) {
    // For example 3723456 ms leaves 123456, shown as "123,456 Sek.".
    const qint64 withinHour = ms % 3600000;  // hours are not counted
    return QStringLiteral(" (nach ") + QString::number(double(withinHour) / 1000.0).replace(u'.', u',') +
           QStringLiteral(" Sek.)");
}

// An empty result means that the code is not one of interest. The digest and the map use this to
// sort out results, so a new entry here also lets more places through there.
QString FeatureCodeWord(const QString& code) {
    if (code == QLatin1String("PPL")) return QStringLiteral("Ort");
    if (code == QLatin1String("PPLA")) return QStringLiteral("Bezirkshauptstadt");
    // Catches the longer codes such as "PPLA2"; the exact "PPLA" must be tested before it, or it
    // would get this word too.
    if (code.contains(QLatin1String("PPLA"))) return QStringLiteral("Verwaltungssitz");
    if (code == QLatin1String("PPLC")) return QStringLiteral("Hauptstadt");
    if (code == QLatin1String("PPLG")) return QStringLiteral("Regierungssitz");
    if (code == QLatin1String("PPLL")) return QStringLiteral("Weiler");
    if (code == QLatin1String("PPLQ")) return QStringLiteral("wüst");
    if (code == QLatin1String("PPLR")) return QStringLiteral("religiöse Stätte");
    if (code == QLatin1String("PPLX")) return QStringLiteral("Ortsteil");
    if (code == QLatin1String("FRM")) return QStringLiteral("Anwesen, Einöde");
    if (code == QLatin1String("AIRP")) return QStringLiteral("Flughafen");
    return QString();
}

QString FeatureCodeLineText(const QString& code) {
    const QString word = FeatureCodeWord(code);
    if (word.isEmpty())
        return QString();
    // Two codes keep the wider gap of their line.
    const bool wide = code == QLatin1String("PPL") || code == QLatin1String("FRM");
    return (wide ? QStringLiteral(",  =") : QStringLiteral(", =")) + word;
}

// Collects the elements of each result into one numbered line, except for kind 9, whose results
// are joined into a single hierarchy line. The elements are handled in answer order, and a line
// that is empty at the end is left out.
GeoNamesDigest DigestGeoNamesAnswer(const GeoNamesAnswer& a, int kind, const QString& title, const QString& elapsed,
                                    bool fromHistory) {
    GeoNamesDigest d;
    if (!a.parsed || a.errorAnswer) {
        d.lines << QStringLiteral("Kein Ergebnis, Antwort nicht auswertbar");
        return d;
    }
    if (!fromHistory)
        d.lines << QStringLiteral("Ergebnis für \"") + title + QStringLiteral("\" ") + elapsed + u':';
    // Names kept out of the general "name=value" output. Some have their own treatment below:
    // geonameId, for instance, has already been added when the list is consulted and would
    // otherwise appear twice.
    static const QStringList kNotShown = {QStringLiteral("geonameId"),  QStringLiteral("fcode"),     QStringLiteral("fcl"),
                                          QStringLiteral("toponymName"), QStringLiteral("wikipediaUrl"),
                                          QStringLiteral("code"),       QStringLiteral("lang"),      QStringLiteral("summary"),
                                          QStringLiteral("feature"),    QStringLiteral("population"),
                                          QStringLiteral("elevation"),  QStringLiteral("thumbnailImg")};
    QString hierarchy;
    int number = 0;
    for (const GeoNamesResult& r : a.results) {
        // Results that are left out are counted too, so the printed number minus 1 remains the
        // index into the results. SelectedResultValue depends on this.
        ++number;
        const bool address = r.name == QLatin1String("address");
        QString line = kind != 9 ? QString::number(number) + u'.' : QString();
        // The element is taken as a copy because its name and text are altered for display; the
        // answer itself must stay intact for later look-ups.
        for (XmlElement e : r.elements) {
            if (kind == 5 && e.name.contains(QLatin1String("adminCode")))
                continue;
            if (e.name == QLatin1String("lat") || (e.name == QLatin1String("lng") && !e.text.isEmpty()))
                e.text += u'=' + FormatDegrees(DegreesOrZero(e.text));
            // Renamed before the output branches, so the general branch prints it: a distance of
            // "1.23456" appears as "Abstand=1.234".
            if (e.name == QLatin1String("distance")) {
                e.name = QStringLiteral("Abstand");
                e.text = e.text.left(5);
            }
            if (kind == 9 && !address) {
                // The first result is left out of the chain, and the names from the second on are
                // joined with arrows.
                if (number >= 2 && e.name == QLatin1String("name"))
                    hierarchy += (hierarchy.isEmpty() ? QString() : QStringLiteral(" -> ")) + e.text;
                continue;
            }
            if (kind == 9) {
                const QString lower = e.name.toLower();
                // From an address only filled street, name and code elements are kept, compared in
                // lower case. "adminCode2" contains "code" as well and therefore has to be
                // excluded first.
                if (e.text.isEmpty() || lower.contains(QLatin1String("code2")) ||
                    !(lower.contains(QLatin1String("street")) || lower.contains(QLatin1String("name")) ||
                      lower.contains(QLatin1String("code"))))
                    continue;
                hierarchy += (hierarchy.isEmpty() ? QString() : QStringLiteral(", ")) + e.text;
                continue;
            }
            if (e.name == QLatin1String("geonameId") && !e.text.isEmpty())
                line += QStringLiteral(", geonameId=") + e.text;
            if (e.text.isEmpty())
                continue;
            // Classes other than P and S empty the line gathered so far. The same happens below
            // for a feature code without a word.
            if (e.name == QLatin1String("fcl") && e.text != QLatin1String("P") && e.text != QLatin1String("S")) {
                line.clear();
                continue;
            }
            if (e.name == QLatin1String("code")) {
                if (e.type.contains(QLatin1String("ISO")))
                    line += QStringLiteral(", ") + e.text;
            } else if (e.name == QLatin1String("name") || e.name == QLatin1String("postalcode")) {
                line += u' ' + e.text;
            } else if (e.name == QLatin1String("title")) {
                line += QStringLiteral(" Titel: ") + e.text;
            } else if (e.name == QLatin1String("fcode")) {
                const QString word = FeatureCodeLineText(e.text);
                if (word.isEmpty())
                    line.clear();
                else
                    line += word;
            } else if (!kNotShown.contains(e.name)) {
                // Country and administrative values speak for themselves and are printed without
                // the element name.
                if (e.name.contains(QLatin1String("country")) || e.name.contains(QLatin1String("admin")))
                    line += QStringLiteral(", ") + e.text;
                else
                    line += QStringLiteral(", ") + e.name + u'=' + e.text;
            }
        }
        if (kind == 9 || line.isEmpty())
            continue;
        // "1., abc" becomes "1. abc".
        const qsizetype dot = line.indexOf(u'.');
        qsizetype i = dot + 1;
        while (i < line.size() && !line.at(i).isLetter() && line.at(i) != u',')
            ++i;
        if (i < line.size() && line.at(i) == u',')
            line.remove(i, 1);
        d.lines << line;
    }
    if (kind == 9 && !hierarchy.isEmpty())
        d.lines << hierarchy;
    // The id is taken from the finished text, so a result left out of the lines cannot supply it.
    // The first one found counts; the 10 is the length of "geonameId=", and reading ends at the
    // first non-digit.
    if (d.lines.size() > 1) {
        const QString all = d.lines.join(u'\n');
        const qsizetype at = all.indexOf(QLatin1String("geonameId="));
        if (at >= 0) {
            qsizetype i = at + 10;
            while (i < all.size() && all.at(i).isDigit())
                d.geonameId += all.at(i++);
        }
    }
    if (a.results.isEmpty()) {
        // With a heading the note is attached to it; an answer from the history has no heading and
        // gets a line of its own.
        if (d.lines.size() == 1)
            d.lines[0] += QStringLiteral(" Kein Ergebnis ");
        else
            d.lines << QStringLiteral("Kein Ergebnis");
    }
    return d;
}

// Goes back from a digest line to its result: "3. Abtei" gives "3.", then 3, then index 2. A
// heading yields 0 and thus an empty value. The number is handed back even when it matches no
// result.
QString SelectedResultValue(const GeoNamesAnswer& a, int kind, const QString& line, int& number) {
    const qsizetype blank = line.indexOf(u' ');
    const QString head = blank < 0 ? line : line.left(blank);
    number = StrToIntOrZero(head.left(head.size() - 1));
    if (number < 1 || number > a.results.size())
        return QString();
    const GeoNamesResult& r = a.results.at(number - 1);
    switch (kind) {
    case 2:
    case 4: return r.value(QStringLiteral("postalcode"));
    case 5: {
        // Gives country and first administrative code, followed by any ISO codes, for example
        // "DE/02/BY". The slash between the first two stands even if one is empty, so the
        // positions stay fixed.
        QString v = r.value(QStringLiteral("countryCode")) + u'/' + r.value(QStringLiteral("adminCode1"));
        for (const XmlElement& e : r.elements)
            if (e.name == QLatin1String("code") && e.type.contains(QLatin1String("ISO")))
                v += u'/' + e.text;
        return v;
    }
    case 6:
    case 7: return r.value(QStringLiteral("wikipediaUrl"));
    case 1:
    case 3:
    case 8:
    case 10: {
        const QString lat = r.value(QStringLiteral("lat"));
        const QString lng = r.value(QStringLiteral("lng"));
        return lat.isEmpty() && lng.isEmpty() ? QString() : lat + u'/' + lng;
    }
    default: return QString();
    }
}

// Turns results into map places under the same numbers as the digest. Results that are filtered
// out leave gaps in the numbers, which keeps map and list in step.
QList<WebMapPlace> ResultMapPlaces(const GeoNamesAnswer& a) {
    QList<WebMapPlace> places;
    int number = 0;
    for (const GeoNamesResult& r : a.results) {
        ++number;
        // Results with neither class nor feature code, as with articles, stay in; a place must
        // have both coordinates in any case.
        bool written = true, hasLat = false, hasLng = false;
        WebMapPlace p;
        QString id;
        for (const XmlElement& e : r.elements) {
            if (e.name == QLatin1String("fcl"))
                written = e.text == QLatin1String("P") || e.text == QLatin1String("S");
            else if (e.name == QLatin1String("fcode")) {
                p.typ = FeatureCodeWord(e.text);
                written = !p.typ.isEmpty();
            } else if (e.name == QLatin1String("lat")) {
                // An element without text counts as missing, even if the parser accepts an empty
                // text.
                hasLat = TryParseDegrees(e.text, p.lat) && !e.text.isEmpty();
            } else if (e.name == QLatin1String("lng")) {
                hasLng = TryParseDegrees(e.text, p.lng) && !e.text.isEmpty();
            } else if (e.name == QLatin1String("name") || e.name == QLatin1String("title")) {
                p.place = e.text;
            } else if (e.name == QLatin1String("countryCode")) {
                p.nat = e.text;
            } else if (e.name == QLatin1String("adminName1")) {
                p.terr = e.text;
            } else if (e.name == QLatin1String("adminName3")) {
                p.krs = e.text;
            } else if (e.name == QLatin1String("postalcode")) {
                p.plz = e.text;
            } else if (e.name == QLatin1String("geonameId")) {
                id = e.text;
            }
        }
        if (!written || !hasLat || !hasLng)
            continue;
        p.num = number;
        p.latgms = FormatDegrees(p.lat);
        p.lnggms = FormatDegrees(p.lng);
        p.text = HtmlText(QStringLiteral("geonameId: ") + id);
        places << p;
    }
    return places;
}

// Reduces a copied page to the lines ParseGovQuickText understands, with the id line first. If
// "Quicktext" occurs, the passage runs from there through the next semicolon, and without a
// semicolon nothing is returned. Otherwise the whole text is examined.
QStringList ExtractGovQuickText(const QString& pageText) {
    QString passage = pageText;
    const qsizetype at = pageText.indexOf(QLatin1String("Quicktext"));
    if (at >= 0) {
        const qsizetype semi = pageText.indexOf(u';', at);
        passage = semi < 0 ? QString() : pageText.mid(at, semi - at + 1);
    }
    // The pair of carriage return and line feed is tried first, so it counts as one break and
    // produces no empty line.
    QStringList lines = passage.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (lines.isEmpty() || passage.isEmpty())
        return {};
    lines.removeFirst();
    if (lines.isEmpty())
        return {};
    QStringList out;
    // The line after the first is kept without a keyword test, because the parser reads the id
    // from it.
    out << lines.takeFirst();
    static const char* const words[] = {"PLZ", "heißt", "ist", "liegt bei", "Kennung"};
    for (QString l : lines) {
        if (l.size() < 3)
            continue;
        if (l.startsWith(u'\t'))
            l.remove(0, 1);
        if (l.endsWith(u',') || l.endsWith(u';'))
            l.chop(1);
        bool keep = false;
        for (const char* w : words)
            keep = keep || l.contains(QString::fromUtf8(w));
        if (!keep)
            continue;
        // The source named after the statement is cut off: "heißt (auf deu) Fürth sagt ..." ends
        // after "Fürth".
        const qsizetype says = l.indexOf(QLatin1String(" sagt"));
        if (says >= 0)
            l.truncate(says);
        out << l;
    }
    while (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    if (out.size() == 1 && out.first().trimmed().isEmpty())
        return {};
    return out;
}

GovPlace ParseGovQuickText(const QStringList& lines) {
    GovPlace g;
    if (lines.isEmpty())
        return g;
    g.id = lines.first().trimmed();
    // Where the line has a closing bracket, the value is what follows it: "heißt (auf deu) Fürth"
    // gives "Fürth".
    auto after = [](const QString& line, const QString& word) {
        const qsizetype paren = line.indexOf(u')');
        return (paren >= 0 ? line.mid(paren + 1) : line.mid(line.indexOf(word))).trimmed();
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& l = lines.at(i);
        if (l.contains(QLatin1String("PLZ"))) {
            // Skips the word and one separator. Among several postcodes the longest wins, so
            // "90762" replaces "8510"; at equal length a later one replaces the earlier if it
            // starts with a digit.
            const QString v = l.mid(l.indexOf(QLatin1String("PLZ")) + 4).trimmed();
            if (v.size() > g.postcode.size() ||
                (v.size() == g.postcode.size() && !v.isEmpty() && v.at(0).isDigit()))
                g.postcode = v;
        }
        if (l.contains(QStringLiteral("heißt")))
            g.name = after(l, QStringLiteral("heißt"));
        if (l.contains(QLatin1String("ist")))
            g.kind = after(l, QStringLiteral("ist"));
        if (l.contains(QLatin1String("Kennung "))) {
            const QString v = l.mid(l.indexOf(QLatin1String("Kennung ")) + 8);
            // The value is encoded for HTML here, before the break tags are put between the
            // entries, so the tags themselves remain effective.
            g.identifiers += (g.identifiers.isEmpty() ? QString() : QStringLiteral("<br/>")) + HtmlText(v);
        }
        const qsizetype lies = l.indexOf(QLatin1String("liegt bei "));
        if (lies >= 0) {
            // Reads the form GovInputText writes. In "49.45390°N 11.07750°O" the first degree sign
            // is at 8, the letter after it gives the sign, and removing 10 characters leaves the
            // longitude. S and W negate; other letters leave the value positive.
            QString t = l.mid(lies + 10);
            const qsizetype deg1 = t.indexOf(QChar(0xB0));
            if (deg1 < 0)
                continue;
            double v = 0;
            g.latitude = TryParseDegrees(t.left(deg1).trimmed(), v) ? v : 0;
            if (deg1 + 1 < t.size() && t.at(deg1 + 1) == u'S')
                g.latitude = -g.latitude;
            t.remove(0, deg1 + 2);
            const qsizetype deg2 = t.indexOf(QChar(0xB0));
            if (deg2 < 0)
                continue;
            g.longitude = TryParseDegrees(t.left(deg2).trimmed(), v) ? v : 0;
            if (deg2 + 1 < t.size() && t.at(deg2 + 1) == u'W')
                g.longitude = -g.longitude;
        }
    }
    return g;
}

QList<WebMapPlace> GovMapPlaces(const GovPlace& g, const QString& govBase) {
    // Either coordinate at 0 counts as no position here, which also covers a line whose number
    // could not be read.
    if (g.latitude == 0 || g.longitude == 0)
        return {};
    WebMapPlace p;
    p.num = 1;
    p.lat = g.latitude;
    p.lng = g.longitude;
    p.latgms = FormatDegrees(g.latitude);
    p.lnggms = FormatDegrees(g.longitude);
    p.place = g.name;
    p.plz = g.postcode;
    p.typ = g.kind;
    // The identifiers are already HTML from ParseGovQuickText and must not be encoded again.
    p.text = GovLinkText(govBase, g.id) + QStringLiteral("<br/>") + g.identifiers;
    return {p};
}

}  // namespace places
