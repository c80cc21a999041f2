#include "exchange/transfer/ownimport.h"

#include "common/fileservices.h"
#include "exchange/backup/tablecopy.h"
#include "exchange/transfer/sourcecitations.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/subrecords.h"
#include "familydb/guards.h"
#include "familydb/runtables.h"
#include "familydb/schema.h"
#include "familydb/stagedreplace.h"
#include "lookup/lookupmaintenance.h"
#include "places/placeregistry.h"
#include "places/placesmerge.h"
#include "settings/optionids.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace exchange::transfer {

namespace f = familydb::fields;
namespace t = familydb::tables;

QString TableStructureReport(const db::Table& source, const db::Table& target) {
    const db::TableDef s = source.definition();
    const db::TableDef d = target.definition();
    const QString name = QFileInfo(target.tableName()).fileName();
    QString report;
    if (s.fields.size() != d.fields.size())
        report += QStringLiteral("Ungleiche Anzahl Felder ") + name + QStringLiteral(":\r\n\r\naufnehmende Tabelle ") +
                  QString::number(d.fields.size()) + QStringLiteral(" Felder\r\nimportierte Tabelle ") +
                  QString::number(s.fields.size()) + QStringLiteral(" Felder\r\n");
    QString lengths;
    for (const db::FieldDef& field : d.fields) {
        if (field.type != db::FieldType::Alpha) continue;
        const db::FieldDef* other = s.findField(field.name);
        if (other && other->type == db::FieldType::Alpha && other->size > field.size)
            lengths += field.name + QStringLiteral(": aufnehmend=") + QString::number(field.size) + QStringLiteral(" Import=") +
                       QString::number(other->size) + QStringLiteral("\r\n");
    }
    if (!lengths.isEmpty()) report += QStringLiteral("Ungleiche Feldlängen ") + name + QStringLiteral(":\r\n\r\n") + lengths;
    return report;
}

QString OwnImportSummary(const OwnImportResult& r) {
    QString text = QStringLiteral("Import abgeschlossen\r\nVerschiebung um ") + QString::number(r.shift);
    const QString gap = QStringLiteral("\r\n\r\n");
    text += gap + QString::number(r.persons) + QStringLiteral(" Personen, ") + QString::number(r.marriages) +
            QStringLiteral(" Ehen, ") + QString::number(r.lifePhases) + QStringLiteral(" Lebensphasen, ") +
            QString::number(r.mediaRows) + QStringLiteral(" Medien, ") + QString::number(r.connections) +
            QStringLiteral(" verbundene Personen übernommen");
    if (r.notStored > 0)
        text += gap + QString::number(r.notStored) + QStringLiteral(" Datensätze konnten nicht gespeichert werden");
    if (r.withoutPerson > 0)
        text += gap + QString::number(r.withoutPerson) + QStringLiteral(" Datensätze ohne Person nicht übernommen");
    if (!r.renamedSources.isEmpty())
        text += gap + QStringLiteral("Quellenkürzel mit anderer Bedeutung umbenannt: ") +
                r.renamedSources.join(QStringLiteral(", "));
    if (r.invalidNumbers > 0) {
        text += gap + QString::number(r.invalidNumbers) +
                QStringLiteral(" Datensätze mit ungültiger Personennummer nicht übernommen: ") +
                r.invalidNumberRows.join(QStringLiteral(", "));
        if (r.invalidNumbers > r.invalidNumberRows.size()) text += QStringLiteral(", ...");
    }
    return text;
}

