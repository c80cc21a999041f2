#pragma once
// The splash window shown while the windows of the program are created.

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;

// The splash window never stays on top of other windows, and while it is shown every
// message and question of the start goes through it: it steps out of sight for the time
// the user is asked, so the question is visible and has the focus.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    // duringStart: the questions of the program's start go through this window (see above);
    // false for the window shown later as a mere sign ("Info" > "Programm").
    explicit TSplashForm(QWidget* parent = nullptr, bool duringStart = true);
    ~TSplashForm() override;

    // Progress bar position := step, then repaint.
    void ShowNextStep(int step);

    QLabel* LogoName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    class YieldingInteraction;
    std::unique_ptr<YieldingInteraction> yielding_;
};
