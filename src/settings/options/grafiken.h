#pragma once
// Ids of the options on the settings dialog's page "Grafiken" (TabSheet18), in the order of the
// option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control that
// shows the option, as a rule also its key in the settings files; code outside src/settings names
// an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString FrmGrp = QStringLiteral("FrmGrp");  // output format (item index)
inline const QString pkacheln = QStringLiteral("pkacheln");  // "Kacheln": tiles
inline const QString pLandscape = QStringLiteral("pLandscape");  // "90° gedreht"
inline const QString pKachRand = QStringLiteral("pKachRand");  // margin of the tiles (item index)
inline const QString mbatch = QStringLiteral("mbatch");  // "Batch-Datei erstellen"
inline const QString mbatchexec = QStringLiteral("mbatchexec");  // "Batch-Datei ausführen"
inline const QString mgdot = QStringLiteral("mgdot");  // keep the chart file
inline const QString pPfeilBlk = QStringLiteral("pPfeilBlk");
inline const QString pRankSep = QStringLiteral("pRankSep");  // "Rang-Abstand" (item index)
inline const QString pBoxWidth = QStringLiteral("pBoxWidth");  // "Kastenbreite" (item index)
inline const QString pEllWidth = QStringLiteral("pEllWidth");  // "Ellipsenbreite" (item index)
inline const QString mLabelOrt = QStringLiteral("mLabelOrt");  // "mit Ort"
inline const QString LabelnurJ = QStringLiteral("LabelnurJ");  // "Datum: nur Jahr" for chart labels
inline const QString m2zeilig = QStringLiteral("m2zeilig");  // "2-zeilig"
inline const QString mGrVerbP = QStringLiteral("mGrVerbP");  // "verbund. Personen"
inline const QString mGrAbstmg = QStringLiteral("mGrAbstmg");  // "Abstammung": descent edges of connected persons
inline const QString mXChr = QStringLiteral("mXChr");  // "X-chromos. Erbwege"
inline const QString pKindEhen = QStringLiteral("pKindEhen");  // "Nachf.: KinderEhen"
inline const QString mGrNoNum = QStringLiteral("mGrNoNum");  // "keine Nummerierung"
inline const QString pSizeSize = QStringLiteral("pSizeSize");
inline const QString pquer = QStringLiteral("pquer");  // "Querformat" in "Vorgabe"
inline const QString pSize = QStringLiteral("pSize");  // "Größe einpassen": "ja"
inline const QString pCompr = QStringLiteral("pCompr");  // "optimiert"
inline const QString pFill = QStringLiteral("pFill");  // "Fläche füllend"
inline const QString pWidth = QStringLiteral("pWidth");  // its paper width in cm
inline const QString pHeight = QStringLiteral("pHeight");  // its paper height in cm
inline const QString FillFarb = QStringLiteral("FillFarb");  // background
inline const QString PanelMann = QStringLiteral("PanelMann");  // fill colours (0xBBGGRR)
inline const QString PanelFrau = QStringLiteral("PanelFrau");  // "Frau" in "FüllFarben"
inline const QString PanelEhe = QStringLiteral("PanelEhe");  // "Ehe" in "FüllFarben"
inline const QString pBilder = QStringLiteral("pBilder");  // pictures in person nodes
inline const QString pArial = QStringLiteral("pArial");  // "Arial"
inline const QString Dot_prg = QStringLiteral("Dot_prg");  // path of the dot program
inline const QString GrafArt = QStringLiteral("GrafArt");  // layout program (item index)
inline const QString iview_prg = QStringLiteral("iview_prg");

}  // namespace settings::options
