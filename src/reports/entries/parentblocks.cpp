/*
 * Builds RTF text for the two parents of a person and for the partners on a family sheet. Each
 * builder moves the shared context to a person through look(), which also tells a hidden person
 * from a missing one, and then joins phrases about whoever the context stands on. Phrase builders
 * can move the context, so the person is set again before the next reading. A family sheet runs
 * from FamilySheetPartnerHead, once per marked marriage, into FamilySheetPartnerText, which closes
 * with ParentsBlock for the partner's own parents.
 */
#include "reports/entries/parentblocks.h"

#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "reports/charts/kinship.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/marriagetexts.h"
#include "reports/entries/supplements.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/partnerlines.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QList>

namespace reports::entries {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;
namespace f = familydb::fields;
namespace lk = phrases::listkind;
using phrases::PhraseContext;

namespace {

// Doubles as a signal: FamilySheetPartnerText returns exactly this text when it has nothing to
// tell, and FamilySheetPartnerHead compares against it. The final blank closes the RTF control
// word and is not printed.
const QString kLine = QStringLiteral("\r\n\\line ");
const QString kPar = QStringLiteral("\\par \\pard ");
const QString kHeading = QStringLiteral("{\\ul Eltern:}\r\n\\line ");

// What the privacy filter says about a parent or partner.
enum class Seen { Missing, Hidden, Shown };

// On Shown the context stands on pn, so callers can read the person straight away. After a refusal
// the suppressed flag must be read before another person is set, because it alone separates a
// placeholder from a person left out. Numbers of 0 or below are missing without a lookup.
Seen look(PhraseContext& c, int pn) {
    if (pn <= 0) return Seen::Missing;
    if (c.SetPerson(pn)) return Seen::Shown;
    return c.person().suppressed ? Seen::Hidden : Seen::Missing;
}

// The Kekule number of pn in the list's number table as text; "0" without table or row.
QString kekuleOf(PhraseContext& c, int pn) {
    db::Table* t = c.numberTable;
    if (!familydb::rows::usable(t)) return QStringLiteral("0");
    try {
        // findKey searches by the active index, so the order by PN has to be set first. It stays
        // set afterwards, and QueryMemoText in supplements.cpp looks at this order before it
        // searches the same table.
        t->setIndexFieldNames(f::PN);
        c.countLookup();
        if (!t->findKey({pn})) return QStringLiteral("0");
        const db::Field k = t->findField(f::Kek);
        return k.isValid() ? FloatToIntText(k.asFloat()) : QStringLiteral("0");
    } catch (...) {
        // A failing table read counts as "no number", so the parent is still printed.
        return QStringLiteral("0");
    }
}

// The reference, hidden number index entry and headline of a shown parent (the context on it).
QString parentHead(PhraseContext& c, int pn, int listKind) {
    QString t = phrases::PersonReference(c, pn, listKind);
    t += phrases::PersonNumberIndexEntry(c, pn, kekuleOf(c, pn));
    // The headline describes the current person, so the context goes back to pn after the
    // reference and the index entry.
    c.SetPerson(pn);
    return t + phrases::PersonHeadline(c, c.notes);
}

// The age in whole years of the current person ("60\~J"), cut from the age phrase
// (", {\i Alter:}\~60\~J\~3\~M"); empty without an age.
QString ageInYears(PhraseContext& c) {
    QString age = phrases::AgePhrase(c);
    const qsizetype colon = age.indexOf(QLatin1Char(':'));
    if (colon < 0) return QString();
    // Skips the colon and the brace that closes the italics. The sample phrase leaves
    // "\~60\~J\~3\~M", the cut after "J" gives "\~60\~J", and dropping the leading protected blank
    // gives "60\~J". An age without "J" keeps its whole text.
    age = age.mid(colon + 2);
    const qsizetype j = age.indexOf(QLatin1Char('J'));
    if (j >= 0) age.truncate(j + 1);
    const QString blank = c.protectedBlank();
    while (age.startsWith(blank)) age.remove(0, blank.size());
    return age.trimmed();
}

// The marriages of pn marked "X" (their numbers), read before the partners move Ehen.db.
QList<int> xMarriageNumbers(PhraseContext& c, int pn) {
    QList<int> ens;
    familydb::FamilyDatabase& db = c.database;
    // An unusable table, or a person GoToPN cannot reach, gives an empty list, and the family
    // sheet then names no partner.
    if (pn <= 0 || !familydb::rows::usable(db.ETab) || !db.GoToPN(pn)) return ens;
    familydb::DisplayEhen(db, pn);
    for (db.ETab->first(); !db.ETab->eof(); db.ETab->next()) {
        const MarriageRecord r = CurrentMarriage(db);
        if (r.isMarriage()) ens << r.EN;
    }
    return ens;
}

// The marriage text of a partner missing from the database, its first word bold.
QString marriageTextOnly(const QString& text) {
    const QString t = text.trimmed();
    // The bare line break is what FamilySheetPartnerHead recognises and replaces by "unbekannt".
    if (t.isEmpty()) return kLine;
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank < 0) return QStringLiteral("{\\b ") + phrases::Esc(t) + QStringLiteral("}") + kLine;
    // The blank stays with the second part, so "Anna Beispiel" becomes "{\b Anna} Beispiel" and
    // the words do not run together.
    return QStringLiteral("{\\b ") + phrases::Esc(t.left(blank)) + QStringLiteral("}") + phrases::Esc(t.mid(blank)) +
           kLine;
}

}  // namespace

