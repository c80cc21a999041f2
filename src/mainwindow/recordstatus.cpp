/*
 * Derives the text from the table's state alone, testing closed, inserting, empty and unknown
 * position in that order; inserting with a count of 0 therefore gives "Neuer Datensatz (bisher
 * 0)", not an empty text.
 */
#include "mainwindow/recordstatus.h"

#include "platform/db/table.h"

namespace recordstatus {

QString RecordPositionText(const db::Table& table) {
    if (!table.isActive())
        return QString();
    const int count = table.recordCount();
    if (table.state() == db::TableState::Insert)
        return QStringLiteral("Neuer Datensatz (bisher %1)").arg(count);
    if (table.isEmpty())
        return QString();
    const int position = table.recNo();
    if (position <= 0)
        return QStringLiteral("%1 Datensätze").arg(count);
    return QStringLiteral("Datensatz %1 von %2").arg(position).arg(count);
}

}  // namespace recordstatus
