// The defaults every run reads: an option that no settings file set reads the same in the
// settings dialog after reading empty files, in a run without any window and through a
// database that was given no options; the program-wide context a run needs comes from one
// routine without widgets; file choices open in the user's folders.
#include "common/dates.h"
#include "common/foldercontainment.h"
#include "familydb/dboptions.h"
#include "familydb/paths.h"
#include "platform/interaction/interaction.h"
#include "settings/programcontext.h"
#include "settings/settingsfiles.h"
#include "settingsfixture.h"

#include <QDate>

using namespace settings;

namespace {

bool keptInDatabaseFile(const OptionDef& d) {
    switch (d.store) {
    case Store::DbParameters:
    case Store::DbFiles:
    case Store::DbGeneral:
    case Store::Display:
    case Store::Exchange:
    case Store::Checks:
    case Store::PreviewFont:
    case Store::PlacesWindow:
    case Store::Pictures:
        return d.val != Val::List && d.val != Val::None;
    default:
        return false;
    }
}

}  // namespace

TEST_F(SettingsTest, EveryOptionOfAnEmptyDatabaseFileReadsItsCatalogueDefault) {
    // A dialog whose every control holds something else first, then reads a missing file.
    TFEinst e;
    bindState(e);
    QRandomGenerator rng(11);
    settingstest::randomise(e, rng, keptInDatabaseFile);
    ReadSettings(e, "Fehlt.ini");
    // Readers that do more than take a missing key's default: the italic preview font is
    // only ever switched on by its key; the checks window shows "(leer)" as its one error
    // file when none is named.
    const QStringList ownReading{"TFAhnL.Fontitalic", "TFCheck.ComboBox1"};
    int compared = 0;
    for (const OptionDef& d : e.store().catalogue().options()) {
        if (!keptInDatabaseFile(d) || ownReading.contains(d.id))
            continue;
        ++compared;
        const QVariant expected = e.store().normalised(e.store().indexOf(d.id), CatalogueDefault(d, st.DatabaseDir));
        EXPECT_EQ(expected, e.value(d.id)) << d.id.toStdString() << ": " << expected.toString().toStdString() << " / "
                                           << e.value(d.id).toString().toStdString();
    }
    EXPECT_GT(compared, 100);  // the filter found the database file's options
}

