// Interim link to the settings: the database settings file's person, open mark and Kekule
// table name, and an in-memory option store. Replaced by the settings store once merged.

#include "familydb/settingslink.h"

#include "familydb/globals.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QVariant>

namespace familydb::settingslink {

namespace {

// Created with its defaults on first use. The reference lets the setters below change the one
// shared store, which lasts as long as the process and is not written to a file.
QHash<QString, QVariant>& options() {
    static QHash<QString, QVariant> o{{QStringLiteral("MusikBox"), false}, {QStringLiteral("mWORD"), false},
                                      {QStringLiteral("GenBias"), 1},     {QStringLiteral("Zgeb"), QStringLiteral("*")},
                                      {QStringLiteral("Zgest"), QStringLiteral("+")},
                                      {QStringLiteral("Zverh"), QStringLiteral("oo")},
                                      {QStringLiteral("Zschei"), QStringLiteral("o|o")},
                                      {QStringLiteral("FDat"), QString()}, {QStringLiteral("FStat"), QString()}};
    return o;
}

bool keepMedia = false;

}  // namespace

void readSettings(const QString& fileName) {
    // The name is appended directly, so DatabaseDir has to be set beforehand and end with "/".
    QSettings ini(DatabaseDir + fileName, QSettings::IniFormat);
    // A missing file or key gives person 1, the mark false and the table Kekule.db, so a folder
    // without settings needs no special case.
    CurrentPN = ini.value(QStringLiteral("Parameters/PN"), 1).toInt();
    DBStatus = ini.value(QStringLiteral("Parameters/DBStatus"), false).toBool();
    KekTableName = ini.value(QStringLiteral("Files/KekTab"), QStringLiteral("Kekule.db")).toString();
    keepMedia = false;
}

// The folder is a parameter, so the current state can also be written to a folder other than
// DatabaseDir; it too has to end with "/". A folder that does not exist is passed over without a
// message.
void writeSettings(const QString& folder, bool withState) {
    if (!QFileInfo(folder).isDir())
        return;
    QSettings ini(folder + QStringLiteral("Vorlind.ini"), QSettings::IniFormat);
    if (withState) {
        ini.setValue(QStringLiteral("Parameters/PN"), CurrentPN);
        ini.setValue(QStringLiteral("Parameters/DBStatus"), DBStatus);
        ini.setValue(QStringLiteral("Files/KekTab"), KekTableName);
    } else {
        // Removing a group name takes all keys below it, including ones this code does not write.
        ini.remove(QStringLiteral("Parameters"));
        ini.remove(QStringLiteral("Files"));
    }
}

// Updates the open mark alone; the person and the Kekule table name in the file keep their stored
// values.
void writeDBStatus() {
    if (!QFileInfo(DatabaseDir).isDir())
        return;
    QSettings ini(DatabaseDir + QStringLiteral("Vorlind.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Parameters/DBStatus"), DBStatus);
}

bool readScalingSetting() { return false; }
void setKeepMediaFolders(bool on) { keepMedia = on; }

// A name that was never set gives an invalid QVariant, so the getters answer false, 0 or an empty
// text instead of failing.
bool optionChecked(const QString& name) { return options().value(name).toBool(); }
void setOptionChecked(const QString& name, bool on) { options()[name] = on; }
int optionInt(const QString& name) { return options().value(name).toInt(); }
QString optionText(const QString& name) { return options().value(name).toString(); }
// All getters and setters share one value per name, converted on reading: after
// setOptionText("GenBias", "3"), optionInt("GenBias") answers 3.
void setOptionText(const QString& name, const QString& text) { options()[name] = text; }
QString optionItemText(const QString& name) { return options().value(name).toString(); }
int generationOffset() { return options().value(QStringLiteral("GenBias")).toInt(); }

bool listTemplateChanged() { return false; }
void clearListTemplateChanged() {}
void resetReportState() {}
void closeReportFile() {}

}  // namespace familydb::settingslink

#include "familydb/paths.h"
#include "mainwindow/showmessage.h"
#include "mainwindow/tforma.h"

namespace familydb::settingslink {

void createSettingsWindow(QWidget*) {}

void runStartup(TFormA* main) {
    main->Init();
    // DBankExists() and OpenDBank() take no folder, so the four folder globals are filled before
    // either is called. Family and lookup tables share one folder here, and the reload folders lie
    // below ProgramDir.
    DatabaseDir = defaultDatabaseDir();
    LookupDir = DatabaseDir;
    // Creates the folder on a first start, when there is none yet.
    QDir().mkpath(DatabaseDir);
    PlaceReloadDir = ProgramDir + QStringLiteral("AF_Daten/AF_NLOrte/");
    NameReloadDir = ProgramDir + QStringLiteral("AF_Daten/AF_NLallg/");
    try {
        // Having no database is a normal case, not an error: the user is told how to open one and
        // the start goes on.
        if (main->DBankExists()) {
            main->OpenDBank();
        } else {
            ShowMessageKind(QStringLiteral("In den Verzeichnissen \r\n\r\n") + DatabaseDir + QStringLiteral("\r\n") +
                                LookupDir + QStringLiteral("\r\n\r\n") + QStringLiteral("gibt es keine Datenbank!") +
                                QStringLiteral("\r\n\r\n") + QStringLiteral("Öffnen Sie bitte über den Menüpunkt") +
                                QStringLiteral("\r\n") + QStringLiteral("Datei - Datenbank öffnen") +
                                QStringLiteral("\r\n") + QStringLiteral("eine existierende Datenbank."),
                            2);
            main->ValidateDBList();
        }
    } catch (const std::exception&) {
        // An exception can leave the database partly open, so it is closed before the message
        // appears. The exception ends here, and the program keeps running without a database.
        main->CloseDBank();
        // Names all four folders, since the exception's own text is not shown and a wrong path may
        // be in any of them.
        ShowMessageKind(QStringLiteral("Datenbank kann nicht geöffnet werden:\r\n\r\n") + DatabaseDir +
                            QStringLiteral("\r\n") + LookupDir + QStringLiteral("\r\n") + PlaceReloadDir +
                            QStringLiteral("\r\n") + NameReloadDir + QStringLiteral("\r\n\r\n") +
                            QStringLiteral("Überprüfen Sie \"Einstellungen | Verzeichnisse/Pfade\"\r\n") +
                            QStringLiteral("und wählen Sie \"Datei | DatenBank öffnen\""),
                        2);
    }
}

}  // namespace familydb::settingslink
