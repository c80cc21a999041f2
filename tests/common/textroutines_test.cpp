// Text and number routines: replacing, counting, words at a caret, numbers, letter classes.
#include "common/charclasses.h"
#include "common/textroutines.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QColor>
#include <QElapsedTimer>

namespace {

struct ReplaceCase {
    const char* text;
    const char* oldText;
    const char* newText;
    const char* expected;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, GivesTheSpecifiedResult) {
    const ReplaceCase& c = GetParam();
    QString text = QString::fromUtf8(c.text);
    ReplaceAll(text, QString::fromUtf8(c.oldText), QString::fromUtf8(c.newText));
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    ::testing::Values(
        // A run of blanks collapses to one: each replacement creates a new occurrence.
        ReplaceCase{"a     b  c", "  ", " ", "a b c"},
        // new contains old: every occurrence present before the call is replaced once.
        ReplaceCase{"aaa", "a", "ab", "ababab"},
        ReplaceCase{"x", "x", "xx", "xx"},
        // old equal to new and an empty old change nothing.
        ReplaceCase{"abc", "b", "b", "abc"}, ReplaceCase{"abc", "", "z", "abc"},
        // Removing the inner "ab" of "aabb" forms a new "ab" that goes too.
        ReplaceCase{"aabb", "ab", "", ""},
        // A replacement that combines with the text before it.
        ReplaceCase{"aab", "ab", "b", "b"},
        // Case-sensitive.
        ReplaceCase{"Aa aA", "a", "e", "Ae eA"},
        // Umlauts are plain characters.
        ReplaceCase{"Müller Mueller", "ü", "ue", "Mueller Mueller"},
        ReplaceCase{"", "a", "b", ""}, ReplaceCase{"none here", "zz", "y", "none here"},
        // Same length, the swap runs until no "ab" is left (like a sort).
        ReplaceCase{"abab", "ab", "ba", "bbaa"}));

TEST(ReplaceAll, StaysLinearOnALargeMemo) {
    // 1 MB of text with 100,000 occurrences, as in a long memo. This is no timing assertion;
    // the run of two million blanks below is what a quadratic implementation (moving the rest
    // of the text for every replacement) cannot finish within the test's time limit.
    QString memo;
    memo.reserve(1 << 20);
    QString expected;
    expected.reserve(1 << 20);
    for (int i = 0; i < 100000; ++i) {
        memo += QStringLiteral("Zeile  ");  // two blanks
        expected += QStringLiteral("Zeile ");
    }
    while (memo.size() < (1 << 20)) {
        memo += QLatin1Char('x');
        expected += QLatin1Char('x');
    }
    QString text = memo;
    ReplaceAll(text, QStringLiteral("  "), QStringLiteral(" "));
    EXPECT_EQ(text, expected);

    // A single run of two million blanks collapses to one.
    QString blanks = QStringLiteral("a") + QString(2'000'000, QLatin1Char(' ')) + QStringLiteral("b");
    ReplaceAll(blanks, QStringLiteral("  "), QStringLiteral(" "));
    EXPECT_EQ(blanks, QStringLiteral("a b"));
}

TEST(ReplaceAll, StopsOnARuleThatGrowsForever) {
    // "ab" -> "bba" doubles the b's for every a before them: done to the end the text would
    // hold 2^64 b's. The routine comes back with a bounded text that the rule has grown, each
    // step keeping the number of a's and adding one b.
    QString text = QString(64, QLatin1Char('a')) + QLatin1Char('b');
    ReplaceAll(text, QStringLiteral("ab"), QStringLiteral("bba"));
    EXPECT_EQ(text.count(u'a'), 64);
    EXPECT_EQ(text.count(u'a') + text.count(u'b'), text.size()) << "only the letters of the rule";
    EXPECT_GT(text.count(u'b'), 1000) << "the rule was applied, not refused";
    EXPECT_LE(text.size(), 64 * 1024 * 1024) << "bounded";
}

TEST(DeleteAll, RemovesUntilNoneIsLeft) {
    QString text = QStringLiteral("aabb");
    DeleteAll(QStringLiteral("ab"), text);
    EXPECT_EQ(text, QString());
    text = QStringLiteral("Hans und und Grete");
    DeleteAll(QStringLiteral(" und"), text);
    EXPECT_EQ(text, QStringLiteral("Hans Grete"));
}

TEST(TextEditing, DeleteInsertSuffixLastChar) {
    QString t = QStringLiteral("abcdef");
    DeleteRange(t, 2, 3);
    EXPECT_EQ(t, QStringLiteral("aef"));
    DeleteRange(t, 3, 10);  // count beyond the end
    EXPECT_EQ(t, QStringLiteral("ae"));
    DeleteRange(t, 0, 1);  // outside: nothing
    DeleteRange(t, 5, 1);
    EXPECT_EQ(t, QStringLiteral("ae"));

    InsertAt(QStringLiteral("XY"), t, 2);
    EXPECT_EQ(t, QStringLiteral("aXYe"));
    InsertAt(QStringLiteral("<"), t, -3);
    InsertAt(QStringLiteral(">"), t, 99);
    EXPECT_EQ(t, QStringLiteral("<aXYe>"));

    QString name = QStringLiteral("Tabelle.db.db");
    RemoveSuffix(name, QStringLiteral(".db"));
    EXPECT_EQ(name, QStringLiteral("Tabelle.db"));
    RemoveSuffix(name, QStringLiteral(".txt"));
    EXPECT_EQ(name, QStringLiteral("Tabelle.db"));

    EXPECT_EQ(LastCharOf(QStringLiteral("abc")), QStringLiteral("c"));
    EXPECT_EQ(LastCharOf(QString()), QString());
    EXPECT_EQ(DeleteChar(QLatin1Char('-'), QStringLiteral("1-2--3")), QStringLiteral("123"));
}

TEST(Counting, OverlappingAndNonOverlapping) {
    struct Case {
        const char* text;
        const char* searched;
        int overlapping;
        int nonOverlapping;
        int lastPos;
    };
    const Case cases[] = {
        {"aaa", "aa", 2, 1, 2},
        {"abcabc", "bc", 2, 2, 5},
        {"abc", "", 0, 0, 0},
        {"", "a", 0, 0, 0},
        {"xyz", "q", 0, 0, 0},
        {"aaaa", "a", 4, 4, 4},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString searched = QString::fromUtf8(c.searched);
        EXPECT_EQ(CountOccurrences(text, searched), c.overlapping) << c.text << " / " << c.searched;
        EXPECT_EQ(CountNonOverlapping(searched, text), c.nonOverlapping) << c.text << " / " << c.searched;
        EXPECT_EQ(LastPos(searched, text), c.lastPos) << c.text << " / " << c.searched;
    }
}

TEST(ContainsWholeWord, OnlyTheFirstOccurrenceIsTried) {
    struct Case {
        const char* word;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"Hans", "Hansen, Hans", 0},  // the first hit is inside Hansen
        {"Hans", "Peter Hans Meier", 7},
        {"Hans", "Hans", 1},
        {"Hans", "(Hans)", 2},
        {"Hans", "Hans2", 0},
        {"Hans", "ÄHans", 0},  // umlauts are letters
        {"Hans", "×Hans", 2},  // the multiplication sign is none
        {"", "Hans", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsWholeWord(QString::fromUtf8(c.word), QString::fromUtf8(c.text)), c.expected)
            << c.word << " in " << c.text;
}

TEST(ReplaceWordByPrefix, ReplacesPrefixAndRestOfWord) {
    QString t = QStringLiteral("siehe http://a.de und http://b.de/x Ende");
    ReplaceWordByPrefix(t, QStringLiteral("http://"), QStringLiteral("[Link]"));
    EXPECT_EQ(t, QStringLiteral("siehe [Link] und [Link] Ende"));

    QString atEnd = QStringLiteral("Quelle $abc");
    ReplaceWordByPrefix(atEnd, QStringLiteral("$"), QString());
    EXPECT_EQ(atEnd, QStringLiteral("Quelle "));

    // A new text holding the prefix would loop forever; each occurrence is replaced once.
    QString loop = QStringLiteral("a #x b #y");
    ReplaceWordByPrefix(loop, QStringLiteral("#"), QStringLiteral("##"));
    EXPECT_EQ(loop, QStringLiteral("a ## b ##"));
}

TEST(SpaceBeforeCapitals, InsertsBlanks) {
    EXPECT_EQ(SpaceBeforeCapitals(QStringLiteral("MüllerSchulzeÖst")), QStringLiteral("Müller Schulze Öst"));
    EXPECT_EQ(SpaceBeforeCapitals(QStringLiteral("Ab Cd")), QStringLiteral("Ab Cd"));
    EXPECT_EQ(SpaceBeforeCapitals(QStringLiteral("ABC")), QStringLiteral("A B C"));
    EXPECT_EQ(SpaceBeforeCapitals(QString()), QString());
}

TEST(WordAt, FindsTheWordAroundTheCaret) {
    const QString delims = QStringLiteral(" ,;");
    struct Case {
        const char* text;
        int caret;
        const char* expected;
    };
    const Case cases[] = {
        {"Hans Peter Meier", 0, "Hans"},
        {"Hans Peter Meier", 6, "Peter"},
        {"Hans Peter Meier", 4, "Hans"},  // caret before the blank: the word ending there
        {"Hans Peter Meier", 16, "Meier"},  // caret at the end
        {"Hans Peter Meier", 99, "Meier"},
        {"a,,b", 1, "a"},
        {"a,,b", 2, ""},  // between two delimiters
        {"", 0, ""},
        {"Wort", -5, "Wort"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordAt(QString::fromUtf8(c.text), c.caret, delims), QString::fromUtf8(c.expected))
            << c.text << " @" << c.caret;
}

TEST(ReplaceWordAt, ReplacesAndReportsTheComma) {
    const QString delims = QStringLiteral(" ,");
    int flag = -1;
    EXPECT_EQ(ReplaceWordAt(QStringLiteral("Hans Pet Meier"), QStringLiteral("Peter"), 6, delims, &flag),
              QStringLiteral("Hans Peter Meier"));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(ReplaceWordAt(QStringLiteral("Berlin,Pots"), QStringLiteral("Potsdam"), 8, delims, &flag),
              QStringLiteral("Berlin, Potsdam"));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(ReplaceWordAt(QStringLiteral("Hans Meier"), QStringLiteral("  "), 2, delims, &flag),
              QStringLiteral("Hans Meier"));
    EXPECT_EQ(flag, 0);
    // Without delimiters the whole text is the word.
    EXPECT_EQ(ReplaceWordAt(QStringLiteral("Hans Meier"), QStringLiteral("X"), 3, QString(), &flag),
              QStringLiteral("X"));
    EXPECT_EQ(ReplaceWordAt(QString(), QStringLiteral("neu"), 0, delims, &flag), QStringLiteral("neu"));
}

TEST(Numbers, PaddingAndConversion) {
    EXPECT_EQ(IntToStrZeroPad(-5, 3), QStringLiteral("-005"));
    EXPECT_EQ(IntToStrZeroPad(1234, 2), QStringLiteral("1234"));
    EXPECT_EQ(IntToStrZeroPad(7, 5), QStringLiteral("00007"));
    EXPECT_EQ(IntToStrBlankPad(7, 3), QStringLiteral("  7"));
    EXPECT_EQ(IntToStrBlankPad(-12, 2), QStringLiteral("-12"));

    struct IntCase {
        const char* text;
        int expected;
    };
    const IntCase ints[] = {{" 42 ", 42}, {"-17", -17}, {"+3", 3}, {"", 0},   {"12a", 0},
                            {"1 2", 0},   {"-", 0},     {"99999999999", 0}, {"0x10", 0}};
    for (const IntCase& c : ints)
        EXPECT_EQ(StrToIntOrZero(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(StrToIntNoBlanks(QStringLiteral(" 1 8 5 0")), 1850);

    EXPECT_DOUBLE_EQ(StrToFloatOrZero(QStringLiteral("12,5")), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloatOrZero(QStringLiteral(" -0,25 ")), -0.25);
    EXPECT_DOUBLE_EQ(StrToFloatOrZero(QStringLiteral("12.5")), 0.0);  // a point is no decimal separator
    EXPECT_DOUBLE_EQ(StrToFloatOrZero(QStringLiteral("abc")), 0.0);
    EXPECT_DOUBLE_EQ(StrToFloatOrZero(FixDecimalSeparator(QStringLiteral("12.5"))), 12.5);
    EXPECT_EQ(FixDecimalSeparator(QStringLiteral("1.2.3")), QStringLiteral("1,2.3"));
}

TEST(Numbers, FloatTexts) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {2.999, 2, "3.00"},  {-0.5, 0, "-0."}, {42.5, 2, "42.50"}, {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},  {1.5, 0, "1."},   {2.5, 0, "2."},     {-3.14159, 3, "-3.142"},
        {7.0, -1, "7.0"},    {0.0, 1, "0.0"},     {-0.001, 2, "-0.00"}, {0.25, 9, "0.250000000"},
        {123456789012345.0, 1, "123456789012345.0"}, {1e16, 2, "10000000000000000.00"},
        {-2.5e17, 0, "-250000000000000000."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToDecimalText(c.value, c.decimals), QString::fromUtf8(c.expected))
            << c.value << " / " << c.decimals;
    // Over a sweep of values, the text is the one Qt's number formatting gives for the whole
    // part and the rounded fraction.
    const auto reference = [](double value, int decimals) {
        const double magnitude = std::fabs(value);
        double whole = std::trunc(magnitude);
        const double scale = std::pow(10.0, decimals);
        double fraction = std::nearbyint((magnitude - whole) * scale);
        if (fraction >= scale) {
            whole += 1.0;
            fraction = 0.0;
        }
        return (value < 0 ? QStringLiteral("-") : QString()) + QString::number(whole, 'f', 0) + u'.' +
               (decimals > 0 ? QString::number(fraction, 'f', 0).rightJustified(decimals, u'0') : QString());
    };
    int differing = 0;
    for (int k = -200000; k <= 200000; k += 7)
        for (const double value : {k / 1000.0, k / 3.0, k * 1234.567891, k * 1e9 + 0.5})
            for (const int decimals : {0, 1, 2, 5})
                if (FloatToDecimalText(value, decimals) != reference(value, decimals)) ++differing;
    EXPECT_EQ(differing, 0);

    EXPECT_EQ(FloatToIntText(9007199254740992.0), QStringLiteral("9007199254740992"));
    EXPECT_EQ(FloatToIntText(1234.0), QStringLiteral("1234"));
    EXPECT_EQ(FloatToIntText(0.0), QStringLiteral("0"));
    // Beyond 16 digits: exponent form with ten significant digits.
    EXPECT_EQ(FloatToIntText(1.2345678901234e20), QStringLiteral("1,234567890E+20"));
}

TEST(Numbers, RomanAndLetters) {
    const std::pair<int, const char*> romans[] = {{0, "0"},      {1, "I"},    {4, "IV"},  {9, "IX"},
                                                  {14, "XIV"},   {40, "XL"},  {70, "LXX"}, {80, "LXXX"},
                                                  {99, "XCIX"},  {100, "C"},  {109, "CIX"}};
    for (const auto& [n, text] : romans)
        EXPECT_EQ(IntToRoman(n), QString::fromUtf8(text)) << n;

    const std::pair<qint64, const char*> letters[] = {{1, "a"},   {26, "z"},   {27, "aa"},
                                                      {52, "az"}, {702, "zz"}, {703, "aaa"},
                                                      {0, ""},    {-4, ""}};
    for (const auto& [n, text] : letters)
        EXPECT_EQ(NumberToLetters(n), QString::fromUtf8(text)) << n;
}

TEST(Colours, HexRoundTripAndBadInput) {
    EXPECT_EQ(ColourToHex(QColor(0xE0, 0xF0, 0xFF)), QStringLiteral("E0F0FF"));
    EXPECT_EQ(ColourToHex(QColor(1, 2, 3)), QStringLiteral("010203"));
    bool ok = false;
    EXPECT_EQ(HexToColour(QStringLiteral("FFE0E0"), &ok), QColor(0xFF, 0xE0, 0xE0));
    EXPECT_TRUE(ok);
    EXPECT_EQ(HexToColour(QStringLiteral("#ffffdf"), &ok), QColor(0xFF, 0xFF, 0xDF));
    EXPECT_TRUE(ok);
    for (const char* bad : {"", "FFF", "GG0000", "FFE0E0E0", "12 456", "-1-2-3"}) {
        ok = true;
        EXPECT_EQ(HexToColour(QString::fromUtf8(bad), &ok), QColor(0, 0, 0)) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}

TEST(CharacterTests, ClassesOfTexts) {
    struct Case {
        const char* text;
        bool digits, digitsSlash, digitsDotsDashes, letters, roman;
    };
    const Case cases[] = {
        {"1850", true, true, true, false, false},
        {"12/3", false, true, false, false, false},
        {"-12. 5", false, false, true, false, false},
        {"Müßig", false, false, false, true, false},
        {"a×b", false, false, false, false, false},
        {" xiv. ", false, false, false, false, true},
        {"IVX", false, false, false, true, true},
        {"", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(IsAllDigits(t), c.digits) << c.text;
        EXPECT_EQ(IsDigitsOrSlash(t), c.digitsSlash) << c.text;
        EXPECT_EQ(IsDigitsDotsDashes(t), c.digitsDotsDashes) << c.text;
        EXPECT_EQ(IsAllLetters(t), c.letters) << c.text;
        EXPECT_EQ(IsRomanNumeral(t), c.roman) << c.text;
    }
}

TEST(CharacterTests, CaseUpToTheFirstQuote) {
    struct Case {
        const char* text;
        bool hasUpper, hasNoLower;
    };
    const Case cases[] = {
        {"MEIER \"genannt\"", true, true},  // lower case only after the quote
        {"meier \"Genannt\"", false, false},  // upper case only after the quote
        {"STRAßE", true, true},  // ß does not count as lower case here
        {"ÄRGER", true, true},
        {"äRGER", true, false},
        {"", false, true},
        {"\"Abc\"", false, true},  // nothing before the first quote is looked at
    };
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(HasUpperCase(t), c.hasUpper) << c.text;
        EXPECT_EQ(HasNoLowerCase(t), c.hasNoLower) << c.text;
    }
}

TEST(FixedWidthFields, PadAndCut) {
    EXPECT_EQ(TextToField2(QStringLiteral("m")), QStringLiteral("m "));
    EXPECT_EQ(TextToField2(QStringLiteral("abc")), QStringLiteral("ab"));
    EXPECT_EQ(TextToField30(QString()).size(), 30);
    EXPECT_EQ(TextToField40(QStringLiteral("Berlin")), QStringLiteral("Berlin") + QString(34, QLatin1Char(' ')));
    EXPECT_EQ(PlaceToField40(QString(50, QLatin1Char('x'))), QString(40, QLatin1Char('x')));
    EXPECT_EQ(TextToField80(QStringLiteral("a")).size(), 80);
    EXPECT_EQ(TextToField100(QString(120, QLatin1Char('y'))).size(), 100);
}

TEST(ProtectedBlanks, FollowTheBlankGiven) {
    const QString plain = QStringLiteral(" ");
    EXPECT_EQ(ProtectBlanks(QStringLiteral("a b"), plain), QStringLiteral("a b"));
    EXPECT_EQ(UnprotectBlanks(QStringLiteral("a\\~b"), plain), QStringLiteral("a\\~b"));
    const QString kept = QStringLiteral("\\~");
    EXPECT_EQ(ProtectBlanks(QStringLiteral("12. Mai 1850"), kept), QStringLiteral("12.\\~Mai\\~1850"));
    EXPECT_EQ(UnprotectBlanks(QStringLiteral("12.\\~Mai\\~1850"), kept), QStringLiteral("12. Mai 1850"));
}

}  // namespace

// The program's internal markers leave data text wherever they stand; a text without one
// comes back as it was.
TEST(InternalMarkers, LeaveTheTextWhereverTheyStand) {
    const QChar first(textclass::kMarkerFirst), last(textclass::kMarkerLast), outside(char16_t(0xFDF0));
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("Müller-Łukasiewicz, Ольга"), QStringLiteral("Müller-Łukasiewicz, Ольга")},
        {first + QStringLiteral("Anna"), QStringLiteral("Anna")},
        {QStringLiteral("An") + last + QStringLiteral("na") + first, QStringLiteral("Anna")},
        {QString(first) + last, QString()},
        {QStringLiteral("Anna") + outside, QStringLiteral("Anna") + outside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textclass::withoutInternalMarkers(c.text), c.expected) << c.text.toStdString();
}
