// A site run without windows: the numbering of persons onto person and index pages, the
// split of large surname groups, the privacy filter, the start checks that refuse a run
// (and leave the user's options as they were), bad folder names and an unusable main path;
// runs from an option store and list templates alone, with no settings dialog.

#include "familydb/fields.h"
#include "html/siterun.h"
#include "html/sitetables.h"
#include "html/tfhtml.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/inifile.h"
#include "settings/internetaddresses.h"
#include "settings/listtemplates.h"
#include "settings/optionstore.h"
#include "settings/settingsio.h"
#include "settings/storeoptions.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"
#include "settings/contactpreset.h"
#include "support/headlessdb.h"
#include "siterunfixture.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

// Puts small, made-up families into a headless database and checks what SiteNumbering and SiteRun
// make of them: rows of the work and name tables, messages, options and written pages. Tests over
// a result table call members(), which stores the persons and lists them in the table at
// request.resultTablePath; ancestor and descendant tests call addPersons() and openDatabase()
// themselves and let the run build its help table. The base fixture's request, user, themes and
// database are shared by the steps of a test, so answers have to be queued before Start is called.
// The fixture near the end swaps the dialog for a bare option store and makes its runs through
// runFrom().
struct Member {
    int pn;
    QString surname;
    QString given;
    // Not stored as a flag anywhere: members() turns it into a birth in 1950, and the privacy rule
    // does the hiding. Persons who are not hidden are born in 1850.
    bool hidden = false;
};

// Takes the name of its base in sitetest on purpose of lookup: TEST_F(SiteRunTest, ...) in this
// file finds this class and with it the helpers below, while the base has to be written with its
// namespace.
class SiteRunTest : public sitetest::SiteRunTest {
protected:
    void SetUp() override {
        sitetest::SiteRunTest::SetUp();
        startRequest(QStringLiteral("Familie Berg"), QStringLiteral("Berg"));
        // The leading "@" matters. A result table without it is offered for deletion after the
        // run, and a test would then have to queue an answer to that question.
        request.resultTablePath = state().DatabaseDir + QStringLiteral("@Ergebnis.db");
    }

    // Persons and the result table that lists them in this order of their sort keys.
    void members(const QList<Member>& list) {
        // The two zeros in a row are the parents, father first, so persons made here are
        // unrelated. Tests that need a pedigree fill the rows themselves.
        QList<testsupport::PersonRow> rows;
        // Owns the UTF-8 bytes whose bare pointers go into rows, so it must live until addPersons
        // has read them. Growth of the list moves the QByteArray handles but not their character
        // data, which is why pointers taken in earlier rounds stay good.
        QList<QByteArray> keep;
        for (const Member& m : list) {
            keep << m.surname.toUtf8() << m.given.toUtf8();
            rows.append({m.pn, 0, 0, "m", keep[keep.size() - 2].constData(), keep.last().constData(),
                         m.hidden ? "19500101" : "18500101"});
        }
        addPersons(rows);
        ASSERT_TRUE(openDatabase());
        reports::ListWorkTables work(*database);
        work.createResultTable(request.resultTablePath);
        db::Table* k = work.listTable();
        int n = 0;
        for (const Member& m : list) {
            k->append();
            k->setValue(f::PN, m.pn);
            // The counter starts at 1000 so that it stays four digits wide up to 9000 persons and
            // text order equals list order among equal names; the third person, a Berg called
            // Hans, gets "Berg !Hans !1850.01.1002 !". The key says 1850 for hidden persons too,
            // so their hiding has to come from the person record, not from the key.
            k->setValue(f::Sort, m.surname + QStringLiteral(" !") + m.given + QStringLiteral(" !1850.01.") +
                                     QString::number(1000 + n++) + QStringLiteral(" !"));
            k->post();
        }
        work.closeListTable();
    }

    // Opens whatever request.resultTablePath names at the time of the call, split into its folder
    // as database name and its file as table name. The ancestor tests use this: they point the
    // path at the help table after the run and read that instead.
    std::unique_ptr<db::Table> openResultTable() {
        auto k = std::make_unique<db::Table>();
        k->setDatabaseName(QFileInfo(request.resultTablePath).absolutePath());
        k->setTableName(QFileInfo(request.resultTablePath).fileName());
        k->open();
        return k;
    }

    // The work table as PN -> lfd and the name table as Name -> (FileNr, FN, Anz).
    QMap<int, int> pages(SiteNumbering& n) {
        // Valid only after numberPersons, which fills the table. The map holds one value per
        // person, so the size checks in the tests count different persons and not rows.
        QMap<int, int> m;
        db::Table* t = n.workTable();
        for (t->first(); !t->eof(); t->next())
            m.insert(t->value(f::PN).toInt(), t->value(f::Lfd).toInt());
        return m;
    }
    // file is the number in the index page's name and fn the number of the anchor on it: file 0
    // and fn 3 belong to the link i000000.htm#r3. QMap::value gives an entry of zeros for a name
    // that is not in the map, so a missing name fails a check for a count above zero.
    struct Entry {
        int file, fn, anz;
        bool operator==(const Entry&) const = default;
    };
    QMap<QString, Entry> names(SiteNumbering& n) {
        QMap<QString, Entry> m;
        db::Table* t = n.nameTable();
        t->setIndexName(QString());
        for (t->first(); !t->eof(); t->next())
            m.insert(t->value(names::Name).toString(),
                     {t->value(names::FileNr).toInt(), t->value(names::FN).toInt(), t->value(names::Anz).toInt()});
        return m;
    }
};


// Ends in a slash because template names are appended to it directly.
QString siteRunHeaderFolder() { return testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/"); }

// Numbers run on from firstPN, so family("Berg", 3, 10) gives persons 10, 11 and 12. Without a
// given name they are called Kind0000, Kind0001 and so on; the padding to four digits keeps text
// order equal to number order. Callers must leave enough room between the ranges, as person
// numbers have to differ across families.
QList<Member> family(const QString& surname, int count, int firstPN, const QString& given = QString()) {
    QList<Member> list;
    for (int i = 0; i < count; ++i)
        list.append({firstPN + i, surname, given.isEmpty() ? QStringLiteral("Kind%1").arg(i, 4, 10, QChar(u'0')) : given});
    return list;
}

}  // namespace

