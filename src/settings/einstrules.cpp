// The rules that keep the options of the settings dialog consistent: which controls are
// enabled, shown, checked or unchecked by others, the scope selectors and the queries that
// tell the report closing which appendix parts are wanted.

#include "common/textroutines.h"
#include "familydb/programcontext.h"
#include "settings/tfeinst.h"

#include <initializer_list>

using namespace settings;

namespace {

// Stops at the first checked box; an empty list gives false.
bool anyOf(const TFEinst& e, std::initializer_list<const char*> ids) {
    for (const char* id : ids)
        if (e.checked(QLatin1String(id)))
            return true;
    return false;
}

// Shared by the rule for the register format and by PlacesWanted through anyPlaceRegister, so a
// box added here counts in both.
const char* const kPlaceRegisterBoxes[] = {"mOrtInx1", "mOrtInx2", "mOrtInx3", "mOrtInx4", "mOrtInx5", "mOrtInx6"};

bool anyPlaceRegister(const TFEinst& e) {
    for (const char* id : kPlaceRegisterBoxes)
        if (e.checked(QLatin1String(id)))
            return true;
    return false;
}

}  // namespace

// Index 1 of KindGrp rules mEMemo out. The box is cleared as well as disabled, and going back to
// another index enables it again but does not restore the check.
void TFEinst::KindGrpClick() {
    setEnabled("mEMemo", itemIndex("KindGrp") != 1);
    if (checked("mEMemo") && !isEnabled("mEMemo"))
        setChecked("mEMemo", false);
}

