// The descent lines at the head of a stem list, over the cousin family whose Jürgen Kern
// holds the Kekule numbers 8 and 14.

#include "listfixture.h"

#include "lists/descentleadin.h"
#include "lists/stemdescent.h"
#include "reports/output/preview.h"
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

TEST_F(ListTest, StemDescentLinesAsHtmlLinkEveryShownPerson) {
    cousinFamily();
    database->Kekall2(1, 10, 1);
    options.set(lopt::mVorspann, true);
    options.set(lopt::aKekEdit, QStringLiteral("1"));
    options.set(lopt::VorSpCtr, 1);
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1860"));  // Max (1890), Otto (1860) and Anna (1865) are hidden
    // The site's converters, kept simple: markup dropped, a link per person.
    lists::StemDescentHtml html;
    html.rtfToHtml = [](const QString& rtf) { return reports::PreviewPlainText(rtf).simplified(); };
    html.personLink = [](int pn) { return QStringLiteral("<a href=\"p%1.htm\">").arg(pn); };
    html.personName = [this](int pn) {
        database->GoToPN(pn);
        return familydb::rows::text(database->ATab, f::VName);
    };
    const QString page = lists::StemDescentLinesHtml(*ctx, 16, 2, html);
    EXPECT_TRUE(page.startsWith(QStringLiteral("Die Darstellung ist auf 1 von 2 Abstammungslinien begrenzt.<br>")))
        << page.toStdString();
    // Hans's line from 16 down: Jürgen 8, Paul 4, Otto 2 and Max 1 (both hidden), printed
    // upwards; the hidden ones show the placeholder and no link.
    const QStringList items = page.split(QStringLiteral("<br>"), Qt::SkipEmptyParts);
    ASSERT_EQ(items.size(), 5) << page.toStdString();
    for (const int i : {1, 2}) {
        EXPECT_EQ(items[i], QStringLiteral("***Datenschutz!***")) << items[i].toStdString();
    }
    EXPECT_TRUE(items[3].contains(QStringLiteral("<a href=\"p4.htm\">Paul</a>"))) << items[3].toStdString();
    EXPECT_TRUE(items[4].contains(QStringLiteral("<a href=\"p8.htm\">Jürgen</a>"))) << items[4].toStdString();
    for (const QString& item : items) EXPECT_FALSE(item.contains(u'\\')) << item.toStdString();
}