// A page holds 32 visible persons and pages count from 0, so the page is (position - 1) / 32 in
// whole numbers. Person 33 has position 32 because person 6 drops out: 31 / 32 = 0. Person 34 has
// position 33: 32 / 32 = 1, which gives p000001.htm.
TEST_F(SiteRunTest, The33rdVisiblePersonIsOnTheSecondPersonPage) {
    QList<Member> list = family(QStringLiteral("Berg"), 40, 1);
    list[5].hidden = true;  // hidden persons get no page and do not count
    members(list);
    // Both numberings run over the same database and result table, one after the other. This works
    // because the round ends with drop(), which leaves no tables behind for the next one to trip
    // over.
    for (const bool onePerPage : {false, true}) {
        SiteNumbering n(*database, onePerPage);
        const auto table = openResultTable();
        db::Table& k = *table;
        n.open();
        EXPECT_EQ(n.numberPersons(k), 39);
        const QMap<int, int> p = pages(n);
        EXPECT_FALSE(p.contains(6));
        EXPECT_EQ(p.size(), 39);
        if (onePerPage) {
            // With one person per page the page number is the person number itself, not a running
            // count, so the hidden person 6 leaves a gap instead of shifting the later ones.
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                EXPECT_EQ(it.value(), it.key());
        } else {
            EXPECT_EQ(p.value(1), 0);
            EXPECT_EQ(p.value(33), 0);  // the 32nd visible person (person 6 is hidden)
            EXPECT_EQ(p.value(34), 1);  // the 33rd visible person
            EXPECT_EQ(p.value(40), 1);
        }
        // The links read the same numbers.
        const SiteLinkTables t = n.linkTables();
        EXPECT_EQ(PersonLink(t, 34), onePerPage ? QStringLiteral("<a href=\"p000034.htm#P34\">")
                                                : QStringLiteral("<a href=\"p000001.htm#P34\">"));
        // A hidden person has no row in the work table and so no page to link. PersonLink then
        // gives an empty string, while MiniPersonLink gives back the bare text, so the name can
        // still stand in a sentence without a link.
        EXPECT_EQ(PersonLink(t, 6), QString());
        EXPECT_EQ(MiniPersonLink(t, 6, QStringLiteral("verborgen")), QStringLiteral("verborgen"));
        n.drop();
        EXPECT_FALSE(QFile::exists(state().DatabaseDir + names::NameTableName));
    }
}

// Spellings that differ only in case keep separate rows with separate counts, 3 for "Müller" and 1
// for "müller", but share one FN and so one anchor on the index page. A different surname gets a
// different FN.
TEST_F(SiteRunTest, NameGroupsCountedWithCaseVariantsSharingTheirEntry) {
    QList<Member> list = family(QStringLiteral("Adam"), 2, 1) + family(QStringLiteral("Müller"), 3, 10) +
                         family(QStringLiteral("müller"), 1, 20) + family(QStringLiteral("Zorn"), 1, 30);
    // A hidden person whose surname a visible person also has: the group must exist, and its count
    // must stay at 1.
    list.append({40, QStringLiteral("Zorn"), QStringLiteral("Verborgen"), true});
    members(list);
    SiteNumbering n(*database, false);
    const auto table = openResultTable();
    db::Table& k = *table;
    n.open();
    n.numberPersons(k);
    // Has to follow numberPersons on the same object, as it hands out index pages and anchors for
    // what was numbered there.
    n.assignIndexPages(k);
    const QMap<QString, Entry> m = names(n);
    EXPECT_EQ(m.size(), 4);
    EXPECT_EQ(m.value(QStringLiteral("Adam")).anz, 2);
    EXPECT_EQ(m.value(QStringLiteral("Müller")).anz, 3);
    EXPECT_EQ(m.value(QStringLiteral("müller")).anz, 1);
    EXPECT_EQ(m.value(QStringLiteral("Zorn")).anz, 1);
    EXPECT_EQ(m.value(QStringLiteral("Müller")).fn, m.value(QStringLiteral("müller")).fn);
    EXPECT_NE(m.value(QStringLiteral("Adam")).fn, m.value(QStringLiteral("Müller")).fn);
    // The seven visible persons are far too few to fill an index page, so all groups are on file 0
    // and only the anchor number has to be taken from the table.
    EXPECT_EQ(IndexEntryLink(n.linkTables(), QStringLiteral("Zorn")),
              QStringLiteral("<a href=\"i000000.htm#r%1\">").arg(m.value(QStringLiteral("Zorn")).fn));
    // A surname without an entry gives an empty link and not one to an anchor that does not exist.
    EXPECT_EQ(IndexEntryLink(n.linkTables(), QStringLiteral("Unbekannt")), QString());
}

// The limit sits between 250 and 270: Abel with 250 stays whole under its plain surname. A group
// that is split is cut after 249 persons, so 599 visible Bergs give 249 + 249 + 101 and 270 Zorns
// give 249 + 21.
TEST_F(SiteRunTest, ASurnameGroupOver250SplitsIntoUniquelyNamedSubgroups) {
    // 600 persons of one surname and given name: every sub-group starts with the same
    // surname and given name and still gets a name of its own.
    QList<Member> list = family(QStringLiteral("Berg"), 600, 1, QStringLiteral("Hans"));
    list += family(QStringLiteral("Abel"), 250, 1000);   // 250 persons stay one group
    list += family(QStringLiteral("Zorn"), 270, 2000);   // 270 with different given names
    list[10].hidden = true;
    members(list);
    SiteNumbering n(*database, false);
    const auto table = openResultTable();
    db::Table& k = *table;
    n.open();
    // 600 + 250 + 270 less the one hidden Berg.
    EXPECT_EQ(n.numberPersons(k), 1119);
    n.assignIndexPages(k);
    const QMap<QString, Entry> m = names(n);
    // A split surname has no entry under its plain name any more; the sub-groups replace it. Code
    // that looks up a surname has to reckon with this.
    EXPECT_FALSE(m.contains(QStringLiteral("Berg")));
    EXPECT_FALSE(m.contains(QStringLiteral("Zorn")));
    EXPECT_EQ(m.value(QStringLiteral("Abel")).anz, 250);
    // Summed over the sub-groups to show that the cuts neither lose a person nor count one twice
    // at a border.
    int berg = 0, zorn = 0;
    QSet<int> bergPages;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        // Sub-groups may hold 249 at most; only the unsplit Abel is allowed its 250.
        EXPECT_LE(it.value().anz, 249 + (it.key() == QLatin1String("Abel") ? 1 : 0)) << qPrintable(it.key());
        if (it.key().startsWith(QStringLiteral("Berg !Hans"))) {
            berg += it.value().anz;
            bergPages.insert(it.value().file);
        }
        if (it.key().startsWith(QStringLiteral("Zorn !")))
            zorn += it.value().anz;
    }
    EXPECT_EQ(berg, 599);  // every visible person once
    EXPECT_EQ(zorn, 270);
    // A sub-group is named after its first person, surname and given name joined by " !". Since
    // all Bergs are called Hans, the second and third would clash with the first, and a running
    // number from 0002 tells them apart.
    EXPECT_TRUE(m.contains(QStringLiteral("Berg !Hans")));
    EXPECT_TRUE(m.contains(QStringLiteral("Berg !Hans !0002")));
    EXPECT_TRUE(m.contains(QStringLiteral("Berg !Hans !0003")));
    EXPECT_TRUE(m.contains(QStringLiteral("Zorn !Kind0000")));
    // The first Zorn sub-group takes Kind0000 to Kind0248, which is 249 persons, so the second one
    // begins with Kind0249. These names differ by themselves and need no running number.
    EXPECT_TRUE(m.contains(QStringLiteral("Zorn !Kind0249")));
    // Each sub-group name holds "!" and so begins an index page of its own.
    EXPECT_EQ(bergPages.size(), 3);
}

