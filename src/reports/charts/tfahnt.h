#pragma once
// The ancestor table window. Created during the start sequence and released right after it.

#include <QWidget>

class TFAhnT : public QWidget {
    Q_OBJECT
public:
    explicit TFAhnT(QWidget* parent = nullptr);
    ~TFAhnT() override;
};

