/*
 * Works through whole tables for the sake of place names: it lists or deletes entries of the
 * places table that no family record uses, replaces one place by another in the family tables, and
 * posts, creates or copies places tables. PlaceFields is the one list that both the search for
 * used names and the replacement follow. Both start only when mainTablesIdle finds no main table
 * in edit, because they move the cursors of those tables. The runs that change many records do so
 * inside a transaction, and questions to the user come before the first change.
 */
#include "places/placesmaintenance.h"
#include "common/safefilewriter.h"

#include "common/charclasses.h"
#include "common/fileservices.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/schema.h"
#include "places/orteconstants.h"
#include "places/placestring.h"
#include "platform/db/batchmove.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

namespace places {

namespace f = fields::orte;
namespace ff = familydb::fields;
using textclass::trimmed;

// A field that holds places has to be listed here. If it were left out, UnusedPlaces would take
// its places for unused and ReplacePlace would pass it over.
QList<PlaceFieldsOfTable> PlaceFields(FamilyDatabase& database) {
    return {
        {database.ATab, {ff::GebOrt, ff::TaufOrt, ff::SterOrt, ff::BestOrt, ff::Herkunft}},
        {database.LTab, {ff::Ort}},
        {database.ETab, {ff::Ort}},
    };
}

// Collects each possible reading of the text, rather one too many than one too few: a surplus name
// merely keeps an entry in the places table, while a missing one would let a used place be
// deleted.
QStringList PlaceNamesOfField(const QString& text) {
    QStringList names;
    const auto add = [&names](const QString& name) {
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    };
    // The plain reading of the field: the name before separator and suffix.
    QString plain = text, zusatz, tz, suffix;
    SplitPlaceName(plain, zusatz, tz, suffix);
    add(plain);
    // The full grammar: markers, country code and postcode go first. A text in lower case
    // is read too ("musterstadt" names the place Musterstadt).
    QString cleaned = text;
    ReplaceAll(cleaned, QStringLiteral("(?)"), QString());
    ReplaceAll(cleaned, QStringLiteral("?"), QString());
    QString rest, plz, nat;
    SplitCountryPostcode(cleaned, rest, plz, nat);
    // What is left in front of the first letter cannot begin a name: a rest of "- Ulm" becomes
    // "Ulm".
    while (!rest.isEmpty() && !textclass::isLetter(rest.front()))
        rest.remove(0, 1);
    QString name = rest;
    zusatz.clear();
    tz.clear();
    suffix.clear();
    SplitPlaceName(name, zusatz, tz, suffix);
    add(name);
    // A country-like first word ("Au Musterstadt") might be part of the name: the text
    // without the country split counts as well.
    QString whole = trimmed(cleaned);
    zusatz.clear();
    SplitPlaceName(whole, zusatz, tz, suffix);
    add(whole);
    return names;
}

namespace {

// Every name the place fields use, lower-cased.
QSet<QString> usedPlaceNames(FamilyDatabase& database) {
    // The names are kept in lower case, and UnusedPlaces lowers the entry's name in the same way
    // before it looks it up. Changing one side alone would make used places appear unused.
    QSet<QString> used;
    for (const PlaceFieldsOfTable& t : PlaceFields(database)) {
        if (!t.table || !t.table->isActive())
            continue;
        db::ReadGuard read{t.table};
        // A range left on the table would hide records, and the places named only there would
        // count as unused.
        t.table->cancelRange();
        t.table->setIndexName(QString());
        // The fields are resolved once before the loop, and those the table does not have are left
        // out, so the loop need not check for them at each record.
        QList<db::Field> fields;
        for (const QString& name : t.fields)
            if (t.table->hasField(name))
                fields << t.table->fieldByName(name);
        for (t.table->first(); !t.table->eof(); t.table->next()) {
            for (const db::Field& fld : fields) {
                const QString v = fld.asString();
                if (v.isEmpty())
                    continue;
                for (const QString& name : PlaceNamesOfField(v))
                    used.insert(name.toLower());
            }
        }
        t.table->first();
    }
    return used;
}

bool mainTablesIdle(FamilyDatabase& database) {
    // The names are gathered first, so that one message tells the user about all the tables still
    // in edit.
    QStringList editing;
    for (db::Table* t : {database.ATab, database.ETab, database.LTab})
        if (t && t->isActive() && t->state() != db::TableState::Browse)
            editing << QFileInfo(t->tableName()).fileName();
    if (editing.isEmpty())
        return true;
    if (editing.size() > 1)
        ui::interaction().showMessage(2, QStringLiteral("Tabellen \r\n\r\n") + editing.join(QStringLiteral("   ")) +
                                             QStringLiteral("\r\n\r\n sind noch in Bearbeitung!"));
    else
        ui::interaction().showMessage(2, QStringLiteral("Tabelle \r\n\r\n") + editing.front() +
                                             QStringLiteral("\r\n\r\n ist noch in Bearbeitung!"));
    return false;
}

}  // namespace

UnusedPlacesRun UnusedPlaces(FamilyDatabase& database, db::Table& orte, bool deleteThem,
                             const QDateTime& now, const std::function<void(const QString&)>& openFile) {
    UnusedPlacesRun run;
    if (!mainTablesIdle(database))
        return run;
    if (deleteThem && !ui::interaction().askYesNo(QStringLiteral("Möchten Sie tatsächlich die unbenützten Einträge löschen?"),
                                                  ui::QuestionKind::Warning))
        return run;
    run.ran = true;
    familydb::FrozenDisplaysGuard frozen(database);
    familydb::WaitCursorGuard wait;
    // The complete set has to exist before the first entry is judged, since a single record
    // anywhere in the three tables is enough to keep a place.
    const QSet<QString> used = usedPlaceNames(database);

    {
        // Busy state and transaction end with this block, before messages and report. A report
        // that cannot be written therefore leaves the deletions in force.
        familydb::BusyGuard busy(database);
        db::TransactionGuard transaction{&orte};
        // Without this, a filter set in the places window would limit the run to the entries it
        // shows.
        orte.setFiltered(false);
        orte.setIndexFieldNames(f::PrimaryOrder);
        orte.first();
        while (!orte.eof() && !orte.isEmpty()) {
            const QString name = orte.value(f::Ort).toString();
            if (used.contains(name.toLower())) {
                orte.next();
                continue;
            }
            // One line for each record, not for each name: a place stored with three additions
            // appears three times and counts as three.
            run.names << name;
            // Exactly one of the two steps moves the cursor on. A next() after the delete would
            // pass over a record without checking it.
            if (deleteThem)
                orte.deleteRecord();  // stands on the record that followed
            else
                orte.next();
        }
        transaction.commit();
    }

    // The word has no plural ending, because it serves two sentences: "3 gelöschte Einträge" in
    // the report and, with the "n" added, "Keine gelöschten Einträge" in the message.
    const QString word = deleteThem ? QStringLiteral(" gelöschte") : QStringLiteral(" unbenützte");
    if (run.names.isEmpty()) {
        ui::interaction().showMessage(1, QStringLiteral("Keine") + word + QStringLiteral("n Einträge"));
        return run;
    }
    const QString tableFile = QFileInfo(orte.tableName()).fileName();
    const QString folder = database.state().DatabaseDir;
    // The report is named after the table up to the first dot, so "Orte.db" asks for "Orte.txt".
    const QString name = UniqueFileName(folder, tableFile.section(u'.', 0, 0) + QStringLiteral(".txt"), true);
    if (name.isEmpty())
        return run;
    const QString path = QDir(folder).filePath(QFileInfo(name).fileName());
    SafeFileWriter file(path);
    if (!file.open())
        return run;
    QTextStream out(file.device());
    out << run.names.size() << word << " Einträge in " << QDir::toNativeSeparators(orte.filePath()) << '\n';
    out << "Datum: " << now.toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss")) << "\n\n";
    for (const QString& n : run.names)
        out << n << '\n';
    // The stream buffers its text, so a write error may show only after the flush. The status is
    // checked next, and only then is the file committed.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit())
        return run;
    // Set only once the file is complete; until then the empty path tells the caller that there is
    // no report.
    run.reportFile = path;
    if (openFile)
        openFile(path);
    return run;
}

// Compares the whole text before the "#", with upper and lower case told apart, and has two ways
// of replacing. With "Ulm" as from and "Neu-Ulm" as to, "Ulm #x" becomes "Neu-Ulm #x" and the
// suffix stays. With "Ulm #x" as from, the suffix has to match too and is replaced along with the
// name, which gives "Neu-Ulm". result is left untouched when false is returned.
bool ReplacePlaceInText(const QString& value, const QString& from, const QString& to, QString& result) {
    const auto split = [](const QString& text, QString& base, QString& suffix) {
        // Both parts are trimmed, so blanks around the "#" do not count: "Ulm#x" and "Ulm  #x"
        // split alike.
        const qsizetype hash = text.indexOf(u'#');
        base = trimmed(hash < 0 ? text : text.left(hash));
        suffix = hash < 0 ? QString() : trimmed(text.mid(hash));
    };
    QString base, suffix;
    split(value, base, suffix);
    if (!from.contains(u'#')) {
        if (base != trimmed(from))
            return false;
        result = suffix.isEmpty() ? to : to + u' ' + suffix;
        return true;
    }
    QString fromBase, fromSuffix;
    split(from, fromBase, fromSuffix);
    if (base != fromBase || suffix != fromSuffix)
        return false;
    result = to;
    return true;
}

ReplaceRun ReplacePlace(FamilyDatabase& database, const QString& from, const QString& to,
                        const std::function<void(const QString&, int)>& pass,
                        const std::function<void()>& step) {
    ReplaceRun run;
    // An empty "from" would match every empty place field and fill them all.
    if (trimmed(from).isEmpty() || trimmed(from) == QStringLiteral("#"))
        return run;
    if (!mainTablesIdle(database))
        return run;
    run.ran = true;
    familydb::FrozenDisplaysGuard frozen(database);
    familydb::BusyGuard busy(database);
    for (const PlaceFieldsOfTable& t : PlaceFields(database)) {
        if (!t.table || !t.table->isActive())
            continue;
        db::Table& table = *t.table;
        // The replacement has to reach the whole table, not just a range that was set on it. The
        // count given to pass is taken after this for the same reason.
        table.cancelRange();
        if (pass)
            pass(QFileInfo(table.tableName()).fileName(), table.recordCount());
        db::TransactionGuard transaction{&table};
        for (table.first(); !table.eof() && !table.isEmpty(); table.next()) {
            bool changed = false;
            try {
                for (const QString& name : t.fields) {
                    if (!table.hasField(name))
                        continue;
                    QString replaced;
                    if (!ReplacePlaceInText(table.value(name).toString(), from, to, replaced))
                        continue;
                    // The record goes into edit state at its first matching field and is posted
                    // once for all of them. A record without a match is neither edited nor posted.
                    if (!changed)
                        table.edit();
                    changed = true;
                    table.setValue(name, replaced);
                    ++run.changedFields;
                }
                if (changed) {
                    table.post();
                    ++run.changedRecords;
                }
            } catch (const db::DbError& e) {
                // The records posted so far stay replaced; the run ends here.
                if (table.state() != db::TableState::Browse)
                    table.cancel();
                transaction.commit();
                run.failed = true;
                ui::interaction().showMessage(3, QStringLiteral("Tabelle ") + QFileInfo(table.tableName()).fileName() +
                                                     QStringLiteral(":\r\n") + e.message());
                return run;
            }
            if (step)
                step();
        }
        transaction.commit();
        table.first();
    }
    return run;
}

// Changes no value itself: each record is put into edit state and posted, and the handlers that
// InstallPlacesTableRules has put on the table rewrite the coordinates and the separator. It needs
// a table with these handlers installed.
int NormalisePlaces(db::Table& orte) {
    int n = 0;
    db::TransactionGuard transaction{&orte};
    for (orte.first(); !orte.eof() && !orte.isEmpty(); orte.next()) {
        orte.edit();
        try {
            orte.post();
        } catch (const db::DbError&) {
            orte.cancel();
        }
        // Counts the records visited, including those whose post failed and which were left as
        // they were.
        ++n;
    }
    transaction.commit();
    orte.first();
    return n;
}

bool CreatePlacesTable(const QString& path, db::Table* model) {
    if (QFileInfo::exists(path)) {
        ui::interaction().showMessage(2, QStringLiteral("Tabelle existiert bereits!\r\n") + QDir::toNativeSeparators(path));
        return false;
    }
    db::TableDef def = familydb::orteDef(true);
    if (model && model->isActive()) {
        // The model lends its widths only to text fields of the same name and type, so that a text
        // which fits there fits into the new table too. Fields the model lacks keep the standard
        // width, as do all of them when the model is null or closed.
        const db::TableDef modelDef = model->definition();
        for (db::FieldDef& fd : def.fields)
            if (const db::FieldDef* m = modelDef.findField(fd.name); m && m->type == fd.type && fd.type == db::FieldType::Alpha)
                fd.size = m->size;
    }
    db::Table t;
    t.setTableName(path);
    t.setDefinitionForCreate(def);
    try {
        t.createTable();
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(2, e.message());
        return false;
    }
    return true;
}

bool SavePlacesTableAs(db::Table& orte, const QString& path, const QString& databaseDir) {
    const QFileInfo target(path);
    const QString targetPath = target.absoluteFilePath();
    // Two files that exist are compared by canonical path, which sees through links. A file not
    // yet there has no such path, so the cleaned absolute paths are compared instead, ignoring
    // case.
    const auto samePath = [](const QString& a, const QString& b) {
        const QFileInfo fa(a), fb(b);
        if (fa.exists() && fb.exists())
            return fa.canonicalFilePath() == fb.canonicalFilePath();
        return QDir::cleanPath(fa.absoluteFilePath()).compare(QDir::cleanPath(fb.absoluteFilePath()), Qt::CaseInsensitive) == 0;
    };
    if (samePath(targetPath, orte.filePath())) {
        ui::interaction().showMessage(2, QStringLiteral("Die geöffnete Tabelle kann nicht auf sich selbst kopiert werden."));
        return false;
    }
    // The names of the main tables are barred only in the folder of the database; elsewhere a copy
    // may bear such a name.
    if (!databaseDir.isEmpty() && samePath(target.absolutePath(), databaseDir)) {
        for (const familydb::SchemaTable& t : familydb::mainTables()) {
            if (t.fileName.compare(target.fileName(), Qt::CaseInsensitive) == 0) {
                ui::interaction().showMessage(2, QStringLiteral("Eine Tabelle der Familiendatenbank kann nicht überschrieben werden."));
                return false;
            }
        }
    }
    // Asked after the refusals above, so the user does not agree to overwrite a file that would
    // then be turned down.
    if (target.exists()) {
        if (!ui::interaction().askYesNo(QStringLiteral("Tabelle existiert bereits!\r\nSoll sie überschrieben werden?"),
                                        ui::QuestionKind::Warning))
            return false;
    }
    try {
        // The copy is built under a temporary name and renamed into place when complete.
        const db::BatchMoveResult r = db::batchMove(orte, targetPath, db::BatchMode::Copy);
        // A copy that lacks records counts as failed, and the throw leads into the same handler as
        // a table error. value(0) gives an empty text when there is no message, so the list need
        // not be checked.
        if (r.notStored() > 0)
            throw db::DbError(db::ErrorKind::General, r.messages.value(0));
        db::Table copy;
        copy.setTableName(targetPath);
        // Look-ups in a places table select the primary order, so the copy gets that key if the
        // copying did not bring it along.
        if (!copy.definition().primaryIndex())
            copy.addIndex(QStringLiteral("PrimaryIndex"), f::PrimaryOrder, db::ixPrimary | db::ixUnique);
    } catch (const db::DbError&) {
        ui::interaction().showMessage(2, QStringLiteral("Fehler beim Kopieren"));
        return false;
    }
    return true;
}

}  // namespace places
