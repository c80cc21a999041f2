#pragma once
// A small places table Orte.db in a scratch folder, made with the table layer and the
// program's own layout of the table.

#include "familydb/schema.h"
#include "platform/db/table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace placestest {

struct PlaceRow {
    const char* ort;
    const char* zusatz = "";
    const char* tz = "";
    const char* plz = "";
    const char* nat = "";
    const char* terr = "";
};

// Creates and opens a table of the given layout and fills it with the rows.
inline std::unique_ptr<db::Table> makePlacesTable(const QString& folder, const QString& name,
                                                  const db::TableDef& def,
                                                  std::initializer_list<PlaceRow> rows) {
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(folder);
    t->setTableName(name);
    t->setDefinitionForCreate(def);
    t->createTable();
    t->open();
    for (const PlaceRow& r : rows) {
        t->append();
        t->setValue("Ort", QString::fromUtf8(r.ort));
        t->setValue("Zusatz", QString::fromUtf8(r.zusatz));
        t->setValue("Tz", QString::fromUtf8(r.tz));
        t->setValue("PLZ", QString::fromUtf8(r.plz));
        t->setValue("Nat", QString::fromUtf8(r.nat));
        t->setValue("Terr", QString::fromUtf8(r.terr));
        t->post();
    }
    t->first();
    return t;
}

inline std::unique_ptr<db::Table> makeOrte(const QString& folder, std::initializer_list<PlaceRow> rows) {
    return makePlacesTable(folder, QStringLiteral("Orte.db"), familydb::orteDef(), rows);
}

}  // namespace placestest
