#pragma once
// The small tool "Ort ersetzen": replaces one place string by another in every place field
// of the family database (five per person, one per life phase and per marriage).

#include <QWidget>

#include <functional>

namespace familydb { class FamilyDatabase; }
using familydb::FamilyDatabase;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TFReplOrt : public QWidget {
    Q_OBJECT
public:
    explicit TFReplOrt(FamilyDatabase& database, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;  // "Bisheriger Ort:"
    QLineEdit* Edit2 = nullptr;  // "Ersetzen durch:"
    QPushButton* AnwendenBtn = nullptr;
    QLabel* StatusBarA = nullptr;
    QProgressBar* PBarA = nullptr;

    // "Ausführen": the three passes.
    void AnwendenBtnClick();
    // F12 in either edit: the places window looks the edit's text up (set by the window that
    // opens the tool).
    std::function<void(QLineEdit*)> lookUpPlace;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FamilyDatabase& db_;
};
