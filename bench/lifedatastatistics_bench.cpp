// The life-data statistics over a whole generated database, and all its diagrams.
//
//   build/bench/lifedatastatistics_bench [persons ...]
//       for each size (default 10,000 and 100,000 persons) generates a database, collects
//       every person into the statistics tables and subjects as a statistics run does (one
//       reader for the run), and prints the processor time, the SQL statements per person and
//       a digest of all the counts (to compare two builds), beside two floors: one SQL
//       statement over Ahnen.db counting the births and deaths and summing the ages, and one
//       statement per table over every column the collection reads (the goal's floor);
//       then, for the first size, saves every diagram picture ("alle Diagramme" with the time
//       diagrams) and prints their number and the time, then the same for the subject charts.
#include "reportbench.h"

#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/readstatement.h"
#include "platform/db/statementcount.h"
#include "platform/db/tablefile.h"
#include "reports/statistics/lifedatadiagrams.h"
#include "reports/statistics/lifedatastatistics.h"
#include "reports/statistics/subjectcharts.h"

#include <QApplication>
#include <QCryptographicHash>

#include <cstdio>
#include "benchprogram.h"

namespace bench_lifedatastatistics_bench {

namespace f = familydb::fields;

// The floor of the collection: one pass of one statement over Ahnen.db giving the persons
// with a birth and with a death date and the sum of the years between them.
double printAggregateFloor(familydb::FamilyDatabase& database) {
    const QString birth = QStringLiteral("trim(") + db::quoteIdent(f::GebDat) + u')';
    const QString death = QStringLiteral("trim(") + db::quoteIdent(f::SterDat) + u')';
    const QString year = QStringLiteral("CAST(substr(%1, 1, 4) AS INTEGER)");
    const QString sql = QStringLiteral("SELECT sum(%1 <> ''), sum(%2 <> ''), sum(CASE WHEN %1 <> '' AND %2 <> '' THEN %4 - %3 END) "
                                       "FROM main.data")
                            .arg(birth, death, year.arg(birth), year.arg(death));
    db::resetStatementCount();
    const double start = reportbench::cpuNow();
    db::ReadStatement aggregate(*database.ATab, sql);
    db::ReadStatement::Run run(aggregate);
    if (!aggregate.step()) return 0;
    const double seconds = reportbench::cpuNow() - start;
    std::printf("floor, one statement over Ahnen.db: %.2f s (%lld statements), %lld births, %lld deaths, %lld years lived\n",
                seconds, static_cast<long long>(db::statementCount()), static_cast<long long>(aggregate.integer(0)),
                static_cast<long long>(aggregate.integer(1)), static_cast<long long>(aggregate.integer(2)));
    return seconds;
}

// The floor over the same columns: one statement per table the collection reads, each
// touching every value of every column the collection reads (the persons, the marriages, the
// life phases and the godparent links), summed inside SQLite.
double printSameColumnsFloor(familydb::FamilyDatabase& database) {
    struct TableColumns {
        db::Table* table;
        QStringList columns;
        QString where;
    };
    const TableColumns tables[] = {
        {database.ATab,
         {f::PN, f::Geschl, f::VName, f::GebDat, f::GD, f::SterDat, f::SD, f::Vater, f::Mutter, f::Signatur, f::VSig,
          f::Status, f::TodesUrs, f::GebOrt, f::SterOrt, f::Herkunft, f::TaufOrt, f::BestOrt, f::FName, f::TaufDat,
          f::BestDat},
         QString()},
        {database.ETab,
         {f::EN, f::PNM, f::PNF, f::V, f::Datum, f::ENrM, f::ENrF, f::MarriageKind, f::D, f::Ort, f::O, f::Text, f::Memo},
         QString()},
        {database.LTab, {f::PN, f::Art, f::Vorzug, f::Lebensph, f::Ort, f::Folge}, QString()},
        {database.VbTab, {f::PN, f::PNV, f::Art}, db::quoteIdent(f::Art) + QStringLiteral(" COLLATE VLN_DE = ?")},
    };
    double seconds = 0;
    qint64 rows = 0, characters = 0;
    db::resetStatementCount();
    for (const TableColumns& t : tables) {
        if (!familydb::rows::usable(t.table)) continue;
        QStringList sums;
        for (const QString& column : t.columns)
            if (t.table->hasField(column)) sums << QStringLiteral("coalesce(length(") + db::quoteIdent(column) + QStringLiteral("), 0)");
        const QString sql = QStringLiteral("SELECT count(*), sum(") + sums.join(QStringLiteral(" + ")) +
                            QStringLiteral(") FROM main.data") +
                            (t.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + t.where);
        const double start = reportbench::cpuNow();
        db::ReadStatement aggregate(*t.table, sql);
        db::ReadStatement::Run run(aggregate);
        if (!t.where.isEmpty()) aggregate.bind(1, familydb::kGodparentKind);
        if (!aggregate.step()) continue;
        seconds += reportbench::cpuNow() - start;
        rows += aggregate.integer(0);
        characters += aggregate.integer(1);
    }
    std::printf("floor over the same columns, one statement per table (persons, marriages, life phases, godparents): "
                "%.2f s (%lld statements), %lld rows, %lld characters\n",
                seconds, static_cast<long long>(db::statementCount()), static_cast<long long>(rows),
                static_cast<long long>(characters));
    return seconds;
}

int benchMain(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (const QString& a : app.arguments().mid(1))
        if (a.toInt() > 0) sizes << std::max(1000, a.toInt());
    if (sizes.isEmpty()) sizes = {10000, 100000};
    bool pictures = true;
    for (const int persons : sizes) {
        db::setStatementCounting(true);
        reportbench::GeneratedReportDatabase bench;
        if (!bench.open(persons, 72)) return 1;
        reports::StatisticsSettings settings;
        reports::LifeDataCounts counts;
        reports::StartLifeData(counts, settings, false);
        db::resetStatementCount();
        const double start = reportbench::cpuNow();
        int collected = 0;
        for (int pn = 1; pn <= bench.data.personCount(); ++pn) {
            reports::CollectLifeDataLines(bench.database, pn, counts);
            ++collected;
        }
        reports::FinishLifeData(counts);
        const double seconds = reportbench::cpuNow() - start;
        const qint64 statements = db::statementCount();
        std::printf("%d persons: collected in %.2f s, %.4f statements per person (%lld in all), %d with an age at "
                    "death\n",
                    collected, seconds, double(statements) / std::max(1, collected), static_cast<long long>(statements),
                    counts.withAge);
        // A digest of everything counted, to compare the results of two builds.
        QCryptographicHash digest(QCryptographicHash::Sha1);
        for (int period = 0; period < reports::LifeDataMaxPeriods; ++period)
            for (int k = 1; k <= reports::LifeDataSlotCount; ++k)
                for (int bin = 0; bin <= reports::LifeDataMaxBin; ++bin)
                    digest.addData(QByteArray::number(counts.tables.count(period, bin, k)) + ',');
        if (counts.subjects)
            for (const reports::SubjectRecord& record : reports::CopySubjectRecords(*counts.subjects))
                for (const QList<reports::SubjectEntry>& category : record.Categories)
                    for (const reports::SubjectEntry& e : category) {
                        digest.addData(e.Name.toUtf8());
                        for (int n : e.Mentions) digest.addData(QByteArray::number(n) + ',');
                        for (int n : e.Combined) digest.addData(QByteArray::number(n) + ',');
                    }
        std::printf("digest of the counts: %s\n", digest.result().toHex().constData());
        const double floor = printAggregateFloor(bench.database);
        const double sameColumns = printSameColumnsFloor(bench.database);
        std::printf("collection / floor over the same columns: %.1fx (goal <= 20); / the births and deaths alone: %.1fx\n",
                    sameColumns > 0 ? seconds / sameColumns : 0.0, floor > 0 ? seconds / floor : 0.0);
        if (!pictures) continue;
        pictures = false;
        const double drawStart = reportbench::cpuNow();
        QString reason;
        const QStringList written = reports::SaveAllDiagramPictures(
            counts.tables, QStringLiteral("Generiert"), true, bench.outputFolder() + QStringLiteral("Statistik/"),
            QString(), &reason);
        std::printf("alle Diagramme: %lld pictures in %.2f s%s%s\n", static_cast<long long>(written.size()),
                    reportbench::cpuNow() - drawStart, reason.isEmpty() ? "" : ", stopped: ", qPrintable(reason));
        if (counts.subjects) {
            const double subjectStart = reportbench::cpuNow();
            const reports::SubjectChartRun run = reports::SaveAllSubjectCharts(
                reports::CopySubjectRecords(*counts.subjects), counts.tables.PeriodCaptions(), QStringLiteral("Generiert"),
                bench.outputFolder() + QStringLiteral("Statistik/"), 0, nullptr);
            std::printf("alle Diagramme (Sachgebiete): %lld pictures in %.2f s%s%s\n",
                        static_cast<long long>(run.written.size()), reportbench::cpuNow() - subjectStart,
                        run.reason.isEmpty() ? "" : ", stopped: ", qPrintable(run.reason));
        }
    }
    return 0;
}

}  // namespace bench_lifedatastatistics_bench

VORLIND_BENCH_PROGRAM(lifedatastatistics_bench, bench_lifedatastatistics_bench::benchMain)
