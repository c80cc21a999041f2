/*
 * Turns a marriage record and the people in it into the text lines of a report entry. The caller
 * puts Ehen.db on a row, CurrentMarriage copies it, and the phrase functions build a body of date,
 * place and source notes while the context is still on the person. They then move the context to
 * the partner for the name, so the notes must come first and callers must expect the context
 * elsewhere afterwards; WidowText puts it back. The sign, the ordinals and the kind go in front of
 * the finished body at the end. Repeated partners or ordinals are recognised through reference
 * arguments that the caller carries from one record to the next.
 */
#include "reports/entries/marriagetexts.h"

#include "common/calendar.h"
#include "common/dates.h"
#include "common/datevalue.h"
#include "common/memomarkup.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "reports/charts/kinship.h"
#include "reports/entries/marriageoptions.h"
#include "reports/familybook/familybookblocks.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/references.h"
#include "reports/sources/partnerlines.h"
#include "reports/sources/sourcenotes.h"

namespace reports::entries {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;
namespace f = familydb::fields;
using phrases::PhraseContext;
using sources::SourceNotes;

namespace {

const QChar kDagger(0x2020);

// The comparisons with "U", "T" and "S" rely on this trimmed upper-case form; the printed kind
// text uses the stored spelling instead.
QString upperKind(const MarriageRecord& r) { return r.A.trimmed().toUpper(); }

bool divorceKind(const QString& kindUpper) {
    return kindUpper == QLatin1String("T") || kindUpper == QLatin1String("S");
}

// Data text for the report with its slash tokens as notes (or left as text without notes).
QString textWithNotes(const QString& text, SourceNotes* notes) {
    // Escaping comes first: done after the conversion, it would also escape the markup of the
    // inserted notes.
    const QString escaped = phrases::Esc(text);
    return notes ? notes->SourceKeysToNotes(escaped) : escaped;
}

// The notes of the marriage's sources marked with the marriage sign: the person's sources
// and marked memo passages with the keys of the marriage memo. Ahnen.db stands on the person.
QString marriageSourceNotes(PhraseContext& c, const MarriageRecord& r, SourceNotes* notes) {
    // The sources and the memo are read from the current row of Ahnen.db, so without a valid
    // person in the context there is nothing to collect.
    if (!notes || !c.person().valid) return QString();
    db::Table* a = c.database.ATab;
    const QString sources = familydb::rows::text(a, f::Quellen) +
                            CollectMarkedPassages(familydb::rows::text(a, f::Memo), true);
    // The keys of the marriage memo are appended to the person's own sources before the
    // conversion, so that both go through a single call and come out as one list of notes.
    return notes->SourceListToNotes(AppendSourceKeys(sources, r.Memo, true), QStringLiteral("o"));
}

QString datePlaceBody(PhraseContext& c, const MarriageRecord& r) {
    return phrases::EventPhrase(c, r.Datum, r.D, phrases::SecondDate(c, 3), phrases::DateFlagsOf(c), r.O, r.Ort);
}

// " mit " or " von " before the partner, or two blanks without "' mit ' Partner".
QString joiner(PhraseContext& c, const QString& kindUpper) {
    // Even without the word, blanks are returned, so that the partner never runs into the date or
    // place before it.
    if (!c.on(mopt::mEmit)) return QStringLiteral("  ");
    return divorceKind(kindUpper) ? QStringLiteral(" von ") : QStringLiteral(" mit ");
}

// The kind text: a blank and the kind as stored, empty without a kind.
QString kindText(const MarriageRecord& r) {
    return r.A.trimmed().isEmpty() ? QString() : QStringLiteral(" ") + r.A.trimmed();
}

// True when the body ends with "..." and that is its first "..." (a withheld date with
// nothing after it).
bool endsWithFirstEllipsis(const QString& body) {
    // Comparing the first position with size - 3 rejects a body with an earlier ellipsis: " ..."
    // has size 4 and index 1, so it counts, while "... Ulm ..." has index 0 and size 11, so it
    // does not. An empty body gives false.
    return body.endsWith(QStringLiteral("...")) && body.indexOf(QStringLiteral("...")) == body.size() - 3;
}

// Sign, numbers, kind text (marriage group only), body and the full stop.
QString assemble(PhraseContext& c, const MarriageRecord& r, const QString& sex, int marriageCount, const QString& body) {
    const QString k = upperKind(r);
    // Unions of kind U, T and S are told by their sign alone; for the others the stored kind is
    // printed after the numbers.
    const bool marriageGroup = k != QLatin1String("U") && !divorceKind(k);
    return UnionSign(c, k) + MarriageNumbers(c, marriageCount, r.ownOrdinal(sex), r.partnerOrdinal(sex)) +
           (marriageGroup ? kindText(r) : QString()) + body + phrases::FullStop(body);
}

// A full date "dd.mm.yyyy" read by ScanDateAt, or empty for a partial or missing one.
QString fullScannedDate(const QString& scanned) {
    const QStringList parts = scanned.split(u'.');
    if (parts.size() != 3) return QString();
    // toInt gives 0 for "00" as well as for a part that is not a number, so "00.05.1820" counts as
    // partial and gives no date.
    for (const QString& p : parts)
        if (p.toInt() == 0) return QString();
    return scanned;
}

}  // namespace

// The age at death from a free marriage text: the date after the birth star and the date after the
// first plus sign are scanned, and both must be full dates. A missing sign or a partial date gives
// an empty text, so callers can simply test for that.
QString marriageTextAge(const QString& text) {
    qsizetype star = text.indexOf(u'*');
    const qsizetype gt = text.indexOf(u'>');
    // A star before the first ">" is taken as part of a leading bracket and not as the birth sign.
    // In "<*7> Anna *01.02.1800 +03.04.1850" the star at 1 lies before the ">" at 3, so the search
    // goes on to the star before 01.02.1800. If no second star follows, the result is -1 and no
    // age is given.
    if (star >= 0 && gt >= 0 && star < gt) star = text.indexOf(u'*', star + 1);
    const qsizetype plus = text.indexOf(u'+');
    if (star < 0 || plus < 0) return QString();
    const QString birth = fullScannedDate(ScanDateAt(text, int(star) + 1));
    const QString death = fullScannedDate(ScanDateAt(text, int(plus) + 1));
    if (birth.isEmpty() || death.isEmpty()) return QString();
    return AgeBetween(birth, death, true).trimmed();
}

namespace {

// The marriage text of a partner missing from the database, as the entry phrase prints it:
// first word bold, with the age and the dagger. Empty when there is none.
QString partnerFromMarriageText(PhraseContext& c, const MarriageRecord& r, int marriageCount, SourceNotes* notes) {
    QString raw = r.Text.trimmed();
    // With a single marriage the word "unbekannt" says nothing and is dropped; with several it
    // stays, so that this marriage still shows something in place of a partner.
    if (marriageCount == 1 && raw == QLatin1String("unbekannt")) raw.clear();
    if (raw.isEmpty()) return QString();
    // The age is taken from the raw text, because the scan needs the "+" and the dates before
    // escaping and the replacements below change them.
    const QString age = c.on(opt::mAlter) ? marriageTextAge(raw) : QString();
    QString s = textWithNotes(raw, notes);
    const qsizetype blank = s.indexOf(u' ');
    // Only a text with a blank gets a bold first word; a single word stays plain.
    if (blank >= 0) s = QStringLiteral("{\\b ") + s.left(blank) + QStringLiteral("}") + s.mid(blank);
    qsizetype p = s.indexOf(QStringLiteral("+<."));
    // Replaces the two characters after the plus sign, so "+<.1850" becomes "+vor 1850"; the form
    // with "=" below has three to replace.
    if (p >= 0) s.replace(p + 1, 2, QStringLiteral("vor "));
    p = s.indexOf(QStringLiteral("+<=."));
    if (p >= 0) s.replace(p + 1, 3, QStringLiteral("vor "));
    if (!age.isEmpty()) s += QStringLiteral(", ") + age;
    // This has to follow the two "vor" replacements, which search for the plus sign.
    s.replace(u'+', kDagger);
    return joiner(c, upperKind(r)) + s;
}

// The marriage text of a missing partner in the compact form: no bold, no age.
QString compactMarriageText(PhraseContext& c, const MarriageRecord& r, int marriageCount, SourceNotes* notes,
                            bool withJoiner) {
    // The same rule for "unbekannt" as in the entry phrase, so that both forms leave out the same
    // texts.
    QString raw = r.Text.trimmed();
    if (marriageCount == 1 && raw == QLatin1String("unbekannt")) raw.clear();
    if (raw.isEmpty()) return QString();
    raw.replace(u'+', kDagger);
    return (withJoiner ? joiner(c, upperKind(r)) : QStringLiteral(" ")) + textWithNotes(raw, notes);
}

// Shared part of the entry phrases: the partner and what follows it. `named` tells whether
// the partner may be named (else the marriage text path).
struct PartnerStyle {
    bool withOccupation = false;  // headline with occupation when "Beruf des Partners" is set
    bool clanForms = false;       // list kind 10 forms
    // Asks for birth and death after the name; they are printed only if PartBox is above 0 as
    // well.
    bool withDates = false;
};

// Leaves the context on the partner. The body it returns begins with its own separator, so the
// caller appends it directly to date and place.
QString namedPartner(PhraseContext& c, const MarriageRecord& r, int partner, int personPN, int listKind,
                     const PartnerStyle& style, SourceNotes* notes) {
    QString body;
    // For a hidden partner the function ends here, so that no reference, kinship, parents, dates
    // or marriage text can give away who it is.
    if (!c.SetPerson(partner)) return QStringLiteral(" ") + c.SuppressedPersonText();
    body += joiner(c, upperKind(r));
    QString name;
    if (style.clanForms && listKind == phrases::listkind::ClanList2)
        name = c.on(mopt::mEBeruf) ? phrases::PersonHeadlineWithOccupation(c, notes) : phrases::PersonNameAllVariants(c);
    else
        name = style.withOccupation ? phrases::PersonHeadline(c, notes) : phrases::PersonNameVariantsIndexed(c);
    QString reference;
    QString extra;
    switch (listKind) {
    case phrases::listkind::FamilyBook:
        // Replaces the name chosen above: the family book has its own form of the partner's name,
        // whatever the occupation option says.
        name = sources::MarriagePartnerName(c, QStringLiteral(" "), DateValue{}, false, notes);
        // The partner's single-person number leads the name; without one, a partner with a
        // family block of their own points to it.
        reference = familybook::SinglePersonNumberLink(c, partner);
        // Either the single-person number or the family number is printed, not both. A partner
        // without the first who is listed with Gen 12 gets " <12> " after the name; a Gen of 0 or
        // a missing field adds nothing.
        if (!reference.isEmpty()) {
            reference += QStringLiteral(" ");
        } else if (phrases::IsListed(c, partner)) {
            const db::Field g = c.workTable->findField(f::Gen);
            const int gen = g.isValid() ? g.asInteger() : 0;
            if (gen > 0) extra = QStringLiteral(" <") + phrases::MarriageNumberLink(c, QString::number(gen)) + QStringLiteral("> ");
        }
        break;
    case phrases::listkind::DescendantList:
        if (phrases::IsListed(c, partner)) extra = QStringLiteral(" (") + phrases::DescendantNumberText(c) + QStringLiteral(") ");
        break;
    case phrases::listkind::ClanList2:
        if (style.clanForms) reference = phrases::SeeNumberLink(c, partner);
        else reference = phrases::PersonReference(c, partner, listKind);
        break;
    default:
        reference = phrases::PersonReference(c, partner, listKind);
    }
    // The clan form puts the reference behind the name and leaves out kinship and parents; the
    // other forms put it in front.
    if (style.clanForms && listKind == phrases::listkind::ClanList2) {
        body += name + reference;
    } else {
        body += reference + name + extra + charts::GetSpouseKinshipText(c, personPN, partner);
        // The parents and the dates below are read from the context's person, so the partner is
        // set again after the kinship text, which deals with two persons.
        c.SetPerson(partner);
        body += sources::PartnerParentsInline(c, listKind, notes);
    }
    if (style.withDates && c.number(mopt::PartBox) > 0) {
        const QString birth = phrases::BirthOrBaptismPhrase(c);
        if (!birth.isEmpty()) body += QStringLiteral(", ") + birth;
        const QString death = phrases::DeathOrBurialPhrase(c);
        if (!death.isEmpty()) body += QStringLiteral(", ") + death;
    }
    const QString t = r.Text.trimmed();
    // A marriage text that begins with a capital is joined as a new sentence, any other as a
    // continuation after a comma. The test for empty must stay in front, since t[0] needs a
    // character.
    if (c.on(mopt::mEText) && !t.isEmpty())
        body += (IsUpperLetter(t[0]) ? QStringLiteral(". ") : QStringLiteral(", ")) + textWithNotes(t, notes);
    return body;
}

}  // namespace

// Copies the row Ehen.db stands on, so that the callers can move the table or the context and
// still use the record.
MarriageRecord CurrentMarriage(familydb::FamilyDatabase& db) {
    MarriageRecord r;
    db::Table* e = db.ETab;
    // No usable table, an empty range or a position past the end gives a record with valid false;
    // the callers test that before anything else.
    if (!familydb::rows::usable(e) || e->eof() || e->isEmpty()) return r;
    using familydb::rows::number;
    using familydb::rows::text;
    r.valid = true;
    r.EN = number(e, f::EN);
    r.PNM = number(e, f::PNM);
    r.PNF = number(e, f::PNF);
    r.ENrM = number(e, f::ENrM);
    r.ENrF = number(e, f::ENrF);
    r.A = text(e, f::MarriageKind);
    r.V = text(e, f::V);
    r.Datum = text(e, f::Datum);
    r.D = text(e, f::D);
    r.Ort = text(e, f::Ort);
    r.O = text(e, f::O);
    r.Text = text(e, f::Text);
    r.Memo = text(e, f::Memo);
    return r;
}

// Trims and upper-cases the kind itself, so a raw field may be passed. A kind other than U, T or
// S, even an empty one, gets the marriage sign.
QString UnionSign(PhraseContext& c, const QString& kind) {
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("U")) return c.text(mopt::Zunehel);
    if (divorceKind(k)) return c.text(mopt::Zschei);
    return c.text(mopt::Zverh);
}

