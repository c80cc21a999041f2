/*
 * Lets the user browse, search, filter and edit the places table, and hands a chosen place back to
 * the field that asked for it. A look-up begins with setLookupTarget; LookUpPlace then positions
 * OrtTab and shows the window if a choice is needed, and OkBtnClick delivers the place and drops
 * the target. OrtTab is shared by the grid, the menus and the look-ups, so a flag keeps the stored
 * position from overriding a fresh look-up. Activating the window opens the table and reads the
 * settings; losing the focus or closing writes them back. Commands that need the database or the
 * reload window do nothing until these have been set.
 */
#include "places/tfort.h"
#include "common/safefilewriter.h"

#include "commonwin/externalfiles.h"
#include "common/showmessage.h"
#include "commonwin/dberrordialog.h"
#include "commonwin/tablebrowse.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lookup/windowservices.h"
#include "places/orteconstants.h"
#include "places/placelookup.h"
#include "places/placeregistry.h"
#include "places/placesmaintenance.h"
#include "places/placesmerge.h"
#include "places/placesservice.h"
#include "places/placestring.h"
#include "places/reloadsearch.h"
#include "places/tffort.h"
#include "places/tfreplort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "commonwin/windowplacefile.h"
#include "settings/inifile.h"
#include "settings/optionids.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace f = fields::orte;

namespace {

// Looked for in the database folder, so each database folder keeps its own window place, sort
// order and last place.
const QString kSettingsFile = QStringLiteral("VLNOrteDB.ini");
const QString kSection = QStringLiteral("Orte");
const QString kRed = QStringLiteral("background-color: #ff8080;");
const QString kGreen = QStringLiteral("background-color: #80ff80;");

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The size of a first opening, with no size stored yet: room for a grid of many rows, within
// the screen.
QSize DefaultWindowSize() {
    QSize size(1024, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    // The minimum is applied last and wins over the screen: a free area of 800 x 600 gives 800 x
    // 600, but 640 x 480 gives 768 x 480.
    return size.expandedTo(QSize(768, 265));
}

}  // namespace

TFOrt::TFOrt(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FOrt"));
    setWindowTitle(QStringLiteral("Nachschlagen: Orte"));
    setMinimumSize(768, 265);
    // The first opening, with no size stored yet, shows a grid of many rows.
    resize(DefaultWindowSize());
    OrtTab = new db::Table(this);
    OrtTab->setObjectName(QStringLiteral("OrtTab"));
    OrtTab->setTableName(familydb::tables::Orte);
    // The rules get a function instead of a value, because the database is set only after
    // construction and its busy state changes while the table is open.
    places::InstallPlacesTableRules(*OrtTab, [this] { return busy(); });
    OrtTab->beforeClose.subscribe(this, [this](db::Table&) { saveGridLayout(); });
    // Opening and closing both change which filter commands make sense, so the menu items follow
    // the table's own events, whoever opens or closes it.
    OrtTab->afterOpen.subscribe(this, [this](db::Table&) { updateFilterItems(); });
    OrtTab->afterClose.subscribe(this, [this](db::Table&) { updateFilterItems(); });
    // The grid and the memo are bound when the window is first shown: until then the table
    // serves the look-ups of other code without displays listening to it.
    source_ = new ui::DataSource(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QMenuBar(this);
    buildMenu(bar);
    outer->setMenuBar(bar);

    // The looked-up place and the buttons that act on it.
    auto* top = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit3 = new QComboBox(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEditable(true);
    Edit3->addItems({QStringLiteral("a."), QStringLiteral("b."), QStringLiteral("i."), QStringLiteral("a.d."),
                     QStringLiteral(","), QStringLiteral("/"), QStringLiteral(">"), QStringLiteral("Kr."),
                     QStringLiteral("Lkr.")});
    Edit3->setCurrentIndex(-1);
    Edit3->setMaximumWidth(70);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    OkBtn = button(this, "OkBtn", QStringLiteral("&OK"));
    OkBtn->setDefault(true);
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("Ü&bernehmen"));
    BitBtn1->hide();
    NachlBtn = button(this, "NachlBtn", QStringLiteral("&Nachladen"));
    BitBtn2 = button(this, "BitBtn2", QStringLiteral("&Zugehörige Personen"));
    BitBtn2->setEnabled(bool(lookup::windowServices().findPersonsUsingEntry));  // once the program offers it
    top->addWidget(Edit1, 3);
    top->addWidget(Edit3);
    top->addWidget(Edit2, 3);
    top->addWidget(OkBtn);
    top->addWidget(BitBtn1);
    top->addWidget(NachlBtn);
    top->addWidget(BitBtn2);
    outer->addLayout(top);

    auto* options = new QHBoxLayout;
    PLZBox = new QCheckBox(QStringLiteral("Ort mit &PLZ"), this);
    PLZBox->setObjectName(QStringLiteral("PLZBox"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("nur Ort"), QStringLiteral("Ort - Zusatz"), QStringLiteral("Ort - (leer)")});
    // The order of the items carries meaning: BitBtn2Click passes the index on as the kind of
    // comparison.
    ComboBox2->setCurrentIndex(1);
    auto* searchLabel = new QLabel(QStringLiteral("&Suchen:"), this);
    SuchEdit = new QLineEdit(this);
    SuchEdit->setObjectName(QStringLiteral("SuchEdit"));
    SuchEdit->setPlaceholderText(QStringLiteral("Ortsname eingeben"));
    searchLabel->setBuddy(SuchEdit);
    options->addWidget(PLZBox);
    options->addWidget(ComboBox2);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setToolTip(QStringLiteral("zu benutzende Nachladetabelle"));
    ComboBox1->setMinimumContentsLength(14);
    // `activated` is sent only for a choice by the user, so filling or presetting the list from
    // code does not run the handler.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Click(); });
    options->addWidget(ComboBox1);
    // These four buttons are not created in this constructor and must exist by the time the row is
    // filled.
    options->addWidget(WebBtn);
    options->addWidget(OrtsSucheBtn);
    options->addWidget(GOVBtn);
    options->addWidget(MapXBtn);
    options->addStretch(1);
    options->addWidget(searchLabel);
    options->addWidget(SuchEdit, 2);
    outer->addLayout(options);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    DBGrid1 = new ui::DBGrid(split);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source_);
    // The filter sees the grid's keys before the grid does; eventFilter needs that to give Return,
    // Escape, F11 and F12 their meanings here.
    DBGrid1->installEventFilter(this);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(c); });
    attachGridPopup();
    DBMemo1 = new ui::DBMemo(split);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(source_);
    DBMemo1->setDataField(QStringLiteral("Memo"));
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    outer->addWidget(split, 1);

    auto* status = new QHBoxLayout;
    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusBar1Panel0"));
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    for (QLabel* l : {StatusPanel0, StatusPanel1}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        status->addWidget(l, 1);
    }
    outer->addLayout(status);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(NachlBtn, &QPushButton::clicked, this, [this] { NachlBtnClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // `textEdited` is sent for typing only, so setting the text from code starts no search.
    connect(SuchEdit, &QLineEdit::textEdited, this, [this] { search(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!reload_)
            return;
        // An empty Edit1 makes NachlBtnClick take the clicked record instead of a place typed
        // earlier.
        Edit1->clear();
        NachlBtnClick();
    });
    connect(source_, &ui::DataSource::dataChanged, this, [this] {
        // Long runs step through many records; refreshing the status and the buttons for each of
        // them would only slow them down, and a hidden window needs neither.
        if (!busy() && isVisible()) {
            ShowTableStatus();
            UpdatePlaceControls();
        }
    });
}

TFOrt::~TFOrt() = default;

void TFOrt::setDatabase(FamilyDatabase* database) { database_ = database; }
void TFOrt::setReloadWindow(TFFOrt* reload) { reload_ = reload; }

// Without a database the answer is "not busy", so the table can be used on its own.
bool TFOrt::busy() const { return database_ && database_->isBusy(); }

QString TFOrt::databaseDir() const {
    return database_ ? database_->state().DatabaseDir : QString();
}

// An empty result means that there is no database folder; loading and saving the layout test for
// it before they touch a file.
QString TFOrt::gridLayoutFile() const {
    const QString dir = databaseDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("FOrtGrid.cfg"));
}

