#pragma once
// Small routines the person entries of every list share.

#include <QString>

namespace reports::phrases { class PhraseContext; }

namespace reports::lists {

// The hidden index entries of the current person that follow its headline: a changed
// surname indexed under its former ("¹") and later ("²") part, and a wife under the
// surname of each husband of her marriages ("^"), each by the register options. Ehen.db is
// left on her marriages and the context on the person.
QString BuildIndexEntry(phrases::PhraseContext& c);

}  // namespace reports::lists
