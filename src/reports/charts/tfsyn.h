#pragma once
// The family analysis window. Created at start; the analysis comes with the charts subsystem.

#include <QWidget>

class TFSyn : public QWidget {
    Q_OBJECT
public:
    explicit TFSyn(QWidget* parent = nullptr);
    ~TFSyn() override;
};

