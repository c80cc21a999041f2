// Kinship words between two persons, over a family with a marriage of cousins: the blood
// line through the nearest common ancestor, the lines through a spouse, the spouse chain of
// two persons of the same sex, godparent links, and the kinship words of query lists.

#include "../phrases/phrasefixture.h"

#include "reports/charts/kinship.h"
#include "reports/entries/supplementoptions.h"
#include "reports/entries/supplements.h"

#include <gtest/gtest.h>

using namespace reports::charts;
using namespace phrasestest;

namespace {

// The family, by person number:
//   1 Anton (m) oo 2 Berta (f): children 3 Carl (m) and 4 Dora (f)
//   3 Carl oo (1.) 5 Wilma (f): 7 Xaver (m); Carl oo (2.) 11 Wanda (f): 10 Sophie (f)
//   4 Dora oo 6 Heinrich (m): 8 Yvonne (f)
//   7 Xaver oo 8 Yvonne (his cousin): 9 Zeno (m)
//   6 Heinrich is godfather of 7 Xaver.
class KinshipTest : public PhraseTest {
protected:
    void SetUp() override {
        PhraseTest::SetUp();
        const auto p = [this](int pn, const char* name, const char* sex, int father, int mother) {
            person(pn, {{f::FName, QStringLiteral("Muster")}, {f::VName, QString::fromUtf8(name)},
                        {f::Geschl, QString::fromUtf8(sex)}, {f::Vater, father}, {f::Mutter, mother}});
        };
        p(1, "Anton", "m", 0, 0);
        p(2, "Berta", "f", 0, 0);
        p(3, "Carl", "m", 1, 2);
        p(4, "Dora", "f", 1, 2);
        p(5, "Wilma", "f", 0, 0);
        p(6, "Heinrich", "m", 0, 0);
        p(7, "Xaver", "m", 3, 5);
        p(8, "Yvonne", "f", 6, 4);
        p(9, "Zeno", "m", 7, 8);
        p(10, "Sophie", "f", 3, 11);
        p(11, "Wanda", "f", 0, 0);
        const auto marriage = [](int man, int nrM, int woman, int nrF) {
            return QVariantMap{{f::PNM, man}, {f::ENrM, nrM}, {f::PNF, woman}, {f::ENrF, nrF}, {f::V, QStringLiteral("X")}};
        };
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {marriage(1, 1, 2, 1), marriage(3, 1, 5, 1), marriage(3, 2, 11, 1), marriage(6, 1, 4, 1),
                                 marriage(7, 1, 8, 1)});
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                                {{{f::PN, 7}, {f::PNV, 6}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}}});
        open();
    }

    QString words(int p1, int p2, bool restricted = false, bool godparents = false, KinshipResult* r = nullptr) {
        return GetKinshipText(*database, p1, p2, 5, 5, godparents, restricted, r);
    }
};

}  // namespace

