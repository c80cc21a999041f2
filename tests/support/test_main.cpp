// Test entry: every test program owns one QApplication (offscreen in CI) so that widgets,
// fonts and event processing work as in the program.
#include "platform/ui/widgetinteraction.h"
#include "support/dialogsupport.h"
#include "support/globalsguard.h"
#include "support/scratchhome.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The whole program runs in a home folder of its own: nothing a test writes into the
    // user's folders (settings, data lists) reaches the real home or another test program.
    testsupport::ScratchHome home;
    QApplication app(argc, argv);
    ui::useWidgetInteractionByDefault();
    testsupport::installWidgetDialogSupport();
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::guardProgramFolders();
    return RUN_ALL_TESTS();
}
