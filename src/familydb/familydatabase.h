#pragma once
// The open family database as one object without widgets: the table components of the
// family tables, the state of the open database and the services every subsystem uses
// (creating the tables, opening and closing them, positioning on a person, the privacy
// filter, the Kekule table). Reports, exchange, search, checks and the web site receive this
// object, the option store and the interaction seam; they never reach into a window.
//
// What a window must learn (the displays are frozen, a status text, the progress of a long
// computation) goes to a DatabaseListener; questions and messages go through the
// interaction seam.

#include "common/datevalue.h"
#include "familydb/databasestate.h"
#include "familydb/dboptions.h"
#include "common/safefilewriter.h"
#include "familydb/descentstack.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QFile>

#include <array>
#include <exception>
#include <functional>
#include <memory>

namespace db {
class Table;
class Query;
}  // namespace db

namespace familydb {

// What the database tells the window that shows it. Every method has a do-nothing default,
// so a database without a window (a test, a report run) needs no listener.
class DatabaseListener {
public:
    virtual ~DatabaseListener() = default;
    // The displays of tables the database does not own (lookup and reload tables) follow
    // the family tables' freezing and thawing.
    virtual void freezeDisplays() {}
    virtual void thawDisplays() {}
    // A status bar panel (0 to 2) gets a text.
    virtual void statusText(int /*panel*/, const QString& /*text*/) {}
    // A table was created in a folder; a window showing that file lets go of it first.
    virtual void tableFileReplaced(const QString& /*path*/) {}
    // The main tables of a new database exist; the window resets its person history and
    // offers the media folders.
    virtual void mainTablesCreated(const QString& /*folder*/) {}
    // The lookup tables of a folder are to be created (they belong to the lookup windows).
    virtual void createLookupTables(const QString& /*folder*/) {}
    // The Kekule computation starts, has stored n numbers, has ended for proband pn.
    virtual void kekuleStarted() {}
    virtual void kekuleProgress(int /*stored*/) {}
    virtual void kekuleFinished(int /*pn*/) {}
    // The name typed or chosen for the next Kekule table (empty: keep the current one).
    virtual QString chosenKekuleTable() const { return QString(); }
    // A report file was written and is to be shown.
    virtual void showFile(const QString& /*path*/) {}
};

// The date values of the current person's events, marriage and life phase, refilled by
// ParsePersonDates, ParseMarriageDate and ParseLifePhaseDates.
struct ParsedEventDatesT {
    DateValue birth, birth2, baptism, death, death2, burial, marriage, marriage2, lpFrom, lpUntil;
};

class FamilyDatabase : public QObject {
    Q_OBJECT
public:
    explicit FamilyDatabase(QObject* parent = nullptr);
    ~FamilyDatabase() override;

    FamilyDatabase(const FamilyDatabase&) = delete;
    FamilyDatabase& operator=(const FamilyDatabase&) = delete;

    // The listener (nullptr: none) and the options the services read (nullptr: all off).
    // Both stay owned by the caller.
    void setListener(DatabaseListener* listener);
    DatabaseListener& listener() const;
    void setOptions(const OptionSource* options);
    const OptionSource& options() const;
    // Added to every generation number ("Bias für Gen.zählung"): an option of the database's
    // settings like any other, so a run without the settings dialog counts as the dialog does.
    int generationOffset() const;

    // ---- table components of the open database
    db::Table* ATab = nullptr;      // Ahnen.db, exclusive
    db::Table* ETab = nullptr;      // Ehen.db, exclusive
    db::Table* LTab = nullptr;      // LebPhasen.db, exclusive
    db::Table* MedTab = nullptr;    // Medien.db, exclusive
    db::Table* KekTab = nullptr;    // the current Kekule table, exclusive
    db::Table* VbTab = nullptr;     // Verbund.db, shared
    db::Table* PatenTab = nullptr;  // Paten.db, shared
    db::Table* CTab = nullptr;      // EnfTemp.db, exclusive, created at every open
    db::Table* CPTab = nullptr;     // PatTemp.db, exclusive, created at every open
    db::Query* Query1 = nullptr;    // SQL statements on the database folder

    // ---- creators of the family tables
    void AhnenNeu(const QString& folder);
    void EhenNeu(const QString& folder);
    void LebPhasenNeu(const QString& folder);
    void PatenNeu(const QString& folder);
    void KekuleNeu(const QString& folder, const QString& tableName);
    void VerbundNeu(const QString& folder);
    void MedienNeu(const QString& folder);
    void KinderTempNeu(const QString& folder);
    void VerbTempNeu(const QString& folder);
    // The seven main tables of a new database in `folder`.
    void CreateMainTables(const QString& folder);

