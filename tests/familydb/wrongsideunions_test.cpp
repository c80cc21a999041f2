// The unions in which a person stands on the other sex's side ("falsche Ehen anzeigen").
#include "familydb/wrongsideunions.h"

#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <algorithm>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;

QVariantMap marriage(int en, int pnm, int enrm, int pnf, int enrf) {
    return QVariantMap{{f::EN, en}, {f::PNM, pnm}, {f::ENrM, enrm}, {f::PNF, pnf}, {f::ENrF, enrf}};
}

class WrongSideUnionsTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Berg", "Karl"},
                    {2, 0, 0, "f", "Stein", "Anna"},
                    {3, 0, 0, "f", "Holz", "Eva"},
                    {4, 0, 0, "m", "Lenz", "Paul"},
                    {5, 0, 0, "u", "Kind", "NN"},
                    {6, 0, 0, "m", "Kalt", "Otto"}});
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                   {marriage(1, 1, 1, 2, 1),   // right way round
                    marriage(2, 3, 1, 1, 2),   // the woman 3 as man, the man 1 as woman
                    marriage(3, 2, 2, 4, 1),   // the woman 2 as man, the man 4 as woman
                    marriage(4, 3, 2, 5, 1),   // the person of unknown sex as woman
                    marriage(5, 6, 1, 3, 3)}); // right way round
        ASSERT_TRUE(openDatabase());
    }

    QList<int> shownUnions() {
        QList<int> ens;
        for (database->ETab->first(); !database->ETab->eof(); database->ETab->next())
            ens << database->ETab->value(f::EN).toInt();
        std::sort(ens.begin(), ens.end());
        return ens;
    }
};

TEST_F(WrongSideUnionsTest, EachPersonSeesOnlyTheUnionsOnTheOtherSexsSide) {
    struct Case {
        int pn;
        bool any;
        QList<int> unions;
    } cases[] = {
        {1, true, {2}},     // a man entered as woman
        {2, true, {3}},     // a woman entered as man
        {3, true, {2, 4}},  // a woman entered twice as man; her right union 5 is not shown
        {4, true, {3}},
        {5, true, {4}},     // unknown sex counts as not a woman
        {6, false, {}},     // only a right union
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        ASSERT_TRUE(database->GoToPN(c.pn));
        EXPECT_EQ(familydb::DisplayfalscheEhen(*database), c.any);
        if (c.any) {  // standing on the first of them
            EXPECT_EQ(database->ETab->value(f::EN).toInt(), c.unions.first());
        }
        EXPECT_EQ(shownUnions(), c.unions);
    }
}

TEST_F(WrongSideUnionsTest, NothingWithoutAPersonOrWithClosedTables) {
    database->ETab->close();
    ASSERT_TRUE(database->GoToPN(1));
    EXPECT_FALSE(familydb::DisplayfalscheEhen(*database));
}

}  // namespace
