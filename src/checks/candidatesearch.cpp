/*
 * Reads the persons of a genealogy database into summaries, finds pairs that score as possible
 * duplicates, and writes, reads and edits the text list of these hits. ReadPersonSummaries walks
 * the tables through RowWalk, and SummaryStore keeps its last result until the parameters or the
 * state of the table files differ. HitCursor takes one A person after another, gets the B persons
 * from a CandidateIndex or from the whole list, and gives back one scored pair per call.
 * StreamHitsToList passes these pairs to a HitListWriter, whose finish() adds the end lines after
 * the last one. The index and the hits hold pointers into the summary vectors, so those must stay
 * alive and unchanged while either is in use.
 */
#include "checks/candidatesearch.h"

#include "common/charsets.h"
#include "common/safefilewriter.h"
#include "common/textroutines.h"
#include "familydb/fields.h"
#include "platform/db/connection.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>

namespace checks {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// The rows of a table read whole by one statement in the order the table walks them (its
// primary index, then the order of entry), in one read: no cursor seeks each row and only
// the fields asked for are read.
class RowWalk {
public:
    // A field to read. If the table lacks it, a required one stops the reading with an error and
    // any other reads as empty text or 0.
    struct Wanted {
        QString name;
        bool required;
    };

    // Builds one SELECT from the wanted fields. The position in `wanted` is the index that text(),
    // number() and isLetter() take, so the enum beside each call must list the fields in the same
    // order.
    RowWalk(db::Table& table, const std::vector<Wanted>& wanted) {
        const db::TableDef def = table.definition();
        QStringList selected;
        for (const Wanted& w : wanted) {
            const db::FieldDef* fd = def.findField(w.name);
            if (!fd) {
                if (w.required)
                    throw db::DbError(db::ErrorKind::FieldNotFound,
                                      QStringLiteral("Die Tabelle %1 hat ein anderes Format: das Feld %2 fehlt.")
                                          .arg(table.filePath(), w.name));
                // The slot is kept with -1, so the indexes of the fields after it do not shift.
                // With three wanted fields and the second lacking, column_ becomes 0, -1, 1.
                column_.push_back(-1);
                continue;
            }
            column_.push_back(int(selected.size()));
            selected << db::quoteIdent(fd->name);
        }
        // When none of the wanted fields exists the statement still needs a column, and the rows
        // can still be stepped through and counted.
        if (selected.isEmpty()) selected << QStringLiteral("rowid");
        QStringList order;
        const db::IndexDef* primary = def.primaryIndex();
        // The direction is put on every sort term, the rowid included, so a descending index is
        // walked backwards as a whole.
        const QString dir = primary && primary->isDescending() ? QStringLiteral(" DESC") : QString();
        if (primary) {
            for (const QString& name : primary->fieldList()) {
                const db::FieldDef* fd = def.findField(name);
                if (!fd)
                    throw db::DbError(db::ErrorKind::FieldNotFound,
                                      QStringLiteral("Feld %1 existiert nicht in %2").arg(name, table.filePath()));
                QString term = db::quoteIdent(fd->name);
                // Text keys need the collation that matches the index's case rule; with SQLite's
                // default byte order the rows would come in another order than the table's own.
                if (db::isTextType(fd->type))
                    term += primary->isCaseInsensitive() ? QStringLiteral(" COLLATE VLN_CI") : QStringLiteral(" COLLATE VLN_DE");
                order << term + dir;
            }
        }
        // The rowid settles ties between equal keys, so the order is fully determined. The choice
        // of the last row in keep() relies on this.
        order << QStringLiteral("rowid") + dir;
        statement_ = std::make_unique<db::ReadStatement>(
            table, QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM main.data ORDER BY ") +
                       order.join(QStringLiteral(", ")));
        run_ = std::make_unique<db::ReadStatement::Run>(*statement_);
    }
    // The run refers to the statement, so it has to end before the statement is destroyed.
    ~RowWalk() {
        run_.reset();
        statement_.reset();
    }
    bool step() { return statement_->step(); }
    // The wanted field at `i` of the current row; a field the table lacks reads as empty.
    QString text(int i) const { return column_[size_t(i)] < 0 ? QString() : statement_->text(column_[size_t(i)]); }
    // A lacking field reads as 0, which the callers treat as no person or no number.
    int number(int i) const { return column_[size_t(i)] < 0 ? 0 : int(statement_->integer(column_[size_t(i)])); }
    // Whether the field is the one letter (either case), without making a QString of it.
    bool isLetter(int i, char letter) const {
        if (column_[size_t(i)] < 0) return false;
        // The size is tested first, so an empty field is never indexed. Setting bit 0x20 folds
        // ASCII case: 'X' is 0x58 and 'x' 0x78, and both become 0x78.
        const QByteArrayView v = statement_->utf8(column_[size_t(i)]);
        return v.size() == 1 && (v[0] | 0x20) == (letter | 0x20);
    }

private:
    // For each wanted field its column in the SELECT, or -1 when the table lacks it.
    std::vector<int> column_;
    std::unique_ptr<db::ReadStatement> statement_;
    std::unique_ptr<db::ReadStatement::Run> run_;
};

void openReadOnly(db::Table& table, const QString& folder, const QString& name) {
    table.setDatabaseName(folder);
    table.setTableName(name);
    table.setReadOnly(true);
    table.open();
}

// The files of large tables read whole are mapped while they are read.
constexpr qint64 MappedBytes = qint64(1) << 30;

// The row chosen for one person so far. a, b and c hold the date, the D field and the place of a
// marriage, or the text and the place of a life phase with c left empty.
struct Selected {
    int order = 0;
    bool marked = false;
    QString a, b, c;
};

// Keeps the row marked "X", else the last row in the walk order.
void keep(QHash<int, Selected>& map, int pn, int order, bool marked, QString a, QString b, QString c) {
    // A person seen for the first time gets an entry with order 0 and no mark, which a first row
    // of order 0 or more replaces.
    Selected& s = map[pn];
    // The first marked row is final; neither a later marked row nor a higher order displaces it.
    if (s.marked) return;
    // Among unmarked rows the highest order wins, and on a tie the later row. For orders 1, 2
    // (marked) and 3, row 1 is taken, row 2 replaces it and row 3 is ignored.
    if (marked || order >= s.order) s = {order, marked, std::move(a), std::move(b), std::move(c)};
}

}  // namespace

