// The regional reload window's menus, its place controls and the browsing of its table:
// status bar, sorting by a column title, search, filter, "Status löschen", the grid keys,
// the abbreviation check and the GOV page of a place. Map links, the coordinate window and
// the web look-ups of a place are not part of the program yet: their controls are shown as
// the table allows and stay disabled.

#include "places/tffort.h"

#include "common/coordinates.h"
#include "common/htmltext.h"
#include "places/tfwebbr.h"
#include "commonwin/datasetservices.h"
#include "commonwin/externalfiles.h"
#include "commonwin/tablebrowse.h"
#include "familydb/datalists.h"
#include "familydb/familydatabase.h"
#include "lookup/windowservices.h"
#include "places/abbrevcheck.h"
#include "places/orteconstants.h"
#include "places/rastermaplink.h"
#include "places/placelookup.h"
#include "places/tfort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tablemodel.h"
#include "settings/internetaddresses.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace f = fields::orte;

namespace {

// Row of the internet address table that holds the GOV gazetteer's item page.
constexpr int kGovAddressRow = 6;

QPushButton* placeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}


}  // namespace

// Creates the actions that ShowTableStatus, UpdatePlaceControls, updateControls and ReadSettings
// use without a null test, so it has to run before all of them.
void TFFOrt::buildMenu() {
    QMenu* services = MainMenu1->addMenu(QStringLiteral("D&ienste"));
    services->addAction(QStringLiteral("Gitter ausrichten"), this, [this] { ResetGridLayout(); });
    statusClear_ = services->addAction(QStringLiteral("Status löschen"), this, [this] { StatLoeBtnClick(); });
    QMenu* filter = services->addMenu(QStringLiteral("Filter"));
    // Both entries share one dialog routine: true proposes a filter for the current place, false
    // offers the present filter text for editing.
    filterSet_ = filter->addAction(QStringLiteral("Setzen"), this, [this] { SetFilterFromUser(true); });
    filterChange_ = filter->addAction(QStringLiteral("Ändern"), this, [this] { SetFilterFromUser(false); });
    filterClear_ = filter->addAction(QStringLiteral("Aufheben"), this, [this] { ClearFilter(); });
    services->addAction(QStringLiteral("Indizes neu erstellen"), this, [this] { RebuildIndexes(); });
    QMenu* check = services->addMenu(QStringLiteral("FOKO-Abkürzungen überprüfen"));
    const std::pair<const char*, int> checks[] = {{"Staat", 10}, {"Staat - Territorium", 11}, {"Postleitzahl", 12}};
    for (const auto& [caption, tag] : checks) {
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const int t = tag;
        check->addAction(QString::fromUtf8(caption), this, [this, t] { FokoAbkCheck(t); });
    }
    // Maintenance entries of the supplied tables' makers: hidden, without function.
    for (const char* hidden : {"Dubletten auflisten", "Dubletten eliminieren", "Verbessern", "Ergänzen",
                               "ObjectsToNamesFromTab", "Fix FOKO-Id Schweiz"})
        services->addAction(QString::fromUtf8(hidden))->setVisible(false);

    QMenu* copy = MainMenu1->addMenu(QStringLiteral("&Kopieren"));
    copy->addAction(QStringLiteral("Ort + Zusatz"), this, [this] { CopyToClipboard(0); });
    copy->addAction(QStringLiteral("Nat + PLZ + Ort + Zusatz"), this, [this] { CopyToClipboard(1); });
    copy->addAction(QStringLiteral("Nat + PLZ + Ort + Zusatz + Terr"), this, [this] { CopyToClipboard(2); });

    optionsMenu_ = MainMenu1->addMenu(QStringLiteral("&Optionen"));
    mMfOrte = optionsMenu_->addAction(QStringLiteral("mehrfache Orte anzeigen"));
    mMfOrte->setCheckable(true);
    mMfOrte->setObjectName(QStringLiteral("mMfOrte"));
    exact_ = optionsMenu_->addAction(QStringLiteral("Ortsname exakt"));
    exact_->setCheckable(true);
    QMenu* gov = optionsMenu_->addMenu(QStringLiteral("GOV für diesen Ort"));
    // An action group is exclusive by default, so checking one browser unchecks the other and
    // ReadSettings only has to check one of them.
    auto* browsers = new QActionGroup(this);
    StdBrowser = gov->addAction(QStringLiteral("im Standard-Browser"));
    StdBrowser->setObjectName(QStringLiteral("StdBrowser"));
    VLNBrowser = gov->addAction(QStringLiteral("im Vorlind-Browser"));
    VLNBrowser->setObjectName(QStringLiteral("VLNBrowser"));
    for (QAction* a : {StdBrowser, VLNBrowser}) {
        a->setCheckable(true);
        browsers->addAction(a);
    }
    // Gives the group a choice before any settings are read; it matches the default in
    // ReadSettings.
    StdBrowser->setChecked(true);

    mapMenu_ = MainMenu1->addMenu(QStringLiteral("Landkarten-Services"));
    auto* maps = new QActionGroup(this);
    const char* serviceNames[] = {"(ohne)",   "MapQuest",    "MultiMap",  "MapPoint",    "Link2Map24",   "Google Maps",
                              "GeoNames", "ACME Mapper", "Wikimapia", "BayernAtlas", "OpenStreetMap"};
    // The loop index is the service number handed to the places window. The limit must equal the
    // number of names above, and their order must not change.
    for (int i = 0; i < 11; ++i) {
        QAction* a = mapMenu_->addAction(QString::fromLatin1(serviceNames[i]));
        a->setCheckable(true);
        // Entries 3 and 4 are hidden rather than removed, so the following ones keep their
        // numbers; the sixth entry is still service 5.
        a->setVisible(i != 3 && i != 4);
        maps->addAction(a);
        // The choice is passed on to the places window; without one, only this window's controls
        // are refreshed.
        connect(a, &QAction::triggered, this, [this, i] {
            if (places_)
                places_->MapQuest1Click(i);
            UpdatePlaceControls();
        });
    }

    lexikaMenu_ = MainMenu1->addMenu(QStringLiteral("online-Lexika/-Fachportale"));
    lexika_ = new QActionGroup(this);
    const QStringList lexika = places::LexiconNames();
    // The position in this list is also the number that WriteSettings stores and ChooseLexicon
    // expects, so inserting a name in the middle would shift saved choices.
    for (int i = 0; i < lexika.size(); ++i) {
        QAction* a = lexikaMenu_->addAction(lexika.at(i));
        a->setCheckable(true);
        lexika_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { ChooseLexicon(i); });
    }
}

