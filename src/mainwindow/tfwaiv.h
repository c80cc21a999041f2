#pragma once
// The liability disclaimer "Haftungsausschluss", shown before an internet address is
// opened when it was last confirmed more than 60 days ago.

#include "mainwindow/hintdialog.h"

class QPlainTextEdit;

class TFWaiv : public HintDialog {
    Q_OBJECT
public:
    explicit TFWaiv(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
};
