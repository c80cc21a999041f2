#pragma once
// The life-data window ("Lebensdaten"): after a statistics run it shows the 23 life-data
// diagrams one at a time for a chosen period (upper chart: the share of each bin, lower
// chart: the cumulative share), stepped by hand ("<", ">", the list) or automatically, saves
// the shown charts as pictures and all diagrams at once ("alle Diagramme") together with
// their report. The window keeps a copy of the run's tables; it is created by the first run
// and lives until the program ends.

#include "reports/statistics/lifedatadiagrams.h"
#include "reports/statistics/lifedatatables.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;
namespace windowplace {
class UserSizeWatch;
}

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

// The question before a statistics window closes (its computed data go with it); true at
// once while the main window closes all tool windows.
bool StatisticsWindowMayClose(QWidget& window, const std::function<bool()>& closingWithoutQuestion);

// A statistics window shown: scaled to the screen and, once, entered in the list of open
// windows under its title; `listed` says whether it stands there.
void StatisticsWindowShown(QWidget& window, const std::function<void(QWidget*)>& scaleToScreen,
                           const std::function<void(const QString&, bool)>& windowListChanged, bool& listed);
// A statistics window closed: taken out of that list.
void StatisticsWindowClosed(QWidget& window, const std::function<void(const QString&, bool)>& windowListChanged,
                            bool& listed);

// Where the life-data window first stands (beside its owner's corner) and its smallest size;
// it opens at the size its diagrams need, within the screen, unless the user chose another.
inline constexpr QPoint LifeDataWindowOffset(50, 100);
inline constexpr QSize LifeDataWindowSize(550, 546);

class TFAnaly : public QWidget {
public:
    explicit TFAnaly(QWidget* parent = nullptr);

    // Takes the results of a run: its title, its tables, the folder of its pictures and
    // whether time diagrams were asked for; shows the first diagram.
    void ShowStatistics(const QString& title, const reports::LifeDataTables& tables, const QString& pictureFolder,
                        bool timeDiagrams, int persons);
    // The next diagram (the first with `restart`); false when it has no data.
    bool ShowNextDiagram(bool restart);
    // Draws list item `item` for the period of PerBar.
    bool ShowDiagram(int item);
    // Saves the upper (1) or lower (2) chart shown; its path, empty when it failed (said).
    QString SaveDiagram(int chart);
    // "alle Diagramme": every diagram's pictures into the picture folder, then the report of
    // them through `writeReport` (when set). The pictures written.
    QStringList Button5Click();

    // "Start": the resolution of the saved pictures ("LD*.jpg") set to print Edit1
    // millimetres wide; the number changed.
    int Button6Click();
    // The resolution and print size of the first saved picture in Label6; false (silently)
    // when the folder holds none.
    bool ShowPictureInfo(const QString& folder);
    // Size, place, picture width and the statistics title in "Analy.ini" of the database
    // folder (`databaseDir`, set by the main window).
    void ReadWindowSettings();
    void WriteWindowSettings();
    void FormResize();
    QString databaseDir;

    // Writes the report of the pictures in a folder (report kind 37); set by the main window.
    std::function<void(const QString& title, const QString& folder)> writeReport;
    // All diagrams with data as pictures into `folder`, named `prefix` + file name (the web
    // site's statistics pages); the first diagram is shown again afterwards. The pictures
    // written.
    QStringList SaveDiagramsForHtml(const QString& folder, const QString& prefix);

    // Set by the main window: true while it closes all tool windows (no question then); the
    // entry of the window in the list of open windows; the window's scaling to the screen.
    std::function<bool()> closingWithoutQuestion;
    std::function<void(const QString& name, bool open)> windowListChanged;
    std::function<void(QWidget*)> scaleToScreen;

    int currentItem() const { return item_; }
    const reports::LifeDataTables& tables() const { return tables_; }
    QString pictureFolder() const { return folder_; }

    QLabel* TitleLabel = nullptr;
    QLabel* PanelY = nullptr;  // "Keine Daten" in place of the charts
    QChartView* Chart1 = nullptr;
    QChartView* Chart2 = nullptr;
    QPushButton* Button4 = nullptr;  // "<"
    QPushButton* Button1 = nullptr;  // ">"
    QCheckBox* CheckBox1 = nullptr;  // "automatisch"
    QScrollBar* ScrollBar1 = nullptr;
    QComboBox* TypGrp = nullptr;
    QSlider* PerBar = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Button2 = nullptr;  // "oberes Diagramm"
    QPushButton* Button3 = nullptr;  // "unteres Diagramm"
    QPushButton* Button5 = nullptr;  // "alle Diagramme"
    QLabel* Label8 = nullptr;        // the pictures' size in pixels
    QLabel* Label5 = nullptr;        // their size at 96 dpi
    QLabel* Label6 = nullptr;        // resolution and print size of the saved pictures
    QLineEdit* Edit1 = nullptr;      // width in mm
    QLabel* Label9 = nullptr;        // "dpi neu: ..."
    QPushButton* Button6 = nullptr;  // "Start"
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    void Button1Click();
    void Button4Click();
    void PerGrpClick();
    void CheckBox1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void updatePeriodBar();
    bool listed_ = false;

    reports::LifeDataTables tables_;
    reports::LifeDataDiagram shown_;  // the diagram the charts show
    windowplace::UserSizeWatch* sizeWatch_ = nullptr;
    QString title_, folder_;
    bool timeDiagrams_ = false;
    int item_ = 0;
    bool filling_ = false;
    bool settingsRead_ = false;
};
