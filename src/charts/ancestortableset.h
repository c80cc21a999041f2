#pragma once
// An ancestry deeper than one table as a set of linked tables: the proband's table of five
// generations, then a table for each ancestor of a fifth generation whose ancestry goes on
// at least four generations, and a sixth/seventh-generation table for a table whose fifth
// generation goes on one or two generations only, up to a chosen generation. An ancestor
// met twice (implex) gets one table; the repetitions are listed as cross-references.
//
// The plan is held in memory: the queue of candidates (lowest number first, one entry per
// number) and the planned tables keyed by number and link, with a look-up by person.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }
namespace ui { class Interaction; }

namespace charts {

// One planned table: its proband's number in the set proband's numbering, the link (0 a
// table of its own, 1 a sixth/seventh-generation table of the table of that number) and
// the person.
struct PlannedTable {
    double kek = 0;
    int at = 0;
    int pn = 0;
};

class AncestorTableSetPlan {
public:
    explicit AncestorTableSetPlan(familydb::FamilyDatabase& db);

    // Walks the ancestors of start (number k0) up to its block's generation g (start = 1),
    // queueing the persons of that generation with the start as their link; answers the
    // deepest generation reached.
    int QueueBlockAncestors(int g, int start, double k0);
    // Queues a candidate when pn > 0 and no candidate holds the number yet.
    void AddQueueEntry(int pn, int at, double kek);
    // Plans a table; a person planned already with the same link is not planned again, and
    // with link 0 the repetition becomes a cross-reference.
    void AddAtScratchEntry(int at, int pn, double kek);
    // The whole plan of a set over `last` generations (last as a generation number of the
    // proband's numbering, see FamilyDatabase::Gen).
    void Plan(int pn, double k0, double last);

    const std::map<std::pair<double, int>, int>& tables() const { return tables_; }
    // "<number> siehe <number>" and the person repeated.
    struct CrossReference {
        double kek;
        double firstKek;
        int pn;
    };
    const std::vector<CrossReference>& crossReferences() const { return crossRefs_; }
    // Candidates examined (for the benchmark).
    qint64 candidates() const { return candidates_; }

    // The web site's plan of an ancestor set (tree or table pages): the start persons of its
    // pages in tables() keyed by (number, link), the link being the person of the page from
    // which a page continues (the first page links to itself). The first page reaches
    // firstBlock generations when that is below block, else block; every person at the border
    // of a page whose own block reaches above minDepth generations starts a page, while the
    // page's number lies below generation Gen(k0) + span. Unless allPersons, only persons
    // inSet answers true for start further pages. A person starts one page only, the one of
    // its lowest number: an ancestor met again (implex) is linked to that page.
    // False, with nothing planned, when the numbers the walk reaches would pass the exact
    // range (see AncestorSlotArray::StartNumberFits).
    struct SitePlanRequest {
        int startPN = 0;
        double k0 = 1;
        int span = 0;
        int block = 8;
        int firstBlock = 8;
        int minDepth = 1;
        bool allPersons = true;
        std::function<bool(int pn)> inSet;
        // Progress: the maximum once, then a step per candidate (both optional).
        std::function<void(int max)> initProgress;
        std::function<void()> stepProgress;
    };
    bool BuildAncestorTableSet(const SitePlanRequest& request);
    // The number of the page pn starts (0 when it starts none).
    double pageOf(int pn) const;
    // The pages in ascending number (the first page first).
    std::vector<PlannedTable> pages() const;

private:
    struct Parents {
        int father = 0;
        int mother = 0;
        bool exists = false;
    };
    Parents parentsOf(int pn);

    familydb::FamilyDatabase& db_;
    std::map<double, std::pair<int, int>> queue_;   // number -> (PN, link)
    std::map<std::pair<double, int>, int> tables_;  // (number, link) -> PN
    std::map<std::pair<int, int>, double> byPerson_;  // (PN, link) -> number
    std::map<int, double> pageByPerson_;               // site plans: PN -> number of its page
    std::vector<CrossReference> crossRefs_;
    std::map<int, Parents> parents_;
    qint64 candidates_ = 0;
};

// Plans and writes the RTF set of pn (number k0, below 1: 1) over maxGeneration + 1
// generations into the open report of kind 2, and finishes the list (the file is closed).
// Answers the number of tables written, -1 when the user declined the many pages.
int WriteAncestorTableSet(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, int pn,
                          int maxGeneration, double k0);

// The menu item "AhnenTafelSatz": the number of generations (4..20; `generations` is
// proposed and becomes what was entered), the report file of kind 2, the set. False when
// nothing was written.
bool RunAncestorTableSetItem(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, int pn,
                             double k, const QString& title, int& generations);

}  // namespace charts
