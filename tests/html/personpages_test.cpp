// The person blocks, person pages and person index of the web site over a family with two
// marriages of one man (half-siblings), twins, a child of half-siblings (pedigree collapse),
// a union without partner whose memo lists the children, a person output must hide, names
// made of punctuation and data holding "<", ">", "&" and quotes. The hidden person must not
// leave a name, a date or a link anywhere; planted markup stays text.

#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "html/collapsible.h"
#include "html/htmlsite.h"
#include "html/personentries.h"
#include "html/indexframes.h"
#include "html/pageframe.h"
#include "html/personpages.h"
#include "html/siterun.h"
#include "html/sitenavigation.h"
#include "html/sitetables.h"
#include "html/tfhtml.h"
#include "platform/db/table.h"
#include "reports/entries/connected.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "siterunfixture.h"
#include "support/testpaths.h"

#include <QDir>
#include <QRegularExpression>
#include <QDirIterator>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// "YYYYMMDD" in the stored form of the person table, "YYYY.MM.DD".
QString storedDate(const QString& d) { return d.size() == 8 ? d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6) : d; }

QVariantMap person(int pn, int father, int mother, const char* sex, const QString& surname, const QString& given,
                   const QString& born, const QString& place = QString(), const QString& memo = QString()) {
    return {{f::PN, pn},           {f::Vater, father}, {f::Mutter, mother}, {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, surname},   {f::VName, given},  {f::GebDat, storedDate(born)},   {f::GebOrt, place},
            {f::Memo, memo}};
}

QVariantMap marriage(int en, int man, int woman, int enrM, int enrF, const QString& date = QString(),
                     const QString& text = QString(), const QString& memo = QString()) {
    return {{f::EN, en},     {f::PNM, man},   {f::PNF, woman},  {f::ENrM, enrM}, {f::ENrF, enrF},
            {f::V, "X"},     {f::Datum, date}, {f::Text, text},  {f::Memo, memo}};
}

// The hidden person: born after the year from which living persons are withheld.
constexpr int kHidden = 8;
const QString kHiddenName = QStringLiteral("Zoraide");
const QString kPlanted = QStringLiteral("<script>alert('x')</script>");

class PersonPagesTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        options.set(QStringLiteral("oLeb"), true);
        options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
        options.set(QStringLiteral("PersUnt"), QStringLiteral("(Person unterdr\u00fcckt)"));
        options.set(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Berg"));
        options.set(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Anna"));
        for (const char* id : {"mPatT", "mVerbP", "mKekNrn", "mPMemo", "mAT", "mQuell", "mRel", "mTRZ"})
            options.set(QString::fromLatin1(id), true);
        options.set(QStringLiteral("KindBox"), 1);
        options.set(QStringLiteral("KindGrp"), 1);
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(
            dir, t::Ahnen,
            {person(1, 0, 0, "m", QStringLiteral("Berg"), QStringLiteral("Anton"), QStringLiteral("18200304"),
                    QStringLiteral("Ort <b>&\"'"), kPlanted + QStringLiteral(" siehe PN=4, und PN=999 und PN=8")),
             person(2, 0, 0, "f", QStringLiteral("Klein"), QStringLiteral("Maria"), QStringLiteral("18220101")),
             person(3, 0, 0, "f", QStringLiteral("Weiß"), QStringLiteral("Luise"), QStringLiteral("18250505")),
             person(4, 1, 2, "m", QStringLiteral("Berg"), QStringLiteral("Karl"), QStringLiteral("18450101")),
             person(5, 1, 3, "m", QStringLiteral("Berg"), QStringLiteral("Fritz"), QStringLiteral("18500707")),
             person(6, 1, 3, "f", QStringLiteral("Berg"), QStringLiteral("Greta"), QStringLiteral("18520909")),
             person(7, 1, 3, "m", QStringLiteral("Berg"), QStringLiteral("Hans"), QStringLiteral("18520909")),
             person(kHidden, 4, 6, "f", QStringLiteral("Geheimnis"), kHiddenName, QStringLiteral("19500101")),
             person(10, 0, 0, "m", QStringLiteral("Huber"), QStringLiteral("Paul"), QStringLiteral("18800101")),
             person(13, 4, 6, "m", QStringLiteral("Berg"), QStringLiteral("Otto"), QStringLiteral("18750101")),
             person(14, 0, 0, "m", QStringLiteral("O'Brien <i>&\""), QStringLiteral("Jo & \"Al\""),
                    QStringLiteral("18300101"), QStringLiteral("<Ort>"), kPlanted),
             person(15, 0, 0, "m", QStringLiteral("..."), QStringLiteral("!"), QStringLiteral("18300101")),
             person(16, 0, 0, "m", QStringLiteral("Vielfach"), QStringLiteral("Veit"), QStringLiteral("17000101"))});
        testsupport::appendRows(
            dir, t::Ehen,
            {marriage(1, 1, 2, 1, 1, QStringLiteral("01.01.1844")), marriage(2, 1, 3, 2, 1, QStringLiteral("02.02.1849")),
             // the union without partner: its memo lists the children
             marriage(3, 5, 0, 1, 0, QString(), QStringLiteral("Huber Maria *1.2.1880 +3.4.1930"),
                      QStringLiteral("1.) Paul #p10\r\n2.) Geheimkind #p8\r\n3.) Niemand #p777")),
             marriage(4, 4, 6, 1, 1), marriage(5, 14, kHidden, 1, 1)});
        testsupport::appendRows(dir, t::Verbund,
                                {{{f::PN, 5}, {f::PNV, kHidden}, {f::EN, 0}, {f::Art, "PAT"}},
                                 {{f::PN, 5}, {f::PNV, 10}, {f::EN, 0}, {f::Art, "PAT"}}});
        // Veit stands 20 times in the Kekule table.
        QList<QVariantMap> kek;
        for (int i = 0; i < 20; ++i)
            kek.append({{f::PN, 16}, {f::Kekule, double(1000 + i)}});
        testsupport::appendRows(dir, t::Kekule, kek);
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
    }

    // Every person has a page (the work table) and the index groups of the family.
    void numberAll() {
        numbering = std::make_unique<SiteNumbering>(*database, false);
        numbering->open();
        reports::ListWorkTables work(*database);
        resultPath = state().DatabaseDir + QStringLiteral("@Ergebnis.db");
        work.createResultTable(resultPath);
        db::Table* k = work.listTable();
        db::Table people;
        people.setDatabaseName(state().DatabaseDir);
        people.setTableName(t::Ahnen);
        people.open();
        for (people.first(); !people.eof(); people.next()) {
            k->append();
            k->setValue(f::PN, people.value(f::PN));
            k->setValue(f::Sort, people.value(f::FName).toString() + QStringLiteral(" !") +
                                     people.value(f::VName).toString() + QStringLiteral(" !") +
                                     people.value(f::GebDat).toString() + QStringLiteral(" !"));
            k->post();
        }
        work.closeListTable();
        result = std::make_unique<db::Table>();
        result->setDatabaseName(state().DatabaseDir);
        result->setTableName(QStringLiteral("@Ergebnis.db"));
        result->open();
        result->setIndexFieldNames(f::Sort + u';' + f::PN);
        numbering->numberPersons(*result);
        numbering->assignIndexPages(*result);
        links = numbering->linkTables();
    }

    SiteRunResult writeSite(const std::function<void(SiteRunRequest&, TFEinst&)>& adjust = {});

    std::unique_ptr<PersonEntries> entries() {
        return std::make_unique<PersonEntries>(*database, options, links, 0, 0);
    }

    std::unique_ptr<SiteNumbering> numbering;
    std::unique_ptr<db::Table> result;
    QString resultPath;
    SiteLinkTables links;
};

