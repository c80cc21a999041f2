#include "mainwindow/wrongunions.h"

#include "familydb/dberrorreport.h"
#include "familydb/familydatabase.h"
#include "familydb/wrongsideunions.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/tforma.h"
#include "platform/db/dberror.h"
#include "platform/interaction/interaction.h"

namespace commands {

void falscheEhenanzeigen1Click(TFormA& form) {
    familydb::FamilyDatabase& db = form.database();
    if (!db.isDatabaseOpen() || !form.Grid)
        return;
    // The grid first shows the person's unions (the item's tag 1), then only the wrong ones.
    form.Grid->PopUpTClick(1);
    try {
        if (!familydb::DisplayfalscheEhen(db)) {
            ui::interaction().showMessage(1, QStringLiteral("Keine geschlechtsverkehrten Ehen"));
            // An empty grid would look as if the person had lost the unions: they come back.
            form.Grid->PopUpTClick(1);
        }
    } catch (const db::DbError& e) {
        familydb::showDbError(e);
    }
}

}  // namespace commands
