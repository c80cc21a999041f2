// Services of the settings dialog: the relation definitions, chart lines and family-name
// separators, the map lists and map series files, the internet address grid, the folder and
// program choices and files dropped on the dialog, and the dialog's activation.

#include "common/fileservices.h"
#include "commonwin/externalfiles.h"
#include "familydb/programcontext.h"
#include "platform/interaction/interaction.h"
#include "settings/chartlines.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/relationdefs.h"
#include "settings/settingsfiles.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>

using namespace settings;

namespace {

// The relation definitions are kept as two lists under these ids, and the methods below reach them
// through list() and setList() with one of the two.
const QString& kPersonGrid = options::PPersGrid;
const QString& kMarriageGrid = options::EPersGrid;

}  // namespace

// ---- showing and activation

void TFEinst::ShowSettingsPage() {
    // The page is chosen before show(), so the dialog opens on it. raise() and activateWindow()
    // matter when the dialog is already open behind another window.
    setActivePage(QStringLiteral("TabSheet1"));
    show();
    raise();
    activateWindow();
}

// Selects a page by storing its name as the value of its parent page control. A name that is not
// in the catalogue is ignored, and a page of a nested control changes that control's value, not
// the value of PageCont1.
void TFEinst::setActivePage(const QString& page) {
    const PageDef* def = nullptr;
    for (const PageDef& p : store_.catalogue().pages())
        if (p.name == page)
            def = &p;
    if (!def)
        return;
    // setValue stands first in the condition because it must run whatever the other tests say.
    // PageCont1Change follows when setValue returns true, the page belongs to PageCont1 and
    // loading_ is zero, so a page switch during loading does not trigger it.
    if (store_.setValue(idx(def->parent), page) && def->parent == QLatin1String("PageCont1") && loading_ == 0)
        PageCont1Change();
}

void TFEinst::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Gaining activation runs FormActivate each time. FormDeactivate is held back until the dialog
    // has been active once, so an activation change that arrives before that does not run it for a
    // dialog that was never in use.
    if (isActiveWindow()) {
        activeOnce_ = true;
        FormActivate();
    } else if (activeOnce_) {
        FormDeactivate();
    }
}

// ---- relation definitions

QString TFEinst::PersonRelationFile() { return UserDataListPath(QStringLiteral("VerbPers.lst")); }

QString TFEinst::MarriageRelationFile() { return UserDataListPath(QStringLiteral("VerbEhe.lst")); }

// Both files are read into one RelationDefinitions value before the grids are touched, so the
// person and marriage grids are replaced together.
void TFEinst::LoadRelationGrids(const QString& personFile, const QString& marriageFile) {
    showRelationDefinitions(ReadRelationDefinitions(personFile, marriageFile));
}

void TFEinst::showRelationDefinitions(const RelationDefinitions& definitions) {
    setList(kPersonGrid, definitions.person);
    setList(kMarriageGrid, definitions.marriage);
}

// Returns false after it has shown the error message itself, so a caller needs the result to
// decide whether to go on, not to report the failure again.
bool TFEinst::WriteRelationGrid(const QString& gridId, const QString& path) {
    QString error;
    if (WriteRelationFile(list(gridId), path, &error))
        return true;
    showMessage(3, QStringLiteral("Datei ") + path + QStringLiteral(" kann nicht geschrieben werden!") +
                       QStringLiteral("\r\n\r\n") + error);
    return false;
}

// The search runs over the current contents of both grids, so rows edited in the dialog count even
// if they have not been written to the files.
std::optional<QStringList> TFEinst::GetRelationDefRow(const QString& code) const {
    return FindRelationDefRow(list(kPersonGrid), list(kMarriageGrid), code);
}

// Works on a copy of the list and stores the copy back, since setList is what puts the changed
// rows into the grid.
void TFEinst::InsertGridRow(const QString& gridId, int row) {
    QStringList rows = list(gridId);
    // The settings:: qualifier is required: inside the class the plain name finds this member
    // function, which takes an id and not a list. DeleteGridRow needs it for the same reason.
    settings::InsertGridRow(rows, row);
    setList(gridId, rows);
}

void TFEinst::DeleteGridRow(const QString& gridId, int row) {
    QStringList rows = list(gridId);
    settings::DeleteGridRow(rows, row);
    setList(gridId, rows);
}

