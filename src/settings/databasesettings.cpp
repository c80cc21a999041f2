// The settings file of a database folder: read at every opening, written at every closing,
// when a database is created and when broken settings are replaced by the defaults.

#include <QMenu>  // before the list, whose menu pointer needs the full type
#include "commonwin/fenstlist.h"
#include "common/textroutines.h"
#include "familydb/programcontext.h"
#include "platform/interaction/interaction.h"
#include "settings/folderpaths.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/settingsfiles.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"

#include <QDir>
#include <QFileInfo>

namespace settings {

namespace {

const QString kSettingsName = QStringLiteral("Vorlind.ini");

// The media folders a new database keeps from the database before it.
bool isKeptMediaFolder(const OptionDef& d) {
    return d.window == QLatin1String("TFEinst") &&
           (d.name == QLatin1String("DocEdit") || d.name == QLatin1String("JPGEdit") ||
            d.name == QLatin1String("WAVEdit") || d.name == QLatin1String("AVIEdit"));
}

void readPreviewFont(TFEinst& einst, const IniFile& ini) {
    const QString section = QStringLiteral("ALMemo");
    for (const char* id : {"TFAhnL.FontName", "TFAhnL.FontColor", "TFAhnL.FontSize"})
        ReadOption(einst, ini, einst.store().require(QLatin1String(id)));
    // Bold and italic are added when stored, never taken away.
    if (ini.readBool(section, QStringLiteral("Fontbold"), true))
        einst.setChecked(QStringLiteral("TFAhnL.Fontbold"), true);
    if (ini.readBool(section, QStringLiteral("Fontitalic"), false))
        einst.setChecked(QStringLiteral("TFAhnL.Fontitalic"), true);
}

void writeUserDisplayOptions(const TFEinst& einst, IniFile& ini) {
    // While a report runs with an option file, the user's own options are the ones kept.
    if (const IniFile* saved = einst.userOptionsWhileApplied()) {
        const QString section = QStringLiteral("Einstellungen");
        for (const QString& key : saved->keys(section))
            ini.writeString(section, key, saved->readString(section, key, QString()));
        return;
    }
    WriteDisplayOptions(einst, ini);
}

}  // namespace

void EraseSettingsSections(IniFile& ini) {
    for (const char* s : {"Files", "Parameters", "Einstellungen", "DataExchange", "CheckNachSchlag", "CheckPerson",
                          "CheckFehler", "PlausiCheck", "QuellenCheck", "EheMemo", "ALMemo", "OrteTab"})
        ini.eraseSection(QLatin1String(s));
}

bool WriteSettings(TFEinst& einst, const QString& folder, bool withDbState) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;  // nothing to write into, nothing to report
    bool good = WriteStartSettings(einst);

    IniFile ini(WithTrailingSlash(folder) + kSettingsName);
    EraseSettingsSections(ini);
    if (withDbState) {
        WriteOptions(einst, ini, Store::DbParameters);
        WriteOptions(einst, ini, Store::DbFiles);
        if (einst.hooks.kekuleTableBoxText)
            ini.writeString(QStringLiteral("Files"), QStringLiteral("KekTab"), einst.hooks.kekuleTableBoxText());
    }
    WriteOptions(einst, ini, Store::DbGeneral, withDbState);
    // The generation offset in force, not the text of its combo box.
    ini.writeString(QStringLiteral("Einstellungen"), QStringLiteral("GenBias"), QString::number(StrToIntOrZero(einst.text(QStringLiteral("GenBiasBox")))));
    writeUserDisplayOptions(einst, ini);
    WriteMapSeries(einst, ini);
    WriteSortList(ini, QStringLiteral("Einstellungen"), einst.list(QStringLiteral("TFAbfr.ListBox3")));
    WriteExchangeSettings(einst, ini, withDbState);
    WriteOptions(einst, ini, Store::PreviewFont);
    WriteOptions(einst, ini, Store::PlacesWindow);
    WriteCheckSettings(einst, ini);
    if (withDbState && einst.hooks.personHistory)
        einst.hooks.personHistory->SaveToIni(ini, QStringLiteral("PersList"));
    if (einst.hooks.documentList)
        einst.hooks.documentList->SaveToIni(ini, QStringLiteral("DocList"));
    WriteOptions(einst, ini, Store::Pictures);

