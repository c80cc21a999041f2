#pragma once
// The descriptions of places and of lookup entries: the memo texts of Orte.db and of the
// lookup tables (family names, given names, occupations, causes of death, sources,
// abbreviations) printed as sections at the end of a report, "Ortsbeschreibungen" for the
// places and one section per lookup kind. Either only what the persons of the list work
// table use (list mode), or everything described. The places and entries to describe are
// gathered in the place-name work table "OrtNamen.db": places under the name "Dummy",
// entries with their key in Ort and their preferred form in Name. Headless: the closing run
// of a report and the report menu's "Beschreibungen" call them.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace db { class Table; }
namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb
namespace lists { struct MapsAppendixSource; }
namespace reports {
class ReportOutput;
namespace sources { class SourceNotes; }
}  // namespace reports

namespace exchange {

// Which links in a memo count as something shown.
struct DescriptionMedia {
    bool pictures = false;    // "Bilder"
    bool audioVideo = false;  // "Audio/Video-Clips"
    bool documents = false;   // "Dokumente"
};
DescriptionMedia DescriptionMediaOf(const familydb::OptionSource& options);

// True when the memo describes something: a letter left once the confidential passages
// (unless kept), the hidden RTF groups and the links are gone, or a link that is printed
// (a web address always; a picture, clip or document when those are printed).
bool HasDescription(const QString& memo, bool keepConfidential, const DescriptionMedia& media = {});
// The same with the options of the report ("vertraul. Memotext" and the media boxes).
bool HasDescription(const QString& memo, const familydb::OptionSource& options);

// ---- places

// Adds the place the string names as a described-place row ("Dummy", display form,
// postcode, country, territory and, when the places table has them, id and coordinates),
// when the places table holds it with a description and no such row exists yet.
bool AddDescribedPlaceRow(db::Table& orte, db::Table& ortNamen, const QString& placeString,
                          const familydb::OptionSource& options);

// The described places of the persons of the list work table: their birth, baptism, death
// and burial places, the places of their unions (all with "Partnerschaften", else the
// marked one) and of their life phases (all with "Lebensphasen", else the preferred one).
// Persons the privacy filter holds back bring no place. Returns the persons walked.
int CollectDescribedListPlaces(familydb::FamilyDatabase& db, db::Table& orte, db::Table& ortNamen, db::Table& work,
                               const familydb::OptionSource& options);

// Every described place of the places table, numbered from 1 in num.
int CollectDescribedPlaces(db::Table& orte, db::Table& ortNamen, const familydb::OptionSource& options);

// The RTF text of the persons of a display table of persons at a place (exchange/
// placeusage.h), in the order of its Sort column, each on a line of its own: name with its
// variants, occupation of the preferred life phase, short life dates and first Kekule
// number; persons the privacy filter holds back are left out; more than nine lines in two
// columns. "Mit dem Ort ... sind keine Personen verbunden" when there is none.
QString ConnectedPersonsText(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                             db::Table& display, const QString& shownPlace);

// Writes the section "Ortsbeschreibungen" into the open report: the places of the list
// work table `work` in list mode, else every described place. With "eig.Datei" in list mode
// the section goes into a report file of its own (kind 401) that is closed again; when that
// file is not opened nothing is written. Nothing, not even the heading, without a described
// place. Returns the number of places described.
// With "+betr. Personen" each place lists its persons: those of the list work table linked to
// it in list mode, else all of the database; they are gathered in the display table
// "_Pers_Orte.db" of the database folder, which is deleted again afterwards.
// With maps "aus Vorlagen" and a map source given, the maps of the described places follow
// ("Orte mit Beschreibungen").
int WritePlaceDescriptions(familydb::FamilyDatabase& db, reports::ReportOutput& report, db::Table* work,
                           bool listMode, reports::sources::SourceNotes* notes = nullptr,
                           const lists::MapsAppendixSource* maps = nullptr);

// ---- names and terms

struct DescriptionKind {
    int kind;             // 1 to 6
    QString option;       // the settings' check box
    QString title;        // the section title
    QString table;        // the lookup table
    bool byAbbreviation;  // key Abk / name Bedeutung, else Vorlage / Vorzug
};
const std::array<DescriptionKind, 6>& DescriptionKinds();

// Opens a lookup table of the lookup folder for reading; null when there is none.
std::unique_ptr<db::Table> OpenLookupForReading(familydb::FamilyDatabase& db, const QString& tableName);

// Adds the entry of key `value` as a name row when it is described, together with an entry
// its memo refers to with "siehe " (the next word with a capital); an entry without a
// description brings its preferred form's entry when that is described. `counter` counts
// the rows added.
void AddDescribedLookupEntry(db::Table& lookup, db::Table& ortNamen, const QString& keyField,
                             const QString& nameField, int& counter, const QString& value,
                             const familydb::OptionSource& options);

// The described entries of one kind used by the persons of the list work table (kind 5:
// the source keys `sourceKeys`; kind 6 collects nothing). Returns the rows added.
int CollectUsedLookupEntries(familydb::FamilyDatabase& db, db::Table& lookup, db::Table& ortNamen, int kind,
                             db::Table* work, const QStringList& sourceKeys, const familydb::OptionSource& options);

// Every described entry of the lookup table. Returns the rows added.
int AddLookupDescriptions(db::Table& lookup, db::Table& ortNamen, const familydb::OptionSource& options);

// The candidates a person's names and terms give for each kind (split as the lookup
// tables hold them): 1 family names, 2 given names, 3 life phases, 4 causes of death.
QStringList FamilyNameCandidates(const QString& fName, const QString& fName2);
QStringList GivenNameCandidates(const QString& vName, const QString& vName2);
QStringList LifePhaseCandidates(const QStringList& phases);
QStringList CauseOfDeathCandidates(const QString& cause);

// Writes the sections of the chosen kinds into the open report, each kind's entries in the
// order of their keys. True when at least one kind was chosen (also when nothing was
// written).
bool WriteNameDescriptions(familydb::FamilyDatabase& db, reports::ReportOutput& report, db::Table* work,
                           bool listMode, reports::sources::SourceNotes* notes = nullptr);

}  // namespace exchange
