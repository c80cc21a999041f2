#pragma once
// The numbered and the schematic descendant list ("Nachfahrenliste" > "nummeriert" and
// "schematisch"): the descendants of a person generation by generation, each entry headed
// by its descendant number in the numbering chosen under "NF-Nummerierung" (A1 to B3, or
// none). The numbered layout gives an entry to every descendant with children inside the
// generation limit and names the children inside it; the schematic layout lists every
// descendant down to one generation below the limit, with a heading per parent couple and a
// line of the children's numbers.
//
// The rows live in the report file's work table (PN, Sort = descendant code, gen, lfd), so a
// later list of the same file sees these persons as written. A person who is hidden or who
// turns out to be his own ancestor is no entry and his descendants are not followed.

#include "lists/ancestorlist.h"
#include "lists/descendantwalk.h"
#include "lists/itemprotocol.h"
#include "reports/phrases/phrasecontext.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace reports {
class ReportOptions;
class ReportOutput;
struct ReportStyles;
}  // namespace reports

namespace lists {

// Report kinds: numbered 55 to 58, schematic 75 to 78 (all, name, father, mother stems).
inline constexpr int ReportKindNumberedList = 55;
inline constexpr int ReportKindSchematicList = 75;
// Items of "NF-Nummerierung": A1, A2, A3, B1, B2, B3 and the empty seventh.
inline constexpr int NumberingItemCount = 7;

// The legend paragraph of the numbering chosen in the context's options (empty text for the
// seventh item, the frame stays).
QString NumberingLegendText(const reports::phrases::PhraseContext& c, const reports::ReportStyles& styles);
// "Kind"/"Kinder", "Sohn"/"Söhne" (father stems), "Tochter"/"Töchter" (mother stems).
QString ChildWord(int count, int kind);
// Joins the number texts of a couple's children: "a", "a bis z"; numbers whose bold part
// starts with a capital letter are joined in runs of equal prefix (up to the first ".").
QString JoinChildNumbers(const QStringList& numberTexts);
// The notice of the stem lists with more than one proband stem (empty for n below 2).
QString ProbandStemsNotice(int n);
// The note that the descent lead-in is limited at multiple ancestors (lead-in and "Mehrfach-
// Abstammung berücksichtigen" set; empty otherwise).
QString DescentPrefaceNotice(reports::ReportOutput& report);
// The number of items that start with a blank (the lead items of a template box).
int CountBlankLeadItems(const QStringList& items);
// The title of a descendant list of the stem kind (all, name, father or mother stems).
QString DescendantListTitle(const reports::ReportOptions& options, int kind);

class NumberedDescendantList {
public:
    explicit NumberedDescendantList(ListRun& run);
    ~NumberedDescendantList();
    NumberedDescendantList(const NumberedDescendantList&) = delete;
    NumberedDescendantList& operator=(const NumberedDescendantList&) = delete;

    // Writes the list of `proband` for `generations` generations; code = layout * 10 + stem
    // kind (layout NumberedLayout or SchematicLayout). Closes the report at its end.
    void WriteNumberedDescendantList(int proband, int generations, int code);

    // Prepares the entry writers below for rows this object does not walk itself (the stem
    // lists): a phrase context on the report and the report file's work table.
    reports::phrases::PhraseContext& BeginEntries();

    // The entry writers for the current work-table row (gen, lfd).
    QString DescendantEntryHead(int gen, int lfd);
    // The same with the row's sort value given.
    QString DescendantEntryHead(int gen, int lfd, const QString& sort);
    QString DescendantEntry(int gen, int lfd, int pn, bool showParents, bool flowing);
    // The heading above the children of one couple (written only when the couple changes).
    void WriteChildGroupHeading(int pn, int kind, int& previousFather, int& previousMother);
    // "Kinder: 3.1 bis 3.2" for the listed children of pn; empty without one.
    QString ChildNumbersText(int pn, int kind);
    // Writes the entry of pn (row gen, lfd) after its head lines: the numbered layout's
    // entry with the parents' numbers, or the schematic layout's with the children's numbers.
    void WriteEntryBody(int gen, int lfd, int pn, bool schematic, int kind, bool flowing);

    // Rows written by the last run, and the walk (cycles, cut codes).
    int entries() const { return entries_; }
    const DescendantWalk& walk() const { return walk_; }

private:
    db::Table* work() const;
    QString numberTextOf(int pn);
    QString descentPrefaceNotice();

    ListRun& run_;
    DescendantWalk walk_;
    std::unique_ptr<reports::phrases::PhraseContext> ctx_;
    int entries_ = 0;
    // The work table's rows by person, read once when the walk has written them all: the
    // entries ask for the numbers of parents, children and partners, and the table need not
    // change its order and search for each (only while listedKnown_).
    QHash<int, reports::phrases::PhraseContext::ListedRow> listed_;
    bool listedKnown_ = false;
};

// The menu items: opens the report file of the kind and writes the list of pn; errors and
// cancels are shown and leave no report open.
ItemResult RunNumberedDescendantListItem(ListRun& run, int pn, int code);

}  // namespace lists
