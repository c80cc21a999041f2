// The statistics pages of a site: the index links only diagrams whose pictures are there,
// each page shows its pictures by period (centuries for the time diagrams), a missing lower
// picture is not linked, the frame index opens the first diagram; a whole site run with
// "Statistik" counts the visible persons only and links its statistics from every menu.

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "html/pageframe.h"
#include "html/siterun.h"
#include "html/statisticspages.h"
#include "html/tfhtml.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "siterunfixture.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

// An unreadable file reads as a null string, which satisfies every "does not contain" check. The
// tests therefore also look for something that must be on the page.
QString statPagesRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The writer goes by which files exist, so a small blank JPEG under the right name is enough.
// ASSERT macros return from the enclosing function, which is why this helper has to be void.
void statPagesPicture(const QString& path) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(path, "JPG")) << path.toStdString();
}

// Every href and src of the page that names a file of the site (no anchor-only, no menu
// page outside `only`) exists beside the page.
QStringList statPagesBrokenLinks(const QString& page, const QRegularExpression& only) {
    // Broken targets are collected instead of asserted here, so the caller can print them. A page
    // that cannot be read has no links and gives an empty list.
    QStringList broken;
    const QString text = statPagesRead(page);
    // Group 1 stops at the '#': "s00019.htm#LD34" yields s00019.htm. A bare "#top" does not match,
    // as at least one character must come before the '#'.
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#]+)(?:#[^\"]*)?\""));
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QString target = it.next().captured(1);
        // match() searches anywhere in the target, so a pattern meant for the start of the name
        // must bring its own ^.
        if (!only.match(target).hasMatch())
            continue;
        // Targets are resolved against the folder of the page, as a browser would do, so
        // "images/x.jpg" must lie in an images folder beside the page.
        if (!QFileInfo::exists(QFileInfo(page).absolutePath() + u'/' + target))
            broken << target;
    }
    return broken;
}

class StatisticsPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folders = MakeSiteFolders(dir_.path() + QStringLiteral("/web"), QStringLiteral("Thema"));
        QDir().mkpath(folders.images);
        settings.frames = false;
        settings.today = QStringLiteral("15.12.2026");
        settings.time = QStringLiteral("10:00:00");
    }
    QTemporaryDir dir_;
    SiteFolders folders;
    FrameSettings settings;
    // The position in this list is the digit at the end of a picture name: 0 is "alle", 1 is "bis
    // 1640", 2 is "1640 bis 1740".
    const QStringList periods = {QStringLiteral("alle"), QStringLiteral("bis 1640"), QStringLiteral("1640 bis 1740")};
};

}  // namespace

