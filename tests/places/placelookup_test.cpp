// The look-up side of the places window: finding a place string (red or green), the text
// "OK" writes back, completion while typing, the take-over of a typed place, sorting by a
// column without index, the user's filter and the status line.
#include "places/placelookup.h"

#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "placesfixture.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include "platform/db/dberror.h"

#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_placelookup_test {

namespace {

using namespace places;
namespace f = fields::orte;

QString u8(const char* s) { return QString::fromUtf8(s); }

class PlaceLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        orte = placestest::makeOrte(dir.path(), {
            {"Musterstadt", "", "", "12399", "D"},
            {"Musterstadt", "Lindenau", ",", "11111", "D"},
            {"Musterdorf", "", "", "54321", ""},
            {"Neustadt", "Weinstraße", "a.d.", "67433", "D"},
            {"St. Peter's", "", "", "", "GB"},
            {"Zell", "", "", "", "A"},
        });
        InstallPlacesTableRules(*orte, {});
    }

    QTemporaryDir dir;
    std::unique_ptr<db::Table> orte;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
};

struct LookupCase {
    const char* text;
    bool found;
    const char* edit1;
    const char* edit2;
    const char* edit3;
    const char* atOrt;  // where the table stands afterwards (found or nearest)
    const char* atZusatz;
};

TEST_F(PlaceLookupTest, FoundOrNearest) {
    const LookupCase cases[] = {
        {"Musterstadt", true, "Musterstadt", "", "", "Musterstadt", ""},
        {"Musterstadt, Lindenau #12", true, "Musterstadt", "Lindenau", ",", "Musterstadt", "Lindenau"},
        // The postcode must match: the record has 12399.
        {"D 12345 Musterstadt", false, "D 12345 Musterstadt", "", "", "Musterstadt", ""},
        {"D 12399 Musterstadt", true, "D 12399 Musterstadt", "", "", "Musterstadt", ""},
        // An empty addition finds only a record without one.
        {"Neustadt", false, "Neustadt", "", "", "Neustadt", "Weinstraße"},
        {"Musterstad", false, "Musterstad", "", "", "Musterstadt", ""},
        {"Mustera", false, "Mustera", "", "", "Musterdorf", ""},
    };
    for (const LookupCase& c : cases) {
        const PlaceLookupResult r = LookUpPlace(*orte, u8(c.text));
        EXPECT_EQ(r.found, c.found) << c.text;
        EXPECT_EQ(r.edit1, u8(c.edit1)) << c.text;
        EXPECT_EQ(r.edit2, u8(c.edit2)) << c.text;
        EXPECT_EQ(r.edit3, u8(c.edit3)) << c.text;
        EXPECT_EQ(orte->value(f::Ort).toString(), u8(c.atOrt)) << c.text;
    }
    // Bad input: nothing to look up.
    for (const QString& bad : {QString(), QStringLiteral("   "), QStringLiteral("#"), QStringLiteral("12345")})
        EXPECT_TRUE(LookUpPlace(*orte, bad).empty) << bad.toStdString();
    const PlaceLookupResult longText = LookUpPlace(*orte, QString(200, u'M'));
    EXPECT_FALSE(longText.found);
}

TEST_F(PlaceLookupTest, OkTextKeepsTheSuffix) {
    EXPECT_EQ(TextKeepingSuffix(QStringLiteral("Musterstadt"), QStringLiteral("Musterstad #12")),
              QStringLiteral("Musterstadt #12"));
    EXPECT_EQ(TextKeepingSuffix(QStringLiteral("D 12345 Musterstadt"), QStringLiteral("Muster #12")),
              QStringLiteral("D 12345 Musterstadt #12"));
    EXPECT_EQ(TextKeepingSuffix(QStringLiteral("Musterstadt"), QStringLiteral("Musterstad")), QStringLiteral("Musterstadt"));
    EXPECT_EQ(TextKeepingSuffix(QStringLiteral("Musterstadt"), QStringLiteral("#")), QStringLiteral("Musterstadt #"));
}

TEST_F(PlaceLookupTest, CompletionWhileTyping) {
    QString out;
    ASSERT_TRUE(CompletePlaceText(*orte, QStringLiteral("mus"), 3, false, out));
    EXPECT_EQ(out, QStringLiteral("Musterdorf"));
    ASSERT_TRUE(CompletePlaceText(*orte, QStringLiteral("Musterd"), 7, true, out));
    EXPECT_EQ(out, QStringLiteral("Musterdorf"));  // no country code: no prefix
    ASSERT_TRUE(CompletePlaceText(*orte, QStringLiteral("Neu #4"), 3, true, out));
    EXPECT_EQ(out, u8("D 67433 Neustadt a.d. Weinstraße #4"));
    // Nothing matches: the typed text stays, what followed the caret goes.
    ASSERT_TRUE(CompletePlaceText(*orte, QStringLiteral("Xqrest"), 2, false, out));
    EXPECT_EQ(out, QStringLiteral("Xq"));
    // Nothing to complete: caret at the start, in the suffix, after a digit.
    EXPECT_FALSE(CompletePlaceText(*orte, QStringLiteral("Mus"), 0, false, out));
    EXPECT_FALSE(CompletePlaceText(*orte, QStringLiteral("Mus #ab"), 6, false, out));
    EXPECT_FALSE(CompletePlaceText(*orte, QStringLiteral("123"), 3, false, out));
    EXPECT_FALSE(CompletePlaceText(*orte, QString(), 0, false, out));
}

