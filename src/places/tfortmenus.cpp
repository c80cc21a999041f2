// The places window's menus beyond the table's own upkeep: copying a place into the
// transfer file and pasting it, the abbreviation check, the options (several places, where
// the GOV page of a place opens), the map services and the online lexicons, and F12 in the
// grid. The coordinate, map and web commands themselves are in tfortweb.cpp.

#include "places/tfort.h"

#include "common/fileservices.h"
#include "commonwin/tablebrowse.h"
#include "commonwin/externalfiles.h"
#include "familydb/datalists.h"
#include "familydb/familydatabase.h"
#include "lookup/windowservices.h"
#include "places/abbrevcheck.h"
#include "places/orteconstants.h"
#include "places/placewebhooks.h"
#include "places/tffort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tablemodel.h"
#include "settings/transferfiles.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace f = fields::orte;

namespace {


}  // namespace

namespace places {

// The index is the position in the "online-Lexika" menu, so this order must match LexiconNames()
// here and kLexica in tfortweb.cpp. Index 1 gives "=>Wikipedia"; -1, for no choice, or 5 gives an
// empty string instead of reading past the array.
QString LexiconCaption(int index) {
    static const char* const captions[] = {"=>GenWiki", "=>Wikipedia", "=>Terland-Wiki", "=> BLO", "=> HAB"};
    return index >= 0 && index < 5 ? QString::fromLatin1(captions[index]) : QString();
}

// buildPlaceMenus makes one menu action for each name and hands its position to chooseLexicon. A
// new entry therefore needs the same place in the captions above and in kLexica, and the limits 5
// in LexiconCaption and 4 in LexiconLookUp have to grow with it.
QStringList LexiconNames() {
    return {QStringLiteral("GenWiki"), QStringLiteral("Wikipedia"), QStringLiteral("Terland-Wiki"),
            QStringLiteral("BLO   = Bayerische Landesbibliothek Online"),
            QStringLiteral("HAB   = Historischer Atlas von Bayern")};
}

}  // namespace places

