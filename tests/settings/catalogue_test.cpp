// The option catalogue: every control of the settings dialog is declared once, keys do not
// collide within a file's section, and every default lies in its control's range.
#include "support/qtprinters.h"
#include "settings/optioncatalogue.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <iostream>

using namespace settings;

namespace {

// The component names of the dialog's option controls, their companion edits and its
// buttons and panels, page by page.
const char* const kDialogControls[] = {
    "MusikBox", "Datecopy", "mMark", "HintBox", "mNach", "mEing", "mEingTU", "mEingLP", "NumF", "mTLMemo",
    "mTLgenZeich", "mSTab", "dKind", "mInternet", "mUniqFil", "mEntSp", "mWORD", "mDoScale", "mXBild",
    "mUauto", "mSplit", "SplitCtr", "Edit14", "KindGrp", "Forsch", "Kopfzeil", "mKopfZeil", "oLeb",
    "ArchGesBox", "Edit1", "mPunt", "mPersName", "PersUnt", "PersLCtr", "PersLen", "DateiLCtr", "DateiLen",
    "DocLCtr", "DocLen", "FNGrp", "FNSep", "mSepAlle", "GenBiasBox", "NLad", "NLOrte", "DocEdit", "JPGEdit",
    "MapEdit", "WAVEdit", "AVIEdit", "IntNetGrid", "PPersGrid", "EPersGrid", "StringGrid1", "mJedMal",
    "LstComboBox", "LstEdit", "mSort", "LVGrp", "LVCtr", "Edit2", "noNN", "LstComboBox2", "LstEdit2", "mSort2",
    "LVGrp2", "LVCtr2", "Edit12", "noNN2", "mAusTab", "Zgeb", "Zget", "Zgest", "Zbest", "Zverh", "Zunehel",
    "Zschei", "InOrt", "mAlter", "EinzDplBox", "ohnZus", "wPLZ", "mgLeer", "Button4", "mEmit", "mEText",
    "mEBeruf", "mPElt", "PartBox", "NamBox1", "NamBox2", "mFN2fett", "mbekVerw", "Unsch", "nurJahr", "BCGrp",
    "NFnumBox", "mBmk", "mPageRef", "ATFontGrp", "LPKGrp", "mPatT", "mPatK", "mTRZ", "mVerbP", "mVPMemo",
    "mVPElt", "mfortlfd", "mPMemo", "mEMemo", "mBMemo", "mSecret", "mVerw", "mPatF", "mSchreibw", "mLP",
    "mPart", "mHerk", "mTU", "mQuell", "mKekNrn", "mKekm", "mPSig", "mPSigAbk", "mVSig", "mVSigAbk", "mStatus",
    "mStatAbk", "mForsch", "mForschAbk", "mLastChg", "mPN", "KindBox", "KdSelGrp", "mBiog", "mXDOC", "mVDOC",
    "mRel", "mLoGeb", "mLoKindm", "mLoKindf", "mLoSter", "mImplex", "mNoALno", "mPGeschw", "LayoutGrp",
    "ModelGrp", "GenCtr", "GenEdit", "mEStichj", "EStichjT", "mZwiUeb", "VorschauBtn", "mBild", "mMemoDoK",
    "mMemoAV", "mMemoWWW", "BildGrp", "DokGrp", "AVGrp", "wwwGrp", "mQBild", "mMedFilesRTF", "mAlbBilderRTF",
    "mAbbList", "AlbumArt", "AlbumBox1", "AlbumBox2", "mBldKomm", "h1Ctr", "h1Edit", "h2Ctr", "h2Edit",
    "rowCtr", "rowEdit", "colCtr", "colEdit", "mBildBox", "mNFpic", "NFpCtr", "NFpEdit", "mNFpicOvlay", "mDOC",
    "nurDOC", "QTGrp", "mKurzTit", "mEQDatei", "QuGrp", "mQ2sp", "mQ3sp", "bEreig", "elimZitat", "mQid",
    "mQbed", "mQList", "mQbdPers", "QLGrp", "mQKuerz", "mTxtQu", "QuOptGrp", "mQuellInx", "mLeg", "mPersListe",
    "mNBList", "mONList", "mZus", "ONBox", "mOrteListRed", "ZeitCtr2", "Zeit2", "mPersInx", "mBerufeInx",
    "mOrteInx", "mPSigInx", "mVSigInx", "mStatInx", "mPatInx", "mSortFdInx", "mTrzInx", "mHerkInx", "mVbPInx",
    "mOrtInx1", "mOrtInx2", "mOrtInx3", "mOrtInx4", "mOrtInx5", "mOrtInx6", "RegResetBtn", "mAbsBst", "mE2sp",
    "mE3sp", "mRegFN", "mNamChg", "mEheNam", "mInxNZus", "mInxRedu", "mInxPLZ", "mOrt3", "mOBeschr", "mLage",
    "mZugehPers", "mEDatei", "mFNBeschr", "mVNBeschr", "mLPBeschr", "mTUBeschr", "mAbkBeschr", "mQuBeschr",
    "mNamen", "mOrte", "mBerufe", "mBilder", "mPersNr", "mSepInx", "mInxFeld", "mKennW", "mKWList", "mKekList",
    "mFilList", "mGeschwList", "mStrInh", "mStrEinf", "mStrPers", "mStrOrte", "mStrBeschr", "mStrQuell",
    "mStrBild", "mStrExkurse", "mAbBem", "mKarte", "mGoogleM", "mONL", "mVorkP", "SrcList", "DstList",
    "MapBox", "MapXctr", "ZoomFac", "LinkIdEdit", "Map24ctr", "Edit4", "MMCtr", "Edit9", "OSMctr", "Edit6",
    "GMctr", "Edit8", "GMbild", "jKoord", "AcMCtr", "Edit10", "AcMBild", "mAcMMarker", "WMctr", "Edit11",
    "WMBild", "FrmGrp", "pkacheln", "pLandscape", "pKachRand", "mbatch", "mbatchexec", "mgdot", "pPfeilBlk",
    "pRankSep", "pBoxWidth", "pEllWidth", "mLabelOrt", "LabelnurJ", "m2zeilig", "mGrVerbP", "mGrAbstmg",
    "mXChr", "pKindEhen", "mGrNoNum", "pSizeSize", "pquer", "pSize", "pCompr", "pFill", "pWidth", "pHeight",
    "PanelMann", "PanelFrau", "PanelEhe", "FillFarb", "ResetFarben", "pBilder", "pArial", "Dot_prg", "GrafArt",
    "iview_prg", "stKind", "PerGrid", "PerCtr", "Edit3", "Lplt", "LDPlot", "SachPlot", "PersStat", "Ltst",
    "ZeitDiagr", "ZDintvall", "mSgEhelich", "mSgMark", "SgMarkText", "SgMarkBox", "ATSch", "Gen1ctr", "Edit5",
    "Gen2ctr", "Edit7", "AlbumCss", "mHtmAT_mBer", "mHtmAT_mRel", "mHATeinr", "mFillFarb", "mHtmBm_mBer",
    "mHtmB_mRel", "mHtmB_farb", "BmCtr", "Edit13", "mVorspann", "aKekEdit", "akGen", "mMfAbst", "VorSpCtr",
    "VorSpCtrEdit", "mGenReg", "geonameid", "geonUserID", "AnzeigenBtn", "Button3", "mGMapStd", "mGMapSch",
};

// The catalogue covers other windows and program-wide values as well, and names are compared per
// window. The tests use this check to leave those entries out where only the settings dialog is
// meant.
bool isDialogOption(const OptionDef& d) { return d.window == QLatin1String("TFEinst"); }

// The file a storage place belongs to.
QString fileOf(Store s) {
    // Groups the storage places by the file they share. Two places of the same group can overwrite
    // each other's keys, so the key test treats them as one.
    switch (s) {
    case Store::StartSize:
    case Store::StartFiles:
    case Store::Start:
    case Store::StartDBList:
    case Store::StartPresets:
        // Five different places in the program share one file, so the same section and key in,
        // say, Start and StartFiles counts as a collision.
        return "program";
    case Store::IntNet:
        return "intnet";
    case Store::None:
    case Store::OwnFile:
        // No settings file is involved here; the empty name tells the key test to skip the option.
        return QString();
    default:
        // A storage place not named above counts as part of the database file. A new one that
        // lives elsewhere needs its own case, or its keys are compared with the wrong group.
        return "database";
    }
}

}  // namespace

