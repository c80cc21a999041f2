#pragma once
// One GEDCOM export from the start button of the page "&GEDCOM-Format" to its summary: the
// privacy question, the researcher's name, the file choice, the person circle, the question
// about place coordinates, the writer and the closing counts. Headless: the window starts it
// with its page state, a test with a scripted user.

#include "exchange/exportoptions.h"
#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/personcircle.h"

#include <QString>
#include <QStringList>

namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb

namespace exchange {

struct GedcomExportRunResult {
    enum Status { Written, Stopped, Failed };
    Status status = Stopped;
    QString file;                            // the file chosen (empty when none)
    exchange::gedcom::GedcomExportCounts counts;
    QString summary;                         // the closing message of a written file
    QString error;                           // why a chosen file was not written
    QStringList missingMedia;                // media to be copied that were found nowhere
};

// The closing message: the counts, then "in Datei", the file and " geschrieben".
QString GedcomExportSummary(const exchange::gedcom::GedcomExportCounts& counts, const QString& file);

// The warning after a file written in ASCII or ANSI that could not hold every letter: how
// many were written as "?".
QString UnrepresentableLettersWarning(int letters, exchange::gedcom::ExportCharset charset);

// True when the places table of the lookup folder can hold coordinates (field "FOKO-Id").
bool PlacesTableHasCoordinates(const familydb::FamilyDatabase& db);

// The whole export for the circle of `circleOptions` around the current person. A researcher
// name missing on the contact page is asked for (the export stops only when the user
// cancels). The file dialog starts at `lastGedcomFile`, which takes the chosen file. The
// summary (or the error) is shown through the interaction seam and returned; letters the
// chosen 8-bit set cannot hold are counted and warned about after it.
GedcomExportRunResult RunGedcomExport(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                      const GedcomExportSettings& settings,
                                      const familydb::CircleOptions& circleOptions, QString& lastGedcomFile);

}  // namespace exchange
