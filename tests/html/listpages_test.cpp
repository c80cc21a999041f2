// The short person forms and the list pages of a site: the Kekule list over a family whose
// grandfather had two marriages (the second one marked) so that his children are
// half-siblings who married each other's line (pedigree collapse), with a hidden
// grandmother and umlauts; page breaks at generation boundaries over a full pedigree; the
// descendant list; the top-ancestor section; and bad input (a proband without parents, an
// empty sex field, a picture whose height cannot be read, a person who is his own ancestor).
// A whole ancestor site is checked for links that lead nowhere.

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/compactentries.h"
#include "html/htmlsettings.h"
#include "html/listpages.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/siteprepare.h"
#include "html/siterun.h"
#include "html/tfhtml.h"
#include "html/topancestorpages.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "siterunfixture.h"
#include "support/keepsite.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Builds one row for the Ahnen table. A father or mother of 0 means that no such parent is known,
// and an empty birth text leaves the person without a date. Birth dates are written year first, as
// in 1880.01.01, unlike the marriage dates further down.
QVariantMap listPerson(int pn, int father, int mother, const char* sex, const QString& surname, const QString& given,
                       const QString& born) {
    return {{f::PN, pn},         {f::Vater, father},  {f::Mutter, mother}, {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, surname}, {f::VName, given},   {f::GebDat, born},   {f::Punt, QStringLiteral("nein")}};
}

// Builds one row for the Ehen table. enrM and enrF count the marriage within the life of the man
// and of the woman: Otto's marriage with Maria is his second and her first, so it is passed as 2
// and 1. The date is written day first.
QVariantMap listMarriage(int en, int man, int woman, int enrM, int enrF, const QString& date, const QString& kind = {},
                         const QString& text = {}) {
    return {{f::EN, en},       {f::PNM, man},     {f::PNF, woman},   {f::ENrM, enrM}, {f::ENrF, enrF},
            {f::V, "X"},       {f::Datum, date},  {f::MarriageKind, kind}, {f::Text, text}};
}

using sitetest::ReadSitePage;

// Every file of the folder tree joined, for "appears nowhere" checks.
QString allPages(const QString& folder) {
    // An empty result would satisfy any "appears nowhere" check, so the tests that use this also
    // look for text that must be there.
    QString all;
    for (const QString& page : sitetest::SitePages(folder))
        all += ReadSitePage(page);
    return all;
}

