#pragma once
// The preview window of the report output. Created at start; the family database calls
// LoadSignatureCaptions at every opening. The report writing comes with its subsystem.

#include <QWidget>

namespace db { class Table; }

class TFAhnL : public QWidget {
    Q_OBJECT
public:
    explicit TFAhnL(QWidget* parent = nullptr);
    ~TFAhnL() override;

    db::Table* KTab = nullptr;  // the current result table of the list writer

    // Reloads the captions the report writers print for Signatur, VSig, Status and Forscher
    // (the report writers do not exist yet: the default captions stay).
    void LoadSignatureCaptions();
};