// ---- names

TEST_F(PersonPagesTest, NamesFollowTheNameOptions) {
    struct Case {
        const char* what;
        QString surname, given, surname2;
        int order;       // NamBox1
        bool forms;      // mSchreibw with NamBox2 0
        bool formsBold;  // mFN2fett
        QString expected;
    };
    const QList<Case> cases = {
        {"surname first", QStringLiteral("Berg"), QStringLiteral("Anton"), {}, 0, false, false,
         QStringLiteral("<b>Berg</b> Anton")},
        {"comma order", QStringLiteral("Berg"), QStringLiteral("Anton"), {}, 1, false, false,
         QStringLiteral("<b>Berg</b>, Anton")},
        {"comma order, no given name", QStringLiteral("Berg"), {}, {}, 1, false, false, QStringLiteral("<b>Berg</b>")},
        {"given name first", QStringLiteral("Berg"), QStringLiteral("Anton"), {}, 2, false, false,
         QStringLiteral("Anton <b>Berg</b>")},
        {"married name", QStringLiteral("verh Berg"), QStringLiteral("Anna"), {}, 0, false, false,
         QStringLiteral("<b>NN.</b> Anna")},
        {"other forms, plain", QStringLiteral("Berg"), QStringLiteral("Anton"), QStringLiteral(", Berck"), 0, true,
         false, QStringLiteral("<b>Berg</b> (Berck) Anton")},
        {"other forms, bold", QStringLiteral("Berg"), QStringLiteral("Anton"), QStringLiteral("Berck"), 0, true, true,
         QStringLiteral("<b>Berg (Berck)</b> Anton")},
        {"markup in the data", QStringLiteral("<i>X</i>"), QStringLiteral("A&B"), {}, 0, false, false,
         QStringLiteral("<b>&lt;i&gt;X&lt;/i&gt;</b> A&amp;B")},
        // Emphasis marks are placed before the letters become entities, so no tag cuts one.
        {"italic mark after an umlaut", QStringLiteral("Müller°"), QStringLiteral("Anton"), {}, 0, false, false,
         QStringLiteral("<b><i>M&#252;ller</i></b> Anton")},
        {"bold mark after an umlaut", QStringLiteral("Berg"), QStringLiteral("Jürgen§"), {}, 0, false, false,
         QStringLiteral("<b>Berg</b> <b>J&#252;rgen</b>")},
        {"italic mark after a letter beyond Latin-1", QStringLiteral("Berg"), QStringLiteral("Łukasz°"), {}, 0, false,
         false, QStringLiteral("<b>Berg</b> <i>&#321;ukasz</i>")},
        {"italic second given name", QStringLiteral("Berg"), QStringLiteral("Georg Müller°"), {}, 0, false, false,
         QStringLiteral("<b>Berg</b> Georg<i> M&#252;ller</i>")},
        {"italic mark inside the bold surname", QStringLiteral("Berg°"), QStringLiteral("Anton"), {}, 2, false, false,
         QStringLiteral("Anton <b><i>Berg</i></b>")},
    };
    int pn = 100;
    QList<QVariantMap> rows;
    for (const Case& c : cases) {
        QVariantMap m = person(++pn, 0, 0, "m", c.surname, c.given, QStringLiteral("18000101"));
        m.insert(f::FName2, c.surname2);
        rows << m;
    }
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Ahnen, rows);
    ASSERT_TRUE(openDatabase());
    pn = 100;
    for (const Case& c : cases) {
        options.set(QStringLiteral("NamBox1"), c.order);
        options.set(QStringLiteral("mSchreibw"), c.forms);
        options.set(QStringLiteral("NamBox2"), 0);
        options.set(QStringLiteral("mFN2fett"), c.formsBold);
        EXPECT_EQ(entries()->PersonNameHtml(++pn), c.expected) << c.what;
    }
}

TEST_F(PersonPagesTest, SourceWordsLinkOnlyWebAddresses) {
    QVariantMap m = person(30, 0, 0, "m", QStringLiteral("Quelle"), QStringLiteral("Quirin"), QStringLiteral("18000101"));
    m.insert(f::Quellen, QStringLiteral("KB Berg $S0001/page_02/bild.jpg$www.example.org/kb$https://a.example/b?x=1&y=2"
                                        "$Band 3/4. Teil"));
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Ahnen, {m});
    ASSERT_TRUE(openDatabase());
    const QString line = entries()->SourceLineHtml(30);
    // A file-like word stays text: linked, it would lead to a page that does not exist.
    EXPECT_TRUE(line.contains(QStringLiteral("S0001/page_02/bild.jpg;"))) << qPrintable(line);
    EXPECT_FALSE(line.contains(QStringLiteral("href=\"S0001"))) << qPrintable(line);
    EXPECT_FALSE(line.contains(QStringLiteral("href=\"Band"))) << qPrintable(line);
    EXPECT_TRUE(line.contains(QStringLiteral("<a href=\"http://www.example.org/kb\""))) << qPrintable(line);
    EXPECT_TRUE(line.contains(QStringLiteral("<a href=\"https://a.example/b?x=1&amp;y=2\""))) << qPrintable(line);
}

