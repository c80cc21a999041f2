#pragma once
// The life-data statistics of a set of persons, in the least form the reports need: the
// persons' ages at death counted by decades of life, collected person by person and drawn
// as the diagram "Lebensalter" ("LD02A0.jpg", the picture the statistics report gathers).
// Only persons the privacy filter lets through are counted.
//
// Besides, the run's full tables (LifeDataTables) are counted while they are active: a
// statistics run starts them with StartLifeData and ends them with FinishLifeData; a caller
// that only wants a person's summary lines leaves them inactive.

#include "reports/statistics/lifedatatables.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace familydb { class FamilyDatabase; }

namespace reports {

class LifeDataCollector;
class SubjectStatistics;

struct LifeDataCounts {
    int persons = 0;               // persons counted
    int withAge = 0;               // of them with birth (or baptism) and death (or burial) year
    QMap<int, int> ageByDecade;    // decade of life (0 = 0-9 years ...) -> persons
    LifeDataTables tables;         // the run's histograms, year table and time diagrams
    // The run's reader of persons, made at the first person and released by FinishLifeData.
    std::shared_ptr<LifeDataCollector> collector;
    // The run's subject counts (given names, occupations, causes of death, places); made by
    // StartLifeData.
    std::shared_ptr<SubjectStatistics> subjects;
    bool ancestorRun = false;
};

// Clears the counts and activates the tables for a statistics run.
void StartLifeData(LifeDataCounts& counts, const StatisticsSettings& settings, bool ancestorRun);
// After the last person: fills the time diagrams and releases the run's reader and the
// lookup tables.
void FinishLifeData(LifeDataCounts& counts);

// Adds person pn (when it may be shown) to the counts.
void CollectLifeData(familydb::FamilyDatabase& db, int pn, LifeDataCounts& counts);
// The same, also giving the person's life-data summary lines for a person-data report (at
// most 90 characters each, plain text: "a=72.50 oo=24.10 d=-2.31 ..."). Empty for a person
// who may not be shown.
QStringList CollectLifeDataLines(familydb::FamilyDatabase& db, int pn, LifeDataCounts& counts);

// The plot file of a statistics run: a title line, then one line per decade of life
// "decade<TAB>persons". False when it cannot be written.
bool WriteLifeDataPlotFile(const LifeDataCounts& counts, const QString& title, const QString& path);

// Draws the diagrams of the counts into `folder` (created when missing); false with the
// reason when a picture cannot be written.
bool WriteLifeDataDiagrams(const LifeDataCounts& counts, const QString& folder, QString* reason = nullptr);

}  // namespace reports