// Names the edit that OkBtnClick is to fill. A writer, if given, is asked first and can refuse by
// returning false; without one the edit is written directly. The target stays until
// clearLookupTarget runs.
void TFOrt::setLookupTarget(QLineEdit* edit, TargetWriter writer) {
    targetEdit_ = edit;
    targetWriter_ = std::move(writer);
    textTarget_ = false;
}

// A target without an edit: the writer alone delivers the place, so without a writer there is no
// target at all. The old text is kept because OkBtnClick carries its suffix over to the new place.
void TFOrt::setLookupTarget(const QString& oldText, TargetWriter writer) {
    targetEdit_.clear();
    targetWriter_ = std::move(writer);
    textTarget_ = bool(targetWriter_);
    targetText_ = oldText;
}

void TFOrt::clearLookupTarget() {
    targetEdit_.clear();
    targetWriter_ = {};
    textTarget_ = false;
    targetText_.clear();
}

// Turns a database error into a dialog and then returns normally. Code after the call therefore
// runs after a failure too, and variables the work should have filled may still hold their initial
// values. Other exceptions pass through.
void TFOrt::runGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
}

QString TFOrt::CurrentPlaceText() const {
    // A closed or empty table gives an empty text, which OkBtnClick takes as nothing to deliver.
    if (!OrtTab->isActive() || OrtTab->isEmpty())
        return QString();
    return places::PlacesService(*OrtTab).CurrentPlaceText(PLZBox->isChecked());
}

// There are three states: no text leaves the edits plain, a found place is green, and a missing
// one is red and offers BitBtn1 for taking it over.
void TFOrt::setFound(bool found, bool hasText) {
    const QString style = hasText ? (found ? kGreen : kRed) : QString();
    Edit1->setStyleSheet(style);
    Edit2->setStyleSheet(style);
    // NachlBtnClick reads this property back to decide between the typed text and the current
    // record.
    Edit1->setProperty("found", found);
    BitBtn1->setVisible(hasText && !found);
}

void TFOrt::showEvent(QShowEvent* event) {
    // Binds the table at the first show only; later shows find it already set.
    if (!source_->table())
        source_->setTable(OrtTab);
    QWidget::showEvent(event);
}