namespace {

// A file of the other folder by its name in any case; empty when there is none.
QString findIn(const QString& folder, const QString& name) {
    const QString exact = folder + name;
    if (QFileInfo(exact).isFile()) return exact;
    for (const QString& entry : QDir(folder).entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + entry;
    return QString();
}

// True for a name in the folder of any kind (a dangling link included).
bool presentEntry(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool sameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// A person number as the other table holds it: a whole number above 0, else none.
bool personNumber(const QVariant& value, int& pn) {
    bool ok = false;
    pn = value.toString().trimmed().toInt(&ok);
    return ok && pn > 0;
}

struct Aborted {};

// A source key that is not taken yet: the key (cut to 14 characters) followed by letters
// (A, B ... Z, BA ...); `takenUpper` holds the keys in use, in capitals. Empty when none is
// left.
QString freshSourceKey(const QString& key, const QSet<QString>& takenUpper) {
    const QString stem = key.left(14);
    for (int n = 0; n < 26 * 26 * 26; ++n) {
        QString letters;
        int m = n;
        do {
            letters.prepend(QChar(u'A' + m % 26));
            m /= 26;
        } while (m > 0);
        if (!takenUpper.contains((stem + letters).toUpper()))
            return stem + letters;
    }
    return QString();
}

class Run {
public:
    Run(familydb::FamilyDatabase& db, const QString& dir, const std::function<bool()>& poll, int pollEvery)
        : db_(db), dir_(dir), poll_(poll), pollEvery_(qMax(1, pollEvery)) {}

    ~Run() { rollBack(); }

    OwnImportResult r;

    void run();
    // Takes back whatever the run wrote: the transaction of the family and lookup tables,
    // and the scratch folder.
    void rollBack() {
        for (auto& l : lookups_) {
            try {
                if (l->inTransaction()) l->rollback();
            } catch (const std::exception&) {
                // A rollback that fails leaves SQLite's own rollback at close.
            }
        }
        lookups_.clear();
        tx_.reset();
        if (!staging_.isEmpty()) QDir(staging_).removeRecursively();
        staging_.clear();
        if (scratchHold_ >= 0) ::close(scratchHold_);
        scratchHold_ = -1;
    }

private:
    // Opens a table of the other folder for reading only; a file that is no table of ours
    // or cannot be read is reported and counted. False then.
    bool openForeign(db::Table& table, const QString& path);
    QString readableCopy(const QString& path);
    // Every table and list of the other folder is a plain file; the others are reported.
    bool sourcesAreFiles();
    // A row left out because its person number is none, counted and named.
    void invalidNumber(const QString& table, const QVariant& value) {
        ++r.invalidNumbers;
        if (r.invalidNumberRows.size() < 20)
            r.invalidNumberRows << table + QStringLiteral(" PN=") +
                                       (value.toString().trimmed().isEmpty() ? QStringLiteral("(leer)") : value.toString());
    }
    void error(const QString& text) {
        ++r.errors;
        r.errorTexts << text;
        ui::interaction().showMessage(3, text);
    }
    bool structureAccepted(const db::Table& source, const db::Table& target) {
        const QString report = TableStructureReport(source, target);
        return report.isEmpty() || ui::interaction().askOkCancel(report, ui::QuestionKind::Warning);
    }
    void step(const QString& text, int total, int done) {
        if (done % 2000 == 0 || done == total)
            ui::interaction().showProgress(text + QStringLiteral(" von ") + QString::number(total) + QStringLiteral(" DS"),
                                           2000, total > 0 ? int(qint64(done) * 2000 / total) : 0);
        if (poll_ && ++sincePoll_ >= pollEvery_) {
            sincePoll_ = 0;
            if (poll_()) throw Aborted{};
        }
    }
    int person(int oldPn) const {
        if (oldPn <= 0) return 0;
        const auto it = ppp_.find(oldPn);
        return it == ppp_.end() ? 0 : it->second;
    }
    // Appends the current record of source to target by field name (auto-increment fields
    // are left to the target); `links` maps the links. A record the target refuses is
    // cancelled and counted. Answers whether it was stored.
    bool append(db::Table& source, db::Table& target, const std::function<bool(db::Table&)>& links);
    void copyTable(const QString& name, db::Table& target, int& count, const std::function<bool(db::Table&)>& links);
    // Decides how the other folder's sources arrive: a key that here means another source
    // gets a new one, written into the scratch copy the merge reads; the citations of the
    // rows then follow (cite).
    void planSources();
    void cite(db::Table& row) {
        if (!renamedSources_.isEmpty()) renameCitedSourceKeys(row, renamedSources_);
    }
    void mergeLookupTables();
    void stageResultTables();
    void stageLists();
    void moveStagedFiles();

    familydb::FamilyDatabase& db_;
    QString dir_;
    std::function<bool()> poll_;
    int pollEvery_ = 200;
    int sincePoll_ = 0;
    std::unordered_map<int, int> ppp_;   // old person number -> new
    std::unordered_map<int, int> ekt_;   // old marriage number -> new
    QHash<QString, QString> renamedSources_;  // the other folder's source key -> its key here
    QString sourcesCopy_;  // the scratch copy of the other Quellen.db with those keys
    QString staging_;
    int scratchHold_ = -1;  // LockScratchFolder of staging_
    QStringList staged_;  // file names in the scratch folder, moved into the database folder
    std::vector<std::unique_ptr<db::Table>> lookups_;
    std::unique_ptr<db::TransactionGuard> tx_;
    struct FieldPair {
        int target, source;
    };
    std::vector<FieldPair> pairs_;
    const db::Table* pairSource_ = nullptr;
    const db::Table* pairTarget_ = nullptr;
};

QString Run::readableCopy(const QString& path) {
    // The other folder is never opened by the database engine (which would leave its log
    // files there, or write a pending log into the table): each table is read from a copy
    // in the scratch folder, its log with it.
    const QString folder = staging_ + QStringLiteral("foreign/");
    QDir().mkpath(folder);
    const QString copy = folder + QFileInfo(path).fileName();
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile::remove(copy + suffix);
        if (!presentEntry(path + suffix)) continue;
        if (!IsRegularFile(path + suffix) || !QFile::copy(path + suffix, copy + suffix)) return QString();
    }
    return copy;
}

bool Run::openForeign(db::Table& table, const QString& path) {
    pairSource_ = pairTarget_ = nullptr;
    const QString copy = readableCopy(path);
    if (copy.isEmpty()) {
        error(QStringLiteral("Import nicht möglich:\r\n") + path + QStringLiteral("\r\nkann nicht gelesen werden"));
        return false;
    }
    if (!familydb::isProgramTableFile(copy)) {
        error(QStringLiteral("Import nicht möglich:\r\n") + path + QStringLiteral("\r\nist keine Tabelle"));
        return false;
    }
    try {
        table.setTableName(copy);
        table.setReadOnly(true);
        table.open();
        table.setIndexName(QString());
        (void)table.recordCount();
    } catch (const std::exception& e) {
        error(QStringLiteral("Import nicht möglich:\r\n") + path + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool Run::append(db::Table& source, db::Table& target, const std::function<bool(db::Table&)>& links) {
    // The pairs of fields are worked out once per pair of tables (openForeign forgets them).
    if (pairSource_ != &source || pairTarget_ != &target) {
        pairs_.clear();
        const db::TableDef s = source.definition();
        const db::TableDef d = target.definition();
        for (int i = 0; i < d.fields.size(); ++i) {
            if (d.fields[i].type == db::FieldType::AutoInc) continue;
            pairs_.push_back({i, s.fieldIndex(d.fields[i].name)});
        }
        pairSource_ = &source;
        pairTarget_ = &target;
    }
    target.append();
    const FieldPair* current = nullptr;
    try {
        for (const FieldPair& p : pairs_) {
            current = &p;
            if (p.source >= 0) target.field(p.target).setValue(source.field(p.source).value());
        }
    } catch (const db::DbError&) {
        // A value the receiving field cannot hold (text in a number field): the row is left
        // out and counted; a person number that is none is named in the summary.
        target.cancel();
        const QString field = current ? target.field(current->target).fieldName() : QString();
        if (field.compare(f::PN, Qt::CaseInsensitive) == 0)
            invalidNumber(QFileInfo(source.tableName()).fileName(), source.field(current->source).value());
        else
            ++r.notStored;
        return false;
    }
    if (links && !links(target)) {
        target.cancel();
        return false;
    }
    try {
        target.post();
    } catch (const db::DbError&) {
        target.cancel();
        ++r.notStored;
        return false;
    }
    return true;
}

void Run::copyTable(const QString& name, db::Table& target, int& count, const std::function<bool(db::Table&)>& links) {
    const QString path = findIn(dir_, name);
    if (path.isEmpty()) return;
    db::Table source;
    if (!openForeign(source, path)) return;
    if (!structureAccepted(source, target)) throw Aborted{};
    target.cancelRange();
    const int total = source.recordCount();
    const QString text = name + QStringLiteral(" importieren");
    int done = 0;
    for (source.first(); !source.eof(); source.next()) {
        if (append(source, target, links)) ++count;
        step(text, total, ++done);
    }
}

bool Run::sourcesAreFiles() {
    // Every file the run would read, by the names it reads them by, in any case.
    QStringList names{t::Ahnen, t::Ehen, t::LebPhasen, t::Medien, t::Verbund, t::Paten,
                      t::Orte, t::VNamen, t::FNamen, t::TodesUrs, t::Berufe, t::Quellen, t::Abkuerz};
    QStringList refused;
    const QDir folder(dir_);
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QString table = entry;
        if (table.endsWith(QLatin1String("-wal"), Qt::CaseInsensitive)) table.chop(4);
        const bool read = table.startsWith(u'@') || std::any_of(names.cbegin(), names.cend(), [&table](const QString& n) {
                              return n.compare(table, Qt::CaseInsensitive) == 0;
                          });
        if (read && !IsRegularFile(dir_ + entry)) refused << dir_ + entry;
    }
    for (const QString& path : refused)
        error(QStringLiteral("Import nicht möglich:\r\n") + path + QStringLiteral("\r\nist keine gewöhnliche Datei"));
    return refused.isEmpty();
}

void Run::run() {
    if (!QFileInfo(dir_).isDir()) {
        error(QStringLiteral("Import nicht möglich:\r\n") + dir_);
        return;
    }
    if (sameFolder(dir_, db_.state().DatabaseDir)) {
        error(QStringLiteral("Import nicht möglich:\r\n") + dir_ +
              QStringLiteral("\r\nist die geöffnete Datenbank; sie kann nicht in sich selbst importiert werden"));
        return;
    }
    if (familydb::ReplacementPending(dir_)) {
        // A restore into that folder was killed while it swapped the tables: they are half
        // old, half new until the folder is opened once as a database, which finishes it.
        error(QStringLiteral("Import nicht möglich:\r\n") + dir_ +
              QStringLiteral("\r\nwurde beim Wiederherstellen unterbrochen. Öffnen Sie diese Datenbank einmal, "
                             "damit die Wiederherstellung abgeschlossen wird."));
        return;
    }
    if (!sourcesAreFiles()) return;
    staging_ = db_.state().DatabaseDir + familydb::kImportScratchPrefix +
               QString::number(QCoreApplication::applicationPid()) + u'/';
    QDir(staging_).removeRecursively();
    QDir().mkpath(staging_);
    // Held while the run lives: the next opening removes the folder of a killed run only.
    scratchHold_ = familydb::LockScratchFolder(staging_);
    // The other Ahnen.db first: without it nothing is touched.
    db::Table persons;
    const QString personsPath = findIn(dir_, t::Ahnen).isEmpty() ? dir_ + t::Ahnen : findIn(dir_, t::Ahnen);
    if (!QFileInfo::exists(personsPath)) {
        error(QStringLiteral("Import nicht möglich:\r\n") + personsPath + QStringLiteral("\r\nnicht vorhanden"));
        return;
    }
    if (!openForeign(persons, personsPath)) return;
    if (!persons.hasField(f::PN)) {
        error(QStringLiteral("Import nicht möglich:\r\n") + personsPath + QStringLiteral("\r\nhat kein Feld PN"));
        return;
    }

    // The shift: the highest number in use, also when the table holds one above LastPN.
    db::Table* a = db_.ATab;
    a->setFiltered(false);
    a->cancelRange();
    a->setIndexName(QString());
    r.shift = db_.LastPN();
    if (!a->isEmpty()) {
        a->last();
        r.shift = qMax(r.shift, a->value(f::PN).toInt());
    }

    // The concordance: every person of the other table in the order of the old numbers
    // (read into memory: the other table is not changed, not even by an index).
    {
        std::vector<int> old;
        old.reserve(std::size_t(persons.recordCount()));
        for (persons.first(); !persons.eof(); persons.next()) {
            int pn = 0;
            if (personNumber(persons.value(f::PN), pn)) old.push_back(pn);
        }
        std::sort(old.begin(), old.end());
        old.erase(std::unique(old.begin(), old.end()), old.end());
        int next = r.shift;
        for (int pn : old)
            if (pn > 0) ppp_[pn] = ++next;
    }

    planSources();

    QList<db::Table*> family{db_.ATab, db_.ETab, db_.LTab, db_.MedTab, db_.VbTab};
    family.removeAll(nullptr);
    tx_ = std::make_unique<db::TransactionGuard>(family);

    // Persons.
    if (!structureAccepted(persons, *a)) throw Aborted{};
    {
        const int total = persons.recordCount();
        int done = 0;
        const QString text = t::Ahnen + QStringLiteral(" importieren");
        for (persons.first(); !persons.eof(); persons.next()) {
            const bool stored = append(persons, *a, [this, &persons](db::Table& row) {
                int old = 0;
                if (!personNumber(persons.value(f::PN), old)) {
                    invalidNumber(t::Ahnen, persons.value(f::PN));
                    return false;
                }
                const int pn = person(old);
                if (pn <= 0) return false;
                row.setValue(f::PN, pn);
                row.setValue(f::Vater, person(row.value(f::Vater).toInt()));
                row.setValue(f::Mutter, person(row.value(f::Mutter).toInt()));
                // An exported database may hold the empty date in another form.
                familydb::StoreEmptyPersonDatesInOneForm(row);
                cite(row);
                return true;
            });
            if (stored) ++r.persons;
            step(text, total, ++done);
        }
    }

    // Marriages, from the last to the first, so that the new numbers ascend in the reverse
    // of the old order; each new number goes into the marriage concordance.
    if (db_.ETab) {
        db::Table* e = db_.ETab;
        e->setFiltered(false);
        e->cancelRange();
        e->setIndexName(QString());
        r.firstEN = e->isEmpty() ? 1 : (e->last(), e->value(f::EN).toInt() + 1);
        const QString path = findIn(dir_, t::Ehen);
        if (!path.isEmpty()) {
            db::Table source;
            if (openForeign(source, path)) {
                if (!structureAccepted(source, *e)) throw Aborted{};
                e->cancelRange();
                const int total = source.recordCount();
                int done = 0;
                const QString text = t::Ehen + QStringLiteral(" importieren");
                std::vector<db::Bookmark> rows;
                rows.reserve(std::size_t(total));
                for (source.first(); !source.eof(); source.next()) rows.push_back(source.bookmark());
                for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                    source.gotoBookmark(*it);
                    const int oldEn = source.value(f::EN).toInt();
                    if (append(source, *e, [this](db::Table& row) {
                            row.setValue(f::PNM, person(row.value(f::PNM).toInt()));
                            row.setValue(f::PNF, person(row.value(f::PNF).toInt()));
                            cite(row);
                            return true;
                        })) {
                        ++r.marriages;
                        ekt_[oldEn] = e->value(f::EN).toInt();
                    }
                    step(text, total, ++done);
                }
            }
        }
    }

    // Life phases and media rows belong to a person; a row whose person is not there is
    // left out rather than stored without one.
    auto ofPerson = [this](db::Table& row) {
        int old = 0;
        if (!personNumber(row.value(f::PN), old)) {
            invalidNumber(row.tableName().section(u'/', -1), row.value(f::PN));
            return false;
        }
        const int pn = person(old);
        if (pn <= 0) {
            ++r.withoutPerson;
            return false;
        }
        row.setValue(f::PN, pn);
        cite(row);
        return true;
    };
    if (db_.LTab) copyTable(t::LebPhasen, *db_.LTab, r.lifePhases, ofPerson);
    if (db_.MedTab) {
        if (findIn(dir_, t::Medien).isEmpty())
            ui::interaction().showMessage(2, QStringLiteral("Tabelle \r\n") + dir_ + t::Medien + QStringLiteral("\r\nnicht vorhanden"));
        else
            copyTable(t::Medien, *db_.MedTab, r.mediaRows, ofPerson);
    }

    // Connected persons: through the marriage concordance; an older folder's godparents
    // table gives rows of kind "PAT".
    if (db_.VbTab) {
        db::Table* v = db_.VbTab;
        v->cancelRange();
        if (!findIn(dir_, t::Verbund).isEmpty()) {
            const QString path = findIn(dir_, t::Verbund);
            db::Table source;
            if (openForeign(source, path)) {
                const int total = source.recordCount();
                int done = 0;
                for (source.first(); !source.eof(); source.next()) {
                    if (append(source, *v, [this](db::Table& row) {
                            row.setValue(f::PN, person(row.value(f::PN).toInt()));
                            row.setValue(f::PNV, person(row.value(f::PNV).toInt()));
                            const int en = row.value(f::EN).toInt();
                            if (en > 0) {
                                const auto it = ekt_.find(en);
                                row.setValue(f::EN, it == ekt_.end() ? 0 : it->second);
                            }
                            cite(row);
                            return true;
                        }))
                        ++r.connections;
                    step(t::Verbund + QStringLiteral(" importieren"), total, ++done);
                }
            }
        } else if (const QString path = findIn(dir_, t::Paten); !path.isEmpty()) {
            db::Table source;
            if (openForeign(source, path)) {
                const int total = source.recordCount();
                int done = 0;
                for (source.first(); !source.eof(); source.next()) {
                    const int pn = person(source.value(f::PN).toInt());
                    const int pate = person(source.value(QStringLiteral("Pate")).toInt());
                    v->append();
                    v->setValue(f::PN, pn);
                    v->setValue(f::PNV, pate);
                    v->setValue(f::EN, 0);
                    v->setValue(f::Art, QStringLiteral("PAT"));
                    try {
                        v->post();
                        ++r.connections;
                    } catch (const db::DbError&) {
                        v->cancel();
                        ++r.notStored;
                    }
                    step(t::Paten + QStringLiteral(" importieren"), total, ++done);
                }
            }
        }
    }

    mergeLookupTables();
    stageResultTables();
    stageLists();
    if (r.errors > 0) throw Aborted{};

    // Everything is there: commit the tables, then move the staged files into place.
    for (auto& l : lookups_) l->commit();
    tx_->commit();
    tx_.reset();
    moveStagedFiles();
    for (db::Table* table : family) table->flushBuffers();
    // Every number of the concordance is used up, also one whose row the target refused.
    db_.setLastPN(r.shift + int(ppp_.size()));
    r.status = OwnImportResult::Imported;
}

void Run::planSources() {
    const QString source = findIn(dir_, t::Quellen);
    if (source.isEmpty()) return;
    // A lookup folder of an older database has no sources table: it gets its empty one.
    if (findIn(db_.state().LookupDir, t::Quellen).isEmpty()) db_.PrepareLookupTables();
    const QString own = findIn(db_.state().LookupDir, t::Quellen);
    if (own.isEmpty()) return;
    const QString copy = readableCopy(source);
    // A copy that cannot be read is reported by the merge, which tries it again.
    if (copy.isEmpty() || !familydb::isProgramTableFile(copy)) return;
    // The meanings each key has here; the keys in use here and there, in capitals.
    QHash<QString, QSet<QString>> meanings;
    QSet<QString> takenUpper;
    {
        db::Table mine;
        mine.setTableName(own);
        mine.setReadOnly(true);
        mine.open();
        if (!mine.hasField(f::Abk) || !mine.hasField(f::Bedeutung)) return;
        mine.setIndexName(QString());
        for (mine.first(); !mine.eof(); mine.next()) {
            const QString key = mine.value(f::Abk).toString();
            meanings[key].insert(mine.value(f::Bedeutung).toString());
            takenUpper.insert(key.toUpper());
        }
    }
    db::Table theirs;
    theirs.setTableName(copy);
    theirs.open();
    if (!theirs.hasField(f::Abk) || !theirs.hasField(f::Bedeutung)) return;
    struct Row {
        db::Bookmark mark;
        QString key, meaning;
    };
    std::vector<Row> rows;
    for (theirs.first(); !theirs.eof(); theirs.next()) {
        rows.push_back({theirs.bookmark(), theirs.value(f::Abk).toString(), theirs.value(f::Bedeutung).toString()});
        takenUpper.insert(rows.back().key.toUpper());
    }
    // A key's first row (by key and meaning) is the one its citations find over there.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.key != b.key ? a.key < b.key : a.meaning < b.meaning;
    });
    QSet<QString> decided;
    db::TransactionGuard tx({&theirs});
    for (const Row& row : rows) {
        const bool first = !decided.contains(row.key);
        decided.insert(row.key);
        const auto here = meanings.find(row.key);
        if (here == meanings.end()) {
            meanings[row.key].insert(row.meaning);
            continue;
        }
        if (here->contains(row.meaning)) continue;  // the same source
        const QString fresh = freshSourceKey(row.key, takenUpper);
        if (fresh.isEmpty()) continue;
        takenUpper.insert(fresh.toUpper());
        meanings[fresh].insert(row.meaning);
        theirs.gotoBookmark(row.mark);
        theirs.edit();
        theirs.setValue(f::Abk, fresh);
        theirs.post();
        if (first) {
            renamedSources_.insert(row.key, fresh);
            r.renamedSources << row.key + QStringLiteral(" -> ") + fresh;
        }
    }
    tx.commit();
    theirs.close();
    sourcesCopy_ = copy;
}

void Run::mergeLookupTables() {
    // The merges read a copy of the other folder's table: the other folder stays untouched.
    for (const QString& name : {t::Orte, t::VNamen, t::FNamen, t::TodesUrs, t::Berufe, t::Quellen, t::Abkuerz}) {
        const QString source = findIn(dir_, name);
        if (source.isEmpty()) continue;
        const QString own = findIn(db_.state().LookupDir, name);
        if (own.isEmpty()) continue;  // the open database keeps no such table
        ui::interaction().showProgress(name + QStringLiteral(" importieren"), 2000, 0);
        const QString copy = name == t::Quellen && !sourcesCopy_.isEmpty() ? sourcesCopy_ : readableCopy(source);
        if (copy.isEmpty()) {
            error(QStringLiteral("Import nicht möglich:\r\n") + source + QStringLiteral("\r\nkann nicht gelesen werden"));
            continue;
        }
        if (!familydb::isProgramTableFile(copy)) {
            error(QStringLiteral("Import nicht möglich:\r\n") + source + QStringLiteral("\r\nist keine Tabelle"));
            continue;
        }
        auto target = std::make_unique<db::Table>();
        try {
            target->setTableName(own);
            target->open();
            target->startTransaction();
        } catch (const std::exception& e) {
            error(QString::fromUtf8(e.what()));
            continue;
        }
        db::Table* tp = target.get();
        lookups_.push_back(std::move(target));
        // The discrepancy logs are written into the scratch folder, naming the other
        // folder's table; they reach the database folder only with a run that is kept.
        if (name == t::Orte) {
            QString status = db_.options().text(settings::options::OStat);
            if (status.isEmpty()) status = places::NextRunStatus(QString());
            const places::PlaceMergeResult m = places::MergePlacesTable(*tp, copy, staging_, status, source);
            if (m.status == places::PlaceMergeResult::NotExtended)
                ui::interaction().showMessage(2, places::NotExtendedMessage());
            else if (m.status != places::PlaceMergeResult::Merged)
                error(QStringLiteral("Import nicht möglich:\r\n") + source + QStringLiteral("\r\n") + m.error);
            r.notStored += m.notStored;
            if (!m.logFile.isEmpty()) staged_ << QFileInfo(m.logFile).fileName();
        } else {
            const lookup::MergeResult m = lookup::MergeLookupTable(*tp, copy, staging_, source);
            if (m.status != lookup::MergeResult::Merged)
                error(QStringLiteral("Import nicht möglich:\r\n") + source + QStringLiteral("\r\n") + m.error);
            r.notStored += m.notStored;
            if (!m.logFile.isEmpty()) staged_ << QFileInfo(m.logFile).fileName();
        }
    }
}

void Run::stageResultTables() {
    for (const QString& name : QDir(dir_).entryList({QStringLiteral("@*.db")}, QDir::Files)) {
        db::Table source;
        if (!openForeign(source, dir_ + name)) continue;
        reports::ListWorkTables work(db_);
        work.createResultTable(staging_ + name);
        db::Table* target = work.listTable();
        const int total = source.recordCount();
        int done = 0;
        for (source.first(); !source.eof(); source.next()) {
            append(source, *target, [this](db::Table& row) {
                const int pn = person(row.value(f::PN).toInt());
                if (pn <= 0) {
                    ++r.withoutPerson;
                    return false;
                }
                row.setValue(f::PN, pn);
                return true;
            });
            step(name + QStringLiteral(" importieren"), total, ++done);
        }
        target->flushBuffers();
        work.closeListTable();
        staged_ << name;
        ++r.resultTables;
    }
}

void Run::stageLists() {
    const QStringList lists = QDir(dir_).entryList({QStringLiteral("@*.lst")}, QDir::Files);
    ui::interaction().showProgress(QStringLiteral("@-Listen kopieren"), 50, 0);
    for (const QString& name : lists) {
        if (!QFile::copy(dir_ + name, staging_ + name)) {
            error(QStringLiteral("Datei kann nicht kopiert werden:\r\n") + dir_ + name);
            continue;
        }
        staged_ << name;
        ++r.lists;
    }
}

void Run::moveStagedFiles() {
    const QString folder = db_.state().DatabaseDir;
    for (const QString& name : staged_) {
        const QString target = folder + name;
        if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) {
            db_.listener().tableFileReplaced(target);
            exchange::backup::DeleteTableFiles(target);
        } else {
            QFile::remove(target);
        }
        QFile::rename(staging_ + name, target);
    }
    QDir(staging_).removeRecursively();
}

}  // namespace

