/*
 * Builds a window that browses one reload table at a time through the single component NLadTab,
 * which the grid, memo, menus and status labels share. The opening methods close the table, set
 * its name and reset filter and order before they open it again; those that show the window then
 * call FormActivate, which works out title, column widths and status from the table's name.
 * Filtering, sorting, searching and editing refresh the labels and menu items through
 * ShowTableStatus. Closing the window also closes the table.
 */
#include "lookup/tfnlad.h"

#include "common/fileservices.h"
#include "commonwin/datasetservices.h"
#include "commonwin/tablebrowse.h"
#include "familydb/fields.h"
#include "lookup/lookuptables.h"
#include "lookup/tfnach.h"
#include "lookup/windowservices.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace t = familydb::tables;

// Wires the controls but opens nothing. NLadTab starts with the name of the abbreviation table and
// gets no folder here, so a folder must be set before the first opening.
TFNLad::TFNLad(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FNLad"));
    setWindowTitle(QStringLiteral("Nachladen: AbkuerzNL.db"));
    resize(600, 300);
    NLadTab = new db::Table(this);
    NLadTab->setObjectName(QStringLiteral("NLadTab"));
    NLadTab->setTableName(t::AbkuerzNL);
    DataSource1 = new ui::DataSource(NLadTab, this);
    auto* layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    layout->setMenuBar(MainMenu1);
    QMenu* table = MainMenu1->addMenu(QStringLiteral("&Tabelle"));
    statusClear_ = table->addAction(QStringLiteral("Status löschen"), this, [this] { StatLoeBtnClick(); });
    table->addAction(QStringLiteral("Gitter ausrichten"), this, [this] { FitColumns(); });
    // Listing a table into the report file comes with the report writers.
    table->addAction(QStringLiteral("Liste"), this, [this] {
        // The service is read again at the click, and a closed table is skipped, so the listing
        // starts only on an active table.
        if (const auto& print = lookup::windowServices().printTableList; print && NLadTab->isActive())
            print(*NLadTab);
    })->setEnabled(bool(lookup::windowServices().printTableList));
    QMenu* filter = MainMenu1->addMenu(QStringLiteral("&Filter"));
    filterSet_ = filter->addAction(QStringLiteral("Setzen"), this, [this] { SetFilterFromUser(false); });
    filterChange_ = filter->addAction(QStringLiteral("Ändern"), this, [this] { SetFilterFromUser(true); });
    filterClear_ = filter->addAction(QStringLiteral("Aufheben"), this, [this] { ClearFilter(); });
    auto* split = new QSplitter(Qt::Horizontal, this);
    DBGrid1 = new ui::DBGrid(split);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBMemo1 = new ui::DBMemo(split);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DataSource1);
    DBMemo1->setDataField(familydb::fields::Memo);
    split->setStretchFactor(0, 3);
    layout->addWidget(split, 1);
    auto* buttons = new QHBoxLayout;
    EinfBtn = new QPushButton(QStringLiteral("&Einfügen"), this);
    EinfBtn->setObjectName(QStringLiteral("EinfBtn"));
    buttons->addWidget(EinfBtn);
    SuchBtn = new QPushButton(QStringLiteral("&Suchen"), this);
    SuchBtn->setObjectName(QStringLiteral("SuchBtn"));
    buttons->addWidget(SuchBtn);
    connect(SuchBtn, &QPushButton::clicked, this, [this] { SuchBtnClick(); });
    // The header reports a logical index, which hidden columns do not shift, so it serves directly
    // as a field number, the same mapping that FitColumns uses.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (NLadTab->isActive() && column >= 0 && column < NLadTab->fieldCount())
            SortByField(NLadTab->field(column).fieldName());
    });
    // Lets eventFilter see the grid's key presses before the grid handles them.
    DBGrid1->installEventFilter(this);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto* bar = new QStatusBar(this);
    StatusPanel0 = new QLabel(bar);
    StatusPanel1 = new QLabel(bar);
    bar->addWidget(StatusPanel0, 1);
    bar->addWidget(StatusPanel1, 1);
    layout->addWidget(bar);
    connect(EinfBtn, &QPushButton::clicked, this, [this] {
        // The window handed to OpenReloadAtEntry comes first. Without one, a TFNach below the
        // parent is used; with neither, the click only closes this window.
        TFNach* lookup = lookupWindow_ ? lookupWindow_ : (parentWidget() ? parentWidget()->findChild<TFNach*>() : nullptr);
        if (lookup && NLadTab->isActive())
            lookup->TakeOverReloadEntry(*NLadTab, QString());
        // Must follow the takeover: closeEvent closes NLadTab, and the current entry could no
        // longer be read.
        close();
    });
    // Data can also change while the window is hidden, for example through AddAbbreviation; the
    // labels are then left alone.
    NLadTab->dataChanged.subscribe(this, [this] {
        if (isVisible())
            ShowTableStatus();
    });
    // Reload tables are saved at once, also during bulk work.
    NLadTab->afterPost.subscribe(this, [](db::Table& t) { t.flushBuffers(); });
    NLadTab->afterDelete.subscribe(this, [](db::Table& t) { t.flushBuffers(); });
}