// Gives one summary per row of the person table, in its walk order. Numbers of persons whose
// comparison surname counts as unnamed are added to `unnamed` when it is given. A false from
// `progress` ends the reading with an empty result, which looks the same as an empty table, so a
// caller that must tell them apart has to note the cancel itself.
std::vector<PersonSummary> ReadPersonSummaries(const QString& folder, int mode, bool phonetic,
                                               const SurnameSetting& setting, QSet<int>* unnamed,
                                               const std::function<bool(int, int)>& progress) {
    // Filled before the persons are walked, so each person's marriage and life phase is a lookup
    // by number instead of a query per person. Outside the full mode they stay empty.
    QHash<int, Selected> husbands, wives, phases;
    if (mode == ModeFull) {
        db::Table marriages;
        openReadOnly(marriages, folder, t::Ehen);
        {
            db::ReadGuard read{&marriages};
            db::MappedReads mapped(marriages, MappedBytes);
            // The order must match the field list of the RowWalk below, since these values are its
            // indexes.
            enum { PNM, PNF, ENrM, ENrF, V, Datum, D, Ort };
            RowWalk rows(marriages, {{f::PNM, true}, {f::PNF, true}, {f::ENrM, true}, {f::ENrF, true}, {f::V, false},
                                     {f::Datum, false}, {f::D, false}, {f::Ort, false}});
            while (rows.step()) {
                const bool marked = rows.isLetter(V, 'X');
                // One marriage row serves both partners, each under their own sequence number: it
                // can be the husband's second marriage (ENrM 2) and the wife's first (ENrF 1).
                keep(husbands, rows.number(PNM), rows.number(ENrM), marked, rows.text(Datum), rows.text(D), rows.text(Ort));
                keep(wives, rows.number(PNF), rows.number(ENrF), marked, rows.text(Datum), rows.text(D), rows.text(Ort));
            }
        }
        db::Table lives;
        openReadOnly(lives, folder, t::LebPhasen);
        {
            db::ReadGuard readLives{&lives};
            db::MappedReads mapped(lives, MappedBytes);
            enum { PN, Vorzug, Lebensph, Ort };
            RowWalk rows(lives, {{f::PN, true}, {f::Vorzug, false}, {f::Lebensph, false}, {f::Ort, false}});
            // No sequence field is read here, so the rows are counted and the last one in walk
            // order wins unless one is marked.
            int order = 0;
            while (rows.step())
                keep(phases, rows.number(PN), ++order, rows.isLetter(Vorzug, 'X'), rows.text(Lebensph), rows.text(Ort), {});
        }
    }

    db::Table persons;
    openReadOnly(persons, folder, t::Ahnen);
    db::ReadGuard read{&persons};
    db::MappedReads mapped(persons, MappedBytes);
    // These must stay in step with the list below. A field not wanted in this mode or under this
    // rule is passed there with an empty name, which keeps its place so that the later indexes
    // still fit.
    enum { PN, Vater, Mutter, FName, FName2, VName, Geschl, Rel, GebDat, GD, TaufDat, TD, SterDat, SD, BestDat, BD, GebOrt, SterOrt };
    const bool full = mode == ModeFull;
    // The fields only the full mode compares are not read in the others, the second surname
    // only under the rule that takes it.
    RowWalk rows(persons, {{f::PN, true},      {f::Vater, true},   {f::Mutter, true},          {f::FName, true},
                           {setting.rule == RuleFName2 ? f::FName2 : QString(), false}, {f::VName, true},   {f::Geschl, true},          {full ? f::Rel : QString(), false},
                           {f::GebDat, true},  {f::GD, false},     {f::TaufDat, false},        {f::TD, false},
                           {f::SterDat, true}, {f::SD, false},     {f::BestDat, false},        {f::BD, false},
                           {full ? f::GebOrt : QString(), false}, {full ? f::SterOrt : QString(), false}});
    std::vector<PersonSummary> out;
    SummaryMemo memo;
    const int total = persons.recordCount();
    out.reserve(size_t(total));
    while (rows.step()) {
        // Asked before person 251, 501 and so on is added, never before the first one. The set is
        // emptied on a cancel so that it does not describe persons who are not returned.
        if (progress && !out.empty() && out.size() % 250 == 0 && !progress(int(out.size()), total)) {
            if (unnamed) unnamed->clear();
            return {};
        }
        PersonRecord r;
        r.pn = rows.number(PN);
        r.vater = rows.number(Vater);
        r.mutter = rows.number(Mutter);
        r.fname = rows.text(FName);
        r.fname2 = rows.text(FName2);
        r.vname = rows.text(VName);
        r.geschl = rows.text(Geschl);
        r.gebDat = rows.text(GebDat);
        r.gd = rows.text(GD);
        r.taufDat = rows.text(TaufDat);
        r.td = rows.text(TD);
        r.sterDat = rows.text(SterDat);
        r.sd = rows.text(SD);
        r.bestDat = rows.text(BestDat);
        r.bd = rows.text(BD);
        if (full) {
            r.rel = rows.text(Rel);
            r.gebOrt = rows.text(GebOrt);
            r.sterOrt = rows.text(SterOrt);
            // Exactly "m" looks among the husbands; any other value of the field looks among the
            // wives.
            const auto& marriages = r.geschl == QLatin1String("m") ? husbands : wives;
            if (auto it = marriages.constFind(r.pn); it != marriages.constEnd()) {
                r.marriageDatum = it->a;
                r.marriageD = it->b;
                r.marriageOrt = it->c;
            }
            if (auto it = phases.constFind(r.pn); it != phases.constEnd()) {
                r.phaseText = it->a;
                r.phaseOrt = it->b;
            }
        }
        // The test uses the surname the setting picks for the comparison, not FName as such, so
        // the same person can count as unnamed under one rule and not under another.
        if (unnamed && IsUnnamedSurname(ComparisonSurname(r.fname, r.fname2, setting))) unnamed->insert(r.pn);
        out.push_back(BuildPersonSummary(r, mode, phonetic, setting, &memo));
    }
    return out;
}