TEST(KinshipWords, BloodAndInLawWordsBySexKeyAndSide) {
    const QString pb = QStringLiteral("\\~");  // the words take the blank they are given
    struct Case {
        int a1, a2;
        bool male, restricted;
        double number;
        int line;  // 0 blood, 1 or 2 the line by marriage
        QString expected;
    } cases[] = {
        {1, 1, true, false, 1, 0, QStringLiteral("selbst")},
        {1, 2, false, false, 1, 0, QStringLiteral("Tochter")},
        {2, 2, true, false, 2, 0, QStringLiteral("Bruder")},
        {3, 1, true, false, 4, 0, QStringLiteral("Großvater väterlicherseits")},
        {3, 2, true, false, 6, 0, QStringLiteral("Onkel mütterlicherseits")},
        {3, 3, false, false, 5, 0, QStringLiteral("Base väterlicherseits")},
        {4, 2, false, false, 12, 0, QStringLiteral("Großtante mütterlicherseits")},
        // The father's mother's father: the side names the father.
        {4, 1, true, false, 10, 0, QStringLiteral("Urgroßvater väterlicherseits")},
        {3, 4, true, false, 4, 0, QStringLiteral("Verwandter 5.") + pb + QStringLiteral("Grades (a1=3, a2=4)")},
        {3, 4, true, true, 4, 0, QString()},
        {1, 1, false, false, 1, 1, QStringLiteral("Ehefrau")},
        {1, 2, true, false, 1, 1, QStringLiteral("Stiefsohn")},
        {1, 2, true, false, 1, 2, QStringLiteral("Schwiegersohn")},
        {2, 1, false, false, 2, 1, QStringLiteral("Schwiegermutter")},
        {2, 1, false, false, 2, 2, QStringLiteral("Stiefmutter")},
        {2, 3, true, false, 2, 1, QStringLiteral("Neffe des Ehepartners")},
        {2, 3, true, false, 2, 2, QStringLiteral("Ehemann der Nichte")},
        {3, 2, false, false, 7, 2, QStringLiteral("angeheiratete Tante mütterlicherseits")},
        {3, 3, true, false, 4, 1,
         QStringLiteral("Verschwägerter 4.") + pb + QStringLiteral("Grades (a1=3, a2=3) väterlicherseits")},
        {3, 3, true, true, 4, 1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 line %3").arg(c.a1).arg(c.a2).arg(c.line).toStdString());
        const QString w = c.line == 0 ? GetBloodKinshipWord(c.a1, c.a2, c.male, c.restricted, c.number, pb)
                                      : GetInLawKinshipWord(c.a1, c.a2, c.male, c.restricted, c.number, c.line, pb);
        EXPECT_EQ(w, c.expected);
    }
    EXPECT_EQ(GetKinshipSide(3), QString());
    EXPECT_EQ(GetKinshipSide(9), QStringLiteral(" väterlicherseits"));
}

TEST_F(KinshipTest, CousinsMarriedToEachOtherAreCousinAndSpouse) {
    KinshipResult r;
    EXPECT_EQ(words(7, 8, false, false, &r), QStringLiteral("Base väterlicherseits, Ehefrau"));
    EXPECT_EQ(r.keyBlood, 303);
    EXPECT_EQ(r.ancestorBlood, 1);  // Anton, reached first (fathers first)
    EXPECT_EQ(r.keySpouse2, 101);
    EXPECT_EQ(r.keySpouse1, 0);  // the two are married: no line through the spouse of 1
    EXPECT_EQ(words(8, 7), QStringLiteral("Vetter mütterlicherseits, Ehemann"));

    // In a marriage text the spouse is named already: only the cousinship is added.
    options.set(opt::mVerw, true);
    options.set(opt::mbekVerw, true);
    EXPECT_EQ(GetSpouseKinshipText(*ctx, 7, 8), QStringLiteral(", Base väterlicherseits"));
    EXPECT_EQ(GetSpouseKinshipText(*ctx, 7, 8, false, true), QStringLiteral(" (Base väterlicherseits)"));
    // A spouse who is no blood relative gets no words.
    EXPECT_EQ(GetSpouseKinshipText(*ctx, 3, 5), QString());
    options.set(opt::mVerw, false);
    EXPECT_EQ(GetSpouseKinshipText(*ctx, 7, 8), QString());
}

TEST_F(KinshipTest, PersonsOfTheFamilySeenFromXaver) {
    const struct {
        int other;
        bool restricted;
        const char* expected;
    } cases[] = {
        {7, false, "selbst"},
        {9, false, "Sohn"},  // also Yvonne's son: the line through the spouse adds nothing
        // Carl is also the uncle of the wife, Dora her mother.
        {3, false, "Vater, angeheirateter Onkel mütterlicherseits"},
        {1, false, "Großvater väterlicherseits"},
        {4, false, "Tante väterlicherseits, Schwiegermutter"},
        // Heinrich, husband of the aunt and father of the wife.
        {6, false, "angeheirateter Onkel väterlicherseits, Schwiegervater"},
        // The half-sister, who is also related to the wife (her cousin's child).
        {10, true, "Halb-Schwester"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(words(7, c.other, c.restricted), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(words(7, 10, false),
              QStringLiteral("Halb-Schwester, Verschwägerte 4.") + PB + QStringLiteral("Grades (a1=3, a2=3) mütterlicherseits"));
    // The godparent link follows when asked for.
    EXPECT_EQ(words(7, 6, false, true), QStringLiteral("angeheirateter Onkel väterlicherseits, Schwiegervater, Pate"));
    // Seen from the godfather: son-in-law, the nephew of his wife, and godchild.
    EXPECT_EQ(words(6, 7, false, true), QStringLiteral("Schwiegersohn, Neffe des Ehepartners, Patenkind"));
    EXPECT_EQ(words(7, 0), QString());
    EXPECT_EQ(words(-1, 7), QString());
}

TEST_F(KinshipTest, SpouseChainOfTwoWivesOfOneHusband) {
    int linking = 0;
    EXPECT_EQ(GetInLawKinshipText(*database, 5, 11, &linking), QStringLiteral("2.") + PB + QStringLiteral("Ehefrau des Ehemanns"));
    EXPECT_EQ(linking, 3);
    EXPECT_EQ(GetInLawKinshipText(*database, 11, 5, &linking), QStringLiteral("1.") + PB + QStringLiteral("Ehefrau des Ehemanns"));
    // Persons of different sex, or without such a link: nothing.
    EXPECT_EQ(GetInLawKinshipText(*database, 5, 3, &linking), QString());
    EXPECT_EQ(linking, 0);
    EXPECT_EQ(GetInLawKinshipText(*database, 5, 8), QString());
}

TEST_F(KinshipTest, SearchLeavesTheMainTablesWhereTheCallerHadThem) {
    at(4);
    database->ETab->setIndexFieldNames(QStringLiteral("PNM;ENrM"));
    database->ETab->setRange({3, 0}, {3, 100});
    database->ETab->last();
    const int en = database->ETab->fieldByName(f::EN).asInteger();
    words(7, 8, false, true);
    GetInLawKinshipText(*database, 5, 11);
    EXPECT_EQ(database->ATab->fieldByName(f::PN).asInteger(), 4);
    EXPECT_EQ(database->ETab->fieldByName(f::EN).asInteger(), en);
    EXPECT_EQ(database->ETab->recordCount(), 2);  // still Carl's two marriages
}

TEST_F(KinshipTest, QueryListKinshipToThePersonsBefore) {
    namespace e = reports::entries;
    EXPECT_EQ(e::KinshipText(*ctx, 7, 9, 1), QString());  // option off
    options.set(opt::mFolgeVerw, true);
    // Zeno is Xaver's son and Anton's great-grandson: restricted words keep the son only.
    options.set(opt::mbekVerw, true);
    EXPECT_EQ(e::KinshipText(*ctx, 7, 9, 1), QStringLiteral("Sohn des Vorgängers"));
    options.set(opt::mbekVerw, false);
    EXPECT_EQ(e::KinshipText(*ctx, 7, 9, 1), QStringLiteral("Sohn des Vorgängers, Urenkel des Vor-Vorgängers"));
    // The persons before are women: the female forms.
    EXPECT_EQ(e::KinshipText(*ctx, 8, 9, 2), QStringLiteral("Sohn der Vorgängerin, Urenkel der Vor-Vorgängerin"));
    // Wanda after Wilma: the second wife of Wilma's husband.
    EXPECT_EQ(e::KinshipText(*ctx, 5, 11, 0), QStringLiteral("2.") + PB + QStringLiteral("Ehefrau des Ehemanns der Vorgängerin"));
    EXPECT_EQ(e::KinshipText(*ctx, 0, 9, 0), QString());

    options.set(opt::mVorlauffett, true);
    EXPECT_EQ(e::KinshipHeading(*ctx, 9, 7, 0),
              QStringLiteral("\\pard \\keepn\\widctlpar \\li1134\\widctlpar {\\b Vater des Vorgängers:}\\par "));
    options.set(opt::mVorlauffett, false);
    EXPECT_EQ(e::KinshipHeading(*ctx, 9, 7, 0),
              QStringLiteral("\\pard \\keepn\\widctlpar \\li1134\\widctlpar Vater des Vorgängers:\\par "));
    EXPECT_EQ(e::KinshipHeading(*ctx, 6, 11, 0), QString());  // Heinrich and Wanda: no kinship
}