// Builds the actions first, then the lexicon button, and finally the web controls.
// UpdatePlaceControls takes a set KoordUmrechnung as the sign that all of this exists, so it must
// not be called from within this method after that action has been created.
void TFOrt::buildPlaceMenus(QMenuBar* bar, QMenu* services) {
    // The table into the report file, through the program's report writers.
    services->addAction(QStringLiteral("Liste"), this, [this] {
        // The hook is fetched anew on each click, but the enabled state below is settled once,
        // while the menu is built. A hook that is set later leaves the entry grey.
        if (const auto& print = lookup::windowServices().printTableList; print && OrtTab->isActive())
            print(*OrtTab);
    })->setEnabled(bool(lookup::windowServices().printTableList));
    services->addSeparator();
    services->addAction(QStringLiteral("Ort kopieren"), this, [this] { CopyPlaceClick(); });
    services->addAction(QStringLiteral("Ort einfügen"), this, [this] { PastePlaceClick(); });
    services->addSeparator();
    QMenu* govValues = services->addMenu(QStringLiteral("GOV-Werte aus Orte-NL aktualisieren"));
    const char* govModes[] = {"alle", "alle, ausgenommen Status=manuell (=8...)", "nur wo gLaenge, gBreite=0", "nur Foko-Id"};
    // The position in govModes is the mode itself: it goes through GOVBtnClick unchanged to
    // UpdateGovValuesFromReload. Reordering the texts would change what each entry does.
    for (int mode = 0; mode < 4; ++mode)
        govValues->addAction(QString::fromUtf8(govModes[mode]), this, [this, mode] { GOVBtnClick(mode); });
    KoordUmrechnung = services->addAction(QStringLiteral("Koordinaten-Umrechnungen"), this, [this] { KoordinatenUmrechnungenClick(); });
    KoordUmrechnung->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    EingabeKoord = services->addAction(QStringLiteral("Eingabe Ortskoordinaten"), this, [this] { EingabeOrtskoordinaten1Click(); });
    EingabeKoord->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    for (QAction* a : {KoordUmrechnung, EingabeKoord})
        a->setShortcutContext(Qt::WindowShortcut);
    QMenu* govCheck = services->addMenu(QStringLiteral("Foko-Id gegen GOV im Internet überprüfen"));
    govCheck->addAction(QStringLiteral("Start"), this, [this] { Start1Click(); });
    Abbrechen1 = govCheck->addAction(QStringLiteral("Abbrechen"), this, [this] { Abbrechen1Click(); });
    Abbrechen1->setObjectName(QStringLiteral("Abbrechen1"));
    // The check mark is the stop request of the GOV check run. Start1Click clears it, and
    // govCheckPageRead looks at it after each page that it has compared.
    Abbrechen1->setCheckable(true);
    QMenu* check = services->addMenu(QStringLiteral("FOKO-Abkürzungen überprüfen"));
    const std::pair<const char*, const char*> checks[] = {
        {"Staat1", "Staat"}, {"erritorium1", "Staat - Territorium"}, {"Postleitzahl1", "Postleitzahl"}};
    // The tag is the row in checks and selects the kind of check: 0 for the state, 1 for state and
    // territory, 2 for the postcode.
    for (int tag = 0; tag < 3; ++tag) {
        QAction* a = check->addAction(QString::fromUtf8(checks[tag].second), this, [this, tag] { FokoAbkCheck(tag); });
        a->setObjectName(QLatin1String(checks[tag].first));
    }

    QMenu* options = bar->addMenu(QStringLiteral("&Optionen"));
    mMfOrte = options->addAction(QStringLiteral("mehrfache Orte anzeigen"));
    mMfOrte->setObjectName(QStringLiteral("mMfOrte"));
    mMfOrte->setCheckable(true);
    mOrtExakt = options->addAction(QStringLiteral("Ortsname exakt"));
    mOrtExakt->setObjectName(QStringLiteral("mOrtExakt"));
    OrtssucheberPLZ1 = options->addAction(QStringLiteral("Ortssuche über PLZ"));
    OrtssucheberPLZ1->setObjectName(QStringLiteral("OrtssucheberPLZ1"));
    for (QAction* a : {mOrtExakt, OrtssucheberPLZ1})
        a->setCheckable(true);
    QMenu* gov = options->addMenu(QStringLiteral("GOV für diesen Ort"));
    // A QActionGroup is exclusive by default, so checking one of the two browsers takes the mark
    // from the other. ToGOVbtnClick can therefore decide by StdBrowser alone.
    auto* browsers = new QActionGroup(this);
    StdBrowser = gov->addAction(QStringLiteral("im Standard-Browser"), this, [this] { StdBrowserClick(); });
    StdBrowser->setObjectName(QStringLiteral("StdBrowser"));
    VLNBrowser = gov->addAction(QStringLiteral("im Vorlind-Browser"), this, [this] { VLNBrowserClick(); });
    VLNBrowser->setObjectName(QStringLiteral("VLNBrowser"));
    for (QAction* a : {StdBrowser, VLNBrowser}) {
        a->setCheckable(true);
        browsers->addAction(a);
    }
    // One browser has to be marked from the start; without this neither would be, and
    // ToGOVbtnClick would go to the program's own window.
    StdBrowser->setChecked(true);

    QMenu* maps = bar->addMenu(QStringLiteral("Landkarten-Services"));
    mapServices_ = new QActionGroup(this);
    const char* serviceNames[] = {"(ohne)",   "MapQuest",    "MultiMap",  "MapPoint",    "Link2Map24",   "Google Maps",
                                  "GeoNames", "ACME Mapper", "Wikimapia", "BayernAtlas", "OpenStreetMap"};
    // The loop index is the number of the map service as the options store it, so a name's
    // position must not change: "Google Maps" is 5 and "BayernAtlas" is 9, the bounds that
    // EingabeOrtskoordinaten1Click tests.
    for (int i = 0; i < 11; ++i) {
        QAction* a = maps->addAction(QString::fromLatin1(serviceNames[i]), this, [this, i] { MapQuest1Click(i); });
        a->setCheckable(true);
        // MapPoint and Link2Map24 no longer answer; the settings list them as "(ohne)".
        a->setVisible(i != 3 && i != 4);
        // Hidden entries join the group as well, because UpdatePlaceControls picks the action by
        // service number. Leaving out 3 and 4 would make number 5 mark "Wikimapia" instead of
        // "Google Maps".
        mapServices_->addAction(a);
    }

    QMenu* gmaps = bar->addMenu(QStringLiteral("Anzeigen in GoogleMaps"));
    QMenu* placeMaps = gmaps->addMenu(QStringLiteral("Orte"));
    placeMaps->addAction(QStringLiteral("Alle Orte"), this, [this] { AlleOrteanzeigen1Click(); });
    // Each item calls its hook; while the program has not set it, the item is disabled.
    using Hook = std::function<void()> places::PlaceWebHooks::*;
    // The lambda keeps a pointer to the member, not a copy of the function, so a hook that is set
    // or replaced after the menu was built is the one that runs.
    auto hooked = [this](QMenu* menu, const QString& caption, Hook hook) {
        QAction* a = menu->addAction(caption, this, [hook] {
            if (const auto& run = places::placeWebHooks().*hook)
                run();
        });
        // The enabled state is worked out again each time the menu opens. The action is the
        // context object of the connection, so the connection ends with the action.
        connect(menu, &QMenu::aboutToShow, a, [a, hook] { a->setEnabled(bool(places::placeWebHooks().*hook)); });
        a->setEnabled(bool(places::placeWebHooks().*hook));
    };
    hooked(placeMaps, QStringLiteral("Vorfahren-Orte"), &places::PlaceWebHooks::ancestorPlacesMap);
    hooked(placeMaps, QStringLiteral("Nachfahren-Orte"), &places::PlaceWebHooks::descendantPlacesMap);
    hooked(placeMaps, QStringLiteral("aus Abfrage-Tabelle"), &places::PlaceWebHooks::queryTablePlacesMap);
    QMenu* moves = gmaps->addMenu(QStringLiteral("Ortswechsel"));
    hooked(moves, QStringLiteral("der aktuellen Person"), &places::PlaceWebHooks::currentPersonMigrationMap);
    hooked(moves, QStringLiteral("der Vorfahren"), &places::PlaceWebHooks::ancestorMigrationMap);
    hooked(moves, QStringLiteral("der Nachfahren"), &places::PlaceWebHooks::descendantMigrationMap);
    hooked(moves, QStringLiteral("aus Abfrage-Tabelle"), &places::PlaceWebHooks::queryTableMigrationMap);

    QMenu* lexika = bar->addMenu(QStringLiteral("online-Lexika/-Fachportale"));
    lexika_ = new QActionGroup(this);
    const QStringList names = places::LexiconNames();
    WebBtn = new QPushButton(places::LexiconCaption(1), this);
    WebBtn->setObjectName(QStringLiteral("WebBtn"));
    WebBtn->setToolTip(QStringLiteral("Wikipedia-Artikel zum Ortsnamen"));
    // The handler asks for the chosen lexicon at the time of the click, so the connection stays
    // the same whichever lexicon the button's caption names.
    connect(WebBtn, &QPushButton::clicked, this, [this] { WikipediaArtikelzumOrt1Click(); });
    for (int i = 0; i < names.size(); ++i) {
        QAction* a = lexika->addAction(names.at(i));
        a->setCheckable(true);
        lexika_->addAction(a);
        // Qt emits triggered when the user picks an entry but not on setChecked, so a mark set
        // from code does not come back through this connection.
        connect(a, &QAction::triggered, this, [this, i] { chooseLexicon(i); });
    }
    // Wikipedia is the lexicon at the start. The call needs both the filled action group and
    // WebBtn, so it has to stay after the loop.
    chooseLexicon(1);
    buildWebControls();
}

