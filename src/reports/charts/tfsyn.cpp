#include "reports/charts/tfsyn.h"

TFSyn::TFSyn(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FSyn"));
    setWindowTitle(QStringLiteral("FamilienAnalyse"));
    FSyn = this;
}

TFSyn::~TFSyn() {
    if (FSyn == this)
        FSyn = nullptr;
}
