// The family database: its table components, the creators of the family tables, opening,
// upgrading and closing, positioning on a person and the privacy filter. The Kekule
// numbering is in kekule.cpp.

#include "familydb/familydatabase.h"
#include "familydb/runtables.h"
#include "familydb/deletion.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/connections.h"
#include "familydb/creators.h"
#include "familydb/dberrorreport.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/paths.h"
#include "familydb/schema.h"
#include "familydb/stagedreplace.h"
#include "familydb/subrecords.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "platform/interaction/interaction.h"

#include <utility>
#include <QDir>
#include <QFile>
#include <QDate>
#include <QFileInfo>

#include <functional>

namespace familydb {

namespace {

// Runs a structure change of the person table (closed by the caller) under the wait
// cursor and opens the table again, also when the change fails; a change that went
// through is reported.
void changeClosedTableStructure(db::Table& persons, const std::function<void()>& change) {
    {
        // The inner block ends the wait cursor before the success message appears, so the user
        // never answers a message under an hourglass.
        WaitCursorGuard wait;
        try {
            change();
        } catch (...) {
            // The cursor goes first, then the table is opened again, and the caller receives the
            // original exception. On both paths the caller finds the person table open, as it was
            // before the change.
            wait.release();
            persons.open();
            throw;
        }
    }
    ShowMessageKind(QStringLiteral("Ahnen.db: Feldanpassung durchgeführt"), 1);
    persons.open();
}

const QString kCrlf = QStringLiteral("\r\n");

// False for a folder as well as for a path that does not exist, so a folder path with an empty
// file name appended counts as no file.
bool fileExists(const QString& path) { return QFileInfo(path).isFile(); }

// The parent owns the table through the QObject tree, so nobody deletes it by hand. Only the names
// are set here; the folder is assigned when a database is opened.
db::Table* makeTable(QObject* parent, const QString& name, const QString& table) {
    auto* t = new db::Table(parent);
    t->setObjectName(name);
    t->setTableName(table);
    return t;
}

// Accepts null and swallows the error of a failing close, so that a loop over several tables
// reaches the last one even when an earlier table cannot be closed properly.
void closeTable(db::Table* table) {
    if (!table)
        return;
    try {
        table->close();
    } catch (const std::exception&) {
    }
}

// True while the table holds a record being edited or inserted, that is, one not yet posted.
bool isBusyTable(const db::Table* t) {
    return t->state() == db::TableState::Edit || t->state() == db::TableState::Insert;
}

// A field the table does not have reads as empty text, so callers can ask for fields that older
// tables lack without checking first.
QString text(db::Table* t, const QString& name) {
    const db::Field f = t->findField(name);
    return f.isValid() ? f.asString() : QString();
}

// A date field counts as empty when it is blank or holds only the separators of an unfilled date
// mask. Both forms occur in the tables, so a plain isEmpty test would take the mask for a date.
bool isEmptyStored(const QString& d) {
    const QString t = d.trimmed();
    return t.isEmpty() || t == QLatin1String(".  .");
}

// The date kinds on which the archive law may base its decision. A date of another kind is passed
// over and the next event is tried.
bool usableKind(int kind) { return kind == 1 || kind == 6 || kind == 7 || kind == 8; }

// Returns a reference to the pointer itself, so setDefaultOptions can exchange it in place. The
// function-local static exists from the first call on, whatever the order in which other statics
// are initialised.
const OptionSource*& installedDefaults() {
    static const OptionSource* source = nullptr;
    return source;
}

const OptionValues& noOptions() {
    static const OptionValues none;
    return none;
}

// One shared listener that does nothing. It lets listener() return a reference, so the services
// notify without testing for null.
DatabaseListener& noListener() {
    static DatabaseListener none;
    return none;
}

}  // namespace

// Creates the table components with their names only; no folder is set and no file is touched
// until OpenDBank.
FamilyDatabase::FamilyDatabase(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FamilyDatabase"));
    ATab = makeTable(this, QStringLiteral("ATab"), tables::Ahnen);
    ETab = makeTable(this, QStringLiteral("ETab"), tables::Ehen);
    LTab = makeTable(this, QStringLiteral("LTab"), tables::LebPhasen);
    MedTab = makeTable(this, QStringLiteral("MedTab"), tables::Medien);
    KekTab = makeTable(this, QStringLiteral("KekTab"), tables::Kekule);
    VbTab = makeTable(this, QStringLiteral("VbTab"), tables::Verbund);
    PatenTab = makeTable(this, QStringLiteral("PatenTab"), tables::Paten);
    CTab = makeTable(this, QStringLiteral("CTab"), tables::EnfTemp);
    CPTab = makeTable(this, QStringLiteral("CPTab"), tables::PatTemp);
    // VbTab and PatenTab are left out because they are opened shared; OpenVerbundTable sets their
    // mode itself.
    for (db::Table* t : {ATab, ETab, LTab, MedTab, KekTab, CTab, CPTab})
        t->setExclusive(true);
    // Both watchers receive the whole database, so they are attached only after the table pointers
    // above have been set.
    connections::WatchMarriageDeletes(*this);
    WatchSubRecordEdits(*this);
}

// Query1 is created without a parent, so it must be deleted here; the tables go with the QObject
// tree.
FamilyDatabase::~FamilyDatabase() {
    closeQuery();
    loopFile_.reset();
}

void FamilyDatabase::setListener(DatabaseListener* listener) { listener_ = listener; }
DatabaseListener& FamilyDatabase::listener() const { return listener_ ? *listener_ : noListener(); }
const OptionSource* defaultOptions() { return installedDefaults(); }

// Returns the source installed before, so a caller can put it back when it is done. The setting is
// shared by the whole process, not kept per database.
const OptionSource* setDefaultOptions(const OptionSource* source) {
    return std::exchange(installedDefaults(), source);
}

void FamilyDatabase::setOptions(const OptionSource* options) { options_ = options; }
const OptionSource& FamilyDatabase::options() const { return options_ ? *options_ : noOptions(); }

int FamilyDatabase::generationOffset() const { return options().number(options::GenBiasBox); }

// Ahnen.db alone decides. Another family table may have failed to open and is then named in the
// failures of OpenDBank, while the database still counts as open.
bool FamilyDatabase::isDatabaseOpen() const { return ATab && ATab->isActive(); }

// ---------------------------------------------------------------- creators

void FamilyDatabase::AhnenNeu(const QString& folder) { createProgramTable(*ATab, folder, tables::Ahnen); }
void FamilyDatabase::EhenNeu(const QString& folder) { createProgramTable(*ETab, folder, tables::Ehen); }
void FamilyDatabase::LebPhasenNeu(const QString& folder) { createProgramTable(*LTab, folder, tables::LebPhasen); }
void FamilyDatabase::PatenNeu(const QString& folder) { createProgramTable(*PatenTab, folder, tables::Paten); }
void FamilyDatabase::VerbundNeu(const QString& folder) { createProgramTable(*VbTab, folder, tables::Verbund); }
void FamilyDatabase::MedienNeu(const QString& folder) { createProgramTable(*MedTab, folder, tables::Medien); }

// The listener is told before the file is created, since a window still showing the old table
// would hold it. The path is joined without a separator, so the folder must end with a slash.
void FamilyDatabase::KekuleNeu(const QString& folder, const QString& tableName) {
    listener().tableFileReplaced(folder + tableName);
    createProgramTable(*KekTab, folder, tableName);
}

// EnfTemp.db is a work table without lasting content: it is created anew at each opening and
// deleted by RemoveWorkTables.
void FamilyDatabase::KinderTempNeu(const QString& folder) {
    createWorkTable(*CTab, folder, tables::EnfTemp);
    CTab->setExclusive(true);
}

void FamilyDatabase::VerbTempNeu(const QString& folder) {
    createWorkTable(*CPTab, folder, tables::PatTemp);
    CPTab->setExclusive(true);
}

// The listener is called last, when all seven tables exist. An exception in one creator ends the
// method without that notice and leaves the tables created so far in the folder.
void FamilyDatabase::CreateMainTables(const QString& folder) {
    AhnenNeu(folder);
    EhenNeu(folder);
    KekuleNeu(folder, tables::Kekule);
    LebPhasenNeu(folder);
    VerbundNeu(folder);
    PatenNeu(folder);
    MedienNeu(folder);
    listener().mainTablesCreated(folder);
}

// ---------------------------------------------------------------- folder choice

bool FamilyDatabase::DefDBank() {
    const QString folder = ui::interaction().chooseFolder(QStringLiteral("DatenBank-Pfad definieren"), state_.DatabaseDir);
    // An empty answer means the dialog was cancelled; the folder set before stays in force.
    if (folder.isEmpty())
        return false;
    // Cleaning the path drops a trailing slash, so it is added again. File paths are built
    // everywhere as DatabaseDir plus file name, and without the slash the folder name and the file
    // name would run together.
    state_.DatabaseDir = withSlash(QDir::cleanPath(folder));
    return true;
}

bool FamilyDatabase::DefNTBank(int /*kind*/) {
    const QString folder =
        ui::interaction().chooseFolder(QStringLiteral("Pfad der Nachschlagetabellen definieren"), state_.LookupDir);
    if (folder.isEmpty())
        return false;
    state_.LookupDir = withSlash(QDir::cleanPath(folder));
    return true;
}

// ---------------------------------------------------------------- existence check

bool FamilyDatabase::DBankExists() {
    // The checks run from the database folder to Ahnen.db, then to the lookup folder and its
    // tables. The first one that fails ends the method, so the user gets one message at a time.
    if (!QFileInfo(state_.DatabaseDir).isDir()) {
        ShowMessageKind(QStringLiteral("Das angegebene Verzeichnis \r\n\r\n") + state_.DatabaseDir + kCrlf + kCrlf +
                            QStringLiteral("existiert nicht!"),
                        2);
        return false;
    }
    // Ahnen.db stands for the whole database here: when it exists, the other tables are not
    // checked.
    if (!fileExists(state_.DatabaseDir + tables::Ahnen)) {
        const QString q = QStringLiteral("Soll in ") + state_.DatabaseDir +
                          QStringLiteral("  eine neue Datenbank angelegt werden?") + kCrlf + kCrlf +
                          QStringLiteral("Wenn nicht, können Sie über den Menüpunkt ") + kCrlf +
                          QStringLiteral("Datei - Datenbank neu") + kCrlf +
                          QStringLiteral("eine solche in einem von Ihnen gewählten Verzeichnis anlegen.");
        if (!ui::interaction().askYesNo(q))
            return false;
        // This happens before the lookup folder is examined, so the method can still return false
        // with the new main tables already on disk.
        CreateMainTables(state_.DatabaseDir);
    }
    if (!QFileInfo(state_.LookupDir).isDir()) {
        ShowMessageKind(QStringLiteral("Datenbank-Verzeichnis \r\n\r\n") + state_.LookupDir + kCrlf + kCrlf +
                            QStringLiteral("existiert nicht!"),
                        2);
        return false;
    }
    // The table of FNamen stands for all lookup tables; if it is there, none are created.
    if (fileExists(state_.LookupDir + tables::FNamen))
        return true;
    if (!ui::interaction().askYesNo(QStringLiteral("Sollen in ") + state_.LookupDir +
                                    QStringLiteral(" neue Nachschlagetabellen angelegt werden?")))
        return false;
    listener().createLookupTables(state_.LookupDir);
    return true;
}

// ---------------------------------------------------------------- opening and closing

bool FamilyDatabase::OpenDBank(QString& failures) {
    // A restore killed while it replaced the tables is finished before anything reads
    // them; staging folders it never committed go.
    // A journal that remains belongs to a replacement still running (or one that could not be
    // finished): its folder is half old, half new and is not opened.
    QStringList folders{state_.DatabaseDir};
    // With one folder for both purposes the check runs once, so a failure is not reported twice.
    if (state_.LookupDir != state_.DatabaseDir)
        folders << state_.LookupDir;
    for (const QString& dir : folders) {
        if (!FinishInterruptedReplacements(dir)) {
            // Told here: the callers report only the tables that fail beside Ahnen.db.
            ShowMessageKind(QStringLiteral("Die Tabellen in ") + dir +
                                QStringLiteral(" werden gerade ersetzt oder sind unvollständig ersetzt; die Datenbank wird nicht geöffnet."),
                            2);
            return false;
        }
    }
    WarnOfDamagedMainTables();
    // The tables are closed first because they may still belong to the previous database. Index
    // names are cleared as well: an index chosen there would otherwise determine the order here,
    // and the search for the highest PN needs the primary order.
    for (db::Table* t : {ATab, ETab, LTab, MedTab, KekTab}) {
        t->close();
        t->setDatabaseName(state_.DatabaseDir);
        t->setIndexFieldNames(QString());
    }
    closeQuery();
    // A database without Medien.db gets an empty one, so the opening further down does not list it
    // as failed.
    if (!fileExists(state_.DatabaseDir + tables::Medien))
        MedienNeu(state_.DatabaseDir);

    // Ahnen.db, exclusively; another program holding it ends the opening.
    FrozenDisplaysGuard frozen(*this);
    ATab->setTableName(tables::Ahnen);
    ATab->setExclusive(true);
    try {
        ATab->open();
    } catch (const std::exception& e) {
        // "In use" only when another program holds it; otherwise the cause itself (missing,
        // no permission, damaged), which the check above may have named already.
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        if (!dbError || dbError->kind() == db::ErrorKind::InUse)
            ShowMessageKind(QStringLiteral("Datenbank kann nicht geöffnet werden!\r\n\r\nBereits in Benutzung??"), 2);
        else
            ShowMessageKind(QStringLiteral("Datenbank kann nicht geöffnet werden!\r\n\r\n") + dbError->message(), 2);
        showDbError(e);
        // VbTab and PatenTab were not in the closing loop above and may still be open from the
        // previous database. Closing everything here leaves no table behind that belongs to
        // another folder.
        CloseDBank();
        return false;
    }

    // Held exclusively now: what an import killed in its middle left behind can go.
    ClearUnfinishedRunTables(state_.DatabaseDir);
    ClearAbandonedScratch(state_.DatabaseDir);
    // Read once per opening. SecondDate and SecondDateOfRow rely on this flag and answer empty
    // without touching a table when the fields do not exist.
    hasSecondDates_ = ATab->hasField(fields::GebDat2);
    ATab->last();
    // Both work tables are created again at each opening, so nothing from an earlier session is
    // left in them.
    KinderTempNeu(state_.DatabaseDir);
    CTab->open();
    VerbTempNeu(state_.DatabaseDir);
    CPTab->open();

    // Comes after Ahnen.db is held exclusively, because it may convert Paten.db or create
    // Verbund.db, which two programs must not do at the same time.
    OpenVerbundTable(failures);
    ATab->last();
    // In primary order the last record has the highest PN. An empty table gives 0, so the first
    // person entered gets PN 1.
    lastPN_ = ATab->isEmpty() ? 0 : ATab->fieldByName(fields::PN).asInteger();

    // The other family tables; those that fail are named together.
    auto openFamilyTable = [&](db::Table* t, const QString& name, bool dialog) {
        t->setTableName(name);
        t->setExclusive(true);
        try {
            t->open();
        } catch (const std::exception& e) {
            // A failure here does not end the opening: the name is collected, one per line, and
            // the next table is tried.
            failures += name + kCrlf;
            if (dialog)
                showDbError(e);
        }
    };
    openFamilyTable(ETab, tables::Ehen, true);
    // The Kekule table used last may have been deleted since; then the standard one is opened. An
    // empty KekTableName ends in the same place, because the path is then just the folder, which
    // is not a file.
    const QString kekName = fileExists(state_.DatabaseDir + state_.KekTableName) ? state_.KekTableName : tables::Kekule;
    openFamilyTable(KekTab, kekName, true);
    openFamilyTable(LTab, tables::LebPhasen, true);
    // Without the dialog: a failing Medien.db is only named in the list of failures.
    openFamilyTable(MedTab, tables::Medien, false);

    // Upgrades of Ahnen.db.
    if (IsPNAutoInc())
        ConvertPNToInteger();
    // Runs after the type change of PN, and each of the two upgrades closes and reopens ATab.
    // Nothing may therefore depend on the record ATab stood on before them.
    AddPuntField();
    FinishPendingDelete(*this);
    return true;
}

void FamilyDatabase::WarnOfDamagedMainTables() {
    // A damaged page is otherwise met only when some command happens to read it. The user
    // learns of it at once, while a backup of the sound state may still be at hand; the
    // database still opens, so that what can be read can be saved.
    QString damaged;
    QString unusable;  // no permission, a read-only folder, a failing device: no damage
    for (const QString& name : {tables::Ahnen, tables::Ehen, tables::LebPhasen, tables::Medien, tables::Verbund}) {
        const QString path = state_.DatabaseDir + name;
        // A file that does not exist is no damage; the opening creates it or names it in its own
        // list.
        if (!fileExists(path))
            continue;
        // Access is tested before the content, so that a file the user may not read is listed as
        // unusable and not as damaged.
        const QString access = db::tableFileAccessProblem(path);
        if (!access.isEmpty()) {
            unusable += access + kCrlf;
            continue;
        }
        const QString problems = db::tableFileProblems(path, db::CheckDepth::Quick);
        // Only the first line of the findings is shown, which keeps the warning to one line per
        // table: of three lines for Ehen.db the user sees the first.
        if (!problems.isEmpty())
            damaged += name + QStringLiteral(": ") + problems.section(QLatin1Char('\n'), 0, 0) + kCrlf;
    }
    if (!unusable.isEmpty())
        ShowMessageKind(QStringLiteral("Tabelle(n) in") + kCrlf + state_.DatabaseDir + kCrlf +
                            QStringLiteral("können nicht benutzt werden:") + kCrlf + kCrlf + unusable,
                        2);
    if (damaged.isEmpty())
        return;
    ShowMessageKind(QStringLiteral("Beschädigte Tabelle(n) in") + kCrlf + state_.DatabaseDir + kCrlf + kCrlf + damaged +
                        kCrlf + QStringLiteral("Was die beschädigten Teile liest, meldet einen Fehler.") + kCrlf +
                        QStringLiteral("Stellen Sie die Daten aus einer Sicherung wieder her."),
                    2);
}

void FamilyDatabase::CloseDBank() {
    // The work tables CTab and CPTab are not in this list; RemoveWorkTables closes and deletes
    // them.
    for (db::Table* t : {ATab, ETab, KekTab, LTab, MedTab, PatenTab, VbTab})
        closeTable(t);
    closeQuery();
}

void FamilyDatabase::RemoveWorkTables() {
    for (db::Table* t : {CTab, CPTab}) {
        // The path is taken while the table is still open, before closing can change what the
        // component answers.
        const QString path = t->filePath();
        closeTable(t);
        // A table that never got a name has no file of its own, so nothing may be deleted for it.
        if (!t->tableName().isEmpty() && fileExists(path)) {
            // The database engine can leave a write-ahead log and a shared-memory file beside the
            // table. Left behind, they could be matched with the next table created under the same
            // name. Removing a file that does not exist does nothing.
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(path + suffix);
        }
    }
}

QStringList FamilyDatabase::OtherTableFiles(const QString& folder) const {
    // Only tables of the program's own format are candidates: work tables of an earlier
    // database (result tables, old Kekule tables, name lists ...). Every other file of the
    // folder is the user's and stays.
    QStringList found;
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString name = fi.fileName();
        if (!name.endsWith(tables::TableSuffix, Qt::CaseInsensitive))
            continue;
        // Only the last suffix is cut off: Kek.alt.db gives Kek.alt.
        const QString base = fi.completeBaseName();
        const bool isKekule = base.startsWith(tables::KekulePrefix, Qt::CaseInsensitive);
        bool system = false;
        for (const QString& s : Program().SystemTables) {
            if (s.compare(base + tables::TableSuffix, Qt::CaseInsensitive) == 0)
                system = true;
        }
        // Kekule tables get their own rule because ListKekuleTables adds them to SystemTables.
        // Without it Kek2.db would count as a system table and would never be offered, though it
        // belongs to the earlier database. Only the standard table keeps its protection.
        if (isKekule)
            system = base == QLatin1String("Kekule");
        // The main tables are created anew right after; they are not the user's question.
        for (const SchemaTable& t : mainTables()) {
            if (t.fileName.compare(name, Qt::CaseInsensitive) == 0)
                system = true;
        }
        if (system)
            continue;
        // The format is examined last, since this has to look into the file while the tests above
        // need only the name.
        if (!isProgramTableFile(fi.absoluteFilePath()))
            continue;
        found << name;
    }
    return found;
}

