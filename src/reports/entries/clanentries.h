#pragma once
// The short one-paragraph entry of the third layout of ancestor lists, and the entries of the
// clan list ("Sippenliste") in its two layouts.
//
// Like the ancestor entries they read the list's work table (`PhraseContext::workTable`) and
// number table, take the report's source notes from `PhraseContext::notes`, ask the privacy
// filter for the person (a hidden one gives its number and the placeholder only) and leave
// the context on the person.

#include <QString>

namespace reports::phrases { class PhraseContext; }
namespace reports::sources { class SourceTexts; }

namespace reports::entries {

// The short entry of pn under Kekule number k (second number n): number, plain headline,
// compact birth and baptism, then for a person written before the italic "Ahnengleichheit",
// ", s.o." and the further Kekule numbers; otherwise death and burial with the years of age
// and the plain marriage lines. One paragraph, ended by "\par \pard ".
QString AncestorEntryShort(phrases::PhraseContext& c, int pn, double k, double n);

// The clan-list entry of pn with its list number, layout "übersichtlich": headline with the
// bookmark "P" + pn, life events and godparent field on lines of their own, the father and
// mother lines, media, marriages, children, the further Kekule numbers. The person's row of
// the work table (entered by the clan list) gets its index and sort key. With "reduziert"
// the phrases after the headline file no name-index entries. `topics` receives the
// background topics (none collected when null).
QString ClanListEntry(phrases::PhraseContext& c, int pn, int number, sources::SourceTexts* topics = nullptr);
// The same in the layout "fließend": events after commas, the children inside the marriage
// paragraphs.
QString ClanListEntryChildLines(phrases::PhraseContext& c, int pn, int number, sources::SourceTexts* topics = nullptr);

}  // namespace reports::entries
