#pragma once
// The foldable tree pages of the web site and of the main window's commands: a descendant
// tree ("nfbaump{PN}.htm") runs from a person through the selected marriages to the
// children; an ancestor tree ("atbaump{PN}.htm") from a person to the parents and on. The
// graphic ancestor table ("atafelp{PN}.htm", ancestortablepage.h) shares the registers and the
// short entries of this file.
//
// The registers remember every person and marriage already written and the page that holds
// it, over all pages of a set and of a run: a repeated marriage or ancestor (pedigree
// collapse) links to its first occurrence and is not developed again.
//
// Every person passes the privacy filter: a hidden person is neither written nor followed,
// so none of his or her relatives is reached through him or her. Names and places are
// escaped; a page is built in memory and written once; the walks are iterative. A
// descendant page stops developing at the branch limit and says so ("abgebrochen").
//
// With a result table of stems open (a descendant list by stems), a descendant tree develops
// only the persons of its start person's stem: a person of another stem is written without
// his or her marriages and children, which that stem's own tree shows.

#include "html/compactentries.h"
#include "html/htmlsite.h"
#include "html/personentries.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

namespace familydb { class FamilyDatabase; class OptionSource; class ChildReads; }

namespace html {

// Tree kinds; each is also its register's slot.
enum TreeKind : int { TreeDescendants = 1, TreeAncestors = 2, TreeAncestorTable = 3 };

// One register row: the number under which a person was written (ancestor kinds) and the
// start person of the page that holds the person or marriage.
struct TreeRegisterRow {
    double kek = 0;
    int at = 0;
};

// The registers of the three tree kinds ("_BmScr1..3"). Keys are person numbers, and minus
// the marriage number for marriages. The first insert of a key wins.
class TreeRegisters {
public:
    // Empties the register of slot n (1..3).
    void CreateTreeScratchTable(int n);
    void DropTreeScratchTable(int n);
    // False when the key is there already (the first page keeps it).
    bool insert(int n, int key, double kek, int at);
    const TreeRegisterRow* find(int n, int key) const;
    int size(int n) const;

private:
    std::array<std::unordered_map<int, TreeRegisterRow>, 4> slots_;
};

// The pages of a set: start person -> (number or generation, the page it continues). A
// single page holds its start person alone.
using TreeSetTable = std::map<int, TreeRegisterRow>;

// What the pages' head and footer take from the site (or the main window's settings).
struct TreePageFrame {
    QString headerFolder;     // where vlnbaum.js, vlnbaum.css and the symbols lie
    QString version;          // program version
    QString homePage;         // the generator link
    bool headerLineOn = false;
    QString headerLine;       // contact line
    QString mail;             // the researcher's address
    QString today, time;      // the stamp; empty: now
    bool runActive = false;   // an HTML run: the "Gehe zu" line
    QString startPageLink = QStringLiteral("\"../welcome.htm\" target=\"_top\"");
    bool frames = false;
    // Copies a file of the header folder into a folder; a site run copies each file once
    // (PageFrame::copyAsset). Without it every page copies its files.
    std::function<bool(const QString& name, const QString& folder)> copyAsset;
};

class TreeEntries {
public:
    TreeEntries(familydb::FamilyDatabase& db, const familydb::OptionSource& options, const SiteLinkTables& links);
    ~TreeEntries();
    TreeEntries(const TreeEntries&) = delete;
    TreeEntries& operator=(const TreeEntries&) = delete;

