/*
 * Publishes raster maps as web pages: a picture with the places marked on it, clickable circles
 * over the marks, and an index page that links the maps. For each map of a series the page writer
 * loads the picture, draws the places, saves the result and only then computes the circles from
 * the same map object, so marks and circles share one calibration. The first two letters of the
 * theme name choose wording, link target and file names throughout. The place table is shared
 * state: these functions open it if needed, change its index and move its cursor, so a caller must
 * not rely on its position afterwards. A map that cannot be used still gets a page, with a note in
 * place of the picture.
 */
#include "html/mappages.h"

#include "familydb/fields.h"
#include "html/htmlsite.h"
#include "html/indexframes.h"
#include "html/pageframe.h"
#include "html/sitenavigation.h"
#include "html/sitetext.h"
#include "maps/mapfiles.h"
#include "maps/rastermap.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFileInfo>

namespace html {

namespace {

namespace mpf = familydb::fields;
namespace mpo = fields::orte;

// Both texts go unescaped into the heading and into the alt and title attributes of the picture,
// so they must stay free of markup characters and quotes.
const QString kMapPagesOn = QStringLiteral("Orte, an denen Personen vorkommen");
const QString kMapPagesOb = QStringLiteral("Orte mit Beschreibungen");

// Only "ob" selects the descriptions; every other prefix falls back to the wording for places with
// persons.
QString mapPagesText(const QString& prefix) { return prefix == QLatin1String("ob") ? kMapPagesOb : kMapPagesOn; }

QString mapPagesIndexTitle(const QString& prefix) {
    return prefix == QLatin1String("ob") ? QStringLiteral("OBKarten: Orte mit Beschreibungen")
                                         : QStringLiteral("ONKarten: Orte, an denen Personen vorkommen");
}

// An empty folder stays empty instead of becoming "/", so that the page writer can still recognise
// a missing maps folder and skip its maps.
QString mapPagesWithSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

// A coordinate of exactly 0 counts as missing. On a picture 100 pixels wide the accepted x values
// are 1 to 98; 0 and 99 are the border columns.
bool MapAreaInside(double lon, double lat, QPoint px, QSize picture) {
    return lon != 0 && lat != 0 && px.x() > 0 && px.y() > 0 && px.x() < picture.width() - 1 &&
           px.y() < picture.height() - 1;
}

// The lower limit keeps small marks clickable: a point size of 20 gives radius 10, while 5 would
// give 2 and is raised to 4.
int MapAreaRadius(int pointSize) { return std::max(4, pointSize / 2); }

// Walks the whole table once and turns each usable row into one finished HTML line. Rows are
// merged by place only when `linked` is true; otherwise the table keeps its current order and
// every row with a usable position gives a line of its own.
QStringList MapAreaLines(db::Table& places, const maps::RasterMap& map, bool toDescriptions, bool linked) {
    QStringList lines;
    if (!places.isActive())
        places.open();
    if (!places.hasField(QString(mpo::gLaenge)))
        return lines;
    // Skipping repeated places compares a row only with the one before it, so rows of the same
    // place have to be neighbours.
    if (linked)
        places.setIndexFieldNames(QStringLiteral("Ort;PLZ;Name"));
    const int radius = MapAreaRadius(map.display.PointSize);
    const QSize picture(map.width(), map.height());
    // A key contains the separator \x1f, so this start value can never equal one and the first row
    // is never skipped.
    QString previous = QStringLiteral("$$$$");
    for (places.first(); !places.eof(); places.next()) {
        const QString ort = places.value(mpf::Ort).toString();
        const QString key = ort + u'\x1f' + places.value(mpf::PLZ).toString();
        // Each place once, from its first row, whose number the list pages carry as anchor.
        if (linked && key == previous)
            continue;
        // Remembered before the coordinates are checked: if the first row of a place has none, its
        // later rows are not tried in its stead.
        previous = key;
        double lon = 0, lat = 0;
        if (!maps::ParseCoordinate(places.value(QString(mpo::gLaenge)).toString(), lon) ||
            !maps::ParseCoordinate(places.value(QString(mpo::gBreite)).toString(), lat))
            continue;
        const QPoint px = map.net.GeoToPixel(lon, lat);
        if (!MapAreaInside(lon, lat, px, picture))
            continue;
        QString area = QStringLiteral("<area shape=\"circle\" coords=\"%1,%2,%3\"").arg(px.x()).arg(px.y()).arg(radius);
        if (linked) {
            // A negative file number is raised to 0, so the link then names the list page with
            // number 0.
            const int fileNr = std::max(0, places.value(mpf::FileNr).toInt());
            const int num = places.value(mpf::Num).toInt();
            area += QStringLiteral(" href=\"") +
                    PageFileName(toDescriptions ? QStringLiteral("bon") : QStringLiteral("o"), fileNr) +
                    QStringLiteral("#r") + QString::number(num) + u'"';
        }
        const QString name = EscapeAttribute(ort);
        area += QStringLiteral(" alt=\"") + name + QStringLiteral("\" title=\"") + name + QStringLiteral("\">");
        lines << area;
    }
    return lines;
}

// Works from the end and stops at the first other character, so digits inside a name survive. A
// text of digits and dashes alone comes back empty.
QString StripTrailingNumber(const QString& text) {
    QString t = text;
    while (!t.isEmpty() && (t.back() == u'-' || t.back().isDigit()))
        t.chop(1);
    return t;
}

// Handles each map on its own: a failure is noted in the result and the loop goes on with the next
// one. The index page is written last because it needs the collected page names and whether any
// map was drawn.
MapPagesResult WriteMapPages(PageFrame& frame, db::Table& places, const QString& name, const MapSeries& series,
                             const maps::MapDisplaySettings& display) {
    MapPagesResult result;
    const QString prefix = name.toLower().left(2);
    const QString text = mapPagesText(prefix);
    // The map of the map window steps in only when the series names none.
    QStringList list = series.maps;
    if (list.isEmpty() && !series.currentMap.trimmed().isEmpty())
        list << series.currentMap.trimmed();
    const QString folder = mapPagesWithSlash(series.mapsFolder);
    const SiteFolders& site = frame.folders();
    frame.copyAsset(QStringLiteral("pfeil.gif"), site.images);
    if (!places.isActive())
        places.open();
    for (const QString& entry : list) {
        // A series entry is a name inside the maps folder; anything reaching out of it is
        // not read.
        const QString mapFile = SafeFileName(entry.trimmed());
        if (mapFile.isEmpty() || folder.isEmpty())
            continue;
        const QString mapPath = folder + mapFile;
        maps::RasterMap map;
        map.display = display;
        bool drawn = false;
        QStringList areas;
        if (map.LoadMap(mapPath) != maps::RasterMap::LoadResult::Loaded) {
            result.missing << mapFile;
        } else if (!QFileInfo::exists(folder + QFileInfo(mapFile).completeBaseName() + QStringLiteral(".txt"))) {
            // Without its reference points the map's coordinates are guesses: a place drawn
            // there would stand in the wrong spot.
            result.uncalibrated << mapFile;
        } else if (series.drawPlaces) {
            // Counts the places that Lage reports with 0 as drawn. With none the picture is not
            // saved and the page gets the note instead.
            int placed = 0;
            QString previous;
            places.setIndexFieldNames(QStringLiteral("Ort;PLZ;Name"));
            for (places.first(); !places.eof(); places.next()) {
                const QString ort = places.value(mpf::Ort).toString();
                // The separator keeps town and postcode apart, so that "A" with "BC" and "AB" with
                // "C" remain two places.
                const QString key = ort + u'\x1f' + places.value(mpf::PLZ).toString();
                if (key == previous)
                    continue;
                previous = key;
                if (map.Lage(places.value(QString(mpo::gLaenge)).toString(), places.value(QString(mpo::gBreite)).toString(), ort,
                             false) == 0)
                    ++placed;
            }
            // The theme prefix in the picture name keeps the pictures of the two themes apart in
            // the shared images folder. The areas are built only after a successful save, so no
            // image map refers to an absent picture.
            if (placed > 0 && map.SaveMapAs(site.images + prefix + mapFile, false)) {
                drawn = true;
                areas = MapAreaLines(places, map, prefix == QLatin1String("ob"));
            }
        }
        result.anyMap = result.anyMap || drawn;
        // "Terland-2.jpg" in theme "onkarte" gives the page "onTerland-2.htm"; the name is cut at
        // its first dot.
        const QString page = prefix + mapFile.section(u'.', 0, 0) + QStringLiteral(".htm");
        // Maps that differ only in their extension share a page name, which the index must list
        // once.
        if (!result.pages.contains(page))
            result.pages << page;
        if (!frame.WriteHtmlHead(0, page, QStringLiteral("Karte")))
            continue;
        frame.copyAsset(QStringLiteral("vlnanzort.js"), site.html);
        frame.line(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\" src=\"vlnanzort.js\"></script>"));
        frame.line(QStringLiteral("</head>"));
        frame.line(QStringLiteral("<body bgcolor=\"#FFFFE0\" onload=\"javascript:vlnsp_getareas()\">"));
        frame.line(QStringLiteral("<h2 align=\"left\">&nbsp;") + text + QStringLiteral("</h2>"));
        frame.line(QStringLiteral("<div align=\"left\">"));
        frame.line(QStringLiteral(" <div style=\"position:relative; left:10px\">"));
        // The usemap value has to match the name of the map element written further down, or the
        // circles have no effect.
        if (drawn)
            frame.line(QStringLiteral(" <img src=\"images/") + EscapeAttribute(prefix + mapFile) + QStringLiteral("\" alt=\"") +
                       text + QStringLiteral("\" title=\"") + text + QStringLiteral("\" border=\"1\" usemap=\"#karte\">"));
        frame.line(QStringLiteral(" <form action=\"\">"));
        frame.line(QStringLiteral(" <p><select size=\"1\" id=\"Ausw\" name=\"Auswahl\" onchange=\"javaScript:vlnsp_show(this)\">"));
        // Only this placeholder is written here; the place entries are left to the script, which
        // is why the hints on the index page explain an empty list by JavaScript being off.
        frame.line(QStringLiteral(" <option value=\"-100,-100,0\">(Ort ausw&auml;hlen)</option>"));
        frame.line(QStringLiteral(" </select></p>"));
        frame.line(QStringLiteral(" </form>"));
        // The arrow starts 100 pixels left of its container and so stays off the picture until a
        // place is chosen.
        frame.line(QStringLiteral("  <div id=\"pfeil\" style=\"position:absolute; top:0px; left:-100px\">"));
        frame.line(QStringLiteral("  <img src=\"images/pfeil.gif\" alt=\"Zeiger\" title=\"Zeiger\">"));
        frame.line(QStringLiteral("  </div>"));
        frame.line(QStringLiteral(" </div>"));
        frame.line(QStringLiteral("</div>"));
        if (drawn) {
            frame.line(QStringLiteral("<map name=\"karte\">"));
            for (const QString& a : areas)
                frame.line(a);
            frame.line(QStringLiteral("</map>"));
        } else {
            frame.line(QStringLiteral("<p align=\"center\">"));
            frame.line(QStringLiteral("Mangels Daten konnte keine Karte erstellt werden!"));
            frame.line(QStringLiteral("</p>"));
        }
        frame.line(QStringLiteral("<hr>"));
        frame.WriteHtmlFooter(FootStamp | FootMenu);
    }
    WriteMapIndexPage(frame, name, result.pages, result.anyMap);
    return result;
}

bool WriteMapIndexPage(PageFrame& frame, const QString& name, const QStringList& pages, bool anyMap) {
    const QString prefix = name.toLower().left(2);
    const bool frames = frame.settings().frames;
    if (!frame.WriteHtmlHead(frames ? HeadJumpMarks : HeadEnd, prefix + QStringLiteral("kartenindex.htm"),
                             mapPagesIndexTitle(prefix)))
        return false;
    if (frames) {
        WriteFirstLinkMenuHead(frame);
    }
    frame.line(QStringLiteral(">"));
    frame.WritePageHeading(EscapeText(mapPagesIndexTitle(prefix)));
    // Without a single drawn map the list stays empty even though pages were written. With at
    // least one, all pages are linked, including those that carry only the note.
    const qsizetype count = anyMap ? pages.size() : 0;
    for (qsizetype k = 0; k < count; ++k) {
        // The page file is written in lower case without blanks; the link text keeps the map's name.
        const QString page = pages.at(k).toLower().remove(u' ');
        // "onTerland-2.htm" loses its prefix, its extension and its number and is shown as
        // "Terland"; numbered maps of one name therefore share the same link text.
        const QString text = EscapeText(StripTrailingNumber(pages.at(k).mid(2).section(u'.', 0, 0)));
        frame.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt; line-height:1.5em\"><font size=\"3\">"));
        // With frames the map opens in the frame "right" beside the index, and each link gets its
        // own jump mark, from k0 upwards.
        if (frames)
            frame.line(QStringLiteral("<span><a href=\"") + EscapeAttribute(page) + QStringLiteral("\" target=\"right\"") +
                       JumpTargetAttrs(QStringLiteral("k") + QString::number(k)) + u'>' + text +
                       QStringLiteral("</a></span><br>"));
        else
            frame.line(QStringLiteral("<span><a href=\"") + EscapeAttribute(page) + QStringLiteral("\">") + text +
                       QStringLiteral("</a></span><br>"));
        frame.line(QStringLiteral("</font></p>"));
    }
    frame.line(count == 1 ? QStringLiteral("<hr><em>1 Karte</em>")
                          : QStringLiteral("<hr><em>") + QString::number(count) + QStringLiteral(" Karten</em>"));
    if (count > 0) {
        frame.line(QStringLiteral("<br>"));
        frame.line(QStringLiteral("<div style=\"font-size:0.8em\">"));
        frame.line(QStringLiteral("<b>Hinweise:</b>"));
        QString hint = QStringLiteral("Wenn Sie den Mauszeiger auf eine Ortsmarke legen, verformt er sich "
                                      "zu einer Hand und für einige Sekunden wird in einem Hinweisfenster "
                                      "der zugehörige Ortsname angezeigt.");
        frame.line(EscapeText(hint) + QStringLiteral("<br>"));
        hint = QStringLiteral("Klicken Sie auf die Ortsmarke, wird zum zugehörigen Eintrag ");
        hint += prefix == QLatin1String("ob")
                    ? QStringLiteral("in den Ortsbeschreibungen gewechselt.")
                    : QStringLiteral("in der Orte/Namen-Tabelle gewechselt, "
                                     " wo Sie die an diesem Ort auftretenden Familiennamen ersehen können.");
        frame.line(EscapeText(hint) + QStringLiteral("<br>"));
        frame.line(EscapeText(QStringLiteral("Wenn Sie aus der Auswahlliste unter der Landkarte einen Ort auswählen, "
                                             "wird seine Lage auf der Karte durch einen Pfeil markiert.")) +
                   QStringLiteral("<br>"));
        frame.line(EscapeText(QStringLiteral("Wenn die Auswahlliste leer ist, ist im Browser javaScript nicht aktiviert.")));
        frame.line(QStringLiteral("</div>"));
    } else {
        frame.line(QStringLiteral("<hr> Mangels Daten konnten keine Karten erstellt werden!"));
    }
    frame.WriteHtmlFooter(frames ? FootNoFramesMenu : (FootRule | FootStamp | FootMenu));
    return frame.failures() == 0;
}

}  // namespace html
