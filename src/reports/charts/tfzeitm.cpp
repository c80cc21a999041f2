/*
 * Makes a bare separate window that a parent, if given, owns.
 */
#include "reports/charts/tfzeitm.h"

TFZeitM::TFZeitM(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FZeitM"));
    setWindowTitle(QStringLiteral("Auswahldialog Zeitmarken"));
}

TFZeitM::~TFZeitM() {
}
