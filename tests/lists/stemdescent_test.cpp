// The descent lines at the head of a stem list, over the cousin family whose Jürgen Kern
// holds the Kekule numbers 8 and 14.

#include "listfixture.h"

#include "lists/descentleadin.h"
#include "lists/stemdescent.h"
#include "reports/output/reporttext.h"

using namespace liststest;

TEST_F(ListTest, StemDescentLinesThresholdLimitAndHiddenPersons) {
    cousinFamily();
    database->Kekall2(1, 10, 1);
    ASSERT_EQ(database->KekCount(8), 2);
    reports::ReportStyles styles;
    styles.SetFontSizes(18);
    options.set(lopt::mVorspann, true);
    options.set(lopt::aKekEdit, QStringLiteral("1"));
    options.set(lopt::VorSpCtr, 99);
    // Hans (16, 28) walks down through Jürgen, Paul or Berta, Otto or Anna to Max.
    QString t = lists::StemDescentLinesText(*ctx, styles, 16, 2);
    EXPECT_TRUE(t.contains(QStringLiteral("Otto"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Anna"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("auch:")) || t.count(QStringLiteral("{\\keepn")) == 2) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("begrenzt")));
    // The threshold 4 leaves out Otto (2), Anna (3) and Max (1).
    options.set(lopt::aKekEdit, QStringLiteral("4"));
    t = lists::StemDescentLinesText(*ctx, styles, 16, 2);
    EXPECT_FALSE(t.contains(QStringLiteral("Otto"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Paul"))) << t.toStdString();
    // One line of two shown: the limitation sentence.
    options.set(lopt::VorSpCtr, 1);
    t = lists::StemDescentLinesText(*ctx, styles, 16, 2);
    EXPECT_TRUE(t.contains(QStringLiteral("Die Darstellung ist auf 1 von 2 Abstammungslinien begrenzt."))) << t.toStdString();
    // Without the lead-in option nothing.
    options.set(lopt::mVorspann, false);
    EXPECT_TRUE(lists::StemDescentLinesText(*ctx, styles, 16, 2).isEmpty());
    // A hidden person inside a line prints the placeholder and the line goes on.
    options.set(lopt::mVorspann, true);
    options.set(lopt::VorSpCtr, 99);
    options.set(lopt::aKekEdit, QStringLiteral("1"));
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1860"));
    t = lists::StemDescentLinesText(*ctx, styles, 16, 2);
    EXPECT_TRUE(t.contains(QStringLiteral("Paul"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Otto"))) << t.toStdString();
}