    // False for a missing or hidden person.
    bool visible(int pn);
    // "<a class=\"nf_mini\" href=\"{person page}#P{PN}\">" or empty without a page.
    QString MiniPersonLinkTag(int pn);
    // The name (linked to the person page when there is one) and the life dates.
    QString CompactPersonEntry(int pn);
    // The name of a person (linked to the person page when there is one).
    QString CellName(int pn);
    // The entry of a box of the graphic ancestor table: surname, given names, then the
    // occupation, birth and death lines ("<br>"-separated); the placeholder for a hidden person.
    QString CellEntry(int pn);
    // The marriage sign, date and place of a marriage; with the partner of `pn` named (and
    // linked) when the partner may be shown.
    QString CompactMarriageLine(int en, int pn, bool withPartner);
    // The person's surname by the settings' rule (the stem of name stems).
    QString SurnameByRule(int pn);
    // The result table whose stems the descendant trees follow (empty: none is open).
    void setResultTable(const QString& path) { stems_.load(path); }
    // The letters of the person's stem in that table; empty without one.
    QString CurrentStemLetters(int pn) const { return stems_.CurrentStemLetters(pn); }

    familydb::ChildReads& reads() { return *reads_; }
    PersonEntries& person() { return *entries_; }
    // The folder of the page being written and the folder its thumbnails are copied into
    // (the entries show thumbnails only with the preferred-pictures option).
    void setPictureFolders(const QString& pageFolder, const QString& imagesFolder) {
        pageFolder_ = pageFolder;
        imagesFolder_ = imagesFolder;
    }

private:
    const familydb::OptionSource& options_;
    SiteLinkTables links_;
    std::unique_ptr<PersonEntries> entries_;
    std::unique_ptr<familydb::ChildReads> reads_;
    std::unique_ptr<CompactEntries> compact_;
    ResultStemLetters stems_;
    QString pageFolder_, imagesFolder_;
};

struct TreePageRequest {
    int kind = TreeDescendants;
    int startGeneration = 1;   // generation shown for level 1 of a descendant tree
    int generations = 5;       // deepest level written
    int stemFilter = 0;        // 0 all, 1 name stems, 2 sons only, 3 daughters only
    int branchLimit = 2000;    // persons after which nothing new is developed
    QString folder;            // output folder, ends with "/"
    QString cssFile;           // a style sheet to link and copy (may be empty)
    bool withSiblings = false; // ancestor trees: the start person among his or her siblings
    bool continueAtEquality = false;
    bool colourLines = false;  // mHtmB_farb
    const TreeSetTable* set = nullptr;  // the set of the page (null: the page alone)
};

// What a page came to.
struct TreePageResult {
    QString path;             // empty when it could not be written
    int persons = 0;          // G
    int deepest = 0;          // F
    bool aborted = false;     // the branch limit was reached
};

class TreePages {
public:
    TreePages(familydb::FamilyDatabase& db, const familydb::OptionSource& options, TreeEntries& entries,
              TreeRegisters& registers, TreePageFrame frame);

    // Writes the tree page of start person pn.
    TreePageResult WriteTreePage(int pn, const TreePageRequest& request);

    // The footer lines shared with the graphic ancestor tables.
    QStringList footerLines() const;
    // Copies a file of the header folder into the folder (failures ignored).
    void copyAsset(const QString& name, const QString& folder) const;
    // The head's style lines: the user's style sheet linked and copied, else the built-in rules
    // (`builtIn` false: nothing).
    QStringList styleLines(const QString& cssFile, const QString& folder, bool builtIn) const;
    // The person's display name for titles, escaped, with "°" removed.
    QString titleName(int pn);
    const TreePageFrame& frame() const { return frame_; }

private:
    void descendantWalk(int u, const TreePageRequest& r, QStringList& page, TreePageResult& result, QString& title);
    void ancestorWalk(int u, const TreePageRequest& r, QStringList& page, TreePageResult& result, QString& title);

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    TreeEntries& entries_;
    TreeRegisters& registers_;
    TreePageFrame frame_;
    mutable QSet<QString> cssCopied_;  // the user's style sheet, copied once per folder
};

// Inserts " class=\"{colour}\"" (a b c d by number mod 4) into an item line, as the option
// "farbig" asks: into the first class attribute of an item that is not the last, else into
// its first div.
QString ColourTreeLine(int number, const QString& line);

// Writes the page lines as one ASCII file (characters outside ASCII as entities).
bool SaveTreePageLines(const QString& path, const QStringList& lines);

}  // namespace html
