/*
 * Ties the raster map window to the main window through a static table of callbacks and keeps one
 * map window per main form. install() fills that table with lambdas, most of which hold a plain
 * pointer to the form, so the form has to outlive their use. mapWindow() refuses without an open
 * database and creates the window on first use; showing it from the menu or for a place goes
 * through there. The refresh and close functions act on an existing window only and do nothing
 * otherwise.
 */
#include "mainwindow/maplink.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/placemappage.h"
#include "maps/tfkarte.h"
#include "mainwindow/historylists.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/scaling.h"
#include "mainwindow/tforma.h"
#include "places/orteconstants.h"
#include "places/rastermaplink.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "reports/charts/lifeplaces.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"

#include <QPointer>
#include <QStatusBar>
#include <memory>

namespace maplink {

namespace {

// One reading copy of the places table for a drawing run of many persons, kept in `table`
// while the lookup folder stays the same.
db::Table* placesForLifePlaces(TFormA& form, std::unique_ptr<db::Table>& table) {
    const QString folder = form.database().state().LookupDir;
    // The open copy is reused only for the same folder; after a change of database the folder
    // differs and a new table replaces the old one.
    if (table && table->isActive() && table->databaseName() == folder)
        return table.get();
    table = std::make_unique<db::Table>();
    table->setDatabaseName(folder);
    table->setTableName(tables::Orte);
    table->setReadOnly(true);
    try {
        table->open();
    } catch (const std::exception&) {
        // A table that failed to open is dropped, so the caller gets nullptr and the next call
        // tries again.
        table.reset();
    }
    return table.get();
}

}  // namespace

void install(TFormA& form) {
    maps::MapWindowLinks& l = maps::TFKarte::links;
    TFormA* f = &form;
    // The shared_ptr around the unique_ptr keeps the lambda copyable, and its copies share one
    // open table instead of each opening their own.
    l.lifePlaces = [f, places = std::make_shared<std::unique_ptr<db::Table>>()](int pn) -> QList<maps::LifePlace> {
        db::Table* orte = placesForLifePlaces(*f, *places);
        if (!orte || !f->isDatabaseOpen())
            return {};
        return reports::charts::CollectLifePlaces(f->database(), *orte, pn);
    };
    l.legendText = [f](int pn) {
        familydb::FamilyDatabase& db = f->database();
        // A person who cannot be reached still gets a legend: the bare number.
        if (!db.GoToValPN(pn) || !db.ATab)
            return QString::number(pn);
        const db::Table& a = *db.ATab;
        QString text = a.value(familydb::fields::FName).toString() + QStringLiteral(", ") + a.value(familydb::fields::VName).toString();
        // Only the first four characters of each date are used. With "1850" and "1912" the
        // addition is " (*1850 †1912)", with a birth alone " (*1850)", and with neither there are
        // no brackets.
        const QString born = a.value(familydb::fields::GebDat).toString().left(4).trimmed();
        const QString died = a.value(familydb::fields::SterDat).toString().left(4).trimmed();
        if (!born.isEmpty() || !died.isEmpty())
            text += QStringLiteral(" (") + (born.isEmpty() ? QString() : QStringLiteral("*") + born) +
                    (died.isEmpty() ? QString() : QStringLiteral(" \u2020") + died) + u')';
        return text;
    };
    l.currentPerson = [f] { return f->database().state().CurrentPN; };
    l.showPerson = [f](int pn) { f->DisplayEltern(pn); };
    l.disableDisplays = [f] { f->DisableAnzeigen(); };
    l.enableDisplays = [f] { f->EnableAnzeigen(); };
    l.autoShowFile = [f](const QString& path) { f->AutoShowFile(path); };
    l.mainStatusBar = [f](bool visible) {
        if (QStatusBar* s = f->findChild<QStatusBar*>())
            s->setVisible(visible);
    };
    l.report.open = [f] {
        f->Report().OpenReportFile(QStringLiteral("AnwKarte"), 39);
        // Success is read back from the kind of the report now open: anything but 39 tells the map
        // window that its report did not open.
        return f->Report().OpenReportKind() == 39;
    };
    l.report.outputDir = [f] { return f->Report().OutputDir; };
    l.report.headingStyle = [f] { return f->Report().styles.heading2; };
    l.report.bodyStyle = [f] { return f->Report().styles.body; };
    l.report.write = [f](const QString& line) { f->Report().writeLine(line); };
    l.report.escape = [](const QString& text) { return reports::RtfDataText(text); };
    l.report.close = [f] { f->Report().CloseReportFile(true); };
    l.placeMapPage = [](maps::RasterMap& map, const QString& page, const QString& table) {
        // The page is opened only once it has been written; a failed write returns false and opens
        // nothing.
        if (!html::WritePlaceMapPage(map, page, table))
            return false;
        TFormA::OpenFileExternally(page);
        return true;
    };
    l.scaleWindow = [](QWidget* window) { ScaleFormToScreen(window); };
    l.windowListChanged = [f](const QString& name, bool open) {
        if (open)
            history::add(f->WindowList, name);
        else
            history::remove(f->WindowList, name);
    };
    // Lets the places side show a place without knowing the map window. Kind 1 stands for the
    // places window, 2 for the reload window and any other number for the coordinate window; the
    // caller is set before the place is shown.
    places::rasterMapShower() = [f](int kind, const QString& lon, const QString& lat, const QString& name) {
        maps::TFKarte* map = mapWindow(*f);
        if (!map)
            return;
        map->MapCallerButton = kind == 1   ? maps::MapCaller::PlacesWindow
                               : kind == 2 ? maps::MapCaller::ReloadWindow
                                           : maps::MapCaller::CoordinateWindow;
        map->ShowPlaceOnMap(lon, lat, name);
    };
}

// Emptying the function destroys its captures, and with them the holder of the places table. The
// other links keep their pointer to the form.
void uninstall() { maps::TFKarte::links.lifePlaces = {}; }

maps::TFKarte* mapWindow(TFormA& form) {
    if (!form.isDatabaseOpen())
        return nullptr;
    // The map reads the places windows' tables and shows a place through their map button,
    // which needs the database also when the user never opened those windows.
    if (TFOrt* places = programWindows().FOrt)
        places->setDatabase(&form.database());
    if (TFFOrt* reload = programWindows().FFOrt)
        reload->setDatabase(&form.database());
    // A reference to the form's own QPointer, so the assignment below is what later calls find. As
    // the window deletes itself on closing, the pointer turns null by itself and the next call
    // builds a new window.
    QPointer<maps::TFKarte>& window = form.menuWindows.rasterMap;
    if (!window) {
        auto* w = new maps::TFKarte(form.database(), &form);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setPlacesWindows(programWindows().FOrt, programWindows().FFOrt);
        window = w;
    }
    return window;
}

maps::TFKarte* existingMapWindow() {
    const TFormA* main = MainWindow();
    return main ? main->menuWindows.rasterMap.data() : nullptr;
}

void Landkarte1Click(TFormA& form) {
    maps::TFKarte* w = mapWindow(form);
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

void refreshMapMenu(TFormA& form) {
    if (maps::TFKarte* w = form.menuWindows.rasterMap)
        w->RebuildMapMenu();
}

void closeMapWindow(TFormA& form) {
    // With WA_DeleteOnClose the deletion is deferred to the event loop, so the pointer can still
    // be set right after this call.
    if (maps::TFKarte* w = form.menuWindows.rasterMap)
        w->close();
}

}  // namespace maplink