// Moves the mark in the menu and the caption of the button together. The caption changes only when
// CheckItem returns true; otherwise the button keeps naming the earlier choice.
void TFOrt::chooseLexicon(int index) {
    if (tablebrowse::CheckItem(*lexika_, index))
        WebBtn->setText(places::LexiconCaption(index));
}

// The mark in the menu is the only place where the choice is kept. LexiconLookUp turns away a
// result outside 0 to 4, so a missing mark needs no test here.
int TFOrt::chosenLexicon() const { return tablebrowse::CheckedItem(*lexika_); }

// Checks the action again because a click on a checkable action toggles it first; the exclusive
// group then clears the other browser.
void TFOrt::StdBrowserClick() { StdBrowser->setChecked(true); }
void TFOrt::VLNBrowserClick() { VLNBrowser->setChecked(true); }

// Only collects what the check needs and passes it on. The call below needs its places:: prefix,
// since the plain name would find this method and not the free function.
void TFOrt::FokoAbkCheck(int tag) {
    if (!OrtTab->isActive())
        return;
    places::AbbreviationCheckSetup setup;
    setup.orte = OrtTab;
    setup.databaseDir = databaseDir();
    // Without an open database the folder for generated files stays empty, while the check still
    // runs on the table.
    setup.generatedDir = database_ ? database_->state().Autogen : QString();
    setup.showStatus = [this](const QString& text) {
        StatusPanel1->setText(text);
        // setText only schedules a repaint, which would wait for the event loop. Painting at once
        // makes the progress visible while the check is still working.
        StatusPanel1->repaint();
    };
    setup.openFile = [](const QString& path) { externalfiles::OpenFileExternally(path); };
    places::FokoAbkCheck(tag, setup);
    ShowTableStatus();
}

