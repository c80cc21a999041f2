// The tree and table sets of a site: a father line of fifteen generations above the proband
// (so that the sets need several pages), a hidden daughter, the index pages with their
// plural titles, the diagram menu, the kit files copied once per run, and a chart whose
// Graphviz program is missing (reported, the menu leaves it out). One run goes through the
// whole site driver and its start page and menus link the diagram menu.

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/pageframe.h"
#include "html/siteoptions.h"
#include "html/siterun.h"
#include "html/tfhtml.h"
#include "html/treeoptions.h"
#include "html/treesets.h"
#include "exchange/commandrunner.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "support/keepsite.h"
#include "support/testpaths.h"
#include "siterunfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// 1 the proband; person g (2..16) is the father of g - 1 and 200 + g his wife, the mother of
// g - 1; 50 (hidden) and 51 are the proband's younger brother and sister... a sister and a
// brother, children of 2 and 202 as well.
constexpr int kSetHidden = 50;

QVariantMap setPerson(int pn, int father, int mother, const char* sex, const QString& surname, const QString& given,
                      int year) {
    return {{f::PN, pn},         {f::Vater, father}, {f::Mutter, mother}, {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, surname}, {f::VName, given},  {f::GebDat, QStringLiteral("%1.01.01").arg(year)}};
}

class TreeSetsTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        options.set(QStringLiteral("oLeb"), true);
        options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
        options.set(siteopt::GenCtr, 15);
        options.set(treeopt::BmCtr, 2000);  // the branch limit the settings dialog starts at
        QList<QVariantMap> rows;
        QList<QVariantMap> marriages;
        for (int g = 1; g <= 16; ++g) {
            rows << setPerson(g, g < 16 ? g + 1 : 0, g < 16 ? 201 + g : 0, "m",
                              g % 2 ? QStringLiteral("Stamm") : QStringLiteral("St\u00e4mmle"),
                              QStringLiteral("Vater%1").arg(g), 1900 - 30 * (g - 1))
                 << setPerson(200 + g, 0, 0, "f", QStringLiteral("Frau"), QStringLiteral("Erna%1").arg(g), 1900 - 30 * (g - 1));
            marriages << QVariantMap{{f::EN, g}, {f::PNM, g}, {f::PNF, 200 + g}, {f::ENrM, 1}, {f::ENrF, 1}, {f::V, "X"}};
        }
        rows << setPerson(kSetHidden, 2, 202, "f", QStringLiteral("St\u00e4mmle"), QStringLiteral("Zoraide"), 1990)
             << setPerson(51, 2, 202, "m", QStringLiteral("St\u00e4mmle"), QStringLiteral("Bruno"), 1905);
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, rows);
        testsupport::appendRows(state().DatabaseDir, t::Ehen, marriages);
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        options.set(familydb::options::GenBiasBox, QStringLiteral("1"));  // the proband is generation 1
        site = home_->path() + QStringLiteral("site/");
        folders = MakeSiteFolders(site, QStringLiteral("Stamm"));
        QDir().mkpath(folders.html);
        settings = sitetest::TreeSetFrameSettings();
    }

    QString read(const QString& name) {
        QFile file(folders.html + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        return QString::fromLatin1(file.readAll());
    }

    TreeSetRequest request(std::initializer_list<const QString*> on, int proband = 1) {
        TreeSetRequest r;
        r.runType = 0;
        r.probandPN = proband;
        r.descendantProbands = {proband};
        for (const QString* id : on)
            r.window.checks.insert(*id, true);
        return r;
    }

    // A site run without frames of the family's result table into "web/Stamm" (the main
    // path), the father 2 being the person shown.
    SiteRunRequest siteRequest() {
        options.set(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Stamm"));
        options.set(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Anna"));
        SiteRunRequest r;
        const QString mainPath = home_->path() + QStringLiteral("web/");
        QDir().mkpath(mainPath);
        r.window = DefaultHtmlSettings(home_->path() + QStringLiteral("prog/"), state().DatabaseDir, QStringLiteral("Stamm"));
        r.window.texts[QStringLiteral("PathEdit")] = mainPath;
        r.window.texts[QStringLiteral("TitEdit")] = QStringLiteral("Familie Stamm");
        r.window.checks[siteopt::mFrames] = false;
        r.resultTablePath = state().DatabaseDir + QStringLiteral("@Ergebnis.db");
        r.theme = QStringLiteral("Stamm");
        r.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
        r.currentPN = 2;
        reports::ListWorkTables work(*database);
        work.createResultTable(r.resultTablePath);
        db::Table* k = work.listTable();
        for (int pn : {1, 2, 3, 4, 5, 6, 7, 202, 203, kSetHidden, 51}) {
            k->append();
            k->setValue(f::PN, pn);
            k->setValue(f::Sort, QStringLiteral("Stamm !%1 !").arg(pn, 4, 10, QLatin1Char('0')));
            // A list by stems: the proband's son Vater1 heads stem B, the rest is stem A.
            k->setValue(f::Gen, pn == 1 ? 201 : 101);
            k->post();
        }
        work.closeListTable();
        return r;
    }

    QString site;
    SiteFolders folders;
    FrameSettings settings;
};

TEST_F(TreeSetsTest, AncestorSetsGetTheirPagesIndexesAndMenuLines) {
    options.set(treeopt::mPGeschw, true);
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    TreeSetRun run(*database, options, frame, request({&siteopt::mAT2, &siteopt::mATB}));
    run.WriteTreeSetMenu();
    run.WriteTreePageSets();
    exchange::CommandRunner runner;
    ASSERT_TRUE(run.WriteDiagramMenu(runner));
    // Sixteen generations: tables of six (1, 32, 1024 ...) and trees of eight (1, 128, ...).
    EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("atafelp1.htm")));
    EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("atafelp6.htm")));
    EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("atbaump8.htm")));
    const QString tables = read(QStringLiteral("at2index.htm"));
    EXPECT_TRUE(tables.contains(QStringLiteral("<a href=\"atafelp6.htm#P6\"><b> 6 32 </b>")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<hr><em>\\d+ Ahnentafeln</em>")).match(tables).hasMatch());
    const QString trees = read(QStringLiteral("atbindex.htm"));
    EXPECT_TRUE(trees.contains(QStringLiteral("Ahnenb&#228;ume")));
    // The first table's last column leads on to the next table, which leads back.
    EXPECT_TRUE(read(QStringLiteral("atafelp1.htm")).contains(QStringLiteral("<div id=\"verb32\"><b><a href=\"atafelp6.htm#P6\">")));
    EXPECT_TRUE(read(QStringLiteral("atafelp6.htm")).contains(QStringLiteral("<div id=\"verb0\"><a href=\"atafelp1.htm#P6\">")));
    // The first tree shows the proband among his visible siblings.
    EXPECT_TRUE(read(QStringLiteral("atbaump1.htm")).contains(QStringLiteral("<a name=\"P51\"></a>")));
    EXPECT_EQ(run.diagramMenuLines(),
              (QStringList{QStringLiteral("<div class=\"menu_m\"><a href=\"at2index.htm\">Ahnentafel</a></div>"),
                           QStringLiteral("<div class=\"menu_m\"><a href=\"atbindex.htm\">Ahnenbaum</a></div>")}));
    EXPECT_EQ(run.treeSetTitles(), QStringLiteral("Ahnentafel, Ahnenbaum, "));
    const QString menu = read(QStringLiteral("grafindex.htm"));
    EXPECT_TRUE(menu.contains(QStringLiteral("Tafeln, B&#228;ume (Proband):")));
    EXPECT_TRUE(menu.contains(QStringLiteral("<em>2 Verweise</em>")));
    // Scripts, styles and symbols were copied once for all pages.
    EXPECT_LE(frame.copyCount(), 14);
    // No hidden person on any page.
    for (const QString& page : run.pagesWritten()) {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("Zoraide")) << qPrintable(page);
    }
}

