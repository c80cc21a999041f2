// Test entry of the areas whose code runs without windows: only a QCoreApplication, so a
// test that needed a widget, a font or a screen fails instead of passing by accident.
#include "support/globalsguard.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::guardProgramFolders();
    return RUN_ALL_TESTS();
}
