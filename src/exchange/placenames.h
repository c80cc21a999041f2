#pragma once
// The place-name work table "OrtNamen.db" of a report and what is built on it: the places
// met by the report's persons (their births, baptisms, deaths, burials, unions and life
// phases), and the appendix "Ortsbeschreibungen" that prints the descriptions the places
// table holds for them. Works without any window: it takes the family database, and the
// report output for writing.

#include "exchange/nameperiods.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

namespace reports {
class ListAppendices;
class ReportOutput;
}  // namespace reports
namespace lists { struct MapsAppendixSource; }

namespace places { struct LifePlace; }

namespace exchange {

// The name a place row carries when it is collected for a map rather than for a name.
inline const QString AnyName = QStringLiteral("Dummy");

// (Re)creates "OrtNamen.db" in the database folder and opens it: Name, Ort (both required),
// PLZ, Foko-Id, gLaenge, gBreite, Terr, Nat, Rel, Art, Von, Bis, num, FileNr; primary key
// Name;Ort;PLZ, indexes "InxOrt" (Ort;PLZ;Name) and "Inx2Ort" (Ort;Name).
std::unique_ptr<db::Table> CreateOrtNamenTable(familydb::FamilyDatabase& db);
// Closes and deletes such a run's table and leaves `table` empty. It is called on the way
// out of a run, also after an error, so a failure is passed over: the next run makes the
// table afresh.
void DropOrtNamenTable(std::unique_ptr<db::Table>& table);

// Opens the places table of the lookup folder for reading; null when there is none.
std::unique_ptr<db::Table> OpenPlacesForReading(familydb::FamilyDatabase& db);
// A table of the folder (name compared without case) opened read-only through a cursor of
// its own; null when it is missing or cannot be opened.
std::unique_ptr<db::Table> OpenTableForReading(const QString& folder, const QString& name);

struct PersonPlaceChoice {
    bool allUnions = false;  // every union, not only the one marked "X"
    bool allPhases = false;  // every life phase, not only the preferred one
};

// Adds the places of person `pn` to `ortNamen`: birth, baptism, death, burial, the unions
// and the life phases as chosen. A place found in `orte` becomes one row under `name` with
// its display text in Ort, its postcode, country, territory and (when the places table has
// them) id and coordinates, and the years of the events met there as its period (Von, Bis);
// a place met again counts up the row's num and widens the period. Places not in
// the places table are left out. The shown person and marriage stay as they were.
// Returns the number of place strings looked at.
int CollectPersonPlaces(familydb::FamilyDatabase& db, db::Table& orte, db::Table& ortNamen, int pn,
                        const PersonPlaceChoice& choice, const QString& name = AnyName);

// Minimum period ("minimale Zeitperiode"): with minYears above 0 deletes every row of
// `ortNamen` without a period (Von or Bis missing) or with Bis - Von below minYears; 0 or
// less deletes nothing. Answers the rows deleted.
int DeleteShortPeriods(db::Table& ortNamen, int minYears);

// The appendix "Ortsbeschreibungen" into the open report: one section per place of
// `ortNamen` (in the order of Ort) that the places table holds with a description in its
// memo, each place once; the lead line gives the postcode (with the country code) and the
// territory. Nothing, not even the heading, when no place has a description. Returns the
// number of places described.
int WritePlaceDescriptions(reports::ReportOutput& report, db::Table& orte, db::Table& ortNamen);

// Collects the places of every person of the list work table `work` into `ortNamen`, each
// under the person's family name (as sort keys clean it) with `byName`, else under AnyName.
// Returns the number of persons walked.
int CollectListPlaces(familydb::FamilyDatabase& db, db::Table& orte, db::Table& ortNamen, db::Table& work,
                      const PersonPlaceChoice& choice, bool byName);

// The surname-place-period table of a list's persons for the closing run's appendices: made
// and filled by the rule of the settings ("FOKO-Regel" or "alle am Ort"), short periods
// dropped ("minimale Zeitperiode"), places completed with their additions ("mit Zusatz")
// and, when the places table has coordinates, with place ids and coordinates. Deleted again
// when the run ends. table() is null without a places table or list work table.
class NamePlaceRun {
public:
    NamePlaceRun(familydb::FamilyDatabase& db, reports::ReportOutput& report, reports::ListAppendices& lists);
    ~NamePlaceRun();
    NamePlaceRun(const NamePlaceRun&) = delete;
    NamePlaceRun& operator=(const NamePlaceRun&) = delete;
    db::Table* table() { return table_.get(); }
    db::Table* orte() { return orte_.get(); }
    int minYears() const { return minYears_; }
    // Rows merged because their completed place named a place the name already had.
    int mergedByAdditions() const { return additions_.merged; }

private:
    void fill(familydb::FamilyDatabase& db, reports::ReportOutput& report, db::Table& work);
    void drop();

