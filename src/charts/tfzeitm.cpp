/*
 * Lets the user put together an ordered choice of time mark groups and keeps it in the settings
 * file of the database folder. Opening a time mark file reads it into the shared cache and fills
 * SrcList with its title lines; choosing one adds its title to DstList and its file path to
 * DateiList. Row i of these two lists is one chosen group, so code that changes one list has to
 * change the other. Gaining activation reloads choice, window place and legend flag from the
 * settings, losing it writes them back.
 */
#include "charts/tfzeitm.h"
#include "familydb/paths.h"

#include "familydb/programcontext.h"
#include "platform/interaction/interaction.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

using charts::SharedTimeMarks;
using charts::TimeMarkSelection;

TFZeitM::TFZeitM(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FZeitM"));
    setWindowTitle(QStringLiteral("Auswahldialog Zeitmarken"));
    resize(520, 302);
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* datei = bar->addMenu(QStringLiteral("Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    auto add = [&](const char* name, const QString& caption, auto handler) {
        QAction* a = datei->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
    };
    add("Neu1", QStringLiteral("Neu"), [this] { Neu1Click(); });
    add("ListeLaden1", QStringLiteral("Öffnen..."), [this] { ListeLaden1Click(); });
    datei->addSeparator();
    add("AuswahlLaden1", QStringLiteral("Auswahl laden..."), [this] { AuswahlLaden1Click(); });
    add("AuswahlSpeichernunter1", QStringLiteral("Auswahl speichern unter..."),
        [this] { AuswahlSpeichernunter1Click(); });
    outer->setMenuBar(bar);

    auto* grid = new QGridLayout;
    auto makeList = [this](const char* name, bool multi) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        if (multi) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return l;
    };
    SrcList = makeList("SrcList", true);
    DstList = makeList("DstList", true);
    // Single selection is enough here: this column mirrors DstList row by row, and the move
    // buttons do not look at its own selection.
    DateiList = makeList("DateiList", false);
    auto button = [this](const char* name, const QString& caption, const QString& hint = QString()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) b->setToolTip(hint);
        return b;
    };
    IncludeBtn = button("IncludeBtn", QStringLiteral(">"));
    IncAllBtn = button("IncAllBtn", QStringLiteral(">>"));
    ExcludeBtn = button("ExcludeBtn", QStringLiteral("<"));
    LoeSrcBtn = button("LoeSrcBtn", QStringLiteral("Löschen"));
    LoeDstBtn = button("LoeDstBtn", QStringLiteral("Löschen"));
    UpBtn = button("UpBtn", QStringLiteral("▲"), QStringLiteral("markierten Eintrag nach oben verschieben"));
    DnBtn = button("DnBtn", QStringLiteral("▼"), QStringLiteral("markierten Eintrag nach unten verschieben"));
    UpBtn->setProperty("Tag", -1);
    DnBtn->setProperty("Tag", 1);
    ExcludeBtn->setEnabled(false);
    ZMFLabel = new QLabel(this);
    ZMFLabel->setObjectName(QStringLiteral("ZMFLabel"));
    ZMcount = new QLabel(this);
    ZMcount->setObjectName(QStringLiteral("ZMcount"));
    mLegendeAlle = new QCheckBox(QStringLiteral("Legende für alle Einträge"), this);
    mLegendeAlle->setObjectName(QStringLiteral("mLegendeAlle"));

    auto* srcHead = new QHBoxLayout;
    srcHead->addWidget(new QLabel(QStringLiteral("Vorhanden"), this));
    srcHead->addStretch(1);
    srcHead->addWidget(LoeSrcBtn);
    auto* dstHead = new QHBoxLayout;
    auto* dstLabel = new QLabel(QStringLiteral("Ausgewählt"), this);
    dstLabel->setObjectName(QStringLiteral("DstLabel"));
    dstHead->addWidget(dstLabel);
    dstHead->addStretch(1);
    dstHead->addWidget(LoeDstBtn);
    auto* moves = new QVBoxLayout;
    moves->addWidget(IncAllBtn);
    moves->addWidget(IncludeBtn);
    moves->addWidget(ExcludeBtn);
    moves->addSpacing(12);
    moves->addWidget(UpBtn);
    moves->addWidget(DnBtn);
    moves->addStretch(1);
    auto* fileLabel = new QLabel(QStringLiteral("aus Datei"), this);
    fileLabel->setObjectName(QStringLiteral("Label1"));
    grid->addLayout(srcHead, 0, 0);
    grid->addLayout(dstHead, 0, 2);
    grid->addWidget(fileLabel, 0, 3);
    grid->addWidget(SrcList, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(DstList, 1, 2);
    grid->addWidget(DateiList, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 3);
    outer->addLayout(grid, 1);
    outer->addWidget(ZMFLabel);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ZMcount);
    bottom->addStretch(1);
    bottom->addWidget(mLegendeAlle);
    outer->addLayout(bottom);

    connect(IncludeBtn, &QPushButton::clicked, this, [this] { IncludeBtnClick(); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { IncAllBtnClick(); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { ExcludeBtnClick(); });
    connect(LoeSrcBtn, &QPushButton::clicked, this, [this] { LoeSrcBtnClick(); });
    connect(LoeDstBtn, &QPushButton::clicked, this, [this] { LoeDstBtnClick(); });
    connect(UpBtn, &QPushButton::clicked, this, [this] { UpBtnClick(-1); });
    connect(DnBtn, &QPushButton::clicked, this, [this] { UpBtnClick(1); });
    // The file column follows the chosen list's selection, so a chosen group shows its file.
    connect(DstList, &QListWidget::currentRowChanged, this, [this](int row) { DateiList->setCurrentRow(row); });
    UpdateButtons();
}

TFZeitM::~TFZeitM() = default;

ui::Interaction& TFZeitM::seam() const { return ui ? *ui : ui::interaction(); }

void TFZeitM::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Other changes, such as a new font or window title, also arrive here and must not load or
    // save the settings.
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow())
        FormActivate();
    else
        FormDeactivate();
}

