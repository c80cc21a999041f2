#pragma once
// Family sheets ("Familienblatt"): one person with events, media, marriages, godparents,
// godchildren and connected persons, the person's parents with their marriage, and each of
// the person's marriages with partner and children. A single sheet of the person shown goes
// into the open report file and leaves it open; the three sheet sets (the ancestors by
// Kekule number, the descendants, the persons of a chosen table) write one sheet per page
// and close their file. The plain-text preview shows the sheet of the person shown.
//
// Every person of a sheet or a set is asked through the privacy filter: a set skips a
// hidden person altogether (its sheet would show its family), a single sheet of a hidden
// person shows the placeholder only. The sets ask the question about hidden persons before
// they open their file, as every list does, and keep the filter on.

#include "lists/ancestorlist.h"
#include "lists/itemprotocol.h"

#include <QList>
#include <QString>
#include <memory>

namespace reports { class ReportOutput; }

namespace lists {

inline constexpr int ReportKindFamilySheet = 13;
inline constexpr int ReportKindAncestorSheetSet = 131;
// 133 to 136: all descendants, name stems, father stems, mother stems.
inline constexpr int ReportKindDescendantSheetSet = 133;
inline constexpr int ReportKindTableSheetSet = 138;

// Kinds of WriteSetSheet.
enum SheetSetKind { AncestorSheetSet = 1, DescendantSheetSet = 3, TableSheetSet = 4 };

// The first up to five numbers joined by ", ", then " sowie " + the rest + " weitere" when
// there are more than five. Empty for no numbers.
QString JoinKekuleNumbers(const QList<double>& numbers);

bool FamilySheetPreviewText(familydb::FamilyDatabase& db, reports::ReportOutput& report, int pn, QString& text);

class FamilySheets {
public:
    explicit FamilySheets(ListRun& run);
    ~FamilySheets();
    FamilySheets(const FamilySheets&) = delete;
    FamilySheets& operator=(const FamilySheets&) = delete;

    // The RTF body of one sheet of pn (the context must be prepared: see the writers).
    QString FamilySheetText(int pn);

    // The single sheet of pn into the open report; the file stays open.
    void WriteFamilySheet(int pn);
    // The set of the ancestors of pn from number k (k below 1 counts as 1) for the
    // generations of "Generationen"; one sheet per person at its lowest number.
    bool WriteAncestorSheetSet(int pn, double k);
    // The set of the descendants of pn with children inside `generations`, in the order of
    // the numbered list; kind 0 all, 1 name stems, 2 father stems, 3 mother stems.
    bool WriteDescendantSheetSet(int pn, int generations, int kind);
    // The set of the persons of the table at `path`, in the order of its Sort values.
    bool WriteTableSheetSet(const QString& path);

    // Sheets written by the last set.
    int sheets() const { return sheets_; }

private:
    friend bool FamilySheetPreviewText(familydb::FamilyDatabase& db, reports::ReportOutput& report, int pn,
                                       QString& text);
    void prepare(int pn);
    void release();
    // A sheet set that ended early: its report closed, its work tables dropped, the person
    // shown before shown again.
    void undoSet(int shownPN);
    void writeSetSheet(int pn, int kind, int running, int generation, double kek);
    QString descendantHead(int gen, int lfd, const QString& sort);
    bool referenced(int pn);
    void enterIntoWorkTable(int pn, double kek);

    struct Impl;
    ListRun& run_;
    std::unique_ptr<Impl> d_;
    int sheets_ = 0;
};

// The sheet of pn as plain text for the preview window ("Familienblatt"): no index fields,
// no hyperlinks, source notes in the text, marriage and burial signs as plain characters.
// False (and no text) when a table is still being edited. Options and tables of the run are
// restored on every path.
bool FamilySheetPreviewText(familydb::FamilyDatabase& db, reports::ReportOutput& report, int pn, QString& text);

// The menu items. Each opens the report file of its kind (the single sheet keeps it open);
// errors and cancels are shown and leave no tables behind.
ItemResult RunFamilySheetItem(ListRun& run, int pn);
ItemResult RunAncestorSheetSetItem(ListRun& run, int pn, double k);
ItemResult RunDescendantSheetSetItem(ListRun& run, int pn, int kind);
// Asks for the table ("Listen-Tabelle definieren", "Abfrage1.db" proposed); nothing is
// written when the user cancels.
ItemResult RunTableSheetSetItem(ListRun& run);

}  // namespace lists