// Looks a place text up and decides whether the user has to see the window. An automatic look-up
// that finds its place ends quietly; a missing place, or an explicit request, opens the window
// with the parts in the edits and the table positioned. The target must have been set before this
// call.
void TFOrt::LookUpPlace(const QString& placeString, bool explicitLookUp, QWidget* anchor) {
    // An empty place, also asked for with F12, only ends the look-up of the field.
    if (placeString.trimmed().isEmpty()) {
        clearLookupTarget();
        return;
    }
    runGuarded([&] {
        // Other windows may ask before this one has ever been activated, so the table is opened on
        // demand.
        if (!OrtTab->isActive())
            OrtTab->open();
        const places::PlaceLookupResult r = places::LookUpPlace(*OrtTab, placeString);
        LastLookedUpPlace = r.ort;
        Edit1->setText(r.edit1);
        Edit2->setText(r.edit2);
        Edit3->setEditText(r.edit3);
        // Nothing is left to choose, so the waiting field is released without the window
        // appearing.
        if (r.found && !explicitLookUp) {
            clearLookupTarget();
            return;
        }
        setFound(r.found, !r.edit1.isEmpty());
        // Must be set before the window is activated: activation runs readWindowSettings, which
        // would otherwise move the table to the stored place and the window to its stored
        // position.
        positionedByLookUp = true;
        if (anchor) {
            // Puts the window 4 pixels below the lower edge of the field that asked.
            const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + 4));
            move(at.x(), at.y());
        }
        ShowTableStatus();
        show();
        raise();
        activateWindow();
        // With the focus in the grid, Return accepts the current record through eventFilter.
        DBGrid1->setFocus();
    });
}

void TFOrt::OkBtnClick() {
    // Read first, while the table still stands on the chosen record.
    const QString place = CurrentPlaceText();
    if (targetEdit_ && !place.isEmpty()) {
        const QString text = places::TextKeepingSuffix(place, targetEdit_->text());
        // The edit is changed only if the writer agrees, so the field never shows a place that its
        // owner has refused.
        const bool written = targetWriter_ ? targetWriter_(text) : true;
        if (written) {
            targetEdit_->setText(text);
            targetEdit_->setCursorPosition(int(text.size()));
        } else {
            ui::interaction().showMessage(1, QStringLiteral("Personen-Tabelle weder im Editier- noch im Einfüge-Modus"));
        }
    } else if (textTarget_ && !place.isEmpty()) {
        // The writer can be called without a test, because textTarget_ is set only together with a
        // non-empty one.
        if (!targetWriter_(places::TextKeepingSuffix(place, targetText_)))
            ui::interaction().showMessage(1, QStringLiteral("Hier kein Einfügen möglich!"));
    }
    // Done after a refusal and after an empty choice as well, so that a later OK cannot write into
    // a field from an earlier look-up.
    clearLookupTarget();
    if (reload_)
        reload_->close();
    close();
}

void TFOrt::BitBtn1Click() {
    if (Edit1->text().isEmpty())
        return;
    runGuarded([&] {
        // False means that the place was not taken over; the edits then stay red and the button
        // stays visible.
        if (places::TakeOverTypedPlace(*OrtTab, Edit1->text(), Edit2->text(), Edit3->currentText(), busy())) {
            // Keeps the next activation from leaving the new record for the stored one.
            positionedByLookUp = true;
            setFound(true, true);
        }
        ShowTableStatus();
        OkBtn->setFocus();
    });
}

// Searches the reload table for a place. Text in Edit1 that the look-up did not find is the search
// term; otherwise the current record supplies it, with its territory as well.
void TFOrt::NachlBtnClick() {
    if (!reload_ || !reload_->FOrtTab)
        return;
    QString ort, zusatz, plz, nat, terr;
    if (!Edit1->text().isEmpty() && !Edit1->property("found").toBool()) {
        QString rest;
        places::SplitCountryPostcode(Edit1->text(), rest, plz, nat);
        ort = rest;
        zusatz = Edit2->text();
        // An addition typed into Edit2 wins. Only if there is none is it split off the name, which
        // shortens `ort` at the same time.
        if (zusatz.isEmpty()) {
            QString tz, suffix;
            places::SplitPlaceName(ort, zusatz, tz, suffix);
        }
    } else {
        const places::PlaceRecord rec = places::CurrentPlaceRecord(*OrtTab);
        ort = rec.Ort;
        zusatz = rec.Zusatz;
        plz = rec.PLZ;
        terr = rec.Terr;
        nat = rec.Nat;
    }
    reload_->ShowAbovePlacesWindow(this);
    runGuarded([&] {
        if (!reload_->FOrtTab->isActive())
            reload_->FOrtTab->open();
        // The search moves through the table, and with the controls disabled the grid does not
        // follow each step. Each disable needs its enable, also when the search throws; the error
        // then goes on to runGuarded.
        reload_->FOrtTab->disableControls();
        int r = places::ReloadNotFound;
        try {
            r = places::SearchReloadPlace(*reload_->FOrtTab, ort, zusatz, plz, terr, nat);
        } catch (...) {
            reload_->FOrtTab->enableControls();
            throw;
        }
        reload_->FOrtTab->enableControls();
        // Comes after the controls are enabled again, so the result is shown on a grid that
        // follows the table.
        reload_->ShowResult(r);
    });
}