TFNLad::~TFNLad() = default;

void TFNLad::ResetReloadFilter() { lookup::ResetLookupFilter(*NLadTab); }

// Leaves the folder as it is, so NLadTab must already point at the reload folder. The window is
// shown only after open() has succeeded, because an engine error leaves this method first.
void TFNLad::OpenReloadTable(int kind) {
    NLadTab->close();
    ResetReloadFilter();
    switch (kind) {
    case 2: NLadTab->setTableName(t::VNamenNL); break;
    case 3: NLadTab->setTableName(t::TodesUrsNL); break;
    case 4: NLadTab->setTableName(t::BerufeNL); break;
    case 5: NLadTab->setTableName(t::AbkuerzNL); break;
    default: break;
    }
    NLadTab->open();
    FitColumns();
    show();
    raise();
    FormActivate();
}

// Does not show the window, so entries can be added with AddAbbreviation in the background.
void TFNLad::OpenAbbreviationReload(const QString& folder) {
    NLadTab->close();
    NLadTab->setDatabaseName(folder);
    NLadTab->setTableName(t::AbkuerzNL);
    ResetReloadFilter();
    NLadTab->open();
}

void TFNLad::RebindReloadFolder(const QString& folder) {
    // Compared as directories, not as text, so that two spellings of one existing folder, such as
    // with and without a trailing slash, do not close and reopen the table needlessly.
    if (folder.isEmpty() || QDir(NLadTab->databaseName()) == QDir(folder))
        return;
    // Has to be read before close(). A table that was closed is only bound to the new folder and
    // stays closed.
    const bool wasOpen = NLadTab->isActive();
    NLadTab->close();
    NLadTab->setDatabaseName(folder);
    if (wasOpen)
        NLadTab->open();
}

void TFNLad::AddAbbreviation(const QString& code, const QString& meaning) {
    lookup::AddAbbreviation(*NLadTab, code, meaning);
}

// Returns with the table closed and the window not raised when the reload file is missing or
// cannot be opened; only the second case shows a message.
void TFNLad::OpenReloadAtEntry(const QString& text, TFNach& lookupWindow) {
    // Kept for the insert button. The pointer does not own the window, which must therefore live
    // as long as the button can use it.
    lookupWindow_ = &lookupWindow;
    NLadTab->close();
    const QString name = lookup::ReloadNameFor(lookupWindow.NachTab->tableName());
    if (!QFileInfo::exists(db::findFileNoCase(NLadTab->databaseName(), name)))
        return;
    NLadTab->setTableName(name);
    ResetReloadFilter();
    try {
        NLadTab->open();
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(3, QString::fromUtf8(e.what()));
        return;
    }
    show();
    // Sits directly above the lookup window but never above the screen coordinate 0: with a height
    // of 300, a lookup window at y 500 gives 200, and one at y 200 gives 0.
    move(lookupWindow.x(), qMax(0, lookupWindow.y() - height()));
    // Filter and index are off before the search, so that the text is compared with the table's
    // own key and no record is left out.
    NLadTab->setFiltered(false);
    NLadTab->setIndexFieldNames(QString());
    NLadTab->findNearest({text});
    raise();
    FormActivate();
}

void TFNLad::ShowTableStatus() {
    if (!NLadTab->isActive())
        return;
    StatusPanel0->setText(tablebrowse::RecordPositionText(*NLadTab));
    // A filter takes precedence over the sort order in the second label. With no index set, the
    // name of the first field stands for the order.
    if (NLadTab->filtered())
        StatusPanel1->setText(QStringLiteral("Filter: ") + NLadTab->filter());
    else
        StatusPanel1->setText(QStringLiteral("Sortierung: ") +
                              (NLadTab->indexFieldNames().isEmpty() && NLadTab->fieldCount() > 0
                                   ? NLadTab->field(0).fieldName()
                                   : NLadTab->indexFieldNames()));
    statusClear_->setVisible(NLadTab->hasField(familydb::fields::Status));
    filterClear_->setEnabled(NLadTab->filtered());
    filterChange_->setEnabled(NLadTab->filtered());
    filterSet_->setEnabled(!NLadTab->filtered());
}

