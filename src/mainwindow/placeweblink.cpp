// What the places windows' web commands need of the settings dialog: the choice of the map
// service, the GeoNames user name and the GeoNames id of a found place.
#include "mainwindow/placeweblink.h"

#include "common/textroutines.h"
#include "commonwin/externalfiles.h"
#include "mainwindow/settingslink.h"
#include "settings/settingsglobals.h"
#include "exchange/placenames.h"
#include "familydb/familydatabase.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "places/placewebhooks.h"
#include "places/tfgeo.h"
#include "places/tfort.h"
#include "places/webmapfiles.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/tfeinst.h"

#include <QWidget>

namespace placeweblink {

void install(TFormA& main) {
    places::PlaceWebHooks& h = places::placeWebHooks();
    h.ancestorPlacesMap = [&main] {
        if (!main.CheckTablesIdle())
            return;
        familydb::FamilyDatabase& db = main.database();
        TFOrt* fort = programWindows().FOrt;
        if (!fort || !db.ATab || !db.ATab->isActive() || db.ATab->isEmpty())
            return;
        QString entry = QString::number(AT_maxGen);
        if (!ui::interaction().inputText(QStringLiteral("Orte der Vorfahren anzeigen"),
                                         QStringLiteral("Geben Sie die gewünschte Generationen-Anzahl ein:"), entry))
            return;
        int generations = StrToIntOrZero(entry);
        if (generations < 1)
            generations = 1;
        if (generations > 20) {
            generations = 20;
            ui::interaction().showMessage(1, QStringLiteral("Wert wurde auf ") + QString::number(20) + QStringLiteral(" begrenzt"));
        }
        AT_maxGen = generations;
        const int pn = db.ATab->value(QStringLiteral("PN")).toInt();
        const QString name = (db.ATab->value(QStringLiteral("VName")).toString().trimmed() + u' ' +
                              db.ATab->value(QStringLiteral("FName")).toString().trimmed())
                                 .trimmed();
        exchange::AncestorPlacesScript script;
        try {
            if (!fort->OrtTab->isActive())
                fort->OrtTab->open();
            script = exchange::AncestorPlacesMap(
                db, *fort->OrtTab, pn, generations,
                QStringLiteral("Vorfahren-Orte für ") + name + QStringLiteral(", ") + QString::number(generations) +
                    QStringLiteral(" Gen."),
                FEinst && FEinst->checked(QStringLiteral("mGMapStd")), settingslink::internetAddress(6));
        } catch (const db::DbError& e) {
            ui::interaction().showMessage(3, e.message());
        }
        main.DisplayEltern(pn);
        if (!script.built)
            return;
        if (script.placeCount == 0) {
            ui::interaction().showMessage(2, QStringLiteral("Es konnten keine darstellbaren Orte festgestellt werden"));
            return;
        }
        const QString page = places::WriteWebMap(script.lines);
        if (!page.isEmpty())
            externalfiles::OpenFileExternally(page);
    };
    h.currentPersonMigrationMap = [&main] {
        if (!main.CheckTablesIdle())
            return;
        familydb::FamilyDatabase& db = main.database();
        TFOrt* fort = programWindows().FOrt;
        if (!fort || !db.ATab || !db.ATab->isActive() || db.ATab->isEmpty())
            return;
        const int pn = db.ATab->value(QStringLiteral("PN")).toInt();
        auto nameOf = [&db](int p) {
            if (!db.GoToPN(p))
                return QString();
            return (db.ATab->value(QStringLiteral("VName")).toString().trimmed() + u' ' +
                    db.ATab->value(QStringLiteral("FName")).toString().trimmed())
                .trimmed();
        };
        const QString name = nameOf(pn);
        exchange::MigrationScript script;
        try {
            if (!fort->OrtTab->isActive())
                fort->OrtTab->open();
            script = exchange::PersonMigrationScript(db, *fort->OrtTab, {pn}, QStringLiteral("Ortswechsel für ") + name,
                                                     FEinst && FEinst->checked(QStringLiteral("mGMapStd")),
                                                     FEinst && FEinst->checked(QStringLiteral("mLP")), nameOf);
        } catch (const db::DbError& e) {
            ui::interaction().showMessage(3, e.message());
        }
        main.DisplayEltern(pn);
        if (script.moved == 0) {
            ui::interaction().showMessage(1, QStringLiteral("Person hat sich nicht bewegt\r\noder\r\nes fehlen Ortskoordinaten."));
            return;
        }
        const QString page = places::WriteWebMap(script.lines);
        if (!page.isEmpty())
            externalfiles::OpenFileExternally(page);
    };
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

void allPlacesMap(TFormA& main) {
    TFOrt* fort = programWindows().FOrt;
    if (!fort)
        return;
    fort->setDatabase(&main.database());
    try {
        if (!fort->OrtTab->isActive())
            fort->OrtTab->open();
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(3, e.message());
        return;
    }
    fort->AlleOrteanzeigen1Click();
}

void showCoordinateWindow(TFormA& main) {
    auto* geo = main.findChild<TFGeo*>(QString(), Qt::FindDirectChildrenOnly);
    if (!geo) {
        geo = new TFGeo(&main);
        geo->setOptions(&main.database().options());
    }
    geo->show();
    geo->raise();
    geo->activateWindow();
}

void uninstall() { places::placeWebHooks() = places::PlaceWebHooks(); }

}  // namespace placeweblink
