// The parents blocks and the family-sheet partner parts: the three "Eltern:" blocks with one
// or both parents, a missing parent left out, a hidden parent printed as the placeholder and
// nothing else; the labelled father and mother lines in both layouts; the partner headings of
// family sheets with their roles, a partner known only from the marriage text, a hidden
// partner, and the partner's parents with their marriage.

#include "marriagefixture.h"

#include "reports/entries/parentblocks.h"
#include "reports/entries/supplementoptions.h"

#include <gtest/gtest.h>

using namespace reports::entries;
using namespace marriagetest;

namespace {

const QString L = QStringLiteral("\r\n\\line ");
const QString Heading = QStringLiteral("{\\ul Eltern:}\r\n\\line ");
const QString Dagger = QString(QChar(0x2020));
const QString Karl = QStringLiteral("{\\b Brunn} Karl");
const QString Anna = QStringLiteral("{\\b Weber} Anna");
const QString Rosa = QStringLiteral("{\\b Alt} Rosa");
// Karl: born 1.3.1850, died 1.6.1910 (60 years and 3 months); Anna: born 2.7.1852; Rosa: 1890.
const QString KarlBirth = P("*_01.03.1850");
const QString KarlDeath = Dagger + P("_01.06.1910, {\\i Alter:}_60_J_3_M");
const QString AnnaBirth = P("*_02.07.1852");
const QString RosaBirth = P("*_1890");

bool nothingOfOtto(const QString& text) {
    return !text.contains(QStringLiteral("Geheim")) && !text.contains(QStringLiteral("Otto")) &&
           !text.contains(QStringLiteral("1950")) && !text.contains(QStringLiteral("1960"));
}

}  // namespace

class ParentBlocksTest : public MarriageTest {
protected:
    void SetUp() override {
        MarriageTest::SetUp();
        options.set(opt::mAlter, true);
    }
};

TEST_F(ParentBlocksTest, ParentsBlocksByParentsFound) {
    family();
    struct Case {
        const char* name;
        int father, mother;
        QString full, compact;
    };
    const QList<Case> cases = {
        {"both", 1, 2,
         Heading + Karl + L + KarlBirth + L + KarlDeath + L + Anna + L + AnnaBirth + L,
         Heading + Karl + QStringLiteral(", ") + KarlBirth + QStringLiteral(", ") + KarlDeath + L + Anna +
             QStringLiteral(", ") + AnnaBirth + L},
        // Only the mother: no line break before her line.
        {"mother only", 0, 2, Heading + Anna + L + AnnaBirth + L, Heading + Anna + QStringLiteral(", ") + AnnaBirth + L},
        {"father missing from the database", 99, 2, Heading + Anna + L + AnnaBirth + L,
         Heading + Anna + QStringLiteral(", ") + AnnaBirth + L},
        {"father only", 1, 0, Heading + Karl + L + KarlBirth + L + KarlDeath + L,
         Heading + Karl + QStringLiteral(", ") + KarlBirth + QStringLiteral(", ") + KarlDeath + L},
        // A hidden father is the placeholder alone.
        {"hidden father", 3, 12, Heading + Hidden + L + Rosa + L + RosaBirth + L,
         Heading + Hidden + L + Rosa + QStringLiteral(", ") + RosaBirth + L},
        {"none", 0, 0, QString(), QString()},
        {"none found", 98, 99, QString(), QString()},
    };
    for (const Case& k : cases) {
        const QString full = ParentsBlock(*ctx, k.father, k.mother, 0);
        EXPECT_EQ(full, k.full) << k.name << ": " << full.toStdString();
        const QString compact = ParentsBlockCompact(*ctx, k.father, k.mother, 0);
        EXPECT_EQ(compact, k.compact) << k.name << ": " << compact.toStdString();
        EXPECT_TRUE(nothingOfOtto(full) && nothingOfOtto(compact)) << k.name;
    }
}

TEST_F(ParentBlocksTest, ParentsBlockTakesReferenceAndKekuleIndexEntryFromTheNumberTable) {
    family();
    listTables({{{f::PN, 1}, {f::Kek, 6.0}, {f::Num, 1}}, {{f::PN, 2}, {f::Kek, 7.0}, {f::Num, 2}}}, {});
    // Ancestor lists refer to the Kekule number.
    EXPECT_EQ(ParentsBlock(*ctx, 1, 2, 1),
              Heading + QStringLiteral("{\\b 6} ") + Karl + L + KarlBirth + L + KarlDeath + L + QStringLiteral("{\\b 7} ") +
                  Anna + L + AnnaBirth + L);
    // The number index entry carries the Kekule number.
    options.set(opt::mPersNr, true);
    const QString indexed = ParentsBlock(*ctx, 1, 0, 0);
    EXPECT_TRUE(indexed.startsWith(Heading + QStringLiteral("{\\v {\\xe {\\b 6} "))) << indexed.toStdString();
    EXPECT_TRUE(indexed.endsWith(Karl + L + KarlBirth + L + KarlDeath + L)) << indexed.toStdString();
    // A parent without a row has no index entry.
    EXPECT_EQ(ParentsBlock(*ctx, 12, 0, 0), Heading + Rosa + L + RosaBirth + L);
}

