// The slot array and the slot texts: positions and numbers of a load, the privacy filter,
// the choice of birth, baptism and occupation, unknown and impossible parents, and the texts
// each slot prints.

#include "chartfixture.h"

namespace lopt = lists::options;

#include "charts/ancestortables.h"
#include "charts/chartline.h"
#include "reports/phrases/phraseoptions.h"
#include "settings/chartlines.h"

using namespace chartstest;

namespace {

// The array is built on the first call of slotArray(), so a test can write its rows and set its
// options before anything reads them. Later calls return the same array, so a second load in one
// test runs over whatever the first one left in it.
class SlotTest : public ChartTest {
protected:
    charts::AncestorSlotArray& slotArray() {
        if (!slots_) slots_ = std::make_unique<charts::AncestorSlotArray>(*database, report->options());
        return *slots_;
    }
    std::unique_ptr<charts::AncestorSlotArray> slots_;
};

}  // namespace

// A slot s lies in generation g where 2^g <= s < 2^(g+1), and its number is start * 2^g + (s -
// 2^g). With start 6, slot 3 gets 6 * 2 + 1 = 13 and slot 15 gets 6 * 8 + 7 = 55. The persons sit
// by slot, whatever the start number is.
TEST_F(SlotTest, AStartNumberNumbersEveryPositionAndAProbandAloneLeavesThemEmpty) {
    allFamilies();
    ASSERT_TRUE(slotArray().LoadAncestorTable(1, 4, 0, 6));
    EXPECT_EQ(slotArray().Kek[1], 6);
    EXPECT_EQ(slotArray().Kek[2], 12);
    EXPECT_EQ(slotArray().Kek[3], 13);
    EXPECT_EQ(slotArray().Kek[15], 6 * 8 + 7);
    EXPECT_EQ(slotArray().Persons[2], 2);
    EXPECT_EQ(slotArray().Persons[3], 3);
    EXPECT_TRUE(slotArray().occupied(15));

    // This load reuses the array filled just above, where slot 15 was occupied. Person 301 has no
    // parents on record, so slots 2 to 15 must come out empty again.
    ASSERT_TRUE(slotArray().LoadAncestorTable(301, 4, 0, 5));
    EXPECT_TRUE(slotArray().occupied(1));
    for (int s = 2; s <= 15; ++s) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(slotArray().occupied(s));
        EXPECT_EQ(slotArray().RecordSlot[static_cast<size_t>(s)], 0);
    }
    // Numbers are given to empty slots too, as the tables print them there: 5 * 2 = 10 for slot 2
    // and 5 * 8 + 7 = 47 for slot 15.
    EXPECT_EQ(slotArray().Kek[2], 10);
    EXPECT_EQ(slotArray().Kek[15], 47);
    // Positions beyond the loaded generations are never occupied, whatever an earlier load left.
    EXPECT_FALSE(slotArray().occupied(16));
}

TEST_F(SlotTest, UnknownAndImpossibleParentsEndTheirBranch) {
    writeFamily({{1, 99, 3, "m", "Kern", "Max", "1900.01.01"},   // father 99 names nobody
                 {3, 1, 0, "f", "Lang", "Anna", "1870.01.01"}},  // the mother's father is her son
                {});
    open();
    // Slot 3 is the mother, slot 6 her father and slot 12 his father. Person 3 names person 1 as
    // her father, so slot 6 would hold the proband again; if it were filled, the walk would go
    // round the same two persons up to the last generation.
    ASSERT_TRUE(slotArray().LoadAncestorTable(1, 5, 0, 1));
    EXPECT_FALSE(slotArray().occupied(2));
    EXPECT_EQ(slotArray().RecordSlot[2], 0);
    EXPECT_TRUE(slotArray().occupied(3));
    EXPECT_FALSE(slotArray().occupied(6)) << "a person who is his own ancestor ends the branch";
    EXPECT_FALSE(slotArray().occupied(12));
    // The branch ended at slot 6, yet slot 12 below it still has its number.
    EXPECT_EQ(slotArray().Kek[12], 12);
}

