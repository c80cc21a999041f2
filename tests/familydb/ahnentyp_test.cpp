// The person snapshot and the analysis arr: the preferred life phase (last one wins,
// none leaves the fields empty), the selected marriage, the cut of short fields, and ToAhn's
// dates, partners and untouched arr.

#include "common/dates.h"
#include "familydb/ahnentyp.h"
#include "familydb/editing.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QVariantMap>

namespace {

namespace f = familydb::fields;
namespace tables = familydb::tables;
using testsupport::appendRows;

QVariantMap phase(int pn, int folge, const char* vorzug, const char* art, const char* text) {
    return {{f::PN, pn}, {f::Folge, folge}, {f::Vorzug, QString::fromLatin1(vorzug)},
            {f::Art, QString::fromLatin1(art)}, {f::Lebensph, QString::fromUtf8(text)}, {f::Ort, "Ort"}};
}

QVariantMap marriage(int pnm, int enrM, int pnf, int enrF, const char* date, const char* place) {
    return {{f::PNM, pnm}, {f::ENrM, enrM}, {f::PNF, pnf}, {f::ENrF, enrF}, {f::V, "X"},
            {f::Datum, QString::fromLatin1(date)}, {f::D, " "}, {f::Ort, QString::fromLatin1(place)},
            {f::Text, "t"}};
}

class AhnenTypTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // 1 a man with seven marriages (wives 11..17), 2 a woman born 1850 with baptism, 3
        // sex "u" married to 18.
        QList<QVariantMap> persons = {
            {{f::PN, 1}, {f::Geschl, "m"}, {f::FName, "Adam"}, {f::VName, "Karl"}, {f::GebDat, "1820.05.01"},
             {f::GD, "c"}, {f::Rel, "rk-extra"}, {f::SterDat, "1890"}, {f::SD, " "}, {f::GebOrt, "Berg"}},
            {{f::PN, 2}, {f::Geschl, "f"}, {f::FName, "Berg"}, {f::VName, "Berta"}, {f::GebDat, ""},
             {f::TaufDat, "1850.03.04"}, {f::TD, " "}, {f::Vater, 1}},
            {{f::PN, 3}, {f::Geschl, "u"}, {f::FName, "Cron"}},
        };
        for (int w = 11; w <= 18; ++w)
            persons.append({{f::PN, w}, {f::Geschl, w == 18 ? "m" : "f"}, {f::FName, "W"}});
        for (QVariantMap& p : persons) {
            p.insert(f::Vater, p.value(f::Vater, 0));
            p.insert(f::Mutter, p.value(f::Mutter, 0));
        }
        appendRows(state().DatabaseDir, tables::Ahnen, persons);
        QList<QVariantMap> marriages;
        for (int i = 0; i < 7; ++i)
            marriages.append(marriage(1, 7 - i, 11 + i, 1, qPrintable(QString("01.01.18%1").arg(40 + i)), "Kirche"));
        marriages.append(marriage(18, 1, 3, 1, "02.02.1870", "X"));
        appendRows(state().DatabaseDir, tables::Ehen, marriages);
        appendRows(state().DatabaseDir, tables::LebPhasen,
                   {phase(1, 9, "X", "BER", "Bauer"), phase(1, 12, "", "WOH", "Hof"), phase(1, 15, "x", "MUEL", "Müller"),
                    phase(2, 9, "", "WOH", "Stadt")});
        ASSERT_TRUE(openDatabase());
    }
};

TEST_F(AhnenTypTest, SnapshotTakesTheRecordAndTheLastPreferredPhase) {
    ASSERT_TRUE(database->GoToPN(1));
    familydb::PersonSnapshot r = familydb::FillAhnenTyp(*database);
    EXPECT_EQ(r.pn, 1);
    EXPECT_EQ(r.value(f::GebDat), "1820.05.01");
    EXPECT_EQ(r.value(f::GD), "c");
    EXPECT_EQ(r.value(f::FName), "Adam");
    EXPECT_EQ(r.lifePhaseKind, "MUEL");  // "x" counts as preferred; the last one wins
    EXPECT_EQ(r.lifePhase, "Müller");
    // Another person without a preferred phase: the phase stays empty.
    ASSERT_TRUE(database->GoToPN(2));
    r = familydb::FillAhnenTyp(*database);
    EXPECT_EQ(r.pn, 2);
    EXPECT_EQ(r.value(f::Vater), "1");
    EXPECT_EQ(r.lifePhaseKind, "");
    EXPECT_EQ(r.lifePhase, "");
}

TEST_F(AhnenTypTest, ToAhnFillsDatesAndTheFirstFiveMarriagesInOrdinalOrder) {
    familydb::AnalysisPersonArray arr;
    familydb::ToAhn(*database, arr, 1, 1, 1);
    const familydb::AnalysisPerson& p = arr.persons[1];
    EXPECT_EQ(arr.pns[1], 1);
    EXPECT_EQ(p.FName.size(), 30);
    EXPECT_EQ(p.FName.trimmed(), "Adam");
    EXPECT_EQ(p.birth, "c1.05.1820");
    EXPECT_EQ(p.birthPlace.size(), 40);
    EXPECT_EQ(p.Geschl, "m");
    // Ordinals 1..7 belong to the wives 17, 16, ... 11.
    QList<int> partners;
    for (const familydb::AnalysisMarriage& m : p.marriages)
        partners << m.partner;
    EXPECT_EQ(partners, (QList<int>{17, 16, 15, 14, 13}));
    EXPECT_EQ(p.marriages[0].date, "01.01.1846");
    EXPECT_EQ(p.marriages[0].place.trimmed(), "Kirche");

    // A woman without birth date: the baptism date stands in.
    familydb::ToAhn(*database, arr, 2, 2, 0);
    EXPECT_EQ(arr.persons[2].birth, "04.03.1850");

    // Sex "u": no marriage entries; depth 0 leaves the marriages of the slot as they were.
    familydb::ToAhn(*database, arr, 3, 1, 0);
    EXPECT_EQ(arr.persons[1].marriages[0].partner, 17);
    familydb::ToAhn(*database, arr, 3, 1, 1);
    EXPECT_EQ(arr.persons[1].marriages[0].partner, 0);
    EXPECT_EQ(arr.persons[1].marriages[0].date, EmptyDisplayDate);

    // PN 0 and a slot outside the array change nothing.
    const QList<int> before = arr.pns;
    familydb::ToAhn(*database, arr, 0, 1, 1);
    familydb::ToAhn(*database, arr, 1, 99, 1);
    EXPECT_EQ(arr.pns, before);
}

}  // namespace
