#pragma once
// The main window: it shows the open family database (a FamilyDatabase it holds by
// reference) one person at a time and keeps the window's own handlers: menus, buttons, the
// person display, the Kekule box. The data services (creators, opening the family tables,
// positioning, the privacy filter, the Kekule table) are the database's; the window answers
// the database's listener calls (frozen displays, status texts, progress).

#include <QFile>
#include <QMainWindow>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QWidget;
class QFrame;

namespace db {
class Table;
class Query;
class DbError;
}  // namespace db

class TFenstList;
class TFEinst;
class MemoPopup;
class TFEheM;
namespace ui {
class DataSource;
class DBMemo;
}  // namespace ui
class GridArea;
namespace reports { class ReportOutput; }

#include "familydb/familydatabase.h"
#include "familydb/personpage.h"
#include "mainwindow/placehooks.h"
#include "mainwindow/remembered.h"

#include <QPixmap>
#include <QToolButton>

class QTimer;


class TFormA : public QMainWindow, private familydb::DatabaseListener {
    Q_OBJECT
public:
    explicit TFormA(FamilyDatabase& database, QWidget* parent = nullptr);
    ~TFormA() override;

    // The database this window shows.
    FamilyDatabase& database() const { return db_; }

    // ---- the window's view of the database's table components (owned by the database)
    db::Table* const ATab;
    db::Table* const ETab;
    db::Table* const LTab;
    db::Table* const MedTab;
    db::Table* const KekTab;
    db::Table* const VbTab;
    db::Table* const PatenTab;
    db::Table* const CTab;
    db::Table* const CPTab;
    db::Table* ExtTab = nullptr;    // any table shown in the multipurpose grid

    // ---- recent-items lists
    TFenstList* PersonHistory = nullptr;
    TFenstList* WindowList = nullptr;
    TFenstList* DatabaseList = nullptr;

    // ---- program start and end (start and shut-down)
    void FormCreate();
    void Init();
    void FormActivate();
    // Short hints (tooltips) of the whole program on or off.
    void applyShowHints(bool on);
    void UpdateMenuStates();
    // Asks whether the session ends; true when the window may close.
    bool FormCloseQuery();

    // ---- creators of the tables the lookup windows own
    void AbkuerzNeu(const QString& folder, bool overwrite, bool show);
    void QuellenNeu(const QString& folder, bool overwrite, bool show);
    void PhrasenNeu(const QString& folder, bool overwrite, bool show);
    void NachladeOrteNeu(const QString& folder);

    // ---- opening, creating and closing
    void OpenDBank();
    void CloseDBank();
    // Closes the quick finder and the name list when they exist; reports, exports and the web
    // site call it before they start.
    void CloseFindWindows();
    void CheckSettingsSane();
    void ShowMarriageGrid();
    // A new database: its folder asked (and whether to overwrite one there); `moreQuestions`
    // asks what else the command needs before anything is made, and a No or Cancel there
    // leaves every folder as it was.
    void NewDatabase(const std::function<bool()>& moreQuestions = {});
    void DeleteOtherFiles(const QString& folder);
    void CreateMediaFolders();
    void NewLookupTables();
    // The questions of new lookup tables: their folder and whether to overwrite tables there.
    // False (the folder restored) when one was cancelled or declined.
    bool AskNewLookupFolder();
    // Creates the lookup tables in `folder`, replacing existing ones; with `missingOnly` it
    // creates only those the folder lacks and leaves every existing table as it is.
    void CreateLookupTables(const QString& folder, bool missingOnly = false);
    void InitVerbundMenus(const QString& personFile, const QString& marriageFile);
    bool isDatabaseOpen() const { return db_.isDatabaseOpen(); }

    // the common tool windows (calendars, old-script viewer)
    void Kalender1Click();
    void Revolutionskalender1Click();
    void AlteSchrift1Click();

