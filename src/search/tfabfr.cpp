/*
 * Builds and runs a query window: one tab collects a term search, another sorts the resulting
 * table and starts lists or an HTML export from it. The tabs are joined by lastUsed().DestFileN,
 * the path that a finished search leaves for sorting and output. The search, sort and output
 * commands first ask context() for an open database and work tables, run with step() driving the
 * progress bar, and then show the former person again. Hooks supply what lies outside the window
 * and are tested before use. Choices are stored through einst_ as they change and read back at
 * each showEvent.
 */
#include "search/tfabfr.h"

#include "common/fileservices.h"
#include "commonwin/windowcontrols.h"
#include "familydb/dberrorreport.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "lists/combinedlists.h"
#include "lists/itemprotocol.h"
#include "lists/listframe.h"
#include "lists/resultlists.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "search/sortkey.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace optid = settings::options;

namespace {

const QString kChosenSortList = settings::options::TFAbfr::ListBox3;
const QString kNoResultTable = QStringLiteral("Keine Ergebnistabelle ausgewählt");
// Report kind of the clan list.
constexpr int kClanListKind = 34;
// The entries of the settings' surname rule.
const QStringList kSurnameRules{QStringLiteral("FName"), QStringLiteral("FName2"), QStringLiteral("FName, rechter Teil"),
                                QStringLiteral("FName, linker Teil")};

QLabel* named(QLabel* l, const char* name) {
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// One empty set that lives as long as the program, so options() can hand out a reference even when
// no hook supplies settings.
const familydb::OptionValues& noOptions() {
    static const familydb::OptionValues none;
    return none;
}

}  // namespace

// The widgets made here get their start values first and their signals are connected only at the
// end, so the start values reach no handler. The table choice and the field lists are left to
// showEvent, when a database and the settings may be there.
TFAbfr::TFAbfr(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FAbfr"));
    setWindowTitle(QStringLiteral("AbfrageExperte"));
    // A result table or a proband table can be dropped from the file manager.
    setAcceptDrops(true);
    auto* outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1);
    PBar1 = new QProgressBar(this);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    PBar1->setTextVisible(false);
    outer->addWidget(PBar1);

