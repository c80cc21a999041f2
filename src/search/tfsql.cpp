/*
 * Lets the user search persons by a key and terms, shows the matches in a grid and passes them on
 * as a list, a table or the text of the statement. A search builds a statement from the input
 * boxes, runs it through the window's own query and copies the rows into the grid's model, which
 * then serves the display alone. The query stays open afterwards because the list and table
 * outputs read it again. The statement, key and terms of a search are kept apart from the boxes,
 * which may be edited meanwhile. Settings and term history are read when the window is shown and
 * written when it closes.
 */
#include "search/tfsql.h"
#include "common/safefilewriter.h"

#include "common/dates.h"
#include "commonwin/windowplacefile.h"
#include "familydb/bulkservices.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/personpage.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "search/predefinedlists.h"
#include "settings/inifile.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

namespace f = familydb::fields;

// Looked up in the folder of the current database, so the remembered key, terms and window size
// belong to that database.
const QString kIniFile = QStringLiteral("VLNFSQL.ini");
const QString kFsqlSection = QStringLiteral("FSQL");

// Restores the cursor and the button whatever the outcome of a search.
struct SearchBusy {
    // Not owned; the button must outlive the guard, whose destructor uses it again.
    QPushButton* button;
    explicit SearchBusy(QPushButton* b) : button(b) {
        // Qt stacks override cursors, so this call needs exactly one restore, which the destructor
        // makes.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        button->setEnabled(false);
    }
    ~SearchBusy() {
        button->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor twice for one change.
    SearchBusy(const SearchBusy&) = delete;
    SearchBusy& operator=(const SearchBusy&) = delete;
};

}  // namespace

// The rows of one search, read once; the grid pages through them without the query.
class TFSQL::ResultModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Both are public for reading, but change them through reset(), or the view won't notice. The
    // value at position c of a row belongs to columns[c].
    QStringList columns;
    QList<QStringList> rows;
    void reset(QStringList c, QList<QStringList> r) {
        beginResetModel();
        columns = std::move(c);
        rows = std::move(r);
        endResetModel();
    }
    // The table is flat: a valid parent is a cell, and cells have no children, so Qt expects 0 for
    // it.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // value() gives an empty list or string when a position is out of range, so an outdated
        // index shows blank.
        return rows.value(index.row()).value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        // Row headers count from 1, like the record number in the status line.
        return o == Qt::Horizontal ? QVariant(columns.value(section)) : QVariant(section + 1);
    }
};

