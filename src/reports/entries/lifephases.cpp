/*
 * Builds the RTF text of a person's life phases from that person's rows in the phase table.
 * LifePhasesText brings the context to the person, narrows the table to the rows and composes each
 * row in a fixed order: kind, period, phase, place, addition, source notes, memo. Each piece picks
 * its joining sign from what the earlier pieces left at the end of the text, so moving one changes
 * the punctuation of those after it. Places and occupations are filed in the indexes along the
 * way. The table keeps its range and cursor position on return, and the context may have moved to
 * the person.
 */
#include "reports/entries/lifephases.h"
#include "reports/entries/entryparts.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/deathrecord.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "lookup/reportlookup.h"
#include "platform/db/table.h"
#include "reports/entries/attachments.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/eventsigns.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <exception>
#include <memory>

namespace reports::entries {

namespace f = familydb::fields;
namespace opt = reports::options;
namespace sopt = settings::options;
using familydb::rows::text;
using phrases::Esc;
using phrases::PhraseContext;

namespace {

const QString kLine = QStringLiteral("\r\n\\line ");

// The accented Latin-1 letters: 215 (×) and 247 (÷) lie between them and are left out, so a text
// ending in either gets no joining point.
bool inRanges(ushort u) { return (u >= 192 && u <= 214) || (u >= 216 && u <= 246) || (u >= 248 && u <= 255); }
bool isAsciiLetterOrDigit(ushort u) {
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
// A memo joins with ". " after a text ending in one of these.
bool inSetA(QChar c) {
    const ushort u = c.unicode();
    return u == ')' || u == '/' || u == ']' || u == '}' || isAsciiLetterOrDigit(u) || inRanges(u);
}
// A point is added before the line end after a text ending in one of these.
bool inSetB(QChar c) {
    const ushort u = c.unicode();
    return u == '"' || u == ')' || u == ']' || isAsciiLetterOrDigit(u) || inRanges(u);
}
// ß (223) and the small accented letters count as lower case, again without 247; an empty text
// does not.
bool lowerCaseStart(const QString& s) {
    if (s.isEmpty()) return false;
    const ushort u = s[0].unicode();
    return (u >= 'a' && u <= 'z') || (u >= 223 && u <= 246) || (u >= 248 && u <= 255);
}

double dateValue(const QString& display, const QString& qualifier) {
    return ParseDateValue(display, qualifier).Value;
}

// The value of a person's date (the person table keeps "yyyy.mm.dd").
double personDateValue(const QString& stored, const QString& qualifier) {
    // The parser takes the display form, so the stored key is converted first. The dates of the
    // phase table go to dateValue as they are.
    return dateValue(DateKeyToDisplay(stored), qualifier);
}

// "lebte" for a person who died or was buried (with a date or without one), or was born or
// baptised before 1900.
QString livingWord(const phrases::PersonData& p) {
    // A value of 0 means no usable date, hence the tests for > 0 below: a missing birth date must
    // not count as before 1900. A birth in 1899 gives "lebte"; one in 1900 gives "lebt" unless a
    // death, a burial or an earlier baptism says otherwise.
    const double birth = personDateValue(p.GebDat, p.GD);
    const double baptism = personDateValue(p.TaufDat, p.TD);
    // recordsDeath asks for fields by name; the lambda answers from the person data already
    // loaded, and with an empty text for a name outside the list.
    const bool died = familydb::recordsDeath([&p](const QString& name) {
        for (const auto& [field, value] : {std::pair{&f::SterDat, &p.SterDat}, {&f::SD, &p.SD}, {&f::SterOrt, &p.SterOrt},
                                           {&f::BestDat, &p.BestDat}, {&f::BD, &p.BD}, {&f::BestOrt, &p.BestOrt},
                                           {&f::TodesUrs, &p.TodesUrs}})
            if (*field == name) return *value;
        return QString();
    });
    const bool past = died || personDateValue(p.SterDat, p.SD) > 0 || personDateValue(p.BestDat, p.BD) > 0 ||
                      (birth > 0 && birth < 1900) || (baptism > 0 && baptism < 1900);
    return past ? QStringLiteral("lebte") : QStringLiteral("lebt");
}

// The kind of a phase as the settings ask: nothing, the code, or its meaning in Abkuerz.db
// (the code itself when the table has no entry or cannot be read).
class KindWords {
public:
    explicit KindWords(PhraseContext& c) : c_(c), mode_(c.number(sopt::LPKGrp)) {}
    QString word(const QString& code) {
        if (mode_ <= 0 || code.trimmed().isEmpty()) return QString();
        if (mode_ == 1) return code;
        try {
            // Opened at the first code that needs a meaning and kept for all rows. When the table
            // cannot be opened, lookup_ stays set and opened_ false, so later rows print their
            // codes without another try.
            if (!lookup_) {
                lookup_ = std::make_unique<lookup::ReportLookup>(c_.database);
                opened_ = lookup_->OpenAbbreviationTable();
                if (opened_) lookup_->ResetLookupFilter();
            }
            if (opened_ && lookup_->table().findKey({code})) {
                const QString meaning = lookup_->table().value(f::Bedeutung).toString().trimmed();
                if (!meaning.isEmpty()) return meaning;
            }
        } catch (const std::exception&) {
            opened_ = false;
        }
        return code;
    }

private:
    PhraseContext& c_;
    int mode_;
    std::unique_ptr<lookup::ReportLookup> lookup_;
    bool opened_ = false;
};

}  // namespace

QString LifePhasesText(PhraseContext& c, int pn, sources::SourceNotes* notes) {
    db::Table* l = c.database.LTab;
    if (!familydb::rows::usable(l) || pn <= 0) return QString();
    // A person that output must hide shows none of its phases.
    if (c.person().PN != pn || !c.person().valid) {
        // Skipped when the context already stands on pn with valid data, which saves reading the
        // person again.
        if (!c.SetPerson(pn)) return QString();
    }
    l->setIndexName(QString());
    l->setRange({pn}, {pn});
    if (l->isEmpty()) return QString();

    // Only "exactly one row" matters, so counting stops at two. The cursor must return to the
    // first row because the checks below read from it.
    int rows = 0;
    for (l->first(); !l->eof() && rows < 2; l->next()) ++rows;
    l->first();
    if (rows == 1 && text(l, f::Vorzug).trimmed().toUpper() == QLatin1String("X")) {
        // The headline shows the preferred phase already; only a memo or a period adds to it.
        const bool memo = c.on(sopt::mBMemo) && !text(l, f::Memo).trimmed().isEmpty();
        // One date, from or to, is enough to keep the phase. Without a date, and with no memo or
        // the memo option off, the single preferred phase gives an empty text. With two or more
        // rows the preferred one is printed like the others.
        const bool dated = dateValue(text(l, f::VonDatum), text(l, f::V)) != 0 ||
                           dateValue(text(l, f::BisDatum), text(l, f::B)) != 0;
        if (!memo && !dated) return QString();
    }

    // With HTML notes active the source keys stay in the text as keys; otherwise the notes service
    // turns them into notes. Null notes count as not active, and the "^" keys of the memo are then
    // left out.
    const bool htmlNotes = notes && notes->HtmlNotesActive;
    const bool inOrt = c.on(opt::InOrt);
    const QString living = livingWord(c.person());
    KindWords kinds(c);
    QString result;
    for (l->first(); !l->eof(); l->next()) {
        l->loadRecord();
        QString t;
        const QString art = text(l, f::Art).trimmed();
        const QString kind = kinds.word(art);
        // The middle-part builder in entryparts.cpp searches for exactly this "\\tab " to turn it
        // into a tab character, so the spelling has to match there.
        if (!kind.isEmpty()) t += Esc(kind) + QStringLiteral(":\\tab ");

        const QString period = Esc(familydb::LifePhasePeriodText(c.database, *l).trimmed());
        t += period;

        // The raw field is kept for the occupation index, while the printed phase may be
        // abbreviated or get "als " in front.
        const QString phaseField = text(l, f::Lebensph).trimmed();
        QString phase = phaseField;
        if (c.FamilyBookAbbreviations()) phase = phrases::AbbreviateWords(c, phase, 2);
        if (!phase.isEmpty() && text(l, f::V).trimmed().toLower() == QLatin1String("g"))
            phase = QStringLiteral("als ") + phase;
        if (!phase.isEmpty()) {
            if (!period.isEmpty()) t += u' ';
            t += Esc(phase) + phrases::OccupationIndexEntries(c, phaseField);
        }

        const QString ort = text(l, f::Ort).trimmed();
        const QString place = phrases::PlaceText(c, ort, text(l, f::O)).trimmed();
        if (!place.isEmpty()) {
            // With neither period nor phase the place needs a verb: "lebte in Ulm". Otherwise it
            // follows what is there: "Bauer, Ulm" after a phase, "1850 Ulm" after a period alone.
            // With InOrt the preposition replaces both "in" and these separators.
            if (period.isEmpty() && phase.isEmpty()) t += living + (inOrt ? QString() : QStringLiteral(" in "));
            if (inOrt)
                t += Esc(phrases::PlacePreposition(c, ort)) + Esc(place);
            else if (!phase.isEmpty())
                t += QStringLiteral(", ") + Esc(place);
            else if (!period.isEmpty())
                t += u' ' + Esc(place);
            else
                t += Esc(place);  // after "lebt in "
            t += phrases::PlaceIndexEntry(c, phrases::PlaceIndexText(c, ort));
            if (art.toUpper() == QLatin1String("WOH") || art.toUpper() == QLatin1String("BER"))
                phrases::AddPlaceToEventRegister(c, 6, ort);
        }

        // Escaping comes before the keys become notes; the other way round it would escape the RTF
        // of the notes as well.
        QString addition = Esc(text(l, f::Zusatz).trimmed());
        if (!htmlNotes && notes && !addition.isEmpty()) addition = notes->SourceKeysToNotes(addition);
        if (!addition.isEmpty()) {
            if (!place.isEmpty())
                t += QStringLiteral(", ");
            else if (!t.isEmpty() && !t.endsWith(u' ') && !t.endsWith(QLatin1String("\\tab ")))
                t += u' ';
            t += addition;
        }

        const QString memoField = text(l, f::Memo);
        // Collected from the raw memo, because the keys are stripped from it further down. They
        // are printed even when the memo option is off.
        const QString keys = sources::CollectEventSignKeys(memoField, QStringLiteral("^"));
        if (!htmlNotes) {
            if (notes && !keys.trimmed().isEmpty())
                t += notes->SourceListToNotes(QStringLiteral("$ ") + keys, QStringLiteral("^"));
        } else if (!keys.trimmed().isEmpty()) {
            t += QStringLiteral(" /") + Esc(keys) + QStringLiteral("/ ");
        }

        if (c.on(sopt::mBMemo) && !memoField.trimmed().isEmpty()) {
            const QString stripped = sources::StripEventSignKeys(memoField, QStringLiteral("^"), false, &c.options);
            QString attached = TextAttachments(c, stripped, 1);
            // A memo that opens with an attachment starts on a line of its own.
            if (stripped.trimmed().startsWith(QLatin1String("~~")) && !attached.isEmpty())
                attached = c.protectedBlank() + QStringLiteral("\r\n") + attached;
            QString memo = MemoToRtf(attached, c.on(lookup::options::mSecret), c.on(opt::mBild), MemoInput::EscapedRtf);
            while (memo.startsWith(u' ')) memo.remove(0, 1);
            if (!htmlNotes && notes) memo = notes->SourceKeysToNotes(memo);
            // A memo can end up empty here although its field is not, for instance when it held
            // only keys; the row still needs its line end.
            if (memo.isEmpty()) {
                t += kLine;
            } else if (lowerCaseStart(memo)) {
                // A memo starting in lower case continues the sentence: "Bauer" and "später
                // Müller" give "Bauer, später Müller". It is tested before the layout option, so
                // such a memo is not moved to a new line.
                t += QStringLiteral(", ") + memo;
            } else {
                // With the line break in front, the memo no longer starts with a brace, so the
                // next test fails and a text ending in a letter still gets its ". " before the
                // break.
                if (c.number(sopt::LayoutGrp) == 0) memo = kLine + memo;
                if (memo.startsWith(u'{'))
                    t += u' ' + memo;
                else if (!t.isEmpty() && inSetA(t.back()))
                    t += QStringLiteral(". ") + memo;
                else
                    t += memo;
            }
        } else if (!t.isEmpty()) {
            // A text ending in "}", such as an RTF group, gets no point, unlike one ending in a
            // letter, digit, quote or closing bracket.
            if (inSetB(t.back())) t += u'.';
            t += kLine;
        }

        // A row holding nothing but a lower-case memo would otherwise open with its joining comma.
        if (t.startsWith(u',') || t.startsWith(u'.')) t.remove(0, 1);
        // Outside a site run each phase is a paragraph, so the line break at its end gives way to
        // "\\par "; keeping both would leave a blank line.
        if (!c.HtmlRun()) {
            StripTrailingLine(t);
            t += QStringLiteral("\\par ");
        }
        result += t;
    }

    // The heading is added last, so a person whose rows gave no text gets none. When the list
    // folds, WrapCollapsible moves the heading's break in front of the body.
    if (c.on(opt::mZwiUeb) && !result.isEmpty()) {
        const QString heading = QStringLiteral("{\\i Lebensphasen von ") + phrases::PersonNameText(c) + u'}' +
                                (c.HtmlRun() ? kLine : QStringLiteral("\\par "));
        // On a site with folding texts a long list folds under its heading.
        result = WrapCollapsible(c, heading, result);
    }
    return result;
}

}  // namespace reports::entries
