/*
 * Lets the user rearrange one person's records in a table widget and writes them back only on
 * request. LoadGridTable reads the records into loaded_ and fill shows them. From then on the
 * order lives in the visual positions of the vertical header, while the first cell of a row
 * remembers the index of its record in loaded_. arrangedRows joins both again into whole records
 * with the texts as edited, and numbering, sorting and writing start from it. Whoever replaces
 * loaded_ must call fill afterwards, or the remembered indexes point at the wrong records.
 */
#include "mainwindow/gridorder.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/ui/datasource.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

namespace f = familydb::fields;
namespace so = familydb::suborder;

namespace {
// Rows carry the index of their loaded record in this role of the first cell.
constexpr int kOriginRole = Qt::UserRole + 1;
}  // namespace

TFGridArr::TFGridArr(FamilyDatabase& database, QWidget* parent) : QWidget(parent, Qt::Window), db_(database) {
    setObjectName(QStringLiteral("TFGridArr"));
    setWindowTitle(QStringLiteral("Reihenfolge festlegen"));
    auto* layout = new QVBoxLayout(this);
    StrGrid = new QTableWidget(this);
    StrGrid->setObjectName(QStringLiteral("StrGrid"));
    StrGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StrGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are moved by dragging their header: the visual order is the new order.
    StrGrid->verticalHeader()->setSectionsMovable(true);
    layout->addWidget(StrGrid, 1);
    auto* buttons = new QHBoxLayout;
    auto make = [this, buttons](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    make(UpBtn, "UpBtn", "Nach &oben");
    make(DownBtn, "DownBtn", "Nach &unten");
    buttons->addStretch(1);
    make(DatSortBtn, "DatSortBtn", "nach Datum &sortieren");
    make(NumBtn, "NumBtn", "&Nummerieren");
    make(EinfBtn, "EinfBtn", "&Einfügen");
    make(AbortBtn, "AbortBtn", "&Abbrechen");
    AbortBtn->setToolTip(QStringLiteral("Editorfenster schließen"));
    layout->addLayout(buttons);
    // Buttons work on visual positions, not on row numbers. Without a current row the position is
    // -1, so neither this test nor the one for moving down lets a move through.
    connect(UpBtn, &QPushButton::clicked, this, [this] {
        const int v = StrGrid->verticalHeader()->visualIndex(StrGrid->currentRow());
        if (v > 0)
            moveRow(v, v - 1);
    });
    connect(DownBtn, &QPushButton::clicked, this, [this] {
        const int v = StrGrid->verticalHeader()->visualIndex(StrGrid->currentRow());
        if (v >= 0 && v + 1 < StrGrid->rowCount())
            moveRow(v, v + 1);
    });
    connect(DatSortBtn, &QPushButton::clicked, this, &TFGridArr::DatSortBtnClick);
    connect(NumBtn, &QPushButton::clicked, this, &TFGridArr::NumBtnClick);
    connect(EinfBtn, &QPushButton::clicked, this, &TFGridArr::EinfBtnClick);
    connect(AbortBtn, &QPushButton::clicked, this, &QWidget::close);
    resize(760, 300);
}

bool TFGridArr::isMan() const { return man_; }

void TFGridArr::LoadGridTable(so::SubTable kind, const QList<gridconfig::Spalte>& columns, int pn) {
    kind_ = kind;
    columns_.clear();
    // Cells are looked up by field name later on, so a column without one could neither be filled
    // nor read back.
    for (const gridconfig::Spalte& s : columns)
        if (!s.field.isEmpty())
            columns_ << s;
    pn_ = pn;
    // Also false when the person is not found. For marriages it decides which of the two number
    // fields NumBtnClick fills.
    man_ = db_.GoToPN(pn) && db_.ATab->value(f::Geschl).toString() == QLatin1String("m");
    db::Table* table = so::TableOf(db_, kind);
    if (!table || !table->isActive())
        return;
    {
        // The guard switches the displays on again even when LoadRows throws, and before the
        // window is filled and shown.
        db_.DisableAnzeigen();
        const auto thaw = qScopeGuard([this] { db_.EnableAnzeigen(); });
        loaded_ = so::LoadRows(*table, kind, pn, man_);
    }
    fill(loaded_);
    show();
    raise();
}

void TFGridArr::fill(const QList<so::OrderRow>& rows) {
    StrGrid->clear();
    // The header must forget earlier moves, so that row r stands at position r again; otherwise
    // freshly sorted rows would appear shuffled by the old drags.
    StrGrid->verticalHeader()->reset();
    StrGrid->setColumnCount(columns_.size());
    StrGrid->setRowCount(rows.size());
    QStringList titles;
    for (const gridconfig::Spalte& s : columns_)
        titles << (s.title.isEmpty() ? s.field : s.title);
    StrGrid->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns_.size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r].cells.value(columns_[c].field));
            if (c == 0)
                item->setData(kOriginRole, r);
            StrGrid->setItem(r, c, item);
        }
    }
    int sum = 0;
    for (const gridconfig::Spalte& s : columns_)
        sum += s.width;
    // The configured widths are only shares of the visible width: 50, 150 and 200 in a viewport of
    // 800 become 100, 300 and 400. A viewport of 100 or less, as before the first layout, counts
    // as 700. No column gets narrower than 12, and a sum of 0 skips the loop and with it the
    // division.
    const int width = StrGrid->viewport()->width() > 100 ? StrGrid->viewport()->width() : 700;
    for (int c = 0; c < columns_.size() && sum > 0; ++c)
        StrGrid->setColumnWidth(c, std::max(columns_[c].width * width / sum, 12));
}