    // ---- "&Abfrage erstellen" > "&Begriffe"
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("&Abfrage erstellen"));
    auto* first = new QVBoxLayout(TabSheet1);
    PageControl2 = new QTabWidget(TabSheet1);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    first->addWidget(PageControl2);
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl2->addTab(TabSheet3, QStringLiteral("&Begriffe"));
    auto* terms = new QGridLayout(TabSheet3);
    // The entries must keep the order of search::TermTable, because the chosen index is cast to
    // it: entry 1, Ehen, becomes TermTable::Unions.
    RGrp1 = new RadioGroup(QStringLiteral("aus Tabelle:"),
                           {familydb::tables::Ahnen, familydb::tables::Ehen, familydb::tables::LebPhasen}, TabSheet3);
    RGrp1->setObjectName(QStringLiteral("RGrp1"));
    terms->addWidget(RGrp1, 0, 0);
    auto* fieldsBox = new QVBoxLayout;
    fieldsBox->addWidget(new QLabel(QStringLiteral("wählbare Suchfelder")));
    ListBox1 = new QListWidget(TabSheet3);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    fieldsBox->addWidget(ListBox1);
    terms->addLayout(fieldsBox, 1, 0, 3, 1);
    auto* edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("Feld")), 0, 0);
    Edit1 = new QLineEdit(TabSheet3);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Read-only because the name must come from ListBox1: ListBox1Click sets it together with
    // lookupIndex_, which a typed name would leave behind.
    Edit1->setReadOnly(true);
    edits->addWidget(Edit1, 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("Inhalt")), 1, 0);
    Edit2 = new QLineEdit(TabSheet3);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->installEventFilter(this);
    edits->addWidget(Edit2, 1, 1);
    mGKS = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung"), TabSheet3);
    mGKS->setObjectName(QStringLiteral("mGKS"));
    mGKS->setChecked(true);
    edits->addWidget(mGKS, 2, 1);
    mFN2 = new QCheckBox(QStringLiteral("Familiennamen-Regel"), TabSheet3);
    mFN2->setObjectName(QStringLiteral("mFN2"));
    // Shown by ListBox1Click only for the two family-name fields of the persons table.
    mFN2->hide();
    edits->addWidget(mFN2, 3, 1);
    Label39 = named(new QLabel(TabSheet3), "Label39");
    Label39->hide();
    edits->addWidget(Label39, 4, 1);
    edits->addWidget(new QLabel(QStringLiteral("Nachschlagetabelle")), 5, 0);
    Label5 = named(new QLabel(QStringLiteral("keine"), TabSheet3), "Label5");
    edits->addWidget(Label5, 5, 1);
    terms->addLayout(edits, 0, 1, 2, 1);
    RGrp2 = new RadioGroup(QStringLiteral("verwenden:"), {QStringLiteral("nein"), QStringLiteral("über 'Vorzug' suchen")},
                           TabSheet3);
    RGrp2->setObjectName(QStringLiteral("RGrp2"));
    RGrp2->SetItemIndex(0);
    RGrp2->setEnabled(false);
    terms->addWidget(RGrp2, 2, 1);
    RGrp3 = new RadioGroup(QString(), {QStringLiteral("als neue Tabelle anlegen"), QStringLiteral("vorhandener Tabelle hinzufügen")},
                           TabSheet3);
    RGrp3->setObjectName(QStringLiteral("RGrp3"));
    RGrp3->SetItemIndex(0);
    terms->addWidget(RGrp3, 3, 1);
    BegriffeSuchBtn = new QPushButton(QStringLiteral("Ausführen"), TabSheet3);
    BegriffeSuchBtn->setObjectName(QStringLiteral("BegriffeSuchBtn"));
    BegriffeSuchBtn->setProperty("Tag", 1);
    terms->addWidget(BegriffeSuchBtn, 4, 1);
    Label9 = named(new QLabel(QStringLiteral("Ergebnistabelle"), TabSheet3), "Label9");
    Label13 = named(new QLabel(QStringLiteral("Anzahl Datensätze"), TabSheet3), "Label13");
    terms->addWidget(Label9, 5, 0, 1, 2);
    terms->addWidget(Label13, 6, 0, 1, 2);

    // ---- "Ergebnis&Liste erstellen"
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Ergebnis&Liste erstellen"));
    auto* list = new QGridLayout(TabSheet2);
    Label16 = named(new QLabel(TabSheet2), "Label16");
    Label17 = named(new QLabel(kNoResultTable, TabSheet2), "Label17");
    list->addWidget(Label16, 0, 0, 1, 2);
    list->addWidget(Label17, 1, 0, 1, 2);
    list->addWidget(new QLabel(QStringLiteral("Überschrift")), 2, 0);
    Edit3 = new QLineEdit(QStringLiteral("Abfrage1"), TabSheet2);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    list->addWidget(Edit3, 2, 1);
    auto* sortPanel = new QGridLayout;
    sortPanel->addWidget(new QLabel(QStringLiteral("wählbare Sortierfelder")), 0, 0);
    sortPanel->addWidget(new QLabel(QStringLiteral("gewählte Sortierfelder")), 0, 1);
    ListBox2 = new QListWidget(TabSheet2);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox3 = new QListWidget(TabSheet2);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    sortPanel->addWidget(ListBox2, 1, 0);
    sortPanel->addWidget(ListBox3, 1, 1);
    auto* sortButtons = new QHBoxLayout;
    SortBtn = new QPushButton(QStringLiteral("Tabelle sortieren"), TabSheet2);
    SortBtn->setObjectName(QStringLiteral("SortBtn"));
    SortClearBtn = new QPushButton(QStringLiteral("Löschen"), TabSheet2);
    SortClearBtn->setObjectName(QStringLiteral("SortClearBtn"));
    SaveBtn = new QPushButton(QStringLiteral("Speichern"), TabSheet2);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    LoadBtn = new QPushButton(QStringLiteral("Laden"), TabSheet2);
    LoadBtn->setObjectName(QStringLiteral("LoadBtn"));
    for (QPushButton* b : {SortBtn, SortClearBtn, SaveBtn, LoadBtn})
        sortButtons->addWidget(b);
    sortPanel->addLayout(sortButtons, 2, 0, 1, 2);
    list->addLayout(sortPanel, 3, 0, 1, 2);
    List2Btn = new QPushButton(QStringLiteral("Si&ppenliste"), TabSheet2);
    List2Btn->setObjectName(QStringLiteral("List2Btn"));
    List2Btn->setProperty("Tag", 1);
    mSLmAL = new QCheckBox(QStringLiteral("mit Ahnenlisten nach Kekule aus LV"), TabSheet2);
    mSLmAL->setObjectName(QStringLiteral("mSLmAL"));
    mHeadL = new QCheckBox(QStringLiteral("Block-Überschriften (nur für RTF)"), TabSheet2);
    mHeadL->setObjectName(QStringLiteral("mHeadL"));
    mHeadL->setChecked(true);
    list->addWidget(List2Btn, 4, 0);
    list->addWidget(mSLmAL, 4, 1);
    list->addWidget(mHeadL, 5, 1);
    buildPlacesTab();
    buildTimeSpanTab();
    buildPersonSetTab();
    buildListPageControls(list);
    buildEditorPage();

    connect(RGrp1, &RadioGroup::Click, this, &TFAbfr::RGrp1Click);
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { ListBox1Click(i->text()); });
    // clicked, unlike toggled, is not sent when the box is set by code, so ListBox1Click has to
    // call mFN2Click itself.
    connect(mFN2, &QCheckBox::clicked, this, &TFAbfr::mFN2Click);
    connect(BegriffeSuchBtn, &QPushButton::clicked, this, &TFAbfr::BegriffeSuchBtnClick);
    connect(ListBox2, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { SortFieldClick(i->text()); });
    connect(SortClearBtn, &QPushButton::clicked, this, [this] { setChosenSortFields({}); });
    connect(SortBtn, &QPushButton::clicked, this, &TFAbfr::SortBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TFAbfr::SaveBtnClick);
    connect(LoadBtn, &QPushButton::clicked, this, &TFAbfr::LoadBtnClick);
    connect(List2Btn, &QPushButton::clicked, this, &TFAbfr::List2BtnClick);
    // Page 1 is the list tab; its sort fields and row count are read again each time it opens,
    // since a search may have replaced the result table meanwhile.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) {
            FillSortFieldList();
            UpdateListPageInfo();
        } else if (page == 2) {
            UpdateGridInfo();
        }
    });
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int page) {
        if (PageControl2->widget(page) == TabSheet7)
            UpdatePersonSetControls();
        else if (PageControl2->widget(page) == TabSheet4 && ListBox4->count() == 0)
            AhnenClick();
    });
    // The build methods create several of the stored controls, so this has to follow them;
    // connecting earlier would meet pointers that are not set yet.
    connectStoredControls();
}

