// The sets by a chosen table and the chart sets of a site: a father line of six generations
// with wives, a hidden daughter and a man with an umlaut in his name. The table sets give a
// page per visible person of the table and an index; the chart sets draw with Graphviz (when
// installed) and, without it, say so once and still write the index pages the menu links.

#include "exchange/commandrunner.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/pageframe.h"
#include "html/siteoptions.h"
#include "html/treeoptions.h"
#include "html/treesets.h"
#include "reports/lists/listwork.h"
#include "support/headlessdb.h"
#include "support/testpaths.h"
#include "siterunfixture.h"
#include "support/outsidetools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Lies outside the two number ranges the fixture loop fills, 1 to 7 and 101 to 107, so the hidden
// daughter replaces nobody.
constexpr int kTableSetHidden = 50;

// Builds one row for the persons table. A father or mother of 0 means that no parent is recorded,
// and the birth is set to the first of January, so the year 1870 becomes 1870.01.01.
QVariantMap tableSetPerson(int pn, int father, int mother, const char* sex, const QString& surname,
                           const QString& given, int year) {
    return {{f::PN, pn},         {f::Vater, father}, {f::Mutter, mother}, {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, surname}, {f::VName, given},  {f::GebDat, QStringLiteral("%1.01.01").arg(year)}};
}

