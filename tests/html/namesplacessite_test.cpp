// The names-and-places site (run type 3): the place-name table the researcher export left
// becomes the name and place lists with their frames and start page; every link of the site
// reaches a page of it, a place with quotes and an apostrophe stays escaped, and the table
// is gone afterwards.

#include "exchange/placenames.h"
#include "familydb/fields.h"
#include "html/siterun.h"
#include "html/tfhtml.h"
#include "places/placesfixture.h"
#include "platform/db/table.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

// Starts the site writer with run type RunNamesPlaces on a fresh database and judges it by the
// files on disk, the run's log and the messages to the user. SetUp fills one shared request; a
// test changes that request, the options or the tables before it calls Start, because the run
// works from them. The place-name table is the run's input and is gone after a complete run, so a
// second run needs it built again. Pages are then read back as text below mainPath, and a link
// walk over the theme's folder checks that the pages fit together.
QString npSiteRead(const QString& path) {
    QFile file(path);
    // Latin-1 turns each byte into one character, so decoding cannot fail. A missing file gives an
    // empty string, which satisfies a check that something is absent; tests that depend on a page
    // also check that it exists or holds some text.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

class NamesPlacesSiteTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        options.set(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Berg"));
        options.set(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Anna"));
        options.set(QStringLiteral("ZeitCtr2"), 0);
        ASSERT_TRUE(openDatabase());
        einst = std::make_unique<TFEinst>();
        // The settings object is bound to this fixture's database state, which is why TearDown
        // releases it before the base class takes the database down.
        einst->store().bindDatabaseState(state());
        // Ends in a slash because later paths append the theme name directly: with FOKO the pages
        // lie in web/FOKO/html/.
        mainPath = home_->path() + QStringLiteral("web/");
        QDir().mkpath(mainPath);
        request.runType = RunNamesPlaces;
        request.window = DefaultHtmlSettings(home_->path() + QStringLiteral("prog/"), state().DatabaseDir,
                                             QStringLiteral("Namen und Orte"));
        request.window.texts[QStringLiteral("PathEdit")] = mainPath;
        // The bare ampersand is there on purpose: the start page has to show it as an entity.
        request.window.texts[QStringLiteral("TitEdit")] = QStringLiteral("Namen & Orte");
        request.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
        request.theme = QStringLiteral("FOKO");
        // Fixed date and time keep the written pages independent of the clock.
        request.today = QStringLiteral("15.12.2026");
        request.time = QStringLiteral("10:00:00");
    }
    void TearDown() override {
        einst.reset();
        HeadlessDbTest::TearDown();
    }

    // The place-name table as the researcher export leaves it.
    void placeNames(const QList<std::tuple<QString, QString, int, int>>& rows) {
        // Created by the exchange module's own function, so the test does not repeat the table's
        // column layout.
        std::unique_ptr<db::Table> t = exchange::CreateOrtNamenTable(*database);
        for (const auto& [name, place, from, to] : rows) {
            t->append();
            t->setValue(f::Name, name);
            t->setValue(f::Ort, place);
            t->setValue(f::Von, from);
            t->setValue(f::Bis, to);
            t->post();
        }
        // Closed before the run starts, since the run opens the same table itself and removes it
        // at the end.
        t->close();
    }

    // Every href of the site's pages that names a file of the site, as "page -> target".
    QStringList brokenLinks() {
        QStringList broken;
        // Captures the target up to a hash sign or the closing quote, so o000000.htm#k3 is checked
        // as o000000.htm and a bare #k3 gives an empty capture.
        const QRegularExpression href(QStringLiteral("(?:href|src)=\"([^\"#]*)[^\"]*\""));
        // Walks the folder of the request's current theme, so the theme must still be the one of
        // the run being checked. If that folder holds no pages the result is an empty list, the
        // same as for a site whose links all resolve.
        QDirIterator it(mainPath + request.theme, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString text = npSiteRead(it.filePath());
            for (auto m = href.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                // An empty target is a jump within the page; a colon marks a scheme such as https:
                // or mailto:. Neither names a file of the site.
                if (target.isEmpty() || target.contains(u':'))
                    continue;
                // Resolved against the folder of the page that holds the link, as a browser does:
                // html/frames.htm in welcome.htm means the html folder beside it.
                if (!QFileInfo::exists(it.fileInfo().absolutePath() + u'/' + target))
                    broken << it.fileName() + QStringLiteral(" -> ") + target;
            }
        }
        return broken;
    }

    std::unique_ptr<TFEinst> einst;
    ThemeBook themes;
    SiteRunRequest request;
    QString mainPath;
};

}  // namespace

