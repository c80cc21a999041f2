/*
 * Builds the window around one reload table and keeps table, controls and settings file in step.
 * Gaining the activation runs Activate, which reads the settings, lists the folder's tables and
 * opens one; losing it or hiding the window writes the settings back. A search from outside first
 * calls ShowAbovePlacesWindow, whose flag reloadPositioned stops the saved position from being
 * restored, and then ShowResult. Methods that open, close or switch the table end in
 * updateControls, which derives the visible buttons, menus and title from the table's state.
 * Database errors are caught here and mostly shown as dialogs.
 */
#include "places/tffort.h"

#include "common/fileservices.h"
#include "commonwin/dberrordialog.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "places/reloadsearch.h"
#include "places/reloadtools.h"
#include "places/tfort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/dbgrid.h"
#include "settings/inifile.h"

#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStatusBar>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace f = fields::orte;

namespace {
const QString kSettingsFile = QStringLiteral("VLNOrteNL.ini");
const QString kSection = QStringLiteral("Orte");
}  // namespace

// The order of construction matters. The menu comes first because the later status and control
// updates use its actions without a null test; the grid must exist before buildPlaceControls,
// which attaches a context menu to it; and the closing updateControls needs the status panels and
// the GOV button as well.
TFFOrt::TFFOrt(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FFOrt"));
    setWindowTitle(QStringLiteral("Nachladen: ") + familydb::tables::Deutschland);
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
    // run here, before the grid exists.
    resize(768, 240);
    FOrtTab = new db::Table(this);
    FOrtTab->setObjectName(QStringLiteral("FOrtTab"));
    FOrtTab->setTableName(familydb::tables::Deutschland);
    source_ = new ui::DataSource(FOrtTab, this);

    auto* outer = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    outer->setMenuBar(MainMenu1);
    buildMenu();
    auto* top = new QHBoxLayout;
    LED = new QLabel(this);
    LED->setObjectName(QStringLiteral("LED"));
    LED->setFixedSize(18, 18);
    LED->hide();
    auto* insert = new QPushButton(QStringLiteral("&Einfügen"), this);
    insert->setObjectName(QStringLiteral("EinfBtn"));
    auto* tableLabel = new QLabel(QStringLiteral("zu benutzende Nachladetabelle"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumContentsLength(16);
    GovBtn = new QPushButton(QStringLiteral("GOV-&Werte einfügen"), this);
    GovBtn->setObjectName(QStringLiteral("GovBtn"));
    GovBtn->hide();
    top->addWidget(LED);
    top->addWidget(tableLabel);
    top->addWidget(ComboBox1);
    top->addStretch(1);
    top->addWidget(GovBtn);
    top->addWidget(insert);
    outer->addLayout(top);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source_);
    outer->addWidget(DBGrid1, 1);
    auto* controls = new QHBoxLayout;
    buildPlaceControls(controls);
    outer->addLayout(controls);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanel0 = new QLabel(status);
    StatusPanel1 = new QLabel(status);
    status->addWidget(StatusPanel0, 1);
    status->addWidget(StatusPanel1, 1);
    outer->addWidget(status);
    // Key presses in the grid reach eventFilter this way, which hands them to GridKey before the
    // grid sees them.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QList<ui::GridColumn> columns = DBGrid1->tableModel()->columns();
        if (column >= 0 && column < columns.size())
            SortByField(columns.at(column).fieldName);
    });
    // The status text is skipped while the window is hidden or the database is busy, but the place
    // controls follow every data change.
    connect(source_, &ui::DataSource::dataChanged, this, [this] {
        if (isVisible() && !(database_ && database_->isBusy()))
            ShowTableStatus();
        UpdatePlaceControls();
    });
    connect(insert, &QPushButton::clicked, this, [this] { EinfuegenClick(); });
    // Any data change puts the indicator out, so a result colour does not outlive the record it
    // belongs to. ShowResult therefore has to be called after the search has moved the table, not
    // before.
    connect(source_, &ui::DataSource::dataChanged, this, [this] { LED->hide(); });
    connect(GovBtn, &QPushButton::clicked, this, [this] { GovWerteClick(); });
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) { ChooseTable(ComboBox1->itemText(index)); });
    updateControls();
}

