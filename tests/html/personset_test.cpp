// The person sets of the site's run types and the run order around them, on a family as
// real trees hold it (two marriages, half-siblings, pedigree collapse, a hidden daughter,
// umlauts): the descendant site of the person shown, the top ancestors, Kekule numbers
// given to a query's table, the additional persons, the steps whose writers come later
// (named, never begun) and the theme index of a series.

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "html/siteprepare.h"
#include "html/siterun.h"
#include "html/tfhtml.h"
#include "lists/topancestors.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"
#include "siterunfixture.h"
#include "support/outsidetools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

class PersonSetTest : public sitetest::SiteRunTest {
protected:
    void SetUp() override {
        SiteRunTest::SetUp();
        // Greta (12), born after 1920, is hidden.
        testsupport::createExportFamily(state().DatabaseDir);
        ASSERT_TRUE(openDatabase());
    }

    // A result table of these persons (Sort: surname !given !).
    QString resultTable(const QString& name, const QList<int>& pns) {
        const QString path = state().DatabaseDir + name;
        reports::ListWorkTables work(*database);
        work.createResultTable(path);
        db::Table* k = work.listTable();
        for (int pn : pns) {
            k->append();
            k->setValue(f::PN, pn);
            k->setValue(f::Sort, QStringLiteral("Müller !P%1 !").arg(pn));
            k->setValue(f::Kek, 99);
            k->post();
        }
        work.closeListTable();
        return path;
    }
    struct Row {
        double kek;
        QString sort;
    };
    static QMap<int, Row> rows(const QString& path) {
        QMap<int, Row> m;
        db::Table t;
        t.setDatabaseName(QFileInfo(path).absolutePath());
        t.setTableName(QFileInfo(path).fileName());
        t.setReadOnly(true);
        t.open();
        for (t.first(); !t.eof(); t.next())
            m.insert(t.value(f::PN).toInt(), {t.value(f::Kek).toDouble(), t.value(f::Sort).toString()});
        return m;
    }
    static QList<int> skippedSteps(const SiteRunResult& r) {
        QList<int> n;
        for (const SiteRunStep& s : r.skipped)
            n << s.number;
        return n;
    }
    static bool skippedWriter(const SiteRunResult& r, const QString& writer) {
        for (const SiteRunStep& s : r.skipped)
            if (s.writer.contains(writer))
                return true;
        return false;
    }
};

TEST_F(PersonSetTest, WebMapChoicesWriteTheirIndexAndMenuPages) {
    request.resultTablePath = resultTable(QStringLiteral("@Karten.db"), {1, 3});
    request.runType = RunResultTable;
    request.currentPN = 1;
    request.window.gmAlle1 = true;
    request.window.gmAlle2 = true;
    const SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    EXPECT_FALSE(skippedWriter(r, QStringLiteral("WriteWebMapPages")));
    EXPECT_FALSE(skippedWriter(r, QStringLiteral("WriteWebMapMenu")));
    const QString html = mainPath + request.theme + QStringLiteral("/html/");
    QFile menu(html + QStringLiteral("gmapsinx.htm"));
    ASSERT_TRUE(menu.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(menu.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("on_gmapsindex.htm")));
    EXPECT_TRUE(text.contains(QStringLiteral("mi_gmapsindex.htm")));
    EXPECT_TRUE(QFile::exists(html + QStringLiteral("on_gmapsindex.htm")));
    EXPECT_TRUE(QFile::exists(html + QStringLiteral("mi_gmapsindex.htm")));
}

}  // namespace

