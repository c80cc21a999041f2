// The dependency rules among options, the scope selectors and the handlers that derive
// program-wide values, driven as a user or a settings reader drives the dialog.
#include <QMenu>  // before the list, whose menu pointer needs the full type
#include "commonwin/fenstlist.h"
#include "common/textroutines.h"
#include "settings/storeoptions.h"
#include "settingsfixture.h"

using namespace settings;

namespace {

// One action on the dialog. The loop in Rules.Hold reads it in three ways: byUser with an invalid
// value is a click, byUser with a value is a user's entry, and anything else is a value set from
// code. An entry written as plain braces, such as {"mEMemo", true}, leaves byUser false.
struct Step {
    const char* id;
    QVariant value;
    bool byUser = false;  // a user's change (combo boxes and up-downs only answer the user)
};

// Selects the getter that Rules.Hold calls and the type the expected value is converted to: a
// number for Index, a string for Text and a bool for the others. Checked and Enabled are
// independent, since an option can stay checked while it is disabled.
enum class What { Checked, Enabled, Visible, Index, Text, GroupVisible };

// One condition that must hold after the last step of a case. The id is read as UTF-8 because
// group captions contain letters such as "ß" and "ö", while the ids in Step are read as Latin-1
// and so have to stay plain ASCII.
struct Expect {
    const char* id;
    What what;
    QVariant value;
};

// One row of the table. The name serves both as the failure text and as the source of the test's
// name, so it must differ from the other names in its ASCII letters and digits, not just in spaces
// or punctuation.
struct RuleCase {
    const char* name;
    bool coordinates;  // the places table has coordinates
    std::vector<Step> steps;
    std::vector<Expect> expects;
};

// Marks a step as the user's, which a combo box needs before its handler runs. Passing QVariant()
// as the value turns the step into a button click. In the test bodies below, the same name means
// the fixture's object that records messages and supplies answers, so this helper serves the table
// only.
Step user(const char* id, QVariant v) { return Step{id, std::move(v), true}; }
Expect isChecked(const char* id, bool on) { return {id, What::Checked, on}; }
Expect isEnabled(const char* id, bool on) { return {id, What::Enabled, on}; }
Expect isVisible(const char* id, bool on) { return {id, What::Visible, on}; }
Expect hasIndex(const char* id, int i) { return {id, What::Index, i}; }
Expect hasText(const char* id, const char* t) { return {id, What::Text, QString::fromUtf8(t)}; }
// Takes an id that starts with "group:" followed by the caption, as uiVisible expects it. Groups
// are looked up there and not through isVisible, which is why they have a kind of their own.
Expect groupShown(const char* group, bool on) { return {group, What::GroupVisible, on}; }

// Each row starts from a new dialog, so no row depends on another. The order of steps within a row
// matters: checking mQ2sp and then mQ3sp leaves only mQ3sp checked, because the later choice wins.
// Only the listed expectations are compared, so other side effects of a step go unnoticed. A row
// added here becomes a test of its own without further registration.
const RuleCase kRuleCases[] = {
    {"children from the marriage memo disable and uncheck mEMemo",
     false,
     {{"mEMemo", true}, {"KindGrp", 1}},
     {isChecked("mEMemo", false), isEnabled("mEMemo", false)}},
    {"Normalfassung leaves mEMemo unchecked when children come from the memo",
     false,
     {{"KindGrp", 1}, user("ModelGrp", 2)},
     {isChecked("mEMemo", false), isChecked("mPMemo", true), isChecked("mDOC", true), isChecked("mQList", true),
      hasIndex("KindBox", 2), hasIndex("BildGrp", 1), hasIndex("AVGrp", 1)}},
    {"Normalfassung checks mEMemo when it is enabled",
     false,
     {{"KindGrp", 0}, user("ModelGrp", 2)},
     {isChecked("mEMemo", true)}},
    {"without coordinates the map options are disabled and mLage is hidden",
     false,
     {{"mOBeschr", true}, {"mVorkP", true}, {"mONList", true}, {"mONL", true}},
     {isEnabled("mKarte", false), isEnabled("mGoogleM", false), isVisible("mLage", false)}},
    {"with coordinates place descriptions enable the maps and mLage",
     true,
     {{"mOBeschr", true}},
     {isEnabled("mKarte", true), isEnabled("mGoogleM", true), isVisible("mLage", true), isEnabled("mLage", true)}},
    {"with coordinates but nothing that lists places the maps stay disabled",
     true,
     {{"mONList", true}, {"mONL", false}},
     {isEnabled("mKarte", false), isEnabled("mONL", true), isEnabled("ONBox", true)}},
    {"unchecking mDOC unchecks the source list and hides the note groups",
     false,
     {{"mDOC", true}, {"mQList", true}, {"mQbdPers", true}, {"mDOC", false}},
     {isChecked("mQList", false), isChecked("mQbdPers", false), isEnabled("mQList", false),
      isVisible("nurDOC", false), groupShown("group:Umfang der Ausgabe", false),
      groupShown("group:Umfang der Ausgabe|Liste", false), isEnabled("mQBild", false)}},
    {"index fields need a coding or the table of contents",
     false,
     {{"mStrInh", false}, {"mNamen", false}, {"mInxFeld", true}},
     {isChecked("mInxFeld", false), isEnabled("mInxFeld", false)}},
    {"index fields stay with a coding",
     false,
     {{"mStrInh", false}, {"mNamen", true}, {"mInxFeld", true}},
     {isChecked("mInxFeld", true), isEnabled("mInxFeld", true)}},
    {"maximal source options",
     false,
     {user("QuOptGrp", 2)},
     {hasIndex("QTGrp", 0), hasIndex("QLGrp", 0), hasIndex("QuGrp", 3), isChecked("mDOC", true),
      isChecked("mQList", true), isChecked("bEreig", true), groupShown("group:Fuß-/Endnoten/Anmerkungen", true),
      isVisible("mQ2sp", true)}},
    {"resetting the source options",
     false,
     {{"mDOC", true}, {"mQid", true}, {"mQuellInx", true}, user("QuOptGrp", 0)},
     {isChecked("mDOC", false), isChecked("mQid", false), isChecked("mQuellInx", false), hasIndex("QuGrp", 2),
      hasIndex("QTGrp", 1), hasIndex("QLGrp", 1), isVisible("mQ2sp", false)}},
    {"two and three columns of the source list exclude each other",
     false,
     {{"mQ2sp", true}, {"mQ3sp", true}},
     {isChecked("mQ2sp", false), isChecked("mQ3sp", true)}},
    {"two and three columns of the registers exclude each other",
     false,
     {{"mE3sp", true}, {"mE2sp", true}},
     {isChecked("mE3sp", false), isChecked("mE2sp", true)}},
    {"filling and optimising the chart exclude each other",
     false,
     {{"pFill", true}, {"pCompr", true}},
     {isChecked("pFill", false), isChecked("pCompr", true)}},
    {"unchecking the cause of death unchecks its description",
     false,
     {{"mTUBeschr", true}, {"mTU", false}},
     {isChecked("mTUBeschr", false), isChecked("mTU", false)}},
    {"describing causes of death checks the cause of death",
     false,
     {{"mTU", false}, {"mTUBeschr", true}},
     {isChecked("mTU", true), isEnabled("mStrBeschr", true)}},
    {"completion needs the lookup tables",
     false,
     {{"mNach", false}, {"mEing", true}},
     {isEnabled("mEing", false), isEnabled("mEingTU", false), isEnabled("mEingLP", false)}},
    {"completion with lookup tables",
     false,
     {{"mNach", true}, {"mEing", true}},
     {isEnabled("mEing", true), isEnabled("mEingTU", true), isEnabled("mEingLP", true)}},
    {"signatures enable their abbreviations and registers",
     false,
     {{"mPSig", true}, {"mVSig", false}, {"mStatus", true}},
     {isEnabled("mPSigAbk", true), isEnabled("mPSigInx", true), isEnabled("mVSigAbk", false),
      isEnabled("mVSigInx", false), isEnabled("mStatInx", true)}},
    {"the register format needs a register",
     false,
     {{"mPersInx", true}, {"mPersInx", false}},
     {isEnabled("mAbsBst", false), isEnabled("mE2sp", false), isEnabled("mRegFN", false)}},
    {"a disabled signature register does not count as a register",
     false,
     {{"mPSig", false}, {"mPSigInx", true}},
     {isChecked("mPSigInx", true), isEnabled("mPSigInx", false), isEnabled("mAbsBst", false)}},
    {"a place register enables the register format",
     false,
     {{"mOrtInx4", true}},
     {isEnabled("mAbsBst", true), isEnabled("mStrOrte", true)}},
    {"connected persons enable their options",
     false,
     {{"mTRZ", true}},
     {isEnabled("mVPElt", true), isEnabled("mfortlfd", true), isEnabled("mVPMemo", false), isEnabled("mTrzInx", true),
      isEnabled("mPatInx", false), isEnabled("mVbPInx", false)}},
    {"resetting the appendix",
     false,
     {{"mPersInx", true}, {"mNamen", true}, {"mOBeschr", true}, {"mKennW", true}, {"mStrInh", true},
      {"mLeg", true}, {"mInxPLZ", true}, {"mKarte", true}, {"mAbBem", true}, {"ONBox", 0},
      user("RegResetBtn", QVariant())},
     {isChecked("mPersInx", false), isChecked("mNamen", false), isChecked("mOBeschr", false),
      isChecked("mKennW", false), isChecked("mStrInh", false), isChecked("mLeg", false), isChecked("mInxPLZ", true),
      isChecked("mKarte", true), isChecked("mAbBem", true), hasIndex("ONBox", 1)}},
    {"Kurzfassung resets the contents and the appendix",
     false,
     {{"mHerk", true}, {"mVerw", true}, {"mPersInx", true}, user("ModelGrp", 0)},
     {isChecked("mHerk", false), isChecked("mVerw", false), isChecked("mPersInx", false), hasIndex("KindBox", 1),
      hasIndex("BildGrp", 0), isChecked("mTU", false)}},
    {"Kompaktfassung keeps the basic lines",
     false,
     {user("ModelGrp", 1)},
     {isChecked("mTU", true), isChecked("mSchreibw", true), isChecked("mPatF", true), isChecked("mQuell", true),
      isChecked("mHerk", false)}},
    {"Komplettfassung leaves the appendix as it is",
     false,
     {{"mPersInx", true}, user("ModelGrp", 3)},
     {isChecked("mPersInx", true), isChecked("mVerw", true), isChecked("mTRZ", true), hasIndex("KindBox", 5),
      hasIndex("BildGrp", 2), hasIndex("DokGrp", 2)}},
    {"a combo box set from code runs no handler",
     false,
     {{"mHerk", true}, {"ModelGrp", 0}},
     {isChecked("mHerk", true), hasIndex("ModelGrp", 0)}},
    {"roll paper turns the chart to landscape",
     false,
     {user("pSizeSize", 6)},
     {isChecked("pquer", true), hasText("pWidth", "2000"), hasText("pHeight", "88.9")}},
    {"landscape exchanges width and height",
     false,
     {user("pSizeSize", 0), {"pquer", true}},
     {hasText("pWidth", "29.7"), hasText("pHeight", "21")}},
    {"fitting the size enables its options",
     false,
     {{"pSize", true}},
     {isEnabled("pCompr", true), isEnabled("pWidth", true), isEnabled("pquer", true)}},
    {"tiles hide the output format",
     false,
     {{"pkacheln", true}},
     {isVisible("FrmGrp", false), isVisible("pLandscape", false), groupShown("group:Rand", true),
      groupShown("group:Größe einpassen", false)}},
    {"infant ages without marking",
     false,
     {{"mSgEhelich", false}},
     {isEnabled("mSgMark", false), isEnabled("SgMarkText", false), isEnabled("SgMarkBox", false)}},
    {"the picture viewer album hides the HTML album options",
     false,
     {user("AlbumArt", 0)},
     {isVisible("AlbumBox1", false), isVisible("mBldKomm", false), groupShown("group:Bilder", false)}},
    {"a combined HTML album shows both heights",
     false,
     {user("AlbumArt", 1), user("AlbumBox1", 2)},
     {isVisible("AlbumBox2", true), isVisible("h1Ctr", true), isVisible("h2Ctr", true), isVisible("mBildBox", true)}},
    {"names in the text body hide the bold second name",
     false,
     {user("NamBox2", 1)},
     {isVisible("mFN2fett", false)}},
    {"the person name only disables the suppression text",
     false,
     {{"mPersName", true}},
     {isEnabled("PersUnt", false)}},
    {"multiple descent needs the preamble",
     false,
     {{"mVorspann", true}, {"mMfAbst", true}, {"mVorspann", false}},
     {isEnabled("VorSpCtr", false), isEnabled("aKekEdit", false), isEnabled("mMfAbst", false)}},
    {"multiple descent with the preamble",
     false,
     {{"mVorspann", true}, {"mMfAbst", true}},
     {isEnabled("VorSpCtr", true), isEnabled("mGenReg", true)}},
    {"the marker radio buttons are a pair",
     false,
     {{"mGMapStd", false}},
     {isChecked("mGMapSch", true)}},
    {"copying dates enables the mark",
     false,
     {{"Datecopy", false}},
     {isEnabled("mMark", false)}},
    {"pictures of media need a memo source",
     false,
     {{"mPMemo", false}, {"mDOC", false}, {"mOBeschr", false}, {"mQuBeschr", true}},
     {isEnabled("mBild", true), isEnabled("mMemoWWW", true)}},
    {"pictures of media without any memo source",
     false,
     {{"mQuBeschr", true}, {"mQuBeschr", false}},
     {isEnabled("mBild", false), isEnabled("mMemoDoK", false)}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// Joins the settings fixture with the parameter, so each row runs with its own fixture object,
// including its state and recorded messages.
class Rules : public SettingsTest, public ::testing::WithParamInterface<RuleCase> {};

}  // namespace

// Plays one row: set up the dialog, carry out the steps in order, then compare. Nothing is
// compared between steps, so a row that needs to pin down an intermediate state has to be split
// into two.
TEST_P(Rules, Hold) {
    const RuleCase& c = GetParam();
    TFEinst e;
    bindState(e);
    // Installed before the first ApplyRules so that this pass already gets the row's answer.
    // Capturing by reference is sound because the parameter outlives the test body.
    e.hooks.placesHaveCoordinates = [&c] { return c.coordinates; };
    // Runs the rules once over the initial values, so that expectations on controls no step
    // touches are read after the rules have been applied.
    e.ApplyRules();
    for (const Step& s : c.steps) {
        // Validity is what separates a click from an entry: QVariant() is invalid, but a QVariant
        // holding 0 or false is valid and still goes to userSet. This test has to come before the
        // plain byUser branch, or RegResetBtn would be given an empty value instead of being
        // pressed.
        if (s.byUser && !s.value.isValid())
            e.userClick(QLatin1String(s.id));
        else if (s.byUser)
            e.userSet(QLatin1String(s.id), s.value);
        else
            e.setValue(QLatin1String(s.id), s.value);
    }
    for (const Expect& x : c.expects) {
        // The comparisons below name only x.id's value, not which control it belongs to; the trace
        // adds the id to a failure.
        SCOPED_TRACE(x.id);
        const QString id = QString::fromUtf8(x.id);
        // There is no default branch, so a new enumerator without a case here would let its
        // expectations pass without comparing anything.
        switch (x.what) {
        case What::Checked:
            EXPECT_EQ(e.checked(id), x.value.toBool());
            break;
        case What::Enabled:
            EXPECT_EQ(e.isEnabled(id), x.value.toBool());
            break;
        case What::Visible:
            EXPECT_EQ(e.isVisible(id), x.value.toBool());
            break;
        case What::Index:
            EXPECT_EQ(e.itemIndex(id), x.value.toInt());
            break;
        // Compared as text, so the number format counts: the landscape row expects "21" and would
        // fail on "21.0".
        case What::Text:
            EXPECT_EQ(e.text(id), x.value.toString());
            break;
        case What::GroupVisible:
            EXPECT_EQ(e.uiVisible(id), x.value.toBool());
            break;
        }
    }
}

// GoogleTest accepts only non-empty, unique names of ASCII letters, digits and underscores, so
// blanks and punctuation are dropped: "maximal source options" becomes "maximalsourceoptions". The
// bound of 128 is needed because isLetterOrNumber is also true for letters such as "ü".
INSTANTIATE_TEST_SUITE_P(Options, Rules, ::testing::ValuesIn(kRuleCases), [](const auto& info) {
    QString name = QString::fromUtf8(info.param.name);
    QString out;
    for (QChar ch : name)
        if (ch.isLetterOrNumber() && ch.unicode() < 128)
            out += ch;
    return out.toStdString();
});

// The queries are asked of one dialog whose settings accumulate, so the order of the blocks
// matters: mOBeschr and mKarte stay checked until the end.
TEST_F(SettingsTest, AppendixQueriesTellWhichPartsAreWanted) {
    TFEinst e;
    bindState(e);
    e.hooks.placesHaveCoordinates = [] { return false; };
    e.ApplyRules();
    EXPECT_FALSE(e.SourceListWanted());
    e.setChecked("mDOC", true);
    // With mDOC checked throughout, only this index decides: 0 means no source list, 3 means one
    // is wanted.
    e.setItemIndex("QuGrp", 0);
    EXPECT_FALSE(e.SourceListWanted());
    e.setItemIndex("QuGrp", 3);
    EXPECT_TRUE(e.SourceListWanted());

    e.setChecked("mOBeschr", true);  // place descriptions are no descriptions here
    EXPECT_FALSE(e.DescriptionsWanted());
    e.setChecked("mLPBeschr", true);
    EXPECT_TRUE(e.DescriptionsWanted());

    e.setChecked("mKarte", true);  // checked but disabled without coordinates
    EXPECT_FALSE(e.isEnabled("mKarte"));
    EXPECT_FALSE(e.PicturesWanted());
    // The only change since the previous answer, so it is this index that makes pictures wanted
    // while mKarte is still disabled.
    e.setItemIndex("BildGrp", 1);
    EXPECT_TRUE(e.PicturesWanted());
    EXPECT_TRUE(e.PlacesWanted());
}

// With output format index 5 the check mark is taken back and one message appears. While a
// database is opening, the same change is accepted silently, so that stored values can be loaded
// without dialogs.
TEST_F(SettingsTest, PicturesInVectorChartsAreRefusedExceptWhileOpening) {
    TFEinst e;
    bindState(e);
    e.setItemIndex("FrmGrp", 5);
    e.setChecked("pBilder", true);
    EXPECT_FALSE(e.checked("pBilder"));
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).first().startsWith("Grafiken mit Bildern sind nur in den Ausgabeformaten"));

