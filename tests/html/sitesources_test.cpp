// The source keys of a site's persons: collected before the person pages, numbered in key
// order, linked from the person texts to their entry of the source list (the 17th key on
// the second list page), and never taken from a hidden person.

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "html/siterun.h"
#include "html/sitesources.h"
#include "html/tfhtml.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "siterunfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {


class SiteSourcesTest : public sitetest::SiteRunTest {
protected:
    void SetUp() override {
        SiteRunTest::SetUp();
        // Sources "einfügen" and "im Anhang", the person's sources shown, no note links.
        for (const char* id : {"mDOC", "mQuell", "mQList"}) {
            options.set(QString::fromLatin1(id), true);
            einst->setChecked(QString::fromLatin1(id), true);
        }
        startRequest(QStringLiteral("Quellen"), QStringLiteral("Quellen"));
        request.window.checks[QStringLiteral("mHtmNotes")] = false;
        request.window.checks[QStringLiteral("mFrames")] = false;
        request.resultTablePath = state().DatabaseDir + QStringLiteral("@Quellen.db");
    }

    // Persons with their source fields (born 1850, or 1950 when hidden) and the result table.
    void persons(const QList<std::tuple<int, QString, bool>>& list) {
        QList<QVariantMap> rows;
        for (const auto& [pn, quellen, hidden] : list)
            rows.append({{f::PN, pn},
                         {f::Vater, 0},
                         {f::Mutter, 0},
                         {f::Geschl, QStringLiteral("m")},
                         {f::FName, QStringLiteral("Berg")},
                         {f::VName, QStringLiteral("Kind%1").arg(pn, 3, 10, QChar(u'0'))},
                         {f::GebDat, hidden ? QStringLiteral("1950.01.01") : QStringLiteral("1850.01.01")},
                         {f::Quellen, quellen}});
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, rows);
        ASSERT_TRUE(openDatabase());
        reports::ListWorkTables work(*database);
        work.createResultTable(request.resultTablePath);
        db::Table* k = work.listTable();
        for (const auto& [pn, quellen, hidden] : list) {
            k->append();
            k->setValue(f::PN, pn);
            k->setValue(f::Sort, QStringLiteral("Berg !Kind%1 !1850 !").arg(pn, 3, 10, QChar(u'0')));
            k->post();
        }
        work.closeListTable();
    }

    // Every page of the site, by file name.
    QMap<QString, QString> sitePages() {
        QMap<QString, QString> pages;
        QDirIterator it(mainPath + request.theme, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            pages.insert(it.fileName(), sitetest::ReadSitePage(it.filePath()));
        }
        return pages;
    }
};

}  // namespace

