#pragma once
// The data exchange window "Datenaustausch". Created at start, it lives for the whole run.
// Its import tab holds the options the GEDCOM import reads (ImportOptions) and the start
// buttons; its foot the progress bar and status bar through which the exchange runs (and
// other long runs) show their progress. The family database closes its work table WTab at
// database close and shows "unbekannt" as the last backup and restore of a new database.

#include "exchange/commandrunner.h"
#include "exchange/contactexport.h"
#include "exchange/exportoptions.h"
#include "exchange/gedcom/importoptions.h"
#include "exchange/gedcom/tagassignment.h"
#include "familydb/personcircle.h"
#include "lists/mapsappendix.h"

#include <QElapsedTimer>
#include <QWidget>

#include <QVariant>

#include <array>
#include <functional>
#include <utility>

class QButtonGroup;
class QComboBox;
class QListWidget;
class QTableWidget;
class QDragEnterEvent;
class QDropEvent;
class QEventLoop;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QSpinBox;
class QTimer;
namespace db { class Query; class Table; }
namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }

class TFDExch : public QWidget {
    Q_OBJECT
public:
    explicit TFDExch(QWidget* parent = nullptr);
    ~TFDExch() override;

    // The import options as the controls of the import tab hold them, and back.
    exchange::gedcom::ImportOptions importOptions() const;
    // Column "Feldname" of a special-field grid: entry r-1 is the field of special field r.
    static QStringList specialFieldColumn(const QTableWidget* grid);
    QString specialFieldTag() const;  // "Schlüsselwort", SPFD when left empty
    void setImportOptions(const exchange::gedcom::ImportOptions& options);

    // The progress of a run: the step's text in the first status panel, the bar from 0 to
    // the maximum (at most 2000) at the position; the window is repainted at once.
    void showProgress(const QString& text, int maximum, int position);

    // The open family database the GEDCOM import writes into (the main window sets it; the
    // import button stays disabled without one).
    void setDatabase(familydb::FamilyDatabase* database);
    // Nothing of an earlier run in view: the submitter, the status line and the progress bar
    // empty, painted at once. At the start of every run of the window (imports, exports,
    // copies, backup and restore) and for a new database.
    void ClearRunDisplay();
    // After an import into a database that was empty the main window shows the file's first
    // person (the run's first number).
    void showFirstImportedPerson(bool wasEmpty, int shift, int personsCreated);
    // Set by the main window: closes the quick finder and the name list before an export.
    std::function<void()> closeFindWindows;
    // "GEDCOM &5.5.1": the user chooses a file, it is imported into the open database with
    // the options of the import tab, and the summary (or the abort) is shown.
    void GedComImpBtnClick();
    // After a GEDCOM import that kept its place work table: "<n> Ortsdatensätze in ...
    // gespeichert. Möchten Sie sie auslisten?", and on Yes the table as a list in the report
    // output (nothing without one installed).
    void OfferPlaceTableList(const QString& path, int places);
    // After an import: the marriage checks from the first imported marriage on; with errors
    // the warning and, when asked for, the offer to number the imported persons' marriages.
    void CheckImportedMarriageNumbers(int firstEN, int shift, bool offerRenumbering);
    // "GEDCOM &6.0": the user chooses a GEDCOM XML file, it is imported into the open database
    // (persons, unions, life phases, connected persons, media and sources) and the summary,
    // the refusal of a broken file or the abort is shown; the window closes after an import.
    void GCxmlImpBtnClick();
    // The last GEDCOM file chosen (the file dialog starts in its folder).
    QString lastGedcomFile;
    // Called after an import changed the database (the main window shows the person again).
    std::function<void()> afterImport;
    // Opens the web-site window on the names-and-places site (run type 3) once the
    // researcher export has left its place-name table for it ("Ausgabe als: HTML-Seiten").
    std::function<void()> openNamesPlacesSite;

    // The cancel button's flag: a running import polls it and stops.
    bool AbortFlag = false;
    void AbortBtnClick() { AbortFlag = true; }

