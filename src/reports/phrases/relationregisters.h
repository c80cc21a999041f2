#pragma once
// The relation registers of a report ("Paten", "Trauzeugen", "Verbundene Personen"): a
// pair of persons filed under one of them with the other's list reference, and the width
// fitting of texts on the report window's canvas.

#include "reports/phrases/phrasecontext.h"

#include <QString>
#include <functional>

namespace reports::phrases {

// The relation register numbers callers pass: 1 "Paten", 2 "Trauzeugen", 4 "Verbundene
// Personen"; the report register of each, -1 for any other number.
int RelationRegisterIndex(int registerNumber);

// Files the pair (a, b) in a relation register: direction 1 under a, 3 under b. Both
// persons need a reference in the current list (by list kind), else nothing is filed. The
// key is the indexed name of the person filed under, two blanks and that person's reference;
// the reference filed is "*" and the other person's reference. The context is left on the
// person filed under; a person that may not be shown is named by the placeholder.
void AddRelationToRegister(PhraseContext& c, int registerNumber, int direction, int a, int b, int listKind);

// Like AddRelationToRegister, under the key relation + " !" + key (so the register sorts by
// relation first); an other person without a reference is named in brackets instead.
// Nothing when a or b is 0.
void AddLinkedPairToRegister(PhraseContext& c, const QString& relation, int registerNumber, int a, int b,
                             int listKind, int direction);

// The width of a text in pixels.
using TextWidth = std::function<int(const QString&)>;
// The width on the report window's canvas: Arial, 9 points. Without a graphical
// application (a run with no window at all) an average of 5 pixels per character, which
// is what Arial 9 points gives for ordinary German text.
TextWidth ReportCanvasWidth();

// The trimmed text, cut from its end until it fits the width.
QString FitTextToWidth(const QString& text, int width, const TextWidth& measure = ReportCanvasWidth());
// The fitted text followed by blanks while it is narrower than the width.
QString PadTextToWidth(const QString& text, int width, const TextWidth& measure = ReportCanvasWidth());

}  // namespace reports::phrases