// Tag 1 means the person grid and tag 2 the marriage grid. Other tags give an empty id and the
// click is ignored.
void TFEinst::RelationRowButton(int tag, bool insert, int row) {
    const QString grid = tag == 1 ? kPersonGrid : tag == 2 ? kMarriageGrid : QString();
    if (grid.isEmpty())
        return;
    if (insert)
        InsertGridRow(grid, row);
    else
        DeleteGridRow(grid, row);
}

void TFEinst::DefinitionenVerbPersonenLaden1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Definitionsdateien Verbundene Personen laden");
    choice.folder = dbState().DatabaseDir;
    choice.proposedName = QStringLiteral("VerbPers.lst");
    choice.filters = OpenDialogFilters();
    // filterIndex counts from 0, so 4 is the fifth entry of the filter list.
    choice.filterIndex = 4;
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        showMessage(2, path + QStringLiteral(" existiert nicht!"));
        return;
    }
    // The user picks just the person file, and the path of the marriage file is derived from it.
    // An empty result means the chosen name does not fit the pair, and the method leaves before
    // the grids are changed.
    const QString marriage = MarriageRelationFileFor(path);
    if (marriage.isEmpty()) {
        showMessage(2, InvalidRelationFileMessage(QFileInfo(path).fileName()));
        return;
    }
    LoadRelationGrids(path, marriage);
    // The hook runs after the grids have been filled, so a listener that asks the dialog for a
    // relation row already gets the new definitions.
    if (hooks.relationDefinitionsChanged)
        hooks.relationDefinitionsChanged(path, marriage);
}

void TFEinst::DefinitionenVerbPersonenSpeichern1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Definitionsdateien Verbundene Personen speichern");
    choice.folder = dbState().DatabaseDir;
    // The folder is passed to the dialog separately, so the proposal is cut down to the bare file
    // name.
    choice.proposedName = QFileInfo(UniqueFileName(dbState().DatabaseDir, QStringLiteral("VerbPers.lst"), true)).fileName();
    choice.filters = SaveDialogFilters();
    choice.filterIndex = 4;
    choice.defaultSuffix = QStringLiteral("lst");
    const QString path = ui::interaction().chooseSaveFile(choice);
    if (path.isEmpty())
        return;
    const QString marriage = MarriageRelationFileFor(path);
    if (marriage.isEmpty()) {
        showMessage(2, InvalidRelationFileMessage(QFileInfo(path).fileName()));
        return;
    }
    // The marriage file is written when the person file succeeded. After a failure there, the user
    // sees one message and the marriage file stays untouched. The second result is not needed,
    // because WriteRelationGrid reports its own errors.
    if (WriteRelationGrid(kPersonGrid, path))
        WriteRelationGrid(kMarriageGrid, marriage);
}

// ---- chart lines and family-name separators

QString TFEinst::ChartLineFontPrefix() const {
    return settings::ChartLineFontPrefix(itemIndex(QStringLiteral("ATFontGrp")));
}

QString TFEinst::ChartLineToRtf(const QString& line) const {
    // The characters are chosen by the same ATFontGrp index as the prefix in ChartLineFontPrefix,
    // so the converted line and its font belong together.
    return settings::ChartLineToRtf(line, ChartLineCharsFor(itemIndex(QStringLiteral("ATFontGrp"))));
}

int TFEinst::FindNameSeparator(const QString& name, QString& separator) const {
    return settings::FindNameSeparator(name, text(QStringLiteral("FNSep")), items(QStringLiteral("FNSep")),
                                       checked(QStringLiteral("mSepAlle")), separator);
}

// Adds a separator typed into the box to its choices when the field is left. With the choices "de"
// and "von", typing " Zu " gives "de", "von", "Zu", and the box then shows "Zu" without the
// blanks. Empty input, or an entry that differs from a choice just in case, changes nothing.
void TFEinst::FNSepExit() {
    const QString typed = text(QStringLiteral("FNSep")).trimmed();
    if (typed.isEmpty())
        return;
    QStringList all = items(QStringLiteral("FNSep"));
    for (const QString& s : all)
        if (s.compare(typed, Qt::CaseInsensitive) == 0)
            return;
    all.prepend(typed);
    all.sort(Qt::CaseInsensitive);
    setItems(QStringLiteral("FNSep"), all);
    // typed is not empty here, so emptying the stored value first makes sure that the setText
    // below meets a different value and counts as a change.
    store_.setValue(idx(QStringLiteral("FNSep")), QString());
    setText(QStringLiteral("FNSep"), typed);
}

