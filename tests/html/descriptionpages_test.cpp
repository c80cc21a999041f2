// The description pages of a site: places paged by 16 and lookup entries by 32, each index
// entry leading to its anchor, memo texts escaped, a hidden person's place left out of a site
// of persons, the menu page and the warning for chosen kinds without entries.

#include "familydb/dboptions.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "html/descriptionpages.h"
#include "html/pageframe.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Reads a whole page as Latin-1. A file that cannot be opened gives an empty string, so a check
// that some text is absent also holds for a missing page and needs a check for present text, or
// for the file itself, beside it.
QString descriptionRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The fixture fills the lookup tables with more entries than one page takes, adds one visible and
// one hidden person, and leaves the choice of description kinds to each test. A test sets its
// options, builds a PageFrame from folders and settings, calls WriteDescriptionPages and compares
// the result record with the files on disk.
class DescriptionPagesTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // Each table of the lookup folder is created from its schema definition, so kinds without
        // any entry still have an empty table to read. The places table is left out here because
        // RebuildPlacesTable makes it below.
        for (const familydb::SchemaTable& table : familydb::lookupTables()) {
            if (table.folder != familydb::TableFolder::Lookup || table.fileName == t::Orte)
                continue;
            db::Table created;
            created.setDatabaseName(state().LookupDir);
            created.setTableName(table.fileName);
            created.setDefinitionForCreate(table.def);
            created.createTable();
        }
        database->RebuildPlacesTable(QString(), state().LookupDir, t::Orte);
        // Musterstadt carries markup in its memo and all the parts of an address line; Versteck is
        // the birthplace of the hidden person only. With the twenty villages that makes 22
        // described places.
        QList<QVariantMap> places{
            {{f::Ort, "Musterstadt"}, {f::PLZ, "12345"}, {f::Nat, "D"}, {f::Terr, "OBY"},
             {f::Memo, "Alte Stadt <script>alert(1)</script> am Fluss"}},
            {{f::Ort, "Versteck"}, {f::Memo, "Geheimer Ort"}},
        };
        // Twenty described villages: two pages of places.
        for (int i = 1; i <= 20; ++i)
            places << QVariantMap{{f::Ort, QStringLiteral("Dorf%1").arg(i, 2, 10, QLatin1Char('0'))},
                                  {f::Memo, QStringLiteral("Dorf Nummer %1").arg(i)}};
        testsupport::appendRows(state().LookupDir, t::Orte, places);
        // Müller has the same preferred form as its entry and Schäfer a different one, which
        // decides whether a form in brackets is shown. With the 33 numbered names there are 35
        // entries, three more than a page of 32.
        QList<QVariantMap> names{{{f::Vorlage, "Müller"}, {f::Vorzug, "Müller"}, {f::Memo, "Berufsname"}},
                                 {{f::Vorlage, "Schäfer"}, {f::Vorzug, "Schäffer"}, {f::Memo, "Hirte"}}};
        for (int i = 1; i <= 33; ++i)
            names << QVariantMap{{f::Vorlage, QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0'))},
                                 {f::Vorzug, QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0'))},
                                 {f::Memo, QStringLiteral("Text %1").arg(i)}};
        testsupport::appendRows(state().LookupDir, t::FNamen, names);
        // Musterstadt's Terr field holds only "OBY"; this row lets the page spell it out as
        // "Oberbayern".
        testsupport::appendRows(state().LookupDir, t::Abkuerz,
                                {{{f::Abk, "OBY"}, {f::Bedeutung, "Oberbayern"}, {f::Memo, ""}}});
        // Both persons get the same birth date of 1850, well before the 2100 set in Edit1 below,
        // so the Punt field is what sets the hidden person apart from the visible one.
        const auto person = [](int pn, const char* fname, const char* bornAt, bool hidden) {
            return QVariantMap{{f::PN, pn},          {f::Vater, 0},        {f::Mutter, 0},
                               {f::Geschl, "m"},     {f::FName, fname},    {f::VName, "Hans"},
                               {f::GebDat, "1850.01.01"}, {f::GebOrt, bornAt}, {f::Punt, hidden ? "ja" : "nein"}};
        };
        testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                                {person(1, "Müller", "Musterstadt", false), person(2, "Heimlich", "Versteck", true)});
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        options.set(familydb::options::oLeb, true);
        options.set(familydb::options::mPunt, true);
        options.set(familydb::options::Edit1, QStringLiteral("2100"));
        folders = MakeSiteFolders(home_->path() + QStringLiteral("web"), QStringLiteral("Orte"));
        QDir().mkpath(folders.images);
        settings.frames = false;
        // Date and time are fixed values, so the pages do not depend on the moment of the run.
        settings.today = QStringLiteral("15.12.2026");
        settings.time = QStringLiteral("10:00:00");
    }

    SiteFolders folders;
    FrameSettings settings;
};

