// The short-form ancestor list and its appendices on the multiple ancestors: the measures,
// spectra and descent tables worked out by hand, the cousin-parents share, the options the
// list overrides, and bad input (parentage cycles, a proband without ancestors, an ancestor
// reached by more than 500 paths).

#include "listfixture.h"

#include "lists/descentlines.h"
#include "lists/implexmeasures.h"
#include "lists/multipleancestors.h"
#include "lists/shortformlist.h"
#include "lists/shortformoptions.h"
#include "lists/worktables.h"
#include "reports/phrases/phrasecontext.h"

#include <QRegularExpression>

// File-local names of this source stay its own inside a unity batch.
namespace unit_shortform_test {

using namespace liststest;

namespace {

// The RTF's braces balance when escaped braces are not counted.
bool bracesBalance(const QString& rtf) {
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf.at(i);
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'{') ++depth;
        if (c == u'}' && --depth < 0) return false;
    }
    return depth == 0;
}

// The list's body, from its title to the document's closing braces.
QString listBody(const QString& rtf) {
    const qsizetype body = rtf.lastIndexOf(QLatin1Char('\n'), rtf.indexOf(QStringLiteral("Ahnenliste: ")));
    const qsizetype end = rtf.lastIndexOf(QString(20, QLatin1Char('}')));
    return body > 0 && end > body ? rtf.mid(body, end - body) : QString();
}

QList<double> range(double first, int count) {
    QList<double> numbers;
    for (int i = 0; i < count; ++i) numbers << first + i;
    return numbers;
}

class ShortFormTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        for (const QString& id : {lopt::mKWList, lopt::mKekList, lopt::mFilList, lopt::mGeschwList, lopt::mKennW})
            options.set(id, false);
        options.set(lopt::mLeg, false);
    }
    void allAppendices() {
        for (const QString& id : {lopt::mKWList, lopt::mKekList, lopt::mFilList, lopt::mGeschwList, lopt::mKennW})
            options.set(id, true);
    }
    lists::ItemResult runShortForm(int pn, double k, const QString& file) {
        user.answerFile(outDir + file);
        const lists::ItemResult r = lists::RunShortFormListItem(run(), pn, k);
        rtf = reportstest::readBytes(outDir + file).isEmpty() ? QString()
                                                              : DecodeCp1252(reportstest::readBytes(outDir + file));
        return r;
    }
};

}  // namespace

// A descent table as text: one row per line, cells by blanks, "_" before an underlined
// number, "." for a blank cell.
static QString tableText(const lists::DescentTable& t) {
    QStringList rows;
    for (const QList<lists::DescentCell>& row : t.rows) {
        QStringList cells;
        for (const lists::DescentCell& c : row) {
            if (c.kind == lists::DescentCell::Kind::Number)
                cells << (c.underline ? QStringLiteral("_") : QString()) + FloatToIntText(c.number);
            else
                cells << QStringLiteral(".");
        }
        rows << cells.join(u' ');
    }
    return rows.join(QStringLiteral(" / "));
}

