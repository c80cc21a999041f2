// The query expert's searches and set work over one family with two marriages (the second
// one chosen), half-siblings, a hidden grandmother, cousins who married (pedigree collapse),
// umlauts, a bare-year and a negative-year date. Every expected set is computed here from the
// fixture's own lists, not by the code under test.
#include "search/expertsearches.h"
#include "search/personsets.h"
#include "search/resultgrid.h"
#include "search/setoperations.h"
#include "search/memomarks.h"

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "support/headlessdb.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace search;
namespace f = familydb::fields;
namespace t = familydb::tables;

// One fixture person, written to Ahnen in SetUp and also read by the walks below. A father or
// mother of 0 means no parent is recorded and ends a line. The strings keep the stored form
// because the expected sets depend on details such as a postcode in front of the place or a place
// in capitals.
struct P {
    int pn, father, mother;
    const char* sex;
    const char* fname;
    const char* vname;
    // Year first: "1850.03.15" is a full date, "1820" a bare year, "-050.06.01" a negative year
    // and "" no date. Marriage dates and search bounds are written day first instead.
    const char* born;   // stored form
    const char* place;  // GebOrt
    bool hidden = false;
    // Set only for 25, whose place of birth is empty, so a hit on 25 in this table can come from
    // this field alone.
    const char* origin = "";  // Herkunft
};

// 4 and 6 are brothers (children of 8 and 9): their grandchildren 2 and 3 are second cousins
// and the parents of 1. 7 is hidden; 12 is reached only through her.
const QList<P> kFamily{
    {1, 2, 3, "m", "Kern", "Max", "1850.03.15", "12345 Neustadt, Kr. Nord"},
    {2, 4, 5, "m", "Kern", "Otto", "1820", "Neustadt"},
    {3, 6, 7, "w", "Bäcker", "Anna", "", ""},
    {4, 8, 9, "m", "Kern", "Jörg", "1790.05.01", "Altdorf b. Bern"},
    {5, 10, 0, "w", "Weiß", "Lena", "-050.06.01", ""},
    {6, 8, 9, "m", "Bäcker", "Paul", "1792.02.02", "NEUSTADT, kr. nord"},
    {7, 12, 0, "w", "Öhler", "Rosa", "1795", "Neustadt", true},
    {8, 14, 0, "m", "Kern", "Ur", "1760", ""},
    {9, 0, 0, "w", "Groß", "Eva", "", ""},
    {10, 0, 0, "m", "Weiß", "Vater", "", ""},
    {12, 0, 0, "m", "Öhler", "Hans", "1850.12.31", ""},
    {14, 18, 0, "m", "Kern", "Adam", "1730", ""},
    {18, 0, 0, "m", "Kern", "Eber", "1700", ""},
    {20, 0, 0, "w", "Müller", "Erste", "1852", ""},
    {21, 0, 0, "w", "Schulz", "Zweite", "1855", ""},
    {22, 1, 20, "m", "Kern", "Erich", "1875.01.01", "Neustadt, Kr. Süd"},
    {23, 1, 21, "w", "Kern", "Ute", "1880.12.31", ""},
    {24, 22, 0, "m", "Kern", "Kurt", "1901.07.04", "Neustadtl"},
    {25, 0, 0, "w", "Fremd", "Frieda", "1850", "", false, "Neustadt"},
    {26, 4, 5, "m", "Kern", "Onkel", "1822", ""},
};

// A number that is not in the family counts as not hidden.
bool hidden(int pn) {
    for (const P& p : kFamily)
        if (p.pn == pn)
            return p.hidden;
    return false;
}
// Points into kFamily, which lives as long as the program. Gives nullptr for 0 and for numbers not
// listed, so callers test the result before they follow father or mother.
const P* person(int pn) {
    for (const P& p : kFamily)
        if (p.pn == pn)
            return &p;
    return nullptr;
}
// Applied to the finished set and not during a walk: hidden 7 drops out, but 12, reached only
// through her, stays in.
QSet<int> visible(const QSet<int>& s) {
    QSet<int> r;
    for (int pn : s)
        if (!hidden(pn))
            r.insert(pn);
    return r;
}

// The fixture's own walks.
QSet<int> ancestors(int pn, int generations) {
    // The start person counts as the first generation, so ancestors(1, 2) is {1, 2, 3}.
    // ancestors(1, 5) gets as far as 14 and leaves out 18, who would be the sixth. 8 and 9 are
    // reached through both 4 and 6, and the set keeps them once.
    QSet<int> r;
    if (pn <= 0 || generations <= 0 || !person(pn))
        return r;
    r.insert(pn);
    // person(pn) cannot be null here because the test above has returned already. A parent of 0
    // comes back from the call as an empty set.
    r.unite(ancestors(person(pn)->father, generations - 1));
    r.unite(ancestors(person(pn)->mother, generations - 1));
    return r;
}
// Counts pn as the first generation, like ancestors(): descendants(1, 2) is {1, 22, 23}. Pass only
// numbers of listed persons, since 0 would match everyone who lacks a father or a mother. The
// generation limit ends the recursion.
QSet<int> descendants(int pn, int generations) {
    QSet<int> r;
    if (generations <= 0)
        return r;
    r.insert(pn);
    // Children are found by scanning the whole family for pn as either parent, so half-siblings
    // from both marriages are included.
    for (const P& p : kFamily)
        if (p.father == pn || p.mother == pn)
            r.unite(descendants(p.pn, generations - 1));
    return r;
}
// Top ancestors within n generations: the end of each line (no father) or the last
// generation reached.
QSet<int> tops(int pn, int n) {
    // tops(1, 3) is {4, 5, 6, 7}: the walk goes 1, then 2 and 3, then their parents, where n has
    // come down to 1.
    QSet<int> r;
    if (pn <= 0 || n <= 0 || !person(pn))
        return r;
    // The walk does not stop at a person without a father. The mother's line is still followed
    // below, so such a person can be a top and have a further top above.
    if (person(pn)->father == 0 || n == 1)
        r.insert(pn);
    r.unite(tops(person(pn)->father, n - 1));
    r.unite(tops(person(pn)->mother, n - 1));
    return r;
}

