#pragma once
// The data exchange window "Datenaustausch". Created at start. The family database closes
// its work table WTab at database close and shows "unbekannt" as the last backup and
// restore of a new database. Imports, exports, backup and restore come with the exchange
// subsystem.

#include <QWidget>

class QLineEdit;
namespace db { class Table; }

class TFDExch : public QWidget {
    Q_OBJECT
public:
    explicit TFDExch(QWidget* parent = nullptr);
    ~TFDExch() override;

    db::Table* WTab = nullptr;
    QLineEdit* Edit1 = nullptr;  // last backup
    QLineEdit* Edit2 = nullptr;  // last restore
};

