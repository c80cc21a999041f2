/*
 * Shows one of the database's own table objects in a grid and gives it back when the window is
 * left. ShowTable picks the table, takes the guards and binds source_, which feeds grid and memo;
 * buttons and clicks then work directly on table_, and UpdateStatus reads the outcome back from
 * it. leaveTable ends the binding and runs on closing, on destruction, on a click on a person
 * number and before the next table. A null table_ means that nothing is shown, and the handlers
 * return early on it. running_ counts operations that may open a box, so that losing the focus to
 * it does not close the window.
 */
#include "search/tfgitt.h"

#include "commonwin/tablebrowse.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/tablelists.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace f = familydb::fields;

namespace {

// DBGrid1TitleClick reuses this one name for every column it has to index, so a table holds at
// most one such index, for the column sorted last this way.
const QString kAuxIndex = QStringLiteral("InxAux");
// Upper limit in pixels for a column's first width; FitColumns cuts wider columns to it and leaves
// narrower ones alone.
constexpr int kNarrowColumn = 67;

bool isPersonNumberField(const QString& name) {
    return name.compare(f::PN, Qt::CaseInsensitive) == 0 || name.compare(f::PNM, Qt::CaseInsensitive) == 0 ||
           name.compare(f::PNF, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Builds the widgets and connections once, with no table bound. The hooks are still empty here, so
// whatever needs them tests them at the time of use.
TFGitt::TFGitt(familydb::FamilyDatabase& database, ui::Interaction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), database_(database), ui_(ui) {
    setObjectName(QStringLiteral("FGitt"));
    auto* top = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    Navigator = new QWidget;
    Navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(Navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    struct NavStep {
        const char* name;
        const char* caption;
        std::function<void(db::Table&)> act;
    };
    // The order matters: FormActivate shows the first four steps always and the ones from index 4
    // on only when editing is allowed. A new step that only moves the record belongs before
    // "Edit".
    const QList<NavStep> steps{
        {"First", "|<", [](db::Table& t) { t.first(); }},   {"Prior", "<", [](db::Table& t) { t.prior(); }},
        {"Next", ">", [](db::Table& t) { t.next(); }},      {"Last", ">|", [](db::Table& t) { t.last(); }},
        {"Edit", "Bearb.", [](db::Table& t) { t.edit(); }}, {"Post", "Speichern", [](db::Table& t) { t.post(); }},
        {"Cancel", "Verwerfen", [](db::Table& t) { t.cancel(); }}};
    for (const NavStep& s : steps) {
        auto* b = new QPushButton(QString::fromUtf8(s.caption));
        b->setObjectName(QStringLiteral("Nav") + QString::fromLatin1(s.name));
        // The list of steps ends with the constructor, so the click handler needs a copy of the
        // function.
        const auto act = s.act;
        connect(b, &QPushButton::clicked, this, [this, act] {
            if (!table_) return;
            try {
                act(*table_);
            } catch (const db::DbError& e) {
                // A refused step, such as a post the table rejects, ends in a message and leaves
                // the window usable.
                ui_.showMessage(2, e.message());
            }
        });
        nav->addWidget(b);
        navButtons_ << b;
    }
    buttons->addWidget(Navigator);
    SuchBtn = new QPushButton(QStringLiteral("&Suchen"));
    SuchBtn->setObjectName(QStringLiteral("SuchBtn"));
    FilterBtn = new QPushButton(QStringLiteral("&Filter Setzen"));
    FilterBtn->setObjectName(QStringLiteral("FilterBtn"));
    CaseBox = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung"));
    CaseBox->setObjectName(QStringLiteral("CaseBox"));
    alleBtn = new QPushButton(QStringLiteral("&alle darstellen"));
    alleBtn->setObjectName(QStringLiteral("alleBtn"));
    PrintBtn = new QPushButton(QStringLiteral("&Liste"));
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    for (QWidget* w : std::initializer_list<QWidget*>{SuchBtn, FilterBtn, CaseBox, alleBtn, PrintBtn}) buttons->addWidget(w);
    buttons->addStretch();

    auto* split = new QSplitter(Qt::Horizontal);
    DBGrid1 = new ui::DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBMemo1 = new ui::DBMemo;
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    split->addWidget(DBGrid1);
    split->addWidget(DBMemo1);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    top->addWidget(split, 1);
    auto* status = new QHBoxLayout;
    StatusPanel1 = new QLabel;
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel2 = new QLabel;
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    status->addWidget(StatusPanel1, 1);
    status->addWidget(StatusPanel2, 2);
    top->addLayout(status);

    source_ = new ui::DataSource(this);
    // Moves and edits made through the grid, the memo or the buttons all reach the status panels
    // by this signal.
    connect(source_, &ui::DataSource::dataChanged, this, &TFGitt::UpdateStatus);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFGitt::DBGrid1TitleClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { DBGrid1CellClick(index.column(), index.row()); });
    connect(SuchBtn, &QPushButton::clicked, this, &TFGitt::SuchBtnClick);
    connect(FilterBtn, &QPushButton::clicked, this, &TFGitt::FilterBtnClick);
    connect(alleBtn, &QPushButton::clicked, this, &TFGitt::alleBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TFGitt::PrintBtnClick);
    resize(900, 520);
}

// A window destroyed without being closed still has to end the freeze and restore the table's
// order. redisplay is not called on this way.
TFGitt::~TFGitt() { leaveTable(); }

// Null covers both an unknown kind and a table that exists but is closed, so callers need a single
// test.
db::Table* TFGitt::tableOfKind(int kind) const {
    db::Table* t = nullptr;
    switch (kind) {
    case 1: t = database_.ATab; break;
    case 2: t = database_.ETab; break;
    case 3: t = database_.LTab; break;
    case 4: t = database_.VbTab; break;
    case 5: t = database_.KekTab; break;
    case 6: t = database_.MedTab; break;
    default: break;
    }
    return t && t->isActive() ? t : nullptr;
}

// The Kekule table (kind 5) is left out of the pair enableControls and disableControls. The answer
// depends on kind_, so it holds for the table shown last, not for one about to be shown.
bool TFGitt::isFrozenKind() const { return kind_ != 5; }

// The new table is looked up before the old one is left, so a kind that is not open returns false
// and the present grid stays as it was.
bool TFGitt::ShowTable(int kind) {
    db::Table* t = tableOfKind(kind);
    if (!t) return false;
    leaveTable();
    DBMemo1->setDataSource(nullptr);
    // The main window's panels follow none of the grid's moves; Ahnen.db moves quietly.
    frozen_ = std::make_unique<familydb::FrozenDisplaysGuard>(database_);
    if (kind == 1) busy_ = std::make_unique<familydb::BusyGuard>(database_);
    // Set only after leaveTable, which still had to ask isFrozenKind about the previous table.
    kind_ = kind;
    table_ = t;
    // Kinds 1 and 5 get no button for lifting a range.
    alleBtn->setVisible(kind == 2 || kind == 3 || kind == 4 || kind == 6);
    source_->setTable(t);
    DBGrid1->startOver(source_);
    // The memo pane needs both a kind from 1 to 3 and a memo field in the table; otherwise it is
    // hidden and stays unbound.
    const bool memo = kind <= 3 && t->hasField(f::Memo);
    DBMemo1->setVisible(memo);
    if (memo) {
        DBMemo1->setDataSource(source_);
        DBMemo1->setDataField(f::Memo);
    }
    // The frozen tables wake for this grid alone (one level).
    if (isFrozenKind()) t->enableControls();
    FitColumns();
    FormActivate();
    setWindowTitle(QStringLiteral("   ") + QFileInfo(t->tableName()).fileName());
    UpdateStatus();
    show();
    return true;
}

// Safe to call repeatedly: without a table it returns at once.
void TFGitt::leaveTable() {
    if (!table_) return;
    db::Table* t = table_;
    // Cleared first, so that signals raised by the steps below find no table in UpdateStatus and
    // the other handlers.
    table_ = nullptr;
    try {
        if (t->isActive()) {
            // An edit that was not posted is thrown away, not saved.
            if (t->state() != db::TableState::Browse) t->cancel();
            // The main window reads this table by its own order and whole.
            t->setFiltered(false);
            t->setIndexName(QString());
        }
    } catch (const std::exception&) {
        // The table stays as it is; the main window sets its order when it shows a person.
    }
    // Takes back the one level that ShowTable opened with enableControls. It has to happen before
    // frozen_ is released below, so that the guard ends on the level it began with.
    if (isFrozenKind() && t->isActive()) t->disableControls();
    DBMemo1->setDataSource(nullptr);
    source_->setTable(nullptr);
    busy_.reset();
    frozen_.reset();
}

// Sets up one column per field, in the table's field order, with the field name as caption. Widths
// set by the user are lost when it runs again.
void TFGitt::FitColumns() {
    if (!table_) return;
    QList<ui::GridColumn> columns;
    const db::TableDef def = table_->definition();
    for (int i = 0; i < table_->fieldCount(); ++i) {
        const QString name = table_->field(i).fieldName();
        ui::GridColumn c{name, name, -1, false};
        // Width 0 serves as the mark for "hidden" in the loop below; the memo text has its own
        // pane.
        if (name.compare(f::Memo, Qt::CaseInsensitive) == 0) c.width = 0;
        columns << c;
    }
    DBGrid1->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        // With the limit of 67, a column of 120 pixels becomes 67 and one of 40 stays 40.
        if (columns.at(i).width == 0) DBGrid1->setColumnHidden(i, true);
        else if (DBGrid1->columnWidth(i) > kNarrowColumn) DBGrid1->setColumnWidth(i, kNarrowColumn);
    }
}

// Runs for every table shown and whenever the window becomes active, so a changed setting takes
// effect on return to the grid. Without the linksEditable hook everything is read-only.
void TFGitt::FormActivate() {
    const bool editable = linksEditable && linksEditable();
    DBGrid1->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    DBMemo1->setReadOnly(!editable);
    DBMemo1->setDataReadOnly(!editable);
    for (int i = 0; i < navButtons_.size(); ++i) navButtons_.at(i)->setVisible(i < 4 || editable);
}

void TFGitt::UpdateStatus() {
    if (!table_ || !table_->isActive()) return;
    StatusPanel1->setText(tablebrowse::RecordPositionText(*table_));
    // An active filter takes precedence over the sort order in the panel. A filter text that is
    // merely stored, but switched off, is not shown.
    if (table_->filtered() && !table_->filter().isEmpty()) {
        StatusPanel2->setText(QStringLiteral("Filter: ") + table_->filter());
    } else {
        QStringList fields = table_->indexFields();
        // With neither an index name nor index fields set, the table is in its primary order, and
        // its first field is named for it.
        if (table_->indexName().isEmpty() && table_->indexFieldNames().isEmpty())
            fields = QStringList{table_->fieldCount() ? table_->field(0).fieldName() : QString()};
        StatusPanel2->setText(QStringLiteral("Sortierung: ") + fields.join(u';'));
    }
    // The caption follows the table's state, and FilterBtnClick decides by the same state, so the
    // button does what it says.
    FilterBtn->setText(table_->filtered() ? QStringLiteral("&Filter Aufheben") : QStringLiteral("&Filter Setzen"));
}

// Sorts by the clicked column in three stages: an index the table already has, then a newly made
// InxAux, and finally the primary order with a message when the field cannot be indexed.
void TFGitt::DBGrid1TitleClick(int column) {
    if (!table_) return;
    ++running_;
    // Lowers the count on each way out, including the early return below; a count left above zero
    // would keep the window from closing on loss of focus.
    auto done = qScopeGuard([this] { --running_; });
    familydb::WaitCursorGuard wait;
    const QList<ui::GridColumn> columns = DBGrid1->tableModel()->columns();
    if (column < 0 || column >= columns.size()) return;
    const QString field = columns.at(column).fieldName;
    try {
        if (table_->state() != db::TableState::Browse) table_->cancel();
        table_->setFiltered(false);
    } catch (const db::DbError&) {
    }
    try {
        table_->setIndexFieldNames(field);
    } catch (const db::DbError&) {
        // No index leads with the field: one of the window's own takes its place.
        StatusPanel2->setText(QStringLiteral("Index wird erstellt"));
        // Lets the text above be painted before the index is built. User input is held back, so no
        // second click can start another sort in between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        try {
            // An InxAux left from another column has to go before the name can be used again.
            for (const db::IndexDef& ix : table_->indexDefs())
                if (ix.name.compare(kAuxIndex, Qt::CaseInsensitive) == 0) table_->deleteIndex(kAuxIndex);
            table_->addIndex(kAuxIndex, field, db::ixCaseInsensitive);
            table_->setIndexFieldNames(field);
        } catch (const db::DbError&) {
            try {
                table_->setIndexName(QString());
            } catch (const db::DbError&) {
            }
            ui_.showMessage(2, QStringLiteral("Indexerstellung für diesen Feldtyp nicht möglich"));
        }
    }
    UpdateStatus();
}

// Turns a click into a change of person. The number is read from the model before leaveTable
// unbinds it; an empty or non-numeric cell gives 0 and counts as no person.
bool TFGitt::DBGrid1CellClick(int column, int row) {
    if (!table_) return false;
    const QList<ui::GridColumn> columns = DBGrid1->tableModel()->columns();
    if (column < 0 || column >= columns.size() || !isPersonNumberField(columns.at(column).fieldName)) return false;
    const int pn = DBGrid1->tableModel()->index(row, column).data(Qt::EditRole).toInt();
    if (pn <= 0) return false;
    // Leaving the table before closing makes closeEvent find none, so redisplay is skipped and
    // displayPerson alone fills the main window.
    leaveTable();
    close();
    if (displayPerson) displayPerson(pn);
    return true;
}

void TFGitt::SuchBtnClick() {
    if (!table_) return;
    // Held while the input box is open, because the box takes the focus from this window.
    ++running_;
    auto done = qScopeGuard([this] { --running_; });
    QString text;
    if (ui_.inputText(QStringLiteral("Suchen"), QStringLiteral("Suchen nach:"), text)) FindDialog1Find(text);
}

void TFGitt::FindDialog1Find(const QString& text) {
    if (!table_) return;
    try {
        if (table_->state() != db::TableState::Browse) table_->cancel();
        // The text is passed as a single key value and is looked up in whatever order the last
        // title click set.
        table_->findNearest({text});
    } catch (const db::DbError& e) {
        ui_.showMessage(2, e.message());
    }
    UpdateStatus();
}

void TFGitt::FilterBtnClick() {
    if (!table_) return;
    if (table_->filtered()) {
        FilterAufheben1Click();
        return;
    }
    ++running_;
    auto done = qScopeGuard([this] { --running_; });
    // The box opens with the expression the table still holds, ready to be changed.
    QString text = table_->filter();
    if (ui_.inputText(QStringLiteral("Filter setzen"), QStringLiteral("Filter-Ausdruck:"), text))
        FindDialog2Find(text, CaseBox->isChecked());
}

// Drops a pending edit, the sort order and the old filter before it tries the new expression. When
// setFilter refuses it, the table is therefore left unfiltered and in primary order.
bool TFGitt::FindDialog2Find(const QString& expression, bool matchCase) {
    if (!table_) return false;
    try {
        if (table_->state() != db::TableState::Browse) table_->cancel();
        table_->setIndexName(QString());
        table_->setFiltered(false);
        table_->setFilterCaseInsensitive(!matchCase);
        // The layer parses the expression into one bound condition; anything else is refused
        // here with the old filter left off.
        table_->setFilter(expression);
        // A blank expression is accepted: it leaves the filter off, and the method still returns
        // true.
        table_->setFiltered(!expression.trimmed().isEmpty());
        table_->first();
    } catch (const db::DbError& e) {
        ui_.showMessage(2, QStringLiteral("Ungültiger Filter: ") + e.message());
        UpdateStatus();
        return false;
    }
    UpdateStatus();
    return true;
}

void TFGitt::FilterAufheben1Click() {
    if (!table_) return;
    try {
        table_->setFiltered(false);
    } catch (const db::DbError&) {
    }
    UpdateStatus();
}

// ShowTable leaves a range set by the main window in force; this lifts it and returns to the
// primary order. A filter that is on stays on.
void TFGitt::alleBtnClick() {
    if (!table_) return;
    try {
        table_->cancelRange();
        table_->setIndexName(QString());
    } catch (const db::DbError& e) {
        ui_.showMessage(2, e.message());
    }
    UpdateStatus();
}

void TFGitt::PrintBtnClick() {
    // Without a report hook, or when it returns null, the button does nothing.
    reports::ReportOutput* out = report ? report() : nullptr;
    if (!table_ || !out) return;
    ++running_;
    auto done = qScopeGuard([this] { --running_; });
    lists::PrintTableList(*out, ui_, *table_);
}

void TFGitt::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        FormActivate();
        return;
    }
    // Leaving for another window closes the grid; a message box of its own does not.
    QPointer<TFGitt> self(this);
    // Which window comes next is not settled during the event itself, so the decision waits for
    // the event loop.
    QTimer::singleShot(0, this, [self] {
        if (!self || self->running_ > 0 || self->isActiveWindow() || QApplication::activeModalWidget()) return;
        // activeWindow is null when the user has gone to another program; the grid then stays
        // open.
        if (QApplication::activeWindow() && QApplication::activeWindow() != self) self->close();
    });
}

void TFGitt::closeEvent(QCloseEvent* event) {
    // Noted before leaveTable clears table_. redisplay has to follow leaveTable, so that the main
    // window reads the table in its own order again.
    const bool hadTable = table_ != nullptr;
    leaveTable();
    if (hadTable && redisplay) redisplay();
    QWidget::closeEvent(event);
}
