#pragma once
// The drawn map as a report: a heading, the map picture saved beside the report (with its
// point file and settings file) and linked into it, and the date. The report file belongs to
// the report output of a later subsystem; it is reached through this sink.

#include <QString>
#include <functional>

namespace maps {

class RasterMap;

struct MapReportSink {
    // Opens the report of kind 39 ("AnwKarte", "_KARTE"); false when it is not open afterwards.
    std::function<bool()> open;
    std::function<QString()> outputDir;       // folder of the report, ending with "/"
    std::function<QString()> headingStyle;    // the heading-2 paragraph prefix
    std::function<QString()> bodyStyle;       // the body paragraph prefix
    std::function<void(const QString&)> write;      // a line of RTF the program built
    std::function<QString(const QString&)> escape;  // data text for RTF
    std::function<void()> close;              // closes the report (shown when automatic display is on)
};

// Asks for the title ("Landkarten-Ausgabe"), writes the report and saves the picture as
// "AnwKarte.jpg" (or a free numbered name) in the report's folder. False when the report
// was not opened or the picture could not be written (the report is closed either way).
bool WriteMapReport(RasterMap& map, const MapReportSink& sink);

}  // namespace maps
