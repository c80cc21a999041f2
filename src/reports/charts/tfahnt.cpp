/*
 * Sets up an empty top-level window, even under a parent.
 */
#include "reports/charts/tfahnt.h"

TFAhnT::TFAhnT(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FAhnT"));
    setWindowTitle(QStringLiteral("Ahnentafel"));
}

TFAhnT::~TFAhnT() {
}
