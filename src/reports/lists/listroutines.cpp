/*
 * Builds the extra register entries of the current person as one string: the two parts of a
 * changed surname, then a wife under her husbands' surnames. The context moves to the husbands on
 * the way and is set back to the person.
 */
#include "reports/lists/listroutines.h"

#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "reports/entries/marriagetexts.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "settings/chartlines.h"

#include <QList>

namespace reports::lists {

namespace opt = reports::options;
using phrases::PhraseContext;

QString BuildIndexEntry(PhraseContext& c) {
    // A copy, so the person's data outlast the SetPerson calls below.
    const phrases::PersonData p = c.person();
    if (!p.valid) return QString();
    const QString given = p.VName + phrases::LifeDatesSummary(c, c.on(opt::mInxNZus));
    QString r;
    if (c.on(opt::mNamChg)) {
        QString separator;
        const int at = settings::FindNameSeparator(p.FName, c.text(opt::FNSep), c.separatorWords,
                                                   c.on(opt::mSepAlle), separator);
        // The position counts from 1. In "Meier/Schulz" with "/" it is 6: left(5) gives "Meier"
        // and mid(6) "Schulz".
        if (at > 0) {
            const QString former = p.FName.left(at - 1).trimmed();
            const QString later = p.FName.mid(at - 1 + separator.size()).trimmed();
            if (!former.isEmpty()) r += phrases::NameIndexEntry(c, former, QStringLiteral("\u00B9") + given);
            if (!later.isEmpty()) r += phrases::NameIndexEntry(c, later, QStringLiteral("\u00B2") + given);
        }
    }
    if (c.on(opt::mEheNam) && p.Geschl.toLower() == QLatin1String("f")) {
        familydb::FamilyDatabase& fdb = c.database;
        if (fdb.GoToPN(p.PN)) familydb::DisplayEhen(fdb, p.PN);
        // The husbands are gathered first, so no change of person happens during the walk through
        // the marriages.
        QList<int> husbands;
        if (db::Table* e = fdb.ETab; familydb::rows::usable(e)) {
            for (e->first(); !e->eof(); e->next()) {
                const entries::MarriageRecord m = entries::CurrentMarriage(fdb);
                if (m.isMarriage() && m.A.trimmed().toUpper() != QLatin1String("U") && m.PNM > 0)
                    husbands << m.PNM;
            }
        }
        for (const int husband : husbands) {
            if (!c.SetPerson(husband)) continue;
            const QString surname = c.on(opt::mRegFN) ? phrases::SurnameByRule(c) : c.person().FName;
            // The entry is built with the wife as current person again.
            c.SetPerson(p.PN);
            r += phrases::NameIndexEntry(c, surname, QStringLiteral("^") + given);
        }
        // Needed as well when the last husband could not be set and the loop skipped its own
        // return.
        c.SetPerson(p.PN);
    }
    return r;
}

}  // namespace reports::lists
