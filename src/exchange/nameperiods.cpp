/*
 * Collects, for each surname and place, the span of years in which persons of that name are
 * recorded there, in rows keyed by name, place and PLZ. A walk over a list of persons reads birth,
 * death, marriage and life phases from the family database; both person routines end in one
 * storing routine that finds or appends the row and widens its period. Separate passes then work
 * on the filled table: they complete half-open periods and place names, add ids and coordinates,
 * and write a DBF list. The tables are passed around as shared cursors, so fields have to be read
 * before another lookup moves the row.
 */
#include "exchange/nameperiods.h"

#include "common/coordinates.h"
#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "lists/dbffile.h"
#include "places/orteconstants.h"
#include "places/placesservice.h"
#include "places/placestring.h"
#include "places/reloadsearch.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"

#include <QDir>
#include <QHash>
#include <QList>

#include <algorithm>

namespace exchange {

namespace f = familydb::fields;
namespace o = fields::orte;
using familydb::rows::text;
using familydb::rows::usable;

namespace {

const QString kVon = QStringLiteral("von");
const QString kBis = QStringLiteral("bis");

// A year of a row: 0 when the field is empty.
int yearOf(db::Table& t, const QString& field) {
    // A column the table lacks reads as 0 too, the same as an empty one, so callers treat both as
    // "no year".
    const db::Field fd = t.findField(field);
    return fd.isValid() && !fd.isNull() ? fd.asInteger() : 0;
}

void setYear(db::Table& t, const QString& field, int year) {
    // Year 0 is stored as an empty field, which yearOf reads back as 0. The callers put the row
    // into edit state first and post it afterwards.
    if (year == 0)
        t.fieldByName(field).clear();
    else
        t.setValue(field, year);
}

// The year of a date text from its first or last four characters; 0 when none.
int yearFromText(const QString& yearText, bool firstFour) {
    // "18500312" with firstFour and "12.03.1850" without it both give 1850. The caller has to know
    // which form it holds; a bare four-digit year works either way.
    return StrToIntOrZero(firstFour ? yearText.left(4) : yearText.right(4));
}

// A year part that is a whole year: four digits.
bool isFourDigitYear(const QString& year) {
    if (year.size() != 4)
        return false;
    return std::all_of(year.begin(), year.end(), [](QChar c) { return c.isDigit(); });
}

// An unset coordinate of the places table: empty or "00:00:00".
QString coordinateText(db::Table& orte, const QString& field) {
    const QString v = text(&orte, field).trimmed();
    return v == QLatin1String("00:00:00") ? QString() : v;
}

// Callers test the surname as given, before ReduceSurname, which would move a leading "verh " to
// the end where this prefix test no longer sees it. The comparison heeds case.
bool isSkippedSurname(const QString& surname) {
    return surname.startsWith(QLatin1String("verh ")) || surname.startsWith(QLatin1String("NN")) ||
           surname.startsWith(QLatin1String("N.N"));
}

// The row's period set to lo..hi at once; a one-year row keeps the event's kind and, for an
// event kind, one end only (Bis for the death side, Von otherwise).
void setPeriod(db::Table& ortNamen, int lo, int hi, const QString& kind) {
    if (lo == hi) {
        ortNamen.setValue(f::Art, kind);
        // For 1850..1850, kind "G" leaves Von 1850 and Bis empty, kind "T" leaves Von empty and
        // Bis 1850, and an empty kind writes 1850 to both ends.
        setYear(ortNamen, f::Von, kind.startsWith(u'T') ? 0 : lo);
        setYear(ortNamen, f::Bis, !kind.isEmpty() && !kind.startsWith(u'T') ? 0 : hi);
        return;
    }
    // A period of several years joins more than one event, so no single kind fits it and Art is
    // emptied.
    ortNamen.setValue(f::Art, QString());
    setYear(ortNamen, f::Von, lo);
    setYear(ortNamen, f::Bis, hi);
}

// One life phase of a person.
struct Phase {
    // fromQ and toQ are the qualifiers that belong to from and to and must travel with the year
    // taken from them. The place is trimmed when read, the date texts are not.
    QString place, from, to, fromQ, toQ;
    bool preferred = false;
};

// Copies the person's rows out of LTab, so callers can go on without minding its cursor. The
// default index is set first because the range on the person number applies to the index in force,
// and the range is lifted again at the end. An unusable table gives an empty list.
QList<Phase> phasesOf(familydb::FamilyDatabase& db, int pn) {
    QList<Phase> phases;
    db::Table* l = db.LTab;
    if (!usable(l))
        return phases;
    l->setIndexName(QString());
    l->setRange({pn}, {pn});
    for (l->first(); !l->eof(); l->next())
        phases.append({text(l, f::Ort).trimmed(), text(l, f::VonDatum), text(l, f::BisDatum), text(l, f::V),
                       text(l, f::B), text(l, f::Vorzug).trimmed().toUpper() == QLatin1String("X")});
    l->cancelRange();
    return phases;
}

struct Marriage {
    QString place, date, q;
};

// Copies the rows that DisplayEhen leaves showing in ETab. This moves ETab away from the marriage
// shown, which is one reason a whole walk is wrapped in ShownPersonKept.
QList<Marriage> marriagesOf(familydb::FamilyDatabase& db, int pn) {
    QList<Marriage> list;
    if (!usable(db.ETab))
        return list;
    familydb::DisplayEhen(db, pn);
    for (db.ETab->first(); !db.ETab->eof(); db.ETab->next())
        list.append({text(db.ETab, f::Ort).trimmed(), text(db.ETab, f::Datum), text(db.ETab, f::D)});
    return list;
}

// Puts the family database back on the person and marriage shown before a walk.
class ShownPersonKept {
public:
    // Notes the current person and marriage numbers; 0 stands for an unusable or empty table and
    // means there is nothing to return to.
    explicit ShownPersonKept(familydb::FamilyDatabase& db)
        : db_(db),
          pn_(usable(db.ATab) && !db.ATab->isEmpty() ? db.ATab->value(f::PN).toInt() : 0),
          en_(usable(db.ETab) && !db.ETab->isEmpty() ? db.ETab->value(f::EN).toInt() : 0) {}
    // The person is restored before the marriage, and the marriage only if the person was found
    // again. Exceptions are swallowed because one that leaves a destructor ends the program.
    ~ShownPersonKept() {
        try {
            if (pn_ > 0 && db_.GoToPN(pn_))
                familydb::RestEN(db_, pn_, en_);
        } catch (...) {
            // The person shown is a courtesy; the walk's result stands.
        }
    }
    // A copy would move the database back a second time, at a moment nobody expects.
    ShownPersonKept(const ShownPersonKept&) = delete;
    ShownPersonKept& operator=(const ShownPersonKept&) = delete;

private:
    // Held by reference, so the database must outlive this object.
    familydb::FamilyDatabase& db_;
    int pn_;
    int en_;
};

// Later second date: the range's end lies in a later year than the date itself.
bool hasLaterSecond(familydb::FamilyDatabase& db, const QString& storedDate, int kind) {
    // Callers pass kind 1 for birth and 2 for death. SecondDate takes no person number, so GoToPN
    // must have succeeded for the person first.
    return reports::phrases::HasLaterDate(DateKeyToDisplay(storedDate), db.SecondDate(kind), true);
}

}  // namespace

// A place string's bare name, whether Orte.db holds it, and the data a new row takes.
struct NamePlaceCache {
    // The id and coordinates stay empty when the place was not found or the places table has no
    // coordinate columns.
    struct Place {
        places::ExportedPlace exported;
        QString fokoId, lon, lat;
    };
    // Keyed by the place string exactly as passed, untrimmed. Places that were not found are kept
    // as well, which spares a second search. Entries are not refreshed, so a cache suits one walk
    // over an unchanged places table.
    QHash<QString, Place> places;
};

// The delete stands after the struct's definition because it needs the complete type to run the
// destructor.
void NamePlaceCacheDeleter::operator()(NamePlaceCache* cache) const { delete cache; }

NamePlaceCachePtr MakeNamePlaceCache() { return NamePlaceCachePtr(new NamePlaceCache); }

// Moves leading particles behind the name and drops a closing numeral, so that bearers of one name
// share a row. "von der Heide II" splits into "von der " and "Heide II", the numeral goes, and the
// result is "Heide" followed by the particles, with the blank that ended them kept.
QString ReduceSurname(const QString& surname) {
    qsizetype cut = 0;
    for (; cut < surname.size(); ++cut) {
        const ushort c = surname.at(cut).unicode();
        // Besides a to z this takes the small letters of Latin-1, 223 to 246 and 248 to 255; 247
        // is the division sign and is left out. The first capital or other character ends the
        // particle.
        const bool particle = c == ' ' || c == '.' || (c >= 'a' && c <= 'z') || (c >= 223 && c <= 246) ||
                              (c >= 248 && c <= 255);
        if (!particle)
            break;
    }
    const QString particle = surname.left(cut);
    QString name = surname.mid(cut);
    // Only a word after a blank can be dropped, so a name that consists solely of numeral letters
    // is kept.
    const qsizetype blank = name.lastIndexOf(u' ');
    if (blank >= 0) {
        const QString last = name.mid(blank + 1);
        // The test for an empty last word is needed because all_of is true for an empty range; a
        // name ending in a blank would otherwise count as having a numeral.
        const bool numeral = !last.isEmpty() && std::all_of(last.begin(), last.end(), [](QChar c) {
            return c.isDigit() || QStringLiteral("CDILVX").contains(c);
        });
        if (numeral)
            name = name.left(blank);
    }
    if (particle.isEmpty())
        return name;
    return name + u' ' + particle;
}

// Sets one end of the current row's period, then decides Art from both ends as they now stand. If
// Von is 1850 and Bis becomes 1850 with kind "G", Art becomes "G" and Bis is emptied again. A
// field name other than "von", in any case, means Bis. Year 0 leaves period and kind alone. The
// caller does the edit and the post.
void SetPeriodEnd(db::Table& ortNamen, const QString& field, const QString& religion, int year, const QString& kind) {
    if (year != 0) {
        setYear(ortNamen, field.compare(kVon, Qt::CaseInsensitive) == 0 ? f::Von : f::Bis, year);
        const int von = yearOf(ortNamen, f::Von);
        const int bis = yearOf(ortNamen, f::Bis);
        if (von == bis) {
            ortNamen.setValue(f::Art, kind);
            if (!kind.isEmpty()) {
                if (kind.startsWith(u'T'))
                    ortNamen.fieldByName(f::Von).clear();
                else
                    ortNamen.fieldByName(f::Bis).clear();
            }
        } else {
            ortNamen.setValue(f::Art, QString());
        }
    }
    // The first religion recorded for a row stays; later events only fill a gap.
    if (text(&ortNamen, f::Rel).trimmed().isEmpty())
        ortNamen.setValue(f::Rel, religion);
}

// Enters one event into the row for surname and place. True means the event was accepted and its
// place gave a usable name; it is also returned when the table refused the row, so it does not
// prove that something was written.
bool StoreNamePlacePeriod(db::Table& orte, db::Table& ortNamen, const QString& surname, const QString& place,
                          const QString& yearText, const QString& religion, const QString& kind, bool firstFour,
                          int mode, NamePlaceCache* cache) {
    const int year = yearFromText(yearText, firstFour);
    const bool placeGiven = !place.trimmed().isEmpty();
    // Mode 0 asks for a place and a year, mode 1 for a place only, so mode 1 can create rows
    // without a period. With another mode nothing is stored.
    const bool accepted = ((mode == 0 && placeGiven && year != 0) || (mode == 1 && placeGiven)) &&
                          !surname.trimmed().isEmpty();
    if (!accepted)
        return false;
    NamePlaceCache::Place looked;
    bool known = false;
    if (cache) {
        const auto it = cache->places.constFind(place);
        if (it != cache->places.constEnd()) {
            looked = *it;
            known = true;
        }
    }
    if (!known) {
        // The id and coordinates are read from the row on which this search leaves orte, so
        // nothing may move that cursor in between.
        looked.exported = places::FormatPlaceForExport(place, QStringLiteral(" "), 4, true, &orte);
        if (looked.exported.found && orte.hasField(o::gLaenge)) {
            looked.fokoId = text(&orte, o::FokoId).trimmed();
            looked.lon = coordinateText(orte, o::gLaenge);
            looked.lat = coordinateText(orte, o::gBreite);
        }
        // The entry is made before the result is judged, so a place without a usable name is
        // looked up only once too.
        if (cache)
            cache->places.insert(place, looked);
    }
    const places::ExportedPlace& p = looked.exported;
    if (p.result.trimmed().isEmpty())
        return false;
    const QString name = surname;
    const QString ort = p.result.trimmed();
    // A refused append or update is cancelled below, which returns the table to browse state for
    // the next event; the walk goes on without that row. Errors other than DbError pass to the
    // caller.
    try {
        if (!ortNamen.findKey({name, ort, p.PLZ})) {
            ortNamen.append();
            ortNamen.setValue(f::Name, name);
            ortNamen.setValue(f::Ort, ort);
            ortNamen.setValue(f::PLZ, p.PLZ);
            ortNamen.setValue(f::Nat, p.Nat);
            ortNamen.setValue(f::Terr, p.Terr);
            ortNamen.setValue(f::Rel, religion);
            if (p.found && orte.hasField(o::gLaenge)) {
                ortNamen.setValue(o::FokoId, looked.fokoId);
                ortNamen.setValue(o::gLaenge, looked.lon);
                ortNamen.setValue(o::gBreite, looked.lat);
            }
            ortNamen.post();
            // The row as stored (a key cut to its field sizes is found again by the stored key).
        }
        // Found or newly posted, the row is now the current one, and both cases share the same
        // update.
        if (year != 0) {
            const int von = yearOf(ortNamen, f::Von);
            const int bis = yearOf(ortNamen, f::Bis);
            // The years the row already covers; a row holding one end covers that one year.
            const bool empty = von == 0 && bis == 0;
            // A row with only Von 1850 that meets the year 1820 gets lo 1820 and hi 1850. A later
            // 1830 lies inside and changes nothing, so a period only ever grows here.
            const int lo = empty ? year : std::min(von != 0 ? von : bis, year);
            const int hi = empty ? year : std::max(bis != 0 ? bis : von, year);
            ortNamen.edit();
            // If the period is still one year, the latest event's kind replaces the earlier one:
            // "T" in 1850 on a row with "G" and Von 1850 leaves Bis 1850 and an empty Von.
            setPeriod(ortNamen, lo, hi, kind);
            if (text(&ortNamen, f::Rel).trimmed().isEmpty())
                ortNamen.setValue(f::Rel, religion);
            ortNamen.post();
        } else if (!religion.isEmpty() && text(&ortNamen, f::Rel).trimmed().isEmpty()) {
            // With year 0 the call can only fill in the religion, so the empty field name has no
            // effect.
            ortNamen.edit();
            SetPeriodEnd(ortNamen, QString(), religion, 0, QString());
            ortNamen.post();
        }
    } catch (const db::DbError&) {
        // A row the table refuses (its key cut to the field sizes equals another row's).
        if (ortNamen.state() != db::TableState::Browse)
            ortNamen.cancel();
    }
    return true;
}

// Enters one birth-side and one death-side event, each with fallbacks, and turns to the marriages
// when either could not be stored. It works in mode 0, so an event without a year is dropped. ATab
// is moved to the person and left there.
void AddPersonNamePlace(familydb::FamilyDatabase& db, db::Table& orte, db::Table& ortNamen, int pn,
                        const QString& surnameGiven, bool reduce, bool withLifePhases, NamePlaceCache* cache) {
    if (isSkippedSurname(surnameGiven) || !db.GoToPN(pn))
        return;
    const QString surname = reduce ? ReduceSurname(surnameGiven) : surnameGiven;
    db::Table* a = db.ATab;
    const QString religion = text(a, f::Rel).trimmed();
    const QList<Phase> phases = phasesOf(db, pn);
    // Points into phases, so that list must stay unchanged as long as the lambdas below use it. Of
    // several preferred phases the first one counts.
    const Phase* preferred = nullptr;
    for (const Phase& ph : phases)
        if (ph.preferred) {
            preferred = &ph;
            break;
        }
    const auto store = [&](const QString& place, const QString& year, const QString& kind) {
        return StoreNamePlacePeriod(orte, ortNamen, surname, place, year, religion, kind, false, 0, cache);
    };

    // One end of the life: the year of the date given (or of `dateField2`, baptism or burial,
    // when it has none), else the preferred life phase's year at that end (then at the other);
    // the place likewise from `placeField`, the phase or `placeField2`. Stored under the
    // event's letter and the qualifier that came with the year.
    const auto storeLifeEnd = [&](QString date, QString q, const QString& dateField2, const QString& qField2,
                                  bool phaseFromFirst, const QString& placeField, const QString& placeField2,
                                  QChar letter) {
        // Person dates carry the year in front, life phase dates at the end; hence left(4) here
        // and right(4) for the phase.
        QString year = date.left(4).trimmed();
        if (!isFourDigitYear(year)) {
            date = text(a, dateField2);
            q = text(a, qField2);
            year = date.left(4).trimmed();
        }
        if (!isFourDigitYear(year) && preferred) {
            // The qualifier is replaced together with the year, so Art describes the date actually
            // used. For a birth with a phase that has no start but ends in 1790, the year is 1790
            // and the qualifier is toQ.
            q = phaseFromFirst ? preferred->fromQ : preferred->toQ;
            year = (phaseFromFirst ? preferred->from : preferred->to).right(4).trimmed();
            if (!isFourDigitYear(year)) {
                q = phaseFromFirst ? preferred->toQ : preferred->fromQ;
                year = (phaseFromFirst ? preferred->to : preferred->from).right(4).trimmed();
            }
        }
        // Place and year fall back separately and in different orders: the phase comes before the
        // baptism or burial place, but after the baptism or burial date. A row can therefore join
        // a baptism year with the phase's place.
        QString place = text(a, placeField).trimmed();
        if (place.isEmpty() && preferred)
            place = preferred->place;
        if (place.isEmpty())
            place = text(a, placeField2).trimmed();
        // A false result is what later lets the marriages step in, so it must also cover a missing
        // place or year.
        return !place.isEmpty() && isFourDigitYear(year) && store(place, year, QString(letter) + q.trimmed().toUpper());
    };

    // Birth side.
    QString date = text(a, f::GebDat), q = text(a, f::GD);
    // The birth keeps its first date and only changes the qualifier, whereas the death below moves
    // on to its second date.
    if (hasLaterSecond(db, date, 1))
        q = QStringLiteral("n");
    const bool birthStored = storeLifeEnd(date, q, f::TaufDat, f::TD, true, f::GebOrt, f::TaufOrt, u'G');

    // Death side.
    date = text(a, f::SterDat);
    q = text(a, f::SD);
    if (hasLaterSecond(db, date, 2)) {
        q = QStringLiteral("v");
        // SecondDate is in display form; it is turned into the stored form because storeLifeEnd
        // expects the year in the first four characters.
        date = DisplayToDateKey(db.SecondDate(2));
    }
    const bool deathStored = storeLifeEnd(date, q, f::BestDat, f::BD, false, f::SterOrt, f::BestOrt, u'T');

    if (!birthStored || !deathStored)
        for (const Marriage& m : marriagesOf(db, pn))
            if (!m.place.isEmpty() && !m.date.trimmed().isEmpty())
                store(m.place, m.date, QStringLiteral("H") + m.q.trimmed().toUpper());

    if (withLifePhases)
        for (const Phase& ph : phases)
            if (!ph.place.isEmpty()) {
                // With an empty kind one year fills both ends, and the second call widens the
                // period: 1850 first gives 1850..1850, then 1820 gives 1820..1850. An end without
                // a year is skipped.
                store(ph.place, ph.to, QString());
                store(ph.place, ph.from, QString());
            }
}

// Enters each event that has a place under its own date, with no fallback from one event to
// another. It works in mode 1, so a place whose date has no year still gets its row.
void AddPersonEventPlaces(familydb::FamilyDatabase& db, db::Table& orte, db::Table& ortNamen, int pn,
                          const QString& surnameGiven, bool reduce, NamePlaceCache* cache) {
    if (isSkippedSurname(surnameGiven) || !db.GoToPN(pn))
        return;
    const QString surname = reduce ? ReduceSurname(surnameGiven) : surnameGiven;
    db::Table* a = db.ATab;
    const QString religion = text(a, f::Rel).trimmed();
    const auto store = [&](const QString& place, const QString& year, const QString& kind, bool firstFour) {
        StoreNamePlacePeriod(orte, ortNamen, surname, place, year, religion, kind, firstFour, 1, cache);
    };
    for (const Phase& ph : phasesOf(db, pn))
        if (!ph.place.isEmpty()) {
            // Life phases and marriages are read from the last four characters of their date, the
            // person's own stored dates from the first four.
            store(ph.place, ph.to, QString(), false);
            store(ph.place, ph.from, QString(), false);
        }
    const QString gebOrt = text(a, f::GebOrt).trimmed();
    if (!gebOrt.isEmpty()) {
        const QString date = text(a, f::GebDat);
        store(gebOrt, date, hasLaterSecond(db, date, 1) ? QStringLiteral("Gn") : QStringLiteral("G") + text(a, f::GD).trimmed().toUpper(), true);
    }
    const QString taufOrt = text(a, f::TaufOrt).trimmed();
    if (!taufOrt.isEmpty())
        store(taufOrt, text(a, f::TaufDat), QStringLiteral("G") + text(a, f::TD).trimmed().toUpper(), true);
    const QString sterOrt = text(a, f::SterOrt).trimmed();
    if (!sterOrt.isEmpty()) {
        const QString date = text(a, f::SterDat);
        // The second date is in display form with the year at the end, so it is passed with
        // firstFour false, unlike the stored date in the other branch.
        if (hasLaterSecond(db, date, 2))
            store(sterOrt, db.SecondDate(2), QStringLiteral("Tv"), false);
        else
            store(sterOrt, date, QStringLiteral("T") + text(a, f::SD).trimmed().toUpper(), true);
    }
    const QString bestOrt = text(a, f::BestOrt).trimmed();
    if (!bestOrt.isEmpty())
        store(bestOrt, text(a, f::BestDat), QStringLiteral("T") + text(a, f::BD).trimmed().toUpper(), true);
    for (const Marriage& m : marriagesOf(db, pn))
        if (!m.place.isEmpty())
            store(m.place, m.date, QStringLiteral("H") + m.q.trimmed().toUpper(), false);
}

// Copies the single known year to the missing end, so a row with only Bis 1790 becomes 1790..1790,
// and returns the number of rows changed. Art is left as it is.
int FillMissingPeriodEnds(db::Table& ortNamen) {
    if (!ortNamen.isActive())
        return 0;
    int completed = 0;
    // Years are not part of the default index's key of name, place and PLZ, so posting them does
    // not move a row during the walk.
    ortNamen.setIndexName(QString());
    for (ortNamen.first(); !ortNamen.eof(); ortNamen.next()) {
        const int von = yearOf(ortNamen, f::Von);
        const int bis = yearOf(ortNamen, f::Bis);
        // True when both ends are set or both are missing; neither case has anything to copy.
        if ((von == 0) == (bis == 0))
            continue;
        ortNamen.edit();
        if (von == 0)
            ortNamen.setValue(f::Von, bis);
        else
            ortNamen.setValue(f::Bis, von);
        ortNamen.post();
        ++completed;
    }
    return completed;
}

// Looks for a fuller form of a place that has no addition of its own, using the PLZ to tell places
// of the same name apart. An empty result means there is nothing to add. The first row with the
// same name and PLZ decides, even when its Tz is empty and nothing can be added.
QString FindPlaceAdditionInPlaces(db::Table& orte, const QString& ortText, const QString& plz) {
    QString name = ortText, zusatz, tz, suffix;
    // Splits name in place, so from here on it holds the bare name without addition or suffix.
    places::SplitPlaceName(name, zusatz, tz, suffix);
    if (!zusatz.isEmpty() || plz.trimmed().isEmpty() || name.isEmpty() || !orte.isActive())
        return QString();
    // This order keeps rows of one name together, which lets the loop below stop at the first row
    // with another name.
    orte.setIndexFieldNames(o::PrimaryOrder);
    if (!orte.findKey({name}))
        return QString();
    for (; !orte.eof() && text(&orte, o::Ort).trimmed() == name; orte.next()) {
        if (text(&orte, o::PLZ).trimmed() != plz.trimmed())
            continue;
        if (text(&orte, o::Tz).trimmed().isEmpty())
            return QString();
        QString shown = places::FormatPlaceName(places::CurrentPlaceRecord(orte));
        if (!suffix.isEmpty())
            shown += QStringLiteral(", ") + suffix;
        return shown;
    }
    return QString();
}

// Asks the places table first, then the optional reload table, and returns the text unchanged when
// neither helps. The reload table is searched by the same routine and so needs the same fields and
// order.
QString FindPlaceAddition(db::Table& orte, db::Table* reload, const QString& ortText, const QString& plz) {
    const QString inPlaces = FindPlaceAdditionInPlaces(orte, ortText, plz);
    if (!inPlaces.isEmpty())
        return inPlaces;
    if (reload && reload->isActive()) {
        const QString inReload = FindPlaceAdditionInPlaces(*reload, ortText, plz);
        if (!inReload.isEmpty()) {
            // The reload table's form carries no "#" suffix.
            QString name = ortText, zusatz, tz, suffix;
            places::SplitPlaceName(name, zusatz, tz, suffix);
            // Takes off the suffix and the two characters ", " that were put before it: for a
            // suffix of three characters the last five go.
            return suffix.isEmpty() ? inReload : inReload.left(inReload.size() - suffix.size() - 2);
        }
    }
    return ortText;
}

// Replaces places by their completed form, renaming the row or merging it into one that already
// has that key. The result counts both cases separately.
PlaceAdditionsResult AddPlaceAdditions(db::Table& orte, db::Table* reload, db::Table& ortNamen) {
    PlaceAdditionsResult r;
    if (!ortNamen.isActive())
        return r;
    struct Key {
        QString name, ort, plz;
    };
    // The keys first: a completed place moves its row in the primary order.
    QList<Key> keys;
    ortNamen.setIndexName(QString());
    for (ortNamen.first(); !ortNamen.eof(); ortNamen.next())
        keys.append({text(&ortNamen, f::Name), text(&ortNamen, f::Ort), text(&ortNamen, f::PLZ)});
    // The completed name is cut to the field's size beforehand, so the searches below use the text
    // the table can hold and find a row stored that way.
    const int ortSize = ortNamen.fieldByName(f::Ort).size();
    for (const Key& k : keys) {
        QString shown = FindPlaceAddition(orte, reload, k.ort, k.plz).trimmed();
        if (ortSize > 0)
            shown = shown.left(ortSize);
        // The key may have gone since it was collected, so the row is looked up again before it is
        // touched.
        if (shown.isEmpty() || shown == k.ort || !ortNamen.findKey({k.name, k.ort, k.plz}))
            continue;
        // The next search moves the cursor; the bookmark leads back to the row to be renamed or
        // merged.
        const db::Bookmark row = ortNamen.bookmark();
        if (ortNamen.findKey({k.name, shown, k.plz})) {
            // Another row of the name already holds the completed place: it takes this
            // row's years and count, and this row goes.
            const int years[] = {yearOf(ortNamen, f::Von), yearOf(ortNamen, f::Bis)};
            // yearOf serves as a plain integer reader here, with 0 for an empty count.
            const int num = yearOf(ortNamen, f::Num);
            ortNamen.gotoBookmark(row);
            const int moved[] = {yearOf(ortNamen, f::Von), yearOf(ortNamen, f::Bis)};
            const int num2 = yearOf(ortNamen, f::Num);
            // Both rows' values are in local variables by now. After the delete the cursor is no
            // longer tied to the remaining row, so that row is searched again by its key.
            ortNamen.deleteRecord();
            int lo = 0, hi = 0;
            for (int y : {years[0], years[1], moved[0], moved[1]})
                if (y != 0) {
                    // Empty ends are passed over, otherwise 0 would win as the smallest year. The
                    // pairs 1800/0 and 0/1850 give lo 1800 and hi 1850.
                    lo = lo == 0 ? y : std::min(lo, y);
                    hi = hi == 0 ? y : std::max(hi, y);
                }
            if (ortNamen.findKey({k.name, shown, k.plz})) {
                ortNamen.edit();
                if (lo != hi) {
                    ortNamen.setValue(f::Art, QString());
                    setYear(ortNamen, f::Von, lo);
                    setYear(ortNamen, f::Bis, hi);
                }
                if (num + num2 != 0)
                    ortNamen.setValue(f::Num, num + num2);
                ortNamen.post();
            }
            ++r.merged;
            continue;
        }
        // The search for the completed key has failed and may have moved the cursor, so it goes
        // back to the row before editing.
        ortNamen.gotoBookmark(row);
        ortNamen.edit();
        ortNamen.setValue(f::Ort, shown);
        ortNamen.post();
        ++r.completed;
    }
    return r;
}

// Gives each row the id of its place, and the coordinates where known, and returns the number of
// rows written. If a table is closed or the places table has no id column, nothing is done.
int AddFokoIds(db::Table& orte, db::Table& ortNamen, bool withResultCode) {
    if (!ortNamen.isActive() || !orte.isActive() || !orte.hasField(o::FokoId))
        return 0;
    struct Key {
        QString name, ort, plz;
    };
    QList<Key> keys;
    ortNamen.setIndexName(QString());
    for (ortNamen.first(); !ortNamen.eof(); ortNamen.next())
        keys.append({text(&ortNamen, f::Name), text(&ortNamen, f::Ort), text(&ortNamen, f::PLZ)});
    const bool coordinates = orte.hasField(o::gLaenge);
    // Places repeat under many names: each is looked up once.
    struct Found {
        QString id, lon, lat;
    };
    QHash<QString, Found> seen;
    int given = 0;
    for (const Key& k : keys) {
        // The separator keeps place and PLZ apart: without it "Au" with "11" and "Au1" with "1"
        // would share the key "Au11".
        const QString placeKey = k.ort + u'\x1f' + k.plz;
        auto it = seen.find(placeKey);
        if (it == seen.end()) {
            Found found;
            const places::FokoIdLookup look = places::FindFokoIdByPlace(orte, k.ort, k.plz);
            // A result with code 4 is treated like no result, even if it carries an id.
            if (!look.id.trimmed().isEmpty() && look.code != 4) {
                found.id = look.id.trimmed();
                // An id with code 2 is stored with "(2)" appended; code 0 adds nothing.
                if (withResultCode && look.code > 0)
                    found.id += u'(' + QString::number(look.code) + u')';
                double lon = 0;
                // Reads the row on which the id search leaves orte, so it must come before another
                // lookup. Longitude 0 counts as unset, and latitude is taken only along with a
                // usable longitude.
                if (coordinates && TryParseDegrees(text(&orte, o::gLaenge), lon) && lon != 0.0) {
                    found.lon = coordinateText(orte, o::gLaenge);
                    found.lat = coordinateText(orte, o::gBreite);
                }
            }
            // Places without an id are remembered too, with empty fields, so their search is not
            // repeated either.
            it = seen.insert(placeKey, found);
        }
        if (it->id.isEmpty() || !ortNamen.findKey({k.name, k.ort, k.plz}))
            continue;
        ortNamen.edit();
        ortNamen.setValue(o::FokoId, it->id);
        // Without a new longitude, coordinates already in the row are kept.
        if (!it->lon.isEmpty()) {
            ortNamen.setValue(o::gLaenge, it->lon);
            ortNamen.setValue(o::gBreite, it->lat);
        }
        ortNamen.post();
        ++given;
    }
    return given;
}

// 1850 gives 19, and so does 1800, since a full hundred is counted with the years that follow it.
// Years up to 100, including the 0 of an empty field, give 0, which the list shows as blank.
int CenturyOf(int year) { return year > 100 ? year / 100 + 1 : 0; }

QString CardListLand(const QString& terr) {
    const QString t = terr.trimmed();
    // FR and BY match anywhere in the text, OPF and SWA only as the whole text; anything else is
    // passed on trimmed.
    if (t.contains(QLatin1String("FR")) || t.contains(QLatin1String("BY")) || t == QLatin1String("OPF") ||
        t == QLatin1String("SWA"))
        return QStringLiteral("BY");
    return t;
}

// Gathers the rows first and then writes them in one go. When opening or committing fails, reason
// is passed on and written is not set; a closed table still produces a list, with no rows.
AKListeResult WriteAKListe(db::Table& ortNamen, const QString& folder) {
    AKListeResult r;
    r.path = QDir(folder).filePath(AKListeFileName);
    lists::DbfTable table;
    // The order of these fields must match the order of the values appended below, because cells
    // are paired with fields by position.
    table.fields = {{QStringLiteral("NAME"), 'C', 40, 0}, {QStringLiteral("JVON"), 'C', 2, 0},
                    {QStringLiteral("JBIS"), 'C', 2, 0},  {QStringLiteral("LAND"), 'C', 3, 0},
                    {QStringLiteral("STAAT"), 'C', 3, 0}, {QStringLiteral("PLZ"), 'C', 6, 0},
                    {QStringLiteral("ORT"), 'C', 20, 0}};
    if (ortNamen.isActive()) {
        ortNamen.setIndexName(QString());
        for (ortNamen.first(); !ortNamen.eof(); ortNamen.next()) {
            const int von = CenturyOf(yearOf(ortNamen, f::Von));
            const int bis = CenturyOf(yearOf(ortNamen, f::Bis));
            // The end century appears only if it is later than the first: 1810..1890 gives 19 and
            // a blank, 1790..1850 gives 18 and 19. A row with only Bis 1790 gives a blank and 18.
            table.rows.append({text(&ortNamen, f::Name).trimmed(), von > 0 ? QString::number(von) : QString(),
                               bis > von ? QString::number(bis) : QString(),
                               CardListLand(text(&ortNamen, f::Terr)), text(&ortNamen, f::Nat).trimmed(),
                               text(&ortNamen, f::PLZ).trimmed(), text(&ortNamen, f::Ort).trimmed()});
        }
    }
    lists::DbfWriter writer(r.path);
    if (!writer.open(table.fields, lists::DbfCodePage::Dos437, &r.reason))
        return r;
    for (const QStringList& row : table.rows) {
        QList<QByteArray> cells;
        for (qsizetype i = 0; i < table.fields.size(); ++i)
            cells << lists::DbfCell(table.fields.at(i),
                                    lists::EncodeDbfText(row.at(i), lists::DbfCodePage::Dos437, &r.replaced));
        writer.writeRecord(cells);
    }
    if (!writer.commit(&r.reason))
        return r;
    // Set only after the commit, so a caller can rely on written and rows belonging to a finished
    // list.
    r.written = true;
    r.rows = int(table.rows.size());
    return r;
}

// Returns the number of persons the filter let through, not the number of rows made; a person
// without a usable place still counts.
int FillNamePlaceTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options, db::Table& orte,
                       db::Table& ortNamen, db::Table& work, NamePlaceRule rule, bool withLifePhases) {
    if (!work.isActive() || !usable(db.ATab) || !ortNamen.isActive())
        return 0;
    familydb::FrozenDisplaysGuard frozen(db);
    // Declared after the guard above and so destroyed before it: the person is put back while the
    // displays are still frozen.
    ShownPersonKept shown(db);
    // The numbers are copied out first, so the walk does not depend on the work table's cursor.
    QList<int> persons;
    work.setIndexName(QString());
    for (work.first(); !work.eof(); work.next())
        persons << work.value(f::PN).toInt();
    int found = 0;
    // One cache serves all persons, as many of them share the same places.
    const NamePlaceCachePtr cache = MakeNamePlaceCache();
    // The family name follows the settings' rule, as in the lists themselves: a married
    // woman stands under the name the reader looks her up by.
    reports::phrases::PhraseContext ctx(db, options);
    // One transaction spans the whole walk, and the commit is reached only when no exception ends
    // the loop early.
    db::TransactionGuard tx{&ortNamen};
    for (int pn : persons) {
        // A person the privacy filter holds back gives neither name nor place.
        if (pn <= 0 || !ctx.SetPerson(pn))
            continue;
        ++found;
        const QString surname = reports::phrases::SurnameByRule(ctx).trimmed();
        // withLifePhases matters only under FokoRule; the other rule enters the life phases in any
        // case.
        if (rule == NamePlaceRule::FokoRule)
            AddPersonNamePlace(db, orte, ortNamen, pn, surname, true, withLifePhases, cache.get());
        else
            AddPersonEventPlaces(db, orte, ortNamen, pn, surname, true, cache.get());
    }
    tx.commit();
    return found;
}

}  // namespace exchange