TEST(SiteSourceKeys, KeysOfSourceFieldsAndTexts) {
    const struct {
        QString text;
        QStringList person;  // PersonSourceKeys
        QStringList marked;  // TextSourceKeys
    } cases[] = {
        {QStringLiteral("Taufbuch S. 4 $ KB-Marburg $ StA Wetter"), {QStringLiteral("KB-Marburg"), QStringLiteral("StA Wetter")}, {}},
        {QStringLiteral("nur Text ohne Schlüssel"), {}, {}},
        {QStringLiteral("$  $ Ortsfamilienbuch "), {QStringLiteral("Ortsfamilienbuch")}, {}},
        {QStringLiteral("laut /KB1/ getauft"), {}, {QStringLiteral("KB1")}},
        {QStringLiteral("{\\b laut} /KB1/ und /OFB/"), {}, {QStringLiteral("KB1"), QStringLiteral("OFB")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PersonSourceKeys(c.text), c.person) << c.text.toStdString();
        EXPECT_EQ(TextSourceKeys(c.text), c.marked) << c.text.toStdString();
    }
}

TEST_F(SiteSourcesTest, SeventeenSourcesLinkTheSecondListPageAndTheHiddenPersonsSourceIsLeftOut) {
    QList<std::tuple<int, QString, bool>> list;
    for (int i = 1; i <= 17; ++i)
        list.append({i, QStringLiteral("Eintrag $ KB%1").arg(i, 2, 10, QChar(u'0')), false});
    // A key cited twice is listed once; the hidden person's key nowhere.
    list.append({18, QStringLiteral("$ KB01 $ KB17"), false});
    list.append({19, QStringLiteral("$ Geheimakte"), true});
    persons(list);
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    const SiteRunResult r = run.Start(request);
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QMap<QString, QString> pages = sitePages();
    ASSERT_TRUE(pages.contains(QStringLiteral("quindex.htm"))) << qPrintable(QStringList(pages.keys()).join(u' ') + user.messages().join(u'|'));
    ASSERT_TRUE(pages.contains(QStringLiteral("q000001.htm")));
    EXPECT_FALSE(pages.contains(QStringLiteral("q000002.htm")));
    // The 17th key stands on the second list page and every person text links it there.
    EXPECT_TRUE(pages[QStringLiteral("q000001.htm")].contains(QStringLiteral("<a name=\"r17\">KB17</a>")));
    EXPECT_TRUE(pages[QStringLiteral("q000000.htm")].contains(QStringLiteral("<a name=\"r16\">KB16</a>")));
    EXPECT_TRUE(pages[QStringLiteral("quindex.htm")].contains(QStringLiteral("q000001.htm#r17")));
    int linkingPages = 0, links = 0;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        EXPECT_FALSE(it.value().contains(QStringLiteral("Geheimakte"))) << it.key().toStdString();
        EXPECT_FALSE(it.value().contains(QStringLiteral("Kind019"))) << it.key().toStdString();
        if (!it.key().startsWith(u'p'))
            continue;
        const int n = int(it.value().count(QStringLiteral("<a href=\"q000001.htm#r17\">KB17</a>")));
        links += n;
        linkingPages += n > 0;
        EXPECT_FALSE(it.value().contains(QStringLiteral("q000000.htm#r17")));
    }
    EXPECT_EQ(links, 2);  // persons 17 and 18
    // The site's counts leave the hidden person out.
    EXPECT_TRUE(pages[QStringLiteral("welcome.htm")].contains(QStringLiteral("18 Personen")));
    EXPECT_TRUE(pages[QStringLiteral("fnindexunten.htm")].contains(QStringLiteral("zu&nbsp;18&nbsp;Personen")))
        << qPrintable(pages[QStringLiteral("fnindexunten.htm")]);
    EXPECT_GE(linkingPages, 1);
    // Every page of the site links the source list from its menu.
    EXPECT_TRUE(pages[QStringLiteral("q000001.htm")].contains(QStringLiteral("quindex.htm")));
    // The user's source options are as they were (clearing "einfügen" for the run clears
    // "im Anhang" with it).
    for (const char* id : {"mDOC", "mQuell", "mQList"})
        EXPECT_TRUE(einst->checked(QString::fromLatin1(id))) << id;
    // The run's reference table is gone.
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + f::SourceRefTable));
}

TEST_F(SiteSourcesTest, WithoutSourcesInTheAppendixNoKeyIsLinked) {
    options.set(QStringLiteral("mQList"), false);
    einst->setChecked(QStringLiteral("mQList"), false);
    persons({{1, QStringLiteral("$ KB01"), false}});
    SiteRun run(*database, DialogSiteSettings(*einst), themes);
    ASSERT_EQ(run.Start(request).outcome, SiteRunResult::Outcome::Written);
    const QMap<QString, QString> pages = sitePages();
    EXPECT_FALSE(pages.contains(QStringLiteral("quindex.htm")));
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        EXPECT_FALSE(it.value().contains(QStringLiteral("q000000.htm"))) << it.key().toStdString();
}

