#pragma once
// A read-only table model over the open result of a query (the grid of the main window
// when it shows the last SQL result). Rows are read from the query's forward cursor a page
// at a time as the view scrolls, so a result of 100,000 rows shows its first screen at once.
// The query must stay open while the model shows it; reset() lets go of it.

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "platform/db/dberror.h"

namespace db {
class Query;
}  // namespace db

namespace ui {

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);

    // Shows the rows of query from its first row (rewinds it); nullptr shows nothing.
    // `alive` tells whether the query still exists and is open; the owner of the query may
    // delete or reopen it at any time, and the model reads no more rows once it says no.
    void setQuery(db::Query* query, std::function<bool()> alive = {});
    db::Query* query() const { return query_; }
    // The value of a cell as read from the query (reads up to that row when needed).
    QVariant value(int row, int column);
    QStringList columnNames() const { return names_; }
    // Reads every remaining row (one pass over the result); returns the number of rows.
    int fetchAll();
    // A result cut short is never the whole: these tell whether the reading ended before the
    // last row, because the statement was cancelled or failed (a damaged page, a lost file).
    bool isComplete() const { return !cancelled_ && !error_; }
    bool wasCancelled() const { return cancelled_; }
    const std::optional<db::DbError>& readError() const { return error_; }
    // The status text of the rows shown: "Ergebnis: N Datensätze" for a whole result, a text
    // saying that it is incomplete and why otherwise.
    QString resultStatus() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int PageRows = 256;

private:
    // Reads up to n more rows from the cursor into the cache (telling the view unless the
    // model is being reset).
    int readRows(int n, bool tellView);
    int readRowsOrThrow(int n, bool tellView);

    bool queryAlive() const;

    db::Query* query_ = nullptr;
    std::function<bool()> alive_;
    QStringList names_;
    QVector<QVector<QVariant>> rows_;
    bool atEnd_ = true;
    bool cancelled_ = false;
    std::optional<db::DbError> error_;
};

}  // namespace ui
