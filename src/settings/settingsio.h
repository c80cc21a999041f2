#pragma once
// Reading and writing options of the catalogue in ini files, and the places of the files.

#include "settings/optioncatalogue.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TFEinst;

namespace settings {

class IniFile;
class OptionStore;

// Where the program keeps its own writable files. The settings folder holds the program
// settings file "Vorlind.ini" and the internet address table; the home folder holds the
// default database folder "Vorlind_Daten/AF_DBank/". Tests point both at a scratch folder.
struct SettingsPlaces {
    QString settingsDir;  // with trailing "/"; default ~/.config/Vorlind/
    QString homeDir;      // with trailing "/"; default the user's home folder
};
SettingsPlaces& settingsPlaces();
QString ProgramSettingsFile();   // settingsDir + "Vorlind.ini"
QString DefaultDatabaseDir();    // homeDir + "Vorlind_Daten/AF_DBank/"

// The folder part of a path with its trailing separator ("a/b/*.*" -> "a/b/").
QString FolderOf(const QString& path);
// A folder ending with "/" (empty stays empty).
QString WithTrailingSlash(const QString& folder);

// The read default of an option with its placeholders filled in: {ProgramDir},
// {UserDataDir} (the user's data folder, familydb::userDataDir), {DatabaseDir},
// {DefaultDatabaseDir}, {HeaderLine} ("© " and the researcher's name, else the account's),
// {opt:ID} (the current value of another option),
// {folder:ID} and {folderNoSlash:ID} (its folder part).
QString ResolveDefault(const TFEinst& einst, const QString& pattern);
QString ResolveDefault(const OptionStore& store, const QString& pattern);
// The same with the database folder and the values of other options given.
QString ResolveDefault(const QString& pattern, const QString& databaseDir,
                       const std::function<QString(const QString& id)>& valueOf);
// The user named in the copyright line "© <name>": the account's full name, else its login
// name (never the name of the home folder).
QString CopyrightUserName();
// The researcher's name from the data exchange's contact data ("Vorname Nachname"); empty
// while no surname is entered.
QString ResearcherName(const std::function<QString(const QString& id)>& valueOf);
QVariant ReadDefault(const TFEinst& einst, const OptionDef& def);
QVariant ReadDefault(const OptionStore& store, const OptionDef& def);

// One option: written under its key (and its second key), read with its read default.
// Reading sets the value as a settings reader does; callers hold a LoadingScope.
void WriteOption(const TFEinst& einst, IniFile& ini, int index);
void ReadOption(TFEinst& einst, const IniFile& ini, int index);
// The value ReadOption sets; none when the option is not read from files or a page name
// matches no page of its control.
std::optional<QVariant> OptionFileValue(const OptionStore& store, const IniFile& ini, int index);

// Every option of a storage place (lists excepted: their layouts are written by their
// owners). withDbState false leaves out the options kept only with the database state.
void WriteOptions(const TFEinst& einst, IniFile& ini, Store store, bool withDbState = true);
void ReadOptions(TFEinst& einst, const IniFile& ini, Store store);

}  // namespace settings
