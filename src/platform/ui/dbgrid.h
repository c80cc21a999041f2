#pragma once
// A grid over a data source (the program's DBGrid1 and its kind): a table view with a
// TableModel whose current row and the table's cursor follow each other.

#include "platform/ui/tablemodel.h"

#include <QTableView>

class QLabel;

namespace ui {

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return model_->dataSource(); }
    // Shows the source's rows as a new source would be shown: the view starts over (editors
    // closed, selection cleared, widths applied, the table's row current). Rows the model has
    // read since the table last moved are not read again.
    void startOver(DataSource* source);
    // Chooses the columns and lays them out with their widths.
    void setColumns(const QList<GridColumn>& columns);
    TableModel* tableModel() const { return model_; }
    // Applies the columns' widths (a width of -1 is taken from the field's size).
    void applyColumnWidths();
    // The width a column gets when it does not name one.
    int defaultColumnWidth(int column) const;

    // The line over the rows that says the table could not be read (hidden while it reads).
    QLabel* readErrorLine() const { return readErrorLine_; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    // Scrolling moves the viewport's children with the rows: the read error line stays on top.
    void scrollContentsBy(int dx, int dy) override;

private:
    void followTable(int row);
    // What a reset of the model does to the view, without the model's reset.
    void restartView();

    void showReadError(const QString& error);

    TableModel* model_;
    QLabel* readErrorLine_;
    bool following_ = false;
};

}  // namespace ui