// ---------------------------------------------------------------- SQL and upgrades

void FamilyDatabase::closeQuery() {
    delete Query1;
    // The pointer is cleared because this method runs repeatedly, from opening, closing, each
    // statement and the destructor; a second delete of the same query would crash.
    Query1 = nullptr;
}

// For statements that return no rows. The query stays in Query1 until the next closeQuery, also
// when preparing or executing throws; the exception goes to the caller.
void FamilyDatabase::ExecSQLStatement(const QString& statement) {
    closeQuery();
    Query1 = new db::Query;
    Query1->setDatabaseName(state_.DatabaseDir);
    Query1->setSqlLines({statement});
    Query1->prepare();
    Query1->execSql();
}

void FamilyDatabase::AddPuntField() {
    if (!ATab->isActive() || ATab->hasField(fields::Punt))
        return;
    // The path must be known before the table is closed, because the structure change works on the
    // file and not on the component.
    const QString path = ATab->filePath();
    ATab->close();
    ShowMessageKind(state_.DatabaseDir + tables::Ahnen + QStringLiteral(":") + kCrlf + kCrlf +
                        QStringLiteral("Feld ''Punt = Person unterdrücken'' wird hinzugefügt.") + kCrlf + kCrlf +
                        QStringLiteral("Dies wird einige Zeit dauern!"),
                    1);
    changeClosedTableStructure(*ATab, [&] {
        // Structure change through the table layer; the value goes in as a bound parameter.
        db::addFields(path, {db::FieldDef{fields::Punt, db::FieldType::Alpha, 4, false}});
        // The existing persons get "nein" explicitly, so none is left with an empty value. The
        // privacy filter hides only those with "ja", so the upgrade hides nobody. The width of 4
        // is just enough for "nein".
        db::execSqlStatement(state_.DatabaseDir, QStringLiteral("UPDATE \"Ahnen.db\" SET Punt = :v"),
                             {QStringLiteral("nein")});
    });
}

