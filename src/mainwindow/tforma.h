#pragma once
// The main window: it owns the open family database (the table components of the family
// tables), shows one person, and offers the services every subsystem calls (messages,
// freezing the displays, positioning on a person, the Kekule table, the descent stack).
// The methods are spread over files by topic: this folder holds the window, its menus and
// its services; src/familydb holds the creators, opening/closing, upgrades and Kekule code.

#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QAction;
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

#include "common/datevalue.h"

// The date values of the current person's events, marriage and life phase, refilled by
// ParsePersonDates, ParseMarriageDate and ParseLifePhaseDates.
struct ParsedEventDatesT {
    DateValue birth, birth2, baptism, death, death2, burial, marriage, marriage2, lpFrom, lpUntil;
};
inline ParsedEventDatesT ParsedEventDates;

class TFormA : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormA(QWidget* parent = nullptr);
    ~TFormA() override;

    // ---- table components of the open database
    db::Table* ATab = nullptr;      // Ahnen.db, exclusive
    db::Table* ETab = nullptr;      // Ehen.db, exclusive
    db::Table* LTab = nullptr;      // LebPhasen.db, exclusive
    db::Table* MedTab = nullptr;    // Medien.db, exclusive
    db::Table* KekTab = nullptr;    // the current Kekule table, exclusive
    db::Table* VbTab = nullptr;     // Verbund.db, shared
    db::Table* PatenTab = nullptr;  // Paten.db, shared
    db::Table* CTab = nullptr;      // EnfTemp.db, exclusive, created at every open
    db::Table* CPTab = nullptr;     // PatTemp.db, exclusive, created at every open
    db::Table* ExtTab = nullptr;    // any table shown in the multipurpose grid
    db::Query* Query1 = nullptr;    // SQL statements on the database folder

    // ---- recent-items lists
    TFenstList* PersonHistory = nullptr;
    TFenstList* WindowList = nullptr;
    TFenstList* DatabaseList = nullptr;

    // ---- program start and end (start and shut-down)
    void FormCreate();
    void Init();
    void FormActivate();
    void UpdateMenuStates();
    // Asks whether the session ends; true when the window may close.
    bool FormCloseQuery();

    // ---- creators of the tables
    void AhnenNeu(const QString& folder);
    void EhenNeu(const QString& folder);
    void LebPhasenNeu(const QString& folder);
    void PatenNeu(const QString& folder);
    void CreateMainTables(const QString& folder);
    void KekuleNeu(const QString& folder, const QString& tableName);
    void VerbundNeu(const QString& folder);
    void MedienNeu(const QString& folder);
    void KinderTempNeu(const QString& folder);
    void VerbTempNeu(const QString& folder);
    void AbkuerzNeu(const QString& folder, bool overwrite, bool show);
    void QuellenNeu(const QString& folder, bool overwrite, bool show);
    void PhrasenNeu(const QString& folder, bool overwrite, bool show);
    void NachladeOrteNeu(const QString& folder);

    // ---- opening, creating and closing
    bool DefDBank();
    bool DefNTBank(int kind);
    bool DBankExists();
    void OpenDBank();
    void CloseDBank();
    void CheckSettingsSane();
    void ShowMarriageGrid();
    void ExecSQLStatement(const QString& statement);
    void NewDatabase();
    void DeleteOtherFiles(const QString& folder);
    void CreateMediaFolders();
    void NewLookupTables();
    void CreateLookupTables(const QString& folder);
    void AddPuntField();
    void AddPraeposField();
    void OpenVerbundTable(QString& failures);
    void ConvPatenTab();
    bool IsPNAutoInc();
    void ConvertPNToInteger();
    void InitVerbundMenus(const QString& personFile, const QString& marriageFile);
    bool isDatabaseOpen() const;
    // The tables of the program's own format in a folder that a new database there would
    // offer for deletion (work tables of an earlier database); never the user's other files.
    QStringList OtherTableFiles(const QString& folder) const;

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
    void DBMenuClick(const QString& entry);
    void PersMenuClick(const QString& entry);
    void FenstMenuClick(const QString& entry);
    void FenstMenuClose();
    // Binds the person history, the open-windows list and the recent databases to their menus.
    void AttachHistoryMenus();
    QMenu* Personenliste1 = nullptr;  // "PersonenHistoryListe"

    // ---- main-window services
    void DisableAnzeigen();
    void EnableAnzeigen();
    bool GoToPN(int pn);
    bool GoToValPN(int pn);
    bool CheckArchivGesetz();
    void UpdateStatusleiste(int panel);
    void UpdateFormCaption();
    bool SaveTableChanges(db::Table* table);
    void SaveMainTableChanges();
    void ClearNavigationRing();
    // Shows the liability disclaimer when it was confirmed more than 60 days ago.
    void CheckDisclaimerDue();
    void ParsePersonDates();
    void ParseMarriageDate();
    void ParseLifePhaseDates();
    bool CheckTablesIdle();
    bool EditingTablesList(QString& list);
    void AutoShowFile(const QString& path);
    void ValidatePersList();
    void ValidateDBList();
    // Sets a status bar panel (0 to 2).
    void setStatusPanel(int panel, const QString& text);
    QString statusPanel(int panel) const;

    // ---- person display (the parts the database opening and the Kekule code need)
    void InitDisplay();
    void DisplayPerson();
    void DisplayEltern(int pn);
    void ShowKekule(int pn);
    void KekBoxChange();
    void ShowAncestorLineCode();
    void AddToPersList();

    // ---- Kekule numbering and the descent stack
    double Gen(double k) const;
    double fracGen(double k) const;
    bool ToStack(int pn, double k, int level, int tag);
    void FromStack(int& pn, double& k, int& level, int& tag);
    void KekOverflow(double k);
    bool StorePK(int pn, double k);
    void Kekall2(int pn, int generations, double k);
    int KekToPN(double k);
    double PNToKek(int pn);
    int KekCount(int pn);
    int FillKekBox(int pn);
    void ListKekuleTables(const QString& tableName);
    void KekTabBoxEnter();
    void KekTabBoxExit();
    void KekTabBoxClick();
    // Number of filiation loops reported by the last Kekall2.
    int lastLoopCount() const { return loopCount_; }

    // ---- relation kinds (code, meaning, male, female, plural, backward male, backward female)
    QList<QStringList> PersonRelations;
    QList<QStringList> MarriageRelations;
    int PersonRelationCount = 0;
    QMenu* RelationPopup = nullptr;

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
    QPlainTextEdit* Memo1 = nullptr;  // father
    QPlainTextEdit* Memo2 = nullptr;  // partner
    QPlainTextEdit* Memo3 = nullptr;  // mother
    QLineEdit* LPEdit = nullptr;
    QLineEdit* AltEdit = nullptr;
    QLineEdit* ChanEdit = nullptr;
    QFrame* XBildPanel = nullptr;
    QFrame* Licht = nullptr;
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
    QPushButton* SuchBtn = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // The person's fields, by field name of Ahnen.db.
    QList<QWidget*> personFields;

    // A menu item by its component name (nullptr when there is none).
    QAction* menuItem(const QString& name) const;
    // Enables or disables an item, unless its work belongs to a later subsystem.
    void enableItem(const QString& name, bool on);
    // File-dialog filters built at creation.
    QString OpenPictureDialogFilter;
    QString OpenDialogFilter;

    // How files are shown to the user (the desktop's viewer by default). Tests replace it.
    static std::function<void(const QString&)> OpenFileExternally;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPersonPage();
    void buildMenus();
    void buildStatusBar();
    QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);
    QAction* addItem(QMenu* parent, const QString& name, const QString& caption, int tag = 0,
                     std::function<void()> handler = {}, bool enabled = true);
    void loadProgramLists();
    void applyGermanFormats();
    void openToolTable(db::Table* table, const QString& what);
    bool PushKekPath();
    void PopKekPath();
    void ReportFiliationLoop(const QStringList& lines);
    void reportOpenFailure(const std::exception& e);
    void closeTable(db::Table* table);
    void closeQuery();
    void openTables(bool& mainTableFailed);
    void registerAbbreviations();
    bool confirmUnsavedLists();

    // True while this program has the open database's Ahnen.db (its settings are ours to write).
    bool databaseOwned_ = false;

    std::array<QLabel*, 3> statusPanels_{};
    QMenu* mainMenuDatei_ = nullptr;

    // Path of the Kekule computation (at most 150 persons).
    struct KekPathEntry {
        double kek = 0;
        int gens = 0;
        int pn = 0;
        int vater = 0;
        int mutter = 0;
    };
    std::array<KekPathEntry, 151> kekPath_{};
    int kekDepth_ = 0;
    int kekGens_ = 0;
    int kekPN_ = 0;
    double kekK_ = 0;
    int loopCount_ = 0;
    bool loopFileFailed_ = false;
    std::unique_ptr<QFile> loopFile_;
    QString kekTabEnterName_;

    // The ten persons shown last (PN, Kekule number) and the ring's position 1..10.
    std::array<std::pair<double, double>, 10> navigationRing_{};
    int navigationPos_ = 10;
    friend struct NavigationRingAccess;
};

// The letters of the ancestor line of a Kekule number, from the shown person back to the
// proband ("V" father, "M" mother; "P" for the proband).
QString AncestorLineCode(double k);

// Application title shown for the open database ("DB geschlossen" when closed).
extern QString ApplicationTitle;

// The one main window.
inline TFormA* FormA = nullptr;