void TFOrt::ShowTableStatus() {
    // The status refers to the field in the first grid column. Until the columns are loaded, the
    // place name stands in for it.
    const QString first = DBGrid1->tableModel()->columns().isEmpty()
                              ? QString(f::Ort)
                              : DBGrid1->tableModel()->columns().front().fieldName;
    const places::TableStatus s = places::StatusOf(*OrtTab, first);
    StatusPanel0->setText(s.position);
    StatusPanel1->setText(s.order);
    StatusPanel1->setToolTip(OrtTab->filtered() ? s.order : QString());
    updateFilterItems();
}

void TFOrt::updateFilterItems() {
    // The table's events and the status display can call this before the menu exists.
    if (!FilterSetItem)
        return;
    const bool filtered = OrtTab->isActive() && OrtTab->filtered();
    // Setting a filter needs an open table without one, while changing and clearing need an active
    // filter; so "Setzen" and the other two are never enabled together.
    FilterSetItem->setEnabled(OrtTab->isActive() && !filtered);
    FilterChangeItem->setEnabled(filtered);
    FilterClearItem->setEnabled(filtered);
}

// Fills the grid from the layout file, or from the table's fields if there is no usable file, and
// then scales the widths to the grid. The table must be open, since its definition decides which
// columns are valid.
void TFOrt::LoadGridLayout() {
    if (!OrtTab->isActive())
        return;
    QList<ui::GridColumn> columns;
    const QString file = gridLayoutFile();
    const db::TableDef def = OrtTab->definition();
    if (!file.isEmpty()) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream s(&in);
            while (!s.atEnd()) {
                // Each line holds field, title and width, as in "Ort;Ort;120". A single line with
                // another number of parts or an unknown field discards the whole file.
                const QStringList parts = s.readLine().split(u';');
                if (parts.size() != 3 || !def.findField(parts[0])) {
                    // A column the table lacks: the default columns instead.
                    columns.clear();
                    break;
                }
                columns << ui::GridColumn{parts[0], parts[1], parts[2].toInt()};
            }
        }
    }
    // Default columns: each field in table order. A width of -1 asks for the grid's own default,
    // and 0 hides the column, which is done for the memo since it has its own display below.
    if (columns.isEmpty()) {
        for (const db::FieldDef& fd : def.fields)
            columns << ui::GridColumn{fd.name, fd.name, fd.name.compare(QStringLiteral("Memo"), Qt::CaseInsensitive) == 0 ? 0 : -1};
    }
    DBGrid1->setColumns(columns);
    // Widths fitted to the grid; the memo column is hidden.
    int sum = 0;
    for (int c = 0; c < columns.size(); ++c)
        sum += columns[c].width > 0 ? columns[c].width : DBGrid1->defaultColumnWidth(c);
    // With a viewport of 1024 and a sum of 500 the ratio is (1024 - 24) / 500 = 2, so a width of
    // 80 becomes 160. The floor of 200 keeps a grid that is still very narrow from shrinking the
    // columns to nothing, and a sum of 0 is kept out of the division.
    const double ratio = sum > 0 ? double(std::max(DBGrid1->viewport()->width() - 24, 200)) / sum : 1.0;
    for (int c = 0; c < columns.size(); ++c) {
        const int w = columns[c].width == 0 ? 0 : columns[c].width > 0 ? columns[c].width : DBGrid1->defaultColumnWidth(c);
        DBGrid1->setColumnHidden(c, w == 0);
        if (w > 0)
            DBGrid1->setColumnWidth(c, int(std::lround(w * ratio)));
    }
}

void TFOrt::saveGridLayout() {
    const QString file = gridLayoutFile();
    // The table's beforeClose event leads here and may come when there is no folder or no grid.
    if (file.isEmpty() || !DBGrid1)
        return;
    SafeFileWriter out(file);
    if (!out.open())
        return;
    QTextStream s(out.device());
    const QList<ui::GridColumn> columns = DBGrid1->tableModel()->columns();
    // A hidden column is written with width 0, which LoadGridLayout reads back as hidden. The
    // widths saved are the scaled ones; that does no harm, as loading fits them to the grid again.
    for (int c = 0; c < columns.size(); ++c)
        s << columns[c].fieldName << ';' << columns[c].title << ';'
          << (DBGrid1->isColumnHidden(c) ? 0 : DBGrid1->columnWidth(c)) << '\n';
    // The stream buffers its text, so it has to be flushed before the commit; otherwise the end of
    // the layout could be lost.
    s.flush();
    out.commit();
}

void TFOrt::sortByColumn(int column) {
    const QList<ui::GridColumn> columns = DBGrid1->tableModel()->columns();
    if (column < 0 || column >= columns.size())
        return;
    familydb::WaitCursorGuard wait;
    // Stands in the panel while the sorting runs; ShowTableStatus replaces it afterwards, also
    // when the sorting failed.
    StatusPanel1->setText(QStringLiteral("Index wird erstellt"));
    runGuarded([&] { places::SortByField(*OrtTab, columns[column].fieldName); });
    ShowTableStatus();
}