class TableSetsTest : public testsupport::HeadlessDbTest {
protected:
    // The order matters: the rows go into the table files before openDatabase, and the two work
    // tables are made afterwards because ListWorkTables takes the open database. At the end there
    // is an html folder to write into, a table of chosen persons and a table for the descent
    // lines.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // With the year 1920 below, this decides who is hidden. The men of the line are born from
        // 1690 (person 7) to 1870 (person 1) and stay visible; the daughter born in 1990 does not.
        options.set(QStringLiteral("oLeb"), true);
        options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
        options.set(siteopt::GenCtr, 6);
        options.set(treeopt::BmCtr, 2000);  // the branch limit the settings dialog starts at
        QList<QVariantMap> rows;
        QList<QVariantMap> marriages;
        // Person g (1..7) is the son of g + 1 and 100 + g + 1; 50 (hidden) is a daughter of 2.
        // The proband's mother 102 is a daughter of 6: 6 is ancestor twice (pedigree collapse).
        for (int g = 1; g <= 7; ++g) {
            // For g = 3 this gives the man Müller, born 1900 - 90 = 1810, with father 4 and mother
            // 104. At g = 7 both parents become 0, which ends the line.
            rows << tableSetPerson(g, g < 7 ? g + 1 : 0, g < 7 ? 101 + g : 0, "m",
                                   g == 3 ? QStringLiteral("M\u00fcller") : QStringLiteral("Stamm"),
                                   QStringLiteral("Vater%1").arg(g), 1900 - 30 * g)
                 << tableSetPerson(100 + g, g == 2 ? 6 : 0, 0, "f", QStringLiteral("Frau"),
                                   QStringLiteral("Erna%1").arg(g), 1900 - 30 * g);
            // The marriage has the number of its husband, so marriage 3 joins 3 and 103. The first
            // test looks for the anchor EN3 on that ground.
            marriages << QVariantMap{{f::EN, g}, {f::PNM, g}, {f::PNF, 100 + g}, {f::ENrM, 1}, {f::ENrF, 1}, {f::V, "X"}};
        }
        rows << tableSetPerson(kTableSetHidden, 2, 102, "f", QStringLiteral("Stamm"), QStringLiteral("Zoraide"), 1990);
        // The rows are appended while the database is still closed. A test that adds more rows
        // later has to close it first, as the thumbnail test does.
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, rows);
        testsupport::appendRows(state().DatabaseDir, t::Ehen, marriages);
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        options.set(familydb::options::GenBiasBox, QStringLiteral("1"));
        folders = MakeSiteFolders(home_->path() + QStringLiteral("site/"), QStringLiteral("Stamm"));
        // The tests write into this folder and read from it by putting a file name straight behind
        // the path, so it has to exist before a PageFrame is used.
        QDir().mkpath(folders.html);
        settings = sitetest::TreeSetFrameSettings();
        table = state().DatabaseDir + QStringLiteral("@Auswahl.db");
        reports::ListWorkTables work(*database);
        work.createResultTable(table);
        db::Table* k = work.listTable();
        // The hidden person stands between two visible ones, so a run that stopped at her row
        // instead of passing over it would lose person 5.
        for (int pn : {3, kTableSetHidden, 5}) {
            k->append();
            k->setValue(f::PN, pn);
            k->post();
        }
        // The same work object makes the second table below, so the first one is closed before
        // listTable is used again.
        work.closeListTable();
        lines = state().DatabaseDir + QStringLiteral("@Linien.db");
        work.createResultTable(lines);
        work.listTable()->append();
        // Person 6 reaches the proband by two ways: 6, 5, 4, 3, 2, 1 through the fathers, and 6,
        // 102, 1 through the mother. One start person thus gives the chart two descent lines.
        work.listTable()->setValue(f::PN, 6);
        work.listTable()->post();
        work.closeListTable();
    }

    // A page that can't be opened comes back as an empty string, so checks for contained text fail
    // on it while checks for absent text pass. Latin-1 turns each byte into one character, which
    // is enough because the texts looked for in pages are ASCII, with umlauts as numeric entities.
    QString read(const QString& name) {
        QFile file(folders.html + name);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(file.readAll());
    }

    // Makes the request as the dialog would hand it over: proband 1, also as the only start of
    // descendant sets, and just the given check boxes switched on. The ids come as pointers, so
    // the arguments are the addresses of the option constants.
    TreeSetRequest request(std::initializer_list<const QString*> on) {
        TreeSetRequest r;
        r.runType = 0;
        r.probandPN = 1;
        r.descendantProbands = {1};
        for (const QString* id : on)
            r.window.checks.insert(*id, true);
        // The table path is filled in for all four table sets whether or not they are switched on.
        // The checks alone decide what a run writes, and a test needs to name nothing but its
        // sets.
        for (const QString* id : {&treeopt::ATbaumTab, &treeopt::NFbaumTab, &treeopt::ATgrafTab, &treeopt::NFgrafTab})
            r.window.texts.insert(*id, table);
        r.window.texts.insert(treeopt::ALgrafTab, lines);
        return r;
    }

    // Searches the raw bytes of the pages the run reports as written. The given name Zoraide
    // belongs to the hidden daughter alone and is plain ASCII, so a hit can only come from her,
    // whatever the encoding of the page. The assertion for an unreadable page ends this helper,
    // not the calling test.
    void expectNoHiddenPerson(const TreeSetRun& run) {
        for (const QString& page : run.pagesWritten()) {
            QFile file(page);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(page);
            EXPECT_FALSE(file.readAll().contains("Zoraide")) << qPrintable(page);
        }
    }

    SiteFolders folders;
    // A test that wants frames changes this before it builds its PageFrame, since the frame gets
    // the settings in its constructor.
    FrameSettings settings;
    QString table;
    QString lines;
};

