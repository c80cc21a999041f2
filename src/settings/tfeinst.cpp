/*
 * Keeps the dialog's option values in an OptionStore and decides which rules run when one of them
 * changes. The constructor sizes the handler table, registers the rules, seeds a few marker texts
 * and then builds the window. Afterwards a write from code and a change by the user take separate
 * entry points but meet in one dispatcher, which stays silent while a LoadingScope is alive.
 * Labels, group boxes and single items that are no options have their state in a separate map,
 * written through to the window on each change.
 */
#include "settings/tfeinst.h"

#include "platform/interaction/interaction.h"
#include "settings/chartformats.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/relationdefs.h"

using namespace settings;

TFEinst::TFEinst(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FEinst"));
    setWindowTitle(QStringLiteral("Einstellungen - Optionen"));
    // One slot per store index. This must come before registerHandlers(), which writes into the
    // slots by index. The dispatcher also holds a reference into this vector while handlers run,
    // so it must not be resized from inside a handler.
    handlers_.resize(store_.size());
    // The dialog shows its controls as designed until the settings files reach them; a
    // store without the dialog answers the catalogue's defaults from the start.
    store_.resetToDesign(false);
    registerHandlers();
    // The event signs and the checks window's first check show their own names until a
    // settings file reaches them (settingsReached).
    for (const char* id : {"Zgeb", "Zgest", "Zverh", "Zschei"})
        store_.setValue(idx(QLatin1String(id)), QLatin1String(id));
    // The store id carries the prefix "TFCheck." but the marker text is the bare name:
    // "TFCheck.FDat" holds "FDat". settingsReached() compares the same pair, so both places must
    // change together. Writing to store_ directly keeps the rules from running on these markers.
    for (const char* id : {"FDat", "FStat"})
        store_.setValue(idx(QStringLiteral("TFCheck.") + QLatin1String(id)), QLatin1String(id));
    SetupPeriodGrid();
    // Linux desktop fonts need more room than an 8-point dialog font.
    setFixedSize(1000, 740);
    setAcceptDrops(true);
    buildWindow();
    // The grids show the definitions every run uses, as the store of a run without the
    // dialog answers them.
    showRelationDefinitions(CurrentRelationDefinitions());
    SetupInternetGrid();
    // Their windows (the list-template display, the user-name look-up on the internet) are
    // not built yet: the buttons stay visible but cannot be pressed.
    for (const char* id : {"AnzeigenBtn", "Button3"})
        setEnabled(QLatin1String(id), false);
    // An output format the layout programs cannot write is shown, but not offered.
    const QString emf = QStringLiteral("item:FrmGrp_") + QString::number(kChartFormatEmf);
    // A single radio item has no option id of its own, so its state goes into the ui_ map under
    // "item:", the group's id and the item's number.
    setUiEnabled(emf, false);
    setUiText(emf, ChartFormatUnavailable(kChartFormatEmf));
}

// Defined here and not in the header because savedOptions_ holds unique_ptr to IniFile, which the
// header only declares. Destroying it needs the complete type from inifile.h.
TFEinst::~TFEinst() = default;

QVariant TFEinst::value(const QString& id) const { return store_.value(idx(id)); }

bool TFEinst::isEnabled(const QString& id) const { return store_.enabled(idx(id)); }

bool TFEinst::isVisible(const QString& id) const { return store_.visible(idx(id)); }

// A list given to setItems() wins over the catalogue's, even when it is empty, since the presence
// of the entry decides and not its content.
QStringList TFEinst::items(const QString& id) const {
    const auto it = itemOverrides_.find(id);
    if (it != itemOverrides_.end())
        return *it;
    return store_.def(idx(id)).items;
}

// Replaces only the texts. The option's value, an index, stays as it was, so after a shorter list
// it can point past the end; callers that need a valid choice must set it themselves.
void TFEinst::setItems(const QString& id, const QStringList& items) {
    const int i = idx(id);
    itemOverrides_.insert(id, items);
    showValue(i);
}

QString TFEinst::selectedText(const QString& id) const {
    const QStringList all = items(id);
    const int i = itemIndex(id);
    // The index is checked against the list shown now: with three items, index 2 gives the last
    // text, while -1 or 3 gives an empty string.
    return i >= 0 && i < all.size() ? all.at(i) : QString();
}

