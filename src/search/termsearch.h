#pragma once
// The term search: finds the persons whose value in one text field of Ahnen.db, Ehen.db or
// LebPhasen.db matches one of several terms (search/terms.h) and writes them into a result
// table through the search run (search/resulttables.h). For the fields with a lookup table
// the preferred forms of the lookup table can be compared instead of the stored words; for
// the family-name fields the family name by the surname rule of the settings. A hit in
// Ehen.db adds both partners. Kek of a new row holds the scan position of the hit (1 for
// the first row scanned).
//
// The field is read only when it is one of the searchable fields of the table; the terms
// are compared in memory, never made into SQL. The scan reads the table through a cursor of
// its own, once, inside one read transaction; the lookup table is read once per run.

#include "search/resulttables.h"
#include "search/terms.h"

#include <QString>
#include <functional>

namespace familydb { class FamilyDatabase; class OptionSource; }
namespace lists { class ListRunTables; }

namespace search {

struct TermQuery {
    TermTable table = TermTable::Persons;  // "aus Tabelle:"
    QString field;                         // "Feld"
    QString text;                          // "Inhalt": the terms
    bool caseCounts = true;                // "Groß-/Kleinschreibung"
    bool surnameRule = false;              // "Familiennamen-Regel" (FName, FName2 only)
    bool byPreferredForm = false;          // "über 'Vorzug' suchen" (fields with a lookup table)
};

// The message for a query that cannot run ("Kein Suchfeld gewählt!"); empty when it can.
QString TermQueryProblem(const TermQuery& q);

// Scans the query's table of the open database into the open result table of `tables`.
// Answers the rows scanned; `step` (may be empty) is called once per row.
int TermSearchTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options, const TermQuery& q,
                    lists::ListRunTables& tables, const std::function<void(int row, int rows)>& step = {});

// The whole search from its button: the check of field and terms, the search run with the
// target dialog (default name: the terms as typed), the scan.
SearchRunResult BegriffeSuchBtnClick(SearchContext& c, const TermQuery& q, bool newTable,
                                     const std::function<void(int row, int rows)>& step = {});
// The same into a given table (a tool, a test).
SearchRunResult RunTermSearchInto(SearchContext& c, const TermQuery& q, const QString& path, bool newTable,
                                  const std::function<void(int row, int rows)>& step = {});

}  // namespace search