// Abel and Bach add up to 500 and still share page 0. Cord would bring the sum to 520, so the page
// closes before it and Cord opens page 1, where Dorn fits as well with a sum of 25. The group is
// moved as a whole and not cut at the border.
TEST_F(SiteRunTest, AnIndexPageClosesBeforeTheNameThatWouldPassItsSum) {
    QList<Member> list = family(QStringLiteral("Abel"), 250, 1) + family(QStringLiteral("Bach"), 250, 1000) +
                         family(QStringLiteral("Cord"), 20, 2000) + family(QStringLiteral("Dorn"), 5, 3000);
    members(list);
    SiteNumbering n(*database, false);
    const auto table = openResultTable();
    db::Table& k = *table;
    n.open();
    n.numberPersons(k);
    n.assignIndexPages(k);
    const QMap<QString, Entry> m = names(n);
    EXPECT_EQ(m.value(QStringLiteral("Abel")).file, 0);
    EXPECT_EQ(m.value(QStringLiteral("Bach")).file, 0);
    EXPECT_EQ(m.value(QStringLiteral("Cord")).file, 1);
    EXPECT_EQ(m.value(QStringLiteral("Dorn")).file, 1);
    // Anchor numbers start at 1 and run on over the page break: Dorn is the second name on its
    // page but the fourth of the site.
    EXPECT_EQ(m.value(QStringLiteral("Abel")).fn, 1);
    EXPECT_EQ(m.value(QStringLiteral("Dorn")).fn, 4);
}

TEST_F(SiteRunTest, ARunWritesTheStartPageAndPutsEveryOptionBack) {
    // A result table whose name does not begin with "@" is offered for deletion.
    request.resultTablePath = state().DatabaseDir + QStringLiteral("Ergebnis.db");
    // The path has to be set before this call, because members() creates the result table at
    // whatever place the request names.
    members(family(QStringLiteral("Berg"), 3, 1) + QList<Member>{{9, QStringLiteral("Geheim"), QStringLiteral("X"), true}});
    // The run may change options for its own time, so they are switched on here to make a missing
    // restore visible afterwards.
    einst->setChecked(QStringLiteral("mNamen"), true);
    einst->setChecked(QStringLiteral("mBilder"), true);
    einst->setChecked(QStringLiteral("mDOC"), true);
    user.answerNo();  // keep the result table
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    const SiteRunResult r = run.Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    EXPECT_EQ(r.personsNumbered, 3);
    const QString welcome = mainPath + QStringLiteral("Berg/welcome.htm");
    EXPECT_EQ(r.startPage, welcome);
    QFile f(welcome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<h1 align=\"center\">Familie Berg</h1>")));
    EXPECT_TRUE(text.contains(QStringLiteral("3 Personen")));
    EXPECT_TRUE(QDir(mainPath + QStringLiteral("Berg/html/images")).exists());
    EXPECT_TRUE(einst->checked(QStringLiteral("mNamen")));
    EXPECT_TRUE(einst->checked(QStringLiteral("mBilder")));
    EXPECT_TRUE(einst->checked(QStringLiteral("mDOC")));
    // Depth 0 means that no temporary option set is still open. The checks of single options above
    // cannot show that, as they would also pass with an unused set left behind.
    EXPECT_EQ(einst->temporaryOptionDepth(), 0);
    // The run's own tables are gone, the result table stays.
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + names::NameTableName));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("_WorkScr.db")));
    EXPECT_TRUE(QFile::exists(request.resultTablePath));
}

// The user's birth sign is "geb." and the option file says "*". If a refusal came after the file
// was read and the options were not put back, the sign would read "*" at the end, which is what
// the check in the loop looks for.
TEST_F(SiteRunTest, ARefusedStartLeavesTheUsersOptionsUnchanged) {
    members(family(QStringLiteral("Berg"), 3, 1));
    // The user's options and an option file of the window with other ones.
    einst->setText(QStringLiteral("Zgeb"), QStringLiteral("geb."));
    einst->setChecked(QStringLiteral("mBilder"), true);
    // A second options object serves only to write the file, so that the user's own options in
    // einst are not touched while it is made.
    TFEinst other;
    other.store().bindDatabaseState(state());
    other.setText(QStringLiteral("Zgeb"), QStringLiteral("*"));
    const QString optionFile = state().DatabaseDir + QStringLiteral("Bericht.opt");
    settings::IniFile ini(optionFile);
    settings::WriteDisplayOptions(other, ini);
    ini.save();
    request.window.texts[QStringLiteral("OptEdit")] = optionFile;
    // A case changes one thing in a good request and names a part of the message expected for it.
    // The changes are functions because they reach different members: numbers, checks, texts or
    // the table path.
    const struct {
        const char* why;
        std::function<void(SiteRunRequest&)> set;
        const char* message;
    } refusals[] = {
        {"upper title", [](SiteRunRequest& r) { r.window.numbers[QStringLiteral("ThBox")] = 1; },
         "Sie müssen einen Obertitel eintragen!"},
        {"missing diagram table",
         [](SiteRunRequest& r) {
             r.window.checks[QStringLiteral("mAT3")] = true;
             r.window.texts[QStringLiteral("ATbaumTab")] = QStringLiteral("/nirgends/t.db");
         },
         "Abbruch!"},
        {"no table", [](SiteRunRequest& r) { r.resultTablePath = QStringLiteral("/nirgends/t.db"); },
         "Keine Tabelle gewählt!"},
        {"folding without headings", [](SiteRunRequest& r) { r.window.checks[QStringLiteral("mTxteinaus")] = true; },
         "Zwischenüberschriften"},
        {"main path", [](SiteRunRequest& r) { r.window.texts[QStringLiteral("PathEdit")] = QStringLiteral("/nirgends/"); },
         "existiert nicht!"},
    };
    for (const auto& c : refusals) {
        // A fresh copy for each case; otherwise the faults would pile up and a later case might be
        // refused for an earlier reason.
        SiteRunRequest r = request;
        c.set(r);
        // Empties the recorded messages, so that last() below cannot find the message of the case
        // before.
        user.clearCalls();
        SiteRun run(*database, DialogSiteSettings(*einst), themes);
        const SiteRunResult result = run.Start(r);
        EXPECT_EQ(result.outcome, SiteRunResult::Outcome::Refused) << c.why;
        // The result says why as well, for the doors where no message box is seen.
        EXPECT_TRUE(result.refusal.contains(QString::fromUtf8(c.message))) << c.why << " " << qPrintable(result.refusal);
        ASSERT_FALSE(user.messages().isEmpty()) << c.why;
        EXPECT_TRUE(user.messages().last().contains(QString::fromUtf8(c.message))) << c.why << " "
                                                                                  << qPrintable(user.messages().join(u'|'));
        EXPECT_EQ(einst->text(QStringLiteral("Zgeb")), QStringLiteral("geb.")) << c.why;
        EXPECT_TRUE(einst->checked(QStringLiteral("mBilder"))) << c.why;
        EXPECT_EQ(einst->temporaryOptionDepth(), 0) << c.why;
        EXPECT_FALSE(QFile::exists(mainPath + QStringLiteral("Berg/welcome.htm"))) << c.why;
    }
}

