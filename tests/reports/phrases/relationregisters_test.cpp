// The relation registers ("Paten", "Trauzeugen", "Verbundene Personen") and the fitting of
// texts to a width on the report canvas.

#include "phrasefixture.h"

#include "reports/phrases/references.h"
#include "reports/phrases/relationregisters.h"

using namespace reports::phrases;
using reports::RegisterEntry;
using reports::ReportRegister;
using namespace phrasestest;

namespace {

// Persons 12, 15 and 20 carry names without dates, while 30 also has a birth date, which the test
// of hidden persons compares with its year limit.
class RelationRegisterTest : public PhraseTest {
protected:
    void SetUp() override {
        PhraseTest::SetUp();
        person(12, {{f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Karl")}});
        person(15, {{f::FName, QStringLiteral("Stein")}, {f::VName, QStringLiteral("Anna")}});
        person(20, {{f::FName, QStringLiteral("Holz")}, {f::VName, QStringLiteral("Eva")}});
        person(30, {{f::FName, QStringLiteral("Geheim")}, {f::VName, QStringLiteral("Ida")},
                    {f::GebDat, QStringLiteral("1950.03.04")}, {f::SterDat, QStringLiteral("2001")}});
        // Comes last: person() appends its rows through the database folder, and the database
        // opened here has to find them.
        open();
    }
    // Answers the live register, not a copy, so a test sees each newly filed entry through it.
    const ReportRegister& paten() const { return report->registers[RelationRegisterIndex(1)]; }
};

TEST_F(RelationRegisterTest, APairIsFiledUnderOnePersonWithTheOthersReference) {
    const int pn = listkind::PersonNumbers;
    AddRelationToRegister(*ctx, 1, 1, 12, 15, pn);
    ASSERT_EQ(paten().size(), 1);
    const RegisterEntry& e = paten().entries().at(0);
    EXPECT_EQ(e.key, QStringLiteral("{\\b Berg}\\:Karl  PN=12"));
    EXPECT_EQ(e.refs, QStringList{QStringLiteral("*PN=15")});
    EXPECT_EQ(ctx->person().PN, 12);  // left on the person filed under
    // A second godchild adds its reference; the same one is not repeated.
    AddRelationToRegister(*ctx, 1, 1, 12, 20, pn);
    // Repeats the first pair after 20 was added. The reference list must stay at 15 and 20, and
    // the entry count at one, because both pairs are filed under 12.
    AddRelationToRegister(*ctx, 1, 1, 12, 15, pn);
    ASSERT_EQ(paten().size(), 1);
    EXPECT_EQ(ReportRegister::referenceText(paten().entries().at(0)), QStringLiteral(" *PN=15,*PN=20"));
    // Direction 3 files under the second person.
    AddRelationToRegister(*ctx, 2, 3, 12, 15, pn);
    // A register of its own: the entry for Berg stays in the first one, so a size of one here
    // counts just the pair filed with direction 3.
    const ReportRegister& witnesses = report->registers[RelationRegisterIndex(2)];
    ASSERT_EQ(witnesses.size(), 1);
    EXPECT_EQ(witnesses.entries().at(0).key, QStringLiteral("{\\b Stein}\\:Anna  PN=15"));
    EXPECT_EQ(witnesses.entries().at(0).refs, QStringList{QStringLiteral("*PN=12")});
    EXPECT_EQ(ctx->person().PN, 15);
}

TEST_F(RelationRegisterTest, NothingIsFiledWithoutBothReferencesOrForUnknownNumbers) {
    struct Case {
        const char* what;
        int reg, direction, a, b, listKind;
    } cases[] = {
        {"no reference in this list kind", 1, 1, 12, 15, listkind::AncestorList},
        {"no second person", 1, 1, 12, 0, listkind::PersonNumbers},
        {"register 3 names no relation register", 3, 1, 12, 15, listkind::PersonNumbers},
        {"direction 2", 1, 2, 12, 15, listkind::PersonNumbers},
    };
    // The registers are not emptied between cases, so an entry wrongly filed by one case also
    // shows up in the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddRelationToRegister(*ctx, c.reg, c.direction, c.a, c.b, c.listKind);
        // Looks at all three relation registers, so an entry that landed in a wrong one is noticed
        // too. Number 3 is left out because it names none.
        for (int n : {1, 2, 4})
            EXPECT_TRUE(report->registers[RelationRegisterIndex(n)].isEmpty());
    }
}

TEST_F(RelationRegisterTest, AHiddenPersonIsFiledByThePlaceholder) {
    // Living persons born after 1900 are not shown; person 30 was born in 1950.
    options.set(opt::oLeb, true);
    // The year limit works together with oLeb: 1950 lies after 1900, so person 30 counts as
    // hidden.
    options.set(opt::Edit1, QStringLiteral("1900"));
    AddRelationToRegister(*ctx, 4, 1, 30, 12, listkind::PersonNumbers);
    const ReportRegister& linked = report->registers[RelationRegisterIndex(4)];
    ASSERT_EQ(linked.size(), 1);
    // The placeholder text of the settings takes the place of the formatted name, but the person
    // number still follows it.
    EXPECT_EQ(linked.entries().at(0).key, QStringLiteral("***Datenschutz!***  PN=30"));
    EXPECT_FALSE(linked.entries().at(0).key.contains(QStringLiteral("Geheim")));
}

TEST_F(RelationRegisterTest, ALinkedPairSortsByRelationAndNamesAnOtherWithoutReference) {
    // The relation goes in front of the key; a pair with a missing person files nothing.
    AddLinkedPairToRegister(*ctx, QStringLiteral("Vormund"), 4, 12, 15, listkind::PersonNumbers, 1);
    // Held as a reference, so the size checked after the second call is the current one.
    const ReportRegister& linked = report->registers[RelationRegisterIndex(4)];
    ASSERT_EQ(linked.size(), 1);
    // The relation and " !" stand before the usual key, so entries of the same relation sort next
    // to each other and by name within it.
    EXPECT_EQ(linked.entries().at(0).key, QStringLiteral("Vormund !{\\b Berg}\\:Karl  PN=12"));
    // With 0 as the first person there is nobody to file under, and the register keeps its single
    // entry.
    AddLinkedPairToRegister(*ctx, QStringLiteral("Vormund"), 4, 0, 15, listkind::PersonNumbers, 1);
    EXPECT_EQ(linked.size(), 1);
}

TEST(FitTextToWidth, CutsFromTheEndAndPadsWithBlanks) {
    // A fixed 10 per character lets the expected widths be worked out by hand, independent of
    // installed fonts.
    const TextWidth tenEach = [](const QString& t) { return int(t.size()) * 10; };
    struct Case {
        const char* text;
        int width;
        const char* fitted;
        // Blanks at both ends go before the text is measured; otherwise the first case would give
        // two blanks and "a". Padding may pass the width by part of a blank but stops once it is
        // reached, so "abc" at 30 gets none and an empty text at 20 gets two.
        const char* padded;
    } cases[] = {
        {"  abcdef  ", 35, "abc", "abc "},  // 30 fits 35; padding goes on while below: "abc " is 40
        {"abcdef", 100, "abcdef", "abcdef    "},
        {"abc", 30, "abc", "abc"},
        {"abc", 0, "", ""},
        {"", 20, "", "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FitTextToWidth(QString::fromUtf8(c.text), c.width, tenEach), QString::fromUtf8(c.fitted));
        EXPECT_EQ(PadTextToWidth(QString::fromUtf8(c.text), c.width, tenEach), QString::fromUtf8(c.padded));
    }
}

TEST(FitTextToWidth, TheReportCanvasMeasuresWithItsFont) {
    const TextWidth canvas = ReportCanvasWidth();
    const QString text = QStringLiteral("Müller-Lüdenscheid, Johann Friedrich Wilhelm");
    const QString fitted = FitTextToWidth(text, 80, canvas);
    // Widths of a real font differ between machines, so no fixed result is expected. The checks
    // say that the text fits, is an uncut beginning, and could not take one more character.
    EXPECT_LE(canvas(fitted), 80);
    EXPECT_TRUE(text.startsWith(fitted));
    // Reads the first character cut off, so the sample text must be too long for the width; a text
    // that fitted whole would leave no character at this index.
    EXPECT_GT(canvas(fitted + text.at(fitted.size())), 80);
}

}  // namespace
