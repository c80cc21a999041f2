#pragma once
// Small helpers for table tests: a scratch folder, tables made from a layout, rows added
// by field name, and the values of one field along the current order.
#include "platform/db/dberror.h"
#include "platform/db/table.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "support/qtprinters.h"

namespace testsupport {

// The kind of DbError f raises; nullopt when it raises none.
inline std::optional<db::ErrorKind> errorKindOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const db::DbError& e) {
        return e.kind();
    }
    return std::nullopt;
}

class TableFolder {
public:
    TableFolder() { dir_.setAutoRemove(true); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Creates the table and returns it open (shared unless told otherwise).
    std::unique_ptr<db::Table> create(const QString& name, const db::TableDef& def, bool exclusive = false) {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(dir_.path());
        t->setTableName(name);
        t->setDefinitionForCreate(def);
        t->createTable();
        t->setExclusive(exclusive);
        t->open();
        return t;
    }

    std::unique_ptr<db::Table> open(const QString& name, bool exclusive = false) {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(dir_.path());
        t->setTableName(name);
        t->setExclusive(exclusive);
        t->open();
        return t;
    }

private:
    QTemporaryDir dir_;
};

inline void addRow(db::Table& t, const QVariantMap& values) {
    t.append();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        t.setValue(it.key(), it.value());
    t.post();
}

// The values of one field from the current record to the end (as text).
inline QStringList walk(db::Table& t, const QString& field, bool fromFirst = true) {
    QStringList out;
    if (fromFirst)
        t.first();
    while (!t.eof()) {
        out.append(t.fieldByName(field).asString());
        t.next();
    }
    return out;
}

// The same walking backwards from the last record.
inline QStringList walkBack(db::Table& t, const QString& field) {
    QStringList out;
    t.last();
    while (!t.bof()) {
        out.prepend(t.fieldByName(field).asString());
        t.prior();
    }
    return out;
}

}  // namespace testsupport
