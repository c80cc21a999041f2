#pragma once
// The small builders around names and events: link fields to bookmarks, marriage and
// descendant numbers, stem letters, the protection notice at the head of a list, the place
// text with its postcode and preposition, and the word-by-word abbreviation of the family
// book. Results are RTF; place texts from the data are escaped where they enter RTF.

#include "reports/phrases/phrasecontext.h"

#include <QString>

namespace reports::phrases {

// A hyperlink to bookmark `target` showing `shown` (RTF). The target is quoted as a field
// argument.
QString HyperlinkField(const QString& target, const QString& shown);
// A page reference field to bookmark `target`.
QString PageRefField(const QString& target);

// The line at the head of a list that says which persons are hidden; empty when the
// privacy filter is off.
QString GetSuppressionNotice(const PhraseContext& c);
// Writes the notice as a centred paragraph into the open report (nothing when empty).
void WriteProtectionNotice(PhraseContext& c);

// "{\b n}" with link and page reference to "E" + n; "0" gives empty, "-1111" "{\b -/-}".
QString MarriageNumberLink(const PhraseContext& c, const QString& n);
// Bijective base 26: 1 "A", 26 "Z", 27 "AA"; 0 and below empty.
QString StemLetters(qint64 n);
// Generation g and running number k in the numbering system of the settings (A1 to B3);
// `sortValue` is the descendant key of the row, used by the B systems.
QString FormatDescendantNumber(const PhraseContext& c, int g, int k, const QString& sortValue);
// The bold descendant number of a work-table row (gen = stem * 100 + generation, lfd, Sort)
// with link and page reference.
QString DescendantNumberText(const PhraseContext& c, int gen, int lfd, const QString& sortValue);
// Same, read from the current row of the context's work table (empty without one).
QString DescendantNumberText(PhraseContext& c);

// The family book's abbreviations: mode below 2 replaces the whole text when it is a long
// form; modes 2 and 3 replace word by word (words end before a blank, a comma or a degree
// sign). Plain text in, plain text out.
QString AbbreviateWords(const PhraseContext& c, const QString& text, int mode);

// The preposition before a place, between blanks: the places table's, else " in ".
// Plain text.
QString PlacePreposition(PhraseContext& c, const QString& place);
// The place for output: name with addition (unless "Orte ohne Zusatz"), postcode and
// country when asked, the "#" suffix and the place qualifier. Plain text.
QString PlaceText(PhraseContext& c, const QString& place, const QString& placeQualifier);
// The place for indexes and registers; a postcode stands between the marks " §" and "%".
// Plain text.
QString PlaceIndexText(PhraseContext& c, const QString& place);

}  // namespace reports::phrases