// Builds the widgets first and connects their signals last, so filling in the initial state runs
// no handler.
TFSQL::TFSQL(QWidget* parent) : QWidget(parent, Qt::Window), query_(std::make_unique<db::Query>()) {
    setObjectName(QStringLiteral("FSQL"));
    setWindowTitle(QStringLiteral("Personensuche über Abfrage"));
    resize(552, 400);
    auto* layout = new QVBoxLayout(this);
    MainMenu = new QMenuBar(this);
    layout->setMenuBar(MainMenu);
    QMenu* result = MainMenu->addMenu(QStringLiteral("Ergebnis"));
    result->setObjectName(QStringLiteral("Ergebnis1"));
    QMenu* list = result->addMenu(QStringLiteral("als Liste ausgeben"));
    list->setObjectName(QStringLiteral("alsListeausgeben1"));
    const std::pair<const char*, int> kinds[] = {
        {"Hochformat", search::PersonSearchPortrait},
        {"Querformat", search::PersonSearchLandscape},
        {"CSV-Datei (*.txt)", search::PersonSearchCsv}};
    for (const auto& [caption, tag] : kinds) {
        // The tag is copied into the lambda, for the loop variable is gone when the menu entry is
        // used.
        QAction* a = list->addAction(QString::fromUtf8(caption), this, [this, t = tag] { alsListeausgeben1Click(t); });
        a->setObjectName(QStringLiteral("alsListe") + QString::number(tag));
    }
    result->addAction(QStringLiteral("als Tabelle abspeichern ..."), this, [this] { alsTabelleabspeichern1Click(); })
        ->setObjectName(QStringLiteral("alsTabelleabspeichern1"));
    Abfrage1 = MainMenu->addMenu(QStringLiteral("Abfrage"));
    Abfrage1->setObjectName(QStringLiteral("Abfrage1"));
    Abfrage1->addAction(QStringLiteral("Anzeigen"), this, [this] { anzeigen1Click(); })
        ->setObjectName(QStringLiteral("anzeigen1"));
    Abfrage1->addAction(QStringLiteral("Ausgeben"), this, [this] { ausgeben1Click(); })
        ->setObjectName(QStringLiteral("ausgeben1"));
    // Stays locked until AnwendenBtnClick() has built a usable statement.
    Abfrage1->setEnabled(false);

    auto* keyLine = new QHBoxLayout;
    keyLine->addWidget(new QLabel(QStringLiteral("Suchschlüssel:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Without this, Enter would add the typed text to the list; the entries are to come from the
    // key texts alone, and in the term box from the history.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    keyLine->addWidget(ComboBox1, 1);
    mKekule = new QCheckBox(QStringLiteral("nur Kekule-Pers."), this);
    mKekule->setObjectName(QStringLiteral("mKekule"));
    keyLine->addWidget(mKekule);
    layout->addLayout(keyLine);

    auto* termLine = new QHBoxLayout;
    termLine->addWidget(new QLabel(QStringLiteral("Suchbegriffe:"), this));
    Edit1 = new QComboBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEditable(true);
    Edit1->setInsertPolicy(QComboBox::NoInsert);
    termLine->addWidget(Edit1, 1);
    AnwendenBtn = new QPushButton(QStringLiteral("Suchen"), this);
    AnwendenBtn->setObjectName(QStringLiteral("AnwendenBtn"));
    AnwendenBtn->setDefault(true);
    Button4 = new QPushButton(QStringLiteral("Liste Löschen"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->hide();
    termLine->addWidget(AnwendenBtn);
    termLine->addWidget(Button4);
    layout->addLayout(termLine);

    model_ = new ResultModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    layout->addWidget(DBGrid1, 1);

    auto* parents = new QHBoxLayout;
    VatMemo = new QLabel(this);
    VatMemo->setObjectName(QStringLiteral("VatMemo"));
    MutMemo = new QLabel(this);
    MutMemo->setObjectName(QStringLiteral("MutMemo"));
    parents->addWidget(VatMemo, 1);
    parents->addWidget(MutMemo, 1);
    layout->addLayout(parents);
    auto* status = new QHBoxLayout;
    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    status->addWidget(StatusPanel0, 1);
    status->addWidget(StatusPanel1, 1);
    layout->addLayout(status);
    resetParents();

    connect(AnwendenBtn, &QPushButton::clicked, this, [this] { AnwendenBtnClick(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
    // The Kekule choice is part of the statement, so changing it outdates the statement just as a
    // new key does. clicked comes from the user only, not from setChecked() in LoadSettings().
    connect(mKekule, &QCheckBox::clicked, this, [this] { ComboBox1Change(); });
    connect(Edit1, &QComboBox::editTextChanged, this, [this] { Edit1Change(); });
    // Focus reaches the inner line edit, not the combo box, so that is where eventFilter() has to
    // listen.
    Edit1->lineEdit()->installEventFilter(this);
    connect(Edit1->lineEdit(), &QLineEdit::returnPressed, this, [this] { AnwendenBtnClick(); });
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) { DBGrid1CellClick(i.row()); });
    // Has to come after setModel(), which gives the view a new selection model. It also follows
    // the keyboard, whereas a click additionally hands the person to the main window.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { QueryADataSourceDataChange(current.row()); });
}

// Must be defined here, where db::Query is a complete type; the header only declares it.
TFSQL::~TFSQL() {
    if (query_)
        query_->close();
}

// The same pointer again keeps the result. Any other, null included, closes the query and empties
// the grid, since the rows came from the former database.
void TFSQL::setDatabase(familydb::FamilyDatabase* database) {
    if (database == database_)
        return;
    database_ = database;
    query_->close();
    model_->reset({}, {});
}

// Empty without a database, which LoadSettings() and SaveSettings() take as nothing to do.
QString TFSQL::settingsPath() const {
    return database_ ? QDir(database_->state().DatabaseDir).filePath(kIniFile) : QString();
}

void TFSQL::ShowSearch() {
    // Each opening fills the key box anew: twenty keys, never more.
    const QString typed = ComboBox1->currentText();
    {
        // Refilling isn't a change of key: unblocked, it would run ComboBox1Change() and lock the
        // statement menu.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(search::PersonSearchKeyTexts());
        // clear() empties the edit line and the first item added becomes current, so the text is
        // saved before and put back last.
        ComboBox1->setEditText(typed);
    }
    // Must come before the term box is refilled below, because the text kept there is the one
    // loaded here. With a database the saved key and terms thus replace what was typed; without
    // one the typed text stays.
    LoadSettings();
    if (database_)
        history_.load(database_->state().DatabaseDir);
    {
        const QSignalBlocker block(Edit1);
        const QString terms = Edit1->currentText();
        Edit1->clear();
        Edit1->addItems(history_.texts());
        Edit1->setEditText(terms);
    }
    Button4->setVisible(!history_.texts().isEmpty());
    show();
    raise();
    activateWindow();
}

void TFSQL::LoadSettings() {
    const QString path = settingsPath();
    if (path.isEmpty())
        return;
    const settings::IniFile ini(path);
    const QSignalBlocker blockKey(ComboBox1);
    const QSignalBlocker blockTerms(Edit1);
    // With nothing saved, the box shows the text for no key chosen, which Edit1Enter() warns
    // about.
    ComboBox1->setEditText(ini.readString(kFsqlSection, QStringLiteral("Item"), search::NoKeyChosenText));
    Edit1->setEditText(ini.readString(kFsqlSection, QStringLiteral("Edit"), QStringLiteral("A")));
    mKekule->setChecked(ini.readBool(kFsqlSection, QStringLiteral("mKekule"), false));
    // The size repeats the one in the constructor; change both together.
    commonwin::ReadWindowSize(&ini, kFsqlSection, *this, {.size = QSize(552, 400), .least = QSize(200, 150)});
}

void TFSQL::SaveSettings() {
    const QString path = settingsPath();
    // The path is empty exactly when database_ is null, so the pointer can be used after the first
    // test.
    if (path.isEmpty() || !database_->isDatabaseOpen())
        return;
    settings::IniFile ini(path);
    ini.writeString(kFsqlSection, QStringLiteral("Item"), ComboBox1->currentText());
    ini.writeString(kFsqlSection, QStringLiteral("Edit"), Edit1->currentText());
    ini.writeBool(kFsqlSection, QStringLiteral("mKekule"), mKekule->isChecked());
    commonwin::WriteWindowSize(ini, kFsqlSection, size());
    // A failed write is reported but doesn't end the method; the history is still saved.
    if (!ini.trySave())
        ui::interaction().showMessage(2, QStringLiteral("Ini-Datei VLNFSQL.ini kann nicht geschrieben werden!"));
    // A history that cannot be saved is kept for this run.
    history_.save(database_->state().DatabaseDir);
}

// Runs one search: clears the old result, builds the statement, opens the query, fills the grid
// and then adds the terms to the history. The terms are added even if nothing was found, but not
// after a faulty statement or a database error.
void TFSQL::AnwendenBtnClick() {
    if (!database_ || !database_->isDatabaseOpen() || !database_->ATab)
        return;
    // A hook that isn't set counts as idle.
    if (hooks.tablesIdle && !hooks.tablesIdle())
        return;
    ui::Interaction& ui = ui::interaction();
    SearchBusy busy(AnwendenBtn);
    // The old result goes before the new statement is built, so a search that fails doesn't leave
    // earlier rows under the new input.
    query_->close();
    model_->reset({}, {});
    search::PersonSearchRequest request;
    request.keyText = ComboBox1->currentText();
    request.termsText = Edit1->currentText();
    request.kekuleOnly = mKekule->isChecked();
    // An open Kekule table supplies its own path; otherwise the path is put together from the
    // database folder and the table name. It stays empty when the box isn't ticked.
    if (request.kekuleOnly && database_->KekTab)
        request.kekuleTablePath = database_->KekTab->filePath();
    else if (request.kekuleOnly)
        request.kekuleTablePath = QDir(database_->state().DatabaseDir).filePath(database_->state().KekTableName);
    statement_ = search::BuildSelectStatement(database_->ATab->definition(), request);
    if (!statement_.problem.isEmpty()) {
        ui.showMessage(2, statement_.problem);
        return;
    }
    // Unlocked before the query runs, so the statement can be looked at even if the database
    // rejects it.
    Abfrage1->setEnabled(true);
    try {
        search::PrepareQuery(*query_, database_->state().DatabaseDir, statement_);
        query_->open();
        fillGrid();
    } catch (const db::DbError& e) {
        query_->close();
        ui.showMessage(3, e.message());
        return;
    }
    // Noted only after success: the heading of a printed list names the search that gave the rows,
    // whatever the boxes hold by then.
    searchedKey_ = request.keyText;
    searchedTerms_ = request.termsText;
    if (model_->rows.isEmpty())
        ui.showMessage(1, QStringLiteral("Nichts gefunden"));
    else
        StatusPanel1->setText(QStringLiteral("Ergebnis: ") + QString::number(model_->rows.size()) +
                              QStringLiteral(" Datensätze"));
    // History and box get the trimmed text, while the request above used the terms as typed.
    const QString terms = Edit1->currentText().trimmed();
    history_.add(terms);
    {
        // Unblocked, the refill would run Edit1Change() and wipe the parents and the result count
        // that have just been set.
        const QSignalBlocker block(Edit1);
        Edit1->clear();
        Edit1->addItems(history_.texts());
        Edit1->setEditText(terms);
    }
    Button4->setVisible(!history_.texts().isEmpty());
    ui.beep();
}

// Reads the whole result into strings in one pass, leaves the query on its first row for the
// outputs, then shows the rows.
void TFSQL::fillGrid() {
    QStringList columns = query_->fieldNames();
    // Decided once per column by its name; dates[c] matches columns[c] in the loop below.
    QList<bool> dates;
    for (const QString& column : std::as_const(columns))
        dates << search::IsDateColumn(column);
    QList<QStringList> rows;
    for (query_->first(); !query_->eof(); query_->next()) {
        QStringList row;
        row.reserve(columns.size());
        // The dates as a user reads them ("12.04.1998", "1816"), not in their stored form.
        for (int c = 0; c < columns.size(); ++c)
            row << (dates[c] ? ShownDate(query_->value(c).toString()) : query_->value(c).toString());
        rows << row;
    }
    if (!query_->isEmpty())
        query_->first();
    // The local lists are moved away here; use model_ from this line on.
    model_->reset(std::move(columns), std::move(rows));
    DBGrid1->resizeColumnsToContents();
    // Caps the fitted width at 160 pixels: a column of 300 becomes 160, one of 90 stays 90.
    for (int c = 0; c < model_->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, std::min(DBGrid1->columnWidth(c), 160));
    // Making row 0 current triggers QueryADataSourceDataChange(), which shows its parents, so the
    // model must be filled before.
    if (!model_->rows.isEmpty())
        DBGrid1->selectRow(0);
}

int TFSQL::rowCount() const { return int(model_->rows.size()); }

// Returns 0 when there is no PN column, when the row is out of range (-1 included) or when the
// cell is no number; callers take 0 as no person.
int TFSQL::rowPerson(int row) const {
    const int c = int(model_->columns.indexOf(f::PN));
    return c < 0 ? 0 : model_->rows.value(row).value(c).toInt();
}

// An unknown column gives index -1 and so an empty string. Dates come back in the form shown, not
// as stored.
QString TFSQL::cellText(int row, const QString& column) const {
    return model_->rows.value(row).value(int(model_->columns.indexOf(column)));
}

// The statement no longer fits the input, so its menu is locked until the next search; the rows
// stay.
void TFSQL::ComboBox1Change() { Abfrage1->setEnabled(false); }

// Clears the labels around the grid only; rows and statement stay until the next search.
void TFSQL::Edit1Change() {
    resetParents();
    StatusPanel0->clear();
    StatusPanel1->clear();
}

void TFSQL::Edit1Enter() {
    if (ComboBox1->currentText().trimmed() == search::NoKeyChosenText)
        ui::interaction().showMessage(2, QStringLiteral("Es ist kein Suchschlüssel ausgewählt!"));
}

void TFSQL::Button4Click() {
    history_.clear();
    // The typed terms survive the clearing, and blocking keeps Edit1Change() from wiping the
    // labels meanwhile.
    const QSignalBlocker block(Edit1);
    const QString terms = Edit1->currentText();
    Edit1->clear();
    Edit1->setEditText(terms);
    Button4->hide();
}

void TFSQL::resetParents() {
    VatMemo->setText(QStringLiteral("Vater:"));
    MutMemo->setText(QStringLiteral("Mutter:"));
}

// row counts from 0 and is -1 without a current row. Row 4 of 20 shows as "Datensatz 5 von 20";
// with -1 the text is emptied and no parents are looked up.
void TFSQL::QueryADataSourceDataChange(int row) {
    const int rows = rowCount();
    StatusPanel0->setText(rows > 0 && row >= 0 ? QStringLiteral("Datensatz ") + QString::number(row + 1) +
                                                     QStringLiteral(" von ") + QString::number(rows)
                                               : QString());
    const int pn = rowPerson(row);
    if (pn <= 0 || !database_)
        return;
    const familydb::ParentNumbers parents = familydb::LookupParents(*database_, pn);
    VatMemo->setText(QStringLiteral("Vater: ") + familydb::PersonLine(*database_, parents.father));
    MutMemo->setText(QStringLiteral("Mutter: ") + familydb::PersonLine(*database_, parents.mother));
}

void TFSQL::DBGrid1CellClick(int row) {
    const int pn = rowPerson(row);
    if (pn > 0 && hooks.displayPerson)
        hooks.displayPerson(pn);
}

void TFSQL::alsListeausgeben1Click(int tag) {
    ui::Interaction& ui = ui::interaction();
    if (!database_)
        return;
    // The list is written from the query, not from the grid's rows, so rows on display aren't
    // enough: the query must still be open.
    if (rowCount() == 0 || !query_->isActive()) {
        ui.showMessage(2, QStringLiteral("Keine Ergebnismenge!"));
        return;
    }
    reports::ReportOutput* out = hooks.report ? hooks.report() : nullptr;
    if (!out)
        return;
    // The program's temporary folder if one is set, otherwise the database folder.
    const QString folder = Program().TempDir.isEmpty() ? database_->state().DatabaseDir : Program().TempDir;
    try {
        search::WritePersonSearchList(*out, ui, *query_, tag, search::PersonSearchTitle(database_->state().DatabaseDir),
                                      search::PersonSearchHeading(searchedKey_, searchedTerms_), folder);
    } catch (const std::exception& e) {
        ui.showMessage(3, QStringLiteral("Die Liste konnte nicht erstellt werden:\r\n\r\n") +
                              QString::fromLocal8Bit(e.what()));
    }
}

void TFSQL::alsTabelleabspeichern1Click() {
    ui::Interaction& ui = ui::interaction();
    // Asks only for an open query, not for rows, unlike the list output.
    if (!database_ || !query_->isActive()) {
        ui.showMessage(2, QStringLiteral("Kein SQL-Ergebnis vorhanden"));
        return;
    }
    ui::FileChoice choice;
    choice.title = QStringLiteral("Tabelle speichern");
    choice.folder = database_->state().DatabaseDir;
    choice.proposedName = QStringLiteral("SQLAbfrage1.db");
    choice.filters = {QStringLiteral("Tabellen (*.db)"), QStringLiteral("Alle Dateien (*)")};
    choice.defaultSuffix = QStringLiteral("db");
    const QString path = ui.chooseSaveFile(choice);
    if (path.isEmpty())
        return;
    // An earlier output may have moved the query, so saving starts from the first row, and the
    // query is put back there afterwards.
    query_->first();
    familydb::SaveQueryAsTable(*database_, *query_, path);
    query_->first();
}

void TFSQL::anzeigen1Click() {
    const QString text = statement_.lines.join(QStringLiteral("\r\n"));
    ui::interaction().showMessage(1, text.isEmpty() ? QStringLiteral("(leer)") : text);
}

void TFSQL::ausgeben1Click() {
    if (!database_)
        return;
    const QString path = QDir(database_->state().DatabaseDir).filePath(QStringLiteral("SQL_Abf.txt"));
    SafeFileWriter file(path);
    if (!file.open()) {
        ui::interaction().showMessage(2, QStringLiteral("Die Datei ") + path +
                                             QStringLiteral(" kann nicht geschrieben werden!"));
        return;
    }
    // UTF-8 with plain line feeds and one at the end, unlike the message in anzeigen1Click(),
    // which joins with carriage return and line feed.
    file.write((statement_.lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!file.commit()) {
        ui::interaction().showMessage(2, QStringLiteral("Die Datei ") + path +
                                             QStringLiteral(" kann nicht geschrieben werden!"));
        return;
    }
    // Reached only after a successful commit. Without an opener set, the file is written and
    // nothing is opened.
    if (reports::ReportOutput::FileOpener)
        reports::ReportOutput::FileOpener(path);
}

bool TFSQL::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1->lineEdit() && event->type() == QEvent::FocusIn)
        Edit1Enter();
    // The event is passed on; returning true would keep the focus event from the line edit.
    return QWidget::eventFilter(watched, event);
}

// Settings are saved here and not in the destructor, so a window destroyed without being closed
// doesn't save them. The model isn't reset, so the grid keeps its rows.
void TFSQL::closeEvent(QCloseEvent* event) {
    query_->close();
    SaveSettings();
    QWidget::closeEvent(event);
}
