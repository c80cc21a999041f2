#include "exchange/tfdexch.h"

#include "platform/db/table.h"

#include <QFormLayout>
#include <QLineEdit>

TFDExch::TFDExch(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FDExch"));
    setWindowTitle(QStringLiteral("Datenaustausch"));
    WTab = new db::Table(this);
    WTab->setObjectName(QStringLiteral("WTab"));
    auto* layout = new QFormLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    layout->addRow(QStringLiteral("Letzte Sicherung"), Edit1);
    layout->addRow(QStringLiteral("Letzte Wiederherstellung"), Edit2);
}

TFDExch::~TFDExch() {
}
