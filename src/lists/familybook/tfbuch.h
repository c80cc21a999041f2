#pragma once
// The family book window "Familienbuch erstellen" (TFBuch): the heading, the place list of
// the SQL sets, the sets, the book's options, abbreviations, person options, groups,
// statistics and register options, kept in "VLNFBuch.ini" of the database folder and in
// named settings and place-list files. "Start" hands the options to the headless book
// (the `start` seam the main window sets); the window closes after every run.

#include "lists/familybook/fbsettings.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTableWidget;
class QWidget;

namespace ui { class Interaction; }

namespace lists::familybook {

class TFBuch : public QWidget {
    Q_OBJECT
public:
    TFBuch(const QString& databaseDir, const QString& programDir, ui::Interaction& ui, QWidget* parent = nullptr);
    ~TFBuch() override;

    // Runs the book with the window's options (set by the main window).
    std::function<void(const FamilyBookSettings&)> start;
    // "Definieren...": the group window (set by the main window).
    std::function<void()> defineGroups;
    // F12 in the place list: the places window (set by the main window) looks the cell's
    // text up explicitly; its "OK" hands the chosen place to `writeBack`.
    using PlaceWriter = std::function<void(const QString& place)>;
    std::function<void(const QString& cellText, PlaceWriter writeBack)> lookUpPlace;
    // The F12 of the place list: the current row's text (an open cell editor's text taken
    // first) to the places window. False when there is nothing to look up.
    bool OrteBoxLookUp();
    // The options as the controls show them.
    FamilyBookSettings& settings();

    // Handlers (named as the window's controls call them).
    void FamBBtnClick();
    void M1BtnClick(int tag);
    void Button5Click();
    void QueryTestClick(const QString& file);
    void AbkBtnClick();
    void OptBtnClick();
    void Einstellungenladen1Click(int tag);
    void Einstellungenspeichern1Click(int tag);
    void OptionenClick();
    void mEinz5Click();
    void mGruppClick();
    void FTGrpChange();
    void mHBuchClick();

    // Settings files of the window: controls <-> settings.
    void LoadSettings(const QString& file);
    void SaveSettings(const QString& file);
    void showSettings();
    void takeSettings();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* check(QWidget* parent, const QString& name, const QString& caption);
    void setLabelPaths();

    QString databaseDir_;
    ui::Interaction& ui_;
    FamilyBookSettings settings_;
    QMenuBar* menu_ = nullptr;
    QLineEdit* Edit3 = nullptr;
    QTableWidget* OrteBox = nullptr;
    QPushButton *M1Btn = nullptr, *M2Btn = nullptr, *Button5 = nullptr, *AbkBtn = nullptr, *OptBtn = nullptr,
                *GrpDefBtn = nullptr, *FamBBtn = nullptr;
    QLabel *M11 = nullptr, *M12 = nullptr, *M21 = nullptr, *M22 = nullptr, *A3 = nullptr, *A11 = nullptr, *A12 = nullptr,
           *OptLab = nullptr, *Label3 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    QLineEdit* StichjT = nullptr;
    QComboBox *SortBox = nullptr, *FTGrp = nullptr, *TLGrp = nullptr;
    QSpinBox *SpCtr = nullptr, *TLCtr = nullptr, *TabCtr = nullptr;
    QWidget* testPanel_ = nullptr;
    QWidget* rulePanel_ = nullptr;
    QStatusBar* SBar1 = nullptr;
    QProgressBar* PBar1 = nullptr;
    QHash<QString, QCheckBox*> checks_;
};

}  // namespace lists::familybook