namespace {

// What the table files of a reading look like now, through the tables the store holds open on
// them: for each file and its write-ahead log, size, modification and status-change times,
// device and inode; and of the connection the program shares on the file, its count of the
// writes made through it and SQLite's count of the commits made by other connections (other
// programs too). Equal states mean nothing was written in between.
QByteArray tableFilesState(const std::vector<std::unique_ptr<db::Table>>& tables) {
    // The values are packed into one byte array, so two states are compared with a single ==.
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    for (const auto& table : tables) {
        const std::shared_ptr<db::SharedConnection> connection = db::connectionOf(*table);
        if (!connection) {
            // -2 stands for a table without a connection and -1 below for a file without content,
            // so the two cases give different states.
            out << qint32(-2);
            continue;
        }
        const QString path = connection->path();
        // In WAL mode a commit can stand in the log alone while the main file stays as it was, so
        // both files are looked at.
        for (const QString& file : {path, path + QStringLiteral("-wal")}) {
            struct stat st {};
            // A log that is missing or empty holds nothing.
            if (::stat(QFile::encodeName(file).constData(), &st) != 0 || (st.st_size == 0 && file != path)) {
                out << qint32(-1);
                continue;
            }
            out << quint64(st.st_dev) << quint64(st.st_ino) << qint64(st.st_size) << qint64(st.st_mtim.tv_sec)
                << qint64(st.st_mtim.tv_nsec) << qint64(st.st_ctim.tv_sec) << qint64(st.st_ctim.tv_nsec);
        }
        // The counters mean something only within one connection. With its address in the state, a
        // new connection whose counters happen to agree is not taken for the old one.
        out << quintptr(connection.get()) << connection->generation() << connection->dataVersion();
    }
    return state;
}

}  // namespace

