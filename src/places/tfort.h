#pragma once
// The places window "Nachschlagen: Orte". It owns the places table Orte.db, which the main
// window opens, closes, repoints and packs. The window's own lookup work comes with the
// places subsystem; what exists here is what the family database needs of it.

#include <QWidget>

namespace db { class Table; }

class TFOrt : public QWidget {
    Q_OBJECT
public:
    explicit TFOrt(QWidget* parent = nullptr);
    ~TFOrt() override;

    db::Table* OrtTab = nullptr;

    // Loads the layout of the places grid (the window has no grid yet: nothing to load).
    void LoadGridLayout();
};

