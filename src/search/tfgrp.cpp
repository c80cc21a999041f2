/*
 * Lets the user gather files of the database folder into an ordered list, save or load that list,
 * and merge the chosen tables. FillBtnClick fills SrcList by the filter, the buttons copy, remove
 * and reorder entries in DstList, and chosenEntries hands that order to saving, validation and
 * merging. Handlers change the lists first and then refresh what depends on them through
 * updateCounts, updateMergePanel and updateOptionsVisible, since nothing follows the lists by
 * itself. The colour of the list name tells whether the list was changed, replaced or saved. The
 * window's settings are read at the end of the constructor and written on closing.
 */
#include "search/tfgrp.h"

#include "common/fileservices.h"
#include "familydb/familydatabase.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listwork.h"
#include "search/resulttables.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QMenu>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSignalBlocker>
#include <algorithm>

namespace grp = search::groups;

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class W>
W* grpNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// Keeps the order of the rows, which for DstList is the order the user arranged.
QStringList itemsOf(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
}

// The comparison is exact, so names that differ only in case count as two entries.
bool listHolds(const QListWidget* list, const QString& name) {
    return !list->findItems(name, Qt::MatchExactly).isEmpty();
}

// Gives the topmost selected row, whatever order the user clicked in, or -1 when nothing is
// selected.
int firstSelected(const QListWidget* list) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) return i;
    return -1;
}

// Entries added to the chosen list go into alphabetical place; moved ones stay where moved.
void insertSorted(QListWidget* list, const QString& name) {
    // Stops at the first entry that sorts after the name, ignoring case: "B" put into "a", "c"
    // lands at 1. In a list the user has reordered, such as "c", "a", the scan already stops at 0
    // and "B" goes to the front.
    int at = 0;
    while (at < list->count() && QString::compare(list->item(at)->text(), name, Qt::CaseInsensitive) <= 0) ++at;
    list->insertItem(at, name);
}

// The neutral texts of the merge panel, shown until a merge puts its path and row count in their
// place.
const QString kMergeTitle = QStringLiteral("Ergebnistabelle");
const QString kMergeCount = QStringLiteral("Anzahl Datensätze");

}  // namespace

