#pragma once
// Ids of the program-wide values of the option catalogue (optioncatalogue_windows.cpp): values
// without a control that the settings files keep, in the catalogue's order. Code outside
// src/settings names such a value only through these constants.

#include <QString>

namespace settings::options {

inline const QString DatabaseDir = QStringLiteral("DatabaseDir");
inline const QString LookupDir = QStringLiteral("LookupDir");
inline const QString PlaceReloadDir = QStringLiteral("PlaceReloadDir");
inline const QString NameReloadDir = QStringLiteral("NameReloadDir");
// Start settings without a control (program settings file): the person entries' media before
// the notes ("mBildvorMemo"), media early in the entry ("Folge1"), children lines as hanging
// paragraphs ("EinrK1"), and the special clan layout with a bracketed italic sources line
// ("ExulB").
inline const QString mBildvorMemo = QStringLiteral("mBildvorMemo");
// No drag from the sources field of the main window (start setting without a control).
inline const QString noQuZdrag = QStringLiteral("noQuZdrag");
// Day numbers of the last confirmed disclaimer and of the last dismissed output-file hint
// (0: never).
inline const QString DisclaimerDate = QStringLiteral("DisclaimerDate");
inline const QString OutputHintDate = QStringLiteral("OutputHintDate");
inline const QString ExulB = QStringLiteral("ExulB");
inline const QString Folge1 = QStringLiteral("Folge1");
inline const QString EinrK1 = QStringLiteral("EinrK1");
inline const QString ReportFontSize1 = QStringLiteral("ReportFontSize1");
inline const QString ReportFontSize2 = QStringLiteral("ReportFontSize2");
inline const QString ReportFontSize3 = QStringLiteral("ReportFontSize3");
inline const QString CurrentPN = QStringLiteral("CurrentPN");
inline const QString DBStatus = QStringLiteral("DBStatus");
inline const QString ImpFileN = QStringLiteral("ImpFileN");
inline const QString Autogen = QStringLiteral("Autogen");
inline const QString BildListPath = QStringLiteral("BildListPath");
inline const QString NFBaumPath = QStringLiteral("NFBaumPath");
inline const QString ATBaumPath = QStringLiteral("ATBaumPath");
inline const QString GraphVizPath = QStringLiteral("GraphVizPath");
inline const QString ImpName = QStringLiteral("ImpName");
inline const QString ExpName = QStringLiteral("ExpName");
inline const QString ExtTabName = QStringLiteral("ExtTabName");
inline const QString DestFileN = QStringLiteral("DestFileN");
inline const QString SrcFileN = QStringLiteral("SrcFileN");
inline const QString SQLName = QStringLiteral("SQLName");
inline const QString Deltxt = QStringLiteral("Deltxt");
inline const QString Delrtf = QStringLiteral("Delrtf");
inline const QString Delged = QStringLiteral("Delged");
inline const QString Deldb = QStringLiteral("Deldb");
inline const QString Deldbf = QStringLiteral("Deldbf");
inline const QString KekTableName = QStringLiteral("KekTableName");
inline const QString LstFPath = QStringLiteral("LstFPath");
inline const QString LstFileN = QStringLiteral("LstFileN");
inline const QString LstFPath2 = QStringLiteral("LstFPath2");
inline const QString LstFileN2 = QStringLiteral("LstFileN2");
inline const QString OptFPath = QStringLiteral("OptFPath");
inline const QString OptFileN = QStringLiteral("OptFileN");
inline const QString MapOptFPath = QStringLiteral("MapOptFPath");
inline const QString MapOptFN = QStringLiteral("MapOptFN");
inline const QString SortFPath = QStringLiteral("SortFPath");
inline const QString SortFileN = QStringLiteral("SortFileN");
inline const QString OrtFPath = QStringLiteral("OrtFPath");
inline const QString OrtFileN = QStringLiteral("OrtFileN");
// Generation limits last entered: the tree explorer (and the kind of stems it built last),
// the ancestor tables and their sets, the ancestor chart.
inline const QString BS_stamm = QStringLiteral("BS_stamm");
inline const QString BS_maxGen = QStringLiteral("BS_maxGen");
inline const QString AT_maxGen = QStringLiteral("AT_maxGen");
inline const QString ATA_maxGen = QStringLiteral("ATA_maxGen");
inline const QString HtmAT_maxGen = QStringLiteral("HtmAT_maxGen");
inline const QString HtmATSatz_maxGen = QStringLiteral("HtmATSatz_maxGen");
inline const QString HtmNF_maxGen = QStringLiteral("HtmNF_maxGen");
inline const QString HtmNFSatz_maxGen = QStringLiteral("HtmNFSatz_maxGen");
// The burial and marriage signs to restore when the Unicode signs are switched off again.
inline const QString Zbest2 = QStringLiteral("Zbest2");
inline const QString Zverh2 = QStringLiteral("Zverh2");
inline const QString FOKODir = QStringLiteral("FOKODir");
inline const QString PictureListFile = QStringLiteral("PictureListFile");
inline const QString CurrentPictureName = QStringLiteral("CurrentPictureName");
inline const QString CurrentPictureDir = QStringLiteral("CurrentPictureDir");

}  // namespace settings::options
