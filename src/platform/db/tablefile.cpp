/*
 * Keeps each table in an SQLite database of its own: rows in data, the description in vln_fields
 * and vln_indexes, further values in vln_info. Creation builds a hidden temporary beside the
 * target and renames it into place. Opening judges the raw header first, then application id,
 * format version and the four tables, and hands the caller an open connection. throwSqliteError
 * turns engine codes into DbError kinds; openTableFile and readDefinition turn the kind Sql into
 * NotATable while they read the description. Temporaries of interrupted runs are recognised by
 * their file names, so those names and the cleanup patterns must change together.
 */
#include "platform/db/tablefile.h"

#include "platform/db/collation.h"
#include "platform/db/dberror.h"
#include "platform/db/filelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// createTableFile stamps this into the file and openTableFile compares it, so an SQLite database
// of another program is refused even though its header is valid.
constexpr int kApplicationId = 0x564C4E44;  // "VLND"
// Opening accepts 1 up to this number, so after raising it files of the earlier versions still
// open and have to be understood.
constexpr int kFormatVersion = 1;
// The page cache of one connection, in KiB (SQLite's default is 2,000 KiB).
constexpr int kPageCacheKiB = 32 * 1024;

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

DbError notATable(const QString& path, const QString& why, int nativeCode = 0) {
    DbError e(ErrorKind::NotATable, QStringLiteral("%1 ist keine Tabelle: %2").arg(nativePath(path), why), nativeCode);
    return e;
}

// Runs a statement without results; throws with context on failure.
void exec(sqlite3* db, const QString& sql, const QString& context) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The text can be freed at once, because throwSqliteError asks the connection for the message
    // itself.
    if (err)
        sqlite3_free(err);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc, context);
}

// Owns one prepared statement for a scope and finalizes it on every way out, exceptions included.
// When prepare fails the constructor throws and the destructor does not run; nothing leaks, as
// SQLite leaves s null in that case.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const QString& sql, const QString& context) {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr);
        if (rc != SQLITE_OK)
            throwSqliteError(db, rc, context);
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
};

// An SQL NULL becomes a null QString. The text is fetched before its length: sqlite3_column_text
// may convert the value, and sqlite3_column_bytes then counts the bytes of that UTF-8 form.
QString columnText(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, col)) : QString();
}

