#include "checks/tfcheck.h"

TFCheck::TFCheck(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FCheck"));
    setWindowTitle(QStringLiteral("Überprüfungen"));
}

TFCheck::~TFCheck() {
}