// Links of the pages below `folder` whose file or anchor is missing ("page -> target").
QStringList brokenLinks(const QString& folder) {
    // Works in two passes: the first gathers the anchors of every page, the second resolves the
    // links, because a link may point to a page that is read later. The src attribute is included,
    // so an absent image counts as broken just like an absent page.
    static const QRegularExpression ref(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    // Only name attributes count as anchors, on whatever tag they stand; an id attribute is not
    // seen here. A writer that changed to id anchors would make all its fragment links show up as
    // broken.
    static const QRegularExpression anchor(QStringLiteral("name=\"([^\"]+)\""));
    // Keyed by absolute path, the same form that the second pass builds for a link target, so that
    // a page and the links to it meet under one key.
    QHash<QString, QSet<QString>> anchors;
    QStringList pages;
    QDirIterator it(folder, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages << it.next();
    for (const QString& p : pages) {
        auto m = anchor.globalMatch(ReadSitePage(p));
        while (m.hasNext())
            anchors[QFileInfo(p).absoluteFilePath()].insert(m.next().captured(1));
    }
    QStringList broken;
    for (const QString& p : pages) {
        auto m = ref.globalMatch(ReadSitePage(p));
        while (m.hasNext()) {
            const QString target = m.next().captured(1);
            // Targets outside the site and script calls cannot be looked up on disk, and an empty
            // target names nothing. The test for http covers https as well.
            if (target.isEmpty() || target.startsWith(QStringLiteral("http")) || target.startsWith(QStringLiteral("mailto:")) ||
                target.startsWith(QStringLiteral("javascript:")))
                continue;
            // A target splits at its first number sign: kek000000.htm#P4 gives the file
            // kek000000.htm and the name P4. With #P4 alone the file part is empty, and the anchor
            // is looked up in the page that holds the link.
            const QString file = target.section(u'#', 0, 0);
            const QString name = target.section(u'#', 1);
            const QString path = file.isEmpty() ? QFileInfo(p).absoluteFilePath()
                                                : QFileInfo(QFileInfo(p).absolutePath() + u'/' + file).absoluteFilePath();
            // A target is broken when its file does not exist, or when it names an anchor that its
            // page lacks. Anchors are asked for in .htm files only. A page outside the folder was
            // not read in the first pass, so a link to an anchor in it counts as broken even if
            // the file exists.
            if (!QFileInfo::exists(path) || (!name.isEmpty() && path.endsWith(QStringLiteral(".htm")) &&
                                             !anchors.value(path).contains(name)))
                broken << QFileInfo(p).fileName() + QStringLiteral(" -> ") + target;
        }
    }
    return broken;
}

// Fixture that joins an empty family database with a site folder. A test fills the tables, opens
// the database, sets the options it needs and then calls a writer, either through kekuleList or
// with a ListPagesRun of its own. Rows that come after the first opening need CloseDBank before
// and openDatabase after them.
class ListPagesTest : public testsupport::HeadlessDbTest {
protected:
    // The base class has to go first, since home_, the options and the database state used below
    // come from it. The database is only created here, not opened, so that a test can still append
    // its rows.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // The privacy rule for living persons is on by default. A test that needs a person without
        // any dates to be printed has to switch it off for that check.
        options.set(QStringLiteral("oLeb"), true);
        options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
        // Set as plain text with a real umlaut. The pages are expected to show it with the umlaut
        // as a numeric entity, so the checks do not search for this exact string.
        options.set(QStringLiteral("PersUnt"), QStringLiteral("(Person unterdr\u00fcckt)"));
        options.set(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Berg"));
        options.set(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Anna"));
        options.set(QStringLiteral("mFrames"), false);
        folders = MakeSiteFolders(home_->path() + QStringLiteral("web/"), QStringLiteral("T"));
        QDir().mkpath(folders.images);
    }

    // Karl's parents Hans and Anna are half-siblings: both children of Otto, Hans by the
    // hidden Greta, Anna by Maria (Otto's second marriage, the marked one of that couple).
    void collapseFamily(const QList<QVariantMap>& more = {}) {
        // Person numbers equal the first Kekule number of each person: Karl 1, Hans 2, Anna 3,
        // Otto 4, Greta 5, Maria 7, Johann 8, Eva 9. Number 6 is free because place 6 is Otto
        // again, as Anna's father. Greta's birth in 1950 brings her under the privacy rule; the
        // other seven were born in 1880 or earlier. Tests depend on these numbers in anchors such
        // as P4.
        QList<QVariantMap> persons = {
            listPerson(1, 2, 3, "m", QStringLiteral("Berg"), QStringLiteral("Karl"), QStringLiteral("1880.01.01")),
            listPerson(2, 4, 5, "m", QStringLiteral("Berg"), QStringLiteral("Hans"), QStringLiteral("1850.01.01")),
            listPerson(3, 4, 7, "f", QStringLiteral("Berg"), QStringLiteral("Anna"), QStringLiteral("1855.01.01")),
            listPerson(4, 8, 9, "m", QStringLiteral("Berg"), QStringLiteral("Otto"), QStringLiteral("1820.01.01")),
            listPerson(5, 0, 0, "f", QStringLiteral("Geheim"), QStringLiteral("Greta"), QStringLiteral("1950.01.01")),
            listPerson(7, 0, 0, "f", QStringLiteral("Müller"), QStringLiteral("Maria"), QStringLiteral("1825.01.01")),
            listPerson(8, 0, 0, "m", QStringLiteral("Berg"), QStringLiteral("Johann"), QStringLiteral("1790.01.01")),
            listPerson(9, 0, 0, "f", QStringLiteral("Weiß"), QStringLiteral("Eva"), QStringLiteral("1795.01.01"))};
        // Extra persons share the table with the family above, so their numbers must not be 1 to 5
        // or 7 to 9.
        persons << more;
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, persons);
        // Otto has two marriages, with Greta as his first and with Maria as his second. Hans and
        // Anna, a child of each, are themselves married in row 1, which is what makes Otto, Johann
        // and Eva appear twice among Karl's ancestors.
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                                {listMarriage(1, 2, 3, 1, 1, QStringLiteral("01.05.1878")),
                                 listMarriage(2, 4, 5, 1, 1, QStringLiteral("01.01.1849")),
                                 listMarriage(3, 4, 7, 2, 1, QStringLiteral("02.02.1854")),
                                 listMarriage(4, 8, 9, 1, 1, QStringLiteral("03.03.1818"))});
        // A fatal assertion needs a function that returns void, so this helper cannot hand back a
        // result. It ends only the helper; the calling test goes on.
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
    }
    // Generations counted from 1 for the proband, as the settings have it.
    bool openDatabase() {
        // The option is set after each opening, so a test that closes and reopens the database
        // gets the same counting. With it the proband is generation 1, and Otto at place 4 is
        // printed in generation 03.
        const bool ok = HeadlessDbTest::openDatabase();
        options.set(familydb::options::GenBiasBox, QStringLiteral("1"));
        return ok;
    }

    // The request of an ancestor site of Karl into `mainPath` (made), theme "Berg".
    SiteRunRequest ancestorSiteRequest(const QString& mainPath) {
        // Starts from the default window settings and overrides only the path and the title.
        // Callers switch on further boxes in request.window afterwards, before they pass the
        // request to SiteRun. The pages then stand below mainPath in Berg/html/, the folder named
        // after the theme.
        SiteRunRequest request;
        QDir().mkpath(mainPath);
        request.window = DefaultHtmlSettings(home_->path() + QStringLiteral("prog/"), state().DatabaseDir,
                                             QStringLiteral("Familie Berg"));
        request.window.texts[QStringLiteral("PathEdit")] = mainPath;
        request.window.texts[QStringLiteral("TitEdit")] = QStringLiteral("Familie Berg");
        request.runType = RunAncestors;
        // Number 1 is Karl, so the caller must have filled the database with collapseFamily.
        request.runValue = 1;
        request.currentPN = 1;
        request.theme = QStringLiteral("Berg");
        // Date and time are fixed texts, so nothing in the request depends on the clock.
        request.today = QStringLiteral("15.12.2026");
        request.time = QStringLiteral("10:00:00");
        request.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
        return request;
    }

    // Collects the ancestors as pairs of Kekule number and person, up to the given number of
    // generations with the proband as the first. Ten generations reach at most place 1023. A
    // person met on two lines comes back once for each place, and it is left to the list writer to
    // recognise him.
    QList<KekuleRow> ancestors(int proband, int generations = 10) {
        QList<std::pair<double, int>> walk;
        // A failed walk is reported without leaving the function, because the fatal form of the
        // check is not allowed in a function that returns a value.
        EXPECT_TRUE(CollectKekuleAncestors(*database, proband, generations, 1, walk));
        QList<KekuleRow> rows;
        for (const auto& [kek, pn] : walk)
            rows.append({kek, pn, 0, -1});
        return rows;
    }

    // Writes the Kekule list of `rows` into the site folder; the pages' text by file name.
    KekuleListResult kekuleList(QList<KekuleRow> rows, bool withSiblings = false, int runValue = 1) {
        // Frame, entries and compact entries are built anew on each call, so they pick up the
        // options and links as they stand now. Both have to be set before the call; a change made
        // afterwards reaches only the next list.
        PageFrame frame(folders, frameSettings());
        frame.setPageFolder(folders.html);
        PersonEntries entries(*database, options, links, 1, runValue);
        CompactEntries compact(*database, options, entries, links);
        ListPagesRun run{*database, options, frame, entries, compact, {}, {}};
        return WriteKekuleList(run, rows, withSiblings, runValue);
    }
    // Reads the frames box at the time of the call, so a test that wants frames has to set mFrames
    // before it builds its PageFrame.
    FrameSettings frameSettings() const {
        FrameSettings s;
        s.frames = options.checked(QStringLiteral("mFrames"));
        s.mode = 1;
        s.runValue = 1;
        return s;
    }
    QString page(const QString& name) const { return ReadSitePage(folders.html + name); }

    SiteFolders folders;
    // Empty unless a test assigns it, and then names in the lists carry no link to a person page.
    SiteLinkTables links;
};

// ---- Kekule list

TEST_F(ListPagesTest, RepeatedPersonsLinkToTheirFirstNumberAndTheirAncestorsBecomeImplexRanges) {
    // Hans leads to Otto at 4 and Anna leads to him again at 6. His parents Johann and Eva thus
    // stand at 8 and 9 and once more at 12 and 13.
    collapseFamily();
    options.set(QStringLiteral("mImplex"), true);
    const KekuleListResult r = kekuleList(ancestors(1));
    const QString p = page(QStringLiteral("kek000000.htm"));
    // Otto stands at 4 and again at 6: the first carries his anchor, the second refers to it.
    EXPECT_TRUE(p.contains(QStringLiteral("<span><a name=\"P4\"></a><b>Berg</b> Otto"))) << qPrintable(p);
    // The line begins with the generation and the place: 6 lies between 4 and 7, so its generation
    // is 03. After the equals sign comes the number of Otto's first place, which is the link.
    EXPECT_TRUE(p.contains(QStringLiteral("<br><b>03&nbsp;&nbsp;6</b> = <a href=\"kek000000.htm#P4\"><b>4</b></a>&nbsp;"
                                          "<b>Berg</b> Otto")))
        << qPrintable(p);
    // Otto's parents above his second place: one range line, not two references.
    EXPECT_TRUE(p.contains(QStringLiteral("<br><b>04&nbsp;&nbsp;12 ... 13 = Implex</b><br>&nbsp;"))) << qPrintable(p);
    // A line of its own for place 12 would close the bold type right after the number. In the
    // range line the number is followed by dots, so it does not match here.
    EXPECT_FALSE(p.contains(QStringLiteral("&nbsp;&nbsp;12</b>")));
    // One range line stands for both places, 12 and 13; the counter counts lines, not places.
    EXPECT_EQ(r.implexLines, 1);
    // The hidden grandmother is the placeholder only, also in the marriage lines.
    EXPECT_FALSE(allPages(folders.html).contains(QStringLiteral("Geheim")));
    EXPECT_FALSE(allPages(folders.html).contains(QStringLiteral("Greta")));
    EXPECT_TRUE(p.contains(QStringLiteral("(Person unterdr&#252;ckt)"))) << qPrintable(p);
    // 8 persons on 11 places.
    EXPECT_EQ(r.persons, 8);
    // The places are 1 to 9, 12 and 13, which makes 11. Three of them, 6, 12 and 13, repeat a
    // person, so the implex is 3 of 11, or 27.27 percent, printed with a decimal comma in the
    // index.
    EXPECT_EQ(r.positions, 11);
    const QString index = page(QStringLiteral("kekindex.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral("<hr><i>8 Personen<br>11 belegte Ahnentafelpl&#228;tze<br>27,27% Implex</i>")))
        << qPrintable(index);
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"kek000000.htm#gen4\">4. Generation</a>")));
    // Only the list pages are written here, so links to other parts of a site have no file behind
    // them. The filter keeps the links from one list page to another, anchors included.
    EXPECT_TRUE(brokenLinks(folders.html).filter(QStringLiteral("-> kek")).isEmpty())
        << qPrintable(brokenLinks(folders.html).join(u'\n'));
}

// The same family with the range lines off: places 12 and 13 each get a line that points to Johann
// at 8 and to Eva at 9. The option decides only how a repeated line is shown, not whether it is
// recognised.
TEST_F(ListPagesTest, WithoutImplexEveryRepeatedPlaceRefersToItsFirstNumber) {
    collapseFamily();
    options.set(QStringLiteral("mImplex"), false);
    kekuleList(ancestors(1));
    const QString p = page(QStringLiteral("kek000000.htm"));
    EXPECT_FALSE(p.contains(QStringLiteral("Implex</b>")));
    EXPECT_TRUE(p.contains(QStringLiteral("&nbsp;&nbsp;12</b> = <a href=\"kek000000.htm#P8\"><b>8</b></a>&nbsp;")))
        << qPrintable(p);
    EXPECT_TRUE(p.contains(QStringLiteral("&nbsp;&nbsp;13</b> = <a href=\"kek000000.htm#P9\"><b>9</b></a>&nbsp;")));
}

