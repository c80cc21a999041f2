// The program start: the program settings file, the start-up sequence and what a restart
// brings back.
#include <QMenu>  // before the list, whose menu pointer needs the full type
#include "commonwin/fenstlist.h"
#include "common/fileservices.h"
#include "settings/inifile.h"
#include "settings/internetaddresses.h"
#include "settings/settingsfiles.h"
#include "settingsfixture.h"

#include <QDate>
#include <stdexcept>

using namespace settings;
using namespace settingstest;

namespace {

// A main window as far as the start needs one.
struct FakeMainWindow {
    // Starts at a size no test expects, so a check on the geometry passes only if the start really
    // went through setMainWindowGeometry.
    QRect geometry{0, 0, 100, 100};
    // Records the hooks in the order they ran. The two geometry hooks leave no entry, so the exact
    // list comparisons below cover only the other six.
    QStringList calls;
    bool databaseExists = false;
    bool openingFails = false;
    TFenstList databases;

    // The hooks capture this object's address and a plain pointer to databases. The window must
    // therefore stay where it is, uncopied and unmoved, for as long as e may call a hook.
    void wire(TFEinst& e) {
        e.hooks.init = [this] { calls << "Init"; };
        e.hooks.setMainWindowGeometry = [this](const QRect& r) { geometry = r; };
        e.hooks.mainWindowGeometry = [this] { return geometry; };
        e.hooks.attachHistoryMenus = [this] { calls << "AttachMenus"; };
        e.hooks.dbankExists = [this] {
            calls << "DBankExists";
            return databaseExists;
        };
        e.hooks.openDBank = [this] {
            // Logged before the throw, so a failed opening still shows up in calls.
            calls << "OpenDBank";
            if (openingFails)
                throw std::runtime_error("Ahnen.db gesperrt");
        };
        e.hooks.closeDBank = [this] { calls << "CloseDBank"; };
        e.hooks.validateDBList = [this] { calls << "ValidateDBList"; };
        e.hooks.databaseList = &databases;
    }
};

// Counts whole days from 30 December 1899, so 1 January 1900 gives 2. A time of day is the
// fraction on top: adding 0.75 means 18:00 on that day.
double dayNumber(const QDate& d) { return static_cast<double>(QDate(1899, 12, 30).daysTo(d)); }

}  // namespace

TEST_F(SettingsTest, AFirstStartUsesTheBuiltInPlaces) {
    // SetUp has already filled both folders. Emptying them forces the start to choose its own,
    // which it builds below the fixture's home folder.
    st.DatabaseDir.clear();
    st.LookupDir.clear();
    TFEinst e;
    bindState(e);
    FakeMainWindow main;
    main.wire(e);
    RunStartup(e);

    EXPECT_EQ(main.geometry, QRect(40, 0, 759, 526));
    EXPECT_EQ(st.DatabaseDir, dir("home/Vorlind_Daten/AF_DBank/"));
    EXPECT_TRUE(QDir(st.DatabaseDir).exists());
    EXPECT_EQ(st.LookupDir, st.DatabaseDir);
    EXPECT_EQ(st.PlaceReloadDir, Program().ProgramDir + "AF_Daten/AF_NLOrte/");
    EXPECT_EQ(st.NameReloadDir, Program().ProgramDir + "AF_Daten/AF_NLallg/");
    EXPECT_EQ(e.text("NLOrte"), st.PlaceReloadDir);
    EXPECT_EQ(st.CurrentPN, 1);
    EXPECT_EQ(main.databases.Capacity(), 8);
    EXPECT_EQ(main.databases.Names(), QStringList{SampleDatabaseEntry()});
    EXPECT_EQ(e.text("Dot_prg"), "nicht definiert");
    EXPECT_EQ(e.list("IntNetGrid").size(), 18);
    // dbankExists answers false here, so OpenDBank must be absent. The list is validated instead,
    // and the user gets the message checked next.
    EXPECT_EQ(main.calls, (QStringList{"Init", "AttachMenus", "DBankExists", "ValidateDBList"}));
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_EQ(user.messages(2).first(), NoDatabaseMessage(st));
    EXPECT_TRUE(NoDatabaseMessage(st).startsWith("In den Verzeichnissen \r\n\r\n" + st.DatabaseDir + "\r\n"));
}