    // ---- folders, opening, upgrading and closing
    bool DefDBank();
    bool DefNTBank(int kind);
    bool DBankExists();
    // Opens the family tables of DatabaseDir (the other tables are the windows' business).
    // False when Ahnen.db cannot be opened (reported; the tables are closed again), or when
    // a replacement of the tables of DatabaseDir or LookupDir has not ended (reported; nothing
    // is opened or changed). Tables
    // that fail beside it are named, one per line, in `failures`.
    bool OpenDBank(QString& failures);
    // Runs a quick check over the five main tables of DatabaseDir and names those with damaged
    // pages in a warning (the opening goes on).
    void WarnOfDamagedMainTables();
    // Asks before opening a database whose open mark is set (it was not closed properly, or
    // another program has it open); false when the user declines. No mark: true.
    bool ConfirmOpenMarked();
    // Brings the lookup folder's tables up to the current layout before they are opened:
    // a missing Quellen.db is created, Orte.db gets its preposition field.
    void PrepareLookupTables();
    // Adds the preposition field to the places table at `path` (not open anywhere): all rows
    // go into a new file that replaces the old one only when complete; a failure is
    // reported and leaves the old table as it was.
    void AddPraeposField(const QString& path);
    // Creates an empty places table folder + tableName with the fields of Orte.db in their
    // standard order, each text field as wide as the standard or as the field of the same
    // name in the table at `sourcePath` (when that exists), whichever is wider; with the
    // primary index on Ort;Zusatz and "Sindex" on Ort;PLZ. No rows are copied.
    void RebuildPlacesTable(const QString& sourcePath, const QString& folder, const QString& tableName);
    enum class OpenOutcome { Opened, MainTableFailed, Failed };
    // OpenDBank, with an error in the middle reported ("Datenbank kann nicht geöffnet
    // werden:") and the family tables closed again, so nothing is left half-open.
    OpenOutcome OpenFamilyTables(QString& failures);
    // "Datenbank kann nicht geöffnet werden:" with the folder and the error, then the
    // engine's own words.
    void ReportOpenFailure(const std::exception& e);
    // Closes the family tables and the SQL query.
    void CloseDBank();
    // Closes and deletes the work tables EnfTemp.db and PatTemp.db.
    void RemoveWorkTables();
    bool isDatabaseOpen() const;
    void ExecSQLStatement(const QString& statement);
    void closeQuery();
    void AddPuntField();
    void OpenVerbundTable(QString& failures);
    void ConvPatenTab();
    bool IsPNAutoInc();
    void ConvertPNToInteger();
    // The tables of the program's own format in a folder that a new database there would
    // offer for deletion (work tables of an earlier database); never the user's other files.
    QStringList OtherTableFiles(const QString& folder) const;

    // ---- positioning and the privacy filter
    // Freezes (and thaws) the displays of the family tables; nested calls are counted.
    void DisableAnzeigen();
    void EnableAnzeigen();
    bool GoToPN(int pn);
    // Positions Ahnen.db on the person and answers whether the person may appear in output.
    bool GoToValPN(int pn);
    // The privacy filter of GoToValPN for the record Ahnen.db stands on (a walk over all
    // persons asks it without a search per person).
    bool MayShowCurrentPerson();
    bool CheckArchivGesetz();
    // The same filter for a person's row read elsewhere (a statement over Ahnen.db): `text`
    // answers a field's text as rows::text reads it from the table, `second` the second
    // date of a kind as SecondDate does for the current record.
    using RowText = std::function<QString(const QString& field)>;
    using RowSecondDate = std::function<QString(int kind)>;
    bool MayShowPersonRow(const RowText& text, const RowSecondDate& second);
    // The Ahnen.db fields the filter may read (for a reader that selects them).
    static const QStringList& PrivacyFilterFields();
    // The second birth (1) or death (2) date of a row as SecondDate gives it, from the
    // row's text.
    QString SecondDateOfRow(int kind, const RowText& text) const;
    void ParsePersonDates();
    void ParseMarriageDate();
    void ParseLifePhaseDates();
    // The second date of a range as display text: 1 the second birth date and 2 the second
    // death date of the current person, 3 the second date of the current marriage. Empty
    // without second date fields or when the date is empty.
    QString SecondDate(int kind) const;

