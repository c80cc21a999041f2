#include "checks/candidatesearch.h"

#include "common/charsets.h"
#include "common/textroutines.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace checks {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// A field of a table read by handle; a field the table lacks reads as empty.
struct Reader {
    db::Field field;
    QString text() const { return field.isValid() ? field.value().toString() : QString(); }
    int number() const { return field.isValid() ? field.value().toInt() : 0; }
};

Reader reader(db::Table& table, const QString& name, bool required) {
    if (table.hasField(name)) return {table.fieldByName(name)};
    if (required)
        throw db::DbError(db::ErrorKind::FieldNotFound,
                          QStringLiteral("Die Tabelle %1 hat ein anderes Format: das Feld %2 fehlt.")
                              .arg(table.filePath(), name));
    return {};
}

void openReadOnly(db::Table& table, const QString& folder, const QString& name) {
    table.setDatabaseName(folder);
    table.setTableName(name);
    table.setReadOnly(true);
    table.open();
}

struct Selected {
    int order = 0;
    bool marked = false;
    QString a, b, c;
};

// Keeps the row marked "X", else the last row in the walk order.
void keep(QHash<int, Selected>& map, int pn, int order, bool marked, QString a, QString b, QString c) {
    Selected& s = map[pn];
    if (s.marked) return;
    if (marked || order >= s.order) s = {order, marked, std::move(a), std::move(b), std::move(c)};
}

}  // namespace

std::vector<PersonSummary> ReadPersonSummaries(const QString& folder, int mode, bool phonetic,
                                               const SurnameSetting& setting, QSet<int>* unnamed,
                                               const std::function<bool(int, int)>& progress) {
    QHash<int, Selected> husbands, wives, phases;
    if (mode == ModeFull) {
        db::Table marriages;
        openReadOnly(marriages, folder, t::Ehen);
        db::ReadGuard read{&marriages};
        Reader pnm = reader(marriages, f::PNM, true), pnf = reader(marriages, f::PNF, true),
               enrM = reader(marriages, f::ENrM, true), enrF = reader(marriages, f::ENrF, true),
               v = reader(marriages, f::V, false), datum = reader(marriages, f::Datum, false),
               d = reader(marriages, f::D, false), ort = reader(marriages, f::Ort, false);
        for (marriages.first(); !marriages.eof(); marriages.next()) {
            const bool marked = v.text().toUpper() == QLatin1String("X");
            keep(husbands, pnm.number(), enrM.number(), marked, datum.text(), d.text(), ort.text());
            keep(wives, pnf.number(), enrF.number(), marked, datum.text(), d.text(), ort.text());
        }
        db::Table lives;
        openReadOnly(lives, folder, t::LebPhasen);
        db::ReadGuard readLives{&lives};
        Reader pn = reader(lives, f::PN, true), vorzug = reader(lives, f::Vorzug, false),
               text = reader(lives, f::Lebensph, false), phaseOrt = reader(lives, f::Ort, false);
        int order = 0;
        for (lives.first(); !lives.eof(); lives.next())
            keep(phases, pn.number(), ++order, vorzug.text().toUpper() == QLatin1String("X"), text.text(), phaseOrt.text(), {});
    }

    db::Table persons;
    openReadOnly(persons, folder, t::Ahnen);
    db::ReadGuard read{&persons};
    Reader pn = reader(persons, f::PN, true), vater = reader(persons, f::Vater, true),
           mutter = reader(persons, f::Mutter, true), fname = reader(persons, f::FName, true),
           fname2 = reader(persons, f::FName2, false), vname = reader(persons, f::VName, true),
           geschl = reader(persons, f::Geschl, true), rel = reader(persons, f::Rel, false),
           gebDat = reader(persons, f::GebDat, true), gd = reader(persons, f::GD, false),
           taufDat = reader(persons, f::TaufDat, false), td = reader(persons, f::TD, false),
           sterDat = reader(persons, f::SterDat, true), sd = reader(persons, f::SD, false),
           bestDat = reader(persons, f::BestDat, false), bd = reader(persons, f::BD, false),
           gebOrt = reader(persons, f::GebOrt, false), sterOrt = reader(persons, f::SterOrt, false);
    std::vector<PersonSummary> out;
    const int total = persons.recordCount();
    out.reserve(size_t(total));
    for (persons.first(); !persons.eof(); persons.next()) {
        if (progress && !out.empty() && out.size() % 250 == 0 && !progress(int(out.size()), total)) {
            if (unnamed) unnamed->clear();
            return {};
        }
        PersonRecord r;
        r.pn = pn.number();
        r.vater = vater.number();
        r.mutter = mutter.number();
        r.fname = fname.text();
        r.fname2 = fname2.text();
        r.vname = vname.text();
        r.geschl = geschl.text();
        r.gebDat = gebDat.text();
        r.gd = gd.text();
        r.taufDat = taufDat.text();
        r.td = td.text();
        r.sterDat = sterDat.text();
        r.sd = sd.text();
        r.bestDat = bestDat.text();
        r.bd = bd.text();
        if (mode == ModeFull) {
            r.rel = rel.text();
            r.gebOrt = gebOrt.text();
            r.sterOrt = sterOrt.text();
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
        if (unnamed && IsUnnamedSurname(ComparisonSurname(r.fname, r.fname2, setting))) unnamed->insert(r.pn);
        out.push_back(BuildPersonSummary(r, mode, phonetic, setting));
    }
    return out;
}

bool SameDatabaseFolder(const QString& folderA, const QString& folderB) {
    const QString a = QFileInfo(folderA).canonicalFilePath();
    const QString b = QFileInfo(folderB).canonicalFilePath();
    return !a.isEmpty() && a == b;
}

namespace {

QString blockKey(const QString& sex, const QString& code) { return sex + QChar(0x1f) + code; }
QString parentKey(const QString& sex, QChar which, int pn) { return sex + which + QString::number(pn); }

bool inWindow(int y, int center, int d) { return y >= center - d && y <= center + d; }

}  // namespace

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
    for (auto& block : blocks_)
        std::stable_sort(block.begin(), block.end(),
                         [](const PersonSummary* x, const PersonSummary* y) { return x->birthYear < y->birthYear; });
}

