// The entries of ancestor lists: the paragraph start with generation and number, the line
// of further Kekule numbers with its cap, the full and the repeat entry in both layouts with
// the work table row, the plain marriage lines, the privacy filter and bad data.

#include "ancestorfixture.h"

#include "reports/entries/ancestorentries.h"
#include "reports/entries/ancestoroptions.h"
#include "reports/output/reportoutput.h"

#include <gtest/gtest.h>

using namespace reports::entries;
using namespace ancestortest;
namespace aopt = reports::options::ancestor;

namespace {

class AncestorEntryTest : public AncestorTest {
protected:
    // The entry of the list's person under k, as the list writes them in ascending order.
    QString entry(double k, bool flowing = false, int listKind = 1, bool refer = false) {
        for (const auto& [kek, pn] : kList)
            if (kek == k)
                return flowing ? AncestorEntryChildLines(*ctx, pn, refer, listKind, k, 0)
                               : AncestorEntry(*ctx, pn, refer, listKind, k, 0);
        ADD_FAILURE() << "no person under " << k;
        return QString();
    }
    // The work table's row of pn: Kek, RefNr, Sort, gen (empty when absent).
    QVariantList workRow(int pn) {
        db::Table* t = work_->workTable();
        t->setIndexFieldNames(f::PN);
        if (!t->findKey({pn})) return {};
        return {t->value(f::Kek), t->value(f::RefNr), t->value(f::Sort), t->value(f::Gen)};
    }
    int workRows() { return work_->workTable()->recordCount(); }
};

}  // namespace

TEST_F(AncestorEntryTest, NumberPrefixCarriesGenerationNumberAndSeparator) {
    ancestors();
    const struct {
        double k, n;
        const char* stem;
        int offset;
        const char* expected;
    } cases[] = {
        {5, 0, "", 1, "03  {\\b 5}\\tab "},           // generation 3 (proband 1) in two digits
        {5, 0, "", 0, "02  {\\b 5}\\tab "},           // without the settings' offset
        {1, 0, "", 0, "00  {\\b 1}\\tab "},
        {1024, 3, "", 0, "10  {\\b 1024}\\tab "},
        {1024, 3, "", 1, "11  {\\b 1024}\\tab "},
        {5, -1, "", 0, "{\\b 5}\\tab "},              // lists without generations
        {0, 12, "", 0, "{\\b 12}  \\tab "},           // a result list: the running number
        {0, 0, "", 0, "\\tab "},
        {5, 0, "B.1234.", 1, "03  {\\b B.1234.5} "},  // eight characters: a blank, no tab
        {5, 0, "B.123.", 1, "03  {\\b B.123.5}\\tab "},
        {12345678, -1, "", 0, "{\\b 12345678} "},
    };
    for (const auto& c : cases) {
        report->styles.stemPrefix = QString::fromLatin1(c.stem);
        options.set(familydb::options::GenBiasBox, c.offset);
        EXPECT_EQ(KekuleNumberPrefix(*ctx, c.k, c.n).toStdString(), (kPrefix + QString::fromLatin1(c.expected)).toStdString())
            << c.k << " " << c.n;
    }
    options.set(familydb::options::GenBiasBox, 0);
}

