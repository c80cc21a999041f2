// Settings files written by hand, as a user's installation holds them: a program settings
// file, the settings file of a database folder and an option file. Each value in them differs
// from the value a missing key gives, so a key or section the readers spell differently from
// the files shows up here as a default, which a round trip through the program's own writer
// cannot show. The database file is an older one: its absolute paths lie in its folder.
#include <QMenu>  // before the list, whose menu pointer needs the full type
#include "commonwin/fenstlist.h"
#include "settings/settingsfiles.h"
#include "settingsfixture.h"
#include "support/testpaths.h"

#include <QFile>

using namespace settings;

namespace {

QString reference(const char* name) { return testsupport::testDataDir() + QStringLiteral("/settings/") + QLatin1String(name); }

void copyReference(const char* name, const QString& to) {
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(reference(name), to)) << name;
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

TEST_F(SettingsTest, AHandWrittenProgramSettingsFileIsReadKeyByKey) {
    ASSERT_TRUE(QDir().mkpath(settingsPlaces().settingsDir));
    copyReference("program-Vorlind.ini", ProgramSettingsFile());
    TFEinst e;
    bindState(e);
    QRect geometry;
    TFenstList databases;
    e.hooks.setMainWindowGeometry = [&](const QRect& r) { geometry = r; };
    e.hooks.databaseList = &databases;
    ReadStartSettings(e);

    EXPECT_EQ(geometry, QRect(12, 34, 1024, 700));
    EXPECT_EQ(st.CurrentPN, 57);
    EXPECT_EQ(st.DatabaseDir, "/daten/Familie/");
    EXPECT_EQ(st.LookupDir, "/daten/Nachschlag/");
    EXPECT_EQ(st.PlaceReloadDir, "/daten/NLOrte/");
    EXPECT_EQ(st.NameReloadDir, "/daten/NLallg/");
    EXPECT_EQ(e.position("DateiLCtr"), 3);
    // The capacity of three keeps the three newest entries.
    EXPECT_EQ(databases.Names(), (QStringList{"/daten/Familie/ | /daten/Nachschlag/", "/daten/Zweite/ | /daten/Zweite/",
                                              "/daten/Dritte/ | /daten/Dritte/"}));
    EXPECT_TRUE(e.checked("mBildvorMemo"));
    EXPECT_TRUE(e.checked("noQuZdrag"));
    EXPECT_DOUBLE_EQ(e.value("DisclaimerDate").toDouble(), 45000.0);
    EXPECT_DOUBLE_EQ(e.value("OutputHintDate").toDouble(), 45001.5);  // the decimal comma of the file
    EXPECT_TRUE(e.checked("mDoScale"));
    EXPECT_TRUE(e.checked("ExulB"));
    EXPECT_FALSE(e.checked("Folge1"));
    EXPECT_FALSE(e.checked("EinrK1"));
    EXPECT_EQ(e.text("Dot_prg"), "/usr/bin/dot");
    EXPECT_EQ(e.itemIndex("GrafArt"), 3);
    EXPECT_EQ(e.text("iview_prg"), "/usr/bin/eog");
    EXPECT_EQ(e.text("geonUserID"), "ahnenfreund");
    EXPECT_EQ(e.text("ReportFontSize1"), "\\fs16");
    EXPECT_EQ(e.text("ReportFontSize2"), "\\fs18");
    EXPECT_EQ(e.text("ReportFontSize3"), "\\fs20");

    EXPECT_TRUE(ReadScalingSetting());
}

TEST_F(SettingsTest, AHandWrittenDatabaseSettingsFileIsReadKeyByKey) {
    // The file's paths lie in its database folder "/daten/": here that is the test's folder.
    {
        QFile reference(::reference("database-Vorlind.ini"));
        ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
        QFile copy(st.DatabaseDir + "Vorlind.ini");
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(reference.readAll().replace("/daten/", st.DatabaseDir.toUtf8()));
    }
    const QString db = st.DatabaseDir;
    TFEinst e;
    bindState(e);
    ReadSettings(e, "Vorlind.ini");

    EXPECT_EQ(st.CurrentPN, 123);
    EXPECT_TRUE(st.DBStatus);
    EXPECT_EQ(st.ImpFileN, db + "import/stamm.ged");
    EXPECT_EQ(st.Autogen, db + "ausgabe/");
    EXPECT_EQ(st.KekTableName, "Kekule2.db");
    EXPECT_EQ(st.OptFPath, db + "optionen/");
    EXPECT_EQ(st.OptFileN, db + "optionen/Eigene.opt");
    EXPECT_EQ(st.MapOptFN, db + "optionen/Karten2.opt");
    EXPECT_EQ(st.SortFileN, db + "optionen/Namen.sor");
    EXPECT_EQ(st.OrtFileN, db + "optionen/Orte7.opt");
    EXPECT_EQ(st.LstFileN, db + "vorlagen/Stamm.lst");
    EXPECT_EQ(e.text("DocEdit"), db + "dokumente/");
    EXPECT_EQ(e.text("JPGEdit"), db + "bilder/");
    EXPECT_EQ(e.text("MapEdit"), db + "karten/");
    EXPECT_EQ(e.text("ATSch"), "_SchabloneA4");

    EXPECT_EQ(e.text("Kopfzeil"), "Familie Muster");
    EXPECT_EQ(e.value("TFFOrt.N1Name"), "Terland.db");
    EXPECT_EQ(e.text("Forsch"), "VL 2024");
    EXPECT_EQ(e.text("GenBiasBox"), "3");
    EXPECT_EQ(e.text("Edit1"), "1875");
    EXPECT_EQ(e.text("PersUnt"), "geschuetzt");
    EXPECT_EQ(e.itemIndex("ArchGesBox"), 2);
    EXPECT_TRUE(e.checked("oLeb"));
    EXPECT_TRUE(e.checked("mPunt"));
    EXPECT_TRUE(e.checked("mInternet"));
    EXPECT_TRUE(e.checked("Datecopy"));
    EXPECT_TRUE(e.checked("Lplt"));
    EXPECT_FALSE(e.checked("mRel"));
    EXPECT_FALSE(e.checked("MusikBox"));
    EXPECT_EQ(e.position("PersLCtr"), 7);
    EXPECT_EQ(e.position("Gen1ctr"), 9);
    EXPECT_EQ(e.position("SplitCtr"), 1200);
    EXPECT_EQ(e.position("TFormA.KGenCtr"), 12);
    EXPECT_EQ(e.position("TFAbfr.VFGenCtr"), 20);
    EXPECT_EQ(e.position("TFAbfr.NFGenCtr"), 21);
    EXPECT_EQ(e.value("BS_maxGen").toInt(), 6);
    EXPECT_EQ(e.value("AT_maxGen").toInt(), 11);
    EXPECT_FALSE(e.checked("TFAbfr.mHeadL"));
    EXPECT_TRUE(e.checked("TFAbfr.mCSV"));
    // The display options share the section.
    EXPECT_EQ(e.text("Zgeb"), "geb.");
    EXPECT_EQ(e.itemIndex("MapBox"), 2);

    EXPECT_EQ(e.value("TFAhnL.FontName"), "Courier");
    EXPECT_EQ(e.value("TFAhnL.FontSize"), 12);
    EXPECT_EQ(e.value("TFAhnL.Fontitalic"), true);
    EXPECT_TRUE(e.checked("TFOrt.PLZBox"));
    EXPECT_EQ(e.value("TFOrt.ComboBox2"), 1);
    EXPECT_EQ(Program().PictureListFile, db + "bilder/liste.htm");
    EXPECT_EQ(Program().CurrentPictureName, "opa.jpg");
    EXPECT_EQ(Program().CurrentPictureDir, db + "bilder/");
}

TEST_F(SettingsTest, AHandWrittenOptionFileIsReadKeyByKey) {
    const QString path = dir("Personen.opt");
    copyReference("Personen.opt", path);
    TFEinst e;
    bindState(e);
    ASSERT_TRUE(e.LoadOptionFile(path));

    EXPECT_EQ(e.itemIndex("FNGrp"), 2);
    EXPECT_EQ(e.text("FNSep"), "gen.");
    EXPECT_EQ(e.itemIndex("MapBox"), 2);
    EXPECT_EQ(e.itemIndex("GMbild"), 3);
    EXPECT_EQ(e.itemIndex("ModelGrp"), 3);
    EXPECT_EQ(e.itemIndex("LayoutGrp"), 1);
    EXPECT_EQ(e.itemIndex("KindBox"), 4);
    EXPECT_EQ(e.itemIndex("AlbumArt"), 2);
    EXPECT_EQ(e.position("MapXctr"), 7);
    EXPECT_EQ(e.position("GMctr"), 15);
    EXPECT_EQ(e.position("PerCtr"), 5);
    EXPECT_EQ(e.list("PerGrid"), (QStringList{"1600", "1700", "1800", "1900", "2000"}));
    EXPECT_EQ(e.text("Zgeb"), "geb.");
    EXPECT_EQ(e.text("Zgest"), "gest.");
    EXPECT_EQ(e.text("Zverh"), "verh.");
    EXPECT_EQ(e.text("Zverh2"), "verh.");  // missing: the marriage sign just read
    EXPECT_EQ(e.text("BCGrp"), "v.u.Z.");
    EXPECT_EQ(e.text("LinkIdEdit"), "vl-0042");
    EXPECT_EQ(e.text("EStichjT"), "1933");
    EXPECT_EQ(e.value("PanelFrau"), 255);
    EXPECT_FALSE(e.checked("mOrtInx3"));
    EXPECT_TRUE(e.checked("mOrtInx2"));
    EXPECT_FALSE(e.checked("mgLeer"));
    EXPECT_TRUE(e.checked("mSepAlle"));
    EXPECT_TRUE(e.checked("pquer"));
    EXPECT_TRUE(e.checked("mPatK"));
    EXPECT_TRUE(e.checked("mSortFdInx"));
    EXPECT_TRUE(e.checked("mMemoDoK"));
    EXPECT_EQ(e.itemIndex("TFDOC.AbsMarke"), 0);
}
