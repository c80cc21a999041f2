// Kinship words under extreme pedigree collapse: a ladder of 24 generations in which each
// couple's son and daughter are the next couple, so the bottom person reaches the founders on
// 2^24 paths. The search must give the words of the nearest common ancestor on the first
// path and walk each ancestor about once (following every path would not finish).

#include "chartfixture.h"

#include "reports/charts/kinship.h"

using namespace chartstest;

namespace {

constexpr int kRungs = 24;
int man(int g) { return 1000 + 2 * g; }
int woman(int g) { return 1001 + 2 * g; }

class ImplexKinshipTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        static QList<QByteArray> texts;  // the rows' names live as long as the test program
        QList<Person> persons;
        QList<Union> unions;
        const auto text = [](const QByteArray& t) {
            texts << t;
            return texts.last().constData();
        };
        for (int g = 0; g <= kRungs; ++g) {
            const int father = g > 0 ? man(g - 1) : 0;
            const int mother = g > 0 ? woman(g - 1) : 0;
            persons.append({man(g), father, mother, "m", "Leiter", text("Mann " + QByteArray::number(g)), "1500.01.01"});
            persons.append({woman(g), father, mother, "f", "Leiter", text("Frau " + QByteArray::number(g)), "1500.01.01"});
            unions.append({g + 1, man(g), 1, woman(g), 1, "X", "1520"});
        }
        persons.append({2000, man(kRungs), woman(kRungs), "m", "Leiter", "Xaver", "1900.01.01"});
        persons.append({2001, man(kRungs), woman(kRungs), "f", "Leiter", "Yvonne", "1902.01.01"});
        persons.append({2002, man(kRungs - 1), woman(kRungs - 1), "m", "Leiter", "Zacharias", "1870.01.01"});
        persons.append({2004, man(4), woman(4), "m", "Ast", "Sebastian", "1600.01.01"});
        persons.append({2003, 2004, 0, "m", "Ast", "Anton", "1630.01.01"});
        writeFamily(persons, unions);
        open();
    }
};

}  // namespace

TEST_F(ImplexKinshipTest, TheNearestCommonAncestorOnTheFirstPathNamesTheKinship) {
    using reports::charts::GetKinshipText;
    struct Case {
        const char* what;
        int p2;
        const char* words;
    };
    const Case cases[] = {
        {"sister", 2001, "Schwester"},
        {"father", man(kRungs), "Vater"},
        {"grandfather, reached first through the father", man(kRungs - 1), "Großvater väterlicherseits"},
        {"uncle", 2002, "Onkel väterlicherseits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetKinshipText(*database, 2000, c.p2, 0, 30, false, false), QString::fromUtf8(c.words));
    }
    // A descendant of a side branch near the top: the common ancestor is the founder of the
    // branch's rung, 22 generations above Xaver and 3 above Anton.
    reports::charts::KinshipResult r;
    const QString far = GetKinshipText(*database, 2000, 2003, 0, 30, false, false, &r);
    EXPECT_EQ(r.ancestorBlood, man(4));
    EXPECT_EQ(r.keyBlood, reports::charts::KinshipKey(22, 3));
    EXPECT_TRUE(far.endsWith(QStringLiteral("(a1=22, a2=3)"))) << far.toStdString();
    // Beyond the generations asked there is no common ancestor.
    EXPECT_EQ(GetKinshipText(*database, 2000, 2003, 0, 20, false, false), QString());
}
