#pragma once
// The regional places reload window "Nachladen: <table>". It owns the reload table component
// FOrtTab (the regional places reload table in use, "Deutschland.db" unless the settings
// name another), shows the result of a search with its indicator panel, and takes a place
// over into the places table.

#include <QPointer>
#include <QWidget>

class QLabel;
class TFOrt;
namespace db { class Table; }
namespace ui { class DataSource; class DBGrid; }

class TFFOrt : public QWidget {
    Q_OBJECT
public:
    explicit TFFOrt(QWidget* parent = nullptr);
    ~TFFOrt() override;

    db::Table* FOrtTab = nullptr;

    // The places window whose table "Einfügen" adds to.
    void setPlacesWindow(TFOrt* places) { places_ = places; }
    // Shows the window right above the places window.
    void ShowAbovePlacesWindow(QWidget* placesWindow);
    // Colours the indicator with a search result (1 to 5) and sets its hint.
    void ShowResult(int result);
    // "Einfügen": the current place into the places table, with an empty status.
    void EinfuegenClick();

    QLabel* LED = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    bool reloadPositioned = false;

private:
    ui::DataSource* source_ = nullptr;
    QPointer<TFOrt> places_;
};
