#pragma once
// The third entry layout of the clan list, used when the start setting "ExulB" is on: the
// headline with occupation, status ("<...>"), religion and origin ("aus ..."), the birth and
// baptism with the godparent field and the death on one line, the father and mother each as
// a name with a link to their number, then marriages, godparents, partners and children,
// godchildren and the connected persons. The person's row of the list work table gets its
// index and sort key. A hidden person gives its number and the placeholder only.

#include <QString>

namespace reports::phrases { class PhraseContext; }

namespace lists {

QString ExulBClanEntry(reports::phrases::PhraseContext& c, int pn, int number);

// Files the list reference `number` of pn under the first part of its sort key (the sort
// group of the result table) in the register "Sortierfeld"; nothing for number 0.
void AddRefToGroupRegister(reports::phrases::PhraseContext& c, const QString& sortKey, int number);

}  // namespace lists
