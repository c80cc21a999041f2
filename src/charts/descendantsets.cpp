/*
 * Plans which descendants get a page of their own by walking one stem in slices of a few
 * generations. StemWalk does one such slice and hands each visible person to a callback;
 * DescendantTreeSet starts a slice at a planned row and turns the persons with stem children in
 * its last generation into new rows. The planning loop runs through the same level-ordered set
 * that it fills. BuildDescendantSetFromTable uses the walk alone, without a plan.
 */
#include "charts/descendantsets.h"

#include "familydb/familydatabase.h"
#include "lists/descendantwalk.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"

#include <algorithm>

namespace charts {

namespace {

// The visible descendants of a root of one stem, depth first, down to `depth` generations
// (the root is the first). visit(pn, generation, surname, walk) answers whether the walk
// goes on below the person; the root is visited too.
class StemWalk {
public:
    StemWalk(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
        : db_(db), context_(db, options), walk_(db, options) {
        // The callback captures this and moves context_ to the person asked about, so a StemWalk
        // must stay where it was constructed, and run copies the root's surname before the walk
        // starts.
        walk_.surnameOf = [this](int pn) {
            context_.SetPerson(pn);
            return reports::phrases::SurnameByRule(context_);
        };
    }

    template <class Visit>
    void run(int root, int depth, int stemKind, Visit&& visit) {
        context_.SetPerson(root);
        const QString surname = reports::phrases::SurnameByRule(context_);
        walk_.Start();
        walk_.DescendantCode = QStringLiteral("1");
        walk_.PushDescendant(1, root);
        lists::DescendantWalk::Line line;
        while (walk_.Pop(line)) {
            if (line.marriage || !walk_.EnterPerson(line.level, line.number)) continue;
            if (!db_.GoToValPN(line.number)) continue;  // hidden: neither shown nor followed
            if (!visit(line.number, line.level, surname, walk_)) continue;
            if (line.level < depth) walk_.PushChildren(line.number, line.level + 1, surname, std::clamp(stemKind, 0, 3));
        }
    }

private:
    familydb::FamilyDatabase& db_;
    reports::phrases::PhraseContext context_;
    lists::DescendantWalk walk_;
};

}  // namespace

DescendantTreeSet::DescendantTreeSet(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : db_(db), options_(options) {}

bool DescendantTreeSet::AddAtScratchEntry(int at, int pn, double level) {
    if (level < 1) level = 1;
    if (pn <= 0 || byPerson_.count(pn) != 0) return false;
    // Both containers must change together: pages() looks up each entry of order_ with at(), which
    // throws for a person missing from byPerson_.
    byPerson_.emplace(pn, DescendantSetPage{pn, level, at});
    order_.emplace(level, pn);
    return true;
}

void DescendantTreeSet::BuildDescendantTreeSet(int start, int maxLevel, int stemKind, int block) {
    // A page of one generation would hand its only person on to itself.
    block = std::max(block, 2);
    AddAtScratchEntry(0, start, 1);
    StemWalk walk(db_, options_);
    auto it = order_.begin();
    while (it != order_.end()) {
        const double level = it->first;
        const int pn = it->second;
        // With maxLevel 10 and block 3, rows can stand at levels 1, 3, 5, 7 and 9; one at 9
        // exceeds 7, so it stays in the plan but is not walked.
        if (level > maxLevel - block) break;
        walk.run(pn, block, stemKind,
                 [&](int person, int generation, const QString& surname, lists::DescendantWalk& w) {
                     if (generation < block) return true;
                     // The page's last generation: who has children of the stem starts a page.
                     if (w.HasStemChildren(person, surname, std::clamp(stemKind, 0, 3)))
                         AddAtScratchEntry(pn, person, level + block - 1);
                     return false;
                 });
        // Rows inserted by the walk have a higher level, because block is at least 2, so the next
        // row is looked up anew behind the current pair.
        it = order_.upper_bound({level, pn});
    }
}

std::vector<DescendantSetPage> DescendantTreeSet::pages() const {
    std::vector<DescendantSetPage> rows;
    rows.reserve(order_.size());
    for (const auto& [level, pn] : order_)
        rows.push_back(byPerson_.at(pn));
    return rows;
}

DescendantSetPage DescendantTreeSet::pageOf(int pn) const {
    const auto it = byPerson_.find(pn);
    return it == byPerson_.end() ? DescendantSetPage{} : it->second;
}

int DescendantTreeSet::BuildDescendantSetFromTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                                   const std::vector<int>& persons, int maxLevel, int stemKind,
                                                   std::map<int, int>& tree) {
    StemWalk walk(db, options);
    int added = 0;
    for (const int p : persons) {
        if (p <= 0) continue;
        walk.run(p, maxLevel, stemKind, [&](int person, int, const QString&, lists::DescendantWalk&) {
            // A descendant stays with the first listed person who reaches it, so the order of
            // persons decides who gets shared descendants.
            if (person != p && tree.try_emplace(person, p).second) ++added;
            return true;
        });
    }
    return added;
}

}  // namespace charts