std::vector<const PersonSummary*> CandidateIndex::candidates(const PersonSummary& a, int d) const {
    std::vector<const PersonSummary*> out;
    if (mode_ == ModeParents) {
        const QString key = a.father > 0 ? parentKey(a.sex, u'V', a.father)
                            : a.mother > 0 ? parentKey(a.sex, u'M', a.mother) : a.sex;
        const auto it = blocks_.constFind(key);
        if (it == blocks_.constEnd()) return out;
        for (const PersonSummary* s : *it)
            if ((a.father <= 0 || s->father == a.father) && (a.mother <= 0 || s->mother == a.mother)) out.push_back(s);
    } else {
        const auto it = blocks_.constFind(blockKey(a.sex, a.surnameCode));
        if (it == blocks_.constEnd()) return out;
        auto begin = it->begin(), end = it->end();
        if (a.birthYear > 0) {
            begin = std::lower_bound(begin, end, a.birthYear - d,
                                     [](const PersonSummary* s, int y) { return s->birthYear < y; });
            end = std::upper_bound(begin, end, a.birthYear + d,
                                   [](int y, const PersonSummary* s) { return y < s->birthYear; });
        }
        for (auto p = begin; p != end; ++p) {
            const PersonSummary* s = *p;
            if (mode_ == ModeFull && a.marriageYear > 0 && !inWindow(s->marriageYear, a.marriageYear, d)) continue;
            if (a.deathYear > 0 && !inWindow(s->deathYear, a.deathYear, d)) continue;
            out.push_back(s);
        }
    }
    std::sort(out.begin(), out.end(), [](const PersonSummary* x, const PersonSummary* y) { return x->pn < y->pn; });
    return out;
}

