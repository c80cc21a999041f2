/*
 * Runs the upkeep commands on the database's files: packing, rebuilding indexes, replacing one
 * person by another, changing the fields of tables and inverting call-name marks. Commands that
 * close the database first note the current PN, then do the file work and finish with `reopen`,
 * which returns to that person. Replacing a person takes several calls that share a ReplaceState:
 * RememberPerson1, ConfirmReplacePerson, then ReplacePerson, which does nothing unless `confirmed`
 * is set. ConfirmReplacePerson gives the user's answer only as its return value. Commands mostly
 * report their outcome to the user themselves.
 */
#include "familydb/tablemaintenance.h"

#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/bulkservices.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/linking.h"
#include "familydb/schema.h"
#include "platform/db/batchmove.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>


namespace familydb {

namespace f = fields;

namespace {

const QString kCrlf = QStringLiteral("\r\n");

QString tableError(const QString& name, const db::DbError& e) { return name + QStringLiteral(": ") + e.message(); }

// Reopens the database after a command that needed its tables closed.
void reopen(FamilyDatabase& db, int pn) {
    QString failures;
    // A pn of 0 stands for no person: the database is opened, but no position is restored.
    if (db.OpenDBank(failures) && pn > 0) {
        db.state().CurrentPN = pn;
        db.GoToPN(pn);
    }
}

// Gives 0 when the person table is absent, closed or empty, so callers can test the result with ">
// 0" before falling back to the stored number.
int currentPN(FamilyDatabase& db) {
    return db.ATab && db.ATab->isActive() && !db.ATab->isEmpty() ? db.ATab->value(f::PN).toInt() : 0;
}

}  // namespace

// ------------------------------------------------------------------ packing

int PackTables(const QString& folder, const QStringList& names, QString* failed) {
    // Packing stops at the first failure, and the tables before it stay packed. If the third of
    // four names fails, the result is 2 and `failed` names the third.
    int packed = 0;
    for (const QString& name : names) {
        const QString path = db::findFileNoCase(folder, name);
        try {
            db::packTable(path);
        } catch (const db::DbError& e) {
            if (failed)
                *failed = tableError(path, e);
            break;
        }
        ++packed;
    }
    return packed;
}

bool PackMainTables(FamilyDatabase& db) {
    // Must be read before CloseDBank, since a closed table yields 0; the number kept in the state
    // is the fallback.
    const int pn = currentPN(db) > 0 ? currentPN(db) : db.state().CurrentPN;
    const QString folder = db.state().DatabaseDir;
    const QStringList names = {tables::Ahnen, tables::Ehen, tables::LebPhasen, tables::Medien,
                               db.state().KekTableName, tables::Verbund};
    QString failed;
    {
        // The guards live in this inner block, so they have ended before the database is reopened
        // and a message appears.
        BusyGuard busy(db);
        WaitCursorGuard wait;
        db.CloseDBank();
        PackTables(folder, names, &failed);
    }
    // Reopening comes before the check for a failure, so the user has the database back in either
    // case.
    reopen(db, pn);
    if (!failed.isEmpty()) {
        ui::interaction().showMessage(3, failed);
        return false;
    }
    ui::interaction().showMessage(1, QStringLiteral("Haupttabellen neu gepackt"));
    return true;
}

bool PackLookupTables(FamilyDatabase& db) {
    const QStringList names = {tables::Orte,    tables::Berufe,  tables::FNamen, tables::VNamen,
                               tables::TodesUrs, tables::Abkuerz, tables::Quellen};
    QString failed;
    {
        WaitCursorGuard wait;
        PackTables(db.state().LookupDir, names, &failed);
    }
    // An empty text means success, because tableError produces at least its separator.
    if (!failed.isEmpty()) {
        ui::interaction().showMessage(3, failed);
        return false;
    }
    ui::interaction().showMessage(1, QStringLiteral("Nachschlagetabellen neu gepackt"));
    return true;
}

bool PackReloadTables(FamilyDatabase& db) {
    const QString folder = db.state().NameReloadDir;
    // The tables are handled one at a time, so the message can name the table concerned. After a
    // failure the remaining ones are not tried, while those already packed stay so.
    for (const QString& name : {tables::BerufeNL, tables::VNamenNL, tables::TodesUrsNL, tables::AbkuerzNL}) {
        const QString path = db::findFileNoCase(folder, name);
        if (!db::isTableFile(path)) {
            ui::interaction().showMessage(2, folder + name + QStringLiteral(" kann nicht geöffnet werden!"));
            return false;
        }
        QString failed;
        // With a single name in the list, any result other than 1 means that this table failed.
        if (PackTables(folder, {name}, &failed) != 1) {
            ui::interaction().showMessage(2, folder + name + QStringLiteral(" kann nicht geöffnet werden!") + kCrlf +
                                                 failed);
            return false;
        }
    }
    ui::interaction().showMessage(1, QStringLiteral("Nachladetabellen neu gepackt"));
    return true;
}

// ------------------------------------------------------------------ indexes

QString RegenerateTableIndexes(const QString& path, const QList<db::IndexDef>& indexes) {
    db::TableDef def;
    // The table object exists only inside this block, so it is gone before the file is
    // restructured under the same path.
    try {
        db::Table t;
        t.setTableName(path);
        def = t.definition();
    } catch (const db::DbError& e) {
        return tableError(path, e);
    }
    // An index over a field the table lacks is left out (an older layout may lack the field,
    // and the table is usable without the index); nothing else is left out silently.
    def.indexes.clear();
    // An index is kept only if each of its fields exists: one over PN;Folge is dropped when either
    // is absent.
    for (const db::IndexDef& ix : indexes) {
        bool present = true;
        for (const QString& field : ix.fieldList())
            present = present && def.findField(field);
        if (present)
            def.indexes.append(ix);
    }
    try {
        // The fields are passed on as they were read; only the index list differs from the stored
        // definition.
        db::restructureTable(path, def);
    } catch (const db::DbError& e) {
        // Duplicate keys get a message of their own, because they come from the table's data and
        // not from a file that cannot be read.
        if (e.kind() == db::ErrorKind::KeyViolation)
            return QFileInfo(path).fileName() + QStringLiteral(": doppelte Schlüssel, Indizes unverändert (") +
                   e.message() + QStringLiteral(")");
        return tableError(path, e);
    }
    return QString();
}

// `tag` selects the group: 1 the main tables, 2 the lookup tables, 3 the name reload tables, 4 the
// place reload tables. Another value returns an empty list before the database is closed. The work
// list is complete before the closing; each table's problem is collected and the remaining ones
// are still processed.
QStringList RegenerateIndexes(FamilyDatabase& db, int tag) {
    const DatabaseState& s = db.state();
    struct Item {
        QString folder, name;
        QList<db::IndexDef> indexes;
    };
    QList<Item> items;
    // Takes the indexes from the program's own definition of the table; a name without a
    // definition is left out of the work list.
    const auto standard = [&](const QString& folder, const QString& name) {
        db::TableDef def;
        if (definitionFor(name, def))
            items.append({folder, name, def.indexes});
    };
    switch (tag) {
    case 1:
        for (const QString& n : {tables::Ahnen, tables::Ehen, tables::LebPhasen})
            standard(s.DatabaseDir, n);
        // These tables are found by listing the folder, because there can be several of them under
        // names that share a prefix.
        for (const QString& n : db::listTables(s.DatabaseDir, tables::KekulePrefix + QStringLiteral("*") + tables::TableSuffix))
            standard(s.DatabaseDir, n);
        standard(s.DatabaseDir, tables::Verbund);
        standard(s.DatabaseDir, tables::Medien);
        break;
    case 2:
        for (const QString& n : {tables::Orte, tables::Berufe, tables::FNamen, tables::VNamen, tables::TodesUrs,
                                 tables::Abkuerz, tables::Quellen})
            standard(s.LookupDir, n);
        break;
    case 3:
        for (const QString& n : {tables::BerufeNL, tables::VNamenNL, tables::TodesUrsNL, tables::AbkuerzNL})
            standard(s.NameReloadDir, n);
        break;
    case 4:
        // Each file in this folder gets the same index list, whatever its name.
        for (const QString& n : db::listTables(s.PlaceReloadDir, QStringLiteral("*.db")))
            items.append({s.PlaceReloadDir, n, reloadPlacesDef().indexes});
        break;
    default:
        return {};
    }
    const int pn = currentPN(db) > 0 ? currentPN(db) : s.CurrentPN;
    QStringList problems;
    {
        WaitCursorGuard wait;
        db.CloseDBank();
        for (const Item& item : items) {
            const QString path = db::findFileNoCase(item.folder, item.name);
            // A table that does not exist is passed over and does not count as a problem.
            if (!QFileInfo(path).isFile())
                continue;
            db.listener().statusText(2, item.name + QStringLiteral(" Indizes werden generiert"));
            const QString problem = RegenerateTableIndexes(path, item.indexes);
            if (!problem.isEmpty())
                problems << problem;
        }
        db.listener().statusText(2, QString());
    }
    reopen(db, pn);
    if (!problems.isEmpty())
        ui::interaction().showMessage(2, problems.join(kCrlf));
    ui::interaction().showMessage(1, QStringLiteral("Indizes neu erstellt"));
    return problems;
}

// ------------------------------------------------------------------ replacing a person

QString PersonLine(FamilyDatabase& db) {
    // Describes the current row of the person table, so the caller must have moved to the right
    // person first.
    db::Table& a = *db.ATab;
    return a.value(f::PN).toString() + QLatin1Char(' ') + a.value(f::FName).toString() + QLatin1Char(' ') +
           a.value(f::VName).toString() + QStringLiteral(" *") + DateKeyToDisplay(a.value(f::GebDat).toString()) +
           QLatin1Char(' ') + a.value(f::GebOrt).toString();
}

void RememberPerson1(FamilyDatabase& db, ReplaceState& state) {
    // A fresh state drops what an earlier choice left behind, so an old second person cannot be
    // combined with the new first one.
    state = ReplaceState();
    state.person1PN = db.ATab->value(f::PN).toInt();
    const QString sex = db.ATab->value(f::Geschl).toString();
    // An empty field becomes a blank, which lets two persons without an entry pass the later
    // comparison.
    state.person1Sex = sex.isEmpty() ? QLatin1Char(' ') : sex.at(0);
    state.person1Line = PersonLine(db);
}

// Checks the second person and asks the user. After the first check the database moves to that
// person and stays there. A "no" leaves person2PN filled in, so a caller has to go by the return
// value and not by the state.
bool ConfirmReplacePerson(FamilyDatabase& db, ReplaceState& state, int pn2) {
    ui::Interaction& user = ui::interaction();
    bool result = false;
    if (pn2 == state.person1PN) {
        user.beep();
        user.showMessage(3, QStringLiteral("Das ist dieselbe Person!!"));
    } else if (!db.GoToPN(pn2)) {
        user.showMessage(3, QStringLiteral("PN ") + QString::number(pn2) + QStringLiteral(" nicht gefunden"));
    } else {
        const QString sex = db.ATab->value(f::Geschl).toString();
        const QChar sex2 = sex.isEmpty() ? QLatin1Char(' ') : sex.at(0);
        // Persons of different sex are refused, since ReplacePerson chooses the father or mother
        // column by the first person's sex alone. This path clears the second person and returns
        // without the closing message.
        if (sex2 != state.person1Sex) {
            user.showMessage(3, QStringLiteral("Die beiden Personen sind geschlechtsverschieden!"));
            state.person2PN = 0;
            state.person2Sex = QLatin1Char(' ');
            return false;
        }
        state.person2PN = pn2;
        state.person2Sex = sex2;
        // Person 1 as it stands now, not as it was remembered.
        PersonSnapshot person1;
        if (db.GoToPN(state.person1PN))
            for (const QString& field : {f::GebDat, f::GD, f::TaufDat, f::TD})
                person1.fields.insert(field, db.ATab->value(field).toString());
        // Back to the second person, because PersonLine in the question below reads the current
        // row.
        db.GoToPN(pn2);
        // If the first person can no longer be found, the snapshot is empty and the question shows
        // no age difference.
        const QString age = person1.fields.isEmpty() ? QString() : AgeDifferenceText(db, person1);
        if (db.options().checked(options::MusikBox))
            user.beep();
        result = user.askYesNo(QStringLiteral("Soll die Person \r\n") + state.person1Line + QStringLiteral("\r\n\r\n") +
                                   QStringLiteral("durch die Person") + kCrlf + PersonLine(db) +
                                   QStringLiteral("\r\n\r\n") + QStringLiteral("ersetzt werden?") + kCrlf +
                                   QStringLiteral("Altersunterschied =") + age,
                               ui::QuestionKind::Confirmation);
    }
    if (!result)
        user.showMessage(1, QStringLiteral("Eine Ersetzung ist nicht möglich."));
    return result;
}

namespace {

// Rows of t whose `field` equals oldPN, found through an index on that field (or a walk),
// as the values of the primary key's first field; collected before anything changes.
QList<QVariant> collectKeys(db::Table& t, const QString& field, int oldPN, const QString& keyField) {
    QList<QVariant> keys;
    // A range left over from earlier use would hide rows from the search.
    t.cancelRange();
    const db::TableDef def = t.definition();
    QString index;
    for (const db::IndexDef& ix : def.indexes) {
        // Only an index that begins with the field will do, because the range below is set on its
        // first column.
        if (ix.fieldList().value(0).compare(field, Qt::CaseInsensitive) == 0) {
            index = ix.fields;
            break;
        }
    }
    if (!index.isEmpty()) {
        t.setIndexFieldNames(index);
        t.setRange({oldPN}, {oldPN});
        for (t.first(); !t.eof(); t.next())
            keys.append(t.value(keyField));
        t.cancelRange();
    } else {
        for (t.first(); !t.eof(); t.next()) {
            if (t.value(field).toInt() == oldPN)
                keys.append(t.value(keyField));
        }
    }
    // Callers look the rows up again with findKey on the primary key, so the table must leave the
    // search index.
    t.setIndexName(QString());
    return keys;
}

int replaceField(db::Table& t, const QString& field, const QString& keyField, int oldPN, int newPN) {
    // Keys are gathered before the first edit: changing the field would take the row out of the
    // range being walked and upset the loop.
    const QList<QVariant> keys = collectKeys(t, field, oldPN, keyField);
    for (const QVariant& k : keys) {
        if (!t.findKey({k}))
            continue;
        t.edit();
        t.setValue(field, newPN);
        t.post();
    }
    return keys.size();
}

// A table keyed on PN;Folge: the rows move to newPN; a Folge newPN already has is raised
// until it is free, so nothing is retried blindly.
int replaceSequenced(db::Table& t, int oldPN, int newPN) {
    // Example: the old person has 9 and 12, the new one also 9 and 12. The 9 moves to 10 and the
    // 12 to 13.
    const QList<QVariant> moving = collectKeys(t, f::PN, oldPN, f::Folge);
    QSet<int> taken;
    for (const QVariant& v : collectKeys(t, f::PN, newPN, f::Folge))
        taken.insert(v.toInt());
    for (const QVariant& folge : moving) {
        // Rows are looked up by their old pair of PN and Folge, which stays valid until this very
        // row is changed.
        if (!t.findKey({oldPN, folge}))
            continue;
        int target = folge.toInt();
        while (taken.contains(target))
            ++target;
        // Numbers given out in this run count as taken too. With 9 and 10 moving to a person who
        // has 9, the first becomes 10 and the second 11.
        taken.insert(target);
        t.edit();
        t.setValue(f::PN, newPN);
        t.setValue(f::Folge, target);
        t.post();
    }
    return moving.size();
}

// ReplacePNInTables: every table of folder matching mask with a field PN whose name starts
// with the mask's part before "*" or that is not a program table. Returns the tables changed.
int replaceInTables(FamilyDatabase& db, const QString& folder, const QString& mask, int oldPN, int newPN,
                    QStringList& conflicts) {
    // "Kek*.db" gives the prefix "kek", while "*.db" gives an empty one, so with that mask the
    // program's own tables are left out.
    const QString prefix = mask.left(mask.indexOf(QLatin1Char('*'))).toLower();
    int count = 0;
    for (const QString& name : db::listTables(folder, mask)) {
        const bool prefixed = !prefix.isEmpty() && name.toLower().startsWith(prefix);
        if (!prefixed && IsSystemTableName(name))
            continue;
        // The name is placed between double quotes in the SQL text, so a quote inside it would end
        // the identifier early.
        if (name.contains(QLatin1Char('"')))
            continue;
        {
            // The probe is confined to this block and is gone before the UPDATE opens the same
            // table.
            db::Table probe;
            probe.setDatabaseName(folder);
            probe.setTableName(name);
            if (!probe.definition().findField(f::PN))
                continue;
        }
        db.listener().statusText(2, QStringLiteral("UPDATE ") + name);
        try {
            db::execSqlStatement(folder,
                                 QStringLiteral("UPDATE \"") + name + QStringLiteral("\" SET PN = :n WHERE PN = :o"),
                                 {newPN, oldPN});
            // Counts tables on which the statement ran, even if no row in them matched.
            ++count;
        } catch (const db::DbError& e) {
            // A key violation means that the new number would duplicate a key in this table. The
            // table is noted and the loop goes on; other errors end the whole replacement.
            if (e.kind() != db::ErrorKind::KeyViolation)
                throw;
            ui::interaction().beep();
            conflicts << name;
        }
        db.listener().statusText(2, QString());
    }
    if (count > 0)
        ui::interaction().showMessage(0, folder + mask + QStringLiteral(":  ") + QString::number(count) +
                                             QStringLiteral("  Dateien bearbeitet"));
    return count;
}

}  // namespace

// Redirects the references from person 1 to person 2. A `tag` of 0 runs all five steps, 1 to 5
// just that one. Steps 1 to 3 commit separately, so an error in a later step leaves the earlier
// ones stored.
ReplaceResult ReplacePerson(FamilyDatabase& db, const ReplaceState& state, int tag) {
    ReplaceResult result;
    const int oldPN = state.person1PN;
    const int newPN = state.person2PN;
    // Without a confirmed state and two different positive numbers the result is returned empty
    // and no table is touched.
    if (!state.confirmed || oldPN <= 0 || newPN <= 0 || oldPN == newPN)
        return result;
    const bool male = state.person1Sex == QLatin1Char('m');
    FrozenDisplaysGuard frozen(db);
    BusyGuard busy(db);
    WaitCursorGuard wait;
    const auto step = [&](int s) { return tag == 0 || tag == s; };
    if (step(1)) {
        // Parent references and marriages share one transaction, so they change together or not at
        // all.
        db::TransactionGuard t({db.ATab, db.ETab});
        db.listener().statusText(2, QStringLiteral("UPDATE ") + tables::Ahnen);
        // Changes the parent column in the children's rows; person 1's own row is not altered by
        // this step.
        result.rows += replaceField(*db.ATab, male ? f::Vater : f::Mutter, f::PN, oldPN, newPN);
        db.listener().statusText(2, QStringLiteral("UPDATE ") + tables::Ehen);
        result.rows += replaceField(*db.ETab, male ? f::PNM : f::PNF, f::EN, oldPN, newPN);
        t.commit();
    }
    if (step(2)) {
        // Life phases and media are keyed by person and Folge, so they need replaceSequenced,
        // which avoids numbers the new person already uses.
        for (db::Table* table : {db.LTab, db.MedTab}) {
            db.listener().statusText(2, QStringLiteral("UPDATE ") + table->tableName());
            db::TransactionGuard t({table});
            result.rows += replaceSequenced(*table, oldPN, newPN);
            t.commit();
        }
    }
    if (step(3)) {
        db.listener().statusText(2, QStringLiteral("UPDATE ") + tables::Verbund);
        // The key field is taken from the table's definition. Without a primary index there is
        // nothing to find the collected rows by, and the step is skipped.
        const QString key = db.VbTab->definition().primaryIndex() ? db.VbTab->definition().primaryIndex()->fieldList().value(0)
                                                                  : QString();
        if (!key.isEmpty()) {
            db::TransactionGuard t({db.VbTab});
            // A person can stand in either of two columns of a connection, so both are searched.
            result.rows += replaceField(*db.VbTab, f::PN, key, oldPN, newPN);
            result.rows += replaceField(*db.VbTab, f::PNV, key, oldPN, newPN);
            t.commit();
        }
    }
    db.listener().statusText(2, QString());
    const QString folder = db.state().DatabaseDir;
    if (step(4))
        result.kekuleTables = replaceInTables(db, folder, QStringLiteral("Kek*.db"), oldPN, newPN, result.keyConflicts);
    if (step(5))
        result.workTables = replaceInTables(db, folder, QStringLiteral("*.db"), oldPN, newPN, result.keyConflicts);
    // Steps 4 and 5 write through SQL and not through this cursor, which therefore has to read its
    // rows again.
    if (db.KekTab && db.KekTab->isActive())
        db.KekTab->refresh();
    db.GoToPN(db.state().CurrentPN);
    return result;
}

// ------------------------------------------------------------------ places table

QString FreePlacesBackupName(const QString& folder) {
    // Returns the first free name: with Orte0.db and Orte1.db present it is Orte2.db. If 0 to 98
    // are all in use, the result is empty and callers must stop.
    for (int n = 0; n <= 98; ++n) {
        const QString name = QStringLiteral("Orte") + QString::number(n) + tables::TableSuffix;
        if (!QFileInfo::exists(db::findFileNoCase(folder, name)))
            return name;
    }
    return QString();
}

namespace {

int rowCount(const QString& path) {
    db::Table t;
    t.setTableName(path);
    t.setReadOnly(true);
    t.open();
    return t.recordCount();
}

}  // namespace

// Renames the old table to a backup, builds a new one and copies the rows across. The result is
// false if some rows were not stored, although the new table is then already in place; the backup
// still holds the old rows.
bool ExtendPlacesTable(FamilyDatabase& db) {
    ui::Interaction& user = ui::interaction();
    if (!user.askOkCancel(QStringLiteral("Wollen Sie wirklich Ihrer Orte.db neue Felder hinzufügen?"),
                          ui::QuestionKind::Warning))
        return false;
    const QString folder = db.state().LookupDir;
    const QString path = db::findFileNoCase(folder, tables::Orte);
    if (!QFileInfo(path).isFile())
        return false;
    // A table that has every field already (new ones are made so) is left as it is: nothing
    // to add, no backup to make.
    {
        db::Table probe;
        probe.setTableName(path);
        const db::TableDef def = probe.definition();
        QStringList missing;
        // Compares with the full definition, so a table lacking even one of its fields is rebuilt.
        for (const db::FieldDef& field : orteDef(true).fields)
            if (!def.findField(field.name))
                missing << field.name;
        if (missing.isEmpty()) {
            user.showMessage(1, QStringLiteral("Orte.db hat bereits alle Felder (''Foko-Id, gLaenge, gBreite''), ") +
                                    QStringLiteral("Orte.db bleibt unverändert"));
            return true;
        }
    }
    const QString backupName = FreePlacesBackupName(folder);
    if (backupName.isEmpty()) {
        user.showMessage(2, QStringLiteral("Orte.db: keine freie Sicherungsdatei Orte0.db bis Orte98.db, ") +
                                QStringLiteral("Orte.db bleibt unverändert"));
        return false;
    }
    const QString backup = folder + backupName;
    try {
        // The rename comes first because the new table takes over the old name. If it fails,
        // nothing has been created and nothing needs undoing.
        db::renameTable(path, backup);
    } catch (const db::DbError& e) {
        user.showMessage(3, tableError(path, e));
        return false;
    }
    const QString fresh = folder + tables::Orte;
    db::BatchMoveResult moved;
    int rows = 0;
    try {
        db.RebuildPlacesTable(backup, folder, tables::Orte);
        rows = rowCount(backup);
        if (rows >= 112)
            user.showMessage(1, QStringLiteral("Orte.db: Felder ''Foko-Id, gLaenge, gBreite'' werden hinzugefügt\r\n\r\n"
                                               "Dies könnte einige Zeit dauern!"));
        WaitCursorGuard wait;
        db::Table old;
        old.setTableName(backup);
        old.setReadOnly(true);
        old.open();
        moved = db::batchMove(old, fresh, db::BatchMode::Append);
    } catch (const db::DbError& e) {
        // Back to the old table, so the user keeps a working places table.
        QFile::remove(fresh);
        // A failure while restoring is not reported separately, so the message below still gives
        // the error that started it.
        try {
            db::renameTable(backup, fresh);
        } catch (const db::DbError&) {
        }
        user.showMessage(3, tableError(fresh, e));
        return false;
    }
    QString text = QStringLiteral("Orte.db: Erweiterung durchgeführt");
    text += kCrlf + kCrlf + QString::number(moved.moved) + QStringLiteral(" von ") + QString::number(rows) +
            QStringLiteral(" Orten übernommen, Sicherung: ") + backupName;
    if (moved.notStored() > 0)
        text += kCrlf + QString::number(moved.notStored()) + QStringLiteral(" Orte nicht übernommen:") + kCrlf +
                moved.messages.join(kCrlf);
    user.showMessage(moved.notStored() > 0 ? 2 : 1, text);
    return moved.notStored() == 0;
}

// Unlike ExtendPlacesTable, this works on the table itself and keeps a copy as backup. The row
// counts taken before and after decide the result.
bool ShrinkPlacesTable(FamilyDatabase& db) {
    ui::Interaction& user = ui::interaction();
    if (!user.askOkCancel(QStringLiteral("Wollen Sie wirklich Felder aus Ihrer Orte.db entfernen?"),
                          ui::QuestionKind::Warning))
        return false;
    const QString folder = db.state().LookupDir;
    const QString path = db::findFileNoCase(folder, tables::Orte);
    const QString backupName = FreePlacesBackupName(folder);
    if (backupName.isEmpty()) {
        user.showMessage(2, QStringLiteral("Orte.db: keine freie Sicherungsdatei Orte0.db bis Orte98.db, ") +
                                QStringLiteral("Orte.db bleibt unverändert"));
        return false;
    }
    int before = 0, after = 0;
    try {
        WaitCursorGuard wait;
        before = rowCount(path);
        // The copy must precede dropFields, because the contents of dropped columns survive only
        // there.
        db::copyTable(path, folder + backupName);
        db::Table probe;
        probe.setTableName(path);
        const db::TableDef def = probe.definition();
        QStringList drop;
        for (const QString& n : {QStringLiteral("Foko-Id"), f::GLaenge, QStringLiteral("gBreite")}) {
            // Only fields that exist are handed on; when none does, the table keeps its structure.
            if (def.findField(n))
                drop << n;
        }
        if (!drop.isEmpty())
            db::dropFields(path, drop);
        after = rowCount(path);
    } catch (const db::DbError& e) {
        user.showMessage(3, tableError(path, e));
        return false;
    }
    user.showMessage(1, QStringLiteral("Orte.db: Feldanpassung durchgeführt") + kCrlf + kCrlf + QString::number(after) +
                            QStringLiteral(" von ") + QString::number(before) +
                            QStringLiteral(" Orten erhalten, Sicherung: ") + backupName);
    return after == before;
}

// ------------------------------------------------------------------ second dates, call names

bool AddSecondDateFields(FamilyDatabase& db) {
    ui::Interaction& user = ui::interaction();
    if (!user.askYesNo(QStringLiteral("Sollen der Datenbank zweite Datumsfelder hinzugefügt werden?")))
        return false;
    const QString folder = db.state().DatabaseDir;
    const int pn = currentPN(db) > 0 ? currentPN(db) : db.state().CurrentPN;
    db.CloseDBank();
    // An error is remembered and not returned at once, so that the database closed above is
    // reopened on either path.
    bool ok = true;
    try {
        WaitCursorGuard wait;
        const QString ahnen = db::findFileNoCase(folder, tables::Ahnen);
        db::Table a;
        a.setTableName(ahnen);
        // Both fields are gathered first, so the person table is changed in one pass even when
        // both are added.
        QList<db::FieldDef> add;
        if (!a.definition().findField(f::GebDat2))
            add.append({f::GebDat2, db::FieldType::Alpha, 10});
        if (!a.definition().findField(f::SterDat2))
            add.append({f::SterDat2, db::FieldType::Alpha, 10});
        if (!add.isEmpty()) {
            user.showMessage(1, folder + QStringLiteral("Ahnen.db:") + QStringLiteral("\r\n\r\n") +
                                    QStringLiteral("Zweite Datumsfelder für Geburt und Tod werden hinzugefügt.") +
                                    QStringLiteral("\r\n\r\n") + QStringLiteral("Dies könnte einige Zeit dauern!"));
            db::addFields(ahnen, add);
        }
        const QString ehen = db::findFileNoCase(folder, tables::Ehen);
        db::Table e;
        e.setTableName(ehen);
        // Checked separately from the person table: if this part fails, fields already added there
        // remain, and a later run adds just what is still lacking.
        if (!e.definition().findField(f::Datum2)) {
            user.showMessage(1, folder + QStringLiteral("Ehen.db:") + QStringLiteral("\r\n\r\n") +
                                    QStringLiteral("Ein zweites Datumsfeld wird hinzugefügt.") +
                                    QStringLiteral("\r\n\r\n") + QStringLiteral("Dies könnte einige Zeit dauern!"));
            db::addFields(ehen, {{f::Datum2, db::FieldType::Alpha, 10}});
        }
    } catch (const db::DbError& e) {
        user.showMessage(3, e.message());
        ok = false;
    }
    reopen(db, pn);
    if (ok)
        user.showMessage(1, QStringLiteral("Die neuen Datumsfelder wurden hinzugefügt"));
    return ok;
}

QString InvertCallNameMarks(const QString& givenNames) {
    // With a single name there is no choice of call name, so the text comes back unchanged.
    if (!givenNames.contains(QLatin1Char(' ')))
        return givenNames;
    const QChar mark(0x00B0);
    // Example: "Anna° Maria" becomes "Anna Maria°". Double blanks yield empty parts, which are
    // kept so that joining restores the spacing. A part ending in neither the mark nor a letter,
    // such as "H.", stays as it is.
    QStringList names = givenNames.split(QLatin1Char(' '));
    for (QString& n : names) {
        if (n.isEmpty())
            continue;
        if (n.back() == mark)
            n.chop(1);
        else if (IsLetter(n.back()))
            n.append(mark);
    }
    return names.join(QLatin1Char(' '));
}

int InvertCallNames(FamilyDatabase& db) {
    db::Table& a = *db.ATab;
    const int pn = currentPN(db);
    int changed = 0;
    {
        FrozenDisplaysGuard frozen(db);
        BusyGuard busy(db);
        // Walks in key order, because under an index on names a changed given name could move the
        // row and disturb the loop.
        a.setIndexName(QString());
        // One transaction spans the whole walk, so an error part-way leaves no mixture of inverted
        // and old marks.
        db::TransactionGuard t({&a});
        for (a.first(); !a.eof(); a.next()) {
            const QString old = a.value(f::VName).toString();
            const QString inverted = InvertCallNameMarks(old);
            // Rows that would not change are not posted and not counted.
            if (inverted == old)
                continue;
            a.edit();
            a.setValue(f::VName, inverted);
            a.post();
            ++changed;
        }
        t.commit();
        a.flushBuffers();
    }
    // The walk has moved the cursor to the end, so the person shown before is brought back, after
    // the display and busy guards have ended.
    if (pn > 0)
        db.GoToPN(pn);
    ui::interaction().showMessage(0, QStringLiteral("Fertig"));
    return changed;
}

}  // namespace familydb
