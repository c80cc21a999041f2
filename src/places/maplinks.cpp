/*
 * Builds the HTML links that show a place on one of ten map services, numbered 1 to 10, and reads
 * coordinates back from text a user typed or copied from such a service. MapLinkSettingsFrom
 * collects the options, MapServiceLink turns them and a place's data into an anchor, and
 * AnchorAddress takes the bare address out of that anchor. MapLinkPossible tells from the current
 * places record whether a link can be offered. The service number selects the entry in several
 * tables and switches here, so these have to be changed together.
 */
#include "places/maplinks.h"

#include "common/coordinates.h"
#include "common/htmltext.h"
#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"

#include <QRegularExpression>

#include <cmath>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace places {

namespace f = fields::orte;

namespace {

// Always writes a decimal point and no exponent, as the addresses need, whatever the locale.
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

// The base address of a service in the internet address table.
int addressRow(int service) {
    // Indexed by service: 5 gives row 11, 8 gives row 15. The rows have gaps, so they cannot be
    // computed from the service number. Numbers outside 0 to 10 fall back to row 0.
    static const int rows[] = {0, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18};
    return service >= 0 && service <= 10 ? rows[service] : 0;
}

QString encoded(const QString& text) { return UrlEncodeUmlauts(text, 0); }

}  // namespace

// The numbers are taken over unchecked; MapServiceLink tests the map types before it uses them as
// an index. The address function is kept and called only when a link is built.
MapLinkSettings MapLinkSettingsFrom(const familydb::OptionSource& o, std::function<QString(int)> address) {
    MapLinkSettings s;
    s.service = o.number(optid::MapBox);
    s.mapQuestZoom = o.number(optid::MapXctr);
    s.multiMapScale = o.number(optid::MMCtr);
    s.linkId = o.text(optid::LinkIdEdit);
    s.map24Width = o.number(optid::Map24ctr);
    s.googleZoom = o.number(optid::GMctr);
    s.googleCoordinates = o.checked(optid::jKoord);
    s.googleMapType = o.number(optid::GMbild);
    s.acmeZoom = o.number(optid::AcMCtr);
    s.acmeMapType = o.number(optid::AcMBild);
    s.acmeMarker = o.checked(optid::mAcMMarker);
    s.wikimapiaZoom = o.number(optid::WMctr);
    s.wikimapiaMapType = o.number(optid::WMBild);
    s.osmZoom = o.number(optid::OSMctr);
    s.address = std::move(address);
    return s;
}

// Service 0 and numbers outside the table give an empty name, which MapXButtonCaption takes as "no
// button text".
QString MapServiceName(int service) {
    static const char* const names[] = {"",           "MapQuest", "MultiMap",  "MapPoint",    "Link2Map24",   "Google Maps",
                                        "GeoNames",   "ACME Mapper", "WikiMapia", "BayernAtlas", "OpenStreetMap"};
    return service >= 1 && service <= 10 ? QString::fromLatin1(names[service]) : QString();
}

// Unlike the full names, service 0 has a text here, "ohne".
QString MapServiceShortName(int service) {
    static const char* const names[] = {"ohne",   "MapQ", "MMap",    "MapPt",        "Map24", "MGoogle",
                                        "GeoNam", "ACME", "WikiMap", "BayernViewer", "OSM"};
    return service >= 0 && service <= 10 ? QString::fromLatin1(names[service]) : QString();
}

QString MapXButtonCaption(int service) {
    const QString name = MapServiceName(service);
    if (name.isEmpty())
        return QString();
    // The "&" makes the last letter the shortcut key: "Google Maps" becomes "=> Google Map&s".
    return QStringLiteral("=> ") + name.left(name.size() - 1) + u'&' + name.right(1);
}

