/*
 * Lets the user choose a table, collect fields of it with new lengths and have
 * familydb::ChangeFieldLengths carry them out. Selecting a table sets path_, lists its fields and
 * empties the grid; a click on a field appends a grid row, and the button sends the filled rows as
 * one list of requests. filledRows_ ties these steps together: grid rows below it are requests,
 * rows from it on are blanks. A refused or failed change leaves the grid as it is, so the lengths
 * can be corrected and sent again. changed_ is set by a success and stays set until done() reads
 * it.
 */
#include "mainwindow/fieldlengthwindow.h"

#include "familydb/dberrorreport.h"
#include "familydb/guards.h"
#include "familydb/tableinfo.h"
#include "mainwindow/scaling.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

TFRestr::TFRestr(const QStringList& tablePaths, QWidget* parent) : QDialog(parent), paths_(tablePaths) {
    setObjectName(QStringLiteral("FRestr"));
    setWindowTitle(QStringLiteral("Feldlängenänderung"));
    auto* layout = new QGridLayout(this);
    SrcLabel = new QLabel(QStringLiteral("Verfügbare Tabellen"), this);
    SrcLabel->setObjectName(QStringLiteral("SrcLabel"));
    SrcList = new QListWidget(this);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    for (const QString& p : paths_)
        SrcList->addItem(QFileInfo(p).fileName());
    DstLabel = new QLabel(QStringLiteral("Veränderbare Felder"), this);
    DstLabel->setObjectName(QStringLiteral("DstLabel"));
    DstList = new QListWidget(this);
    DstList->setObjectName(QStringLiteral("DstList"));
    QFont mono = DstList->font();
    mono.setFamily(QStringLiteral("Monospace"));
    // The hint makes Qt pick some other fixed-pitch font where no family called Monospace is
    // installed.
    mono.setStyleHint(QFont::TypeWriter);
    DstList->setFont(mono);
    SuchTabLabel = new QLabel(this);
    SuchTabLabel->setObjectName(QStringLiteral("SuchTabLabel"));
    ChngLabel = new QLabel(QStringLiteral("Zu verändernde Felder"), this);
    ChngLabel->setObjectName(QStringLiteral("ChngLabel"));
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(2);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Feldname"), QStringLiteral("Länge")});
    Grid->verticalHeader()->setVisible(false);
    // The name takes the room left; the length column is as wide as its title needs, so
    // "Länge" is never cut.
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ChBtn = new QPushButton(QStringLiteral("Änderungen durchführen"), this);
    ChBtn->setObjectName(QStringLiteral("ChBtn"));
    ChBtn->setToolTip(QStringLiteral("Operation starten"));
    ChBtn->setEnabled(false);
    layout->addWidget(SrcLabel, 0, 0);
    layout->addWidget(DstLabel, 0, 1);
    layout->addWidget(ChngLabel, 0, 2);
    layout->addWidget(SrcList, 1, 0);
    layout->addWidget(DstList, 1, 1);
    layout->addWidget(Grid, 1, 2);
    layout->addWidget(SuchTabLabel, 2, 0, 1, 2);
    layout->addWidget(ChBtn, 2, 2);
    // The current row also changes by keyboard, so walking through the tables loads their fields;
    // a field, in contrast, is taken over only by a click on it.
    connect(SrcList, &QListWidget::currentRowChanged, this, &TFRestr::SrcListClick);
    connect(DstList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { DstListClick(DstList->row(item)); });
    connect(ChBtn, &QPushButton::clicked, this, &TFRestr::ChBtnClick);
    resize(760, 420);
    ScaleFormToScreen(this);
    ResetGrid();
}

// Two blank rows remain visible, and with filledRows_ at 0 the next field goes into the first of
// them.
void TFRestr::ResetGrid() {
    Grid->clearContents();
    Grid->setRowCount(2);
    filledRows_ = 0;
    ChngLabel->setText(QStringLiteral("Zu verändernde Felder"));
}

// The list was filled in the order of paths_, so the row is the index into it. Row -1 arrives when
// the list has no current item.
void TFRestr::SrcListClick(int row) {
    if (row < 0 || row >= paths_.size())
        return;
    path_ = paths_[row];
    SuchTabLabel->setText(QFileInfo(path_).fileName());
    // Both calls are needed: the first disables the button, the second drops the requests, so
    // lengths typed for one table are not sent to the next.
    readFields();
    ResetGrid();
}

// If the definition cannot be read, the list stays empty and the button disabled.
void TFRestr::readFields() {
    DstLabel->setText(QStringLiteral("Veränderbare Felder"));
    DstList->clear();
    ChBtn->setEnabled(false);
    try {
        db::Table t;
        t.setTableName(path_);
        DstList->addItems(familydb::ChangeableFields(t.definition()));
    } catch (const std::exception& e) {
        familydb::showDbError(e);
    }
}

void TFRestr::DstListClick(int row) {
    if (row < 0 || row >= DstList->count())
        return;
    const QString entry = DstList->item(row)->text();
    // The name ends at the first blank and the length starts after the last one: "Name   30" gives
    // "Name" and "30", however wide the padding between them is.
    const QString name = entry.section(QLatin1Char(' '), 0, 0);
    const QString length = entry.section(QLatin1Char(' '), -1);
    // The third field finds filledRows_ at 2 and two rows, so the grid grows to three.
    if (filledRows_ >= Grid->rowCount())
        Grid->setRowCount(filledRows_ + 1);
    Grid->setItem(filledRows_, 0, new QTableWidgetItem(name));
    Grid->setItem(filledRows_, 1, new QTableWidgetItem(length));
    ++filledRows_;
    ChBtn->setEnabled(true);
}

void TFRestr::ChBtnClick() {
    if (filledRows_ == 0 || path_.isEmpty())
        return;
    QList<familydb::FieldLengthRequest> requests;
    // Text typed into a blank row from filledRows_ on is not sent.
    for (int r = 0; r < filledRows_; ++r) {
        const QTableWidgetItem* name = Grid->item(r, 0);
        const QTableWidgetItem* length = Grid->item(r, 1);
        requests.append({name ? name->text() : QString(), length ? length->text() : QString()});
    }
    QStringList refusals;
    bool done = false;
    {
        familydb::WaitCursorGuard wait;
        try {
            done = familydb::ChangeFieldLengths(path_, requests, refusals);
        } catch (const std::exception& e) {
            // The wait cursor ends before the error window opens; on the normal path the enclosing
            // block ends it before the messages.
            wait.release();
            familydb::showDbError(e);
            return;
        }
    }
    if (!done) {
        ui::interaction().showMessage(2, QStringLiteral("Feldlängenänderung nicht durchgeführt:\r\n\r\n") +
                                             refusals.join(QStringLiteral("\r\n")));
        return;
    }
    changed_ = true;
    ui::interaction().showMessage(1, QStringLiteral("Feldlängenänderung durchgeführt"));
    // The list is read again to show the new lengths. That disables the button, which is enabled
    // again because the requests remain in the grid.
    readFields();
    ChBtn->setEnabled(filledRows_ > 0);
}

// Accepting, rejecting and closing a QDialog end here alike, so the hint appears whichever way the
// window is left.
void TFRestr::done(int result) {
    if (changed_)
        ui::interaction().showMessage(1, QStringLiteral("Um die Eingabefelder den Feldlängenänderungen anzupassen,\r\n\r\n"
                                                        "sollte das Programm beendet und neu gestartet werden!"));
    QDialog::done(result);
}
