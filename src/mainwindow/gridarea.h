#pragma once
// The multipurpose area of the main window: one table at a time in the grid DBGrid1 with
// its navigator, caption, memo view and buttons. By default it shows the current person's
// marriages; selectors switch it to life phases, media (with the preview beside it) and
// forward or backward connections; the table view shows any table file read-only when it
// belongs to the open database. The grid reads rows a screen at a time, so a table of
// 100,000 rows opens and scrolls without reading them all.

#include "familydb/connections.h"
#include "familydb/media.h"
#include "mainwindow/gridconfig.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace familydb {
class FamilyDatabase;
}
using familydb::FamilyDatabase;
class MediaView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TFormA;
class TFGridArr;
class PersonNameDelegate;

namespace db {
class Query;
class Table;
}
namespace ui {
class DBGrid;
class DataSource;
class QueryModel;
}  // namespace ui

class GridArea : public QWidget {
    Q_OBJECT
public:
    GridArea(TFormA& form, FamilyDatabase& database, QWidget* parent = nullptr);
    ~GridArea() override;

    // ---- controls
    QLabel* GridLabel = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QWidget* DBNavigator1 = nullptr;
    QPlainTextEdit* DBMemo2 = nullptr;
    QPushButton* MemoBtn = nullptr;
    QPushButton* SuchBtn = nullptr;
    QPushButton* SeqBtn = nullptr;
    MediaView* Preview = nullptr;
    // Selectors: "Ehen" (1), "LebensPhasen" (3), "Medien" (6), forward (7) and backward (8)
    // connections, and the table view.
    QToolButton* selector(int tag) const;
    QToolButton* TabAnsichtBtn = nullptr;

    // ---- state
    gridconfig::Gitter CurrentGrid;
    QString GridMemoCaption;
    QString ExternalTablePath;
    bool forwardConnections() const { return forward_; }
    bool backwardConnections() const { return backward_; }
    // The table the grid shows now (the configuration's, or the external table).
    db::Table* shownTable() const;
    db::Table* externalTable() const { return ext_.get(); }
    // The data source whose memo DBMemo2 shows (nullptr when none).
    ui::DataSource* memoSource() const { return memoSource_; }

    // ---- operations
    // Shows a configuration; `table` replaces the configuration's table (the godparent
    // lists show PatTemp.db in the children's layout).
    void ApplyGridConfig(gridconfig::GridId id, db::Table* table = nullptr);
    void ShowMarriageGrid();
    void PopUpTClick(int tag);
    // Toggles the forward (7) or backward (8) connections table, as its check item does.
    void ConnectionTableClick(int tag);
    void ResetConnectionViews();
    // "Verbindungen Person => Personen": the window listing the persons connected to the
    // person shown, following the person while on.
    void VerbPersonPerson1Click();
    bool personConnectionsShown() const { return personView_; }
    // The text that window shows for the person (empty when none).
    QString PersonConnectionsText(int pn) const;
    // While the grid shows the connections: the window shows the link row the grid stands on
    // (hidden when the row cannot be shown). linkedpersons.cpp
    void FillLinkedPersonsPanel();
    QString LinkRowText() const;
    // Opens a table file in the grid ("Extern: "). Tables of the open database and the
    // program's system tables are opened read-only. False (with the reason) when the file
    // is no table.
    bool OpenExternalTable(const QString& path, QString* why = nullptr);
    void externe1Click();
    // Lets go of the external table (the grid shows the marriages instead when it showed
    // it), so its file can be replaced.
    void CloseExternalTable();
    void FitExtTableColumns();
    // Restricts the sub-record tables to the person shown and refreshes the preview.
    void PersonShown();
    void UpdateMediaPreview();
    void HideMediaPreview();
    void SeqBtnClick();
    // Attaches a file to the current media row: 1 picture, 2 audio, 3 video, 4 document.
    void AttachMediaFile(int kind);
    familydb::media::MediaFolders mediaFolders() const;

