#include "mainwindow/familybookmenu.h"

#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "lists/familybook/fbgenerator.h"
#include "lists/familybook/tfbuch.h"
#include "mainwindow/grouplink.h"
#include "mainwindow/lastresort.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/reportlink.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/sheetmenu.h"
#include "mainwindow/tforma.h"
#include "places/tfort.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "search/tfgitt.h"
#include "search/tfgrp.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QScopeGuard>
#include <algorithm>
#include <memory>

void Familienbuch1Click(TFormA& main) {
    if (!main.CheckTablesIdle()) return;
    QPointer<lists::familybook::TFBuch>& window = main.menuWindows.familyBook;
    if (!window) {
        FamilyDatabase& db = main.database();
        window = new lists::familybook::TFBuch(db.state().DatabaseDir, Program().ProgramDir, ui::interaction(), &main);
        window->start = [&main](const lists::familybook::FamilyBookSettings& settings) {
            // "Personen-Optionen" "verwenden": the option file holds for this run only; the
            // guard gives the user's options back however the run ends.
            std::unique_ptr<settings::TemporaryOptions> personOptions;
            const QString optionFile = settings.text(lists::familybook::keys::OptFN);
            if (settings.checked(lists::familybook::keys::mOpt) && main.settingsDialog()) {
                if (QFileInfo(optionFile).isFile()) {
                    // Without the keepsake of the user's options (a full disk, a folder that
                    // cannot be written) the run does not start: the warning says why.
                    try {
                        personOptions = std::make_unique<settings::TemporaryOptions>(*main.settingsDialog(), optionFile);
                    } catch (const settings::IniWriteError& e) {
                        showFailure(e);
                        return;
                    }
                } else
                    ui::interaction().showMessage(2, optionFile + QStringLiteral(" existiert nicht!"));
            }
            // As every list from the menu: the main window is locked (its report close button
            // included) and offers "Abbrechen" while the book is written.
            const lists::familybook::GroupSource groups = grouplink::FamilyBookGroups(main);
            RunListFromWindow(main, [&settings, &groups](lists::ListRun& run, int, double) {
                lists::familybook::RunFamilyBookItem(run, settings, {}, groups);
            });
        };
        window->defineGroups = [&main] { grouplink::Gruppen1Click(main); };
        // F12 in the place list: the places window looks the cell's text up and its "OK"
        // writes the chosen place back into that cell.
        window->lookUpPlace = [&main, &window](const QString& text, lists::familybook::TFBuch::PlaceWriter writeBack) {
            TFOrt* places = programWindows().FOrt;
            if (!places) return;
            places->setDatabase(&main.database());
            places->setLookupTarget(text, [writeBack](const QString& place) {
                writeBack(place);
                return true;
            });
            places->LookUpPlace(text, true, window);
        };
        // Centred over the main window, but never beyond the screen's edges: the window is
        // wider than the main window in larger fonts.
        QPoint place = main.geometry().center() - QPoint(window->width() / 2, window->height() / 2);
        if (const QScreen* screen = main.screen()) {
            const QRect area = screen->availableGeometry();
            place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - window->width())));
            place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() - window->height())));
        }
        window->move(place);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// ---- the group window and the table grid (declared in grouplink.h)
namespace grouplink {

TFGrp* GroupWindow() {
    const TFormA* main = MainWindow();
    return main ? main->menuWindows.groups.data() : nullptr;
}

TFGitt* GridWindow() {
    const TFormA* main = MainWindow();
    return main ? main->menuWindows.tableGrid.data() : nullptr;
}

namespace {

TFGrp* ensureGroupWindow(TFormA& main) {
    QPointer<TFGrp>& groups = main.menuWindows.groups;
    if (!groups) {
        groups = new TFGrp(main.database(), ui::interaction(), &main);
        groups->setAttribute(Qt::WA_DeleteOnClose);
        TFormA* m = &main;
        groups->work = [m]() -> reports::ListWorkTables* { return &reportlink::lists(*m).work(); };
    }
    return groups;
}

}  // namespace

TFGrp* Gruppen1Click(TFormA& main) {
    if (!main.database().isDatabaseOpen()) return nullptr;
    TFGrp* w = ensureGroupWindow(main);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

lists::familybook::GroupSource FamilyBookGroups(TFormA& main) {
    TFormA* m = &main;
    return [m]() -> std::optional<QList<lists::familybook::BookGroup>> {
        const auto validated = ensureGroupWindow(*m)->ValidateGroups();
        if (!validated) return std::nullopt;
        QList<lists::familybook::BookGroup> out;
        for (const search::groups::ListedGroup& g : *validated)
            out << lists::familybook::BookGroup{g.title, g.fileName, g.group.options.mFV, g.group.options.mMT,
                                                g.group.entries, g.group.options.mAbfGrafik};
        return out;
    };
}

TFGitt* GitterDarstClick(TFormA& main, int kind) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle()) return nullptr;
    QPointer<TFGitt>& grid = main.menuWindows.tableGrid;
    if (!grid) {
        grid = new TFGitt(main.database(), ui::interaction(), &main);
        grid->setAttribute(Qt::WA_DeleteOnClose);
        TFormA* m = &main;
        grid->displayPerson = [m](int pn) {
            m->DisplayEltern(pn);
            m->raise();
            m->activateWindow();
        };
        grid->redisplay = [m] { m->DisplayPerson(); };
        grid->report = [m]() -> reports::ReportOutput* { return &m->Report(); };
        grid->linksEditable = [] { return settingslink::einstOptions().checked(settings::options::NumF); };
    }
    if (!grid->ShowTable(kind)) {
        grid->close();
        return nullptr;
    }
    grid->raise();
    grid->activateWindow();
    return grid;
}

}  // namespace grouplink