// Gives each test the family in a database of its own and a context to run searches in. Searches
// write their result to a table file, and the tests read that file back through rowsOf() instead
// of relying on the return value alone.
class QueryExpertTest : public testsupport::HeadlessDbTest {
protected:
    bool shown(const QString& text) const { return user.messages().contains(text); }
    // The order matters: the tables are filled first, then the options are set, then the database
    // is opened, and only then can the work tables and the context be built over it.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        dir = state().DatabaseDir;
        QList<QVariantMap> rows;
        // A person without a birth date (3, 9 and 10) gets a baptism date, all others an empty
        // one. Names and places hold umlauts and are therefore decoded as UTF-8.
        for (const P& p : kFamily)
            rows << QVariantMap{{f::PN, p.pn},
                                {f::Vater, p.father},
                                {f::Mutter, p.mother},
                                {f::Geschl, QString::fromLatin1(p.sex)},
                                {f::FName, QString::fromUtf8(p.fname)},
                                {f::VName, QString::fromUtf8(p.vname)},
                                {f::GebDat, QString::fromLatin1(p.born)},
                                {f::GebOrt, QString::fromUtf8(p.place)},
                                {f::Herkunft, QString::fromUtf8(p.origin)},
                                // Without a birth date the baptism tells the privacy rule the age.
                                {f::TaufDat, *p.born ? "" : "1790.01.01"},
                                {f::Punt, p.hidden ? "ja" : ""}};
        testsupport::appendRows(dir, t::Ahnen, rows);
        // Man 1 has two unions, of which only the second carries the "X" in V. Union 2 is the only
        // one in Neustadt, and unions 1 and 2 both fall in the 1870s. Union 3 has a bare year,
        // written with blanks for day and month.
        testsupport::appendRows(dir, t::Ehen,
                                {{{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 20}, {f::ENrF, 1}, {f::Datum, "01.05.1872"},
                                  {f::Ort, "Berg"}, {QStringLiteral("V"), ""}},
                                 {{f::EN, 2}, {f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 21}, {f::ENrF, 1}, {f::Datum, "10.10.1878"},
                                  {f::Ort, "Neustadt, Kr. Nord"}, {QStringLiteral("V"), "X"}},
                                 {{f::EN, 3}, {f::PNM, 2}, {f::ENrM, 1}, {f::PNF, 3}, {f::ENrF, 1}, {f::Datum, "  .  .1849"},
                                  {f::Ort, ""}, {QStringLiteral("V"), "X"}}});
        // The only life phase belongs to 25. It serves both the place search (Neustadt) and the
        // time search (begin in 1860), and its end is left open.
        testsupport::appendRows(dir, t::LebPhasen,
                                {{{f::PN, 25}, {QStringLiteral("Folge"), 1}, {f::Ort, "Neustadt, Kr. Nord"},
                                  {f::VonDatum, "01.01.1860"}, {f::BisDatum, ""}}});
        {
            // Orte lies in the lookup directory and is created here by hand. The inner block ends
            // the table object's life before appendRows() writes to the same table.
            db::Table orte;
            orte.setDatabaseName(state().LookupDir);
            orte.setTableName(t::Orte);
            orte.setDefinitionForCreate(familydb::orteDef());
            orte.createTable();
        }
        // The search by addition finds its places here: "Kr. Nord" leads to Neustadt, "Bern" to
        // Altdorf.
        testsupport::appendRows(state().LookupDir, t::Orte,
                                {{{f::Ort, "Neustadt"}, {f::Zusatz, "Kr. Nord"}}, {{f::Ort, "Altdorf"}, {f::Zusatz, "Bern"}}});
        options.set(familydb::options::oLeb, true);
        options.set(familydb::options::mPunt, true);
        options.set(familydb::options::Edit1, QStringLiteral("2100"));
        // A failed fatal assertion ends SetUp here, so *database is not dereferenced below.
        // googletest then skips the test body but still calls TearDown, which copes with the empty
        // pointers.
        ASSERT_TRUE(openDatabase());
        work = std::make_unique<reports::ListWorkTables>(*database);
        context = std::make_unique<SearchContext>(SearchContext{*database, options, user, *work});
        // Only the paths are set. The files come into being when a search runs or makeTable() is
        // called, which is why a test can check that a refused run created none.
        target = QDir(dir).filePath(QStringLiteral("Ergebnis.db"));
        second = QDir(dir).filePath(QStringLiteral("Zweite.db"));
    }
    // Releases in the reverse order of SetUp: the context is built over the work tables, and these
    // over the database that the base class takes down.
    void TearDown() override {
        context.reset();
        work.reset();
        HeadlessDbTest::TearDown();
    }

    // Opens the file anew on each call, so it sees what was really stored. The set drops row order
    // and repeated numbers; a test that cares about order must read the table itself.
    QSet<int> rowsOf(const QString& path) const {
        QSet<int> r;
        db::Table k;
        k.setTableName(path);
        k.open();
        for (k.first(); !k.eof(); k.next())
            r.insert(k.value(f::PN).toInt());
        return r;
    }
    // The last argument starts the result table afresh, so hits of an earlier query do not carry
    // over. A refused run gives an empty set just like a run without hits; tests that must tell
    // them apart look at the message or at ran.
    QSet<int> places(const PlaceQuery& q) {
        const SearchRunResult r = RunPlaceSearchInto(*context, q, target, true);
        return r.ran ? rowsOf(target) : QSet<int>{};
    }
    QSet<int> spans(const TimeQuery& q) {
        const SearchRunResult r = RunTimeSpanSearchInto(*context, q, target, true);
        return r.ran ? rowsOf(target) : QSet<int>{};
    }
    // A result table of the given persons (through the person-set run of "alle Personen"
    // would give everyone: a table is made directly).
    void makeTable(const QString& path, const QSet<int>& pns, bool withSort = true) {
        // The primary index on PN makes findKey() by person number possible. Taking the persons as
        // a set keeps numbers from colliding on that unique index.
        db::Table k;
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer, 0, true).add(f::Kek, db::FieldType::Number);
        // Without Sort the table stands for one that the result grid has not saved yet; saving
        // must then add the column.
        if (withSort)
            def.add(f::Sort, db::FieldType::Alpha, 250);
        // A column the program does not know. Its value names the person, so a test can see
        // whether a row was kept or written anew.
        def.add(QStringLiteral("Eigen"), db::FieldType::Alpha, 20);
        def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        k.setTableName(path);
        k.setDefinitionForCreate(def);
        k.createTable();
        k.open();
        for (int pn : pns) {
            k.append();
            k.setValue(f::PN, pn);
            // 7 is a marker: rows added by the code under test get 0, so Kek tells old rows from
            // new ones.
            k.setValue(f::Kek, 7);
            if (withSort)
                k.setValue(f::Sort, QStringLiteral("S%1").arg(pn));
            k.setValue(QStringLiteral("Eigen"), QStringLiteral("mein %1").arg(pn));
            k.post();
        }
    }

    QString dir, target, second;
    std::unique_ptr<reports::ListWorkTables> work;
    std::unique_ptr<SearchContext> context;
};