QString ParentsBlock(PhraseContext& c, int fatherPN, int motherPN, int listKind) {
    QString text;
    for (const int parent : {fatherPN, motherPN}) {
        const Seen seen = look(c, parent);
        if (seen == Seen::Missing) continue;
        if (seen == Seen::Hidden) {
            text += c.SuppressedPersonText() + kLine;
            continue;
        }
        // Every fact ends with its own line break, so an empty birth or death phrase leaves no
        // blank line behind.
        text += parentHead(c, parent, listKind) + kLine;
        c.SetPerson(parent);
        const QString birth = phrases::BirthBaptismPhrase(c);
        if (!birth.isEmpty()) text += birth + kLine;
        const QString death = phrases::DeathBurialPhrase(c);
        // The age hangs on the death phrase: without a death or burial text no age is printed,
        // unlike in ParentsBlockShort.
        if (!death.isEmpty()) text += death + phrases::AgePhrase(c) + kLine;
    }
    return text.isEmpty() ? QString() : kHeading + text;
}

QString ParentsBlockCompact(PhraseContext& c, int fatherPN, int motherPN, int listKind) {
    QString text;
    for (const int parent : {fatherPN, motherPN}) {
        const Seen seen = look(c, parent);
        if (seen == Seen::Missing) continue;
        // The break goes before the second parent printed, not after each one; the closing break
        // is added once at the end. With a missing father the mother therefore starts directly
        // under the heading.
        if (!text.isEmpty()) text += kLine;
        if (seen == Seen::Hidden) {
            text += c.SuppressedPersonText();
            continue;
        }
        text += parentHead(c, parent, listKind);
        c.SetPerson(parent);
        const QString birth = phrases::BirthBaptismPhrase(c);
        if (!birth.isEmpty()) text += QStringLiteral(", ") + birth;
        const QString death = phrases::DeathBurialPhrase(c);
        if (!death.isEmpty()) text += QStringLiteral(", ") + death + phrases::AgePhrase(c);
    }
    return text.isEmpty() ? QString() : kHeading + text + kLine;
}

