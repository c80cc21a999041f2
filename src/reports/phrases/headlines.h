#pragma once
// The headline of a person in a report: the name, the notes of its sources, the religion
// and the preferred occupation; and the wording of one life phase. A hidden person's
// headline is the placeholder alone.

#include <QString>

namespace reports::sources { class SourceNotes; }

namespace reports::phrases {

class PhraseContext;

// The life phase the person table's life-phase cursor stands on: occupation (shortened in
// the family book) with its index entries, the place with its preposition, the addition.
// With index entries the place is also indexed and filed in the residence register.
QString LifePhaseText(PhraseContext& c, bool withIndexEntries);

// Name with variants and index entry, the notes of the sources and marked memo passages,
// ", " religion "." (option "einfügen"), ", " the preferred life phase with its notes.
// `notes` may be null: then no notes are made.
QString PersonHeadline(PhraseContext& c, sources::SourceNotes* notes);
// The same with the bold name without variants and index entry.
QString PersonHeadlineShort(PhraseContext& c, sources::SourceNotes* notes);
// The same as PersonHeadline without the religion.
QString PersonHeadlineWithOccupation(PhraseContext& c, sources::SourceNotes* notes);
// Surname and given names with all variants, religion and occupation; no notes.
QString PersonHeadlinePlain(PhraseContext& c);

// The full stop that ends a sentence: "." unless the sentence already ends with the point of
// an abbreviation (a headline's "ev.", a place "Königsberg i. Pr."), so that no ".." is
// printed; an ellipsis ("...", a withheld date) still gets its stop.
QString FullStop(const QString& sentence);

}  // namespace reports::phrases
