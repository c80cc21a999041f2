#pragma once
// Coordinates of places and the place-id code FOKO-Id (a six-letter code of the place name
// and the six-character Maidenhead locator of the coordinates): conversions between decimal
// degrees and degree texts, the Maidenhead grid and Gauss-Krueger grid coordinates on the
// Bessel ellipsoid (3-degree zones).
//
// Latitude and longitude are decimal degrees, north and east positive.

#include <QString>
#include <stdexcept>

// A degree text that is not a number.
class DegreeConversionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Decimal degrees of a text "d:m:s", "d:m" (a leading "-" applies to all parts) or a decimal
// number with "." or ","; 0 for an empty text. Throws DegreeConversionError when a part is
// not a number.
double ParseDegrees(const QString& text);
// The same without throwing: false (and value 0) when a part is not a number.
bool TryParseDegrees(const QString& text, double& value);
// The same as a value: 0 for a text that is no coordinate, as for an empty one (a place with
// damaged coordinates counts as a place without).
double DegreesOrZero(const QString& text);
// "dd:mm:ss" with at least two digits per part, seconds rounded (halves to even), carries of
// 60; "-" in front of a negative value.
QString FormatDegrees(double degrees);

// The six-character Maidenhead locator (upper case); the longitude is brought into
// -180 <= lon < 180 first. Empty for a value that is not a finite number.
QString MaidenheadLocator(double latitude, double longitude);
// The south-west corner of a locator of up to six characters (missing characters read from
// "AA00AA"). More than six characters give false, longitude 999 and latitude 99.
bool MaidenheadToGeo(const QString& locator, double& longitude, double& latitude);

// The six-letter name part of a place id: the first and last three letters of the upper-cased
// name (Ä Ö Ü folded to A O U, ß to SS, everything but capitals removed); with fewer than three
// letters the letters, "XX" and the letters again; empty for an empty name.
QString GovNameCode(const QString& placeName);

// The place id a program computes for a place: the name code followed by the Maidenhead
// locator of its coordinates (twelve characters); empty without a name or coordinates.
QString FokoId(const QString& placeName, double latitude, double longitude);

// Gauss-Krueger easting (zone number in the millions, 500000 m at the central meridian 3*zone
// degrees east) and northing in metres of a point, for the given zone.
void GeoToGaussKrueger(int zone, double latitude, double longitude, double& easting, double& northing);
// Latitude and longitude of Gauss-Krueger coordinates (the zone is read from the easting).
void GaussKruegerToGeo(double easting, double northing, double& latitude, double& longitude);
