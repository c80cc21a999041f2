// Code page 1252 and ANSEL: GEDCOM text becomes Unicode without losing characters.
#include "common/charsets.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// A row holds the raw ANSEL bytes and the Unicode text they must become; `what` only labels a
// failure. ANSEL puts the mark before its letter, so 0xE2 'e' gives é.
struct AnselCase {
    const char* what;
    QByteArray ansel;
    QString expected;
};

class AnselTest : public ::testing::TestWithParam<AnselCase> {};

TEST_P(AnselTest, ConvertsToUnicode) {
    const AnselCase& c = GetParam();
    EXPECT_EQ(AnselToAnsi(c.ansel), c.expected) << c.what;
    // The same line handed over as Latin-1 characters converts the same way.
    EXPECT_EQ(AnselToAnsi(QString::fromLatin1(c.ansel)), c.expected) << c.what;
}

// Takes ints because 0xE2 in a braced list of char would be a narrowing error where char is
// signed.
QByteArray bytes(std::initializer_list<int> b) {
    QByteArray r;
    for (int v : b) r.append(static_cast<char>(v));
    return r;
}

// A mark with no letter to sit on becomes its spacing form. A following digit stays (´1), but a
// following blank is used up: 'a' 0xE8 ' ' 'b' gives three characters, a¨b. Stacked marks all go
// to the next letter, so 0xE3 0xE2 'a' ends as the single character U+1EA5.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnselTest,
    ::testing::Values(
        AnselCase{"acute over e", bytes({0xE2, 'e'}), QStringLiteral("é")},
        AnselCase{"acute before a digit stands alone", bytes({0xE2, '1'}), QStringLiteral("´1")},
        AnselCase{"diaeresis over u", bytes({0xE8, 'u'}), QStringLiteral("ü")},
        AnselCase{"diaeresis over y", bytes({0xE8, 'y'}), QStringLiteral("ÿ")},
        AnselCase{"diaeresis before a blank", bytes({'a', 0xE8, ' ', 'b'}), QStringLiteral("a¨b")},
        AnselCase{"caron over S", bytes({0xE9, 'S'}), QStringLiteral("Š")},
        AnselCase{"cedilla over c", bytes({0xF0, 'c'}), QStringLiteral("ç")},
        AnselCase{"escape form: euro", bytes({0xD9, '0'}), QStringLiteral("€")},
        AnselCase{"escape form: guillemets", bytes({0xD9, 'C', 'x', 0xD9, 'D'}), QStringLiteral("«x»")},
        AnselCase{"escape form: one half", bytes({0xD9, 'a'}), QStringLiteral("½")},
        // No precomposed letter: the base letter keeps the combining mark.
        AnselCase{"grave over x", bytes({0xE1, 'x'}), QStringLiteral("x\u0300")},
        // Letters outside code page 1252 are kept.
        AnselCase{"Polish place name", bytes({0xA1, 0xE2, 'o', 'd', 0xE2, 'z'}), QStringLiteral("Łódź")},
        AnselCase{"stacked marks", bytes({0xE3, 0xE2, 'a'}), QStringLiteral("\u1EA5")},
        AnselCase{"mark at the end", bytes({'a', 0xE2}), QStringLiteral("a´")},
        AnselCase{"special letters", bytes({0xA5, 0xB2, 0xCF, 0xC3, 0xC0}), QStringLiteral("Æøß©°")},
        AnselCase{"a GEDCOM name line",
                  QByteArray("1 NAME ") + bytes({0xE2}) + "Emile /M" + bytes({0xE8}) + "uller/",
                  QStringLiteral("1 NAME Émile /Müller/")},
        AnselCase{"plain ASCII stays", QByteArray("2 DATE 12 MAR 1850"), QStringLiteral("2 DATE 12 MAR 1850")}));

// Ł is above U+00FF, so no row passed through fromLatin1 can produce it; only the text overload
// can receive it.
TEST(AnselText, CharactersAboveLatin1InTheTextFormAreKept) {
    EXPECT_EQ(AnselToAnsi(QStringLiteral("Ł") + QChar(0xE2) + u'e'), QStringLiteral("Łé"));
}

