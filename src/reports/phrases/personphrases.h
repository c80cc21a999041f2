#pragma once
// One person's phrases as one body paragraph of a report: the name with its variants and
// index entry, the short life dates, birth and baptism, death and burial with cause and
// age. A person that output must hide gives the placeholder text and nothing else.

#include "reports/phrases/phrasecontext.h"

#include <QString>

namespace reports::phrases {

// The RTF of person pn (without paragraph start); empty when the person does not exist.
QString PersonPhrases(PhraseContext& c, int pn);
// Writes PersonPhrases as a body paragraph into the context's report, filed under the
// index key `indexKey`. False when nothing was written.
bool WritePersonPhrases(PhraseContext& c, int pn, const QString& indexKey);

}  // namespace reports::phrases
