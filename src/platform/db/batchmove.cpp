/*
 * Moves rows from a table or a query into a table file and counts what became of them. batchMove
 * wraps the source in a RowSource; Mover::run starts it, then either builds a new file in copy()
 * or writes into the present one in moveIntoExisting(), and lets the source finish. Each row is
 * converted by rowValues before it goes to an INSERT or UPDATE. A row that does not fit is counted
 * and noted and the run goes on, while other errors roll back the transaction and leave as
 * exceptions.
 */
#include "platform/db/batchmove.h"

#include "platform/db/dberror.h"
#include "platform/db/sqlvalue.h"
#include "platform/db/filelock.h"
#include "platform/db/query.h"
#include "platform/db/sqlitehandle.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "platform/db/tablereplace.h"

#include <QFileInfo>
#include <limits>
#include <optional>

namespace db {

namespace {

// Limits the message texts only; the counters in the result go on beyond it.
constexpr int kMaxMessages = 100;

// The rows a batch move reads.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual void start() = 0;  // stands on the first row
    virtual void finish() = 0;
    // The source's fields as a copy creates them.
    virtual QList<FieldDef> fields(bool forCopy) = 0;
    virtual bool atEnd() = 0;
    virtual void advance() = 0;
    virtual QVariant value(int field) = 0;
    // True when a copy keeps this field's AutoInc numbers.
    virtual bool keepsAutoInc() const = 0;
};

// Reads the caller's own table and moves its cursor, so finish() has to give it back as it was:
// closed if it was closed before, otherwise on its old row.
class TableSource : public RowSource {
public:
    explicit TableSource(Table& t) : t_(t) {}
    void start() override {
        if (!t_.isActive()) {
            t_.open();
            openedHere_ = true;
        }
        // Checked before the controls are disabled, because run() does not call finish() when
        // start() throws.
        if (t_.state() == TableState::Edit || t_.state() == TableState::Insert)
            throw DbError(ErrorKind::InvalidState,
                          QStringLiteral("Die Quelltabelle wird gerade bearbeitet: %1").arg(t_.tableName()));
        t_.disableControls();
        controlsDisabled_ = true;
        if (!t_.isEmpty())
            mark_ = t_.bookmark();
        t_.first();
    }
    void finish() override {
        if (openedHere_) {
            t_.close();
        } else if (mark_.isValid()) {
            try {
                t_.gotoBookmark(mark_);
            } catch (const DbError&) {
                // When the old row cannot be found again the first row stands in for it, so that
                // this error does not hide the outcome of the move.
                t_.first();
            }
        }
        if (controlsDisabled_)
            t_.enableControls();
        controlsDisabled_ = false;
    }
    QList<FieldDef> fields(bool) override { return t_.definition().fields; }
    bool atEnd() override { return t_.eof(); }
    void advance() override { t_.next(); }
    QVariant value(int field) override { return t_.field(field).value(); }
    bool keepsAutoInc() const override { return true; }

private:
    Table& t_;
    bool openedHere_ = false;
    bool controlsDisabled_ = false;
    Bookmark mark_;
};

// Reads a query and opens it when needed. finish() does nothing, so the query stays open after the
// move, wherever the walk ended.
class QuerySource : public RowSource {
public:
    explicit QuerySource(Query& q) : q_(q) {}
    void start() override {
        if (q_.isActive())
            q_.first();
        else
            q_.open();
    }
    void finish() override {}
    QList<FieldDef> fields(bool forCopy) override {
        QList<FieldDef> out;
        for (int i = 0; i < q_.fieldCount(); ++i)
            out.append(q_.fieldDef(i));
        if (!forCopy)
            return out;
        // Columns that are no plain field of a table (expressions, aggregates) take their
        // type from the values: a look over all rows decides, then the walk starts again.
        QList<bool> derived;
        QList<int> textLength;
        QList<int> kind;  // 0 nothing seen, 1 integer, 2 number, 3 text, 4 blob
        for (int i = 0; i < out.size(); ++i) {
            derived.append(isDerived(i));
            textLength.append(0);
            kind.append(0);
        }
        if (!derived.contains(true))
            return out;
        // This is a full pass over the result, made only when a column is derived. Blank values
        // say nothing about the type and are skipped.
        for (; !q_.eof(); q_.next()) {
            for (int i = 0; i < out.size(); ++i) {
                if (!derived[i])
                    continue;
                const QVariant v = q_.value(i);
                if (!v.isValid() || v.isNull())
                    continue;
                int k = 3;
                switch (v.metaType().id()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                    // An integer beyond 32 bits does not fit an Integer field and is taken as a
                    // number: 2147483647 is kind 1, 2147483648 kind 2.
                    k = (v.toLongLong() >= std::numeric_limits<int>::min() &&
                         v.toLongLong() <= std::numeric_limits<int>::max())
                            ? 1
                            : 2;
                    break;
                case QMetaType::Double:
                    k = 2;
                    break;
                case QMetaType::QByteArray:
                    k = 4;
                    break;
                default:
                    textLength[i] = std::max(textLength[i], int(v.toString().size()));
                }
                // The largest code seen decides for the column: 5 and 2.5 give a number, 5 and
                // "abc" a text, and a single blob makes it a blob.
                kind[i] = std::max(kind[i], k);
            }
        }
        for (int i = 0; i < out.size(); ++i) {
            if (!derived[i])
                continue;
            FieldDef& f = out[i];
            f.size = 0;
            switch (kind[i]) {
            case 1:
                f.type = FieldType::Integer;
                break;
            case 2:
                f.type = FieldType::Number;
                break;
            case 4:
                f.type = FieldType::Blob;
                break;
            default:
                // Text up to 255 characters becomes an Alpha field of the longest length seen,
                // longer text a Memo. A column with only blank values also lands here and gets
                // Alpha of size 1.
                if (textLength[i] > 255) {
                    f.type = FieldType::Memo;
                } else {
                    f.type = FieldType::Alpha;
                    f.size = std::max(1, textLength[i]);
                }
            }
        }
        q_.first();
        return out;
    }
    bool atEnd() override { return q_.eof(); }
    void advance() override { q_.next(); }
    QVariant value(int field) override { return q_.value(field); }
    bool keepsAutoInc() const override { return false; }

private:
    // A column whose description the result cannot take from a table field.
    bool isDerived(int column) const { return !q_.isSourceField(column); }
    Query& q_;
};

// Carries out one move. src and options are references, so both must outlive it; result collects
// the counts as the rows pass.
struct Mover {
    RowSource& src;
    QString destination;
    BatchMode mode;
    const BatchMoveOptions& options;
    BatchMoveResult result;