TFAbfr::~TFAbfr() = default;

void TFAbfr::setSettingsDialog(TFEinst* einst) { einst_ = einst; }

// The search context was built around the former database, so it is dropped with it; context()
// makes a new one on demand.
void TFAbfr::setDatabase(familydb::FamilyDatabase* database) {
    db_ = database;
    context_.reset();
}

const familydb::OptionSource& TFAbfr::options() const {
    const familydb::OptionSource* o = hooks.options ? hooks.options() : nullptr;
    return o ? *o : noOptions();
}

// Builds a new context at each successful call, so database, settings and work tables are the
// current ones; null tells the caller to stop. The new one replaces the old, which makes a pointer
// from an earlier call invalid: do not call this again while a command still uses its result.
search::SearchContext* TFAbfr::context() {
    reports::ListWorkTables* work = hooks.work ? hooks.work() : nullptr;
    if (!db_ || !db_->isDatabaseOpen() || !work)
        return nullptr;
    context_ = std::make_unique<search::SearchContext>(search::SearchContext{*db_, options(), ui::interaction(), *work});
    return context_.get();
}

void TFAbfr::closeExternalTable() {
    if (hooks.closeExternalTable)
        hooks.closeExternalTable();
}

search::SearchContext* TFAbfr::contextForResultTable() {
    search::SearchContext* c = context();
    if (c)
        closeExternalTable();
    return c;
}

// Row 1 starts a new run: it sets the range and the clock, so the callers must count from 1. After
// that the bar moves at most about ten times a second, and a run shorter than 100 ms does not move
// it at all.
void TFAbfr::step(int row, int rows) {
    // The window stays responsive while a long run walks its rows.
    if (row <= 1) {
        PBar1->setMaximum(rows);
        stepTimer_.start();
    }
    if (stepTimer_.elapsed() >= 100) {
        PBar1->setValue(row);
        // User input is held back, so a click cannot start a second command in the middle of this
        // one; painting and timers still go on.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        stepTimer_.restart();
    }
}

