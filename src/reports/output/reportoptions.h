#pragma once
// Component names of the settings options that the report output reads. Each constant is
// the name of the settings dialog's control that holds the option (and its ini key).

#include "familydb/dboptions.h"
#include "lookup/reportlookup.h"
#include "settings/optionids.h"

#include <QString>

namespace reports::options {

using familydb::options::MusikBox;  // "Meldungen mit Audio-Untermalung": messages beep

using settings::options::mWORD;  // "Automatische Dateianzeige": open a written report
using settings::options::ExulB;  // special clan layout: bracketed italic sources line, no volume numbers
using settings::options::mUniqFil;
using settings::options::mSplit;
using settings::options::mUauto;
using settings::options::SplitCtr;
using settings::options::Kopfzeil;    // the header text of reports
using settings::options::mKopfZeil;  // "Kopfzeile in Dokumenten": insert the header text
using settings::options::ATFontGrp;  // font set of the ancestor tables (above 1: list template)
using settings::options::mBmk;
using settings::options::mPageRef;
using settings::options::mMemoAV;
using settings::options::AVGrp;
using settings::options::mBilder;
using settings::options::mMedFilesRTF;
using settings::options::mAbBem;
using settings::options::mEDatei;
using settings::options::mEQDatei;
using settings::options::mAlbBilderRTF;
using settings::options::mQList;
using settings::options::mQKuerz;
using settings::options::QLGrp;
using settings::options::mQuellInx;
using settings::options::mPersInx;
using settings::options::mBerufeInx;
using settings::options::mHerkInx;
using settings::options::mPatInx;
using settings::options::mTrzInx;
using settings::options::mVbPInx;
using settings::options::mPSigInx;
using settings::options::mVSigInx;
using settings::options::mStatInx;
using settings::options::mSortFdInx;
using settings::options::mVorspann;
using settings::options::mGenReg;
using settings::options::mOrteInx;
using settings::options::mOrtInx1;
using settings::options::mOrtInx2;
using settings::options::mOrtInx3;
using settings::options::mOrtInx4;
using settings::options::mOrtInx5;
using settings::options::mOrtInx6;
using settings::options::mSepInx;
using settings::options::mNamen;
using settings::options::mOrte;
using settings::options::mBerufe;
using settings::options::mPersNr;
using settings::options::mInxFeld;
using settings::options::mStrOrte;
using settings::options::mStrBeschr;
using settings::options::mStrQuell;
using settings::options::mStrBild;
using settings::options::mONList;
using settings::options::mOBeschr;
using settings::options::mZugehPers;
// descriptions of the lookup entries the listed persons use, one option per lookup kind
using settings::options::mFNBeschr;
using settings::options::mVNBeschr;
using settings::options::mLPBeschr;
using settings::options::mTUBeschr;
using settings::options::mQuBeschr;
using settings::options::mAbkBeschr;
using settings::options::mNBList;
using settings::options::mKarte;
using settings::options::mONL;
using settings::options::mVorkP;
using settings::options::mGoogleM;
using settings::options::mGMapStd;
using settings::options::mPersListe;
using settings::options::QuGrp;
using settings::options::mAbsBst;
using settings::options::mPSigAbk;
using settings::options::mVSigAbk;
using settings::options::mStatAbk;
using settings::options::mE2sp;
using settings::options::mE3sp;
using settings::options::mSTab;
using lookup::options::mSecret;  // "vertraul. Memotext": print confidential memo passages
using settings::options::mBild;
using settings::options::mPart;
using settings::options::mLP;
using settings::options::mOrteListRed;
using settings::options::ONBox;
using settings::options::mZus;
using settings::options::ZeitCtr2;

}  // namespace reports::options
