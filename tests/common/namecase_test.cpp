// Case conversion of names: upper and lower case by words, Roman numerals, small-letter
// words, "NN", and letters without a single capital.
#include "common/namecase.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// Both strings are UTF-8 and are decoded in the test before they are compared.
struct MixedCase {
    const char* in;
    const char* out;
};

class MixedCaseNameTest : public ::testing::TestWithParam<MixedCase> {};

// The small words are handed in by the caller and apply to whole words only: "VON" becomes "von",
// but "DEVON" and "DEUTSCH" are treated as ordinary names.
TEST_P(MixedCaseNameTest, ConvertsAsAUserWritesNames) {
    const QStringList small = {QStringLiteral("von"), QStringLiteral("de"), QStringLiteral("zu")};
    EXPECT_EQ(MixedCaseName(QString::fromUtf8(GetParam().in), small), QString::fromUtf8(GetParam().out));
}

// Hyphen and apostrophe start a new word, Roman numerals and "NN" stay in capitals, and double
// blanks are kept. A leading "ß" stays as it is, and the next letter is not capitalised in its
// place. The tests are named by index because Google Test does not accept umlauts or blanks in
// test names.
INSTANTIATE_TEST_SUITE_P(
    Names, MixedCaseNameTest,
    ::testing::Values(MixedCase{"MÜLLER-LÜDENSCHEIDT", "Müller-Lüdenscheidt"}, MixedCase{"O'NEIL", "O'Neil"},
                      MixedCase{"XIV", "XIV"}, MixedCase{"LUDWIG XIV", "Ludwig XIV"},
                      MixedCase{"GROßMANN", "Großmann"}, MixedCase{"STRAßE", "Straße"},
                      MixedCase{"ßAR", "ßar"},
                      MixedCase{"HANS VON ARNIM", "Hans von Arnim"}, MixedCase{"DEUTSCH", "Deutsch"},
                      MixedCase{"DEVON", "Devon"}, MixedCase{"NN", "NN"}, MixedCase{"NN.", "NN."},
                      MixedCase{"KARL  OTTO", "Karl  Otto"}, MixedCase{"", ""}, MixedCase{"  ", "  "},
                      MixedCase{"KOŠIR", "Košir"}, MixedCase{"ÉMILE", "Émile"},
                      MixedCase{"anna-maria", "Anna-Maria"}),
    [](const ::testing::TestParamInfo<MixedCase>& info) { return "case" + std::to_string(info.index); });

// Full Unicode upper-casing turns "ß" into "SS", which would make "Strauß" seven characters long.
// Here "ß" stays, so the length remains six.
TEST(UpperCaseNameTest, KeepsTheLengthOfEveryName) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"anna", "ANNA"}, {"Müller", "MÜLLER"}, {"Strauß", "STRAUß"}, {"o'neil", "O'NEIL"}, {"", ""}};
    for (const auto& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        const QString out = UpperCaseName(in);
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(out.size(), in.size()) << c.in;
    }
}

}  // namespace
