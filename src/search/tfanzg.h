#pragma once
// The usage display "Anzeige": the persons who use one entry of a lookup table, in a table
// of its own sorted by name. A click on a row shows that person in the main window. The
// window exists once; its tables ("_Pers_*" in the database folder) are removed when it
// closes.

#include "search/usagesearch.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
namespace familydb { class FamilyDatabase; }
namespace db { class Table; }
namespace ui { class DataSource; class DBGrid; }

class TFAnzg : public QWidget {
    Q_OBJECT
public:
    TFAnzg(familydb::FamilyDatabase& database, search::UsageDescriberMaker describe, QWidget* parent = nullptr);
    ~TFAnzg() override;

    // Whether no family table is being edited (the main window's check, which warns).
    std::function<bool()> tablesIdle;
    // Shows a person in the main window and brings it to the front.
    std::function<void(int pn)> showPerson;
    // The main window's person and showing it again after a search (the wording of the rows
    // moves the person table).
    std::function<int()> currentPerson;
    std::function<void(int pn)> redisplay;
    // Enters "Anzeige" into the list of open windows, or removes it.
    std::function<void(const QString& name, bool open)> windowListChanged;
    // Where the main window stands: the window's first place is 20 pixels right and down.
    std::function<QPoint()> mainWindowPosition;

    // Fills the display with the persons who use the entry and shows the window.
    void FindPersonsUsingEntry(const search::UsageQuery& query);
    // The persons at a place as the place descriptions of a report gather them (they do so
    // through exchange::PlaceUsage, without the window): the table made anew at `path`, then
    // the persons linked to a place, those of the list being written (its work table in the
    // database folder; nothing when no list is being written) or all of the database. The
    // place is compared with its addition ("Ort - Zusatz").
    void CreateDisplayTable(const QString& path);
    void AddListPersonsAtPlace(const QString& place, const QString& addition);
    void AddAllPersonsAtPlace(const QString& place, const QString& addition);
    // "&Suchen": the row nearest to the text in the name order.
    void SearchName(const QString& text);
    // "Tabelle umbenennen".
    void RenameTable();

    db::Table* table() const { return table_; }
    QLabel* Heading = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    ui::DBGrid* DBGridA = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();
    void showRowNumber();
    QString databaseDir() const;
    // Size and position in "Anzg.ini" of the database folder, section "Anzg".
    void readWindowSettings();
    void writeWindowSettings() const;

    familydb::FamilyDatabase& database_;
    search::UsageSearch search_;
    db::Table* table_ = nullptr;
    ui::DataSource* source_ = nullptr;
    bool placed_ = false;
};
