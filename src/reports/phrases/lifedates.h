#pragma once
// The short life dates behind names in indexes and registers, the hidden index entries
// (RTF "XE" fields a word processor turns into an index) and the filing of names, places,
// occupations, signatures and origins into the report's registers under the current index
// key. Nothing is filed while the index key is empty.

#include "reports/phrases/phrasecontext.h"

#include <QString>

namespace reports::phrases {

// " (" birth "-" death ")" of the current person in year-only form, or empty when `flag` is
// false or nothing is known. Plain text.
QString LifeDatesSummary(PhraseContext& c, bool flag);

// The index entry of a name (surname and given part are data text); files the name in
// "Personen". Nothing for an empty surname or one beginning with "verh".
QString NameIndexEntry(PhraseContext& c, const QString& surname, const QString& givenPart);
// The index entry of a person number followed by the person's name; the current person
// becomes pn. Empty (and no move) for an empty number or "0".
QString PersonNumberIndexEntry(PhraseContext& c, int pn, const QString& number);
// The same with the number first.second.
QString DottedNumberIndexEntry(PhraseContext& c, int pn, const QString& first, const QString& second);
// The index entry of a place index text (see PlaceIndexText); files the place in "Orte".
QString PlaceIndexEntry(PhraseContext& c, const QString& placeIndexText);
// One index entry per occupation of the text (" und ", " u. " and commas separate them);
// files each in "Berufe-/Lebensphasen".
QString OccupationIndexEntries(PhraseContext& c, const QString& text);
// Files each word of the text in register n: 1 Signatur, 2 VSig, 3 Status, 4 Quellen.
void AddWordsToRegister(PhraseContext& c, int n, const QString& text);
// Files a place in event-place register n (1 birth ... 6 residence) when its check box is set.
void AddPlaceToEventRegister(PhraseContext& c, int n, const QString& place);
// Files an origin word in "Herkunft".
void AddOriginToRegister(PhraseContext& c, const QString& word);
// The father of the current person, else the mother, else 0.
int AnyParentPN(const PhraseContext& c);
// True when the list's number table holds pn; its row and order are kept.
bool ResultTableHasPerson(PhraseContext& c, int pn);

}  // namespace reports::phrases
