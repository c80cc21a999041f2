#pragma once
// The query expert "AbfrageExperte". Created at start; the family database reads whether
// its places list is changed and unsaved. Its first page holds the term search ("&Begriffe");
// its list page the sort panel of the current result table and the lists made of it.
//
// The window reaches the main window only through its hooks (the grid that shows a result
// table, the list runs, the person shown); the searches and the sort run without it
// (search/termsearch.h, search/sortkey.h).

#include "familydb/databasestate.h"
#include "search/expertsearches.h"
#include "search/personsets.h"
#include "search/resultgrid.h"
#include "search/resulttables.h"
#include "search/termsearch.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class TFEinst;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QGridLayout;
class RadioGroup;
namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }
namespace lists { struct ListRun; }
namespace reports { class ListWorkTables; }

class TFAbfr : public QWidget {
    Q_OBJECT
public:
    explicit TFAbfr(QWidget* parent = nullptr);
    ~TFAbfr() override;

    // True while the window's places list is changed and unsaved.
    bool PlaceListChanged = false;

    // The open database the searches work on (nullptr: none).
    void setDatabase(familydb::FamilyDatabase* database);
    // The settings dialog whose store keeps the window's controls and chosen sort fields
    // (nullptr: none; the controls then keep what they show).
    void setSettingsDialog(TFEinst* einst);

    struct Hooks {
        // The options of the settings and the report window's tables (the result table).
        std::function<const familydb::OptionSource*()> options;
        std::function<reports::ListWorkTables*()> work;
        // Shows a result table in the main window's grid (ordered by Sort when sorted).
        std::function<void(const QString& path)> showResultTable;
        // Lets the grid let go of the table it shows (before a table is replaced).
        std::function<void()> closeExternalTable;
        // Shows the person in the main window again after a run.
        std::function<void(int pn)> displayPerson;
        // Runs a list from the main window (its cancel button, frozen menus).
        std::function<void(const std::function<void(lists::ListRun&)>&)> runList;
        // The entries of the ancestor list template; false (after its warning) when none.
        std::function<bool(QStringList&)> ancestorEntries;
        // The same for the descendant list template.
        std::function<bool(QStringList&)> descendantEntries;
        // Brings the main window to the front.
        std::function<void()> raiseMain;
        // F12 in a memo or place field: the source entry of the key at the caret (false
        // when there is none), the file or address under the caret.
        std::function<bool(QWidget* control)> lookUpSourceAtCaret;
        std::function<void(QWidget* control)> openFileAtCursor;
        // F12 in the place field: the places window looks the typed place up.
        std::function<void(QWidget* control)> lookUpPlace;
        // The places table the place field completes from while it is typed (nullptr: none).
        std::function<db::Table*()> placesTable;
        // The term field or the addition field looks its text up in `table`, the lookup
        // table of the chosen term field: with `show` (F12) the lookup window appears, else
        // only for a word the table lacks.
        std::function<void(QLineEdit* edit, const QString& table, bool show)> lookUpTerm;
        // Opens the HTML site window for a run type and value (it reads the result table).
        std::function<void(int runType, int value)> openHtmlExport;
    } hooks;

    // ---- page "&Abfrage erstellen" > "&Begriffe"
    void RGrp1Click(int index);
    void ListBox1Click(const QString& field);
    void mFN2Click();
    void BegriffeSuchBtnClick();
    search::TermQuery termQuery() const;
    // F12 in the term field Edit2 or the addition field Edit5, and leaving one of them: for a
    // chosen term field with a lookup table, its text is looked up there (hooks.lookUpTerm).
    // Leaving looks up only a single word (no "%", no ","); leaving Edit2 with the surname
    // rule then removes its "%" signs.
    void TermFieldKeyF12(QLineEdit* edit);
    void TermFieldExit(QLineEdit* edit);

    // ---- page "Ergebnis&Liste erstellen"
    void FillSortFieldList();
    void UpdateListPageInfo();
    void SortFieldClick(const QString& field);
    void SortBtnClick();
    void SaveBtnClick();
    void LoadBtnClick();
    void List2BtnClick();
    // "HT&ML-Ausgabe": the site of the result table, in the kind the settings' descendant
    // list kind or the two hidden list boxes give.
    void HtmBtnClick();
    QStringList chosenSortFields() const;
    void setChosenSortFields(const QStringList& fields);
    void GrundBtnClick();
    void MengBtnClick();
    void PersBTNClick();
    void List1BtnClick();
    void UpdateOutputOptions();