// Three table sets are switched on and none of the proband's. The run writes the set menu, then
// the pages with their indexes, then the diagram menu, and the test reads the results back from
// the html folder.
TEST_F(TableSetsTest, EveryVisiblePersonOfTheTableGetsItsPagesAndTheSetsTheirIndexes) {
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    TreeSetRun run(*database, options, frame, request({&siteopt::mAT3, &siteopt::mAB3, &siteopt::mNFB3}));
    run.WriteTreeSetMenu();
    run.WriteTreePageSets();
    exchange::CommandRunner runner;
    ASSERT_TRUE(run.WriteDiagramMenu(runner));
    // A page name is the prefix of its set followed by the person number, so each of the three
    // sets has to leave one page for 3 and one for 5.
    for (const char* page : {"atafelp3.htm", "atafelp5.htm", "atbaump3.htm", "atbaump5.htm", "nfbaump3.htm", "nfbaump5.htm"})
        EXPECT_TRUE(QFileInfo::exists(folders.html + QLatin1String(page))) << page;
    EXPECT_FALSE(QFileInfo::exists(folders.html + QStringLiteral("atafelp50.htm")));
    const QString tables = read(QStringLiteral("attindex.htm"));
    EXPECT_TRUE(tables.contains(QStringLiteral("<a href=\"atafelp3.htm#P3\">")));
    EXPECT_TRUE(tables.contains(QStringLiteral("<a href=\"atafelp5.htm#P5\">")));
    // The table has three rows and one of them is hidden, so the count under the index is 2. It
    // counts pages, not rows.
    EXPECT_TRUE(tables.contains(QStringLiteral("<hr><em>2 Ahnentafeln</em>")));
    // Letter groups, Müller under M before Stamm under S, with a jump line.
    EXPECT_LT(tables.indexOf(QStringLiteral("<a name=\"M\"></a>")), tables.indexOf(QStringLiteral("<a name=\"S\"></a>")));
    EXPECT_TRUE(tables.contains(QStringLiteral("<a href=\"#M\">M</a> <a href=\"#S\">S</a>")));
    EXPECT_TRUE(read(QStringLiteral("atbtindex.htm")).contains(QStringLiteral("<a href=\"atbaump5.htm#P5\">")));
    const QString trees = read(QStringLiteral("nfbtindex.htm"));
    // The entries of the descendant trees link to the page itself, while those of the two ancestor
    // sets above carry the anchor of the person, such as #P5.
    EXPECT_TRUE(trees.contains(QStringLiteral("<a href=\"nfbaump3.htm\">")));
    EXPECT_TRUE(trees.contains(QStringLiteral("<hr><em>2 Nachfahrenb&#228;ume</em>")));
    // The marriage of the first table person is developed on his page and linked on the second.
    const QString second = read(QStringLiteral("nfbaump5.htm"));
    // The tree of 5 comes down through 4 to 3, whose marriage with 103 was already laid out on the
    // page of 3. Table order decides which page holds the full branch: 3 is listed before 5.
    EXPECT_TRUE(second.contains(QStringLiteral("<a class=\"nf_mini\" href=\"nfbaump3.htm#EN3\"><b> = </b>")));
    const QString menu = read(QStringLiteral("grafindex.htm"));
    EXPECT_TRUE(menu.contains(QStringLiteral("Weitere Tafeln, B&#228;ume:")));
    EXPECT_TRUE(menu.contains(QStringLiteral("<div class=\"menu_m\"><a href=\"attindex.htm\">Ahnentafeln</a></div>")));
    EXPECT_TRUE(menu.contains(QStringLiteral("<a href=\"nfbtindex.htm\">Nachfahrenb&#228;ume</a>")));
    // One link for each of the three sets switched on.
    EXPECT_TRUE(menu.contains(QStringLiteral("<em>3 Verweise</em>")));
    // Without proband sets the menu begins with the rule of the table sets.
    EXPECT_EQ(menu.indexOf(QStringLiteral("Tafeln, B&#228;ume (Proband)")), -1);
    // The titles come as one string in which each title, the last one too, is followed by a comma
    // and a blank. The umlauts are real characters here, not the entities of the pages.
    EXPECT_EQ(run.treeSetTitles(), QStringLiteral("Ahnentafeln, Ahnenbäume, Nachfahrenbäume, "));
    expectNoHiddenPerson(run);
}

