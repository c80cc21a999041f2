// The person circle: every base kind with the privacy filter on (a hidden person is never in
// the circle), the walk over a pedigree collapse, the one-step extension, the descent line
// and the unions collected for the family records.

#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "support/exportfamily.h"
#include "platform/db/collation.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QFile>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

using familydb::CircleBase;
using familydb::CircleOptions;
using familydb::PersonCircle;
namespace opt = familydb::options;

class PersonCircleTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        testsupport::createExportFamily(state().DatabaseDir);
        options.set(opt::oLeb, true);
        options.set(opt::mPunt, true);
        options.set(opt::Edit1, QStringLiteral("1950"));
        database->setOptions(&options);
        ASSERT_TRUE(openDatabase());
    }
    std::set<int> build(CircleBase base, int start, int gens = 5, bool spouses = false, bool children = false,
                        bool connected = false) {
        PersonCircle c(*database);
        CircleOptions o;
        o.base = base;
        o.generations = gens;
        o.spouses = spouses;
        o.children = children;
        o.connected = connected;
        o.listedPersons = {8, 12, 13};
        c.BuildPersonCircle(start, o);
        return std::set<int>(c.persons().begin(), c.persons().end());
    }
};

TEST_F(PersonCircleTest, HiddenPersonIsAbsentForEveryBaseKind) {
    // Start at 8, the hidden daughter's father, with every extension on, so every kind has
    // a way to reach her; starting at the hidden person herself must not let her in either.
    for (int kind = 0; kind <= 12; ++kind) {
        SCOPED_TRACE(familydb::CircleBaseCaptions().at(kind).toStdString());
        if (kind == int(CircleBase::DescentLine))
            continue;  // needs a Kekule table; covered below
        for (int start : {8, 12}) {
            const std::set<int> circle = build(CircleBase(kind), start, 5, true, true, true);
            EXPECT_EQ(circle.count(12), 0u) << "start " << start;
        }
    }
    // Without the filter she is there for the linked persons.
    options.set(opt::oLeb, false);
    EXPECT_EQ(build(CircleBase::AllLinked, 8).count(12), 1u);
}

TEST_F(PersonCircleTest, AncestorsOverPedigreeCollapseAreListedOnceWithTheirGeneration) {
    PersonCircle c(*database);
    c.AddAncestors(8, 4, 1);
    const auto& w = c.workList();
    EXPECT_EQ(w.size(), 9u);  // 8, 6, 9, 3, 4, 10, 11, 1, 2: 1 and 2 reached twice, listed once
    EXPECT_EQ(w.at(8), 2);
    EXPECT_EQ(w.at(6), 3);
    EXPECT_EQ(w.at(1), 5);
    EXPECT_EQ(w.count(5), 0u);
    PersonCircle one(*database);
    one.AddAncestors(8, 1, 1);
    EXPECT_EQ(one.workList().size(), 1u);
    EXPECT_EQ(one.workList().at(8), 2);
}

TEST_F(PersonCircleTest, LinesStemsAndDescendants) {
    EXPECT_EQ(build(CircleBase::FatherLine, 8), (std::set<int>{8, 6, 3, 1}));
    EXPECT_EQ(build(CircleBase::MotherLine, 8), (std::set<int>{8, 9, 11}));
    EXPECT_EQ(build(CircleBase::NameStemAncestors, 7), (std::set<int>{7, 3, 1}));
    // Descendants of 1: the half-siblings 6 and 7, the cousins' son 8, not the hidden 12.
    EXPECT_EQ(build(CircleBase::Descendants, 1), (std::set<int>{1, 3, 6, 7, 8, 9, 10}));
    // Through sons only: 7 is listed as a child of 3 but her line ends with her.
    EXPECT_EQ(build(CircleBase::FatherStems, 3), (std::set<int>{3, 6, 7, 8}));
    EXPECT_EQ(build(CircleBase::Descendants, 1, 1), (std::set<int>{1}));
}

TEST_F(PersonCircleTest, ExtensionIsOneStepDeepAndBringsAllUnionsOfItsPersons) {
    // 3's spouses are both wives; the children of both marked marriages come in.
    EXPECT_EQ(build(CircleBase::FatherLine, 3, 1, true, false), (std::set<int>{3, 4, 5}));
    EXPECT_EQ(build(CircleBase::FatherLine, 3, 1, false, true), (std::set<int>{3, 6, 7}));
    // A spouse added by the extension does not bring his own children.
    EXPECT_EQ(build(CircleBase::FatherLine, 6, 1, true, false), (std::set<int>{6, 9}));
    // The godparent comes in as a connected person.
    EXPECT_EQ(build(CircleBase::FatherLine, 8, 1, false, false, true), (std::set<int>{8, 13}));
    PersonCircle c(*database);
    CircleOptions o;
    o.base = CircleBase::FatherLine;
    o.generations = 1;
    o.spouses = true;
    c.BuildPersonCircle(5, o);
    // 5's husband brings both of his unions, also the one with a wife outside the base.
    EXPECT_EQ(c.families().size(), 2u);
}

