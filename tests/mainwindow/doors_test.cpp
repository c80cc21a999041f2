// Every door of the main window, walked as a table: each menu item, button and popup item
// the window's Parts name exists with its caption, is enabled exactly when its work exists
// (work of later subsystems: present, disabled and marked), and a click reaches its handler;
// a second table does the same for the keys of the person page and the grid.
//
//   Hans Adam (1) oo Eva Berg (2): Carl (3); Paul Pate (4) is Carl's godfather.

#include "commonwin/externalfiles.h"
#include "commonwin/windowplace.h"
#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/memoeditor.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "places/tfort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"
#include "settings/transferfiles.h"
#include "search/tfabfr.h"
#include "search/tfnom.h"
#include "support/familydbfixture.h"
#include "support/testpaths.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVariantMap>

#include <functional>

namespace {

using testsupport::appendRows;
namespace f = familydb::fields;
namespace tables = familydb::tables;

// A user who answers every question with No, Cancel or nothing and only records: the table
// below cares that a door reaches its work, not how each dialog is filled in.
class DecliningUser : public ui::Interaction {
public:
    int calls = 0;
    QStringList texts;
    void showMessage(int, const QString& text, const QString&) override { note(text); }
    bool askYesNo(const QString& text, ui::QuestionKind, const QString&) override { return note(text), false; }
    bool askOkCancel(const QString& text, ui::QuestionKind, const QString&) override { return note(text), false; }
    ui::Answer askYesNoCancel(const QString& text, ui::QuestionKind, const QString&) override {
        note(text);
        return ui::Answer::Cancel;
    }
    bool inputText(const QString& caption, const QString&, QString&) override { return note(caption), false; }
    QString chooseOpenFile(const ui::FileChoice& c) override { return note(c.title), QString(); }
    QStringList chooseOpenFiles(const ui::FileChoice& c) override { return note(c.title), QStringList(); }
    QString chooseSaveFile(const ui::FileChoice& c) override { return note(c.title), QString(); }
    QString chooseFolder(const QString& title, const QString&) override { return note(title), QString(); }
    void beep() override { note(QStringLiteral("<beep>")); }
    int execDialog(QDialog& dialog) override {
        dialogs << dialog.objectName();
        return note(dialog.windowTitle()), 0;
    }
    QStringList dialogs;  // object names of the dialogs shown

private:
    void note(const QString& text) {
        ++calls;
        texts << text;
    }
};

QVariantMap person(int pn, int vater, int mutter, const char* sex, const char* fname, const char* vname) {
    return {{f::PN, pn},          {f::Vater, vater}, {f::Mutter, mutter}, {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, fname},    {f::VName, vname}, {f::Punt, "nein"}};
}

class DoorsTest : public testsupport::FamilyDbTest {
public:
    // The rows of the tables below look at the window and the user.
    using testsupport::FamilyDbTest::form;

protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        appendRows(state().DatabaseDir, tables::Ahnen,
                   {person(1, 0, 0, "m", "Adam", "Hans"), person(2, 0, 0, "f", "Berg", "Eva"),
                    person(3, 1, 2, "m", "Adam", "Carl"), person(4, 0, 0, "m", "Pate", "Paul")});
        appendRows(state().DatabaseDir, tables::Ehen,
                   {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}}});
        appendRows(state().DatabaseDir, tables::Verbund, {{{f::PN, 3}, {f::PNV, 4}, {f::EN, 0}, {f::Art, "PAT"}}});
        openDatabase();
        form->DisplayEltern(1);
        form->DisplayPerson();
        // Program-wide windows another test left open would hide a window a door brings up.
        for (QWidget* w : visibleWindows())
            w->close();
        previousOpener_ = TFormA::OpenFileExternally;
        TFormA::OpenFileExternally = [this](const QString& path) { opened << path; };
        previousLauncher_ = externalfiles::setLauncher([this](const QUrl& url) {
            opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
            return true;
        });
        previousUser_ = ui::setInteraction(&decliner);
    }
    void TearDown() override {
        ui::setInteraction(previousUser_);
        externalfiles::setLauncher(previousLauncher_);
        TFormA::OpenFileExternally = previousOpener_;
        FamilyDbTest::TearDown();
    }

public:
    QSet<QWidget*> visibleWindows() const {
        QSet<QWidget*> set;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != form && !qobject_cast<QMenu*>(w))
                set.insert(w);
        return set;
    }
    // Back to Hans with nothing typed and no extra window.
    void settle(const QSet<QWidget*>& before) {
        for (QWidget* w : visibleWindows())
            if (!before.contains(w))
                w->close();
        // A person being typed is dropped as the user would drop it ("rückgängig").
        if (form->ATab->isActive() && form->ATab->state() != db::TableState::Browse)
            form->menuItem(QStringLiteral("rckgngig1"))->trigger();
        for (db::Table* t : {form->ATab, form->ETab, form->LTab, form->MedTab, form->VbTab})
            if (t->isActive() && t->state() != db::TableState::Browse)
                t->cancel();
        if (form->isDatabaseOpen() && form->Grid) {
            form->Grid->PopUpTClick(1);
            form->DisplayEltern(1);
        }
    }

    DecliningUser decliner;
    QStringList opened;

private:
    ui::Interaction* previousUser_ = nullptr;
    std::function<void(const QString&)> previousOpener_;
    externalfiles::Launcher previousLauncher_;
};

// What a click shows.
enum class Effect {
    Later,    // work of a later subsystem: disabled and marked
    Asks,     // the user is asked something (a question, a folder, a file, a dialog)
    Window,   // a window of the program comes up
    Opens,    // a file or address is handed to the desktop (or refused with a message)
    Grid,     // the multipurpose grid shows another list
    Custom,   // see the check
};

struct MenuDoor {
    const char* name;
    const char* caption;
    bool enabled;  // with a database open, Hans shown, nothing typed
    Effect effect;
    std::function<bool(DoorsTest&)> check = {};
};

