#pragma once
// Filter expressions of the cursor table, turned into an SQL condition whose values are
// bound, never written into the SQL text.
//
// Accepted form:
//   expression := term { OR term }          term := factor { AND factor }
//   factor     := NOT factor | "(" expression ")" | comparison
//   comparison := operand op operand        (at least one operand names a field)
//   op         := =  <>  <  >  <=  >=       (also != for <>)
//   operand    := field | 'text' | number | NULL
//   field      := a name of letters, digits, "_" and "-" (Foko-Id), or written as
//                 [any name] or "any name" (for names that are keywords: [Text], "Or")
// Keywords (AND, OR, NOT, NULL) are recognised without regard to case. A quote inside a
// text literal is doubled ('O''Neill'). Field names are compared without regard to case.
//
// Meaning:
// - Text fields compare in German order (VLN_DE), or with case folded (VLN_CI) when the
//   filter is case-insensitive. A literal ending in "*" compared with = (or <>) matches
//   the texts that begin (do not begin) with the part before the "*".
// - An empty text and a missing one are the same: Name = '' and Name = NULL both find the
//   empty names, Name <> '' the filled ones.
// - Number, date and logical fields: the literal is converted to the field's type (dates
//   as 'dd.MM.yyyy' or 'yyyy-MM-dd'; logical as 'true'/'false'/'ja'/'nein'/1/0). A blank
//   value is equal only to NULL (or ''), unequal to every other value, and neither less
//   nor greater than any value.

#include "platform/db/tabledef.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {

struct BoundValue {
    QVariant value;  // normalised for the type
    FieldType type = FieldType::Alpha;
};

struct SqlCondition {
    QString sql;  // empty: no condition
    QList<BoundValue> params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// DbError(General) with the position for a malformed expression, FieldNotFound for an
// unknown field.
SqlCondition parseFilterExpression(const QString& expression, const TableDef& def, bool caseInsensitive);

}  // namespace db