    // menu "Datei"
    void alle1Click();
    void DBankneuClick();
    void alleNTClick();
    void LookupTableItemClick(int kind);  // "Orte.db" (1) ... "Quellen.db" (7)
    void Nachladetabellen3Click();
    void LeerePhrasenTabelle1Click();
    void openDBClick();
    void DatenBankschlieen1Click();
    // "Daten &sichern" and "Daten &wiederherstellen": the database is closed around the run
    // of the backup page.
    void Sichern1Click();
    void Wiederherstellen1Click();
    // "Daten&Austausch": the data exchange window, its backup page filled from the options.
    void Datenaustausch1Click();
    void DBMenuClick(const QString& entry);
    void PersMenuClick(const QString& entry);
    void FenstMenuClick(const QString& entry);
    void FenstMenuClose();
    // Set while FenstMenuClose closes the tool windows: windows that ask before closing do not.
    bool ClosingAllWindows = false;
    // Binds the person history, the open-windows list and the recent databases to their menus.
    void AttachHistoryMenus();
    QMenu* Personenliste1 = nullptr;  // "PersonenHistoryListe"

    // ---- main-window services
    void DisableAnzeigen() { db_.DisableAnzeigen(); }
    void EnableAnzeigen() { db_.EnableAnzeigen(); }
    void UpdateStatusleiste(int panel);
    // Drops the record counter still due after a person was shown, so a text put into its
    // panel afterwards stays.
    void CancelPendingRecordCounter();
    void UpdateFormCaption();
    bool SaveTableChanges(db::Table* table);
    void SaveMainTableChanges();
    void ClearNavigationRing();
    // Shows the liability disclaimer when it was confirmed more than 60 days ago.
    void CheckDisclaimerDue();
    bool CheckTablesIdle();
    bool EditingTablesList(QString& list);
    void AutoShowFile(const QString& path);
    void ValidatePersList();
    void ValidateDBList();
    // Sets a status bar panel (0 to 2).
    void setStatusPanel(int panel, const QString& text);
    // The outcome of a query or command in the record counter's panel: a counter still
    // waiting to be written (the run moved the person table) does not overwrite it.
    void showRunOutcome(const QString& text);
    QString statusPanel(int panel) const;

    // ---- person display
    void InitDisplay();
    // Refreshes the page for the current Ahnen.db row (nested calls return at once).
    void DisplayPerson();
    // Moves to the person (stays when pn names none), fills the parent panels and wakes the
    // displays, which shows the person.
    void DisplayEltern(int pn);
    // DisplayEltern's work; a failure of the table layer leaves it as an exception.
    void ShowParentsAndPerson(int pn);
    QString PersonShortText(int pn);
    QString PersonShortTextPlaces(int pn);
    void ShowKekule(int pn);
    void KekBoxChange();
    void ShowAncestorLineCode();
    void DisplayLP(int pn);
    void DisplayMed(int pn);
    // Shows a picture file (below the picture folder) in XBildPanel; false when it cannot.
    bool ShowPreferredPicture(const QString& fileName);
    // The coloured existence labels; Ehen.db must hold the person's marriages (DisplayEhen).
    void SetELMLabel();
    void DisplayEhePartner();
    bool DisplayEhen(int pn);
    void AhnSourceDataChange();
    void EhenSourceDataChange();
    void AddToPersList();
    void RemoveFmPersList(int pn);
    void Lschen1Click();

    // ---- navigation
    void VatMutBtnClick(int tag);  // 1 father, 2 mother
    void PartBtnClick();
    void NachkBtnClick();
    void Memo1Click();
    void Memo2Click();
    void Memo3Click();
    void PNEditExit();
    // Entering the person number warns while a table is being edited.
    void PNEditEnter();
    // A double click on the surname rule's label shows the settings.
    void Label25DblClick();
    void neuKekEditExit();
    void KekDnBtnClick();
    void KekUpBtnClick();
    // Man and woman of the marriage row last read.
    int MarriagePNM = 0;
    int MarriagePNF = 0;
    // The person page's tab: 1 "neu als", 2 "zuordnen als", 4 "lösen zu" (0 while none applies).
    int EditMode = 1;
    // Set while DisplayPerson runs, so a display it sets off does not start it again.
    bool DisplayRunning = false;
    // The ten persons shown last.
    const familydb::NavigationRing& navigationRing() const { return navigationRing_; }

