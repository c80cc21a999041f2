/*
 * Shows a window in which the user writes a database query, a command without a result set, or a
 * filter for the table in the grid, and runs it. One text field serves all three; mode_ decides
 * how the run button treats the text, which caption is built and which options are offered. The
 * statements themselves are run by functions of the search namespace, while the grid and the
 * status line are reached through the optional hooks, tested before use. An input help can take
 * over the text field: it makes the field read-only, turns key presses into lists of fields,
 * operators and conjunctions, and writes the chosen entries into the text. Its progress is kept in
 * help_ between clicks.
 */
#include "search/tfeditor.h"

#include "common/fileservices.h"
#include "familydb/familydatabase.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/runinputgate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

using search::SqlEditorMode;

TFEditor::TFEditor(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FEditor"));
    setWindowTitle(QStringLiteral("SQL-Editor"));
    resize(640, 420);
    auto* outer = new QVBoxLayout(this);
    MainMenu = new QMenuBar(this);
    outer->setMenuBar(MainMenu);
    QMenu* datei = MainMenu->addMenu(QStringLiteral("&Datei"));
    Laden1 = datei->addAction(QStringLiteral("Laden"), this, [this] { Laden1Click(); });
    Laden1->setObjectName(QStringLiteral("Laden1"));
    Speichern1 = datei->addAction(QStringLiteral("Speichern unter"), this, [this] { Speichern1Click(); });
    Speichern1->setObjectName(QStringLiteral("Speichern1"));
    QMenu* opt = MainMenu->addMenu(QStringLiteral("&Optionen"));
    Rebuild = opt->addAction(QStringLiteral("Gitteranpassung"));
    Rebuild->setObjectName(QStringLiteral("Rebuild"));
    Rebuild->setCheckable(true);
    Eingabehilfe1 = opt->addAction(QStringLiteral("Eingabehilfe"));
    Eingabehilfe1->setObjectName(QStringLiteral("Eingabehilfe1"));
    Eingabehilfe1->setCheckable(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Key presses for the text pass through eventFilter first, which is how the input help gets
    // hold of them.
    Memo1->installEventFilter(this);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(Memo1, 1);
    // The input help's lists beside the text, shown when the caret's clause offers them.
    auto* helpColumn = new QVBoxLayout;
    auto* fieldLists = new QHBoxLayout;
    auto makeList = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMaximumWidth(170);
        l->hide();
        return l;
    };
    ListBox1 = makeList("ListBox1");
    ListBox2 = makeList("ListBox2");
    ListBox3 = makeList("ListBox3");
    ListBox4 = makeList("ListBox4");
    ListBox3->addItems(search::InputHelpOperators());
    ListBox4->addItems(search::InputHelpConjunctions());
    fieldLists->addWidget(ListBox1);
    fieldLists->addWidget(ListBox2);
    helpColumn->addStretch(1);
    helpColumn->addLayout(fieldLists);
    helpColumn->addWidget(ListBox3);
    helpColumn->addWidget(ListBox4);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setPlaceholderText(QStringLiteral("Wert, Eingabetaste übernimmt"));
    MaskEdit1->hide();
    helpColumn->addWidget(MaskEdit1);
    textRow->addLayout(helpColumn);
    outer->addLayout(textRow, 1);
    const QListWidget* lists[4] = {ListBox1, ListBox2, ListBox3, ListBox4};
    // The index handed to ListBoxClick carries meaning: 0 and 1 are the field lists of the first
    // and second table, 2 the operators, 3 the conjunctions.
    for (int i = 0; i < 4; ++i)
        connect(lists[i], &QListWidget::itemClicked, this, [this, i](QListWidgetItem* item) { ListBoxClick(i, item->text()); });
    connect(MaskEdit1, &QLineEdit::returnPressed, this, [this] { MaskEdit1Enter(); });
    // triggered fires when the user picks the action but not on setChecked, so the code can tick
    // or untick it without starting or ending the input help.
    connect(Eingabehilfe1, &QAction::triggered, this, [this] { Eingabehilfe1Click(); });
    auto* buttons = new QHBoxLayout;
    AnwendenBtn = new QPushButton(QStringLiteral("Ausführen"), this);
    AnwendenBtn->setObjectName(QStringLiteral("AnwendenBtn"));
    ResetBtn = new QPushButton(QStringLiteral("Filter zurücksetzen "), this);
    ResetBtn->setObjectName(QStringLiteral("ResetBtn"));
    ResetBtn->hide();
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->hide();
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    buttons->addWidget(AnwendenBtn);
    buttons->addWidget(ResetBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(StatusLabel, 1);
    outer->addLayout(buttons);

    connect(AnwendenBtn, &QPushButton::clicked, this, [this] { AnwendenBtnClick(); });
    connect(ResetBtn, &QPushButton::clicked, this, [this] { ResetBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    // textChanged also fires for setPlainText, so filling_ separates the user's typing from text
    // that setLines puts in.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            Memo1Change();
    });
    setLines(search::SqlEditorStartLines());
    SetQueryMode();
}

TFEditor::~TFEditor() = default;

// Null is allowed: AnwendenBtnClick then does nothing, the file dialogs start without a folder of
// the database, and the last file name is kept in the editor itself.
void TFEditor::setDatabase(familydb::FamilyDatabase* database) { database_ = database; }

// An empty text gives a list with one empty line, not an empty list.
QStringList TFEditor::lines() const {
    QStringList l = Memo1->toPlainText().split(QLatin1Char('\n'));
    return l;
}

// Replaces the whole text without running Memo1Change. It works on a read-only field too, which
// the input help relies on; the caret goes back to the start and the undo history is lost, so a
// caller that wants the caret elsewhere must set it afterwards.
void TFEditor::setLines(const QStringList& lines) {
    filling_ = true;
    const auto done = qScopeGuard([this] { filling_ = false; });
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// The file name without its folder of the table in the grid. It is empty when there is no table or
// when the grid shows a query result, and callers take empty as "nothing to name".
QString TFEditor::gridTableFile() const {
    db::Table* t = hooks.gridTable && !(hooks.gridShowsQuery && hooks.gridShowsQuery()) ? hooks.gridTable() : nullptr;
    return t ? QFileInfo(t->tableName()).fileName() : QString();
}

void TFEditor::UpdateCaption() { setWindowTitle(search::SqlEditorCaption(mode_, gridTableFile())); }

// Leaves the text as it is. This is the only mode that enables the input help and shows the
// Rebuild option.
void TFEditor::SetQueryMode() {
    mode_ = SqlEditorMode::Query;
    Rebuild->setVisible(true);
    Eingabehilfe1->setEnabled(true);
    UpdateCaption();
}

// Unlike the other two modes this one empties the text. The input help has to end first, since it
// would otherwise leave the field read-only with its action disabled.
void TFEditor::SetFilterMode() {
    InputHelpOff();
    mode_ = SqlEditorMode::Filter;
    Rebuild->setVisible(false);
    Eingabehilfe1->setEnabled(false);
    setLines({});
    UpdateCaption();
    const QString file = gridTableFile();
    if (!file.isEmpty() && hooks.gridLabel) {
        LastFilterLabel = QStringLiteral(" Filter: ") + file;
        hooks.gridLabel(LastFilterLabel);
    }
}

void TFEditor::SetCommandMode() {
    InputHelpOff();
    mode_ = SqlEditorMode::Command;
    Rebuild->setVisible(false);
    Eingabehilfe1->setChecked(false);
    Eingabehilfe1->setEnabled(false);
    UpdateCaption();
}

// Prepares text and options for the way the editor was opened; the mode must have been set before,
// because the caption and followEnabled depend on it. Kinds 10 and 20 keep the text, 11 to 15 load
// a preset, 19 starts the input help with its template, and other kinds clear the text. Kind 29,
// for example, ticks Rebuild and clears the text, while kind 12 unticks it and loads preset lines.
void TFEditor::OpenKind(int kind) {
    Rebuild->setChecked(kind == 10 || kind == 19 || kind == 20 || kind == 29);
    if (kind == 19) {
        ResetInputHelp(true);
    } else if (kind >= 11 && kind <= 15) {
        setLines(search::SqlEditorPresetLines(kind));
    } else if (kind != 10 && kind != 20) {
        setLines({});
    }
    UpdateCaption();
    if (hooks.followEnabled)
        hooks.followEnabled(mode_ == SqlEditorMode::Query);
    UpdateResetButton();
}

// Brings back the statement held by the main query. Without a database the present text stays.
void TFEditor::LoadQueryText() {
    if (database_ && database_->Query1)
        setLines(database_->Query1->sqlLines());
    Rebuild->setChecked(true);
}

// Shows the filter expression of the grid's table for editing; without a table the text becomes
// one empty line. A filter "(A = 1)" appears as "A = 1".
void TFEditor::LoadFilterText() {
    db::Table* t = hooks.gridTable ? hooks.gridTable() : nullptr;
    QString filter = t ? t->filter() : QString();
    // The editor's own parentheses around the expression are not shown back.
    if (filter.startsWith(QLatin1Char('(')) && filter.endsWith(QLatin1Char(')')))
        filter = filter.mid(1, filter.size() - 2);
    setLines({filter});
    Rebuild->setChecked(false);
}

// Beep and message are independent of each other. A refused run is shown with message kind 2, any
// other message with kind 3.
void TFEditor::report(const search::SqlRunResult& r) {
    if (r.beepOnly)
        ui::interaction().beep();
    if (!r.message.isEmpty())
        ui::interaction().showMessage(r.refused ? 2 : 3, r.message);
}

// Runs the text according to the mode and returns whether the run succeeded. A result that was cut
// short still counts as success here when r.ok is set; only the status text, the closing beep and
// the reset button treat it differently.
bool TFEditor::AnwendenBtnClick() {
    if (hooks.tablesIdle && !hooks.tablesIdle())
        return false;
    if (!database_)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AnwendenBtn->setEnabled(false);
    // The guard puts cursor and button back on every way out, an exception included. The button
    // stays disabled meanwhile so that a second run cannot be started from it.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        AnwendenBtn->setEnabled(true);
    });
    db::Query& query = search::MainQuery(*database_);
    search::SqlRunResult r;
    QString shortfall;  // a result cut short by a cancel or an error is never shown as the whole
    {
        // A statement may run for hours (a cross join): meanwhile the windows are repainted,
        // and of the user's input only "Abbrechen" and Esc get through, which end it, and the
        // boxes the run asks or tells through. The gate is gone before the outcome is shown.
        cancelRequested_ = false;
        CancelBtn->show();
        ui::RunInputGate gate(CancelBtn, [this] { cancelRequested_ = true; });
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        // The query calls this during its run. Events are handled only when 50 ms have passed
        // since the last time: of checks at 20, 40 and 60 ms just the third one does so. Without
        // processEvents a click on the cancel button would not arrive before the statement ends,
        // as the run occupies the window's own thread.
        query.setCancelCheck([this, &sinceEvents] {
            if (sinceEvents.elapsed() >= 50) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
            return cancelRequested_;
        });
        // Declared after the timer and the gate, so it is undone before them: the check, which
        // refers to sinceEvents, is removed while the timer still exists.
        const auto endRun = qScopeGuard([this, &query] {
            query.setCancelCheck({});
            CancelBtn->hide();
        });
        switch (mode_) {
        case SqlEditorMode::Query:
            // The last argument is true when no showQuery hook is set. With a hook, the row count
            // comes from showing the result and replaces the one in r.
            r = search::RunEditorQuery(query, lines(), !hooks.showQuery);
            if (r.ok) {
                if (hooks.showQuery)
                    r.rows = hooks.showQuery(Rebuild->isChecked());
                if (hooks.shownQueryShortfall)
                    shortfall = hooks.shownQueryShortfall();
                // A shortfall text takes the place of the row count, so an incomplete count is not
                // reported as the result.
                if (hooks.status)
                    hooks.status(shortfall.isEmpty() ? QStringLiteral("Ergebnis: ") + QString::number(r.rows) +
                                                           QStringLiteral(" Datensätze")
                                                     : shortfall);
            }
            break;
        case SqlEditorMode::Command:
            r = search::RunEditorCommand(query, lines(), ui::interaction());
            if (r.ok && hooks.status)
                hooks.status(QStringLiteral("Keine Ergebnismenge"));
            break;
        case SqlEditorMode::Filter: {
            // A filter belongs to a table, so a query result in the grid is refused. The break
            // leaves only the switch; the message is still shown by report below.
            if (hooks.gridShowsQuery && hooks.gridShowsQuery()) {
                r.refused = true;
                r.message = QStringLiteral("SQL-Abfrageergebnisse können nicht gefiltert werden!");
                break;
            }
            db::Table* t = hooks.gridTable ? hooks.gridTable() : nullptr;
            if (!t) {
                r.refused = true;
                r.message = QStringLiteral("Filter-Editor: keine Tabelle gewählt!");
                break;
            }
            r = search::ApplyEditorFilter(*t, lines());
            if (r.ok && hooks.status)
                hooks.status(QStringLiteral("Ergebnis: ") + QString::number(r.rows) + QStringLiteral(" Datensätze"));
            break;
        }
        }
    }
    report(r);
    // The shortfall goes first, then the count worded by mode, and a failed run clears the label.
    // A command that changed 3 rows gives "Ausgeführt: 3 Datensätze geändert".
    StatusLabel->setText(!shortfall.isEmpty() ? shortfall
                         : r.ok ? (mode_ == SqlEditorMode::Command
                                       ? QStringLiteral("Ausgeführt: %1 Datensätze geändert").arg(r.rows)
                                       : QStringLiteral("Ergebnis: %1 Datensätze").arg(r.rows))
                                : QString());
    // Only a complete result gets here; a filter just applied makes the reset button appear.
    if (r.ok && shortfall.isEmpty()) {
        UpdateResetButton();
        QApplication::beep();
    }
    return r.ok;
}