void TFAbfr::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // An event handler: a damaged table read here ends in the error dialog, the window stays.
    familydb::ReportDbErrors([this] {
        if (einst_)
            setChosenSortFields(einst_->list(kChosenSortList));
        restoreStoredControls();
        // Only while no table is chosen yet; later shows keep the field and terms as the user left
        // them. RGrp1Click is called directly, so the field list is filled whatever SetItemIndex
        // signals.
        if (ListBox1->count() == 0 && RGrp1->ItemIndex() < 0) {
            RGrp1->SetItemIndex(0);
            RGrp1Click(0);
        }
        FillSortFieldList();
        UpdateListPageInfo();
    });
}

// ------------------------------------------------------------------ stored controls

namespace {
// For example "TFAbfr.mHeadL". The object name is part of the stored key, so renaming a control
// loses its stored value.
QString storedId(const QWidget* control) { return QStringLiteral("TFAbfr.") + control->objectName(); }
}  // namespace

// The one list for both restoring and storing. A control added here needs an object name and must
// be a check box, spin box, RadioGroup or line edit; other kinds are silently passed over.
QList<QWidget*> TFAbfr::storedControls() const {
    return {mHeadL, mQuerF, mEinzeilig, mCSV, mEinz, mEList, mSLmAL, mSLmNF, mSLTab, mSLmALHtml, mSLmNFhtml,
            VFGenCtr, NFGenCtr, OrteGrp, ProbTabFN};
}

void TFAbfr::restoreStoredControls() {
    if (!einst_)
        return;
    // Setting the controls sends change signals; the flag keeps the handlers of
    // connectStoredControls from writing the values straight back. The scope guard clears it last,
    // also after an exception, so changes made by the two update calls below are not stored
    // either.
    restoringControls_ = true;
    const auto done = qScopeGuard([this] { restoringControls_ = false; });
    for (QWidget* control : storedControls()) {
        const QVariant v = einst_->value(storedId(control));
        if (auto* check = qobject_cast<QCheckBox*>(control))
            check->setChecked(v.toBool());
        else if (auto* spin = qobject_cast<QSpinBox*>(control))
            spin->setValue(v.toInt());
        else if (auto* group = qobject_cast<RadioGroup*>(control))
            group->SetItemIndex(v.toInt());
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(v.toString());
    }
    UpdateOutputOptions();
    OrteGrpChange();
}

void TFAbfr::connectStoredControls() {
    // einst_ is tested when a signal comes, not here, because the constructor connects before
    // setSettingsDialog can be called. The lambdas below copy store, as the local is gone by then.
    const auto store = [this](QWidget* control, const QVariant& v) {
        if (einst_ && !restoringControls_)
            einst_->setValue(storedId(control), v);
    };
    for (QWidget* control : storedControls()) {
        if (auto* check = qobject_cast<QCheckBox*>(control))
            connect(check, &QCheckBox::toggled, this, [store, control](bool on) { store(control, on); });
        else if (auto* spin = qobject_cast<QSpinBox*>(control))
            connect(spin, &QSpinBox::valueChanged, this, [store, control](int n) { store(control, n); });
        else if (auto* group = qobject_cast<RadioGroup*>(control))
            connect(group, &RadioGroup::Click, this, [store, control](int index) { store(control, index); });
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textChanged, this, [store, control](const QString& text) { store(control, text); });
    }
}

// ------------------------------------------------------------------ term search

void TFAbfr::RGrp1Click(int index) {
    // The chosen field and terms belong to the former table, so the inputs and labels are reset
    // before the database is even asked for; without an open one the field list stays empty.
    ListBox1->clear();
    Edit1->clear();
    Edit2->clear();
    Label5->setText(QStringLiteral("keine"));
    Label5->setStyleSheet(QStringLiteral("color: black"));
    RGrp2->SetItemIndex(0);
    Label9->setText(QStringLiteral("Ergebnistabelle"));
    Label13->setText(QStringLiteral("Anzahl Datensätze"));
    if (!db_ || !db_->isDatabaseOpen())
        return;
    try {
        db::Table probe;
        probe.setDatabaseName(db_->state().DatabaseDir);
        probe.setTableName(search::TermTableName(static_cast<search::TermTable>(index)));
        ListBox1->addItems(search::FillTermFieldList(probe));
    } catch (const std::exception&) {
        // A table that cannot be read offers no fields.
    }
}

