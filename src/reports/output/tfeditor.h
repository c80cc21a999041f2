#pragma once
// The editor window. Created at start; its work comes with a later subsystem.

#include <QWidget>

class TFEditor : public QWidget {
    Q_OBJECT
public:
    explicit TFEditor(QWidget* parent = nullptr);
    ~TFEditor() override;
};

