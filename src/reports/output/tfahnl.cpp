#include "reports/output/tfahnl.h"

#include "platform/db/table.h"

TFAhnL::TFAhnL(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FAhnL"));
    setWindowTitle(QStringLiteral("FamilienBlatt / Verwandtschaft"));
    KTab = new db::Table(this);
    KTab->setObjectName(QStringLiteral("KTab"));
}

TFAhnL::~TFAhnL() {
}

void TFAhnL::LoadSignatureCaptions() {}
