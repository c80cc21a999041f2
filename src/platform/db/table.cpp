#include "platform/db/table.h"

#include "platform/db/collation.h"
#include "platform/db/connection.h"
#include "platform/db/fieldvalue.h"
#include "platform/db/filelock.h"
#include "platform/db/filterexpr.h"
#include "platform/db/nameslots.h"
#include "platform/db/tablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <limits>
#include <climits>
#include <cstring>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

namespace db {

namespace {

enum class Dir { Fwd, Bwd };

// One column of the active order. The row id closes every order so that the order is
// total and a position can be written as a key.
struct KeyCol {
    int field = -1;   // -1: the row id
    QString expr;     // the quoted column
    QString collate;  // " COLLATE VLN_CI" / " COLLATE VLN_DE" for texts, else empty
    FieldType type = FieldType::Integer;
    bool nullable = false;
};

KeyCol rowIdColumn() {
    KeyCol k;
    k.expr = QStringLiteral("rowid");
    return k;
}

bool isSqlNull(const BoundValue& b) {
    return !isTextType(b.type) && (!b.value.isValid() || b.value.isNull());
}

// (cols) > (vals), or >= with orEqual; with greater false (cols) < (vals) or <=. A blank
// (NULL) is smaller than every value. Written as a row-value comparison where NULLs
// cannot meet it, so that SQLite seeks in the index; otherwise spelt out, with the
// leading NULL-free columns as a row-value bound that still lets SQLite seek. The
// collation goes on the placeholder: SQLite uses an index for a row value only when its
// left side holds bare columns.
// The SQL text depends only on the columns, the flags and which values are blank (see
// nullMask); with wantSql false only the parameters are appended, in the same order, for
// a statement prepared before.
QString lexCondition(const QList<KeyCol>& cols, const QList<BoundValue>& vals, bool greater, bool orEqual,
                     QList<BoundValue>& params, bool wantSql = true) {
    const int n = int(vals.size());
    if (n == 0)
        return QString();
    bool anyNullValue = false, anyNullableCol = false;
    int leading = 0;
    bool leadingRun = true;
    for (int i = 0; i < n; ++i) {
        const bool nullValue = isSqlNull(vals[i]);
        anyNullValue |= nullValue;
        anyNullableCol |= cols[i].nullable;
        if (leadingRun && !nullValue && !cols[i].nullable)
            ++leading;
        else
            leadingRun = false;
    }
    auto rowValue = [&](int count, bool gt, bool eq) -> QString {
        for (int i = 0; i < count; ++i)
            params.append(vals[i]);
        if (!wantSql)
            return QString();
        const QString oper = gt ? (eq ? QStringLiteral(">=") : QStringLiteral(">")) : (eq ? QStringLiteral("<=") : QStringLiteral("<"));
        QStringList l, r;
        for (int i = 0; i < count; ++i) {
            l.append(cols[i].expr);
            r.append(QStringLiteral("?") + cols[i].collate);
        }
        if (count == 1)
            return QStringLiteral("%1 %2 %3").arg(l.first(), oper, r.first());
        return QStringLiteral("(%1) %2 (%3)").arg(l.join(QStringLiteral(", ")), oper, r.join(QStringLiteral(", ")));
    };
    if (!anyNullValue && (greater || !anyNullableCol))
        return rowValue(n, greater, orEqual);

    QString prefix;
    if (leading > 0 && leading < n)
        prefix = rowValue(leading, greater, true);
    auto strict = [&](int i) -> QString {
        const KeyCol& c = cols[i];
        const bool blank = isSqlNull(vals[i]);
        if (!blank)
            params.append(vals[i]);
        if (!wantSql)
            return QString();
        if (greater)
            return blank ? QStringLiteral("%1 IS NOT NULL").arg(c.expr) : QStringLiteral("%1 > ?%2").arg(c.expr, c.collate);
        if (blank)
            return QStringLiteral("0");
        if (c.nullable)
            return QStringLiteral("(%1 < ?%2 OR %1 IS NULL)").arg(c.expr, c.collate);
        return QStringLiteral("%1 < ?%2").arg(c.expr, c.collate);
    };
    auto equal = [&](int i) -> QString {
        const KeyCol& c = cols[i];
        const bool blank = isSqlNull(vals[i]);
        if (!blank)
            params.append(vals[i]);
        if (!wantSql)
            return QString();
        return blank ? QStringLiteral("%1 IS NULL").arg(c.expr) : QStringLiteral("%1 = ?%2").arg(c.expr, c.collate);
    };
    std::function<QString(int)> build = [&](int i) -> QString {
        const QString s = strict(i);
        if (i == n - 1) {
            if (!orEqual)
                return s;
            const QString e = equal(i);
            return wantSql ? QStringLiteral("(%1 OR %2)").arg(s, e) : QString();
        }
        const QString e = equal(i);
        const QString rest = build(i + 1);
        return wantSql ? QStringLiteral("(%1 OR (%2 AND %3))").arg(s, e, rest) : QString();
    };
    const QString expanded = build(0);
    if (!wantSql)
        return QString();
    return prefix.isEmpty() ? expanded : QStringLiteral("%1 AND %2").arg(prefix, expanded);
}

// Which values are blank, as bits (the shape of the SQL lexCondition and key searches
// write); with the count in the low byte.
quint64 nullMask(const QList<BoundValue>& vals) {
    quint64 mask = quint64(vals.size()) & 0xff;
    for (int i = 0; i < vals.size() && i < 48; ++i)
        if (isSqlNull(vals[i]))
            mask |= quint64(1) << (8 + i);
    return mask;
}

// Keys of prepared statements that depend only on the configuration and a value shape.
enum StatementKind : quint64 {
    kEnds = 1, kStepAfter, kFindKey, kNearest, kOffset, kCountBefore, kFetch, kVisible, kAny, kCountAll,
    kCallbackAll, kCallbackBefore, kInsert, kDelete, kRowExists, kReopen, kCountAfter, kKeyEnd, kSkipAfter, kByRow
};
quint64 statementKey(StatementKind kind, Dir d = Dir::Fwd, quint64 shape = 0) {
    return quint64(kind) | (d == Dir::Bwd ? 0x80 : 0) | (shape << 8);
}

QString joinConditions(const QStringList& parts) {
    QStringList nonEmpty;
    for (const QString& p : parts)
        if (!p.isEmpty())
            nonEmpty.append(QStringLiteral("(%1)").arg(p));
    return nonEmpty.join(QStringLiteral(" AND "));
}

void bindAll(sqlite3_stmt* s, const QList<BoundValue>& params, int offset = 0) {
    for (int i = 0; i < params.size(); ++i)
        bindFieldValue(s, offset + i + 1, params[i].type, params[i].value);
}

// The extra condition of a search, written only when its statement is prepared.
QString extraSql(std::nullptr_t) { return QString(); }
template <class F>
QString extraSql(const F& f) {
    return f();
}

DbError notActive(const QString& path) {
    return DbError(ErrorKind::InvalidState,
                   QStringLiteral("Die Tabelle %1 ist nicht geöffnet.").arg(QDir::toNativeSeparators(path)));
}

}  // namespace

// =====================================================================================
struct Table::Impl : public SharedConnection::Reader {
    explicit Impl(Table* table) : q(table) {}
    ~Impl() override = default;

    Table* q;
    QString folder;
    QString name;
    bool exclusive = false;
    bool readOnly = false;
    TableDef createDef;

    // open state
    std::shared_ptr<SharedConnection> conn;
    FileLock lock;
    sqlite3* db = nullptr;
    QString path;
    TableState state = TableState::Inactive;
    TableDef def;
    quint64 defVersion = 0;

    // order, range, filter
    QString indexNameSetting;
    QString indexFieldsSetting;
    bool byFieldList = false;
    QList<KeyCol> keyCols;     // without the row id
    QList<KeyCol> keyColsRow;  // with it
    bool orderDesc = false;
    bool orderIndexed = false;  // an index of the file keeps the active order
    bool rangeOn = false;
    QVariantList rangeStart, rangeEnd;
    QList<BoundValue> rangeStartN, rangeEndN;  // normalized for the active order
    QList<BoundValue> scratchStart, scratchEnd, searchKey, scratchParams;
    // Where each WHERE parameter comes from, for rebinding a range of the same shape:
    // 0 range start, 1 range end, 2 filter; and the position there.
    QList<QPair<int, int>> paramPlan;
    bool rangeNormValid = false;
    QString filterText;
    bool filteredOn = false;
    bool filterCI = false;

    // derived from the above
    bool configValid = false;
    // The order part of the configuration (index columns, select list, ORDER BY) is kept
    // when only the range or the filter changes.
    bool orderValid = false;
    // The shape the WHERE text was written for: range key shapes and the filter.
    bool whereShapeValid = false;
    bool whereRangeOn = false;
    quint64 whereStartShape = 0, whereEndShape = 0;
    QString whereFilter;
    bool whereFilterCI = false;
    SqlCondition parsedFilter;
    QString baseWhere;
    QList<BoundValue> baseParams;
    // The columns the walking statements select: the row id, the fields of the active
    // order and the fields the caller has read so far. A search that reads five fields of
    // forty makes SQLite produce five, not forty.
    QString selectCols;
    QVector<int> colOf;         // field -> result column of those statements, -1: not selected
    QVector<char> wanted;       // fields read by the caller (kept across orders)
    bool projectionDirty = false;
    // Fields not read for kForgetAfterMoves moves leave the select list again, so that
    // a record shown once in full does not make every later search read all its fields.
    static constexpr quint64 kForgetAfterMoves = 256;
    quint64 moveSerial = 1;           // counts the records stood on
    // The record the last key search found, while the cursor has not moved since: found
    // again without a statement as long as the same read of the file is open, nothing was
    // written through its connection and the order and conditions are as they were.
    struct Found {
        quint64 serial = 0;  // moveSerial after the search; 0: none
        quint64 generation = 0;
        quint64 readEpoch = 0;
        quint64 config = 0;
    } found;
    // The rows that key searches of a unique order on one whole-number field found, by key,
    // kept under the conditions `found` is kept under: a report asks for the same persons
    // again and again between others, and a key found before is stood on by its row id
    // without a statement (the other fields are read by row id when asked for).
    struct KnownRow {
        qint64 row = 0;
        QVariant key;  // the key field as the search read it
    };
    struct KnownRows {
        quint64 generation = 0;
        quint64 readEpoch = 0;
        quint64 config = 0;
        QHash<qint64, KnownRow> rows;
    } knownRows;
    static constexpr qsizetype kMaxKnownRows = 1 << 16;
    // moveSerial while the cursor stands on a known row whose fields are not read yet (0:
    // none); the first field read takes them as a search would have.
    quint64 knownPending = 0;
    // The order and conditions (configSerial), the generation and the read under which a
    // statement of them last gave the current record (config 0: the record came otherwise):
    // while they hold, the table is not empty.
    struct StoodOn {
        quint64 config = 0;
        quint64 generation = 0;
        quint64 readEpoch = 0;
    } stoodOn;
    // The last answer of isEmpty, kept while the same read of the file is open, nothing was
    // written through its connection and the conditions are as they were: every bound
    // control of a display asks it again.
    struct EmptyKnown {
        quint64 generation = 0;
        quint64 readEpoch = 0;  // 0: nothing known
        quint64 config = 0;
        bool empty = false;
    } emptyKnown;
    // The record a post of this cursor stored inside a transaction, still in the buffer as
    // stored: a key search for it needs no reading (serial 0: none).
    struct Posted {
        quint64 serial = 0;  // moveSerial after the post
        quint64 generation = 0;
        quint64 transaction = 0;
        quint64 config = 0;
    } posted;
    quint64 configSerial = 1;  // counts the orders and conditions built
    bool orderUnique = false;  // the order's index allows one record per key
    QVector<quint64> lastRead;        // field -> moveSerial of its last read by the caller
    quint64 nextForgetCheck = kForgetAfterMoves;
    // Prepared statements kept at most (one per select list, order, range shape and
    // search kind); beyond that they are all dropped and prepared again as needed.
    static constexpr int kMaxStatements = 96;
    bool inFilterCallback = false;
    QString orderFwd, orderBwd;
    QString fetchSql, insertSql;
    QStringList quotedNames;
    bool hasAutoInc = false;
    bool namesValid = false;  // quotedNames, hasAutoInc, fetchSql and insertSql belong to def
    QHash<QString, sqlite3_stmt*> stmts;  // owns every statement, by SQL text
    QHash<quint64, sqlite3_stmt*> keyed;  // the same, by statementKey, for this configuration
    // The UPDATE statements, by the fields they write (one byte a field) and for the
    // definition they were written for: an edit of the same fields needs no SQL text.
    // They are owned here, apart from the statements above: a bulk run writes a few dozen
    // sets of fields over and over, and counting them with the searches' statements would
    // drop and prepare both again every few hundred records.
    QHash<QByteArray, sqlite3_stmt*> updates;
    static constexpr int kMaxUpdates = 128;
    quint64 updatesVersion = 0;
    // Beyond kMaxUpdates sets of fields (an import writes a person's fields in as many sets
    // as its records have kinds of lines: thousands), an edit goes through a wide UPDATE that
    // names every field not in an index, each written from its value or kept by a flag bound
    // beside it, and only the changed fields of an index: SQLite maintains an index only for
    // the columns an UPDATE names, so the wide form costs the indexes what the exact one costs,
    // and the few sets of changed index fields need a few statements where preparing one per
    // set of fields cost a tenth of an import. Keyed by the changed index fields, for the
    // definition in updatesVersion.
    QHash<QByteArray, sqlite3_stmt*> wideUpdates;
    QVector<char> indexedField;  // field -> part of an index of the definition
    QHash<QString, int> nameCache;        // field name as asked -> position
    // Existence look-ups (hasRecordWith) by their field list: the fields' positions and, by
    // the values' shape, the statement's SQL text.
    struct ExistsPlan {
        QList<int> fields;
        QHash<quint64, QString> sql;
    };
    QHash<QString, ExistsPlan> existsPlans;  // emptied with nameCache
    // In front of it, the names asked last by the text they hold (see nameslots.h).
    NameSlots<8> nameSlots;
    QVector<QByteArray> textKeep;         // UTF-8 of texts bound to insert/update, kept until the next

