#pragma once
// Bringing another places table into the open one, and checking the place ids of the open
// table against a regional reload table. Both work on open tables and need no window; the
// places window and the data exchange call them.

#include <QDate>
#include <QString>

#include <functional>

namespace db { class Table; }

namespace places {

struct PlaceMergeResult {
    enum Status {
        Merged,
        NotExtended,  // the target has no place-id field: nothing was changed
        NotATable,    // the source is no table of ours, or is the target itself
        CannotOpen,
    };
    Status status = Merged;
    int examined = 0;       // places found in the target (and completed where empty)
    int inserted = 0;       // places added
    int discrepancies = 0;  // differing filled values, written to the log
    int notStored = 0;      // records whose post failed (cancelled)
    QString logFile;        // the discrepancy log, empty when there was nothing to log
    QString error;          // why the source could not be opened
};

// The warning shown when the target cannot take place ids.
QString NotExtendedMessage();

// Receives one discrepancy: the head (the log prefix naming both tables, the place and the
// field) and the message (the source value, " /=> " and the target's value on lines of
// their own).
using DiscrepancySink = std::function<void(const QString& head, const QString& message)>;

// Merges the records of the open table source (named sourceName in the log) into orte, by
// the rules below; discrepancies go to logDiscrepancy. memoText, when given, turns a source
// memo into the text taken over (references resolved). A text longer than its field in orte
// is cut to it and, when onCut is given, named whole there (field, text, width). One
// transaction over orte.
using FieldCutSink = std::function<void(const QString& field, const QString& text, int width)>;
PlaceMergeResult MergePlaceRecords(db::Table& orte, db::Table& source, const QString& sourceName,
                                   const QString& statusText, const DiscrepancySink& logDiscrepancy,
                                   const std::function<QString(const QString&)>& memoText = nullptr,
                                   const FieldCutSink& onCut = nullptr);

// Merges the places table at sourcePath into orte, looked up by Ort and Zusatz. A place
// that is there gets the source's PLZ, Terr, Nat, Memo and Foko-Id where its own are empty,
// and the coordinates where its own are zero (those last two only when both tables have
// place ids, the memo only when both have one); a filled value that differs (coordinates:
// by more than 0.0003 degrees) is kept and logged. A record that was completed gets
// statusText as its Status. A place that is not there is inserted without status. The
// source is only read. Discrepancies go to "GCMeldungen_<source file>.Import.txt" in
// logFolder.
// sourceName, when given, is the name the log gives the source (the table a copy was made of).
PlaceMergeResult MergePlacesTable(db::Table& orte, const QString& sourcePath, const QString& logFolder,
                                  const QString& statusText, const QString& sourceName = QString());

// The closing notice of a merge.
QString PlaceMergeSummary(const QString& tableName, const PlaceMergeResult& r);

struct PlaceIdCheckResult {
    int checked = 0;        // records with a place id
    int missing = 0;        // ids the reload table does not know
    QString errorFile;      // written when missing > 0 and the file could be created
    bool fileFailed = false;
};

// Checks every non-empty Foko-Id of orte against reload (the regional reload table in use).
// The ids that are missing there are listed in a free file named after "Foko-Id_Fehler.txt"
// in folder. The reload table gets a case-insensitive order on the id, made when it has
// none. Neither table is changed otherwise.
PlaceIdCheckResult CheckPlaceIds(db::Table& orte, db::Table& reload, const QString& folder, const QDate& today);

}  // namespace places
