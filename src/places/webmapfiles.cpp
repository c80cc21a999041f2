/*
 * Puts together the folder from which a web map page is opened: the generated script, the page
 * with its images, and the Leaflet library. WriteWebMap() saves the script, has CopyWebMapFiles()
 * and CopyLeaflet() place the rest beside it, and returns the path of the page, or an empty string
 * after telling the user about a failure. WriteReportWebMap() takes the same path for a report,
 * with a folder of its own next to the report file.
 */
#include "places/webmapfiles.h"

#include "familydb/programcontext.h"
#include "places/webmapscript.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace places {

// The path ends with a slash, which the functions below need because they append file names
// directly.
QString WebMapFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/AF_Daten/");
}

bool CopyLeaflet(const QString& folder, const QString& leafletFolder) {
    const QString src = leafletFolder.endsWith(u'/') ? leafletFolder : leafletFolder + u'/';
    // Without the main script nothing in the target is touched, so a copy from an earlier run
    // stays usable.
    if (!QFileInfo::exists(src + QStringLiteral("leaflet.js")))
        return false;
    QDir().mkpath(folder + QStringLiteral("images"));
    bool ok = true;
    for (const QString& name : {QStringLiteral("leaflet.js"), QStringLiteral("leaflet.css")}) {
        // QFile::copy() does not overwrite an existing file, so the old one has to go first.
        QFile::remove(folder + name);
        // The copy stands before "&& ok" so that it still runs after an earlier file has failed.
        ok = QFile::copy(src + name, folder + name) && ok;
    }
    const QDir images(src + QStringLiteral("images"));
    for (const QString& name : images.entryList(QDir::Files)) {
        QFile::remove(folder + QStringLiteral("images/") + name);
        ok = QFile::copy(images.filePath(name), folder + QStringLiteral("images/") + name) && ok;
    }
    return ok;
}

// The return value speaks only for the map page itself. A missing library or image does not make
// it false; the library's result is available through the optional pointer.
bool CopyWebMapFiles(const QString& folder, const QString& leafletFolder, bool* library) {
    QDir().mkpath(folder);
    const bool libraryCopied = CopyLeaflet(folder + QStringLiteral("leaflet/"), leafletFolder);
    if (library)
        *library = libraryCopied;
    bool pageCopied = false;
    for (const char* name : {"vln_g3map.htm", "Marker-Kreis.png", "marker.png", "Cluster.png", "googlemapshilfe.htm"}) {
        const QString from = Program().ProgramDir + QStringLiteral("AF_Daten/") + QLatin1String(name);
        const QString to = folder + QLatin1String(name);
        if (!QFile::exists(from))
            continue;
        // If source and target are the same file, removing the target would delete the source. A
        // target that does not exist yet has an empty canonical path and so does not match.
        if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath()) {
            pageCopied = pageCopied || QLatin1String(name) == kWebMapPage;
            continue;
        }
        QFile::remove(to);
        const bool ok = QFile::copy(from, to);
        if (QLatin1String(name) == kWebMapPage)
            pageCopied = ok;
    }
    return pageCopied;
}

QString WriteWebMap(const QStringList& scriptLines, const QString& folder) {
    const QString script = folder + kWebMapScript;
    if (!SaveWebMapScript(scriptLines, script)) {
        ui::interaction().showMessage(2, QStringLiteral("Schreibfehler: ") + script);
        return QString();
    }
    if (!CopyWebMapFiles(folder)) {
        ui::interaction().showMessage(2, QStringLiteral("Die Kartenseite ") + kWebMapPage +
                                             QStringLiteral(" fehlt oder kann nicht kopiert werden."));
        return QString();
    }
    return folder + kWebMapPage;
}

// The first match wins: a title with both "Personen" and "Beschreibungen" gives "vp".
QString ReportWebMapKind(const QString& title) {
    if (title.contains(QLatin1String("Personen")))
        return QStringLiteral("vp");
    if (title.contains(QLatin1String("FOKO")))
        return QStringLiteral("foko");
    if (title.contains(QLatin1String("Beschreibungen")))
        return QStringLiteral("ob");
    return QStringLiteral("on");
}

QString WriteReportWebMap(db::Table& ortNamen, const QString& title, const QString& reportFile, bool standardMarker,
                          const QString& govBase) {
    const QFileInfo report(reportFile);
    const QString reportName = report.completeBaseName();
    // A report "/docs/orte.html" whose title contains "Personen" gets the folder "/docs/orte_vp/".
    // The suffix keeps maps of different kinds for the same report apart.
    const QString folder = report.path() + u'/' + reportName + u'_' + ReportWebMapKind(title) + u'/';
    if (!QDir().mkpath(folder)) {
        ui::interaction().showMessage(2, QStringLiteral("Der Ordner ") + folder +
                                             QStringLiteral(" kann nicht angelegt werden."));
        return QString();
    }
    const OnTabScript script = OnTabToJsList(ortNamen, title + QStringLiteral(" (") + reportName + u')',
                                             folder + kWebMapScript, standardMarker, govBase);
    return WriteWebMap(script.lines, folder);
}

}  // namespace places