TEST_F(ParentBlocksTest, ShortParentsBlockPrintsPlainLinesWithAgeInYears) {
    family();
    // Karl born and died in Neustadt, Anna born there: the repeated place is "ebd.".
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                            {{{f::PN, 20}, {f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Jakob")},
                              {f::Geschl, QStringLiteral("m")}, {f::Punt, QStringLiteral("nein")}, {f::Vater, 0},
                              {f::Mutter, 0}, {f::GebDat, QStringLiteral("1800.01.10")}, {f::GebOrt, QStringLiteral("Neustadt")},
                              {f::SterDat, QStringLiteral("1870.05.20")}, {f::SterOrt, QStringLiteral("Neustadt")}},
                             {{f::PN, 21}, {f::FName, QStringLiteral("Roth")}, {f::VName, QStringLiteral("Eva")},
                              {f::Geschl, QStringLiteral("f")}, {f::Punt, QStringLiteral("nein")}, {f::Vater, 0},
                              {f::Mutter, 0}, {f::GebDat, QStringLiteral("1802")}, {f::GebOrt, QStringLiteral("Neustadt")}}});
    ctx->previousPlace.clear();
    const QString text = ParentsBlockShort(*ctx, 20, 21);
    const QStringList lines = text.split(L);
    ASSERT_EQ(lines.size(), 4) << text.toStdString();
    EXPECT_EQ(lines[0] + L, Heading);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("{\\b Kern}, Jakob, *"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Neustadt"))) << lines[1].toStdString();
    // Died at 70 years, 4 months: the line ends with the whole years only.
    EXPECT_TRUE(lines[1].contains(Dagger)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(", 70") + PB + QStringLiteral("J"))) << lines[1].toStdString();
    EXPECT_FALSE(lines[1].contains(QStringLiteral("Alter"))) << lines[1].toStdString();
    // The mother's birth place repeats the place printed before.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("{\\b Roth}, Eva, *"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("ebd."))) << lines[2].toStdString();
    EXPECT_FALSE(lines[2].contains(QStringLiteral("Neustadt"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QString());
    // Hidden father, missing mother; nothing at all.
    EXPECT_EQ(ParentsBlockShort(*ctx, 3, 99), Heading + Hidden + L);
    EXPECT_EQ(ParentsBlockShort(*ctx, 0, 99), QString());
}

TEST_F(ParentBlocksTest, FatherMotherLinesByModeAndLayout) {
    family();
    struct Case {
        const char* name;
        int father, mother, mode, layout;
        bool partnerParents;
        QString expected;
    };
    const QString dot = QStringLiteral(".");
    const QList<Case> cases = {
        {"mode 0, layout 0", 1, 2, 0, 0, false,
         QStringLiteral("{\\i Vater: }") + Karl + dot + L + QStringLiteral("{\\i Mutter: }") + Anna + dot},
        // The flowing layout: the mother follows on the father's line.
        {"mode 1, flowing", 1, 2, 1, 1, false,
         QStringLiteral("{\\i Er:  }") + Karl + QStringLiteral(".     ") + QStringLiteral("{\\i Sie: }") + Anna + dot},
        {"other mode: no labels", 1, 2, 2, 0, false, Karl + dot + L + Anna + dot},
        // The trailing line break of a father alone is removed.
        {"father only", 1, 0, 0, 0, false, QStringLiteral("{\\i Vater: }") + Karl + dot},
        {"mother only", 99, 2, 0, 0, false, QStringLiteral("{\\i Mutter: }") + Anna + dot},
        {"hidden father", 3, 12, 0, 0, false,
         QStringLiteral("{\\i Vater: }") + Hidden + dot + L + QStringLiteral("{\\i Mutter: }") + Rosa + dot},
        // Mode 1 names the parents of each partner ("Eltern des Partners").
        {"mode 1 with parents", 8, 4, 1, 0, true,
         QStringLiteral("{\\i Er:  }{\\b Lang} Peter.") + L + QStringLiteral("{\\i Sie: }{\\b Brunn} Maria <") + Karl +
             QStringLiteral(" und ") + Anna + QStringLiteral(">.")},
        {"mode 0 never names them", 8, 4, 0, 0, true,
         QStringLiteral("{\\i Vater: }{\\b Lang} Peter.") + L + QStringLiteral("{\\i Mutter: }{\\b Brunn} Maria.")},
        // A hidden parent of a partner is the placeholder.
        {"hidden grandparent", 13, 0, 1, 0, true,
         QStringLiteral("{\\i Er:  }{\\b Alt} Paul <") + Hidden + QStringLiteral(" und ") + Rosa + QStringLiteral(">.")},
        {"none", 0, 0, 0, 0, false, QString()},
    };
    for (const Case& k : cases) {
        options.set(mopt::LayoutGrp, k.layout);
        options.set(mopt::mPElt, k.partnerParents);
        const QString text = FatherMotherLines(*ctx, k.father, k.mother, k.mode);
        EXPECT_EQ(text, k.expected) << k.name << ": " << text.toStdString();
        EXPECT_TRUE(nothingOfOtto(text)) << k.name;
    }
}

// A parent's headline that ends with its religion's point ends the line with it: "ev." and
// "rk." (the headline's own point), never "ev..".
TEST_F(ParentBlocksTest, FatherMotherLinesEndOnTheReligionsPoint) {
    family();
    options.set(opt::mRel, true);
    for (const auto& [pn, religion] : {std::pair{1, "ev."}, std::pair{2, "rk"}}) {
        db::Table* a = database->ATab;
        ASSERT_TRUE(a->findKey({pn}));
        a->edit();
        a->setValue(f::Rel, QString::fromUtf8(religion));
        a->post();
    }
    options.set(mopt::LayoutGrp, 0);
    EXPECT_EQ(FatherMotherLines(*ctx, 1, 2, 0).toStdString(),
              (QStringLiteral("{\\i Vater: }") + Karl + QStringLiteral(", ev.") + L + QStringLiteral("{\\i Mutter: }") + Anna +
               QStringLiteral(", rk."))
                  .toStdString());
    options.set(mopt::LayoutGrp, 1);
    EXPECT_EQ(FatherMotherLines(*ctx, 1, 2, 1).toStdString(),
              (QStringLiteral("{\\i Er:  }") + Karl + QStringLiteral(", ev.     {\\i Sie: }") + Anna + QStringLiteral(", rk."))
                  .toStdString());
}

TEST_F(ParentBlocksTest, FatherMotherLinesReferToTheClanListNumber) {
    family();
    listTables({{{f::PN, 1}, {f::Kek, 0.0}, {f::Num, 7}}}, {});
    // With a number the name is the indexed name (no occupation), without one the headline.
    EXPECT_EQ(FatherMotherLines(*ctx, 1, 2, 0),
              QStringLiteral("{\\i Vater: }{\\b 7} ") + Karl + QStringLiteral(".") + L + QStringLiteral("{\\i Mutter: }") +
                  Anna + QStringLiteral("."));
}

TEST_F(ParentBlocksTest, PartnerHeadingsNameTheRoleByKindAndSex) {
    family();
    const QString head = QStringLiteral("\r\n\\par \\pard \\keep\\widctlpar ");
    // Hans's wife is known only from the marriage text: its first word bold.
    EXPECT_EQ(FamilySheetPartnerHead(*ctx, 5, 1, QStringLiteral("m")),
              head + QStringLiteral("{\\ul Ehefrau:} ") + L + QStringLiteral("{\\b Müller} Berta *01.02.1880 +03.04.1920") + L);
    EXPECT_EQ(ctx->person().PN, 5);
    struct Case {
        const char* kind;
        const char* text;
        QString expected;
    };
    const QList<Case> cases = {
        {"U", "Müller", head + QStringLiteral("{\\ul Partnerin:} ") + L + QStringLiteral("{\\b Müller}") + L},
        {"g", "{Frau}", head + QStringLiteral("{\\ul Partnerin:} ") + L + QStringLiteral("{\\b \\{Frau\\}}") + L},
        {"X", "", head + QStringLiteral("{\\ul Partnerin:} unbekannt") + L},
        // Without partner and without marriage text: "unbekannt".
        {"", "", head + QStringLiteral("{\\ul Ehefrau:} unbekannt") + L},
        {"K", "  ", head + QStringLiteral("{\\ul Ehefrau:} unbekannt") + L},
    };
    for (const Case& k : cases) {
        setMarriageField(4, f::MarriageKind, QString::fromUtf8(k.kind));
        setMarriageField(4, f::Text, QString::fromUtf8(k.text));
        EXPECT_EQ(FamilySheetPartnerHead(*ctx, 5, 1, QStringLiteral("m")), k.expected) << k.kind << "/" << k.text;
    }
    EXPECT_EQ(FamilySheetPartnerHead(*ctx, 5, 0, QStringLiteral("m")), QString());
}

TEST_F(ParentBlocksTest, PartnerHeadingsOfAWomanAndAHiddenPartner) {
    family();
    const QString head = QStringLiteral("\r\n\\par \\pard \\keep\\widctlpar ");
    // Maria: first Peter Lang, then the hidden Otto, who is the placeholder alone.
    const QString text = FamilySheetPartnerHead(*ctx, 4, 2, QStringLiteral("f"));
    const QString first = head + QStringLiteral("{\\ul Ehemann:} ") + L + QStringLiteral("{\\b Lang} Peter ") + L + P("*_1870");
    EXPECT_TRUE(text.startsWith(first)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(head + QStringLiteral("{\\ul Ehemann:} ") + L + Hidden)) << text.toStdString();
    EXPECT_EQ(text.count(head), 2);
    EXPECT_TRUE(nothingOfOtto(text)) << text.toStdString();
    EXPECT_EQ(ctx->person().PN, 4);
    // Karl's second wife Eva is hidden as well.
    const QString karl = FamilySheetPartnerHead(*ctx, 1, 2, QStringLiteral("m"));
    EXPECT_TRUE(karl.startsWith(head + QStringLiteral("{\\ul Ehefrau:} ") + L + Anna)) << karl.toStdString();
    EXPECT_TRUE(karl.endsWith(head + QStringLiteral("{\\ul Ehefrau:} ") + L + Hidden)) << karl.toStdString();
    EXPECT_FALSE(karl.contains(QStringLiteral("Eva")) || karl.contains(QStringLiteral("1951"))) << karl.toStdString();
}

TEST_F(ParentBlocksTest, PartnerTextCarriesThePartnersParentsAndTheirMarriage) {
    family();
    const QString text = FamilySheetPartnerHead(*ctx, 14, 1, QStringLiteral("f"));
    // Frieda's husband Emil, son of Peter Lang and Maria Brunn, married 1897.
    const QString parents = QStringLiteral("\\par \\pard ") + Heading + QStringLiteral("{\\b Lang} Peter") + L + P("*_1870") + L +
                            QStringLiteral("{\\b Brunn} Maria") + L + P("*_03.04.1876") + L;
    EXPECT_TRUE(text.contains(QStringLiteral("{\\ul Ehemann:} ") + L + QStringLiteral("{\\b Lang} Emil "))) << text.toStdString();
    EXPECT_TRUE(text.contains(parents)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("oo") + P("_1897.") + QStringLiteral("\\par \\pard "))) << text.toStdString();
    EXPECT_EQ(ctx->person().PN, 14);
}

TEST_F(ParentBlocksTest, PartnerWithAHiddenParentDoesNotTellTheirMarriage) {
    family();
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                            {{{f::PN, 30}, {f::FName, QStringLiteral("Kurz")}, {f::VName, QStringLiteral("Ida")},
                              {f::Geschl, QStringLiteral("f")}, {f::Punt, QStringLiteral("nein")}, {f::Vater, 0},
                              {f::Mutter, 0}, {f::GebDat, QStringLiteral("1891")}}});
    marriage(30, 13, 1, 30, 1, "", "X", "1912");
    const QString text = FamilySheetPartnerHead(*ctx, 30, 1, QStringLiteral("f"));
    EXPECT_TRUE(text.contains(QStringLiteral("\\par \\pard ") + Heading + Hidden + L + Rosa + L + RosaBirth + L))
        << text.toStdString();
    // Otto and Rosa married in 1960: a marriage of a hidden person is not told.
    EXPECT_TRUE(nothingOfOtto(text)) << text.toStdString();
    EXPECT_EQ(ctx->person().PN, 30);
}

TEST_F(ParentBlocksTest, ExtendedPartnerTextNamesThePartnersConnectedPersons) {
    family();
    // Peter Lang's godfather Max Stein, and a hidden godmother.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                            {{{f::PN, 8}, {f::PNV, 11}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}},
                             {{f::PN, 8}, {f::PNV, 7}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}}});
    options.set(QStringLiteral("mVerbP"), true);
    struct Case {
        int partBox;
        bool named;
    };
    for (const Case k : {Case{1, false}, Case{2, true}, Case{3, true}}) {
        options.set(mopt::PartBox, k.partBox);
        const QString text = FamilySheetPartnerHead(*ctx, 4, 2, QStringLiteral("f"));
        EXPECT_EQ(text.contains(QStringLiteral("{\\b Stein} Max")) || text.contains(QStringLiteral("Stein Max")), k.named)
            << k.partBox << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Eva")) || text.contains(QStringLiteral("1951"))) << text.toStdString();
        EXPECT_EQ(ctx->person().PN, 4);
    }
}
