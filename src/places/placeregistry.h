#pragma once
// Registration of place strings. Imports, checks and transfers hand every place string they
// meet to this object; it parses the string, looks the place up in the places table Orte.db
// and adds a missing place, copied with postcode, territory, place id and coordinates from
// the regional reload table when that knows it, else stored as given. Every added record
// carries in Status the run that added it and how it was found. A run begins with
// BeginNewPlaceCount and ends with ReportNewPlaces.
//
// The object works on the open places table (and the reload table, when there is one); it
// needs no window. Messages go through the interaction seam.

#include <QDate>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace db { class Table; }

namespace places {

// The four-character status stamp of a date: last digit of the year, the month as "1"-"9"
// or "A"-"C", the day in two digits (24 December 2026 gives "6C24").
QString MakeStatusStamp(const QDate& date);

// Widest run status: Status holds five characters, one of them the result digit.
inline constexpr int kRunStatusWidth = 4;

// The status of the next run from the status of the last one (empty: "a"): its last
// character advances to the next digit or lower-case letter, else "a" is appended
// ("ab" -> "ac", "az" -> "aza", "a9" -> "a9a"). A status that would grow past four
// characters starts again at "b", so the result digit always fits.
QString NextRunStatus(const QString& lastStatus);

// The rules of every write to a places table, wired into its events: before a post the
// coordinates are written in the normal degree form and an addition without separator gets
// "/"; after a post or delete the changes go to disk unless busy() says bulk work is under
// way. busy may be empty (never busy).
void InstallPlacesTableRules(db::Table& orte, std::function<bool()> busy);

// Posts the record being edited or inserted; on a failure the change is cancelled and,
// unless busy, the user is told ("... bereits vorhanden" for a key that exists). True
// when posted.
bool PostPlaceRecord(db::Table& orte, bool busy);

// Result of RegisterPlaceString.
struct RegisteredPlace {
    QString uncertainty;  // "?" when the string was marked uncertain
    QString cleaned;      // the string without markers, trimmed
};

class PlaceRegistry {
public:
    // orte: the open places table; reload: the open regional reload table (or null: every
    // place counts as unknown to it); busy: whether bulk work is under way (no messages).
    PlaceRegistry(db::Table& orte, db::Table* reload, std::function<bool()> busy = {});

    // Starts a run: statusEdit is the status text the check window shows (the last run's).
    void BeginNewPlaceCount(const QString& statusEdit);
    QString runStatus() const { return runStatus_; }
    void setRunStatus(const QString& status) { runStatus_ = status; }

    // Registers one place string. prefix carries a postcode or country code found apart
    // from the place. Mode 0 ensures the place (with the reload table), mode 1 stores it as
    // given with the run status, any other mode changes nothing.
    RegisteredPlace RegisterPlaceString(const QString& placeString, const QString& prefix, int mode);

    // Ensures the place is in the places table. True when it was there or was added with a
    // match in the reload table; false for an empty name, or when it was added unknown.
    bool EnsurePlaceEntry(const QString& ort, const QString& zusatz, const QString& tz,
                          const QString& plz, const QString& nat);
    // Adds the place with postcode, codes, id and coordinates of the reload table's current
    // record.
    void CopyPlaceFromReload(const QString& ort, const QString& zusatz, const QString& tz,
                             const QString& status);
    // Adds the place, or completes the empty PLZ, Nat and Terr of the one there.
    void AngabeSpeichern(const QString& ort, const QString& zusatz, const QString& tz,
                         const QString& plz, const QString& nat, const QString& terr,
                         const QString& status);
    // Positions the places table on (ort, zusatz); without an addition on the first record
    // of that name.
    bool FindPlace(const QString& ort, const QString& zusatz);
    // Stores a place string that carries a postcode with status "plz"; else ensures it.
    void StorePlaceString(const QString& placeString);
    // True when the places table holds the place (with the string's postcode, when it has
    // one); an empty string counts as present.
    bool PlaceStringExists(const QString& placeString);

    // Places added since the run began.
    int newPlaceCount() const;
    // Tells the user the count of new places ("keine neuen Ortseinträge" only with
    // showIfNone). Returns the status to write back into the check window when places were
    // added, so that the next run advances from it.
    std::optional<QString> ReportNewPlaces(bool showIfNone);

    // Set when a place was just inserted or looked up: the places window then does not move
    // to its saved record on the next activation, which clears it.
    bool positionedByLookUp = false;

    // Told once per run and text when a part of a place is longer than its field in the
    // places table and is therefore kept cut: the field, the whole text and the width.
    // Importers write it into their message log.
    std::function<void(const QString& field, const QString& text, int width)> onCut;

private:
    bool busy() const { return busy_ && busy_(); }
    bool post();
    // The text cut to the width of the places table's field.
    QString fit(const QString& field, const QString& text) const;

    db::Table& orte_;
    db::Table* reload_;
    std::function<bool()> busy_;
    QString runStatus_;
    int countAtRunStart_ = 0;
    mutable QSet<QString> cutTold_;
};

}  // namespace places
