// The person index of a whole site run against its person pages: every person that has a
// block on the person pages has exactly one index entry, under the heading of his own surname
// group, and no heading stands empty. Surnames that differ only by an accent or by letter case,
// a hidden person and a surname group large enough to be cut into sub-groups are the cases
// where the index lost persons or gained empty headings.

#include "familydb/fields.h"
#include "html/siterun.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "siterunfixture.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

struct IndexMember {
    int pn;
    QString surname;
    QString given;
    bool hidden = false;
};

// One index heading with the persons listed under it.
struct IndexGroup {
    QString heading;
    QList<int> persons;
};

class PersonIndexTest : public sitetest::SiteRunTest {
protected:
    void SetUp() override {
        sitetest::SiteRunTest::SetUp();
        startRequest(QStringLiteral("Familie Berg"), QStringLiteral("Berg"));
        request.resultTablePath = state().DatabaseDir + QStringLiteral("@Ergebnis.db");
    }

    // The persons and a result table listing them (the table orders them by its sort key).
    void members(const QList<IndexMember>& list) {
        QList<testsupport::PersonRow> rows;
        QList<QByteArray> keep;
        for (const IndexMember& m : list) {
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
        for (const IndexMember& m : list) {
            k->append();
            k->setValue(f::PN, m.pn);
            k->setValue(f::Sort, m.surname + QStringLiteral(" !") + m.given + QStringLiteral(" !1850.01.") +
                                     QString::number(1000 + n++) + QStringLiteral(" !"));
            k->post();
        }
        work.closeListTable();
    }

    QMap<QString, QString> runSite() {
        const SiteRunResult r = SiteRun(*database, DialogSiteSettings(*einst), themes).Start(request);
        EXPECT_EQ(r.outcome, SiteRunResult::Outcome::Written);
        return sitetest::SitePagesByName(mainPath + QStringLiteral("Berg"));
    }
};

// The persons with a block on the person pages (the anchor "P" + number of each block).
QSet<int> personsWithPages(const QMap<QString, QString>& pages) {
    static const QRegularExpression anchor(QStringLiteral("<h3><span><a name=\"P(\\d+)\"></a>"));
    QSet<int> set;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        if (QRegularExpression(QStringLiteral("^p\\d{6}\\.htm$")).match(it.key()).hasMatch())
            for (const auto& m : anchor.globalMatch(it.value()))
                set.insert(m.captured(1).toInt());
    return set;
}

// The index pages i<6>.htm read in page order: each group heading and the persons its entries
// link to.
QList<IndexGroup> indexGroups(const QMap<QString, QString>& pages) {
    static const QRegularExpression page(QStringLiteral("^i\\d{6}\\.htm$"));
    static const QRegularExpression heading(QStringLiteral("^<h3><span><a name=\"r\\d+\"></a>(.*)</span></h3>"));
    static const QRegularExpression entry(QStringLiteral("^<dd>.*?<a href=\"p\\d{6}\\.htm#P(\\d+)\">"));
    QList<IndexGroup> groups;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        if (!page.match(it.key()).hasMatch())
            continue;
        for (const QString& line : it.value().split(QStringLiteral("\r\n"))) {
            if (const auto h = heading.match(line); h.hasMatch())
                groups.append({h.captured(1), {}});
            else if (const auto e = entry.match(line); e.hasMatch() && !groups.isEmpty())
                groups.last().persons.append(e.captured(1).toInt());
        }
    }
    return groups;
}

// The heading of a group in the index's spelling: the page encodes characters outside
// ASCII as numeric references.
QString indexSpelling(const QString& name) {
    QString out;
    for (const QChar c : name)
        out += c.unicode() < 128 ? QString(c) : QStringLiteral("&#%1;").arg(c.unicode());
    return out;
}

}  // namespace

TEST_F(PersonIndexTest, SurnamesThatDifferByAnAccentEachKeepTheirPersons) {
    // The sort order puts "Jiménez" with "Jimenez", so the rows of the two groups interleave.
    const QList<IndexMember> list = {{1, QStringLiteral("Jiménez"), QStringLiteral("Ana")},
                                     {2, QStringLiteral("Jimenez"), QStringLiteral("Bruno")},
                                     {3, QStringLiteral("Jiménez"), QStringLiteral("Carla")},
                                     {4, QStringLiteral("Muñoz"), QStringLiteral("Diego")},
                                     {5, QStringLiteral("Munoz"), QStringLiteral("Elena")}};
    members(list);
    const QMap<QString, QString> pages = runSite();
    const QList<IndexGroup> groups = indexGroups(pages);
    QMap<int, QStringList> headingsOf;
    for (const IndexGroup& g : groups)
        for (int pn : g.persons)
            headingsOf[pn] << g.heading;
    for (const IndexMember& m : list)
        EXPECT_EQ(headingsOf.value(m.pn), QStringList{indexSpelling(m.surname)}) << m.pn;
    EXPECT_EQ(headingsOf.size(), 5);
    for (const IndexGroup& g : groups)
        EXPECT_FALSE(g.persons.isEmpty()) << qPrintable(g.heading);
}

