// Numbers, links, references and registers: stem letters, the descendant numbering
// systems, marriage numbers, list references, the listed-relative test, group headings,
// the protection notice, abbreviations and the filing of words, occupations and origins.

#include "phrasefixture.h"

#include "reports/phrases/lifedates.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/references.h"

#include <QFile>

using namespace reports::phrases;
using namespace phrasestest;

// Adds nothing to PhraseTest; it keeps the numbering tests in a suite of their own.
class NumberTest : public PhraseTest {};

// The letters work as digits 1 to 26 with no zero, which is why 26 is "Z" and 27 is "AA". 702 is
// 26 * 26 + 26 and gives "ZZ", the last two-letter value; 703 needs a third letter. Zero and
// negative numbers give an empty text.
TEST(StemLetters, BijectiveBase26) {
    const std::pair<qint64, const char*> cases[] = {{0, ""}, {-3, ""}, {1, "A"}, {26, "Z"}, {27, "AA"},
                                                    {28, "AB"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [n, s] : cases)
        EXPECT_EQ(StemLetters(n), QString::fromLatin1(s)) << n;
}

TEST_F(NumberTest, DescendantNumbersInEverySystem) {
    open();
    // Systems 0 to 2 are built from g and k, and for g = 1 they print the generation alone
    // whatever k is. Systems 3 to 5 use the sort text instead: 3 copies it, 4 turns letters into
    // numbers in parentheses counted from a = 10, so n is 23. System 5 does this only behind the
    // first dot and lowercases the part before it, so "15B3.a8b" becomes "15b3.(10)8(11)".
    const struct {
        int system;
        int g;
        int k;
        const char* sort;
        const char* expected;
    } cases[] = {
        {0, 1, 5, "", "1"},         {0, 3, 5, "", "3.5"},        {1, 1, 5, "", "I"},
        {1, 5, 13, "", "V.13"},     {2, 5, 13, "", "V m"},       {2, 1, 13, "", "I"},
        {2, 3, 27, "", "III aa"},   {3, 3, 1, "153.a8b.nnn", "153.a8b.nnn"},
        {4, 3, 1, "153.a8b.nnn", "153.(10)8(11).(23)(23)(23)"},
        {5, 3, 1, "15B3.a8b", "15b3.(10)8(11)"},
        {-1, 3, 5, "", ""},
    };
    for (const auto& c : cases) {
        options.set(opt::NFnumBox, c.system);
        EXPECT_EQ(FormatDescendantNumber(*ctx, c.g, c.k, QString::fromLatin1(c.sort)), QString::fromLatin1(c.expected))
            << c.system << " " << c.g << "." << c.k;
    }
    options.set(opt::NFnumBox, 0);
    EXPECT_EQ(DescendantNumberText(*ctx, 3, 5, QString()), QStringLiteral("{\\b 3.5}"));
    // The generation also carries the stem: 203 is stem 2 in its hundreds and generation 3 in the
    // rest, printed as "B.3.5". A plain 3 has no stem letter.
    EXPECT_EQ(DescendantNumberText(*ctx, 203, 5, QString()), QStringLiteral("{\\b B.3.5}"));
    options.set(opt::mBmk, true);
    options.set(opt::mPageRef, true);
    // The link and the page reference must name the same bookmark, "GB3_5". The bookmark takes an
    // underscore where the visible number has a dot.
    EXPECT_EQ(DescendantNumberText(*ctx, 203, 5, QString()),
              QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"GB3_5\" }}{\\fldrslt {{\\b B.3.5}}}}"
                             ", S.{\\field{\\*\\fldinst  PAGEREF \"GB3_5\" }{\\fldrslt }}"));
    // The offset is added to the stem before it becomes a letter: 2 + 2 = 4 gives "D".
    ctx->StemLetterOffset = 2;
    EXPECT_TRUE(DescendantNumberText(*ctx, 203, 5, QString()).contains(QStringLiteral("\"GD3_5\"")));
}