// Switches filtering off without touching the filter expression here. If that fails the error is
// shown, and the button is then set by the table's actual state.
void TFEditor::ResetBtnClick() {
    db::Table* t = hooks.gridTable && !(hooks.gridShowsQuery && hooks.gridShowsQuery()) ? hooks.gridTable() : nullptr;
    if (t && t->filtered()) {
        try {
            t->setFiltered(false);
        } catch (const db::DbError& e) {
            ui::interaction().showMessage(3, e.message());
        }
    }
    UpdateResetButton();
}

// The button shows only while an open table in the grid is filtered; a query result in the grid
// hides it. Call this after anything that changes the filter or what the grid shows.
void TFEditor::UpdateResetButton() {
    db::Table* t = hooks.gridTable && !(hooks.gridShowsQuery && hooks.gridShowsQuery()) ? hooks.gridTable() : nullptr;
    ResetBtn->setVisible(t && t->isActive() && t->filtered());
}

void TFEditor::RebuildClick() { Rebuild->setChecked(!Rebuild->isChecked()); }

namespace {
// The order matters, since filterIndex counts into this list from 0: 1 is SQL, 2 is filter files,
// 3 is tables. Saving uses just the first three entries.
const QStringList kLoadFilters{QStringLiteral("Alle Dateien (*.*)"), QStringLiteral("SQL-Dateien (*.sql)"),
                               QStringLiteral("Filter-Dateien (*.fil)"), QStringLiteral("Tabellen (*.db)"),
                               QStringLiteral("dBae-Tabellen (*.dbf)")};
}