TEST_F(PersonPagesTest, ALongMemoFoldsWhenTextsAreFoldable) {
    const QString longMemo = QStringLiteral("Lebenslauf mit Umlauten äöü. ").repeated(16);  // 464 characters
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                            {person(31, 0, 0, "m", QStringLiteral("Lang"), QStringLiteral("Lukas"),
                                    QStringLiteral("18000101"), QString(), longMemo),
                             person(32, 0, 0, "m", QStringLiteral("Kurz"), QStringLiteral("Kuno"),
                                    QStringLiteral("18000101"), QString(), QStringLiteral("Nur ein Satz."))});
    ASSERT_TRUE(openDatabase());
    options.set(QStringLiteral("mZwiUeb"), true);
    const QString folding = QStringLiteral("<div class=\"klapp nojav\">");
    struct Case {
        const char* what;
        int pn;
        bool foldable;
        bool folded;
    };
    for (const Case& c : {Case{"long memo, foldable", 31, true, true}, Case{"long memo, not foldable", 31, false, false},
                          Case{"short memo, foldable", 32, true, false}}) {
        options.set(QStringLiteral("mTxteinaus"), c.foldable);
        const QString block = entries()->PersonBlockHtml(c.pn);
        EXPECT_TRUE(block.contains(QStringLiteral("Notizen zu"))) << c.what << qPrintable(block);
        EXPECT_EQ(block.count(folding), c.folded ? 1 : 0) << c.what << qPrintable(block);
        EXPECT_EQ(block.count(kFoldSwitch), c.folded ? 1 : 0) << c.what;
        // No mark is left for the page, and the heading stands before the switch.
        EXPECT_FALSE(block.contains(QStringLiteral("#klapp"))) << c.what;
        if (c.folded)
            EXPECT_LT(block.indexOf(QStringLiteral("Notizen zu")), block.indexOf(kFoldSwitch)) << c.what;
    }
}

TEST_F(PersonPagesTest, TwentyKekuleNumbersListSeventeenAndTheTotal) {
    numberAll();
    const QString s = entries()->FurtherKekuleNumbersHtml(16, true, 0);
    EXPECT_TRUE(s.startsWith(QStringLiteral("<i class=\"spec\">Kekule-Nr. </i>1000, 1001"))) << qPrintable(s);
    EXPECT_TRUE(s.contains(QStringLiteral("1016 sowie weitere, insgesamt 20<br>"))) << qPrintable(s);
    EXPECT_FALSE(s.contains(QStringLiteral("1017")));
    // Leaving out one number that is not there changes nothing; a person without numbers has no line.
    EXPECT_TRUE(entries()->FurtherKekuleNumbersHtml(1, true, 0).isEmpty());
    options.set(QStringLiteral("mKekNrn"), false);
    EXPECT_TRUE(entries()->FurtherKekuleNumbersHtml(16, true, 0).isEmpty());
}

