/*
 * Keeps cited source keys as rows of a database table whose primary index bars duplicates and sets
 * the order. Open has to come first: without an open table Add answers false, Keys an empty list
 * and the counting calls 0. NumberRows writes the numbers in one pass, so NumberOf is useful only
 * after it.
 */
#include "reports/sources/sourcereftable.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/dberror.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "reports/sources/sourcenotes.h"

#include <QFileInfo>

namespace reports::sources {

namespace f = familydb::fields;

SourceRefTable::SourceRefTable(familydb::FamilyDatabase& db) : db_(db) {}

SourceRefTable::~SourceRefTable() = default;

bool SourceRefTable::isOpen() const { return table_ && table_->isActive(); }

bool SourceRefTable::Open() {
    if (isOpen()) return true;
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(db_.state().DatabaseDir);
    t->setTableName(f::SourceRefTable);
    db::TableDef def;
    def.add(f::Ref, db::FieldType::Alpha, kSourceRefLength, true).add(f::Num, db::FieldType::Integer);
    def.addIndex(QStringLiteral("PrimaryIndex"), f::Ref, db::ixPrimary | db::ixUnique);
    t->setDefinitionForCreate(def);
    try {
        t->createTable();
        t->setExclusive(true);
        t->open();
    } catch (const std::exception&) {
        return false;
    }
    // Only a table that opened is taken over; after a failure table_ stays as it was.
    table_ = std::move(t);
    return true;
}

bool SourceRefTable::Add(const QString& key) {
    const QString k = key.trimmed();
    if (!isOpen() || k.isEmpty() || k.size() > kSourceRefLength) return false;
    if (table_->findKey({k})) return true;
    try {
        table_->append();
        table_->setValue(f::Ref, k);
        table_->post();
    } catch (const db::DbError&) {
        // A key the index holds in another spelling stays as it is.
        table_->cancel();
    }
    // Also reached after a refused post: true means the key was acceptable, not that a row was
    // added.
    return true;
}

QStringList SourceRefTable::Keys() const {
    QStringList keys;
    if (!isOpen()) return keys;
    for (table_->first(); !table_->eof(); table_->next()) keys << table_->value(f::Ref).toString();
    return keys;
}

int SourceRefTable::rowCount() const { return isOpen() ? table_->recordCount() : 0; }

int SourceRefTable::NumberRows() {
    if (!isOpen()) return 0;
    db::TransactionGuard transaction({table_.get()});
    int n = 0;
    for (table_->first(); !table_->eof(); table_->next()) {
        table_->edit();
        // The number is not part of the index, so posting it does not move the row within this
        // loop.
        table_->setValue(f::Num, ++n);
        table_->post();
    }
    transaction.commit();
    return n;
}

int SourceRefTable::NumberOf(const QString& key) const {
    // The search places the cursor on the row that is read next, and trims the key as Add does.
    if (!isOpen() || !table_->findKey({key.trimmed()})) return 0;
    return table_->value(f::Num).toInt();
}

void SourceRefTable::Drop() {
    db::dropRunTable(table_);
}

void SourceRefTable::ReceiveKeysFrom(SourceNotes& notes) {
    // Replaces a callback set before. Add's answer is dropped, so an overlong word passes
    // silently.
    notes.registerSourceKey = [this](const QString& key) { Add(key); };
}

}  // namespace reports::sources