void TFEditor::Laden1Click() {
    const bool filter = mode_ == SqlEditorMode::Filter;
    const QString ext = filter ? QStringLiteral(".fil") : QStringLiteral(".sql");
    ui::FileChoice choice;
    const QFileInfo last(lastUsed().SQLName);
    choice.folder = last.absolutePath();
    // The empty name needs its own test, because an empty QFileInfo does not stand for a folder of
    // the user's. The database folder also steps in when the remembered folder has gone.
    if (lastUsed().SQLName.isEmpty() || !QFileInfo(choice.folder).isDir())
        choice.folder = database_ ? database_->state().DatabaseDir : QString();
    choice.filters = kLoadFilters;
    choice.filterIndex = filter ? 2 : 1;
    choice.title = filter ? QStringLiteral("Filter-Datei laden") : QStringLiteral("SQL-Datei laden");
    // suffix() comes without a dot, so ".sql" is cut to "sql" before comparing. A last file
    // "x.sql" is therefore not proposed when a filter is to be loaded.
    if (last.suffix().compare(ext.mid(1), Qt::CaseInsensitive) == 0)
        choice.proposedName = last.fileName();
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty())
        return;
    lastUsed().SQLName = path;
    QStringList read;
    if (!search::LoadEditorFile(path, read))
        return;
    // Must come before setLines: it empties the text and lifts the read-only state of a running
    // input help.
    ResetInputHelp(false);
    setLines(read);
    Rebuild->setChecked(true);
    ShowFileName();
}