void TFAbfr::ListBox1Click(const QString& field) {
    Edit2->clear();
    Edit1->setText(field);
    // Kept for later: it decides about the lookups of TermFieldKeyF12 and TermFieldExit and about
    // the preferred-form search in termQuery.
    lookupIndex_ = search::LookupIndexOfField(field);
    if (lookupIndex_ > 0) {
        Label5->setText(search::LookupTableOfIndex(lookupIndex_));
        Label5->setStyleSheet(QStringLiteral("color: blue"));
        RGrp2->setEnabled(true);
        RGrp2->SetItemIndex(1);
    } else {
        Label5->setText(QStringLiteral("keine"));
        Label5->setStyleSheet(QStringLiteral("color: black"));
        RGrp2->SetItemIndex(0);
        RGrp2->setEnabled(false);
    }
    // Index 1 or 2 counts as a family name only in the persons table (entry 0). For FName, RGrp2
    // was just set to 'Vorzug'; mFN2Click then sets it back to 'nein', so it has to run after the
    // block above.
    const bool family = RGrp1->ItemIndex() == 0 && (lookupIndex_ == 1 || lookupIndex_ == 2);
    mFN2->setVisible(family);
    Label39->setVisible(family);
    mFN2->setChecked(family);
    if (family)
        mFN2Click();
    else {
        mGKS->setEnabled(true);
    }
}

void TFAbfr::mFN2Click() {
    // The surname rule excludes the search by preferred form and compares with case, so both
    // choices are set to fit and case counting is locked. When the rule is switched off, case
    // counting is free again and RGrp2 is too if the field has a lookup table, but both keep these
    // values.
    if (mFN2->isChecked()) {
        RGrp2->SetItemIndex(0);
        RGrp2->setEnabled(options().number(optid::FNGrp) == 0);
        mGKS->setChecked(true);
        mGKS->setEnabled(false);
        Label39->setText(kSurnameRules.value(options().number(optid::FNGrp)));
        Label39->show();
    } else {
        RGrp2->setEnabled(lookupIndex_ > 0);
        mGKS->setEnabled(true);
        Label39->hide();
    }
}

search::TermQuery TFAbfr::termQuery() const {
    search::TermQuery q;
    // An index below 0 means that no entry is chosen and would be no TermTable; it counts as 0,
    // Persons.
    q.table = static_cast<search::TermTable>(qMax(0, RGrp1->ItemIndex()));
    q.field = Edit1->text();
    q.text = Edit2->text();
    q.caseCounts = mGKS->isChecked();
    // isVisible is false as long as the page or window around the box is hidden, so the query has
    // to be read while the tab is showing.
    q.surnameRule = mFN2->isVisible() && mFN2->isChecked();
    q.byPreferredForm = lookupIndex_ > 0 && RGrp2->ItemIndex() == 1;
    return q;
}

void TFAbfr::TermFieldKeyF12(QLineEdit* edit) {
    if (!edit || lookupIndex_ <= 0)
        return;
    // The lookup that F12 asked for is no "leaving" of the field when the lookup window takes
    // the focus.
    edit->setModified(false);
    if (hooks.lookUpTerm)
        hooks.lookUpTerm(edit, search::LookupTableOfIndex(lookupIndex_), true);
}

void TFAbfr::TermFieldExit(QLineEdit* edit) {
    if (!edit)
        return;
    edit->setModified(false);
    const QString text = edit->text();
    // Only a single plain term is looked up: "Meier" is, "Mei%" and "Meier, Huber" are not, being
    // a pattern and a list.
    if (lookupIndex_ > 0 && !text.trimmed().isEmpty() && !text.contains(u'%') && !text.contains(u',') && hooks.lookUpTerm)
        hooks.lookUpTerm(edit, search::LookupTableOfIndex(lookupIndex_), false);
    // Edit2 is read again instead of using text, because the lookup was given the edit and may
    // have changed it.
    if (edit == Edit2 && mFN2->isVisible() && mFN2->isChecked() && Edit2->text().contains(u'%')) {
        Edit2->setText(Edit2->text().remove(u'%'));
        ui::interaction().showMessage(2, QStringLiteral("%-Zeichen sind hier nicht erlaubt,\r\nsie wurden entfernt"));
    }
}

