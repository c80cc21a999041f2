/*
 * Turns the places of a table into map pictures beside the report and links them into it under one
 * shared heading. The settings are first gathered into a source; the appendix then resolves each
 * entry to a path inside the maps folder, has the map drawn and decides from the outcome whether
 * to write, report or skip. The table is walked again from its first row for each map that loads,
 * so its position is not kept.
 */
#include "lists/mapsappendix.h"

#include "common/fileservices.h"
#include "common/foldercontainment.h"
#include "common/showmessage.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "lists/listoptions.h"
#include "maps/mapoptions.h"
#include "maps/rastermap.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace lists {

namespace opt = lists::options;
namespace fo = fields::orte;

namespace {

// An empty folder stays empty instead of becoming "/", the root. The appendix relies on this when
// it tests for a maps folder that is not set.
QString withSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The places of the table as the map draws them: a place on consecutive rows once.
QList<maps::MapPlace> locatedPlaces(db::Table& table) {
    QList<maps::MapPlace> places;
    if (!table.isActive() || !table.hasField(QString(fo::gLaenge)) || !table.hasField(QString(fo::gBreite)))
        return places;
    // A start value unlike a place name, so that a first row with an empty name is still taken.
    // Only neighbours are compared: rows A, A, B, A give A, B, A, so the table should come sorted
    // by place if each is to appear once.
    QString previous = QStringLiteral("\x01");
    for (table.first(); !table.eof(); table.next()) {
        const QString name = table.value(QString(fo::Ort)).toString();
        if (name != previous)
            places.append({table.value(QString(fo::gLaenge)).toString(), table.value(QString(fo::gBreite)).toString(), name});
        previous = name;
    }
    return places;
}

// The picture name of the report file: its name with ".jpg", free in the report's folder.
QString pictureNameFor(const QString& reportFile) {
    // Only the last extension is dropped, so "Liste.neu.rtf" leads to "Liste.neu.jpg". The name is
    // asked for again before each map, when the picture of the map before is already saved, so one
    // run does not overwrite its own pictures.
    const QFileInfo info(reportFile);
    return UniqueFileName(info.path(), info.completeBaseName() + QStringLiteral(".jpg"), true);
}

}  // namespace

MapsAppendixSource MapsAppendixSourceFromSettings(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                                  const QStringList& templates) {
    MapsAppendixSource s;
    s.mapsFolder = withSlash(options.text(maps::options::MapEdit));
    s.templates = templates;
    const QString dbDir = db.state().DatabaseDir;
    // Without a database folder there is no "FKarte.ini" to read; the loaded map then stays empty
    // and the display settings keep their defaults.
    if (!dbDir.isEmpty()) {
        const maps::MapWindowSettings w =
            maps::ReadWindowSettings(QDir(dbDir).filePath(QStringLiteral("FKarte.ini")), dbDir);
        s.loadedMap = w.MapName;
        s.display = w.display;
    }
    return s;
}

QString MapCaptionName(const QString& templateName) {
    const QString base = QFileInfo(templateName).completeBaseName();
    qsizetype digit = 0;
    while (digit < base.size() && !base.at(digit).isDigit())
        ++digit;
    // With no digit in the name the search stops at its end and left() returns it whole. Position
    // 0 means a leading digit or an empty name, and cutting there would leave no caption.
    return digit == 0 ? base : base.left(digit);
}

MapOutcome MakeMapFromTemplate(const QString& mapPath, const maps::MapDisplaySettings& display, db::Table& table,
                               const QString& picturePath) {
    maps::RasterMap map;
    // The display settings are handed over before loading, as the ones meant for a map without
    // settings of its own.
    map.display = display;
    switch (map.LoadMap(mapPath)) {
    case maps::RasterMap::LoadResult::MissingPicture: return MapOutcome::MissingMap;
    case maps::RasterMap::LoadResult::DamagedPicture: return MapOutcome::DamagedMap;
    case maps::RasterMap::LoadResult::Loaded: break;
    }
    // What counts is the number of places drawn on this map, not the number of rows in the table;
    // at 0 no picture file is created.
    if (map.DrawPlaces(locatedPlaces(table)) == 0)
        return MapOutcome::NoPlaces;
    return map.SaveMapAs(picturePath, false) ? MapOutcome::Saved : MapOutcome::NotWritten;
}

