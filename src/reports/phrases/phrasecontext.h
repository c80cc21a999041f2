#pragma once
// What the phrase builders of one report run share: the family database, the options, the
// open report (its registers, index key and report-wide switches), the person being worded
// and the look-ups of places and Kekule numbers, each made once per run.
//
// The builders turn the current person (or an event of it) into RTF. The person is chosen
// with SetPerson, which asks the privacy filter: a person that output must hide keeps no
// data here, so every builder gives either the placeholder text (names) or nothing.
//
// Text from the data enters the RTF escaped; the signs of the events and the placeholder
// come from the settings, where the user may type RTF on purpose, and stay as they are.

#include "familydb/dboptions.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>

namespace familydb { class FamilyDatabase; class ChildReads; }
namespace db { class Table; }
namespace lookup { class ReportLookup; }

namespace reports {

class ReportOutput;
namespace sources { class SourceNotes; }

namespace phrases {

// What of a person is read. A person mentioned in another's entry (a link to it, its name
// beside a relation, its life line) needs less than its own entry, which alone reads the
// long texts; each wider set holds the narrower ones.
enum class PersonFields : quint8 {
    Visibility = 0,  // whether the person is there and may be shown
    Name = 1,        // + sex, parents, the name fields and religion
    Life = 3,        // + birth, baptism, death and burial with their second dates
    All = 7,         // + cause of death, origin, source keys and memo
};

// The fields of the current person that the builders read, taken once per person. Dates
// are in the stored form of the person table; the second dates in display form. Fields
// outside `fields` are empty.
struct PersonData {
    int PN = 0;
    bool valid = false;       // a person was found and may be shown
    bool suppressed = false;  // found, but output must hide it
    quint8 fields = 0;        // the groups of PersonFields read (for a valid person)
    int Vater = 0;
    int Mutter = 0;
    QString Geschl;
    QString FName, FName2, VName, VName2;
    QString GebDat, GD, GebOrt, GO;
    QString TaufDat, TD, TaufOrt, TO;
    QString SterDat, SD, SterOrt, SO;
    QString BestDat, BD, BestOrt, BO;
    QString GebDat2Stored, SterDat2Stored;  // as stored (for the year of the second date)
    QString GebDat2, SterDat2;              // display form, empty when none
    QString TodesUrs, Herkunft;
    QString Rel, Quellen, Memo;  // religion, source keys, memo (with its marked passages)
};

// A place string taken apart, with what the places table says about it.
struct PlaceInfo {
    QString Ort, Zusatz, Tz, Suffix;
    bool found = false;  // the places table holds it (by name and addition, else by name)
    QString Nat, PLZ, Praepos;
};

// Register numbers of the report's register lists.
namespace reg {
inline constexpr int Personen = 0;
inline constexpr int Orte = 1;
inline constexpr int Berufe = 2;
inline constexpr int Signatur = 3;  // 3 to 6: Signatur, VSig, Status, Quellen
inline constexpr int Herkunft = 11;
inline constexpr int FirstEventPlace = 14;  // 14 to 19: birth, baptism, death, burial, marriage, residence places
}  // namespace reg

class PhraseContext {
public:
    // `report` may be null: the builders then file nothing into registers.
    PhraseContext(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                  ReportOutput* report = nullptr);
    ~PhraseContext();
    PhraseContext(const PhraseContext&) = delete;
    PhraseContext& operator=(const PhraseContext&) = delete;

    familydb::FamilyDatabase& database;
    const familydb::OptionSource& options;
    ReportOutput* report;

    // A cursor on the places table of the lookup folder kept by the caller, used instead of
    // one opened for this context (a window showing one person after another keeps its
    // prepared look-ups). It is not used once it is closed.
    void usePlacesTable(db::Table* places);

    bool on(const QString& id) const { return options.checked(id); }
    int number(const QString& id) const { return options.number(id); }
    QString text(const QString& id) const { return options.text(id); }
    // The blank that keeps a phrase's words together ("\~" under "gesch. Leerz.").
    QString protectedBlank() const { return familydb::ProtectedBlank(options); }

