/*
 * Reduces person records to short comparable summaries and scores pairs of them, with helpers for
 * the running time of a long search. BuildPersonSummary picks the surname by rule, makes its key
 * and optional phonetic code, and turns dates into numeric values and years. ScorePersonPair then
 * compares only these prepared fields, so both summaries must be built with the mode they are
 * scored in: the full mode reads fields that the other modes do not fill. The functions keep no
 * state of their own; the only cache is the memo the caller passes in.
 */
#include "checks/duplicatescore.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "common/namekeys.h"
#include "places/placestring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace checks {

// Each rule falls back to the whole fname when it finds nothing, so a missing divider or an empty
// fname2 does not lose the name.
QString ComparisonSurname(const QString& fname, const QString& fname2, const SurnameSetting& setting) {
    switch (setting.rule) {
    case RuleFName2: {
        QString s = fname2.trimmed();
        const qsizetype comma = s.indexOf(u',');
        if (comma >= 0) s = s.left(comma);
        s = RemoveMarkerChars(s).trimmed();
        return s.isEmpty() ? fname : s;
    }
    case RuleRightPart:
    case RuleLeftPart: {
        // The blanks around the divider keep it from matching inside a word. With "wird", "Müller
        // wird Meyer" gives "Meyer" for the right part and "Müller" for the left.
        const QString divider = u' ' + setting.divider + u' ';
        const qsizetype at = fname.indexOf(divider);
        if (at < 0) return fname;
        return setting.rule == RuleRightPart ? fname.mid(at + divider.size()) : fname.left(at);
    }
    default:
        return fname;
    }
}

// A blank marks a character that PhoneticCode drops. Plain letters are expected in upper case, but
// umlauts are listed in both cases because PhoneticCode raises only a to z.
QChar PhoneticLetterClass(QChar c) {
    switch (c.unicode()) {
    case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y': case 'H': case 'J':
    case 0xC4: case 0xD6: case 0xDC: case 0xE4: case 0xF6: case 0xFC:
    case '"': case '\'': case '(': case ')': case ',': case '.': case '/': case '_':
        return u' ';
    case 'B': case 'P': return u'B';
    case 'C': case 'G': case 'K': case 'Q': return u'K';
    case 'D': case 'T': return u'T';
    case 'F': case 'V': return u'F';
    case 'Z': case 0xDF: return u'S';
    default: return c;
    }
}

namespace {

// Repeats because a replacement can form a new match: "TTZ" becomes "TZ", then "Z". `to` must not
// contain `from`, or the loop never ends.
void replaceAllRepeated(QString& s, const QString& from, const QString& to) {
    while (s.contains(from)) s.replace(from, to);
}

}  // namespace

// "Schmidt" and "Schmitt" both end as "SMT": SCH shrinks to S, the vowel drops out, D and T fall
// together and the double T is merged.
QString PhoneticCode(const QString& text) {
    if (text.isEmpty()) return {};
    QString s = text;
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    replaceAllRepeated(s, QStringLiteral("SCH"), QStringLiteral("S"));
    replaceAllRepeated(s, QStringLiteral("X"), QStringLiteral("KS"));
    replaceAllRepeated(s, QStringLiteral("TZ"), QStringLiteral("Z"));
    replaceAllRepeated(s, QStringLiteral("LT"), QStringLiteral("L"));
    // The letter groups must be replaced before this step, since it turns C into K and Z into S
    // and the groups would no longer be found.
    for (QChar& c : s) c = PhoneticLetterClass(c);
    // A dropped first character leaves an "A", so names starting with any vowel agree there and
    // differ from names starting with the consonant. "Ohm" gives "AM".
    if (s.at(0) == u' ') s[0] = u'A';
    s.remove(u' ');
    QString out;
    out.reserve(s.size());
    // Doubles are merged after the blanks are gone, so equal sounds with only a vowel between them
    // merge too: "Papa" gives "B".
    for (QChar c : s)
        if (out.isEmpty() || out.back() != c) out.append(c);
    return out;
}

// With yearDiff 30, 1850 scores 2 against 1850, 1 against 1870, 0 against 1900 and -1 against
// 1960. Year 0 has no special case: two zeros count as equal, and 0 against 1850 gives -1.
int YearScore(int y1, int y2, int yearDiff) {
    const int distance = std::abs(y1 - y2);
    if (distance <= yearDiff) return y1 == y2 ? 2 : 1;
    return distance > 100 ? -1 : 0;
}