TEST_F(PersonSetTest, ADescendantSiteHoldsTheVisibleDescendantsOfItsStem) {
    // Johann's descendants: sons 3 and 10, the half-siblings 6 and 7, 9, and 8 (reached
    // through both parents, once); Greta (12) is hidden. Father stems keep the sons' lines.
    const struct {
        int value;
        QList<int> persons;
    } cases[] = {{0, {1, 3, 6, 7, 8, 9, 10}}, {2, {1, 3, 6, 8, 10}}};
    for (const auto& c : cases) {
        SiteRunRequest r = request;
        r.runType = RunDescendants;
        r.runValue = c.value;
        r.currentPN = 1;
        r.theme = QStringLiteral("NF%1").arg(c.value);
        user.clearCalls();
        user.answerNo();  // keep the help table
        const SiteRunResult result = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(r);
        ASSERT_EQ(result.outcome, SiteRunResult::Outcome::Written) << c.value << qPrintable(user.messages().join(u'|'));
        ASSERT_TRUE(QFile::exists(result.personTable)) << c.value;
        EXPECT_EQ(QFileInfo(result.personTable).absolutePath() + u'/', QDir(state().DatabaseDir).absolutePath() + u'/');
        const QMap<int, Row> table = rows(result.personTable);
        EXPECT_EQ(table.keys(), c.persons) << c.value;
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            EXPECT_TRUE(it.value().sort.startsWith(QStringLiteral("Müller !"))) << qPrintable(it.value().sort);
        EXPECT_EQ(result.personsNumbered, c.persons.size()) << c.value;
        EXPECT_TRUE(QFile::exists(mainPath + r.theme + QStringLiteral("/welcome.htm")));
        // The descendant list, person and index pages are written.
        EXPECT_FALSE(skippedWriter(result, QStringLiteral("WriteDescendantList")));
        EXPECT_FALSE(skippedWriter(result, QStringLiteral("WritePersonPages")));
        const QStringList pages =
            QDir(mainPath + r.theme + QStringLiteral("/html")).entryList({QStringLiteral("*.htm")}, QDir::Files);
        EXPECT_TRUE(pages.contains(QStringLiteral("p000000.htm"))) << c.value;
        EXPECT_TRUE(pages.contains(QStringLiteral("i000000.htm"))) << c.value;
        EXPECT_TRUE(pages.contains(QStringLiteral("nfgindex.htm"))) << c.value;
        EXPECT_TRUE(pages.contains(QStringLiteral("nfg000000.htm"))) << c.value;
        // The person shown is back.
        EXPECT_EQ(database->state().CurrentPN, 1);
    }
}

TEST_F(PersonSetTest, ADescendantTemplateSiteWithoutATemplateIsRefused) {
    request.runType = RunDescendants;
    request.runValue = 10;
    request.currentPN = 1;
    const SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    EXPECT_EQ(r.outcome, SiteRunResult::Outcome::Refused);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("Listenvorlage"))) << qPrintable(user.messages().last());
    EXPECT_FALSE(QDir(mainPath + request.theme).exists());
}