TEST_F(PersonIndexTest, TheIndexListsExactlyThePersonsThatHavePages) {
    // Accent and case twins, a hidden person among them, and a surname of 300 persons of one
    // given name, cut into two sub-groups.
    QList<IndexMember> list = {{1, QStringLiteral("Müller"), QStringLiteral("Hans")},
                               {2, QStringLiteral("müller"), QStringLiteral("Ida")},
                               {3, QStringLiteral("Muller"), QStringLiteral("Jan")},
                               {4, QStringLiteral("Müller"), QStringLiteral("Karl")},
                               {5, QStringLiteral("Muller"), QStringLiteral("Lena"), true},
                               {6, QStringLiteral("Núñez"), QStringLiteral("Olga")},
                               {7, QStringLiteral("Nunez"), QStringLiteral("Pia")}};
    for (int i = 0; i < 300; ++i)
        list.append({100 + i, QStringLiteral("Joseph"), QStringLiteral("Maria")});
    members(list);
    const QMap<QString, QString> pages = runSite();
    const QSet<int> withPages = personsWithPages(pages);
    const QList<IndexGroup> groups = indexGroups(pages);
    QList<int> listed;
    for (const IndexGroup& g : groups) {
        EXPECT_FALSE(g.persons.isEmpty()) << qPrintable(g.heading);
        listed += g.persons;
        // A sub-group's heading names its surname before " &gt; ab ".
        const QString surname = g.heading.section(QStringLiteral(" &gt; ab "), 0, 0).trimmed();
        for (int pn : g.persons) {
            const auto m = std::find_if(list.cbegin(), list.cend(), [pn](const IndexMember& x) { return x.pn == pn; });
            ASSERT_NE(m, list.cend()) << pn;
            EXPECT_EQ(surname, indexSpelling(m->surname)) << pn;
        }
    }
    EXPECT_EQ(QSet<int>(listed.cbegin(), listed.cend()), withPages);
    EXPECT_EQ(listed.size(), withPages.size());  // nobody twice
    EXPECT_EQ(withPages.size(), int(list.size()) - 1);
    EXPECT_FALSE(withPages.contains(5));
}

TEST_F(PersonIndexTest, ALargeSurnameSplitsIntoSubgroupsThatEachEndAtTheNextName) {
    // Kowalski, 600 shown persons: 250 without a given name (more than one sub-group holds),
    // 300 called Józef (a given name cut by count as well), 50 of five given names; three
    // hidden persons among them, and small groups around.
    QList<IndexMember> list = {{1, QStringLiteral("Ivanov"), QStringLiteral("Pëtr")},
                               {2, QStringLiteral("Иванов"), QStringLiteral("Пётр")},
                               {3, QStringLiteral("Müller"), QStringLiteral("Jörg")},
                               {4, QStringLiteral("Zieliński"), QStringLiteral("Łukasz")}};
    int pn = 100;
    for (int i = 0; i < 250; ++i)
        list.append({pn++, QStringLiteral("Kowalski"), QString()});
    list.append({pn++, QStringLiteral("Kowalski"), QString(), true});
    for (int i = 0; i < 300; ++i)
        list.append({pn++, QStringLiteral("Kowalski"), QStringLiteral("Józef")});
    list.append({pn++, QStringLiteral("Kowalski"), QStringLiteral("Józef"), true});
    for (const char* given : {"Anna", "Łukasz", "Stanisław", "Zofia", "Żaneta"})
        for (int i = 0; i < 10; ++i)
            list.append({pn++, QStringLiteral("Kowalski"), QString::fromUtf8(given)});
    list.append({pn++, QStringLiteral("Kowalski"), QStringLiteral("Zofia"), true});
    members(list);
    const QMap<QString, QString> pages = runSite();
    const QSet<int> withPages = personsWithPages(pages);
    ASSERT_EQ(withPages.size(), int(list.size()) - 3);

    // Every shown person once, under a heading of his surname; no heading without persons.
    const QList<IndexGroup> groups = indexGroups(pages);
    QList<int> listed;
    QHash<int, const IndexMember*> byPn;
    for (const IndexMember& m : list)
        byPn.insert(m.pn, &m);
    int kowalskiHeadings = 0;
    for (const IndexGroup& g : groups) {
        EXPECT_FALSE(g.persons.isEmpty()) << qPrintable(g.heading);
        EXPECT_LE(g.persons.size(), 249) << qPrintable(g.heading);
        EXPECT_FALSE(g.heading.endsWith(QStringLiteral("ab "))) << qPrintable(g.heading);
        listed += g.persons;
        if (!g.heading.startsWith(QStringLiteral("Kowalski")))
            continue;
        ++kowalskiHeadings;
        for (int p : g.persons)
            EXPECT_EQ(byPn.value(p)->surname, QStringLiteral("Kowalski")) << p;
        // A heading "from <given name>" begins with a person of that name.
        const QString from = g.heading.section(QStringLiteral(" &gt; ab "), 1).remove(QStringLiteral(" (Forts.)"));
        if (!g.persons.isEmpty())
            EXPECT_EQ(indexSpelling(byPn.value(g.persons.first())->given), from) << qPrintable(g.heading);
    }
    EXPECT_EQ(QSet<int>(listed.cbegin(), listed.cend()), withPages);
    EXPECT_EQ(listed.size(), withPages.size());  // nobody twice
    // 250 without a given name (249 + 1), 300 Józef (249 + 51 with the 50 of the other names).
    EXPECT_EQ(kowalskiHeadings, 4);

    // Each index page holds at most 512 entries and at least one.
    static const QRegularExpression indexPage(QStringLiteral("^i\\d{6}\\.htm$"));
    static const QRegularExpression entry(QStringLiteral("<dd>.*?<a href=\"p\\d{6}\\.htm#P\\d+\">"));
    int indexPages = 0;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        if (!indexPage.match(it.key()).hasMatch())
            continue;
        ++indexPages;
        int entries = 0;
        for (auto m = entry.globalMatch(it.value()); m.hasNext(); m.next())
            ++entries;
        EXPECT_GE(entries, 1) << qPrintable(it.key());
        EXPECT_LE(entries, 512) << qPrintable(it.key());
    }
    EXPECT_GE(indexPages, 4);
}
