/*
 * Serves the rows of an open query to a view by copying them from the query's cursor into rows_, a
 * page at a time. setQuery loads the first page; fetchMore, fetchAll and value load further ones
 * through readRows, which turns a database error into the cancelled_ or error_ state. Once atEnd_
 * is set, nothing more is read until the next setQuery. Cells are shown from rows_ alone, so rows
 * already read outlive the query.
 */
#include "platform/ui/querymodel.h"

#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QDate>
#include <QDateTime>

namespace ui {

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

void QueryModel::setQuery(db::Query* query, std::function<bool()> alive) {
    beginResetModel();
    query_ = query;
    alive_ = std::move(alive);
    names_.clear();
    rows_.clear();
    atEnd_ = true;
    cancelled_ = false;
    error_.reset();
    if (queryAlive() && query_->isActive()) {
        names_ = query_->fieldNames();
        query_->first();
        atEnd_ = query_->eof();
        // The view is not told of these rows: they arrive inside the model reset, where insert
        // signals have no place.
        readRows(PageRows, false);
    } else {
        query_ = nullptr;
    }
    endResetModel();
}

// alive_ is asked before the query is touched, since the pointer may outlive its object. Without
// such a function a non-null query counts as alive.
bool QueryModel::queryAlive() const { return query_ && (!alive_ || alive_()); }

int QueryModel::readRows(int n, bool tellView) {
    try {
        return readRowsOrThrow(n, tellView);
    } catch (const db::DbError& e) {
        // The rows read so far stay shown, marked as cut short: the status says so.
        atEnd_ = true;
        if (db::isCancelled(e))
            cancelled_ = true;
        else
            error_ = e;
        return 0;
    }
}

int QueryModel::readRowsOrThrow(int n, bool tellView) {
    if (atEnd_)
        return 0;
    if (!queryAlive() || !query_->isActive()) {
        // The query went away under the view: the rows read so far stay shown.
        atEnd_ = true;
        return 0;
    }
    const int columns = int(names_.size());
    // Others may have moved the cursor (a report walks the same result); the model goes on
    // from the row after the last one it holds.
    const int wanted = int(rows_.size()) + 1;
    if (query_->recNo() != wanted || query_->eof()) {
        query_->first();
        while (!query_->eof() && query_->recNo() < wanted)
            query_->next();
    }
    // Collected apart from rows_, because beginInsertRows needs the exact count beforehand and an
    // error while reading must not leave the view inside an unfinished insert.
    QVector<QVector<QVariant>> page;
    while (int(page.size()) < n && !query_->eof()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = query_->value(c);
        page.append(std::move(row));
        query_->next();
    }
    atEnd_ = query_->eof();
    const int from = int(rows_.size());
    const int read = int(page.size());
    if (read == 0)
        return 0;
    // Both ends are inclusive: 256 rows held and 256 read announce rows 256 to 511.
    if (tellView)
        beginInsertRows(QModelIndex(), from, from + read - 1);
    rows_ += page;
    if (tellView)
        endInsertRows();
    return read;
}

// Asking for row 600 with 256 rows held reads two pages, up to 768 rows if the result has them.
// The loop ends because a failed or empty read sets atEnd_.
QVariant QueryModel::value(int row, int column) {
    // Rows are appended for the view as they would be by scrolling.
    while (row >= rows_.size() && !atEnd_)
        readRows(PageRows, true);
    if (row < 0 || row >= rows_.size() || column < 0 || column >= names_.size())
        return QVariant();
    return rows_[row][column];
}

int QueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int QueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(names_.size()); }

// Unlike value, this reads nothing from the query and gives dates, truth values and blobs as
// display text.
QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= names_.size())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    const QVariant& v = rows_[index.row()][index.column()];
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case QMetaType::QByteArray: return QStringLiteral("(Blob)");
    case QMetaType::QString: {
        // A memo shows its first line in the grid; the memo view below shows all of it.
        const QString s = v.toString();
        const int br = s.indexOf(QLatin1Char('\n'));
        // "A\r\nB" shows as "A ..." in the cell, while the tooltip gets the whole text.
        return br >= 0 && role == Qt::DisplayRole ? s.left(br).remove(QLatin1Char('\r')) + QStringLiteral(" ...") : s;
    }
    default: return v;
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < names_.size() ? QVariant(names_[section]) : QVariant();
    return section + 1;
}

// Reads 1024 rows at a time, so the view handles fewer inserts than with single pages.
int QueryModel::fetchAll() {
    while (!atEnd_)
        if (readRows(4 * PageRows, true) == 0)
            break;
    return int(rows_.size());
}

// The number counts the rows held, so it is the size of the whole result only once the cursor has
// reached the end, as after an undisturbed fetchAll.
QString QueryModel::resultStatus() const {
    const int rows = int(rows_.size());
    if (cancelled_)
        return QStringLiteral("Abfrage abgebrochen: Ergebnis unvollständig (%1 Datensätze gelesen)").arg(rows);
    if (error_)
        return QStringLiteral("Lesefehler: Ergebnis unvollständig (%1 Datensätze gelesen)").arg(rows);
    return QStringLiteral("Ergebnis: %1 Datensätze").arg(rows);
}

// Rows have no children, so only the root can grow. After an error atEnd_ is set and the view
// stops asking.
bool QueryModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void QueryModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || atEnd_)
        return;
    readRows(PageRows, true);
}

}  // namespace ui
