/*
 * Describes a table file as text rows for display or export, and changes the lengths of its text
 * fields. ReadTableInfo fills a TableInfo from the table's definition, and WriteTableInfoFile
 * turns that structure into a tab-separated file without reading the table again.
 * ChangeFieldLengths works separately: it applies the requests to a copy of the definition, checks
 * the result against the stored definition and data, and restructures once only if nothing was
 * refused.
 */
#include "familydb/tableinfo.h"

#include "common/safefilewriter.h"
#include "common/textroutines.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace familydb {

QString FieldTypeText(db::FieldType type) {
    switch (type) {
    case db::FieldType::Alpha: return QStringLiteral("String");
    case db::FieldType::SmallInt: return QStringLiteral("SmallInt");
    case db::FieldType::Integer: return QStringLiteral("Integer");
    case db::FieldType::Number: return QStringLiteral("Numeric");
    case db::FieldType::Timestamp: return QStringLiteral("DateTime");
    case db::FieldType::Date: return QStringLiteral("Date");
    case db::FieldType::Logical: return QStringLiteral("Boolean");
    case db::FieldType::Memo: return QStringLiteral("Memo");
    case db::FieldType::Blob: return QStringLiteral("BLOB");
    case db::FieldType::AutoInc: return QStringLiteral("AutoInc");
    }
    return QStringLiteral("Undefined");
}

// Example: a text field of size 20 counts 21 bytes, and a memo of size 1 counts 11. The other
// types have a fixed width whatever their `size` says.
int FieldDataSize(const db::FieldDef& field) {
    switch (field.type) {
    case db::FieldType::Alpha: return field.size + 1;
    case db::FieldType::SmallInt: return 2;
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
    case db::FieldType::Date: return 4;
    case db::FieldType::Number:
    case db::FieldType::Timestamp: return 8;
    case db::FieldType::Logical: return 2;
    case db::FieldType::Memo:
    case db::FieldType::Blob: return field.size + 10;
    }
    return 0;
}

QString TableInfo::pathLine() const { return QStringLiteral("Pfad: ") + folder; }

QString TableInfo::sizeLine() const {
    const QString gap = QStringLiteral("    ");
    return QString::number(records) + QStringLiteral(" Datensätze") + gap + QString::number(fieldCount) +
           QStringLiteral(" Felder") + gap + QString::number(bytesPerRecord) + QStringLiteral(" Bytes pro Datensatz") +
           gap + QString::number(indexCount) + QStringLiteral(" Indizes");
}

TableInfo ReadTableInfo(const QString& path) {
    db::Table t;
    t.setTableName(path);
    t.setReadOnly(true);
    t.open();
    const db::TableDef def = t.definition();
    TableInfo info;
    const QFileInfo fi(t.filePath());
    info.name = fi.fileName();
    info.folder = fi.absolutePath() + QLatin1Char('/');
    info.records = t.recordCount();
    info.fieldCount = def.fields.size();
    info.indexCount = def.indexes.size();
    // A table may have no primary index; the field list then stays empty and the last column shows
    // "-" for each field.
    const db::IndexDef* primary = def.primaryIndex();
    QStringList primaryFields;
    if (primary)
        primaryFields = primary->fieldList();
    info.fieldRows.append({QString(), QStringLiteral("Feldname"), QStringLiteral("Feldtyp"), QStringLiteral("Feldgröße"),
                           QStringLiteral("Speichergröße"), QStringLiteral("Eingabezwang"), QStringLiteral("Primärindex")});
    for (int i = 0; i < def.fields.size(); ++i) {
        const db::FieldDef& field = def.fields[i];
        const int data = FieldDataSize(field);
        info.bytesPerRecord += data;
        bool inPrimary = false;
        // Field names are compared without regard to case, as the index may spell a name
        // differently from the field list.
        for (const QString& p : primaryFields)
            inPrimary = inPrimary || p.compare(field.name, Qt::CaseInsensitive) == 0;
        info.fieldRows.append({QString::number(i + 1), field.name, FieldTypeText(field.type), QString::number(field.size),
                               QString::number(data), field.required ? QStringLiteral("ja") : QStringLiteral("-"),
                               inPrimary ? QStringLiteral("ja") : QStringLiteral("-")});
    }
    info.indexRows.append({QString(), QStringLiteral("IndexName"), QStringLiteral("IndexFelder"), QStringLiteral("IndexTyp")});
    for (int i = 0; i < def.indexes.size(); ++i) {
        const db::IndexDef& ix = def.indexes[i];
        // The properties are strung together with a blank after each, for example "Primary Unique
        // "; an index with none of them gets an empty text.
        QString kind;
        if (ix.isPrimary())
            kind += QStringLiteral("Primary ");
        if (ix.isUnique())
            kind += QStringLiteral("Unique ");
        if (ix.isDescending())
            kind += QStringLiteral("Descending ");
        if (ix.isCaseInsensitive())
            kind += QStringLiteral("CaseInsensitive ");
        info.indexRows.append({QString::number(i + 1), ix.name.isEmpty() ? QStringLiteral("Primärindex") : ix.name,
                               ix.fields, kind});
    }
    return info;
}