    std::unique_ptr<db::Table> orte_;
    std::unique_ptr<db::Table> table_;
    int minYears_ = 0;
    PlaceAdditionsResult additions_;
};

// The closing run's appendices built on the place-name table: each makes the table, fills
// it from the list's persons, writes into the open report and deletes the table again.
// The place-name lists ("reine OrteListe" chooses the places alone), followed, with maps
// "aus Vorlagen" and "aus Orte-/Namen-L." and a map source given, by the maps of their places,
// and with "bei GoogleMaps" and "aus Orte-/Namen-L." by their web map beside the report:
void WriteListPlaceNameLists(familydb::FamilyDatabase& db, reports::ReportOutput& report,
                             reports::ListAppendices& lists, const lists::MapsAppendixSource* maps = nullptr);
// With "vorkommende Pers.": the maps of the places the list's persons met ("aus Vorlagen") and
// their web map beside the report ("bei GoogleMaps").
void WriteListPersonPlaceMaps(familydb::FamilyDatabase& db, reports::ReportOutput& report,
                              reports::ListAppendices& lists, const lists::MapsAppendixSource& maps);
// The place descriptions of the places the list's persons met:
void WriteListPlaceDescriptions(familydb::FamilyDatabase& db, reports::ReportOutput& report,
                                reports::ListAppendices& lists);

// The dated places of a person's life, in the order of their dates: birth (else baptism),
// the unions marked "X", the life phases (all, or the preferred one), death (else burial).
// Each is located when the places table holds it with coordinates. The shown person and
// marriage stay as they were.
QList<places::LifePlace> PersonLifePlaces(familydb::FamilyDatabase& db, db::Table& orte, int pn, bool allPhases);

// The web-map script of the moves of persons ("Ortswechsel"): the located places of their
// lives as place lines, then the migration block with each person's path in its colour and
// the person's line (name from nameOf, the link to the person's data from personData, see
// places::PersonLine). Persons the privacy filter holds back are left out.
// `moved` tells how many persons moved.
struct MigrationScript {
    QStringList lines;
    int moved = 0;
};
MigrationScript PersonMigrationScript(familydb::FamilyDatabase& db, db::Table& orte, const QList<int>& pns,
                                      const QString& title, bool standardMarker, bool allPhases,
                                      const std::function<QString(int)>& nameOf,
                                      const std::function<QString(int)>& personData = {});

// "Vorfahren-Orte": the places of the ancestors of pn over `generations` generations (the
// proband included; persons the privacy filter holds back left out), collected into the
// place-name work table and written as the web-map
// script with their event counts as weights. The Kekule and place-name work tables are
// deleted afterwards. placeCount is 0 when no place could be shown.
struct AncestorPlacesScript {
    QStringList lines;
    int placeCount = 0;
    bool built = false;  // false when the walk refused the generation count
};
AncestorPlacesScript AncestorPlacesMap(familydb::FamilyDatabase& db, db::Table& orte, int pn, int generations,
                                       const QString& title, bool standardMarker, const QString& govBase);

// The ancestors of pn over `generations` generations (pn included) in the order of their
// Kekule numbers, through the Kekule work table, which is deleted again. `built` (when
// given) is false when the walk refused the generation count.
QList<int> AncestorPersons(familydb::FamilyDatabase& db, int pn, int generations, bool* built = nullptr);

// The descendants of pn over `generations` generations (pn included), generation by
// generation. kind: 0 all descendants, 1 name stems, 2 father stems (sons only), 3 mother
// stems (daughters only); another value counts as 0. The list holds every person the walk
// met, also those the privacy filter holds back: the callers leave them out. The shown
// person and marriage stay as they were.
QList<int> DescendantPersons(familydb::FamilyDatabase& db, int pn, int generations, int kind);

// The places of the given persons (those the privacy filter holds back left out) as the
// web-map script with their event counts as weights, through the place-name work table,
// which is deleted again. `namesAtPlace` as for OnTabToJsList: the places' links into a
// site's places/names list.
AncestorPlacesScript PersonsPlacesMap(familydb::FamilyDatabase& db, db::Table& orte, const QList<int>& persons,
                                      const QString& title, bool standardMarker, const QString& govBase,
                                      const std::function<QString(const QString&, const QString&)>& namesAtPlace = {});

// The persons of a table the user chose (its field PN; rows without a person left out), in
// the stored order, or with `bySort`, when the table has a field "Sort" whose first row holds
// a value, in the order of Sort. Empty when the table has no field PN. Table errors pass on.
QList<int> TablePersons(const QString& path, bool bySort);

// "Nachfahren-Orte": as "Vorfahren-Orte" for the descendants of pn of the given kind.
AncestorPlacesScript DescendantPlacesMap(familydb::FamilyDatabase& db, db::Table& orte, int pn, int generations,
                                         int kind, const QString& title, bool standardMarker, const QString& govBase);

}  // namespace exchange
