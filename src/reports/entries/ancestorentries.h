#pragma once
// The whole entry of one person in the lists that number their persons (ancestor lists by
// Kekule number, stem and top-ancestor lists, descent lines, the result list of a query, the
// preview): the paragraph start with the number, the bookmark and index key, the headline
// with the life events, marriages, children and the entry parts, and the further Kekule
// numbers of the person. A person the list's work table holds already is written the second
// time only as a reference to its first number.
//
// The list writer opens the work table (`PhraseContext::workTable`, "_WorkScr.db") and, for
// lists with a number table, `numberTable`; the report's source notes come from
// `PhraseContext::notes` (none when null). The person goes through the privacy filter: one
// output must hide gives its number and the placeholder of the settings, nothing else, and is
// not entered into the work table. The entries leave the context on the person.

#include <QString>

namespace reports::phrases { class PhraseContext; }
namespace reports::sources { class SourceTexts; }

namespace reports::entries {

// The paragraph start of an entry with Kekule number k and second number n: the two-digit
// generation of k (when n is not negative), the bold number with the stem prefix, and a tab
// (a blank when the number is longer than seven characters). A list without Kekule numbers
// (k 0) prints n in bold instead.
QString KekuleNumberPrefix(phrases::PhraseContext& c, double k, double n);

// "{\i Identisch mit Kek.-Nr. }" and the person's other Kekule numbers (the main Kekule table
// or the list's number table, as the report says), at most seventeen, then " sowie weitere,
// z=" and the count of all the person's numbers; ended by a line break. Empty without the
// option "weit. Kekule-Nrn.", without further numbers, and for k below 1 unless `force`.
QString KekuleIdentityLine(phrases::PhraseContext& c, int pn, bool force, double k);

// ", " and the plain marriage line of each marriage of pn marked "X", in the person's order;
// previousPlace carries the place printed last ("ebd."). The context returns to pn.
QString MarriagePlainLines(phrases::PhraseContext& c, int pn, int marriageCount, const QString& sex,
                           QString& previousPlace);

// The marriages of pn for the flowing layout: each marriage line with its witnesses and,
// with "Kinder" above "keine", its children (or the reference to the partner's entry when
// `referToOtherEntry` and the children are printed there), each as its own hanging
// paragraph. The context returns to pn.
QString PartnerAndChildLines(phrases::PhraseContext& c, int pn, int marriageCount, int listKind,
                             bool referToOtherEntry, const QString& sex);

// Enters the current person pn into the list's work table as written under Kekule number k:
// PN, generation 0, the number, the index key and the sort key of surname, given names and
// birth date. Nothing without a work table.
void EnterIntoWorkTable(phrases::PhraseContext& c, int pn, double k);

// With "aus Dateien V_*.rtf": the excursus texts of the current person's "V_" source
// references (its sources and marked memo passages), or, with "Hintergrundthemen", nothing
// here and the topics noted in `topics` for the appendix. Empty without the report's notes.
QString EntryExcursusText(phrases::PhraseContext& c, sources::SourceTexts* topics);

// The parts the ancestor and clan entries share. The death phrase after an entry's birth
// part (on a line of its own unless `flowing`), then the sentence closed with "." and
// `blockEnd`.
void AppendDeathAndClose(phrases::PhraseContext& c, QString& text, bool flowing, const QString& blockEnd);
// The godchildren and the Kekule identity line of pn (the result-list form when
// `resultList`), `blockEnd` dropped, then the linked persons.
void AppendEntryRelations(phrases::PhraseContext& c, QString& text, int pn, int listKind, bool resultList, double k,
                          const QString& blockEnd);
// Ends the entry's RTF block and adds its excursus texts; the context is left on pn without
// an index key.
void FinishEntryText(phrases::PhraseContext& c, QString& text, int pn, sources::SourceTexts* topics);

// The entry of pn in the layout "übersichtlich". `topics` receives the background topics of
// the "V_" files when "Hintergrundthemen" is set (none collected when null).
QString AncestorEntry(phrases::PhraseContext& c, int pn, bool referToOtherEntry, int listKind, double k, double n,
                      sources::SourceTexts* topics = nullptr);
// The same entry in the layout "fließend": events in the headline's paragraph, the children
// inside the marriage paragraphs.
QString AncestorEntryChildLines(phrases::PhraseContext& c, int pn, bool referToOtherEntry, int listKind, double k,
                                double n, sources::SourceTexts* topics = nullptr);

}  // namespace reports::entries
