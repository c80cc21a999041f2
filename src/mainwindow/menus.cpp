// The menu bar of the main window. Every item carries its component name as object name.
// Items whose work belongs to subsystems that do not exist yet are present and disabled.

#include "familydb/programcontext.h"
#include "mainwindow/maplink.h"
#include "lists/reportitems.h"
#include "mainwindow/sheetmenu.h"
#include "mainwindow/chartmenu.h"
#include "mainwindow/commands.h"
#include "mainwindow/dberrorguard.h"
#include "mainwindow/familybookmenu.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/historylists.h"
#include "mainwindow/htmlexportmenu.h"
#include "mainwindow/htmltreemenu.h"
#include "mainwindow/menulaunchers.h"
#include "mainwindow/statisticsmenu.h"
#include "mainwindow/grouplink.h"
#include "mainwindow/tforma.h"
#include "mainwindow/tsplashform.h"
#include "mainwindow/placeweblink.h"
#include "mainwindow/querylink.h"
#include "mainwindow/reportmenuwindows.h"
#include "lists/descendantwalk.h"
#include "places/placewebhooks.h"
#include "mainwindow/wrongunions.h"
#include "settings/tfeinst.h"
#include "checks/tfcheck.h"
#include "checks/tffus.h"
#include "checks/tfvbart.h"
#include "mainwindow/programwindows.h"
#include "places/tfort.h"

#include "commonwin/fenstlist.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <map>

namespace {

// The component name the form designer gives an item: the letters and digits of its
// caption (no umlauts, no "&") followed by "1".
QString designerName(const QString& caption) {
    // Only ASCII letters and digits pass, so blanks, points, umlauts and "&" vanish:
    // "Daten&Austausch" gives "DatenAustausch1" and "Über&prüfungen" gives "berprfungen1". The
    // result is not made unique. A caption such as "Orte", which stands in several menus,
    // therefore needs a name from the caller ("Orte1", "Orte2", "Orte3").
    QString n;
    for (QChar c : caption) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            n += c;
    }
    return n + QLatin1Char('1');
}

}  // namespace

// Appends a menu to parent, or to the menu bar when parent is null; an empty name falls back to
// designerName(). Qt makes the new menu a child of the menu or bar it is added to, so the caller
// must not delete the returned pointer.
QMenu* TFormA::addMenu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name.isEmpty() ? designerName(caption) : name);
    // The entry that opens the menu is a QAction of its own. It gets the same name, so a search by
    // name finds the menu as a QMenu and its entry as a QAction.
    m->menuAction()->setObjectName(m->objectName());
    return m;
}

// Builds one command: the action, its name, its tag and the call made on a click. The tag is
// stored as the property "Tag" and nothing more; the lambdas passed in here do not read it but
// carry their number themselves. Changing a tag alone therefore does not change what the click
// does.
QAction* TFormA::addItem(QMenu* parent, const QString& name, const QString& caption, int tag,
                         std::function<void()> handler, bool enabled) {
    QAction* a = parent->addAction(caption);
    a->setObjectName(name.isEmpty() ? designerName(caption) : name);
    a->setProperty("Tag", tag);
    // Calling an empty std::function throws, so no connection is made without a handler. The
    // lambda holds its own copy of the handler, which lets callers pass temporaries and entries of
    // a local map. All clicks on items built here pass through RunReportingDbErrors at this one
    // place.
    if (handler)
        connect(a, &QAction::triggered, this, [handler] { RunReportingDbErrors(handler); });
    // Without a handler the item stays grey even when the caller asks for it to be enabled.
    a->setEnabled(enabled && handler != nullptr);
    return a;
}

// The caption comes before the name here, the reverse of addItem. Both are QStrings, so swapped
// arguments would still compile. The property "vlnLater" sets these items apart from those that
// have a handler and merely start disabled, such as "Nachlauf1".
QAction* TFormA::addLaterItem(QMenu* parent, const QString& caption, const QString& name, int tag) {
    QAction* a = addItem(parent, name, caption, tag, {}, false);
    a->setProperty("vlnLater", true);
    return a;
}

// The menu bar, one menu after the other in the order it shows them.
void TFormA::buildMenus() {
    // Besides filling the bar, buildFileMenu and buildEditMenu set mainMenuDatei_ and
    // Personenliste1, and buildWindowMenu names its menu "Fenster1". AttachHistoryMenus needs all
    // three, so this method has to run before it.
    buildFileMenu();
    buildEditMenu();
    buildSearchMenu();
    buildSettingsMenu();
    buildReportMenu();
    buildCheckMenu();
    buildServicesMenu();
    buildWindowMenu();
    buildHelpMenu();
}

void TFormA::buildFileMenu() {
    QMenu* datei = addMenu(nullptr, QStringLiteral("Datei1"), QStringLiteral("&Datei"));
    // Kept as a member because AttachHistoryMenus later hands this menu to DatabaseList.
    mainMenuDatei_ = datei;
    QMenu* neu = addMenu(datei, QStringLiteral("DatenBankneu1"), QStringLiteral("DatenBank &neu"));
    addItem(neu, QStringLiteral("alle1"), QStringLiteral("&Alles"), 0, [this] { alle1Click(); });
    addItem(neu, QStringLiteral("DBankneu"), QStringLiteral("&HauptTabellen"), 0, [this] { DBankneuClick(); });
    QMenu* nt = addMenu(neu, QStringLiteral("NachschlageTabellen1"), QStringLiteral("&NachschlageTabellen"));
    addItem(nt, QStringLiteral("alleNT"), QStringLiteral("&Alle"), 0, [this] { alleNTClick(); });
    const std::pair<const char*, const char*> lookups[] = {
        {"OrteNeu", "Orte.db"},         {"FNamen2", "FNamen.db"},  {"VNamen2", "VNamen.db"},
        {"Todesursachen1", "TodesUrs.db"}, {"Berufe2", "Berufe.db"}, {"Abkuerz1", "Abkuerz.db"},
        {"Quellendb2", "Quellen.db"}};
    // The kind is the position in the list above, counted from 1: "Orte.db" is 1, "Berufe.db" is 5
    // and "Quellen.db" is 7. Reordering the list or inserting an entry changes the number that
    // LookupTableItemClick receives for the entries behind it.
    int kind = 1;
    for (const auto& [name, caption] : lookups) {
        // A fresh constant in each pass, so every lambda keeps its own number while kind goes on
        // counting.
        const int k = kind++;
        addItem(nt, QString::fromLatin1(name), QString::fromLatin1(caption), k, [this, k] { LookupTableItemClick(k); });
    }
    addItem(neu, QStringLiteral("Nachladetabellen3"), QStringLiteral("Leere Nachladetabellen"), 0,
            [this] { Nachladetabellen3Click(); });
    addItem(neu, QStringLiteral("LeerePhrasenTabelle1"), QStringLiteral("Leere PhrasenTabelle"), 0,
            [this] { LeerePhrasenTabelle1Click(); });
    addItem(datei, QStringLiteral("openDB"), QStringLiteral("DatenBank ö&ffnen"), 0, [this] { openDBClick(); });
    addItem(datei, QStringLiteral("DatenBankschlieen1"), QStringLiteral("DatenBank s&chließen"), 0,
            [this] { DatenBankschlieen1Click(); });
    datei->addSeparator();
    addItem(datei, QStringLiteral("Sichern1"), QStringLiteral("Daten &sichern"), 0, [this] { Sichern1Click(); });
    addItem(datei, QStringLiteral("Wiederherstellen1"), QStringLiteral("Daten &wiederherstellen"), 0,
            [this] { Wiederherstellen1Click(); });
    addItem(datei, QStringLiteral("Datenaustausch1"), QStringLiteral("Daten&Austausch"), 0,
            [this] { Datenaustausch1Click(); });
    addItem(datei, QStringLiteral("Seiteeinrichten1"), QStringLiteral("Seitenvorlage einrichten..."), 0,
            [this] { launchers::Seiteeinrichten1Click(*this); });
    // Menus append, so whatever this call adds to the menu stands above the separator and
    // "Beenden".
    addToolsMenus(datei);
    datei->addSeparator();
    // close() sends the window a close event, just as the button in the title bar does, so both
    // ways out are handled by the same code.
    addItem(datei, QStringLiteral("Beenden1"), QStringLiteral("&Beenden"), 0, [this] { close(); });
}

