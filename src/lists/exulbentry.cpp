/*
 * Builds one clan list entry as an RTF string by appending phrase after phrase for the person
 * currently set in the context. Many of the phrase calls read that current person and some move it
 * to a parent or partner, so the entry sets pn again before each step that depends on it. The
 * index key lives in the context from the headline to the end of the entry, where it is cleared.
 * On the way the person's work table row gets its keys, and a separate helper files list numbers
 * under sort groups.
 */
#include "lists/exulbentry.h"

#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/entrypartsoptions.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/lists/listroutines.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/partnerlines.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

namespace lists {

namespace f = familydb::fields;
namespace lk = reports::phrases::listkind;
namespace ropt = reports::options;
namespace eopt = reports::options::entryparts;
namespace mopt = reports::options::marriage;
using reports::phrases::PhraseContext;

namespace {

// The indent opens the paragraph for godparents, partners and children; the entry takes it off
// again when none of them added text.
const QString kLine = QStringLiteral("\r\n\\line ");
const QString kIndent = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
// The sort-field register of the report (register kind 12 of the registers list).
constexpr int kSortFieldRegister = 10;

// Reads the row on which the person table stands, so the person has to be set first. A table that
// is not usable gives an empty string, which callers treat like an empty field.
QString personField(PhraseContext& c, const QString& name) {
    db::Table* a = c.database.ATab;
    return familydb::rows::usable(a) ? familydb::rows::text(a, name).trimmed() : QString();
}

// Updates pn's row of the list work table: the index key and the sort key of surname,
// given names, birth date as stored and birth sort date.
void updateWorkRow(PhraseContext& c, int pn) {
    db::Table* t = c.workTable;
    // Nothing else positions the work table before the edit, so this check has to stay ahead of
    // it; a person who is not listed leaves the table untouched.
    if (!reports::phrases::IsListed(c, pn)) return;
    const reports::phrases::PersonData& p = c.person();
    const QString sort = reports::NormalizeSurname(p.FName) + QStringLiteral(" !") + p.VName + QStringLiteral(" !") +
                         p.GebDat + QStringLiteral(" !") + reports::BirthSortDate(c.database);
    t->edit();
    try {
        if (t->hasField(f::RefNr)) t->setValue(f::RefNr, c.CurrentIndexKey());
        // The joined key is cut to 240 characters, so very long names lose the dates at its end
        // first.
        if (t->hasField(f::Sort)) t->setValue(f::Sort, sort.left(240));
        t->post();
    } catch (...) {
        // Takes the row out of edit mode before the error goes on to the caller.
        t->cancel();
        throw;
    }
}

// "{\i Vater: }" name and link, ", ", "{\i Mutter: }" name and link, for the parents who exist.
QString parentLines(PhraseContext& c, int father, int mother) {
    QStringList parts;
    const struct {
        int pn;
        const char* caption;
    } parents[] = {{father, "Vater: "}, {mother, "Mutter: "}};
    for (const auto& p : parents) {
        // Leaves the parent as the current person, so the caller must set its own person again
        // afterwards. A parent number of 0 or one that cannot be set adds nothing, not even a
        // comma.
        if (p.pn <= 0 || !c.SetPerson(p.pn)) continue;
        parts << QStringLiteral("{\\i ") + QString::fromLatin1(p.caption) + QStringLiteral("}") +
                     reports::phrases::PersonNameAllVariants(c) + reports::phrases::SeeNumberLink(c, p.pn);
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

QString ExulBClanEntry(PhraseContext& c, int pn, int number) {
    QString text = reports::entries::KekuleNumberPrefix(c, 0, number);
    if (!c.SetPerson(pn)) {
        // A person who cannot be set and is not suppressed gives an empty entry; the number prefix
        // built above is dropped with it.
        if (!c.person().suppressed) return QString();
        text += c.SuppressedPersonText();
        EndRtfBlock(text);
        return text;
    }
    const int kind = lk::ClanList;
    // Sex and parents are copied now because later calls change the current person.
    const QString sex = c.person().Geschl;
    const int father = c.person().Vater;
    const int mother = c.person().Mutter;
    // Has to be set before the index entry is built and the work row updated, since the row stores
    // this key.
    c.SetCurrentIndexKey(QStringLiteral(" ") + reports::phrases::PersonReference(c, pn, kind));
    reports::phrases::PrefixVolumeToIndexKey(c);
    text += reports::phrases::PersonHeadlineWithOccupation(c, c.notes);
    c.SetPerson(pn);
    text += reports::lists::BuildIndexEntry(c);
    c.SetPerson(pn);

    if (c.on(eopt::mStatus)) {
        const QString status = personField(c, f::Status);
        // The register gets the status as stored, while the text below may show its abbreviations
        // written out.
        if (c.on(ropt::mStatInx)) reports::phrases::AddWordsToRegister(c, 3, status);
        if (!status.isEmpty())
            text += QStringLiteral(", <") +
                    (c.on(eopt::mStatAbk) ? reports::entries::ExpandAbbreviations(c, status)
                                          : reports::phrases::Esc(status)) +
                    u'>';
        c.SetPerson(pn);
    }
    if (c.on(ropt::mRel)) {
        const QString religion = personField(c, f::Rel);
        if (!religion.isEmpty()) text += QStringLiteral(", ") + reports::phrases::Esc(religion) + u'.';
    }
    if (c.on(eopt::mHerk)) {
        QString origin = personField(c, f::Herkunft);
        // Only an origin with a # goes through the place routine; other text is printed as it
        // stands.
        if (origin.contains(u'#')) origin = reports::phrases::PlaceText(c, origin, QStringLiteral(" ")).trimmed();
        if (!origin.isEmpty()) {
            text += QStringLiteral(", aus ") + reports::phrases::Esc(origin);
            reports::phrases::AddOriginToRegister(c, origin);
        }
        c.SetPerson(pn);
    }
    updateWorkRow(c, pn);
    // An empty bookmark in front of the entry, so person 57 gets the target P57.
    if (c.on(ropt::mBmk) || c.on(ropt::mPageRef)) {
        const QString name = QStringLiteral("P") + QString::number(pn);
        text = QStringLiteral("{\\*\\bkmkstart ") + name + QStringLiteral("}{\\*\\bkmkend ") + name +
               QStringLiteral("}") + text;
    }

    c.SetPerson(pn);
    const QString birth = reports::phrases::BirthBaptismPhrase(c);
    if (!birth.isEmpty()) text += kLine + birth;
    if (c.on(mopt::mPatF)) {
        const QString god = personField(c, f::TaufPat);
        if (!god.isEmpty())
            text += QStringLiteral(" ({\\i Paten: }") +
                    (c.notes ? c.notes->SourceKeysToNotes(god) : reports::phrases::Esc(god)) + u')';
    }
    c.SetPerson(pn);
    QString death = reports::phrases::DeathPhraseWithCause(c);
    while (death.startsWith(u' ')) death.remove(0, 1);
    if (!death.isEmpty()) text += QStringLiteral(", ") + death;
    // Drops one closing space, comma or full stop, so that text ending in "1820." does not end in
    // two full stops after the next line.
    if (!text.isEmpty() && (text.back() == u' ' || text.back() == u',' || text.back() == u'.')) text.chop(1);
    text += u'.' + kLine;

    const QString parents = parentLines(c, father, mother);
    if (!parents.isEmpty()) text += parents + kLine;

    c.SetPerson(pn);
    const int marriageCount = reports::sources::CountXMarriages(c, sex);
    if (marriageCount > 0) {
        StripTrailingLine(text);
        // This block is given ClanList2 as its list kind, unlike the calls that take kind.
        text += reports::entries::MarriageBlock(c, pn, marriageCount, sex, lk::ClanList2, c.notes);
    }
    StripTrailingLine(text);
    text += kIndent;
    c.SetPerson(pn);
    text += reports::entries::GodparentsText(c, pn, marriageCount, sex, kind, c.notes);
    if (c.number(mopt::KindBox) > 0) {
        c.SetPerson(pn);
        text += reports::entries::PartnerAndChildrenBlock(c, pn, sex, marriageCount, c.number(mopt::KdSelGrp) > 0,
                                                          kind, c.notes);
    }
    c.SetPerson(pn);
    text += reports::entries::GodchildrenText(c, pn, kind, c.notes);
    StripTrailingLine(text);
    // Undoes the indent if it is still the last thing in the text, so that no empty paragraph
    // remains.
    RemoveTrailing(text, kIndent);
    c.SetPerson(pn);
    text += reports::entries::LinkedPersonsBlock(c, pn, kind, false, c.notes);
    EndRtfBlock(text);
    // The excursus follows the closed RTF block and is therefore not part of the entry's own
    // paragraph.
    if (c.on(reports::options::mVDOC)) {
        c.SetPerson(pn);
        text += reports::entries::EntryExcursusText(c, nullptr);
    }
    // Without this the key would still be in force for register entries made after this person.
    c.SetCurrentIndexKey(QString());
    c.SetPerson(pn);
    return text;
}

// Negative numbers and keys whose first part is blank are skipped too, so the register gets no
// nameless group.
void AddRefToGroupRegister(PhraseContext& c, const QString& sortKey, int number) {
    if (number <= 0) return;
    const QString group = reports::phrases::SortFieldFirstPart(sortKey).trimmed();
    if (group.isEmpty()) return;
    c.File(kSortFieldRegister, group, QString::number(number));
}

}  // namespace lists