void FamilyDatabase::OpenVerbundTable(QString& failures) {
    // Noted before anything is created, since it decides whether Paten.db must be converted.
    const bool verbundExists = QFileInfo(state_.DatabaseDir + tables::Verbund).isFile();
    VbTab->close();
    VbTab->setDatabaseName(state_.DatabaseDir);
    VbTab->setTableName(tables::Verbund);
    VbTab->setExclusive(false);
    VbTab->setIndexFieldNames(QString());
    PatenTab->close();
    PatenTab->setDatabaseName(state_.DatabaseDir);
    PatenTab->setTableName(tables::Paten);
    PatenTab->setExclusive(false);
    PatenTab->setIndexFieldNames(QString());
    bool patenOpen = false;
    // Distinguishes a Paten.db that does not exist from one that cannot be opened; the two cases
    // are treated differently below.
    const bool patenExists = QFileInfo(PatenTab->filePath()).isFile();
    try {
        PatenTab->open();
        patenOpen = true;
    } catch (const std::exception&) {
        failures += tables::Paten + kCrlf;
    }
    if (!verbundExists) {
        if (patenOpen) {
            ConvPatenTab();
        } else if (!patenExists) {
            // Nothing to convert.
            VerbundNeu(state_.DatabaseDir);
        }
        // A Paten.db that exists but cannot be read is not replaced by an empty Verbund.db:
        // the conversion runs again at the next opening.
    }
    // Reached in every case, so a conversion that failed or was put off shows up here as a
    // Verbund.db that does not open and is named in the failures.
    try {
        VbTab->open();
    } catch (const std::exception&) {
        failures += tables::Verbund + kCrlf;
    }
}