TEST_F(SiteSourcesTest, APersonTextLinksEachSourceOnTheListPageOfSixteenThatHoldsIt) {
    // 33 keys: the first two list pages full, one key on the third.
    QList<std::tuple<int, QString, bool>> list;
    for (int i = 1; i <= 33; ++i)
        list.append({i, QStringLiteral("Eintrag $ KB%1").arg(i, 2, 10, QChar(u'0')), false});
    persons(list);
    ASSERT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written)
        << qPrintable(user.messages().join(u'|'));
    const QMap<QString, QString> pages = sitePages();
    const struct {
        int source;
        const char* page;
    } cases[] = {{1, "q000000.htm"}, {16, "q000000.htm"}, {17, "q000001.htm"}, {32, "q000001.htm"}, {33, "q000002.htm"}};
    for (const auto& c : cases) {
        const QString key = QStringLiteral("KB%1").arg(c.source, 2, 10, QChar(u'0'));
        const QString block = sitetest::PersonBlock(pages, c.source);
        ASSERT_FALSE(block.isEmpty()) << c.source;
        // The person's own text links its key to the page that holds the key's entry.
        EXPECT_TRUE(block.contains(QStringLiteral("<a href=\"%1#r%2\">%3</a>").arg(QLatin1String(c.page)).arg(c.source).arg(key)))
            << c.source << qPrintable(block);
        EXPECT_TRUE(pages.value(QLatin1String(c.page)).contains(QStringLiteral("<a name=\"r%1\">%2</a>").arg(c.source).arg(key)))
            << c.source;
    }
}

