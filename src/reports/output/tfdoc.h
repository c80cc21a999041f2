#pragma once
// The source-file window. Created at start; its document work comes with the report output subsystem.

#include <QWidget>

class TFDOC : public QWidget {
    Q_OBJECT
public:
    explicit TFDOC(QWidget* parent = nullptr);
    ~TFDOC() override;
};

