#include "mainwindow/familybookmenu.h"

#include "familydb/familydatabase.h"
#include "familydb/globals.h"
#include "lists/familybook/fbgenerator.h"
#include "lists/familybook/tfbuch.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/reportlink.h"
#include "mainwindow/sheetmenu.h"
#include "mainwindow/tforma.h"
#include "places/tfort.h"
#include "platform/interaction/interaction.h"
#include "settings/tfeinst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QScopeGuard>
#include <algorithm>
#include <memory>

namespace {

QPointer<lists::familybook::TFBuch> window;

}  // namespace

void Familienbuch1Click(TFormA& main) {
    if (!main.CheckTablesIdle()) return;
    if (!window) {
        FamilyDatabase& db = main.database();
        window = new lists::familybook::TFBuch(db.state().DatabaseDir, ProgramDir, ui::interaction(), &main);
        window->start = [&main](const lists::familybook::FamilyBookSettings& settings) {
            // "Personen-Optionen" "verwenden": the option file holds for this run only; the
            // guard gives the user's options back however the run ends.
            std::unique_ptr<settings::TemporaryOptions> personOptions;
            const QString optionFile = settings.text(lists::familybook::keys::OptFN);
            if (settings.checked(lists::familybook::keys::mOpt) && FEinst) {
                if (QFileInfo(optionFile).isFile())
                    personOptions = std::make_unique<settings::TemporaryOptions>(*FEinst, optionFile);
                else
                    ui::interaction().showMessage(2, optionFile + QStringLiteral(" existiert nicht!"));
            }
            // As every list from the menu: the main window is locked (its report close button
            // included) and offers "Abbrechen" while the book is written.
            RunListFromWindow(main, [&settings](lists::ListRun& run, int, double) {
                lists::familybook::RunFamilyBookItem(run, settings);
            });
        };
        // F12 in the place list: the places window looks the cell's text up and its "OK"
        // writes the chosen place back into that cell.
        window->lookUpPlace = [&main](const QString& text, lists::familybook::TFBuch::PlaceWriter writeBack) {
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
