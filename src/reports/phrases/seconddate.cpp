/*
 * Reads a second date from the main form's open tables and returns it as text; birth and death
 * dates go through DateKeyToDisplay, the marriage date is used as read.
 */
#include "reports/phrases/seconddate.h"

#include "common/dates.h"
#include "familydb/globals.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"

QString SecondDate(int kind) {
    if (!HasSecondDates || !FormA)
        return QString();
    QString text;
    auto read = [](db::Table* t, const char* field) {
        if (!t || !t->isActive() || t->isEmpty())
            return QString();
        const db::Field f = t->findField(QString::fromLatin1(field));
        return f.isValid() ? f.asString() : QString();
    };
    switch (kind) {
    case 1: text = DateKeyToDisplay(read(FormA->ATab, "GebDat2")); break;
    case 2: text = DateKeyToDisplay(read(FormA->ATab, "SterDat2")); break;
    case 3: text = read(FormA->ETab, "Datum2"); break;
    default: return QString();
    }
    // A date mask with nothing filled in trims to ".  ." and counts as empty.
    if (text.trimmed().isEmpty() || text.trimmed() == QLatin1String(".  ."))
        return QString();
    return text;
}