    // ---- page "&Abfrage erstellen" > "&Orte"
    void OrteSuchBtnClick();
    void OrteGrpChange();
    void AhnenClick();
    void Button10Click();  // "Hinzufügen"
    void Button7Click();   // "Löschen"
    void Button6Click();   // "neu"
    void Button8Click();   // "Laden"
    void Button9Click();   // "Speichern"
    void LoadPlaceList(const QString& path);
    QList<search::PlaceListRow> placeRows() const;
    search::PlaceQuery placeQuery() const;

    // ---- page "&Abfrage erstellen" > "&Zeitspannen"
    void ZeitSucheBtnClick();
    search::TimeQuery timeQuery() const;

    // ---- page "&Abfrage erstellen" > "&Personenmengen"
    void PersMengenBtnClick();
    void UpdatePersonSetControls();
    bool OpenProbandTable();
    search::PersonSetQuery personSetQuery() const;

    // ---- page "Ergebnis&Tabelle bearbeiten"
    void Laden1Click();
    void Speichern1Click();
    void SpeedButton1Click();  // "&Hinzufügen"
    void SpeedButton2Click();  // "&Bearbeiten"
    void SpeedButton3Click();  // "Lö&schen"
    void BlockNamesClick();
    void FindClick();
    void ReplaceClick();
    bool FindInGrid(const QString& text, bool down, bool matchCase);
    void ReplaceInCell(const QString& text, const QString& replacement, bool matchCase);
    void UpdateGridInfo();
    QList<search::ResultGridRow> gridRows() const;
    bool editMode() const;
    // ---- the memo menu
    void FormatMemo(int tag);
    void InsertSourceKey();
    void InsertInternetAddress(bool asSource);
    // "Quellen-Datei" (11), "Bild-Datei" (13), "Dokumenten-Datei" (15), "Audio-Datei" (16),
    // "Video-Datei" (17): a file of the kind's folder linked at the caret.
    void InsertMemoFile(int tag);
    // F12 in the memo field: the source entry of the key at the caret, else the file or
    // address there (through the main window, which opens only media of its folders).
    bool Memo1KeyF12();
    void StoreMemoInGrid();

    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    RadioGroup* RGrp1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* mGKS = nullptr;
    QCheckBox* mFN2 = nullptr;
    QLabel* Label39 = nullptr;
    QLabel* Label5 = nullptr;
    RadioGroup* RGrp2 = nullptr;
    RadioGroup* RGrp3 = nullptr;
    QPushButton* BegriffeSuchBtn = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label13 = nullptr;

    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QListWidget* ListBox2 = nullptr;  // "wählbare Sortierfelder"
    QListWidget* ListBox3 = nullptr;  // "gewählte Sortierfelder"
    QPushButton* SortBtn = nullptr;
    QPushButton* SortClearBtn = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* LoadBtn = nullptr;
    QPushButton* List2Btn = nullptr;
    QCheckBox* mSLmAL = nullptr;
    QCheckBox* mHeadL = nullptr;
    QProgressBar* PBar1 = nullptr;

    // list page
    QPushButton* GrundBtn = nullptr;
    RadioGroup* RGrp4 = nullptr;
    QPushButton* MengBtn = nullptr;
    RadioGroup* RGrp8 = nullptr;
    RadioGroup* RGrp10 = nullptr;
    QPushButton* PersBTN = nullptr;
    RadioGroup* RGrp5 = nullptr;
    QPushButton* List1Btn = nullptr;
    QCheckBox* mEinzeilig = nullptr;
    QCheckBox* mQuerF = nullptr;
    QCheckBox* mCSV = nullptr;
    QCheckBox* mEinz = nullptr;
    QCheckBox* mEList = nullptr;
    QCheckBox* mSLmNF = nullptr;
    QCheckBox* mSLTab = nullptr;
    QPushButton* HtmBtn = nullptr;
    QCheckBox* mSLmALHtml = nullptr;
    QCheckBox* mSLmNFhtml = nullptr;

    // "&Orte"
    QWidget* TabSheet4 = nullptr;
    QCheckBox* Ahnen = nullptr;
    QCheckBox* Ehen = nullptr;
    QCheckBox* Berufe = nullptr;
    QListWidget* ListBox4 = nullptr;
    RadioGroup* OrteGrp = nullptr;
    RadioGroup* RGrp6 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QCheckBox* mZusatz = nullptr;
    QPushButton* Button10 = nullptr;
    QTableWidget* OrteGrid = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;
    QLabel* Panel32 = nullptr;
    RadioGroup* RGrp7 = nullptr;
    QPushButton* OrteSuchBtn = nullptr;
    QLabel* Label25 = nullptr;
    QLabel* Label26 = nullptr;

