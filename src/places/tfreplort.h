#pragma once
// The small tool "Ort ersetzen": replaces one place string by another in every place field
// of the family database (five per person, one per life phase and per marriage).

#include <QWidget>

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

private:
    FamilyDatabase& db_;
};
