/*
 * Creates, opens, closes and deletes a run's scratch table through one owned pointer. Creation
 * begins with drop() and the destructor ends with it, so the table is not meant to outlive its
 * owner.
 */
#include "reports/lists/kekuleworktable.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

#include <exception>

namespace reports {

namespace f = familydb::fields;

KekuleWorkTable::KekuleWorkTable(familydb::FamilyDatabase& db) : db_(db) {}

KekuleWorkTable::~KekuleWorkTable() { drop(); }

void KekuleWorkTable::CreateKekuleWorkTable() {
    drop();
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(db_.state().DatabaseDir);
    t->setTableName(KekuleWorkTableName);
    db::TableDef def;
    def.add(f::Kek, db::FieldType::Number, 0, true)
        .add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::Num, db::FieldType::Integer)
        .add(f::Nro, db::FieldType::Integer);
    def.addIndex(QStringLiteral("PrimaryIndex"), f::Kek, db::ixPrimary | db::ixUnique);
    def.addIndex(f::InxPN, f::PN, db::ixCaseInsensitive);
    t->setDefinitionForCreate(def);
    t->createTable();
    t->setExclusive(true);
    t->open();
    // Ownership passes only after open() succeeds; if an earlier step throws, t is destroyed and
    // table_ never receives a half-built table.
    table_ = std::move(t);
}

void KekuleWorkTable::close() {
    if (table_) table_->close();
}

void KekuleWorkTable::open() {
    if (table_ && !table_->isActive()) {
        // Reopening discards an index selected earlier, so a caller searching by PN must select
        // InxPN again.
        table_->setIndexName(QString());
        table_->open();
    }
}

void KekuleWorkTable::drop() {
    db::dropRunTable(table_);
}

}  // namespace reports
