#pragma once
// The class indexes of a site: besides the alphabetical person index, the persons of a run
// grouped by a class key (surname, changed or married name, given name, life phase, cause
// of death, place of an event, signature, status, researcher, godparents, witnesses, the
// persons of one connection kind, and for some run types their place in the ancestry or in
// the descendant stems). Each chosen class gets a scratch table in the database folder with
// one row per person and key; its index pages "k<6>.htm", its index list "kninx<nn>..." and
// the four set menu pages ("Personen-Zuordnungen", "Merkmale", "Orte", "Verbundene
// Personen") are written from it.
//
// Only persons the privacy filter lets through get rows, also when they are reached as a
// godparent, witness or other connected person. Connection kinds name their scratch table
// after their plural; that name is reduced to letters, digits, "_" and "-", so a kind
// named with "/", ".." or "&" stays one plain file in the database folder.

#include "html/sitenavigation.h"
#include "html/htmlsite.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }
namespace reports::entries { struct RelationKinds; }

namespace html {

class PageFrame;

// The person rows a site indexes by a sort key, created anew in `folder` and opened: a class
// scratch table (Sort, PN, Kek required, Num, Gen, Memo) or a group table (the numbered
// result table's PN, Kek, Sort, Num, Gen, Memo). Both have "PrimaryIndex" on Sort;PN
// (primary, unique) and "InxPN" on PN.
enum class IndexRowsLayout { Class, Group };
std::unique_ptr<db::Table> CreateIndexRowsTable(const QString& folder, const QString& name, IndexRowsLayout layout);

inline constexpr int kClassFirst = -5;
inline constexpr int kClassLast = 99;
// Class 19 and up are the connection kinds; the two kind lists together may hold this many.
inline constexpr int kMaxRelationClassKinds = 81;

// One class: whether it has rows (and gets pages), its scratch table, its rows, its caption.
struct ClassEntry {
    bool hasRows = false;
    QString table;
    int count = 0;
    QString caption;
};

// A name part for a table file made from free text: transliterated, every character other
// than a letter, digit, "_" or "-" as "_"; "_" when nothing is left.
QString SafeTableStem(const QString& text);
// The file name part of class `index` in "kninx{nn}": "-05" to "-01", "00" to "99".
QString ClassPageNumber(int index);

// A name table for the index pages of one class or group ("Name", "FileNr", "FN", "Anz"),
// created anew in `folder` and opened.
std::unique_ptr<db::Table> CreateIndexNameTable(const QString& folder, const QString& name);
// Gives every row of a filled name table (in name order) its index page, from `firstPage`
// on, and its entry number; a page closes before the row that brings its persons above the
// page sum and before every sub-group of a split group. Returns the pages used.
int AssignIndexNamePages(db::Table& names, int firstPage);

// True when the connection kinds of both lists fit into the class table; otherwise the
// user is told (with the counts) and the answer is false.
bool RelationKindsFitClasses(const reports::entries::RelationKinds& kinds);

class ClassPages {
public:
    // `options` holds the window's and the settings dialog's options (SiteOptionSource);
    // `runType` and `runValue` the run's HtmlMode and HtmlRunValue.
    ClassPages(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int runType, int runValue,
               const reports::entries::RelationKinds& kinds);
    ~ClassPages();
    ClassPages(const ClassPages&) = delete;
    ClassPages& operator=(const ClassPages&) = delete;

    // The queries of every chosen class over the result table, then the set menu pages into
    // the html folder of `frame`. Returns the rows of all classes together.
    int WriteClassPages(db::Table& resultTable, PageFrame& frame);
    // The index pages and index lists of every class with rows; `links` gives the person
    // pages (its name table is not used). Returns the index pages' persons listed.
    int WriteClassIndexPages(PageFrame& frame, const SiteLinkTables& links);
    // Deletes every scratch table (errors ignored).
    void DropClassTables();

    const ClassEntry& entry(int index) const { return table_[static_cast<size_t>(index - kClassFirst)]; }
    int lastIndex() const { return last_; }
    // The four sets with the number of classes each holds, for the menus.
    QList<ClassSet> classSets() const;
    // The menu lines of set 0 to 3 ("<a href=\"kninx..\">caption</a><br>").
    const QStringList& setLinks(int set) const { return links_[static_cast<size_t>(set)]; }

    std::function<void(const QString&, int)> onStatus;
    std::function<void()> onStep;
    // The settings' family-name separator (its 1-based position in a name, 0 for none, and
    // the separator found); without it changed names are not split.
    std::function<int(const QString&, QString&)> nameSeparator;

private:
    ClassEntry& at(int index) { return table_[static_cast<size_t>(index - kClassFirst)]; }
    void prepareEntries();
    bool wanted(int index) const;
    void writeSetMenus(PageFrame& frame);

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    int runType_;
    int runValue_;
    std::unique_ptr<reports::entries::RelationKinds> kinds_;
    std::array<ClassEntry, kClassLast - kClassFirst + 1> table_{};
    int last_ = 18;
    bool frames_ = true;
    std::array<QStringList, 4> links_;
    std::array<QString, 3> captions_;
};

}  // namespace html