    // the running walk
    sqlite3_stmt* walk = nullptr;
    Dir walkDir = Dir::Fwd;
    bool walkOnCurrent = false;
    bool walkReusable = false;
    bool walkStepped = false;  // moved on from the record it was started on

    // the current record
    qint64 rowId = -1;
    bool hasCurrent = false;
    QVector<QVariant> values, spareValues;
    QVector<char> loaded, spareLoaded;
    sqlite3_stmt* rowSource = nullptr;
    bool eofFlag = true, bofFlag = true;

    // editing
    QVector<char> changed;
    bool modifiedFlag = false;
    // An edit that left the record's fields in the file until they are read (see
    // editPartially): nothing has been written through the connection since it began.
    bool editPartial = false;
    qint64 returnRowId = -1;
    bool returnHad = false;

    // counting
    enum class Rec { Unknown, FromStart, FromEnd };
    Rec recKind = Rec::Unknown;
    qint64 recPos = 0;
    quint64 recGen = 0;
    qint64 countCache = -1;
    quint64 countGen = 0;
    qint64 countDataVersion = -1;
    // The count of all rows (no range, no filter) outlives changes of order and range, so
    // that a table searched with a range now and then counts its rows once per write.
    qint64 wholeCount = -1;
    quint64 wholeGen = 0;
    qint64 wholeDataVersion = -1;

    int disableCount = 0;

    // ---------------------------------------------------------------- helpers
    QString displayPath() const { return QDir::toNativeSeparators(path.isEmpty() ? q->filePath() : path); }
    bool active() const { return state != TableState::Inactive; }
    // Asked on every move and field read: the throwing part stays out of line.
    void checkActive() const {
        if (Q_UNLIKELY(!active()))
            throwNotActive();
    }
    [[noreturn]] Q_NEVER_INLINE void throwNotActive() const { throw notActive(q->filePath()); }
    bool useCallback() const { return filteredOn && bool(q->onFilterRecord); }

    bool runBefore(const TableEvent<Table&>& handler) {
        if (!handler)
            return true;
        try {
            handler(*q);
        } catch (const Abort&) {
            return false;
        }
        return true;
    }
    void runAfter(const TableEvent<Table&>& handler) { handler(*q); }
    void notifyData() {
        if (disableCount == 0)
            q->dataChanged();
    }
    void notifyState() {
        if (disableCount == 0)
            q->stateChanged();
    }

    QString resolvePath() const {
        const QString p = q->filePath();
        if (QFileInfo::exists(p))
            return p;
        // The same name in another spelling of its case (files written by other
        // programs, or older spellings of a table name).
        const QFileInfo info(p);
        QDir dir = info.absoluteDir();
        const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString& e : entries)
            if (e.compare(info.fileName(), Qt::CaseInsensitive) == 0)
                return dir.filePath(e);
        return p;
    }

    // Makes a cached statement ready for new bindings without losing the current record.
    sqlite3_stmt* reuse(sqlite3_stmt* s) {
        if (s == walk)
            resetWalk();
        if (s == rowSource)
            materializeCurrent();
        sqlite3_reset(s);  // every user binds all parameters again
        return s;
    }