TEST_F(TreeSetsTest, DescendantTreesAsASetWithTheProbandStemEntries) {
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    TreeSetRequest r = request({&siteopt::mNFB, &treeopt::NFBSatz}, 16);
    TreeSetRun run(*database, options, frame, r);
    run.WriteTreeSetMenu();
    run.WriteTreePageSets();
    // Pages of five generations: 16, then the persons of its fifth generation with children.
    EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("nfbaump16.htm")));
    EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("nfbaump12.htm")));
    const QString first = read(QStringLiteral("nfbaump16.htm"));
    EXPECT_TRUE(first.contains(QStringLiteral("<a href=\"nfbaump12.htm#P12\"><img src=\"arrowr.gif\"")));
    const QString second = read(QStringLiteral("nfbaump12.htm"));
    EXPECT_TRUE(second.contains(QStringLiteral("<a href=\"nfbaump16.htm#P12\"><img src=\"arrowl.gif\"")));
    // Generations are counted from the first page's start person.
    EXPECT_TRUE(second.contains(QStringLiteral("<a name=\"P12\"></a>&nbsp;<b>5</b>")));
    const QString index = read(QStringLiteral("nfbindex.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral("Probandenstamm: ")));
    EXPECT_TRUE(index.contains(QStringLiteral(" (Probandenstamm)")));
    EXPECT_EQ(run.diagramMenuLines(),
              QStringList{QStringLiteral("<div class=\"menu_m\"><a href=\"nfbindex.htm\">Nachfahrenb&auml;ume</a></div>")});
    for (const QString& page : run.pagesWritten()) {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("Zoraide")) << qPrintable(page);
    }
}

TEST_F(TreeSetsTest, AMissingGraphvizProgramIsReportedAndLeftOutOfTheMenu) {
    options.set(QStringLiteral("Dot_prg"), home_->path() + QStringLiteral("nirgends/dot"));
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    TreeSetRequest r = request({&siteopt::mAT1graf, &siteopt::mNF1graf});
    r.window.numbers.insert(treeopt::ATgrCtr, 5);
    TreeSetRun run(*database, options, frame, r);
    run.WriteTreeSetMenu();
    run.WriteTreePageSets();
    exchange::CommandRunner runner;
    // Neither chart could be drawn: no menu page at all, and the log says why.
    EXPECT_FALSE(run.WriteDiagramMenu(runner));
    EXPECT_FALSE(QFileInfo::exists(folders.html + QStringLiteral("grafindex.htm")));
    EXPECT_EQ(run.problems().size(), 2);
    EXPECT_FALSE(user.messages().isEmpty());
}

TEST_F(TreeSetsTest, TitlesOfSetIndexes) {
    const struct {
        const char* title;
        const char* plural;
    } cases[] = {{"Ahnenbaum", "Ahnenbäume"},           {"Nachfahrenbaum", "Nachfahrenbäume"},
                 {"Ahnentafel", "Ahnentafeln"},         {"Ahnentafelgrafik", "Ahnentafelgrafiken"},
                 {"Nachfahrengrafik", "Nachfahrengrafiken"}, {"Sondergrafik", "Sondergrafiken"}};
    for (const auto& c : cases)
        EXPECT_EQ(SetTitlePlural(QString::fromUtf8(c.title)), QString::fromUtf8(c.plural));
    EXPECT_EQ(DiagramTitleAttr(QString()), QStringLiteral("title=\"Grafische Darstellungen von Personenverbindungen\" "));
    EXPECT_EQ(DiagramTitleAttr(QStringLiteral("Ahnentafel, Ahnenbaum, ")),
              QStringLiteral("title=\"Grafische Darstellungen von Personenverbindungen: Ahnentafel, Ahnenbaum\" "));
}

