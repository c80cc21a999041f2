#pragma once
// Name phrases of the current person: the order of surname and given names of the
// settings, the bold surname, the underline of persons with a Kekule number, spelling
// variants, the married-name rule ("verh ..." prints "NN."), call names, and the name's
// hidden index entry and register entry. A person that output must hide gives the
// placeholder text of the settings in every builder here.

#include "reports/phrases/phrasecontext.h"

#include <QString>

namespace reports::phrases {

// The surname under which the person is filed (registers, sort keys, indexes), by the
// rule of the settings. Plain text; empty for a hidden person.
QString SurnameByRule(PhraseContext& c);
// The surname shown: "NN." for a married name without birth name ("verh ...").
QString MarriedNameRule(const QString& surname);
// Surname and given part in the layout of the settings (either may hold RTF).
QString NameLayout(const PhraseContext& c, const QString& surname, const QString& given);
// A name text without the emphasis marks (for registers, which print plain text).
QString WithoutNameMarks(const QString& text);

QString PersonNameBold(PhraseContext& c);
QString PersonNameIndexed(PhraseContext& c);
QString PersonNameVariantsIndexed(PhraseContext& c, bool kekuleUnderline = true);
inline QString PersonNameAllVariants(PhraseContext& c) { return PersonNameVariantsIndexed(c, false); }
QString NameWithVariants(PhraseContext& c);
QString PersonNameKekuleMarked(PhraseContext& c);
// Bold filing surname, separator (RTF), given names with the short life dates.
QString IndexedPersonName(PhraseContext& c, const QString& separator);
QString IndexedPersonNameComma(PhraseContext& c);
QString PersonNameText(PhraseContext& c);
QString NameWithCallName(PhraseContext& c);
// ", siehe Nr. " and the person's running number in the list, linked to "P" + pn.
QString SeeNumberLink(PhraseContext& c, int pn);
// The group part of a sort value, a stored date shown as a date. Plain text.
QString SortFieldFirstPart(const QString& text);

}  // namespace reports::phrases
