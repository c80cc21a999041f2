#include "lookup/tfphras.h"

#include "platform/db/table.h"

TFPhras::TFPhras(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FPhras"));
    setWindowTitle(QStringLiteral("Phrasen"));
    PhrTab = new db::Table(this);
    PhrTab->setObjectName(QStringLiteral("PhrTab"));
    PhrTab->setTableName(QStringLiteral("Phrasen.db"));
}

TFPhras::~TFPhras() {
}