TEST_F(ListPagesTest, AReferenceLeavesTheNameUnlinkedAndTheFirstPlaceLinked) {
    collapseFamily();
    // Every visible person has a page: the work table of a numbering.
    SiteNumbering numbering(*database, false);
    // The work table is filled by hand in place of a full site run. Greta, number 5, gets no row
    // and so no page. All seven rows carry Lfd 0, and the expected links lead to p000000.htm.
    numbering.open();
    {
        db::Table* w = numbering.workTable();
        for (int pn : {1, 2, 3, 4, 7, 8, 9}) {
            w->append();
            w->setValue(f::PN, pn);
            w->setValue(f::Lfd, 0);
            w->post();
        }
    }
    // Taken once the rows are posted, and before kekuleList, which hands the tables to
    // PersonEntries when it builds them.
    links = numbering.linkTables();
    kekuleList(ancestors(1));
    const QString p = page(QStringLiteral("kek000000.htm"));
    EXPECT_TRUE(p.contains(QStringLiteral("<span><a name=\"P4\"></a><a href=\"p000000.htm#P4\"><b>Berg</b> Otto</a>")))
        << qPrintable(p);
    // At place 6 only the number 4 is a link; the name follows directly after the closed link,
    // without one of its own. Otto's page is reached through his first place.
    EXPECT_TRUE(p.contains(QStringLiteral("<b>4</b></a>&nbsp;<b>Berg</b> Otto, ")));
    // Fathers carry the couple's marriage below their line.
    EXPECT_TRUE(p.contains(QStringLiteral("<br>&nbsp;&nbsp;<b class=\"ehe\">")));
    EXPECT_TRUE(p.contains(QStringLiteral("1878")));
    EXPECT_TRUE(p.contains(QStringLiteral("M&#252;ller"))) << "umlauts as entities";
}

TEST_F(ListPagesTest, PagesBreakOnlyAtGenerationBoundaries) {
    // A full pedigree of five generations: PN 100 + Kekule number.
    QList<QVariantMap> persons;
    // Place k has its father at 2k and its mother at 2k + 1, so number 105 gets the parents 110
    // and 111. Places 16 to 31 are the fifth generation and have no parents. Even places are male
    // and odd ones female, which makes the proband a woman.
    for (int k = 1; k <= 31; ++k)
        persons << listPerson(100 + k, k < 16 ? 100 + 2 * k : 0, k < 16 ? 101 + 2 * k : 0, k % 2 == 0 ? "m" : "f",
                              QStringLiteral("Stamm"), QStringLiteral("P%1").arg(k), QStringLiteral("1800.01.01"));
    testsupport::appendRows(state().DatabaseDir, t::Ahnen, persons);
    ASSERT_TRUE(openDatabase());
    struct Case {
        const char* what;
        int generations;
        int pages;
    };
    // 1 + 2 + 4 = 7 entries and 8 more stay on the first page (the break waits for the
    // generation boundary); the 16 of generation 5 begin the second.
    for (const Case& c : {Case{"three generations: one page", 3, 1}, Case{"four generations: one page", 4, 1},
                          Case{"five generations: two pages", 5, 2}}) {
        // Each case starts without pages of an earlier one. Otherwise a leftover kek000001.htm
        // could upset the check that a one-page list has no second page.
        QDir(folders.html).removeRecursively();
        const KekuleListResult r = kekuleList(ancestors(101, c.generations));
        EXPECT_EQ(r.pages, c.pages) << c.what;
        const QString first = page(QStringLiteral("kek000000.htm"));
        // Compares two truth values: the anchor of generation 4 must be there with four or five
        // generations and must be absent with three.
        EXPECT_TRUE(first.contains(QStringLiteral("name=\"gen4\"")) == (c.generations >= 4)) << c.what;
        if (c.pages == 1) {
            EXPECT_FALSE(first.contains(QStringLiteral("(Forts.)"))) << c.what;
            EXPECT_FALSE(first.contains(QStringLiteral("arrowdn.gif"))) << c.what;
            EXPECT_FALSE(QFile::exists(folders.html + QStringLiteral("kek000001.htm"))) << c.what;
        } else {
            const QString second = page(QStringLiteral("kek000001.htm"));
            EXPECT_TRUE(second.contains(QStringLiteral("Ahnenliste nach Kekule (Forts.)"))) << c.what;
            EXPECT_TRUE(second.contains(QStringLiteral("name=\"gen5\""))) << c.what;
            EXPECT_FALSE(first.contains(QStringLiteral("name=\"gen5\""))) << c.what;
            // The two pages link each other, forward to r0 on the second and back to r1 on the
            // first. The check with brokenLinks below then shows that both anchors really exist.
            EXPECT_TRUE(first.contains(QStringLiteral("<a href=\"kek000001.htm#r0\">"))) << c.what;
            EXPECT_TRUE(second.contains(QStringLiteral("<a href=\"kek000000.htm#r1\">"))) << c.what;
            EXPECT_TRUE(brokenLinks(folders.html).filter(QStringLiteral("-> kek")).isEmpty())
                << qPrintable(brokenLinks(folders.html).join(u'\n'));
        }
    }
}

TEST_F(ListPagesTest, BadInputStillGivesAList) {
    // Three small families stand beside the usual one, each used as the start of a list of its
    // own. In the last one 40 has the father 41 and 41 has the father 40, so going up from 40
    // gives 40, 41, 40 and so on without end.
    collapseFamily({// a proband without parents
                    listPerson(20, 0, 0, "m", QStringLiteral("Allein"), QStringLiteral("Adam"), QStringLiteral("1900.01.01")),
                    // a father whose sex is unknown ("u"), married to the mother
                    listPerson(30, 31, 32, "f", QStringLiteral("Kind"), QStringLiteral("Karla"), QStringLiteral("1900.01.01")),
                    listPerson(31, 0, 0, "u", QStringLiteral("Vater"), QStringLiteral("Veit"), QStringLiteral("1870.01.01")),
                    listPerson(32, 0, 0, "f", QStringLiteral("Mutter"), QStringLiteral("Mia"), QStringLiteral("1872.01.01")),
                    // a person who is his own grandfather
                    listPerson(40, 41, 0, "m", QStringLiteral("Schleife"), QStringLiteral("Sepp"), QStringLiteral("1900.01.01")),
                    listPerson(41, 40, 0, "m", QStringLiteral("Schleife"), QStringLiteral("Sven"), QStringLiteral("1870.01.01"))});
    // The marriage of the father with the empty sex field.
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Ehen, {listMarriage(9, 31, 32, 1, 1, QStringLiteral("04.04.1899"))});
    ASSERT_TRUE(openDatabase());

    // The proband with his siblings, but he has no parents: he stands alone.
    kekuleList(ancestors(20), true);
    EXPECT_TRUE(page(QStringLiteral("kek000000.htm")).contains(QStringLiteral("<b>01 1</b> <b>Allein</b> Adam")))
        << qPrintable(page(QStringLiteral("kek000000.htm")));

    // The place, not the sex field, makes the father: his marriage line is there.
    QDir(folders.html).removeRecursively();
    kekuleList(ancestors(30));
    const QString father = page(QStringLiteral("kek000000.htm"));
    EXPECT_TRUE(father.contains(QStringLiteral("<b>Vater</b> Veit"))) << qPrintable(father);
    // The year 1899 occurs in the data only as the date of this marriage, so finding it proves
    // that the marriage line was written.
    EXPECT_TRUE(father.contains(QStringLiteral("1899"))) << qPrintable(father);

    // The ancestry loop ends; each person once under its first number.
    QDir(folders.html).removeRecursively();
    const KekuleListResult loop = kekuleList(ancestors(40));
    // Place 1 is 40, place 2 is 41 and place 4 would be 40 again. The limit of 3 allows that
    // repeated place to be counted or not, but nothing above it.
    EXPECT_LE(loop.positions, 3);
    EXPECT_TRUE(page(QStringLiteral("kek000000.htm")).contains(QStringLiteral("<b>Schleife</b> Sven")));
}

