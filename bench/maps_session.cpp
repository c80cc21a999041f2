// maps_session <folder> [persons]
//
// The raster map window used as a user uses it, on a fresh account whose default database
// folder holds a generated family and whose maps folder holds a generated plate-carree map
// of Germany (the program ships no map): "Fenster" > "Landkarte", "Datei" > "Karte" >
// "Laden...", the mouse over the map (coordinates in the status line), "Punkte aus" the
// places table with names, a rubber band and "Orte im Bereich" > "Orte bestimmen", the moves
// of the persons of a query table with the legend, graticule and scale bar, "Datei" >
// "Drucken" into a PDF file, the window list's entry, a click in name-hint mode that opens the
// place at the map service, and from the regional reload window "Karte" and a middle click
// that takes the clicked coordinates over.
// Pictures: map-hover.png, map-places.png, map-band.png, map-area-filter.png,
// map-persons.png, map-grid.png, map-print.pdf, map-hint.png, map-takeover.png. Meant to run under Xvfb
// (xvfb-run -s "-screen 0 1600x1000x24").

#include "freshaccount.h"
#include "commonwin/externalfiles.h"
#include "mainwindow/historylists.h"
#include "common/coordinates.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "familydb/schema.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "maps/mapview.h"
#include "maps/rastermap.h"
#include "maps/tfkarte.h"
#include "places/orteconstants.h"
#include "places/placestring.h"
#include "places/reloadsearch.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"
#include "screenrun.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include "benchprogram.h"

