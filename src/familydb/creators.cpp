// The creators of the family, lookup, phrase and reload tables. Each creates its table
// empty through the table component that later works with it, replacing a file of the
// same name.

#include "familydb/creators.h"

#include "familydb/globals.h"
#include "familydb/schema.h"
#include "lookup/tfnach.h"
#include "lookup/tfphras.h"
#include "mainwindow/showmessage.h"
#include "mainwindow/tforma.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/ui/interaction.h"

#include <QFileInfo>

namespace familydb {

QString creatorReport(const QString& name, const QString& folder, bool created) {
    return QStringLiteral("Tabelle ") + name + QStringLiteral(" in") + QStringLiteral("\r\n\r\n") + folder +
           QStringLiteral("\r\n\r\n") + (created ? QStringLiteral("generiert") : QStringLiteral("existiert bereits"));
}

void createProgramTable(db::Table& component, const QString& folder, const QString& name) {
    db::TableDef def;
    if (!definitionFor(name, def))
        throw db::DbError(db::ErrorKind::General, QStringLiteral("Keine Tabellendefinition für ") + name);
    component.close();
    component.setDatabaseName(folder);
    component.setTableName(name);
    component.setDefinitionForCreate(def);
    component.createTable();
}

namespace {

void plainMessage(const QString& text) { ui::interaction().showMessage(0, text); }

void createLookup(db::Table* component, const QString& folder, const QString& name, bool show) {
    createProgramTable(*component, folder, name);
    if (show)
        plainMessage(creatorReport(name, folder, true));
}

void createWithLookupWindow(const QString& folder, const QString& name, bool show) {
    createLookup(FNach->NachTab, folder, name, show);
}

}  // namespace

void OrteNeu(const QString& folder, bool show) { createLookup(FOrt->OrtTab, folder, QStringLiteral("Orte.db"), show); }
void BerufeNeu(const QString& folder, bool show) { createWithLookupWindow(folder, QStringLiteral("Berufe.db"), show); }
void FNamenNeu(const QString& folder, bool show) { createWithLookupWindow(folder, QStringLiteral("FNamen.db"), show); }
void VNamenNeu(const QString& folder, bool show) { createWithLookupWindow(folder, QStringLiteral("VNamen.db"), show); }
void TodesUrsNeu(const QString& folder, bool show) { createWithLookupWindow(folder, QStringLiteral("TodesUrs.db"), show); }

}  // namespace familydb

using familydb::createProgramTable;
using familydb::creatorReport;

void TFormA::AhnenNeu(const QString& folder) { createProgramTable(*ATab, folder, QStringLiteral("Ahnen.db")); }
void TFormA::EhenNeu(const QString& folder) { createProgramTable(*ETab, folder, QStringLiteral("Ehen.db")); }
void TFormA::LebPhasenNeu(const QString& folder) { createProgramTable(*LTab, folder, QStringLiteral("LebPhasen.db")); }
void TFormA::PatenNeu(const QString& folder) { createProgramTable(*PatenTab, folder, QStringLiteral("Paten.db")); }
void TFormA::VerbundNeu(const QString& folder) { createProgramTable(*VbTab, folder, QStringLiteral("Verbund.db")); }
void TFormA::MedienNeu(const QString& folder) { createProgramTable(*MedTab, folder, QStringLiteral("Medien.db")); }

void TFormA::KekuleNeu(const QString& folder, const QString& tableName) {
    if (ExtTab->isActive() && QFileInfo(ExtTab->filePath()) == QFileInfo(folder + tableName))
        ExtTab->close();
    createProgramTable(*KekTab, folder, tableName);
}

void TFormA::KinderTempNeu(const QString& folder) {
    createProgramTable(*CTab, folder, QStringLiteral("EnfTemp.db"));
    CTab->setExclusive(true);
}

void TFormA::VerbTempNeu(const QString& folder) {
    createProgramTable(*CPTab, folder, QStringLiteral("PatTemp.db"));
    CPTab->setExclusive(true);
}

namespace {

// The creators of Abkuerz.db, Quellen.db and Phrasen.db keep an existing table unless
// told to overwrite it; they say so even when they report nothing else. Like every
// creator, the component keeps the new folder and name.
void createUnlessPresent(db::Table* component, const QString& folder, const QString& name, bool overwrite,
                         bool show) {
    if (!overwrite && QFileInfo::exists(folder + name)) {
        ui::interaction().showMessage(0, creatorReport(name, folder, false));
        return;
    }
    createProgramTable(*component, folder, name);
    if (show)
        ui::interaction().showMessage(0, creatorReport(name, folder, true));
}

}  // namespace

void TFormA::AbkuerzNeu(const QString& folder, bool overwrite, bool show) {
    createUnlessPresent(FNach->NachTab, folder, QStringLiteral("Abkuerz.db"), overwrite, show);
}

void TFormA::QuellenNeu(const QString& folder, bool overwrite, bool show) {
    createUnlessPresent(FNach->NachTab, folder, QStringLiteral("Quellen.db"), overwrite, show);
}

void TFormA::PhrasenNeu(const QString& folder, bool overwrite, bool show) {
    createUnlessPresent(FPhras->PhrTab, folder, QStringLiteral("Phrasen.db"), overwrite, show);
}

void TFormA::NachladeOrteNeu(const QString& folder) {
    ui::interaction().beep();
    if (!ui::interaction().askOkCancel(QStringLiteral("Leere Nachladetabellen sollen im Verzeichnis\r\n\r\n") + folder +
                                           QStringLiteral("\r\n\r\n") + QStringLiteral("angelegt werden"),
                                       ui::QuestionKind::Warning))
        return;
    for (const QString& name : familydb::reloadPlaceTableNames()) {
        createProgramTable(*FFOrt->FOrtTab, folder, name);
        ui::interaction().showMessage(0, creatorReport(name, folder, true));
    }
}
