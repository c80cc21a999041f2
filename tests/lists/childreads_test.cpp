// The read-only look-ups of children and marriages that the list runs use instead of the
// children work table: the same children in the same order as the work table gives them
// (equal birth dates, a missing birth year with a baptism, half-siblings, unknown parents),
// the same marriages as the marriage display, and a list run that leaves the work table as
// it was.

#include "listfixture.h"

#include "familydb/childreads.h"
#include "familydb/children.h"
#include "familydb/personpage.h"
#include "lists/numberedlist.h"
#include "platform/db/table.h"
#include "reports/entries/marriageblocks.h"
#include "reports/phrases/phrasecontext.h"

using namespace liststest;

namespace {

// Karl has children with Anna and with Rosa; Paul and Emil share a birth date (Emil's row
// comes first in the table); Ida has no birth year but a baptism; Otto has no dates; Udo's
// mother is unknown, Lene's father is unknown; Mia is Paul's daughter. Sam (sex "u") stands
// on the man's side of his union, which is marked " x" and so not counted as selected.
const QList<Person> kFamily = {
    {1, 0, 0, "m", "Berg", "Karl", "1850.01.01"},  {2, 0, 0, "f", "Roth", "Anna", "1852.01.01"},
    {3, 0, 0, "f", "Wörle", "Rosa", "1865.01.01"}, {11, 1, 3, "m", "Berg", "Emil", "1880.05.01"},
    {10, 1, 2, "m", "Berg", "Paul", "1880.05.01"}, {12, 1, 2, "f", "Berg", "Ida", "    .03.01"},
    {13, 1, 3, "m", "Berg", "Otto", ""},           {14, 1, 0, "m", "Berg", "Udo", "1885.01.01"},
    {15, 0, 2, "f", "Roth", "Lene", "1870.01.01"}, {16, 0, 0, "u", "Lang", "Sam", "1860.01.01"},
    {17, 0, 0, "f", "Kern", "Vera", "1862.01.01"}, {18, 10, 0, "f", "Berg", "Mia", "1905.01.01"},
};
const QList<Union> kUnions = {
    {1, 1, 1, 2, 1, "X", "1875"}, {2, 1, 2, 3, 1, "X", "1879"}, {3, 16, 1, 17, 1, " x", "1885"}};

class ChildReadsTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        writeFamily(kFamily, kUnions);
        // Karl's second life phase is the preferred one (marked in lower case), Anna has one
        // without the mark.
        testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                                {{{f::PN, 1}, {f::Folge, 1}, {f::Vorzug, QString()}},
                                 {{f::PN, 1}, {f::Folge, 2}, {f::Vorzug, QStringLiteral("x")}},
                                 {{f::PN, 2}, {f::Folge, 1}, {f::Vorzug, QString()}}});
        open();
        ASSERT_TRUE(database->GoToPN(12));
        database->ATab->edit();
        database->ATab->setValue(f::TaufDat, QStringLiteral("1878.02.02"));
        database->ATab->post();
    }
    // The children as the children work table lists them.
    QList<int> workTableChildren(int father, int mother, bool all) {
        QList<int> kids;
        if (familydb::FillChildren(*database, father, mother, all, 0) > 0)
            for (database->CTab->first(); !database->CTab->eof(); database->CTab->next())
                kids << familydb::rows::number(database->CTab, f::PN);
        return kids;
    }
    // The marriage numbers the marriage display shows for pn.
    QList<int> displayedMarriages(int pn) {
        QList<int> ens;
        if (!database->GoToPN(pn)) return ens;
        familydb::DisplayEhen(*database, pn);
        for (database->ETab->first(); !database->ETab->eof(); database->ETab->next())
            ens << familydb::rows::number(database->ETab, f::EN);
        return ens;
    }
};

}  // namespace

TEST_F(ChildReadsTest, ChildrenComeAsTheWorkTableListsThem) {
    familydb::ChildReads reads(*database);
    const struct {
        int father, mother;
        bool all;
        QList<int> expected;
    } cases[] = {
        {1, 2, false, {12, 10}},              // Ida by her baptism 1878, then Paul
        {1, 3, false, {13, 11}},              // Otto without dates first
        {1, 0, true, {13, 12, 11, 10, 14}},   // equal dates keep the table's order: Emil, Paul
        {1, 0, false, {14}},                  // Karl's children without a mother
        {0, 2, true, {15, 12, 10}},
        {0, 2, false, {15}},                  // Anna's children without a father
        {0, 3, true, {13, 11}},
        {16, 0, true, {}},
        {0, 0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.father << "/" << c.mother << (c.all ? " all" : ""));
        EXPECT_EQ(reads.Children(c.father, c.mother, c.all), c.expected);
        EXPECT_EQ(workTableChildren(c.father, c.mother, c.all), c.expected);
    }
}

