// The pages the site writes from the user's templates (instructions, numbering, the legend of
// the names and places lists), the class-set lines of the menus and the sort key of the
// site's person order.
#include "familydb/fields.h"
#include "familydb/familydatabase.h"
#include "html/pageframe.h"
#include "html/siteprepare.h"
#include "html/sitenavigation.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "support/headlessdb.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

// Gives the bytes as they are on disk, with no change to line ends or characters, since the tests
// compare both. A file that can't be opened gives an empty array.
QByteArray templatePageBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Has to return void because ASSERT_TRUE leaves the function with a plain return. The file is
// closed, and so flushed, when the local object goes out of scope; the code under test can read it
// right after the call.
void writeTemplateBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Ends with a slash, so a template name can be put straight behind it.
QString shippedTemplateFolder() { return testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/"); }

// A template with every option marker, a style link and non-ASCII bytes of the user's.
const QByteArray kTemplate =
    "<html><head>\r\n"
    "  <link rel=\"stylesheet\" href=\"alt.css\">\r\n"
    "</head><body>\r\n"
    "vorher\r\n"
    "<!--/*Frame-Technik*/-->\r\n"
    "mit Rahmen\r\n"
    "<!--/*Ohne Frame-Technik*/-->\r\n"
    "ohne Rahmen\r\n"
    "<!--/*Overlaybilder*/-->\r\n"
    "Bilder gro\xdf\r\n"
    "<!--/*Texte ein-/ausblendbar*/-->\r\n"
    "faltbar\r\n"
    "<!--/*Quellentexte*/-->\r\n"
    "Quellen\r\n"
    "<!--/*Immer*/-->\r\n"
    "immer\r\n"
    "</body></html>\r\n";

// Gives each test a fresh temporary folder with one template, one style sheet and an empty page
// folder. The switches start from their defaults each time, because GoogleTest builds a new
// fixture object for every test, and the tests change them freely.
class TemplatePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/html/");
        QDir().mkpath(folder);
        // Template and style sheet lie beside the page folder, not in it, so what a test finds in
        // the page folder was put there by the code under test.
        templatePath = dir.path() + QStringLiteral("/Vorlage.htm");
        writeTemplateBytes(templatePath, kTemplate);
        css = dir.path() + QStringLiteral("/meine.css");
        writeTemplateBytes(css, "body { color: black; }\n");
        // Holds everything that follows href= in the link: the address with its quotes and the
        // target attribute. The page is expected to contain it unchanged.
        sw.startPageLink = QStringLiteral("\"../welcome.htm\" target=\"_top\"");
    }
    QTemporaryDir dir;
    QString folder, templatePath, css;
    TemplateSwitches sw;
};

}  // namespace

// A marker line rules the lines below it up to the next marker. With frames alone switched on,
// "mit Rahmen" stays together with its marker, "ohne Rahmen" goes together with its own, and the
// part under "Immer" stays whatever the options are.
TEST_F(TemplatePageTest, MarkerLinesKeepOrDropTheirPartsByTheSiteOptions) {
    struct Case {
        const char* what;
        bool frames, overlays, foldable, sources;
        QStringList present, absent;
    };
    // Some search texts are cut with care. "Quellen" carries its line end because the marker word
    // "Quellentexte" begins with the same letters, and "Bilder gro" stops before the one byte of
    // the template that is not ASCII.
    const QList<Case> cases = {
        {"frames only", true, false, false, false,
         {"vorher", "mit Rahmen", "immer", "<!--/*Frame-Technik*/-->"},
         {"ohne Rahmen", "Bilder", "faltbar", "Quellen\r\n", "<!--/*Ohne Frame-Technik*/-->"}},
        {"no frames", false, false, false, false, {"vorher", "ohne Rahmen", "immer"}, {"mit Rahmen", "Bilder"}},
        {"everything on", true, true, true, true, {"mit Rahmen", "Bilder gro", "faltbar", "Quellen\r\n", "immer"},
         {"ohne Rahmen"}},
        {"frames off, the rest on", false, true, true, true, {"ohne Rahmen", "Bilder gro", "faltbar", "Quellen\r\n"},
         {"mit Rahmen"}},
    };
    for (const Case& c : cases) {
        // All four switches are set in each round, so nothing of the case before carries over. The
        // page has the same name each time and is written over.
        sw.frames = c.frames;
        sw.overlays = c.overlays;
        sw.foldable = c.foldable;
        sw.sourceTexts = c.sources;
        ASSERT_EQ(WriteTemplatePage(folder, TemplateInstructions, templatePath, sw), TemplatePageOutcome::Written) << c.what;
        const QString page = QString::fromLatin1(templatePageBytes(folder + QStringLiteral("anleitg.htm")));
        for (const QString& p : c.present)
            EXPECT_TRUE(page.contains(p)) << c.what << ": " << qPrintable(p);
        for (const QString& a : c.absent)
            EXPECT_FALSE(page.contains(a)) << c.what << ": " << qPrintable(a);
    }
}

