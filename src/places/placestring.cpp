#include "places/placestring.h"

#include "common/charclasses.h"
#include "common/textroutines.h"

namespace places {

namespace {

using textclass::trimmed;

// Characters a postcode is made of; a "," may only open one.
bool isPostcodeChar(QChar c) {
    return IsDigitChar(c) || c == u'-' || c == u'.' || c == u'w';
}

bool isPostcodeStart(QChar c) { return isPostcodeChar(c) || c == u','; }

// The character (or surrogate pair) at i as one code point.
char32_t codePointAt(const QString& text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

// The first characters a place string must begin with to be parsed: a digit, "-", ".",
// "w" or a capital letter of any script ("Łódź", "Москва", "Θεσσαλονίκη"); a text that
// begins in lower case ("bei Musterstadt") names no place.
bool mayBeginPlace(const QString& text) {
    const QChar c = text[0];
    if (IsDigitChar(c) || c == u'-' || c == u'.' || c == u'w')
        return true;
    const char32_t u = codePointAt(text, 0);
    return QChar::isUpper(u) || QChar::isTitleCase(u);
}

// The length of the run of non-letters (of any script) at the front of a text.
qsizetype leadingNonLetters(const QString& text) {
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t u = codePointAt(text, i);
        if (QChar::isLetter(u))
            break;
        i += QChar::requiresSurrogates(u) ? 2 : 1;
    }
    return i;
}

// Every character that is not a capital A-Z becomes a blank; the result is trimmed.
QString capitalsOnly(const QString& text) {
    QString r = text;
    for (qsizetype i = 0; i < r.size(); ++i)
        if (!textclass::isAsciiUpper(r[i]))
            r[i] = u' ';
    return trimmed(r);
}

bool holdsAnyOf(const QString& text, const QString& chars) {
    for (QChar c : chars)
        if (text.contains(c))
            return true;
    return false;
}

}  // namespace

const std::array<QString, kSeparatorCount>& PlaceSeparatorWords() {
    static const std::array<QString, kSeparatorCount> words{
        QStringLiteral(" b."),   QStringLiteral("/"),   QStringLiteral(" i."),
        QStringLiteral(" a.d."), QStringLiteral(" a. d."), QStringLiteral(" a."),
        QStringLiteral(","),     QStringLiteral(" Kr."), QStringLiteral(" Lkr."),
        QStringLiteral(">")};
    return words;
}

bool SplitCountryPostcode(const QString& text, QString& rest, QString& plz, QString& nat) {
    rest = trimmed(text);
    plz.clear();
    nat.clear();
    if (rest.size() < 4)
        return false;

    // The postcode must begin within the first six characters and before the last one.
    // Positions below are 0-based indexes into the untrimmed text.
    const qsizetype len = text.size();
    const qsizetype lastCounted = std::min<qsizetype>(6, len - 1);  // exclusive bound
    qsizetype p = -1;
    for (qsizetype i = 0; i < lastCounted; ++i) {
        if (isPostcodeStart(text[i])) {
            p = i;
            break;
        }
    }

    qsizetype n = 0;
    if (p >= 0) {
        n = 1;
        while (p + n < len && isPostcodeChar(text[p + n]))
            ++n;
    }

    if (p >= 0 && n >= 3 && n <= 6) {
        plz = text.mid(p, n);
        if (!IsDigitChar(plz[0]))
            plz.remove(0, 1);
        plz = trimmed(plz);
        // The one character after the postcode (blank or hyphen before the name) is skipped.
        rest = trimmed(text.mid(p + n + 1));
        if (p >= 1)
            nat = capitalsOnly(text.left(std::min<qsizetype>(p + 1, 3)));
    } else {
        // No postcode: a leading word of one to three capitals before a blank (or, without a
        // blank, before a hyphen) is the country code.
        qsizetype q = rest.indexOf(u' ');
        if (q < 0)
            q = rest.indexOf(u'-');
        if (q >= 1 && q <= 3) {
            const QString word = rest.left(q);
            if (IsAllLetters(word) && HasNoLowerCase(word)) {
                nat = word;
                rest = rest.mid(q + 1);
            }
        }
    }

    plz = trimmed(plz);
    nat = trimmed(nat);
    rest = trimmed(rest);
    return !plz.isEmpty();
}

void SplitAtPlaceSeparator(QString& place, QString& zusatz, QString& tz, QString& suffix) {
    const qsizetype hash = place.indexOf(u'#');
    if (hash >= 0) {
        suffix = trimmed(place.mid(hash + 1));
        place.truncate(hash);
    }

    // The earliest word wins; on equal positions the one earlier in the list.
    qsizetype best = kSeparatorPositionLimit - 1;  // 0-based: position 99 and beyond do not count
    int bestWord = -1;
    const auto& words = PlaceSeparatorWords();
    for (int w = 0; w < kSeparatorCount; ++w) {
        const qsizetype k = place.indexOf(words[w]);
        if (k >= 0 && k < best) {
            best = k;
            bestWord = w;
        }
    }

    if (bestWord < 0) {
        zusatz.clear();
        tz.clear();
        return;
    }
    const QString& word = words[bestWord];
    zusatz = trimmed(place.mid(best + word.size()));
    place = trimmed(place.left(best));
    tz = trimmed(word);
}

void SplitPlaceName(QString& place, QString& zusatz, QString& tz, QString& suffix) {
    zusatz.clear();
    place = trimmed(place);
    if (place.isEmpty())
        return;

    qsizetype skip = 0;
    while (skip < place.size() && (place[skip] == u' ' || IsDigitChar(place[skip])))
        ++skip;
    place.remove(0, skip);

    if (holdsAnyOf(place, QStringLiteral("/.,>#")))
        SplitAtPlaceSeparator(place, zusatz, tz, suffix);

    place = trimmed(place);
    zusatz = trimmed(zusatz);
    if (zusatz.isEmpty())
        tz.clear();
}

void SplitPlaceNameSimple(QString& place, QString& zusatz, QString& tz) {
    zusatz.clear();
    if (place.isEmpty())
        return;
    qsizetype skip = 0;
    while (skip < place.size() && IsDigitChar(place[skip]))
        ++skip;
    place.remove(0, skip);
    if (holdsAnyOf(place, QStringLiteral("/.,>"))) {
        QString droppedSuffix;
        SplitAtPlaceSeparator(place, zusatz, tz, droppedSuffix);
    }
}

ParsedPlace ParsePlaceString(const QString& text) {
    ParsedPlace r;
    if (text.isEmpty())
        return r;

    QString s = text;
    qsizetype at = s.indexOf(QStringLiteral("(?)"));
    if (at >= 0) {
        s.remove(at, 3);
        r.Uncertainty = QStringLiteral("?");
    }
    at = s.indexOf(u'?');
    if (at >= 0) {
        s.remove(at, 1);
        r.Uncertainty = QStringLiteral("?");
    }
    s = trimmed(s);

    if (s.isEmpty() || !mayBeginPlace(s))
        return r;

    QString rest;
    SplitCountryPostcode(s, rest, r.PLZ, r.Nat);
    rest.remove(0, leadingNonLetters(rest));

    r.PlaceText = rest;
    SplitPlaceName(rest, r.Zusatz, r.Tz, r.Suffix);
    r.Ort = rest;
    return r;
}

QString FormatPlaceName(const PlaceRecord& place) {
    if (place.Zusatz.isEmpty())
        return place.Ort;
    if (place.Tz == QLatin1String("/"))
        return place.Ort + u'/' + place.Zusatz;
    if (place.Tz == QLatin1String(","))
        return place.Ort + QStringLiteral(", ") + place.Zusatz;
    return place.Ort + u' ' + place.Tz + u' ' + place.Zusatz;
}

QString CurrentPlaceText(const PlaceRecord& place, bool withPostcode) {
    const QString name = FormatPlaceName(place);
    if (!withPostcode)
        return name;
    const QString plz = trimmed(place.PLZ);
    const QString nat = trimmed(place.Nat);
    if (plz.isEmpty() || nat.isEmpty())
        return name;
    return nat + u' ' + plz + u' ' + name;
}

PlaceMatchKey PlaceMatchKeyOf(const QString& placeString) {
    // The string is split before case is folded: country codes are recognised by their
    // capitals and the separators " Kr." and " Lkr." by theirs.
    QString rest, plz, nat;
    SplitCountryPostcode(placeString, rest, plz, nat);
    QString z, tz, suffix;
    SplitPlaceName(rest, z, tz, suffix);
    return {rest.toLower(), z.toLower()};
}

bool PlaceKeyMatches(const QString& ort, const QString& zusatz, const PlaceMatchKey& key, int comparison) {
    switch (comparison) {
    case int(PlaceComparison::OrtOnly):
        return key.ort == ort.toLower();
    case int(PlaceComparison::OrtAndZusatz):
        return key.ort == ort.toLower() && key.zusatz == zusatz.toLower();
    case int(PlaceComparison::OrtWithoutZusatz):
        return key.ort == ort.toLower() && key.zusatz.isEmpty();
    default:
        return false;
    }
}

bool PlaceMatches(const QString& ort, const QString& zusatz, const QString& placeString,
                  int comparison) {
    return PlaceKeyMatches(ort, zusatz, PlaceMatchKeyOf(placeString), comparison);
}

}  // namespace places