TEST_F(TreeSetsTest, AProbandOptionAndItsTableSetTogetherLeaveNoDeadLink) {
    // An option file can hold both; the window never lets them be checked together.
    auto einst = std::make_unique<TFEinst>();
    einst->store().bindDatabaseState(state());
    SiteRunRequest r = siteRequest();
    const QString mainPath = r.window.text(QStringLiteral("PathEdit"));
    // The page sets of trees and tables (the graphic ones need the drawing program).
    for (const ExclusivePair& pair : ExclusiveTreeOptions()) {
        if (QByteArray(pair.proband).contains("graf"))
            continue;
        r.window.checks[QString::fromLatin1(pair.proband)] = true;
        r.window.checks[QString::fromLatin1(pair.tableSet)] = true;
    }
    for (const char* table : {"ATbaumTab", "NFbaumTab"})
        r.window.texts[QString::fromLatin1(table)] = r.resultTablePath;
    ThemeBook themes;
    const SiteRunResult result = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(r);
    ASSERT_EQ(result.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString html = mainPath + QStringLiteral("Stamm/html/");
    // The sets' pages are written, and every link of the site finds its page and anchor.
    EXPECT_TRUE(QFileInfo::exists(html + QStringLiteral("atafelp2.htm")) || QFileInfo::exists(html + QStringLiteral("atbaump2.htm")));
    EXPECT_EQ(sitetest::DeadReferences(mainPath + QStringLiteral("Stamm")), QStringList());
}

TEST(ExclusiveTreeOptions, BothOptionsOfAPairKeepTheTableSetAndSayWhichProbandOptionWent) {
    struct Case {
        const char* proband;
        const char* tableSet;
        const char* probandCaption;
        const char* tableSetCaption;
    };
    const Case cases[] = {
        {"mAT2", "mAT3", "AhnentafelSatz für den Probanden", "Ahnentafeln"},
        {"mATB", "mAB3", "AhnenbaumSatz für den Probanden", "Ahnenbäume"},
        {"mNFB", "mNFB3", "Nachfahrenbaum für den Probanden", "Nachfahrenbäume"},
        {"mAT1graf", "mAT2graf", "Ahnentafel für den Probanden", "AhnentafelSatz für den Probanden"},
        {"mNF1graf", "mNF2graf", "Nachfahrentafel für d. Probanden", "Nachfahrentafeln nach LV für Nachfahren"},
    };
    for (const Case& c : cases) {
        const QString proband = QString::fromLatin1(c.proband);
        const QString tableSet = QString::fromLatin1(c.tableSet);
        // Both: the table set stays, the proband option goes, and the message names both.
        HtmlSettings both;
        both.checks[proband] = true;
        both.checks[tableSet] = true;
        const QStringList dropped = ResolveExclusiveTreeOptions(both);
        EXPECT_EQ(dropped, QStringList{proband}) << c.proband;
        EXPECT_FALSE(both.checked(proband)) << c.proband;
        EXPECT_TRUE(both.checked(tableSet)) << c.proband;
        EXPECT_EQ(ExclusiveTreeOptionsMessage(dropped),
                  QStringLiteral("Die Optionsdatei wählt Optionen, die einander ausschließen:\r\n\"") +
                      QString::fromUtf8(c.probandCaption) + QStringLiteral("\" entfällt, da \"") +
                      QString::fromUtf8(c.tableSetCaption) + QStringLiteral("\" gewählt ist."))
            << c.proband;
        // One of the two alone stays as it is, and nothing is said.
        for (const QString& alone : {proband, tableSet}) {
            HtmlSettings one;
            one.checks[alone] = true;
            EXPECT_EQ(ResolveExclusiveTreeOptions(one), QStringList()) << qPrintable(alone);
            EXPECT_TRUE(one.checked(alone)) << qPrintable(alone);
        }
    }
    EXPECT_EQ(ExclusiveTreeOptionsMessage({}), QString());
    // Every pair at once: one line per pair in the message.
    HtmlSettings all;
    for (const Case& c : cases) {
        all.checks[QString::fromLatin1(c.proband)] = true;
        all.checks[QString::fromLatin1(c.tableSet)] = true;
    }
    EXPECT_EQ(ExclusiveTreeOptionsMessage(ResolveExclusiveTreeOptions(all)).count(QStringLiteral("entfällt")), 5);
}

TEST_F(TreeSetsTest, ARunFromSettingsHoldingBothOptionsOfAPairTellsWhatItDropped) {
    auto einst = std::make_unique<TFEinst>();
    einst->store().bindDatabaseState(state());
    SiteRunRequest r = siteRequest();
    r.window.checks[siteopt::mAT2] = true;
    r.window.checks[siteopt::mAT3] = true;
    r.window.texts[QStringLiteral("ATbaumTab")] = r.resultTablePath;
    ThemeBook themes;
    const SiteRunResult result = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(r);
    ASSERT_EQ(result.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    EXPECT_TRUE(user.messages().join(u'|').contains(
        QStringLiteral("\"AhnentafelSatz für den Probanden\" entfällt, da \"Ahnentafeln\" gewählt ist.")))
        << qPrintable(user.messages().join(u'|'));
}

// The whole run: the proband's sets come with the site, the start page and the person pages'
// menu link the diagram menu, and the tree pages link the person pages.
TEST_F(TreeSetsTest, ASiteRunWritesTheSetsAndLinksTheDiagramMenu) {
    auto einst = std::make_unique<TFEinst>();
    einst->store().bindDatabaseState(state());
    SiteRunRequest r = siteRequest();
    const QString mainPath = r.window.text(QStringLiteral("PathEdit"));
    r.window.checks[siteopt::mAT2] = true;
    r.window.checks[siteopt::mNFB] = true;
    ThemeBook themes;
    SiteRun site(*database, DialogSiteSettings(*einst), themes);
    const SiteRunResult result = site.Start(r);
    ASSERT_EQ(result.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString html = mainPath + QStringLiteral("Stamm/html/");
    EXPECT_TRUE(QFileInfo::exists(html + QStringLiteral("atafelp2.htm")));
    EXPECT_TRUE(QFileInfo::exists(html + QStringLiteral("nfbaump2.htm")));
    QFile welcome(mainPath + QStringLiteral("Stamm/welcome.htm"));
    ASSERT_TRUE(welcome.open(QIODevice::ReadOnly));
    EXPECT_TRUE(welcome.readAll().contains("<a href=\"html/grafindex.htm\" title=\"Grafische Darstellungen von "
                                           "Personenverbindungen: Ahnentafel, Nachfahrenbaum\" >Diagramme</a>"));
    QFile tree(html + QStringLiteral("nfbaump2.htm"));
    ASSERT_TRUE(tree.open(QIODevice::ReadOnly));
    const QByteArray page = tree.readAll();
    // Bruno has a person page; the hidden daughter is nowhere.
    EXPECT_TRUE(page.contains("<a class=\"nf_mini\" href=\"p000000.htm#P51\">"));
    EXPECT_FALSE(page.contains("Zoraide"));
    EXPECT_TRUE(page.contains("Gehe zu <a href="));
    // The descendant tree follows the stems of the run's table: the son of stem B stands
    // without his marriage.
    EXPECT_TRUE(page.contains("<b>Nachfahrenbaum A:  ")) << page.constData();
    EXPECT_TRUE(page.contains("<a name=\"P1\"></a>"));
    EXPECT_TRUE(page.contains("<a name=\"EN2\"></a>"));
    EXPECT_FALSE(page.contains("<a name=\"EN1\"></a>"));
    // The person blocks lead on to the trees that hold their person: every such link finds
    // its page and anchor; the proband's son stands in the descendant tree only, the proband
    // in both, the hidden daughter in none.
    QFile persons(html + QStringLiteral("p000000.htm"));
    ASSERT_TRUE(persons.open(QIODevice::ReadOnly));
    const QString personPage = QString::fromLatin1(persons.readAll());
    const QRegularExpression treeLink(QStringLiteral("<a href=\"((?:nfbaump|atbaump|atafelp)\\d+\\.htm)#(P\\d+)\"><b>"));
    int links = 0;
    for (auto it = treeLink.globalMatch(personPage); it.hasNext(); ++links) {
        const QRegularExpressionMatch m = it.next();
        QFile target(html + m.captured(1));
        ASSERT_TRUE(target.open(QIODevice::ReadOnly)) << qPrintable(m.captured(0));
        EXPECT_TRUE(target.readAll().contains(QStringLiteral("<a name=\"%1\"></a>").arg(m.captured(2)).toLatin1()))
            << qPrintable(m.captured(0));
    }
    EXPECT_GT(links, 0);
    const auto treeLine = [&personPage](int pn) {
        const qsizetype at = personPage.indexOf(QStringLiteral("<a name=\"P%1\"></a>").arg(pn));
        const qsizetype end = personPage.indexOf(QStringLiteral("<h3>"), at);
        const QString block = at < 0 ? QString() : personPage.mid(at, end < 0 ? -1 : end - at);
        const qsizetype line = block.indexOf(QStringLiteral("<i class=\"spec\">Weiter zu:</i> "));
        return line < 0 ? QString() : block.mid(line);
    };
    EXPECT_TRUE(treeLine(2).contains(QStringLiteral("nfbaump2.htm#P2\"><b>Nachfahrenbaum</b></a>, <a href=\"atafelp2.htm#P2\">")))
        << qPrintable(treeLine(2));
    EXPECT_TRUE(treeLine(1).contains(QStringLiteral("nfbaump2.htm#P1\"")));
    EXPECT_FALSE(treeLine(1).contains(QStringLiteral("atafelp"))) << qPrintable(treeLine(1));
    EXPECT_FALSE(personPage.contains(QStringLiteral("#P%1\"><b>").arg(kSetHidden)));
    // For a look with a browser, a link checker and tidy.
    testsupport::KeepSiteCopy("VORLIND_KEEP_TREE_SITE", mainPath + QStringLiteral("Stamm"));
}

}  // namespace