void TFormA::buildEditMenu() {
    QMenu* bearb = addMenu(nullptr, QStringLiteral("Bearbeiten1"), QStringLiteral("&Bearbeiten"));
    QMenu* ersetzen = addMenu(bearb, QStringLiteral("Personersetzen1"), QStringLiteral("Person ersetzen "));
    addItem(ersetzen, QStringLiteral("Person1merken1"), QStringLiteral("1.) Person1 merken"), 0,
            [this] { commands::Person1merken1Click(*this); });
    QMenu* person2 = addMenu(ersetzen, QStringLiteral("ersetzendurchPerson21"), QStringLiteral("2.) ersetzen durch Person2 ..."));
    // Counts the six steps from 0 for the command, while the object names start at 2 because
    // "Personersetzen1" is the name of the enclosing submenu. The step "in Kekule-Tabellen" thus
    // has tag 4 and the name "Personersetzen6".
    int replaceTag = 0;
    for (const char* step : {"komplett", "in Ehen + bei Kindern", "in Lebensphasen + Medien", "bei verbundenen Personen",
                             "in Kekule-Tabellen", "in allen Hilfstabellen"}) {
        const QString caption = QString::fromUtf8(step);
        // Both the number and the caption are copied into the lambda, since the loop's own
        // variables are gone by the time of the click. The command receives the caption exactly as
        // the menu shows it.
        const int t = replaceTag++;
        addItem(person2, QStringLiteral("Personersetzen%1").arg(t + 2), caption, t,
                [this, t, caption] { commands::Personersetzen1Click(*this, t, caption); });
    }
    // "Verbundene Person" lies in the submenus "neu als", "zuordnen als" and "lösen zu" that the
    // person page's editing adds above these items.
    auto* vp = addItem(bearb, QStringLiteral("VerbPersonPerson1"), QStringLiteral("Verbindungen Person => Personen"), 0,
                       [this] { VerbPersonPerson1Click(); });
    // Qt flips the check mark before it emits triggered, so the handler of a checkable item runs
    // when isChecked() already gives the new state.
    vp->setCheckable(true);
    auto* ve = addItem(bearb, QStringLiteral("VerbEhePerson1"), QStringLiteral("Verbindungen Ehe => Personen"), 0,
                       [this] { VerbEhePerson1Click(); });
    ve->setCheckable(true);
    // The number 7 is both the tag and the argument, as 8 is in the backward item below, and the
    // shortcuts Ctrl+F7 and Ctrl+F8 use the same digits.
    auto* vw = addItem(bearb, QStringLiteral("VorwrtsVerbindungen1"), QStringLiteral("Vorwärts-Verbindungen (Tabelle)"), 7,
                       [this] { ConnectionTableClick(7); });
    vw->setShortcut(QKeySequence(QStringLiteral("Ctrl+F7")));
    vw->setCheckable(true);
    auto* rw = addItem(bearb, QStringLiteral("RckwrtsVerbindungen1"), QStringLiteral("Rückwärts-Verbindungen (Tabelle)"), 8,
                       [this] { ConnectionTableClick(8); });
    rw->setShortcut(QKeySequence(QStringLiteral("Ctrl+F8")));
    rw->setCheckable(true);
    // The children and godparent lists of the grid.
    for (const auto& [name, caption, t] : {std::tuple{"Kinder1", "Kinder", 1}, {"alleKinder1", "alle Kinder", 2},
                                           {"Paten1", "Paten", 4}, {"Patenkinder1", "Patenkinder", 5}}) {
        // The numbers are written out in the list because they have a gap: 1, 2, 4 and 5, without
        // a 3, so they cannot be counted from the position. The copy is there because a lambda
        // could not capture a structured binding before C++20.
        const int listTag = t;
        addItem(bearb, QString::fromLatin1(name), QString::fromUtf8(caption), listTag, [this, listTag] {
            // Grid is looked at when the item is clicked, not when the menu is built, so the menu
            // can exist before the grid does. Without a grid the click does nothing.
            if (Grid)
                Grid->PersAbFrage2Click(listTag);
        });
    }
    // Has its handler but starts disabled through the last argument. A setEnabled(true) is all it
    // takes to make it work, which is not so for an item from addLaterItem, where nothing is
    // connected.
    auto* nach = addItem(bearb, QStringLiteral("Nachlauf1"), QStringLiteral("Nachlauf der Anzeige"), 0,
                         [this] { if (Grid) Grid->Nachlauf1Click(); }, false);
    nach->setCheckable(true);
    addItem(bearb, QStringLiteral("Blockadelsen1"), QStringLiteral("Grundzustand herstellen"), 0,
            [this] { commands::Blockadelsen1Click(*this); });
    addItem(bearb, QStringLiteral("Personkopieren1"), QStringLiteral("Person &kopieren"), 0, [this] { Personkopieren1Click(); });
    addItem(bearb, QStringLiteral("Personeinfgen1"), QStringLiteral("Person ein&fügen"), 0, [this] { Personeinfgen1Click(); });

    // Kept as a member for AttachHistoryMenus, which hands this menu to PersonHistory. "Löschen"
    // is added right away and so stands above anything appended afterwards.
    Personenliste1 = addMenu(bearb, QStringLiteral("Personenliste1"), QStringLiteral("PersonenHistoryListe"));
    addItem(Personenliste1, QStringLiteral("Lschen2"), QStringLiteral("Löschen"), 0,
            [this] { history::clear(PersonHistory); });
}

