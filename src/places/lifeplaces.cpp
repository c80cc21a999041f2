/*
 * Gathers the dated places of one person's life from the person, marriage, child and phase tables
 * and hands them out as records or as "date/place" texts. CollectDatedPlaces walks the tables by
 * the LifePlaceRules, sorts the finds and, when coordinates are wanted, sends each place through
 * locate; CollectLifePlaces turns that result into text. The walk uses the database's own person,
 * marriage and child tables, so it moves the current person and goes back to it at the end. The
 * places table has to be set before coordinates are asked for. The free functions build, split and
 * print entries and read the exclusion file.
 */
#include "places/lifeplaces.h"

#include "common/coordinates.h"
#include "common/dates.h"
#include "familydb/children.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/personpage.h"
#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "places/placestring.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <algorithm>

namespace places {

namespace lpf = familydb::fields;
namespace lpo = lifeplaceoptions;
namespace lpr = familydb::rows;

// The flags mapReading and marriages are not read from the options and stay false, so a collector
// built from options never reads a life the maps' way. A map has to set both on a rules object of
// its own.
LifePlaceRules LifePlaceRules::fromOptions(const familydb::OptionSource& options) {
    LifePlaceRules r;
    r.birth = options.checked(lpo::mLoGeb);
    r.death = options.checked(lpo::mLoSter);
    r.childrenOfWomen = options.checked(lpo::mLoKindf);
    r.childrenOfMen = options.checked(lpo::mLoKindm);
    r.allPhases = options.checked(lpo::mLP);
    return r;
}

// Date and place are trimmed for the test only; the entry keeps them as given. ".  ." is a date
// text with nothing but its separators and counts as no date.
void AddLifePlace(const QString& date, const QString& place, QStringList& list) {
    const QString d = date.trimmed();
    if (place.trimmed().isEmpty() || d.isEmpty() || d == QLatin1String(".  .")) return;
    const QString entry = date + u'/' + place;
    if (!list.contains(entry)) list << entry;
}

// The longitude stands before the latitude: "1850.03.01/Hof+Hof\11.917000\50.313000".
// QString::number writes a decimal point whatever the locale, so the text reads back the same
// everywhere.
QString LifePlaceEntryWithCoordinates(const DatedLifePlace& p) {
    return p.date + u'/' + p.place + u'+' + p.name + u'\\' + QString::number(p.longitude, 'f', 6) + u'\\' +
           QString::number(p.latitude, 'f', 6);
}

// A key "1875.05.12" is cut at its first dot to "1875"; a key without a dot is returned whole. The
// result is compared as text with children's date keys.
QString MarriageYearKey(const QString& marriageDate) {
    const QString key = DisplayToDateKey(marriageDate);
    const qsizetype dot = key.indexOf(u'.');
    return (dot < 0 ? key : key.left(dot)).trimmed();
}

QString LifePlaceDate(const QString& entry) { return entry.section(u'/', 0, 0); }
// "1850/Hof/Saale" gives "Hof/Saale". An entry without a slash has no place, while LifePlaceDate
// returns the whole of it as the date.
QString LifePlacePlace(const QString& entry) {
    const qsizetype slash = entry.indexOf(u'/');
    return slash < 0 ? QString() : entry.mid(slash + 1);
}

namespace {

// The date that counts for an event: the first date (birth, death) when there is one, else
// the second (baptism, burial).
QString lifePlaceCountingDate(db::Table* a, const QString& first, const QString& second) {
    const QString d = lpr::text(a, first).trimmed();
    return d.isEmpty() ? lpr::text(a, second).trimmed() : d;
}

// Makes the same test as AddLifePlace, so both ways of collecting agree on what an undated event
// is.
bool lifePlaceDateMissing(const QString& date) {
    const QString d = date.trimmed();
    return d.isEmpty() || d == QLatin1String(".  .");
}

}  // namespace

// Takes the exclusion list of the running program. Use the overload with a list when the persons
// belong to a different database.
LifePlaceCollector::LifePlaceCollector(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : LifePlaceCollector(db, LifePlaceRules::fromOptions(options), Program().ExclusionList) {}

LifePlaceCollector::LifePlaceCollector(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                       const QStringList& exclusionList)
    : LifePlaceCollector(db, LifePlaceRules::fromOptions(options), exclusionList) {}

LifePlaceCollector::LifePlaceCollector(familydb::FamilyDatabase& db, const LifePlaceRules& rules,
                                       const QStringList& exclusionList)
    : db_(db), rules_(rules) {
    // Lines that are not a positive whole number are passed over without a message.
    for (const QString& line : exclusionList) {
        bool ok = false;
        const int n = line.trimmed().toInt(&ok);
        if (ok && n > 0) excluded_.insert(n);
    }
    // The phases are read through a second, read-only table on the same data, so that the filter
    // and cursor moves here leave LTab as the caller had it. With LTab closed, or when opening
    // fails, phases_ stays null and lives are collected without their phases.
    if (db_.LTab && db_.LTab->isActive()) {
        phases_ = std::make_unique<db::Table>();
        phases_->setDatabaseName(db_.LTab->databaseName());
        phases_->setTableName(db_.LTab->tableName());
        phases_->setReadOnly(true);
        try {
            phases_->open();
        } catch (const std::exception&) {
            phases_.reset();
        }
    }
}

// Defined here and not in the header, because the unique_ptr needs the full db::Table to delete it
// and the header only declares that class.
LifePlaceCollector::~LifePlaceCollector() = default;

// Both tables remain the caller's and must stay open and alive as long as coordinates are
// collected.
void LifePlaceCollector::setPlacesTable(db::Table* orte, db::Table* reload) {
    orte_ = orte;
    reload_ = reload;
}

// Fills name, found and the coordinates of one place. The return value is that of found; a found
// place whose coordinates cannot be read still returns true, with parsed false and the unread
// value 0.
bool LifePlaceCollector::locate(DatedLifePlace& p) {
    namespace o = fields::orte;
    if (!orte_ || !orte_->isActive()) return false;
    try {
        if (finder_) {
            p.found = finder_(*orte_, p.place, p.name);
        } else {
            // The place is looked up by its parts and added when missing (completed from the
            // reload table when that knows it).
            const ParsedPlace parts = ParsePlaceString(p.place);
            p.name = parts.Ort;
            PlaceRegistry registry(*orte_, reload_, [this] { return db_.isBusy(); });
            // FindPlace runs only after the entry is ensured. It sets the table on the place's
            // record, which the coordinate reads below depend on.
            p.found = registry.EnsurePlaceEntry(parts.Ort, parts.Zusatz, parts.Tz, parts.PLZ, parts.Nat) &&
                      registry.FindPlace(parts.Ort, parts.Zusatz);
        }
    } catch (const std::exception&) {
        // A database error costs only this one place; the remaining places are still looked up.
        p.found = false;
    }
    if (!p.found || !orte_->hasField(o::gLaenge) || !orte_->hasField(o::gBreite)) return p.found;
    double lon = 0, lat = 0;
    const bool lonOk = TryParseDegrees(orte_->value(o::gLaenge).toString(), lon);
    const bool latOk = TryParseDegrees(orte_->value(o::gBreite).toString(), lat);
    p.parsed = lonOk && latOk;
    p.longitude = lonOk ? lon : 0;
    p.latitude = latOk ? lat : 0;
    return true;
}

// The places are added in the order birth, marriages, phases, death, children. Under the maps'
// reading this order survives among equal dates, so moving a block changes what the maps draw.
QList<DatedLifePlace> LifePlaceCollector::CollectDatedPlaces(int pn, bool withCoordinates) {
    QList<DatedLifePlace> list;
    if (pn <= 0 || !db_.GoToPN(pn)) return list;
    const bool maps = rules_.mapReading;
    // The maps take every entry that has a place, undated and repeated ones too. Otherwise undated
    // entries are dropped and a pair of date and place goes in once.
    auto add = [&](const QString& date, const QString& place) {
        if (place.trimmed().isEmpty()) return;
        DatedLifePlace p;
        if (maps) {
            p.date = date.trimmed();
            p.place = place.trimmed();
            list << p;
            return;
        }
        if (lifePlaceDateMissing(date)) return;
        for (const DatedLifePlace& known : list)
            if (known.date == date && known.place == place) return;
        p.date = date;
        p.place = place;
        list << p;
    };
    db::Table* a = db_.ATab;
    const QString sex = lpr::text(a, lpf::Geschl).trimmed().toLower();
    // Birth and death; the maps take the baptism (burial) with its own date when the birth
    // (death) place is missing.
    const auto event = [&](bool wanted, const QString& date, const QString& place, const QString& date2,
                           const QString& place2) {
        // Outside the maps only the date falls back to the second event, never the place: a person
        // with a baptism place but no birth place gets no entry here. The fields come from the
        // current record of ATab, which must be pn.
        if (!wanted) return;
        if (!maps)
            add(lifePlaceCountingDate(a, date, date2), lpr::text(a, place));
        else if (!lpr::text(a, place).trimmed().isEmpty())
            add(lpr::text(a, date), lpr::text(a, place));
        else
            add(lpr::text(a, date2), lpr::text(a, place2));
    };
    event(rules_.birth, lpf::GebDat, lpf::GebOrt, lpf::TaufDat, lpf::TaufOrt);
    if (rules_.marriages && familydb::rows::usable(db_.ETab)) {
        // The range of the person's marriages stays set also when none has ordinal 1.
        familydb::DisplayEhen(db_, pn);
        for (db_.ETab->first(); !db_.ETab->eof(); db_.ETab->next())
            if (lpr::text(db_.ETab, lpf::V).trimmed().toUpper() == QLatin1String("X"))
                add(DisplayToDateKey(lpr::text(db_.ETab, lpf::Datum)), lpr::text(db_.ETab, lpf::Ort));
        // Sets ATab on pn again after the marriage tables were worked on, since the death event
        // below reads from it.
        db_.GoToPN(pn);
    }
    if (phases_) {
        phases_->setFilter(lpf::PN + QStringLiteral(" = ") + QString::number(pn));
        phases_->setFiltered(true);
        for (phases_->first(); !phases_->eof(); phases_->next()) {
            const QString place = phases_->value(lpf::Ort).toString();
            if (place.trimmed().isEmpty()) continue;
            // The preferred phase is the one marked in Vorzug.
            if (!rules_.allPhases && phases_->value(lpf::Vorzug).toString().trimmed().toUpper() != QLatin1String("X"))
                continue;
            QString from = phases_->value(lpf::VonDatum).toString();
            // The end date stands in for a missing start, so a phase with only an end date is
            // still kept; the maps get it undated instead.
            if (!maps && from.trimmed().isEmpty()) from = phases_->value(lpf::BisDatum).toString();
            add(DisplayToDateKey(from), place);
        }
    }
    event(rules_.death, lpf::SterDat, lpf::SterOrt, lpf::BestDat, lpf::BestOrt);
    // The children's birth places: a woman's with the child's birth date; a man's only from
    // the marriage on, the first child born at the marriage place dated by the marriage year.
    const bool woman = sex == QLatin1String("f");
    const bool man = sex == QLatin1String("m");
    // The exclusion list affects the children's places alone; birth, phases and death of an
    // excluded person are still collected.
    if (!excluded_.contains(pn) && ((woman && rules_.childrenOfWomen) || (man && rules_.childrenOfMen))) {
        db_.GoToPN(pn);
        struct Couple {
            int pnm, pnf;
            QString year, place;
        };
        // The couples are copied out first, because the loop over them refills the child table and
        // moves the person table. The children's numbers are copied for the same reason before
        // GoToPN is called.
        QList<Couple> couples;
        if (familydb::CountXMarriages(db_, lpr::text(a, lpf::Geschl)) > 0)
            for (db_.ETab->first(); !db_.ETab->eof(); db_.ETab->next()) {
                if (lpr::text(db_.ETab, lpf::V).trimmed().toUpper() != QLatin1String("X")) continue;
                if (man && lpr::text(db_.ETab, lpf::MarriageKind).trimmed().toUpper() == QLatin1String("U")) continue;
                couples.append({lpr::number(db_.ETab, lpf::PNM), lpr::number(db_.ETab, lpf::PNF), MarriageYearKey(lpr::text(db_.ETab, lpf::Datum)),
                                lpr::text(db_.ETab, lpf::Ort)});
            }
        for (const Couple& c : couples) {
            QList<int> kids;
            if (familydb::FillChildren(db_, c.pnm, c.pnf, false, 0) > 0 && familydb::rows::usable(db_.CTab))
                for (db_.CTab->first(); !db_.CTab->eof(); db_.CTab->next()) kids << lpr::number(db_.CTab, lpf::PN);
            bool first = true;
            for (const int kid : kids) {
                if (!db_.GoToPN(kid)) continue;
                const QString born = lpr::text(a, lpf::GebOrt);
                if (woman) {
                    add(lpr::text(a, lpf::GebDat), born);
                    continue;
                }
                QString date = lifePlaceCountingDate(a, lpf::GebDat, lpf::TaufDat);
                // A text comparison: with the year "1875" a child of "1874.11.02" is skipped and
                // one of "1875.01.10" stays, as the longer text with the same start is the
                // greater. An undated child is skipped too; without a marriage year none is.
                if (date < c.year) continue;
                // Lets the marriage place count from the marriage year and not just from the
                // birth. Only the first child that passed the date test can get it; a first child
                // born elsewhere uses up the turn.
                if (first && !c.year.isEmpty() && c.place == born) date = c.year;
                first = false;
                add(date, born);
            }
        }
    }
    if (maps) {
        // By date; places of one date keep the order of the life.
        std::stable_sort(list.begin(), list.end(),
                         [](const DatedLifePlace& x, const DatedLifePlace& y) { return x.date < y.date; });
    } else {
        // Compares the joined text, where "." sorts before "/": "1880.05.01/Hof" comes before
        // "1880/Hof". The maps compare bare dates and put "1880" first.
        std::sort(list.begin(), list.end(), [](const DatedLifePlace& x, const DatedLifePlace& y) {
            return x.date + u'/' + x.place < y.date + u'/' + y.place;
        });
    }
    // Done after sorting, and places not found stay in the list with found false. Without a finder
    // this step can add records to the places table.
    if (withCoordinates)
        for (DatedLifePlace& p : list) locate(p);
    // The children's loop leaves ATab on a child; callers rely on pn being current.
    db_.GoToPN(pn);
    return list;
}

QStringList LifePlaceCollector::CollectLifePlaces(int pn, bool withCoordinates) {
    QStringList entries;
    for (const DatedLifePlace& p : CollectDatedPlaces(pn, withCoordinates)) {
        if (!withCoordinates) {
            entries << p.date + u'/' + p.place;
            continue;
        }
        if (!p.found) continue;
        const QString entry = LifePlaceEntryWithCoordinates(p);
        // Needed for the maps' reading, which leaves repeated entries in the list.
        if (!entries.contains(entry)) entries << entry;
    }
    return entries;
}

// Opens the phase table anew at each call. For many persons keep one collector instead.
QStringList CollectLifePlaces(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int pn) {
    LifePlaceCollector collector(db, options);
    return collector.CollectLifePlaces(pn);
}

QStringList ReadLifePlaceExclusions(const QString& databaseDir) {
    QStringList lines;
    // An empty path would make QDir mean the working directory, and a list lying there would be
    // read.
    if (databaseDir.isEmpty()) return lines;
    QFile f(QDir(databaseDir).filePath(LifePlaceExclusionFile));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

QString LifePlacesText(const QStringList& entries) {
    QString text = QStringLiteral("Lebensorte:");
    if (entries.isEmpty()) return text + QStringLiteral(" keine Angaben");
    // Taken by value because replace changes the text. "1850.03.01/Hof" becomes "1850.03.01
    // Hof".
    for (QString line : entries) text += QStringLiteral("\r\n") + line.replace(u'/', QStringLiteral("   "));
    return text;
}

}  // namespace places
