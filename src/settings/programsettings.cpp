// The program settings file "Vorlind.ini" in the user's settings folder and the start-up
// sequence that reads it.

#include <QMenu>  // before the list, whose menu pointer needs the full type
#include "commonwin/fenstlist.h"
#include "familydb/programcontext.h"
#include "platform/interaction/interaction.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/settingsfiles.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"

#include <QDate>
#include <QDir>

namespace settings {

namespace {

// Section that holds DoScale; WriteStartSettings erases it before it writes the options anew.
const QString kEinstellungen = QStringLiteral("Einstellungen");

// Today as a day number (whole days since 30 December 1899).
double todayNumber() { return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate())); }

// The main window's place as the options hold it: handed to the window at the start, and written
// back when no hook reports the real geometry.
QRect storedGeometry(const TFEinst& einst) {
    return QRect(einst.value(QStringLiteral("TFormA.Left")).toInt(), einst.value(QStringLiteral("TFormA.Top")).toInt(),
                 einst.value(QStringLiteral("TFormA.Width")).toInt(),
                 einst.value(QStringLiteral("TFormA.Height")).toInt());
}

}  // namespace

// The list entry has the folder on both sides of " | ". The subfolders are appended directly, so
// ProgramDir has to end with a separator.
QString SampleDatabaseEntry() {
    const QString sample = Program().ProgramDir + QStringLiteral("AF_Daten/AF_DBank/Muster/");
    return sample + QStringLiteral(" | ") + sample;
}

// Reads the file directly and needs no settings dialog, so it can be asked before one exists. A
// missing key means no scaling.
bool ReadScalingSetting() {
    const IniFile ini(ProgramSettingsFile());
    return ini.readBool(kEinstellungen, QStringLiteral("DoScale"), false);
}

// Fills the options from the file first, then acts on them: the steps after the inner block use
// the geometry, the database folder and the list length just read.
void ReadStartSettings(TFEinst& einst) {
    IniFile ini(ProgramSettingsFile());
    {
        TFEinst::LoadingScope scope(einst);
        ReadOptions(einst, ini, Store::Start);
        ReadOptions(einst, ini, Store::StartSize);
        // The current person goes straight into the database state, not through ReadOptions;
        // without a stored number it is person 1.
        einst.dbState().CurrentPN = ini.readInteger(QStringLiteral("Parameters"), QStringLiteral("PN"), 1);
        ReadOptions(einst, ini, Store::StartFiles);
        ReadOptions(einst, ini, Store::StartDBList);
        ReadPresets(einst, ini);
    }
    if (einst.hooks.setMainWindowGeometry)
        einst.hooks.setMainWindowGeometry(storedGeometry(einst));
    // The default database folder is made when it is the one in use; a failure is left
    // to the database check that follows.
    if (einst.dbState().DatabaseDir == DefaultDatabaseDir())
        QDir().mkpath(einst.dbState().DatabaseDir);
    if (TFenstList* databases = einst.hooks.databaseList) {
        // The capacity comes from an option read above and is set before the entries are loaded. A
        // list that stays empty gets the sample database as its entry.
        databases->SetCapacity(einst.position(QStringLiteral("DateiLCtr")));
        databases->LoadFromIni(ini, QStringLiteral("DBList"));
        if (databases->Count() == 0)
            databases->AddName(SampleDatabaseEntry());
    }
    // A date after today (the clock was set back) counts as never.
    const double tomorrow = todayNumber() + 1;
    // Comparing with tomorrow instead of today keeps a value with a time of day. If today is day
    // 2, a stored 2.75 stays, while 3.0 and more become 0.
    for (const QString& id : {options::DisclaimerDate, options::OutputHintDate})
        if (einst.value(id).toDouble() >= tomorrow)
            einst.setValue(id, 0.0);
}

