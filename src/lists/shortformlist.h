#pragma once
// The short-form ancestor list ("KurzForm", report kind 40): the ancestors of a proband in
// ascending Kekule number under generation headings, each as a compact entry, the closing
// counts, and on request the appendices on the multiple ancestors: a legend, the key values
// with the genetic contribution, the numbers with their generation spectra, the descent
// lines and the sibling list.
//
// The list switches off godparents, godchildren, witnesses and connected persons and keeps
// the children at most "mit Ehen" while it runs; the user's settings come back on every
// path out, as do the person shown and the run's tables.

#include "lists/ancestorlist.h"
#include "lists/itemprotocol.h"

namespace lists {

inline constexpr int ReportKindShortFormList = 40;

class ShortFormList {
public:
    explicit ShortFormList(ListRun& run);
    ~ShortFormList();
    ShortFormList(const ShortFormList&) = delete;
    ShortFormList& operator=(const ShortFormList&) = delete;

    // Writes the list of `proband` into the open report and closes the report file; `kek`
    // is the proband's number in the main Kekule table (0 when it has none). False when the
    // run was refused or stopped.
    bool WriteShortAncestorList(int proband, double kek);

    const AncestorList::Counts& counts() const { return counts_; }

private:
    struct Run;
    void writeRows(Run& r);
    void writeAppendices(Run& r);

    ListRun& run_;
    AncestorList::Counts counts_;
};

// "Auswertungen" > "Ahnenlisten" > "nach Kekule-Nummern" > "KurzForm": the checks of the
// ancestor list item, then the report file of kind 40 and the short-form list.
ItemResult RunShortFormListItem(ListRun& run, int pn, double k);

}  // namespace lists
