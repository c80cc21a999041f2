#pragma once
// The ancestor list in normal form ("Ahnenliste"): the ancestors of a proband in ascending
// Kekule number, generation by generation under headings, each person in full at its first
// place only; a later place of the same person is a short back reference ("= " and the first
// number), and with mit "Implex" whole runs of places that only repeat an ancestry already
// written fold into one line "<first> ... <last> = Implex". The list ends with the counts of
// generations, persons and occupied places and the implex share.
//
// A run is headless: it takes the family database, the report (its options and seams) and
// its list tables, and asks through the interaction seam. Everything it makes for itself
// (the Kekule work table, the options it switches, the person shown) is undone on every
// path out of it; an error or a cancel leaves the report file closed and no work table.

#include "lists/kekulewalk.h"
#include "lists/worktables.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace ui { class Interaction; }
namespace reports {
class ListAppendices;
class ReportOutput;
namespace phrases { class PhraseContext; }
namespace sources { class SourceNotes; }
}  // namespace reports

namespace lists {

// A run of Kekule places that only repeat an ancestry already written, written as one line
// "<first> ... <last> = Implex" (or "<first> = Implex" for a single place) when the next
// entry or heading comes. Shared by the lists that fold repeated ancestries.
class ImplexRange {
public:
    // Opens a range at k unless one is pending.
    void Start(double k);
    bool pending() const { return pending_; }
    // The RTF line of the pending range ending at `last` (the number handled last), with
    // the stem prefix of stem lists before both numbers; closes the range. Empty when none
    // is pending.
    QString Line(const QString& stemPrefix, double last);

private:
    bool pending_ = false;
    double start_ = 0;
};

// The person pn and its full siblings: the children of exactly its two parents in the
// children table's order, at most 100; pn itself is always among them (first when its
// parents are unknown). The lists that write a proband "+Geschwister" take their persons here.
QList<int> ProbandAndFullSiblings(familydb::FamilyDatabase& db, int pn);

// What a list generator runs with.
struct ListRun {
    familydb::FamilyDatabase& db;
    reports::ReportOutput& report;
    reports::ListAppendices& appendices;  // the report file's list work and reference tables
    ui::Interaction& ui;
    RunControl control;
    // The rows of the period grid for the statistics runs (the grid's defaults when empty).
    QStringList statisticsPeriods = {};
};

class AncestorList {
public:
    explicit AncestorList(ListRun& run);
    ~AncestorList();
    AncestorList(const AncestorList&) = delete;
    AncestorList& operator=(const AncestorList&) = delete;

    // Writes the whole list of `proband` into the open report; `kek` is the proband's number
    // in the main Kekule table (0 when it has none: the list then numbers from 1). Closes the
    // report file at its end. False when the run was refused (the generation budget) or
    // cancelled; errors propagate after everything is undone.
    bool WriteAncestorList(int proband, double kek);

    // ---- shared with the stem, short-form and combined lists
    // Opens an implex range at k unless one is pending.
    void StartImplexRange(double k);
    // The RTF line of the pending range (closing it); empty when none is pending.
    QString ImplexRangeLine();
    // The current row's person and its full siblings (children of the same two parents,
    // at most 100), each with the numbers a and b.
    void WriteProbandAndSiblings(int pn, double a, double b);

    struct Counts {
        int generations = 0;
        int persons = 0;
        qint64 places = 0;
        double implexPercent = 0;
    };
    // The counts of the last list written.
    const Counts& counts() const { return counts_; }

private:
    void writeRows();
    void writeEntry(int pn, double k);
    QString entryText(int pn, double a, double b);
    bool workRow(int pn, int& gen, double& kek);
    void setRecurred(int pn);
    void writeClosingBlock();

    ListRun& run_;
    ListRunTables tables_;
    std::unique_ptr<reports::sources::SourceNotes> notes_;
    std::unique_ptr<reports::phrases::PhraseContext> ctx_;
    Counts counts_;
    QStringList cycles_;
    // run state
    double start_ = 1;
    bool useMainTable_ = false;
    ImplexRange range_;
    double lastNumber_ = 0;
    int lastGenIndex_ = -10;
    bool shortReference_ = false;
    QString heading_;
    bool stopped_ = false;
};

// Undoes an ancestor list by Kekule number that ended early (a refused budget, the user's
// cancel, an error): `ctx` lets go of the run's tables, which are dropped, the options get
// back `savedOverrides` (when given), the report file is closed unwritten with its list
// tables, the main Kekule table is used again, the person shown before comes back and the
// status line is emptied. Undoing goes as far as it can: the error that ended the run is
// the one reported.
void UndoEarlyEndedAncestorList(ListRun& run, ListRunTables& tables, reports::phrases::PhraseContext* ctx,
                                const QHash<QString, QVariant>* savedOverrides, int shownPN);

}  // namespace lists
