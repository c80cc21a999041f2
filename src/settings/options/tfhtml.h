/*
 * Names the options of one window as constants, so that the code handling them shares a single
 * spelling of each id. Nothing is computed here: a constant is passed on as a string, and its
 * value is what ties together the places that use it. Changing a literal therefore changes the id
 * for all users of the constant at once, but not for ids already written to a file under the old
 * spelling. The prefix in the strings keeps them distinct from ids of other windows even where the
 * component names are equal.
 */
#pragma once
// Ids of the options of the web site window (TFHTML) that the option catalogue declares
// (optioncatalogue_windows.cpp), in its order. An id is "TFHTML." followed by the component name
// of the control; the window keeps them in a file of its own (html/htmlsettings.cpp).

#include <QString>

namespace settings::options::TFHTML {

// Inline variables are initialised in the order of their definition, and before an ordinary
// namespace-scope object that a source file defines after including this header. A static table
// can therefore be filled from these constants; moving the include below such a table would lose
// that guarantee.
inline const QString TitEdit = QStringLiteral("TFHTML.TitEdit");
inline const QString PathEdit = QStringLiteral("TFHTML.PathEdit");
inline const QString TextEdit = QStringLiteral("TFHTML.TextEdit");
inline const QString HtmEdit = QStringLiteral("TFHTML.HtmEdit");
inline const QString ATbaumTab = QStringLiteral("TFHTML.ATbaumTab");
inline const QString NFbaumTab = QStringLiteral("TFHTML.NFbaumTab");
inline const QString ATgrafTab = QStringLiteral("TFHTML.ATgrafTab");
inline const QString NFgrafTab = QStringLiteral("TFHTML.NFgrafTab");
inline const QString ALgrafTab = QStringLiteral("TFHTML.ALgrafTab");
// Differs from mGrafVerz further down only by the leading m. Both are QString constants, so using
// the wrong one compiles and addresses the other option.
inline const QString GrafVerz = QStringLiteral("TFHTML.GrafVerz");
inline const QString CssEdit = QStringLiteral("TFHTML.CssEdit");
inline const QString OptEdit = QStringLiteral("TFHTML.OptEdit");
inline const QString ObTitEdit = QStringLiteral("TFHTML.ObTitEdit");
inline const QString mFrames = QStringLiteral("TFHTML.mFrames");
// Begins with the whole id of mBildAlb, declared further down, so a prefix search for that one
// finds this one too.
inline const QString mBildAlbJPGKomm = QStringLiteral("TFHTML.mBildAlbJPGKomm");
inline const QString mAbfErw = QStringLiteral("TFHTML.mAbfErw");
inline const QString mZMark = QStringLiteral("TFHTML.mZMark");
inline const QString mLightBox = QStringLiteral("TFHTML.mLightBox");
inline const QString mAT2 = QStringLiteral("TFHTML.mAT2");
// The shortest of a family: six other ids here start with "TFHTML.mAT", namely mAT2, mATB, mAT3,
// mAT1graf, mAT2graf and mAT3graf. Only a comparison of the full string singles this one out.
inline const QString mAT = QStringLiteral("TFHTML.mAT");
inline const QString mHtmNotes = QStringLiteral("TFHTML.mHtmNotes");
inline const QString mGrupp = QStringLiteral("TFHTML.mGrupp");
inline const QString mGOVneu = QStringLiteral("TFHTML.mGOVneu");
inline const QString mStat = QStringLiteral("TFHTML.mStat");
inline const QString mBildAlb = QStringLiteral("TFHTML.mBildAlb");
inline const QString mVerbrKart = QStringLiteral("TFHTML.mVerbrKart");
inline const QString mSpitzAhn = QStringLiteral("TFHTML.mSpitzAhn");
// From here to abfHeir run 22 ids that start with a small "abf". No other id in this list starts
// that way: mAbfErw and mAbfolg have an m in front and a capital A.
inline const QString abfFName = QStringLiteral("TFHTML.abfFName");
inline const QString abfEName = QStringLiteral("TFHTML.abfEName");
inline const QString abfVName = QStringLiteral("TFHTML.abfVName");
inline const QString abfLebensphasen = QStringLiteral("TFHTML.abfLebensphasen");
inline const QString abfTU = QStringLiteral("TFHTML.abfTU");
inline const QString abfSignatur = QStringLiteral("TFHTML.abfSignatur");
inline const QString abfVSig = QStringLiteral("TFHTML.abfVSig");
inline const QString abfStatus = QStringLiteral("TFHTML.abfStatus");
inline const QString abfForscher = QStringLiteral("TFHTML.abfForscher");
inline const QString abfPaten = QStringLiteral("TFHTML.abfPaten");
inline const QString abfTrauzg = QStringLiteral("TFHTML.abfTrauzg");
inline const QString abfPPers = QStringLiteral("TFHTML.abfPPers");
inline const QString abfEPers = QStringLiteral("TFHTML.abfEPers");
inline const QString abfOrte = QStringLiteral("TFHTML.abfOrte");
inline const QString abfGeb = QStringLiteral("TFHTML.abfGeb");
inline const QString abfTauf = QStringLiteral("TFHTML.abfTauf");
inline const QString abfSter = QStringLiteral("TFHTML.abfSter");
inline const QString abfBest = QStringLiteral("TFHTML.abfBest");
inline const QString abfHerk = QStringLiteral("TFHTML.abfHerk");
inline const QString abfWohn = QStringLiteral("TFHTML.abfWohn");
inline const QString abfWoZus = QStringLiteral("TFHTML.abfWoZus");
inline const QString abfHeir = QStringLiteral("TFHTML.abfHeir");
inline const QString OmPLZ = QStringLiteral("TFHTML.OmPLZ");
inline const QString mHtmBlk = QStringLiteral("TFHTML.mHtmBlk");
inline const QString mATB = QStringLiteral("TFHTML.mATB");
inline const QString mNFB = QStringLiteral("TFHTML.mNFB");
// Has no leading m, unlike mNFB above and mNFB3 below, so it is not found under their common
// beginning.
inline const QString NFBSatz = QStringLiteral("TFHTML.NFBSatz");
inline const QString mAT3 = QStringLiteral("TFHTML.mAT3");
inline const QString mAB3 = QStringLiteral("TFHTML.mAB3");
inline const QString mNFB3 = QStringLiteral("TFHTML.mNFB3");
inline const QString mGlw = QStringLiteral("TFHTML.mGlw");
// The graf ids do not run by number: 1 and 2 of AT come first, then 1 and 2 of NF, then both 3s,
// with mMigrAT in between. Sorting them would break the agreement with the catalogue's order.
inline const QString mAT1graf = QStringLiteral("TFHTML.mAT1graf");
inline const QString mMigrAT = QStringLiteral("TFHTML.mMigrAT");
inline const QString mAT2graf = QStringLiteral("TFHTML.mAT2graf");
inline const QString mNF1graf = QStringLiteral("TFHTML.mNF1graf");
inline const QString mNF2graf = QStringLiteral("TFHTML.mNF2graf");
inline const QString mAT3graf = QStringLiteral("TFHTML.mAT3graf");
inline const QString mNF3graf = QStringLiteral("TFHTML.mNF3graf");
inline const QString mALgraf = QStringLiteral("TFHTML.mALgraf");
inline const QString mMigrAL = QStringLiteral("TFHTML.mMigrAL");
inline const QString mGrafVerz = QStringLiteral("TFHTML.mGrafVerz");
inline const QString mAbfolg = QStringLiteral("TFHTML.mAbfolg");
inline const QString mHtmZusP = QStringLiteral("TFHTML.mHtmZusP");
inline const QString mTxteinaus = QStringLiteral("TFHTML.mTxteinaus");
inline const QString m1PersFile = QStringLiteral("TFHTML.m1PersFile");
inline const QString mRobInx = QStringLiteral("TFHTML.mRobInx");
inline const QString BildAlbGlied = QStringLiteral("TFHTML.BildAlbGlied");
inline const QString ATgrCtr = QStringLiteral("TFHTML.ATgrCtr");
inline const QString NFgrCtr = QStringLiteral("TFHTML.NFgrCtr");
inline const QString NFGrp = QStringLiteral("TFHTML.NFGrp");
inline const QString ThBox = QStringLiteral("TFHTML.ThBox");
inline const QString BildhCtr = QStringLiteral("TFHTML.BildhCtr");
inline const QString colmaxCtr = QStringLiteral("TFHTML.colmaxCtr");
inline const QString SortGrp = QStringLiteral("TFHTML.SortGrp");
// Regard to case matters for endings as well: without it, "TFHTML.BildhCtr" above would also end
// in "HCtr".
inline const QString HCtr = QStringLiteral("TFHTML.HCtr");
inline const QString ICtr = QStringLiteral("TFHTML.ICtr");
inline const QString BCtr = QStringLiteral("TFHTML.BCtr");
inline const QString EinstFil = QStringLiteral("TFHTML.EinstFil");
// GMalle and GMTableIncl exist with the numbers 1 and 2, whereas GMOrteBeschr between them has no
// number. A loop over 1 and 2 covers only the two pairs.
inline const QString GMalle1 = QStringLiteral("TFHTML.GMalle1");
inline const QString GMTableIncl1 = QStringLiteral("TFHTML.GMTableIncl1");
inline const QString GMOrteBeschr = QStringLiteral("TFHTML.GMOrteBeschr");
inline const QString GMalle2 = QStringLiteral("TFHTML.GMalle2");
inline const QString GMTableIncl2 = QStringLiteral("TFHTML.GMTableIncl2");
// Starts with a small gm, unlike the GM ids above, and has no partner with the number 2 in this
// list.
inline const QString gmDarst1 = QStringLiteral("TFHTML.gmDarst1");

}  // namespace settings::options::TFHTML