// Worked by hand, generation offset 1. 10 and 13: four digits each (share 1/8), 10 on the
// father's side, 13 on the mother's, X shares 1/2 each. 12 and 14 both on the mother's side;
// 12 has X share 0, 14 has 1/4. 20 and 100 lie in generations 5 and 7. A couple at 8, 14 and
// 9, 15 (the common great-grandparents of cousin parents): P = 1/4 x 1/4 each.
TEST_F(ShortFormTest, MeasuresSpectraAndDescentTablesOfSmallCases) {
    writeFamily({{21, 0, 0, "m", "Kern", "Jürgen", "1800"},
                 {22, 0, 0, "f", "Wörle", "Lina", "1805"},
                 {23, 0, 0, "m", "Haas", "Hans", "1770"},
                 {24, 0, 0, "m", "Kern", "Paul", "1780"},
                 {25, 0, 0, "f", "Roth", "Emma", "1785"}},
                {});
    for (const auto& [k, pn] :
         std::initializer_list<std::pair<double, int>>{{10, 21}, {13, 21}, {12, 22}, {14, 22}, {20, 23}, {100, 23}})
        kekule(k, pn);
    open();
    const lists::NumberTable main = lists::MainNumberTable(*database);
    ASSERT_TRUE(main.usable());
    // The cousin parents' common great-grandparents in a Kekule work table of their own.
    lists::ListRunTables tables(*database, nullptr);
    tables.CreateKekuleWorkTable();
    for (const auto& [k, pn] : std::initializer_list<std::pair<double, int>>{{8, 24}, {14, 24}, {9, 25}, {15, 25}})
        ASSERT_TRUE(tables.AddKekuleRow(pn, k));
    const lists::NumberTable work = lists::WorkNumberTable(tables.KTab());

    enum class Kind { Measures, Spectrum, DescentTable, ParentalShare };
    struct Case {
        Kind kind;
        QList<int> pns;
        const char* expected;
    };
    const Case cases[] = {
        {Kind::Measures,
         {21},
         "g{\\sub b}=3,00, gb{\\sub 2}=2,00, gb{\\sub 3}=2,00, x{\\sub 1}=1, gb{\\sub x1}=2,00, x{\\sub 2}=1, "
         "gb{\\sub x2}=2,00, {\\b z=2}"},
        {Kind::Measures, {22}, "g{\\sub b}=3,00, gb{\\sub 3}=1,00, x{\\sub 2}=1, gb{\\sub x2}=3,00, {\\b z=2}"},
        {Kind::Spectrum, {23}, "5:1 6:0 7:1"},
        {Kind::Spectrum, {22}, "4:2"},
        {Kind::DescentTable, {22}, "12 6 3 1 / _14 7 . ."},
        {Kind::ParentalShare,
         {24, 25},
         "Elterlicher gegenseitiger Verwandtschaftsanteil = 0,125 entsprechend 3,00 "
         "Generationen"},
        {Kind::ParentalShare, {}, "Elterlicher gegenseitiger Verwandtschaftsanteil = 0"},
    };
    for (const Case& c : cases) {
        QString got;
        switch (c.kind) {
            case Kind::Measures:
                got = lists::FormatImplexMeasures(main.Share(c.pns.first()), 1);
                break;
            case Kind::Spectrum: {
                QStringList generations;
                for (const lists::SpectrumSlot& s : lists::SpectrumOf(main.NumbersOf(c.pns.first()), 1, phrasestest::PB).columns)
                    generations << QStringLiteral("%1:%2").arg(s.generation).arg(s.count);
                got = generations.join(u' ');
                break;
            }
            case Kind::DescentTable: {
                const lists::DescentTable t =
                    lists::DescentTableOf(main.NumbersOf(c.pns.first()), 1, lists::DescentTableRowLimit);
                EXPECT_EQ(t.highest, 4);
                EXPECT_EQ(t.lowest, 1);
                got = tableText(t);
                break;
            }
            case Kind::ParentalShare: {
                lists::ParentalShare share;
                for (const int pn : c.pns) share.sum += work.Share(pn).SideProduct;
                share.generations = share.sum > 0 ? -std::log2(share.sum) : 0;
                got = lists::ParentalShareLine(share);
                break;
            }
        }
        EXPECT_EQ(got.toStdString(), std::string(c.expected)) << int(c.kind) << " " << c.pns.value(0);
    }

    // The spectrum of one generation: k is that generation; X-line numbers underlined.
    const lists::KekuleSpectrum one = lists::SpectrumOf(main.NumbersOf(22), 1, phrasestest::PB);
    EXPECT_EQ(one.roundedGeneration, 4);
    EXPECT_EQ(one.numbersText, QStringLiteral(" {\\b g=4:") + phrasestest::PB + QStringLiteral("}12, {\\ul 14}"));
    const lists::KekuleSpectrum three = lists::SpectrumOf(main.NumbersOf(23), 1, phrasestest::PB);
    EXPECT_EQ(lists::FixedTwo(three.meanGeneration), QStringLiteral("6,00"));
    EXPECT_EQ(three.roundedGeneration, 6);

    // The table as written: header 4 to 1, the rows with the underline and the blank cells.
    const QString table =
        lists::DescentTableRtf(lists::DescentTableOf(main.NumbersOf(22), 1, lists::DescentTableRowLimit), {});
    EXPECT_TRUE(table.contains(QStringLiteral("{\\b \\qr 4\\cell \\qr 3\\cell \\qr 2\\cell \\qr 1\\cell }\\row ")))
        << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral("\\intbl \\qr {\\ul 14}\\cell \\qr 7\\cell  \\cell  \\cell \\row ")))
        << table.toStdString();
    EXPECT_FALSE(table.contains(QStringLiteral("abgebrochen")));
    EXPECT_EQ(lists::DescentTableOf({}, 1, lists::DescentTableRowLimit).rows.size(), 0);
}