TEST_F(StatisticsPagesTest, OnlyDiagramsWithPicturesGetAnEntryAndAPageOfTheirPeriods) {
    // A name is made of the diagram code, a letter for the kind of picture and the period digit:
    // LD02A2 is the upper picture of LD02 for period 2. LD02B2 is left out on purpose to get a
    // period without its lower picture.
    for (const char* name : {"LD02A0.jpg", "LD02B0.jpg", "LD02A2.jpg", "LD34A1.jpg", "LD34B1.jpg", "VNmA0.jpg",
                             "VNmC0.jpg", "ORTwA1.jpg", "ORTwC1.jpg"})
        statPagesPicture(folders.images + QString::fromLatin1(name));
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    const QStringList pages = WriteStatisticsPages(frame, periods);
    ASSERT_FALSE(pages.isEmpty());
    // The index comes first in the returned list; later checks use pages.first() for it.
    EXPECT_EQ(QFileInfo(pages.first()).fileName(), QStringLiteral("sninx.htm"));
    QStringList names;
    for (const QString& p : pages)
        names << QFileInfo(p).fileName();
    // The page number belongs to the diagram and is not a running count: four diagrams with
    // pictures give 0, 19, 23 and 37, and the numbers of the others stay unused. Links to a
    // diagram therefore keep their name whatever else is drawn.
    EXPECT_EQ(names, (QStringList{QStringLiteral("sninx.htm"), QStringLiteral("s00000.htm"), QStringLiteral("s00019.htm"),
                                  QStringLiteral("s00023.htm"), QStringLiteral("s00037.htm")}));
    const QString index = statPagesRead(pages.first());
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"s00000.htm#LD02\">Lebensalter</a>&nbsp;")));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"s00019.htm#LD34\">Lebende</a>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"s00023.htm#VNm\">Vornamen m&#228;nnlich</a>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"s00037.htm#ORTw\">Lebensorte</a>")));
    // A diagram without pictures gets neither an entry nor a file.
    EXPECT_FALSE(index.contains(QStringLiteral("s00001.htm")));
    EXPECT_FALSE(QFileInfo::exists(folders.html + QStringLiteral("s00001.htm")));
    // Without the explanations page nothing links to it.
    EXPECT_FALSE(index.contains(QStringLiteral("slegend.htm")));

    // "Lebensalter": periods 0 and 2 by the run's captions; period 2 has no lower picture.
    const QString lifeAge = statPagesRead(folders.html + QStringLiteral("s00000.htm"));
    // This anchor is the target of the "#LD02" in the index entry, so the two must change
    // together.
    EXPECT_TRUE(lifeAge.contains(QStringLiteral("<a name=\"LD02\"></a>Lebensalter")));
    EXPECT_TRUE(lifeAge.contains(QStringLiteral("<th><b>Periode: alle</b></th>")));
    EXPECT_TRUE(lifeAge.contains(QStringLiteral("<th><b>Periode: 1640 bis 1740</b></th>")));
    // No LD02 picture ends in 1, so the heading of period 1 must be missing too, not just its
    // images.
    EXPECT_FALSE(lifeAge.contains(QStringLiteral("Periode: bis 1640")));
    EXPECT_TRUE(lifeAge.contains(QStringLiteral("<img src=\"images/LD02B0.jpg\" alt=\"LD02B0.jpg\"><br>")));
    EXPECT_FALSE(lifeAge.contains(QStringLiteral("LD02B2.jpg")));
    // "Lebende" counts by centuries; the subjects show bars and pie.
    EXPECT_TRUE(statPagesRead(folders.html + QStringLiteral("s00019.htm"))
                    .contains(QStringLiteral("<th><b>Periode: 1600..1700</b></th>")));
    // The digit 1 means "bis 1640" here, while the same digit on the LD34 page means 1600..1700;
    // the caption depends on the kind of diagram.
    const QString places = statPagesRead(folders.html + QStringLiteral("s00037.htm"));
    EXPECT_TRUE(places.contains(QStringLiteral("<th><b>Periode: bis 1640</b></th>")));
    EXPECT_TRUE(places.contains(QStringLiteral("images/ORTwC1.jpg")));
    // The check covers pictures and numbered pages, as menu pages are not written in this test.
    // The failure text uses the pattern "." and so lists every missing target, including those
    // menu pages.
    for (const QString& p : pages)
        EXPECT_TRUE(statPagesBrokenLinks(p, QRegularExpression(QStringLiteral("^(images/|s\\d{5}\\.htm)"))).isEmpty())
            << p.toStdString() << ": " << statPagesBrokenLinks(p, QRegularExpression(QStringLiteral("."))).join(u' ').toStdString();
}

