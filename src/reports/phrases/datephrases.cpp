/*
 * Turns an event's dates, one-letter qualifiers and place into the German wording of a report.
 * EventPhrase builds the text for one event; EventPairPhrase and BothEventsPhrase decide which of
 * two events are printed and put the sign in front. The options and texts in the PhraseContext
 * steer the wording. The event phrases come back with date and place already escaped, so callers
 * must not escape them again; the second-date functions at the end return plain data.
 */
#include "reports/phrases/datephrases.h"

#include "common/charclasses.h"
#include "common/datevalue.h"
#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phraseoptions.h"

namespace reports::phrases {

namespace opt = reports::options;

namespace {

// An unfilled date mask such as "  .  .    " is trimmed to ".  .", which counts as no date.
bool usable(const QString& date) {
    const QString t = date.trimmed();
    return !t.isEmpty() && t != QLatin1String(".  .");
}

bool withheld(const QString& q) { return !q.isEmpty() && IsWithholdingQualifier(q.at(0)); }

QString blankIfEmpty(const QString& q) { return q.isEmpty() ? QStringLiteral(" ") : q; }

}  // namespace

DateFlags DateFlagsOf(const PhraseContext& c, bool labels) {
    DateFlags f;
    f.withPreposition = c.on(opt::InOrt);
    f.yearOnly = labels ? c.on(opt::LabelnurJ) : c.on(opt::nurJahr);
    f.words = c.on(opt::Unsch);
    return f;
}

QString YearPartOf(const QString& date, bool fromEnd) { return fromEnd ? date.right(4) : date.left(4); }

// By years, "12.03.1850" followed by "05.07.1850" is no range, since 1850 is not below 1850; with
// 1852 it is one. Without compareYears a usable second date is enough, and the two are not
// compared.
bool HasLaterDate(const QString& first, const QString& second, bool compareYears) {
    if (!usable(second))
        return false;
    if (!compareYears)
        return true;
    return YearPartOf(first, true) < YearPartOf(second, true);
}

bool IsWordsQualifier(const QString& q) {
    return q.size() == 1 && QStringLiteral("fghlmprx").contains(q.at(0));
}

// For these letters EventPhrase cuts the leading blank and dropSigns clears the sign, so that
// nothing stands in front of the phrase; both must use the same list.
bool IsSignDroppingQualifier(const QString& q) { return q.size() == 1 && QStringLiteral("glrx").contains(q.at(0)); }

QString EmptyPhrase(const PhraseContext& c, const QString& sign) { return sign + c.protectedBlank() + QStringLiteral("..."); }

QString EventPhrase(PhraseContext& c, const QString& givenDate, const QString& qualifier, const QString& secondDate,
                    const DateFlags& flags, const QString& placeQualifier, const QString& place) {
    const QString q = blankIfEmpty(qualifier.left(1));
    const QString bc = c.text(opt::BCGrp);
    // A withheld date ("!" or an upper-case qualifier) is never printed, whatever else the
    // event has: the phrase says " ..." and the place.
    const bool hidden = withheld(q);
    const QString date = hidden ? QString() : givenDate;
    const bool range = !hidden && HasLaterDate(date, secondDate, flags.yearOnly);
    const bool wordsQ = IsWordsQualifier(q);
    // In a range the first date is formatted without its words qualifier, because the qualifier is
    // set around the whole range below; otherwise it would stand inside it.
    const QString d1 = FormatQualifiedDate(date, wordsQ && range ? QStringLiteral(" ") : q, flags.words,
                                           flags.yearOnly, bc);
    QString t;
    if (range) {
        const QString d2 = FormatQualifiedDate(secondDate, QStringLiteral(" "), false, flags.yearOnly, bc);
        t = flags.words ? QStringLiteral(" zwischen") + d1 + QStringLiteral(" und") + d2
                        : QStringLiteral(" zw.") + d1 + QStringLiteral(" u.") + d2;
        // With "f" the range reads " frühestens zwischen ... und ..." in words and " zw. ... u.
        // ... (f)" in short form; only "g" puts its word behind the range.
        if (wordsQ) {
            if (!flags.words) {
                t += QStringLiteral(" (") + q + QLatin1Char(')');
            } else if (q == QLatin1String("g")) {
                t += QStringLiteral(" gen.");
            } else {
                // Holds every letter of IsWordsQualifier except "g", which has its own branch; a
                // letter added there without an entry here would print no word.
                static const QHash<QString, QString> before = {
                    {QStringLiteral("f"), QStringLiteral(" frühestens")}, {QStringLiteral("h"), QStringLiteral(" höchstens")},
                    {QStringLiteral("l"), QStringLiteral(" Lebte noch")}, {QStringLiteral("m"), QStringLiteral(" mindestens")},
                    {QStringLiteral("p"), QStringLiteral(" spätestens")}, {QStringLiteral("r"), QStringLiteral(" Vermisst")},
                    {QStringLiteral("x"), QStringLiteral(" Gefallen")}};
                t = before.value(q) + t;
            }
        }
    } else {
        t = d1;
    }
    const bool hasPlace = !place.trimmed().isEmpty();
    if (hasPlace) {
        t += flags.withPreposition ? PlacePreposition(c, place) : QStringLiteral(" ");
        t += PlaceText(c, place, placeQualifier);
    }
    if (IsSignDroppingQualifier(q))
        t = textclass::trimmedLeft(t);
    // The date and place are data: escaped before the blanks become protected ones.
    t = ProtectBlanks(Esc(t), c.protectedBlank());
    // Added last so that the index entry does not pass through Esc and ProtectBlanks.
    if (hasPlace)
        t += PlaceIndexEntry(c, PlaceIndexText(c, place));
    return t;
}

namespace {

void dropSigns(EventData& e) {
    if (IsSignDroppingQualifier(e.qualifier.left(1)))
        e.sign.clear();
}

}  // namespace

// which becomes 1 when the first event has a date that may be printed, 2 when the second steps in
// and 3 when neither applies; 3 still prints the first event, with its place. A withheld first
// date thus gives way to a usable second.
QString EventPairPhrase(PhraseContext& c, EventData first, EventData second, const DateFlags& flags, int* which) {
    dropSigns(first);
    dropSigns(second);
    int w = 3;
    if (usable(first.date) && !withheld(first.qualifier))
        w = 1;
    else if (usable(second.date))
        w = 2;
    if (which)
        *which = w;
    if (w == 2)
        return second.sign + EventPhrase(c, second.date, second.qualifier, QString(), flags, second.placeQualifier,
                                         second.place);
    return first.sign + EventPhrase(c, first.date, first.qualifier, first.secondDate, flags, first.placeQualifier,
                                    first.place);
}

// A place alone is enough for an event to be printed. The second event is given no second date, so
// it never becomes a range.
QString BothEventsPhrase(PhraseContext& c, EventData first, EventData second, const DateFlags& flags) {
    dropSigns(first);
    dropSigns(second);
    const bool has1 = usable(first.date) && !withheld(first.qualifier);
    const bool has2 = usable(second.date);
    const bool any1 = has1 || !first.place.trimmed().isEmpty();
    const bool any2 = has2 || !second.place.trimmed().isEmpty();
    const auto one = [&](const EventData& e, const QString& secondDate) {
        return e.sign + EventPhrase(c, e.date, e.qualifier, secondDate, flags, e.placeQualifier, e.place);
    };
    if (any1 && any2)
        return one(first, first.secondDate) + QStringLiteral(", ") + one(second, QString());
    if (any1)
        return one(first, first.secondDate);
    if (any2)
        return one(second, QString());
    return QString();
}

QString FirstOrSecondYearText(const PhraseContext& c, const QString& first, const QString& firstQualifier,
                              const QString& second, bool words, const QString& secondQualifier) {
    return FirstOrSecondDateText(first, blankIfEmpty(firstQualifier), second, blankIfEmpty(secondQualifier), words,
                                 true, c.text(opt::BCGrp));
}

QString BirthSignDate(PhraseContext& c) {
    const PersonData& p = c.person();
    if (!p.valid)
        return QString();
    const QString y = FirstOrSecondYearText(c, DateKeyToDisplay(p.GebDat), p.GD, DateKeyToDisplay(p.TaufDat),
                                            c.on(opt::Unsch), p.TD);
    // No date gives no phrase at all, so the sign does not stand alone. The test comes before
    // ProtectBlanks, which may replace the blank it compares.
    if (y == QLatin1String(" ..."))
        return QString();
    return c.text(opt::Zgeb) + ProtectBlanks(Esc(y), c.protectedBlank());
}

QString SecondDate(PhraseContext& c, int kind) {
    if (kind == 1)
        return c.person().GebDat2;
    if (kind == 2)
        return c.person().SterDat2;
    return textclass::withoutInternalMarkers(c.database.SecondDate(kind));
}

// Kinds other than 1 to 3 give an empty text. A key such as "1850.03.12" is cut at the first dot
// to "1850"; one without a dot is returned whole, trimmed.
QString SecondDateYear(PhraseContext& c, int kind) {
    if (!c.database.HasSecondDates())
        return QString();
    QString stored;
    if (kind == 1)
        stored = c.person().GebDat2Stored;
    else if (kind == 2)
        stored = c.person().SterDat2Stored;
    else if (kind == 3)
        stored = DisplayToDateKey(c.database.SecondDate(3));
    const qsizetype dot = stored.indexOf(QLatin1Char('.'));
    return (dot < 0 ? stored : stored.left(dot)).trimmed();
}

}  // namespace reports::phrases
