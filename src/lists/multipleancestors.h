#pragma once
// The appendices on the multiple ancestors of a short-form ancestor list (the persons with
// more than one place in the proband's ancestor table): the key values "Kennwerte der
// Mehrfachahnen" with the parents' mutual relationship share, the genetic contribution
// "Erbwirksamkeit der Mehrfachahnen" ordered by strength, and the "Kekule-Nummern und
// Generationsspektren".
//
// The multiple ancestors come from the list work table the list run wrote (persons with
// more than one place), in the order of their first number, as far as they may be shown.

#include "lists/implexmeasures.h"

#include <QList>
#include <QString>

namespace reports {
class ReportOutput;
namespace phrases { class PhraseContext; }
}  // namespace reports

namespace lists {

struct MultipleAncestor {
    int pn = 0;
    double firstNumber = 0;
    int places = 0;
};

// The rows of the list work table with more than one place, by first number, each admitted
// by the privacy filter (the main table is left on the last one admitted).
QList<MultipleAncestor> CollectMultipleAncestors(reports::phrases::PhraseContext& c, db::Table* workTable);

// An RTF row definition with one column per weight: the right border starts at -70 and
// grows per column by weight x total / sum of weights (rounded, halves to even) + 70.
QString ColumnLayout(const QList<int>& weights, int total);

// ---- generation spectrum of one ancestor
struct SpectrumSlot {
    int generation = 0;
    int count = 0;
    int xCount = 0;
};
struct KekuleSpectrum {
    QList<SpectrumSlot> columns;  // one per generation from the first number's to the last's
    QString numbersText;        // " {\b g=5: }10, {\ul 13}..." as written
    double meanGeneration = 0;  // gs
    int roundedGeneration = 0;  // k
    int xPlaces = 0;            // X
    double meanXGeneration = 0; // gsx (when X > 0)
    int roundedXGeneration = 0; // kx
};
// The spectrum of the numbers (ascending) with the generation offset; `blank` is the
// protected blank of the options.
KekuleSpectrum SpectrumOf(const QList<double>& numbers, int genBias, const QString& blank);

// The parents' mutual relationship share: the sum over the ancestors of the product of their
// father-side and mother-side sums, and -log2 of it (0 when the sum is 0).
struct ParentalShare {
    double sum = 0;
    double generations = 0;
};
// "Elterlicher gegenseitiger Verwandtschaftsanteil = <sum>[ entsprechend <g> Generationen]".
QString ParentalShareLine(const ParentalShare& s);

// ---- the appendices into the open report
struct AppendixInput {
    reports::phrases::PhraseContext& c;
    reports::ReportOutput& report;
    NumberTable numbers;
    db::Table* workTable = nullptr;  // the list work table of the run
};

// The key values and then the genetic contribution; answers the parental share.
ParentalShare WriteKeyValueList(AppendixInput in);
// "Kekule-Nummern und Generationsspektren".
void WriteKekuleSpectrumList(AppendixInput in);

}  // namespace lists
