#include "html/tfanzvbp.h"

#include "familydb/globals.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TFAnzVbP::TFAnzVbP(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("FAnzVbP"));
    setWindowTitle(QStringLiteral("Verbundene Personen"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
}

TFAnzVbP::~TFAnzVbP() {
}

void TFAnzVbP::ShowLinkedPersons(int pn, const QString& text) {
    Memo1->clear();
    if (text.isEmpty()) {
        hide();
        return;
    }
    Memo1->setPlainText(QStringLiteral("Mit PN=%1 sind verbunden:\n").arg(pn) + text);
    show();
}
