#pragma once
// The four forms of a place's position that the coordinate window converts between: the
// degree texts "dd:mm:ss", decimal degrees, Gauss-Krueger easting and northing (Bessel,
// 3-degree strips) and the Maidenhead locator, with the text for entering the place into the
// GOV gazetteer and the computed place id. Each routine reads one form and fills all the
// others; none touches a table.

#include <QString>

namespace places {

struct GeoForms {
    QString degLon, degLat;     // "Grad:Min:Sek" (Edit1, Edit2)
    QString decLon, decLat;     // "Grad, dezimal", five decimals, decimal comma (Edit7, Edit8)
    QString easting, northing;  // "Rechts", "Hoch", metres without decimals (Edit3, Edit4)
    QString locator;            // six characters (Edit5)
    QString govInput;           // "liegt bei ..." (EditGOV)
    QString id;                 // name code + locator, empty without a place name (EditId)
    double lon = 0, lat = 0;
};

// The Gauss-Krueger strip of a longitude: the longitude read as 0..360 degrees (as the grid
// routine reads it), divided by 3 and rounded (halves to even).
int GaussKruegerStrip(double longitude);

// "liegt bei 49.45390°N 11.07750°O": five decimals with a point whatever the number format.
QString GovInputText(double latitude, double longitude);

// Each throws DegreeConversionError (common/coordinates.h) when a text is not a number.
// From the degree texts (an empty text counts as 0).
GeoForms GeoFromDegrees(const QString& lonText, const QString& latText, const QString& placeName);
// From the decimal texts (comma or point).
GeoForms GeoFromDecimal(const QString& lonText, const QString& latText, const QString& placeName);
// From Gauss-Krueger easting and northing (the strip is read from the easting's millions);
// a longitude beyond 180 degrees is brought into -180..180.
GeoForms GeoFromGaussKrueger(const QString& eastingText, const QString& northingText, const QString& placeName);
// From a locator: the south-west corner of its square. An invalid locator throws.
GeoForms GeoFromLocator(const QString& locator, const QString& placeName);

}  // namespace places
