#pragma once
// The state of the open family database that the settings files keep between runs: its
// folders, the person shown, the Kekule table in use, whether it is marked open. Folder
// values always end with "/". The settings dialog's option store is bound to the state of
// the program's database, so reading and writing the settings files reads and writes it.

#include <QString>

namespace familydb {

struct DatabaseState {
    QString DatabaseDir;     // the family tables
    QString LookupDir;       // the lookup tables
    QString PlaceReloadDir;  // reload tables of places
    QString NameReloadDir;   // reload tables of names, occupations, causes ...
    int CurrentPN = 1;       // the person shown
    QString KekTableName = QStringLiteral("Kekule.db");  // the Kekule table in use
    bool DBStatus = false;          // open (also marked in its settings file)
    bool DatabaseOpening = false;   // set while the database is being opened
    // Set when the database was created, so that reading its settings keeps the media folders.
    bool KeepMediaFolders = false;
    // A list template was changed and not saved (the end of a run and the opening of another
    // database warn).
    bool AncestorTemplateChanged = false;
    bool DescendantTemplateChanged = false;

    // Files and folders last used with this database (its settings file, section "Files").
    QString ImpFileN;      // the GEDCOM file last imported
    QString Autogen;       // folder of generated output files
    QString BildListPath;  // folder of picture lists
    QString NFBaumPath;    // folder of HTML descendant trees
    QString ATBaumPath;    // folder of HTML ancestor trees
    QString GraphVizPath;  // folder of relationship chart files
    QString ImpName;       // source folder of the last own-format import
    QString ExpName;       // target folder of the last own-format export
    QString ExtTabName;    // the external table last viewed
    // The current result table: the table the last search wrote or the list table chosen
    // last. Kept with its database only: a table of another database, whose person numbers
    // mean other persons, is never offered after a switch or a new start.
    QString DestFileN;
    QString SrcFileN;      // the source table last used by queries
    QString SQLName;       // the SQL file last used by the editor
    QString Deltxt;        // start folders of the delete-or-rename dialogs by file kind
    QString Delrtf;
    QString Delged;
    QString Deldb;
    QString Deldbf;
    QString LstFPath;      // list templates: folder and file of the ancestor and the descendant template
    QString LstFileN;
    QString LstFPath2;
    QString LstFileN2;
    QString OptFPath;      // option files: folder and the file last used
    QString OptFileN;
    QString MapOptFPath;   // map series files
    QString MapOptFN;
    QString SortFPath;     // sort files of the query expert
    QString SortFileN;
    QString OrtFPath;      // place list files of the query expert
    QString OrtFileN;
    QString FOKODir;       // folder of the researcher-contact export (kept in "DataExchange")
};

// What the person page is doing with the open database: the relative being inserted and
// the Kekule numbers the person shown and the next person get. Not kept between runs.
struct EditingState {
    double CurrentKekule = 0;  // the Kekule number of the person shown
    double NextKekule = 0;     // the number the next person shown gets (a step or a new relative)
    int NewRelativeKind = 0;   // 1 father, 2 mother, 3 partner, 4 child, 5 sibling, 6/7 connected, 8 single
    bool InsertPending = false;  // a new relative is being typed
};

}  // namespace familydb
