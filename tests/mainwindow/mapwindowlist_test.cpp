// The map window in the running program: "Fenster" > "Landkarte" shows it fitted to the
// screen, its name stands in the window list while it is open, and the list's entry brings it
// back; a click in name-hint mode opens the place at the map service.

#include "commonwin/externalfiles.h"
#include "settings/optionids.h"
#include "mainwindow/historylists.h"
#include "mainwindow/maplink.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "maps/rastermap.h"
#include "maps/tfkarte.h"
#include "settings/internetaddresses.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QDialog>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class MapWindowListTest : public testsupport::FamilyDbTest {};

TEST_F(MapWindowListTest, TheMapWindowStandsInTheWindowListWhileOpen) {
    createDatabase();
    openDatabase();
    const bool scaling = Program().ScalingOn;
    Program().ScalingOn = true;
    QAction* item = form->menuItem(QStringLiteral("Landkarte1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    maps::TFKarte* map = maplink::existingMapWindow();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    EXPECT_TRUE(map->property("vlnScaled").toBool()) << "fitted to the screen";
    EXPECT_TRUE(history::names(form->WindowList).contains(QStringLiteral("Landkarte")));

    // Hidden behind other windows, the list's entry shows it again.
    map->hide();
    form->FenstMenuClick(QStringLiteral("Landkarte"));
    EXPECT_TRUE(map->isVisible());

    map->close();
    EXPECT_FALSE(history::names(form->WindowList).contains(QStringLiteral("Landkarte")));
    Program().ScalingOn = scaling;
}

TEST_F(MapWindowListTest, AClickInNameHintModeOpensThePlaceAtTheMapService) {
    createDatabase();
    const QString maps = folder(QStringLiteral("karten"));
    ASSERT_TRUE(maps::WriteGeneratedMap(maps, "Franken.jpg", 900, 600, 9, 12, 50.5, 49));
    testsupport::appendRows(state().LookupDir, QStringLiteral("Orte.db"),
                            {{{"Ort", "Nürnberg"}, {"gLaenge", "11:04:00"}, {"gBreite", "49:27:00"}}});
    openDatabase();
    settingslink::setOptionText(QStringLiteral("MapEdit"), maps);
    QStringList addresses;
    for (int row = 1; row <= settings::kInternetAddressCount; ++row)
        addresses << settings::DefaultInternetAddress(row);
    settingslink::setOptionValue(QStringLiteral("IntNetGrid"), addresses);
    settingslink::setOptionValue(QStringLiteral("MapBox"), 10);  // OpenStreetMap
    settingslink::setOptionChecked(QStringLiteral("mInternet"), true);
    settingslink::setOptionChecked(QStringLiteral("HintBox"), true);
    QStringList opened;
    const externalfiles::Launcher previous = externalfiles::setLauncher([&opened](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    form->menuItem(QStringLiteral("Landkarte1"))->trigger();
    maps::TFKarte* map = maplink::existingMapWindow();
    ASSERT_NE(map, nullptr);
    map->KartMenuClick(QStringLiteral("Franken.jpg"));
    map->item(QStringLiteral("Punkte11"))->trigger();  // "Punkte aus" > the places table > all
    map->item(QStringLiteral("OrtsNzeigen"))->trigger();
    ASSERT_TRUE(map->item(QStringLiteral("OrtsNzeigen"))->isChecked());
    const QPoint nuernberg = map->map.net.GeoToPixel(11.0667, 49.45);
    settingslink::setOptionValue(settings::options::DisclaimerDate, 0.0);  // never confirmed
    user.answerDialog(QDialog::Accepted);  // the disclaimer before the first address
    map->ImagMouseDown(Qt::LeftButton, Qt::LeftButton, nuernberg);
    externalfiles::setLauncher(previous);
    ASSERT_EQ(opened.size(), 1) << user.messages().join(u'|').toStdString();
    EXPECT_TRUE(opened[0].contains(QStringLiteral("openstreetmap.org/?lat=49.450000&lon=11.066667"))) << opened[0].toStdString();
    map->close();
}

}  // namespace
