/*
 * Builds the text of one person's entry for the clan list, in two layouts, and a short
 * one-paragraph entry for numbered lists. Each entry is a string that grows phrase by phrase from
 * the context's current person. Many of the composed phrases move the context to partners or
 * children, so pn is set again before the next part reads it. The clan entry updates a work table
 * row that exists already, whereas the short entry looks the person up there and enters a new one.
 */
#include "reports/entries/clanentries.h"

#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/ancestoroptions.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/parentblocks.h"
#include "reports/entries/supplements.h"
#include "reports/lists/listroutines.h"
#include "reports/lists/listwork.h"
#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/partnerlines.h"

#include <optional>

namespace reports::entries {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;
namespace aopt = reports::options::ancestor;
namespace f = familydb::fields;
namespace lk = phrases::listkind;
using phrases::PhraseContext;

namespace {

const QString kLine = QStringLiteral("\r\n\\line ");

// The years of an age phrase (", {\i Alter:}" + protected blank + "65 J. 3 M."): the text
// after the label and its blank, up to and including the first "J".
QString ageYears(const QString& agePhrase, const QString& blank) {
    // For an age of "65 J. 3 M." the text behind the brace starts with the protected blank;
    // without it "J" is at index 3, and the first four characters, "65 J", are returned. The
    // caller adds the point.
    qsizetype at = agePhrase.indexOf(u'}');
    if (at < 0) return QString();
    QString rest = agePhrase.mid(at + 1);
    if (rest.startsWith(blank)) rest.remove(0, blank.size());
    else if (rest.startsWith(u' ')) rest.remove(0, 1);
    const qsizetype j = rest.indexOf(u'J');
    return j < 0 ? rest : rest.left(j + 1);
}

}  // namespace

namespace {

const QString kIndent = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");

// Updates pn's row of the work table (the clan list entered its persons before): the index
// key and the sort key of surname, given names, birth date as stored and birth sort date.
void updateWorkTableRow(PhraseContext& c, int pn) {
    db::Table* t = c.workTable;
    // The edit below works on the table's current row, so it depends on this lookup having found
    // pn and left the table there. An unlisted person is not added.
    if (!phrases::IsListed(c, pn)) return;
    const phrases::PersonData& p = c.person();
    // The parts are joined by " !" in the order in which they decide the sorting; the stored birth
    // date comes before the sortable one.
    const QString sort = NormalizeSurname(p.FName) + QStringLiteral(" !") + p.VName + QStringLiteral(" !") + p.GebDat +
                         QStringLiteral(" !") + BirthSortDate(c.database);
    t->edit();
    try {
        if (t->hasField(f::RefNr)) t->setValue(f::RefNr, c.CurrentIndexKey());
        if (t->hasField(f::Sort)) t->setValue(f::Sort, sort);
        t->post();
    } catch (...) {
        // A failed write must not leave the table in edit mode for the next entry; the error still
        // goes to the caller.
        t->cancel();
        throw;
    }
}

// Both clan layouts; `flowing` is "fließend".
QString clanEntry(PhraseContext& c, int pn, int number, bool flowing, sources::SourceTexts* topics) {
    const int kind = lk::ClanList;
    // The clan list has no Kekule numbers, so k is 0 and the running number is printed in bold.
    QString text = KekuleNumberPrefix(c, 0, number);
    if (!c.SetPerson(pn)) {
        if (!c.person().suppressed) return QString();
        text += c.SuppressedPersonText();
        EndRtfBlock(text);
        return text;
    }
    // "reduziert": the phrases after the headline file no name-index entries; only the
    // report's own options can be switched, without them nothing is filed anyway.
    std::optional<ReportOptionOverrides> reduced;
    // Compares addresses: the overrides act on the report's options object, so they reach the
    // phrases only when the context reads that same object.
    const bool canSwitch = c.report && &c.options == &c.report->options();
    // Sex and parents are copied now because c.person() changes as soon as a later phrase moves
    // the context to someone else.
    const QString sex = c.person().Geschl;
    const int father = c.person().Vater;
    const int mother = c.person().Mutter;
    c.SetCurrentIndexKey(QStringLiteral(" ") + phrases::PersonReference(c, pn, kind));
    phrases::PrefixVolumeToIndexKey(c);
    text += phrases::PersonHeadline(c, c.notes);
    c.SetPerson(pn);
    text += lists::BuildIndexEntry(c);
    c.SetPerson(pn);
    // Switched only after the headline and the person's own index entry are made, so the person
    // stays in the name index and just the phrases that follow are left out.
    if (c.on(aopt::mInxRedu) && canSwitch) {
        reduced.emplace(c.report->options());
        reduced->set(opt::mPersInx, false);
        reduced->set(opt::mNamen, false);
    }
    updateWorkTableRow(c, pn);
    if (c.on(opt::mBmk) || c.on(opt::mPageRef)) {
        const QString name = QStringLiteral("P") + QString::number(pn);
        // The bookmark goes in front of the finished start of the entry, number included, so a
        // page reference leads to its beginning. Person 12 gets the name P12.
        text = QStringLiteral("{\\*\\bkmkstart ") + name + QStringLiteral("}{\\*\\bkmkend ") + name + QStringLiteral("}") + text;
    }
    const QString birth = phrases::BirthBaptismPhrase(c);
    if (!birth.isEmpty()) text += (flowing ? QStringLiteral(", ") : kLine) + birth;
    const QString god = c.on(mopt::mPatF) ? GodparentFieldText(c, c.notes) : QString();
    if (!god.isEmpty())
        text += (flowing ? QStringLiteral(", {\\i Paten: }") : QStringLiteral("{\\i ") + kLine + QStringLiteral("Paten: }")) + god;
    else
        text += phrases::FullStop(text);
    AppendDeathAndClose(c, text, flowing, kIndent);
    const QString parents = FatherMotherLines(c, father, mother, 0);
    if (!parents.isEmpty()) text += parents + kIndent;
    // In this layout the reduction ends before the media and marriage blocks; the flowing one
    // keeps it until its marriage paragraphs are written.
    if (!flowing) reduced.reset();
    c.SetPerson(pn);
    if (c.on(opt::Folge1) && c.notes) {
        text += PersonMediaText(c, *c.notes, pn);
        c.SetPerson(pn);
    }
    const int marriageCount = sources::CountXMarriages(c, sex);
    const bool referToOtherEntry = c.number(mopt::KdSelGrp) > 0;
    if (flowing) {
        if (marriageCount > 0) {
            // The text may still end with the indented paragraph start of the part before. It is
            // taken off because the marriage paragraphs bring their own, and an empty paragraph
            // would remain.
            RemoveTrailing(text, kIndent);
            text += PartnerAndChildLines(c, pn, marriageCount, kind, referToOtherEntry, sex);
        }
        reduced.reset();
        c.SetPerson(pn);
        text += GodparentsText(c, pn, marriageCount, sex, kind, c.notes);
    } else {
        if (marriageCount > 0) {
            RemoveTrailing(text, kIndent);
            text += MarriageBlock(c, pn, marriageCount, sex, kind, c.notes);
        }
        // Removed and then added again, so a paragraph start that the marriage block may have left
        // is not doubled in front of the godchildren.
        RemoveTrailing(text, kIndent);
        c.SetPerson(pn);
        text += kIndent + GodparentsText(c, pn, marriageCount, sex, kind, c.notes);
        // Children get a block of their own only here; in the flowing layout they stand inside the
        // marriage paragraphs.
        if (c.number(mopt::KindBox) > 0)
            text += PartnerAndChildrenBlock(c, pn, sex, marriageCount, referToOtherEntry, kind, c.notes);
    }
    reduced.reset();
    AppendEntryRelations(c, text, pn, kind, true, 0, kIndent);
    FinishEntryText(c, text, pn, topics);
    return text;
}

}  // namespace

QString AncestorEntryShort(PhraseContext& c, int pn, double k, double n) {
    // The place printed last runs through birth, death and marriages of one entry. Left over from
    // the person before, it could turn the first place into an "ebd." with nothing to refer to.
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

    // The lookup has to come before EnterIntoWorkTable, or each person would be found as already
    // listed. LastEntryWritten tells the caller which of the two forms was produced.
    if (phrases::IsListed(c, pn)) {
        c.LastEntryWritten = false;
        text += kLine + QStringLiteral("{\\i Ahnengleichheit}, s.o.");
        const QString further = KekuleIdentityLine(c, pn, false, k);
        if (!further.isEmpty()) text += QStringLiteral(", ") + further;
        // The identity line ends with a line break, which would otherwise separate the text from
        // its closing point.
        StripTrailingLine(text);
    } else {
        c.LastEntryWritten = true;
        EnterIntoWorkTable(c, pn, k);
        const QString death = phrases::DeathBurialCompact(c, c.previousPlace);
        if (!death.isEmpty()) {
            text += QStringLiteral(", ") + death;
            const QString years = ageYears(phrases::AgePhrase(c), c.protectedBlank());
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

QString ClanListEntry(PhraseContext& c, int pn, int number, sources::SourceTexts* topics) {
    return clanEntry(c, pn, number, false, topics);
}

QString ClanListEntryChildLines(PhraseContext& c, int pn, int number, sources::SourceTexts* topics) {
    return clanEntry(c, pn, number, true, topics);
}

}  // namespace reports::entries