// With frames one index becomes three files: the frameset with the ending "frames", the upper part
// with "oben" and the lower part with "unten". The set of the table (attindex) and the set of the
// proband (at2index) differ in what their upper frame shows.
TEST_F(TableSetsTest, WithFramesAnIndexIsAFramesetWithItsUpperAndLowerFrame) {
    // The choice of frames is made in two places, here for the page frame and below as a check box
    // of the request. Both have to agree.
    settings.frames = true;
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    // Eight is more than the seven generations from person 1 up to 7, so the whole father line
    // fits in.
    options.set(siteopt::GenCtr, 8);
    TreeSetRequest r = request({&siteopt::mAT3, &siteopt::mAT2});
    r.window.checks.insert(siteopt::mFrames, true);
    TreeSetRun run(*database, options, frame, r);
    run.WriteTreeSetMenu();
    run.WriteTreePageSets();
    const QString set = read(QStringLiteral("attindexframes.htm"));
    EXPECT_TRUE(set.contains(QStringLiteral("<frame src=\"attindexoben.htm\" name=\"inxoben\">")));
    EXPECT_TRUE(set.contains(QStringLiteral("<noframes><body>")));
    // A name list: a letter bar above; the lower frame opens the first page at once.
    EXPECT_TRUE(read(QStringLiteral("attindexoben.htm")).contains(QStringLiteral("<a href=\"attindexunten.htm#M\">M</a>")));
    const QString lower = read(QStringLiteral("attindexunten.htm"));
    EXPECT_TRUE(lower.contains(QStringLiteral("<body onload=\"GehzuFirst()\"")));
    // The base target sends the links of the list to the frame named right, so the index itself
    // stays in view when a page is opened.
    EXPECT_TRUE(lower.contains(QStringLiteral("<base target=\"right\">")));
    // A Kekule list (the proband's tables): the boxed title above.
    const QString upper = read(QStringLiteral("at2indexoben.htm"));
    EXPECT_TRUE(upper.contains(QStringLiteral("<table align=\"center\" border=\"1\" width=\"100%\"><tr><td align=\"center\">")))
        << qPrintable(upper);
}

// All four chart sets run without a usable drawing program. The menu is written first and links
// their index pages, so these have to exist even when no chart was drawn.
TEST_F(TableSetsTest, WithoutGraphvizTheChartSetsSaySoOnceAndKeepTheirIndexes) {
    // Nothing creates this path, so the test takes the same way on a machine where Graphviz is
    // installed.
    options.set(QStringLiteral("Dot_prg"), home_->path() + QStringLiteral("nirgends/dot"));
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    TreeSetRun run(*database, options, frame,
                   request({&siteopt::mAT2graf, &siteopt::mNF2graf, &siteopt::mAT3graf, &siteopt::mNF3graf}));
    run.WriteTreeSetMenu();
    run.WriteTreePageSets();
    exchange::CommandRunner runner;
    ASSERT_TRUE(run.WriteDiagramMenu(runner));
    // Counted after the menu is written, so that only the messages of WriteGraphicSets enter the
    // comparison.
    const int before = static_cast<int>(user.messages().size());
    run.WriteGraphicSets(runner);
    // Four sets need the program, yet the user gets a single message and not one for each set.
    EXPECT_EQ(user.messages().size(), before + 1);
    for (const char* index : {"atgindex.htm", "nfgsindex.htm", "atgtindex.htm", "nfgtindex.htm"}) {
        // The count is 0 and the title of the set follows it. The search text stops before the
        // title so that it fits all four indexes.
        EXPECT_TRUE(read(QLatin1String(index)).contains(QStringLiteral("<hr><em>0 "))) << index;
        EXPECT_TRUE(read(QStringLiteral("grafindex.htm")).contains(QLatin1String(index))) << index;
    }
}

