#include "lookup/tfnach.h"
#include "familydb/fields.h"

#include "platform/db/table.h"

#include <QPushButton>
#include <QVBoxLayout>

TFNach::TFNach(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FNach"));
    setWindowTitle(QStringLiteral("Nachschlagen: FNamen.db"));
    NachTab = new db::Table(this);
    NachTab->setObjectName(QStringLiteral("NachTab"));
    NachTab->setTableName(familydb::tables::FNamen);
    auto* layout = new QVBoxLayout(this);
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    layout->addWidget(OkBtn);
}

TFNach::~TFNach() {
}