// Positions count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because
// utf8 is gone when this function returns, before the statement is stepped.
void bindText(sqlite3_stmt* s, int pos, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, pos, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool isReservedColumnName(const QString& name) {
    // SQLite's names for the row id: a field of that name would hide it.
    return name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0;
}

// Checks what the engine itself cannot check: names, sizes, index fields.
void validateDefinition(const TableDef& def, const QString& path) {
    // Only builds the error; the callers throw it.
    auto bad = [&](const QString& why) {
        return DbError(ErrorKind::General,
                       QStringLiteral("Ungültige Tabellendefinition für %1: %2").arg(nativePath(path), why));
    };
    if (def.fields.isEmpty())
        throw bad(QStringLiteral("keine Felder"));
    QSet<QString> names;
    for (const FieldDef& f : def.fields) {
        const QString name = f.name.trimmed();
        if (name.isEmpty() || name != f.name)
            throw bad(QStringLiteral("Feldname \"%1\" ist leer oder hat Leerzeichen am Rand").arg(f.name));
        // ";" separates the names in an index's field list, so a field containing it could never
        // be named there.
        if (name.contains(QLatin1Char(';')) || isReservedColumnName(name))
            throw bad(QStringLiteral("Feldname \"%1\" ist nicht erlaubt").arg(name));
        // Compared in lower case because fieldIndex ignores case: of "PN" and "pn" it would only
        // ever find the first.
        if (names.contains(name.toLower()))
            throw bad(QStringLiteral("Feld \"%1\" ist doppelt").arg(name));
        names.insert(name.toLower());
        // Only Alpha needs a length, 1 to 255. For the other types the test below merely refuses
        // negative sizes, so an Integer with size 0 passes.
        if (f.type == FieldType::Alpha && (f.size < 1 || f.size > 255))
            throw bad(QStringLiteral("Feld \"%1\": Länge %2 außerhalb 1..255").arg(name).arg(f.size));
        if (f.size < 0)
            throw bad(QStringLiteral("Feld \"%1\": negative Größe").arg(name));
    }
    QSet<QString> indexNames;
    int primaries = 0;
    for (const IndexDef& ix : def.indexes) {
        if (ix.name.trimmed().isEmpty())
            throw bad(QStringLiteral("Index ohne Namen"));
        if (indexNames.contains(ix.name.toLower()))
            throw bad(QStringLiteral("Index \"%1\" ist doppelt").arg(ix.name));
        indexNames.insert(ix.name.toLower());
        if (ix.isPrimary())
            ++primaries;
        const QStringList fields = ix.fieldList();
        if (fields.isEmpty())
            throw bad(QStringLiteral("Index \"%1\" hat keine Felder").arg(ix.name));
        for (const QString& f : fields) {
            // Found by the same rules as everywhere else, so an index may spell a field in another
            // case.
            const FieldDef* fd = def.findField(f);
            if (!fd)
                throw DbError(ErrorKind::FieldNotFound,
                              QStringLiteral("Index \"%1\": Feld \"%2\" existiert nicht in %3")
                                  .arg(ix.name, f, nativePath(path)));
            if (fd->type == FieldType::Blob)
                throw bad(QStringLiteral("Index \"%1\": ein Blob-Feld kann nicht indiziert werden").arg(ix.name));
        }
    }
    // No primary index at all is allowed; primaryIndex() then returns nullptr.
    if (primaries > 1)
        throw bad(QStringLiteral("mehr als ein Primärindex"));
}

// Makes a rename inside folder survive a power loss, as the directory entry belongs to the folder
// and not to the file. This is a best effort whose results are ignored: the table is already in
// place when it runs.
void syncDirectory(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// SQLite finds the log, its shared memory and the rollback journal by the database's name plus
// these suffixes and would take a stale one for part of a new file of that name. Missing
// companions are no error.
void removeCompanions(const QString& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Reads the fixed SQLite header and rejects what cannot be one of our files before SQLite
// sees it: too short, another magic, or fewer bytes than the header promises (a truncated
// copy) while no write-ahead log could supply the rest.
void checkHeader(const QString& path) {
    QByteArray h;
    qint64 size = 0;
    const int fd = lockDescriptor(path);
    if (fd >= 0) {
        // Through the lock's descriptor: closing one of our own would drop SQLite's locks.
        h.resize(100);
        // pread works at a given offset and leaves the position of the shared descriptor alone.
        const ssize_t got = ::pread(fd, h.data(), 100, 0);
        if (got < 0) {
            const int readError = errno;
            throw DbError(ErrorKind::Io,
                          QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(nativePath(path), osErrorText(readError)),
                          readError);
        }
        h.resize(int(got));
        struct stat st {};
        size = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    } else {
        // The operating system's reason, so that no permission or a failing device is never
        // taken for a file that is no table.
        const int own = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (own < 0)
            throw DbError(ErrorKind::Io,
                          QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(nativePath(path), osErrorText(errno)),
                          errno);
        h.resize(100);
        const ssize_t got = ::pread(own, h.data(), 100, 0);
        // Saved before close, which may set errno itself.
        const int readError = got < 0 ? errno : 0;
        struct stat st {};
        size = ::fstat(own, &st) == 0 ? qint64(st.st_size) : 0;
        ::close(own);
        if (readError != 0)
            throw DbError(ErrorKind::Io,
                          QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(nativePath(path), osErrorText(readError)),
                          readError);
        h.resize(got > 0 ? int(got) : 0);
    }
    // The explicit length 16 includes the zero byte that ends the magic. An empty file fails here
    // too, although SQLite itself would open it as an empty database.
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw notATable(path, QStringLiteral("unbekanntes Dateiformat"));
    // The header stores numbers with the highest byte first: 00 00 01 02 gives 258. The casts
    // through quint8 keep a byte above 127 from being extended as a negative char.
    auto be32 = [&](int at) {
        return (quint32(quint8(h[at])) << 24) | (quint32(quint8(h[at + 1])) << 16) | (quint32(quint8(h[at + 2])) << 8)
               | quint32(quint8(h[at + 3]));
    };
    // Two bytes at offset 16: 10 00 (hex) gives 4096. 65536 does not fit into them and is stored
    // as 1.
    quint32 pageSize = (quint32(quint8(h[16])) << 8) | quint32(quint8(h[17]));
    if (pageSize == 1)
        pageSize = 65536;
    // A power of two shares no bit with its predecessor: 4096 & 4095 is 0, while 1000 & 999 is 992
    // and is refused.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        throw notATable(path, QStringLiteral("beschädigter Dateikopf"));
    const quint32 pages = be32(28);
    // The page count at offset 28 holds only if the change counter at 24 equals the number at 92,
    // which SQLite writes along with the count. Otherwise the count may be stale and the size is
    // not judged.
    const bool pagesValid = pages > 0 && be32(24) == be32(92);
    const QFileInfo wal(path + QLatin1String("-wal"));
    // With 10 pages of 4096 bytes the header promises 40960 bytes, so a file of 36864 bytes is
    // refused unless a log with content exists. The product is taken in 64 bits, because a large
    // table would overflow 32.
    if (pagesValid && (!wal.exists() || wal.size() == 0) && qint64(pages) * pageSize > size)
        throw notATable(path, QStringLiteral("die Datei ist unvollständig"));
}

int pragmaInt(sqlite3* db, const char* pragma, const QString& path) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
    int value = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int(s, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    // Finalized before either throw below; a null statement after a failed prepare is accepted.
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) {
        // The low byte of an extended code is its primary code: 267 & 0xff is 11, SQLITE_CORRUPT.
        const int primary = rc & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_IOERR)
            throw notATable(path, QString::fromUtf8(sqlite3_errstr(rc)), rc);
        throwSqliteError(db, rc, nativePath(path));
    }
    return value;
}

// Part of the temporary names of createTableFile: it keeps two creations in this process apart,
// also on different threads, while the process id keeps processes apart.
std::atomic<unsigned> tempCounter{0};

// Reads the whole file at path into out: through the lock's descriptor when this process
// holds one (closing another descriptor would drop SQLite's locks on the file).
bool readWholeFile(const QString& path, QByteArray& out) {
    const int fd = lockDescriptor(path);
    if (fd < 0) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        out = f.readAll();
        // readAll returns whatever it got, so only the error state tells a complete file from one
        // that broke off.
        return f.error() == QFileDevice::NoError;
    }
    out.clear();
    char buffer[65536];
    // Reads up to 64 KiB at a time at an explicit offset until pread returns 0, the end of the
    // file. An interrupted call is repeated at the same offset. On false, out may hold the part
    // read so far.
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        out.append(buffer, got);
        at += got;
    }
}

// True only when everything was accepted; the flush counts as well, because QFile buffers and a
// full disk may show only there.
bool writeWholeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush();
}

