// Automatic list templates: the ancestor walks by father, mother and name stems, and the
// descendant build from a list table with its generation guard.

#include "settings/templatefixture.h"

#include "platform/db/structure.h"

#include <QFileInfo>
#include <cmath>
#include <stdexcept>

using settings::TemplateKind;
using testsupport::PersonRow;
namespace f = familydb::fields;
namespace o = settings::options;

namespace {

// Four generations, person number = Kekule number of the proband 1. Every father carries
// his child's name except 4, who took another name ("Zorn"); 16 has only a mother of its
// own name.
const QList<PersonRow> kPedigree = {
    {1, 2, 3, "m", "Berg", "Karl"},   {2, 4, 5, "m", "Berg", "Otto"},    {3, 6, 7, "f", "Acker", "Anna"},
    {4, 8, 9, "m", "Zorn", "Paul"},   {5, 10, 11, "f", "Dorn", "Eva"},   {6, 12, 13, "m", "Acker", "Jan"},
    {7, 14, 15, "f", "Eich", "Ida"},  {8, 0, 0, "m", "Berg", "Till"},    {9, 0, 0, "f", "Fink", "Uta"},
    {10, 0, 0, "m", "Dorn", "Max"},   {11, 0, 0, "f", "Gans", "Ina"},    {12, 0, 0, "m", "Acker", "Leo"},
    {13, 0, 0, "f", "Hahn", "Pia"},   {14, 0, 0, "m", "Eich", "Tom"},    {15, 0, 0, "f", "Igel", "Ute"},
    {16, 0, 17, "m", "Ohm", "Kai"},   {17, 0, 0, "f", "Ohm", "Lia"},
};

}  // namespace

// Fixture for building ancestor templates from the pedigree above. Because person numbers equal
// Kekule numbers there, an expected list can be read as positions: the father of n is 2n and the
// mother 2n + 1.
class AncestorBuildTest : public TemplateTest {
protected:
    void SetUp() override {
        TemplateTest::SetUp();
        addPersons(kPedigree);
        open();
    }
    // Sets the options and the current person as the dialog would, presses the button and returns
    // the person numbers in template order. The entries are not cleared first, so a second call
    // meets what the first one left.
    QList<int> build(int kind, int depth, int start = 1, const QString& shownKekule = QString()) {
        set(o::LVGrp, kind);
        set(o::LVCtr, depth);
        state().CurrentPN = start;
        // Stands for the Kekule number shown on screen. An empty text makes the numbering begin at
        // 1.
        templates->shownKekuleText = [shownKekule] { return shownKekule; };
        autos->LstAutoBtnClick();
        return pns(TemplateKind::Ancestors);
    }
};

TEST_F(AncestorBuildTest, StemsOfEachKind) {
    struct Case {
        const char* what;
        int kind;
        int depth;
        int start;
        QList<int> expected;
    };
    // The order of the expected numbers is the order of the walk. With father stems the mother's
    // side comes first: 3, her mother 7, then 5 as the mother of father 2. With name stems 4
    // (Zorn) is entered above 2 (Berg), and 8 (Berg) again above 4.
    const Case cases[] = {
        {"father stems, depth 2: proband, mother, both grandmothers", 0, 2, 1, {1, 3, 7, 5}},
        {"father stems, depth 3 adds the great-grandmothers", 0, 3, 1, {1, 3, 7, 15, 13, 5, 11, 9}},
        {"mother stems, depth 2: proband, father, both grandfathers", 1, 2, 1, {1, 2, 4, 6}},
        {"name stems enter a parent where the name changes", 2, 53, 1, {1, 3, 7, 15, 13, 4, 5, 11, 8, 9}},
        {"a mother of the child's own name without a father enters nobody", 2, 53, 16, {16}},
        {"a proband without parents gives one entry", 0, 53, 8, {8}},
    };
    for (const Case& c : cases) {
        // Empties the template so that each case shows its own entries and nothing is appended to
        // the previous case.
        templates->LstClearBtnClick(TemplateKind::Ancestors);
        EXPECT_EQ(build(c.kind, c.depth, c.start), c.expected) << c.what;
        EXPECT_TRUE(user.messages().isEmpty()) << c.what;
        EXPECT_TRUE(store.databaseState().AncestorTemplateChanged);
        // A template marked as changed makes the next build ask a question first, so the mark is
        // taken back before the next case.
        store.databaseState().AncestorTemplateChanged = false;
    }
}

