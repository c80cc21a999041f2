// Place strings: splitting into country code, postcode, name, separator, addition, suffix
// and uncertainty, and the display form built back from the parts.
#include "places/placestring.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_placestring_test {

namespace {

using namespace places;

// The expected texts hold letters of many scripts as UTF-8 bytes. QString's comparison treats null
// and empty as equal, so an expected "" also fits a part that was not set at all.
QString u8(const char* s) { return QString::fromUtf8(s); }

// ---- ParsePlaceString ----------------------------------------------------------------------

struct ParseCase {
    const char* text;
    // Holds at most three letters in these cases: "ABCD 12345 Dorf" gives "ABC".
    const char* nat;
    const char* plz;
    const char* ort;
    // The separator as written, without the blanks around it, so "a. d." and "a.d." stay
    // different. It is empty when no addition follows, even if the text has a separator.
    const char* tz;
    const char* zusatz;
    // The text behind the "#", without the "#" itself. It is cut off before separators are looked
    // for, so a "/" or "," inside it stays there.
    const char* suffix;
    // Either "?" or empty. It is filled even when the rest cannot be parsed, as in "bei
    // Musterstadt (?)".
    const char* uncertainty;
    // What remains of the string once country code, postcode and question mark are gone;
    // separator, addition and suffix are still in it.
    const char* placeText;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParsePlaceStringTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePlaceStringTest, GivesTheParts) {
    const ParseCase& c = GetParam();
    const ParsedPlace p = ParsePlaceString(u8(c.text));
    // EXPECT rather than ASSERT, so one run shows every wrong part of a case. All eight are
    // compared, which also catches text that ends up in a part meant to be empty.
    EXPECT_EQ(p.Nat, u8(c.nat));
    EXPECT_EQ(p.PLZ, u8(c.plz));
    EXPECT_EQ(p.Ort, u8(c.ort));
    EXPECT_EQ(p.Tz, u8(c.tz));
    EXPECT_EQ(p.Zusatz, u8(c.zusatz));
    EXPECT_EQ(p.Suffix, u8(c.suffix));
    EXPECT_EQ(p.Uncertainty, u8(c.uncertainty));
    EXPECT_EQ(p.PlaceText, u8(c.placeText));
}

// Capitals at the start are a country code even without digits ("USA Chicago", "A-Wien"), but "Bad
// Tölz" and "St. Gallen" keep their first word because of its lower-case letters. A hyphen further
// back, as in "Musterstadt-Nord", belongs to the name.
INSTANTIATE_TEST_SUITE_P(
    CountryAndPostcode, ParsePlaceStringTest,
    ::testing::Values(
        // text, Nat, PLZ, Ort, Tz, Zusatz, suffix, uncertainty, place text
        ParseCase{"D-12345 Musterstadt", "D", "12345", "Musterstadt", "", "", "", "", "Musterstadt"},
        ParseCase{"D 12345 Musterstadt", "D", "12345", "Musterstadt", "", "", "", "", "Musterstadt"},
        ParseCase{"12345 Musterstadt", "", "12345", "Musterstadt", "", "", "", "", "Musterstadt"},
        ParseCase{"DE-12345 Musterstadt-Nord", "DE", "12345", "Musterstadt-Nord", "", "", "", "", "Musterstadt-Nord"},
        ParseCase{"DE 12345 Musterstadt", "DE", "12345", "Musterstadt", "", "", "", "", "Musterstadt"},
        ParseCase{"USA 12345 Springfield", "USA", "12345", "Springfield", "", "", "", "", "Springfield"},
        ParseCase{"W-8000 München", "W", "8000", "München", "", "", "", "", "München"},
        ParseCase{"D,12345 Musterstadt", "D", "12345", "Musterstadt", "", "", "", "", "Musterstadt"},
        // Seven digits are no postcode; the digits still do not reach the name.
        ParseCase{"1234567 Altdorf", "", "", "Altdorf", "", "", "", "", "Altdorf"},
        ParseCase{"Au", "", "", "Au", "", "", "", "", "Au"},
        ParseCase{"USA Chicago", "USA", "", "Chicago", "", "", "", "", "Chicago"},
        ParseCase{"A-Wien", "A", "", "Wien", "", "", "", "", "Wien"},
        ParseCase{"Bad Tölz", "", "", "Bad Tölz", "", "", "", "", "Bad Tölz"},
        ParseCase{"St. Gallen", "", "", "St. Gallen", "", "", "", "", "St. Gallen"},
        ParseCase{"Ulm a.d. Donau", "", "", "Ulm", "a.d.", "Donau", "", "", "Ulm a.d. Donau"}));

// A postcode has three to six characters, counted with the hyphen or comma that opens it.
// "D-123456" therefore has seven and fails, while in "DE 123456" the blank does not count and the
// six digits pass. The limit on the start can be traced too: in "ABCD 12345" the first digit is
// the sixth character, in "ABCDE 12345" the seventh.
INSTANTIATE_TEST_SUITE_P(
    PostcodeLengthAndCharacters, ParsePlaceStringTest,
    ::testing::Values(
        // The start character counts: "-12" is three characters, the hyphen is dropped.
        ParseCase{"D-12 Dorf", "D", "12", "Dorf", "", "", "", "", "Dorf"},
        ParseCase{"12 Dorf", "", "", "Dorf", "", "", "", "", "Dorf"},
        ParseCase{"123 Dorf", "", "123", "Dorf", "", "", "", "", "Dorf"},
        ParseCase{"123456 Dorf", "", "123456", "Dorf", "", "", "", "", "Dorf"},
        ParseCase{"DE 123456 Dorf", "DE", "123456", "Dorf", "", "", "", "", "Dorf"},
        // Hyphen and six digits are seven characters: no postcode, the text stays whole.
        ParseCase{"D-123456 Dorf", "", "", "D-123456 Dorf", "", "", "", "", "D-123456 Dorf"},
        ParseCase{"12.345 Dorf", "", "12.345", "Dorf", "", "", "", "", "Dorf"},
        ParseCase{"1000w Dorf", "", "1000w", "Dorf", "", "", "", "", "Dorf"},
        // A "," opens a postcode but does not continue one.
        ParseCase{"12,345 Dorf", "", "", "Dorf", "", "", "", "", "Dorf"},
        // The start must lie within the first six characters.
        ParseCase{"ABCD 12345 Dorf", "ABC", "12345", "Dorf", "", "", "", "", "Dorf"},
        ParseCase{"ABCDE 12345 Dorf", "", "", "ABCDE 12345 Dorf", "", "", "", "", "ABCDE 12345 Dorf"},
        // The character right after the postcode is skipped, whatever it is ...
        ParseCase{"D-12345/Musterstadt", "D", "12345", "Musterstadt", "", "", "", "", "Musterstadt"},
        // ... but a hyphen there continues the postcode, which is then too long.
        ParseCase{"D-12345-Musterstadt", "D", "", "Musterstadt", "", "", "", "", "Musterstadt"}));

// The separator that stands first in the text makes the split, and later ones stay in the
// addition: "Kirchberg b. Wien, Niederösterreich" splits at "b." and keeps its comma. In
// "Musterstadt/" nothing follows the separator, so Tz is empty although the place text still shows
// the "/".
INSTANTIATE_TEST_SUITE_P(
    SeparatorsAndSuffix, ParsePlaceStringTest,
    ::testing::Values(
        ParseCase{"Neustadt a.d. Weinstraße", "", "", "Neustadt", "a.d.", "Weinstraße", "", "", "Neustadt a.d. Weinstraße"},
        ParseCase{"Mülheim a. d. Ruhr", "", "", "Mülheim", "a. d.", "Ruhr", "", "", "Mülheim a. d. Ruhr"},
        ParseCase{"Frankfurt a. Main", "", "", "Frankfurt", "a.", "Main", "", "", "Frankfurt a. Main"},
        ParseCase{"Kirchberg b. Wien, Niederösterreich", "", "", "Kirchberg", "b.", "Wien, Niederösterreich", "", "", "Kirchberg b. Wien, Niederösterreich"},
        ParseCase{"Frankfurt/Main", "", "", "Frankfurt", "/", "Main", "", "", "Frankfurt/Main"},
        ParseCase{"Lindenau, Musterstadt", "", "", "Lindenau", ",", "Musterstadt", "", "", "Lindenau, Musterstadt"},
        ParseCase{"Immenstadt i. Allgäu", "", "", "Immenstadt", "i.", "Allgäu", "", "", "Immenstadt i. Allgäu"},
        ParseCase{"Neustadt Kr. Coburg", "", "", "Neustadt", "Kr.", "Coburg", "", "", "Neustadt Kr. Coburg"},
        ParseCase{"Neustadt Lkr. Coburg", "", "", "Neustadt", "Lkr.", "Coburg", "", "", "Neustadt Lkr. Coburg"},
        ParseCase{"Altdorf>Nürnberg", "", "", "Altdorf", ">", "Nürnberg", "", "", "Altdorf>Nürnberg"},
        // The word forms need the blank before them.
        ParseCase{"Hausb.Wien", "", "", "Hausb.Wien", "", "", "", "", "Hausb.Wien"},
        ParseCase{"D-12345 Neustadt a.d. Weinstraße", "D", "12345", "Neustadt", "a.d.", "Weinstraße", "", "", "Neustadt a.d. Weinstraße"},
        ParseCase{"Musterstadt #12", "", "", "Musterstadt", "", "", "12", "", "Musterstadt #12"},
        ParseCase{"Musterstadt, Musterkreis #A3", "", "", "Musterstadt", ",", "Musterkreis", "A3", "", "Musterstadt, Musterkreis #A3"},
        // Separators inside the suffix do not split the place.
        ParseCase{"Musterstadt #Haus 3/4, hinten", "", "", "Musterstadt", "", "", "Haus 3/4, hinten", "", "Musterstadt #Haus 3/4, hinten"},
        ParseCase{"Musterstadt/", "", "", "Musterstadt", "", "", "", "", "Musterstadt/"}));

// The mark may stand anywhere. One "(?)" and one plain "?" can both go, so "Muster(?)stadt?"
// becomes "Musterstadt". Taking "(?)" out of "Musterstadt (?) #5" leaves the blanks of both sides
// behind: the place text keeps the two, the name is trimmed.
INSTANTIATE_TEST_SUITE_P(
    UncertaintyAndFirstCharacter, ParsePlaceStringTest,
    ::testing::Values(
        ParseCase{"Musterstadt (?)", "", "", "Musterstadt", "", "", "", "?", "Musterstadt"},
        ParseCase{"Muster?stadt", "", "", "Musterstadt", "", "", "", "?", "Musterstadt"},
        ParseCase{"(?) Musterstadt", "", "", "Musterstadt", "", "", "", "?", "Musterstadt"},
        ParseCase{"Muster(?)stadt?", "", "", "Musterstadt", "", "", "", "?", "Musterstadt"},
        ParseCase{"Musterstadt (?) #5", "", "", "Musterstadt", "", "", "5", "?", "Musterstadt  #5"},
        // Only one "?" is removed; the one left keeps the text from being parsed.
        ParseCase{"??Musterstadt", "", "", "", "", "", "", "?", ""},
        ParseCase{"bei Musterstadt", "", "", "", "", "", "", "", ""},
        ParseCase{"bei Musterstadt (?)", "", "", "", "", "", "", "?", ""},
        ParseCase{"", "", "", "", "", "", "", "", ""},
        ParseCase{"Äpfelbach", "", "", "Äpfelbach", "", "", "", "", "Äpfelbach"},
        ParseCase{"Île-de-France", "", "", "Île-de-France", "", "", "", "", "Île-de-France"},
        ParseCase{"Ørsted", "", "", "Ørsted", "", "", "", "", "Ørsted"},
        // The multiplication sign and lower-case accented letters do not begin a place.
        ParseCase{"×Dorf", "", "", "", "", "", "", "", ""},
        ParseCase{"ßdorf", "", "", "", "", "", "", "", ""},
        ParseCase{"über Musterstadt", "", "", "", "", "", "", "", ""}));

// Places of every country begin with a capital of their own script; the start rule and the
// name's first letter are those of any script, country codes stay Latin.
INSTANTIATE_TEST_SUITE_P(
    CapitalsOfEveryScript, ParsePlaceStringTest,
    ::testing::Values(
        ParseCase{"Łódź", "", "", "Łódź", "", "", "", "", "Łódź"},
        ParseCase{"Česká Lípa", "", "", "Česká Lípa", "", "", "", "", "Česká Lípa"},
        ParseCase{"Šumperk", "", "", "Šumperk", "", "", "", "", "Šumperk"},
        ParseCase{"Žatec", "", "", "Žatec", "", "", "", "", "Žatec"},
        ParseCase{"Świnoujście", "", "", "Świnoujście", "", "", "", "", "Świnoujście"},
        ParseCase{"İstanbul", "", "", "İstanbul", "", "", "", "", "İstanbul"},
        ParseCase{"Œuilly", "", "", "Œuilly", "", "", "", "", "Œuilly"},
        ParseCase{"Москва", "", "", "Москва", "", "", "", "", "Москва"},
        ParseCase{"Θεσσαλονίκη", "", "", "Θεσσαλονίκη", "", "", "", "", "Θεσσαλονίκη"},
        ParseCase{"Ηράκλειο, Κρήτη", "", "", "Ηράκλειο", ",", "Κρήτη", "", "", "Ηράκλειο, Κρήτη"},
        ParseCase{"Ústí nad Labem", "", "", "Ústí nad Labem", "", "", "", "", "Ústí nad Labem"},
        // A title-case letter (the Croatian digraph) is a capital too.
        ParseCase{"ǅakovo", "", "", "ǅakovo", "", "", "", "", "ǅakovo"},
        // Postcodes before them, and the non-letters before the name, go as before.
        ParseCase{"PL 90001 Łódź", "PL", "90001", "Łódź", "", "", "", "", "Łódź"},
        ParseCase{"101000 Москва", "", "101000", "Москва", "", "", "", "", "Москва"},
        ParseCase{"1234567 Žatec", "", "", "Žatec", "", "", "", "", "Žatec"},
        ParseCase{"Łódź (?)", "", "", "Łódź", "", "", "", "?", "Łódź"},
        // A lower-case start of any script is still no place.
        ParseCase{"под Москвой", "", "", "", "", "", "", "", ""},
        ParseCase{"łąka", "", "", "", "", "", "", "", ""},
        ParseCase{"σε Αθήνα", "", "", "", "", "", "", "", ""}));

// A separator is taken only below position 99.
TEST(PlaceSeparator, PositionLimit) {
    // Positions count from one: 97 letters put the "/" at position 98, the last at which it splits
    // the place.
    const QString at98 = QString(97, u'A') + QStringLiteral("/x");
    ParsedPlace p = ParsePlaceString(at98);
    EXPECT_EQ(p.Ort, QString(97, u'A'));
    EXPECT_EQ(p.Tz, QStringLiteral("/"));
    EXPECT_EQ(p.Zusatz, QStringLiteral("x"));

    // One letter more moves the "/" to position 99. There is then no split at all, and the whole
    // text including "/x" becomes the name.
    const QString at99 = QString(98, u'A') + QStringLiteral("/x");
    p = ParsePlaceString(at99);
    EXPECT_EQ(p.Ort, at99);
    EXPECT_TRUE(p.Tz.isEmpty());
    EXPECT_TRUE(p.Zusatz.isEmpty());
}

// ---- SplitCountryPostcode --------------------------------------------------------------

struct CountryCase {
    const char* text;
    // True when a postcode was found, not when a country code was: "USA Chicago" gives false
    // although the code is split off. Callers have to look at nat separately.
    bool found;
    // The remaining text, trimmed at both ends in the false case as well.
    const char* rest;
    const char* plz;
    const char* nat;
};

void PrintTo(const CountryCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SplitCountryPostcodeTest : public ::testing::TestWithParam<CountryCase> {};

TEST_P(SplitCountryPostcodeTest, Splits) {
    const CountryCase& c = GetParam();
    // All three outputs start with "old", so a case fails if the routine leaves one of them
    // untouched. They are expected to be written even when the result is false.
    QString rest = QStringLiteral("old"), plz = QStringLiteral("old"), nat = QStringLiteral("old");
    EXPECT_EQ(SplitCountryPostcode(u8(c.text), rest, plz, nat), c.found);
    EXPECT_EQ(rest, u8(c.rest));
    EXPECT_EQ(plz, u8(c.plz));
    EXPECT_EQ(nat, u8(c.nat));
}

// With a postcode the code is made from the capitals in front of it: "Dor 123" gives "D" and an
// empty rest. Without one, up to three capitals pass ("USA Chicago"), but four do not ("USAX
// Chicago"), and the text stays whole. The digits of "1234567 Altdorf" also stay in the rest here,
// whereas ParsePlaceString gives a name without them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCountryPostcodeTest,
    ::testing::Values(
        CountryCase{"D-12345 Musterstadt", true, "Musterstadt", "12345", "D"},
        CountryCase{"  D-12345 Musterstadt  ", true, "Musterstadt", "12345", "D"},
        CountryCase{"Ulm", false, "Ulm", "", ""},
        CountryCase{"  Ulm   ", false, "Ulm", "", ""},
        CountryCase{"1234567 Altdorf", false, "1234567 Altdorf", "", ""},
        CountryCase{"USA Chicago", false, "Chicago", "", "USA"},
        CountryCase{"USAX Chicago", false, "USAX Chicago", "", ""},
        CountryCase{"Bad Tölz", false, "Bad Tölz", "", ""},
        // The postcode must begin before the last character.
        CountryCase{"Dorf5", false, "Dorf5", "", ""},
        CountryCase{"Dor 123", true, "", "123", "D"},
        // Lower-case text carries no country code.
        CountryCase{"usa Chicago", false, "usa Chicago", "", ""},
        CountryCase{"d-12345 Musterstadt", true, "Musterstadt", "12345", ""}));

// ---- the splitting routines on their own ------------------------------------------------

TEST(SplitPlaceName, DropsABarePostcodeButNotACountryPrefix) {
    // The first argument is both input and output: it goes in as the whole text and comes back as
    // the name alone.
    QString p = QStringLiteral("12345 Musterstadt"), z, tz, suffix;
    SplitPlaceName(p, z, tz, suffix);
    EXPECT_EQ(p, QStringLiteral("Musterstadt"));

    // The text begins with a letter, so there is nothing in front of the name to drop. A country
    // prefix has to be taken off beforehand, as SplitCountryPostcode does.
    p = QStringLiteral("D-12345 Musterstadt");
    SplitPlaceName(p, z, tz, suffix);
    EXPECT_EQ(p, QStringLiteral("D-12345 Musterstadt"));

    // Everything up to the first letter goes, here two groups of digits and the blanks between
    // them, and the blank at the end is trimmed.
    p = QStringLiteral(" 12 34 Dorf ");
    SplitPlaceName(p, z, tz, suffix);
    EXPECT_EQ(p, QStringLiteral("Dorf"));
}

TEST(SplitPlaceName, SeparatorWithoutAdditionLeavesNoSeparator) {
    // The comma is found, but only a blank follows it, so the addition is empty after trimming and
    // the separator is cleared with it. Starting tz with "x" shows that the call empties it.
    QString p = QStringLiteral("Musterstadt, "), z, tz = QStringLiteral("x"), suffix;
    SplitPlaceName(p, z, tz, suffix);
    EXPECT_EQ(p, QStringLiteral("Musterstadt"));
    EXPECT_TRUE(z.isEmpty());
    EXPECT_TRUE(tz.isEmpty());
}

TEST(SplitAtPlaceSeparator, WritesTheSuffixOnlyWhenThereIsOne) {
    // Since the suffix is left alone when the text has no "#", a caller that reuses the variable
    // has to clear it first or it keeps the value of the previous place.
    QString p = QStringLiteral("Frankfurt/Main"), z, tz, suffix = QStringLiteral("keep");
    SplitAtPlaceSeparator(p, z, tz, suffix);
    EXPECT_EQ(suffix, QStringLiteral("keep"));
    EXPECT_EQ(p, QStringLiteral("Frankfurt"));

    p = QStringLiteral("Frankfurt # Römer ");
    // The text is cut at the "#" and the suffix trimmed. z and tz still hold "Main" and "/" from
    // the call before, so the checks below show that a text without a separator empties them.
    SplitAtPlaceSeparator(p, z, tz, suffix);
    EXPECT_EQ(suffix, u8("Römer"));
    // No separator: the place keeps its text (untrimmed), addition and separator are emptied.
    EXPECT_EQ(p, QStringLiteral("Frankfurt "));
    EXPECT_TRUE(z.isEmpty());
    EXPECT_TRUE(tz.isEmpty());
}

TEST(SplitAtPlaceSeparator, EarlierListEntryWinsATie) {
    // " a.d." and " a." both stand at the same place; " a.d." comes first in the list.
    QString p = u8("Neustadt a.d. Weinstraße"), z, tz, suffix;
    // The order of the list matters: if " a." were tried first and won, the separator would be
    // "a." and the addition "d. Weinstraße". A longer form has to stand before the shorter one it
    // begins with.
    SplitAtPlaceSeparator(p, z, tz, suffix);
    EXPECT_EQ(tz, QStringLiteral("a.d."));
    EXPECT_EQ(z, u8("Weinstraße"));
}

TEST(SplitPlaceNameSimple, KeepsBlanksAndTheCallersSeparator) {
    QString p = QStringLiteral("12345 Musterstadt"), z = QStringLiteral("old"), tz = QStringLiteral("b.");
    // No separator is found here: the addition is emptied, but tz keeps "b.", unlike in
    // SplitAtPlaceSeparator, which empties both. The digits go, and the blank behind them stays at
    // the front of the name.
    SplitPlaceNameSimple(p, z, tz);
    EXPECT_EQ(p, QStringLiteral(" Musterstadt"));
    EXPECT_TRUE(z.isEmpty());
    EXPECT_EQ(tz, QStringLiteral("b."));

    // "#" alone does not start a split ...
    p = QStringLiteral("Musterstadt #3");
    SplitPlaceNameSimple(p, z, tz);
    EXPECT_EQ(p, QStringLiteral("Musterstadt #3"));

    // ... but a split drops the suffix.
    p = QStringLiteral("Frankfurt/Main #3");
    // Now there is a split, so tz is overwritten with "/". The addition ends before the "#", which
    // turns "Main #3" into "Main"; with no suffix parameter the "3" is lost to the caller.
    SplitPlaceNameSimple(p, z, tz);
    EXPECT_EQ(p, QStringLiteral("Frankfurt"));
    EXPECT_EQ(z, QStringLiteral("Main"));
    EXPECT_EQ(tz, QStringLiteral("/"));
}

// ---- display form ---------------------------------------------------------------------

PlaceRecord record(const char* ort, const char* tz, const char* zusatz, const char* plz = "",
                   const char* nat = "") {
    // Postcode and country code default to empty, so the tests of the plain name can leave them
    // out. The order of the arguments is name, separator, addition.
    PlaceRecord r;
    r.Ort = u8(ort);
    r.Tz = u8(tz);
    r.Zusatz = u8(zusatz);
    r.PLZ = u8(plz);
    r.Nat = u8(nat);
    return r;
}

TEST(FormatPlaceName, WritesEachSeparatorItsWay) {
    // Word separators get a blank on both sides, "/" none, "," one behind it and ">" one on each
    // side.
    EXPECT_EQ(FormatPlaceName(record("Neustadt", "a.d.", "Weinstraße")), u8("Neustadt a.d. Weinstraße"));
    EXPECT_EQ(FormatPlaceName(record("Frankfurt", "/", "Main")), QStringLiteral("Frankfurt/Main"));
    EXPECT_EQ(FormatPlaceName(record("Lindenau", ",", "Musterstadt")), QStringLiteral("Lindenau, Musterstadt"));
    // The parser also takes "Altdorf>Nürnberg", but the display form adds the blanks, so that
    // spelling does not come back unchanged.
    EXPECT_EQ(FormatPlaceName(record("Altdorf", ">", "Nürnberg")), u8("Altdorf > Nürnberg"));
    // Without an addition the separator is not written, even if the record holds one.
    EXPECT_EQ(FormatPlaceName(record("Musterstadt", "/", "")), QStringLiteral("Musterstadt"));
}

TEST(CurrentPlaceText, PrefixNeedsCountryAndPostcode) {
    EXPECT_EQ(CurrentPlaceText(record("Musterstadt", "", "", "12345", "D"), true),
              QStringLiteral("D 12345 Musterstadt"));
    EXPECT_EQ(CurrentPlaceText(record("Musterstadt", "", "", "12345", "D"), false),
              QStringLiteral("Musterstadt"));
    // A postcode alone gives no prefix; the country code has to be there too.
    EXPECT_EQ(CurrentPlaceText(record("Musterstadt", "", "", "12345", ""), true),
              QStringLiteral("Musterstadt"));
    // A postcode made of a blank counts as missing, so no "D" is left standing alone before the
    // name.
    EXPECT_EQ(CurrentPlaceText(record("Musterstadt", "", "", " ", "D"), true),
              QStringLiteral("Musterstadt"));
    EXPECT_EQ(CurrentPlaceText(record("Frankfurt", "/", "Main", "60311", "D"), true),
              QStringLiteral("D 60311 Frankfurt/Main"));
}

// Parsing the display form of a parsed string gives the same parts again, and for strings
// written the way the display form writes them, the same string.
TEST(PlaceStringRoundTrip, DisplayFormParsesToTheSameParts) {
    // Each text is already spelled as the display form spells it, because the loop expects the
    // very same string back. "Altdorf>Nürnberg" would parse well but fail here, as it is shown
    // with blanks around the ">".
    const char* texts[] = {"Neustadt a.d. Weinstraße", "Frankfurt/Main", "Lindenau, Musterstadt",
                           "Kirchberg b. Wien, Niederösterreich", "Mülheim a. d. Ruhr",
                           "Neustadt Lkr. Coburg", "Immenstadt i. Allgäu", "Altdorf > Nürnberg",
                           "Bad Tölz", "St. Gallen", "Musterstadt-Nord"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const ParsedPlace p = ParsePlaceString(u8(t));
        // A fresh record for each text, so no part of the previous place is carried over. The
        // texts have no prefix or suffix, and these three parts are enough to rebuild them.
        PlaceRecord r;
        r.Ort = p.Ort;
        r.Tz = p.Tz;
        r.Zusatz = p.Zusatz;
        const QString shown = FormatPlaceName(r);
        EXPECT_EQ(shown, u8(t));
        // The second parse compares the parts, not the string, and so shows that the formatter
        // writes each separator in a form the parser recognises again.
        const ParsedPlace again = ParsePlaceString(shown);
        EXPECT_EQ(again.Ort, p.Ort);
        EXPECT_EQ(again.Tz, p.Tz);
        EXPECT_EQ(again.Zusatz, p.Zusatz);
    }
}

TEST(PlaceStringRoundTrip, PostcodeFormParsesBack) {
    // Code and postcode are joined by a blank here, as CurrentPlaceText writes them. "D-12345
    // Musterstadt" would give the same parts but come back with a blank in place of the hyphen.
    const char* texts[] = {"D 12345 Musterstadt", "A 1010 Wien", "CH 8001 Zürich", "D 60311 Frankfurt/Main",
                           "D 67433 Neustadt a.d. Weinstraße"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const ParsedPlace p = ParsePlaceString(u8(t));
        PlaceRecord r;
        r.Ort = p.Ort;
        r.Tz = p.Tz;
        r.Zusatz = p.Zusatz;
        // Unlike the loop above, this one also carries postcode and country code over; without
        // both, CurrentPlaceText would leave the prefix out.
        r.PLZ = p.PLZ;
        r.Nat = p.Nat;
        EXPECT_EQ(CurrentPlaceText(r, true), u8(t));
    }
}

// ---- PlaceMatches -----------------------------------------------------------------------

struct MatchCase {
    const char* ort;
    const char* zusatz;
    // The string as a user may have typed it, with prefix, addition or suffix; ort and zusatz are
    // the separate fields it is compared with.
    const char* placeString;
    // The kind of comparison. The cases use 0, 1 and 2; the values 3 and -1 on either side of them
    // match nothing, even when the names are equal.
    int comparison;
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.ort << " / " << c.zusatz << " ~ \"" << c.placeString << "\" #" << c.comparison;
}

class PlaceMatchesTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PlaceMatchesTest, Compares) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(PlaceMatches(u8(c.ort), u8(c.zusatz), u8(c.placeString), c.comparison), c.matches);
}

