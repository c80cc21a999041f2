/*
 * Runs one SQL statement of the dialect against table files, each of which is a database file of
 * its own. Preparing translates the text, locks the files it names, attaches them to an in-memory
 * connection as vln_t1, vln_t2 and so on, and compiles the result. A select is then stepped row by
 * row, a write runs inside a savepoint with field checks and number counters, and CREATE, ALTER
 * and DROP bypass the connection and work on the file itself. Changing the text, folder or table
 * map undoes the preparation, which also detaches the files and gives up their locks.
 */
#include "platform/db/query.h"

#include "platform/db/collation.h"
#include "platform/db/fieldvalue.h"
#include "platform/db/sqlvalue.h"
#include "platform/db/filelock.h"
#include "platform/db/sqlitehandle.h"
#include "platform/db/structure.h"
#include "platform/db/tablefile.h"
#include "platform/db/tablereplace.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace db {

namespace {

// ---- SQL functions of the dialect

void resultVariant(sqlite3_context* ctx, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_result_double(ctx, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy at once; the byte array is a local and
        // is gone when this function returns. The same holds for the text results.
        sqlite3_result_blob64(ctx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_result_text64(ctx, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    }
}

// Callers test for SQL NULL first. A number arrives here as its text form, so UPPER or LIKE on a
// numeric column works on the digits. The length is taken in bytes, not up to the first zero byte.
QString textArg(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text64(ctx, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Letter case for every alphabet, one letter for one letter (ß stays ß).
QString changeCase(const QString& s, bool upper) {
    // Works on whole code points, so a letter that QString keeps as a surrogate pair is mapped as
    // one letter and not as two halves.
    QList<uint> cps = s.toUcs4();
    for (uint& c : cps) {
        if (c == 0xDF)
            continue;
        c = upper ? QChar::toUpper(c) : QChar::toLower(c);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cps.size());
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, changeCase(textArg(argv[0]), true));
}

// LOWER folds as the case-insensitive indexes do, so a folded search text compares with it.
void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, foldGermanCase(textArg(argv[0])));
}

// LIKE with % and _, case-sensitive, with an optional escape character.
bool likeMatch(const QString& pattern, const QString& text, QChar escape) {
    int p = 0, t = 0;
    // Position of the last % seen in the pattern and the place in the text up to which it
    // currently reaches. Remembering just the last one is enough: an earlier % need not be widened
    // once the part after it has matched.
    int starP = -1, starT = -1;
    const int pn = int(pattern.size()), tn = int(text.size());
    while (t < tn) {
        if (p < pn) {
            const QChar pc = pattern[p];
            if (!escape.isNull() && pc == escape && p + 1 < pn) {
                if (pattern[p + 1] == text[t]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == u'%') {
                starP = p++;
                starT = t;
                continue;
            } else if (pc == u'_' || pc == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        // Lets the last % swallow one more character and tries again behind it. For a%b and
        // "axbxb" the % first takes "x", the b matches, but text is left over; it is widened until
        // it covers "xbx" and the final b ends both strings.
        p = starP + 1;
        t = ++starT;
    }
    // The text is used up; what remains of the pattern may consist of % alone, since each of those
    // can stand for nothing. So ab% matches "ab", while ab_ does not.
    while (p < pn && pattern[p] == u'%')
        ++p;
    return p == pn;
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // One NULL among the operands makes the result NULL, not false, as SQL expects of LIKE; NOT
    // LIKE then does not select the row either.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = textArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE erwartet genau ein Zeichen", -1);
            return;
        }
        escape = e[0];
    }
    // SQLite passes the pattern first: "x LIKE y" arrives as like(y, x), with the escape character
    // as the optional third argument.
    sqlite3_result_int(ctx, likeMatch(textArg(argv[0]), textArg(argv[1]), escape) ? 1 : 0);
}

void fnBlank(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    // Blank means NULL or a text of length zero. A number 0, a text of spaces and an empty blob do
    // not count as blank.
    const bool blank = type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(argv[0]) == 0);
    sqlite3_result_int(ctx, blank ? 1 : 0);
}

// EXTRACT(part FROM value): part 0 year ... 5 second, from a stored date or timestamp
// ("yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss.zzz"), a date text of the program ("yyyy.MM.dd") or
// "dd.MM.yyyy".
void fnExtract(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int part = sqlite3_value_int(argv[0]);
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textArg(argv[1]);
    // Splits the text into its runs of digits and ignores what separates them, so the stored and
    // the displayed date forms need no parser each. "2024-12-31T08:05:09.250" gives 2024, 12, 31,
    // 08, 05, 09, 250.
    QStringList groups;
    QString cur;
    for (const QChar c : s) {
        if (c.isDigit()) {
            cur += c;
        } else if (!cur.isEmpty()) {
            groups.append(cur);
            cur.clear();
        }
    }
    if (!cur.isEmpty())
        groups.append(cur);
    // A short first group with a four-digit third one marks the day-first form: 31, 12, 2024
    // becomes 2024, 12, 31, after which part 0 is the year as in the other forms.
    if (groups.size() >= 3 && groups[0].size() <= 2 && groups[2].size() == 4)
        std::swap(groups[0], groups[2]);  // dd.MM.yyyy
    // Asking for a part the text lacks, such as the hour of a plain date, yields NULL and not an
    // error.
    if (part < 0 || part >= groups.size()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, groups[part].toLongLong());
}

// Converts by the same toStorage() that writes use, with a throwaway field of the wanted type, so
// a cast value has the form in which such a field is stored and can be compared with it. A value
// that cannot be converted fails the whole statement.
void fnToType(sqlite3_context* ctx, sqlite3_value* v, FieldType type) {
    FieldDef f;
    f.name = QStringLiteral("CAST");
    f.type = type;
    QVariant out;
    QString error;
    if (!toStorage(f, sqliteValue(v), out, &error)) {
        const QByteArray u = error.toUtf8();
        sqlite3_result_error(ctx, u.constData(), int(u.size()));
        return;
    }
    resultVariant(ctx, out);
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value** argv) { fnToType(ctx, argv[0], FieldType::Date); }
void fnTimestamp(sqlite3_context* ctx, int, sqlite3_value** argv) { fnToType(ctx, argv[0], FieldType::Timestamp); }

// An SQL function can hand SQLite just a message text. The error kind is kept here beside it until
// raise() turns both into a DbError.
struct PendingError {
    ErrorKind kind = ErrorKind::General;
    QString message;
};

}  // namespace

// ------------------------------------------------------------------ implementation

struct Query::Impl : public SqlTableResolver {
    // One table file taking part in the statement. Its position in the tables list is its
    // identity: index 0 is schema vln_t1, and the translated SQL, the column origins and the write
    // functions all count on that.
    struct Attached {
        QString path;
        TableDef def;
        FileLock lock;
        // Set once ATTACH has succeeded. When preparing fails halfway, releaseTables() detaches
        // just the files marked here.
        bool attached = false;
        // The file that was attached: a file put in its place later must receive neither
        // its writes nor its log.
        dev_t device = 0;
        ino_t inode = 0;

