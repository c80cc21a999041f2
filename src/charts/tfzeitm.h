#pragma once
// "Auswahldialog Zeitmarken": the user opens a time-mark file, picks groups from it (from
// several files in turn if wanted) into an ordered list of chosen groups, and saves or
// loads such a choice. No OK button: every change is in force at once; the choice lives in
// "FZeitM.ini" of the database folder, read on every activation and written when the window
// loses activation, so reports find it even when the window was never shown.

#include "charts/timemarks.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
namespace ui { class Interaction; }

class TFZeitM : public QWidget {
    Q_OBJECT
public:
    explicit TFZeitM(QWidget* parent = nullptr);
    ~TFZeitM() override;

    // The database folder the settings file lies in (empty: no database open).
    std::function<QString()> databaseDir;
    ui::Interaction* ui = nullptr;  // null: the program's seam

    // FormActivate: reads the chosen list (the readers call it before they read it).
    void FormActivate();
    void FormDeactivate();
    // The chosen groups as the readers take them.
    charts::TimeMarkSelection selection() const;

    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void LoeSrcBtnClick();
    void LoeDstBtnClick();
    void UpBtnClick(int tag);
    void Neu1Click();
    void ListeLaden1Click();
    void AuswahlLaden1Click();
    void AuswahlSpeichernunter1Click();
    // Opens a time-mark file without the dialog (what "Öffnen..." does after it).
    bool OpenTimeMarkFile(const QString& path);

    QListWidget* SrcList = nullptr;
    QListWidget* DstList = nullptr;
    QListWidget* DateiList = nullptr;
    QPushButton* IncludeBtn = nullptr;
    QPushButton* IncAllBtn = nullptr;
    QPushButton* ExcludeBtn = nullptr;
    QPushButton* LoeSrcBtn = nullptr;
    QPushButton* LoeDstBtn = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* DnBtn = nullptr;
    QLabel* ZMFLabel = nullptr;
    QLabel* ZMcount = nullptr;
    QCheckBox* mLegendeAlle = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    ui::Interaction& seam() const;
    void UpdateButtons();
    void FillSourceList();
    void SelectAfterMove(QListWidget* list, int index);
    void MoveSelected(QListWidget* from, QListWidget* to);
    void setSelection(const charts::TimeMarkSelection& s);

    QString selectionFile_;
    // The file whose groups SrcList shows: a group chosen from SrcList is paired with this
    // file, even when a report has since read another file into the shared cache.
    QString sourceFile_;
};
