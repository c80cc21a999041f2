#pragma once
// The window "SuchExperte": five steps to a search in one table of the database: the table,
// the fields of the result, the fields that carry conditions, the conditions (and their
// replacements) in a grid, and the method: "Suchen" into a new result table,
// "Suchen/Ersetzen" (the same, and the matched text replaced after a question that names
// the number of rows), or "SQL-Abfrage" (the equivalent SELECT handed to the SQL editor).
// The work is in search/searchwizard.h; the main window is reached through the hooks.

#include "search/searchwizard.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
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
    } hooks;

    void StartWizard();
    void Schritte(bool forward);
    void FwdBtnClick();
    void BackBtnClick();
    void SuchBtnClick();
    void RGrp1Click();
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

private:
    db::Table* tableNamed(const QString& name);
    void SetButtons();

    familydb::FamilyDatabase* database_ = nullptr;
    int step_ = 1;
    QString searchTableName_;
    QStringList resultFields_, conditionFields_;
    std::unique_ptr<db::Table> ownTable_;  // a lookup table opened for the search
    search::WizardResult last_;
};
