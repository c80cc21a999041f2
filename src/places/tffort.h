#pragma once
// The regional places reload window "Nachladen: <table>". It owns the reload table component
// FOrtTab (the regional places reload table in use, "Deutschland.db" unless the settings
// name another), shows the result of a search with its indicator panel, and takes a place
// over into the places table.

#include "places/reloadsearch.h"

#include "commonwin/tablebrowse.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class TFOrt;
namespace familydb { class FamilyDatabase; }
namespace db { class Table; }
namespace ui { class DataSource; class DBGrid; }

class TFFOrt : public QWidget {
    Q_OBJECT
public:
    explicit TFFOrt(QWidget* parent = nullptr);
    ~TFFOrt() override;

    db::Table* FOrtTab = nullptr;

    // The open family database: its folder keeps the window's settings file VLNOrteNL.ini.
    void setDatabase(familydb::FamilyDatabase* database) { database_ = database; }

    // The places window whose table "Einfügen" adds to.
    void setPlacesWindow(TFOrt* places) { places_ = places; }
    // Shows the window right above the places window.
    void ShowAbovePlacesWindow(QWidget* placesWindow);
    // Colours the indicator with a search result (1 to 5) and sets its hint.
    void ShowResult(int result);
    // "Einfügen": the current place into the places table, with an empty status.
    void EinfuegenClick();
    // "GOV-Werte einfügen": id, coordinates and empty codes into the places window's record.
    void GovWerteClick();
    // Fills the table choice with the reload tables of the folder and opens the one in use
    // (switching to the first when it is gone), then shows what the table offers.
    void Activate();
    // The place reload folder changed: a table bound to another folder is closed, bound to
    // `folder` and opened again when it was open.
    void RebindReloadFolder(const QString& folder);
    // A table chosen in the list: opened in place of the one in use.
    void ChooseTable(const QString& name);
    // The place id of a place for the researcher export: in `table` when it has ids, else in
    // this window's table, else in the GOV extract VLN_OV2.db of the reload folder (then the
    // window's table in use).
    places::FokoIdLookup FindFokoIdByPlace(db::Table& table, const QString& ort, const QString& plz);
    // "Indizes neu erstellen".
    void RebuildIndexes();
    // "Kopieren" (tag 0), "Nat + PLZ + Ort + Zusatz" (1), "... + Terr" (2).
    void CopyToClipboard(int tag);
    void ReadSettings();
    void WriteSettings();

    // ---- browsing the table
    // The status bar: position, and the filter or order; the filter items' states.
    void ShowTableStatus();
    // A column title clicked: ordered by its field; a missing index is made as "Inx" + the
    // field name and the table stays opened exclusively.
    void SortByField(const QString& field);
    // "Suchen": find dialog with match case, in the first field of the order.
    void SuchBtnClick();
    // Filter "Setzen" (preset Ort='<current place>') and "Ändern" (preset the filter).
    void SetFilterFromUser(bool preset);
    void ClearFilter();
    // "Status löschen" (errors ignored).
    void StatLoeBtnClick();
    // "Gitter ausrichten": the saved grid layout is deleted and the columns fitted.
    void ResetGridLayout();
    void FitColumns();
    // The grid keys: Enter, Esc, F11; F12 in the columns Terr and Nat opens the list of
    // the program's territory or country abbreviations. True when the key acted.
    bool GridKey(int key);
    // "FOKO-Abkürzungen überprüfen" > "Staat" (tag 10), "Staat - Territorium" (11),
    // "Postleitzahl" (12): the abbreviation check over the reload table.
    void FokoAbkCheck(int tag);
    // "=>GOV": the GOV page of the current place's id, in the standard browser or (with "im
    // Vorlind-Browser") in the place search window.
    void GovLinkBtnClick();
    // The web and coordinate commands of the current reload record (tffortweb.cpp): the
    // coordinate window, typed coordinates, the map service, the chosen encyclopedia.
    void GeoBtnClick();
    void KoordBtnClick();
    void MapXBtnClick();
    void WikiBtnClick();
    // Shows or enables the place controls by what the table and the current place offer.
    void UpdatePlaceControls();
    // "online-Lexika/-Fachportale": the item checked (0-4) captions the web button.
    void ChooseLexicon(int index);
    int chosenLexicon() const;

    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QPushButton* SuchBtn = nullptr;
    QPushButton* KarteBtn = nullptr;      // "&Karte"
    QPushButton* MapXBtn = nullptr;       // "=>&MapX"
    QPushButton* GovLinkBtn = nullptr;    // "=>&GOV"
    QPushButton* OrtsSucheBtn = nullptr;  // "=>Or&tsSuche"
    QPushButton* WikiBtn = nullptr;       // "=>&Wikipedia"
    QPushButton* WebBtn = nullptr;        // "=>GenWiki" ... by the chosen lexicon
    QPushButton* GeoBtn = nullptr;        // "Koordinaten-Umrechnungen"
    QPushButton* KoordBtn = nullptr;      // "Eingabe Ortskoordinaten"
    QAction* StdBrowser = nullptr;        // "im Standard-Browser"
    QAction* VLNBrowser = nullptr;        // "im Vorlind-Browser"
    QAction* mMfOrte = nullptr;           // "mehrfache Orte anzeigen"
    QMenuBar* MainMenu1 = nullptr;

    QLabel* LED = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* GovBtn = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    bool reloadPositioned = false;

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString settingsPath() const;
    void updateControls();
    void buildMenu();
    void buildPlaceControls(class QHBoxLayout* row);
    void connectWebControls(QMenu* popup);
    void updateWebControls(bool onRecord, bool ids, double latitude, double longitude);
    int mapService() const;
    QAction* exact_ = nullptr;
    QString gridLayoutFile() const;
    QString currentColumnField() const;

    ui::DataSource* source_ = nullptr;
    familydb::FamilyDatabase* database_ = nullptr;
    bool activating_ = false;
    QPointer<TFOrt> places_;
    QMenu* optionsMenu_ = nullptr;
    QMenu* mapMenu_ = nullptr;
    QMenu* lexikaMenu_ = nullptr;
    QActionGroup* lexika_ = nullptr;
    QAction* statusClear_ = nullptr;
    QAction* filterSet_ = nullptr;
    QAction* filterChange_ = nullptr;
    QAction* filterClear_ = nullptr;
    QList<QAction*> coordinateQueries_;
    QAction* placeNameQuery_ = nullptr;
    QAction* postcodeQuery_ = nullptr;
    tablebrowse::ColumnSearch search_;
};
