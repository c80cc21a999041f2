// The family book's pieces over small hand-built work and block tables: the children list
// of a block (one child with the bullet, several numbered), the spouse blocks of the family
// and the house book, the single-person numbers and entries, the partner's children with
// " siehe bei [n]", the references to blocks from other builders, and the one-line person
// form. Persons output must hide, or missing from the database, are printed as the
// placeholder and never with their data.

#include "../entries/marriagefixture.h"

#include "common/datevalue.h"
#include "reports/entries/connected.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriagetexts.h"
#include "reports/phrases/references.h"
#include "reports/familybook/familybookblocks.h"
#include "reports/familybook/familybookoptions.h"
#include "reports/familybook/personline.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/sources/memoeventlines.h"

#include <gtest/gtest.h>

using namespace reports::familybook;
using namespace marriagetest;
namespace fbopt = reports::options::familybook;

namespace {

// Ends the previous paragraph and opens a child's paragraph with a hanging indent: the text stands
// 284 twips in, and \fi-284 pulls the first line back to the margin so that "1)" hangs there.
const QString kStart = QStringLiteral("\\par \\pard \\fi-284\\li284\\widctlpar ");
// The same paragraph format without the leading \par, for places where no paragraph is open that
// would have to be ended first. kStart is this text with "\par " in front, so the two must change
// together.
const QString kFormat = QStringLiteral("\\pard \\fi-284\\li284\\widctlpar ");
const QString kBulletText = QStringLiteral("{\\u9679? }");
const QString kDaggerText = QString(QChar(0x2020));

// One row of the work table. In these tests lfd is the block in which a person was first written,
// or a single person's own number, and 0 means not written yet. Spouses in blocks have num above
// 0, and gen 1 marks a child of a block.
struct WorkRowSpec {
    int pn;
    int num;
    int gen;
    int lfd;
};
// One row of the block table. A family block has its marriage in en and the couple in pnm and pnf,
// with pn 0. A single person's block has only pn, with en and both spouses 0.
struct BlockSpec {
    int mn;
    int en;
    int pn;
    int pnm;
    int pnf;
};

}  // namespace

