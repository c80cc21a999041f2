/*
 * Runs a predefined list from choice to result on the program's main query. FormActivate reads the
 * catalogue into the grid and selects the saved entry; LoadListQuery puts that entry's statement
 * into the main query and its parameters into params_, which ShowParameters turns into visible
 * fields. AnwendenBtnClick then takes the statement from the query and the values from the fields,
 * so an entry must have been loaded first. The settings are written when the window closes, and
 * loading_ keeps the grid's own signals from loading an entry while code fills the grid.
 */
#include "search/tflist.h"

#include "familydb/familydatabase.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "search/sqleditor.h"
#include "settings/inifile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// SaveListSettings and LoadListSettings both go by these names; changing one loses the choice and
// texts already saved.
const QString kSection = QStringLiteral("TabList");
const QString kIni = QStringLiteral("VLNTabList.ini");
}  // namespace

TFList::TFList(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FList"));
    setWindowTitle(QStringLiteral("Listen-Auswahl"));
    move(12, 76);
    resize(770, 420);
    auto* outer = new QHBoxLayout(this);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(1);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Listenart")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(DBGrid1, 1);
    auto* right = new QVBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Beschreibung:"), this);
    right->addWidget(caption);
    MemoLabel = new QLabel(this);
    MemoLabel->setObjectName(QStringLiteral("MemoLabel"));
    MemoLabel->setWordWrap(true);
    MemoLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    MemoLabel->setMinimumHeight(90);
    right->addWidget(MemoLabel);
    auto* params = new QGridLayout;
    // The arrays count from 0, the object names from 1: Edit[0] is "Edit1", which is also its key
    // in the ini file. All four rows start hidden until ShowParameters knows how many the entry
    // needs.
    for (int i = 0; i < 4; ++i) {
        Label[i] = new QLabel(this);
        Label[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        Edit[i] = new QLineEdit(this);
        Edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        params->addWidget(Label[i], i, 0);
        params->addWidget(Edit[i], i, 1);
        Label[i]->hide();
        Edit[i]->hide();
    }
    right->addLayout(params);
    right->addStretch(1);
    AnwendenBtn = new QPushButton(QStringLiteral("Liste erstellen"), this);
    AnwendenBtn->setObjectName(QStringLiteral("AnwendenBtn"));
    right->addWidget(AnwendenBtn);
    outer->addLayout(right, 1);
    connect(AnwendenBtn, &QPushButton::clicked, this, [this] { AnwendenBtnClick(); });
    // The signal also fires when code changes the current cell, hence the test of loading_. A row
    // of -1, sent when no cell is current, is turned away by LoadListQuery.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!loading_)
            LoadListQuery(row);
    });
}

TFList::~TFList() = default;

// Empty without a database, because the file belongs to the database folder.
QString TFList::settingsPath() const {
    return database_ ? QDir(database_->state().DatabaseDir).filePath(kIni) : QString();
}

void TFList::FormActivate() {
    QString problem;
    const QString folder = search::ListCatalogueFolder(hooks.programDir ? hooks.programDir() : QString());
    catalogue_ = search::ReadListCatalogue(folder, &problem);
    if (!problem.isEmpty())
        ui::interaction().showMessage(3, problem);
    {
        // Filling the grid can move its current cell. The scope guard clears the flag at the end
        // of the block, even if something in between throws.
        loading_ = true;
        const auto done = qScopeGuard([this] { loading_ = false; });
        DBGrid1->setRowCount(int(catalogue_.size()));
        for (int i = 0; i < catalogue_.size(); ++i)
            DBGrid1->setItem(i, 0, new QTableWidgetItem(catalogue_[i].Listenart));
    }
    const settings::IniFile ini(settingsPath());
    // The entry is found again by its FN, not by its row, so a catalogue in a new order still
    // opens on the same list. With FN 7 saved and found at index 3, row becomes 3; if no entry
    // matches, row stays 0.
    const int fn = ini.readInteger(kSection, QStringLiteral("FN"), 1);
    int row = 0;
    for (int i = 0; i < catalogue_.size(); ++i)
        if (catalogue_[i].FN == fn)
            row = i;
    if (!catalogue_.isEmpty()) {
        {
            // The signal is held back and the entry loaded by hand below. It is thus loaded
            // exactly once, also when the saved row was already current and the grid would send no
            // signal.
            loading_ = true;
            const auto done = qScopeGuard([this] { loading_ = false; });
            DBGrid1->setCurrentCell(row, 0);
        }
        LoadListQuery(row);
        // The defaults just written give way to the texts typed last.
        LoadListSettings();
    }
    show();
    raise();
    activateWindow();
}

// Puts the saved texts over the defaults, by position. They belong to the entry whose FN was saved
// with them, so this comes after that entry is loaded. An empty saved text counts as none, so a
// field the user cleared shows its default again.
void TFList::LoadListSettings() {
    const settings::IniFile ini(settingsPath());
    for (int i = 0; i < 4; ++i) {
        const QString saved = ini.readString(kSection, QStringLiteral("Edit%1").arg(i + 1), QString());
        if (!saved.isEmpty() && i < params_.size())
            Edit[i]->setText(saved);
    }
}