TEST_F(StatisticsPagesTest, TheFrameIndexOpensTheFirstDiagramAlsoAfterTheExplanations) {
    // One picture gives one diagram page, so together with the index two pages are expected in
    // both cases.
    statPagesPicture(folders.images + QStringLiteral("LD10A0.jpg"));
    struct Case {
        bool legend;
        const char* jump;
    };
    // document.links counts from 0. Without explanations the diagram is link 0; with them their
    // link takes position 0 and the diagram moves to 1.
    const Case cases[] = {{false, "document.links[0]"}, {true, "document.links[1]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        // A fresh header folder for each case; it stays empty when no explanations are wanted.
        QTemporaryDir header;
        if (c.legend) {
            QFile legend(header.path() + QStringLiteral("/slegend.htm"));
            ASSERT_TRUE(legend.open(QIODevice::WriteOnly));
            legend.write("<html><body>Erl&auml;uterungen</body></html>");
        }
        // Working on a copy keeps the frame settings of one case out of the next.
        FrameSettings s = settings;
        s.frames = true;
        s.headerFolder = header.path() + u'/';
        PageFrame frame(folders, s);
        frame.setPageFolder(folders.html);
        const QStringList pages = WriteStatisticsPages(frame, periods);
        // The size is 2 with and without explanations, so slegend.htm is not part of the returned
        // list although it is placed in the html folder.
        ASSERT_EQ(pages.size(), 2);
        const QString index = statPagesRead(pages.first());
        EXPECT_TRUE(index.contains(QString::fromLatin1(c.jump))) << index.toStdString();
        EXPECT_TRUE(index.contains(QStringLiteral("<base target=\"right\">")));
        // Comparing with c.legend tests both directions: the link must be there in one case and
        // absent in the other.
        EXPECT_EQ(index.contains(QStringLiteral("<a href=\"slegend.htm\">")), c.legend);
        EXPECT_EQ(QFileInfo::exists(folders.html + QStringLiteral("slegend.htm")), c.legend);
        // The first link of the body after the explanations is the diagram.
        const qsizetype body = index.indexOf(QStringLiteral("<body"));
        // The search starts at the body tag, so nothing in the head can be taken for the first
        // link.
        const qsizetype first = index.indexOf(QStringLiteral("<a href="), body);
        const qsizetype diagram = index.indexOf(QStringLiteral("<a href=\"s00004.htm#LD10\">"), body);
        EXPECT_EQ(first == diagram, !c.legend);
        // Both cases write into the same html folder; removing the file keeps a case that follows
        // from finding it there.
        QFile::remove(folders.html + QStringLiteral("slegend.htm"));
    }
}

namespace {

class SiteStatisticsTest : public sitetest::SiteRunTest {
protected:
    void SetUp() override {
        // The base class goes first, since request and state() used below belong to it.
        SiteRunTest::SetUp();
        startRequest(QStringLiteral("Familie Berg"), QStringLiteral("Berg"));
        request.window.checks[QStringLiteral("mFrames")] = false;
        // family() creates the result table at this very path and the tests pass it on, so it has
        // to be set before family() is called.
        request.resultTablePath = state().DatabaseDir + QStringLiteral("@Ergebnis.db");
        request.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
    }

    // Ten persons who lived 40 to 85 years, one hidden person (born 1950) who would add a
    // life of 2 years, all in the result table.
    void family() {
        // Person i is born in 1800+5i and dies in 1840+10i, a life of 40+5i years: 40 for i = 0
        // (1800 to 1840), 85 for i = 9 (1845 to 1930). Death falls later in the year than birth,
        // so the years are complete. Even i are women, odd i men, five of each.
        QList<QVariantMap> rows;
        for (int i = 0; i < 10; ++i)
            rows.append({{f::PN, i + 1},
                         {f::FName, QStringLiteral("Berg")},
                         {f::VName, i % 2 ? QStringLiteral("Jürgen") : QStringLiteral("Anna")},
                         {f::Geschl, i % 2 ? QStringLiteral("m") : QStringLiteral("w")},
                         {f::Vater, 0},
                         {f::Mutter, 0},
                         {f::GebDat, QStringLiteral("%1.03.04").arg(1800 + 5 * i)},
                         {f::SterDat, QStringLiteral("%1.05.06").arg(1840 + 10 * i)}});
        // The surname "Geheim" occurs in no other row, so finding it on a page shows that this
        // person got through.
        rows.append({{f::PN, 11},
                     {f::FName, QStringLiteral("Geheim")},
                     {f::VName, QStringLiteral("Xaver")},
                     {f::Geschl, QStringLiteral("m")},
                     {f::Vater, 0},
                     {f::Mutter, 0},
                     {f::GebDat, QStringLiteral("1950.01.01")},
                     {f::SterDat, QStringLiteral("1952.01.01")}});
        // The person rows are appended to the table file before the database is opened on it.
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, rows);
        ASSERT_TRUE(openDatabase());
        reports::ListWorkTables work(*database);
        work.createResultTable(request.resultTablePath);
        db::Table* k = work.listTable();
        // Number 11 is included, so leaving the hidden person out is up to the code under test and
        // not to the result table.
        for (int pn = 1; pn <= 11; ++pn) {
            k->append();
            k->setValue(f::PN, pn);
            // Padding to three digits keeps the text order of the sort key equal to the person
            // numbers: 002 comes before 010.
            k->setValue(f::Sort, QStringLiteral("Berg !%1 !").arg(pn, 3, 10, QChar(u'0')));
            k->post();
        }
        // The table is closed here because the code under test is given its path and not this
        // object.
        work.closeListTable();
    }
};

}  // namespace