TEST(SiteSourceKeys, AReferenceWithPagePartsNamesItsSourceAndTheSourcesAmongItsParts) {
    const auto known = [](const QString& w) { return w == QLatin1String("S1") || w == QLatin1String("S0001"); };
    const struct {
        QString field;
        QStringList keys;       // with the defined sources S1 and S0001
        QStringList keysAlone;  // without knowing the defined sources
    } cases[] = {
        {QStringLiteral("$ S1/S0001/page_02/folio.3"), {QStringLiteral("S1"), QStringLiteral("S0001")}, {QStringLiteral("S1")}},
        {QStringLiteral("Taufe $ S9/seite_4 $ S0001"), {QStringLiteral("S9"), QStringLiteral("S0001")},
         {QStringLiteral("S9"), QStringLiteral("S0001")}},
        // A web address is one word.
        {QStringLiteral("$ https://example.org/S1/S0001"), {QStringLiteral("https://example.org/S1/S0001")},
         {QStringLiteral("https://example.org/S1/S0001")}},
        // A page that is a web address: the source before it is the key, the address no key.
        {QStringLiteral("$ S1/http://www.example.org/seite_12"), {QStringLiteral("S1")}, {QStringLiteral("S1")}},
        // Words apart: the first is the key, a further one a key when it is a source.
        {QStringLiteral("$ S1 S0001, S. 4"), {QStringLiteral("S1"), QStringLiteral("S0001")}, {QStringLiteral("S1 S0001, S. 4")}},
        {QStringLiteral("$ StA Wetter"), {QStringLiteral("StA")}, {QStringLiteral("StA Wetter")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PersonSourceKeys(c.field, known), c.keys) << qPrintable(c.field);
        EXPECT_EQ(PersonSourceKeys(c.field), c.keysAlone) << qPrintable(c.field);
    }
    EXPECT_EQ(SourceReferenceWords(QStringLiteral(" S1/S0001//page_02 ")),
              (QStringList{QStringLiteral("S1"), QStringLiteral("S0001"), QStringLiteral("page_02")}));
    EXPECT_EQ(SourceReferenceWords(QStringLiteral("S1 (S. 4) [Bd. 2], https://example.org/a/b")),
              (QStringList{QStringLiteral("S1"), QStringLiteral("S."), QStringLiteral("4"), QStringLiteral("Bd."),
                           QStringLiteral("2"), QStringLiteral("https://example.org/a/b")}));
    // A key of several words that is a source stays whole.
    const auto multiword = [](const QString& w) { return w == QLatin1String("StA Wetter"); };
    EXPECT_EQ(PersonSourceKeys(QStringLiteral("$ StA Wetter/Bd. 3"), multiword), QStringList{QStringLiteral("StA Wetter")});
    // The words and separators of a reference give it back as it was.
    const QString reference = QStringLiteral(" S1 S0001/page_02, (S. 4)");
    QString joined;
    for (const SourceReferenceToken& t : SourceReferenceTokens(reference))
        joined += t.text;
    EXPECT_EQ(joined, reference);
}

TEST_F(SiteSourcesTest, AReferenceWithPagePartsLinksEachSourceItNames) {
    for (const familydb::SchemaTable& table : familydb::lookupTables()) {
        if (table.fileName != familydb::tables::Quellen)
            continue;
        db::Table created;
        created.setDatabaseName(state().LookupDir);
        created.setTableName(table.fileName);
        created.setDefinitionForCreate(table.def);
        created.createTable();
    }
    testsupport::appendRows(state().LookupDir, familydb::tables::Quellen,
                            {{{f::Abk, QStringLiteral("S1")}, {f::Memo, QStringLiteral("Kirchenbuch Taufen 1800-1850")}},
                             {{f::Abk, QStringLiteral("S0001")}, {f::Memo, QStringLiteral("Standesamt Register")}}});
    persons({{1, QStringLiteral("Taufe $ S1/S0001/page_02/folio.3"), false},
             {2, QStringLiteral("$ S9/seite_4"), false},
             {3, QStringLiteral("$ S1 S0001, S. 7"), false}});
    ASSERT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written)
        << qPrintable(user.messages().join(u'|'));
    const QMap<QString, QString> pages = sitePages();
    const QString list = pages.value(QStringLiteral("q000000.htm"));
    // Each source named in the reference has its entry with its text; the undefined one
    // says so; the page parts are no sources.
    EXPECT_TRUE(list.contains(QStringLiteral("Kirchenbuch Taufen 1800-1850"))) << qPrintable(list);
    EXPECT_TRUE(list.contains(QStringLiteral("Standesamt Register"))) << qPrintable(list);
    EXPECT_FALSE(list.contains(QStringLiteral("page_02"))) << qPrintable(list);
    EXPECT_FALSE(list.contains(QStringLiteral("seite_4"))) << qPrintable(list);
    const QRegularExpression undefinedS9(QStringLiteral("<a name=\"r(\\d+)\">S9</a>.*nicht definiert"));
    const auto s9 = undefinedS9.match(list);
    EXPECT_TRUE(s9.hasMatch()) << qPrintable(list);
    // The person's text links the sources and keeps the page parts as text.
    const QString first = sitetest::PersonBlock(pages, 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<a href=\"q000000.htm#r\\d+\">S1</a>/<a href=\"q000000.htm#r\\d+\">S0001</a>"
                                                  "/page_02/folio.3"))
                    .match(first)
                    .hasMatch())
        << qPrintable(first);
    const QString third = sitetest::PersonBlock(pages, 3);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<a href=\"q000000.htm#r\\d+\">S1</a> <a href=\"q000000.htm#r\\d+\">S0001</a>"
                                                  ", S. 7"))
                    .match(third)
                    .hasMatch())
        << qPrintable(third);
    EXPECT_FALSE(list.contains(QStringLiteral("S1 S0001"))) << qPrintable(list);
    const QString second = sitetest::PersonBlock(pages, 2);
    EXPECT_TRUE(second.contains(QStringLiteral("<a href=\"q000000.htm#r%1\">S9</a>/seite_4").arg(s9.captured(1))))
        << qPrintable(second);
    // Every link between the pages finds its page and anchor (the fixture has no page kit).
    EXPECT_EQ(sitetest::DeadReferences(mainPath + request.theme).filter(QStringLiteral(".htm#")), QStringList());
}

