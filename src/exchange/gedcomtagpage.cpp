// The exchange window's page "GEDCOM-&Unterstrich-Felder": the grid of the underscore tags an
// import met but does not know, and the three lists of fields the user may assign to them.
// While an import waits here its transaction stays open; only "Weiter" and the cancel button
// end the wait.
#include "exchange/tfdexch.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using exchange::gedcom::TagAssignment;

namespace {

// Reads back the table name that makeList stored on the list as a property, so that one click
// handler can serve all three lists.
QString listTable(const QListWidget* list) { return list->property("tableName").toString(); }

}  // namespace

// Called to create the page; the page widget is the Qt parent of the grid, lists, labels and
// buttons and deletes them with itself. The grid has to stay a direct child of the page, because
// AskTagAssignment finds the page to show through UscGrid->parentWidget().
QWidget* TFDExch::buildTagTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetUsc"));
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Zuordnungen"), page), 0, 0);
    UscGrid = new QTableWidget(0, 3, page);
    UscGrid->setObjectName(QStringLiteral("UscGrid"));
    UscGrid->setHorizontalHeaderLabels(exchange::gedcom::TagGridTitles());
    UscGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UscGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    UscGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    UscGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    UscGrid->verticalHeader()->setVisible(false);
    grid->addWidget(UscGrid, 1, 0, 4, 1);

    // Each list takes two layout rows, its label at row * 2 and itself below: the third one (row
    // 2) lands in rows 4 and 5, which is why the buttons start at row 6. The label text and the
    // stored property are the same table name.
    const auto makeList = [&](const QString& name, const QString& table, int row) {
        auto* list = new QListWidget(page);
        list->setObjectName(name);
        list->setProperty("tableName", table);
        grid->addWidget(new QLabel(table, page), row * 2, 1);
        grid->addWidget(list, row * 2 + 1, 1);
        connect(list, &QListWidget::itemClicked, this, [this, list] { ListBox1Click(list); });
        return list;
    };
    ListBox1 = makeList(QStringLiteral("ListBox1"), familydb::tables::Ahnen, 0);
    ListBox2 = makeList(QStringLiteral("ListBox2"), familydb::tables::Ehen, 1);
    ListBox3 = makeList(QStringLiteral("ListBox3"), familydb::tables::LebPhasen, 2);

    Button7 = new QPushButton(QStringLiteral("Eintrag löschen"), page);
    Button7->setObjectName(QStringLiteral("Button7"));
    BitBtn1 = new QPushButton(QStringLiteral("Weiter"), page);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen des Importvorgangs"), page);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button7);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 6, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    return page;
}

// The lists are emptied before the database is looked at, so a closed database or an inactive
// table leaves its list empty rather than showing fields of an earlier one.
void TFDExch::fillTagFieldLists() {
    for (QListWidget* list : {ListBox1, ListBox2, ListBox3}) list->clear();
    if (!database_ || !database_->isDatabaseOpen()) return;
    const std::pair<QListWidget*, db::Table*> lists[] = {
        {ListBox1, database_->ATab}, {ListBox2, database_->ETab}, {ListBox3, database_->LTab}};
    for (const auto& [list, table] : lists)
        if (table && table->isActive()) list->addItems(exchange::gedcom::TagTargetFields(*table));
}

void TFDExch::LayoutTagGrid() {
    UscGrid->setRowCount(0);
    UscGrid->resizeColumnsToContents();
}

// Compares the whole path with column 0 and gives the first matching row, or -1.
int TFDExch::FindTagRow(const QString& path) const {
    for (int r = 0; r < UscGrid->rowCount(); ++r)
        if (const QTableWidgetItem* item = UscGrid->item(r, 0); item && item->text() == path) return r;
    return -1;
}

// Assigns the clicked field to the current grid row, provided the list's table suits the tag's
// path; otherwise the row stays as it is. The selection then moves one row down, so that
// successive clicks fill successive tags; on the last row it stays.
void TFDExch::ListBox1Click(QListWidget* list) {
    const int row = UscGrid->currentRow();
    if (!list || row < 0 || row >= UscGrid->rowCount() || !list->currentItem()) return;
    const QTableWidgetItem* path = UscGrid->item(row, 0);
    const QString table = listTable(list);
    if (!path || !exchange::gedcom::TagTableFitsPath(table, path->text())) return;
    UscGrid->setItem(row, 1, new QTableWidgetItem(table));
    UscGrid->setItem(row, 2, new QTableWidgetItem(list->currentItem()->text()));
    if (row < UscGrid->rowCount() - 1) UscGrid->setCurrentCell(row + 1, 0);
}

// Empty texts in both columns mean "not assigned". The path in column 0 must stay, since the
// answer is read back by it.
void TFDExch::Button7Click() {
    const int row = UscGrid->currentRow();
    if (row < 0 || row >= UscGrid->rowCount()) return;
    UscGrid->setItem(row, 1, new QTableWidgetItem(QString()));
    UscGrid->setItem(row, 2, new QTableWidgetItem(QString()));
}

void TFDExch::BitBtn1Click() {
    // Only a waiting import goes on; at any other time the button does nothing.
    if (!tagLoop_) return;
    // The flag is needed besides quit(): a quit before exec() has no effect on the loop, and
    // AskTagAssignment then skips exec() because of the flag.
    tagAnswered_ = true;
    tagLoop_->quit();
}

// Ends the pause as "Weiter" does, but makes AskTagAssignment return false and sets AbortFlag,
// which the GEDCOM run's abort poll returns.
void TFDExch::BitBtn2Click() {
    if (!tagLoop_) return;
    tagCancelled_ = true;
    tagAnswered_ = true;
    AbortFlag = true;
    tagLoop_->quit();
}

// Shows the tags, waits in a nested event loop and writes the chosen table and field back into
// rows. Returns false when the user cancelled or another pause is already waiting.
bool TFDExch::AskTagAssignment(QList<TagAssignment>& rows) {
    if (tagLoop_) return false;  // one pause at a time
    fillTagFieldLists();
    LayoutTagGrid();
    UscGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        UscGrid->setItem(r, 0, new QTableWidgetItem(rows[r].path));
        UscGrid->setItem(r, 1, new QTableWidgetItem(rows[r].table));
        UscGrid->setItem(r, 2, new QTableWidgetItem(rows[r].field));
    }
    UscGrid->resizeColumnsToContents();
    if (!rows.isEmpty()) UscGrid->setCurrentCell(0, 0);
    PageControl1->setCurrentWidget(UscGrid->parentWidget());
    show();
    raise();
    QEventLoop loop;
    // The buttons act only while this pointer is set. It points to a local, so it must be cleared
    // as soon as the wait is over. Both flags are reset before onTagPause, which may already give
    // the answer.
    tagLoop_ = &loop;
    tagCancelled_ = false;
    tagAnswered_ = false;
    if (onTagPause) onTagPause();
    // An answer given while the pause began (a click queued before) ends it at once.
    if (!tagAnswered_) loop.exec();
    tagLoop_ = nullptr;
    // Rows are matched by path, not by position; an entry whose path is no longer in the grid
    // keeps its earlier table and field.
    for (int r = 0; r < rows.size() && r < UscGrid->rowCount(); ++r) {
        const int at = FindTagRow(rows[r].path);
        if (at < 0) continue;
        const QTableWidgetItem* table = UscGrid->item(at, 1);
        const QTableWidgetItem* field = UscGrid->item(at, 2);
        rows[r].table = table ? table->text() : QString();
        rows[r].field = field ? field->text() : QString();
    }
    PageControl1->setCurrentIndex(0);
    return !tagCancelled_;
}