TEST_F(TemplatePageTest, StyleLinkAndWayBackAreTheSitesAndTheUsersBytesStayAsTheyWere) {
    // The non-ASCII byte checked below stands in the overlay part of the template, so that part
    // has to be kept.
    sw.overlays = true;
    sw.cssFile = css;
    ASSERT_EQ(WriteTemplatePage(folder, TemplateAncestorNumbering, templatePath, sw), TemplatePageOutcome::Written);
    const QByteArray page = templatePageBytes(folder + QStringLiteral("vfnummerierung.htm"));
    // Only the file name of the style sheet goes into the link, not the folder it was taken from.
    // The template's own link line is replaced by this one.
    EXPECT_TRUE(page.contains("<link rel=\"stylesheet\" type=\"text/css\" href=\"meine.css\">\r\n"));
    EXPECT_FALSE(page.contains("alt.css"));
    // The way back stands right before the end of the body.
    EXPECT_TRUE(page.contains("<hr><div align=\"center\">Zur <a href=\"../welcome.htm\" target=\"_top\">StartSeite</a>"
                              "</div><hr>\r\n</body></html>"));
    // A Latin-1 byte of the template is copied as it was.
    EXPECT_TRUE(page.contains("Bilder gro\xdf\r\n"));

    // Without the user's style sheet the template's link line is dropped.
    sw.cssFile = dir.path() + QStringLiteral("/fehlt.css");
    // The style sheet is named but does not exist, and the page counts as written all the same.
    // Losing the link must not take the way back with it, which the last check confirms.
    ASSERT_EQ(WriteTemplatePage(folder, TemplateDescendantNumbering, templatePath, sw), TemplatePageOutcome::Written);
    const QByteArray plain = templatePageBytes(folder + QStringLiteral("nfnummerierung.htm"));
    EXPECT_FALSE(plain.contains("<link"));
    EXPECT_TRUE(plain.contains("StartSeite"));
}

TEST_F(TemplatePageTest, AMissingTemplateWritesNoPageAndNothingBreaks) {
    // Three ways to have no template: a path where no file lies, no path at all, and a path that
    // is a folder. All give the same outcome.
    for (const QString& path : {dir.path() + QStringLiteral("/fehlt.htm"), QString(), dir.path()}) {
        EXPECT_EQ(WriteTemplatePage(folder, TemplateInstructions, path, sw), TemplatePageOutcome::NoTemplate)
            << qPrintable(path);
        // The template has to be opened before the page is created. Otherwise an empty page would
        // be left behind and this check would fail.
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("anleitg.htm")));
    }
    // A page folder that cannot take the page.
    EXPECT_EQ(WriteTemplatePage(dir.path() + QStringLiteral("/keinordner/"), TemplateInstructions, templatePath, sw),
              TemplatePageOutcome::NotCreated);
}

// Both kinds of instructions share one page name, so of the two only the one written last remains
// in a folder.
TEST(TemplatePageNames, PagesAndNumberingTemplatesByKindAndItem) {
    EXPECT_EQ(TemplatePageName(TemplateInstructions), QStringLiteral("anleitg.htm"));
    EXPECT_EQ(TemplatePageName(TemplateThemeInstructions), QStringLiteral("anleitg.htm"));
    EXPECT_EQ(TemplatePageName(TemplateDescendantNumbering), QStringLiteral("nfnummerierung.htm"));
    EXPECT_EQ(TemplatePageName(TemplateAncestorNumbering), QStringLiteral("vfnummerierung.htm"));
    // Items 1 to 5 put their number into the file name. 0 and the values outside the range, here 6
    // and -1, fall back to the name without a number.
    const struct {
        int item;
        const char* file;
    } items[] = {{0, "NFNummerierung.htm"},  {1, "NFNummerierung1.htm"}, {5, "NFNummerierung5.htm"},
                 {6, "NFNummerierung.htm"},  {-1, "NFNummerierung.htm"}};
    for (const auto& i : items)
        EXPECT_EQ(DescendantNumberingTemplate(i.item), QString::fromLatin1(i.file)) << i.item;
}

