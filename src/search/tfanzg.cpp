/*
 * Shows, in a window of its own, the persons found to use a given entry, and lets the user jump to
 * a name, open a person or rename the result table. FindPersonsUsingEntry drives a run: it has
 * search_ build and fill a display table in the database folder, and the grid reads that table
 * through source_. The methods share the single table_, so those that add, search or rename first
 * check that it is open. The window's place is read on first show and written on deactivation and
 * close; closing also shuts the table and deletes the display files.
 */
#include "search/tfanzg.h"

#include "reports/lists/listwork.h"

#include "commonwin/windowplacefile.h"
#include "common/fileservices.h"
#include "commonwin/dberrordialog.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "settings/inifile.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace f = familydb::fields;

// Builds the widgets in code and wires them to table_. No table is opened here, so the window
// starts empty until a display table is created. The callbacks such as showPerson are optional and
// are tested before each call.
TFAnzg::TFAnzg(familydb::FamilyDatabase& database, search::UsageDescriberMaker describe, QWidget* parent)
    : QWidget(parent, Qt::Window), database_(database), search_(database, std::move(describe)) {
    setObjectName(QStringLiteral("FAnzg"));
    setWindowTitle(QStringLiteral("Anzeige"));
    resize(400, 280);
    table_ = new db::Table(this);
    table_->setObjectName(QStringLiteral("ATab"));
    source_ = new ui::DataSource(table_, this);

    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    bar->addMenu(QStringLiteral("&Datei"))->addAction(QStringLiteral("Tabelle umbenennen"), this, [this] { RenameTable(); });
    outer->setMenuBar(bar);
    auto* top = new QHBoxLayout;
    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("Label1"));
    auto* find = new QPushButton(QStringLiteral("&Suchen"), this);
    find->setObjectName(QStringLiteral("SuchBtn"));
    top->addWidget(Heading, 1);
    top->addWidget(find);
    outer->addLayout(top);
    DBGridA = new ui::DBGrid(this);
    DBGridA->setObjectName(QStringLiteral("DBGridA"));
    DBGridA->setDataSource(source_);
    outer->addWidget(DBGridA, 1);
    auto* status = new QHBoxLayout;
    StatusPanel0 = new QLabel(this);
    StatusPanel1 = new QLabel(this);
    status->addWidget(StatusPanel0, 1);
    status->addWidget(StatusPanel1, 2);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(12);
    status->addWidget(ProgressBar1, 1);
    outer->addLayout(status);

    connect(find, &QPushButton::clicked, this, [this] {
        QString text;
        if (ui::interaction().inputText(QStringLiteral("Suchen"), QStringLiteral("Suchen nach:"), text))
            SearchName(text);
    });
    // The person number comes from the table's current record, not from the clicked index, so this
    // relies on the grid having moved the record there. The checks keep a click from reading a
    // field of a closed or empty table.
    connect(DBGridA, &QAbstractItemView::clicked, this, [this] {
        if (showPerson && table_->isActive() && !table_->isEmpty())
            showPerson(table_->value(f::PN).toInt());
    });
    // Keeps the record counter in step with the cursor and the data, so methods that move the
    // record need not update the label themselves.
    connect(source_, &ui::DataSource::dataChanged, this, [this] { showRowNumber(); });
}

// Closes the table while the labels still exist, since any dataChanged raised by closing ends in
// showRowNumber. Child widgets are deleted later, in the base destructor.
TFAnzg::~TFAnzg() {
    table_->close();
}

QString TFAnzg::databaseDir() const { return database_.state().DatabaseDir; }