// Copying needs a current row, so an empty table ends here. PastePlaceClick leaves that test out,
// because an empty table can still receive a place.
void TFOrt::CopyPlaceClick() {
    if (!database_ || !OrtTab->isActive() || OrtTab->isEmpty())
        return;
    runGuarded([&] { settings::TransferFiles(*database_).CopyPlaceToTransferFile(*OrtTab); });
}

void TFOrt::PastePlaceClick() {
    if (!database_ || !OrtTab->isActive())
        return;
    // Starts as false and is set only when the paste returns, so the message below also appears if
    // the guarded call ends early.
    bool pasted = false;
    runGuarded([&] { pasted = settings::TransferFiles(*database_).PastePlaceFromTransferFile(*OrtTab); });
    if (!pasted)
        ui::interaction().showMessage(2, QStringLiteral("Kein Ort zum Einfügen vorhanden."));
    ShowTableStatus();
}

// Returns true only when F12 has opened a list, which tells the caller that the key is used up.
// Other keys, other columns and a closed table give false.
bool TFOrt::GridKey(int key) {
    if (key != Qt::Key_F12 || !OrtTab->isActive())
        return false;
    const QList<ui::GridColumn> columns = DBGrid1->tableModel()->columns();
    // Without a current cell Qt reports column -1. The range test then leaves the field name
    // empty, no list matches, and the key is not handled.
    const int c = DBGrid1->currentIndex().column();
    const QString field = c >= 0 && c < columns.size() ? columns.at(c).fieldName : QString();
    // The lists of the program's abbreviations explain the codes of these columns.
    const QString list = field == f::Terr ? places::kTerritoryListFile
                         : field == f::Nat ? places::kCountryListFile
                                           : QString();
    if (list.isEmpty())
        return false;
    // Whether the list could be opened is not passed on; the key counts as handled in either case.
    externalfiles::OpenFileExternally(familydb::dataListPath(list));
    return true;
}

// The folder of the table in the reload window comes first, and the folder remembered in the
// database state is used only when that is empty. With neither, the choice ends up empty.
void TFOrt::FillReloadChoice() {
    QString folder = reload_ ? reload_->FOrtTab->databaseName() : QString();
    if (folder.isEmpty() && database_)
        folder = database_->state().PlaceReloadDir;
    QStringList tables;
    if (!folder.isEmpty())
        ListDbTables(folder, tables);
    // Cut down to the file name, so that it can be compared with the entries of the list even if
    // the table name carries a path.
    const QString inUse = reload_ ? QFileInfo(reload_->FOrtTab->tableName()).fileName() : QString();
    ComboBox1->clear();
    ComboBox1->addItems(tables);
    // Upper and lower case are ignored in the comparison. Without a match the combo box keeps
    // whatever entry it selected itself while being filled.
    for (int i = 0; i < tables.size(); ++i)
        if (tables.at(i).compare(inUse, Qt::CaseInsensitive) == 0)
            ComboBox1->setCurrentIndex(i);
}

// An empty text means that the list has no entry to choose, as after FillReloadChoice found no
// folder, so the reload window keeps its table.
void TFOrt::ComboBox1Click() {
    if (!reload_ || ComboBox1->currentText().isEmpty())
        return;
    reload_->ChooseTable(ComboBox1->currentText());
}
