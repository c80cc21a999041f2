#pragma once
// The partner parts of a person entry: the number of marriages that count, the partner's
// parents in one line, the partner's name inside a marriage text and the extended partner
// block of family sheets. The partner is the context's current person; every relative is
// asked through the privacy filter, so a person output must hide is printed as the
// placeholder of the settings, never by name. Builders that move to other persons return to
// the person they were called for.

#include <QString>

struct DateValue;

namespace reports::phrases { class PhraseContext; }

namespace reports::sources {

class SourceNotes;

// The number of marriages marked "X" of the context's current person on the side of `sex`
// ("m": the man's ordinals, else the woman's; a person of sex "u" without marriages there is
// tried as a man). Ehen.db keeps the range of the person's marriages, on its own order.
int CountXMarriages(phrases::PhraseContext& c, const QString& sex);
// " <" father's reference and headline " und " mother's ">" of the current person (a partner)
// for lists of the kind; empty when "Eltern des Partners" is off, for family sheets (2) and
// the family book (5), and when no parent may be named. In ancestor lists (1, 6) only a
// person without a Kekule number gets the parents. The current person stays.
QString PartnerParentsInline(phrases::PhraseContext& c, int listKind, SourceNotes* notes);
// The current person's name as a marriage text names a partner: the headline (`headline`) or
// the indexed name, without the bold of the surname; in the family book with abbreviations a
// surname equal to `surname` becomes its index letter and "."; a "†" in front when the person
// died before the exact reference date.
QString MarriagePartnerName(phrases::PhraseContext& c, const QString& surname, const DateValue& reference,
                            bool headline, SourceNotes* notes);
// The extended partner block of family sheets for partner pn: godparent field, death with
// cause, godparents, notes and godchildren as the "Partner" setting asks. Empty for a partner
// output must hide. The current person becomes pn.
QString PartnerDetailsBlock(phrases::PhraseContext& c, int pn, SourceNotes* notes);

}  // namespace reports::sources
