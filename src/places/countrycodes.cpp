/*
 * Translates between car codes and ISO country codes and turns region codes into territory codes.
 * CodeLists() builds the tables once; a lookup finds the row of a code in one list with
 * IndexOfCode and reads the same row of the partner list. ConvertCountryTerritory builds on this:
 * it first converts the country and then picks the rule for the territory by the resulting car
 * code.
 */
#include "places/countrycodes.h"

#include "common/textroutines.h"

namespace places {

namespace {

QStringList listOf(std::initializer_list<const char*> codes) {
    QStringList l;
    l.reserve(qsizetype(codes.size()));
    for (const char* c : codes)
        l << QString::fromLatin1(c);
    return l;
}

CountryCodeLists buildLists() {
    CountryCodeLists c;
    // Row n of the one list belongs to row n of the other.
    c.carCodes = listOf({
        "A",   "AFG", "AG",  "AL",  "AND", "ANG", "ANT", "ARM", "AUS", "B",    // 0-9
        "BG",  "BIH", "BOL", "BR",  "BY",  "C",   "CDN", "CH",  "CO",  "CZ",   // 10-19
        "D",   "DK",  "DOM", "DZ",  "E",   "EC",  "ER",  "ES",  "EST", "ET",   // 20-29
        "F",   "FIN", "FJI", "FL",  "GB",  "GCA", "GE",  "GR",  "H",   "HK",   // 30-39
        "HR",  "I",   "IL",  "IND", "IR",  "IRL", "IS",  "J",   "KAZ", "KGZ",  // 40-49
        "KS",  "L",   "LBY", "LT",  "LV",  "M",   "MA",  "MAL", "MC",  "MD",   // 50-59
        "MEX", "MK",  "MS",  "N",   "NAM", "NL",  "NZ",  "P",   "PI",  "PL",   // 60-69
        "PY",  "RA",  "RC",  "RCA", "RCH", "RFC", "RI",  "RL",  "RO",  "ROU",  // 70-79
        "RUS", "S",   "SK",  "SLO", "SU",  "SYR", "TN",  "TR",  "UA",  "USA",  // 80-89
        "UZB", "VRC", "YU",  "YV",  "ZA"});                                    // 90-94
    // A new country needs an entry at the same row in both lists, or all later rows shift against
    // each other. ISO codes may repeat: "RU" stands in row 80 (RUS) and row 84 (SU).
    c.isoCodes = listOf({
        "AT", "AF", "AG", "AL", "AD", "AO", "AN", "AM", "AU", "BE",  // 0-9
        "BG", "BA", "BO", "BR", "BY", "CU", "CA", "CH", "CO", "CZ",  // 10-19
        "DE", "DK", "DO", "DZ", "ES", "EC", "ER", "SV", "EE", "EG",  // 20-29
        "FR", "FI", "FJ", "LI", "GB", "GT", "GE", "GR", "HU", "HK",  // 30-39
        "HR", "IT", "IL", "IN", "IR", "IE", "IS", "JP", "KZ", "KG",  // 40-49
        "CS", "LU", "LY", "LT", "LV", "MT", "MA", "MY", "MC", "MD",  // 50-59
        "MX", "MK", "MU", "NO", "NA", "NL", "NZ", "PT", "PH", "PL",  // 60-69
        "PY", "AR", "TW", "CF", "CL", "CM", "ID", "LB", "RO", "UY",  // 70-79
        "RU", "SE", "SK", "SI", "RU", "SY", "TN", "TR", "UA", "US",  // 80-89
        "UZ", "CN", "YU", "VE", "ZA"});                              // 90-94
    // The position is the region number, with the whole country at 0: 9 gives "WIE". Reordering
    // would change the result.
    c.austrian = listOf({"A", "BGL", "KAE", "NOE", "OOE", "SBG", "STM", "TIR", "VBG", "WIE"});
    // Used only to test membership, so the order has no effect.
    c.belgian = listOf({"VLG", "VAN", "VLI", "VOV", "VBR", "VWV", "WAL", "WHT", "WLG", "WLX",
                        "WNA", "WBR", "BRU"});
    // Position 0 belongs to region number 81, so 81 to 85 are covered.
    c.danish = listOf({"NJ", "MJ", "SD", "HR", "SL"});
    // Indexed by the admin number: 0 is the whole country, 20 is "VEN".
    c.italian = listOf({"I",   "ABR", "BAS", "CAL", "CAM", "EMI", "FVG", "LAZ", "LIG", "LOM", "MAR",
                        "MOL", "PIE", "PUG", "SAR", "SIC", "TOS", "TAA", "UMB", "AOS", "VEN"});
    // The service gives the older two-character region codes and the newer one-letter ones;
    // both lead to the same territory code.
    c.frenchRegions = listOf({
        "00", "97", "98", "99", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8",  // 0-11
        "A9", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "C1", "B",   // 12-23
        "C",  "P",  "E",  "D",  "F",  "G",  "A",  "I",  "Q",  "J",  "H",  "K",   // 24-35
        "L",  "M",  "N",  "O",  "R",  "S",  "T",  "U",  "V",  "GF", "RE"});      // 36-46
    // Runs parallel to frenchRegions: "A8" in row 11 and "J" in row 33 both give "IF".
    c.frenchFoko = listOf({
        "F",  "AQ", "AU", "NB", "BO", "BR", "CE", "CA", "CO", "FC", "NH", "IF",  // 0-11
        "LR", "LI", "LO", "MP", "NO", "PL", "PI", "PC", "PA", "RA", "AL", "AQ",  // 12-23
        "AU", "NB", "BR", "BO", "CE", "CA", "AL", "FC", "NH", "IF", "CO", "LR",  // 24-35
        "LI", "LO", "MP", "NO", "PL", "PI", "PC", "PA", "RA", "AG", "RE"});      // 36-46
    return c;
}

// The entry at a position, or false when the position lies outside the list.
bool entryAt(const QStringList& list, int position, QString& out) {
    // On failure the output keeps its former value.
    if (position < 0 || position >= list.size())
        return false;
    out = list[position];
    return true;
}

int numberOrMinusOne(const QString& text) {
    // -1 marks a text that is no number; entryAt() rejects it as a position.
    return IsAllDigits(text) ? StrToIntOrZero(text) : -1;
}

}  // namespace

const CountryCodeLists& CodeLists() {
    // Built at the first call and kept until the program ends, so references to the lists stay
    // valid.
    static const CountryCodeLists lists = buildLists();
    return lists;
}

int IndexOfCode(const QStringList& list, const QString& code) {
    // Ignores case, and the first match wins, which settles codes that occur twice.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(code, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString CarCodeToIso(const QString& carCode) {
    const CountryCodeLists& c = CodeLists();
    const int row = IndexOfCode(c.carCodes, carCode);
    return row < 0 ? QString() : c.isoCodes[row];
}

QString IsoToCarCode(const QString& isoCode) {
    const CountryCodeLists& c = CodeLists();
    const int row = IndexOfCode(c.isoCodes, isoCode);
    // Not an exact inverse of CarCodeToIso: "SU" gives "RU", and "RU" gives "RUS" from the earlier
    // row.
    return row < 0 ? QString() : c.carCodes[row];
}

QString QueryCountryCode(const QString& nat) {
    if (!IsAllLetters(nat))
        return QString();
    QString country = nat;
    // Must come before the lookup, since the car code list has "GB" but not "UK".
    ReplaceAll(country, QStringLiteral("UK"), QStringLiteral("GB"));
    const QString iso = CarCodeToIso(country);
    // A code missing from the car list passes through, so "DE" stays "DE". One found there is read
    // as a car code even if it is also an ISO code: "ES" gives "SV".
    return iso.isEmpty() ? country : iso;
}

bool ConvertCountryTerritory(QString& country, QString& territory, const QString& adminCode) {
    const int adminNumber = numberOrMinusOne(adminCode);
    const int subdivisionNumber = numberOrMinusOne(territory);

    const QString car = IsoToCarCode(country);
    // An unknown country leaves both arguments unchanged.
    if (car.isEmpty())
        return false;
    // Changed before the territory is looked at: if that fails, the result is false but the
    // country is already a car code.
    country = car;

    const CountryCodeLists& c = CodeLists();
    // Countries without a branch below keep their territory and succeed.
    bool ok = true;
    QString t = territory;
    if (country == QLatin1String("A")) {
        ok = entryAt(c.austrian, subdivisionNumber, t);
    } else if (country == QLatin1String("B")) {
        // The territory has to be a known code already and is kept as given.
        ok = IndexOfCode(c.belgian, territory) >= 0;
    } else if (country == QLatin1String("DK")) {
        // "82" leads to position 1, "MJ"; numbers outside 81 to 85 fail.
        ok = subdivisionNumber >= 0 && entryAt(c.danish, subdivisionNumber - 81, t);
    } else if (country == QLatin1String("F")) {
        const int row = IndexOfCode(c.frenchRegions, territory);
        ok = row >= 0 && entryAt(c.frenchFoko, row, t);
    } else if (country == QLatin1String("FL")) {
        t = QStringLiteral("LIE");
    } else if (country == QLatin1String("L")) {
        t = QStringLiteral("LUX");
    } else if (country == QLatin1String("I")) {
        // Here the admin code decides, not the territory: "5" gives "EMI".
        ok = entryAt(c.italian, adminNumber, t);
    }
    if (ok)
        territory = t;
    return ok;
}

bool IsBavarianTerritory(const QString& territory) {
    static const QStringList bavarian{QStringLiteral("BY"),  QStringLiteral("OFR"),
                                      QStringLiteral("MFR"), QStringLiteral("UFR"),
                                      QStringLiteral("SWA"), QStringLiteral("OBY"),
                                      QStringLiteral("NBY"), QStringLiteral("OPF")};
    // The entries are upper case, so converting the argument makes the test ignore case.
    return bavarian.contains(territory.toUpper());
}

}  // namespace places