QString MarriageNumbers(const PhraseContext& c, int marriageCount, int ownOrdinal, int partnerOrdinal) {
    // With one marriage the numbers appear only if the product of the ordinals exceeds 1: 1 and 2
    // give "1/2", while 1 and 1, or an ordinal of 0, give nothing. With several marriages even
    // "1/1" is printed.
    if (marriageCount > 1 || ownOrdinal * partnerOrdinal > 1)
        return c.protectedBlank() + QString::number(ownOrdinal) + QLatin1Char('/') + QString::number(partnerOrdinal);
    return QString();
}

// The entry phrase for the current marriage. lastPartner goes in as the partner of the record
// before and comes out as this one, so a partner of consecutive records is named once; the caller
// must keep the variable over the whole loop.
QString EheEvent(PhraseContext& c, const QString& sex, int marriageCount, int& lastPartner, int personPN, int listKind,
                 bool withPartnerDates, SourceNotes* notes) {
    const MarriageRecord r = CurrentMarriage(c.database);
    if (!r.valid) return QString();
    const int partner = r.partner(sex);
    // Must come before the source notes, which read this person's row of Ahnen.db; the call for
    // the record before may have left the context on a partner.
    c.SetPerson(personPN);
    QString body = datePlaceBody(c, r) + marriageSourceNotes(c, r, notes);
    // The first letter of the stored kind selects the register for the place: none, F, K or Z go
    // to 5, W to 6. Other kinds file no place.
    const QChar first = r.A.isEmpty() ? QChar(u' ') : r.A[0].toUpper();
    if (first == u' ' || first == u'F' || first == u'K' || first == u'Z')
        phrases::AddPlaceToEventRegister(c, 5, r.Ort);
    else if (first == u'W')
        phrases::AddPlaceToEventRegister(c, 6, r.Ort);
    if (partner < 1 || partner == lastPartner) {
        // With KindGrp at 0 the marriage text follows as a plain sentence; otherwise it stands for
        // the partner, with joiner and bold first word.
        if (c.number(mopt::KindGrp) == 0) {
            if (!r.Text.trimmed().isEmpty()) body += QStringLiteral(". ") + textWithNotes(r.Text.trimmed(), notes);
        } else {
            body += partnerFromMarriageText(c, r, marriageCount, notes);
        }
    } else {
        // Set even if the partner turns out to be hidden, so that the placeholder is not repeated
        // for the next record with the same partner.
        lastPartner = partner;
        PartnerStyle style;
        style.withOccupation = c.on(mopt::mEBeruf);
        style.clanForms = true;
        style.withDates = withPartnerDates;
        body += namedPartner(c, r, partner, personPN, listKind, style, notes);
    }
    // Where isMarriage() is false, a withheld date with nothing after it drops the whole line; a
    // marriage keeps its line even then.
    if (!r.isMarriage() && endsWithFirstEllipsis(body)) return QString();
    return assemble(c, r, sex, marriageCount, body);
}

