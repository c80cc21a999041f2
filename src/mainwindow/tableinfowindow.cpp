/*
 * Shows the structure of one database table in a modeless dialog: name, path line and size line
 * above two read-only grids, one for fields and one for indexes. Table data enters through
 * ShowTable: the constructor calls it for the first table, Button1Click for one picked later, and
 * it replaces info_ and path_ before it fills labels and grids. Button2Click writes the same info_
 * to a text file and hands the file's path to the showFile callback, so window and file come from
 * one reading of the table.
 */
#include "mainwindow/tableinfowindow.h"

#include "familydb/dberrorreport.h"
#include "mainwindow/scaling.h"
#include "platform/db/dberror.h"
#include "platform/interaction/interaction.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Both headers are hidden because the rows given to fillGrid bring their own heading as row 0.
QTableWidget* makeGrid(QWidget* parent, const QString& name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setVisible(false);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    return g;
}

}  // namespace

TFinfo::TFinfo(const QString& tablePath, std::function<void(const QString&)> showFile, QWidget* parent)
    : QDialog(parent), showFile_(std::move(showFile)) {
    setObjectName(QStringLiteral("Finfo"));
    setWindowTitle(QStringLiteral("Tabellen-Information"));
    // The dialog deletes itself when it is closed, so it must be created with new and no plain
    // pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    TabLabel = new QLabel(this);
    TabLabel->setObjectName(QStringLiteral("TabLabel"));
    QFont big = TabLabel->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    TabLabel->setFont(big);
    PfadLabel = new QLabel(this);
    PfadLabel->setObjectName(QStringLiteral("PfadLabel"));
    SizeLabel = new QLabel(this);
    SizeLabel->setObjectName(QStringLiteral("SizeLabel"));
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Tabelle auswählen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Anzeige als Datei"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(TabLabel, 1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    layout->addWidget(PfadLabel);
    layout->addWidget(SizeLabel);
    FieldGrid = makeGrid(this, QStringLiteral("FieldGrid"));
    layout->addWidget(FieldGrid, 3);
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(Panel3);
    IndexGrid = makeGrid(Panel3, QStringLiteral("IndexGrid"));
    NoIndexLabel = new QLabel(QStringLiteral("Keine Indizes definiert"), Panel3);
    NoIndexLabel->setAlignment(Qt::AlignCenter);
    panelLayout->addWidget(IndexGrid);
    panelLayout->addWidget(NoIndexLabel);
    layout->addWidget(Panel3, 1);
    connect(Button1, &QPushButton::clicked, this, &TFinfo::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFinfo::Button2Click);
    resize(820, 620);
    ScaleFormToScreen(this);
    // Comes last because ShowTable writes into the labels and grids built above. Its result is
    // dropped: a first table that cannot be read leaves the window open without table data.
    ShowTable(tablePath);
}

// The first row sets the column count. A shorter row is filled up with empty texts by value(c):
// after a heading of three columns, a row of two texts gets an empty third cell. An empty list
// gives a grid of 0 by 0.
void TFinfo::fillGrid(QTableWidget* grid, const QList<QStringList>& rows) {
    const int columns = rows.isEmpty() ? 0 : rows.first().size();
    grid->clear();
    grid->setColumnCount(columns);
    grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem(rows[r].value(c));
            if (r == 0) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            grid->setItem(r, c, item);
        }
    }
    // Every column as wide as its longest text, so names and option words stay readable.
    grid->resizeColumnsToContents();
}

// Reads first and touches the window afterwards: when ReadTableInfo throws, info_, path_ and the
// display keep the table shown before.
bool TFinfo::ShowTable(const QString& path) {
    try {
        info_ = familydb::ReadTableInfo(path);
    } catch (const std::exception& e) {
        familydb::showDbError(e);
        return false;
    }
    path_ = path;
    TabLabel->setText(info_.name);
    PfadLabel->setText(info_.pathLine());
    SizeLabel->setText(info_.sizeLine());
    fillGrid(FieldGrid, info_.fieldRows);
    fillGrid(IndexGrid, info_.indexRows);
    // Row 0 of indexRows is the heading, so a size of 1 means no index, and a size of 3 means two
    // index rows below the heading.
    const bool hasIndexes = info_.indexRows.size() > 1;
    IndexGrid->setVisible(hasIndexes);
    NoIndexLabel->setVisible(!hasIndexes);
    return true;
}

void TFinfo::Button1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Tabelle auswählen");
    choice.folder = info_.folder;
    choice.proposedName = QStringLiteral("Ahnen.db");
    choice.filters = {QStringLiteral("Alle Dateien (*)"), QStringLiteral("Tabellen (*.db)"), QStringLiteral("dBase (*.dbf)"),
                      QStringLiteral("GEDCOM-Dateien (*.ged)"), QStringLiteral("Text (*.txt)"),
                      QStringLiteral("Liste (*.lst)"), QStringLiteral("Ahnendateien (*.ahn)")};
    choice.filterIndex = 1;
    // An empty answer means that nothing was chosen; the table shown stays.
    const QString chosen = ui::interaction().chooseOpenFile(choice);
    if (!chosen.isEmpty())
        ShowTable(chosen);
}

void TFinfo::Button2Click() {
    // path_ is empty until a table has been read, and so long there is nothing to write.
    if (path_.isEmpty())
        return;
    if (!familydb::WriteTableInfoFile(info_)) {
        ui::interaction().showMessage(3, QStringLiteral("Datei ") + familydb::TableInfoFilePath(info_) +
                                             QStringLiteral(" kann nicht geschrieben werden!"));
        return;
    }
    // The callback may be empty; the file is then written but not shown.
    if (showFile_)
        showFile_(familydb::TableInfoFilePath(info_));
}