        // Compares device and inode, not the name. A deleted file makes stat fail, and a new file
        // renamed over the old one carries another inode; both give false.
        bool stillInPlace() const {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
        }
    };

    QString folder;
    QHash<QString, QString> tableMap;  // lower-case file name -> the file it stands for
    QStringList lines;
    QStringList paramNames;
    // Keyed by zero-based parameter position. A missing entry means that no value was set, which
    // is an error when binding; an entry holding a null QVariant is a real NULL.
    QHash<int, QVariant> paramValues;

    // Declared before tables and stmt and therefore destroyed after them: the statement goes
    // first, then the file entries with their locks, then the connection.
    SqliteConnection conn;
    std::function<bool()> cancelCheck;
    // Also true for CREATE, ALTER and DROP, for which tr is filled but stmt stays empty and no
    // file is attached.
    bool prepared = false;
    TranslatedSql tr;
    std::vector<std::unique_ptr<Attached>> tables;
    SqliteStatement stmt;

    bool active = false;
    bool atEof = true;
    // Counts the rows delivered since the result was opened. It keeps its last value at the end,
    // which is how isEmpty() tells "no rows at all" from "read to the end".
    int recNo = 0;
    // Row count of the open result, or -1 until recordCount() has worked it out.
    int count = -1;
    int rowsAffected = 0;
    QStringList names;
    QList<std::pair<int, int>> origins;  // per column: table index, field index (or -1)

    // prepare() was asked for: execSql() keeps the statement for the next run.
    bool keepPrepared = false;

    // State of vln_fit/vln_autoinc while a write runs.
    QHash<int, qint64> autoIncNext;
    std::optional<PendingError> pending;

    // ---- resolver
    QString resolvePath(const QString& reference) override {
        // Turns a table name from the SQL into a file path. "sub\Orders" becomes sub/Orders.db; an
        // extension is added just when the last part of the name has no dot.
        QString ref = reference.trimmed();
        ref.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!QFileInfo(ref).fileName().contains(QLatin1Char('.')))
            ref += QStringLiteral(".db");
        // The table map applies to bare names. A reference with a directory in it states its place
        // itself and skips the map.
        if (!ref.contains(QLatin1Char('/'))) {
            const auto mapped = tableMap.constFind(ref.toLower());
            if (mapped != tableMap.constEnd()) {
                const QFileInfo target(*mapped);
                return QDir::cleanPath(QFileInfo(findFileNoCase(target.absolutePath(), target.fileName())).absoluteFilePath());
            }
        }
        QString path = QDir::isAbsolutePath(ref) ? findFileNoCase(QString(), ref) : findFileNoCase(folder, ref);
        return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }

    // Returns the entry for a path, creating it at the first call. The translator reaches this
    // through definition() while it is still at work, so the file is locked from the first look at
    // its fields until the statement is unprepared, and the definition cannot come from a
    // different moment than the lock.
    Attached& table(const QString& path) {
        for (auto& t : tables)
            if (t->path == path)
                return *t;
        auto t = std::make_unique<Attached>();
        t->path = path;
        if (!QFileInfo(path).isFile())
            throw DbError(ErrorKind::FileNotFound, QStringLiteral("Tabelle nicht gefunden: %1").arg(path), 2);
        // The lock comes before the definition is read. The identity below is then taken from the
        // lock's own descriptor, so it describes the locked file even if the path were given to
        // another file in between.
        t->lock = FileLock(path, LockMode::Shared);
        {
            struct stat st {};
            const int fd = lockDescriptor(path);
            if (fd >= 0 && ::fstat(fd, &st) == 0) {
                t->device = st.st_dev;
                t->inode = st.st_ino;
            }
        }
        {
            // A short-lived connection just for reading the definition; it is closed at the end of
            // this block, before the file is attached to the statement's connection.
            SqliteConnection c(openTableFile(path, true));
            t->def = readDefinition(c);
        }
        tables.push_back(std::move(t));
        return *tables.back();
    }

    TableDef definition(const QString& path) override { return table(path).def; }