// Like EheEvent, but it recognises a repetition by the person's own ordinal instead of the
// partner, and prefers the written name of the kind to the sign. withOccupation also switches on
// the partner's dates.
QString EheEvent4(PhraseContext& c, const QString& sex, int marriageCount, int& lastOrdinal, int personPN, int listKind,
                  bool withOccupation, SourceNotes* notes) {
    const MarriageRecord r = CurrentMarriage(c.database);
    if (!r.valid) return QString();
    const int partner = r.partner(sex);
    const int own = r.ownOrdinal(sex);
    c.SetPerson(personPN);
    QString body = datePlaceBody(c, r) + marriageSourceNotes(c, r, notes);
    if (partner < 1 || own == lastOrdinal) {
        if (c.number(mopt::KindGrp) == 0) {
            if (!r.Text.trimmed().isEmpty()) body += QStringLiteral(". ") + textWithNotes(r.Text.trimmed(), notes);
        } else {
            body += partnerFromMarriageText(c, r, marriageCount, notes);
        }
    } else {
        PartnerStyle style;
        style.withOccupation = withOccupation && c.on(mopt::mEBeruf);
        style.clanForms = false;
        style.withDates = withOccupation;
        body += namedPartner(c, r, partner, personPN, listKind, style, notes);
    }
    const QString k = upperKind(r);
    QString text;
    // UnionKinds and UnionKindNames are parallel lists. An empty kind is kept out of the search,
    // and the size check covers a kind without a name; both fall back to the line with the sign.
    const qsizetype kindIndex = k.isEmpty() ? -1 : Program().UnionKinds.indexOf(k);
    if (kindIndex >= 0 && kindIndex < Program().UnionKindNames.size())
        text = Program().UnionKindNames[kindIndex] + QStringLiteral(": ") + body + phrases::FullStop(body);
    else
        text = assemble(c, r, sex, marriageCount, body);
    // The ordinals lead the line once per own ordinal, and only for a record with a kind: 2 and 1
    // give "(2/1)", while 1 and 1 give nothing.
    if (!text.isEmpty() && own != lastOrdinal && !r.A.trimmed().isEmpty() && !(own == 1 && r.partnerOrdinal(sex) == 1))
        text = QStringLiteral("(") + QString::number(own) + QLatin1Char('/') + QString::number(r.partnerOrdinal(sex)) +
               QStringLiteral(")") + c.protectedBlank() + text;
    // Updated last, since both comparisons above need the ordinal of the record before.
    lastOrdinal = own;
    return text;
}

