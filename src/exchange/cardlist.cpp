#include "exchange/cardlist.h"

#include "exchange/placenames.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/guards.h"
#include "lists/dbffile.h"
#include "places/placestring.h"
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
#include <QHash>
#include <QScopeGuard>

namespace exchange {

namespace {

struct Column {
    const char* source;  // field of OrtNamen.db
    const char* name;    // field of the dBase file
    char type;
    int length;
};

const Column kColumns[] = {
    {"Name", "NAME", 'C', 40},    {"Ort", "ORT", 'C', 60},         {"PLZ", "PLZ", 'C', 6},
    {"Foko-Id", "FOKO_ID", 'C', 16}, {"gLaenge", "GLAENGE", 'C', 10}, {"gBreite", "GBREITE", 'C', 10},
    {"Terr", "TERR", 'C', 15},    {"Nat", "NAT", 'C', 3},          {"Rel", "REL", 'C', 2},
    {"Art", "ART", 'C', 2},       {"Von", "VON", 'N', 6},          {"Bis", "BIS", 'N', 6},
    {"num", "NUM", 'N', 6},       {"FileNr", "FILENR", 'N', 6},
};

}  // namespace

int CardColumnWeight(int fieldWidth) {
    int w = std::clamp(fieldWidth, 8, 30);
    if (fieldWidth >= 18 && fieldWidth <= 25) w = 22;
    return w;
}

int WriteAncestorCardList(familydb::FamilyDatabase& db, reports::ReportOutput& report, reports::ListAppendices& lists) {
    db::Table* work = lists.work().workTable();
    if (!familydb::rows::usable(work) || !report.isOpen()) return 0;
    familydb::FrozenDisplaysGuard frozen(db);
    const int shownPN = db.state().CurrentPN;
    std::unique_ptr<db::Table> orte = OpenPlacesForReading(db);
    if (!orte) return 0;
    std::unique_ptr<db::Table> ortNamen = CreateOrtNamenTable(db);
    auto cleanUp = qScopeGuard([&] {
        try {
            const QString path = ortNamen->filePath();
            ortNamen->close();
            db::deleteTable(path);
        } catch (...) {
            // The table goes with the next report at the latest.
        }
        if (shownPN > 0) db.GoToPN(shownPN);
    });
    PersonPlaceChoice choice;
    choice.allUnions = report.options().checked(reports::options::mPart);
    choice.allPhases = report.options().checked(reports::options::mLP);
    CollectListPlaces(db, *orte, *ortNamen, *work, choice, true);
    DeleteShortPeriods(*ortNamen, report.options().number(reports::options::ZeitCtr2));
    const bool additions = report.options().checked(reports::options::mZus);

    lists::DbfTable table;
    for (const Column& c : kColumns) table.fields.append({QString::fromLatin1(c.name), c.type, c.length, 0});
    const qsizetype ortAt = 1, plzAt = 2, vonAt = 10, bisAt = 11, numAt = 12;
    QHash<QString, qsizetype> rowOf;  // name, place and postcode -> row of the table
    ortNamen->setIndexName(QString());
    for (ortNamen->first(); !ortNamen->eof(); ortNamen->next()) {
        if (ortNamen->fieldByName(QStringLiteral("Name")).asString().trimmed() == AnyName) continue;
        QStringList row;
        for (const Column& c : kColumns) {
            const db::Field fd = ortNamen->findField(QString::fromLatin1(c.source));
            row << (fd.isValid() ? fd.asString() : QString());
        }
        if (!additions) {
            // The place without its addition ("Berg/Kr. Nord" -> "Berg"); rows that now name
            // the same place merge: counts added, periods widened.
            const QString bare = places::ParsePlaceString(row.at(ortAt)).Ort.trimmed();
            if (!bare.isEmpty()) row[ortAt] = bare;
            const QString key = row.at(0) + u'\x01' + row.at(ortAt) + u'\x01' + row.at(plzAt);
            if (rowOf.contains(key)) {
                QStringList& kept = table.rows[rowOf.value(key)];
                const auto year = [](const QString& v) { return v.trimmed().toInt(); };
                if (year(row.at(vonAt)) > 0 && (year(kept.at(vonAt)) <= 0 || year(row.at(vonAt)) < year(kept.at(vonAt))))
                    kept[vonAt] = row.at(vonAt);
                if (year(row.at(bisAt)) > year(kept.at(bisAt))) kept[bisAt] = row.at(bisAt);
                kept[numAt] = QString::number(year(kept.at(numAt)) + year(row.at(numAt)));
                continue;
            }
            rowOf.insert(key, table.rows.size());
        }
        table.rows << row;
    }
    if (table.rows.isEmpty()) return 0;
    const QString folder = QFileInfo(report.OutputFileName()).absolutePath();
    const QString path = QDir(folder).filePath(CardListFileName);
    QString reason;
    lists::DbfTable written;
    if (!lists::WriteDbfTable(path, table, &reason, lists::DbfCodePage::Dos437) ||
        !lists::ReadDbfTable(path, written, &reason)) {
        ui::interaction().showMessage(2, reason);
        return 0;
    }

    // The RTF table of the file as read back.
    QList<int> weights;
    for (const lists::DbfField& f : written.fields) weights << CardColumnWeight(f.type == 'C' ? f.length : 6);
    int sum = 0;
    for (int w : weights) sum += w;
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
