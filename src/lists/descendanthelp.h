#pragma once
// The help table of a descendant template: the descendants of the stem founders (or of the
// person shown) collected into one result table in the database folder, each person once,
// with its place in the walk:
//   gen = block x 100 + generation within the block, the block being the founder's position
//         (1, 2, ...) when there are several founders, else 0 (a single founder's
//         descendants have gen 1, 2, 3 ...); -1 for persons of the chosen table that no stem
//         reaches;
//   Num = the running number of the person within its generation (for gen -1 rows the
//         running number in Sort order);
//   Sort = surname by rule, given names and birth sort date; Kek = 0.
// With a B numbering the generation and number come from the walk's own numbering of the
// children in advance (a hidden child keeps its number free). The walk is the descendant
// walk of the lists (stem kinds all, name, father, mother stems), so a parentage cycle ends
// there; a founder met inside another founder's walk is left to its own walk; hidden
// persons are not entered and their descendants are not followed.

#include "lists/ancestorlist.h"
#include "lists/descendantwalk.h"

#include <QList>
#include <QString>

namespace lists {

// The descendant number table of the B numberings ("B1" to "B3" of "NF-Nummerierung"): the
// walk numbers the children of each family in advance there, and the help table takes its
// generation and running number from it. Made for one build and deleted.
inline const QString DescendantNumberTableName = QStringLiteral("_NFnumScr.db");

// Start modes of the code (stem kind + 10 x mode).
enum DescendantHelpStart { StartAtPerson = 0, StartAtFounders = 1, StartAtFoundersInTable = 2 };

struct DescendantHelpRow {
    int pn = 0;
    int gen = 0;
    int num = 0;
};

class DescendantHelpTable {
public:
    explicit DescendantHelpTable(ListRun& run);

    // Builds the table at `tablePath` (re-created, in the database folder) from `starts` (the
    // person shown for mode 0, the template's founders otherwise) within `generations`
    // generations. Mode 2 counts only the persons of `tablePersons` (PNs in Sort order, read
    // from the chosen table before the call) and adds those no walk reaches with gen -1.
    // The table stays open as the list table and in the database folder. Answers the rows.
    int Build(int code, const QList<int>& starts, const QList<int>& tablePersons, int generations,
              const QString& tablePath);

    // The rows in (gen, Num) order; walks cut at a cycle.
    QList<DescendantHelpRow> rows();
    const QStringList& cycles() const { return walk_.cycleLines(); }

private:
    bool insert(int pn, int gen, QHash<int, int>& counters);

    ListRun& run_;
    DescendantWalk walk_;
};

}  // namespace lists
