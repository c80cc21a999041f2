#pragma once
// The window "SQL-Editor": the user writes, loads, saves and runs statements of the local
// SQL against the open database (query mode, shown in the main window's grid), other
// commands (executed after a question), and filter expressions for the table the main
// grid shows. The work itself is in search/sqleditor.h; the window reaches the main window
// only through its hooks. One window lives for the whole run; closing only hides it.

#include "familydb/databasestate.h"
#include "search/sqleditor.h"
#include "search/sqlinputhelp.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
namespace db {
class Table;
}
namespace familydb {
class FamilyDatabase;
}

class TFEditor : public QWidget {
    Q_OBJECT
public:
    explicit TFEditor(QWidget* parent = nullptr);
    ~TFEditor() override;

    void setDatabase(familydb::FamilyDatabase* database);

    // What the editor needs of the main window.
    struct Hooks {
        std::function<bool()> tablesIdle;              // no main table is being edited
        std::function<db::Table*()> gridTable;         // the table the grid shows (nullptr: none)
        std::function<bool()> gridShowsQuery;          // the grid shows a query result
        std::function<int(bool fit)> showQuery;        // the grid shows the main query's result (its rows)
        std::function<QString()> shownQueryShortfall; // why the result shown is incomplete ("" when whole)
        std::function<void(const QString&)> gridLabel; // the grid's label
        std::function<void(const QString&)> status;    // the main status bar's second panel
        std::function<void(bool)> followEnabled;       // "Nachlauf der Anzeige" enabled
    } hooks;

    // ---- modes and presets (the main window's menu calls them in this order)
    void SetQueryMode();
    void SetFilterMode();
    void SetCommandMode();
    void OpenKind(int kind);
    void LoadQueryText();
    void LoadFilterText();
    search::SqlEditorMode mode() const { return mode_; }

    // ---- handlers
    // "Ausführen": runs the text in the current mode; false when it was refused or failed.
    bool AnwendenBtnClick();
    void ResetBtnClick();
    void Laden1Click();
    void Speichern1Click();
    void RebuildClick();
    void UpdateCaption();
    void ShowFileName();
    void UpdateResetButton();

    // ---- the input help (query mode)
    // Starts the help on the commented template (kind 19) or empties it (no template).
    void ResetInputHelp(bool withTemplate);
    void InputHelpOff();
    // Turns the help on for the text there is: the tables of its FROM clause are opened.
    bool StartInputHelp();
    void Eingabehilfe1Click();
    // What a key in the text offers at the caret; false when the text does not suit the help.
    bool OfferAtCaret();
    // Offers a table for the next place (the file dialog); the offer counts when cancelled.
    void OfferTable();
    // A click on an entry of the field lists (place 0, 1), the operators (2) or the
    // conjunctions (3).
    void ListBoxClick(int list, const QString& entry);
    // Enter in the value field.
    void MaskEdit1Enter();
    void HideHelpLists();
    bool inputHelpOn() const;
    const search::InputHelpState& inputHelpState() const { return help_; }
    // The field names of a place's table.
    QStringList placeFields(int place) const { return placeFields_[place]; }

    // The editor's text, one entry per line.
    QStringList lines() const;
    void setLines(const QStringList& lines);

    QString LastQueryName;    // the name of the last query shown in the grid
    QString LastFilterLabel;  // the name of the last filter

    QMenuBar* MainMenu = nullptr;
    QAction* Laden1 = nullptr;
    QAction* Speichern1 = nullptr;
    QAction* Rebuild = nullptr;       // "Gitteranpassung"
    QAction* Eingabehilfe1 = nullptr; // "Eingabehilfe"
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* AnwendenBtn = nullptr;
    QPushButton* ResetBtn = nullptr;
    // "Abbrechen": shown while a statement runs; it (or Esc) ends the statement.
    QPushButton* CancelBtn = nullptr;
    // Asks the running statement to end (the cancel button, Esc).
    void CancelBtnClick() { cancelRequested_ = true; }
    QLabel* StatusLabel = nullptr;
    QListWidget* ListBox1 = nullptr;  // fields of place 1
    QListWidget* ListBox2 = nullptr;  // fields of place 2
    QListWidget* ListBox3 = nullptr;  // operators
    QListWidget* ListBox4 = nullptr;  // conjunctions
    QLineEdit* MaskEdit1 = nullptr;   // the value of a condition

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openPlace(int place, const QString& path);
    void applyEdit(const search::InputHelpEdit& e);
    int caretPos() const;
    search::InputHelpState help_;
    QStringList placeFields_[2];
    QStringList placeTextFields_[2];
    void Memo1Change();
    QString gridTableFile() const;
    void report(const search::SqlRunResult& r);

    familydb::FamilyDatabase* database_ = nullptr;
    // The files this window used last: the open database's (its settings keep them), a state of
    // the window's own while no database is set.
    familydb::DatabaseState& lastUsed();
    familydb::DatabaseState ownLastUsed_;

    search::SqlEditorMode mode_ = search::SqlEditorMode::Query;
    bool filling_ = false;  // the text is being set by the program, not typed
    bool cancelRequested_ = false;
};
