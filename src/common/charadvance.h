#pragma once
// Widths of text set in a proportional font, measured without the font: a table of the
// advance widths of the printable ASCII characters in thousandths of the font size.

#include <QChar>

#include <array>

using AdvanceTable = std::array<short, 95>;  // the characters 32 (blank) to 126 ("~")

// The advance of `c` by the table: a character of the table as listed, a letter with a mark
// ("ü", "é") as its base letter; -1 for any other character, which the caller sizes itself.
int CharAdvance(QChar c, const AdvanceTable& widths);
