#pragma once
// A cursor table over one SQLite file: the model the rest of the program is written
// against. A table has a current record, an active index (by name or by field list), an
// optional range and filter, a state (browse, edit, insert) and events. Moving, key
// searches and range changes are logarithmic; walking is as cheap as stepping a statement.
//
// Rules of the layer:
// - One table = one file (folder + table name, e.g. ".../Ahnen.db").
// - Field names are compared without regard to case and may be SQL keywords or contain "-".
// - Alpha values longer than their field are cut to its size. An empty Alpha or Memo value
//   and a missing one are the same: both read as an empty string and are stored as the
//   empty string; keys, ranges, filters and local SQL compare them as ''.
// - Numbers, dates and timestamps may be blank (null); a blank is smaller than every value,
//   so it sorts first in an ascending and last in a descending index.
// - Every order ends with the order of entry (the row id), so records with equal keys keep
//   a fixed order and every position can be found again after writes.
// - Exclusive opening locks the file against other programs ("in use"), not against our
//   own connections (local SQL, grids) in this program (see filelock.h).
// - All Table objects of this program on one file share one SQLite connection
//   (connection.h): they see each other's posts at once and share its transaction.
//   Changes made through another connection (local SQL) show after refresh().
// - A table file whose exact name does not exist is looked for with its name in any case
//   ("Todesurs.db" finds "TodesUrs.db").
// - Every failure raises db::DbError.

#include "platform/db/dberror.h"
#include "platform/db/tabledef.h"
#include "platform/db/readmark.h"
#include "platform/db/tableevent.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace db {

class Table;
class SharedConnection;

enum class TableState { Inactive, Browse, Edit, Insert };

// A light handle on one field of a table's current record (valid while the table lives).
class Field {
public:
    Field() = default;
    Field(Table* table, int index) : table_(table), index_(index) {}

    bool isValid() const { return table_ != nullptr && index_ >= 0; }
    int index() const { return index_; }
    QString fieldName() const;
    FieldType dataType() const;
    int size() const;
    bool required() const;

    QVariant value() const;
    bool isNull() const;        // blank (an empty Alpha counts as blank)
    QString asString() const;   // numbers in plain C form, dates as dd.MM.yyyy, blank -> ""
    int asInteger() const;      // blank or non-number -> 0
    double asFloat() const;     // blank -> 0
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QDate asDate() const;
    // The calendar date of a Date or Timestamp field as stored, without making a date-time
    // (no time-zone conversion): the cheap read for walks that need the day only.
    QDate asStoredDate() const;
    QByteArray asBytes() const;

    // Setters put the table into no state of their own: the table must be editing or
    // inserting (InvalidState otherwise).
    void setValue(const QVariant& v) const;
    void setAsString(const QString& v) const;
    void setAsInteger(int v) const;
    void setAsFloat(double v) const;
    void setAsBoolean(bool v) const;
    void setAsDateTime(const QDateTime& v) const;
    void clear() const;  // set blank

private:
    Table* table_ = nullptr;
    int index_ = -1;
};

// A position in a table that survives moves (the record's row id and key).
struct Bookmark {
    qint64 rowId = -1;
    bool isValid() const { return rowId >= 0; }
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // the field values start with the searched values
};

class Table : public QObject {
    Q_OBJECT
public:
    explicit Table(QObject* parent = nullptr);
    ~Table() override;

    // ---- where the table lives
    void setDatabaseName(const QString& folder);  // the folder, with or without trailing "/"
    QString databaseName() const;
    void setTableName(const QString& name);       // "Ahnen.db", or a full path
    QString tableName() const;
    QString filePath() const;                      // folder + table name
    void setExclusive(bool on);
    bool exclusive() const;
    void setReadOnly(bool on);
    bool readOnly() const;
    bool exists() const;                           // the file exists (not necessarily a table)