TEST_F(DoorsTest, EveryMenuItemExistsIsEnabledForItsWorkAndReachesIt) {
    auto gridLabel = [](const char* label) {
        return [label](DoorsTest& t) { return t.form->GridLabel->text() == QString::fromUtf8(label); };
    };
    const MenuDoor doors[] = {
        // ---- Datei
        {"alle1", "&Alles", true, Effect::Asks},
        {"DBankneu", "&HauptTabellen", true, Effect::Asks},
        {"alleNT", "&Alle", true, Effect::Asks},
        {"OrteNeu", "Orte.db", true, Effect::Asks},
        {"Quellendb2", "Quellen.db", true, Effect::Asks},
        {"Nachladetabellen3", "Leere Nachladetabellen", true, Effect::Asks},
        {"LeerePhrasenTabelle1", "Leere PhrasenTabelle", true, Effect::Asks},
        {"openDB", "DatenBank ö&ffnen", true, Effect::Custom,
         [](DoorsTest& t) { return t.decliner.calls > 0 && t.form->isDatabaseOpen(); }},
        // The missing backup folder is asked for (declined: nothing written); the database
        // is open again afterwards.
        {"Sichern1", "Daten &sichern", true, Effect::Custom,
         [](DoorsTest& t) {
             return t.decliner.texts.value(0).startsWith(QStringLiteral("Das Sicherungsverzeichnis"))
                 && t.form->isDatabaseOpen();
         }},
        // The backup to restore is asked for first (declined: nothing replaced, the
        // database stays open).
        {"Wiederherstellen1", "Daten &wiederherstellen", true, Effect::Custom,
         [](DoorsTest& t) {
             return t.decliner.texts.value(0) == QStringLiteral("Sicherung der Tabellen wählen") && t.form->isDatabaseOpen();
         }},
        {"Datenaustausch1", "Daten&Austausch", true, Effect::Window},
        {"Seiteeinrichten1", "Seitenvorlage einrichten...", true, Effect::Window},
        {"Del2", "*.db-Tabellen", true, Effect::Asks},
        {"Ren5", "*.txt-Dateien", true, Effect::Asks},
        // ---- Bearbeiten
        {"ndernergnzen1", "&ändern / ergänzen", true, Effect::Custom,
         [](DoorsTest& t) { return t.form->ATab->state() == db::TableState::Edit; }},
        {"abspeichern1", "&speichern", false, Effect::Custom},
        {"rckgngig1", "&rückgängig", false, Effect::Custom},
        {"NamenListe2", "NamenListe anzeigen", false, Effect::Custom},
        {"Personlschen1", "Person &löschen", true, Effect::Custom,
         [](DoorsTest& t) { return t.decliner.texts.value(0).startsWith(QStringLiteral("Datensatz löschen?\r\n\r\nPN 1: Adam, Hans")); }},
        {"Einzelperson1", "&Einzelperson", true, Effect::Custom,
         [](DoorsTest& t) { return t.form->ATab->state() == db::TableState::Insert || t.decliner.calls > 0; }},
        {"Vater1", "Vater", true, Effect::Custom,
         [](DoorsTest& t) { return t.form->ATab->state() == db::TableState::Insert || t.decliner.calls > 0; }},
        {"Personmerken1", "1.) Person 1 merken", true, Effect::Custom,
         [](DoorsTest& t) { return t.form->statusPanel(2).startsWith(QStringLiteral("P1: ")); }},
        {"Person1merken1", "1.) Person1 merken", true, Effect::Custom,
         [](DoorsTest& t) { return !t.form->statusPanel(2).isEmpty() || t.decliner.calls > 0; }},
        // "neu als" > "Verbundene Person": the kinds of connection to choose from.
        {"PatePatin1", "Verbundene Person", true, Effect::Custom,
         [](DoorsTest& t) {
             auto* kinds = t.form->findChild<QMenu*>(QStringLiteral("RelationMenu"));
             const bool shown = kinds && kinds->isVisible() && !kinds->actions().isEmpty();
             if (kinds)
                 kinds->hide();
             return shown;
         }},
        {"VerbPersonPerson1", "Verbindungen Person => Personen", true, Effect::Custom,
         [](DoorsTest& t) { return t.form->Grid->personConnectionsShown(); }},
        {"VerbEhePerson1", "Verbindungen Ehe => Personen", true, Effect::Custom,
         [](DoorsTest& t) { return t.form->Grid->marriageConnectionsShown(); }},
        {"VorwrtsVerbindungen1", "Vorwärts-Verbindungen (Tabelle)", true, Effect::Grid, gridLabel(" Verbundene P. ")},
        {"RckwrtsVerbindungen1", "Rückwärts-Verbindungen (Tabelle)", true, Effect::Grid, gridLabel(" Rückw.verb. P. ")},
        {"Kinder1", "Kinder", true, Effect::Grid, gridLabel(" Kinder der Ehe ")},
        {"alleKinder1", "alle Kinder", true, Effect::Grid, gridLabel(" alle Kinder ")},
        {"Paten1", "Paten", true, Effect::Grid, gridLabel(" Paten ")},
        {"Patenkinder1", "Patenkinder", true, Effect::Grid, gridLabel(" Patenkinder ")},
        {"Nachlauf1", "Nachlauf der Anzeige", false, Effect::Custom},
        {"Blockadelsen1", "Grundzustand herstellen", true, Effect::Custom,
         [](DoorsTest& t) { return !t.form->database().isBusy() && t.form->FileCloseBtn->isHidden(); }},
        {"Personkopieren1", "Person &kopieren", true, Effect::Custom,
         [](DoorsTest&) {
             return QFileInfo::exists(settings::TransferFolder() + QStringLiteral("/") + settings::PersonTransferFile) ||
                    QFileInfo::exists(settings::TransferFolder() + settings::PersonTransferFile);
         }},
        {"Personeinfgen1", "Person ein&fügen", true, Effect::Asks},
        // ---- Suchen
        {"PersonensucheberAbfrage1", "Personensuche über Abfrage", true, Effect::Window},
        {"AbfrageExperte1", "&AbfrageExperte", true, Effect::Window},
        {"SuchExperte1", "S&uchExperte", true, Effect::Window},
        {"allgemein1", "allgemein", true, Effect::Window},
        {"Personen3", "Personen", true, Effect::Window},
        {"Ehen3", "Ehen", true, Effect::Window},
        {"Lebensphasen3", "Lebensphasen", true, Effect::Window},
        {"Medien3", "Medien", true, Effect::Window},
        {"andereBefehle1", "andere Befehle", true, Effect::Window},
        {"MenQueryChange", "Abfrage ändern", true, Effect::Window},
        // Before any query: the warning only.
        {"letzteAbfrage1", "Ergebnis der letzten Abfrage", true, Effect::Custom,
         [](DoorsTest& t) { return t.decliner.texts.contains(QStringLiteral("Kein Abfrageergebnis vorhanden")); }},
        {"ausgewhlteTabelle1", "ausgewählte Tabelle", true, Effect::Window},
        {"Personen4", "Personen", true, Effect::Window},
        {"Ehen4", "Ehen", true, Effect::Window},
        {"Lebensphasen4", "Lebensphasen", true, Effect::Window},
        {"Medien4", "Medien", true, Effect::Window},
        {"MenFilterChange", "ändern", true, Effect::Window},
        {"SQLalsTab", "SQL-Ergebnis als Tabelle abspeichern", true, Effect::Asks},
        {"zurcksetzen1", "zurücksetzen", false, Effect::Custom},
        {"Filterzurcksetzen1", "Alle Filter zurücksetzen", true, Effect::Custom,
         [](DoorsTest& t) { return !t.form->ATab->filtered(); }},
        // ---- Einstellungen, Auswertungen, Überprüfungen
        {"Einstellungen2", "Einstellungen ...", true, Effect::Window},
        {"VerzeichnissePfade1", "Verzeichnisse/Pfade", true, Effect::Custom,
         [](DoorsTest&) { return SettingsDialog() && SettingsDialog()->QWidget::isVisible() && SettingsDialog()->value(QStringLiteral("PageCont1")) == QStringLiteral("TabSheet7"); }},
        {"StatistikRTFAusgabe1", "Statistik - RTF-Ausgabe", true, Effect::Asks},
        {"NormalForm1", "NormalForm", true, Effect::Asks},
        {"Checks1", "Überprüfungen ...", true, Effect::Window},
        // ---- Dienste
        {"HauptTabellen1", "Haupttabellen", true, Effect::Asks},
        {"Haupttabellen2", "Haupttabellen", true, Effect::Asks},
        {"Ortedberweitern1", "Orte.db erweitern", true, Effect::Asks},
        {"Personenblocklschen1", "Personenblock löschen", true, Effect::Asks},
        {"Ehennummerieren1", "Ehen nummerieren", true, Effect::Asks},
        {"falscheEhenanzeigen1", "falsche Ehen anzeigen", true, Effect::Custom,
         [](DoorsTest& t) { return t.decliner.calls > 0 || t.form->GridLabel->text() != QStringLiteral(" Ehen "); }},
        {"NamenSchreibw0", "in Großbuchstaben", true, Effect::Asks},
        {"PNLcken1", "PN-Lücken feststellen", true, Effect::Asks},
        {"Letztenderung1", "Zuletzt geänderter Datensatz", true, Effect::Asks},
        {"Verbunddbndern1", "Verbund.db: ART ändern", true, Effect::Window},
        {"Feldlngennderung1", "Feldlängenänderung", true, Effect::Window},
        // ---- Fenster
        {"FNamen1", "Familiennamen", true, Effect::Window},
        {"Quellendb1", "Quellen", true, Effect::Window},
        {"Orte1", "Orte", true, Effect::Custom,
         [](DoorsTest&) { return programWindows().FOrt && programWindows().FOrt->isVisible(); }},
        {"Phrasen1", "Phrasen", true, Effect::Window},
        {"Ortedb1", "Orte", true, Effect::Window},
        {"FNamendb1", "Vornamen", true, Effect::Window},
        {"GitterDarst1", "Ahnen.db", true, Effect::Window},
        {"Gruppen1", "Gruppen", true, Effect::Window},
        {"Kalender1", "Kalender", true, Effect::Window},
        {"Revolutionskalender1", "Revolutionskalender", true, Effect::Window},
        {"Bilder1", "Bildbetrachter", true, Effect::Window},
        {"Landkarte1", "Landkarte", true, Effect::Window},
        // ---- Hilfe
        {"Hilfethemen1", "Hilfethemen", true, Effect::Opens},
        {"Wegweiser1", "Wegweiser", true, Effect::Window},
        {"KurzanleitungPersonenerfassung1", "Kurzanleitung Personenerfassung", true, Effect::Custom,
         [](DoorsTest& t) { return t.opened.size() == 1 && t.opened[0].endsWith(QStringLiteral("AF_Hilfe/Uebg00.htm")); }},
        {"AnleitungenMusterlisten1", "Anleitungen, Musterlisten", true, Effect::Opens},
        {"Programmfunktionen1", "Programmfunktionen", true, Effect::Custom,
         [](DoorsTest& t) { return t.opened.size() == 1 && t.opened[0].endsWith(QStringLiteral("AF_Hilfe/Programmfunktionen.htm")); }},
        {"Internet1", "E-Mail an den Programm-Support", true, Effect::Opens},
        {"Internet3", "Homepage des Herausgebers", true, Effect::Opens},
        {"Internet5", "Homepage des Programms", true, Effect::Opens},
        {"Programm1", "Programm", true, Effect::Custom,
         [](DoorsTest&) {
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->isVisible() && w->objectName() == QStringLiteral("SplashForm"))
                     return w->findChild<QLabel*>(QStringLiteral("Label1"))->text() == QStringLiteral("     Programm ist geladen");
             return false;
         }},
        {"Tabellen1", "Tabellen", true, Effect::Window},
    };
    form->UpdateMenuStates();
    for (const MenuDoor& d : doors) {
        SCOPED_TRACE(d.name);
        QAction* a = form->menuItem(QString::fromLatin1(d.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(d.caption));
        EXPECT_EQ(a->isEnabled(), d.enabled);
        if (d.effect == Effect::Later) {
            EXPECT_TRUE(a->property("vlnLater").toBool()) << "disabled for a later subsystem";
            continue;
        }
        if (!d.enabled)
            continue;  // reached in the edit rows below
        const QSet<QWidget*> before = visibleWindows();
        const QString label = form->GridLabel->text();
        decliner.calls = 0;
        decliner.texts.clear();
        opened.clear();
        a->trigger();
        QApplication::processEvents();
        switch (d.effect) {
        case Effect::Asks: EXPECT_GT(decliner.calls, 0) << "the user is asked"; break;
        case Effect::Window:
            EXPECT_TRUE(visibleWindows() != before || decliner.calls > 0) << "a window comes up";
            // Whole on a screen 1000 pixels high (a panel of 24, the window manager's frame).
            for (QWidget* w : visibleWindows())
                if (!before.contains(w))
                    EXPECT_LE(w->height() + windowplace::frameExtra(*w).height(), 1000 - 24) << w->objectName().toStdString();
            break;
        case Effect::Opens:
            EXPECT_TRUE(!opened.isEmpty() || decliner.calls > 0) << "a file or address is handed on";
            break;
        case Effect::Grid: EXPECT_NE(form->GridLabel->text(), label); [[fallthrough]];
        default:
            if (d.check) {
                EXPECT_TRUE(d.check(*this)) << decliner.texts.join(QLatin1Char('|')).toStdString();
            }
            break;
        }
        settle(before);
    }
}