    // Drops the message of the refusal above, which would otherwise fail the final check for
    // silence. The option is unchecked at this point, so setting it below is a real change again.
    user.clearCalls();
    st.DatabaseOpening = true;
    e.setChecked("pBilder", true);
    st.DatabaseOpening = false;
    EXPECT_TRUE(e.checked("pBilder"));
    EXPECT_TRUE(user.messages().isEmpty());
}

// Checking NumF asks one question; the answer decides the check mark and, through the two hooks,
// whether columns and fields are opened for editing.
TEST_F(SettingsTest, LinkFieldsBecomeEditableOnlyAfterAYes) {
    struct Case {
        bool answer;
        bool checkedAfter;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        TFEinst e;
        bindState(e);
        // These start in the locked state. The Yes case therefore passes only if both hooks are
        // called, while the No case also passes if they are not called at all.
        bool readOnly = true, editable = false;
        e.hooks.setLinkColumnsReadOnly = [&](bool r) { readOnly = r; };
        e.hooks.setLinkFieldsEditable = [&](bool ed) { editable = ed; };
        user.clearCalls();
        // The answer has to be queued before userSet, because the question is asked during that
        // call.
        user.answer(c.answer);
        e.userSet("NumF", true);
        EXPECT_EQ(user.questions().size(), 1);
        EXPECT_EQ(e.checked("NumF"), c.checkedAfter);
        EXPECT_EQ(readOnly, !c.checkedAfter);
        EXPECT_EQ(editable, c.checkedAfter);
    }
}