namespace bench_maps_session {

namespace fo = fields::orte;

namespace {

// Runs a nested event loop until the timer quits it, so paints, timers and posted events are still
// handled during the pause. A plain sleep would block them, and the windows would not be redrawn.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Answers the program's questions in code, so no modal dialog stops the run. Messages and yes/no
// questions go to stderr, where an unexpected one shows up. Text input, save and folder choices
// are answered as cancelled or empty.
struct User : ui::Interaction {
    QStringList files;  // answers of the open dialogs, in order
    void showMessage(int, const QString& t, const QString&) override { std::fprintf(stderr, "message: %s\n", qPrintable(t)); }
    // The question is recognised by its text, so the one about picture folders gets "no" and any
    // other gets "yes". If its wording changes, the answer silently turns into "yes".
    bool askYesNo(const QString& t, ui::QuestionKind, const QString&) override {
        std::fprintf(stderr, "question: %s\n", qPrintable(t));
        return !t.contains(QStringLiteral("Verzeichnisse für Bilder"));
    }
    bool askOkCancel(const QString&, ui::QuestionKind, const QString&) override { return true; }
    ui::Answer askYesNoCancel(const QString&, ui::QuestionKind, const QString&) override { return ui::Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    // Hands out the prepared paths from the front. A script step must append its path before it
    // triggers the command that asks; a path that is not fetched would go to the next open dialog
    // instead. An empty list gives an empty name.
    QString chooseOpenFile(const ui::FileChoice&) override { return files.isEmpty() ? QString() : files.takeFirst(); }
    QStringList chooseOpenFiles(const ui::FileChoice&) override { return {}; }
    QString chooseSaveFile(const ui::FileChoice&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void beep() override {}
    // While this is empty, the print dialog is rejected like any other dialog.
    QString pdf;  // where the print dialog prints to
    // No dialog is ever shown here. A print dialog is accepted only when a PDF path is set: its
    // printer is switched to that file, which stands in for the user's choice, and other dialogs
    // count as cancelled.
    int execDialog(QDialog& d) override {
        auto* print = qobject_cast<QPrintDialog*>(&d);
        if (!print || pdf.isEmpty())
            return QDialog::Rejected;
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        return QDialog::Accepted;
    }
};

// Looks the entry up by its visible captions and triggers it. True means only that the entry
// existed and was enabled, not that its command succeeded. A missing entry is reported and the
// script goes on, so one run can show several failures.
bool trigger(QWidget& window, const QStringList& path) {
    QAction* a = MenuItem(window, path);
    if (!a || !a->isEnabled()) {
        std::fprintf(stderr, "menu item %s missing or disabled\n", qPrintable(path.join(" > ")));
        return false;
    }
    a->trigger();
    return true;
}

// A mouse event on the map image at a picture pixel, as the window system delivers it.
void mouse(maps::TFKarte& map, QEvent::Type type, QPoint picture, Qt::MouseButton button, Qt::MouseButtons buttons) {
    // The view may be shown at another size than the picture, so the pixel is scaled back. With a
    // picture 1100 wide in a view 550 wide, sx is 2 and picture x 300 becomes view x 150. The cast
    // to double keeps the division from being cut to a whole number.
    maps::MapView* view = map.view();
    const double sx = double(map.map.width()) / view->width(), sy = double(map.map.height()) / view->height();
    const QPointF local(picture.x() / sx, picture.y() / sy);
    QMouseEvent e(type, local, view->mapToGlobal(local), button, buttons, Qt::NoModifier);
    // sendEvent delivers the event directly and returns after the handler has run, so callers can
    // read labels and hints at once and the event may live on the stack.
    QApplication::sendEvent(view, &e);
}

// Made-up but fixed coordinates for a place name, in the middle of Germany.
QPair<double, double> coordinatesOf(const QString& name) {
    quint64 h = 1469598103934665603ULL;  // FNV-1a: the same places in every run
    for (QChar c : name)
        h = (h ^ c.unicode()) * 1099511628211ULL;
    // The longitude runs from 8.2 to 13.199 and the latitude from 49.8 to 52.799, all inside the
    // generated map. Dividing by 5000 first gives the latitude other digits of h than the
    // longitude uses. For h = 12345678 the remainder 678 gives 8.878, and the quotient 2469 gives
    // 52.269.
    return {8.2 + double(h % 5000) / 1000.0, 49.8 + double((h / 5000) % 3000) / 1000.0};
}

}  // namespace

// Prepares the files, tables and settings first and then plays the user's steps in one timer
// callback. Returns 2 on missing arguments, 0 when each step counted in ok succeeded, and 1
// otherwise.
int benchMain(int argc, char** argv) {
    // Created before QApplication, so the scratch account is in place when Qt starts. As the first
    // local it is also destroyed last, after the application object.
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: maps_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = args[1] + QLatin1Char('/');
    // A text that is not a number gives 0 persons, because toInt returns 0 on failure.
    const int persons = args.size() > 2 ? args[2].toInt() : 300;
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    const QString mapsDir = account.home.path() + QStringLiteral("/Karten/");
    // 1100 x 900 pixels over 11 x 9 degrees make 100 pixels per degree both ways, so the pixel of
    // a coordinate is easy to work out by hand.
    maps::WriteGeneratedMap(mapsDir, QStringLiteral("Deutschland.jpg"), 1100, 900, 5.5, 16.5, 55.5, 46.5);

    User user;
    // Receives the handler that was active before, which must be put back before the local user
    // goes out of scope.
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    SettingsDialog()->setText(QStringLiteral("MapEdit"), mapsDir);
    SettingsDialog()->setValue(QStringLiteral("HintBox"), true);
    SettingsDialog()->setValue(QStringLiteral("mInternet"), true);  // the map service opens in the browser
    const familydb::DatabaseState& state = main->database().state();

    // The places of the family get coordinates, as a user's places table has them.
    QSet<QString> placeStrings;
    // Person numbers of up to eight persons whose first and last known places differ. They fill
    // the query table below, and the first one is shown in the main window.
    QList<int> movers;
    for (const benchgen::Person& p : data.persons) {
        // The christening place stands in for a missing birth place, and the burial place for a
        // missing place of death.
        const QString born = p.gebOrt.isEmpty() ? p.taufOrt : p.gebOrt;
        const QString died = p.sterOrt.isEmpty() ? p.bestOrt : p.sterOrt;
        for (const QString& s : {born, died})
            if (!s.isEmpty())
                placeStrings.insert(s);
        // The distance from the start of the list is the index, and the person number is one more:
        // the person at index 0 is number 1.
        if (!born.isEmpty() && !died.isEmpty() && born != died && movers.size() < 8)
            movers << int(&p - data.persons.data()) + 1;
    }
    {
        db::Table orte;
        orte.setDatabaseName(state.LookupDir);
        orte.setTableName(tables::Orte);
        orte.open();
        for (const QString& s : placeStrings) {
            const places::ParsedPlace parsed = places::ParsePlaceString(s);
            // Checks the table before each append, so two texts that parse to the same Ort and
            // Zusatz make one row. Rows already in the table stay as they are.
            if (parsed.Ort.isEmpty() || orte.locate(QStringLiteral("Ort;Zusatz"), {parsed.Ort, parsed.Zusatz}))
                continue;
            // Depends on Ort alone, so rows with the same Ort but a different Zusatz lie on the
            // same point.
            const auto [lon, lat] = coordinatesOf(parsed.Ort);
            orte.append();
            orte.setValue(fo::Ort, parsed.Ort);
            orte.setValue(fo::Zusatz, parsed.Zusatz);
            orte.setValue(fo::Tz, parsed.Tz);
            orte.setValue(fo::Nat, QStringLiteral("D"));
            orte.setValue(fo::Terr, QStringLiteral("HE"));
            orte.setValue(fo::gLaenge, FormatDegrees(lon));
            orte.setValue(fo::gBreite, FormatDegrees(lat));
            orte.post();
        }
    }
    // The rows were added through another table object, so an open places window has to read them
    // anew.
    if (TFOrt* places = programWindows().FOrt; places && places->OrtTab->isActive())
        places->OrtTab->refresh();
    // A query table of persons who moved.
    {
        db::Table q;
        q.setDatabaseName(folder);
        q.setTableName(QStringLiteral("Auswahl.db"));
        db::TableDef def;
        def.add(QStringLiteral("PN"), db::FieldType::Integer, 0, true);
        // The unique index holds because the loop above visits each person once and so adds no
        // number twice.
        def.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("PN"), db::ixPrimary | db::ixUnique);
        q.setDefinitionForCreate(def);
        q.createTable();
        q.open();
        for (int pn : movers) {
            q.append();
            q.setValue(QStringLiteral("PN"), pn);
            q.post();
        }
    }
    // The regional reload table with coordinates (the one the program made has none).
    TFFOrt* reloadWindow = programWindows().FFOrt;
    // The window must let go of the table before its file is deleted and made anew. The old state
    // is kept so that a table that was closed is not opened afterwards.
    const bool reloadWasOpen = reloadWindow && reloadWindow->FOrtTab->isActive();
    if (reloadWasOpen)
        reloadWindow->FOrtTab->close();
    QFile::remove(state.PlaceReloadDir + QStringLiteral("Deutschland.db"));
    {
        db::Table t;
        t.setDatabaseName(state.PlaceReloadDir);
        t.setTableName(QStringLiteral("Deutschland.db"));
        t.setDefinitionForCreate(places::ReloadPlacesWithIdsDef());
        t.createTable();
        t.open();
        // Bergheim stands first both here and alphabetically; the takeover step at the end goes to
        // the first row and expects it. Coordinates are degrees:minutes:seconds, so 6:38:00 is
        // about 6.63 degrees.
        const struct {
            const char *ort, *plz, *terr, *lon, *lat;
        } rows[] = {{"Bergheim", "50126", "NW", "6:38:00", "50:57:00"},
                    {"Marburg", "35037", "HE", "8:46:00", "50:48:00"},
                    {"Zell", "56856", "RP", "7:10:00", "50:02:00"}};
        for (const auto& r : rows) {
            t.append();
            t.setValue(fo::Ort, QString::fromLatin1(r.ort));
            t.setValue(fo::PLZ, QString::fromLatin1(r.plz));
            t.setValue(fo::Terr, QString::fromLatin1(r.terr));
            t.setValue(fo::Nat, QStringLiteral("D"));
            t.setValue(fo::gLaenge, QString::fromLatin1(r.lon));
            t.setValue(fo::gBreite, QString::fromLatin1(r.lat));
            t.post();
        }
    }
    if (reloadWasOpen)
        reloadWindow->FOrtTab->open();
    if (!movers.isEmpty())
        main->DisplayEltern(movers.first());