// Reads row i of both lists, so DateiList needs at least as many rows as DstList; item() gives
// null for a row that does not exist.
TimeMarkSelection TFZeitM::selection() const {
    TimeMarkSelection s;
    for (int i = 0; i < DstList->count(); ++i) s.append(DstList->item(i)->text(), DateiList->item(i)->text());
    s.legendForAll = mLegendeAlle->isChecked();
    s.selectionFile = selectionFile_;
    return s;
}

// Replaces both lists together. The legend box and selectionFile_ are left to the caller.
void TFZeitM::setSelection(const TimeMarkSelection& s) {
    DstList->clear();
    DateiList->clear();
    DstList->addItems(s.titles);
    DateiList->addItems(s.files);
}

void TFZeitM::FormActivate() {
    const QString dir = databaseDir ? databaseDir() : QString();
    // Without a database folder there are no settings to read, so the lists stay as they are.
    if (dir.isEmpty()) {
        UpdateButtons();
        return;
    }
    TimeMarkSelection s;
    // The selection a user saves is his: its default file lies in the database folder.
    s.loadSettings(dir, familydb::withSlash(dir));
    setSelection(s);
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a parent window the fallback place is counted from (0, 0) and lands at (50, 100).
    const QRect place = charts::LoadTimeMarkWindowPlace(dir, main ? main->pos() : QPoint());
    if (place != QRect(pos(), size())) {
        move(place.topLeft());
        resize(place.size());
    }
    // Set only after the lists are filled from the same settings; FormDeactivate writes both
    // values back through selection(), so leaving them out here would overwrite the stored ones.
    selectionFile_ = s.selectionFile;
    mLegendeAlle->setChecked(s.legendForAll);
    UpdateButtons();
}

// Each of the two saves opens the settings file itself and replaces its own section. pos() and
// size() are the pair that move() and resize() take back in FormActivate, so the window returns to
// the same place.
void TFZeitM::FormDeactivate() {
    const QString dir = databaseDir ? databaseDir() : QString();
    if (dir.isEmpty()) return;
    selection().saveSettings(dir, SharedTimeMarks().file);
    charts::SaveTimeMarkWindowPlace(dir, QRect(pos(), size()));
}