TEST_F(ListPagesTest, TheProbandWithHisHalfSiblingsAndTheirMarriages) {
    // Lotte has the same parents as Karl, numbers 2 and 3. Siblings are listed at the proband's
    // own place, so both lines are expected to begin with generation 01 and place 1.
    collapseFamily({listPerson(11, 2, 3, "f", QStringLiteral("Berg"), QStringLiteral("Lotte"), QStringLiteral("1882.01.01"))});
    kekuleList(ancestors(1), true);
    const QString p = page(QStringLiteral("kek000000.htm"));
    EXPECT_TRUE(p.contains(QStringLiteral("<br><b>01 1</b> <b>Berg</b> Karl"))) << qPrintable(p);
    EXPECT_TRUE(p.contains(QStringLiteral("<br><b>01 1</b> <b>Berg</b> Lotte"))) << qPrintable(p);
    EXPECT_TRUE(p.contains(QStringLiteral("<br>&nbsp;<br>")));
}

TEST_F(ListPagesTest, StemListsEndAStemAtAPersonListedBefore) {
    collapseFamily();
    // kekuleList writes only the Kekule list, so the objects are put together here in the same
    // order: the frame with its page folder, the entries, the compact entries built on them, and
    // the run that ties them together.
    PageFrame frame(folders, frameSettings());
    frame.setPageFolder(folders.html);
    PersonEntries entries(*database, options, links, 1, 11);
    CompactEntries compact(*database, options, entries, links);
    ListPagesRun run{*database, options, frame, entries, compact, {}, {}};
    // The proband's father stem, then Anna's: her father Otto stood at 4 and ends her stem.
    const QList<StemEntry> stems = {{QStringLiteral("Berg"), 1, 1}, {QStringLiteral("Berg"), 3, 3},
                                    {QStringLiteral("Müller"), 7, 7}};
    EXPECT_EQ(WriteStemList(run, stems, 0, false, 10), 1);
    const QString p = page(QStringLiteral("alv000000.htm"));
    EXPECT_TRUE(p.contains(QStringLiteral("<h3><span><a name=\"r1\"></a>Berg (Probandenstamm)</span></h3>"))) << qPrintable(p);
    EXPECT_TRUE(p.contains(QStringLiteral("<dd><b>04&nbsp;&nbsp;8</b>&nbsp;&nbsp;<span><a name=\"P8\"></a><b>Berg</b> Johann")));
    EXPECT_TRUE(p.contains(QStringLiteral("<dd><b>03&nbsp;&nbsp;6</b>&nbsp;&nbsp;= <a href=\"alv000000.htm#P4\"><b>4</b></a>&nbsp;"
                                          "<b>Berg</b> Otto")))
        << qPrintable(p);
    // Place 12 is Otto's father as seen from Anna's side. He is already listed at 8 in the first
    // stem, so nothing may follow the reference to Otto.
    EXPECT_FALSE(p.contains(QStringLiteral("&nbsp;12</b>"))) << "the stem ends at the reference";
    EXPECT_TRUE(p.contains(QStringLiteral("<a name=\"r2\"></a>")));
    EXPECT_FALSE(p.contains(QStringLiteral("Greta")));
    const QString index = page(QStringLiteral("alvindex.htm"));
    // The anchors r1, r2 and r3 follow the order of the entries, so Müller as the third one is
    // reached at r3.
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"alv000000.htm#r3\">M&#252;ller</a>"))) << qPrintable(index);
    EXPECT_TRUE(index.contains(QStringLiteral("<hr><i>2 St&#228;mme<br>")));
    EXPECT_TRUE(brokenLinks(folders.html).filter(QStringLiteral("-> alv")).isEmpty())
        << qPrintable(brokenLinks(folders.html).join(u'\n'));
}

// ---- compact entries

TEST_F(ListPagesTest, CompactEntriesAndMarriageLines) {
    collapseFamily({listPerson(50, 0, 0, "m", QStringLiteral("Ohne"), QStringLiteral("Daten"), QString())});
    PersonEntries entries(*database, options, links, 1, 1);
    CompactEntries compact(*database, options, entries, links);
    // No dates and no options: the name alone, no trailing comma (with the privacy rule of
    // living persons off, since a person without dates counts as living).
    options.set(QStringLiteral("oLeb"), false);
    EXPECT_EQ(compact.CompactPersonEntry(50, folders.html, folders.images), QStringLiteral("<b>Ohne</b> Daten"));
    // The rule must be on again before the next checks, because Greta turns into the placeholder
    // only under it.
    options.set(QStringLiteral("oLeb"), true);
    // A hidden person is the placeholder, nothing else.
    EXPECT_EQ(compact.CompactPersonEntry(5, folders.html, folders.images), QStringLiteral("(Person unterdr&#252;ckt)"));
    EXPECT_EQ(compact.CompactCellEntry(5), QStringLiteral("(Person unterdr&#252;ckt)"));
    EXPECT_TRUE(compact.CompactPersonEntry(7, folders.html, folders.images).startsWith(QStringLiteral("<b>M&#252;ller</b> Maria, ")));

    struct Case {
        const char* what;
        CompactMarriage m;
        QString sex;
        int count;
        bool withPartner;
        QString expected;  // "*" + text: the line contains it; "^" + text: begins with it
    };
    // These values are matched to the fields by position: man, woman, the number of the marriage
    // for each of them, the date, and at the end the kind letter and the free text. A field added
    // in the middle of CompactMarriage would shift all that follow.
    CompactMarriage divorced{0, 4, 7, 2, 1, QStringLiteral("02.02.1854"), {}, {}, {}, {}, QStringLiteral("S"), {}};
    CompactMarriage otherKind{0, 4, 7, 1, 1, QStringLiteral("02.02.1854"), {}, {}, {}, {}, QStringLiteral("K"), {}};
    // Person 50 has no partner number in this and the next two marriages. What can be printed then
    // depends on the date and the free text alone.
    CompactMarriage noPartnerNoDate{0, 50, 0, 1, 0, {}, {}, {}, {}, {}, {}, {}};
    CompactMarriage unknownText{0, 50, 0, 1, 0, QStringLiteral("01.01.1900"), {}, {}, {}, {}, {}, QStringLiteral("unbekannt")};
    // The free text stands in for a partner who has no number: its first word is set bold like a
    // surname, and the plus sign before 1930 becomes a dagger.
    CompactMarriage namedText{0, 50, 0, 1, 0, QStringLiteral("01.01.1900"), {}, {}, {}, {}, {}, QStringLiteral("Huber Maria +1930")};
    CompactMarriage hiddenPartner{0, 4, 5, 1, 1, QStringLiteral("01.01.1849"), {}, {}, {}, {}, {}, {}};
    options.set(QStringLiteral("KindGrp"), 1);
    // The sex tells from whose side the marriage is read. For "m" the partner is the woman, and
    // for "f" it is the man, so the divorced marriage of 4 and 7 shows Otto when it is read from
    // Maria's side.
    const QList<Case> cases = {
        {"divorced: ends with a point", divorced, QStringLiteral("m"), 1, false, QStringLiteral("$.")},
        {"ordinals 2/1", divorced, QStringLiteral("m"), 1, false, QStringLiteral("*&nbsp;2/1</b>")},
        {"another kind letter inside the sign", otherKind, QStringLiteral("m"), 1, false, QStringLiteral("*&nbsp;K</b>")},
        {"no date and no partner: empty", noPartnerNoDate, QStringLiteral("m"), 1, true, QString()},
        {"\"unbekannt\" with one marriage", unknownText, QStringLiteral("m"), 1, true, QStringLiteral("!unbekannt")},
        {"memo partner, first word bold", namedText, QStringLiteral("m"), 1, true, QStringLiteral("*<b>Huber</b> Maria &dagger;1930")},
        {"the partner with his name", divorced, QStringLiteral("f"), 1, true, QStringLiteral("*<b>Berg</b> Otto")},
        {"a hidden partner: the placeholder only", hiddenPartner, QStringLiteral("m"), 1, true,
         QStringLiteral("*</b>&nbsp;(Person unterdr&#252;ckt)")},
    };
    for (const Case& c : cases) {
        const QString line = compact.CompactMarriageLine(c.m, c.sex, c.count, c.withPartner);
        // The first character of the expected text picks the check: a dollar sign asks for the end
        // of the line, an exclamation mark for text that must not occur, and the star for text
        // that must occur somewhere. An empty expectation asks for an empty line. "$." thus wants
        // a line that ends with a point.
        if (c.expected.isEmpty())
            EXPECT_TRUE(line.isEmpty()) << c.what << ": " << qPrintable(line);
        else if (c.expected.startsWith(u'$'))
            EXPECT_TRUE(line.endsWith(c.expected.mid(1))) << c.what << ": " << qPrintable(line);
        else if (c.expected.startsWith(u'!'))
            EXPECT_FALSE(line.contains(c.expected.mid(1))) << c.what << ": " << qPrintable(line);
        else
            EXPECT_TRUE(line.contains(c.expected.mid(1))) << c.what << ": " << qPrintable(line);
        EXPECT_FALSE(line.contains(QStringLiteral("Greta"))) << c.what;
    }
}