TEST_F(PersonPagesTest, PersonReferencesLinkOnlyVisiblePersonsWithAPage) {
    numberAll();
    const QString karl = PersonLink(links, 4);
    ASSERT_FALSE(karl.isEmpty());
    auto e = entries();
    // A reference at the very end: the whole number, the link closed after the last character.
    EXPECT_EQ(e->ResolvePersonReferences(QStringLiteral("siehe PN=4")), QStringLiteral("siehe ") + MarkedPersonLink(links, 4) + QStringLiteral("</a>"));
    // A comma closes the link before it.
    EXPECT_EQ(e->ResolvePersonReferences(QStringLiteral("PN=4 Karl, weiter")),
              MarkedPersonLink(links, 4) + QStringLiteral(" Karl</a>, weiter"));
    struct Case {
        const char* what;
        QString in, out;
    };
    const QList<Case> cases = {
        {"a missing person vanishes", QStringLiteral("bei PN=999 fehlt"), QStringLiteral("bei  fehlt")},
        {"a hidden person vanishes", QStringLiteral("geheim PN=8."), QStringLiteral("geheim .")},
        {"the whole number is read, not its first digit", QStringLiteral("PN=41"), QString()},
        {"a bare marker", QStringLiteral("PN= x"), QStringLiteral(" x")},
        // A link that would run to the end stops at the next reference, which is resolved too.
        {"a hidden person after a link to the end", QStringLiteral("siehe PN=4 und PN=8 (Neffe)"),
         QStringLiteral("siehe ") + MarkedPersonLink(links, 4) + QStringLiteral(" und </a> (Neffe)")},
        {"two links", QStringLiteral("PN=4 und PN=4"),
         MarkedPersonLink(links, 4) + QStringLiteral(" und </a>") + MarkedPersonLink(links, 4) + QStringLiteral("</a>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e->ResolvePersonReferences(c.in), c.out) << c.what;
}

// ---- relatives

TEST_F(PersonPagesTest, TwoMarriagesCarryTheirOrdinalsAndHalfSiblingsTheirOwnList) {
    numberAll();
    const QString block = entries()->PersonBlockHtml(1);
    EXPECT_TRUE(block.contains(QStringLiteral("<a name=\"P1\"></a>"))) << qPrintable(block);
    EXPECT_TRUE(block.contains(QStringLiteral("&nbsp;1/1</b>"))) << qPrintable(block);
    EXPECT_TRUE(block.contains(QStringLiteral("&nbsp;2/1</b>")));
    // Karl is the only child of the first marriage.
    EXPECT_TRUE(block.contains(QStringLiteral("Kind mit <b>Klein</b> Maria: </i>"))) << qPrintable(block);
    EXPECT_TRUE(block.contains(QStringLiteral("Kinder mit <b>Wei&#223;</b> Luise: </i>"))) << qPrintable(block);
    // Karl (first marriage) is the only child of the first list; the twins are in the second.
    const int first = block.indexOf(QStringLiteral("Klein</b> Maria: </i>"));
    const int second = block.indexOf(QStringLiteral("Luise: </i>"));
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    const QString firstList = block.mid(first, second - first);
    EXPECT_TRUE(firstList.contains(QStringLiteral("#P4\"")));
    EXPECT_FALSE(firstList.contains(QStringLiteral("#P6\"")));
    const QString secondList = block.mid(second);
    EXPECT_TRUE(secondList.contains(QStringLiteral("#P6\"")));
    EXPECT_TRUE(secondList.contains(QStringLiteral("#P7\"")));
    // The memo's markup stays text; the reference to Karl is a link, the missing one vanishes.
    EXPECT_FALSE(block.contains(kPlanted));
    EXPECT_TRUE(block.contains(QStringLiteral("&lt;script&gt;")));
    EXPECT_FALSE(block.contains(QStringLiteral("PN=")));
}

TEST_F(PersonPagesTest, AHiddenRelativeIsThePlaceholderOnEveryPath) {
    numberAll();
    auto e = entries();
    const QString placeholder = QStringLiteral("(Person unterdr&#252;ckt)");
    struct Case {
        const char* path;
        QString html;
    };
    int godparents = 0, children = 0, memoChildren = 0;
    const QList<Case> cases = {
        {"child from the database", e->DatabaseChildrenHtml(4, 6, children)},
        {"godparent", e->GodparentsHtml(5, true, godparents)},
        {"child named by a memo line",
         e->MemoChildrenHtml(QStringLiteral("1.) Paul #p10\r\n2.) Geheimkind #p8 *1950\r\n3.) Niemand #p777"), 5,
                             memoChildren)},
        {"partner", e->MarriagesHtml(14, false)},
        {"connected person block", e->ConnectedPersonsBlockHtml(5)},
        {"whole block of the mother", e->PersonBlockHtml(6)},
        {"whole block of the union without partner", e->PersonBlockHtml(5)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.html.contains(kHiddenName)) << c.path << ": " << qPrintable(c.html);
        EXPECT_FALSE(c.html.contains(QStringLiteral("Geheim"))) << c.path << ": " << qPrintable(c.html);
        EXPECT_FALSE(c.html.contains(QStringLiteral("1950"))) << c.path;
        EXPECT_FALSE(c.html.contains(QStringLiteral("#P8\""))) << c.path;
    }
    EXPECT_TRUE(cases[0].html.contains(placeholder)) << qPrintable(cases[0].html);
    EXPECT_EQ(children, 2);  // Otto and the hidden daughter
    EXPECT_EQ(godparents, 2);
    EXPECT_TRUE(cases[1].html.contains(placeholder));
    EXPECT_TRUE(cases[2].html.contains(placeholder)) << qPrintable(cases[2].html);
    EXPECT_EQ(memoChildren, 3);
    // The memo line of Paul links him; the line naming nobody stays plain text.
    EXPECT_TRUE(cases[2].html.contains(QStringLiteral("#P10\"")));
    EXPECT_TRUE(cases[2].html.contains(QStringLiteral("Niemand")));
    EXPECT_TRUE(cases[3].html.contains(placeholder)) << qPrintable(cases[3].html);
}

// A parent, partner, child, godparent or witness is read only as far as its mention needs
// (its name, its life lines), not whole. Every fragment a mention writes must read as it does
// for the person read whole: right after a whole read (the record not left since) against
// right after another person, for every person of the family, hidden and missing ones too.
// The person numbers of the person table, in its order.
QList<int> personNumbersIn(const QString& folder) {
    QList<int> persons;
    db::Table people;
    people.setDatabaseName(folder);
    people.setTableName(t::Ahnen);
    people.setReadOnly(true);
    people.open();
    for (people.first(); !people.eof(); people.next())
        persons << people.value(f::PN).toInt();
    return persons;
}

TEST_F(PersonPagesTest, AMentionedPersonReadsAsWhenReadWhole) {
    QVariantMap rich = person(20, 1, 3, "f", QStringLiteral("J\u00e4ger"), QStringLiteral("J\u00fcrgen Anna"),
                              QStringLiteral("18470203"), QStringLiteral("K\u00f6ln"), QStringLiteral("Notiz zu ihr."));
    rich.insert(f::FName2, QStringLiteral(", Jaeger"));
    rich.insert(f::VName2, QStringLiteral("Hanna"));
    rich.insert(f::TaufDat, storedDate(QStringLiteral("18470210")));
    rich.insert(f::TaufOrt, QStringLiteral("D\u00fcren"));
    rich.insert(f::SterDat, storedDate(QStringLiteral("19011224")));
    rich.insert(f::SterOrt, QStringLiteral("M\u00fclheim"));
    rich.insert(f::BestDat, storedDate(QStringLiteral("19011228")));
    rich.insert(f::BestOrt, QStringLiteral("M\u00fclheim"));
    rich.insert(f::Rel, QStringLiteral("ev."));
    rich.insert(f::TodesUrs, QStringLiteral("Typhus"));
    rich.insert(f::Quellen, QStringLiteral("KB D\u00fcren $Q001"));
    QVariantMap buried = person(21, 0, 0, "m", QStringLiteral("Schr\u00f6der"), QStringLiteral("\u00c4nne"), QString());
    buried.insert(f::BestOrt, QStringLiteral("\u00d6hringen"));
    buried.insert(f::BD, QStringLiteral("a"));
    QVariantMap about = person(22, 0, 0, "f", QStringLiteral("\u00d6ller"), QStringLiteral("\u00dcte"),
                               QStringLiteral("18600101"), QStringLiteral("\u00dcberlingen"));
    about.insert(f::GD, QStringLiteral("c"));
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                            {rich, buried, about});
    ASSERT_TRUE(openDatabase());
    numberAll();
    using Fragment = QString (PersonEntries::*)(int);
    const struct {
        const char* name;
        Fragment fragment;
    } fragments[] = {
        {"LinkedName", &PersonEntries::LinkedName},
        {"PersonNameHtml", &PersonEntries::PersonNameHtml},
        {"PersonNameDetailsHtml", &PersonEntries::PersonNameDetailsHtml},
        {"ReligionOccupationSuffix", &PersonEntries::ReligionOccupationSuffix},
        {"BirthLineHtml", &PersonEntries::BirthLineHtml},
        {"DeathLineHtml", &PersonEntries::DeathLineHtml},
        {"BirthEntryHtml", &PersonEntries::BirthEntryHtml},
        {"DeathBlockHtml", &PersonEntries::DeathBlockHtml},
        {"AgeAtDeathHtml", &PersonEntries::AgeAtDeathHtml},
    };
    const struct {
        const char* what;
        QList<std::pair<const char*, QVariant>> set;
    } optionSets[] = {
        {"the fixture's options", {}},
        {"other name forms, Kekule mark, age, cause of death, both events",
         {{"mSchreibw", true}, {"NamBox2", 0}, {"NamBox1", 2}, {"mKekm", true}, {"mAlter", true}, {"mTU", true},
          {"EinzDplBox", 0}}},
        {"single events, year only, 'in' before places", {{"EinzDplBox", 1}, {"nurJahr", true}, {"InOrt", true}}},
    };
    QList<int> persons = personNumbersIn(state().DatabaseDir);
    persons << 999;  // missing
    QString richWhole;
    for (const auto& o : optionSets) {
        for (const auto& [id, value] : o.set) {
            if (value.typeId() == QMetaType::Bool)
                options.set(QString::fromLatin1(id), value.toBool());
            else
                options.set(QString::fromLatin1(id), value.toInt());
        }
        auto whole = entries();
        auto mentioned = entries();
        for (const int pn : persons) {
            const int other = pn == 2 ? 4 : 2;
            for (const auto& fr : fragments) {
                whole->phrases().SetPerson(pn);
                const QString expected = ((*whole).*(fr.fragment))(pn);
                mentioned->phrases().SetPerson(other);
                EXPECT_EQ(((*mentioned).*(fr.fragment))(pn), expected) << o.what << ", " << fr.name << " of " << pn;
                if (pn == 20)
                    richWhole += expected;
            }
        }
    }
    // The rich person's fragments hold what each group of its fields gives.
    for (const char* part : {"J&#228;ger", "Jaeger", "Hanna", "K&#246;ln", "M&#252;lheim", ", ev.", "Typhus",
                             "Alter:", "#P20\""})
        EXPECT_TRUE(richWhole.contains(QString::fromUtf8(part))) << part;
}

// The main window's linked-persons list lives in the connected-persons work table; writing
// person blocks reads the relations directly and leaves that table as the window filled it.
TEST_F(PersonPagesTest, PersonBlocksLeaveTheConnectedPersonsWorkTableAsItWas) {
    numberAll();
    ASSERT_EQ(familydb::FillGodparents(*database, 0, 10), 1);  // Paul's godchild Fritz
    auto e = entries();
    int godparents = 0, godchildren = 0;
    // Fritz has two godparents in name order: the hidden one (as the placeholder) and Paul.
    const QString g = e->GodparentsHtml(5, true, godparents);
    EXPECT_EQ(godparents, 2);
    EXPECT_GE(g.indexOf(QStringLiteral("(Person unterdr&#252;ckt)")), 0) << qPrintable(g);
    EXPECT_LT(g.indexOf(QStringLiteral("(Person unterdr&#252;ckt)")), g.indexOf(QStringLiteral("#P10\"")))
        << qPrintable(g);
    EXPECT_TRUE(e->GodchildrenHtml(10, godchildren).contains(QStringLiteral("#P5\"")));
    EXPECT_EQ(godchildren, 1);
    for (int pn : {1, 5, 10, 14})
        EXPECT_FALSE(e->PersonBlockHtml(pn).isEmpty()) << pn;
    db::Table* work = database->CPTab;
    ASSERT_NE(work, nullptr);
    QList<int> rows;
    for (work->first(); !work->eof(); work->next())
        rows << work->value(f::PN).toInt();
    EXPECT_EQ(rows, QList<int>{5});
}

// Writes one field of the record with `key` through a cursor of its own, as another window
// would; false when there is no such record.
bool writeFieldThroughOwnCursor(const QString& folder, const QString& table, int key, const QString& field, const QVariant& value) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(table);
    t.open();
    if (!t.findKey({key}))
        return false;
    t.edit();
    t.setValue(field, value);
    t.post();
    return true;
}

// A block keeps the persons and marriages it has read until its end, and the entries keep
// the pages they have looked up. What a block shows of a relative is what the tables hold
// when the block is written: a wife renamed, another one hidden by the privacy filter and a
// marriage given a place between two blocks of one set of entries show in the next block as
// a fresh set of entries shows them, in the husband's block and in a child's.
TEST_F(PersonPagesTest, EveryBlockShowsItsRelativesAsTheyStandWhenItIsWritten) {
    numberAll();
    auto e = entries();
    const QString placeholder = QStringLiteral("(Person unterdr&#252;ckt)");
    const QString husband = e->PersonBlockHtml(1);
    const QString child = e->PersonBlockHtml(7);
    for (const QString& block : {husband, child}) {
        ASSERT_TRUE(block.contains(QStringLiteral("Luise"))) << qPrintable(block);
        ASSERT_FALSE(block.contains(placeholder)) << qPrintable(block);
    }
    ASSERT_TRUE(husband.contains(QStringLiteral("Maria")));
    ASSERT_FALSE(husband.contains(QStringLiteral("D&#252;ren")));
    ASSERT_TRUE(writeFieldThroughOwnCursor(state().DatabaseDir, t::Ahnen, 2, f::VName, QStringLiteral("Marianne")));
    ASSERT_TRUE(writeFieldThroughOwnCursor(state().DatabaseDir, t::Ahnen, 3, f::GebDat, storedDate(QStringLiteral("19500505"))));
    ASSERT_TRUE(writeFieldThroughOwnCursor(state().DatabaseDir, t::Ehen, 1, f::Ort, QStringLiteral("D\u00fcren")));
    const QString husbandAfter = e->PersonBlockHtml(1);
    const QString childAfter = e->PersonBlockHtml(7);
    EXPECT_TRUE(husbandAfter.contains(QStringLiteral("Marianne"))) << qPrintable(husbandAfter);
    EXPECT_TRUE(husbandAfter.contains(QStringLiteral("D&#252;ren"))) << qPrintable(husbandAfter);
    for (const QString& block : {husbandAfter, childAfter}) {
        EXPECT_FALSE(block.contains(QStringLiteral("Luise"))) << qPrintable(block);
        EXPECT_FALSE(block.contains(QStringLiteral("1950"))) << qPrintable(block);
        EXPECT_FALSE(block.contains(QStringLiteral("#P3\""))) << qPrintable(block);
        EXPECT_TRUE(block.contains(placeholder)) << qPrintable(block);
    }
    EXPECT_EQ(husbandAfter, entries()->PersonBlockHtml(1));
    EXPECT_EQ(childAfter, entries()->PersonBlockHtml(7));
}

// Within one held read of the tables (as the site writes its pages) the entries keep the
// persons and marriages they read: every block and fragment is the same as made
// without it, read again from the tables, also the second time round; a write ends the read,
// and the next block shows what was written.
TEST_F(PersonPagesTest, KeptReadsGiveWhatFreshReadsGiveAndAWriteLetsThemGo) {
    numberAll();
    const QList<int> persons = personNumbersIn(state().DatabaseDir);
    ASSERT_GE(persons.size(), 7);
    const auto everything = [&](PersonEntries& e) {
        QStringList parts;
        for (const int pn : persons)
            parts << e.PersonBlockHtml(pn) << e.LinkedName(pn) << e.PersonNameHtml(pn) << e.BirthLineHtml(pn)
                  << e.DeathLineHtml(pn) << e.IndexMarriagesHtml(pn);
        return parts;
    };
    auto fresh = entries();
    const QStringList expected = everything(*fresh);
    auto kept = entries();
    {
        familydb::FamilyReadGuard read(*database);
        EXPECT_EQ(everything(*kept), expected);
        EXPECT_EQ(everything(*kept), expected) << "the second time, from what was kept";
        ASSERT_TRUE(kept->PersonBlockHtml(1).contains(QStringLiteral("Maria")));
        ASSERT_TRUE(writeFieldThroughOwnCursor(state().DatabaseDir, t::Ahnen, 2, f::VName, QStringLiteral("Marianne")));
        ASSERT_TRUE(writeFieldThroughOwnCursor(state().DatabaseDir, t::Ehen, 1, f::Ort, QStringLiteral("D\u00fcren")));
        const QString after = kept->PersonBlockHtml(1);
        EXPECT_TRUE(after.contains(QStringLiteral("Marianne"))) << qPrintable(after);
        EXPECT_TRUE(after.contains(QStringLiteral("D&#252;ren"))) << qPrintable(after);
        EXPECT_TRUE(kept->LinkedName(2).contains(QStringLiteral("Marianne")));
        // The mother's block takes the children's lines the father's block made, unless a
        // write came between them.
        ASSERT_TRUE(kept->PersonBlockHtml(1).contains(QStringLiteral("Karl")));
        ASSERT_TRUE(writeFieldThroughOwnCursor(state().DatabaseDir, t::Ahnen, 4, f::VName, QStringLiteral("Karlheinz")));
        const QString mother = kept->PersonBlockHtml(2);
        EXPECT_TRUE(mother.contains(QStringLiteral("Karlheinz"))) << qPrintable(mother);
        EXPECT_EQ(mother, entries()->PersonBlockHtml(2));
    }
}

// A person the block has read already and names again is stood on again: the words of the
// relations others have to the block's man follow his sex also after the block has stood on
// a woman (the person of the relation before).
TEST_F(PersonPagesTest, TheRelationsToAManKeepHisWordsAfterAWomanWasNamed) {
    reports::entries::RelationKinds kinds;
    kinds.person.append({QStringLiteral("AAA"), QStringLiteral("Aufsicht"), QStringLiteral("Aufseher"),
                         QStringLiteral("Aufseherin"), QStringLiteral("Aufseher"), QStringLiteral("Beaufsichtigter"),
                         QStringLiteral("Beaufsichtigte")});
    kinds.person.append({QStringLiteral("VOR"), QStringLiteral("Vormundschaft"), QStringLiteral("Vormund"),
                         QStringLiteral("Vormundin"), QStringLiteral("Vormünder"), QStringLiteral("Zögling"),
                         QStringLiteral("Zöglingin")});
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Verbund,
                            {{{f::PN, 6}, {f::PNV, 4}, {f::EN, 0}, {f::Art, "AAA"}},
                             {{f::PN, 10}, {f::PNV, 4}, {f::EN, 0}, {f::Art, "VOR"}}});
    ASSERT_TRUE(openDatabase());
    numberAll();
    auto e = entries();
    e->setRelationKinds(kinds);
    const QString block = e->PersonBlockHtml(4);
    EXPECT_TRUE(block.contains(QStringLiteral(">Beaufsichtigter: </i>"))) << qPrintable(block);
    EXPECT_TRUE(block.contains(QStringLiteral(">Z&#246;gling: </i>"))) << qPrintable(block);
    EXPECT_FALSE(block.contains(QStringLiteral("glingin"))) << qPrintable(block);
    auto alone = entries();
    alone->setRelationKinds(kinds);
    const QString connected = alone->ConnectedPersonsBlockHtml(4);
    EXPECT_TRUE(connected.contains(QStringLiteral("#P10\""))) << qPrintable(connected);
    EXPECT_TRUE(block.contains(connected)) << qPrintable(block);
}