    // ---- creation and description
    // The definition used by createTable (its field and index definitions).
    TableDef& definitionForCreate();
    void setDefinitionForCreate(const TableDef& def);
    // Creates the table empty from definitionForCreate(), replacing an existing file.
    void createTable();
    // The description stored in the open table (or read from the closed file).
    TableDef definition() const;
    QList<IndexDef> indexDefs() const;
    void addIndex(const QString& name, const QString& fields, unsigned options);
    void deleteIndex(const QString& name);

    // ---- opening
    void open();
    void close();
    bool isActive() const;
    TableState state() const;

    // ---- index
    void setIndexName(const QString& name);        // "" = primary index (or row order without one)
    QString indexName() const;
    void setIndexFieldNames(const QString& fields);  // "Ort;Zusatz"
    QString indexFieldNames() const;
    // The fields of the active index (in order).
    QStringList indexFields() const;

    // ---- navigation (a record being edited or inserted is posted first when modified,
    // else cancelled; beforeScroll may abort a move)
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const;
    // Changes whenever the cursor stands on a record anew (a move, a search, a write, a
    // cancelled edit): equal values mean the record read before is still the one shown.
    quint64 positionSerial() const;
    // The mark of what the file holds as this cursor reads it (see ReadMark).
    ReadMark readMark() const;
    bool bof() const;
    bool isEmpty() const;
    // 1-based position in the active order (within range and filter); -1 when empty or
    // inserting. Kept while moving; after a jump it is counted when asked.
    int recNo() const;
    // Stands on the record at that position (clamped to 1..recordCount), Eof and Bof off.
    void setRecNo(int recNo);
    int recordCount() const;
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& b);
    // Rereads the current record and the cached counts (after changes made by local SQL).
    void refresh();

    // ---- key search on the active index (values for the first n index fields)
    bool findKey(const QVariantList& key);        // cursor unchanged when not found
    // The first record at or after key in index order; when there is none the last record
    // with Eof set.
    void findNearest(const QVariantList& key);
    void setRange(const QVariantList& start, const QVariantList& end);  // partial keys allowed
    void cancelRange();
    bool hasRange() const;
    // Searches by field values regardless of the active index; cursor unchanged when not found.
    bool locate(const QString& fieldList, const QVariantList& values, LocateOptions options = {});
    // Whether a record of the file has these values in these fields, compared as locate
    // compares them, regardless of the order, range and filter; the cursor stays where it is
    // (also in Edit or Insert state). An existence check by a statement prepared once: no
    // order is switched and no record is read.
    bool hasRecordWith(const QString& fieldList, const QVariantList& values);

    // ---- filters
    // Filter expressions as stored filters and users write them: field comparisons with quoted literals
    // (Geschl = 'm', PN > 10, FName = 'Mül*'), and, or, not, parentheses; the accepted
    // form and its meaning are described in filterexpr.h. Values are bound, never pasted
    // into SQL. A malformed expression raises DbError and leaves the old filter in force.
    // The filter (and onFilterRecord) apply while filtered() is on.
    void setFilter(const QString& expression);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;
    void setFilterCaseInsensitive(bool on);
    bool filterCaseInsensitive() const;
    // A filter callback that runs per record while filtered.
    std::function<bool(Table&)> onFilterRecord;

    // ---- fields of the current record
    int fieldCount() const;
    Field field(int index);
    Field fieldByName(const QString& name);        // FieldNotFound when absent
    Field findField(const QString& name);          // invalid Field when absent
    bool hasField(const QString& name) const;
    QVariant value(const QString& name) const;
    void setValue(const QString& name, const QVariant& v);
    // Reads every field of the current record at once (for showing a whole record): its
    // fields then read from memory, and reading them does not widen what later searches
    // and walks select. Searches and walks select the fields of the active order and the
    // fields read one by one on the records before (those not read for a while drop out).
    void loadRecord();

    // ---- editing
    void append();      // new record at the end of the order (insert state)
    void insert();      // new record (insert state); position follows the key at post
    void edit();
    // After post the cursor stands on the posted record at its (new) place in the order,
    // also when its key changed or it lies outside range or filter. A key violation
    // (KeyViolation) or a missing required field (RequiredField) leaves the table in its
    // edit or insert state with the values entered.
    void post();
    void cancel();
    // The number the next row posted without one gets in its AutoInc field (read, not
    // drawn): a row kept in insert state while it is filled can know its number before it
    // is stored, and posting it with that number moves the counter as drawing would.
    qint64 nextAutoIncValue();
    // Afterwards the cursor stands on the record that followed; after the last one on the
    // new last record with Eof set.
    void deleteRecord();
    bool modified() const;

    // ---- events (tableevent.h: any number of listeners; a "before" listener may throw
    // db::Abort to stop the operation)
    TableEvent<Table&> beforeOpen, afterOpen, beforeClose, afterClose;
    TableEvent<Table&> beforeInsert, afterInsert, beforeEdit, afterEdit;
    TableEvent<Table&> beforePost, afterPost, beforeCancel, afterCancel;
    TableEvent<Table&> beforeDelete, afterDelete, beforeScroll, afterScroll;
    TableEvent<Table&> onNewRecord;
    // For data-aware controls, silent while the controls are disabled:
    // something in the current record or the position changed (scroll, post, refresh ...);
    TableEvent<> dataChanged;
    // the state changed (browse/edit/insert/inactive);
    TableEvent<> stateChanged;
    // one field of the current record was set while editing.
    TableEvent<int> fieldChanged;

    // ---- data-aware controls
    void disableControls();   // counted, nestable
    void enableControls();
    bool controlsDisabled() const;

    // ---- durability
    // Opens, commits and rolls back a transaction on this table's file (nestable: only
    // the outermost commit writes; a rollback inside marks the whole transaction, whose
    // outermost commit then rolls back and raises DbError).
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // "Save changes to disk": everything posted is committed and durable on return.
    // Outside a transaction every post is committed already; this also writes the log into
    // the table file (checkpoint, synced). Inside a transaction it leaves the transaction
    // alone: its outermost commit makes the data durable.
    void flushBuffers();

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
    friend class Field;
};

