#pragma once
// The indented descendant list ("Nachfahrenliste", "eingerückt"): the descendants of a
// person in pre-order, each indented by its generation, each of its selected marriages on a
// line of its own at the descendant's indent, followed by the children of that marriage in
// birth order. At most 18 generations (levels 0 to 17) are written whatever the budget.
//
// A marriage reached a second time (two descendants married to each other) is written
// again, followed by "== Ehengleichheit ==", and its children are not repeated. A person
// who turns out to be his own descendant is written once with a note and not followed.
//
// The run is headless like every list: it writes into the open report of its ListRun and
// leaves on every path out the report closed and the shown person back.

#include "lists/ancestorlist.h"
#include "lists/descendantwalk.h"
#include "lists/itemprotocol.h"

#include <QSet>
#include <memory>

namespace lists {

// Report kinds of the indented list by stem kind (220 all descendants ... 223 mother stems).
inline constexpr int ReportKindIndentedList = 220;
// The highest level written (levels 0 to 17).
inline constexpr int IndentedListMaxLevel = 17;

class IndentedDescendantList {
public:
    explicit IndentedDescendantList(ListRun& run);
    ~IndentedDescendantList();
    IndentedDescendantList(const IndentedDescendantList&) = delete;
    IndentedDescendantList& operator=(const IndentedDescendantList&) = delete;

    // Writes the list of `proband` for `generations` generations (the "Generationen"
    // setting) and stem kind `kind` into the open report and closes it.
    void WriteIndentedDescendantList(int proband, int generations, int kind);

    // Statistics of the last run.
    int deepestLevel() const { return deepest_; }
    int entries() const { return entries_; }
    const DescendantWalk& walk() const { return walk_; }

private:
    QString personEntry(int pn, int level);
    QString marriageLine(int level, int count, const QString& sex);

    ListRun& run_;
    DescendantWalk walk_;
    std::unique_ptr<reports::phrases::PhraseContext> ctx_;
    QSet<int> marriagesWritten_;
    int deepest_ = -1;
    int entries_ = 0;
};

// The menu item: asks about hidden persons, opens the report file of the kind and writes the
// list of person pn; errors and cancels are shown and leave no report open.
ItemResult RunIndentedDescendantListItem(ListRun& run, int pn, int kind);

}  // namespace lists