// The places window from "Fenster" > "NachschlageTabellen" > "Orte" comes up at a size that
// shows a grid of many rows, not at its minimum with three.
TEST_F(DoorsTest, ThePlacesWindowOpensFromTheMenuAtAUsableSize) {
    form->UpdateMenuStates();
    QAction* item = form->menuItem(QStringLiteral("Orte1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    TFOrt* places = programWindows().FOrt;
    ASSERT_TRUE(places && places->isVisible());
    EXPECT_GE(places->width(), places->minimumWidth());
    EXPECT_GT(places->height(), places->minimumHeight() + 150);
    const int rowHeight = std::max(1, places->DBGrid1->verticalHeader()->defaultSectionSize());
    EXPECT_GE(places->DBGrid1->viewport()->height() / rowHeight, 10)
        << places->DBGrid1->viewport()->height() << " pixels for rows of " << rowHeight;
    places->close();
}

TEST_F(DoorsTest, EditItemsFollowTheStateOfThePerson) {
    // "speichern" and "rückgängig" are there while a person is typed; "zurücksetzen" while the
    // grid's table is filtered.
    form->menuItem(QStringLiteral("ndernergnzen1"))->trigger();
    ASSERT_EQ(form->ATab->state(), db::TableState::Edit);
    EXPECT_TRUE(form->menuItem(QStringLiteral("abspeichern1"))->isEnabled());
    EXPECT_TRUE(form->menuItem(QStringLiteral("rckgngig1"))->isEnabled());
    EXPECT_FALSE(form->menuItem(QStringLiteral("ndernergnzen1"))->isEnabled());
    form->menuItem(QStringLiteral("rckgngig1"))->trigger();
    EXPECT_EQ(form->ATab->state(), db::TableState::Browse);

    form->Grid->PopUpTClick(3);
    form->LTab->setFilter(QStringLiteral("Folge = 1"));
    form->LTab->setFiltered(true);
    QMenu* filter = form->findChild<QMenu*>(QStringLiteral("Filter1"));
    ASSERT_TRUE(filter);
    emit filter->aboutToShow();
    QAction* reset = form->menuItem(QStringLiteral("zurcksetzen1"));
    ASSERT_TRUE(reset->isEnabled());
    reset->trigger();
    EXPECT_FALSE(form->LTab->filtered());
    emit filter->aboutToShow();
    EXPECT_FALSE(reset->isEnabled());
}

struct ButtonDoor {
    const char* name;
    const char* caption;
    std::function<bool(DoorsTest&)> check;
};

TEST_F(DoorsTest, EveryButtonAndLabelReachesItsWork) {
    const ButtonDoor buttons[] = {
        {"PersMemoBtn", "Noti&zen", [](DoorsTest& t) { return t.form->MemoEditor && t.form->MemoEditor->isVisible(); }},
        {"MemoBtn", "Notizen", [](DoorsTest& t) { return t.form->MemoEditor && t.form->MemoEditor->isVisible(); }},
        {"PprevBtn", "<<", [](DoorsTest& t) { return t.form->database().state().CurrentPN == 3; }},
        {"PersNavBtn2", ">", [](DoorsTest& t) { return t.form->database().state().CurrentPN == 2; }},
        {"PersNavBtn3", ">|", [](DoorsTest& t) { return t.form->database().state().CurrentPN == 4; }},
        {"PersNavBtn4", "+", [](DoorsTest& t) { return t.form->ATab->state() == db::TableState::Insert || t.decliner.calls > 0; }},
        {"PersNavBtn6", "^", [](DoorsTest& t) { return t.form->ATab->state() == db::TableState::Edit; }},
        {"Vat1Btn", "Vater", [](DoorsTest& t) { return t.form->ATab->state() == db::TableState::Insert || t.decliner.calls > 0; }},
        {"Selector3", "LebensPhasen", [](DoorsTest& t) { return t.form->GridLabel->text() == QStringLiteral(" Lebensphasen "); }},
        {"Selector6", "Medien", [](DoorsTest& t) { return t.form->GridLabel->text() == QStringLiteral(" Medien "); }},
        {"StaticText6", "Tab.Ansicht", [](DoorsTest& t) { return t.decliner.texts.value(0) == QStringLiteral("Externe Tabelle öffnen"); }},
        {"SBBtn", "SB", [](DoorsTest& t) { return t.decliner.texts.value(0) == QStringLiteral("Stammbaum-Explorer"); }},
    };
    for (const ButtonDoor& b : buttons) {
        SCOPED_TRACE(b.name);
        if (QByteArray(b.name) == "PprevBtn") {
            form->DisplayEltern(3);
            form->DisplayEltern(1);
        }
        auto* w = form->findChild<QAbstractButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->text(), QString::fromUtf8(b.caption));
        const QSet<QWidget*> before = visibleWindows();
        decliner.calls = 0;
        decliner.texts.clear();
        w->click();
        QApplication::processEvents();
        EXPECT_TRUE(b.check(*this)) << decliner.texts.join(QLatin1Char('|')).toStdString();
        settle(before);
    }
    // The labels of the existing sub-records are clicked like buttons.
    const std::pair<const char*, const char*> labels[] = {{"StaticText2", " Ehen "},
                                                          {"StaticText3", " Lebensphasen "},
                                                          {"StaticText1", " Medien "},
                                                          {"StaticText4", " Kinder der Ehe "},
                                                          {"StaticText5", " alle Kinder "}};
    for (const auto& [name, grid] : labels) {
        SCOPED_TRACE(name);
        auto* l = form->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(l, nullptr);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), l->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(l, &release);
        EXPECT_EQ(form->GridLabel->text(), QString::fromLatin1(grid));
    }

    // A double click on the surname rule's label shows the settings' first page.
    {
        const QSet<QWidget*> before = visibleWindows();
        auto* rule = form->findChild<QLabel*>(QStringLiteral("Label25"));
        ASSERT_NE(rule, nullptr);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), rule->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rule, &twice);
        ASSERT_NE(form->settingsDialog(), nullptr);
        EXPECT_TRUE(static_cast<QWidget*>(form->settingsDialog())->isVisible());
        settle(before);
    }
    // Entering the person number while a person is being edited warns, also when clicked or
    // tabbed into; the window coming back to the front after the warning asks nothing again.
    form->ATab->edit();
    struct Entry {
        Qt::FocusReason reason;
        int warnings;
    };
    for (const Entry e : {Entry{Qt::MouseFocusReason, 1}, Entry{Qt::TabFocusReason, 1}, Entry{Qt::ActiveWindowFocusReason, 0}}) {
        SCOPED_TRACE(int(e.reason));
        decliner.calls = 0;
        QFocusEvent in(QEvent::FocusIn, e.reason);
        QApplication::sendEvent(form->PNEdit, &in);
        EXPECT_EQ(decliner.calls, e.warnings) << decliner.texts.join(u'|').toStdString();
    }
    form->ATab->cancel();
    decliner.calls = 0;
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(form->PNEdit, &in);
    EXPECT_EQ(decliner.calls, 0);
}