void TFAbfr::BegriffeSuchBtnClick() {
    search::SearchContext* c = context();
    if (!c)
        return;
    // The same check as in TermFieldExit, so the query holds no "%" even when the edit was not
    // left before. By the surname rule the text is compared as a whole, and a "%" would count as a
    // character of the name.
    if (mFN2->isVisible() && mFN2->isChecked() && Edit2->text().contains(u'%')) {
        Edit2->setText(Edit2->text().remove(u'%'));
        ui::interaction().showMessage(2, QStringLiteral("%-Zeichen sind hier nicht erlaubt,\r\nsie wurden entfernt"));
    }
    Label9->setText(QStringLiteral("Ergebnistabelle"));
    Label13->setText(QStringLiteral("Anzahl Datensätze"));
    // Remembered because the run may move the current person; displayPerson brings it back even
    // when r.ran is false.
    const int shown = db_->state().CurrentPN;
    closeExternalTable();
    const search::SearchRunResult r = search::BegriffeSuchBtnClick(
        *c, termQuery(), RGrp3->ItemIndex() == 0, [this](int row, int rows) { step(row, rows); });
    PBar1->setValue(0);
    if (hooks.displayPerson)
        hooks.displayPerson(shown);
    if (!r.ran)
        return;
    // From here on the list tab sorts and prints this table; it is set only after a run, so a
    // refused search keeps the former result.
    lastUsed().DestFileN = r.path;
    Edit3->setText(search::DefaultTargetNames(Edit2->text()).heading);
    Label9->setText(ShortenPathForDisplay(r.path));
    Label13->setText(QString::number(r.rows) + QStringLiteral(" Datensätze"));
    if (options().checked(familydb::options::MusikBox))
        ui::interaction().beep();
    if (hooks.showResultTable)
        hooks.showResultTable(r.path);
}

// ------------------------------------------------------------------ list page

void TFAbfr::FillSortFieldList() {
    ListBox2->clear();
    if (db_ && db_->isDatabaseOpen())
        ListBox2->addItems(search::FillSortFieldList(*db_));
}

void TFAbfr::UpdateListPageInfo() {
    const bool exists = !lastUsed().DestFileN.isEmpty() && QFileInfo::exists(lastUsed().DestFileN);
    SortBtn->setVisible(exists);
    if (!exists) {
        Label16->clear();
        Label17->setText(kNoResultTable);
        return;
    }
    try {
        db::Table t;
        t.setTableName(lastUsed().DestFileN);
        t.open();
        const bool sorted = search::IsSortedResultTable(t);
        Label16->setText(QString::number(t.recordCount()) +
                         (sorted ? QStringLiteral(" Datensätze sortiert") : QStringLiteral(" Datensätze nicht sortiert")));
    } catch (const std::exception&) {
        // An unreadable table loses only its count; its path is still shown below.
        Label16->clear();
    }
    Label17->setText(ShortenPathForDisplay(lastUsed().DestFileN));
}

void TFAbfr::SortFieldClick(const QString& field) {
    if (field.contains(u'.'))
        return;  // the header lines
    // Appended in click order, which is the order handed to SortResultTable, and the whole list is
    // stored at once.
    ListBox3->addItem(field);
    if (einst_)
        einst_->setList(kChosenSortList, chosenSortFields());
}

QStringList TFAbfr::chosenSortFields() const {
    QStringList fields;
    for (int i = 0; i < ListBox3->count(); ++i)
        fields << ListBox3->item(i)->text();
    return fields;
}

void TFAbfr::setChosenSortFields(const QStringList& fields) {
    ListBox3->clear();
    ListBox3->addItems(fields);
    // Writes only a real change, so filling the list from the settings in showEvent does not store
    // it again.
    if (einst_ && einst_->list(kChosenSortList) != fields)
        einst_->setList(kChosenSortList, fields);
}