void TFOrt::search() {
    const QString text = SuchEdit->text();
    if (text.isEmpty() || !OrtTab->isActive())
        return;
    runGuarded([&] {
        // The search follows the leading field of the current order, because findNearest compares
        // with the index fields. Sorted by postcode, typed digits find a postcode. A table without
        // index fields is treated as sorted by place name.
        const QStringList order = OrtTab->indexFields();
        const QString field = order.isEmpty() ? QString(f::Ort) : order.front();
        if (field.compare(f::Ort, Qt::CaseInsensitive) == 0) {
            QString completed;
            if (places::CompletePlaceText(*OrtTab, text, int(text.size()), false, completed))
                ShowTableStatus();
            return;
        }
        OrtTab->findNearest({text});
        ShowTableStatus();
    });
}

// With `preset` the dialog starts with a filter made from the current place and ignores case;
// without it the dialog starts with the filter and case setting in use. Cancelling leaves the
// table as it was.
void TFOrt::filterSet(bool preset) {
    QString expression = preset ? places::FilterForCurrentPlace(*OrtTab) : OrtTab->filter();
    bool matchCase = !preset && !OrtTab->filterCaseInsensitive();
    if (!tablebrowse::AskFindText(QStringLiteral("Filter"), expression, matchCase))
        return;
    runGuarded([&] { places::ApplyUserFilter(*OrtTab, expression, matchCase); });
    ShowTableStatus();
}

void TFOrt::filterClear() {
    OrtTab->setFiltered(false);
    ShowTableStatus();
}

// Carries out the keys that eventFilter passes on. It runs guarded, so a refused change shows the
// error dialog and the status is still refreshed at the end.
void TFOrt::gridKey(int key) {
    runGuarded([&] {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return only saves an open change; in browse state there is nothing to post.
            if (OrtTab->state() == db::TableState::Edit || OrtTab->state() == db::TableState::Insert)
                places::PostPlaceRecord(*OrtTab, busy());
            break;
        case Qt::Key_Escape:
            if (OrtTab->state() != db::TableState::Browse)
                OrtTab->cancel();
            break;
        // F11 empties the status of the record, saves it and opens the next one for editing, so
        // that repeated presses work down the table.
        case Qt::Key_F11:
            if (OrtTab->isEmpty())
                break;
            // A record already being edited or inserted keeps its unsaved values, and they are
            // posted together with the emptied status.
            if (OrtTab->state() == db::TableState::Browse)
                OrtTab->edit();
            OrtTab->setValue(f::Status, QString());
            // Moves on only after a successful post; a refused record stays current with its
            // values.
            if (places::PostPlaceRecord(*OrtTab, busy())) {
                OrtTab->next();
                OrtTab->edit();
            }
            break;
        default:
            break;
        }
    });
    ShowTableStatus();
}

// The order of the tests matters. While a record is being changed, Return and Escape belong to
// that change; only in browse state does Return mean OK. With a look-up waiting, the first Return
// thus saves the edited record and the second delivers it.
bool TFOrt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // GridKey is a different method from gridKey; its result decides whether the grid still
        // gets the key.
        if (key == Qt::Key_F12)
            return GridKey(key);
        if (key == Qt::Key_F11 || ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) &&
                                   OrtTab->state() != db::TableState::Browse)) {
            gridKey(key);
            return true;
        }
        // Without a waiting target the key goes on to the grid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (targetEdit_ || textTarget_)) {
            OkBtnClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFOrt::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        // The table is opened when the window is first used, not at construction. If opening
        // fails, the error has been shown and the rest is skipped, as it needs an open table.
        if (!OrtTab->isActive())
            runGuarded([&] { OrtTab->open(); });
        if (!OrtTab->isActive())
            return;
        // Only an empty grid gets its layout here, so column widths changed by the user survive a
        // switch between windows.
        if (DBGrid1->tableModel()->columns().isEmpty())
            LoadGridLayout();
        // A GOV check run steps through the table: its position is not to be reset.
        if (!govCheck.running)
            readWindowSettings();
        setWindowTitle(QStringLiteral("Nachschlagen: Orte   ") + QDir::toNativeSeparators(OrtTab->filePath()));
        FillReloadChoice();
        ShowTableStatus();
        BitBtn2->setEnabled(bool(lookup::windowServices().findPersonsUsingEntry));
        UpdatePlaceControls();
    } else if (isVisible()) {
        // Losing the focus saves as well. A window that is no longer visible is left out, since
        // closeEvent has written its settings already.
        writeWindowSettings();
    }
}

void TFOrt::closeEvent(QCloseEvent* event) {
    writeWindowSettings();
    // Closing without OK gives up the look-up, so no field remains waiting for a place.
    clearLookupTarget();
    QWidget::closeEvent(event);
}