    // ---- the page "GEDCOM-&Unterstrich-Felder": fields for the underscore tags the import
    // does not know (gedcomtagpage.cpp). An import pauses after its first pass until "Weiter"
    // or "Abbrechen des Importvorgangs" is pressed.
    QTableWidget* UscGrid = nullptr;   // "GEDCOM-Feld", "=> Tabelle", "=> Vorlind-Feld"
    QListWidget* ListBox1 = nullptr;   // the fields of Ahnen.db
    QListWidget* ListBox2 = nullptr;   // the fields of Ehen.db
    QListWidget* ListBox3 = nullptr;   // the fields of LebPhasen.db
    QPushButton* Button7 = nullptr;    // "Eintrag löschen"
    QPushButton* BitBtn1 = nullptr;    // "Weiter"
    QPushButton* BitBtn2 = nullptr;    // "Abbrechen des Importvorgangs"
    // Empties the grid (the header stays).
    void LayoutTagGrid();
    // The first row whose path is `path`, or -1.
    int FindTagRow(const QString& path) const;
    // The field chosen in a list goes into the grid's current row when the list's table fits
    // the row's path; the cursor moves to the next row.
    void ListBox1Click(QListWidget* list);
    void Button7Click();
    void BitBtn1Click();
    void BitBtn2Click();
    bool waitingForTagAssignment() const { return tagLoop_ != nullptr; }
    // The pause of an import: the rows go into the grid, the page comes to front, and the
    // answer is read back once "Weiter" (true) or the cancel button (false) is pressed.
    bool AskTagAssignment(QList<exchange::gedcom::TagAssignment>& rows);
    // Called when a pause begins (the Xvfb sessions take their pictures then).
    std::function<void()> onTagPause;

    // ---- the backup page "&DatenSicherung"
    // The folders the groups save beside the database's own (the main window gives the
    // media folders of the settings).
    std::function<QStringList()> mediaFolders;  // documents, pictures, audios, videos
    // The main window's commands "Daten &sichern" and "Daten &wiederherstellen" (they close
    // the database around the run); the page's buttons call them.
    std::function<void()> backupCommand;
    std::function<void()> restoreCommand;
    // The archive kind the archiver field names (0 copy, 1 zip, 2 tar.gz).
    int PackerKind() const;
    // Brings the page into a consistent state: archiver row, lookup row, single archive.
    void UpdateBackupPage();
    // "Archivnamen-Vorschläge": plain names for every group (onlyEmpty: empty fields only).
    void ProposeArchiveNames(int type, bool onlyEmpty);
    void ArchivBtnClick();
    // "aktualisieren": stamps the names of the ticked groups; answers the archive kind.
    int ProposeStampedArchiveNames();
    // "ohne Packer".
    void Button8Click();
    // The "Durchsuchen..." button of an archive field: without archiver (and for the groups
    // that are always copied) a folder choice that puts the folder into the field, with one
    // the choice of the archive file.
    void DurchsuchenClick(QLineEdit* field);
    // A group box or "nur einzelnes Archiv" was clicked: with the single-archive rule only
    // the clicked group stays ticked.
    void mSonderClick(QCheckBox* clicked);
    // True when a run may start; otherwise shows the page and the problems.
    bool CheckBackupSettings();
    // The runs (the database must be closed). RestoreData answers true when the table group
    // was chosen and every chosen group was restored.
    bool BackupData();
    bool RestoreData();
    // The reminder "Periodisch sichern alle": asks and runs the backup command on Yes.
    void Timer1Timer();
    // Files dropped onto the window: only while the backup page is shown, a file dropped
    // onto the archiver field or an archive field fills it.
    void dropFiles(const QStringList& paths, QWidget* target);
    QCheckBox* mEdit4 = nullptr;
    QCheckBox* mEdit5 = nullptr;
    QCheckBox* mEdit6 = nullptr;
    QCheckBox* mEdit7 = nullptr;
    QCheckBox* mEdit8 = nullptr;
    QCheckBox* mEdit10 = nullptr;
    QLineEdit* Edit3 = nullptr;  // the archiver
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QCheckBox* mDatum = nullptr;
    QCheckBox* mZeit = nullptr;
    QCheckBox* mSonder = nullptr;
    QCheckBox* mPeriod = nullptr;
    QSpinBox* mPCtr = nullptr;
    QLabel* Label17 = nullptr;
    QPushButton* Button8 = nullptr;  // "ohne Packer"
    QPushButton* SichernBtn = nullptr;
    QPushButton* WiederherstBtn = nullptr;
    QTimer* Timer1 = nullptr;

    // ---- the page "&Kopieren": a table or the last SQL result into a table or text file
    QGroupBox* SourceGrp = nullptr;  // "Quelltabelle(n)"
    QGroupBox* ActionGrp = nullptr;  // "Aktion"
    QPushButton* CopyBtn = nullptr;  // "Start"
    QString lastCopyTarget;
    QString lastCopySource;
    void CopyBtnClick();
    void CopyQueryResult();
    void CopySingleTable();

    db::Table* WTab = nullptr;
    QLineEdit* Edit1 = nullptr;  // last backup
    QLineEdit* Edit2 = nullptr;  // last restore

