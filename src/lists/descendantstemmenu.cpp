/*
 * Prepares the two menu items that print descendant stem lists, one from a template and one from a
 * chosen table. Both settle the stem kind and hand over to a shared run function. The template
 * item may override the surname rule and takes the override back afterwards. The table item passes
 * callbacks instead: one yields the entries, from the loaded template or a newly built one, and
 * another puts the user's template and its settings back.
 */
#include "lists/descendantstemmenu.h"

#include "lists/descendantstems.h"
#include "familydb/familydatabase.h"
#include "lists/descendantwalk.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "settings/autotemplates.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QVariant>

namespace lists {

namespace o = settings::options;
using settings::TemplateKind;

// Answers the stem kind and the surname rule, each -1 where the extension does not settle it. Case
// is ignored, and the digit of a name-stem template is capped at 3: "x.LNN2" gives NameStem with
// rule 2, "x.lnn7" gives rule 3.
std::pair<int, int> DescendantTemplateStemKind(const QString& templateName) {
    const QString ext = QFileInfo(templateName).suffix().toLower();
    if (ext == QStringLiteral("lna")) return {AllDescendants, -1};
    if (ext == QStringLiteral("lnv")) return {FatherStem, -1};
    if (ext == QStringLiteral("lnm")) return {MotherStem, -1};
    if (ext.size() == 4 && ext.startsWith(QStringLiteral("lnn")) && ext.at(3).isDigit())
        return {NameStem, std::min(ext.at(3).digitValue(), 3)};
    return {-1, -1};
}

// The index 0 and any unknown value mean all descendants.
int DescendantStemKindOfChoice(int lvgrp2Index) {
    switch (lvgrp2Index) {
    case 1: return FatherStem;
    case 2: return MotherStem;
    case 3: return NameStem;
    default: return AllDescendants;
    }
}

ItemResult RunDescendantStemTemplateMenuItem(ListRun& run, int layout, settings::ListTemplates& templates) {
    if (!run.db.isDatabaseOpen()) return ItemResult::Stopped;
    reports::ReportOutput& report = run.report;
    const settings::OptionStore& store = templates.options();
    const QString templateName = store.text(o::LstEdit2);
    auto [kind, rule] = DescendantTemplateStemKind(templateName);
    // The surname rule of a name-stem template holds for this run only.
    const QHash<QString, QVariant> saved = report.options().overrides();
    auto restore = qScopeGuard([&] { report.options().setOverrides(saved); });
    // Rule 0 is a valid rule, so only a negative one leaves the report's own setting in force.
    if (rule >= 0) report.options().override(o::FNGrp, rule);
    // The file extension wins over the choice in the settings, which counts only when the
    // extension names no kind.
    if (kind < 0) kind = DescendantStemKindOfChoice(store.intValue(o::LVGrp2));
    return RunDescendantStemListsItem(run, templates.entries(TemplateKind::Descendants), templateName, layout, kind);
}

ItemResult RunDescendantStemsFromTableMenuItem(ListRun& run, int layout, settings::ListTemplates& templates,
                                               settings::AutoTemplates& autos) {
    if (!run.db.isDatabaseOpen()) return ItemResult::Stopped;
    constexpr TemplateKind D = TemplateKind::Descendants;
    settings::OptionStore& store = templates.options();
    // The template the user had loaded, as the settings page shows it.
    const settings::ListTemplate loaded = templates.get(D);
    const QVariant loadedName = store.value(store.require(o::LstEdit2));
    const QVariant loadedSorted = store.value(store.require(o::mSort2));
    const QString loadedFile = store.databaseState().LstFileN2;
    // Only the table's persons enter the template built and the list.
    settings::ScopedOptionValue onlyTable(store, o::mAusTab, true);

    // An empty list means that there is nothing to print: no table was opened, or the build left
    // none active.
    const auto chooseAndBuild = [&]() -> QStringList {
        if (!loaded.entries.isEmpty() &&
            run.ui.askYesNo(QStringLiteral("Soll die geladene Listenvorlage \r\n\r\n") + loadedName.toString() +
                            QStringLiteral(" (") + QString::number(loaded.entries.size()) + QStringLiteral(" Einträge)") +
                            QStringLiteral("\r\n\r\n") + QStringLiteral("verwendet werden?"))) {
            // The loaded template brings no table with it, so one still has to be opened for the
            // run.
            if (!run.appendices.work().openListTable()) return {};
            return loaded.entries;
        }
        templates.LstClearBtnClick(D);
        autos.LstAutoBtn2Click();
        // The build chose and read its table through the templates' own list table; the run
        // reads the same table for the persons no stem reached.
        settings::ListWork* work = templates.listWork();
        db::Table* table = work ? work->listTable() : nullptr;
        if (!table || !table->isActive()) return {};
        // The path is read before the table is closed, and the templates' work lets go of the
        // table before the run's own work opens it.
        const QString path = table->filePath();
        work->closeListTable();
        if (!run.appendices.work().openListTableAt(path)) return {};
        return templates.entries(D);
    };
    const auto restoreTemplate = [&] {
        // With nothing loaded beforehand there is nothing to put back, and a newly built template
        // stays in place.
        if (loaded.entries.isEmpty()) return;
        templates.setEntries(D, loaded.entries);
        settings::ListTemplate& now = templates.get(D);
        now.status = loaded.status;
        now.label = loaded.label;
        store.setValue(store.require(o::LstEdit2), loadedName);
        store.setValue(store.require(o::mSort2), loadedSorted);
        store.databaseState().LstFileN2 = loadedFile;
        store.databaseState().DescendantTemplateChanged = false;
        // The notice goes out last, so that whoever listens finds entries, label and options
        // already restored.
        if (templates.changed) templates.changed(D);
    };
    const int kind = DescendantStemKindOfChoice(store.intValue(o::LVGrp2));
    // The template name is passed as a function because chooseAndBuild can change the option; it
    // is read at the moment of the call.
    return RunDescendantStemsFromTableItem(run, QString(), layout, kind, chooseAndBuild, restoreTemplate,
                                           [&] { return QFileInfo(store.text(o::LstEdit2)).completeBaseName(); });
}

}  // namespace lists
