/*
 * Sends heading, picture link and date in reading order through the callbacks of a sink, which has
 * to be opened before the first write and closed after the last.
 */
#include "maps/mapreport.h"

#include "common/dates.h"
#include "common/fileservices.h"
#include "common/rtftext.h"
#include "common/showmessage.h"
#include "maps/rastermap.h"
#include "platform/interaction/interaction.h"

#include <QDir>

namespace maps {

bool WriteMapReport(RasterMap& map, const MapReportSink& sink) {
    if (!sink.open || !sink.open())
        return false;
    QString title = QStringLiteral("Anwenderkarte");
    ui::interaction().inputText(QStringLiteral("Landkarten-Ausgabe"), QStringLiteral("Geben Sie die Überschrift ein:"),
                                title);
    sink.write(sink.headingStyle() + QStringLiteral("\\qc\\widctlpar ") + sink.escape(title) + sink.bodyStyle() +
               QStringLiteral("\\par "));
    const QString folder = sink.outputDir();
    const QString name = UniqueFileName(folder, QStringLiteral("AnwKarte.jpg"), true);
    // The picture is saved before the line that links it is written. An empty name skips the save,
    // and a failed point or settings file counts as a failed save too, so the report then closes
    // without a picture.
    const bool saved = !name.isEmpty() && map.SaveMapAs(QDir(folder).filePath(name), true);
    if (saved)
        sink.write(RtfIncludePicture(folder, name));
    else
        ShowMessageKind(QStringLiteral("Datei ") + QDir(folder).filePath(QStringLiteral("AnwKarte.jpg")) +
                            QStringLiteral(" kann nicht geschrieben werden!"),
                        2);
    sink.write(QStringLiteral("\\par \\par ") + TodayText());
    sink.close();
    return saved;
}

}  // namespace maps
