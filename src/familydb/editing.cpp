/*
 * Carries the rules between a person's edits and the stored records: it fills in defaults, brings
 * typed values into stored form before a post and builds German plausibility messages after it.
 * The functions work on the current rows of the database's tables, so the caller must have the
 * right row in place. Span checks need the event dates parsed first; firstFailing then runs pairs
 * of them against limits read from the options. Person dates are converted between stored key and
 * display text, while marriage and life-phase dates are checked as stored. The age and date-copy
 * helpers work on plain texts without a database.
 */
#include "familydb/editing.h"

#include "common/calendar.h"
#include "common/dates.h"
#include "common/datevalue.h"
#include "common/memomarkup.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace familydb {

namespace {

namespace f = fields;
using rows::text;

// The field gets the text unless it holds that very text already: a post then writes only
// what changed (a renumbered marriage its two numbers, not its dates again), and displays
// that follow the field are not told of a change that is none.
void storeText(db::Table* t, const QString& name, const QString& value) {
    const db::Field field = t->findField(name);
    if (field.isValid()) {
        const QVariant current = field.value();
        if (current.typeId() == QMetaType::QString) {
            const QString held = current.toString();
            // In Qt a null string equals an empty one, so without the null test an empty text
            // would never be written over a null one. Fields whose value is not a string skip the
            // comparison and are written each time.
            if (!held.isNull() && held == value)
                return;
        }
    }
    t->setValue(name, value);
}

bool editing(const db::Table* t) {
    return t && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert);
}

// Skips a field the table does not have, so that one set of defaults serves tables with and
// without it.
void setIfPresent(db::Table* t, const QString& field, const QVariant& value) {
    if (t->hasField(field))
        t->setValue(field, value);
}

QString errorPrefix(FamilyDatabase& db, int pn) {
    Q_UNUSED(db);
    return QStringLiteral("PN ") + QString::number(pn) + QStringLiteral(" Fehler");
}

bool parseLimit(QString t, double& v) {
    t = t.trimmed();
    // Only the separator is exchanged: "1,5" reads as 1.5, but "1.000,5" becomes "1.000.5", which
    // is no number and fails. On failure v is left at 0.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    v = t.toDouble(&ok);
    return ok;
}

// The default is used only when the option text does not parse; a stored "0" is a number and stays
// 0.
double readLimit(const OptionSource& options, const QString& id) {
    double v = 0;
    if (parseLimit(options.text(id), v))
        return v;
    const OptionSource* defaults = defaultOptions();
    return defaults && parseLimit(defaults->text(id), v) ? v : 0;
}

}  // namespace

// ---------------------------------------------------------------- snapshot and limits

PersonSnapshot FillAhnenTyp(FamilyDatabase& db) {
    // Without a usable, filled table the snapshot keeps pn 0 and no fields, and value() then
    // answers an empty text for any name.
    PersonSnapshot s;
    db::Table* a = db.ATab;
    if (!rows::usable(a) || a->isEmpty())
        return s;
    for (int i = 0; i < a->fieldCount(); ++i) {
        const db::Field fd = a->field(i);
        s.fields.insert(fd.fieldName(), fd.asString());
    }
    s.pn = a->fieldByName(f::PN).asInteger();
    // Of several preferred life phases the last one is taken over.
    if (rows::usable(db.LTab) && GetBeruf(db, s.pn)) {
        // There is no call to first() here: the loop starts at the row on which GetBeruf leaves
        // the table and runs to the end, so the table stands at its end afterwards.
        db::Table* l = db.LTab;
        for (; !l->eof(); l->next()) {
            // The mark is compared trimmed and in upper case, so "x " counts as preferred too.
            if (text(l, f::Vorzug).trimmed().toUpper() != QLatin1String("X"))
                continue;
            s.lifePhase = text(l, f::Lebensph);
            s.lifePhaseKind = text(l, f::Art);
            s.lifePhasePlace = text(l, f::Ort);
            s.lifePhaseAddition = text(l, f::Zusatz);
        }
    }
    return s;
}