// Runs a whole search and leaves the window showing its result. Does nothing when tablesIdle is
// set and reports false; without that callback the tables count as idle.
void TFAnzg::FindPersonsUsingEntry(const search::UsageQuery& query) {
    if (tablesIdle && !tablesIdle())
        return;
    // Taken before the search so the same person can be displayed again at the end; 0 stands for
    // none.
    const int remembered = currentPerson ? currentPerson() : 0;
    const QString value = search::CleanUsageValue(query.value);
    Heading->setText(search::UsageHeading(value, query.addition));
    show();
    raise();
    try {
        search_.CreateDisplayTable(*table_, QDir(databaseDir()).filePath(search::UsageDisplayFileName(value)));
        table_->disableControls();
        // A range of 0 to 0 puts the bar in its busy state, as the number of rows to walk is not
        // known beforehand.
        ProgressBar1->setRange(0, 0);
        int walked = 0;
        const int count = search_.Find(*table_, query, [this, &walked] {
            // The bar moves per row walked; painting it every row would cost more than the walk.
            if (++walked % 2000 == 0)
                ProgressBar1->setValue(walked);
        });
        ProgressBar1->setRange(0, 1);
        ProgressBar1->reset();
        // The index is chosen and the cursor moved after the rows are in, so the grid comes back
        // sorted by Sort and placed on the first record.
        table_->setIndexFieldNames(QStringLiteral("Sort"));
        table_->enableControls();
        table_->first();
        QString shown = value;
        if (!query.addition.isEmpty())
            shown += QStringLiteral(" (") + query.addition + QStringLiteral(")");
        StatusPanel1->setText(shown + QStringLiteral(": ") + QString::number(count) + QStringLiteral(" Personen"));
    } catch (const db::DbError& e) {
        // An error during the walk would otherwise leave the grid cut off from a table that is
        // still open.
        if (table_->isActive())
            table_->enableControls();
        TDBError::ShowDatabaseError(e);
    }
    // Reached after success and failure alike. With no open table, fitColumns returns at once and
    // showRowNumber clears its label.
    fitColumns();
    showRowNumber();
    if (redisplay && remembered > 0)
        redisplay(remembered);
}