HitCursor::HitCursor(const std::vector<PersonSummary>& a, const QSet<int>& unnamedA, const std::vector<PersonSummary>& b,
                     const CandidateIndex* index, const ComparisonOptions& options, bool sameDatabase, bool stepRun)
    : a_(a), unnamed_(unnamedA), b_(b), index_(index), options_(options), same_(sameDatabase), stepRun_(stepRun) {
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
            stats_.abortedAt = pa.pn;
            ended_ = true;
            return false;
        }
    }
    const bool wholeList = done_ == 0 && stepRun_;
    ++done_;
    if (options_.skipUnnamed && unnamed_.contains(pa.pn)) return true;
    // A list run by parents leaves out who has none: they would be paired with everybody of
    // their sex. A step run compares them all the same.
    if (index_ && !stepRun_ && options_.mode == ModeParents && pa.father + pa.mother <= 0) return true;
    ++stats_.aPersons;
    if (index_) {
        candidates_ = index_->candidates(pa, options_.params.yearDiff);
        ib_ = 0;
    } else {
        ib_ = same_ && !wholeList ? ia_ : 0;
    }
    entered_ = true;
    return true;
}

std::optional<DuplicateHit> HitCursor::next(const std::function<bool(int, int)>& progress) {
    while (!ended_) {
        if (!entered_) {
            if (ia_ >= a_.size()) {
                ended_ = true;
                if (progress) progress(done_, total_);
                break;
            }
            if (!enter(progress)) break;
            if (!entered_) {
                ++ia_;
                continue;
            }
        }
        const PersonSummary& pa = a_[ia_];
        if (index_) {
            while (ib_ < candidates_.size()) {
                const PersonSummary* pb = candidates_[ib_++];
                if (same_ && pb->pn <= pa.pn) continue;
                ++stats_.pairsScored;
                const int score = ScorePersonPair(pa, *pb, options_.params, options_.mode);
                if (score >= options_.params.threshold) return DuplicateHit{score, &pa, pb};
            }
        } else {
            while (ib_ < b_.size()) {
                const PersonSummary& pb = b_[ib_++];
                if (same_ && pb.pn == pa.pn) continue;
                ++stats_.pairsScored;
                const int score = ScorePersonPair(pa, pb, options_.params, options_.mode);
                if (score >= options_.params.threshold) return DuplicateHit{score, &pa, &pb};
            }
        }
        entered_ = false;
        ++ia_;
    }
    return std::nullopt;
}

namespace {

std::vector<DuplicateHit> allHits(HitCursor& cursor, SearchStats& stats, const std::function<bool(int, int)>& progress) {
    std::vector<DuplicateHit> hits;
    while (const std::optional<DuplicateHit> hit = cursor.next(progress)) hits.push_back(*hit);
    stats = cursor.stats();
    return hits;
}

}  // namespace

std::vector<DuplicateHit> RunCandidateSearch(const std::vector<PersonSummary>& a, const QSet<int>& unnamedA,
                                             const CandidateIndex& b, const ComparisonOptions& options, bool sameDatabase,
                                             SearchStats& stats, const std::function<bool(int, int)>& progress) {
    static const std::vector<PersonSummary> noList;
    HitCursor cursor(a, unnamedA, noList, &b, options, sameDatabase, false);
    return allHits(cursor, stats, progress);
}

std::vector<DuplicateHit> RunSequentialSearch(const std::vector<PersonSummary>& a, const QSet<int>& unnamedA,
                                              const std::vector<PersonSummary>& b, const ComparisonOptions& options,
                                              bool sameDatabase, SearchStats& stats, bool firstWithWholeList,
                                              const std::function<bool(int, int)>& progress) {
    HitCursor cursor(a, unnamedA, b, nullptr, options, sameDatabase, firstWithWholeList);
    return allHits(cursor, stats, progress);
}

// ---- hit list file