TEST_F(SiteRunTest, BadFolderNamesAndAnUnusableMainPathWriteNothing) {
    members(family(QStringLiteral("Berg"), 2, 1));
    // A file where the theme folder would be keeps the folders from being made.
    QFile blocker(mainPath + QStringLiteral("Belegt"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        const char* theme;
        const char* message;
    } cases[] = {
        {"", "kein gültiger Verzeichnisname"},
        {"   ", "kein gültiger Verzeichnisname"},
        {"..", "kein gültiger Verzeichnisname"},
        {"a/b", "kein gültiger Verzeichnisname"},
        {"../Berg", "kein gültiger Verzeichnisname"},
        {"Belegt", "kann nicht angelegt werden"},
    };
    // Blanks alone count as no name, and ".." or a slash would lead the site out of its own folder
    // below the main path, so these are refused by name before any folder is made.
    for (const auto& c : cases) {
        SiteRunRequest r = request;
        r.theme = QString::fromUtf8(c.theme);
        user.clearCalls();
        SiteRun run(*database, DialogSiteSettings(*einst), themes);
        EXPECT_EQ(run.Start(r).outcome, SiteRunResult::Outcome::Refused) << c.theme;
        ASSERT_FALSE(user.messages().isEmpty()) << c.theme;
        EXPECT_TRUE(user.messages().last().contains(QString::fromUtf8(c.message))) << c.theme << " "
                                                                                   << qPrintable(user.messages().last());
    }
    // The listing takes in files and folders, so a theme folder created and left behind by one of
    // the refused runs would show up beside the blocking file.
    EXPECT_EQ(QDir(mainPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Belegt")});
    EXPECT_FALSE(QDir(home_->path() + QStringLiteral("html")).exists());
}

TEST_F(SiteRunTest, AnEmptyResultTableIsRefused) {
    // The table is created and can be opened but has no rows. The run treats this like a table
    // that does not exist and gives the same message.
    members({});
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    const SiteRunResult r = run.Start(request);
    EXPECT_EQ(r.outcome, SiteRunResult::Outcome::Refused);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("Keine Tabelle gewählt!")));
    EXPECT_FALSE(QDir(mainPath + QStringLiteral("Berg")).exists());
}

// The counterpart to the empty table: here the result table has three rows, so the start check
// lets the run through, and the privacy filter then leaves nobody. That is a valid site with 0
// persons, not a refusal.
TEST_F(SiteRunTest, AllPersonsHiddenStillMakesAStartPage) {
    QList<Member> hidden = family(QStringLiteral("Geheim"), 3, 50);
    for (Member& m : hidden)
        m.hidden = true;
    members(hidden);
    const SiteRunResult all = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    EXPECT_EQ(all.outcome, SiteRunResult::Outcome::Written);
    EXPECT_EQ(all.personsNumbered, 0);
    EXPECT_TRUE(QFile::exists(mainPath + QStringLiteral("Berg/welcome.htm")));
}

TEST_F(SiteRunTest, TheIndexCountsOnlyThePersonsItShows) {
    // The hidden persons have a surname of their own: no index group ever reaches them.
    QList<Member> list = family(QStringLiteral("Berg"), 2, 1);
    QList<Member> hidden = family(QStringLiteral("Geheim"), 3, 50);
    for (Member& m : hidden)
        m.hidden = true;
    // Two ways to be hidden: three persons whose surname nobody visible has, and one more Berg in
    // a group that is shown. Of the six persons the index total may count only the two visible
    // Bergs.
    list << hidden << Member{60, QStringLiteral("Berg"), QStringLiteral("Zora"), true};
    members(list);
    ASSERT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written);
    const QMap<QString, QString> pages = sitetest::SitePagesByName(mainPath + QStringLiteral("Berg"));
    const QString index = pages.value(QStringLiteral("fnindexunten.htm"));
    ASSERT_FALSE(index.isEmpty());
    EXPECT_TRUE(index.contains(QStringLiteral("(zu&nbsp;2&nbsp;Personen)"))) << qPrintable(index);
    // Looks through all pages and not only the index, because a hidden surname could also get out
    // through a person page or a list.
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        EXPECT_FALSE(it.value().contains(QStringLiteral("Geheim"))) << qPrintable(it.key());
}

TEST_F(SiteRunTest, NoPlacesLegendWithoutPlacesToList) {
    // The family has no place at all: the names/places lists stay empty.
    members(family(QStringLiteral("Berg"), 2, 1));
    // The option asks for the names and places lists, so the missing legend page comes from the
    // lack of places and not from a list that was switched off.
    einst->setChecked(QStringLiteral("mONList"), true);
    request.headerFolder = siteRunHeaderFolder();
    ASSERT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written);
    const QString site = mainPath + QStringLiteral("Berg");
    EXPECT_FALSE(QFile::exists(site + QStringLiteral("/html/onlegend.htm")));
    // Leaving the legend out is only half of it: a link to it from another page would lead
    // nowhere, and this finds such links.
    EXPECT_EQ(sitetest::DeadReferences(site), QStringList());
}

TEST_F(SiteRunTest, OverwritingAnOldSiteIsAskedAndClearsOnlyItsOwnFolder) {
    members(family(QStringLiteral("Berg"), 2, 1));
    const QString site = mainPath + QStringLiteral("Berg/");
    QDir().mkpath(site + QStringLiteral("html/images"));
    // Two files of the old site and one beside its folder. The last one shows how far the clearing
    // reaches.
    for (const QString& name : {site + QStringLiteral("welcome.htm"), site + QStringLiteral("html/alt.htm"),
                                mainPath + QStringLiteral("nachbar.htm")}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A link inside the site that leads out of it is removed, not followed.
    QDir().mkpath(home_->path() + QStringLiteral("aussen"));
    QFile outside(home_->path() + QStringLiteral("aussen/wichtig.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    QFile::link(home_->path() + QStringLiteral("aussen"), site + QStringLiteral("html/verweis"));
    // The first run is answered with no. It has to stop before deleting, so the old page
    // html/alt.htm must still be there afterwards.
    user.answer(false);
    EXPECT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Refused);
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("HTML-Erzeugung abgebrochen")));
    EXPECT_TRUE(QFile::exists(site + QStringLiteral("html/alt.htm")));
    user.clearCalls();
    user.answer(true);
    // The same request again with yes. The old page goes though the new site has no page of that
    // name, so the folder is really cleared and not just written over.
    EXPECT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written);
    EXPECT_FALSE(QFile::exists(site + QStringLiteral("html/alt.htm")));
    EXPECT_TRUE(QFile::exists(mainPath + QStringLiteral("nachbar.htm")));
    EXPECT_TRUE(QFile::exists(home_->path() + QStringLiteral("aussen/wichtig.txt")));
}

