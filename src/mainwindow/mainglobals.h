#pragma once
// Program-wide values of the main window that the settings files read and write: the four
// folders of the open database, the program folder, the current person, the database
// state and the picture viewer's last place. The main window and the database opening
// set and read them; the settings readers fill them at start and at every opening.

#include <QString>

// Folders, each with its trailing "/".
inline QString ProgramDir;      // holds AF_Daten/ and AF_Texte/
inline QString DatabaseDir;     // the family tables
inline QString LookupDir;       // the lookup tables
inline QString PlaceReloadDir;  // reload tables of places
inline QString NameReloadDir;   // reload tables of names, occupations, causes ...

inline int CurrentPN = 1;         // the person shown
inline QString KekTableName = QStringLiteral("Kekule.db");
inline bool DBStatus = false;     // the database is open (also marked in its settings file)
inline bool DatabaseOpening = false;  // set while a database is being opened

// The picture viewer's last state.
inline QString PictureListFile;
inline QString CurrentPictureName;
inline QString CurrentPictureDir;