// Gives the kept summaries when nothing has changed, else reads them anew. The returned reference
// is to the store's own vector: the next call that reads, or clear(), empties it, and every
// pointer into it is then void.
const std::vector<PersonSummary>& SummaryStore::summaries(const QString& folder, int mode, bool phonetic,
                                                          const SurnameSetting& setting,
                                                          const std::function<bool(int, int)>& progress) {
    // Empty when the folder does not exist, and an empty path never matches below, so such a call
    // always goes on to the reading.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The file state comes last because it asks the file system; the cheap comparisons settle most
    // differences before it.
    if (kept_ && !canonical.isEmpty() && canonical == folder_ && mode == mode_ && phonetic == phonetic_ &&
        setting.rule == setting_.rule && setting.divider == setting_.divider && tableFilesState(held_) == state_)
        return summaries_;
    // This also resets kept_, so if opening or reading throws, the next call does not take a
    // half-filled store for a valid one.
    clear();
    ++reads_;
    // The files stay open while the summaries are kept, so that their connection counts every
    // write from the state taken here on.
    QStringList names{t::Ahnen};
    // Only the tables the mode reads are held and watched; outside the full mode a change to the
    // marriages does not cause a new reading.
    if (mode == ModeFull) names << t::Ehen << t::LebPhasen;
    for (const QString& name : names) {
        held_.push_back(std::make_unique<db::Table>());
        openReadOnly(*held_.back(), folder, name);
    }
    // Taken before the reading. A write that happens during it makes the next state differ and
    // leads to a new reading; a state taken afterwards would hide that write.
    const QByteArray state = tableFilesState(held_);
    bool cancelled = false;
    // Notes the cancel, because an empty result alone could also come from an empty table. Without
    // a progress function nothing is ever cancelled.
    const std::function<bool(int, int)> heard = [&](int done, int total) {
        cancelled = progress && !progress(done, total);
        return !cancelled;
    };
    summaries_ = ReadPersonSummaries(folder, mode, phonetic, setting, &unnamed_, heard);
    if (cancelled) {
        // Closes the tables again and leaves an empty list that is not marked as kept, so the next
        // call starts over.
        clear();
        return summaries_;
    }
    folder_ = canonical;
    mode_ = mode;
    phonetic_ = phonetic;
    setting_ = setting;
    state_ = state;
    kept_ = true;
    return summaries_;
}

SummaryStore::SummaryStore() = default;
SummaryStore::~SummaryStore() = default;

// The folder, mode and setting may keep their old values, as they are looked at only while kept_
// is true.
void SummaryStore::clear() {
    kept_ = false;
    held_.clear();
    state_.clear();
    summaries_.clear();
    unnamed_.clear();
}

// Compares the resolved paths, so a symbolic link and its target count as one database. A folder
// that does not exist equals nothing, not even itself.
bool SameDatabaseFolder(const QString& folderA, const QString& folderB) {
    const QString a = QFileInfo(folderA).canonicalFilePath();
    const QString b = QFileInfo(folderB).canonicalFilePath();
    return !a.isEmpty() && a == b;
}

namespace {

// The separator keeps the two parts apart: without it "a" with "bc" and "ab" with "c" would share
// a block.
QString blockKey(const QString& sex, const QString& code) { return sex + QChar(0x1f) + code; }
// The letter keeps fathers and mothers apart: sex "m" gives "mV12" for father 12 and "mM12" for
// mother 12.
QString parentKey(const QString& sex, QChar which, int pn) { return sex + which + QString::number(pn); }

// Both ends count: center 1850 with d 2 takes 1848 to 1852. An unknown year of 0 therefore falls
// outside the window around a known year.
bool inWindow(int y, int center, int d) { return y >= center - d && y <= center + d; }

}  // namespace

// Groups the B persons so that an A person meets only those who can match. By parents, a person
// stands in up to three blocks: the sex alone, the father and the mother. In the other modes there
// is one block per sex and surname code. The blocks hold pointers into `b`.
CandidateIndex::CandidateIndex(const std::vector<PersonSummary>& b, int mode) : mode_(mode) {
    for (const PersonSummary& s : b) {
        if (mode == ModeParents) {
            blocks_[s.sex].push_back(&s);
            if (s.father > 0) blocks_[parentKey(s.sex, u'V', s.father)].push_back(&s);
            if (s.mother > 0) blocks_[parentKey(s.sex, u'M', s.mother)].push_back(&s);
        } else {
            blocks_[blockKey(s.sex, s.surnameCode)].push_back(&s);
        }
    }
    // candidates() searches the surname blocks by binary search on the birth year, which needs
    // this order.
    for (auto& block : blocks_)
        std::stable_sort(block.begin(), block.end(),
                         [](const PersonSummary* x, const PersonSummary* y) { return x->birthYear < y->birthYear; });
}

