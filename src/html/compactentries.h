#pragma once
// The short forms of a person that the list pages, the top-ancestor pages, the tree pages and
// the graphic ancestor tables of a site show: a name linked to the person's block on the
// person pages, a few life data and, when asked, a small picture; the marriage line of a
// couple; and the opening link tag that list writers put around a name.
//
// Every person passes the privacy filter: a hidden person is the placeholder text of the
// settings and nothing else (no name, no date, no link, no picture), also as a partner.
// Texts from the data are escaped; only the program's own markup is markup. Pictures are
// looked for below the picture folder of the settings and copied into the site's images
// folder under a plain file name, so no name from the data can reach outside that folder.

#include "html/htmlsite.h"

#include <QHash>
#include <QString>

#include <map>
#include <utility>
#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }

namespace html {

class PersonEntries;

// The stems of a result table: a descendant list by stems keeps the stem number in the
// hundreds of each row's generation field. Read once, so the tree walks ask per person
// without moving a cursor. Without a table (none given, missing, unreadable or without the
// fields) every person has no stem letters, as when no result table is open.
class ResultStemLetters {
public:
    // Reads PN and generation of every row of the table at `path`; false when it cannot.
    bool load(const QString& path);
    bool isOpen() const { return open_; }
    // The letters of the person's stem ("A" for stem 1, "AA" for 27); empty for stem 0, for a
    // person without a row and without a table.
    QString CurrentStemLetters(int pn) const;

private:
    bool open_ = false;
    QHash<int, int> gen_;
};

// One row of Ehen.db as the short marriage lines read it.
struct CompactMarriage {
    int en = 0;
    int pnm = 0, pnf = 0;    // man and woman (0: unknown)
    int enrM = 0, enrF = 0;  // their ordinals of the union
    QString datum, d, datum2, ort, o;
    QString kind;            // A: "U" illegitimate, "T"/"S" separated/divorced, other letters shown
    QString text;            // memo text about the partner ("unbekannt" for a placeholder)
};

// The displayed height (and width) of a thumbnail of w x h pixels for the height option H
// (NFpCtr): a picture of 30 pixels or more gets H, a lower one keeps its own; the width
// follows the proportion and is held to 3 x H, the height then reduced in proportion.
// Rounding halves to the even number. A picture whose size is unknown (a side of 0) has no
// proportion: false, and no thumbnail is shown.
bool ThumbnailSize(int w, int h, int option, int& shownWidth, int& shownHeight);

class CompactEntries {
public:
    // `entries` supplies names, life lines and the placeholder of hidden persons; `links`
    // the person pages of the run (a person without a page gets no link).
    CompactEntries(familydb::FamilyDatabase& db, const familydb::OptionSource& options, PersonEntries& entries,
                   const SiteLinkTables& links);
    ~CompactEntries();
    CompactEntries(const CompactEntries&) = delete;
    CompactEntries& operator=(const CompactEntries&) = delete;

    // "<a class=\"nf_mini\" href=\"{p-page}#P{PN}\">", empty without a person page (a hidden
    // person never has one). The caller closes it with "</a>".
    QString MiniPersonLinkTag(int pn) const;

    // The list entry: [thumbnail] linked name[, religion.][, occupation][, birth. death];
    // the placeholder for a hidden person. Pictures go into `imagesFolder`, linked from a
    // page in `pageFolder`.
    QString CompactPersonEntry(int pn, const QString& pageFolder, const QString& imagesFolder);
    // The table-cell entry: bold surname, line break, given names (linked), then the life data.
    QString CompactCellEntry(int pn);
    QString CompactNameBlock(int pn);
    QString CompactBirthLine(int pn, bool withPlace);
    QString CompactDeathLine(int pn, bool withPlace);

    // The marriage line of `m` as seen from a person of `sex` ("m" a man, anything else a
    // woman) who has `marriageCount` marriages; with the partner's name and life data when
    // `withPartner`. Empty when there is nothing to say.
    QString CompactMarriageLine(const CompactMarriage& m, const QString& sex, int marriageCount, bool withPartner);
    QString CompactCellMarriageLine(const CompactMarriage& m, const QString& sex, int marriageCount);

    // The union of a couple: the one marked "X", else their first; false when they have none.
    bool CoupleMarriage(int man, int woman, CompactMarriage& m);
    // The marked union of a person (the first when none is marked); false without any.
    bool MarkedMarriage(int pn, const QString& sex, CompactMarriage& m);

    // The preferred picture of a person that a browser can show (gif, ico, jpeg, jpg, png);
    // empty without one.
    QString PreferredPictureFile(int pn);
    // The linked thumbnail of the preferred picture, or empty (no picture, not found below
    // the picture folder, size unknown).
    QString PreferredThumbnail(int pn, const QString& pageFolder, const QString& imagesFolder, const QString& caption);

    // The sex of a person as stored ("m", "f", or empty), read without the privacy filter
    // for choosing a symbol or a side only.
    QString SexOf(int pn);
    // True when Ahnen.db holds the person (hidden or not).
    bool Exists(int pn);
    // Father and mother as stored (0 when unknown or the person is missing).
    std::pair<int, int> ParentsOf(int pn);

private:
    db::Table* cursor(const QString& table, const QString& index);
    bool readMarriage(db::Table& e, CompactMarriage& m) const;
    // Of the marriages of pn (the range of the cursor's index), with the woman `partner` when
    // it is above 0: the one marked "X", else the first.
    bool pickMarriage(db::Table& e, int pn, int partner, CompactMarriage& m) const;
    QString marriageBody(const CompactMarriage& m, bool secondDateQualifier, bool withRange);
    QString marriageSign(const QString& kindUpper) const;
    // The marriage's sign, its numbers (own/other, when either partner married more than once)
    // and its kind in bold before its line; a divorce or separation ends with a full stop.
    QString markedMarriage(const QString& kindUpper, const QString& kind, int own, int other, int marriageCount,
                           const QString& line) const;
    bool visible(int pn);
    bool on(const QString& id) const;

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    PersonEntries& entries_;
    SiteLinkTables links_;
    std::map<QString, std::unique_ptr<db::Table>> cursors_;  // see CachedReadCursor
};

}  // namespace html
