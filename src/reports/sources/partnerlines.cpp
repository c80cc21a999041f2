/*
 * Builds the RTF pieces about a partner: a marriage count, the parents in angle brackets, the name
 * inside a marriage text and the block of details. The functions share the context's current
 * person and the record ATab stands on, and the phrase builders they call read the same state.
 * PartnerParentsInline and MarriagePartnerName therefore need the partner set beforehand, while
 * PartnerDetailsBlock sets the partner itself. Where relatives are visited, the partner's number
 * is kept in a local and SetPerson puts the partner back before anything more is read.
 */
#include "reports/sources/partnerlines.h"

#include "common/datevalue.h"
#include "common/dates.h"
#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "common/rtftext.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

namespace reports::sources {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;
namespace f = familydb::fields;
using phrases::PhraseContext;

namespace {

// The text with the first "{\b " group opened up (its closing brace removed too); start
// receives where the group began (-1 without one).
QString withoutFirstBold(const QString& text, qsizetype& start) {
    // The scan counts braces from the group's own opening brace, so inner groups are passed over
    // and the brace that brings the depth back to 0 closes the bold.
    start = text.indexOf(QStringLiteral("{\\b "));
    if (start < 0) return text;
    int depth = 0;
    qsizetype close = -1;
    for (qsizetype i = start; i < text.size(); ++i) {
        // A backslash takes the next character with it, so the escaped braces \{ and \} in a name
        // don't change the depth.
        if (text[i] == u'\\') {
            ++i;
            continue;
        }
        if (text[i] == u'{') ++depth;
        if (text[i] == u'}' && --depth == 0) {
            close = i;
            break;
        }
    }
    // Without a matching brace the text comes back unchanged, although start already holds the
    // group's position.
    if (close < 0) return text;
    QString out = text;
    // The closing brace goes first because removing the opening would shift it. In "{\b Meyer},
    // Anna" start is 0 and close is 9, which gives "Meyer, Anna"; the surname now begins exactly
    // at start, and MarriagePartnerName relies on that.
    out.remove(close, 1);
    out.remove(start, 4);
    return out;
}

}  // namespace

int CountXMarriages(PhraseContext& c, const QString& sex) {
    const int pn = c.person().PN;
    if (pn <= 0 || !c.database.ATab) return 0;
    // The database counts for the person Ahnen.db stands on.
    if (familydb::rows::number(c.database.ATab, f::PN) != pn && !c.database.GoToPN(pn)) return 0;
    return familydb::CountXMarriages(c.database, sex);
}

QString PartnerParentsInline(PhraseContext& c, int listKind, SourceNotes* notes) {
    if (!c.on(mopt::mPElt) || listKind == phrases::listkind::FamilyBook || listKind == phrases::listkind::FamilySheet2)
        return QString();
    if (!c.person().valid) return QString();
    // The three numbers are copied now because SetPerson in the loop replaces the data c.person()
    // returns.
    const int pn = c.person().PN;
    const int father = c.person().Vater;
    const int mother = c.person().Mutter;
    const bool ancestorList =
        listKind == phrases::listkind::AncestorList || listKind == phrases::listkind::AncestorList2;
    if (ancestorList && c.HasKekuleNumber(pn)) return QString();
    QString text;
    bool fatherTaken = false;
    bool fatherHasPhase = false;
    for (const int parent : {father, mother}) {
        if (parent <= 0) continue;
        QString part;
        // A parent that can't be set adds the placeholder when suppressed and nothing otherwise.
        if (c.SetPerson(parent))
            part = phrases::PersonReference(c, parent, listKind) + phrases::PersonHeadline(c, notes);
        else if (c.person().suppressed)
            part = c.SuppressedPersonText();
        if (part.isEmpty()) continue;
        if (parent == father) {
            fatherTaken = true;
            // This must be asked while the father is still the current person, since the next pass
            // moves on to the mother.
            fatherHasPhase = c.person().valid && familydb::GetBeruf(c.database, parent);
            text = part;
        } else {
            // The joining word depends on the father having produced text: a mother alone stands
            // without "und". When GetBeruf succeeds for the father, a comma sets his longer text
            // off from hers.
            if (fatherTaken) text += fatherHasPhase ? QStringLiteral(", und ") : QStringLiteral(" und ");
            text += part;
        }
    }
    // Puts the partner back also when neither parent gave any text.
    c.SetPerson(pn);
    return text.isEmpty() ? QString() : QStringLiteral(" <") + text + QStringLiteral(">");
}

QString MarriagePartnerName(PhraseContext& c, const QString& surname, const DateValue& reference, bool headline,
                            SourceNotes* notes) {
    if (!c.person().valid) return c.person().suppressed ? c.SuppressedPersonText() : QString();
    const phrases::PersonData& p = c.person();
    QString n = headline ? phrases::PersonHeadline(c, notes) : phrases::PersonNameIndexed(c);
    const DateValue death = FirstOrSecondDateValue(DateKeyToDisplay(p.SterDat), p.SD, DateKeyToDisplay(p.BestDat), p.BD);
    qsizetype start = -1;
    n = withoutFirstBold(n, start);
    if (start >= 0 && c.FamilyBookAbbreviations() && c.on(mopt::mAbk)) {
        // The surname is escaped before the comparison because n is already RTF; a raw name with
        // special characters would not match.
        const QString s = phrases::Esc(surname.trimmed());
        // With surname "Meyer" the text "Meyer, Anna" becomes "M., Anna" if the index letter is M.
        // A partner with another surname keeps the full name.
        if (!s.isEmpty() && n.mid(start, s.size()) == s)
            n.replace(start, s.size(), QString(IndexLetter(surname.trimmed())) + QLatin1Char('.'));
    }
    const bool deathFits = death.Kind == 1 || death.Kind == 6 || death.Kind == 7 || death.Kind == 8;
    // A Value of 0 on either side means there is nothing to compare, so no dagger is set. Equal
    // values do get one. The dagger goes in last, since an extra character in front would make
    // start point to the wrong place.
    if (reference.Value != 0 && death.Value != 0 && death.Value <= reference.Value && reference.Kind == 1 && deathFits)
        n = QString(QChar(0x2020)) + n;
    return n;
}

QString PartnerDetailsBlock(PhraseContext& c, int pn, SourceNotes* notes) {
    if (!c.SetPerson(pn)) return QString();
    // The setting works in steps, each including the ones below: from 2 the godparent parts and
    // godchildren, from 3 the notes, from 4 the pictures in the notes. Below 2 only the death
    // phrase is left.
    const int partBox = c.number(mopt::PartBox);
    const bool extended = partBox >= 2;
    QString text;
    if (extended && c.on(mopt::mPatF)) {
        QString field = familydb::rows::text(c.database.ATab, f::TaufPat).trimmed();
        if (!field.isEmpty()) {
            // The full stop is added before escaping and note conversion, so it is judged on the
            // field's own last character and not on markup.
            if (!field.endsWith(u'.')) field += u'.';
            field = phrases::Esc(field);
            if (notes) field = notes->SourceKeysToNotes(field);
            text += QStringLiteral("{\\i Paten: }") + field + QStringLiteral("\\par \\pard ");
        }
    }
    QString death = phrases::DeathPhraseWithCause(c);
    if (!death.isEmpty()) {
        // The phrase may begin with blanks meant to part it from text before it; at the start of
        // the block they would show as an indent.
        if (text.isEmpty())
            while (death.startsWith(u' ')) death.remove(0, 1);
        text += death + QStringLiteral("\\par \\pard ");
    }
    if (extended) {
        if (c.on(opt::mPatT)) {
            QString god = GodparentsList(c, pn, phrases::listkind::FamilySheet2, false);
            if (god.endsWith(QStringLiteral("\\par \\pard "))) god.chop(10);
            text += god;
        }
        EndRtfBlock(text);
        // The memo is read straight from ATab below, so the partner must be current again after
        // the list of godparents has been built.
        c.SetPerson(pn);
        if (c.on(mopt::mPMemo) && partBox >= 3) {
            const QString memo = familydb::rows::text(c.database.ATab, f::Memo);
            const bool pictures = partBox >= 4;
            QString rtf = MemoToRtf(entries::PersonPicturesText(c, memo, pictures, false), c.on(opt::mSecret),
                                    c.on(opt::mBild), MemoInput::EscapedRtf);
            c.SetPerson(pn);
            if (!rtf.trimmed().isEmpty()) {
                if (notes) rtf = notes->SourceKeysToNotes(rtf);
                // The caption mentions pictures only if all three hold: a setting of 4 or more,
                // the picture option, and a "~~" in the raw memo. It tests memo, not rtf, because
                // the conversion has already been applied to rtf.
                const QString word = pictures && c.on(opt::mBild) && memo.contains(QStringLiteral("~~"))
                                         ? QStringLiteral("Notizen / Bilder zu ")
                                         : QStringLiteral("Notizen zu ");
                if (c.on(opt::mZwiUeb))
                    text += QStringLiteral("{\\i ") + word + phrases::PersonNameText(c) + QStringLiteral("}\r\n\\line ");
                text += rtf;
            }
        }
        if (c.on(opt::mPatK)) text += GodchildrenList(c, pn, phrases::listkind::FamilySheet2, !c.on(opt::mfortlfd));
    }
    // GodchildrenList is the last step that deals with other persons, so the partner is set once
    // more for the caller.
    c.SetPerson(pn);
    StripTrailingLine(text);
    return text;
}

}  // namespace reports::sources