// The first letter decides, so "P" and "PL" both give "pl"; only "C" needs the second letter to
// tell "CH" from "CZ". An empty country and letters without a case give "de".
QString Map24CountryCode(const QString& nat) {
    const QString n = nat.trimmed().toUpper();
    if (n.isEmpty())
        return QStringLiteral("de");
    switch (n.at(0).unicode()) {
    case u'A': return QStringLiteral("at");
    case u'B': return QStringLiteral("be");
    case u'C':
        // The size is tested first because at(1) must not be called on a one-letter text.
        if (n.size() > 1 && n.at(1) == u'H')
            return QStringLiteral("ch");
        if (n.size() > 1 && n.at(1) == u'Z')
            return QStringLiteral("cz");
        return QStringLiteral("de");
    case u'E': return QStringLiteral("es");
    case u'F': return QStringLiteral("fr");
    case u'G': return QStringLiteral("uk");
    case u'H': return QStringLiteral("hu");
    case u'I': return QStringLiteral("it");
    case u'L': return QStringLiteral("lu");
    case u'N': return QStringLiteral("nl");
    case u'P': return QStringLiteral("pl");
    case u'U': return QStringLiteral("us");
    default: return QStringLiteral("de");
    }
}

// Returns a complete anchor, or an empty text when the service is unknown or lacks data it needs.
// The anchor is opened with the base address, each case adds its parameters, and E closes it.
QString MapServiceLink(const MapLinkSettings& s, const PlaceLinkData& p) {
    const double lam = DegreesOrZero(p.lon);
    const double phi = DegreesOrZero(p.lat);
    const int service = s.service;
    const bool needsCoordinates = (service >= 1 && service <= 4) || (service >= 6 && service <= 8);
    // The product is 0 as soon as one coordinate is 0, which stands for "not known". Google Maps
    // passes this test because it can search by postcode and name instead.
    if (lam * phi == 0 && needsCoordinates)
        return QString();
    if (service < 1 || service > 10)
        return QString();
    const QString lat = fixed(phi, 6);
    const QString lon = fixed(lam, 6);
    const QString base = s.address ? s.address(addressRow(service)) : QString();
    // Closes the href quote opened with the base address, so it has to come after the last
    // parameter. The caption is escaped because it is shown as HTML text. The target name lets
    // further links reuse the same window.
    auto end = [](const QString& caption) {
        return QStringLiteral("\" target=\"_map\">") + caption.toHtmlEscaped() + QStringLiteral("</a>");
    };
    const QString E = end(p.caption);
    QString link = QStringLiteral("<a href=\"") + base;
    switch (service) {
    case 1:
        link += QStringLiteral("?zoom=") + QString::number(s.mapQuestZoom) +
                QStringLiteral("&latlongtype=decimal&latitude=") + lat + QStringLiteral("&longitude=") + lon + E;
        break;
    case 2: {
        const QString scale = QString::number(s.multiMapScale);
        link += QStringLiteral("?&t=l&map=") + lat + u',' + lon + u'|' + scale + u'|' + QStringLiteral("4&loc=DE:") + lat +
                u':' + lon + u':' + scale + E;
        break;
    }
    case 3:
        break;  // the service has no address form: the bare base, which yields no address
    case 4: {
        // This service accepts requests only with a link id; MapLinkPossible makes the same
        // condition.
        if (s.linkId.isEmpty())
            return QString();
        QString name = encoded(p.name);
        // The position goes out in minutes of arc, degrees times 60: 11.5 degrees become
        // 690.000000.
        link += QStringLiteral("?lid=") + encoded(s.linkId) + QStringLiteral("&maptype=CGI&sym0=10280&width0=") +
                QString::number(s.map24Width * 1000) + QStringLiteral("&wx0=") + fixed(lam * 60, 6) +
                QStringLiteral("&wy0=") + fixed(phi * 60, 6) + QStringLiteral("&country0=") + Map24CountryCode(p.country) +
                QStringLiteral("&description0=") + name + E;
        break;
    }
    case 5: {
        // Searching by position needs the option and both coordinates. Otherwise postcode and name
        // are searched, as in "90402 Nürnberg", and known coordinates are still added as "ll" to
        // place the map.
        const bool both = lam != 0 && phi != 0;
        if (s.googleCoordinates && both) {
            link += QStringLiteral("?f=q&hl=de&q=") + lat + u',' + lon + QStringLiteral("&hl=de&ie=UTF8&z=") +
                    QString::number(s.googleZoom);
        } else {
            const QString query = p.postcode.trimmed().isEmpty() ? p.name : p.postcode.trimmed() + u' ' + p.name;
            // The blanks are turned into "+" after encoding, since a "+" put in earlier would have
            // to pass through the encoding itself.
            link += QStringLiteral("?q=") + encoded(query).replace(QStringLiteral("%20"), QStringLiteral("+")) +
                    QStringLiteral("&hl=de&ie=UTF8&z=") + QString::number(s.googleZoom);
            if (both)
                link += QStringLiteral("&ll=") + lat + u',' + lon;
        }
        static const char* const types[] = {"", "&t=k", "&t=h", "&t=p"};
        // A map type outside the table adds no parameter, so the service shows its default view.
        if (s.googleMapType >= 0 && s.googleMapType <= 3)
            link += QLatin1String(types[s.googleMapType]);
        link += E;
        break;
    }
    case 6:
        link += QStringLiteral("google_") + lat + u'_' + lon + QStringLiteral(".html") + E;
        break;
    case 7: {
        static const char* const types[] = {"&t=M", "&t=S", "&t=H"};
        link += QStringLiteral("?ll=") + lat + u',' + lon + QStringLiteral("&z=") + QString::number(s.acmeZoom);
        if (s.acmeMapType >= 0 && s.acmeMapType <= 2)
            link += QLatin1String(types[s.acmeMapType]);
        // "%2C" is an encoded comma, parting latitude, longitude and label within the one
        // parameter.
        if (s.acmeMarker)
            link += QStringLiteral("&marker0=") + lat + QStringLiteral("%2C") + lon + QStringLiteral("%2C") + encoded(p.name);
        link += E;
        break;
    }
    case 8: {
        static const char* const types[] = {"&m=m", "&m=s", "&m=h", "&m=t"};
        // The keys "lat=" and "lon=" written here are the ones ReadTypedCoordinates looks for in
        // an address copied from this service.
        link += QStringLiteral("#lat=") + lat + QStringLiteral("&lon=") + lon + QStringLiteral("&z=") +
                QString::number(s.wikimapiaZoom) + QStringLiteral("&l=5");
        if (s.wikimapiaMapType >= 0 && s.wikimapiaMapType <= 3)
            link += QLatin1String(types[s.wikimapiaMapType]);
        link += QStringLiteral("&v=1") + E;
        break;
    }
    case 9: {
        double easting = 0, northing = 0;
        // Here "lon" and "lat" carry the Gauss-Krüger easting and northing as whole numbers, not
        // degrees; ReadTypedCoordinates converts them back. The format 'f' matters, because the
        // default one would write such large values with an exponent.
        GeoToGaussKrueger(4, phi, lam, easting, northing);
        link += QStringLiteral("?lon=") + QString::number(std::nearbyint(easting), 'f', 0) + QStringLiteral("&lat=") +
                QString::number(std::nearbyint(northing), 'f', 0) + QStringLiteral("&zoom=12&base=910&modus=extended") + E;
        break;
    }
    case 10:
        link += QStringLiteral("?lat=") + lat + QStringLiteral("&lon=") + lon + QStringLiteral("&zoom=") +
                QString::number(s.osmZoom) + QStringLiteral("&layers=M") + E;
        break;
    }
    // Changes the whole anchor built so far, caption included. Services 2, 5 and 7 must stay out,
    // as their commas part latitude from longitude. It runs before the GOV link is added, so that
    // link keeps its commas.
    if (service == 1 || service == 3 || service == 4 || service == 6)
        link.replace(u',', u'.');
    // The GOV link follows as a second anchor, so AnchorAddress still returns the map's address.
    // The 6 is a row of the address table, not a service number.
    if (p.withGov && !p.govId.trimmed().isEmpty()) {
        const QString label = p.govLabelKind == 1 ? QStringLiteral("[Genealog. Ortsverz. (GOV)]") : QStringLiteral("[GOV]");
        link += QStringLiteral("&nbsp;<a href=\"") + GovPageAddress(s.address ? s.address(6) : QString(), p.govId) +
                end(label);
    }
    return link;
}