TEST_F(AncestorBuildTest, KekuleNumbersFollowTheShownNumber) {
    // With the proband at 5 the father stands at 2 * 5 = 10. He has no entry of his own here, but
    // his mother's number is counted through him: 2 * 10 + 1 = 21.
    build(0, 2, 1, "5");
    // Collected by person, so this test does not depend on the order of the entries.
    QMap<int, double> numbers;
    for (const QString& line : templates->entries(TemplateKind::Ancestors))
        numbers.insert(settings::EntryPN(line), settings::EntryKekule(line));
    // The proband stands at 5: its mother at 11, her mother at 23, the father's mother at 21.
    EXPECT_EQ(numbers, (QMap<int, double>{{1, 5}, {3, 11}, {7, 23}, {5, 21}}));
    // Without a shown number the proband is 1 and the entries carry the pedigree's numbers.
    templates->LstClearBtnClick(TemplateKind::Ancestors);
    store.databaseState().AncestorTemplateChanged = false;
    build(0, 3);
    // Holds because the pedigree gives each person his own Kekule number as person number;
    // changing the test data would break this comparison.
    for (const QString& line : templates->entries(TemplateKind::Ancestors))
        EXPECT_EQ(settings::EntryKekule(line), settings::EntryPN(line)) << line.toStdString();
}

TEST_F(AncestorBuildTest, KekuleLimitEndsTheLineAboveAndWarnsOnce) {
    // 2 to the power of 53 is the point up to which a double holds each whole number exactly.
    // Format 'f' with no decimals writes all digits instead of an exponent.
    const QString limit = QString::number(std::ldexp(1.0, 53), 'f', 0);
    // The parents' numbers would lie beyond the limit, so the proband stays the one entry. The
    // line ends there without an abort, and the message comes once, not once per parent.
    EXPECT_EQ(build(0, 53, 1, limit), QList<int>{1});
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).at(0).contains("Kekule-Überlauf"));

    // Clears the recorded messages, the entries and the change mark; otherwise the message count
    // below would include the first run.
    user.clearCalls();
    templates->LstClearBtnClick(TemplateKind::Ancestors);
    store.databaseState().AncestorTemplateChanged = false;
    const QString half = QString::number(std::ldexp(1.0, 52), 'f', 0);
    // One doubling lower there is room for one more generation: the mother is entered, her own
    // mother is not.
    EXPECT_EQ(build(0, 53, 1, half), (QList<int>{1, 3}));
    EXPECT_EQ(settings::EntryKekule(templates->entries(TemplateKind::Ancestors).at(0)), std::ldexp(1.0, 52));
    EXPECT_EQ(user.messages(2).size(), 1);
}

TEST_F(AncestorBuildTest, QuestionsBeforeAChangedOrFilledTemplate) {
    // Leaves four entries and the change mark set, which is the state that provokes the questions.
    build(0, 2);
    ASSERT_EQ(pns(TemplateKind::Ancestors).size(), 4);
    // Changed: asked first; No keeps everything.
    user.answerNo();
    build(1, 2);
    EXPECT_EQ(user.questions(), QStringList{"Soll geänderte Listenvorlage verändert werden?"});
    EXPECT_EQ(pns(TemplateKind::Ancestors), (QList<int>{1, 3, 7, 5}));
    // Yes, then keep the loaded entries: the mother stems are added behind them.
    user.clearCalls();
    // Answers are used in the order given: the first allows the change, the second decides whether
    // to start a new template.
    user.answerYes().answerNo();
    build(1, 2);
    // Person 1 begins both walks but is not entered a second time, so three numbers are added and
    // not four.
    EXPECT_EQ(pns(TemplateKind::Ancestors), (QList<int>{1, 3, 7, 5, 2, 4, 6}));
    // Yes and Yes: a new template.
    user.answerYes().answerYes();
    build(1, 2);
    EXPECT_EQ(pns(TemplateKind::Ancestors), (QList<int>{1, 2, 4, 6}));
}

