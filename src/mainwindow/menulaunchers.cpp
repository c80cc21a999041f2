/*
 * Runs the smaller commands of the main menu and the person navigator as free functions that get
 * the main window as an argument. Where a command needs a database, a table or a help page, it
 * tests for it first and then returns quietly or shows a message. The places windows are shared
 * ones from programWindows(), while the page setup window is created here and kept by the form.
 * The navigator's buttons all end in DBNavigatorClick, which triggers menu items for editing and
 * moves the person table itself for the first four buttons.
 */
#include "mainwindow/menulaunchers.h"

#include "commonwin/externalfiles.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "reports/output/tfseite.h"

#include <QAction>
#include <iterator>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace f = familydb::fields;

namespace launchers {

namespace {

bool editing(const db::Table* t) {
    return t && t->isActive() && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert);
}

}  // namespace

void Seiteeinrichten1Click(TFormA& form) {
    QPointer<TFSeite>& window = form.menuWindows.pageSetup;
    // The QPointer turns null when the window is destroyed, and the next call then creates a new
    // one. With delete-on-close off, closing only hides the window, so the same object comes back.
    if (!window) {
        window = new TFSeite(&form);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    window->setModal(false);
    window->show();
    window->raise();
    window->activateWindow();
}

bool GridTableFiltered(TFormA& form) {
    db::Table* t = form.Grid ? form.Grid->shownTable() : nullptr;
    return t && t->isActive() && t->filtered();
}

void zurcksetzen1Click(TFormA& form) {
    db::Table* t = form.Grid ? form.Grid->shownTable() : nullptr;
    if (!t || !t->isActive() || !t->filtered())
        return;
    // The two display calls bracket the change and must stay a pair. GoToPN follows the removal of
    // the filter, so the filter cannot hide the current person from it.
    form.DisableAnzeigen();
    t->setFiltered(false);
    form.database().GoToPN(form.database().state().CurrentPN);
    form.EnableAnzeigen();
}

void Ortedb1Click(TFormA& form) {
    TFFOrt* reload = programWindows().FFOrt;
    if (!reload || !form.isDatabaseOpen())
        return;
    TFOrt* places = programWindows().FOrt;
    // A places window that exists but is hidden counts as none and is passed as null.
    reload->ShowAbovePlacesWindow(places && places->isVisible() ? places : nullptr);
    reload->activateWindow();
}

void Orte1Click(TFormA& form) {
    TFOrt* places = programWindows().FOrt;
    if (!places || !form.isDatabaseOpen())
        return;
    // The places table to browse and maintain, without a field waiting for a place.
    places->setDatabase(&form.database());
    // Both windows get the same database and are linked again on every call, before the places
    // window is shown.
    if (TFFOrt* reload = programWindows().FFOrt) {
        places->setReloadWindow(reload);
        reload->setDatabase(&form.database());
        reload->setPlacesWindow(places);
    }
    places->clearLookupTarget();
    places->show();
    places->raise();
    places->activateWindow();
}

void Internet1Click(TFormA& form, int tag) {
    // Trimmed first, so an address made of blanks counts as missing.
    const QString address = settingslink::internetAddress(tag).trimmed();
    if (address.isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Keine Internet-Adresse eingetragen (Einstellungen - Internet-Adressen)"));
        return;
    }
    form.OpenInternetUrl(address);
}

void KurzanleitungPersonenerfassung1Click(TFormA&) {
    const QString page = externalfiles::HelpPagePath(QStringLiteral("Uebg00.htm"));
    if (page.isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Die Kurzanleitung ist nicht installiert."));
        return;
    }
    TFormA::OpenFileExternally(page);
}

const HelpTopic* HelpTopics(int& count) {
    // The table is static, so the returned pointer and the strings in it stay valid after the
    // call. The count is taken from the table, so a new row needs no other change.
    static const HelpTopic topics[] = {
        {"Programmfunktionen1", "Programmfunktionen", "Programmfunktionen.htm"},
        {"Benutzeroberflche1", "Benutzeroberfläche der Hauptseite", "Oberflaeche.htm"},
        {"Menzeile1", "Menüzeile", "Menuezeile.htm"},
        {"Programmbedienung1", "Programmbedienung", "Programmbedienung.htm"},
        {"Tastaturbedienung1", "Tastaturbedienung", "Tastaturbedienung.htm"},
        {"Monatsbezeichnungen1", "Monatsbezeichnungen", "Monatsbezeichnungen.htm"},
        {"RmischeZahlen1", "Römische Zahlen", "RoemischeZahlen.htm"},
    };
    count = int(std::size(topics));
    return topics;
}

void OpenHelpTopic(const char* page) {
    const QString path = externalfiles::HelpPagePath(QString::fromLatin1(page));
    if (path.isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Diese Hilfeseite ist nicht installiert."));
        return;
    }
    TFormA::OpenFileExternally(path);
}

QWidget* BuildPersonNavigator(TFormA& form, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("DBNavigator"));
    bar->setToolTip(QStringLiteral("Navigationsleiste für Personendaten"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    static const char* const buttons[][2] = {{"|<", "Erster Datensatz"},    {"<", "Voriger Datensatz"},
                                             {">", "Nächster Datensatz"},   {">|", "Letzter Datensatz"},
                                             {"+", "Neue Einzelperson"},    {"-", "Person löschen"},
                                             {"^", "Person bearbeiten"},    {"\u2713", "Speichern"},
                                             {"x", "Abbrechen"}};
    // The row's position is the number DBNavigatorClick gets, so the order of the rows is fixed by
    // that function. The 9 is the number of rows and must change with them.
    for (int i = 0; i < 9; ++i) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("PersNavBtn%1").arg(i));
        b->setText(QString::fromUtf8(buttons[i][0]));
        b->setToolTip(QString::fromUtf8(buttons[i][1]));
        QObject::connect(b, &QToolButton::clicked, &form, [&form, i] { DBNavigatorClick(form, i); });
        row->addWidget(b);
    }
    return bar;
}

