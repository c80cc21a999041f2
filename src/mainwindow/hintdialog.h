#pragma once
// A notice the user may dismiss for a while: its content above the check box "Diesen Hinweis
// nicht mehr anzeigen" and an "OK" button. "OK" stores the day of dismissal in the notice's
// own setting (today when the box is ticked, 0 = never) and closes; the notice is due again
// 60 days later (smallwindows::NoticeDue).

#include <QDialog>

class QCheckBox;

class HintDialog : public QDialog {
    Q_OBJECT
public:
    QCheckBox* CheckBox1 = nullptr;  // "Diesen Hinweis nicht mehr anzeigen"

    // "OK": the notice counts as dismissed today when the box is ticked, else never.
    void OkBtnClick();

protected:
    // dayOption: the option that keeps the day of dismissal.
    HintDialog(const QString& objectName, const QString& caption, const QString& dayOption, QWidget* parent);
    // Puts the notice's content above the check box.
    void setContent(QWidget* content);

private:
    QString dayOption_;
};
