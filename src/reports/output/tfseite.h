#pragma once
// The page setup window "Seitenvorlage einrichten": font, size, paper, margins, header and
// footer of the general page templates. "Übernehmen" writes "AL_SEITE.rtf" or
// "AL_SEITE_Q.rtf" into the user's template folder; the choices are kept in VLpage.ini.

#include "reports/output/pagetemplate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QButtonGroup;
class QSpinBox;

class TFSeite : public QDialog {
    Q_OBJECT
public:
    explicit TFSeite(QWidget* parent = nullptr);
    ~TFSeite() override;

    // The choices the controls show, and back.
    reports::PageParams params() const;
    void setParams(const reports::PageParams& p);

    void Button1Click();  // "Übernehmen": writes the template
    void Button2Click();  // "Aktuelle Seitenvorlage laden"
    void Button3Click();  // "Voreinstellungen"
    void Einstellungenspeichernunter1Click();
    void Einstellungenladen1Click();
    void ComboBox1Change();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void Edit1Change();
    // Closing keeps the choices in VLpage.ini.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* ComboBox1 = nullptr;  // paper format
    QComboBox* ComboBox2 = nullptr;  // font
    QComboBox* ComboBox3 = nullptr;  // size
    QButtonGroup* RadioGroup1 = nullptr;  // sides
    QButtonGroup* RadioGroup2 = nullptr;  // orientation
    QButtonGroup* RadioGroup3 = nullptr;  // page number place
    QButtonGroup* RadioGroup4 = nullptr;  // page number position
    QRadioButton* posFirst = nullptr;
    QSpinBox* Edit[10] = {};  // Edit1 ... Edit9 (index 0 unused)
    QLabel* leftLabel = nullptr;
    QLabel* rightLabel = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // Dateiname
    QCheckBox* CheckBox2 = nullptr;  // Datum
    QCheckBox* CheckBox3 = nullptr;  // Abgrenzungslinien
    QLabel* Label1 = nullptr;        // type area
    QLabel* Label2 = nullptr;        // type area ratio
    bool loading_ = false;
    int previousOrientation_ = 0;
};