// Expects the grid and the table to exist already. All buttons are made before connectWebControls
// and UpdatePlaceControls run, since the latter uses them without a null test.
void TFFOrt::buildPlaceControls(QHBoxLayout* row) {
    SuchBtn = placeButton(this, "SuchBtn", QStringLiteral("&Suchen"));
    KarteBtn = placeButton(this, "KarteBtn", QStringLiteral("&Karte"));
    MapXBtn = placeButton(this, "MapXBtn", QStringLiteral("=>&MapX"));
    GovLinkBtn = placeButton(this, "GovLinkBtn", QStringLiteral("=>&GOV"));
    OrtsSucheBtn = placeButton(this, "OrtsSucheBtn", QStringLiteral("=>Or&tsSuche"));
    WikiBtn = placeButton(this, "WikiBtn", QStringLiteral("=>&Wikipedia"));
    // Index 1 is also the default that ReadSettings uses when no choice has been saved.
    WebBtn = placeButton(this, "WebBtn", places::LexiconCaption(1));
    GeoBtn = placeButton(this, "GeoBtn", QStringLiteral("Koordinaten-Umrechnungen"));
    KoordBtn = placeButton(this, "KoordBtn", QStringLiteral("Eingabe Ortskoordinaten"));
    row->addWidget(SuchBtn);
    for (QPushButton* b : {KarteBtn, MapXBtn, GovLinkBtn, OrtsSucheBtn, WikiBtn, WebBtn, GeoBtn, KoordBtn})
        row->addWidget(b);
    row->addStretch(1);
    connect(SuchBtn, &QPushButton::clicked, this, [this] { SuchBtnClick(); });
    connect(GovLinkBtn, &QPushButton::clicked, this, [this] { GovLinkBtnClick(); });
    connect(KarteBtn, &QPushButton::clicked, this, [this] {
        // The map display is a hook that may be unset; without it or without a current record the
        // click does nothing. The longitude is passed before the latitude.
        if (places::rasterMapShower() && FOrtTab->isActive() && !FOrtTab->isEmpty())
            places::rasterMapShower()(2, FOrtTab->value(f::gLaenge).toString(), FOrtTab->value(f::gBreite).toString(),
                                      FOrtTab->value(f::Ort).toString());
    });
    // The web queries of a place (its pop-up menu and the search button).
    auto* popup = new QMenu(OrtsSucheBtn);
    // These actions are kept in members so that they can be reached singly later; they get no
    // handler here but go to connectWebControls with the menu.
    placeNameQuery_ = popup->addAction(QStringLiteral("Koordinaten zu gegebenem Ortsnamen"));
    postcodeQuery_ = popup->addAction(QStringLiteral("Koordinaten zu gegebener PLZ"));
    for (const char* query : {"PLZ zu gegebenen Koordinaten", "Wikipedia-Artikel im Umkreis des Orts",
                              "Nat, Terr zu gegebenen Koordinaten", "Ortsname zu gegebenen Koordinaten",
                              "Ortszugehörigkeit bei gegebenen Koordinaten",
                              "Orte in der Umgebung gegebener Koordinaten"})
        coordinateQueries_ << popup->addAction(QString::fromUtf8(query));
    // This policy makes the grid emit a signal instead of showing a menu of its own. The position
    // it delivers refers to the viewport, hence the mapping through the viewport and not through
    // the grid, whose header would shift it.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connectWebControls(popup);
    UpdatePlaceControls();
}