TEST(ShortFormNumbers, FurtherNumbersStopAfterTwentyAndTablesFoldHighGenerations) {
    // 25 places: the entry's own number and 20 others, then the count.
    const QList<double> numbers = range(100, 25);
    QString expected = QStringLiteral("=101");
    for (int n = 102; n <= 120; ++n) expected += QStringLiteral(" =") + QString::number(n);
    EXPECT_EQ(lists::FurtherKekuleNumbers(numbers, 100), expected + QStringLiteral(" sowie weitere, z=25\r\n\\line "));
    EXPECT_EQ(lists::FurtherKekuleNumbers({100}, 100), QString());
    EXPECT_EQ(lists::FurtherKekuleNumbers(numbers, 0), QString());

    // An ancestor in generation 22 (offset 1): the first column is generation 17 and shows
    // "22: >" and the line's number in generation 17.
    const double k = std::pow(2.0, 21) + 5;
    const lists::DescentTable t = lists::DescentTableOf({k, k + 2}, 1, lists::DescentTableRowLimit);
    EXPECT_EQ(t.highest, 17);
    const QString rtf = lists::DescentTableRtf(t, {});
    EXPECT_TRUE(
        rtf.contains(QStringLiteral("\\qr 22: >") + FloatToIntText(std::trunc(k / 32)) + QStringLiteral("\\cell ")))
        << rtf.toStdString();

    // Path pairs: 10 and 13 part at the proband (1), father's line through 2, mother's through 3.
    const QList<lists::PathPair> pairs = lists::PathPairsOf({13, 10});
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].descendant, 1);
    EXPECT_EQ(pairs[0].fatherAncestor, 2);
    EXPECT_EQ(pairs[0].motherAncestor, 3);
    EXPECT_EQ(pairs[0].first, 10);
    EXPECT_EQ(pairs[0].second, 13);
    EXPECT_EQ(pairs[0].length, 6);
    // 12 and 14 part at 3 (through 6 and 7); a number continuing another is no pair.
    const QList<lists::PathPair> mother = lists::PathPairsOf({12, 14, 24});
    ASSERT_EQ(mother.size(), 2);
    EXPECT_EQ(mother[0].descendant, 3);
    EXPECT_EQ(mother[0].length, 4);
}

TEST(ShortFormNumbers, AnAncestorReachedByMoreThanFiveHundredPathsIsCutWithALine) {
    const QList<double> numbers = range(2048, 600);
    const lists::DescentTable t = lists::DescentTableOf(numbers, 1, lists::DescentTableRowLimit);
    EXPECT_EQ(t.rows.size(), lists::DescentTableRowLimit);
    EXPECT_TRUE(t.cut);
    EXPECT_TRUE(lists::DescentTableRtf(t, {}).contains(QStringLiteral("abgebrochen nach 500 Zeilen")));
    // Exactly as many as the limit is complete.
    EXPECT_FALSE(lists::DescentTableOf(range(2048, 500), 1, lists::DescentTableRowLimit).cut);
    // The path pairs stop after one more than the limit (600 numbers have 179,700 pairs).
    EXPECT_EQ(lists::PathPairsOf(numbers).size(), lists::DescentTableRowLimit + 1);
    // The spectrum still counts every place.
    EXPECT_EQ(lists::SpectrumOf(numbers, 1, phrasestest::PB).columns.first().count, 600);
}

