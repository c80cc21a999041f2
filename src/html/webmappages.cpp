/*
 * Turns a WebMapRequest into map folders, an index page for the kind of map and a menu over the
 * kinds. WriteSiteWebMaps drives a whole site run: it fills one request from the window's
 * settings, runs WriteWebMapPages for the place maps and then for the migration maps, and writes
 * the menu last. WriteWebMapPages walks over numbered sources, 0 being the site's result table and
 * 1 upward the chosen tables, builds a script per source and hands it to webMapFolder. A source
 * that yields nothing is skipped, so the index page links just the folders collected in the
 * result.
 */
#include "html/webmappages.h"

#include "exchange/placenames.h"
#include "familydb/familydatabase.h"
#include "html/htmlsettings.h"
#include "html/htmlsite.h"
#include "html/pageframe.h"
#include "html/sitenavigation.h"
#include "places/webmapfiles.h"
#include "places/webmapscript.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/phrasecontext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace html {

namespace {

// The base name of the source table follows the prefix: "kern.db" gives the place map the title
// "Orte aus kern".
QString webMapTitlePrefix(WebMapKind kind) {
    switch (kind) {
    case WebMapKind::Places: return QStringLiteral("Orte aus ");
    case WebMapKind::DescribedPlaces: return QStringLiteral("Beschriebene Orte aus ");
    case WebMapKind::Migration: return QStringLiteral("Ortswechsel für ");
    }
    return QString();
}

// Plain text: WriteWebMapIndexPage hands it to the head as it is and escapes it for the heading.
QString webMapIndexTitle(WebMapKind kind) {
    switch (kind) {
    case WebMapKind::Places: return QStringLiteral("ONKarten: Orte, an denen Personen vorkommen");
    case WebMapKind::DescribedPlaces: return QStringLiteral("OBKarten: Orte mit Beschreibungen");
    case WebMapKind::Migration: return QStringLiteral("OrtswechselKarten");
    }
    return QString();
}

// The person's name with life dates as the migration map's legend shows it (plain text: the
// script encodes it).
QString webMapPersonName(familydb::FamilyDatabase& db, int pn) {
    reports::ReportOptions options(db.options());
    reports::phrases::PhraseContext c(db, options);
    // A person the context cannot be set to gets an empty name, without life dates.
    if (!c.SetPerson(pn))
        return QString();
    // The outer trim removes the joining blank when one of the two names is empty.
    const QString name = (c.person().VName.simplified() + u' ' + c.person().FName.simplified()).trimmed();
    return name + reports::phrases::LifeDatesSummary(c, true);
}

// The map page, its pictures, the map library and the script into one folder; false when
// the folder or the script cannot be written.
bool webMapFolder(const QString& folder, const QStringList& script, const QString& leafletFolder, bool& library) {
    // The folder must exist before the script is saved into it. mkpath also succeeds when it is
    // already there, so a repeated run writes into the same folder.
    if (!QDir().mkpath(folder))
        return false;
    if (!places::SaveWebMapScript(script, folder + places::kWebMapScript))
        return false;
    // The return value decides whether the map counts as made. The library's state travels
    // separately through the reference, so the caller can tell the two apart.
    return places::CopyWebMapFiles(folder, leafletFolder, &library);
}

}  // namespace

// The prefix starts the folder names and the index page's file name. WriteWebMapMenu spells those
// page names out as literals, so a change here has to be made there too.
QString WebMapPrefix(WebMapKind kind) {
    switch (kind) {
    case WebMapKind::Places: return QStringLiteral("on");
    case WebMapKind::DescribedPlaces: return QStringLiteral("ob");
    case WebMapKind::Migration: return QStringLiteral("mi");
    }
    return QString();
}

// The source number keeps tables with equal base names apart: for place maps "kern.db" gives
// "on_kern" as source 0 and "on2_kern" as source 2. The underscore matters, because the index page
// cuts its label there.
QString WebMapFolderName(WebMapKind kind, int source, const QString& tablePath) {
    // Drops the last suffix only: "kern.2.db" becomes "kern.2".
    const QString base = QFileInfo(tablePath).completeBaseName();
    QString name = WebMapPrefix(kind) + (source > 0 ? QString::number(source) : QString()) + u'_' + base;
    // The folder lies in the html folder: no separator, drive colon or control character.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c == u'"' || c == u'<' || c == u'>' ||
            c == u'&' || c == u'#' || c == u'?' || c == u'%')
            c = u'_';
    return name;
}

