// The map window in the running program: "Fenster" > "Landkarte" shows it fitted to the
// screen, its name stands in the window list while it is open, and the list's entry brings it
// back.

#include "mainwindow/historylists.h"
#include "mainwindow/maplink.h"
#include "mainwindow/tforma.h"
#include "maps/tfkarte.h"
#include "settings/settingsglobals.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

class MapWindowListTest : public testsupport::FamilyDbTest {};

TEST_F(MapWindowListTest, TheMapWindowStandsInTheWindowListWhileOpen) {
    createDatabase();
    openDatabase();
    const bool scaling = ScalingOn;
    ScalingOn = true;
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
    ScalingOn = scaling;
}

}  // namespace