// A single godparent's or godchild's heading names the person with its colon, so the heading
// and the line after it do not run together into one name ("Pate von Berg Karl Huber Paul").
TEST_F(PersonPagesTest, ASingleGodparentsHeadingPartsTheNameFromTheLine) {
    database->CloseDBank();
    // Karl's godfather is Paul; Fritz (whose godparents the fixture has) is Paul's godfather.
    testsupport::appendRows(state().DatabaseDir, t::Verbund,
                            {{{f::PN, 4}, {f::PNV, 10}, {f::EN, 0}, {f::Art, "PAT"}},
                             {{f::PN, 10}, {f::PNV, 5}, {f::EN, 0}, {f::Art, "PAT"}}});
    ASSERT_TRUE(openDatabase());
    numberAll();
    auto e = entries();
    int godparents = 0, godchildren = 0;
    const QString godparent = e->GodparentsHtml(4, false, godparents);
    const QString godchild = e->GodchildrenHtml(5, godchildren);
    EXPECT_EQ(godparents, 1);
    EXPECT_EQ(godchildren, 1);
    EXPECT_TRUE(godparent.startsWith(QStringLiteral("<i class=\"spec\">Pate von Berg Karl: </i>")))
        << qPrintable(godparent);
    EXPECT_TRUE(godparent.contains(QStringLiteral("#P10\""))) << qPrintable(godparent);
    EXPECT_TRUE(godchild.contains(QStringLiteral("<i class=\"spec\">Patenkind von Berg Fritz: </i>")))
        << qPrintable(godchild) << qPrintable(godparent);
    EXPECT_TRUE(godchild.contains(QStringLiteral("#P10\""))) << qPrintable(godchild);
}

