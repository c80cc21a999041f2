/*
 * Prepares result tables and runs searches into them. A run turns a proposed text into a file
 * name, lets the user choose the target, checks the path, creates or opens the table through the
 * list machinery and hands it to the caller's `scan` inside one write transaction. An existing
 * table is first given the common columns and indexes. The run works on the report window's table
 * object and moves the database's cursor, so it closes the one and returns the other to the person
 * shown.
 */
#include "search/resulttables.h"

#include "common/datevalue.h"
#include "common/fileservices.h"
#include "common/namekeys.h"
#include "common/transliteration.h"
#include "familydb/bulkservices.h"
#include "familydb/dberrorreport.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/listframe.h"
#include "lists/worktables.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <exception>

namespace search {

namespace f = familydb::fields;

namespace {

const QString kUnsuitable = QStringLiteral("Tabelle ungeeignet: 1. Feld muss \"PN\" sein!");

bool hasIndexNamed(const db::TableDef& def, const QString& name) {
    for (const db::IndexDef& ix : def.indexes)
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Adds an index; a failure (an index of that name, duplicate numbers under a unique one) is
// left as it is: the table stays usable in the order it has.
void tryAddIndex(db::Table& table, const QString& name, const QString& fields, unsigned options) {
    try {
        table.addIndex(name, fields, options);
    } catch (const std::exception&) {
    }
}

// Orders an open result table by Sort when every row holds a sort key, else by PN.
void orderResultTable(db::Table& table) {
    const bool sorted = IsSortedResultTable(table);
    try {
        if (sorted)
            table.setIndexName(SortIndexName);
        else
            table.setIndexFieldNames(f::PN);
    } catch (const std::exception&) {
        // The wanted index may be missing, since tryAddIndex lets failures pass; the table then
        // falls back to its default order instead of failing the whole call.
        table.setIndexName(QString());
    }
    table.first();
}

}  // namespace

const QStringList& ReservedTableNames() {
    static const QStringList names{
        QStringLiteral("Ahnen.db"),       QStringLiteral("Ehen.db"),        QStringLiteral("LebPhasen.db"),
        QStringLiteral("Medien.db"),      QStringLiteral("Verbund.db"),     QStringLiteral("Kekule.db"),
        QStringLiteral("Orte.db"),        QStringLiteral("EnfTemp.db"),     QStringLiteral("FNamen.db"),
        QStringLiteral("VNamen.db"),      QStringLiteral("TodesUrs.db"),    QStringLiteral("Berufe.db"),
        QStringLiteral("Abkuerz.db"),     QStringLiteral("Quellen.db"),     QStringLiteral("Deutschland.db"),
        QStringLiteral("TERLAND.DB"),     QStringLiteral("Austria.db"),     QStringLiteral("BMS.db"),
        QStringLiteral("VLN_OV2.db"),     QStringLiteral("Schweiz.DB"),     QStringLiteral("USA.DB"),
        QStringLiteral("VNamenNL.db"),    QStringLiteral("TodesUrsNL.db"),  QStringLiteral("BerufeNL.db"),
        QStringLiteral("AbkuerzNL.db"),
    };
    return names;
}

// Only the file name counts, so a program table's name is refused in whatever folder it lies.
bool IsReservedTableName(const QString& fileNameOrPath) {
    const QString name = QFileInfo(fileNameOrPath).fileName();
    for (const QString& r : ReservedTableNames())
        if (name.compare(r, Qt::CaseInsensitive) == 0)
            return true;
    // The program's other tables (Paten.db, PatTemp.db, the Kekule tables of the database).
    return familydb::IsSystemTableName(name);
}

// Other characters are dropped, not replaced: "Müller" would become "Mller", which is why
// DefaultTargetNames transliterates before calling this. The result can be empty.
QString KeepFileNameChars(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == ' ' || u == '.' || u == '@' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
            (u >= 'a' && u <= 'z'))
            out += c;
    }
    return out;
}