// Creates the display table without filling it, for callers that then use the two Add methods.
// Those return silently if no table is open, so this has to come first.
void TFAnzg::CreateDisplayTable(const QString& path) {
    try {
        search_.CreateDisplayTable(*table_, path);
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
}

// Adds persons from the report work table in the database folder. A missing work table is not
// treated as an error: nothing is added and no message appears.
void TFAnzg::AddListPersonsAtPlace(const QString& place, const QString& addition) {
    if (!table_->isActive())
        return;
    const QString work = QDir(databaseDir()).filePath(reports::WorkTableName);
    if (!QFileInfo::exists(work))
        return;
    try {
        db::Table list;
        list.setTableName(work);
        list.setReadOnly(true);
        list.open();
        search_.AddListPersonsAtPlace(*table_, list, place, addition, 1);
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
}

void TFAnzg::AddAllPersonsAtPlace(const QString& place, const QString& addition) {
    if (!table_->isActive())
        return;
    try {
        search_.AddAllPersonsAtPlace(*table_, place, addition, 1);
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
}

// Moves to the nearest entry in Sort order instead of filtering, so the other rows stay visible.
// Sort is selected first because the text is looked up by that index.
void TFAnzg::SearchName(const QString& text) {
    if (!table_->isActive() || text.isEmpty())
        return;
    try {
        table_->setIndexFieldNames(QStringLiteral("Sort"));
        table_->findNearest({text});
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
}

// Renames the table's file on disk and reopens it. Cancelling or entering only blanks changes
// nothing.
void TFAnzg::RenameTable() {
    if (!table_->isActive())
        return;
    QString name = QFileInfo(table_->tableName()).fileName();
    if (!ui::interaction().inputText(QStringLiteral("Namen ändern"), QStringLiteral("Geben Sie den neuen Namen ein:"), name))
        return;
    name = name.trimmed();
    if (name.isEmpty())
        return;
    // The new name stays a table of the database folder: no folders, no other extension.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral(".."))) {
        ui::interaction().showMessage(2, QStringLiteral("Ungültiger Tabellenname: ") + name);
        return;
    }
    // "Liste" becomes "Liste.db", while "Liste.DB" stays as typed because case is ignored.
    if (!name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        name += QStringLiteral(".db");
    const QString folder = table_->databaseName();
    // Tested before the table is closed, so a refused name leaves the grid as it was. Confirming
    // the current name unchanged also ends here, since its own file exists.
    if (QFileInfo::exists(QDir(folder).filePath(name))) {
        ui::interaction().showMessage(2, QStringLiteral("Tabelle ") + name + QStringLiteral(" existiert bereits!"));
        return;
    }
    try {
        const QString old = table_->filePath();
        // The file must not be held open while it is renamed. If the rename fails, the table name
        // is not touched, so the open below brings back the old table.
        table_->close();
        if (QFile::rename(old, QDir(folder).filePath(name)))
            table_->setTableName(name);
        else
            ui::interaction().showMessage(2, QStringLiteral("Tabelle kann nicht umbenannt werden: ") + name);
        table_->open();
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
}

// Shares the grid's width among the first four fields and makes the columns read-only. Called
// after a search and on each resize.
void TFAnzg::fitColumns() {
    if (!table_->isActive())
        return;
    const int width = DBGridA->viewport()->width() - 35;
    QList<ui::GridColumn> columns;
    // Percentages adding up to 95, which leaves some room spare. With a viewport of 435 the base
    // is 400, giving widths of 40, 60, 192 and 88. Fields after the fourth keep the default width,
    // and the test on i also guards the array's end.
    const int weights[] = {10, 15, 48, 22};
    for (int i = 0; i < table_->fieldCount(); ++i) {
        ui::GridColumn c;
        c.fieldName = table_->field(i).fieldName();
        c.title = c.fieldName;
        c.readOnly = true;
        if (i < 4)
            c.width = int(std::lround(width * weights[i] / 100.0));
        columns << c;
    }
    DBGridA->setColumns(columns);
}

// An empty table shows record 0 of 0 instead of asking for a record number.
void TFAnzg::showRowNumber() {
    if (!table_->isActive()) {
        StatusPanel0->clear();
        return;
    }
    StatusPanel0->setText(QStringLiteral("Datensatz ") + QString::number(table_->isEmpty() ? 0 : table_->recNo()) +
                          QStringLiteral(" von ") + QString::number(table_->recordCount()));
}

void TFAnzg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitColumns();
}

namespace {
const QString kAnzgIni = QStringLiteral("Anzg.ini");
const QString kAnzgSection = QStringLiteral("Anzg");
}  // namespace

void TFAnzg::readWindowSettings() {
    if (databaseDir().isEmpty())
        return;
    const settings::IniFile ini(QDir(databaseDir()).filePath(kAnzgIni));
    // Without a saved place the window opens 20 pixels right of and below the main window: 100,50
    // gives 120,70. If no callback is set, the offset counts from 0,0.
    const QPoint main = mainWindowPosition ? mainWindowPosition() : QPoint();
    // A damaged file gives no window too small to use.
    commonwin::ReadWindowPlace(&ini, kAnzgSection, *this,
                               {.size = QSize(400, 280), .least = QSize(200, 120), .place = main + QPoint(20, 20)});
}

void TFAnzg::writeWindowSettings() const {
    // Until placed_ is set the saved place has not been read, and writing then would replace it
    // with the default geometry.
    if (databaseDir().isEmpty() || !placed_)
        return;
    settings::IniFile ini(QDir(databaseDir()).filePath(kAnzgIni));
    commonwin::WriteWindowPlace(ini, kAnzgSection, *this);
    ini.trySave();
}

// placed_ marks the time from first show to close, so hiding and showing again neither rereads the
// place nor announces the window twice.
void TFAnzg::showEvent(QShowEvent* event) {
    if (!placed_) {
        readWindowSettings();
        placed_ = true;
        if (windowListChanged)
            windowListChanged(QStringLiteral("Anzeige"), true);
    }
    QWidget::showEvent(event);
}

// Saves the place whenever the window loses activation, so it is kept even if the window is never
// closed properly.
void TFAnzg::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        writeWindowSettings();
}

void TFAnzg::closeEvent(QCloseEvent* event) {
    // Must run before placed_ is cleared, or nothing would be written. Clearing it afterwards also
    // stops a late activation change from saving again and makes the next show read the settings
    // afresh.
    writeWindowSettings();
    if (placed_ && windowListChanged)
        windowListChanged(QStringLiteral("Anzeige"), false);
    placed_ = false;
    // Closed before the files are deleted, as an open table could hold its file. A table renamed
    // so that it no longer fits the mask is left in the folder.
    table_->close();
    if (!databaseDir().isEmpty())
        DeleteFilesByMask(databaseDir(), QStringLiteral("_Pers_*.*"));
    StatusPanel1->clear();
    QWidget::closeEvent(event);
}
