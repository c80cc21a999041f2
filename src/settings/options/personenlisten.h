#pragma once
// Ids of the options on the settings dialog's page "Personenlisten" (TabSheet2), in the order of
// the option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control
// that shows the option, as a rule also its key in the settings files; code outside src/settings
// names an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString mPatT = QStringLiteral("mPatT");  // "Paten" in the body text
inline const QString mPatK = QStringLiteral("mPatK");  // "Patenkinder" in the body text
inline const QString mTRZ = QStringLiteral("mTRZ");  // "Trauzeugen" in the body text
inline const QString mVerbP = QStringLiteral("mVerbP");  // connected persons "einfügen", at the end of the entry
inline const QString mVPMemo = QStringLiteral("mVPMemo");  // connected persons "mit Memo": the link's memo follows
inline const QString mVPElt = QStringLiteral("mVPElt");  // connected persons "mit Eltern"
inline const QString mfortlfd = QStringLiteral("mfortlfd");  // connected persons "fortlaufend"
inline const QString mPMemo = QStringLiteral("mPMemo");  // "Personen-Memo" of children and partners
inline const QString mEMemo = QStringLiteral("mEMemo");  // "Ehen-Memo": marriage notes in the supplements
inline const QString mBMemo = QStringLiteral("mBMemo");  // "Leb.phasen-Memo" in "Zusatztexte"
// "vertraul. Memotext": confidential memo passages ("/*...*/") are printed and copied.
inline const QString mSecret = QStringLiteral("mSecret");
inline const QString mVerw = QStringLiteral("mVerw");  // "Verwandtschaften": kinship of partners in marriage texts
inline const QString mPatF = QStringLiteral("mPatF");  // "Patenfeld": the godparent text field
inline const QString mSchreibw = QStringLiteral("mSchreibw");  // "Schreibweisen": show spelling variants
inline const QString mLP = QStringLiteral("mLP");  // "Lebensphasen": all phases with a place
inline const QString mPart = QStringLiteral("mPart");  // all unions of a person, not only the marked one
inline const QString mHerk = QStringLiteral("mHerk");  // "Herkunft": the origin of the person
inline const QString mTU = QStringLiteral("mTU");  // "Todesursache": the cause of death
inline const QString mQuell = QStringLiteral("mQuell");  // "Quellenzeile" of person entries
inline const QString mKekNrn = QStringLiteral("mKekNrn");  // "weit. Kekule-Nrn.": the line of further Kekule numbers
inline const QString mKekm = QStringLiteral("mKekm");  // "Kek.-Pers. markieren": underline persons with a Kekule number
inline const QString mPSig = QStringLiteral("mPSig");  // "Signat.": the signature line
inline const QString mPSigAbk = QStringLiteral("mPSigAbk");  // register "Signatur": keys "aus Tab." (their meanings)
inline const QString mVSig = QStringLiteral("mVSig");  // "VSig": the second signature line
inline const QString mVSigAbk = QStringLiteral("mVSigAbk");  // register "VSig": keys "aus Tab."
inline const QString mStatus = QStringLiteral("mStatus");  // "Status": the research status line
inline const QString mStatAbk = QStringLiteral("mStatAbk");  // register "Status": keys "aus Tab."
inline const QString mForsch = QStringLiteral("mForsch");  // "Forsch.": the researcher line
inline const QString mForschAbk = QStringLiteral("mForschAbk");  // researcher "aus Tab."
inline const QString mLastChg = QStringLiteral("mLastChg");  // "Letzte Änderung": line of the last change
inline const QString mPN = QStringLiteral("mPN");  // "PN": the person number after the signatures
inline const QString KindBox = QStringLiteral("KindBox");  // amount per child: 0 "keine" ... 2 "mit Ehen", 3 "erweitert", 4 "+ Personen-Memo", 5 "+ Memo-Bilder"
inline const QString KdSelGrp = QStringLiteral("KdSelGrp");  // clan lists: 0 "alle", 1 "nur bei 1. Auftreten", 2 "nur beim Vater", 3 "nur bei der Mutter"
inline const QString mBiog = QStringLiteral("mBiog");  // notes "aus Dateien B_*.rtf"
inline const QString mXDOC = QStringLiteral("mXDOC");  // notes "aus Dateien X_*.rtf"
inline const QString mVDOC = QStringLiteral("mVDOC");  // excursus "aus Dateien V_*.rtf"
inline const QString mRel = QStringLiteral("mRel");  // religion "einfügen": the religion in person headlines
inline const QString mLoGeb = QStringLiteral("mLoGeb");  // "Geburt"
inline const QString mLoKindm = QStringLiteral("mLoKindm");  // "Kindergeb., Männer"
inline const QString mLoKindf = QStringLiteral("mLoKindf");  // "Kindergeb., Frauen"
inline const QString mLoSter = QStringLiteral("mLoSter");  // "Tod"
inline const QString mImplex = QStringLiteral("mImplex");  // mit "Implex": fold repeated ancestries into range lines
inline const QString mNoALno = QStringLiteral("mNoALno");  // "eingeschränkt": no references in ancestor lists
inline const QString mPGeschw = QStringLiteral("mPGeschw");  // "Proband+Geschwister"
inline const QString LayoutGrp = QStringLiteral("LayoutGrp");
inline const QString ModelGrp = QStringLiteral("ModelGrp");
inline const QString GenCtr = QStringLiteral("GenCtr");  // generations of lists
// "Ehen-Stichjahr": marriages are judged by the reference year in reports.
inline const QString mEStichj = QStringLiteral("mEStichj");
inline const QString EStichjT = QStringLiteral("EStichjT");
inline const QString mZwiUeb = QStringLiteral("mZwiUeb");  // "Zwischenüberschriften"

}  // namespace settings::options
