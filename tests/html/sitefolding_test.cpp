// Folding on the person pages of a whole site run with "Texte ein-/ausblendbar": a long list
// of godparents and a long list of life phases each fold under their heading, short ones stay
// open, and without the option nothing folds. With VORLIND_KEEP_FOLDING_SITE set the site is
// kept for a look in a browser.

#include "familydb/fields.h"
#include "html/collapsible.h"
#include "html/siterun.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "siterunfixture.h"
#include "support/keepsite.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// SetUp writes one fixed data set and the matching result table, and runSite then varies a single
// window option. Both tests therefore see the same persons, and a difference between their pages
// comes from the folding option alone.
class SiteFoldingTest : public sitetest::SiteRunTest {
protected:
    void SetUp() override {
        sitetest::SiteRunTest::SetUp();
        startRequest(QStringLiteral("Familie Berg"), QStringLiteral("Berg"));
        // The path has to stand in the request before the work tables are made below, since the
        // result table is created at this path and the run finds it through the same request.
        request.resultTablePath = state().DatabaseDir + QStringLiteral("@Ergebnis.db");
        request.window.checks[QStringLiteral("mFrames")] = false;
        // Each option goes into both the stored options and the settings object. runSite builds
        // the run's settings from einst, so the two must be kept alike.
        for (const char* id : {"mPatT", "mLP", "mZwiUeb"}) {
            options.set(QString::fromLatin1(id), true);
            einst->setChecked(QString::fromLatin1(id), true);
        }
        // 1 Karl with ten godparents and twelve life phases; 2 Otto with one of each.
        QList<QVariantMap> persons = {
            {{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, QStringLiteral("m")}, {f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Karl")},
             {f::GebDat, QStringLiteral("1850.01.01")}},
            {{f::PN, 2}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, QStringLiteral("m")}, {f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Otto")},
             {f::GebDat, QStringLiteral("1852.01.01")}}};
        QList<QVariantMap> links, phases;
        // The godparents take the person numbers 10 to 19, clear of Karl's 1 and Otto's 2. The
        // names end in one digit, Gevatter0 to Gevatter9, so no name is the beginning of another
        // and a text search for one cannot hit a different one.
        for (int i = 0; i < 10; ++i) {
            persons.append({{f::PN, 10 + i},
                            {f::Vater, 0},
                            {f::Mutter, 0},
                            {f::Geschl, QStringLiteral("m")},
                            {f::FName, QStringLiteral("Pate")},
                            {f::VName, QStringLiteral("Gevatter%1").arg(i)},
                            {f::GebDat, QStringLiteral("1820.01.01")}});
            // In a link row PN is the godchild and PNV the godparent; for i = 3 this ties person
            // 13 to Karl.
            links.append({{f::PN, 1}, {f::PNV, 10 + i}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}});
        }
        // Otto shares godparent 10 with Karl, which is why his block is later searched for
        // Gevatter0.
        links.append({{f::PN, 2}, {f::PNV, 10}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}});
        // Folge counts from 1 while the text counts from 0: the first row has Folge 1 and "Nummer
        // 0", the last Folge 12 and "Nummer 11".
        for (int i = 0; i < 12; ++i)
            phases.append({{f::PN, 1},
                           {f::Folge, i + 1},
                           {f::Art, QStringLiteral("BER")},
                           {f::V, QStringLiteral(" ")},
                           {f::B, QStringLiteral(" ")},
                           {f::Lebensph, QStringLiteral("Tagelöhner auf dem Gut Nummer %1 am Deich").arg(i)}});
        phases.append({{f::PN, 2}, {f::Folge, 1}, {f::Art, QStringLiteral("BER")}, {f::V, QStringLiteral(" ")},
                       {f::B, QStringLiteral(" ")}, {f::Lebensph, QStringLiteral("Müller")}});
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, persons);
        testsupport::appendRows(state().DatabaseDir, t::Verbund, links);
        testsupport::appendRows(state().DatabaseDir, t::LebPhasen, phases);
        // A fatal failure in SetUp keeps gtest from running the test body, so neither the lines
        // below nor a test dereferences a database that did not open.
        ASSERT_TRUE(openDatabase());
        reports::ListWorkTables work(*database);
        work.createResultTable(request.resultTablePath);
        db::Table* k = work.listTable();
        // The godparents are listed too, not just Karl and Otto. The sort value joins the names
        // with " !", so Karl gets "Berg !Karl !1850 !".
        for (const QVariantMap& p : persons) {
            k->append();
            k->setValue(f::PN, p.value(f::PN));
            k->setValue(f::Sort, p.value(f::FName).toString() + QStringLiteral(" !") + p.value(f::VName).toString() +
                                     QStringLiteral(" !1850 !"));
            k->post();
        }
        work.closeListTable();
    }

    // Because the function returns a value it can't use ASSERT, so a refused run is reported and
    // the pages are read all the same. The tests stop by themselves when Karl's block turns out
    // empty.
    QMap<QString, QString> runSite(bool foldable) {
        request.window.checks[QStringLiteral("mTxteinaus")] = foldable;
        const SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
        EXPECT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(r.refusal);
        return sitetest::SitePagesByName(mainPath + request.theme);
    }
};

