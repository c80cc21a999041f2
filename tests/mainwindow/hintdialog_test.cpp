// The notices dismissed with "Diesen Hinweis nicht mehr anzeigen": "OK" keeps today's day
// number in the notice's own setting when the box is ticked and 0 (never dismissed) when
// not; the notice comes back 60 days later.

#include "mainwindow/settingslink.h"
#include "mainwindow/smallwindows.h"
#include "mainwindow/tfwaiv.h"
#include "settings/optionids.h"
#include "support/familydbfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Puts both notice dialogs through the same steps, once ticked and once unticked, and reads the
// stored days back through settingslink. Each round first writes known values to both settings,
// then builds a fresh dialog and clicks its button, so no round depends on the one before.
class HintDialogs : public testsupport::FamilyDbTest {};

// A value that cannot be read as a number gives 0, the same as a notice never dismissed.
double day(const QString& option) { return settingslink::optionValue(option).toDouble(); }

}  // namespace

TEST_F(HintDialogs, OkKeepsTheDayOfDismissalInTheNoticesOwnSetting) {
    namespace o = settings::options;
    // The two cases name the same pair of settings with the roles swapped, so each dialog is also
    // checked for not touching the other's.
    struct Case {
        const char* caption;
        std::function<std::unique_ptr<HintDialog>()> make;
        QString own;
        QString other;
    } cases[] = {
        {"Hinweis", [] { return std::make_unique<TFHinw>(); }, o::OutputHintDate, o::DisclaimerDate},
        {"Haftungsausschluss", [] { return std::make_unique<TFWaiv>(); }, o::DisclaimerDate, o::OutputHintDate},
    };
    const double today = smallwindows::TodayDayNumber();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        for (const bool ticked : {true, false}) {
            // 5 differs from the 0 expected for an unticked box, so the dialog has to write in
            // that case too; 7 has to survive the click.
            settingslink::setOptionValue(c.own, 5.0);
            settingslink::setOptionValue(c.other, 7.0);
            std::unique_ptr<HintDialog> dialog = c.make();
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(dialog->CheckBox1->text(), QStringLiteral("Diesen Hinweis nicht mehr anzeigen"));
            // the notice's text stands above the box
            EXPECT_EQ(dialog->layout()->indexOf(dialog->CheckBox1), 1);
            dialog->CheckBox1->setChecked(ticked);
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OkBtn"));
            ASSERT_NE(ok, nullptr);
            ok->click();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(day(c.own), ticked ? today : 0.0);
            EXPECT_EQ(day(c.other), 7.0) << "the other notice's setting is left alone";
            // Ticked, the stored day is 61 days back and past the 60, so the notice is due.
            // Unticked, the stored 0 makes it due at once, which is why one day later the answer
            // is the opposite of ticked.
            EXPECT_EQ(smallwindows::NoticeDue(day(c.own), today + 61), true);
            EXPECT_EQ(smallwindows::NoticeDue(day(c.own), today + 1), !ticked);
        }
    }
}
