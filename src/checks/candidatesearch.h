#pragma once
// The duplicate candidate search between database A and database B (or inside one
// database): both sides are read once into person summaries, B's summaries are indexed by
// sex and surname code (by sex and parent in the mode "mit Eltern") and sorted by birth year,
// so each A person is scored only against the B persons inside its blocks and year windows,
// never against every pair. B is read through read-only tables and stays untouched.
// The hits go into the hit list file "Treffer_<name>_<start>.txt" in A's folder.

#include "checks/duplicatescore.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SafeFileWriter;
namespace db { class Table; }

namespace checks {

struct ComparisonOptions {
    int mode = ModeSimple;
    bool phonetic = true;
    bool skipUnnamed = true;  // "leere FNamen und 'NN' ausschließen"
    SurnameSetting surnameA, surnameB;
    SearchParameters params;
    int startPN = 1;
};

// The summaries of every person of the database in `folder`, in person-number order, with
// the selected marriage and preferred life phase of each. The tables are opened read-only;
// missing family fields raise db::DbError naming the field. `skipped` (may be null) gets the
// person numbers whose own surname counts as unnamed under `setting`. `progress` (may be
// empty) hears every 250 persons how many of how many are read; when it returns false the
// reading stops and the result is empty (and `unnamed` cleared), never a part of the database.
std::vector<PersonSummary> ReadPersonSummaries(const QString& folder, int mode, bool phonetic,
                                               const SurnameSetting& setting, QSet<int>* unnamed = nullptr,
                                               const std::function<bool(int done, int total)>& progress = {});

// The summaries of one database kept between runs: a later run on the same folder with the
// same settings takes them as long as none of the table files they were read from has
// changed since, instead of reading every person again. While it keeps summaries the store
// holds those tables open (read-only), so that every write to them, by this program or
// another, is seen; clear() closes them.
class SummaryStore {
public:
    SummaryStore();
    ~SummaryStore();
    SummaryStore(const SummaryStore&) = delete;
    SummaryStore& operator=(const SummaryStore&) = delete;
    // The summaries as ReadPersonSummaries reads them (with `unnamed()` as its unnamed set).
    // When `progress` cancels the reading the result is empty and nothing is kept.
    const std::vector<PersonSummary>& summaries(const QString& folder, int mode, bool phonetic, const SurnameSetting& setting,
                                                const std::function<bool(int done, int total)>& progress = {});
    // What the last call answered (empty before the first and after clear()).
    const std::vector<PersonSummary>& list() const { return summaries_; }
    const QSet<int>& unnamed() const { return unnamed_; }
    // Lets go of what is kept (the next call reads the database).
    void clear();
    // How often the database was read rather than taken from what was kept.
    int reads() const { return reads_; }

private:
    QString folder_;
    int mode_ = -1;
    bool phonetic_ = false;
    SurnameSetting setting_;
    std::vector<std::unique_ptr<db::Table>> held_;  // the tables read, open while kept
    QByteArray state_;  // the table files as they were before the last reading
    bool kept_ = false;
    std::vector<PersonSummary> summaries_;
    QSet<int> unnamed_;
    int reads_ = 0;
};

// Whether two folder texts name the same database folder (on their canonical paths).
bool SameDatabaseFolder(const QString& folderA, const QString& folderB);

// B's summaries, indexed for the candidate conditions.
class CandidateIndex {
public:
    CandidateIndex(const std::vector<PersonSummary>& b, int mode);
    // The B summaries that meet A's conditions: same sex and surname code with birth,
    // marriage (full mode) and death years inside the year difference where A knows them;
    // in the mode "mit Eltern" same sex and the same known parents. In person-number order.
    std::vector<const PersonSummary*> candidates(const PersonSummary& a, int yearDiff) const;

private:
    int mode_;
    // key -> summaries sorted by birth year
    QHash<QString, std::vector<const PersonSummary*>> blocks_;
};

struct DuplicateHit {
    int score = 0;
    const PersonSummary* a = nullptr;
    const PersonSummary* b = nullptr;
};

struct SearchStats {
    qint64 pairsScored = 0;
    int aPersons = 0;
    bool aborted = false;
    int abortedAt = 0;  // the A person at which the run stopped
};

// A search that stops at each hit: next() scores on from the pair after the last hit and
// returns the next hit, so the first hit is there as soon as it is found and nothing grows
// with the number of hits. With `index` the candidates of each A person are scored (the
// selective search), without it every entry of `b` (the sequential search). A step run
// (`stepRun`) compares the start person with B's whole list in the sequential search inside
// one database, and in the mode "mit Eltern" also the A persons without parents (against every
// B person of their sex); a list run skips those. Inside one database (b is then A's own list)
// each pair is reported once and nobody with himself. A persons before options.startPN, and the
// unnamed ones when asked, are skipped. The vectors and the index must outlive the cursor.
class HitCursor {
public:
    HitCursor(const std::vector<PersonSummary>& a, const QSet<int>& unnamedA, const std::vector<PersonSummary>& b,
              const CandidateIndex* index, const ComparisonOptions& options, bool sameDatabase, bool stepRun);
    // The next hit; none at the end, or when `progress` (called every 250 A persons, in the
    // sequential search also after every 2^21 pairs, and once at the end) returned false:
    // stats().aborted is set then.
    std::optional<DuplicateHit> next(const std::function<bool(int done, int total)>& progress = {});
    const SearchStats& stats() const { return stats_; }

private:
    bool enter(const std::function<bool(int, int)>& progress);
    const std::vector<PersonSummary>& a_;
    const QSet<int>& unnamed_;
    const std::vector<PersonSummary>& b_;
    const CandidateIndex* index_;
    ComparisonOptions options_;
    bool same_, stepRun_;
    size_t ia_ = 0;         // the current A person
    bool entered_ = false;  // its candidates are set up and partly scored
    std::vector<const PersonSummary*> candidates_;
    size_t ib_ = 0;         // the next candidate or list entry to score
    int done_ = 0, total_ = 0;
    qint64 pairsAtLastCall_ = 0;
    bool ended_ = false;
    SearchStats stats_;
};

// ---- the hit list file

// "PNA=12: Schmidt, Johann; Bauer in Köln *1850 +1910 oo1875" (occupation and residence and
// the marriage year only in the full mode).
QString FormatSummaryLine(const PersonSummary& s, bool isA, int mode);

// "Treffer_<Dubletten or B's folder name>_<start, five digits>.txt" in A's folder.
QString HitListFileName(const QString& folderA, const QString& folderB, bool sameDatabase, int startPN);

// The texts the header names.
struct HitListHeader {
    QString folderA, folderB;
    int countA = 0, countB = 0, startPN = 1;
    QString searchKind = QStringLiteral("selektiv"), modeText = QStringLiteral("vereinfacht");
    int yearDiff = 30, threshold = 10;
    QString ruleA = QStringLiteral("FName"), dividerA = QStringLiteral("wird"), ruleB = QStringLiteral("FName"),
            dividerB = QStringLiteral("wird"), treatment = QStringLiteral("phonetisch");
    QDateTime start;
};

// The list goes to a new file beside its name and takes the name when it is finished (or
// when the writer ends with hits written but no end lines); a link planted under the name is
// refused, so nothing outside the folder is written through it.
class HitListWriter {
public:
    explicit HitListWriter(QString path);
    ~HitListWriter();  // a list with hits but no end lines is put in place as it stands
    HitListWriter(const HitListWriter&) = delete;
    HitListWriter& operator=(const HitListWriter&) = delete;
    // Creates the file with its header at the first hit; false when it cannot be written.
    bool addHit(const HitListHeader& header, int score, const QString& lineA, const QString& lineB);
    // The same with the person lines already in the file's encoding. The hits are gathered
    // and written in large pieces (the rest by finish()).
    bool addEncodedHit(const HitListHeader& header, int score, const QByteArray& lineA, const QByteArray& lineB);
    // The end lines ("Suche abgebrochen bei PNA=" when aborted, end time, duration); only
    // when a hit was written. False when the file could not be completed.
    bool finish(bool aborted, int abortedAtPN, const QDateTime& end);
    int hits() const { return hits_; }
    bool failed() const { return failed_; }
    QString path() const { return path_; }
    QString errorString() const;

private:
    bool flushPending();
    QString path_;
    QByteArray pending_;  // encoded lines not yet written
    std::unique_ptr<SafeFileWriter> file_;  // open from the first hit to the end lines
    int hits_ = 0;
    bool failed_ = false;
    QDateTime start_;
};

// A person's line of the hit list in the file's encoding.
QByteArray EncodedSummaryLine(const PersonSummary& s, bool isA, int mode);

// The list run: runs `cursor` to its end and writes each hit to `writer` as it is found. The
// line of each person is formatted once (B persons through a table over `bList`, the list the
// cursor's hits point into). `onHit` (may be empty) hears every hit. Stops when the file
// cannot be written (writer.failed()).
void StreamHitsToList(HitCursor& cursor, const std::vector<PersonSummary>& bList, HitListWriter& writer,
                      const HitListHeader& header, int mode, const std::function<bool(int done, int total)>& progress = {},
                      const std::function<void(const DuplicateHit&)>& onHit = {});

// The header lines as written (without line ends).
QStringList HitListHeaderLines(const HitListHeader& header);

// One hit read back from a hit list file.
struct HitListEntry {
    int number = 0, score = 0, pnA = 0, pnB = 0;
    QString lineA, lineB;
};
struct HitList {
    QStringList header;  // the lines before the first hit
    std::vector<HitListEntry> entries;
    QStringList tail;    // the end lines
};
// Reads a hit list file; false when it cannot be read or holds no hit list.
bool ReadHitList(const QString& path, HitList& list);
// Writes the list back (hits renumbered from 1); false when it cannot be written.
bool WriteHitList(const QString& path, const HitList& list);

// The edited hit list beside the loaded one: "_bearb" before the file name's extension
// (a point in a folder name does not count).
QString EditedHitListFileName(const QString& path);
// Writes the edited list: "Bearbeitete Trefferliste:", the loaded header from its second
// line to its "Beginn:" line, an empty line, the remaining hits renumbered, an empty line and
// "Bearbeitet: " with the date and time. The file reads back with ReadHitList. False when it
// cannot be written.
bool SaveEditedHitList(const QString& path, const HitList& list, const QDateTime& when);
// The text of a hit in the window's hit list box: "3.) 12 P: A=1234: Meier, Johann; ..._ B=56: ...".
QString HitListBoxText(const HitListEntry& entry);

}  // namespace checks