TEST_F(PersonSetTest, TheTopAncestorsGetTheSiteKeyAndAKekuleWorkTable) {
    const lists::TopAncestorWalk walk = lists::CollectTopAncestors(*database, 8, 53, 1, true);
    ASSERT_FALSE(walk.persons.isEmpty());
    int persons = 0;
    const QString path = BuildTopAncestorSiteTable(*database, 8, 1, Program().TempDir, &persons);
    ASSERT_FALSE(path.isEmpty());
    const QMap<int, Row> table = rows(path);
    EXPECT_EQ(persons, table.size());
    EXPECT_EQ(table.size(), walk.persons.size());
    for (const lists::TopAncestor& a : walk.persons) {
        ASSERT_TRUE(table.contains(a.pn)) << a.pn;
        EXPECT_EQ(table.value(a.pn).kek, a.kek) << a.pn;
        EXPECT_EQ(table.value(a.pn).sort.count(QStringLiteral(" !")), 3) << qPrintable(table.value(a.pn).sort);
    }
    // The work table of the top-ancestor pages: every row once, nro 0.
    db::Table kk;
    kk.setDatabaseName(Program().TempDir);
    kk.setTableName(QStringLiteral("_KkScr.db"));
    kk.setReadOnly(true);
    kk.open();
    EXPECT_EQ(kk.recordCount(), table.size());
    for (kk.first(); !kk.eof(); kk.next()) {
        EXPECT_EQ(kk.value(QStringLiteral("nro")).toInt(), 0);
        EXPECT_EQ(table.value(kk.value(f::PN).toInt()).kek, kk.value(f::Kek).toDouble());
    }
    kk.close();

    // A whole run removes its work table and numbers the top ancestors.
    request.runType = RunAncestors;
    request.runValue = 2;
    request.currentPN = 8;
    user.answerNo();
    const SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    EXPECT_EQ(r.personsNumbered, table.size());
    EXPECT_FALSE(QFile::exists(Program().TempDir + QStringLiteral("_KkScr.db")));
    // The Kekule list of the top ancestors is written; the top-ancestor pages are not
    // wanted with value 2 even when checked.
    EXPECT_FALSE(skippedWriter(r, QStringLiteral("WriteKekuleList")));
    EXPECT_TRUE(QFile::exists(mainPath + request.theme + QStringLiteral("/html/kekindex.htm")));
    EXPECT_FALSE(QFile::exists(mainPath + request.theme + QStringLiteral("/html/spahninx.htm")));
    EXPECT_FALSE(skippedWriter(r, QStringLiteral("WriteTopAncestorPages")));
}

TEST_F(PersonSetTest, AQueryTableGetsTheKekuleNumbersOfTheProbandsAncestors) {
    // 8's ancestors: 6 = 2, 9 = 3, 1 = 8 (and again 12 through 10: the first place counts);
    // Hans Frei (13) is no ancestor and loses the number he had.
    const QString path = resultTable(QStringLiteral("Abfrage.db"), {8, 6, 9, 1, 13});
    EXPECT_EQ(MarkAncestorsInTable(*database, 8, 10, 1, path), 4);
    const QMap<int, Row> table = rows(path);
    EXPECT_EQ(table.value(8).kek, 1.0);
    EXPECT_EQ(table.value(6).kek, 2.0);
    EXPECT_EQ(table.value(9).kek, 3.0);
    EXPECT_EQ(table.value(1).kek, 8.0);
    EXPECT_EQ(table.value(13).kek, 0.0);
    EXPECT_EQ(table.size(), 5);
    // A missing table is refused.
    EXPECT_EQ(MarkAncestorsInTable(*database, 8, 10, 1, state().DatabaseDir + QStringLiteral("fehlt.db")), -1);
}

TEST_F(PersonSetTest, AdditionalPersonsJoinOnceWithoutTheHidden) {
    // Karl (3) of two marriages and Otto (8), whose godparent is Hans Frei (13): the ancestor
    // site adds both wives and Karl's children of both marriages; the connected persons add
    // the godparent. Otto's hidden daughter stays out.
    // Maria (4) is listed already and keeps her row.
    const QString path = resultTable(QStringLiteral("Ahnen_Zusatz.db"), {3, 4, 8});
    const int count = AddAdditionalPersons(*database, path, RunAncestors, false);
    const QMap<int, Row> table = rows(path);
    EXPECT_EQ(count, table.size());
    for (int pn : {3, 8, 4, 5, 6, 7, 13})
        EXPECT_TRUE(table.contains(pn)) << pn;
    EXPECT_FALSE(table.contains(12));
    EXPECT_EQ(table.size(), 7);
    EXPECT_EQ(table.value(3).kek, 99.0);  // the listed persons keep their rows
    EXPECT_EQ(table.value(4).kek, 99.0);
    EXPECT_EQ(table.value(4).sort, QStringLiteral("Müller !P4 !"));
    EXPECT_EQ(table.value(5).kek, 0.0);
    EXPECT_TRUE(table.value(5).sort.startsWith(QStringLiteral("Weiß !Luise \"Lu\" !1815"))) << qPrintable(table.value(5).sort);
}

