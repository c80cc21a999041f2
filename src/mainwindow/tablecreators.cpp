// The creators of the lookup, phrase and reload tables. Each creates its table empty
// through the table component of the window that later works with it, replacing a file
// of the same name.

#include "mainwindow/tablecreators.h"
#include "familydb/fields.h"

#include "familydb/creators.h"

#include "familydb/programcontext.h"
#include "familydb/schema.h"
#include "lookup/tfnach.h"
#include "lookup/tfphras.h"
#include "common/showmessage.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QFileInfo>

namespace familydb {

namespace {

void plainMessage(const QString& text) { ui::interaction().showMessage(0, text); }

void createLookup(db::Table* component, const QString& folder, const QString& name, bool show) {
    createProgramTable(*component, folder, name);
    if (show)
        plainMessage(creatorReport(name, folder, true));
}

void createWithLookupWindow(const QString& folder, const QString& name, bool show) {
    createLookup(programWindows().FNach->NachTab, folder, name, show);
}

}  // namespace

void OrteNeu(const QString& folder, bool show) { createLookup(programWindows().FOrt->OrtTab, folder, familydb::tables::Orte, show); }
void BerufeNeu(const QString& folder, bool show) { createWithLookupWindow(folder, familydb::tables::Berufe, show); }
void FNamenNeu(const QString& folder, bool show) { createWithLookupWindow(folder, familydb::tables::FNamen, show); }
void VNamenNeu(const QString& folder, bool show) { createWithLookupWindow(folder, familydb::tables::VNamen, show); }
void TodesUrsNeu(const QString& folder, bool show) { createWithLookupWindow(folder, familydb::tables::TodesUrs, show); }

}  // namespace familydb

using familydb::createProgramTable;
using familydb::creatorReport;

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
    createUnlessPresent(programWindows().FNach->NachTab, folder, familydb::tables::Abkuerz, overwrite, show);
}

void TFormA::QuellenNeu(const QString& folder, bool overwrite, bool show) {
    createUnlessPresent(programWindows().FNach->NachTab, folder, familydb::tables::Quellen, overwrite, show);
}

void TFormA::PhrasenNeu(const QString& folder, bool overwrite, bool show) {
    createUnlessPresent(programWindows().FPhras->PhrTab, folder, familydb::tables::Phrasen, overwrite, show);
}

void TFormA::NachladeOrteNeu(const QString& folder) {
    ui::interaction().beep();
    if (!ui::interaction().askOkCancel(QStringLiteral("Leere Nachladetabellen sollen im Verzeichnis\r\n\r\n") + folder +
                                           QStringLiteral("\r\n\r\n") + QStringLiteral("angelegt werden"),
                                       ui::QuestionKind::Warning))
        return;
    for (const QString& name : familydb::reloadPlaceTableNames()) {
        createProgramTable(*programWindows().FFOrt->FOrtTab, folder, name);
        ui::interaction().showMessage(0, creatorReport(name, folder, true));
    }
}