TEST_F(AncestorEntryTest, FurtherKekuleNumbersAreCappedWithoutLosingOrMiscountingAny) {
    ancestors();
    // Person 5 under `total` numbers 100, 101, ...; the entry is written under `k`.
    const struct {
        int total;
        int k;
        const char* expected;
    } cases[] = {
        {20, 100, "101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117 sowie weitere, z=20"},
        {20, 104, "100, 101, 102, 103, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117 sowie weitere, z=20"},
        {20, 119, "100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116 sowie weitere, z=20"},
        // Seventeen further numbers are all shown, without the cap.
        {18, 110, "100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 111, 112, 113, 114, 115, 116, 117"},
        {19, 100, "101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117 sowie weitere, z=19"},
        {2, 100, "101"},
    };
    options.set(aopt::mKekNrn, true);
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> rows;
        for (int i = 0; i < c.total; ++i) rows.push_back({100 + i, 5});
        rows.push_back({3, 3});
        listTables(rows);
        EXPECT_EQ(KekuleIdentityLine(*ctx, 5, false, c.k),
                  QStringLiteral("{\\i Identisch mit Kek.-Nr. }") + QString::fromLatin1(c.expected) + kLine)
            << c.total << " " << c.k;
    }
    // A person with one number has no further ones; below 1 only when forced (result lists).
    EXPECT_EQ(KekuleIdentityLine(*ctx, 3, false, 3), QString());
    EXPECT_EQ(KekuleIdentityLine(*ctx, 3, false, 0), QString());
    EXPECT_EQ(KekuleIdentityLine(*ctx, 3, true, 0), QStringLiteral("{\\i Identisch mit Kek.-Nr. }3") + kLine);
    options.set(aopt::mKekNrn, false);
    EXPECT_EQ(KekuleIdentityLine(*ctx, 5, false, 100), QString());
}

TEST_F(AncestorEntryTest, FurtherNumbersComeFromTheMainTableWhenTheReportSaysSoAndLeaveTheListWhereItWas) {
    for (int k : {6, 24, 50}) kekule(k, 6);
    ancestors();
    listTables();
    options.set(aopt::mKekNrn, true);
    // The list walks its number table; the look-up puts it back on its row and order.
    numbers_->setIndexName(QString());
    ASSERT_TRUE(numbers_->findKey({7}));
    EXPECT_EQ(KekuleIdentityLine(*ctx, 6, false, 6), QStringLiteral("{\\i Identisch mit Kek.-Nr. }24") + kLine);
    EXPECT_EQ(numbers_->value(f::Kek).toInt(), 7);
    numbers_->next();
    EXPECT_EQ(numbers_->value(f::Kek).toInt(), 8);
    report->UseMainKekuleTable = true;
    EXPECT_EQ(KekuleIdentityLine(*ctx, 6, false, 24), QStringLiteral("{\\i Identisch mit Kek.-Nr. }6, 50") + kLine);
}

TEST_F(AncestorEntryTest, FirstEntryInBothLayoutsAndItsWorkTableRow) {
    ancestors();
    listTables();
    const QString head = kPrefix + QStringLiteral("00  {\\b 1}\\tab {\\b Kern} Max");
    const QString birth = QStringLiteral("*") + P("_01.02.1920_in_Altdorf");
    const QString death = kDagger + P("_03.04.1990_in_Berg");
    EXPECT_EQ(entry(1), head + kLine + birth + QStringLiteral(".") + kLine + death + QStringLiteral(".") + kLine);
    EXPECT_TRUE(ctx->LastEntryWritten);
    EXPECT_FALSE(ctx->LastEntryWasRepeat);
    const QVariantList row = workRow(1);
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0].toDouble(), 1.0);
    EXPECT_EQ(row[1].toString(), QStringLiteral(" {\\b 1} "));
    EXPECT_EQ(row[2].toString(), QStringLiteral("Kern !Max !1920.02.01"));
    EXPECT_EQ(row[3].toInt(), 0);
    EXPECT_EQ(report->CurrentIndexKey, QString());

    // The flowing layout: birth and death in the headline's paragraph.
    listTables();
    EXPECT_EQ(entry(1, true), head + QStringLiteral(", ") + birth + QStringLiteral(". ") + death + QStringLiteral(".") + kLine);
}