// A table in a folder this program cannot write, whose log still holds committed rows:
// SQLite could read the file only as an immutable one, without the log, and would show
// fewer rows. Instead the file and its log are copied into a private folder and joined
// there (SQLite folds the log in when the last connection closes); the returned name
// opens the joined copy as an immutable file. The caller unlinks the copy once it is open.
QString privateCopyWithLog(const QString& path, QTemporaryDir& folder) {
    auto fail = [&](const QString& why) {
        return DbError(ErrorKind::Io,
                       QStringLiteral("Die Tabelle %1 liegt in einem schreibgeschützten Ordner und enthält noch nicht "
                                      "übernommene Änderungen in %2; sie kann nicht vollständig gelesen werden (%3).")
                           .arg(nativePath(path), nativePath(path + QLatin1String("-wal")), why));
    };
    if (!folder.isValid())
        throw fail(QStringLiteral("kein temporärer Ordner"));
    const QString copy = folder.filePath(QStringLiteral("table.db"));
    QByteArray data;
    if (!readWholeFile(path, data) || !writeWholeFile(copy, data))
        throw fail(QStringLiteral("Kopie der Tabelle"));
    QFile wal(path + QLatin1String("-wal"));
    // The log must bear the copy's name plus "-wal", since that is where SQLite looks for it.
    if (!wal.open(QIODevice::ReadOnly) || !writeWholeFile(copy + QLatin1String("-wal"), wal.readAll()))
        throw fail(QStringLiteral("Kopie des Protokolls"));
    configureSqliteLibrary();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        // Opening alone reads nothing yet. This query makes SQLite read the schema and with it the
        // log, so a copy that cannot be used shows up here.
        rc = sqlite3_exec(db, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
    }
    // Fetched before the close, which ends the connection the text belongs to.
    const QString engine = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (sqlite3_close_v2(db) != SQLITE_OK || rc != SQLITE_OK)
        throw fail(engine);
    // The last close folds the log into the file and deletes it. A log that is still there means
    // rows are missing from the copy, so the copy must not be used.
    if (QFileInfo::exists(copy + QLatin1String("-wal")))
        throw fail(QStringLiteral("das Protokoll lässt sich nicht übernehmen"));
    // immutable=1 tells SQLite that the file cannot change, so it takes no locks and looks for no
    // log. The path is percent-encoded because "?", "#" or "%" in it would be read as URI syntax:
    // "/tmp/a b/table.db" becomes "file:/tmp/a%20b/table.db?immutable=1".
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(copy, "/")) + QStringLiteral("?immutable=1");
}

// Leftovers of structure changes of the table file named name: the temporary files that
// createTableFile (".<name>.vlntmp-<pid>-<n>") and TableReplacement (".<name>.<8 hex
// digits>.vlntmp", and its own creation temp inside) make, with their journal files.
QRegularExpression leftoverPattern(const QString& name) {
    // Escaped so that the dot in "a.db" matches only a dot and the temporaries of another table
    // are not caught.
    const QString n = QRegularExpression::escape(name);
    // For a.db, ".a.db.vlntmp-123-0" gives the process id 123 in group 1 and
    // "..a.db.0a1b2c3d.vlntmp.vlntmp-123-0-wal" gives it in group 2. ".a.db.0a1b2c3d.vlntmp"
    // matches with both groups empty, as a replacement's name carries no process id.
    return QRegularExpression(QStringLiteral("^(?:\\.%1\\.vlntmp-(\\d+)-\\d+|\\.%1\\.[0-9a-f]{8}\\.vlntmp"
                                             "|\\.\\.%1\\.[0-9a-f]{8}\\.vlntmp\\.vlntmp-(\\d+)-\\d+)"
                                             "(?:-wal|-shm|-journal)?$")
                                  .arg(n));
}

