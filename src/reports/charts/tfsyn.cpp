/*
 * Gives an otherwise empty widget its own window and title.
 */
#include "reports/charts/tfsyn.h"

TFSyn::TFSyn(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FSyn"));
    setWindowTitle(QStringLiteral("FamilienAnalyse"));
}

TFSyn::~TFSyn() {
}
