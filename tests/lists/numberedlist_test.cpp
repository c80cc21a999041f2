// The numbered and schematic descendant lists: the worked family of three children (A with
// two children, B without, C with one) under every item of "NF-Nummerierung", the legend,
// the children lines and group headings, father stems, a hidden child and a parentage cycle.

#include "listfixture.h"

#include "lists/numberedlist.h"
#include "reports/entries/marriageoptions.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/sourceoptions.h"

#include <QRegularExpression>

using namespace liststest;

namespace {

// P and Sara; their children Anton (with Ida: Albert, Agnes), Berta, Carl (with Olga: Clemens).
const QList<Person> kWorkedFamily = {
    {1, 0, 0, "m", "Pohl", "Peter", "1800.01.01"},  {2, 0, 0, "f", "Roth", "Sara", "1802.01.01"},
    {3, 1, 2, "m", "Pohl", "Anton", "1825.01.01"},  {4, 1, 2, "f", "Pohl", "Berta", "1827.01.01"},
    {5, 1, 2, "m", "Pohl", "Carl", "1829.01.01"},   {6, 0, 0, "f", "Haas", "Ida", "1826.01.01"},
    {7, 0, 0, "f", "Jäger", "Olga", "1830.01.01"},  {8, 3, 6, "m", "Pohl", "Albert", "1850.01.01"},
    {9, 3, 6, "f", "Pohl", "Agnes", "1852.01.01"},  {10, 5, 7, "m", "Pohl", "Clemens", "1855.01.01"},
};
const QList<Union> kWorkedUnions = {
    {1, 1, 1, 2, 1, "X", "1824"}, {2, 3, 1, 6, 1, "X", "1849"}, {3, 5, 1, 7, 1, "X", "1854"}};

class NumberedListTest : public ListTest {
protected:
    lists::ItemResult runList(int pn, const QString& file, int code) {
        user.answerFile(outDir + file);
        const lists::ItemResult r = lists::RunNumberedDescendantListItem(run(), pn, code);
        const QByteArray bytes = reportstest::readBytes(outDir + file);
        rtf = bytes.isEmpty() ? QString() : DecodeCp1252(bytes);
        return r;
    }
    // The entry numbers in the order written: the text before the tab of each entry line.
    QStringList entryNumbers() const {
        QStringList numbers;
        static const QRegularExpression entry(QStringLiteral("^ *([^\\t]*)\\t(Pohl|Peter|Anton|Berta|Carl|Albert|Agnes|"
                                                             "Clemens)"));
        for (const QString& line : plain().split(u'\n')) {
            const QRegularExpressionMatch m = entry.match(line);
            if (m.hasMatch()) numbers << m.captured(1).trimmed();
        }
        return numbers;
    }
};

}  // namespace

TEST_F(NumberedListTest, WorkedExampleUnderEveryNumbering) {
    writeFamily(kWorkedFamily, kWorkedUnions);
    open();
    options.set(lopt::GenCtr, 5);
    struct Case {
        int item;
        QStringList numbered;   // P, A, C
        QStringList schematic;  // P, A, B, C, A1, A2, C1
        const char* pChildren;  // the children line of P in the schematic layout
        const char* legend;     // a piece of the legend
    };
    const Case cases[] = {
        {0, {"1", "2.1", "2.2"}, {"1", "2.1", "2.2", "2.3", "3.1", "3.2", "3.3"}, "Kinder: 2.1 bis 2.3",
         "5.13 bezeichnet die 13. Person"},
        {1, {"I", "II.1", "II.2"}, {"I", "II.1", "II.2", "II.3", "III.1", "III.2", "III.3"},
         "Kinder: II.1 bis II.3", "als römische Zahl"},
        {2, {"I", "II a", "II b"}, {"I", "II a", "II b", "II c", "III a", "III b", "III c"},
         "Kinder: II a, II b, II c", "a..z, aa..az"},
        {3, {"1", "11", "13"}, {"1", "11", "12", "13", "111", "112", "131"}, "Kinder: 11 bis 13",
         "mit den Buchstaben a..z."},
        {4, {"1", "11", "13"}, {"1", "11", "12", "13", "111", "112", "131"}, "Kinder: 11 bis 13",
         "(10), (11), (12)"},
        {5, {"1", "11", "13"}, {"1", "11", "12", "13", "111", "112", "131"}, "Kinder: 11 bis 13",
         "Vettern/Base"},
        {6, {"", "", ""}, {"", "", "", "", "", "", ""}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        options.set(reports::options::NFnumBox, c.item);
        ASSERT_EQ(runList(1, QStringLiteral("N%1.rtf").arg(c.item), lists::NumberedLayout * 10),
                  lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        EXPECT_EQ(entryNumbers(), c.numbered) << plain().toStdString();
        const QString numbered = plain();
        // Berta and the grandchildren are named inside their parents' entries only.
        EXPECT_TRUE(numbered.contains(QStringLiteral("Berta")));
        EXPECT_TRUE(numbered.contains(QStringLiteral("Clemens")));
        if (*c.legend) {
            EXPECT_TRUE(numbered.contains(QString::fromUtf8(c.legend))) << numbered.toStdString();
        }
        EXPECT_TRUE(numbered.contains(QStringLiteral("(Sohn von "))) << numbered.toStdString();

        ASSERT_EQ(runList(1, QStringLiteral("S%1.rtf").arg(c.item), lists::SchematicLayout * 10),
                  lists::ItemResult::Written);
        EXPECT_EQ(entryNumbers(), c.schematic) << plain().toStdString();
        const QString schematic = plain();
        if (*c.pChildren) {
            EXPECT_TRUE(schematic.contains(QString::fromUtf8(c.pChildren))) << schematic.toStdString();
        }
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
    }
}

TEST_F(NumberedListTest, SchematicGroupsTheChildrenOfEachCouple) {
    writeFamily(kWorkedFamily, kWorkedUnions);
    open();
    options.set(lopt::GenCtr, 5);
    options.set(reports::options::NFnumBox, 0);
    ASSERT_EQ(runList(1, QStringLiteral("Gruppen.rtf"), lists::SchematicLayout * 10), lists::ItemResult::Written);
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("Kinder: 3.1 bis 3.2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kind: 3.3"))) << text.toStdString();
    // The parent who belongs to the list comes first, with his number.
    EXPECT_TRUE(text.contains(QStringLiteral("Kinder von Pohl Anton (2.1) und Haas Ida"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kind von Pohl Carl (2.3) und Jäger Olga"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kinder von Pohl Peter (1) und Roth Sara")));
    // Generations 1 to 3 (the grandchildren's children would be the 4th).
    EXPECT_TRUE(text.contains(QStringLiteral("\n3. Generation")));
    EXPECT_FALSE(text.contains(QStringLiteral("4. Generation")));
}

