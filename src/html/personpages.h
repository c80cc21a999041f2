#pragma once
// The person pages p<6>.htm (the person blocks of a run, 32 persons a page or one person a
// page) and the person index: the index pages i<6>.htm by surname groups, and the index list
// "fnindex" (its frame set, letter bar and lower pages) that the menu and the left frame show.
// Only persons the privacy filter lets through appear; a hidden person has no block, no index
// entry and no count.

#include "html/htmlsite.h"

#include <QString>

#include <functional>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }

namespace html {

class PageFrame;
class PersonEntries;

struct PersonPagesRun {
    familydb::FamilyDatabase& db;
    const familydb::OptionSource& options;  // window and settings options together
    PageFrame& frame;
    PersonEntries& entries;
    SiteLinkTables links;
    db::Table& resultTable;                  // the run's person set, on its Sort order
    std::function<void()> step;
    // Index pages of groups: the lead-in of a listed person (pn, the person listed before it
    // in its group and the one before that, 0 for none; the result table stands on its row),
    // HTML or empty; and the lines after each group's persons (its element number).
    std::function<QString(int pn, int previous, int beforePrevious)> leadIn = {};
    std::function<QStringList(int group)> afterGroup = {};
    // The base address of the surname-distribution map service the entries of index letter
    // "v" link to (an address of the user's settings).
    QString nameMapService = {};
};

// All person pages; the number of pages written.
int WritePersonPages(PersonPagesRun& run, const QString& title);
// The index pages of family `letter` ("i"); the number of persons listed.
int WriteIndexPages(PersonPagesRun& run, const QString& title, const QString& letter);
// The index list of the name table: "<stem>frames.htm" and "<stem>oben.htm" with frames,
// "<stem>unten.htm" and further lower pages "<stem>unten<5 digits>.htm" of about 64 entries.
// Letter "v" lists the surnames with links to the distribution map service of the run
// (NameMapLink) instead of links into the site, and counts no persons.
void WriteIndexListPages(PersonPagesRun& run, db::Table& names, const QString& title, const QString& letter,
                         int persons, const QString& heading, const QString& pageName);

// The link of a name to the surname-distribution map service: the service address, the
// surname (the name up to a sub-group's "!") lower-cased and percent-coded for one more
// decoding (UrlEncodeUmlauts mode 2), and ".html". Empty when the service address is not
// an http or https address, so that a setting of another kind never becomes a link.
QString NameMapLink(const QString& service, const QString& name);

// The lower page on which each entry of a sorted list of names lies: a new page begins at the
// first name of an initial letter (digit or capital) more than 64 entries after the first of
// the current page.
QList<int> IndexListPageBreaks(const QStringList& names);

// The rest of the body tag of a page with person entries (after "<body"): the folding or
// target-marking script and the picture overlays start when the page loads.
QString PersonPageBodyStart(const familydb::OptionSource& o);

}  // namespace html