// "0" gives no text at all, and "-1111" prints as "-/-". With links on, the bookmark is "E" plus
// the number, and the page reference stands in parentheses, unlike the one behind a descendant
// number.
TEST_F(NumberTest, MarriageNumberLinks) {
    open();
    EXPECT_EQ(MarriageNumberLink(*ctx, QStringLiteral("0")), QString());
    EXPECT_EQ(MarriageNumberLink(*ctx, QStringLiteral("-1111")), QStringLiteral("{\\b -/-}"));
    EXPECT_EQ(MarriageNumberLink(*ctx, QStringLiteral("7")), QStringLiteral("{\\b 7}"));
    options.set(opt::mBmk, true);
    options.set(opt::mPageRef, true);
    EXPECT_EQ(MarriageNumberLink(*ctx, QStringLiteral("7")),
              QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"E7\" }}{\\fldrslt {{\\b 7}}}}"
                             " (S.{\\field{\\*\\fldinst  PAGEREF \"E7\" }{\\fldrslt }})"));
}

TEST_F(NumberTest, ReferencesByListKind) {
    open();
    // Person 5 has both numbers, person 6 has a row with zeros, and person 9 used below has no
    // row. Zero and a missing row must both give an empty reference.
    listTables({{{f::PN, 5}, {f::Kek, 12.0}, {f::Num, 3}}, {{f::PN, 6}, {f::Kek, 0.0}, {f::Num, 0}}}, {});
    options.set(opt::mBmk, false);
    options.set(opt::mPageRef, false);
    // The ancestor kinds print Kek and the clan and result kinds print Num, so person 5 is "12" in
    // one and "3" in the other. PersonNumbers prints the person number itself, and a family book
    // gives no reference. The trailing blank is part of a reference.
    const struct {
        int pn;
        int kind;
        const char* expected;
    } cases[] = {
        {5, listkind::AncestorList, "{\\b 12} "}, {5, listkind::AncestorList2, "{\\b 12} "},
        {6, listkind::AncestorList, ""},          {9, listkind::AncestorList, ""},
        {5, listkind::ClanList, "{\\b 3} "},      {6, listkind::ClanList, ""},
        {5, listkind::ResultList, "{\\b 3} "},    {5, listkind::PersonNumbers, "PN=5 "},
        {0, listkind::PersonNumbers, ""},         {5, listkind::FamilyBook, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PersonReference(*ctx, c.pn, c.kind), QString::fromLatin1(c.expected)) << c.pn << " kind " << c.kind;
    options.set(opt::mBmk, true);
    options.set(opt::mPageRef, true);
    EXPECT_EQ(PersonReference(*ctx, 5, listkind::ClanList),
              QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"P5\" }}{\\fldrslt {{\\b 3}}}} "
                             "(S.{\\field{\\*\\fldinst  PAGEREF \"P5\" }{\\fldrslt }}) "));
    // This silences the ancestor references even though person 5 has a Kekule number and links are
    // on.
    options.set(opt::mNoALno, true);
    EXPECT_EQ(PersonReference(*ctx, 5, listkind::AncestorList), QString());
    // Without the list's tables every reference is empty.
    ctx->numberTable = nullptr;
    EXPECT_EQ(PersonReference(*ctx, 5, listkind::ClanList), QString());
}

TEST_F(NumberTest, PersonAndKekuleNumberLinks) {
    open();
    EXPECT_EQ(PersonNumberLink(*ctx, 0, QStringLiteral("A")), QString());
    options.set(opt::mBmk, true);
    EXPECT_EQ(PersonNumberLink(*ctx, 12, QStringLiteral("A")),
              QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"PA12\" }}{\\fldrslt {{\\b A.12}}}} "));
    // Kekule numbers are linked for an ancestor list; for a clan list the result is empty.
    EXPECT_EQ(KekuleNumberLink(*ctx, QStringLiteral("12"), listkind::ClanList), QString());
    // The dot of the prefix stays in the visible "B.12" but is left out of the bookmark "KB12".
    report->styles.stemPrefix = QStringLiteral("B.");
    EXPECT_EQ(KekuleNumberLink(*ctx, QStringLiteral("12"), listkind::AncestorList),
              QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"KB12\" }}{\\fldrslt {{\\b B.12}}}} "));
}

