// The steps of opening a database that need no window: the question before opening a
// database marked open, bringing the lookup folder's tables up to date, and opening the
// family tables so that an error in the middle leaves nothing half-open.

#include "common/showmessage.h"
#include "familydb/creators.h"
#include "familydb/dberrorreport.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/schema.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QFileInfo>

namespace familydb {

namespace {

const QString kCrlf = QStringLiteral("\r\n");

int countRows(const QString& path) {
    db::Table t;
    t.setTableName(path);
    t.open();
    return t.recordCount();
}

// The Orte.db layout with the sizes of the old table where they are larger (so no value is
// cut) and the old table's own further fields kept at the end.
db::TableDef placesLayoutFor(const db::TableDef& old) {
    db::TableDef def = orteDef(old.findIndexByName(QStringLiteral("Sindex")) != nullptr);
    for (db::FieldDef& f : def.fields) {
        if (const db::FieldDef* o = old.findField(f.name)) {
            if (f.type == db::FieldType::Alpha && o->type == db::FieldType::Alpha && o->size > f.size)
                f.size = o->size;
        }
    }
    for (const db::FieldDef& o : old.fields) {
        if (!def.findField(o.name))
            def.fields << o;
    }
    return def;
}

}  // namespace

void FamilyDatabase::RebuildPlacesTable(const QString& sourcePath, const QString& folder, const QString& tableName) {
    db::TableDef def = orteDef(true);
    if (QFileInfo(sourcePath).isFile()) {
        db::Table old;
        old.setTableName(sourcePath);
        old.open();
        const db::TableDef noted = old.definition();
        for (db::FieldDef& f : def.fields) {
            const db::FieldDef* o = noted.findField(f.name);
            if (o && f.type == db::FieldType::Alpha && o->size > f.size)
                f.size = o->size;
        }
    }
    db::Table created;
    created.setDatabaseName(folder);
    created.setTableName(tableName);
    created.setDefinitionForCreate(def);
    created.createTable();
}

bool FamilyDatabase::ConfirmOpenMarked() {
    if (!state_.DBStatus)
        return true;
    if (options().checked(options::MusikBox))
        ui::interaction().beep();
    const QString q = QStringLiteral("Zu öffnende Datenbank\r\n") + state_.DatabaseDir + kCrlf + QStringLiteral("ist") +
                      kCrlf + QStringLiteral("- entweder nicht ordnungsgemäß geschlossen worden") + kCrlf +
                      QStringLiteral("- oder bereits in Benutzung.") + kCrlf + kCrlf + QStringLiteral("Fortfahren?");
    return ui::interaction().askYesNo(q, ui::QuestionKind::Warning);
}

void FamilyDatabase::PrepareLookupTables() {
    // A lookup folder of an older database has no sources table; it gets an empty one.
    if (!QFileInfo(state_.LookupDir + tables::Quellen).isFile()) {
        db::Table creator;
        createProgramTable(creator, state_.LookupDir, tables::Quellen);
    }
    AddPraeposField(state_.LookupDir + tables::Orte);
}

void FamilyDatabase::AddPraeposField(const QString& path) {
    if (!QFileInfo(path).isFile())
        return;
    db::TableDef old;
    int before = 0;
    {
        db::Table ort;
        ort.setTableName(path);
        ort.open();
        if (ort.hasField(fields::Praepos))
            return;
        old = ort.definition();
        before = ort.recordCount();
    }
    ShowMessageKind(QStringLiteral("Orte.db: Feld ''Praepos'' wird hinzugefügt\r\n\r\nDies könnte einige Zeit dauern!"), 1);
    QString failure;
    int after = -1;
    {
        WaitCursorGuard wait;
        try {
            // All rows go in one transaction into a new file that replaces the old one only
            // when complete; a failure leaves the old table untouched.
            db::restructureTable(path, placesLayoutFor(old));
            after = countRows(path);
            if (after != before)
                failure = QStringLiteral("%1 von %2 Datensätzen übernommen").arg(after).arg(before);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (failure.isEmpty())
        ShowMessageKind(QStringLiteral("Orte.db: Feldanpassung durchgeführt") + kCrlf + kCrlf +
                            QStringLiteral("%1 Datensätze übernommen").arg(after),
                        1);
    else
        ShowMessageKind(QStringLiteral("Orte.db: Feldanpassung nicht durchgeführt") + kCrlf + kCrlf + failure + kCrlf +
                            kCrlf + QStringLiteral("Die bisherige Tabelle bleibt unverändert."),
                        3);
}

void FamilyDatabase::ReportOpenFailure(const std::exception& e) {
    ShowMessageKind(QStringLiteral("Datenbank kann nicht geöffnet werden:") + kCrlf + kCrlf + state_.DatabaseDir + kCrlf +
                        QString::fromUtf8(e.what()),
                    3);
    showDbError(e);
}

FamilyDatabase::OpenOutcome FamilyDatabase::OpenFamilyTables(QString& failures) {
    failures.clear();
    try {
        if (OpenDBank(failures))
            return OpenOutcome::Opened;
        return OpenOutcome::MainTableFailed;
    } catch (const std::exception& e) {
        // An error in the middle of the opening is reported and the database closed again,
        // so that no half-opened database is left behind.
        setMovedWhileFrozen(false);
        ReportOpenFailure(e);
    }
    CloseDBank();
    return OpenOutcome::Failed;
}

}  // namespace familydb