// Runs at each activation. Menus, sort order and record are read again each time, size and
// position only once. If a look-up has just positioned the table, the stored order and record are
// skipped.
void TFOrt::readWindowSettings() {
    const QString dir = databaseDir();
    // The flag is taken and reset in one go, so it protects one activation only: after a look-up
    // the first activation keeps the found place, and the next one returns to the stored place.
    const bool positioned = positionedByLookUp;
    positionedByLookUp = false;
    if (dir.isEmpty() || !OrtTab->isActive())
        return;
    settings::IniFile ini(QDir(dir).filePath(kSettingsFile));
    ini.load();
    if (!settingsRead_) {
        settingsRead_ = true;
        const commonwin::WindowPlaceRule rule{.size = DefaultWindowSize()};
        commonwin::ReadWindowSize(&ini, kSection, *this, rule);
        // A look-up has already put the window below the field that asked, so only the size is
        // taken from the file.
        if (!positioned)
            commonwin::ReadWindowPosition(&ini, kSection, *this, rule);
    }
    // Past the last item means the last item.
    chooseLexicon(std::clamp(ini.readInteger(kSection, QStringLiteral("onlineLexikon1"), 1), 0, 4));
    mMfOrte->setChecked(ini.readBool(kSection, QStringLiteral("mMfOrte"), false));
    (ini.readBool(kSection, QStringLiteral("StdBrowser"), true) ? StdBrowser : VLNBrowser)->setChecked(true);
    optionMenusRead_ = true;
    if (positioned)
        return;
    runGuarded([&] {
        const QString order = ini.readString(kSection, QStringLiteral("Index"), f::PrimaryOrder);
        try {
            // An order without the place name is replaced by the primary order, since the
            // positioning below searches by place name. An empty entry, as written by
            // writeWindowSettings, ends up here as well.
            OrtTab->setIndexFieldNames(order.contains(f::Ort, Qt::CaseInsensitive) ? order : QString(f::PrimaryOrder));
        } catch (const db::DbError&) {
            // The stored order may not exist in the table now open; the primary order then takes
            // its place without a message.
            OrtTab->setIndexFieldNames(f::PrimaryOrder);
        }
        const QString ort = ini.readString(kSection, QStringLiteral("Ort"), QString());
        const QString zus = ini.readString(kSection, QStringLiteral("Zus"), QString());
        if (!ort.isEmpty()) {
            // Two values may be passed only if the second index field is the addition, as in the
            // primary order. In another order only the name is compared.
            if (OrtTab->indexFields().size() > 1 && OrtTab->indexFieldNames() == QString(f::PrimaryOrder))
                OrtTab->findNearest({ort, zus});
            else
                OrtTab->findNearest({ort});
        }
    });
}

void TFOrt::writeWindowSettings() {
    const QString dir = databaseDir();
    if (dir.isEmpty() || !OrtTab->isActive())
        return;
    settings::IniFile ini(QDir(dir).filePath(kSettingsFile));
    // Loaded before anything is written, so that entries outside this window's section are kept
    // when the file is saved.
    ini.load();
    // The encyclopedia item and the browser options are not the grid's: they are written
    // back as they were, so erasing the section to rewrite it loses none of them.
    const int lexicon = ini.readInteger(kSection, QStringLiteral("onlineLexikon1"), 1);
    const bool several = ini.readBool(kSection, QStringLiteral("mMfOrte"), false);
    const bool standardBrowser = ini.readBool(kSection, QStringLiteral("StdBrowser"), true);
    ini.eraseSection(kSection);
    ini.writeInteger(kSection, QStringLiteral("onlineLexikon1"), lexicon);
    ini.writeBool(kSection, QStringLiteral("mMfOrte"), several);
    ini.writeBool(kSection, QStringLiteral("StdBrowser"), standardBrowser);
    commonwin::WriteWindowPlace(ini, kSection, *this);
    const places::PlaceRecord rec = places::CurrentPlaceRecord(*OrtTab);
    ini.writeString(kSection, QStringLiteral("Ort"), rec.Ort);
    ini.writeString(kSection, QStringLiteral("Zus"), rec.Zusatz);
    QString order = OrtTab->indexFieldNames();
    // An order that does not contain the place name is stored as empty, and the next reading turns
    // that into the primary order.
    if (!order.contains(f::Ort, Qt::CaseInsensitive))
        order.clear();
    ini.writeString(kSection, QStringLiteral("Index"), order);
    // The menus hold the file's choices only once they were read from it; a window closed
    // before that keeps what the file says.
    if (optionMenusRead_) {
        ini.writeInteger(kSection, QStringLiteral("onlineLexikon1"), chosenLexicon());
        ini.writeBool(kSection, QStringLiteral("mMfOrte"), mMfOrte->isChecked());
        ini.writeBool(kSection, QStringLiteral("StdBrowser"), StdBrowser->isChecked());
    }
    // A failed save, as on a read-only folder, is only reported; the window goes on working with
    // its current settings.
    if (!ini.trySave())
        ui::interaction().showMessage(2, QStringLiteral("Ini-Datei VLNOrteDB.ini kann nicht geschrieben werden!"));
}