TEST_F(SlotTest, AStartNumberWhoseAncestorsPassTheExactRangeIsRefused) {
    // Up to 2^53 a double holds each whole number exactly; above it neighbouring numbers fall
    // together, and a father and a mother could get the same one.
    const double limit = 9007199254740992.0;  // 2^53
    struct Case {
        double k0;
        int generations;
        bool fits;
    };
    // The largest number of a table is k0 * 2^(n-1) + 2^(n-1) - 1 for n generations. With 2^46 - 1
    // and 7 generations that is 2^52 - 1, which fits; with 2^47 it is 2^53 + 63, which does not. A
    // start number equal to the limit is refused even for a single generation.
    const Case cases[] = {
        {1, 7, true},
        {std::ldexp(1.0, 46) - 1, 7, true},  // the last mother is 2^52 + ... below 2^53
        {std::ldexp(1.0, 47), 7, false},
        {std::ldexp(1.0, 52), 1, true},
        {std::ldexp(1.0, 53), 1, false},
        {2.5, 4, false},  // no whole number
    };
    for (const Case& c : cases)
        EXPECT_EQ(charts::AncestorSlotArray::StartNumberFits(c.k0, c.generations, limit), c.fits)
            << c.k0 << " " << c.generations;

    allFamilies();
    // With five generations the last row begins at 2^50 * 16 = 2^54, past the limit, so the load
    // itself refuses and does not rely on the menu's check.
    EXPECT_FALSE(slotArray().LoadAncestorTable(1, 5, 0, std::ldexp(1.0, 50)));
    // From the menu: a message before any file is chosen.
    EXPECT_FALSE(charts::RunAncestorTableItem(*database, *report, user, 1, std::ldexp(1.0, 50), 5, QStringLiteral("Gross")));
    // The refusal comes before any output: no report file is left behind, and the user is told
    // that the number is too large.
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("Gross_AT.rtf")));
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("zu groß"))) << user.messages().last().toStdString();
}

TEST_F(SlotTest, ASuppressedPersonShowsOnlyThePlaceholder) {
    allFamilies();
    // The year in Edit1 counts as hidden: with 1900, the person born in 1900 is suppressed and the
    // one of 1875 is not.
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1900"));
    ASSERT_TRUE(slotArray().LoadAncestorTable(101, 4, 1, 1));  // 101 (1930) and 102 (1900) hidden
    const charts::SlotRecord& r = slotArray().record(1);
    EXPECT_FALSE(r.Visible);
    EXPECT_EQ(r.FName, QStringLiteral("***Datenschutz!***"));
    EXPECT_TRUE(r.VName.isEmpty());
    EXPECT_TRUE(r.BirthText.isEmpty());
    EXPECT_TRUE(r.BirthPlace.isEmpty());
    EXPECT_EQ(r.BirthValue.Value, 0);
    // Slot 5 is the mother of slot 2. The father in slot 2 is hidden himself, but hiding a person
    // does not end the branch, so his mother is still loaded and shown.
    EXPECT_TRUE(slotArray().record(4 + 1).Visible) << "the grandmother of 1875 is shown";

    charts::ChartLine line;
    charts::SlotTexts texts(slotArray(), line);
    EXPECT_EQ(texts.AtSlotNameText(1), QStringLiteral("1 ***Datenschutz!***& "));
    // The sign keeps a blank after it here, while an unoccupied slot prints " *" without one. A
    // hidden person is thus an occupied slot whose texts are empty.
    EXPECT_EQ(texts.AtSlotBirthLine(1), QStringLiteral(" * "));
    EXPECT_EQ(texts.AtSlotReligionText(1), QStringLiteral("."));

    options.set(reports::options::mPersName, true);
    // This load differs from the first in its third argument, now 0, and in mPersName. One pair of
    // parentheses spans both name fields: it opens in the surname and closes in the given name, so
    // code that prints one field alone shows half a pair.
    ASSERT_TRUE(slotArray().LoadAncestorTable(101, 4, 0, 1));
    EXPECT_EQ(slotArray().record(1).FName, QStringLiteral("(Adler"));
    EXPECT_EQ(slotArray().record(1).VName, QStringLiteral("Paul)"));
}