TEST_F(PersonCircleTest, AllPersonsKeepsUnionsOfAdmittedPartnersOnly) {
    PersonCircle c(*database);
    c.BuildPersonCircle(1, {});
    EXPECT_EQ(c.persons().size(), 15u);
    // 13 oo 12: 13 is admitted, so the union is there; the unmarked union too (mark kept).
    EXPECT_EQ(c.families().size(), 7u);
    bool unmarked = false;
    for (const auto& [en, f] : c.families())
        unmarked = unmarked || (f.pnm == 15 && f.v.isEmpty());
    EXPECT_TRUE(unmarked);
}

TEST_F(PersonCircleTest, TableAndDescentLineKinds) {
    EXPECT_EQ(build(CircleBase::TablePersons, 1), (std::set<int>{8, 13}));
    PersonCircle c(*database);
    EXPECT_FALSE(c.AddDescentLine(0, 5));
    EXPECT_TRUE(c.workList().empty());
}

TEST_F(PersonCircleTest, DescentLineLeavesTheHiddenPersonOut) {
    // The hidden daughter as the proband: the line from her grandfather 6 (Kekule 4) down
    // to her (Kekule 1) runs through 8, who is in it, and ends at her, who is not.
    database->Kekall2(12, 5, 1);
    PersonCircle c(*database);
    CircleOptions o;
    o.base = CircleBase::DescentLine;
    o.kekule1 = 4;
    o.kekule2 = 1;
    ASSERT_TRUE(c.BuildPersonCircle(12, o));
    EXPECT_EQ(c.persons().count(6), 1u);
    EXPECT_EQ(c.persons().count(8), 1u);
    EXPECT_EQ(c.persons().count(12), 0u);
    // With the spouses and children of the line, she does not come in through her father.
    o.spouses = o.children = o.connected = true;
    PersonCircle wide(*database);
    ASSERT_TRUE(wide.BuildPersonCircle(12, o));
    EXPECT_EQ(wide.persons().count(12), 0u);
}

}  // namespace

namespace {

// The fixture family with a few more persons: 7 Wilhelmine (sex stored as "w") has a son
// and a daughter (also "w") with a daughter of her own; 15 Paul, married unmarked to 16,
// has a second, marked marriage with 18 and a son 19 from it.
class PersonCirclePins : public PersonCircleTest {
protected:
    void SetUp() override {
        PersonCircleTest::SetUp();
        database->CloseDBank();
        namespace t = familydb::tables;
        using testsupport::exportPerson;
        using testsupport::exportUnion;
        testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                                {exportPerson(18, 0, 0, "f", "Lang", "Berta", "1853.01.01"),
                                 exportPerson(19, 15, 18, "m", "Ohne", "Fritz", "1878.01.01"),
                                 exportPerson(20, 21, 7, "m", "Kern", "Max", "1860.01.01"),
                                 exportPerson(21, 0, 0, "m", "Kern", "Josef", "1836.01.01"),
                                 exportPerson(22, 21, 7, "w", "Kern", "Rosa", "1862.01.01"),
                                 exportPerson(23, 0, 22, "f", "Kern", "Ida", "1885.01.01")});
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                                {exportUnion(15, 2, 18, 1, "X", "  .  .1877"),
                                 exportUnion(21, 1, 7, 1, "X", "  .  .1859")});
        ASSERT_TRUE(openDatabase());
    }
};

}  // namespace

TEST_F(PersonCirclePins, TopAncestorsCutAtTheLastGenerationHoldThoseWhoStillHaveAFather) {
    // From 8: parents 6 and 9, grandparents 3, 4, 10, 11; the grandfathers 3 and 10 still
    // have the father 1. The generation counts the start person.
    const std::pair<int, std::map<int, int>> cases[] = {
        {1, {{8, 1}}},
        {2, {{6, 2}, {9, 2}}},
        {3, {{3, 3}, {4, 3}, {10, 3}, {11, 3}}},
        {4, {{1, 4}, {2, 4}, {4, 3}, {11, 3}}},
    };
    for (const auto& [generations, expected] : cases) {
        SCOPED_TRACE(generations);
        PersonCircle c(*database);
        c.AddTopAncestors(8, generations, 0);
        EXPECT_EQ((std::map<int, int>(c.workList().begin(), c.workList().end())), expected);
    }
}