// "%Meier@" gives the heading "Meier" and the file name "Meier@.db". If only blanks, dots or "@"
// remain of the text, person 12 gives "12.db".
TargetNames DefaultTargetNames(const QString& text, int personNumber) {
    QString name = text;
    name.remove(u'%');
    TargetNames names;
    names.heading = QString(name).remove(u'@').trimmed();
    QString file = KeepFileNameChars(transliterateToAscii(TransliterateNoQuotes(name)));
    // A text of no Latin form at all still gives a name: the person's number.
    const bool named = std::any_of(file.begin(), file.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (!named && personNumber > 0)
        file = QString::number(personNumber);
    names.fileName = file + QStringLiteral(".db");
    return names;
}

// The answer is the whole message for the user, with the path or name that was refused. Only "/"
// separates parts here, so a "\" in the last part is refused, and so is a path ending in "/",
// whose last part is empty.
QString TargetPathProblem(const QString& path) {
    const QString refused = QStringLiteral("Unzulässiger TabellenName:\r\n\r\n");
    if (path.trimmed().isEmpty())
        return refused + path;
    const QString name = path.section(u'/', -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'\\'))
        return refused + name;
    if (!QDir::isAbsolutePath(path))
        return refused + path;
    // Whole parts are compared: "/a/../b.db" is refused, while "/a/b..c.db" passes this check.
    for (const QString& part : path.split(u'/'))
        if (part == QLatin1String(".."))
            return refused + path;
    if (IsReservedTableName(name))
        return refused + name;
    return QString();
}

