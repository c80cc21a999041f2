#pragma once
// Tolerant reads of the current row for services that work on tables of several layouts:
// a field the table lacks reads as empty or 0 instead of raising an error.

#include "platform/db/table.h"

#include <QString>

namespace familydb::rows {

inline QString text(db::Table* t, const QString& field) {
    const db::Field fd = t->findField(field);
    return fd.isValid() ? fd.asString() : QString();
}

inline int number(db::Table* t, const QString& field) {
    const db::Field fd = t->findField(field);
    return fd.isValid() ? fd.asInteger() : 0;
}

// The table exists and is open.
inline bool usable(const db::Table* t) { return t && t->isActive(); }

}  // namespace familydb::rows