TEST_F(SettingsTest, ARunWithoutSettingsReadsTheCatalogueDefaults) {
    const familydb::OptionSource* before = familydb::defaultOptions();
    PrepareProgramContext();
    familydb::OptionValues nothingSet;
    familydb::FamilyDatabase bare;
    struct Case {
        const char* id;
        bool on;  // the catalogue's default of a check box
    };
    // Defaults "on" that an empty store used to read as "off", and "off" ones.
    const Case cases[] = {{"mRel", true}, {"Unsch", true}, {"mgLeer", true}, {"mFN2fett", true},
                          {"TFDExch.SignBox", true}, {"oLeb", false}, {"mPunt", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(nothingSet.checked(c.id), c.on) << c.id;
        EXPECT_EQ(bare.options().checked(c.id), c.on) << c.id;
    }
    // The phrases' protected blank follows "gesch. Leerz." without the dialog having run.
    EXPECT_EQ(familydb::ProtectedBlank(nothingSet), "\\~");
    EXPECT_EQ(familydb::ProtectedBlank(bare.options()), "\\~");
    EXPECT_EQ(nothingSet.number("TFDExch.ChrSet"), 2);
    EXPECT_EQ(nothingSet.text("Edit1"), "1900");
    EXPECT_EQ(nothingSet.text("Autogen"), familydb::defaultOutputDir());
    EXPECT_EQ(nothingSet.text("Zbest2"), nothingSet.text("Zbest"));  // a default naming another option
    // What the main window's start-up used to set alone.
    EXPECT_EQ(TodayText(), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(Program().CurrentYear, QDate::currentDate().year());
    EXPECT_EQ(Program().ProgramDir, familydb::locateProgramDir());
    // The default folders of lists and sites exist for the runs that write into them.
    EXPECT_TRUE(QFileInfo(familydb::defaultOutputDir()).isDir());
    EXPECT_TRUE(QFileInfo(familydb::defaultSiteDir()).isDir());
    familydb::setDefaultOptions(before);
}

TEST_F(SettingsTest, FileChoicesOpenInTheUsersFolders) {
    const QString user = dir("userdata/Auto_gen");
    const QString program = dir("prog");
    QDir().mkpath(program + "/AF_Texte/Header");
    QDir().mkpath(dir("prog2"));
    QFile file(dir("db/Liste.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ui::setFileChoiceFolders(user + "/", program + "/");
    struct Case {
        const char* what;
        QString requested;
        bool forWriting;
        QString start;
    };
    const Case cases[] = {
        {"no folder", QString(), false, user},
        {"a missing folder", dir("fehlt/"), true, user},
        {"a path with \"..\"", dir("db/x/../"), true, dir("db")},
        {"a file", dir("db/Liste.txt"), false, dir("db")},
        {"saving into the program folder", program + "/AF_Texte/Header/", true, user},
        {"opening a shipped file", program + "/AF_Texte/Header/", false, program + "/AF_Texte/Header"},
        {"a folder beside the program folder", dir("prog2/"), true, dir("prog2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::StartFolderOf(c.requested, c.forWriting), c.start) << c.what;
    EXPECT_TRUE(QFileInfo(user).isDir());  // made for the dialog to open in
    ui::setFileChoiceFolders(QString(), QString());
    EXPECT_EQ(ui::StartFolderOf(dir("fehlt/"), true), dir("fehlt"));
}

TEST_F(SettingsTest, FoldersTheUserWritesToDefaultOutsideTheProgramFolder) {
    // Each default of a folder or file the program writes: generated lists, trees, charts,
    // exports, the researcher-contact export and the start folders of the delete dialogs.
    const char* written[] = {"Autogen", "BildListPath", "NFBaumPath", "ATBaumPath", "GraphVizPath", "ImpName",
                             "ExpName", "DestFileN", "ImpFileN", "FOKODir", "Delrtf", "Delged", "Deldb", "Deldbf",
                             "OptFPath", "LstFPath", "SortFPath", "OrtFPath", "MapOptFPath"};
    const Catalogue& catalogue = Catalogue::instance();
    for (const char* id : written) {
        const OptionDef* d = catalogue.find(id);
        ASSERT_NE(d, nullptr) << id;
        const QString path = CatalogueDefault(*d, st.DatabaseDir).toString();
        EXPECT_FALSE(path.isEmpty()) << id;
        EXPECT_FALSE(IsInsideFolder(path, Program().ProgramDir, FolderItself::Counts, FolderLinks::AsWritten)) << id << ": " << path.toStdString();
        EXPECT_TRUE(IsInsideFolder(path, familydb::userDataDir(), FolderItself::Counts, FolderLinks::AsWritten) || IsInsideFolder(path, st.DatabaseDir, FolderItself::Counts, FolderLinks::AsWritten))
            << id << ": " << path.toStdString();
    }
}

// A store that no settings file reached (a run without the settings dialog) answers what the
// program reads from an empty settings folder, while the dialog itself still shows its controls
// as designed until its settings arrive.
TEST_F(SettingsTest, ABareStoreAnswersTheCataloguesDefaults) {
    const struct {
        const char* id;
        QVariant bare;
    } cases[] = {
        {"GenBiasBox", QStringLiteral("1")},  // "Bias für Gen.zählung": the proband is generation 1
        {"KindBox", 2},                       // children "mit Ehen"
        {"EStichjT", QStringLiteral("1919")}, // "Ehen-Stichjahr"
    };
    OptionStore bare;
    TFEinst dialog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const int i = bare.require(QString::fromLatin1(c.id));
        EXPECT_EQ(bare.value(i), c.bare);
        EXPECT_EQ(bare.value(i), CatalogueDefault(bare.def(i)));
        EXPECT_EQ(dialog.value(QString::fromLatin1(c.id)), bare.normalised(i, bare.def(i).design));
    }
}