// ---------------------------------------------------------------- descendant build

class DescendantBuildTest : public TemplateTest {
protected:
    // The data holds a plain male line (10, 20, 30 and three brothers) and two circles of fathers,
    // one standing alone and one hanging below a founding mother. They test the climb, the guard
    // and the downward walk.
    void SetUp() override {
        TemplateTest::SetUp();
        // Three brothers 31-33; their paternal line ends with the great-grandfather 10.
        // 40-42 form a loop: 40's father is 41, 41's is 42, 42's is 40.
        addPersons({{10, 0, 0, "m", "Stamm", "Urahn"},
                    {11, 0, 0, "f", "Weib", "Urahnin"},
                    {20, 10, 11, "m", "Stamm", "Ahn"},
                    {30, 20, 0, "m", "Stamm", "Vater"},
                    {31, 30, 0, "m", "Stamm", "Erster"},
                    {32, 30, 0, "m", "Stamm", "Zweiter"},
                    {33, 30, 0, "m", "Stamm", "Dritter"},
                    {40, 41, 0, "m", "Kreis", "A"},
                    {41, 42, 0, "m", "Kreis", "B"},
                    {42, 40, 0, "m", "Kreis", "C"},
                    // 50's granddaughter's son 52 is his own great-grandfather (52-53-54).
                    {50, 0, 0, "f", "Quelle", "Mutter"},
                    {51, 0, 50, "f", "Quelle", "Tochter"},
                    {52, 54, 51, "m", "Ring", "A"},
                    {53, 52, 0, "m", "Ring", "B"},
                    {54, 53, 0, "m", "Ring", "C"}});
        // 10 and 11 are the couple through whom 20 is linked.
        testsupport::appendRows(dir(), familydb::tables::Ehen,
                                {{{"PNM", 10}, {"ENrM", 1}, {"PNF", 11}, {"ENrF", 1}, {"V", "X"}}});
        open();
        set(o::mAusTab, false);
    }
    // Writes the given persons to a list table file, opens it as the source and builds the
    // template from it. Returns the person numbers of the entries.
    QList<int> build(int kind, int depth, const QList<int>& table) {
        set(o::LVGrp2, kind);
        set(o::LVCtr2, depth);
        const QString path = listTable("Liste.db", table);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a list.
        EXPECT_TRUE(work->openListTableAt(path));
        autos->BuildDescendantTemplate();
        return pns(TemplateKind::Descendants);
    }
};

