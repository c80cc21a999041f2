#pragma once
// Ids of the options of the query expert (TFAbfr) that the option catalogue declares
// (optioncatalogue_windows.cpp), in its order. An id is "TFAbfr." followed by the component name
// of the control; code outside src/settings names an option only through these constants.

#include <QString>

namespace settings::options::TFAbfr {

inline const QString PageControl1 = QStringLiteral("TFAbfr.PageControl1");
inline const QString PageControl2 = QStringLiteral("TFAbfr.PageControl2");
inline const QString ProbTabFN = QStringLiteral("TFAbfr.ProbTabFN");
inline const QString VFGenCtr = QStringLiteral("TFAbfr.VFGenCtr");  // "Generationen"
inline const QString NFGenCtr = QStringLiteral("TFAbfr.NFGenCtr");  // "Generationen"
inline const QString OrteGrp = QStringLiteral("TFAbfr.OrteGrp");
inline const QString mHeadL = QStringLiteral("TFAbfr.mHeadL");
inline const QString mQuerF = QStringLiteral("TFAbfr.mQuerF");
inline const QString mFolgeVerw = QStringLiteral("TFAbfr.mFolgeVerw");  // query window "Folge-Verwandtschaft": kinship to the persons before
inline const QString mKTabMemo = QStringLiteral("TFAbfr.mKTabMemo");  // query window "MemoText der Abfrage": memo of the result row
inline const QString mVorlauffett = QStringLiteral("TFAbfr.mVorlauffett");  // query window "fett": lead paragraph in bold
inline const QString mEinzeilig = QStringLiteral("TFAbfr.mEinzeilig");
inline const QString mCSV = QStringLiteral("TFAbfr.mCSV");
inline const QString mEinz = QStringLiteral("TFAbfr.mEinz");
inline const QString mEList = QStringLiteral("TFAbfr.mEList");
inline const QString mSLmAL = QStringLiteral("TFAbfr.mSLmAL");
inline const QString mSLmNF = QStringLiteral("TFAbfr.mSLmNF");
inline const QString mSLTab = QStringLiteral("TFAbfr.mSLTab");
inline const QString mSLmALHtml = QStringLiteral("TFAbfr.mSLmALHtml");
inline const QString mSLmNFhtml = QStringLiteral("TFAbfr.mSLmNFhtml");
inline const QString ListBox3 = QStringLiteral("TFAbfr.ListBox3");

}  // namespace settings::options::TFAbfr
