#pragma once
// The life events of the current person worded for every person entry: birth with baptism
// and death with burial, each pair as both events or as the one chosen by the date rules,
// with the event signs of the settings, places, qualifiers, the cause of death, the age
// at death and the event-place registers; date signs for short forms and chart labels;
// and the compact forms that print a repeated place as "ebd.".
//
// With the report's source notes on the context (PhraseContext::notes), the four event
// phrases below are followed by the notes of the person's sources and marked memo passages
// signed for their events ("*" birth and baptism, "+" death and burial), and the cause of
// death has its source keys turned into notes; an empty phrase gets no notes.

#include "reports/phrases/phrasecontext.h"

#include <QString>

namespace reports::phrases {

QString BirthBaptismPhrase(PhraseContext& c);
QString DeathBurialPhrase(PhraseContext& c);
QString BirthOrBaptismPhrase(PhraseContext& c);
QString DeathOrBurialPhrase(PhraseContext& c);
// " " + DeathBurialPhrase with the cause of death (between death and burial) and the age.
QString DeathPhraseWithCause(PhraseContext& c);
// ", {\i Alter:}" and the age at death, when both dates are exact.
QString AgePhrase(PhraseContext& c);
QString BirthDateSign(PhraseContext& c, bool forLabels = false);
QString DeathDateSign(PhraseContext& c, bool forLabels = false);
// Birth and baptism (death and burial) place first, "ebd." for the place of the event
// before; previousPlace is updated.
QString BirthBaptismCompact(PhraseContext& c, QString& previousPlace);
QString DeathBurialCompact(PhraseContext& c, QString& previousPlace);

}  // namespace reports::phrases