// Checks paging and anchors by following the index links into the pages, for two kinds with
// entries and a third one without.
TEST_F(DescriptionPagesTest, EveryDescribedPlaceAndNamePagedWithItsAnchor) {
    options.set(QStringLiteral("mOBeschr"), true);
    options.set(QStringLiteral("mFNBeschr"), true);
    options.set(QStringLiteral("mTUBeschr"), true);  // chosen, but no cause of death is described
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    DescriptionRunInput in;
    in.descriptionsOnly = true;
    const DescriptionPagesResult r = WriteDescriptionPages(frame, *database, options, in);
    EXPECT_TRUE(r.any);
    // The positions in written stand for the kinds: 0 for places, 1 for family names and 4 for
    // causes of death. The last was chosen but has no entries, so it stays false and yields the
    // single warning checked below.
    EXPECT_TRUE(r.written[0]);
    EXPECT_TRUE(r.written[1]);
    EXPECT_FALSE(r.written[4]);
    EXPECT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).value(0).contains(QStringLiteral("Todesursachen")));

    // 22 places: 16 on the first page, the rest on the second; the index links each anchor.
    const QString index = descriptionRead(folders.html + QStringLiteral("bonindexunten.htm"));
    // The captures are the page file, the anchor number and the entry's name. Each link is then
    // looked up in its target page, where the anchor must stand directly before the same name.
    static const QRegularExpression link(QStringLiteral("<a href=\"(bon\\d{6}\\.htm)#r(\\d+)\">([^<]*)</a>"));
    int links = 0;
    for (auto it = link.globalMatch(index); it.hasNext();) {
        const auto m = it.next();
        ++links;
        const QString page = descriptionRead(folders.html + m.captured(1));
        EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"r") + m.captured(2) + QStringLiteral("\"></a>") + m.captured(3)))
            << qPrintable(m.captured(0));
    }
    // The count keeps the loop above honest: with no link matched, its checks would never run.
    EXPECT_EQ(links, 22);
    // Anchors count from 1 through all pages, while page files count from 0. Entry 17 is the first
    // of the second page, (17 - 1) / 16 = 1, and entry 22 is still on it, (22 - 1) / 16 = 1, so
    // there is no bon000002.htm.
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"bon000001.htm#r17\">")));
    EXPECT_FALSE(QFileInfo::exists(folders.html + QStringLiteral("bon000002.htm")));
    // Musterstadt stands on the second page: its memo is text.
    const QString second = descriptionRead(folders.html + QStringLiteral("bon000001.htm"));
    EXPECT_TRUE(second.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"))) << qPrintable(second);
    EXPECT_FALSE(second.contains(QStringLiteral("<script>alert")));
    // The line is put together from Nat and PLZ ("D-12345"), the spelled-out Terr and Nat again.
    EXPECT_TRUE(descriptionRead(folders.html + QStringLiteral("bon000001.htm"))
                    .contains(QStringLiteral("D-12345, Oberbayern, D.")));
    EXPECT_TRUE(descriptionRead(folders.html + QStringLiteral("bon000001.htm")).contains(QStringLiteral("(Forts.)")));

    // 35 family names: 32 on the first page; an entry whose preferred form differs shows it.
    const QString names = descriptionRead(folders.html + QStringLiteral("bfnindexunten.htm"));
    // With 32 names to a page, entry 33 opens the second one: (33 - 1) / 32 = 1.
    EXPECT_TRUE(names.contains(QStringLiteral("<a href=\"bfn000001.htm#r33\">")));
    // The umlaut may be written as a numeric or a named character reference; both show the same
    // letter, so either is accepted.
    EXPECT_TRUE(names.contains(QStringLiteral("Sch&#228;fer (Sch&#228;ffer)")) ||
                names.contains(QStringLiteral("Sch&auml;fer (Sch&auml;ffer)")))
        << qPrintable(names);
    // The site of descriptions alone lists its themes on its start page and in its menus.
    EXPECT_FALSE(QFileInfo::exists(folders.html + QStringLiteral("bschindex.htm")));
    // These links carry the html/ folder because the start page lies above it; links between the
    // pages themselves, as in the index, are bare file names.
    EXPECT_TRUE(DescriptionsWayOnLines(false, r).contains(QStringLiteral("<li><a href=\"html/bonindexunten.htm\">Orte</a></li>")));
    EXPECT_TRUE(DescriptionsWayOnLines(false, r).contains(
        QStringLiteral("<li><a href=\"html/bfnindexunten.htm\">Familiennamen</a></li>")));
    EXPECT_TRUE(r.subjectTitle.contains(QStringLiteral("Orte,&nbsp;Familiennamen")));
}

