#pragma once
// The option names the site run reads: controls of the window "HTML-Seiten erstellen" and
// options of the settings dialog. One list, so that the run order, the start checks and the
// person-set preparation spell every name once.

#include <QString>

namespace html::siteopt {

// ---- the window's controls
inline const QString mHtmZusP = QStringLiteral("mHtmZusP");    // "Zusatzpersonen"
inline const QString mGrupp = QStringLiteral("mGrupp");        // groups "Einbinden"
inline const QString mHtmNotes = QStringLiteral("mHtmNotes");  // HTML source notes
inline const QString mVerbrKart = QStringLiteral("mVerbrKart");
inline const QString mSpitzAhn = QStringLiteral("mSpitzAhn");
inline const QString mStat = QStringLiteral("mStat");
inline const QString mFrames = QStringLiteral("mFrames");
inline const QString mRobInx = QStringLiteral("mRobInx");      // search engines may index the person index
inline const QString ICtr = QStringLiteral("ICtr");            // "Index-Höhe px": the upper index frame
inline const QString mGOVneu = QStringLiteral("mGOVneu");
inline const QString ThBox = QStringLiteral("ThBox");
inline const QString ObTitEdit = QStringLiteral("ObTitEdit");
inline const QString TitEdit = QStringLiteral("TitEdit");
inline const QString PathEdit = QStringLiteral("PathEdit");
inline const QString HtmEdit = QStringLiteral("HtmEdit");
// tree and table sets
inline const QString mAT2 = QStringLiteral("mAT2");
inline const QString mATB = QStringLiteral("mATB");
inline const QString mAT1graf = QStringLiteral("mAT1graf");
inline const QString mAT2graf = QStringLiteral("mAT2graf");
inline const QString mMigrAT = QStringLiteral("mMigrAT");
inline const QString mNFB = QStringLiteral("mNFB");
inline const QString mNF1graf = QStringLiteral("mNF1graf");
inline const QString mNF2graf = QStringLiteral("mNF2graf");
inline const QString mAT3 = QStringLiteral("mAT3");
inline const QString mAB3 = QStringLiteral("mAB3");
inline const QString mNFB3 = QStringLiteral("mNFB3");
inline const QString mAT3graf = QStringLiteral("mAT3graf");
inline const QString mNF3graf = QStringLiteral("mNF3graf");
inline const QString mGrafVerz = QStringLiteral("mGrafVerz");
inline const QString mALgraf = QStringLiteral("mALgraf");
inline const QString mMigrAL = QStringLiteral("mMigrAL");

// ---- options of the settings dialog
inline const QString GenCtr = QStringLiteral("GenCtr");        // generations of lists
inline const QString mLeg = QStringLiteral("mLeg");            // "Legende"
inline const QString mONList = QStringLiteral("mONList");      // names/places list "einfügen"
inline const QString mVorspann = QStringLiteral("mVorspann");
inline const QString mGenReg = QStringLiteral("mGenReg");      // "Generations-Register"
inline const QString mQList = QStringLiteral("mQList");        // sources "im Anhang"
inline const QString mDOC = QStringLiteral("mDOC");            // source notes "einfügen"
inline const QString mKarte = QStringLiteral("mKarte");        // maps "aus Vorlagen"
inline const QString mOBeschr = QStringLiteral("mOBeschr");
inline const QString SortGrp = QStringLiteral("SortGrp");
inline const QString QuGrp = QStringLiteral("QuGrp");
inline const QString QTGrp = QStringLiteral("QTGrp");
inline const QString mBilder = QStringLiteral("mBilder");
// the description options: any of them asks for description pages
inline const char* const kDescriptionOptions[] = {"mOBeschr",  "mFNBeschr", "mVNBeschr", "mLPBeschr",
                                                  "mTUBeschr", "mAbkBeschr", "mQuBeschr"};

}  // namespace html::siteopt
