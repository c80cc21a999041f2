/*
 * Supports the assignment of unknown tag paths to database fields: it offers the target fields of
 * a table, tests whether table and path go together, finds a path's row and words the result for
 * the log. The functions keep no state between calls, and the log lines take the rows as they are,
 * without repeating the fit test.
 */
#include "exchange/gedcom/tagassignment.h"

#include "familydb/fields.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"

namespace exchange::gedcom {

const QStringList& TagGridTitles() {
    static const QStringList titles{QStringLiteral("GEDCOM-Feld"), QStringLiteral("=> Tabelle"),
                                    QStringLiteral("=> Vorlind-Feld")};
    return titles;
}

QStringList TagTargetFields(db::Table& table) {
    QStringList names;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const db::Field field = table.field(i);
        const db::FieldType type = field.dataType();
        // Text fields of one character are left out, as they could hold no more than the first
        // letter of a value.
        if (type == db::FieldType::Memo || (type == db::FieldType::Alpha && field.size() > 1)) names << field.fieldName();
    }
    return names;
}

// A table other than these three, or an empty name, fits no path.
bool TagTableFitsPath(const QString& table, const QString& path) {
    namespace t = familydb::tables;
    if (table == t::Ahnen || table == t::LebPhasen) return path.startsWith(QLatin1String("INDI"));
    if (table == t::Ehen) return path.startsWith(QLatin1String("FAM"));
    return false;
}

int FindTagRow(const QList<TagAssignment>& rows, const QString& path) {
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].path == path) return i;
    return -1;
}

QStringList TagAssignmentLogLines(const QList<TagAssignment>& rows) {
    QStringList lines;
    for (const TagAssignment& r : rows) {
        QString path = r.path;
        path.replace(QLatin1String(" \\ "), QLatin1String(":"));
        lines << (r.assigned() ? path + QStringLiteral("\t => ") + r.table + QStringLiteral(" (") + r.field + u')'
                               : path + QStringLiteral("\t => ignoriert"));
    }
    return lines;
}

}  // namespace exchange::gedcom