// A religion ends with its point, stored or added ("rk" reads "rk."); the sentence of a child's
// marriage ending with the partner's religion gets no second one.
TEST_F(PersonPagesTest, AReligionsPointEndsTheMarriageSentenceOnce) {
    database->CloseDBank();
    ASSERT_TRUE(testsupport::updatePerson(state().DatabaseDir, 3, {{f::Rel, QStringLiteral("rk")}}));
    ASSERT_TRUE(testsupport::updatePerson(state().DatabaseDir, 6, {{f::Rel, QStringLiteral("ev.")}}));
    ASSERT_TRUE(openDatabase());
    numberAll();
    options.set(QStringLiteral("KindBox"), 2);  // the children with their marriages
    auto e = entries();
    EXPECT_EQ(e->ReligionOccupationHtml(3), QStringLiteral("rk."));
    EXPECT_EQ(e->ReligionOccupationHtml(6), QStringLiteral("ev."));
    // Karl, a child of Anton, is married to Greta ("ev.").
    const QString block = e->PersonBlockHtml(1);
    EXPECT_TRUE(block.contains(QStringLiteral("</a>, ev.</div>"))) << qPrintable(block);
    EXPECT_FALSE(block.contains(QStringLiteral("ev.."))) << qPrintable(block);
}

TEST_F(PersonPagesTest, AUnionWithoutPartnerShowsItsTextAndItsMemoChildren) {
    numberAll();
    const QString block = entries()->PersonBlockHtml(5);
    EXPECT_TRUE(block.contains(QStringLiteral("<b>Huber</b> Maria *1.2.1880 &dagger;3.4.1930"))) << qPrintable(block);
    EXPECT_TRUE(block.contains(QStringLiteral("Kinder: </i>")));
    EXPECT_TRUE(block.contains(QStringLiteral("#P10\"")));
}

