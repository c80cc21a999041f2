#pragma once
// The phrase window. It owns the phrase table component PhrTab (Phrasen.db in
// NameReloadDir), which the main window repoints, opens, closes and creates.

#include <QWidget>

namespace db { class Table; }

class TFPhras : public QWidget {
    Q_OBJECT
public:
    explicit TFPhras(QWidget* parent = nullptr);
    ~TFPhras() override;

    db::Table* PhrTab = nullptr;
};

