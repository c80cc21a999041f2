#pragma once
// The window "HTML-Seiten erstellen": every option of one web site on four tabs, the
// "Starten" button and the menu "Datei" with the option files. It is opened with a run type
// and a value by the report menu (ancestor, descendant and description sites), later by the
// query window (type 0) and the researcher-contact export (type 3). The run itself is the
// headless SiteRun; the window only gathers its options and shows its progress.

#include "html/htmlsettings.h"
#include "html/siterun.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class TFEinst;
namespace familydb { class FamilyDatabase; }

// What the window hands a site run of the settings dialog: its store, its list templates,
// its family-name separators and its dependency rules.
html::SiteSettings DialogSiteSettings(TFEinst& einst);

class TFHTML : public QWidget {
public:
    TFHTML(familydb::FamilyDatabase& db, TFEinst& einst, QWidget* parent = nullptr);
    ~TFHTML() override;

    // What the window needs of its opener: the current result table and the person shown,
    // and the desktop's opening of the finished start page.
    struct Hooks {
        std::function<QString()> resultTablePath;
        std::function<int()> currentPN;
        std::function<double()> kekuleNumber;
        std::function<void(const QString&)> openFile;
        // The validated groups of the group window (nothing: not usable, the user was told).
        lists::familybook::GroupSource groups;
        // Closes the quick finder and the name list before a run.
        std::function<void()> closeFindWindows;
    } hooks;

    // Prepares and shows the window for a run type and its value.
    void OpenHtmlExport(int runType, int value);
    // The "Starten" button.
    void HtmBtnClick();
    // The menu items "Einstellungen laden" and "Einstellungen speichern".
    void Einstellungenladen1Click();
    void Einstellungenspeichern1Click();
    void StdBtnClick();
    void ThemaBtnClick();

    int runType() const { return runType_; }
    int runValue() const { return runValue_; }
    // The window's options as they stand, and shown from a value.
    html::HtmlSettings currentSettings() const;
    void showSettings(const html::HtmlSettings& settings);
    // The theme subfolder field.
    QLineEdit* subfolderEdit() const { return UntVEdit; }
    const html::SiteRunResult& lastRun() const { return lastRun_; }
    const html::ThemeBook& themes() const { return themes_; }

    // A subfolder name from a text: quotes and blanks removed, leading characters that are no
    // letter removed, transliterated.
    static QString SubfolderName(const QString& text);

    // The site window among the application's windows that has not been closed (closing
    // releases it; the next opener makes it anew), or nullptr.
    static TFHTML* openWindow();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void build();
    QCheckBox* check(const QString& name, const QString& caption, QWidget* parent);
    QLineEdit* pathRow(class QGridLayout* grid, int row, const QString& label, const QString& name,
                       const QString& buttonName, const std::function<void()>& browse);
    void browseFile(QLineEdit* edit, const QString& title, const QString& filter, const QString& suffix);
    void mFramesClick();
    void ThBoxChange();
    void refreshOptionStates();
    void loadDatabaseSettings();
    void saveDatabaseSettings();
    QString databaseSettingsFile() const;
    void setStatus(const QString& text, int maximum);

    familydb::FamilyDatabase& db_;
    TFEinst& einst_;
    html::ThemeBook themes_;
    html::SiteRunResult lastRun_;
    int runType_ = -1;
    int runValue_ = 0;
    bool closed_ = false;
    QString lastOptionFile_;
    QHash<QString, QCheckBox*> checks_;
    QHash<QString, QLineEdit*> edits_;
    QHash<QString, QSpinBox*> spins_;
    QHash<QString, QComboBox*> combos_;

public:
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* TitEdit = nullptr;
    QLineEdit* PathEdit = nullptr;
    QLineEdit* UntVEdit = nullptr;
    QLineEdit* ObTitEdit = nullptr;
    QComboBox* ThBox = nullptr;
    QPushButton* ThemaBtn = nullptr;
    QComboBox* ThTreatedBox = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QListWidget* GMTableBox1 = nullptr;
    QListWidget* GMTableBox2 = nullptr;
    QPushButton* HtmBtn = nullptr;
    QStatusBar* HtmSBar1 = nullptr;
    QProgressBar* HtmPBar1 = nullptr;
    QMenuBar* MainMenu = nullptr;
};