TEST_F(SiteRunTest, TheOverwriteQuestionNamesWhatGoes) {
    members(family(QStringLiteral("Berg"), 2, 1));
    const QString site = mainPath + QStringLiteral("Berg/");
    QDir().mkpath(site + QStringLiteral("html"));
    QFile old(site + QStringLiteral("welcome.htm"));
    // An existing start page is enough to make the run ask; the file may be empty.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    user.answer(false);
    EXPECT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Refused);
    ASSERT_FALSE(user.questions().isEmpty());
    const QString question = user.questions().first();
    EXPECT_TRUE(question.startsWith(QStringLiteral("Sollen die bereits vorhandenen HTML-Dateien überschrieben werden?")));
    // The question shows paths in the form of the platform, so the expected text must be converted
    // as well. Both folders have to be named, as both lose files.
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(site))) << qPrintable(question);
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(site + QStringLiteral("html/")))) << qPrintable(question);
}

TEST_F(SiteRunTest, APlantedLinkInTheSiteIsNeverFollowed) {
    members(family(QStringLiteral("Berg"), 2, 1));
    const QString outside = home_->path() + QStringLiteral("aussen/");
    QDir().mkpath(outside);
    // Writes a small file with known text. The QFile closes at the end of the lambda, so the text
    // is on disk before the run starts.
    const auto plant = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    plant(outside + QStringLiteral("brief.txt"), "mein Brief");
    plant(outside + QStringLiteral("p000000.htm"), "meine Seite");
    const QString site = mainPath + QStringLiteral("Berg/");
    // The site's html folder is a link out of the main path; the site looks like an old one.
    QDir().mkpath(site);
    plant(site + QStringLiteral("welcome.htm"), "alt");
    // cleanPath takes off the trailing slash, so the link points at the folder by its plain name.
    ASSERT_TRUE(QFile::link(QDir::cleanPath(outside), site + QStringLiteral("html")));
    // Refused before the question: nothing is deleted.
    EXPECT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Refused);
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("Verknüpfung"))) << qPrintable(user.messages().last());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("brief.txt")));
    EXPECT_EQ(sitetest::ReadSitePage(outside + QStringLiteral("p000000.htm")), QStringLiteral("meine Seite"));

    // A page name planted as a link in a real html folder is replaced, not written through.
    QFile::remove(site + QStringLiteral("html"));
    QFile::remove(site + QStringLiteral("welcome.htm"));
    QDir().mkpath(site + QStringLiteral("html"));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("p000000.htm"), site + QStringLiteral("html/p000000.htm")));
    user.clearCalls();
    ASSERT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written);
    // Three checks belong together: the file outside keeps its text, the name in the site is no
    // link any more, and the page there holds person 1. Had the run opened the link for writing,
    // the first one would fail.
    EXPECT_EQ(sitetest::ReadSitePage(outside + QStringLiteral("p000000.htm")), QStringLiteral("meine Seite"));
    EXPECT_FALSE(QFileInfo(site + QStringLiteral("html/p000000.htm")).isSymLink());
    EXPECT_TRUE(sitetest::ReadSitePage(site + QStringLiteral("html/p000000.htm")).contains(QStringLiteral("<a name=\"P1\">")));
}

TEST_F(SiteRunTest, ASecondThemeOfTheSameNameIsRefusedInASeries) {
    members(family(QStringLiteral("Berg"), 2, 1));
    // With ThBox at 1 an upper title is required, as the refusal test shows, so it is set along
    // with it.
    request.window.numbers[QStringLiteral("ThBox")] = 1;
    request.window.texts[QStringLiteral("ObTitEdit")] = QStringLiteral("Unsere Familien");
    EXPECT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written);
    // The themes object belongs to the fixture and is handed to both runs, so the second SiteRun
    // knows what the first one made. A theme is entered there when its site is written.
    EXPECT_EQ(themes.themes, QStringList{QStringLiteral("Berg")});
    user.clearCalls();
    EXPECT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Refused);
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("Thema bereits behandelt")));
}

// In the numbering of ancestors the father of n is 2n and the mother 2n + 1. Person 6 is father of
// person 2 and of person 3, so he holds places 4 and 6 and must still get one row and one page.
TEST_F(SiteRunTest, AnAncestorSiteListsEachVisibleAncestorOnce) {
    // Person 6 is the father of both parents' lines (pedigree collapse); the grandmother 5
    // is hidden.
    addPersons({{1, 2, 3, "m", "Berg", "Karl", "18800101"},
                {2, 6, 5, "m", "Berg", "Hans", "18500101"},
                {3, 6, 7, "f", "Adler", "Anna", "18550101"},
                {5, 0, 0, "f", "Geheim", "Greta", "19500101"},
                {6, 0, 0, "m", "Berg", "Otto", "18200101"},
                {7, 0, 0, "f", "Müller", "Maria", "18250101"}});
    ASSERT_TRUE(openDatabase());
    request.runType = RunAncestors;
    request.runValue = 1;
    request.currentPN = 1;
    request.theme = QStringLiteral("BergKek");
    const QString table = state().DatabaseDir + QStringLiteral("AhnenBerg.db");
    // The help table is asked for, made in the database folder, and kept afterwards.
    user.answerFile(home_->path() + QStringLiteral("anderswo/AhnenBerg.db")).answerNo();
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    const SiteRunResult r = run.Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    EXPECT_TRUE(user.messages().first().contains(QStringLiteral("Die Hilfstabelle wird in")));
    ASSERT_TRUE(QFile::exists(table));
    QMap<int, double> rows;
    // Points the helper at the table the run has made, so that its rows can be read back.
    request.resultTablePath = table;
    const auto k = openResultTable();
    for (k->first(); !k->eof(); k->next())
        rows.insert(k->value(f::PN).toInt(), k->value(f::Kek).toDouble());
    // Person 5 is hidden and has no row at all, so the filter already works when the help table is
    // filled and not only when pages are written.
    EXPECT_EQ(rows.keys(), (QList<int>{1, 2, 3, 6, 7}));
    EXPECT_EQ(rows.value(1), 1.0);
    EXPECT_EQ(rows.value(3), 3.0);
    EXPECT_EQ(rows.value(6), 4.0);  // its first place
    EXPECT_EQ(r.personsNumbered, 5);
    EXPECT_TRUE(QFile::exists(mainPath + QStringLiteral("BergKek/welcome.htm")));
}