TEST_F(DoorsTest, PopupItemsOfTheFieldsTheSourcesAndTheGrid) {
    // The sources field's popup: the six edit items and the insert items.
    QMenu* sources = form->PopupMenu2;
    ASSERT_TRUE(sources);
    QStringList captions;
    for (QAction* a : sources->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles markieren", "Alles kopieren",
                                     "Einfügen", "Bilder anzeigen"}));
    auto* field = form->findChild<QLineEdit*>(QStringLiteral("EditQuellen"));
    field->setText(QStringLiteral("KB(12)"));
    emit sources->aboutToShow();
    EXPECT_FALSE(form->menuItem(QStringLiteral("Popup2Item1"))->isEnabled()) << "nothing selected to cut";
    field->selectAll();
    emit sources->aboutToShow();
    EXPECT_TRUE(form->menuItem(QStringLiteral("Popup2Item1"))->isEnabled());
    form->menuItem(QStringLiteral("Popup2Item6"))->trigger();  // copy all
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("KB(12)"));
    form->menuItem(QStringLiteral("Popup2Item4"))->trigger();  // delete unlocks the person
    EXPECT_EQ(form->ATab->state(), db::TableState::Edit);
    EXPECT_TRUE(field->text().isEmpty());
    form->menuItem(QStringLiteral("rckgngig1"))->trigger();

    // The grid popup's edit items work on the cell being typed.
    GridArea& grid = *form->Grid;
    grid.PopUpTClick(1);
    const int column = grid.DBGrid1->tableModel()->columnOfField(f::Text);
    ASSERT_GE(column, 0);
    const QModelIndex cell = grid.DBGrid1->tableModel()->index(0, column);
    grid.DBGrid1->setCurrentIndex(cell);
    EXPECT_FALSE(grid.Popup5ItemEnabled(3, grid.inPlaceEditor())) << "no cell open";
    grid.DBGrid1->edit(cell);
    QLineEdit* editor = grid.inPlaceEditor();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Trauung"));
    editor->selectAll();
    EXPECT_TRUE(grid.Popup5ItemEnabled(1, editor));
    grid.Popup5Action(2);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Trauung"));
    grid.Popup5Action(4);
    EXPECT_TRUE(editor->text().isEmpty());
    grid.Popup5Action(3);
    EXPECT_EQ(editor->text(), QStringLiteral("Trauung"));
}

