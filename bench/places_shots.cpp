// places_shots <folder> [persons]
//
// Pictures of the places and reload windows as a user opens them on a fresh account whose
// default database folder holds a generated family: F12 in the birth place of the shown
// person opens the places window, its "Nachladen" the regional reload window above it
// ("places-window.png"); "Fenster" > "NachladeTabellen" > "Vornamen" opens the name reload
// window ("reload-window.png"). The reload tables get a few rows first (they are shipped
// empty). Meant to run under Xvfb (xvfb-run -s "-screen 0 1600x1000x24").

#include "familydb/creators.h"
#include "freshaccount.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "familydb/schema.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lookup/tfnlad.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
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
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_places_shots {

namespace {

// A few rows in a reload table (created when missing), by field name.
void fill(const QString& folder, const QString& name, const db::TableDef& def, const QStringList& fields,
          const QList<QStringList>& rows) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(name);
    if (!QFileInfo::exists(QDir(folder).filePath(name))) {
        t.setDefinitionForCreate(def);
        t.createTable();
    }
    t.open();
    for (const QStringList& r : rows) {
        t.append();
        for (int i = 0; i < r.size(); ++i)
            t.setValue(fields.at(i), r.at(i));
        t.post();
    }
}

}  // namespace

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: places_shots <folder> [persons]\n");
        return 2;
    }
    const QString outDir = args[1] + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 2000;

    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();

    TFormA* main = CreateProgramWindows(nullptr);
    FreshAccount::createEmptyProgramTables(folder);
    ScreenUser user;
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*SettingsDialog());
    main->move(0, 0);
    main->show();
    const familydb::DatabaseState& state = main->database().state();
    fill(state.PlaceReloadDir, QStringLiteral("Deutschland.db"), familydb::reloadPlacesDef(),
         {QStringLiteral("Ort"), QStringLiteral("Zusatz"), QStringLiteral("Tz"), QStringLiteral("PLZ"),
          QStringLiteral("Terr"), QStringLiteral("Nat")},
         {{"Altdorf", "Nürnberg", "b.", "90518", "BY", "D"},
          {"Bergheim", "", "", "50126", "NW", "D"},
          {"Musterstadt", "Lindenau", ",", "12345", "NW", "D"},
          {"Neustadt", "Aisch", "a.d.", "91413", "BY", "D"},
          {"Zell", "Mosel", "a.d.", "56856", "RP", "D"}});
    fill(state.NameReloadDir, QStringLiteral("VNamenNL.db"), familydb::vNamenDef(),
         {QStringLiteral("Vorlage"), QStringLiteral("Vorzug"), QStringLiteral("Art"), QStringLiteral("Status")},
         {{"Anna", "Anna", "f", "xx"}, {"Anton", "Anton", "m", ""}, {"Berta", "Berta", "f", ""},
          {"Jürgen", "Jürgen", "m", "xx"}, {"Zenzi", "Kreszentia", "f", ""}});

    QTimer::singleShot(300, [&] {
        bool ok = true;
        // F12 in the birth place of the shown person.
        if (auto* place = main->findChild<QLineEdit*>(QStringLiteral("EditGebOrt"))) {
            if (place->text().trimmed().isEmpty())
                place->setText(QStringLiteral("Musterstadt"));
            place->setFocus();
            QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
            QApplication::sendEvent(place, &f12);
        }
        TFOrt* places = programWindows().FOrt;
        if (places && places->isVisible()) {
            places->move(60, 420);
            places->NachlBtn->click();
        } else {
            std::fprintf(stderr, "the places window did not open\n");
            ok = false;
        }
        ok = ShootScreen(outDir + QStringLiteral("places-window.png")) && ok;
        if (TFFOrt* reload = programWindows().FFOrt)
            reload->close();
        if (places)
            places->close();

        // "Fenster" > "NachladeTabellen" > "Vornamen".
        if (QAction* item = MenuItem(*main, {QStringLiteral("Fenster"), QStringLiteral("NachladeTabellen"),
                                             QStringLiteral("Vornamen")}))
            item->trigger();
        if (TFNLad* names = programWindows().FNLad) {
            names->move(80, 120);
            names->resize(700, 360);
        }
        ok = ShootScreen(outDir + QStringLiteral("reload-window.png")) && ok;

        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_places_shots

VORLIND_BENCH_PROGRAM(places_shots, bench_places_shots::benchMain)
