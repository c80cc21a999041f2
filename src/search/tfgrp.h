#pragma once
// The group window "Gruppen definieren" (TFGrp): the files of the database folder that match
// the filter on the left ("Vorhanden"), the chosen group or group list on the right
// ("Ausgewählt") with its title, list name and options; "Datei" loads and saves group files
// and the window's settings files; "Zusammenfassen" merges the chosen tables into one new
// result table. The window's state lives in "VLNFGrp.ini" of the database folder: read when
// it is created, written when it closes. The family book and the web site validate the
// chosen group list through it (search/groups.h does the work).

#include "search/groups.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QWidget;
namespace familydb { class FamilyDatabase; }
namespace reports { class ListWorkTables; }
namespace ui { class Interaction; }

class TFGrp : public QWidget {
    Q_OBJECT
public:
    TFGrp(familydb::FamilyDatabase& database, ui::Interaction& ui, QWidget* parent = nullptr);
    ~TFGrp() override;

    // The report window's table objects the merge writes through (none set: the window's own).
    std::function<reports::ListWorkTables*()> work;

    // ---- operations for the family book and the web site
    std::optional<QList<search::groups::ListedGroup>> ValidateGroups();
    // The chosen list's entries in list order.
    QStringList chosenEntries() const;

    // ---- handlers
    void FillBtnClick();
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();
    void LoeSrcBtnClick();
    void LoeDstBtnClick();
    void UpBtnClick(int tag);
    void DstListClick();
    void LstBezChange();
    void Laden1Click();
    void Speichern1Click();
    void Einstellungenladen1Click();
    void Einstellungenspeichern1Click();
    search::groups::MergeResult Button1Click();
    void FormActivate();

    // Reads a group file into the option boxes and the title; with `replace` also into the
    // chosen list, the list name (black) taken from the file name.
    void LoadGroupFile(const QString& path, bool replace);
    bool SaveGroupFile(const QString& path);
    void LoadGroupSettings(const QString& path);
    bool SaveGroupSettings(const QString& path);

    QString groupSettingsPath() const { return settingsPath_; }
    int listNameColor() const { return nameColor_; }

    QComboBox* FilterBox = nullptr;
    QListWidget* SrcList = nullptr;
    QListWidget* DstList = nullptr;
    QLabel* SrcLabel = nullptr;
    QLabel* DstLabel = nullptr;
    QLineEdit* LstBez = nullptr;
    QLineEdit* LstName = nullptr;
    QCheckBox* mFV = nullptr;
    QCheckBox* mMT = nullptr;
    QCheckBox* mAbfGrafik = nullptr;
    QCheckBox* mBTit = nullptr;
    QPushButton* IncludeBtn = nullptr;
    QPushButton* IncAllBtn = nullptr;
    QPushButton* ExcludeBtn = nullptr;
    QPushButton* ExAllBtn = nullptr;
    QPushButton* LoeSrcBtn = nullptr;
    QPushButton* LoeDstBtn = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* DownBtn = nullptr;
    QPushButton* Button1 = nullptr;
    QWidget* MergePanel = nullptr;
    QLabel* MergeLabel1 = nullptr;
    QLabel* MergeLabel2 = nullptr;
    QMenuBar* MainMenu = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString databaseDir() const;
    void setNameColor(int color);
    void updateCounts();
    void updateMergePanel();
    void updateOptionsVisible();
    void addChosen(const QString& name);
    void setOptions(const search::groups::GroupOptions& o);
    search::groups::GroupOptions options() const;
    bool refusesJoin(const QString& file, const QListWidget* list);

    familydb::FamilyDatabase& database_;
    ui::Interaction& ui_;
    std::unique_ptr<reports::ListWorkTables> ownWork_;
    QString settingsPath_;
    int nameColor_ = search::groups::ColorChanged;
    bool loading_ = false;
};
