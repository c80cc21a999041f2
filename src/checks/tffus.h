#pragma once
// The window "Personen-Vergleich und Daten-Übertragung": the open database A against a second
// database B (or A against itself), the candidate search stepping through its hits with both
// persons side by side, the list run into the hit list file, and a person field carried from
// B into A. B is only ever read.

#include "checks/candidatesearch.h"
#include "checks/recordtransfer.h"
#include "familydb/familydatabase.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QCheckBox;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
namespace db { class Table; }

namespace checks {

class TFFus : public QDialog {
public:
    explicit TFFus(FamilyDatabase& database, QWidget* parent = nullptr);
    ~TFFus() override;
    // Closing releases both person tables, so that nothing of B stays open.
    void done(int result) override;

    void BABtnClick();
    // "Durchsuchen...": database B chosen by its Ahnen.db (through the interaction seam); the
    // window starts over with it.
    void BtnBClick();
    // Back to the unopened state: the search buttons off, the display and the hit list box
    // emptied, the tables closed.
    void ResetWindow();
    bool OpenBtnClick();
    void StartBtnClick();
    void NextBtnClick();
    void ListBtnClick();
    // Stops the running search at its next progress step.
    void AbortBtnClick() { abort_ = true; }
    bool running() const { return running_; }
    // The summaries the runs read of A (column 1) or B (column 2).
    const SummaryStore& summaries(int column) const { return column == 1 ? summariesA_ : summariesB_; }

    // ---- the settings file "VLNPVergl.ini" in the database folder: read when the window is
    // created, written when it closes (false after the message when it cannot be written).
    void LoadComparisonSettings();
    bool SaveComparisonSettings();
    QString comparisonSettingsPath() const;
    int startNumberA() const { return startA_; }
    int startNumberB() const { return startB_; }
    // A change of the search kind, the mode or the name treatment makes the prepared data
    // stale; the mode "mit Eltern" only runs selectively.
    void ComboChange();
    // The dividers are shown for the rules that split the surname only.
    void FNGrpAChange();
    void FNGrpBChange();

    // ---- navigation to the parents and back (tag 1 father, 2 mother)
    void VatABtnClick(int tag);
    void PNABtnClick();
    void VatBBtnClick(int tag);
    void PNBBtnClick();
    // One database on both sides only: A's person and B's person change places.
    void SwapBtnClick();
    // The memos of the shown A and B persons (tag below 2), of their selected marriages (2, 3)
    // or life phases (4, 5), side by side in the memo view.
    void MemoBtnClick(int tag);
    // The person shown in the edit of `column` (1 = A, 2 = B).
    void PNEditExit(int column);
    // With the person mode on and one database on both sides: A's person gets B's father
    // (tag 1) or mother (tag 2), after the user confirmed; false when nothing was stored.
    bool VatBMouseDown(int tag);

    // Ends the hit list file of the step run ("bei Handbetrieb mit Liste") with its end
    // lines; false when none was open.
    bool FinishHitList();
    // Carries the field of the selected row of the person grid from B's person into A's, in
    // one transaction; false when nothing was carried.
    bool TransferField(bool add = false);

    // ---- the detail pages and the transfers (pages: 1 persons, 2 marriages, 3 life phases,
    // 4 media)
    void ToggleEditMode(int page);
    void EndEditModes();
    bool editMode(int page) const;
    int BlockBtnAClick();                 // every empty person field of A from B
    bool feldweise1Click(bool add);       // one field of the selected detail records
    bool gesamterDatensatz1Click();       // a copy of the selected B record into A
    int BlockTransfer1Click();            // the empty fields of the selected A record
    QTableWidget* gridA(int page) const;
    QTableWidget* gridB(int page) const;

    // ---- the hit list box
    // Empties the box ("Trefferliste leer"): only "Liste laden" is left to act.
    void ClearHitCombo();
    bool LoadHitList(const QString& path);
    void Listeladen1Click();
    void ComboBox1Change(int index);
    void Eintraglschen1Click();
    bool ListeSpeichern1Click();
    QString hitListFile() const { return hitListFile_; }
    const HitList& loadedHitList() const { return loaded_; }

