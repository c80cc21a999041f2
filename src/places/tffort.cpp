#include "places/tffort.h"

#include "platform/db/table.h"

TFFOrt::TFFOrt(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FFOrt"));
    setWindowTitle(QStringLiteral("Nachladen: Orte"));
    FOrtTab = new db::Table(this);
    FOrtTab->setObjectName(QStringLiteral("FOrtTab"));
    FOrtTab->setTableName(QStringLiteral("Deutschland.db"));
}

TFFOrt::~TFFOrt() {
}
