// The persons at a place: the index over the family tables finds, for every comparison, the
// persons a walk over the whole database finds; the key the index is built on is what the
// place comparison reads; the descriptions' display table is gone after a run, also after
// one that failed.

#include "exchange/placeusage.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "places/placestring.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;
using testsupport::appendRows;

// Each test starts from the same folder of tables: rows are written into the files by path first,
// then the database is opened over them and the place usage is built on it. The place strings are
// spread over person fields, life phases and marriages, so a search that skips one of these tables
// loses known person numbers.
class PlaceUsageTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        const QString dir = state().DatabaseDir;
        QList<testsupport::PersonRow> rows;
        // All 14 persons share one name, so only their places can tell them apart. Numbers that
        // get no place below must never turn up in a result.
        for (int pn = 1; pn <= 14; ++pn)
            rows << testsupport::PersonRow{pn, 0, 0, "m", "Müller", "Hans"};
        addPersons(rows);
        // The place strings a family's tables hold for one town and one farm.
        const QList<std::pair<int, QVariantMap>> places{
            {1, {{f::GebOrt, "D-12345 Musterstadt"}}},
            {2, {{f::TaufOrt, "Musterstadt"}}},
            {3, {{f::SterOrt, "musterstadt "}}},
            {4, {{f::BestOrt, "Musterstadt/Lindenau"}}},
            {5, {{f::Herkunft, "Musterstadt, Lindenau"}}},
            {6, {{f::GebOrt, "Musterstadt (?)"}}},
            {7, {{f::GebOrt, "Müllerhof"}}},
            {8, {{f::GebOrt, "MÜLLERHOF"}, {f::SterOrt, "Musterstadt"}}},
            {9, {{f::GebOrt, "12345 Musterstadt Kr. Nord"}}},
            {10, {{f::GebOrt, "Musterstadt #2"}}},
            {14, {{f::GebOrt, "bei Musterstadt"}}},
        };
        for (const auto& [pn, values] : places)
            ASSERT_TRUE(testsupport::updatePerson(dir, pn, values));
        appendRows(dir, t::LebPhasen,
                   {{{f::PN, 11}, {f::Folge, 1}, {f::Ort, "Müllerhof"}},
                    {{f::PN, 99}, {f::Folge, 1}, {f::Ort, "Musterstadt"}}});  // a person who is gone
        // One marriage row carries a place for two persons: 12 and 13 have no place of their own
        // and are found through this row alone.
        appendRows(dir, t::Ehen, {{{f::EN, 1}, {f::PNM, 12}, {f::ENrM, 1}, {f::PNF, 13}, {f::ENrF, 1},
                                   {f::Ort, "Musterstadt/Lindenau"}}});
        ASSERT_TRUE(openDatabase());
        usage = std::make_unique<exchange::PlaceUsage>(*database, exchange::UsageDescriberMaker());
    }
    // The display table is closed and the usage dropped while the database they worked on still
    // stands; the base class takes its part down last.
    void TearDown() override {
        display.close();
        usage.reset();
        HeadlessDbTest::TearDown();
    }
    // Sorted, because the walk and the index may add persons in a different order. Duplicates stay
    // in the list, so a person added twice, such as one with two matching places, breaks the
    // comparison.
    QList<int> rows() {
        QList<int> pns;
        for (display.first(); !display.eof(); display.next())
            pns << display.value(f::PN).toInt();
        std::sort(pns.begin(), pns.end());
        return pns;
    }
    QString displayPath() const { return QDir(state().DatabaseDir).filePath(QStringLiteral("_Pers_Test.db")); }

    std::unique_ptr<exchange::PlaceUsage> usage;
    db::Table display;
};