// Runs at each data change and after each change of the table, so it must cope with a closed or
// empty table: every value is guarded by the open state before a field is read.
void TFFOrt::UpdatePlaceControls() {
    const bool open = FOrtTab->isActive();
    const bool onRecord = open && !FOrtTab->isEmpty();
    const bool ids = open && FOrtTab->hasField(f::FokoId);
    const bool coordinates = open && FOrtTab->hasField(f::gLaenge);
    const auto degrees = [&](const QString& field) {
        double v = 0;
        // The tests run from left to right, so the value is read only on a record that has the
        // field. No record, no field and unreadable text all give 0, which below means that there
        // is no coordinate.
        return onRecord && FOrtTab->hasField(field) && TryParseDegrees(FOrtTab->value(field).toString(), v) ? v : 0.0;
    };
    const double longitude = degrees(f::gLaenge);
    const double latitude = degrees(f::gBreite);
    // Typing coordinates in needs only the column, so this button also shows for a place without
    // any. A record with longitude 13.7 and an empty latitude shows the map button but not the
    // conversion.
    KoordBtn->setVisible(coordinates);
    GeoBtn->setVisible(coordinates && latitude != 0);
    KarteBtn->setVisible(coordinates && longitude != 0);
    MapXBtn->setVisible(ids && longitude != 0);
    // A blank id counts as none, just as in GovLinkBtnClick.
    GovLinkBtn->setVisible(ids && onRecord && !FOrtTab->value(f::FokoId).toString().trimmed().isEmpty());
    updateWebControls(onRecord, ids, latitude, longitude);
}

void TFFOrt::ChooseLexicon(int index) {
    // The caption follows only when the item could be checked, so button and menu do not drift
    // apart at an unknown index.
    if (tablebrowse::CheckItem(*lexika_, index))
        WebBtn->setText(places::LexiconCaption(index));
}

int TFFOrt::chosenLexicon() const { return tablebrowse::CheckedItem(*lexika_); }

// The common last step of sorting, filtering and editing. It also replaces the passing texts that
// those steps write into the second panel.
void TFFOrt::ShowTableStatus() {
    const bool open = FOrtTab->isActive();
    if (!open) {
        StatusPanel0->clear();
        StatusPanel1->clear();
    } else {
        // The first field's name goes to the status routine; a table without fields passes an
        // empty name.
        const QString first = FOrtTab->fieldCount() > 0 ? FOrtTab->field(0).fieldName() : QString();
        const tablebrowse::TableStatus s = tablebrowse::StatusOf(*FOrtTab, first);
        StatusPanel0->setText(s.position);
        StatusPanel1->setText(s.order);
    }
    // A long filter can be read in full as the bar's hint.
    StatusPanel1->setToolTip(open && FOrtTab->filtered() ? StatusPanel1->text() : QString());
    // The open state is tested first, so a closed table disables all four entries without being
    // asked for its fields. Setting a filter and changing or lifting it exclude each other: with a
    // filter on, only the latter two are offered.
    statusClear_->setEnabled(open && FOrtTab->hasField(f::Status));
    filterSet_->setEnabled(open && !FOrtTab->filtered());
    filterChange_->setEnabled(open && FOrtTab->filtered());
    filterClear_->setEnabled(open && FOrtTab->filtered());
}

