#pragma once
// The regional places reload window. It owns the reload table component FOrtTab (the
// regional places reload table in use, "Deutschland.db" unless the settings name another).

#include <QWidget>

namespace db { class Table; }

class TFFOrt : public QWidget {
    Q_OBJECT
public:
    explicit TFFOrt(QWidget* parent = nullptr);
    ~TFFOrt() override;

    db::Table* FOrtTab = nullptr;
};