PlausibilityLimits PlausibilityLimits::fromOptions(const OptionSource& options) {
    PlausibilityLimits l;
    l.maxLA = readLimit(options, options::maxLA);
    l.minHA = readLimit(options, options::minHA);
    l.maxGebTauf = readLimit(options, options::maxGebTauf);
    l.maxTodBest = readLimit(options, options::maxTodBest);
    return l;
}

// ---------------------------------------------------------------- the date edits

QString NormaliseTypedDate(const QString& typed) {
    // Takes only complete dates with a year of one to four digits and an optional minus sign;
    // other texts fall through to NormaliseDateInput. Day and month are not checked for range
    // here, so "45.13.1900" passes unchanged and is left to IsValidDateText.
    static const QRegularExpression shortForm(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(-?\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = shortForm.match(typed);
    if (m.hasMatch())
        return QStringLiteral("%1.%2.%3")
            .arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0'))
            .arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'))
            .arg(m.captured(3), 4, QLatin1Char(' '));
    return NormaliseDateInput(typed);
}

// Without a usable row all texts stay empty. The two second dates also stay empty when the
// database does not have them.
PersonDateInputs DateInputsFromRecord(FamilyDatabase& db) {
    PersonDateInputs d;
    db::Table* a = db.ATab;
    if (!rows::usable(a) || a->isEmpty())
        return d;
    d.birth = DateKeyToDisplay(text(a, f::GebDat));
    d.baptism = DateKeyToDisplay(text(a, f::TaufDat));
    d.death = DateKeyToDisplay(text(a, f::SterDat));
    d.burial = DateKeyToDisplay(text(a, f::BestDat));
    if (db.HasSecondDates()) {
        d.birth2 = DateKeyToDisplay(text(a, f::GebDat2));
        d.death2 = DateKeyToDisplay(text(a, f::SterDat2));
    }
    return d;
}

QStringList InvalidDateInputs(FamilyDatabase& db, const PersonDateInputs& dates) {
    QStringList bad;
    QList<const QString*> list{&dates.birth, &dates.baptism, &dates.death, &dates.burial};
    if (db.HasSecondDates())
        list << &dates.birth2 << &dates.death2;
    for (const QString* t : list) {
        // The normalised text is judged and returned, not the typed one, so "1.13.1900" is listed
        // as "01.13.1900" if it is refused.
        const QString n = NormaliseTypedDate(*t);
        if (!IsValidDateText(n))
            bad << n;
    }
    return bad;
}

// ---------------------------------------------------------------- the person's events

void NewPersonDefaults(FamilyDatabase& db, int kind, const QString& referenceSex,
                       const PersonSnapshot& snapshot, int childFatherPN, const QString& researcher) {
    db::Table* a = db.ATab;
    // The counter is raised before the number is read back, and this happens at the insert, not at
    // the post. With LastPN 41 the new person gets 42 and LastPN is 42 from then on, whether or
    // not the record is posted.
    db.setLastPN(db.LastPN() + 1);
    a->setValue(f::PN, db.LastPN());
    a->setValue(f::Vater, 0);
    a->setValue(f::Mutter, 0);
    a->setValue(f::ActDate, QDateTime::currentDateTime());
    setIfPresent(a, f::FstDate, TodayText());
    setIfPresent(a, f::Forscher, researcher);
    setIfPresent(a, f::Punt, QStringLiteral("nein"));
    switch (kind) {
    case KindFather: a->setValue(f::Geschl, QStringLiteral("m")); break;
    case KindMother: a->setValue(f::Geschl, QStringLiteral("f")); break;
    case KindPartner:
        a->setValue(f::Geschl, referenceSex.left(1).toLower() == QLatin1String("f") ? QStringLiteral("m")
                                                                                     : QStringLiteral("f"));
        break;
    case KindChild:
        // The family name comes from the snapshot, so the snapshot must already be filled when a
        // child is created; with a father PN of 0 the name is not set.
        if (childFatherPN > 0)
            a->setValue(f::FName, snapshot.value(f::FName));
        break;
    default: break;
    }
}

void PersonBeforePost(FamilyDatabase& db, PersonDateInputs& dates) {
    db::Table* a = db.ATab;
    // The order must match the list of inputs further down, because the two are paired by index. A
    // new date has to go into both lists at the same place and under the same condition.
    QList<QString> storedFields{f::GebDat, f::TaufDat, f::SterDat, f::BestDat};
    if (db.HasSecondDates())
        storedFields << f::GebDat2 << f::SterDat2;
    // On this path the date inputs are neither read nor changed, and the qualifiers and ActDate
    // keep what the importer set.
    if (db.isBusy()) {
        for (const QString& field : storedFields)
            a->setValue(field, PadMissingYear(text(a, field)));
        return;
    }
    QList<QString*> inputs{&dates.birth, &dates.baptism, &dates.death, &dates.burial};
    if (db.HasSecondDates())
        inputs << &dates.birth2 << &dates.death2;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        *inputs[i] = NormaliseTypedDate(*inputs[i]);
        // The input is first replaced by its normalised text, so the caller gets back the display
        // form that belongs to the stored key.
        a->setValue(storedFields[i], DisplayToDateKey(*inputs[i]));
    }
    for (const QString& q : {f::GD, f::TD, f::SD, f::BD})
        a->setValue(q, text(a, q).toLower());
    a->setValue(f::ActDate, QDateTime::currentDateTime());
}

namespace {

// One span check with its fallbacks: the first failing pair gives its span and hint.
struct SpanFailure {
    bool failed = false;
    QString span, hint;
};

// The pairs are tried in the order given and the first failure ends the search, so one check adds
// at most one message. With birth/baptism before second birth/baptism, the second pair is looked
// at only if the first one passes. The hint and span of the failing pair go into the message.
SpanFailure firstFailing(std::initializer_list<std::pair<DateValue, DateValue>> pairs, double minimum,
                         double maximum) {
    SpanFailure r;
    for (const auto& [from, to] : pairs) {
        if (!CheckYearSpan(from, to, minimum, maximum, &r.span, &r.hint)) {
            r.failed = true;
            return r;
        }
    }
    return r;
}

// The marriage-age and marriage-after-death checks of the current Ehen.db row.
void marriageSpanChecks(FamilyDatabase& db, const QString& p, const PlausibilityLimits& limits,
                        QStringList& out) {
    // The birth and death dates come from the last ParsePersonDates, which the caller must have
    // run for this person. The marriage date is parsed here from the current Ehen.db row, so the
    // function can be called for row after row.
    const ParsedEventDatesT& d = db.ParsedEventDates();
    const DateValue marriage = ParseDateValue(text(db.ETab, f::Datum), text(db.ETab, f::D));
    const DateValue marriage2 = ParseDateValue(db.SecondDate(3), QStringLiteral("v"));
    // The age at marriage must lie between minHA and maxLA; only the first marriage date is used
    // for it, against both birth dates.
    SpanFailure age = firstFailing({{d.birth, marriage}, {d.birth2, marriage}}, limits.minHA, limits.maxLA);
    if (age.failed)
        out << p + QLatin1Char(' ') + age.hint + QStringLiteral(" Heiratsalter: ") + age.span;
    // The span runs from marriage to death with a minimum of 0, so a marriage later than the death
    // gives a negative span and is reported.
    SpanFailure late = firstFailing({{marriage, d.death}, {marriage2, d.death}}, 0, limits.maxLA);
    if (late.failed)
        out << p + QLatin1Char(' ') + late.hint + QStringLiteral(" Heiratsdatum nach Todesdatum: ") + late.span;
}

}  // namespace

QStringList PersonPlausibility(FamilyDatabase& db, const PlausibilityLimits& limits) {
    QStringList out;
    db::Table* a = db.ATab;
    if (!rows::usable(a) || a->isEmpty())
        return out;
    const int pn = a->fieldByName(f::PN).asInteger();
    const QString p = errorPrefix(db, pn);
    // Must come before the event dates are read, since the spans below and marriageSpanChecks rely
    // on the dates of this person.
    db.ParsePersonDates();
    const ParsedEventDatesT d = db.ParsedEventDates();

    // Dates that are no dates (typed ones are refused before the post; stored ones from
    // elsewhere are named here).
    QStringList dateFields{f::GebDat, f::TaufDat, f::SterDat, f::BestDat};
    if (db.HasSecondDates())
        dateFields << f::GebDat2 << f::SterDat2;
    for (const QString& field : dateFields) {
        // IsValidDateText judges display texts, so the stored key is converted first; the message
        // then shows the date as the user knows it.
        const QString display = DateKeyToDisplay(text(a, field));
        if (!IsValidDateText(display))
            out << QStringLiteral("ungültiges Datum: ") + display;
    }

    const QString baptism = DateKeyToDisplay(text(a, f::TaufDat));
    // A confession is missed only if the baptism date parses to Kind 1; a baptism of another kind
    // raises no message.
    if (text(a, f::Rel).trimmed().isEmpty() &&
        ParseDateValue(baptism, text(a, f::TD)).Kind == 1)
        out << p + QStringLiteral(": Taufe ohne Konfessionsangabe");

    SpanFailure s = firstFailing({{d.birth, d.baptism}, {d.birth2, d.baptism}}, 0, limits.maxGebTauf);
    if (s.failed)
        out << p + QLatin1Char(' ') + s.hint + QStringLiteral(" Geburt/Taufe: ") + s.span;
    s = firstFailing({{d.death, d.burial}, {d.death2, d.burial}}, 0, limits.maxTodBest);
    if (s.failed)
        out << p + QLatin1Char(' ') + s.hint + QStringLiteral(" Tod/Bestattung: ") + s.span;
    // The life span is tried with the first dates, then with the second birth date, then with the
    // second death date. The message also names the limit, cut to whole years: a maxLA of 110.5 is
    // shown as 110.
    s = firstFailing({{d.birth, d.death}, {d.birth2, d.death}, {d.birth, d.death2}}, 0, limits.maxLA);
    if (s.failed)
        out << p + QLatin1Char(' ') + s.hint + QStringLiteral(" Lebensalter: ") + s.span +
                   QStringLiteral("\r\n\r\nmaxLA = ") + QString::number(qint64(std::trunc(limits.maxLA))) +
                   QStringLiteral(" Jahre");

    const QString memo = CheckMemoMarkup(text(a, f::Memo));
    if (!memo.isEmpty())
        out << QStringLiteral("Memo: ") + memo;

    // SecondDate is asked by event number: 1 for birth, 2 for death, 3 for marriage. The event
    // that follows, here the baptism, is handed over with its qualifier.
    QString range = CheckDateRange(QStringLiteral("Geburt"), DateKeyToDisplay(text(a, f::GebDat)),
                                   db.SecondDate(1), baptism, text(a, f::TD));
    if (!range.isEmpty())
        out << range;
    range = CheckDateRange(QStringLiteral("Tod"), DateKeyToDisplay(text(a, f::SterDat)), db.SecondDate(2),
                           DateKeyToDisplay(text(a, f::BestDat)), text(a, f::BD));
    if (!range.isEmpty())
        out << range;

    // The person's marriages, on the side of the person's sex.
    if (rows::usable(db.ETab)) {
        // A sex other than "m" or "f" matches neither side below, so the marriages of such a
        // person are not checked.
        const QString sex = text(a, f::Geschl).left(1).toLower();
        DisplayEhen(db, pn);
        db::Table* e = db.ETab;
        if (!e->isEmpty()) {
            e->first();
            int previous = -1;
            while (!e->eof()) {
                const int en = e->fieldByName(f::EN).asInteger();
                // Two rows in a row with the same EN end the loop, so a cursor that next() does
                // not move cannot keep it running forever.
                if (en == previous)
                    break;
                previous = en;
                const bool mine = (sex == QLatin1String("m") && e->fieldByName(f::PNM).asInteger() == pn) ||
                                  (sex == QLatin1String("f") && e->fieldByName(f::PNF).asInteger() == pn);
                if (mine) {
                    // The marriage date is passed as stored, without DateKeyToDisplay. A marriage
                    // has no following event, so a blank and an empty qualifier take that place.
                    const QString r = CheckDateRange(QStringLiteral("Ehe"), text(e, f::Datum), db.SecondDate(3),
                                                     QStringLiteral(" "), QString());
                    if (!r.isEmpty())
                        out << r;
                    marriageSpanChecks(db, p, limits, out);
                }
                e->next();
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------- marriages and life phases

void MarriageInsertDefaults(FamilyDatabase& db, int pn, const QString& sex) {
    db::Table* e = db.ETab;
    // Both sides are cleared first, so that the side not filled below holds 0 and not a number
    // left from elsewhere.
    e->setValue(f::PNM, 0);
    e->setValue(f::PNF, 0);
    e->setValue(f::V, QStringLiteral("X"));
    if (sex.left(1).toLower() == QLatin1String("m"))
        e->setValue(f::PNM, pn);
    else
        e->setValue(f::PNF, pn);
}

// Each value goes through storeText, so a post that only renumbers a marriage does not write its
// dates, marks and kind again.
void MarriageBeforePost(FamilyDatabase& db) {
    db::Table* e = db.ETab;
    storeText(e, f::Datum, PadMissingDay(text(e, f::Datum)));
    storeText(e, f::D, text(e, f::D).toLower());
    storeText(e, f::MarriageKind, text(e, f::MarriageKind).toUpper());
    storeText(e, f::V, text(e, f::V).toUpper());
    // Both tests are needed for the write: the database must have second dates and this table must
    // have the field.
    if (db.HasSecondDates() && e->hasField(f::Datum2))
        storeText(e, f::Datum2, PadMissingDay(text(e, f::Datum2)));
}

QStringList MarriagePlausibility(FamilyDatabase& db, int pn, const PlausibilityLimits& limits) {
    QStringList out;
    if (db.isBusy())
        return out;
    // Both parse calls belong before marriageSpanChecks and the range check: the first supplies
    // birth and death, the second belongs to the marriage row now shown.
    db.ParsePersonDates();
    db.ParseMarriageDate();
    db::Table* e = db.ETab;
    const QString p = errorPrefix(db, pn);
    const QString date = text(e, f::Datum);
    if (!IsValidDateText(date))
        out << QStringLiteral("ungültiges Datum: ") + date;
    const QString r = CheckDateRange(QStringLiteral("Ehe"), date, db.SecondDate(3), QStringLiteral(" "), QString());
    if (!r.isEmpty())
        out << r;
    marriageSpanChecks(db, p, limits, out);
    const QString memo = CheckMemoMarkup(text(e, f::Memo));
    if (!memo.isEmpty())
        out << QStringLiteral("Memo: ") + memo;
    return out;
}

// The upper-cased kind matters later: LifePhasePlausibility compares it with "BER" and "WOH"
// exactly, and FillAhnenTyp looks for the "X" in the preferred mark.
void LifePhaseBeforePost(FamilyDatabase& db) {
    db::Table* l = db.LTab;
    storeText(l, f::VonDatum, PadMissingDay(text(l, f::VonDatum)));
    storeText(l, f::BisDatum, PadMissingDay(text(l, f::BisDatum)));
    storeText(l, f::V, text(l, f::V).toLower());
    storeText(l, f::B, text(l, f::B).toLower());
    storeText(l, f::Art, text(l, f::Art).toUpper());
    storeText(l, f::Vorzug, text(l, f::Vorzug).toUpper());
    QString phase = text(l, f::Lebensph);
    ReplaceAll(phase, QStringLiteral("§"), QStringLiteral("und"));
    storeText(l, f::Lebensph, phase);
}

QStringList LifePhasePlausibility(FamilyDatabase& db, int pn, const PlausibilityLimits& limits) {
    QStringList out;
    if (db.isBusy())
        return out;
    // The spans below mix dates of the person with dates of the life phase, so both sets have to
    // be parsed from the current rows first.
    db.ParsePersonDates();
    db.ParseLifePhaseDates();
    db::Table* l = db.LTab;
    const QString p = errorPrefix(db, pn);
    for (const QString& field : {f::VonDatum, f::BisDatum}) {
        const QString t = text(l, field);
        if (!IsValidDateText(t))
            out << QStringLiteral("ungültiges Datum: ") + t;
    }
    const ParsedEventDatesT& d = db.ParsedEventDates();
    const double max = limits.maxLA;
    // Each span here has the minimum 0 and the maximum maxLA: the two dates must be in the right
    // order and no further apart than a lifetime. The checks are independent, so one wrong date
    // can give several messages.
    SpanFailure s = firstFailing({{d.lpFrom, d.lpUntil}}, 0, max);
    if (s.failed)
        out << p + QLatin1Char(' ') + s.hint + QStringLiteral(" vonDatum nach bisDatum: ") + s.span;
    s = firstFailing({{d.birth, d.lpFrom}, {d.birth2, d.lpFrom}}, 0, max);
    if (s.failed)
        out << p + QLatin1Char(' ') + s.hint + QStringLiteral(" vonDatum vor Geburtsdatum: ") + s.span;
    s = firstFailing({{d.lpFrom, d.death}}, 0, max);
    if (s.failed)
        out << p + QStringLiteral(" vonDatum / Todesdatum: ") + s.span;
    s = firstFailing({{d.birth, d.lpUntil}}, 0, max);
    if (s.failed)
        out << p + QStringLiteral(" bisDatum / Geburtsdatum: ") + s.span;
    s = firstFailing({{d.lpUntil, d.death}}, 0, max);
    if (s.failed)
        out << p + QLatin1Char(' ') + s.hint + QStringLiteral(" bisDatum / Todesdatum: ") + s.span;
    const QString kind = text(l, f::Art).trimmed();
    if (kind.isEmpty())
        out << p + QStringLiteral(": Feld ''Art'' ist leer");
    if (text(l, f::Lebensph).trimmed().isEmpty() && kind == QLatin1String("BER"))
        out << QStringLiteral("Fehlende Berufsangabe");
    // At most one of the two messages appears: an addition without a place is named first, and
    // only with both empty is a residence reported as lacking its place.
    if (text(l, f::Ort).trimmed().isEmpty()) {
        if (!text(l, f::Zusatz).trimmed().isEmpty())
            out << QStringLiteral("Zusatz ohne Ortsangabe");
        else if (kind == QLatin1String("WOH"))
            out << QStringLiteral("Wohnort ohne Ortsangabe");
    }
    const QString memo = CheckMemoMarkup(text(l, f::Memo));
    if (!memo.isEmpty())
        out << QStringLiteral("Memo: ") + memo;
    return out;
}

void TouchActDate(FamilyDatabase& db, int pn, int otherPn) {
    db::Table* a = db.ATab;
    // Moving the cursor would disturb a record that is being edited or inserted, so nothing is
    // touched then, and neither person gets a new ActDate.
    if (!rows::usable(a) || editing(a))
        return;
    // Taken before the first GoToPN, which moves the table away from the row to return to.
    const db::Bookmark back = a->bookmark();
    for (int person : {pn, otherPn}) {
        // A person who cannot be found is passed over, and the other one is still updated.
        if (person <= 0 || !db.GoToPN(person))
            continue;
        a->edit();
        a->setValue(f::ActDate, QDateTime::currentDateTime());
        a->post();
    }
    if (back.isValid())
        a->gotoBookmark(back);
}

void ShowPlainMessages(const QStringList& messages) {
    for (const QString& m : messages)
        ui::interaction().showMessage(int(ui::MessageKind::Custom), m);
}

// ---------------------------------------------------------------- age and copied dates

AgeOutcome DateFromAge(const QString& ageText, const EventDates& birth, const EventDates& death) {
    AgeOutcome r;
    // Holds the parsed age between the calls: ParseAgeText must run first, then SetCalendarDate
    // sets the start date and AddAgeToDate applies the age to it. The flags for missing days and
    // months belong to that same age.
    CalendarState calendar;
    if (!calendar.ParseAgeText(ageText))
        return r;
    const DateField b = FirstOrSecondDateField(birth.first.text, birth.first.qualifier, birth.second,
                                               birth.fallback.text, birth.fallback.qualifier);
    const DateField d = FirstOrSecondDateField(death.first.text, death.first.qualifier, death.second,
                                               death.fallback.text, death.fallback.qualifier);
    // A value of 0 stands for a date that is not known; the choice of case below rests on it.
    const double birthValue = DateFieldToYears(b.DateText);
    const double deathValue = DateFieldToYears(d.DateText);
    auto compute = [&](const QString& from, bool add) {
        calendar.SetCalendarDate(from);
        QString result = calendar.AddAgeToDate(add);
        // The result has the form dd.mm.yyyy, so the day is at positions 0 and 1 and the month at
        // 3 and 4. With both flags set "12.05.1800" becomes "  .  .1800", which keeps a precision
        // the age did not have out of the date.
        if (calendar.AgeDaysMissing)
            result.replace(0, 2, QStringLiteral("  "));
        if (calendar.AgeMonthsMissing)
            result.replace(3, 2, QStringLiteral("  "));
        return result;
    };
    // The order of the cases matters. A missing birth is computed back from an exact death;
    // without that, a missing or inexact birth ends as NotComputable, also when neither date is
    // known. Past that point the birth is exact, so a missing death can be computed forward, and a
    // known death, exact or not, leaves everything unchanged.
    if (deathValue != 0 && d.Kind == 1 && birthValue == 0) {
        r.kind = AgeOutcome::BirthComputed;
        // With false the age is taken off the date: a death on 12.05.1870 at the age of 70 leads
        // to the year 1800.
        r.date = compute(d.DateText, false);
        r.qualifier = QStringLiteral("e");
    } else if (birthValue == 0 || b.Kind != 1) {
        r.kind = AgeOutcome::NotComputable;
    } else if (deathValue == 0) {
        r.kind = AgeOutcome::DeathComputed;
        r.date = compute(b.DateText, true);
        r.qualifier = QStringLiteral("e");
    } else {
        r.kind = AgeOutcome::Unchanged;
    }
    return r;
}

QString AgeNotComputableText() {
    return QStringLiteral("Wegen unscharfer Daten kann das Alter nicht berechnet werden.");
}

bool CopySecondToFirstDate(const DateEdit& second, DateEdit& first, bool markCopied) {
    const QString t = NormaliseDateInput(second.text);
    if (IsEmptyDateText(t) || !IsValidDateText(t))
        return false;
    // A date already in the target edit is never overwritten, and its qualifier stays as well.
    if (!IsEmptyDateText(NormaliseDateInput(first.text)))
        return false;
    first.text = t;
    first.qualifier = second.qualifier.toUpper();
    // This replaces the blank qualifier just copied. Without markCopied the target ends up with
    // that blank one, while an "e" arrives as "E" in both cases.
    if (markCopied && second.qualifier.trimmed().isEmpty())
        first.qualifier = QStringLiteral("!");
    return true;
}

bool IsNonEditingKey(int key, bool alt, bool ctrl) {
    bool navigation = false;
    // Only codes from 8 to 127 can be navigation keys; any other code counts as editing unless Alt
    // or Ctrl is held.
    if (key >= 8 && key <= 127) {
        navigation = key == keys::Tab || key == keys::Shift || key == keys::Capital ||
                     (key >= keys::PageUp && key <= keys::PageDown) || (key >= keys::Left && key <= keys::Down) ||
                     (key >= keys::F1 && key <= keys::F12);
    }
    if (!navigation && !alt && !ctrl)
        return false;
    if (!ctrl)
        return true;
    // With Ctrl held these four codes change the text: V (86), X (88), F7 (118) and F9 (120). F7
    // alone has already been answered with true as a navigation key, and Ctrl with Left gives true
    // here.
    return key != 86 && key != 88 && key != 118 && key != 120;
}

}  // namespace familydb