void TFAbfr::SortBtnClick() {
    search::SearchContext* c = contextForResultTable();
    if (!c)
        return;
    const int shown = db_->state().CurrentPN;
    if (!c->work.openListTableAt(lastUsed().DestFileN))
        return;
    {
        // The inner block closes the list table on each way out, and before UpdateListPageInfo and
        // showResultTable turn to the same file.
        auto close = qScopeGuard([&] { c->work.closeListTable(); });
        db::Table* k = c->work.listTable();
        if (!k || !search::EnsureResultTableColumns(*k, c->ui))
            return;
        search::SortResultTable(*db_, options(), c->ui, *k, chosenSortFields(),
                                [this](int row, int rows) { step(row, rows); });
    }
    PBar1->setValue(0);
    UpdateListPageInfo();
    if (hooks.displayPerson)
        hooks.displayPerson(shown);
    if (hooks.showResultTable)
        hooks.showResultTable(lastUsed().DestFileN);
}

void TFAbfr::SaveBtnClick() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Sortierung speichern");
    choice.folder = lastUsed().SortFPath.isEmpty() && db_ ? db_->state().DatabaseDir : lastUsed().SortFPath;
    choice.proposedName = lastUsed().SortFileN.isEmpty() ? QStringLiteral("Sort1.sor") : QFileInfo(lastUsed().SortFileN).fileName();
    choice.filters = {QStringLiteral("Sortierungen (*.sor)")};
    choice.defaultSuffix = QStringLiteral("sor");
    const QString path = ui::interaction().chooseSaveFile(choice);
    if (path.isEmpty())
        return;
    lastUsed().SortFileN = path;
    lastUsed().SortFPath = QFileInfo(path).absolutePath() + u'/';
    search::SaveSortSettings(path, chosenSortFields(), ui::interaction());
}

void TFAbfr::LoadBtnClick() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Sortierung laden");
    choice.folder = lastUsed().SortFPath.isEmpty() && db_ ? db_->state().DatabaseDir : lastUsed().SortFPath;
    choice.proposedName = QFileInfo(lastUsed().SortFileN).fileName();
    choice.filters = {QStringLiteral("Sortierungen (*.sor)")};
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty())
        return;
    // Read into a list of its own, so a file that cannot be loaded leaves the chosen fields as
    // they are.
    QStringList fields;
    if (!search::LoadSortSettings(path, fields, ui::interaction()))
        return;
    lastUsed().SortFileN = path;
    lastUsed().SortFPath = QFileInfo(path).absolutePath() + u'/';
    setChosenSortFields(fields);
}

// Checks the result table for an output, sorts it if needed and gives the heading; false means
// stop. Once set, the guards run on every return, success included: first the table is closed,
// then the bar and the person are restored. A caller that needs the table has to open it again, as
// List2BtnClick does.
bool TFAbfr::prepareOutput(QString& heading) {
    search::SearchContext* c = context();
    if (!c)
        return false;
    if (!lists::ConfirmSuppressedPersons(c->options, c->ui))
        return false;
    if (lastUsed().DestFileN.isEmpty() || !QFileInfo::exists(lastUsed().DestFileN)) {
        c->ui.showMessage(2, QStringLiteral("Keine Abfragemenge gewählt!"));
        return false;
    }
    PBar1->setValue(0);
    const QStringList fields = chosenSortFields();
    closeExternalTable();
    const int shown = db_->state().CurrentPN;
    auto back = qScopeGuard([&] {
        PBar1->setValue(0);
        if (hooks.displayPerson)
            hooks.displayPerson(shown);
    });
    if (!c->work.openListTableAt(lastUsed().DestFileN))
        return false;
    auto close = qScopeGuard([&] { c->work.closeListTable(); });
    db::Table* k = c->work.listTable();
    if (!search::EnsureResultTableColumns(*k, c->ui))
        return false;
    if (k->recordCount() == 0) {
        c->ui.showMessage(2, QStringLiteral("Abfrageergebnis = leere Menge!"));
        return false;
    }
    const bool sorted = search::IsSortedResultTable(*k);
    bool sortNow = false;
    if (!sorted && fields.isEmpty()) {
        c->ui.showMessage(2, QStringLiteral("Ausgewählte Tabelle ist nicht sortiert,\r\ndas Sortierfeld ist aber leer!\r\n"
                                            "Aufgabe wird abgebrochen"));
        return false;
    }
    // An unsorted table is sorted without asking. A sorted one is kept when no fields are chosen
    // or its file name starts with "@"; otherwise the user decides.
    if (!sorted)
        sortNow = true;
    else if (!fields.isEmpty() && !QFileInfo(lastUsed().DestFileN).fileName().startsWith(u'@'))
        sortNow = c->ui.askYesNo(QStringLiteral("Soll bereits sortierte Tabelle neu sortiert werden?"));
    if (sortNow && !search::SortResultTable(*db_, options(), c->ui, *k, fields,
                                            [this](int row, int all) { step(row, all); }))
        return false;
    heading = Edit3->text().trimmed().isEmpty() ? QStringLiteral("Abfrage1") : Edit3->text().trimmed();
    return true;
}