// Brings the dependent controls in line with the current checks and indexes. The order matters
// where a step reads an enabled state set by an earlier one: KindGrpClick and the mBMemo rule come
// before the memo test, and the mKarte rule comes before UpdateStructureOptions, whose picture
// query asks whether mKarte is enabled. Most steps change just the enabled state, so a box can
// stay checked while disabled; this is why some tests use onAndEnabled.
void TFEinst::fixEinstellungen() {
    // 1. source of the children
    KindGrpClick();
    // 2.
    setEnabled("mBMemo", on("mLP"));
    // 3. media taken from memo texts need some memo text
    const bool memos = on("mPMemo") || onAndEnabled("mEMemo") || onAndEnabled("mBMemo") ||
                       anyOf(*this, {"mOBeschr", "mDOC", "mFNBeschr", "mVNBeschr", "mLPBeschr", "mTUBeschr",
                                     "mQuBeschr", "mAbkBeschr"}) ||
                       checked("TFAbfr.mKTabMemo");
    // One memo source is enough for all four boxes. mEMemo and mBMemo count just while they are
    // enabled, so a check left on a disabled box does not open them.
    for (const char* id : {"mBild", "mMemoDoK", "mMemoAV", "mMemoWWW"})
        setEnabled(QLatin1String(id), memos);
    // 4. (the layout is read from its option where it is used)
    // 5.
    setEnabled("mZus", on("mONList") || on("mOBeschr"));
    setEnabled("mOrteListRed", on("mONList"));
    // 6. maps need coordinates in the places table
    const bool coordinates = hooks.placesHaveCoordinates && hooks.placesHaveCoordinates();
    // Coordinates are required in every case; without them neither the list, the descriptions nor
    // mVorkP enables the map. The list counts just with mONL as well: mONList alone leaves mKarte
    // disabled.
    setEnabled("mKarte", ((on("mONList") && on("mONL")) || on("mOBeschr") || on("mVorkP")) && coordinates);
    // Copies the state set on the line before, so it has to follow it.
    setEnabled("mGoogleM", isEnabled("mKarte"));
    // 7.
    setEnabled("mONL", on("mONList"));
    setEnabled("ONBox", on("mONList"));
    // 8. completion
    setEnabled("mEing", on("mNach"));
    // A chain of two steps: mNach enables mEing, and mEing opens these two boxes just while it is
    // both enabled and checked. With mNach off and mEing still checked, both are disabled.
    setEnabled("mEingTU", isEnabled("mEing") && on("mEing"));
    setEnabled("mEingLP", isEnabled("mEing") && on("mEing"));
    // 9.
    setVisible("mLage", coordinates);
    // Without coordinates mLage is hidden and its enabled state is left as it was.
    if (coordinates)
        setEnabled("mLage", on("mOBeschr"));
    setEnabled("mEDatei", on("mOBeschr"));
    setEnabled("mZugehPers", on("mOBeschr"));
    // 10. connected persons
    const bool connected = anyOf(*this, {"mPatT", "mPatK", "mTRZ", "mVerbP"});
    // Any of the four kinds of connected person opens these two, while mVPMemo below depends on
    // mVerbP alone.
    setEnabled("mVPElt", connected);
    setEnabled("mfortlfd", connected);
    setEnabled("mVPMemo", on("mVerbP"));
    // 11. registers of connected persons
    setEnabled("mPatInx", on("mPatT") || on("mPatK"));
    setEnabled("mTrzInx", on("mTRZ"));
    setEnabled("mVbPInx", on("mVerbP"));
    setEnabled("mHerkInx", on("mHerkInx"));
    // 12. index fields need a coding or the table of contents
    const bool coded = anyOf(*this, {"mNamen", "mOrte", "mBerufe", "mPersNr", "mBilder", "mStrInh"});
    // Cleared as well as disabled, because the register test below reads the check of mInxFeld
    // without asking whether it is enabled. A check left behind would keep the register format
    // open.
    setEnabled("mInxFeld", coded);
    if (!coded)
        setChecked("mInxFeld", false);
    // 13. register format
    const bool registers = on("mPersInx") || on("mOrteInx") || on("mBerufeInx") || onAndEnabled("mPSigInx") ||
                           onAndEnabled("mVSigInx") || onAndEnabled("mStatInx") || onAndEnabled("mHerkInx") ||
                           onAndEnabled("mPatInx") || onAndEnabled("mTrzInx") || onAndEnabled("mVbPInx") ||
                           on("mSortFdInx") || on("mQuellInx") || on("mInxFeld") || anyPlaceRegister(*this);
    // A single register is enough. With nothing but mOrtInx4 checked, anyPlaceRegister returns
    // true and the three format boxes are enabled.
    for (const char* id : {"mAbsBst", "mE2sp", "mE3sp"})
        setEnabled(QLatin1String(id), registers);
    // 14. name registers
    const bool names = on("mPersInx") || on("mNamen");
    // These apply to names coded for an index (mNamen) as well as to the register of persons, so
    // either one enables them.
    for (const char* id : {"mRegFN", "mEheNam", "mNamChg", "mInxNZus"})
        setEnabled(QLatin1String(id), names);
    // 15. signatures
    setEnabled("mPSigAbk", on("mPSig"));
    setEnabled("mPSigInx", on("mPSig"));
    setEnabled("mVSigAbk", on("mVSig"));
    setEnabled("mVSigInx", on("mVSig"));
    setEnabled("mStatAbk", on("mStatus"));
    setEnabled("mStatInx", on("mStatus"));
    setEnabled("mForschAbk", on("mForsch"));
    setEnabled("mHerkInx", on("mHerk"));
    // 16.
    UpdateStructureOptions();
    // 17.
    setEnabled("mAlbBilderRTF", on("mBild") || itemIndex("BildGrp") > 0);
    // 18.
    setEnabled("mStrExkurse", on("mVDOC"));
}

// Sets enabled states from the same queries that the report closing uses, so a part offered here
// matches what the queries answer. It changes no checks. Any handler that alters an option read by
// one of the four queries has to end up here.
void TFEinst::UpdateStructureOptions() {
    setEnabled("mStrOrte", PlacesWanted());
    setEnabled("mStrBeschr", DescriptionsWanted());
    setEnabled("mStrQuell", SourceListWanted());
    setEnabled("mStrBild", PicturesWanted());
}