// ---- map lists

QList<int> TFEinst::selectedRows(const QString& listId) const {
    // The rows come out in ascending order. The callers depend on this: first() is the topmost
    // chosen row, and walking backwards goes from the highest row to the lowest. An id without a
    // list widget gives an empty result.
    QList<int> rows;
    if (auto* l = qobject_cast<QListWidget*>(controls_.value(listId)))
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->isSelected())
                rows << i;
    return rows;
}

void TFEinst::selectRows(const QString& listId, const QList<int>& rows) {
    auto* l = qobject_cast<QListWidget*>(controls_.value(listId));
    if (!l)
        return;
    // The old selection is dropped first, so the given rows replace it. Rows outside the list are
    // skipped, which lets a caller pass a row that no longer exists.
    l->clearSelection();
    for (int r : rows)
        if (r >= 0 && r < l->count())
            l->item(r)->setSelected(true);
}

void TFEinst::showMapCounts() {
    if (auto* l = qobject_cast<QLabel*>(controls_.value(QStringLiteral("SrcCountLbl"))))
        l->setText(QString::number(list(QStringLiteral("SrcList")).size()));
    if (auto* l = qobject_cast<QLabel*>(controls_.value(QStringLiteral("DstCountLbl"))))
        l->setText(QString::number(list(QStringLiteral("DstList")).size()));
}

// Call this after SrcList or DstList has changed in length. The include buttons depend on the
// source list and the exclude button on the series, whether or not a row is selected.
void TFEinst::UpdateMapButtons() {
    const bool source = !list(QStringLiteral("SrcList")).isEmpty();
    if (QWidget* b = controls_.value(QStringLiteral("IncludeBtn")))
        b->setEnabled(source);
    if (QWidget* b = controls_.value(QStringLiteral("IncAllBtn")))
        b->setEnabled(source);
    if (QWidget* b = controls_.value(QStringLiteral("ExcludeBtn")))
        b->setEnabled(!list(QStringLiteral("DstList")).isEmpty());
}

void TFEinst::FillBtnClick() {
    // The maps of the map folder: pictures with a point file of the same name beside them.
    const QString folder = text(QStringLiteral("MapEdit"));
    QStringList maps;
    // This test is needed because a QDir built from an empty string means the working directory.
    // Without a map folder, the source list becomes empty instead.
    if (!folder.isEmpty()) {
        const QDir dir(folder);
        const QStringList pictures =
            dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG"), QStringLiteral("*.jpeg")},
                          QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& p : pictures) {
            // completeBaseName cuts off just the last suffix: "Map.1850.jpg" gives "Map.1850" and
            // is listed if "Map.1850.txt" exists. Both spellings of the suffix are tried because
            // file names may be case-sensitive.
            const QString base = QFileInfo(p).completeBaseName();
            if (dir.exists(base + QStringLiteral(".txt")) || dir.exists(base + QStringLiteral(".TXT")))
                maps << p;
        }
        maps.removeDuplicates();
    }
    setList(QStringLiteral("SrcList"), maps);
    if (hooks.refreshMapList)
        hooks.refreshMapList();
    UpdateMapButtons();
}

void TFEinst::IncludeBtnClick() {
    const QStringList source = list(QStringLiteral("SrcList"));
    QStringList series = list(QStringLiteral("DstList"));
    const QList<int> chosen = selectedRows(QStringLiteral("SrcList"));
    const int first = chosen.isEmpty() ? 0 : chosen.first();
    // From the last chosen to the first: a multiple choice is appended in reverse order.
    for (auto it = chosen.crbegin(); it != chosen.crend(); ++it) {
        // The row numbers come from the widget but index the stored list, so the two must hold the
        // same maps in the same order.
        const QString& map = source.at(*it);
        if (!series.contains(map))
            series << map;
    }
    setList(QStringLiteral("DstList"), series);
    // With rows 2 and 4 chosen, the maps are appended as 4, then 2, and row 2 alone stays
    // selected; with no choice, row 0 is selected. The empty test protects std::clamp, whose upper
    // bound would be -1 and so below its lower bound.
    if (!source.isEmpty())
        selectRows(QStringLiteral("SrcList"), {std::clamp(first, 0, static_cast<int>(source.size()) - 1)});
    UpdateMapButtons();
}

