#pragma once
// The raster map window "Landkarte" (TFKarte): shows one map of the maps folder, draws
// places, persons' places, a graticule and a scale bar on it, shows the coordinates under
// the mouse, selects areas with a rubber band, takes a clicked position over into the places
// table whose "Karte" button opened it, shows the names of the places under the mouse and
// writes text on the map. The drawing itself is RasterMap's; this window shows it and
// starts the work.

#include "maps/mapfiles.h"
#include "maps/mapreport.h"
#include "maps/rastermap.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace familydb { class FamilyDatabase; }
namespace db { class Table; }
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class TFOrt;
class TFFOrt;
class TFenstList;

namespace maps {

class MapView;
class TFPlattK;

// What the window needs of the parts of the program above the places: persons, their
// places and names, the report output. Unset links leave their items without effect.
struct MapWindowLinks {
    // The dated places of a person's life (date/label, coordinates), in date order.
    std::function<QList<LifePlace>(int pn)> lifePlaces;
    // Name and life dates of a person for the legend.
    std::function<QString(int pn)> legendText;
    std::function<int()> currentPerson;
    std::function<void(int pn)> showPerson;       // the main window shows the person again
    std::function<void()> disableDisplays;        // TFormA.DisableAnzeigen
    std::function<void()> enableDisplays;
    std::function<void(const QString&)> autoShowFile;  // a written text file, when automatic display is on
    std::function<void(bool visible)> mainStatusBar;   // the main window's status bar while a run draws
    MapReportSink report;
    // The clickable place map page of a places table (a file name ending in ".htm"); true
    // when written (the page is then opened).
    std::function<bool(RasterMap& map, const QString& pagePath, const QString& placesTablePath)> placeMapPage;
    // Fits the window to the screen once, as every window of the program is.
    std::function<void(QWidget* window)> scaleWindow;
    // Enters the window's name into the main window's list of open windows (or removes it).
    std::function<void(const QString& name, bool open)> windowListChanged;
};

// Which "Karte" button opened the map last: the places window, the reload places window or
// the coordinate window (which has no table).
enum class MapCaller { None, PlacesWindow, ReloadWindow, CoordinateWindow };

class TFKarte : public QWidget {
    Q_OBJECT

public:
    explicit TFKarte(familydb::FamilyDatabase& db, QWidget* parent = nullptr);
    ~TFKarte() override;

    static MapWindowLinks links;
    // The window's name in the main window's list of open windows.
    static inline const QString kWindowListName = QStringLiteral("Landkarte");
    // The places and reload places windows whose tables the map reads and writes.
    void setPlacesWindows(TFOrt* places, TFFOrt* reload);

    RasterMap map;
    MapWindowSettings windowSettings;
    MapCaller MapCallerButton = MapCaller::None;
    QString MapName;
    QString PlacesTablePath;
    QString AreaValue, AreaCountry;
    int CalibrationCount = 0;
    QList<TPunkt> calibrationPoints;
    MapNet savedNet;
    bool CancelRequested = false;
    double DisplayScale = 1;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the selection rectangle in picture pixels

    QString mapsFolder() const;

    // ---- files
    void LoadMap(const QString& path, bool show);
    void FitWindowToPicture();
    void RebuildMapMenu();
    void Laden1Click();
    void Speichern1Click();
    void Umbenennen1Click();
    void Laden2Click();
    void Speichernunter1Click();
    void KartMenuClick(const QString& name);

    // ---- drawing of single places (used by the places windows)
    void PrepareMapDisplay();
    int Lage(const QString& lonText, const QString& latText, const QString& name, bool circle);
    void ShowPlaceOnMap(const QString& lonText, const QString& latText, const QString& name);

    // ---- window handlers
    void ShowCursorCoordinates(int X, int Y, double lon, double lat);
    void ResetSelection();
    void StopPlaceNameHints();
    void ImagMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, QPoint picture);
    void ImagMouseMove(Qt::MouseButtons buttons, QPoint picture);
    void ImagMouseUp(Qt::MouseButton button, QPoint picture);
    void Lschen1Click();
    void Abbrechen1Click() { CancelRequested = true; }
    void grer1Click();
    void kleiner1Click();
    void Originalsize1Click() { FitWindowToPicture(); }
    void Texteintragen1Click();
    void OrtsNzeigenClick();
    void Nachschlagetabelle1Click(int tag);  // area filter on the lookup (1) or reload (2) table
    void setPointSize(int size);
    void setPointColour(int pictureIndex);
    void Schrift1Click();

    // ---- overlays
    void Nachschlagetabelle2Click(int tag);  // "Punkte aus"
    bool DrawTablePlaces(db::Table& table);
    void aktuellePerson1Click(int tag);
    void Gitternetz1Click(int tag);
    void Massstabsbalken1Click();

    // ---- calibration
    void ComputePointFile();
    void Eichpunkte1Click();

    // ---- output and derived maps
    void Ausgabe1Click();
    void Drucken1Click();
    void Kartenausschnitt1Click();
    void N1201Click(int percent);
    void Detailkarte1Click(int tag);
    void frPlattkarten1Click();

    // The window's items by component name (tests and door tables).
    QAction* item(const QString& name) const { return actions_.value(name); }
    QLabel* panel(int i) const { return panels_[i]; }
    MapView* view() const { return view_; }
    QMenu* popupMenu() const { return popup_; }
    // The text shown as hint of the place under the mouse (empty when none).
    QString hintText() const { return hint_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildMenus();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, std::function<void()> handler);
    void applyDisplaySettingsToMenus();
    void layoutStatus();
    void FormActivate();
    void setStatus(int i, const QString& text);
    void updateAreaItems();
    db::Table* placesTable() const;
    db::Table* reloadTable() const;
    bool ChoosePlacesTable(db::Table& table);
    QString ChooseFile(bool save, int filterIndex, const QString& path, const QString& title);
    void setFilterOn(db::Table& t, double lonA, double lonB, double latA, double latB);
    void writeWindowSettings();

    familydb::FamilyDatabase& db_;
    QPointer<TFOrt> places_;
    QPointer<TFFOrt> reload_;
    QPointer<TFPlattK> plattk_;
    MapView* view_ = nullptr;
    QMenuBar* menu_ = nullptr;
    QWidget* statusBar_ = nullptr;
    QLabel* panels_[4] = {};
    QProgressBar* PBar1 = nullptr;
    QMenu* Datei2 = nullptr;
    QMenu* popup_ = nullptr;
    std::unique_ptr<TFenstList> mapList_;
    QHash<QString, QAction*> actions_;
    QActionGroup* sizeGroup_ = nullptr;
    QString hint_;
    bool pointsFromPlacesTable_ = false;  // PointsTable is the places window's table
    bool noticeShown_[3] = {false, false, false};
    int resizing_ = 0;
};

}  // namespace maps