TEST_F(SiteRunTest, TheInstructionsPageIsWrittenAndLinkedOnlyFromItsTemplate) {
    members(family(QStringLiteral("Berg"), 2, 1));
    request.headerFolder = siteRunHeaderFolder();
    // Names the template of the instructions page. The run copies its text into anleitg.htm and
    // leaves out the parts that do not fit the kind of site.
    request.window.texts[QStringLiteral("HtmEdit")] = siteRunHeaderFolder() + QStringLiteral("KurzAnleitung.htm");
    SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString html = mainPath + QStringLiteral("Berg/html/");
    const QString instructions = sitetest::ReadSitePage(html + QStringLiteral("anleitg.htm"));
    ASSERT_FALSE(instructions.isEmpty());
    // With frames the part for pages without frames is left out.
    EXPECT_TRUE(instructions.contains(QStringLiteral("Die Seiten sind in drei Bereiche geteilt")));
    EXPECT_FALSE(instructions.contains(QStringLiteral("Gehe zu&quot; mit den Themen")));
    EXPECT_TRUE(instructions.contains(QStringLiteral("Zur <a href=\"../welcome.htm\" target=\"_top\">StartSeite</a>")));
    // The start page and the jump bar both link the page, and both links have to vanish in the
    // second half, where the template is missing.
    EXPECT_TRUE(sitetest::ReadSitePage(mainPath + QStringLiteral("Berg/welcome.htm")).contains(InstructionsLinkLine()));
    EXPECT_TRUE(sitetest::ReadSitePage(html + QStringLiteral("jumps.htm")).contains(QStringLiteral("href=\"anleitg.htm\"")));
    EXPECT_TRUE(r.missingTemplates.isEmpty());

    // The template chosen is not there: no page, and no page of the site links it.
    request.theme = QStringLiteral("Berg2");
    const QString missing = home_->path() + QStringLiteral("weg/KurzAnleitung.htm");
    request.window.texts[QStringLiteral("HtmEdit")] = missing;
    r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString site2 = mainPath + QStringLiteral("Berg2/");
    EXPECT_FALSE(QFile::exists(site2 + QStringLiteral("html/anleitg.htm")));
    QDirIterator pages(site2, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString page = pages.next();
        EXPECT_FALSE(sitetest::ReadSitePage(page).contains(QStringLiteral("anleitg.htm"))) << qPrintable(page);
    }
    // A missing template does not stop the run. It is reported in the result and in the log lines,
    // so that the user can learn why the page is not there.
    EXPECT_EQ(r.missingTemplates, QStringList{missing});
    EXPECT_TRUE(r.logLines().contains(QStringLiteral("Vorlage fehlt: ") + missing));
}

TEST_F(SiteRunTest, TheStartPageLeavesOutThePresetHomePageOfTheContactData) {
    members(family(QStringLiteral("Berg"), 2, 1));
    const struct {
        QString address;
        bool linked;
    } cases[] = {{settings::kContactHomePagePreset, false},
                 // the text of a field never filled
                 {QStringLiteral("NetAddress"), false},
                 {QStringLiteral("https://familie-berg.example.org/"), true}};
    int n = 0;
    for (const auto& c : cases) {
        // Set directly in the option source of the database, not in the dialog. The second case is
        // the bare field name, which counts as unfilled just like the preset.
        options.set(QStringLiteral("TFDExch.NetAddress"), c.address);
        request.theme = QStringLiteral("Berg%1").arg(++n);
        ASSERT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written);
        const QString welcome = sitetest::ReadSitePage(mainPath + request.theme + QStringLiteral("/welcome.htm"));
        // The contact block itself stays on the page in all three cases; what the address decides
        // is whether a home page is shown in it.
        EXPECT_TRUE(welcome.contains(QStringLiteral("Kontaktadresse"))) << qPrintable(c.address);
        EXPECT_EQ(welcome.contains(QStringLiteral("href=\"") + c.address), c.linked) << qPrintable(c.address);
        // Checked apart from the link, since a preset address printed as plain text would be just
        // as wrong as a linked one.
        EXPECT_EQ(welcome.contains(c.address), c.linked) << qPrintable(c.address);
    }
}

// The footers' addresses of the program's and the society's home pages (rows 5 and 3 of the
// internet address table): a row still holding its preset is no address to publish.
namespace {
// Pass an empty string for linked when no footer may link the program's page. The two preset
// addresses must be absent from all pages, with or without a footer, so these checks come before
// pages without the footer line are skipped.
void ExpectFootersLink(const QString& site, const QString& linked) {
    const QMap<QString, QString> pages = sitetest::SitePagesByName(site);
    int footers = 0;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        EXPECT_FALSE(it.value().contains(settings::DefaultInternetAddress(5))) << qPrintable(it.key());
        EXPECT_FALSE(it.value().contains(settings::DefaultInternetAddress(3))) << qPrintable(it.key());
        if (!it.value().contains(QStringLiteral("Erstellt mit dem Genealogieprogramm")))
            continue;
        ++footers;
        EXPECT_EQ(it.value().contains(QStringLiteral("<a href=\"") + linked + QStringLiteral("\" target=\"VLNF\"><b>Vorlind")),
                  !linked.isEmpty())
            << qPrintable(it.key());
    }
    // Without this the function would pass on a site where no page has the footer line, having
    // compared no link at all.
    EXPECT_GT(footers, 0);
}
}  // namespace

TEST_F(SiteRunTest, NoFooterLinksAPresetAddressTheUserNeverEntered) {
    members(family(QStringLiteral("Berg"), 2, 1));
    QStringList presets;
    // Rows count from 1 and the list from 0, so row 5, the address of the program's page, is
    // entered[4]. In the second case the other 17 rows still hold their presets, and row 3 must
    // stay unlinked.
    for (int row = 1; row <= 18; ++row)
        presets << settings::DefaultInternetAddress(row);
    QStringList entered = presets;
    entered[4] = QStringLiteral("https://vorlind-freunde.example.org/");
    const struct {
        const char* what;
        QStringList rows;
        QString linked;  // the address the footers link, empty for none
    } cases[] = {{"the presets", presets, {}}, {"an address the user entered", entered, entered[4]}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        einst->setList(QStringLiteral("IntNetGrid"), c.rows);
        request.theme = QStringLiteral("Berg%1").arg(++n);
        ASSERT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written);
        ExpectFootersLink(mainPath + request.theme, c.linked);
    }
}

TEST_F(SiteRunTest, AnAncestorSiteSortedByNameAndBirthWithItsNumberingPage) {
    // Two brothers: Hans is older, Adam younger; the sort item "FName(2) + GebDat" puts Hans
    // first, the first item would put Adam first.
    addPersons({{1, 2, 3, "m", "Berg", "Karl", "18800101"},
                {2, 0, 0, "m", "Berg", "Hans", "18500101"},
                {3, 0, 0, "f", "Adler", "Anna", "18550101"}});
    ASSERT_TRUE(openDatabase());
    request.runType = RunAncestors;
    request.runValue = 1;
    request.currentPN = 1;
    request.theme = QStringLiteral("BergKek");
    request.headerFolder = siteRunHeaderFolder();
    // Chooses the sort item that puts surname and birth into the key. Hans gets "Berg !18500101 !"
    // and so comes before Karl with "Berg !18800101 !"; Anna Adler comes first by surname.
    request.window.numbers[QStringLiteral("SortGrp")] = 1;
    const QString table = state().DatabaseDir + QStringLiteral("AhnenBerg.db");
    user.answerFile(table).answerNo();
    const SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    request.resultTablePath = table;
    const auto k = openResultTable();
    QMap<int, QString> keys;
    for (k->first(); !k->eof(); k->next())
        keys.insert(k->value(f::PN).toInt(), k->value(f::Sort).toString());
    // The birth as the fixture stores it; no given name under this item.
    EXPECT_EQ(keys.value(1), QStringLiteral("Berg !18800101 !"));
    EXPECT_EQ(keys.value(2), QStringLiteral("Berg !18500101 !"));
    EXPECT_EQ(keys.value(3), QStringLiteral("Adler !18550101 !"));
    // The ancestor numbering page from its template, linked from the bar and the start page.
    const QString html = mainPath + QStringLiteral("BergKek/html/");
    EXPECT_TRUE(sitetest::ReadSitePage(html + QStringLiteral("vfnummerierung.htm")).contains(QStringLiteral("Kekule")));
    EXPECT_TRUE(sitetest::ReadSitePage(html + QStringLiteral("jumps.htm")).contains(QStringLiteral("href=\"vfnummerierung.htm\"")));
    // The page on descendant numbering must not appear on an ancestor site, though its template
    // lies in the same folder.
    EXPECT_FALSE(QFile::exists(html + QStringLiteral("nfnummerierung.htm")));
}

