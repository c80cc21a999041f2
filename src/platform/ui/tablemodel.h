#pragma once
// A Qt item model over a cursor table for grids: the columns are chosen fields (field name,
// title, width), the rows are the table's records in its active index order, within its
// range and filter. The model reads records on demand, a block at a time, through a second
// cursor of its own on the same table file, so that a grid over 100,000 rows opens and
// scrolls without reading every record and without moving the table's own cursor (and
// firing its scroll events) to paint. The second cursor is open only while it reads. The current row follows the table's cursor; choosing
// a row moves the table there. Editing a cell writes through the table (edit, set, post).

#include "platform/ui/datasource.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVector>
#include <memory>

namespace ui {

struct GridColumn {
    QString fieldName;  // "" = a spare entry that is never laid out
    QString title;
    int width = -1;     // pixels; -1 = a width from the field's size
    bool readOnly = false;
    friend bool operator==(const GridColumn&, const GridColumn&) = default;
};

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(DataSource* source = nullptr, QObject* parent = nullptr);
    ~TableModel() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    db::Table* table() const;

    // The columns shown; spare entries (empty field name) are left out. No columns set: every
    // field of the table, titled with its name. The model starts over (true), except when the
    // columns are those set already and it is in step with the table (false: nothing to read).
    bool setColumns(const QList<GridColumn>& columns);
    // The columns in use (those set, or every field's when none were set).
    QList<GridColumn> columns() const { return shown_; }
    int columnOfField(const QString& fieldName) const;  // -1 when not shown

    // Cells are written through the table; after a cell the table is posted unless this is
    // switched off (then the record stays in edit state until the caller posts it).
    void setPostAfterEdit(bool on) { postAfterEdit_ = on; }
    bool postAfterEdit() const { return postAfterEdit_; }

    // Whether the model has read the table's shape (count, current row, state) since the table
    // last stood on a record anew, with its controls awake: then starting over would read
    // nothing new.
    bool inStepWithTable() const;
    // Whether the table's controls are disabled and the columns were resolved for the file it
    // has open: the wake reads the rows, so starting over now would read nothing.
    bool waitingForWake() const;
    // While the table's controls are disabled: lets go of the rows read (as the start-over
    // of a new source would), keeping the columns, so that the wake reads them anew.
    // False when the model is not bound to the table's file (then it must start over).
    bool sleepUntilWake();

    // The row of the table's current record (-1 when none).
    int currentRow() const { return currentRow_; }
    // Moves the table to a row (posting or cancelling an edit of another row first); false
    // when the row does not exist or the table could not leave its edit.
    bool setCurrentRow(int row);

    // Why the table's rows could not be read (a damaged page, a lost file), for the grid to
    // show; empty while every read succeeded since the model started over.
    QString readError() const { return readError_; }

    // How many records the model has read so far (a grid must not read them all to open).
    qint64 recordsRead() const { return recordsRead_; }
    // Rows kept per block and blocks kept in the cache.
    static constexpr int kBlockRows = 64;
    static constexpr int kCachedBlocks = 32;

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);
    // The table could not be read (text as readError()), or it reads again (empty text).
    void readErrorChanged(const QString& error);

private:
    struct Row {
        db::Bookmark bookmark;
        QStringList texts;     // one per column
        QVariantList values;   // one per column
    };
    struct Block {
        int first = 0;
        QVector<Row> rows;
        quint64 used = 0;
    };

    void tableDataChanged();
    void tableStateChanged();
    void tableFieldChanged(int fieldIndex);
    void tableReplaced();
    // Reads the table's shape (count, current row, state) and tells the views what changed.
    void resync(bool contentsMayHaveChanged);
    void resolveColumns();
    bool openReader() const;
    void closeReader() const;
    const Row* rowAt(int row) const;
    void fetchBlock(int first) const;
    bool positionReader(int row) const;
    Row readCurrent(db::Table& t) const;
    bool isBufferRow(int row) const;  // the row shown from the table's own record buffer
    int storedRowOf(int row) const;   // model row -> row of the stored order
    bool leaveEdit();
    // Keeps what a read of the table met, and tells the grid once control is back in the event
    // loop (reads happen while the view paints).
    void noteReadError(const db::DbError& error) const;

    QPointer<DataSource> source_;
    QList<QMetaObject::Connection> connections_;
    QList<GridColumn> columns_;       // as set (without spare entries)
    QList<GridColumn> shown_;         // the columns in use
    QVector<int> fieldIndex_;         // per shown column; -1 when the table lacks the field
    bool postAfterEdit_ = true;

    int rowCount_ = 0;
    int currentRow_ = -1;
    int insertRow_ = -1;              // row of the record being inserted, -1 when none
    db::TableState state_ = db::TableState::Inactive;
    // The file and field count the columns were resolved for: a table closed and opened on
    // another file (or restructured) while its controls were disabled starts over.
    QString boundPath_;
    int boundFieldCount_ = 0;
    // The file and field count the columns were resolved for while the table's controls were
    // disabled (no rows read then): the wake reads the rows into the same columns without
    // starting the views over. Empty when the columns were not resolved that way.
    QString frozenPath_;
    int frozenFieldCount_ = 0;
    // The table's positionSerial() when the model last read its shape; 0 when it has not since.
    quint64 stepSerial_ = 0;

    // Where the stored rows are found: the table's current record as an anchor (the rows of
    // a range lie next to each other in the index order, so every row is reached from it).
    db::Bookmark anchor_;
    int anchorRow_ = -1;

    mutable std::unique_ptr<db::Table> reader_;
    // Closes the reader when the table closes (the reader is kept open between blocks).
    mutable db::Subscription readerCloses_;
    mutable int readerRow_ = -1;      // stored row the reader stands on while it reads
    mutable QList<Block> cache_;
    mutable quint64 useCounter_ = 0;
    mutable qint64 recordsRead_ = 0;
    mutable QString readError_;
};

}  // namespace ui