    QLineEdit *EditA = nullptr, *EditB = nullptr, *PNAEdit = nullptr, *PNBEdit = nullptr;
    QLabel *VatA = nullptr, *MutA = nullptr, *VatB = nullptr, *MutB = nullptr;
    QPushButton *PNABtn = nullptr, *VatABtn = nullptr, *MutABtn = nullptr, *PNBBtn = nullptr, *VatBBtn = nullptr,
                *MutBBtn = nullptr, *AbortBtn = nullptr;
    QComboBox *FNGrpA = nullptr, *FNGrpB = nullptr;
    QLineEdit *SepA = nullptr, *SepB = nullptr;
    QCheckBox* mList = nullptr;  // "bei Handbetrieb mit Liste"
    QLabel *PersA = nullptr, *PersB = nullptr, *Label8 = nullptr, *SBar = nullptr, *PNALab = nullptr, *PNBLab = nullptr;
    QPushButton *BtnB = nullptr, *SwapBtn = nullptr;
    QPushButton *Button3 = nullptr, *Button5 = nullptr, *Button6 = nullptr, *Button7 = nullptr, *Button8 = nullptr;
    // The memo view: caption and the two memos, A's and B's.
    QWidget* MemoView = nullptr;
    QLabel* MemoCaption = nullptr;
    QPlainTextEdit *MemoA = nullptr, *MemoB = nullptr;
    QPushButton *BABtn = nullptr, *OpenBtn = nullptr, *StartBtn = nullptr, *NextBtn = nullptr, *ListBtn = nullptr,
                *TransferBtn = nullptr, *BlockBtnA = nullptr;
    QPushButton *ButtonA = nullptr, *ButtonE = nullptr, *ButtonL = nullptr, *ButtonM = nullptr;
    QPushButton *Listeladen1 = nullptr, *Eintraglschen1 = nullptr, *ListeSpeichern1 = nullptr;
    QComboBox *ComboT = nullptr, *ComboA = nullptr, *ComboS = nullptr, *ComboBox1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTableWidget *EGridA = nullptr, *EGridB = nullptr, *LGridA = nullptr, *LGridB = nullptr, *MGridA = nullptr,
                 *MGridB = nullptr;
    QMenu* TransferMenu = nullptr;  // "Daten nach A übertragen", the pop-up menu of the B grids
    QCheckBox* woNN = nullptr;
    QSpinBox *SchwCtr = nullptr, *DJahrCtr = nullptr;
    QTableWidget* AGrid1 = nullptr;
    QString lastHitList;  // the hit list file of the last list run

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DetailPage {
        DetailKind kind;
        QString table;
        std::unique_ptr<db::Table> a, b;
        QTableWidget *gridA = nullptr, *gridB = nullptr;
        QPushButton* button = nullptr;
        QLabel* label = nullptr;
        QList<QVariantList> keysA, keysB;  // the key of each grid row's record
        bool mode = false;
    };
    DetailPage& page(int number) { return pages_[number - 2]; }
    void buildDetailPage(QTabWidget* tabs, int number, const QString& caption, DetailKind kind, const QString& table,
                         QTableWidget*& a, QTableWidget*& b, QPushButton*& button);
    void openDetailTables();
    void closeDetailTables();
    void fillDetailGrid(DetailPage& p, bool sideA, int pn);
    bool selectDetail(DetailPage& p, bool sideA);
    QString sexOfA();
    void refreshRowA(DetailPage& p);
    ComparisonOptions options() const;
    bool prepare(bool stepRun);
    bool confirmStartPerson(int startPN);
    std::function<bool(int, int)> readProgress(const QString& caption);
    void openFinishedHitList(const QString& path);
    bool runSearch(bool stepRun);
    std::function<bool(int, int)> searchProgress();
    void stepOn();
    void runList();
    QString detailMemo(DetailPage& p, bool sideA);
    void buildMemoView();
    HitListHeader hitListHeader() const;
    void setRunning(bool on);
    void writeHandHit(const DuplicateHit& hit);
    void endStepRun();
    void showHit();
    void showPerson(int column, int pn);
    QString personLabel(db::Table& table, int pn);
    const std::vector<PersonSummary>& listB() const { return same_ ? summariesA_.list() : summariesB_.list(); }

    FamilyDatabase& database_;
    std::unique_ptr<db::Table> personsA_, personsB_;
    bool same_ = false;
    // The summaries of A and B, kept from run to run while their databases stay unchanged.
    SummaryStore summariesA_, summariesB_;
    std::unique_ptr<CandidateIndex> index_;
    std::unique_ptr<HitCursor> cursor_;  // the step run, waiting at its hit
    std::optional<DuplicateHit> hit_;     // the hit shown
    int shownHits_ = 0;
    int shownA_ = 0, shownB_ = 0;
    bool personMode_ = false;
    DetailPage pages_[3];
    QString hitListFile_;
    HitList loaded_;
    int savedCount_ = 0;
    // The settings of VLNPVergl.ini that are no control: start numbers and the hit list file.
    int startA_ = 1, startB_ = 1;
    QString tdName_;
    QString previousA_, previousB_;  // PNAEdit / PNBEdit before the last jump to a parent
    bool abort_ = false, running_ = false;
    int runStartPN_ = 1;
    SearchStats stats_;
    QDateTime runStart_;
    // The hit list of a step run, open from its first shown hit to the end of the run.
    std::unique_ptr<HitListWriter> handList_;
    HitListHeader handHeader_;
};

}  // namespace checks