namespace {

// Dates with "after" move ten years later, with "before" ten years earlier.
double shiftedByKind(const DateValue& v) {
    // 0 stands for no date and must stay 0; shifted, it would pass for a real year.
    if (v.Value == 0) return 0;
    const int kind = v.Kind & 15;
    if (kind == 4 || kind == 5) return v.Value + 10;
    if (kind == 6 || kind == 7) return v.Value - 10;
    return v.Value;
}

QString placeName(const QString& placeString) {
    QString place = placeString, zusatz, tz, suffix;
    places::SplitPlaceName(place, zusatz, tz, suffix);
    return place.left(40);
}

}  // namespace

// The memo is optional and saves computing keys again for repeated names. Its surname entries are
// filed under the name after the rule was applied but also hold the code, so one memo must not
// serve both phonetic and plain runs.
PersonSummary BuildPersonSummary(const PersonRecord& r, int mode, bool phonetic, const SurnameSetting& setting,
                                 SummaryMemo* memo) {
    PersonSummary s;
    s.pn = r.pn;
    if (mode == ModeParents) {
        s.father = r.vater;
        s.mother = r.mutter;
    }
    const QString surname = ComparisonSurname(r.fname, r.fname2, setting);
    const auto surnameKeys = [&] {
        // The code is cut again after the key because it can be longer than the key: each X
        // becomes KS.
        const QString key = NameKey(surname).left(40);
        return std::pair<QString, QString>(key, (phonetic ? PhoneticCode(key) : key).left(40));
    };
    const auto givenKey = [&] { return NameKey(r.vname).left(40); };
    if (memo) {
        auto known = memo->surnames.constFind(surname);
        if (known == memo->surnames.constEnd()) known = memo->surnames.insert(surname, surnameKeys());
        std::tie(s.surname, s.surnameCode) = *known;
        auto given = memo->givenNames.constFind(r.vname);
        if (given == memo->givenNames.constEnd()) given = memo->givenNames.insert(r.vname, givenKey());
        s.givenNames = *given;
    } else {
        std::tie(s.surname, s.surnameCode) = surnameKeys();
        s.givenNames = givenKey();
    }
    s.sex = r.geschl.toLower().left(1);
    if (mode == ModeFull) {
        // Cut to two letters first, then brought to one spelling: "Kath." becomes "ka" and then
        // "rk", so it matches an entry "rk".
        QString rel = r.rel.toLower().left(2);
        if (rel == QLatin1String("ka")) rel = QStringLiteral("rk");
        else if (rel == QLatin1String("lu")) rel = QStringLiteral("ev");
        s.religion = rel;
        QString job = r.phaseText;
        const qsizetype comma = job.indexOf(u',');
        if (comma >= 0) job = job.left(comma);
        s.occupation = job.left(40);
    }
    const DateValue birth = FirstOrSecondDateValue(DateKeyToDisplay(r.gebDat), r.gd, DateKeyToDisplay(r.taufDat), r.td);
    s.birthValue = shiftedByKind(birth);
    // The whole part of the value is the year, so a shift by ten years moves the year along with
    // it.
    s.birthYear = int(std::trunc(s.birthValue));
    const DateValue death = FirstOrSecondDateValue(DateKeyToDisplay(r.sterDat), r.sd, DateKeyToDisplay(r.bestDat), r.bd);
    s.deathValue = shiftedByKind(death);
    s.deathYear = int(std::trunc(s.deathValue));
    // A missing death is put 60 years after a birth up to 1900: born 1850 gives 1910. Later births
    // keep death year 0. Two persons with the same birth value and no death therefore also agree
    // in their death value.
    if (s.deathYear == 0 && s.birthYear >= 1 && s.birthYear <= 1900) {
        s.deathValue = s.birthValue + 60;
        s.deathYear = s.birthYear + 60;
    }
    if (mode == ModeFull) {
        s.marriageValue = shiftedByKind(ParseDateValue(r.marriageDatum, r.marriageD));
        s.marriageYear = int(std::trunc(s.marriageValue));
        s.birthPlace = placeName(r.gebOrt);
        s.deathPlace = placeName(r.sterOrt);
        s.marriagePlace = placeName(r.marriageOrt);
        s.residence = placeName(r.phaseOrt);
        // The order of these three lines matters: death place and residence fill each other first,
        // and the birth place is the last resort for the residence alone. If only the birth place
        // is known, the death place stays empty.
        if (s.deathPlace.isEmpty()) s.deathPlace = s.residence;
        if (s.residence.isEmpty()) s.residence = s.deathPlace;
        if (s.residence.isEmpty()) s.residence = s.birthPlace;
    }
    return s;
}