QString TableInfoFilePath(const TableInfo& info) {
    // Only the last extension is removed, so "Orte.db" gives "OrteFelder.txt". The folder must
    // already end in "/".
    return info.folder + QFileInfo(info.name).completeBaseName() + QStringLiteral("Felder.txt");
}

bool WriteTableInfoFile(const TableInfo& info) {
    QString text;
    QTextStream out(&text);
    out << info.name << "\n\n" << info.pathLine() << "\n\n" << info.sizeLine() << "\n\n" << "Felder" << "\n\n";
    for (const QStringList& row : info.fieldRows)
        out << row.join(QLatin1Char('\t')) << '\n';
    out << '\n' << "Indizes" << "\n\n";
    for (const QStringList& row : info.indexRows)
        out << row.join(QLatin1Char('\t')) << '\n';
    // Whatever the stream still holds must be in `text` before it is converted to UTF-8.
    out.flush();
    return WriteFileSafely(TableInfoFilePath(info), text.toUtf8());
}

QStringList ChangeableFields(const db::TableDef& def) {
    QStringList list;
    for (const db::FieldDef& field : def.fields) {
        // A name longer than ten characters is not cut. "Ort" with length 30 becomes "Ort", eight
        // blanks and "30".
        if (field.type == db::FieldType::Alpha)
            list << field.name.leftJustified(10, QLatin1Char(' ')) + QLatin1Char(' ') + QString::number(field.size);
    }
    return list;
}

namespace {

// Walks the whole table and counts characters, not bytes; an empty table gives 0. The field is
// looked up once and then read at each cursor position.
int longestValue(const QString& path, const QString& field) {
    db::Table t;
    t.setTableName(path);
    t.setReadOnly(true);
    t.open();
    db::ReadGuard read({&t});
    const db::Field f = t.fieldByName(field);
    int longest = 0;
    for (t.first(); !t.eof(); t.next())
        longest = std::max(longest, int(f.asString().size()));
    return longest;
}

}  // namespace

bool ChangeFieldLengths(const QString& path, const QList<FieldLengthRequest>& requests, QStringList& refusals) {
    refusals.clear();
    db::TableDef def;
    {
        db::Table t;
        t.setTableName(path);
        def = t.definition();
    }
    bool changed = false;
    for (const FieldLengthRequest& r : requests) {
        // An unknown name gives a negative position, and fields other than text are passed over
        // without a refusal.
        const int pos = def.fieldIndex(r.field.trimmed());
        if (pos < 0 || def.fields[pos].type != db::FieldType::Alpha)
            continue;
        const int length = StrToIntOrZero(r.length.trimmed());
        // The comparison is with the pending length, not the stored one, so a later request can
        // set a field back to its stored length.
        if (length <= 0 || length == def.fields[pos].size)
            continue;
        def.fields[pos].size = length;
        changed = true;
    }
    if (!changed)
        return true;
    // The stored definition is read again for comparison. Both lists have the same fields in the
    // same positions, because only sizes were altered in `def`.
    db::TableDef old;
    {
        db::Table t;
        t.setTableName(path);
        old = t.definition();
    }
    for (int i = 0; i < def.fields.size(); ++i) {
        const db::FieldDef& field = def.fields[i];
        if (field.size == old.fields[i].size)
            continue;
        // A length over 255 is refused at once, without reading the table for its longest entry.
        if (field.size > 255) {
            refusals << field.name + QStringLiteral(": höchstens 255 Zeichen möglich");
            continue;
        }
        // Only a shortened field needs its data read. From 20 to 10, a longest entry of 12 is
        // refused while one of exactly 10 passes.
        if (field.size < old.fields[i].size) {
            const int longest = longestValue(path, field.name);
            if (longest > field.size)
                refusals << field.name + QStringLiteral(": der längste Eintrag hat ") + QString::number(longest) +
                                QStringLiteral(" Zeichen, kürzer als ") + QString::number(longest) +
                                QStringLiteral(" ist nicht möglich");
        }
    }
    // The decision waits until the loop has ended, so the caller gets the refusals for all fields
    // together and the table is still untouched.
    if (!refusals.isEmpty())
        return false;
    db::restructureTable(path, def);
    return true;
}

}  // namespace familydb