// Every shipped template gives a page that tidy reads without errors, with frames and
// without, and no marker of its own survives where its part is dropped.
TEST(ShippedTemplates, EveryShippedTemplatePageIsCleanHtml) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // Without tidy the test still checks the marker and the way back in each page; only the HTML
    // check is left out.
    const bool tidy = !QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty();
    QStringList templates{QStringLiteral("KurzAnleitung.htm"), QStringLiteral("VFNummerierung.htm")};
    // Six descendant numberings and the two templates above make eight, each written once with
    // frames and once without.
    for (int item = 0; item <= 5; ++item)
        templates << DescendantNumberingTemplate(item);
    for (const bool frames : {true, false}) {
        for (const QString& name : templates) {
            TemplateSwitches sw;
            sw.frames = frames;
            sw.startPageLink = QStringLiteral("\"../welcome.htm\" target=\"_top\"");
            // The page kind is the same for all templates, because it only decides the page name
            // here. Each round writes over anleitg.htm and reads it back before the next.
            ASSERT_EQ(WriteTemplatePage(folder, TemplateInstructions, shippedTemplateFolder() + name, sw),
                      TemplatePageOutcome::Written)
                << qPrintable(name);
            const QString path = folder + QStringLiteral("anleitg.htm");
            const QString page = QString::fromLatin1(templatePageBytes(path));
            // The marker of the frames part is in the page exactly when frames are on, so one
            // comparison covers both rounds.
            EXPECT_EQ(page.contains(QStringLiteral("<!--/*Frame-Technik*/-->")), frames) << qPrintable(name);
            EXPECT_TRUE(page.contains(QStringLiteral("StartSeite"))) << qPrintable(name);
            if (!tidy)
                continue;
            QProcess p;
            // With -e tidy only reports what it finds, and -q keeps other output away. Its exit
            // code is 1 for warnings and 2 for errors, so warnings are let through.
            p.start(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), path});
            p.waitForFinished(30000);
            EXPECT_LT(p.exitCode(), 2) << qPrintable(name) << "\n" << p.readAllStandardError().constData();
        }
    }
}

// Unlike the pages above, the legend is written through PageFrame, which adds its own head, menu
// and end around the template's content.
TEST(PlacesLegendPage, TheTemplatesBodyOnlyBetweenTheSitesFrame) {
    QTemporaryDir dir;
    const SiteFolders folders = MakeSiteFolders(dir.path() + QStringLiteral("/web/"), QStringLiteral("T"));
    QDir().mkpath(folders.html);
    PageFrame frame(folders, FrameSettings{});
    frame.setPageFolder(folders.html);
    ASSERT_TRUE(WritePlacesLegendPage(frame, shippedTemplateFolder() + QStringLiteral("ON_Leg.htm")));
    // WritePlacesLegendPage leaves its page open, and starting another page finishes it. The file
    // therefore can't be read before this call.
    frame.WriteHtmlHead(0, QStringLiteral("x.htm"), QStringLiteral("x"));  // closes the legend
    const QString page = QString::fromLatin1(templatePageBytes(folders.html + QStringLiteral("onlegend.htm")));
    EXPECT_TRUE(page.contains(QStringLiteral("Legende zu den Namen- und Ortslisten</h2>")));
    EXPECT_TRUE(page.contains(QStringLiteral("Gehe zu")));
    // One document: the template's own head and body tags are left out.
    EXPECT_EQ(page.count(QStringLiteral("<body")), 1);
    EXPECT_EQ(page.count(QStringLiteral("</body>")), 1);
    EXPECT_EQ(page.count(QStringLiteral("<head>")), 1);
    EXPECT_FALSE(page.contains(QStringLiteral("bgcolor=\"#FFFFFF\"")));

    // Without a template: the rule, the stamp and the menu.
    ASSERT_TRUE(WritePlacesLegendPage(frame, dir.path() + QStringLiteral("/fehlt/ON_Leg.htm")));
    frame.WriteHtmlHead(0, QStringLiteral("x.htm"), QStringLiteral("x"));
    const QString bare = QString::fromLatin1(templatePageBytes(folders.html + QStringLiteral("onlegend.htm")));
    EXPECT_TRUE(bare.contains(QStringLiteral("<hr>")));
    EXPECT_TRUE(bare.contains(QStringLiteral("Gehe zu")));
    // The heading found in the first half must be gone, which also shows that nothing of the
    // earlier page was left in the file.
    EXPECT_FALSE(bare.contains(QStringLiteral("Ortslisten</h2>")));
}