// In doubt the answer is true, because callers delete files on false. Signal 0 delivers nothing
// and only tests for the process; EPERM means that it exists but belongs to another user. Zero and
// negative numbers must not reach kill, which would take them for process groups.
bool processAlive(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return true;  // not a number we gave: leave it
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

// Wraps a name in double quotes and doubles those inside it: a"b becomes "a""b". Field names need
// this, since validateDefinition lets blanks and quotes within a name pass.
QString quoteIdent(const QString& name) {
    QString out;
    out.reserve(name.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : name) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

DbError tableFileReplacedError(const QString& path) {
    return DbError(ErrorKind::Io,
                   QStringLiteral("Die Tabellendatei %1 wurde gelöscht oder durch eine andere Datei ersetzt, während "
                                  "sie geöffnet war. Die Änderung wurde nicht gespeichert; die Tabelle muss neu "
                                  "geöffnet werden.")
                       .arg(nativePath(path)),
                   EIO);
}

[[noreturn]] void throwSqliteError(sqlite3* connection, int rc, const QString& context) {
    // The connection's extended code is used only if its low byte agrees with rc, as the
    // connection may report another error by now. With rc 19 and extended 2067 (19 + 8 * 256, a
    // unique index) the code is 2067; with extended 5 it stays 19.
    const int extended = connection ? sqlite3_extended_errcode(connection) : rc;
    const int code = (extended & 0xff) == (rc & 0xff) ? extended : rc;
    // SQLite returns this when a commit hook refuses the commit. It is reported as a table file
    // that was deleted or replaced while open, not as a broken constraint.
    if (code == SQLITE_CONSTRAINT_COMMITHOOK) {
        const char* file = connection ? sqlite3_db_filename(connection, "main") : nullptr;
        // The main database has an empty file name when it is in memory or temporary; the context
        // stands in then.
        DbError e = tableFileReplacedError(file && *file ? QString::fromUtf8(file) : context);
        e.addEntry(ErrorEntry{errorCodeOf(ErrorKind::Io), context, code});
        throw e;
    }
    const QString engine = connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : QString::fromUtf8(sqlite3_errstr(rc));
    ErrorKind kind = ErrorKind::Sql;
    QString message = engine;
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        // Only duplicate keys become KeyViolation. Other constraints keep the kind Sql and the
        // engine's own text.
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
            kind = ErrorKind::KeyViolation;
            message = QStringLiteral("Schlüsselverletzung");
        }
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        kind = ErrorKind::InUse;
        message = QStringLiteral("Die Tabelle ist gesperrt (wird gerade benutzt)");
        break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        kind = ErrorKind::NotATable;
        message = QStringLiteral("Die Datei ist keine gültige Tabelle");
        break;
    case SQLITE_CANTOPEN:
        kind = ErrorKind::FileNotFound;
        message = QStringLiteral("Die Datei kann nicht geöffnet werden");
        break;
    // The cause in the user's words: a failing device or a missing right is no damage.
    case SQLITE_FULL:
        kind = ErrorKind::Io;
        message = QStringLiteral("Der Datenträger ist voll");
        break;
    case SQLITE_IOERR:
        kind = ErrorKind::Io;
        message = QStringLiteral("Ein-/Ausgabefehler (Datenträger nicht erreichbar?)");
        break;
    case SQLITE_READONLY:
        kind = ErrorKind::Io;
        message = QStringLiteral("Die Tabelle oder ihr Ordner ist schreibgeschützt");
        break;
    case SQLITE_PERM:
        kind = ErrorKind::Io;
        message = QStringLiteral("Keine Berechtigung für die Tabelle");
        break;
    // Everything else stays Sql, the kind that openTableFile and readDefinition turn into
    // NotATable while reading a description.
    default: break;
    }
    QList<ErrorEntry> entries;
    // The order of the two entries matters: first the user's wording with the context, then the
    // engine's text with its native code. openTableFile drops the first and keeps the rest when it
    // rewraps an error.
    entries.append(ErrorEntry{errorCodeOf(kind), context.isEmpty() ? message : message + QStringLiteral(": ") + context, 0});
    entries.append(ErrorEntry{errorCodeOf(kind), engine, code});
    throw DbError(kind, entries);
}

void configureSqliteLibrary() {
    // Runs once, even with several threads, as the initialisation of a static local. SQLite
    // accepts sqlite3_config only before the library is initialised, so each function here that
    // opens a connection calls this first.
    static const bool done = [] {
        // No memory statistics: with them every allocation of the engine (several per
        // column read or record written) takes a process-wide lock and counts. Nothing
        // here asks for the figures or sets a heap limit.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(done);
}

// The caller owns the returned connection and has to close it; when a check throws a DbError, the
// connection has been closed already. Opening for writing also changes the file, because it
// switches the journal mode to WAL.
sqlite3* openTableFile(const QString& path, bool readOnly) {
    configureSqliteLibrary();
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(ErrorKind::FileNotFound, QStringLiteral("Die Tabelle %1 existiert nicht.").arg(nativePath(path)), ENOENT);
    if (!info.isFile())
        throw notATable(path, QStringLiteral("keine Datei"));
    checkHeader(path);

    sqlite3* db = nullptr;
    // NOMUTEX leaves out the lock around the connection, so two threads must not use it at the
    // same time.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    QByteArray name = QFile::encodeName(path);
    // Declared out here because the copy has to exist until sqlite3_open_v2 has opened it; stays
    // empty when no copy is needed.
    std::optional<QTemporaryDir> privateFolder;
    // A table in a folder we cannot write (shipped data): SQLite can read a WAL-mode file
    // there only as an immutable one, unless its log companions exist already. A log
    // with rows in it is joined with the file in a private copy.
    if (readOnly && !QFileInfo(info.absolutePath()).isWritable() && !QFileInfo::exists(path + QLatin1String("-shm"))) {
        const QFileInfo wal(path + QLatin1String("-wal"));
        // An empty log holds no rows, so the file alone is complete and can be opened where it
        // lies.
        if (wal.exists() && wal.size() > 0) {
            privateFolder.emplace(QDir::tempPath() + QStringLiteral("/vorlind-table-XXXXXX"));
            name = privateCopyWithLog(path, *privateFolder).toUtf8();
        } else {
            name = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1";
        }
        // Without this flag SQLite would take the "file:" name for a plain path.
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (privateFolder)
        privateFolder->remove();  // the open connection keeps the copy's contents
    // SQLite usually hands out a connection even when opening fails; it supplies the message and
    // must still be closed. Closing a null one does nothing.
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DbError(ErrorKind::Io, QStringLiteral("Die Tabelle %1 kann nicht geöffnet werden: %2").arg(nativePath(path), msg), rc);
    }
    sqlite3_extended_result_codes(db, 1);
    // The layer stores no triggers or views; those in a foreign or crafted file must not
    // run their SQL on this connection, and its schema is not trusted to call functions.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    try {
        // The columns and indexes name VLN_DE and VLN_CI, and SQLite refuses statements that need
        // a collation it does not know.
        registerCollations(db);
        // A lock held by another connection is waited for up to 5 seconds before SQLITE_BUSY comes
        // back, which throwSqliteError reports as InUse.
        sqlite3_busy_timeout(db, 5000);
        // Runs that look up persons all over a large table (lists, exports) keep its pages
        // in memory instead of reading them from the file again; the cache grows only as
        // far as pages are read.
        exec(db, QStringLiteral("PRAGMA cache_size=-%1").arg(kPageCacheKiB), nativePath(path));
        // A database that never set an application id reads 0 and is refused here.
        if (pragmaInt(db, "PRAGMA application_id", path) != kApplicationId)
            throw notATable(path, QStringLiteral("keine Tabellenbeschreibung"));
        const int version = pragmaInt(db, "PRAGMA user_version", path);
        if (version < 1 || version > kFormatVersion)
            throw notATable(path, QStringLiteral("unbekannte Formatversion %1").arg(version));
        {
            // The inner block finalizes this statement before the journal mode is changed below;
            // SQLite refuses the switch to WAL while another statement is still reading.
            Stmt s(db,
                   QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type='table' AND name IN "
                                  "('vln_fields','vln_indexes','vln_info','data')"),
                   nativePath(path));
            rc = sqlite3_step(s.s);
            if (rc != SQLITE_ROW)
                throwSqliteError(db, rc, nativePath(path));
            // Names are unique among the tables, so 4 means that all of them exist.
            if (sqlite3_column_int(s.s, 0) != 4)
                throw notATable(path, QStringLiteral("keine Tabellenbeschreibung"));
        }
        // The journal mode is stored in the file, while synchronous belongs to the connection and
        // has to be set at each opening. With WAL, NORMAL syncs at checkpoints instead of at each
        // commit: a power loss may cost the latest commits but does not damage the file.
        if (!readOnly) {
            exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), nativePath(path));
            exec(db, QStringLiteral("PRAGMA synchronous=NORMAL"), nativePath(path));
        }
    } catch (DbError& e) {
        sqlite3_close_v2(db);
        if (e.kind() == ErrorKind::Sql) {
            // An engine failure while reading the description means the file is not
            // what it claims to be.
            DbError wrapped = notATable(path, e.message());
            // mid(1) leaves out the user's wording, whose message is already part of wrapped, and
            // keeps the engine's text and code.
            for (const ErrorEntry& entry : e.entries().mid(1))
                wrapped.addEntry(entry);
            throw wrapped;
        }
        throw;
    }
    return db;
}