    // ---- the person
    // Makes pn the current person through the privacy filter and reads its fields (those
    // `need` names; a narrower set for a person only mentioned). False when the person is
    // missing or hidden (then person().suppressed tells which). Asked again while the table
    // still stands on the person, only what was not read yet is read.
    bool SetPerson(int pn, PersonFields need = PersonFields::All);
    // Reads the fields of the person Ahnen.db stands on, through the privacy filter.
    bool TakeCurrentPerson();
    // SetPerson for a caller that has just moved Ahnen.db to pn: the record it stands on is
    // read without another search (SetPerson when it stands elsewhere).
    bool SetPersonStoodOn(int pn);
    const PersonData& person() const { return person_; }
    // Makes `kept`, a valid person read before by this context, the current person without
    // a search: Ahnen.db stays where it stands. For a caller that keeps the persons of a
    // whole run, during which nothing writes Ahnen.db, and moves the table itself where it
    // reads it.
    void takeKeptPerson(const PersonData& kept);
    // Takes the person another context has just read from the record Ahnen.db stands on, as
    // if read here: the next SetPerson for it, on the same record, reads nothing again.
    // Nothing is taken when the table does not stand on that person.
    void takePersonStoodOn(const PersonData& read);
    // Keeps the persons read from now on until as many calls with false (nested calls are
    // counted; KeptPersons is the guard): a person asked for again is taken as it was read,
    // with the privacy filter's answer, without reading its fields again, also when the
    // table has stood on others since (the table is put back on it). For one entry that
    // names the same relatives again and again; nothing may write Ahnen.db meanwhile. A
    // hidden or missing person is never kept; at most kMaxKeptPersons are (then those kept
    // are let go and keeping starts anew).
    void keepPersons(bool keep);
    static constexpr std::size_t kMaxKeptPersons = 4096;
    // The text printed instead of a hidden person: the placeholder of the settings, or with
    // "nur Personenname" the name in parentheses with a bold surname.
    QString SuppressedPersonText() const;

    // ---- look-ups, each at most once per run
    // The place string taken apart and looked up in the places table of the lookup folder.
    PlaceInfo Place(const QString& placeString);
    // True when the Kekule table holds the person.
    bool HasKekuleNumber(int pn);
    // A table of the database folder opened once for this context, read-only, in the
    // given order (empty: the primary index): the builders search it for each entry instead
    // of running a query per entry. Its order, range and row are the caller's to set; it
    // shares the open tables' connection. Null when the table cannot be opened.
    db::Table* RunTable(const QString& tableName, const QString& indexName = QString());
    // Table look-ups made so far (privacy filter, places, Kekule numbers, list tables,
    // source keys).
    // The children of a couple (and persons, marriages) read through read-only cursors of
    // this context, opened at the first use: nothing is written and the database's tables
    // stay where they are.
    familydb::ChildReads& childReads();
    // The source table's look-up of this context (its own cursor, opened at the first use):
    // what turns a source key into its title where the run keeps no source notes.
    lookup::ReportLookup& sourceLookup();
    // The reads keep their rows (a list run that writes no family table; ChildReads::KeepRows).
    bool readsKept() const;
    qint64 tableLookups() const { return lookups_; }
    void countLookup(int n = 1) { lookups_ += n; }

    // ---- the report's state (harmless defaults without a report)
    QString CurrentIndexKey() const;
    // Sets the report's index key (nothing without a report).
    void SetCurrentIndexKey(const QString& key);
    bool FamilyBookAbbreviations() const;
    QString StemPrefix() const;
    bool HtmlRun() const;
    // Files ref under key in register n (nothing without a report).
    void File(int n, const QString& key, const QString& ref);

    // ---- what the list writers set up
    // The abbreviations of the family book (long form -> short form), used while
    // FamilyBookAbbreviations is set.
    QHash<QString, QString> abbreviations;
    // The separator words of the left and right surname rules, in the order they are tried.
    QStringList separatorWords;
    // The list's number table (Kekule work table or result table: PN, Kek, num, sort) and
    // its work table of persons written (PN, Sort, gen, lfd); either may be null.
    db::Table* numberTable = nullptr;
    db::Table* workTable = nullptr;
    // The work table's rows by person, held by a list that writes no row of it while its
    // entries are written (null: none). IsListed then answers from them and leaves the table
    // where it is; DescendantNumberText gives the row so found while the table has not moved
    // since (a writer that puts the table on a row itself reads that row).
    struct ListedRow {
        int gen = 0;
        int lfd = 0;
        QString sort;
    };
    const QHash<int, ListedRow>* listedRows = nullptr;
    // The row IsListed found last in listedRows, and the work table's position then.
    const ListedRow* lastListed = nullptr;
    quint64 lastListedSerial = 0;
    // Stems already written by a combined list.
    int StemLetterOffset = 0;
    // The report's source notes; the life-event phrases add theirs here (null: no notes).
    sources::SourceNotes* notes = nullptr;