TEST_F(PersonSetTest, EveryChosenStepIsWrittenAndTheLogNamesOnlyMissingTemplates) {
    const QString path = resultTable(QStringLiteral("@Abfrage.db"), {1, 3, 6, 8});
    request.resultTablePath = path;
    request.runType = RunResultTable;
    request.currentPN = 8;
    request.window.checks[QStringLiteral("mFrames")] = true;
    request.window.checks[QStringLiteral("mStat")] = true;
    request.window.checks[QStringLiteral("mBildAlb")] = true;
    request.window.checks[QStringLiteral("mVerbrKart")] = true;
    request.window.checks[QStringLiteral("mHtmNotes")] = true;
    einst->setChecked(QStringLiteral("mDOC"), true);
    einst->setValue(QStringLiteral("QuGrp"), 1);
    einst->setChecked(QStringLiteral("mLeg"), true);
    const SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    // Legend, index, person pages, source notes, the distribution index, the frame set, the
    // picture overview and the statistics: no step of them is passed over.
    EXPECT_TRUE(skippedSteps(r).isEmpty()) << qPrintable(r.logLines().join(u'|'));
    // Only a template the run did not find (the instructions template of a program folder
    // that has none) is a line of the log.
    EXPECT_EQ(r.logLines().size(), r.missingTemplates.size());
    // The legend page and the frame set are there, and the start page leads on to the frame set.
    const QString html = mainPath + request.theme + QStringLiteral("/html/");
    EXPECT_TRUE(QFile::exists(html + QStringLiteral("legend.htm")));
    EXPECT_TRUE(QFile::exists(html + QStringLiteral("frames.htm")));
    EXPECT_TRUE(QFile::exists(html + QStringLiteral("vkindexframes.htm")));
    QFile welcome(r.startPage);
    ASSERT_TRUE(welcome.open(QIODevice::ReadOnly));
    const QString page = QString::fromLatin1(welcome.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"html/frames.htm\"")));
}

TEST_F(PersonSetTest, TreesOfTheProbandNeedTheProbandInTheTable) {
    const QString path = resultTable(QStringLiteral("@Abfrage.db"), {1, 3, 6});
    request.resultTablePath = path;
    request.currentPN = 8;
    request.window.checks[QStringLiteral("mATB")] = true;
    einst->setChecked(QStringLiteral("mBilder"), true);
    const SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    EXPECT_EQ(r.outcome, SiteRunResult::Outcome::Refused);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("ist nicht Teil der Abfragemenge!")));
    EXPECT_TRUE(einst->checked(QStringLiteral("mBilder")));
    EXPECT_FALSE(QDir(mainPath + request.theme).exists());
    // With the proband in the table, the descendant trees know their proband.
    request.resultTablePath = resultTable(QStringLiteral("@Abfrage2.db"), {1, 3, 6, 8});
    request.window.checks[QStringLiteral("mNFB")] = true;
    const SiteRunResult ok = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    ASSERT_EQ(ok.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    EXPECT_EQ(ok.descendantTreeProbands, QList<int>{8});
    EXPECT_TRUE(ok.treesWanted);
}