void TFEinst::IncAllBtnClick() {
    QStringList series = list(QStringLiteral("DstList"));
    for (const QString& map : list(QStringLiteral("SrcList")))
        if (!series.contains(map))
            series << map;
    setList(QStringLiteral("DstList"), series);
    UpdateMapButtons();
}

void TFEinst::ExcludeBtnClick() {
    QStringList series = list(QStringLiteral("DstList"));
    const QList<int> chosen = selectedRows(QStringLiteral("DstList"));
    const int first = chosen.isEmpty() ? 0 : chosen.first();
    // Removing from the highest row down keeps the lower row numbers valid. With rows 1 and 3 of
    // five chosen, 3 goes first and then 1. In the other order, removing row 1 would shift the
    // rest, and index 3 would hit the former row 4.
    for (auto it = chosen.crbegin(); it != chosen.crend(); ++it)
        series.removeAt(*it);
    setList(QStringLiteral("DstList"), series);
    // The selection returns to the place of the first removed map. In the example of rows 1 and 3
    // out of five, row 1 is selected again and now holds the former row 2. Removing the last row
    // selects the new last one.
    if (!series.isEmpty())
        selectRows(QStringLiteral("DstList"), {std::clamp(first, 0, static_cast<int>(series.size()) - 1)});
    UpdateMapButtons();
}

void TFEinst::LoeDstBtnClick() {
    setList(QStringLiteral("DstList"), {});
    UpdateMapButtons();
}

// Moves one map of the series by tag rows: with tag -1, row 3 changes places with row 2. If
// several maps are selected, the topmost moves. A move past either end is ignored.
void TFEinst::UpBtnClick(int tag) {
    const QList<int> chosen = selectedRows(QStringLiteral("DstList"));
    if (chosen.isEmpty())
        return;
    QStringList series = list(QStringLiteral("DstList"));
    const int i = chosen.first();
    const int j = i + tag;
    if (j < 0 || j >= series.size())
        return;
    series.swapItemsAt(i, j);
    setList(QStringLiteral("DstList"), series);
    // The selection follows the map to its new row, so repeated clicks keep moving the same one.
    selectRows(QStringLiteral("DstList"), {j});
}

void TFEinst::showMapPreview(const QString& listId) {
    const QList<int> chosen = selectedRows(listId);
    if (chosen.isEmpty())
        return;  // no map chosen: the preview stays as it is
    const QString name = list(listId).value(chosen.first());
    auto* preview = qobject_cast<QLabel*>(controls_.value(QStringLiteral("MapPreview")));
    auto* caption = qobject_cast<QLabel*>(controls_.value(QStringLiteral("MapPreviewName")));
    if (!preview)
        return;
    // Folder and name are joined without a separator, so the folder text must end in a slash, as
    // ChooseFolder and FilesDropped store it.
    QImageReader reader(text(QStringLiteral("MapEdit")) + name);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // The target size is set before reading, so the picture is delivered already scaled. In a
    // label of 202 by 152 the box is 200 by 150, and a 4000 by 2000 map becomes 200 by 100. If the
    // size cannot be read in advance, the picture is loaded at full size.
    if (full.isValid() && !full.isEmpty())
        reader.setScaledSize(full.scaled(preview->size() - QSize(2, 2), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    // A picture that cannot be read gives a null image, which empties the preview, while the
    // caption still names the chosen map.
    preview->setPixmap(QPixmap::fromImage(image));
    if (caption)
        caption->setText(name);
}

void TFEinst::KarteSerieLaden1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("KartenSerie laden");
    choice.folder = dbState().MapOptFPath;
    choice.proposedName = QFileInfo(dbState().MapOptFN).fileName();
    choice.filters = OpenDialogFilters();
    choice.filterIndex = 2;
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty())
        return;
    // Path and folder are remembered before the series is read, so the next load or save dialog
    // starts from this file.
    dbState().MapOptFN = path;
    dbState().MapOptFPath = FolderOf(path);
    IniFile ini(path);
    ReadMapSeries(*this, ini);
    // These updates must follow ReadMapSeries, since they work on the values and lists it has put
    // into the dialog.
    MapBoxChange();
    UpdateMapButtons();
    PageCont1Change();
}

