#pragma once
// The compact one-line form in which the family book and the house book print a person in
// their registers and cross-references: the single-person number, the name with its index
// entry, the person's marriages as block references, the occupation, and the birth and death
// dates behind fixed signs.

#include <QString>

namespace reports::phrases { class PhraseContext; }
namespace reports::sources { class SourceNotes; }

namespace reports::familybook {

// The line of person pn; empty when the database has no such person, the placeholder of the
// settings for one output must hide. The context is left on pn.
QString FamilyBookPersonLine(phrases::PhraseContext& c, int pn, sources::SourceNotes* notes = nullptr);
// The occupation of the life phase the life-phase table stands on (shortened by the book's
// abbreviations) with its index entries; empty for none and for "lebte".
QString FamilyBookOccupation(phrases::PhraseContext& c);

}  // namespace reports::familybook
