#pragma once
// How a multiple ancestor is reached from the proband, two appendices of the short-form
// ancestor list:
//  - "Abstammungslinien": per multiple ancestor a head line, a table with one row per
//    Kekule number that spells out the chain of numbers down to the proband (repeats of the
//    row above left blank, numbers on an X line underlined), and the first descendants at
//    which the lines divide, each in its own colour;
//  - "Geschwisterliste": per pair of places of a multiple ancestor the common descendant,
//    the diverging ancestors on the father's and the mother's side, the ancestor's pair of
//    numbers and the length of the path.
//
// The downward search for the branching descendant is bounded: a person met again (a
// parentage cycle) or too many steps end it with a line in the report.

#include "lists/multipleancestors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace lists {

// The longest table a descent-line appendix writes before "abgebrochen nach".
inline constexpr int DescentTableRowLimit = 500;

// ---- the table of one ancestor
struct DescentCell {
    enum class Kind { Empty, Number, Repeat, Folded };
    Kind kind = Kind::Empty;
    double number = 0;
    bool underline = false;  // the ancestor's own number on an X line
    int generation = 0;      // Folded: the generation of the number folded into the column
};
struct DescentTable {
    int highest = 0;  // generation of the leftmost column
    int lowest = 0;   // generation of the rightmost column (that of number 1)
    QList<QList<DescentCell>> rows;
    bool cut = false;  // the row limit was reached
};
// The rows for the ancestor's numbers (ascending) with the generation offset: grouped by
// the place of each line in the ancestor's lowest generation, at most `limit` rows, at most
// 17 columns (a higher number is folded into the leftmost column as "<gen>: >").
DescentTable DescentTableOf(const QList<double>& numbers, int genBias, int limit);

// ---- the first branching descendants
struct BranchMark {
    QString number;
    int childIndex = 0;
    int childPN = 0;
    int childPlaces = 0;
};
struct BranchMarks {
    QList<BranchMark> marks;
    // "{\cf6 12}" for a marked number, else the number text.
    QString Mark(const QString& numberText) const;
};

// Follows the line down from ancestor pn while a person has a single child, or a single
// child with numbers, and marks the numbers of the children of the first person with two or
// more such children (at most 200 per child). A person met twice or more steps than a
// pedigree can hold end the search; `problems` gets a line then.
BranchMarks FindBranchingDescendants(reports::phrases::PhraseContext& c, const NumberTable& numbers, int pn,
                                     QStringList& problems);

// The RTF of a table (header and rows) and of the branching list.
QString DescentTableRtf(const DescentTable& t, const BranchMarks& marks);
QString BranchingDescendantsRtf(reports::phrases::PhraseContext& c, const BranchMarks& marks);

// "Abstammungslinien" into the open report.
void WriteDescentLineList(AppendixInput in);

// ---- path pairs
struct PathPair {
    double descendant = 0;      // gNachf
    double fatherAncestor = 0;  // vAhn
    double first = 0;           // gAhn1, the number reached through the father's side
    double second = 0;          // gAhn2
    double motherAncestor = 0;  // mAhn
    int length = 0;             // gb
};
// The pairs of the numbers (any order) of one ancestor; pairs where one number continues the
// other (a parentage cycle) are left out. An ancestor with thousands of numbers has millions
// of pairs: the search stops after limit + 1 pairs.
QList<PathPair> PathPairsOf(const QList<double>& numbers, int limit = DescentTableRowLimit);

// "Geschwisterliste" of the multiple ancestors into the open report.
void WriteSiblingList(AppendixInput in);
// The same table of given pairs, in their order.
void WriteSiblingTable(AppendixInput in, const QList<PathPair>& pairs);

// The short-form list's "Geschwisterliste" with the parents' kinship after it: the analyses
// above the lists register the writer (TFSyn.WriteListImplexTables); without one the list
// writes the sibling list alone.
using ListImplexTablesWriter = std::function<void(AppendixInput)>;
ListImplexTablesWriter& ListImplexTables();

}  // namespace lists