TEST_F(DescendantBuildTest, FatherStemsEnterTheProgenitorOnce) {
    // From each brother the climb goes 30, 20, 10. Three starts reach the same man, who is entered
    // once.
    EXPECT_EQ(build(1, 2, {31, 32, 33}), QList<int>{10});
    EXPECT_EQ(store.text(o::LstEdit2), "Liste");
    // The temporary work table must be gone from the directory when the build has finished.
    EXPECT_FALSE(QFileInfo::exists(dir() + reports::WorkTableName));
    EXPECT_TRUE(store.databaseState().DescendantTemplateChanged);
    // Only three fathers stand above the brothers, so a required depth of 4 is not met and nobody
    // is entered.
    EXPECT_EQ(build(1, 4, {31, 32, 33}), QList<int>{});
    // Kind 2 follows mothers: 20 has mother 11, and she has no parents on record.
    EXPECT_EQ(build(2, 1, {20}), QList<int>{11});
    EXPECT_EQ(build(3, 1, {31}), QList<int>{10});
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(DescendantBuildTest, OnlyPersonsOfTheTableStopTheClimb) {
    set(o::mAusTab, true);
    // Father 30 is in the table but his father 20 is not, so the climb ends at 30 instead of going
    // on to 10.
    EXPECT_EQ(build(1, 1, {31, 30}), QList<int>{30});
}

TEST_F(DescendantBuildTest, KindAllRecordsDescendantsSoBrothersAddNothing) {
    // The first brother leads up to 10, whose recorded descendants include 32 and 33. When their
    // turn comes they are already covered.
    EXPECT_EQ(build(0, 1, {31, 32, 33}), QList<int>{10});
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(DescendantBuildTest, LoopStopsAtTheGenerationGuard) {
    struct Case {
        const char* what;
        int kind;
        QList<int> entered;
    };
    // The father-stem climb that the guard ends still enters the person it reached (40, the
    // 150th father above 40); the walk of all descendants enters nothing.
    for (const Case& c : {Case{"father stems", 1, {40}}, Case{"all", 0, {}}}) {
        // The message count is checked per case, so messages of the previous case must not remain.
        user.clearCalls();
        // 150 steps are 50 full rounds through the circle of three, which is why the climb stands
        // at 40 again when the guard ends it.
        EXPECT_EQ(build(c.kind, 1, {40}), c.entered) << c.what;
        ASSERT_EQ(user.messages(2).size(), 1) << c.what;
        EXPECT_TRUE(user.messages(2).at(0).startsWith(
            "Abbruch!\r\n\r\nBereits 150 Generationen abgearbeitet.\r\n\r\nEndlosschleife? Filiationsfehler?\r\n\r\nPN="))
            << c.what;
        EXPECT_TRUE(templates->get(TemplateKind::Descendants).label.startsWith("abgebrochen: ")) << c.what;
        // The label keeps the trace of the abort, while the flag itself is down again once the
        // build has returned, so it cannot stop the next one.
        EXPECT_FALSE(templates->aborted());
    }
}

TEST_F(DescendantBuildTest, ReferenceYearOptionComesBackAfterTheWalkAndAfterAnError) {
    set(o::mEStichj, true);
    // Runs a whole build with the option switched on; it has to be on again afterwards, whatever
    // the walk sets in between.
    build(0, 1, {31});
    EXPECT_TRUE(store.checked(o::mEStichj));

    bool seenInside = true;
    try {
        // The object sets the option for its own lifetime. Leaving the block by an exception
        // destroys it too, so the old value is back before the catch block is entered.
        settings::ScopedOptionValue scoped(store, o::mEStichj, false);
        seenInside = store.checked(o::mEStichj);
        throw std::runtime_error("Abbruch im Lauf");
    } catch (const std::runtime_error&) {
    }
    // Began as true, so false proves that the scoped value was really in force inside the block.
    EXPECT_FALSE(seenInside);
    EXPECT_TRUE(store.checked(o::mEStichj));
}

TEST_F(DescendantBuildTest, CancelledTableChoiceChangesNothing) {
    templates->setEntries(TemplateKind::Descendants, {"Alt,    [5] "});
    // A null file name plays the part of the user who cancels the file dialog.
    user.answerFile(QString());
    autos->LstAutoBtn2Click();
    // The old entry must survive, so the template may not be emptied before a table has been
    // chosen.
    EXPECT_EQ(templates->entries(TemplateKind::Descendants), QStringList{"Alt,    [5] "});
}

TEST_F(DescendantBuildTest, DescendantWalkEndsOnALoopBelowTheProgenitor) {
    // NachfToSTab records into the work table, so the table has to be opened before the call and
    // is dropped by the test itself at the end.
    work->openWorkTable();
    // The way down is 50, 51, 52, 53, 54 and then back to 52. The walk has to stop at a person
    // already recorded, or it would circle.
    autos->NachfToSTab(50);
    for (int pn : {50, 51, 52, 53, 54})
        EXPECT_TRUE(work->isListed(pn)) << pn;
    EXPECT_FALSE(work->isListed(10));
    // Five records for five persons: nobody was written again when the circle closed.
    EXPECT_EQ(work->workTable()->recordCount(), 5);
    work->dropWorkTable();
}
