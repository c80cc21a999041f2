#pragma once
// The Kekule work table of a list: the ancestors of a proband numbered from a start number
// k (father 2k, mother 2k + 1), one row per occupied place, written by a depth-first walk
// over the parent links of Ahnen.db, father line first, the mothers still to visit kept on
// a stack of pending frames.
//
// The walk is bounded in every direction: the generation budget keeps every number inside
// the range a double holds exactly (a larger budget is refused with a message), a parent
// number that names nobody counts as unknown, a person met again among its own descendants
// on the current path ends that branch (the cycle is noted for the report), and the stack
// of pending mothers grows as needed. The main table is back on the person it stood on
// when the walk ends, also after an error.

#include "lists/worktables.h"

#include <QStringList>
#include <functional>

namespace ui { class Interaction; }

namespace lists {

// Progress and cancellation of a long run: `status` shows a line (the main window's status
// bar), `cancelRequested` is asked between steps; an unset member is not used.
struct RunControl {
    std::function<void(const QString&)> status;
    std::function<bool()> cancelRequested;
};

// The user asked a run to stop; the run's guards undo what it did.
struct RunCancelled {};

// The ancestor lists walking the Kekule table in number order: on its first row and every
// 64th the line "Ahnenliste: <row> von <rows>", then the cancel question (RunCancelled when
// the user asked to stop).
void AncestorListRowProgress(const RunControl& control, qint64 row, qint64 rows);

// The generation a Kekule number stands in, counted from the list's first number (0 for
// the start's own generation); `lnStart` is the logarithm of that first number.
int KekuleGenerationIndex(double k, double lnStart);

class KekuleWalk {
public:
    KekuleWalk(familydb::FamilyDatabase& db, ListRunTables& tables, ui::Interaction& ui,
               const RunControl* control = nullptr);

    // True when `generations` lies within the generation limit and `start` is an exact
    // number; else shows why and answers false. Numbers that grow too large for exactness
    // are met by the walk, which ends those lines and says so.
    bool CheckBudget(int generations, double start);

    // Re-creates the Kekule work table, fills it, closes it and moves the main table back
    // to the person it stood on. False (and an empty table) when the budget is refused.
    bool BuildKekuleWorkTable(int proband, int generations, double start);
    // The walk itself into the open Kekule work table; the caller restores the person.
    bool FillKekuleWorkTable(int proband, int generations, double start);

    // Rows written by the last walk.
    qint64 rowsWritten() const { return rows_; }
    // One line per parentage cycle met: "<PN> <name> ist sein eigener Vorfahr".
    const QStringList& cycleLines() const { return cycles_; }

private:
    struct Parents {
        bool exists = false;
        int father = 0;
        int mother = 0;
    };
    Parents parentsOf(int pn);

    familydb::FamilyDatabase& db_;
    ListRunTables& tables_;
    ui::Interaction& ui_;
    const RunControl* control_;
    qint64 rows_ = 0;
    qint64 beyondLimit_ = 0;  // places left out because their numbers would not stay exact
    QStringList cycles_;
    QHash<int, Parents> parents_;
};

}  // namespace lists
