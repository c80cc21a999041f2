/*
 * Turns the diagram pictures of a statistics folder into one report, split by the period years
 * kept in the settings. The menu command gets the folder from a file dialog and derives the title
 * from it, while the life-data path is handed both. Each then opens its own report output and
 * writes only if the expected report kind is open afterwards.
 */
#include "mainwindow/statisticsmenu.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/statistics/statisticsreport.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"

#include <QFileInfo>

namespace {

// The boundary years of the statistics periods as the settings' grid holds them (a faulty
// one is warned about by the check and kept as typed).
QStringList periodBoundaries() {
    if (SettingsDialog())
        SettingsDialog()->CheckPeriodGrid();
    const QStringList cells = settingslink::optionList(settings::options::PerGrid);
    // The row count is also capped by the cells present, so cells.at(i) stays in range: a count of
    // 10 with 5 cells gives 5 rows.
    const int rows = qBound(0, settingslink::optionInt(settings::options::PerCtr), int(std::min<qsizetype>(cells.size(), 8)));
    QStringList years;
    // Rows that do not yield a positive number are dropped, so the result can be shorter than the
    // row count.
    for (int i = 0; i < rows; ++i)
        if (StrToIntOrZero(cells.at(i).trimmed()) > 0)
            years << QString::number(StrToIntOrZero(cells.at(i).trimmed()));
    return years;
}

}  // namespace

QStringList StatisticsPeriodRows() {
    if (!SettingsDialog())
        return {};
    SettingsDialog()->CheckPeriodGrid();
    const int rows = qBound(0, settingslink::optionInt(settings::options::PerCtr), 8);
    // Unlike periodBoundaries, this keeps blank and faulty rows; mid() copes with a list shorter
    // than rows.
    return settingslink::optionList(settings::options::PerGrid).mid(0, rows);
}

void StatistikRTFAusgabe1Click(TFormA& main) {
    ui::Interaction& ui = ui::interaction();
    ui::FileChoice choice;
    choice.title = QStringLiteral("Verzeichnis der Statistik-Dateien definieren");
    choice.folder = settingslink::optionText(settings::options::JPGEdit);
    choice.proposedName = choice.folder + QStringLiteral("A.jpg");
    choice.filters = {QStringLiteral("Alle Dateien (*)")};
    const QString chosen = ui.chooseOpenFile(choice);
    if (chosen.isEmpty())
        return;
    // Only the folder of the chosen file counts: picking /stat/B.jpg gives "/stat/", as
    // absolutePath() leaves off the closing slash.
    const QString folder = QFileInfo(chosen).absolutePath() + QLatin1Char('/');
    const QString title = reports::StatisticsTitleFromFolder(folder);
    reports::ReportOutput out(main.database(), settingslink::einstOptions(), ui);
    out.OpenReportFile(title, 37);
    if (out.OpenReportKind() == 37)
        reports::WriteStatisticsRtf(out, title, folder, reports::StatisticsPeriodList(periodBoundaries()));
}

void WriteLifeDataReport(TFormA& main, const QString& title, const QString& folder) {
    ui::Interaction& ui = ui::interaction();
    reports::ReportOutput out(main.database(), settingslink::einstOptions(), ui);
    out.OpenReportFile(title, reports::StatisticsReportKind);
    // Without an open report of this kind nothing is written, and the user is told where the
    // pictures are instead.
    if (out.OpenReportKind() != reports::StatisticsReportKind) {
        ui.showMessage(1, QStringLiteral("Diagrammsatz Lebensdaten erstellt\r\n\r\nBilddateien in ") + folder);
        return;
    }
    reports::WriteStatisticsRtf(out, title, folder, reports::StatisticsPeriodList(periodBoundaries()));
}