TEST_F(ChildReadsTest, MarriagesAndTheirCountAreThoseOfTheDisplay) {
    familydb::ChildReads reads(*database);
    const struct {
        int pn;
        const char* sex;
        QList<int> ens;
        int selected;
    } cases[] = {
        {1, "m", {1, 2}, 2}, {2, "f", {1}, 1}, {3, "f", {2}, 1}, {16, "u", {3}, 0}, {17, "f", {3}, 0}, {10, "m", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pn);
        QList<int> ens;
        for (const familydb::ChildReads::MarriageRow& m : reads.Marriages(c.pn, QString::fromLatin1(c.sex))) ens << m.en;
        EXPECT_EQ(ens, c.ens);
        EXPECT_EQ(displayedMarriages(c.pn), c.ens);
        EXPECT_EQ(reads.CountXMarriages(c.pn, QString::fromLatin1(c.sex)), c.selected);
        ASSERT_TRUE(database->GoToPN(c.pn));
        EXPECT_EQ(familydb::CountXMarriages(*database, QString::fromLatin1(c.sex)), c.selected);
    }
    familydb::ChildReads::MarriageRow m;
    ASSERT_TRUE(reads.Marriage(2, m));
    EXPECT_EQ(m.pnm, 1);
    EXPECT_EQ(m.pnf, 3);
    EXPECT_FALSE(reads.Marriage(99, m));
}

TEST_F(ChildReadsTest, ANumberedListLeavesTheChildrenTableAlone) {
    // What a window showed before the run: Karl's children in the children table.
    ASSERT_EQ(workTableChildren(1, 0, true).size(), 5);
    const quint64 before = database->CTab->positionSerial();

    user.answerFile(outDir + QStringLiteral("Berg_NL.rtf"));
    ASSERT_EQ(lists::RunNumberedDescendantListItem(run(), 1, lists::NumberedLayout * 10 + lists::AllDescendants),
              lists::ItemResult::Written);
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Berg_NL.rtf")));
    // Both marriages of Karl with their partners.
    EXPECT_TRUE(plain().contains(QStringLiteral("Anna"))) << plain().toStdString();
    EXPECT_TRUE(plain().contains(QStringLiteral("Rosa"))) << plain().toStdString();
    // The children table was neither emptied nor refilled.
    EXPECT_EQ(database->CTab->positionSerial(), before);
    QList<int> kids;
    for (database->CTab->first(); !database->CTab->eof(); database->CTab->next())
        kids << familydb::rows::number(database->CTab, f::PN);
    EXPECT_EQ(kids, (QList<int>{13, 12, 11, 10, 14}));
}

TEST_F(ChildReadsTest, KeptRowsAnswerAsFreshReadsUntilForgotten) {
    familydb::ChildReads kept(*database);
    kept.KeepRows(true);
    const auto answers = [](familydb::ChildReads& reads) {
        QStringList out;
        for (const auto& [father, mother, all] : {std::tuple{1, 2, false}, std::tuple{1, 0, true}, std::tuple{0, 2, true},
                                                   std::tuple{0, 2, false}, std::tuple{16, 0, true},
                                                   // children first met as children: with and without their own
                                                   std::tuple{10, 0, true}, std::tuple{0, 10, true},
                                                   std::tuple{12, 0, true}, std::tuple{0, 12, true},
                                                   std::tuple{0, 15, true}})
        {
            QStringList kids;
            for (int child : reads.Children(father, mother, all)) kids << QString::number(child);
            out << kids.join(u',');
        }
        // 11 and 15 were first met as children (by father, by mother), 1 and 16 only asked.
        for (int pn : {1, 10, 11, 12, 15, 16, 99}) {
            const familydb::ChildReads::PersonRow p = reads.Person(pn);
            out << (p.found ? p.given + p.sex + QString::number(p.father) + QString::number(p.mother) : QStringLiteral("-"));
        }
        for (const auto& [pn, sex] : {std::pair{1, "m"}, std::pair{16, "u"}, std::pair{17, "f"}}) {
            for (const familydb::ChildReads::MarriageRow& m : reads.Marriages(pn, QString::fromLatin1(sex)))
                out << QString::number(m.en) + m.selected;
            out << QString::number(reads.CountXMarriages(pn, QString::fromLatin1(sex)));
        }
        familydb::ChildReads::MarriageRow m;
        out << (reads.Marriage(2, m) ? QString::number(m.pnm) + QString::number(m.pnf) : QStringLiteral("-"));
        out << (reads.Marriage(99, m) ? QStringLiteral("99?") : QStringLiteral("-"));
        return out;
    };
    familydb::ChildReads fresh(*database);
    const QStringList first = answers(kept);
    EXPECT_EQ(first, answers(fresh));
    EXPECT_EQ(answers(kept), first);  // the second time from what was kept

    // Paul becomes Rosa's son: the kept answers stay those read before, a fresh read and the
    // kept object once it forgets see the change.
    ASSERT_TRUE(database->GoToPN(10));
    database->ATab->edit();
    database->ATab->setValue(f::Mutter, 3);
    database->ATab->post();
    EXPECT_EQ(kept.Children(1, 2, false), (QList<int>{12, 10}));
    EXPECT_EQ(kept.Person(10).mother, 2);
    familydb::ChildReads after(*database);
    EXPECT_EQ(after.Children(1, 2, false), QList<int>{12});
    EXPECT_EQ(after.Person(10).mother, 3);
    kept.KeepRows(false);
    EXPECT_EQ(kept.Children(1, 2, false), QList<int>{12});
    EXPECT_EQ(kept.Person(10).mother, 3);
    EXPECT_EQ(answers(kept), answers(after));
}

