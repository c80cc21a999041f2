/*
 * Halving a Kekule number yields its binary digits lowest first, so the ancestor's end of the path
 * comes out before the proband's. The X share is therefore worked out in a second loop that walks
 * the stored digits from the proband outward.
 */
#include "common/kekuleanalysis.h"

#include <cmath>
#include <vector>

KekuleAnalysis AnalyseKekuleNumber(double k) {
    KekuleAnalysis a;
    if (!std::isfinite(k) || k < 1) return a;

    a.Share = 2;
    a.XShare = 1;
    a.YLine = 1;
    std::vector<int> bit(1, 0);  // bit[i] = b_i, 1-based
    int i = 0;
    while (k > 0.5) {
        ++i;
        const int b = (k - 2 * std::trunc(k / 2)) > 0.25 ? 1 : 0;
        bit.push_back(b);
        k = std::trunc(k / 2);
        a.Share /= 2;
        // The leading 1 is exempt because k is already 0 there: 4 (100) keeps YLine, 5 (101) loses
        // it at its lowest digit.
        if (b == 1 && k > 0.5) a.YLine = 0;
    }
    a.Generation = i;
    a.Side = i >= 2 ? bit[i - 1] + 2 : 0;

    int previous = 0;
    for (int j = i - 1; j >= 1 && a.XShare > 0; --j) {
        if (j == i - 1) {
            a.XShare = 1;
        } else if (previous == 1) {
            a.XShare /= 2;  // the person reached before is a woman
        } else if (bit[j] == 0) {
            a.XShare = 0;  // a man's father gives him no X
        }
        previous = bit[j];
    }
    a.XSide = (i > 1 && a.XShare > 0) ? bit[i - 1] + 1 : 0;
    return a;
}

bool IsXChromosomalLine(bool maleProband, double k) {
    if (!std::isfinite(k) || k <= 0) return false;
    k = std::trunc(k);
    while (k > 1) {
        const bool firstMale = std::fmod(k, 2) == 0;
        k = std::trunc(k / 2);
        // The proband's number 1 is odd and would read as a woman, so the caller's flag decides.
        const bool secondMale = k == 1 ? maleProband : std::fmod(k, 2) == 0;
        if (firstMale && secondMale) return false;
    }
    return true;
}