// ------------------------------------------------------------------ places

TEST_F(QueryExpertTest, SinglePlaceComparesPlacePartAndAdditionOnRequest) {
    struct Case {
        const char* what;
        QString place, addition;
        bool flag;
        QSet<int> expected;
    };
    // With the flag set, an empty addition is itself a condition: only 2, stored as plain
    // "Neustadt", passes, while 1, 6 and 22 fail because they have one. In the last case the
    // addition follows "b." and not a comma, as in "Altdorf b. Bern".
    const QList<Case> cases{
        // 1 has a postcode and ", Kr. Nord"; 6 the same in other letter case; 22 another
        // addition; 24's "Neustadtl" is another place; 7 is hidden.
        {"place only", QStringLiteral("neustadt"), QString(), false, {1, 2, 6, 22}},
        {"with addition", QStringLiteral("Neustadt"), QStringLiteral("kr. NORD"), true, {1, 6}},
        {"addition flag, empty addition", QStringLiteral("Neustadt"), QString(), true, {2}},
        {"umlaut place", QStringLiteral("altdorf"), QStringLiteral("bern"), true, {4}},
    };
    for (const Case& c : cases) {
        PlaceQuery q;
        // Only the place of birth is searched, so 25, whose Neustadt stands in Herkunft, is in
        // none of the expected sets.
        q.personFields = {f::GebOrt};
        q.place = c.place;
        q.addition = c.addition;
        q.compareAddition = c.flag;
        EXPECT_EQ(places(q), c.expected) << c.what;
    }
}

TEST_F(QueryExpertTest, PlaceSearchCoversFieldsUnionsAndLifePhases) {
    PlaceQuery q;
    q.personFields = {f::Herkunft};
    q.place = QStringLiteral("Neustadt");
    EXPECT_EQ(places(q), (QSet<int>{25}));
    // The union in Neustadt adds man and (second) wife; the life phase adds 25.
    q.persons = false;
    // Union 2 yields its man 1 and its wife 21. Wife 20 must stay out because union 1 was in Berg,
    // and union 3 has no place at all.
    q.unions = true;
    q.phases = true;
    EXPECT_EQ(places(q), (QSet<int>{1, 21, 25}));
}

TEST_F(QueryExpertTest, PlaceListOfFourLinesGivesTwoRowsAndTheirPersons) {
    const QString lst = QDir(dir).filePath(QStringLiteral("Orte1.lst"));
    {
        QFile file(lst);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // A list row takes three lines: place, addition and an "x" if the addition is to be
        // compared. The file ends after the first line of the second row, whose missing lines are
        // read as an empty addition and no mark.
        file.write("Neustadt\nKr. Nord\nx\nAltdorf\n");
    }
    QList<PlaceListRow> rows;
    ASSERT_TRUE(LoadPlaceList(lst, rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (PlaceListRow{QStringLiteral("Neustadt"), QStringLiteral("Kr. Nord"), true}));
    EXPECT_EQ(rows[1], (PlaceListRow{QStringLiteral("Altdorf"), QString(), false}));
    PlaceQuery q;
    q.personFields = {f::GebOrt};
    q.listMode = true;
    // "Neustadt" with its addition gives 1 and 6 but neither 2 nor 22. "Altdorf" without the mark
    // gives 4, although the stored value goes on with "b. Bern".
    q.rows = rows;
    // A row with "x" wants the addition; a row without matches any addition of its place.
    EXPECT_EQ(places(q), (QSet<int>{1, 6, 4}));
    // Saved and loaded again, the list is the same.
    ASSERT_TRUE(SavePlaceList(lst, rows));
    // Read into a fresh list. The file now holds what SavePlaceList() wrote, so a short last row
    // has to survive the round trip as well.
    QList<PlaceListRow> again;
    ASSERT_TRUE(LoadPlaceList(lst, again));
    EXPECT_EQ(again, rows);
}

TEST_F(QueryExpertTest, ByAdditionFindsBeginningsOfPlacesFiledUnderIt) {
    PlaceQuery q;
    q.personFields = {f::GebOrt};
    // This place matches nobody. The hits below show that it is ignored when the search goes by
    // addition.
    q.place = QStringLiteral("egal");
    q.byAddition = true;
    q.addition = QStringLiteral("kr. nord");
    // Every value that begins with "neustadt": 24's "Neustadtl" too, and 22 with another
    // addition; 1's value begins with its postcode.
    EXPECT_EQ(places(q), (QSet<int>{2, 6, 22, 24}));
    // A typed addition that would break a filter is plain text.
    q.addition = QStringLiteral("x' OR 'a'='a");
    EXPECT_TRUE(places(q).isEmpty());
    q.addition.clear();
    // Empties the record of messages, so that only the next run can satisfy the check on the text.
    user.clearCalls();
    EXPECT_TRUE(places(q).isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("Kein Zusatz vorhanden!")));
}

