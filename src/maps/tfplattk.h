#pragma once
// The dialog "Beschreibungsdatei für Plattkarte erstellen" (TFPlattK): the point file of a
// plate-carree map computed from the picture size and the coordinates of its four edges.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace maps {

class TFKarte;

class TFPlattK : public QDialog {
    Q_OBJECT

public:
    TFPlattK(TFKarte& map, QWidget* parent = nullptr);

    QLineEdit* LKarte = nullptr;
    QPushButton* LandKBtn = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit[9] = {};  // Edit1 .. Edit8 (index 0 unused)
    QPushButton* Button1 = nullptr;
    int W = 0, H = 0, half = 0;

    void LandKBtnClick();
    void LKarteExit();
    void Button1Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TFKarte& map_;
};

}  // namespace maps