void TFormA::buildSearchMenu() {
    QMenu* suchen = addMenu(nullptr, QStringLiteral("Suchen1"), QStringLiteral("&Suchen"));
    addItem(suchen, QStringLiteral("PersonensucheberAbfrage1"), QStringLiteral("Personensuche über Abfrage"), 0,
            [this] { querylink::PersonensucheberAbfrage1Click(*this); });
    // The number passed does not follow the object names: "PersonenSuche1" passes 1 for the
    // standard key, but "PersonenSuche2" passes 0 for the user's own key. The two name lists below
    // do pass the digit of their names, 0 and 1.
    addItem(suchen, QStringLiteral("PersonenSuche1"), QStringLiteral("Personensuche über &Standard-Suchschlüssel"), 0,
            [this] { querylink::PersonenSucheClick(*this, 1); });
    addItem(suchen, QStringLiteral("PersonenSuche2"), QStringLiteral("Personensuche über &eigenen Suchschlüssel"), 0,
            [this] { querylink::PersonenSucheClick(*this, 0); });
    addItem(suchen, QStringLiteral("Namenliste0"), QStringLiteral("Personensuche über Namenliste: Name - &Vorname - Geburtsdatum"),
            0, [this] { querylink::NamenlisteClick(*this, 0); });
    addItem(suchen, QStringLiteral("Namenliste1"), QStringLiteral("Personensuche über Namenliste: Name - &Geburtsdatum - Vorname"),
            0, [this] { querylink::NamenlisteClick(*this, 1); });
    addItem(suchen, QStringLiteral("AbfrageExperte1"), QStringLiteral("&AbfrageExperte"), 0,
            [this] { querylink::Abfrage1Click(*this); });
    addItem(suchen, QStringLiteral("SuchExperte1"), QStringLiteral("S&uchExperte"), 0,
            [this] { querylink::SuchExperte1Click(*this); });
    addItem(suchen, QStringLiteral("PersonenVergleich1"), QStringLiteral("&PersonenVergleich"), 0, [this] {
        // The comparison runs modally; A's person shown before is shown again afterwards.
        checks::TFFus window(database(), this);
        // exec() returns only once the window is closed, so the person is redrawn after the
        // comparison and not beside it. The window lives on the stack and ends with the lambda; it
        // must not get WA_DeleteOnClose, which would delete it a second time.
        window.exec();
        DisplayPerson();
    });
    QMenu* sql = addMenu(suchen, QStringLiteral("SQL1"), QStringLiteral("SQL"));
    // The editor's entries: the tag is the kind code the editor presets from.
    QMenu* abfragen = addMenu(sql, QStringLiteral("Abfragen1"), QStringLiteral("Abfragen"));
    // The menu order is not the order of the kinds: "allgemein" comes first and has 19, then
    // follow 12, 11 and 13 to 16. A new entry therefore needs its kind written out.
    for (const auto& [name, caption, t] :
         {std::tuple{"allgemein1", "allgemein", 19}, {"Personen3", "Personen", 12}, {"Ehen3", "Ehen", 11},
          {"Lebensphasen3", "Lebensphasen", 13}, {"Medien3", "Medien", 14}, {"Orte3", "Orte", 15},
          {"OrteNachladetabelle1", "Orte-Nachladetabelle", 16}}) {
        const int kind = t;
        QAction* a = addItem(abfragen, QString::fromLatin1(name), QString::fromUtf8(caption), kind,
                             [this, kind] { querylink::EditAbfrage(*this, kind); });
        // Kind 16 is built and connected like the others but not shown. It keeps its place and its
        // name in the menu, so setVisible(true) would be enough to offer it.
        if (kind == 16)
            a->setVisible(false);
    }
    // Kind 30 lies outside both series that EditAbfrage gets from this menu, 11 to 19 for queries
    // and 21 to 29 for filters.
    addItem(sql, QStringLiteral("andereBefehle1"), QStringLiteral("andere Befehle"), 30,
            [this] { querylink::EditAbfrage(*this, 30); });
    addItem(sql, QStringLiteral("MenQueryChange"), QStringLiteral("Abfrage ändern"), 10,
            [this] { querylink::MenQueryChangeClick(*this); });
    QAction* last = addItem(sql, QStringLiteral("letzteAbfrage1"), QStringLiteral("Ergebnis der letzten Abfrage"), 0,
                            [this] { querylink::letzteAbfrage1Click(*this); });
    // The shortcut belongs to the action, so F11 works without the menu being open.
    last->setShortcut(QKeySequence(Qt::Key_F11));
    addItem(sql, QStringLiteral("SQLalsTab"), QStringLiteral("SQL-Ergebnis als Tabelle abspeichern"), 0,
            [this] { commands::SQLalsTabClick(*this); });
    QMenu* filter = addMenu(suchen, QStringLiteral("Filter1"), QStringLiteral("Filter"));
    QAction* gridFilter = addItem(filter, QStringLiteral("zurcksetzen1"), QStringLiteral("zurücksetzen"), 0,
                                  [this] { launchers::zurcksetzen1Click(*this); });
    // Enabled while the grid shows a table whose filter is on.
    gridFilter->setEnabled(false);
    // The state is worked out afresh each time the submenu is about to open, so a filter can be
    // switched elsewhere without telling the menu. Between two openings the item may be out of
    // date, and zurcksetzen1Click tests the same conditions again for that reason. gridFilter is a
    // child of the menu that sends the signal, so the captured pointer is valid whenever the
    // signal arrives.
    connect(filter, &QMenu::aboutToShow, this, [this, gridFilter] { gridFilter->setEnabled(launchers::GridTableFiltered(*this)); });
    addItem(filter, QStringLiteral("Filterzurcksetzen1"), QStringLiteral("Alle Filter zurücksetzen"), 0,
            [this] { commands::Filterzurcksetzen1Click(*this); });
    QMenu* setzen = addMenu(filter, QStringLiteral("setzenfr1"), QStringLiteral("setzen für"));
    for (const auto& [name, caption, t] :
         {std::tuple{"ausgewhlteTabelle1", "ausgewählte Tabelle", 29}, {"Personen4", "Personen", 22},
          {"Ehen4", "Ehen", 21}, {"Lebensphasen4", "Lebensphasen", 23}, {"Medien4", "Medien", 24}}) {
        // A filter kind is the query kind of the same subject plus 10: "Ehen" is 11 as a query and
        // 21 as a filter, "Personen" 12 and 22, and the first entries of the two menus 19 and 29.
        // Both menus call EditAbfrage, so the number alone tells it what is wanted. Places have
        // the query kinds 15 and 16 but no filter entry.
        const int kind = t;
        addItem(setzen, QString::fromLatin1(name), QString::fromUtf8(caption), kind,
                [this, kind] { querylink::EditAbfrage(*this, kind); });
    }
    addItem(filter, QStringLiteral("MenFilterChange"), QStringLiteral("ändern"), 20,
            [this] { querylink::MenFilterChangeClick(*this); });
}

void TFormA::buildSettingsMenu() {
    QMenu* einst = addMenu(nullptr, QStringLiteral("Einstellungen1"), QStringLiteral("&Einstellungen"));
    addItem(einst, QStringLiteral("Einstellungen2"), QStringLiteral("Einstellungen ..."), 0, [this] {
        // When there is no settings dialog, the click does nothing.
        if (!settingsDialog())
            return;
        // The hook is set on first use and left alone once something is there, so repeated clicks
        // do not replace it. It is in place before the page is shown, so that a change of the
        // relation definitions made there reaches InitVerbundMenus with both strings.
        if (!settingsDialog()->hooks.relationDefinitionsChanged)
            settingsDialog()->hooks.relationDefinitionsChanged = [this](const QString& p, const QString& e) {
                InitVerbundMenus(p, e);
            };
        settingsDialog()->ShowSettingsPage();
    });
    // The folders of the database, the lookup and reload tables and the media: the page
    // "Verzeichnisse" of the settings, where the program's messages about folders that hold
    // no database send the user.
    addItem(einst, QStringLiteral("VerzeichnissePfade1"), QStringLiteral("Verzeichnisse/Pfade"), 0, [this] {
        if (!settingsDialog())
            return;
        settingsDialog()->ShowSettingsPage();
        // The page is chosen after ShowSettingsPage(), so this choice comes last and decides what
        // the user sees.
        settingsDialog()->setActivePage(QStringLiteral("TabSheet7"));
    });
}

