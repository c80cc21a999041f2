/*
 * Looks up and builds table descriptions in memory: it maps field types to and from their stored
 * names, finds fields and indexes, and steps the AutoInc counter. Lookups walk the lists in order,
 * ignore case and return a position or a pointer into the TableDef's own lists, so such a pointer
 * holds only until that list changes. Searching by fields sends both field lists through one
 * splitter, which makes blanks and empty parts irrelevant.
 */
#include "platform/db/tabledef.h"

#include "platform/db/dberror.h"

#include <QDir>

namespace db {

namespace {
struct TypeName {
    FieldType type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {
    {FieldType::Alpha, "Alpha"},         {FieldType::SmallInt, "SmallInt"},
    {FieldType::Integer, "Integer"},     {FieldType::Number, "Number"},
    {FieldType::Timestamp, "Timestamp"}, {FieldType::Date, "Date"},
    {FieldType::Logical, "Logical"},     {FieldType::Memo, "Memo"},
    {FieldType::Blob, "Blob"},           {FieldType::AutoInc, "AutoInc"},
};

// Order is kept, as it matters for an index; blanks around a name and empty parts vanish: " PN
// ;;Folge;" gives "PN" and "Folge".
QStringList splitFieldList(const QString& fields) {
    QStringList out;
    for (const QString& part : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}
}  // namespace

QString fieldTypeName(FieldType type) {
    for (const TypeName& t : kTypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    // Reached only by a value outside the enum, as kTypeNames lists all ten types.
    return QStringLiteral("Alpha");
}

// Writes type only on a match; on false the caller's value is unchanged.
bool fieldTypeFromName(const QString& name, FieldType& type) {
    for (const TypeName& t : kTypeNames) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            type = t.type;
            return true;
        }
    }
    return false;
}

bool isTextType(FieldType type) { return type == FieldType::Alpha || type == FieldType::Memo; }

bool isIntegerType(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::AutoInc;
}

QStringList IndexDef::fieldList() const { return splitFieldList(fields); }

int TableDef::fieldIndex(const QString& name) const {
    // Only the wanted name is trimmed; the stored names are compared as they are.
    const QString n = name.trimmed();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDef* TableDef::findField(const QString& name) const {
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef* TableDef::findIndexByName(const QString& name) const {
    for (const IndexDef& ix : indexes)
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

const IndexDef* TableDef::findIndexByFields(const QString& fieldList) const {
    const QStringList wanted = splitFieldList(fieldList);
    if (wanted.isEmpty())
        return nullptr;
    // Same count, names and order: "PN;Folge" does not match "Folge;PN".
    auto sameFields = [&](const IndexDef& ix) {
        const QStringList have = ix.fieldList();
        if (have.size() != wanted.size())
            return false;
        for (int i = 0; i < have.size(); ++i)
            if (have[i].compare(wanted[i], Qt::CaseInsensitive) != 0)
                return false;
        return true;
    };
    // The primary index first, so that "PN" finds the primary rather than a secondary
    // index over the same field.
    for (const IndexDef& ix : indexes)
        if (ix.isPrimary() && sameFields(ix))
            return &ix;
    // If several indexes share the fields, the first in list order wins.
    for (const IndexDef& ix : indexes)
        if (sameFields(ix))
            return &ix;
    return nullptr;
}

const IndexDef* TableDef::primaryIndex() const {
    for (const IndexDef& ix : indexes)
        if (ix.isPrimary())
            return &ix;
    return nullptr;
}

TableDef& TableDef::add(const QString& name, FieldType type, int size, bool required) {
    fields.append(FieldDef{name, type, size, required});
    return *this;
}

TableDef& TableDef::addIndex(const QString& name, const QString& fieldList, unsigned options) {
    indexes.append(IndexDef{name, fieldList, options});
    return *this;
}

qint64 autoIncAfter(qint64 value) {
    // Tested before adding, so the result stops at the mark: 2147483647 and anything larger give
    // 2147483648.
    if (value >= kAutoIncMax)
        return kAutoIncMax + 1;
    // 0 and negative values give 1, and 41 gives 42.
    return value < 1 ? 1 : value + 1;
}

// next is the number about to be given: 2147483647 still passes, 2147483648 throws.
void checkAutoIncAvailable(qint64 next, const QString& tablePath) {
    if (next > kAutoIncMax)
        throw DbError(ErrorKind::General,
                      QStringLiteral("Die AutoInc-Nummern der Tabelle %1 sind erschöpft: die höchste Nummer %2 ist "
                                     "vergeben, ein weiterer Datensatz kann keine Nummer erhalten.")
                          .arg(QDir::toNativeSeparators(tablePath))
                          .arg(kAutoIncMax));
}

}  // namespace db