TEST_F(NumberedListTest, LimitsStemsHiddenPersonsAndCycles) {
    writeFamily(kWorkedFamily, kWorkedUnions);
    open();
    options.set(reports::options::NFnumBox, 0);
    struct Case {
        int generations, code;
        QStringList numbers;
    };
    const Case cases[] = {
        // Generation limit 1: the proband alone (numbered), the proband and its children (schematic).
        {1, lists::NumberedLayout * 10, {"1"}},
        {1, lists::SchematicLayout * 10, {"1", "2.1", "2.2", "2.3"}},
        // Father stems: only sons, Berta and Agnes drop out.
        {5, lists::SchematicLayout * 10 + lists::FatherStem, {"1", "2.1", "2.2", "3.1", "3.2"}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        options.set(lopt::GenCtr, c.generations);
        ASSERT_EQ(runList(1, QStringLiteral("L%1.rtf").arg(i++), c.code), lists::ItemResult::Written);
        EXPECT_EQ(entryNumbers(), c.numbers) << plain().toStdString();
    }
    EXPECT_TRUE(plain().contains(QStringLiteral("Söhne: 2.1 bis 2.2"))) << plain().toStdString();

    // A proband without children: title and legend, no entry in the numbered layout.
    options.set(lopt::GenCtr, 5);
    ASSERT_EQ(runList(4, QStringLiteral("Ohne.rtf"), lists::NumberedLayout * 10), lists::ItemResult::Written);
    EXPECT_TRUE(entryNumbers().isEmpty()) << plain().toStdString();
    EXPECT_TRUE(plain().contains(QStringLiteral("Die Personenblöcke")));
    ASSERT_EQ(runList(4, QStringLiteral("OhneS.rtf"), lists::SchematicLayout * 10), lists::ItemResult::Written);
    EXPECT_EQ(entryNumbers(), QStringList{QStringLiteral("1")});
}

// Berta's sources line (in her parents' children block) names the imported source by its
// title, as the ancestor list and the family book do, and not by its key.
TEST_F(NumberedListTest, SourcesLineGivesTheSourceTitles) {
    QList<Person> family = kWorkedFamily;
    family.removeIf([](const Person& p) { return p.pn == 4; });
    writeFamily(family, kWorkedUnions);
    person(4, {{f::FName, QStringLiteral("Pohl")}, {f::VName, QStringLiteral("Berta")}, {f::Vater, 1}, {f::Mutter, 2},
               {f::Geschl, QStringLiteral("w")}, {f::GebDat, QStringLiteral("1827.01.01")},
               {f::Quellen, QStringLiteral("$ S0003 ooS0003")}});
    open();
    database->PrepareLookupTables();
    testsupport::appendRows(state().LookupDir, familydb::tables::Quellen,
                            {{{f::Abk, QStringLiteral("S0003")}, {f::Bedeutung, QStringLiteral("Import from test2.ged")}}});
    options.set(reports::options::mQuell, true);
    options.set(reports::options::mDOC, false);
    // The children of an entry with their details and sources lines.
    options.set(reports::options::marriage::KindBox, 3);
    options.set(lopt::GenCtr, 5);
    ASSERT_EQ(runList(1, QStringLiteral("Quellen.rtf"), lists::NumberedLayout * 10), lists::ItemResult::Written);
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("Quellen: Import from test2.ged; oo Import from test2.ged")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("S0003"))) << text.toStdString();
}