// Draws the proband's sets, a table set and a folder of the user's own charts in one run, then
// checks that the menu, the indexes and the files in the html folder agree with each other.
TEST_F(TableSetsTest, ChartSetsAndTheMenusChartsAreDrawnWithGraphviz) {
    const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    // findExecutable gives an empty string when the program is not on the search path, and what
    // follows can't be checked without it.
    if (dot.isEmpty())
        VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    options.set(QStringLiteral("Dot_prg"), dot);
    options.set(siteopt::GenCtr, 12);
    database->Kekall2(1, 53, 1);  // the descent lines run down to the proband's numbers
    // A folder of two charts of the user's own, each with its chart file.
    const QString own = home_->path() + QStringLiteral("grafiken/");
    QDir().mkpath(own);
    for (const char* name : {"eins", "zwei"}) {
        QFile pdf(own + QLatin1String(name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        // The header line is all the file holds. The test asks only that the file is linked and
        // copied under its new name.
        pdf.write("%PDF-1.4\n");
        QFile gdot(own + QLatin1String(name) + QStringLiteral(".gdot"));
        ASSERT_TRUE(gdot.open(QIODevice::WriteOnly));
        // The doubled backslash puts a backslash and an n into the file, which Graphviz reads as a
        // line break within the label. For "eins" the label's text is "Person eins (1900)"; the
        // index is expected to show "Person eins", without the year in brackets.
        gdot.write(QByteArray("digraph G {\nlabel=\"\\nPerson ") + name + " (1900)\\nStand\";\n}\n");
    }
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    // Seven boxes are switched on, which is where the 7 links counted in the menu below come from.
    TreeSetRequest r = request({&siteopt::mAT2graf, &siteopt::mMigrAT, &siteopt::mALgraf, &siteopt::mMigrAL,
                                &siteopt::mNF2graf, &siteopt::mAT3graf, &siteopt::mGrafVerz});
    r.window.numbers.insert(treeopt::ATgrCtr, 4);
    r.window.texts.insert(treeopt::GrafVerz, own);
    TreeSetRun run(*database, options, frame, r);
    run.WriteTreeSetMenu();
    run.WriteTreePageSets();
    exchange::CommandRunner runner;
    ASSERT_TRUE(run.WriteDiagramMenu(runner));
    run.WriteGraphicSets(runner);
    // Problems are collected during the run instead of stopping it, so they are asked for before
    // the pages, and the failure text shows them all.
    EXPECT_TRUE(run.problems().isEmpty()) << qPrintable(run.problems().join(u'|'));
    const QString menu = read(QStringLiteral("grafindex.htm"));
    for (const char* line : {"Ortswechsel in der Ahnentafel</a><br>", "Abstammungslinien</a><br>",
                             "Ortswechsel in den Abstammungslinien</a><br>",
                             "<div class=\"menu_m\"><a href=\"atgindex.htm\">Ahnentafelgrafiken</a></div>",
                             "<div class=\"menu_m\"><a href=\"nfgsindex.htm\">Nachfahrentafelgrafiken</a></div>",
                             "<div class=\"menu_m\"><a href=\"vgtindex.htm\">Sondergrafiken</a></div>",
                             "<em>7 Verweise</em>"})
        EXPECT_TRUE(menu.contains(QLatin1String(line))) << line << qPrintable(menu);
    // Every chart the menu links lies in the html folder.
    for (const char* chart : {"ortswechsel_in_ahnentafel.", "abstammungslinien.", "ortswechsel_in_abstammungslinien."}) {
        // The search text ends with the dot because the file ending is left open. The file name is
        // then cut out from the hit up to the quote that closes the link.
        const qsizetype at = menu.indexOf(QLatin1String(chart));
        ASSERT_GE(at, 0) << chart;
        const QString file = menu.mid(at, menu.indexOf(u'"', at) - at);
        EXPECT_TRUE(QFileInfo::exists(folders.html + file)) << qPrintable(file);
    }
    // Twelve generations: a first chart of 3 (12 mod 9 + 12 div 9 = 4, limited), then ... the
    // index lists the proband's chart first as the proband's stem.
    const QString ancestors = read(QStringLiteral("atgindex.htm"));
    EXPECT_TRUE(ancestors.contains(QStringLiteral("Probandenstamm: <b>")));
    // The chart of the proband has the prefix at_p and a chart of a table person att_p, so charts
    // of the same person from the two sets do not overwrite each other.
    EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("at_p1.gif")));
    EXPECT_TRUE(read(QStringLiteral("atgtindex.htm")).contains(QStringLiteral("<a href=\"att_p3.gif\">")));
    const QString own2 = read(QStringLiteral("vgtindex.htm"));
    // In the html folder the user's chart gets an s before its name: eins.pdf becomes seins.pdf,
    // and zwei.pdf becomes szwei.pdf.
    EXPECT_TRUE(own2.contains(QStringLiteral("<a href=\"seins.pdf\">Person eins</a>"))) << qPrintable(own2);
    EXPECT_TRUE(own2.contains(QStringLiteral("<hr><em>2 Sondergrafiken</em>")));
    EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("szwei.pdf")));
    expectNoHiddenPerson(run);
}

