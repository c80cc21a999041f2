#pragma once
// Lookup tables made with the program's own layouts in the scratch lookup folder of a
// headless family database.

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QStringList>
#include <initializer_list>
#include <memory>

namespace lookuptest {

// One row of a lookup table by field position (missing values stay empty).
using Row = QStringList;

inline std::unique_ptr<db::Table> makeTable(const QString& folder, const QString& name, const db::TableDef& def,
                                            const QList<Row>& rows) {
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(folder);
    t->setTableName(name);
    t->setDefinitionForCreate(def);
    t->createTable();
    t->open();
    for (const Row& r : rows) {
        t->append();
        for (int i = 0; i < r.size(); ++i)
            t->field(i).setValue(r.at(i));
        t->post();
    }
    t->first();
    return t;
}

class LookupTest : public testsupport::HeadlessDbTest {
protected:
    std::unique_ptr<db::Table> names(std::initializer_list<Row> rows) {
        return makeTable(state().LookupDir, familydb::tables::FNamen, familydb::fNamenDef(), rows);
    }
    std::unique_ptr<db::Table> givenNames(std::initializer_list<Row> rows) {
        return makeTable(state().LookupDir, familydb::tables::VNamen, familydb::vNamenDef(), rows);
    }
};

}  // namespace lookuptest
