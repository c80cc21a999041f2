// The places window's commands for the position of a place: the coordinate window, typed
// coordinates, the map services and the same-named group on the web map, the GOV page and
// the GOV check run, the GeoNames look-ups of its context menu, the encyclopedia button,
// the take-over of ids and coordinates from the reload table and the web map of all places.

#include "places/tfort.h"
#include "common/safefilewriter.h"

#include "common/coordinates.h"
#include "commonwin/externalfiles.h"
#include "common/htmltext.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "lookup/windowservices.h"
#include "places/countrycodes.h"
#include "places/geonames.h"
#include "places/maplinks.h"
#include "places/orteconstants.h"
#include "places/placegov.h"
#include "places/placeinsert.h"
#include "places/placesservice.h"
#include "places/placewebhooks.h"
#include "places/reloadsearch.h"
#include "places/tffort.h"
#include "places/tfgeo.h"
#include "places/tfwebbr.h"
#include "places/webmapfiles.h"
#include "places/webmapscript.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/dbgrid.h"
#include "settings/internetaddresses.h"

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace f = fields::orte;

namespace {

// The program's hook takes precedence over the built-in default, and it is looked up on each call,
// so a changed address takes effect at once. Here row 6 serves the GOV pages and the web maps,
// rows 12 and 16 the GeoNames queries.
QString address(int row) {
    const auto& a = lookup::windowServices().internetAddress;
    return a ? a(row) : settings::DefaultInternetAddress(row);
}

// Without the program's hook the address goes the same way as a local file, to the external
// opener. The result is that of whichever way was taken.
bool openAddress(const QString& url) {
    const auto& open = lookup::windowServices().openInternetUrl;
    return open ? open(url) : externalfiles::OpenFileExternally(url);
}

// The encyclopedias and portals of "online-Lexika/-Fachportale": site and path before the name.
struct Lexicon {
    // Kept apart from the path only for reading; LexiconLookUp joins site, path and encoded name
    // without adding anything, so the site must end with its slash.
    const char* site;
    // Must end exactly where the place name begins: with a slash, with the "=" of a search
    // parameter, or empty when the name follows the site directly.
    const char* path;
};
// Indexed by the lexicon number of the menu. Entries 3 and 4 cover Bavaria, which is why
// LexiconLookUp asks about the territory from 3 upwards; a new general lexicon would have to go
// before them.
const Lexicon kLexica[] = {
    {"https://wiki.genealogy.net/", ""},
    {"https://de.wikipedia.org/", "wiki/"},
    {"https://www.terlan-wiki.de/", "index.php/"},
    {"https://www.bavarikon.de/", "Such-Ergebnis?areas[0]=orte&ordering=0&searchphrase=all&searchword="},
    {"https://www.historischer-atlas-von-bayern.de/", "hab/suche/abfrage?schnellsuche="},
};

// The controls of the places table stay quiet for the scope.
class QuietTable {
public:
    // Every loop over the table moves its current row; with the controls disabled, the grid and
    // other bound controls do not follow each step.
    explicit QuietTable(db::Table& t) : t_(t) { t_.disableControls(); }
    // Runs on every way out of the scope, an exception included, so the controls cannot stay
    // switched off after a failed run.
    ~QuietTable() { t_.enableControls(); }
    // A copy would enable the controls a second time for a single disable, so copying is ruled
    // out.
    QuietTable(const QuietTable&) = delete;
    QuietTable& operator=(const QuietTable&) = delete;

private:
    // Only a reference: the table has to outlive the guard.
    db::Table& t_;
};

}  // namespace

// Without a database the answer is 0, the "(ohne)" entry. The number is also the position in
// mapServices_.
int TFOrt::mapService() const { return database_ ? database_->options().number(optid::MapBox) : 0; }