// The compact phrase for a child's marriage. It does not set the child itself: the context must
// already be on the child for the source notes, and it moves to the partner when there is one.
QString ChildMarriageText(PhraseContext& c, const QString& sex, int marriageCount, int listKind, SourceNotes* notes) {
    const MarriageRecord r = CurrentMarriage(c.database);
    if (!r.valid) return QString();
    const int partner = r.partner(sex);
    QString body = datePlaceBody(c, r) + marriageSourceNotes(c, r, notes);
    if (partner < 1) {
        // The marriage text is used only with KindGrp at 1; with another setting a missing partner
        // leaves just date and place.
        if (c.number(mopt::KindGrp) == 1) body += compactMarriageText(c, r, marriageCount, notes, true);
    } else if (c.SetPerson(partner)) {
        body += joiner(c, upperKind(r)) + phrases::PersonReference(c, partner, listKind) +
                phrases::PersonHeadline(c, notes) + sources::PartnerParentsInline(c, listKind, notes);
    } else {
        // A partner output must hide is named by the placeholder only.
        body += joiner(c, upperKind(r)) + c.SuppressedPersonText();
    }
    // Unlike in EheEvent, this drops the line for every kind of union. Once a partner has been
    // added the body no longer ends with the ellipsis, and the line stays.
    if (endsWithFirstEllipsis(body)) return QString();
    return assemble(c, r, sex, marriageCount, body);
}