TFGrp::TFGrp(familydb::FamilyDatabase& database, ui::Interaction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), database_(database), ui_(ui) {
    setObjectName(QStringLiteral("FGrp"));
    setWindowTitle(QStringLiteral("Gruppen definieren"));
    auto* top = new QVBoxLayout(this);
    MainMenu = grpNamed(new QMenuBar(this), QStringLiteral("MainMenu1"));
    top->setMenuBar(MainMenu);
    QMenu* datei = MainMenu->addMenu(QStringLiteral("Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    // Adds one entry to the file menu and gives it an object name as well as its handler.
    auto item = [&](const QString& name, const QString& caption, auto handler) {
        QAction* a = datei->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
    };
    item(QStringLiteral("Laden1"), QStringLiteral("Liste laden"), [this] { Laden1Click(); });
    item(QStringLiteral("Speichern1"), QStringLiteral("Liste speichern"), [this] { Speichern1Click(); });
    datei->addSeparator();
    item(QStringLiteral("Einstellungenladen1"), QStringLiteral("Einstellungen laden"), [this] { Einstellungenladen1Click(); });
    item(QStringLiteral("Einstellungenspeichern1"), QStringLiteral("Einstellungen speichern"),
         [this] { Einstellungenspeichern1Click(); });

    auto* grid = new QGridLayout;
    top->addLayout(grid);
    SrcLabel = grpNamed(new QLabel(QStringLiteral("Vorhanden")), QStringLiteral("SrcLabel"));
    DstLabel = grpNamed(new QLabel(QStringLiteral("Ausgewählt")), QStringLiteral("DstLabel"));
    LoeSrcBtn = grpNamed(new QPushButton(QStringLiteral("Löschen")), QStringLiteral("LoeSrcBtn"));
    LoeDstBtn = grpNamed(new QPushButton(QStringLiteral("Löschen")), QStringLiteral("LoeDstBtn"));
    auto* srcHead = new QHBoxLayout;
    srcHead->addWidget(SrcLabel, 1);
    srcHead->addWidget(LoeSrcBtn);
    auto* dstHead = new QHBoxLayout;
    dstHead->addWidget(DstLabel, 1);
    dstHead->addWidget(LoeDstBtn);
    grid->addLayout(srcHead, 0, 0);
    grid->addLayout(dstHead, 0, 2);

    FilterBox = grpNamed(new QComboBox, QStringLiteral("FilterBox"));
    FilterBox->setEditable(true);
    FilterBox->addItems(grp::FilterChoices());
    grid->addWidget(FilterBox, 1, 0);

    SrcList = grpNamed(new QListWidget, QStringLiteral("SrcList"));
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the source list sorts itself. DstList must not, or the up and down buttons would have
    // no effect.
    SrcList->setSortingEnabled(true);
    DstList = grpNamed(new QListWidget, QStringLiteral("DstList"));
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(SrcList, 2, 0);
    grid->addWidget(DstList, 1, 2, 2, 1);

    auto* mid = new QVBoxLayout;
    IncludeBtn = grpNamed(new QPushButton(QStringLiteral(">")), QStringLiteral("IncludeBtn"));
    IncAllBtn = grpNamed(new QPushButton(QStringLiteral(">>")), QStringLiteral("IncAllBtn"));
    ExcludeBtn = grpNamed(new QPushButton(QStringLiteral("<")), QStringLiteral("ExcludeBtn"));
    ExAllBtn = grpNamed(new QPushButton(QStringLiteral("<<")), QStringLiteral("ExAllBtn"));
    UpBtn = grpNamed(new QPushButton(QString(QChar(0x2191))), QStringLiteral("UpBtn"));
    DownBtn = grpNamed(new QPushButton(QString(QChar(0x2193))), QStringLiteral("DownBtn"));
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn, UpBtn, DownBtn}) mid->addWidget(b);
    mid->addStretch();
    grid->addLayout(mid, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto* fields = new QGridLayout;
    top->addLayout(fields);
    LstBez = grpNamed(new QLineEdit, QStringLiteral("LstBez"));
    LstName = grpNamed(new QLineEdit, QStringLiteral("LstName"));
    fields->addWidget(new QLabel(QStringLiteral("Titel")), 0, 0);
    fields->addWidget(LstBez, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Listenname")), 1, 0);
    fields->addWidget(LstName, 1, 1, 1, 3);
    mFV = grpNamed(new QCheckBox(QStringLiteral("Folge-Verw.")), QStringLiteral("mFV"));
    mMT = grpNamed(new QCheckBox(QStringLiteral("MemoText")), QStringLiteral("mMT"));
    mAbfGrafik = grpNamed(new QCheckBox(QStringLiteral("Abfolge-Grafik")), QStringLiteral("mAbfGrafik"));
    mBTit = grpNamed(new QCheckBox(QStringLiteral("BlockTitel autom.")), QStringLiteral("mBTit"));
    fields->addWidget(mFV, 2, 0);
    fields->addWidget(mMT, 2, 1);
    fields->addWidget(mAbfGrafik, 2, 2);
    fields->addWidget(mBTit, 2, 3);

    MergePanel = grpNamed(new QWidget, QStringLiteral("MergePanel"));
    auto* mp = new QHBoxLayout(MergePanel);
    Button1 = grpNamed(new QPushButton(QStringLiteral("Zusammenfassen")), QStringLiteral("Button1"));
    MergeLabel1 = grpNamed(new QLabel(kMergeTitle), QStringLiteral("MergeLabel1"));
    MergeLabel2 = grpNamed(new QLabel(kMergeCount), QStringLiteral("MergeLabel2"));
    mp->addWidget(Button1);
    mp->addWidget(MergeLabel1, 1);
    mp->addWidget(MergeLabel2);
    top->addWidget(MergePanel);

    // Connected after the box got its choices, so filling it above does not search the folder;
    // LoadGroupSettings below fills the list once.
    connect(FilterBox, &QComboBox::currentTextChanged, this, [this] { FillBtnClick(); });
    // A plain click on a source entry already takes it over; the ">" button does the same for the
    // selection.
    connect(SrcList, &QListWidget::itemClicked, this, [this] { IncludeBtnClick(); });
    connect(IncludeBtn, &QPushButton::clicked, this, &TFGrp::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TFGrp::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TFGrp::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TFGrp::ExAllBtnClick);
    connect(LoeSrcBtn, &QPushButton::clicked, this, &TFGrp::LoeSrcBtnClick);
    connect(LoeDstBtn, &QPushButton::clicked, this, &TFGrp::LoeDstBtnClick);
    connect(UpBtn, &QPushButton::clicked, this, [this] { UpBtnClick(-1); });
    connect(DownBtn, &QPushButton::clicked, this, [this] { UpBtnClick(1); });
    connect(DstList, &QListWidget::itemClicked, this, [this] { DstListClick(); });
    // textEdited and clicked report only what the user does. Values set by the program, as when a
    // file is loaded, do not mark the list as changed.
    connect(LstBez, &QLineEdit::textEdited, this, &TFGrp::LstBezChange);
    for (QCheckBox* c : {mFV, mMT, mAbfGrafik, mBTit}) connect(c, &QCheckBox::clicked, this, &TFGrp::LstBezChange);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // Has to stay behind the creation of the widgets, as it writes to both lists, the filter, the
    // fields and the check boxes.
    LoadGroupSettings(QDir(databaseDir()).filePath(grp::GroupSettingsFileName));
    resize(640, 480);
}

TFGrp::~TFGrp() = default;

QString TFGrp::databaseDir() const { return database_.state().DatabaseDir; }

QStringList TFGrp::chosenEntries() const { return itemsOf(DstList); }

// Colours the list name and keeps the raw number, which SaveGroupSettings writes to the file. For
// example 0xFF0000 splits into red 0, green 0 and blue 255, so the name turns blue.
void TFGrp::setNameColor(int color) {
    nameColor_ = color;
    // Windows colour values hold blue in the high byte.
    const QColor c(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    LstName->setStyleSheet(QStringLiteral("color: %1").arg(c.name()));
}

void TFGrp::updateCounts() {
    SrcLabel->setText(QStringLiteral("Vorhanden (%1)").arg(SrcList->count()));
    DstLabel->setText(QStringLiteral("Ausgewählt (%1)").arg(DstList->count()));
}

// Also wipes the result of an earlier merge, which no longer fits once the list has changed. The
// panel needs at least two entries, and the first entry's extension stands for the whole list; its
// case does not matter, so ".DB" counts too.
void TFGrp::updateMergePanel() {
    MergeLabel1->setText(kMergeTitle);
    MergeLabel2->setText(kMergeCount);
    MergePanel->setVisible(DstList->count() >= 2 && DstList->item(0)->text().toLower().endsWith(QLatin1String(".db")));
}

// Title, name and options belong to a chosen list, so they are hidden while it is empty.
void TFGrp::updateOptionsVisible() {
    const bool any = DstList->count() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{LstBez, LstName, mFV, mMT, mAbfGrafik, mBTit}) w->setVisible(any);
}

void TFGrp::setOptions(const grp::GroupOptions& o) {
    mFV->setChecked(o.mFV);
    mMT->setChecked(o.mMT);
    mAbfGrafik->setChecked(o.mAbfGrafik);
    mBTit->setChecked(o.mBTit);
}

// The values are listed by position and must keep the order of the members in GroupOptions.
grp::GroupOptions TFGrp::options() const {
    return {mFV->isChecked(), mMT->isChecked(), mAbfGrafik->isChecked(), mBTit->isChecked()};
}

// Tests a file against the first entry of the list it is to join, or against an empty name when
// the list is empty. True means refused, and the user has already been told, so callers simply
// stop.
bool TFGrp::refusesJoin(const QString& file, const QListWidget* list) {
    if (grp::CanJoinList(file, list->count() ? list->item(0)->text() : QString())) return false;
    ui_.showMessage(2, QStringLiteral("Dateitypen können nicht gemischt werden"));
    return true;
}

// Rebuilds the source list from the folder; entries removed from it or copied into it by hand are
// not kept.
void TFGrp::FillBtnClick() {
    SrcList->clear();
    SrcList->addItems(grp::FillSourceList(databaseDir(), FilterBox->currentText()));
    updateCounts();
}

// Copies the selected entries to DstList; they remain in SrcList. What happens next depends on the
// first chosen entry: tables update the merge panel, while a list file lends its options and
// title.
void TFGrp::IncludeBtnClick() {
    const int a = firstSelected(SrcList);
    if (a < 0) return;
    const QString first = SrcList->item(a)->text();
    if (refusesJoin(first, DstList)) return;
    // An unsorted group is only reported; it is taken over all the same.
    if (!grp::IsSortedMember(databaseDir(), first)) ui_.showMessage(1, QStringLiteral("Gruppe ist nicht sortiert!"));
    for (QListWidgetItem* it : SrcList->selectedItems())
        if (!listHolds(DstList, it->text())) insertSorted(DstList, it->text());
    // Reduces a multiple selection to its first row, so the next click on the button starts from
    // there.
    SrcList->setCurrentRow(a, QItemSelectionModel::ClearAndSelect);
    if (DstList->count() && DstList->item(0)->text().toLower().endsWith(QLatin1String(".db"))) {
        setNameColor(grp::ColorChanged);
        updateCounts();
        updateMergePanel();
    } else {
        // With replace false the entries of DstList stay; only the options and the title come from
        // the file.
        LoadGroupFile(QDir(databaseDir()).filePath(first), false);
        updateCounts();
    }
    updateOptionsVisible();
}

void TFGrp::IncAllBtnClick() {
    if (SrcList->count() == 0) return;
    for (int i = 0; i < SrcList->count(); ++i) {
        const QString name = SrcList->item(i)->text();
        if (listHolds(DstList, name)) continue;
        // The first file of another type ends the run and is selected to show where. Entries added
        // before it stay chosen.
        if (refusesJoin(name, DstList)) {
            SrcList->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            break;
        }
        insertSorted(DstList, name);
    }
    // Stops at the first unsorted entry, so the user gets one message and not one for each file.
    for (int i = 0; i < SrcList->count(); ++i)
        if (!grp::IsSortedMember(databaseDir(), SrcList->item(i)->text())) {
            SrcList->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            ui_.showMessage(1, QStringLiteral("Gruppe ist nicht sortiert!"));
            break;
        }
    setNameColor(grp::ColorChanged);
    updateCounts();
}

void TFGrp::ExcludeBtnClick() {
    const int a = firstSelected(DstList);
    if (a < 0) return;
    // Deleting an item also takes it out of its list widget. The entries are not put back into
    // SrcList.
    qDeleteAll(DstList->selectedItems());
    // Keeps a selection near the old place: when rows 3 and 4 of five entries go, three remain and
    // row min(3, 2) = 2 is selected. Repeated clicks can so empty the list from one spot.
    if (DstList->count()) DstList->setCurrentRow(std::min(a, DstList->count() - 1), QItemSelectionModel::ClearAndSelect);
    setNameColor(grp::ColorChanged);
    updateCounts();
    updateMergePanel();
    updateOptionsVisible();
}

// Copies the chosen entries that SrcList lacks back into it and leaves DstList as it is. SrcList
// sorts itself, so no place has to be found for them.
void TFGrp::ExAllBtnClick() {
    for (int i = 0; i < DstList->count(); ++i) {
        const QString name = DstList->item(i)->text();
        if (listHolds(SrcList, name)) continue;
        if (refusesJoin(name, SrcList)) break;
        SrcList->addItem(name);
    }
    for (int i = 0; i < DstList->count(); ++i)
        if (!grp::IsSortedMember(databaseDir(), DstList->item(i)->text())) {
            DstList->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            ui_.showMessage(1, QStringLiteral("Gruppe ist nicht sortiert!"));
            break;
        }
    updateCounts();
    updateOptionsVisible();
}

// Empties the view only; the files stay on disk, and a change of the filter lists them again.
void TFGrp::LoeSrcBtnClick() {
    SrcList->clear();
    updateCounts();
}

void TFGrp::LoeDstBtnClick() {
    DstList->clear();
    LstBez->clear();
    LstName->clear();
    // Clearing the fields from the program raises no textEdited, so the change has to be marked
    // here.
    setNameColor(grp::ColorChanged);
    updateCounts();
    updateMergePanel();
    updateOptionsVisible();
}

// Moves the first selected entry by tag rows, -1 for up and 1 for down. At either end of the list
// nothing happens.
void TFGrp::UpBtnClick(int tag) {
    const int a = firstSelected(DstList);
    const int to = a + tag;
    // The test of a is needed beside the range of to: with nothing selected, a is -1, and a step
    // down would give the valid row 0.
    if (a < 0 || to < 0 || to >= DstList->count()) return;
    // takeItem hands the item over and insertItem gives it back, so nothing may return between the
    // two. Row 2 moved up is taken out and put in at 1.
    QListWidgetItem* it = DstList->takeItem(a);
    DstList->insertItem(to, it);
    DstList->setCurrentRow(to, QItemSelectionModel::ClearAndSelect);
    setNameColor(grp::ColorChanged);
}

// Shows options and title of the list file clicked. Nothing happens when the first entry is not a
// list file.
void TFGrp::DstListClick() {
    if (DstList->count() == 0 || !DstList->item(0)->text().endsWith(grp::GroupFileSuffix)) return;
    // With several entries selected each one is loaded in turn, so the last one's values remain.
    // Entries that carry a path are passed over.
    for (QListWidgetItem* it : DstList->selectedItems())
        if (grp::IsBareFileName(it->text())) LoadGroupFile(QDir(databaseDir()).filePath(it->text()), false);
}

void TFGrp::LstBezChange() {
    // Values being loaded are not changes by the user.
    if (!loading_) setNameColor(grp::ColorChanged);
}

// Reads a list file in two ways: without replace it takes over only options and title, with
// replace also the entries, the name and the colour. Counts and visibility are left to the caller.
void TFGrp::LoadGroupFile(const QString& path, bool replace) {
    const grp::GroupFile file = grp::ReadGroupFile(path);
    loading_ = true;
    setOptions(file.options);
    LstBez->setText(file.title);
    if (replace) {
        DstList->clear();
        DstList->addItems(file.entries);
        // The list is named after its file, not after a name stored inside it.
        LstName->setText(grp::ListNameOf(path));
        setNameColor(grp::ColorReplaced);
    }
    loading_ = false;
}

// Returns false after telling the user, so that the caller marks the list as saved only when the
// file was written.
bool TFGrp::SaveGroupFile(const QString& path) {
    grp::GroupFile file;
    file.options = options();
    file.title = LstBez->text();
    file.name = LstName->text();
    file.entries = chosenEntries();
    QString reason;
    if (grp::WriteGroupFile(path, file, &reason)) return true;
    ui_.showMessage(2, QStringLiteral("Ini-Datei ") + path + QStringLiteral(" kann nicht geschrieben werden!"));
    return false;
}

void TFGrp::Laden1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Liste laden");
    choice.folder = databaseDir();
    choice.filters = {QStringLiteral("Liste (*.lst)")};
    choice.proposedName = QStringLiteral("*.lst");
    const int a = firstSelected(SrcList);
    // A list file selected on the left is proposed directly in place of the pattern.
    if (a >= 0 && SrcList->item(a)->text().endsWith(grp::GroupFileSuffix)) choice.proposedName = SrcList->item(a)->text();
    const QString path = ui_.chooseOpenFile(choice);
    if (path.isEmpty()) return;
    LoadGroupFile(path, true);
    updateCounts();
    // Entries name files of the database folder only; others are not there.
    bool removed = false;
    // Goes from the end to the start, because each removal moves the later rows up by one.
    for (int i = DstList->count() - 1; i >= 0; --i) {
        const QString name = DstList->item(i)->text();
        if (!grp::IsBareFileName(name) || !QFileInfo(QDir(databaseDir()).filePath(name)).isFile()) {
            // takeItem passes ownership to the caller, so the item has to be deleted here.
            delete DstList->takeItem(i);
            removed = true;
        }
    }
    if (removed) ui_.showMessage(2, QStringLiteral("Es wurden nicht existierende Dateien eliminiert"));
    // Takes the place of the colour LoadGroupFile set: a list just read counts as saved.
    setNameColor(grp::ColorSaved);
    updateCounts();
    updateMergePanel();
    updateOptionsVisible();
}

void TFGrp::Speichern1Click() {
    if (DstList->count() == 0) return;
    // The list name becomes a file name of the database folder: a name that leads elsewhere
    // is refused before the dialog proposes it.
    const QString name = LstName->text().trimmed();
    if (!name.isEmpty() && !grp::IsBareFileName(name)) {
        ui_.showMessage(2, QStringLiteral("Unzulässiger Dateiname: ") + name);
        return;
    }
    ui::FileChoice choice;
    choice.title = QStringLiteral("Liste speichern");
    choice.folder = databaseDir();
    choice.proposedName = name + grp::GroupFileSuffix;
    choice.filters = {QStringLiteral("Liste (*.lst)")};
    choice.defaultSuffix = QStringLiteral("lst");
    const QString path = ui_.chooseSaveFile(choice);
    if (path.isEmpty()) return;
    // The name follows the file name the user settled on. This comes before the write, because
    // SaveGroupFile stores the text of this field.
    LstName->setText(grp::ListNameOf(path));
    if (SaveGroupFile(path)) setNameColor(grp::ColorSaved);
}

// Restores the whole window from a settings file; used at the start with the folder's own file and
// by the menu with a chosen one.
void TFGrp::LoadGroupSettings(const QString& path) {
    const grp::GroupSettings s = grp::ReadGroupSettings(path, databaseDir());
    loading_ = true;
    DstList->clear();
    {
        // Without the blocker a changed filter would fill the list through its signal and then
        // again by the call below. That call is still needed, since an unchanged text raises no
        // signal.
        const QSignalBlocker block(FilterBox);
        FilterBox->setCurrentText(s.filter);
    }
    FillBtnClick();
    setOptions(s.options);
    LstBez->setText(s.title);
    LstName->setText(s.name);
    setNameColor(s.nameColor);
    DstList->addItems(s.entries);
    // The path comes from the contents of the file, not from the path just read; the settings
    // dialogs propose its file name.
    settingsPath_ = s.settingsPath;
    loading_ = false;
    updateCounts();
    updateMergePanel();
    updateOptionsVisible();
}

bool TFGrp::SaveGroupSettings(const QString& path) {
    grp::GroupSettings s;
    s.filter = FilterBox->currentText();
    s.options = options();
    s.title = LstBez->text();
    s.name = LstName->text();
    // The colour is stored too, so a list left unsaved is still marked as changed when the window
    // is opened again.
    s.nameColor = nameColor_;
    s.entries = chosenEntries();
    s.settingsPath = settingsPath_;
    QString reason;
    if (grp::WriteGroupSettings(path, s, &reason)) return true;
    ui_.showMessage(2, QStringLiteral("Ini-Datei ") + path + QStringLiteral(" kann nicht geschrieben werden!"));
    return false;
}

void TFGrp::Einstellungenladen1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Einstellungen laden");
    choice.folder = databaseDir();
    choice.proposedName = QFileInfo(settingsPath_).fileName();
    choice.filters = {QStringLiteral("Einstellungen (*_Grp.opt)")};
    choice.defaultSuffix = QStringLiteral("opt");
    const QString path = ui_.chooseOpenFile(choice);
    if (path.isEmpty()) return;
    // Judged by name before anything is read, so a refused file leaves the window as it is.
    if (!QFileInfo(path).fileName().contains(grp::SettingsMarker)) {
        ui_.showMessage(2, QStringLiteral("Dateiname hat falsche Kennung") + QStringLiteral("\r\n\r\n") +
                               QStringLiteral("Datei wird nicht geladen"));
        return;
    }
    if (!QFileInfo(path).isFile()) {
        ui_.showMessage(2, QStringLiteral("ungültiger Dateiname") + QStringLiteral("\r\n\r\n") + path);
        return;
    }
    LoadGroupSettings(path);
}

