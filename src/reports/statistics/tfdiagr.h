#pragma once
// The subject chart window ("Sachgebiete"): after a statistics run it shows one category of
// one subject for one period as stacked bars, a stair line and a pie; the user chooses the
// subject, the category, the period and the turn of the pie, steps through all combinations
// by hand ("Weiter") or automatically, saves the charts as pictures, writes all of them into
// a report (report kind 36) and changes the resolution of the saved pictures ("Start").
// The window keeps a copy of the run's subject records; it is made by the first run and
// lives until the program ends. Its size, place and picture width are kept in "Diagr.ini"
// of the database folder.

#include "reports/statistics/subjectcharts.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTimer;
namespace windowplace {
class UserSizeWatch;
}

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace reports { class ReportOutput; }

inline const QString DiagrIniName = QStringLiteral("Diagr.ini");
inline const QString DiagrIniSection = QStringLiteral("Diagr");

class TFDiagr : public QWidget {
public:
    explicit TFDiagr(QWidget* parent = nullptr);
    ~TFDiagr() override;

    // Takes the results of a run: its title, the period captions, a copy of its subject
    // records, the folder of its pictures and the database folder (for "Diagr.ini"); draws
    // the first chart.
    void ShowStatistics(const QString& title, const QStringList& periodCaptions, const reports::SubjectRecords& records,
                        const QString& pictureFolder, const QString& databaseDir);

    // Draws the chosen subject for the position index (from the start with `restart`).
    bool UpdateDiagram(bool restart);
    // Saves chart 1 (bars), 2 (line) or 3 (pie) as shown; its path, empty when it failed (said).
    QString SaveDiagram(int chart);
    // "alle Diagramme": every combination's pictures and, when the report file is opened,
    // their report (kind 36). The pictures written.
    QStringList Button2Click();
    // The bars and pies of all combinations for the web site, named prefix + file name.
    QStringList SaveDiagramsForHtml(const QString& folder, const QString& prefix);
    // "Start": the resolution of the saved pictures set to print Edit1 millimetres wide.
    int Button6Click();
    // The resolution and print size of the first saved bar picture in Label16.
    bool ShowPictureInfo(const QString& folder);

    void ReadWindowSettings();
    void WriteWindowSettings();

    // Opens the report file of the given title and kind; set by the main window. Without it
    // no report is written, only the pictures.
    std::function<std::unique_ptr<reports::ReportOutput>(const QString& title, int kind)> openReport;

    // Set by the main window: true while it closes all tool windows (no question then); the
    // entry of the window in the list of open windows; the window's scaling to the screen.
    std::function<bool()> closingWithoutQuestion;
    std::function<void(const QString& name, bool open)> windowListChanged;
    std::function<void(QWidget*)> scaleToScreen;

    int positionIndex() const { return index_; }
    int pieAngle() const { return pieAngle_; }
    int periodCount() const { return int(periods_.size()); }
    const reports::SubjectCharts& shown() const { return shown_; }
    QString pictureFolder() const { return folder_; }

    QLabel* NoDataLabel = nullptr;  // "keine Daten verfügbar!"
    QChartView* Chart1 = nullptr;
    QChartView* Chart2 = nullptr;
    QChartView* Chart3 = nullptr;
    QPushButton* Button1 = nullptr;  // "Weiter"
    QCheckBox* CheckBox1 = nullptr;  // "automatisch"
    QScrollBar* ScrollBar1 = nullptr;
    QLabel* KurzLabel = nullptr;
    QLabel* LangLabel = nullptr;
    QListWidget* TypGrp = nullptr;
    QGroupBox* PersGrp = nullptr;
    QRadioButton* PersFirst = nullptr;
    QRadioButton* PersSecond = nullptr;
    QSlider* PerBar = nullptr;
    QLabel* Label9 = nullptr;
    QPushButton* LinksBtn = nullptr;  // "<"
    QPushButton* RechtsTn = nullptr;  // ">"
    QScrollBar* ScrollBar2 = nullptr;  // pie step in degrees
    QWidget* SavePanel = nullptr;
    QPushButton* Button3 = nullptr;  // "links"
    QPushButton* Button4 = nullptr;  // "rechts"
    QPushButton* Button5 = nullptr;  // "unten"
    QPushButton* Button2 = nullptr;  // "alle Diagramme"
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label13 = nullptr;
    QPushButton* Button6 = nullptr;  // "Start"
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    void Button1Click();
    void CheckBox1Click();
    void PersGrpClick();
    void TypGrpClick();
    void LinksBtnClick();
    void RechtsTnClick();
    void FormResize();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool listed_ = false;
    int categoryItem() const;
    void setCategoryItem(int item);
    bool drawCharts(const reports::SubjectCharts& d);

    reports::SubjectRecords records_;
    QStringList periods_;
    QString title_, folder_, databaseDir_;
    reports::SubjectCharts shown_;
    windowplace::UserSizeWatch* sizeWatch_ = nullptr;
    int index_ = 0;
    int pieAngle_ = 0;
    bool suppress_ = false;
    bool settingsRead_ = false;
    QButtonGroup* persButtons_ = nullptr;
};