// Returns what stands between the first two quotes, so href must be the anchor's first attribute.
// An empty link or an anchor without a second quote gives an empty text.
QString AnchorAddress(const QString& anchor) {
    const qsizetype first = anchor.indexOf(u'"');
    if (first < 0)
        return QString();
    const qsizetype second = anchor.indexOf(u'"', first + 1);
    return second < 0 ? QString() : anchor.mid(first + 1, second - first - 1);
}

// The tests run in this order because a value can only be read from an open table that has the
// field and a record. A latitude of 0 counts as missing.
bool MapLinkPossible(db::Table& table, const MapLinkSettings& s) {
    if (!table.isActive() || !table.hasField(f::gLaenge) || table.isEmpty())
        return false;
    if (DegreesOrZero(table.value(f::gBreite).toString()) == 0)
        return false;
    return (s.service >= 1 && s.service <= 3) || (s.service >= 5 && s.service <= 10) ||
           (s.service == 4 && !s.linkId.isEmpty());
}

QString GovPageAddress(const QString& govBase, const QString& id) {
    return govBase + QStringLiteral("?id=") + encoded(id.trimmed());
}

// Writes "11:04:39" and "49:27:14" as  Lage: 11°04'39" Ost  49°27'14" Nord, with blank set in
// front. The result is empty when either coordinate is 0. The GOV id and the closing empty line
// are added only for rtf.
QString PlacePositionText(const QString& lonText, const QString& latText, const QString& govId, bool rtf,
                          const QString& blank) {
    const double lon = DegreesOrZero(lonText);
    const double lat = DegreesOrZero(latText);
    if (lon == 0 || lat == 0)
        return QString();
    auto reword = [](QString t) {
        t = t.trimmed();
        const qsizetype a = t.indexOf(u':');
        if (a >= 0) {
            t.replace(a, 1, QStringLiteral("°"));
            // The first colon is already replaced, so this search finds the one between minutes
            // and seconds.
            const qsizetype b = t.indexOf(u':');
            if (b >= 0)
                t.replace(b, 1, QStringLiteral("'"));
        }
        return t + u'"';
    };
    QString text = QStringLiteral(" Lage: ") + reword(lonText) + (lon > 0 ? QStringLiteral(" Ost  ") : QStringLiteral(" West  ")) +
                   reword(latText) + (lat > 0 ? QStringLiteral(" Nord") : QStringLiteral(" Süd"));
    if (rtf && !govId.trimmed().isEmpty())
        text += QStringLiteral(".  GOV-Id = ") + govId.trimmed();
    text = blank + text;
    if (rtf)
        text += QStringLiteral("\r\n\r\n");
    return text;
}