    sqlite3_stmt* prepare(const QString& sql) {
        auto it = stmts.constFind(sql);
        if (it != stmts.constEnd())
            return reuse(it.value());
        sqlite3_stmt* s = nullptr;
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK)
            throwSqliteError(db, rc, displayPath());
        stmts.insert(sql, s);
        return s;
    }

    // The statement for a key made of its kind and value shape; the SQL text is written
    // only the first time (the hot paths then neither build nor hash SQL text).
    template <class SqlText>
    sqlite3_stmt* prepareKeyed(quint64 key, SqlText&& sql) {
        auto it = keyed.constFind(key);
        if (it != keyed.constEnd())
            return reuse(it.value());
        sqlite3_stmt* s = prepare(sql());
        keyed.insert(key, s);
        return s;
    }

    void finalizeStatements() {
        materializeCurrent();
        resetWalk();
        keyed.clear();
        for (sqlite3_stmt* s : std::as_const(stmts))
            sqlite3_finalize(s);
        stmts.clear();
    }

    void finalizeUpdates() {
        for (sqlite3_stmt* s : std::as_const(updates))
            sqlite3_finalize(s);
        updates.clear();
        for (sqlite3_stmt* s : std::as_const(wideUpdates))
            sqlite3_finalize(s);
        wideUpdates.clear();
        indexedField.clear();
    }

    // The UPDATE that writes the fields marked in `which` (one byte a field) of one row, its
    // parameters in field order and the row id last; `wide` tells the caller to bind the wide
    // form's flag and value for every field outside an index (see wideUpdates).
    sqlite3_stmt* updateStatement(const QByteArray& which, bool& wide) {
        if (updatesVersion != defVersion) {
            finalizeUpdates();
            updatesVersion = defVersion;
        }
        wide = false;
        const auto known = updates.constFind(which);
        if (known != updates.constEnd())
            return reuse(known.value());
        if (updates.size() < kMaxUpdates) {
            QStringList sets;
            for (int i = 0; i < def.fields.size(); ++i)
                if (which[i])
                    sets.append(QStringLiteral("%1 = ?").arg(quotedNames[i]));
            sqlite3_stmt* s = prepareUpdate(sets);
            updates.insert(QByteArray(which.constData(), which.size()), s);
            return s;
        }
        wide = true;
        if (indexedField.size() != def.fields.size()) {
            indexedField.fill(0, def.fields.size());
            for (const IndexDef& ix : std::as_const(def.indexes))
                for (const QString& name : ix.fieldList()) {
                    const int i = def.fieldIndex(name);
                    if (i >= 0)
                        indexedField[i] = 1;
                }
        }
        QByteArray key(def.fields.size(), 0);
        for (int i = 0; i < def.fields.size(); ++i)
            key[i] = char(which[i] && indexedField[i]);
        const auto wideKnown = wideUpdates.constFind(key);
        if (wideKnown != wideUpdates.constEnd())
            return reuse(wideKnown.value());
        if (wideUpdates.size() >= kMaxUpdates) {
            for (sqlite3_stmt* s : std::as_const(wideUpdates))
                sqlite3_finalize(s);
            wideUpdates.clear();
        }
        QStringList sets;
        for (int i = 0; i < def.fields.size(); ++i) {
            if (!indexedField[i])
                sets.append(QStringLiteral("%1 = CASE WHEN ? THEN ? ELSE %1 END").arg(quotedNames[i]));
            else if (key[i])
                sets.append(QStringLiteral("%1 = ?").arg(quotedNames[i]));
        }
        sqlite3_stmt* s = prepareUpdate(sets);
        wideUpdates.insert(key, s);
        return s;
    }

    sqlite3_stmt* prepareUpdate(const QStringList& sets) {
        const QByteArray text =
            QStringLiteral("UPDATE main.data SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))).toUtf8();
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK)
            throwSqliteError(db, rc, displayPath());
        return s;
    }

    // ---------------------------------------------------------------- configuration
    void ensureConfig() {
        if (conn)
            conn->enterRead();
        if (conn && defVersion != conn->definitionVersion()) {
            def = conn->definition();
            namesValid = false;
            defVersion = conn->definitionVersion();
            nameCache.clear();
            nameSlots.clear();
            existsPlans.clear();
            configValid = false;
            orderValid = false;
        }
        if (configValid)
            return;
        if (!orderValid) {
            keyed.clear();
            buildOrder();
            orderValid = true;
            whereShapeValid = false;
        }
        buildWhere();
        configValid = true;
        ++configSerial;
    }

    // Whether the current record is the one a search for the full key vals would find (see
    // Found); vals as normalizeKeyInto leaves them.
    bool stillFound(const QList<BoundValue>& vals) {
        if (found.serial != moveSerial || !hasCurrent || state != TableState::Browse || !conn || !conn->readOpen() ||
            found.readEpoch != conn->readEpoch() || found.generation != conn->generation() ||
            found.config != configSerial || !orderUnique || vals.size() != keyCols.size() || useCallback())
            return false;
        for (int i = 0; i < vals.size(); ++i)
            if (isSqlNull(vals[i]) || !keyEquals(keyCols[i], valueAt(keyCols[i].field), vals[i]))
                return false;
        return true;
    }

    // True while the cursor still stands on the record it posted last, unchanged since and
    // visible, and the key (of a unique order) is that record's: the buffer holds it all.
    bool stillPosted(const QList<BoundValue>& vals) {
        if (posted.serial == 0 || posted.serial != moveSerial || !hasCurrent || state != TableState::Browse || !conn ||
            conn->transactionDepth() == 0 || posted.transaction != conn->transactionSerial() ||
            posted.generation != conn->generation() || posted.config != configSerial || !orderUnique ||
            vals.size() != keyCols.size() || useCallback())
            return false;
        for (int i = 0; i < vals.size(); ++i)
            if (isSqlNull(vals[i]) || !loaded[keyCols[i].field] || !keyEquals(keyCols[i], values[keyCols[i].field], vals[i]))
                return false;
        return true;
    }

    void noteFound() {
        found = {};
        if (conn && conn->readOpen() && conn->transactionDepth() == 0)
            found = Found{moveSerial, conn->generation(), conn->readEpoch(), configSerial};
    }

    // The key of a search knownRows may answer and keep (vals as normalizeKeyInto leaves
    // them); false when the search must run. Clears knownRows when they belong to another
    // read, generation or order.
    bool knownRowKey(const QList<BoundValue>& vals, qint64& key) {
        if (vals.size() != 1 || keyCols.size() != 1 || !orderUnique || state != TableState::Browse || !conn ||
            !conn->readOpen() || conn->transactionDepth() != 0 || useCallback() || !isIntegerType(keyCols[0].type) ||
            isSqlNull(vals[0]))
            return false;
        bool ok = false;
        key = vals[0].value.toLongLong(&ok);
        if (!ok || double(key) != vals[0].value.toDouble())
            return false;
        if (knownRows.generation != conn->generation() || knownRows.readEpoch != conn->readEpoch() ||
            knownRows.config != configSerial) {
            knownRows.rows.clear();
            knownRows.generation = conn->generation();
            knownRows.readEpoch = conn->readEpoch();
            knownRows.config = configSerial;
        }
        return true;
    }

    // Stands on the row a search for the key found before (see knownRows).
    void standOnKnown(const KnownRow& known) {
        beginMove();
        standOn(known.row);
        const int field = keyCols[0].field;
        values[field] = known.key;
        loaded[field] = 1;
        knownPending = moveSerial;
        noteStoodOn();
    }

    void noteStoodOn() {
        stoodOn = conn ? StoodOn{configSerial, conn->generation(), conn->readEpoch()} : StoodOn{};
    }

    // Before field i of the current record is read: a known row stood on without reading
    // is read now, by its row id, in the select list of the searches (the fields the caller
    // reads), and the reads take their values from that statement as after a search.
    void readKnownRow(int i) {
        if (knownPending != moveSerial || state != TableState::Browse || !hasCurrent || rowSource || walk ||
            (i < loaded.size() && loaded[i])) {
            if (knownPending != moveSerial)
                knownPending = 0;
            return;
        }
        knownPending = 0;
        if (projectionDirty)
            buildProjection();
        sqlite3_stmt* s = prepareKeyed(statementKey(kByRow), [&] {
            return QStringLiteral("SELECT %1 FROM main.data WHERE rowid = ?").arg(selectCols);
        });
        sqlite3_bind_int64(s, 1, rowId);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            // A walk of one row: the next move starts a new walk from this record.
            walk = s;
            walkDir = Dir::Fwd;
            walkReusable = false;
            walkStepped = false;
            walkOnCurrent = true;
            rowSource = s;
            return;
        }
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            throwSqliteError(db, rc, displayPath());
    }

    void keepKnownRow(qint64 key) {
        if (knownRows.rows.size() >= kMaxKnownRows)
            knownRows.rows.clear();
        knownRows.rows.insert(key, KnownRow{rowId, valueAt(keyCols[0].field)});
    }

    KeyCol keyColumn(int field, bool caseInsensitive) const {
        const FieldDef& f = def.fields[field];
        KeyCol k;
        k.field = field;
        k.type = f.type;
        k.expr = quoteIdent(f.name);
        if (isTextType(f.type))
            k.collate = caseInsensitive ? QStringLiteral(" COLLATE VLN_CI") : QStringLiteral(" COLLATE VLN_DE");
        k.nullable = !isTextType(f.type) && !f.required && f.type != FieldType::AutoInc;
        return k;
    }

    void buildOrder() {
        keyCols.clear();
        orderDesc = false;
        const IndexDef* ix = nullptr;
        QStringList fields;
        if (byFieldList) {
            ix = def.findIndexByFields(indexFieldsSetting);
            fields = ix ? ix->fieldList() : IndexDef{QString(), indexFieldsSetting, 0}.fieldList();
        } else if (indexNameSetting.trimmed().isEmpty()) {
            ix = def.primaryIndex();
            if (ix)
                fields = ix->fieldList();
        } else {
            ix = def.findIndexByName(indexNameSetting.trimmed());
            if (!ix)
                throw DbError(ErrorKind::IndexNotFound,
                              QStringLiteral("Index %1 existiert nicht in %2").arg(indexNameSetting, displayPath()));
            fields = ix->fieldList();
        }
        for (const QString& f : fields) {
            const int i = def.fieldIndex(f);
            if (i < 0)
                throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld %1 existiert nicht in %2").arg(f, displayPath()));
            keyCols.append(keyColumn(i, ix && ix->isCaseInsensitive()));
        }
        orderDesc = ix && ix->isDescending();
        orderIndexed = ix != nullptr;
        orderUnique = ix && (ix->isUnique() || ix->isPrimary());
        keyColsRow = keyCols;
        keyColsRow.append(rowIdColumn());

        if (!namesValid) {
            // What depends on the fields alone is written once per layout, not per order
            // (services switch a table's index for every look-up).
            quotedNames.clear();
            hasAutoInc = false;
            for (const FieldDef& f : def.fields) {
                quotedNames.append(quoteIdent(f.name));
                hasAutoInc |= f.type == FieldType::AutoInc;
            }
            fetchSql = QStringLiteral("SELECT rowid, %1 FROM main.data WHERE rowid = ?").arg(quotedNames.join(QStringLiteral(", ")));
            QStringList marks;
            for (int i = 0; i < quotedNames.size(); ++i)
                marks.append(QStringLiteral("?"));
            insertSql = QStringLiteral("INSERT INTO main.data(%1) VALUES(%2)")
                            .arg(quotedNames.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            namesValid = true;
        }
        buildProjection();
        rangeNormValid = false;
        auto orderBy = [&](bool desc) {
            QStringList parts;
            const QString dir = desc ? QStringLiteral(" DESC") : QString();
            for (const KeyCol& k : keyCols)
                parts.append(k.expr + k.collate + dir);
            parts.append(QStringLiteral("rowid") + dir);
            return parts.join(QStringLiteral(", "));
        };
        orderFwd = orderBy(orderDesc);
        orderBwd = orderBy(!orderDesc);
    }

    // The select list of the walking statements (see selectCols). Statements prepared for
    // another list are dropped from the keyed cache; a live walk must be gone.
    void buildProjection() {
        const int n = int(def.fields.size());
        if (wanted.size() != n)
            wanted.fill(0, n);
        if (lastRead.size() != n)
            lastRead.fill(0, n);
        colOf.fill(-1, n);
        for (const KeyCol& k : keyCols)
            colOf[k.field] = 0;
        for (int i = 0; i < n; ++i)
            if (wanted[i])
                colOf[i] = 0;
        QString cols = QStringLiteral("rowid");
        int col = 1;
        for (int i = 0; i < n; ++i) {
            if (colOf[i] < 0)
                continue;
            colOf[i] = col++;
            cols += QStringLiteral(", ") + quotedNames[i];
        }
        selectCols = cols;
        projectionDirty = false;
        keyed.clear();
    }

    QList<BoundValue> normalizedKey(const QVariantList& key) const {
        QList<BoundValue> out;
        normalizeKeyInto(key, out);
        return out;
    }

    // The same into out, whose storage is reused (key searches and ranges run often).
    void normalizeKeyInto(const QVariantList& key, QList<BoundValue>& out) const {
        if (key.size() > keyCols.size())
            throw DbError(ErrorKind::General,
                          QStringLiteral("Zu viele Schlüsselwerte (%1) für den Index von %2").arg(key.size()).arg(displayPath()));
        out.resize(key.size());
        for (int i = 0; i < key.size(); ++i) {
            const FieldDef& f = def.fields[keyCols[i].field];
            BoundValue& b = out[i];
            b.value = normalizeFieldValue(f, key[i]);
            b.type = f.type;
        }
    }

    // The WHERE text and its parameters. A new range of the same shape as the last one
    // (the usual [PN]..[PN] of one person after another) only rebinds its values: the
    // text and the statements prepared with it stay.
    void buildWhere() {
        const bool filterOn = filteredOn && !filterText.trimmed().isEmpty();
        if (rangeOn && !rangeNormValid) {
            rangeStartN = normalizedKey(rangeStart);
            rangeEndN = normalizedKey(rangeEnd);
            rangeNormValid = true;
        }
        const QList<BoundValue>& start = rangeStartN;
        const QList<BoundValue>& end = rangeEndN;
        const bool sameShape = whereShapeValid && whereRangeOn == rangeOn
                               && (!rangeOn || (whereStartShape == nullMask(start) && whereEndShape == nullMask(end)))
                               && whereFilter == (filterOn ? filterText : QString()) && whereFilterCI == filterCI;
        if (sameShape) {
            baseParams.resize(paramPlan.size());
            for (int k = 0; k < paramPlan.size(); ++k) {
                const QPair<int, int>& from = paramPlan[k];
                const QList<BoundValue>& src = from.first == 0 ? start : from.first == 1 ? end : parsedFilter.params;
                baseParams[k] = src[from.second];
            }
            return;
        }
        baseParams.clear();
        QStringList parts;
        if (rangeOn) {
            parts.append(lexCondition(keyCols, start, !orderDesc, true, baseParams));
            parts.append(lexCondition(keyCols, end, orderDesc, true, baseParams));
        }
        if (filterOn) {
            parsedFilter = parseFilterExpression(filterText, def, filterCI);
            parts.append(parsedFilter.sql);
            baseParams.append(parsedFilter.params);
        }
        baseWhere = joinConditions(parts);
        // Which value each parameter is: the same conditions written over values that
        // carry their own position.
        paramPlan.clear();
        auto tagged = [](const QList<BoundValue>& vals) {
            QList<BoundValue> out = vals;
            for (int i = 0; i < out.size(); ++i)
                if (!isSqlNull(out[i]))
                    out[i].value = QVariant(i);
            return out;
        };
        if (rangeOn) {
            QList<BoundValue> order;
            lexCondition(keyCols, tagged(start), !orderDesc, true, order, false);
            for (const BoundValue& b : order)
                paramPlan.append({0, b.value.toInt()});
            order.clear();
            lexCondition(keyCols, tagged(end), orderDesc, true, order, false);
            for (const BoundValue& b : order)
                paramPlan.append({1, b.value.toInt()});
        }
        if (filterOn)
            for (int i = 0; i < parsedFilter.params.size(); ++i)
                paramPlan.append({2, i});
        keyed.clear();  // prepared with the old text
        whereShapeValid = true;
        whereRangeOn = rangeOn;
        whereStartShape = rangeOn ? nullMask(start) : 0;
        whereEndShape = rangeOn ? nullMask(end) : 0;
        whereFilter = filterOn ? filterText : QString();
        whereFilterCI = filterCI;
    }

    QString whereClause(const QString& extra) const {
        const QString w = joinConditions({baseWhere, extra});
        return w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w;
    }

    // ---------------------------------------------------------------- current record
    void resetWalk() {
        if (walk) {
            if (rowSource == walk)
                materializeCurrent();
            sqlite3_reset(walk);
            walk = nullptr;
        }
        walkOnCurrent = false;
    }

    void materializeCurrent() {
        if (!rowSource)
            return;
        sqlite3_stmt* s = rowSource;
        rowSource = nullptr;
        if (!hasCurrent)
            return;
        bool missing = false;
        for (int i = 0; i < def.fields.size(); ++i) {
            if (loaded[i])
                continue;
            if (selected(i)) {
                values[i] = readFieldValue(s, colOf[i], def.fields[i].type);
                loaded[i] = 1;
            } else {
                missing = true;
            }
        }
        // A partial edit reads the rest by row id when asked: the record stays as it is
        // until something is written, and every write completes the edit first.
        if (editPartial)
            return;
        // Fields the statement does not select are read by row id now, while the record
        // is as it was (a write or transaction end follows).
        if (missing)
            fetchUnloaded(prepareKeyed(statementKey(kFetch), [&] { return fetchSql; }));
    }

    bool selected(int i) const { return i < colOf.size() && colOf[i] >= 0; }

    void detachStatements() override {
        // Someone writes, commits or rolls back: a partial edit takes the rest of its
        // record now, as it stands before that.
        if (editPartial)
            completeEdit();
        materializeCurrent();
        resetWalk();
    }

    // Whether an edit may leave the fields it does not read in the file: inside a write
    // transaction no other connection can change the record, and every write through
    // this one completes the edit beforehand (detachStatements).
    bool editPartially() const {
        return conn && conn->writable() && conn->transactionDepth() > 0 && hasCurrent &&
               defVersion == conn->definitionVersion();
    }

    // Every field of a partial edit's record into the buffer; the edit is then a whole one.
    void completeEdit() {
        editPartial = false;
        if (std::find(loaded.cbegin(), loaded.cend(), char(0)) == loaded.cend())
            return;
        if (rowSource)
            materializeCurrent();
        else
            fetchCurrent();
    }

    void sizeBuffers() {
        const int n = int(def.fields.size());
        values.resize(n);
        spareValues.resize(n);
        loaded.fill(0, n);
        spareLoaded.fill(0, n);
        changed.fill(0, n);
    }

    bool fetchCurrent() {
        ensureConfig();
        return fetchUnloaded(prepareKeyed(statementKey(kFetch), [&] { return fetchSql; }));
    }

    // Reads the current record's fields not read yet by row id (s: the fetch statement);
    // blank when the record is gone.
    bool fetchUnloaded(sqlite3_stmt* s) {
        sqlite3_bind_int64(s, 1, rowId);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            for (int i = 0; i < def.fields.size(); ++i) {
                if (!loaded[i]) {
                    values[i] = readFieldValue(s, i + 1, def.fields[i].type);
                    loaded[i] = 1;
                }
            }
            sqlite3_reset(s);
            return true;
        }
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            throwSqliteError(db, rc, displayPath());
        for (int i = 0; i < def.fields.size(); ++i) {
            if (!loaded[i]) {
                values[i] = blankFieldValue(def.fields[i].type);
                loaded[i] = 1;
            }
        }
        return false;
    }

    const QVariant& valueAt(int i) {
        if (!loaded[i]) {
            if (state == TableState::Browse && hasCurrent) {
                if (rowSource && !selected(i) && i < wanted.size()) {
                    // A field the statements do not select yet: from now on they do. A
                    // walk that has been stepped (a loop reading this field on each
                    // record) is started again on this record with it; a record reached
                    // by a search has its fields read by row id, all at once.
                    wanted[i] = 1;
                    projectionDirty = true;
                    if (rowSource == walk && walkOnCurrent && walkStepped && !inFilterCallback && configValid
                        && defVersion == conn->definitionVersion())
                        reopenWalk();
                }
                if (rowSource && selected(i)) {
                    values[i] = readFieldValue(rowSource, colOf[i], def.fields[i].type);
                    loaded[i] = 1;
                } else {
                    fetchCurrent();
                }
            } else if (editPartial && state == TableState::Edit) {
                if (rowSource && selected(i)) {
                    values[i] = readFieldValue(rowSource, colOf[i], def.fields[i].type);
                    loaded[i] = 1;
                } else {
                    // From now on the searches select this field too, so that the next
                    // edit finds it in the statement that reached its record; this one
                    // reads the rest of the record by row id.
                    if (i < wanted.size() && !wanted[i]) {
                        wanted[i] = 1;
                        projectionDirty = true;
                    }
                    completeEdit();
                }
            } else {
                values[i] = blankFieldValue(def.fields[i].type);
                loaded[i] = 1;
            }
        }
        return values[i];
    }

    // The statement standing on the current record when field i can be read there as it
    // is stored (not read into the buffer yet, and selected by it); nullptr otherwise.
    sqlite3_stmt* directSource(int i) const {
        if (!rowSource || loaded.at(i) || state != TableState::Browse || !hasCurrent || !selected(i))
            return nullptr;
        return rowSource;
    }

    QList<BoundValue> currentKeys() {
        QList<BoundValue> keys;
        for (const KeyCol& k : keyCols)
            keys.append(BoundValue{valueAt(k.field), k.type});
        keys.append(BoundValue{QVariant(rowId), FieldType::Integer});
        return keys;
    }

    // Stands on a row without a running walk (after key searches, bookmarks, posts).
    void standOn(qint64 row, bool keepLoaded = false) {
        resetWalk();
        stoodOn = {};
        rowSource = nullptr;
        rowId = row;
        hasCurrent = true;
        if (!keepLoaded)
            std::memset(loaded.data(), 0, size_t(loaded.size()));
        eofFlag = bofFlag = false;
        recKind = Rec::Unknown;
        ++moveSerial;
    }

    void clearCurrent() {
        resetWalk();
        stoodOn = {};
        rowSource = nullptr;
        hasCurrent = false;
        rowId = -1;
        loaded.fill(0);
        eofFlag = bofFlag = true;
        recKind = Rec::Unknown;
        found = {};
    }

    // ---------------------------------------------------------------- walking
    struct Saved {
        qint64 rowId;
        bool hasCurrent;
        StoodOn stoodOn;
    };

    // The buffers of the record left behind are kept aside for undoMove. The new buffer's
    // load marks are cleared by whoever stands on a row next (stepWalk, the counting loop);
    // until then nothing reads it.
    Saved beginMove() {
        Saved s{rowId, hasCurrent, stoodOn};
        if (rowSource)
            rowSource = nullptr;  // its unread fields are fetched by row id if needed
        std::swap(values, spareValues);
        std::swap(loaded, spareLoaded);
        return s;
    }

    void undoMove(const Saved& s) {
        std::swap(values, spareValues);
        std::swap(loaded, spareLoaded);
        rowSource = nullptr;
        rowId = s.rowId;
        hasCurrent = s.hasCurrent;
        stoodOn = s.stoodOn;
    }

    bool filterCallback() {
        const bool outer = inFilterCallback;
        inFilterCallback = true;
        try {
            const bool accept = q->onFilterRecord(*q);
            inFilterCallback = outer;
            return accept;
        } catch (...) {
            inFilterCallback = outer;
            throw;
        }
    }

    // The walk standing on the current record, started again with the select list as it
    // is now (after a field was read that it does not select). Direction, reuse for
    // the following moves, position flags and counts stay; the filter callback is not
    // asked again.
    void reopenWalk() {
        const Dir d = walkDir;
        const bool reusable = walkReusable;
        const QList<BoundValue> keys = currentKeys();
        rowSource = nullptr;  // the fields read so far stay in the buffer
        resetWalk();
        buildProjection();
        const bool greater = (d == Dir::Fwd) != orderDesc;
        QList<BoundValue> params;
        lexCondition(keyColsRow, keys, greater, true, params, false);
        sqlite3_stmt* s = prepareKeyed(statementKey(kReopen, d, nullMask(keys)), [&] {
            QList<BoundValue> unused;
            return QStringLiteral("SELECT %1 FROM main.data%2 ORDER BY %3")
                .arg(selectCols, whereClause(lexCondition(keyColsRow, keys, greater, true, unused)), d == Dir::Fwd ? orderFwd : orderBwd);
        });
        bindAll(s, baseParams);
        bindAll(s, params, int(baseParams.size()));
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW && sqlite3_column_int64(s, 0) == rowId) {
            walk = s;
            walkDir = d;
            walkReusable = reusable;
            walkOnCurrent = true;
            rowSource = s;
            return;
        }
        sqlite3_reset(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throwSqliteError(db, rc, displayPath());
    }

    // Steps the walk to its next acceptable row; false at its end (walk released).
    bool stepWalk() {
        for (;;) {
            const int rc = sqlite3_step(walk);
            if (rc == SQLITE_ROW) {
                rowId = sqlite3_column_int64(walk, 0);
                hasCurrent = true;
                noteStoodOn();
                std::memset(loaded.data(), 0, size_t(loaded.size()));
                ++moveSerial;
                rowSource = walk;
                walkOnCurrent = true;
                if (useCallback()) {
                    const bool accept = filterCallback();
                    if (!walk)  // the callback's own work let go of the walk
                        return accept;
                    if (!accept)
                        continue;
                }
                return true;
            }
            sqlite3_stmt* done = walk;
            walk = nullptr;
            walkOnCurrent = false;
            rowSource = nullptr;
            sqlite3_reset(done);
            if (rc != SQLITE_DONE)
                throwSqliteError(db, rc, displayPath());
            return false;
        }
    }

    // Starts a walk in direction d over the visible rows that also meet extra, and stands
    // on its first acceptable row. Not found: the cursor is as before.
    // key: statementKey of the search (its direction included), 0 when the SQL must be
    // written every time; extra: the condition's SQL, asked for only when not prepared yet.
    template <class Extra>
    bool seek(Dir d, quint64 key, const Extra& extra, const QList<BoundValue>& extraParams,
              bool reusable, const QString& suffix = QString(), const QList<BoundValue>& suffixParams = {}) {
        if (!inFilterCallback && stmts.size() > kMaxStatements)
            finalizeStatements();
        ensureConfig();
        if (moveSerial >= nextForgetCheck) {
            nextForgetCheck = moveSerial + kForgetAfterMoves;
            for (int i = 0; i < wanted.size() && i < lastRead.size(); ++i)
                if (wanted[i] && moveSerial - lastRead[i] > kForgetAfterMoves) {
                    wanted[i] = 0;
                    projectionDirty = true;
                }
        }
        // The current record's unread fields are fetched by row id if this search fails;
        // reading them all now would cost more than the search.
        rowSource = nullptr;
        if (projectionDirty) {
            resetWalk();
            buildProjection();
        }
        auto sql = [&] {
            return QStringLiteral("SELECT %1 FROM main.data%2 ORDER BY %3%4")
                .arg(selectCols, whereClause(extraSql(extra)), d == Dir::Fwd ? orderFwd : orderBwd, suffix);
        };
        sqlite3_stmt* s = key ? prepareKeyed(key, sql) : prepare(sql());
        resetWalk();
        bindAll(s, baseParams);
        bindAll(s, extraParams, int(baseParams.size()));
        bindAll(s, suffixParams, int(baseParams.size() + extraParams.size()));
        const Saved saved = beginMove();
        walk = s;
        walkDir = d;
        walkReusable = reusable;
        walkStepped = false;
        return stepOrUndo(saved);
    }

    // Steps the walk; the record left behind comes back when no row follows or a step fails.
    bool stepOrUndo(const Saved& saved) {
        bool ok;
        try {
            ok = stepWalk();
        } catch (...) {
            undoMove(saved);
            throw;
        }
        if (!ok)
            undoMove(saved);
        return ok;
    }

    // A walk in direction d from just behind the position keys (the key values and row id
    // of a record, which need not exist any more).
    bool seekAfter(Dir d, const QList<BoundValue>& keys) {
        const bool greater = (d == Dir::Fwd) != orderDesc;
        QList<BoundValue> params;
        lexCondition(keyColsRow, keys, greater, false, params, false);
        return seek(d, statementKey(kStepAfter, d, nullMask(keys)),
                    [&] {
                        QList<BoundValue> unused;
                        return lexCondition(keyColsRow, keys, greater, false, unused);
                    },
                    params, true);
    }

    // A walk in direction d that starts `skip` records behind the position keys (the
    // record-number jumps from a known position: the cost is the distance, not the number).
    bool seekAfterSkipping(Dir d, const QList<BoundValue>& keys, qint64 skip) {
        const bool greater = (d == Dir::Fwd) != orderDesc;
        QList<BoundValue> params;
        lexCondition(keyColsRow, keys, greater, false, params, false);
        return seek(d, statementKey(kSkipAfter, d, nullMask(keys)),
                    [&] {
                        QList<BoundValue> unused;
                        return lexCondition(keyColsRow, keys, greater, false, unused);
                    },
                    params, true, QStringLiteral(" LIMIT -1 OFFSET ?"), {BoundValue{QVariant(skip), FieldType::Integer}});
    }

    // A walk from the first record at or after a (partial) key in index order.
    bool seekNearest(const QList<BoundValue>& vals) {
        // The parameter list's storage is reused; it is bound before any callback runs.
        QList<BoundValue> params = std::move(scratchParams);
        params.clear();
        lexCondition(keyCols, vals, !orderDesc, true, params, false);
        struct Keep {
            QList<BoundValue>& from;
            QList<BoundValue>& to;
            ~Keep() { to = std::move(from); }
        } keep{params, scratchParams};
        return seek(Dir::Fwd, statementKey(kNearest, Dir::Fwd, nullMask(vals)),
                    [&] {
                        QList<BoundValue> unused;
                        return lexCondition(keyCols, vals, !orderDesc, true, unused);
                    },
                    params, true);
    }

    // Whether a stored key value equals a searched one under the index's comparison.
    static bool keyEquals(const KeyCol& k, const QVariant& stored, const BoundValue& wanted) {
        if (isTextType(k.type)) {
            const QString a = stored.toString(), b = wanted.value.toString();
            return k.collate.endsWith(QLatin1String("VLN_CI")) ? compareGermanCaseInsensitive(a, b) == 0 : a == b;
        }
        const bool storedBlank = !stored.isValid() || stored.isNull();
        if (storedBlank || isSqlNull(wanted))
            return storedBlank && isSqlNull(wanted);
        switch (k.type) {
        case FieldType::Date:
            return stored.toDate() == wanted.value.toDate();
        case FieldType::Timestamp:
            return stored.toDateTime() == wanted.value.toDateTime();
        case FieldType::Logical:
            return stored.toBool() == wanted.value.toBool();
        default:
            return stored.toDouble() == wanted.value.toDouble();
        }
    }

    bool firstRaw() {
        if (seek(Dir::Fwd, statementKey(kEnds, Dir::Fwd), nullptr, {}, true)) {
            bofFlag = true;
            eofFlag = false;
            recKind = Rec::FromStart;
            recPos = 1;
            recGen = conn->generation();
            return true;
        }
        clearCurrent();
        return false;
    }

    bool lastRaw() {
        if (seek(Dir::Bwd, statementKey(kEnds, Dir::Bwd), nullptr, {}, true)) {
            eofFlag = true;
            bofFlag = false;
            recKind = Rec::FromEnd;
            recPos = 1;
            recGen = conn->generation();
            return true;
        }
        clearCurrent();
        return false;
    }

    // One step of the live walk (the common case of a loop).
    bool stepOn() {
        walkStepped = true;
        return stepOrUndo(beginMove());
    }

    // A new walk from just behind the current record (kept out of the stepping path).
    Q_NEVER_INLINE bool seekOn(Dir d) {
        ensureConfig();
        return seekAfter(d, currentKeys());
    }

    bool stepRaw(Dir d) {
        if (!hasCurrent) {
            eofFlag = bofFlag = true;
            return false;
        }
        const bool ok = walk && walkDir == d && walkOnCurrent && walkReusable ? stepOn() : seekOn(d);
        if (ok) {
            eofFlag = bofFlag = false;
            if (recKind != Rec::Unknown && recGen == conn->generation()) {
                const bool towardsEnd = d == Dir::Fwd;
                if (recKind == Rec::FromStart)
                    recPos += towardsEnd ? 1 : -1;
                else
                    recPos += towardsEnd ? -1 : 1;
            } else {
                recKind = Rec::Unknown;
            }
        } else if (d == Dir::Fwd) {
            eofFlag = true;
        } else {
            bofFlag = true;
        }
        return ok;
    }

    // ---------------------------------------------------------------- counting
    // Calls f for every visible row meeting extra, with the row standing as the current
    // record (for the filter callback); the cursor is restored afterwards.
    qint64 countWithCallback(quint64 key, const std::function<QString()>& extra, const QList<BoundValue>& extraParams) {
        sqlite3_stmt* s = prepareKeyed(key, [&] {
            return QStringLiteral("SELECT %1 FROM main.data%2").arg(selectCols, whereClause(extra ? extra() : QString()));
        });
        bindAll(s, baseParams);
        bindAll(s, extraParams, int(baseParams.size()));
        materializeCurrent();
        const Saved saved = beginMove();
        qint64 n = 0;
        try {
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                rowId = sqlite3_column_int64(s, 0);
                hasCurrent = true;
                loaded.fill(0);
                rowSource = s;
                if (filterCallback())
                    ++n;
            }
            sqlite3_reset(s);
            if (rc != SQLITE_DONE)
                throwSqliteError(db, rc, displayPath());
        } catch (...) {
            sqlite3_reset(s);
            undoMove(saved);
            throw;
        }
        undoMove(saved);
        return n;
    }

    // Visible rows that also meet extra (nullptr: all); shape tells the statements apart.
    // kind: kCountAll, kCountBefore or kCountAfter (the last never with the filter callback).
    qint64 countVisible(StatementKind kind, quint64 shape, const std::function<QString()>& extra, const QList<BoundValue>& extraParams) {
        ensureConfig();
        if (useCallback())
            return countWithCallback(statementKey(kind == kCountBefore ? kCallbackBefore : kCallbackAll, Dir::Fwd, shape), extra, extraParams);
        sqlite3_stmt* s = prepareKeyed(statementKey(kind, Dir::Fwd, shape), [&] {
            return QStringLiteral("SELECT count(*) FROM main.data%1").arg(whereClause(extra ? extra() : QString()));
        });
        bindAll(s, baseParams);
        bindAll(s, extraParams, int(baseParams.size()));
        const int rc = sqlite3_step(s);
        const qint64 n = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        sqlite3_reset(s);
        if (rc != SQLITE_ROW)
            throwSqliteError(db, rc, displayPath());
        return n;
    }

    bool countCacheValid() {
        return countCache >= 0 && countGen == conn->generation() && countDataVersion == conn->dataVersion();
    }

    qint64 recordCount() {
        if (!active())
            return 0;
        if (countCacheValid())
            return countCache;
        const bool whole = !rangeOn && !filteredOn;
        if (whole && wholeCount >= 0 && wholeGen == conn->generation() && wholeDataVersion == conn->dataVersion()) {
            countCache = wholeCount;
            countGen = wholeGen;
            countDataVersion = wholeDataVersion;
            return countCache;
        }
        countCache = countVisible(kCountAll, 0, nullptr, {});
        countGen = conn->generation();
        countDataVersion = conn->dataVersion();
        if (whole) {
            wholeCount = countCache;
            wholeGen = countGen;
            wholeDataVersion = countDataVersion;
        }
        return countCache;
    }

    // Whether a row lies inside range and filter (nullopt: only the callback could tell).
    std::optional<bool> rowVisible(qint64 row) {
        if (useCallback())
            return std::nullopt;
        ensureConfig();
        if (baseWhere.isEmpty())
            return true;  // every existing row is visible
        sqlite3_stmt* s = prepareKeyed(statementKey(kVisible), [&] {
            return QStringLiteral("SELECT 1 FROM main.data%1").arg(whereClause(QStringLiteral("rowid = ?")));
        });
        bindAll(s, baseParams);
        sqlite3_bind_int64(s, int(baseParams.size()) + 1, row);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throwSqliteError(db, rc, displayPath());
        return rc == SQLITE_ROW;
    }

    // After a write of our own: keep the cached count when the change is known.
    void adjustCount(quint64 generationBefore, int delta) {
        if (countCache >= 0 && countGen == generationBefore && delta != INT_MIN) {
            countCache += delta;
            countGen = conn->generation();
        } else {
            countCache = -1;
        }
        if (countCache >= 0 && !rangeOn && !filteredOn) {
            wholeCount = countCache;
            wholeGen = countGen;
        } else {
            wholeCount = -1;
        }
    }

    // The kept position answers at once; only a lost one is counted (out of line, so that
    // the walks asking at every step pay nothing for it).
    int recNo() {
        if (!active() || !hasCurrent || state == TableState::Insert)
            return -1;
        if (recKind != Rec::Unknown && recGen == conn->generation()) {
            if (recKind == Rec::FromStart)
                return int(recPos);
            return int(recordCount() - recPos + 1);
        }
        return countRecNo();
    }

    Q_NEVER_INLINE int countRecNo() {
        ensureConfig();
        QList<BoundValue> params;
        const QList<BoundValue> keys = currentKeys();
        // The rows before the record are counted, or those after it when it lies nearer
        // to the end (then the count of all, kept between writes, gives the number).
        const bool fromEnd = !useCallback() && nearerToEnd(keys);
        const bool greater = fromEnd != orderDesc;
        lexCondition(keyColsRow, keys, greater, false, params, false);
        const qint64 n = countVisible(fromEnd ? kCountAfter : kCountBefore, nullMask(keys),
                                      [&] {
                                          QList<BoundValue> unused;
                                          return lexCondition(keyColsRow, keys, greater, false, unused);
                                      },
                                      params);
        recKind = fromEnd ? Rec::FromEnd : Rec::FromStart;
        recPos = n + 1;
        recGen = conn->generation();
        return fromEnd ? int(recordCount() - n) : int(recPos);
    }

    // Whether the current record lies in the second half of the order, judged by its
    // first key between the smallest and the largest (numbers in an indexed order without
    // range or filter only: each end is then one index seek).
    bool nearerToEnd(const QList<BoundValue>& keys) {
        if (!baseWhere.isEmpty() || !orderIndexed || keyCols.isEmpty() || keys.isEmpty())
            return false;
        const KeyCol& k = keyCols.first();
        if (k.type != FieldType::SmallInt && k.type != FieldType::Integer && k.type != FieldType::AutoInc
            && k.type != FieldType::Number)
            return false;
        if (isSqlNull(keys.first()))
            return false;
        const double v = keys.first().value.toDouble();
        double ends[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            sqlite3_stmt* s = prepareKeyed(statementKey(kKeyEnd, i == 0 ? Dir::Fwd : Dir::Bwd), [&] {
                return QStringLiteral("SELECT %1(%2) FROM main.data").arg(i == 0 ? QStringLiteral("min") : QStringLiteral("max"), k.expr);
            });
            const int rc = sqlite3_step(s);
            const bool have = rc == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL;
            if (have)
                ends[i] = sqlite3_column_double(s, 0);
            sqlite3_reset(s);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                throwSqliteError(db, rc, displayPath());
            if (!have)
                return false;
        }
        if (!(ends[1] > ends[0]))
            return false;
        const double share = (v - ends[0]) / (ends[1] - ends[0]);
        return orderDesc ? share < 0.5 : share > 0.5;
    }

    // ---------------------------------------------------------------- editing helpers
    void checkBrowseMode() {
        if (state == TableState::Edit || state == TableState::Insert) {
            if (modifiedFlag)
                q->post();
            else
                q->cancel();
        }
    }

    void checkWritable() const {
        if (readOnly || !conn->writable())
            throw DbError(ErrorKind::InvalidState, QStringLiteral("Die Tabelle %1 ist schreibgeschützt.").arg(displayPath()));
    }

    // The whole record into the buffer (the edit buffer starts from it).
    void loadAll() {
        if (state != TableState::Browse || !hasCurrent) {
            for (int i = 0; i < def.fields.size(); ++i)
                valueAt(i);
            return;
        }
        if (rowSource) {
            materializeCurrent();
            return;
        }
        for (int i = 0; i < def.fields.size(); ++i)
            if (!loaded[i]) {
                fetchCurrent();
                break;
            }
    }

    // A change of the filter or of its use on the open table `self`: the filter to be used
    // is checked before `apply` changes anything, then the cursor starts again on the first
    // row it lets through.
    void changeOpenFilter(Table& self, const QString* expressionToCheck, const std::function<void()>& apply) {
        checkBrowseMode();
        ensureConfig();
        if (expressionToCheck)
            checkFilter(*expressionToCheck);  // errors before any change
        apply();
        configValid = false;
        countCache = -1;
        self.first();
    }

    // Parses a filter and lets SQLite compile its condition, so that a filter SQLite
    // refuses (an expression too large for it, say) raises before it replaces the old one.
    void checkFilter(const QString& expression) {
        const SqlCondition c = parseFilterExpression(expression, def, filterCI);
        if (c.isEmpty())
            return;
        const QByteArray text = QStringLiteral("SELECT rowid FROM main.data WHERE %1").arg(c.sql).toUtf8();
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), 0, &s, nullptr);
        sqlite3_finalize(s);
        if (rc != SQLITE_OK)
            throwSqliteError(db, rc, displayPath());
    }

    void runCached(const char* sql) {
        sqlite3_stmt* s = conn->cachedStatement(QString::fromLatin1(sql));
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            throwSqliteError(db, rc, displayPath());
    }

    // Closes without events (destructor, failed open, close). Never throws and always lets
    // go of the file: the current record is dropped unread, since a read that failed on a
    // damaged page would only fail again here, and a destructor must not throw.
    void closeInternal() noexcept {
        rowSource = nullptr;
        if (walk) {
            sqlite3_reset(walk);
            walk = nullptr;
        }
        walkOnCurrent = false;
        keyed.clear();
        for (sqlite3_stmt* s : std::as_const(stmts))
            sqlite3_finalize(s);
        stmts.clear();
        finalizeUpdates();
        if (conn) {
            conn->removeReader(this);
            conn.reset();
        }
        db = nullptr;
        lock.release();
        state = TableState::Inactive;
        editPartial = false;
        hasCurrent = false;
        rowId = -1;
        eofFlag = bofFlag = true;
        modifiedFlag = false;
        recKind = Rec::Unknown;
        countCache = -1;
        configValid = false;
        orderValid = false;
    }
};