// Asks for migration maps in a site without persons: the run must still finish as written, and the
// log must give the actual reason for the missing maps.
TEST_F(NamesPlacesSiteTest, APageFamilyThatWritesNothingSaysWhy) {
    placeNames({{QStringLiteral("Berg"), QStringLiteral("Marburg"), 1800, 1850}});
    // Migration maps need the persons of a table; this site has none.
    request.window.gmAlle2 = true;
    const SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QStringList log = r.logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Schritt 36: WriteWebMapPages - Karten nur zu einer Personen-Tabelle")))
        << qPrintable(log.join(u'|'));
    // The general wording for an unavailable step must not appear anywhere in the log, so the
    // specific reason cannot be accompanied by a vague one.
    for (const QString& line : log)
        EXPECT_FALSE(line.contains(QStringLiteral("nicht verfügbar"))) << qPrintable(line);
}

// Both layouts run through the same checks, with the expectations that differ derived from the
// loop variable.
TEST_F(NamesPlacesSiteTest, TheExportsTableBecomesAWholeSiteWithAndWithoutFrames) {
    for (const bool frames : {true, false}) {
        // Filled anew in each pass because the run before it removed the table. Marburg appears
        // under two names and Berg at two places, so both lists have an entry with more than one
        // row.
        placeNames({{QStringLiteral("Berg"), QStringLiteral("Marburg"), 1800, 1850},
                    {QStringLiteral("Berg"), QStringLiteral("O'Brien's \"Hof\""), 1820, 1830},
                    {QStringLiteral("Müller"), QStringLiteral("Köln"), 1750, 1790},
                    {QStringLiteral("Müller"), QStringLiteral("Marburg"), 1760, 1800}});
        request.window.checks[QStringLiteral("mFrames")] = frames;
        // A picture overview asked for has no place in a site without persons.
        request.window.checks[QStringLiteral("mBildAlb")] = true;
        options.set(QStringLiteral("mBild"), true);
        // A theme name per layout gives each pass its own folder; otherwise frames.htm from the
        // first pass would still exist when the second checks that it is absent.
        request.theme = frames ? QStringLiteral("FOKO") : QStringLiteral("FOKOohne");
        SiteRun run(*database, DialogSiteSettings(*einst), themes);
        const SiteRunResult r = run.Start(request);
        ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
        // The picture overview requested above must be left out quietly, not reported as a skipped
        // step.
        EXPECT_TRUE(r.skipped.isEmpty()) << qPrintable(r.logLines().join(u'|'));
        const QString html = mainPath + request.theme + QStringLiteral("/html/");
        for (const char* page : {"n000000.htm", "o000000.htm", "noindexunten.htm", "onindexunten.htm", "onlegend.htm"})
            EXPECT_TRUE(QFile::exists(html + QLatin1String(page))) << page;
        // frames.htm and jumps.htm must exist exactly when frames are on, so this comparison
        // checks presence in one pass and absence in the other.
        EXPECT_EQ(QFile::exists(html + QStringLiteral("frames.htm")), frames);
        EXPECT_EQ(QFile::exists(html + QStringLiteral("jumps.htm")), frames);
        const QString welcome = npSiteRead(mainPath + request.theme + QStringLiteral("/welcome.htm"));
        EXPECT_TRUE(welcome.contains(frames ? QStringLiteral("href=\"html/frames.htm\"")
                                            : QStringLiteral("href=\"html/noindexunten.htm\"")))
            << qPrintable(welcome);
        EXPECT_TRUE(welcome.contains(QStringLiteral("Namen &amp; Orte"))) << qPrintable(welcome);
        // The place keeps its quotes escaped; the family names are not linked (no person pages).
        const QString places = npSiteRead(html + QStringLiteral("o000000.htm"));
        // Both spellings of the apostrophe are valid in HTML text, so either passes; the double
        // quotes must be entities in both.
        EXPECT_TRUE(places.contains(QStringLiteral("O'Brien's &quot;Hof&quot;")) ||
                    places.contains(QStringLiteral("O&#39;Brien&#39;s &quot;Hof&quot;")))
            << qPrintable(places);
        EXPECT_FALSE(places.contains(QStringLiteral("\"Hof\"")));
        EXPECT_FALSE(places.contains(QStringLiteral("fnindex")));
        EXPECT_EQ(brokenLinks(), QStringList());
        EXPECT_FALSE(npSiteRead(html + QStringLiteral("n000000.htm")).contains(QStringLiteral("bldinx.htm")));
        // Without frames the pages' menus link the places legend once; with frames the top menu does.
        EXPECT_EQ(npSiteRead(html + QStringLiteral("n000000.htm")).count(QStringLiteral("onlegend.htm")), frames ? 0 : 1);
        if (frames) {
            EXPECT_EQ(npSiteRead(html + QStringLiteral("jumps.htm")).count(QStringLiteral("onlegend.htm")), 1);
        }
        // The run uses up its input table, so no leftover rows can enter a later site.
        EXPECT_FALSE(QFile::exists(state().DatabaseDir + familydb::tables::OrtNamen));
        // For a look with a browser, a link checker and tidy.
        if (const QString keep = qEnvironmentVariable("VORLIND_KEEP_NP_SITE"); !keep.isEmpty()) {
            const QString from = mainPath + request.theme;
            // QFile::copy does not overwrite, so files kept from an earlier run are removed first.
            QDir(keep + u'/' + request.theme).removeRecursively();
            QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString file = files.next();
                // Cutting off the source folder's length leaves the path inside the theme with its
                // leading slash, for example /html/o000000.htm, so subfolders are kept.
                const QString target = keep + u'/' + request.theme + file.mid(from.size());
                QDir().mkpath(QFileInfo(target).absolutePath());
                QFile::copy(file, target);
            }
        }
    }
}