QString MarriagePlainText(PhraseContext& c, const QString& sex, int marriageCount, QString& previousPlace) {
    const MarriageRecord r = CurrentMarriage(c.database);
    if (!r.valid) return QString();
    const int partner = r.partner(sex);
    // A union without a date is still a union: only a withheld date (its "...") drops the
    // line; a date that is merely unknown leaves the place alone, or nothing.
    const bool noDate = IsEmptyDateText(r.Datum) && !IsWithholdingQualifier(QualifierChar(r.D));
    // The place is data and escaped; the protected blanks the formatting adds stay markup.
    QString datePlace = FormatEventDatePlace(r.Datum, r.D, phrases::Esc(r.Ort), previousPlace, c.text(opt::BCGrp),
                                             c.protectedBlank());
    if (noDate) {
        const QString blank = c.protectedBlank();
        if (datePlace.endsWith(QLatin1String("...")))
            datePlace.chop(3);
        // Plain and protected blanks can follow each other in either order at the end, so both are
        // tested again after each cut until neither is left.
        for (bool trimmed = true; trimmed;) {
            trimmed = false;
            if (datePlace.endsWith(u' ')) {
                datePlace.chop(1);
                trimmed = true;
            } else if (datePlace.endsWith(blank)) {
                datePlace.chop(blank.size());
                trimmed = true;
            }
        }
    }
    // Decided before the partner is appended, because afterwards the text no longer ends with the
    // ellipsis. The line is then dropped even if the partner is known.
    const bool withheld = !noDate && endsWithFirstEllipsis(datePlace);
    if (partner <= 0) {
        // No notes are passed, so source keys stay as text, and a blank takes the place of the
        // joiner.
        if (c.number(mopt::KindGrp) == 1) datePlace += compactMarriageText(c, r, marriageCount, nullptr, false);
    } else if (c.SetPerson(partner)) {
        datePlace += QStringLiteral(" ") + phrases::PersonNameKekuleMarked(c);
    } else {
        datePlace += QStringLiteral(" ") + c.SuppressedPersonText();
    }
    if (withheld) return QString();
    const QString k = upperKind(r);
    // Plain text uses these fixed signs instead of the ones from the settings.
    const QString sign = k == QLatin1String("U") ? QStringLiteral("o-o") : divorceKind(k) ? QStringLiteral("o/o") : QStringLiteral("oo");
    return sign + MarriageNumbers(c, marriageCount, r.ownOrdinal(sex), r.partnerOrdinal(sex)) + datePlace;
}

