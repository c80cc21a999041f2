#pragma once
// The parents of a person as lists print them, and the partner parts of family sheets:
// the underlined "Eltern:" block in three forms (one line per fact, one line per parent, plain
// short lines), the two labelled lines "Vater: " / "Mutter: " (or "Er:  " / "Sie: "), and per
// marriage of a family sheet the underlined role of the partner followed by the partner's
// text with the partner's own parents and their marriage.
//
// Every parent and partner is asked through the privacy filter (PhraseContext::SetPerson): a
// person output must hide is printed as the placeholder of the settings and nothing else of
// it; a person missing from the database is left out (a partner outside the database is
// described by the marriage text). Source notes go to the context's notes (c.notes; none
// while it is null). The builders leave Ahnen.db on the last person they visited, except
// FamilySheetPartnerHead, which returns to its person.

#include <QString>

namespace reports::phrases { class PhraseContext; }

namespace reports::entries {

// "{\ul Eltern:}" and per parent its reference, Kekule index entry and headline on one line,
// birth and baptism on the next, death and burial with the age on the next. Empty when no
// parent is found.
QString ParentsBlock(phrases::PhraseContext& c, int fatherPN, int motherPN, int listKind);
// "{\ul Eltern:}" and one line per parent: headline, ", " birth, ", " death with the age.
QString ParentsBlockCompact(phrases::PhraseContext& c, int fatherPN, int motherPN, int listKind);
// "{\ul Eltern:}" and one plain line per parent: the name (underlined with a Kekule number),
// the preferred life phase, birth and death in the compact form ("ebd." for the place printed
// just before), and the age in whole years.
QString ParentsBlockShort(phrases::PhraseContext& c, int fatherPN, int motherPN);
// "{\i Vater: }" and "{\i Mutter: }" lines (mode 0), "{\i Er:  }" and "{\i Sie: }" with the
// parents of each in one line (mode 1), no labels for other modes. The father's line ends in
// ".\r\n\line ", in the flowing layout in ". " and four blanks; the mother's in ".".
QString FatherMotherLines(phrases::PhraseContext& c, int fatherPN, int motherPN, int mode);
// The partner of the current Ehen.db record for a family sheet of personPN (of sex `sex`):
// headline, kinship beside the marriage, birth, the extended partner details, sources, and
// the partner's parents with their marriage. A partner missing from the database is the
// marriage text with its first word bold; an empty text gives "\r\n\line " alone.
QString FamilySheetPartnerText(phrases::PhraseContext& c, const QString& sex, int personPN);
// Per marriage marked "X" of pn: the underlined role of the partner ("Ehemann", "Ehefrau",
// "Partner", "Partnerin") and the partner's text, "unbekannt" without partner and text.
// Nothing for marriageCount 0 or less. The context returns to pn.
QString FamilySheetPartnerHead(phrases::PhraseContext& c, int pn, int marriageCount, const QString& sex);

}  // namespace reports::entries
