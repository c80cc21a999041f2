#pragma once
// The predefined lists: a catalogue of ready-made queries shipped with the program
// (AF_Daten/AF_Listen/Listen.txt and one .sql file per list), each with up to four ":name"
// parameters and their defaults. A list runs on the main query; its result is shown in the
// main grid and written as an RTF table (report kind 19 portrait, 20 landscape).
//
// The catalogue is plain text so that it can ship in a read-only program folder; a line per
// list: FN <tab> Listenart <tab> Titel <tab> Datei <tab> Format <tab> Defaults <tab> Memo
// ("\n" in Memo is a line break; lines starting with "#" are comments).
//
// What a list file names is resolved, never pasted: "Orte.db" means the places table of the
// lookup folder and "Kekule.db" the current Kekule table (both mapped on the query, see
// db::Query::mapTable), "AYEAR" is the current year as a number, and the parameters are bound
// values. No typed text and no folder path becomes part of the statement's text.

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Query;
}
namespace familydb {
struct DatabaseState;
}
namespace reports {
class ReportOutput;
}
namespace ui {
class Interaction;
}

namespace search {

struct ListCatalogueEntry {
    int FN = 0;
    QString Listenart;  // name of the list, shown in the selection grid
    QString Titel;      // title of the report and name of the result
    QString Datei;      // the SQL file, in the catalogue's folder
    QString Format;     // "H": portrait (kind 19), else landscape (kind 20)
    QString Defaults;   // "I1900;SMeier;": type letter and default per parameter
    QString Memo;       // the description
};

struct ListParameter {
    QString name;
    QString defaultValue;
    bool integer = false;
};

// The folder of the shipped catalogue: programDir + "AF_Daten/AF_Listen/".
QString ListCatalogueFolder(const QString& programDir);
// Reads the catalogue (entries in FN order); empty with a reason when it cannot be read.
QList<ListCatalogueEntry> ReadListCatalogue(const QString& folder, QString* problem = nullptr);

// The defaults of `count` parameters: entries beyond the fourth are ignored; a parameter
// without an entry gets an empty default and is a text parameter.
QList<ListParameter> ParseDefaults(const QString& defaults, const QStringList& names);

// The report kind of an entry: 19 for "H" (any case), else 20.
int ListReportKind(const ListCatalogueEntry& entry);

// Loads the entry's statement into the query (closed and emptied first) with the
// substitutions described above; false with a German reason when the file cannot be read.
bool LoadListQuery(db::Query& query, const QString& catalogueFolder, const ListCatalogueEntry& entry,
                   const familydb::DatabaseState& state, const QString& todayText, QString* problem);

// Sets the parameters from the texts typed (an integer parameter needs a whole number);
// false with a German reason otherwise.
bool SetParameterValues(db::Query& query, const QList<ListParameter>& params, const QStringList& texts,
                        QString* problem);

// The question before a join on a large database: 0 none (no "JOIN", or 1000 persons or
// fewer), 1 "mehrere Minuten" (up to 4000), 2 "Minuten/Stunden".
int JoinWarningLevel(const QString& sql, int persons);
QString JoinWarningText(int level);

// "name = value" of each visible parameter, joined by four blanks.
QString ParameterLine(const QList<ListParameter>& params, const QStringList& texts);

// Whether a result column holds dates (its name contains "dat", a file name "Datei" aside).
bool IsDateColumn(const QString& column);
// The dates of a result table's date columns as a user reads them (ShownDate: "12.04.1998",
// "1816", nothing for an empty date), changed in place: for a copy that a list is written
// from, never for a table of the database.
void ShowDatesAsRead(const QString& tablePath);

// Writes the open query's result as an RTF table titled `title` with the parameter line
// below it, its dates as a user reads them: "Keine Ergebnismenge!" with the reason for an
// empty result, a question above 500 rows. The rows are copied once into a table in tempDir
// for the writer. True when a report was written.
bool WriteListReport(reports::ReportOutput& out, ui::Interaction& user, db::Query& query, const QString& title,
                     int kind, const QString& parameterLine, const QString& tempDir);

}  // namespace search