std::vector<const PersonSummary*> CandidateIndex::candidates(const PersonSummary& a, int d) const {
    std::vector<const PersonSummary*> out;
    if (mode_ == ModeParents) {
        // The narrowest block a known parent gives is taken: the father's, else the mother's, else
        // everybody of that sex.
        const QString key = a.father > 0 ? parentKey(a.sex, u'V', a.father)
                            : a.mother > 0 ? parentKey(a.sex, u'M', a.mother) : a.sex;
        const auto it = blocks_.constFind(key);
        if (it == blocks_.constEnd()) return out;
        // With both parents known the father's block is narrowed by the mother. For father 12 and
        // mother 15, a B person with father 12 and mother 0 is left out; a parent unknown on the A
        // side is not tested.
        for (const PersonSummary* s : *it)
            if ((a.father <= 0 || s->father == a.father) && (a.mother <= 0 || s->mother == a.mother)) out.push_back(s);
    } else {
        const auto it = blocks_.constFind(blockKey(a.sex, a.surnameCode));
        if (it == blocks_.constEnd()) return out;
        auto begin = it->begin(), end = it->end();
        // Without a birth year the whole block stays. Otherwise, for 1850 and d 2, the range
        // begins at the first year not below 1848 and ends before the first year above 1852. `d`
        // must not be negative, because the second search starts where the first one ended.
        if (a.birthYear > 0) {
            begin = std::lower_bound(begin, end, a.birthYear - d,
                                     [](const PersonSummary* s, int y) { return s->birthYear < y; });
            end = std::upper_bound(begin, end, a.birthYear + d,
                                   [](int y, const PersonSummary* s) { return y < s->birthYear; });
        }
        for (auto p = begin; p != end; ++p) {
            const PersonSummary* s = *p;
            // Tested only when A's year is known. A B person without that year is then dropped,
            // since 0 lies outside the window.
            if (mode_ == ModeFull && a.marriageYear > 0 && !inWindow(s->marriageYear, a.marriageYear, d)) continue;
            if (a.deathYear > 0 && !inWindow(s->deathYear, a.deathYear, d)) continue;
            out.push_back(s);
        }
    }
    // Puts the candidates in order of person number, so the order of the hits does not depend on
    // birth years.
    std::sort(out.begin(), out.end(), [](const PersonSummary* x, const PersonSummary* y) { return x->pn < y->pn; });
    return out;
}

HitCursor::HitCursor(const std::vector<PersonSummary>& a, const QSet<int>& unnamedA, const std::vector<PersonSummary>& b,
                     const CandidateIndex* index, const ComparisonOptions& options, bool sameDatabase, bool stepRun)
    : a_(a), unnamed_(unnamedA), b_(b), index_(index), options_(options), same_(sameDatabase), stepRun_(stepRun) {
    // The run starts at the first list entry whose number is at least startPN, with values below 1
    // taken as 1. If there is none, total_ is 0 and next() ends at once.
    const int start = std::max(1, options.startPN);
    ia_ = size_t(std::find_if(a.begin(), a.end(), [&](const PersonSummary& s) { return s.pn >= start; }) - a.begin());
    total_ = int(a.size() - ia_);
}

// Sets up the A person at ia_ (false when the run was cancelled before it).
bool HitCursor::enter(const std::function<bool(int, int)>& progress) {
    const PersonSummary& pa = a_[ia_];
    // Against a long list, 250 A persons are many millions of pairs: the window also hears
    // from the sequential run after every couple of million pairs, so a cancel is never far off.
    const bool due = done_ % 250 == 0 || (!index_ && stats_.pairsScored - pairsAtLastCall_ >= (qint64(1) << 21));
    if (progress && done_ > 0 && due) {
        pairsAtLastCall_ = stats_.pairsScored;
        if (!progress(done_, total_)) {
            stats_.aborted = true;
            // The person named here has not been compared yet; the run stopped just before them.
            stats_.abortedAt = pa.pn;
            ended_ = true;
            return false;
        }
    }
    // Must be worked out before done_ is raised. The first person of a step run is compared with
    // the whole list, including persons who stand before them.
    const bool wholeList = done_ == 0 && stepRun_;
    ++done_;
    // Returning true while entered_ stays false tells next() to pass over this person. They still
    // count in done_ for the progress, but not in aPersons.
    if (options_.skipUnnamed && unnamed_.contains(pa.pn)) return true;
    // A list run by parents leaves out who has none: they would be paired with everybody of
    // their sex. A step run compares them all the same.
    if (index_ && !stepRun_ && options_.mode == ModeParents && pa.father + pa.mother <= 0) return true;
    ++stats_.aPersons;
    if (index_) {
        candidates_ = index_->candidates(pa, options_.params.yearDiff);
        ib_ = 0;
    } else {
        // Within one database the earlier persons have had their turn, so a later one starts at
        // their own position. In a list of five the third starts at index 2, is skipped there by
        // the number test in next(), and meets indexes 3 and 4.
        ib_ = same_ && !wholeList ? ia_ : 0;
    }
    entered_ = true;
    return true;
}