// mOBeschr counts here and not in DescriptionsWanted, since it belongs to the places.
bool TFEinst::PlacesWanted() const {
    return anyOf(*this, {"mOrte", "mOrteInx", "mONList", "mOBeschr"}) || anyPlaceRegister(*this);
}

bool TFEinst::DescriptionsWanted() const {
    return anyOf(*this, {"mFNBeschr", "mVNBeschr", "mLPBeschr", "mTUBeschr", "mAbkBeschr"});
}

// The list is wanted when asked for directly, or when the sources are on and QuGrp stands at 2 or
// 3. With mDOC on, mQList off and QuGrp at 1 the answer is false.
bool TFEinst::SourceListWanted() const {
    const int place = itemIndex("QuGrp");
    return on("mQList") || (on("mDOC") && (place == 2 || place == 3));
}

// mKarte counts just while enabled, so its state must be up to date before this is asked; a map
// left checked without coordinates does not call for pictures. An unselected BildGrp (below 0)
// counts like index 0.
bool TFEinst::PicturesWanted() const {
    return on("mBild") || on("mQBild") || itemIndex("BildGrp") >= 1 || onAndEnabled("mKarte");
}

void TFEinst::DatecopyClick() { setEnabled("mMark", on("Datecopy")); }

// Here mTU decides: switching it off takes its description along. mTUBeschrClick works the other
// way round, and checking the description switches mTU on.
void TFEinst::mTUClick() {
    if (!on("mTU"))
        setChecked("mTUBeschr", false);
    fixEinstellungen();
}

void TFEinst::mTUBeschrClick() {
    // Never clears mTU: with the description off, mTU keeps its value.
    setChecked("mTU", on("mTU") || on("mTUBeschr"));
    UpdateStructureOptions();
}

// Three inputs decide: mDOC, the place in QuGrp and the scope in QTGrp. After
// SetStandardSourceOptions (mDOC on, QuGrp 3, QTGrp 1) the column boxes show, mKurzTit is enabled
// and mEQDatei is not; SetMaximalSourceOptions changes QTGrp to 0, which swaps the last two.
void TFEinst::mDOCClick() {
    const bool doc = on("mDOC");
    const int place = itemIndex("QuGrp");
    const int scope = itemIndex("QTGrp");
    setVisible("nurDOC", doc);
    setUiVisible("group:Umfang der Ausgabe", doc);
    setUiVisible("group:Ort / Form der Ausgabe", doc);
    setUiVisible("group:Fuß-/Endnoten/Anmerkungen", doc && place > 0);
    setEnabled("mQBild", doc);
    UpdateStructureOptions();
    setVisible("mQ2sp", place == 3);
    setVisible("mQ3sp", place == 3);
    setEnabled("mEQDatei", place == 3 && scope == 0);
    setEnabled("mKurzTit", scope == 1);
    setEnabled("mQbed", on("mQid") && !on("mKurzTit"));
    setEnabled("mQList", doc);
    setEnabled("mQbdPers", doc);
    // Without sources there is nothing to list, so both boxes are cleared too. mQListClick reads
    // them and has to run after this.
    if (!doc) {
        setChecked("mQList", false);
        setChecked("mQbdPers", false);
    }
}

void TFEinst::mQListClick() {
    setUiVisible("group:Umfang der Ausgabe|Liste", on("mQList") || on("mQbdPers"));
    UpdateStructureOptions();
}

// Acts just when the clicked box is on, so both may be off but not both on. The caller passes the
// box that is to win first.
void TFEinst::mSecondColumnsClick(const QString& clicked, const QString& other) {
    if (checked(clicked))
        setChecked(other, false);
}

void TFEinst::pSizeClick() {
    for (const char* id : {"pCompr", "pFill", "pWidth", "pHeight", "pSizeSize", "pquer"})
        setEnabled(QLatin1String(id), on("pSize"));
}

