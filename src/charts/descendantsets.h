#pragma once
// The pages of a descendant-tree set for the web site: the proband's page of `block`
// generations, then a page for every descendant in the last generation of a page who has
// children of the stem, and so on up to a chosen generation. Pages overlap by one
// generation: a page's last generation starts the next pages.
//
// The plan is held in memory, one row per person (the first place found keeps the person):
// the start person, its generation counted from the proband (1) and the start person of the
// page in which it stands (0 for the proband). Suppressed persons are passed over with their
// descendants, so no page starts at or through a hidden person.

#include <QString>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb

namespace charts {

struct DescendantSetPage {
    int pn = 0;
    double level = 0;  // generation from the proband
    int at = 0;        // the page this one continues, 0 for the first page

    bool operator==(const DescendantSetPage&) const = default;
};

class DescendantTreeSet {
public:
    DescendantTreeSet(familydb::FamilyDatabase& db, const familydb::OptionSource& options);

    // Plans the pages of start's descendants of the stem kind (lists::StemKind) over maxLevel
    // generations, block generations per page. Earlier rows stay.
    void BuildDescendantTreeSet(int start, int maxLevel, int stemKind, int block);
    // Enters a row; a person present already keeps its row (false).
    bool AddAtScratchEntry(int at, int pn, double level);

    // The rows in the order of level, then person.
    std::vector<DescendantSetPage> pages() const;
    // The row of pn, or a row with pn 0.
    DescendantSetPage pageOf(int pn) const;

    // For every person of `persons`: its visible descendants of the stem kind within maxLevel
    // generations (the person counted as the first) go into `tree` as descendant -> that
    // person; rows present stay. Answers the number of rows added.
    static int BuildDescendantSetFromTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                           const std::vector<int>& persons, int maxLevel, int stemKind,
                                           std::map<int, int>& tree);

private:
    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    std::map<int, DescendantSetPage> byPerson_;
    std::set<std::pair<double, int>> order_;  // (level, PN)
};

}  // namespace charts