// One pass of the loop makes at most one folder. The tests for persons and places come before
// webMapFolder, so a source found empty is given up before its folder is created.
WebMapPagesResult WriteWebMapPages(PageFrame& frame, familydb::FamilyDatabase& db, db::Table* sitePlaces,
                                   const WebMapRequest& r, const std::function<bool(int)>& isListed) {
    WebMapPagesResult result;
    // The bounds choose the sources: without the base set the loop starts at 1, without tables it
    // ends at 0. With baseSet false and two tables it runs over 1 and 2; with both switches off it
    // does not run at all. Described places know source 0 only.
    const int first = r.baseSet ? 0 : 1;
    const int last = (r.kind == WebMapKind::DescribedPlaces || !r.useTables) ? 0 : static_cast<int>(r.tables.size());
    // Opened at the first source that needs it, then shared by the later ones.
    std::unique_ptr<db::Table> orte;
    for (int s = first; s <= last; ++s) {
        const QString tablePath = s == 0 ? r.resultTablePath : r.tables.at(s - 1);
        const QString title = webMapTitlePrefix(r.kind) + QFileInfo(tablePath).completeBaseName();
        const QString name = WebMapFolderName(r.kind, s, tablePath);
        // File names are appended to this path directly, so the closing slash is required.
        const QString folder = frame.folders().html + name + u'/';
        QStringList script;
        // The persons of the source who are persons of the site.
        QList<int> persons;
        // Without the site's place table the places of the site's persons are collected.
        const bool fromPersons = s > 0 || r.kind == WebMapKind::Migration || (r.kind == WebMapKind::Places && !sitePlaces);
        // Chosen tables and migration maps start from persons, as does the site's place map when
        // no place table was passed.
        if (fromPersons) {
            // An unset isListed admits all persons of the table. If reading fails halfway, the
            // persons already collected are dropped with the source, since the list belongs to
            // this pass.
            try {
                for (int pn : exchange::TablePersons(tablePath, r.kind == WebMapKind::Migration))
                    if (!isListed || isListed(pn))
                        persons << pn;
            } catch (const std::exception&) {
                continue;  // a table that cannot be read makes no map
            }
            if (persons.isEmpty())
                continue;
            if (!orte)
                orte = exchange::OpenPlacesForReading(db);
            // Ending the loop loses nothing more: later sources have numbers above 0 and would
            // need this table too. Maps already made stay in the result, and the index page is
            // still written.
            if (!orte)
                break;
        }
        if (r.kind == WebMapKind::Migration) {
            script = exchange::PersonMigrationScript(db, *orte, persons, title, r.standardMarker, r.allPhases,
                                                     [&db](int pn) { return webMapPersonName(db, pn); }, r.personData)
                         .lines;
        } else if (!fromPersons) {
            // Reached by described places without a place table; place maps without one took the
            // person route.
            if (!sitePlaces)
                continue;
            // The table belongs to the caller; it is opened here if necessary and left open.
            if (!sitePlaces->isActive())
                sitePlaces->open();
            if (sitePlaces->isEmpty())
                continue;
            script = places::OnTabToJsList(*sitePlaces, title, folder + places::kWebMapScript, r.standardMarker,
                                           r.govBase, r.namesAtPlace)
                         .lines;
        } else {
            const exchange::AncestorPlacesScript made =
                exchange::PersonsPlacesMap(db, *orte, persons, title, r.standardMarker, r.govBase, r.namesAtPlace);
            // Listed persons alone are not enough: without a single place for them no map is made.
            if (made.placeCount == 0)
                continue;
            script = made.lines;
        }
        bool library = false;
        if (!webMapFolder(folder, script, r.leafletFolder, library))
            continue;
        // A folder without the library still counts as made, so its name goes into both lists.
        if (!library)
            result.noLibrary << name;
        result.folders << name;
    }
    // Written even when no folder was made; the page then says that data is lacking, and a menu
    // entry for this kind still has a target.
    WriteWebMapIndexPage(frame, r.kind, result.folders, r.ownWindow);
    return result;
}