void TFEinst::setEnabled(const QString& id, bool on) { store_.setEnabled(idx(id), on); }

void TFEinst::setVisible(const QString& id, bool on) { store_.setVisible(idx(id), on); }

// The value is stored even during loading; only the handlers are held back, in changed(). They run
// only when the store reports a change, which is what lets rules that set each other come to rest.
void TFEinst::setValue(const QString& id, const QVariant& value) {
    const int i = idx(id);
    if (store_.setValue(i, value))
        changed(i, false);
}

void TFEinst::userSet(const QString& id, const QVariant& value) {
    const int i = idx(id);
    QVariant typed = value;
    // The limit applies to what the user types, not to setValue(), so code and files can store
    // longer texts. With a limit of 3, "abcdef" is cut to "abc" before it is stored and compared;
    // a limit of 0 or less means no cut.
    const int limit = store_.typingLimit(i);
    if (store_.def(i).val == Val::Text && limit > 0 && typed.toString().size() > limit)
        typed = typed.toString().left(limit);
    const bool isChange = store_.setValue(i, typed);
    const Ctl ctl = store_.def(i).ctl;
    // A combo box reports every choice of the user, also of the item already chosen.
    if (isChange || ctl == Ctl::ComboBox || ctl == Ctl::UpDown)
        changed(i, true);
}

// Stores nothing and runs a single handler: the user handler if there is one, else the code
// handler. This differs from changed(), where a user's change can run both.
void TFEinst::userClick(const QString& id) {
    const int i = idx(id);
    if (loading_ > 0)
        return;
    if (handlers_[i].onUser)
        handlers_[i].onUser();
    else if (handlers_[i].onCode)
        handlers_[i].onCode();
}

void TFEinst::userLeave(const QString& id) {
    const int i = idx(id);
    if (loading_ == 0 && handlers_[i].onLeave)
        handlers_[i].onLeave();
}

// Shared end of setValue() and userSet(). The code handler goes first, so a user handler already
// sees the state the dependency rules have left. An assignment from code never reaches onUser.
void TFEinst::changed(int index, bool byUser) {
    if (loading_ > 0)
        return;
    const Handlers& h = handlers_[index];
    if (h.onCode) {
        const Ctl ctl = store_.def(index).ctl;
        // Property assignments of these controls run their handler; combo boxes and
        // up-down controls only answer the user.
        const bool firesOnCode = ctl == Ctl::CheckBox || ctl == Ctl::RadioButton || ctl == Ctl::RadioGroup ||
                                 ctl == Ctl::Edit || ctl == Ctl::MaskEdit;
        if (firesOnCode || byUser)
            h.onCode();
    }
    if (byUser && h.onUser)
        h.onUser();
}

// A second registration for an id is added behind the first instead of replacing it, so a control
// can take part in the central rules and still have its own handler. Registration order is
// therefore running order.
void TFEinst::onCode(const QString& id, Handler h) {
    Handler& slot = handlers_[idx(id)].onCode;
    if (slot) {
        // The old handler is moved into a local and captured by value. A closure that referred to
        // the slot itself would call itself without end once assigned there.
        Handler first = std::move(slot);
        slot = [first, h] {
            first();
            h();
        };
    } else {
        slot = std::move(h);
    }
}

// Unlike onCode(), this replaces an earlier handler for the same id, and so does onLeave().
void TFEinst::onUser(const QString& id, Handler h) { handlers_[idx(id)].onUser = std::move(h); }

void TFEinst::onLeave(const QString& id, Handler h) { handlers_[idx(id)].onLeave = std::move(h); }

// value() yields a default UiState for an id never set, so an unknown label counts as visible and
// enabled with empty text, and asking does not add an entry.
bool TFEinst::uiVisible(const QString& id) const { return ui_.value(id).visible; }

bool TFEinst::uiEnabled(const QString& id) const { return ui_.value(id).enabled; }

QString TFEinst::uiText(const QString& id) const { return ui_.value(id).text; }

void TFEinst::setUiVisible(const QString& id, bool on) {
    // operator[] creates a missing entry with the defaults, so setting one property leaves the
    // other two at visible, enabled or empty text.
    ui_[id].visible = on;
    showUiState(id);
}