TEST_F(QueryExpertTest, PlaceSearchWithoutUsableTableOrPlaceRefuses) {
    PlaceQuery q;
    q.place = QStringLiteral("Neustadt");  // Ahnen.db checked, every field removed
    // Called directly and not through places(), which would not show whether the search was
    // refused or found nobody.
    const SearchRunResult r = RunPlaceSearchInto(*context, q, target, true);
    EXPECT_FALSE(r.ran);
    EXPECT_TRUE(shown(QStringLiteral("Suchparameter unvollständig!")));
    // The refusal has to come before the result table is created.
    EXPECT_FALSE(QFile::exists(target));
    q.personFields = {f::GebOrt};
    // In list mode the rows count and not q.place, which is still set: an empty list is refused
    // too.
    q.listMode = true;
    EXPECT_FALSE(RunPlaceSearchInto(*context, q, target, true).ran);
}

// ------------------------------------------------------------------ time spans

TEST_F(QueryExpertTest, TimeSpansByBoundsEmptyDatesAndYearZero) {
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        QSet<int> expected;
    };
    // Where one bound is empty, the span shrinks to the single day of the other: from 15.03.1850
    // finds 1 alone and not everyone born later. A bare year stands for its 1 January, so 25
    // (1850) fits the bare-year bounds and 1 (15 March) does not.
    const QList<Case> cases{
        // Births of 1850: 1 (15 March), 25 (bare year 1850); 12 (31 Dec) is in the year too.
        {"whole year", "01.01.1850", "31.12.1850", {1, 12, 25}},
        // The bare year 1850 as both bounds: 1 January 1850 only.
        {"bare year", "  .  .1850", "  .  .1850", {25}},
        {"from only", "15.03.1850", "", {1}},
        {"to only", "", "31.12.1850", {12}},
        // [0,0]: the persons without birth date (hidden 7 has one; 3, 9, 10 do not).
        {"both empty", "", "", {3, 9, 10}},
        // Across the year 0: the negative year and all later births, never an empty date.
        {"across year 0", "01.01.-100", "31.12.1760", {5, 8, 14, 18}},
    };
    for (const Case& c : cases) {
        TimeQuery q;
        // The members are the check mark, the lower and the upper bound.
        q.spans[TcBirth] = {true, QString::fromLatin1(c.from), QString::fromLatin1(c.to)};
        EXPECT_EQ(spans(q), c.expected) << c.what;
    }
}

TEST_F(QueryExpertTest, TimeSpanUnionsAddBothPartnersAndUncheckedTablesAreNotRead) {
    TimeQuery q;
    q.persons = false;
    q.unions = true;
    q.spans[TcUnion] = {true, QStringLiteral("01.01.1870"), QStringLiteral("31.12.1879")};
    // Wife 20 is found although her union lacks the "X" in V, so the time search does not limit
    // itself to the chosen marriage.
    EXPECT_EQ(spans(q), (QSet<int>{1, 20, 21}));
    // A birth criterion checked with Ahnen.db unchecked is not evaluated.
    q.spans[TcBirth] = {true, QStringLiteral("01.01.1800"), QStringLiteral("31.12.1900")};
    // Had the birth span been read, persons such as 2 (1820) and 22 (1875) would have joined the
    // set.
    EXPECT_EQ(spans(q), (QSet<int>{1, 20, 21}));
    q.unions = false;
    q.phases = true;
    // One bare year as the only bound means 1 January 1860, exactly the day on which the phase of
    // 25 begins.
    q.spans[TcPhaseFrom] = {true, QStringLiteral("  .  .1860"), QString()};
    EXPECT_EQ(spans(q), (QSet<int>{25}));
}

// ------------------------------------------------------------------ person sets

