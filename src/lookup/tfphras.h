#pragma once
// The phrase window "Nachschlagen: Phrasen". It owns the phrase table component PhrTab
// (Phrasen.db in NameReloadDir). A completion replaces the fragment before the caret of the
// asking memo or edit by the phrase chosen here; see phrases.h for the rules.

#include "lookup/phrases.h"

#include <QPointer>
#include <QWidget>

namespace familydb { class FamilyDatabase; }
using familydb::FamilyDatabase;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db { class Table; }
namespace ui {
class DataSource;
class DBGrid;
}  // namespace ui

class TFPhras : public QWidget {
    Q_OBJECT
public:
    explicit TFPhras(FamilyDatabase& database, QWidget* parent = nullptr);
    ~TFPhras() override;

    db::Table* PhrTab = nullptr;
    ui::DataSource* DataSource1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* PersBtn = nullptr;  // "Zugehörige Personen"
    QPushButton* BitBtn1 = nullptr;  // "Übernehmen"
    QPushButton* ImportBtn = nullptr;
    QPushButton* SuchBtn = nullptr;  // "Suchen"
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QAction* nonalpha = nullptr;
    QAction* paragraph = nullptr;

    QPointer<QWidget> PhraseTarget;
    lookup::PhraseFragment Fragment;
    QString PhraseImportFile;

    // Opens the phrase table and shows the window.
    void OpenPhrases();
    // Looks the fragment before the target's caret up (a QLineEdit or QPlainTextEdit).
    void CompletePhrase(QWidget* target, bool show);
    // "OK": the fragment replaced by the current phrase.
    void OkBtnClick();
    // "Suchen": the find dialog's text goes to the nearest phrase.
    void SuchBtnClick();
    // "Zugehörige Personen": the persons whose texts use the current phrase.
    void PersBtnClick();
    // "Übernehmen": Edit1 as a new phrase.
    void BitBtn1Click();
    // "Import...": the phrases of another phrase table.
    void ImportClick();
    lookup::PhraseBoundary boundary() const;
    void ShowTableStatus();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ReadSettings();
    void WriteSettings();
    FamilyDatabase& db_;
};