namespace {

// "N49:27:14E11:04:39" (blanks removed): the latitude after N or S, the longitude after the
// first E, W or O.
bool readLettered(QString t, QString& lonOut, QString& latOut) {
    t.remove(u' ');
    const qsizetype ns = t.indexOf(QRegularExpression(QStringLiteral("[NS]"), QRegularExpression::CaseInsensitiveOption));
    // The search starts behind the N or S. In the example above N is at 0 and E at 9, so the eight
    // characters between them are the latitude and the rest is the longitude.
    const qsizetype ew = t.indexOf(QRegularExpression(QStringLiteral("[EWO]"), QRegularExpression::CaseInsensitiveOption),
                                   ns < 0 ? 0 : ns + 1);
    if (ns < 0 || ew < 0 || ew < ns)
        return false;
    const double lat = ParseDegrees(t.mid(ns + 1, ew - ns - 1));
    const double lon = ParseDegrees(t.mid(ew + 1));
    // South and west become negative; "O" (Ost) counts as east like "E". A part that cannot be
    // read raises an error that ReadTypedCoordinates catches.
    latOut = FormatDegrees(t.at(ns).toUpper() == u'S' ? -lat : lat);
    lonOut = FormatDegrees(t.at(ew).toUpper() == u'W' ? -lon : lon);
    return true;
}

// In "?lon=4433000&lat=5480000&zoom=12" the key "lat=" gives "5480000". The value ends at the next
// "&" or, without one, at the end of the text; a missing key gives an empty text.
QString valueAfter(const QString& text, const QString& key) {
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return QString();
    const qsizetype start = at + key.size();
    const qsizetype amp = text.indexOf(u'&', start);
    return text.mid(start, amp < 0 ? -1 : amp - start);
}

}  // namespace

