/*
 * Gives the options of one window names that the compiler checks, so that a misspelt option fails
 * the build instead of missing at run time. The header holds constants only: code passes one
 * wherever an id is wanted, and what gets compared is the string, not the C++ name. As inline
 * variables they exist once in the program, however many source files include the header. The
 * namespace repeats the prefix of the strings, which lets PageControl1 exist here and for TFCheck
 * and TFAbfr without a clash of names or of ids.
 */
#pragma once
// Ids of the options of the data exchange window (TFDExch) that the option catalogue declares
// (optioncatalogue_windows.cpp), in its order. An id is "TFDExch." followed by the component name
// of the control; code outside src/settings names an option only through these constants.

#include <QString>

namespace settings::options::TFDExch {

// The prefix is written out in every literal because QStringLiteral builds its data at compile
// time and cannot take a QString that holds the common part. The compiler does not compare a
// literal with the name of its constant, so a new entry needs both spelled alike, as PageControl1
// and "TFDExch.PageControl1" are.
inline const QString PageControl1 = QStringLiteral("TFDExch.PageControl1");
inline const QString PageControl2 = QStringLiteral("TFDExch.PageControl2");
inline const QString PageControl3 = QStringLiteral("TFDExch.PageControl3");
inline const QString OrtTabGroup = QStringLiteral("TFDExch.OrtTabGroup");
inline const QString RadioGroup2 = QStringLiteral("TFDExch.RadioGroup2");
// Not the same option as ChrSet near the end of the list: the ids are "TFDExch.gcCharSet" and
// "TFDExch.ChrSet".
inline const QString gcCharSet = QStringLiteral("TFDExch.gcCharSet");
inline const QString FamGrp = QStringLiteral("TFDExch.FamGrp");
inline const QString ArtBox = QStringLiteral("TFDExch.ArtBox");
inline const QString ZeitCtr1 = QStringLiteral("TFDExch.ZeitCtr1");
inline const QString GenCtr = QStringLiteral("TFDExch.GenCtr");
inline const QString Memo2 = QStringLiteral("TFDExch.Memo2");
// Ids have to be compared whole. "TFDExch.Edit1" with its 13 characters is also the beginning of
// "TFDExch.Edit10", so a search by prefix would find both.
inline const QString Edit1 = QStringLiteral("TFDExch.Edit1");  // "Letzte Sicherung:"
inline const QString Edit2 = QStringLiteral("TFDExch.Edit2");  // "Letzte Wiederherstellung:"
inline const QString Edit3 = QStringLiteral("TFDExch.Edit3");
inline const QString Edit4 = QStringLiteral("TFDExch.Edit4");
inline const QString Edit5 = QStringLiteral("TFDExch.Edit5");
inline const QString Edit6 = QStringLiteral("TFDExch.Edit6");
inline const QString Edit7 = QStringLiteral("TFDExch.Edit7");
inline const QString Edit8 = QStringLiteral("TFDExch.Edit8");
// The numbering goes from 8 to 10. Code that forms these ids from a counter has to leave out 9,
// which is not declared here.
inline const QString Edit10 = QStringLiteral("TFDExch.Edit10");
inline const QString mSonder = QStringLiteral("TFDExch.mSonder");
inline const QString mZwiArchiv = QStringLiteral("TFDExch.mZwiArchiv");
inline const QString mPeriod = QStringLiteral("TFDExch.mPeriod");
inline const QString mPCtr = QStringLiteral("TFDExch.mPCtr");
inline const QString mDatum = QStringLiteral("TFDExch.mDatum");
inline const QString mZeit = QStringLiteral("TFDExch.mZeit");
// The mEdit ids carry the numbers 4 to 8 and 10 of the Edit ids above; Edit1 to Edit3 have no such
// partner. Partners differ by one letter, and since both are QString constants the compiler
// accepts either in place of the other.
inline const QString mEdit4 = QStringLiteral("TFDExch.mEdit4");
inline const QString mEdit5 = QStringLiteral("TFDExch.mEdit5");
inline const QString mEdit6 = QStringLiteral("TFDExch.mEdit6");
inline const QString mEdit7 = QStringLiteral("TFDExch.mEdit7");
inline const QString mEdit8 = QStringLiteral("TFDExch.mEdit8");
inline const QString mEdit10 = QStringLiteral("TFDExch.mEdit10");
inline const QString GV = QStringLiteral("TFDExch.GV");
inline const QString MNR = QStringLiteral("TFDExch.MNR");
inline const QString Anrede = QStringLiteral("TFDExch.Anrede");
// The researcher's names on the data exchange's contact page.
inline const QString Vorname = QStringLiteral("TFDExch.Vorname");
inline const QString Nachname = QStringLiteral("TFDExch.Nachname");
inline const QString Strasse = QStringLiteral("TFDExch.Strasse");
inline const QString Stat = QStringLiteral("TFDExch.Stat");
inline const QString BLZ = QStringLiteral("TFDExch.BLZ");
inline const QString Platz = QStringLiteral("TFDExch.Platz");
inline const QString Telefon = QStringLiteral("TFDExch.Telefon");
// The double x is part of the id; a string spelled with one x would equal none of the ids here.
inline const QString Faxx = QStringLiteral("TFDExch.Faxx");
inline const QString Mail = QStringLiteral("TFDExch.Mail");
inline const QString NetAddress = QStringLiteral("TFDExch.NetAddress");
inline const QString BasisGrp = QStringLiteral("TFDExch.BasisGrp");
inline const QString nQuTab = QStringLiteral("TFDExch.nQuTab");
inline const QString SignBox = QStringLiteral("TFDExch.SignBox");
inline const QString mNO_FREL = QStringLiteral("TFDExch.mNO_FREL");
inline const QString mNO_MREL = QStringLiteral("TFDExch.mNO_MREL");
// Spelled with a small o, unlike the three mNO_ ids beside it. QString compares with regard to
// case by default, so "TFDExch.mNO_STAT" would not equal this id.
inline const QString mNo_STAT = QStringLiteral("TFDExch.mNo_STAT");
inline const QString mNO_UID = QStringLiteral("TFDExch.mNO_UID");
inline const QString mFOKOLebph = QStringLiteral("TFDExch.mFOKOLebph");  // "mit Lebensphasen": every life phase adds its place
inline const QString AliaBox = QStringLiteral("TFDExch.AliaBox");
inline const QString mNamZus = QStringLiteral("TFDExch.mNamZus");
inline const QString AssoBox = QStringLiteral("TFDExch.AssoBox");
inline const QString mGODP = QStringLiteral("TFDExch.mGODP");
inline const QString ChanBox = QStringLiteral("TFDExch.ChanBox");
// This id and the next end in "box" with a small b, while ChanBox and SOURBox around them have a
// capital one.
inline const QString SUBMbox = QStringLiteral("TFDExch.SUBMbox");
inline const QString OBJEbox = QStringLiteral("TFDExch.OBJEbox");
inline const QString SOURBox = QStringLiteral("TFDExch.SOURBox");  // "Quellenhinweise"
// Also the beginning of MemTxtOrte further down, which is an option of its own.
inline const QString MemTxt = QStringLiteral("TFDExch.MemTxt");
inline const QString MTextsecret = QStringLiteral("TFDExch.MTextsecret");
// The counterpart is XDOC further down. The captions differ only in the file pattern, B_*.rtf here
// and X_*.rtf there, so mixing up the two constants still compiles but addresses the other group
// of texts.
inline const QString BDOC = QStringLiteral("TFDExch.BDOC");  // "Sonder-Texte B_*.rtf"
inline const QString mMedFilesGC = QStringLiteral("TFDExch.mMedFilesGC");  // "Mediendateien kopieren"
inline const QString mMedFilesZEZ = QStringLiteral("TFDExch.mMedFilesZEZ");
inline const QString mXSLT = QStringLiteral("TFDExch.mXSLT");
inline const QString mCopyMed = QStringLiteral("TFDExch.mCopyMed");
inline const QString mCopyDubl = QStringLiteral("TFDExch.mCopyDubl");
inline const QString mHeadLst = QStringLiteral("TFDExch.mHeadLst");
// Stands apart from mFOKOLebph because the list follows the catalogue and is not grouped by
// subject.
inline const QString mFOKOmark = QStringLiteral("TFDExch.mFOKOmark");  // "mit Ergebniscode": the look-up's code after the place id
inline const QString mErwKinder = QStringLiteral("TFDExch.mErwKinder");
inline const QString mErwEheP = QStringLiteral("TFDExch.mErwEheP");
inline const QString mErwVerbP = QStringLiteral("TFDExch.mErwVerbP");
inline const QString alsALIA = QStringLiteral("TFDExch.alsALIA");
inline const QString mMemoOBJE = QStringLiteral("TFDExch.mMemoOBJE");
// A separate value from SOURBox: that caption speaks of source references, this one of the source
// texts.
inline const QString VollSour = QStringLiteral("TFDExch.VollSour");  // "mit Quellentexten"
inline const QString NoteQs = QStringLiteral("TFDExch.NoteQs");
inline const QString SinText = QStringLiteral("TFDExch.SinText");
inline const QString MemTxtOrte = QStringLiteral("TFDExch.MemTxtOrte");
inline const QString XDOC = QStringLiteral("TFDExch.XDOC");  // "Sonder-Texte X_*.rtf"
inline const QString exSPFD = QStringLiteral("TFDExch.exSPFD");
inline const QString mSFld = QStringLiteral("TFDExch.mSFld");
inline const QString mOrtsDS = QStringLiteral("TFDExch.mOrtsDS");
inline const QString mOrtsErg = QStringLiteral("TFDExch.mOrtsErg");
inline const QString FeldVSig = QStringLiteral("TFDExch.FeldVSig");
inline const QString VSigNote = QStringLiteral("TFDExch.VSigNote");
inline const QString VSigREFN = QStringLiteral("TFDExch.VSigREFN");
inline const QString mHDausf = QStringLiteral("TFDExch.mHDausf");
// Differs from exSPFD above in its first two letters only; the two are separate values.
inline const QString imSPFD = QStringLiteral("TFDExch.imSPFD");
inline const QString nurListe = QStringLiteral("TFDExch.nurListe");
inline const QString SPFDEdit = QStringLiteral("TFDExch.SPFDEdit");
// Option ids of the controls outside the check boxes.
inline const QString ChrSet = QStringLiteral("TFDExch.ChrSet");
inline const QString ZielGrp = QStringLiteral("TFDExch.ZielGrp");
inline const QString GCL = QStringLiteral("TFDExch.GCL");

}  // namespace settings::options::TFDExch
