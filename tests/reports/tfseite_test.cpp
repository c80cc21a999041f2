// The page setup window: defaults, paper and orientation changes, writing the template into
// the user's folder and reading it back, and keeping the choices in VLpage.ini.

#include "reports/output/tfseite.h"
#include "reportfixture.h"

#include <QLabel>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace reports;

class TFSeiteTest : public reportstest::ReportTest {};

TEST_F(TFSeiteTest, PresetsLabelsTemplateAndIniFile) {
    TFSeite w;
    EXPECT_EQ(w.params(), PageParams{});  // no VLpage.ini yet: the defaults
    auto* area = w.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* ratio = w.findChild<QLabel*>(QStringLiteral("Label2"));
    ASSERT_TRUE(area && ratio);
    EXPECT_EQ(area->text(), QStringLiteral("Satzspiegel:  446,3 qcm"));
    EXPECT_EQ(ratio->text(), QStringLiteral("171 x 261 mm => 71,6%"));

    // Landscape swaps width and height; the presets keep the orientation.
    PageParams p = w.params();
    p.orientation = 1;
    p.top = 40;
    w.setParams(p);
    w.Button3Click();
    EXPECT_EQ(w.params().paperWidth, 297);
    EXPECT_EQ(w.params().paperHeight, 210);
    EXPECT_EQ(w.params().top, 18);

    // "Übernehmen" writes the landscape template into the user's folder; "laden" reads it.
    p = w.params();
    p.sizeIndex = 3;
    p.fontIndex = 0;
    w.setParams(p);
    w.Button1Click();
    const QString written = UserHeaderDir() + QStringLiteral("AL_SEITE_Q.rtf");
    ASSERT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(FindPageTemplate(QStringLiteral("AL_SEITE_Q")), written);
    PageParams other = p;
    other.sizeIndex = 0;
    other.fontIndex = 1;
    w.setParams(other);
    w.Button2Click();
    EXPECT_EQ(w.params(), p);
    EXPECT_TRUE(user.messages().isEmpty());

    // Closing keeps the choices; a new window starts from them.
    w.done(0);
    TFSeite again;
    EXPECT_EQ(again.params(), p);
}
