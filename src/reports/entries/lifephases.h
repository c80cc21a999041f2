#pragma once
// The life phases of a person (occupations, residences and other periods of LebPhasen.db) as
// the block of a person entry: per phase the kind, the period, the phase text, the place with
// "lebte" or "lebt", the addition, the source notes of the phase and its memo.

#include <QString>

namespace reports::phrases {
class PhraseContext;
}
namespace reports::sources {
class SourceNotes;
}

namespace reports::entries {

// The text of all life phases of pn, or empty (no phase, only the preferred phase that the
// headline shows already, or a person that output must hide). `notes` turns the phases'
// source keys into notes (may be null: no notes). LebPhasen.db is left restricted to pn.
QString LifePhasesText(phrases::PhraseContext& c, int pn, sources::SourceNotes* notes);

}  // namespace reports::entries