// =====================================================================================
// Field

QString Field::fieldName() const { return table_ ? table_->d->def.fields.value(index_).name : QString(); }
// Read in place: asString, asInteger ... ask for the type on every call, and a copy of the
// definition would copy its name each time.
FieldType Field::dataType() const {
    if (!table_)
        return FieldType::Alpha;
    const QList<FieldDef>& fields = table_->d->def.fields;
    return index_ >= 0 && index_ < fields.size() ? fields[index_].type : FieldType::Alpha;
}
int Field::size() const { return table_ ? table_->d->def.fields.value(index_).size : 0; }
bool Field::required() const { return table_ ? table_->d->def.fields.value(index_).required : false; }

namespace {

Q_ALWAYS_INLINE Table::Impl* readableImpl(const Table* table, int index) {
    if (!table || index < 0)
        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Ungültiges Feld"));
    Table::Impl* d = table->impl();
    d->checkActive();
    if (index < d->lastRead.size())
        d->lastRead[index] = d->moveSerial;
    if (d->knownPending != 0)
        d->readKnownRow(index);
    return d;
}

// Integers as stored; a value outside int reads as 0.
int columnInt(sqlite3_stmt* s, int col) {
    const qint64 n = sqlite3_column_int64(s, col);
    return n >= INT_MIN && n <= INT_MAX ? int(n) : 0;
}

QString columnString(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, col)) : QString(QLatin1String(""));
}

}  // namespace

