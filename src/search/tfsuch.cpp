/*
 * Leads the user in five steps from a table, its result fields and condition fields to a search, a
 * search with replacement or an SQL text. step_ holds the position and Schritte() sets up the page
 * for it. ListBox2 is shared by the pages: going forward, its entries are taken over into
 * searchTableName_, resultFields_ and conditionFields_; going back, it is refilled from them. The
 * last step either runs the search in one go or, with confirmation, keeps it in stepRun_, which
 * halts at hits until the user continues or replaces. Both ways end by handing the result table's
 * path to a hook.
 */
#include "search/tfsuch.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

namespace t = familydb::tables;

// Puts the widgets of all steps into one layout; SetButtons() later shows, hides or locks them by
// step.
TFSuch::TFSuch(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FSuch"));
    setWindowTitle(QStringLiteral("SuchExperte"));
    resize(620, 440);
    auto* outer = new QVBoxLayout(this);
    StepLabel = new QLabel(this);
    InstructionLabel = new QLabel(this);
    TableLabel = new QLabel(this);
    auto* head = new QHBoxLayout;
    head->addWidget(StepLabel);
    head->addWidget(InstructionLabel, 1);
    outer->addLayout(head);
    outer->addWidget(TableLabel);
    auto* lists = new QHBoxLayout;
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Several entries can be moved at once. In step 1, where a single table is wanted,
    // FwdBtnClick() does the checking.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* moves = new QVBoxLayout;
    IncludeBtn = new QPushButton(QStringLiteral(">"), this);
    IncAllBtn = new QPushButton(QStringLiteral(">>"), this);
    ExcludeBtn = new QPushButton(QStringLiteral("<"), this);
    ExAllBtn = new QPushButton(QStringLiteral("<<"), this);
    moves->addStretch(1);
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        moves->addWidget(b);
    moves->addStretch(1);
    lists->addWidget(ListBox1, 1);
    lists->addLayout(moves);
    lists->addWidget(ListBox2, 1);
    outer->addLayout(lists, 1);
    // The two rows are a placeholder; step 4 sets one per condition field. The column order is
    // fixed: SuchBtnClick() reads 0 as field name, 1 as search text and 2 as replacement.
    StringGrid1 = new QTableWidget(2, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Feldname"), QStringLiteral("Suchen nach"), QStringLiteral("Ersetzen durch")});
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(StringGrid1, 1);
    EmptyLabel = new QLabel(QStringLiteral(">< = leeres Feld         <> = nicht leeres Feld"), this);
    outer->addWidget(EmptyLabel);
    HitEdit = new QLineEdit(this);
    HitEdit->setObjectName(QStringLiteral("HitEdit"));
    HitEdit->setReadOnly(true);
    outer->addWidget(HitEdit);
    auto* method = new QHBoxLayout;
    const char* names[3] = {"Suchen", "Suchen/Ersetzen", "SQL-Abfrage"};
    // The index is the meaning: 0 search, 1 replace, 2 SQL, tested that way in the other methods.
    // Radio buttons with the same parent exclude one another without a group.
    for (int i = 0; i < 3; ++i) {
        Method[i] = new QRadioButton(QString::fromUtf8(names[i]), this);
        method->addWidget(Method[i]);
        connect(Method[i], &QRadioButton::clicked, this, [this] { RGrp1Click(); });
    }
    // setChecked() doesn't emit clicked, so RGrp1Click() isn't run here.
    Method[0]->setChecked(true);
    ConfirmBox = new QCheckBox(QStringLiteral("mit Bestätigung"), this);
    CaseBox = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung"), this);
    CaseBox->setChecked(true);
    method->addWidget(ConfirmBox);
    method->addWidget(CaseBox);
    outer->addLayout(method);
    auto* buttons = new QHBoxLayout;
    BackBtn = new QPushButton(QStringLiteral("<  Zurück"), this);
    FwdBtn = new QPushButton(QStringLiteral("Weiter  >"), this);
    SuchBtn = new QPushButton(QStringLiteral("Start"), this);
    AbortBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    ContBtn = new QPushButton(QStringLiteral("Weitersuchen"), this);
    ContBtn->setObjectName(QStringLiteral("ContBtn"));
    ReplBtn = new QPushButton(QStringLiteral("Ersetzen"), this);
    ReplBtn->setObjectName(QStringLiteral("ReplBtn"));
    buttons->addStretch(1);
    for (QPushButton* b : {ContBtn, ReplBtn, BackBtn, FwdBtn, SuchBtn, AbortBtn})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    connect(IncludeBtn, &QPushButton::clicked, this, [this] {
        QStringList chosen;
        for (QListWidgetItem* i : ListBox1->selectedItems())
            chosen << i->text();
        // The entries are copied, not moved: they stay in ListBox1, and include() sees to
        // duplicates.
        include(chosen);
    });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] {
        QStringList all;
        for (int i = 0; i < ListBox1->count(); ++i)
            all << ListBox1->item(i)->text();
        include(all);
    });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] {
        // selectedItems() returns a list of its own, so items can be deleted while it is walked;
        // deleting an item also takes it out of the list box.
        for (QListWidgetItem* i : ListBox2->selectedItems()) {
            if (i->text() == familydb::fields::PN) {
                ui::interaction().showMessage(2, QStringLiteral("PN kann nicht entfernt werden!"));
                // Only PN is refused; other selected entries are still removed.
                continue;
            }
            delete i;
        }
        SetButtons();
    });
    connect(ExAllBtn, &QPushButton::clicked, this, [this] {
        ListBox2->clear();
        SetButtons();
    });
    connect(BackBtn, &QPushButton::clicked, this, [this] { BackBtnClick(); });
    connect(FwdBtn, &QPushButton::clicked, this, [this] { FwdBtnClick(); });
    connect(SuchBtn, &QPushButton::clicked, this, [this] { SuchBtnClick(); });
    connect(AbortBtn, &QPushButton::clicked, this, [this] { close(); });
    connect(ContBtn, &QPushButton::clicked, this, [this] { ContBtnClick(); });
    connect(ReplBtn, &QPushButton::clicked, this, [this] { ReplBtnClick(); });
    ContBtn->hide();
    ReplBtn->hide();
}

