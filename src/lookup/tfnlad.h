#pragma once
// The name reload window "Nachladen: *". It owns the reload table component NLadTab (one of
// "VNamenNL.db", "TodesUrsNL.db", "BerufeNL.db", "AbkuerzNL.db" in NameReloadDir) and shows
// it in a grid with a memo pane; "Einfügen" copies the current entry into the lookup
// window's table. The database opening registers the union, relation and media kinds as
// abbreviations through it.

#include "commonwin/tablebrowse.h"

#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QStatusBar;
class TFNach;
namespace db { class Table; }
namespace ui {
class DataSource;
class DBGrid;
class DBMemo;
}  // namespace ui

class TFNLad : public QWidget {
    Q_OBJECT
public:
    explicit TFNLad(QWidget* parent = nullptr);
    ~TFNLad() override;

    db::Table* NLadTab = nullptr;
    ui::DataSource* DataSource1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBMemo* DBMemo1 = nullptr;
    QPushButton* EinfBtn = nullptr;
    QPushButton* SuchBtn = nullptr;  // "Suchen"
    QMenuBar* MainMenu1 = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;

    // Opens the reload table of a kind (2 VNamenNL.db, 3 TodesUrsNL.db, 4 BerufeNL.db,
    // 5 AbkuerzNL.db; any other kind keeps the current name) and shows the window. An
    // opening error reaches the caller.
    void OpenReloadTable(int kind);
    // Points NLadTab at "AbkuerzNL.db" of the reload folder `folder`, without filter or
    // index, and opens it. Engine errors reach the caller.
    void OpenAbbreviationReload(const QString& folder);
    // Appends (code, meaning) unless the code is empty, the table is closed or the code is
    // present already; one leading "." is dropped from each text.
    void AddAbbreviation(const QString& code, const QString& meaning);
    // Opens the reload table of the lookup window's table (nothing when there is none) at
    // the nearest key to text, above the lookup window.
    void OpenReloadAtEntry(const QString& text, TFNach& lookupWindow);
    void ResetReloadFilter();
    // The name reload folder changed: a table bound to another folder is closed, bound to
    // `folder` and opened again when it was open.
    void RebindReloadFolder(const QString& folder);
    void ShowTableStatus();
    void FitColumns();
    // "Suchen": a find dialog (with match case); each search steps on in the first field of
    // the order.
    void SuchBtnClick();
    // Filter "Setzen" (change false) and "Ändern" (change true): the user's expression,
    // case-insensitive unless match case is ticked; "Aufheben".
    void SetFilterFromUser(bool change);
    void ClearFilter();
    // A column title clicked: the table is ordered by its field ("InxAux" made when no index
    // serves it).
    void SortByField(const QString& field);
    // "Status löschen".
    void StatLoeBtnClick();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    TFNach* lookupWindow_ = nullptr;
    QAction* statusClear_ = nullptr;
    QAction* filterSet_ = nullptr;
    QAction* filterChange_ = nullptr;
    QAction* filterClear_ = nullptr;
    tablebrowse::ColumnSearch search_;
};