// Compares the written list of control names with the catalogue. A control passes if it is an
// option of the dialog or the companion edit of one; a control added to the dialog must be added
// to that list by hand to be tested.
TEST(Catalogue, EveryControlOfTheDialogIsDeclared) {
    const Catalogue& c = Catalogue::instance();
    // Companion edits are known only as a text in the option they belong to, so they are collected
    // first and the lookup by name below is completed with this set.
    QSet<QString> companions;
    for (const OptionDef& d : c.options())
        if (isDialogOption(d) && !d.companion.isEmpty())
            companions.insert(d.companion);
    for (const char* name : kDialogControls) {
        const OptionDef* d = c.find(QLatin1String(name));
        // An option of the same name in another window does not count. The pointer is tested first
        // because an unknown name yields none.
        const bool declared = (d && isDialogOption(*d)) || companions.contains(QLatin1String(name));
        // EXPECT and not ASSERT, so one run names all missing controls.
        EXPECT_TRUE(declared) << name;
    }

    int options = 0, keyed = 0, ownFiles = 0;
    QStringList withoutKey;
    for (const OptionDef& d : c.options()) {
        // Buttons, panels and the like hold no value, and labels are left out as well, so the
        // figures printed below count real settings.
        if (!isDialogOption(d) || !d.holdsValue() || d.ctl == Ctl::Label)
            continue;
        ++options;
        // Each option falls into exactly one group: a key in a settings file, a file of its own,
        // or no storage at all. The last group is collected by name and must justify itself below.
        if (d.isStored())
            ++keyed;
        else if (d.store == Store::OwnFile)
            ++ownFiles;
        else
            withoutKey << d.name;
    }
    // Printed for information; no figure is checked, so adding an option does not break the test.
    std::cout << "settings dialog: " << options << " options declared, " << keyed
              << " with a key in a settings file, " << ownFiles << " kept in files of their own; not kept: " << withoutKey.join(", ").toStdString() << "\n"
              << "catalogue: " << c.options().size() << " entries over all windows and program-wide values\n";
    // What is not kept is deliberate: the link-field switch (asked for every run), the
    // source-option selector, and the two options that follow others.
    for (const QString& name : withoutKey) {
        const OptionDef* d = c.find(name);
        // An option without storage must carry one of these two marks. One that merely lost its
        // key in the catalogue has neither and fails here.
        EXPECT_TRUE(d->has(NotKept) || d->has(Derived)) << name.toStdString();
    }
}