// Returns fields and indexes in the order of pos. For indexes that order is more than looks: the
// SQLite index of the entry at position i is called vlnix_i. Nothing is validated again here
// beyond known types and at least one field.
TableDef readDefinition(sqlite3* connection) {
    TableDef def;
    try {
        Stmt f(connection, QStringLiteral("SELECT name, type, size, required FROM main.vln_fields ORDER BY pos"), QString());
        int rc;
        while ((rc = sqlite3_step(f.s)) == SQLITE_ROW) {
            FieldDef field;
            field.name = columnText(f.s, 0);
            // An unknown type makes the table unreadable; a guess would let the column's values be
            // read wrongly.
            if (!fieldTypeFromName(columnText(f.s, 1), field.type))
                throw DbError(ErrorKind::NotATable, QStringLiteral("Unbekannter Feldtyp \"%1\"").arg(columnText(f.s, 1)));
            field.size = sqlite3_column_int(f.s, 2);
            field.required = sqlite3_column_int(f.s, 3) != 0;
            def.fields.append(field);
        }
        // The loop also ends on an error. Without this test a failed read would pass for a shorter
        // description.
        if (rc != SQLITE_DONE)
            throwSqliteError(connection, rc, QStringLiteral("Tabellenbeschreibung"));
        Stmt i(connection, QStringLiteral("SELECT name, fields, options FROM main.vln_indexes ORDER BY pos"), QString());
        while ((rc = sqlite3_step(i.s)) == SQLITE_ROW)
            def.indexes.append(IndexDef{columnText(i.s, 0), columnText(i.s, 1), unsigned(sqlite3_column_int(i.s, 2))});
        if (rc != SQLITE_DONE)
            throwSqliteError(connection, rc, QStringLiteral("Tabellenbeschreibung"));
    } catch (DbError& e) {
        // A missing table or column means that the description is not ours. Other kinds, such as
        // InUse, go on unchanged, since they say nothing about the file's contents.
        if (e.kind() == ErrorKind::Sql)
            throw DbError(ErrorKind::NotATable, e.entries());
        throw;
    }
    if (def.fields.isEmpty())
        throw DbError(ErrorKind::NotATable, QStringLiteral("Die Tabellenbeschreibung enthält keine Felder"));
    return def;
}

// Neither size nor required reaches the column: SQLite does not enforce them, and they are kept
// only in vln_fields.
QString columnDeclaration(const FieldDef& field) {
    const QString name = quoteIdent(field.name);
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        // NULL written by local SQL becomes '' (an empty and a missing text are the same).
        return name + QStringLiteral(" TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '' COLLATE VLN_DE");
    // AutoInc is a plain INTEGER column as well; SQLite assigns no numbers to it.
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Logical:
        return name + QStringLiteral(" INTEGER");
    case FieldType::Number:
        return name + QStringLiteral(" REAL");
    case FieldType::Date:
    case FieldType::Timestamp:
        return name + QStringLiteral(" TEXT");
    case FieldType::Blob:
        return name + QStringLiteral(" BLOB");
    }
    return name;
}

// The text depends only on the definition and the position, which writeDefinition relies on when
// it compares it with the stored one. For position 1, "PN;Folge" with an Alpha and an Integer
// field and ixUnique gives CREATE UNIQUE INDEX main."vlnix_1" ON data ("PN" COLLATE VLN_DE,
// "Folge"). Only ixUnique makes it UNIQUE; ixPrimary alone does not. indexPos must be a valid
// position.
QString createIndexSql(const TableDef& def, int indexPos) {
    const IndexDef& ix = def.indexes.at(indexPos);
    QStringList cols;
    for (const QString& f : ix.fieldList()) {
        const FieldDef* fd = def.findField(f);
        // Takes the spelling from the field, so a different case in the index's list does not
        // change the text and cause a rebuild.
        QString col = quoteIdent(fd ? fd->name : f);
        // A collation matters only for text; on other types ixCaseInsensitive has no effect.
        if (fd && isTextType(fd->type))
            col += ix.isCaseInsensitive() ? QStringLiteral(" COLLATE VLN_CI") : QStringLiteral(" COLLATE VLN_DE");
        cols.append(col);
    }
    // Every SQLite index is ascending; a descending index is walked backwards, which
    // gives the same order and keeps row-value key searches possible.
    return QStringLiteral("CREATE %1INDEX main.%2 ON data (%3)")
        .arg(ix.isUnique() ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(QStringLiteral("vlnix_%1").arg(indexPos)),
             cols.join(QStringLiteral(", ")));
}