// Saves the text under a chosen name. The path becomes the last used one only after the file was
// written, so a failed save leaves the earlier name in place.
void TFEditor::Speichern1Click() {
    const bool filter = mode_ == SqlEditorMode::Filter;
    const QString ext = filter ? QStringLiteral("fil") : QStringLiteral("sql");
    ui::FileChoice choice;
    const QFileInfo last(lastUsed().SQLName);
    choice.folder = last.absolutePath();
    if (lastUsed().SQLName.isEmpty() || !QFileInfo(choice.folder).isDir())
        choice.folder = database_ ? database_->state().DatabaseDir : QString();
    choice.filters = kLoadFilters.mid(0, 3);
    choice.filterIndex = filter ? 2 : 1;
    choice.defaultSuffix = ext;
    choice.title = filter ? QStringLiteral("Filter-Datei speichern") : QStringLiteral("SQL-Datei speichern");
    if (last.suffix().compare(ext, Qt::CaseInsensitive) == 0)
        choice.proposedName = last.fileName();
    QString path = ui::interaction().chooseSaveFile(choice);
    if (path.isEmpty())
        return;
    // A name without a suffix gets the one of the mode: "orte" becomes "orte.fil" for a filter and
    // "orte.sql" otherwise. A suffix typed by the user is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ext;
    if (!search::SaveEditorFile(path, lines())) {
        ui::interaction().showMessage(3, QStringLiteral("Die Datei %1 kann nicht geschrieben werden!").arg(path));
        return;
    }
    lastUsed().SQLName = path;
    ShowFileName();
}

