// The regional reload window's web and coordinate commands. They share the places window's
// handlers (its look-ups take the reload table when their tag ends in 2) and its place
// search window; without a places window they stay disabled.

#include "places/tffort.h"

#include "common/coordinates.h"
#include "common/htmltext.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "lookup/windowservices.h"
#include "places/geonames.h"
#include "places/maplinks.h"
#include "places/orteconstants.h"
#include "places/placeinsert.h"
#include "places/placewebhooks.h"
#include "places/rastermaplink.h"
#include "places/reloadsearch.h"
#include "places/tfgeo.h"
#include "places/tfort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace f = fields::orte;

// Zero means both "no database" and "no service chosen", so callers test one number for either
// case.
int TFFOrt::mapService() const { return database_ ? database_->options().number(optid::MapBox) : 0; }

// One handler serves the whole popup: it reads the number stored in the triggered action, and an
// action without such a number is ignored. The query actions must therefore exist before this is
// called.
void TFFOrt::connectWebControls(QMenu* popup) {
    // The query kinds of the items, for the reload table (source 2).
    placeNameQuery_->setData(12);
    postcodeQuery_->setData(32);
    // The numbers go by position: the first coordinate action gets 22, a sixth one 102. The bound
    // of 6 keeps a longer list from reading past the array.
    const int kinds[] = {22, 62, 52, 82, 92, 102};
    for (int i = 0; i < coordinateQueries_.size() && i < 6; ++i)
        coordinateQueries_.at(i)->setData(kinds[i]);
    connect(popup, &QMenu::triggered, this, [this](QAction* a) {
        if (!places_ || !a->data().isValid())
            return;
        const int tag = a->data().toInt();
        if (tag == 22)
            places_->PLZSucheBtnClick(tag);
        else
            places_->OrtsSucheBtnClick(tag);
    });
    // The button sends the bare source digit 2, with no query kind in front of it.
    connect(OrtsSucheBtn, &QPushButton::clicked, this, [this] {
        if (places_)
            places_->OrtsSucheBtnClick(2);
    });
    connect(GeoBtn, &QPushButton::clicked, this, [this] { GeoBtnClick(); });
    connect(KoordBtn, &QPushButton::clicked, this, [this] { KoordBtnClick(); });
    connect(MapXBtn, &QPushButton::clicked, this, [this] { MapXBtnClick(); });
    connect(WikiBtn, &QPushButton::clicked, this, [this] { WikiBtnClick(); });
    connect(WebBtn, &QPushButton::clicked, this, [this] { WikiBtnClick(); });
    WikiBtn->setToolTip(QStringLiteral("Wikipedia-Artikel zum Ortsnamen"));
    OrtsSucheBtn->setToolTip(QStringLiteral("OrtsSuche per GeoNeames Internet-Service"));
}

// The caller passes what it knows of the current record, and a coordinate of 0 counts as not
// entered.
void TFFOrt::updateWebControls(bool onRecord, bool ids, double latitude, double longitude) {
    const bool web = places_ && database_ && onRecord;
    const int service = mapService();
    KarteBtn->setEnabled(bool(places::rasterMapShower()) && onRecord);
    MapXBtn->setEnabled(web && longitude != 0 && service != 0);
    // A disabled button keeps its last caption.
    if (MapXBtn->isEnabled())
        MapXBtn->setText(places::MapXButtonCaption(service));
    OrtsSucheBtn->setEnabled(web);
    WikiBtn->setEnabled(web);
    WebBtn->setEnabled(web);
    GeoBtn->setEnabled(onRecord && latitude != 0);
    // KoordBtnClick checks the same range 5 to 9 and turns it into an array index, so the two must
    // change together.
    KoordBtn->setEnabled(onRecord && ids && service >= 5 && service <= 9);
    // The field is read only when `web` holds, that is, with the table on a record.
    placeNameQuery_->setEnabled(web && !FOrtTab->value(f::Ort).toString().isEmpty());
    postcodeQuery_->setEnabled(web && !FOrtTab->value(f::PLZ).toString().isEmpty());
    for (QAction* a : coordinateQueries_)
        a->setEnabled(web && ids && latitude != 0);
}

void TFFOrt::GeoBtnClick() {
    if (!FOrtTab->isActive() || FOrtTab->isEmpty() || !FOrtTab->hasField(f::gLaenge))
        return;
    // The window destroys itself on closing, so it is searched for among the children; a stored
    // pointer would dangle. While it is open, another click refills the same window.
    auto* geo = findChild<TFGeo*>();
    if (!geo) {
        geo = new TFGeo(this);
        geo->setOptions(database_ ? &database_->options() : nullptr);
    }
    // Shown before it is filled, because OpenForRecord places the window by its frame height, and
    // the frame is known only once the window is on screen.
    geo->show();
    geo->raise();
    geo->OpenForRecord(this, *FOrtTab);
}

void TFFOrt::KoordBtnClick() {
    const int service = mapService();
    if (service < 5 || service > 9 || !FOrtTab->isActive() || FOrtTab->isEmpty())
        return;
    // Indexed by service - 5: service 5 gives "Google Maps", service 9 "BayernAtlas".
    static const char* const captions[] = {"Google Maps", "GeoNames", "ACME Mapper", "Wikimapia", "BayernAtlas"};
    try {
        places::EnterPlaceCoordinates({FOrtTab, places::FormatReloadPlaceName(*FOrtTab)}, service,
                                      QString::fromLatin1(captions[service - 5]));
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(3, e.message());
    }
    // Reached after a database error too, so the buttons follow what the record holds now.
    UpdatePlaceControls();
}

void TFFOrt::MapXBtnClick() {
    if (!database_ || !FOrtTab->isActive() || FOrtTab->isEmpty())
        return;
    // Built anew at each click, so a service chosen in the meantime takes effect.
    const places::MapLinkSettings s =
        places::MapLinkSettingsFrom(database_->options(), lookup::windowServices().internetAddress);
    if (!places::MapLinkPossible(*FOrtTab, s))
        return;
    places::PlaceLinkData p;
    p.lon = FOrtTab->value(f::gLaenge).toString();
    p.lat = FOrtTab->value(f::gBreite).toString();
    p.name = FOrtTab->value(f::Ort).toString();
    p.postcode = FOrtTab->value(f::PLZ).toString();
    p.country = FOrtTab->value(f::Nat).toString();
    // AnchorAddress reduces the link to its address; an empty one opens nothing.
    const QString url = places::AnchorAddress(places::MapServiceLink(s, p));
    if (!url.isEmpty() && lookup::windowServices().openInternetUrl)
        lookup::windowServices().openInternetUrl(url);
}

void TFFOrt::WikiBtnClick() {
    if (!places_ || !FOrtTab->isActive() || FOrtTab->isEmpty())
        return;
    // The reload window's own choice of encyclopedia, for the reload table's place.
    places_->LexiconLookUp(chosenLexicon(), FOrtTab->value(f::Ort).toString(), FOrtTab->value(f::Terr).toString());
}