TEST_F(QueryExpertTest, PersonSetsMatchTheFamilysOwnWalks) {
    struct Case {
        const char* what;
        PersonSetKind kind;
        int ancestorGenerations, descendantGenerations;
        QSet<int> expected;
    };
    // The kinship is the top ancestors within three generations, here 4, 5, 6 and 7, with everyone
    // descended from them. Five generations are just enough to get from 4 over 2, 1 and 22 down to
    // 24. The wives 20 and 21 are not descendants and stay out.
    QSet<int> kin;
    for (int top : tops(1, 3))
        kin.unite(descendants(top, 5));
    QSet<int> everyone;
    for (const P& p : kFamily)
        everyone.insert(p.pn);
    // The two numbers are ancestor and descendant generations. Each kind uses only those it needs,
    // so "both" with 2 and 5 is {1, 2, 3} joined with {1, 22, 23, 24}. Hidden persons are taken
    // out last, after the walk has passed through them.
    const QList<Case> cases{
        {"ancestors, 5 generations", PersonSetKind::Ancestors, 5, 5, visible(ancestors(1, 5))},
        {"descendants, 2 generations", PersonSetKind::Descendants, 5, 2, visible(descendants(1, 2))},
        {"both", PersonSetKind::AncestorsAndDescendants, 2, 5, visible(ancestors(1, 2) + descendants(1, 5))},
        {"whole kinship", PersonSetKind::WholeKinship, 3, 5, visible(kin)},
        {"all persons", PersonSetKind::AllPersons, 5, 5, visible(everyone)},
        // Generation 0 is taken as the least the counter allows: the proband alone.
        {"generation 0", PersonSetKind::Ancestors, 0, 0, {1}},
    };
    for (const Case& c : cases) {
        PersonSetQuery q;
        q.kind = c.kind;
        q.ancestorGenerations = c.ancestorGenerations;
        q.descendantGenerations = c.descendantGenerations;
        ASSERT_TRUE(RunPersonSetInto(*context, q, 1, target, true).ran) << c.what;
        EXPECT_EQ(rowsOf(target), c.expected) << c.what;
    }
    // Ancestors are numbered from the start generation on; Kek is 0.
    db::Table k;
    k.setTableName(target);
    PersonSetQuery q;
    // Runs with the defaults of PersonSetQuery. The checks below hold only while these give
    // ancestors over at least five generations.
    ASSERT_TRUE(RunPersonSetInto(*context, q, 1, target, true).ran);
    k.open();
    // value() gives 0 for a number that is not in the map, so a person missing from the table
    // fails the comparison.
    QMap<int, int> gen;
    for (k.first(); !k.eof(); k.next()) {
        gen.insert(k.value(f::PN).toInt(), k.value(f::Gen).toInt());
        EXPECT_EQ(k.value(f::Kek).toDouble(), 0.0);
    }
    EXPECT_EQ(gen.value(1), 1);
    EXPECT_EQ(gen.value(2), 2);
    // 14 is in the fifth generation by way of 1, 2, 4 and 8, and equally by way of 3 and 6, so the
    // collapse does not make the number ambiguous.
    EXPECT_EQ(gen.value(14), 5);
}

TEST_F(QueryExpertTest, AppendingKeepsEarlierRowsAndAddsOnlyNewPersons) {
    // 25 is unrelated to 1 and must survive. 2 is his father and so meets a row that exists
    // already.
    makeTable(target, {25, 2});
    PersonSetQuery q;
    q.ancestorGenerations = 2;
    // The last argument false keeps the rows the table already has.
    ASSERT_TRUE(RunPersonSetInto(*context, q, 1, target, false).ran);
    EXPECT_EQ(rowsOf(target), (QSet<int>{25} + visible(ancestors(1, 2))));
    // The earlier row of 2 keeps its own values.
    db::Table k;
    k.setTableName(target);
    k.open();
    ASSERT_TRUE(k.findKey({2}));
    EXPECT_EQ(k.value(QStringLiteral("Eigen")).toString(), QStringLiteral("mein 2"));
}

TEST_F(QueryExpertTest, ProbandTableStartsEveryProbandAndRefusesBadTables) {
    // Gen 0 starts at 1.
    makeTable(second, {22, 26});
    PersonSetQuery q;
    q.kind = PersonSetKind::Ancestors;
    q.fromTable = true;
    q.probandTable = second;
    q.ancestorGenerations = 2;
    // Proband 1 is still passed, but the table decides. The expected set is {22, 1, 20} joined
    // with {26, 4, 5}; starting from 1 as well would have brought in 2 and 3.
    ASSERT_TRUE(RunPersonSetInto(*context, q, 1, target, true).ran);
    EXPECT_EQ(rowsOf(target), visible(ancestors(22, 2) + ancestors(26, 2)));

    // A name with a quote is refused, even when such a file exists.
    const QString quoted = QDir(dir).filePath(QStringLiteral("pro\"band.db"));
    // The file has to exist, otherwise the refusal could come from the check for a missing table
    // and not from the name.
    ASSERT_TRUE(QFile::copy(second, quoted));
    q.probandTable = quoted;
    EXPECT_FALSE(RunPersonSetInto(*context, q, 1, target, true).ran);
    EXPECT_TRUE(shown(QStringLiteral("Unzulässiger TabellenName: ") + quoted));

    // Missing table.
    q.probandTable = QDir(dir).filePath(QStringLiteral("fehlt.db"));
    EXPECT_FALSE(RunPersonSetInto(*context, q, 1, target, true).ran);
    EXPECT_TRUE(shown(QStringLiteral("Probandentabelle existiert nicht!")));

    // Held exclusively by another program.
    int ready[2], release[2];
    // Two pipes keep the processes in step: over ready the child reports that it holds the table,
    // over release the parent lets it go. The byte sent has no meaning.
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    // A second process is needed because the table is to be held by a program other than this one.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 0;
        // No exception may leave this block, or the child would carry on inside the test runner as
        // a second copy of it.
        try {
            db::Table other;
            other.setTableName(second);
            other.setExclusive(true);
            other.open();
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
        } catch (...) {
            code = 1;
        }
        // _exit() skips destructors, exit handlers and the flushing of stdio buffers. The child
        // holds copies of the fixture's objects and must not take down the parent's database.
        _exit(code);
    }
    char c = 0;
    // Blocks until the child has opened the table exclusively; without the wait the search could
    // run before the table is held.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    q.probandTable = second;
    user.clearCalls();
    EXPECT_FALSE(RunPersonSetInto(*context, q, 1, target, true).ran);
    EXPECT_TRUE(shown(QStringLiteral("Probandentabelle in Gebrauch!")));
    (void)!write(release[1], &c, 1);
    // Waiting reaps the child, and its hold on the table is gone before TearDown runs.
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
}