TEST_F(PlaceLookupTest, TakeOverOfTheTypedPlace) {
    ASSERT_TRUE(TakeOverTypedPlace(*orte, QStringLiteral("D 12345 Musterheim"), QStringLiteral("Oberland"), QString(), false));
    EXPECT_EQ(orte->value(f::Ort).toString(), QStringLiteral("Musterheim"));
    EXPECT_EQ(orte->value(f::PLZ).toString(), QStringLiteral("12345"));
    EXPECT_EQ(orte->value(f::Nat).toString(), QStringLiteral("D"));
    EXPECT_EQ(orte->value(f::Tz).toString(), QStringLiteral("/"));  // the rule before posting
    EXPECT_EQ(orte->value(f::Status).toString(), QStringLiteral("xx"));
    EXPECT_FALSE(TakeOverTypedPlace(*orte, QString(), QString(), QString(), false));
    // Twice: the key exists, the record is cancelled with the table's warning.
    EXPECT_FALSE(TakeOverTypedPlace(*orte, QStringLiteral("D 12345 Musterheim"), QStringLiteral("Oberland"), QString(), false));
    EXPECT_EQ(orte->state(), db::TableState::Browse);
    EXPECT_EQ(user.messages(2).size(), 1);
    // Names longer than the fields are cut, not refused.
    ASSERT_TRUE(TakeOverTypedPlace(*orte, QString(45, u'L'), QString(45, u'Z'), QStringLiteral("a.d.xyz"), false));
    EXPECT_EQ(orte->value(f::Ort).toString(), QString(30, u'L'));
    EXPECT_EQ(orte->value(f::Tz).toString(), QStringLiteral("a.d.x"));
}

TEST_F(PlaceLookupTest, SortingByAColumnWithoutIndex) {
    // In the primary order the status names the grid's first column.
    EXPECT_EQ(StatusOf(*orte, QStringLiteral("Ort")).order, QStringLiteral("Sortierung: Ort"));
    SortByField(*orte, QStringLiteral("PLZ"));
    EXPECT_EQ(orte->indexFieldNames(), QStringLiteral("PLZ"));
    EXPECT_TRUE(orte->definition().findIndexByName(QStringLiteral("InxAux")));
    orte->first();
    EXPECT_EQ(orte->value(f::PLZ).toString(), QString());
    orte->last();
    EXPECT_EQ(orte->value(f::PLZ).toString(), QStringLiteral("67433"));
    EXPECT_FALSE(orte->exclusive());
    EXPECT_EQ(StatusOf(*orte, QStringLiteral("Ort")).order, QStringLiteral("Sortierung: PLZ"));
    // Again: the index is there now.
    SortByField(*orte, QStringLiteral("PLZ"));
    EXPECT_EQ(orte->indexDefs().size(), 2);
}

TEST_F(PlaceLookupTest, UserFilterWithApostropheAndStatusLine) {
    orte->setIndexFieldNames(f::PrimaryOrder);
    ASSERT_TRUE(orte->findKey({QStringLiteral("St. Peter's")}));
    const QString filter = FilterForCurrentPlace(*orte);
    EXPECT_EQ(filter, QStringLiteral("Ort='St. Peter''s'"));
    ApplyUserFilter(*orte, filter, false);
    EXPECT_EQ(orte->recordCount(), 1);
    EXPECT_EQ(orte->value(f::Ort).toString(), QStringLiteral("St. Peter's"));
    const TableStatus s = StatusOf(*orte, QStringLiteral("Ort"));
    EXPECT_EQ(s.position, QStringLiteral("Datensatz 1 von 1 Datensätzen"));
    EXPECT_EQ(s.order, QStringLiteral("Filter: Ort='St. Peter''s'"));

    // Case-insensitive unless asked.
    ApplyUserFilter(*orte, QStringLiteral("Ort='MUSTERSTADT'"), false);
    EXPECT_EQ(orte->recordCount(), 2);
    ApplyUserFilter(*orte, QStringLiteral("Ort='MUSTERSTADT'"), true);
    EXPECT_EQ(orte->recordCount(), 0);
    // A filter the grammar refuses (an unbalanced quote, SQL put into the text) leaves the
    // filter in force.
    ApplyUserFilter(*orte, QStringLiteral("Ort='Zell'"), false);
    EXPECT_THROW(ApplyUserFilter(*orte, QStringLiteral("Ort='Zell' ; DROP TABLE x"), false), db::DbError);
    EXPECT_THROW(ApplyUserFilter(*orte, QStringLiteral("Ort='St. Peter's'"), false), db::DbError);
    EXPECT_TRUE(orte->filtered());
    EXPECT_EQ(orte->recordCount(), 1);
    EXPECT_EQ(orte->value(f::Ort).toString(), QStringLiteral("Zell"));
}

}  // namespace

}  // namespace unit_placelookup_test
