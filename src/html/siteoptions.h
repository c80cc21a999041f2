#pragma once
// The option names the site run reads: controls of the window "HTML-Seiten erstellen" and
// options of the settings dialog. One list, so that the run order, the start checks and the
// person-set preparation spell every name once.

#include "settings/optionids.h"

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
using settings::options::GenCtr;  // generations of lists
using settings::options::mLeg;  // "Legende"
using settings::options::mONList;  // names/places list "einfügen"
using settings::options::mVorspann;
using settings::options::mGenReg;  // "Generations-Register"
using settings::options::mQList;  // sources "im Anhang"
using settings::options::mDOC;  // source notes "einfügen"
using settings::options::mKarte;  // maps "aus Vorlagen"
using settings::options::mOBeschr;
inline const QString SortGrp = QStringLiteral("SortGrp");
using settings::options::QuGrp;
using settings::options::QTGrp;
using settings::options::mBilder;
// the description options: any of them asks for description pages
inline const char* const kDescriptionOptions[] = {"mOBeschr",  "mFNBeschr", "mVNBeschr", "mLPBeschr",
                                                  "mTUBeschr", "mAbkBeschr", "mQuBeschr"};

}  // namespace html::siteopt
