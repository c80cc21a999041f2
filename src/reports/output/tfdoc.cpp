#include "reports/output/tfdoc.h"

TFDOC::TFDOC(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FDOC"));
    setWindowTitle(QStringLiteral("Dokument"));
}

TFDOC::~TFDOC() {
}
