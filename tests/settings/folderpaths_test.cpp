// Paths in the settings file of a database folder: inside the folder they are kept relative
// to it, outside it they stay with the account that chose them, and an older file's absolute
// paths are taken when they lie inside the folder and dropped to their defaults when they
// lead out of it.
#include <QMenu>  // before the list, whose menu pointer needs the full type
#include "commonwin/fenstlist.h"
#include "settings/folderpaths.h"
#include "settings/inifile.h"
#include "settings/settingsfiles.h"
#include "settingsfixture.h"

using namespace settings;

namespace {

QString text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(FolderPaths, FormInTheFileAndBack) {
    const QString folder = QStringLiteral("/home/anna/Vorlind_Daten/AF_DBank/");
    struct Case {
        const char* path;
        const char* stored;  // nullptr: outside, not written
    };
    const Case cases[] = {
        {"/home/anna/Vorlind_Daten/AF_DBank/Meier.db", "Meier.db"},
        {"/home/anna/Vorlind_Daten/AF_DBank/Auto_gen/", "Auto_gen/"},
        {"/home/anna/Vorlind_Daten/AF_DBank/", "./"},
        {"/home/anna/Vorlind_Daten/AF_DBank", "./"},
        {"/home/anna/Vorlind_Daten/AF_DBank/a/../Bilder/", "Bilder/"},
        {"/home/anna/Vorlind_Daten/AF_DBank2/x.db", nullptr},
        {"/home/anna/Berichte/", nullptr},
        {"/home/anna/Vorlind_Daten/AF_DBank/../x.db", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString stored = pathInFolderFile(QString::fromUtf8(c.path), folder);
        if (!c.stored) {
            EXPECT_TRUE(stored.isNull());
            continue;
        }
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        // The same file in the same folder, also when the folder was copied elsewhere.
        EXPECT_EQ(pathFromFolderFile(stored, folder), QDir::cleanPath(QString::fromUtf8(c.path)) + (stored.endsWith(u'/') ? "/" : ""));
        EXPECT_EQ(pathFromFolderFile(stored, QStringLiteral("/home/bert/Kopie/")),
                  QStringLiteral("/home/bert/Kopie/") + (stored == QLatin1String("./") ? QString() : stored));
    }
    // What a file may hold that leads out of its folder: read as nothing.
    for (const char* bad : {"../Berichte/", "a/../../x.db", "/home/anna/Berichte/", "C:\\Ahnen\\Ausgabe\\", "C:/x"})
        EXPECT_TRUE(pathFromFolderFile(QString::fromUtf8(bad), folder).isNull()) << bad;
    EXPECT_EQ(pathFromFolderFile(QStringLiteral("/home/anna/Vorlind_Daten/AF_DBank/Sort1.sor"), folder),
              QStringLiteral("/home/anna/Vorlind_Daten/AF_DBank/Sort1.sor"));
}

// An older file keeps absolute paths: those inside its folder are taken, those outside
// give the defaults, and neither is read from anywhere but the folder's own tree.
TEST_F(SettingsTest, AnOlderFilesPathsOutsideTheFolderGiveTheirDefaults) {
    const QString db = st.DatabaseDir;
    {
        QFile f(db + "Vorlind.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Files]\r\nDestFileN=" + db + "Meier.db\r\nAutogen=/home/anna/Berichte/\r\n"
                 "OptFileN=/home/anna/Vorlind_Daten/AF_DBank/Eigene.opt\r\nSortFilen=../Nachbar/Sort.sor\r\n"
                 "JPGPath=" + db + "Bilder/\r\nLstFileN=Vorlagen/Stamm.lst\r\n"
                 "[DataExchange]\r\nArchiv4=/media/anna/Stick/Familie.zip\r\nFOKODir=" + db + "FOKO/\r\n"
                 "[Einstellungen]\r\nProbTabFN=/home/anna/Vorlind_Daten/AF_DBank/Proband.db\r\n")
                    .toUtf8());
    }
    TFEinst e;
    bindState(e);
    ReadSettings(e, "Vorlind.ini");
    EXPECT_EQ(st.DestFileN, db + "Meier.db");
    EXPECT_EQ(e.text("JPGEdit"), db + "Bilder/");
    EXPECT_EQ(st.LstFileN, db + "Vorlagen/Stamm.lst");
    EXPECT_EQ(st.FOKODir, db + "FOKO/");
    TFEinst defaults;
    defaults.store().bindDatabaseState(st);
    const familydb::DatabaseState kept = st;
    ReadSettings(defaults, "FXXXXXX.ini");
    EXPECT_EQ(kept.Autogen, st.Autogen);
    EXPECT_EQ(kept.OptFileN, db + "Personen.opt");
    EXPECT_EQ(kept.SortFileN, db + "Sort1.sor");
    EXPECT_EQ(e.text("TFDExch.Edit4"), defaults.text("TFDExch.Edit4"));
    EXPECT_EQ(e.text("TFAbfr.ProbTabFN"), db);
    EXPECT_FALSE(kept.Autogen.startsWith(QStringLiteral("/home/anna")));
}

// Written back, the folder's file holds no absolute path at all: those inside are relative,
// those outside go to the account's own file, from which only this account reads them.
TEST_F(SettingsTest, TheFolderFileKeepsItsPathsAndTheAccountKeepsTheOthers) {
    const QString db = st.DatabaseDir;
    const QString outside = dir("anna/Berichte/");
    TFEinst e;
    bindState(e);
    ReadSettings(e, "FXXXXXX.ini");
    st.DestFileN = db + "Meier.db";
    st.Autogen = outside;
    e.setText("JPGEdit", db + "Bilder/");
    e.setText("TFDExch.Edit4", dir("stick/Familie.zip"));
    ASSERT_TRUE(WriteSettings(e, db, true));
    const QString file = text(db + "Vorlind.ini");
    EXPECT_FALSE(file.contains(dir(""))) << file.toStdString();
    EXPECT_TRUE(file.contains("DestFileN=Meier.db")) << file.toStdString();
    EXPECT_TRUE(file.contains("JPGPath=Bilder/")) << file.toStdString();
    EXPECT_TRUE(text(databasePathsFile()).contains(outside));

    // The same account reads everything back.
    TFEinst again;
    bindState(again);
    st.Autogen.clear();
    ReadSettings(again, "Vorlind.ini");
    EXPECT_EQ(st.Autogen, outside);
    EXPECT_EQ(st.DestFileN, db + "Meier.db");
    EXPECT_EQ(again.text("TFDExch.Edit4"), dir("stick/Familie.zip"));

    // Another account (its own settings folder) reads the folder's paths, never the first
    // account's.
    settingsPlaces().settingsDir = dir("bert/config/Vorlind/");
    TFEinst other;
    bindState(other);
    ReadSettings(other, "Vorlind.ini");
    EXPECT_NE(st.Autogen, outside);
    EXPECT_EQ(st.DestFileN, db + "Meier.db");
    EXPECT_NE(other.text("TFDExch.Edit4"), dir("stick/Familie.zip"));
    // What it writes stays out of the first account's file.
    const QString annas = text(dir("config/Vorlind/Datenbankpfade.ini"));
    st.Autogen = dir("bert/Ausgabe/");
    ASSERT_TRUE(WriteSettings(other, db, true));
    EXPECT_EQ(text(dir("config/Vorlind/Datenbankpfade.ini")), annas);
    EXPECT_TRUE(text(databasePathsFile()).contains(dir("bert/Ausgabe/")));
}