    // ---- the Kekule box and the choice of the Kekule table
    // Fills the Kekule box with the person's Kekule numbers; answers their count.
    int FillKekBox(int pn);
    // Lists the numbers in the Kekule box (kept when they are the ones shown); answers their count.
    int ShowKekNumbers(const QList<double>& numbers);
    void ListKekuleTables(const QString& tableName);
    void KekTabBoxEnter();
    void KekTabBoxExit();
    void KekTabBoxClick();

    // ---- relation kinds (code, meaning, male, female, plural, backward male, backward female)
    QList<QStringList> PersonRelations;
    QList<QStringList> MarriageRelations;
    int PersonRelationCount = 0;
    QMenu* RelationPopup = nullptr;
    // The relation kinds used in Verbund.db but not defined in the settings (for the GEDCOM
    // export and the checks); filled by FindUndefinedRelationKinds.
    QStringList UndefinedPersonRelations;
    QStringList UndefinedMarriageRelations;
    void FindUndefinedRelationKinds();
    // Full path of the source table the charts of a table drew last (the next choice opens
    // in its folder).
    QString SourceTablePath;

    // ---- controls of the person page
    QLineEdit* PNEdit = nullptr;
    QComboBox* KekBox = nullptr;
    QPushButton* KekDnBtn = nullptr;
    QPushButton* KekUpBtn = nullptr;
    QLabel* mKekLabel = nullptr;
    QLabel* AnzKekLabel = nullptr;
    QLabel* GLabel = nullptr;
    QLabel* GenLabel = nullptr;
    QLineEdit* AhnCode = nullptr;
    QPushButton* VatBtn = nullptr;
    QPushButton* MutBtn = nullptr;
    QPushButton* PartBtn = nullptr;
    QPushButton* NachkBtn = nullptr;
    QPlainTextEdit* Memo1 = nullptr;  // father
    QPlainTextEdit* Memo2 = nullptr;  // partner
    QPlainTextEdit* Memo3 = nullptr;  // mother
    QLineEdit* LPEdit = nullptr;
    QLineEdit* AltEdit = nullptr;
    QLineEdit* ChanEdit = nullptr;
    QFrame* XBildPanel = nullptr;
    QLabel* Image2 = nullptr;  // the preferred picture inside XBildPanel
    QFrame* Licht = nullptr;  // the archive-law lamp: green the person is free, red protected
    void ShowArchiveLamp(bool visible, bool free);
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* Label25 = nullptr;
    QLabel* Label30 = nullptr;
    QLabel* Label31 = nullptr;
    QLabel* GridLabel = nullptr;
    QLineEdit* neuKekEdit = nullptr;
    QSpinBox* KGenCtr = nullptr;
    QComboBox* KekTabBox = nullptr;
    QLineEdit* GDat2Edit = nullptr;
    QLineEdit* SDat2Edit = nullptr;
    QPushButton* FileCloseBtn = nullptr;
    QPushButton* SeqBtn = nullptr;
    QPushButton* FBBtn = nullptr;  // "F&B": the family sheet of the person shown, as plain text
    QPushButton* SuchBtn = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // The person's notes (field Memo of Ahnen.db) and the button of the enlarged memo.
    ui::DataSource* AhnSource = nullptr;
    ui::DBMemo* DBMemo1 = nullptr;
    QPushButton* PersMemoBtn = nullptr;
    // "Notizen" beside the person memo: the person's notes in the enlarged memo editor.
    void PersMemoBtnClick();
    // The grid's "Notizen" (tag 0: the grid memo in the enlarged memo editor) or "Bild"
    // (tag 1: the medium's picture in the program's picture viewer).
    void MemoBtnClick();
    // The person's fields, by field name of Ahnen.db.
    QList<QWidget*> personFields;

    // A menu item by its component name (nullptr when there is none).
    QAction* menuItem(const QString& name) const;
    // Enables or disables an item, unless its work belongs to a later subsystem.
    void enableItem(const QString& name, bool on);
    // File-dialog filters built at creation.
    QString OpenPictureDialogFilter;
    QString OpenDialogFilter;