TEST_F(ListPagesTest, ThumbnailSizes) {
    struct Case {
        const char* what;
        int w, h, option;
        bool shown;
        int width, height;
    };
    // At 40 high, 80 by 60 becomes 53 wide, since 80 * 40 / 60 is 53.3. The panorama would become
    // 400 wide, but 3 * 40 allows only 120, which brings its height down to 12. The picture 25
    // high is not enlarged.
    for (const Case& c : {Case{"a usual picture gets the option height", 80, 60, 40, true, 53, 40},
                          Case{"a picture 25 high keeps its height", 100, 25, 40, true, 100, 25},
                          Case{"a panorama is held to three times the height", 1000, 100, 40, true, 120, 12},
                          Case{"height 0: no proportion, no thumbnail", 100, 0, 40, false, 0, 0},
                          Case{"width 0: no thumbnail", 0, 100, 40, false, 0, 0}}) {
        // Starting from -1 shows that the function sets both values even when it refuses the
        // picture; the last two cases expect 0 and 0.
        int w = -1, h = -1;
        EXPECT_EQ(ThumbnailSize(c.w, c.h, c.option, w, h), c.shown) << c.what;
        EXPECT_EQ(w, c.width) << c.what;
        EXPECT_EQ(h, c.height) << c.what;
    }
}

TEST_F(ListPagesTest, PreferredPicturesAreCopiedAndOneWithoutSizeIsLeftOut) {
    collapseFamily();
    // The picture lies in a subfolder, while the JPGEdit option set below names the folder above
    // it and the table holds the bare file name. The search therefore has to go below the option's
    // folder.
    const QString pictures = home_->path() + QStringLiteral("bilder/sub/");
    QDir().mkpath(pictures);
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(pictures + QStringLiteral("Otto Berg.jpg")));
    // The name ends in .jpg but the content is plain text, so no height can be read from it.
    QFile broken(pictures + QStringLiteral("kaputt.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("kein Bild");
    broken.close();
    // The four rows cover one readable picture, one that is no image, one whose name leads out of
    // the picture folder, and the hidden Greta with the same readable file as Otto.
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Medien,
                            {{{f::PN, 4}, {f::Folge, 1}, {f::Vorzug, "X"}, {f::Datei, "Otto Berg.jpg"}},
                             {{f::PN, 8}, {f::Folge, 1}, {f::Vorzug, "X"}, {f::Datei, "kaputt.jpg"}},
                             {{f::PN, 9}, {f::Folge, 1}, {f::Vorzug, "X"}, {f::Datei, "../../geheim.jpg"}},
                             {{f::PN, 5}, {f::Folge, 1}, {f::Vorzug, "X"}, {f::Datei, "Otto Berg.jpg"}}});
    ASSERT_TRUE(openDatabase());
    options.set(QStringLiteral("mNFpic"), true);
    options.set(QStringLiteral("NFpCtr"), 40);
    options.set(QStringLiteral("JPGEdit"), home_->path() + QStringLiteral("bilder/"));
    PersonEntries entries(*database, options, links, 1, 1);
    CompactEntries compact(*database, options, entries, links);
    // The copy gets a web name, in lower case and with an underscore for the blank, and both the
    // link and the image use it. The picture of 120 by 90 is shown 40 high, as NFpCtr asks.
    const QString otto = compact.CompactPersonEntry(4, folders.html, folders.images);
    EXPECT_TRUE(otto.startsWith(QStringLiteral("<a href=\"images/otto_berg.jpg\"><img src=\"images/otto_berg.jpg\" "
                                               "height=\"40\" alt=\"Bild: otto_berg.jpg\"></a> <b>Berg</b> Otto")))
        << qPrintable(otto);
    EXPECT_TRUE(QFile::exists(folders.images + QStringLiteral("otto_berg.jpg")));
    // Height 0 (not a picture): the entry without a thumbnail.
    EXPECT_TRUE(compact.CompactPersonEntry(8, folders.html, folders.images).startsWith(QStringLiteral("<b>Berg</b> Johann")));
    // A name that climbs out of the picture folder finds nothing there.
    EXPECT_TRUE(compact.CompactPersonEntry(9, folders.html, folders.images).startsWith(QStringLiteral("<b>Wei")));
    // A hidden person shows no picture.
    EXPECT_EQ(compact.PreferredThumbnail(5, folders.html, folders.images, QString()), QString());
    // Only Otto's picture may have been copied. The unreadable file has to stay out of the site
    // folder too, not just out of the entry.
    EXPECT_EQ(QDir(folders.images).entryList(QDir::Files).size(), 1);
}

// ---- descendant list