// Gives the next pair that reaches the threshold, or nothing at the end and on every call after
// it. ia_, ib_ and entered_ carry the position from call to call, so the search resumes right
// behind the last hit.
std::optional<DuplicateHit> HitCursor::next(const std::function<bool(int, int)>& progress) {
    while (!ended_) {
        if (!entered_) {
            if (ia_ >= a_.size()) {
                ended_ = true;
                // The closing call reports the final count; its answer is ignored because nothing
                // is left to cancel.
                if (progress) progress(done_, total_);
                break;
            }
            if (!enter(progress)) break;
            // enter() chose to skip this person, so the loop moves on without scoring anything.
            if (!entered_) {
                ++ia_;
                continue;
            }
        }
        const PersonSummary& pa = a_[ia_];
        if (index_) {
            while (ib_ < candidates_.size()) {
                // The position moves on before the pair is scored; otherwise the call after a hit
                // would give the same hit again.
                const PersonSummary* pb = candidates_[ib_++];
                // Candidates are not cut off by position as in the sequential run, so the number
                // decides: persons 12 and 40 are scored when A is 12 and passed over when A is 40.
                if (same_ && pb->pn <= pa.pn) continue;
                ++stats_.pairsScored;
                const int score = ScorePersonPair(pa, *pb, options_.params, options_.mode);
                if (score >= options_.params.threshold) return DuplicateHit{score, &pa, pb};
            }
        } else {
            while (ib_ < b_.size()) {
                const PersonSummary& pb = b_[ib_++];
                // Only the person themselves is skipped here; pairs met before are avoided by the
                // start position set in enter().
                if (same_ && pb.pn == pa.pn) continue;
                ++stats_.pairsScored;
                const int score = ScorePersonPair(pa, pb, options_.params, options_.mode);
                if (score >= options_.params.threshold) return DuplicateHit{score, &pa, &pb};
            }
        }
        // Reached only when this A person has no B persons left, so the next round enters a new
        // one.
        entered_ = false;
        ++ia_;
    }
    return std::nullopt;
}

// ---- hit list file

QString FormatSummaryLine(const PersonSummary& s, bool isA, int mode) {
    // ReadHitList() recognises the line by "PNA=" or "PNB=", the number and the colon, and
    // HitListBoxText() cuts off the first two characters. A change to this beginning must be made
    // in all three.
    QString line = (isA ? QStringLiteral("PNA=") : QStringLiteral("PNB=")) + QString::number(s.pn) + QStringLiteral(": ") +
                   s.surname + QStringLiteral(", ") + s.givenNames + QStringLiteral("; ");
    if (mode == ModeFull) {
        if (!s.occupation.isEmpty()) line += s.occupation + QStringLiteral(" in ") + s.residence;
        else line += s.residence;
    }
    // A year of 0 is unknown and left out. Born 1850 with no death year ends the line in " *1850".
    if (s.birthYear > 0) line += QStringLiteral(" *") + QString::number(s.birthYear);
    if (s.deathYear > 0) line += QStringLiteral(" +") + QString::number(s.deathYear);
    if (mode == ModeFull && s.marriageYear > 0) line += QStringLiteral(" oo") + QString::number(s.marriageYear);
    return line;
}

// The list goes into A's folder and is named after the last part of B's path: "/data/sued/" loses
// its slash and gives "Treffer_sued_" before the padded start number. Within one database the part
// is "Dubletten".
QString HitListFileName(const QString& folderA, const QString& folderB, bool sameDatabase, int startPN) {
    QString part = QStringLiteral("Dubletten");
    if (!sameDatabase) {
        QString b = folderB.trimmed();
        while (b.endsWith(u'/') && b.size() > 1) b.chop(1);
        part = b.mid(b.lastIndexOf(u'/') + 1);
    }
    QString dir = folderA;
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir + QStringLiteral("Treffer_") + part + u'_' + IntToStrZeroPad(startPN, 5) + QStringLiteral(".txt");
}

namespace {
QString dateText(const QDateTime& t) { return t.date().toString(QStringLiteral("dd.MM.yyyy")); }
QString timeText(const QDateTime& t) { return t.time().toString(QStringLiteral("HH:mm:ss")); }
}  // namespace

// ReadHitList() knows a list by the first of these lines, and SaveEditedHitList() copies up to the
// one with "Beginn:". The empty last entry makes the blank line before the first hit.
QStringList HitListHeaderLines(const HitListHeader& h) {
    const QChar q = u'"';
    return {QStringLiteral("Der Personenvergleich zwischen den Datenbanken"),
            QStringLiteral("A=%1 %2 Datensätze").arg(h.folderA).arg(h.countA),
            QStringLiteral("beginnend bei PNA=%1").arg(h.startPN),
            QStringLiteral("B=%1 %2 Datensätze").arg(h.folderB).arg(h.countB),
            QStringLiteral("Suchparameter:"),
            QStringLiteral("Verfahren=%1, %2").arg(h.searchKind, h.modeText),
            QStringLiteral("Jahresdifferenz=%1").arg(h.yearDiff),
            QStringLiteral("Schwellwert=%1 Punkte").arg(h.threshold),
            QStringLiteral("FName A: ") + h.ruleA + QStringLiteral(", ") + q + h.dividerA + q + QStringLiteral(", ") + h.treatment,
            QStringLiteral("FName B: ") + h.ruleB + QStringLiteral(", ") + q + h.dividerB + q + QStringLiteral(", ") + h.treatment,
            QStringLiteral("Beginn: ") + dateText(h.start) + u' ' + timeText(h.start),
            QStringLiteral("führte zu folgenden Treffern:"),
            QString()};
}