// Does nothing without an open database or a chosen entry. All four texts are written, so fields
// the entry does not use replace older texts with empty ones. A failed write is only reported;
// closing the window goes on.
void TFList::SaveListSettings() {
    if (!database_ || !database_->isDatabaseOpen() || current_ < 0 || current_ >= catalogue_.size())
        return;
    settings::IniFile ini(settingsPath());
    ini.writeInteger(kSection, QStringLiteral("FN"), catalogue_[current_].FN);
    for (int i = 0; i < 4; ++i)
        ini.writeString(kSection, QStringLiteral("Edit%1").arg(i + 1), Edit[i]->text());
    if (!ini.trySave())
        ui::interaction().showMessage(2, QStringLiteral("Ini-Datei VLNTabList.ini kann nicht geschrieben werden!"));
}

void TFList::LoadListQuery(int row) {
    if (!database_ || row < 0 || row >= catalogue_.size())
        return;
    // Set before the statement is loaded, so the row counts as chosen even if loading fails.
    current_ = row;
    const search::ListCatalogueEntry& e = catalogue_[row];
    MemoLabel->setText(e.Memo);
    db::Query& q = search::MainQuery(*database_);
    QString problem;
    const QString folder = search::ListCatalogueFolder(hooks.programDir ? hooks.programDir() : QString());
    // Emptied first: if loading fails, ShowParameters finds no parameters and hides all the fields
    // instead of leaving those of the previous entry.
    params_.clear();
    if (search::LoadListQuery(q, folder, e, database_->state(), hooks.todayText ? hooks.todayText() : QString(),
                              &problem)) {
        // The parameter names come from the statement now in the query, so the defaults can be
        // matched only after it is loaded.
        try {
            params_ = search::ParseDefaults(e.Defaults, q.paramNames());
        } catch (const db::DbError& err) {
            problem = search::SqlEditorErrorText(err);
        }
    }
    if (!problem.isEmpty())
        ui::interaction().showMessage(3, problem);
    ShowParameters();
}

// With two parameters, fields 1 and 2 appear with their defaults, while 3 and 4 are hidden and
// emptied so that no text of an earlier entry is saved along.
void TFList::ShowParameters() {
    for (int i = 0; i < 4; ++i) {
        const bool shown = i < params_.size();
        Label[i]->setVisible(shown);
        Edit[i]->setVisible(shown);
        Label[i]->setText(shown ? params_[i].name : QString());
        Edit[i]->setText(shown ? params_[i].defaultValue : QString());
    }
}

// Checks first, then binds the values, prepares, opens and hands the result on. Each refusal
// before q.close() leaves the previous result of the main query open.
bool TFList::AnwendenBtnClick() {
    if (!database_ || current_ < 0 || current_ >= catalogue_.size())
        return false;
    // Without the hook the tables count as idle.
    if (hooks.tablesIdle && !hooks.tablesIdle())
        return false;
    // A copy, so the title and file name stay valid even if catalogue_ is read anew during this
    // call.
    const search::ListCatalogueEntry entry = catalogue_[current_];
    db::Query& q = search::MainQuery(*database_);
    // The number of persons feeds the estimate of how heavy the statement's joins are; a closed
    // person table counts as 0. Level 0 asks nothing.
    const int persons = database_->ATab && database_->ATab->isActive() ? database_->ATab->recordCount() : 0;
    const int level = search::JoinWarningLevel(q.sql(), persons);
    if (level > 0 && !ui::interaction().askYesNo(search::JoinWarningText(level), ui::QuestionKind::Warning))
        return false;
    q.close();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AnwendenBtn->setEnabled(false);
    // Every return below passes through this guard, so neither the wait cursor nor the disabled
    // button can outlast the call.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        AnwendenBtn->setEnabled(true);
    });
    // One text for each parameter, in the same order as params_. Edit has four slots, so params_
    // must not hold more than four.
    QStringList texts;
    for (int i = 0; i < params_.size(); ++i)
        texts << Edit[i]->text();
    QString problem;
    if (!search::SetParameterValues(q, params_, texts, &problem)) {
        ui::interaction().showMessage(3, problem);
        return false;
    }
    try {
        // A list reads; the engine's judgement of the statement holds for shipped lists too.
        q.prepare();
        // Tested between prepare and open, so a refused statement has not been run. Both tests
        // must hold: a Select that is not read-only is refused too.
        if (q.statementKind() != db::SqlStatementKind::Select || !q.isReadOnly()) {
            ui::interaction().showMessage(3, QStringLiteral("Die Liste ist keine lesende Abfrage: ") + entry.Datei);
            return false;
        }
        q.open();
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(3, search::SqlEditorErrorText(e));
        return false;
    }
    if (hooks.showLastResult)
        hooks.showLastResult(entry.Titel);
    // The report is optional. If writing it fails, the error is shown but the call still returns
    // true, since the list itself ran and is on display.
    if (reports::ReportOutput* out = hooks.report ? hooks.report() : nullptr) {
        try {
            search::WriteListReport(*out, ui::interaction(), q, entry.Titel, search::ListReportKind(entry),
                                    search::ParameterLine(params_, texts),
                                    hooks.tempDir ? hooks.tempDir() : QDir::tempPath());
        } catch (const db::DbError& e) {
            ui::interaction().showMessage(3, search::SqlEditorErrorText(e));
        }
        // The report has used the same query the grid shows, so the query goes back to its first
        // record.
        q.first();
    }
    return true;
}

// The only place here that saves; the texts are read while the fields still hold them.
void TFList::closeEvent(QCloseEvent* event) {
    SaveListSettings();
    event->accept();
}
