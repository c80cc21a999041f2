#pragma once
// The descent lines at the head of a stem list: every line of the main Kekule table from the
// stem's ancestor (number a) down towards the proband, as far as the threshold number of
// "einfügen ab Kek-Nr.:", split into the lines that pass through number b and the others,
// printed upwards from the generation nearest to the proband. A hidden person inside a line
// prints the placeholder and the line goes on.

#include <QString>

namespace reports::phrases { class PhraseContext; }
namespace reports { struct ReportStyles; }

namespace lists {

// The RTF block (empty when the lead-in option is off, b is below 1 or a is not above 1).
// The Kekule table's order and the current person move.
QString StemDescentLinesText(reports::phrases::PhraseContext& c, const reports::ReportStyles& styles, double a,
                             double b);

}  // namespace lists