TEST_F(ChildReadsTest, APreferredLifePhaseIsFoundAsGetBerufFindsIt) {
    familydb::ChildReads fresh(*database);
    familydb::ChildReads kept(*database);
    kept.KeepRows(true);
    for (const auto& [pn, preferred] : {std::pair{1, true}, std::pair{2, false}, std::pair{3, false}}) {
        SCOPED_TRACE(pn);
        EXPECT_EQ(familydb::GetBeruf(*database, pn), preferred);
        EXPECT_EQ(fresh.MayHavePreferredLifePhase(pn), preferred);
        EXPECT_EQ(kept.MayHavePreferredLifePhase(pn), preferred);
        EXPECT_EQ(kept.MayHavePreferredLifePhase(pn), preferred);  // the second time from what was kept
    }
}

// A block that puts Ehen.db on each marriage itself takes the marriages from the kept reads:
// the same records as the walk of the display's range, every field of the row, in the same
// order and only those marked "X"; Ahnen.db stands on the person afterwards either way.
TEST_F(ChildReadsTest, ShownMarriagesAreTheRecordsOfTheDisplay) {
    // Karl's second marriage carries every field a marriage line prints.
    ASSERT_TRUE(familydb::GoToEN(*database, 2));
    database->ETab->edit();
    database->ETab->setValue(f::MarriageKind, QStringLiteral("K"));
    database->ETab->setValue(f::D, QStringLiteral("~"));
    database->ETab->setValue(f::Ort, QStringLiteral("Adorf"));
    database->ETab->setValue(f::O, QStringLiteral("?"));
    database->ETab->setValue(f::Text, QStringLiteral("in der Kirche"));
    database->ETab->setValue(f::Memo, QStringLiteral("Trauzeuge: Max"));
    database->ETab->post();
    const auto fields = [](const reports::entries::MarriageRecord& r) {
        return QStringList{QString::number(r.EN), QString::number(r.PNM), QString::number(r.PNF),
                           QString::number(r.ENrM), QString::number(r.ENrF), r.A, r.V, r.Datum, r.D, r.Ort, r.O,
                           r.Text, r.Memo, r.valid ? QStringLiteral("valid") : QString()}
            .join(u'|');
    };
    reports::phrases::PhraseContext c(*database, options);
    c.childReads().KeepRows(true);
    const struct {
        int pn;
        int marriages;  // marked "X"
    } cases[] = {{1, 2}, {2, 1}, {3, 1}, {16, 0}, {17, 0}, {10, 0}, {99, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.pn);
        QStringList walked;
        for (const reports::entries::MarriageRecord& r : reports::entries::XMarriages(c, k.pn)) walked << fields(r);
        database->ETab->cancelRange();
        const QList<reports::entries::MarriageRecord> shown = reports::entries::ShownMarriages(c, k.pn);
        QStringList read;
        for (const reports::entries::MarriageRecord& r : shown) read << fields(r);
        EXPECT_EQ(read, walked);
        EXPECT_EQ(shown.size(), k.marriages);
        if (k.pn != 99) EXPECT_EQ(familydb::rows::number(database->ATab, f::PN), k.pn);
    }
    ASSERT_EQ(reports::entries::ShownMarriages(c, 1).size(), 2);
    EXPECT_EQ(fields(reports::entries::ShownMarriages(c, 1).at(1)),
              QStringLiteral("2|1|3|2|1|K|X|1879|~|Adorf|?|in der Kirche|Trauzeuge: Max|valid"));
}