// Copies Paten.db into a temporary table and renames that to Verbund.db only after the row counts
// agree. Until then Verbund.db does not exist, so an interrupted conversion starts again at the
// next opening.
void FamilyDatabase::ConvPatenTab() {
    if (!PatenTab->isActive())
        return;
    const QString tmpPath = state_.DatabaseDir + tables::VerbundKonv;
    try {
        // A conversion that was killed may have left its temporary table; its rows would be
        // counted with the new ones.
        if (QFileInfo::exists(tmpPath))
            db::deleteTable(tmpPath);
        db::Table tmp;
        tmp.setDatabaseName(state_.DatabaseDir);
        tmp.setTableName(tables::VerbundKonv);
        tmp.setDefinitionForCreate(verbundDef());
        tmp.createTable();
        tmp.setExclusive(true);
        tmp.open();
        listener().statusText(2, QStringLiteral("Patentabelle wird konvertiert"));
        PatenTab->setIndexName(QString());
        // Counted before copying, as the measure for both checks below.
        const int expected = PatenTab->recordCount();
        int copied = 0;
        {
            // All rows go in as one transaction. An exception in the loop leaves the block without
            // commit, so no part of the copy is kept.
            db::TransactionGuard guard({&tmp});
            for (PatenTab->first(); !PatenTab->eof(); PatenTab->next()) {
                // Each godparent row becomes one row of Verbund.db. PN 12 with Pate 40 becomes PN
                // 12, PNV 40, EN 0 and Art "PAT".
                tmp.append();
                tmp.setValue(fields::PN, PatenTab->value(fields::PN));
                tmp.setValue(fields::PNV, PatenTab->value(fields::Pate));
                tmp.setValue(fields::EN, 0);
                tmp.setValue(fields::Art, QStringLiteral("PAT"));
                tmp.post();
                ++copied;
            }
            guard.commit();
        }
        // Counted from the table after the commit, so it shows what was stored and not only what
        // the loop went through.
        const int stored = tmp.recordCount();
        tmp.close();
        // Both numbers must match: with 20 rows expected, 20 copied and 19 stored, the conversion
        // is given up and the temporary table deleted.
        if (copied != expected || stored != expected)
            throw db::DbError(db::ErrorKind::General,
                              QStringLiteral("%1 von %2 Paten übernommen").arg(stored).arg(expected));
        // Only a complete conversion becomes Verbund.db.
        db::renameTable(tmpPath, tables::Verbund);
        listener().statusText(2, QString());
    } catch (const std::exception& e) {
        listener().statusText(2, QString());
        // The temporary table object was local to the try block and is gone by now, so the file is
        // no longer held by it. An error while deleting is swallowed so that the first cause
        // reaches the user.
        try {
            if (QFileInfo::exists(tmpPath))
                db::deleteTable(tmpPath);
        } catch (const std::exception&) {
        }
        // The error ends here: the caller goes on and tries to open Verbund.db.
        ui::interaction().showMessage(0, QStringLiteral("Problem ConvPatenTab") + kCrlf + kCrlf +
                                             QString::fromUtf8(e.what()));
    }
}