TEST_F(SlotTest, BirthBaptismOccupationAndCountsAreChosenAsTheTablesPrintThem) {
    person(1, {{f::FName, QStringLiteral("Obermüller-Schwarzenbergerwaldh")},  // 31 characters
               {f::VName, QStringLiteral("Max")},
               {f::Vater, 2},
               {f::Mutter, 3},
               {f::GebDat, QStringLiteral("1890.02.03")},
               {f::GD, QStringLiteral("G")},  // withheld: the baptism stands in
               {f::TaufDat, QStringLiteral("1890.02.09")},
               {f::TaufOrt, QStringLiteral("Kirchdorf")},
               {f::GebOrt, QStringLiteral("Adorf")}});
    person(2, {{f::FName, QStringLiteral("Kern")}, {f::GebOrt, QStringLiteral("Berg")}});
    person(3, {{f::FName, QStringLiteral("Lang")}, {f::Geschl, QStringLiteral("f")}, {f::BestDat, QStringLiteral("1950.01.01")}});
    // All three phases carry the mark "X", so the mark alone does not decide. A text beginning
    // with "lebt" and a phase of the kind "WOH" are passed over, which leaves "Bauer" for person 1
    // and nothing for person 2.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                            {{{f::PN, 1}, {f::Folge, 1}, {f::Vorzug, QStringLiteral("X")}, {f::Lebensph, QStringLiteral("Bauer")}},
                             {{f::PN, 1}, {f::Folge, 2}, {f::Vorzug, QStringLiteral("X")}, {f::Lebensph, QStringLiteral("lebt in Adorf")}},
                             {{f::PN, 2}, {f::Folge, 1}, {f::Vorzug, QStringLiteral("X")}, {f::Art, QStringLiteral("WOH")},
                              {f::Lebensph, QStringLiteral("Berg")}}});
    kekule(1, 1);
    kekule(2, 2);
    kekule(3, 3);
    // Person 3 holds two numbers, 3 and 7. That gives the count 2 in the record and the "3/2"
    // before her name, the slot's number followed by the count.
    kekule(7, 3);
    open();
    ASSERT_TRUE(slotArray().LoadAncestorTable(1, 3, 0, 1));
    const charts::SlotRecord& p = slotArray().record(1);
    // The 31 characters of the surname are cut to 30, so the final "h" is lost.
    EXPECT_EQ(p.FName, QStringLiteral("Obermüller-Schwarzenbergerwald"));
    // Kind 2 is the baptism standing in for the birth. Text, place and sign all follow the kind:
    // the place is Kirchdorf and not the birth place Adorf, and the line begins with "~".
    EXPECT_EQ(p.BirthKind, 2);
    EXPECT_TRUE(p.BirthText.contains(QStringLiteral("1890"))) << p.BirthText.toStdString();
    EXPECT_EQ(p.BirthPlace, QStringLiteral("Kirchdorf"));
    EXPECT_EQ(p.Occupation, QStringLiteral("Bauer")) << "a phase beginning with \"lebt\" is no occupation";
    const charts::SlotRecord& father = slotArray().record(2);
    // Kind 3 is a person without a birth or baptism date. The text stays empty, but the birth
    // place is still given.
    EXPECT_EQ(father.BirthKind, 3);
    EXPECT_TRUE(father.BirthText.isEmpty());
    EXPECT_EQ(father.BirthPlace, QStringLiteral("Berg"));
    EXPECT_TRUE(father.Occupation.isEmpty()) << "a residence is no occupation";
    // She has a burial date and no death date, so the burial stands in as kind 2 and the line
    // begins with "b".
    EXPECT_EQ(slotArray().record(3).DeathKind, 2);
    EXPECT_EQ(slotArray().record(3).KekCount, 2);

    charts::ChartLine line;
    charts::SlotTexts texts(slotArray(), line);
    EXPECT_TRUE(texts.AtSlotBirthLine(1).startsWith(QStringLiteral(" ~"))) << texts.AtSlotBirthLine(1).toStdString();
    EXPECT_TRUE(texts.AtSlotDeathLine(3).startsWith(QStringLiteral(" b")));
    EXPECT_TRUE(texts.AtSlotNameText(3).startsWith(QStringLiteral("3/2 Lang"))) << texts.AtSlotNameText(3).toStdString();
}

