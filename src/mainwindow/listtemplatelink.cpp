// The list templates of the running program (see listtemplatelink.h).

#include "mainwindow/listtemplatelink.h"

#include "mainwindow/tforma.h"
#include "reports/lists/listwork.h"
#include "settings/autotemplates.h"
#include "settings/listtemplates.h"
#include "settings/tfeinst.h"

#include <QComboBox>

namespace {

// Lives as a child of the settings dialog, which lives for the whole run.
class ListTemplateOwner : public QObject {
public:
    ListTemplateOwner(TFormA& form, TFEinst& einst)
        : QObject(&einst), work(form.database()), templates(form.database(), einst.store()), autos(templates) {
        templates.setListWork(&work);
        templates.checkTablesIdle = [&form] { return form.CheckTablesIdle(); };
        templates.shownKekuleText = [&form] { return form.KekBox ? form.KekBox->currentText() : QString(); };
        templates.displayPerson = [&form] { form.DisplayPerson(); };
    }
    reports::ListWorkTables work;
    settings::ListTemplates templates;
    settings::AutoTemplates autos;
};

}  // namespace

void attachListTemplates(TFormA& form, TFEinst& einst) {
    auto* owner = new ListTemplateOwner(form, einst);
    einst.setListTemplates(&owner->templates, &owner->autos);
}