TEST_F(QueryExpertTest, AddingRelativesExtendsTheTable) {
    // The number picks the kind of relative: 0 brings the wives, 4 the parents. The children 22
    // and 23 appear in neither expected set.
    struct Case {
        int relatives;
        QSet<int> added;
    };
    // 1 has two wives and a child by each; 22's father is 1.
    const QList<Case> cases{{0, {20, 21}}, {4, {2, 3}}};
    for (const Case& c : cases) {
        makeTable(target, {1});
        QFile::remove(target + QStringLiteral("-wal"));
        // A negative result means failure. The table itself is extended, so the start person 1
        // stays in it.
        ASSERT_GE(AddRelativesToResultTable(*context, target, c.relatives), 0);
        EXPECT_EQ(rowsOf(target), (QSet<int>{1} + c.added)) << c.relatives;
        QFile::remove(target);
    }
}

// ------------------------------------------------------------------ set operations

TEST_F(QueryExpertTest, SetOperationsGiveTheSetsComputedHere) {
    const QSet<int> base{1, 2, 3, 22};
    struct Case {
        const char* what;
        SetOperation op;
        QSet<int> other;
        QSet<int> expected;
    };
    // The second sets mix persons inside and outside the base, so each operation has something to
    // keep and something to leave. The empty sets check the limits: an intersection with nothing
    // empties the base, a difference leaves it whole.
    const QList<Case> cases{
        {"union", SetOperation::Union, {2, 24, 25}, base + QSet<int>{24, 25}},
        {"intersection", SetOperation::Intersection, {2, 24, 22}, {2, 22}},
        {"difference", SetOperation::Difference, {2, 24}, {1, 3, 22}},
        {"union with empty", SetOperation::Union, {}, base},
        {"intersection with empty", SetOperation::Intersection, {}, {}},
        {"difference with empty", SetOperation::Difference, {}, base},
    };
    // Both files are deleted in each round because makeTable() creates them anew. The result lands
    // in the first table.
    for (const Case& c : cases) {
        QFile::remove(target);
        QFile::remove(second);
        makeTable(target, base);
        makeTable(second, c.other);
        ASSERT_TRUE(CombineResultTables(target, second, c.op, user)) << c.what;
        EXPECT_EQ(rowsOf(target), c.expected) << c.what;
    }
    // A person added by union has Kek 0 and its own Sort; earlier rows keep theirs.
    db::Table k;
    // Only names the table. It is opened further down, after the file has been replaced and the
    // union has run.
    k.setTableName(target);
    QFile::remove(target);
    QFile::remove(second);
    makeTable(target, {1});
    // 24 has Kek 7 in this table, so the 0 found below shows that Kek is not copied, whereas Sort
    // is. 1 is in both tables and must keep its 7.
    makeTable(second, {1, 24});
    ASSERT_TRUE(CombineResultTables(target, second, SetOperation::Union, user));
    k.open();
    ASSERT_TRUE(k.findKey({24}));
    EXPECT_EQ(k.value(f::Kek).toDouble(), 0.0);
    EXPECT_EQ(k.value(f::Sort).toString(), QStringLiteral("S24"));
    ASSERT_TRUE(k.findKey({1}));
    EXPECT_EQ(k.value(f::Kek).toDouble(), 7.0);
}

TEST_F(QueryExpertTest, UnsuitableSecondTablesLeaveTheBaseSetUnchanged) {
    makeTable(target, {1, 2});
    // A second table without PN as first field.
    {
        db::Table k;
        db::TableDef def;
        // PN is there, but as the second field, so the check has to be on its position and not
        // just on its presence.
        def.add(QStringLiteral("Name"), db::FieldType::Alpha, 20).add(f::PN, db::FieldType::Integer);
        k.setTableName(second);
        k.setDefinitionForCreate(def);
        k.createTable();
    }
    // The second table has no rows. An intersection that went ahead would empty the base set, so
    // unchanged rows prove that it stopped in time.
    EXPECT_FALSE(CombineResultTables(target, second, SetOperation::Intersection, user));
    EXPECT_TRUE(shown(QStringLiteral("Tabelle muß ein Feld \"PN\" als 1.Feld besitzen!")));
    EXPECT_EQ(rowsOf(target), (QSet<int>{1, 2}));
    // Names with quotes or separators are refused before anything is opened.
    for (const QString& name : {QStringLiteral("a\"b.db"), QStringLiteral("a;b.db"), QStringLiteral("../x.db")}) {
        // An empty text means the path is acceptable; otherwise the text says what is wrong.
        EXPECT_FALSE(ForeignTablePathProblem(QDir(dir).filePath(name)).isEmpty()) << name.toStdString();
        EXPECT_FALSE(CombineResultTables(target, QDir(dir).filePath(name), SetOperation::Difference, user));
    }
    EXPECT_EQ(rowsOf(target), (QSet<int>{1, 2}));
}