bool FamilyDatabase::IsPNAutoInc() {
    if (!ATab->isActive())
        return false;
    const db::TableDef def = ATab->definition();
    const db::FieldDef* pn = def.findField(fields::PN);
    return pn && pn->type == db::FieldType::AutoInc;
}

void FamilyDatabase::ConvertPNToInteger() {
    // Asked again although OpenDBank has asked already, because the method can be called on its
    // own and must not convert a table twice.
    if (!IsPNAutoInc())
        return;
    const QString path = ATab->filePath();
    ShowMessageKind(QStringLiteral("Ahnen.db: Typänderung für PN-Feld wird durchgeführt\r\n\r\nDies wird einige Zeit dauern!"), 1);
    ATab->close();
    changeClosedTableStructure(*ATab, [&] { db::changeFieldType(path, fields::PN, db::FieldType::Integer); });
}

// ---------------------------------------------------------------- displays and positioning

void FamilyDatabase::DisableAnzeigen() {
    // EnableAnzeigen must name the same tables. Each disableControls needs its enableControls, so
    // a table listed in only one of the two would stay frozen or be thawed too early.
    for (db::Table* t : {ATab, ETab, LTab, MedTab, VbTab, CTab, CPTab})
        t->disableControls();
    listener().freezeDisplays();
}

