// The exchange window: the import tab's options with their captions and defaults, and the
// progress of exchange runs shown in its bar and status panel.
#include "exchange/gedcom/importoptions.h"
#include "exchange/tfdexch.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using namespace exchange::gedcom;

// Controls are looked up by object name, not through the window's members, so renaming an object
// breaks this test even when the caption stays. The captions hold umlauts and are therefore read
// as UTF-8.
TEST(TFDExchImportTab, ControlsCarryTheirCaptionsAndDefaults) {
    TFDExch w;
    struct Box {
        const char* name;
        const char* caption;
        bool checked;
    };
    for (const Box& b : {Box{"SignBox", "Signatur übernehmen", true}, Box{"nQuTab", "Quellen in QuellenTabelle", true},
                         Box{"imSPFD", "Spezialfelder verwenden", false}, Box{"mCopyMed", "Mediendateien übernehmen", false},
                         Box{"mCopyDubl", "Dubletten nicht überschr.", false}, Box{"mNO_UID", "_UID", true},
                         Box{"mNO_FREL", "_FREL", true}, Box{"mNO_MREL", "_MREL", true},
                         Box{"mNo_STAT", "_STAT unter FAM", true}, Box{"mHeadLst", "Header anzeigen", false},
                         Box{"nurListe", "nur Liste", false}}) {
        auto* box = w.findChild<QCheckBox*>(b.name);
        // A missing box ends the test here, because the next lines dereference the pointer.
        ASSERT_TRUE(box) << b.name;
        EXPECT_EQ(box->text(), QString::fromUtf8(b.caption)) << b.name;
        EXPECT_EQ(box->isChecked(), b.checked) << b.name;
    }
    struct Group {
        const char* name;
        const char* caption;
        int items;
        const char* chosen;
    };
    for (const Group& g : {Group{"OrtTabGroup", "Orte-Nachschlagetabelle", 3, "Orte übernehmen"},
                           Group{"gcCharSet", "Zeichensatz ", 5, "automatisch"},
                           Group{"FamGrp", "Decodierg. Familien / Filiationen", 3, "Eigene Ehen-DS für Ereignisse"},
                           Group{"RadioGroup2", "NSFX = Zusatz zu", 2, "Familienname"}}) {
        auto* group = w.findChild<QGroupBox*>(g.name);
        ASSERT_TRUE(group) << g.name;
        EXPECT_EQ(group->title(), QString::fromUtf8(g.caption));
        const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
        EXPECT_EQ(items.size(), g.items) << g.name;
        // Stays empty when no button of the group is checked, so a group without a default fails
        // the comparison below.
        QString chosen;
        for (QRadioButton* r : items)
            if (r->isChecked()) chosen = r->text();
        EXPECT_EQ(chosen, QString::fromUtf8(g.chosen)) << g.name;
    }
    // The tooltip belongs to the chosen mode, not to the group as such: OptionsFollowTheControls
    // picks item 1 and expects the shorter text.
    EXPECT_EQ(w.FamGrp->toolTip(), "Aus HUSB, WIFE, CHIL; eigene Ehen-Datensätze für Ehen-Ereignisse");
    EXPECT_EQ(w.GedComImpBtn->text(), "GEDCOM &5.5.1");
    // The XML import is offered beside it.
    EXPECT_TRUE(w.GCxmlImpBtn->isVisibleTo(&w));
    EXPECT_EQ(w.GCxmlImpBtn->text(), "GEDCOM &6.0");
}

// The chosen values differ from the defaults checked above, so an option that ignored its control
// would show. Index 4 is the last of the five character sets and must arrive as Ansel.
TEST(TFDExchImportTab, OptionsFollowTheControls) {
    TFDExch w;
    w.setItemIndex(w.gcCharSet, 4);
    w.setItemIndex(w.FamGrp, 1);
    w.nurListe->setChecked(true);
    w.mNO_UID->setChecked(false);
    w.setItemIndex(w.RadioGroup2, 1);
    const ImportOptions o = w.importOptions();
    EXPECT_EQ(o.gcCharSet, CharsetChoice::Ansel);
    EXPECT_EQ(o.FamGrp, FamilyMode::HusbWifeChil);
    EXPECT_EQ(w.FamGrp->toolTip(), "Aus HUSB, WIFE, CHIL");
    EXPECT_TRUE(o.nurListe);
    EXPECT_FALSE(o.mNO_UID);
    EXPECT_TRUE(o.nsfxToGivenName);
    // The opposite direction: default options are written into the controls and read back, which
    // moves the character set from Ansel to Automatic.
    w.setImportOptions(ImportOptions{});
    EXPECT_EQ(w.importOptions().gcCharSet, CharsetChoice::Automatic);
    w.AbortBtn->click();
    EXPECT_TRUE(w.AbortFlag);
}

TEST(TFDExchProgress, RunsShowTheirProgressInTheWindow) {
    testsupport::ScriptedInteraction user;
    // Declared after the scripted user, so the guard is destroyed first and the user outlives it.
    testsupport::InteractionGuard guard(user);
    TFDExch w;
    ExchangeProgress& p = exchangeProgress();
    // The bar's range is capped at 2000: 5000 announced steps give 2000, while the 300 of the
    // second run are taken as they are.
    p.InitPBar(5000, QStringLiteral("Personen werden gelesen"));
    EXPECT_EQ(w.PBar1->maximum(), 2000);
    EXPECT_EQ(w.PBar1->value(), 0);
    EXPECT_EQ(w.SBar1Panel0->text(), "Personen werden gelesen");
    // 2100 steps pass the cap by 100, and the value must stay at 2000 instead of wrapping or
    // resetting.
    for (int i = 0; i < 2100; ++i) p.IncPBar();
    EXPECT_EQ(w.PBar1->value(), 2000);  // a longer run keeps stepping at the end
    // A new run starts again from zero, so a single step afterwards shows 1 and nothing of the
    // 2000 before.
    p.InitPBar(300, QStringLiteral("Familien"));
    p.IncPBar();
    EXPECT_EQ(w.PBar1->maximum(), 300);
    EXPECT_EQ(w.PBar1->value(), 1);
}

}  // namespace