TEST_F(SettingsTest, DerivedValuesFollowTheirOptions) {
    TFEinst e;
    bindState(e);
    // The generation offset is the option's own value: a text that is no number counts as 0.
    e.userSet("GenBiasBox", "abc");
    // 16 is 2 to the power of 4, so the generation shown is 4; the offset "abc" adds nothing, yet
    // its text is kept as typed.
    e.userSet("aKekEdit", "16");
    EXPECT_EQ(e.text("akGen"), "4");
    EXPECT_EQ(e.text("GenBiasBox"), "abc");
    // Empties the field so that the 16 entered near the end is a change of value again.
    e.userSet("aKekEdit", "");

    // The protected blank is read from the store by every run, not kept by the dialog.
    const settings::StoreOptions options(e.store());
    // The options object was built before this change and is not rebuilt, so both answers show
    // that it reads the store at the time of the call.
    e.setChecked("mgLeer", false);
    EXPECT_EQ(familydb::ProtectedBlank(options), " ");
    e.setChecked("mgLeer", true);
    EXPECT_EQ(familydb::ProtectedBlank(options), "\\~");

    // Setting the text does not check it; the check runs when the field is left. Leaving with 1925
    // makes that the accepted year, which the message for the incomplete entry then names as the
    // one retained.
    e.setText("EStichjT", "1925");
    e.userLeave("EStichjT");
    EXPECT_TRUE(user.messages(2).isEmpty());
    e.setText("EStichjT", "19__");  // an incomplete entry of the mask
    e.userLeave("EStichjT");
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).at(0).endsWith("Es bleibt bei 1925."));
    user.clearCalls();

    // Index -1 means nothing is selected. Checking ZeitDiagr then has to supply a selection, index
    // 1 with the text "10", so that the diagram has an interval.
    e.setItemIndex("ZDintvall", -1);
    e.setChecked("ZeitDiagr", true);
    EXPECT_EQ(e.itemIndex("ZDintvall"), 1);
    EXPECT_EQ(e.selectedText("ZDintvall"), "10");
    e.userSet("ZDintvall", 2);
    EXPECT_EQ(e.selectedText("ZDintvall"), "20");

    e.userSet("GenBiasBox", "1");
    e.userSet("aKekEdit", "16");
    EXPECT_EQ(e.text("akGen"), "5");  // generation 4 plus the offset 1
    // Text that is no number gives 0 and not 1: the offset is added only to a generation that
    // could be worked out.
    e.userSet("aKekEdit", "x");
    EXPECT_EQ(e.text("akGen"), "0");
}

