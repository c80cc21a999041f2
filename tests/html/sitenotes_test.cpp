// The numbered source notes of a site ("Quellenhinweise"): the person texts link every source
// they cite to its text on the source text pages, a source cited by several persons keeps
// one number and stands there once, every link finds its anchor, a hidden person's source
// appears nowhere, and without the notes the person pages are what they were.

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "html/htmlsettings.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/siterun.h"
#include "html/sitesources.h"
#include "html/tfhtml.h"
#include "platform/db/table.h"
#include "reports/sources/htmlsources.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "support/keepsite.h"
#include "siterunfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

// The tests fill this by position, so the order of the fields matters. The defaults describe the
// common case, a visible, listed person without a father, and a test writes further values just up
// to the last one that differs.
struct NotedPerson {
    int pn;
    QString quellen;  // the source field
    QString memo;
    // The flag itself is not stored. persons() turns it into a birth date of 1950 in place of
    // 1850, and the run has to hide the person because of that date.
    bool hidden = false;
    // The father's person number, 0 for none. He may come later in the same list, as the rows are
    // written together.
    int father = 0;
    bool listed = true;  // in the result table (a page of its own)
};

// A note link of the person texts (its page, anchor and number).
const QRegularExpression kNoteLink(
    QStringLiteral(" ?<a href=\"(t\\d{6}\\.htm)#([^\"]*)\" onclick=\"vlnt_Fens\\(this\\.href\\); return false\" "
                   "target=\"QFens\" class=\"quref\">Q(\\d+)</a>"));

// A test first calls sources(), if it needs described sources, then persons(), which also opens
// the database, and then runSite(), which needs that open database. The remaining helpers work on
// the finished pages as text.
class SiteNotesTest : public sitetest::SiteRunTest {
protected:
    void SetUp() override {
        SiteRunTest::SetUp();
        // Sources "einfügen" as "Anmerkungen / Hyperlinks", the person's memo shown.
        for (const char* id : {"mDOC", "mPMemo"}) {
            options.set(QString::fromLatin1(id), true);
            einst->setChecked(QString::fromLatin1(id), true);
        }
        // Item 3 is the setting under which notes are linked; one test later switches to item 0
        // and expects no links.
        setQuGrp(3);
        startRequest(QStringLiteral("Quellen"), QStringLiteral("Quellen"));
        // This check belongs to the request and not to the options, so it stays as it is over
        // several runs until a test changes it.
        request.window.checks[QStringLiteral("mHtmNotes")] = true;
        request.window.checks[QStringLiteral("mFrames")] = false;
        request.resultTablePath = state().DatabaseDir + QStringLiteral("@Quellen.db");
    }

    // Sets the choice in the stored options and in the settings object together, so that the run
    // can't meet two different values.
    void setQuGrp(int item) {
        options.set(QStringLiteral("QuGrp"), item);
        einst->setItemIndex(QStringLiteral("QuGrp"), item);
    }

    // Rows of the sources table: key, meaning, description.
    void sources(const QList<std::array<QString, 3>>& rows) {
        // The table is reached by its folder and name and not through the fixture's database, so
        // this works before persons() has opened that database.
        db::Table t;
        t.setDatabaseName(state().LookupDir);
        t.setTableName(familydb::tables::Quellen);
        // The table is created when it is missing and extended otherwise, so a test may call
        // sources() several times and the rows add up.
        if (!t.exists()) {
            t.setDefinitionForCreate(familydb::quellenDef());
            t.createTable();
        }
        t.open();
        for (const auto& r : rows) {
            t.append();
            t.setValue(f::Abk, r[0]);
            t.setValue(f::Bedeutung, r[1]);
            t.setValue(f::Memo, r[2]);
            t.post();
        }
        t.close();
    }

