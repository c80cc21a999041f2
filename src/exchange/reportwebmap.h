#pragma once

#include <QString>

namespace db {
class Table;
}
namespace reports {
class ReportOutput;
}

namespace exchange {

// With "bei GoogleMaps" checked: the web map of a report's place-name work table, written
// beside the report and opened for the user. Does nothing when the option is off.
void WriteReportWebMapIfWanted(reports::ReportOutput& report, db::Table& ortNamen, const QString& title);

}  // namespace exchange