// Puts the last used file into caption and grid label, so lastUsed().SQLName must be set before.
// It holds until the user next edits the text, when Memo1Change returns to the general caption.
void TFEditor::ShowFileName() {
    setWindowTitle(search::SqlEditorCaption(mode_, gridTableFile()) + QStringLiteral("   ") +
                   ShortenPathForDisplay(lastUsed().SQLName));
    const QString label = search::EditorFileLabel(lastUsed().SQLName);
    if (mode_ == SqlEditorMode::Filter) {
        LastFilterLabel = label;
        if (hooks.gridLabel)
            hooks.gridLabel(QStringLiteral(" Filter: ") + LastFilterLabel);
    } else {
        LastQueryName = label;
        if (hooks.gridLabel)
            hooks.gridLabel(QStringLiteral(" Abfrage: ") + LastQueryName);
    }
}

// Runs on the user's edits only. The text then no longer matches the file or query named in the
// labels, so caption and grid label go back to general wording; in filter mode without a table the
// label is left alone.
void TFEditor::Memo1Change() {
    UpdateCaption();
    if (!hooks.gridLabel)
        return;
    switch (mode_) {
    case SqlEditorMode::Query: hooks.gridLabel(QStringLiteral(" SQL-Abfrage: allgemein ")); break;
    case SqlEditorMode::Command: hooks.gridLabel(QStringLiteral(" Keine Ergebnismenge ")); break;
    case SqlEditorMode::Filter: {
        const QString file = gridTableFile();
        if (!file.isEmpty())
            hooks.gridLabel(QStringLiteral("Filter: ") + file);
        break;
    }
    }
}

void TFEditor::closeEvent(QCloseEvent* event) {
    // The window lives for the whole run; text, mode and the main query keep their state.
    hide();
    // Ignoring the event makes Qt treat the window as not closed, so it can be shown again.
    event->ignore();
}