QVariant Field::value() const {
    Table::Impl* d = readableImpl(table_, index_);
    return d->valueAt(index_);
}

// The typed reads below take the value straight from the statement standing on the record
// when they can (the usual case while walking or after a search): no QVariant is made. They
// give what the conversion of value() gives; other cases go through value().

bool Field::isNull() const {
    Table::Impl* d = readableImpl(table_, index_);
    const FieldType type = d->def.fields.at(index_).type;
    if (sqlite3_stmt* s = d->directSource(index_)) {
        const int col = d->colOf.at(index_);
        switch (type) {
        case FieldType::Alpha:
        case FieldType::Memo:
            return sqlite3_column_type(s, col) == SQLITE_NULL || sqlite3_column_bytes(s, col) == 0;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
        case FieldType::Number:
        case FieldType::Logical:
            return sqlite3_column_type(s, col) == SQLITE_NULL;
        default: break;
        }
    }
    return isBlankFieldValue(type, d->valueAt(index_));
}

QString Field::asString() const {
    Table::Impl* d = readableImpl(table_, index_);
    const FieldType type = d->def.fields.at(index_).type;
    if (sqlite3_stmt* s = d->directSource(index_)) {
        const int col = d->colOf.at(index_);
        const bool blank = sqlite3_column_type(s, col) == SQLITE_NULL;
        switch (type) {
        case FieldType::Alpha:
        case FieldType::Memo:
            return columnString(s, col);
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
            return blank ? QString(QLatin1String("")) : QString::number(sqlite3_column_int64(s, col));
        case FieldType::Logical:
            return blank ? QString(QLatin1String("")) : sqlite3_column_int64(s, col) != 0 ? QStringLiteral("True") : QStringLiteral("False");
        default: break;
        }
    }
    return fieldValueToString(type, d->valueAt(index_));
}

int Field::asInteger() const {
    Table::Impl* d = readableImpl(table_, index_);
    const FieldType type = d->def.fields.at(index_).type;
    if (sqlite3_stmt* s = d->directSource(index_)) {
        const int col = d->colOf.at(index_);
        switch (type) {
        // A blank reads as 0 from SQLite as well.
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
            return columnInt(s, col);
        case FieldType::Logical:
            return sqlite3_column_int64(s, col) != 0 ? 1 : 0;
        default: break;
        }
    }
    const QVariant v = d->valueAt(index_);
    if (!v.isValid() || v.isNull())
        return 0;
    switch (type) {
    case FieldType::Number:
        return int(std::llround(v.toDouble()));
    case FieldType::Logical:
        return v.toBool() ? 1 : 0;
    case FieldType::Alpha:
    case FieldType::Memo: {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    default: {
        // A number stored by another program outside int reads as 0, not wrapped around.
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        return ok && n >= INT_MIN && n <= INT_MAX ? int(n) : 0;
    }
    }
}

double Field::asFloat() const {
    Table::Impl* d = readableImpl(table_, index_);
    const FieldType type = d->def.fields.at(index_).type;
    if (sqlite3_stmt* s = d->directSource(index_)) {
        const int col = d->colOf.at(index_);
        const bool blank = sqlite3_column_type(s, col) == SQLITE_NULL;
        switch (type) {
        case FieldType::Number:
            return blank ? 0 : sqlite3_column_double(s, col);
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
            return blank ? 0 : double(sqlite3_column_int64(s, col));
        default: break;
        }
    }
    const QVariant v = d->valueAt(index_);
    if (!v.isValid() || v.isNull())
        return 0;
    if (isTextType(type)) {
        QString t = v.toString().trimmed();
        bool ok = false;
        double r = t.toDouble(&ok);
        if (!ok)
            r = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? r : 0;
    }
    bool ok = false;
    const double r = v.toDouble(&ok);
    return ok ? r : 0;
}

bool Field::asBoolean() const {
    Table::Impl* d = readableImpl(table_, index_);
    const FieldType type = d->def.fields.at(index_).type;
    if (sqlite3_stmt* s = d->directSource(index_)) {
        const int col = d->colOf.at(index_);
        const bool blank = sqlite3_column_type(s, col) == SQLITE_NULL;
        switch (type) {
        case FieldType::Logical:
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
            return !blank && sqlite3_column_int64(s, col) != 0;
        case FieldType::Number:
            return !blank && sqlite3_column_double(s, col) != 0;
        default: break;
        }
    }
    const QVariant v = d->valueAt(index_);
    if (!v.isValid() || v.isNull())
        return false;
    if (isTextType(type)) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("ja") || t == QLatin1String("j") || t == QLatin1String("1")
               || t == QLatin1String("t") || t == QLatin1String("yes") || t == QLatin1String("y");
    }
    return v.toBool();
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    switch (dataType()) {
    case FieldType::Timestamp:
        return v.toDateTime();
    case FieldType::Date:
        return v.isValid() ? v.toDate().startOfDay() : QDateTime();
    case FieldType::Alpha:
    case FieldType::Memo: {
        try {
            const QVariant n = normalizeFieldValue(FieldDef{fieldName(), FieldType::Timestamp, 0, false}, v);
            return n.toDateTime();
        } catch (const DbError&) {
            return QDateTime();
        }
    }
    default:
        return QDateTime();
    }
}

QDate Field::asDate() const {
    const QDateTime dt = asDateTime();
    return dt.isValid() ? dt.date() : QDate();
}

QDate Field::asStoredDate() const {
    Table::Impl* d = readableImpl(table_, index_);
    const FieldType type = d->def.fields.at(index_).type;
    if (type == FieldType::Timestamp || type == FieldType::Date) {
        if (sqlite3_stmt* s = d->directSource(index_)) {
            // Both are stored as ISO text beginning with yyyy-MM-dd.
            const int col = d->colOf.at(index_);
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            if (!p || sqlite3_column_bytes(s, col) < 10)
                return QDate();
            return QDate::fromString(QString::fromLatin1(p, 10), Qt::ISODate);
        }
    }
    return asDate();
}

QByteArray Field::asBytes() const {
    const QVariant v = value();
    if (dataType() == FieldType::Blob)
        return v.toByteArray();
    return asString().toUtf8();
}

void Field::setValue(const QVariant& v) const {
    if (!isValid())
        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Ungültiges Feld"));
    Table::Impl* d = table_->d.get();
    d->checkActive();
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        throw DbError(ErrorKind::InvalidState,
                      QStringLiteral("Die Tabelle %1 ist nicht im Bearbeitungs- oder Einfügemodus.").arg(d->displayPath()));
    const FieldDef& f = d->def.fields[index_];
    d->values[index_] = normalizeFieldValue(f, v);
    d->loaded[index_] = 1;
    d->changed[index_] = 1;
    d->modifiedFlag = true;
    if (d->disableCount == 0)
        table_->fieldChanged(index_);
}

void Field::setAsString(const QString& v) const { setValue(v); }
void Field::setAsInteger(int v) const { setValue(v); }
void Field::setAsFloat(double v) const { setValue(v); }
void Field::setAsBoolean(bool v) const { setValue(v); }
void Field::setAsDateTime(const QDateTime& v) const { setValue(v); }
void Field::clear() const { setValue(QVariant()); }

// =====================================================================================
// Table

Table::Table(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this)) {}

Table::~Table() {
    if (d->active())
        d->closeInternal();
}

void Table::setDatabaseName(const QString& folder) {
    if (d->active())
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Der Ordner einer geöffneten Tabelle kann nicht geändert werden."));
    d->folder = folder;
}

QString Table::databaseName() const { return d->folder; }

void Table::setTableName(const QString& name) {
    if (d->active())
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Der Name einer geöffneten Tabelle kann nicht geändert werden."));
    d->name = name;
}

QString Table::tableName() const { return d->name; }

QString Table::filePath() const {
    if (d->name.contains(QLatin1Char('/')) || d->folder.isEmpty())
        return d->name;
    QString folder = d->folder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + d->name;
}

void Table::setExclusive(bool on) {
    if (d->active())
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Exklusiver Zugriff kann nur bei geschlossener Tabelle geändert werden."));
    d->exclusive = on;
}

bool Table::exclusive() const { return d->exclusive; }

void Table::setReadOnly(bool on) {
    if (d->active())
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Schreibschutz kann nur bei geschlossener Tabelle geändert werden."));
    d->readOnly = on;
}

bool Table::readOnly() const { return d->readOnly; }

bool Table::exists() const { return QFileInfo(d->resolvePath()).isFile(); }

TableDef& Table::definitionForCreate() { return d->createDef; }

void Table::setDefinitionForCreate(const TableDef& def) { d->createDef = def; }

void Table::createTable() {
    if (d->active())
        throw DbError(ErrorKind::InvalidState,
                      QStringLiteral("Die Tabelle %1 ist geöffnet und kann nicht neu angelegt werden.").arg(d->displayPath()));
    createTableFile(filePath(), d->createDef);
}