    // Persons (born 1850, or 1950 when hidden) and the result table in their order.
    void persons(const QList<NotedPerson>& list) {
        QList<QVariantMap> rows;
        for (const NotedPerson& p : list)
            rows.append({{f::PN, p.pn},
                         {f::Vater, p.father},
                         {f::Mutter, 0},
                         {f::Geschl, QStringLiteral("m")},
                         {f::FName, QStringLiteral("Berg")},
                         {f::VName, QStringLiteral("Kind%1").arg(p.pn, 3, 10, QChar(u'0'))},
                         {f::GebDat, p.hidden ? QStringLiteral("1950.01.01") : QStringLiteral("1850.01.01")},
                         {f::Quellen, p.quellen},
                         {f::Memo, p.memo}});
        // The rows go into the table before the database is opened, so the opened database starts
        // out with the complete set of persons.
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, rows);
        // On failure this leaves the function, and the dereference of database just below is not
        // reached.
        ASSERT_TRUE(openDatabase());
        reports::ListWorkTables work(*database);
        work.createResultTable(request.resultTablePath);
        db::Table* k = work.listTable();
        for (const NotedPerson& p : list) {
            // An unlisted person is already in the person table but gets no row here. That makes a
            // father who is known to the database and yet has no page of his own.
            if (!p.listed)
                continue;
            k->append();
            k->setValue(f::PN, p.pn);
            // The number is padded to three digits so that text order equals number order:
            // "Kind002" sorts before "Kind010", while "Kind10" would come before "Kind2".
            k->setValue(f::Sort, QStringLiteral("Berg !Kind%1 !1850 !").arg(p.pn, 3, 10, QChar(u'0')));
            k->post();
        }
        work.closeListTable();
    }

    // Each call makes a new run over the same database and request. The theme names the output
    // folder, so a test can build several sites and read them side by side. The outcome is not
    // checked here; that is left to the caller.
    SiteRunResult runSite(const QString& theme) {
        request.theme = theme;
        SiteRun run(*database, DialogSiteSettings(*einst), themes);
        return run.Start(request);
    }

    // Every page of a theme's site, by file name.
    QMap<QString, QString> sitePages(const QString& theme) { return sitetest::SitePagesByName(mainPath + theme); }

    static QString personBlock(const QMap<QString, QString>& pages, int pn) { return sitetest::PersonBlock(pages, pn); }

    // The numbers of the note links in a text, by anchor.
    static QMap<QString, QList<int>> noteNumbers(const QString& text) {
        // A source linked twice gives a list of two numbers, so comparing with {1} proves one
        // single link as well as its number. The map sorts by anchor, so its keys come out in
        // alphabetical order and not in the order on the page.
        QMap<QString, QList<int>> m;
        for (auto it = kNoteLink.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch l = it.next();
            m[l.captured(2)] << l.captured(3).toInt();
        }
        return m;
    }

};

}  // namespace