// Finds the marriage of a given couple by itself instead of using the current row. It leaves
// Ehen.db restricted to the man's marriages, and the source notes come from whatever person the
// context is on.
QString CoupleMarriagePhrase(PhraseContext& c, int manPN, int womanPN, SourceNotes* notes) {
    if (manPN + womanPN <= 0) return QString();
    db::Table* e = c.database.ETab;
    if (!familydb::rows::usable(e)) return QString();
    MarriageRecord r;
    try {
        // The old range belongs to the old index, so it is lifted before the index changes and the
        // new range is set.
        e->cancelRange();
        e->setIndexName(f::InxMann);
        e->setRange({manPN}, {manPN});
        for (e->first(); !e->eof(); e->next()) {
            // The first record marked "X" with this woman wins; a later marriage of the same
            // couple is not looked at.
            if (familydb::rows::text(e, f::V).trimmed().toUpper() == QLatin1String("X") &&
                familydb::rows::number(e, f::PNF) == womanPN) {
                r = CurrentMarriage(c.database);
                break;
            }
        }
    } catch (...) {
        // A database error is treated like a couple without a marriage.
        return QString();
    }
    if (!r.valid) return QString();
    const QString body = datePlaceBody(c, r) + marriageSourceNotes(c, r, notes);
    if (endsWithFirstEllipsis(body)) return QString();
    // No marriage count is known here, so the product of the ordinals decides alone, and the man's
    // ordinal comes first: 2 and 1 give "2/1".
    const QString numbers = r.ENrM * r.ENrF >= 2
                                ? c.protectedBlank() + QString::number(r.ENrM) + QLatin1Char('/') + QString::number(r.ENrF)
                                : QString();
    const QString k = upperKind(r);
    const bool marriageGroup = k != QLatin1String("U") && !divorceKind(k);
    return UnionSign(c, k) + numbers + (marriageGroup ? kindText(r) : QString()) + body + QStringLiteral(".");
}