// Tiling and fitting to one format exclude each other: each control here is shown for one mode and
// hidden for the other.
void TFEinst::pkachelnClick() {
    const bool tiles = on("pkacheln");
    setVisible("FrmGrp", !tiles);
    setUiVisible("group:Größe einpassen", !tiles);
    setVisible("pLandscape", !tiles);
    setUiVisible("group:Rand", tiles);
}

void TFEinst::mbatchClick() { setEnabled("mbatchexec", on("mbatch")); }

void TFEinst::mGrVerbPClick() { setEnabled("mGrAbstmg", on("mGrVerbP")); }

void TFEinst::pBilderClick() {
    // While a database is opening the whole rule is skipped, so ApplyRules raises no message box
    // then and leaves pBilder as it was read.
    if (dbState().DatabaseOpening)
        return;
    // Indexes 0 to 3 of FrmGrp pass; from 4 on the user is told and the box is cleared.
    if (on("pBilder") && itemIndex("FrmGrp") > 3) {
        showMessage(2, QStringLiteral("Grafiken mit Bildern sind nur in den Ausgabeformaten\r\n\r\n"
                                      "         pdf    gif    png    jpg \r\n\r\nmöglich.\r\n"
                                      "Diese Formate können jedoch mit einem geeigneten Programm\r\n"
                                      "(z.B. irfanview) in das gewünschte Format umgewandelt werden."));
        setChecked("pBilder", false);
    }
}

void TFEinst::mVorspannClick() {
    const bool preamble = on("mVorspann");
    for (const char* id : {"aKekEdit", "akGen", "mMfAbst", "mGenReg"})
        setEnabled(QLatin1String(id), preamble);
    // Needs both the option and its parent, as mMfAbst may still be checked while the preamble is
    // off.
    setEnabled("VorSpCtr", on("mMfAbst") && preamble);
}

void TFEinst::mNFpicClick() {
    setVisible("mNFpicOvlay", on("mNFpic"));
    setVisible("NFpCtr", on("mNFpic"));
}

void TFEinst::mPersNameClick() { setEnabled("PersUnt", !on("mPersName")); }

void TFEinst::NamBox2Change() { setVisible("mFN2fett", itemIndex("NamBox2") == 0); }

// A chain in which each control reads the state just set for the one before, so the three lines
// must stay in this order. With mSgEhelich off, all three end up disabled even if mSgMark is still
// checked.
void TFEinst::mSgEhelichClick() {
    setEnabled("mSgMark", on("mSgEhelich"));
    setEnabled("SgMarkText", isEnabled("mSgMark") && on("mSgMark"));
    setEnabled("SgMarkBox", isEnabled("SgMarkText"));
}

// Replaces a missing selection (below 0) by index 1; a valid choice is kept.
void TFEinst::ZeitDiagrClick() {
    if (itemIndex("ZDintvall") < 0)
        setItemIndex("ZDintvall", 1);
}

// Everything but mBldKomm needs AlbumArt 1. Then order 0 shows the arrangement and h2Ctr, order 1
// just h1Ctr, and order 2 shows all of these and AlbumBox2 too.
void TFEinst::AlbumBox1Click() {
    const int kind = itemIndex("AlbumArt");
    const int order = itemIndex("AlbumBox1");
    const bool html = kind == 1;
    setVisible("AlbumBox1", html);
    setVisible("mBldKomm", kind == 1 || kind == 2);
    setUiVisible("group:Bilder", html);
    setVisible("AlbumBox2", order == 2 && html);
    const bool arrangement = (order == 0 || order == 2) && html;
    setUiVisible("group:Anordnung", arrangement);
    setVisible("mBildBox", arrangement);
    setVisible("h1Ctr", (order == 1 || order == 2) && html);
    setVisible("h2Ctr", arrangement);
}

// ---- scope selectors