TEST_F(SettingsTest, ClosingAndRestartingBringsBackWindowAndFolders) {
    const QString otherDb = dir("familie/");
    {
        // The first dialog and window live only in this block. What the second start knows must
        // come from the settings file, or from st, whose two folders are cleared afterwards.
        TFEinst e;
        bindState(e);
        FakeMainWindow main;
        main.wire(e);
        RunStartup(e);
        main.geometry = QRect(120, 80, 1024, 700);
        QDir().mkpath(otherDb);
        st.DatabaseDir = otherDb;
        st.LookupDir = dir("nachschlag/");
        // An entry holds the database folder and the lookup folder, joined by " | ". The restart
        // must bring this one back in first place.
        main.databases.AddName(st.DatabaseDir + " | " + st.LookupDir);
        e.setChecked("mDoScale", true);
        // Has to come after all the changes above, since it saves the state as it is at this
        // moment.
        ASSERT_TRUE(WriteSettings(e, st.DatabaseDir, true));  // closing the database
    }
    // st belongs to the fixture and outlives the block. Without clearing, the folder checks below
    // would pass even if nothing had been read back.
    st.DatabaseDir.clear();
    st.LookupDir.clear();
    // The first start found no database and left a message, which would break the check for an
    // empty message list at the end.
    user.clearCalls();
    TFEinst e;
    bindState(e);
    FakeMainWindow main;
    main.databaseExists = true;
    main.wire(e);
    RunStartup(e);
    EXPECT_EQ(main.geometry, QRect(120, 80, 1024, 700));
    EXPECT_EQ(st.DatabaseDir, otherDb);
    EXPECT_EQ(st.LookupDir, dir("nachschlag/"));
    EXPECT_FALSE(QDir(st.LookupDir).exists());  // only the default folder is ever created
    EXPECT_EQ(main.databases.Names().first(), otherDb + " | " + dir("nachschlag/"));
    EXPECT_TRUE(e.checked("mDoScale"));
    EXPECT_EQ(main.calls, (QStringList{"Init", "AttachMenus", "DBankExists", "OpenDBank"}));
    EXPECT_TRUE(user.messages().isEmpty());
    EXPECT_TRUE(ReadScalingSetting());
}

TEST_F(SettingsTest, AFailedOpeningClosesAgainAndNamesTheFolders) {
    TFEinst e;
    bindState(e);
    FakeMainWindow main;
    main.databaseExists = true;
    // The exception from openDBank must not leave RunStartup. It has to end in CloseDBank and a
    // single message, without a ValidateDBList call.
    main.openingFails = true;
    main.wire(e);
    RunStartup(e);
    EXPECT_EQ(main.calls, (QStringList{"Init", "AttachMenus", "DBankExists", "OpenDBank", "CloseDBank"}));
    ASSERT_EQ(user.messages(2).size(), 1);
    const QString text = user.messages(2).first();
    EXPECT_TRUE(text.startsWith("Datenbank kann nicht geöffnet werden:\r\n\r\n" + st.DatabaseDir + "\r\n" + st.LookupDir));
    EXPECT_TRUE(text.endsWith("und wählen Sie \"Datei | DatenBank öffnen\""));
}

TEST_F(SettingsTest, TheProgramSettingsFileIsReadAsStored) {
    const double today = dayNumber(QDate::currentDate());
    struct Case {
        double stored;
        double read;
    };
    // A past day is kept, and so is today with a time: today + 0.75 lies beyond today's whole
    // number but is still the same day. A date ten days ahead is read as 0.
    for (const Case& c : {Case{today - 3, today - 3}, Case{today + 0.75, today + 0.75}, Case{today + 10, 0}}) {
        QDir().mkpath(settingsPlaces().settingsDir);
        IniFile ini(ProgramSettingsFile());
        // From the second round on, the file holds what WriteStartSettings left in the round
        // before, so it is emptied first.
        ini.clear();
        ini.writeFloat("Einstellungen", "Orkus", c.stored);
        ini.writeFloat("Einstellungen", "hwOrkus", c.stored);
        // The counter decides, not the number of keys: four entries are written, but only Fenst0
        // and Fenst1 may be read.
        ini.writeInteger("DBList", "DateiLCtr", 2);
        for (int i = 0; i < 4; ++i)
            ini.writeString("DBList", "Fenst" + QString::number(i), QStringLiteral("/db%1/ | /db%1/").arg(i));
        // These two sections are put in so that their absence after writing proves they were
        // dropped.
        ini.writeString("IntNet", "IntNet[1]", "alt");
        ini.writeString("Special", "x", "1");
        ini.writeString("Files", "DBName", dir("anders/"));
        ini.save();

        TFEinst e;
        bindState(e);
        TFenstList databases;
        e.hooks.databaseList = &databases;
        ReadStartSettings(e);
        EXPECT_DOUBLE_EQ(e.value("DisclaimerDate").toDouble(), c.read);
        EXPECT_DOUBLE_EQ(e.value("OutputHintDate").toDouble(), c.read);
        EXPECT_EQ(databases.Names(), (QStringList{"/db0/ | /db0/", "/db1/ | /db1/"}));
        // Reading a folder name must not create the folder.
        EXPECT_FALSE(QDir(dir("anders/")).exists());

        ASSERT_TRUE(WriteStartSettings(e));
        const IniFile written(ProgramSettingsFile());
        EXPECT_FALSE(written.sectionExists("IntNet"));
        EXPECT_FALSE(written.sectionExists("Special"));
        EXPECT_FALSE(written.valueExists("Parameters", "PN"));
        EXPECT_EQ(written.readString("Files", "DBName", ""), dir("anders/"));
    }
}

