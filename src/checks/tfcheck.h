#pragma once
// The checks window "Überprüfungen". Created at start and closed at database close. The
// checks come with their subsystem.

#include <QWidget>

class TFCheck : public QWidget {
    Q_OBJECT
public:
    explicit TFCheck(QWidget* parent = nullptr);
    ~TFCheck() override;
};