// Ends a run that is still halted while the table it was started on, the wizard's own, still
// exists; members are destroyed after this body.
TFSuch::~TFSuch() {
    if (stepRun_)
        stepRun_->finish();
}

// Maps file name to full path for the tables two other windows show. A hook that is unset or
// returns nothing adds no entry; if both show the same file name, the reload window's path wins,
// being inserted last.
QHash<QString, QString> TFSuch::windowTables() const {
    QHash<QString, QString> tables;
    for (const auto& hook : {hooks.lookupWindowTable, hooks.reloadWindowTable}) {
        const QString path = hook ? hook() : QString();
        if (!path.isEmpty())
            tables.insert(QFileInfo(path).fileName(), path);
    }
    return tables;
}

// The names on offer whatever other windows show. tableNamed() also uses this list to decide
// whether a name may be opened from another window's folder.
QStringList TFSuch::fixedTables() const {
    QStringList names{t::Ahnen, t::Ehen, t::LebPhasen, t::Medien, t::Verbund};
    if (database_)
        names << database_->state().KekTableName;
    names << t::Orte << QStringLiteral("TERLAND.DB");
    return names;
}

QStringList TFSuch::offeredTables() const {
    QStringList names = fixedTables();
    // The tables the lookup window and the reload-list window show, each once.
    for (const auto& hook : {hooks.lookupWindowTable, hooks.reloadWindowTable}) {
        const QString path = hook ? hook() : QString();
        const QString name = QFileInfo(path).fileName();
        // Case is ignored, so a window showing terland.db adds nothing beside TERLAND.DB. An empty
        // path gives an empty name and is passed over.
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

// Returns the wizard's own table, opened, or null without a database or when opening fails, the
// latter after a message. The wizard keeps ownership, and asking for another name destroys the
// object, so don't hold the pointer across calls.
db::Table* TFSuch::tableNamed(const QString& name) {
    if (!database_)
        return nullptr;
    if (ownTable_ && ownTable_->isActive() && ownTable_->tableName().compare(name, Qt::CaseInsensitive) == 0)
        return ownTable_.get();
    // A table object of the wizard's own: the walk neither moves nor re-orders the cursors
    // the main window shows, and the main window reads the changes after a run.
    QString folder = database_->state().DatabaseDir;
    const QHash<QString, QString> shown = windowTables();
    QString windowTable;
    // Walked instead of looked up, because a QHash lookup would respect case.
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            windowTable = it.value();
    // A fixed name takes precedence: if a window shows a table of the same name elsewhere, the
    // folder is still chosen by the branches below or stays the database folder.
    if (!windowTable.isEmpty() && !fixedTables().contains(name, Qt::CaseInsensitive))
        folder = QFileInfo(windowTable).absolutePath();
    else if (name.compare(t::Orte, Qt::CaseInsensitive) == 0)
        folder = database_->state().LookupDir;
    else if (name.compare(QStringLiteral("TERLAND.DB"), Qt::CaseInsensitive) == 0)
        folder = database_->state().PlaceReloadDir;
    ownTable_ = std::make_unique<db::Table>();
    ownTable_->setDatabaseName(folder);
    ownTable_->setTableName(name);
    // Opened shared, as the main window may have the same table open.
    ownTable_->setExclusive(false);
    try {
        ownTable_->open();
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(3, e.message());
        ownTable_.reset();
        return nullptr;
    }
    return ownTable_.get();
}

// Keeps the order in which entries are added and skips those already there: adding PN and one new
// field to a list that holds PN adds just the field.
void TFSuch::include(const QStringList& entries) {
    for (const QString& e : entries)
        if (ListBox2->findItems(e, Qt::MatchExactly).isEmpty())
            ListBox2->addItem(e);
    SetButtons();
}

// Derives the state of the buttons and boxes from step_ and the list counts, so call it after
// changing either. It also hides the buttons of a halted run; SearchStop() shows them again.
void TFSuch::SetButtons() {
    HitEdit->clear();
    HitEdit->setVisible(step_ >= 4);
    ContBtn->hide();
    ReplBtn->hide();
    // Step 1 wants exactly one table, so taking all is locked there.
    IncAllBtn->setEnabled(ListBox1->count() > 0 && step_ != 1);
    ExAllBtn->setEnabled(ListBox2->count() > 0);
    FwdBtn->setVisible(step_ <= 4);
    SuchBtn->setVisible(step_ == 5);
    ListBox1->setEnabled(step_ <= 3);
    ListBox2->setEnabled(step_ <= 3);
    StringGrid1->setVisible(step_ >= 4);
    EmptyLabel->setVisible(step_ >= 4);
    for (QRadioButton* r : Method)
        r->setVisible(step_ == 5);
    // An SQL text is only built, not run against the rows, so there is nothing to confirm.
    ConfirmBox->setVisible(step_ == 5 && !Method[2]->isChecked());
    CaseBox->setVisible(step_ == 5);
    BackBtn->setEnabled(step_ > 1);
}

void TFSuch::StartWizard() {
    step_ = 1;
    Schritte(true);
    show();
    raise();
    activateWindow();
}

// Sets up the page for step_, which the caller has already changed. With forward set, ListBox2
// still holds the choice made on the page before, which is taken over here; otherwise
// BackBtnClick() has already refilled it for this page and it must not be cleared.
void TFSuch::Schritte(bool forward) {
    StepLabel->setText(QString::number(step_) + QStringLiteral(". Schritt:"));
    switch (step_) {
    case 1:
        InstructionLabel->setText(QStringLiteral("Wählen Sie die gewünschte Suchtabelle aus"));
        TableLabel->clear();
        StringGrid1->clearContents();
        StringGrid1->setRowCount(2);
        ListBox1->clear();
        ListBox1->addItems(offeredTables());
        // Coming back, the box holds the table chosen earlier, so the user can go on with it.
        if (forward)
            ListBox2->clear();
        searchTableName_.clear();
        break;
    case 2: {
        if (forward) {
            // Item 0 exists because FwdBtnClick() leaves step 1 only with exactly one entry.
            searchTableName_ = ListBox2->item(0)->text();
            ListBox2->clear();
        }
        InstructionLabel->setText(QStringLiteral("Wählen Sie die in der Ergebnistabelle darzustellenden Felder aus"));
        TableLabel->setText(QStringLiteral("Suchtabelle: ") + searchTableName_);
        ListBox1->clear();
        // If the table can't be opened, the field list stays empty and the user can go back.
        if (db::Table* table = tableNamed(searchTableName_))
            for (const db::FieldDef& fd : table->definition().fields)
                ListBox1->addItem(fd.name);
        // PN is preselected if the table has it. Going back it isn't added, since the refilled box
        // shows the earlier choice.
        if (forward && !ListBox1->findItems(familydb::fields::PN, Qt::MatchExactly).isEmpty())
            ListBox2->addItem(familydb::fields::PN);
        break;
    }
    case 3:
        // ListBox1 isn't touched: it still lists the table's fields from step 2.
        if (forward) {
            resultFields_.clear();
            for (int i = 0; i < ListBox2->count(); ++i)
                resultFields_ << ListBox2->item(i)->text();
            ListBox2->clear();
        }
        InstructionLabel->setText(QStringLiteral("Wählen Sie die Felder aus, für die Sie Bedingungen festlegen wollen"));
        break;
    case 4:
        // The grid is rebuilt only when coming from step 3, which discards conditions typed
        // earlier; coming back from step 5 they are kept.
        if (forward) {
            conditionFields_.clear();
            for (int i = 0; i < ListBox2->count(); ++i)
                conditionFields_ << ListBox2->item(i)->text();
            StringGrid1->clearContents();
            StringGrid1->setRowCount(int(conditionFields_.size()));
            for (int r = 0; r < conditionFields_.size(); ++r) {
                auto* name = new QTableWidgetItem(conditionFields_[r]);
                // The name is read back from this cell as the field to search, so it must not be
                // edited.
                name->setFlags(name->flags() & ~Qt::ItemIsEditable);
                StringGrid1->setItem(r, 0, name);
                StringGrid1->setItem(r, 1, new QTableWidgetItem(search::DateConditionPreset(searchTableName_, conditionFields_[r])));
                StringGrid1->setItem(r, 2, new QTableWidgetItem(QString()));
            }
        }
        InstructionLabel->setText(QStringLiteral("Legen Sie im Gitterfeld die Bedingungen fest"));
        StringGrid1->setEnabled(true);
        break;
    case 5:
        InstructionLabel->setText(QStringLiteral("Legen Sie die Methode fest:"));
        // The conditions stay visible but locked while the method is chosen; step 4 unlocks them
        // again.
        StringGrid1->setEnabled(false);
        break;
    default: break;
    }
    // Comes last because it reads the list counts that the cases above have just changed.
    SetButtons();
}

// Checks here what Schritte() relies on: one table after step 1, at least one field after steps 2
// and 3. Step 4 is left without a check of the conditions.
void TFSuch::FwdBtnClick() {
    if (step_ == 1 && ListBox2->count() == 0) {
        ui::interaction().showMessage(2, QStringLiteral("Keine Tabelle ausgewählt!"));
        return;
    }
    if (step_ == 1 && ListBox2->count() > 1) {
        ui::interaction().showMessage(2, QStringLiteral("Mehr als eine Tabelle ausgewählt!"));
        return;
    }
    if ((step_ == 2 || step_ == 3) && ListBox2->count() == 0) {
        ui::interaction().showMessage(2, QStringLiteral("Keine Felder ausgewählt!"));
        return;
    }
    if (step_ >= 5)
        return;
    ++step_;
    Schritte(true);
}

void TFSuch::BackBtnClick() {
    if (step_ <= 1)
        return;
    // Refills the box with the choice belonging to the page returned to: leaving step 3 puts back
    // resultFields_, the choice of step 2. Steps 4 and 5 both put back conditionFields_, because
    // step 4 shows that choice without taking a new one.
    ListBox2->clear();
    if (step_ == 2 && !searchTableName_.isEmpty())
        ListBox2->addItem(searchTableName_);
    else if (step_ == 3)
        ListBox2->addItems(resultFields_);
    else if (step_ == 4)
        ListBox2->addItems(conditionFields_);
    else if (step_ == 5)
        ListBox2->addItems(conditionFields_);
    // Lowered only now, as the cases above go by the step being left.
    --step_;
    Schritte(false);
}

// Each method brings its own default for the confirmation, off for searching and on for replacing,
// which the user may change afterwards. SQL just hides the box; its tick stays but isn't read on
// that way.
void TFSuch::RGrp1Click() {
    ConfirmBox->setVisible(!Method[2]->isChecked());
    if (Method[0]->isChecked())
        ConfirmBox->setChecked(false);
    if (Method[1]->isChecked())
        ConfirmBox->setChecked(true);
    SuchBtn->setFocus();
}

// Gathers the conditions from the grid, then takes one of three ways: build an SQL text, start a
// run that halts at hits, or search in one go.
void TFSuch::SuchBtnClick() {
    QList<search::WizardCondition> conditions;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        const QTableWidgetItem* name = StringGrid1->item(r, 0);
        if (!name || name->text().isEmpty())
            continue;
        const QTableWidgetItem* typed = StringGrid1->item(r, 1);
        const QTableWidgetItem* repl = StringGrid1->item(r, 2);
        // item() is null for a cell never filled, which counts as empty text. A row with a field
        // name but no search text is still passed on as a condition.
        conditions << search::WizardCondition{name->text(), typed ? typed->text() : QString(),
                                              repl ? repl->text() : QString()};
    }
    db::Table* table = tableNamed(searchTableName_);
    if (!table)
        return;
    // This way needs the table but writes no result, so it branches off before the idle check and
    // the file dialog. A warning is shown, yet the text still goes to the editor.
    if (Method[2]->isChecked()) {
        QString warning;
        lastSql = search::BuildSearchSql(*table, searchTableName_, resultFields_, conditions, CaseBox->isChecked(), &warning);
        if (!warning.isEmpty())
            ui::interaction().showMessage(2, warning);
        if (hooks.openEditor)
            hooks.openEditor(lastSql);
        return;
    }
    if (hooks.tablesIdle && !hooks.tablesIdle())
        return;
    ui::FileChoice choice;
    choice.title = QStringLiteral("Ziel-Tabelle definieren");
    // Starts in the folder of the last target, if there is one, else in the database folder.
    choice.folder = lastUsed().DestFileN.isEmpty() ? (database_ ? database_->state().DatabaseDir : QString())
                                        : QFileInfo(lastUsed().DestFileN).absolutePath();
    choice.proposedName = QStringLiteral("Ergebnis1.db");
    choice.filters = {QStringLiteral("Alle Dateien (*.*)"), QStringLiteral("Tabellen (*.db)")};
    choice.filterIndex = 1;
    choice.defaultSuffix = QStringLiteral("db");
    const QString path = ui::interaction().chooseSaveFile(choice);
    if (path.isEmpty())
        return;
    // Remembered before the run, so a search that fails still sets the folder proposed next time.
    lastUsed().DestFileN = path;
    // The grid lets go of an earlier result table that may be replaced.
    if (hooks.closeResultTable)
        hooks.closeResultTable();
    // There is one stepRun_ at a time; a run left halted at a hit is finished before the next
    // search begins.
    if (stepRun_) {
        stepRun_->finish();
        stepRun_.reset();
    }
    if (ConfirmBox->isChecked()) {
        // Stop at every hit: the user goes on or replaces, row by row.
        stepRun_ = std::make_unique<search::WizardStepRun>();
        QString problem;
        if (!stepRun_->start(*table, resultFields_, conditions, CaseBox->isChecked(), Method[1]->isChecked(), path,
                             ui::interaction(), &problem)) {
            // A run that couldn't start is dropped without finish(), and last_ keeps just the
            // problem text.
            stepRun_.reset();
            last_ = search::WizardResult();
            last_.message = problem;
            ui::interaction().showMessage(2, problem);
            return;
        }
        // Kept in a member because the run ends in a later call, when EndRun() needs the path.
        stepRunPath_ = path;
        last_ = search::WizardResult();
        ContinueRun();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on each way out, the early return below included.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        last_ = search::RunWizardSearch(*table, resultFields_, conditions, CaseBox->isChecked(), Method[1]->isChecked(),
                                        path, ui::interaction());
    } catch (const db::DbError& e) {
        // A database error is turned into a result with a message, so the test below handles both
        // kinds of failure.
        last_ = search::WizardResult();
        last_.message = e.message();
    }
    if (!last_.message.isEmpty()) {
        ui::interaction().showMessage(2, last_.message);
        return;
    }
    if (hooks.showResultTable)
        hooks.showResultTable(path);
    // Only a replacement changes the searched table; a plain search has no need to make the main
    // program read again.
    if (last_.changed > 0 && hooks.tablesChanged)
        hooks.tablesChanged();
    if (last_.dropped > 0 && !last_.stopped)
        ui::interaction().showMessage(2, search::DroppedHitsText(last_.dropped));
}

bool TFSuch::stoppedAtHit() const { return stepRun_ && stepRun_->onHit(); }

// Moves the halted run to its next hit, or ends it when there is none. Starting a run, continuing
// and replacing all come through here.
void TFSuch::ContinueRun() {
    if (!stepRun_)
        return;
    bool hit = false;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lives inside the try block, so the wait cursor is gone before the message or the hit is
        // shown.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        hit = stepRun_->nextHit();
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(2, e.message());
        // Ended the regular way after an error: the counts reached so far are taken over and the
        // result table is still handed on.
        EndRun();
        return;
    }
    if (hit)
        SearchStop();
    else
        EndRun();
}