// A birth place ending with an abbreviation's point ends the sentence with it, in both
// layouts; the death line that follows keeps its own stop.
TEST_F(AncestorEntryTest, APlaceEndingWithItsPointEndsTheBirthSentenceOnce) {
    ancestors();
    db::Table* a = database->ATab;
    ASSERT_TRUE(a->findKey({1}));
    a->edit();
    a->setValue(f::GebOrt, QStringLiteral("Hof i. Bay."));
    a->post();
    listTables();
    const QString head = kPrefix + QStringLiteral("00  {\\b 1}\\tab {\\b Kern} Max");
    const QString birth = QStringLiteral("*") + P("_01.02.1920_in_Hof_i._Bay.");
    const QString death = kDagger + P("_03.04.1990_in_Berg");
    EXPECT_EQ(entry(1).toStdString(), (head + kLine + birth + kLine + death + QStringLiteral(".") + kLine).toStdString());
    listTables();
    EXPECT_EQ(entry(1, true).toStdString(),
              (head + QStringLiteral(", ") + birth + QStringLiteral(" ") + death + QStringLiteral(".") + kLine).toStdString());
}

TEST_F(AncestorEntryTest, GodparentFieldFollowsTheBirthOnItsOwnLineOrAfterAComma) {
    ancestors();
    options.set(mopt::mPatF, true);
    options.set(mopt::KindBox, 0);
    listTables();
    const QString head = kPrefix + QStringLiteral("02  {\\b 6}\\tab {\\b Lang} Karl");
    const QString birth = QStringLiteral("*") + P("_12.03.1865_in_Berg");
    const QString overview = entry(6);
    EXPECT_TRUE(overview.startsWith(head + kLine + birth + kLine + QStringLiteral("{\\i Paten: }Karl Hof.") + kMarriage))
        << overview.toStdString();
    listTables();
    const QString flowing = entry(6, true);
    EXPECT_TRUE(flowing.startsWith(head + QStringLiteral(", ") + birth + QStringLiteral(", {\\i Paten: }Karl Hof.") + kMarriage))
        << flowing.toStdString();
}

TEST_F(AncestorEntryTest, ASecondNumberOfTheSamePersonIsAReferenceToTheFirst) {
    ancestors();
    listTables();
    const QString first = entry(6);
    EXPECT_TRUE(first.contains(QStringLiteral("Sand")));  // the full entry has the marriages
    ASSERT_EQ(workRows(), 1);
    const QString repeat = entry(24);
    EXPECT_EQ(repeat, kPrefix + QStringLiteral("04  {\\b 24}\\tab {\\b = }{\\b 6} {\\b Lang} Karl, *") +
                          P("_12.03.1865_in_Berg") + QStringLiteral("\\par "));
    EXPECT_TRUE(ctx->LastEntryWasRepeat);
    EXPECT_FALSE(ctx->LastEntryWritten);
    // The row keeps the first number; no second row.
    EXPECT_EQ(workRows(), 1);
    EXPECT_EQ(workRow(6).value(0).toInt(), 6);
    // The flowing layout words the repeat alike.
    EXPECT_EQ(entry(24, true), repeat);
}

TEST_F(AncestorEntryTest, KindSixOpensTheParagraphAfterARepeatAtTheNextFullEntry) {
    ancestors();
    listTables();
    entry(6, false, 6);
    const QString repeat = entry(24, false, 6);
    EXPECT_FALSE(repeat.contains(QStringLiteral("\\par ")));
    EXPECT_TRUE(ctx->LastEntryWasRepeat);
    const QString next = entry(25, false, 6);
    EXPECT_TRUE(next.startsWith(QStringLiteral("\\par ") + kPrefix + QStringLiteral("04  {\\b 25}"))) << next.toStdString();
    EXPECT_FALSE(ctx->LastEntryWasRepeat);
    EXPECT_TRUE(entry(4, false, 6).startsWith(kPrefix));
}