void TFAbfr::HtmBtnClick() {
    QString heading;
    if (prepareOutput(heading) && hooks.openHtmlExport) {
        // 4 is passed when one of the two HTML boxes is checked; else the list kind of the
        // settings picks the value, for example kind 1 gives 2 and kind 3 gives 1. A kind outside
        // 0 to 3 gives 0 and does not touch the array.
        int value = 4;
        if (!mSLmALHtml->isChecked() && !mSLmNFhtml->isChecked()) {
            // The settings' descendant list kinds in the order of the site's run values.
            static const int kSiteValueOfListKind[] = {0, 2, 3, 1};
            const int kind = static_cast<int>(options().number(settings::options::LVGrp2));
            value = kind >= 0 && kind < 4 ? kSiteValueOfListKind[kind] : 0;
        }
        lower();
        hooks.openHtmlExport(0, value);
    }
    // Runs on both ways, as prepareOutput may have sorted the table and the label tells sorted
    // from unsorted.
    UpdateListPageInfo();
}

void TFAbfr::List2BtnClick() {
    QString heading;
    if (!prepareOutput(heading))
        return;
    const QString path = lastUsed().DestFileN;
    const bool blocks = mHeadL->isChecked();
    lists::CombinedListParts parts;
    parts.blockHeadings = blocks;
    // A box that is checked but gets no entries, be it for want of a hook or because the hook
    // answers false, ends the command without a list.
    if (mSLmAL->isChecked() && (!hooks.ancestorEntries || !hooks.ancestorEntries(parts.ancestorEntries)))
        return;
    if (mSLmNF->isChecked() && (!hooks.descendantEntries || !hooks.descendantEntries(parts.descendantEntries)))
        return;
    // Only handed over as a function here; the file dialog opens when the list run calls it, by
    // which time the window may be closed but must still exist.
    if (mSLTab->isChecked())
        parts.chooseTable = [this] {
            ui::FileChoice choice;
            choice.title = QStringLiteral("Tabelle auswählen");
            choice.folder = db_ ? db_->state().DatabaseDir : QString();
            choice.filters = {QStringLiteral("Tabellen (*.db)")};
            return ui::interaction().chooseOpenFile(choice);
        };
    const bool combined = mSLmAL->isChecked() || mSLmNF->isChecked() || mSLTab->isChecked();
    if (combined) {
        // The callback refers to locals of this method, so runList has to call it before it
        // returns. close() waits until the run begins; UpdateListPageInfo is called afterwards, so
        // the window must not delete itself on closing.
        if (hooks.runList)
            hooks.runList([&](lists::ListRun& run) {
                close();
                lists::RunCombinedListItem(run, path, heading, parts);
            });
    } else if (hooks.runList) {
        hooks.runList([&](lists::ListRun& run) {
            // prepareOutput has closed the table, so it is opened again here and stays open until
            // the generator is done.
            if (!run.appendices.work().openListTableAt(path))
                return;
            auto closeTable = qScopeGuard([&] { run.appendices.work().closeListTable(); });
            run.report.OpenReportFile(heading, kClanListKind);
            close();
            // The open report is recognised by its kind; with another one there is no clan list to
            // write into.
            if (run.report.OpenReportKind() != kClanListKind)
                return;
            lists::RunListGenerator(run, QStringLiteral("Die Sippenliste"), [&] {
                lists::ResultLists clans(run);
                clans.WriteClanList(heading, blocks, true);
                return true;
            });
        });
    }
    UpdateListPageInfo();
}

// With a database the paths live in its state and change with it; without one a member of the
// window keeps them, so callers can read and write in both cases. Do not hold the reference over a
// setDatabase.
familydb::DatabaseState& TFAbfr::lastUsed() { return db_ ? db_->state() : ownLastUsed_; }
