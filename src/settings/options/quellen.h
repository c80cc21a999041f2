#pragma once
// Ids of the options on the settings dialog's page "Quellen" (TabSheet8), in the order of the
// option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control that
// shows the option, as a rule also its key in the settings files; code outside src/settings names
// an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString mDOC = QStringLiteral("mDOC");  // source notes "einfügen"
inline const QString nurDOC = QStringLiteral("nurDOC");  // "nur aus Quellen-Dateien": plain keys get no note
inline const QString QTGrp = QStringLiteral("QTGrp");  // "Umfang der Ausgabe": 0 "vollständig", 1 "Qu.-beschreibungen u. -zitate"
inline const QString mKurzTit = QStringLiteral("mKurzTit");  // "Kurztitel (Feld Bedeutung)": short title instead of the description
inline const QString mEQDatei = QStringLiteral("mEQDatei");  // sources appendix "in eigener Datei"
inline const QString QuGrp = QStringLiteral("QuGrp");  // how source notes are set (3: annotations)
inline const QString mQ2sp = QStringLiteral("mQ2sp");  // sources appendix "2-spaltig"
inline const QString mQ3sp = QStringLiteral("mQ3sp");  // sources appendix "3-spaltig"
inline const QString bEreig = QStringLiteral("bEreig");  // "...-zeichen beim Ereignis": notes stand at the event
inline const QString elimZitat = QStringLiteral("elimZitat");  // "Quellenangaben unterdrücken": slash tokens leave the text
inline const QString mQid = QStringLiteral("mQid");  // "Quellenkürzel" printed with a source
inline const QString mQbed = QStringLiteral("mQbed");  // "+ [Bedeutung]": the meaning leads the source text
inline const QString mQList = QStringLiteral("mQList");  // sources "im Anhang"
inline const QString mQbdPers = QStringLiteral("mQbdPers");  // source list "bei der Person"
inline const QString QLGrp = QStringLiteral("QLGrp");  // sources appendix: 0 "vollständig"
inline const QString mQKuerz = QStringLiteral("mQKuerz");  // "mit Quellenkürzel" in the sources appendix
inline const QString mTxtQu = QStringLiteral("mTxtQu");  // "zusätzlich Quellen in Texten": keys of texts go to the appendix
inline const QString QuOptGrp = QStringLiteral("QuOptGrp");
inline const QString mQuellInx = QStringLiteral("mQuellInx");  // "mit Quellen-Register"

}  // namespace settings::options