// The first press replaces the signs with RTF escapes, a decimal character code followed by "?" as
// the substitute for readers without Unicode; 8734 is the infinity sign. The second press brings
// back the user's own texts, not the defaults, so the dialog must remember them between presses.
TEST_F(SettingsTest, UnicodeButtonPressedTwiceRestoresTheSigns) {
    TFEinst e;
    bindState(e);
    e.setText("Zverh", "oo");
    e.setText("Zbest", "b.");
    e.userClick("Button4");
    EXPECT_EQ(e.text("Zverh"), "\\u8734?");
    EXPECT_EQ(e.text("Zbest"), "\\u9645?");
    e.userClick("Button4");
    EXPECT_EQ(e.text("Zverh"), "oo");
    EXPECT_EQ(e.text("Zbest"), "b.");
}

TEST_F(SettingsTest, PeriodLimitsAreChecked) {
    struct Case {
        QStringList years;
        QStringList warnings;
    };
    // Equal neighbours such as 1850, 1850 are in order. A year out of range is reported as a
    // faulty year only, even where it also breaks the order: 99 after 1800 gives one warning. An
    // empty cell is reported as 0, other text as typed. Several faults give several warnings from
    // left to right, and the comparison includes that order.
    const Case cases[] = {
        {{"1800", "1850", "1850", "1900"}, {}},
        {{"99", "1850"}, {"Perioden: fehlerhaftes Jahr: 99"}},
        {{"1950", "1900"}, {"Perioden: Reihenfolge fehlerhaft"}},
        {{"1800", "", "1900"}, {"Perioden: fehlerhaftes Jahr: 0"}},
        {{"1800", "abc", "1900"}, {"Perioden: fehlerhaftes Jahr: abc"}},
        {{"1700", "2210"}, {"Perioden: fehlerhaftes Jahr: 2210"}},
        {{"1800", "99", "1900"}, {"Perioden: fehlerhaftes Jahr: 99"}},
        {{"1900", "1800", "50"}, {"Perioden: Reihenfolge fehlerhaft", "Perioden: fehlerhaftes Jahr: 50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.years.join(u',').toStdString());
        TFEinst e;
        bindState(e);
        user.clearCalls();
        // The counter is set to the number of limits first, then the grid is set up from it, and
        // only then are the years filled in.
        e.setPosition("PerCtr", static_cast<int>(c.years.size()));
        e.SetupPeriodGrid();
        e.setList("PerGrid", c.years);
        EXPECT_EQ(e.CheckPeriodGrid(), c.warnings.isEmpty());
        EXPECT_EQ(user.messages(2), c.warnings);
        // The typed limits are kept, also after a warning.
        EXPECT_EQ(e.list("PerGrid"), c.years);
    }
}

// MapBoxChange is called by hand because an index set from code runs no handler. Without
// coordinates the choice falls back to 0 and the box is disabled.
TEST_F(SettingsTest, TheMapServiceNeedsCoordinates) {
    TFEinst e;
    bindState(e);
    e.setItemIndex("MapBox", 5);
    e.MapBoxChange();
    EXPECT_EQ(e.itemIndex("MapBox"), 0);
    EXPECT_FALSE(e.isEnabled("MapBox"));

    e.hooks.reloadPlacesHaveCoordinates = [] { return true; };
    // The index has to be set again, since the refusal above put it back to 0.
    e.setItemIndex("MapBox", 5);
    e.MapBoxChange();
    EXPECT_TRUE(e.isEnabled("MapBox"));
    EXPECT_TRUE(e.uiVisible("group:Google Maps"));
    EXPECT_FALSE(e.uiVisible("group:MapQuest"));
    // Coordinates are available here, so the fallback to 0 comes from the service itself.
    e.setItemIndex("MapBox", 4);  // a withdrawn service
    e.MapBoxChange();
    EXPECT_EQ(e.itemIndex("MapBox"), 0);
    EXPECT_FALSE(e.uiVisible("group:Link2Map24"));
}

TEST_F(SettingsTest, HistoryLengthsReachTheirLists) {
    TFEinst e;
    bindState(e);
    TFenstList persons, databases;
    e.hooks.personHistory = &persons;
    e.hooks.databaseList = &databases;
    e.userSet("PersLCtr", 7);
    EXPECT_EQ(persons.Capacity(), 7);
    // Set from code, so the new length is left for the next step to pass on. The capacity of 9
    // expected afterwards is this counter's value, not the 11 given to OSMctr.
    e.setPosition("PersLCtr", 9);
    e.userSet("OSMctr", 11);  // every zoom counter reapplies the person-history length
    EXPECT_EQ(persons.Capacity(), 9);
    e.userSet("DateiLCtr", 100);  // brought into the counter's range
    EXPECT_EQ(databases.Capacity(), 64);
    // Changing the length also leaves the current database in the list, written as its folder and
    // its lookup folder joined by " | ".
    EXPECT_EQ(databases.Names(), QStringList{st.DatabaseDir + " | " + st.LookupDir});
}
