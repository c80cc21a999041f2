// What the places windows' web commands need of the settings dialog: the choice of the map
// service, the GeoNames user name and the GeoNames id of a found place.
#include "mainwindow/placeweblink.h"

#include "common/textroutines.h"
#include "commonwin/externalfiles.h"
#include "mainwindow/settingslink.h"
#include "exchange/placenames.h"
#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "places/placewebhooks.h"
#include "places/tfgeo.h"
#include "places/tfort.h"
#include "places/webmapfiles.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/phrasecontext.h"
#include "settings/tfeinst.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

namespace placeweblink {

// The given names "Anna Maria° Luise", the family name "Muster" and the life dates " (1850)" give
// "Anna Maria Luise Muster (1850)" with Maria in italics. The life dates are appended without a
// separator, so they must bring their own leading blank.
QString MapPersonName(const QString& vname, const QString& fname, const QString& lifeDates) {
    // The map shows its title and legend as HTML: the data are escaped, the call name (the
    // word the degree sign marks) is set in italics.
    static const QRegularExpression callName(QStringLiteral("([^\\s()\\[\\]]+)\u00B0"));
    // Escaping has to come before the italics are put in; done afterwards it would turn the italic
    // tags into visible text.
    QString given = vname.simplified().toHtmlEscaped();
    // The marked word is a run without blanks or round or square brackets, so "Anna-Maria°" goes
    // into italics as a whole.
    given.replace(callName, QStringLiteral("<i>\\1</i>"));
    // Removes the signs the pattern could not match, such as one that stands alone after a blank.
    given.remove(QChar(0x00B0));
    const QString name = (given + u' ' + fname.simplified().toHtmlEscaped()).trimmed();
    return name + lifeDates.toHtmlEscaped();
}

namespace {

// The generation count of a map: asked with `proposal`, below 1 becomes 1, above `limit`
// becomes `limit` with a note. False when the user cancelled.
bool askGenerations(const QString& title, int& generations, int limit) {
    // The proposal is shown as it comes in, even above the limit; only the entry is limited. After
    // Cancel the caller's number is unchanged.
    QString entry = QString::number(generations);
    if (!ui::interaction().inputText(title, QStringLiteral("Geben Sie die gewünschte Generationen-Anzahl ein:"), entry))
        return false;
    // With a limit of 20, an entry of -3 silently becomes 1, while 35 becomes 20 and the user is
    // told.
    generations = std::max(StrToIntOrZero(entry), 1);
    if (generations > limit) {
        generations = limit;
        ui::interaction().showMessage(1, QStringLiteral("Wert wurde auf ") + QString::number(limit) +
                                             QStringLiteral(" begrenzt"));
    }
    return true;
}

// The descendant kind, the last one proposed: Cancel keeps it; a value outside 0 to 3 becomes 0.
int askDescendantKind(int& lastDescendantKind) {
    // The argument is a reference to the answer kept by the main window, so the kind chosen for
    // one descendant map is the proposal for the next, whichever of the two commands asks.
    QString entry = QString::number(lastDescendantKind);
    if (ui::interaction().inputText(
            QStringLiteral("Orte der Nachfahren anzeigen"),
            QStringLiteral("Geben Sie die gewünschte Nachfahren-Art als Ziffer ein:\r\nFür Alle Nachfahren = 0\r\n"
                           "Für NamensStämme = 1\r\nFür VaterStämme (nur Söhne) = 2\r\n"
                           "Für MutterStämme (nur Töchter) = 3"),
            entry)) {
        // A failed toInt also returns 0, which is a valid kind. Without the flag an entry like "x"
        // would pass as kind 0 and the user would get no note; with it, "x" and "4" both end in
        // the note.
        bool ok = false;
        const int kind = entry.trimmed().toInt(&ok);
        if (ok && kind >= 0 && kind <= 3) {
            lastDescendantKind = kind;
        } else {
            ui::interaction().showMessage(1, QStringLiteral("Ungültiger Wert  ") + entry + QStringLiteral("  wurde auf  ") +
                                                 QStringLiteral("0") + QStringLiteral("  gesetzt"));
            lastDescendantKind = 0;
        }
    }
    return lastDescendantKind;
}

// A person as the map's title and legend name him, through the privacy filter (a person
// held back has no name there).
QString personName(familydb::FamilyDatabase& db, int pn) {
    // Options and context are built anew for each name, so nothing of one person carries over to
    // the next when a map names many.
    reports::ReportOptions options(db.options());
    reports::phrases::PhraseContext c(db, options);
    if (!c.SetPerson(pn))
        return QString();
    return MapPersonName(c.person().VName, c.person().FName, reports::phrases::LifeDatesSummary(c, true));
}

// The current person of the main window and the places window with its table open; 0 when
// the command cannot run.
int currentPerson(TFormA& main, TFOrt*& fort) {
    // Callers go on only with a result of at least 1, and then fort is not null and may be
    // dereferenced. A record whose PN is no number also gives 0 and stops the command.
    if (!main.CheckTablesIdle())
        return 0;
    familydb::FamilyDatabase& db = main.database();
    fort = programWindows().FOrt;
    if (!fort || !db.ATab || !db.ATab->isActive() || db.ATab->isEmpty())
        return 0;
    return db.ATab->value(QStringLiteral("PN")).toInt();
}

void openMap(const QStringList& lines) {
    // An empty path means there is no page to show, and nothing is opened.
    const QString page = places::WriteWebMap(lines);
    if (!page.isEmpty())
        externalfiles::OpenFileExternally(page);
}

// A map's script built over the places table, which is opened when closed; nothing when a
// database error stopped it (the error is shown).
template <typename Build>
auto buildOverPlaces(TFOrt& fort, Build build) -> std::optional<decltype(build(*fort.OrtTab))> {
    // The try block covers both the opening and the whole of build, so database errors from
    // collecting persons or looking up names inside build are reported here too. The places table
    // stays open afterwards.
    try {
        if (!fort.OrtTab->isActive())
            fort.OrtTab->open();
        // The result type follows from build, so the same helper serves both kinds of map script
        // and the plain bool of allPlacesMap.
        return build(*fort.OrtTab);
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(3, e.message());
        // The empty optional lets callers tell a failed build, already reported, from a script
        // that merely has no content.
        return std::nullopt;
    }
}

// A places map of persons: nothing when it could not be built, a note when none of its
// places can be shown.
void openPlacesMap(const std::optional<exchange::AncestorPlacesScript>& script) {
    if (!script || !script->built)
        return;
    // Only a script that was built gets this far, so the note speaks of missing places and does
    // not follow a database error.
    if (script->placeCount == 0) {
        ui::interaction().showMessage(2, QStringLiteral("Es konnten keine darstellbaren Orte festgestellt werden"));
        return;
    }
    openMap(script->lines);
}

// "Ortswechsel der Vorfahren/Nachfahren": the paths of the persons `collect` gives.
void groupMigrationMap(TFormA& main, int pn, TFOrt* fort, const QString& title,
                       const std::function<QList<int>()>& collect) {
    familydb::FamilyDatabase& db = main.database();
    // Set inside the build and read after it: an empty script alone would not show whether there
    // were no persons or merely no moves.
    bool persons = false;
    const auto script = buildOverPlaces(*fort, [&](db::Table& places) {
        // Collected within the build, not before it, so that a database error while gathering the
        // persons is caught and shown like one from the places table.
        const QList<int> pns = collect();
        persons = !pns.isEmpty();
        return persons ? exchange::PersonMigrationScript(db, places, pns, title,
                                                         main.settingsDialog() && main.settingsDialog()->checked(QStringLiteral("mGMapStd")),
                                                         main.settingsDialog() && main.settingsDialog()->checked(QStringLiteral("mLP")),
                                                         [&db](int p) { return personName(db, p); })
                       : exchange::MigrationScript();
    });
    // Runs after a failed or empty build as well, with the number read before the build started.
    main.DisplayEltern(pn);
    // With persons the map opens even when none of them moved: it shows their places.
    if (script && persons)
        openMap(script->lines);
}

// The table of persons the user chooses for a map, preset with the one chosen last; empty
// when the choice was cancelled.
QString choosePersonTable(familydb::FamilyDatabase& db) {
    ui::FileChoice c;
    c.title = QStringLiteral("Tabelle auswählen");
    // Before the first choice the dialog starts in the database folder; later it starts in the
    // folder of the last table, with that table's name proposed.
    c.folder = Program().LastPersonTable.isEmpty() ? db.state().DatabaseDir : QFileInfo(Program().LastPersonTable).path();
    c.proposedName = QFileInfo(Program().LastPersonTable).fileName();
    c.filters = {QStringLiteral("Alle Dateien (*)"), QStringLiteral("Tabellen (*.db)")};
    c.filterIndex = 1;
    c.defaultSuffix = QStringLiteral("db");
    const QString path = ui::interaction().chooseOpenFile(c);
    // Stored only for a real choice, so a cancelled dialog keeps the earlier table as the next
    // proposal.
    if (!path.isEmpty())
        Program().LastPersonTable = path;
    return path;
}

// The persons of a chosen table; a table without persons is reported and gives none.
QList<int> tablePersons(const QString& path, bool bySort) {
    // Both commands call this from within buildOverPlaces, which reports a database error raised
    // while the table is read.
    const QList<int> persons = exchange::TablePersons(path, bySort);
    if (persons.isEmpty())
        ui::interaction().showMessage(2, QStringLiteral("Die Tabelle ") + QFileInfo(path).fileName() +
                                             QStringLiteral(" enthält keine Personen (Feld PN)."));
    return persons;
}

}  // namespace

// Fills the shared hook object with one function per web command. The map commands follow one
// course: check that they can run, ask for what they need, build the script, redisplay the person,
// then open the page. Each function holds a reference to the main window, so uninstall must run
// before that window goes if a command could still be called.
void install(TFormA& main) {
    places::PlaceWebHooks& h = places::placeWebHooks();
    h.ancestorPlacesMap = [&main] {
        TFOrt* fort = nullptr;
        const int pn = currentPerson(main, fort);
        if (pn < 1)
            return;
        // The ancestor migration map uses the same setting, so an answer given to either command
        // becomes the proposal of both.
        int generations = settingslink::optionInt(settings::options::AT_maxGen);
        if (!askGenerations(QStringLiteral("Orte der Vorfahren anzeigen"), generations, 20))
            return;
        // Stored after the limit was applied: an entry of 50 is kept as 20. Cancel returns earlier
        // and leaves the setting alone.
        settingslink::setOptionValue(settings::options::AT_maxGen, generations);
        familydb::FamilyDatabase& db = main.database();
        const auto script = buildOverPlaces(*fort, [&](db::Table& places) {
            return exchange::AncestorPlacesMap(
                db, places, pn, generations,
                QStringLiteral("Vorfahren-Orte für ") + personName(db, pn) + QStringLiteral(", ") +
                    QString::number(generations) + QStringLiteral(" Gen."),
                main.settingsDialog() && main.settingsDialog()->checked(QStringLiteral("mGMapStd")), settingslink::internetAddress(6));
        });
        main.DisplayEltern(pn);
        openPlacesMap(script);
    };
    h.currentPersonMigrationMap = [&main] {
        TFOrt* fort = nullptr;
        const int pn = currentPerson(main, fort);
        if (pn < 1)
            return;
        familydb::FamilyDatabase& db = main.database();
        // The same function names the person in the title and is handed to the script for its own
        // names, so both pass the privacy filter.
        auto nameOf = [&db](int p) { return personName(db, p); };
        const QString name = nameOf(pn);
        const auto script = buildOverPlaces(*fort, [&](db::Table& places) {
            return exchange::PersonMigrationScript(db, places, {pn}, QStringLiteral("Ortswechsel für ") + name,
                                                   main.settingsDialog() && main.settingsDialog()->checked(QStringLiteral("mGMapStd")),
                                                   main.settingsDialog() && main.settingsDialog()->checked(QStringLiteral("mLP")), nameOf);
        });
        main.DisplayEltern(pn);
        // A single person without a move gets a message and no map, unlike the group maps, which
        // open as soon as there are persons.
        if (!script || script->moved == 0) {
            ui::interaction().showMessage(1, QStringLiteral("Person hat sich nicht bewegt\r\noder\r\nes fehlen Ortskoordinaten."));
            return;
        }
        openMap(script->lines);
    };
    h.descendantPlacesMap = [&main] {
        TFOrt* fort = nullptr;
        const int pn = currentPerson(main, fort);
        if (pn < 1)
            return;
        // A reference, so the answers stored below stay with the main window for the next call.
        RememberedAnswers& remembered = main.remembered;
        int generations = remembered.placeDescendantGenerations;
        if (!askGenerations(QStringLiteral("Orte der Nachfahren anzeigen"), generations, 20))
            return;
        remembered.placeDescendantGenerations = generations;
        // Cancel here does not stop the command: the map is built with the kind used last.
        const int kind = askDescendantKind(remembered.placeDescendantKind);
        familydb::FamilyDatabase& db = main.database();
        const auto script = buildOverPlaces(*fort, [&](db::Table& places) {
            return exchange::DescendantPlacesMap(
                db, places, pn, generations, kind,
                QStringLiteral("Nachfahren-Orte für ") + personName(db, pn) + QStringLiteral(", ") +
                    QString::number(generations) + QStringLiteral(" Gen."),
                main.settingsDialog() && main.settingsDialog()->checked(QStringLiteral("mGMapStd")), settingslink::internetAddress(6));
        });
        main.DisplayEltern(pn);
        openPlacesMap(script);
    };
    h.ancestorMigrationMap = [&main] {
        TFOrt* fort = nullptr;
        const int pn = currentPerson(main, fort);
        if (pn < 1)
            return;
        // Capped before asking, because this map allows 10 generations and the places map 20. With
        // 15 stored the proposal is 10, and accepting it stores 10 for both maps.
        int generations = std::min(settingslink::optionInt(settings::options::AT_maxGen), 10);
        if (!askGenerations(QStringLiteral("Ortswechsel der Vorfahren anzeigen"), generations, 10))
            return;
        settingslink::setOptionValue(settings::options::AT_maxGen, generations);
        familydb::FamilyDatabase& db = main.database();
        const QString title = QStringLiteral("Ortswechsel der Vorfahren von ") + personName(db, pn) +
                              QStringLiteral(", ") + QString::number(generations) + QStringLiteral(" Gen.");
        groupMigrationMap(main, pn, fort, title,
                          [&db, pn, generations] { return exchange::AncestorPersons(db, pn, generations); });
    };
    h.descendantMigrationMap = [&main] {
        TFOrt* fort = nullptr;
        const int pn = currentPerson(main, fort);
        if (pn < 1)
            return;
        RememberedAnswers& remembered = main.remembered;
        // The same remembered number serves the descendant places map with its limit of 20; a
        // remembered 12 is proposed here as 8.
        int generations = std::min(remembered.placeDescendantGenerations, 8);
        if (!askGenerations(QStringLiteral("Orte der Nachfahren anzeigen"), generations, 8))
            return;
        remembered.placeDescendantGenerations = generations;
        const int kind = askDescendantKind(remembered.placeDescendantKind);
        familydb::FamilyDatabase& db = main.database();
        const QString title = QStringLiteral("Ortswechsel der Nachfahren von ") + personName(db, pn) +
                              QStringLiteral(", ") + QString::number(generations) + QStringLiteral(" Gen.");
        groupMigrationMap(main, pn, fort, title, [&db, pn, generations, kind] {
            return exchange::DescendantPersons(db, pn, generations, kind);
        });
    };
    h.queryTablePlacesMap = [&main] {
        familydb::FamilyDatabase& db = main.database();
        TFOrt* fort = programWindows().FOrt;
        if (!fort || !db.ATab || !db.ATab->isActive())
            return;
        const QString path = choosePersonTable(db);
        if (path.isEmpty())
            return;
        // The persons come from the chosen table, so this command also runs with an empty person
        // table. The number is then 0 and the redisplay after the build is skipped.
        const int pn = db.ATab->isEmpty() ? 0 : db.ATab->value(QStringLiteral("PN")).toInt();
        const auto script = buildOverPlaces(*fort, [&](db::Table& places) {
            // An empty list has already been reported by tablePersons, so an empty script is
            // returned and the map function is not called.
            const QList<int> persons = tablePersons(path, false);
            return persons.isEmpty()
                       ? exchange::AncestorPlacesScript()
                       : exchange::PersonsPlacesMap(db, places, persons,
                                                    QStringLiteral("Orte aus ") + QFileInfo(path).fileName().toHtmlEscaped(),
                                                    main.settingsDialog() && main.settingsDialog()->checked(QStringLiteral("mGMapStd")),
                                                    settingslink::internetAddress(6));
        });
        if (pn > 0)
            main.DisplayEltern(pn);
        // Opens on a built script alone, without the check of the place count that openPlacesMap
        // makes.
        if (script && script->built)
            openMap(script->lines);
    };
    h.queryTableMigrationMap = [&main] {
        TFOrt* fort = nullptr;
        const int pn = currentPerson(main, fort);
        if (pn < 1)
            return;
        const QString path = choosePersonTable(main.database());
        if (path.isEmpty())
            return;
        // The file name is escaped because the map shows its title as HTML; a name with "&" would
        // otherwise be read as markup.
        groupMigrationMap(main, pn, fort, QStringLiteral("Ortswechsel für ") + QFileInfo(path).fileName().toHtmlEscaped(),
                          [path] { return tablePersons(path, true); });
    };
    h.chooseMapService = [&main](int service) {
        if (!main.settingsDialog())
            return;
        // The index is set first, so that MapBoxChange finds the new service in the box.
        main.settingsDialog()->setItemIndex(QStringLiteral("MapBox"), service);
        main.settingsDialog()->MapBoxChange();
    };
    h.askGeoNamesUser = [&main] {
        if (!main.settingsDialog())
            return;
        main.settingsDialog()->ShowSettingsPage();
        // The tab comes to the front before the field is given the focus, since Qt gives a widget
        // the focus only once it is visible.
        main.settingsDialog()->setActivePage(QStringLiteral("TabSheet5"));
        if (QWidget* edit = main.settingsDialog()->control(QStringLiteral("geonUserID")))
            edit->setFocus();
    };
    h.setGeonameId = [&main](const QString& id) {
        // Without a settings dialog the id is dropped.
        if (main.settingsDialog())
            main.settingsDialog()->setText(QStringLiteral("geonameid"), id);
    };
}

void allPlacesMap(TFormA& main) {
    TFOrt* fort = programWindows().FOrt;
    if (!fort)
        return;
    fort->setDatabase(&main.database());
    // The build function does no work: the helper is used here to open the places table and to
    // report an error. What is tested is whether the optional holds a value, so the display is
    // skipped only after a failure.
    if (buildOverPlaces(*fort, [](db::Table&) { return true; }))
        fort->AlleOrteanzeigen1Click();
}

void showCoordinateWindow(TFormA& main) {
    // The window is a direct child of the main window, which owns it. A later call finds and
    // reuses it, and its options are set only once, at creation.
    auto* geo = main.findChild<TFGeo*>(QString(), Qt::FindDirectChildrenOnly);
    if (!geo) {
        geo = new TFGeo(&main);
        geo->setOptions(&main.database().options());
    }
    geo->show();
    // For a window that is already open but covered, show changes nothing; these two calls bring
    // it to the front.
    geo->raise();
    geo->activateWindow();
}

// Assigning a fresh object replaces all the hooks at once, and with them the references to the
// main window that they hold.
void uninstall() { places::placeWebHooks() = places::PlaceWebHooks(); }

}  // namespace placeweblink
