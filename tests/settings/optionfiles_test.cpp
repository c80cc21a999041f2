// Report runs with an option file: the user's options come back afterwards, also after an
// exception and when runs nest, and "_SaveOpt.opt" only ever holds the user's options; the
// same for the guard on the option store alone.
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/optionscope.h"
#include "settings/optionstore.h"
#include "settings/settingsfiles.h"
#include "settingsfixture.h"

#include <stdexcept>

using namespace settings;
using namespace settingstest;

namespace {

// Fixture for runs with an option file. `e` holds the user's options ("geb.", true, 3), report A
// holds ("*", false, 1) and report B ("~", true, 5), so a failed restore shows up as another set's
// values. mPatT is true both for the user and in B; only Zgeb and KindBox tell those two apart.
class TemporaryOptionsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        bindState(e);
        // The user's own options.
        e.setText("Zgeb", "geb.");
        e.setChecked("mPatT", true);
        e.setItemIndex("KindBox", 3);
        reportA = writeOptionFile("BerichtA.opt", "*", false, 1);
        reportB = writeOptionFile("BerichtB.opt", "~", true, 5);
    }

    // Fills a second TFEinst and writes its options out, so building a report file never touches
    // the user's values in `e`.
    QString writeOptionFile(const QString& name, const QString& birthSign, bool godparents, int children) {
        TFEinst other;
        bindState(other);
        other.setText("Zgeb", birthSign);
        other.setChecked("mPatT", godparents);
        other.setItemIndex("KindBox", children);
        const QString path = dir(name);
        IniFile ini(path);
        WriteDisplayOptions(other, ini);
        ini.save();
        return path;
    }

    void expectOptions(const TFEinst& einst, const QString& birthSign, bool godparents, int children) {
        EXPECT_EQ(einst.text("Zgeb"), birthSign);
        EXPECT_EQ(einst.checked("mPatT"), godparents);
        EXPECT_EQ(einst.itemIndex("KindBox"), children);
    }

    // Plain concatenation: DatabaseDir has to end in a separator already.
    QString saveFile() const { return st.DatabaseDir + "_SaveOpt.opt"; }
    QString savedBirthSign() const { return IniFile(saveFile()).readString("Einstellungen", "Zgeb", "<none>"); }

    TFEinst e;
    QString reportA, reportB;
};

}  // namespace

TEST_F(TemporaryOptionsTest, AReportRunsWithItsOptionsAndTheUserGetsHisBack) {
    int captionRefreshes = 0;
    // Installed after SetUp, so the count covers only what the run itself triggers.
    e.hooks.loadSignatureCaptions = [&] { ++captionRefreshes; };
    {
        // The constructor saves the user's options and applies the report's; the destructor at the
        // closing brace restores them. The checks on the restored state must therefore stand after
        // the block.
        TemporaryOptions run(e, reportA);
        expectOptions(e, "*", false, 1);
        EXPECT_EQ(e.temporaryOptionDepth(), 1);
        EXPECT_EQ(savedBirthSign(), "geb.");
        EXPECT_EQ(captionRefreshes, 1);
    }
    expectOptions(e, "geb.", true, 3);
    EXPECT_EQ(e.temporaryOptionDepth(), 0);
    EXPECT_FALSE(QFile::exists(saveFile()));
}

TEST_F(TemporaryOptionsTest, AnExceptionInTheRunStillRestores) {
    try {
        // Unwinding destroys `run` before the handler is entered, so the options are already back
        // when the checks below read them.
        TemporaryOptions run(e, reportA);
        throw std::runtime_error("Bericht abgebrochen");
    } catch (const std::runtime_error&) {
    }
    expectOptions(e, "geb.", true, 3);
    EXPECT_FALSE(QFile::exists(saveFile()));
}

TEST_F(TemporaryOptionsTest, NestedRunsRestoreLevelByLevel) {
    {
        TemporaryOptions outer(e, reportA);
        {
            TemporaryOptions inner(e, reportB);
            expectOptions(e, "~", true, 5);
            EXPECT_EQ(e.temporaryOptionDepth(), 2);
            EXPECT_EQ(savedBirthSign(), "geb.");  // never the outer report's options
        }
        // Ending the inner run goes back one level, to report A's options and not yet to the
        // user's. The save file stays until the outermost run ends.
        expectOptions(e, "*", false, 1);
        EXPECT_EQ(savedBirthSign(), "geb.");
    }
    expectOptions(e, "geb.", true, 3);
    EXPECT_FALSE(QFile::exists(saveFile()));
}

TEST_F(TemporaryOptionsTest, AnExceptionThroughNestedRunsRestoresTheUsersOptions) {
    try {
        TemporaryOptions outer(e, reportA);
        // Unwinding destroys the guards in reverse order: the inner one goes from B back to A,
        // then the outer one from A to the user's options. The other order would leave a report's
        // options in `e`.
        TemporaryOptions inner(e, reportB);
        throw std::runtime_error("innen abgebrochen");
    } catch (const std::runtime_error&) {
    }
    expectOptions(e, "geb.", true, 3);
    EXPECT_EQ(e.temporaryOptionDepth(), 0);
    EXPECT_FALSE(QFile::exists(saveFile()));
}

