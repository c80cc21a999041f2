/*
 * Turns place strings into records of the places table. A string is parsed, its parts are cut by
 * fit to the field widths, and the place is looked up; a missing one is inserted, either from the
 * reload table's current record or as given, and posted through PostPlaceRecord.
 * BeginNewPlaceCount has to come first in a run, because it sets both the status written into new
 * records and the record count that ReportNewPlaces compares with. The handlers from
 * InstallPlacesTableRules act on each post of their table, so a value may still change on its way
 * to disk.
 */
#include "places/placeregistry.h"

#include "common/charclasses.h"
#include "common/coordinates.h"
#include "common/textroutines.h"
#include "places/orteconstants.h"
#include "places/placesservice.h"
#include "places/placestring.h"
#include "places/reloadsearch.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QFileInfo>

namespace places {

namespace f = fields::orte;
using textclass::trimmed;

QString MakeStatusStamp(const QDate& date) {
    const int month = date.month();
    // October is the first month without a digit of its own: 10 gives 'A' + 0 and 12 gives 'A' +
    // 2, which is "C".
    const QChar monthChar = month <= 9 ? QChar(u'0' + month) : QChar(u'A' + month - 10);
    return QString::number(date.year() % 10) + monthChar +
           QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString NextRunStatus(const QString& lastStatus) {
    // An empty status stands for "a", so the first run gets "b". The replacement also guarantees
    // that s.back() below has a character to read.
    QString s = lastStatus.isEmpty() ? QStringLiteral("a") : lastStatus.left(kRunStatusWidth);
    const char16_t next = s.back().unicode() + 1;
    if ((next >= u'0' && next <= u'9') || (next >= u'a' && next <= u'z'))
        s.back() = QChar(next);
    else
        s += u'a';
    // Only the appended letter can make the text too long: "azzz" would become "azzza" and turns
    // into "b" instead.
    if (s.size() > kRunStatusWidth)
        s = QStringLiteral("b");
    return s;
}

namespace {

QString text(db::Table& t, QLatin1String name) { return t.value(name).toString(); }

// A degree text in its normal form; empty stays empty and a text that is no number is kept
// so the user sees what was typed.
QString normalDegrees(const QString& value) {
    if (trimmed(value).isEmpty())
        return value;
    double degrees = 0;
    if (!TryParseDegrees(value, degrees))
        return value;
    return FormatDegrees(degrees);
}

QString tableFileName(const db::Table& t) { return QFileInfo(t.tableName()).fileName(); }

}  // namespace

void InstallPlacesTableRules(db::Table& orte, std::function<bool()> busy) {
    orte.beforePost.subscribe(&orte, [](db::Table& t) {
        if (t.hasField(f::gLaenge)) {
            for (QLatin1String name : {f::gLaenge, f::gBreite}) {
                if (!t.hasField(name))
                    continue;
                const QString old = text(t, name);
                const QString normal = normalDegrees(old);
                // Written only when the text differs, so a field already in the normal form is not
                // set again.
                if (normal != old)
                    t.setValue(name, normal);
            }
        }
        if (!text(t, f::Zusatz).isEmpty() && text(t, f::Tz).isEmpty())
            t.setValue(f::Tz, QStringLiteral("/"));
    });
    // The handlers keep their own copy of busy and ask it at each post or delete, so bulk work
    // that starts after the installation is noticed as well.
    const auto save = [busy](db::Table& t) {
        if (!(busy && busy()))
            t.flushBuffers();
    };
    orte.afterPost.subscribe(&orte, save);
    orte.afterDelete.subscribe(&orte, save);
}

bool PostPlaceRecord(db::Table& orte, bool busy) {
    try {
        orte.post();
        return true;
    } catch (const db::DbError& e) {
        const QString head = QStringLiteral("Tabelle ") + tableFileName(orte) + QStringLiteral(":\r\n");
        // Name and addition are read for the message before cancel, which discards the values
        // being entered.
        const QString ort = text(orte, f::Ort), zusatz = text(orte, f::Zusatz);
        orte.cancel();
        if (!busy) {
            if (e.kind() == db::ErrorKind::KeyViolation)
                ui::interaction().showMessage(2, head + QStringLiteral("Datensatz\r\n") + ort +
                                                     QStringLiteral(" / ") + zusatz +
                                                     QStringLiteral("\r\nbereits vorhanden"));
            else
                ui::interaction().showMessage(2, head + QStringLiteral("Fehler beim Abspeichern des Datensatzes"));
        }
        return false;
    }
}

PlaceRegistry::PlaceRegistry(db::Table& orte, db::Table* reload, std::function<bool()> busy)
    : orte_(orte), reload_(reload), busy_(std::move(busy)) {}

bool PlaceRegistry::post() { return PostPlaceRecord(orte_, busy()); }

QString PlaceRegistry::fit(const QString& field, const QString& value) const {
    // A value longer than the places table's field is cut to the field's width, both when
    // it is looked up and when it is stored, so the same long name finds its record again.
    const db::Field fld = orte_.findField(field);
    const int width = fld.isValid() ? fld.size() : 0;
    if (width <= 0 || value.size() <= width)
        return value;
    // The remembered key joins field and text, so the same long text is reported once for each
    // field it is cut in. Without a handler nothing is remembered, and one that is set later in
    // the run still hears of the text.
    if (onCut && !cutTold_.contains(field + u'\n' + value)) {
        cutTold_.insert(field + u'\n' + value);
        onCut(field, value, width);
    }
    // The cut can leave a blank at the end: "Bad Homburg" at width 4 gives "Bad ", which is stored
    // and looked up as "Bad".
    return trimmed(value.left(width));
}

void PlaceRegistry::BeginNewPlaceCount(const QString& statusEdit) {
    // The filters go before the count is taken, so that the start value covers the whole table and
    // not a selection.
    ResetPlaceFilters(&orte_, nullptr);
    countAtRunStart_ = orte_.recordCount();
    runStatus_ = NextRunStatus(statusEdit);
    cutTold_.clear();
}

// This is a difference of two record counts, so a record deleted during the run lowers it. Before
// BeginNewPlaceCount the start value is 0 and each record of the table would count as new.
int PlaceRegistry::newPlaceCount() const { return orte_.recordCount() - countAtRunStart_; }

std::optional<QString> PlaceRegistry::ReportNewPlaces(bool showIfNone) {
    const int n = newPlaceCount();
    if (n > 0) {
        ui::interaction().showMessage(1, QString::number(n) + QStringLiteral(" neue Ortseinträge\r\n\r\nStatus = ") +
                                             runStatus_);
        return runStatus_;
    }
    if (showIfNone)
        ui::interaction().showMessage(1, QStringLiteral("keine neuen Ortseinträge"));
    return std::nullopt;
}

RegisteredPlace PlaceRegistry::RegisterPlaceString(const QString& placeString, const QString& prefix,
                                                   int mode) {
    RegisteredPlace r;
    QString t = placeString;
    if (t.contains(u'?')) {
        // The bracketed marker has to go first; removing the plain "?" before it would leave "()"
        // in the name.
        ReplaceAll(t, QStringLiteral("(?)"), QString());
        ReplaceAll(t, QStringLiteral("?"), QString());
        r.uncertainty = QStringLiteral("?");
    }
    // Set before the mode is looked at, so the caller gets the cleaned text and the uncertainty
    // mark even for a mode that stores nothing.
    r.cleaned = trimmed(t);
    if (t.isEmpty())
        return r;
    const ParsedPlace p = ParsePlaceString(prefix + u' ' + t);
    // Mode 0 adds the result digit to the status of a new place, while mode 1 writes the bare run
    // status. The answer of EnsurePlaceEntry is not passed on to the caller.
    if (mode == 0)
        EnsurePlaceEntry(p.Ort, p.Zusatz, p.Tz, p.PLZ, p.Nat);
    else if (mode == 1)
        AngabeSpeichern(p.Ort, p.Zusatz, p.Tz, p.PLZ, p.Nat, QString(), runStatus_);
    return r;
}

bool PlaceRegistry::FindPlace(const QString& ort, const QString& zusatz) {
    // The qualified name reaches the free function, as the bare one would find this member. Both
    // parts are cut first, so a name that was stored cut is found again from its long form.
    return places::FindPlace(orte_, fit(f::Ort, ort), fit(f::Zusatz, zusatz));
}

bool PlaceRegistry::EnsurePlaceEntry(const QString& ortIn, const QString& zusatzIn, const QString& tz,
                                     const QString& plz, const QString& nat) {
    const QString ort = fit(f::Ort, ortIn), zusatz = fit(f::Zusatz, zusatzIn);
    if (ort.isEmpty())
        return false;
    orte_.setIndexFieldNames(f::PrimaryOrder);
    if (reload_ && reload_->isActive())
        reload_->setIndexFieldNames(f::PrimaryOrder);

    bool found = places::FindPlace(orte_, ort, zusatz);
    // Second chance for a string with a postcode: a record of the same name and postcode counts as
    // the place even if its addition differs, and no new record is made then.
    if (!found && !plz.isEmpty()) {
        orte_.findNearest({ort});
        for (; !orte_.isEmpty() && !orte_.eof() && text(orte_, f::Ort) == ort; orte_.next()) {
            if (text(orte_, f::PLZ) == plz) {
                found = true;
                break;
            }
        }
    }
    if (found)
        return true;

    // Without an open reload table the result is ReloadNotFound, so a missing place is stored as
    // given and the method answers false.
    const int r = (reload_ && reload_->isActive())
                      ? SearchReloadPlace(*reload_, ort, zusatz, plz, QString(), nat)
                      : ReloadNotFound;
    // The result digit goes behind the run status: a result of 2 in run "ab" would be stored as
    // "ab2".
    const QString status = runStatus_ + QString::number(r);
    switch (r) {
    case ReloadFound:
    case ReloadPartFound:
        CopyPlaceFromReload(ort, zusatz, tz, status);
        return true;
    // An ambiguous match gives no single record to copy from, so the place is stored with its own
    // data. It differs from ReloadNotFound in the status digit and in the answer true.
    case ReloadAmbiguous:
    case ReloadPartAmbiguous:
        AngabeSpeichern(ort, zusatz, tz, plz, nat, QString(), status);
        return true;
    case ReloadNotFound:
        AngabeSpeichern(ort, zusatz, tz, plz, nat, QString(), status);
        return false;
    default:
        return false;
    }
}

// Reads whatever record the reload table stands on, so nothing may move that table between the
// search and this call. Name, addition and separator come from the caller; only the remaining
// values come from the reload record.
void PlaceRegistry::CopyPlaceFromReload(const QString& ort, const QString& zusatz, const QString& tz,
                                        const QString& status) {
    positionedByLookUp = true;
    if (!reload_ || !reload_->isActive())
        return;
    try {
        orte_.insert();
        orte_.setValue(f::Ort, fit(f::Ort, ort));
        orte_.setValue(f::Zusatz, fit(f::Zusatz, zusatz));
        orte_.setValue(f::Tz, fit(f::Tz, tz));
        for (QLatin1String name : {f::PLZ, f::Nat, f::Terr})
            orte_.setValue(name, fit(name, text(*reload_, name)));
        orte_.setValue(f::Status, fit(f::Status, status));
        // The coordinates go along only when both tables have the id field; each field is then
        // checked again, since a table may have the id without the coordinates.
        if (orte_.hasField(f::FokoId) && reload_->hasField(f::FokoId)) {
            for (QLatin1String name : {f::FokoId, f::gLaenge, f::gBreite})
                if (orte_.hasField(name) && reload_->hasField(name))
                    orte_.setValue(name, fit(name, text(*reload_, name)));
        }
    } catch (const db::DbError&) {
        // An error while filling gives up the insert without a message. Errors of the post itself
        // are handled in post(), which therefore stands outside this block.
        orte_.cancel();
        return;
    }
    post();
}

// The pair of name and addition decides between the two ways. A record already there keeps its
// separator, its status and each value it has, so the status still names the run that added it.
void PlaceRegistry::AngabeSpeichern(const QString& ortIn, const QString& zusatzIn, const QString& tz,
                                    const QString& plz, const QString& nat, const QString& terr,
                                    const QString& status) {
    const QString ort = fit(f::Ort, ortIn), zusatz = fit(f::Zusatz, zusatzIn);
    if (ort.isEmpty())
        return;
    try {
        orte_.setIndexFieldNames(f::PrimaryOrder);
        if (orte_.findKey({ort, zusatz})) {
            bool changed = false;
            // Puts the record into edit state only when the first empty field gets a value. With
            // PLZ filled and Nat empty, a call carrying both sets Nat alone; when nothing is
            // missing, the record is neither edited nor posted.
            const auto complete = [&](QLatin1String name, const QString& value) {
                if (value.isEmpty() || !text(orte_, name).isEmpty())
                    return;
                if (!changed)
                    orte_.edit();
                changed = true;
                orte_.setValue(name, fit(name, value));
            };
            complete(f::PLZ, plz);
            complete(f::Nat, nat);
            complete(f::Terr, terr);
            if (!changed)
                return;
        } else {
            orte_.insert();
            orte_.setValue(f::Ort, ort);
            orte_.setValue(f::Zusatz, zusatz);
            orte_.setValue(f::Tz, fit(f::Tz, tz));
            orte_.setValue(f::PLZ, fit(f::PLZ, plz));
            orte_.setValue(f::Nat, fit(f::Nat, nat));
            orte_.setValue(f::Terr, fit(f::Terr, terr));
            orte_.setValue(f::Status, fit(f::Status, status));
        }
    } catch (const db::DbError&) {
        orte_.cancel();
        return;
    }
    post();
}

void PlaceRegistry::StorePlaceString(const QString& placeString) {
    const ParsedPlace p = ParsePlaceString(placeString);
    // A postcode in the string makes it complete enough to be stored directly, without a search in
    // the reload table.
    if (!trimmed(p.PLZ).isEmpty())
        AngabeSpeichern(p.Ort, p.Zusatz, p.Tz, p.PLZ, p.Nat, QString(), QStringLiteral("plz"));
    else
        EnsurePlaceEntry(p.Ort, p.Zusatz, p.Tz, p.PLZ, p.Nat);
}

bool PlaceRegistry::PlaceStringExists(const QString& placeString) {
    if (placeString.isEmpty())
        return true;
    QString rest, plz, nat, zusatz, tz, suffix;
    SplitCountryPostcode(placeString, rest, plz, nat);
    SplitPlaceName(rest, zusatz, tz, suffix);
    const QString ort = fit(f::Ort, rest);
    zusatz = fit(f::Zusatz, zusatz);
    if (ort.isEmpty())
        return false;
    orte_.setIndexFieldNames(f::PrimaryOrder);
    // Without an addition the key is the name alone, so a record of that name answers even if it
    // has an addition. LookUpPlace is stricter and puts the empty addition into its key.
    const bool found = zusatz.isEmpty() ? orte_.findKey({ort}) : orte_.findKey({ort, zusatz});
    if (!found)
        return false;
    if (plz.isEmpty())
        return true;
    // Starts at the record the key found and compares name and postcode only; the additions of the
    // records that follow play no part.
    for (; !orte_.eof() && text(orte_, f::Ort) == ort; orte_.next())
        if (text(orte_, f::PLZ) == plz)
            return true;
    return false;
}

}  // namespace places
