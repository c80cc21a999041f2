#pragma once
// A person's life places: the dated places of its life (birth or baptism, death or burial,
// life phases, the birth places of its children), each a text "date key/place", each once,
// sorted as text so that full dates come in date order. The one collector of them: the
// place-change charts, the life-places display, the raster map and the web map all read a
// life through it.
//
// With coordinates each entry goes on with "+", the place's name part, "\", the longitude
// and "\", the latitude (decimal degrees, six decimals); the place is looked up in the
// places table and added there when it is missing. A place that cannot be found or added
// gives no entry.
//
// Which places count is a set of rules: the settings' group "Lebensorte" gives them for the
// charts and the display; the maps read a life as they always drew it (see LifePlaceRules).

#include "settings/optionids.h"
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }

namespace places {

namespace lifeplaceoptions {
using settings::options::mLoGeb;
using settings::options::mLoSter;
using settings::options::mLoKindf;
using settings::options::mLoKindm;
using settings::options::mLP;
}  // namespace lifeplaceoptions

// Which places of a life count.
struct LifePlaceRules {
    bool birth = true;             // the birth place, dated by birth or else by baptism
    bool death = true;             // the death place, dated by death or else by burial
    bool childrenOfWomen = false;  // a woman's children's birth places, with their dates
    bool childrenOfMen = false;    // a man's, from his marriage on
    bool allPhases = false;        // every life phase with a place; else the preferred one
    // The maps' reading: a missing birth (death) place is taken from the baptism (burial)
    // with that event's date, a phase is dated by its start alone, places without a date
    // count, repeated entries stay, and entries of one date keep the order of the life.
    bool mapReading = false;
    bool marriages = false;        // the places of the person's marked marriages (web map)

    // The settings' group "Lebensorte".
    static LifePlaceRules fromOptions(const familydb::OptionSource& options);
};

// One place of a life as the collector found it.
struct DatedLifePlace {
    QString date;   // the date key ("1850.03.01", "1880", or empty with the maps' reading)
    QString place;  // the place string as entered
    // With coordinates: the place's name part, and its coordinates in the places table.
    QString name;
    bool found = false;   // the places table holds (or now holds) the place
    bool parsed = false;  // both coordinates could be read
    double longitude = 0;
    double latitude = 0;
};

// One entry "date/place" added to `list` unless the place or the date is empty or the entry
// is there already.
void AddLifePlace(const QString& date, const QString& place, QStringList& list);
// The entry of a found place with coordinates: "date/place+name\lon\lat".
QString LifePlaceEntryWithCoordinates(const DatedLifePlace& p);
// The year part of the date key of a displayed marriage date, trimmed.
QString MarriageYearKey(const QString& marriageDate);

// The life places of persons. A collector reads the life phases through one table it opens
// once, for all its persons. Persons whose numbers the exclusion list holds (one number a
// line, the database's "LBO_Ausschluss.txt") get no places from their marriages' children.
class LifePlaceCollector {
public:
    LifePlaceCollector(familydb::FamilyDatabase& db, const familydb::OptionSource& options);
    LifePlaceCollector(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                       const QStringList& exclusionList);
    LifePlaceCollector(familydb::FamilyDatabase& db, const LifePlaceRules& rules, const QStringList& exclusionList);
    ~LifePlaceCollector();
    LifePlaceCollector(const LifePlaceCollector&) = delete;
    LifePlaceCollector& operator=(const LifePlaceCollector&) = delete;

    // The places table of the coordinates mode (open; its cursor moves) and the regional
    // reload table a missing place is completed from (may be null). A place missing from
    // the places table is added there.
    void setPlacesTable(db::Table* orte, db::Table* reload = nullptr);
    // In place of adding: how a place is looked up (true when found, the table then stands
    // on it, `name` its name part). Readers that must not change the places table use it.
    using PlaceFinder = std::function<bool(db::Table& orte, const QString& place, QString& name)>;
    void setPlaceFinder(PlaceFinder finder) { finder_ = std::move(finder); }

    // The entries of pn (empty when pn does not exist); with coordinates only found places,
    // and none without a places table. The person's record stays current.
    QStringList CollectLifePlaces(int pn, bool withCoordinates = false);
    // The same places, not yet written as entries; with coordinates every place carries what
    // the places table says of it (found or not).
    QList<DatedLifePlace> CollectDatedPlaces(int pn, bool withCoordinates);

private:
    bool locate(DatedLifePlace& p);

    familydb::FamilyDatabase& db_;
    LifePlaceRules rules_;
    std::unique_ptr<db::Table> phases_;
    QSet<int> excluded_;
    db::Table* orte_ = nullptr;
    db::Table* reload_ = nullptr;
    PlaceFinder finder_;
};
QStringList CollectLifePlaces(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int pn);

// The exclusion list of a database folder: the person numbers of its "LBO_Ausschluss.txt",
// one a line. A folder without the file has none (another database's list never carries over).
inline const QString LifePlaceExclusionFile = QStringLiteral("LBO_Ausschluss.txt");
QStringList ReadLifePlaceExclusions(const QString& databaseDir);
// The text of "Lebensorte" > "Bildschirm" and "Textdatei": "Lebensorte:", then each entry on
// a line of its own with its "/" as three blanks, or " keine Angaben".
QString LifePlacesText(const QStringList& entries);
// An entry's date and place: the date lies before the first "/", so a place holding "/" stays whole.
QString LifePlaceDate(const QString& entry);
QString LifePlacePlace(const QString& entry);

}  // namespace places