// The number in a set is its count of classes, and "Merkmale" with 0 gets no line in any form. The
// page name is the set name in lower case without blanks plus index.htm, so "Verbundene Personen"
// becomes verbundenepersonenindex.htm, while the hyphen of "Personen-Zuordnungen" stays.
TEST(ClassSetMenu, OneLinePerSetWithClassesInTheFormOfItsPage) {
    const QList<ClassSet> sets = {{QStringLiteral("Personen-Zuordnungen"), QStringLiteral("title=\"P\" "), 2},
                                  {QStringLiteral("Merkmale"), QStringLiteral("title=\"M\" "), 0},
                                  {QStringLiteral("Orte"), QStringLiteral("title=\"O\" "), 1},
                                  {QStringLiteral("Verbundene Personen"), QStringLiteral("title=\"V\" "), 3}};
    struct Case {
        const char* what;
        bool frames;
        const char* folder;
        QStringList expected;
    };
    // The frame form also names each link by the first four letters of its set, such as verb, and
    // passes the same word to vlnt_markiere. Its two blanks before target arise because the title
    // text already ends with one. Blanks within a name become &nbsp; in the shown text of all
    // forms.
    const QList<Case> cases = {
        {"navigation bar", true, "",
         {"&#8226; <span><a href=\"personen-zuordnungenindex.htm\" title=\"P\"  target=\"left\" name=\"pers\" "
          "onclick=\"vlnt_markiere('pers')\">Personen-Zuordnungen</a></span>",
          "&#8226; <span><a href=\"orteindex.htm\" title=\"O\"  target=\"left\" name=\"orte\" "
          "onclick=\"vlnt_markiere('orte')\">Orte</a></span>",
          "&#8226; <span><a href=\"verbundenepersonenindex.htm\" title=\"V\"  target=\"left\" name=\"verb\" "
          "onclick=\"vlnt_markiere('verb')\">Verbundene&nbsp;Personen</a></span>"}},
        {"menu of a page without frames", false, "",
         {"&#8226; <a href=\"personen-zuordnungenindex.htm\" title=\"P\" >Personen-Zuordnungen</a>&nbsp;",
          "&#8226; <a href=\"orteindex.htm\" title=\"O\" >Orte</a>&nbsp;",
          "&#8226; <a href=\"verbundenepersonenindex.htm\" title=\"V\" >Verbundene&nbsp;Personen</a>&nbsp;"}},
        {"start page", false, "html/",
         {"<a href=\"html/personen-zuordnungenindex.htm\" title=\"P\" >Personen-Zuordnungen</a><br>",
          "<a href=\"html/orteindex.htm\" title=\"O\" >Orte</a><br>",
          "<a href=\"html/verbundenepersonenindex.htm\" title=\"V\" >Verbundene&nbsp;Personen</a><br>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassSetMenuEntries(sets, c.frames, QString::fromLatin1(c.folder)), c.expected) << c.what;
    EXPECT_TRUE(ClassSetMenuEntries({}, true, QString()).isEmpty());
    // The list of names does not depend on class counts: "Merkmale" is in it, and the order is
    // that of the sets above.
    EXPECT_EQ(ClassSetNames(), (QStringList{QStringLiteral("Personen-Zuordnungen"), QStringLiteral("Merkmale"),
                                            QStringLiteral("Orte"), QStringLiteral("Verbundene Personen")}));
}

// ---- the sort key

namespace {

// Five persons without parents, so that names and dates alone make the key. The year 1920 set
// below hides only person 5, born in 1990.
class SortKeyTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // Two of one family born in the other order of their given names, a married name
        // with a birth name, a person whose birth is missing but whose baptism is known, and
        // a hidden person.
        testsupport::appendRows(
            state().DatabaseDir, familydb::tables::Ahnen,
            {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "Berg"}, {f::VName, "Anna"}, {f::GebDat, "1900.05.01"}},
             {{f::PN, 2}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "Berg"}, {f::VName, "Berta"}, {f::GebDat, "1850.02.03"}},
             {{f::PN, 3}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "Adler"}, {f::FName2, "Zander"}, {f::VName, "Clara"},
              {f::GebDat, "1870.01.01"}},
             {{f::PN, 4}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Berg"}, {f::VName, "Carl"}, {f::TaufDat, "1860.04.04"}},
             {{f::PN, 5}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Berg"}, {f::VName, "Geheim"}, {f::GebDat, "1990.01.01"}}});
        options.set(QStringLiteral("oLeb"), true);
        options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
    }
    // HtmlSortKey takes no person: it works on the one the database stands at, so GoToPN has to
    // come first. The key object is built anew on each call and thus sees the options as they are
    // at that moment. EXPECT is used because ASSERT can't stand in a function that returns a
    // value.
    QString key(int pn, int item) {
        EXPECT_TRUE(database->GoToPN(pn));
        SiteSortKeys keys(*database, options);
        return keys.HtmlSortKey(item);
    }
};

}  // namespace

TEST_F(SortKeyTest, KeysOfTheTwoSortItemsAndTheFamilyNameRule) {
    struct Case {
        const char* what;
        int pn, item, rule;
        const char* expected;
    };
    // Each part of a key is followed by a blank and an exclamation mark. Item 0 joins surname,
    // given name and birth; item 1 leaves out the given name. Rule 1 takes the second surname
    // field, which turns Adler into Zander for person 3.
    const QList<Case> cases = {
        {"surname, given name, birth", 1, 0, 0, "Berg !Anna !1900.05.01 !"},
        {"surname and birth", 1, 1, 0, "Berg !1900.05.01 !"},
        {"the baptism stands in for a missing birth", 4, 0, 0, "Berg !Carl !1860.04.04 !"},
        {"the birth name by the family-name rule", 3, 0, 1, "Zander !Clara !1870.01.01 !"},
        {"the name as written by the first rule", 3, 0, 0, "Adler !Clara !1870.01.01 !"},
        {"an item not known sorts as the first", 2, 7, 0, "Berg !Berta !1850.02.03 !"},
    };
    for (const Case& c : cases) {
        // Must be set before key is called, since the key object is built in there.
        options.set(QStringLiteral("FNGrp"), c.rule);
        EXPECT_EQ(key(c.pn, c.item), QString::fromLatin1(c.expected)) << c.what;
    }
    // A hidden person gives no key of its data.
    EXPECT_TRUE(key(5, 0).isEmpty());
}

TEST_F(SortKeyTest, ResortingTheSiteTableOrdersByTheChosenItemAndKeepsTheShownPerson) {
    const QString path = state().DatabaseDir + QStringLiteral("@Site.db");
    {
        // The block ends the life of the work object after its table is closed, so that the table
        // can be opened under its own name further down.
        reports::ListWorkTables work(*database);
        work.createResultTable(path);
        db::Table* k = work.listTable();
        for (int pn : {1, 2, 4, 5}) {
            k->append();
            k->setValue(f::PN, pn);
            k->setValue(f::Sort, QStringLiteral("zzz %1").arg(pn));
            k->post();
        }
        work.closeListTable();
    }
    // Resorting has to visit each person of the table, which moves the database. The number is
    // kept to check that it is put back, and it has to be above 0 for that check to mean
    // something.
    const int shown = database->state().CurrentPN;
    ASSERT_GT(shown, 0);
    // Resorts the table by the given item and returns the person numbers in the new order. The
    // table is opened anew for each call, so the second call works on the keys the first one
    // stored.
    const auto order = [&](int item) {
        db::Table k;
        k.setDatabaseName(state().DatabaseDir);
        k.setTableName(QStringLiteral("@Site.db"));
        k.open();
        int steps = 0;
        // The return value counts the rows that got a new key, 3 of the 4, while the step callback
        // also runs for the row of the hidden person.
        EXPECT_EQ(ResortSiteTable(*database, options, k, item, [&steps] { ++steps; }), 3);
        EXPECT_EQ(steps, 4);
        // The index is chosen after the keys are written. The person number as second field
        // settles the order of equal keys.
        k.setIndexFieldNames(f::Sort + u';' + f::PN);
        QList<int> pns;
        for (k.first(); !k.eof(); k.next())
            pns << k.value(f::PN).toInt();
        return pns;
    };
    // By given name Anna comes before Berta and Carl; by birth Berta (1850), Carl (1860),
    // Anna (1900). The hidden person keeps its old key.
    EXPECT_EQ(order(0), (QList<int>({1, 2, 4, 5})));
    EXPECT_EQ(order(1), (QList<int>({2, 4, 1, 5})));
    // The person shown stands where it stood.
    EXPECT_EQ(database->state().CurrentPN, shown);
    // The person number in the state and the position in the persons table are checked apart,
    // because one could be put back without the other.
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), shown);
}