HitListWriter::HitListWriter(QString path) : path_(std::move(path)) {}

HitListWriter::~HitListWriter() {
    // A step run's list left without its end lines keeps the hits it has.
    if (file_ && !failed_ && flushPending()) file_->commit();
}

// Empty until the first hit, because the file object is not made before it.
QString HitListWriter::errorString() const { return file_ ? file_->errorString() : QString(); }

// The buffer is emptied even when the write fails, so the same text is never written twice; the
// caller has to note the failure.
bool HitListWriter::flushPending() {
    if (pending_.isEmpty()) return true;
    const bool written = file_ && file_->write(pending_);
    pending_.clear();
    return written;
}

bool HitListWriter::addHit(const HitListHeader& header, int score, const QString& lineA, const QString& lineB) {
    return addEncodedHit(header, score, lineA.toUtf8(), lineB.toUtf8());
}

// The file is opened at the first hit, so a run without hits creates none. The header and start
// time of that first call are used and those of later calls ignored. After a failure every further
// call returns false.
bool HitListWriter::addEncodedHit(const HitListHeader& header, int score, const QByteArray& lineA, const QByteArray& lineB) {
    if (failed_) return false;
    if (hits_ == 0) {
        start_ = header.start;
        file_ = std::make_unique<SafeFileWriter>(path_);
        if (!file_->open()) {
            failed_ = true;
            return false;
        }
        pending_ = (HitListHeaderLines(header).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    }
    ++hits_;
    pending_ += QByteArray::number(hits_) + ".) " + QByteArray::number(score) + " Punkte:\r\n";
    pending_ += lineA + "\r\n";
    pending_ += lineB + "\r\n\r\n";
    // Text is gathered up to 1 MiB (1 << 20 bytes) before it is written, so a write error may show
    // only at a later hit or in finish().
    if (pending_.size() >= (1 << 20) && !flushPending()) failed_ = true;
    return !failed_;
}

bool HitListWriter::finish(bool aborted, int abortedAtPN, const QDateTime& end) {
    // With no hits there is no file to end, and that counts as success; an earlier failure is
    // reported again.
    if (hits_ <= 0 || failed_ || !file_ || !file_->isOpen()) return !failed_;
    QStringList lines;
    if (aborted) lines << QStringLiteral("Suche abgebrochen bei PNA=%1").arg(abortedAtPN);
    lines << QStringLiteral("Ende: ") + dateText(end) + u' ' + timeText(end);
    lines << QStringLiteral("Dauer: ") + FormatDuration(start_.secsTo(end));
    pending_ += (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    // The rest of the buffer must be written before the commit, or the last hits and the end lines
    // would be lost.
    if (!flushPending() || !file_->commit()) failed_ = true;
    return !failed_;
}

QByteArray EncodedSummaryLine(const PersonSummary& s, bool isA, int mode) {
    return FormatSummaryLine(s, isA, mode).toUtf8();
}

void StreamHitsToList(HitCursor& cursor, const std::vector<PersonSummary>& bList, HitListWriter& writer,
                      const HitListHeader& header, int mode, const std::function<bool(int, int)>& progress,
                      const std::function<void(const DuplicateHit&)>& onHit) {
    // A person with many hits is formatted once: A's line while the hits of that A person
    // follow each other, B's lines in a table by list position, filled when first needed.
    const PersonSummary* lastA = nullptr;
    QByteArray lineA;
    // One slot per B person; a null array means not formatted yet. A formatted line is never null,
    // as it begins with "PNB=".
    std::vector<QByteArray> linesB(bList.size());
    const PersonSummary* firstB = bList.data();
    while (const std::optional<DuplicateHit> hit = cursor.next(progress)) {
        if (hit->a != lastA) {
            lastA = hit->a;
            lineA = EncodedSummaryLine(*hit->a, true, mode);
        }
        // The distance from the first element is the list position. A hit whose B person lies
        // outside `bList` is formatted each time instead of being looked up.
        const std::ptrdiff_t at = hit->b - firstB;
        QByteArray lineB;
        if (at >= 0 && size_t(at) < linesB.size()) {
            if (linesB[size_t(at)].isNull()) linesB[size_t(at)] = EncodedSummaryLine(*hit->b, false, mode);
            lineB = linesB[size_t(at)];
        } else {
            lineB = EncodedSummaryLine(*hit->b, false, mode);
        }
        // Called before the hit is written, so the listener also hears of the hit at which the
        // writing fails and the run ends.
        if (onHit) onHit(*hit);
        if (!writer.addEncodedHit(header, hit->score, lineA, lineB)) return;
    }
}

namespace {
// Replaces the first header line in an edited list, and ReadHitList() accepts it as the other
// valid beginning.
const QString EditedHitListTitle = QStringLiteral("Bearbeitete Trefferliste:");
}

// Splits the file into the lines before the first hit, the hits, and the rest as tail. When the
// file cannot be opened `list` stays untouched; on a later false it may hold a part of the file
// and should not be used.
bool ReadHitList(const QString& path, HitList& list) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // UTF-8; a list an older version wrote is Windows-1252.
    QStringList lines = DecodeUtf8OrCp1252(file.readAll()).split(QStringLiteral("\r\n"));
    // The file ends with a line break, which leaves an empty last piece; kept, it would add a
    // blank line at each reading and writing.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // "12.) 85 Punkte:" gives number 12 and score 85; a score may be negative.
    static const QRegularExpression hitLine(QStringLiteral("^(\\d+)\\.\\) (-?\\d+) Punkte:$"));
    static const QRegularExpression pnLine(QStringLiteral("^PN([AB])=(\\d+):"));
    list = {};
    int i = 0;
    while (i < lines.size() && !hitLine.match(lines[i]).hasMatch()) list.header << lines[i++];
    while (i < lines.size()) {
        const auto m = hitLine.match(lines[i]);
        // Any line that is not a hit, or a hit without two lines after it, ends the entries and
        // goes to the tail with all that follows.
        if (!m.hasMatch() || i + 2 >= lines.size()) break;
        const auto ma = pnLine.match(lines[i + 1]), mb = pnLine.match(lines[i + 2]);
        // A hit must be followed by an A line and then a B line; anything else makes the whole
        // file invalid.
        if (!ma.hasMatch() || !mb.hasMatch() || ma.captured(1) != u'A' || mb.captured(1) != u'B') return false;
        list.entries.push_back({m.captured(1).toInt(), m.captured(2).toInt(), ma.captured(2).toInt(),
                                mb.captured(2).toInt(), lines[i + 1], lines[i + 2]});
        i += 3;
        // The blank line after a hit is optional.
        if (i < lines.size() && lines[i].isEmpty()) ++i;
    }
    list.tail = lines.mid(i);
    return !list.header.isEmpty() &&
           (list.header.first() == HitListHeaderLines({}).first() || list.header.first() == EditedHitListTitle);
}

// Header and tail are written as read, but the hits are numbered anew: after removing the second
// of three, the others become 1 and 2. The numbers held in `list` do not change.
bool WriteHitList(const QString& path, const HitList& list) {
    QStringList lines = list.header;
    int n = 0;
    for (const HitListEntry& e : list.entries)
        lines << QStringLiteral("%1.) %2 Punkte:").arg(++n).arg(e.score) << e.lineA << e.lineB << QString();
    lines << list.tail;
    return WriteFileSafely(path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

QString EditedHitListFileName(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The suffix goes before the extension: "liste.txt" becomes "liste_bearb.txt". A name without
    // a dot, or with its only dot in front, gets it at the end.
    const int dot = int(name.lastIndexOf(u'.'));
    const QString edited = dot > 0 ? name.left(dot) + QStringLiteral("_bearb") + name.mid(dot) : name + QStringLiteral("_bearb");
    return path.left(path.size() - name.size()) + edited;
}

bool SaveEditedHitList(const QString& path, const HitList& list, const QDateTime& when) {
    QStringList lines{EditedHitListTitle};
    // Starts at 1 because the new title takes the place of the first line. Copying stops after the
    // "Beginn:" line, so the sentence leading to the hits is dropped; without such a line the
    // whole rest of the header is copied.
    for (int i = 1; i < list.header.size(); ++i) {
        lines << list.header[i];
        if (list.header[i].contains(QStringLiteral("Beginn:"))) break;
    }
    lines << QString();
    int n = 0;
    for (const HitListEntry& e : list.entries)
        lines << QStringLiteral("%1.) %2 Punkte:").arg(++n).arg(e.score) << e.lineA << e.lineB << QString();
    // Stands in place of the old tail, which is not written. When the list is read again this line
    // becomes its tail.
    lines << QStringLiteral("Bearbeitet: ") + dateText(when) + u' ' + timeText(when);
    return WriteFileSafely(path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

QString HitListBoxText(const HitListEntry& entry) {
    // Skipping two characters drops "PN", so the text starts with "A=12: " or "B=40: "; each side
    // is cut to 50 characters. The number shown is the one held in the entry.
    return QStringLiteral("%1.) %2 P: ").arg(entry.number).arg(entry.score) + entry.lineA.mid(2, 50) + QStringLiteral(" _ ") +
           entry.lineB.mid(2, 50);
}

}  // namespace checks