// Three places stand for three cases: Musterstadt belongs to a visible listed person, Versteck to
// a hidden one although that person is listed too, and Dorf01 to nobody. Only the first may
// appear.
TEST_F(DescriptionPagesTest, ASiteOfPersonsDescribesNoPlaceOfAHiddenPerson) {
    const QString path = state().DatabaseDir + QStringLiteral("@Ergebnis.db");
    reports::ListWorkTables work(*database);
    work.createResultTable(path);
    db::Table* k = work.listTable();
    for (int pn : {1, 2}) {
        k->append();
        k->setValue(f::PN, pn);
        k->post();
    }
    options.set(QStringLiteral("mOBeschr"), true);
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    DescriptionRunInput in;
    // k belongs to work and is handed over while still open, so work has to outlive the call that
    // writes the pages.
    in.work = k;
    const DescriptionPagesResult r = WriteDescriptionPages(frame, *database, options, in);
    ASSERT_TRUE(r.written[0]);
    const QString index = descriptionRead(folders.html + QStringLiteral("bonindexunten.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral("Musterstadt")));
    EXPECT_FALSE(index.contains(QStringLiteral("Versteck")));
    EXPECT_FALSE(index.contains(QStringLiteral("Dorf01")));
    // The memo is searched for in every page the run reports, since a text could slip through even
    // where the index leaves the place out.
    for (const QString& page : r.pages)
        EXPECT_FALSE(descriptionRead(page).contains(QStringLiteral("Geheimer Ort"))) << qPrintable(page);
}

// No description option is set here, so the run must report nothing, list no pages and give no
// menu lines.
TEST_F(DescriptionPagesTest, NothingChosenWritesNothing) {
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    const DescriptionPagesResult r = WriteDescriptionPages(frame, *database, options, DescriptionRunInput{});
    EXPECT_FALSE(r.any);
    EXPECT_TRUE(r.pages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folders.html + QStringLiteral("bschindex.htm")));
    EXPECT_TRUE(DescriptionsWayOnLines(false, r).isEmpty());
}

}  // namespace

TEST_F(DescriptionPagesTest, TheThemesMenuIsWrittenOnlyWhereAPageLeadsToIt) {
    // A site of descriptions alone has its own navigation (the top frame, or the start page and
    // the pages' menus listing each theme) and no page that links the themes' menu; a site of
    // persons links it from its navigation with frames and without.
    options.set(QStringLiteral("mFNBeschr"), true);
    reports::ListWorkTables work(*database);
    work.createResultTable(state().DatabaseDir + QStringLiteral("@Ergebnis.db"));
    db::Table* k = work.listTable();
    // Person 1 is visible and bears the described name Müller, so the family names have an entry
    // in the sites of persons as well.
    k->append();
    k->setValue(f::PN, 1);
    k->post();
    // The four cases combine both kinds of site with frames on and off. The expected menu value is
    // the opposite of descriptionsOnly in each of them, so frames must not change whether the menu
    // is written.
    const struct {
        bool descriptionsOnly;
        bool frames;
        bool menu;
    } cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // Each case writes into a folder of its own, Orte1 to Orte4, so a menu page left by one
        // case cannot satisfy or spoil the checks of another. The trace above shows n before it is
        // raised and therefore counts from 0.
        folders = MakeSiteFolders(home_->path() + QStringLiteral("web"), QStringLiteral("Orte%1").arg(++n));
        QDir().mkpath(folders.images);
        settings.frames = c.frames;
        // The frame is built anew for each case, after folders and settings have taken that case's
        // values.
        PageFrame frame(folders, settings);
        frame.setPageFolder(folders.html);
        DescriptionRunInput in;
        in.descriptionsOnly = c.descriptionsOnly;
        in.work = c.descriptionsOnly ? nullptr : k;
        const DescriptionPagesResult r = WriteDescriptionPages(frame, *database, options, in);
        EXPECT_TRUE(r.written[1]);
        EXPECT_TRUE(QFileInfo::exists(folders.html + QStringLiteral("bfnindexunten.htm")));
        EXPECT_EQ(QFileInfo::exists(folders.html + QStringLiteral("bschindex.htm")), c.menu);
        // The list of pages in the result has to agree with the disk, both when the menu is
        // written and when it is not.
        EXPECT_EQ(r.pages.contains(folders.html + QStringLiteral("bschindex.htm")), c.menu);
        // With frames the menu's link names the frame it opens in; without frames the tag must
        // close right after the address.
        if (c.menu)
            EXPECT_TRUE(descriptionRead(folders.html + QStringLiteral("bschindex.htm"))
                            .contains(QStringLiteral("<a href=\"bfnindexunten.htm\"") +
                                      (c.frames ? QStringLiteral(" target=\"left\"") : QString()) +
                                      QStringLiteral(">Familiennamen</a>")));
    }
}