// Scoped transaction over several tables: commits when commit() is called, rolls back on
// destruction otherwise (exceptions included).
class TransactionGuard {
public:
    explicit TransactionGuard(std::initializer_list<Table*> tables);
    // For a set of tables known only at run time (the delete cascade, for one).
    explicit TransactionGuard(const QList<Table*>& tables);
    ~TransactionGuard();
    void commit();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    QList<Table*> tables_;
    bool done_ = false;
};

// Bulk work over several tables (an import) made durable once, at its end, instead of at
// every commit and table by table. While the guard lasts the tables' connections sync
// nothing (see SharedConnection::deferSyncs): a kill still leaves every file at its last
// commit, and transactions inside the guard keep their meaning. finish() then makes all of
// it durable with two syncs of the file system whatever the number of tables: one for the
// logs, then each log folded into its file, then one for the files. A table closed inside
// the guard has its log folded without a sync, so tables that stay should stay open until
// the guard is finished. Guards nest per connection; the destructor finishes (errors
// swallowed).
class DeferredSync {
public:
    explicit DeferredSync(const QList<Table*>& tables);
    ~DeferredSync();
    // Errors of the folding are raised after every connection is back to syncing.
    void finish();
    DeferredSync(const DeferredSync&) = delete;
    DeferredSync& operator=(const DeferredSync&) = delete;

private:
    struct Entry {
        std::weak_ptr<SharedConnection> connection;
        quint64 generation = 0;  // its writes when the guard began
    };
    QList<Entry> entries_;
    bool done_ = false;
};

// Scoped read over several tables: the statements on their files run in one read
// transaction until the guard ends, so that a loop of searches, walks or counts starts one
// read instead of one per statement. Nestable; a write or a transaction in between ends
// the read (writes outside a transaction still commit at once) and the next read starts
// another. Changes committed through other connections meanwhile show after the guard.
class ReadGuard {
public:
    explicit ReadGuard(std::initializer_list<Table*> tables);
    // For a set of tables known only at run time; tables not open are left out.
    explicit ReadGuard(const QList<Table*>& tables);
    ~ReadGuard();
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;

private:
    QList<std::shared_ptr<SharedConnection>> connections_;
};

}  // namespace db