QString ParentsBlockShort(PhraseContext& c, int fatherPN, int motherPN) {
    QString text;
    for (const int parent : {fatherPN, motherPN}) {
        const Seen seen = look(c, parent);
        if (seen == Seen::Missing) continue;
        if (seen == Seen::Hidden) {
            text += c.SuppressedPersonText() + kLine;
            continue;
        }
        // Relies on look() having left the context on this parent; no number is passed here.
        QString line = phrases::PersonNameKekuleMarked(c);
        c.SetPerson(parent);
        c.countLookup();
        if (familydb::GetBeruf(c.database, parent)) {
            const QString phase = phrases::LifePhaseText(c, true);
            if (!phase.isEmpty()) line += QStringLiteral(", ") + phase;
        }
        // Birth has to be built before death: both get the context's previous place, and a place
        // equal to the one printed just before comes out as "ebd.".
        const QString birth = phrases::BirthBaptismCompact(c, c.previousPlace);
        if (!birth.isEmpty()) line += QStringLiteral(", ") + birth;
        QString death = phrases::DeathBurialCompact(c, c.previousPlace);
        const QString age = ageInYears(c);
        // The age joins the death text and also stands alone when that text is empty, so a parent
        // without a death phrase can still show "60\~J".
        if (!age.isEmpty()) death += (death.isEmpty() ? QString() : QStringLiteral(", ")) + age;
        if (!death.isEmpty()) line += QStringLiteral(", ") + death;
        text += line + kLine;
    }
    return text.isEmpty() ? QString() : kHeading + text;
}

QString FatherMotherLines(PhraseContext& c, int fatherPN, int motherPN, int mode) {
    QString fatherLabel, motherLabel;
    if (mode == 0) {
        fatherLabel = QStringLiteral("Vater: ");
        motherLabel = QStringLiteral("Mutter: ");
    } else if (mode == 1) {
        fatherLabel = QStringLiteral("Er:  ");
        motherLabel = QStringLiteral("Sie: ");
    }
    // In the flowing layout both parents share a line, so the father's point is followed by blanks
    // instead of a line break.
    const QString fatherEnd = c.number(mopt::LayoutGrp) == 1 ? QStringLiteral(".     ") : QStringLiteral(".") + kLine;
    QString text;
    for (const bool father : {true, false}) {
        const int parent = father ? fatherPN : motherPN;
        const Seen seen = look(c, parent);
        if (seen == Seen::Missing) continue;
        const QString label = father ? fatherLabel : motherLabel;
        text += label.isEmpty() ? QString() : QStringLiteral("{\\i ") + label + QStringLiteral("}");
        const QString end = father ? fatherEnd : QStringLiteral(".");
        if (seen == Seen::Hidden) {
            text += c.SuppressedPersonText() + end;
            continue;
        }
        const QString reference = phrases::PersonReference(c, parent, lk::ClanList);
        c.SetPerson(parent);
        // Only mode 1 tells the grandparents. Collecting them can move the context, hence the
        // second SetPerson before the name is built.
        const QString parents = mode == 1 ? sources::PartnerParentsInline(c, lk::ClanList, c.notes) : QString();
        c.SetPerson(parent);
        // With a reference the name and its variants are enough; without one the full headline is
        // printed.
        const QString line = reference.isEmpty() ? phrases::PersonHeadline(c, c.notes) + parents
                                                 : reference + phrases::PersonNameVariantsIndexed(c) + parents;
        // A headline ending with its religion's point ("ev.") ends the line with that one.
        text += line + (phrases::FullStop(line).isEmpty() ? end.mid(1) : end);
    }
    // With no mother to follow, the father's closing line break would be left dangling, so it is
    // taken off.
    RemoveTrailing(text, kLine);
    return text;
}