void TFEinst::KartenserieSpeichern1Click() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("KartenSerie speichern");
    choice.folder = dbState().MapOptFPath;
    // The mUniqFil option is handed to UniqueFileName and so affects the proposed name. The user
    // can still choose another one in the dialog.
    choice.proposedName =
        QFileInfo(UniqueFileName(dbState().MapOptFPath, QFileInfo(dbState().MapOptFN).fileName(), checked(QStringLiteral("mUniqFil"))))
            .fileName();
    choice.filters = SaveDialogFilters();
    choice.filterIndex = 2;
    choice.defaultSuffix = QStringLiteral("opt");
    const QString path = ui::interaction().chooseSaveFile(choice);
    if (path.isEmpty())
        return;
    dbState().MapOptFN = path;
    dbState().MapOptFPath = FolderOf(path);
    IniFile ini(path);
    WriteMapSeries(*this, ini);
    // Saving is called explicitly so that a failure can be reported. The message takes the path
    // from MapOptFN, which was set to the chosen file above.
    if (!ini.trySave())
        showMessage(2, QStringLiteral("Ini-Datei ") + dbState().MapOptFN + QStringLiteral(" kann nicht geschrieben werden!"));
    PageCont1Change();
}

void TFEinst::SetupInternetGrid() {
    QStringList addresses = list(QStringLiteral("IntNetGrid"));
    // Pads the list with empty entries to at least 18 rows: 5 addresses get 13 empty ones. A
    // longer list is kept as it is. The grid is rebuilt afterwards, from the padded list.
    while (addresses.size() < 18)
        addresses << QString();
    setList(QStringLiteral("IntNetGrid"), addresses);
    rebuildGrid(QStringLiteral("IntNetGrid"));
}

// ---- folder and program choices, dropped files

namespace {

// One row for each path field whose folder is found by choosing a file inside it; ChooseFolder
// looks the row up by the id in edit.
struct FolderChoice {
    const char* edit;
    const char* title;
    int filter;  // 1-based, as the dialog's filters count
    // nullptr means that the dialog starts in the field's present folder and proposes "*.*". A
    // file name here makes it start in one of the two reload folders instead.
    const char* proposed;
};
const FolderChoice kFolderChoices[] = {
    {"JPGEdit", "Pfad der Bilddateien definieren", 1, nullptr},
    {"AVIEdit", "Pfad der Videodateien definieren", 1, nullptr},
    {"WAVEdit", "Pfad der Audiodateien definieren", 1, nullptr},
    {"DocEdit", "Pfad der Dokumentendateien definieren", 8, nullptr},
    {"MapEdit", "Pfad der LandkartenDateien definieren", 1, nullptr},
    {"NLOrte", "Pfad der Nachladetabellen definieren", 2, "Terland.db"},
    {"NLad", "Pfad der Nachladetabellen definieren", 2, "Berufe.db"},
};

}  // namespace

// Handles three kinds of field: the template keeps a bare name, the two programs keep a full path,
// and the fields in kFolderChoices keep the folder of the chosen file. A cancelled dialog changes
// nothing, and an unknown id falls through without opening one.
void TFEinst::ChooseFolder(const QString& editId) {
    ui::FileChoice choice;
    choice.filters = OpenDialogFilters();
    if (editId == QLatin1String("ATSch")) {
        choice.title = QStringLiteral("Ahnentafel-Schablone definieren");
        choice.folder = Program().ProgramDir + QStringLiteral("AF_Texte/Header/");
        choice.proposedName = text(editId);
        choice.filterIndex = 6;
        const QString path = ui::interaction().chooseOpenFile(choice);
        if (!path.isEmpty())
            setText(editId, QFileInfo(path).completeBaseName());
        return;
    }
    if (editId == QLatin1String("Dot_prg") || editId == QLatin1String("iview_prg")) {
        choice.title = editId == QLatin1String("Dot_prg") ? QStringLiteral("dot-Programm suchen")
                                                           : QStringLiteral("Bildbetrachter suchen");
        choice.folder = FolderOf(text(editId));
        choice.proposedName = QFileInfo(text(editId)).fileName();
        choice.filterIndex = 0;
        const QString path = ui::interaction().chooseOpenFile(choice);
        if (!path.isEmpty())
            setText(editId, path);
        return;
    }
    for (const FolderChoice& f : kFolderChoices) {
        if (editId != QLatin1String(f.edit))
            continue;
        choice.title = QString::fromUtf8(f.title);
        // The table counts filters from 1 and the dialog from 0, so the 8 of DocEdit becomes index
        // 7.
        choice.filterIndex = f.filter - 1;
        if (f.proposed) {
            choice.folder = editId == QLatin1String("NLad") ? dbState().NameReloadDir : dbState().PlaceReloadDir;
            choice.proposedName = QLatin1String(f.proposed);
        } else {
            choice.folder = FolderOf(text(editId));
            choice.proposedName = QStringLiteral("*.*");
        }
        const QString path = ui::interaction().chooseOpenFile(choice);
        if (path.isEmpty())
            return;  // cancelled: nothing changes
        // The chosen file serves just to point at its folder. The trailing slash is part of the
        // stored value, because a file name may be appended directly, as showMapPreview does.
        const QString folder = WithTrailingSlash(FolderOfPath(path));
        setText(editId, folder);
        ReloadFolderChosen(editId, folder);
        return;
    }
}