// Numbers follow the order in which the listed persons first cite a source: KB01 gets 1 from
// person 1 and keeps it for person 2, StA gets 2 and the key with the "&" gets 3. The hidden fifth
// person must not use up a 4.
TEST_F(SiteNotesTest, EachSourceGetsOneNumberAndItsTextOnceUnderTheLinkedAnchor) {
    // StA has a meaning but no description, and the key of person 4 is not in this table at all;
    // both must still get a number and an anchor.
    sources({{QStringLiteral("KB01"), QStringLiteral("KB Ulm"), QStringLiteral("Kirchenbuch Ulm, Taufen")},
             {QStringLiteral("StA"), QStringLiteral("Standesamt Wetter"), QString()},
             {QStringLiteral("Geheimakte"), QStringLiteral("Akte Verschluss"), QStringLiteral("Akte Verschluss")}});
    // The key stands after the "$", and words may come before it: "Taufe $ KB01" has to count as
    // the same source as "$ KB01".
    persons({{1, QStringLiteral("$ KB01"), QString()},
             {2, QStringLiteral("Taufe $ KB01"), QString()},
             {3, QStringLiteral("$ StA"), QString()},
             // A source key with characters of markup: an anchor of its own, escaped.
             {4, QStringLiteral("$ M\u00fcller&Co"), QString()},
             {5, QStringLiteral("$ Geheimakte"), QString(), true}});
    const SiteRunResult r = runSite(QStringLiteral("Quellen"));
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    // Other steps may be skipped without failing the test, but step 22 must have run.
    for (const SiteRunStep& s : r.skipped)
        EXPECT_NE(s.number, 22) << qPrintable(s.writer);
    const QMap<QString, QString> pages = sitePages(QStringLiteral("Quellen"));
    ASSERT_TRUE(pages.contains(QStringLiteral("t000000.htm"))) << qPrintable(QStringList(pages.keys()).join(u' '));
    // Three notes fit on one text page, so a second page would mean a wrong break.
    EXPECT_FALSE(pages.contains(QStringLiteral("t000001.htm")));
    EXPECT_TRUE(r.pagesWritten.contains(r.folders.html + QStringLiteral("t000000.htm")));

    // The persons citing the same key share its number; the next key gets the next one.
    const QString kb = QStringLiteral("KB01");
    // The whole map is compared, so a further link in the block would fail the check too.
    EXPECT_EQ(noteNumbers(personBlock(pages, 1)), (QMap<QString, QList<int>>{{kb, {1}}}));
    EXPECT_EQ(noteNumbers(personBlock(pages, 2)), (QMap<QString, QList<int>>{{kb, {1}}}));
    EXPECT_EQ(noteNumbers(personBlock(pages, 3)), (QMap<QString, QList<int>>{{QStringLiteral("StA"), {2}}}));
    const QMap<QString, QList<int>> fourth = noteNumbers(personBlock(pages, 4));
    // first() and firstKey() below may not be called on an empty map, so the test has to stop here
    // if the link is missing.
    ASSERT_EQ(fourth.size(), 1) << qPrintable(personBlock(pages, 4));
    EXPECT_EQ(fourth.first(), QList<int>{3});
    // An "&" of the anchor only opens an entity.
    EXPECT_FALSE(fourth.firstKey().contains(QRegularExpression(QStringLiteral("&(?![#A-Za-z0-9]+;)"))))
        << qPrintable(fourth.firstKey());

    // Every link of every person page finds its anchor on the text page it names, and each
    // text stands there once.
    const QString& texts = pages[QStringLiteral("t000000.htm")];
    // Gathers the distinct anchors linked from the whole site. Its size is checked after the loop,
    // which would otherwise pass just as well on pages without a single link.
    QSet<QString> anchors;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        for (auto m = kNoteLink.globalMatch(it.value()); m.hasNext();) {
            const QRegularExpressionMatch l = m.next();
            ASSERT_TRUE(pages.contains(l.captured(1))) << qPrintable(l.captured(0));
            // The anchor is taken from the link as it is written there, already escaped. The name
            // on the text page must therefore be escaped in the same way for the two to meet.
            const QString target = QStringLiteral("<a name=\"") + l.captured(2) + QStringLiteral("\"></a>");
            EXPECT_EQ(pages[l.captured(1)].count(target), 1) << qPrintable(target);
            // Right after the anchor comes a line break and the number in brackets, for instance
            // "(Q2)". This ties the number a reader sees in the link to the number printed beside
            // the text.
            EXPECT_TRUE(pages[l.captured(1)].contains(target + QStringLiteral("\r\n(Q") + l.captured(3) + u')'))
                << qPrintable(target);
            anchors << l.captured(2);
        }
    }
    EXPECT_EQ(anchors.size(), 3);
    EXPECT_EQ(texts.count(QStringLiteral("Kirchenbuch Ulm, Taufen")), 1) << qPrintable(texts);
    EXPECT_EQ(texts.count(QStringLiteral("Standesamt Wetter")), 1) << qPrintable(texts);
    // Counts the printed numbers themselves, so a note that no page links to would show up as a
    // fourth.
    EXPECT_EQ(texts.count(QStringLiteral("(Q")), 3);
    // Nothing of the data reaches a page as markup.
    EXPECT_FALSE(texts.contains(QStringLiteral("&Co"))) << qPrintable(texts);
    EXPECT_TRUE(texts.trimmed().endsWith(QStringLiteral("</html>")));

    // The hidden person's source is numbered nowhere and shown nowhere.
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        // The key and a word of its text are searched separately, on the text pages as well as the
        // person pages, since either one alone would give the source away.
        EXPECT_FALSE(it.value().contains(QStringLiteral("Geheimakte"))) << it.key().toStdString();
        EXPECT_FALSE(it.value().contains(QStringLiteral("Verschluss"))) << it.key().toStdString();
    }
    // The run's note table is gone and the user's options are back.
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + f::EndNoteTable));
    EXPECT_TRUE(einst->checked(QStringLiteral("mDOC")));
    EXPECT_EQ(einst->temporaryOptionDepth(), 0);
    testsupport::KeepSiteCopy("VORLIND_KEEP_NOTES_SITE", mainPath + QStringLiteral("Quellen"));
}