TEST_F(PersonCirclePins, MotherStemsGoOnThroughDaughtersStoredAsW) {
    // 7 and 22 are stored with "w": both carry the stem on; 6 and 20 are sons and end it.
    EXPECT_EQ(build(CircleBase::MotherStems, 3), (std::set<int>{3, 6, 7, 20, 22, 23}));
    EXPECT_EQ(build(CircleBase::MotherStems, 7), (std::set<int>{7, 20, 22, 23}));
    // Through sons: the daughters are listed and end there.
    EXPECT_EQ(build(CircleBase::FatherStems, 7), (std::set<int>{7, 20, 22}));
}

TEST_F(PersonCirclePins, ChildrenExtensionTakesOnlyTheChildrenOfMarkedMarriages) {
    // Paul's unmarked union with Erna brought Kurt (17); his marked one with Berta Fritz (19).
    EXPECT_EQ(build(CircleBase::FatherLine, 15, 1, false, true), (std::set<int>{15, 19}));
    // With both partners of the unmarked union as base persons, still no Kurt through it.
    EXPECT_EQ(build(CircleBase::MotherLine, 16, 1, false, true), (std::set<int>{16}));
}

namespace {

// The fixture family with rows where reading the stored rows could go wrong: a union of a
// hidden and an unknown partner, one without wife, a person married to himself, one
// married twice, marks in either case and beyond ASCII, union dates of every stored shape
// (blank, bare year, without day, not a date, umlauts), a person without any date, one with
// only a baptism, a second birth date before the limit, a death long ago for the archive
// law, and a union number beyond the integer range that reads as 0 like another union's.
class PersonCircleReads : public PersonCircleTest {
protected:
    void SetUp() override {
        PersonCircleTest::SetUp();
        database->CloseDBank();
        namespace t = familydb::tables;
        namespace f = familydb::fields;
        using testsupport::exportPerson;
        using testsupport::exportUnion;
        QList<QVariantMap> persons = {exportPerson(30, 0, 0, "m", "Leer", "Ohne", ""),
                                      exportPerson(31, 0, 0, "f", "Tauf", "Nur", ""),
                                      exportPerson(32, 0, 0, "m", "Zweit", "Max", "1990.01.01"),
                                      exportPerson(33, 0, 0, "f", "Alt", "Erna", "1700.01.01"),
                                      exportPerson(34, 0, 0, "m", "Jung", "Tim", "2001.05.05")};
        persons[1].insert(f::TaufDat, QStringLiteral("1890.02.02"));
        persons[2].insert(f::GebDat2, QStringLiteral("1920.01.01"));
        persons[3].insert(f::SterDat, QStringLiteral("1760.03.03"));
        persons[4].insert(f::Punt, QStringLiteral(" JA "));
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, persons);
        QList<QVariantMap> unions = {exportUnion(12, 2, 99, 1, "x", "03.1850"),
                                     exportUnion(30, 1, 0, 0, "", ""),
                                     exportUnion(32, 1, 32, 1, "ü", "1850"),
                                     exportUnion(31, 1, 33, 1, "X", "12.12.12"),
                                     exportUnion(33, 2, 34, 1, " ", "Ostern 1870"),
                                     exportUnion(34, 2, 30, 2, "X", "01.01.1901 ä")};
        unions[1].insert(f::EN, 0);
        testsupport::appendRows(state().DatabaseDir, t::Ehen, unions);
        {
            // A number the program never stores, as another program may have left it: it
            // reads as 0, like the union stored with 0 after it.
            sqlite3* file = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(state().DatabaseDir + t::Ehen).constData(), &file,
                                      SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            db::registerCollations(file);
            const int rc = sqlite3_exec(file, "UPDATE data SET EN = 4294967296 WHERE PNM = 12 AND PNF = 99", nullptr,
                                        nullptr, nullptr);
            const int changed = sqlite3_changes(file);
            sqlite3_close_v2(file);
            ASSERT_EQ(rc, SQLITE_OK);
            ASSERT_EQ(changed, 1);
        }
        ASSERT_TRUE(openDatabase());
    }