TEST_F(SiteStatisticsTest, TheVisiblePersonsAreCountedAndTheirDiagramsShown) {
    family();
    const SiteFolders folders = MakeSiteFolders(mainPath, QStringLiteral("Berg"));
    // The images folder must exist before the old picture can be saved into it.
    QDir().mkpath(folders.images);
    // A picture of an earlier run that this one does not draw goes.
    statPagesPicture(folders.images + QStringLiteral("LD25A3.jpg"));
    FrameSettings s;
    s.frames = false;
    PageFrame frame(folders, s);
    frame.setPageFolder(folders.html);
    SiteStatisticsInput in;
    in.title = QStringLiteral("Familie Berg");
    const SiteStatisticsResult r = WriteSiteStatistics(*database, frame, request.resultTablePath, in);
    EXPECT_TRUE(r.reason.isEmpty()) << r.reason.toStdString();
    // Eleven persons are in the result table; ten are counted.
    EXPECT_EQ(r.persons, 10);
    ASSERT_FALSE(r.pictures.isEmpty());
    // The result names pictures by full path, and each must be a file with content, not merely a
    // name.
    for (const QString& p : r.pictures) {
        EXPECT_TRUE(p.startsWith(folders.images)) << p.toStdString();
        EXPECT_TRUE(QFileInfo(p).size() > 0) << p.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(folders.images + QStringLiteral("LD02A0.jpg")));
    EXPECT_FALSE(QFileInfo::exists(folders.images + QStringLiteral("LD25A3.jpg")));
    ASSERT_FALSE(r.pages.isEmpty());
    const QString index = statPagesRead(r.pages.first());
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"s00000.htm#LD02\">Lebensalter</a>")));
    // Everyone has 0 as father and mother, so there is no child to count for a marriage and that
    // diagram stays away.
    EXPECT_FALSE(index.contains(QStringLiteral("s00013.htm")));  // no births per marriage
    EXPECT_FALSE(index.contains(QStringLiteral("Geheim")));
    for (const QString& p : r.pages)
        EXPECT_TRUE(statPagesBrokenLinks(p, QRegularExpression(QStringLiteral("^(images/|s\\d{5}\\.htm)"))).isEmpty())
            << p.toStdString();
}

TEST_F(SiteStatisticsTest, ASiteRunWithStatisticsLinksItsIndexFromTheMenus) {
    family();
    // This switch asks for the statistics; the test before calls their writer directly and does
    // not need it.
    request.window.checks[QStringLiteral("mStat")] = true;
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    const SiteRunResult r = run.Start(request);
    // The messages shown to the user are printed on failure, as they can tell why the run stopped.
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString html = mainPath + QStringLiteral("Berg/html/");
    EXPECT_TRUE(r.pagesWritten.contains(html + QStringLiteral("sninx.htm")));
    EXPECT_TRUE(r.pagesWritten.contains(html + QStringLiteral("s00000.htm")));
    // The run reports steps it left out instead of failing, so a Written outcome alone does not
    // prove that the statistics were made.
    for (const SiteRunStep& step : r.skipped)
        EXPECT_NE(step.writer, QStringLiteral("WriteStatisticsPages"));
    // Every page that links the statistics links a page that is there.
    int linking = 0;
    for (QDirIterator it(html, {QStringLiteral("*.htm")}, QDir::Files); it.hasNext();) {
        const QString page = it.next();
        if (statPagesRead(page).contains(QStringLiteral("href=\"sninx.htm\"")))
            ++linking;
        // Here the pattern also takes in sninx.htm, because the menu links to the index are the
        // point of this test. Other menu targets are not checked.
        EXPECT_TRUE(statPagesBrokenLinks(page, QRegularExpression(QStringLiteral("^(sninx\\.htm|s\\d{5}\\.htm|images/)")))
                        .isEmpty())
            << page.toStdString();
        // The hidden person's name is looked for on every page of the html folder, not just on the
        // statistics pages.
        EXPECT_FALSE(statPagesRead(page).contains(QStringLiteral("Geheim"))) << page.toStdString();
    }
    // Without this count the loop would also pass if no page linked the statistics at all.
    EXPECT_GT(linking, 0);
}
