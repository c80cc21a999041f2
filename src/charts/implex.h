#pragma once
// Implex: a person who stands more than once among a proband's ancestors (a multiple
// ancestor) closes a loop; two lines of descent run down from that ancestor to the
// descendant in whom they meet, whose parents are related. This file finds the loops in a
// numbering of the ancestors, reduces them to the nearest common ancestors (path pairs) and
// computes, per meeting descendant m, the relationship of m's parents:
//   b(m) = sum over the pairs meeting in m of 2^-gb,  g_b(m) = -log2 b(m),
// and writes the reports "Ahnengleichheit", "Mehrfach-Ahn", "Abstammungslinie" and the
// "Gonosomen-Vererbungsliste" into the open report file inside the analysis frame.
//
// The numbering of a proband is kept in memory: an implex-heavy pedigree has far more
// places than persons, so the walk stops at a stated number of places (ImplexPlaceLimit)
// with a message, shows progress and can be cancelled; no work table is written.

#include "charts/analysisframe.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <tuple>

namespace familydb { class FamilyDatabase; }
namespace lists { struct AppendixInput; }
namespace reports { class ReportOutput; }
namespace ui { class Interaction; }

namespace charts {

inline constexpr qint64 ImplexPlaceLimit = 2'000'000;
// A report whose descent lines would fill more pages than this asks first: a user who wants
// the measures of a pedigree rarely wants hundreds of pages of number pairs with them.
inline constexpr int ImplexPagesAsked = 100;
inline constexpr int ImplexLinesPerPage = 48;
// The longest table of descent lines "Mehrfach-Ahn" writes before it says where it stopped.
inline constexpr int MultipleAncestorTableRows = 250;
inline constexpr int ImplexGenerations = 53;
inline constexpr int ReportKindImplex = 7;
inline constexpr int ReportKindMultipleAncestor = 71;
inline constexpr int ReportKindDescentLine = 10;
inline constexpr int ReportKindGonosomes = 9;
inline constexpr int ReportKindSynopsis = 6;

// The generation of a number (1 for the proband's 1) and its place within the generation
// from the father's side (0) to the mother's (just below 1).
int KekGeneration(double k);
double KekPosition(double k);

// The ancestors of a proband numbered from a start number x (father 2k, mother 2k + 1).
class ImplexNumbering {
public:
    struct Control {
        std::function<void(qint64 places)> progress;  // now and then during the walk
        std::function<bool()> cancelRequested;
        qint64 placeLimit = ImplexPlaceLimit;
        int pagesAsked = ImplexPagesAsked;  // longer descent lines ask the user first
    };
    // Walks `generations` generations from pn; false when the limit or a cancel stopped it.
    bool build(familydb::FamilyDatabase& db, int pn, int generations, double x, const Control& control);
    // For tests and the main Kekule table: numbers given directly.
    void add(double k, int pn);

    int personAt(double k) const { return byNumber_.value(k, 0); }
    QList<double> numbersOf(int pn) const;  // ascending
    QList<int> persons() const { return byPerson_.keys(); }
    qint64 places() const { return qint64(byNumber_.size()); }
    bool cut() const { return cut_; }
    bool cancelled() const { return cancelled_; }

private:
    QHash<double, int> byNumber_;
    QHash<int, QList<double>> byPerson_;
    bool cut_ = false;
    bool cancelled_ = false;
};

// One row of the path-pair table: in primary order by (gNachf, vAhn, mAhn, gAhn1, gAhn2).
struct ImplexPair {
    double descendant = 0;  // gNachf
    double first = 0;       // vAhn
    double second = 0;      // mAhn
    double ancestor1 = 0;   // gAhn1
    double ancestor2 = 0;   // gAhn2
    int gb = 0;
    auto key() const { return std::tie(descendant, first, second, ancestor1, ancestor2); }
};
using ImplexPairTable = std::map<std::tuple<double, double, double, double, double>, ImplexPair>;

// Adds the pairs among the first c numbers of one ancestor. `personAt` names the person of a
// number (0 none). Pairs whose lines do not part (one number continues the other) are left out.
void FillPathPairTable(ImplexPairTable& table, const QList<double>& numbers, int c,
                       const std::function<int(double)>& personAt);
// Drops the rows of remoter common ancestors of a couple that already closes the loop.
void FilterPathPairs(ImplexPairTable& table);

struct ParentsKinship {
    double descendant = 0;
    double b = 0;
    double gb = 0;  // g_b; 0 when b is 0
};
QList<ParentsKinship> ComputeParentsKinship(const ImplexPairTable& table);
// "0,125" and "3,00" as the reports write them.
QString FormatKinshipB(double b);
QString FormatKinshipGb(double gb);

// The lines the descent lines of the pairs among the first c numbers of one ancestor take in
// the report (per case its head, its pair lines and its closing line), and the pages of a
// number of lines.
qint64 DescentLineRows(const QList<double>& numbers, int c);
qint64 ImplexPages(qint64 lines);

// TFSyn.WriteImplexReport: "Ahnengleichheit" of person pn from the start number x (0: 1).
// False when the walk was cancelled (the report then ends with a line that says so). When
// the descent lines would take more than control.pagesAsked pages the user is asked; "Nein"
// leaves them out and keeps the sibling list and the parents' kinship.
bool WriteImplexReport(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui, int pn,
                       double x, const ImplexNumbering::Control& control = {}, AnalysisReportFrame::Hooks hooks = {});
// TFSyn.WriteListImplexTables, the short-form list's "Geschwisterliste": the path pairs of the
// multiple ancestors of the list's work table (at most 12 numbers each) reduced to the nearest
// common ancestors, written as the list's sibling table, then the parents' kinship. Nothing
// when no pair is found. Registered with the lists (lists::ListImplexTables) at start.
void WriteListImplexTables(lists::AppendixInput in);
// TFSyn.WriteMultipleAncestorReport: person pn as multiple ancestor of the main proband,
// with its numbers in the main Kekule table.
void WriteMultipleAncestorReport(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui,
                                 int pn, AnalysisReportFrame::Hooks hooks = {});
// TFSyn.WriteDescentLine between two numbers of the main Kekule table; `offset` is the
// generation offset of the settings. False (nothing written) for numbers without an
// ancestor relation the report can show.
bool WriteDescentLine(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui, double a,
                      double b, int offset, AnalysisReportFrame::Hooks hooks = {});
// TFSyn.WriteGonosomeList: n generations (at most 9) from the number x (below 1: 1).
void WriteGonosomeList(familydb::FamilyDatabase& db, reports::ReportOutput& report, int pn, int n, double x,
                       AnalysisReportFrame::Hooks hooks = {});

// One generation of the gonosome list: code, share and number of each entry.
struct GonosomeEntry {
    QString code;
    double share = 0;
    double number = 0;
};
QList<QList<GonosomeEntry>> GonosomeGenerations(bool male, int n, double x);

}  // namespace charts