TEST(Catalogue, OptionsTheOldFilesForgotNowHaveAKey) {
    // These four options must have a key that equals their name and the mark KeyAdded, which sets
    // them apart from options whose key was there before.
    for (const char* name : {"mVbPInx", "pCompr", "pLandscape", "Ltst"}) {
        const OptionDef* d = Catalogue::instance().find(QLatin1String(name));
        // Stops the test at a missing option, since the lines below read through the pointer.
        ASSERT_NE(d, nullptr) << name;
        EXPECT_TRUE(d->isStored()) << name;
        EXPECT_EQ(d->key, QLatin1String(name));
        EXPECT_TRUE(d->has(KeyAdded)) << name;
    }
}

TEST(Catalogue, NoTwoOptionsShareAKeyInOneSection) {
    // Remembers which option took a slot first, so the message can name both sides of a collision.
    QHash<QString, QString> seen;  // file/section/key -> option
    // Keys that numbered list blocks write for themselves, such as "years3", "sort12", "anzahl" or
    // anything ending in "_cnt" or "_7". The pattern is anchored at both ends and written in lower
    // case, so keys are lowered before the match.
    const QRegularExpression reserved("^(years\\d+|sort\\d+|sortcount|vorbel\\d+_\\d+|karte\\d+|anzahl|.*_cnt|.*_\\d+)$");
    for (const OptionDef& d : Catalogue::instance().options()) {
        const QString file = fileOf(d.store);
        // Options without a settings file cannot collide in one, and list values are left out of
        // this comparison.
        if (file.isEmpty() || d.val == Val::List)
            continue;
        // An alias takes up a slot like the key itself, so it may match neither another option's
        // key nor the key of its own option.
        for (const QString& key : {d.key, d.aliasKey}) {
            if (key.isEmpty())
                continue;
            // File, section and key form one slot. Section and key are lowered, so "Sort/Name" and
            // "sort/name" count as the same place.
            const QString slot = file + u'/' + d.section.toLower() + u'/' + key.toLower();
            EXPECT_FALSE(seen.contains(slot)) << slot.toStdString() << ": " << d.id.toStdString() << " and "
                                              << seen.value(slot).toStdString();
            // Entered after the check, or each key would collide with itself.
            seen.insert(slot, d.id);
            // A reserved key is a fault only for controls other than memos; those may use the
            // numbered form.
            EXPECT_FALSE(reserved.match(key.toLower()).hasMatch() && d.ctl != Ctl::Memo)
                << d.id.toStdString() << " uses a key of a list block: " << key.toStdString();
        }
    }
}

