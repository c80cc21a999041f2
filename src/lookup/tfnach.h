#pragma once
// The lookup window "Nachschlagen: *". It owns the lookup table component NachTab, which
// points at one of FNamen.db, VNamen.db, TodesUrs.db, Berufe.db, Abkuerz.db, Quellen.db.
// The main window sets its folder, creates and packs the lookup tables with it.

#include <QWidget>

class QPushButton;
namespace db { class Table; }

class TFNach : public QWidget {
    Q_OBJECT
public:
    explicit TFNach(QWidget* parent = nullptr);
    ~TFNach() override;

    db::Table* NachTab = nullptr;
    QPushButton* OkBtn = nullptr;
};