// The sign before a key decides where its note goes: "*KB01" belongs to the birth, "oTrau" to the
// marriage, and "OFB" without a sign to the person in general. Between slashes in a memo the same
// holds, so "/oAkte/" in the marriage's memo joins the marriage line.
TEST_F(SiteNotesTest, NotesOfEventsMemosAndMarriagesStandWhereTheirTextsStand) {
    sources({{QStringLiteral("KB01"), QStringLiteral("Kirchenbuch"), QString()},
             {QStringLiteral("OFB"), QStringLiteral("Ortsfamilienbuch"), QString()},
             {QStringLiteral("Brief"), QStringLiteral("Brief des Pfarrers"), QString()}});
    // This second call finds the table already there and adds its two rows to the three above.
    sources({{QStringLiteral("Trau"), QStringLiteral("Trauregister"), QString()},
             {QStringLiteral("Akte"), QStringLiteral("Heiratsakte"), QString()}});
    // A birth source (sign "*"), a plain one, a marriage source (sign "o") and a key marked
    // in the memo; the marriage's memo marks one more with the marriage sign.
    persons({{1, QStringLiteral("$ *KB01 OFB oTrau"), QStringLiteral("Er zog fort, laut /Brief/.")},
             {2, QString(), QString()}});
    // The marriage is written after persons() has opened the database, and the run must still find
    // it. It joins person 1 as the man with person 2 as the woman.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                            {{{f::EN, 1},
                              {f::PNM, 1},
                              {f::ENrM, 1},
                              {f::PNF, 2},
                              {f::ENrF, 1},
                              {f::V, QStringLiteral("X")},
                              {f::Datum, QStringLiteral("01.05.1875")}, {f::D, QStringLiteral(" ")},
                              {f::Memo, QStringLiteral("Aufgebot /oAkte/")}}});
    ASSERT_EQ(runSite(QStringLiteral("Quellen")).outcome, SiteRunResult::Outcome::Written)
        << qPrintable(user.messages().join(u'|'));
    const QMap<QString, QString> pages = sitePages(QStringLiteral("Quellen"));
    const QString block = personBlock(pages, 1);
    // The five are KB01, OFB and Trau from the source field, Brief from the person's memo and Akte
    // from the marriage's memo.
    const QMap<QString, QList<int>> numbers = noteNumbers(block);
    // Each of the five sources is linked once, each with its own number.
    ASSERT_EQ(numbers.size(), 5) << qPrintable(block);
    QSet<int> distinct;
    for (const QList<int>& n : numbers) {
        // One number for each anchor shows that no note is repeated in a second place, for example
        // a birth source that also stands among the general ones.
        EXPECT_EQ(n.size(), 1) << qPrintable(block);
        distinct << n.first();
    }
    EXPECT_EQ(distinct.size(), 5) << qPrintable(block);
    // The birth's source stands on the birth line, the plain one on the line before it.
    const qsizetype birth = block.indexOf(QStringLiteral("*&nbsp;01.01.1850"));
    // A position of -1 would make the cuts below take the wrong text, so the test stops if the
    // birth is not found. The same guard stands before the marriage and the memo.
    ASSERT_GE(birth, 0) << qPrintable(block);
    // The line is cut from the birth sign up to the next break. The stored date 1850.01.01 is
    // looked for in its displayed form, 01.01.1850.
    const QString birthLine = block.mid(birth, block.indexOf(QStringLiteral("<br>"), birth) - birth);
    EXPECT_EQ(noteNumbers(birthLine).keys(), QStringList{QStringLiteral("KB01")}) << qPrintable(block);
    // Everything in the block before the birth sign is searched, so a birth source that slipped in
    // front of its date would fail here.
    EXPECT_EQ(noteNumbers(block.left(birth)).keys(), QStringList{QStringLiteral("OFB")}) << qPrintable(block);
    // The marriage's sources stand on its line, the partner's block has none of them.
    const qsizetype marriage = block.indexOf(QStringLiteral("<b class=\"ehe\">"));
    ASSERT_GE(marriage, 0) << qPrintable(block);
    const QString marriageLine = block.mid(marriage, block.indexOf(QStringLiteral("</div>"), marriage) - marriage);
    // Akte comes before Trau because the map sorts its keys; this says nothing about their order
    // on the line.
    EXPECT_EQ(noteNumbers(marriageLine).keys(), (QStringList{QStringLiteral("Akte"), QStringLiteral("Trau")}))
        << qPrintable(marriageLine);
    // The marriage concerns both partners, but its notes are expected with person 1 alone.
    EXPECT_TRUE(noteNumbers(personBlock(pages, 2)).isEmpty()) << qPrintable(personBlock(pages, 2));
    // The memo's key is linked inside the memo block.
    const qsizetype memo = block.indexOf(QStringLiteral("Er zog fort"));
    ASSERT_GE(memo, 0) << qPrintable(block);
    const qsizetype memoEnd = block.indexOf(QStringLiteral("</div>"), memo);
    // The search stays between the memo's first words and the end of its block, so a link to Brief
    // elsewhere in the person's text would not count.
    EXPECT_TRUE(noteNumbers(block.mid(memo, memoEnd - memo)).contains(QStringLiteral("Brief"))) << qPrintable(block);
}

