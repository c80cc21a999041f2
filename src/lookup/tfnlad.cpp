#include "lookup/tfnlad.h"

#include "familydb/globals.h"
#include "platform/db/table.h"

TFNLad::TFNLad(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FNLad"));
    setWindowTitle(QStringLiteral("Nachladen: AbkuerzNL.db"));
    NLadTab = new db::Table(this);
    NLadTab->setObjectName(QStringLiteral("NLadTab"));
    NLadTab->setTableName(QStringLiteral("AbkuerzNL.db"));
}

TFNLad::~TFNLad() {
}

void TFNLad::OpenAbbreviationReload(const QString& folder) {
    NLadTab->close();
    NLadTab->setDatabaseName(folder);
    NLadTab->setTableName(QStringLiteral("AbkuerzNL.db"));
    NLadTab->setFilter(QString());
    NLadTab->setFiltered(false);
    NLadTab->setIndexFieldNames(QString());
    NLadTab->open();
}

void TFNLad::AddAbbreviation(const QString& code, const QString& meaning) {
    auto dropPoint = [](const QString& s) { return s.startsWith(QLatin1Char('.')) ? s.mid(1) : s; };
    const QString c = dropPoint(code);
    const QString m = dropPoint(meaning);
    if (c.isEmpty() || !NLadTab->isActive())
        return;
    if (NLadTab->locate(QStringLiteral("Abk"), {c}))
        return;
    NLadTab->append();
    try {
        NLadTab->setValue(QStringLiteral("Abk"), c);
        NLadTab->setValue(QStringLiteral("Bedeutung"), m);
        NLadTab->post();
    } catch (const std::exception&) {
        NLadTab->cancel();
    }
}