TEST_F(NumberTest, ListedRelativesCountOnlyThroughParentsXUnionsAndChildren) {
    person(1, {{f::Vater, 2}, {f::Geschl, QStringLiteral("m")}});
    person(2, {{f::Geschl, QStringLiteral("m")}});
    person(3, {{f::Geschl, QStringLiteral("m")}});  // partner of 4 through a union without X
    person(4, {{f::Geschl, QStringLiteral("f")}});
    person(5, {{f::Geschl, QStringLiteral("f")}});  // partner of 6 through an X union
    person(6, {{f::Geschl, QStringLiteral("m")}});
    person(7, {{f::Geschl, QStringLiteral("m")}, {f::Vater, 8}});  // child of 8
    person(8, {{f::Geschl, QStringLiteral("m")}});
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                            {{{f::PNM, 3}, {f::ENrM, 1}, {f::PNF, 4}, {f::ENrF, 1}, {f::V, QStringLiteral("K")}},
                             {{f::PNM, 6}, {f::ENrM, 1}, {f::PNF, 5}, {f::ENrF, 1}, {f::V, QStringLiteral("x")}}});
    open();
    // The first argument fills the number table, the second the set of listed persons. The two do
    // not overlap here, so a test that looked in the wrong one would be noticed.
    listTables({{{f::PN, 1}, {f::Kek, 1.0}}, {{f::PN, 4}, {f::Kek, 2.0}}, {{f::PN, 6}, {f::Kek, 3.0}},
                {{f::PN, 8}, {f::Kek, 4.0}}},
               {2, 3, 5, 7});
    // Person 1 has the listed father 2, person 6 the listed partner 5 through a union marked "x",
    // and person 8 the listed child 7. Person 4 has a listed partner too, but that union is marked
    // "K", so she counts as having no listed relative.
    const std::pair<int, bool> cases[] = {{1, false}, {4, true}, {6, false}, {8, false}};
    for (const auto& [pn, none] : cases) {
        // findKey searches by the active index, so the index must be on PN first.
        // HasNoListedRelative receives no person number, which is why the table is placed on the
        // row beforehand.
        numberTable_->setIndexFieldNames(f::PN);
        ASSERT_TRUE(numberTable_->findKey({pn}));
        EXPECT_EQ(HasNoListedRelative(*ctx), none) << pn;
    }
    EXPECT_TRUE(IsListed(*ctx, 7));
    EXPECT_FALSE(IsListed(*ctx, 8));
    EXPECT_TRUE(ResultTableHasPerson(*ctx, 6));
    EXPECT_FALSE(ResultTableHasPerson(*ctx, 7));
}

TEST_F(NumberTest, GroupHeadingsCompareTransliteratedGroups) {
    openReport(QStringLiteral("Gruppen.rtf"));
    open();
    listTables({{{f::PN, 1}, {f::Kek, 1.0}, {f::Sort, QStringLiteral("Mueller!a")}},
                {{f::PN, 2}, {f::Kek, 2.0}, {f::Sort, QStringLiteral("Müller !b")}},
                {{f::PN, 3}, {f::Kek, 3.0}, {f::Sort, QStringLiteral("Muller!c")}},
                {{f::PN, 4}, {f::Kek, 4.0}, {f::Sort, QStringLiteral("Müller!d")}},
                {{f::PN, 5}, {f::Kek, 5.0}, {f::Sort, QStringLiteral("Mélanie")}},
                {{f::PN, 6}, {f::Kek, 6.0}, {f::Sort, QStringLiteral("Melanie")}},
                {{f::PN, 7}, {f::Kek, 7.0}, {f::Sort, QString()}}},
               {});
    numberTable_->setIndexFieldNames(f::PN);
    // Carries the group of the previous call into the next one, so the rows only make sense in
    // this order. "Müller " matches "Mueller" once the umlaut is written out and the blank
    // dropped, while "Muller" is a new group. "Mélanie" and "Melanie" are one group, and an empty
    // sort text gets no heading.
    QString last;
    const std::pair<int, bool> cases[] = {{1, true}, {2, false}, {3, true}, {4, true}, {5, true}, {6, false}, {7, false}};
    for (const auto& [pn, heading] : cases)
        EXPECT_EQ(SortGroupHeading(*ctx, pn, last, false, true), heading) << pn;
}