// The note link must survive in both cases; what changes is whether the quoted key remains
// readable in the sentence before it.
TEST_F(SiteNotesTest, AMemoKeyKeepsOrLosesItsWordAsTheQuotationsAreShownOrSuppressed) {
    sources({{QStringLiteral("Brief"), QStringLiteral("Brief des Pfarrers"), QString()}});
    persons({{1, QString(), QStringLiteral("Er zog fort, laut /Brief/.")}});
    // With quotations shown the slash and the word stay in the memo. With them suppressed both are
    // gone, and a fixed space stands between "laut" and what follows.
    const struct {
        bool suppressed;  // elimZitat
        const char* memoStart;
    } cases[] = {{false, "Er zog fort, laut /Brief"}, {true, "Er zog fort, laut&nbsp;"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suppressed);
        options.set(QStringLiteral("elimZitat"), c.suppressed);
        einst->setChecked(QStringLiteral("elimZitat"), c.suppressed);
        // The themes become "Zitat0" and "Zitat1", so the second run writes into a folder of its
        // own and the pages read are not those of the first.
        const QString theme = QStringLiteral("Zitat%1").arg(int(c.suppressed));
        ASSERT_EQ(runSite(theme).outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
        const QMap<QString, QString> pages = sitePages(theme);
        const QString block = personBlock(pages, 1);
        const qsizetype memo = block.indexOf(QStringLiteral("<div class=\"block\">"));
        ASSERT_GE(memo, 0) << qPrintable(block);
        // 19 is the length of the opening tag searched above and has to change with it. With the
        // tag at 100 and the closing one at 160, the text starts at 119 and is 41 characters long.
        const QString text = block.mid(memo + 19, block.indexOf(QStringLiteral("</div>"), memo) - memo - 19);
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.memoStart))) << qPrintable(text);
        // Numbering starts again with every run, so Brief is number 1 on the second site as well.
        EXPECT_EQ(noteNumbers(text), (QMap<QString, QList<int>>{{QStringLiteral("Brief"), {1}}})) << qPrintable(text);
        EXPECT_EQ(pages[QStringLiteral("t000000.htm")].count(QStringLiteral("Brief des Pfarrers")), 1);
    }
}

