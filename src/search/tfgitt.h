#pragma once
// The table grid "Gitterdarstellung" (TFGitt): one main table of the open database (kind 1
// Ahnen.db, 2 Ehen.db, 3 LebPhasen.db, 4 Verbund.db, 5 the current Kekule table, 6
// Medien.db) in a grid on the database's own table object, with its memo beside it. A
// column title sorts by that column (an index "InxAux" is made when the column has none),
// "&Suchen" positions on the nearest key, "&Filter Setzen" filters by the user's expression,
// "&alle darstellen" cancels the range the main window set, "&Liste" lists the table, and a
// click on a person-number cell shows that person in the main window and closes the grid.
//
// The filter is the table layer's expression (comparisons of fields with literals joined by
// and, or, not): its values are bound and it is one condition of the table's read, so no
// text typed there can write or add a statement. The main table's displays stay frozen while
// the grid is open; when it closes, the filter is switched off and the primary order comes
// back, so the main window never stands on a table the user can no longer see whole.

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
namespace db { class Table; }
namespace familydb { class FamilyDatabase; class FrozenDisplaysGuard; class BusyGuard; }
namespace reports { class ReportOutput; }
namespace ui { class DataSource; class DBGrid; class DBMemo; class Interaction; }

class TFGitt : public QWidget {
    Q_OBJECT
public:
    TFGitt(familydb::FamilyDatabase& database, ui::Interaction& ui, QWidget* parent = nullptr);
    ~TFGitt() override;

    // Shows a person in the main window (set by the main window).
    std::function<void(int pn)> displayPerson;
    // Refreshes the main window's person panels when the grid is left.
    std::function<void()> redisplay;
    // The report the listing writes into.
    std::function<reports::ReportOutput*()> report;
    // "Verknüpfungsfelder änderbar": grid and memo editable.
    std::function<bool()> linksEditable;

    // The table of kind 1..6; null when it is not open.
    db::Table* tableOfKind(int kind) const;
    // Shows the table of the kind; false when it is not open.
    bool ShowTable(int kind);
    int kind() const { return kind_; }
    db::Table* table() const { return table_; }

    // ---- handlers
    void DBGrid1TitleClick(int column);
    // A cell of a person-number column: that person in the main window, the grid closed.
    // False when the column holds no person number (nothing happens then).
    bool DBGrid1CellClick(int column, int row);
    void SuchBtnClick();
    // Positions on the nearest key to `text` in the current order.
    void FindDialog1Find(const QString& text);
    void FilterBtnClick();
    // The expression as the table's filter; false (after the message, the old state kept)
    // when it is not an expression of fields and literals.
    bool FindDialog2Find(const QString& expression, bool matchCase);
    void FilterAufheben1Click();
    void alleBtnClick();
    void PrintBtnClick();
    void FormActivate();
    void UpdateStatus();
    void FitColumns();

    QLabel* StatusPanel1 = nullptr;
    QLabel* StatusPanel2 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBMemo* DBMemo1 = nullptr;
    QPushButton* SuchBtn = nullptr;
    QPushButton* FilterBtn = nullptr;
    QCheckBox* CaseBox = nullptr;
    QPushButton* alleBtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QWidget* Navigator = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void leaveTable();
    bool isFrozenKind() const;

    familydb::FamilyDatabase& database_;
    ui::Interaction& ui_;
    ui::DataSource* source_ = nullptr;
    db::Table* table_ = nullptr;
    int kind_ = 0;
    std::unique_ptr<familydb::FrozenDisplaysGuard> frozen_;
    std::unique_ptr<familydb::BusyGuard> busy_;
    int running_ = 0;  // an operation of the window is under way (a message box may take the focus)
    QList<QPushButton*> navButtons_;
};
