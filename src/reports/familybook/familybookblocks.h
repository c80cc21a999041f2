#pragma once
// The pieces of a family book (and of its variant, the house book): the head line of a
// family block with its number, the bullet block of each spouse, the bulleted children list
// of a couple, the entry of a single person, the references between blocks (block numbers,
// linked to bookmark "E" + number, and single-person numbers, linked to "P" + person number)
// and the children list that a single person's partner-and-children block prints.
//
// The family-book generator fills the list's tables before it calls these builders: the
// work table (c.workTable: per person Num = marriages counted, gen = the block in which the
// person is a child, lfd = the block or single number under which the person was written)
// and the block table (c.blockTable: EN, MN, PN and, in the book's layout, PNM and PNF);
// c.FamilySurname is the surname of the block being written.
//
// Every spouse, parent, child and single person is asked through the privacy filter: one
// output must hide, or one missing from the database, is printed as the placeholder of the
// settings, never with its data. The builders leave the context on the person they were
// given (or the husband, for the block head).

#include <QString>

struct DateValue;

namespace reports::phrases { class PhraseContext; }
namespace reports::sources { class SourceNotes; }

namespace reports::familybook {

// The paragraph texts of the children lines, made from the family-book options "Kinder-
// Tabulator" (with its width in millimetres) and "Blöcke nicht trennen".
struct ChildFormats {
    // Begins each child's paragraph: "\par \pard " + hanging indent (+ keep).
    QString ChildParagraphStart;
    // The same without its leading "\par " and without the keep (the one child of a block).
    QString ChildParagraphFormat;
    // The indent that precedes the one child of a single person's block.
    QString FamilyBookChildFormat;
};
ChildFormats FamilyBookChildFormats(const phrases::PhraseContext& c);

// The bullet before spouses and children lists.
inline const QString kBullet = QStringLiteral("{\\u9679? }");

// The current person's name as a child line: surname (left out with "Kinder ohne FName" when
// it is the family's surname) bold, variants, given names in the order of the settings, and
// the name's index entry.
QString FamilyBookChildName(phrases::PhraseContext& c, const QString& familySurname);
// The current marriage record from the current person's side: numbers, kind and the date
// phrase with its notes (and the marriage text with "Ehetext"), without the union sign.
QString FamilyBookMarriageText(phrases::PhraseContext& c, const QString& sex, int marriageCount,
                               sources::SourceNotes* notes);
// The marriages of pn marked "X" except exceptEN: a marriage that heads a block of the book
// as its linked block number (then the whole text is in brackets), else the full entry phrase
// (fullPhrase) or the union sign with FamilyBookMarriageText. Ehen.db is left on exceptEN.
QString FamilyBookOtherMarriages(phrases::PhraseContext& c, int pn, int exceptEN, int marriageCount,
                                 bool fullPhrase, const QString& sex, sources::SourceNotes* notes);
// The bulleted children list of a family block; count receives the number of children.
QString FamilyBookChildList(phrases::PhraseContext& c, int fatherPN, int motherPN, sources::SourceNotes* notes,
                            int* count = nullptr);
// The children list of pn's marriage with the other partner (manPN and womanPN are the
// couple, pn one of them) inside a single person's partner-and-children block: " siehe bei
// [n]" when the children are listed at the partner's earlier single entry ("nur bei 1.
// Auftreten"); count receives the number of children.
QString FamilyBookPartnerChildren(phrases::PhraseContext& c, int manPN, int pn, int womanPN,
                                  sources::SourceNotes* notes, int* count = nullptr);
// " <" + the block in which pn is a child, or its parents' names (a dagger for one who died
// before the marriage date) + ">"; empty without either. The context returns to pn.
QString FamilyBookParentsInline(phrases::PhraseContext& c, int pn, const DateValue& marriageDate,
                                sources::SourceNotes* notes);
// " <" + father's " und " mother's references in the list (or names) + ">"; empty without
// parents. The context returns to pn.
QString FamilyBookParentsRef(phrases::PhraseContext& c, int pn, int listKind, sources::SourceNotes* notes);
// The bullet block of a spouse in a family block. A spouse written before (work table lfd
// set) gets a short line referring to the earlier block (house book ", siehe " + its number)
// or to the other marriages; the first time the work table's lfd becomes runningNumber.
// alreadyWritten (may be null) tells which.
QString HouseBookBlock(phrases::PhraseContext& c, int pn, int exceptEN, const DateValue& marriageDate,
                       int runningNumber, bool* alreadyWritten, sources::SourceNotes* notes);
// The bold single-person number of pn (linked to "P" + pn as the settings ask); empty unless
// single persons are shown and pn is a single person of the book.
QString SinglePersonNumberLink(phrases::PhraseContext& c, int pn);
// The bold number, linked to "P" + pn for pn above 0; empty unless single persons are shown.
QString FamilyBookNumberLink(phrases::PhraseContext& c, int pn, int number);
// The entry of a single person: number, headline, parents, life events, media, marriages,
// godparents and connected persons, and the children as the options ask. The block table
// stands on the person's row. The index key is cleared at the end.
QString FamilyBookPartnerEntry(phrases::PhraseContext& c, int pn, sources::SourceNotes* notes);
// The further events of a couple's union (the records not marked "X") with their witnesses
// and notes, under "Ergänzungen zu Ehen und Partnerschaften: "; empty without any.
QString FamilyBookMarriageEvents(phrases::PhraseContext& c, int manPN, int womanPN, const QString& sex,
                                 sources::SourceNotes* notes);
// The head of a family block: the bold block number (with its bookmark), " Ehe:" and the
// marriage text, notes, witnesses or connected persons and further events. Ehen.db stands on
// the marriage, the block table on its row, the context on a spouse. marriageDate (may be
// null) receives the date value of the marriage for the spouse blocks.
QString FamilyBookMarriageEntry(phrases::PhraseContext& c, int manPN, int womanPN, int marriageCount,
                                DateValue* marriageDate, sources::SourceNotes* notes);

// The family-book references of pn in other lists' wording: the block of pn's marriage
// (found in the block table as husband, else as wife), else pn's single-person number;
// followed by a blank when not empty.
QString FamilyBookPersonRef(phrases::PhraseContext& c, int pn);

}  // namespace reports::familybook