TEST_F(PlaceUsageTest, TheIndexFindsWhatTheWalkFinds) {
    // Built once and used for all queries, which is enough because no test step changes the family
    // tables afterwards.
    const exchange::PlacePersonIndex index(*database);
    struct Query {
        QString place, addition;
    };
    const QList<Query> queries{
        {"Musterstadt", ""},   {"Musterstadt", "Lindenau"}, {"Musterstadt", "lindenau"}, {"MUSTERSTADT", ""},
        {"Musterstadt", "Nord"}, {"Müllerhof", ""},         {"müllerhof", ""},          {"Musterstadt (?)", ""},
        {"Nirgendwo", ""},     {"bei Musterstadt", ""},
    };
    for (const Query& q : queries)
        for (int comparison : {0, 1, 2, 3}) {
            SCOPED_TRACE((q.place + u'|' + q.addition + u'|' + QString::number(comparison)).toStdString());
            usage->CreateDisplayTable(display, displayPath());
            usage->AddAllPersonsAtPlace(display, q.place, q.addition, comparison);
            // The walk's result has to be read out here, before the same display table is created
            // again for the index.
            const QList<int> walked = rows();
            usage->CreateDisplayTable(display, displayPath());
            usage->AddAllPersonsAtPlace(display, index, q.place, q.addition, comparison);
            EXPECT_EQ(rows(), walked);
        }
    // What the two find, so that their agreement is about persons: the town without and with
    // its quarter, and the farm in any spelling of case; not the uncertain birth place.
    struct Expected {
        Query query;
        int comparison;
        QList<int> persons;
    };
    // For "Musterstadt", comparison 0 also takes the strings with an addition (4, 5, 9, 12, 13),
    // while comparison 2 leaves just those without one: 1, 2, 3, 8, 10. Person 14 ("bei
    // Musterstadt") is in neither, and the row of the missing person 99 adds nobody.
    const QList<Expected> expected{
        {{"Musterstadt", ""}, 0, {1, 2, 3, 4, 5, 8, 9, 10, 12, 13}},
        {{"Musterstadt", ""}, 2, {1, 2, 3, 8, 10}},
        {{"Musterstadt", "Lindenau"}, 1, {4, 5, 12, 13}},
        {{"müllerhof", ""}, 1, {7, 8, 11}},
    };
    // Running the index alone is enough, since each of these queries was already compared with the
    // walk above.
    for (const Expected& e : expected) {
        SCOPED_TRACE((e.query.place + u'|' + e.query.addition).toStdString());
        usage->CreateDisplayTable(display, displayPath());
        usage->AddAllPersonsAtPlace(display, index, e.query.place, e.query.addition, e.comparison);
        EXPECT_EQ(rows(), e.persons);
    }
}

TEST(PlaceMatchKey, IsWhatTheComparisonReads) {
    struct Case {
        const char* placeString;
        const char* ort;
        const char* zusatz;
    };
    // The postcode and "Kr." drop out, so "12345 Berg Kr. Nord" gives "berg" and "nord". "(?)"
    // stays in the key, which keeps an uncertain place apart from the certain one.
    const Case cases[] = {
        {"D-12345 Musterstadt", "musterstadt", ""},
        {"Musterstadt/Lindenau", "musterstadt", "lindenau"},
        {"12345 Berg Kr. Nord", "berg", "nord"},
        {"Müllerhof (?)", "müllerhof (?)", ""},
        {"ÖDHOF", "ödhof", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placeString);
        const places::PlaceMatchKey key = places::PlaceMatchKeyOf(QString::fromUtf8(c.placeString));
        EXPECT_EQ(key.ort, QString::fromUtf8(c.ort));
        EXPECT_EQ(key.zusatz, QString::fromUtf8(c.zusatz));
        // Feeds the key's two parts back as the query: they must match the very string they were
        // taken from, or the index would miss persons the comparison accepts.
        EXPECT_TRUE(places::PlaceMatches(QString::fromUtf8(c.ort), QString::fromUtf8(c.zusatz),
                                         QString::fromUtf8(c.placeString), 1));
    }
}

TEST_F(PlaceUsageTest, TheDescriptionsTableIsGoneAfterARunAlsoAFailedOne) {
    const QString path = QDir(state().DatabaseDir).filePath(QStringLiteral("_Pers_Orte.db"));
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed run" : "finished run");
        try {
            // Lives inside the try block, so its destructor has run before the check below, on the
            // normal way out as well as when the exception unwinds.
            exchange::PlaceDisplayTable persons(*database, *usage);
            EXPECT_EQ(persons.path(), path);
            usage->AddAllPersonsAtPlace(persons.table(), QStringLiteral("Müllerhof"), QString(), 1);
            // Persons 7 and 8 by birth place, 11 by life phase.
            EXPECT_EQ(persons.table().recordCount(), 3);
            // Shows that the file was there during the run; without this, its absence afterwards
            // would prove nothing.
            EXPECT_TRUE(QFileInfo::exists(path));
            if (fails)
                throw std::runtime_error("the run fails");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

}  // namespace