    // ---- the list unit's state while entries are written
    // The last entry was only a reference to an earlier one / a full entry.
    bool LastEntryWasRepeat = false;
    bool LastEntryWritten = false;
    // A further place of a person is the back reference alone ("= " and the first number):
    // the ancestor list sets it, where name, birth and register entries stand once, at the
    // first place. The stem lists leave it off: their second stem repeats name and birth.
    bool RepeatIsReferenceOnly = false;
    // The place the compact event texts printed last ("ebd." when it repeats).
    QString previousPlace;
    // The surname of the family book's current block (children with it may omit it).
    QString FamilySurname;
    // The family book's block table (EN, MN, PN), positioned by the family book; may be null.
    db::Table* blockTable = nullptr;

private:
    // Reads pn from the record Ahnen.db stands on; `allowed`: the privacy filter lets it show.
    bool takePerson(int pn, bool allowed, PersonFields need);
    void readCurrent(int pn, bool allowed, quint8 groups);
    // Adds the field groups `groups` of the record Ahnen.db stands on to person_.
    void readGroups(quint8 groups);
    db::Table* placesTable();

    PersonData person_;
    QHash<QString, PlaceInfo> places_;
    QHash<int, bool> kekule_;
    std::unique_ptr<db::Table> orte_;
    QPointer<db::Table> keptOrte_;
    std::unique_ptr<familydb::ChildReads> childReads_;
    std::unique_ptr<lookup::ReportLookup> sourceLookup_;
    std::map<QString, std::unique_ptr<db::Table>> runTables_;  // by "table|index"; null: cannot be opened
    bool orteTried_ = false;
    qint64 lookups_ = 0;
    // The Ahnen.db record person_ was read from (positionSerial): a person set again while
    // the table still stands there is not read again.
    quint64 readSerial_ = 0;
    // The fields of persons shown, kept while the run's reads keep their rows (nothing
    // writes Ahnen.db then): a person set again after others is not read again. They
    // belong to the reads' keepSerial keptSerial_.
    // (A node map: a record of some forty texts is not moved when the map grows.)
    std::unordered_map<int, PersonData> keptPersons_;
    quint64 keptSerial_ = 0;
    int keepDepth_ = 0;  // keepPersons(true) calls not yet ended
};

// Keeps the persons a context reads for the guard's scope (PhraseContext::keepPersons).
class KeptPersons {
public:
    explicit KeptPersons(PhraseContext& context) : context_(context) { context_.keepPersons(true); }
    ~KeptPersons() { context_.keepPersons(false); }
    KeptPersons(const KeptPersons&) = delete;
    KeptPersons& operator=(const KeptPersons&) = delete;

private:
    PhraseContext& context_;
};

// Data text for RTF: "\", "{" and "}" escaped.
QString Esc(const QString& text);

// A name text with the user's emphasis marks ("§" bold, "&" italic, "°" underlined word,
// "$" underlined from the start) as RTF, data escaped. The program's own groups are given
// as the markers below, so the marks and the escaping never touch them.
QString NameMarkupToRtf(const QString& textWithMarkers);
inline constexpr char16_t kOpenBold = 0xFDE0;
inline constexpr char16_t kOpenUnderline = 0xFDE1;
inline constexpr char16_t kCloseGroup = 0xFDE2;
inline QString Bold(const QString& s) { return QChar(kOpenBold) + s + QChar(kCloseGroup); }
inline QString Underlined(const QString& s) { return QChar(kOpenUnderline) + s + QChar(kCloseGroup); }

}  // namespace phrases
}  // namespace reports