void DBNavigatorClick(TFormA& form, int button) {
    db::Table* a = form.ATab;
    if (!form.isDatabaseOpen() || !a || !a->isActive())
        return;
    // Editing steps go through the commands of "Bearbeiten" (their checks and questions);
    // the connected-person views are switched off first.
    static const char* const commands[] = {"Einzelperson1", "Personlschen1", "ndernergnzen1", "abspeichern1", "rckgngig1"};
    if (button >= 4) {
        if (form.Grid)
            form.Grid->ResetConnectionViews();
        // Buttons 4 to 8 become commands 0 to 4: button 7, the check mark, gives commands[3],
        // "abspeichern1". A missing or disabled item makes the click do nothing.
        if (QAction* item = form.menuItem(QString::fromLatin1(commands[button - 4])); item && item->isEnabled())
            item->trigger();
        return;
    }
    // Moving posts a person being typed (and drops it when the post fails).
    if (editing(a)) {
        if (QAction* save = form.menuItem(QStringLiteral("abspeichern1")))
            save->trigger();
        if (editing(a))
            a->cancel();
    }
    // Starts as the current person, so an empty table or a database error still leaves a number
    // for the display below.
    int pn = form.database().state().CurrentPN;
    try {
        familydb::BusyGuard busy(form.database());
        // Puts the table on the current person first, so that prior and next count from there.
        form.database().GoToPN(pn);
        switch (button) {
        case 0: a->first(); break;
        case 1: a->prior(); break;
        case 2: a->next(); break;
        default: a->last(); break;
        }
        if (!a->isEmpty())
            pn = a->fieldByName(f::PN).asInteger();
    } catch (const db::DbError& e) {
        ui::showDbError(e);
    }
    form.DisableAnzeigen();
    form.DisplayEltern(pn);
}

}  // namespace launchers