// Builds one small database for all tests and sets the work and block tables beside it by hand, so
// that each book function can be called alone. The functions read these tables and the current
// person, marriage and block through ctx. A test therefore has to position the records first, and
// the rows chosen in SetUp decide which references the expected texts contain.
class FamilyBookTest : public MarriageTest {
protected:
    // The order matters: the rows are written into the database folder first, then open() opens
    // the database, and only then can options, work table and block table be built on it. New
    // persons or marriages belong before open().
    void SetUp() override {
        MarriageTest::SetUp();
        // Karl (1) marries Anna (2) in marriage 1, with the child Hans (3), and later Berta (13)
        // in marriage 4, with the child Kurt (17). These two marriages are blocks 1 and 2.
        person(1, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Karl")}, {f::GebDat, QStringLiteral("1850.03.01")}});
        person(2, {{f::FName, QStringLiteral("Weber")}, {f::VName, QStringLiteral("Anna")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1852.07.02")}});
        person(3, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Hans")}, {f::GebDat, QStringLiteral("1878.09.10")},
                   {f::Vater, 1}, {f::Mutter, 2}});
        // Otto (4) and Rosa (5) have a marriage but no block, so references to them must fall back
        // to names. Of their children Paul bears the mother's surname, for the surname option, and
        // Lisa, born 1950, is hidden.
        person(4, {{f::FName, QStringLiteral("Lang")}, {f::VName, QStringLiteral("Otto")}, {f::GebDat, QStringLiteral("1840")}});
        person(5, {{f::FName, QStringLiteral("Stein")}, {f::VName, QStringLiteral("Rosa")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1845")}, {f::TaufPat, QStringLiteral("Maria Weber")}});
        person(6, {{f::FName, QStringLiteral("Lang")}, {f::VName, QStringLiteral("Emma")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1866.02.03")}, {f::Vater, 4}, {f::Mutter, 5}});
        person(7, {{f::FName, QStringLiteral("Stein")}, {f::VName, QStringLiteral("Paul")}, {f::GebDat, QStringLiteral("1868.05.06")},
                   {f::Vater, 4}, {f::Mutter, 5}});
        person(8, {{f::FName, QStringLiteral("Lang")}, {f::VName, QStringLiteral("Lisa")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1950.08.09")}, {f::Vater, 4}, {f::Mutter, 5}});
        // Fritz has no birth date, only baptism and burial, so the person line has to print those
        // two instead.
        person(9, {{f::FName, QStringLiteral("Kurz")}, {f::VName, QStringLiteral("Fritz")}, {f::TaufDat, QStringLiteral("1801.04.05")},
                   {f::BestDat, QStringLiteral("1870.01.02")}});
        person(10, {{f::FName, QStringLiteral("Alt")}, {f::VName, QStringLiteral("Maria")}, {f::Geschl, QStringLiteral("f")},
                    {f::GebDat, QStringLiteral("1830")}, {f::GD, QStringLiteral("!")}});
        // Peter (11) and Klara (14) are single persons of the book although marriage 6 joins them
        // and Max (15) is their child. That is the case where children could be printed twice,
        // once under each parent.
        person(11, {{f::FName, QStringLiteral("Nagel")}, {f::VName, QStringLiteral("Peter")}, {f::GebDat, QStringLiteral("1860")}});
        person(12, {{f::FName, QStringLiteral("Geheim")}, {f::VName, QStringLiteral("Eva")}, {f::Geschl, QStringLiteral("f")},
                    {f::GebDat, QStringLiteral("1951")}});
        person(13, {{f::FName, QStringLiteral("Klein")}, {f::VName, QStringLiteral("Berta")}, {f::Geschl, QStringLiteral("f")},
                    {f::GebDat, QStringLiteral("1860")}});
        person(14, {{f::FName, QStringLiteral("Ost")}, {f::VName, QStringLiteral("Klara")}, {f::Geschl, QStringLiteral("f")},
                    {f::GebDat, QStringLiteral("1865")}});
        person(15, {{f::FName, QStringLiteral("Nagel")}, {f::VName, QStringLiteral("Max")}, {f::GebDat, QStringLiteral("1891")},
                    {f::Vater, 11}, {f::Mutter, 14}});
        // Jakob's father field holds 12, the hidden Eva, and his mother is Anna of block 1. One
        // parent must come out as the placeholder and the other as a reference.
        person(16, {{f::FName, QStringLiteral("Weber")}, {f::VName, QStringLiteral("Jakob")}, {f::GebDat, QStringLiteral("1880")},
                    {f::Vater, 12}, {f::Mutter, 2}});
        // No person 98 is created, so Ida's father is a number that leads nowhere. She has no
        // mother entered.
        person(18, {{f::FName, QStringLiteral("Weber")}, {f::VName, QStringLiteral("Ida")}, {f::Geschl, QStringLiteral("f")},
                    {f::GebDat, QStringLiteral("1882")}, {f::Vater, 98}});
        // The numbers are the marriage, the husband with his count of marriages, then the wife
        // with hers. Marriage 4 is Karl's second and Berta's first, which is printed as "2/1".
        marriage(1, 1, 1, 2, 1, "K", "X", "12.05.1875", "Neustadt");
        marriage(2, 4, 1, 5, 1, "", "X", "1865");
        marriage(4, 1, 2, 13, 1, "", "X", "1890");
        person(17, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Kurt")}, {f::GebDat, QStringLiteral("1892")},
                    {f::Vater, 1}, {f::Mutter, 13}});
        // The wife's number is 0 and she is known from the marriage memo alone. Whether that text
        // is used depends on KindGrp.
        marriage(5, 17, 1, 0, 0, "", "X", "1905", "", "Müller Berta *01.02.1880");
        marriage(10, 9, 1, 10, 1, "", "X", "1825");
        marriage(6, 11, 1, 14, 1, "", "X", "1890");
        // A divorce and an engagement of the couple of marriage 1, stored as records of their own
        // without the "X" mark. They may appear among the further events of the marriage, but not
        // as marriages of their own.
        marriage(7, 1, 1, 2, 1, "S", "", "01.01.1880");
        marriage(8, 1, 1, 2, 1, "V", "", "01.01.1874");
        // Peter's phase of life is printed as his occupation. Maria's "lebte" must be left out of
        // her line.
        testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                                {{{f::PN, 11}, {f::Folge, 1}, {f::Lebensph, QStringLiteral("Bauer")}, {f::Vorzug, QStringLiteral("X")}},
                                 {{f::PN, 10}, {f::Folge, 1}, {f::Lebensph, QStringLiteral("lebte")}, {f::Vorzug, QStringLiteral("X")}}});
        open();
        options.set(opt::oLeb, true);
        // With protection on, this year separates the two groups: Kurt, born 1892, is printed,
        // while Lisa, born 1950, and Eva, born 1951, are hidden.
        options.set(opt::Edit1, QStringLiteral("1900"));
        // Single persons are given numbers only with this option. Tests that switch it off expect
        // the numbers to vanish from links and from marriage phrases.
        options.set(fbopt::mEinz5, true);
        // The fixture owns the work tables and ctx only borrows a pointer, which TearDown has to
        // clear before they are released.
        work_ = std::make_unique<reports::ListWorkTables>(*database);
        work_->openWorkTable();
        ctx->workTable = work_->workTable();
        // Karl and Anna were written in block 1, while Berta has 0 and is still to be written.
        // Peter and Klara carry the single numbers 7 and 9. Eva, Otto and Rosa have no row at all,
        // which the functions must cope with.
        workRows({{1, 2, 0, 1}, {2, 1, 0, 1}, {13, 1, 0, 0}, {3, 0, 1, 0}, {11, 0, 0, 7}, {14, 0, 0, 9}});
        // Block numbers differ from marriage numbers: block 2 is marriage 4. A test that expects
        // "2" for Karl's second marriage thus shows that the block number is printed. Blocks 7 and
        // 8 belong to the single persons Peter and Eva.
        blocks({{1, 1, 0, 1, 2}, {2, 4, 0, 1, 13}, {7, 0, 11, 0, 0}, {8, 0, 12, 0, 0}});
    }
    // Takes down in reverse order: first the borrowed pointers in ctx, then the tables, and last
    // the base class with the database on which the work tables were built.
    void TearDown() override {
        ctx->workTable = nullptr;
        ctx->blockTable = nullptr;
        blockTable_.reset();
        work_.reset();
        MarriageTest::TearDown();
    }

    // Adds to the rows already there and does not clear the table, unlike blocks(), which builds
    // its table anew. A second call with the same person would give that person two rows.
    void workRows(const QList<WorkRowSpec>& rows) {
        db::Table* w = work_->workTable();
        for (const WorkRowSpec& r : rows) {
            w->append();
            w->setValue(f::PN, r.pn);
            w->setValue(f::Num, r.num);
            w->setValue(f::Gen, r.gen);
            w->setValue(f::Lfd, r.lfd);
            w->post();
        }
    }
    // Returns the block or single number stored for a person, or -1 without a row, so that a
    // missing row can be told from 0, not yet written. The call leaves the work table sorted by PN
    // and, if found, on that row.
    int workLfd(int pn) {
        db::Table* w = work_->workTable();
        w->setIndexFieldNames(f::PN);
        if (!w->findKey({pn})) return -1;
        return w->fieldByName(f::Lfd).asInteger();
    }
    // The block table in the book's layout, standing on its first row.
    void blocks(const QList<BlockSpec>& rows) {
        // The new table gets the same name as the old one, so the old one is released first.
        // Clearing the pointer before that keeps ctx from pointing to a deleted table.
        ctx->blockTable = nullptr;
        blockTable_.reset();
        db::TableDef d;
        // The key is this running number and not MN, so a test may give a block any number, even
        // the negative one used for a block that is not shown.
        d.add(QStringLiteral("NN"), db::FieldType::AutoInc);
        d.add(f::MN, db::FieldType::Integer);
        d.add(f::EN, db::FieldType::Integer);
        d.add(f::PN, db::FieldType::Integer);
        d.add(f::PNM, db::FieldType::Integer);
        d.add(f::PNF, db::FieldType::Integer);
        d.add(f::Sort, db::FieldType::Alpha, 240);
        d.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("NN"), db::ixPrimary | db::ixUnique);
        QList<QVariantMap> list;
        for (const BlockSpec& b : rows)
            list.append({{f::MN, b.mn}, {f::EN, b.en}, {f::PN, b.pn}, {f::PNM, b.pnm}, {f::PNF, b.pnf}});
        blockTable_ = makeTable(QStringLiteral("_MarrScr.db"), d, list);
        ctx->blockTable = blockTable_.get();
    }
    // The block table on the row of block mn.
    void onBlock(int mn) { ASSERT_TRUE(blockTable_->locate(f::MN, {mn})) << mn; }

    // Both tables are owned here, and ctx sees them through plain pointers. Whoever replaces one
    // has to set the pointer in ctx again, as blocks() does.
    std::unique_ptr<reports::ListWorkTables> work_;
    std::unique_ptr<db::Table> blockTable_;
};

// ------------------------------------------------------------------------- children lists

TEST_F(FamilyBookTest, OneChildIsABulletBlockWithoutNumber) {
    // The family's surname equals the child's, yet it is expected in the list: without the option
    // mKoFN it is not left out.
    ctx->FamilySurname = QStringLiteral("Brunn");
    // The two blanks after the full stop stay even when nothing follows. A reference to the
    // child's own block would stand after them, as in the test with Kurt.
    const QString expected = kFormat + kBulletText + QStringLiteral("{\\i Kind: }") + QStringLiteral("{\\b Brunn} Hans") +
                             QStringLiteral(", ") + P("*_10.09.1878") + QStringLiteral(". ") + QStringLiteral(" ") +
                             QStringLiteral("\\par ");
    // Starts at a value no count can have, so the 1 below must come from the call. The counter is
    // optional, and other tests leave it out.
    int n = -1;
    EXPECT_EQ(FamilyBookChildList(*ctx, 1, 2, nullptr, &n), expected);
    EXPECT_EQ(n, 1);
}

TEST_F(FamilyBookTest, ChildrenWithoutTheFamilysSurname) {
    struct Case {
        bool withoutSurname;
        const char* family;
        const char* name;
    };
    // The surname is dropped only if the option is on and it equals the family's. What is left is
    // the bare first name, without an empty bold group in front.
    const Case cases[] = {
        {false, "Brunn", "{\\b Brunn} Hans"},  // the option off: every child keeps the surname
        {true, "Brunn", "Hans"},               // the family's surname is left out
        {true, "Lang", "{\\b Brunn} Hans"},    // another surname stays
    };
    for (const Case& k : cases) {
        options.set(fbopt::mKoFN, k.withoutSurname);
        ctx->FamilySurname = QString::fromUtf8(k.family);
        // The name function takes no person number and reads the current person, so Hans has to be
        // made current. The list function finds the children itself from the parents' numbers.
        at(3);
        EXPECT_EQ(FamilyBookChildName(*ctx, ctx->FamilySurname), QString::fromUtf8(k.name)) << k.family;
        // The list must print the name exactly as the name function gives it, directly after the
        // heading and followed by the comma before the life data.
        const QString list = FamilyBookChildList(*ctx, 1, 2, nullptr);
        EXPECT_TRUE(list.contains(kBulletText + QStringLiteral("{\\i Kind: }") + QString::fromUtf8(k.name) + QStringLiteral(", ")))
            << list.toStdString();
    }
}

TEST_F(FamilyBookTest, SeveralChildrenAreNumberedAndAHiddenChildKeepsOnlyItsNumber) {
    options.set(fbopt::mKoFN, true);
    ctx->FamilySurname = QStringLiteral("Lang");
    // Each child begins with kStart, whose \par ends the line before it, and one more kStart
    // closes the last child. Paul keeps his surname because Stein differs from the family's Lang.
    // Lisa keeps number 3, but her name and date give way to the placeholder.
    const QString expected = kBulletText + QStringLiteral("{\\i Kinder:}") + kStart + QStringLiteral("1)\\~Emma, ") + P("*_03.02.1866") +
                             QStringLiteral(".  ") + kStart + QStringLiteral("2)\\~{\\b Stein} Paul, ") + P("*_06.05.1868") +
                             QStringLiteral(".  ") + kStart + QStringLiteral("3)\\~") + Hidden + kStart;
    int n = 0;
    const QString list = FamilyBookChildList(*ctx, 4, 5, nullptr, &n);
    EXPECT_EQ(list, expected) << list.toStdString() << "\n" << expected.toStdString();
    // The hidden child counts as well. Otherwise the count would not match the numbers printed.
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(list.contains(QStringLiteral("Lisa"))) << list.toStdString();
    EXPECT_FALSE(list.contains(QStringLiteral("1950")));
}

TEST_F(FamilyBookTest, ChildrenTabAndKeepChangeTheParagraphTexts) {
    struct Case {
        bool tab;
        int millimetres;
        bool keep;
        const char* start;
        const char* format;
        const char* familyChild;
    };
    // The tab option replaces the fixed 284 twips by the set width, both as hanging indent and as
    // tab stop, so text after \tab lines up with the following lines. For 75 mm, 75 * 3402 =
    // 255150, and divided by 60 that is 4252.5, cut to 4252. The keep option adds \keep to the
    // first and third text but not to the second.
    const Case cases[] = {
        {false, 0, false, "\\par \\pard \\fi-284\\li284\\widctlpar ", "\\pard \\fi-284\\li284\\widctlpar ", "\\fi-142\\li142\\widctlpar "},
        {false, 0, true, "\\par \\pard \\fi-284\\li284\\widctlpar \\keep\\widctlpar ", "\\pard \\fi-284\\li284\\widctlpar ",
         "\\fi-142\\li142\\widctlpar \\keep\\widctlpar "},
        // 30 mm are 30 * 3402 / 60 = 1701 twips.
        {true, 30, false, "\\par \\pard \\fi-1701\\li1701\\widctlpar\\tx1701 ", "\\pard \\fi-1701\\li1701\\widctlpar\\tx1701 ",
         "\\fi-142\\li142\\widctlpar "},
        // 75 mm: 4252 twips (whole-number division).
        {true, 75, true, "\\par \\pard \\fi-4252\\li4252\\widctlpar\\tx4252 \\keep\\widctlpar ",
         "\\pard \\fi-4252\\li4252\\widctlpar\\tx4252 ", "\\fi-142\\li142\\widctlpar \\keep\\widctlpar "},
    };
    for (const Case& k : cases) {
        options.set(fbopt::mKindTab, k.tab);
        options.set(fbopt::TabCtr, k.millimetres);
        options.set(fbopt::mKeep, k.keep);
        // The texts are worked out from the options at each call, so a changed option takes effect
        // with the next one.
        const ChildFormats formats = FamilyBookChildFormats(*ctx);
        EXPECT_EQ(formats.ChildParagraphStart, QString::fromUtf8(k.start)) << k.millimetres;
        EXPECT_EQ(formats.ChildParagraphFormat, QString::fromUtf8(k.format)) << k.millimetres;
        EXPECT_EQ(formats.FamilyBookChildFormat, QString::fromUtf8(k.familyChild)) << k.millimetres;
    }
    // With the tab the child's life data follow the tab stop instead of ", ".
    options.set(fbopt::mKindTab, true);
    options.set(fbopt::TabCtr, 30);
    options.set(fbopt::mKeep, false);
    options.set(fbopt::mKoFN, true);
    ctx->FamilySurname = QStringLiteral("Lang");
    // Only the separator after the name changes from the comma to \tab. The numbering and the
    // omission of the surname stay as without the tab.
    const QString list = FamilyBookChildList(*ctx, 4, 5, nullptr);
    EXPECT_TRUE(list.contains(QStringLiteral("\\par \\pard \\fi-1701\\li1701\\widctlpar\\tx1701 1)\\~Emma\\tab ") + P("*_03.02.1866")))
        << list.toStdString();
}

TEST_F(FamilyBookTest, ChildMarriedInAnotherBlockPointsToIt) {
    // Kurt heads block 3 with his marriage 5: his child line refers to it in brackets.
    blocks({{2, 4, 0, 1, 13}, {3, 5, 0, 17, 0}});
    // Kurt has no row in the work table, so the 3 can only come from the block table, where he is
    // the husband of marriage 5.
    ctx->FamilySurname = QStringLiteral("Brunn");
    // Kurt is the one child of Karl and Berta, so the form with the bullet is expected here too,
    // now with the reference between the two blanks and the paragraph end.
    const QString list = FamilyBookChildList(*ctx, 1, 13, nullptr);
    EXPECT_EQ(list, kFormat + kBulletText + QStringLiteral("{\\i Kind: }{\\b Brunn} Kurt, ") + P("*_1892") +
                        QStringLiteral(".  [{\\b 3}]\\par "));
}

// ---------------------------------------------------------------------------- spouse blocks

TEST_F(FamilyBookTest, SpouseBlocksOfMissingAndHiddenPersons) {
    // The spouse block is written for the marriage on which the marriage table stands, so each
    // part of the test first goes to a record.
    onMarriage(1, 1);
    // Set to true so that the check below proves the call reset it: a person who cannot be found
    // does not count as written before.
    bool written = true;
    // A number without a person in the database.
    EXPECT_EQ(HouseBookBlock(*ctx, 99, 1, DateValue{}, 5, &written, nullptr),
              QStringLiteral("\\pard ") + kBulletText + QStringLiteral("{\\b ") + Hidden + QStringLiteral("}\\par "));
    EXPECT_FALSE(written);
    // A person output must hide: the placeholder, and the work table is not touched.
    const QString hidden = HouseBookBlock(*ctx, 12, 1, DateValue{}, 5, &written, nullptr);
    // A hidden person's placeholder is not bold and is followed by a paragraph reset, unlike the
    // one for a missing person above. Both forms are compared in full, so no name or date can slip
    // in.
    EXPECT_EQ(hidden, QStringLiteral("\\pard ") + kBulletText + Hidden + QStringLiteral("\\par \\pard "));
    EXPECT_FALSE(hidden.contains(QStringLiteral("Geheim")));
    // No spouse: with children "aus Ehen-Memo" the marriage text names her, first word bold.
    onMarriage(17, 5);
    // Spouse number 0 means nobody is linked. With this choice the text of the marriage memo is
    // taken: "Müller" becomes bold and the rest is left as typed.
    options.set(mopt::KindGrp, 1);
    EXPECT_EQ(HouseBookBlock(*ctx, 0, 5, DateValue{}, 5, &written, nullptr),
              QStringLiteral("\\pard ") + kBulletText + QStringLiteral("{\\b Müller} Berta *01.02.1880\\par "));
    // Without that choice nothing is known of the spouse, and the whole block is empty, without a
    // bullet or an empty paragraph.
    options.set(mopt::KindGrp, 0);
    EXPECT_EQ(HouseBookBlock(*ctx, 0, 5, DateValue{}, 5, &written, nullptr), QString());
}

TEST_F(FamilyBookTest, SpouseWrittenBeforeRefersToTheEarlierBlock) {
    // Karl was written in block 1; block 2 is his marriage with Berta.
    onMarriage(1, 4);
    // Set to false this time, because a reference to an earlier block must report the person as
    // already written.
    bool written = false;
    // The option changes only the wording: ", siehe 1." in one book and " [1]." in the other. The
    // number is Karl's entry in the work table, not the block now being written.
    options.set(fbopt::mHBuch, true);
    EXPECT_EQ(HouseBookBlock(*ctx, 1, 4, DateValue{}, 2, &written, nullptr),
              QStringLiteral("\\pard ") + kBulletText + QStringLiteral("{\\b Brunn} Karl, siehe {\\b 1}.\\par \\pard "));
    EXPECT_TRUE(written);
    options.set(fbopt::mHBuch, false);
    written = false;
    EXPECT_EQ(HouseBookBlock(*ctx, 1, 4, DateValue{}, 2, &written, nullptr),
              QStringLiteral("\\pard ") + kBulletText + QStringLiteral("{\\b Brunn} Karl [{\\b 1}].\\par \\pard "));
    EXPECT_TRUE(written);
    EXPECT_EQ(workLfd(1), 1);  // the earlier block stays the person's block
    EXPECT_EQ(ctx->person().PN, 1);
}

TEST_F(FamilyBookTest, SpouseWrittenTheFirstTimeKeepsTheBlockNumber) {
    // Berta's number in the work table is 0, so this is her first appearance. The call must write
    // her in full and store the block number for later references.
    onMarriage(13, 4);
    bool written = true;
    const QString text = HouseBookBlock(*ctx, 13, 4, DateValue{}, 2, &written, nullptr);
    EXPECT_FALSE(written);
    // Her parts are empty: the paragraph end after the life data is trimmed, the block ended
    // with a line break, and that becomes the paragraph end.
    EXPECT_EQ(text, QStringLiteral("\\pard ") + kBulletText + QStringLiteral("{\\b Klein} Berta, ") + P("*_1860") +
                        QStringLiteral(".\r\n\\par "))
        << text.toStdString();
    // The 2 is the block number passed to the call. It replaces the 0 from SetUp, and the last
    // part of this test relies on it.
    EXPECT_EQ(workLfd(13), 2);
    // The person's parts follow the life data (here the godparent field).
    options.set(mopt::mPatF, true);
    onMarriage(4, 2);
    // Rosa has no row in the work table and is still written in full. With mPatF on, the godparent
    // field follows as a paragraph of its own after the life data.
    const QString rosa = HouseBookBlock(*ctx, 5, 2, DateValue{}, 1, &written, nullptr);
    EXPECT_TRUE(rosa.contains(P("*_1845") + QStringLiteral(".\\par \\pard {\\i Paten: }Maria Weber."))) << rosa.toStdString();
    // A second block with her refers back.
    written = false;
    options.set(fbopt::mHBuch, true);
    // Block 3 is being written, but the text points to 2, the number stored by the first call, so
    // the first block wins for good.
    EXPECT_TRUE(HouseBookBlock(*ctx, 13, 9, DateValue{}, 3, &written, nullptr).contains(QStringLiteral(", siehe {\\b 2}.")));
    EXPECT_TRUE(written);
}

TEST_F(FamilyBookTest, ParentsInlineNameTheBlockOrTheParents) {
    // Hans is a child of block 1.
    EXPECT_EQ(FamilyBookParentsInline(*ctx, 3, DateValue{}, nullptr), QStringLiteral(" <{\\b 1}>"));
    // Emma is no child of a block: her parents by name.
    const QString emma = FamilyBookParentsInline(*ctx, 6, DateValue{}, nullptr);
    // The marriage of Otto and Rosa has no block, so both names are printed inside the same angle
    // brackets that otherwise hold the block number.
    EXPECT_TRUE(emma.startsWith(QStringLiteral(" <"))) << emma.toStdString();
    EXPECT_TRUE(emma.endsWith(QStringLiteral(">")));
    EXPECT_TRUE(emma.contains(QStringLiteral("Otto")) && emma.contains(QStringLiteral(" und ")) && emma.contains(QStringLiteral("Rosa")))
        << emma.toStdString();
    // The parents had to be looked up on the way. Afterwards the current person must be the child
    // again, since the caller goes on with that entry.
    EXPECT_EQ(ctx->person().PN, 6);
    // A hidden father is the placeholder.
    const QString jakob = FamilyBookParentsInline(*ctx, 16, DateValue{}, nullptr);
    // Eva stands in the father's place, and being hidden she is replaced before the " und ", so
    // that the mother can still be given.
    EXPECT_TRUE(jakob.startsWith(QStringLiteral(" <") + Hidden + QStringLiteral(" und "))) << jakob.toStdString();
    EXPECT_FALSE(jakob.contains(QStringLiteral("Geheim")) || jakob.contains(QStringLiteral("Eva")));
}

TEST_F(FamilyBookTest, ParentsReferenceTheirBlock) {
    // Both parents head block 1: one reference.
    EXPECT_EQ(FamilyBookParentsRef(*ctx, 3, 5, nullptr), QStringLiteral(" <{\\b 1}>"));
    // Here each parent is looked up among the heads of blocks. Otto and Rosa head none, so their
    // names are given.
    const QString emma = FamilyBookParentsRef(*ctx, 6, 5, nullptr);
    EXPECT_TRUE(emma.contains(QStringLiteral("Otto")) && emma.contains(QStringLiteral(" und ")) && emma.contains(QStringLiteral("Rosa")))
        << emma.toStdString();
    // The two parents are treated separately: the hidden one gives the placeholder and Anna gives
    // block 1.
    const QString jakob = FamilyBookParentsRef(*ctx, 16, 5, nullptr);
    EXPECT_TRUE(jakob.startsWith(QStringLiteral(" <") + Hidden + QStringLiteral(" und {\\b 1}>"))) << jakob.toStdString();
    // Peter has no parents entered. The result is empty rather than an empty pair of brackets.
    EXPECT_EQ(FamilyBookParentsRef(*ctx, 11, 5, nullptr), QString());
    // A father's number without a person in the database.
    EXPECT_EQ(FamilyBookParentsRef(*ctx, 18, 5, nullptr), QStringLiteral(" <") + Hidden + QStringLiteral(">"));
    // With only a father's number there is no " und ", and both functions must agree on the
    // placeholder for a number that leads nowhere.
    EXPECT_EQ(FamilyBookParentsInline(*ctx, 18, DateValue{}, nullptr), QStringLiteral(" <") + Hidden + QStringLiteral(">"));
}

// ------------------------------------------------------------------------------ other marriages

TEST_F(FamilyBookTest, OtherMarriagesAsBlockLinksOrPhrases) {
    struct Case {
        int except;
        bool withBlocks;
        const char* expected;
    };
    // The except value is the marriage to leave out, and 0 leaves out none. Karl's divorce and
    // engagement records never show up here, as the third case proves: just his two marriages are
    // listed.
    const Case cases[] = {
        {4, true, "[{\\b 1}]"},
        {0, true, "[{\\b 1}, {\\b 2}]"},
        // Without blocks: the marriage sign and the marriage text, no full stop.
        {0, false, "oo_1/1_K_12.05.1875_in_Neustadt, oo_2/1_1890"},
        {1, false, "oo_2/1_1890"},
    };
    for (const Case& k : cases) {
        // The function chooses its form by whether ctx has a block table. Without one there is
        // nothing to link to, so the marriages are written out.
        ctx->blockTable = k.withBlocks ? blockTable_.get() : nullptr;
        EXPECT_EQ(FamilyBookOtherMarriages(*ctx, 1, k.except, 2, false, QStringLiteral("m"), nullptr), P(k.expected))
            << k.except << k.withBlocks;
        EXPECT_EQ(ctx->person().PN, 1);
    }
    // A block not shown (after the cut-off year).
    blocks({{-1111, 4, 0, 1, 13}});
    // Leaving out marriage 1 leaves marriage 4, whose block has a negative number. The marriage is
    // still mentioned, but with -/- in place of that number.
    EXPECT_EQ(FamilyBookOtherMarriages(*ctx, 1, 1, 2, false, QStringLiteral("m"), nullptr), QStringLiteral("[{\\b -/-}]"));
}

// ------------------------------------------------------------------------------ single persons

TEST_F(FamilyBookTest, SinglePersonNumbers) {
    struct Case {
        bool show;
        bool bookmarks;
        bool pages;
        int pn;
        const char* expected;
    };
    // Only a person in the work table who is neither spouse nor child of a block gets a number.
    // The bookmark is built from the person number and the visible text from the single number,
    // hence "P11" around 7 for Peter.
    const Case cases[] = {
        {true, false, false, 11, "{\\b 7}"},
        {false, false, false, 11, ""},  // single persons not shown
        {true, false, false, 3, ""},    // a child of a block
        {true, false, false, 1, ""},    // a spouse with marriages
        {true, false, false, 99, ""},   // not in the book
        {true, true, false, 11, "{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"P11\" }}{\\fldrslt {{\\b 7}}}}"},
        {true, false, true, 11, "{\\b 7} (S.{\\field{\\*\\fldinst  PAGEREF \"P11\" }{\\fldrslt }})"},
    };
    for (const Case& k : cases) {
        options.set(fbopt::mEinz5, k.show);
        options.set(opt::mBmk, k.bookmarks);
        options.set(opt::mPageRef, k.pages);
        EXPECT_EQ(SinglePersonNumberLink(*ctx, k.pn), QString::fromUtf8(k.expected)) << k.pn << k.show << k.bookmarks;
    }
    // The loop ends with page references on, so the options are set back before the plain numbers
    // are checked.
    options.set(opt::mBmk, false);
    options.set(opt::mPageRef, false);
    options.set(fbopt::mEinz5, true);
    // This function prints the number it is given and does not look it up: 4 appears although
    // Peter's row says 7. A number of 0 gives nothing.
    EXPECT_EQ(FamilyBookNumberLink(*ctx, 11, 4), QStringLiteral("{\\b 4}"));
    EXPECT_EQ(FamilyBookNumberLink(*ctx, 11, 0), QString());
    options.set(opt::mBmk, true);
    EXPECT_EQ(FamilyBookNumberLink(*ctx, 0, 4), QStringLiteral("{\\b 4}"));  // no person, no link
    // The option for single persons also overrides a number the caller has passed.
    options.set(fbopt::mEinz5, false);
    EXPECT_EQ(FamilyBookNumberLink(*ctx, 11, 4), QString());
}

TEST_F(FamilyBookTest, HiddenSinglePersonKeepsOnlyItsNumber) {
    // Eva has no row in the work table, so the 8 must come from the block on which the table
    // stands.
    onBlock(8);
    // A key as a family block leaves it behind. The entry of a single person must clear it, or the
    // index would send this person to block 2.
    report->CurrentIndexKey = QStringLiteral(" [{\\b 2}]");
    const QString text = FamilyBookPartnerEntry(*ctx, 12, nullptr);
    EXPECT_EQ(text, QStringLiteral("{\\b 8} {\\b ") + Hidden + QStringLiteral("}"));
    EXPECT_TRUE(report->CurrentIndexKey.isEmpty());
    // With this option a hidden person is named, in brackets, but the text still ends after the
    // name: no date is given away.
    options.set(opt::mPersName, true);
    const QString named = FamilyBookPartnerEntry(*ctx, 12, nullptr);
    EXPECT_EQ(named, QStringLiteral("{\\b 8} ({\\b Geheim} Eva)"));
}

TEST_F(FamilyBookTest, SinglePersonEntryBeginsWithItsNumber) {
    onBlock(7);
    // Turns on the bookmark in front of the entry. It is the same "P11" that the links of
    // SinglePersonNumberLink jump to, so the two names must stay equal.
    options.set(opt::mBmk, true);
    const QString text = FamilyBookPartnerEntry(*ctx, 11, nullptr);
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\\*\\bkmkstart P11}{\\*\\bkmkend P11}{\\b 7} {\\b Nagel} Peter")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(", ") + P("*_1860") + QStringLiteral("."))) << text.toStdString();
    EXPECT_TRUE(report->CurrentIndexKey.isEmpty());
    EXPECT_EQ(ctx->person().PN, 11);
}

TEST_F(FamilyBookTest, PartnersChildrenAtTheFirstOccurrenceOnly) {
    // Peter (single number 7) and Klara (single number 9) have one child.
    options.set(mopt::KdSelGrp, 1);
    int n = 0;
    EXPECT_EQ(FamilyBookPartnerChildren(*ctx, 11, 14, 14, nullptr, &n), QStringLiteral(" siehe bei [{\\b 7}]"));
    // The count is given even when only the reference is printed, so the caller can still choose
    // the heading for one child.
    EXPECT_EQ(n, 1);
    const QString max = kFormat + QStringLiteral("{\\b Nagel} Max, ") + P("*_1891");
    EXPECT_EQ(FamilyBookPartnerChildren(*ctx, 11, 11, 14, nullptr, &n), max);
    // Without that choice the list is repeated under both parents, and Klara's entry gets the same
    // text as Peter's.
    options.set(mopt::KdSelGrp, 0);
    EXPECT_EQ(FamilyBookPartnerChildren(*ctx, 11, 14, 14, nullptr, &n), max);
    EXPECT_EQ(ctx->person().PN, 14);
}

TEST_F(FamilyBookTest, PartnerAndChildrenBlockOfTheFamilyBook) {
    options.set(mopt::KdSelGrp, 1);
    // The block puts the indent and the heading in front of what FamilyBookPartnerChildren
    // returns, and adds the paragraph end. The heading is in the singular for one child, also when
    // only a reference follows.
    const QString oneChild = QStringLiteral("\\fi-142\\li142\\widctlpar ") + QStringLiteral("{\\i Kind: }");
    EXPECT_EQ(reports::entries::PartnerAndChildrenBlock(*ctx, 11, QStringLiteral("m"), 1, false, 5, nullptr),
              oneChild + kFormat + QStringLiteral("{\\b Nagel} Max, ") + P("*_1891") + QStringLiteral("\\par "));
    EXPECT_EQ(reports::entries::PartnerAndChildrenBlock(*ctx, 14, QStringLiteral("f"), 1, false, 5, nullptr),
              oneChild + QStringLiteral(" siehe bei [{\\b 7}]\\par "));
    // No children.
    EXPECT_EQ(reports::entries::PartnerAndChildrenBlock(*ctx, 10, QStringLiteral("f"), 1, false, 5, nullptr),
              QStringLiteral("{\\i Kinder: } - \\par "));
}

// ------------------------------------------------------------------------------ family block head

TEST_F(FamilyBookTest, MarriageEntryHead) {
    // The entry needs both positions: the block table gives the leading number and the marriage
    // table gives the date and place.
    onBlock(1);
    onMarriage(1, 1);
    DateValue date;
    const QString head = FamilyBookMarriageEntry(*ctx, 1, 2, 2, &date, nullptr);
    EXPECT_EQ(head, QStringLiteral("{\\b 1} Ehe:") + P("_1/1_K_12.05.1875_in_Neustadt") + QStringLiteral("\r\n\\line "));
    // The head also leaves the reference to its block as the key for index entries, so that
    // persons written after it are filed under block 1.
    EXPECT_EQ(report->CurrentIndexKey, QStringLiteral(" [{\\b 1}]"));
    // The value counts in years, with the day as a fraction, so 12.05.1875 must lie between the
    // two whole numbers.
    EXPECT_GT(date.Value, 1875.0);
    EXPECT_LT(date.Value, 1876.0);
    options.set(opt::mBmk, true);
    // Both tables are set again, so that the second call does not depend on where the first one
    // left them. The marriage date is optional, and null is passed for it here.
    onBlock(1);
    onMarriage(1, 1);
    EXPECT_TRUE(FamilyBookMarriageEntry(*ctx, 1, 2, 2, nullptr, nullptr)
                    .startsWith(QStringLiteral("{\\*\\bkmkstart E1}{\\*\\bkmkend E1}{\\b 1} Ehe:")));
}

TEST_F(FamilyBookTest, MarriageEntryWithFurtherEvents) {
    options.set(opt::mPart, true);
    onBlock(1);
    onMarriage(1, 1);
    // The option mPart adds the couple's other records, the engagement and the divorce, below the
    // head under a heading of their own.
    const QString head = FamilyBookMarriageEntry(*ctx, 1, 2, 2, nullptr, nullptr);
    const QString events = QStringLiteral("{\\i Ergänzungen zu Ehen und Partnerschaften: }\\par ");
    ASSERT_TRUE(head.contains(events)) << head.toStdString();
    // The engagement without the marriage sign, the divorce with its own sign; the partner is
    // not named again.
    EXPECT_TRUE(head.contains(P("V_01.01.1874.") + QStringLiteral("\r\n\\line "))) << head.toStdString();
    EXPECT_TRUE(head.contains(P("o|o_01.01.1880.") + QStringLiteral("\r\n\\line "))) << head.toStdString();
    // The search covers only the part from the heading on, since the rule concerns the events and
    // not the head. The ASSERT above guarantees that the heading is found, so mid() begins there.
    EXPECT_FALSE(head.mid(head.indexOf(events)).contains(QStringLiteral("Weber")));
    // Otto and Rosa have their one marriage and no further records, so even the heading is left
    // out.
    EXPECT_EQ(FamilyBookMarriageEvents(*ctx, 4, 5, QStringLiteral("m"), nullptr), QString());
}

// ------------------------------------------------------------------------- references elsewhere

TEST_F(FamilyBookTest, ListReferencesOfOtherBuildersInTheFamilyBook) {
    struct Case {
        int pn;
        const char* expected;
    };
    // Each reference ends with a blank because it is put directly in front of a name. Without a
    // reference the blank is missing too, so the name does not move.
    const Case cases[] = {
        {1, "{\\b 1} "},   // husband of blocks 1 and 2: the first
        {2, "{\\b 1} "},   // wife of block 1
        {11, "{\\b 7} "},  // a single person
        {3, ""},           // a child without a block of his own
        {99, ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(reports::entries::PersonListRef(*ctx, k.pn, 5), QString::fromUtf8(k.expected)) << k.pn;
    // The search for the blocks leaves the block table where the book put it.
    onBlock(7);
    // The result does not matter here. Karl is chosen because finding his block 1 takes the search
    // away from row 7, so the position must be restored.
    reports::entries::PersonListRef(*ctx, 1, 5);
    EXPECT_EQ(blockTable_->fieldByName(f::MN).asInteger(), 7);
}

TEST_F(FamilyBookTest, MemoLineReferencesPointToTheBlocks) {
    db::TableDef k;
    k.add(f::PN, db::FieldType::Integer);
    k.add(f::Kek, db::FieldType::Number);
    k.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    auto numbers = makeTable(QStringLiteral("_KkScr.db"), k, {{{f::PN, 1}, {f::Kek, 0.0}}, {{f::PN, 12}, {f::Kek, 0.0}}});
    // Eva is put into this table on purpose: her line must stay unchanged because she is hidden,
    // not because her number is unknown.
    ctx->numberTable = numbers.get();
    at(3);
    // After an equals sign the mark is replaced by the list of blocks. Without one, as in the next
    // case, the mark stays and the list is added behind it with its own equals sign.
    QString line = QStringLiteral("1.) Karl = #P1");
    reports::sources::ResolveLineReference(*ctx, line, 5);
    EXPECT_EQ(line, QStringLiteral("1.) Karl  [{\\b 1}, {\\b 2}]"));
    line = QStringLiteral("1.) Karl #P1");
    reports::sources::ResolveLineReference(*ctx, line, 5);
    EXPECT_EQ(line, QStringLiteral("1.) Karl #P1 = [{\\b 1}, {\\b 2}]"));
    // The line speaks of another person than the entry in which it stands. Looking up Karl must
    // not change the current person.
    EXPECT_EQ(ctx->person().PN, 3);
    // A hidden person is not looked into.
    line = QStringLiteral("2.) Eva = #P12");
    reports::sources::ResolveLineReference(*ctx, line, 5);
    EXPECT_EQ(line, QStringLiteral("2.) Eva = #P12"));
    // The table is a local object and is deleted at the end of this test, so the pointer in ctx
    // must not outlive it.
    ctx->numberTable = nullptr;
}

// ------------------------------------------------------------------------------ person line

TEST_F(FamilyBookTest, PersonLines) {
    struct Case {
        int pn;
        const char* expected;
    };
    const QString dagger = kDaggerText;
    // The dagger is written as its three UTF-8 bytes. A hex escape takes in every hex digit that
    // follows, so the underscore after \xA0 is needed to end it before the 02 of the date.
    const Case cases[] = {
        // Single person 7 with occupation; the marked marriage without a block of its own.
        {11, "{\\b 7} {\\b Nagel} Peter oo_1890 Bauer *_1860"},
        // Not in the book's work table: still the marriage; baptism and burial only.
        {9, "{\\b Kurz} Fritz oo_1825 *_05.04.1801 \xE2\x80\xA0_02.01.1870"},
        {10, "{\\b Alt} Maria oo_1825"},  // birth withheld, "lebte" no occupation
        {12, "***Datenschutz!***"},                                     // hidden
        {99, ""},                                                       // not in the database
    };
    for (const Case& k : cases) {
        EXPECT_EQ(FamilyBookPersonLine(*ctx, k.pn), P(k.expected)) << k.pn;
    }
    // A spouse's line names the blocks of the marriages.
    EXPECT_EQ(FamilyBookPersonLine(*ctx, 1), P("{\\b Brunn} Karl [{\\b 1}, {\\b 2}] *_01.03.1850"));
    // Collecting the marriages must leave Karl as the current person for the code that goes on
    // after the line.
    EXPECT_EQ(ctx->person().PN, 1);
}

TEST_F(FamilyBookTest, MarriagePhraseNamesThePartnersSinglePersonNumber) {
    // Peter's wife Klara is single person 9 of the book: her number leads her name.
    onMarriage(11, 6);
    // The call receives this variable by reference and may change it, so it is set to 0 again
    // before the second call.
    int last = 0;
    const QString phrase = reports::entries::EheEvent(*ctx, QStringLiteral("m"), 1, last, 11, reports::phrases::listkind::FamilyBook,
                                                      false, nullptr);
    EXPECT_TRUE(phrase.contains(QStringLiteral("{\\b 9} "))) << phrase.toStdString();
    // indexOf gives -1 for a text that is missing, and -1 would pass as being before the name. The
    // check above, that the number is there at all, is therefore needed for this comparison to
    // mean anything.
    EXPECT_LT(phrase.indexOf(QStringLiteral("{\\b 9} ")), phrase.indexOf(QStringLiteral("Klara"))) << phrase.toStdString();
    // Without single-person numbers in the book, none.
    options.set(fbopt::mEinz5, false);
    // Goes back to the same marriage, so that the option is the only difference between the two
    // calls.
    onMarriage(11, 6);
    last = 0;
    EXPECT_FALSE(reports::entries::EheEvent(*ctx, QStringLiteral("m"), 1, last, 11, reports::phrases::listkind::FamilyBook, false,
                                            nullptr)
                     .contains(QStringLiteral("{\\b 9}")));
}
