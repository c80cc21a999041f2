#pragma once
// The lookup window "Nachschlagen: *". It owns the lookup table component NachTab, which
// points at one of FNamen.db, VNamen.db, TodesUrs.db, Berufe.db, Abkuerz.db, Quellen.db,
// and shows it in a grid with a memo pane: look-up for entry fields with write-back on
// "OK", new entries, the take-over from a reload table, search, filter, sorting and the
// upkeep of the table as a whole. The computing lives in lookuptables.h and
// lookupmaintenance.h; this class shows and asks.

#include "commonwin/tablebrowse.h"

#include <QPointer>
#include <functional>
#include <QString>
#include <QWidget>

namespace familydb { class FamilyDatabase; }
using familydb::FamilyDatabase;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QAction;
class QActionGroup;
class QPushButton;
class QStatusBar;
namespace db { class Table; }
namespace ui {
class DataSource;
class DBGrid;
class DBMemo;
}  // namespace ui

class TFNach : public QWidget {
    Q_OBJECT
public:
    explicit TFNach(FamilyDatabase& database, QWidget* parent = nullptr);
    ~TFNach() override;

    db::Table* NachTab = nullptr;
    ui::DataSource* DataSource1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBMemo* DBMemo1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* SexCombo = nullptr;
    QComboBox* AbkCombo = nullptr;
    QCheckBox* fndDoc = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "Übernehmen"
    QPushButton* NachlBtn = nullptr;  // "Nachladen"
    QPushButton* SuchBtn = nullptr;
    QPushButton* PersBtn = nullptr;   // "Zugehörige Personen"
    QPushButton* WebBtn = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;

    // ---- where "OK" writes (set by the asking key handler, cleared after OK and on closing)
    QPointer<QWidget> LookupTargetEdit;
    QString LookupTargetField;  // a grid column, when no edit asked
    int LookupTargetCaret = 0;
    QString LookupOriginalText;
    bool LookupPositioned = false;
    // How "OK" writes a value into the grid column LookupTargetField (set by the window that
    // owns the grid); false when the cell cannot take it.
    std::function<bool(const QString& field, const QString& text)> GridTargetWriter;

    // The kind (1-6, 255) of the open table.
    int TableKind() const;
    // Opens the n-th table of the window's list (1-6) and shows the window.
    void OpenLookupTableByNumber(int n);
    // The look-up for the field in LookupTargetEdit (or LookupTargetField): explicit is true
    // for F12, false when the field is left with look-ups on input.
    void OpenLookupForField(const QString& text, bool explicitLookup);
    // A source key at the caret of `edit` (a field or memo): looked up in Quellen.db; the
    // window appears when the key is missing or explicitLookup ("show unknown") is set.
    void OpenSourceKeyLookup(QWidget* edit, const QString& key, bool explicitLookup);
    // Type-ahead in an edit of the person page from a lookup table.
    void CompleteFromLookup(QLineEdit* edit, const QString& tableName, const QString& delimiters);
    QString PreferredGivenNames(const QString& text);
    // "OK": writes the current entry into the target and closes.
    void OkBtnClick();
    // "Übernehmen": a new entry from Edit1.
    void BitBtn1Click();
    // Takes the current record of the reload table over (the reload window's "Einfügen").
    void TakeOverReloadEntry(db::Table& reload, const QString& status);
    // Filter "Setzen"/"Ändern": the user's text through the table layer's filter grammar.
    void SetFilterFromUser(bool change);
    // "Suchen": a find dialog with match case; each search steps on in the first field of
    // the order.
    void SuchBtnClick();
    void ClearFilter();
    // Ordering by a column title (an index "InxAux" is made when none serves the field).
    void SortByField(const QString& field);
    // "Import...", "NachLadeTabelle importieren"
    void Import1Click();
    void NLTabImport1Click();
    // "unbenützte Einträge" > "melden" (tag 1) / "löschen" (tag 2)
    void UnusedEntries(int tag);
    // "Zugehörige Personen": the persons who use the current entry.
    void PersBtnClick();
    // What the window does on becoming active: settings, caption, the controls its table
    // kind offers.
    void FormActivate();
    // The web button and "Karte: Verteilung"
    void WebBtnClick();
    void MapDistributionClick();
    void ShowTableStatus();
    void FitColumns();
    void ReadWindowSettings();
    void WriteWindowSettings();
    int chosenWebService() const;
    void chooseWebService(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openTable(const QString& name, const QString& order);
    void openUrlAsked(const QString& url);
    QString settingsPath() const;

    FamilyDatabase& db_;
    QMenu* unusedMenu_ = nullptr;
    QAction* nlImport_ = nullptr;
    QAction* mapAction_ = nullptr;
    QAction* statusClear_ = nullptr;
    QAction* filterSet_ = nullptr;
    QAction* filterChange_ = nullptr;
    QAction* filterClear_ = nullptr;
    QMenu* lexikaMenu_ = nullptr;
    QActionGroup* lexika_ = nullptr;
    bool sourceKeyLookup_ = false;
    tablebrowse::ColumnSearch search_;
};