int WriteMapsAppendix(reports::ReportOutput& report, const QString& title, db::Table& table,
                      const MapsAppendixSource& source) {
    if (!report.isOpen() || !report.options().checked(opt::mKarte))
        return 0;
    // Without a chosen series the loaded map serves for this run alone.
    QStringList series = source.templates;
    if (series.isEmpty() && !source.loadedMap.trimmed().isEmpty())
        series << source.loadedMap.trimmed();
    const QString folder = withSlash(source.mapsFolder);
    const QString reportFile = report.OutputFileName();
    const QString reportDir = QFileInfo(reportFile).path() + u'/';
    reports::PictureOptions pictures;
    pictures.numberedCaptions = report.options().checked(opt::mBilder);
    pictures.copyMedia = report.options().checked(opt::mMedFilesRTF);
    pictures.outputDir = reportDir;
    int made = 0;
    for (const QString& entry : series) {
        const QString name = entry.trimmed();
        if (name.isEmpty())
            continue;
        const QString mapPath = QDir::isAbsolutePath(name) ? QDir::cleanPath(name) : QDir::cleanPath(folder + name);
        // cleanPath has already folded any ".." when the path is tested: with the folder
        // "/k/Karten/" the entry "../x.jpg" becomes "/k/x.jpg" and is skipped. Absolute entries
        // pass the same test, and without a maps folder no entry is read at all.
        if (folder.isEmpty() || !IsInsideFolder(mapPath, folder, FolderItself::DoesNotCount, FolderLinks::AsWritten))
            continue;
        const QString pictureName = pictureNameFor(reportFile);
        if (pictureName.isEmpty())
            continue;
        const QString picturePath = reportDir + pictureName;
        MapOutcome outcome = MapOutcome::NotWritten;
        try {
            outcome = MakeMapFromTemplate(mapPath, source.display, table, picturePath);
        } catch (const std::exception&) {
            // A table that cannot be read draws nothing; the next map is tried.
            outcome = MapOutcome::NoPlaces;
        }
        // Each continue here goes on with the next map of the series; only Saved leaves the switch
        // by break and reaches the writing below.
        switch (outcome) {
        case MapOutcome::MissingMap:
            ShowMessageKind(QStringLiteral("Datei\r\n") + mapPath + QStringLiteral("\r\nexistiert nicht!"), 2);
            continue;
        case MapOutcome::DamagedMap:
            ShowMessageKind(QStringLiteral("Datei\r\n") + mapPath + QStringLiteral("\r\nist kein lesbares Bild!"), 2);
            continue;
        case MapOutcome::NotWritten:
            ShowMessageKind(QStringLiteral("Datei ") + picturePath + QStringLiteral(" kann nicht geschrieben werden!"), 2);
            continue;
        case MapOutcome::NoPlaces: continue;
        case MapOutcome::Saved: break;
        }
        // The heading waits for the first saved picture, so a run without pictures leaves no empty
        // page. The title is escaped here and in the captions and must therefore be passed as
        // plain text, not as RTF.
        if (made == 0)
            report.writeLine(QStringLiteral("\r\n\\par \\page\\pard") + report.styles.heading2 +
                             QStringLiteral("\\qc\\widctlpar Landkarten: ") + reports::RtfDataText(title) +
                             report.styles.body + QStringLiteral("\\par "));
        ++made;
        report.writeLine(reports::PictureParagraph(
            report.styles, pictures, picturePath, pictureName,
            QStringLiteral("Landkarte ") + reports::RtfDataText(MapCaptionName(name)) + QStringLiteral(": ") +
                reports::RtfDataText(title)));
    }
    return made;
}

}  // namespace lists