void TFNLad::SuchBtnClick() {
    if (search_.askAndFind(*NLadTab, QString()))
        ShowTableStatus();
}

void TFNLad::SetFilterFromUser(bool change) {
    if (!NLadTab->isActive())
        return;
    QString text = change ? NLadTab->filter() : QString();
    // The match case box starts unticked for a new filter; for a change it starts ticked exactly
    // when the present filter is case-sensitive.
    if (tablebrowse::AskAndApplyFilter(*NLadTab, text, !NLadTab->filterCaseInsensitive() && change, true))
        ShowTableStatus();
}

void TFNLad::ClearFilter() {
    NLadTab->setFiltered(false);
    ShowTableStatus();
}

void TFNLad::SortByField(const QString& field) {
    if (!NLadTab->isActive())
        return;
    StatusPanel1->setText(QStringLiteral("Index wird erstellt"));
    try {
        tablebrowse::SortByField(*NLadTab, field, QStringLiteral("InxAux"));
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(2, QString::fromUtf8(e.what()));
    }
    // Runs after a failed sort too, so the label goes back from the progress text to the order
    // really in force.
    ShowTableStatus();
}

void TFNLad::StatLoeBtnClick() {
    tablebrowse::ClearStatus(*NLadTab);
    ShowTableStatus();
}

bool TFNLad::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && NLadTab->isActive()) {
        try {
            // A key that is handled here is consumed; the others go on to the grid through the
            // base class.
            if (tablebrowse::GridEditKey(*NLadTab, static_cast<QKeyEvent*>(event)->key())) {
                ShowTableStatus();
                return true;
            }
        } catch (const db::DbError& e) {
            // A failed edit or post can leave the table in an editing state, so the pending change
            // is dropped before the message appears.
            if (NLadTab->state() != db::TableState::Browse)
                NLadTab->cancel();
            ui::interaction().showMessage(2, QString::fromUtf8(e.what()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Scales the default column widths to fill the grid, less 35 pixels. A grid 335 wide with default
// widths of 100 and 50 has 300 to share, so the factor is 2 and the columns become 200 and 100.
void TFNLad::FitColumns() {
    if (!NLadTab->isActive())
        return;
    QList<int> widths;
    int sum = 0;
    for (int i = 0; i < NLadTab->fieldCount(); ++i) {
        // Width 0 marks the memo column as hidden and keeps it out of the sum; its text is shown
        // in DBMemo1.
        const int w = NLadTab->field(i).fieldName().compare(familydb::fields::Memo, Qt::CaseInsensitive) == 0
                          ? 0
                          : DBGrid1->defaultColumnWidth(i);
        widths << w;
        sum += w;
    }
    // The divisor is at least 1, so a table without visible columns causes no division by zero.
    const double factor = double(DBGrid1->width() - 35) / qMax(1, sum);
    for (int i = 0; i < widths.size(); ++i) {
        if (widths.at(i) == 0)
            DBGrid1->setColumnHidden(i, true);
        else
            DBGrid1->setColumnWidth(i, qMax(20, qRound(widths.at(i) * factor)));
    }
}

// Turns the table's name into its kind: "BerufeNL.db" becomes "Berufe.db", whose kind supplies the
// caption word. For a kind without a reload table it reports the name and leaves title, columns
// and status unchanged.
void TFNLad::FormActivate() {
    // The lookup table a reload table feeds: its name without the "NL" before the ".".
    const QString fed = QString(NLadTab->tableName()).replace(QStringLiteral("NL."), QStringLiteral("."), Qt::CaseInsensitive);
    const int kind = lookup::TableKindOf(fed);
    const QString word = lookup::CaptionWordOf(kind);
    if (lookup::ReloadTableForKind(kind).isEmpty()) {
        ui::interaction().showMessage(0, QStringLiteral("Fehler ") + NLadTab->tableName());
        return;
    }
    setWindowTitle(QStringLiteral("Nachladen: ") + word + QStringLiteral("   ") +
                   ShortenPathForDisplay(NLadTab->databaseName()) + NLadTab->tableName());
    FitColumns();
    ShowTableStatus();
}

void TFNLad::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Runs on gaining the focus only, and not for a closed table, whose name would otherwise still
    // be put into the title.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && NLadTab->isActive())
        FormActivate();
}

void TFNLad::closeEvent(QCloseEvent* event) {
    NLadTab->close();
    QWidget::closeEvent(event);
}
