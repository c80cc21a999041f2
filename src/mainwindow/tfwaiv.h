#pragma once
// The liability disclaimer "Haftungsausschluss", shown before an internet address is
// opened when it was last confirmed more than 60 days ago.

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;

class TFWaiv : public QDialog {
    Q_OBJECT
public:
    explicit TFWaiv(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // "Diesen Hinweis nicht mehr anzeigen"

    // "OK": the disclaimer counts as confirmed today when the box is ticked, else never.
    void OkBtnClick();
};