    // result.read is the row number in the message, so it has to be raised before the row is
    // handled. The message is filled in last, so a "%1" within it stays as it is.
    void note(const QString& message) {
        if (result.messages.size() < kMaxMessages)
            result.messages.append(QStringLiteral("Satz %1: %2").arg(result.read).arg(message));
    }

    BatchMoveResult run() {
        src.start();
        try {
            if (mode == BatchMode::Copy)
                copy();
            else
                moveIntoExisting();
        } catch (...) {
            src.finish();
            throw;
        }
        src.finish();
        // Reports the final count, since progress() speaks only at multiples of 100: 250 rows give
        // 100, 200 and then 250.
        if (options.progress)
            options.progress(result.read);
        return result;
    }

    void progress() {
        if (options.progress && result.read % 100 == 0)
            options.progress(result.read);
    }

    // Converts the source row into destination values; false (and counted) when a value
    // does not fit or a required field stays blank.
    bool rowValues(const TableDef& def, const QList<int>& from, bool assignAutoInc, qint64& nextAutoInc,
                   QList<QVariant>& values) {
        values.clear();
        for (int f = 0; f < def.fields.size(); ++f) {
            const FieldDef& field = def.fields[f];
            QVariant stored;
            QString error;
            const QVariant in = from[f] >= 0 ? src.value(from[f]) : QVariant();
            if (field.type == FieldType::AutoInc) {
                // An AutoInc value is converted by the rules of a plain Integer, and a blank one
                // gets its number below. copy() passes the source's numbers through, while
                // moveIntoExisting() asks for a fresh one in each row.
                FieldDef asInteger = field;
                asInteger.type = FieldType::Integer;
                if (!toStorage(asInteger, assignAutoInc ? QVariant() : in, stored, &error)) {
                    ++result.problems;
                    note(error);
                    return false;
                }
                if (stored.isNull()) {
                    // With the range used up only this row is dropped, not the whole move;
                    // checkAutoIncAvailable is called for the text of its error.
                    if (nextAutoInc > kAutoIncMax) {
                        ++result.problems;
                        try {
                            checkAutoIncAvailable(nextAutoInc, destination);
                        } catch (const DbError& e) {
                            note(e.message());
                        }
                        return false;
                    }
                    stored = nextAutoInc;
                    nextAutoInc = autoIncAfter(nextAutoInc);
                } else {
                    // A kept number pushes the counter beyond itself. max() stops it from falling
                    // back when a smaller number follows a larger one, which could give out a
                    // number twice.
                    nextAutoInc = std::max(nextAutoInc, autoIncAfter(stored.toLongLong()));
                }
            } else if (!toStorage(field, in, stored, &error)) {
                ++result.problems;
                note(error);
                return false;
            }
            if (field.required && isBlankStorage(stored)) {
                ++result.problems;
                note(QStringLiteral("Feld %1 muss einen Wert haben").arg(field.name));
                return false;
            }
            values.append(stored);
        }
        return true;
    }

