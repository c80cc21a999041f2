/*
 * Carries out changes to whole table files, each of which is a SQLite database. The changing
 * functions first take a file lock, then work through a connection of their own, and fold the
 * write-ahead log into the main file where that file is about to be moved or swapped. Copying and
 * restructuring build the result in a TableReplacement, whose commit() puts it in place and whose
 * destructor discards it after a failure. The field helpers read the definition, alter it in
 * memory and hand it to restructureTable, which does the copying. Errors leave as DbError, except
 * in dropRunTable and the destructor, which swallow them.
 */
#include "platform/db/structure.h"

#include "platform/db/dberror.h"
#include "platform/db/fieldvalue.h"
#include "platform/db/sqlvalue.h"
#include "platform/db/filelock.h"
#include "platform/db/sqlitehandle.h"
#include "platform/db/tablefile.h"
#include "platform/db/tablereplace.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

// SQLite finds these files by name beside the database. Code that moves, deletes or replaces a
// table has to deal with them too, or SQLite could pair a left-over journal with the wrong file.
const char* const kCompanions[] = {"-wal", "-shm", "-journal"};
constexpr quint32 kApplicationId = 0x564C4E44;  // "VLND", see tablefile.h

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// Takes the errno value as a parameter because building the message could overwrite errno. The
// number is kept in the DbError beside the text.
DbError ioError(const QString& what, const QString& path, int err) {
    return DbError(ErrorKind::Io,
                   QStringLiteral("%1: %2 (%3)").arg(what, path, QString::fromLocal8Bit(std::strerror(err))), err);
}

// Makes a file's contents durable.
void syncFile(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ioError(QStringLiteral("Datei kann nicht geöffnet werden"), path, errno);
    const int rc = ::fsync(fd);
    // Saved before close(), which may set errno itself and hide why fsync failed.
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        throw ioError(QStringLiteral("Datei kann nicht gesichert werden"), path, err);
}