TEST(Catalogue, DefaultsLieWithinTheirControlsRange) {
    for (const OptionDef& d : Catalogue::instance().options()) {
        SCOPED_TRACE(d.id.toStdString());
        // Where max is not above min there is no range to test, so such a control is passed over.
        if (d.ctl == Ctl::UpDown && d.max > d.min) {
            // Two values are tested: the one the control is designed with, and below, for stored
            // options, the one used when the file has no entry. They may differ, so both need the
            // range.
            EXPECT_GE(d.design.toInt(), d.min);
            EXPECT_LE(d.design.toInt(), d.max);
            if (d.isStored()) {
                EXPECT_GE(d.defaultValue().toInt(), d.min);
                EXPECT_LE(d.defaultValue().toInt(), d.max);
            }
        }
        // Applies only where the value is the position in the list; a box that stores its text, or
        // one without fixed items, has no such limit.
        if ((d.ctl == Ctl::ComboBox || d.ctl == Ctl::RadioGroup) && d.val == Val::Int && !d.items.isEmpty()) {
            const int n = static_cast<int>(d.items.size());
            // -1 means that nothing is selected, which a design may say. With three items the
            // design value may be -1 to 2.
            EXPECT_GE(d.design.toInt(), -1);
            EXPECT_LT(d.design.toInt(), n);
            if (d.isStored()) {
                // A stored option needs a real choice as default, so -1 is not allowed here: with
                // three items 0 to 2.
                EXPECT_GE(d.defaultValue().toInt(), 0);
                EXPECT_LT(d.defaultValue().toInt(), n);
            }
        }
    }
}

// Companions share the dialog's names with options, so a name used twice would make it unclear
// which control is meant. The second half then makes sure that stored options say where they are
// kept.
TEST(Catalogue, CompanionsAndIdsDoNotCollide) {
    const Catalogue& c = Catalogue::instance();
    QSet<QString> companions;
    for (const OptionDef& d : c.options()) {
        if (!isDialogOption(d) || d.companion.isEmpty())
            continue;
        // One edit can accompany one option only.
        EXPECT_FALSE(companions.contains(d.companion)) << d.companion.toStdString();
        companions.insert(d.companion);
        const OptionDef* other = c.find(d.companion);
        // The same name in another window is allowed, because the clash matters only inside the
        // settings dialog.
        EXPECT_TRUE(!other || !isDialogOption(*other)) << d.companion.toStdString() << " is also an option";
    }
    // Runs over the options of all windows, not just the dialog.
    for (const OptionDef& d : c.options()) {
        if (d.isStored()) {
            // Storing needs both parts: a key without a section, or a section without a key, names
            // no place in the file.
            EXPECT_FALSE(d.key.isEmpty() || d.section.isEmpty()) << d.id.toStdString();
        }
    }
}
