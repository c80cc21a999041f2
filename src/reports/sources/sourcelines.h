#pragma once
// The lines of a person entry beside its name and events: the sources line "Quellen:", the
// source list "Quellenliste:", the parents in one line, and the godparents, godchildren and
// witnesses blocks. Every relative is asked through the privacy filter: a person output
// must hide is printed as the placeholder of the settings, never by name. Builders that
// move to other persons return to the person they were called for.

#include <QString>

namespace reports::phrases { class PhraseContext; }

namespace reports::sources {

class SourceNotes;

// Paragraph separator and end code of the connected-person blocks by list kind; the other
// list kinds indent as the settings key "EinrK1" says (hanging paragraphs when on), unless
// the rule is given.
struct BlockCodes {
    QString separator;
    QString end;
};
BlockCodes ConnectedBlockCodes(int listKind, bool indentRule);
BlockCodes ConnectedBlockCodes(const phrases::PhraseContext& c, int listKind);

// "{\i Quellen: }" + free text and keys + "\r\n\line " of the current person, or empty
// (option "Quellenzeile" off, nothing to print). `notes` (may be null) turns the keys into
// notes when "einfügen" is set and notes are not written into the body. Without "einfügen"
// the keys the source table knows read as their titles, with or without notes.
QString SourcesLine(phrases::PhraseContext& c, SourceNotes* notes);
// The text followed by the "Quellenliste: " block of the current person's sources (option
// "bei der Person"), each source once.
QString SourceListBlock(phrases::PhraseContext& c, SourceNotes& notes, const QString& text);
// " <" father " und " mother ">" of the current person (bold names), empty without the flag
// or parents; a hidden parent is the placeholder.
QString ParentsInline(phrases::PhraseContext& c, bool flag);
// The godparents of pn; `count` receives their number.
QString GodparentsList(phrases::PhraseContext& c, int pn, int listKind, bool grouped, int* count = nullptr);
// The godchildren of pn.
QString GodchildrenList(phrases::PhraseContext& c, int pn, int listKind, bool grouped, int* count = nullptr);
// The witnesses of marriage en of pn (option "Trauzeugen"); `count` receives their number.
QString MarriageWitnessesText(phrases::PhraseContext& c, int pn, int en, bool grouped, int listKind, int* count = nullptr);

}  // namespace reports::sources