// Makes a rename in a folder durable (best effort: some file systems refuse fsync on a
// folder).
void syncFolder(const QString& folder) {
    const QByteArray p = QFile::encodeName(folder);
    const int fd = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A missing file counts as success, so callers can remove companions without checking which of
// them exist.
void removeIfExists(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    if (::unlink(p.constData()) != 0 && errno != ENOENT)
        throw ioError(QStringLiteral("Datei kann nicht gelöscht werden"), path, errno);
}

void removeCompanions(const QString& path) {
    for (const char* suffix : kCompanions)
        removeIfExists(path + QLatin1String(suffix));
}

// A fresh name for a temporary file beside target (never a table name: it does not end
// in ".db").
QString temporaryNameBeside(const QString& target) {
    // The name lies in the target's own folder because rename() replaces a file in one step only
    // within one file system. For "/daten/Kek.db" and the random number 0xAB12 it is
    // "/daten/.Kek.db.0000ab12.vlntmp".
    const QFileInfo fi(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() +
                             QStringLiteral(".%1.vlntmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                              QLatin1Char('0'));
        if (!QFileInfo::exists(name))
            return name;
    }
    throw DbError(ErrorKind::Io, QStringLiteral("Kein freier Name für eine temporäre Datei: %1").arg(target));
}




}  // namespace

// Common entry to the changing operations; callers keep the returned lock in a local variable
// until their work is finished. A missing file is reported before any lock is tried. allowOwnUse
// is set only by emptyTable, which leaves the file itself in place.
FileLock lockForStructureChange(const QString& path, bool allowOwnUse) {
    if (!QFileInfo::exists(path))
        throw DbError(ErrorKind::FileNotFound, QStringLiteral("Tabelle nicht gefunden: %1").arg(path), ENOENT);
    const bool ownUse = holdersInThisProcess(path) > 0;
    if (!allowOwnUse && ownUse)
        throw DbError(ErrorKind::InUse,
                      QStringLiteral("Tabelle ist in diesem Programm geöffnet und muss zuerst geschlossen werden: %1")
                          .arg(path));
    FileLock lock(path, LockMode::Exclusive);
    // Reached with ownUse true only when the caller allowed it, as the check above has thrown
    // otherwise. Other programs are still asked about separately in that case.
    if (ownUse && usedByOtherProcess(path))
        throw inUseError(path);
    return lock;
}

// TRUNCATE mode copies the whole log into the database file and then cuts the log to zero bytes.
// If another connection prevents that, SQLite returns SQLITE_BUSY, which is raised here like other
// errors, so returning normally means the main file holds everything.
void checkpointTableFile(sqlite3* c, const QString& path) {
    const int rc = sqlite3_wal_checkpoint_v2(c, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(c, rc, QStringLiteral("Sicherung von %1").arg(path));
}

// The stored value is the next number to hand out, not the last one used. A table without the
// entry starts at 1.
qint64 readAutoIncNext(sqlite3* c) {
    SqliteStatement s(c, QStringLiteral("SELECT value FROM vln_info WHERE key = 'autoinc_next'"));
    if (sqlite3_step(s) == SQLITE_ROW)
        return sqlite3_column_int64(s, 0);
    return 1;
}

void writeAutoIncNext(sqlite3* c, qint64 next) {
    SqliteStatement s(c, QStringLiteral("INSERT OR REPLACE INTO vln_info(key, value) VALUES('autoinc_next', ?1)"));
    sqlite3_bind_int64(s, 1, next);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE)
        throwSqliteError(c, rc, QStringLiteral("AutoInc-Zähler"));
}

// Throws at the first rule broken. restructureTable calls it before taking a lock or creating a
// file, so a bad definition costs nothing to refuse.
void checkTableDefinition(const TableDef& def) {
    if (def.fields.isEmpty())
        throw DbError(ErrorKind::General, QStringLiteral("Eine Tabelle braucht mindestens ein Feld"));
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (f.name.trimmed().isEmpty())
            throw DbError(ErrorKind::General, QStringLiteral("Feld ohne Namen"));
        // Only Alpha fields have their size checked: 1 and 255 pass, 0 and 256 are refused.
        if (f.type == FieldType::Alpha && (f.size < 1 || f.size > 255))
            throw DbError(ErrorKind::General,
                          QStringLiteral("Feld %1: Größe %2 nicht erlaubt (1 bis 255)").arg(f.name).arg(f.size));
        // Comparing with the earlier fields alone is enough, since each pair is met once. Case is
        // ignored, so "Name" and "NAME" count as duplicates.
        for (int j = 0; j < i; ++j)
            if (def.fields[j].name.compare(f.name, Qt::CaseInsensitive) == 0)
                throw DbError(ErrorKind::General, QStringLiteral("Feld %1 doppelt vorhanden").arg(f.name));
    }
    for (const IndexDef& ix : def.indexes)
        for (const QString& name : ix.fieldList())
            if (def.fieldIndex(name) < 0)
                throw DbError(ErrorKind::FieldNotFound,
                              QStringLiteral("Index %1: Feld %2 nicht gefunden").arg(ix.name, name));
}

// Only chooses the temporary name. The caller creates the file under tempPath(), by
// createTableFile or by VACUUM INTO.
TableReplacement::TableReplacement(const QString& destination)
    : destination_(destination), temp_(temporaryNameBeside(destination)) {}

// Without a successful commit() the half-built file and its companions are removed. Exceptions are
// swallowed because this may run while another one is unwinding the stack, where a second would
// end the program.
TableReplacement::~TableReplacement() {
    if (done_)
        return;
    try {
        removeIfExists(temp_);
        removeCompanions(temp_);
    } catch (...) {
    }
}

