#pragma once
// The running program's context: where its shipped files lie, its name and version, its own
// temporary folder, the lists it builds from its data files at start, and what the picture
// viewer and the person-table choices remember. One object per program, filled by the
// start-up (the main window's, a headless run's, a benchmark's or a test's) and read through
// Program(). Folder values end with "/". The open database's folders and state belong to the
// database object (FamilyDatabase::state()), its editing state to FamilyDatabase::editing().

#include <QString>
#include <QStringList>
#include <array>

struct ProgramContext {
    // ---- folders and names
    QString ProgramDir;    // holds AF_Daten/ and AF_Texte/; read-only
    QString ProgramDrive;  // the root of ProgramDir's file system ("/" on Linux)
    QString ProgramTitle;  // the program's name as shown in captions
    QString ProgramVersion = QStringLiteral("15.0");
    QString TempDir;       // this running program's own temporary folder
    int CurrentYear = 0;   // the year of today, set at start
    // Windows are scaled to the screen: the program setting "DoScale", or a screen of more
    // than 96 dots per inch (set by the main window's start).
    bool ScalingOn = false;

    // ---- the picture viewer's last state (kept in the settings files)
    QString PictureListFile;
    QString CurrentPictureName;
    QString CurrentPictureDir;
    QStringList PictureList;       // picture file names, without folders
    QString PictureCaptionPrefix;  // "Album: " for a loaded or saved list, else empty
    bool SinglePictureMode = true; // true: the caption shows no position in the list
    int PictureIndex = 0;

    // The person table last chosen by a command that reads its persons from a table (the map
    // window's persons' places, the web maps "aus Abfrage-Tabelle"); it presets the next choice.
    QString LastPersonTable;

    // The link to the historical gazetteer written into HTML output.
    QString GovLinkPrefix;  // "GOV-Id: <a href=" + the gazetteer's item page + "?id="
    QString GovLinkTitle;   // " title='Link zum GOV'>"

    // ---- lists built from the program's data files at start
    QStringList SystemTables;
    QStringList ToolWindowNames;
    QStringList UnionKinds;
    QStringList UnionKindNames;
    QStringList PeriodKinds;
    std::array<QStringList, 4> TagShortForms;
    QStringList SmallLetterWords;
    QStringList ExclusionList;
    QStringList KekuleTables;

    // Media extension lists (lower case with a leading point; PictureExtensions upper case).
    QStringList PictureExtensions;
    QStringList ExtraPictureExtensions;
    QStringList AudioExtensions;
    QStringList VideoExtensions;
    QStringList DocumentExtensions;
    QStringList OtherExtensions;
};

// The running program's context.
ProgramContext& Program();
