/*
 * Builds one person's line as an RTF fragment, adding the optional parts only when they have text.
 * FamilyBookPersonLine makes the person current in the context, reads the work table for the
 * number, then appends name, marriage references, occupation and dates. The context and the tables
 * are shared state: helpers read whatever record these stand on, so the order of calls matters.
 * FamilyBookOccupation needs only the life-phase table on a record.
 */
#include "reports/familybook/personline.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "reports/familybook/familybookblocks.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/references.h"

namespace reports::familybook {

namespace opt = reports::options;
namespace f = familydb::fields;
using phrases::PhraseContext;

namespace {

// The first date or, when it is empty or withheld, the second one, in display form with the
// qualifier words of the settings and no era suffix; empty when neither can be shown.
QString dateText(const PhraseContext& c, const QString& first, const QString& firstQualifier, const QString& second,
                 const QString& secondQualifier) {
    const QString t = FirstOrSecondDateText(DateKeyToDisplay(first), firstQualifier, DateKeyToDisplay(second),
                                            secondQualifier, c.on(opt::Unsch), c.on(opt::nurJahr), QString());
    // Text containing "..." is dropped whole, so the caller prints neither the dots nor a sign
    // without a date.
    if (t.trimmed().isEmpty() || t.contains(QStringLiteral("..."))) return QString();
    return ProtectBlanks(t, c.protectedBlank());
}

}  // namespace

QString FamilyBookOccupation(PhraseContext& c) {
    db::Table* l = c.database.LTab;
    if (!familydb::rows::usable(l) || l->eof()) return QString();
    QString occupation = familydb::rows::text(l, f::Lebensph).trimmed();
    // Compared before abbreviating, since a shortened word might no longer match; the test is
    // exact, so "Lebte" would pass.
    if (occupation == QLatin1String("lebte")) return QString();
    if (c.FamilyBookAbbreviations()) occupation = phrases::AbbreviateWords(c, occupation, 2);
    if (occupation.isEmpty()) return QString();
    // Only the printed text is escaped here; the index entries are built from the unescaped,
    // possibly shortened wording.
    return phrases::Esc(occupation) + phrases::OccupationIndexEntries(c, occupation);
}

QString FamilyBookPersonLine(PhraseContext& c, int pn, sources::SourceNotes* notes) {
    if (pn <= 0) return QString();
    if (!c.SetPerson(pn)) return c.person().suppressed ? c.SuppressedPersonText() : QString();
    const QString sex = c.person().Geschl;
    QString t;
    int marriages = 0;
    if (phrases::IsListed(c, pn)) {
        db::Table* w = c.workTable;
        const db::Field num = w->findField(f::Num);
        const db::Field gen = w->findField(f::Gen);
        const db::Field lfd = w->findField(f::Lfd);
        marriages = num.isValid() ? num.asInteger() : 0;
        const int g = gen.isValid() ? gen.asInteger() : 0;
        // A number appears only for someone with no marriages counted and no block as a child: Num
        // 0, gen 0, lfd 12 gives a bold 12 and a blank. With Num 1, lfd may be a block number, so
        // none is printed.
        if (marriages == 0 && g == 0 && lfd.isValid() && lfd.asInteger() > 0)
            t = QStringLiteral("{\\b ") + QString::number(lfd.asInteger()) + QStringLiteral("}") + QStringLiteral(" ");
    }
    t += phrases::PersonNameIndexed(c);
    // Every marked marriage is referred to, also for a person the book has not listed (or
    // counted no marriages for): its block when it has one, else its short phrase.
    const QString references = FamilyBookOtherMarriages(c, pn, 0, marriages, false, sex, notes);
    // Building the references may leave the context on someone else; the occupation and dates
    // below must be read for pn, so p is bound only after this.
    c.SetPerson(pn);
    if (!references.isEmpty()) t += QStringLiteral(" ") + references;
    if (familydb::GetBeruf(c.database, pn)) {
        const QString occupation = FamilyBookOccupation(c);
        if (!occupation.isEmpty()) t += QStringLiteral(" ") + occupation;
    }
    const phrases::PersonData& p = c.person();
    const QString birth = dateText(c, p.GebDat, p.GD, p.TaufDat, p.TD);
    if (!birth.isEmpty()) t += QStringLiteral(" *") + birth;
    const QString death = dateText(c, p.SterDat, p.SD, p.BestDat, p.BD);
    if (!death.isEmpty()) t += QStringLiteral(" ") + QChar(0x2020) + death;
    StripTrailingLine(t);
    return t;
}

}  // namespace reports::familybook
