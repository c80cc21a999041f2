#pragma once
// The kinship of two persons as the user sees it: the full text of the preview window
// "Verwandtschaftsbeziehung" (the words of the kinship search with both persons and the
// common ancestors), the report "Verwandtschaftslinien" with the lines from each common
// ancestor down to the two persons, and the ancestor numbering both of them and the
// kinship-lines chart walk. The words themselves come from reports/charts/kinship.h.
//
// The numbering lives in memory for one walk: no search table is written into the database
// folder, and two searches never share one.

#include "settings/optionids.h"
#include "charts/analysisframe.h"
#include "reports/charts/kinship.h"

#include <QHash>
#include <QString>

namespace familydb { class FamilyDatabase; class OptionSource; }
namespace reports { class ReportOutput; }
namespace ui { class Interaction; }

namespace charts {

inline constexpr int ReportKindKinshipLines = 35;

namespace kinshipoptions {
using settings::options::Gen1ctr;
using settings::options::Gen2ctr;
}  // namespace kinshipoptions

// The generations of the settings (5 to 53; 5 when unset).
int KinshipBloodGenerations(const familydb::OptionSource& options);
int KinshipInLawGenerations(const familydb::OptionSource& options);

// A person and its ancestors within a number of generations, numbered as in its own
// ancestor numbering (the person 1, the father of k 2k, the mother 2k + 1). Fathers are
// walked first; a person reached on several paths keeps the number of the first path, but
// every number names its person.
class KinshipTree {
public:
    void build(familydb::FamilyDatabase& db, int pn, int generations);
    bool contains(int pn) const { return byPerson_.contains(pn); }
    double numberOf(int pn) const;      // 0 when not in the tree
    int generationOf(int pn) const;     // 0 when not in the tree
    int personAt(double number) const;  // 0 when no person has the number

private:
    struct Row { int gen = 0; double kek = 0; };
    QHash<int, Row> byPerson_;
    QHash<double, int> byNumber_;
};

// TFSyn.CalcKinship: the header with both persons, the kinship words (or "nicht verwandt"),
// the spouse chain and the common ancestors of the lines other than parent and child, with
// the protected blank as a blank and "†..." removed. `result` receives the search's record.
QString CalcKinship(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int person1, int person2,
                    reports::charts::KinshipResult* result = nullptr);
// The text of the preview window: CalcKinship with every "†" written "+".
QString KinshipPreviewText(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int person1,
                           int person2);

// TFSyn.WriteKinshipLines into the open report file, inside the analysis frame: the heading,
// the kinship text and, for each line with a common ancestor, the two columns of the line's
// persons from the ancestor down. A warning when no line has a common ancestor.
void WriteKinshipLines(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui, int person1,
                       int person2, AnalysisReportFrame::Hooks hooks = {});
// "Verschiedenes" > "Verwandtschaftslinien": opens the report file of its kind under `title`
// and writes the kinship lines; false when the file did not open.
bool RunKinshipLinesItem(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui,
                         int person1, int person2, const QString& title, AnalysisReportFrame::Hooks hooks = {});

}  // namespace charts