TableDef Table::definition() const {
    if (d->active()) {
        d->ensureConfig();
        return d->def;
    }
    auto conn = SharedConnection::acquire(d->resolvePath());
    return conn->definition();
}

QList<IndexDef> Table::indexDefs() const { return definition().indexes; }

void Table::addIndex(const QString& name, const QString& fields, unsigned options) {
    const QString path = d->active() ? d->path : d->resolvePath();
    std::shared_ptr<SharedConnection> conn = d->active() ? d->conn : SharedConnection::acquire(path);
    if (usedByOtherProcess(path))
        throw inUseError(path);
    TableDef def = conn->definition();
    if (def.findIndexByName(name))
        throw DbError(ErrorKind::General, QStringLiteral("Der Index %1 existiert bereits in %2").arg(name, QDir::toNativeSeparators(path)));
    if ((options & ixPrimary) && def.primaryIndex())
        throw DbError(ErrorKind::General, QStringLiteral("%1 hat bereits einen Primärindex").arg(QDir::toNativeSeparators(path)));
    // A primary index comes first: key searches and the default order use it.
    if (options & ixPrimary)
        def.indexes.prepend(IndexDef{name, fields, options});
    else
        def.indexes.append(IndexDef{name, fields, options});
    if (d->active())
        d->materializeCurrent();
    conn->setDefinition(def);
}

void Table::deleteIndex(const QString& name) {
    const QString path = d->active() ? d->path : d->resolvePath();
    std::shared_ptr<SharedConnection> conn = d->active() ? d->conn : SharedConnection::acquire(path);
    if (usedByOtherProcess(path))
        throw inUseError(path);
    TableDef def = conn->definition();
    int at = -1;
    for (int i = 0; i < def.indexes.size(); ++i)
        if (def.indexes[i].name.compare(name, Qt::CaseInsensitive) == 0)
            at = i;
    if (at < 0)
        throw DbError(ErrorKind::IndexNotFound, QStringLiteral("Index %1 existiert nicht in %2").arg(name, QDir::toNativeSeparators(path)));
    def.indexes.removeAt(at);
    if (d->active())
        d->materializeCurrent();
    conn->setDefinition(def);
    if (d->active() && !d->byFieldList && d->indexNameSetting.compare(name, Qt::CaseInsensitive) == 0) {
        // The active index is gone: fall back to the primary order, on the same record.
        d->indexNameSetting.clear();
        d->configValid = false;
        d->orderValid = false;
    }
}

void Table::open() {
    if (d->active())
        return;
    if (!d->runBefore(beforeOpen))
        return;
    const QString path = d->resolvePath();
    if (!QFileInfo::exists(path))
        throw DbError(ErrorKind::FileNotFound, QStringLiteral("Die Tabelle %1 existiert nicht.").arg(QDir::toNativeSeparators(path)));
    try {
        d->lock = FileLock(path, d->exclusive ? LockMode::Exclusive : LockMode::Shared);
        d->conn = SharedConnection::acquire(path);
        d->db = d->conn->handle();
        d->path = d->conn->path();
        d->def = d->conn->definition();
        d->namesValid = false;
        d->defVersion = d->conn->definitionVersion();
        // Field positions found by name belong to the file opened before (if any).
        d->nameCache.clear();
        d->nameSlots.clear();
        d->existsPlans.clear();
        d->found = {};
        d->configValid = false;
        d->orderValid = false;
        d->sizeBuffers();
        d->state = TableState::Browse;
        d->ensureConfig();
        d->conn->addReader(d.get());
        d->countCache = d->wholeCount = -1;
        d->firstRaw();
    } catch (...) {
        d->closeInternal();
        throw;
    }
    d->runAfter(afterOpen);
    d->notifyState();
    d->notifyData();
}

void Table::close() {
    if (!d->active())
        return;
    if (!d->runBefore(beforeClose))
        return;
    d->closeInternal();
    d->runAfter(afterClose);
    d->notifyState();
    d->notifyData();
}

bool Table::isActive() const { return d->active(); }

std::shared_ptr<SharedConnection> connectionOf(const Table& table) {
    Table::Impl* d = table.impl();
    return d->active() ? d->conn : nullptr;
}
TableState Table::state() const { return d->state; }

namespace {

// Switches a table to another order: an index by name, or a field list. A range belongs to
// its order and is dropped; choosing the order already in use changes nothing. A failure
// leaves the table in its old order.
void changeOrder(Table::Impl& d, bool byFieldList, const QString& setting) {
    QString& target = byFieldList ? d.indexFieldsSetting : d.indexNameSetting;
    if (d.active() && d.byFieldList == byFieldList) {
        // Names compare without regard to case; "" and the primary index's name are one order.
        const auto same = [&](const QString& a, const QString& b) {
            if (a.compare(b, Qt::CaseInsensitive) == 0)
                return true;
            if (byFieldList)
                return false;
            const IndexDef* primary = d.def.primaryIndex();
            const auto isPrimary = [&](const QString& n) {
                return n.isEmpty() || (primary && n.compare(primary->name, Qt::CaseInsensitive) == 0);
            };
            return isPrimary(a) && isPrimary(b);
        };
        if (same(target, setting))
            return;
    }
    const QString oldSetting = target;
    const bool oldBy = d.byFieldList;
    const bool oldRange = d.rangeOn;
    if (d.active())
        d.checkBrowseMode();
    const qint64 oldCount = d.countCache;
    target = setting;
    d.byFieldList = byFieldList;
    d.rangeOn = false;
    d.configValid = false;
    d.orderValid = false;
    if (oldRange)
        d.countCache = -1;  // the count was that of the dropped range
    if (!d.active())
        return;
    try {
        d.ensureConfig();
    } catch (...) {
        target = oldSetting;
        d.byFieldList = oldBy;
        d.rangeOn = oldRange;
        d.countCache = oldCount;
        d.configValid = false;
        d.orderValid = false;
        throw;
    }
    if (d.hasCurrent)
        d.standOn(d.rowId);
    d.notifyData();
}

}  // namespace

void Table::setIndexName(const QString& name) { changeOrder(*d, false, name); }

QString Table::indexName() const { return d->byFieldList ? QString() : d->indexNameSetting; }

void Table::setIndexFieldNames(const QString& fields) {
    if (fields.trimmed().isEmpty())
        setIndexName(QString());
    else
        changeOrder(*d, true, fields);
}

QString Table::indexFieldNames() const { return d->byFieldList ? d->indexFieldsSetting : QString(); }

QStringList Table::indexFields() const {
    if (d->active()) {
        d->ensureConfig();
        QStringList out;
        for (const KeyCol& k : d->keyCols)
            out.append(d->def.fields[k.field].name);
        return out;
    }
    if (d->byFieldList)
        return IndexDef{QString(), d->indexFieldsSetting, 0}.fieldList();
    return {};
}

// ---------------------------------------------------------------- navigation

void Table::first() {
    d->checkActive();
    d->checkBrowseMode();
    if (!d->runBefore(beforeScroll))
        return;
    d->firstRaw();
    d->runAfter(afterScroll);
    d->notifyData();
}

void Table::last() {
    d->checkActive();
    d->checkBrowseMode();
    if (!d->runBefore(beforeScroll))
        return;
    d->lastRaw();
    d->runAfter(afterScroll);
    d->notifyData();
}

void Table::next() { moveBy(1); }

void Table::prior() { moveBy(-1); }

int Table::moveBy(int distance) {
    d->checkActive();
    d->checkBrowseMode();
    if (distance == 0)
        return 0;
    if (!d->runBefore(beforeScroll))
        return 0;
    int moved = 0;
    const Dir dir = distance > 0 ? Dir::Fwd : Dir::Bwd;
    const int steps = distance > 0 ? distance : -distance;
    while (moved < steps && d->stepRaw(dir))
        ++moved;
    if (moved > 0)
        d->runAfter(afterScroll);
    d->notifyData();
    return distance > 0 ? moved : -moved;
}

bool Table::eof() const { return !d->active() || d->eofFlag; }
bool Table::bof() const { return !d->active() || d->bofFlag; }

bool Table::isEmpty() const {
    if (!d->active())
        return true;
    if (d->state == TableState::Insert)
        return false;
    if (d->useCallback())
        return d->recordCount() == 0;
    d->ensureConfig();
    const bool steadyRead = d->conn->readOpen() && d->conn->transactionDepth() == 0;
    // A record a statement of the present order and conditions gave, in this read and with
    // nothing written since, is one the table shows.
    if (steadyRead && d->hasCurrent && d->state == TableState::Browse && d->stoodOn.config == d->configSerial &&
        d->stoodOn.generation == d->conn->generation() && d->stoodOn.readEpoch == d->conn->readEpoch())
        return false;
    Impl::EmptyKnown& known = d->emptyKnown;
    if (steadyRead && known.readEpoch == d->conn->readEpoch() && known.generation == d->conn->generation() &&
        known.config == d->configSerial)
        return known.empty;
    sqlite3_stmt* s = d->prepareKeyed(statementKey(kAny), [&] {
        return QStringLiteral("SELECT 1 FROM main.data%1 LIMIT 1").arg(d->whereClause(QString()));
    });
    bindAll(s, d->baseParams);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqliteError(d->db, rc, d->displayPath());
    known = {};
    if (steadyRead)
        known = Impl::EmptyKnown{d->conn->generation(), d->conn->readEpoch(), d->configSerial, rc != SQLITE_ROW};
    return rc != SQLITE_ROW;
}

int Table::recNo() const { return d->recNo(); }

void Table::setRecNo(int recNo) {
    d->checkActive();
    d->checkBrowseMode();
    const qint64 count = d->recordCount();
    if (count == 0)
        return;
    const int target = int(std::clamp<qint64>(recNo, 1, count));
    const int current = d->hasCurrent && d->recKind != Impl::Rec::Unknown && d->recGen == d->conn->generation() ? d->recNo() : -1;
    if (current == target)
        return;
    if (!d->runBefore(beforeScroll))
        return;
    // The record is reached from the nearest of the known position, the start and the end,
    // so that paging costs the page and not the record number.
    const qint64 fromCurrent = current > 0 ? std::abs(qint64(target) - current) : std::numeric_limits<qint64>::max();
    const qint64 fromStart = target - 1;
    const qint64 fromEnd = count - target;
    if (fromCurrent <= 64) {
        const Dir dir = target > current ? Dir::Fwd : Dir::Bwd;
        for (int i = std::abs(target - current); i > 0 && d->stepRaw(dir); --i) {
        }
    } else if (d->useCallback()) {
        d->firstRaw();
        for (int i = 1; i < target && d->stepRaw(Dir::Fwd); ++i) {
        }
    } else {
        const auto offset = [](qint64 n) { return QList<BoundValue>{BoundValue{QVariant(n), FieldType::Integer}}; };
        bool found;
        bool counted = true;  // the record number of the row found, from the start
        if (fromCurrent < std::min(fromStart, fromEnd)) {
            found = d->seekAfterSkipping(target > current ? Dir::Fwd : Dir::Bwd, d->currentKeys(), fromCurrent - 1);
        } else if (fromEnd < fromStart) {
            found = d->seek(Dir::Bwd, statementKey(kOffset, Dir::Bwd), nullptr, {}, true, QStringLiteral(" LIMIT -1 OFFSET ?"),
                            offset(fromEnd));
            counted = false;
        } else {
            found = d->seek(Dir::Fwd, statementKey(kOffset), nullptr, {}, true, QStringLiteral(" LIMIT -1 OFFSET ?"),
                            offset(fromStart));
        }
        if (found) {
            d->recKind = counted ? Impl::Rec::FromStart : Impl::Rec::FromEnd;
            d->recPos = counted ? target : fromEnd + 1;
            d->recGen = d->conn->generation();
        } else {
            d->lastRaw();
        }
    }
    d->eofFlag = d->bofFlag = false;
    d->runAfter(afterScroll);
    d->notifyData();
}

int Table::recordCount() const { return int(d->recordCount()); }

Bookmark Table::bookmark() const {
    Bookmark b;
    if (d->active() && d->hasCurrent && d->state != TableState::Insert)
        b.rowId = d->rowId;
    return b;
}

void Table::gotoBookmark(const Bookmark& b) {
    d->checkActive();
    d->checkBrowseMode();
    if (!b.isValid())
        throw DbError(ErrorKind::General, QStringLiteral("Ungültiges Lesezeichen"));
    sqlite3_stmt* s = d->prepareKeyed(statementKey(kRowExists), [] { return QStringLiteral("SELECT 1 FROM main.data WHERE rowid = ?"); });
    sqlite3_bind_int64(s, 1, b.rowId);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqliteError(d->db, rc, d->displayPath());
    if (rc != SQLITE_ROW)
        throw DbError(ErrorKind::General, QStringLiteral("Der Datensatz des Lesezeichens existiert nicht mehr (%1)").arg(d->displayPath()));
    if (!d->runBefore(beforeScroll))
        return;
    d->standOn(b.rowId);
    d->runAfter(afterScroll);
    d->notifyData();
}

void Table::refresh() {
    d->checkActive();
    d->checkBrowseMode();
    d->detachStatements();
    d->countCache = -1;
    d->recKind = Impl::Rec::Unknown;
    if (d->conn)
        d->conn->bumpGeneration();  // changes by other connections: every cache of this file is stale
    d->configValid = false;
    d->orderValid = false;
    d->ensureConfig();
    if (d->hasCurrent) {
        // The keys of the current record as they were, to find its place if it is gone.
        const QList<BoundValue> keys = d->currentKeys();
        const qint64 row = d->rowId;
        d->loaded.fill(0);
        if (d->fetchCurrent()) {
            d->standOn(row);
        } else {
            if (!d->seekAfter(Dir::Fwd, keys) && !d->lastRaw())
                d->clearCurrent();
            d->recKind = Impl::Rec::Unknown;
        }
    } else {
        d->firstRaw();
    }
    d->notifyData();
}

// ---------------------------------------------------------------- key search

