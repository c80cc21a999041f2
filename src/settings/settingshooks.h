#pragma once
// What the settings need from windows and tables that other parts of the program own: the
// main window, the family database, the preview, the query expert, the data exchange and
// checks windows, the map viewer. Each is a plain function the owner sets when it exists;
// an unset hook is skipped (or answers false / nothing), so the options can be read,
// changed and stored with no window and no database at all.

#include <QRect>
#include <QString>
#include <functional>

class TFenstList;

namespace settings {

struct SettingsHooks {
    // ---- main window
    std::function<void()> init;                // TFormA.Init: program folder, limits, today
    std::function<bool()> dbankExists;         // TFormA.DBankExists
    std::function<void()> openDBank;           // TFormA.OpenDBank
    std::function<void()> closeDBank;          // TFormA.CloseDBank
    std::function<void()> validateDBList;      // TFormA.ValidateDBList
    std::function<void()> attachHistoryMenus;  // the three history lists to their menus
    std::function<QRect()> mainWindowGeometry;              // x = left, y = top
    std::function<void(const QRect&)> setMainWindowGeometry;
    std::function<QString()> kekuleTableBoxText;            // text of the combo KekTabBox
    std::function<void(bool)> applyShowHints;               // the application shows hints
    std::function<void(bool)> applyAutoEdit;                // auto-edit of the main data sources
    std::function<void(bool readOnly)> setLinkColumnsReadOnly;  // grid columns PNM, PNF, PNV, EN, PN
    std::function<void(bool editable)> setLinkFieldsEditable;   // EditVater, EditMutter
    std::function<void()> displayPerson;                    // TFormA.DisplayPerson
    std::function<bool()> checkArchivGesetz;                // the shown person is free by archive law
    std::function<void(bool visible, bool green)> showArchiveLamp;
    std::function<void()> addShownPersonToHistory;          // TFormA.AddToPersList
    std::function<int(double)> kekuleGeneration;            // TFormA.Gen
    std::function<QString()> eventExample;                  // TFEinst.BuildEventExample (needs Ahnen.db)
    std::function<int()> researcherFieldWidth;              // width of Ahnen.db's "Forscher", 0 = closed

    // ---- recent-items lists kept in a settings section (owned by their windows): the
    // person history, the recent databases, the documents of the source-file window
    TFenstList* personHistory = nullptr;
    TFenstList* databaseList = nullptr;
    TFenstList* documentList = nullptr;

    // ---- other windows
    std::function<void()> loadSignatureCaptions;           // TFAhnL.LoadSignatureCaptions
    std::function<void()> previewPerson;                   // TFAhnL.PreviewPersonText (button VorschauBtn)
    std::function<bool()> placesHaveCoordinates;           // Orte.db has the field "gLaenge"
    std::function<bool()> reloadPlacesHaveCoordinates;     // so has the regional reload table
    std::function<void(const QString&)> setPlacesReloadTableName;  // TFFOrt's table "N1Name"
    // A reload folder was chosen: the reload table bound to another folder is closed, bound
    // to the new one and opened again (the regional places table, the name reload table).
    std::function<void(const QString& folder)> placeReloadFolderChanged;
    std::function<void(const QString& folder)> nameReloadFolderChanged;
    std::function<void()> restoreListTemplates;            // TFEinst.RestoreListTemplates
    std::function<void()> refreshListTemplateCounts;       // entry counts of both templates
    std::function<void()> loadPlaceList;                   // TFAbfr.LoadPlaceList(OrtFileN), OrteGrpChange
    std::function<void()> proposeArchiveNames;             // TFDExch.ProposeArchiveNames, empty edits only
    std::function<void()> periodicBackupClick;             // TFDExch.mPeriodClick
    std::function<void(const QString&)> loadErrorFile;     // TFCheck.ComboBox1Change
    std::function<void()> closeMapViewer;                  // MapEditChange
    std::function<void()> refreshMapList;                  // FillBtnClick
    std::function<bool()> statisticsWindowsOpen;           // the statistics windows exist
    std::function<void()> writeRelationDefinitions;        // relation grids to their files, menus
    // The relation definitions now stand in these two files: rebuild the relation kinds and
    // their menus from them (TFormA.InitVerbundMenus).
    std::function<void(const QString& personFile, const QString& marriageFile)> relationDefinitionsChanged;
};

}  // namespace settings
