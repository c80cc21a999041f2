// The index pages of a group: with "Folge-Verw." each person is led in by the kinship to the
// persons listed before it, with "MemoText" by its row's memo, and with "Abfolgen-Grafiken"
// each element ends with the link to its succession chart; the hidden person stays out of
// the pages and the chart's table.

#include "familydb/fields.h"
#include "html/siterun.h"
#include "html/tfhtml.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "support/testpaths.h"
#include "support/outsidetools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

// Reads a file as Latin-1, where each byte becomes one character, so it also serves to search
// chart files that are not HTML. A file that cannot be opened gives an empty string, which is why
// the tests assert that the page is not empty before checking that something is absent.
QString groupLeadRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The fixture sets up a line of one family, writes it into two result tables, one for the whole
// site and one for the group's single element, and builds a complete SiteRunRequest with all the
// group's lead-ins turned on. The tests change that request, start a SiteRun and read the group
// page j000000.htm.
class GroupLeadInsTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        options.set(QStringLiteral("oLeb"), true);
        // With 1920 here, Zacharias, born in 1950, is the person expected to stay hidden; the
        // others are born in 1860 or before.
        options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
        options.set(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Berg"));
        options.set(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Anna"));
        // Only the father is set, so the kinship between the listed persons rests on the male
        // line: 1 is the father of 2, and 2 the father of both 3 and 4.
        const auto person = [](int pn, int father, const char* given, const char* born) {
            return QVariantMap{{f::PN, pn},          {f::Vater, father}, {f::Mutter, 0},
                               {f::Geschl, "m"},      {f::FName, QStringLiteral("Berg")},
                               {f::VName, QString::fromLatin1(given)}, {f::GebDat, QString::fromLatin1(born)}};
        };
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                                {person(1, 0, "Anton", "1800.01.01"), person(2, 1, "Bernd", "1830.01.01"),
                                 person(3, 2, "Carl", "1860.01.01"), person(4, 2, "Zacharias", "1950.01.01")});
        ASSERT_TRUE(openDatabase());
        const QString dir = state().DatabaseDir;
        // The site's persons and one element: father, son, the hidden one, grandson.
        for (const auto& [table, pns] : {std::pair{QStringLiteral("@Alle.db"), QList<int>{1, 2, 3, 4}},
                                         std::pair{QStringLiteral("Linie.db"), QList<int>{1, 2, 4, 3}}}) {
            reports::ListWorkTables work(*database);
            work.createResultTable(dir + table);
            db::Table* k = work.listTable();
            int n = 0;
            for (int pn : pns) {
                k->append();
                k->setValue(f::PN, pn);
                // The sort key takes the position in the list and not the person's number. In
                // "Linie.db" Zacharias (4) gets 3 and Carl (3) gets 4, so the hidden person stands
                // between Bernd and Carl.
                k->setValue(f::Sort, QStringLiteral("Berg !%1 !").arg(++n));
                // Only Carl's row has a memo, and its angle brackets show whether the text is
                // escaped on the page.
                k->setValue(f::Memo, pn == 3 ? QStringLiteral("Erbe <des> Hofes") : QString());
                k->post();
            }
            // The table is closed before the site run reads it from its file.
            work.closeListTable();
        }
        einst = std::make_unique<TFEinst>();
        einst->store().bindDatabaseState(state());
        mainPath = home_->path() + QStringLiteral("web/");
        QDir().mkpath(mainPath);
        // The defaults replace the whole window record, so the single texts and checks must be set
        // after this line or they would be lost.
        request.window = DefaultHtmlSettings(home_->path() + QStringLiteral("prog/"), dir, QStringLiteral("Linie"));
        request.window.texts[QStringLiteral("PathEdit")] = mainPath;
        request.window.texts[QStringLiteral("TitEdit")] = QStringLiteral("Linie");
        request.window.checks[QStringLiteral("mFrames")] = false;
        request.window.checks[QStringLiteral("mGrupp")] = true;
        request.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
        request.resultTablePath = dir + QStringLiteral("@Alle.db");
        request.theme = QStringLiteral("Linie");
        request.today = QStringLiteral("15.12.2026");
        request.time = QStringLiteral("10:00:00");
        lists::familybook::BookGroup g{QStringLiteral("Hoferben"), QStringLiteral("g.lst"), true, true,
                                       {QStringLiteral("Linie.db")}};
        // Asks for the chart on the side of the group. The window's check mAbfolg is set only by
        // the first test, and the second one shows that the group's wish alone draws nothing.
        g.successionChart = true;
        request.groups = {g};
    }
    void TearDown() override {
        // The settings are bound to the database state and therefore go before the base class
        // takes the database down.
        einst.reset();
        HeadlessDbTest::TearDown();
    }

    std::unique_ptr<TFEinst> einst;
    ThemeBook themes;
    SiteRunRequest request;
    QString mainPath;
};

}  // namespace