bool Table::findKey(const QVariantList& key) {
    d->checkActive();
    d->checkBrowseMode();
    d->ensureConfig();
    if (d->keyCols.isEmpty())
        throw DbError(ErrorKind::IndexNotFound, QStringLiteral("Die Tabelle %1 hat keinen aktiven Index").arg(d->displayPath()));
    // The normalised key lives in a buffer kept between searches (handed back at the end,
    // so that a search started by an event handler meanwhile gets its own).
    QList<BoundValue> vals = std::move(d->searchKey);
    struct Keep {
        QList<BoundValue>& from;
        QList<BoundValue>& to;
        ~Keep() { to = std::move(from); }
    } keep{vals, d->searchKey};
    d->normalizeKeyInto(key, vals);
    if (!d->runBefore(beforeScroll))
        return false;
    if (d->stillFound(vals) || d->stillPosted(vals)) {
        // Asked again for the record it stands on (the same person for the next part of
        // a report entry): nothing can have changed it.
        d->eofFlag = d->bofFlag = false;
        d->recKind = Impl::Rec::Unknown;
        d->runAfter(afterScroll);
        d->notifyData();
        return true;
    }
    qint64 knownKey = 0;
    const bool keyKnowable = d->knownRowKey(vals, knownKey);
    if (keyKnowable) {
        const auto known = d->knownRows.rows.constFind(knownKey);
        if (known != d->knownRows.rows.cend()) {
            d->standOnKnown(*known);
            d->noteFound();
            d->runAfter(afterScroll);
            d->notifyData();
            return true;
        }
    }
    // The first record at or after the key, then a check that it carries the key: the
    // walk so started serves the following moves as well.
    const qint64 row = d->rowId;
    const bool had = d->hasCurrent, eof = d->eofFlag, bof = d->bofFlag;
    const Impl::Rec recKind = d->recKind;
    const qint64 recPos = d->recPos;
    const quint64 recGen = d->recGen;
    if (!d->seekNearest(vals))
        return false;
    for (int i = 0; i < vals.size(); ++i) {
        if (!d->keyEquals(d->keyCols[i], d->valueAt(d->keyCols[i].field), vals[i])) {
            // Not there: the cursor stays where it was (its fields are read again on demand).
            if (had)
                d->standOn(row);
            else
                d->clearCurrent();
            d->eofFlag = eof;
            d->bofFlag = bof;
            d->recKind = recKind;
            d->recPos = recPos;
            d->recGen = recGen;
            return false;
        }
    }
    d->eofFlag = d->bofFlag = false;
    d->recKind = Impl::Rec::Unknown;
    if (keyKnowable)
        d->keepKnownRow(knownKey);
    d->noteFound();
    d->runAfter(afterScroll);
    d->notifyData();
    return true;
}

void Table::findNearest(const QVariantList& key) {
    d->checkActive();
    d->checkBrowseMode();
    d->ensureConfig();
    if (d->keyCols.isEmpty())
        throw DbError(ErrorKind::IndexNotFound, QStringLiteral("Die Tabelle %1 hat keinen aktiven Index").arg(d->displayPath()));
    const QList<BoundValue> vals = d->normalizedKey(key);
    if (!d->runBefore(beforeScroll))
        return;
    if (d->seekNearest(vals)) {
        d->eofFlag = d->bofFlag = false;
        d->recKind = Impl::Rec::Unknown;
    } else if (d->lastRaw()) {
        d->eofFlag = true;
    }
    d->runAfter(afterScroll);
    d->notifyData();
}

void Table::setRange(const QVariantList& start, const QVariantList& end) {
    d->checkActive();
    d->checkBrowseMode();
    d->ensureConfig();
    // Bad keys are rejected before anything changes.
    d->normalizeKeyInto(start, d->scratchStart);
    d->normalizeKeyInto(end, d->scratchEnd);
    d->rangeOn = true;
    d->rangeStart = start;
    d->rangeEnd = end;
    std::swap(d->rangeStartN, d->scratchStart);
    std::swap(d->rangeEndN, d->scratchEnd);
    d->rangeNormValid = true;
    d->configValid = false;
    d->countCache = -1;
    d->ensureConfig();
    first();
}

void Table::cancelRange() {
    d->checkActive();
    d->checkBrowseMode();
    if (!d->rangeOn)
        return;
    d->rangeOn = false;
    d->configValid = false;
    d->countCache = -1;
    first();
}

bool Table::hasRange() const { return d->rangeOn; }

quint64 Table::positionSerial() const { return d->moveSerial; }

ReadMark Table::readMark() const {
    if (!d->active() || !d->conn || !d->conn->readOpen())
        return {};
    return {d->conn->readEpoch(), d->conn->generation()};
}

namespace {

// The conditions of a search by field values (locate, hasRecordWith), values bound.
void valueConditions(const Table::Impl& d, const QString& fieldList, const QVariantList& values,
                     LocateOptions options, QStringList& conds, QList<BoundValue>& params) {
    const QStringList names = IndexDef{QString(), fieldList, 0}.fieldList();
    if (names.isEmpty() || values.size() < names.size())
        throw DbError(ErrorKind::General, QStringLiteral("Locate: Felder und Werte passen nicht zusammen (%1)").arg(fieldList));
    for (int i = 0; i < names.size(); ++i) {
        const int f = d.def.fieldIndex(names[i]);
        if (f < 0)
            throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld %1 existiert nicht in %2").arg(names[i], d.displayPath()));
        const FieldDef& fd = d.def.fields[f];
        const QString col = quoteIdent(fd.name);
        if (isTextType(fd.type)) {
            const QString text = values[i].isValid() ? values[i].toString() : QString();
            if (options.partialKey) {
                conds.append(QStringLiteral("vln_startswith(%1, ?, %2) = 1").arg(col).arg(options.caseInsensitive ? 1 : 0));
            } else {
                conds.append(QStringLiteral("%1 COLLATE %2 = ?").arg(col, options.caseInsensitive ? QStringLiteral("VLN_CI") : QStringLiteral("VLN_DE")));
            }
            params.append(BoundValue{text, FieldType::Memo});
        } else {
            const QVariant v = normalizeFieldValue(fd, values[i]);
            if (!v.isValid()) {
                conds.append(QStringLiteral("%1 IS NULL").arg(col));
            } else {
                conds.append(QStringLiteral("%1 = ?").arg(col));
                params.append(BoundValue{v, fd.type});
            }
        }
    }
}

}  // namespace

bool Table::hasRecordWith(const QString& fieldList, const QVariantList& values) {
    d->checkActive();
    d->ensureConfig();
    // A display asks the same few questions of every person: the fields are looked up and
    // the SQL text written once per field list and shape of the values, not on each call.
    auto plan = d->existsPlans.find(fieldList);
    if (plan == d->existsPlans.end()) {
        Impl::ExistsPlan p;
        for (const QString& name : IndexDef{QString(), fieldList, 0}.fieldList()) {
            const int f = d->def.fieldIndex(name);
            if (f < 0)
                throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld %1 existiert nicht in %2").arg(name, d->displayPath()));
            p.fields.append(f);
        }
        if (p.fields.isEmpty())
            throw DbError(ErrorKind::General, QStringLiteral("Locate: Felder und Werte passen nicht zusammen (%1)").arg(fieldList));
        plan = d->existsPlans.insert(fieldList, p);
    }
    if (values.size() < plan->fields.size())
        throw DbError(ErrorKind::General, QStringLiteral("Locate: Felder und Werte passen nicht zusammen (%1)").arg(fieldList));
    QList<BoundValue> params;
    quint64 shape = 0;
    for (int i = 0; i < plan->fields.size(); ++i) {
        const FieldDef& fd = d->def.fields[plan->fields[i]];
        if (isTextType(fd.type)) {
            params.append(BoundValue{values[i].isValid() ? values[i].toString() : QString(), FieldType::Memo});
            continue;
        }
        const QVariant v = normalizeFieldValue(fd, values[i]);
        if (v.isValid())
            params.append(BoundValue{v, fd.type});
        else if (i < 64)
            shape |= quint64(1) << i;  // IS NULL, nothing bound
    }
    auto text = plan->sql.find(shape);
    if (text == plan->sql.end()) {
        QStringList conds;
        QList<BoundValue> unused;
        valueConditions(*d, fieldList, values, {}, conds, unused);
        text = plan->sql.insert(shape, QStringLiteral("SELECT 1 FROM main.data WHERE %1 LIMIT 1").arg(conds.join(QStringLiteral(" AND "))));
    }
    if (!d->inFilterCallback && d->stmts.size() > Impl::kMaxStatements)
        d->finalizeStatements();
    // Kept by its text among the table's statements; it never stands on a record, so the
    // current record and a running walk are not touched.
    sqlite3_stmt* s = d->prepare(*text);
    bindAll(s, params);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqliteError(d->db, rc, d->displayPath());
    return rc == SQLITE_ROW;
}

bool Table::locate(const QString& fieldList, const QVariantList& values, LocateOptions options) {
    d->checkActive();
    d->checkBrowseMode();
    d->ensureConfig();
    QStringList conds;
    QList<BoundValue> params;
    valueConditions(*d, fieldList, values, options, conds, params);
    if (!d->runBefore(beforeScroll))
        return false;
    if (!d->seek(Dir::Fwd, 0, [&] { return conds.join(QStringLiteral(" AND ")); }, params, false))
        return false;
    d->eofFlag = d->bofFlag = false;
    d->recKind = Impl::Rec::Unknown;
    d->runAfter(afterScroll);
    d->notifyData();
    return true;
}

// ---------------------------------------------------------------- filters

void Table::setFilter(const QString& expression) {
    if (d->active() && d->filteredOn) {
        d->changeOpenFilter(*this, &expression, [&] { d->filterText = expression; });
        return;
    }
    d->filterText = expression;
    d->configValid = false;
}

QString Table::filter() const { return d->filterText; }

void Table::setFiltered(bool on) {
    if (on == d->filteredOn)
        return;
    if (d->active()) {
        d->changeOpenFilter(*this, on ? &d->filterText : nullptr, [&] { d->filteredOn = on; });
        return;
    }
    d->filteredOn = on;
    d->configValid = false;
}

bool Table::filtered() const { return d->filteredOn; }

void Table::setFilterCaseInsensitive(bool on) {
    if (on == d->filterCI)
        return;
    d->filterCI = on;
    d->configValid = false;
    d->countCache = -1;
    if (d->active() && d->filteredOn) {
        d->checkBrowseMode();
        first();
    }
}

bool Table::filterCaseInsensitive() const { return d->filterCI; }

// ---------------------------------------------------------------- fields

int Table::fieldCount() const {
    if (d->active())
        d->ensureConfig();
    return int(d->active() ? d->def.fields.size() : 0);
}

Field Table::field(int index) {
    d->checkActive();
    if (index < 0 || index >= d->def.fields.size())
        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld Nummer %1 existiert nicht in %2").arg(index).arg(d->displayPath()));
    return Field(this, index);
}

Field Table::fieldByName(const QString& name) {
    const Field f = findField(name);
    if (!f.isValid())
        throw DbError(ErrorKind::FieldNotFound, QStringLiteral("Feld %1 existiert nicht in %2").arg(name, d->displayPath()));
    return f;
}

Field Table::findField(const QString& name) {
    d->checkActive();
    d->ensureConfig();
    if (const int* known = d->nameSlots.find(name))
        return Field(this, *known);
    auto it = d->nameCache.constFind(name);
    int i;
    if (it != d->nameCache.constEnd()) {
        i = it.value();
    } else {
        // An absent field is kept too (as -1): a handler that asks for an optional field at
        // every post finds it missing without a walk over the definition.
        i = d->def.fieldIndex(name);
        d->nameCache.insert(name, i);
    }
    d->nameSlots.keep(name, i);
    return i < 0 ? Field() : Field(this, i);
}

bool Table::hasField(const QString& name) const {
    if (d->active())
        return d->def.fieldIndex(name) >= 0;
    return definition().fieldIndex(name) >= 0;
}

QVariant Table::value(const QString& name) const { return const_cast<Table*>(this)->fieldByName(name).value(); }

void Table::setValue(const QString& name, const QVariant& v) { fieldByName(name).setValue(v); }

void Table::loadRecord() {
    d->checkActive();
    if (d->state == TableState::Browse && d->hasCurrent)
        d->loadAll();
}

// ---------------------------------------------------------------- editing

void Table::append() { insert(); }

qint64 Table::nextAutoIncValue() {
    d->checkActive();
    return d->conn->peekAutoInc();
}

void Table::insert() {
    d->checkActive();
    d->checkBrowseMode();
    d->checkWritable();
    if (!d->runBefore(beforeInsert))
        return;
    d->materializeCurrent();
    d->returnRowId = d->rowId;
    d->returnHad = d->hasCurrent;
    d->resetWalk();
    for (int i = 0; i < d->def.fields.size(); ++i) {
        d->values[i] = blankFieldValue(d->def.fields[i].type);
        d->loaded[i] = 1;
    }
    std::memset(d->changed.data(), 0, size_t(d->changed.size()));
    d->modifiedFlag = false;
    d->state = TableState::Insert;
    d->rowId = -1;
    onNewRecord(*this);
    d->runAfter(afterInsert);
    d->notifyState();
    d->notifyData();
}

void Table::edit() {
    d->checkActive();
    if (d->state == TableState::Edit || d->state == TableState::Insert)
        return;
    d->checkWritable();
    if (!d->hasCurrent) {
        insert();
        return;
    }
    if (!d->runBefore(beforeEdit))
        return;
    // The record is read whole only outside a write transaction; inside one its fields
    // are read as they are asked for (an edit of two fields of a wide record reads two).
    d->editPartial = d->editPartially();
    if (!d->editPartial)
        d->loadAll();
    d->changed.fill(0);
    d->modifiedFlag = false;
    d->state = TableState::Edit;
    d->runAfter(afterEdit);
    d->notifyState();
    d->notifyData();
}