// The caller must have checkpointed the temporary table and closed its connections first; a
// companion file still beside it is taken as a sign that this did not happen. If anything throws
// before the rename succeeds, done_ stays false and the destructor cleans up.
void TableReplacement::commit() {
    // An old journal must never meet the new file.
    for (const char* suffix : kCompanions)
        if (QFileInfo::exists(temp_ + QLatin1String(suffix)))
            throw DbError(ErrorKind::Io, QStringLiteral("Temporäre Tabelle nicht abgeschlossen: %1").arg(temp_));
    // Must precede the rename. Otherwise a power failure could leave the table's name pointing at
    // a file whose contents never reached the disk.
    syncFile(temp_);
    // The old table's journal may still hold committed rows: fold it into the old file
    // first, so that a crash before the rename below leaves the old table whole.
    if (QFileInfo::exists(destination_ + QStringLiteral("-wal"))) {
        try {
            // This connection lives only inside the try block, so it is closed again before the
            // old companions are deleted and the file is replaced.
            SqliteConnection old(openTableFile(destination_, false));
            checkpointTableFile(old, destination_);
        } catch (const DbError&) {
            // Not a table of ours: its journal is nothing we could keep.
        }
    }
    removeCompanions(destination_);
    const QByteArray from = QFile::encodeName(temp_);
    const QByteArray to = QFile::encodeName(destination_);
    if (::rename(from.constData(), to.constData()) != 0)
        throw ioError(QStringLiteral("Tabelle kann nicht ersetzt werden"), destination_, errno);
    // From here the temporary name no longer exists and the destructor has nothing to remove. The
    // folder sync that follows only makes the finished rename durable.
    done_ = true;
    syncFolder(QFileInfo(destination_).absolutePath());
}

