#pragma once
// The own-format export: a person circle with its marriages, life phases, media rows and
// connected persons copied into another database folder, in tables of the same names and
// fields (an auto-increment field becomes a plain number, so the numbers stay) without
// indexes. A link that leads out of the circle is cut (0); a connection to a person or a
// marriage outside the circle is left out. The godparent links between the circle's
// persons go into the folder's Paten.db as well, and the sources its rows cite into its
// Quellen.db, so that the folder brings along what its citations name. Headless: the
// exchange window's "Starten" of the own-format page runs it; tests and the benchmark call
// it directly.

#include <QString>
#include <QStringList>

#include <functional>

namespace familydb {
class FamilyDatabase;
class PersonCircle;
}  // namespace familydb

namespace exchange::transfer {

struct OwnExportOptions {
    bool signatureIsPN = false;  // "Feld 'Signatur' = PN": Signatur becomes "PN" + number
    bool copyMedia = false;      // "Mediendateien kopieren"
    QString researcher;          // the researcher's sign for persons without one
    // Folders searched (with their subfolders) for the media files named in the rows.
    QStringList mediaFolders;
};

struct OwnExportResult {
    enum Status { Written, Declined, Failed };
    Status status = Failed;
    int persons = 0;
    int marriages = 0;
    int lifePhases = 0;
    int mediaRows = 0;
    int connections = 0;
    int godparents = 0;    // rows of Paten.db
    int sources = 0;       // rows of Quellen.db: the sources the rows cite
    int mediaFiles = 0;    // media files copied
    QStringList missingMedia;  // named in a row but not found
    QString error;
};

// The folder of the copied media files beside the export folder: "<folder>-Dateien/".
QString OwnExportMediaFolder(const QString& exportDir);

OwnExportResult ExportOwnFormat(familydb::FamilyDatabase& db, familydb::PersonCircle& circle, const QString& exportDir,
                                const OwnExportOptions& options);

// The closing message of the exchange window.
QString OwnExportSummary(const OwnExportResult& r, const QString& exportDir);

}  // namespace exchange::transfer
