// Test entry of the areas whose code runs without windows: only a QCoreApplication, so a
// test that needed a widget, a font or a screen fails instead of passing by accident.
#include "support/globalsguard.h"
#include "support/scratchhome.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The whole program runs in a home folder of its own: nothing a test writes into the
    // user's folders (settings, data lists) reaches the real home or another test program.
    testsupport::ScratchHome home;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::guardProgramFolders();
    return RUN_ALL_TESTS();
}