TEST_F(SlotTest, EmptyPositionsPrintTheirNumberAndTheBlankSigns) {
    allFamilies();
    ASSERT_TRUE(slotArray().LoadAncestorTable(101, 5, 0, 1));
    charts::ChartLine line;
    charts::SlotTexts texts(slotArray(), line);
    struct Case {
        int slot;
        const char* name;
        const char* religion;
        const char* birth;
        const char* death;
        const char* marriage;
    };
    // 3 (mother) unknown; 2 known without a wife: the bare marriage sign; 4 unknown father
    // of 102; 17 beyond the sixteen numbered dots.
    const Case cases[] = {
        {3, "3 ", ".", " *", " \u2020", nullptr},
        {2, nullptr, nullptr, nullptr, nullptr, "oo"},
        {4, "4 ", ".", " *", " \u2020", "oo"},
        {17, "17 ", "", " *", " \u2020", nullptr},
    };
    // A null entry in a case means that this text is not checked for the slot, not that it is
    // expected to be empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        if (c.name) {
            EXPECT_EQ(texts.AtSlotNameText(c.slot), QString::fromUtf8(c.name));
        }
        if (c.religion) {
            EXPECT_EQ(texts.AtSlotReligionText(c.slot), QString::fromUtf8(c.religion));
        }
        if (c.birth) {
            EXPECT_EQ(texts.AtSlotBirthLine(c.slot), QString::fromUtf8(c.birth));
        }
        if (c.death) {
            EXPECT_EQ(texts.AtSlotDeathLine(c.slot), QString::fromUtf8(c.death));
        }
        if (c.marriage) {
            EXPECT_EQ(texts.AtSlotMarriageText(c.slot), QString::fromUtf8(c.marriage));
        }
    }
}

TEST_F(SlotTest, MarriagesOfCouplesAndOfTheProband) {
    allFamilies();
    ASSERT_TRUE(slotArray().LoadAncestorTable(1, 4, 0, 1));
    charts::ChartLine line;
    // The marriage of a couple is printed at the father's slot, the even one, so slot 2 carries
    // the parents' marriage.
    charts::SlotTexts texts(slotArray(), line);
    // The father's second marriage (to the mother) is the couple's; its ordinals name it.
    const QString parents = charts::ChartTextToPlain(texts.AtSlotMarriageText(2));
    EXPECT_TRUE(parents.startsWith(QStringLiteral("oo"))) << parents.toStdString();
    EXPECT_TRUE(parents.contains(QStringLiteral("1888"))) << parents.toStdString();
    EXPECT_TRUE(parents.contains(QStringLiteral("2"))) << "the father's second marriage";
    // The proband has no partner slot: his own marked marriage.
    const QString own = charts::ChartTextToPlain(texts.AtSlotMarriageText(1));
    EXPECT_TRUE(own.contains(QStringLiteral("1915"))) << own.toStdString();
}

TEST(ChartLineTest, DataTextNeverBecomesLinesMarksOrBrokenRtf) {
    charts::ChartLine line;
    int next = 0;
    // The text passed through ChartDataText is plain data, whose bar and "&" must not act as chart
    // signs; the "&" appended afterwards is the chart's own. The 23 data characters and that sign
    // take 24 columns, so the next free column is 25.
    line.PutChartText(1, 40, charts::ChartDataText(QStringLiteral("Müller {Co} \\ | $ & [x]")) + u'&', &next);
    EXPECT_EQ(next, 1 + 24);
    const QString rtf = line.ToRtf(false, 1, 128);
    // Braces and the backslash build RTF's own syntax, so they must be escaped, or a name with a
    // brace would open a group that is never closed.
    EXPECT_TRUE(rtf.contains(QStringLiteral("M\u00fcller \\{Co\\} \\\\ | $ & [x]"))) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\u9474"))) << "a data bar is no line";
    // The line's own pieces are drawn.
    line.put(60, line.vertical());
    line.put(61, line.cornerTopLeft());
    // 9474 and 9484 are the decimal code points of the vertical line and the upper left corner.
    // RTF wants a substitute character after each for readers without Unicode, here the bytes a6
    // and 2b.
    EXPECT_TRUE(line.ToRtf(false, 1, 128).contains(QStringLiteral("\\u9474\\'a6\\u9484\\'2b")));
}

