#pragma once
// The output formats of "Ausgabeformat" on the page "Grafiken" that the layout programs
// cannot write here. Graphviz writes Windows metafiles only in its Windows build, and no
// converter of the distribution turns its output into one faithfully: "emf" stays on the page
// for settings files that name it, but cannot be chosen, and a chart asked for in it is not
// started.

#include <QString>

namespace settings {

// The item index of "emf" in "Ausgabeformat" (FrmGrp).
inline constexpr int kChartFormatEmf = 7;

// Why the output format of item `index` cannot be drawn; empty when it can.
inline QString ChartFormatUnavailable(int index) {
    if (index != kChartFormatEmf) return QString();
    return QStringLiteral("Das Ausgabeformat emf (Windows-Metafile) kann Graphviz unter Linux nicht schreiben; "
                          "bitte ein anderes Format wählen (svg oder pdf für Vektorgrafiken).");
}

}  // namespace settings
