#pragma once
// The checks window "Überprüfungen". Created at start and shown modelessly from the main
// menu. Its tabs hold the thresholds of the person data, the plausibility and marriage
// structure check with the media options, the memo check, the name corrections and the
// error files of the database folder: a run writes its numbered error file, the tab
// "&FehlerDateien" lists and shows the files, and a double click on a line jumps to the
// person, place or lookup entry it names, or opens the source document (only a file inside
// the database's folders). The checks themselves are headless (checks/*.h); the window
// passes its controls to them and shows what they report.

#include "checks/plausibility.h"

#include <QVariant>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace familydb { class FamilyDatabase; }

class TFCheck : public QWidget {
    Q_OBJECT
public:
    explicit TFCheck(QWidget* parent = nullptr);
    ~TFCheck() override;

    // The open database the checks run on (nullptr: none; the runs then do nothing).
    void setDatabase(familydb::FamilyDatabase* db) { db_ = db; }
    // The option store of the settings: the date, status and threshold edits and the choices
    // of the corrections are kept there ("TFCheck.<control>"), read when the window is shown
    // and written when they change.
    std::function<QVariant(const QString& id)> readOption;
    std::function<void(const QString& id, const QVariant& value)> writeOption;
    // The folders a source document may be opened from (besides the database folder).
    std::function<QStringList()> documentFolders;

    // ---- the tab "&Plausibilität"
    void PlauBtnClick();
    // ---- the tab "&Nachschlagefelder"
    void AnwendenBtnClick();
    // The hidden command: abbreviations used as source keys move into the source table.
    int SpecialClick();
    // ---- the tab "&Quellen"
    void AusfuehrenBtnClick();
    // ---- the tab "Memofelder"
    void Anwenden2Click();
    // ---- the tab "Korrekturen"
    void KorrBtnClick();
    // ---- the tab "&FehlerDateien"
    void LoadBtnClick();
    void SaveBtnClick();
    void DeleteBtnClick();
    void BitBtn1Click();
    // Loads the file named in the box into the memo (errors are ignored).
    void ComboBox1Change();
    // Lists the given file (a name in the database folder) and selects and loads it.
    void ShowErrorFile(const QString& fileName);
    // The jump of a line of the shown file (as a double click on it does).
    void FollowErrorLine(const QString& line);
    // The window file "FCheck.ini" in the database folder: position and mPNs are read back;
    // a file that cannot be written is reported.
    void LoadWindowSettings();
    bool SaveWindowSettings();

    // The controls the settings keep and the tests drive.
    QTabWidget* PageControl1 = nullptr;
    QCheckBox *Ahn = nullptr, *Phas = nullptr, *Ehe = nullptr, *childs = nullptr;
    QLineEdit *ADat = nullptr, *AStat = nullptr, *LDat = nullptr, *LStat = nullptr, *EDat = nullptr, *EStat = nullptr,
              *KDat = nullptr, *KStat = nullptr, *MStat = nullptr;
    QCheckBox *mFName = nullptr, *mSansDate = nullptr, *mSansPlace = nullptr, *mNumWert = nullptr, *mEinzPers = nullptr,
              *mVNSex = nullptr, *mEltSex = nullptr, *mKonf = nullptr, *mPatB = nullptr, *mFiliat = nullptr,
              *mRef = nullptr, *mMed = nullptr, *mMedList = nullptr, *mVBild = nullptr, *mKlam = nullptr,
              *mGCkonf = nullptr, *mEhenStruktur = nullptr, *mEhenNr = nullptr, *mEhenSeq = nullptr,
              *mXEhen = nullptr, *mKindEhen = nullptr;
    QLineEdit *maxLA = nullptr, *minHA = nullptr, *maxGebTauf = nullptr, *maxTodBest = nullptr, *minChild = nullptr,
              *maxChild = nullptr, *delChild = nullptr, *maxKind = nullptr;
    QPushButton *PlauBtn = nullptr, *Button1 = nullptr, *Anwenden2 = nullptr, *KorrBtn = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr,
              *CheckBox5 = nullptr, *CheckBox6 = nullptr;
    QCheckBox *Fam = nullptr, *Vor = nullptr, *TU = nullptr, *Ber = nullptr, *OrtF = nullptr, *Quel = nullptr, *Abk = nullptr;
    QLineEdit *FDat = nullptr, *FStat = nullptr, *VDat = nullptr, *VStat = nullptr, *TDat = nullptr, *TStat = nullptr,
              *BDat = nullptr, *BStat = nullptr, *ODat = nullptr, *OStat = nullptr, *QDat = nullptr, *QStat = nullptr,
              *AbkDat = nullptr, *AbkStat = nullptr;
    QButtonGroup* ModeGrp = nullptr;  // 0 "aufnehmen", 1 "melden"
    QPushButton* AnwendenBtn = nullptr;
    QPushButton* Special = nullptr;  // never shown
    QCheckBox *GebTauf = nullptr, *TodBest = nullptr, *EhenPsch = nullptr, *QuZoo = nullptr, *QuDatei = nullptr;
    QLineEdit *QZDat = nullptr, *QZStat = nullptr, *QDDat = nullptr, *QDStat = nullptr;
    QPushButton* AusfuehrenBtn = nullptr;
    QCheckBox *kRufN = nullptr, *kSPFX = nullptr;
    QButtonGroup *RufNcodBox = nullptr, *RufNGrp1 = nullptr, *RufNGrp2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton *LoadBtn = nullptr, *SaveBtn = nullptr, *DeleteBtn = nullptr, *BitBtn1 = nullptr;
    QCheckBox* mPNs = nullptr;
    QProgressBar* PBar1 = nullptr;
    QStatusBar* SBar1 = nullptr;
    QPointer<QDialog> lastDocumentView;  // the source document the last jump showed

signals:
    void personRequested(int pn);
    void placeRequested(const QString& placeString);
    void lookupEntryRequested(const QString& table, const QString& templateText, const QString& preferred);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPersonDataTab();
    void buildPlausibilityTab();
    void buildLookupTab();
    void buildMemoTab();
    void buildSourcesTab();
    // A check box with its date and status edits in a grid row; the edits keep their
    // defaults on a double click and their texts in the settings.
    void addGroupRow(QGridLayout* grid, int row, QWidget* page, QCheckBox*& box, const char* name, const QString& caption,
                     QLineEdit*& date, const char* dateName, QLineEdit*& status, const char* statusName);
    void buildErrorFilesTab();
    void buildCorrectionsTab();
    void loadFromOptions();
    void storeOption(const QString& id, const QVariant& value);
    void RufNcodBoxClick();
    checks::PlausiOptions plausiOptionsFromControls() const;
    // The end of every run: the error files of the run listed, the last one selected and
    // loaded, and the tab of the error files in front.
    void afterRun(const QStringList& files);
    bool tablesIdle();
    QString databaseDir() const;

    familydb::FamilyDatabase* db_ = nullptr;
    bool memoChanged_ = false;
    bool loading_ = false;
};