    QTabWidget* PageControl1 = nullptr;
    // The import tab "&Grundeinstellungen / Start".
    QCheckBox* SignBox = nullptr;
    QGroupBox* OrtTabGroup = nullptr;
    QCheckBox* nQuTab = nullptr;
    QCheckBox* imSPFD = nullptr;
    QGroupBox* gcCharSet = nullptr;
    QGroupBox* FamGrp = nullptr;
    QCheckBox* mCopyMed = nullptr;
    QCheckBox* mCopyDubl = nullptr;
    QCheckBox* mNO_UID = nullptr;
    QCheckBox* mNO_FREL = nullptr;
    QCheckBox* mNO_MREL = nullptr;
    QCheckBox* mNo_STAT = nullptr;
    QCheckBox* mHeadLst = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QCheckBox* nurListe = nullptr;
    QPushButton* GedComImpBtn = nullptr;  // "GEDCOM &5.5.1"
    QPushButton* GCxmlImpBtn = nullptr;   // "GEDCOM &6.0", the XML import
    QPushButton* AbortBtn = nullptr;
    QPlainTextEdit* Memo2 = nullptr;      // the submitter of the imported file
    // The foot.
    QProgressBar* PBar1 = nullptr;
    QStatusBar* SBar1 = nullptr;
    QLabel* SBar1Panel0 = nullptr;

    // The item index of one of the radio groups above.
    int itemIndex(const QGroupBox* group) const;
    void setItemIndex(QGroupBox* group, int index);

    // ---- the export side "&Export" and the page "GEDCOM-Spezial&Felder" (exportpages.cpp)
    // The options of the export pages are read from the database's options when the window
    // is opened (readExportOptions) and every change goes back through storeOption.
    std::function<void(const QString& optionId, const QVariant& value)> storeOption;
    // The two end points of "Abstammungslinie": the Kekule number remembered with person 1
    // and the current person's (unset: 1 and the current person's first number).
    std::function<std::pair<double, double>()> descentLineEnds;
    void readExportOptions();
    // FormActivate: the family-name kind in the circle items, the special-field grids, the
    // circle page's rules, the marriage cut-off line.
    void FormActivate();
    QTabWidget* PageControl2 = nullptr;
    QWidget* CirclePage = nullptr;      // "&Personenkreis"
    QWidget* GedcomPage = nullptr;      // "&GEDCOM-Format"
    QWidget* TabSheet13 = nullptr;      // the own format
    QWidget* ContactPage = nullptr;     // "&Forscherkontakte"
    QWidget* SpecialFieldPage = nullptr;  // "GEDCOM-Spezial&Felder"
    // The circle page.
    QGroupBox* BasisGrp = nullptr;
    QSpinBox* GenEdit = nullptr;
    QCheckBox* mErwKinder = nullptr;
    QCheckBox* mErwVerbP = nullptr;
    QCheckBox* mErwEheP = nullptr;
    QLabel* Label37 = nullptr;
    QLabel* Label38 = nullptr;
    QLabel* Label39 = nullptr;
    QLabel* Label59 = nullptr;
    QPushButton* BackBtn = nullptr;
    void BasisGrpClick();
    // A "Personenkreis festlegen" button: shows the circle page with "zurück".
    void PersKrsBtn1Click();
    void BackBtnClick();
    // The circle as the page sets it; false (with a message) when a listed base has no list.
    bool circleOptions(familydb::CircleOptions& out);
    // The GEDCOM page.
    exchange::GedcomExportSettings exportSettings;
    QCheckBox* exportBox(exchange::ExportBox box) const { return exportBoxes_[std::size_t(box)]; }
    QGroupBox* RadioGroup1 = nullptr;
    QComboBox* ChrSet = nullptr;
    QCheckBox* mHDausf = nullptr;
    QGroupBox* ZielGrp = nullptr;
    QPushButton* GedComExpBtn = nullptr;  // "Starten"
    QPushButton* BitBtn3 = nullptr;       // "GEDCOM &6.0", never shown
    QString lastExportFile;
    void RadioGroup1Click();
    // "Starten" (tag 0) runs the export; the hidden 6.0 button (tag 1) writes nothing.
    void GedComExpBtnClick(int tag);
    // The own-format page and the import button of the own format.
    QCheckBox* ExpSign = nullptr;       // "Feld 'Signatur' = PN"
    QCheckBox* mMedFilesZEZ = nullptr;  // "Mediendateien kopieren"
    QPushButton* DBExportBtn = nullptr;
    QPushButton* DBImport = nullptr;
    QString ExportDir;
    QString ImportDir;
    // The marriage checks after an import (the checks subsystem installs them):
    // the number of errors from the first imported marriage on, and their file.
    std::function<int(int firstEN, QString& errorFile)> checkImportedMarriages;
    // The creation of the parents' missing marriages at the end of a GEDCOM import (the
    // checks subsystem installs it; the import calls it inside its transaction).
    std::function<int(int firstPN, const QString& progressText, QString& file)> createMissingParentMarriages;
    // Warns of the relation kinds of Verbund.db the settings do not define (the main window,
    // which holds the definitions, installs it).
    std::function<void()> ReportUnknownRelationKinds;
    void DBExportClick();
    void DBImportClick();
    void installOwnFormatImportButton();
    // The special-field page.
    QTableWidget* AhnGrid = nullptr;
    QTableWidget* EheGrid = nullptr;
    QListWidget* AhnList = nullptr;
    QListWidget* EheList = nullptr;
    QLineEdit* SPFDEdit = nullptr;
    QCheckBox* mFelder = nullptr;
    QPushButton* ContBtn = nullptr;
    QCheckBox* imSPFDBox() const { return imSPFD; }
    void exSPFDClick();
    void imSPFDClick();
    void ContBtnClick();
    void mFelderClick();
    void AhnListClick();
    void EheListClick();
    // The field names entered in a grid, by row (empty rows kept).

