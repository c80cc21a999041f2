#include "reports/charts/tfzeitm.h"

TFZeitM::TFZeitM(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FZeitM"));
    setWindowTitle(QStringLiteral("Auswahldialog Zeitmarken"));
    FZeitM = this;
}

TFZeitM::~TFZeitM() {
    if (FZeitM == this)
        FZeitM = nullptr;
}