TEST_F(AncestorEntryTest, BookmarkMatchesTheLinkTargetsAndTheIndexKeyCarriesTheVolume) {
    ancestors();
    listTables();
    options.set(opt::mBmk, true);
    options.set(mopt::KindBox, 0);
    report->styles.stemPrefix = QStringLiteral("B.");
    const QString first = entry(6);
    // The bookmark is the target the references to Kekule numbers of the stem point at:
    // "K" + stem part + number.
    EXPECT_TRUE(first.startsWith(QStringLiteral("{\\*\\bkmkstart KB6}{\\*\\bkmkend KB6}") + kPrefix +
                                 QStringLiteral("02  {\\b B.6}\\tab ")))
        << first.toStdString();
    const QString repeat = entry(24);
    EXPECT_TRUE(repeat.contains(QStringLiteral("{\\b = }{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"KB6\" }}")))
        << repeat.toStdString();
    // A result list marks its entry by the running number.
    report->styles.stemPrefix.clear();
    const QString r = AncestorEntry(*ctx, 4, false, 7, 0, 12);
    EXPECT_TRUE(r.startsWith(QStringLiteral("{\\*\\bkmkstart K12}{\\*\\bkmkend K12}") + kPrefix +
                             QStringLiteral("{\\b 12}  \\tab ")))
        << r.toStdString();
    // The row is filed under the index key with the roman volume of a split list.
    options.set(opt::mSplit, true);
    report->volume.number = 2;
    entry(3);
    EXPECT_TRUE(workRow(3).value(1).toString().contains(QStringLiteral("{\\b II-3}"))) << workRow(3).value(1).toString().toStdString();
    EXPECT_EQ(report->CurrentIndexKey, QString());
}

TEST_F(AncestorEntryTest, MarriagesAndChildrenInBothLayouts) {
    ancestors();
    listTables();
    options.set(mopt::KdSelGrp, 1);
    const QString marriage = QStringLiteral("oo") + P("_1915_in_Altdorf") + QStringLiteral(" mit {\\b 3} ");
    const QString otto = entry(2, false, 1, true);
    EXPECT_TRUE(otto.contains(kMarriage + marriage)) << otto.toStdString();
    EXPECT_TRUE(otto.contains(QStringLiteral("{\\i Kind: }"))) << otto.toStdString();
    EXPECT_TRUE(otto.contains(QStringLiteral("{\\b 1} {\\b Kern} Max"))) << otto.toStdString();
    // His wife's children are printed at his entry.
    const QString anna = entry(3, false, 1, true);
    EXPECT_TRUE(anna.contains(QStringLiteral("{\\i Kind: }siehe Ehemann."))) << anna.toStdString();
    EXPECT_FALSE(anna.contains(QStringLiteral("Max"))) << anna.toStdString();

    listTables();
    const QString ottoFlowing = entry(2, true, 1, true);
    EXPECT_TRUE(ottoFlowing.contains(kMarriage + marriage)) << ottoFlowing.toStdString();
    EXPECT_TRUE(ottoFlowing.contains(kBlock + QStringLiteral("{\\i Kind: }"))) << ottoFlowing.toStdString();
    const QString annaFlowing = entry(3, true, 1, true);
    EXPECT_TRUE(annaFlowing.contains(kBlock + QStringLiteral("{\\i Kinder: }siehe Ehemann."))) << annaFlowing.toStdString();
}

TEST_F(AncestorEntryTest, PartnerAndChildLinesOfTwoMarriages) {
    ancestors();
    listTables();
    options.set(mopt::KindBox, 0);
    // Without children the marriages are paragraphs of their own, the block closed once.
    EXPECT_EQ(PartnerAndChildLines(*ctx, 6, 2, 1, false, QStringLiteral("m")),
              kMarriage + QStringLiteral("oo") + P("_1/1_1838") + QStringLiteral(" mit {\\b 25} {\\b Sand} Eva.") +
                  kMarriage + QStringLiteral("oo") + P("_2/1_1893_in_Berg") + QStringLiteral(" mit {\\b 7} {\\b Hof} Berta.") +
                  kBlock);
    EXPECT_EQ(ctx->person().PN, 6);
    // A person without marriages gets the hanging paragraph alone.
    EXPECT_EQ(PartnerAndChildLines(*ctx, 1, 0, 1, false, QStringLiteral("m")), kMarriage);
}