TEST_F(PersonSetTest, TheThemeIndexLinksTheStartPageOfEveryThemeMade) {
    request.resultTablePath = resultTable(QStringLiteral("@Abfrage.db"), {1, 3, 6, 8});
    request.window.numbers[QStringLiteral("ThBox")] = 1;
    request.window.texts[QStringLiteral("ObTitEdit")] = QStringLiteral("Unsere Familien");
    request.window.checks[QStringLiteral("mFrames")] = true;  // no frame set yet: start pages are linked
    for (const char* theme : {"Mueller", "Weiss"}) {
        SiteRunRequest r = request;
        r.theme = QString::fromLatin1(theme);
        r.window.texts[QStringLiteral("TitEdit")] = QStringLiteral("Zweig <%1> & \"Söhne\"").arg(r.theme);
        ASSERT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(r).outcome, SiteRunResult::Outcome::Written)
            << qPrintable(user.messages().join(u'|'));
    }
    ASSERT_EQ(themes.themes, (QStringList{QStringLiteral("Mueller"), QStringLiteral("Weiss")}));
    QString written;
    ASSERT_TRUE(SiteRun(*database, DialogSiteSettings(*einst), themes).WriteThemeIndexPage(request, QStringLiteral("Unsere <Familien>"), &written));
    EXPECT_EQ(written, mainPath + QStringLiteral("index.htm"));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("<h1 align=\"center\">Unsere &lt;Familien&gt;</h1>")));
    // With frames the theme index leads straight into each theme's frame set.
    EXPECT_TRUE(page.contains(QStringLiteral("<li><a href=\"Mueller/html/frames.htm\">Zweig &lt;Mueller&gt; &amp; &quot;S&#246;hne&quot;</a></li>")) ||
                page.contains(QStringLiteral("<li><a href=\"Mueller/html/frames.htm\">Zweig &lt;Mueller&gt; &amp; &quot;S&ouml;hne&quot;</a></li>")))
        << qPrintable(page);
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"Weiss/html/frames.htm\">")));
    EXPECT_TRUE(QFile::exists(mainPath + QStringLiteral("Weiss/welcome.htm")));
    if (QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty())
        VORLIND_SKIP_MISSING_TOOL() << "tidy is not installed (scripts/install-deps.sh)";
    QProcess tidy;
    tidy.start(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), written});
    tidy.waitForFinished(30000);
    EXPECT_LT(tidy.exitCode(), 2) << qPrintable(QString::fromLocal8Bit(tidy.readAllStandardError()));
}

TEST(SiteRunKinds, DescendantDiagramKindOfEachRunType) {
    const struct {
        int type, value, lvgrp2, nfgrp, kind;
    } cases[] = {
        {2, 0, 1, 3, 0},  {2, 3, 1, 3, 3},               // the value itself below 10
        {2, 10, 0, 3, 0}, {2, 11, 1, 0, 2}, {2, 21, 2, 0, 3}, {2, 13, 3, 0, 1},  // "Art der Nachfahrenliste:"
        {0, 4, 1, 2, 2},  {1, 1, 1, 3, 3},               // the item of NFGrp
        {3, -1, 1, 2, 0}, {4, -1, 1, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescendantDiagramKind(c.type, c.value, c.lvgrp2, c.nfgrp), c.kind) << c.type << ' ' << c.value;
}

TEST_F(PersonSetTest, StandAloneSitesNameTheirWriterAndNeedNoPersonSet) {
    for (const int type : {RunNamesPlaces, RunDescriptions}) {
        SiteRunRequest r = request;
        r.runType = type;
        r.runValue = -1;
        r.theme = QStringLiteral("Allein%1").arg(type);
        const SiteRunResult result = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(r);
        ASSERT_EQ(result.outcome, SiteRunResult::Outcome::Written) << type << qPrintable(user.messages().join(u'|'));
        // Without the researcher export's table the names-and-places site says that it is
        // empty; the descriptions site says that no description was chosen.
        if (type == RunNamesPlaces)
            EXPECT_TRUE(user.messages(2).contains(QStringLiteral("NamenOrteTabelle ist leer!")));
        else
            EXPECT_TRUE(user.messages(2).contains(QStringLiteral("Es sind keine Beschreibungen gewählt!")));
        EXPECT_EQ(result.personsNumbered, 0);
        EXPECT_FALSE(skippedWriter(result, QStringLiteral("WritePersonPages")));
        EXPECT_TRUE(QFile::exists(mainPath + r.theme + QStringLiteral("/welcome.htm")));
    }
}