// Replaces the stored description and adjusts the SQLite indexes, all or nothing. The savepoint
// works inside a transaction of the caller, as in createTableFile, or starts one of its own. The
// columns of data are not touched, so they must already fit def: an index over a column that is
// missing there fails and undoes everything.
void writeDefinition(sqlite3* connection, const TableDef& def) {
    const char* dbFile = sqlite3_db_filename(connection, "main");
    const QString path = dbFile ? QString::fromUtf8(dbFile) : QString();
    // Before the savepoint, so that a refused definition leaves nothing to undo.
    validateDefinition(def, path);
    exec(connection, QStringLiteral("SAVEPOINT vln_writedef"), path);
    try {
        exec(connection, QStringLiteral("DELETE FROM main.vln_fields"), path);
        exec(connection, QStringLiteral("DELETE FROM main.vln_indexes"), path);
        {
            Stmt s(connection, QStringLiteral("INSERT INTO main.vln_fields(pos,name,type,size,required) VALUES(?,?,?,?,?)"), path);
            for (int i = 0; i < def.fields.size(); ++i) {
                const FieldDef& f = def.fields[i];
                sqlite3_bind_int(s.s, 1, i);
                bindText(s.s, 2, f.name);
                bindText(s.s, 3, fieldTypeName(f.type));
                sqlite3_bind_int(s.s, 4, f.size);
                sqlite3_bind_int(s.s, 5, f.required ? 1 : 0);
                const int rc = sqlite3_step(s.s);
                if (rc != SQLITE_DONE)
                    throwSqliteError(connection, rc, path);
                // Makes the statement ready for the next row. Old bindings survive a reset, but
                // each pass sets all five again.
                sqlite3_reset(s.s);
            }
        }
        {
            Stmt s(connection, QStringLiteral("INSERT INTO main.vln_indexes(pos,name,fields,options) VALUES(?,?,?,?)"), path);
            for (int i = 0; i < def.indexes.size(); ++i) {
                const IndexDef& ix = def.indexes[i];
                sqlite3_bind_int(s.s, 1, i);
                bindText(s.s, 2, ix.name);
                bindText(s.s, 3, ix.fields);
                sqlite3_bind_int(s.s, 4, int(ix.options));
                const int rc = sqlite3_step(s.s);
                if (rc != SQLITE_DONE)
                    throwSqliteError(connection, rc, path);
                sqlite3_reset(s.s);
            }
        }
        // Bring the SQLite indexes in line: keep those whose text is unchanged.
        QHash<QString, QString> existing;
        {
            // The names are collected completely first, as the loops below change sqlite_master
            // itself. The underscore is escaped because LIKE takes a bare "_" for any character.
            Stmt s(connection, QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type='index' AND name LIKE 'vlnix\\_%' ESCAPE '\\'"), path);
            int rc;
            while ((rc = sqlite3_step(s.s)) == SQLITE_ROW)
                existing.insert(columnText(s.s, 0), columnText(s.s, 1));
            if (rc != SQLITE_DONE)
                throwSqliteError(connection, rc, path);
        }
        QSet<QString> wanted;
        // Names follow positions. If the first of three indexes is removed, the other two move to
        // vlnix_0 and vlnix_1, are rebuilt there where their text differs, and vlnix_2 is dropped
        // at the end.
        for (int i = 0; i < def.indexes.size(); ++i) {
            const QString name = QStringLiteral("vlnix_%1").arg(i);
            const QString sql = createIndexSql(def, i);
            wanted.insert(name);
            auto it = existing.constFind(name);
            // SQLite keeps the statement without the schema name ("CREATE INDEX "vlnix_0" ...").
            if (it != existing.constEnd() && it.value() == QString(sql).replace(QLatin1String("INDEX main."), QLatin1String("INDEX ")))
                continue;
            // SQLite cannot alter an index, and the name must be free before it is created anew.
            if (it != existing.constEnd())
                exec(connection, QStringLiteral("DROP INDEX main.%1").arg(quoteIdent(name)), path);
            // Building a UNIQUE index over rows with duplicate keys fails here with KeyViolation,
            // and the old description and indexes come back.
            exec(connection, sql, path);
        }
        for (auto it = existing.constBegin(); it != existing.constEnd(); ++it)
            if (!wanted.contains(it.key()))
                exec(connection, QStringLiteral("DROP INDEX main.%1").arg(quoteIdent(it.key())), path);
        exec(connection, QStringLiteral("RELEASE vln_writedef"), path);
    } catch (...) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it.
        // The result is ignored so that the original exception reaches the caller.
        sqlite3_exec(connection, "ROLLBACK TO vln_writedef; RELEASE vln_writedef", nullptr, nullptr, nullptr);
        throw;
    }
}

