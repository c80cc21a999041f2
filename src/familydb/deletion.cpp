#include "familydb/deletion.h"

#include "familydb/dberrorreport.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <stdexcept>
#include <vector>

namespace familydb {

namespace {

namespace f = fields;
using rows::number;
using rows::usable;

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

}  // namespace

bool DeletePerson(FamilyDatabase& db, int pn) {
    if (!usable(db.ATab) || !db.GoToPN(pn))
        return false;
    BusyGuard busy(db);
    FrozenDisplaysGuard frozen(db);

    // The Kekule tables beside the one in use.
    std::vector<std::unique_ptr<db::Table>> otherKekule;
    const QString current = usable(db.KekTab) ? QFileInfo(db.KekTab->filePath()).canonicalFilePath() : QString();
    QList<db::Table*> tables{db.ATab};
    for (db::Table* t : {db.ETab, db.LTab, db.MedTab, db.VbTab, db.KekTab}) {
        if (usable(t))
            tables << t;
    }
    try {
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
            tables << t.get();
            otherKekule.push_back(std::move(t));
        }
    } catch (const std::exception& e) {
        showDbError(e);
        return false;
    }

    try {
        db::TransactionGuard tx(tables);
        db.ATab->deleteRecord();
        // Children: both parent links, whatever the person's sex.
        clearLinks(db.ATab, f::Vater, f::Vater, pn);
        clearLinks(db.ATab, f::Mutter, f::Mutter, pn);
        db.ATab->setIndexName(QString());
        db.setParentIndexState(0);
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
        tx.commit();
    } catch (const std::exception& e) {
        // The transaction is rolled back; the cursors read the restored rows again.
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
        db.GoToPN(pn);
        showDbError(e);
        return false;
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
