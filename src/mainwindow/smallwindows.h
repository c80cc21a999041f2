#pragma once
// The small windows of the main window: the memory window "Speicher-Belegung" (the system's
// memory figures, refreshed every half second), the output-file hint "Hinweis", the double
// memo view used by the person comparison, and the notices that come back 60 days after the
// user dismissed them.

#include "mainwindow/hintdialog.h"

#include <QDialog>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QTimer;

namespace ui {
class DataSource;
class DBMemo;
}  // namespace ui

namespace smallwindows {

// ---- notices dismissed with "Diesen Hinweis nicht mehr anzeigen"
// Today as the day number the settings keep (days since 30.12.1899).
double TodayDayNumber();
// True when a notice dismissed on that day is due again: more than 60 days have passed, it
// was never dismissed (0), or the stored day lies in the future.
bool NoticeDue(double dismissedDay, double today);

// ---- memory figures
struct MemoryFigures {
    bool valid = false;
    qint64 totalPhysical = 0;  // bytes
    qint64 availablePhysical = 0;
    qint64 totalSwap = 0;
    qint64 availableSwap = 0;
};
// The figures of a text in the form of /proc/meminfo ("MemTotal:  16318412 kB").
MemoryFigures ParseMemInfo(const QString& text);
// The figures of the running system; the file is a test seam.
MemoryFigures ReadMemoryFigures(const QString& meminfoPath = QStringLiteral("/proc/meminfo"));
// (total - available) / total x 100, rounded; 0 for a total of 0.
int MemoryLoad(qint64 total, qint64 available);
// Bytes as whole megabytes, rounded.
qint64 Megabytes(qint64 bytes);

// The warning of a nearly full memory: once when the load reaches 96, again only after it
// fell below 80.
class MemoryWarning {
public:
    // True when the warning is to be shown now.
    bool update(int load);
    bool raised() const { return raised_; }

private:
    bool raised_ = false;
};

}  // namespace smallwindows

// "Speicher-Belegung": physical memory and swap space, every 500 ms.
class TFMemory : public QWidget {
    Q_OBJECT
public:
    explicit TFMemory(QWidget* parent = nullptr, const QString& meminfoPath = QStringLiteral("/proc/meminfo"));
    ~TFMemory() override;

    QLabel* Label1 = nullptr;  // "RAM: ges. = ... MB"
    QLabel* Label2 = nullptr;  // "frei = ... MB"
    QLabel* Label3 = nullptr;  // "Auslagerungsdatei: ges. = ... MB"
    QLabel* Label4 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QProgressBar* Gauge2 = nullptr;
    QTimer* Timer1 = nullptr;

    // One refresh (the timer's tick).
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString meminfoPath_;
    smallwindows::MemoryWarning warning_;
};

// "Hinweis": an output file was opened that further output of the same kind is added to.
class TFHinw : public HintDialog {
    Q_OBJECT
public:
    explicit TFHinw(QWidget* parent = nullptr);
};

// Two memos side by side (mode 0 or 1) or one above the other (mode above 1).
class TFMemo : public QWidget {
    Q_OBJECT
public:
    explicit TFMemo(QWidget* parent = nullptr);
    ui::DataSource* DataSourceA = nullptr;
    ui::DataSource* DataSourceB = nullptr;
    ui::DBMemo* DBMemoA = nullptr;
    ui::DBMemo* DBMemoB = nullptr;
    // Binds the two memos to the record sources, stores the mode and shows the window.
    void ShowMemo(int mode);
    int mode() const { return mode_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    int mode_ = 0;
};