TEST_F(NumberedListTest, ParentageCycleEndsTheWalk) {
    writeFamily({{1, 2, 0, "m", "Pohl", "Peter", ""}, {2, 1, 0, "m", "Pohl", "Anton", ""}},
                {{1, 1, 1, 0, 0, "X", ""}, {2, 2, 1, 0, 0, "X", ""}});
    open();
    options.set(lopt::GenCtr, 53);
    ASSERT_EQ(runList(1, QStringLiteral("Zyklus.rtf"), lists::NumberedLayout * 10), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    EXPECT_LE(entryNumbers().size(), 2);
    EXPECT_TRUE(plain().contains(QStringLiteral("eigener Nachfahr"))) << plain().toStdString();
}

TEST(NumberedListTexts, ChildNumbersRunsWordsAndNotices) {
    const auto b = [](const char* n) { return QStringLiteral("{\\b ") + QString::fromUtf8(n) + u'}'; };
    EXPECT_EQ(lists::JoinChildNumbers({b("2.1")}), b("2.1"));
    EXPECT_EQ(lists::JoinChildNumbers({b("2.1"), b("2.2")}), b("2.1") + QStringLiteral(" bis ") + b("2.2"));
    // Capital prefixes form runs: one run of two, then stems A and B.
    EXPECT_EQ(lists::JoinChildNumbers({b("II.1"), b("II.2")}), b("II.1") + QStringLiteral(", ") + b("II.2"));
    EXPECT_EQ(lists::JoinChildNumbers({b("A.2.1"), b("A.2.2"), b("A.2.3"), b("B.2.1")}),
              b("A.2.1") + QStringLiteral(" bis ") + b("A.2.3") + QStringLiteral(", ") + b("B.2.1"));
    EXPECT_TRUE(lists::JoinChildNumbers({}).isEmpty());
    EXPECT_EQ(lists::ChildWord(1, lists::AllDescendants), QStringLiteral("Kind"));
    EXPECT_EQ(lists::ChildWord(2, lists::FatherStem), QStringLiteral("Söhne"));
    EXPECT_EQ(lists::ChildWord(0, lists::MotherStem), QStringLiteral("Tochter"));
    EXPECT_EQ(lists::ChildWord(3, lists::MotherStem), QStringLiteral("Töchter"));
    EXPECT_TRUE(lists::ProbandStemsNotice(1).isEmpty());
    EXPECT_TRUE(lists::ProbandStemsNotice(3).contains(QStringLiteral("Die 3 Probandenstämme")));
    EXPECT_EQ(lists::CountBlankLeadItems({QStringLiteral(" a"), QStringLiteral("b"), QStringLiteral("  c")}), 2);
}

TEST_F(NumberedListTest, DescendantCodesLongerThan75CharactersStayWhole) {
    // A line of 45 men, each married twice (both unions selected), each son from the second
    // marriage: with B3 every generation adds a marriage letter and a digit.
    static QList<QByteArray> names;
    names.clear();
    for (int i = 1; i <= 45; ++i) names << QStringLiteral("Sohn%1").arg(i).toUtf8();
    QList<Person> persons;
    QList<Union> unions;
    for (int i = 1; i <= 45; ++i) {
        persons.append({i, i > 1 ? i - 1 : 0, i > 1 ? 200 + i - 1 : 0, "m", "Lang", names[i - 1].constData(), ""});
        persons.append({100 + i, 0, 0, "f", "Erst", "Frau", ""});
        persons.append({200 + i, 0, 0, "f", "Zweit", "Frau", ""});
        unions.append({2 * i - 1, i, 1, 100 + i, 1, "X", ""});
        unions.append({2 * i, i, 2, 200 + i, 1, "X", ""});
    }
    writeFamily(persons, unions);
    open();
    options.set(lopt::GenCtr, 53);
    options.set(reports::options::NFnumBox, lists::NumberingB3);
    ASSERT_EQ(runList(1, QStringLiteral("Lang.rtf"), lists::NumberedLayout * 10), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    static const QRegularExpression entry(QStringLiteral("^ *([^\\t\\n]*)\\tLang Sohn44\\b"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = entry.match(plain());
    ASSERT_TRUE(m.hasMatch()) << plain().toStdString();
    const QString number = m.captured(1).trimmed();
    EXPECT_GT(number.size(), 75) << number.toStdString();
    EXPECT_TRUE(number.startsWith(QStringLiteral("1b1b1.b1b"))) << number.toStdString();
}