QString FamilySheetPartnerText(PhraseContext& c, const QString& sex, int personPN) {
    // The record is copied before anything else, because the builders below move Ehen.db away from
    // this marriage.
    const MarriageRecord r = CurrentMarriage(c.database);
    if (!r.valid) return kLine;
    const int partner = r.partner(sex);
    const Seen seen = look(c, partner);
    if (seen == Seen::Missing) return marriageTextOnly(r.Text);
    // Returns before any fact is read, so neither the marriage text nor the parents of a hidden
    // partner reach the output.
    if (seen == Seen::Hidden) return c.SuppressedPersonText();

    sources::SourceNotes* notes = c.notes;
    QString text = phrases::PersonHeadline(c, notes) + charts::GetSpouseKinshipText(c, personPN, partner) +
                   QStringLiteral(" ");
    c.SetPerson(partner);
    const QString birth = phrases::BirthBaptismPhrase(c);
    if (!birth.isEmpty()) text += kLine + birth + kPar;
    text += sources::PartnerDetailsBlock(c, partner, notes);
    EndRtfBlock(text);
    c.SetPerson(partner);
    text += sources::SourcesLine(c, notes);
    // The source list is built around the text collected so far, so birth, details and source line
    // must already be in it.
    if (notes) text = sources::SourceListBlock(c, *notes, text);
    if (!c.on(opt::mQbdPers) && c.on(opt::mDOC) && c.number(opt::QuGrp) == 0) {
        StripTrailingLine(text);
        if (!EndsWithPar(text)) text += kPar;
    }
    c.SetPerson(partner);
    // Reads the current person and the current row of Ahnen.db, so the partner has to be set just
    // before.
    if (notes) text += SourcesAndLastChange(c, *notes);
    RemoveTrailing(text, kPar);
    StripTrailingLine(text);
    // "erweitert" and more: the partner's connected persons.
    if (c.number(mopt::PartBox) > 1) {
        c.SetPerson(partner);
        text += LinkedPersonsBlock(c, partner, lk::FamilySheet2, false, notes);
    }
    StripTrailingLine(text);
    EndRtfBlock(text);

    // The partner's own parents and their marriage; the marriage of a couple one of whom
    // output must hide is not told.
    c.SetPerson(partner);
    // Both numbers are copied now, since ParentsBlock moves the context to the parents and
    // c.person() then describes somebody else.
    const int father = c.person().Vater;
    const int mother = c.person().Mutter;
    const QString parents = ParentsBlock(c, father, mother, lk::FamilySheet2);
    if (!parents.isEmpty()) text += kPar + parents;
    if (look(c, father) != Seen::Hidden && look(c, mother) != Seen::Hidden) {
        // CoupleMarriagePhrase takes its source notes from the person the context stands on, and
        // look() has just moved it to a parent.
        c.SetPerson(partner);
        const QString couple = CoupleMarriagePhrase(c, father, mother, notes);
        if (!couple.isEmpty()) text += couple + kPar;
    }
    return text;
}

QString FamilySheetPartnerHead(PhraseContext& c, int pn, int marriageCount, const QString& sex) {
    if (marriageCount <= 0) return QString();
    QString text;
    const bool woman = sex.toLower() != QLatin1String("m");
    // The numbers are collected beforehand and each marriage is looked up again, because the
    // partner's text leaves Ehen.db on other records. Walking the table directly would lose the
    // place after the first partner.
    for (const int en : xMarriageNumbers(c, pn)) {
        GoToMarriage(c, pn, en);
        const MarriageRecord r = CurrentMarriage(c.database);
        text += QStringLiteral("\r\n") + kPar + QStringLiteral("\\keep\\widctlpar ");
        const QString kind = r.A.trimmed().toUpper();
        // These three kinds are worded as partnerships, any other kind as a marriage. The role
        // names the other side: a man's record of kind "u" gives "Partnerin", a woman's record of
        // another kind "Ehemann".
        const bool partnership =
            kind == QLatin1String("G") || kind == QLatin1String("U") || kind == QLatin1String("X");
        QString role;
        if (partnership) role = woman ? QStringLiteral("Partner") : QStringLiteral("Partnerin");
        else role = woman ? QStringLiteral("Ehemann") : QStringLiteral("Ehefrau");
        text += QStringLiteral("{\\ul ") + role + QStringLiteral(":}") + QStringLiteral(" ");
        const QString partner = FamilySheetPartnerText(c, sex, pn);
        // A text equal to the bare line break means neither partner nor marriage text, and only
        // then is "unbekannt" printed.
        text += partner == kLine ? QStringLiteral("unbekannt") + kLine : kLine + partner;
    }
    GoToMarriage(c, pn, 0);
    return text;
}

}  // namespace reports::entries
