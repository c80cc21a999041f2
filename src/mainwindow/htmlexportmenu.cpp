/*
 * Opens the web-site window for the main form and derives from the settings which kind of ancestor
 * or descendant list is in use. The window is created and given its hooks only when none exists
 * yet; otherwise the existing one is started with the new run type and value. Both variant
 * functions read the settings dialog's store and answer 0 while there is no dialog.
 */
#include "mainwindow/htmlexportmenu.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"

#include <QComboBox>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStatusBar>

#include <algorithm>

#include "lists/descendantstemmenu.h"
#include "settings/optionids.h"
#include "html/tfhtml.h"
#include "mainwindow/grouplink.h"
#include "mainwindow/tforma.h"
#include "search/tfabfr.h"
#include "settings/tfeinst.h"

void OpenHtmlExportClick(TFormA& main, int runType, int value) {
    if (!main.CheckTablesIdle() || !main.settingsDialog())
        return;
    // The window reads the settings and the result table as it opens: on a large tree the
    // user sees why he waits.
    familydb::WaitCursorGuard wait;
    const QString notice = QStringLiteral("Fenster \"HTML-Seiten erstellen\" wird geöffnet");
    main.setStatusPanel(2, notice);
    // Drawn at once, because the work below keeps the event loop from painting the notice in time.
    main.statusBar()->repaint();
    // Runs on leaving the function, but clears the panel only if it still holds this notice; a
    // message set meanwhile stays.
    const auto clearNotice = qScopeGuard([&main, notice] {
        if (main.statusPanel(2) == notice)
            main.setStatusPanel(2, QString());
    });
    TFHTML* site = TFHTML::openWindow();
    if (!site) {
        site = new TFHTML(main.database(), *main.settingsDialog(), &main);
        // The hooks read the main form when they are called, so a window opened earlier still gets
        // the present person and result table.
        site->hooks.resultTablePath = [&main] { return main.database().state().DestFileN; };
        site->hooks.currentPN = [&main] { return main.database().state().CurrentPN; };
        site->hooks.kekuleNumber = [&main] { return StrToFloatOrZero(main.KekBox->currentText()); };
        site->hooks.groups = grouplink::FamilyBookGroups(main);
        site->hooks.closeFindWindows = [&main] { main.CloseFindWindows(); };
        site->hooks.openFile = [](const QString& path) {
            if (TFormA::OpenFileExternally)
                TFormA::OpenFileExternally(path);
        };
    }
    site->OpenHtmlExport(runType, value);
}

int AncestorTemplateVariant() {
    if (!SettingsDialog())
        return 0;
    // Lower case lets an ending such as ".LVV" match too.
    const QString name = SettingsDialog()->store().text(settings::options::LstEdit).toLower();
    const QString suffix = QFileInfo(name).suffix();
    if (suffix == QLatin1String("lvv"))
        return 0;
    if (suffix == QLatin1String("lvm"))
        return 1;
    if (suffix.startsWith(QLatin1String("lvn"))) {
        bool ok = false;
        // For "liste.lvn3" the rest "3" is stored as FNGrp. With ".lvn" alone the conversion fails
        // and FNGrp keeps its value; the answer is 2 either way.
        const int rule = suffix.mid(3).toInt(&ok);
        if (ok)
            SettingsDialog()->setValue(settings::options::FNGrp, rule);
        return 2;
    }
    // A stored 5 becomes 2, a negative value 0.
    return std::clamp(SettingsDialog()->store().intValue(settings::options::LVGrp), 0, 2);
}

int DescendantTemplateVariant(bool byChoice) {
    if (!SettingsDialog())
        return 0;
    if (!byChoice) {
        const int kind = lists::DescendantTemplateStemKind(SettingsDialog()->store().text(settings::options::LstEdit2)).first;
        // A negative kind means that the template's name does not tell it; the setting below then
        // decides, as it does for byChoice.
        if (kind >= 0)
            return kind;
    }
    return lists::DescendantStemKindOfChoice(SettingsDialog()->store().intValue(settings::options::LVGrp2));
}
