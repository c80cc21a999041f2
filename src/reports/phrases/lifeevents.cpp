/*
 * Words the current person's birth and baptism, or death and burial, in several forms: full
 * phrases with source notes, bare dates with signs, a compact form and the age at death. Small
 * builders turn the person's fields into event records, and shared workers pass two of them to the
 * common date wording. The full forms then drop a phrase that says nothing, apply the "aus" rule
 * for births and append notes last. The person must be set in the context beforehand; notes appear
 * only if the context carries them.
 */
#include "reports/phrases/lifeevents.h"

#include "common/calendar.h"
#include "common/datevalue.h"
#include "common/dates.h"
#include "common/memomarkup.h"
#include "common/textroutines.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/sourcenotes.h"

#include <cmath>

namespace reports::phrases {

namespace opt = reports::options;

namespace {

const QString kDeathSign = QString(QChar(0x2020));
const QString kBurialSign = QString(QChar(0x2021));

// The values follow the field order of EventData. GebDat2 is already in display form, unlike
// GebDat, and goes in unconverted. Only the first event of a pair can carry a range, so baptism
// and burial pass an empty second date.
EventData birth(const PhraseContext& c) {
    const PersonData& p = c.person();
    return {c.text(opt::Zgeb), DateKeyToDisplay(p.GebDat), p.GD, p.GebOrt, p.GO, p.GebDat2};
}
EventData baptism(const PhraseContext& c) {
    const PersonData& p = c.person();
    return {c.text(opt::Zget), DateKeyToDisplay(p.TaufDat), p.TD, p.TaufOrt, p.TO, QString()};
}
EventData death(const PhraseContext& c) {
    const PersonData& p = c.person();
    return {c.text(opt::Zgest), DateKeyToDisplay(p.SterDat), p.SD, p.SterOrt, p.SO, p.SterDat2};
}
EventData burial(const PhraseContext& c) {
    const PersonData& p = c.person();
    return {c.text(opt::Zbest), DateKeyToDisplay(p.BestDat), p.BD, p.BestOrt, p.BO, QString()};
}

// With no usable date EventPairPhrase still words the first event, so emptiness shows only by
// comparison with that exact text. The sign must therefore be the first event's.
bool isEmptyPhrase(const PhraseContext& c, const QString& t, const QString& sign) {
    return t == EmptyPhrase(c, sign) || t == QLatin1String("...");
}

// A person born somewhere on an unknown date ("a" qualifier) is worded "aus <place>".
void applyFromRule(const PhraseContext& c, QString& t) {
    if (c.person().GD != QLatin1String("a"))
        return;
    const QString blank = c.protectedBlank();
    // This rebuilds, character for character, how an unknown date is worded; any difference in
    // sign or blanks and nothing is replaced. With the sign "*" the text "* ... in Ulm" becomes
    // "aus Ulm", and without the preposition option "* ... Ulm" does too.
    QString p = c.text(opt::Zgeb) + blank + QStringLiteral("...");
    if (c.on(opt::InOrt))
        p += blank + QStringLiteral("in");
    ReplaceAll(t, p, QStringLiteral("aus"));
}

// The notes of the person's sources and marked memo passages that carry one of the event
// signs; empty without the report's notes.
QString eventNotes(PhraseContext& c, const QString& signs) {
    if (!c.notes)
        return QString();
    const PersonData& p = c.person();
    QString sources = p.Quellen;
    const QString marked = CollectMarkedPassages(p.Memo, true);
    if (!marked.isEmpty())
        sources += QLatin1Char(' ') + marked;
    return c.notes->SourceListToNotes(sources, signs);
}

// The pair phrase of the settings' form, with the event places filed in their registers.
QString pairPhrase(PhraseContext& c, const EventData& first, const EventData& second, int firstRegister,
                   bool fromRule, const QString& noteSigns) {
    if (!c.person().valid)
        return QString();
    const DateFlags flags = DateFlagsOf(c);
    QString t;
    // Any setting but 1 words both events. That branch needs no test for an empty phrase, since
    // BothEventsPhrase returns an empty text itself.
    if (c.number(opt::EinzDplBox) != 1) {
        t = BothEventsPhrase(c, first, second, flags);
        AddPlaceToEventRegister(c, firstRegister, first.place);
        // The second event's register directly follows the first's: 1 and 2 for birth and baptism,
        // 3 and 4 for death and burial. Blank places are ignored by the call.
        AddPlaceToEventRegister(c, firstRegister + 1, second.place);
    } else {
        int which = 3;
        t = EventPairPhrase(c, first, second, flags, &which);
        if (isEmptyPhrase(c, t, first.sign))
            t.clear();
        // Only the place of the event that was worded is filed. If just the baptism has a date,
        // which is 2 and its place goes to register 2. A birth place without any date leaves which
        // at 3 and is filed as the first event's.
        if (!t.isEmpty())
            AddPlaceToEventRegister(c, which == 2 ? firstRegister + 1 : firstRegister,
                                    which == 2 ? second.place : first.place);
    }
    if (fromRule)
        applyFromRule(c, t);
    // Notes come after the "aus" replacement and only behind existing text, so no note mark stands
    // alone.
    if (!t.isEmpty())
        t += eventNotes(c, noteSigns);
    return t;
}

// Always words one event, whatever the settings' form, and files no places. Callers that want the
// register entries need pairPhrase.
QString singlePhrase(PhraseContext& c, const EventData& first, const EventData& second, bool fromRule,
                     const QString& noteSigns) {
    if (!c.person().valid)
        return QString();
    QString t = EventPairPhrase(c, first, second, DateFlagsOf(c));
    if (isEmptyPhrase(c, t, first.sign))
        t.clear();
    if (fromRule)
        applyFromRule(c, t);
    if (!t.isEmpty())
        t += eventNotes(c, noteSigns);
    return t;
}

bool withheld(const QString& q) { return !q.isEmpty() && IsWithholdingQualifier(q.at(0)); }

// Dates that may not be shown are given to the common wording as no date at all.
QString shownDate(const QString& display, const QString& q) { return withheld(q) ? QString() : display; }

// The year form of a date field used for ages in year-only mode.
QString yearField(const QString& field) {
    // A value of 0 means no date and gives the empty display date. Otherwise day and month stay
    // blank and the value is rounded to a whole year, so 1850.2 gives "  .  .1850".
    const double years = ExactDateFieldValue(field);
    if (years == 0)
        return EmptyDisplayDate;
    return QStringLiteral("  .  .") + QString::number(static_cast<qint64>(std::nearbyint(years)));
}

// Second dates are not passed on, so this form shows no ranges. The comparison of places runs on
// escaped text, so a place put into previousPlace by a caller must be escaped too.
QString compact(PhraseContext& c, const EventData& a, const QString& signA, const EventData& b,
                const QString& signB, QString& previousPlace) {
    if (!c.person().valid)
        return QString();
    // The places and dates are data: escaped here, so "ebd." still compares like with like.
    return FormatTwoEvents(signA, Esc(shownDate(a.date, a.qualifier)), a.qualifier, Esc(a.place.trimmed()), signB,
                           Esc(shownDate(b.date, b.qualifier)), b.qualifier, Esc(b.place.trimmed()), previousPlace,
                           c.text(opt::BCGrp), c.protectedBlank());
}

}  // namespace

namespace {
// The event signs of the source references each pair of events takes as its notes.
const QString kBirthNoteSigns = QStringLiteral("*");
const QString kDeathNoteSigns = QStringLiteral("+");
}  // namespace

// The "aus" rule is switched on for birth only, because it tests the qualifier of the birth date.
QString BirthBaptismPhrase(PhraseContext& c) { return pairPhrase(c, birth(c), baptism(c), 1, true, kBirthNoteSigns); }

QString DeathBurialPhrase(PhraseContext& c) { return pairPhrase(c, death(c), burial(c), 3, false, kDeathNoteSigns); }

QString BirthOrBaptismPhrase(PhraseContext& c) { return singlePhrase(c, birth(c), baptism(c), true, kBirthNoteSigns); }

QString DeathOrBurialPhrase(PhraseContext& c) { return singlePhrase(c, death(c), burial(c), false, kDeathNoteSigns); }

QString DeathPhraseWithCause(PhraseContext& c) {
    // Without a death or burial phrase neither cause nor age is printed, even if they are known.
    const QString d = DeathBurialPhrase(c);
    if (d.isEmpty())
        return QString();
    QString t = QLatin1Char(' ') + d;
    const QString cause = c.person().TodesUrs.trimmed();
    if (c.on(opt::mTU) && !cause.isEmpty()) {
        // The cause is data: escaped before its source keys become note marks.
        QString causeText = Esc(cause);
        if (c.notes)
            causeText = c.notes->SourceKeysToNotes(causeText);
        const QString inserted = QStringLiteral(" (") + causeText + QLatin1Char(')');
        // The cause belongs to the death, so it goes in before the burial: with the signs "+" and
        // "b", " + 1850, b 1851" becomes " + 1850 (Fieber), b 1851". If no burial follows, it is
        // put at the end, behind the notes already there.
        const qsizetype at = t.indexOf(QStringLiteral(", ") + c.text(opt::Zbest));
        if (at >= 0)
            t.insert(at, inserted);
        else
            t += inserted;
    }
    return t + AgePhrase(c);
}

QString AgePhrase(PhraseContext& c) {
    const PersonData& p = c.person();
    if (!c.on(opt::mAlter) || !p.valid)
        return QString();
    // Baptism and burial step in for a missing birth or death date. Both results must have Kind 1,
    // otherwise no age is given.
    DateField b = FirstOrSecondDateField(DateKeyToDisplay(p.GebDat), p.GD, p.GebDat2, DateKeyToDisplay(p.TaufDat), p.TD);
    DateField e = FirstOrSecondDateField(DateKeyToDisplay(p.SterDat), p.SD, p.SterDat2, DateKeyToDisplay(p.BestDat), p.BD);
    if (b.Kind != 1 || e.Kind != 1)
        return QString();
    // In year-only mode the dates are cut to years before the calculation, so the age rests on the
    // years alone and gives away no exact day.
    if (c.on(opt::nurJahr)) {
        b.DateText = yearField(b.DateText);
        e.DateText = yearField(e.DateText);
    }
    const QString age = AgeBetween(b.DateText, e.DateText, true).trimmed();
    if (age.isEmpty())
        return QString();
    // Only the blank before the age and those within it are protected. The blank in "{\i Alter:}"
    // ends the RTF control word and must stay an ordinary one.
    return QStringLiteral(", {\\i Alter:}") + ProtectBlanks(QLatin1Char(' ') + Esc(age), c.protectedBlank());
}

QString BirthDateSign(PhraseContext& c, bool forLabels) {
    const PersonData& p = c.person();
    if (!p.valid)
        return QString();
    DateFlags flags = DateFlagsOf(c, forLabels);
    flags.withPreposition = false;
    // A second birth date shows only as the qualifier "n" on the first date. The range field stays
    // empty, so the phrase remains a single date.
    const QString q = !p.GebDat2.isEmpty() ? QStringLiteral("n") : p.GD;
    const EventData first{QStringLiteral("*"), DateKeyToDisplay(p.GebDat), q, QString(), QString(), QString()};
    const EventData second{QStringLiteral("~"), DateKeyToDisplay(p.TaufDat), p.TD, QString(), QString(), QString()};
    const QString t = EventPairPhrase(c, first, second, flags);
    return isEmptyPhrase(c, t, first.sign) ? QString() : t;
}

QString DeathDateSign(PhraseContext& c, bool forLabels) {
    const PersonData& p = c.person();
    if (!p.valid)
        return QString();
    DateFlags flags = DateFlagsOf(c, forLabels);
    flags.withPreposition = false;
    // Here the second date takes the first one's place, with the qualifier "v", whenever there is
    // one; no years are compared as in LifeDatesSummary.
    const bool range = !p.SterDat2.isEmpty();
    const EventData first{kDeathSign, range ? p.SterDat2 : DateKeyToDisplay(p.SterDat),
                          range ? QStringLiteral("v") : p.SD, QString(), QString(), QString()};
    const EventData second{kBurialSign, DateKeyToDisplay(p.BestDat), p.BD, QString(), QString(), QString()};
    const QString t = EventPairPhrase(c, first, second, flags);
    return isEmptyPhrase(c, t, first.sign) ? QString() : t;
}

QString BirthBaptismCompact(PhraseContext& c, QString& previousPlace) {
    return compact(c, birth(c), QStringLiteral("*"), baptism(c), QStringLiteral("~"), previousPlace);
}

// The burial sign is the letter "b" in this form, while DeathDateSign uses the double dagger.
QString DeathBurialCompact(PhraseContext& c, QString& previousPlace) {
    return compact(c, death(c), kDeathSign, burial(c), QStringLiteral("b"), previousPlace);
}

}  // namespace reports::phrases