// Works on the existing file: sections are erased before the writes that may fill them, so that
// old keys do not linger and new ones are not lost. The result is false when saving failed, after
// the user was told.
bool WriteStartSettings(const TFEinst& einst) {
    IniFile ini(ProgramSettingsFile());
    ini.eraseSection(QStringLiteral("IntNet"));
    // A live main window reports its present geometry; without the hook the values held by the
    // options are written again.
    const QRect geometry =
        einst.hooks.mainWindowGeometry ? einst.hooks.mainWindowGeometry() : storedGeometry(einst);
    const QString size = QStringLiteral("Size");
    ini.writeInteger(size, QStringLiteral("Width"), geometry.width());
    ini.writeInteger(size, QStringLiteral("Height"), geometry.height());
    ini.writeInteger(size, QStringLiteral("Left"), geometry.x());
    ini.writeInteger(size, QStringLiteral("Top"), geometry.y());
    ini.eraseSection(QStringLiteral("Files"));
    WriteOptions(einst, ini, Store::StartFiles);
    ini.eraseSection(kEinstellungen);
    ini.eraseSection(QStringLiteral("ALfontsize"));
    WriteOptions(einst, ini, Store::Start);
    WritePresets(einst, ini);
    ini.eraseSection(QStringLiteral("Special"));
    if (einst.hooks.databaseList)
        einst.hooks.databaseList->SaveToIni(ini, QStringLiteral("DBList"));
    WriteOptions(einst, ini, Store::StartDBList);
    // The folder may not exist yet, and a file cannot be created in a missing folder.
    QDir().mkpath(settingsPlaces().settingsDir);
    if (!ini.trySave()) {
        ui::interaction().showMessage(0, QStringLiteral("Schreibfehler: ") + ini.fileName());
        return false;
    }
    return true;
}

// Text for a start at which no database was found; RunStartup shows it.
QString NoDatabaseMessage(const familydb::DatabaseState& st) {
    return QStringLiteral("In den Verzeichnissen \r\n\r\n") + st.DatabaseDir + QStringLiteral("\r\n") + st.LookupDir +
           QStringLiteral("\r\n\r\ngibt es keine Datenbank!\r\n\r\nÖffnen Sie bitte über den Menüpunkt\r\n"
                          "Datei - Datenbank öffnen\r\neine existierende Datenbank.");
}

// Text for a start that ended in an exception; it also names the reload folders of places and
// names.
QString CannotOpenDatabaseMessage(const familydb::DatabaseState& st) {
    return QStringLiteral("Datenbank kann nicht geöffnet werden:\r\n\r\n") + st.DatabaseDir + QStringLiteral("\r\n") +
           st.LookupDir + QStringLiteral("\r\n") + st.PlaceReloadDir + QStringLiteral("\r\n") + st.NameReloadDir +
           QStringLiteral("\r\n\r\nÜberprüfen Sie \"Einstellungen | Verzeichnisse/Pfade\"\r\n"
                          "und wählen Sie \"Datei | DatenBank öffnen\"");
}

// The order matters: the settings are read before the dialog's activation and the database check,
// which work with the folders read. Hooks that are not set are passed over. An exception from the
// steps before the try block reaches the caller; later ones end in the message that the database
// cannot be opened.
void RunStartup(TFEinst& einst) {
    SettingsHooks& h = einst.hooks;
    if (h.init)
        h.init();
    ReadStartSettings(einst);
    einst.FormActivate();
    if (h.attachHistoryMenus)
        h.attachHistoryMenus();
    try {
        // Without a dbankExists hook the start counts as one without a database.
        if (h.dbankExists && h.dbankExists()) {
            if (h.openDBank)
                h.openDBank();
        } else {
            ui::interaction().showMessage(2, NoDatabaseMessage(einst.dbState()));
            if (h.validateDBList)
                h.validateDBList();
        }
    } catch (...) {
        // Whatever was opened is closed again; the program goes on without a database.
        try {
            // Closing has a try block of its own, because a second exception here would otherwise
            // skip the message below and leave RunStartup.
            if (h.closeDBank)
                h.closeDBank();
        } catch (...) {
        }
        ui::interaction().showMessage(2, CannotOpenDatabaseMessage(einst.dbState()));
    }
}

}  // namespace settings
