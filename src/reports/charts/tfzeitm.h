#pragma once
// The time-mark window. It exists from program start; the main menu shows it. Its work comes with the charts subsystem.

#include <QWidget>

class TFZeitM : public QWidget {
    Q_OBJECT
public:
    explicit TFZeitM(QWidget* parent = nullptr);
    ~TFZeitM() override;
};