TEST_F(ListPagesTest, DescendantListHeadingsParentsLinesAndIndex) {
    collapseFamily();
    PageFrame frame(folders, frameSettings());
    frame.setPageFolder(folders.html);
    PersonEntries entries(*database, options, links, 2, 0);
    CompactEntries compact(*database, options, entries, links);
    ListPagesRun run{*database, options, frame, entries, compact, {}, {}};
    // Each row starts with the person and the generation: Johann 1, Otto 2, Hans and Anna 3, Karl
    // 4. Number 99 is not in the database and has to be passed over.
    const QList<DescendantRow> rows = {{8, 1, 1, QStringLiteral("a")}, {4, 2, 1, QStringLiteral("b")},
                                       {2, 3, 0, QStringLiteral("c")}, {3, 3, 1, QStringLiteral("d")},
                                       {1, 4, 0, QStringLiteral("e")}, {99, 0, 0, QStringLiteral("skipped")}};
    WriteDescendantList(run, rows, 0);
    const QString p = page(QStringLiteral("nfg000000.htm"));
    EXPECT_TRUE(p.contains(QStringLiteral("<a name=\"gen1\"></a>1. Generation"))) << qPrintable(p);
    EXPECT_TRUE(p.contains(QStringLiteral("<a name=\"gen3\"></a>3. Generation")));
    EXPECT_TRUE(p.contains(QStringLiteral("Nicht-weiterf&#252;hrende Personen:")));
    EXPECT_TRUE(p.contains(QStringLiteral("Weiterf&#252;hrende Personen:")));
    // The line names both parents, which is needed because Otto has children from two marriages.
    // This one belongs to Anna, his child with Maria.
    EXPECT_TRUE(p.contains(QStringLiteral("<br>&bull;&nbsp;<b>Kinder</b> von <b>Berg</b> Otto und <b>M&#252;ller</b> Maria<br>")))
        << qPrintable(p);
    EXPECT_FALSE(p.contains(QStringLiteral("Stamm ")));
    const QString index = page(QStringLiteral("nfgindex.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"nfg000000.htm#gen4\">4. Generation</a>"))) << qPrintable(index);
    // The 4 agrees with the four generations and the 5 with the rows whose person exists; number
    // 99 is not counted.
    EXPECT_TRUE(index.contains(QStringLiteral("<hr><em>4 Verweise (zu 5 Personen)</em>"))) << qPrintable(index);
}

// The generation index: Karl descends from Johann through both his parents (half-siblings),
// so he stands once in the fourth generation with his two lines counted.
TEST_F(ListPagesTest, GenerationIndexCountsTheLinesOfDescentOfAPerson) {
    collapseFamily();
    // The result table is written and closed in a block of its own, so that the work tables are
    // gone before the same file is opened again as a plain table below.
    const QString path = state().DatabaseDir + QStringLiteral("@Nachfahren.db");
    {
        reports::ListWorkTables work(*database);
        work.createResultTable(path);
        // Only the person number is filled in, so the generations and the lines of descent have to
        // come from the family data.
        for (int pn : {8, 4, 2, 3, 1}) {
            work.listTable()->append();
            work.listTable()->setValue(f::PN, pn);
            work.listTable()->post();
        }
        work.closeListTable();
    }
    db::Table table;
    table.setDatabaseName(state().DatabaseDir);
    table.setTableName(QStringLiteral("@Nachfahren.db"));
    table.open();
    PageFrame frame(folders, frameSettings());
    frame.setPageFolder(folders.html);
    PersonEntries entries(*database, options, links, 2, 0);
    CompactEntries compact(*database, options, entries, links);
    ListPagesRun run{*database, options, frame, entries, compact, {}, {}};
    EXPECT_EQ(WriteGenerationIndex(run, table), 5);
    const QString p = page(QStringLiteral("nfgreg000000.htm"));
    EXPECT_TRUE(p.contains(QStringLiteral("<h2 align=\"center\">Personen-Verzeichnis zu Index nach Nachfahren-Generationen</h2>")))
        << qPrintable(p);
    EXPECT_TRUE(p.contains(QStringLiteral("<a name=\"gen1\"></a>1. Nachfahren-Generation")));
    EXPECT_TRUE(p.contains(QStringLiteral("<b>Berg</b> Karl")));
    EXPECT_TRUE(p.contains(QStringLiteral("&nbsp;<b>(2x)</b><br>")));
    // Karl is listed once although two lines lead to him; the mark (2x) carries the second one.
    EXPECT_EQ(p.count(QStringLiteral("<b>Berg</b> Karl")), 1);
    // Hans and Anna share the third generation; the order is by name.
    EXPECT_LT(p.indexOf(QStringLiteral("<b>Berg</b> Anna")), p.indexOf(QStringLiteral("<b>Berg</b> Hans")));
    const QString index = page(QStringLiteral("nfgregindex.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"nfgreg000000.htm#gen4\">4. Nachfahren-Generation</a>")));
    // Four persons fill one place each and Karl fills two, which makes 6 places for 5 persons. One
    // place in 6 is a repetition, hence 16.67 percent.
    EXPECT_TRUE(index.contains(QStringLiteral("<hr><i>5 Personen</i><br><i>6 belegte Stammbaumpl&auml;tze</i><br><i>16,67% "
                                              "Implex</i>")))
        << qPrintable(index);
    EXPECT_FALSE(allPages(folders.html).contains(QStringLiteral("Greta")));
}

// A query site with the generation register: the index pages are written, the footers and the
// navigation bar lead to them, and nothing links a page that is not there.
TEST_F(ListPagesTest, AQuerySiteWithTheGenerationIndexHasNoBrokenLinks) {
    collapseFamily();
    // The site run gets its settings from this object through DialogSiteSettings. It is bound to
    // the state of the open database before values are set.
    auto einst = std::make_unique<TFEinst>();
    einst->store().bindDatabaseState(state());
    einst->setValue(QStringLiteral("mVorspann"), true);
    einst->setValue(QStringLiteral("mGenReg"), true);
    SiteRunRequest request;
    const QString mainPath = home_->path() + QStringLiteral("webreg/");
    QDir().mkpath(mainPath);
    request.window = DefaultHtmlSettings(home_->path() + QStringLiteral("prog/"), state().DatabaseDir,
                                         QStringLiteral("Familie Berg"));
    request.window.texts[QStringLiteral("PathEdit")] = mainPath;
    request.window.texts[QStringLiteral("TitEdit")] = QStringLiteral("Familie Berg");
    // The frame set pages and the navigation bar checked below belong to a site with frames.
    request.window.checks[QStringLiteral("mFrames")] = true;
    request.runType = RunResultTable;
    request.currentPN = 8;
    request.theme = QStringLiteral("Berg");
    request.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
    request.resultTablePath = state().DatabaseDir + QStringLiteral("@Abfrage.db");
    {
        reports::ListWorkTables work(*database);
        work.createResultTable(request.resultTablePath);
        // The hidden Greta, number 5, is in the query result on purpose of the last checks: being
        // selected must not bring her name onto a page.
        for (int pn : {8, 4, 2, 3, 1, 5}) {
            work.listTable()->append();
            work.listTable()->setValue(f::PN, pn);
            work.listTable()->setValue(f::Sort, QStringLiteral("Berg !%1 !").arg(pn));
            work.listTable()->post();
        }
        work.closeListTable();
    }
    ThemeBook themes;
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    const SiteRunResult r = run.Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString html = mainPath + QStringLiteral("Berg/html/");
    for (const char* name : {"nfgreg000000.htm", "nfgregindexframes.htm", "nfgregindexunten.htm", "nfgregindex.htm"})
        EXPECT_TRUE(QFile::exists(html + QString::fromLatin1(name))) << name;
    EXPECT_TRUE(ReadSitePage(html + QStringLiteral("jumps.htm")).contains(QStringLiteral("<a href=\"nfgregindexframes.htm\"")));
    EXPECT_TRUE(ReadSitePage(html + QStringLiteral("nfgreg000000.htm")).contains(QStringLiteral("&nbsp;<b>(2x)</b>")));
    EXPECT_FALSE(allPages(mainPath).contains(QStringLiteral("Greta")));
    // Here the whole site has been written, so every link must lead somewhere and no filter is
    // applied.
    const QStringList broken = brokenLinks(mainPath + QStringLiteral("Berg/"));
    EXPECT_TRUE(broken.isEmpty()) << qPrintable(broken.join(u'\n'));
}

// ---- top ancestors

TEST_F(ListPagesTest, TopAncestorsAreChosenByTheirFathersDates) {
    // Number 60 has a father without any date, and 62 has one with only a burial date. The other
    // three are ruled out by themselves: 64 has no dates, 65 has the surname NN, and 66 has a
    // surname that begins with "verh", a married name.
    collapseFamily({listPerson(60, 61, 0, "m", QStringLiteral("Vorfahr"), QStringLiteral("Ohne"), QStringLiteral("1700.01.01")),
                    listPerson(61, 0, 0, "m", QStringLiteral("Leer"), QStringLiteral("Vater"), QString()),
                    listPerson(62, 63, 0, "m", QStringLiteral("Vorfahr"), QStringLiteral("Mit"), QStringLiteral("1700.01.01")),
                    listPerson(64, 0, 0, "m", QStringLiteral("Datenlos"), QStringLiteral("Dieter"), QString()),
                    listPerson(65, 0, 0, "m", QStringLiteral("NN"), QStringLiteral("Niemand"), QStringLiteral("1700.01.01")),
                    listPerson(66, 0, 0, "f", QStringLiteral("verh Berg"), QStringLiteral("Vera"), QStringLiteral("1700.01.01"))});
    database->CloseDBank();
    // listPerson has no argument for a burial date, so this father is built from it and completed
    // by hand, then added in a second step while the database is closed.
    QVariantMap burialOnly = listPerson(63, 0, 0, "m", QStringLiteral("Begraben"), QStringLiteral("Bernd"), QString());
    burialOnly.insert(f::BestDat, QStringLiteral("1760.01.01"));
    testsupport::appendRows(state().DatabaseDir, t::Ahnen, {burialOnly});
    ASSERT_TRUE(openDatabase());
    // The numbers are deliberately out of order, and Johann stands at both 16 and 48. The result
    // has to be sorted by number and keep only his lower place.
    const QList<KekuleRow> rows = {{20, 60, 0, -1}, {22, 62, 0, -1}, {24, 64, 0, -1}, {26, 65, 0, -1},
                                   {27, 66, 0, -1}, {16, 8, 0, -1},  {48, 8, 0, -1},  {17, 9, 0, -1}};
    QList<int> chosen;
    QList<double> numbers;
    for (const KekuleRow& r : SelectTopAncestors(*database, rows)) {
        chosen << r.pn;
        numbers << r.kek;
    }
    // 60: his father has no date at all; 8 and 9 once, under the lower number.
    EXPECT_EQ(chosen, (QList<int>{8, 9, 60}));
    EXPECT_EQ(numbers, (QList<double>{16, 17, 20}));
}

// ---- a whole site

TEST_F(ListPagesTest, AnAncestorSiteWithListsAndTopAncestorsHasNoBrokenLinks) {
    collapseFamily();
    auto einst = std::make_unique<TFEinst>();
    einst->store().bindDatabaseState(state());
    einst->setValue(QStringLiteral("mImplex"), true);
    // The same settings are held in two places, the object given to the site run and the options
    // of the fixture, so both are set to the same values.
    options.set(QStringLiteral("mImplex"), true);
    // Trees and tables over five generations, as the settings propose.
    einst->setValue(QStringLiteral("GenCtr"), 5);
    options.set(QStringLiteral("GenCtr"), 5);
    // Both forms are written from the same database. Each gets its own main folder and its own
    // answer for the file name, so the second run does not meet the files of the first.
    for (bool frames : {false, true}) {
        const QString mainPath = home_->path() + (frames ? QStringLiteral("webf/") : QStringLiteral("web1/"));
        SiteRunRequest request = ancestorSiteRequest(mainPath);
        request.window.checks[QStringLiteral("mSpitzAhn")] = true;
        request.window.checks[QStringLiteral("mFrames")] = frames;
        // The proband's ancestor tree and table sets stand in the same site and its menus.
        for (const char* set : {"mAT2", "mATB"})
            request.window.checks[QString::fromLatin1(set)] = true;
        // The answers to the run's questions, a file name and then a no, are laid in before Start,
        // since nobody is there to give them while it runs.
        user.answerFile(state().DatabaseDir + (frames ? QStringLiteral("AhnenF.db") : QStringLiteral("Ahnen1.db")))
            .answerNo();
        ThemeBook themes;
        SiteRun run(*database, DialogSiteSettings(*einst), themes);
        const SiteRunResult r = run.Start(request);
        ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
        const QString html = mainPath + QStringLiteral("Berg/html/");
        for (const char* name : {"kek000000.htm", "kekindex.htm", "skek000000.htm", "spahninx.htm",
                                 "m000000.htm", "spaninxunten.htm"})
            EXPECT_TRUE(QFile::exists(html + QString::fromLatin1(name))) << name << " frames " << frames;
        // The top ancestors' Kekule index is one file or the other: its frame set with
        // frames (the menu links that), the plain page without.
        EXPECT_EQ(QFile::exists(html + QStringLiteral("spkekindex.htm")), !frames) << "frames " << frames;
        if (frames) {
            for (const char* name : {"kekindexframes.htm", "spkekindexframes.htm", "spaninxframes.htm"})
                EXPECT_TRUE(QFile::exists(html + QString::fromLatin1(name))) << name;
            // The navigation bar leads to the lists written.
            const QString bar = ReadSitePage(html + QStringLiteral("jumps.htm"));
            EXPECT_TRUE(bar.contains(QStringLiteral("<a href=\"kekindexframes.htm\" target=\"left\" name=\"alk\"")))
                << qPrintable(bar);
            EXPECT_TRUE(bar.contains(QStringLiteral("<a href=\"spahninx.htm\"")));
            EXPECT_FALSE(bar.contains(QStringLiteral("alvindexframes.htm")));
        }
        // A run can end as Written and still list steps it skipped, so the outcome alone does not
        // show that the Kekule and top-ancestor writers did their work.
        for (const SiteRunStep& s : r.skipped)
            EXPECT_FALSE(s.writer.contains(QStringLiteral("Kekule")) || s.writer.contains(QStringLiteral("TopAncestor")))
                << qPrintable(s.writer);
        // Johann and Eva head their lines; Otto's line goes on through his father.
        const QString top = ReadSitePage(html + QStringLiteral("skek000000.htm"));
        EXPECT_TRUE(top.contains(QStringLiteral("Johann"))) << qPrintable(top);
        EXPECT_TRUE(top.contains(QStringLiteral("Maria")));
        // Otto has a known father and must not have an entry of his own. The check looks for the
        // linked name followed by a comma, the way an entry begins, rather than for the bare name.
        EXPECT_FALSE(top.contains(QStringLiteral("Otto</a>,")));
        const QString all = allPages(mainPath);
        EXPECT_FALSE(all.contains(QStringLiteral("Geheim")));
        EXPECT_FALSE(all.contains(QStringLiteral("Greta")));
        for (const char* name : {"atafelp1.htm", "atbaump1.htm", "grafindex.htm"})
            EXPECT_TRUE(QFile::exists(html + QString::fromLatin1(name))) << name << " frames " << frames;
        const QStringList broken = brokenLinks(mainPath + QStringLiteral("Berg/"));
        EXPECT_TRUE(broken.isEmpty()) << qPrintable(broken.join(u'\n'));
        // For a look with a browser, a link checker and tidy.
        testsupport::KeepSiteCopy("VORLIND_KEEP_LIST_SITE", mainPath + QStringLiteral("Berg"),
                                  frames ? QStringLiteral("frames") : QStringLiteral("plain"));
    }
}

TEST_F(ListPagesTest, ASiteRecordsItsPicturesAndTopicsForTheOverviewAndTheTopicPages) {
    // Otto cites an excursus and has a preferred picture; the hidden Greta too, and neither
    // hers may reach a page.
    collapseFamily();
    // The picture rows are added while the database is closed. The source references below are set
    // the other way, by editing the person records in the open table.
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Medien,
                            {{{f::PN, 4}, {f::Folge, 1}, {f::Vorzug, "X"}, {f::Datei, "Otto Berg.jpg"}},
                             {{f::PN, 5}, {f::Folge, 1}, {f::Vorzug, "X"}, {f::Datei, "greta.jpg"}}});
    ASSERT_TRUE(openDatabase());
    // The reference names a text file and a section in it: V_Krieg(1) belongs to section (1) of
    // V_Krieg.txt, which is written further down. GoToPN has to succeed first, because the edit
    // changes the record the table stands on.
    for (const auto& [pn, refs] : {std::pair{4, "$ V_Krieg(1)"}, std::pair{5, "$ V_Geheim(1)"}}) {
        ASSERT_TRUE(database->GoToPN(pn));
        database->ATab->edit();
        database->ATab->setValue(f::Quellen, QString::fromLatin1(refs));
        database->ATab->post();
    }
    const QString pictures = home_->path() + QStringLiteral("bilder/");
    QDir().mkpath(pictures);
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(pictures + QStringLiteral("Otto Berg.jpg")));
    ASSERT_TRUE(image.save(pictures + QStringLiteral("greta.jpg")));
    const QString docs = home_->path() + QStringLiteral("quellen/");
    QDir().mkpath(docs);
    for (const auto& [file, title] : {std::pair{"V_Krieg.txt", "Der Krieg 1870"}, std::pair{"V_Geheim.txt", "Geheimes Thema"}}) {
        QFile f(docs + QString::fromLatin1(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starting with a QByteArray makes the plus signs join text; two plain character pointers
        // could not be added. The title stands on a line of its own and again in the body, so the
        // topic index and the text page can be checked separately.
        f.write(QByteArray("Exkurse\r\n---------------\r\n(1) V1\r\nzweite Zeile\r\n") + title +
                "\r\nText zum Thema " + title + ".\r\n");
    }
    auto einst = std::make_unique<TFEinst>();
    einst->store().bindDatabaseState(state());
    for (const char* id : {"mNFpic", "mBild", "mVDOC", "mEheNam", "mNamChg"}) {
        options.set(QString::fromLatin1(id), true);
        einst->setValue(QString::fromLatin1(id), true);
    }
    for (const auto& [id, folder] : {std::pair{"JPGEdit", pictures}, std::pair{"DocEdit", docs}}) {
        options.set(QString::fromLatin1(id), folder);
        einst->setValue(QString::fromLatin1(id), folder);
    }
    // The site can be kept for a look (VORLIND_KEEP_PICTURE_SITE names an empty folder).
    const QString keep = qEnvironmentVariable("VORLIND_KEEP_PICTURE_SITE");
    const QString mainPath = keep.isEmpty() ? home_->path() + QStringLiteral("webb/") : keep + u'/';
    SiteRunRequest request = ancestorSiteRequest(mainPath);
    request.window.checks[QStringLiteral("mFrames")] = false;
    request.window.checks[QStringLiteral("mBildAlb")] = true;
    // Every class index as well.
    for (const char* id : {"abfFName", "abfEName", "abfVName", "abfLebensphasen", "abfTU", "abfOrte", "abfGeb", "abfTauf",
                           "abfSter", "abfBest", "abfHerk", "abfWohn", "abfHeir", "abfSignatur", "abfVSig", "abfStatus",
                           "abfForscher", "abfPaten", "abfTrauzg", "abfPPers", "abfEPers"})
        request.window.checks[QString::fromLatin1(id)] = true;
    user.answerFile(state().DatabaseDir + QStringLiteral("AhnenB.db")).answerNo();
    ThemeBook themes;
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    const SiteRunResult r = run.Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    for (const SiteRunStep& s : r.skipped)
        EXPECT_NE(s.number, 44) << qPrintable(s.writer);
    const QString html = mainPath + QStringLiteral("Berg/html/");
    const QString overview = ReadSitePage(html + QStringLiteral("bldinx.htm"));
    ASSERT_TRUE(overview.contains(QStringLiteral("<a href=\"docs/bl_1abbscr1000000.htm\">Bilder zu Personen</a>")))
        << qPrintable(overview);
    const QString album = ReadSitePage(html + QStringLiteral("docs/bl_1abbscr1000000.htm"));
    EXPECT_TRUE(album.contains(QStringLiteral("otto_berg.jpg"))) << qPrintable(album);
    // Otto's picture leads back to the list page that showed it.
    EXPECT_TRUE(album.contains(QStringLiteral("Berg Otto"))) << qPrintable(album);
    // The album page lies in docs/, one level below the lists, so its way back begins with two
    // points.
    EXPECT_TRUE(album.contains(QStringLiteral("<a href=\"../kek000000.htm\" class=\"quref\">[xx]</a>")));
    EXPECT_FALSE(QFile::exists(html + QStringLiteral("images/greta.jpg")));
    const QString topics = ReadSitePage(html + QStringLiteral("exkinx.htm"));
    EXPECT_TRUE(topics.contains(QStringLiteral("&#8226; Der Krieg 1870</a>"))) << qPrintable(topics);
    const QString texts = ReadSitePage(html + QStringLiteral("exktexte.htm"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Text zum Thema Der Krieg 1870."))) << qPrintable(texts);
    // The pages written after the person pages link both.
    const QString list = ReadSitePage(html + QStringLiteral("kek000000.htm"));
    EXPECT_TRUE(list.contains(QStringLiteral("href=\"bldinx.htm\""))) << qPrintable(list.right(2000));
    EXPECT_TRUE(list.contains(QStringLiteral("href=\"exkinx.htm\"")));
    const QString all = allPages(mainPath);
    // This word covers the hidden woman's surname as well as the title and the file name of the
    // topic that only she cites.
    EXPECT_FALSE(all.contains(QStringLiteral("Geheim")));
    EXPECT_FALSE(all.contains(QStringLiteral("Greta")));
    // The lower-case form would give away her picture through its file name, even where her name
    // itself is not printed.
    EXPECT_FALSE(all.contains(QStringLiteral("greta")));
    const QStringList broken = brokenLinks(mainPath + QStringLiteral("Berg/"));
    EXPECT_TRUE(broken.isEmpty()) << qPrintable(broken.join(u'\n'));
    // The run's list files are gone.
    EXPECT_TRUE(QDir(html + QStringLiteral("docs/")).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
}

}  // namespace

TEST_F(ListPagesTest, TheTopAncestorsIndexAndListTellTheirMarriages) {
    collapseFamily();
    auto einst = std::make_unique<TFEinst>();
    einst->store().bindDatabaseState(state());
    const QString mainPath = home_->path() + QStringLiteral("webtop/");
    SiteRunRequest request = ancestorSiteRequest(mainPath);
    request.window.checks[QStringLiteral("mSpitzAhn")] = true;
    request.window.checks[QStringLiteral("mFrames")] = false;
    user.answerFile(state().DatabaseDir + QStringLiteral("AhnenTop.db")).answerNo();
    ThemeBook themes;
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    ASSERT_EQ(run.Start(request).outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString html = mainPath + QStringLiteral("Berg/html/");
    // Johann heads his line: his entry in the alphabetical index and in the Kekule list tells
    // his marriage with Eva of 1818.
    const QString index = ReadSitePage(html + QStringLiteral("m000000.htm"));
    // The pattern excludes line ends, so a match stays within one entry of the index. If Johann
    // had no entry, the captured text would be empty and the two checks after it would fail.
    static const QRegularExpression johann(QStringLiteral("<dd>[^\\r\\n]*Johann</a>[^\\r\\n]*</dd>"));
    const QString entry = johann.match(index).captured(0);
    EXPECT_TRUE(entry.contains(QStringLiteral(".<br>&nbsp;&nbsp;<b class=\"ehe\">"))) << qPrintable(index);
    EXPECT_TRUE(entry.contains(QStringLiteral("1818")) && entry.contains(QStringLiteral("Eva"))) << qPrintable(entry);
    const QString list = ReadSitePage(html + QStringLiteral("skek000000.htm"));
    // The marriage year has to follow Johann's name on the same line, so a marriage printed with
    // another person does not satisfy the check.
    EXPECT_TRUE(list.contains(QRegularExpression(QStringLiteral("Johann</a>[^\\r\\n]*<b class=\"ehe\">[^\\r\\n]*1818"))))
        << qPrintable(list);
    const QStringList broken = brokenLinks(mainPath + QStringLiteral("Berg/"));
    EXPECT_TRUE(broken.isEmpty()) << qPrintable(broken.join(u'\n'));
}

TEST_F(ListPagesTest, ATopAncestorSurnameOfMoreThan250IsCutInTheAlphabeticalIndex) {
    // 300 top ancestors of one surname, each without a father.
    QList<QVariantMap> persons;
    // Three digits with leading zeros make the order by name the same as the order by number, and
    // let the pattern below read the number back from the page.
    for (int i = 0; i < 300; ++i)
        persons << listPerson(1000 + i, 0, 0, "m", QStringLiteral("Kowalski"), QStringLiteral("Jan%1").arg(i, 3, 10, QChar(u'0')),
                              QStringLiteral("1700.01.01"));
    testsupport::appendRows(state().DatabaseDir, t::Ahnen, persons);
    ASSERT_TRUE(openDatabase()) << qPrintable(failures);
    reports::ListWorkTables work(*database);
    work.createResultTable(state().DatabaseDir + QStringLiteral("@Ahnen.db"));
    for (int i = 0; i < 300; ++i) {
        work.listTable()->append();
        work.listTable()->setValue(f::PN, 1000 + i);
        // The places 512 to 811 are all different and lie in one generation, which runs from 512
        // to 1023.
        work.listTable()->setValue(f::Kek, 512 + i);
        work.listTable()->setValue(f::Sort, QStringLiteral("Kowalski !Jan%1 !1700 !").arg(i, 3, 10, QChar(u'0')));
        work.listTable()->post();
    }
    PageFrame frame(folders, frameSettings());
    frame.setPageFolder(folders.html);
    PersonEntries entries(*database, options, links, 1, 1);
    CompactEntries compact(*database, options, entries, links);
    ListPagesRun run{*database, options, frame, entries, compact, {}, {}};
    const QString temp = home_->path() + QStringLiteral("tmp/");
    // The work table stays open and is passed on directly, so the object that owns it has to live
    // until the pages are written.
    const TopAncestorPagesResult r = WriteTopAncestorPages(run, links, *work.listTable(), temp);
    EXPECT_EQ(r.persons, 300);
    EXPECT_EQ(r.indexed, 300);
    // Two sub-groups, each on an index page of its own; every ancestor once.
    static const QRegularExpression heading(QStringLiteral("<h3><span><a name=\"r\\d+\"></a>([^<]*)</span></h3>"));
    static const QRegularExpression entry(QStringLiteral("<dd>[^\\r\\n]*Jan(\\d{3})"));
    QStringList headings;
    QList<int> listed;
    for (const QString& name : {QStringLiteral("m000000.htm"), QStringLiteral("m000001.htm")}) {
        const QString p = page(name);
        // Counts the entries of this page only; within the loop the name hides the PersonEntries
        // object of the same name.
        int entries = 0;
        for (auto m = entry.globalMatch(p); m.hasNext(); ++entries)
            listed << m.next().captured(1).toInt();
        EXPECT_GE(entries, 1) << qPrintable(name);
        EXPECT_LE(entries, 249) << qPrintable(name);
        for (auto m = heading.globalMatch(p); m.hasNext();)
            headings << m.next().captured(1);
    }
    // A group holds at most 249 names. The first runs from Jan000 to Jan248 and the second begins
    // with Jan249 and holds the remaining 51. Each heading names the first person of its group.
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Kowalski  &gt; ab Jan000"), QStringLiteral("Kowalski  &gt; ab Jan249")}));
    std::sort(listed.begin(), listed.end());
    QList<int> all;
    for (int i = 0; i < 300; ++i)
        all << i;
    // Comparing the sorted numbers with 0 to 299 shows at once that nobody was lost at the cut and
    // nobody stands in both groups.
    EXPECT_EQ(listed, all);
}
