/*
 * Joins one person's name, birth and death phrases into a paragraph and writes it to the open
 * report.
 */
#include "reports/phrases/personphrases.h"

#include "reports/output/reportoutput.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phraseoptions.h"

namespace reports::phrases {

QString PersonPhrases(PhraseContext& c, int pn) {
    // The phrase builders below read the context's current person, so the person is set before
    // them and stays set afterwards.
    c.SetPerson(pn);
    if (!c.person().valid)
        return c.person().suppressed ? c.SuppressedPersonText() : QString();
    QString t = PersonNameVariantsIndexed(c);
    const QString birth = BirthBaptismPhrase(c);
    if (!birth.isEmpty())
        t += QStringLiteral(", ") + birth;
    const QString death = DeathPhraseWithCause(c);
    // The death phrase already begins with a blank, so only the comma is added.
    if (!death.isEmpty())
        t += QLatin1Char(',') + death;
    return t;
}

bool WritePersonPhrases(PhraseContext& c, int pn, const QString& indexKey) {
    if (!c.report || !c.report->isOpen())
        return false;
    // The key is set before the phrases are built, so that builders can read it through the
    // context.
    c.report->CurrentIndexKey = indexKey;
    const QString t = PersonPhrases(c, pn);
    if (t.isEmpty())
        return false;
    c.report->writeLine(c.report->styles.body + QLatin1Char(' ') + t);
    return true;
}

}  // namespace reports::phrases