    // ---- Kekule numbering and the descent stack
    double Gen(double k) const;
    double fracGen(double k) const;
    bool ToStack(int pn, double k, int level, int tag);
    void FromStack(int& pn, double& k, int& level, int& tag);
    // The top of the descent stack; a walker sets it to 0 before it starts.
    int StackTop() const { return descentStack_.top(); }
    void setStackTop(int top) { descentStack_.setTop(top); }
    // The overflow of a Kekule number was reported in this walk.
    bool KekOverflowWarned() const { return kekOverflowWarned_; }
    void setKekOverflowWarned(bool warned) { kekOverflowWarned_ = warned; }
    void KekOverflow(double k);
    bool StorePK(int pn, double k);
    void Kekall2(int pn, int generations, double k);
    int KekToPN(double k);
    double PNToKek(int pn);
    int KekCount(int pn);
    // The Kekule numbers of a person in ascending order (what the Kekule box lists).
    QList<double> FillKekBox(int pn);
    // The Kekule tables of DatabaseDir (file names starting "Kek", ending ".db"); they are
    // added to SystemTables.
    QStringList ListKekuleTables();
    // Number of filiation loops reported by the last Kekall2.
    int lastLoopCount() const { return loopCount_; }

    // ---- state of the open database
    // Folders, the person shown, the Kekule table in use and the open mark, as the settings
    // files read and write them.
    DatabaseState& state() { return state_; }
    const DatabaseState& state() const { return state_; }
    // What the person page is doing: the relative being inserted and the Kekule numbers.
    EditingState& editing() { return editing_; }
    const EditingState& editing() const { return editing_; }
    // Highest PN when the database was opened; a new person gets LastPN + 1.
    int LastPN() const { return lastPN_; }
    void setLastPN(int pn) { lastPN_ = pn; }
    // Largest Kekule number kept exactly (2^53); larger numbers are reported as overflow.
    double KekLimit() const { return kekLimit_; }
    void setKekLimit(double limit) { kekLimit_ = limit; }
    // Ahnen.db has the second date fields GebDat2 and SterDat2.
    bool HasSecondDates() const { return hasSecondDates_; }
    // The dates the Parse... services filled last.
    const ParsedEventDatesT& ParsedEventDates() const { return parsedDates_; }

    // Busy: bulk work or an internal move is under way, so the main tables' handlers give
    // no defaults, messages or redisplays. Bulk work counts up and down (BusyGuard), so a
    // nested service never clears its caller's state; a move made while the displays are
    // frozen stays quiet until the next thaw.
    bool isBusy() const { return busyCount_ > 0 || movedWhileFrozen_; }
    void enterBusy() { ++busyCount_; }
    void leaveBusy() {
        if (busyCount_ > 0)
            --busyCount_;
    }
    void setMovedWhileFrozen(bool moved) { movedWhileFrozen_ = moved; }
    // The index Ahnen.db now uses: 0 primary, 1 Vater, 2 Mutter.
    int ParentIndexState() const { return parentIndexState_; }
    void setParentIndexState(int state) { parentIndexState_ = state; }
    // Asks a running Kekall2 to stop at its next step (the user's abort).
    void setKekAbort(bool abort) { kekAbort_ = abort; }
    bool KekAbort() const { return kekAbort_; }

private:
    void ReportFiliationLoop(const QStringList& lines);
    bool archiveLawAllows(const RowText& text, const RowSecondDate& second);

    DatabaseListener* listener_ = nullptr;
    DatabaseState state_;
    EditingState editing_;
    const OptionSource* options_ = nullptr;

    int lastPN_ = 0;
    double kekLimit_ = 9007199254740992.0;
    bool hasSecondDates_ = false;
    ParsedEventDatesT parsedDates_;
    // Today's date value for the archive law, parsed once per value of TodayText().
    QString archiveTodayText_;
    double archiveToday_ = 0;
    int busyCount_ = 0;
    bool movedWhileFrozen_ = false;
    DescentStack descentStack_;
    int parentIndexState_ = 0;
    bool kekAbort_ = false;
    bool kekOverflowWarned_ = false;

    int loopCount_ = 0;
    bool loopFileFailed_ = false;
    std::unique_ptr<SafeFileWriter> loopFile_;
};

}  // namespace familydb

using familydb::FamilyDatabase;