void FamilyDatabase::EnableAnzeigen() {
    // A quiet move is forgotten first, so that the change the last re-enabling reports
    // shows the person (the display stays quiet while the database is busy). Each call undoes one freezing:
    // a caller's own freezing outlives the inner service's thaw.
    movedWhileFrozen_ = false;
    for (db::Table* t : {ATab, ETab, LTab, MedTab, VbTab, CTab, CPTab})
        t->enableControls();
    listener().thawDisplays();
}

bool FamilyDatabase::GoToPN(int pn) {
    if (!ATab->isActive())
        return false;
    // The search below leaves a record that is being edited or inserted. The mark keeps the
    // database busy, so the tables' handlers stay quiet until EnableAnzeigen clears it.
    if (isBusyTable(ATab))
        movedWhileFrozen_ = true;
    // The search needs the primary index, whose first field is PN; under the index on father or
    // mother, findKey would compare the number with a parent. parentIndexState_ is set along with
    // it so that the noted index stays the true one.
    ATab->setIndexName(QString());
    parentIndexState_ = 0;
    return ATab->findKey({pn});
}

// ---------------------------------------------------------------- privacy filter

bool FamilyDatabase::GoToValPN(int pn) {
    // The filter is asked only when the person was found; otherwise it would judge whatever record
    // the table happens to stand on.
    return GoToPN(pn) && MayShowCurrentPerson();
}