// The country prefix and the "#" suffix do not count in the comparison, but a "(?)" prevents a
// match. Folding case too early would lose the code: "a-wien" no longer begins with a capital, so
// "a" would not be split off and "Wien" would not be found.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceMatchesTest,
    ::testing::Values(
        MatchCase{"Musterstadt", "", "D-12345 Musterstadt", 0, true},
        MatchCase{"musterstadt", "", "D-12345 MUSTERSTADT", 0, true},
        MatchCase{"Musterstadt", "", "Musterstadt (?)", 0, false},
        MatchCase{"Musterstadt", "", "Musterstadt #12", 0, true},
        MatchCase{"Lindenau", "Musterstadt", "Lindenau, Musterstadt", 0, true},
        MatchCase{"Lindenau", "Musterstadt", "Lindenau, Musterstadt", 1, true},
        MatchCase{"Lindenau", "Anderswo", "Lindenau, Musterstadt", 1, false},
        MatchCase{"Lindenau", "", "Lindenau, Musterstadt", 2, false},
        MatchCase{"Lindenau", "", "Lindenau", 2, true},
        MatchCase{"Lindenau", "", "Lindenau", 3, false},
        MatchCase{"Lindenau", "", "Lindenau", -1, false},
        // Country codes and the capital separators are recognised before case is folded.
        MatchCase{"Wien", "", "A-Wien", 0, true},
        MatchCase{"Chicago", "", "USA Chicago", 0, true},
        MatchCase{"Neustadt", "Coburg", "Neustadt Kr. Coburg", 1, true},
        MatchCase{"neustadt", "coburg", "Neustadt Lkr. Coburg", 1, true}));

}  // namespace

}  // namespace unit_placestring_test