TEST_F(PersonPagesTest, MoreThanFiftyOneRelationKindsLoseNoneAndKeepTheGridOrder) {
    reports::entries::RelationKinds kinds;
    for (int i = 0; i < 60; ++i)
        kinds.person.append({QStringLiteral("K%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Art %1").arg(i),
                             QStringLiteral("Art %1").arg(i), QStringLiteral("Art %1").arg(i),
                             QStringLiteral("Arten %1").arg(i), QStringLiteral("zu %1").arg(i),
                             QStringLiteral("zu %1").arg(i)});
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Verbund,
                            {{{f::PN, 7}, {f::PNV, 10}, {f::EN, 0}, {f::Art, "K58"}},
                             {{f::PN, 7}, {f::PNV, 4}, {f::EN, 0}, {f::Art, "K55"}},
                             {{f::PN, 7}, {f::PNV, 13}, {f::EN, 0}, {f::Art, "NIX"}}});
    ASSERT_TRUE(openDatabase());
    numberAll();
    auto e = entries();
    e->setRelationKinds(kinds);
    const QString s = e->ConnectedPersonsBlockHtml(7);
    const int unknown = s.indexOf(QStringLiteral("#P13\""));
    const int k55 = s.indexOf(QStringLiteral("#P4\""));
    const int k58 = s.indexOf(QStringLiteral("#P10\""));
    ASSERT_GE(unknown, 0) << qPrintable(s);
    ASSERT_GE(k55, 0) << qPrintable(s);
    ASSERT_GE(k58, 0) << qPrintable(s);
    // Kinds of neither grid first, then the grid's order.
    EXPECT_LT(unknown, k55);
    EXPECT_LT(k55, k58);
}

// ---- the whole site

using sitetest::ReadSitePage;
using sitetest::SitePages;

// The fixture's family as a site of its result table into "web/Berg" with the window's
// defaults, legend and names/places list; `adjust` changes the window's options.
SiteRunResult PersonPagesTest::writeSite(const std::function<void(SiteRunRequest&, TFEinst&)>& adjust) {
    database->CloseDBank();
    EXPECT_TRUE(openDatabase());
    TFEinst einst;
    einst.store().bindDatabaseState(state());
    ThemeBook themes;
    SiteRunRequest request;
    const QString mainPath = home_->path() + QStringLiteral("web/");
    QDir().mkpath(mainPath);
    request.window = DefaultHtmlSettings(home_->path() + QStringLiteral("prog/"), state().DatabaseDir,
                                         QStringLiteral("Familie Berg"));
    request.window.texts[QStringLiteral("PathEdit")] = mainPath;
    request.window.texts[QStringLiteral("TitEdit")] = QStringLiteral("Familie Berg");
    request.window.checks[QStringLiteral("mAT")] = true;
    request.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
    options.set(QStringLiteral("TFDExch.NetAddress"), QStringLiteral("https://www.example.org/"));
    einst.setChecked(QStringLiteral("mLeg"), true);
    einst.setChecked(QStringLiteral("mONList"), true);
    request.window.texts[QStringLiteral("HtmEdit")] = request.headerFolder + QStringLiteral("KurzAnleitung.htm");
    request.theme = QStringLiteral("Berg");
    request.today = QStringLiteral("15.12.2026");
    request.time = QStringLiteral("10:00:00");
    if (adjust)
        adjust(request, einst);
    numberAll();
    numbering->drop();
    result->close();
    request.resultTablePath = resultPath;
    SiteRun run(*database, DialogSiteSettings(einst), themes);
    return run.Start(request);
}