// The reports: their items come from the report declaration table.
void TFormA::buildReportMenu() {
    // The handlers in the map below are found by the object name that the declaration table gives
    // an item, so both spellings must match exactly. Their numbers tell apart the entries that
    // share a function; AlleNachfahren5Click, for instance, gets 0 to 3 for one set of four groups
    // and 10 to 13 for the other. Where a template variant is added, it is asked for at the click
    // and not while the menu is built: a variant of 2 gives 12 for "HTMLAhnenliste1" and 32 for
    // "HTMLnachKekuleNummernLV1".
    QMenu* ausw = addMenu(nullptr, QStringLiteral("Auswertungen1"), QStringLiteral("&Auswertungen"));
    // The report items come from their declaration table; a window starts the few that show
    // a window of their own.
    const std::map<QString, std::function<void()>> windowItems{
        {QStringLiteral("AListNachLV1"), [this] { AListNachLVClick(*this, false); }},
        {QStringLiteral("ALU1"), [this] { AListNachLVClick(*this, true); }},
        {QStringLiteral("Familienbuch1"), [this] { Familienbuch1Click(*this); }},
        {QStringLiteral("alsHTMLDateien1"), [this] { OpenHtmlExportClick(*this, 4, -1); }},
        {QStringLiteral("HTMLKekule1"), [this] { OpenHtmlExportClick(*this, 1, 1); }},
        {QStringLiteral("HTMLAhnenBaum1"), [this] { HTMLATBaumClick(*this, 1); }},
        {QStringLiteral("HTMLAhnenBaumSatz1"), [this] { HTMLATBaumClick(*this, 2); }},
        {QStringLiteral("HTMLAhnenTafel1"), [this] { HTMLATBaumClick(*this, 3); }},
        {QStringLiteral("HTMLAhnenTafelSatz1"), [this] { HTMLATBaumClick(*this, 4); }},
        {QStringLiteral("AlleNachfahren5"), [this] { AlleNachfahren5Click(*this, 0); }},
        {QStringLiteral("NamensStmmeFName8"), [this] { AlleNachfahren5Click(*this, 1); }},
        {QStringLiteral("VaterStmme5"), [this] { AlleNachfahren5Click(*this, 2); }},
        {QStringLiteral("MutterStmme5"), [this] { AlleNachfahren5Click(*this, 3); }},
        {QStringLiteral("AlleNachfahren6"), [this] { AlleNachfahren5Click(*this, 10); }},
        {QStringLiteral("NamensStmmeFName9"), [this] { AlleNachfahren5Click(*this, 11); }},
        {QStringLiteral("VaterStmme6"), [this] { AlleNachfahren5Click(*this, 12); }},
        {QStringLiteral("MutterStmme6"), [this] { AlleNachfahren5Click(*this, 13); }},
        {QStringLiteral("HTMLSpitzenahnen1"), [this] { OpenHtmlExportClick(*this, 1, 2); }},
        {QStringLiteral("HTMLAhnenliste1"), [this] { OpenHtmlExportClick(*this, 1, 10 + AncestorTemplateVariant()); }},
        {QStringLiteral("HTMLnachKekuleNummernLV1"),
         [this] { OpenHtmlExportClick(*this, 1, 30 + AncestorTemplateVariant()); }},
        {QStringLiteral("HTMNachfahren1"), [this] { OpenHtmlExportClick(*this, 2, 0); }},
        {QStringLiteral("HTMNachfahren2"), [this] { OpenHtmlExportClick(*this, 2, 1); }},
        {QStringLiteral("HTMNachfahren3"), [this] { OpenHtmlExportClick(*this, 2, 2); }},
        {QStringLiteral("HTMNachfahren4"), [this] { OpenHtmlExportClick(*this, 2, 3); }},
        {QStringLiteral("HTMLStmmenachLV1"), [this] { OpenHtmlExportClick(*this, 2, 10 + DescendantTemplateVariant()); }},
        {QStringLiteral("HTMLStmmeausTabelle1"),
         [this] { OpenHtmlExportClick(*this, 2, 20 + DescendantTemplateVariant(true)); }},
        {QStringLiteral("StatistiknachLV1"), [this] { StatistikErstellenClick(*this, 0); }},
        {QStringLiteral("StatistikNachfahren1"), [this] { StatistikErstellenClick(*this, 1); }},
        {QStringLiteral("StatistikTabelle1"), [this] { StatistikErstellenClick(*this, 2); }},
        {QStringLiteral("StatistikRTFAusgabe1"), [this] { StatistikRTFAusgabe1Click(*this); }},
        {QStringLiteral("StmmenachLV1"), [this] { DescendantStemsClick(*this, lists::NumberedLayout, false); }},
        {QStringLiteral("StmmeausTabelle1"), [this] { DescendantStemsClick(*this, lists::NumberedLayout, true); }},
        {QStringLiteral("StmmenachLV2"), [this] { DescendantStemsClick(*this, lists::SchematicLayout, false); }},
        {QStringLiteral("StmmeausTabelle2"), [this] { DescendantStemsClick(*this, lists::SchematicLayout, true); }},
        {QStringLiteral("ListederMehrfachahnendesProbanden1"), [this] { MultipleAncestorsClick(*this, true, 1); }},
        {QStringLiteral("ListederMehrfachahnendesProbanden2"), [this] { MultipleAncestorsClick(*this, true, 2); }},
        {QStringLiteral("ListeMehrfachahnen1"), [this] { MultipleAncestorsClick(*this, false, 1); }},
        {QStringLiteral("ListeMehrfachahnen2"), [this] { MultipleAncestorsClick(*this, false, 2); }},
        {QStringLiteral("N4Generationen1"), [this] { chartmenu::AncestorTableClick(*this, 4); }},
        {QStringLiteral("N5Generationen1"), [this] { chartmenu::AncestorTableClick(*this, 5); }},
        {QStringLiteral("N67Generation1"), [this] { chartmenu::AncestorTableClick(*this, 7); }},
        {QStringLiteral("Ahnentafelsatz1"), [this] { chartmenu::AhnentafelsatzClick(*this); }},
        {QStringLiteral("ATSchablone1"), [this] { chartmenu::ATSchabloneClick(*this, 360); }},
        {QStringLiteral("ATSchablone2"), [this] { chartmenu::ATSchabloneClick(*this, 361); }},
        {QStringLiteral("ATSchablone3"), [this] { chartmenu::ATSchabloneClick(*this, 362); }},
        {QStringLiteral("ATSchablone4"), [this] { chartmenu::ATSchabloneClick(*this, 363); }},
        {QStringLiteral("ATSchablone5"), [this] { chartmenu::ATSchabloneClick(*this, 364); }},
        {QStringLiteral("ATAnalyse1"), [this] { chartmenu::ATAnalyseClick(*this); }},
        {QStringLiteral("Ahnentafel1"), [this] { chartmenu::GrafikenClick(*this, 10); }},
        {QStringLiteral("AlleNachfahren1"), [this] { chartmenu::GrafikenClick(*this, 20); }},
        {QStringLiteral("NamensStmmeFName5"), [this] { chartmenu::GrafikenClick(*this, 21); }},
        {QStringLiteral("VaterStmme2"), [this] { chartmenu::GrafikenClick(*this, 22); }},
        {QStringLiteral("MutterStmme2"), [this] { chartmenu::GrafikenClick(*this, 23); }},
        {QStringLiteral("normal1"), [this] { chartmenu::GrafikenClick(*this, 30); }},
        {QStringLiteral("erweitert1"), [this] { chartmenu::GrafikenClick(*this, 31); }},
        {QStringLiteral("Einzelperson2"), [this] { chartmenu::GrafikenClick(*this, 44); }},
        {QStringLiteral("Alle1"), [this] { chartmenu::GrafikenClick(*this, 70); }},
        {QStringLiteral("NamensStmmeFName6"), [this] { chartmenu::GrafikenClick(*this, 71); }},
        {QStringLiteral("Alle2"), [this] { chartmenu::GrafikenClick(*this, 90); }},
        {QStringLiteral("NamensStmmeFName7"), [this] { chartmenu::GrafikenClick(*this, 91); }},
        {QStringLiteral("Familienstruktur1"), [this] { chartmenu::GrafikenClick(*this, 100); }},
        {QStringLiteral("nachTabelle5"), [this] { chartmenu::GrafikenClick(*this, 54); }},
        {QStringLiteral("TafelSatznachNachfahrenLV1"), [this] { chartmenu::GrafikenClick(*this, 120); }},
        {QStringLiteral("inAhnentafel1"), [this] { chartmenu::GrafikenClick(*this, 61); }},
        {QStringLiteral("Vaterstamm1"), [this] { chartmenu::GrafikenClick(*this, 62); }},
        {QStringLiteral("Namensstamm1"), [this] { chartmenu::GrafikenClick(*this, 63); }},
        {QStringLiteral("Einzelperson3"), [this] { chartmenu::GrafikenClick(*this, 64); }},
        {QStringLiteral("nachTabelle6"), [this] { chartmenu::GrafikenClick(*this, 65); }},
        {QStringLiteral("nachTabelle7"), [this] { chartmenu::GrafikenClick(*this, 66); }},
        {QStringLiteral("LebensorteBildschirm1"), [this] { chartmenu::Lebensorte1Click(*this, 1); }},
        {QStringLiteral("LebensorteTextdatei1"), [this] { chartmenu::Lebensorte1Click(*this, 2); }},
        {QStringLiteral("LebensorteGrafik1"), [this] { chartmenu::GrafikenClick(*this, 60); }},
        {QStringLiteral("einfach1"), [this] { chartmenu::GrafikenClick(*this, 80); }},
        {QStringLiteral("erweitert2"), [this] { chartmenu::GrafikenClick(*this, 81); }},
        {QStringLiteral("VerknpfungeninTabelle1"), [this] { chartmenu::GrafikenClick(*this, 110); }},
        {QStringLiteral("Verwandtschaftslinien1"), [this] { chartmenu::GrafikenClick(*this, 130); }},
        {QStringLiteral("Verwandtschaft2"), [this] { chartmenu::Verwandtschaft1Click(*this); }},
        {QStringLiteral("Verwandtschaftslinien2"), [this] { chartmenu::Verwandtschaftslinien1Click(*this); }},
        {QStringLiteral("Listen1"), [this] { querylink::Listen1Click(*this); }},
        {QStringLiteral("Ahnengleichheit1"), [this] { chartmenu::ImplexReportClick(*this); }},
        {QStringLiteral("Mehrfachahn1"), [this] { chartmenu::MultipleAncestorClick(*this); }},
        {QStringLiteral("Abstammungslinie1"), [this] { chartmenu::DescentLineClick(*this); }},
        {QStringLiteral("Vererbung1"), [this] { chartmenu::GonosomeClick(*this); }},
        {QStringLiteral("Synopsisnormal1"), [this] { chartmenu::SynopsisClick(*this, 0); }},
        {QStringLiteral("SynopsismitZeitmarken1"), [this] { chartmenu::SynopsisClick(*this, 1); }},
        {QStringLiteral("Familienanalyse1"), [this] { chartmenu::FamilyAnalysisClick(*this); }},
    };
    // Finds a menu by its path. The empty path is "Auswertungen" itself, and each menu built in
    // the loop is entered here so that later declarations can lie in it.
    std::map<QString, QMenu*> reportMenus{{QString(), ausw}};
    for (const lists::ReportItem& item : lists::ReportMenuItems()) {
        const QString path = QString::fromUtf8(item.path);
        const QString caption = QString::fromUtf8(item.caption);
        const QString name = QString::fromLatin1(item.objectName);
        // at() throws for an unknown path, so the declaration table has to list a menu before the
        // items and submenus that lie in it.
        QMenu* parent = reportMenus.at(path);
        switch (item.door) {
        case lists::ItemDoor::Menu:
            // The key is made of captions joined by "/": a top menu "A" is entered as "A", a menu
            // "B" inside it as "A/B". Captions count as they stand, including any "&", so a
            // changed menu caption must also be changed in the paths of everything below it. If a
            // path occurs twice, the later menu receives the items that follow.
            reportMenus[path.isEmpty() ? caption : path + QLatin1Char('/') + caption] = addMenu(parent, name, caption);
            break;
        case lists::ItemDoor::Protocol: {
            // The declaration is captured by reference and used again at each click, so the
            // entries of ReportMenuItems() must stay in place for as long as the menu exists.
            // RunListFromWindow supplies the run, pn and k, and RunReportItem receives them
            // together with the declaration.
            QAction* a = addItem(parent, name, caption, item.kind, [this, &item] {
                RunListFromWindow(*this, [&item](lists::ListRun& run, int pn, double k) {
                    lists::RunReportItem(item, run, pn, k);
                });
            });
            // The declaration decides whether such an item is shown. The flag is read in this case
            // alone, not for menus, window items or later items.
            a->setVisible(item.visible);
            break;
        }
        case lists::ItemDoor::Window: {
            const auto handler = windowItems.find(name);
            // An item declared with a window but without an entry in windowItems becomes a
            // disabled later item, not an error. A misspelt name therefore shows up only as a grey
            // entry, and a map entry that no item names has no effect at all.
            if (handler == windowItems.end())
                addLaterItem(parent, caption, name, item.kind);
            else
                addItem(parent, name, caption, item.kind, handler->second);
            break;
        }
        case lists::ItemDoor::Later: addLaterItem(parent, caption, name, item.kind); break;
        }
    }
    // Added after the loop, so the map commands stand below the declared reports. They are not
    // part of the declaration table and have to be changed here.
    QMenu* gm = addMenu(ausw, QStringLiteral("GoogleMaps1"), QStringLiteral("GoogleMaps"));
    QMenu* gmo = addMenu(gm, QStringLiteral("Orte2"), QStringLiteral("Orte"));
    // The same commands as the places window's menu "Anzeigen in GoogleMaps".
    addItem(gmo, QStringLiteral("AlleOrte1"), QStringLiteral("Alle Orte"), 0, [this] { placeweblink::allPlacesMap(*this); });
    addItem(gmo, QStringLiteral("VorfahrenOrte1"), QStringLiteral("Vorfahren-Orte"), 0, [] {
        // The hook is read at the click, so it may be set or replaced after the menu has been
        // built. An empty hook is passed over and the click does nothing; calling it would throw.
        // The items below work the same way, each with its own hook.
        if (const auto& map = places::placeWebHooks().ancestorPlacesMap)
            map();
    });
    addItem(gmo, QStringLiteral("NachfahrenOrte1"), QStringLiteral("Nachfahren-Orte"), 0, [] {
        if (const auto& map = places::placeWebHooks().descendantPlacesMap)
            map();
    });
    addItem(gmo, QStringLiteral("ausAbfrgaeTabelle1"), QStringLiteral("aus Abfrage-Tabelle"), 0, [] {
        if (const auto& map = places::placeWebHooks().queryTablePlacesMap)
            map();
    });
    QMenu* gmw = addMenu(gm, QStringLiteral("Ortswechsel1"), QStringLiteral("Ortswechsel"));
    addItem(gmw, QStringLiteral("MigrationsPfadeanzeigen1"), QStringLiteral("der aktuellen Person"), 0, [] {
        if (const auto& map = places::placeWebHooks().currentPersonMigrationMap)
            map();
    });
    // The tags in this submenu run 0, 2, 3, 1 from top to bottom and so do not give the position.
    // The lambdas name their hooks directly and do not depend on them.
    addItem(gmw, QStringLiteral("MigrationsPfadeanzeigen2"), QStringLiteral("der Vorfahren"), 2, [] {
        if (const auto& map = places::placeWebHooks().ancestorMigrationMap)
            map();
    });
    addItem(gmw, QStringLiteral("MigrationsPfadeanzeigen3"), QStringLiteral("der Nachfahren"), 3, [] {
        if (const auto& map = places::placeWebHooks().descendantMigrationMap)
            map();
    });
    addItem(gmw, QStringLiteral("MigrationsPfadeanzeigen4"), QStringLiteral("aus Abfrage-Tabelle"), 1, [] {
        if (const auto& map = places::placeWebHooks().queryTableMigrationMap)
            map();
    });
}

