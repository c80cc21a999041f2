#pragma once
// Process-wide values of the program and its main window: the program folder, the program's
// own lists and the person page's editing state. The open database's folders and state
// belong to the database object (FamilyDatabase::state()). Folder values end with "/".

#include "common/datevalue.h"

#include <QString>
#include <QStringList>
#include <array>

// ---- values the settings files read and write

inline QString ProgramDir;      // holds AF_Daten/ and AF_Texte/

// The picture viewer's last state.
inline QString PictureListFile;
inline QString CurrentPictureName;
inline QString CurrentPictureDir;

// ---- folders of the open database and of the program
inline QString ProgramDrive;    // the root of ProgramDir's file system ("/" on Linux)
inline QString ProgramTitle;    // the program's name as shown in captions
inline QString ProgramVersion = QStringLiteral("15.0");
inline QString TempDir;         // this running program's own temporary folder

// ---- the open database
inline int CurrentYear = 0;

// ---- the person page
inline double CurrentKekule = 0;
inline double NextKekule = 0;
inline int NewRelativeKind = 0;  // 1 father, 2 mother, 3 partner, 4 child, 5 sibling, 6/7 connected, 8 single
inline int EditMode = 1;         // 1 "neu als", 2 "zuordnen als", 4 "lösen zu"
inline bool ToolWindowsMayClose = false;
inline bool DisplayRunning = false;
inline bool InsertPending = false;

// ---- the person table last chosen by a command that reads its persons from a table (the
// map window's persons' places, the web maps "aus Abfrage-Tabelle"); it presets the next choice
inline QString LastPersonTable;

// ---- the link to the historical gazetteer written into HTML output
inline QString GovLinkPrefix;  // "GOV-Id: <a href=" + the gazetteer's item page + "?id="
inline QString GovLinkTitle;   // " title='Link zum GOV'>"

// ---- program-wide lists built when the main window is created
inline QStringList SystemTables;
inline QStringList ToolWindowNames;
inline QStringList UnionKinds;
inline QStringList UnionKindNames;
inline QStringList PeriodKinds;
inline std::array<QStringList, 4> TagShortForms;
inline QStringList SmallLetterWords;
inline QStringList ExclusionList;
inline QStringList KekuleTables;

// Media extension lists (lower case with a leading point; PictureExtensions upper case).
inline QStringList PictureExtensions;
inline QStringList ExtraPictureExtensions;
inline QStringList AudioExtensions;
inline QStringList VideoExtensions;
inline QStringList DocumentExtensions;
inline QStringList OtherExtensions;