TEST_F(SettingsTest, PresetsWithoutKeysAreTheBuiltInMarks) {
    TFEinst e;
    bindState(e);
    // Fills all 112 cells with blanks, so the marks found afterwards can only come from
    // ReadStartSettings.
    e.setList("StringGrid1", QStringList(7 * 16, QString()));
    ReadStartSettings(e);
    const QStringList marks = e.list("StringGrid1");
    EXPECT_EQ(marks, BuiltInPresetMarks());
    EXPECT_EQ(marks.at(PresetCell(1, 1)), "X");  // the father's family name
    EXPECT_EQ(marks.at(PresetCell(2, 1)), "");
    EXPECT_EQ(marks.at(PresetCell(6, 3)), "X");  // religion for connected persons
    EXPECT_EQ(marks.at(PresetCell(5, 6)), "X");  // baptism place for siblings
    EXPECT_EQ(marks.at(PresetCell(5, 7)), "");
    // The total catches stray marks in cells that are not checked one by one.
    EXPECT_EQ(marks.count("X"), 13);
}

TEST_F(SettingsTest, ScalingIsOffWithoutASettingsFile) {
    EXPECT_FALSE(ReadScalingSetting());
}

TEST_F(SettingsTest, ActivatingAndLeavingTheDialog) {
    st.NameReloadDir = dir("nl/allg/");
    st.PlaceReloadDir = dir("nl/orte/");
    {
        QFile separators(st.DatabaseDir + "FNTeiler.ini");
        ASSERT_TRUE(separators.open(QIODevice::WriteOnly));
        separators.write("genannt\nvulgo\n");
    }
    TFEinst e;
    bindState(e);
    EXPECT_FALSE(e.settingsReached());  // the sign edits still show their own names
    e.setItemIndex("FNGrp", 1);
    // The page must be chosen before FormActivate, because the window title and the option menu
    // depend on it.
    e.setText("PageCont1", "TabSheet8");
    st.OptFileN = st.DatabaseDir + "Personen.opt";
    e.FormActivate();
    EXPECT_EQ(e.items("LVGrp").at(2), "Stämme FName2");
    EXPECT_EQ(e.text("NLad"), st.NameReloadDir);
    EXPECT_EQ(e.text("NLOrte"), st.PlaceReloadDir);
    EXPECT_EQ(e.items("FNSep"), (QStringList{"genannt", "vulgo"}));
    EXPECT_EQ(e.list("IntNetGrid").size(), 18);
    EXPECT_EQ(e.windowTitle(), "Einstellungen  " + ShortenPathForDisplay(st.OptFileN));  // an option-file page
    EXPECT_TRUE(e.uiVisible("menu:OptionenLaden1"));

    e.setText("PageCont1", "TabSheet7");
    // The test calls the page handler itself after setting the page. This page has no option file,
    // so the file name leaves the title and the menu entry is hidden.
    e.PageCont1Change();
    EXPECT_EQ(e.windowTitle(), "Einstellungen");
    EXPECT_FALSE(e.uiVisible("menu:OptionenSpeichern1"));

    e.setItems("FNSep", {"genannt", "vulgo", "modo"});
    e.setText("EStichjT", "1931");
    e.FormDeactivate();
    EXPECT_EQ(e.text("EStichjT"), "1931");
    // Leaving the dialog writes the edited list back, one entry per line. Each line, including the
    // last, ends in CR LF, although the file read earlier had bare line feeds.
    EXPECT_EQ(fileBytes(st.DatabaseDir + "FNTeiler.ini"), "genannt\r\nvulgo\r\nmodo\r\n");
    EXPECT_TRUE(QFile::exists(settings::InternetAddressFile()));

    ReadSettings(e, "Vorlind.ini");
    EXPECT_TRUE(e.settingsReached());
    // The checks window's values count too: one left at its own name means the settings
    // never reached it.
    for (const char* name : {"FDat", "FStat"}) {
        const QString id = QStringLiteral("TFCheck.") + QLatin1String(name);
        const QString before = e.text(id);
        e.setText(id, QLatin1String(name));
        EXPECT_FALSE(e.settingsReached()) << name;
        // Restored before the next name, so each round shows that a single unreached value is
        // enough to make settingsReached false.
        e.setText(id, before);
    }
    EXPECT_TRUE(e.settingsReached());
}