void Table::post() {
    d->checkActive();
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Die Tabelle %1 ist nicht im Bearbeitungs- oder Einfügemodus.").arg(d->displayPath()));
    if (!d->runBefore(beforePost))
        return;
    const TableDef& def = d->def;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (f.required && f.type != FieldType::AutoInc && isBlankFieldValue(f.type, d->valueAt(i)))
            throw DbError(ErrorKind::RequiredField,
                          QStringLiteral("Für das Feld %1 ist ein Wert erforderlich (%2).").arg(f.name, d->displayPath()));
    }
    const bool inserting = d->state == TableState::Insert;
    SharedConnection& conn = *d->conn;
    // The others let go of their statements; this table's fields not read stay in the
    // file, which the write leaves as they are.
    conn.detachReaders(d.get());
    d->materializeCurrent();
    d->resetWalk();
    const bool partial = d->editPartial;
    const quint64 generationBefore = conn.generation();
    std::optional<bool> wasVisible;
    if (!inserting)
        wasVisible = d->rowVisible(d->rowId);
    // An AutoInc number changes two things, the row and the counter; outside a
    // transaction a savepoint keeps them together. The counter moves only after the row
    // is stored, so a refused post draws no number.
    bool autoIncTouched = false;
    for (int i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].type == FieldType::AutoInc && (inserting || d->changed[i]))
            autoIncTouched = true;
    const bool useSavepoint = autoIncTouched && conn.transactionDepth() == 0;
    QList<int> assignedAutoInc;
    qint64 row = d->rowId;
    conn.endRead();
    if (useSavepoint)
        d->runCached("SAVEPOINT vln_post");
    try {
        if (inserting) {
            qint64 drawn = -1;
            for (int i = 0; i < def.fields.size(); ++i) {
                if (def.fields[i].type == FieldType::AutoInc && isBlankFieldValue(FieldType::AutoInc, d->values[i])) {
                    if (drawn < 0)
                        drawn = conn.peekAutoInc();
                    d->values[i] = int(drawn);
                    assignedAutoInc.append(i);
                }
            }
            sqlite3_stmt* s = d->prepareKeyed(statementKey(kInsert), [&] { return d->insertSql; });
            d->textKeep.resize(def.fields.size());
            for (int i = 0; i < def.fields.size(); ++i)
                bindFieldValue(s, i + 1, def.fields[i].type, d->values[i], d->textKeep[i]);
            const int rc = sqlite3_step(s);
            sqlite3_reset(s);
            if (rc != SQLITE_DONE)
                throwSqliteError(d->db, rc, d->displayPath());
            row = sqlite3_last_insert_rowid(d->db);
        } else {
            const QVector<char>& changed = d->changed;
            if (std::find(changed.cbegin(), changed.cend(), char(1)) != changed.cend()) {
                const QByteArray which = QByteArray::fromRawData(changed.constData(), changed.size());
                bool wide = false;
                sqlite3_stmt* s = d->updateStatement(which, wide);
                int pos = 1;
                d->textKeep.resize(def.fields.size());
                for (int i = 0; i < def.fields.size(); ++i) {
                    if (wide && !d->indexedField[i]) {
                        // The flag, then the value; a field kept gets no value (a text bound
                        // before would point into a buffer reused since).
                        sqlite3_bind_int(s, pos++, which[i] ? 1 : 0);
                        if (which[i])
                            bindFieldValue(s, pos++, def.fields[i].type, d->values[i], d->textKeep[i]);
                        else
                            sqlite3_bind_null(s, pos++);
                    } else if (which[i]) {
                        bindFieldValue(s, pos++, def.fields[i].type, d->values[i], d->textKeep[i]);
                    }
                }
                sqlite3_bind_int64(s, pos, d->rowId);
                const int rc = sqlite3_step(s);
                sqlite3_reset(s);
                if (rc != SQLITE_DONE)
                    throwSqliteError(d->db, rc, d->displayPath());
            }
        }
        for (int i = 0; i < def.fields.size(); ++i)
            if (def.fields[i].type == FieldType::AutoInc && (inserting || d->changed[i]) && d->values[i].isValid())
                conn.noteAutoIncUsed(d->values[i].toLongLong());
        if (useSavepoint)
            d->runCached("RELEASE vln_post");
    } catch (...) {
        if (useSavepoint) {
            sqlite3_exec(d->db, "ROLLBACK TO vln_post", nullptr, nullptr, nullptr);
            sqlite3_exec(d->db, "RELEASE vln_post", nullptr, nullptr, nullptr);
        }
        for (int i : assignedAutoInc)
            d->values[i] = QVariant();  // the number was not used; the next post draws again
        throw;
    }
    conn.bumpGeneration();
    d->state = TableState::Browse;
    d->editPartial = false;
    d->modifiedFlag = false;
    std::memset(d->changed.data(), 0, size_t(d->changed.size()));
    // The buffer holds exactly what was stored: the record needs no rereading (after a
    // partial edit, the fields not read are read from the file when asked).
    d->standOn(row, partial);
    if (!partial)
        std::memset(d->loaded.data(), 1, size_t(d->loaded.size()));
    const std::optional<bool> nowVisible = d->rowVisible(row);
    int delta = INT_MIN;
    if (nowVisible.has_value() && (inserting || wasVisible.has_value()))
        delta = (*nowVisible ? 1 : 0) - (inserting ? 0 : (*wasVisible ? 1 : 0));
    d->adjustCount(generationBefore, delta);
    d->posted = {};
    if (nowVisible.value_or(false) && conn.transactionDepth() > 0)
        d->posted = Impl::Posted{d->moveSerial, conn.generation(), conn.transactionSerial(), d->configSerial};
    d->runAfter(afterPost);
    d->notifyState();
    d->notifyData();
}

void Table::cancel() {
    d->checkActive();
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        return;
    if (!d->runBefore(beforeCancel))
        return;
    const bool inserting = d->state == TableState::Insert;
    const bool partial = d->editPartial;
    d->state = TableState::Browse;
    d->editPartial = false;
    d->modifiedFlag = false;
    if (partial) {
        // Nothing was written since the edit began: the record is still there as it was,
        // and only the fields set in the buffer are to be read again.
        for (int i = 0; i < d->changed.size(); ++i)
            if (d->changed[i])
                d->loaded[i] = 0;
        d->changed.fill(0);
        d->standOn(d->rowId, true);
        d->runAfter(afterCancel);
        d->notifyState();
        d->notifyData();
        return;
    }
    d->changed.fill(0);
    if (inserting) {
        if (d->returnHad) {
            d->standOn(d->returnRowId);
            if (!d->fetchCurrent())
                d->firstRaw();
        } else {
            d->firstRaw();
        }
    } else {
        d->loaded.fill(0);
        d->standOn(d->rowId);
        if (!d->fetchCurrent())
            d->firstRaw();
    }
    d->runAfter(afterCancel);
    d->notifyState();
    d->notifyData();
}

void Table::deleteRecord() {
    d->checkActive();
    if (d->state == TableState::Insert) {
        cancel();
        return;
    }
    d->checkWritable();
    if (!d->hasCurrent)
        throw DbError(ErrorKind::InvalidState, QStringLiteral("Die Tabelle %1 hat keinen aktuellen Datensatz.").arg(d->displayPath()));
    if (!d->runBefore(beforeDelete))
        return;
    SharedConnection& conn = *d->conn;
    conn.detachReaders();
    d->ensureConfig();
    const QList<BoundValue> keys = d->currentKeys();
    const qint64 row = d->rowId;
    const std::optional<bool> wasVisible = d->rowVisible(row);
    const quint64 generationBefore = conn.generation();
    const Impl::Rec recKind = d->recKind;
    const qint64 recPos = d->recPos;
    const bool recValid = d->recGen == generationBefore;
    conn.endRead();
    sqlite3_stmt* s = d->prepareKeyed(statementKey(kDelete), [] { return QStringLiteral("DELETE FROM main.data WHERE rowid = ?"); });
    sqlite3_bind_int64(s, 1, row);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE)
        throwSqliteError(d->db, rc, d->displayPath());
    conn.bumpGeneration();
    d->state = TableState::Browse;
    d->editPartial = false;
    d->modifiedFlag = false;
    d->changed.fill(0);
    d->adjustCount(generationBefore, wasVisible.has_value() ? (*wasVisible ? -1 : 0) : INT_MIN);
    // Stand on the record that followed; at the end on the one before.
    d->hasCurrent = false;
    if (d->seekAfter(Dir::Fwd, keys)) {
        d->eofFlag = d->bofFlag = false;
        d->recKind = Impl::Rec::Unknown;
        if (recValid && wasVisible.value_or(false) && recKind == Impl::Rec::FromStart) {
            d->recKind = Impl::Rec::FromStart;
            d->recPos = recPos;
            d->recGen = conn.generation();
        } else if (recValid && wasVisible.value_or(false) && recKind == Impl::Rec::FromEnd) {
            d->recKind = Impl::Rec::FromEnd;
            d->recPos = recPos - 1;
            d->recGen = conn.generation();
        }
    } else if (d->lastRaw()) {
        d->eofFlag = true;
    } else {
        d->clearCurrent();
    }
    d->runAfter(afterDelete);
    d->notifyData();
}

bool Table::modified() const { return d->modifiedFlag; }

// ---------------------------------------------------------------- controls

void Table::disableControls() { ++d->disableCount; }

void Table::enableControls() {
    if (d->disableCount > 0 && --d->disableCount == 0)
        dataChanged();
}

bool Table::controlsDisabled() const { return d->disableCount > 0; }

// ---------------------------------------------------------------- transactions

void Table::startTransaction() {
    d->checkActive();
    d->conn->begin();
}

void Table::commit() {
    d->checkActive();
    d->conn->commit();
}

void Table::rollback() {
    d->checkActive();
    const int depthBefore = d->conn->transactionDepth();
    d->conn->rollback();
    if (depthBefore == 1) {
        // Rows may have come back or gone: reread the record and counts.
        if (d->state == TableState::Edit || d->state == TableState::Insert) {
            d->countCache = d->wholeCount = -1;
            d->recKind = Impl::Rec::Unknown;
        } else {
            refresh();
        }
    }
}

bool Table::inTransaction() const { return d->active() && d->conn->transactionDepth() > 0; }

void Table::flushBuffers() {
    d->checkActive();
    // Outside a transaction everything posted is committed; the checkpoint also makes it
    // durable against a power failure. Inside one the outermost commit does that.
    if (d->conn->transactionDepth() == 0)
        d->conn->checkpoint();
}

// =====================================================================================
// TransactionGuard

TransactionGuard::TransactionGuard(std::initializer_list<Table*> tables)
    : TransactionGuard(QList<Table*>(tables)) {}

TransactionGuard::TransactionGuard(const QList<Table*>& tables) {
    try {
        for (Table* t : tables) {
            t->startTransaction();
            tables_.append(t);
        }
    } catch (...) {
        for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
            try {
                (*it)->rollback();
            } catch (...) {
            }
        }
        throw;
    }
}

TransactionGuard::~TransactionGuard() {
    if (done_)
        return;
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
        try {
            (*it)->rollback();
        } catch (...) {
        }
    }
}

void TransactionGuard::commit() {
    if (done_)
        return;
    // Each committed table leaves the list, so that a failing commit leaves only the
    // tables not yet committed for the destructor to roll back, never an open transaction.
    while (!tables_.isEmpty()) {
        tables_.first()->commit();
        tables_.removeFirst();
    }
    done_ = true;
}

// =====================================================================================
// DeferredSync

namespace {

// One sync of each file system the connections' files lie on (mostly one).
void syncFileSystems(const QList<std::shared_ptr<SharedConnection>>& connections) {
    QList<dev_t> done;
    for (const auto& c : connections) {
        if (done.contains(c->device()))
            continue;
        done.append(c->device());
        const int fd = ::open(QFile::encodeName(QFileInfo(c->path()).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    }
}

}  // namespace

DeferredSync::DeferredSync(const QList<Table*>& tables) {
    for (Table* t : tables) {
        if (!t || !t->isActive())
            continue;
        const std::shared_ptr<SharedConnection>& c = t->impl()->conn;
        if (std::any_of(entries_.cbegin(), entries_.cend(), [&](const Entry& e) { return e.connection.lock() == c; }))
            continue;
        c->deferSyncs();
        entries_.append({c, c->generation()});
    }
}

DeferredSync::~DeferredSync() {
    try {
        finish();
    } catch (...) {
    }
}

void DeferredSync::finish() {
    if (done_)
        return;
    done_ = true;
    QList<std::shared_ptr<SharedConnection>> live;
    bool wrote = false;
    for (const Entry& e : std::as_const(entries_)) {
        if (auto c = e.connection.lock()) {
            wrote = wrote || c->generation() != e.generation;
            live.append(std::move(c));
        }
    }
    std::optional<DbError> failure;
    // Nothing to make durable when nothing was written (a run taken back, say). The logs
    // reach the disk before any of them is folded into its file, so that a power failure
    // in the middle finds every committed page in a log that is whole.
    if (wrote) {
        syncFileSystems(live);
        for (const auto& c : std::as_const(live)) {
            try {
                c->checkpointUnsynced();
            } catch (const DbError& e) {
                if (!failure)
                    failure = e;
            }
        }
        syncFileSystems(live);
    }
    for (const auto& c : std::as_const(live)) {
        try {
            c->resumeSyncs();
        } catch (const DbError& e) {
            if (!failure)
                failure = e;
        }
    }
    if (failure)
        throw *failure;
}

// =====================================================================================
// ReadGuard

ReadGuard::ReadGuard(std::initializer_list<Table*> tables) {
    for (Table* t : tables) {
        t->impl()->checkActive();
        const std::shared_ptr<SharedConnection>& c = t->impl()->conn;
        if (!connections_.contains(c))
            connections_.append(c);
    }
    for (const auto& c : std::as_const(connections_))
        c->holdRead();
}

ReadGuard::ReadGuard(const QList<Table*>& tables) {
    for (Table* t : tables) {
        if (!t || !t->isActive())
            continue;
        const std::shared_ptr<SharedConnection>& c = t->impl()->conn;
        if (!connections_.contains(c))
            connections_.append(c);
    }
    for (const auto& c : std::as_const(connections_))
        c->holdRead();
}

ReadGuard::~ReadGuard() {
    for (auto it = connections_.rbegin(); it != connections_.rend(); ++it) {
        try {
            (*it)->releaseRead();
        } catch (...) {
        }
    }
}

}  // namespace db