TEST_F(TemporaryOptionsTest, AnUnpairedApplicationInsideARunIsUndoneWithIt) {
    {
        TemporaryOptions run(e, reportA);
        // This opens a second level that nothing closes. The guard has to return to the level it
        // started from: going back just one step would leave report A's "*", false, 1.
        e.ApplyOptionFile(reportB);  // a caller that forgot its restore
        expectOptions(e, "~", true, 5);
    }
    expectOptions(e, "geb.", true, 3);
    EXPECT_EQ(e.temporaryOptionDepth(), 0);
}

TEST_F(TemporaryOptionsTest, AMissingOptionFileChangesNothingAtAnyLevel) {
    // Even a missing file counts as an application that takes its own restore, so callers can pair
    // the two calls without checking whether the file exists.
    e.ApplyOptionFile(dir("fehlt.opt"));
    expectOptions(e, "geb.", true, 3);
    EXPECT_FALSE(QFile::exists(saveFile()));
    e.RestoreSavedOptions();
    expectOptions(e, "geb.", true, 3);
    // The report files from SetUp lie outside DatabaseDir, so an empty list means that neither
    // call left a file behind.
    EXPECT_EQ(QDir(st.DatabaseDir).entryList(QDir::Files), QStringList{});

    // Inside a real run, the missing file's restore must not end the outer run.
    e.ApplyOptionFile(reportA);
    // The first restore below pairs with this missing file and leaves A in force; the second pairs
    // with A and brings the user's options back.
    e.ApplyOptionFile(dir("fehlt.opt"));
    e.RestoreSavedOptions();
    expectOptions(e, "*", false, 1);
    e.RestoreSavedOptions();
    expectOptions(e, "geb.", true, 3);
}

TEST_F(TemporaryOptionsTest, ClosingTheDatabaseDuringARunKeepsTheUsersOptions) {
    TemporaryOptions run(e, reportA);
    // `e` shows report A's "*" and 1 at this point, yet the settings written must hold the user's
    // "geb." and 3. The defaults "" and -1 below differ from both, so a missing key fails too.
    ASSERT_TRUE(WriteSettings(e, st.DatabaseDir, true));
    const IniFile written(st.DatabaseDir + "Vorlind.ini");
    EXPECT_EQ(written.readString("Einstellungen", "Zgeb", ""), "geb.");
    EXPECT_EQ(written.readInteger("Einstellungen", "KindBox", -1), 3);
}

TEST_F(TemporaryOptionsTest, ARunCutShortByTheProgramsEndIsRepairedLater) {
    {
        TFEinst crashed;
        bindState(crashed);
        crashed.setText("Zgeb", "geb.");
        // Leaving the block destroys the object without a restore, and the save file must outlast
        // it.
        crashed.ApplyOptionFile(reportA);  // the program ends before the restore
    }
    ASSERT_TRUE(QFile::exists(saveFile()));
    EXPECT_EQ(savedBirthSign(), "geb.");

    TFEinst restarted;
    bindState(restarted);
    // A value of its own, so that "geb." afterwards can only have come from the save file. This
    // object has applied no file itself; the restore works from the disk alone and then removes
    // the file.
    restarted.setText("Zgeb", "x");
    restarted.RestoreSavedOptions();
    EXPECT_EQ(restarted.text("Zgeb"), "geb.");
    EXPECT_FALSE(QFile::exists(saveFile()));
}

TEST_F(TemporaryOptionsTest, ALeftoverFileIsReplacedByTheUsersCurrentOptions) {
    {
        // A save file from an earlier run must not be taken for the user's options: "alt" has to
        // give way to "geb." when the next run starts.
        IniFile stale(saveFile());
        stale.writeString("Einstellungen", "Zgeb", "alt");
        stale.save();
    }
    {
        TemporaryOptions run(e, reportA);
        EXPECT_EQ(savedBirthSign(), "geb.");
    }
    expectOptions(e, "geb.", true, 3);
}

TEST_F(TemporaryOptionsTest, WhenTheSaveFileCannotBeWrittenTheRunDoesNotStart) {
    // The write fault is static and would hit later tests as well, so a destructor clears it
    // however this test is left.
    struct FaultReset {
        ~FaultReset() { IniFile::setWriteFaultForTesting({}); }
    } reset;
    IniFile::setWriteFaultForTesting([](qint64) { return true; });
    // A constructor that throws gets no destructor call, so nothing would undo a half-started run.
    // The save has to fail before any option or the depth changes.
    EXPECT_THROW(TemporaryOptions run(e, reportA), IniWriteError);
    expectOptions(e, "geb.", true, 3);
    EXPECT_EQ(e.temporaryOptionDepth(), 0);
}