bool FamilyDatabase::MayShowCurrentPerson() {
    return MayShowPersonRow([this](const QString& field) { return text(ATab, field); },
                            [this](int kind) { return SecondDate(kind); });
}

const QStringList& FamilyDatabase::PrivacyFilterFields() {
    // Every field MayShowPersonRow and the archive law read: a reader that selects only these
    // answers any other field as missing.
    static const QStringList names = {fields::Punt,    fields::GebDat, fields::GD,       fields::GebDat2,
                                      fields::TaufDat, fields::TD,     fields::SterDat,  fields::SD,
                                      fields::SterDat2, fields::BestDat, fields::BD};
    return names;
}

// The rules apply in a fixed order: filter off, person suppressed, archive law, birth year. The
// first that applies decides, so the archive law replaces the birth-year rule and the two are
// never combined.
bool FamilyDatabase::MayShowPersonRow(const RowText& text, const RowSecondDate& second) {
    const OptionSource& o = options();
    // With the filter off everybody is shown, even a person marked as suppressed.
    if (!o.checked(options::oLeb))
        return true;
    if (o.checked(options::mPunt) && text(fields::Punt).trimmed() == QLatin1String("ja"))
        return false;
    if (o.number(options::ArchGesBox) > 0)
        return archiveLawAllows(text, second);
    // The birth-year rule: born before the limit year is shown; without birth and baptism
    // date the person is hidden.
    const int limit = StrToIntOrZero(o.text(options::Edit1));
    QString birth = text(fields::GebDat);
    const QString secondBirth = second(1);
    // The second date is the end of a range, and the later year counts. It arrives as display text
    // and is turned back into a key, because the year is read from the first four characters. Born
    // 1918 to 1921 with limit 1920: 1921 is not below 1920, so the person is hidden.
    if (!secondBirth.isEmpty())
        birth = DisplayToDateKey(secondBirth);
    // The limit year itself is hidden: with limit 1920 a birth in 1919 is shown and one in 1920 is
    // not.
    if (!isEmptyStored(birth))
        return StrToIntNoBlanks(birth.left(4)) < limit;
    const QString baptism = text(fields::TaufDat);
    if (!isEmptyStored(baptism))
        return StrToIntNoBlanks(baptism.left(4)) < limit;
    return false;
}

// Applies the archive law alone to the current record; neither the filter switch nor the
// suppression mark is consulted.
bool FamilyDatabase::CheckArchivGesetz() {
    return archiveLawAllows([this](const QString& field) { return text(ATab, field); },
                            [this](int kind) { return SecondDate(kind); });
}

bool FamilyDatabase::archiveLawAllows(const RowText& text, const RowSecondDate& second) {
    // The periods stay 0 for a setting outside 1 to 3; any date before today then passes.
    double deathPeriod = 0, birthPeriod = 0;
    switch (options().number(options::ArchGesBox)) {
    // The period after death and the period after birth belong together. Setting 1 shows a person
    // when more than 10 have passed since death, or more than 90 since birth if no death date can
    // be used.
    case 1: deathPeriod = 10; birthPeriod = 90; break;
    case 2: deathPeriod = 30; birthPeriod = 110; break;
    case 3: deathPeriod = 30; birthPeriod = 120; break;
    default: break;
    }
    // Before the program's start has set today's date (a run without the main window), the
    // periods count from the clock's date: from no date at all every person would be hidden.
    const QString todayText =
        TodayText();
    // The null test is needed besides the comparison: Qt treats a null string and an empty one as
    // equal, so an empty date text would look already parsed on the first call. Keeping the result
    // saves parsing today's date for each person of a walk.
    if (archiveTodayText_.isNull() || archiveTodayText_ != todayText) {
        archiveToday_ = ParseDateValue(todayText, QStringLiteral(" ")).Value;
        archiveTodayText_ = todayText;
    }
    const double today = archiveToday_;
    // Gives the value of an event, with burial standing in for death and baptism for birth.
    auto value = [&](const QString& date, const QString& qual, int secondKind, const QString& fallback,
                     const QString& fallbackQual) {
        QString d = DateKeyToDisplay(text(date));
        QString q = text(qual);
        const QString secondDate = second(secondKind);
        if (!secondDate.isEmpty()) {
            d = secondDate;
            // The qualifier of the first date does not fit the second, so it is replaced along
            // with the date.
            q = QStringLiteral("v");
        }
        return FirstOrSecondDateValue(d, q, DateKeyToDisplay(text(fallback)), text(fallbackQual));
    };
    const DateValue death = value(fields::SterDat, fields::SD, 2, fields::BestDat, fields::BD);
    // A usable death date settles the matter and birth is not looked at. With setting 1, a person
    // who died 5 years ago aged 95 stays hidden, although the birth period is over.
    if (death.Value > 0 && usableKind(death.Kind))
        return today - death.Value > deathPeriod;
    const DateValue birth = value(fields::GebDat, fields::GD, 1, fields::TaufDat, fields::TD);
    if (birth.Value > 0 && usableKind(birth.Kind))
        return today - birth.Value > birthPeriod;
    // Without any usable date the person is shown. The birth-year rule does the opposite and hides
    // such a person.
    return true;
}