bool DeleteResultTableFiles(const QString& path) {
    // A table that is not there counts as deleted, so callers need not check first.
    if (!QFileInfo::exists(path))
        return true;
    try {
        // The table and its journal files, refused while another program uses it.
        db::deleteTable(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsSortedResultTable(db::Table& table) { return lists::CheckAllSortsMarked(table); }

// Columns are added before indexes because InxF2 needs the Sort column, which may only just have
// been added. Columns already present keep their type and width, so Sort can be narrower than 250.
// The table is closed while its structure changes, and on success it is open again on its first
// record.
bool EnsureResultTableColumns(db::Table& table, ui::Interaction& ui) {
    try {
        const db::TableDef before = table.definition();
        if (before.fields.isEmpty() || before.fields.first().name != f::PN) {
            table.close();
            ui.showMessage(2, kUnsuitable);
            return false;
        }
        table.close();
        QList<db::FieldDef> missing;
        const QList<db::FieldDef> columns{{f::Kek, db::FieldType::Number, 0, false},
                                          {f::Sort, db::FieldType::Alpha, 250, false},
                                          {f::Num, db::FieldType::Number, 0, false},
                                          {f::Gen, db::FieldType::Number, 0, false},
                                          {f::Memo, db::FieldType::Memo, 1, false}};
        for (const db::FieldDef& column : columns)
            if (!before.findField(column.name))
                missing << column;
        if (!missing.isEmpty())
            db::addFields(table.filePath(), missing);
        const db::TableDef def = table.definition();
        if (!def.primaryIndex())
            tryAddIndex(table, PrimaryIndexName, f::PN, db::ixPrimary | db::ixUnique);
        if (!hasIndexNamed(def, SortIndexName))
            tryAddIndex(table, SortIndexName, f::Sort + u';' + f::PN, db::ixCaseInsensitive);
        table.open();
        orderResultTable(table);
        return true;
    } catch (const std::exception& e) {
        // Closing may fail too; that second error is swallowed so that the first one is the one
        // reported.
        try {
            table.close();
        } catch (...) {
        }
        familydb::showDbError(e);
        return false;
    }
}

int OpenListSourceTable(db::Table& table, const QString& path, ui::Interaction& ui) {
    if (!QFileInfo::exists(path)) {
        ui.showMessage(2, QStringLiteral("Tabelle ") + path + QStringLiteral(" ist nicht definiert!"));
        return 0;
    }
    try {
        table.close();
        // An index name set for the previous file may not exist in the new one, so it is cleared
        // before the table is pointed elsewhere.
        table.setIndexName(QString());
        const QFileInfo info(path);
        table.setDatabaseName(info.absolutePath());
        table.setTableName(info.fileName());
        table.open();
    } catch (const std::exception& e) {
        familydb::showDbError(e);
        return 0;
    }
    // Checked before any column is added, so an empty table is turned away unchanged.
    if (table.isEmpty()) {
        ui.showMessage(2, QStringLiteral("Tabelle ") + path + QStringLiteral(" ist leer!"));
        return 0;
    }
    if (!EnsureResultTableColumns(table, ui))
        return 0;
    try {
        // EnsureResultTableColumns orders by PN unless every row has a marked Sort; here the Sort
        // index is wanted regardless. If it cannot be selected, the failure is passed over and the
        // run goes on.
        table.setIndexName(SortIndexName);
    } catch (const std::exception&) {
    }
    table.first();
    return table.recordCount();
}

// Holds every column and both index names that EnsureResultTableColumns looks for, so that
// function finds nothing to add. Sort is 240 wide here, not 250.
db::TableDef SQLTempTableDef() {
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::Kek, db::FieldType::Number, 0, true)
        .add(f::Sort, db::FieldType::Alpha, 240)
        .add(f::Num, db::FieldType::Integer)
        .add(f::Gen, db::FieldType::Integer)
        .add(f::Memo, db::FieldType::Memo, 1);
    def.addIndex(PrimaryIndexName, f::PN, db::ixPrimary | db::ixUnique);
    def.addIndex(SortIndexName, f::Sort + u';' + f::PN, db::ixCaseInsensitive);
    return def;
}

// All columns are text, numbers and dates included, so a writer stores finished wording. For kind
// 19 the columns Beruf and BerOrt do not exist, and code filling the table must not set them.
db::TableDef OneLineTableDef(int listKind) {
    // Dates as the lists word them, the qualifier included ("26.10.1700 (u)").
    const int dates = widestQualifiedDateLength(false, QString());
    db::TableDef def;
    def.add(f::PN, db::FieldType::Alpha, 6)
        .add(f::Kek, db::FieldType::Alpha, 15)
        .add(QStringLiteral("Name"), db::FieldType::Alpha, 100)
        .add(f::GebDat, db::FieldType::Alpha, dates)
        .add(f::GebOrt, db::FieldType::Alpha, 100)
        .add(f::SterDat, db::FieldType::Alpha, dates)
        .add(f::SterOrt, db::FieldType::Alpha, 100);
    if (listKind != 19)
        def.add(QStringLiteral("Beruf"), db::FieldType::Alpha, 40).add(QStringLiteral("BerOrt"), db::FieldType::Alpha, 100);
    def.add(QStringLiteral("EheDat"), db::FieldType::Alpha, dates)
        .add(QStringLiteral("Ehe"), db::FieldType::Alpha, 6)
        .add(QStringLiteral("PNP"), db::FieldType::Alpha, 6)
        .add(QStringLiteral("Partner"), db::FieldType::Alpha, 100);
    return def;
}

namespace {
// The table object may still be open on another file with an index chosen; both are undone before
// it is pointed at the new one. The definition has to be set before createTable(), which builds
// the file from it.
void createScratch(db::Table& table, const QString& folder, const QString& name, const db::TableDef& def) {
    table.close();
    table.setIndexName(QString());
    table.setDatabaseName(folder);
    table.setTableName(name);
    table.setDefinitionForCreate(def);
    table.createTable();
    table.open();
}
}  // namespace

void CreateSQLTempTable(db::Table& table, const QString& folder) {
    createScratch(table, folder, SQLTempTableName, SQLTempTableDef());
}

void CreateOneLineTable(db::Table& table, const QString& folder, int listKind) {
    createScratch(table, folder, OneLineTableName, OneLineTableDef(listKind));
}

// `heading` is filled before the dialog and so is set even when the user cancels. DestFileN
// changes only once the path has passed the check and any question.
QString SelectTargetTable(SearchContext& c, const QString& defaultText, bool newTable, QString* heading) {
    const QString folder = c.db.state().DatabaseDir;
    const TargetNames names = DefaultTargetNames(defaultText, c.db.state().CurrentPN);
    if (heading)
        *heading = names.heading;
    ui::FileChoice choice;
    choice.title = QStringLiteral("Ziel-Tabelle definieren");
    choice.folder = folder;
    choice.proposedName = UniqueFileName(folder, names.fileName, c.options.checked(mUniqFil));
    if (choice.proposedName.isEmpty())
        choice.proposedName = names.fileName;
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    choice.defaultSuffix = QStringLiteral("db");
    const QString chosen = c.ui.chooseSaveFile(choice);
    if (chosen.isEmpty())
        return QString();
    // Transliteration can change the name chosen in the dialog, so the path check and the question
    // about an existing file use the changed path, the one that will be written.
    const QString path = TransliterateNoQuotes(chosen);
    if (const QString problem = TargetPathProblem(path); !problem.isEmpty()) {
        c.ui.showMessage(2, problem);
        return QString();
    }
    if (newTable && QFileInfo::exists(path)) {
        if (c.options.checked(familydb::options::MusikBox))
            c.ui.beep();
        const QString question = QStringLiteral("Die Tabelle \r\n\r\n") + path +
                                 QStringLiteral("\r\n\r\nexistiert bereits!\r\n\r\nWeitermachen?");
        if (!c.ui.askOkCancel(question, ui::QuestionKind::Warning))
            return QString();
    }
    c.db.state().DestFileN = path;
    return path;
}

namespace {

// Cancels what the main tables are editing: a search reads them as stored.
void cancelPendingEdits(familydb::FamilyDatabase& db) {
    // Tables that are absent, closed or merely browsing are left alone; in the others, what was
    // typed but not posted is lost.
    for (db::Table* t : {db.ATab, db.ETab, db.LTab})
        if (t && t->isActive() && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert))
            t->cancel();
}

}  // namespace

// A table is created when `newTable` is set or no file exists; otherwise rows are added to the
// existing one after its columns are completed. `ran` stays false on each early return and when
// `scan` or the commit throws.
SearchRunResult RunSearchInto(SearchContext& c, const QString& path, bool newTable,
                              const std::function<void(lists::ListRunTables&)>& scan) {
    SearchRunResult result;
    if (const QString problem = TargetPathProblem(path); !problem.isEmpty()) {
        c.ui.showMessage(2, problem);
        return result;
    }
    lists::ListRunTables tables(c.db, &c.work);
    try {
        const bool exists = QFileInfo::exists(path);
        if (newTable || !exists) {
            if (exists) {
                // The window showing the table lets go of it; only the table's own files go.
                c.db.listener().tableFileReplaced(path);
                // Both holders of the file have to let go before the deletion, which is refused
                // while the table is in use.
                c.work.closeListTable();
                if (!DeleteResultTableFiles(path)) {
                    c.ui.showMessage(2, QStringLiteral("Tabelle ") + path + QStringLiteral(" kann nicht gelöscht werden!"));
                    return result;
                }
            }
            tables.CreateResultTable(path);
        } else {
            if (!tables.OpenResultTable(path))
                return result;
            if (!EnsureResultTableColumns(*c.work.listTable(), c.ui)) {
                c.work.closeListTable();
                return result;
            }
        }
        db::Table* k = tables.KTab();
        if (!k)
            return result;
        c.db.state().DestFileN = path;
        {
            // The whole scan is one transaction. If `scan` throws, the commit is skipped and its
            // rows do not stay, though a newly created table file does.
            db::TransactionGuard write({k});
            scan(tables);
            write.commit();
        }
        result.ran = true;
        result.path = path;
        // Counts the whole table: if 5 rows were added to 20, the result is 25, not 5.
        result.rows = k->recordCount();
    } catch (const std::exception& e) {
        c.work.closeListTable();
        familydb::showDbError(e);
        return result;
    }
    c.work.closeListTable();
    c.db.listener().statusText(1, QString::number(result.rows) + QStringLiteral(" Datensätze"));
    return result;
}

// The question about suppressed persons comes first, so a refusal leaves pending edits and the
// display untouched. The person shown is noted before the scan can move the cursor.
SearchRunResult RunSearch(SearchContext& c, const QString& defaultText, bool newTable,
                          const std::function<void(lists::ListRunTables&)>& scan) {
    if (!lists::ConfirmSuppressedPersons(c.options, c.ui))
        return {};
    const int shown = c.db.state().CurrentPN;
    cancelPendingEdits(c.db);
    // Locals are destroyed in reverse order, so `frozen` has to be declared before `back`: the
    // cursor then returns while the displays are still frozen. This also happens when the dialog
    // is cancelled.
    familydb::FrozenDisplaysGuard frozen(c.db);
    // Back to the person shown before the displays wake again.
    auto back = qScopeGuard([&] {
        if (c.db.isDatabaseOpen() && shown > 0)
            c.db.GoToPN(shown);
    });
    const QString path = SelectTargetTable(c, defaultText, newTable);
    if (path.isEmpty())
        return {};
    // The dialog asked already before an existing table is replaced.
    return RunSearchInto(c, path, newTable, scan);
}

}  // namespace search
