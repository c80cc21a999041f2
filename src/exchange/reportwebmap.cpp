/*
 * Writes a web map page from a report's place-name table when the report options ask for it, and
 * opens that page outside the program.
 */
#include "exchange/reportwebmap.h"
#include "commonwin/externalfiles.h"
#include "lookup/windowservices.h"
#include "places/webmapfiles.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "settings/internetaddresses.h"

namespace exchange {

void WriteReportWebMapIfWanted(reports::ReportOutput& report, db::Table& ortNamen, const QString& title) {
    namespace opt = reports::options;
    if (!report.options().checked(opt::mGoogleM))
        return;
    // The installed address lookup is optional; without one the built-in default for the same
    // entry serves.
    const auto& address = lookup::windowServices().internetAddress;
    const QString page =
        places::WriteReportWebMap(ortNamen, title, report.OutputFileName(), report.options().checked(opt::mGMapStd),
                                  address ? address(6) : settings::DefaultInternetAddress(6));
    // An empty path means there is no page to open.
    if (!page.isEmpty())
        externalfiles::OpenFileExternally(page);
}

}  // namespace exchange
