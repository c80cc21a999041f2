// The surname-distribution index "vkindex" of the web site: every visible surname once, linked
// to the map service of row 14 of the internet address table with the surname percent-coded,
// written with and without frames, split into lower pages after 64 entries, and linked from
// the menus only to pages that are there. The family holds umlauts, a name full of markup and
// a person the privacy filter hides, whose surname must not appear.

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "html/personpages.h"
#include "html/siterun.h"
#include "html/tfhtml.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/internetaddresses.h"
#include "support/headlessdb.h"
#include "siterunfixture.h"
#include "support/keepsite.h"
#include "support/testpaths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

// Its own namespace: the test units are compiled together, and their helpers share names.
namespace {
namespace vkindex {

using sitetest::ReadSitePage;
using sitetest::SitePages;

// ---- the link of one name

TEST(NameMapLinkTest, OnlyWebAddressesLinkAndTheSurnameIsCodedForOneMoreDecoding) {
    const struct {
        const char* what;
        QString service, name, link;
    } cases[] = {
        {"umlaut", QStringLiteral("http://karten.example/absolut/"), QStringLiteral("Müller"),
         QStringLiteral("http://karten.example/absolut/m%25C3%25BCller.html")},
        {"sharp s, blanks around the address", QStringLiteral("  https://karten.example/n/ "),
         QStringLiteral("Großmann"), QStringLiteral("https://karten.example/n/gro%25C3%259Fmann.html")},
        {"a sub-group links its surname", QStringLiteral("HTTP://K.example/"), QStringLiteral("Weiß !Anna 2"),
         QStringLiteral("HTTP://K.example/wei%25C3%259F.html")},
        {"characters that would change the address", QStringLiteral("http://k.example/?n="),
         QStringLiteral("A&b c#d/\"<"), QStringLiteral("http://k.example/?n=a%2526b%2520c%2523d%252F%2522%253C.html")},
        {"script address", QStringLiteral("javascript:alert(1)//"), QStringLiteral("Müller"), QString()},
        {"script address behind a tab", QStringLiteral("java\tscript:alert(1)//http://"), QStringLiteral("Müller"),
         QString()},
        {"other scheme", QStringLiteral("ftp://karten.example/"), QStringLiteral("Müller"), QString()},
        {"mail address", QStringLiteral("mailto:karten@example.org"), QStringLiteral("Müller"), QString()},
        {"relative address", QStringLiteral("karten/"), QStringLiteral("Müller"), QString()},
        {"no address", QString(), QStringLiteral("Müller"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameMapLink(c.service, c.name), c.link) << c.what;
}

// ---- the pages of a site run

QVariantMap person(int pn, const QString& surname, const QString& given, const QString& born) {
    return {{f::PN, pn},         {f::Vater, 0},     {f::Mutter, 0},
            {f::Geschl, "m"},    {f::FName, surname}, {f::VName, given},
            {f::GebDat, born}};
}

const QString kHiddenSurname = QStringLiteral("Geheimnis");
const QString kMarkupSurname = QStringLiteral("O'Neil <b>&");

class VkIndexTest : public sitetest::SiteRunTest {
protected:
    void SetUp() override {
        SiteRunTest::SetUp();
        request.window.checks[QStringLiteral("mVerbrKart")] = true;
        request.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
        request.runType = RunResultTable;
        request.currentPN = 1;
    }

    // The family (two Müller, one Großmann, one Weiß, the markup name and the hidden person)
    // and `extra` persons of surnames "Aal000", "Aal001" ... before them in the index; all
    // of them in the result table the run lists.
    void family(int extra) {
        QList<QVariantMap> people = {
            person(1, QStringLiteral("Müller"), QStringLiteral("Anna"), QStringLiteral("1850.01.01")),
            person(2, QStringLiteral("Müller"), QStringLiteral("Karl"), QStringLiteral("1852.02.02")),
            person(3, QStringLiteral("Großmann"), QStringLiteral("Otto"), QStringLiteral("1840.03.03")),
            person(4, QStringLiteral("Weiß"), QStringLiteral("Luise"), QStringLiteral("1830.04.04")),
            person(5, kMarkupSurname, QStringLiteral("Jo"), QStringLiteral("1820.05.05")),
            person(6, kHiddenSurname, QStringLiteral("Zora"), QStringLiteral("1950.06.06")),
        };
        for (int i = 0; i < extra; ++i)
            people << person(100 + i, QStringLiteral("Aal%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("Udo"),
                             QStringLiteral("1800.01.01"));
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, people);
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        request.resultTablePath = state().DatabaseDir + QStringLiteral("@Karten.db");
        reports::ListWorkTables work(*database);
        work.createResultTable(request.resultTablePath);
        db::Table* k = work.listTable();
        for (const QVariantMap& p : people) {
            k->append();
            k->setValue(f::PN, p.value(f::PN));
            k->setValue(f::Sort, p.value(f::FName).toString() + QStringLiteral(" !") + p.value(f::VName).toString() +
                                     QStringLiteral(" !") + p.value(f::GebDat).toString() + QStringLiteral(" !"));
            k->post();
        }
        work.closeListTable();
    }

    SiteRunResult run(bool frames) {
        request.window.checks[QStringLiteral("mFrames")] = frames;
        return SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    }
    QString site() const { return mainPath + request.theme + u'/'; }
    QString html() const { return site() + QStringLiteral("html/"); }
    // Every "vkindex" page of the site, read.
    QString vkPages() const {
        QString all;
        for (const QString& file : SitePages(html()))
            if (QFileInfo(file).fileName().startsWith(QLatin1String("vkindex")))
                all += ReadSitePage(file);
        return all;
    }
};

TEST_F(VkIndexTest, TheVisibleSurnamesLinkTheMapServiceWithAndWithoutFrames) {
    family(0);
    const QString builtIn = settings::DefaultInternetAddress(14);
    ASSERT_TRUE(builtIn.startsWith(QLatin1String("http"))) << qPrintable(builtIn);
    QStringList ownRows;
    for (int row = 1; row <= settings::kInternetAddressCount; ++row)
        ownRows << settings::DefaultInternetAddress(row);
    ownRows[13] = QStringLiteral("https://namen.example/karte?n=");
    QStringList scriptRows = ownRows;
    scriptRows[13] = QStringLiteral("javascript:alert(1)//");
    const struct {
        const char* what;
        bool frames;
        QStringList rows;  // the address table of the settings
        QString service;   // the address the names link to; empty: no links
    } cases[] = {
        {"frames, the built-in address", true, {}, builtIn},
        {"no frames, the user's own address", false, ownRows, ownRows[13]},
        {"frames, a script address in the settings", true, scriptRows, QString()},
    };
    int theme = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        request.theme = QStringLiteral("Karten%1").arg(++theme);
        einst->setList(QStringLiteral("IntNetGrid"), c.rows);
        const SiteRunResult r = run(c.frames);
        ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
        for (const SiteRunStep& step : r.skipped)
            EXPECT_NE(step.number, 29) << qPrintable(step.writer);
        EXPECT_FALSE(r.logLines().join(u'\n').contains(QStringLiteral("Verbreitung"), Qt::CaseInsensitive));
        testsupport::KeepSiteCopy("VORLIND_KEEP_VK_SITE", site(), request.theme);

        EXPECT_EQ(QFile::exists(html() + QStringLiteral("vkindexframes.htm")), c.frames);
        EXPECT_EQ(QFile::exists(html() + QStringLiteral("vkindexoben.htm")), c.frames);
        const QString lower = ReadSitePage(html() + QStringLiteral("vkindexunten.htm"));
        ASSERT_FALSE(lower.isEmpty());
        EXPECT_FALSE(QFile::exists(html() + QStringLiteral("vkindexunten00001.htm")));
        // The letter bar: in its own upper frame, or on top of the lower page; a letter
        // only scrolls the list, it opens no page of the site.
        const QString bar = c.frames ? ReadSitePage(html() + QStringLiteral("vkindexoben.htm")) : lower;
        EXPECT_TRUE(bar.contains(QStringLiteral("<b>VerbreitungsKarten</b>"))) << qPrintable(bar);
        for (const char* letter : {"G", "M", "O", "W"})
            EXPECT_TRUE(bar.contains(QStringLiteral("<a href=\"vkindexunten.htm#%1\">%1</a>").arg(QLatin1String(letter))))
                << letter << qPrintable(bar);
        EXPECT_FALSE(bar.contains(QStringLiteral("onclick")));

        const QList<std::pair<QString, QString>> names = {{QStringLiteral("Müller"), QStringLiteral("M&uuml;ller")},
                                                          {QStringLiteral("Großmann"), QStringLiteral("Gro&szlig;mann")},
                                                          {QStringLiteral("Weiß"), QStringLiteral("Wei&szlig;")}};
        for (const auto& [name, text] : names) {
            const QString entry = c.service.isEmpty() ? text + QStringLiteral("</span>")
                                                      : QStringLiteral("<a href=\"") + NameMapLink(c.service, name) +
                                                            QStringLiteral("\">") + text + QStringLiteral("</a></span>");
            EXPECT_EQ(lower.count(entry), 1) << qPrintable(name) << qPrintable(lower);
        }
        // The two Müller are one entry; the hidden person's name is nowhere.
        EXPECT_EQ(lower.count(QStringLiteral("M&uuml;ller")), 1);
        EXPECT_TRUE(lower.contains(QStringLiteral("<hr><em>4&nbsp;Verweise</em>"))) << qPrintable(lower);
        EXPECT_FALSE(lower.contains(QStringLiteral("Personen)")));
        const QString all = vkPages();
        EXPECT_FALSE(all.contains(kHiddenSurname, Qt::CaseInsensitive));
        EXPECT_FALSE(all.contains(QStringLiteral("<b>&")));
        EXPECT_TRUE(lower.contains(QStringLiteral("O&#39;Neil &lt;b&gt;&amp;"))) << qPrintable(lower);
        EXPECT_FALSE(all.contains(QStringLiteral("javascript:")));
        if (c.service.isEmpty())
            EXPECT_FALSE(lower.contains(QStringLiteral("<a href=\"http")));
        else
            EXPECT_TRUE(lower.contains(QStringLiteral("<a href=\"") + c.service +
                                       QStringLiteral("o%2527neil%2520%253Cb%253E%2526.html\">")));

        // The menus lead to the index: the navigation bar to its frame set, the start page's
        // contents and the pages' own menus to its list; every such link has its page.
        const QString start = ReadSitePage(site() + QStringLiteral("welcome.htm"));
        if (c.frames)
            EXPECT_TRUE(ReadSitePage(html() + QStringLiteral("jumps.htm")).contains(QStringLiteral("href=\"vkindexframes.htm\"")));
        else
            EXPECT_TRUE(start.contains(QStringLiteral("href=\"html/vkindexunten.htm\""))) << qPrintable(start);
        // The pages' menus: on each page without frames, for browsers without frames in a frame set.
        const QString menuPage = html() + QString::fromLatin1(c.frames ? "fnindexframes.htm" : "p000000.htm");
        EXPECT_TRUE(ReadSitePage(menuPage).contains(QStringLiteral("href=\"vkindexunten.htm\""))) << qPrintable(menuPage);
        static const QRegularExpression link(QStringLiteral("href=\"([^\"#]*vkindex[^\"#]*)"));
        int links = 0;
        for (const QString& file : SitePages(site())) {
            const QString text = ReadSitePage(file);
            for (auto m = link.globalMatch(text); m.hasNext(); ++links) {
                const QString target = QFileInfo(file).absolutePath() + u'/' + m.next().captured(1);
                EXPECT_TRUE(QFile::exists(target)) << qPrintable(file) << " -> " << qPrintable(target);
            }
        }
        EXPECT_GT(links, 0);
    }
}

TEST_F(VkIndexTest, ALongListBreaksAtTheFirstLetterAfterSixtyFourEntries) {
    // 69 names of the letter A, then G: the second lower page begins with G.
    family(69);
    for (const bool frames : {true, false}) {
        SCOPED_TRACE(frames ? "frames" : "no frames");
        request.theme = QString::fromLatin1(frames ? "Lang" : "LangOhne");
        ASSERT_EQ(run(frames).outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
        testsupport::KeepSiteCopy("VORLIND_KEEP_VK_SITE", site(), request.theme);
        const QString first = ReadSitePage(html() + QStringLiteral("vkindexunten.htm"));
        const QString second = ReadSitePage(html() + QStringLiteral("vkindexunten00001.htm"));
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        EXPECT_FALSE(QFile::exists(html() + QStringLiteral("vkindexunten00002.htm")));
        EXPECT_TRUE(first.contains(QStringLiteral("<a name=\"A\"></a>")));
        EXPECT_TRUE(first.contains(QStringLiteral("Aal068")));
        EXPECT_FALSE(first.contains(QStringLiteral("<a name=\"G\"></a>")));
        EXPECT_TRUE(first.contains(QStringLiteral("<a name=\"r1\"></a>")));
        EXPECT_TRUE(first.contains(QStringLiteral("vkindexunten00001.htm#r0"))) << qPrintable(first.right(1500));
        EXPECT_TRUE(second.contains(QStringLiteral("<a name=\"r0\"></a>")));
        EXPECT_TRUE(second.contains(QStringLiteral("vkindexunten.htm#r1")));
        for (const char* letter : {"G", "M", "O", "W"})
            EXPECT_TRUE(second.contains(QStringLiteral("<a name=\"%1\"></a>").arg(QLatin1String(letter)))) << letter;
        EXPECT_FALSE(second.contains(QStringLiteral("Aal0")));
        EXPECT_TRUE(second.contains(QStringLiteral("<hr><em>73&nbsp;Verweise</em>"))) << qPrintable(second.right(800));
        // The letter bar knows on which page each letter lies; without frames every lower
        // page carries it.
        const QStringList bars = frames ? QStringList{ReadSitePage(html() + QStringLiteral("vkindexoben.htm"))}
                                        : QStringList{first, second};
        for (const QString& bar : bars) {
            EXPECT_TRUE(bar.contains(QStringLiteral("<a href=\"vkindexunten.htm#A\">A</a>"))) << qPrintable(bar.left(1500));
            EXPECT_TRUE(bar.contains(QStringLiteral("<a href=\"vkindexunten00001.htm#G\">G</a>")));
            EXPECT_TRUE(bar.contains(QStringLiteral("<a href=\"vkindexunten00001.htm#W\">W</a>")));
        }
    }
}

}  // namespace vkindex
}  // namespace
