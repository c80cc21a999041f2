#pragma once
// Kekule-number arithmetic for the implex and gonosome analyses. A Kekule number k (proband
// 1, father of k = 2k, mother 2k + 1) holds the path from the proband to an ancestor in its
// binary digits: the leading 1 is the proband, each further digit one step outward (0 to the
// father, 1 to the mother); the number of digits is the generation.
//
// Also the person numbers of the 127 ancestor slots (seven generations) that the ancestor
// tables fill and the web site reads.

#include <QString>
#include <QtGlobal>
#include <array>

namespace db {
class Table;
}

struct KekuleAnalysis {
    double Share = 0;       // 1 / 2^(g-1): 1 for the proband, 1/2 for a parent
    double XShare = 0;      // share in the X chromosome along the path
    double YLine = 0;       // 1 on the pure father line (k a power of two), else 0
    qint32 XSide = 0;       // 1 father's side, 2 mother's side when XShare > 0 and g > 1; else 0
    qint32 Generation = 0;  // g, the number of binary digits
    qint32 Side = 0;        // 2 father's side, 3 mother's side; 0 for the proband
};

struct AncestorShareResult {
    double TotalShare = 0;
    double YLineCount = 0;
    double TotalBits = 0;
    double FatherSideShare = 0;
    double MotherSideShare = 0;
    double FatherSideBits = 0;
    double MotherSideBits = 0;
    double SideProduct = 0;
    double SideProductBits = 0;
    double XFatherShare = 0;
    double XMotherShare = 0;
    double XFatherBits = 0;
    double XMotherBits = 0;
    qint32 FirstGeneration = 0;
    qint32 RowCount = 0;
    qint32 XFatherCount = 0;
    qint32 XMotherCount = 0;
};

// The analysis of one Kekule number (k >= 1; a smaller or non-finite k gives all zeros).
KekuleAnalysis AnalyseKekuleNumber(double k);

// The sums over all positions of a person in a Kekule table (indexed on its person field,
// range pn to pn); the range is cancelled afterwards. Each "Bits" field is -log2 of its sum,
// 0 for a sum of 0. A missing field raises the table's error.
AncestorShareResult AncestorShare(db::Table& kekuleTable, const QString& personField, const QString& numberField,
                                  qint32 pn);

// True when k lies on an X-chromosomal inheritance path of a proband of the given sex: no
// father of a man on the way (the proband counts as a man when `maleProband` is set).
bool IsXChromosomalLine(bool maleProband, double k);