// Passes a new folder on for the two reload fields and ignores other ids, so callers need not test
// the id first. The shared state is set before the hook runs, so a listener finds the new folder
// there too.
void TFEinst::ReloadFolderChosen(const QString& editId, const QString& folder) {
    if (editId == QLatin1String("NLad")) {
        dbState().NameReloadDir = folder;
        if (hooks.nameReloadFolderChanged)
            hooks.nameReloadFolderChanged(folder);
    } else if (editId == QLatin1String("NLOrte")) {
        dbState().PlaceReloadDir = folder;
        if (hooks.placeReloadFolderChanged)
            hooks.placeReloadFolderChanged(folder);
    }
}

void TFEinst::SearchProgram(const QString& editId) {
    // Ids other than Dot_prg search for feh. findExecutable looks through the PATH and returns an
    // empty string when it finds nothing; the field then gets the text "nicht definiert" instead
    // of a path.
    const QString program = editId == QLatin1String("Dot_prg") ? QStringLiteral("dot") : QStringLiteral("feh");
    const QString found = QStandardPaths::findExecutable(program);
    setText(editId, found.isEmpty() ? QStringLiteral("nicht definiert") : found);
}

void TFEinst::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without URLs is not accepted here, so dropping it does not reach dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFEinst::dropEvent(QDropEvent* event) {
    FilesDropped(externalfiles::DroppedLocalFiles(event->mimeData()), event->position().toPoint());
    event->acceptProposedAction();
}

void TFEinst::FilesDropped(const QStringList& files, const QPoint& pos) {
    const QString page = text(QStringLiteral("PageCont1"));
    // Tells whether the drop point lies on a control. The control's corner is mapped to dialog
    // coordinates because pos is given in them, and isVisibleTo rules out controls on hidden
    // pages, whose rectangles could cover the same spot.
    auto hit = [&](const QString& id) {
        QWidget* w = controls_.value(id);
        if (!w || !w->isVisibleTo(this))
            return false;
        const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
        return r.contains(pos);
    };
    // The files are handled in order, so when several are dropped on one field, the last usable
    // one decides its value.
    for (const QString& file : files) {
        if (page == QLatin1String("TabSheet7")) {
            const QString folder = WithTrailingSlash(FolderOfPath(file));
            for (const char* id : {"NLad", "NLOrte", "DocEdit", "JPGEdit", "MapEdit", "WAVEdit", "AVIEdit"}) {
                if (!hit(QLatin1String(id)))
                    continue;
                setText(QLatin1String(id), folder);
                // A dropped folder takes the same route as one picked in ChooseFolder, so the
                // reload folders and their hooks stay in step with the field.
                ReloadFolderChosen(QLatin1String(id), folder);
            }
        } else if (page == QLatin1String("TabSheet5") && hit(QStringLiteral("ATSch"))) {
            const QFileInfo info(file);
            // Folders and files without a suffix are ignored. The template is stored by name
            // without its last suffix, in the same form as in ChooseFolder.
            if (info.isFile() && !info.suffix().isEmpty())
                setText(QStringLiteral("ATSch"), info.completeBaseName());
        }
    }
}