void TFOrt::buildMenu(QMenuBar* bar) {
    QMenu* file = bar->addMenu(QStringLiteral("&Datei"));
    file->addAction(QStringLiteral("Neu..."), this, [this] { newTable(); });
    QMenu* open = file->addMenu(QStringLiteral("Öffnen"));
    open->addAction(QStringLiteral("andere Tabelle..."), this, [this] {
        ui::FileChoice choice;
        choice.title = QStringLiteral("OrtsTabelle auswählen");
        choice.filters = {QStringLiteral("Tabellen (*.db)")};
        choice.folder = QFileInfo(OrtTab->filePath()).absolutePath();
        const QString path = ui::interaction().chooseOpenFile(choice);
        // Cancelling gives an empty path and ends quietly, and so does a name without the ending
        // .db, in upper or lower case.
        if (path.isEmpty() || !path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
            return;
        // Capturing the path by reference is enough, because switchTable calls the function before
        // it returns.
        switchTable([&path](db::Table& t) { t.setTableName(path); });
    });
    open->addAction(QStringLiteral("StandardTabelle"), this, [this] {
        if (!database_)
            return;
        switchTable([this](db::Table& t) {
            // A table chosen by hand may have pointed elsewhere, so the folder is set again
            // together with the standard name.
            t.setDatabaseName(database_->state().LookupDir);
            t.setTableName(familydb::tables::Orte);
        });
    });
    file->addAction(QStringLiteral("Speichern unter..."), this, [this] { saveAs(); });
    file->addAction(QStringLiteral("Import..."), this, [this] { importTable(); });

    QMenu* services = bar->addMenu(QStringLiteral("D&ienste"));
    services->addAction(QStringLiteral("Gitter ausrichten"), this, [this] {
        // The file has to go first; otherwise LoadGridLayout would bring the same stored columns
        // back.
        QFile::remove(gridLayoutFile());
        DBGrid1->setColumns({});
        LoadGridLayout();
    });
    services->addAction(QStringLiteral("Status löschen"), this, [this] {
        // Errors are swallowed here on purpose of the flow below: the change is cancelled, so the
        // table does not stay in edit state after a refused post.
        try {
            OrtTab->edit();
            OrtTab->setValue(f::Status, QString());
            OrtTab->post();
        } catch (const db::DbError&) {
            if (OrtTab->state() != db::TableState::Browse)
                OrtTab->cancel();
        }
    });
    QMenu* filter = services->addMenu(QStringLiteral("Filter"));
    // The three filter actions are kept in members because updateFilterItems enables and disables
    // them later.
    FilterSetItem = filter->addAction(QStringLiteral("Setzen"), this, [this] { filterSet(true); });
    FilterSetItem->setObjectName(QStringLiteral("FilterSetzen"));
    FilterChangeItem = filter->addAction(QStringLiteral("Ändern"), this, [this] { filterSet(false); });
    FilterChangeItem->setObjectName(QStringLiteral("FilterAendern"));
    FilterClearItem = filter->addAction(QStringLiteral("Aufheben"), this, [this] { filterClear(); });
    FilterClearItem->setObjectName(QStringLiteral("FilterAufheben"));
    QMenu* unused = services->addMenu(QStringLiteral("unbenützte Einträge"));
    unused->addAction(QStringLiteral("melden"), this, [this] { unusedPlaces(false); });
    unused->addAction(QStringLiteral("löschen"), this, [this] { unusedPlaces(true); });
    services->addAction(QStringLiteral("Normalisieren"), this, [this] {
        runGuarded([&] { places::NormalisePlaces(*OrtTab); });
        ui::interaction().showMessage(1, QStringLiteral("Normalisieren fertig"));
    });
    services->addAction(QStringLiteral("Ort ersetzen"), this, [this] { replacePlace(); });
    services->addAction(QStringLiteral("Foko-Id gegen Orte-NL überprüfen"), this, [this] { checkPlaceIds(); });
    buildPlaceMenus(bar, services);
}

// Asks the program for the persons that use the current place. The request carries the name, the
// kind of comparison and, only when that kind compares it, the addition.
void TFOrt::BitBtn2Click() {
    const auto& find = lookup::windowServices().findPersonsUsingEntry;
    // The index is -1 when nothing is selected, and the search is then not started.
    const int comparison = ComboBox2->currentIndex();
    if (!find || comparison < 0 || !OrtTab->isActive() || OrtTab->isEmpty())
        return;
    lookup::UsageRequest request;
    request.kind = 0;
    request.value = OrtTab->value(f::Ort).toString();
    if (comparison == int(places::PlaceComparison::OrtAndZusatz))
        request.addition = OrtTab->value(f::Zusatz).toString();
    request.placeComparison = comparison;
    find(request);
    // Reads the stored settings again, which also takes the table back to the stored order and
    // place unless a look-up has just positioned it.
    readWindowSettings();
}

void TFOrt::importTable() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("OrtsTabelle für Import auswählen");
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    choice.folder = QFileInfo(OrtTab->filePath()).absolutePath();
    choice.proposedName = QStringLiteral("Orte.db");
    const QString path = ui::interaction().chooseOpenFile(choice);
    if (path.isEmpty() || !path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        return;
    MergePlacesTable(path);
}

// Separate from importTable, so a merge can also be started with a known path and without the file
// dialog.
void TFOrt::MergePlacesTable(const QString& sourcePath) {
    if (sourcePath.isEmpty() || !OrtTab->isActive())
        return;
    // The status given to the merge comes from the options; without a database it is empty.
    const QString status = database_ ? database_->options().text(settings::options::OStat) : QString();
    places::PlaceMergeResult r;
    runGuarded([&] { r = places::MergePlacesTable(*OrtTab, sourcePath, databaseDir(), status); });
    // A file that is no places table, or cannot be opened, ends the import with a message.
    // NotExtended is only reported, and the summary still follows.
    switch (r.status) {
    case places::PlaceMergeResult::NotExtended:
        ui::interaction().showMessage(2, places::NotExtendedMessage());
        break;
    case places::PlaceMergeResult::NotATable:
    case places::PlaceMergeResult::CannotOpen:
        ui::interaction().showMessage(2, sourcePath + QStringLiteral("\r\n") +
                                             QStringLiteral("ist keine Orte-Tabelle des Programms."));
        return;
    case places::PlaceMergeResult::Merged:
        break;
    }
    ui::interaction().showMessage(1, places::PlaceMergeSummary(QFileInfo(OrtTab->tableName()).fileName(), r));
    if (!r.logFile.isEmpty())
        ui::interaction().showMessage(2, QString::number(r.discrepancies) + QStringLiteral(" Meldungen, siehe Datei") +
                                             QStringLiteral("\r\n\r\n") + r.logFile);
    ShowTableStatus();
}

void TFOrt::checkPlaceIds() {
    if (!reload_ || !reload_->FOrtTab || !OrtTab->isActive())
        return;
    places::PlaceIdCheckResult r;
    runGuarded([&] {
        // The reload table is opened on demand, as its window may not have been used yet.
        if (!reload_->FOrtTab->isActive())
            reload_->FOrtTab->open();
        r = places::CheckPlaceIds(*OrtTab, *reload_->FOrtTab, databaseDir(), QDate::currentDate());
    });
    // Tested first, because after a failure with the error file there is nothing to open below.
    if (r.fileFailed) {
        ShowFileInUseMessage(QDir(databaseDir()).filePath(QStringLiteral("Foko-Id_Fehler.txt")));
        return;
    }
    if (r.missing == 0) {
        ui::interaction().showMessage(1, QStringLiteral("Überprüfung OK"));
        return;
    }
    if (!r.errorFile.isEmpty())
        externalfiles::OpenFileExternally(r.errorFile);
}

void TFOrt::unusedPlaces(bool deleteThem) {
    if (!database_)
        return;
    runGuarded([&] {
        // Reporting and deleting share this one call. The function for opening a file is passed
        // in, so the places code itself needs no knowledge of how files are shown.
        places::UnusedPlaces(*database_, *OrtTab, deleteThem, QDateTime::currentDateTime(),
                             [](const QString& path) { externalfiles::OpenFileExternally(path); });
    });
    ShowTableStatus();
}

// Opens the replacing tool with the current place as the old name and a prompt as the new one. The
// tool deletes itself on closing, so nothing here keeps a pointer to it.
void TFOrt::replacePlace() {
    if (!database_)
        return;
    auto* tool = new TFReplOrt(*database_, this);
    tool->setAttribute(Qt::WA_DeleteOnClose);
    tool->Edit1->setText(CurrentPlaceText());
    tool->Edit2->setText(QStringLiteral("Hier neuen Ort eingeben!"));
    // F12 in either edit looks its text up here; "OK" writes the chosen place into it.
    QPointer<TFOrt> self(this);
    // The tool keeps this function, so the window is held through a guarded pointer that turns
    // null when the window is destroyed.
    tool->lookUpPlace = [self](QLineEdit* edit) {
        if (!self || !edit)
            return;
        QPointer<QLineEdit> target(edit);
        // The edit can vanish with its tool while the look-up is still waiting. The writer only
        // answers whether it still exists; OkBtnClick does the writing itself.
        self->setLookupTarget(edit, [target](const QString&) { return !target.isNull(); });
        // Passed as an explicit look-up, so the window opens even if the place is found and the
        // user can choose another.
        self->LookUpPlace(edit->text(), true, edit);
    };
    // Sits above this window, but never beyond the top of the screen: y 300 and a tool height of
    // 400 give 0, not -100.
    tool->move(x(), std::max(0, y() - tool->height()));
    tool->show();
}

void TFOrt::saveAs() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Ziel-Tabelle definieren");
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    choice.defaultSuffix = QStringLiteral("db");
    choice.folder = QFileInfo(OrtTab->filePath()).absolutePath();
    const QString path = ui::interaction().chooseSaveFile(choice);
    if (path.isEmpty() || !path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        return;
    places::SavePlacesTableAs(*OrtTab, path, databaseDir());
}

void TFOrt::newTable() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Tabelle definieren");
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    choice.defaultSuffix = QStringLiteral("db");
    choice.folder = database_ ? database_->state().LookupDir : QString();
    choice.proposedName = QStringLiteral("AndereOrte.db");
    const QString path = ui::interaction().chooseSaveFile(choice);
    if (path.isEmpty() || !path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        return;
    // The window changes over only to a table that was really created; otherwise the current one
    // stays open.
    if (!places::CreatePlacesTable(path, OrtTab))
        return;
    switchTable([&path](db::Table& t) { t.setTableName(path); });
}

// Points the window at another table. `point` sets the new name or folder and runs between close
// and open, while the table is inactive. If opening fails, the error is shown and the status
// reflects the closed table.
void TFOrt::switchTable(const std::function<void(db::Table&)>& point) {
    runGuarded([&] {
        OrtTab->close();
        point(*OrtTab);
        OrtTab->open();
        // Closing has just saved the old table's layout through beforeClose, so the file is
        // removed only now. LoadGridLayout then finds none and builds the default columns of the
        // new table.
        QFile::remove(gridLayoutFile());
        LoadGridLayout();
    });
    ShowTableStatus();
}
