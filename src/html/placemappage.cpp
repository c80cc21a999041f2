/*
 * Turns the places of a table into pixel positions on a raster map and writes an HTML page with
 * the map picture and a circle area for each place that lies on it. The steps run in the order
 * table, picture, page, and a failure answers false at once, so the page is not written when its
 * picture could not be saved.
 */
#include "html/placemappage.h"
#include "common/safefilewriter.h"

#include "common/htmltext.h"
#include "common/showmessage.h"
#include "maps/rastermap.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"

#include <QFileInfo>

namespace html {

namespace fo = fields::orte;

bool WritePlaceMapPage(maps::RasterMap& map, const QString& pagePath, const QString& placesTablePath) {
    const QFileInfo page(pagePath);
    const QString pictureName = page.completeBaseName() + QStringLiteral(".jpg");
    const QString tableName = QFileInfo(placesTablePath).completeBaseName();
    QStringList areas;
    try {
        db::Table t;
        t.setDatabaseName(QFileInfo(placesTablePath).path());
        t.setTableName(QFileInfo(placesTablePath).fileName());
        t.setReadOnly(true);
        t.open();
        if (!t.hasField(fo::gLaenge)) {
            ShowMessageKind(QStringLiteral("Tabelle hat kein Feld gLaenge"), 2);
            return false;
        }
        // A point size of 20 gives 10; a size of 5 would give 2 and is raised to 4, so that the
        // circle can still be hit.
        const int radius = std::max(4, map.display.PointSize / 2);
        for (t.first(); !t.eof(); t.next()) {
            double lon = 0, lat = 0;
            if (!maps::ParseCoordinate(t.value(fo::gLaenge).toString(), lon) ||
                !maps::ParseCoordinate(t.value(fo::gBreite).toString(), lat))
                continue;
            const QPoint px = map.net.GeoToPixel(lon, lat);
            // The outermost pixels do not count as on the map: at a width of 800, x runs from 1 to
            // 798.
            if (px.x() <= 0 || px.y() <= 0 || px.x() >= map.width() - 1 || px.y() >= map.height() - 1)
                continue;
            const QString name = HtmlEscapeAttribute(t.value(fo::Ort).toString());
            // The name is filled in last, so a "%1" inside it is not taken for a placeholder.
            areas << QStringLiteral("<area shape=\"circle\" coords=\"%1,%2,%3\" alt=\"%4\" title=\"%4\">")
                         .arg(px.x())
                         .arg(px.y())
                         .arg(radius)
                         .arg(name);
        }
    } catch (const std::exception&) {
        ShowMessageKind(QStringLiteral("Tabelle kann nicht geöffnet werden"), 2);
        return false;
    }
    if (!map.SaveMapAs(page.path() + u'/' + pictureName, false))
        return false;
    const QString title = QStringLiteral("Orte aus ") + HtmlEscapeText(tableName);
    // The arg calls bind only to the literal before them, so percent signs in the title or picture
    // name stay untouched.
    QString text = QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>") + title +
                   QStringLiteral("</title>\n</head>\n<body>\n<h2>") + title + QStringLiteral("</h2>\n<img src=\"") +
                   HtmlEscapeAttribute(pictureName) +
                   QStringLiteral("\" usemap=\"#karte\" alt=\"Karte\" width=\"%1\" height=\"%2\">\n<map name=\"karte\">\n")
                       .arg(map.width())
                       .arg(map.height()) +
                   areas.join(u'\n') + QStringLiteral("\n</map>\n</body>\n</html>\n");
    SafeFileWriter f(pagePath);
    if (!f.open() || !f.write(text.toUtf8()) || !f.commit()) {
        ShowMessageKind(QStringLiteral("Datei ") + pagePath + QStringLiteral(" kann nicht geschrieben werden!"), 2);
        return false;
    }
    return true;
}

}  // namespace html