TEST_F(NumberTest, ProtectionNoticeNamesTheRule) {
    openReport(QStringLiteral("Schutz.rtf"));
    open();
    EXPECT_EQ(GetSuppressionNotice(*ctx), QString());
    options.set(opt::oLeb, true);
    options.set(opt::Edit1, QStringLiteral("1920"));
    EXPECT_EQ(GetSuppressionNotice(*ctx),
              QStringLiteral("Personen ab Geburtsjahr 1920 werden nicht dargestellt oder werden durch \\par "
                             "\"***Datenschutz!***\"\\par  gekennzeichnet."));
    // The archive-law rule takes the place of the birth-year sentence although oLeb is still set.
    // mPunt adds the marked persons, and mPersName changes the ending from the placeholder to
    // names in parentheses.
    options.set(opt::ArchGesBox, 3);
    options.set(opt::mPunt, true);
    options.set(opt::mPersName, true);
    EXPECT_EQ(GetSuppressionNotice(*ctx),
              QStringLiteral("Personen innerhalb der Schutzfrist nach Archivgesetz der katholischen Kirche sowie "
                             "markierte Personen werden nicht dargestellt oder sind namentlich in Klammern gesetzt."));
}

TEST_F(NumberTest, AbbreviationsWholeTextAndWordByWord) {
    open();
    ctx->abbreviations = {{QStringLiteral("Johann"), QStringLiteral("Joh.")},
                          {QStringLiteral("Friedrich"), QStringLiteral("Fr.")},
                          {QStringLiteral("Neustadt an der Weinstraße"), QStringLiteral("Neustadt a.d.W.")}};
    // Mode 0 replaces the text only as a whole, so "Johann Friedrich" stays as it is without an
    // entry of its own. Mode 2 goes word by word. The mode 3 row shows that a comma without a
    // blank separates words and that a degree sign does not hinder the match and is kept.
    const struct {
        const char* text;
        int mode;
        const char* expected;
    } cases[] = {
        {"Neustadt an der Weinstraße", 0, "Neustadt a.d.W."},
        {"Johann Friedrich", 0, "Johann Friedrich"},
        {"Johann Friedrich", 2, "Joh. Fr."},
        {"Johann,Friedrich\u00b0 Karl", 3, "Joh.,Fr.\u00b0 Karl"},
        {"", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbbreviateWords(*ctx, QString::fromUtf8(c.text), c.mode), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(NumberTest, WordsOccupationsAndOriginsAreFiledUnderTheIndexKey) {
    open();
    options.set(opt::mBerufe, true);
    options.set(opt::mBerufeInx, true);
    options.set(opt::mHerkInx, true);
    report->CurrentIndexKey = QStringLiteral("4");
    EXPECT_EQ(OccupationIndexEntries(*ctx, QStringLiteral("Bauer und Schmied")),
              QStringLiteral("{\\v {\\xe Bauer}}{\\v {\\xe Schmied}}"));
    EXPECT_EQ(report->registers[reg::Berufe].size(), 2);
    EXPECT_EQ(report->registers[reg::Berufe].entries().at(1).key, QStringLiteral("Schmied"));
    options.set(opt::mSepInx, true);
    // "u." separates occupations just as "und" does, and the remark in parentheses is left out of
    // the entry. Typed braces are escaped, since the word stands inside an RTF group.
    EXPECT_EQ(OccupationIndexEntries(*ctx, QStringLiteral("Wirt (Krone) u. Br{a}uer")),
              QStringLiteral("{\\v {\\xe Wirt\\xef98}}{\\v {\\xe Br\\{a\\}uer\\xef98}}"));
    // Comma and blank both separate words, so this files three signatures. Number 1 selects the
    // Signatur register and number 2 the one after it.
    AddWordsToRegister(*ctx, 1, QStringLiteral("KB1, KB2 StA"));
    ASSERT_EQ(report->registers[reg::Signatur].size(), 3);
    EXPECT_EQ(report->registers[reg::Signatur].entries().at(1).key, QStringLiteral("KB2"));
    AddOriginToRegister(*ctx, QStringLiteral("Tirol"));
    EXPECT_EQ(report->registers[reg::Herkunft].size(), 1);
    // With an empty key there is nothing to refer to, so the next two calls must leave both
    // registers as they were.
    report->CurrentIndexKey.clear();
    AddOriginToRegister(*ctx, QStringLiteral("Baden"));
    AddWordsToRegister(*ctx, 2, QStringLiteral("X"));
    EXPECT_EQ(report->registers[reg::Herkunft].size(), 1);
    EXPECT_TRUE(report->registers[reg::Signatur + 1].isEmpty());
}