TEST_F(QueryExpertTest, PersonsOfTheSqlQueryAreReadWithoutMovingItsCursor) {
    // The fixture's own answer: everyone born in a place that begins "Neustadt" (any case).
    QList<int> expected;
    // Hidden 7 belongs here because plain SQL knows nothing of the privacy rule, and 1 does not
    // because the value begins with a postcode. This gives 2, 6, 7, 22 and 24.
    for (const P& p : kFamily)
        if (QString::fromUtf8(p.place).startsWith(QStringLiteral("neustadt"), Qt::CaseInsensitive))
            expected << p.pn;
    std::sort(expected.begin(), expected.end());
    // The cursor is put on the second row below. With three or more rows there is one on either
    // side of it, so a cursor left at the start or the end would be noticed.
    ASSERT_GE(expected.size(), 3);

    QString problem;
    EXPECT_TRUE(QueryPersonNumbers(nullptr, &problem).isEmpty());
    EXPECT_EQ(problem, QStringLiteral("Keine SQL-Abfrage vorhanden!"));

    db::Query q;
    q.setDatabaseName(dir);
    q.setSql(QStringLiteral("SELECT a.PN, a.FName FROM Ahnen a WHERE LOWER(a.GebOrt) LIKE :ort ORDER BY a.PN"));
    // The query has its SQL text but has not been opened, and is answered like a missing one.
    EXPECT_TRUE(QueryPersonNumbers(&q, &problem).isEmpty()) << "a query that is not open";
    EXPECT_EQ(problem, QStringLiteral("Keine SQL-Abfrage vorhanden!"));
    q.setParam(QStringLiteral("ort"), QStringLiteral("neustadt%"));
    q.open();
    q.next();  // the grid that shows the query stands on its second row
    ASSERT_EQ(q.recNo(), 2);
    EXPECT_EQ(QueryPersonNumbers(&q, &problem), expected);
    // The text still held the message of the failed call above, so success has to clear it.
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // All rows were read for the list, yet the cursor must stand where the grid left it.
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(q.value(f::PN).toInt(), expected[1]);

    // A person met twice (a man with two marriages) is given once, in the query's order.
    db::Query joined;
    joined.setDatabaseName(dir);
    // The rows come as unions 3, 2 and 1, that is men 2, 1 and 1, which leaves {2, 1}. Sorting by
    // number would give the reverse.
    joined.setSql(QStringLiteral("SELECT a.PN FROM Ahnen a, Ehen e WHERE a.PN = e.PNM ORDER BY e.EN DESC"));
    joined.open();
    EXPECT_EQ(QueryPersonNumbers(&joined, &problem), (QList<int>{2, 1}));

    db::Query noPn;
    noPn.setDatabaseName(dir);
    // The table has a PN, but the query does not select it; what counts is the result's columns.
    noPn.setSql(QStringLiteral("SELECT a.FName FROM Ahnen a"));
    noPn.open();
    EXPECT_TRUE(QueryPersonNumbers(&noPn, &problem).isEmpty());
    EXPECT_EQ(problem, QStringLiteral("SQL-Abfrage enthält kein Feld \"PN\""));
}

TEST_F(QueryExpertTest, SetOperationsWithThePersonsOfAQuery) {
    const QSet<int> base{1, 2, 3, 22};
    struct Case {
        const char* what;
        SetOperation op;
        QList<int> persons;
        QSet<int> expected;
    };
    // The persons come as a list, so they may repeat or be out of order: 24 is given twice in the
    // union and 22 stands before 2 in the intersection.
    const QList<Case> cases{
        {"union", SetOperation::Union, {2, 24, 24, 25}, base + QSet<int>{24, 25}},
        {"intersection", SetOperation::Intersection, {22, 2, 24}, {2, 22}},
        {"difference", SetOperation::Difference, {2, 24}, {1, 3, 22}},
        {"intersection with no persons", SetOperation::Intersection, {}, {}},
        {"difference with no persons", SetOperation::Difference, {}, base},
    };
    // The persons pass through a scratch table in this directory. It has to be gone after each
    // operation, including those with no persons.
    const QString scratch = QDir(dir).filePath(SQLTempTableName);
    for (const Case& c : cases) {
        QFile::remove(target);
        makeTable(target, base);
        ASSERT_TRUE(CombineWithPersons(target, dir, c.persons, c.op, user)) << c.what;
        EXPECT_EQ(rowsOf(target), c.expected) << c.what;
        EXPECT_FALSE(QFileInfo::exists(scratch)) << c.what;
    }
}

// ------------------------------------------------------------------ result grid

TEST_F(QueryExpertTest, GridSaveKeepsOrderBlockNamesAndForeignColumns) {
    // A table without Memo and with a column of its own.
    makeTable(target, {1, 2, 22}, false);
    ResultGridLoad load = LoadResultGrid(*database, target, dir, 1, user);
    ASSERT_EQ(load.rows.size(), 3);
    // Hand-made order 22, 1, 2 with block names A, A, B and a memo.
    QList<ResultGridRow> rows;
    // Builds the wanted order by looking up each number in turn, so the test does not depend on
    // the order in which the grid was loaded. In the grid, pn is text.
    for (int pn : {22, 1, 2})
        for (const ResultGridRow& r : load.rows)
            if (r.pn == QString::number(pn))
                rows << r;
    rows[0].block = QStringLiteral("A");
    rows[1].block = QStringLiteral("A");
    rows[2].block = QStringLiteral("B");
    rows[1].memo = QStringLiteral("{\\b Max}");
    EXPECT_EQ(SaveResultGrid(target, rows, user), 3);
    db::Table k;
    k.setTableName(target);
    k.open();
    // Saving adds the columns the grid needs but must not drop those it does not know.
    ASSERT_TRUE(k.hasField(QStringLiteral("Eigen")));
    ASSERT_TRUE(k.findKey({22}));
    // The key is the block name followed by a five-digit running number. The zeros make text order
    // equal to row order: "A !00001 !", "A !00002 !", "B !00003 !". Loading again relies on this.
    EXPECT_EQ(k.value(f::Sort).toString(), QStringLiteral("A !00001 !"));
    EXPECT_EQ(k.value(f::Num).toInt(), 1);
    ASSERT_TRUE(k.findKey({2}));
    EXPECT_EQ(k.value(f::Sort).toString(), QStringLiteral("B !00003 !"));
    k.close();
    const ResultGridLoad again = LoadResultGrid(*database, target, dir, 1, user);
    ASSERT_EQ(again.rows.size(), 3);
    EXPECT_EQ(again.rows[0].pn, QStringLiteral("22"));
    EXPECT_EQ(again.rows[1].block, QStringLiteral("A"));
    EXPECT_EQ(again.rows[1].memo, QStringLiteral("{\\b Max}"));
    EXPECT_EQ(again.rows[1].name, QStringLiteral("Kern, Max"));
    EXPECT_EQ(again.rows[2].block, QStringLiteral("B"));
}