void TFEinst::ModelGrpClick() {
    switch (itemIndex("ModelGrp")) {
    case 0:
        SetScopeShort();
        break;
    case 1:
        SetScopeCompact();
        break;
    case 2:
        SetScopeNormal();
        break;
    case 3:
        SetScopeComplete();
        break;
    // No known scope is selected: no option is preset, but the rules below still run.
    default:
        break;
    }
    // The presets set values; the enabled states that follow from them are worked out here.
    fixEinstellungen();
}

// The base of the compact and normal scopes, which start by calling it and then switch options
// back on. It also clears the registers and lists through RegResetBtnClick.
void TFEinst::SetScopeShort() {
    setItemIndex("KindBox", 1);
    for (const char* id : {"BildGrp", "DokGrp", "AVGrp"})
        setItemIndex(QLatin1String(id), 0);
    for (const char* id : {"mHerk", "mTU", "mQuell", "mSchreibw", "mLP", "mPart", "mPMemo", "mEMemo", "mBMemo",
                           "mBild", "mBiog", "mMemoDoK", "mDOC", "mQBild", "mPatF", "mPatT", "mPatK", "mTRZ",
                           "mVerbP", "mPSig", "mVSig", "mStatus", "mPSigAbk", "mVSigAbk", "mStatAbk", "mLastChg",
                           "mEText", "mPElt", "mEBeruf", "mAlter", "mVerw"})
        setChecked(QLatin1String(id), false);
    RegResetBtnClick();
}

void TFEinst::SetScopeCompact() {
    SetScopeShort();
    for (const char* id : {"mTU", "mSchreibw", "mPatF", "mQuell"})
        setChecked(QLatin1String(id), true);
}

void TFEinst::SetScopeNormal() {
    // Goes through compact and short first, so options not named below, such as mTRZ, mVerbP or
    // mMemoDoK, end up off. The values set here must come after this call, which puts KindBox at 1
    // and BildGrp at 0.
    SetScopeCompact();
    setItemIndex("KindBox", 2);
    for (const char* id : {"BildGrp", "DokGrp", "AVGrp"})
        setItemIndex(QLatin1String(id), 1);
    for (const char* id : {"mHerk", "mLP", "mPart", "mPMemo"})
        setChecked(QLatin1String(id), true);
    // Follows the enabled state that KindGrpClick derived from KindGrp, so a disabled box is not
    // checked.
    setChecked("mEMemo", isEnabled("mEMemo"));
    for (const char* id :
         {"mBMemo", "mBild", "mBiog", "mDOC", "mQBild", "mQList", "mONList", "mPatF", "mPatT", "mPatK"})
        setChecked(QLatin1String(id), true);
}

// Does not build on the other scopes, so RegResetBtnClick is not run and registers chosen before
// stay checked.
void TFEinst::SetScopeComplete() {
    setItemIndex("KindBox", 5);
    for (const char* id : {"BildGrp", "DokGrp", "AVGrp"})
        setItemIndex(QLatin1String(id), 2);
    for (const char* id : {"mHerk", "mTU", "mQuell", "mSchreibw", "mLP", "mPart", "mPMemo"})
        setChecked(QLatin1String(id), true);
    setChecked("mEMemo", isEnabled("mEMemo"));
    for (const char* id : {"mBMemo", "mBild", "mBiog", "mDOC", "mMemoDoK", "mQBild", "mPatF", "mPatT", "mPatK",
                           "mTRZ", "mVerbP", "mPSig", "mVSig", "mStatus", "mLastChg", "mEText", "mPElt", "mEBeruf",
                           "mAlter", "mVerw"})
        setChecked(QLatin1String(id), true);
}

