#include "reports/entries/clanentries.h"

#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/entries/ancestorentries.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/partnerlines.h"
#include "settings/settingsglobals.h"

namespace reports::entries {

namespace f = familydb::fields;
using phrases::PhraseContext;

namespace {

const QString kLine = QStringLiteral("\r\n\\line ");

// The years of an age phrase (", {\i Alter:}" + protected blank + "65 J. 3 M."): the text
// after the label and its blank, up to and including the first "J".
QString ageYears(const QString& agePhrase) {
    qsizetype at = agePhrase.indexOf(u'}');
    if (at < 0) return QString();
    QString rest = agePhrase.mid(at + 1);
    if (rest.startsWith(ProtectedBlank)) rest.remove(0, ProtectedBlank.size());
    else if (rest.startsWith(u' ')) rest.remove(0, 1);
    const qsizetype j = rest.indexOf(u'J');
    return j < 0 ? rest : rest.left(j + 1);
}

}  // namespace

QString AncestorEntryShort(PhraseContext& c, int pn, double k, double n) {
    c.previousPlace.clear();
    QString text = KekuleNumberPrefix(c, k, n);
    if (!c.SetPerson(pn)) {
        if (!c.person().suppressed) return QString();
        return text + c.SuppressedPersonText() + QStringLiteral(".\\par \\pard ");
    }
    const QString sex = c.person().Geschl;
    text += phrases::PersonHeadlinePlain(c);
    c.SetPerson(pn);
    const QString birth = phrases::BirthBaptismCompact(c, c.previousPlace);
    if (!birth.isEmpty()) text += QStringLiteral(", ") + birth;

    if (phrases::IsListed(c, pn)) {
        c.LastEntryWritten = false;
        text += kLine + QStringLiteral("{\\i Ahnengleichheit}, s.o.");
        const QString further = KekuleIdentityLine(c, pn, false, k);
        if (!further.isEmpty()) text += QStringLiteral(", ") + further;
        StripTrailingLine(text);
    } else {
        c.LastEntryWritten = true;
        EnterIntoWorkTable(c, pn, k);
        const QString death = phrases::DeathBurialCompact(c, c.previousPlace);
        if (!death.isEmpty()) {
            text += QStringLiteral(", ") + death;
            const QString years = ageYears(phrases::AgePhrase(c));
            if (!years.isEmpty()) text += QStringLiteral(", ") + years + u'.';
        }
        const int marriageCount = sources::CountXMarriages(c, sex);
        if (marriageCount > 0) text += MarriagePlainLines(c, pn, marriageCount, sex, c.previousPlace);
    }
    c.SetPerson(pn);
    // The years of age end with their own point; the entry's point is not doubled.
    if (!text.endsWith(u'.')) text += u'.';
    return text + QStringLiteral("\\par \\pard ");
}

}  // namespace reports::entries