// The buttons follow the row counts, not the selection. The label counts the lines of the cached
// file, titles and entries alike, not its groups.
void TFZeitM::UpdateButtons() {
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ZMFLabel->setText(SharedTimeMarks().file);
    ZMcount->setText(QString::number(SharedTimeMarks().lines.size()) + QStringLiteral(" Einträge"));
}

// The entries below the titles stay in the cache. A title keeps its >>> because it is later looked
// up as a whole line and the mark separates it from the path when saved.
void TFZeitM::FillSourceList() {
    SrcList->clear();
    for (const QString& l : SharedTimeMarks().lines)
        if (l.startsWith(QStringLiteral(">>>"))) SrcList->addItem(l);
}

// index is the row that was selected before rows were removed. If row 4 of 5 rows is taken out, 4
// rows remain and the index is cut to 3; -1, for no selection, becomes 0. On an empty list the
// index ends at -1, and the count test keeps it away from item().
void TFZeitM::SelectAfterMove(QListWidget* list, int index) {
    list->setFocus();
    if (index < 0) index = 0;
    if (index > list->count() - 1) index = list->count() - 1;
    list->clearSelection();
    if (list->count() > 0) {
        list->setCurrentRow(index);
        list->item(index)->setSelected(true);
    }
    UpdateButtons();
}

namespace {
// Gives the lowest selected row, or -1 when no row is selected.
int firstSelected(QListWidget* l) {
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected()) return i;
    return -1;
}
}  // namespace

// Moves the selected rows in either direction; from decides which rules apply. A chosen group is
// identified by title and file together, so the same title from two files can stand in DstList
// twice.
void TFZeitM::MoveSelected(QListWidget* from, QListWidget* to) {
    // Runs from the end, so that taking out row i does not shift the rows still to be visited.
    for (int i = from->count() - 1; i >= 0; --i) {
        if (!from->item(i)->isSelected()) continue;
        const QString t = from->item(i)->text();
        if (from == SrcList) {
            bool present = false;
            for (int j = 0; j < DstList->count() && !present; ++j)
                present = DstList->item(j)->text() == t && DateiList->item(j)->text() == sourceFile_;
            // A pair that is already chosen is not added again, but its row still leaves the
            // source list below.
            if (!present) {
                to->addItem(t);
                DateiList->addItem(sourceFile_);
            }
        } else {
            bool inSource = false;
            for (int j = 0; j < SrcList->count() && !inSource; ++j) inSource = SrcList->item(j)->text() == t;
            // A group goes back only when it belongs to the file behind SrcList; one from another
            // file just leaves the choice. The title may already be there, for instance after the
            // same file was opened again, and is then not added twice.
            if (DateiList->item(i)->text() == sourceFile_ && !inSource) to->addItem(t);
            // takeItem hands the item over to the caller, hence the delete. Row i has to leave
            // both lists, or the pairs behind it would slip by one.
            delete DateiList->takeItem(i);
        }
        delete from->takeItem(i);
    }
}

void TFZeitM::IncludeBtnClick() {
    // Has to be read before the move, which takes the selected rows out of the list.
    const int first = firstSelected(SrcList);
    MoveSelected(SrcList, DstList);
    SelectAfterMove(SrcList, first);
}

void TFZeitM::ExcludeBtnClick() {
    const int first = firstSelected(DstList);
    MoveSelected(DstList, SrcList);
    SelectAfterMove(DstList, first);
}

// Takes the rows in list order, selected or not, and appends them behind the groups already
// chosen.
void TFZeitM::IncAllBtnClick() {
    for (int i = 0; i < SrcList->count(); ++i) {
        DstList->addItem(SrcList->item(i)->text());
        DateiList->addItem(sourceFile_);
    }
    SrcList->clear();
    SelectAfterMove(SrcList, 0);
}

