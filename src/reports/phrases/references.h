#pragma once
// How an entry of a list points to another entry (a bold number, as a hyperlink and with a
// page reference when the settings ask for it), whether a person is already in the list or
// has a listed relative, and the group headings of lists sorted by a key.
//
// The list's tables come from the list writer through the context: the number table
// (Kekule work table or result table: PN, Kek, num, sort) and the work table of persons
// written (PN ...). Without them, or on any table failure, references are empty.

#include "reports/phrases/phrasecontext.h"

#include <QString>

namespace reports::phrases {

// The kinds of calling lists.
namespace listkind {
inline constexpr int FamilySheet = 0;
inline constexpr int AncestorList = 1;
inline constexpr int FamilySheet2 = 2;
inline constexpr int DescendantList = 3;
inline constexpr int ClanList = 4;
inline constexpr int FamilyBook = 5;
inline constexpr int AncestorList2 = 6;
inline constexpr int ResultList = 7;
inline constexpr int PersonNumbers = 8;
inline constexpr int ClanList2 = 10;
}  // namespace listkind

// True when the work table holds pn (it is left on that row).
bool IsListed(PhraseContext& c, int pn);
// The running number of pn in the number table, 0 when absent.
int ListNumberOf(PhraseContext& c, int pn);
// The reference to pn in a list of the given kind.
QString PersonReference(PhraseContext& c, int pn, int listKind);
// "{\b stem.number}" linked to "P" + stem + number; empty for number 0 or less.
QString PersonNumberLink(const PhraseContext& c, int number, const QString& stemPart);
// The bold Kekule number (with the stem prefix of stem lists) linked to "K" + stem + number;
// only for ancestor lists.
QString KekuleNumberLink(const PhraseContext& c, const QString& kekuleText, int listKind);
// Puts the roman number of the open volume of a split list and "-" before the number of the
// index key ("{\b 12}" becomes "{\b II-12}"), when the list is split into volumes and the
// start setting of the special clan layout is off.
void PrefixVolumeToIndexKey(PhraseContext& c);
// True when no parent, partner of a union marked "X" or child of the person of the number
// table's current row is listed.
bool HasNoListedRelative(PhraseContext& c);
// Writes a heading when the sort group of pn differs from `last` (compared transliterated);
// true when one was written. With `find` the number table is first put on pn.
bool SortGroupHeading(PhraseContext& c, int pn, QString& last, bool smallGap, bool find);

}  // namespace reports::phrases
