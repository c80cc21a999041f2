#pragma once
// The numbered child lines of a marriage memo ("1.) Anna * 3.4.1850 + 1.2.1900 = #12") as
// aligned event lines of a report, with their references resolved into the current list.

#include <QString>

namespace reports::phrases { class PhraseContext; }

namespace reports::sources {

class SourceNotes;

// Rewrites the reference "#<Kekule number>", "#P<person number>" or "#" alone (the child
// through whom the current person is an ancestor) of one line: in ancestor lists (list kinds
// 1 and 6) the listed person's reference replaces it after "=", or follows as " = " + it.
// A person outside the list leaves the line unchanged. The current person stays current.
void ResolveLineReference(phrases::PhraseContext& c, QString& line, int listKind);

// The memo as RTF lines: event lines (".)" within the first three characters) with name and
// number padded and tabbed before the birth part and the death part, other lines cut before
// 90 characters and indented after the first event line; marriage-signed keys removed,
// source keys as notes (`notes` may be null), attachments and confidential passages as the
// settings say. `count` receives the number of event lines. Empty for an empty memo; a
// result that does not start with "/" begins with "\par ".
QString EventSignMemoLines(phrases::PhraseContext& c, const QString& memo, int& count, int listKind,
                           SourceNotes* notes);

// The number of event lines of a memo, as EventSignMemoLines counts them, without writing
// anything (no notes, no album references).
int CountMemoEventLines(const QString& memo);

}  // namespace reports::sources