// Shows the hit and returns to the event loop; the position is held in stepRun_ until a button
// calls ContinueRun() again.
void TFSuch::SearchStop() {
    last_.hits = stepRun_->hits();
    ContBtn->show();
    ReplBtn->setVisible(stepRun_->replacing());
    // The criteria's hits in turn; with replace the first one stays shown.
    const QList<search::TDaten>& criteria = stepRun_->criteria();
    // Each pass overwrites the field, so with three criteria a plain search ends up showing the
    // third and a replacing one stops at the first.
    for (int i = 0; i < criteria.size(); ++i) {
        HitEdit->setText(stepRun_->hitValue(i));
        HitEdit->setFocus();
        // hitPos counts from 1, setSelection() from 0: position 5 and length 3 select the
        // characters at indexes 4 to 6. qMax turns a position of 0 into the start of the text.
        HitEdit->setSelection(qMax(0, criteria[i].hitPos - 1), criteria[i].hitLen);
        if (stepRun_->replacing())
            break;
    }
}

void TFSuch::ContBtnClick() { ContinueRun(); }

void TFSuch::ReplBtnClick() {
    if (!stepRun_ || !stepRun_->onHit())
        return;
    QString problem;
    // A problem is reported but doesn't halt the run, which goes on to the next hit either way.
    stepRun_->replaceCurrent(&problem);
    if (!problem.isEmpty())
        ui::interaction().showMessage(2, problem);
    last_.changed = stepRun_->changed();
    // SearchStop() shows the button again if another hit follows.
    ReplBtn->hide();
    ContinueRun();
}

// Clears the hit display in any case; without a run nothing else happens.
void TFSuch::EndRun() {
    ContBtn->hide();
    ReplBtn->hide();
    HitEdit->clear();
    if (!stepRun_)
        return;
    // The counts are copied first, because the run object is gone a few lines below.
    last_.hits = stepRun_->hits();
    last_.changed = stepRun_->changed();
    last_.dropped = stepRun_->dropped();
    last_.stopped = stepRun_->stopped();
    last_.ran = true;
    // Finished and dropped before the hooks are called, so these don't meet a run that is still
    // going on.
    stepRun_->finish();
    stepRun_.reset();
    if (hooks.showResultTable)
        hooks.showResultTable(stepRunPath_);
    if (last_.changed > 0 && hooks.tablesChanged)
        hooks.tablesChanged();
    if (last_.dropped > 0 && !last_.stopped)
        ui::interaction().showMessage(2, search::DroppedHitsText(last_.dropped));
}

// A reference, so a target noted through it goes straight into the database's state; without a
// database the wizard's own copy takes it.
familydb::DatabaseState& TFSuch::lastUsed() { return database_ ? database_->state() : ownLastUsed_; }
