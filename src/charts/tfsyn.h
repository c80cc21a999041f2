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

    // What the main window lends the window.
    familydb::FamilyDatabase* database = nullptr;
    const familydb::OptionSource* options = nullptr;
    TFZeitM* timeMarkWindow = nullptr;
    ui::Interaction* ui = nullptr;                          // null: the program's seam
    std::function<std::pair<int, double>()> currentPerson;  // the person shown and its Kekule number
    std::function<void(const QStringList&, int)> writeReport;  // "Ausgabe": lines and person
    std::function<void(const QString&, bool)> windowListChanged;

    // TFSyn.AnalyseFamily: fills the memo with the analysis of the current person and shows
    // the window.
    void AnalyseFamily();
    void Button3Click();
    void GrpDefBtnClick();
    void mZeitMClick();

    QLabel* FamLabel = nullptr;
    QPlainTextEdit* FamMemo = nullptr;
    QPushButton* Button3 = nullptr;
    QCheckBox* mZeitM = nullptr;
    QPushButton* GrpDefBtn = nullptr;
    QPushButton* AnwendenBtn = nullptr;
    int CurrentYear = 0;
    static const QString WindowListName;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ui::Interaction& seam() const;
    int analysedPN_ = 0;
};
