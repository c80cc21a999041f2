#include "places/tfort.h"
#include "familydb/fields.h"

#include "platform/db/table.h"

TFOrt::TFOrt(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FOrt"));
    setWindowTitle(QStringLiteral("Nachschlagen: Orte"));
    OrtTab = new db::Table(this);
    OrtTab->setObjectName(QStringLiteral("OrtTab"));
    OrtTab->setTableName(familydb::tables::Orte);
}

TFOrt::~TFOrt() {
}

void TFOrt::LoadGridLayout() {}