TEST_F(SiteSourcesTest, AWebAddressInAReferenceIsLinkedAsTheAddressAndEveryLinkFindsItsAnchor) {
    // A reference that is a web address, a source whose page is a web address, a source with a
    // web address beside it, and a plain source with its page.
    persons({{1, QStringLiteral("$ http://www.example.org/kirchenbuch"), false},
             {2, QStringLiteral("Taufe $ S1/http://www.example.org/taufe/seite_12"), false},
             {3, QStringLiteral("$ S2 www.example.org/bild"), false},
             {4, QStringLiteral("$ S1, S. 4"), false}});
    request.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
    ASSERT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written)
        << qPrintable(user.messages().join(u'|'));
    const QMap<QString, QString> pages = sitePages();
    // Each address is linked as itself, never to an entry of the source list.
    EXPECT_TRUE(sitetest::PersonBlock(pages, 1).contains(
        QStringLiteral("<a href=\"http://www.example.org/kirchenbuch\" target=\"_INFens\">")))
        << qPrintable(sitetest::PersonBlock(pages, 1));
    const QString second = sitetest::PersonBlock(pages, 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<a href=\"q000000.htm#r\\d+\">S1</a>/<a href=\"http://www.example.org/"
                                                  "taufe/seite_12\" target=\"_INFens\">"))
                    .match(second)
                    .hasMatch())
        << qPrintable(second);
    const QString third = sitetest::PersonBlock(pages, 3);
    EXPECT_TRUE(third.contains(QStringLiteral("<a href=\"http://www.example.org/bild\" target=\"_INFens\">"))) << qPrintable(third);
    // The source keys are S1, S2 and the address of the first reference; the citation pages
    // are none.
    const QString index = pages.value(QStringLiteral("quindex.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral("<hr><em>3 Quellen </em>"))) << qPrintable(index);
    EXPECT_FALSE(pages.value(QStringLiteral("q000000.htm")).contains(QStringLiteral("seite_12")));
    // Every link between the pages finds its page and its anchor, read from the pages.
    EXPECT_EQ(sitetest::DeadReferences(mainPath + request.theme), QStringList());
}

TEST_F(SiteSourcesTest, TheSourcesOfAChildShownOnlyInItsChildEntryStandInTheList) {
    // Karl (listed) and his son Fritz, who has no page and stands in Karl's children list; a
    // hidden daughter's source stays out.
    options.set(QStringLiteral("KindBox"), 3);
    einst->setItemIndex(QStringLiteral("KindBox"), 3);
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                            {{{f::PN, 2}, {f::Vater, 1}, {f::Mutter, 0}, {f::Geschl, QStringLiteral("m")},
                              {f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Fritz")},
                              {f::GebDat, QStringLiteral("1880.01.01")}, {f::Quellen, QStringLiteral("$ KB-Taufen")}},
                             {{f::PN, 3}, {f::Vater, 1}, {f::Mutter, 0}, {f::Geschl, QStringLiteral("f")},
                              {f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Greta")},
                              {f::GebDat, QStringLiteral("1950.01.01")}, {f::Quellen, QStringLiteral("$ Geheimakte")}}});
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                            {{{f::EN, 1}, {f::PNM, 1}, {f::PNF, 0}, {f::ENrM, 1}, {f::ENrF, 0}, {f::V, "X"},
                              {f::Datum, QStringLiteral("01.01.1878")}}});
    persons({{1, QStringLiteral("$ StA Wetter"), false}});
    request.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
    ASSERT_EQ(SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request).outcome, SiteRunResult::Outcome::Written)
        << qPrintable(user.messages().join(u'|'));
    const QMap<QString, QString> pages = sitePages();
    EXPECT_TRUE(sitetest::PersonBlock(pages, 1).contains(QStringLiteral("Fritz")));
    const QString index = pages.value(QStringLiteral("quindex.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral(">KB-Taufen</a>"))) << qPrintable(index);
    EXPECT_TRUE(index.contains(QStringLiteral(">StA</a>"))) << qPrintable(index);
    EXPECT_TRUE(pages.value(QStringLiteral("q000000.htm")).contains(QStringLiteral(">KB-Taufen</a>")));
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        EXPECT_FALSE(it.value().contains(QStringLiteral("Geheimakte"))) << qPrintable(it.key());
    EXPECT_EQ(sitetest::DeadReferences(mainPath + request.theme), QStringList());
}