    // The folder may be copied to another account: no path of it leads out of it.
    if (!keepPathsInsideFolder(einst.store(), ini, folder))
        good = false;
    if (!ini.trySave()) {
        ui::interaction().showMessage(0, QStringLiteral("Schreibfehler: ") + ini.fileName());
        good = false;
    }
    return good;
}

void ReadSettings(TFEinst& einst, const QString& fileName) {
    IniFile ini(einst.dbState().DatabaseDir + fileName);
    // The never written file gives every default: no path of the account fills it.
    resolveFolderPaths(einst.store(), ini, einst.dbState().DatabaseDir,
                       fileName.compare(kSettingsName, Qt::CaseInsensitive) == 0);
    {
        TFEinst::LoadingScope scope(einst);
        ReadOptions(einst, ini, Store::DbParameters);
        for (int i : einst.store().catalogue().storedIn(Store::DbFiles)) {
            // A kept folder is one the user had; an edit still at its design text (its own
            // name, "DocEdit") holds none and gets the stored or default folder.
            const OptionDef& d = einst.store().def(i);
            if (einst.dbState().KeepMediaFolders && isKeptMediaFolder(d) && einst.store().value(i).toString() != d.design)
                continue;
            ReadOption(einst, ini, i);
        }
        einst.dbState().KeepMediaFolders = false;
        ReadOptions(einst, ini, Store::DbGeneral);
        // Only the first and the third font setting of the ancestor tables are in use.
        const int fonts = einst.itemIndex(options::ATFontGrp);
        if (fonts != 0 && fonts != 2)
            einst.setItemIndex(options::ATFontGrp, 0);
        ReadDisplayOptions(einst, ini);
        ReadMapSeries(einst, ini);
        einst.setList(QStringLiteral("TFAbfr.ListBox3"), ReadSortList(ini, QStringLiteral("Einstellungen")));
        ReadExchangeSettings(einst, ini);
        // A header line never stored signs with the researcher, whose name the exchange
        // settings just read.
        const int headerLine = einst.store().require(options::Kopfzeil);
        if (!ini.valueExists(einst.store().def(headerLine).section, einst.store().def(headerLine).key))
            ReadOption(einst, ini, headerLine);
        ReadOptions(einst, ini, Store::Pictures);
        readPreviewFont(einst, ini);
        ReadOptions(einst, ini, Store::PlacesWindow);
        ReadCheckSettings(einst, ini);
    }
    // The rules run once on the complete state, then what other windows take from it.
    einst.ApplyRules();
    SettingsHooks& h = einst.hooks;
    if (h.setPlacesReloadTableName)
        h.setPlacesReloadTableName(einst.text(QStringLiteral("TFFOrt.N1Name")));
    if (h.personHistory)
        h.personHistory->SetCapacity(einst.position(options::PersLCtr));
    if (h.documentList)
        h.documentList->SetCapacity(einst.position(options::DocLCtr));
    einst.setUiEnabled(QStringLiteral("sorted:LstComboBox"), einst.checked(options::mSort));
    einst.setUiEnabled(QStringLiteral("sorted:LstComboBox2"), einst.checked(options::mSort2));
    if (h.periodicBackupClick)
        h.periodicBackupClick();
    if (h.proposeArchiveNames)
        h.proposeArchiveNames();
    if (h.personHistory)
        h.personHistory->LoadFromIni(ini, QStringLiteral("PersList"));
    if (h.documentList)
        h.documentList->LoadFromIni(ini, QStringLiteral("DocList"));
    if (h.loadErrorFile) {
        try {
            h.loadErrorFile(einst.text(QStringLiteral("TFCheck.ComboBox1")));
        } catch (...) {
            // A missing or broken error file never stops the reading.
        }
    }
    if (h.restoreListTemplates)
        h.restoreListTemplates();
    if (h.loadPlaceList)
        h.loadPlaceList();
    if (h.setLinkFieldsEditable)
        h.setLinkFieldsEditable(einst.checked(options::NumF));
    einst.HintBoxClick();
    einst.mEntSpClick();
}

void WriteDBStatus(const familydb::DatabaseState& st) {
    if (st.DatabaseDir.isEmpty() || !QFileInfo(st.DatabaseDir).isDir())
        return;
    IniFile ini(st.DatabaseDir + kSettingsName);
    ini.writeBool(QStringLiteral("Parameters"), QStringLiteral("DBStatus"), st.DBStatus);
    if (!ini.trySave())
        ui::interaction().showMessage(0, QStringLiteral("Schreibfehler: ") + ini.fileName());
}

}  // namespace settings