TEST(ChartLineTest, PiecesAreCutAtTheirColumnAndOnlyTheLastLosesItsBlanks) {
    charts::ChartLine line;
    int next = 0;
    // Columns 5 to 9 hold five characters, so "fgh" is dropped, and the next piece may start at
    // column 10.
    line.PutChartText(5, 9, QStringLiteral("abcdefgh"), &next);
    EXPECT_EQ(line.text(1, 12), QStringLiteral("    abcde   "));
    EXPECT_EQ(next, 10);
    line.PutChartText(20, 24, QStringLiteral("12345"), &next);
    EXPECT_EQ(line.text(20, 24), QStringLiteral("12345")) << "a text of the column's width fills it";
    // The line ends at column 128. A piece that asks for 127 to 200 is cut there, so two of its
    // three characters remain.
    line.PutChartText(127, 200, QStringLiteral("xyz"), &next);
    EXPECT_EQ(line.text(127, 128), QStringLiteral("xy"));
    charts::ChartLine u;
    // The sign "°" stands for a blank inside a piece and comes out as one. With the last argument
    // true the trailing blanks go, so the underline ends with the name.
    u.PutChartText(1, 10, QStringLiteral("Max°Kern"));
    EXPECT_EQ(u.ToRtf(true, 1, 20, true), QStringLiteral("{\\ul Max Kern}"));
    charts::ChartLine middle;
    middle.PutChartText(1, 10, QStringLiteral("abc"));
    EXPECT_EQ(middle.ToRtf(false, 1, 12, false), QStringLiteral("abc") + QString(9, u' ')) << "a middle piece keeps its columns";
    charts::ChartLine blank;
    EXPECT_EQ(blank.ToRtf(false, 1, 3, true), QStringLiteral("   ")) << "an all-blank piece stays";
}

// A seven-generation table: the fathers' line reaches slot 32 and its parents 64 and 65, the
// mothers' line slot 127. Up to slot 63 a date is written as the options say (here in words,
// "um 1600"); from slot 64 on in the short letter form, without the place. The last slot of
// the seventh generation is loaded like every other.
TEST_F(SlotTest, FromSlotSixtyFourOnDatesAreWrittenInTheLetterFormAndSlot127IsLoaded) {
    // Each person number equals the slot it is meant for, so a wrong slot shows up at once as a
    // wrong person. All share one year, and the "u" in GD makes it "um 1600" when written in
    // words.
    const auto ancestor = [this](int pn, int father, int mother, const char* sex, const char* surname) {
        person(pn, {{f::FName, QString::fromUtf8(surname)},
                    {f::VName, QStringLiteral("Jörg")},
                    {f::Geschl, QString::fromLatin1(sex)},
                    {f::Vater, father},
                    {f::Mutter, mother},
                    {f::GebDat, QStringLiteral("1600")},
                    {f::GD, QStringLiteral("u")},
                    {f::GebOrt, QStringLiteral("Überlingen")}});
    };
    // Fathers: 1, 2, 4, 8, 16, 32, then 64 and 65. Mothers: 3, 7, 15, 31, 63, 127.
    for (int s = 1; s <= 16; s *= 2)
        ancestor(s, 2 * s, s == 1 ? 3 : 0, "m", "Kern");
    ancestor(32, 64, 65, "m", "Kern");
    ancestor(64, 0, 0, "m", "Alt");
    ancestor(65, 0, 0, "f", "Ast");
    // The mother of slot s is 2 * s + 1: the loop runs 3, 7, 15, 31, 63, and the last of these
    // names 127, who is written separately without parents.
    for (int s = 3; s <= 63; s = 2 * s + 1)
        ancestor(s, 0, 2 * s + 1, "f", "Mohr");
    ancestor(127, 0, 0, "f", "Öhler");
    open();
    options.set(reports::options::Unsch, true);
    // Seven generations give 2^7 - 1 = 127 slots, so 127 is the last index that must be filled.
    ASSERT_TRUE(slotArray().LoadAncestorTable(1, 7, 0, 1));
    charts::ChartLine line;
    charts::SlotTexts texts(slotArray(), line);

    const QString words = texts.AtSlotBirthLine(32);
    EXPECT_TRUE(words.contains(QStringLiteral("um 1600"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Überlingen"))) << words.toStdString();
    for (const int slot : {64, 65, 127}) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(slotArray().occupied(slot));
        const QString letters = texts.AtSlotBirthLine(slot);
        EXPECT_TRUE(letters.contains(QStringLiteral("1600"))) << letters.toStdString();
        EXPECT_FALSE(letters.contains(QStringLiteral("um "))) << letters.toStdString();
        EXPECT_FALSE(letters.contains(QStringLiteral("Überlingen"))) << letters.toStdString();
    }
    EXPECT_EQ(slotArray().Persons[127], 127);
    EXPECT_TRUE(texts.AtSlotNameText(127).startsWith(QStringLiteral("127 Öhler"))) << texts.AtSlotNameText(127).toStdString();
}
