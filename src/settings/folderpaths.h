#pragma once
// Paths in the settings file of a database folder. A database folder travels: it is copied
// to another account, moved, restored elsewhere. Its settings file therefore holds a path
// inside the folder relative to the folder and no path outside it. A path outside belongs
// to the account that chose it (an output folder, a picture folder, a backup archive): it
// is kept in that account's own file of database paths, under the database folder's name,
// so that the same account finds it again and no other account ever reads or writes there.
//
// Reading takes a relative path from the folder the file lies in. An older settings file
// holds absolute paths: one inside the folder is taken as it is, one leading outside is
// dropped to its default.

#include <QString>

#include <functional>

namespace settings {

class IniFile;
class OptionStore;
struct OptionDef;

// The account's file of the paths that lie outside its database folders.
QString databasePathsFile();

// The form a path takes in the settings file of `folder`: relative to the folder ("./" for
// the folder itself, a folder keeping its closing "/"); a null string when the path lies
// outside the folder.
QString pathInFolderFile(const QString& path, const QString& folder);
// The path a value of the settings file of `folder` stands for: a relative value below the
// folder, an absolute one as it is when it lies inside; a null string when it leads
// outside the folder (also through ".."), and for a value with a drive letter.
QString pathFromFolderFile(const QString& stored, const QString& folder);

// Before the settings file of `folder` is saved: its path options become relative, those
// outside the folder leave it for the account's file (a value equal to its default is kept
// nowhere, nor one the file does not hold). `only`, when given, names the options the
// caller wrote; the others stay as they are. False (after the message "Schreibfehler: ")
// when the account's file could not be written.
bool keepPathsInsideFolder(const OptionStore& store, IniFile& ini, const QString& folder,
                           const std::function<bool(const OptionDef&)>& only = {});
// After the settings file of `folder` was read into `ini` (in memory): its path options as
// absolute paths, those leading outside removed; with `withAccountPaths` the account's own
// paths for this folder fill the options the file does not hold.
void resolveFolderPaths(const OptionStore& store, IniFile& ini, const QString& folder, bool withAccountPaths);

}  // namespace settings
