#pragma once
// The regional places reload window "Nachladen: <table>". It owns the reload table component
// FOrtTab (the regional places reload table in use, "Deutschland.db" unless the settings
// name another), shows the result of a search with its indicator panel, and takes a place
// over into the places table.

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class TFOrt;
namespace familydb { class FamilyDatabase; }
namespace db { class Table; }
namespace ui { class DataSource; class DBGrid; }

class TFFOrt : public QWidget {
    Q_OBJECT
public:
    explicit TFFOrt(QWidget* parent = nullptr);
    ~TFFOrt() override;

    db::Table* FOrtTab = nullptr;

    // The open family database: its folder keeps the window's settings file VLNOrteNL.ini.
    void setDatabase(familydb::FamilyDatabase* database) { database_ = database; }

    // The places window whose table "Einfügen" adds to.
    void setPlacesWindow(TFOrt* places) { places_ = places; }
    // Shows the window right above the places window.
    void ShowAbovePlacesWindow(QWidget* placesWindow);
    // Colours the indicator with a search result (1 to 5) and sets its hint.
    void ShowResult(int result);
    // "Einfügen": the current place into the places table, with an empty status.
    void EinfuegenClick();
    // "GOV-Werte einfügen": id, coordinates and empty codes into the places window's record.
    void GovWerteClick();
    // Fills the table choice with the reload tables of the folder and opens the one in use
    // (switching to the first when it is gone), then shows what the table offers.
    void Activate();
    // A table chosen in the list: opened in place of the one in use.
    void ChooseTable(const QString& name);
    // "Indizes neu erstellen".
    void RebuildIndexes();
    // "Kopieren" (tag 0), "Nat + PLZ + Ort + Zusatz" (1), "... + Terr" (2).
    void CopyToClipboard(int tag);
    void ReadSettings();
    void WriteSettings();

    QLabel* LED = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* GovBtn = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    bool reloadPositioned = false;

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString settingsPath() const;
    void updateControls();

    ui::DataSource* source_ = nullptr;
    familydb::FamilyDatabase* database_ = nullptr;
    bool activating_ = false;
    QPointer<TFOrt> places_;
};