    // The multipurpose grid with its selectors, table view and media preview.
    GridArea* Grid = nullptr;
    // "Vorwärts-Verbindungen (Tabelle)" (7) and "Rückwärts-Verbindungen (Tabelle)" (8).
    void ConnectionTableClick(int tag);
    void VerbPersonPerson1Click();
    void VerbEhePerson1Click();
    // The back button "zurück zur vorhergehenden Person": the person shown before, from the
    // ring of the ten persons shown last (navigationback.cpp).
    QPushButton* PprevBtn = nullptr;
    void PprevBtnClick();

    // How files are shown to the user (the desktop's viewer by default). Tests replace it.
    static std::function<void(const QString&)> OpenFileExternally;

    // ---- external files, memo tools and small windows (toolsmenu.cpp)
    // Opens a file or web address with the desktop, documents and http/https/mailto only.
    static void OpenFileExternallyDefault(const QString& path);
    // The picture tools' handling of a picture list file (path, "AlbumArt"); true when taken.
    static inline std::function<bool(const QString&, int)> PictureListHandler;
    bool HandlePictureListFile(const QString& path);
    bool OpenInternetUrl(const QString& address);
    bool OpenFileAtCursor(QWidget* control);
    // F12 on the picture part of the sources field, or on the continuation passage of the
    // person memo: a picture or web address named there is opened. False when the caret
    // stands on none (the passage: when it is not inside the passage).
    bool OpenSourceFieldFile(QLineEdit* edit);
    bool OpenSourceAtCursor(QPlainTextEdit* memo);
    bool OpenPictureEntry(const QString& entry);
    QStringList ProtectedTableNames() const;
    // The file management submenus of "Datei" and the sources field's popup.
    void addToolsMenus(QMenu* datei);
    // The sources field's insert commands: 1 source file, 2 picture, 3 source key.
    void Dateieinfgen1Click(int tag);
    QMenu* PopupMenu2 = nullptr;
    QAction* BildAnz = nullptr;  // "Bilder anzeigen"
    // Dragging a source reference from the sources field into a memo of the grid: the memo
    // accepts such drops once this was called for it.
    void AcceptSourceReferenceDrops(QPlainTextEdit* memo);
    // The drop: the reference at the sources field's caret moves into the memo's first line.
    bool DBMemo2DragDrop(QPlainTextEdit* memo);
    void DeleteDateienClick(int tag);
    // "Fenster" > "NachschlageTabellen": the lookup window on one of its tables (1 to 6).
    void NachTabClick(int tag);
    void Hilfe1Click();
    void AnleitungenMusterlisten1Click();
    void RAMBelegung1Click();
    void ShowOutputFileHint();
    MemoPopup* memoPopup();
    void MemoEnter(QWidget* memo);
    TFEheM* ShowMemoEditor(ui::DataSource* source, std::function<QString()> caption = {});
    QPointer<TFEheM> MemoEditor;
    // What the commands propose again while the program runs, and the windows the menus made
    // (remembered.h).
    RememberedAnswers remembered;
    MenuWindows menuWindows;
    // menu "Bearbeiten": the shown person to and from the person transfer file (transfer.cpp)
    void Personkopieren1Click();
    // Offers the usage display ("Zugehörige Personen") to the lookup, phrase and places
    // windows (usagelink.cpp).
    void installUsageDisplay();
    void Personeinfgen1Click();
    // The one report output file of the reports and lists, with its appendix writers; the
    // button "AusgabeDatei schließen" shows while a report is open (reportlink.cpp).
    reports::ReportOutput& Report();
    // The picture viewer, the signpost and the launchers of the tool windows (launchers.cpp).
    void InstallPictureTools();
    void Bilder1Click();
    bool ShowSinglePicture(const QString& path);
    void Wegweiser1Click();
    void Phrasen1Click();
    void FNamendb1Click(int tag);
    // The settings dialog the start made for this window (settingslink.cpp); null before.
    TFEinst* settingsDialog() const;
    // The short title of the open database ("DB geschlossen" when none is open).
    const QString& applicationTitle() const { return applicationTitle_; }
    void setSettingsDialog(TFEinst* dialog);
    // The settings dialog's options as the family database and the reports read them: an
    // option the dialog does not know, or any option without the dialog, reads as off.
    const familydb::OptionSource& einstOptions() const { return *einstOptions_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showHints_ = true;
    // The marks and edit pages: rows of their own in a narrow window, beside the Kekule tools
    // where the window is wide enough (the multipurpose grid gets their height).
    QWidget* marksPanel_ = nullptr;
    QBoxLayout* pageLayout_ = nullptr;   // the page's rows
    QBoxLayout* lowerLayout_ = nullptr;  // the row of the Kekule tools
    QWidget* kekulePanel_ = nullptr;
    QWidget* buttonsPanel_ = nullptr;
    void placeMarksPanel();
    void buildPersonPage();
    // The work of DisplayPerson; failures of the table layer reach the caller.
    void ShowPersonPage();
    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    void buildSearchMenu();
    void buildSettingsMenu();
    void buildReportMenu();
    void buildCheckMenu();
    void buildServicesMenu();
    void buildWindowMenu();
    void buildHelpMenu();
    // An item whose work the program does not offer: present, disabled and marked.
    QAction* addLaterItem(QMenu* parent, const QString& caption, const QString& name = QString(), int tag = 0);
    void buildStatusBar();
    QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);
    QAction* addItem(QMenu* parent, const QString& name, const QString& caption, int tag = 0,
                     std::function<void()> handler = {}, bool enabled = true);
    void loadProgramLists();
    void openToolTable(db::Table* table, const QString& what);
    void closeTable(db::Table* table);
    void openTables(bool& mainTableFailed);
    void registerAbbreviations();
    bool confirmUnsavedLists();