    // ---- connection
    void ensureConnection() {
        if (conn.get())
            return;
        configureSqliteLibrary();
        sqlite3* c = nullptr;
        // The main database stays empty in memory; table data is reached through attached schemas.
        // The connection is made once and survives unprepare(), so the settings below are applied
        // a single time.
        const int rc = sqlite3_open_v2(":memory:", &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // After a failed open SQLite usually still returns a handle, which carries the message
            // and must be closed; it is null when memory ran out.
            const QString msg = c ? QString::fromUtf8(sqlite3_errmsg(c)) : QStringLiteral("kein Speicher");
            if (c)
                sqlite3_close_v2(c);
            throw DbError(ErrorKind::Sql, QStringLiteral("SQL-Verbindung kann nicht geöffnet werden: %1").arg(msg), rc);
        }
        conn = SqliteConnection(c);
        sqlite3_extended_result_codes(c, 1);
        sqlite3_busy_timeout(c, 2000);
        sqlite3_db_config(c, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(c, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
        sqlite3_db_config(c, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(c, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        // Triggers and views stored in an attached file would run the file's own SQL on
        // this connection; the layer makes neither.
        sqlite3_db_config(c, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(c, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        registerCollations(c);
        // With the trusted schema switched off, a function may be used from an attached file's
        // schema just when it is marked innocuous. These depend on nothing but their arguments.
        // The two write functions further down change the state of this object and are marked
        // direct-only, so a schema cannot call them.
        const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
        sqlite3_create_function(c, "upper", 1, pure, nullptr, fnUpper, nullptr, nullptr);
        sqlite3_create_function(c, "lower", 1, pure, nullptr, fnLower, nullptr, nullptr);
        // Registering like() replaces the LIKE operator too, because SQLite evaluates the operator
        // through this function.
        sqlite3_create_function(c, "like", 2, pure, nullptr, fnLike, nullptr, nullptr);
        sqlite3_create_function(c, "like", 3, pure, nullptr, fnLike, nullptr, nullptr);
        sqlite3_create_function(c, "vln_blank", 1, pure, nullptr, fnBlank, nullptr, nullptr);
        sqlite3_create_function(c, "vln_extract", 2, pure, nullptr, fnExtract, nullptr, nullptr);
        sqlite3_create_function(c, "vln_date", 1, pure, nullptr, fnDate, nullptr, nullptr);
        sqlite3_create_function(c, "vln_timestamp", 1, pure, nullptr, fnTimestamp, nullptr, nullptr);
        // The object's own address goes to SQLite here and in the hooks, so Impl must not move
        // while the connection lives. Query holds it on the heap for its whole life.
        sqlite3_create_function(c, "vln_fit", 3, SQLITE_UTF8 | SQLITE_DIRECTONLY, this, &Impl::fnFit, nullptr,
                                nullptr);
        sqlite3_create_function(c, "vln_autoinc", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, this, &Impl::fnAutoInc,
                                nullptr, nullptr);
        sqlite3_commit_hook(c, &Impl::commitHook, this);
        sqlite3_progress_handler(c, kProgressSteps, &Impl::progressHook, this);
    }

    // Reports an error out of an SQL function: SQLite gets the text and stops the statement, while
    // pending keeps the kind for raise() to pick up once sqlite3_step has returned.
    void fail(sqlite3_context* ctx, ErrorKind kind, const QString& message) {
        pending = PendingError{kind, message};
        const QByteArray u = message.toUtf8();
        sqlite3_result_error(ctx, u.constData(), int(u.size()));
    }

    // vln_fit(value, table, field) converts a value to the storage form of the field it is written
    // to, or fails the statement. Both indexes are zero-based; they are checked because they
    // arrive as plain SQL numbers.
    static void fnFit(sqlite3_context* ctx, int, sqlite3_value** argv) {
        auto* self = static_cast<Impl*>(sqlite3_user_data(ctx));
        const int t = sqlite3_value_int(argv[1]);
        const int f = sqlite3_value_int(argv[2]);
        if (t < 0 || t >= int(self->tables.size()) || f < 0 || f >= self->tables[t]->def.fields.size()) {
            sqlite3_result_error(ctx, "vln_fit: ungültiges Feld", -1);
            return;
        }
        const FieldDef& field = self->tables[t]->def.fields[f];
        QVariant out;
        QString error;
        if (!toStorage(field, sqliteValue(argv[0]), out, &error)) {
            self->fail(ctx, ErrorKind::General, error);
            return;
        }
        // Tested after the conversion, so a value that turns blank only in its stored form is
        // refused as well.
        if (field.required && isBlankStorage(out)) {
            self->fail(ctx, ErrorKind::RequiredField, QStringLiteral("Feld %1 muss einen Wert haben").arg(field.name));
            return;
        }
        resultVariant(ctx, out);
    }

    // vln_autoinc(value, table) gives a row its number. A NULL takes the counter's value and moves
    // the counter on, so several rows of one insert get different numbers. A value given
    // explicitly is kept and pushes the counter past it: with the counter at 5, an explicit 12
    // moves it to autoIncAfter(12), while an explicit 3 leaves it alone.
    static void fnAutoInc(sqlite3_context* ctx, int, sqlite3_value** argv) {
        auto* self = static_cast<Impl*>(sqlite3_user_data(ctx));
        const int t = sqlite3_value_int(argv[1]);
        // runWrite() loads the counter of the target table just for the duration of a write;
        // without it there is no number to give.
        if (!self->autoIncNext.contains(t)) {
            sqlite3_result_error(ctx, "vln_autoinc: Zähler nicht bereit", -1);
            return;
        }
        qint64& next = self->autoIncNext[t];
        FieldDef f;
        f.name = QStringLiteral("AutoInc");
        f.type = FieldType::Integer;
        QVariant out;
        QString error;
        if (!toStorage(f, sqliteValue(argv[0]), out, &error)) {
            self->fail(ctx, ErrorKind::General, error);
            return;
        }
        if (out.isNull()) {
            if (next > kAutoIncMax) {
                // The exception is caught here because it must not travel through SQLite's C code,
                // which is on the call stack at this point.
                try {
                    checkAutoIncAvailable(next, self->tables[t]->path);
                } catch (const DbError& e) {
                    self->fail(ctx, ErrorKind::General, e.message());
                    return;
                }
            }
            sqlite3_result_int64(ctx, next);
            next = autoIncAfter(next);
            return;
        }
        next = std::max(next, autoIncAfter(out.toLongLong()));
        sqlite3_result_int64(ctx, out.toLongLong());
    }

    // Every commit first checks that each attached path still names the attached file; a
    // non-zero answer turns the commit into a rollback.
    // How many engine steps pass between two looks at the cancel check: often enough that a
    // window answering its events stays responsive, rarely enough to cost nothing measurable.
    static constexpr int kProgressSteps = 20000;
    // SQLite calls this in the middle of sqlite3_step, so the cancel check must not run, close or
    // change this query. The check is looked up at each call; one set after the connection was
    // opened works, and an empty one means go on.
    static int progressHook(void* p) {
        auto* self = static_cast<Impl*>(p);
        // Non-zero ends the statement with SQLITE_INTERRUPT; its savepoint rolls back.
        return self->cancelCheck && self->cancelCheck() ? 1 : 0;
    }

    static int commitHook(void* p) {
        auto* self = static_cast<Impl*>(p);
        for (const auto& t : self->tables) {
            if (t && t->attached && !t->stillInPlace()) {
                // SQLite reports a refused commit as a bare constraint failure. The real reason is
                // left in pending, from where raise() takes it.
                self->pending = PendingError{ErrorKind::Io, tableFileReplacedError(t->path).message()};
                return 1;
            }
        }
        return 0;
    }

    // Turns a failed step into an exception. An error recorded by an SQL function or the commit
    // hook wins over SQLite's own message, and it is cleared before the throw so that it cannot be
    // blamed on a later failure.
    [[noreturn]] void raise(int rc, const QString& context) {
        if (pending) {
            const PendingError e = *pending;
            pending.reset();
            throw DbError(e.kind, e.message, rc);
        }
        throwSqliteError(conn, rc, context);
    }

    // ---- lifecycle
    void releaseTables() {
        // The statement has to go before the detaching: SQLite refuses DETACH while a statement is
        // still using the database.
        stmt.finalize();
        for (auto& t : tables) {
            if (t->attached && conn.get()) {
                const QString schema = QStringLiteral("vln_t%1").arg(indexOf(*t) + 1);
                if (!t->stillInPlace() && !fileAtPathUsedElsewhere(t->path)) {
                    // Deleted or replaced while attached: fold its log into the file that
                    // was attached and empty it, so that it never meets the next file.
                    sqlite3_wal_checkpoint_v2(conn, schema.toUtf8().constData(), SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                              nullptr);
                }
                const QString sql = QStringLiteral("DETACH DATABASE \"vln_t%1\"").arg(indexOf(*t) + 1);
                sqlite3_exec(conn, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
            }
        }
        tables.clear();  // releases the file locks after the files are detached
    }

    // Gives the position that ATTACH used for the schema name. releaseTables() can rely on it
    // since the list is emptied only after the loop.
    int indexOf(const Attached& a) const {
        for (size_t i = 0; i < tables.size(); ++i)
            if (tables[i].get() == &a)
                return int(i);
        return -1;
    }

    // Ends the current result but leaves the statement compiled and the files attached, so it can
    // be run again without preparing.
    void closeResult() {
        active = false;
        atEof = true;
        recNo = 0;
        count = -1;
        if (stmt.get())
            sqlite3_reset(stmt);
    }

    // Takes everything back that prepare() built. The SQL text, the parameter values, the last
    // rowsAffected and the connection itself stay, so the statement can be prepared anew and the
    // row count can still be read after execSql().
    void unprepare() {
        closeResult();
        releaseTables();
        prepared = false;
        names.clear();
        origins.clear();
        tr = TranslatedSql();
    }

    QString text() const { return lines.join(QLatin1Char('\n')); }

    void prepare() {
        if (prepared)
            return;
        unprepare();
        ensureConnection();
        try {
            tr = translateSql(text(), *this);
            const bool structural = tr.kind == SqlStatementKind::AlterTable ||
                                    tr.kind == SqlStatementKind::CreateTable || tr.kind == SqlStatementKind::DropTable;
            // Statements that change the structure stop here. They have no SQLite statement to
            // compile; runStructural() opens or replaces the file on its own.
            if (structural) {
                prepared = true;
                return;
            }
            const int limit = maxAttachedTables();
            // Checked before the first ATTACH, so the message can name the number of files and the
            // limit.
            if (tr.tablePaths.size() > limit)
                throw DbError(ErrorKind::Sql,
                              QStringLiteral("Zu viele Tabellen in einer SQL-Anweisung: %1 Dateien, höchstens %2 "
                                             "möglich")
                                  .arg(tr.tablePaths.size())
                                  .arg(limit));
            // The translator numbers the files in order of appearance; keep that order.
            for (const QString& path : tr.tablePaths)
                table(path);
            // Looking up definitions may have put the files in another order or loaded some that
            // the final SQL does not use. The list is rebuilt to match tablePaths; entries moved
            // out leave a null behind, hence the test, and whatever is not taken over is dropped
            // with its lock.
            std::vector<std::unique_ptr<Attached>> ordered;
            for (const QString& path : tr.tablePaths)
                for (auto& t : tables)
                    if (t && t->path == path)
                        ordered.push_back(std::move(t));
            tables = std::move(ordered);
            for (size_t i = 0; i < tables.size(); ++i) {
                SqliteStatement attach(conn, QStringLiteral("ATTACH DATABASE ?1 AS \"vln_t%1\"").arg(i + 1));
                // The path is bound as a parameter, so quotes or other special characters in a
                // file name need no escaping.
                const QByteArray p = tables[i]->path.toUtf8();
                sqlite3_bind_text(attach, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
                const int rc = sqlite3_step(attach);
                if (rc != SQLITE_DONE)
                    throwSqliteError(conn, rc, tables[i]->path);
                tables[i]->attached = true;
                // The same durability as the table layer's own connections (WAL, commits
                // survive a crash of the program; flushBuffers makes them durable on disk).
                runSql(conn, QStringLiteral("PRAGMA \"vln_t%1\".synchronous = NORMAL").arg(i + 1));
            }
            stmt.prepare(conn, tr.sql);
            paramNames = tr.paramNames;
            describeColumns();
            prepared = true;
        } catch (DbError& e) {
            // Detaches what was attached so far and releases the locks before the error leaves.
            // The text added to the error is still there afterwards, because unprepare() does not
            // touch the lines.
            unprepare();
            e.addEntry(ErrorEntry{errorCodeOf(ErrorKind::Sql), text(), 0});
            throw;
        } catch (...) {
            unprepare();
            throw;
        }
    }

    void describeColumns() {
        names.clear();
        origins.clear();
        const int n = sqlite3_column_count(stmt);
        for (int i = 0; i < n; ++i) {
            QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
            // Makes column names distinct without regard to case, as fieldIndex() compares them
            // that way. Name, Name, name become Name, Name_1, name_2.
            QString unique = name;
            for (int k = 1; names.contains(unique, Qt::CaseInsensitive); ++k)
                unique = name + QStringLiteral("_%1").arg(k);
            names.append(unique);
            std::pair<int, int> origin{-1, -1};
            const char* dbName = sqlite3_column_database_name(stmt, i);
            const char* tableName = sqlite3_column_table_name(stmt, i);
            const char* columnName = sqlite3_column_origin_name(stmt, i);
            // SQLite names an origin just for columns that come straight from a table; an
            // expression such as a sum gives null and keeps -1, -1. The schema name leads back to
            // the list: vln_t3 is index 2.
            if (dbName && tableName && columnName && qstrcmp(tableName, "data") == 0 &&
                qstrncmp(dbName, "vln_t", 5) == 0) {
                const int t = QByteArray(dbName + 5).toInt() - 1;
                if (t >= 0 && t < int(tables.size()))
                    origin = {t, tables[t]->def.fieldIndex(QString::fromUtf8(columnName))};
            }
            origins.append(origin);
        }
    }

    void bindParams(sqlite3_stmt* s) {
        // SQLite numbers parameters from 1, the lists here from 0. The values were set by
        // position, against the names that setSqlLines() found, so the translator has to list the
        // parameters in the same order.
        for (int i = 0; i < paramNames.size(); ++i) {
            if (!paramValues.contains(i)) {
                const QString name = paramNames[i].isEmpty() ? QStringLiteral("?%1").arg(i + 1)
                                                             : QLatin1Char(':') + paramNames[i];
                throw DbError(ErrorKind::Sql, QStringLiteral("Kein Wert für den Parameter %1").arg(name));
            }
            const int rc = bindSqliteValue(s, i + 1, paramValues.value(i));
            if (rc != SQLITE_OK)
                throwSqliteError(conn, rc, QStringLiteral("Parameter %1").arg(paramNames[i]));
        }
    }

    // Moves to the next row and raises on failure. Reaching the end leaves recNo as it was; an
    // error also resets the statement and closes the result, so no half-read row stays visible.
    void step() {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            atEof = false;
            ++recNo;
            return;
        }
        atEof = true;
        if (rc != SQLITE_DONE) {
            sqlite3_reset(stmt);
            active = false;
            raise(rc, text());
        }
    }

    void openSelect() {
        prepare();
        if (tr.kind != SqlStatementKind::Select)
            throw DbError(ErrorKind::Sql, QStringLiteral("Die SQL-Anweisung liefert keine Ergebnismenge"));
        closeResult();
        sqlite3_reset(stmt);
        bindParams(stmt);
        // Set after binding, so a missing parameter value leaves the query closed. step() takes it
        // back if the first row fails.
        active = true;
        recNo = 0;
        step();
    }

    // Reads the counter stored in the table file. A missing entry counts as 1, and a stored value
    // below 1 is raised to 1.
    qint64 readAutoIncNext(int t) {
        SqliteStatement s(conn, QStringLiteral("SELECT value FROM \"vln_t%1\".vln_info WHERE key = 'autoinc_next'")
                                    .arg(t + 1));
        if (sqlite3_step(s) == SQLITE_ROW)
            return std::max<qint64>(1, sqlite3_column_int64(s, 0));
        return 1;
    }

    // Runs INSERT, UPDATE or DELETE. The rows and the new counter value are written under one
    // savepoint, so they take effect together or not at all.
    void runWrite() {
        const int t = tr.targetTable;
        const TableDef& def = tables[t]->def;
        int autoField = -1;
        for (int f = 0; f < def.fields.size(); ++f)
            if (def.fields[f].type == FieldType::AutoInc)
                autoField = f;
        // No transaction is open at this point, so the savepoint starts one, and releasing it
        // below is the real commit. That is the moment at which the commit hook looks at the
        // files.
        runSql(conn, QStringLiteral("SAVEPOINT vln_statement"));
        try {
            autoIncNext.clear();
            if (autoField >= 0)
                autoIncNext[t] = readAutoIncNext(t);
            sqlite3_reset(stmt);
            bindParams(stmt);
            // Clears an error that might be left from before; otherwise raise() would report the
            // old reason for a new failure.
            pending.reset();
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                sqlite3_reset(stmt);
                raise(rc, text());
            }
            // Has to be read before the counter is saved: that INSERT would replace the number
            // with its own count of 1.
            rowsAffected = sqlite3_changes(conn);
            sqlite3_reset(stmt);
            if (autoField >= 0) {
                // Never give a number twice: the counter passes every number now stored.
                SqliteStatement top(conn, QStringLiteral("SELECT max(%1) FROM \"vln_t%2\".data")
                                              .arg(quoteIdent(def.fields[autoField].name))
                                              .arg(t + 1));
                // The larger of the running counter and the successor of the highest stored
                // number. An UPDATE may have written a high number directly, and deleting the top
                // row must not bring its number back.
                qint64 next = autoIncNext.value(t, 1);
                if (sqlite3_step(top) == SQLITE_ROW && sqlite3_column_type(top, 0) != SQLITE_NULL)
                    next = std::max(next, autoIncAfter(sqlite3_column_int64(top, 0)));
                top.finalize();
                SqliteStatement put(conn, QStringLiteral("INSERT OR REPLACE INTO \"vln_t%1\".vln_info(key, value) "
                                                         "VALUES('autoinc_next', ?1)")
                                              .arg(t + 1));
                sqlite3_bind_int64(put, 1, next);
                const int prc = sqlite3_step(put);
                if (prc != SQLITE_DONE)
                    throwSqliteError(conn, prc, QStringLiteral("AutoInc-Zähler"));
            }
            const int released = sqlite3_exec(conn, "RELEASE vln_statement", nullptr, nullptr, nullptr);
            if (released != SQLITE_OK)
                raise(released, text());
        } catch (...) {
            // After a commit that the hook refused, the transaction and its savepoint are already
            // gone and this call just fails, so its result is not looked at. The original
            // exception is the one that goes on to the caller.
            sqlite3_exec(conn, "ROLLBACK TO vln_statement; RELEASE vln_statement", nullptr, nullptr, nullptr);
            autoIncNext.clear();
            throw;
        }
        autoIncNext.clear();
    }

    // A statement names any file it likes; only a table of this layer may be dropped or
    // replaced by one, never a document or another program's database.
    static void refuseUnlessTable(const QString& path) {
        if (QFileInfo::exists(path) && !isTableFile(path))
            throw DbError(ErrorKind::NotATable,
                          QStringLiteral("%1 ist keine Tabelle und wird weder gelöscht noch ersetzt.")
                              .arg(QDir::toNativeSeparators(path)));
    }

    // A statement makes and deletes table files only in the database folder: a name with
    // "..", an absolute path or a link leading out of it is refused.
    void refuseOutsideFolder(const QString& path) const {
        const QString home = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        const QFileInfo target(path);
        // Compares the real parent directory with the real folder, links resolved. A subfolder is
        // refused too: with folder /data/db, the parent of /data/db/sub/x.db is not /data/db. An
        // empty or missing folder refuses everything, and so does a target that is itself a link.
        const QString where = QFileInfo(target.absolutePath()).canonicalFilePath();
        if (home.isEmpty() || where != home || target.isSymLink())
            throw DbError(ErrorKind::Sql, QStringLiteral("%1 liegt nicht im Datenbankordner; dort werden keine Tabellen "
                                                         "angelegt oder gelöscht.")
                                              .arg(QDir::toNativeSeparators(path)));
    }

    void runStructural() {
        const QString path = tr.targetPath;
        if (tr.kind == SqlStatementKind::DropTable || tr.kind == SqlStatementKind::CreateTable)
            refuseOutsideFolder(path);
        switch (tr.kind) {
        case SqlStatementKind::DropTable:
            refuseUnlessTable(path);
            deleteTable(path);
            break;
        case SqlStatementKind::CreateTable:
            // Creating over an existing table replaces it, so it is refused while this or another
            // process holds the file.
            if (QFileInfo::exists(path) && (holdersInThisProcess(path) > 0 || usedByOtherProcess(path)))
                throw inUseError(path);
            if (QFileInfo::exists(path))
                refuseUnlessTable(path);
            createTableFile(path, tr.createDef);
            break;
        case SqlStatementKind::AlterTable: {
            // The new definition is put together in memory first. The file is not touched until
            // each action has passed its check, so an ALTER with a wrong field name in its last
            // part changes nothing.
            TableDef def;
            {
                // The shared lock and the connection end with this block; restructureTable() must
                // not find the file held by this very statement's reading of it.
                FileLock lock(path, LockMode::Shared);
                SqliteConnection c(openTableFile(path, true));
                def = readDefinition(c);
            }
            // Actions apply in the order written, each one to the result of those before it, so a
            // field added earlier in the statement can be dropped later in it.
            for (const SqlAlterAction& a : tr.alterActions) {
                if (a.add) {
                    if (def.fieldIndex(a.field.name) >= 0)
                        throw DbError(ErrorKind::General, QStringLiteral("Feld %1 existiert bereits in %2")
                                                              .arg(a.field.name, QFileInfo(path).fileName()));
                    def.fields.append(a.field);
                } else {
                    if (def.fieldIndex(a.name) < 0)
                        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld %1 nicht gefunden in %2")
                                                                    .arg(a.name, QFileInfo(path).fileName()));
                    def = withoutFields(def, {a.name});
                }
            }
            restructureTable(path, def);
            break;
        }
        default:
            break;
        }
        rowsAffected = 0;
    }
};

// ------------------------------------------------------------------ Query

Query::Query() : d(std::make_unique<Impl>()) {}

Query::~Query() {
    // An exception must not leave a destructor, as that would end the program; what goes wrong
    // while detaching is dropped here.
    try {
        d->unprepare();
    } catch (...) {
    }
}

void Query::setDatabaseName(const QString& folder) {
    if (folder == d->folder)
        return;
    // A prepared statement is attached to files found under the old folder, so it cannot be kept.
    // The table map belongs to the old folder as well and is emptied.
    d->unprepare();
    d->keepPrepared = false;
    d->folder = folder;
    d->tableMap.clear();
}

void Query::mapTable(const QString& reference, const QString& path) {
    // Brings the name to the same form that resolvePath() looks up: directory removed, .db added
    // when there is no dot, lower case. "Orders" and "x/ORDERS.db" both set the entry orders.db.
    QString ref = QFileInfo(reference.trimmed()).fileName();
    if (!ref.contains(QLatin1Char('.')))
        ref += QStringLiteral(".db");
    d->unprepare();
    d->keepPrepared = false;
    d->tableMap.insert(ref.toLower(), path);
}

void Query::clearTableMap() {
    if (d->tableMap.isEmpty())
        return;
    d->unprepare();
    d->keepPrepared = false;
    d->tableMap.clear();
}

QString Query::databaseName() const { return d->folder; }

void Query::setSql(const QString& text) { setSqlLines(text.split(QLatin1Char('\n'))); }

void Query::setSqlLines(const QStringList& lines) {
    QStringList cleaned;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        cleaned.append(line);
    }
    // The same text again changes nothing: the prepared statement, an open result and the
    // parameter values stay.
    if (cleaned == d->lines)
        return;
    d->unprepare();
    d->keepPrepared = false;
    d->lines = cleaned;
    // Values are kept by position, and positions of the old text mean nothing in the new one.
    // Callers therefore set the text first and the parameters afterwards.
    d->paramValues.clear();
    try {
        d->paramNames = sqlParameterNames(d->text());
    } catch (const DbError&) {
        d->paramNames.clear();  // the lexical error shows when the statement is prepared
    }
}

void Query::copyStatementFrom(const Query& other) {
    if (&other == this)
        return;
    close();
    d->folder = other.d->folder;
    d->tableMap = other.d->tableMap;
    // Emptied first so that setSqlLines() does not take the text for unchanged and skip finding
    // the parameter names. If the other query has no text, it does return early, and the cleared
    // names are then already right.
    d->lines.clear();
    d->paramNames.clear();
    setSqlLines(other.d->lines);
    // Comes last because setSqlLines() clears the values. The copy is unprepared and does not take
    // over the other query's cancel check.
    d->paramValues = other.d->paramValues;
}

void Query::addSqlLine(const QString& line) {
    QStringList lines = d->lines;
    lines.append(line);
    setSqlLines(lines);
}

void Query::clearSql() { setSqlLines({}); }

QString Query::sql() const { return d->text(); }
QStringList Query::sqlLines() const { return d->lines; }

int Query::paramCount() const { return int(d->paramNames.size()); }
QStringList Query::paramNames() const { return d->paramNames; }

void Query::setParam(const QString& name, const QVariant& value) {
    QString n = name;
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    for (int i = 0; i < d->paramNames.size(); ++i) {
        // A parameter without a name can be reached by its index alone; it is skipped here so that
        // an empty name does not match it.
        if (!d->paramNames[i].isEmpty() && d->paramNames[i].compare(n, Qt::CaseInsensitive) == 0) {
            d->paramValues[i] = value;
            return;
        }
    }
    throw DbError(ErrorKind::Sql, QStringLiteral("Parameter %1 nicht gefunden").arg(name));
}

void Query::setParam(int index, const QVariant& value) {
    if (index < 0 || index >= d->paramNames.size())
        throw DbError(ErrorKind::Sql, QStringLiteral("Parameter Nr. %1 nicht vorhanden").arg(index + 1));
    d->paramValues[index] = value;
}

QVariant Query::param(const QString& name) const {
    for (int i = 0; i < d->paramNames.size(); ++i)
        if (d->paramNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return d->paramValues.value(i);
    return QVariant();
}

void Query::clearParams() { d->paramValues.clear(); }

void Query::prepare() {
    d->prepare();
    // Set after a successful preparation. Without this mark execSql() gives up the files and their
    // locks as soon as it has run.
    d->keepPrepared = true;
}

void Query::unprepare() {
    d->unprepare();
    d->keepPrepared = false;
}
bool Query::isPrepared() const { return d->prepared; }

void Query::open() { d->openSelect(); }

void Query::setCancelCheck(std::function<bool()> check) { d->cancelCheck = std::move(check); }

bool isCancelled(const DbError& error) {
    // The low byte of an extended SQLite code is its primary code, so an interruption is
    // recognised with or without extra detail in the upper bits.
    for (const ErrorEntry& e : error.entries())
        if ((e.nativeCode & 0xff) == SQLITE_INTERRUPT)
            return true;
    return false;
}

void Query::execSql() {
    d->prepare();
    try {
        d->rowsAffected = 0;
        switch (d->tr.kind) {
        // A select run this way is taken to its first row, enough for an error in it to show, but
        // it is not made active: eof() is true and value() throws. Reading rows needs open().
        case SqlStatementKind::Select:
            d->closeResult();
            sqlite3_reset(d->stmt);
            d->bindParams(d->stmt);
            d->step();
            break;
        case SqlStatementKind::Insert:
        case SqlStatementKind::Update:
        case SqlStatementKind::Delete:
            d->runWrite();
            break;
        default:
            d->runStructural();
            // The statement is spent once the file has been created, changed or deleted, so it is
            // given up even if the caller had prepared it.
            d->keepPrepared = false;
            break;
        }
    } catch (...) {
        // A failure gives up the files and locks even after an explicit prepare(); the next run
        // prepares again.
        d->unprepare();
        d->keepPrepared = false;
        throw;
    }
    if (!d->keepPrepared)
        d->unprepare();
}

void Query::close() {
    d->unprepare();
    d->keepPrepared = false;
}

bool Query::isActive() const { return d->active; }
int Query::rowsAffected() const { return d->rowsAffected; }

bool Query::isReadOnly() const {
    // May prepare the statement just to answer, which locks and attaches its files until the query
    // runs, is closed or gets another text. It does not count as the caller's prepare(), so
    // execSql() still cleans up.
    if (!d->prepared)
        d->prepare();
    switch (d->tr.kind) {
    case SqlStatementKind::AlterTable:
    case SqlStatementKind::CreateTable:
    case SqlStatementKind::DropTable: return false;
    default: break;
    }
    return d->stmt.get() && sqlite3_stmt_readonly(d->stmt) != 0;
}

SqlStatementKind Query::statementKind() const {
    if (!d->prepared)
        d->prepare();
    return d->tr.kind;
}

void Query::first() {
    if (!d->active)
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Die Abfrage ist nicht geöffnet"));
    // Still on the first row: running the statement again (for a sorted result, the whole
    // sort) would give the same row.
    if (!d->atEof && d->recNo == 1)
        return;
    // A reset keeps the bound parameter values, so the select runs again with the same ones. This
    // is also the way back after the end was reached.
    sqlite3_reset(d->stmt);
    d->recNo = 0;
    d->step();
}

void Query::next() {
    if (!d->active)
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Die Abfrage ist nicht geöffnet"));
    if (!d->atEof)
        d->step();
}

bool Query::eof() const { return !d->active || d->atEof; }
// An open result is empty when the first step already hit the end. After reading through three
// rows recNo is still 3, so the result does not count as empty.
bool Query::isEmpty() const { return !d->active || (d->atEof && d->recNo == 0); }
int Query::recNo() const { return d->atEof ? 0 : d->recNo; }

int Query::recordCount() {
    if (!d->active)
        return 0;
    if (d->count < 0) {
        // Counts with a second statement around the translated SQL, so the current row of the open
        // result stays where it is. The whole select runs once more for this; the answer is kept
        // until the result is closed.
        SqliteStatement counter(d->conn, QStringLiteral("SELECT count(*) FROM (") + d->tr.sql + QLatin1Char(')'));
        d->bindParams(counter);
        const int rc = sqlite3_step(counter);
        if (rc != SQLITE_ROW)
            d->raise(rc, d->text());
        d->count = sqlite3_column_int(counter, 0);
    }
    return d->count;
}

int Query::fieldCount() const { return int(d->names.size()); }

QString Query::fieldName(int column) const {
    return column >= 0 && column < d->names.size() ? d->names[column] : QString();
}

QStringList Query::fieldNames() const { return d->names; }

int Query::fieldIndex(const QString& name) const {
    const QString n = name.trimmed();
    for (int i = 0; i < d->names.size(); ++i)
        if (d->names[i].compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Query::hasField(const QString& name) const { return fieldIndex(name) >= 0; }

// Describes a result column. One that comes straight from a table field takes that field's type
// and size; for a computed one the value in the current row decides, so the answer can differ from
// row to row.
FieldDef Query::fieldDef(int column) const {
    if (column < 0 || column >= d->names.size())
        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Ergebnisspalte %1 nicht vorhanden").arg(column + 1));
    FieldDef def;
    def.name = d->names[column];
    const auto [t, f] = d->origins[column];
    if (t >= 0 && f >= 0) {
        const FieldDef& src = d->tables[t]->def.fields[f];
        // In a result the number is plain data, so an AutoInc field is reported as an ordinary
        // integer.
        def.type = src.type == FieldType::AutoInc ? FieldType::Integer : src.type;
        def.size = src.size;
        return def;
    }
    // Without a current row there is no value to judge by; the column is then treated like a NULL
    // and described as text of size 255.
    const int type = d->active && !d->atEof ? sqlite3_column_type(d->stmt, column) : SQLITE_NULL;
    switch (type) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(d->stmt, column);
        // Integers that do not fit into int are reported as Number: 2147483647 is still Integer,
        // 3000000000 is not.
        def.type = (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) ? FieldType::Integer
                                                                                                  : FieldType::Number;
        break;
    }
    case SQLITE_FLOAT:
        def.type = FieldType::Number;
        break;
    case SQLITE_BLOB:
        def.type = FieldType::Blob;
        break;
    default:
        def.type = FieldType::Alpha;
        def.size = 255;
    }
    return def;
}

bool Query::isSourceField(int column) const {
    return column >= 0 && column < d->origins.size() && d->origins[column].first >= 0 &&
           d->origins[column].second >= 0;
}

QVariant Query::value(int column) const {
    if (!d->active || d->atEof)
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Kein aktueller Datensatz in der Abfrage"));
    if (column < 0 || column >= d->names.size())
        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Ergebnisspalte %1 nicht vorhanden").arg(column + 1));
    // A column with a known source field is read back by that field's type, undoing the storage
    // form, so a date comes out as a date. A computed column has just SQLite's own type.
    const auto [t, f] = d->origins[column];
    if (t >= 0 && f >= 0)
        return readFieldValue(d->stmt, column, d->tables[t]->def.fields[f].type);
    const QVariant raw = sqliteColumn(d->stmt, column);
    if (raw.metaType().id() == QMetaType::LongLong) {
        const qint64 v = raw.toLongLong();
        // Integers come from SQLite with 64 bits; those that fit are returned as int, in line with
        // the Integer type that fieldDef() reports for them.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
    }
    return raw;
}

QVariant Query::value(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld %1 nicht im Abfrageergebnis").arg(name));
    return value(i);
}

QString Query::asString(const QString& name) const {
    const QVariant v = value(name);
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::Double:
        // Fifteen significant digits hide the rounding noise of binary fractions: 0.1 + 0.2 reads
        // "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

int Query::asInteger(const QString& name) const {
    const QVariant v = value(name);
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::Double)
        return int(std::llround(v.toDouble()));
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        return i;
    // Text that is not a whole number gets a second try as a decimal one: " 12.7 " gives 13. What
    // is no number at all gives 0.
    const double dbl = v.toString().trimmed().toDouble(&ok);
    return ok ? int(std::llround(dbl)) : 0;
}

double Query::asFloat(const QString& name) const {
    const QVariant v = value(name);
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double dbl = v.toDouble(&ok);
    return ok ? dbl : 0;
}

bool Query::isNull(const QString& name) const {
    const QVariant v = value(name);
    // Empty text counts as null here, the same rule that vln_blank applies inside SQL.
    return !v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

int Query::maxAttachedTables() {
    // Worked out at the first call and kept. The limit depends on how SQLite was built, so a
    // throwaway connection is asked; passing -1 reads the value without changing it. If that
    // connection cannot be opened, 10 is used.
    static const int limit = [] {
        configureSqliteLibrary();
        sqlite3* c = nullptr;
        int n = 10;
        if (sqlite3_open_v2(":memory:", &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            n = sqlite3_limit(c, SQLITE_LIMIT_ATTACHED, -1);
        if (c)
            sqlite3_close_v2(c);
        return n;
    }();
    return limit;
}

int execSqlStatement(const QString& folder, const QString& sql, const QVariantList& params) {
    Query q;
    q.setDatabaseName(folder);
    q.setSql(sql);
    // The parameters follow the text because setting the text clears them. A value too many throws
    // here; one too few throws when the statement is bound.
    for (int i = 0; i < params.size(); ++i)
        q.setParam(i, params[i]);
    q.execSql();
    return q.rowsAffected();
}

}  // namespace db
