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

namespace reports::entries {

// The short entry of pn under Kekule number k (second number n): number, plain headline,
// compact birth and baptism, then for a person written before the italic "Ahnengleichheit",
// ", s.o." and the further Kekule numbers; otherwise death and burial with the years of age
// and the plain marriage lines. One paragraph, ended by "\par \pard ".
QString AncestorEntryShort(phrases::PhraseContext& c, int pn, double k, double n);

}  // namespace reports::entries
