#pragma once
// The window "Umrechnung geodätischer Koordinaten": a place's position as degree texts,
// decimal degrees, Gauss-Krueger easting and northing and Maidenhead locator; "Rechnen" beside
// each form computes the others, and the window shows the text for entering the place into
// the GOV gazetteer and the place id the program computes. It changes no table. The places
// and reload windows open it for their current record.

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
namespace db { class Table; }
namespace familydb { class OptionSource; }

class TFGeo : public QWidget {
    Q_OBJECT
public:
    explicit TFGeo(QWidget* parent = nullptr);

    // The options (chosen map service ...) and the internet address table; unset: no
    // map-service button.
    void setOptions(const familydb::OptionSource* options) { options_ = options; }

    // Fills the window from the record of `table` (gLaenge, gBreite, Ort) and computes all
    // forms; placed right above `caller`.
    void OpenForRecord(QWidget* caller, db::Table& table);

    // "Rechnen": tag 0 the degree form, tag 1 the decimal form.
    void Button1Click(int tag);
    void Button2Click();  // Gauss-Krueger
    void Button3Click();  // locator
    void KarteBtnClick();
    void MapXBtnClick();
    // The caption of the map-service button, by the chosen service.
    void UpdateMapButton();

    QLineEdit* Edit1 = nullptr;  // Länge  (Grad:Min:Sek)
    QLineEdit* Edit2 = nullptr;  // Breite
    QLineEdit* Edit7 = nullptr;  // Länge  (Grad, dezimal)
    QLineEdit* Edit8 = nullptr;  // Breite
    QLineEdit* Edit3 = nullptr;  // Rechts
    QLineEdit* Edit4 = nullptr;  // Hoch
    QLineEdit* Edit5 = nullptr;  // Maidenhead-Locator
    QLineEdit* EditGOV = nullptr;
    QLineEdit* EditId = nullptr;
    QLineEdit* EditOrt = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* MapXBtn = nullptr;
    QPushButton* KarteBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    template <typename Compute>
    void compute(Compute&& work);
    const familydb::OptionSource* options_ = nullptr;
};
