#pragma once
// The window "Personensuche über Abfrage": a search key, the terms one per key field, and
// the matching persons in a grid ordered by the key (search/personsearch.h). The parents of
// the row under the cursor show below the grid; a click on a row shows the person in the
// main window; the result is listed as an RTF table (portrait, landscape), as tab-separated
// text, or saved as a table. The terms typed are kept in a history of the database folder.
//
// The window runs its statement through a query object of its own; the main window's
// cursors are not moved.

#include "search/personsearch.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;
namespace db { class Query; }
namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }

class TFSQL : public QWidget {
    Q_OBJECT
public:
    explicit TFSQL(QWidget* parent = nullptr);
    ~TFSQL() override;

    void setDatabase(familydb::FamilyDatabase* database);

    struct Hooks {
        std::function<void(int pn)> displayPerson;        // shows the person in the main window
        std::function<reports::ReportOutput*()> report;   // the report output of the lists
        std::function<bool()> tablesIdle;                 // no main table is being edited
    } hooks;

    // Opens the window (settings and history read, key box filled).
    void ShowSearch();

    // ---- handlers
    void AnwendenBtnClick();
    void ComboBox1Change();
    void Edit1Change();
    void Edit1Enter();
    void Button4Click();
    void DBGrid1CellClick(int row);
    void QueryADataSourceDataChange(int row);
    void alsListeausgeben1Click(int tag);
    void alsTabelleabspeichern1Click();
    void anzeigen1Click();
    void ausgeben1Click();

    void LoadSettings();
    void SaveSettings();

    // The result: rows read, the statement of the last search.
    int rowCount() const;
    int rowPerson(int row) const;
    QString cellText(int row, const QString& column) const;
    const search::PersonSearchStatement& statement() const { return statement_; }
    const search::SearchTermHistory& history() const { return history_; }
    db::Query* query() const { return query_.get(); }

    QMenuBar* MainMenu = nullptr;
    QMenu* Abfrage1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* Edit1 = nullptr;
    QCheckBox* mKekule = nullptr;
    QPushButton* AnwendenBtn = nullptr;
    QPushButton* Button4 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* VatMemo = nullptr;
    QLabel* MutMemo = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ResultModel;
    void fillGrid();
    void resetParents();
    QString settingsPath() const;

    familydb::FamilyDatabase* database_ = nullptr;
    std::unique_ptr<db::Query> query_;
    ResultModel* model_ = nullptr;
    search::PersonSearchStatement statement_;
    search::SearchTermHistory history_;
    QString searchedKey_, searchedTerms_;
};