    // Gives for each destination field the index of the first source field with the same name,
    // upper and lower case alike, or -1. Source fields without a partner are left out without a
    // note.
    static QList<int> mapFields(const TableDef& dest, const QList<FieldDef>& source) {
        QList<int> from;
        for (const FieldDef& f : dest.fields) {
            int k = -1;
            for (int i = 0; i < source.size() && k < 0; ++i)
                if (source[i].name.compare(f.name, Qt::CaseInsensitive) == 0)
                    k = i;
            from.append(k);
        }
        return from;
    }

    // Inserts one row; counts a failure as a key violation or a problem.
    bool insertRow(sqlite3* c, sqlite3_stmt* insert, const QList<QVariant>& values) {
        // SQLite accepts new values only for a statement that was reset. Each parameter is bound
        // again, so nothing stays from the row before.
        sqlite3_reset(insert);
        for (int i = 0; i < values.size(); ++i)
            bindSqliteValue(insert, i + 1, values[i]);
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc == SQLITE_DONE)
            return true;
        const int ext = sqlite3_extended_errcode(c);
        const QString message = QString::fromUtf8(sqlite3_errmsg(c));
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
            ++result.keyViolations;
            note(QStringLiteral("Schlüssel bereits vorhanden (%1)").arg(message));
            return false;
        }
        // The low byte is the basic code, so the other kinds of constraint failure land here.
        // SQLite undoes only the failed INSERT and keeps the transaction open, so the next row can
        // follow.
        if ((rc & 0xff) == SQLITE_CONSTRAINT) {
            ++result.problems;
            note(message);
            return false;
        }
        // Anything else, such as a full disk, concerns the whole move: the exception leads to the
        // ROLLBACK in the calling method.
        throwSqliteError(c, rc, QStringLiteral("Stapelverarbeitung nach %1").arg(destination));
    }

    // The parameters are numbered from 1 in field order, the order in which rowValues fills its
    // list.
    static QString insertSql(const TableDef& def) {
        QStringList cols, marks;
        for (int i = 0; i < def.fields.size(); ++i) {
            cols.append(quoteIdent(def.fields[i].name));
            marks.append(QStringLiteral("?%1").arg(i + 1));
        }
        return QStringLiteral("INSERT INTO data(%1) VALUES(%2)").arg(cols.join(u','), marks.join(u','));
    }

    // Builds the new table under a temporary path and hands it over with temp.commit() at the end.
    // The definition takes the source's fields only, no indexes, so no key is checked among the
    // copied rows.
    void copy() {
        TableDef def;
        def.fields = src.fields(true);
        for (FieldDef& f : def.fields)
            if (f.type == FieldType::AutoInc && !src.keepsAutoInc())
                f.type = FieldType::Integer;
        checkTableDefinition(def);
        FileLock destLock;
        // An existing destination stays locked until the method returns, and so also during
        // temp.commit().
        if (QFileInfo::exists(destination))
            destLock = lockForStructureChange(destination, false);
        if (!QFileInfo(QFileInfo(destination).absolutePath()).isDir())
            throw DbError(ErrorKind::Io, QStringLiteral("Ordner nicht gefunden: %1").arg(destination), 2);
        TableReplacement temp(destination);
        createTableFile(temp.tempPath(), def);
        {
            // The block ends the life of the connection before temp.commit(), so this code no
            // longer holds the temporary file open by then.
            SqliteConnection c(openTableFile(temp.tempPath(), false));
            runSql(c, QStringLiteral("BEGIN IMMEDIATE"));
            try {
                QList<int> from;
                for (int i = 0; i < def.fields.size(); ++i)
                    from.append(i);
                SqliteStatement insert(c, insertSql(def));
                qint64 next = 1;
                QList<QVariant> values;
                for (; !src.atEnd(); src.advance()) {
                    ++result.read;
                    if (rowValues(def, from, false, next, values) && insertRow(c, insert, values))
                        ++result.moved;
                    progress();
                }
                // Written in the same transaction as the rows, so the counter and the numbers in
                // the table cannot part.
                writeAutoIncNext(c, next);
                runSql(c, QStringLiteral("COMMIT"));
            } catch (...) {
                // The result of this call is ignored on purpose of the order here: a failing
                // ROLLBACK must not replace the error being passed on.
                sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            checkpointTableFile(c, temp.tempPath());
        }
        temp.commit();
    }

    void moveIntoExisting() {
        if (!QFileInfo::exists(destination))
            throw DbError(ErrorKind::FileNotFound, QStringLiteral("Zieltabelle nicht gefunden: %1").arg(destination), 2);
        FileLock lock(destination, LockMode::Shared);
        SqliteConnection c(openTableFile(destination, false));
        sqlite3_busy_timeout(c, 2000);
        const TableDef def = readDefinition(c);
        const QList<FieldDef> sourceFields = src.fields(false);
        const QList<int> from = mapFields(def, sourceFields);

        const bool updating = mode == BatchMode::Update || mode == BatchMode::AppendUpdate;
        const bool appending = mode == BatchMode::Append || mode == BatchMode::AppendUpdate;
        QList<int> keyFields;
        bool keyCaseInsensitive = false;
        if (updating) {
            const IndexDef* primary = def.primaryIndex();
            if (!primary)
                throw DbError(ErrorKind::IndexNotFound,
                              QStringLiteral("Die Zieltabelle %1 hat keinen Primärschlüssel zum Aktualisieren")
                                  .arg(QFileInfo(destination).fileName()));
            keyCaseInsensitive = primary->isCaseInsensitive();
            for (const QString& name : primary->fieldList()) {
                const int f = def.fieldIndex(name);
                // The whole primary key has to come from the source, or the WHERE below could not
                // pick out a row.
                if (f < 0 || from[f] < 0)
                    throw DbError(ErrorKind::FieldNotFound,
                                  QStringLiteral("Schlüsselfeld %1 fehlt in der Quelle").arg(name));
                keyFields.append(f);
            }
        }

        // IMMEDIATE takes the write lock at once, so no other writer can change the AutoInc
        // counter between reading it here and writing it back at the end.
        runSql(c, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            qint64 next = readAutoIncNext(c);
            SqliteStatement insert;
            if (appending)
                insert.prepare(c, insertSql(def));
            SqliteStatement update;
            QList<int> updateFields;
            if (updating) {
                QStringList sets, where;
                for (int f = 0; f < def.fields.size(); ++f) {
                    if (from[f] < 0 || def.fields[f].type == FieldType::AutoInc)
                        continue;
                    updateFields.append(f);
                    sets.append(QStringLiteral("%1 = ?%2").arg(quoteIdent(def.fields[f].name)).arg(updateFields.size()));
                }
                // The key parameters follow those of SET: with three updated and two key fields
                // the WHERE uses ?4 and ?5. The binding in the row loop must keep this order.
                for (int k = 0; k < keyFields.size(); ++k) {
                    const FieldDef& kf = def.fields[keyFields[k]];
                    QString cond = QStringLiteral("%1 = ?%2").arg(quoteIdent(kf.name)).arg(updateFields.size() + k + 1);
                    // A text key must be compared without regard to case, as its index does, or
                    // the update would miss a row that a following INSERT then collides with.
                    if (keyCaseInsensitive && isTextType(kf.type))
                        cond += QStringLiteral(" COLLATE VLN_CI");
                    where.append(cond);
                }
                // Without a field to set, a key field is set to itself: the statement stays valid
                // and sqlite3_changes still tells whether a row matched.
                if (sets.isEmpty())
                    sets.append(QStringLiteral("%1 = %1").arg(quoteIdent(def.fields[keyFields.first()].name)));
                update.prepare(c, QStringLiteral("UPDATE data SET %1 WHERE %2")
                                      .arg(sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))));
            }
            QList<QVariant> values;
            for (; !src.atEnd(); src.advance()) {
                ++result.read;
                progress();
                // rowValues counts on a copy of the counter, and next moves on only after a
                // successful INSERT, so updated, rejected and unmatched rows use up no number.
                qint64 trial = next;
                if (!rowValues(def, from, true, trial, values))
                    continue;
                if (updating) {
                    sqlite3_reset(update);
                    int n = 0;
                    for (int f : updateFields)
                        bindSqliteValue(update, ++n, values[f]);
                    for (int f : keyFields)
                        bindSqliteValue(update, ++n, values[f]);
                    const int rc = sqlite3_step(update);
                    sqlite3_reset(update);
                    if (rc != SQLITE_DONE) {
                        const int ext = sqlite3_extended_errcode(c);
                        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
                            ++result.keyViolations;
                            note(QStringLiteral("Schlüssel bereits vorhanden (%1)")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(c))));
                            continue;
                        }
                        if ((rc & 0xff) == SQLITE_CONSTRAINT) {
                            ++result.problems;
                            note(QString::fromUtf8(sqlite3_errmsg(c)));
                            continue;
                        }
                        throwSqliteError(c, rc, QStringLiteral("Stapelverarbeitung nach %1").arg(destination));
                    }
                    // SQLite counts a matching row even if its values stay the same. AppendUpdate
                    // gets past this point only without a match and then inserts the row.
                    if (sqlite3_changes(c) > 0) {
                        ++result.moved;
                        continue;
                    }
                    if (!appending) {
                        ++result.notFound;
                        continue;
                    }
                }
                if (insertRow(c, insert, values)) {
                    next = trial;
                    ++result.moved;
                }
            }
            insert.finalize();
            update.finalize();
            writeAutoIncNext(c, next);
            runSql(c, QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
};

}  // namespace

BatchMoveResult batchMove(Table& source, const QString& destination, BatchMode mode, const BatchMoveOptions& options) {
    TableSource src(source);
    Mover m{src, destination, mode, options, {}};
    return m.run();
}

BatchMoveResult batchMove(Query& source, const QString& destination, BatchMode mode, const BatchMoveOptions& options) {
    QuerySource src(source);
    Mover m{src, destination, mode, options, {}};
    return m.run();
}

}  // namespace db
