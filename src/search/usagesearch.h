#pragma once
// Finding the persons who use one entry of a lookup table: a place, a family or given name,
// a cause of death, an occupation, a source, an abbreviation or a phrase. The persons go
// into a table of their own ("_Pers_<value>.db" in the database folder), one row each,
// which the usage display shows. The search reads the family tables through cursors of
// its own, so the main window's tables stay where they are; it needs no window.

#include "exchange/placeusage.h"

#include <QString>

#include <functional>
#include <memory>


namespace search {

// What is searched: the lookup table the entry comes from.
enum UsageKind {
    UsagePlace = 0,         // Orte.db: place (and addition)
    UsageFamilyName = 1,    // FNamen.db
    UsageGivenName = 2,     // VNamen.db
    UsageCauseOfDeath = 3,  // TodesUrs.db
    UsageOccupation = 4,    // Berufe.db
    UsageSource = 5,        // Quellen.db
    UsageAbbreviation = 6,  // Abkuerz.db
    UsagePhrase = 10,       // Phrasen.db
};

// The display table, its file name and the wording of its rows are those of the persons at a
// place (exchange/placeusage.h), which the place descriptions of a report fill as well.
using exchange::UsageDisplayFileName;
using exchange::UsageDisplayTableDef;

// The value as searched: cut before "/$$", a trailing "/" dropped.
QString CleanUsageValue(const QString& value);

// "Personen zu: " + value, with " (" + addition + ")" when there is one.
QString UsageHeading(const QString& value, const QString& addition);

using exchange::UsageDescriber;
using exchange::UsageDescriberMaker;
using exchange::UsageRowTexts;

struct UsageQuery {
    int kind = UsagePlace;
    QString value{};
    QString addition{};      // places: the addition; sources: the entry number
    int placeComparison = 0;  // places: 0 name only, 1 name and addition, 2 name without addition
    bool sourceByEntry = false;  // sources: only references with this entry number count
};

class UsageSearch {
public:
    UsageSearch(familydb::FamilyDatabase& db, UsageDescriber describe);
    UsageSearch(familydb::FamilyDatabase& db, UsageDescriberMaker makeDescriber);
    ~UsageSearch();

    // Creates the display table at path (an existing one of that name is replaced) and
    // opens it in display.
    void CreateDisplayTable(db::Table& display, const QString& path);

    // Adds person pn to the open display table; false when the person does not exist or is
    // listed already (every person appears once).
    bool AddPerson(db::Table& display, int pn);

    // Fills the open display table with the persons who use the entry; the number of rows.
    // step is called once per row walked (for a progress bar); may be empty.
    int Find(db::Table& display, const UsageQuery& query, const std::function<void()>& step = {});

    // Adds every person of the database linked to the place: by a place field of the person,
    // the place of one of its life phases or of one of its marriages.
    void AddAllPersonsAtPlace(db::Table& display, const QString& place, const QString& addition, int comparison,
                              const std::function<void()>& step = {});

    // Adds every person of a list (the PN column of `list`, the list work table of a report)
    // linked to the place: by a place field of the person, else by the place of one of its
    // life phases, else by the place of one of its marriages. Persons of the list who are
    // gone are skipped.
    void AddListPersonsAtPlace(db::Table& display, db::Table& list, const QString& place, const QString& addition,
                               int comparison, const std::function<void()>& step = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace search