// Walks the visual positions and fetches the record behind each. With A, B, C loaded and C dragged
// to the top, position 0 is logical row 2 with origin 2, so the result is C, A, B. Fields that
// have no column keep their loaded values; shown ones take the cell's text.
QList<so::OrderRow> TFGridArr::arrangedRows() const {
    QList<so::OrderRow> rows;
    for (int v = 0; v < StrGrid->rowCount(); ++v) {
        const int r = StrGrid->verticalHeader()->logicalIndex(v);
        const int origin = StrGrid->item(r, 0)->data(kOriginRole).toInt();
        so::OrderRow row = loaded_.value(origin);
        for (int c = 0; c < columns_.size(); ++c)
            row.cells[columns_[c].field] = StrGrid->item(r, c)->text();
        rows << row;
    }
    return rows;
}

void TFGridArr::moveRow(int from, int to) {
    StrGrid->verticalHeader()->moveSection(from, to);
    // The items keep their logical row when a section moves, so the moved row must be looked up at
    // its new position. It stays current, and pressing the button again moves it on.
    StrGrid->setCurrentCell(StrGrid->verticalHeader()->logicalIndex(to), 0);
}

// Numbers a copy of the rows and carries only the number field over into the cells; loaded_ stays
// as it is, and arrangedRows picks the numbers up from there. If the number field has no column,
// the cells stay unchanged.
void TFGridArr::NumBtnClick() {
    QList<so::OrderRow> rows = arrangedRows();
    so::Number(rows, kind_, man_);
    const QString field = kind_ == so::SubTable::Marriages ? (man_ ? f::ENrM : f::ENrF) : f::Folge;
    const int column = [&] {
        for (int c = 0; c < columns_.size(); ++c)
            if (columns_[c].field == field)
                return c;
        return -1;
    }();
    if (column < 0)
        return;
    // The copy is in the order shown, the items are in logical order: position v has to be
    // translated for each row.
    for (int v = 0; v < rows.size(); ++v)
        StrGrid->item(StrGrid->verticalHeader()->logicalIndex(v), column)->setText(rows[v].cells.value(field));
}

void TFGridArr::DatSortBtnClick() {
    QList<so::OrderRow> rows = arrangedRows();
    if (rows.isEmpty())
        return;
    // The rows carry their whole records (and the texts as edited) through the sort.
    so::SortByDate(rows, kind_);
    // fill stores positions in this list as origins, so the sorted rows must become loaded_ first.
    // Numbering comes last because it reads the order from the refilled grid.
    loaded_ = rows;
    fill(loaded_);
    NumBtnClick();
}

// With no rows, or when the database reports an error, the window stays open with the arrangement
// intact, so the user can try again.
bool TFGridArr::EinfBtnClick() {
    const QList<so::OrderRow> rows = arrangedRows();
    if (rows.isEmpty())
        return false;
    try {
        so::WriteBack(db_, kind_, pn_, man_, rows);
    } catch (const db::DbError& e) {
        ui::showDbError(e);
        return false;
    }
    // Reached only when WriteBack has returned without a DbError, so receivers may read the new
    // order from the tables.
    emit written();
    close();
    return true;
}