// ------------------------------------------------------------------ the input help

bool TFEditor::inputHelpOn() const { return Eingabehilfe1->isChecked(); }

// Counts from 1, as the clause functions expect, whereas QTextCursor counts from 0. With a
// selection its start counts, and a caret before the first character gives 1.
int TFEditor::caretPos() const { return Memo1->textCursor().selectionStart() + 1; }

void TFEditor::HideHelpLists() {
    for (QWidget* w : {static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(ListBox2),
                       static_cast<QWidget*>(ListBox3), static_cast<QWidget*>(ListBox4), static_cast<QWidget*>(MaskEdit1)})
        w->hide();
}

// Clears the text and everything the input help has gathered: tables, aliases, fields and the
// state of the WHERE clause. With the template it starts over on an empty statement; without it
// the field is left open for normal typing.
void TFEditor::ResetInputHelp(bool withTemplate) {
    setLines({});
    Eingabehilfe1->setChecked(false);
    help_ = search::InputHelpState();
    placeFields_[0].clear();
    placeFields_[1].clear();
    placeTextFields_[0].clear();
    placeTextFields_[1].clear();
    ListBox1->clear();
    ListBox2->clear();
    HideHelpLists();
    Memo1->setReadOnly(false);
    Memo1->document()->setModified(false);
    if (!withTemplate)
        return;
    Eingabehilfe1->setChecked(true);
    Memo1->setReadOnly(true);
    setLines(search::SqlInputHelpTemplate());
    // The caret on the line after FROM.
    const search::ClauseBounds c = search::ComputeClauseBounds(Memo1->toPlainText());
    QTextCursor cursor = Memo1->textCursor();
    // The bounds count from 1 and the cursor from 0, so a bound of 20 becomes position 19.
    cursor.setPosition(c.b[3] - 1);
    Memo1->setTextCursor(cursor);
    Memo1->setFocus();
}

// Ends the input help but keeps the text and help_; StartInputHelp reads the tables anew from the
// text when the help is switched on again.
void TFEditor::InputHelpOff() {
    Eingabehilfe1->setChecked(false);
    Memo1->setReadOnly(false);
    HideHelpLists();
}

void TFEditor::Eingabehilfe1Click() {
    // The action has toggled its check already.
    Memo1->setReadOnly(Eingabehilfe1->isChecked());
    if (!Eingabehilfe1->isChecked()) {
        HideHelpLists();
        return;
    }
    const QString before = Memo1->toPlainText();
    if (!StartInputHelp()) {
        InputHelpOff();
        // setLines moves the caret and drops the undo history, so the old text is put back only if
        // it really differs.
        if (Memo1->toPlainText() != before)
            setLines(before.split(QLatin1Char('\n')));
    }
}

// Opens a table just long enough to read its field names into the list of the given place, 0 or 1.
// It is opened read-only and shared so that other users of the table are not shut out. The lists
// are cleared only after opening succeeded, so a failure leaves them as they were.
bool TFEditor::openPlace(int place, const QString& path) {
    db::Table table;
    const QFileInfo fi(path);
    table.setDatabaseName(fi.absolutePath());
    table.setTableName(fi.fileName());
    table.setReadOnly(true);
    table.setExclusive(false);
    try {
        table.open();
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(3, e.message());
        return false;
    }
    placeFields_[place].clear();
    placeTextFields_[place].clear();
    const db::TableDef def = table.definition();
    for (const db::FieldDef& fd : def.fields) {
        placeFields_[place] << fd.name;
        // These names are kept apart so that ListBoxClick can tell ClickField whether the chosen
        // field holds text; dates count as text here.
        if (fd.type == db::FieldType::Alpha || fd.type == db::FieldType::Memo || fd.type == db::FieldType::Date)
            placeTextFields_[place] << fd.name;
    }
    QListWidget* list = place == 0 ? ListBox1 : ListBox2;
    list->clear();
    list->addItems(placeFields_[place]);
    return true;
}

