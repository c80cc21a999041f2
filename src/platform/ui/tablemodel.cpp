#include "platform/ui/tablemodel.h"

#include "platform/interaction/interaction.h"

#include <algorithm>

namespace ui {

namespace {

bool isNumberType(db::FieldType type) {
    return db::isIntegerType(type) || type == db::FieldType::Number;
}

}  // namespace

TableModel::TableModel(DataSource* source, QObject* parent) : QAbstractTableModel(parent) {
    setDataSource(source);
}

TableModel::~TableModel() { closeReader(); }

db::Table* TableModel::table() const { return source_ ? source_->table() : nullptr; }

void TableModel::setDataSource(DataSource* source) {
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    source_ = source;
    if (source) {
        connections_ << connect(source, &DataSource::dataChanged, this, &TableModel::tableDataChanged)
                     << connect(source, &DataSource::stateChanged, this, &TableModel::tableStateChanged)
                     << connect(source, &DataSource::fieldChanged, this, &TableModel::tableFieldChanged)
                     << connect(source, &DataSource::tableChanged, this, &TableModel::tableReplaced);
    }
    tableReplaced();
}

bool TableModel::setColumns(const QList<GridColumn>& columns) {
    QList<GridColumn> wanted;
    for (const GridColumn& c : columns)
        if (!c.fieldName.isEmpty())
            wanted.append(c);
    // The same columns over rows just read: reading them again would show the same. Only
    // the widths changed (a grid fitting its columns to its width): the rows stay as well.
    // Columns resolved while the table's controls are disabled are read into at the wake.
    const auto sameButWidths = [&] {
        if (wanted.size() != columns_.size())
            return false;
        for (int i = 0; i < wanted.size(); ++i)
            if (wanted[i].fieldName != columns_[i].fieldName || wanted[i].title != columns_[i].title ||
                wanted[i].readOnly != columns_[i].readOnly)
                return false;
        return true;
    };
    if (sameButWidths() && (inStepWithTable() || waitingForWake())) {
        if (wanted != columns_) {
            columns_ = wanted;
            shown_ = wanted;  // a non-empty list is shown as it is
        }
        return false;
    }
    columns_ = wanted;
    tableReplaced();
    return true;
}

bool TableModel::inStepWithTable() const {
    const db::Table* t = table();
    return t && t->isActive() && source_ && !source_->controlsDisabled() && stepSerial_ != 0 &&
           stepSerial_ == t->positionSerial() && state_ == db::TableState::Browse &&
           t->state() == db::TableState::Browse && t->filePath() == boundPath_ &&
           t->fieldCount() == boundFieldCount_;
}

bool TableModel::waitingForWake() const {
    const db::Table* t = table();
    return t && t->isActive() && source_ && source_->controlsDisabled() && !frozenPath_.isEmpty() &&
           t->filePath() == frozenPath_ && t->fieldCount() == frozenFieldCount_;
}

bool TableModel::sleepUntilWake() {
    if (waitingForWake())
        return true;
    const db::Table* t = table();
    if (!t || !t->isActive() || !source_ || !source_->controlsDisabled() || boundPath_.isEmpty() ||
        t->filePath() != boundPath_ || t->fieldCount() != boundFieldCount_)
        return false;
    // As a start-over while the controls are disabled leaves the model (no rows until the
    // wake), but the rows go as rows removed: the columns and the views' layout stay.
    closeReader();
    if (rowCount_ > 0) {
        beginRemoveRows(QModelIndex(), 0, rowCount_ - 1);
        rowCount_ = 0;
        cache_.clear();
        endRemoveRows();
    }
    cache_.clear();
    frozenPath_ = boundPath_;
    frozenFieldCount_ = boundFieldCount_;
    boundPath_.clear();
    boundFieldCount_ = 0;
    state_ = db::TableState::Inactive;
    currentRow_ = -1;
    insertRow_ = -1;
    anchor_ = db::Bookmark();
    anchorRow_ = -1;
    stepSerial_ = 0;
    emit currentRowChanged(currentRow_);
    return true;
}

int TableModel::columnOfField(const QString& fieldName) const {
    for (int i = 0; i < shown_.size(); ++i)
        if (shown_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ------------------------------------------------------------------------- following the table

void TableModel::resolveColumns() {
    shown_ = columns_;
    fieldIndex_.clear();
    db::Table* t = table();
    const bool active = t && t->isActive();
    if (shown_.isEmpty() && active) {
        for (int i = 0; i < t->fieldCount(); ++i) {
            GridColumn c;
            c.fieldName = t->field(i).fieldName();
            c.title = c.fieldName;
            shown_.append(c);
        }
    }
    for (const GridColumn& c : shown_) {
        int index = -1;
        if (active) {
            const db::Field f = t->findField(c.fieldName);
            if (f.isValid())
                index = f.index();
        }
        fieldIndex_.append(index);
    }
}

void TableModel::noteReadError(const db::DbError& error) const {
    const db::Table* t = table();
    const QString text = QStringLiteral("Die Tabelle %1 konnte nicht gelesen werden: %2")
                             .arg(t ? t->tableName() : QString(), error.message());
    if (text == readError_)
        return;
    readError_ = text;
    auto* self = const_cast<TableModel*>(this);
    QMetaObject::invokeMethod(
        self, [self, text] { emit self->readErrorChanged(text); }, Qt::QueuedConnection);
}

void TableModel::tableReplaced() {
    beginResetModel();
    if (!readError_.isEmpty()) {
        readError_.clear();
        emit readErrorChanged(QString());
    }
    closeReader();
    cache_.clear();
    resolveColumns();
    rowCount_ = 0;
    currentRow_ = -1;
    insertRow_ = -1;
    anchor_ = db::Bookmark();
    anchorRow_ = -1;
    state_ = db::TableState::Inactive;
    boundPath_.clear();
    boundFieldCount_ = 0;
    frozenPath_.clear();
    frozenFieldCount_ = 0;
    stepSerial_ = 0;
    db::Table* t = table();
    if (t && t->isActive() && source_ && source_->controlsDisabled()) {
        frozenPath_ = t->filePath();
        frozenFieldCount_ = t->fieldCount();
    }
    if (t && t->isActive() && !(source_ && source_->controlsDisabled())) {
        stepSerial_ = t->positionSerial();
        boundPath_ = t->filePath();
        boundFieldCount_ = t->fieldCount();
        state_ = t->state();
        const int stored = t->recordCount();
        if (state_ == db::TableState::Insert) {
            insertRow_ = t->eof() ? stored : 0;
            rowCount_ = stored + 1;
            currentRow_ = insertRow_;
        } else {
            rowCount_ = stored;
            const int recNo = stored > 0 ? t->recNo() : -1;
            currentRow_ = recNo > 0 ? recNo - 1 : (stored > 0 ? 0 : -1);
            if (currentRow_ >= 0) {
                anchor_ = t->bookmark();
                anchorRow_ = currentRow_;
            }
        }
    }
    endResetModel();
    emit currentRowChanged(currentRow_);
}

void TableModel::tableDataChanged() { resync(true); }

void TableModel::tableStateChanged() { resync(false); }

void TableModel::tableFieldChanged(int fieldIndex) {
    const int col = fieldIndex_.indexOf(fieldIndex);
    if (col < 0)
        return;
    const int row = state_ == db::TableState::Insert ? insertRow_ : currentRow_;
    if (row >= 0 && row < rowCount_)
        emit dataChanged(index(row, col), index(row, col));
}

void TableModel::resync(bool contentsMayHaveChanged) {
    stepSerial_ = 0;
    db::Table* t = table();
    const db::TableState newState = t ? t->state() : db::TableState::Inactive;
    const auto sameColumnsAwake = [&] {
        // The columns resolved again for the table as it is now (it may have been closed
        // and opened meanwhile) must be those shown.
        const QList<GridColumn> shown = shown_;
        const QVector<int> fields = fieldIndex_;
        resolveColumns();
        return shown_ == shown && fieldIndex_ == fields;
    };
    if (newState != db::TableState::Inactive && state_ == db::TableState::Inactive && !frozenPath_.isEmpty() &&
        t->filePath() == frozenPath_ && t->fieldCount() == frozenFieldCount_ && sameColumnsAwake()) {
        // Awake on the file its columns were resolved for: the rows are read in below (as
        // rows added to an empty model), the columns and the views' layout stay.
        boundPath_ = frozenPath_;
        boundFieldCount_ = frozenFieldCount_;
        frozenPath_.clear();
        frozenFieldCount_ = 0;
        state_ = db::TableState::Browse;
        rowCount_ = 0;
        currentRow_ = -1;
        insertRow_ = -1;
    } else if ((newState == db::TableState::Inactive) != (state_ == db::TableState::Inactive)) {
        // Opened or closed: the columns and everything else start over.
        tableReplaced();
        return;
    }
    if (newState == db::TableState::Inactive) {
        frozenPath_.clear();  // closed meanwhile: opened again, it starts over
        return;
    }
    if (t->filePath() != boundPath_ || t->fieldCount() != boundFieldCount_) {
        tableReplaced();
        return;
    }

    int stored = 0;
    int newCurrent = -1;
    int newInsert = -1;
    try {
        stored = t->recordCount();
        if (newState == db::TableState::Insert) {
            // The new record is not stored yet: it is shown where the cursor stood, or at
            // the end when it was appended.
            if (state_ == db::TableState::Insert && insertRow_ >= 0)
                newInsert = std::min(insertRow_, stored);
            else
                newInsert = t->eof() ? stored : std::clamp(currentRow_, 0, stored);
            newCurrent = newInsert;
        } else {
            const int recNo = stored > 0 ? t->recNo() : -1;
            newCurrent = recNo > 0 ? recNo - 1 : (stored > 0 ? 0 : -1);
            if (newCurrent >= 0) {
                anchor_ = t->bookmark();
                anchorRow_ = newCurrent;
            } else {
                anchor_ = db::Bookmark();
                anchorRow_ = -1;
            }
        }
        if (contentsMayHaveChanged)
            stepSerial_ = t->positionSerial();
    } catch (const db::DbError& e) {
        // A table that cannot tell its shape shows nothing until it can, and says why.
        noteReadError(e);
        stored = 0;
        newCurrent = -1;
        newInsert = -1;
    }
    const int newCount = stored + (newInsert >= 0 ? 1 : 0);
    const int oldCurrent = currentRow_;
    const int oldInsert = insertRow_;

    if (contentsMayHaveChanged || newInsert != oldInsert) {
        cache_.clear();
        readerRow_ = -1;
    }
    state_ = newState;
    insertRow_ = newInsert;
    if (newCount > rowCount_) {
        beginInsertRows(QModelIndex(), rowCount_, newCount - 1);
        rowCount_ = newCount;
        endInsertRows();
    } else if (newCount < rowCount_) {
        beginRemoveRows(QModelIndex(), newCount, rowCount_ - 1);
        rowCount_ = newCount;
        endRemoveRows();
    }
    const int lastColumn = columnCount() - 1;
    if (rowCount_ > 0 && lastColumn >= 0) {
        if (contentsMayHaveChanged || newInsert != oldInsert) {
            emit dataChanged(index(0, 0), index(rowCount_ - 1, lastColumn));
        } else {
            // Only the record buffer changed (edit began or ended): its row.
            for (int row : {oldCurrent, newCurrent})
                if (row >= 0 && row < rowCount_)
                    emit dataChanged(index(row, 0), index(row, lastColumn));
        }
    }
    if (newCurrent != currentRow_) {
        currentRow_ = newCurrent;
        emit currentRowChanged(currentRow_);
    }
}

// ----------------------------------------------------------------------------- reading rows

void TableModel::closeReader() const {
    readerCloses_.reset();
    if (reader_) {
        try {
            reader_->close();
        } catch (const db::DbError&) {
        }
    }
    readerRow_ = -1;
}

// The reader stays open between blocks (its prepared statements serve the next person's
// rows) for as long as the table is open: it closes with the table, since a cursor left open
// would keep the table file's connection alive after the program closed the table (to
// replace or rename it).
bool TableModel::openReader() const {
    db::Table* t = table();
    if (!t || !t->isActive())
        return false;
    try {
        if (!reader_ || !reader_->isActive() || reader_->filePath() != t->filePath() ||
            reader_->readOnly() != t->readOnly()) {
            // A fresh cursor for another file: one reused from another table would keep that
            // table's index fields, and opening this table with them fails.
            readerCloses_.reset();
            reader_ = std::make_unique<db::Table>();
            reader_->setDatabaseName(t->databaseName());
            reader_->setTableName(t->tableName());
            reader_->setReadOnly(t->readOnly());
            reader_->open();
            readerCloses_ = t->beforeClose.subscribe([this](db::Table&) { closeReader(); });
        }
        const QString fields = t->indexFieldNames();
        if (!fields.isEmpty())
            reader_->setIndexFieldNames(fields);
        else
            reader_->setIndexName(t->indexName());
        reader_->setFilter(t->filter());
        reader_->setFilterCaseInsensitive(t->filterCaseInsensitive());
        reader_->onFilterRecord = t->onFilterRecord;
        reader_->setFiltered(t->filtered());
    } catch (const db::DbError& e) {
        noteReadError(e);
        closeReader();
        return false;
    }
    readerRow_ = -1;
    return true;
}

bool TableModel::positionReader(int stored) const {
    db::Table* t = table();
    const int storedCount = rowCount_ - (insertRow_ >= 0 ? 1 : 0);
    // The ways to reach the row, cheapest first: stepping from a row whose place is known
    // (the table's current record, or the first and last row of a block read already), a
    // jump by record number, or stepping in from either end. A range is one stretch of the
    // index order, so the steps stay inside it; a jump by number is only without a range.
    // A damaged page between a starting point and the row makes that way fail: the next
    // way may reach the row from the other side, so the rows beyond the damage still show.
    struct Way {
        enum Kind { FromBookmark, Jump, FromFirst, FromLast } kind;
        db::Bookmark bookmark;
        int from = 0;
        qint64 cost = 0;
    };
    QVector<Way> ways;
    const auto addStart = [&](const db::Bookmark& b, int row) {
        if (!b.isValid() || row < 0)
            return;
        for (const Way& w : std::as_const(ways))
            if (w.kind == Way::FromBookmark && w.from == row)
                return;
        ways.append(Way{Way::FromBookmark, b, row, std::abs(qint64(stored) - row)});
    };
    addStart(anchor_, anchorRow_);
    for (const Block& b : std::as_const(cache_)) {
        // Only rows that were read: a block cut short by damage may hold none at its ends.
        for (int i = 0; i < b.rows.size(); ++i)
            if (b.rows[i].bookmark.isValid()) {
                addStart(b.rows[i].bookmark, b.first + i);
                break;
            }
        for (int i = int(b.rows.size()) - 1; i >= 0; --i)
            if (b.rows[i].bookmark.isValid()) {
                addStart(b.rows[i].bookmark, b.first + i);
                break;
            }
    }
    if (!t->hasRange())
        ways.append(Way{Way::Jump, {}, stored, 4 * kBlockRows});
    ways.append(Way{Way::FromFirst, {}, 0, stored});
    ways.append(Way{Way::FromLast, {}, storedCount - 1, std::abs(qint64(storedCount) - 1 - stored)});
    std::stable_sort(ways.begin(), ways.end(), [](const Way& a, const Way& b) { return a.cost < b.cost; });

    for (const Way& way : std::as_const(ways)) {
        try {
            switch (way.kind) {
            case Way::FromBookmark:
                reader_->gotoBookmark(way.bookmark);
                readerRow_ = way.from;
                break;
            case Way::Jump:
                reader_->setRecNo(stored + 1);
                readerRow_ = stored;
                break;
            case Way::FromFirst:
                reader_->first();
                readerRow_ = 0;
                break;
            case Way::FromLast:
                reader_->last();
                readerRow_ = storedCount - 1;
                break;
            }
            if (readerRow_ != stored)
                readerRow_ += reader_->moveBy(stored - readerRow_);
            if (readerRow_ == stored && !reader_->isEmpty())
                return true;
        } catch (const db::DbError& e) {
            noteReadError(e);
        }
        readerRow_ = -1;
    }
    return false;
}

TableModel::Row TableModel::readCurrent(db::Table& t) const {
    Row row;
    row.bookmark = t.bookmark();
    row.texts.reserve(shown_.size());
    row.values.reserve(shown_.size());
    for (int fieldIndex : std::as_const(fieldIndex_)) {
        if (fieldIndex < 0) {
            row.texts.append(QString());
            row.values.append(QVariant());
            continue;
        }
        const db::Field f = t.field(fieldIndex);
        row.texts.append(f.asString());
        row.values.append(f.value());
    }
    return row;
}

void TableModel::fetchBlock(int first) const {
    if (!openReader())
        return;
    const int storedCount = rowCount_ - (insertRow_ >= 0 ? 1 : 0);
    const int last = std::min(first + kBlockRows, storedCount);
    if (first >= last)
        return;
    // The block is kept even when rows of it could not be read (they stay empty, their
    // bookmark invalid): the grid paints it again and again, and a damaged page is read once
    // per block and change of the table, not once per paint.
    Block block;
    block.first = first;
    block.rows.resize(last - first);
    int readUpTo = first;  // rows before this one were read from the block's start
    if (positionReader(first)) {
        try {
            for (int r = first; r < last; ++r) {
                block.rows[r - first] = readCurrent(*reader_);
                ++recordsRead_;
                readUpTo = r + 1;
                if (r + 1 == last)
                    break;
                reader_->next();
                if (reader_->eof())
                    break;
                readerRow_ = r + 1;
            }
        } catch (const db::DbError& e) {
            noteReadError(e);
            readerRow_ = -1;
        }
    }
    // Cut short by damage: the block's rows after it are read backwards from its end, as
    // far as they can be reached from there.
    if (readUpTo < last && positionReader(last - 1)) {
        try {
            for (int r = last - 1; r >= readUpTo; --r) {
                block.rows[r - first] = readCurrent(*reader_);
                ++recordsRead_;
                if (r == readUpTo)
                    break;
                reader_->prior();
                if (reader_->bof())
                    break;
                readerRow_ = r - 1;
            }
        } catch (const db::DbError& e) {
            noteReadError(e);
            readerRow_ = -1;
        }
    }
    block.used = ++useCounter_;
    if (cache_.size() >= kCachedBlocks) {
        auto oldest = std::min_element(cache_.begin(), cache_.end(),
                                       [](const Block& a, const Block& b) { return a.used < b.used; });
        cache_.erase(oldest);
    }
    cache_.append(std::move(block));
}

const TableModel::Row* TableModel::rowAt(int row) const {
    const int stored = storedRowOf(row);
    const int first = stored / kBlockRows * kBlockRows;
    for (int pass = 0; pass < 2; ++pass) {
        for (Block& b : cache_) {
            if (b.first == first) {
                b.used = ++useCounter_;
                const int i = stored - first;
                // A row the damage kept from being read has no bookmark: nothing to show.
                return i >= 0 && i < b.rows.size() && b.rows[i].bookmark.isValid() ? &b.rows[i] : nullptr;
            }
        }
        if (pass == 0)
            fetchBlock(first);
    }
    return nullptr;
}

bool TableModel::isBufferRow(int row) const {
    if (state_ == db::TableState::Insert)
        return row == insertRow_;
    return state_ == db::TableState::Edit && row == currentRow_;
}

int TableModel::storedRowOf(int row) const {
    return (insertRow_ >= 0 && row > insertRow_) ? row - 1 : row;
}

// ---------------------------------------------------------------------------------- the model

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount_; }

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_.size();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount_ || index.column() >= shown_.size())
        return QVariant();
    const int fieldIndex = fieldIndex_[index.column()];
    db::Table* t = table();
    if (role == Qt::TextAlignmentRole) {
        if (fieldIndex >= 0 && t && isNumberType(t->field(fieldIndex).dataType()))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (fieldIndex < 0)
        return QString();
    if (isBufferRow(index.row())) {
        try {
            return t->field(fieldIndex).asString();
        } catch (const db::DbError&) {
            return QString();
        }
    }
    const Row* row = rowAt(index.row());
    if (!row)
        return QString();
    return row->texts.value(index.column());
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= shown_.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return shown_[section].title;
    if (role == Qt::ToolTipRole)
        return shown_[section].fieldName;
    return QVariant();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    db::Table* t = table();
    const int fieldIndex = fieldIndex_.value(index.column(), -1);
    if (!t || fieldIndex < 0 || t->readOnly() || shown_[index.column()].readOnly)
        return f;
    const db::FieldType type = t->field(fieldIndex).dataType();
    if (type == db::FieldType::AutoInc || type == db::FieldType::Blob)
        return f;
    return f | Qt::ItemIsEditable;
}

bool TableModel::leaveEdit() {
    db::Table* t = table();
    if (!t || !source_ || !source_->isEditing())
        return true;
    try {
        source_->updateRecord();
        if (t->modified())
            t->post();
        else
            t->cancel();
    } catch (const db::Abort&) {
        return false;
    } catch (const db::DbError& e) {
        showDbError(e);
        return false;
    }
    return true;
}

bool TableModel::setCurrentRow(int row) {
    db::Table* t = table();
    if (!t || row < 0 || row >= rowCount_)
        return false;
    if (row == currentRow_)
        return true;
    if (!leaveEdit())
        return false;
    if (row >= rowCount_)
        return false;
    if (row == currentRow_)
        return true;
    try {
        const Row* r = rowAt(row);
        if (r && r->bookmark.isValid())
            t->gotoBookmark(r->bookmark);
        else if (!t->hasRange())
            t->setRecNo(row + 1);
        else
            t->moveBy(row - currentRow_);
    } catch (const db::Abort&) {
        return false;
    } catch (const db::DbError& e) {
        showDbError(e);
        return false;
    }
    // The table tells its move through dataChanged; with silenced controls nothing follows.
    return true;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    db::Table* t = table();
    const int row = index.row();
    if (row != currentRow_ && !setCurrentRow(row))
        return false;
    if (currentRow_ != row)
        return false;
    if (!source_->edit()) {
        interaction().beep();
        return false;
    }
    try {
        t->field(fieldIndex_[index.column()]).setAsString(value.toString());
        if (postAfterEdit_)
            t->post();
    } catch (const db::Abort&) {
        return false;
    } catch (const db::DbError& e) {
        showDbError(e);
        return false;
    }
    return true;
}

}  // namespace ui
