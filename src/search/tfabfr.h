#pragma once
// The query expert "AbfrageExperte". Created at start; the family database reads whether
// its places list is changed and unsaved. Its first page holds the term search ("&Begriffe");
// its list page the sort panel of the current result table and the lists made of it.
//
// The window reaches the main window only through its hooks (the grid that shows a result
// table, the list runs, the person shown); the searches and the sort run without it
// (search/termsearch.h, search/sortkey.h).

#include "search/resulttables.h"
#include "search/termsearch.h"

#include <QString>
#include <QWidget>
#include <functional>

// True while the query expert's places list is changed and unsaved.
inline bool PlaceListChanged = false;

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class RadioGroup;
namespace familydb { class FamilyDatabase; class OptionSource; }
namespace lists { struct ListRun; }
namespace reports { class ListWorkTables; }

class TFAbfr : public QWidget {
    Q_OBJECT
public:
    explicit TFAbfr(QWidget* parent = nullptr);
    ~TFAbfr() override;

    // The open database the searches work on (nullptr: none).
    void setDatabase(familydb::FamilyDatabase* database);

    struct Hooks {
        // The options of the settings and the report window's tables (the result table).
        std::function<const familydb::OptionSource*()> options;
        std::function<reports::ListWorkTables*()> work;
        // Shows a result table in the main window's grid (ordered by Sort when sorted).
        std::function<void(const QString& path)> showResultTable;
        // Lets the grid let go of the table it shows (before a table is replaced).
        std::function<void()> closeExternalTable;
        // Shows the person in the main window again after a run.
        std::function<void(int pn)> displayPerson;
        // Runs a list from the main window (its cancel button, frozen menus).
        std::function<void(const std::function<void(lists::ListRun&)>&)> runList;
        // The entries of the ancestor list template; false (after its warning) when none.
        std::function<bool(QStringList&)> ancestorEntries;
    } hooks;

    // ---- page "&Abfrage erstellen" > "&Begriffe"
    void RGrp1Click(int index);
    void ListBox1Click(const QString& field);
    void mFN2Click();
    void BegriffeSuchBtnClick();
    search::TermQuery termQuery() const;

    // ---- page "Ergebnis&Liste erstellen"
    void FillSortFieldList();
    void UpdateListPageInfo();
    void SortFieldClick(const QString& field);
    void SortBtnClick();
    void SaveBtnClick();
    void LoadBtnClick();
    void List2BtnClick();
    QStringList chosenSortFields() const;
    void setChosenSortFields(const QStringList& fields);

    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    RadioGroup* RGrp1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* mGKS = nullptr;
    QCheckBox* mFN2 = nullptr;
    QLabel* Label39 = nullptr;
    QLabel* Label5 = nullptr;
    RadioGroup* RGrp2 = nullptr;
    RadioGroup* RGrp3 = nullptr;
    QPushButton* BegriffeSuchBtn = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label13 = nullptr;

    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QListWidget* ListBox2 = nullptr;  // "wählbare Sortierfelder"
    QListWidget* ListBox3 = nullptr;  // "gewählte Sortierfelder"
    QPushButton* SortBtn = nullptr;
    QPushButton* SortClearBtn = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* LoadBtn = nullptr;
    QPushButton* List2Btn = nullptr;
    QCheckBox* mSLmAL = nullptr;
    QCheckBox* mHeadL = nullptr;
    QProgressBar* PBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    search::SearchContext* context();
    const familydb::OptionSource& options() const;
    void step(int row, int rows);

    familydb::FamilyDatabase* db_ = nullptr;
    int lookupIndex_ = 0;
    std::unique_ptr<search::SearchContext> context_;
};
