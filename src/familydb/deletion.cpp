#include "familydb/deletion.h"
#include "common/safefilewriter.h"

#include "familydb/dberrorreport.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <stdexcept>
#include <vector>

namespace familydb {

namespace {

namespace f = fields;
using rows::number;
using rows::usable;

// What SetDeleteCommitObserver installed (a test's hook; none in the program).
DeleteCommitObserver& commitObserver() {
    static DeleteCommitObserver observer;
    return observer;
}

// A transaction over a list of tables known only at run time: rolled back on destruction
// unless committed.
class TablesTransaction {
public:
    // `committed` counts the tables committed so far (the first is the one that matters).
    explicit TablesTransaction(const QList<db::Table*>& tables, int* committed = nullptr) : committed_(committed) {
        try {
            for (db::Table* t : tables) {
                t->startTransaction();
                started_.append(t);
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    ~TablesTransaction() { rollback(); }
    // Commits in the order the tables were given; a failure on the way leaves the rest
    // rolled back (the journal finishes them at the next opening).
    void commit() {
        while (!started_.isEmpty()) {
            db::Table* t = started_.first();
            t->commit();
            started_.removeFirst();
            if (committed_)
                ++*committed_;
            if (commitObserver())
                commitObserver()(t->tableName());
        }
    }
    TablesTransaction(const TablesTransaction&) = delete;
    TablesTransaction& operator=(const TablesTransaction&) = delete;

private:
    void rollback() noexcept {
        for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
            try {
                (*it)->rollback();
            } catch (...) {
            }
        }
        started_.clear();
    }
    QList<db::Table*> started_;
    int* committed_ = nullptr;
};

// A step of the cascade that left its row in the range (a listener refused the change)
// would loop for ever: it ends the cascade as a failure instead.
void requireProgress(db::Table* t, int before) {
    if (!t->isEmpty() && t->recordCount() >= before)
        throw std::runtime_error(QStringLiteral("%1: Datensatz konnte nicht geändert werden").arg(t->tableName()).toStdString());
}

// Deletes every row of the range (the table's index must be set).
void deleteRange(db::Table* t, const QVariantList& key) {
    t->setRange(key, key);
    while (!t->isEmpty()) {
        const int before = t->recordCount();
        t->first();
        t->deleteRecord();
        requireProgress(t, before);
    }
    t->cancelRange();
}

// Sets `field` to 0 in every row whose field is pn (index on that field).
void clearLinks(db::Table* t, const QString& indexFields, const QString& field, int pn) {
    t->setIndexFieldNames(indexFields);
    t->setRange({pn}, {pn});
    while (!t->isEmpty()) {
        const int before = t->recordCount();
        t->first();
        t->edit();
        t->setValue(field, 0);
        t->post();
        requireProgress(t, before);
    }
    t->cancelRange();
}

// Takes pn off one side of each marriage; a row with nobody left on the other side goes.
void cutMarriages(db::Table* e, int pn, bool manSide) {
    const QString side = manSide ? f::PNM : f::PNF;
    const QString ordinal = manSide ? f::ENrM : f::ENrF;
    const QString other = manSide ? f::PNF : f::PNM;
    e->setIndexFieldNames(manSide ? QStringLiteral("PNM;ENrM") : QStringLiteral("PNF;ENrF"));
    e->setRange({pn}, {pn});
    while (!e->isEmpty()) {
        const int before = e->recordCount();
        e->first();
        const int partner = number(e, other);
        if (partner == 0 || partner == pn) {
            e->deleteRecord();
        } else {
            e->edit();
            e->setValue(side, 0);
            e->setValue(ordinal, 0);
            e->post();
        }
        requireProgress(e, before);
    }
    e->cancelRange();
}

QString journalPath(FamilyDatabase& db) { return QDir(db.state().DatabaseDir).filePath(kDeleteJournal); }

// The journal holds the person number; it is on disk before the first commit.
bool writeJournal(FamilyDatabase& db, int pn) {
    SafeFileWriter f(journalPath(db));
    if (!f.open())
        return false;
    f.write(QByteArray::number(pn) + '\n');
    return f.commit();
}

// The Kekule tables of the folder beside the one in use, opened for the cascade.
std::vector<std::unique_ptr<db::Table>> otherKekuleTables(FamilyDatabase& db) {
    std::vector<std::unique_ptr<db::Table>> other;
    const QString current = usable(db.KekTab) ? QFileInfo(db.KekTab->filePath()).canonicalFilePath() : QString();
    for (const QString& name : db.ListKekuleTables()) {
        const QString path = QDir(db.state().DatabaseDir).filePath(name);
        if (QFileInfo(path).canonicalFilePath() == current)
            continue;
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(db.state().DatabaseDir);
        t->setTableName(name);
        t->open();
        if (!t->hasField(f::PN) || !t->hasField(f::Kekule))
            continue;
        other.push_back(std::move(t));
    }
    return other;
}

// Everything outside Ahnen.db that names pn: its side of each marriage, its life phases,
// media, connections and Kekule numbers.
void cutOutsideReferences(FamilyDatabase& db, int pn, const std::vector<std::unique_ptr<db::Table>>& otherKekule) {
    if (usable(db.ETab)) {
        cutMarriages(db.ETab, pn, true);
        cutMarriages(db.ETab, pn, false);
        db.ETab->setIndexName(QString());
    }
    for (db::Table* t : {db.LTab, db.MedTab}) {
        if (!usable(t))
            continue;
        t->setIndexName(QString());
        deleteRange(t, {pn});
    }
    if (usable(db.VbTab)) {
        db.VbTab->setIndexFieldNames(QStringLiteral("PN;Art"));
        deleteRange(db.VbTab, {pn});
        db.VbTab->setIndexFieldNames(QStringLiteral("PNV;Art"));
        deleteRange(db.VbTab, {pn});
        db.VbTab->setIndexName(QString());
    }
    QList<db::Table*> kekule;
    if (usable(db.KekTab))
        kekule << db.KekTab;
    for (const auto& t : otherKekule)
        kekule << t.get();
    for (db::Table* t : kekule) {
        t->setIndexFieldNames(f::PN);
        deleteRange(t, {pn});
        t->setIndexName(QString());
    }
}

// After a failure: the cursors read the rows as they are now.
void resetCursors(const QList<db::Table*>& tables) {
    for (db::Table* t : tables) {
        try {
            if (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert)
                t->cancel();
            t->cancelRange();
            t->setIndexName(QString());
            t->refresh();
        } catch (...) {
        }
    }
}

}  // namespace

void SetDeleteCommitObserver(DeleteCommitObserver observer) { commitObserver() = std::move(observer); }

bool FinishPendingDelete(FamilyDatabase& db) {
    QFile journal(journalPath(db));
    if (!journal.exists())
        return true;
    if (!usable(db.ATab))
        return false;
    bool ok = false;
    const int pn = journal.open(QIODevice::ReadOnly) ? journal.readAll().trimmed().toInt(&ok) : 0;
    journal.close();
    // Ahnen.db returns to the row it stood on.
    const int at = db.ATab->isEmpty() ? 0 : number(db.ATab, f::PN);
    struct Return {
        FamilyDatabase& db;
        int at;
        ~Return() {
            if (at > 0)
                db.GoToPN(at);
        }
    } back{db, at};
    if (!ok || pn <= 0 || db.GoToPN(pn)) {
        // Nothing of that delete was committed (or the journal is no delete's).
        return QFile::remove(journalPath(db));
    }
    BusyGuard busy(db);
    FrozenDisplaysGuard frozen(db);
    QList<db::Table*> own;
    for (db::Table* t : {db.ETab, db.LTab, db.MedTab, db.VbTab, db.KekTab}) {
        // A table that did not open keeps the journal for the next opening.
        if (!usable(t))
            return false;
        own << t;
    }
    try {
        const auto otherKekule = otherKekuleTables(db);
        QList<db::Table*> tables = own;
        for (const auto& t : otherKekule)
            tables << t.get();
        TablesTransaction tx(tables);
        cutOutsideReferences(db, pn, otherKekule);
        tx.commit();
        for (db::Table* t : own)
            t->flushBuffers();
    } catch (const std::exception& e) {
        resetCursors(own);
        showDbError(e);
        return false;
    }
    return QFile::remove(journalPath(db));
}

bool DeletePerson(FamilyDatabase& db, int pn) {
    if (!usable(db.ATab) || !db.GoToPN(pn))
        return false;
    BusyGuard busy(db);
    FrozenDisplaysGuard frozen(db);

    // Ahnen.db first: its commit is the point after which the delete is finished even
    // across a crash.
    std::vector<std::unique_ptr<db::Table>> otherKekule;
    QList<db::Table*> tables{db.ATab};
    for (db::Table* t : {db.ETab, db.LTab, db.MedTab, db.VbTab, db.KekTab}) {
        if (usable(t))
            tables << t;
    }
    try {
        otherKekule = otherKekuleTables(db);
        for (const auto& t : otherKekule)
            tables << t.get();
    } catch (const std::exception& e) {
        showDbError(e);
        return false;
    }

    int committed = 0;
    try {
        TablesTransaction tx(tables, &committed);
        db.ATab->deleteRecord();
        // Children: both parent links, whatever the person's sex.
        clearLinks(db.ATab, f::Vater, f::Vater, pn);
        clearLinks(db.ATab, f::Mutter, f::Mutter, pn);
        db.ATab->setIndexName(QString());
        db.setParentIndexState(0);
        cutOutsideReferences(db, pn, otherKekule);
        if (!writeJournal(db, pn))
            throw std::runtime_error(QStringLiteral("%1 kann nicht geschrieben werden").arg(kDeleteJournal).toStdString());
        // The first commit is Ahnen.db's; once it is through, the journal finishes the rest.
        tx.commit();
        QFile::remove(journalPath(db));
    } catch (const std::exception& e) {
        resetCursors(tables);
        if (committed == 0) {
            QFile::remove(journalPath(db));
            db.GoToPN(pn);
            showDbError(e);
            return false;
        }
        // Ahnen.db is committed: the rest is finished now, or at the next opening.
        if (!FinishPendingDelete(db)) {
            showDbError(e);
            return false;
        }
    }
    for (db::Table* t : tables) {
        try {
            t->flushBuffers();
        } catch (...) {
        }
    }
    db.ATab->findNearest({pn});
    return true;
}

}  // namespace familydb