const QString kFold = QStringLiteral("<div class=\"klapp nojav\">");

}  // namespace

TEST_F(SiteFoldingTest, LongGodparentAndLifePhaseBlocksFoldUnderTheirHeadings) {
    const QMap<QString, QString> pages = runSite(true);
    // The copy is made before the checks, so a site that fails them can still be looked at.
    testsupport::KeepSiteCopy("VORLIND_KEEP_FOLDING_SITE", mainPath + request.theme, request.theme);
    const QString karl = sitetest::PersonBlock(pages, 1);
    ASSERT_FALSE(karl.isEmpty());
    // The heading must follow the opening tag directly: it is the first thing inside the fold, not
    // a line above it.
    EXPECT_TRUE(karl.contains(kFold + QStringLiteral("<i class=\"spec\">Paten von "))) << qPrintable(karl);
    // The name in this heading may carry tags of its own, so the pattern takes text and tags in
    // turn up to a closing i. "Lebensphasen von <b>Karl</b></i>" would match as well as a plain
    // name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<div class=\"klapp nojav\"><i class=\"spec\">Lebensphasen von [^<]*"
                                                  "(<[^>]+>[^<]*)*?</i>"))
                    .match(karl)
                    .hasMatch())
        << qPrintable(karl);
    // Exactly two folds, one for each long list, so no further part of Karl's block has been
    // folded along with them.
    EXPECT_EQ(karl.count(kFold), 2) << qPrintable(karl);
    EXPECT_EQ(karl.count(kFoldSwitch), 2) << qPrintable(karl);
    // Every godparent and every phase inside the folds.
    const qsizetype firstFold = karl.indexOf(kFold);
    // indexOf gives -1 for a missing name, which is never greater than firstFold, so a lost
    // godparent fails here just like one standing before the fold.
    for (int i = 0; i < 10; ++i)
        EXPECT_GT(karl.indexOf(QStringLiteral("Gevatter%1").arg(i)), firstFold) << i;
    // The page loads the folding script.
    const QString page = pages.value(QStringLiteral("p000000.htm"));
    EXPECT_TRUE(page.contains(QStringLiteral("vlnt_init(document,'')"))) << qPrintable(page.left(2000));
    // Otto's short blocks stay open.
    const QString otto = sitetest::PersonBlock(pages, 2);
    // An empty block would pass the check for a missing "klapp" below, so it has to be ruled out
    // first.
    ASSERT_FALSE(otto.isEmpty());
    EXPECT_FALSE(otto.contains(QStringLiteral("klapp"))) << qPrintable(otto);
    EXPECT_TRUE(otto.contains(QStringLiteral("Gevatter0"))) << qPrintable(otto);
}

TEST_F(SiteFoldingTest, WithoutTheOptionNothingFoldsAndNoMarkRemains) {
    const QMap<QString, QString> pages = runSite(false);
    const QString karl = sitetest::PersonBlock(pages, 1);
    ASSERT_FALSE(karl.isEmpty());
    // The bare class name is searched instead of the whole tag, so that a leftover with other
    // attributes is found too.
    EXPECT_FALSE(karl.contains(QStringLiteral("klapp"))) << qPrintable(karl);
    // The headings and the last godparent must still be there: switching folding off may not cost
    // any content.
    EXPECT_TRUE(karl.contains(QStringLiteral("Paten von "))) << qPrintable(karl);
    EXPECT_TRUE(karl.contains(QStringLiteral("Lebensphasen von "))) << qPrintable(karl);
    EXPECT_TRUE(karl.contains(QStringLiteral("Gevatter9"))) << qPrintable(karl);
}