TEST_F(DoorsTest, TheReadmeNamesEveryItemLeftForALaterSubsystem) {
    QFile readme(testsupport::sourceDataDir() + QStringLiteral("/../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("## What Vorlind does not do"));
    ASSERT_GE(from, 0);
    const QString section = text.mid(from).simplified();
    auto plain = [](QString caption) { return caption.remove(QLatin1Char('&')).simplified(); };
    // The menus every item lies in say nothing about the item itself.
    const QStringList menus{"Datei", "Bearbeiten", "Suchen", "Einstellungen", "Dienste", "Fenster", "Hilfe", "Info"};
    QStringList missing;
    for (QAction* a : form->findChildren<QAction*>()) {
        if (!a->property("vlnLater").toBool())
            continue;
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        bool named = section.contains(plain(a->text()));
        for (QObject* o = a->parent(); !named && o; o = o->parent())
            if (auto* menu = qobject_cast<QMenu*>(o); menu && !menus.contains(plain(menu->title())))
                named = section.contains(plain(menu->title()));
        if (!named)
            missing << plain(a->text());
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(" | ")).toStdString();
}

// The README's list of what Vorlind does not do is the one place that names the menu items
// left disabled: every item of the main menu that is disabled while a database is open and a
// person shown must be listed there by its menu path ("- `FormA > Fenster > Gruppen`"), and every
// listed path must still name a disabled item, so the list stays true both ways. Items that
// follow the state of the window are disabled here by design and checked elsewhere.
TEST_F(DoorsTest, EveryDisabledMenuItemIsListedInTheReadme) {
    QFile readme(testsupport::sourceDataDir() + QStringLiteral("/../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("<!-- disabled doors: begin -->"));
    const qsizetype to = text.indexOf(QStringLiteral("<!-- disabled doors: end -->"));
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    const QString section = text.mid(from, to - from);
    // The main window's entries: "- `FormA > Menu > Item`".
    QSet<QString> listed;
    const QRegularExpression entry(QStringLiteral("^- `FormA > ([^`]+ > [^`]+)`"), QRegularExpression::MultilineOption);
    for (auto it = entry.globalMatch(section); it.hasNext();)
        listed.insert(it.next().captured(1));

    // Enabled by the state of the window: typing a person, a filtered grid, the table view,
    // a person with parents (a sibling).
    const QStringList followState{"abspeichern1", "rckgngig1", "NamenListe2", "zurcksetzen1", "Nachlauf1", "Geschwister1"};
    form->UpdateMenuStates();
    auto plain = [](QString caption) { return caption.remove(QLatin1Char('&')).simplified(); };
    QStringList unlisted;
    QSet<QString> disabled;
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QString here = path + QStringLiteral(" > ") + plain(a->menu() ? a->menu()->title() : a->text());
            if (a->menu()) {
                walk(a->menu(), here);
                continue;
            }
            if (a->isEnabled() || followState.contains(a->objectName()))
                continue;
            disabled.insert(here);
            if (!listed.contains(here))
                unlisted << here + QStringLiteral(" (") + a->objectName() + u')';
        }
    };
    for (QAction* top : form->menuBar()->actions())
        if (top->menu())
            walk(top->menu(), plain(top->menu()->title()));
    EXPECT_TRUE(unlisted.isEmpty()) << "disabled but not in the README:\n" << unlisted.join(u'\n').toStdString();
    QStringList stale;
    for (const QString& path : listed)
        if (!disabled.contains(path))
            stale << path;
    stale.sort();
    EXPECT_TRUE(stale.isEmpty()) << "listed in the README but enabled or gone:\n" << stale.join(u'\n').toStdString();
}

// ---------------------------------------------------------------- damaged tables

// A main table with damaged pages: every command of the main menu and showing a person end in
// the database error dialog or do their work; none ends the program, and the opening names
// the damaged table.
TEST_F(DoorsTest, EveryMenuItemOverADamagedMainTableEndsInTheErrorDialogOrWorks) {
    form->CloseDBank();
    // Enough rows that each table spans many pages: the damage lies in its second half, behind
    // the pages the opening reads first.
    const QString longText(150, QLatin1Char('x'));
    QList<QVariantMap> persons, marriages, phases, media, connections;
    for (int pn = 5; pn <= 400; ++pn)
        persons << person(pn, pn > 6 ? pn - 2 : 0, 0, pn % 2 ? "m" : "f", "Müller", "Jürgen");
    for (int pn = 5; pn <= 400; pn += 2)
        marriages << QVariantMap{{f::PNM, pn}, {f::ENrM, 1}, {f::PNF, pn + 1}, {f::ENrF, 1}, {f::Text, longText}};
    for (int pn = 1; pn <= 400; ++pn) {
        phases << QVariantMap{{f::PN, pn}, {f::Folge, 1}, {f::Art, "BER"}, {f::Lebensph, longText}};
        media << QVariantMap{{f::PN, pn}, {f::Folge, 1}, {f::Datei, "bild.jpg"}, {f::Text, longText}};
        connections << QVariantMap{{f::PN, pn}, {f::PNV, 401 - pn}, {f::EN, 0}, {f::Art, "PAT"}, {f::Memo, longText}};
    }
    const QString dir = state().DatabaseDir;
    appendRows(dir, tables::Ahnen, persons);
    appendRows(dir, tables::Ehen, marriages);
    appendRows(dir, tables::LebPhasen, phases);
    appendRows(dir, tables::Medien, media);
    appendRows(dir, tables::Verbund, connections);
    const QString keep = folder(QStringLiteral("sound"));
    QDir().mkpath(keep);
    const QStringList names{tables::Ahnen, tables::Ehen, tables::LebPhasen, tables::Medien, tables::Verbund};
    for (const QString& name : names)
        ASSERT_TRUE(QFile::copy(dir + name, keep + name));

    struct Damage {
        const char* what;
        std::function<QByteArray(const QByteArray&)> apply;
    };
    const Damage damages[] = {
        {"second half overwritten", [](const QByteArray& b) {
             const qsizetype half = b.size() / 2 / 4096 * 4096;
             return b.left(half) + QByteArray(b.size() - half, '\x5a');
         }},
        {"cut to half", [](const QByteArray& b) { return b.left(b.size() / 2); }},
    };
    // Items that end the session or only ask for a file are left out.
    const QStringList skipped{"Beenden1", "DatenBankschlieen1", "openDB"};
    // A window an item runs modally of its own is closed as soon as it is up.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start();
    for (const QString& name : names) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE((name + QStringLiteral(", ") + QString::fromLatin1(damage.what)).toStdString());
            if (form->isDatabaseOpen())
                form->CloseDBank();
            for (const QString& n : names) {
                QFile::remove(dir + n);
                ASSERT_TRUE(QFile::copy(keep + n, dir + n));
            }
            QFile file(dir + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray damaged = damage.apply(file.readAll());
            file.close();
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
            file.close();

            decliner.texts.clear();
            decliner.dialogs.clear();
            EXPECT_NO_THROW(openDatabase());
            EXPECT_TRUE(decliner.texts.join(QLatin1Char('|')).contains(name)) << "the opening names the damaged table";
            // Walking through the persons reads every table of the page.
            for (int pn : {1, 3, 200, 399, 400})
                EXPECT_NO_THROW(form->DisplayEltern(pn)) << pn;

            std::function<void(QMenu*)> walk = [&](QMenu* menu) {
                for (QAction* a : menu->actions()) {
                    if (a->menu()) {
                        walk(a->menu());
                        continue;
                    }
                    if (a->isSeparator() || !a->isEnabled() || skipped.contains(a->objectName()))
                        continue;
                    SCOPED_TRACE(a->objectName().toStdString());
                    const QSet<QWidget*> before = visibleWindows();
                    EXPECT_NO_THROW({
                        a->trigger();
                        QApplication::processEvents();
                    });
                    EXPECT_NO_THROW(settle(before));
                }
            };
            form->UpdateMenuStates();
            for (QAction* top : form->menuBar()->actions())
                if (top->menu())
                    walk(top->menu());
            EXPECT_TRUE(decliner.dialogs.contains(QStringLiteral("DBErrorDialog"))) << "the damage was met";
        }
    }
}

// ---------------------------------------------------------------- keys

struct KeyDoor {
    const char* control;  // object name of the control that has the key
    int key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(DoorsTest&)> before;
    std::function<bool(DoorsTest&, bool newWindow)> check;
};

TEST_F(DoorsTest, EveryKeyOfThePersonPageReachesItsWork) {
    auto edit = [](DoorsTest& t, const char* name) { return t.form->findChild<QWidget*>(QString::fromLatin1(name)); };
    auto startEdit = [](DoorsTest& t) { t.form->menuItem(QStringLiteral("ndernergnzen1"))->trigger(); };
    const KeyDoor keys[] = {
        // Scroll Lock unlocks, Enter posts, Esc cancels.
        {"EditVName", Qt::Key_ScrollLock, Qt::NoModifier, {}, [](DoorsTest& t, bool) { return t.form->ATab->state() == db::TableState::Edit; }},
        {"EditVName", Qt::Key_Return, Qt::NoModifier, startEdit, [](DoorsTest& t, bool) { return t.form->ATab->state() == db::TableState::Browse; }},
        {"EditVName", Qt::Key_Escape, Qt::NoModifier, startEdit, [](DoorsTest& t, bool) { return t.form->ATab->state() == db::TableState::Browse; }},
        {"DBMemo1", Qt::Key_Escape, Qt::NoModifier, startEdit, [](DoorsTest& t, bool) { return t.form->ATab->state() == db::TableState::Browse; }},
        {"DBMemo1", Qt::Key_ScrollLock, Qt::NoModifier, {}, [](DoorsTest& t, bool) { return t.form->ATab->state() == db::TableState::Edit; }},
        // F12: the calendar on a date, the explanation of the qualifiers on their combo, the
        // lookup window on a name.
        {"GDatEdit", Qt::Key_F12, Qt::NoModifier,
         [](DoorsTest& t) { t.form->findChild<QLineEdit*>(QStringLiteral("GDatEdit"))->setText(QStringLiteral("1850")); },
         [](DoorsTest&, bool newWindow) { return newWindow; }},
        {"GDatCombo", Qt::Key_F12, Qt::NoModifier, {},
         [](DoorsTest& t, bool) { return t.opened.size() == 1 && t.opened[0].endsWith(QStringLiteral("AF_Daten/DatumUnscharf.txt")); }},
        {"SDatCombo", Qt::Key_F12, Qt::NoModifier, {},
         [](DoorsTest& t, bool) { return t.opened.size() == 1 && t.opened[0].endsWith(QStringLiteral("AF_Daten/DatumUnscharf.txt")); }},
        {"EditR", Qt::Key_F12, Qt::NoModifier, {},
         [](DoorsTest& t, bool) { return t.opened.size() == 1 && t.opened[0].endsWith(QStringLiteral("AF_Daten/FOKOAbkRel.txt")); }},
        {"EditFName", Qt::Key_F12, Qt::NoModifier, {}, [](DoorsTest&, bool newWindow) { return newWindow; }},
        // F12 in the godparents: a source key there is shown, plain text opens nothing.
        {"EditTaufPat", Qt::Key_F12, Qt::NoModifier,
         [](DoorsTest& t) {
             auto* e = t.form->findChild<QLineEdit*>(QStringLiteral("EditTaufPat"));
             e->setText(QStringLiteral("Paul Pate"));
             e->setCursorPosition(2);
         },
         [](DoorsTest& t, bool newWindow) { return !newWindow && t.decliner.calls == 0; }},
        // Page Down moves to the next field.
        {"EditFName", Qt::Key_PageDown, Qt::NoModifier, {},
         [edit](DoorsTest& t, bool) { return QApplication::focusWidget() == edit(t, "EditFName2") || !t.form->isActiveWindow(); }},
    };
    for (const KeyDoor& k : keys) {
        SCOPED_TRACE(std::string(k.control) + " " + std::to_string(k.key));
        QWidget* w = edit(*this, k.control);
        ASSERT_NE(w, nullptr);
        if (k.before)
            k.before(*this);
        const QSet<QWidget*> before = visibleWindows();
        decliner.calls = 0;
        decliner.texts.clear();
        opened.clear();
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers);
        QApplication::sendEvent(w, &press);
        QApplication::processEvents();
        EXPECT_TRUE(k.check(*this, visibleWindows() != before)) << decliner.texts.join(QLatin1Char('|')).toStdString();
        settle(before);
    }
}