    // ---- what the database tells the window
    void freezeDisplays() override;
    void thawDisplays() override;
    void statusText(int panel, const QString& text) override;
    void tableFileReplaced(const QString& path) override;
    void mainTablesCreated(const QString& folder) override;
    void createLookupTables(const QString& folder) override;
    void kekuleStarted() override;
    void kekuleProgress(int stored) override;
    void kekuleFinished(int pn) override;
    QString chosenKekuleTable() const override;
    void showFile(const QString& path) override;

    FamilyDatabase& db_;

    // True while this program has the open database's Ahnen.db (its settings are ours to write).
    bool databaseOwned_ = false;

    std::array<QLabel*, 3> statusPanels_{};
    // The whole text of each panel; the panel shows it cut in the middle where it is wider.
    std::array<QString, 3> statusTexts_{};
    // "Ordner öffnen" beside the status line while it tells of a file no program shows.
    QToolButton* statusFolderBtn_ = nullptr;
    QString statusFolder_;
    std::function<void(const QString&, const QString&)> previousNoViewerNotice_;
    void showNoViewerNotice(const QString& text, const QString& folder);
    void fitStatusPanel(int panel);
    QMenu* mainMenuDatei_ = nullptr;

    QString kekTabEnterName_;
    QString applicationTitle_ = QStringLiteral("DB geschlossen");

    // The page's line edits with the field each shows (and a date's qualifier field), taken
    // from their properties once rather than at every display.
    struct ShownField {
        QLineEdit* edit = nullptr;
        QString field;
        QString qualifier;
        bool date = false;
    };
    QList<ShownField> shownFields_;
    qsizetype shownFieldsFrom_ = -1;  // personFields.size() they were taken from

    familydb::NavigationRing navigationRing_;
    // The record counter of the status bar waits until moving pauses.
    QTimer* statusTimer_ = nullptr;
    QPixmap preferredPicture_;
    // Menu items found by name (every display enables some): looked up again when gone or renamed.
    mutable QHash<QString, QPointer<QAction>> menuItems_;
    // Fits the preferred picture into XBildPanel's height.
    void FitPreferredPicture();
    bool goToPersonAllowed();
    void moveTo(int pn);

    MemoPopup* memoPopup_ = nullptr;
    // F12 in the person's place fields opens the places window (placehooks.cpp).
    QObject* placeHooks_ = InstallPlaceHooks(*this);
    QPointer<TFEinst> settingsDialog_;
    std::unique_ptr<familydb::OptionSource> einstOptions_;
};

using familydb::AncestorLineCode;


// The main window among the application's windows (nullptr before it is made and after it
// is gone); for the windows and hooks that the main window did not hand itself to.
TFormA* MainWindow();
// Its settings dialog (nullptr without either).
TFEinst* SettingsDialog();