void TFormA::buildCheckMenu() {
    // The name is the caption without its umlauts, as designerName() would build it, and not a
    // typing error to be corrected: searches by object name depend on this spelling.
    QMenu* pruef = addMenu(nullptr, QStringLiteral("berprfungen1"), QStringLiteral("Über&prüfungen"));
    addItem(pruef, QStringLiteral("Checks1"), QStringLiteral("Überprüfungen ..."), 0, [] {
        // Without a check window the click does nothing. show() alone would leave an already open
        // window behind the others, so raise() and activateWindow() follow to bring it to the
        // front.
        if (TFCheck* check = programWindows().FCheck) {
            check->show();
            check->raise();
            check->activateWindow();
        }
    });
    // The abbreviation check of the places table, as its own window offers it.
    QMenu* abbreviations = addMenu(pruef, QStringLiteral("FOKOAbkrzungenberprfen1"), QStringLiteral("FOKO-Abkürzungen überprüfen"));
    // The position is the tag handed to FokoAbkCheck, counted from 0: "Staat" is 0, "Staat -
    // Territorium" 1 and "Postleitzahl" 2. The loop's bound of 3 is the length of this list, so a
    // further check needs both changed.
    const std::pair<const char*, const char*> abbreviationChecks[] = {
        {"Staat2", "Staat"}, {"erritorium2", "Staat - Territorium"}, {"Postleitzahl2", "Postleitzahl"}};
    for (int tag = 0; tag < 3; ++tag)
        addItem(abbreviations, QLatin1String(abbreviationChecks[tag].first), QString::fromUtf8(abbreviationChecks[tag].second), tag,
                [this, tag] {
                    // The places window may not have been opened yet: it checks the open
                    // database's places and writes its error file into that database's folder.
                    if (TFOrt* places = programWindows().FOrt) {
                        places->setDatabase(&database());
                        places->FokoAbkCheck(tag);
                    }
                });
}