// Surname, given names and years are scored in every mode. Surnames that agree, births 1850 and
// 1855 and deaths both in 1910 give 2 + 1 + 2 = 5 with yearDiff 30.
int ScorePersonPair(const PersonSummary& a, const PersonSummary& b, const SearchParameters& params, int mode) {
    int score = 0;
    if (a.sex != b.sex) score -= 5;
    if (a.surname == b.surname) score += 2;
    if (a.givenNames == b.givenNames) score += 1;
    score += YearScore(a.birthYear, b.birthYear, params.yearDiff);
    score += YearScore(a.deathYear, b.deathYear, params.yearDiff);
    // Doubling makes up for the fields not compared here: the highest score is 14, against 18 in
    // the full mode. Minus points double as well.
    if (mode != ModeFull) return score * 2;
    // Two empty texts or two zero values earn nothing, so unknown data does not count as
    // agreement. Each true result adds 1.
    auto sameText = [&](const QString& x, const QString& y) { return !x.isEmpty() && x == y; };
    auto sameValue = [&](double x, double y) { return x > 0 && x == y; };
    score += sameText(a.religion, b.religion);
    score += sameText(a.occupation, b.occupation);
    score += sameText(a.residence, b.residence);
    score += sameText(a.birthPlace, b.birthPlace);
    score += sameValue(a.birthValue, b.birthValue);
    score += sameText(a.deathPlace, b.deathPlace);
    score += sameValue(a.deathValue, b.deathValue);
    score += sameText(a.marriagePlace, b.marriagePlace);
    score += sameValue(a.marriageValue, b.marriageValue);
    score += YearScore(a.marriageYear, b.marriageYear, params.yearDiff);
    return score;
}

// Tests only the start and is case-sensitive: "NN Meier" counts as unnamed, "nn" does not.
bool IsUnnamedSurname(const QString& s) {
    return s.isEmpty() || s.startsWith(QLatin1String("NN")) || s.startsWith(QLatin1String("N.N."));
}

// Hours do not wrap at a day: 90061 seconds give "25:01:01".
QString FormatDuration(qint64 seconds) {
    if (seconds < 0) seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString RunEstimateText(const QString& caption, const QDateTime& start, const QDateTime& now, double elapsed,
                        double remaining) {
    elapsed = std::max(0.0, elapsed);
    remaining = std::max(0.0, remaining);
    // The small lower bound avoids dividing by zero when both times are 0. 30 seconds elapsed and
    // 90 remaining give "25,0%".
    const double total = std::max(elapsed + remaining, 0.000001 * 86400.0);
    const QDateTime end = now.addMSecs(qint64(remaining * 1000.0 + 0.5));
    // The date is added only if the run ends on another day than it started.
    const QString endText = end.date() == start.date() ? end.toString(QStringLiteral("HH:mm:ss"))
                                                       : end.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    const auto secs = [](double s) { return qint64(s + 0.5); };
    return caption + QStringLiteral(": bisher ") + FormatDuration(secs(elapsed)) + QStringLiteral(" = ") +
           QString::number(elapsed * 100.0 / total, 'f', 1).replace(u'.', u',') + QStringLiteral("%   noch ") +
           FormatDuration(secs(remaining)) + QStringLiteral("   gesamt ") + FormatDuration(secs(elapsed + remaining)) +
           QStringLiteral("   Ende ") + endText;
}

// Scales the elapsed time by the ratio of remaining to finished work. Before the first step there
// is nothing to scale, so the result is 0, the same as at the end.
double EstimateRemainingSeconds(double elapsed, qint64 done, qint64 total, bool shrinking) {
    if (done <= 0 || total <= done) return 0.0;
    const auto work = [&](qint64 steps) {  // the cost of the first `steps` steps
        if (!shrinking) return double(steps);
        // When shrinking, the first step costs `total` and each later one 1 less. For total 4 the
        // whole work is 4+3+2+1 = 10 and two steps make 7, so 7 elapsed seconds leave 3. Doubles
        // keep the products from overflowing.
        return double(steps) * double(total) - double(steps) * double(steps - 1) / 2.0;
    };
    const double doneWork = work(done), remainingWork = work(total) - doneWork;
    return doneWork > 0 ? elapsed * remainingWork / doneWork : 0.0;
}

}  // namespace checks