    // ---- the page "&Forscherkontakte" (contactpage.cpp): the researcher's contact data and
    // the researcher-contact export.
    QLineEdit* GV = nullptr;         // "Kürzel für Genealogischen Verein"
    QLineEdit* MNR = nullptr;        // "Mitglieds-Nr."
    QCheckBox* mFOKOLebph = nullptr; // "mit Lebensphasen"
    QSpinBox* ZeitCtr1 = nullptr;    // "minimale Zeitperiode" in years
    QCheckBox* mFOKOmark = nullptr;  // "mit Ergebniscode"
    QComboBox* ArtBox = nullptr;     // "Ausgabe als"
    QPushButton* FoKoBtn = nullptr;  // "Starten"
    QPushButton* PersKrsBtn3 = nullptr;
    // The folder of the last upload file is the settings' FOKODir.
    QString FokoFileBase;            // name of the last upload file without extension
    // The report output the export's list goes into, and the maps of its places (the main
    // window installs them).
    std::function<reports::ReportOutput*()> reportOutput;
    std::function<lists::MapsAppendixSource()> mapsSource;
    // Leaving "Mitglieds-Nr.": a number of at most three characters gets leading zeros.
    void MNRExit();
    // "Starten": the export of the circle around the current person.
    void FoKoBtnClick();
    exchange::ContactExportSettings contactSettings() const;

    // ---- external programs (commandrunner.h): the window shows the status and offers
    // "Abbrechen" while the program runs.
    QPushButton* CmdAbortBtn = nullptr;
    exchange::CommandResult ExecCmdLine(const QString& workDir, const QString& program, const QStringList& arguments,
                                        const QString& statusText);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildImportTab();
    QWidget* buildTagTab();
    void fillTagFieldLists();
    QEventLoop* tagLoop_ = nullptr;
    bool tagCancelled_ = false;
    bool tagAnswered_ = false;
    QWidget* buildBackupTab();
    QWidget* buildCopyTab();
    QWidget* buildExportTab();
    QWidget* buildCirclePage();
    QWidget* buildGedcomPage();
    QWidget* buildOwnFormatPage();
    QWidget* buildContactPage();
    void readContactOptions();
    QWidget* buildSpecialFieldTab();
    void FillSpecialFieldGrid(QTableWidget* grid, const QString& table, bool allFields, QListWidget* list);
    void PutSelectedFieldIntoGrid(QListWidget* list, QTableWidget* grid);
    void showExportSettings();
    void storeExportOption(const QString& control, const QVariant& value);
    std::array<QCheckBox*, exchange::kExportBoxCount> exportBoxes_{};
    std::array<bool, exchange::kExportBoxCount> storedBoxes_{};  // the values the store was last given
    QWidget* circleReturnPage_ = nullptr;  // the export page "zurück" leads to
    QString specialFieldsReturn_;          // "Export" or "Import"
    bool cmdCancel_ = false;
    // Runs the copy from a table or a query (one of them) into the target and reports it.
    void runTableCopy(db::Table* table, db::Query* query, const QString& target);
    bool reminderOpen_ = false;
    QGroupBox* radioGroup(const QString& name, const QString& caption, const QStringList& items);
    QCheckBox* checkBox(const QString& name, const QString& caption, bool checked);

    std::function<void(const QString&, int, int)> previousProgressView_;
    QElapsedTimer progressPainted_;  // the progress bar was last painted at once
    familydb::FamilyDatabase* database_ = nullptr;
};
