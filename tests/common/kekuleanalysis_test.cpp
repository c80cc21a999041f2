// Kekule-number analysis: generation, side, shares and the X-chromosomal paths.
#include "common/kekuleanalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct KekuleCase {
    double k;
    KekuleAnalysis expected;
};

void PrintTo(const KekuleCase& c, std::ostream* os) { *os << "k=" << c.k; }

class AnalyseKekuleTest : public ::testing::TestWithParam<KekuleCase> {};

TEST_P(AnalyseKekuleTest, AnalysesThePosition) {
    const KekuleAnalysis a = AnalyseKekuleNumber(GetParam().k);
    const KekuleAnalysis& e = GetParam().expected;
    EXPECT_DOUBLE_EQ(a.Share, e.Share);
    EXPECT_DOUBLE_EQ(a.XShare, e.XShare);
    EXPECT_DOUBLE_EQ(a.YLine, e.YLine);
    EXPECT_EQ(a.XSide, e.XSide);
    EXPECT_EQ(a.Generation, e.Generation);
    EXPECT_EQ(a.Side, e.Side);
}

// Share, XShare, YLine, XSide, Generation, Side.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyseKekuleTest,
    ::testing::Values(KekuleCase{1, {1, 1, 1, 0, 1, 0}},          // the proband
                      KekuleCase{2, {0.5, 1, 1, 1, 2, 2}},        // father
                      KekuleCase{3, {0.5, 1, 0, 2, 2, 3}},        // mother
                      KekuleCase{4, {0.25, 0, 1, 0, 3, 2}},       // father's father
                      KekuleCase{5, {0.25, 1, 0, 1, 3, 2}},       // father's mother
                      KekuleCase{6, {0.25, 0.5, 0, 2, 3, 3}},     // mother's father
                      KekuleCase{7, {0.25, 0.5, 0, 2, 3, 3}},     // mother's mother
                      KekuleCase{10, {0.125, 0.5, 0, 1, 4, 2}},   // father's mother's father
                      KekuleCase{11, {0.125, 0.5, 0, 1, 4, 2}},   // father's mother's mother
                      KekuleCase{12, {0.125, 0, 0, 0, 4, 3}},     // mother's father's father
                      KekuleCase{13, {0.125, 0.5, 0, 2, 4, 3}},   // mother's father's mother
                      KekuleCase{14, {0.125, 0.25, 0, 2, 4, 3}},  // mother's mother's father
                      KekuleCase{15, {0.125, 0.25, 0, 2, 4, 3}},  // mother's mother's mother
                      KekuleCase{16, {0.0625, 0, 1, 0, 5, 2}},
                      KekuleCase{std::ldexp(1.0, 52), {std::ldexp(1.0, -52), 0, 1, 0, 53, 2}},
                      KekuleCase{0, {0, 0, 0, 0, 0, 0}},
                      KekuleCase{-3, {0, 0, 0, 0, 0, 0}}));

struct XLineCase {
    bool male;
    double k;
    bool expected;
};

class XLineTest : public ::testing::TestWithParam<XLineCase> {};

TEST_P(XLineTest, FollowsTheXChromosome) {
    EXPECT_EQ(IsXChromosomalLine(GetParam().male, GetParam().k), GetParam().expected)
        << (GetParam().male ? "male " : "female ") << GetParam().k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XLineTest,
    ::testing::Values(XLineCase{true, 2, false}, XLineCase{false, 2, true}, XLineCase{true, 3, true},
                      XLineCase{false, 5, true}, XLineCase{true, 5, false}, XLineCase{true, 4, false},
                      XLineCase{false, 4, false}, XLineCase{true, 6, true}, XLineCase{true, 7, true},
                      XLineCase{true, 13, true}, XLineCase{true, 12, false}, XLineCase{true, 1, true},
                      XLineCase{false, 0, false}, XLineCase{true, -5, false}));

TEST(KekuleAnalysis, XShareMatchesTheXLineOfAMaleProband) {
    // Beyond the parents a male proband's X comes from his mother only, and the X share of a
    // number on his mother's side is above 0 exactly on the X-chromosomal paths.
    for (int k = 3; k < 4096; ++k) {
        const KekuleAnalysis a = AnalyseKekuleNumber(k);
        if (a.Side != 3) continue;
        EXPECT_EQ(a.XShare > 0, IsXChromosomalLine(true, k)) << k;
    }
}

}  // namespace