bool WriteWebMapIndexPage(PageFrame& frame, WebMapKind kind, const QStringList& folders, bool ownWindow) {
    const QString prefix = WebMapPrefix(kind);
    const bool frames = frame.settings().frames;
    const QString title = webMapIndexTitle(kind);
    if (!frame.WriteHtmlHead(frames ? HeadJumpMarks : HeadEnd, prefix + QStringLiteral("_gmapsindex.htm"), title))
        return false;
    // With frames the head is still open and the body tag is started here. The tag stays without
    // its closing bracket, which the line after this block writes on both routes.
    if (frames) {
        frame.line(QStringLiteral("</head>"));
        frame.text(QStringLiteral("<body"));
    }
    frame.line(QStringLiteral(">"));
    frame.WritePageHeading(EscapeText(title));
    // Seeded with the current milliseconds cut to 32 bits; it serves just the window names below.
    QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    for (qsizetype k = 0; k < folders.size(); ++k) {
        const QString& folder = folders.at(k);
        const QString href = QStringLiteral("./") + EscapeAttribute(folder) + QStringLiteral("/vln_g3map.htm");
        frame.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt; line-height:1.5em\"><font size=\"3\">"));
        if (frames) {
            // An own window is named by the prefix and a number, such as "mi4711". The upper bound
            // of bounded is exclusive, so the numbers run from 1000 to 9998.
            const QString target = ownWindow ? prefix + QString::number(random.bounded(1000, 9999)) : QStringLiteral("right");
            // The links carry the marks k0, k1 and so on. The label drops everything up to the
            // first underscore, so "on2_kern_alt" shows as "kern_alt"; without frames the whole
            // folder name is shown.
            frame.line(QStringLiteral("<span><a href=\"") + href + QStringLiteral("\" target=\"") + target + u'"' +
                       JumpTargetAttrs(QStringLiteral("k") + QString::number(k)) + u'>' +
                       EscapeText(folder.section(u'_', 1)) + QStringLiteral("</a></span><br>"));
        } else {
            frame.line(QStringLiteral("<span><a href=\"") + href + QStringLiteral("\">") + EscapeText(folder) +
                       QStringLiteral("</a></span><br>"));
        }
        frame.line(QStringLiteral("</font></p>"));
    }
    frame.line(folders.size() == 1 ? QStringLiteral("<hr><em>1 Karte</em>")
                                   : QStringLiteral("<hr><em>") + QString::number(folders.size()) +
                                         QStringLiteral(" Karten</em>"));
    frame.line(QStringLiteral("<br><br>Zur&uuml;ck zu <a href=\"gmapsinx.htm\"") +
               (frames ? QStringLiteral(" target=\"left\"") : QString()) + QStringLiteral(">\"GoogleMaps-Themen\"</a>."));
    if (!folders.isEmpty()) {
        QStringList hints{QStringLiteral("Die Karten werden erst durch den Browser erzeugt.")};
        const QStringList on{QStringLiteral("Wenn Sie in der Karte auf eine Ortsmarke klicken, öffnet sich ein InfoFenster."),
                             QStringLiteral(" Wenn dort der Eintrag \"Namen am Ort\" enthalten ist und Sie diesen anklicken,"),
                             QStringLiteral(" wird zum zugehörigen Eintrag in der Orte-/Namen-Liste gewechselt.")};
        // Described places take just the first sentence of the common hint, because their
        // InfoFenster offers a different entry. Migration maps explain the paths first and then
        // add the common hint in full.
        if (kind == WebMapKind::DescribedPlaces)
            hints << on.first()
                  << QStringLiteral(" Wenn dort der Eintrag \"Ortsbeschreibung\" enthalten ist und Sie diesen anklicken,")
                  << QStringLiteral(" wird zum zugehörigen Eintrag in den Ortsbeschreibungen gewechselt.");
        else if (kind == WebMapKind::Migration)
            hints << QStringLiteral("Wenn Sie sich in der Karte mit dem Mauszeiger einem Pfad nähern,")
                  << QStringLiteral(" verformt er sich über der Linie zu einer Hand. Klicken Sie nun, öffnet")
                  << QStringLiteral(" sich ein InfoFenster mit dem Namen der zugehörigen Person.")
                  << QStringLiteral(" Wenn dort der Eintrag \"Personendaten\" enthalten ist und Sie diesen anklicken,")
                  << QStringLiteral(" wird zum Personenblock der Person gewechselt.") << on;
        else
            hints << on;
        frame.line(QStringLiteral("<br>"));
        frame.line(QStringLiteral("<div style=\"font-size:0.8em\">"));
        frame.line(QStringLiteral("<b>Hinweise:</b>"));
        // The hints are plain text with umlauts and quotation marks, so they are escaped here,
        // unlike the markup written directly above.
        for (const QString& h : hints)
            frame.line(EscapeText(h));
        frame.line(QStringLiteral("</div>"));
    } else {
        frame.line(QStringLiteral("<hr> Mangels Daten konnten keine Karten erstellt werden!"));
    }
    frame.WriteHtmlFooter(frames ? FootNoFramesMenu : (FootRule | FootStamp | FootMenu));
    return frame.failures() == 0;
}