// Empty without an open database; ReadSettings and WriteSettings take that as nothing to load or
// save.
QString TFFOrt::settingsPath() const {
    if (!database_ || database_->state().DatabaseDir.isEmpty())
        return {};
    return QDir(database_->state().DatabaseDir).filePath(kSettingsFile);
}

void TFFOrt::updateControls() {
    const bool reloadIds = FOrtTab->isActive() && FOrtTab->hasField(f::FokoId);
    // Taking GOV values over needs the id field on both sides. The places window is held by a
    // QPointer, which turns null when that window is deleted, so it is tested first.
    const bool placesIds = places_ && places_->OrtTab->isActive() && places_->OrtTab->hasField(f::FokoId);
    GovBtn->setVisible(reloadIds && placesIds);
    optionsMenu_->menuAction()->setVisible(reloadIds);
    mapMenu_->menuAction()->setVisible(reloadIds);
    setWindowTitle(QStringLiteral("Nachladen: ") + QFileInfo(FOrtTab->tableName()).fileName());
    UpdatePlaceControls();
    ShowTableStatus();
}

void TFFOrt::Activate() {
    // Opening a table or closing an error dialog can change the activation again and lead back
    // here through changeEvent; the flag makes such a nested call return at once.
    if (activating_)
        return;
    activating_ = true;
    // Comes first since it also consumes reloadPositioned. A table that is still closed at this
    // point gets its menu choices restored but no saved position.
    ReadSettings();
    QString folder = FOrtTab->databaseName();
    // A table not yet bound to a folder is looked for in the database's reload folder.
    if (folder.isEmpty() && database_)
        folder = database_->state().PlaceReloadDir;
    QStringList tables;
    ListDbTables(folder, tables);
    const QString inUse = QFileInfo(FOrtTab->tableName()).fileName();
    ComboBox1->clear();
    ComboBox1->addItems(tables);
    int at = -1;
    // File names are compared without case. With no match the index stays -1, which leaves the
    // list without a selection if it is empty and otherwise leads to the first table.
    for (int i = 0; i < tables.size(); ++i)
        if (tables.at(i).compare(inUse, Qt::CaseInsensitive) == 0)
            at = i;
    try {
        if (at < 0 && !tables.isEmpty()) {
            ComboBox1->setCurrentIndex(0);
            // Released before the switch, because ChooseTable can show the window and so call
            // Activate again for the new table; that inner call must not be turned away.
            activating_ = false;
            ChooseTable(tables.first());
            return;
        }
        ComboBox1->setCurrentIndex(at);
        // The file test keeps a missing table silently closed instead of raising an error at each
        // activation.
        if (!FOrtTab->isActive() && QFileInfo::exists(QDir(folder).filePath(inUse))) {
            try {
                FOrtTab->open();
            } catch (const db::DbError&) {
                // An order whose index is missing can make the open fail, so it is dropped and the
                // next activation tries without it.
                FOrtTab->setIndexFieldNames(QString());
                throw;
            }
        }
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
    if (source_->table() != FOrtTab)
        source_->setTable(FOrtTab);
    updateControls();
    activating_ = false;
}

places::FokoIdLookup TFFOrt::FindFokoIdByPlace(db::Table& table, const QString& ort, const QString& plz) {
    places::FokoIdLookup found;
    try {
        found = places::FindFokoIdByPlace(table, *FOrtTab, ort, plz);
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
    // The lookup gets this window's table as well and may change what is open in it, so the
    // controls are derived anew even after an error. In that case the caller receives a default
    // result.
    updateControls();
    return found;
}

void TFFOrt::RebindReloadFolder(const QString& folder) {
    // Comparing as QDir ignores differences in notation, such as a trailing slash, so the table is
    // not closed and reopened for nothing.
    if (folder.isEmpty() || QDir(FOrtTab->databaseName()) == QDir(folder))
        return;
    // Remembered before the close; a table that was closed is bound to the new folder but stays
    // closed.
    const bool wasOpen = FOrtTab->isActive();
    FOrtTab->close();
    FOrtTab->setDatabaseName(folder);
    try {
        if (wasOpen && QFileInfo::exists(FOrtTab->filePath()))
            FOrtTab->open();
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
    updateControls();
}

void TFFOrt::ChooseTable(const QString& name) {
    if (name.isEmpty())
        return;
    // Choosing the open table again does nothing, while a closed one of the same name is tried
    // once more.
    if (FOrtTab->isActive() && QFileInfo(FOrtTab->tableName()).fileName().compare(name, Qt::CaseInsensitive) == 0)
        return;
    QString folder = FOrtTab->databaseName();
    if (folder.isEmpty() && database_)
        folder = database_->state().PlaceReloadDir;
    try {
        if (!places::OpenReloadFile(*FOrtTab, folder, name))
            ui::interaction().showMessage(2, places::MissingReloadTableMessage(QDir(folder).filePath(name)));
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
    LED->hide();
    updateControls();
    // The place looked up last is searched again in the new table.
    if (places_ && FOrtTab->isActive() && !places_->LastLookedUpPlace.isEmpty()) {
        // Showing the window also runs Activate, so it must precede the search: the search then
        // sets the final position, and ShowResult lights the indicator after the data changes that
        // put it out.
        ShowAbovePlacesWindow(places_);
        try {
            ShowResult(places::SearchReloadPlace(*FOrtTab, places_->LastLookedUpPlace, QString(), QString(), QString(),
                                                 QString()));
        } catch (const db::DbError& e) {
            TDBError::ShowDatabaseError(e);
        }
    }
}

void TFFOrt::RebuildIndexes() {
    if (FOrtTab->tableName().isEmpty())
        return;
    ui::interaction().showMessage(1, QStringLiteral("Indizes werden generiert"));
    try {
        places::RebuildReloadIndexes(*FOrtTab);
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
    updateControls();
}

void TFFOrt::GovWerteClick() {
    if (!places_)
        return;
    try {
        // The result is not evaluated: when there is nothing to take over, the click has no
        // effect.
        places::TakeOverReloadValues(*places_->OrtTab, *FOrtTab, QDate::currentDate());
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
}

void TFFOrt::CopyToClipboard(int tag) {
    const QString text = places::ReloadCopyText(*FOrtTab, tag);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TFFOrt::ReadSettings() {
    const QString path = settingsPath();
    // The flag holds for one read only. It is cleared before the first return, so a missing
    // settings path cannot carry it over to a later activation.
    const bool positioned = reloadPositioned;
    reloadPositioned = false;
    if (path.isEmpty())
        return;
    settings::IniFile ini(path);
    // Past the last item means the last item.
    ChooseLexicon(std::clamp(ini.readInteger(kSection, QStringLiteral("onlineLexikon1"), 1), 0, 4));
    mMfOrte->setChecked(ini.readBool(kSection, QStringLiteral("mMfOrte"), false));
    const bool standardBrowser = ini.readBool(kSection, QStringLiteral("StdBrowser"), true);
    (standardBrowser ? StdBrowser : VLNBrowser)->setChecked(true);
    // Menu choices are restored in any case; order and position only for an open table that no
    // search has just positioned.
    if (positioned || !FOrtTab->isActive())
        return;
    try {
        const QString order = ini.readString(kSection, QStringLiteral("Index"), f::PrimaryOrder);
        // The keys searched below start with a place name, so a saved order without the place
        // field, such as "Nat", is replaced by the order on the place alone.
        FOrtTab->setIndexFieldNames(order.contains(f::Ort, Qt::CaseInsensitive) ? order : QString(f::Ort));
        const QString ort = ini.readString(kSection, QStringLiteral("Ort"), QStringLiteral("A"));
        const QString zus = ini.readString(kSection, QStringLiteral("Zus"), QStringLiteral("B"));
        // The number of keys has to fit the order: "Ort;Zusatz" takes both values, by default "A"
        // and "B", a single-field order only the first.
        if (FOrtTab->indexFields().size() > 1)
            FOrtTab->findNearest({ort, zus});
        else
            FOrtTab->findNearest({ort});
    } catch (const db::DbError&) {
        // A saved order the table no longer has: the table keeps its own.
    }
}

void TFFOrt::WriteSettings() {
    const QString path = settingsPath();
    // With the table closed nothing is written, so the position saved last survives.
    if (path.isEmpty() || !FOrtTab->isActive())
        return;
    settings::IniFile ini(path);
    // The whole section is emptied first; a key to be kept must be written again below.
    ini.eraseSection(kSection);
    ini.writeInteger(kSection, QStringLiteral("onlineLexikon1"), chosenLexicon());
    const bool empty = FOrtTab->isEmpty();
    ini.writeString(kSection, QStringLiteral("Ort"), empty ? QString() : FOrtTab->value(f::Ort).toString());
    ini.writeString(kSection, QStringLiteral("Zus"), empty ? QString() : FOrtTab->value(f::Zusatz).toString());
    ini.writeBool(kSection, QStringLiteral("mMfOrte"), mMfOrte->isChecked());
    ini.writeBool(kSection, QStringLiteral("StdBrowser"), StdBrowser->isChecked());
    ini.writeBool(kSection, QStringLiteral("VLNBrowser"), VLNBrowser->isChecked());
    // The primary order is saved by its fields, so that it reads back as the same order.
    QString order = FOrtTab->indexFields().join(u';');
    // Mirrors the rule in ReadSettings: a table sorted by "PLZ" alone is saved with the place
    // order.
    if (!order.contains(f::Ort, Qt::CaseInsensitive))
        order = f::Ort;
    ini.writeString(kSection, QStringLiteral("Index"), order);
    if (!ini.trySave())
        ui::interaction().showMessage(2, QStringLiteral("Ini-Datei VLNOrteNL.ini kann nicht geschrieben werden!"));
}

void TFFOrt::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange arrives for both directions, so isActiveWindow decides between loading and
    // saving.
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        Activate();
    else
        WriteSettings();
}

void TFFOrt::hideEvent(QHideEvent* event) {
    // Covers closing or hiding without a change of activation, while the table and its position
    // are still there.
    WriteSettings();
    QWidget::hideEvent(event);
}

TFFOrt::~TFFOrt() = default;

void TFFOrt::ShowAbovePlacesWindow(QWidget* placesWindow) {
    // Set before anything can activate the window, as the next ReadSettings takes it as the sign
    // to leave the table's position alone.
    reloadPositioned = true;
    setWindowTitle(QStringLiteral("Nachladen: ") + QFileInfo(FOrtTab->tableName()).fileName());
    show();
    // Placed after show(), when the frame has its real height. A places window at y 300 and a
    // frame of 270 give y 30; at y 200 the result would be -70 and is raised to 0, which keeps the
    // title bar on the screen.
    if (placesWindow)
        move(placesWindow->x(), std::max(0, placesWindow->y() - frameGeometry().height()));
    raise();
    // What activation does (the table choice, the menus the table offers) is due now, also
    // where the desktop does not activate the window; the search keeps its position.
    Activate();
}

void TFFOrt::ShowResult(int result) {
    // The order of the rows is the result code less one: result 2 takes the second row, yellow and
    // ambiguous. A new code needs a row here and a higher upper limit below.
    static const struct {
        const char* colour;
        const char* hint;
    } kinds[] = {{"#00c000", "Ort gefunden"},
                 {"#ffff00", "Ergebnis mehrdeutig"},
                 {"#ff0000", "Ort nicht gefunden"},
                 {"#0000ff", "Eindeutig für Ortsteil"},
                 {"#ff00ff", "Mehrdeutig für Ortsteil"}};
    // Other codes leave the indicator as it is, neither lit nor put out.
    if (result < 1 || result > 5)
        return;
    LED->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;").arg(QLatin1String(kinds[result - 1].colour)));
    LED->setToolTip(QString::fromUtf8(kinds[result - 1].hint));
    LED->setProperty("result", result);
    LED->show();
}

void TFFOrt::EinfuegenClick() {
    if (!places_ || !FOrtTab->isActive() || FOrtTab->isEmpty())
        return;
    try {
        // The places table may be closed while its window exists; the copy needs it open.
        if (!places_->OrtTab->isActive())
            places_->OrtTab->open();
        places::PlaceRegistry reg(*places_->OrtTab, FOrtTab);
        reg.CopyPlaceFromReload(FOrtTab->value(f::Ort).toString(), FOrtTab->value(f::Zusatz).toString(),
                                FOrtTab->value(f::Tz).toString(), QString());
        places_->positionedByLookUp = true;
        places_->ShowTableStatus();
    } catch (const db::DbError& e) {
        TDBError::ShowDatabaseError(e);
    }
    // Reached after an error too. Closing hides the window, which saves the settings through
    // hideEvent.
    close();
}
