#pragma once
// The person sets of the site's run types, made before the run from the lists' and the
// family database's own builders (the Kekule walk, the top-ancestor walk, the descendant
// help table, the list templates' ancestor help table and the person circle):
//   type 0  the current result table; value 4 gives its ancestors of the proband their
//           Kekule numbers;
//   type 1  value 1 the proband's ancestors numbered by Kekule numbers in a new table;
//           value 2 the top ancestors; 10 + m the stems of the ancestor list template;
//           30 + m the ancestors of ten generations plus the template's stems;
//   type 2  the descendant help table of the person shown (value < 10), of the descendant
//           template's founders (1x) or of the founders limited to the current table (2x).
// Every table keeps each visible person once with the sort key of the site (surname,
// given names and birth, each followed by " !"); hidden persons are not entered.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }
namespace reports::phrases { class PhraseContext; }
namespace settings { class ListTemplates; }

namespace html {

// The site's sort key of the current person of Ahnen.db.
QString SiteSortKey(familydb::FamilyDatabase& db);

// The sort key of the site's person order by the item of the sort option "SortGrp", for the
// person Ahnen.db stands on: item 0 the family name by the family-name rule of the settings
// (cleaned for sorting), " !", the given names, " !", the birth as "yyyy.mm.dd" and " !";
// item 1 the same without the given names. Any other item gives the key of item 0, so that
// every person has a key and the order stays by name.
class SiteSortKeys {
public:
    SiteSortKeys(familydb::FamilyDatabase& db, const familydb::OptionSource& options);
    ~SiteSortKeys();
    SiteSortKeys(const SiteSortKeys&) = delete;
    SiteSortKeys& operator=(const SiteSortKeys&) = delete;
    QString HtmlSortKey(int sortItem);

private:
    familydb::FamilyDatabase& db_;
    std::unique_ptr<reports::phrases::PhraseContext> ctx_;
};

// Rewrites the Sort of every row of the site's result table `k` (open for writing) with
// HtmlSortKey of its person under `sortItem`, in PN order, one step a row. The person shown
// stays shown. Answers the rows rewritten.
int ResortSiteTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options, db::Table& k, int sortItem,
                    const std::function<void()>& onStep = {});

// The ancestors of `proband` within `generations` generations, numbered from `start` (1
// when below 1), as (Kek, PN) in number order; false when the walk was refused (the
// generation budget, with its message).
bool CollectKekuleAncestors(familydb::FamilyDatabase& db, int proband, int generations, double start,
                            QList<std::pair<double, int>>& ancestors);

// Builds the result table at `path` from the ancestors of `proband` within `generations`
// generations, numbered from `start` (1 when below 1). Answers the persons entered; -1 when
// the walk was refused (the generation budget, with its message).
int BuildAncestorSiteTable(familydb::FamilyDatabase& db, int proband, int generations, double start, const QString& path);

// The existing result table at `path` gets the Kekule numbers of the proband's ancestors:
// every Kek is cleared, then each listed ancestor takes its (first) number. Answers the
// ancestors found in the table; -1 when the walk was refused or the table cannot be opened.
int MarkAncestorsInTable(familydb::FamilyDatabase& db, int proband, int generations, double start, const QString& path);

// The top ancestors of `proband` (numbered from `start`) in their result table of the
// database folder, every Sort rewritten to the site's key; the Kekule work table
// "_KkScr.db" in `tempFolder` gets Kek, PN and Num of each row with nro 0. Answers the
// table's path; empty when no person was entered.
QString BuildTopAncestorSiteTable(familydb::FamilyDatabase& db, int proband, double start, const QString& tempFolder,
                                  int* persons = nullptr);

// The descendant help table at `path` for the site's value (stem kind + 10 x start mode):
// mode 0 from `proband`, modes 1 and 2 from the founders of the descendant template of
// `templates` (none: the message that no template is defined); mode 2
// counts only the persons of the table at `tablePath` and keeps those no stem reaches.
// Answers the rows; -1 when the template is empty (with its message).
int BuildDescendantSiteTable(familydb::FamilyDatabase& db, settings::ListTemplates* templates, int value, int proband,
                             int generations, const QString& tablePath, const QString& path);

// Adds the persons of the table at `from` missing in the result table at `to` with Kek 0
// and the site's sort key. Answers the persons added.
int MergeIntoResultTable(familydb::FamilyDatabase& db, const QString& from, const QString& to);

// The additional persons ("Zusatzpersonen") of a list site: the persons of the result table
// enter the person circle's working list; for the ancestor list (type 1) the spouses and
// children of each of them that may be shown are added, and unless `withTemplate` the
// connected persons of every listed person. Each new person gets a row with Kek 0; every
// row with an empty Sort gets the site's key. Answers the rows of the table afterwards.
int AddAdditionalPersons(familydb::FamilyDatabase& db, const QString& path, int runType, bool withTemplate);

// The PNs of a result table in Sort order.
QList<int> ResultTablePersons(const QString& path);

}  // namespace html