QString FormatSummaryLine(const PersonSummary& s, bool isA, int mode) {
    QString line = (isA ? QStringLiteral("PNA=") : QStringLiteral("PNB=")) + QString::number(s.pn) + QStringLiteral(": ") +
                   s.surname + QStringLiteral(", ") + s.givenNames + QStringLiteral("; ");
    if (mode == ModeFull) {
        if (!s.occupation.isEmpty()) line += s.occupation + QStringLiteral(" in ") + s.residence;
        else line += s.residence;
    }
    if (s.birthYear > 0) line += QStringLiteral(" *") + QString::number(s.birthYear);
    if (s.deathYear > 0) line += QStringLiteral(" +") + QString::number(s.deathYear);
    if (mode == ModeFull && s.marriageYear > 0) line += QStringLiteral(" oo") + QString::number(s.marriageYear);
    return line;
}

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
HitListWriter::~HitListWriter() = default;

bool HitListWriter::append(const QStringList& lines) {
    if (!file_) {
        file_ = std::make_unique<QFile>(path_);
        if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    }
    const QByteArray bytes = EncodeCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return file_->write(bytes) == bytes.size();
}

bool HitListWriter::addHit(const HitListHeader& header, int score, const QString& lineA, const QString& lineB) {
    if (failed_) return false;
    if (hits_ == 0) {
        start_ = header.start;
        if (!append(HitListHeaderLines(header))) {
            failed_ = true;
            return false;
        }
    }
    ++hits_;
    if (!append({QStringLiteral("%1.) %2 Punkte:").arg(hits_).arg(score), lineA, lineB, QString()})) {
        failed_ = true;
        return false;
    }
    return true;
}