// No table is created here. The run still counts as written, but its result is just a start page,
// which must not link to the lists that were left out.
TEST_F(NamesPlacesSiteTest, WithoutTheExportsTableOnlyTheStartPageIsWrittenAndTheUserIsTold) {
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    const SiteRunResult r = run.Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written);
    EXPECT_TRUE(user.messages().contains(QStringLiteral("NamenOrteTabelle ist leer!"))) << qPrintable(user.messages().join(u'|'));
    EXPECT_FALSE(QFile::exists(mainPath + request.theme + QStringLiteral("/html/n000000.htm")));
    EXPECT_TRUE(QFile::exists(mainPath + request.theme + QStringLiteral("/welcome.htm")));
    EXPECT_EQ(brokenLinks(), QStringList());
}

// Covers the way from a stored position and a user-defined service address to the finished map
// link in the place list.
TEST_F(NamesPlacesSiteTest, TheMapLinksTakeTheRunsAddressesWithoutAWindow) {
    // A place with its position in the places table and the export's table; Wikimapia as the
    // map service (its link is the address followed by "#lat="), no window of the program.
    {
        // The inner block destroys the table object before the run uses the places table.
        std::unique_ptr<db::Table> orte = placestest::makeOrte(state().LookupDir, {{"Marburg"}});
        orte->edit();
        orte->setValue(QStringLiteral("gLaenge"), QStringLiteral("8:46:00"));
        orte->setValue(QStringLiteral("gBreite"), QStringLiteral("50:48:36"));
        orte->post();
    }
    {
        std::unique_ptr<db::Table> t = exchange::CreateOrtNamenTable(*database);
        t->append();
        t->setValue(f::Name, QStringLiteral("Berg"));
        t->setValue(f::Ort, QStringLiteral("Marburg"));
        t->setValue(QStringLiteral("gLaenge"), QStringLiteral("8:46:00"));
        t->setValue(QStringLiteral("gBreite"), QStringLiteral("50:48:36"));
        t->setValue(f::Von, 1800);
        t->setValue(f::Bis, 1850);
        t->post();
        t->close();
    }
    // The map service is selected both in the options and in the settings object handed to the
    // run, so the two agree on index 8.
    options.set(QStringLiteral("MapBox"), 8);
    einst->setItemIndex(QStringLiteral("MapBox"), 8);
    // The user's own address for the service (row 15 of the internet address table).
    QStringList addresses;
    // The other rows get addresses of their own with the row number in them, so a link built from
    // the wrong row shows in the failure text which one was taken.
    for (int row = 1; row <= 18; ++row)
        addresses << (row == 15 ? QStringLiteral("https://karten.example.org/wm/") : QStringLiteral("https://example.org/%1/").arg(row));
    einst->setList(QStringLiteral("IntNetGrid"), addresses);
    request.window.checks[QStringLiteral("mFrames")] = false;
    const SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString places = npSiteRead(mainPath + request.theme + QStringLiteral("/html/o000000.htm"));
    static const QRegularExpression mapLink(QStringLiteral("<a href=\"([^\"]*)\"[^>]*>\\[Karte\\]</a>"));
    const QRegularExpressionMatch m = mapLink.match(places);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(places);
    // The latitude 50:48:36 becomes 50 + 48/60 + 36/3600 = 50.81. The check stops there, leaving
    // further digits and the rest of the link open.
    EXPECT_TRUE(m.captured(1).startsWith(QStringLiteral("https://karten.example.org/wm/#lat=50.81"))) << qPrintable(m.captured(1));
    EXPECT_EQ(brokenLinks(), QStringList());
}
