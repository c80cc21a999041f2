#pragma once
// One-line person lists, written through the table lists:
//  - "Einzeilige Liste": one line per person of a list table (PN, Kek) with birth, death,
//    occupation and each selected marriage with its partner, as an RTF table or as
//    tab-separated text;
//  - the alphabetical person list ("Alphabetische Personen-Liste") of a finished list: the
//    persons of the list work table in its name order with their reference numbers.
// A person with more than one selected marriage takes one line per marriage; the further
// lines carry only the reference, the marriage and the partner. Hidden persons are left out,
// a hidden partner leaves the partner column empty. Names are data: the tables hold them as
// plain text ("Kern, Max") and the writers escape them.

#include "lists/ancestorlist.h"

#include <QList>
#include <QString>

namespace db { class Table; }

namespace lists {

inline const QString OneLineTableName = QStringLiteral("$einzeilig$.db");
inline const QString PersonListTableName = QStringLiteral("_VerzTab.db");

// One line of a person list.
struct PersonLine {
    int pn = 0;
    QString kek, refNr, name, gebDat, gebOrt, sterDat, sterOrt, beruf, berOrt, eheDat, ehe, pnp, partner;
};

// The lines of person pn (none when hidden or missing): the person's line with the first
// selected marriage, one more line per further marriage. `withParents` adds the parents to
// the name: " <father und mother>" (a hidden parent as the placeholder).
QList<PersonLine> PersonLines(ListRun& run, int pn, bool withOccupation, bool withParents = false);

// "Einzeilige Liste" of the persons of `persons` (PN, Kek; in its order) into the open
// report as an RTF table; `reportCode` 19 leaves the occupation columns out. The one-line
// table is made in the database folder and deleted on every path out.
int WriteOneLineList(ListRun& run, db::Table& persons, const QString& title, int reportCode, bool withParents = false);
// The same as tab-separated text into the open text output file, from the name column on.
int WriteOneLineCsv(ListRun& run, db::Table& persons, const QString& title);

// The alphabetical person list of the list work table (its rows in the order of Sort, the
// reference numbers from RefNr) as an RTF table on a page of its own. Nothing without a
// work table or rows. Answers the lines written.
int WriteAlphabeticalPersonTable(ListRun& run, db::Table& work);

}  // namespace lists