TEST_F(DoorsTest, ShortcutsOfTheWindow) {
    // Menu keys: F2 help, Ctrl+F7 and Ctrl+F8 the connection tables.
    const std::pair<const char*, const char*> items[] = {
        {"Hilfethemen1", "F2"}, {"VorwrtsVerbindungen1", "Ctrl+F7"}, {"RckwrtsVerbindungen1", "Ctrl+F8"}};
    for (const auto& [name, key] : items) {
        QAction* a = form->menuItem(QString::fromLatin1(name));
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(key))) << name;
    }
    // The grid's keys: F4 marriages, F5 life phases, F3 media.
    const std::pair<const char*, const char*> grids[] = {{"F5", " Lebensphasen "}, {"F3", " Medien "}, {"F4", " Ehen "}};
    for (const auto& [key, label] : grids) {
        QShortcut* found = nullptr;
        for (QShortcut* s : form->findChildren<QShortcut*>())
            if (s->key() == QKeySequence(QString::fromLatin1(key)))
                found = s;
        ASSERT_TRUE(found) << key;
        emit found->activated();
        EXPECT_EQ(form->GridLabel->text(), QString::fromLatin1(label)) << key;
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- every window

// A door of any window as the README names it: "<window> > <menu> > <item>" for a menu or
// popup item, "<window> > <caption>" for a button; the window by its object name.
QString doorWindowName(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString doorCaption(QString caption) { return caption.remove(QLatin1Char('&')).simplified(); }

// The disabled doors of one window: its menu items (menu bars and popups it owns) and its
// push and tool buttons, as far as they are shown.
QStringList disabledDoorsOf(QWidget* w) {
    QStringList doors;
    const QString window = doorWindowName(w);
    for (QAction* a : w->findChildren<QAction*>()) {
        if (a->isSeparator() || a->menu() || a->text().isEmpty() || a->isEnabled() || !a->isVisible())
            continue;
        QString path = doorCaption(a->text());
        bool inMenu = false;
        QWidget* owner = nullptr;  // the first widget above the menus: it says whose item it is
        for (QObject* o = a->parent(); o && !owner; o = o->parent())
            if (auto* m = qobject_cast<QMenu*>(o)) {
                inMenu = true;
                if (!m->title().isEmpty())
                    path = doorCaption(m->title()) + QStringLiteral(" > ") + path;
            } else if (o->isWidgetType()) {
                owner = static_cast<QWidget*>(o);
            }
        // Windows made as children of this one walk their own doors.
        if (inMenu && owner && owner->window() == w)
            doors << window + QStringLiteral(" > ") + path;
    }
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if ((!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) || b->text().isEmpty() ||
            b->window() != w || !b->isVisibleTo(w) || b->isEnabled())
            continue;
        doors << window + QStringLiteral(" > ") + doorCaption(b->text());
    }
    return doors;
}

// Doors that follow the state of their window (a selection, a typed person, a running job,
// a filter set, an option of the window) and are disabled in the state this walk meets
// them: they are tested with their windows.
const QSet<QString>& doorsFollowingTheirState() {
    static const QSet<QString> doors = {
        // The person page: typing a person, the table view, a person with parents.
        "FormA > Bearbeiten > speichern", "FormA > Bearbeiten > rückgängig", "FormA > Bearbeiten > NamenListe anzeigen",
        "FormA > Bearbeiten > Nachlauf der Anzeige", "FormA > Bearbeiten > neu als > Geschwister",
        "FormA > Suchen > Filter > zurücksetzen",
        // The table windows' filter items: "Setzen" without a filter, "Ändern" and "Aufheben"
        // with one.
        "FNach > Filter > Ändern", "FNach > Filter > Aufheben", "FNLad > Filter > Ändern", "FNLad > Filter > Aufheben",
        "FFOrt > Dienste > Filter > Ändern", "FFOrt > Dienste > Filter > Aufheben",
        "FOrt > Dienste > Filter > Ändern", "FOrt > Dienste > Filter > Aufheben",
        // The regional reload window's web queries need a place with coordinates or an id.
        "FFOrt > =>OrtsSuche", "FFOrt > =>Wikipedia", "FFOrt > Koordinaten zu gegebenem Ortsnamen",
        "FFOrt > Koordinaten zu gegebener PLZ", "FFOrt > Nat, Terr zu gegebenen Koordinaten",
        "FFOrt > Orte in der Umgebung gegebener Koordinaten", "FFOrt > Ortsname zu gegebenen Koordinaten",
        "FFOrt > Ortszugehörigkeit bei gegebenen Koordinaten", "FFOrt > PLZ zu gegebenen Koordinaten",
        "FFOrt > Wikipedia-Artikel im Umkreis des Orts",
        // The places window's: its web queries follow the shown place (a name, a postcode,
        // coordinates), the coordinate input also the chosen map service.
        "FOrt > =>OrtsSuche", "FOrt > Dienste > Eingabe Ortskoordinaten", "FOrt > Koordinaten zu gegebenem Ortsnamen",
        "FOrt > Koordinaten zu gegebener PLZ", "FOrt > Nat, Terr zu gegebenen Koordinaten",
        "FOrt > Orte in der Umgebung gegebener Koordinaten", "FOrt > Ortsname zu gegebenen Koordinaten",
        "FOrt > Ortszugehörigkeit bei gegebenen Koordinaten", "FOrt > PLZ zu gegebenen Koordinaten",
        "FOrt > Wikipedia-Artikel im Umkreis des Orts",
        // The SQL editor's input help follows the statement kind being typed.
        "FEditor > Optionen > Eingabehilfe",
        // The person comparison: database B chosen first, a search running, a hit shown.
        "FFus > Start", "FFus > weiter", "FFus > Abbruch", "FFus > Liste", "FFus > Liste speichern",
        "FFus > Eintrag löschen", "FFus > Daten nach A übertragen",
        // The map window without a map: the points, the calibration and the places in the area.
        "FKarte > Anzeige > Punkte aus > Orte-Nachladetabelle > alle Orte",
        "FKarte > Anzeige > Punkte aus > Orte-Nachladetabelle > nur Nat=...",
        "FKarte > Anzeige > Punkte aus > Orte-Nachladetabelle > nur PLZ=...",
        "FKarte > Anzeige > Punkte aus > Orte-Nachladetabelle > nur Terr/Nat=...",
        "FKarte > Anzeige > Punkte aus > Orte-Nachschlagetabelle > alle Orte",
        "FKarte > Anzeige > Punkte aus > Orte-Nachschlagetabelle > nur Nat=...",
        "FKarte > Anzeige > Punkte aus > Orte-Nachschlagetabelle > nur PLZ=...",
        "FKarte > Anzeige > Punkte aus > Orte-Nachschlagetabelle > nur Terr/Nat=...", "FKarte > Dienste > Eichpunkte",
        "FKarte > Einstellungen > Ortsnamen anzeigen", "FKarte > Orte im Bereich > Orte bestimmen > aus Nachladetabelle",
        "FKarte > Orte im Bereich > Orte bestimmen > aus Nachschlagetabelle",
        // The search wizard's steps on its first page; the time marks' steps without marks.
        "FSuch > < Zurück", "FSuch > <<", "FSuch > >>", "FZeitM > <", "FZeitM > >", "FZeitM > >>",
        // The family book's option buttons follow their "verwenden" boxes.
        "TFBuch > Abkürzungen...", "TFBuch > Personen-Optionen...",
    };
    return doors;
}

// The README's list of what Vorlind does not do names, between its markers, every door of
// every window left disabled for good; the walk opens every window the main menu reaches
// (with a database open and a person shown, every question declined) and collects the
// disabled doors of each. A disabled door must be listed, a listed door must be disabled.
TEST_F(DoorsTest, EveryDisabledDoorOfEveryWindowIsListedInTheReadme) {
    QFile readme(testsupport::sourceDataDir() + QStringLiteral("/../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("<!-- disabled doors: begin -->"));
    const qsizetype to = text.indexOf(QStringLiteral("<!-- disabled doors: end -->"));
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    QSet<QString> listed;
    const QRegularExpression entry(QStringLiteral("^- `([^`]+)`"), QRegularExpression::MultilineOption);
    for (auto it = entry.globalMatch(text.mid(from, to - from)); it.hasNext();)
        listed.insert(it.next().captured(1));

    QSet<QString> disabled;
    QMap<QString, QString> reachedBy;
    auto walkWindow = [&](QWidget* w, const QString& via) {
        for (const QString& door : disabledDoorsOf(w)) {
            if (doorsFollowingTheirState().contains(door))
                continue;
            disabled.insert(door);
            if (!reachedBy.contains(door))
                reachedBy.insert(door, via);
        }
    };
    form->UpdateMenuStates();
    walkWindow(form, QStringLiteral("start"));
    QList<QAction*> leaves;
    std::function<void(QMenu*)> collect = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                collect(a->menu());
            else
                leaves << a;
        }
    };
    for (QAction* top : form->menuBar()->actions())
        if (top->menu())
            collect(top->menu());
    // A window that runs modally (the person comparison) is walked while it runs, then closed
    // as the user would close it.
    QString current;
    QTimer modalWatch;
    modalWatch.setInterval(100);
    QObject::connect(&modalWatch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        walkWindow(modal, current);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    modalWatch.start();
    // Items that end the session or replace the database are not walked through.
    const QSet<QString> ending{"Beenden1", "DatenBankschlieen1", "openDB", "Wiederherstellen1", "Sichern1"};
    for (QAction* a : leaves) {
        if (!a->isEnabled() || !a->isVisible() || ending.contains(a->objectName()))
            continue;
        const QSet<QWidget*> before = visibleWindows();
        current = a->objectName();
        a->trigger();
        QApplication::processEvents();
        for (QWidget* w : visibleWindows())
            if (!before.contains(w))
                walkWindow(w, current);
        settle(before);
        form->UpdateMenuStates();
    }
    ASSERT_TRUE(form->isDatabaseOpen());
    QStringList unlisted, stale;
    for (const QString& door : disabled)
        if (!listed.contains(door))
            unlisted << door + QStringLiteral("   (reached by ") + reachedBy.value(door) + u')';
    for (const QString& door : listed)
        if (!disabled.contains(door))
            stale << door;
    unlisted.sort();
    stale.sort();
    EXPECT_TRUE(unlisted.isEmpty()) << "disabled but not in the README:\n" << unlisted.join(u'\n').toStdString();
    EXPECT_TRUE(stale.isEmpty()) << "listed in the README but enabled or gone:\n" << stale.join(u'\n').toStdString();
}

}  // namespace

// ---------------------------------------------------------------- handler edges

// A failure of the table layer inside a handler of a window's controls or events ends in the
// database error dialog at the handler's edge: no exception leaves a Qt slot or event handler
// (the test program runs a plain QApplication, without the program's last-resort handler).
namespace handleredges {

class HandlerEdgesTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans", "1850.05.12"},
                    {2, 0, 0, "w", "Groß", "Anna", "1855.01.01"},
                    {3, 1, 2, "m", "Meier", "Fritz", "1880.01.01"}});
        openDatabase();
    }
};