void TFFOrt::SortByField(const QString& field) {
    if (!FOrtTab->isActive() || field.isEmpty())
        return;
    StatusPanel1->setText(QStringLiteral("Index wird erstellt"));
    try {
        // A click on the "PLZ" column uses the index name "InxPLZ". After a failure the message is
        // shown and the status line below returns to the order really in force.
        tablebrowse::SortByField(*FOrtTab, field, QStringLiteral("Inx") + field, true);
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(2, QString::fromUtf8(e.what()));
    }
    ShowTableStatus();
}

void TFFOrt::SuchBtnClick() {
    if (search_.askAndFind(*FOrtTab, QString(f::Ort)))
        ShowTableStatus();
}

void TFFOrt::SetFilterFromUser(bool preset) {
    if (!FOrtTab->isActive())
        return;
    QString text = preset ? places::FilterForCurrentPlace(*FOrtTab) : FOrtTab->filter();
    // The third argument is true only when an existing filter distinguishes case, so changing such
    // a filter keeps that choice, while a newly proposed one starts without it.
    if (tablebrowse::AskAndApplyFilter(*FOrtTab, text, !preset && !FOrtTab->filterCaseInsensitive(), false))
        ShowTableStatus();
}

void TFFOrt::ClearFilter() {
    // Only the filtering is switched off; the filter text itself is not touched here.
    FOrtTab->setFiltered(false);
    ShowTableStatus();
}

void TFFOrt::StatLoeBtnClick() {
    tablebrowse::ClearStatus(*FOrtTab);
    ShowTableStatus();
}

QString TFFOrt::gridLayoutFile() const {
    // The layout belongs to the database folder. Without an open database the name is empty and
    // ResetGridLayout skips the deletion.
    if (!database_ || database_->state().DatabaseDir.isEmpty())
        return {};
    return QDir(database_->state().DatabaseDir).filePath(QStringLiteral("FFOrtGrid.cfg"));
}

void TFFOrt::ResetGridLayout() {
    const QString file = gridLayoutFile();
    if (!file.isEmpty())
        QFile::remove(file);
    // The column list is emptied before the fitting, so that the widths are set on the columns the
    // grid has afterwards.
    DBGrid1->setColumns({});
    FitColumns();
}

void TFFOrt::FitColumns() {
    if (!FOrtTab->isActive())
        return;
    const int n = FOrtTab->fieldCount();
    if (n == 0)
        return;
    // All columns but the last share the grid's width; an addition counts half.
    const auto isAddition = [&](int i) { return FOrtTab->field(i).fieldName() == f::Zusatz; };
    int sum = 0;
    // With a grid 540 wide and default widths of 100 for the first column and 200 for the
    // addition, the sum is 100 + 100 = 200 and the factor 500 / 200 = 2.5, so both columns become
    // 250 wide. The last column is left out and keeps its width.
    for (int i = 0; i + 1 < n; ++i)
        sum += isAddition(i) ? DBGrid1->defaultColumnWidth(i) / 2 : DBGrid1->defaultColumnWidth(i);
    const int width = DBGrid1->width();
    // The second form avoids a division by zero when there is nothing to share, as in a table with
    // a single field.
    const double factor = sum > 0 ? double(width - 40) / sum : double(width - 40) / std::max(1, width - 24);
    for (int i = 0; i + 1 < n; ++i) {
        const int w = isAddition(i) ? DBGrid1->defaultColumnWidth(i) / 2 : DBGrid1->defaultColumnWidth(i);
        // In a grid narrower than 40 the factor turns negative; the lower limit of 1 still gives a
        // valid width.
        DBGrid1->setColumnWidth(i, std::max(1, int(w * factor)));
    }
    // Done after the sharing: the running number counts in the sum like any other column and is
    // then shrunk to one pixel, which leaves its share unused.
    if (FOrtTab->hasField(QStringLiteral("lfdNr")) && FOrtTab->field(0).fieldName() == QLatin1String("lfdNr"))
        DBGrid1->setColumnWidth(0, 1);
}