    struct Built {
        std::map<int, int> work;
        std::set<int> persons;
        std::map<int, familydb::CircleFamily> families;
        int currentPn = 0;
        bool eof = false;
    };
    Built build(PersonCircle::TableReads reads) {
        PersonCircle c(*database);
        c.setTableReads(reads);
        c.BuildPersonCircle(1, {});
        db::Table* a = database->ATab;
        return {{c.workList().begin(), c.workList().end()},
                {c.persons().begin(), c.persons().end()},
                {c.families().begin(), c.families().end()},
                a->isEmpty() ? 0 : a->fieldByName(familydb::fields::PN).asInteger(),
                a->eof()};
    }
    void expectSameCircle(const char* what) {
        SCOPED_TRACE(what);
        const Built cursors = build(PersonCircle::TableReads::Cursors);
        const Built statements = build(PersonCircle::TableReads::Statements);
        EXPECT_EQ(statements.work, cursors.work);
        EXPECT_EQ(statements.persons, cursors.persons);
        EXPECT_EQ(statements.currentPn, cursors.currentPn);
        EXPECT_EQ(statements.eof, cursors.eof);
        ASSERT_EQ(statements.families.size(), cursors.families.size());
        for (auto s = statements.families.cbegin(), c = cursors.families.cbegin(); s != statements.families.cend(); ++s, ++c) {
            SCOPED_TRACE(c->first);
            EXPECT_EQ(s->first, c->first);
            EXPECT_EQ(s->second.en, c->second.en);
            EXPECT_EQ(s->second.fn, c->second.fn);
            EXPECT_EQ(std::tie(s->second.pnm, s->second.enrm, s->second.pnf, s->second.enrf),
                      std::tie(c->second.pnm, c->second.enrm, c->second.pnf, c->second.enrf));
            EXPECT_EQ(s->second.v, c->second.v);
            EXPECT_EQ(s->second.v.isNull(), c->second.v.isNull());
            EXPECT_EQ(s->second.dat, c->second.dat);
            EXPECT_EQ(s->second.dat.isNull(), c->second.dat.isNull());
        }
    }
};

}  // namespace

TEST_F(PersonCircleReads, StoredRowsGiveTheCircleOfTheCursorWalk) {
    std::optional<FixedToday> today(std::in_place, QStringLiteral("15.12.2026"));
    struct Case {
        const char* what;
        bool filter, marked;
        int archiveLaw;
        const char* limit;
    };
    const Case cases[] = {
        {"no filter", false, false, 0, "1950"},
        {"birth year and marked persons", true, true, 0, "1950"},
        {"birth year only, early limit", true, false, 0, "1900"},
        {"archive law, short periods", true, false, 1, "1950"},
        {"archive law, long periods, marked persons", true, true, 3, "1950"},
    };
    for (const Case& c : cases) {
        options.set(opt::oLeb, c.filter);
        options.set(opt::mPunt, c.marked);
        options.set(opt::ArchGesBox, c.archiveLaw);
        options.set(opt::Edit1, QString::fromLatin1(c.limit));
        expectSameCircle(c.what);
    }
    today.reset();
    // The cases tell the filter's settings apart (each one hides someone else).
    options.set(opt::oLeb, true);
    options.set(opt::mPunt, true);
    options.set(opt::ArchGesBox, 0);
    options.set(opt::Edit1, QStringLiteral("1950"));
    const Built filtered = build(PersonCircle::TableReads::Statements);
    for (int hidden : {12, 30, 34})
        EXPECT_EQ(filtered.persons.count(hidden), 0u) << hidden;
    for (int shown : {31, 32, 33})
        EXPECT_EQ(filtered.persons.count(shown), 1u) << shown;
    // 12's union with the unknown 99 is out, 30's without wife too; 32 married to himself is in.
    const auto has = [&](int pnm, int pnf) {
        return std::any_of(filtered.families.cbegin(), filtered.families.cend(),
                           [&](const auto& f) { return f.second.pnm == pnm && f.second.pnf == pnf; });
    };
    EXPECT_FALSE(has(12, 99));
    EXPECT_FALSE(has(30, 0));
    EXPECT_FALSE(has(34, 30));
    EXPECT_TRUE(has(32, 32));
    EXPECT_TRUE(has(33, 34));
    // Without the filter both unions numbered 0 come in; the one stored with 0 itself is
    // first in the number's order and is kept, although the other one is stored first.
    options.set(opt::oLeb, false);
    const Built all = build(PersonCircle::TableReads::Statements);
    ASSERT_EQ(all.families.count(0), 1u);
    EXPECT_EQ(all.families.at(0).pnm, 30);
    EXPECT_EQ(all.families.at(0).dat, QStringLiteral(".  .  "));
    EXPECT_EQ(all.families.at(0).v, QString());
}

TEST_F(PersonCircleReads, AFilteredTableIsReadThroughItsFilter) {
    database->ATab->setFilter(QStringLiteral("Geschl = 'm'"));
    database->ATab->setFiltered(true);
    expectSameCircle("persons filtered");
    const Built men = build(PersonCircle::TableReads::Statements);
    EXPECT_EQ(men.persons.count(2), 0u);
    EXPECT_EQ(men.persons.count(1), 1u);
    database->ATab->setFiltered(false);
    database->ETab->setFilter(QStringLiteral("V = 'X'"));
    database->ETab->setFiltered(true);
    expectSameCircle("unions filtered");
    database->ETab->setFiltered(false);
}