// 33 sources are one more than two full pages of 16, so complete texts need a third page holding a
// single note, while quotations at 64 a page stay on the first.
TEST_F(SiteNotesTest, CompleteTextsTakeSixteenNotesAPageQuotationsSixtyFour) {
    QList<NotedPerson> list;
    for (int i = 1; i <= 33; ++i)
        list.append({i, QStringLiteral("$ K%1").arg(i, 2, 10, QChar(u'0')), QString()});
    // sources() is not called: a key without a row in the sources table still gets a note, and
    // that is enough to count pages. Person n is the first to cite key n, so key n is also the
    // n-th note.
    persons(list);
    const struct {
        int scope;  // QTGrp: 0 complete texts, 1 quotations
        int perPage;
        // The last page follows from 33 notes: (33 - 1) / 16 is 2, so t000002.htm, and 32 / 64 is
        // 0, so t000000.htm.
        QString lastPage;
        const char* heading;
    } cases[] = {{0, 16, QStringLiteral("t000002.htm"), "Quellenbeschreibungen und -texte"},
                 {1, 64, QStringLiteral("t000000.htm"), "Quellenbeschreibungen und -zitate"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        options.set(QStringLiteral("QTGrp"), c.scope);
        einst->setItemIndex(QStringLiteral("QTGrp"), c.scope);
        const QString theme = QStringLiteral("Umfang%1").arg(c.scope);
        const SiteRunResult r = runSite(theme);
        ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
        const QMap<QString, QString> pages = sitePages(theme);
        // Each source's link names the page that holds its text: the first and the last of a
        // page and the first of the next.
        for (const int n : {1, 16, 17, 32, 33}) {
            SCOPED_TRACE(n);
            const QString key = QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0'));
            // Notes count from 1 and pages from 0, hence the n - 1. At 16 a page, note 16 gives 15
            // / 16 = 0 and stays on the first page, while note 17 gives 16 / 16 = 1 and opens the
            // second.
            const QString page = QStringLiteral("t%1.htm").arg((n - 1) / c.perPage, 6, 10, QChar(u'0'));
            // The closing quote is part of the search text, so the key must match to its end.
            const QString link = QStringLiteral("<a href=\"") + page + u'#' + key + u'"';
            EXPECT_TRUE(personBlock(pages, n).contains(link)) << qPrintable(personBlock(pages, n));
            ASSERT_TRUE(pages.contains(page));
            EXPECT_TRUE(pages[page].contains(QStringLiteral("<a name=\"") + key + QStringLiteral("\"></a>")));
        }
        EXPECT_TRUE(pages[QStringLiteral("t000000.htm")].contains(QString::fromLatin1(c.heading)));
        // The second text page must exist for complete texts and must be absent for quotations.
        EXPECT_EQ(pages.contains(QStringLiteral("t000001.htm")), c.scope == 0);
        EXPECT_TRUE(r.pagesWritten.contains(r.folders.html + c.lastPage));
        // Looks at each text page and not just the last, because the earlier ones are ended at a
        // page change and the last one at the end of the notes.
        for (auto it = pages.cbegin(); it != pages.cend(); ++it)
            if (it.key().startsWith(u't'))
                EXPECT_TRUE(it.value().trimmed().endsWith(QStringLiteral("</html>"))) << it.key().toStdString();
    }
}

// Persons 3 and 4 are fathers outside the result table, so their children's blocks are the place
// where their sources can be cited. Father 4 is hidden as well, and then even that place must stay
// empty.
TEST_F(SiteNotesTest, AParentWithoutPageShowsItsNotesBesideItsNameAHiddenOneNone) {
    sources({{QStringLiteral("Vaterakte"), QStringLiteral("Akte des Vaters"), QString()},
             {QStringLiteral("Geheimakte"), QStringLiteral("Akte Verschluss"), QString()}});
    // The last three values are hidden, father and listed: persons 1 and 2 are children of 3 and
    // 4, and the two fathers are not listed.
    persons({{1, QString(), QString(), false, 3},
             {2, QString(), QString(), false, 4},
             {3, QStringLiteral("$ Vaterakte"), QString(), false, 0, false},
             {4, QStringLiteral("$ Geheimakte"), QString(), true, 0, false}});
    ASSERT_EQ(runSite(QStringLiteral("Quellen")).outcome, SiteRunResult::Outcome::Written)
        << qPrintable(user.messages().join(u'|'));
    const QMap<QString, QString> pages = sitePages(QStringLiteral("Quellen"));
    const QString child = personBlock(pages, 1);
    const qsizetype father = child.indexOf(QStringLiteral("Vater: "));
    ASSERT_GE(father, 0) << qPrintable(child);
    // Person 1 cites no source, so a link from "Vater: " to the end of the block can come only
    // from the father.
    EXPECT_EQ(noteNumbers(child.mid(father)).keys(), QStringList{QStringLiteral("Vaterakte")}) << qPrintable(child);
    EXPECT_TRUE(noteNumbers(personBlock(pages, 2)).isEmpty()) << qPrintable(personBlock(pages, 2));
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        EXPECT_FALSE(it.value().contains(QStringLiteral("Geheimakte"))) << it.key().toStdString();
    // The father's source also needs its text on the source page, although he has no page himself.
    EXPECT_TRUE(pages[QStringLiteral("t000000.htm")].contains(QStringLiteral("Akte des Vaters")));
}

// The site with notes serves as the pattern: once its links are taken out, its person pages must
// equal those of a run without notes, character for character. Notes may add links but change
// nothing else.
TEST_F(SiteNotesTest, WithoutNoteLinksThePersonPagesAreThoseWithTheLinksTakenOut) {
    sources({{QStringLiteral("KB01"), QStringLiteral("KB Ulm"), QStringLiteral("Kirchenbuch Ulm")}});
    // The same key stands in the source field and in the memo, so the comparison covers a line
    // made up of notes as well as a note inside running text.
    persons({{1, QStringLiteral("$ KB01"), QStringLiteral("Notiz /KB01/ Ende")},
             {2, QStringLiteral("$ StA"), QString()}});
    ASSERT_EQ(runSite(QStringLiteral("Mit")).outcome, SiteRunResult::Outcome::Written);
    const QMap<QString, QString> with = sitePages(QStringLiteral("Mit"));
    ASSERT_TRUE(with.contains(QStringLiteral("t000000.htm")));

    // Either switch alone must be enough to turn the notes off: the window option while item 3 is
    // still chosen, or item 0 while the window option is still on.
    const struct {
        const char* what;
        bool window;  // mHtmNotes
        int quGrp;
    } cases[] = {{"window option off", false, 3}, {"notes in the text body", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both switches are set anew for each case, because the request and the options keep the
        // values of the run before.
        request.window.checks[QStringLiteral("mHtmNotes")] = c.window;
        setQuGrp(c.quGrp);
        // The two cases differ in quGrp, which gives them separate folders, "Ohne3" and "Ohne0".
        const QString theme = QStringLiteral("Ohne%1").arg(c.quGrp);
        ASSERT_EQ(runSite(theme).outcome, SiteRunResult::Outcome::Written);
        const QMap<QString, QString> without = sitePages(theme);
        EXPECT_FALSE(without.contains(QStringLiteral("t000000.htm")));
        EXPECT_FALSE(QFile::exists(state().DatabaseDir + f::EndNoteTable));
        int compared = 0;
        for (auto it = with.cbegin(); it != with.cend(); ++it) {
            // Text pages exist just on the site with notes and have nothing to be compared with,
            // so the comparison keeps to the pages whose names begin with "p0".
            if (!it.key().startsWith(QStringLiteral("p0")))
                continue;
            // A line of notes alone goes with its break; elsewhere the links and the
            // blank before them.
            QString stripped = it.value();
            // This has to come first, while the links are still there to recognise such a line by.
            // If they were removed earlier, the fixed space and the break would stay behind as an
            // empty line. The lookbehind leaves the heading itself in place.
            stripped.remove(QRegularExpression(QStringLiteral("(?<=</h3>)&nbsp;(") + kNoteLink.pattern() +
                                               QStringLiteral("\\s*)+<br>\r\n")));
            // Takes away a fixed space in front of a link. The link is only looked at here and
            // remains, since the next step still has to find it.
            stripped.remove(QRegularExpression(QStringLiteral("&nbsp;\\s*(?=") + kNoteLink.pattern() + u')'));
            // Last the links themselves go, each with the plain blank before it, if there is one.
            stripped.remove(kNoteLink);
            ASSERT_TRUE(without.contains(it.key()));
            EXPECT_FALSE(without[it.key()].contains(QStringLiteral("class=\"quref\"")));
            // Compared as standard strings, which gtest prints as readable text when they differ.
            EXPECT_EQ(without[it.key()].toStdString(), stripped.toStdString()) << it.key().toStdString();
            ++compared;
        }
        // Without this the test would pass if no page name matched and nothing had been compared.
        EXPECT_GT(compared, 0);
    }
}

// Works on the notes object directly instead of a whole run, because a run that succeeds would not
// show what happens when the notes are dropped halfway.
TEST_F(SiteNotesTest, TheLastSourceTextPageIsClosedWhenTheNotesEndWithoutTheirClose) {
    sources({{QStringLiteral("KB01"), QStringLiteral("KB Ulm"), QStringLiteral("Kirchenbuch Ulm")}});
    persons({{1, QStringLiteral("$ KB01"), QString()}});
    const SiteFolders folders = MakeSiteFolders(mainPath, QStringLiteral("Rest"));
    // No run has prepared the folders of this theme, so they are made here; mkpath creates missing
    // parent folders too.
    ASSERT_TRUE(QDir().mkpath(folders.images));
    // Declared outside the inner block so that it outlives the notes object that is given it.
    const SiteOptionSource siteOptions(request.window, database->options());
    {
        SiteSourceNotes notes(*database, siteOptions, folders, FrameSettings{});
        // Start comes before the builder is fetched, and a failure of either ends the test before
        // the builder is used.
        ASSERT_TRUE(notes.Start());
        reports::sources::HtmlSourceNotes* builder = notes.builder();
        ASSERT_NE(builder, nullptr);
        // Passes a source list in the form of a person's source field. This call is what creates
        // the note and brings the first text page into being.
        const QString link = builder->SourceListToHtml(QStringLiteral("$ KB01"), QStringLiteral(" "));
        EXPECT_TRUE(link.contains(QStringLiteral("t000000.htm#KB01"))) << qPrintable(link);
        EXPECT_EQ(notes.pageNames(), QStringList{QStringLiteral("t000000.htm")});
        // While the notes are alive their table exists; the last check of the test expects it to
        // be gone, so the object's end must remove it as well as close the page.
        EXPECT_TRUE(QFile::exists(state().DatabaseDir + f::EndNoteTable));
        // No Close: the object's end (as when the run fails) closes the page.
    }
    // The page is read after the inner block, so what is checked is the file as the object's end
    // has left it.
    const QString page = sitetest::ReadSitePage(folders.html + QStringLiteral("t000000.htm"));
    EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"KB01\"></a>"))) << qPrintable(page);
    EXPECT_TRUE(page.trimmed().endsWith(QStringLiteral("</html>"))) << qPrintable(page);
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + f::EndNoteTable));
}