// Ancestor runs use one template whatever the item. For descendants the item picks the file: 0
// gives the plain name and 4 puts a 4 behind it. A result table gets the ancestor page with value
// 4 and none with value 0; an empty string means that no numbering page is made.
TEST(SiteRunKinds, NumberingTemplatesOfTheRunTypes) {
    const QString h = QStringLiteral("/h/");
    const struct {
        int type, value, item;
        const char* expected;
    } cases[] = {{RunAncestors, 1, 0, "/h/VFNummerierung.htm"},     {RunAncestors, 31, 3, "/h/VFNummerierung.htm"},
                 {RunResultTable, 4, 0, "/h/VFNummerierung.htm"},   {RunResultTable, 0, 0, ""},
                 {RunDescendants, 1, 0, "/h/NFNummerierung.htm"},   {RunDescendants, 1, 4, "/h/NFNummerierung4.htm"},
                 {RunNamesPlaces, 0, 0, ""},                        {RunDescriptions, 0, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(NumberingTemplatePath(h, c.type, c.value, c.item), QString::fromLatin1(c.expected))
            << c.type << " " << c.value << " " << c.item;
    // Without a template folder there is no path, even for a run type that has a template.
    EXPECT_TRUE(NumberingTemplatePath(QString(), RunAncestors, 1, 0).isEmpty());
}

// Type 0 is the only one with table sets but no list pages. Types 1 and 2 differ in which of the
// ancestor and descendant sets they have, and types 3 and 4 have none of the four flags.
TEST(SiteRunKinds, FlagsOfTheRunTypes) {
    const struct {
        int type;
        bool anc, desc, lists, tables;
    } cases[] = {{0, true, true, false, true},  {1, true, false, true, true}, {2, false, true, true, true},
                 {3, false, false, false, false}, {4, false, false, false, false}};
    for (const auto& c : cases) {
        const RunKindFlags k = MakeRunKindFlags(c.type);
        EXPECT_EQ(k.ancestorSets, c.anc) << c.type;
        EXPECT_EQ(k.descendantSets, c.desc) << c.type;
        EXPECT_EQ(k.listPages, c.lists) << c.type;
        EXPECT_EQ(k.tableSets, c.tables) << c.type;
    }
}

namespace {

// Runs with no settings dialog and no main window: an option store and the list templates
// are all the settings a run gets, and the database reads the same store.
class HeadlessSiteRunTest : public SiteRunTest {
protected:
    bool withSettingsDialog() const override { return false; }
    void SetUp() override {
        // The places are global to the process, so they are saved before the base set-up and put
        // back after the base tear-down. Otherwise later tests would read from the folder of this
        // one.
        savedPlaces = settings::settingsPlaces();
        SiteRunTest::SetUp();
        // An empty settings folder: nothing the user keeps elsewhere reaches the runs.
        settings::settingsPlaces() = {home_->path() + QStringLiteral(".config/Vorlind/"), home_->path()};
        // Fixed date and time, so that two sites made in one test do not differ just because the
        // clock moved on between them.
        request.today = QStringLiteral("15.12.2026");
        request.time = QStringLiteral("10:00:00");
    }
    void TearDown() override {
        SiteRunTest::TearDown();
        settings::settingsPlaces() = savedPlaces;
    }
    // The store bound to the database with the fixture's privacy rule and contact name.
    void prepare(settings::OptionStore& store) {
        store.bindDatabaseState(state());
        const std::pair<const char*, QVariant> values[] = {{"oLeb", true},
                                                          {"Edit1", QStringLiteral("1920")},
                                                          {"TFDExch.Nachname", QStringLiteral("Berg")},
                                                          {"TFDExch.Vorname", QStringLiteral("Anna")}};
        for (const auto& [id, value] : values)
            store.setValue(store.require(QString::fromLatin1(id)), value);
    }
    // Runs one site under the given theme with the store as the only source of settings. templates
    // may be null, which is how a run without list templates is tested.
    SiteRunResult runFrom(settings::OptionStore& store, settings::ListTemplates* templates, const QString& theme) {
        settings::StoreOptions source(store);
        // Gives the database its earlier option source back on leaving the function, also when the
        // run throws. It is declared after source and therefore destroyed before it, so the
        // database is not left pointing at an object that is gone.
        struct Reads {
            familydb::FamilyDatabase& db;
            const familydb::OptionSource& before;
            ~Reads() { db.setOptions(&before); }
        } reads{*database, options};
        database->setOptions(&source);
        SiteRunRequest r = request;
        r.theme = theme;
        return SiteRun(*database, SiteSettings{store, templates, {}, {}}, themes).Start(r);
    }
    settings::SettingsPlaces savedPlaces;
};

// Every file of a site folder by its path inside the folder; the pages' dates masked.
QMap<QString, QByteArray> SiteFiles(const QString& folder) {
    static const QRegularExpression date(QStringLiteral("\\d{2}\\.\\d{2}\\.\\d{4}"));
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromLatin1(f.readAll());
        text.replace(date, QStringLiteral("TT.MM.JJJJ"));
        files.insert(QDir(folder).relativeFilePath(path), text.toLatin1());
    }
    return files;
}

}  // namespace

TEST_F(HeadlessSiteRunTest, ADescendantSiteRunsFromTheStoreAndTheTemplatesAlone) {
    // Founder 1 with a child, a hidden child and a grandchild; person 3 is no descendant.
    addPersons({{1, 0, 0, "m", "Berg", "Karl", "18500101"},
                {2, 1, 0, "m", "Berg", "Hans", "18800101"},
                {3, 0, 0, "f", "Adler", "Anna", "18550101"},
                {4, 1, 0, "f", "Berg", "Geheim", "19500101"},
                {5, 2, 0, "f", "Berg", "Lore", "19100101"}});
    ASSERT_TRUE(openDatabase());
    settings::OptionStore store;
    prepare(store);
    store.setValue(store.require(QStringLiteral("Zgeb")), QStringLiteral("*"));
    store.setValue(store.require(QStringLiteral("mBilder")), true);  // the run turns it off
    // The window's option file for the run shows births as "geb.".
    const QString optionFile = state().DatabaseDir + QStringLiteral("Bericht.opt");
    {
        settings::IniFile ini(optionFile);
        const settings::OptionDef& zgeb = store.def(store.require(QStringLiteral("Zgeb")));
        // Section and key come from the option's own definition, so the entry lands where the run
        // looks for it. Only this one option is in the file.
        ini.writeString(zgeb.section, zgeb.key, QStringLiteral("geb."));
        ini.save();
    }
    request.window.texts[QStringLiteral("OptEdit")] = optionFile;
    request.runType = RunDescendants;
    request.runValue = 10;  // all descendants of the template's founders
    // Set to the person who is no descendant. Her absence from the site shows that the founder is
    // taken from the list template and not from the current person.
    request.currentPN = 3;
    settings::ListTemplates templates(*database, store);
    // The number in brackets is the founder's person number, here 1. With the hidden child 4 left
    // out, persons 1, 2 and 5 remain, which makes the three numbered below.
    templates.setEntries(settings::TemplateKind::Descendants, {QStringLiteral("Berg,    [1] ")});
    user.answerNo();  // the descendant help table stays

    const SiteRunResult r = runFrom(store, &templates, QStringLiteral("BergNF"));
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    EXPECT_EQ(r.personsNumbered, 3);
    const QMap<QString, QString> pages = sitetest::SitePagesByName(mainPath + QStringLiteral("BergNF/"));
    EXPECT_TRUE(sitetest::PersonBlock(pages, 3).isEmpty());
    EXPECT_TRUE(sitetest::PersonBlock(pages, 4).isEmpty());
    const QString founder = sitetest::PersonBlock(pages, 1);
    EXPECT_TRUE(founder.contains(QStringLiteral("</h3>geb.&nbsp;"))) << qPrintable(founder);
    // The user's options are back, the option file's and the run's own changes gone.
    EXPECT_EQ(store.text(QStringLiteral("Zgeb")), QStringLiteral("*"));
    EXPECT_TRUE(store.checked(QStringLiteral("mBilder")));

    // Without list templates the same run is refused with the message that there are none.
    user.clearCalls();
    // The same store and request with no templates at all. Nothing names the founders then, so the
    // run stops before it writes a start page.
    EXPECT_EQ(runFrom(store, nullptr, QStringLiteral("BergNF2")).outcome, SiteRunResult::Outcome::Refused);
    EXPECT_TRUE(user.messages().join(u'|').contains(QStringLiteral("Es ist keine Listenvorlage definiert"))) << qPrintable(user.messages().join(u'|'));
    EXPECT_FALSE(QFile::exists(mainPath + QStringLiteral("BergNF2/welcome.htm")));
}

TEST_F(HeadlessSiteRunTest, AnEmptySettingsFolderGivesTheSiteOfTheProgramsStartUp) {
    members(family(QStringLiteral("Berg"), 3, 1) + QList<Member>{{9, QStringLiteral("Geheim"), QStringLiteral("X"), true}});
    // A store no settings file reached.
    settings::OptionStore bare;
    // Both stores get the same rule and contact name, so any difference between the two sites must
    // come from the defaults the program reads at its start.
    prepare(bare);
    ASSERT_EQ(runFrom(bare, nullptr, QStringLiteral("Leer")).outcome, SiteRunResult::Outcome::Written)
        << qPrintable(user.messages().join(u'|'));
    // The options as the program's start reads them from the same empty settings folder (the
    // start settings, the dialog's activation with the internet addresses) and as opening
    // reads them from the database folder without a settings file.
    TFEinst started;
    started.store().bindDatabaseState(state());
    // The order follows the program's start: start settings, activation of the dialog, then the
    // settings of the database folder. prepare() comes last, so that its values stand over
    // whatever was read before.
    settings::ReadStartSettings(started);
    started.FormActivate();
    settings::ReadSettings(started, QStringLiteral("Vorlind.ini"));
    prepare(started.store());
    ASSERT_EQ(runFrom(started.store(), nullptr, QStringLiteral("Start")).outcome, SiteRunResult::Outcome::Written)
        << qPrintable(user.messages().join(u'|'));

    const QMap<QString, QByteArray> bareSite = SiteFiles(mainPath + QStringLiteral("Leer/"));
    const QMap<QString, QByteArray> startedSite = SiteFiles(mainPath + QStringLiteral("Start/"));
    ASSERT_FALSE(bareSite.isEmpty());
    // Compared by file list first and then by content, since a page missing on one side would
    // otherwise only show as a difference in text. The theme names differ, so a page that
    // contained its own folder name would fail here.
    EXPECT_EQ(bareSite.keys(), startedSite.keys());
    for (auto it = bareSite.cbegin(); it != bareSite.cend(); ++it)
        EXPECT_EQ(it.value(), startedSite.value(it.key())) << qPrintable(it.key());
    // The birth sign is the default one, not the sign edit's name; the persons the privacy
    // rule allows are there, the hidden one is not.
    const QMap<QString, QString> pages = sitetest::SitePagesByName(mainPath + QStringLiteral("Leer/"));
    const QString first = sitetest::PersonBlock(pages, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("</h3>*&nbsp;"))) << qPrintable(first);
    EXPECT_FALSE(first.contains(QStringLiteral("Zgeb"))) << qPrintable(first);
    EXPECT_FALSE(sitetest::PersonBlock(pages, 3).isEmpty());
    EXPECT_TRUE(sitetest::PersonBlock(pages, 9).isEmpty());
}

