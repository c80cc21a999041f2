#pragma once
// Widths of text set in a proportional font, measured without the font: a table of the
// advance widths of the printable ASCII characters in thousandths of the font size.

#include <QChar>

#include <array>

using AdvanceTable = std::array<short, 95>;  // the characters 32 (blank) to 126 ("~")

// The advance of `c` by the table: a character of the table as listed, a letter with a mark
// ("ü", "é") as its base letter; -1 for any other character, which the caller sizes itself.
int CharAdvance(QChar c, const AdvanceTable& widths);

// Advance widths (thousandths of the font size) of the printable ASCII characters: for each
// the wider of Arial and DejaVu Sans. Arial is the widest of the page template's fonts (Times
// New Roman and Garamond set no character of a date wider); DejaVu Sans is what LibreOffice
// falls back to where the machine lacks the chosen font, and it is wider still.
inline constexpr AdvanceTable kWidestSansAdvances{
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,  //  !"#$%&'()*+,-./
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 556,  // 0-9 :;<=>?
    1015, 684, 686, 722, 770, 667, 611, 778, 752, 295, 500, 667, 557, 863, 748, 787,  // @A-O
    667, 787, 722, 667, 611, 732, 684, 989, 685, 667, 685, 390, 337, 390, 838, 556,  // P-Z [\]^_
    500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,  // `a-o
    635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};  // p-z {|}~
