#pragma once
// Collecting one person into the life-data statistics: the person's ages, marriages,
// partners' dates and children are counted into the tables of the run (when they are
// active) and written as short summary lines of at most 90 characters ("a=72.50 oo=24.10
// d=-2.31 aek=25.80 1.K=1.20 ..."), which the person-data report and the family analysis
// print.
//
// Marriages are followed through both spouses. Values a couple shares (the marriage month,
// the intervals between the children, the births per marriage) are counted from one side
// only: the husband, or the wife when the marriage has no recorded husband. The ages at the
// last child and the duration of the marriage are counted from the husband alone.
//
// The collector reads persons through the database's privacy filter: a person it may not
// show gives no lines and no counts, and a hidden partner or child gives no dates.

#include "reports/statistics/lifedatatables.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace familydb { class FamilyDatabase; }

namespace reports {

class SubjectStatistics;

class LifeDataCollector {
public:
    // `subjects` may be null (the family analysis counts no subjects).
    LifeDataCollector(familydb::FamilyDatabase& db, LifeDataTables& tables, SubjectStatistics* subjects = nullptr);
    ~LifeDataCollector();
    LifeDataCollector(const LifeDataCollector&) = delete;
    LifeDataCollector& operator=(const LifeDataCollector&) = delete;

    // Collects person pn; false when the person is absent or may not be shown. The summary
    // lines are in LifeDataLines afterwards. While the tables are active (a statistics run)
    // the collector reads Ahnen.db and Ehen.db once, whole, at its first person (the
    // children of a marriage are then found among the persons read) and leaves the
    // database's person record where it stands; otherwise it reads the persons it meets one
    // by one and moves that record.
    bool CollectLifeData(int pn);
    // The years of the stored birth, baptism, death and burial dates of pn (in that order,
    // 0 where a date or its year is missing) when pn is there and the privacy filter shows
    // pn; false otherwise.
    bool ShownStoredYears(int pn, int years[4]);
    QStringList LifeDataLines;

    // True on the first collection of an ancestor run: the children's given names are then
    // counted when the settings ask for it.
    bool AncestorStatisticsRun = false;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A date of the tables as a ten-character display field with the qualifier letter (lower
// case) over the day, as the date-value routines read it. Person dates come as keys
// ("1850.05.01", "1993.  .  "), union dates as typed ("01.05.1850", "  .  .1993", "1850").
QString LifeDateField(const QString& value, const QString& qualifier);

// The Roman numeral of n (1 -> "I", 12 -> "XII"); empty for n < 1.
QString RomanNumeral(int n);

}  // namespace reports
