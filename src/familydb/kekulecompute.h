#pragma once
// The Kekule numbering of a proband's ancestors computed in memory from the parents of
// every person: the father of the person with number k has 2k, the mother 2k + 1. The walk
// goes up the father line first and comes back to the deepest person whose mother is still
// to be visited. It keeps its own path of persons (loop detection), stops doubling beyond
// the largest exact number and records the warnings and loop reports in the order they
// arise, so that the caller can show them and write the rows in one go.

#include <QString>
#include <QStringList>

#include <functional>
#include <unordered_map>
#include <vector>

namespace familydb {

struct KekuleParents {
    int vater = 0;
    int mutter = 0;
};

// Person number -> father and mother, for every person of Ahnen.db.
using KekuleParentMap = std::unordered_map<int, KekuleParents>;

struct KekuleRow {
    double kek = 0;
    int pn = 0;
    bool operator==(const KekuleRow&) const = default;
};

struct KekuleEvent {
    enum class Kind {
        PathFull,  // the path is full; the person is not recorded on it
        Overflow,  // the next number lies beyond the limit; the parents of pn are left out
        Loop,      // a person is his own ancestor; lines name the path from him to the top
    };
    Kind kind = Kind::PathFull;
    double kek = 0;
    int pn = 0;
    QStringList lines;
    bool operator==(const KekuleEvent&) const = default;
};

struct KekuleInput {
    const KekuleParentMap* parents = nullptr;
    int proband = 0;
    int generations = 0;  // the proband counts as the first generation
    double start = 1;     // the proband's number
    double kekLimit = 9007199254740992.0;  // 2^53, the largest number kept exactly
    int pathMax = 150;                     // persons on the path, at least 1
    // Asked before every person and after every backtrack step; true ends the walk.
    std::function<bool()> abortRequested;
    // Told the number of rows found after every 100th.
    std::function<void(int rows)> progress;
};

struct KekuleResult {
    std::vector<KekuleRow> rows;  // in the order found
    std::vector<KekuleEvent> events;
    // A number found twice (possible only for start numbers below 1) ends the walk; the
    // rows found before it stay.
    bool failed = false;
    double failedKek = 0;
    int failedPN = 0;
};

KekuleResult computeKekule(const KekuleInput& input);

// Sorts rows by number, the order of the Kekule table's primary index.
void sortKekuleRows(std::vector<KekuleRow>& rows);

// "PN=<pn>  Kek=<k>", one line of a loop report.
QString kekuleLoopLine(int pn, double kek);
// The warning when numbers beyond the limit are left out for the parents of pn.
QString kekuleOverflowText(double kek, int pn);

}  // namespace familydb
