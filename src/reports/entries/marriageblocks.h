#pragma once
// The blocks of a person entry after its life data: the marriage lines with their witnesses,
// the notes of the marriages, per marriage the partner and the children in the layouts of
// the settings, the detailed text of one child, the marriages and children of family
// sheets, and the pictures and links embedded in a memo.
//
// Ehen.db holds the person's marriages (restricted by CountXMarriages or DisplayEhen) when a
// block runs; only records marked "X" count. Every partner and child is asked through the
// privacy filter: one output must hide is printed as its number and the placeholder of the
// settings, never with its data. The blocks leave the context on the person they were given
// and Ehen.db on that person's marriages.

#include "reports/entries/marriagetexts.h"

#include <QList>
#include <QString>

namespace reports { class ListAppendices; }
namespace reports::phrases { class PhraseContext; }
namespace reports::sources { class SourceNotes; }

namespace reports::entries {

// Where each child's paragraph begins: hanging-indent paragraphs (the start setting on, the
// default) or the indented line form.
QString ChildParagraphStart(const phrases::PhraseContext& c);
// How many times the children table was filled by the children lists (for the benchmark:
// once per marriage, never per line).
qint64 ChildrenListFills();

// The marriages of pn marked "X", in the order of pn's own ordinal, read at once so that a
// block may move Ehen.db in between; the context is on pn and Ehen.db on pn's marriages.
QList<MarriageRecord> XMarriages(phrases::PhraseContext& c, int pn);
// The same records for a block that puts Ehen.db on each of them (GoToMarriage) before it
// reads Ehen.db and back on pn's marriages at its end: while the context's reads keep their
// rows they come from there, and Ehen.db is left where it stands instead of walking pn's
// marriages once more. Ahnen.db stands on pn as after XMarriages.
QList<MarriageRecord> ShownMarriages(phrases::PhraseContext& c, int pn);
// The godparent field of the current person, escaped, closed by "." and with its source keys
// as notes; empty when the field is empty.
QString GodparentFieldText(phrases::PhraseContext& c, sources::SourceNotes* notes);
// True when the children of pn and `partner` are printed at another entry of the list: in
// clan lists as "Kinder-Darstellung" says, in the other lists when the partner is listed.
bool ChildrenPrintedElsewhere(phrases::PhraseContext& c, int pn, int partner, const QString& ownSex, int listKind);
// "siehe Ehefrau." / "siehe Ehemann." (a wedding) or "siehe Partnerin." / "siehe Partner."
// for children printed at the partner's entry; empty for a woman in list kind 6.
QString OtherEntryChildrenReference(const MarriageRecord& r, const QString& sex, int listKind);

// The marriage lines of pn with the witnesses of each marriage.
QString MarriageBlock(phrases::PhraseContext& c, int pn, int marriageCount, const QString& sex, int listKind,
                      sources::SourceNotes* notes);
// The notes of all marriages of pn marked "X".
QString MarriageNotesBlock(phrases::PhraseContext& c, int pn, sources::SourceNotes* notes);
// The context on pn, Ehen.db restricted to pn's marriages and on en (the last one when en is
// not among them).
void GoToMarriage(phrases::PhraseContext& c, int pn, int en);
// Both partners of each marriage marked "X" of the range filed in the reference table with
// generation -10 (nothing without `refs`).
void RegisterXMarriagePartners(phrases::PhraseContext& c, ListAppendices* refs);
// The compact marriage phrase of every marriage of pn marked "X", one per line; the context
// returns to pn.
QString ChildMarriageLines(phrases::PhraseContext& c, int pn, int marriageCount, const QString& sex, int listKind,
                           sources::SourceNotes* notes);
// The memo without its marked passages, the user's text escaped for RTF, its "~~" links turned
// into pictures (withPictures and "Bilder" on, a picture file found inside the picture folder)
// or hyperlinks (http, https and mailto only); for MemoToRtf with MemoInput::EscapedRtf.
// A file name that would leave the picture folder is left out.
QString PersonPicturesText(phrases::PhraseContext& c, const QString& memo, bool withPictures, bool overviewFlag);
// The godparent field and godparent persons of child pn.
QString ChildGodparentsLines(phrases::PhraseContext& c, int pn, int listKind, sources::SourceNotes* notes);
// The detailed text of child pn: life events, `extra`, godparents, marriages (marriageText
// for the family book) and notes.
QString ChildDetailsText(phrases::PhraseContext& c, const QString& extra, const QString& marriageText, int pn,
                         int listKind, sources::SourceNotes* notes);
// The children list of a couple for most lists; count receives the number of children.
QString ChildEntry(phrases::PhraseContext& c, int fatherPN, int motherPN, int listKind, sources::SourceNotes* notes,
                   int* count = nullptr);
// The children list of descendant lists: a child listed already refers to its number; the
// admitted children and their partners are filed in the reference table (`refs`, may be null).
QString DescendantChildrenList(phrases::PhraseContext& c, int fatherPN, int motherPN, sources::SourceNotes* notes,
                               ListAppendices* refs, int* count = nullptr);
// The number of children of a couple.
int CountCoupleChildren(phrases::PhraseContext& c, int fatherPN, int motherPN, int listKind);
// The partner and children block of every marriage of pn marked "X".
QString PartnerAndChildrenBlock(phrases::PhraseContext& c, int pn, const QString& sex, int marriageCount,
                                bool referToOtherEntry, int listKind, sources::SourceNotes* notes,
                                ListAppendices* refs = nullptr);
// The children list of a family sheet; count receives the number of children.
QString FamilySheetChildren(phrases::PhraseContext& c, int fatherPN, int motherPN, sources::SourceNotes* notes,
                            int* count = nullptr);
// The marriages of a family sheet, each with its children.
QString FamilySheetMarriages(phrases::PhraseContext& c, int pn, const QString& sex, int marriageCount,
                             sources::SourceNotes* notes);

}  // namespace reports::entries
