#pragma once
// Ids of the options on the settings dialog's page "Statistik" (TabSheet19), in the order of the
// option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control that
// shows the option, as a rule also its key in the settings files; code outside src/settings names
// an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString stKind = QStringLiteral("stKind");  // "Vornamenstatistik mit Kindern"
// The limits of the periods (one year per row) and their number.
inline const QString PerGrid = QStringLiteral("PerGrid");
inline const QString PerCtr = QStringLiteral("PerCtr");
inline const QString Lplt = QStringLiteral("Lplt");  // "Plotwerte" in "Ausgabe als *.rtf-Datei:"
inline const QString LDPlot = QStringLiteral("LDPlot");  // "Lebensdaten-Diagramme" in "Ausgabe als *.rtf-Datei:"
inline const QString SachPlot = QStringLiteral("SachPlot");  // "Sachgebiets-Diagramme" in "Ausgabe als *.rtf-Datei:"
inline const QString PersStat = QStringLiteral("PersStat");  // "Personendaten" in "Ausgabe als *.rtf-Datei:"
inline const QString Ltst = QStringLiteral("Ltst");  // "Tst-Tabelle" in "Ausgabe als *.rtf-Datei:"
inline const QString ZeitDiagr = QStringLiteral("ZeitDiagr");  // "erstellen" in "Zeitdiagramme"
inline const QString ZDintvall = QStringLiteral("ZDintvall");  // label "Intervalle:" in "Zeitdiagramme"
inline const QString mSgEhelich = QStringLiteral("mSgEhelich");  // "darstellen" in "Alter verstorbener Säuglinge 2"
inline const QString mSgMark = QStringLiteral("mSgMark");  // "Status aus Markierung" in "Alter verstorbener Säuglinge 2"
inline const QString SgMarkText = QStringLiteral("SgMarkText");  // label "Text:" in "Markierung"
inline const QString SgMarkBox = QStringLiteral("SgMarkBox");  // label "in Feld:" in "Markierung"

}  // namespace settings::options