void TFormA::buildServicesMenu() {
    QMenu* dienste = addMenu(nullptr, QStringLiteral("Dienste1"), QStringLiteral("D&ienste"));  // Alt+D opens "&Datei"
    QMenu* packen = addMenu(dienste, QStringLiteral("Tabellenpacken1"), QStringLiteral("Tabellen packen"));
    // The number given to PackTablesClick selects the group: 1 for the main tables, 2 for the
    // lookup tables and 3 for the reload tables. The tags stay 0, so the number exists only in the
    // lambda.
    addItem(packen, QStringLiteral("HauptTabellen1"), QStringLiteral("Haupttabellen"), 0,
            [this] { commands::PackTablesClick(*this, 1); });
    addItem(packen, QStringLiteral("Nachschlagetabellen3"), QStringLiteral("Nachschlagetabellen"), 0,
            [this] { commands::PackTablesClick(*this, 2); });
    addItem(packen, QStringLiteral("Nachladetabellen2"), QStringLiteral("Nachladetabellen"), 0,
            [this] { commands::PackTablesClick(*this, 3); });
    QMenu* indizes = addMenu(dienste, QStringLiteral("Indizesneuerstellen1"), QStringLiteral("Indizes neu erstellen"));
    // Counts the groups for RegenerateIndexesClick from 1. Numbers 1 to 3 mean the same groups as
    // for packing above, while 4, the reload tables of the places, exists for the indexes only.
    int indexTag = 1;
    for (const auto& [name, caption] : {std::pair{"Haupttabellen2", "Haupttabellen"},
                                        std::pair{"Nachschlagetabellen4", "Nachschlagetabellen"},
                                        std::pair{"Nachladetabellen4", "Nachladetabellen"},
                                        std::pair{"NachladetabellenOrte1", "Nachladetabellen Orte"}}) {
        const int t = indexTag++;
        addItem(indizes, QString::fromLatin1(name), QString::fromLatin1(caption), t,
                [this, t] { commands::RegenerateIndexesClick(*this, t); });
    }
    addItem(dienste, QStringLiteral("Ortedberweitern1"), QStringLiteral("Orte.db erweitern"), 0,
            [this] { commands::OrteNeuFokoIdClick(*this); });
    addItem(dienste, QStringLiteral("OrtedbErweiterungentfernen1"), QStringLiteral("Orte.db Erweiterung entfernen"), 0,
            [this] { commands::OrtedbRueckgaengigClick(*this); });
    auto* second = addItem(dienste, QStringLiteral("ZweiteDatumsfelderhinzufgen1"),
                           QStringLiteral("Zweite Datumsfelder hinzufügen"), 0,
                           [this] { commands::ZweiteDatumsfelderhinzufgen1Click(*this); });
    // Built and connected but hidden from the start, so the command can be found by its name
    // without being offered to the user.
    second->setVisible(false);
    addItem(dienste, QStringLiteral("RufnamenCodierunginvertieren1"), QStringLiteral("Rufnamen-Codierung invertieren"), 0,
            [this] { commands::RufnamenCodierunginvertieren1Click(*this); });
    dienste->addSeparator();
    addItem(dienste, QStringLiteral("Personenblocklschen1"), QStringLiteral("Personenblock löschen"), 0,
            [this] { commands::Personenblocklschen1Click(*this); });
    addItem(dienste, QStringLiteral("Ehennummerieren1"), QStringLiteral("Ehen nummerieren"), 0,
            [this] { commands::Ehennummerieren1Click(*this); });
    addItem(dienste, QStringLiteral("falscheEhenanzeigen1"), QStringLiteral("falsche Ehen anzeigen"), 1,
            [this] { commands::falscheEhenanzeigen1Click(*this); });
    QMenu* schreib = addMenu(dienste, QStringLiteral("Namenschreibweisendern1"), QStringLiteral("Namenschreibweise ändern"));
    QMenu* fam = addMenu(schreib, QStringLiteral("Familiennamen1"), QStringLiteral("Familiennamen"));
    // One number runs through the name, the tag and the argument of the four spelling items. 0 and
    // 1 change family names, 2 and 3 first names; the even ones write capitals, the odd ones
    // capitals and small letters. "NamenSchreibw3" is therefore first names in mixed case.
    addItem(fam, QStringLiteral("NamenSchreibw0"), QStringLiteral("in Großbuchstaben"), 0,
            [this] { commands::NamenSchreibwClick(*this, 0); });
    addItem(fam, QStringLiteral("NamenSchreibw1"), QStringLiteral("in Groß-/Kleinbuchstaben"), 1,
            [this] { commands::NamenSchreibwClick(*this, 1); });
    QMenu* vor = addMenu(schreib, QStringLiteral("Vornamen1"), QStringLiteral("Vornamen"));
    addItem(vor, QStringLiteral("NamenSchreibw2"), QStringLiteral("in Großbuchstaben"), 2,
            [this] { commands::NamenSchreibwClick(*this, 2); });
    addItem(vor, QStringLiteral("NamenSchreibw3"), QStringLiteral("in Groß-/Kleinbuchstaben"), 3,
            [this] { commands::NamenSchreibwClick(*this, 3); });
    addItem(dienste, QStringLiteral("PNLcken1"), QStringLiteral("PN-Lücken feststellen"), 0,
            [this] { commands::PNLcken1Click(*this); });
    addItem(dienste, QStringLiteral("Letztenderung1"), QStringLiteral("Zuletzt geänderter Datensatz"), 0,
            [this] { commands::Letztenderung1Click(*this); });
    // No pointer to the window is kept. An open one is found by its type among the top-level
    // windows of the program and brought to the front, so a second click does not create another.
    addItem(dienste, QStringLiteral("Verbunddbndern1"), QStringLiteral("Verbund.db: ART ändern"), 0, [this] {
        // Not modal; created on first use and released when closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* open = dynamic_cast<checks::TFVbART*>(w)) {
                open->raise();
                open->activateWindow();
                return;
            }
        // The window gets a function and not a finished result, so it can ask again whenever it
        // needs to. Each call runs FindUndefinedRelationKinds() first and copies the two members
        // afterwards; the other way round it would hand out what an earlier search had left.
        auto* window = new checks::TFVbART(database(), [this] {
            FindUndefinedRelationKinds();
            return familydb::connections::UndefinedRelationKinds{UndefinedPersonRelations, UndefinedMarriageRelations};
        }, this);
        // Closing deletes the window, after which the search above no longer finds it and the next
        // click builds a new one. If the main window goes first, it deletes this one as its child.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
    addItem(dienste, QStringLiteral("Feldlngennderung1"), QStringLiteral("Feldlängenänderung"), 0,
            [this] { commands::Feldlngennderung1Click(*this); });
}

void TFormA::buildWindowMenu() {
    QMenu* fenster = addMenu(nullptr, QStringLiteral("Fenster1"), QStringLiteral("&Fenster"));
    QMenu* nsch = addMenu(fenster, QStringLiteral("NachschlageTabellen2"), QStringLiteral("NachschlageTabellen"));
    // These numbers are one lower than the kinds used for the same tables in buildFileMenu,
    // because places are not counted here: "Berufe" is 4 for NachTabClick but 5 for
    // LookupTableItemClick. The two series must not be mixed.
    for (const auto& [name, caption, t] : {std::tuple{"FNamen1", "Familiennamen", 1}, {"Vnamen1", "Vornamen", 2},
                                           {"TodesUrs1", "TodesUrsachen", 3}, {"Berufe1", "Berufe", 4},
                                           {"Abkrzungen1", "Abkürzungen", 5}, {"Quellendb1", "Quellen", 6}}) {
        const int n = t;
        addItem(nsch, QString::fromLatin1(name), QString::fromUtf8(caption), n, [this, n] { NachTabClick(n); });
    }
    // Places and phrases stand outside the loop because they have handlers of their own and do not
    // go through NachTabClick.
    addItem(nsch, QStringLiteral("Orte1"), QStringLiteral("Orte"), 0, [this] { launchers::Orte1Click(*this); });
    addItem(nsch, QStringLiteral("Phrasen1"), QStringLiteral("Phrasen"), 0, [this] { Phrasen1Click(); });
    QMenu* nlad = addMenu(fenster, QStringLiteral("NachladeTabellen1"), QStringLiteral("NachladeTabellen"));
    addItem(nlad, QStringLiteral("Ortedb1"), QStringLiteral("Orte"), 0, [this] { launchers::Ortedb1Click(*this); });
    // The argument is the number NachTabClick uses for the same subject, from 2 for first names to
    // 5 for abbreviations, and not the digit in the object name: "FNamendb1" passes 2. Numbers 1
    // and 6, family names and sources, have no entry in this menu.
    addItem(nlad, QStringLiteral("FNamendb1"), QStringLiteral("Vornamen"), 2, [this] { FNamendb1Click(2); });
    addItem(nlad, QStringLiteral("FNamendb2"), QStringLiteral("TodesUrsachen"), 3, [this] { FNamendb1Click(3); });
    addItem(nlad, QStringLiteral("FNamendb3"), QStringLiteral("Berufe"), 4, [this] { FNamendb1Click(4); });
    addItem(nlad, QStringLiteral("FNamendb4"), QStringLiteral("Abkürzungen"), 5, [this] { FNamendb1Click(5); });
    QMenu* gitter = addMenu(fenster, QStringLiteral("Gitterdarstellungfr1"), QStringLiteral("Gitterdarstellung für"));
    // Counts the tables from 1 and gives both the object name and the number for GitterDarstClick:
    // "Verbund.db" becomes "GitterDarst4" with 4. A table put in between would renumber all those
    // after it, so a new one belongs at the end.
    int tag = 1;
    for (const char* t : {"Ahnen.db", "Ehen.db", "LebPhasen.db", "Verbund.db", "Kekule.db", "Medien.db"}) {
        const int kind = tag;
        addItem(gitter, QStringLiteral("GitterDarst%1").arg(tag), QString::fromLatin1(t), tag,
                [this, kind] { grouplink::GitterDarstClick(*this, kind); });
        ++tag;
    }
    addItem(fenster, QStringLiteral("Gruppen1"), QStringLiteral("Gruppen"), 0, [this] { grouplink::Gruppen1Click(*this); });
    addItem(fenster, QStringLiteral("Zeitmarken1"), QStringLiteral("Zeitmarken"), 0,
            [this] { chartmenu::TimeMarksClick(*this); });
    addItem(fenster, QStringLiteral("Kalender1"), QStringLiteral("Kalender"), 0, [this] { Kalender1Click(); });
    addItem(fenster, QStringLiteral("Revolutionskalender1"), QStringLiteral("Revolutionskalender"), 0,
            [this] { Revolutionskalender1Click(); });
    addItem(fenster, QStringLiteral("Bilder1"), QStringLiteral("Bildbetrachter"), 0, [this] { Bilder1Click(); });
    addItem(fenster, QStringLiteral("GeodtKoordinaten1"), QStringLiteral("Geodät. Koordinaten"), 0,
            [this] { placeweblink::showCoordinateWindow(*this); });
    addItem(fenster, QStringLiteral("Landkarte1"), QStringLiteral("Landkarte"), 0, [this] { maplink::Landkarte1Click(*this); });
}

void TFormA::buildHelpMenu() {
    QMenu* hilfe = addMenu(nullptr, QStringLiteral("Hilfe1"), QStringLiteral("&Hilfe"));
    addItem(hilfe, QStringLiteral("Hilfethemen1"), QStringLiteral("Hilfethemen"), 0, [this] { Hilfe1Click(); })
        ->setShortcut(QKeySequence(Qt::Key_F2));
    addItem(hilfe, QStringLiteral("Wegweiser1"), QStringLiteral("Wegweiser"), 0, [this] { Wegweiser1Click(); });
    addItem(hilfe, QStringLiteral("KurzanleitungPersonenerfassung1"), QStringLiteral("Kurzanleitung Personenerfassung"), 0,
            [this] { launchers::KurzanleitungPersonenerfassung1Click(*this); });
    // Vorlind ships no version history pages: the two version items are not offered.
    addLaterItem(hilfe, QStringLiteral("Neu in Version 1&5.0"), QStringLiteral("NeuinVersionNeu1"))->setVisible(false);
    // The "&" inside the number marks the access key and is not displayed: the caption reads
    // "14.0", with 4 as the key. addLaterItem returns the action, which allows hiding it in the
    // same statement.
    addLaterItem(hilfe, QStringLiteral("Was war neu in Version 1&4.0?"), QStringLiteral("NeuinVersion141"))->setVisible(false);
    // Each topic opens its page of AF_Hilfe/ (offered only while the page is there).
    int topicCount = 0;
    // HelpTopics writes the length of the table into topicCount and returns its first row, so the
    // loop follows the table without a number of its own.
    const launchers::HelpTopic* topics = launchers::HelpTopics(topicCount);
    for (int i = 0; i < topicCount; ++i) {
        // The lambda captures the pointer and not the text. That holds because the table is static
        // and its pages are string literals, which last as long as the program.
        const char* page = topics[i].page;
        addItem(hilfe, QString::fromLatin1(topics[i].objectName), QString::fromUtf8(topics[i].caption), 0,
                [page] { launchers::OpenHelpTopic(page); });
    }
    addItem(hilfe, QStringLiteral("AnleitungenMusterlisten1"), QStringLiteral("Anleitungen, Musterlisten"), 0,
            [this] { AnleitungenMusterlisten1Click(); });
    // The handbook is not shipped: the item is offered only where a user put the PDF.
    addItem(hilfe, QStringLiteral("Handbuch1"), QStringLiteral("Handbuch (für die Version 10.0)"), 0, [] {
        // The path is joined without a separator, so ProgramDir has to end with one. It is read at
        // the click and not when the menu is built.
        OpenFileExternally(Program().ProgramDir + QStringLiteral("Anleitungen/VorlindHB_10.pdf"));
    })->setVisible(false);
    // Has a handler but starts disabled through the last argument, like "Nachlauf1" in the edit
    // menu.
    addItem(hilfe, QStringLiteral("AlteSchrift1"), QStringLiteral("Alte Schrift"), 0, [this] { AlteSchrift1Click(); },
            false);
    // The five internet items: the addresses of rows 1 to 5 of the internet address table.
    hilfe->addSeparator();
    for (const auto& [t, caption] : {std::pair{1, "E-Mail an den Programm-Support"}, {2, "Bestellung per E-Mail"},
                                     {3, "Homepage des Herausgebers"}, {4, "E-Mail an einen Regionalberater"},
                                     {5, "Homepage des Programms"}}) {
        // One number serves as the digit in the name, the tag and the argument: "Internet3" asks
        // for row 3. The items stay enabled even when a row is empty, because Internet1Click then
        // answers with a message.
        const int row = t;
        addItem(hilfe, QStringLiteral("Internet%1").arg(row), QString::fromUtf8(caption), row,
                [this, row] { launchers::Internet1Click(*this, row); });
    }
    hilfe->addSeparator();
    QMenu* info = addMenu(hilfe, QStringLiteral("Info1"), QStringLiteral("Info"));
    addItem(info, QStringLiteral("Programm1"), QStringLiteral("Programm"), 0, [] {
        // The splash window of the start, full, as a sign that the program is there; it goes
        // by itself after a few seconds.
        auto* splash = new TSplashForm(nullptr, false);
        // Nothing keeps a pointer to this window, so it has to free itself when it closes.
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->Label1->setText(QStringLiteral("     Programm ist geladen"));
        splash->ShowNextStep(100);
        splash->show();
        // The window is also the timer's context object. If the user closes it before the 4000
        // milliseconds are over, it is deleted and the timer's call is dropped with it.
        QTimer::singleShot(4000, splash, &QWidget::close);
    });
    addItem(info, QStringLiteral("Tabellen1"), QStringLiteral("Tabellen"), 0, [this] { commands::Tabellen1Click(*this); });
    // Hidden from the start, like "Was war neu in Version 14.0?": the window stays reachable
    // only through its handler.
    addItem(info, QStringLiteral("RAMBelegung1"), QStringLiteral("Speicher-Belegung"), 0, [this] { RAMBelegung1Click(); })
        ->setVisible(false);
}

// Hands each history list the menu it writes its entries into, and can run only after buildMenus()
// has created those menus. A list that does not exist is skipped, and its menu stays as it was
// built.
void TFormA::AttachHistoryMenus() {
    if (PersonHistory)
        PersonHistory->AttachMenu(Personenliste1);
    // This menu is not kept in a member but looked up by the name given in buildWindowMenu, so
    // "Fenster1" must be changed in both places or in neither. The menu's action bears the same
    // name; asking for a QMenu picks the menu itself.
    if (WindowList)
        WindowList->AttachMenu(findChild<QMenu*>(QStringLiteral("Fenster1")));
    if (DatabaseList)
        DatabaseList->AttachMenu(mainMenuDatei_);
}