// Names a person as of a given date: a woman appears under the name of the husband from the last
// marriage in the list that is not later than this date, with "Witwe" if he had died by then.
// Others, and women without such a marriage, keep their own name.
QString WidowText(PhraseContext& c, const QString& dateText) {
    const int pn = c.person().PN;
    const DateValue given = ParseDateValue(dateText, QString());
    const QString givenKey = DisplayToDateKey(dateText);
    QString prefix;
    QString name = c.person().valid ? phrases::Esc(c.person().FName) : c.SuppressedPersonText();
    if (c.person().valid && c.person().Geschl == QLatin1String("f") && c.database.GoToPN(pn) &&
        familydb::rows::usable(c.database.ETab)) {
        // The range is set also when no marriage has her ordinal 1.
        familydb::DisplayEhen(c.database, pn);
        db::Table* e = c.database.ETab;
        QList<MarriageRecord> records;
        // The rows are copied first, because setting each husband in the loop below may move the
        // tables.
        for (e->first(); !e->eof(); e->next()) records << CurrentMarriage(c.database);
        for (const MarriageRecord& r : records) {
            if (!r.isMarriage() || r.PNM <= 0 || DisplayToDateKey(r.Datum) > givenKey) continue;
            // Cleared for each marriage, so that a later husband who was still alive cancels the
            // widowhood from an earlier one.
            prefix.clear();
            if (!c.SetPerson(r.PNM)) {
                // A husband output must hide lends neither his name nor his death.
                name = c.person().suppressed ? c.SuppressedPersonText() : name;
                continue;
            }
            const phrases::PersonData& h = c.person();
            name = phrases::Esc(h.FName);
            if (given.Kind == 1) {
                // The burial date stands in when the death date is missing.
                const DateValue death =
                    FirstOrSecondDateValue(DateKeyToDisplay(h.SterDat), h.SD, DateKeyToDisplay(h.BestDat), h.BD);
                // Without a known death nothing says she was widowed.
                if (death.Value != 0 && given.Value > death.Value) prefix = QStringLiteral("Witwe ");
                // A death date whose Kind is neither 1 nor 6 is marked as doubtful by "(?)".
                if (!prefix.isEmpty() && death.Kind != 1 && death.Kind != 6) prefix += QStringLiteral("(?) ");
            }
        }
    }
    // Puts the context back on the person it was on at the start, since the loop may have left it
    // on a husband.
    c.SetPerson(pn);
    return dateText + QStringLiteral(": ") + prefix + name;
}

}  // namespace reports::entries