// The flags alone decide which entries appear; whether the linked pages exist is not checked. The
// caller should pass true just for kinds whose index page is written.
bool WriteWebMapMenu(PageFrame& frame, bool places, bool described, bool migration) {
    const bool frames = frame.settings().frames;
    if (!frame.WriteHtmlHead(frames ? HeadJumpMarks : (HeadEnd | HeadJumpMarks), QStringLiteral("gmapsinx.htm"),
                             QStringLiteral("GoogleMaps-Themen")))
        return false;
    if (frames) {
        // The base element belongs inside the head, so it has to come before the closing tag.
        frame.line(QStringLiteral("<base target=\"left\">"));
        frame.line(QStringLiteral("</head>"));
        frame.text(QStringLiteral("<body"));
    }
    frame.line(QStringLiteral(">"));
    frame.WritePageHeading(QStringLiteral("GoogleMaps-Themen"));
    frame.line(QStringLiteral("<br>"));
    int count = 0;
    // Counts the entries it writes, so that the closing line agrees with them; with no entry that
    // line is left out.
    const auto entry = [&](bool on, const char* page, const char* text) {
        if (!on)
            return;
        ++count;
        frame.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt; line-height:1.5em\"><font size=\"3\">"));
        frame.line(QStringLiteral("<span><a href=\"") + QLatin1String(page) + u'"' +
                   (frames ? QStringLiteral(" target=\"left\"") : QString()) + u'>' + QLatin1String(text) +
                   QStringLiteral("</a></span><br>"));
        frame.line(QStringLiteral("</font></p>"));
    };
    entry(places, "on_gmapsindex.htm", "Personen-Vorkommen");
    entry(described, "ob_gmapsindex.htm", "Beschriebene Orte");
    entry(migration, "mi_gmapsindex.htm", "Ortswechsel");
    frame.line(QStringLiteral("<hr>"));
    if (count == 1)
        frame.line(QStringLiteral("1 GoogleMaps-Thema"));
    else if (count > 1)
        frame.line(QString::number(count) + QStringLiteral(" GoogleMaps-Themen"));
    frame.WriteHtmlFooter(0);
    return frame.failures() == 0;
}

}  // namespace html

namespace html {

QStringList WriteSiteWebMaps(PageFrame& frame, familydb::FamilyDatabase& db, const HtmlSettings& window,
                             const QString& resultTablePath, db::Table* sitePlaces, bool standardMarker,
                             bool allPhases, const std::function<bool(int)>& isListed,
                             const std::function<QString(const QString&, const QString&)>& namesAtPlace,
                             const std::function<QString(int)>& personData) {
    QStringList made;
    // A kind runs when the site's own persons are wanted, or when tables are switched on and at
    // least one is chosen. The switch with an empty list gives neither an index page nor a menu
    // entry.
    const bool places = window.gmAlle1 || (window.gmTableIncl1 && !window.mapTables1.isEmpty());
    const bool migration = window.gmAlle2 || (window.gmTableIncl2 && !window.mapTables2.isEmpty());
    // One request serves both runs: the fields set here hold for both kinds, and the blocks below
    // overwrite the rest.
    WebMapRequest r;
    r.resultTablePath = resultTablePath;
    r.standardMarker = standardMarker;
    r.allPhases = allPhases;
    r.ownWindow = window.gmDarst1;
    if (places) {
        r.kind = WebMapKind::Places;
        r.baseSet = window.gmAlle1;
        r.useTables = window.gmTableIncl1;
        r.tables = window.mapTables1;
        r.namesAtPlace = namesAtPlace;
        made += WriteWebMapPages(frame, db, sitePlaces, r, isListed).folders;
        // Taken back so that the migration run does not carry the place links along.
        r.namesAtPlace = nullptr;
    }
    if (migration) {
        r.kind = WebMapKind::Migration;
        r.baseSet = window.gmAlle2;
        r.useTables = window.gmTableIncl2;
        r.tables = window.mapTables2;
        r.personData = personData;
        // No place table is passed, since migration maps take the persons of source 0 from the
        // result table.
        made += WriteWebMapPages(frame, db, nullptr, r, isListed).folders;
    }
    // The flags tell which kinds were run, not whether maps came out of them.
    WriteWebMapMenu(frame, places, false, migration);
    return made;
}

}  // namespace html
