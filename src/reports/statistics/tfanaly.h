#pragma once
// The life-data window ("Lebensdaten") in its least form: after a statistics run it shows
// the run's title, how many persons were counted (and with an age at death), and the first
// diagram of the run's folder ("Lebensalter"). Created on demand; it lives until the
// program ends.

#include <QString>
#include <QWidget>

class QLabel;

class TFAnaly : public QWidget {
public:
    explicit TFAnaly(QWidget* parent = nullptr);

    // Shows the results of a run: its title, the counts and the diagram picture (a missing
    // picture is said in words).
    void ShowNextDiagram(const QString& title, const QString& picture, int persons, int withAge);

    QLabel* TitleLabel = nullptr;
    QLabel* CountLabel = nullptr;
    QLabel* Diagram = nullptr;
};