QString TFFOrt::currentColumnField() const {
    const QList<ui::GridColumn> columns = DBGrid1->tableModel()->columns();
    const int c = DBGrid1->currentIndex().column();
    // Without a current cell Qt reports column -1, which gives an empty name, and F12 is then
    // passed on as not handled.
    return c >= 0 && c < columns.size() ? columns.at(c).fieldName : QString();
}

// The return value decides who handles the key: false lets the grid process it normally, true ends
// it here.
bool TFFOrt::GridKey(int key) {
    if (!FOrtTab->isActive())
        return false;
    if (key == Qt::Key_F12) {
        // The lists of the program's abbreviations explain the codes of these columns.
        const QString field = currentColumnField();
        const QString list = field == f::Terr ? places::kTerritoryListFile
                             : field == f::Nat ? places::kCountryListFile
                                               : QString();
        if (list.isEmpty())
            return false;
        externalfiles::OpenFileExternally(familydb::dataListPath(list));
        return true;
    }
    try {
        // A key that the table routine does not use leaves before the status update, so ordinary
        // typing and cursor movement cost nothing here.
        if (!tablebrowse::GridEditKey(*FOrtTab, key))
            return false;
    } catch (const db::DbError& e) {
        // A failed post leaves the record in edit or insert state. Cancelling discards the input
        // and lets the user move on; the key still counts as handled afterwards.
        if (FOrtTab->state() != db::TableState::Browse)
            FOrtTab->cancel();
        ui::interaction().showMessage(2, QString::fromUtf8(e.what()));
    }
    ShowTableStatus();
    return true;
}

bool TFFOrt::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, because only a key press event is really a QKeyEvent.
    // True swallows the key, everything else takes the normal way.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && GridKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TFFOrt::FokoAbkCheck(int tag) {
    if (!FOrtTab->isActive())
        return;
    // The check gets the table, the folders and its means of display through this structure. The
    // callbacks capture the window and are meant for this one call, which returns only when the
    // check has ended.
    places::AbbreviationCheckSetup setup;
    setup.reload = FOrtTab;
    setup.databaseDir = database_ ? database_->state().DatabaseDir : QString();
    setup.generatedDir = database_ ? database_->state().Autogen : QString();
    setup.showStatus = [this](const QString& text) {
        StatusPanel1->setText(text);
        // The check keeps the event loop waiting, so the text is painted at once instead of at the
        // next idle moment.
        StatusPanel1->repaint();
    };
    setup.openFile = [](const QString& path) { externalfiles::OpenFileExternally(path); };
    setup.progress = [this](int) {
        // Each report toggles the indicator, which makes it blink; processing the pending events
        // gets the change drawn.
        LED->setVisible(!LED->isVisible());
        QCoreApplication::processEvents();
    };
    places::FokoAbkCheck(tag, setup);
    // The blinking can stop in either state, so the indicator is put out explicitly.
    LED->hide();
    ShowTableStatus();
}

void TFFOrt::GovLinkBtnClick() {
    // Tested again although the button is hidden in these cases, so that a call from elsewhere is
    // harmless.
    if (!FOrtTab->isActive() || FOrtTab->isEmpty() || !FOrtTab->hasField(f::FokoId))
        return;
    const QString id = FOrtTab->value(f::FokoId).toString().trimmed();
    if (id.isEmpty())
        return;
    const auto& services = lookup::windowServices();
    // The address hook has priority; the built-in default serves when none is installed.
    const QString base = services.internetAddress ? services.internetAddress(kGovAddressRow)
                                                  : settings::DefaultInternetAddress(kGovAddressRow);
    // The id goes in as a query parameter, so an id "ABC" makes the address end in "?id=ABC".
    QString url = base + QStringLiteral("?id=") + UrlEncodeUmlauts(id, 0);
    // Without a places window there is no search window to show the page in, so the choice of the
    // program's own browser falls through to the standard way.
    if (VLNBrowser->isChecked() && places_) {
        // Takes out every occurrence of this word in the whole address, so the program's own
        // browser opens a different page than the standard browser does.
        url.remove(QStringLiteral("Simple"));
        places_->PlaceSearchWindow()->OpenQuery(url, QStringLiteral("??"), FOrtTab->hasField(f::gBreite), 58, 2);
        return;
    }
    if (services.openInternetUrl)
        services.openInternetUrl(url);
    else
        externalfiles::OpenFileExternally(url);
}

void TFFOrt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Widths set by hand last only until the next change of size, since each one fits the columns
    // anew.
    FitColumns();
}
