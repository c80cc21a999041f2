#pragma once
// The supplements at the end of a person entry that several lists share: the further
// records of the person's marriages with witnesses and marriage notes, the other spellings
// of the names, the person's media, the source list with the line of the last change, and,
// in lists written from a query result, the memo of the result row and the kinship of each
// person to the persons before it.
//
// Relatives are asked through the privacy filter (PhraseContext::SetPerson): a person that
// output must hide is named by the placeholder, and no kinship word is printed for it.

#include <QString>

namespace reports::phrases { class PhraseContext; }
namespace reports::sources { class SourceNotes; }

namespace reports::entries {

// "{\i Ergänzungen zu Ehen und Partnerschaften: }\par " + the records of pn's marriages
// (with the index of `sex`), each with its witnesses (further events) and, with "Ehen-Memo",
// its notes; empty when pn has no record beyond its `marriageCount` marriages and no
// marriage notes. Ehen.db is left restricted to the person; pn is the current person again.
QString MarriageSupplementsText(phrases::PhraseContext& c, sources::SourceNotes* notes, int pn, int marriageCount,
                                int listKind, const QString& sex);

// "{\i Weitere Schreibweisen:}" + the further family and given names of the current person
// + "\r\n\line ", or empty.
QString SpellingVariantsText(phrases::PhraseContext& c);

// The caption of the current Medien.db row: the worded date, then the text (its source keys
// as notes when `notes` is given), for an album file without text its name without "BL_"
// and extension.
QString MediaCaption(phrases::PhraseContext& c, sources::SourceNotes* notes);

// The media of pn that the settings ask for: web links, pictures, album references, audio
// and video files and documents, one per line.
QString PersonMediaText(phrases::PhraseContext& c, sources::SourceNotes& notes, int pn);

// The source list of the current person in the body text, its pictorial sources, and the
// line "Letzte Änderung: " with the stamp of its last change; the block ended.
QString SourcesAndLastChange(phrases::PhraseContext& c, sources::SourceNotes& notes);

// The memo of the query result row of pn ("MemoText der Abfrage"), as a lead paragraph when
// asked; empty without the option, a row or a memo.
QString QueryMemoText(phrases::PhraseContext& c, sources::SourceNotes* notes, int pn, bool asLeadParagraph);

// The kinship of pn to the person before it and the one before that in a query result list
// ("Folge-Verwandtschaft"): "Sohn des Vorgängers, Neffe der Vor-Vorgängerin". Empty when
// either is hidden by the privacy filter or there is no kinship.
QString KinshipText(phrases::PhraseContext& c, int previousPn, int pn, int secondPreviousPn);
// The kinship text as an indented heading paragraph ending in ":".
QString KinshipHeading(phrases::PhraseContext& c, int previousPn, int pn, int secondPreviousPn);

}  // namespace reports::entries