TEST_F(QueryExpertTest, GridSaveRefusesADuplicateAndListsMissingPersons) {
    // 999 is not in the family, so it has no row in Ahnen.
    makeTable(target, {1, 999});
    const ResultGridLoad load = LoadResultGrid(*database, target, dir, 1, user);
    EXPECT_EQ(load.missing, QList<int>{999});
    ASSERT_FALSE(load.errorFile.isEmpty());
    QFile err(load.errorFile);
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(err.readAll()).contains(QStringLiteral("1.) 999")));
    EXPECT_TRUE(shown(QStringLiteral("1 Personen sind in Ahnen.db nicht enthalten, siehe Datei\r\n\r\n") +
                           load.errorFile));
    QList<ResultGridRow> rows = load.rows;
    // Loading kept the row of the missing person, so this copy of the first row is the third.
    rows << rows[0];
    // A full save returns the number of rows handed in, as 3 above; here 2 for three rows shows
    // that it stopped at the repeated one.
    EXPECT_EQ(SaveResultGrid(target, rows, user), 2);
    EXPECT_TRUE(shown(QStringLiteral("Dublette: PN=1 in Zeile 3")));
    EXPECT_EQ(rowsOf(target), (QSet<int>{1, 999}));
}

TEST(ResultGridText, BlockNamesKeysFindAndReplace) {
    // The running number with its marks takes nine characters, " !00002 !". With a limit of 15,
    // six are left for the block name, as the cut key below shows. Digits directly after a name
    // are stripped too.
    EXPECT_EQ(BlockNameOfSort(QStringLiteral("Kern !00002 !")), QStringLiteral("Kern"));
    EXPECT_EQ(BlockNameOfSort(QStringLiteral("Kern1")), QStringLiteral("Kern"));
    // A block name too long for the key is cut so that the key fits.
    EXPECT_EQ(SavedRowSortKey(QString(20, u'x'), 7, 15), QString(6, u'x') + QStringLiteral(" !00007 !"));
    QList<ResultGridRow> rows(3);
    rows[0].memo = QStringLiteral("Müller");
    rows[1].memo = QStringLiteral("mÜLLER");
    rows[2].memo = QStringLiteral("Meier");
    // Rows count from 1, the start row is included and 0 means not found. Column 7 is the memo.
    EXPECT_EQ(FindInGridColumn(rows, 7, 2, true, QStringLiteral("müller"), false), 2);
    // The exact spelling is in row 1 only. The search runs down from row 2 and does not wrap
    // around, so it finds nothing.
    EXPECT_EQ(FindInGridColumn(rows, 7, 2, true, QStringLiteral("Müller"), true), 0);
    // Upwards from row 1 looks at row 1 only.
    EXPECT_EQ(FindInGridColumn(rows, 7, 1, false, QStringLiteral("meier"), false), 0);
    // With letter case respected, the first "ab" is passed over and the middle word replaced; the
    // last one stays.
    QString cell = QStringLiteral("ab AB ab");
    EXPECT_TRUE(ReplaceFirst(cell, QStringLiteral("AB"), QStringLiteral("x"), true));
    EXPECT_EQ(cell, QStringLiteral("ab x ab"));
}

TEST(MemoMarks, FormattingAndSourceEntries) {
    struct Case {
        int tag;
        const char* selection;
        const char* result;
    };
    // Tag 7 works the other way round from the rest: it takes off the RTF groups and keeps their
    // words. The blank after "\b" ends the control word and goes with it.
    const QList<Case> cases{
        {2, "Name", "{\\b Name}"},
        {1, "x", "{\\ul x}"},
        {6, "geheim", "/*geheim*/"},
        {8, "/Bild", "/\u00b0 /Bild\u00b0/"},
        {7, "{\\b fett} und {\\i schr}", "fett und schr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMemoSelection(c.tag, QString::fromUtf8(c.selection)), QString::fromUtf8(c.result)) << c.tag;
    int caret = 0;
    // Outside a token the entry gets its own slashes; inside it joins the token's word.
    EXPECT_EQ(InsertSourceEntry(QStringLiteral("Text"), 4, QStringLiteral("quq"), &caret), QStringLiteral("Text /quq/ "));
    // The caret ends up behind the added blank: 4 for "Text", 1 blank, 5 for "/quq/" and 1 blank
    // make 11.
    EXPECT_EQ(caret, 11);
    // Position 4 lies within "KB12". The entry does not split the word but goes behind it, parted
    // by a blank. The caret argument may be left out.
    EXPECT_EQ(InsertSourceEntry(QStringLiteral("a /KB12/ b"), 4, QStringLiteral("quq")), QStringLiteral("a /KB12 quq/ b"));
}

TEST(MemoMarks, SourceFilesMustStayInTheDocumentFolder) {
    // An empty text means the file is accepted. The refusals below each change one thing about
    // this path: the folder, a blank in the name, or a name made up of digits only.
    EXPECT_TRUE(SourceFileProblem(QStringLiteral("/d/Doks/brief.rtf"), QStringLiteral("/d/Doks/")).isEmpty());
    EXPECT_FALSE(SourceFileProblem(QStringLiteral("/d/Andere/brief.rtf"), QStringLiteral("/d/Doks/")).isEmpty());
    EXPECT_FALSE(SourceFileProblem(QStringLiteral("/d/Doks/mein brief.rtf"), QStringLiteral("/d/Doks/")).isEmpty());
    EXPECT_FALSE(SourceFileProblem(QStringLiteral("/d/Doks/1234.rtf"), QStringLiteral("/d/Doks/")).isEmpty());
}

}  // namespace
