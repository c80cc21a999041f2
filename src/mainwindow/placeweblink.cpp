// What the places windows' web commands need of the settings dialog: the choice of the map
// service, the GeoNames user name and the GeoNames id of a found place.
#include "mainwindow/placeweblink.h"

#include "places/placewebhooks.h"
#include "settings/tfeinst.h"

#include <QWidget>

namespace placeweblink {

void install() {
    places::PlaceWebHooks& h = places::placeWebHooks();
    h.chooseMapService = [](int service) {
        if (!FEinst)
            return;
        FEinst->setItemIndex(QStringLiteral("MapBox"), service);
        FEinst->MapBoxChange();
    };
    h.askGeoNamesUser = [] {
        if (!FEinst)
            return;
        FEinst->ShowSettingsPage();
        FEinst->setActivePage(QStringLiteral("TabSheet5"));
        if (QWidget* edit = FEinst->control(QStringLiteral("geonUserID")))
            edit->setFocus();
    };
    h.setGeonameId = [](const QString& id) {
        if (FEinst)
            FEinst->setText(QStringLiteral("geonameid"), id);
    };
}

void uninstall() { places::placeWebHooks() = places::PlaceWebHooks(); }

}  // namespace placeweblink