// The tree pages show the list pages' compact entries: with preferred pictures a thumbnail
// before the name; a picture whose height is 0 (not a picture) shows none, and the page is
// written all the same.
TEST_F(TableSetsTest, TreeEntriesAreTheCompactEntriesWithTheirThumbnails) {
    const QString pictures = home_->path() + QStringLiteral("bilder/");
    QDir().mkpath(pictures);
    QImage image(60, 90, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The blank and the capital letter are there on purpose: on the site the picture is expected
    // as vater_2.jpg, in lower case and with an underscore.
    ASSERT_TRUE(image.save(pictures + QStringLiteral("Vater 2.jpg")));
    QFile broken(pictures + QStringLiteral("leer.jpg"));
    // Opening for writing and closing again leaves a file of no bytes. It exists, but no picture
    // can be read from it.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.close();
    // SetUp left the database open. It is closed while rows are appended to the media table and
    // opened again below.
    database->CloseDBank();
    // The hidden daughter gets the same picture as her father, person 2, so the name check at the
    // end also covers an entry that would have had a thumbnail.
    testsupport::appendRows(state().DatabaseDir, t::Medien,
                            {{{f::PN, 2}, {f::Folge, 1}, {f::Vorzug, "X"}, {f::Datei, "Vater 2.jpg"}},
                             {{f::PN, 1}, {f::Folge, 1}, {f::Vorzug, "X"}, {f::Datei, "leer.jpg"}},
                             {{f::PN, kTableSetHidden}, {f::Folge, 1}, {f::Vorzug, "X"}, {f::Datei, "Vater 2.jpg"}}});
    ASSERT_TRUE(openDatabase());
    // Set again after the second opening, in the same order as in SetUp.
    options.set(familydb::options::GenBiasBox, QStringLiteral("1"));
    options.set(QStringLiteral("mNFpic"), true);
    // The thumbnail height asked for, half of the 90 pixels of the source picture. It turns up as
    // the height attribute in the page.
    options.set(QStringLiteral("NFpCtr"), 45);
    options.set(QStringLiteral("JPGEdit"), pictures);
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    TreeSetRequest r = request({&siteopt::mNFB});
    // Person 1 has no children in the data. Starting from 3 the tree comes down to 2 and on to 1,
    // the two persons with picture rows, and would also meet the hidden daughter of 2.
    r.descendantProbands = {3};
    TreeSetRun run(*database, options, frame, r);
    run.WriteTreeSetMenu();
    run.WriteTreePageSets();
    const QString page = read(QStringLiteral("nfbaump3.htm"));
    EXPECT_TRUE(page.contains(QStringLiteral("<script type=\"text/javascript\" src=\"spica.js\"></script>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"images/vater_2.jpg\"><img src=\"images/vater_2.jpg\" height=\"45\"")))
        << qPrintable(page);
    EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("images/vater_2.jpg")));
    // Person 1's "picture" has no size: his entry is there, without a thumbnail.
    EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"P1\"></a>")));
    EXPECT_FALSE(page.contains(QStringLiteral("leer.jpg")));
    // Only the picture of person 2 is copied. The empty file of person 1 must not reach the site's
    // image folder either.
    EXPECT_EQ(QDir(folders.html + QStringLiteral("images/")).entryList(QDir::Files).size(), 1);
    expectNoHiddenPerson(run);
}

}  // namespace