void TFEinst::setUiEnabled(const QString& id, bool on) {
    ui_[id].enabled = on;
    showUiState(id);
}

void TFEinst::setUiText(const QString& id, const QString& text) {
    ui_[id].text = text;
    showUiState(id);
}

void TFEinst::showMessage(int kind, const QString& text) { ui::interaction().showMessage(kind, text); }

// One marker still in place is enough for false: all six texts must differ from their names.
bool TFEinst::settingsReached() const {
    // The event signs of this dialog and the first check's date and status of the checks
    // window: each still shows its own name until a settings file has been read into it.
    for (const char* id : {"Zgeb", "Zgest", "Zverh", "Zschei"})
        if (text(QLatin1String(id)) == QLatin1String(id))
            return false;
    for (const char* id : {"FDat", "FStat"})
        if (text(QStringLiteral("TFCheck.") + QLatin1String(id)) == QLatin1String(id))
            return false;
    return true;
}

// The choice of registration decides when a rule runs: onCode() for rules that must also follow
// assignments from code, onUser() for actions only the user may trigger, onLeave() for checks that
// wait until the input is finished.
void TFEinst::registerHandlers() {
    // The central rule routine answers the boxes of the list pages.
    for (const char* id :
         {"mNach", "mEing", "mPatT", "mPatK", "mTRZ", "mVerbP", "mPMemo", "mEMemo", "mBMemo", "mLP", "mPart",
          "mHerk", "mPSig", "mVSig", "mStatus", "mForsch", "mVDOC", "mLoKindf", "mBild", "mAlbBilderRTF", "mONList",
          "mZus", "mPersInx", "mBerufeInx", "mOrteInx", "mPSigInx", "mVSigInx", "mStatInx", "mPatInx", "mSortFdInx",
          "mTrzInx", "mHerkInx", "mOrtInx1", "mOrtInx2", "mOrtInx3", "mOrtInx4", "mOrtInx5", "mOrtInx6", "mOBeschr",
          "mFNBeschr", "mVNBeschr", "mLPBeschr", "mAbkBeschr", "mQuBeschr", "mNamen", "mOrte", "mBerufe", "mBilder",
          "mPersNr", "mInxFeld", "mStrInh", "mONL", "mVorkP", "LayoutGrp", "BildGrp"})
        onCode(QLatin1String(id), [this] { fixEinstellungen(); });

    onCode("KindGrp", [this] { KindGrpClick(); });
    for (const QString& id : {options::ResearcherGivenName, options::ResearcherSurname})
        onCode(id, [this] { followResearcherName(); });
    // The hook is tested at each click and not here, because the owner can only set hooks after
    // the constructor has run this registration.
    onUser("VorschauBtn", [this] {
        if (hooks.previewPerson)
            hooks.previewPerson();
    });
    onCode("Datecopy", [this] { DatecopyClick(); });
    onCode("mTU", [this] { mTUClick(); });
    onCode("mTUBeschr", [this] { mTUBeschrClick(); });
    for (const char* id : {"mDOC", "mQid", "mKurzTit", "QTGrp", "QuGrp"})
        onCode(QLatin1String(id), [this] { mDOCClick(); });
    for (const char* id : {"mQList", "mQbdPers"})
        onCode(QLatin1String(id), [this] { mQListClick(); });
    onCode("QLGrp", [this] { UpdateStructureOptions(); });
    // Each pair is registered in both directions, with the clicked box first and its partner
    // second, so the handler can tell which one the user touched.
    onCode("mQ2sp", [this] { mSecondColumnsClick("mQ2sp", "mQ3sp"); });
    onCode("mQ3sp", [this] { mSecondColumnsClick("mQ3sp", "mQ2sp"); });
    onCode("mE2sp", [this] { mSecondColumnsClick("mE2sp", "mE3sp"); });
    onCode("mE3sp", [this] { mSecondColumnsClick("mE3sp", "mE2sp"); });
    onCode("pFill", [this] { mSecondColumnsClick("pFill", "pCompr"); });
    onCode("pCompr", [this] { mSecondColumnsClick("pCompr", "pFill"); });
    onCode("pSize", [this] { pSizeClick(); });
    onCode("pkacheln", [this] { pkachelnClick(); });
    onCode("mbatch", [this] { mbatchClick(); });
    onCode("mGrVerbP", [this] { mGrVerbPClick(); });
    for (const char* id : {"FrmGrp", "pBilder", "pArial"})
        onCode(QLatin1String(id), [this] { pBilderClick(); });
    for (const char* id : {"mVorspann", "mMfAbst"})
        onCode(QLatin1String(id), [this] { mVorspannClick(); });
    onCode("mNFpic", [this] { mNFpicClick(); });
    onCode("mPersName", [this] { mPersNameClick(); });
    onCode("NamBox2", [this] { NamBox2Change(); });
    for (const char* id : {"mSgEhelich", "mSgMark"})
        onCode(QLatin1String(id), [this] { mSgEhelichClick(); });
    for (const char* id : {"ZeitDiagr", "ZDintvall"})
        onCode(QLatin1String(id), [this] { ZeitDiagrClick(); });
    for (const char* id : {"AlbumBox1", "AlbumArt"})
        onCode(QLatin1String(id), [this] { AlbumBox1Click(); });
    // User-only, so assigning these groups from code does not start their handlers and overwrite
    // options set one by one.
    onUser("ModelGrp", [this] { ModelGrpClick(); });
    onUser("QuOptGrp", [this] { QuOptGrpChange(); });
    onUser("RegResetBtn", [this] { RegResetBtnClick(); });
    onUser("ResetFarben", [this] { ResetFarbenClick(); });
    onUser("Button4", [this] { Button4Click(); });

    onCode("HintBox", [this] { HintBoxClick(); });
    onCode("mEntSp", [this] { mEntSpClick(); });
    onCode("NumF", [this] { NumFClick(); });
    onLeave("EStichjT", [this] { EStichjTExit(); });
    onLeave("Edit1", [this] { Edit1Exit(); });
    onLeave("PerGrid", [this] { CheckPeriodGrid(); });
    onUser("mDoScale", [this] { mDoScaleMouseUp(); });
    onCode("mXBild", [this] { mXBildClick(); });
    onUser("ArchGesBox", [this] { mArchivgesClick(); });
    for (const char* id : {"mPSigAbk", "mVSigAbk", "mStatAbk", "mForschAbk"})
        onCode(QLatin1String(id), [this] { mPSigAbkClick(); });
    onUser("aKekEdit", [this] { aKekEditChange(); });
    for (const char* id : {"Zgeb", "Zget", "Zgest", "Zbest", "Zverh", "Zunehel", "InOrt", "EinzDplBox", "ohnZus", "wPLZ"})
        onCode(QLatin1String(id), [this] { OnBeispiel(); });
    for (const char* id : {"Unsch", "nurJahr"})
        onCode(QLatin1String(id), [this] { UnschClick(); });
    // The two boxes are kept opposite. Setting mGMapStd on turns mGMapSch off, whose handler sets
    // mGMapStd on again; that is no change, so the chain ends there.
    onCode("mGMapStd", [this] { setChecked("mGMapSch", !checked("mGMapStd")); });
    onCode("mGMapSch", [this] { setChecked("mGMapStd", !checked("mGMapSch")); });
    onUser("MapBox", [this] { MapBoxChange(); });
    onLeave("FNSep", [this] { FNSepExit(); });
    // The constructor calls SetupPeriodGrid() itself, as this registration answers only the user's
    // changes of the counter.
    onUser("PerCtr", [this] { SetupPeriodGrid(); });
    for (const char* id : {"pSizeSize", "pquer"})
        onCode(QLatin1String(id), [this] { pSizeSizeChange(); });
    onCode("MapEdit", [this] {
        if (hooks.closeMapViewer)
            hooks.closeMapViewer();
    });
    for (const char* id : {"PersLCtr", "SplitCtr", "LVCtr", "LVCtr2", "MapXctr", "Map24ctr", "MMCtr", "OSMctr", "GMctr",
                           "AcMCtr", "WMctr"})
        onUser(QLatin1String(id), [this] { PersLCtrClick(); });
    onUser("DateiLCtr", [this] { DateiLCtrClick(); });
    onUser("DocLCtr", [this] { DocLCtrClick(); });
}
