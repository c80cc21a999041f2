#pragma once
// The places window "Nachschlagen: Orte" over the places table Orte.db. A place field asks
// it to look a place string up; when the place is missing, or when the user asks with F12,
// the window appears on the nearest place with the looked-up text split into its parts
// (green when found, red when not). "OK" writes the chosen place back into the field that
// asked, keeping a "#" suffix. The window also browses the table: grid with its layout file,
// sorting by any column, search, filter, memo, keys, and its settings file VLNOrteDB.ini.
// It owns the places table, which the main window opens, closes, repoints and packs.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace familydb { class FamilyDatabase; }

namespace places {
// The items of the menu "online-Lexika/-Fachportale" of the places windows, and the caption
// of the web button for each (empty past the last).
QStringList LexiconNames();
QString LexiconCaption(int index);
}  // namespace places
using familydb::FamilyDatabase;
class QCheckBox;
class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class TFFOrt;
class TFGeo;
class TFWebBr;
namespace db { class Table; }
namespace ui { class DataSource; class DBGrid; class DBMemo; }

class TFOrt : public QWidget {
    Q_OBJECT
public:
    explicit TFOrt(QWidget* parent = nullptr);
    ~TFOrt() override;

    db::Table* OrtTab = nullptr;

    // The open family database (its folder keeps the window's files; its busy state quiets
    // the table's messages) and the reload window searched by "Nachladen".
    void setDatabase(FamilyDatabase* database);
    void setReloadWindow(TFFOrt* reload);

    // Writes a chosen place string into the field that asked; false when the field cannot
    // take it (the person table can not be put into edit state).
    using TargetWriter = std::function<bool(const QString& placeText)>;
    // The field that asks: its edit (for the old text and the "#" suffix) and how to write.
    void setLookupTarget(QLineEdit* edit, TargetWriter writer);
    // A target without an edit of its own (a grid cell): its text when the look-up began.
    void setLookupTarget(const QString& oldText, TargetWriter writer);
    void clearLookupTarget();

    // Looks the place up; shows the window next to `anchor` (when given) when the place is
    // missing or explicit is set.
    void LookUpPlace(const QString& placeString, bool explicitLookUp, QWidget* anchor = nullptr);
    // "OK": the current place into the field that asked, then the window closes.
    void OkBtnClick();
    // "Übernehmen": the looked-up text as a new place.
    void BitBtn1Click();
    // "Nachladen": the place in the regional reload table.
    void NachlBtnClick();
    // "Zugehörige Personen": the persons who use the current place, compared as the choice
    // "nur Ort", "Ort - Zusatz" or "Ort - (leer)" says.
    void BitBtn2Click();
    // Merges the places table at sourcePath into the open one (also the data exchange's
    // way to take another database's places over) and tells the counts.
    void MergePlacesTable(const QString& sourcePath);

    // Loads the grid layout from FOrtGrid.cfg of the database folder, or builds the default
    // columns, and fits their widths.
    void LoadGridLayout();
    void ShowTableStatus();

    // The text "OK" writes for the current record (display form, with postcode when
    // "Ort mit PLZ" is checked).
    QString CurrentPlaceText() const;

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QComboBox* Edit3 = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* NachlBtn = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Zugehörige Personen"
    QCheckBox* PLZBox = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // "zu benutzende Nachladetabelle"
    QLineEdit* SuchEdit = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBMemo* DBMemo1 = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    // "Dienste" > "Filter": "Setzen" while the table is not filtered, "Ändern" and "Aufheben"
    // while it is.
    QAction* FilterSetItem = nullptr;
    QAction* FilterChangeItem = nullptr;
    QAction* FilterClearItem = nullptr;

    // "FOKO-Abkürzungen überprüfen" > "Staat" (tag 0), "Staat - Territorium" (1),
    // "Postleitzahl" (2): the abbreviation check over the places table.
    void FokoAbkCheck(int tag);
    // "Ort kopieren", "Ort einfügen": the current place into the transfer file of places, and
    // the stored place as a new record (left in insert state for the user to complete).
    void CopyPlaceClick();
    void PastePlaceClick();
    // "GOV für diesen Ort" > "im Standard-Browser", "im Vorlind-Browser": each checks its item.
    void StdBrowserClick();
    void VLNBrowserClick();
    // "zu benutzende Nachladetabelle": lists the reload tables of the place reload folder,
    // the one in use chosen (FillReloadChoice); a choice switches the regional reload window
    // to that table (ComboBox1Click).
    void FillReloadChoice();
    void ComboBox1Click();
    // The grid keys: Enter, Esc, F11; F12 in the columns Terr and Nat opens the list of the
    // program's territory or country abbreviations. True when the key acted.
    bool GridKey(int key);

    QAction* StdBrowser = nullptr;  // "im Standard-Browser"
    QAction* VLNBrowser = nullptr;  // "im Vorlind-Browser"
    QAction* mMfOrte = nullptr;     // "mehrfache Orte anzeigen"
    // Set once the option menus were read from VLNOrteDB.ini.
    bool optionMenusRead_ = false;
    QPushButton* WebBtn = nullptr;  // "=>GenWiki" ... by the chosen lexicon