TEST_F(PersonPagesTest, TheSiteListsEveryVisiblePersonAndNothingOfTheHiddenOne) {
    const SiteRunResult r = writeSite();
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString mainPath = home_->path() + QStringLiteral("web/");
    EXPECT_EQ(r.personsNumbered, 12);
    // For looking at the fixture's site with outside checkers, a copy where the caller asks.
    if (const QString keep = qEnvironmentVariable("VORLIND_KEEP_FIXTURE_SITE"); !keep.isEmpty()) {
        QDir(keep).removeRecursively();
        QDirIterator files(mainPath + QStringLiteral("Berg"), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = keep + u'/' + from.mid(mainPath.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
    }
    const QString html = mainPath + QStringLiteral("Berg/html/");
    for (const char* page : {"p000000.htm", "i000000.htm", "fnindexunten.htm", "fnindexframes.htm", "fnindexoben.htm",
                             "jumps.htm", "frames.htm", "legend.htm", "anleitg.htm"})
        EXPECT_TRUE(QFile::exists(html + QString::fromLatin1(page))) << page;
    // No person has a place of the places table: no names/places list, so no legend of it
    // that no page would link.
    EXPECT_FALSE(QFile::exists(html + QStringLiteral("onlegend.htm")));
    EXPECT_EQ(sitetest::DeadReferences(mainPath + QStringLiteral("Berg")), QStringList());
    const QString persons = ReadSitePage(html + QStringLiteral("p000000.htm"));
    for (int pn : {1, 2, 3, 4, 5, 6, 7, 10, 13, 14, 15, 16})
        EXPECT_TRUE(persons.contains(QStringLiteral("<a name=\"P%1\"></a>").arg(pn))) << pn;
    EXPECT_TRUE(persons.contains(QStringLiteral("Ahnentafel")));
    const QString index = ReadSitePage(html + QStringLiteral("i000000.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral("O&#39;Brien &lt;i&gt;&amp;&quot;"))) << qPrintable(index);
    EXPECT_TRUE(ReadSitePage(mainPath + QStringLiteral("Berg/welcome.htm")).contains(QStringLiteral("href=\"html/frames.htm\"")));
    const QString jumps = ReadSitePage(html + QStringLiteral("jumps.htm"));
    EXPECT_TRUE(jumps.contains(QStringLiteral("href=\"legend.htm\"")));
    EXPECT_TRUE(jumps.contains(QStringLiteral("href=\"fnindexframes.htm\"")));
    // The legend's markers are all replaced, "%10" by its own date form.
    const QString legend = ReadSitePage(html + QStringLiteral("legend.htm"));
    EXPECT_FALSE(legend.contains(QStringLiteral("%1"))) << qPrintable(legend);
    EXPECT_FALSE(legend.contains(QStringLiteral("&amp;1")));
    EXPECT_TRUE(legend.contains(QStringLiteral("<td>23.11.1752&nbsp;(h)</td><td>h&ouml;chstens"))) << qPrintable(legend);
    const QString letters = ReadSitePage(html + QStringLiteral("fnindexunten.htm"));
    EXPECT_TRUE(letters.contains(QStringLiteral("<a name=\"!\"></a>"))) << qPrintable(letters);
    // The index's frame set carries the menu for browsers without frames; its upper frame the
    // letters, which open the index page in the right frame too.
    const QString frameset = ReadSitePage(html + QStringLiteral("fnindexframes.htm"));
    EXPECT_TRUE(frameset.contains(QStringLiteral("<frame src=\"fnindexoben.htm\" name=\"inxoben\">")));
    EXPECT_TRUE(frameset.contains(QStringLiteral("<frame src=\"fnindexunten.htm\" name=\"inxunten\">")));
    EXPECT_TRUE(frameset.contains(QStringLiteral("<noframes><body>"))) << qPrintable(frameset);
    EXPECT_TRUE(frameset.contains(QStringLiteral(">StartSeite</a>"))) << qPrintable(frameset);
    const QString upper = ReadSitePage(html + QStringLiteral("fnindexoben.htm"));
    EXPECT_TRUE(upper.contains(QStringLiteral("<base target=\"inxunten\">")));
    EXPECT_TRUE(upper.contains(QStringLiteral("function GehzuZiel(URI,Framename)")));
    EXPECT_TRUE(upper.contains(QStringLiteral("onclick=\"GehzuZiel('i000000.htm#r"))) << qPrintable(upper);
    // The count under the index agrees in number with its word.
    static const QRegularExpression count(
        QStringLiteral("<em>(\\d+)&nbsp;(Verweise?)&nbsp;\\(zu&nbsp;(\\d+)&nbsp;(Personen?)\\)</em>"));
    const auto counted = count.match(letters);
    ASSERT_TRUE(counted.hasMatch()) << qPrintable(letters);
    EXPECT_EQ(counted.captured(2), counted.captured(1) == QLatin1String("1") ? QStringLiteral("Verweis") : QStringLiteral("Verweise"));
    EXPECT_EQ(counted.captured(4), counted.captured(3) == QLatin1String("1") ? QStringLiteral("Person") : QStringLiteral("Personen"));
    for (const QString& file : SitePages(mainPath + QStringLiteral("Berg/"))) {
        const QString text = ReadSitePage(file);
        EXPECT_FALSE(text.contains(kHiddenName)) << qPrintable(file);
        EXPECT_FALSE(text.contains(QStringLiteral("Geheimnis"))) << qPrintable(file);
        EXPECT_FALSE(text.contains(QStringLiteral("1950"))) << qPrintable(file);
        EXPECT_FALSE(text.contains(QStringLiteral("#P8\""))) << qPrintable(file);
        EXPECT_FALSE(text.contains(kPlanted)) << qPrintable(file);
        EXPECT_FALSE(text.contains(QStringLiteral("<i>&"))) << qPrintable(file);
    }
}

TEST_F(PersonPagesTest, OnePersonAFileWithFramesAndFoldingLeavesNoDeadLinkOrPicture) {
    options.set(QStringLiteral("mZwiUeb"), true);
    const SiteRunResult r = writeSite([](SiteRunRequest& request, TFEinst& einst) {
        for (const char* id : {"mFrames", "m1PersFile", "mTxteinaus"})
            request.window.checks[QString::fromLatin1(id)] = true;
        einst.setChecked(QStringLiteral("mZwiUeb"), true);
    });
    ASSERT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
    const QString site = home_->path() + QStringLiteral("web/Berg");
    // The window and print icons of the person headings are part of the site.
    EXPECT_TRUE(ReadSitePage(site + QStringLiteral("/html/p000001.htm")).contains(QStringLiteral("src=\"outopen.gif\"")));
    EXPECT_EQ(sitetest::DeadReferences(site), QStringList());
}

TEST(IndexCountTextTest, OneIsSingular) {
    const struct {
        int references, persons;
        const char* blank;
        const char* text;
    } cases[] = {
        {1, 70, "&nbsp;", "1&nbsp;Verweis&nbsp;(zu&nbsp;70&nbsp;Personen)"},
        {2, 1, " ", "2 Verweise (zu 1 Person)"},
        {0, 0, " ", "0 Verweise (zu 0 Personen)"},
        {1, -1, " ", "1 Verweis"},
        {12, -1, " ", "12 Verweise"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndexCountText(c.references, c.persons, QString::fromLatin1(c.blank)), QString::fromLatin1(c.text))
            << c.references << ' ' << c.persons;
}

TEST_F(PersonPagesTest, IndexListPagesBreakAtALetterAfterSixtyFourEntries) {
    QStringList names;
    for (int i = 0; i < 69; ++i)
        names << QStringLiteral("A%1").arg(i, 3, 10, QChar(u'0'));
    names << QStringLiteral("Meier") << QStringLiteral("Moser");
    const QList<int> pages = IndexListPageBreaks(names);
    EXPECT_EQ(pages[68], 0);
    EXPECT_EQ(pages[69], 1);
    EXPECT_EQ(pages[70], 1);
    // Sixty names: one page.
    EXPECT_EQ(IndexListPageBreaks(names.mid(0, 60)).last(), 0);
    // Punctuation names are gathered under "!" and never begin a page.
    EXPECT_EQ(IndexListPageBreaks({QStringLiteral("..."), QStringLiteral("Berg")}), (QList<int>{0, 0}));
}

TEST_F(PersonPagesTest, AMissingLegendTemplateLeavesTheRuleStampAndMenu) {
    const SiteFolders folders = MakeSiteFolders(home_->path() + QStringLiteral("web/"), QStringLiteral("T"));
    QDir().mkpath(folders.html);
    PageFrame frame(folders, FrameSettings{});
    frame.setPageFolder(folders.html);
    ASSERT_TRUE(WriteLegendPage(frame, options, home_->path() + QStringLiteral("fehlt/Leg_HTM.txt")));
    frame.WriteHtmlHead(0, QStringLiteral("x.htm"), QStringLiteral("x"));  // closes the legend
    const QString legend = ReadSitePage(folders.html + QStringLiteral("legend.htm"));
    EXPECT_TRUE(legend.contains(QStringLiteral("<hr>")));
    EXPECT_TRUE(legend.contains(QStringLiteral("StartSeite")));
    EXPECT_FALSE(legend.contains(QStringLiteral("Legende zu den Personenseiten</h2>")));
}

TEST_F(PersonPagesTest, LegendMarkersAreReplacedInOrderWithoutOneEatingAnother) {
    struct Case {
        const char* what;
        QStringList lines;
        QStringList expected;
    };
    const QList<std::pair<QString, QString>> markers = {
        {QStringLiteral("&1"), QStringLiteral("*")}, {QStringLiteral("%1"), QStringLiteral("A")},
        {QStringLiteral("%10"), QStringLiteral("J")}, {QStringLiteral("---"), QString()}};
    const QList<Case> cases = {
        {"each marker on its own line", {"&1 geboren", "%1 genau", "%10 hoechstens", "ende---"},
         {"* geboren", "A genau", "J hoechstens", "ende"}},
        {"%10 before %1 in one line: neither eats the other", {"&1", "%10 und %1", "---"}, {"*", "J und A", ""}},
        {"a missing marker stops the later ones", {"&1", "nichts", "%10"}, {"*", "nichts", "%10"}},
        {"a marker before the previous one's line stays", {"%10", "&1 %1"}, {"%10", "* A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceMarkersInOrder(c.lines, markers), c.expected) << c.what;
}

}  // namespace