QString tablePath(const QString& folder, const QString& name) {
    // With an empty folder the name is returned unchanged, so a relative one is resolved against
    // the current directory.
    if (QDir::isAbsolutePath(name) || folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The exact spelling is tried first, so the folder is listed only after a miss. The path returned
// need not exist; callers have to check that themselves.
QString findFileNoCase(const QString& folder, const QString& name) {
    const QString direct = tablePath(folder, name);
    if (QFileInfo::exists(direct))
        return direct;
    const QFileInfo fi(direct);
    const QDir dir(fi.absolutePath());
    const QString wanted = fi.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return direct;
}

bool isTableFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    // A file this program already uses is open as a table; reading it through another
    // descriptor here would drop SQLite's locks on it when that descriptor closes.
    if (usedInThisProcess(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // 100 bytes is the length of the SQLite file header. A shorter file, an empty one included, is
    // therefore not a table.
    const QByteArray header = f.read(100);
    // The length 16 is given explicitly because the signature is 15 characters plus a zero byte
    // that belongs to it.
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(header.constData());
    // SQLite stores the application id big-endian at offset 68, so it is put together byte by
    // byte, independent of the machine: 56 4C 4E 44 gives 0x564C4E44.
    const quint32 id = (quint32(b[68]) << 24) | (quint32(b[69]) << 16) | (quint32(b[70]) << 8) | quint32(b[71]);
    return id == kApplicationId;
}

QStringList listTables(const QString& folder, const QString& pattern, TableListMode mode) {
    QDir dir(folder);
    // A missing folder gives an empty list, not an error.
    if (!dir.exists())
        return {};
    dir.setNameFilters({pattern.isEmpty() ? QStringLiteral("*") : pattern});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList out;
    for (const QString& name : dir.entryList()) {
        // Hidden files are listed, so tables still being built, or left by a crash, would show up
        // here. They are skipped in both modes.
        if (name.endsWith(QLatin1String(".vlntmp")))
            continue;
        // Only TablesOnly pays for looking into each file; AllFiles goes by the name alone.
        if (mode == TableListMode::TablesOnly && !isTableFile(dir.filePath(name)))
            continue;
        out.append(name);
    }
    return out;
}

void renameTable(const QString& path, const QString& newName) {
    QString target = newName.trimmed();
    if (target.isEmpty())
        throw DbError(ErrorKind::General, QStringLiteral("Kein neuer Tabellenname angegeben"));
    // Only the file name is tested, not the folders before it: "Kek2" becomes "Kek2.db", while
    // "Kek.alt" stays as it is.
    if (!QFileInfo(target).fileName().contains(QLatin1Char('.')))
        target += QStringLiteral(".db");
    target = tablePath(QFileInfo(path).absolutePath(), target);
    // Renaming to the same path does nothing, and returns before the lock, so it succeeds even
    // while the table is open.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return;
    FileLock lock = lockForStructureChange(path, false);
    if (QFileInfo::exists(target))
        throw DbError(ErrorKind::General, QStringLiteral("Tabelle %1 existiert bereits").arg(target));
    if (holdersInThisProcess(target) > 0 || usedByOtherProcess(target))
        throw inUseError(target);
    {
        // Fold the journal into the file so that the file alone is the whole table.
        SqliteConnection c(openTableFile(path, false));
        checkpointTableFile(c, path);
    }
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(target);
    if (::rename(from.constData(), to.constData()) != 0)
        throw ioError(QStringLiteral("Tabelle kann nicht umbenannt werden"), path, errno);
    // The checkpoint above and the closing of its connection normally leave no companions, hence
    // ENOENT is expected. Any that remain must follow the file to its new name.
    for (const char* suffix : kCompanions) {
        const QByteArray f = QFile::encodeName(path + QLatin1String(suffix));
        const QByteArray t = QFile::encodeName(target + QLatin1String(suffix));
        if (::rename(f.constData(), t.constData()) != 0 && errno != ENOENT)
            throw ioError(QStringLiteral("Begleitdatei kann nicht umbenannt werden"), path, errno);
    }
    syncFolder(QFileInfo(target).absolutePath());
}

namespace {

// Deletes the table file and its companions; `durable` syncs the folder, so that the file
// stays gone after a power failure.
void removeTableFiles(const QString& path, bool durable) {
    FileLock lock = lockForStructureChange(path, false);
    // The main file goes first. An interruption then leaves stray companions, not a table that has
    // lost its journal and the committed rows in it.
    removeIfExists(path);
    removeCompanions(path);
    if (durable) syncFolder(QFileInfo(path).absolutePath());
}

}  // namespace

void dropRunTable(std::unique_ptr<Table>& table) {
    if (!table) return;
    // Read now, because the table object is gone by the time its file is deleted.
    const QString path = table->filePath();
    try {
        table->close();
    } catch (const std::exception&) {
    }
    // Destroying the object also closes a table whose close() failed or was stopped by a
    // beforeClose handler. removeTableFiles refuses while this program still holds the file.
    table.reset();
    try {
        // Its folder is not synced: a run table that comes back after a power failure is
        // replaced by the next run, or removed by the next opening.
        if (QFileInfo::exists(path)) removeTableFiles(path, false);
    } catch (const std::exception&) {
    }
}

void deleteTable(const QString& path) { removeTableFiles(path, true); }

// The source is locked shared and an existing destination exclusively; for a new destination
// destLock stays empty. The replacement object is declared after both locks, so its clean-up on
// failure still runs under them.
void copyTable(const QString& source, const QString& destination) {
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(destination).absoluteFilePath() ||
        (QFileInfo::exists(destination) && canonicalTablePath(source) == canonicalTablePath(destination)))
        throw DbError(ErrorKind::General, QStringLiteral("Quelle und Ziel sind dieselbe Tabelle: %1").arg(source));
    FileLock sourceLock(source, LockMode::Shared);
    FileLock destLock;
    if (QFileInfo::exists(destination))
        destLock = lockForStructureChange(destination, false);
    if (!QFileInfo(QFileInfo(destination).absolutePath()).isDir())
        throw DbError(ErrorKind::Io, QStringLiteral("Ordner nicht gefunden: %1").arg(destination), ENOENT);
    TableReplacement temp(destination);
    {
        SqliteConnection c(openTableFile(source, true));
        // VACUUM INTO writes a compact snapshot into a new file and fails if that file already has
        // contents, which is why a fresh temporary name is needed. The path is bound as a
        // parameter, so quotes in folder names need no escaping.
        SqliteStatement s(c, QStringLiteral("VACUUM INTO ?1"));
        const QByteArray p = temp.tempPath().toUtf8();
        sqlite3_bind_text(s, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            throwSqliteError(c, rc, QStringLiteral("Kopie von %1").arg(source));
    }
    {
        // The copy must be a table that opens like the source (and has no journal left).
        SqliteConnection check(openTableFile(temp.tempPath(), false));
        // Opening the copy can itself create a log. Emptying it and closing the connection at the
        // end of this block meets what commit() demands.
        checkpointTableFile(check, temp.tempPath());
    }
    temp.commit();
}

void emptyTable(const QString& path) {
    FileLock lock = lockForStructureChange(path, true);
    SqliteConnection c(openTableFile(path, false));
    // A Table of this program may be open on the file and briefly hold a database lock, so SQLite
    // retries for up to 2000 ms before reporting it busy.
    sqlite3_busy_timeout(c, 2000);
    runSql(c, QStringLiteral("DELETE FROM data"));
}

void packTable(const QString& path) {
    FileLock lock = lockForStructureChange(path, false);
    SqliteConnection c(openTableFile(path, false));
    runSql(c, QStringLiteral("VACUUM"));
    // In WAL mode VACUUM writes the rebuilt pages to the log first; the file itself shrinks only
    // at this checkpoint.
    checkpointTableFile(c, path);
}

// Names that match no field are ignored here; dropFields rejects them beforehand. An index goes as
// soon as one of its fields is missing from the result: dropping Ort removes an index over Name
// and Ort, but keeps one over Name alone.
TableDef withoutFields(const TableDef& def, const QStringList& names) {
    TableDef out;
    for (const FieldDef& f : def.fields) {
        bool dropped = false;
        for (const QString& n : names)
            if (f.name.compare(n.trimmed(), Qt::CaseInsensitive) == 0)
                dropped = true;
        if (!dropped)
            out.fields.append(f);
    }
    for (const IndexDef& ix : def.indexes) {
        bool keep = true;
        for (const QString& field : ix.fieldList())
            if (out.fieldIndex(field) < 0)
                keep = false;
        if (keep)
            out.indexes.append(ix);
    }
    return out;
}

// Copies row by row from the old file, which stays open and unchanged, into a new one built from
// newDef. Both are then checkpointed and closed before the swap.
void restructureTable(const QString& path, const TableDef& newDef) {
    checkTableDefinition(newDef);
    FileLock lock = lockForStructureChange(path, false);
    SqliteConnection old(openTableFile(path, false));
    const TableDef oldDef = readDefinition(old);

    // Which old field feeds each new field.
    QList<int> sourceField;
    // sourceField runs parallel to newDef.fields and holds the old position, or -1 for a new
    // field. A change between Blob and another type is refused here, before a temporary file
    // exists.
    for (const FieldDef& f : newDef.fields) {
        const int from = oldDef.fieldIndex(f.name);
        if (from >= 0 && (oldDef.fields[from].type == FieldType::Blob) != (f.type == FieldType::Blob))
            throw DbError(ErrorKind::General,
                          QStringLiteral("Feld %1: %2 kann nicht in %3 umgewandelt werden")
                              .arg(f.name, fieldTypeName(oldDef.fields[from].type), fieldTypeName(f.type)));
        sourceField.append(from);
    }

    TableReplacement temp(path);
    createTableFile(temp.tempPath(), newDef);
    {
        SqliteConnection fresh(openTableFile(temp.tempPath(), false));
        // A single transaction spares a commit for each row.
        runSql(fresh, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            // Settings kept in the description table travel along, the counter too.
            {
                SqliteStatement info(old, QStringLiteral("SELECT key, value FROM vln_info"));
                // OR REPLACE lets the old table's value win over an entry the new file already has
                // under the same key.
                SqliteStatement put(fresh, QStringLiteral("INSERT OR REPLACE INTO vln_info(key, value) VALUES(?1, ?2)"));
                while (sqlite3_step(info) == SQLITE_ROW) {
                    sqlite3_bind_value(put, 1, sqlite3_column_value(info, 0));
                    sqlite3_bind_value(put, 2, sqlite3_column_value(info, 1));
                    const int rc = sqlite3_step(put);
                    if (rc != SQLITE_DONE)
                        throwSqliteError(fresh, rc, QStringLiteral("Tabellenbeschreibung"));
                    // A statement must be reset before SQLite accepts new bindings; the same holds
                    // for the row insert below.
                    sqlite3_reset(put);
                }
            }
            // Row ids are copied explicitly, so each row keeps the identity that a Bookmark refers
            // to.
            QStringList selectCols{QStringLiteral("rowid")};
            for (const FieldDef& f : oldDef.fields)
                selectCols.append(quoteIdent(f.name));
            QStringList insertCols{QStringLiteral("rowid")};
            QStringList marks{QStringLiteral("?1")};
            for (int i = 0; i < newDef.fields.size(); ++i) {
                insertCols.append(quoteIdent(newDef.fields[i].name));
                // ?1 is the row id, so field 0 binds to ?2 and field 3 to ?5. Reading has a
                // similar shift: old field 0 is result column 1.
                marks.append(QStringLiteral("?%1").arg(i + 2));
            }
            SqliteStatement read(old, QStringLiteral("SELECT %1 FROM data ORDER BY rowid").arg(selectCols.join(u',')));
            SqliteStatement write(fresh, QStringLiteral("INSERT INTO data(%1) VALUES(%2)")
                                             .arg(insertCols.join(u','), marks.join(u',')));
            // Blank AutoInc values (a new AutoInc field, or blanks of a field becoming
            // AutoInc) get numbers above every number already stored.
            qint64 next = readAutoIncNext(old);
            // This scan has to finish before the first row is copied. A blank in an early row
            // could otherwise receive a number that a later row already carries. With a counter of
            // 8 and a highest stored value of 12, numbering goes on from autoIncAfter(12).
            for (int i = 0; i < newDef.fields.size(); ++i) {
                if (newDef.fields[i].type != FieldType::AutoInc || sourceField[i] < 0)
                    continue;
                SqliteStatement top(old, QStringLiteral("SELECT max(CAST(%1 AS INTEGER)) FROM data")
                                             .arg(quoteIdent(oldDef.fields[sourceField[i]].name)));
                // max() over no rows, or over blanks only, yields NULL; the counter then stays as
                // it was.
                if (sqlite3_step(top) == SQLITE_ROW && sqlite3_column_type(top, 0) != SQLITE_NULL)
                    next = std::max(next, autoIncAfter(sqlite3_column_int64(top, 0)));
            }
            while (true) {
                const int rc = sqlite3_step(read);
                if (rc == SQLITE_DONE)
                    break;
                if (rc != SQLITE_ROW)
                    throwSqliteError(old, rc, QStringLiteral("Lesen von %1").arg(path));
                sqlite3_bind_int64(write, 1, sqlite3_column_int64(read, 0));
                for (int i = 0; i < newDef.fields.size(); ++i) {
                    const FieldDef& target = newDef.fields[i];
                    QVariant stored;
                    if (sourceField[i] >= 0) {
                        const FieldDef& from = oldDef.fields[sourceField[i]];
                        const QVariant value = readFieldValue(read, sourceField[i] + 1, from.type);
                        QString error;
                        // One value that does not convert aborts the whole operation: the
                        // transaction is rolled back and the temporary file discarded.
                        if (!toStorage(target, value, stored, &error))
                            throw DbError(ErrorKind::General,
                                          QStringLiteral("Umstrukturierung von %1 nicht möglich: %2")
                                              .arg(fileNameOf(path), error));
                    } else {
                        QString error;
                        toStorage(target, QVariant(), stored, &error);
                    }
                    if (target.type == FieldType::AutoInc) {
                        if (stored.isNull()) {
                            checkAutoIncAvailable(next, path);
                            stored = next;
                            next = autoIncAfter(next);
                        } else {
                            // Raises the counter again in case the converted value lies above what
                            // the scan found in the old file.
                            next = std::max(next, autoIncAfter(stored.toLongLong()));
                        }
                    }
                    bindSqliteValue(write, i + 2, stored);
                }
                const int wrc = sqlite3_step(write);
                if (wrc != SQLITE_DONE)
                    throwSqliteError(fresh, wrc, QStringLiteral("Umstrukturierung von %1").arg(fileNameOf(path)));
                sqlite3_reset(write);
            }
            // Written last, because copying vln_info above also brought over the old counter,
            // which the new numbers may have passed.
            writeAutoIncNext(fresh, next);
            runSql(fresh, QStringLiteral("COMMIT"));
        } catch (...) {
            // Called directly and its result ignored, so that the original exception is the one
            // that reaches the caller.
            sqlite3_exec(fresh, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        checkpointTableFile(fresh, temp.tempPath());
    }
    checkpointTableFile(old, path);
    // Closed by hand because commit() works on the same file, while this connection would
    // otherwise live until the function returns.
    old.close();
    temp.commit();
}

// The definition is read in a block of its own, so that the shared lock and the connection are
// gone before restructureTable asks for the exclusive lock. The other field helpers below do the
// same.
void addFields(const QString& path, const QList<FieldDef>& fields) {
    TableDef def;
    {
        FileLock lock(path, LockMode::Shared);
        SqliteConnection c(openTableFile(path, true));
        def = readDefinition(c);
    }
    for (const FieldDef& f : fields) {
        // Accepted fields join def at once, so a name given twice in the list is caught as well.
        if (def.fieldIndex(f.name) >= 0)
            throw DbError(ErrorKind::General,
                          QStringLiteral("Feld %1 existiert bereits in %2").arg(f.name, fileNameOf(path)));
        def.fields.append(f);
    }
    restructureTable(path, def);
}

void dropFields(const QString& path, const QStringList& names) {
    TableDef def;
    {
        FileLock lock(path, LockMode::Shared);
        SqliteConnection c(openTableFile(path, true));
        def = readDefinition(c);
    }
    // All names are checked before anything is changed. Dropping every field is refused later by
    // checkTableDefinition, which wants at least one.
    for (const QString& n : names)
        if (def.fieldIndex(n) < 0)
            throw DbError(ErrorKind::FieldNotFound,
                          QStringLiteral("Feld %1 nicht gefunden in %2").arg(n, fileNameOf(path)));
    restructureTable(path, withoutFields(def, names));
}

void resizeField(const QString& path, const QString& name, int newSize) {
    TableDef def;
    {
        FileLock lock(path, LockMode::Shared);
        SqliteConnection c(openTableFile(path, true));
        def = readDefinition(c);
    }
    const int i = def.fieldIndex(name);
    if (i < 0)
        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld %1 nicht gefunden in %2").arg(name, fileNameOf(path)));
    if (def.fields[i].type != FieldType::Alpha)
        throw DbError(ErrorKind::General, QStringLiteral("Feld %1 ist kein Textfeld fester Länge").arg(name));
    // The range is not tested here; checkTableDefinition refuses a size outside 1 to 255 before
    // the file is touched.
    def.fields[i].size = newSize;
    restructureTable(path, def);
}

void changeFieldType(const QString& path, const QString& name, FieldType type, int size) {
    TableDef def;
    {
        FileLock lock(path, LockMode::Shared);
        SqliteConnection c(openTableFile(path, true));
        def = readDefinition(c);
    }
    const int i = def.fieldIndex(name);
    if (i < 0)
        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld %1 nicht gefunden in %2").arg(name, fileNameOf(path)));
    def.fields[i].type = type;
    // Other types get size 0 whatever was passed. Changing to Alpha needs a real size, since the
    // default of 0 is refused by checkTableDefinition.
    def.fields[i].size = (type == FieldType::Alpha || type == FieldType::Memo) ? size : 0;
    restructureTable(path, def);
}

}  // namespace db