TEST_F(AncestorEntryTest, MarriagePlainLinesListEachMarriageWithEbd) {
    ancestors();
    listTables();
    QString previous = QStringLiteral("Berg");
    const QString lines = MarriagePlainLines(*ctx, 6, 2, QStringLiteral("m"), previous);
    EXPECT_TRUE(lines.startsWith(QStringLiteral(", oo") + P("_1/1"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(", oo") + P("_2/1"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Sand")) && lines.contains(QStringLiteral("Hof"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("ebd."))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Berg"))) << lines.toStdString();
    EXPECT_EQ(ctx->person().PN, 6);
    EXPECT_EQ(MarriagePlainLines(*ctx, 1, 0, QStringLiteral("m"), previous), QString());
}

TEST_F(AncestorEntryTest, AHiddenPersonIsItsNumberAndThePlaceholderAndHiddenRelativesStayHidden) {
    ancestors();
    listTables();
    options.set(opt::oLeb, true);
    options.set(opt::Edit1, QStringLiteral("1900"));  // Max Kern (1920) is hidden
    for (bool flowing : {false, true}) {
        const QString e = entry(1, flowing);
        EXPECT_EQ(e, kPrefix + QStringLiteral("00  {\\b 1}\\tab ") + Hidden + kLine);
        EXPECT_TRUE(workRow(1).isEmpty());
    }
    // His father's entry names him only by the placeholder.
    const QString otto = entry(2);
    EXPECT_TRUE(otto.contains(Hidden)) << otto.toStdString();
    EXPECT_FALSE(otto.contains(QStringLiteral("Max")) || otto.contains(QStringLiteral("1920"))) << otto.toStdString();
}

TEST_F(AncestorEntryTest, BadDataGivesSoundEntries) {
    ancestorRows();
    // Rudi Kern's parents are person numbers without rows; Otto Kern has a second marriage to a
    // partner number without a person row; Emma Roth holds twenty further numbers.
    person(13, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Rudi")}, {f::Vater, 98}, {f::Mutter, 97},
                {f::GebDat, QStringLiteral("1925.01.01")}});
    marriage(7, 2, 2, 77, 1, "", "X", "1930");
    open();
    std::vector<std::pair<int, int>> rows = kList;
    for (int i = 0; i < 20; ++i) rows.push_back({200 + i, 5});
    rows.push_back({26, 99});
    rows.push_back({27, 13});
    listTables(rows);
    options.set(aopt::mKekNrn, true);
    const QString rudi = AncestorEntry(*ctx, 13, false, 1, 27, 0);
    EXPECT_EQ(rudi, kPrefix + QStringLiteral("04  {\\b 27}\\tab {\\b Kern} Rudi") + kLine + QStringLiteral("*") +
                        P("_01.01.1925.") + kLine);
    const QString otto = entry(2);
    EXPECT_TRUE(otto.contains(QStringLiteral("oo") + P("_2/1_1930 ") + Hidden)) << otto.toStdString();
    EXPECT_EQ(ctx->person().PN, 2);
    const QString emma = entry(5);
    EXPECT_TRUE(emma.contains(QStringLiteral("{\\i Identisch mit Kek.-Nr. }200, 201"))) << emma.toStdString();
    EXPECT_TRUE(emma.contains(QStringLiteral(", 216 sowie weitere, z=21"))) << emma.toStdString();
    EXPECT_FALSE(emma.contains(QStringLiteral("217")));
    // A number whose person row is gone has no entry and leaves no row.
    EXPECT_EQ(AncestorEntry(*ctx, 99, false, 1, 26, 0), QString());
    EXPECT_TRUE(workRow(99).isEmpty());
    for (const QString& e : {rudi, otto, emma}) EXPECT_TRUE(bracesBalance(e)) << e.toStdString();
}
