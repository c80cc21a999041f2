#pragma once
// How the main window names a database folder: in its title bar and in the list of recent
// databases of the menu "Datei".

#include <QString>

// A database folder as the title bar shows it: whole while it fits, else "…" and its last
// folders; never a cut that reads as another path ("/../home/...").
QString DatabaseFolderCaption(const QString& folder);
// Whether two folder paths name the same folder (separators and "." parts aside).
bool SameFolder(const QString& a, const QString& b);
// The entry of the recent-databases list for a database and its lookup folder: the
// database folder alone when the lookup tables lie in it, else both joined by " | ".
QString DatabaseListEntry(const QString& databaseDir, const QString& lookupDir);
