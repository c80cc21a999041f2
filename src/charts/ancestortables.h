#pragma once
// The drawn ancestor tables of the report menu "Ahnentafeln": one page of the open report
// per table, a fixed-pitch drawing of 128-character lines built from the slot array. The
// table of four or five generations draws boxes with the ancestors' texts; the table of the
// sixth and seventh generation lists the couples of those generations beside one another.
// Sets of tables over many generations are planned and written by AncestorTableSet.

#include "charts/ancestorslots.h"
#include "charts/chartline.h"

#include <QString>

namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }
namespace reports::phrases { class PhraseContext; }
namespace ui { class Interaction; }

namespace charts {

// Report kind of the drawn tables of the menu, and of the table set.
inline constexpr int ReportKindAncestorTable = 1;
inline constexpr int ReportKindAncestorTableSet = 2;

// The first row of each slot's box in the four/five-generation drawing (slotArray 1..33; slot 32
// only closes the fifth column, 33 lies beyond the drawing).
int AncestorBoxStartRow(int slot);
// The start column of generation n (1..g) of the table of g (4 or 5) generations; n = g + 1
// gives 128, the end of the last column.
int AncestorColumnStart(int g, int n);

// Whether the open report of `out` holds a drawn page already, so that the next drawing
// starts a new page (`ReportOutput::DrawnPageUsed`).
bool& ReportPageUsed(reports::ReportOutput& out);

class AncestorTables {
public:
    AncestorTables(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui);
    ~AncestorTables();
    AncestorTables(const AncestorTables&) = delete;
    AncestorTables& operator=(const AncestorTables&) = delete;

    // The table of 4 or 5 generations of pn with its Kekule number kek (below 1: 1) into the
    // open report. False (after the message) when the numbers above kek pass the exact range.
    bool WriteAncestorTable(int generations, int pn, bool withIndexEntries, bool standalone, double kek);
    // The sixth (6) or sixth and seventh (7) generation of pn.
    bool WriteAncestorTable67(int generations, int pn, bool withIndexEntries, bool standalone, double kek);

    AncestorSlotArray& slotArray() { return slots_; }
    ChartLine& line() { return line_; }
    // The message refusing a start number whose ancestors' numbers pass the exact range.
    void refuse(double kek, int generations);
    SlotTexts& texts() { return texts_; }

private:
    // Page break, font and symbols of the frame; false when the start number is refused.
    bool beginTable(int pn, int generations, double kek);
    void endTable(int pn, bool standalone, bool par);
    void writeIndexEntries(int firstSlot, int lastSlot);

    familydb::FamilyDatabase& db_;
    reports::ReportOutput& out_;
    ui::Interaction& ui_;
    AncestorSlotArray slots_;
    ChartLine line_;
    SlotTexts texts_;
    QString font_;
};

// The menu items "4 Generationen", "5 Generationen" and "6./7. Generation": the report file of
// kind 1 for the person shown (opened unless open), then the table; the file stays open for
// more tables. False when nothing was written.
bool RunAncestorTableItem(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, int pn,
                          double k, int generations, const QString& title);

}  // namespace charts
