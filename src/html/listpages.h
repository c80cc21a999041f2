#pragma once
// The list pages of an ancestor or descendant site: the ancestors in the order of their
// Kekule numbers ("kek" pages) with generation headings, references from a repeated person
// to its first number and the implex ranges above a repeated person, the descendants by
// generation ("nfg" pages), each a numbered sequence of pages with one index page that links
// to the generation headings.
//
// A page holds whole generations: it ends at the first generation boundary after more than
// ten entries. Every person passes the privacy filter through the compact entries; a hidden
// person is the placeholder text and nothing else.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }

namespace html {

class CompactEntries;
class PageFrame;
class PersonEntries;

struct ListPagesRun {
    familydb::FamilyDatabase& db;
    const familydb::OptionSource& options;  // window and settings options together
    PageFrame& frame;
    PersonEntries& entries;
    CompactEntries& compact;
    std::function<void(const QString&, int)> status;
    std::function<void()> step;
};

// A numbered sequence of list pages: prefix + six-digit number + ".htm". The writer calls
// group() when a new group (generation) begins and entry() for every entry; group() opens
// the first page and breaks the page at a group boundary after more than ten entries.
class NumberedPageSequence {
public:
    NumberedPageSequence(ListPagesRun& run, const QString& prefix, const QString& title,
                         const QString& heading = QString());
    // Called before a page is closed (the Kekule list writes its pending implex range).
    std::function<void()> beforePageEnd;

    // The block element the page's entries stand in (opened after the heading, closed at
    // the page end); empty tags for writers that open their own blocks.
    void setBlock(const QString& open, const QString& close) {
        blockOpen_ = open;
        blockClose_ = close;
    }
    // The count the first group meets (above ten opens the first page).
    void setFirstCount(int count) { count_ = count; }

    void group();
    void entry() { ++count_; }
    // The page being written (-1 before the first group).
    int page() const { return written_; }
    QString pageFile() const;
    // Closes the last page.
    void finish();
    int pagesWritten() const { return pages_; }

private:
    void openPage();
    ListPagesRun& run_;
    QString prefix_, title_, heading_;
    QString blockOpen_ = QStringLiteral("<blockquote>");
    QString blockClose_ = QStringLiteral("</blockquote>");
    int count_ = 20;
    int page_ = -1;
    int written_ = -1;
    int pages_ = 0;
    bool open_ = false;
};

// The index page of a list family: "<stem>.htm", and with frames its frame set
// "<stem>frames.htm" with the upper page "<stem>oben.htm" and the lower "<stem>unten.htm".
// `lines` are finished HTML lines, `closing` the statistics block after them. With frames
// "<stem>.htm" is written only with `plainWithFrames` (an index that pages link by that name).
void WriteListIndexPage(ListPagesRun& run, const QString& stem, const QString& title, const QStringList& lines,
                        const QString& closing, bool plainWithFrames = true);

// The navigation bar's entries of the list families whose index frame sets were written:
// part 0 the ancestor lists and the descendant list (before the numbering entry), part 1
// the top ancestors and the generation index (after it).
QStringList ListNavigationEntries(PageFrame& frame, int mode, int runValue, int part);

// One place of the Kekule table: its number, its person, the person's occurrence (0 for the
// lowest number of that person) and the list page the row was written on.
struct KekuleRow {
    double kek = 0;
    int pn = 0;
    int nro = 0;
    int num = -1;
};

// Sorts the rows by number and numbers the occurrences of every person.
void NumberKekuleOccurrences(QList<KekuleRow>& rows);

// What the Kekule list wrote.
struct KekuleListResult {
    int persons = 0;     // distinct persons
    int positions = 0;   // occupied places
    int pages = 0;
    int implexLines = 0;
};

// The ancestor list by Kekule numbers over `rows` (any order; numbered here). `runValue` 2
// (top-ancestor sites) leaves out the marriage lines and the place statistics; with
// `withSiblings` the proband is written with his brothers and sisters.
KekuleListResult WriteKekuleList(ListPagesRun& run, QList<KekuleRow>& rows, bool withSiblings, int runValue);

// One entry of the ancestor list template: a stem's name, first person and number.
struct StemEntry {
    QString name;
    int pn = 0;
    double kek = 0;
};

// The ancestor list by stems ("alv" pages, index "alvindex"): `kind` 0 father stems, 1 mother
// stems, 2 name stems; the first entry is the proband's stem; `generations` from the
// proband's on. A person met again under another number ends its stem with a reference
// to its first place. Answers the pages written.
int WriteStemList(ListPagesRun& run, const QList<StemEntry>& entries, int kind, bool withSiblings, int generations);

// One row of a descendant result table.
struct DescendantRow {
    int pn = 0;
    int gen = 0;   // stem number x 100 + generation in stem runs
    int num = 0;   // 0: the line does not continue
    QString sort;
};

// The descendant list by generations; `kind` 0 all, 1 name stems, 2 father stems, 3 mother
// stems. Answers the pages written.
int WriteDescendantList(ListPagesRun& run, QList<DescendantRow> rows, int kind);

// The rows of a result table (PN, Kek) and (PN, Gen, Num, Sort).
// The generation index ("nfgreg" pages and "nfgregindex"): every person of the result table
// under the generations in which it descends from its stem ancestor (the most distant
// ancestor that is in the table), once per generation with the number of its lines of
// descent there. Answers the number of distinct entries (0: nothing written).
int WriteGenerationIndex(ListPagesRun& run, db::Table& resultTable);

QList<KekuleRow> ReadKekuleRows(db::Table& resultTable);
QList<DescendantRow> ReadDescendantRows(db::Table& resultTable);

}  // namespace html
