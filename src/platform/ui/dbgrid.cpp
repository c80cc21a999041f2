/*
 * Keeps the current cell of a table view and the cursor of a database table on the same row, with
 * a TableModel between them. A move of the table arrives as the model's currentRowChanged and ends
 * in followTable; a row the user chooses arrives in currentChanged and goes to the model's
 * setCurrentRow. The flag following_ keeps the first path from setting off the second. Column
 * widths are laid out again after a model reset, and a read error appears as a label over the top
 * of the rows.
 */
#include "platform/ui/dbgrid.h"

#include <QHeaderView>
#include <QLabel>

namespace ui {

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), model_(new TableModel(nullptr, this)), readErrorLine_(new QLabel(viewport())) {
    setModel(model_);
    readErrorLine_->setObjectName(QStringLiteral("ReadErrorLine"));
    readErrorLine_->setWordWrap(true);
    readErrorLine_->setAutoFillBackground(true);
    readErrorLine_->setStyleSheet(QStringLiteral("QLabel { background: #ffd8d8; color: #800000; padding: 3px; }"));
    readErrorLine_->hide();
    connect(model_, &TableModel::readErrorChanged, this, &DBGrid::showReadError);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    // Fixed row heights: the view never asks every row for its size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(model_, &TableModel::currentRowChanged, this, &DBGrid::followTable);
    // Connected after setModel, so the view has handled the reset itself before the widths and the
    // current row are set on it.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        followTable(model_->currentRow());
    });
}

void DBGrid::showReadError(const QString& error) {
    readErrorLine_->setText(error);
    readErrorLine_->setVisible(!error.isEmpty());
    if (!error.isEmpty()) {
        // The width is fixed first, so that adjustSize finds the height the wrapped text needs at
        // that width.
        readErrorLine_->setFixedWidth(viewport()->width());
        readErrorLine_->adjustSize();
        readErrorLine_->move(0, 0);
        readErrorLine_->raise();
    }
}

void DBGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (readErrorLine_->isVisible()) {
        readErrorLine_->setFixedWidth(viewport()->width());
        readErrorLine_->adjustSize();
    }
}

void DBGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (readErrorLine_->isVisible())
        readErrorLine_->move(0, 0);
}

void DBGrid::setDataSource(DataSource* source) {
    model_->setDataSource(source);
    applyColumnWidths();
    followTable(model_->currentRow());
}

// The order of the tests matters: sleepUntilWake empties the model as a side effect and is asked
// only when the rows are not in step with the table.
void DBGrid::startOver(DataSource* source) {
    // Asleep: the wake reads the rows anew and the grid follows the table then.
    if (model_->dataSource() == source && (model_->inStepWithTable() || model_->sleepUntilWake()))
        restartView();
    else
        setDataSource(source);
}

// reset() clears the view's selection and current cell but leaves the model's cached rows alone,
// so the current row has to be set again afterwards.
void DBGrid::restartView() {
    reset();
    applyColumnWidths();
    followTable(model_->currentRow());
}

// The model answers false when it kept its rows and sent no reset; the view is then started over
// by hand.
void DBGrid::setColumns(const QList<GridColumn>& columns) {
    if (!model_->setColumns(columns))
        restartView();
    applyColumnWidths();
    followTable(model_->currentRow());
}

// The wider of content and title wins. With characters 7 pixels wide, a SmallInt column needs 6 *
// 7 + 8 = 50 pixels, but a title of 70 pixels makes it 82. A closed table or an unknown field
// counts as 10 characters.
int DBGrid::defaultColumnWidth(int column) const {
    const int charWidth = fontMetrics().averageCharWidth();
    int chars = 10;
    db::Table* t = model_->table();
    const QList<GridColumn> columns = model_->columns();
    if (t && t->isActive() && column >= 0 && column < columns.size()) {
        const db::Field f = t->findField(columns[column].fieldName);
        if (f.isValid()) {
            switch (f.dataType()) {
            case db::FieldType::Alpha: chars = std::clamp(f.size(), 2, 30); break;
            case db::FieldType::SmallInt: chars = 6; break;
            case db::FieldType::Logical: chars = 5; break;
            case db::FieldType::Timestamp: chars = 19; break;
            default: chars = 10; break;
            }
        }
    }
    // A narrow number column still shows its whole title, e.g. a computed "Mehrfachheit".
    int titleWidth = 0;
    if (column >= 0 && column < columns.size()) {
        const QString title = columns[column].title.isEmpty() ? columns[column].fieldName : columns[column].title;
        titleWidth = horizontalHeader()->fontMetrics().horizontalAdvance(title) + 12;
    }
    return std::max(chars * charWidth + 8, titleWidth);
}

void DBGrid::applyColumnWidths() {
    const QList<GridColumn> columns = model_->columns();
    for (int i = 0; i < model_->columnCount(); ++i) {
        const int width = i < columns.size() ? columns[i].width : -1;
        setColumnWidth(i, width >= 0 ? width : defaultColumnWidth(i));
    }
}

// Keeps the user's column and changes only the row; a row below 0 clears the current cell.
// setCurrentIndex calls currentChanged before it returns, so without following_ the table would be
// asked to move again.
void DBGrid::followTable(int row) {
    if (following_)
        return;
    following_ = true;
    if (row < 0) {
        setCurrentIndex(QModelIndex());
    } else {
        const int column = std::max(currentIndex().column(), 0);
        const QModelIndex target = model_->index(row, column);
        if (target.isValid() && currentIndex() != target)
            setCurrentIndex(target);
        if (target.isValid())
            scrollTo(target);
    }
    following_ = false;
}

// A step to another column of the same row ends at the row comparison and leaves the table alone.
// setCurrentRow can answer true although the model's row did not follow (disabled controls), hence
// the second comparison.
void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid() || current.row() == model_->currentRow())
        return;
    // Choosing a row moves the table; when it cannot move (an edit that cannot be posted),
    // the grid goes back to the table's row.
    if (!model_->setCurrentRow(current.row()) || model_->currentRow() != current.row())
        followTable(model_->currentRow());
}

}  // namespace ui