TEST_F(TemporaryOptionsTest, TheMenuProposesAFreeNameWhenAsked) {
    st.OptFPath = st.DatabaseDir;
    st.OptFileN = st.DatabaseDir + "Personen.opt";
    // Personen.opt must exist, or the old name would itself be free and the two cases could not be
    // told apart.
    ASSERT_TRUE(e.SaveOptionFile(st.OptFileN));
    struct Case {
        bool unique;
        bool proposalIsTheOldName;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        e.setChecked("mUniqFil", c.unique);
        // Drops the calls of the previous pass, so that exactly one file choice is counted per
        // case.
        user.clearCalls();
        user.answerFile(QString());  // cancelled
        e.OptionenSpeichern1Click();
        const auto choices = user.callsOf(testsupport::CallKind::SaveFile);
        ASSERT_EQ(choices.size(), 1);
        const ui::FileChoice& choice = choices.first().fileChoice;
        EXPECT_EQ(choice.title, "PersonenOptionen speichern");
        EXPECT_EQ(choice.filters.at(choice.filterIndex), "Optionen (*.opt)");
        EXPECT_EQ(choice.proposedName == "Personen.opt", c.proposalIsTheOldName) << choice.proposedName.toStdString();
        EXPECT_FALSE(QFile::exists(st.DatabaseDir + choice.proposedName) && c.unique);
    }
    EXPECT_EQ(st.OptFileN, st.DatabaseDir + "Personen.opt");  // a cancelled choice changes nothing

    // The answer has no extension; ".opt" is added, and the chosen file and its folder become the
    // remembered ones.
    user.answerFile(dir("Familienbuch"));
    e.OptionenSpeichern1Click();
    EXPECT_TRUE(QFile::exists(dir("Familienbuch.opt")));
    EXPECT_EQ(st.OptFileN, dir("Familienbuch.opt"));
    EXPECT_EQ(st.OptFPath, dir(""));

    // Changed after saving, so "geb." can only return by really loading the file.
    e.setText("Zgeb", "anders");
    user.answerFile(dir("Familienbuch.opt"));
    e.OptionenLaden1Click();
    EXPECT_EQ(e.text("Zgeb"), "geb.");
}

// The guard on the store alone (a run without the settings dialog): the option file and the
// single changes hold inside, the user's options come back after it, also after an exception.
TEST_F(TemporaryOptionsTest, AStoreGuardGivesTheUsersOptionsBackHoweverTheRunEnds) {
    OptionStore store;
    store.bindDatabaseState(st);
    store.setValue(store.require("Zgeb"), QStringLiteral("geb."));
    store.setValue(store.require("mPatT"), true);
    store.setValue(store.require("KindBox"), 3);
    store.setValue(store.require("mBilder"), true);
    // A snapshot instead of a fixed value: the test sets no periods itself and only asks that the
    // list is the same after each run.
    const QStringList periods = store.list(options::PerGrid);
    const auto expectUsers = [&](const char* why) {
        EXPECT_EQ(store.text("Zgeb"), QStringLiteral("geb.")) << why;
        EXPECT_TRUE(store.checked("mPatT")) << why;
        EXPECT_EQ(store.intValue("KindBox"), 3) << why;
        EXPECT_TRUE(store.checked("mBilder")) << why;
        EXPECT_EQ(store.list(options::PerGrid), periods) << why;
    };
    const struct {
        const char* why;
        bool fails;
    } ends[] = {{"the run ends", false}, {"the run throws", true}};
    for (const auto& end : ends) {
        // Declared outside the try block, so the call made while the guard is destroyed can still
        // be counted after it.
        int rulesRun = 0;
        try {
            OptionScope run(store, [&] { ++rulesRun; });
            run.applyFile(reportB);
            run.set("mBilder", false);
            run.set("keine Option", true);  // passed over
            EXPECT_EQ(store.text("Zgeb"), QStringLiteral("~")) << end.why;
            EXPECT_TRUE(store.checked("mPatT")) << end.why;
            EXPECT_EQ(store.intValue("KindBox"), 5) << end.why;
            EXPECT_FALSE(store.checked("mBilder")) << end.why;
            // One call for the file and one for mBilder; the unknown option adds none. The guard's
            // end brings the count to 3, whether the run returns or throws.
            EXPECT_EQ(rulesRun, 2) << end.why;
            if (end.fails)
                throw std::runtime_error("Schreibfehler");
        } catch (const std::runtime_error&) {
        }
        expectUsers(end.why);
        EXPECT_EQ(rulesRun, 3) << end.why;  // once more when the options came back
    }
    // A missing or unnamed option file changes nothing.
    {
        // Here the guard has no callback, and neither a missing path nor an empty one may throw or
        // change a value.
        OptionScope run(store);
        run.applyFile(dir("fehlt.opt"));
        run.applyFile(QString());
        expectUsers("no file");
    }
    expectUsers("after no file");
    // No file write: the guard keeps the user's options in memory only.
    EXPECT_FALSE(QFile::exists(saveFile()));
}
