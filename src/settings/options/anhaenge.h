#pragma once
// Ids of the options on the settings dialog's page "Anhänge" (TabSheet11), in the order of the
// option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control that
// shows the option, as a rule also its key in the settings files; code outside src/settings names
// an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString mLeg = QStringLiteral("mLeg");  // "Legende"
inline const QString mPersListe = QStringLiteral("mPersListe");  // "einzeilige Personenliste"
inline const QString mNBList = QStringLiteral("mNBList");  // "Namen-Orte-/Berufe-L."
inline const QString mONList = QStringLiteral("mONList");  // names/places list "einfügen"
inline const QString mZus = QStringLiteral("mZus");  // "mit Zusatz": place-name rows keep the place addition
inline const QString ONBox = QStringLiteral("ONBox");  // surname-place rule: 0 "FOKO-Regel", 1 "alle am Ort"
inline const QString mOrteListRed = QStringLiteral("mOrteListRed");  // "reine OrteListe" instead of places to names
inline const QString ZeitCtr2 = QStringLiteral("ZeitCtr2");  // "minimale Zeitperiode": shorter name-place periods (years) are dropped
inline const QString mPersInx = QStringLiteral("mPersInx");  // register "Personen"
inline const QString mBerufeInx = QStringLiteral("mBerufeInx");  // register "Berufe-/Lebensphasen"
inline const QString mOrteInx = QStringLiteral("mOrteInx");  // register "Orte"
inline const QString mPSigInx = QStringLiteral("mPSigInx");  // register "Signatur"
inline const QString mVSigInx = QStringLiteral("mVSigInx");  // register "VSig"
inline const QString mStatInx = QStringLiteral("mStatInx");  // register "Status"
inline const QString mPatInx = QStringLiteral("mPatInx");  // register "Paten"
inline const QString mSortFdInx = QStringLiteral("mSortFdInx");  // register "Sortierfeld"
inline const QString mTrzInx = QStringLiteral("mTrzInx");  // register "Trauzeugen"
inline const QString mHerkInx = QStringLiteral("mHerkInx");  // register "Herkunft"
inline const QString mVbPInx = QStringLiteral("mVbPInx");  // register "Verbundene Personen"
inline const QString mOrtInx1 = QStringLiteral("mOrtInx1");  // registers of event places, 1 to 6
inline const QString mOrtInx2 = QStringLiteral("mOrtInx2");  // "~-Orte" in "Register"
inline const QString mOrtInx3 = QStringLiteral("mOrtInx3");  // "†-Orte" in "Register"
inline const QString mOrtInx4 = QStringLiteral("mOrtInx4");  // "b-Orte" in "Register"
inline const QString mOrtInx5 = QStringLiteral("mOrtInx5");  // "oo-Orte" in "Register"
inline const QString mOrtInx6 = QStringLiteral("mOrtInx6");  // "Wohn-Orte" in "Register"
inline const QString mAbsBst = QStringLiteral("mAbsBst");  // "Abschnittsbuchst.": letter headings in registers
inline const QString mE2sp = QStringLiteral("mE2sp");  // registers in two columns
inline const QString mE3sp = QStringLiteral("mE3sp");  // registers in three columns
inline const QString mRegFN = QStringLiteral("mRegFN");  // "FName-Regel": register surnames by the name rule
inline const QString mNamChg = QStringLiteral("mNamChg");  // "geänderte Namen": former and later surname in the index
inline const QString mEheNam = QStringLiteral("mEheNam");  // "Ehenamen ": a wife indexed under her husbands' surnames
inline const QString mInxNZus = QStringLiteral("mInxNZus");  // "Zusatz": life dates with additions in registers
inline const QString mInxRedu = QStringLiteral("mInxRedu");  // "reduziert": clan entries index only the headline's name
inline const QString mInxPLZ = QStringLiteral("mInxPLZ");  // "PLZ" in place registers and index entries
inline const QString mOrt3 = QStringLiteral("mOrt3");  // "#-Zusatz" in place registers and index entries
inline const QString mOBeschr = QStringLiteral("mOBeschr");  // place descriptions
inline const QString mLage = QStringLiteral("mLage");  // "+GeoInformation" in "Beschreibungen"
inline const QString mZugehPers = QStringLiteral("mZugehPers");  // the persons of each described place
inline const QString mEDatei = QStringLiteral("mEDatei");  // place descriptions "eig.Datei"
// descriptions of the lookup entries the listed persons use, one option per lookup kind
inline const QString mFNBeschr = QStringLiteral("mFNBeschr");
inline const QString mVNBeschr = QStringLiteral("mVNBeschr");  // "Vornamen" in "Beschreibungen"
inline const QString mLPBeschr = QStringLiteral("mLPBeschr");  // "Lebensphasen" in "Beschreibungen"
inline const QString mTUBeschr = QStringLiteral("mTUBeschr");  // "Todesursachen" in "Beschreibungen"
inline const QString mAbkBeschr = QStringLiteral("mAbkBeschr");  // "Abkürzungen" in "Beschreibungen"
inline const QString mQuBeschr = QStringLiteral("mQuBeschr");  // "Quellen" in "Beschreibungen"
inline const QString mNamen = QStringLiteral("mNamen");  // index entries of names
inline const QString mOrte = QStringLiteral("mOrte");  // index entries of places
inline const QString mBerufe = QStringLiteral("mBerufe");  // index entries of occupations
inline const QString mBilder = QStringLiteral("mBilder");  // "Bilder" (codes for the word processor): numbered captions
inline const QString mPersNr = QStringLiteral("mPersNr");  // index entries of person numbers
inline const QString mSepInx = QStringLiteral("mSepInx");  // "separat": one index field per kind
inline const QString mInxFeld = QStringLiteral("mInxFeld");  // write index and directory fields
inline const QString mKennW = QStringLiteral("mKennW");  // "Kennwerte": measures of a multiple ancestor
inline const QString mKWList = QStringLiteral("mKWList");  // "Kennwertliste": appendix of key values
inline const QString mKekList = QStringLiteral("mKekList");  // "Mehrfachahnenliste": numbers and spectra
inline const QString mFilList = QStringLiteral("mFilList");  // "Abstammungslinien": descent lines
inline const QString mGeschwList = QStringLiteral("mGeschwList");  // "Geschwisterliste": path pairs
inline const QString mStrInh = QStringLiteral("mStrInh");  // "Inhaltsverzeichnis" in "Dokumenten-Struktur"
inline const QString mStrEinf = QStringLiteral("mStrEinf");  // chapter switch "Einführung"
inline const QString mStrPers = QStringLiteral("mStrPers");  // chapter switch "Personen"
inline const QString mStrOrte = QStringLiteral("mStrOrte");  // chapter "Orte"
inline const QString mStrBeschr = QStringLiteral("mStrBeschr");  // chapter "Beschreibungen"
inline const QString mStrQuell = QStringLiteral("mStrQuell");  // chapter "Quellen"
inline const QString mStrBild = QStringLiteral("mStrBild");  // chapter "Bilder"
inline const QString mStrExkurse = QStringLiteral("mStrExkurse");  // appendix "Hintergrundthemen"
inline const QString mAbBem = QStringLiteral("mAbBem");  // "Abschlussbemerkung": closing remark at a volume end
inline const QString mKarte = QStringLiteral("mKarte");  // maps "aus Vorlagen"
inline const QString mGoogleM = QStringLiteral("mGoogleM");  // maps "bei GoogleMaps": a web map beside the report
inline const QString mONL = QStringLiteral("mONL");  // maps "aus Orte-/Namen-L.": of the place-name list
inline const QString mVorkP = QStringLiteral("mVorkP");  // maps of the places where the persons occur

}  // namespace settings::options