// Creates an empty table at path and replaces a file of that name if there is one. Until the
// rename, all work happens in the temporary, so an error up to then leaves the old table file
// itself untouched.
void createTableFile(const QString& path, const TableDef& def, Durability durability) {
    validateDefinition(def, path);
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw DbError(ErrorKind::Io, QStringLiteral("Das Verzeichnis %1 existiert nicht.").arg(nativePath(folder)), ENOENT);
    // A rename over an open table would leave its users working on a file that no longer has a
    // name.
    if (target.exists() && (usedInThisProcess(path) || usedByOtherProcess(path)))
        throw inUseError(path);

    // In the target's own folder, because rename cannot cross file systems. For a.db and process
    // 812 the first name is ".a.db.vlntmp-812-0"; leftoverPattern and
    // removeFolderStructureLeftovers depend on this form.
    const QString temp = folder + QStringLiteral("/.%1.vlntmp-%2-%3").arg(target.fileName()).arg(::getpid()).arg(tempCounter++);
    // Process ids come round again and the counter restarts at 0, so a crashed run may have left
    // this very name. SQLite would open that file instead of starting an empty one.
    QFile::remove(temp);
    removeCompanions(temp);
    configureSqliteLibrary();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DbError(ErrorKind::Io, QStringLiteral("Die Tabelle %1 kann nicht angelegt werden: %2").arg(nativePath(path), msg), rc);
    }
    sqlite3_extended_result_codes(db, 1);
    try {
        registerCollations(db);
        const bool durable = durability == Durability::Durable;
        // Set before BEGIN, as SQLite refuses to change it inside a transaction. With OFF nothing
        // is synced, so a power loss can cost the new file.
        exec(db, durable ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("PRAGMA synchronous=OFF"), path);
        exec(db, QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId), path);
        exec(db, QStringLiteral("PRAGMA user_version=%1").arg(kFormatVersion), path);
        exec(db, QStringLiteral("BEGIN"), path);
        exec(db, QStringLiteral("CREATE TABLE main.vln_fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, "
                                "size INTEGER NOT NULL, required INTEGER NOT NULL)"), path);
        exec(db, QStringLiteral("CREATE TABLE main.vln_indexes(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL, "
                                "options INTEGER NOT NULL)"), path);
        exec(db, QStringLiteral("CREATE TABLE main.vln_info(key TEXT PRIMARY KEY, value)"), path);
        // The counter starts at 1, the lowest number that autoIncAfter gives.
        exec(db, QStringLiteral("INSERT INTO main.vln_info(key, value) VALUES('autoinc_next', 1)"), path);
        QStringList cols;
        for (const FieldDef& f : def.fields)
            cols.append(columnDeclaration(f));
        // Must come before writeDefinition, whose index statements refer to data.
        exec(db, QStringLiteral("CREATE TABLE main.data(%1)").arg(cols.join(QStringLiteral(", "))), path);
        writeDefinition(db, def);
        exec(db, QStringLiteral("COMMIT"), path);
        // Only after the COMMIT, since SQLite cannot switch to WAL inside a transaction. The mode
        // stays in the file for later connections.
        exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), path);
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(temp);
        removeCompanions(temp);
        throw;
    }
    rc = sqlite3_close_v2(db);  // the last connection: checkpoints and removes the log
    removeCompanions(temp);
    // Stale companions of the old file must not be applied to the new one.
    removeCompanions(path);
    // rename replaces the name in one step: others find either the old file or the finished new
    // one.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        // Kept because removing the temporary may change errno.
        const int err = errno;
        QFile::remove(temp);
        throw DbError(ErrorKind::Io,
                      QStringLiteral("Die Tabelle %1 kann nicht angelegt werden: %2").arg(nativePath(path), QString::fromLocal8Bit(strerror(err))),
                      err);
    }
    if (durability == Durability::Durable)
        syncDirectory(folder);
}

// Deletes the temporaries that interrupted changes of this one table left in its folder. The names
// of replacements carry no process id and are deleted without a further test, so the caller has to
// make sure that no replacement of this table is running.
void removeStructureLeftovers(const QString& path) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QString name = target.fileName();
    std::optional<QRegularExpression> re;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    QStringList doomed;
    while (const dirent* entry = ::readdir(dir)) {
        // Only hidden names that mention the marker are candidates (a cheap first test).
        if (entry->d_name[0] != '.' || !std::strstr(entry->d_name, "vlntmp"))
            continue;
        const QString entryName = QFile::decodeName(entry->d_name);
        // Compiled at the first candidate only, so a folder without leftovers costs no pattern.
        if (!re)
            re.emplace(leftoverPattern(name));
        const QRegularExpressionMatch m = re->match(entryName);
        if (!m.hasMatch())
            continue;
        // A temporary named after a process that still runs may be in the making.
        const QString pid = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        if (!pid.isEmpty() && processAlive(pid.toLongLong()))
            continue;
        // Collected now and deleted after closedir, because removing entries during readdir may
        // disturb the walk.
        doomed.append(folder + QLatin1Char('/') + entryName);
    }
    ::closedir(dir);
    for (const QString& file : doomed) {
        struct stat st {};
        const QByteArray native = QFile::encodeName(file);
        // lstat does not follow links, so a link or folder that happens to bear such a name stays.
        if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(native.constData());
    }
}

