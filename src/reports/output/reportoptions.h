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
inline const QString mUniqFil = QStringLiteral("mUniqFil");    // "Datei-Vorschläge eindeutig": propose free file names
inline const QString mSplit = QStringLiteral("mSplit");        // "Ausgabedateien unterteilen": split long lists into volumes
inline const QString mUauto = QStringLiteral("mUauto");        // "autom.": volumes are named without asking
inline const QString SplitCtr = QStringLiteral("SplitCtr");    // entries per volume (100 to 10000)
using settings::options::Kopfzeil;    // the header text of reports
using settings::options::mKopfZeil;  // "Kopfzeile in Dokumenten": insert the header text
using settings::options::ATFontGrp;  // font set of the ancestor tables (above 1: list template)
inline const QString mBmk = QStringLiteral("mBmk");            // "als Hyperlinks": references are hyperlinks
inline const QString mPageRef = QStringLiteral("mPageRef");    // "mit Seitenverweisen": references carry page numbers
inline const QString mMemoAV = QStringLiteral("mMemoAV");      // "Audio/Video-Clips" in memo attachments
inline const QString AVGrp = QStringLiteral("AVGrp");          // how audio and video attachments are shown
inline const QString mBilder = QStringLiteral("mBilder");      // "Bilder" (codes for the word processor): numbered captions
inline const QString mMedFilesRTF = QStringLiteral("mMedFilesRTF");  // "Mediendateien kopieren" beside the report
inline const QString mAbBem = QStringLiteral("mAbBem");        // "Abschlussbemerkung": closing remark at a volume end
inline const QString mEDatei = QStringLiteral("mEDatei");      // place descriptions "eig.Datei"
inline const QString mEQDatei = QStringLiteral("mEQDatei");    // sources appendix "in eigener Datei"
inline const QString mAlbBilderRTF = QStringLiteral("mAlbBilderRTF");  // "BilderAlben erstellen "
inline const QString mQList = QStringLiteral("mQList");        // source lists "im Anhang"
inline const QString mQKuerz = QStringLiteral("mQKuerz");      // "mit Quellenkürzel" in the sources appendix
inline const QString QLGrp = QStringLiteral("QLGrp");          // sources appendix: 0 "vollständig"
inline const QString mQuellInx = QStringLiteral("mQuellInx");  // "mit Quellen-Register"
inline const QString mPersInx = QStringLiteral("mPersInx");    // register "Personen"
inline const QString mBerufeInx = QStringLiteral("mBerufeInx");  // register "Berufe-/Lebensphasen"
inline const QString mHerkInx = QStringLiteral("mHerkInx");    // register "Herkunft"
inline const QString mPatInx = QStringLiteral("mPatInx");      // register "Paten"
inline const QString mTrzInx = QStringLiteral("mTrzInx");      // register "Trauzeugen"
inline const QString mVbPInx = QStringLiteral("mVbPInx");      // register "Verbundene Personen"
inline const QString mPSigInx = QStringLiteral("mPSigInx");    // register "Signatur"
inline const QString mVSigInx = QStringLiteral("mVSigInx");    // register "VSig"
inline const QString mStatInx = QStringLiteral("mStatInx");    // register "Status"
inline const QString mSortFdInx = QStringLiteral("mSortFdInx");  // register "Sortierfeld"
inline const QString mVorspann = QStringLiteral("mVorspann");  // lead-in texts from a Kekule number on
inline const QString mGenReg = QStringLiteral("mGenReg");      // "Generations-Register"
inline const QString mOrteInx = QStringLiteral("mOrteInx");    // register "Orte"
inline const QString mOrtInx1 = QStringLiteral("mOrtInx1");    // registers of event places, 1 to 6
inline const QString mOrtInx2 = QStringLiteral("mOrtInx2");
inline const QString mOrtInx3 = QStringLiteral("mOrtInx3");
inline const QString mOrtInx4 = QStringLiteral("mOrtInx4");
inline const QString mOrtInx5 = QStringLiteral("mOrtInx5");
inline const QString mOrtInx6 = QStringLiteral("mOrtInx6");
inline const QString mSepInx = QStringLiteral("mSepInx");      // "separat": one index field per kind
inline const QString mNamen = QStringLiteral("mNamen");        // index entries of names
inline const QString mOrte = QStringLiteral("mOrte");          // index entries of places
inline const QString mBerufe = QStringLiteral("mBerufe");      // index entries of occupations
inline const QString mPersNr = QStringLiteral("mPersNr");      // index entries of person numbers
inline const QString mInxFeld = QStringLiteral("mInxFeld");    // write index and directory fields
inline const QString mStrOrte = QStringLiteral("mStrOrte");    // chapter "Orte"
inline const QString mStrBeschr = QStringLiteral("mStrBeschr");  // chapter "Beschreibungen"
inline const QString mStrQuell = QStringLiteral("mStrQuell");  // chapter "Quellen"
inline const QString mStrBild = QStringLiteral("mStrBild");    // chapter "Bilder"
inline const QString mONList = QStringLiteral("mONList");      // place and name lists "einfügen"
inline const QString mOBeschr = QStringLiteral("mOBeschr");    // place descriptions
inline const QString mZugehPers = QStringLiteral("mZugehPers");  // the persons of each described place
// descriptions of the lookup entries the listed persons use, one option per lookup kind
inline const QString mFNBeschr = QStringLiteral("mFNBeschr");
inline const QString mVNBeschr = QStringLiteral("mVNBeschr");
inline const QString mLPBeschr = QStringLiteral("mLPBeschr");
inline const QString mTUBeschr = QStringLiteral("mTUBeschr");
inline const QString mQuBeschr = QStringLiteral("mQuBeschr");
inline const QString mAbkBeschr = QStringLiteral("mAbkBeschr");
inline const QString mNBList = QStringLiteral("mNBList");      // "Namen-Orte-/Berufe-L."
inline const QString mKarte = QStringLiteral("mKarte");        // maps "aus Vorlagen": the maps appendix
inline const QString mONL = QStringLiteral("mONL");            // maps "aus Orte-/Namen-L.": of the place-name list
inline const QString mVorkP = QStringLiteral("mVorkP");        // maps of the places where the persons occur
inline const QString mGoogleM = QStringLiteral("mGoogleM");    // maps "bei GoogleMaps": a web map beside the report
inline const QString mGMapStd = QStringLiteral("mGMapStd");    // web-map markers "Standard" (else "Scheibe")
inline const QString mPersListe = QStringLiteral("mPersListe");  // "einzeilige Personenliste"
inline const QString QuGrp = QStringLiteral("QuGrp");          // how source notes are set (3: annotations)
inline const QString mAbsBst = QStringLiteral("mAbsBst");      // "Abschnittsbuchst.": letter headings in registers
inline const QString mPSigAbk = QStringLiteral("mPSigAbk");    // register "Signatur": keys "aus Tab." (their meanings)
inline const QString mVSigAbk = QStringLiteral("mVSigAbk");    // register "VSig": keys "aus Tab."
inline const QString mStatAbk = QStringLiteral("mStatAbk");    // register "Status": keys "aus Tab."
inline const QString mE2sp = QStringLiteral("mE2sp");          // registers in two columns
inline const QString mE3sp = QStringLiteral("mE3sp");          // registers in three columns
inline const QString mSTab = QStringLiteral("mSTab");          // keep the list's work table
using lookup::options::mSecret;  // "vertraul. Memotext": print confidential memo passages
inline const QString mBild = QStringLiteral("mBild");          // pictures in memo texts
inline const QString mPart = QStringLiteral("mPart");          // all unions of a person, not only the marked one
inline const QString mLP = QStringLiteral("mLP");              // all life phases, not only the preferred one
inline const QString mOrteListRed = QStringLiteral("mOrteListRed");  // "reine OrteListe" instead of places to names
inline const QString ONBox = QStringLiteral("ONBox");          // surname-place rule: 0 "FOKO-Regel", 1 "alle am Ort"
inline const QString mZus = QStringLiteral("mZus");            // "mit Zusatz": place-name rows keep the place addition
inline const QString ZeitCtr2 = QStringLiteral("ZeitCtr2");    // "minimale Zeitperiode": shorter name-place periods (years) are dropped

}  // namespace reports::options