    // The steps need a running event loop, so they start from a timer inside exec(). Capturing by
    // reference holds because benchMain stays in exec() while they run.
    QTimer::singleShot(300, [&] {
        bool ok = trigger(*main, {QStringLiteral("Fenster"), QStringLiteral("Landkarte")});
        auto* map = main->findChild<maps::TFKarte*>();
        if (!map) {
            std::fprintf(stderr, "the map window did not open\n");
            app.exit(1);
            return;
        }
        map->move(0, 0);
        // Queued before the command, since the open dialog asks for it while the trigger call is
        // still running.
        user.files << mapsDir + QStringLiteral("Deutschland.jpg");
        // The call stands left of && so that it runs even when an earlier step failed; with ok
        // first, it would be skipped.
        ok = trigger(*map, {QStringLiteral("Datei"), QStringLiteral("Karte"), QStringLiteral("Laden...")}) && ok;
        // Lets pending resizes and paints happen first, because mouse() scales by the size the
        // view has at that moment.
        wait(200);
        // At 100 pixels per degree this is picture pixel (327, 469). With no button held the move
        // is plain hovering.
        mouse(*map, QEvent::MouseMove, map->map.net.GeoToPixel(8.77, 50.81), Qt::NoButton, Qt::NoButton);  // Marburg
        std::printf("status: %s | %s\n", qPrintable(map->panel(1)->text()), qPrintable(map->panel(2)->text()));
        ok = ShootScreen(outDir + QStringLiteral("map-hover.png")) && ok;

        // setChecked changes the mark without emitting triggered. It comes before the command so
        // that the names setting is already in place when the points are drawn.
        map->item(QStringLiteral("mOrtsNamen"))->setChecked(true);
        ok = trigger(*map, {QStringLiteral("Anzeige"), QStringLiteral("Punkte aus"), QStringLiteral("Orte-Nachschlagetabelle"),
                            QStringLiteral("alle Orte")}) && ok;
        std::printf("points: %s\n", qPrintable(map->panel(1)->text()));
        ok = ShootScreen(outDir + QStringLiteral("map-places.png")) && ok;

        // The north-west and south-east corners of the band, at picture pixels (250, 350) and
        // (550, 500).
        const QPoint a = map->map.net.GeoToPixel(8.0, 52.0), b = map->map.net.GeoToPixel(11.0, 50.5);
        mouse(*map, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        // As in Qt's own events, a move names no causing button and lists the held one separately,
        // while the release names the left button with none held any more.
        mouse(*map, QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(*map, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        mouse(*map, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
        ok = ShootScreen(outDir + QStringLiteral("map-band.png")) && ok;
        // Works on the band just drawn, so it has to follow the release.
        ok = trigger(*map, {QStringLiteral("Orte im Bereich"), QStringLiteral("Orte bestimmen"),
                            QStringLiteral("aus Nachschlagetabelle")}) && ok;
        if (TFOrt* places = programWindows().FOrt) {
            places->move(620, 80);
            std::printf("area filter: %d places\n", places->OrtTab->recordCount());
        }
        ok = ShootScreen(outDir + QStringLiteral("map-area-filter.png")) && ok;
        if (TFOrt* places = programWindows().FOrt) {
            // Lifts the area filter, so the hint step further down walks the whole table again and
            // not just the places in the band.
            places->OrtTab->setFiltered(false);
            places->close();
        }

        user.files << folder + QStringLiteral("Auswahl.db");
        map->item(QStringLiteral("mOrtsNamen"))->setChecked(false);
        ok = trigger(*map, {QStringLiteral("Anzeige"), QStringLiteral("Ortswechsel von Personen"),
                            QStringLiteral("aus Abfrage-Tabelle")}) && ok;
        // popup() returns at once, unlike exec(), so the picture can be taken with the menu open.
        // It takes screen coordinates, hence the mapping from the view.
        map->popupMenu()->popup(map->view()->mapToGlobal(QPoint(map->view()->width() - 360, 40)));
        ok = ShootScreen(outDir + QStringLiteral("map-persons.png")) && ok;
        map->popupMenu()->close();

        ok = trigger(*map, {QStringLiteral("Dienste"), QStringLiteral("Gitternetz"), QStringLiteral("1 Grad")}) && ok;
        ok = trigger(*map, {QStringLiteral("Dienste"), QStringLiteral("Massstabsbalken")}) && ok;
        ok = ShootScreen(outDir + QStringLiteral("map-grid.png")) && ok;

        user.pdf = outDir + QStringLiteral("map-print.pdf");
        // An old file would hide a failed print. With it gone, the size printed below is 0 unless
        // this run wrote something; the size itself does not count in ok.
        QFile::remove(user.pdf);
        ok = trigger(*map, {QStringLiteral("Datei"), QStringLiteral("Drucken")}) && ok;
        std::printf("printed: %lld bytes\n", static_cast<long long>(QFileInfo(user.pdf).size()));
        std::printf("window list: %s\n", qPrintable(history::names(main->WindowList).join(QStringLiteral(", "))));

        // Name hints over the places table; a click opens the place at the map service.
        if (TFOrt* places = programWindows().FOrt)
            ok = trigger(*places, {QStringLiteral("Landkarten-Services"), QStringLiteral("OpenStreetMap")}) && ok;
        QStringList opened;
        // Records the address and reports success instead of starting a browser. The lambda refers
        // to the local list, so the former launcher must be put back before this callback ends.
        const externalfiles::Launcher desktop = externalfiles::setLauncher([&opened](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        ok = trigger(*map, {QStringLiteral("Anzeige"), QStringLiteral("Punkte aus"), QStringLiteral("Orte-Nachschlagetabelle"),
                            QStringLiteral("alle Orte")}) && ok;
        ok = trigger(*map, {QStringLiteral("Einstellungen"), QStringLiteral("Ortsnamen anzeigen")}) && ok;
        if (TFOrt* places = programWindows().FOrt; places && places->OrtTab->isActive()) {
            places->OrtTab->first();
            double lon = 0, lat = 0;
            // Reads the coordinates back from the row, so the pointer lands on the pixel of that
            // very place and both the hint and the click refer to it.
            TryParseDegrees(places->OrtTab->value(fo::gLaenge).toString(), lon);
            TryParseDegrees(places->OrtTab->value(fo::gBreite).toString(), lat);
            const QPoint at = map->map.net.GeoToPixel(lon, lat);
            mouse(*map, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            std::printf("hint: %s\n", qPrintable(map->hintText()));
            ok = ShootScreen(outDir + QStringLiteral("map-hint.png")) && ok;
            mouse(*map, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            mouse(*map, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            std::printf("map service: %s\n", qPrintable(opened.join(QStringLiteral(" "))));
            // Exactly one address must have been opened; none or two fail the run. When the places
            // table is not open, this check is left out without failing.
            ok = opened.size() == 1 && ok;
        }
        // Ends the hint mode, so the clicks below are not handled as clicks on a place name.
        map->StopPlaceNameHints();
        externalfiles::setLauncher(desktop);

        // The reload window's "Karte" shows Bergheim; a middle click puts the place elsewhere.
        ok = trigger(*main, {QStringLiteral("Fenster"), QStringLiteral("NachladeTabellen"), QStringLiteral("Orte")}) && ok;
        if (TFFOrt* reload = programWindows().FFOrt) {
            reload->move(700, 520);
            reload->FOrtTab->first();
            // The row was changed in code, so the controls are brought up to date before the
            // button's state is tested.
            reload->UpdatePlaceControls();
            if (reload->KarteBtn->isEnabled())
                reload->KarteBtn->click();
            else
                ok = false, std::fprintf(stderr, "Karte is disabled\n");
            // Lies a little north-west of Bergheim's stored 6:38:00 and 50:57:00, so the line
            // printed below shows whether the row took over new coordinates.
            const QPoint click = map->map.net.GeoToPixel(6.5, 51.0);
            mouse(*map, QEvent::MouseButtonPress, click, Qt::MiddleButton, Qt::MiddleButton);
            mouse(*map, QEvent::MouseButtonRelease, click, Qt::MiddleButton, Qt::NoButton);
            std::printf("taken over: %s %s %s\n", qPrintable(reload->FOrtTab->value(fo::Ort).toString()),
                        qPrintable(reload->FOrtTab->value(fo::gLaenge).toString()),
                        qPrintable(reload->FOrtTab->value(fo::gBreite).toString()));
            reload->raise();
        }
        ok = ShootScreen(outDir + QStringLiteral("map-takeover.png")) && ok;

        // The map and the database are closed before the windows are destroyed, and the temporary
        // folder goes last, when they no longer need it. The former handler returns while user
        // still exists.
        map->close();
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        // Only ends the event loop; exec() then returns this value as the result of benchMain.
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_maps_session

// The function has the same name in each bench, and the separate namespaces keep them apart when
// they are linked together.
VORLIND_BENCH_PROGRAM(maps_session, bench_maps_session::benchMain)
