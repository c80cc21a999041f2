#pragma once
// The life-data statistics runs ("Statistik erstellen"): the father lines of the entries of
// the ancestor template, all descendants of a person (through the person circle) or the
// persons of a table are counted once each into the life-data statistics; with
// "Personendaten" every counted person is also printed in a report file of its own (report
// kind 11): the line with its number, name and life dates, its life-data lines, or
// "Ahnengleichheit, s.o." when it was met before, and its other Kekule numbers. The
// statistics end as a plot file and the diagram pictures in the folder "<name>_Statistik"
// of the database folder; the window that shows them is told through `showStatistics`.
// The family analysis of the synopsis is copied into a report by WriteFamilyAnalysis.
//
// Only persons the privacy filter admits are counted or printed.

#include "lists/ancestorlist.h"
#include "lists/itemprotocol.h"
#include "reports/statistics/lifedatastatistics.h"
#include "settings/optionids.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace lists {

using settings::options::PersStat;  // "Personendaten": print the persons
inline constexpr int ReportKindStatisticsPersons = 11;
inline constexpr int ReportKindFamilyAnalysis = 16;

struct StatisticsResult {
    QString title;     // the run's title for the statistics windows ("LV ...", "NF ...", a table)
    QString folder;    // where the plot file and the diagrams lie
    QString plotFile;
    reports::LifeDataCounts counts;
    bool ancestorRun = false;
};

class StatisticsLists {
public:
    explicit StatisticsLists(ListRun& run);
    ~StatisticsLists();
    StatisticsLists(const StatisticsLists&) = delete;
    StatisticsLists& operator=(const StatisticsLists&) = delete;

    // The name of the run's output files (person-data report, plot file, diagram folder).
    QString StatisticsName;
    // The boundary years of the statistics periods as the settings' grid holds them (the
    // grid's defaults when not set).
    QStringList PeriodBoundaries;
    // Shows the statistics windows with the results (not set: nothing is shown).
    std::function<void(const StatisticsResult&)> showStatistics;

    // The person line of pn under `number` and Kekule number k; counts the person's life
    // data the first time it is met.
    QString StatisticsPersonEntry(int pn, double number, double k);
    // The father line from pn upwards, number and Kekule number doubled per step.
    void WriteFatherLineStatistics(int pn, double number, double k);

    // The three runs. The template run takes the entries of the ancestor template.
    bool WriteAncestorStatistics(const QStringList& entries, const QString& templateName);
    bool WriteDescendantStatistics(int pn);
    bool WriteTableStatistics(const QString& tablePath);

    // The family-analysis memo lines into the open report (report kind 16), for person pn.
    void WriteFamilyAnalysis(const QStringList& memoLines, int pn);

    const StatisticsResult& result() const { return result_; }
    int counted() const { return int(counted_.size()); }

private:
    template <typename Walk> bool run(const QString& title, bool ancestorRun, Walk walk);
    bool printing() const;

    ListRun& run_;
    struct Impl;
    std::unique_ptr<Impl> d_;
    QSet<int> counted_;
    StatisticsResult result_;
};

// The title of a run: "LV " + the template name without extension; "NF " + family name +
// " *" + birth text with every "°" removed; or the table name without extension and a
// leading "@", trimmed.
QString AncestorStatisticsTitle(const QString& templateName);
QString DescendantStatisticsTitle(const QString& familyName, const QString& birthText);
QString TableStatisticsTitle(const QString& tableName);

// The menu items "Statistik erstellen" > "Vorfahren nach LV (Vaterstämme)", "alle
// Nachfahren", "nach Tabelle": the question about hidden persons, the question whether the
// lookup tables are in order ("Statistik-Erstellung nicht möglich!" on No), for the template
// run the question whether the template is one of father stems (unless its extension or
// "Art der Ahnenliste" says so), the table choice; then the run. `show` receives the result.
ItemResult RunAncestorStatisticsItem(ListRun& run, const QStringList& entries, const QString& templateName,
                                     const std::function<void(const StatisticsResult&)>& show);
ItemResult RunDescendantStatisticsItem(ListRun& run, int pn, const std::function<void(const StatisticsResult&)>& show);
ItemResult RunTableStatisticsItem(ListRun& run, const std::function<void(const StatisticsResult&)>& show);

// The split of a family-analysis memo line: up to 80 characters the whole line is the head;
// a longer line gives its first 20 characters as head and the rest as tail.
std::pair<QString, QString> SplitAnalysisLine(const QString& line);

}  // namespace lists
