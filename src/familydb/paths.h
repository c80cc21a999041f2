#pragma once
// Where the program finds its shipped data and where it writes on Linux.
//
// - ProgramDir: the folder holding AF_Daten/ and AF_Texte/: the environment variable
//   VORLIND_PROGRAM_DIR, else the build tree's copy of data/, else the installed share
//   folder beside the executable (../share/vorlind/).
// - The temporary folder: one per running program below the user's cache folder
//   (~/.cache/Vorlind/AF_Temp-<pid>/), never in the program folder and never shared.
// - The default database folder: "Vorlind_Daten/AF_DBank/" in the home folder.
// - The user's data folder (~/.local/share/Vorlind/): what the user makes (reports, charts,
//   sites, generated lists) goes there by default, in the layout of the program folder
//   ("AF_Texte/Auto_gen/", "AF_HTML/"); the program folder itself is never written.

#include <QString>

namespace familydb {

// Adds a trailing "/" when missing (an empty text stays empty).
QString withSlash(const QString& folder);

// The program's data folder as described above, ending with "/".
QString locateProgramDir();

// "~/Vorlind_Daten/AF_DBank/".
QString defaultDatabaseDir();

// "~/.local/share/Vorlind/" (XDG_DATA_HOME respected), a clean absolute path ending with "/".
QString userDataDir();

// The default folder of generated files: userDataDir() + "AF_Texte/Auto_gen/".
QString defaultOutputDir();
// The default folder of web sites: userDataDir() + "AF_HTML/".
QString defaultSiteDir();

// The temporary folder of this process (created on first call), ending with "/".
// Folders of programs that no longer run are removed on the first call.
QString processTempDir();

// Removes this process's temporary folder (at program end).
void removeProcessTempDir();

}  // namespace familydb