// Empties the offer only. sourceFile_ and the cache stay, so excluding a chosen group of that file
// still puts it back into SrcList.
void TFZeitM::LoeSrcBtnClick() {
    SrcList->clear();
    SelectAfterMove(SrcList, 0);
}

void TFZeitM::LoeDstBtnClick() {
    DstList->clear();
    DateiList->clear();
    SelectAfterMove(DstList, 0);
}

// Moves one group, the lowest selected row, by tag: -1 up, 1 down. At either end the target falls
// outside the list, as row 0 with -1 gives -1, and nothing happens.
void TFZeitM::UpBtnClick(int tag) {
    const int i = firstSelected(DstList);
    if (i < 0) return;
    const int j = i + tag;
    if (j < 0 || j > DstList->count() - 1) return;
    // Swapping the texts in both lists keeps title and file paired. The items themselves stay
    // where they are, so the selection has to be moved to j afterwards.
    for (QListWidget* l : {DstList, DateiList}) {
        const QString a = l->item(i)->text();
        l->item(i)->setText(l->item(j)->text());
        l->item(j)->setText(a);
    }
    SelectAfterMove(DstList, j);
}

void TFZeitM::Neu1Click() {
    LoeSrcBtnClick();
    LoeDstBtnClick();
}

bool TFZeitM::OpenTimeMarkFile(const QString& path) {
    charts::TimeMarkCache& cache = SharedTimeMarks();
    // With the name cleared, use() reads the file again even for the path it already holds, so
    // changes on disk show up.
    cache.file.clear();
    const bool ok = cache.use(path);
    if (!ok)
        seam().showMessage(2, QStringLiteral("Datei kann nicht geöffnet werden: \r\n\r\n") + path);
    // Set after a failed read as well. The cache then holds no lines, so the source list comes out
    // empty.
    sourceFile_ = path;
    FillSourceList();
    UpdateButtons();
    return ok;
}

void TFZeitM::ListeLaden1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("ZeitmarkenVorlage laden");
    const QString current = SharedTimeMarks().file;
    // Starts in the folder of the cached file, which may be one that a report read last, or in the
    // program's folder while the cache has no file.
    choice.folder = current.isEmpty() ? Program().ProgramDir + QStringLiteral("AF_Daten/Zeitmarken") : QFileInfo(current).path();
    choice.proposedName = QFileInfo(current).fileName();
    choice.filters = {QStringLiteral("Text (*.txt)"), QStringLiteral("Alle Dateien (*)")};
    const QString path = seam().chooseOpenFile(choice);
    if (path.isEmpty()) return;
    OpenTimeMarkFile(path);
}

void TFZeitM::AuswahlSpeichernunter1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Auswahl speichern");
    choice.folder = QFileInfo(selectionFile_).path();
    choice.proposedName = QFileInfo(selectionFile_).fileName();
    choice.filters = {QStringLiteral("Text (*.txt)")};
    choice.defaultSuffix = QStringLiteral("txt");
    const QString path = seam().chooseSaveFile(choice);
    if (path.isEmpty()) return;
    // Proposed again in the next dialog, and written to the settings when the window loses
    // activation.
    selectionFile_ = path;
    if (!selection().saveSelection(path)) seam().showMessage(2, QStringLiteral("Auswahl konnte nicht gespeichert werden!"));
}

void TFZeitM::AuswahlLaden1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Auswahl laden");
    choice.folder = QFileInfo(selectionFile_).path();
    choice.proposedName = QFileInfo(selectionFile_).fileName();
    choice.filters = {QStringLiteral("Text (*.txt)")};
    const QString path = seam().chooseOpenFile(choice);
    if (path.isEmpty()) return;
    selectionFile_ = path;
    TimeMarkSelection s;
    // The file is read into a local selection first, so a failed load leaves both lists as they
    // were.
    if (!s.loadSelection(path)) {
        seam().showMessage(2, QStringLiteral("Auswahl konnte nicht geladen werden!"));
        return;
    }
    SrcList->clear();
    setSelection(s);
    UpdateButtons();
}