// The proband's parents are first cousins: with four generations the common great-
// grandparents Jürgen (8, 14) and Lina (9, 15) are the only multiple ancestors; P = 1/4 x 1/4
// for each, so the parents' mutual share is 0,125, that is 3,00 generations.
TEST_F(ShortFormTest, CousinParentsGiveTheShareOfThreeGenerations) {
    cousinFamily();
    options.set(lopt::GenCtr, 4);
    allAppendices();
    options.set(lopt::KindBox, 3);
    options.set(lopt::mPatT, true);
    options.set(lopt::mLeg, true);
    ASSERT_EQ(runShortForm(1, 0, QStringLiteral("Kern_KF.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    const QString text = plain();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Elterlicher gegenseitiger Verwandtschaftsanteil = 0,125 entsprechend "
                                     "3,00 Generationen")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2 Mehrfachahnen"))) << text.toStdString();
    // The legend page explains the measures before the appendices.
    const qsizetype legend = text.indexOf(QStringLiteral("Legende zu Kennwerten"));
    EXPECT_GT(legend, 0);
    EXPECT_GT(text.indexOf(QStringLiteral("unterstrichene Nummern liegen auf einer X-Linie")), legend);
    EXPECT_GT(text.indexOf(QStringLiteral("Kennwerte der Mehrfachahnen")), legend);
    EXPECT_TRUE(bracesBalance(listBody(rtf))) << rtf.toStdString();
    // The options the list lowered are the user's again.
    EXPECT_EQ(report->options().number(lopt::KindBox), 3);
    EXPECT_TRUE(report->options().checked(lopt::mPatT));
    EXPECT_TRUE(leftWorkTables().isEmpty() || leftWorkTables() == QStringList{QStringLiteral("_WorkScr.db")})
        << leftWorkTables().join(u' ').toStdString();
}

TEST_F(ShortFormTest, OverriddenOptionsComeBackAfterACancel) {
    cousinFamily();
    allAppendices();
    options.set(lopt::KindBox, 3);
    for (const QString& id : {lopt::mPatT, lopt::mPatK, lopt::mTRZ, lopt::mVerbP}) options.set(id, true);
    run().control.cancelRequested = [] { return true; };
    EXPECT_EQ(runShortForm(1, 0, QStringLiteral("Kern_cancel.rtf")), lists::ItemResult::Cancelled);
    EXPECT_EQ(report->options().number(lopt::KindBox), 3);
    for (const QString& id : {lopt::mPatT, lopt::mPatK, lopt::mTRZ, lopt::mVerbP})
        EXPECT_TRUE(report->options().checked(id)) << id.toStdString();
    EXPECT_FALSE(report->isOpen());
    EXPECT_FALSE(leftWorkTables().contains(QStringLiteral("_KkScr.db")));
}

TEST_F(ShortFormTest, AProbandWithoutAncestorsGivesEmptyAppendices) {
    writeFamily({{1, 0, 0, "m", "Kern", "Max", "1890.02.01", "Adorf"}}, {});
    open();
    allAppendices();
    ASSERT_EQ(runShortForm(1, 0, QStringLiteral("Allein_KF.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("1 Generationen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 Personen")));
    EXPECT_FALSE(text.contains(QStringLiteral("Implex")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kennwerte der Mehrfachahnen")));
    EXPECT_TRUE(text.contains(QStringLiteral("Verwandtschaftsanteil = 0\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("entsprechend")));
    EXPECT_EQ(text.count(QStringLiteral("0 Mehrfachahnen")), 4) << text.toStdString();
    EXPECT_TRUE(bracesBalance(listBody(rtf))) << rtf.toStdString();
}

// A parentage cycle below a multiple ancestor: Karl's only child is Ernst and Ernst's only
// child is Karl. The search for the branching descendant ends with a line.
TEST_F(ShortFormTest, ACycleInTheDescentSearchEndsWithALine) {
    writeFamily({{50, 51, 0, "m", "Zirkel", "Karl", "1800"}, {51, 50, 0, "m", "Zirkel", "Ernst", "1830"}}, {});
    kekule(4, 50);
    kekule(6, 50);
    open();
    reports::phrases::PhraseContext c(*database, report->options(), report.get());
    QStringList problems;
    const lists::BranchMarks marks =
        lists::FindBranchingDescendants(c, lists::MainNumberTable(*database), 50, problems);
    EXPECT_TRUE(marks.marks.isEmpty());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().contains(QStringLiteral("ist sein eigener Vorfahr")))
        << problems.first().toStdString();
}

// A single-child line down to a person with two children that are both ancestors: the two
// children are named in two colours, and their numbers carry the colours in the table.
TEST_F(ShortFormTest, BranchingDescendantsGetTheirColours) {
    writeFamily(kCousinFamily, kCousinUnions);
    for (const auto& [k, pn] : std::initializer_list<std::pair<double, int>>{
             {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 7}, {8, 8}, {14, 8}, {9, 9}, {15, 9}})
        kekule(k, pn);
    open();
    reports::phrases::PhraseContext c2(*database, report->options(), report.get());
    QStringList problems;
    const lists::BranchMarks marks =
        lists::FindBranchingDescendants(c2, lists::MainNumberTable(*database), 8, problems);
    EXPECT_TRUE(problems.isEmpty());
    // Jürgen's children Paul (4) and Berta (7).
    ASSERT_EQ(marks.marks.size(), 2);
    EXPECT_EQ(marks.Mark(QStringLiteral("4")), QStringLiteral("{\\cf6 4}"));
    EXPECT_EQ(marks.Mark(QStringLiteral("7")), QStringLiteral("{\\cf4 7}"));
    EXPECT_EQ(marks.Mark(QStringLiteral("5")), QStringLiteral("5"));
    const QString list = lists::BranchingDescendantsRtf(c2, marks);
    EXPECT_TRUE(list.contains(QStringLiteral("{\\cf6 4}: Kern, Paul"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("{\\cf4 7}: Kern, Berta"))) << list.toStdString();
}

// A multiple ancestor whose name is long and holds braces and backslashes: the contribution
// table's person cell is cut as text before it is escaped, so the report stays balanced.
TEST_F(ShortFormTest, LongNamesWithMarkupCharactersAreCutAsText) {
    static const std::string surname = "{Kern}\\" + std::string(120, 'x');
    QList<Person> family = kCousinFamily;
    for (Person& p : family)
        if (p.pn == 8) p.surname = surname.c_str();
    writeFamily(family, kCousinUnions);
    open();
    options.set(lopt::GenCtr, 4);
    options.set(lopt::mKWList, true);
    ASSERT_EQ(runShortForm(1, 0, QStringLiteral("Lang_KF.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    const QString body = listBody(rtf);
    ASSERT_FALSE(body.isEmpty());
    EXPECT_TRUE(bracesBalance(body)) << body.toStdString();
    const QString contribution = body.mid(body.indexOf(QStringLiteral("Erbwirksamkeit der Mehrfachahnen")));
    EXPECT_TRUE(contribution.contains(QStringLiteral("\\{Kern\\}"))) << contribution.toStdString();
    // The cell holds 100 characters of the name at most.
    EXPECT_FALSE(contribution.contains(QString(120, u'x')));
}

// Karl (6) married Emma (5, Paul's wife) as his second marriage: his entry points to her
// number instead of describing her; his marriage with Berta (7, beside him) closes his
// entry. Paul's marriage with Emma has neither date nor place: no line at all. The proband
// (entry 1) gets the full marriage block; a person met again the one-line back reference.
TEST_F(ShortFormTest, MarriagesPointToThePartnersNumber) {
    QList<Union> unions = kCousinUnions;
    for (Union& u : unions)
        if (u.en == 3) u.date = "";
    unions.append({7, 6, 2, 5, 2, "X", "1870"});
    unions.append({8, 1, 1, 13, 2, "X", "1912"});
    writeFamily(kCousinFamily, unions);
    open();
    options.set(lopt::GenCtr, 3);
    options.set(lopt::mEmit, true);
    ASSERT_EQ(runShortForm(1, 0, QStringLiteral("Ehen_KF.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    const QString text = plain();
    // Karl's entry: the reference with both ordinals, then his marriage with Berta at the end.
    const qsizetype karl = text.indexOf(QStringLiteral("6\tLang Karl"));
    const qsizetype berta = text.indexOf(QStringLiteral("7\tKern Berta"));
    ASSERT_GE(karl, 0) << text.toStdString();
    ASSERT_GT(berta, karl);
    const QString karlEntry = text.mid(karl, berta - karl);
    EXPECT_TRUE(karlEntry.contains(QRegularExpression(QStringLiteral("verh\\.\\s2/2 1870 mit Roth Emma.*= 5"))))
        << karlEntry.toStdString();
    EXPECT_TRUE(karlEntry.trimmed().endsWith(QStringLiteral("verh. 1/1 1862"))) << karlEntry.toStdString();
    EXPECT_FALSE(text.mid(berta).section(QStringLiteral("\n"), 0, 2).contains(QStringLiteral("verh.")));
    // Paul's undated marriage with Emma gives no line.
    const qsizetype paul = text.indexOf(QStringLiteral("4\tKern Paul"));
    const qsizetype emma = text.indexOf(QStringLiteral("5\tRoth Emma"));
    ASSERT_GT(emma, paul);
    EXPECT_FALSE(text.mid(paul, emma - paul).contains(QStringLiteral("verh.")))
        << text.mid(paul, emma - paul).toStdString();
    // The proband's marriage is written in full, with the partner described.
    const qsizetype otto = text.indexOf(QStringLiteral("2\tKern Otto"));
    EXPECT_TRUE(text.left(otto).contains(QStringLiteral("Jäger"))) << text.left(otto).toStdString();
}

}  // namespace unit_shortform_test
