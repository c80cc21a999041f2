// The main query's result in the multipurpose grid: a read-only view over the query's
// rows in place of the grid's table, with the first memo column of the current row in the
// memo view and, with "Nachlauf der Anzeige", the person of the row's PN shown.

#include "common/dates.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/mediaview.h"
#include "mainwindow/tforma.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/querymodel.h"
#include "search/predefinedlists.h"

#include <QAction>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>

namespace f = familydb::fields;

namespace {

// The query's dates as a user reads them ("12.04.1998", "1816", nothing for an empty date),
// not in their stored form.
class QueryGridDates : public QStyledItemDelegate {
public:
    QueryGridDates(const GridArea& area, QObject* parent) : QStyledItemDelegate(parent), area_(area) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = area_.shownQueryText(index.row(), index.column());
    }

private:
    const GridArea& area_;
};

}  // namespace

QString GridArea::shownQueryText(int row, int column) const {
    const QString text = queryModel_->index(row, column).data().toString();
    const QString name = queryModel_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return search::IsDateColumn(name) ? ShownDate(text) : text;
}

void GridArea::createQueryGrid() {
    QueryGrid = new QTableView(this);
    QueryGrid->setObjectName(QStringLiteral("QueryGrid"));
    queryModel_ = new ui::QueryModel(QueryGrid);
    QueryGrid->setModel(queryModel_);
    QueryGrid->setItemDelegate(new QueryGridDates(*this, QueryGrid));
    QueryGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    QueryGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    QueryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QueryGrid->verticalHeader()->setDefaultSectionSize(QueryGrid->fontMetrics().height() + 6);
    QueryGrid->hide();
    connect(QueryGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { queryRowChanged(current.isValid() ? current.row() : -1); });
}

QString GridArea::QueryResultStatus() const { return queryModel_->resultStatus(); }

int GridArea::ShowQueryResult(bool fit) {
    db::Query* q = db_.Query1;
    if (!q || !q->isActive())
        return -1;
    HideMediaPreview();
    bindMemo(nullptr, QString());
    // The rows belong to this opening of this query; a later statement on the main query
    // (a list, another run) ends the view's reading.
    const QString sql = q->sql();
    FamilyDatabase* database = &db_;
    queryModel_->setQuery(q, [database, q, sql] { return database->Query1 == q && q->isActive() && q->sql() == sql; });
    // One pass gives the rows and their number; counting first would run the statement twice.
    const int rows = queryModel_->fetchAll();
    // A result that ended in an error is shown as far as it was read, and the error with it.
    if (const auto& error = queryModel_->readError())
        ui::showDbError(*error);
    queryShown_ = true;
    closeOrderWindowUnlessShown();
    DBGrid1->hide();
    Preview->hide();
    DBMemo2->show();
    QueryGrid->show();
    if (SeqBtn)
        SeqBtn->hide();
    if (SuchBtn)
        SuchBtn->hide();
    DBNavigator1->hide();
    queryMemoColumn_.clear();
    for (int c = 0; c < q->fieldCount(); ++c) {
        if (q->isSourceField(c) && q->fieldDef(c).type == db::FieldType::Memo) {
            queryMemoColumn_ = q->fieldName(c);
            break;
        }
    }
    if (fit) {
        QueryGrid->resizeColumnsToContents();
        for (int c = 0; c < queryModel_->columnCount(); ++c)
            QueryGrid->setColumnWidth(c, std::min(QueryGrid->columnWidth(c), 320));
    }
    if (queryModel_->rowCount() > 0)
        QueryGrid->setCurrentIndex(queryModel_->index(0, 0));
    else
        queryRowChanged(-1);
    if (QAction* a = form_.menuItem(QStringLiteral("Nachlauf1")))
        a->setEnabled(true);
    return rows;
}

void GridArea::HideQueryResult() {
    if (!queryShown_)
        return;
    queryShown_ = false;
    queryModel_->setQuery(nullptr);
    QueryGrid->hide();
    DBGrid1->show();
    DBNavigator1->show();
    if (!memoSource_)
        DBMemo2->clear();
}

void GridArea::queryRowChanged(int row) {
    if (!queryShown_)
        return;
    const QStringList names = queryModel_->columnNames();
    const int memo = queryMemoColumn_.isEmpty() ? -1 : int(names.indexOf(queryMemoColumn_));
    DBMemo2->setPlainText(row >= 0 && memo >= 0 ? queryModel_->value(row, memo).toString() : QString());
    if (row < 0 || following_ || !followsRows())
        return;
    int pnColumn = -1;
    for (int c = 0; c < names.size(); ++c)
        if (names[c].compare(f::PN, Qt::CaseInsensitive) == 0)
            pnColumn = c;
    if (pnColumn < 0)
        return;
    const int pn = queryModel_->value(row, pnColumn).toInt();
    if (pn <= 0 || pn == db_.state().CurrentPN)
        return;
    following_ = true;
    const auto done = qScopeGuard([this] { following_ = false; });
    form_.DisplayEltern(pn);
}
