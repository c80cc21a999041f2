#pragma once
// File and folder services: the search for a file below a folder, the search for external
// programs, copying and deleting many files, unique file names, path texts for display,
// tab-separated list files, the names of rendered relationship charts, style sheets with the
// files they reference, and copying template text into a report up to a marker line.
//
// Folders are given with or without a trailing "/" ("\" is accepted as a separator in names
// that come from data written on Windows). Routines that return a folder end it with "/".
// File names are matched without regard to case, as the data's original file system did.
//
// Safety: names from data never leave the folder they are looked up in (absolute names and
// ".." are refused); bulk deletions refuse an empty path and the file-system root and never
// follow a link out of the named folder.

#include <QString>
#include <QStringList>

class QTextStream;

// True for a plain file, also behind a link. A FIFO, a device or a socket would block or
// never end when read: a source that is not a plain file is refused before it is opened.
bool IsRegularFile(const QString& path);

// True when the file name matches the mask: "*" any run, "?" one character, without regard
// to case ("*.*" matches every name; "name.*" also matches "name" without extension).
bool MatchesFileMask(const QString& name, const QString& mask);

// Appends the names of the folder's subfolders (not "." and "..", not links) in name order
// and returns their number.
int ListSubfolders(const QString& folder, QStringList& list);

// The file of this name in the first of the folders that holds it, the name compared without
// regard to case (the user's own copy is looked for before the shipped one); empty folders
// are passed over; empty when none holds it.
QString FindFileInFoldersNoCase(const QStringList& folders, const QString& name);
// A data file of the program: the user's copy in `userDataDir` before the shipped one in
// `programDir` + "AF_Daten".
QString FindDataFileNoCase(const QString& userDataDir, const QString& programDir, const QString& name);

// The full path of the first file of this name in the folder or below it, depth first (the
// folder's own files, then its first subfolder and all below it, then the second ...); empty
// when none. The name may be a relative path ("Bilder/a.jpg") or a mask with "*" and "?".
// The tree is indexed once and the index reused: a hit is checked to still exist, and the
// folders are checked for changes at most once per recheck interval (see below), so calling
// it once per person of a large report stays cheap.
QString FindFileInPaths(const QString& name, const QString& folder);
// Drops the cached index of a folder tree (all trees for an empty folder); for code that has
// just written into a media folder and must find the new file at once.
void InvalidateFileSearchIndex(const QString& folder = QString());
// How often (milliseconds) a cached tree is checked for changed folders; 0 checks on every
// call. Returns the previous interval.
int SetFileSearchRecheckInterval(int milliseconds);

// The full path of an external program (a name such as "dot.exe" is also tried without
// ".exe"): the program folder, then the search path. Empty after a message when not found.
QString FindProgram(const QString& programName);

// Appends source paths (and, with targets, the matching target paths) of the files of the
// source folder that match one of the blank-separated masks; recursive: also of every
// subfolder whose name does not begin with a point.
void CollectFilesByMask(const QString& sourceFolder, const QString& targetFolder,
                        const QString& masks, bool withTargets, bool recursive,
                        QStringList& sources, QStringList& targets);
// Copies the matching files (creating target folders as needed, replacing existing
// copies). Returns true when every file was copied.
bool CopyFilesViaShell(const QString& sourceFolder, const QString& targetFolder,
                       const QString& masks, bool recursive);
// Deletes all files of the folder (and of its subfolders when recursive); without
// `noConfirmation` the user is asked first. Returns true when every file was deleted.
bool DeleteFilesViaShell(const QString& folder, bool recursive, bool noConfirmation);
// Deletes every file of the folder that matches the mask; files that cannot be deleted are
// skipped. Returns the number of deleted files.
int DeleteFilesByMask(const QString& folder, const QString& mask);
// Deletes the matching files of the folder and of each direct subfolder whose name matches
// the mask, then removes those subfolders when they are empty. A folder that is a link is
// not followed: nothing is deleted through it.
void DeleteFolderTree(const QString& folder, const QString& mask);
// Removes the folder with everything in it, never following a link: a link (to a file or
// a folder) is removed as a link and what it points to stays; when `folder` itself is a
// link, only the link goes. True when nothing is left.
bool RemoveFolderTree(const QString& folder);
// Removes everything inside the folder the same way and keeps the folder itself (a folder
// that is a link is left alone). True when the folder is empty afterwards.
bool EmptyFolderTree(const QString& folder);
// Deletes every file of the path's folder with the same base name and any extension
// ("Personen.db" also deletes "Personen.px"); a path without extension deletes nothing.
void DeleteFilesWithBaseName(const QString& path);
// Appends the names of all "*.db" files of the folder.
void ListDbTables(const QString& folder, QStringList& list);

// With `enabled`, a file name that does not exist in the folder, made by putting a number
// before the first "_" (or the extension); empty when 1000 numbers did not give a free name.
// Without `enabled` the name unchanged.
QString UniqueFileName(const QString& folder, const QString& fileName, bool enabled);
// The suffix inserted before the extension unless the name already holds suffix + ".".
QString InsertBeforeExtension(const QString& fileName, const QString& suffix);
QString StripExtension(const QString& fileName);
// The folder of an existing file, or the text itself; ending with "/" when not empty.
QString FolderOfPath(const QString& path);
// The folder when the file is there, else the folder of the file found below the root, else
// the folder.
QString LocateFileFolder(const QString& fileName, const QString& folder, const QString& root);
// A path for display, folders in the middle replaced by "..": the path from its fourth-last
// separator on (when that stands after position 6), then from the third-last and the
// second-last while the result is longer than 60 characters.
QString ShortenPathForDisplay(const QString& path);
// A table caption without ".db" and without a leading "@" word, trimmed.
QString TableNameFromText(const QString& caption);

// Loads a tab-separated list file into the list. Mode 0 and 2: the first column; mode 1:
// country codes (code " - " name); mode 3: the second column without consecutive repeats.
// False (after a message) when the file is missing or a country code is too long.
bool LoadTabColumnList(const QString& fileName, QStringList& list, int mode);

// Fills `charts` with the "*.pdf" files of the folder (sorted) and `persons` with the person
// named in each chart's ".gdot" file; charts without such a file or name are left out.
// Returns the number of charts.
int ListGraphPersons(const QString& folder, QStringList& charts, QStringList& persons);

// Copies a style sheet into the target folder (replacing a copy there) and every file its
// url(...) references name. Only plain relative names inside the sheet's folder are copied.
// Returns false when the sheet itself could not be copied.
bool CopyFileWithUrlRefs(const QString& styleSheetPath, const QString& targetFolder);
// The same; the middle argument (a folder some callers pass) is not read.
bool CopyFileWithUrlRefs(const QString& styleSheetPath, const QString& unusedFolder,
                         const QString& targetFolder);

// Copies lines of the input into the output until a line holds the marker. That line is not
// written: its first marker is replaced by the replacement and it stays in `line` for the
// caller. Returns true when the marker was found; without it the whole input is copied and
// `line` is left empty. The caller empties `line` before the first call.
bool CopyLinesUntilMarker(const QString& marker, const QString& replacement, QTextStream& input,
                          QTextStream& output, QString& line);