void TFGrp::Einstellungenspeichern1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Einstellungen speichern");
    choice.folder = databaseDir();
    choice.proposedName = QFileInfo(settingsPath_).fileName();
    choice.filters = {QStringLiteral("Einstellungen (*_Grp.opt)")};
    choice.defaultSuffix = QStringLiteral("opt");
    QString path = ui_.chooseSaveFile(choice);
    if (path.isEmpty()) return;
    QFileInfo info(path);
    // A name typed without extension gets the one the dialog proposes.
    if (info.suffix().isEmpty()) info.setFile(path + QStringLiteral(".opt"));
    // The extension has to be there by now, because the mark is inserted in front of it: "abc"
    // first becomes "abc.opt" and then gets "_Grp" before the dot.
    path = QDir(info.absolutePath()).filePath(InsertBeforeExtension(info.fileName(), QStringLiteral("_Grp")));
    // Set before the write, as SaveGroupSettings stores this path in the file itself.
    settingsPath_ = path;
    SaveGroupSettings(path);
}

// Merges the chosen tables in the order shown, under the trimmed list name, and returns the result
// to a caller; the button itself ignores it.
grp::MergeResult TFGrp::Button1Click() {
    reports::ListWorkTables* w = work ? work() : nullptr;
    if (!w) {
        // Without work tables from the hook the window makes its own, once, and keeps them for
        // later merges.
        if (!ownWork_) ownWork_ = std::make_unique<reports::ListWorkTables>(database_);
        w = ownWork_.get();
    }
    search::SearchContext c{database_, database_.options(), ui_, *w};
    const grp::MergeResult r = grp::MergeGroupTables(c, chosenEntries(), LstName->text().trimmed());
    // A merge that did not run leaves the panel's texts untouched.
    if (r.ran) {
        MergeLabel1->setText(ShortenPathForDisplay(r.path));
        MergeLabel2->setText(QString::number(r.rows) + QStringLiteral(" Datensätze"));
    }
    return r;
}

// Validates the entries in the order shown, with a fresh validation object for each call, so
// nothing carries over from an earlier run.
std::optional<QList<grp::ListedGroup>> TFGrp::ValidateGroups() {
    grp::GroupValidation v(database_, ui_);
    return v.ValidateGroups(chosenEntries());
}

// Files may have disappeared while another window was in use, so entries without a file are
// dropped from both lists, here without a message. New files are not added; that takes a refill of
// SrcList.
void TFGrp::FormActivate() {
    const QString dir = databaseDir();
    for (QListWidget* list : {SrcList, DstList})
        for (int i = list->count() - 1; i >= 0; --i) {
            const QString name = list->item(i)->text();
            if (!grp::IsBareFileName(name) || !QFileInfo(QDir(dir).filePath(name)).isFile()) delete list->takeItem(i);
        }
    updateCounts();
}

void TFGrp::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes for gaining and for losing activation; only the first calls for a check of
    // the files.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TFGrp::closeEvent(QCloseEvent* event) {
    // Writes the file the constructor reads, also when the user loaded other settings in between.
    // The window closes even if writing fails, after the message.
    SaveGroupSettings(QDir(databaseDir()).filePath(grp::GroupSettingsFileName));
    QWidget::closeEvent(event);
}