// Three persons remain visible in the element, and the first has nobody before him, so exactly two
// kinship lead-ins are expected: one for Bernd and one for Carl.
TEST_F(GroupLeadInsTest, KinshipMemoAndSuccessionChartLeadThroughTheElement) {
    request.window.checks[QStringLiteral("mAbfolg")] = true;
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    const SiteRunResult r = run.Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString html = mainPath + request.theme + QStringLiteral("/html/");
    const QString page = groupLeadRead(html + QStringLiteral("j000000.htm"));
    ASSERT_FALSE(page.isEmpty());
    // Bernd is Anton's son; Carl, listed after Bernd (the hidden brother is left out), his son.
    EXPECT_EQ(page.count(QStringLiteral("<font color=\"maroon\">")), 2) << qPrintable(page);
    EXPECT_TRUE(page.contains(QStringLiteral("Sohn"))) << qPrintable(page);
    EXPECT_TRUE(page.contains(QStringLiteral("&bull;&nbsp;"))) << qPrintable(page);
    // The row's memo is text of the data: escaped.
    EXPECT_TRUE(page.contains(QStringLiteral("Erbe &lt;des&gt; Hofes"))) << qPrintable(page);
    // The name is given to one person only, so finding it anywhere on the page would mean that the
    // hidden person got through.
    EXPECT_FALSE(page.contains(QStringLiteral("Zacharias")));
    // The chart link follows the element and names a picture of the html folder.
    const QRegularExpression link(QStringLiteral("<a href=\"(abf_1\\.[a-z]+)\">Abfolge-Grafik</a>"),
                                   QRegularExpression::CaseInsensitiveOption);
    // The pattern leaves the picture's file extension open and captures the whole file name, which
    // is then looked up in the same folder as the page.
    const auto m = link.match(page);
    // The run reports this message when the chart could not be made. The test is skipped only
    // here, after the checks on kinship, memo and the hidden person, so those also count on a
    // machine without the layout program.
    if (user.messages().contains(QStringLiteral("Gruppen: Abfolge-Fehler")))
        VORLIND_SKIP_MISSING_TOOL() << "no graph layout program";
    ASSERT_TRUE(m.hasMatch()) << qPrintable(page + user.messages().join(u'|'));
    EXPECT_TRUE(QFile::exists(html + m.captured(1)));
    // The chart's table is gone; the chart's source holds no hidden person.
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("_AbfScr.db")));
    // The list cannot be empty, since the picture found above matches one of the patterns. Any
    // chart source kept beside it is searched as well, because a name can be left out of the page
    // and still stand there.
    for (const QString& file : QDir(html).entryList({QStringLiteral("ABF_*"), QStringLiteral("abf_*")}))
        EXPECT_FALSE(groupLeadRead(html + file).contains(QStringLiteral("Zacharias"))) << qPrintable(file);
}

// successionChart stays true from SetUp; the two lead-in flags are turned off, and mAbfolg is not
// checked as it is in the first test.
TEST_F(GroupLeadInsTest, WithoutTheGroupsOptionsNoLeadInAndNoChart) {
    request.groups[0].followKinship = false;
    request.groups[0].tableMemo = false;
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    ASSERT_EQ(run.Start(request).outcome, SiteRunResult::Outcome::Written);
    const QString page = groupLeadRead(mainPath + request.theme + QStringLiteral("/html/j000000.htm"));
    // An empty text would satisfy both of the following checks, so the page has to be there first.
    ASSERT_FALSE(page.isEmpty());
    EXPECT_FALSE(page.contains(QStringLiteral("maroon")));
    EXPECT_FALSE(page.contains(QStringLiteral("Abfolge-Grafik")));
    // The missing link is not enough: no chart file may be left in the html folder either.
    EXPECT_TRUE(QDir(mainPath + request.theme + QStringLiteral("/html/")).entryList({QStringLiteral("ABF_*"), QStringLiteral("abf_*")}).isEmpty());
}