bool HitListWriter::open() {
    if (file_) return file_->isOpen();
    file_ = std::make_unique<QFile>(path_);
    return file_->open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool HitListWriter::flushPending() {
    if (pending_.isEmpty()) return true;
    const bool written = file_ && file_->write(pending_) == pending_.size();
    pending_.clear();
    return written;
}

bool HitListWriter::addEncodedHit(const HitListHeader& header, int score, const QByteArray& lineA, const QByteArray& lineB) {
    if (failed_) return false;
    if (hits_ == 0) {
        start_ = header.start;
        if (!open()) {
            failed_ = true;
            return false;
        }
        pending_ = EncodeCp1252(HitListHeaderLines(header).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    ++hits_;
    pending_ += QByteArray::number(hits_) + ".) " + QByteArray::number(score) + " Punkte:\r\n";
    pending_ += lineA + "\r\n";
    pending_ += lineB + "\r\n\r\n";
    if (pending_.size() >= (1 << 20) && !flushPending()) failed_ = true;
    return !failed_;
}

bool HitListWriter::finish(bool aborted, int abortedAtPN, const QDateTime& end) {
    if (hits_ > 0 && !failed_ && !flushPending()) failed_ = true;
    if (hits_ <= 0 || failed_) return !failed_;
    QStringList lines;
    if (aborted) lines << QStringLiteral("Suche abgebrochen bei PNA=%1").arg(abortedAtPN);
    lines << QStringLiteral("Ende: ") + dateText(end) + u' ' + timeText(end);
    lines << QStringLiteral("Dauer: ") + FormatDuration(start_.secsTo(end));
    if (!append(lines) || !file_->flush()) failed_ = true;
    file_->close();
    return !failed_;
}

QByteArray EncodedSummaryLine(const PersonSummary& s, bool isA, int mode) {
    return EncodeCp1252(FormatSummaryLine(s, isA, mode));
}

void StreamHitsToList(HitCursor& cursor, const std::vector<PersonSummary>& bList, HitListWriter& writer,
                      const HitListHeader& header, int mode, const std::function<bool(int, int)>& progress,
                      const std::function<void(const DuplicateHit&)>& onHit) {
    // A person with many hits is formatted once: A's line while the hits of that A person
    // follow each other, B's lines in a table by list position, filled when first needed.
    const PersonSummary* lastA = nullptr;
    QByteArray lineA;
    std::vector<QByteArray> linesB(bList.size());
    const PersonSummary* firstB = bList.data();
    while (const std::optional<DuplicateHit> hit = cursor.next(progress)) {
        if (hit->a != lastA) {
            lastA = hit->a;
            lineA = EncodedSummaryLine(*hit->a, true, mode);
        }
        const std::ptrdiff_t at = hit->b - firstB;
        QByteArray lineB;
        if (at >= 0 && size_t(at) < linesB.size()) {
            if (linesB[size_t(at)].isNull()) linesB[size_t(at)] = EncodedSummaryLine(*hit->b, false, mode);
            lineB = linesB[size_t(at)];
        } else {
            lineB = EncodedSummaryLine(*hit->b, false, mode);
        }
        if (onHit) onHit(*hit);
        if (!writer.addEncodedHit(header, hit->score, lineA, lineB)) return;
    }
}

namespace {
const QString EditedHitListTitle = QStringLiteral("Bearbeitete Trefferliste:");
}

bool ReadHitList(const QString& path, HitList& list) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QStringList lines = DecodeCp1252(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    static const QRegularExpression hitLine(QStringLiteral("^(\\d+)\\.\\) (-?\\d+) Punkte:$"));
    static const QRegularExpression pnLine(QStringLiteral("^PN([AB])=(\\d+):"));
    list = {};
    int i = 0;
    while (i < lines.size() && !hitLine.match(lines[i]).hasMatch()) list.header << lines[i++];
    while (i < lines.size()) {
        const auto m = hitLine.match(lines[i]);
        if (!m.hasMatch() || i + 2 >= lines.size()) break;
        const auto ma = pnLine.match(lines[i + 1]), mb = pnLine.match(lines[i + 2]);
        if (!ma.hasMatch() || !mb.hasMatch() || ma.captured(1) != u'A' || mb.captured(1) != u'B') return false;
        list.entries.push_back({m.captured(1).toInt(), m.captured(2).toInt(), ma.captured(2).toInt(),
                                mb.captured(2).toInt(), lines[i + 1], lines[i + 2]});
        i += 3;
        if (i < lines.size() && lines[i].isEmpty()) ++i;
    }
    list.tail = lines.mid(i);
    return !list.header.isEmpty() &&
           (list.header.first() == HitListHeaderLines({}).first() || list.header.first() == EditedHitListTitle);
}

bool WriteHitList(const QString& path, const HitList& list) {
    QStringList lines = list.header;
    int n = 0;
    for (const HitListEntry& e : list.entries)
        lines << QStringLiteral("%1.) %2 Punkte:").arg(++n).arg(e.score) << e.lineA << e.lineB << QString();
    lines << list.tail;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = EncodeCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return file.write(bytes) == bytes.size() && file.commit();
}

QString EditedHitListFileName(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const int dot = int(name.lastIndexOf(u'.'));
    const QString edited = dot > 0 ? name.left(dot) + QStringLiteral("_bearb") + name.mid(dot) : name + QStringLiteral("_bearb");
    return path.left(path.size() - name.size()) + edited;
}

bool SaveEditedHitList(const QString& path, const HitList& list, const QDateTime& when) {
    QStringList lines{EditedHitListTitle};
    for (int i = 1; i < list.header.size(); ++i) {
        lines << list.header[i];
        if (list.header[i].contains(QStringLiteral("Beginn:"))) break;
    }
    lines << QString();
    int n = 0;
    for (const HitListEntry& e : list.entries)
        lines << QStringLiteral("%1.) %2 Punkte:").arg(++n).arg(e.score) << e.lineA << e.lineB << QString();
    lines << QStringLiteral("Bearbeitet: ") + dateText(when) + u' ' + timeText(when);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = EncodeCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return file.write(bytes) == bytes.size() && file.commit();
}

QString HitListBoxText(const HitListEntry& entry) {
    return QStringLiteral("%1.) %2 P: ").arg(entry.number).arg(entry.score) + entry.lineA.mid(2, 50) + QStringLiteral(" _ ") +
           entry.lineB.mid(2, 50);
}

}  // namespace checks
