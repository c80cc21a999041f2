#pragma once
// The top-ancestor section of an ancestor site ("SpitzenAhnen"): the ancestors at the upper
// end of their lines, whose father is unknown or has no known date. The section has an
// alphabetical index (m pages with their index list "spaninx"), a list by Kekule number
// ("skek" pages with the index "spkekindex") and the menu page "spahninx.htm".
//
// A person reached under several numbers is listed once, under the lowest. The section works
// on a copy of the run's result table in the temporary folder, so the run's own table and
// numbering stay as they are.

#include "html/htmlsite.h"
#include "html/listpages.h"

#include <QList>
#include <QString>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

namespace html {

// The top ancestors among `rows`: for every person its lowest number; kept when the number
// is at least 1, the person exists and has a known date, the father is unknown or has no
// known date, and the surname begins neither with "verh " nor with "NN". In number order.
QList<KekuleRow> SelectTopAncestors(familydb::FamilyDatabase& db, const QList<KekuleRow>& rows);

struct TopAncestorPagesResult {
    int persons = 0;       // top ancestors listed
    int indexed = 0;       // persons on the alphabetical index pages
    int listPages = 0;     // skek pages
};

// The whole section from the run's result table (PN, Kek, Sort). `links` are the run's page
// tables (its person pages); the alphabetical index gets a name table of its own in
// `tempFolder`.
TopAncestorPagesResult WriteTopAncestorPages(ListPagesRun& run, const SiteLinkTables& links, db::Table& resultTable,
                                             const QString& tempFolder);
// "spahninx.htm": the links to the alphabetical and the Kekule list.
void WriteTopAncestorMenu(ListPagesRun& run);

}  // namespace html
