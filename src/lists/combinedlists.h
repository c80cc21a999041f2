#pragma once
// Combined lists ("Gesamtliste"): the persons of a result table once in full as a person
// list (the result list), then again arranged as ancestor lists of the stems of the
// ancestor template, as descendant lists of the stems of the descendant template and as
// lists of further prepared tables. In those parts every person is a short entry ending in
// ", siehe " and its number in the person list. The stem letters run on from part to part
// (A, B in the ancestor part, then C, D, E in the descendant part ...).
//
// Also here: the descendant walk that fills the list work table for the place maps
// (NachfahrenToSTab) and the one-line person text of the check messages (GetPersonLifeLine).
// Every person is asked through the privacy filter; a person a table names but the database
// no longer holds is left out.

#include "lists/ancestorlist.h"
#include "lists/itemprotocol.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace lists {

// Report kind of the combined list (the result list's file).
inline constexpr int ReportKindCombinedList = 44;

class CombinedLists {
public:
    explicit CombinedLists(ListRun& run);
    ~CombinedLists();
    CombinedLists(const CombinedLists&) = delete;
    CombinedLists& operator=(const CombinedLists&) = delete;

    // The count of stem letters the earlier parts used; each part adds its stems.
    int StemLetterOffset = 0;

    // The short entry of pn: kind 1 ancestor part (Kekule number k), 3 descendant part (the
    // current work-table row), 4 table part (running number n).
    QString CombinedReferenceEntry(int pn, int kind, double k, int n);

    // The three parts, written into the open report after the person list.
    void WriteCombinedAncestorLists(const QStringList& ancestorEntries);
    void WriteCombinedDescendantLists(const QStringList& descendantEntries, int generations, int code);
    // Asks for tables (`chooseTable` answers a path, empty to end) and lists each.
    void WriteCombinedTableLists(const std::function<QString()>& chooseTable);

    // The descendants of pn with children inside `generations` into the list work table
    // (stem kind code 0 to 3); answers the rows written.
    int NachfahrenToSTab(int pn, int generations, int code);
    // "FName, VName" and the birth and death phrases of pn as plain text.
    QString GetPersonLifeLine(int pn);

    // The heading texts written, in order (stem and table headings), for tests and checks.
    const QStringList& headings() const { return headings_; }

private:
    void writeReferenceLine(int pn, double k);
    void writeProbandAndSiblings(int pn, double k, int stem);
    QString lifeDates(int pn);

    ListRun& run_;
    struct Impl;
    std::unique_ptr<Impl> d_;
    QStringList headings_;
};

// The reference to number n of the person list as it stands in a list split into volumes:
// the Roman number of the volume that holds n and "-" go in front of the number ("{\b II-12}").
// `volumeList` holds one line a volume ("I !<first> !<last>"; the last volume may still be
// open). Unchanged with fewer than two volumes or when the reference shows no bold number.
QString PrefixVolumeToReference(const QString& reference, int n, const QStringList& volumeList);

// The whole combined list of the result table at `tablePath` into a report file of its own:
// the person list, then the parts chosen ("mit Ahnenlisten nach Kekule aus LV", "mit
// Nachfahrenlisten aus LV", "mit Personenlisten nach Tabelle"), with source notes off for the
// parts; the file closes at the end.
struct CombinedListParts {
    QStringList ancestorEntries;    // empty: no ancestor part
    QStringList descendantEntries;  // empty: no descendant part
    std::function<QString()> chooseTable;  // unset: no table part
    bool blockHeadings = true;              // "Block-Überschriften" of the person list
};
ItemResult RunCombinedListItem(ListRun& run, const QString& tablePath, const QString& title,
                               const CombinedListParts& parts);

}  // namespace lists