void TFEinst::QuOptGrpChange() {
    switch (itemIndex("QuOptGrp")) {
    case 0:
        ResetSourceOptions();
        break;
    case 1:
        SetStandardSourceOptions();
        break;
    case 2:
        SetMaximalSourceOptions();
        break;
    default:
        // Leaves the source options untouched, and the two handlers below are not run.
        return;
    }
    // The combo boxes were set without their handlers; bring the groups in line with them.
    mDOCClick();
    // After mDOCClick, because that may clear the two boxes read here.
    mQListClick();
}

// Starting point of the standard and maximal presets, each of which calls the one before it and
// changes a few values. The indexes are set even though mDOC is off, so they are in place when it
// is checked again.
void TFEinst::ResetSourceOptions() {
    for (const char* id : {"mDOC", "nurDOC", "bEreig", "elimZitat", "mTxtQu", "mQList", "mQbdPers", "mQKuerz", "mQid",
                           "mQuellInx"})
        setChecked(QLatin1String(id), false);
    setItemIndex("QTGrp", 1);
    setItemIndex("QuGrp", 2);
    setItemIndex("QLGrp", 1);
}

void TFEinst::SetStandardSourceOptions() {
    ResetSourceOptions();
    for (const char* id : {"mDOC", "bEreig", "elimZitat", "mTxtQu", "mQList"})
        setChecked(QLatin1String(id), true);
    setItemIndex("QuGrp", 3);
}

void TFEinst::SetMaximalSourceOptions() {
    SetStandardSourceOptions();
    setItemIndex("QTGrp", 0);
    setItemIndex("QLGrp", 0);
}

void TFEinst::RegResetBtnClick() {
    static const QStringList allChecks{"Register", "Register-Format", "für Namen-Reg./Index:", "Codierungen für WORD",
                                       "Beschreibungen"};
    static const QStringList checksOnly{"Listen", "Orte-/Namen-Listen", "Ahnenlisten Kurzform", "Dokumenten-Struktur"};
    // Goes by page and group rather than by a list of ids, so a check box added to one of these
    // groups is cleared too. Other kinds of control on the page keep their values, except ONBox
    // below.
    for (int i = 0; i < store_.size(); ++i) {
        const OptionDef& d = store_.def(i);
        if (d.ctl != Ctl::CheckBox || d.page != QLatin1String("TabSheet11"))
            continue;
        if (allChecks.contains(d.group) || checksOnly.contains(d.group))
            setChecked(d.id, false);
    }
    setItemIndex("ONBox", 1);
}

// ---- all rules at once

void TFEinst::ApplyRules() {
    // Values derived from single options.
    {
        bool ok = false;
        const int year = text("EStichjT").trimmed().toInt(&ok);
        // Text that is not a whole number, an empty one included, gives 0; " 1900 " gives 1900.
        referenceYear_ = ok ? year : 0;
    }
    // The pair is kept opposite: whatever value mGMapSch had is replaced by the reverse of
    // mGMapStd.
    setChecked("mGMapSch", !checked("mGMapStd"));
    ZeitDiagrClick();
    // Pairs that exclude each other (the first one wins when a file holds both).
    mSecondColumnsClick("mQ2sp", "mQ3sp");
    // With both checked, mE2sp stays and mE3sp is cleared.
    mSecondColumnsClick("mE2sp", "mE3sp");
    mSecondColumnsClick("pFill", "pCompr");
    // A cause-of-death description needs the cause of death.
    mTUBeschrClick();
    // Enabled and visible states and the boxes the rules uncheck.
    KindGrpClick();
    DatecopyClick();
    mDOCClick();
    mQListClick();
    // Runs after mTUBeschrClick and mDOCClick, which may change checks, so that the states are
    // worked out from the final values.
    fixEinstellungen();
    pSizeClick();
    pkachelnClick();
    mbatchClick();
    mGrVerbPClick();
    pBilderClick();
    mVorspannClick();
    mNFpicClick();
    mPersNameClick();
    NamBox2Change();
    mSgEhelichClick();
    AlbumBox1Click();
    mArchivgesClick();
    aKekEditChange();
    OnBeispiel();
    UnschClick();
}