TEST(Cp1252, DecodesAndEncodesEveryByteOfTheCodePage) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = DecodeCp1252(all);
    // Code page 1252 differs from Latin-1 only in 0x80 to 0x9F, hence three probes there and one
    // at 0xE4, where both agree.
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x84], QChar(0x201E));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xE4], QChar(0xE4));
    bool ok = false;
    // The round trip includes bytes to which the code page assigns no character, such as 0x81;
    // they too must decode to something the encoder maps back without clearing ok.
    EXPECT_EQ(EncodeCp1252(text, '?', &ok), all);
    EXPECT_TRUE(ok);
}

TEST(Cp1252, CharactersTheCodePageLacksBecomeTheReplacement) {
    bool ok = true;
    // The literal is split after \xF3 because the hex escape would otherwise take in the d as a
    // further digit.
    EXPECT_EQ(EncodeCp1252(QStringLiteral("Łódź"), '?', &ok), QByteArray("?\xF3" "d?"));
    EXPECT_FALSE(ok);
}

TEST(Cp1252, Utf8IsRecognisedAndEverythingElseReadAsTheCodePage) {
    EXPECT_EQ(DecodeUtf8OrCp1252(QByteArray("\xEF\xBB\xBFM\xC3\xBCller")), QStringLiteral("Müller"));
    EXPECT_EQ(DecodeUtf8OrCp1252(QByteArray("M\xC3\xBCller")), QStringLiteral("Müller"));
    // A lone 0xFC is not valid UTF-8, so the whole text is read as the code page and 0x80 becomes
    // €.
    EXPECT_EQ(DecodeUtf8OrCp1252(QByteArray("M\xFCller \x80")), QStringLiteral("Müller €"));
}

}  // namespace

namespace {

// The whole upper half of the DOS code page and of Mac Roman, checked at points that tell
// the tables apart from code page 1252 and from each other.
TEST(Cp437, UpperHalfAsTheCodePageShowsIt) {
    struct Case {
        int byte;
        char16_t expected;
    };
    // 0x14 and 0x15 are control codes in ASCII, but here they must give the characters ¶ and §.
    for (const Case& c : {Case{0x80, u'Ç'}, Case{0x81, u'ü'}, Case{0x84, u'ä'}, Case{0x8D, u'ì'}, Case{0x8E, u'Ä'},
                          Case{0x99, u'Ö'}, Case{0x9A, u'Ü'}, Case{0xE1, u'ß'}, Case{0xEC, u'∞'}, Case{0xB9, u'╣'},
                          Case{0xCD, u'═'}, Case{0xFF, u'\u00A0'}, Case{0x15, u'§'}, Case{0x14, u'¶'}, Case{0x41, u'A'}})
        EXPECT_EQ(Cp437ByteToChar(static_cast<unsigned char>(c.byte)), QChar(c.expected)) << c.byte;
    // Every byte has its own character, so text goes there and back unchanged.
    QByteArray all;
    for (int b = 0x20; b < 0x100; ++b) all.append(static_cast<char>(b));
    bool ok = false;
    EXPECT_EQ(EncodeCp437(DecodeCp437(all), '?', &ok), all);
    EXPECT_TRUE(ok);
    // ok is still true from the round trip, so this call has to clear it; the returned bytes don't
    // matter here.
    EncodeCp437(QStringLiteral("Łódź"), '?', &ok);
    EXPECT_FALSE(ok);
}

TEST(MacRoman, UpperHalf) {
    const QByteArray bytes("\x80\x8A\x9F\xA7\xDB\xF0", 6);
    // 0xF0 maps to the private use character U+F8FF, spelled here as its UTF-8 bytes EF A3 BF.
    EXPECT_EQ(DecodeMacRoman(bytes), QString::fromUtf8("Ääüß€\xEF\xA3\xBF"));
    EXPECT_EQ(DecodeMacRoman("Hans"), "Hans");
}

}  // namespace
