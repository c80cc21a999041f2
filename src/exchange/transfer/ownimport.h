#pragma once
// The own-format import: another database folder of the program appended to the open one.
// Every imported person gets a new number after the highest in use (in the order of the old
// numbers), every marriage a new marriage number, and every link is carried over through
// these two concordances; a link to a person or marriage that is not imported becomes 0.
// The other folder's lookup tables are merged, its result tables "@*.db" and lists "@*.lst"
// copied along. A source is the same here when its key and its meaning are: a key that here
// means another source gets a new key, and every citation of the appended rows follows it.
//
// The run is one whole: its writes into the family and lookup tables lie in one transaction
// and its result tables and lists are made in a scratch folder; only a complete run commits
// and moves them into place. A cancel, a refused structure question or any error leaves the
// open database as it was. The other folder is only read: its tables are opened read-only
// and a file there that is not a table is refused with a message.

#include <QString>
#include <QStringList>

#include <functional>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

namespace exchange::transfer {

struct OwnImportResult {
    enum Status { Imported, Aborted, Failed };
    Status status = Failed;
    int shift = 0;           // the highest person number before the run
    int firstEN = 1;         // the first marriage number the run gave
    int persons = 0;         // persons that received a new number
    int marriages = 0;
    int lifePhases = 0;
    int mediaRows = 0;
    int connections = 0;
    int notStored = 0;       // rows the target refused (duplicate keys); counted, not silent
    int withoutPerson = 0;   // life-phase and media rows whose person is not in the other folder
    int invalidNumbers = 0;  // rows whose person number is no number above 0 (text, empty, 0)
    QStringList invalidNumberRows;  // the first of them, as "table PN=value"
    int resultTables = 0;
    int lists = 0;
    QStringList renamedSources;  // "old key -> new key" of the other folder's sources
    int errors = 0;
    QStringList errorTexts;
};

// "Ungleiche Anzahl Felder ..." / "Ungleiche Feldlängen ..." for a source table against the
// receiving one; empty when nothing is to be reported.
QString TableStructureReport(const db::Table& source, const db::Table& target);

class OwnImport {
public:
    explicit OwnImport(familydb::FamilyDatabase& db);

    // Polled between records; true stops the run (the cancel button).
    std::function<bool()> abortPoll;
    int pollEvery = 200;  // records between two polls

    // ImportOwnFormat: reads `importDir` into the open database. Questions and messages go
    // through the interaction seam.
    OwnImportResult ImportOwnFormat(const QString& importDir);

private:
    familydb::FamilyDatabase& db_;
};

// The closing message of a finished import ("Import abgeschlossen ...").
QString OwnImportSummary(const OwnImportResult& r);

}  // namespace exchange::transfer
