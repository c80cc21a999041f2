#pragma once
// The middle and end parts of a person entry in the lists and the family book, assembled in
// the order the settings ask for: spelling variants and the godparent field, godparents,
// origin, life phases, partnerships, media and notes (middle part); godchildren, the
// biographical files, the signature lines, the sources line, the source list and the last
// change (end part); and the connected persons at the very end.
//
// Every builder takes the person number and asks the privacy filter first: a person output
// must hide gives an empty part (its entry's headline carries the placeholder), never its
// data. The builders move the context to relatives and marriages and return to the person
// they were called for.
//
// `notes` is the report's source notes; with null notes the source keys of the texts stay
// keys, and the parts that are written through the notes service (media with their captions,
// the biographical files, the source list, the sources block with the last change) are left
// out.

#include <QString>
#include <array>

namespace reports::phrases { class PhraseContext; }
namespace reports::sources { class SourceNotes; }

namespace reports::entries {

// The captions printed before the signature, the second signature, the status and the
// researcher: the meaning of "Signatur", "VSig", "Status" and "Forscher" in the abbreviation
// table when the field's "aus Tab." box is set and the table holds the key, otherwise
// "Signatur", "Vorh. Signatur", "Status" and "Forscher".
std::array<QString, 4> SignatureCaptions(phrases::PhraseContext& c);

// The meanings of the abbreviations of a text: the text cut into words at blanks and commas,
// each word replaced by its meaning in the abbreviation table when found, joined by ", ".
// RTF (the words and meanings escaped).
QString ExpandAbbreviations(phrases::PhraseContext& c, const QString& text);

// The other spellings of the names (when they are shown in the body text) and the line
// "Paten: " with the godparent field of the current person, its source keys as notes.
QString VariantsAndGodparentField(phrases::PhraseContext& c, sources::SourceNotes* notes);

// heading + body (RTF); with `foldable` a body longer than 300 characters or holding a
// picture field is marked for folding on a web page: "#klapp0#" heading "#klapp1#" body
// "#klapp2#", the heading's paragraph and line breaks moved, as one line break, in front of
// the body. The site turns the marks into a folding block.
QString WrapCollapsible(const QString& heading, const QString& body, bool foldable);
// The same, foldable in a web-site run with "Texte ein-/ausblendbar" set.
QString WrapCollapsible(phrases::PhraseContext& c, const QString& heading, const QString& body);

// Origin, life phases, partnerships, media and notes of pn in the order of the settings.
// marriageCount is the number of pn's marriages as the calling entry counted them, sex pn's
// Geschl; list kind 10 prints no origin.
QString OriginPhasesBlock(phrases::PhraseContext& c, int pn, int marriageCount, const QString& sex, int listKind,
                          sources::SourceNotes* notes);

// The middle part of a list entry: spelling variants, the godparents, then OriginPhasesBlock.
QString GodparentsText(phrases::PhraseContext& c, int pn, int marriageCount, const QString& sex, int listKind,
                       sources::SourceNotes* notes);

// The biographical and research files of pn's sources and the lines of signature, second
// signature, person number, status (not for list kind 10) and researcher, each filed in its
// register when asked.
QString PersonSourcesBlock(phrases::PhraseContext& c, int pn, int listKind, sources::SourceNotes* notes);

// The end part of a list entry: godchildren, PersonSourcesBlock, the sources line, the source
// list, the pictorial sources and the last change.
QString GodchildrenText(phrases::PhraseContext& c, int pn, int listKind, sources::SourceNotes* notes);

// The connected persons at the end of pn's entry (empty unless they are asked for); the kinds
// the entry prints already (godparents, godchildren, witnesses) are left out. `withoutMarriages`
// leaves out the persons linked to pn's marriages.
QString LinkedPersonsBlock(phrases::PhraseContext& c, int pn, int listKind, bool withoutMarriages,
                           sources::SourceNotes* notes);

// The family book's origin-to-memo part: as OriginPhasesBlock, but the origin for every list
// kind, the media right after the origin (or, with the other order, after the memo), the life
// phases before the partnerships, partnerships only with `withPartnerships`, no marriage notes.
QString FamilyBookOriginBlock(phrases::PhraseContext& c, int pn, int marriageCount, bool withPartnerships,
                              const QString& sex, int listKind, sources::SourceNotes* notes);

// The middle part of a family-book entry: variants and the godparent field, the godparents,
// then FamilyBookOriginBlock.
QString FamilyBookPersonParts(phrases::PhraseContext& c, int pn, int marriageCount, bool withPartnerships,
                              int listKind, const QString& sex, sources::SourceNotes* notes);

}  // namespace reports::entries
