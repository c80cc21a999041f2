#include "familydb/subrecords.h"

#include "common/dates.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/media.h"
#include "platform/db/table.h"

#include <memory>

namespace familydb {

namespace f = familydb::fields;

namespace {

int shownPerson(FamilyDatabase& db) {
    return rows::usable(db.ATab) && !db.ATab->isEmpty() ? rows::number(db.ATab, f::PN) : 0;
}

void watchNumbering(FamilyDatabase& db, db::Table* table, bool preferFirst) {
    // The number is found before the insert (the table may move to read it) and given to
    // the new row after it.
    auto next = std::make_shared<int>(0);
    FamilyDatabase* database = &db;
    table->beforeInsert.subscribe(&db, [database, next](db::Table& t) {
        if (database->isBusy())
            return;
        const int pn = shownPerson(*database);
        *next = pn > 0 ? media::NextFolgeOf(t, pn) : 9;
    });
    table->afterInsert.subscribe(&db, [database, next, preferFirst](db::Table& t) {
        if (database->isBusy())
            return;
        const int pn = shownPerson(*database);
        if (pn > 0)
            t.setValue(f::PN, pn);
        t.setValue(f::Folge, *next);
        if (preferFirst && *next == 9)
            t.setValue(f::Vorzug, QStringLiteral("X"));
    });
}

}  // namespace

bool IsPersonDateField(const QString& field) {
    for (const QString* name : {&f::GebDat, &f::TaufDat, &f::SterDat, &f::BestDat, &f::GebDat2, &f::SterDat2})
        if (field.compare(*name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void StoreEmptyPersonDatesInOneForm(db::Table& persons) {
    // Runs before every post of a person (an import posts each person twice): the fields are
    // found through the table's cache of names, not its definition.
    for (const QString* name : {&f::GebDat, &f::TaufDat, &f::SterDat, &f::BestDat, &f::GebDat2, &f::SterDat2}) {
        const db::Field field = persons.findField(*name);
        if (!field.isValid())
            continue;
        const QString value = field.value().toString();
        const QString stored = StoredDateValue(value);
        if (stored != value)
            field.setValue(stored);
    }
}

void WatchSubRecordEdits(FamilyDatabase& db) {
    // Every post of a person (the person page, a grid, a service) stores an empty date in one
    // form: the lists and terms that look for "no date" rely on it.
    db.ATab->beforePost.subscribe(&db, [](db::Table& t) { StoreEmptyPersonDatesInOneForm(t); });
    watchNumbering(db, db.LTab, true);
    watchNumbering(db, db.MedTab, false);
    db.MedTab->beforePost.subscribe(&db, [](db::Table& t) {
        t.setValue(f::Datum, PadMissingDay(rows::text(&t, f::Datum)));
        t.setValue(f::D, rows::text(&t, f::D).toLower());
        t.setValue(f::Art, media::ArtWhenStored(rows::text(&t, f::Art), rows::text(&t, f::Datei)));
        t.setValue(f::Vorzug, rows::text(&t, f::Vorzug).toUpper());
    });
    FamilyDatabase* database = &db;
    auto save = [database](db::Table& t) {
        if (!database->isBusy())
            t.flushBuffers();
    };
    db.MedTab->afterPost.subscribe(&db, save);
    db.MedTab->afterDelete.subscribe(&db, [](db::Table& t) { t.flushBuffers(); });
    db.LTab->afterDelete.subscribe(&db, [](db::Table& t) { t.flushBuffers(); });
}

}  // namespace familydb