// Takes up the input help on a statement already in the field. It reads up to two tables from
// FROM, fills their field lists and works out where the WHERE clause stands. False means the
// clauses could not be located; the caller then switches the help off.
bool TFEditor::StartInputHelp() {
    help_.offers = 0;
    QString warning;
    const QString text = Memo1->toPlainText();
    if (search::LocateClauses(text, 1, &warning) < 0) {
        ui::interaction().showMessage(2, warning);
        return false;
    }
    // The tables of the FROM clause, each entry examined once: "name alias".
    const QStringList entries = search::ClauseBody(text, 4).trimmed().split(QLatin1Char(','));
    const QString dbDir = database_ ? database_->state().DatabaseDir : QString();
    for (int place = 0; place < 2 && place < entries.size(); ++place) {
        QString e = entries[place].trimmed();
        if (e.isEmpty())
            continue;
        // An alias is one character after a blank: "personen p" gives alias "p" and table
        // "personen". A single blank stands for no alias.
        if (e.size() > 2 && e.at(e.size() - 2) == QLatin1Char(' ')) {
            help_.alias[place] = e.right(1);
            e.chop(2);
        } else {
            help_.alias[place] = QStringLiteral(" ");
        }
        e.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
        e = e.trimmed();
        QString path = e;
        // A name with a slash is taken as a path. Any other is looked up in the database folder
        // with the suffix .db, so "orte" and "orte.dbf" both lead to "orte.db".
        if (!e.contains(QLatin1Char('/'))) {
            const int dot = int(e.indexOf(QLatin1Char('.')));
            path = QDir(dbDir).filePath((dot >= 0 ? e.left(dot) : e) + QStringLiteral(".db"));
        }
        ++help_.offers;
        help_.tableName[place] = e;
        if (QFileInfo::exists(path))
            openPlace(place, path);
    }
    // The states are those OfferAtCaret switches on: 1 expects a field, 2 an operator, 3 a value,
    // 4 a conjunction. A WHERE body shorter than two characters counts as empty and starts at 1;
    // otherwise a condition is taken to be there and a conjunction comes next.
    help_.whereState = search::ClauseBody(text, 6).trimmed().size() < 2 ? 1 : 4;
    Rebuild->setChecked(true);
    return true;
}

// Shows what fits the clause at the caret: fields in regions 2 and 8, a table choice in 4, and in
// 6 whatever whereState expects. If the clauses can no longer be located the input help ends and
// false is returned.
bool TFEditor::OfferAtCaret() {
    QString warning;
    const int region = search::LocateClauses(Memo1->toPlainText(), caretPos(), &warning);
    if (region < 0) {
        ui::interaction().showMessage(2, warning);
        InputHelpOff();
        return false;
    }
    HideHelpLists();
    switch (region) {
    case 2:
    case 8:
        ListBox1->show();
        // The second field list makes sense only once a second table has been taken up.
        ListBox2->setVisible(help_.offers >= 2);
        break;
    case 4: OfferTable(); break;
    case 6:
        switch (help_.whereState) {
        case 1:
            ListBox1->show();
            ListBox2->setVisible(help_.offers >= 2);
            break;
        case 2: ListBox3->show(); break;
        case 3: {
            // The hidden operator list still holds the entry chosen last. IS NULL and IS NOT NULL
            // take no value, so nothing is offered after them; for other operators a value can be
            // typed or a field clicked.
            const QListWidgetItem* op = ListBox3->currentItem();
            const QString opText = op ? op->text() : QString();
            if (opText != QStringLiteral("IS NULL") && opText != QStringLiteral("IS NOT NULL")) {
                MaskEdit1->clear();
                MaskEdit1->show();
                ListBox1->show();
                ListBox2->setVisible(help_.offers >= 2);
                MaskEdit1->setFocus();
            }
            break;
        }
        case 4: ListBox4->show(); break;
        default: break;
        }
        break;
    default: break;
    }
    return true;
}

