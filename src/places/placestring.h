#pragma once
// The place string: the text of every place field (birth, baptism, death, burial and origin
// places of a person, the place of a union and of a life phase). It is written
//
//   [country code] [postcode] place name [separator addition] [(?)] [# suffix]
//
// for example "D-12345 Neustadt a.d. Weinstraße #Hauptstr. 3". The places table keeps each
// place once, split into Nat, PLZ, Ort, Tz and Zusatz. The routines here split a place
// string into those parts and build the display form back from them. They have no state and
// report nothing: bad input gives empty parts, false or an unchanged text. Importers,
// checks, exports, report phrases, the web site and the places window all call them, so
// their rules hold for the whole program.
//
// Place names come from every country: whether a text begins with a capital and where its
// name begins are decided by the letters of any script. Country codes and postcodes are
// Latin: there capital = A-Z and letter = A-Z, a-z and U+00C0..U+00FF without U+00D7 and
// U+00F7. Trimming removes blanks and control characters.

#include <QString>
#include <QStringList>
#include <array>

namespace places {

// The ten separator words in the order they are tried; the leading blank of the word forms
// makes them match only after a blank ("Neustadt a.d. Weinstraße"), "/", "," and ">" match
// anywhere. A word is stored trimmed as Tz.
inline constexpr int kSeparatorCount = 10;
const std::array<QString, kSeparatorCount>& PlaceSeparatorWords();

// A separator found at this 1-based position or later does not count.
inline constexpr int kSeparatorPositionLimit = 99;

// The uncertainty marker appended to an uncertain place in exports.
inline const QString kUncertainSuffix = QStringLiteral(" (?)");

// Splits a leading country code and postcode off a place string ("D-12345 Musterstadt",
// "DE 12345 Musterstadt", "12345 Musterstadt", "USA Chicago", "A-Wien"). rest receives the
// trimmed text after them; plz and nat the parts found (else empty). True when a postcode
// was found. A text shorter than four characters is not split.
bool SplitCountryPostcode(const QString& text, QString& rest, QString& plz, QString& nat);

// Cuts a "#" suffix off the place (suffix = the trimmed text after the first "#"; written
// only when there is one), then splits the place at the earliest separator word: zusatz the
// trimmed text after it, place the trimmed text before it, tz the trimmed word. Without a
// separator zusatz and tz become empty and the place keeps its text.
void SplitAtPlaceSeparator(QString& place, QString& zusatz, QString& tz, QString& suffix);

// Makes the place name of a text without country code: trims it, drops leading blanks and
// digits (a bare postcode) and splits off suffix, separator and addition. tz is emptied when
// there is no addition; suffix is written only when the text holds "#".
void SplitPlaceName(QString& place, QString& zusatz, QString& tz, QString& suffix);

// The plain variant used on the places window's edits: drops leading digits only, splits at
// a separator only when the text holds "/", ".", "," or ">" (a "#" part is then cut off and
// dropped), does not trim, and leaves tz as passed when it does not split.
void SplitPlaceNameSimple(QString& place, QString& zusatz, QString& tz);

// A place string taken apart.
struct ParsedPlace {
    QString Ort;
    QString Zusatz;
    QString Tz;
    QString Suffix;
    QString PLZ;
    QString Nat;
    QString Uncertainty;  // "?" when the text carried "(?)" or "?", else empty
    QString PlaceText;    // the text from the place name on, before the separator split
};

// Takes a place string apart. The uncertainty marker is always removed and reported; the
// rest is parsed only when the text begins with a digit, "-", ".", "w" or a capital letter
// of any script ("bei Musterstadt" gives no place).
ParsedPlace ParsePlaceString(const QString& text);

// The parts of one record of a places table.
struct PlaceRecord {
    QString Ort;
    QString Zusatz;
    QString Tz;
    QString PLZ;
    QString Nat;
    QString Terr;
};

// The display form: Ort alone without an addition; "Ort/Zusatz" for "/", "Ort, Zusatz" for
// ",", else "Ort Tz Zusatz". An addition counts as empty only when it has no characters.
QString FormatPlaceName(const PlaceRecord& place);

// The display form, with "Nat PLZ " in front when withPostcode is set and the record has
// both a country code and a postcode.
QString CurrentPlaceText(const PlaceRecord& place, bool withPostcode);

// The comparisons of the places window's choice "nur Ort", "Ort - Zusatz", "Ort - (leer)".
enum class PlaceComparison { OrtOnly = 0, OrtAndZusatz = 1, OrtWithoutZusatz = 2 };

// True when the place string names the place (ort, zusatz) by the chosen comparison, without
// regard to case. comparison is the item index of the choice; any other index never
// matches. An uncertainty marker stays part of the name, so "Musterstadt (?)" does not
// match "Musterstadt".
bool PlaceMatches(const QString& ort, const QString& zusatz, const QString& placeString,
                  int comparison);

// What PlaceMatches reads of a place string: its name and its addition, lower-cased, once
// the country code, postcode, suffix and separator are split off. Strings with the same key
// match the same places, so an index over the keys finds what a walk with PlaceMatches finds.
struct PlaceMatchKey {
    QString ort;
    QString zusatz;
};
PlaceMatchKey PlaceMatchKeyOf(const QString& placeString);
// PlaceMatches on a key made already.
bool PlaceKeyMatches(const QString& ort, const QString& zusatz, const PlaceMatchKey& key, int comparison);

}  // namespace places