TEST_F(HandlerEdgesTest, ADatabaseErrorInAHandlerEndsInTheErrorDialog) {
    const QString ioError = QStringLiteral("Ein-/Ausgabefehler beim Lesen von Ahnen.db");
    struct Case {
        const char* what;
        std::function<void()> run;  // reaches the handler the way Qt does
        QString said;
    };
    TFNom names;
    names.setDatabase(&form->database());
    names.OpenNameList(0, true);
    TFAbfr expert;
    expert.setDatabase(&form->database());
    db::Subscription failingScroll;
    const Case cases[] = {
        {"Liste neu erstellen",
         [&] {
             names.hooks.surname = [](db::Table&) -> QString {
                 throw db::DbError(db::ErrorKind::Io, QStringLiteral("Ein-/Ausgabefehler beim Lesen der Namen"));
             };
             names.ListeNeuBtn->click();
         },
         QStringLiteral("Ein-/Ausgabefehler beim Lesen der Namen")},
        {"the query expert's show event",
         [&] {
             // The life phases the sort fields are read from are no table any more.
             const QString path = state().DatabaseDir + familydb::tables::LebPhasen;
             QFile::remove(path);
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("kein Tabellenkopf");
             f.close();
             expert.show();
         },
         familydb::tables::LebPhasen},
        {"DisplayEltern",
         [&] {
             failingScroll = form->ATab->afterScroll.subscribe(
                 [ioError](db::Table&) { throw db::DbError(db::ErrorKind::Io, ioError); });
             form->DisplayEltern(3);
             failingScroll.reset();
         },
         ioError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.clearCalls();
        user.answerDialog(QDialog::Accepted);  // the database error dialog
        EXPECT_NO_THROW(c.run());
        const QList<testsupport::InteractionCall> dialogs = user.callsOf(testsupport::CallKind::Dialog);
        // Each handler is judged on its own: one that lets the error through does not hide the others.
        EXPECT_EQ(dialogs.size(), 1) << user.messages().join('\n').toStdString();
        if (dialogs.size() != 1)
            continue;
        EXPECT_EQ(dialogs.first().dialogName, QStringLiteral("DBErrorDialog"));
        const QString said = dialogs.first().dialogTexts.join('|');
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
    }
    // The window goes on: the person page shows a person again.
    EXPECT_NO_THROW(form->DisplayEltern(1));
}

}  // namespace handleredges