// Adds a table to the FROM clause, two at the most. The count before the call is the place of the
// new table: with one table present it goes to place 1.
void TFEditor::OfferTable() {
    if (help_.offers >= 2)
        return;
    const int place = help_.offers++;
    ui::FileChoice choice;
    choice.title = QStringLiteral("Tabelle auswählen");
    choice.folder = database_ ? database_->state().DatabaseDir : QString();
    choice.filters = {QStringLiteral("Alle Dateien (*.*)"), QStringLiteral("SQL-Dateien (*.sql)"),
                      QStringLiteral("Filter-Dateien (*.fil)"), QStringLiteral("Tabellen (*.db)"),
                      QStringLiteral("dBae-Tabellen (*.dbf)")};
    choice.filterIndex = 3;
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty() || !help_.tableName[place].isEmpty())
        return;
    const search::InputHelpEdit e =
        search::ChooseTable(help_, Memo1->toPlainText(), place, path, database_ ? database_->state().DatabaseDir : QString());
    if (!e.changed) {
        if (!e.message.isEmpty())
            ui::interaction().showMessage(2, e.message);
        return;
    }
    // The table is opened before the edit reaches the text, so one that cannot be opened is not
    // written into the statement.
    if (!openPlace(place, path))
        return;
    applyEdit(e);
}

void TFEditor::applyEdit(const search::InputHelpEdit& e) {
    if (!e.changed)
        return;
    setLines(e.text.split(QLatin1Char('\n')));
    QTextCursor cursor = Memo1->textCursor();
    // The caret of an edit counts from 1: 8 becomes position 7. The clamp keeps it inside the new
    // text, since setPosition does not accept a place beyond the end; it has to follow setLines,
    // which resets the caret.
    cursor.setPosition(std::clamp(e.caret - 1, 0, int(e.text.size())));
    Memo1->setTextCursor(cursor);
    Memo1->setFocus();
}

// Passes the clicked entry to the function for its list, which works out the new text from the
// caret and help_. A message without a change is shown and leaves the lists open for another
// choice.
void TFEditor::ListBoxClick(int list, const QString& entry) {
    const QString text = Memo1->toPlainText();
    search::InputHelpEdit e;
    if (list <= 1) {
        const bool isText = placeTextFields_[list].contains(entry);
        e = search::ClickField(help_, text, caretPos(), list, entry, isText);
        if (e.askFieldAgain) {
            if (!ui::interaction().askOkCancel(e.message, ui::QuestionKind::Warning))
                return;
            // The first call only raised a question. After OK the same click is repeated with the
            // confirmation set; Cancel leaves text and lists as they are.
            e = search::ClickField(help_, text, caretPos(), list, entry, isText, true);
        }
    } else if (list == 2) {
        e = search::ClickOperator(help_, text, caretPos(), entry);
    } else {
        e = search::ClickConjunction(help_, text, caretPos(), entry);
    }
    if (!e.message.isEmpty() && !e.changed) {
        ui::interaction().showMessage(0, e.message);
        Memo1->setFocus();
        return;
    }
    applyEdit(e);
    if (list <= 1) {
        ListBox1->hide();
        ListBox2->hide();
        // State 4 means the condition is complete, a field having served as the value, so the
        // input for a typed value is no longer needed.
        if (help_.whereState == 4)
            MaskEdit1->hide();
    } else {
        (list == 2 ? ListBox3 : ListBox4)->hide();
    }
}

// Takes the typed value into the condition. If it is not accepted the input stays open with its
// text, so it can be corrected.
void TFEditor::MaskEdit1Enter() {
    const search::InputHelpEdit e = search::EnterValue(help_, Memo1->toPlainText(), caretPos(), MaskEdit1->text());
    if (!e.changed) {
        if (!e.message.isEmpty())
            ui::interaction().showMessage(0, e.message);
        return;
    }
    applyEdit(e);
    MaskEdit1->hide();
    ListBox1->hide();
    ListBox2->hide();
}

// While the input help is on, keys other than caret movements are held back from the text, so it
// changes only through the help's edits. Esc just hides the lists; the help itself stays on.
bool TFEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyPress && inputHelpOn()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            HideHelpLists();
            return true;
        }
        // Moving the caret moves it; any other key asks what the clause offers.
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: return false;
        default: break;
        }
        OfferAtCaret();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// With a database the last file name is shared through its state, otherwise it is held by the
// editor. A name stored before setDatabase is not carried over.
familydb::DatabaseState& TFEditor::lastUsed() { return database_ ? database_->state() : ownLastUsed_; }