    // ---- search, follow-up, rows, marriage connections, colouring (gridcommands.cpp)
    // "Suchen" in the table view: a nearest-key search on the primary index for the typed
    // text; false when the table has no primary index or the text does not fit its key.
    void SuchBtnClick();
    bool FindInShownTable(const QString& text);
    // "Nachlauf der Anzeige": while checked, moving through the table view shows the person
    // of the row's PN.
    void Nachlauf1Click();
    bool followsRows() const;
    // "Datensatz kopieren" / "Datensatz einfügen": the current life phase or medium to and
    // from its transfer file (pasting leaves the new row being inserted for the person).
    bool CopyGridRow();
    bool PasteGridRow();
    // The edit items of the grid popup on the cell being typed: 1 cut, 2 copy, 3 paste,
    // 4 delete, 5 select all, 6 copy all; cut, paste and delete start editing the row.
    // The grid pop-up "TabellenListe": the data set shown as a portrait (19) or landscape
    // (20) RTF table, or as tab-separated text (21) opened with its program.
    void TabellenListeClick(int kind);
    void Popup5Action(int tag);
    bool Popup5ItemEnabled(int tag, QLineEdit* editor) const;
    // The editor of the cell being typed (nullptr when no cell is open).
    QLineEdit* inPlaceEditor() const;
    // "Verbindungen Ehe => Personen": the window lists the persons connected to the current
    // marriage, following the marriage while on.
    void VerbEhePerson1Click();
    bool marriageConnectionsShown() const { return marriageView_; }
    QString MarriageConnectionsText(int en) const;
    // The keys of the marriage (EN) and children (PN) rows that lead to descendants; "-" + PN
    // for a married child without children.
    QStringList DescendantMarks;
    void MarkRowsWithDescendants();
    // ---- children, godparents and godchildren (gridchildren.cpp)
    // The lists of the person: 1 the children of the current marriage ("Kinder"), 2 all
    // children ("alle Kinder"), 4 the godparents ("Paten"), 5 the godchildren ("Patenkinder").
    void PersAbFrage2Click(int tag);
    // The caption of the list shown (" Kinder der Ehe ", " alle Kinder ", " keine Ehe
    // definiert! ", " Paten ", " Patenkinder "); empty while another table is shown.
    QString ChildrenViewLabel;
    bool showsChildren() const;
    // Refills the children list for the person shown (when "Kinder-Anzeige nachführen" is set).
    void RefreshChildrenList();
    // The partner panel's text while " alle Kinder " lists rows: the other parent of the
    // selected child ("Kindsvater: ", "Kindsmutter: "); empty when the list is not shown.
    QString ChildOtherParentText();
    // The background of a row of the grid.
    QColor RowColour(int row) const;
    // Whether a column of the grid holds dates; such a cell shows its date as a user reads
    // it ("12.04.1998", "1816", nothing for an empty date) and is edited in its own form.
    bool isDateColumn(int column) const;
    // The text a cell of the grid shows.
    QString shownCellText(int row, int column) const;

    // ---- the result of the main query in place of the grid's table (querygrid.cpp)
    QTableView* QueryGrid = nullptr;
    bool showsQuery() const { return queryShown_; }
    // Shows the open main query's rows (read a page at a time); `fit` lays the columns out
    // to the grid's width. The memo view shows the first memo column of the current row.
    // Returns the number of rows: the result is read once, as it is shown (-1 when no query
    // is open).
    int ShowQueryResult(bool fit);
    // The status text of the result shown: its rows, or that it was cut short and why.
    QString QueryResultStatus() const;
    // The grid shows its table again (every other view of the grid calls it first).
    void HideQueryResult();
    ui::QueryModel* queryModel() const { return queryModel_; }
    // The text a cell of the query's rows shows: a date as a user reads it.
    QString shownQueryText(int row, int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::DataSource* sourceFor(db::Table* table);
    void layColumns();
    void bindMemo(ui::DataSource* source, const QString& caption);
    void showMemo();
    void sourceChanged();
    void updateStatus();
    void setSelectorChecks();

    TFormA& form_;
    FamilyDatabase& db_;
    std::unique_ptr<db::Table> ext_;
    PersonNameDelegate* personNames_ = nullptr;
    int nameColumn_ = -1;  // the column of the shown external table that gets names, or -1
    QList<ui::DataSource*> sources_;
    ui::DataSource* shown_ = nullptr;
    ui::DataSource* memoSource_ = nullptr;
    QList<QToolButton*> selectors_;
    bool forward_ = false;
    bool backward_ = false;
    bool external_ = false;
    bool personView_ = false;
    void showPersonConnections();
    QPointer<TFGridArr> orderWindow_;
    db::Table* orderTable_ = nullptr;  // the table whose rows the order window shows
    // The order window closes when the grid shows another table (or a query result).
    void closeOrderWindowUnlessShown();
    // gridcommands.cpp
    void installRowColours();
    void followRow();
    int currentMarriageEN() const;
    void showMarriageConnections();
    void markMarriageLabel();
    // gridchildren.cpp
    void finishChildrenList(int rows);
    int childrenPn_ = 0;  // the person the children list was filled for
    bool marriageView_ = false;
    bool following_ = false;
    QString lastSearch_;
    // querygrid.cpp
    void createQueryGrid();
    void queryRowChanged(int row);
    ui::QueryModel* queryModel_ = nullptr;
    bool queryShown_ = false;
    QString queryMemoColumn_;
};