namespace {

// A second date that is blank or only the separators counts as none.
QString secondDateOrNone(const QString& display) {
    const QString trimmed = display.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".  ."))
        return QString();
    // The text is returned as it came, not trimmed; the trimmed copy serves only the test.
    return display;
}

}  // namespace

// Any kind but 1 and 2 gives empty text, because a person's row has no marriage date.
QString FamilyDatabase::SecondDateOfRow(int kind, const RowText& text) const {
    if (!hasSecondDates_)
        return QString();
    switch (kind) {
    case 1: return secondDateOrNone(DateKeyToDisplay(text(fields::GebDat2)));
    case 2: return secondDateOrNone(DateKeyToDisplay(text(fields::SterDat2)));
    default: return QString();
    }
}

QString FamilyDatabase::SecondDate(int kind) const {
    // The flag comes from Ahnen.db but also covers kind 3, so without second dates there the
    // marriage's second date is not read either.
    if (!hasSecondDates_)
        return QString();
    auto read = [](db::Table* t, const QString& field) {
        // No record to read: the table is empty (a browsing table stands on a record
        // whenever it has one; asking the table would run a statement per call).
        if (!t || !t->isActive() || (t->state() != db::TableState::Insert && !t->bookmark().isValid()))
            return QString();
        return text(t, field);
    };
    switch (kind) {
    case 1:
    case 2: return SecondDateOfRow(kind, [&](const QString& field) { return read(ATab, field); });
    // The marriage date needs no conversion: Ehen.db holds it as display text, while the dates in
    // Ahnen.db are stored as keys.
    case 3: return secondDateOrNone(read(ETab, fields::Datum2));
    default: return QString();
    }
}

void FamilyDatabase::ParsePersonDates() {
    auto parse = [&](const QString& date, const QString& qual) {
        return ParseDateValue(DateKeyToDisplay(text(ATab, date)), text(ATab, qual));
    };
    ParsedEventDatesT& p = parsedDates_;
    p.birth = parse(fields::GebDat, fields::GD);
    p.birth2 = ParseDateValue(SecondDate(1), QStringLiteral("v"));
    // Kind 4 marks the first date as the start of a range once a second date exists.
    if (p.birth2.Value != 0)
        p.birth.Kind = 4;
    p.baptism = parse(fields::TaufDat, fields::TD);
    // Baptism stands in for an unknown birth. The whole value is copied, kind included, so this
    // has to follow the parsing of baptism, and it also overwrites a kind 4 set just above. birth2
    // keeps its own value.
    if (p.birth.Value == 0)
        p.birth = p.baptism;
    p.death = parse(fields::SterDat, fields::SD);
    p.death2 = ParseDateValue(SecondDate(2), QStringLiteral("v"));
    if (p.death2.Value != 0)
        p.death.Kind = 4;
    p.burial = parse(fields::BestDat, fields::BD);
    // Burial stands in for death in the same way, which is why burial is parsed first.
    if (p.death.Value == 0)
        p.death = p.burial;
}

void FamilyDatabase::ParseMarriageDate() {
    ParsedEventDatesT& p = parsedDates_;
    // Reads the record ETab stands on, so the caller must have positioned it on the marriage.
    p.marriage = ParseDateValue(text(ETab, fields::Datum), text(ETab, fields::D));
    p.marriage2 = ParseDateValue(SecondDate(3), QStringLiteral("v"));
    if (p.marriage2.Value != 0)
        p.marriage.Kind = 4;
}

void FamilyDatabase::ParseLifePhaseDates() {
    ParsedEventDatesT& p = parsedDates_;
    // The beginning and the end are separate fields with a qualifier each, so no second date and
    // no kind 4 are involved. Like the marriage date they are parsed as stored, without key
    // conversion.
    p.lpFrom = ParseDateValue(text(LTab, fields::VonDatum), text(LTab, fields::V));
    p.lpUntil = ParseDateValue(text(LTab, fields::BisDatum), text(LTab, fields::B));
}

}  // namespace familydb
