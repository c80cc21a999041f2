/*
 * Words a person's headline and a single life phase as RTF text. The public headline functions
 * only choose a form; one worker starts from the name of the context's current person and appends
 * source notes, religion and life phase, each with its own separator in front. The life phase
 * travels through shared state: LifePhaseText reads whatever row LTab stands on, so the worker
 * calls it only after GetBeruf has reported a hit. Building a headline can also file occupations
 * and places in the registers.
 */
#include "reports/phrases/headlines.h"

#include "common/memomarkup.h"
#include "familydb/childreads.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/sourcenotes.h"

namespace reports::phrases {

namespace f = familydb::fields;
namespace opt = reports::options;

namespace {

// Register of residence places among the event-place registers.
constexpr int kResidenceRegister = 6;

// Short changes only the name and WithOccupation drops only the religion. Plain changes the name
// and makes no notes, but keeps the religion. The life phase is looked for in all four forms.
enum class Kind { Full, Short, WithOccupation, Plain };

QString headline(PhraseContext& c, sources::SourceNotes* notes, Kind kind) {
    const PersonData& p = c.person();
    QString t;
    switch (kind) {
    case Kind::Short: t = PersonNameBold(c); break;
    case Kind::Plain: t = NameWithVariants(c); break;
    default: t = PersonNameVariantsIndexed(c); break;
    }
    // The steps below print fields of the person record, so without a valid record the headline
    // ends with what the name phrase gave.
    if (!p.valid)
        return t;
    if (kind != Kind::Plain && notes) {
        QString sources = p.Quellen;
        // Marked memo passages join the source list before the call, so both go through the same
        // selection and numbering.
        const QString marked = CollectMarkedPassages(p.Memo, true);
        if (!marked.isEmpty())
            sources += QLatin1Char(' ') + marked;
        t += notes->SourceListToNotes(sources, QStringLiteral(" ^"));
    }
    if (kind != Kind::WithOccupation && c.on(opt::mRel) && !p.Rel.trimmed().isEmpty())
        // A religion stored with its abbreviation's point ("ev.") gets no second one.
        t += QStringLiteral(", ") + Esc(p.Rel) + (p.Rel.trimmed().endsWith(u'.') ? QString() : QStringLiteral("."));
    c.countLookup();
    // A list run that keeps its reads knows the persons without a preferred life phase:
    // their range of the life phases is not set up only to find none (every reader of the
    // life phases sets its own).
    const bool mayHavePhase = !c.readsKept() || c.childReads().MayHavePreferredLifePhase(p.PN);
    if (mayHavePhase && familydb::GetBeruf(c.database, p.PN)) {
        db::Table* l = c.database.LTab;
        QString o = LifePhaseText(c, true);
        if (kind != Kind::Plain && notes) {
            // Keys inside the phase text become notes before the notes of its memo are appended,
            // so the text added last is not searched for keys again.
            o = notes->SourceKeysToNotes(o);
            const QString first = CollectSlashTokens(familydb::rows::text(l, f::Memo), false);
            o += notes->SourceListToNotes(first, QStringLiteral("^"));
        }
        if (!o.isEmpty())
            t += QStringLiteral(", ") + o;
    }
    return t;
}

}  // namespace

QString LifePhaseText(PhraseContext& c, bool withIndexEntries) {
    db::Table* l = c.database.LTab;
    if (!familydb::rows::usable(l) || l->eof())
        return QString();
    QString phase = familydb::rows::text(l, f::Lebensph);
    if (c.FamilyBookAbbreviations())
        phase = AbbreviateWords(c, phase, 2);
    // The index entries are made from the shortened text too, and they come even when
    // withIndexEntries is false: that flag governs only the place.
    QString t = Esc(phase) + OccupationIndexEntries(c, phase);
    const QString ort = familydb::rows::text(l, f::Ort);
    QString place = Esc(PlaceText(c, ort, familydb::rows::text(l, f::O)));
    if (withIndexEntries && !ort.trimmed().isEmpty()) {
        // The entry is RTF of its own, so it is added after the place was escaped; escaping the
        // two together would print its braces.
        place += PlaceIndexEntry(c, PlaceIndexText(c, ort));
        AddPlaceToEventRegister(c, kResidenceRegister, ort);
    }
    if (!place.isEmpty()) {
        // A place without an occupation stands alone. Otherwise "Bauer" and "Ulm" are joined by
        // the place's preposition, or as "Bauer, Ulm" when the option is off.
        if (t.isEmpty())
            t = place;
        else if (c.on(opt::InOrt))
            t += PlacePreposition(c, ort) + place;
        else
            t += QStringLiteral(", ") + place;
    }
    const QString extra = familydb::rows::text(l, f::Zusatz);
    if (!extra.isEmpty()) {
        t += QStringLiteral(", ") + Esc(extra);
        while (t.startsWith(QLatin1Char(' ')))
            t.remove(0, 1);
    }
    return t;
}

QString PersonHeadline(PhraseContext& c, sources::SourceNotes* notes) { return headline(c, notes, Kind::Full); }
QString PersonHeadlineShort(PhraseContext& c, sources::SourceNotes* notes) { return headline(c, notes, Kind::Short); }
QString PersonHeadlineWithOccupation(PhraseContext& c, sources::SourceNotes* notes) {
    return headline(c, notes, Kind::WithOccupation);
}
QString PersonHeadlinePlain(PhraseContext& c) { return headline(c, nullptr, Kind::Plain); }

// Returns only the stop for the caller to append: nothing after "ev.", but "." after "Ulm", after
// "..." and after an empty sentence. Testing for two points at the end is enough to tell an
// ellipsis from an abbreviation.
QString FullStop(const QString& sentence) {
    return sentence.endsWith(u'.') && !sentence.endsWith(QLatin1String("..")) ? QString() : QStringLiteral(".");
}

}  // namespace reports::phrases