// Reads latitude and longitude from what was typed or pasted for a service. The form
// "latitude/longitude" is accepted for every service; the other forms depend on the service. When
// nothing fits, ok stays false.
TypedCoordinates ReadTypedCoordinates(int service, const QString& answer) {
    TypedCoordinates r;
    QString t = answer.trimmed();
    t.replace(u'\t', u' ');
    if (t.isEmpty())
        return r;
    // Parsing and formatting again brings every accepted notation into the one FormatDegrees
    // writes.
    auto norm = [](const QString& v) { return FormatDegrees(ParseDegrees(v.trimmed())); };
    try {
        // An address copied from Wikimapia or the BayernAtlas holds "/" too: its keys decide.
        const bool keyed = (service == kWikimapia || service == kBayernAtlas) && t.contains(QStringLiteral("lat=")) &&
                           t.contains(QStringLiteral("lon="));
        if (t.contains(u'/') && !keyed) {
            const qsizetype slash = t.indexOf(u'/');
            r.lat = norm(t.left(slash));
            r.lon = norm(t.mid(slash + 1));
            r.ok = true;
        } else if (service == kGeoNamesMap || service == kAcme) {
            QString u = t;
            if (service == kGeoNamesMap) {
                // All marks become colons, so that N 49°27'14" E 11°4'39" ends as
                // N49:27:14E11:4:39. A pair of colons comes from seconds marked with two single
                // quotes and is removed whole.
                u.replace(QStringLiteral("°"), QStringLiteral(":")).replace(u'\'', u':').replace(u'"', u':');
                while (u.contains(QStringLiteral("::")))
                    u.remove(QStringLiteral("::"));
                u.remove(u' ');
                // a mark after the seconds leaves a ":" before the next letter
                u.replace(QRegularExpression(QStringLiteral(":([NSEWO]|$)"), QRegularExpression::CaseInsensitiveOption),
                          QStringLiteral("\\1"));
            }
            r.ok = readLettered(u, r.lon, r.lat);
        } else if (service == kGoogleMaps) {
            const qsizetype comma = t.indexOf(u',');
            // At least one character must stand before the comma. Further parameters after the
            // longitude are cut off at "&", as in "49.45,11.08&z=14".
            if (comma > 0) {
                const qsizetype amp = t.indexOf(u'&', comma);
                r.lat = norm(t.left(comma));
                r.lon = norm(t.mid(comma + 1, amp < 0 ? -1 : amp - comma - 1));
                r.ok = true;
            }
        } else if (service == kWikimapia) {
            const QString lat = valueAfter(t, QStringLiteral("lat="));
            const QString lon = valueAfter(t, QStringLiteral("lon="));
            if (!lat.isEmpty() && !lon.isEmpty()) {
                r.lat = norm(lat);
                r.lon = norm(lon);
                r.ok = true;
            }
        } else if (service == kBayernAtlas) {
            const QString e = valueAfter(t, QStringLiteral("lon="));
            const QString n = valueAfter(t, QStringLiteral("lat="));
            if (!e.isEmpty() && !n.isEmpty()) {
                double lat = 0, lon = 0;
                // The easting is passed first and comes from "lon=", matching the address
                // MapServiceLink builds.
                GaussKruegerToGeo(ParseDegrees(e), ParseDegrees(n), lat, lon);
                r.lat = FormatDegrees(lat);
                r.lon = FormatDegrees(lon);
                r.ok = true;
            }
        }
    } catch (const DegreeConversionError&) {
        // The latitude may already be filled when the longitude fails, so the whole result is
        // reset and no half-read pair gets out.
        r = TypedCoordinates();
    }
    return r;
}

}  // namespace places
