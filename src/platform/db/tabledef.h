#pragma once
// The description of a table: its fields in order and its named indexes. Every table file
// carries its own description so that it can be read back, shown and changed.

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

enum class FieldType { Alpha, SmallInt, Integer, Number, Timestamp, Date, Logical, Memo, Blob, AutoInc };

// "Alpha", "SmallInt", ... (for listings and the stored description).
QString fieldTypeName(FieldType type);
bool fieldTypeFromName(const QString& name, FieldType& type);
bool isTextType(FieldType type);     // Alpha, Memo
bool isIntegerType(FieldType type);  // SmallInt, Integer, AutoInc

// AutoInc numbers are Integers: 1 .. kAutoIncMax.
constexpr qint64 kAutoIncMax = 2147483647;
// The counter that follows a stored number (value + 1, never beyond kAutoIncMax + 1, the
// mark of an exhausted counter; never below 1).
qint64 autoIncAfter(qint64 value);
// Raises DbError(General) when next lies beyond kAutoIncMax: every number is used up.
void checkAutoIncAvailable(qint64 next, const QString& tablePath);

struct FieldDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;           // Alpha: characters (1..255); Memo: the blob size kept in the record; else 0
    bool required = false;

    bool operator==(const FieldDef&) const = default;
};

enum IndexOption : unsigned {
    ixNone = 0,
    ixPrimary = 1,
    ixUnique = 2,
    ixCaseInsensitive = 4,
    ixDescending = 8
};

struct IndexDef {
    QString name;        // "PrimaryIndex", "InxVater", ...
    QString fields;      // field list separated by ";" ("PN;Folge")
    unsigned options = ixNone;

    QStringList fieldList() const;
    bool isPrimary() const { return options & ixPrimary; }
    bool isUnique() const { return options & ixUnique; }
    bool isCaseInsensitive() const { return options & ixCaseInsensitive; }
    bool isDescending() const { return options & ixDescending; }
    bool operator==(const IndexDef&) const = default;
};

struct TableDef {
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    // Position of a field by name compared without regard to case; -1 when absent.
    int fieldIndex(const QString& name) const;
    const FieldDef* findField(const QString& name) const;
    // The index with this name (case-insensitive), or whose field list equals the given
    // list (case-insensitive, same order); nullptr when none.
    const IndexDef* findIndexByName(const QString& name) const;
    const IndexDef* findIndexByFields(const QString& fieldList) const;
    const IndexDef* primaryIndex() const;

    // Builders for the creators.
    TableDef& add(const QString& name, FieldType type, int size = 0, bool required = false);
    TableDef& addIndex(const QString& name, const QString& fields, unsigned options = ixNone);

    bool operator==(const TableDef&) const = default;
};

}  // namespace db
