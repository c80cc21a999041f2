#pragma once
// The window "SuchExperte": five steps to a search in one table of the database: the table,
// the fields of the result, the fields that carry conditions, the conditions (and their
// replacements) in a grid, and the method: "Suchen" into a new result table,
// "Suchen/Ersetzen" (the same, and the matched text replaced after a question that names
// the number of rows), or "SQL-Abfrage" (the equivalent SELECT handed to the SQL editor).
// The work is in search/searchwizard.h; the main window is reached through the hooks.

#include "familydb/databasestate.h"
#include "search/searchwizard.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
namespace db {
class Table;
}
namespace familydb {
class FamilyDatabase;
}

class TFSuch : public QWidget {
    Q_OBJECT
public:
    explicit TFSuch(QWidget* parent = nullptr);
    ~TFSuch() override;

    void setDatabase(familydb::FamilyDatabase* database) { database_ = database; }

    struct Hooks {
        std::function<bool()> tablesIdle;
        std::function<void(const QString& path)> showResultTable;  // the main grid shows it
        std::function<void()> closeResultTable;                    // the grid lets go of it
        std::function<void(const QString& sql)> openEditor;        // the editor in query mode
        std::function<void()> tablesChanged;                       // the main window refreshes
        // The tables open in the lookup window and in the reload-list window (full paths,
        // empty when none): step 1 offers them too.
        std::function<QString()> lookupWindowTable;
        std::function<QString()> reloadWindowTable;
    } hooks;

    void StartWizard();
    void Schritte(bool forward);
    void FwdBtnClick();
    void BackBtnClick();
    void SuchBtnClick();
    void RGrp1Click();
    // "Weitersuchen": on to the next hit without replacing; "Ersetzen": the hits of the row
    // the run stands on are replaced, then on to the next hit.
    void ContBtnClick();
    void ReplBtnClick();
    // True while a run with "mit Bestätigung" stands on a hit.
    bool stoppedAtHit() const;
    int step() const { return step_; }
    // The tables offered in step 1 (file names).
    QStringList offeredTables() const;
    // Chooses entries of the source list by their texts (as a user's selection) and moves
    // them into the chosen list.
    void include(const QStringList& entries);
    // The last run's outcome.
    const search::WizardResult& lastResult() const { return last_; }
    QString lastSql;

    QLabel* StepLabel = nullptr;
    QLabel* InstructionLabel = nullptr;
    QLabel* TableLabel = nullptr;
    QListWidget* ListBox1 = nullptr;  // available
    QListWidget* ListBox2 = nullptr;  // chosen
    QPushButton* IncludeBtn = nullptr;
    QPushButton* IncAllBtn = nullptr;
    QPushButton* ExcludeBtn = nullptr;
    QPushButton* ExAllBtn = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QLabel* EmptyLabel = nullptr;
    QRadioButton* Method[3] = {};
    QCheckBox* ConfirmBox = nullptr;  // "mit Bestätigung"
    QCheckBox* CaseBox = nullptr;     // "Groß-/Kleinschreibung"
    QPushButton* BackBtn = nullptr;
    QPushButton* FwdBtn = nullptr;
    QPushButton* SuchBtn = nullptr;
    QPushButton* AbortBtn = nullptr;
    QPushButton* ContBtn = nullptr;  // "Weitersuchen"
    QPushButton* ReplBtn = nullptr;  // "Ersetzen"
    QLineEdit* HitEdit = nullptr;    // the field value with the hit selected

private:
    db::Table* tableNamed(const QString& name);
    void SetButtons();
    // Goes on to the next hit of the stepwise run and stops there, or ends the run.
    void ContinueRun();
    void SearchStop();
    void EndRun();
    // The table names the lookup and reload-list windows have open (file name -> path).
    QHash<QString, QString> windowTables() const;
    QStringList fixedTables() const;

    familydb::FamilyDatabase* database_ = nullptr;
    // The files this window used last: the open database's (its settings keep them), a state of
    // the window's own while no database is set.
    familydb::DatabaseState& lastUsed();
    familydb::DatabaseState ownLastUsed_;

    int step_ = 1;
    QString searchTableName_;
    QStringList resultFields_, conditionFields_;
    std::unique_ptr<db::Table> ownTable_;  // a lookup table opened for the search
    search::WizardResult last_;
    std::unique_ptr<search::WizardStepRun> stepRun_;
    QString stepRunPath_;
};
