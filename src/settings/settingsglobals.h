#pragma once
// Program-wide values that come from the settings files or are derived from options of the
// settings dialog. The settings readers set them; many subsystems read them.

#include "familydb/programcontext.h"

#include <QString>
#include <array>

// ---- program settings file, start options without a control
inline bool ScalingOn = false;        // windows are scaled to the screen
inline double DisclaimerDate = 0;     // day number of the last confirmed disclaimer, 0 = never
inline double OutputHintDate = 0;     // day number of the last dismissed output-file hint
inline bool mBildvorMemo = false;     // media before the notes in person entries
inline bool noQuZdrag = false;        // no drag from the sources field of the main window
inline bool ExulB = false;            // bracketed italic sources line, special clan layout
inline bool Folge1 = true;            // media early in the person entry
inline bool EinrK1 = true;            // children lines as hanging-indent paragraphs
// The five size words of report text; the first three are kept in the program settings.
inline std::array<QString, 5> ReportFontSizes{QStringLiteral("\\fs14"), QStringLiteral("\\fs16"),
                                              QStringLiteral("\\fs18"), QString(), QString()};

// ---- database settings file, section "Files": files and folders last used
inline QString ImpFileN;      // the GEDCOM file last imported
inline QString Autogen;       // folder of generated output files
inline QString BildListPath;  // folder of picture lists
inline QString NFBaumPath;    // folder of HTML descendant trees
inline QString ATBaumPath;    // folder of HTML ancestor trees
inline QString GraphVizPath;  // folder of relationship chart files
inline QString ImpName;       // source folder of the last own-format import
inline QString ExpName;       // target folder of the last own-format export
inline QString ExtTabName;    // the external table last viewed
inline QString DestFileN;     // the result table last used by queries
inline QString SrcFileN;      // the source table last used by queries
inline QString SQLName;       // the SQL file last used by the editor
inline QString Deltxt;        // start folders of the delete-or-rename dialogs by file kind
inline QString Delrtf;
inline QString Delged;
inline QString Deldb;
inline QString Deldbf;
inline QString LstFPath;      // list templates
inline QString LstFileN;
inline QString LstFPath2;
inline QString LstFileN2;
inline QString OptFPath;      // option files: folder and the file last used
inline QString OptFileN;
inline QString MapOptFPath;   // map series files
inline QString MapOptFN;
inline QString SortFPath;     // sort files of the query expert
inline QString SortFileN;
inline QString OrtFPath;      // place list files of the query expert
inline QString OrtFileN;
inline QString FOKODir;       // folder of the researcher-contact export

// ---- generation limits and choices last used by the windows that offer them
inline int BS_stamm = 0;
inline int BS_maxGen = 4;
inline int AT_maxGen = 9;
inline int ATA_maxGen = 10;
inline int HtmAT_maxGen = 8;
inline int HtmATSatz_maxGen = 15;
inline int HtmNF_maxGen = 5;
inline int HtmNFSatz_maxGen = 8;

// Set when a new database was created, so that the next reading keeps the media folders.
inline bool KeepMediaFolders = false;

// ---- derived from options by their handlers
inline QString Zbest2;                   // burial and marriage signs to restore when the
inline QString Zverh2;                   // Unicode signs are switched off again
