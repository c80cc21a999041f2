#pragma once
// The settings files: the program settings file (window, folders, recent databases, start
// options, presets), the database settings file of each database folder (the database's
// state and almost every option), option files of the display options, and the start-up
// sequence that reads them.
//
// Every writer builds the whole file in memory and replaces the old file in one step, so a
// failing write leaves the previous file as it was; the failure is shown as
// "Schreibfehler: " with the file's path.

#include "familydb/databasestate.h"

#include <QString>
#include <QStringList>

class TFEinst;

namespace settings {

class IniFile;
class OptionStore;

// ---- program settings file ("Vorlind.ini" in the user's settings folder)

// The setting "DoScale"; missing file or key: false.
bool ReadScalingSetting();
// Reads window geometry, folders, recent databases, presets and start options. Creates the
// default database folder when the database folder is that default.
void ReadStartSettings(TFEinst& einst);
// Writes the same; false (after the message) when the file could not be written.
bool WriteStartSettings(const TFEinst& einst);
// The start-up sequence after all windows exist: main window reset, start settings, the
// settings dialog's activation, the history menus, then the database of the last run.
void RunStartup(TFEinst& einst);
// The text shown when the folders hold no database, and when opening failed.
QString NoDatabaseMessage(const familydb::DatabaseState& st);
QString CannotOpenDatabaseMessage(const familydb::DatabaseState& st);

// The recent-databases entry of the sample database.
QString SampleDatabaseEntry();

// ---- database settings file ("Vorlind.ini" in the database folder)

// Reads the database folder + fileName into options and globals ("FXXXXXX.ini", which is never
// written, gives every setting its default).
void ReadSettings(TFEinst& einst, const QString& fileName);
// Writes the settings into folder + "Vorlind.ini" (folder ends with "/"); withDbState adds
// the current person, the open mark, the files last used and the active pages. Always
// writes the program settings file first. A missing folder writes nothing. False when a
// file could not be written.
bool WriteSettings(TFEinst& einst, const QString& folder, bool withDbState);
void EraseSettingsSections(IniFile& ini);
// Writes only "Parameters"/"DBStatus" of the open database's settings file.
void WriteDBStatus(const familydb::DatabaseState& st);

// ---- blocks shared by several files

// The display options (section "Einstellungen" of the database settings and option files).
void WriteDisplayOptions(const TFEinst& einst, IniFile& ini);
void ReadDisplayOptions(TFEinst& einst, const IniFile& ini);
// The same into a store alone: no handler or rule runs (a run without the settings dialog).
void ReadDisplayOptions(OptionStore& store, const IniFile& ini);
// The map series (section "Karten").
void WriteMapSeries(const TFEinst& einst, IniFile& ini);
void ReadMapSeries(TFEinst& einst, const IniFile& ini);
// The presets of new persons ("Vorbel<column>_<row>" and "mJedMal").
void WritePresets(const TFEinst& einst, IniFile& ini);
void ReadPresets(TFEinst& einst, const IniFile& ini);
QStringList BuiltInPresetMarks();  // 7 columns x 16 rows, column by column
int PresetCell(int column, int row);  // index into the preset list, columns 1..7, rows 1..16
// Data exchange, backup and check settings.
void WriteExchangeSettings(const TFEinst& einst, IniFile& ini, bool withDbState);
void ReadExchangeSettings(TFEinst& einst, const IniFile& ini);
void WriteCheckSettings(const TFEinst& einst, IniFile& ini);
void ReadCheckSettings(TFEinst& einst, const IniFile& ini);
// Archive names and the dates of the last backup and restore, written at once after a
// backup or restore run. False (the old file kept, the reason in *reason) when the database
// settings file cannot be written: a read-only folder, a link under its name, a full disk.
bool WriteArchiveCounters(const TFEinst& einst, QString* reason = nullptr);

}  // namespace settings