TEST_F(HeadlessSiteRunTest, NoFooterLinksThePresetAddressesOfAStoreWithoutThem) {
    // Filled by hand and not by members(), because person 2 has person 1 as father here and
    // members() gives nobody a parent.
    addPersons({{1, 0, 0, "m", "Berg", "Karl", "18500101"}, {2, 1, 0, "m", "Berg", "Hans", "18800101"}});
    ASSERT_TRUE(openDatabase());
    reports::ListWorkTables work(*database);
    request.resultTablePath = state().DatabaseDir + QStringLiteral("@Ergebnis.db");
    work.createResultTable(request.resultTablePath);
    db::Table* k = work.listTable();
    for (const auto& [pn, sort] : {std::pair{1, "Berg !Karl !1850 !"}, std::pair{2, "Berg !Hans !1880 !"}}) {
        k->append();
        k->setValue(f::PN, pn);
        k->setValue(f::Sort, QString::fromLatin1(sort));
        k->post();
    }
    work.closeListTable();
    settings::OptionStore store;
    prepare(store);
    ASSERT_EQ(runFrom(store, nullptr, QStringLiteral("Kopf")).outcome, SiteRunResult::Outcome::Written)
        << qPrintable(user.messages().join(u'|'));
    // An empty address asks for footers without a link to the program's page: the store was given
    // no address table, and its presets must not be published.
    ExpectFootersLink(mainPath + QStringLiteral("Kopf"), QString());
}
