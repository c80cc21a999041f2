#pragma once
// "Familien-Analyse": the tool window that shows the family analysis of the current person as
// fixed-pitch text lines, optionally with a block of time marks. "Ausgabe" writes the lines
// into a report of their own (report kind 16), "Erneuern" runs the analysis again. The
// window is created at program start and lives for the whole run; the analysis itself is
// headless (charts/familyanalysis.h) and the window only shows its result.

#include "charts/familyanalysis.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFZeitM;
namespace familydb { class FamilyDatabase; class OptionSource; }
namespace ui { class Interaction; }

class TFSyn : public QWidget {
    Q_OBJECT
public:
    explicit TFSyn(QWidget* parent = nullptr);
    ~TFSyn() override;

    // Free pixels between the memo's bottom and the window's bottom edge.
    static constexpr int MemoBottomMargin = 42;

    // What the main window lends the window.
    familydb::FamilyDatabase* database = nullptr;
    const familydb::OptionSource* options = nullptr;
    TFZeitM* timeMarkWindow = nullptr;
    ui::Interaction* ui = nullptr;                          // null: the program's seam
    std::function<std::pair<int, double>()> currentPerson;  // the person shown and its Kekule number
    std::function<void(const QStringList&, int)> writeReport;  // "Ausgabe": lines and person
    std::function<void(const QString&, bool)> windowListChanged;
    // F12 in the memo, in this order until one answers true: the source of the person
    // memo's passage at the caret (TFormA.OpenSourceAtCursor), the source key at the caret
    // (TFDOC.LookUpSourceAtCaret), the file or address at the caret (TFormA.OpenFileAtCursor).
    std::function<bool(QPlainTextEdit*)> openSourceAtCursor;
    std::function<bool(QWidget*)> lookUpSourceAtCaret;
    std::function<bool(QWidget*)> openFileAtCursor;

    // TFSyn.AnalyseFamily: fills the memo with the analysis of the current person and shows
    // the window.
    void AnalyseFamily();
    void Button3Click();
    void GrpDefBtnClick();
    void mZeitMClick();
    // A key in the memo; true when it was F12 (handled).
    bool FamMemoKeyDown(int key);

    QLabel* FamLabel = nullptr;
    QPlainTextEdit* FamMemo = nullptr;
    QPushButton* Button3 = nullptr;
    QCheckBox* mZeitM = nullptr;
    QPushButton* GrpDefBtn = nullptr;
    QPushButton* AnwendenBtn = nullptr;
    int CurrentYear = 0;
    static const QString WindowListName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ui::Interaction& seam() const;
    int analysedPN_ = 0;
};
