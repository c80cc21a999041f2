#pragma once
// The place look-ups of the geographic names service GeoNames and the pages of the GOV
// gazetteer: the request addresses the places windows build, the digest of an answer shown
// in the place search window (numbered result lines), the value a chosen result line offers
// for the calling table, the places of an answer for the web map, and the quick text of a
// GOV page. Answers are read from their bytes in the encoding they declare.

#include "places/webmapscript.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace places {

// ---- requests

struct GeoNamesSettings {
    QString serviceBase;  // the web services (internet address 16)
    QString mapBase;      // the map page (internet address 12)
    QString userName;     // "geonUserID"; "nicht definiert" stands for none
};

// The current record of the table that asks.
struct PlaceQueryInput {
    int tag = 0;  // kind * 10 + source
    QString ort, plz, nat, gLaenge, gBreite;
    bool postcodeSearch = false;  // "Ortssuche über PLZ" of the asking window
};

struct PlaceQuery {
    enum Action { Nothing, Warn, OpenInBrowser, NeedUserName, Query };
    Action action = Nothing;
    int kind = 0, source = 0;
    QString address, title, message;
};

// The query of a menu item or button (its tag): kinds 0, 1 and 3 to 10.
PlaceQuery BuildPlaceQuery(const PlaceQueryInput& input, const GeoNamesSettings& settings);
// The postcodes near the place (kind 2).
PlaceQuery BuildNearbyPostcodeQuery(const PlaceQueryInput& input, const GeoNamesSettings& settings);

// The caption of the places window's context-menu item of a query kind (1-10).
QString QueryKindCaption(int kind);

// ---- answers

struct XmlElement {
    QString name, text, type;
};
struct GeoNamesResult {
    QString name;  // the element's name ("geoname", "code", "address" ...)
    QList<XmlElement> elements;
    QString value(const QString& element) const;
};

struct GeoNamesAnswer {
    bool parsed = false;        // the bytes were XML
    bool errorAnswer = false;   // the service answered with a status message
    QString errorText;          // the parser's or the service's message
    QList<GeoNamesResult> results;
};

// Reads an answer's bytes (the encoding its declaration names).
GeoNamesAnswer ParseGeoNamesAnswer(const QByteArray& bytes);

// " (nach 1,25 Sek.)".
QString ElapsedQueryText(qint64 milliseconds);

// The result memo: the heading (unless from the history) and one line per result; the first
// "geonameId=" found goes to geonameId.
struct GeoNamesDigest {
    QStringList lines;
    QString geonameId;
};
GeoNamesDigest DigestGeoNamesAnswer(const GeoNamesAnswer& answer, int kind, const QString& title,
                                    const QString& elapsed, bool fromHistory);

// The feature word of a GeoNames feature code ("PPL" "Ort" ...), empty for codes not shown;
// and the text a result line appends for it.
QString FeatureCodeWord(const QString& code);
QString FeatureCodeLineText(const QString& code);

// The value a result line offers for insertion (by kind); empty when the line is the
// heading or offers nothing. number is set to the line's result number (0 when none).
QString SelectedResultValue(const GeoNamesAnswer& answer, int kind, const QString& line, int& number);

// The places of an answer for the web map (results without coordinates, or of a class or
// feature not shown, are left out).
QList<WebMapPlace> ResultMapPlaces(const GeoNamesAnswer& answer);

// ---- GOV pages

struct GovPlace {
    QString name, postcode, id, kind, identifiers;
    double latitude = 0, longitude = 0;
};

// The lines of the quick text worth showing (the id line first); empty when the page has none.
QStringList ExtractGovQuickText(const QString& pageText);
GovPlace ParseGovQuickText(const QStringList& lines);
// The GOV map's one place (none when the place has no coordinates).
QList<WebMapPlace> GovMapPlaces(const GovPlace& place, const QString& govBase);

}  // namespace places
