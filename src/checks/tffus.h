#pragma once
// The window "Personen-Vergleich und Daten-Übertragung": the open database A against a second
// database B (or A against itself), the candidate search stepping through its hits with both
// persons side by side, the list run into the hit list file, and a person field carried from
// B into A. B is only ever read.

#include "checks/candidatesearch.h"
#include "familydb/familydatabase.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QCheckBox;
namespace db { class Table; }

namespace checks {

class TFFus : public QDialog {
public:
    explicit TFFus(FamilyDatabase& database, QWidget* parent = nullptr);
    ~TFFus() override;
    // Closing releases both person tables, so that nothing of B stays open.
    void done(int result) override;

    void BABtnClick();
    bool OpenBtnClick();
    void StartBtnClick();
    void NextBtnClick();
    void ListBtnClick();
    // Carries the field of the selected row of the person grid from B's person into A's, in
    // one transaction; false when nothing was carried.
    bool TransferField();

    QLineEdit *EditA = nullptr, *EditB = nullptr, *PNAEdit = nullptr, *PNBEdit = nullptr;
    QLabel *PersA = nullptr, *PersB = nullptr, *Label8 = nullptr, *SBar = nullptr, *PNALab = nullptr, *PNBLab = nullptr;
    QPushButton *BABtn = nullptr, *OpenBtn = nullptr, *StartBtn = nullptr, *NextBtn = nullptr, *ListBtn = nullptr,
                *TransferBtn = nullptr;
    QComboBox *ComboT = nullptr, *ComboA = nullptr;
    QCheckBox* woNN = nullptr;
    QSpinBox *SchwCtr = nullptr, *DJahrCtr = nullptr;
    QTableWidget* AGrid1 = nullptr;
    QString lastHitList;  // the hit list file of the last list run

private:
    ComparisonOptions options() const;
    bool prepare();
    void showHit();
    void showPerson(int column, int pn);
    QString personLabel(db::Table& table, int pn);

    FamilyDatabase& database_;
    std::unique_ptr<db::Table> personsA_, personsB_;
    bool same_ = false;
    std::vector<PersonSummary> a_, b_;
    QSet<int> unnamed_;
    std::unique_ptr<CandidateIndex> index_;
    std::vector<DuplicateHit> hits_;
    size_t current_ = 0;
    int shownA_ = 0, shownB_ = 0;
};

}  // namespace checks
