/*
 * Writes the ancestor card list to a dBase file and then sets the same rows as an RTF table in the
 * open report. The rows are taken from the name-place run's table, and the report part uses the
 * file as read back, so both show the same content. Nothing is added to the report until the file
 * has been written and read successfully.
 */
#include "exchange/cardlist.h"

#include "exchange/nameperiods.h"
#include "exchange/placenames.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/guards.h"
#include "lists/dbffile.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/output/registers.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace exchange {

int CardColumnWeight(int fieldWidth) {
    int w = std::clamp(fieldWidth, 8, 30);
    // Makes the weights jump at the edges: 17 stays 17, 18 becomes 22, 25 becomes 22 and 26 stays
    // 26.
    if (fieldWidth >= 18 && fieldWidth <= 25) w = 22;
    return w;
}

int WriteAncestorCardList(familydb::FamilyDatabase& db, reports::ReportOutput& report, reports::ListAppendices& lists) {
    if (!familydb::rows::usable(lists.work().workTable()) || !report.isOpen()) return 0;
    familydb::FrozenDisplaysGuard frozen(db);
    NamePlaceRun run(db, report, lists);
    if (!run.table() || run.table()->isEmpty()) return 0;
    const QString folder = QFileInfo(report.OutputFileName()).absolutePath();
    const AKListeResult akliste = WriteAKListe(*run.table(), folder);
    QString reason = akliste.reason;
    lists::DbfTable written;
    // Either failure ends up in the same message, because the reading step replaces the reason
    // when it goes wrong.
    if (!akliste.written || !lists::ReadDbfTable(akliste.path, written, &reason)) {
        ui::interaction().showMessage(2, reason);
        return 0;
    }

    // The RTF table of the file as read back.
    QList<int> weights;
    // Fields that are not text count as width 6, which CardColumnWeight() raises to 8.
    for (const lists::DbfField& f : written.fields) weights << CardColumnWeight(f.type == 'C' ? f.length : 6);
    int sum = 0;
    for (int w : weights) sum += w;
    // Each column after the first takes 70 off the total: five columns leave 8860, which is then
    // shared out by weight.
    const double available = 9140.0 - 70.0 * written.fields.size() + 70.0;
    report.writeLine(QStringLiteral("\\pard \\par {\\b Ahnenkarteiliste}\\par \\par "));
    report.writeLine(reports::RtfTableRowDefinition(weights, sum > 0 ? available / sum : 0));
    report.writeLine(QStringLiteral("\\pard "));
    QString header = QStringLiteral("\\pard \\widctlpar \\intbl {\\b ");
    for (const lists::DbfField& f : written.fields) header += reports::RtfDataText(f.name) + QStringLiteral("\\cell ");
    report.writeLine(header);
    report.writeLine(QStringLiteral("\\row }"));
    for (const QStringList& row : written.rows) {
        QString line = QStringLiteral("\\pard \\widctlpar \\intbl ");
        for (const QString& v : row) line += reports::RtfDataText(v) + QStringLiteral("\\cell ");
        report.writeLine(line);
        report.writeLine(QStringLiteral("\\row "));
    }
    report.writeLine(QStringLiteral("\\pard \\par "));
    return int(written.rows.size());
}

}  // namespace exchange