    // "&Zeitspannen"
    QWidget* TabSheet5 = nullptr;
    QCheckBox* mAhnen = nullptr;
    QCheckBox* mBerufe = nullptr;
    QCheckBox* criterion[search::TcCount] = {};  // mGeb, mTauf, mTod, mBest, mEhen, mvon, mbis
    QLineEdit* MaskEdit[17] = {};                // MaskEdit1 .. MaskEdit16 (index 0 unused)
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    RadioGroup* RGrp9 = nullptr;
    QPushButton* ZeitSucheBtn = nullptr;
    QLabel* Label28 = nullptr;
    QLabel* Label29 = nullptr;

    // "&Personenmengen"
    QWidget* TabSheet7 = nullptr;
    RadioGroup* Mengen = nullptr;  // VFPers, NFPers, SUPers, GVPers, allePers, verknPers
    RadioGroup* ProbGrp = nullptr;
    QLineEdit* ProbTabFN = nullptr;
    QPushButton* Button5 = nullptr;
    QLabel* Label40 = nullptr;
    QWidget* VFPanel = nullptr;
    RadioGroup* VFGrp = nullptr;
    QSpinBox* VFGenCtr = nullptr;
    QCheckBox* VFErweitGrp1 = nullptr;
    QCheckBox* VFErweitGrp2 = nullptr;
    QCheckBox* VFErweitGrp3 = nullptr;
    QWidget* NFPanel = nullptr;
    RadioGroup* NFGrp = nullptr;
    QSpinBox* NFGenCtr = nullptr;
    QLabel* Label41 = nullptr;
    QCheckBox* NFErweitGrp1 = nullptr;
    QCheckBox* NFErweitGrp2 = nullptr;
    RadioGroup* RGrp11 = nullptr;
    QPushButton* PersMengenBtn = nullptr;
    QLabel* PBarLab1 = nullptr;
    QLabel* Label37 = nullptr;
    QLabel* Label38 = nullptr;

    // "Ergebnis&Tabelle bearbeiten"
    QWidget* TabSheet6 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QLabel* Label33 = nullptr;
    QLabel* Label34 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QMenu* PopupMenu2 = nullptr;

    // Completes the place typed in Edit4 from the places table (caret kept), as typing does
    // with "Nachschl.Tabellen bei Eingabe verwenden" and "automat. Eingabeergänzung" on.
    void CompletePlaceInEdit4();
    // Files dropped on the window at `at` (window coordinates): on the list panel the table
    // of the same folder and name with ".db" becomes the base set; on the proband field of
    // the person-set page a ".db" file becomes the proband table.
    void FilesDropped(const QStringList& files, const QPoint& at);
    // Moves a row of the result grid (edit mode, dragged at its handle).
    void MoveGridRow(int from, int to);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<TFEinst> einst_;
    // The option boxes, generation counters, place mode and proband table the database's
    // settings keep (as "TFAbfr.<control>" in the option store): read into the controls when
    // the window is shown, written to the store as the user changes them.
    QList<QWidget*> storedControls() const;
    void restoreStoredControls();
    void connectStoredControls();
    bool restoringControls_ = false;
    void buildPlacesTab();
    void buildTimeSpanTab();
    void buildPersonSetTab();
    void buildListPageControls(QGridLayout* list);
    void buildEditorPage();
    void setGridRows(const QList<search::ResultGridRow>& rows);
    void setPathLabelColour(bool differs);
    // The checks and the sort decision every output makes first; false to stop.
    bool prepareOutput(QString& heading);
    void afterRun(const search::SearchRunResult& r, QLabel* pathLabel, QLabel* countLabel);
    search::SearchContext* context();
    // A run that writes the result table first closes that table where the main window shows
    // it from outside.
    void closeExternalTable();
    // context(), with the result table closed in the main window when there is one.
    search::SearchContext* contextForResultTable();
    const familydb::OptionSource& options() const;
    void step(int row, int rows);
    QElapsedTimer stepTimer_;  // the progress bar moves at most every 100 ms
    QString memoFileFolder(int tag) const;
    // A table the user chose or dropped becomes the base set (checked, given the result
    // columns); false after a message.
    bool takeBaseTable(search::SearchContext& c, const QString& path);

    familydb::FamilyDatabase* db_ = nullptr;
    // The files this window used last: the open database's (its settings keep them), a state of
    // the window's own while no database is set.
    familydb::DatabaseState& lastUsed();
    familydb::DatabaseState ownLastUsed_;
    int lookupIndex_ = 0;
    std::unique_ptr<search::SearchContext> context_;
    int findStart_ = 1;
    bool gridLoading_ = false;
    int dragRow_ = -1;
};