// Runs as the last step of buildPlaceMenus. The GOV and map buttons start hidden, and
// UpdatePlaceControls shows them when the current place has what they need.
void TFOrt::buildWebControls() {
    OrtsSucheBtn = new QPushButton(QStringLiteral("=>Or&tsSuche"), this);
    OrtsSucheBtn->setObjectName(QStringLiteral("OrtsSucheBtn"));
    OrtsSucheBtn->setToolTip(QStringLiteral("OrtsSuche per GeoNeames Internet-Service"));
    // Tag 1 splits into kind 0 and source 1: a search from the button, for the place in this
    // window's table. Kind 0 also makes OrtsSucheBtnClick switch the map service to GeoNames.
    connect(OrtsSucheBtn, &QPushButton::clicked, this, [this] { OrtsSucheBtnClick(1); });
    GOVBtn = new QPushButton(QStringLiteral("=>&GOV"), this);
    GOVBtn->setObjectName(QStringLiteral("GOVBtn"));
    GOVBtn->hide();
    connect(GOVBtn, &QPushButton::clicked, this, [this] { ToGOVbtnClick(); });
    MapXBtn = new QPushButton(QStringLiteral("=>&MapX"), this);
    MapXBtn->setObjectName(QStringLiteral("MapXBtn"));
    MapXBtn->hide();
    connect(MapXBtn, &QPushButton::clicked, this, [this] { MapXBtnClick(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    struct Item {
        const char* name;
        int tag;
    };
    // The tens of a tag are the kind of query and the last digit is its source, 1 for this
    // window's table and 2 for the reload table. So 41 is kind 4 for the own table, and its
    // caption is that of QueryKindCaption(4).
    const Item items[] = {{"KoordOrtsnamen1", 11},
                          {"PLZzu1", 21},
                          {"KoordiPLZ1", 31},
                          {"PLZzugegebenemOrtsnamen1", 41},
                          {"NatTerrzugegebenenKoordinaten1", 51},
                          {"WikipediaArtikel1", 61},
                          {"WikipediaVolltextsuche1", 71},
                          {"OrtsnamenzuKoordinaten1", 81},
                          {"OrtszugehrigkeitbeigeonameId1", 91},
                          {"OrteinderUmgebung1", 101}};
    for (const Item& i : items) {
        const int tag = i.tag;
        QAction* a = PopupMenu1->addAction(places::QueryKindCaption(tag / 10), this, [this, tag] {
            // The postcode search near a position has its own method, because it needs a table
            // with coordinate fields, while the other queries also accept one without.
            if (tag == 21)
                PLZSucheBtnClick(tag);
            else
                OrtsSucheBtnClick(tag);
        });
        a->setObjectName(QLatin1String(i.name));
        // UpdatePlaceControls finds the entries again by this number, not by position or name.
        a->setData(tag);
    }
    PopupMenu1->addSeparator();
    const std::pair<const char*, const char*> edits[] = {{"Ausschneiden1", "Ausschneiden"}, {"Kopieren2", "Kopieren"},
                                                         {"Einfgen1", "Einfügen"},          {"Lschen2", "Löschen"},
                                                         {"Allesmarkieren1", "Alles markieren"},
                                                         {"Alleskopieren1", "Alles kopieren"}};
    for (int i = 0; i < 6; ++i) {
        // Gives 301 to 306 in the order of edits, which must match the cases in OrtsSucheBtnClick:
        // "Einfügen" is the third entry, so 303, which pastes.
        const int tag = 301 + i;
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(edits[i].second), this, [this, tag] { OrtsSucheBtnClick(tag); });
        a->setObjectName(QLatin1String(edits[i].first));
        a->setData(tag);
    }
}

// With this policy the grid shows no menu of its own but sends a signal. For a scroll area such as
// a grid, Qt gives the point in viewport coordinates, so it is mapped through the viewport;
// mapping through the grid itself would shift the menu by the size of the headers.
void TFOrt::attachGridPopup() {
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
}

// Gives an empty text when there is no current row or the table has no coordinate fields. A
// missing id field only leaves the id empty; the position is still formatted.
QString TFOrt::PlacePositionText(bool rtf) const {
    if (!OrtTab->isActive() || OrtTab->isEmpty() || !OrtTab->hasField(f::gLaenge))
        return QString();
    // Stands in for the options while no database is open.
    static const familydb::OptionValues none;
    return places::PlacePositionText(OrtTab->value(f::gLaenge).toString(), OrtTab->value(f::gBreite).toString(),
                                     OrtTab->hasField(f::FokoId) ? OrtTab->value(f::FokoId).toString() : QString(), rtf,
                                     familydb::ProtectedBlank(database_ ? database_->options() : none));
}

// Works out anew, from the current row and the stored options, which commands apply. It has to run
// after each change to either of them; the first test lets calls pass that come before the menus
// are built.
void TFOrt::UpdatePlaceControls() {
    if (!KoordUmrechnung)
        return;
    const bool active = OrtTab->isActive() && !OrtTab->isEmpty();
    // Asks only for the field, not for a row. On an empty table the entry for typing coordinates
    // thus stays visible, though disabled, while the latitude of 0 hides the conversions.
    const bool hasLon = OrtTab->isActive() && OrtTab->hasField(f::gLaenge);
    // Zero means "no coordinate" in all the tests below, whether the text is missing, cannot be
    // read or the table lacks the field.
    const double lat = active && hasLon ? DegreesOrZero(OrtTab->value(f::gBreite).toString()) : 0;
    const double lon = active && hasLon ? DegreesOrZero(OrtTab->value(f::gLaenge).toString()) : 0;
    const int service = mapService();
    EingabeKoord->setVisible(hasLon);
    KoordUmrechnung->setVisible(hasLon && lat != 0);
    KoordUmrechnung->setEnabled(hasLon && lat != 0);
    // Whatever depends on the id field is switched off first and comes back only in the block for
    // tables that have it. Without this, the state of the previous row or table would remain.
    GOVBtn->hide();
    GOVBtn->setEnabled(false);
    EingabeKoord->setEnabled(false);
    // Collects the menu entries by tag. The separator carries no data and is skipped; otherwise it
    // would turn up as tag 0.
    QHash<int, QAction*> items;
    for (QAction* a : PopupMenu1->actions())
        if (a->data().isValid())
            items.insert(a->data().toInt(), a);
    // value() returns a null pointer for an unknown tag, and the result is used directly. Each tag
    // named in this method therefore needs its entry in buildWebControls.
    items.value(11)->setEnabled(active && !OrtTab->value(f::Ort).toString().isEmpty());
    items.value(31)->setEnabled(active && !OrtTab->value(f::PLZ).toString().isEmpty());
    items.value(21)->setEnabled(false);
    items.value(61)->setEnabled(false);
    MapXBtn->hide();
    if (active && OrtTab->hasField(f::FokoId)) {
        const bool hasId = !OrtTab->value(f::FokoId).toString().trimmed().isEmpty();
        GOVBtn->setVisible(hasId);
        GOVBtn->setEnabled(hasId);
        items.value(21)->setEnabled(lat != 0);
        items.value(61)->setEnabled(lat != 0);
        // The same range as in EingabeOrtskoordinaten1Click, from Google Maps (5) to BayernAtlas
        // (9). Both have to be changed together.
        EingabeKoord->setEnabled(service >= 5 && service <= 9);
        static const familydb::OptionValues none;
        const places::MapLinkSettings s = places::MapLinkSettingsFrom(database_ ? database_->options() : none,
                                                                      lookup::windowServices().internetAddress);
        if (places::MapLinkPossible(*OrtTab, s) && lon != 0) {
            MapXBtn->setText(places::MapXButtonCaption(service));
            MapXBtn->show();
        }
    }
    // These queries need a position just as the postcode search does, so they copy its state. The
    // loop must therefore stay after the block that settles entry 21.
    for (int tag : {51, 81, 91, 101})
        items.value(tag)->setEnabled(items.value(21)->isEnabled());
    OrtsSucheBtn->setEnabled(active);
    // setChecked does not emit triggered, so marking the stored service does not call
    // MapQuest1Click, which itself calls this method.
    if (mapServices_ && service >= 0 && service < mapServices_->actions().size())
        mapServices_->actions().at(service)->setChecked(true);
}

void TFOrt::KoordinatenUmrechnungenClick() {
    if (!OrtTab->isActive() || OrtTab->isEmpty() || !OrtTab->hasField(f::gLaenge))
        return;
    // The window is made at the first use and then kept. It gets its options only at that moment,
    // and as a child of this window it is deleted with it.
    if (!geo_) {
        geo_ = new TFGeo(this);
        geo_->setOptions(database_ ? &database_->options() : nullptr);
    }
    geo_->show();
    geo_->raise();
    geo_->OpenForRecord(this, *OrtTab);
}

// The bounds also protect the array below: service - 5 must fall within its five names, so 5 gives
// "Google Maps" and 9 gives "BayernAtlas".
void TFOrt::EingabeOrtskoordinaten1Click() {
    const int service = mapService();
    if (service < 5 || service > 9 || !OrtTab->isActive() || OrtTab->isEmpty())
        return;
    static const char* const captions[] = {"Google Maps", "GeoNames", "ACME Mapper", "Wikimapia", "BayernAtlas"};
    runGuarded([&] {
        places::EnterPlaceCoordinates({OrtTab, CurrentPlaceText()}, service, QString::fromLatin1(captions[service - 5]));
    });
    // The place may have a position now, which makes the conversions, the map button and several
    // queries available.
    UpdatePlaceControls();
}

// The hook is what stores the choice. The refresh then marks the service that the options hold, so
// if the hook is missing or changes nothing, the mark returns from the clicked entry to the stored
// one.
void TFOrt::MapQuest1Click(int service) {
    if (const auto& choose = places::placeWebHooks().chooseMapService)
        choose(service);
    UpdatePlaceControls();
}

// Has two results: a web map of all places with the same name, or a link to the chosen service for
// the current place alone. The second is also used when no group map came about.
void TFOrt::MapXBtnClick() {
    if (!database_ || !OrtTab->isActive() || OrtTab->isEmpty())
        return;
    const places::MapLinkSettings s = places::MapLinkSettingsFrom(database_->options(), lookup::windowServices().internetAddress);
    // The button shows the state of the last refresh, so the condition is tested again for the row
    // that is current now.
    if (!places::MapLinkPossible(*OrtTab, s))
        return;
    if (mMfOrte->isChecked() && s.service == places::kGoogleMaps) {
        places::GroupMap map;
        bool shown = false;
        runGuarded([&] {
            // Lives only inside the lambda, so the controls are enabled again before any message
            // or page is shown.
            QuietTable quiet(*OrtTab);
            shown = places::SameNameGroupMap(*OrtTab, mOrtExakt->isChecked(), database_->options().checked(optid::mGMapStd),
                                             address(6), [this] { return places::PlacesService(*OrtTab).FormatPlaceName(); }, map);
        });
        // Once a group map exists, the command ends here, even if no page could be written. Only
        // without a group does it go on to the single link.
        if (shown) {
            const QString warning = places::GroupMapWarning(map);
            if (!warning.isEmpty())
                ui::interaction().showMessage(2, warning);
            const QString page = places::WriteWebMap(map.lines);
            if (!page.isEmpty())
                externalfiles::OpenFileExternally(page);
            return;
        }
    }
    places::PlaceLinkData p;
    p.lon = OrtTab->value(f::gLaenge).toString();
    p.lat = OrtTab->value(f::gBreite).toString();
    p.name = OrtTab->value(f::Ort).toString();
    p.postcode = OrtTab->value(f::PLZ).toString();
    p.country = OrtTab->value(f::Nat).toString();
    p.govId = OrtTab->hasField(f::FokoId) ? OrtTab->value(f::FokoId).toString() : QString();
    // AnchorAddress takes the plain address out of the service's link; if nothing is left, nothing
    // is opened.
    const QString url = places::AnchorAddress(places::MapServiceLink(s, p));
    if (!url.isEmpty())
        openAddress(url);
}

// Makes the window when it is first needed and ties it to this one through three callbacks. They
// read the tables when called, so they refer to the row that is current at that time and not to
// the one at the start of the query.
TFWebBr* TFOrt::PlaceSearchWindow() {
    if (!webBr_) {
        webBr_ = new TFWebBr(this);
        // Qt deletes the window when it is closed, so callers fetch it through this method each
        // time and do not keep the pointer.
        webBr_->setAttribute(Qt::WA_DeleteOnClose);
        webBr_->setOptions(database_ ? &database_->options() : nullptr);
        webBr_->setSettingsFolder(databaseDir());
        webBr_->insertTarget = [this](int source) -> places::InsertTarget {
            // The reload table is the target only while it is open and has a row. Otherwise even
            // source 2 falls back to the places table.
            if (source == 2 && reload_ && reload_->FOrtTab->isActive() && !reload_->FOrtTab->isEmpty())
                return {reload_->FOrtTab, places::FormatReloadPlaceName(*reload_->FOrtTab)};
            return {OrtTab, CurrentPlaceText()};
        };
        webBr_->storedPlaceId = [this] {
            return OrtTab->isActive() && !OrtTab->isEmpty() && OrtTab->hasField(f::FokoId)
                       ? OrtTab->value(f::FokoId).toString()
                       : QString();
        };
        // This is what keeps the GOV check going: each page read reports back here, and
        // govCheckPageRead then asks for the next one.
        webBr_->govCheckPageRead = [this](const places::GovPlace& place, bool extracted) {
            govCheckPageRead(place.id, extracted);
        };
    }
    return webBr_;
}

// An id of blanks counts as none. Depending on the mark in the options menu, the page opens in the
// standard browser or in the program's own window.
void TFOrt::ToGOVbtnClick() {
    if (!OrtTab->isActive() || OrtTab->isEmpty() || !OrtTab->hasField(f::FokoId))
        return;
    const QString id = OrtTab->value(f::FokoId).toString().trimmed();
    if (id.isEmpty())
        return;
    QString url = places::GovPageAddress(address(6), id);
    if (StdBrowser->isChecked()) {
        openAddress(url);
        return;
    }
    // The own window loads the address without "Simple", as the check run does; the standard
    // browser gets it unchanged.
    url.remove(QStringLiteral("Simple"));
    // Kind 58 is a single page opened by the user, while GovCheckNext uses 59 for the pages of a
    // run.
    PlaceSearchWindow()->OpenQuery(url, QStringLiteral("??"), OrtTab->hasField(f::gBreite), 58, 1);
}

// Serves the search button and nearly all of the context menu. Tags from 301 are editing commands;
// below that, tag / 10 is the kind and tag % 10 the source, so 61 is kind 6 for this window's
// table.
void TFOrt::OrtsSucheBtnClick(int tag) {
    if (tag >= 301) {
        // The clipboard commands act on the grid's cell editor, when one is open.
        const QList<QLineEdit*> editors = DBGrid1->findChildren<QLineEdit*>();
        if (editors.isEmpty())
            return;
        QLineEdit* e = editors.last();
        switch (tag) {
        case 301: e->cut(); break;
        case 302: e->copy(); break;
        case 303: e->paste(); break;
        case 304: e->del(); break;
        case 305: e->selectAll(); break;
        // Copying needs the selection first, and the whole text stays selected afterwards.
        case 306: e->selectAll(); e->copy(); break;
        default: break;
        }
        return;
    }
    UpdatePlaceControls();
    const int source = tag % 10;
    // Source 2 needs the reload window; without it the query uses the places table.
    db::Table* table = source == 2 && reload_ ? reload_->FOrtTab : OrtTab;
    if (!database_ || !table->isActive() || table->isEmpty())
        return;
    places::PlaceQueryInput in;
    in.tag = tag;
    in.ort = table->value(f::Ort).toString();
    in.plz = table->value(f::PLZ).toString();
    in.nat = table->value(f::Nat).toString();
    // A table without coordinate fields leaves both texts empty, so queries by name or postcode
    // remain possible.
    if (table->hasField(f::gLaenge)) {
        in.gLaenge = table->value(f::gLaenge).toString();
        in.gBreite = table->value(f::gBreite).toString();
    }
    in.postcodeSearch = OrtssucheberPLZ1->isChecked();
    // Only the button's tag 1 gives 0 here. The menu's tags start at 11, so its queries leave the
    // chosen map service alone.
    if (tag / 10 == 0) {
        if (const auto& choose = places::placeWebHooks().chooseMapService)
            choose(places::kGeoNamesMap);
        UpdatePlaceControls();
    }
    const places::GeoNamesSettings settings{address(16), address(12),
                                            database_->options().text(optid::geonUserID)};
    const places::PlaceQuery q = places::BuildPlaceQuery(in, settings);
    // BuildPlaceQuery only decides what is to happen; messages, browser and window are dealt with
    // here.
    switch (q.action) {
    case places::PlaceQuery::Nothing: break;
    case places::PlaceQuery::Warn: ui::interaction().showMessage(2, q.message); break;
    case places::PlaceQuery::OpenInBrowser: openAddress(q.address); break;
    case places::PlaceQuery::NeedUserName:
        ui::interaction().showMessage(1, q.message);
        // The query is not repeated once the name has been entered; the user starts it again.
        if (const auto& ask = places::placeWebHooks().askGeoNamesUser)
            ask();
        break;
    case places::PlaceQuery::Query:
        PlaceSearchWindow()->OpenQuery(q.address, q.title, table->hasField(f::gBreite), q.kind, q.source);
        break;
    }
}

// Looks for postcodes near the position of the place, so the table must have coordinate fields.
// The place's own postcode is not passed on.
void TFOrt::PLZSucheBtnClick(int tag) {
    UpdatePlaceControls();
    const int source = tag % 10;
    db::Table* table = source == 2 && reload_ ? reload_->FOrtTab : OrtTab;
    if (!database_ || !table->isActive() || table->isEmpty() || !table->hasField(f::gLaenge))
        return;
    places::PlaceQueryInput in;
    in.tag = tag;
    in.ort = table->value(f::Ort).toString();
    in.gLaenge = table->value(f::gLaenge).toString();
    in.gBreite = table->value(f::gBreite).toString();
    const places::PlaceQuery q = places::BuildNearbyPostcodeQuery(
        in, {address(16), address(12), database_->options().text(optid::geonUserID)});
    if (q.action == places::PlaceQuery::OpenInBrowser) {
        openAddress(q.address);
    } else if (q.action == places::PlaceQuery::NeedUserName) {
        ui::interaction().showMessage(1, q.message);
        if (const auto& ask = places::placeWebHooks().askGeoNamesUser)
            ask();
    } else if (q.action == places::PlaceQuery::Query) {
        PlaceSearchWindow()->OpenQuery(q.address, q.title, table->hasField(f::gBreite), q.kind, q.source);
    }
}

// The territory goes along because the two Bavarian lexicons need it for their question.
void TFOrt::WikipediaArtikelzumOrt1Click() {
    if (!OrtTab->isActive() || OrtTab->isEmpty())
        return;
    LexiconLookUp(chosenLexicon(), OrtTab->value(f::Ort).toString(), OrtTab->value(f::Terr).toString());
}

void TFOrt::LexiconLookUp(int lexicon, const QString& ort, const QString& terr) {
    // The bounds are those of kLexica. A missing choice or a blank name ends here without a
    // message.
    if (lexicon < 0 || lexicon > 4 || ort.trimmed().isEmpty())
        return;
    // The question comes last in the condition, so it appears only for lexicons 3 and 4 and only
    // when the place is outside Bavaria. Wikipedia, number 1, opens without asking.
    if (lexicon >= 3 && !places::IsBavarianTerritory(terr) &&
        !ui::interaction().askYesNo(QStringLiteral("Der Ort liegt nicht in Bayern!\r\nWeitermachen?"), ui::QuestionKind::Warning))
        return;
    const Lexicon& l = kLexica[lexicon];
    // The name is trimmed and encoded before it is appended, since it becomes part of the address.
    // With lexicon 1 the path "wiki/" is followed directly by the place name.
    openAddress(QLatin1String(l.site) + QLatin1String(l.path) + UrlEncodeUmlauts(ort.trimmed(), 0));
}

// Takes values from the reload table into the places table, so the reload window must exist. Its
// table is opened if necessary and stays open afterwards.
void TFOrt::GOVBtnClick(int mode) {
    if (!reload_ || !OrtTab->isActive() || !OrtTab->hasField(f::FokoId))
        return;
    // Stays 0 if the guarded part ends early, and the message then reports 0 records.
    int n = 0;
    runGuarded([&] {
        if (!reload_->FOrtTab->isActive())
            reload_->FOrtTab->open();
        // The update runs through the table, so the user's row is remembered before it starts.
        const db::Bookmark here = OrtTab->bookmark();
        QuietTable quietOrte(*OrtTab);
        QuietTable quietReload(*reload_->FOrtTab);
        n = places::UpdateGovValuesFromReload(*OrtTab, *reload_->FOrtTab, mode, QDate::currentDate());
        // Done while both guards still hold, so the grid sees only the restored row when the
        // controls are enabled again.
        OrtTab->gotoBookmark(here);
    });
    ui::interaction().showMessage(1, QString::number(n) + QStringLiteral(" Datensätze wurden behandelt"));
    ShowTableStatus();
    UpdatePlaceControls();
}

void TFOrt::AlleOrteanzeigen1Click() {
    if (!OrtTab->isActive())
        return;
    QStringList lines;
    int count = 0;
    runGuarded([&] {
        // An empty table has no row to remember. The same test before gotoBookmark keeps the empty
        // bookmark from being used.
        const db::Bookmark here = OrtTab->isEmpty() ? db::Bookmark() : OrtTab->bookmark();
        QuietTable quiet(*OrtTab);
        count = places::AllPlacesScript(*OrtTab, database_ && database_->options().checked(optid::mGMapStd),
                                        address(6), [this] { return CurrentPlaceText(); }, lines);
        if (!OrtTab->isEmpty())
            OrtTab->gotoBookmark(here);
    });
    // The page is written before the count is looked at, but it opens only after the message, so
    // the warning about a long wait arrives in time.
    const QString page = places::WriteWebMap(lines);
    if (count == 0)
        ui::interaction().showMessage(1, QStringLiteral("Es wurden keine Orte mit Koordinaten gefunden"));
    else if (count > 100)
        ui::interaction().showMessage(1, QStringLiteral("Es sind ") + QString::number(count) + QStringLiteral(" Orte darzustellen.") +
                                             QStringLiteral("\r\n") + QStringLiteral("Dies könnte einige Zeit dauern!"));
    if (!page.isEmpty())
        externalfiles::OpenFileExternally(page);
}

// Begins a run at the current row, not at the first one, so the rows above it are left unchecked.
// A second start during a run is ignored.
void TFOrt::Start1Click() {
    if (!OrtTab->isActive() || !OrtTab->hasField(f::FokoId) || govCheck.running)
        return;
    Abbrechen1->setChecked(false);
    VLNBrowser->setChecked(true);
    PlaceSearchWindow();
    // Resets the counters and the list of differences, so nothing of an earlier run enters the new
    // summary.
    govCheck = GovCheck();
    govCheck.startedMs = QDateTime::currentMSecsSinceEpoch();
    // Must be set before the first page is asked for, since govCheckPageRead and FinishGovCheck do
    // nothing while it is false.
    govCheck.running = true;
    GovCheckNext();
}

// The click has already toggled the entry, so a second click would take the stop request back.
// Checking it here keeps the request standing until the next start.
void TFOrt::Abbrechen1Click() { Abbrechen1->setChecked(true); }

// One step of the run: from the current row on, it looks for a row with an id and asks for its
// page. There is no loop over the table; the next step follows when the page has been read. It
// returns false once the run has ended.
bool TFOrt::GovCheckNext() {
    if (OrtTab->eof() || OrtTab->isEmpty()) {
        FinishGovCheck();
        return false;
    }
    QString id = OrtTab->value(f::FokoId).toString().trimmed();
    // Rows without an id are passed over and not counted. Reaching the end of the table while
    // doing so ends the run.
    while (id.isEmpty()) {
        OrtTab->next();
        if (OrtTab->eof()) {
            FinishGovCheck();
            return false;
        }
        id = OrtTab->value(f::FokoId).toString().trimmed();
    }
    QString url = places::GovPageAddress(address(6), id);
    url.remove(QStringLiteral("Simple"));
    // Counts the pages asked for, so one that later fails to give a result is included in the
    // summary.
    ++govCheck.checked;
    PlaceSearchWindow()->OpenQuery(url, QStringLiteral("??"), OrtTab->hasField(f::gBreite), 59, 1);
    return true;
}

void TFOrt::govCheckPageRead(const QString& quickId, bool extracted) {
    // The search window also reports pages that the user opened outside a run; these must not move
    // the table.
    if (!govCheck.running)
        return;
    if (!extracted) {
        // A page without a quick text (or none at all) ends the run with its summary, so the
        // running flag and the window's settings come back.
        FinishGovCheck();
        return;
    }
    // Compares with the current row, so the table must still be on the row that GovCheckNext asked
    // about.
    const QString stored = OrtTab->value(f::FokoId).toString();
    if (stored != quickId) {
        // Each difference adds three lines: the place, the id from the page next to the stored
        // one, and a dividing line.
        govCheck.errors << CurrentPlaceText() << QStringLiteral("FOKO-Id: ") + quickId + QStringLiteral(" | ") + stored
                        << QStringLiteral("-----------------");
        ++govCheck.differing;
    }
    // Tested after the comparison, so the page that was under way when the user stopped still
    // counts in the result.
    if (Abbrechen1->isChecked()) {
        FinishGovCheck();
        return;
    }
    // The move has to come first: GovCheckNext starts with the current row and would otherwise ask
    // for the same page again.
    OrtTab->next();
    GovCheckNext();
}

// The common end of a run, whether by the end of the table, a stop or an unreadable page. The
// first test keeps the summary from appearing twice.
void TFOrt::FinishGovCheck() {
    if (!govCheck.running)
        return;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() - govCheck.startedMs;
    // Hours are not limited to a day, and minutes are what remains of the hour. For 3725500 ms
    // this gives h = 1, m = 62 % 60 = 2 and s = 5.5, shown as "1h 2m 5,5s".
    const qint64 h = ms / 3600000, m = (ms / 60000) % 60;
    const double s = double(ms % 60000) / 1000.0;
    // Cleared before the message, so a page reported while it is open no longer moves the table.
    govCheck.running = false;
    ui::interaction().showMessage(1, QStringLiteral("Überprüfung per GOV fertig.\r\nEs wurden ") + QString::number(govCheck.checked) +
                                         QStringLiteral(" Datensätze überprüft,") + QStringLiteral("\r\n") +
                                         QString::number(govCheck.differing) + QStringLiteral(" Fehler wurde(n) festgestellt.") +
                                         QStringLiteral("\r\n") + QStringLiteral("Die benötigte Zeit betrug ") +
                                         QString::number(h) + QStringLiteral("h ") + QString::number(m) + QStringLiteral("m ") +
                                         QString::number(s).replace(u'.', u',') + u's');
    if (!govCheck.errors.isEmpty()) {
        // The program's folder may not be written: the list goes to the user's texts.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/AF_Texte/");
        // Creates missing parent folders as well. Its result is not looked at; a folder that could
        // not be made shows up when the file is opened.
        QDir().mkpath(folder);
        SafeFileWriter file(folder + QStringLiteral("FehlerOrte.txt"));
        if (file.open()) {
            file.write(govCheck.errors.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
            // The list is opened only after a successful commit, so the user does not get to see
            // an incomplete file.
            if (file.commit())
                externalfiles::OpenFileExternally(folder + QStringLiteral("FehlerOrte.txt"));
        } else {
            ui::interaction().showMessage(2, QStringLiteral("Schreibfehler: ") + folder + QStringLiteral("FehlerOrte.txt"));
        }
    }
    ShowTableStatus();
}