OwnImport::OwnImport(familydb::FamilyDatabase& db) : db_(db) {}

OwnImportResult OwnImport::ImportOwnFormat(const QString& importDir) {
    QString dir = importDir;
    if (!dir.endsWith(u'/')) dir += u'/';
    Run run(db_, dir, abortPoll, pollEvery);
    const int lastPn = db_.LastPN();
    familydb::BusyGuard busy(db_);
    familydb::FrozenDisplaysGuard frozen(db_);
    auto cleanUp = [&] {
        // Rows left open would be posted by the next move on their tables.
        for (db::Table* t : {db_.ATab, db_.ETab, db_.LTab, db_.MedTab, db_.VbTab})
            if (t && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert)) t->cancel();
        db_.setLastPN(lastPn);
    };
    try {
        run.run();
    } catch (const Aborted&) {
        cleanUp();
        run.rollBack();
        run.r.status = OwnImportResult::Aborted;
    } catch (const std::exception& e) {
        cleanUp();
        run.rollBack();
        run.r.status = OwnImportResult::Failed;
        ++run.r.errors;
        run.r.errorTexts << QString::fromUtf8(e.what());
        ui::interaction().showMessage(3, QString::fromUtf8(e.what()));
    }
    return run.r;
}

}  // namespace exchange::transfer
