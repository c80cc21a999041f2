#pragma once
// Upkeep of a lookup table as a whole, without any window: merging another table into it,
// finding (and deleting) the entries that nothing in the family database uses, and the web
// addresses of the reference works an entry can be looked up in.

#include <QString>
#include <QStringList>

#include <functional>

namespace familydb { class FamilyDatabase; }
using familydb::FamilyDatabase;
namespace db { class Table; }

namespace lookup {

// ---- merging
struct MergeResult {
    enum Status { Merged, NotATable, TooFewSharedFields, CannotOpen };
    Status status = Merged;
    int examined = 0;       // entries found in the lookup table (and filled where empty)
    int inserted = 0;       // entries added
    int discrepancies = 0;  // differing non-empty values, written to the log
    int notStored = 0;      // records whose post failed (cancelled)
    QString logFile;        // the discrepancy log, empty when none was written
    QString error;          // why the source could not be opened
};
// True for a file name that the import accepts: the extension ".db" in any case.
bool IsImportableTableFile(const QString& path);
// Merges the table at sourcePath into target (open on a lookup table) by the fields both
// have, compared by name: at least three must be shared. Each source record is searched by
// the first two shared fields (the first alone for Berufe.db, without regard to case);
// found: empty fields are filled, differing ones (except Status) logged; not found:
// inserted. Discrepancies go to "GCMeldungen_<source table>.Import.txt" in logFolder.
// sourceName, when given, is the name the log gives the source (the table a copy was made of).
MergeResult MergeLookupTable(db::Table& target, const QString& sourcePath, const QString& logFolder,
                             const QString& sourceName = QString());
// The closing message of a merge.
QString MergeSummary(const QString& tableName, const MergeResult& r);

// ---- unused entries
// One numbered entry of a source file as the reports' source-file reader gives it: `opened`
// false when the key has no readable file; `rtf` the entry, or the reader's notice
// "Eintrag <n> nicht gefunden" when the file has no such entry.
struct SourceFileEntry {
    bool opened = false;
    QString rtf;
};
using SourceFileEntryReader = std::function<SourceFileEntry(const QString& key, int entry)>;
// The special source files whose numbered entries are scanned for source keys.
inline const QStringList kScannedSourceFiles{QStringLiteral("B_DOC"), QStringLiteral("V_DOC"), QStringLiteral("X_DOC")};
// A file's scan ends after this many missing entry numbers in a row.
inline constexpr int kMissingSourceEntriesInARow = 33;

struct UnusedOptions {
    // Given names of children written into the marriage memo ("Kinder" "aus Ehen-Memo")
    // count as used.
    bool childrenFromMarriageMemo = false;
    // Reads the entries of the special source files for kind 5 (the program sets it; without
    // it those files are not scanned).
    SourceFileEntryReader readSourceFileEntry;
};
// The given names of the children a marriage memo lists: every child line ("1.) Kunigunde
// * 3.4.1850", the ".)" at the second or third character), the words between ".)" and the
// first "*". Lines are also taken apart at " / ", which users write between children on
// one line.
QStringList MarriageMemoChildNames(const QString& memo);
// The names the family database uses for a kind of lookup table (1-6), lower-cased, sorted,
// without duplicates. Reads every table through cursors of its own; the database's tables
// are not moved.
QStringList CollectUsedEntries(FamilyDatabase& db, int kind, const UnusedOptions& options = {});
// The entries of lookup (open on a lookup table) that are not in used, in primary order;
// with remove they are deleted. The name of an entry is its first field; for family names
// with a preferred form "Vorlage/Vorzug".
QStringList FindUnusedEntries(db::Table& lookup, const QStringList& used, bool remove);
// Writes the unused-entry list into folder ("<table>.txt", numbered to be unique); the path,
// or empty when it could not be written.
QString WriteUnusedReport(const QString& folder, const QString& tablePath, const QStringList& unused, bool removed);

// ---- web look-ups
enum class WebService { GenWiki = 0, Wikipedia = 1, TerlandWiki = 2, BLO = 3, HAB = 4 };
// The caption of the web button for a service.
QString WebButtonCaption(WebService service);
// True when the web button offers the service for a table kind.
bool WebServiceAvailable(WebService service, int kind);
// The address of an entry in a reference work; the value is percent-encoded, so it cannot
// change the address's path or query. Empty when base is empty.
QString WebLookupUrl(WebService service, const QString& base, const QString& vorlage);
// The address of the family-name distribution map: base, the lower-cased name, ".html".
QString DistributionMapUrl(const QString& base, const QString& vorlage);

}  // namespace lookup
