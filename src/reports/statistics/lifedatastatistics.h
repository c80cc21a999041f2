#pragma once
// The life-data statistics of a set of persons, in the least form the reports need: the
// persons' ages at death counted by decades of life, collected person by person and drawn
// as the diagram "Lebensalter" ("LD02A0.jpg", the picture the statistics report gathers).
// Only persons the privacy filter lets through are counted.

#include <QMap>
#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; }

namespace reports {

struct LifeDataCounts {
    int persons = 0;               // persons counted
    int withAge = 0;               // of them with birth (or baptism) and death (or burial) year
    QMap<int, int> ageByDecade;    // decade of life (0 = 0-9 years ...) -> persons
};

// Adds person pn (when it may be shown) to the counts.
void CollectLifeData(familydb::FamilyDatabase& db, int pn, LifeDataCounts& counts);
// The same, also giving the person's life-data lines for a person-data report (at most 90
// characters each, plain text): the age at death when it is known. Empty for a person who
// may not be shown.
QStringList CollectLifeDataLines(familydb::FamilyDatabase& db, int pn, LifeDataCounts& counts);

// The plot file of a statistics run: a title line, then one line per decade of life
// "decade<TAB>persons". False when it cannot be written.
bool WriteLifeDataPlotFile(const LifeDataCounts& counts, const QString& title, const QString& path);

// Draws the diagrams of the counts into `folder` (created when missing); false with the
// reason when a picture cannot be written.
bool WriteLifeDataDiagrams(const LifeDataCounts& counts, const QString& folder, QString* reason = nullptr);

}  // namespace reports