// Does the same for all tables of a folder and returns the names, without the folder, of the files
// it really deleted. A folder that cannot be opened gives an empty list. Since no caller vouches
// for a single table here, replacements are tested through the lock of their table.
QStringList removeFolderStructureLeftovers(const QString& folder) {
    // The names of leftoverPattern() for any table name: the creation temporary with its
    // process id, the replacement's temporary (no process id) and the creation temporary
    // inside a replacement; each with its journal files.
    static const QRegularExpression numbered(QStringLiteral(
        "^\\.(?:\\.(.+)\\.[0-9a-f]{8}\\.vlntmp|(.+))\\.vlntmp-(\\d+)-\\d+(?:-wal|-shm|-journal)?$"));
    static const QRegularExpression replacing(
        QStringLiteral("^\\.(.+)\\.[0-9a-f]{8}\\.vlntmp(?:-wal|-shm|-journal)?$"));
    QStringList removed;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return removed;
    QStringList doomed;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' || !std::strstr(entry->d_name, "vlntmp"))
            continue;
        const QString entryName = QFile::decodeName(entry->d_name);
        // Group 3 is the process id in both forms, the plain one and the one inside a replacement.
        if (const QRegularExpressionMatch m = numbered.match(entryName); m.hasMatch()) {
            // A temporary of a process that still runs may be in the making.
            if (!processAlive(m.captured(3).toLongLong()))
                doomed << entryName;
        } else if (const QRegularExpressionMatch r = replacing.match(entryName); r.hasMatch()) {
            // No process id: its table's lock tells whether a replacement may be running.
            const QString table = folder + QLatin1Char('/') + r.captured(1);
            // If the table is gone, no lock can be asked and the file counts as a leftover.
            // Otherwise it stays as long as this or another process uses the table.
            if (!QFileInfo::exists(table) || (!usedInThisProcess(table) && !usedByOtherProcess(table)))
                doomed << entryName;
        }
    }
    ::closedir(dir);
    for (const QString& name : doomed) {
        struct stat st {};
        const QByteArray native = QFile::encodeName(folder + QLatin1Char('/') + name);
        if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(native.constData()) == 0)
            removed << name;
    }
    return removed;
}

// Takes the number instead of reading errno, so callers can save it before a close or another call
// changes it.
QString osErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("keine Berechtigung");
    case EROFS: return QStringLiteral("schreibgeschützter Datenträger");
    case EIO: return QStringLiteral("Ein-/Ausgabefehler (Datenträger nicht erreichbar?)");
    case ENOENT: return QStringLiteral("nicht vorhanden");
    case ENOSPC: return QStringLiteral("Datenträger voll");
    case EFBIG: return QStringLiteral("Datei zu groß");
    case ENXIO:
    case ENODEV: return QStringLiteral("Gerät nicht erreichbar");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Returns the first obstacle in the user's words, or an empty string when there is none. The tests
// go from the general to the particular, so a missing file is not reported as a missing right. The
// contents are not judged: an empty file passes.
QString tableFileAccessProblem(const QString& path, bool forWriting) {
    const QByteArray file = QFile::encodeName(path);
    if (::access(file.constData(), F_OK) != 0)
        return QStringLiteral("Die Tabelle %1 ist nicht vorhanden").arg(nativePath(path));
    if (::access(file.constData(), R_OK) != 0)
        return QStringLiteral("Keine Leseberechtigung für die Tabelle %1").arg(nativePath(path));
    // access only looks at permissions; really opening and reading shows a failing device as well.
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("Die Tabelle %1 kann nicht gelesen werden: %2").arg(nativePath(path), osErrorText(errno));
    char head[100];
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    const int readError = got < 0 ? errno : 0;
    ::close(fd);
    if (readError != 0)
        return QStringLiteral("Die Tabelle %1 kann nicht gelesen werden: %2").arg(nativePath(path), osErrorText(readError));
    if (!forWriting)
        return QString();
    // A table is opened for writing: its journal goes beside it.
    const QString folder = QFileInfo(path).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return QStringLiteral("Der Ordner %1 ist schreibgeschützt (%2)").arg(nativePath(folder), osErrorText(errno));
    if (::access(file.constData(), W_OK) != 0)
        return QStringLiteral("Die Tabelle %1 ist schreibgeschützt (%2)").arg(nativePath(path), osErrorText(errno));
    return QString();
}

// Returns an empty string for a sound table, else one problem per line. Failures come back as text
// too, so callers need not handle a DbError.
QString tableFileProblems(const QString& path, CheckDepth depth) {
    sqlite3* connection = nullptr;
    try {
        // If writing is not possible the table is opened read-only, which lets one in a
        // write-protected folder be checked as well. A missing file also takes this way, and
        // openTableFile then reports it.
        connection = openTableFile(path, !tableFileAccessProblem(path, true).isEmpty());
        // The result is not needed; an unreadable description throws and becomes the answer.
        readDefinition(connection);
        QStringList problems;
        {
            // Stops after 20 problems. The quick form leaves out the comparison of the indexes
            // with the rows, which takes most of the time on a large table.
            Stmt check(connection,
                       depth == CheckDepth::Quick ? QStringLiteral("PRAGMA quick_check(20)")
                                                  : QStringLiteral("PRAGMA integrity_check(20)"),
                       nativePath(path));
            int rc;
            while ((rc = sqlite3_step(check.s)) == SQLITE_ROW) {
                const QString line = columnText(check.s, 0);
                // A sound file gives the single row "ok", which is no problem to list.
                if (line != QLatin1String("ok"))
                    problems << line;
            }
            if (rc != SQLITE_DONE)
                throwSqliteError(connection, rc, nativePath(path));
        }
        sqlite3_close_v2(connection);
        return problems.join(QLatin1Char('\n'));
    } catch (const DbError& e) {
        // Still null when openTableFile threw, as that function closes its own connection.
        if (connection)
            sqlite3_close_v2(connection);
        // An empty message must not be passed on, because an empty result means that the table is
        // sound.
        return e.message().isEmpty() ? QStringLiteral("beschädigt") : e.message();
    } catch (const std::exception& e) {
        if (connection)
            sqlite3_close_v2(connection);
        return QString::fromUtf8(e.what());
    }
}

}  // namespace db