    // ---- coordinates, map links and web look-ups of the current place
    // "Koordinaten-Umrechnungen": the coordinate window for the current record.
    void KoordinatenUmrechnungenClick();
    // "Eingabe Ortskoordinaten": coordinates typed or pasted from the chosen map service.
    void EingabeOrtskoordinaten1Click();
    // An item of "Landkarten-Services" (its index) chooses the map service.
    void MapQuest1Click(int service);
    // "=> <service>": the current place at the chosen map service (or, with "mehrfache Orte
    // anzeigen" and Google Maps, its group of same-named places on the web map).
    void MapXBtnClick();
    // "=>&GOV": the GOV page of the current place's id.
    void ToGOVbtnClick();
    // The GeoNames look-ups by tag (kind * 10 + 1); 301-306 the cell editor's clipboard items.
    void OrtsSucheBtnClick(int tag);
    void PLZSucheBtnClick(int tag);
    // "=>Wikipedia" ...: the current place in the chosen encyclopedia or portal.
    void WikipediaArtikelzumOrt1Click();
    // A place name in encyclopedia or portal `lexicon` (0-4); the Bavarian portals ask first
    // when the territory is not Bavarian.
    void LexiconLookUp(int lexicon, const QString& ort, const QString& terr);
    // "GOV-Werte aus Orte-NL aktualisieren": mode 0 "alle", 1 "alle, ausgenommen
    // Status=manuell", 2 "nur wo gLaenge, gBreite=0", 3 "nur Foko-Id".
    void GOVBtnClick(int mode);
    // "Anzeigen in GoogleMaps" > "Orte" > "Alle Orte".
    void AlleOrteanzeigen1Click();
    // "Foko-Id gegen GOV im Internet überprüfen" > "Start", "Abbrechen".
    void Start1Click();
    void Abbrechen1Click();
    // The position of the current place for reports (" Lage: ...").
    QString PlacePositionText(bool rtf) const;
    // Shows and enables the controls the current record offers.
    void UpdatePlaceControls();
    // The place search window (made when needed).
    TFWebBr* PlaceSearchWindow();

    QPushButton* OrtsSucheBtn = nullptr;  // "=>Or&tsSuche"
    QPushButton* MapXBtn = nullptr;       // "=> Google Map&s" ...
    QPushButton* GOVBtn = nullptr;        // "=>&GOV"
    QAction* mOrtExakt = nullptr;         // "Ortsname exakt"
    QAction* OrtssucheberPLZ1 = nullptr;  // "Ortssuche über PLZ"
    QAction* Abbrechen1 = nullptr;        // "Abbrechen" of the GOV check
    QAction* KoordUmrechnung = nullptr;   // "Koordinaten-Umrechnungen"
    QAction* EingabeKoord = nullptr;      // "Eingabe Ortskoordinaten"
    QMenu* PopupMenu1 = nullptr;          // the grid's context menu
    // The GOV check run: places checked, places whose id differs, the differences.
    struct GovCheck {
        bool running = false;
        int checked = 0;
        int differing = 0;
        QStringList errors;
        qint64 startedMs = 0;
    } govCheck;

    bool positionedByLookUp = false;
    // The place name of the last look-up; the regional reload window searches it again
    // after switching tables.
    QString LastLookedUpPlace;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateFilterItems();
    void buildMenu(QMenuBar* bar);
    // The items of the coordinate, GOV, abbreviation, option, map and lexicon menus.
    void buildPlaceMenus(QMenuBar* bar, QMenu* services);
    void chooseLexicon(int index);
    int chosenLexicon() const;
    void setFound(bool found, bool hasText);
    void gridKey(int key);
    void sortByColumn(int column);
    void search();
    void filterSet(bool preset);
    void filterClear();
    void unusedPlaces(bool deleteThem);
    void replacePlace();
    void saveAs();
    void newTable();
    void importTable();
    void checkPlaceIds();
    void readWindowSettings();
    void writeWindowSettings();
    void saveGridLayout();
    QString databaseDir() const;
    QString gridLayoutFile() const;
    bool busy() const;
    void runGuarded(const std::function<void()>& work);
    // Shows another places table (`point` names it on the closed table); the grid takes the
    // column layout of that table anew.
    void switchTable(const std::function<void(db::Table&)>& point);

    ui::DataSource* source_ = nullptr;
    QPointer<QLineEdit> targetEdit_;
    TargetWriter targetWriter_;
    bool textTarget_ = false;  // the target is a cell: targetText_ and targetWriter_
    QString targetText_;
    FamilyDatabase* database_ = nullptr;
    QPointer<TFFOrt> reload_;
    bool settingsRead_ = false;
    QActionGroup* lexika_ = nullptr;
    QActionGroup* mapServices_ = nullptr;
    QPointer<TFGeo> geo_;
    QPointer<TFWebBr> webBr_;
    void buildWebControls();
    void attachGridPopup();
    bool GovCheckNext();
    void FinishGovCheck();
    void govCheckPageRead(const QString& quickId, bool extracted);
    int mapService() const;
};
