#pragma once
// The splash window shown while the windows of the program are created.

#include <QWidget>

class QLabel;
class QProgressBar;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    // Progress bar position := step, then repaint.
    void ShowNextStep(int step);

    QLabel* LogoName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void changeEvent(QEvent* event) override;
};
