/*
 * Counts persons one at a time and writes their ages at death, by decade of life, as a text table
 * or a bar picture. StartLifeData clears the counts and activates the tables, CollectLifeDataLines
 * handles each person, and FinishLifeData closes the run. The two writers read only the plain
 * counters and change nothing.
 */
#include "reports/statistics/lifedatastatistics.h"
#include "common/safefilewriter.h"

#include "familydb/familydatabase.h"
#include "reports/statistics/lifedatacollection.h"
#include "reports/statistics/statisticsreport.h"
#include "reports/statistics/subjectstatistics.h"

#include <QDir>

namespace reports {

void StartLifeData(LifeDataCounts& counts, const StatisticsSettings& settings, bool ancestorRun) {
    counts.persons = 0;
    counts.withAge = 0;
    counts.ageByDecade.clear();
    // Released before `subjects` is replaced below, because the collector was handed a bare
    // pointer to the old subject counts.
    counts.collector.reset();
    counts.ancestorRun = ancestorRun;
    counts.tables.InitStatistics(settings);
    counts.subjects = std::make_shared<SubjectStatistics>();
}

void FinishLifeData(LifeDataCounts& counts) {
    if (counts.tables.StatisticsActive) counts.tables.FillTimeDiagrams();
    counts.collector.reset();
    if (counts.subjects) counts.subjects->CloseLookupTables();
}

void CollectLifeData(familydb::FamilyDatabase& db, int pn, LifeDataCounts& counts) {
    CollectLifeDataLines(db, pn, counts);
}

QStringList CollectLifeDataLines(familydb::FamilyDatabase& db, int pn, LifeDataCounts& counts) {
    if (pn <= 0) return {};
    // The collector is made once and kept for the following persons. Without an active run no
    // lookup tables are opened.
    if (!counts.collector) {
        if (counts.subjects && counts.tables.StatisticsActive) counts.subjects->OpenLookupTables(db.state().LookupDir);
        counts.collector = std::make_shared<LifeDataCollector>(db, counts.tables, counts.subjects.get());
        counts.collector->AncestorStatisticsRun = counts.ancestorRun;
    }
    int years[4];  // of the birth, baptism, death, burial as stored
    if (!counts.collector->ShownStoredYears(pn, years)) return {};
    ++counts.persons;
    QStringList lines;
    if (counts.collector->CollectLifeData(pn)) lines = counts.collector->LifeDataLines;
    // A year of 0 means none is stored; baptism then stands in for birth, and burial for death.
    const int born = years[0] != 0 ? years[0] : years[1];
    const int died = years[2] != 0 ? years[2] : years[3];
    // Implausible spans still count in `persons` and still return their lines; they only stay out
    // of the ages. 1850 to 1923 gives 73, decade 7.
    if (born == 0 || died == 0 || died < born || died - born > 130) return lines;
    ++counts.withAge;
    ++counts.ageByDecade[(died - born) / 10];
    return lines;
}

bool WriteLifeDataPlotFile(const LifeDataCounts& counts, const QString& title, const QString& path) {
    SafeFileWriter file(path);
    if (!file.open()) return false;
    QByteArray out = title.toUtf8() + "\n";
    out += "Personen\t" + QByteArray::number(counts.persons) + "\n";
    for (auto it = counts.ageByDecade.cbegin(); it != counts.ageByDecade.cend(); ++it)
        out += QByteArray::number(it.key() * 10) + '\t' + QByteArray::number(it.value()) + '\n';
    file.write(out);
    return file.commit();
}

bool WriteLifeDataDiagrams(const LifeDataCounts& counts, const QString& folder, QString* reason) {
    if (!QDir().mkpath(folder)) {
        if (reason) *reason = folder + QStringLiteral(" kann nicht angelegt werden");
        return false;
    }
    QStringList labels;
    QList<double> values;
    const int last = counts.ageByDecade.isEmpty() ? 0 : counts.ageByDecade.lastKey();
    // Runs over the decades without persons too, so the bars have no gaps; value() gives 0 there.
    // An empty map draws the single bar 0-9.
    for (int d = 0; d <= last; ++d) {
        labels << QString::number(d * 10) + u'-' + QString::number(d * 10 + 9);
        values << counts.ageByDecade.value(d);
    }
    return SaveBarDiagram(QDir(folder).filePath(QStringLiteral("LD02A0.jpg")),
                          QStringLiteral("Lebensalter (") + QString::number(counts.withAge) + QStringLiteral(" Personen)"),
                          labels, values, 900, 500, 150, reason);
}

}  // namespace reports
