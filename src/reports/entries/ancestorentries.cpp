/*
 * Writes the RTF entry of one person of an ancestor or result list: number, headline, birth,
 * death, marriages, children and related persons, in a line layout or a flowing one. Both layouts
 * run through one builder and differ in their separators and in where the children go. The helpers
 * share the phrase context and its current person, which is why the person is loaded again between
 * steps. A full entry also leaves a row in the work table, and a person already listed there gets
 * a short repeat or a bare reference instead.
 */
#include "reports/entries/ancestorentries.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/entries/ancestoroptions.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/marriagetexts.h"
#include "reports/entries/supplements.h"
#include "reports/lists/listroutines.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/references.h"
#include "reports/sources/partnerlines.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourceoptions.h"
#include "reports/sources/sourcetexts.h"

#include <algorithm>
#include <cmath>

namespace reports::entries {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;
namespace aopt = reports::options::ancestor;
namespace f = familydb::fields;
namespace lk = phrases::listkind;
using phrases::PhraseContext;

namespace {

// Ends a paragraph and opens the next at the entry's indent. The same string is handed to
// RemoveTrailing before a part that opens its own paragraph, so text that is to be joined this way
// must end in exactly these characters.
const QString kBlockEnd = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
const QString kMarriageStart = QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 ");
const QString kLine = QStringLiteral("\r\n\\line ");

// More further numbers than this are summed up by their count.
constexpr int kShownFurtherNumbers = 17;

// The numbers are whole but held as double, so half a unit is the limit: 12 and 12.3 count as the
// same number, 12 and 13 do not.
bool sameNumber(double a, double b) { return std::fabs(a - b) < 0.5; }

bool kekuleList(int listKind) { return listKind == lk::AncestorList || listKind == lk::AncestorList2; }

// StemPrefix up to its first ".": the stem part of the link targets, so that a bookmark is
// found by the references to it.
QString stemPart(const PhraseContext& c) {
    // A prefix "AB.3." gives "AB"; one without a dot gives an empty stem, not the whole prefix.
    const QString prefix = c.StemPrefix();
    const qsizetype dot = prefix.indexOf(u'.');
    return dot < 0 ? QString() : prefix.left(dot);
}

// The Kekule number the work table's current row was first written under (0 without one).
double firstNumberInWorkTable(PhraseContext& c) {
    // There is no search here: the cursor must already stand on the person's row, so the call
    // belongs directly after IsListed.
    db::Table* t = c.workTable;
    if (!familydb::rows::usable(t) || t->eof()) return 0;
    const db::Field k = t->findField(f::Kek);
    return k.isValid() ? k.asFloat() : 0;
}

// Both layouts of the entry; `flowing` is the layout "fließend".
QString ancestorEntry(PhraseContext& c, int pn, bool referToOtherEntry, int listKind, double k, double n,
                      sources::SourceTexts* topics, bool flowing) {
    QString text = KekuleNumberPrefix(c, k, n);
    if (!c.SetPerson(pn)) {
        // A hidden person keeps its number and shows the placeholder; a missing one has no entry.
        if (!c.person().suppressed) return QString();
        text += c.SuppressedPersonText();
        EndRtfBlock(text);
        return text;
    }
    // Taken as a copy now, because calls further down may leave another person current in the
    // context.
    const QString sex = c.person().Geschl;
    const QString kText = FloatToIntText(k);

    // The key has to be set before EnterIntoWorkTable, which stores it in the row. List kinds
    // other than these keep the key that was set before.
    if (kekuleList(listKind))
        c.SetCurrentIndexKey(QStringLiteral(" ") + phrases::KekuleNumberLink(c, kText, listKind));
    else if (listKind == lk::ResultList)
        c.SetCurrentIndexKey(QStringLiteral(" ") + phrases::PersonReference(c, pn, lk::ResultList));
    phrases::PrefixVolumeToIndexKey(c);

    // Start and end of the bookmark stand together ahead of the whole entry. With stem "AB" and k
    // = 12 the name is "KAB12"; lists without Kekule numbers use n alone, so n = 7 gives "K7".
    if (c.on(opt::mBmk) || c.on(opt::mPageRef)) {
        const QString name = kekuleList(listKind) ? QStringLiteral("K") + stemPart(c) + kText
                                                  : QStringLiteral("K") + FloatToIntText(n);
        text = QStringLiteral("{\\*\\bkmkstart ") + name + QStringLiteral("}{\\*\\bkmkend ") + name +
               QStringLiteral("}") + text;
    }

    // Asked before this entry adds its own row; afterwards the person would be found even on its
    // first appearance.
    const bool repeat = phrases::IsListed(c, pn);
    if (repeat) {
        const double first = firstNumberInWorkTable(c);
        // A person first written under 12 and now met as 20 gets "=" and a link to 12. Met again
        // under 12 itself it gets no link, and the short repeat is written even when repeats are
        // to be references only.
        if (!sameNumber(first, k)) {
            text += QStringLiteral("{\\b = }") + phrases::KekuleNumberLink(c, FloatToIntText(first), listKind);
            // This way out skips FinishEntryText, so it closes the block, clears the index key and
            // reloads the person itself.
            if (c.RepeatIsReferenceOnly) {
                if (listKind != lk::AncestorList2) text += QStringLiteral("\\par ");
                c.LastEntryWasRepeat = true;
                c.LastEntryWritten = false;
                EndRtfBlock(text);
                c.SetCurrentIndexKey(QString());
                c.SetPerson(pn);
                return text;
            }
        }
    }
    c.SetPerson(pn);
    text += phrases::PersonHeadline(c, c.notes);
    c.SetPerson(pn);
    text += lists::BuildIndexEntry(c);
    c.SetPerson(pn);
    const QString birth = phrases::BirthBaptismPhrase(c);

    if (repeat) {
        if (!birth.isEmpty()) text += QStringLiteral(", ") + birth;
        if (listKind != lk::AncestorList2) text += QStringLiteral("\\par ");
        c.LastEntryWasRepeat = true;
        c.LastEntryWritten = false;
    } else {
        if (!birth.isEmpty()) text += (flowing ? QStringLiteral(", ") : kLine) + birth;
        // Repeats in this list kind end without a paragraph mark, so that several can follow one
        // another; the next full entry supplies the mark in front.
        if (c.LastEntryWasRepeat && listKind == lk::AncestorList2) text.prepend(QStringLiteral("\\par "));
        c.LastEntryWasRepeat = false;
        c.LastEntryWritten = true;
        // Only full entries are recorded, so later repeats still refer to the number the person
        // was first written under.
        EnterIntoWorkTable(c, pn, k);

        const QString god = c.on(mopt::mPatF) ? GodparentFieldText(c, c.notes) : QString();
        if (!god.isEmpty())
            text += (flowing ? QStringLiteral(", ") : kLine) + QStringLiteral("{\\i Paten: }") + god;
        else
            text += phrases::FullStop(text);

        AppendDeathAndClose(c, text, flowing, kBlockEnd);

        if (c.on(opt::Folge1) && c.notes) {
            text += PersonMediaText(c, *c.notes, pn);
            c.SetPerson(pn);
        }

        const int marriageCount = sources::CountXMarriages(c, sex);
        if (flowing) {
            if (marriageCount > 0) {
                // The marriage lines begin with a paragraph of their own; the block end left
                // standing would add an empty one.
                RemoveTrailing(text, kBlockEnd);
                text += PartnerAndChildLines(c, pn, marriageCount, listKind, referToOtherEntry, sex);
            }
            c.SetPerson(pn);
            text += GodparentsText(c, pn, marriageCount, sex, listKind, c.notes);
        } else {
            if (marriageCount > 0) {
                RemoveTrailing(text, kBlockEnd);
                text += MarriageBlock(c, pn, marriageCount, sex, listKind, c.notes);
            }
            // Removed and added again so that one block end stands here whether or not a marriage
            // block was written.
            RemoveTrailing(text, kBlockEnd);
            text += kBlockEnd;
            c.SetPerson(pn);
            text += GodparentsText(c, pn, marriageCount, sex, listKind, c.notes);
            // The flowing layout has already put the children under each marriage; here they
            // follow as a separate block.
            if (c.number(mopt::KindBox) > 0)
                text += PartnerAndChildrenBlock(c, pn, sex, marriageCount, referToOtherEntry, listKind, c.notes);
        }
        AppendEntryRelations(c, text, pn, listKind, listKind == lk::ResultList, k, kBlockEnd);
    }
    FinishEntryText(c, text, pn, topics);
    return text;
}

}  // namespace

// Expects the person to be current. The line layout drops the phrase's leading blanks because it
// starts a new line, while the flowing one needs them as the gap. Trailing blanks, commas and full
// stops are then cut and one full stop set: "in Ulm., " becomes "in Ulm.".
void AppendDeathAndClose(PhraseContext& c, QString& text, bool flowing, const QString& blockEnd) {
    QString death = phrases::DeathPhraseWithCause(c);
    if (flowing) {
        text += death;
    } else {
        while (death.startsWith(u' ')) death.remove(0, 1);
        if (!death.isEmpty()) text += kLine + death;
    }
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u',' || text.back() == u'.')) text.chop(1);
    text += u'.' + blockEnd;
}

// The order matters: the identity line ends in a line break, which is stripped before the linked
// persons follow, and only then can a block end lie at the very end for removal. `blockEnd` must
// therefore be the string the entry was closed with.
void AppendEntryRelations(PhraseContext& c, QString& text, int pn, int listKind, bool resultList, double k,
                          const QString& blockEnd) {
    c.SetPerson(pn);
    text += GodchildrenText(c, pn, listKind, c.notes);
    c.SetPerson(pn);
    text += KekuleIdentityLine(c, pn, resultList, k);
    StripTrailingLine(text);
    RemoveTrailing(text, blockEnd);
    c.SetPerson(pn);
    text += LinkedPersonsBlock(c, pn, listKind, false, c.notes);
}

// The person is loaded before the excursus, which reads that person's sources and memo. Clearing
// the key keeps the next entry from inheriting it, and `pn` is current again on return.
void FinishEntryText(PhraseContext& c, QString& text, int pn, sources::SourceTexts* topics) {
    EndRtfBlock(text);
    c.SetPerson(pn);
    text += EntryExcursusText(c, topics);
    c.SetCurrentIndexKey(QString());
    c.SetPerson(pn);
}

// `pn` must be the context's current person: the names come from the context and only the number
// from the argument. The columns besides the person number are optional, so tables with fewer
// fields work too.
void EnterIntoWorkTable(PhraseContext& c, int pn, double k) {
    db::Table* t = c.workTable;
    if (!familydb::rows::usable(t) || pn <= 0) return;
    const phrases::PersonData& p = c.person();
    // The blank after the surname sorts before letters in plain character order, so "Berg !Zoe"
    // comes ahead of "Berger !Anna". Equal names are then ordered by birth.
    const QString sort = NormalizeSurname(p.FName) + QStringLiteral(" !") + p.VName + QStringLiteral(" !") +
                         BirthSortDate(c.database);
    c.countLookup();
    t->append();
    try {
        t->setValue(f::PN, pn);
        if (t->hasField(f::Gen)) t->setValue(f::Gen, 0);
        if (t->hasField(f::Kek)) t->setValue(f::Kek, k);
        if (t->hasField(f::RefNr)) t->setValue(f::RefNr, c.CurrentIndexKey());
        if (t->hasField(f::Sort)) t->setValue(f::Sort, sort);
        t->post();
    } catch (...) {
        // Drops the row begun by append, so the table is not left in the middle of an insert; the
        // caller still gets the exception.
        t->cancel();
        throw;
    }
}

// References come from the source field and from the marked passages of the memo. With mStrExkurse
// on they are only collected in `topics` and the entry prints nothing, also when `topics` is null.
QString EntryExcursusText(PhraseContext& c, sources::SourceTexts* topics) {
    if (!c.on(opt::mVDOC) || !c.notes) return QString();
    const QString refs = c.person().Quellen + CollectMarkedPassages(c.person().Memo, false);
    if (c.on(opt::mStrExkurse)) {
        if (topics) topics->CollectBackgroundTopics(refs);
        return QString();
    }
    sources::SourceTexts texts(*c.notes, c.report ? &c.report->styles : nullptr);
    return texts.ExcursusText(refs);
}

// The signs of k and n choose the form. k = 12 with n = 0 gives the generation, padded to two
// digits ("04"), and a bold 12; k = 12 with n = -1 leaves the generation out; k = 0 with n = 7
// gives a bold 7 alone.
QString KekuleNumberPrefix(PhraseContext& c, double k, double n) {
    QString generation;
    if (k > 0 && n >= 0) {
        const int g = int(c.database.Gen(k));
        generation = (g >= 0 && g < 10 ? QStringLiteral("0") : QString()) + QString::number(g);
    } else if (k <= 0 && n > 0) {
        generation = QStringLiteral("{\\b ") + FloatToIntText(n) + QStringLiteral("}");
    }
    QString text = generation.isEmpty() ? QString() : generation + QStringLiteral("  ");
    QString separator = QStringLiteral("\\tab ");
    if (k > 0) {
        const QString number = c.StemPrefix() + FloatToIntText(k);
        text += QStringLiteral("{\\b ") + phrases::Esc(number) + QStringLiteral("}");
        // The tab leads to the text edge of the hanging indent only while the number ends before
        // it. The stem prefix counts towards the seven characters: "1048576" keeps the tab,
        // "16777216" takes a blank.
        if (number.size() > 7) separator = QStringLiteral(" ");
    }
    return QStringLiteral("\r\n\\pard \\fi-1134\\li1134\\keep\\widctlpar ") + text + separator;
}

// Lists the person's other Kekule numbers. `force` lets a list without a number of its own (k
// below 1) show them all.
QString KekuleIdentityLine(PhraseContext& c, int pn, bool force, double k) {
    if (!c.on(aopt::mKekNrn) || pn <= 0) return QString();
    if (!force && k < 1) return QString();
    // A report decides by its flag; without one, the main table serves when no separate number
    // table is set. The two name their number field differently.
    const bool mainTable = c.report ? c.report->UseMainKekuleTable : c.numberTable == nullptr;
    db::Table* t = mainTable ? c.database.KekTab : c.numberTable;
    const QString field = mainTable ? f::Kekule : f::Kek;
    if (!familydb::rows::usable(t) || !t->hasField(field)) return QString();

    // The list may be walking this table: its order and row are put back afterwards.
    const QString savedIndex = t->indexName();
    // At the end of the table there is no row to return to; the bookmark stays invalid and the
    // jump back is skipped.
    const db::Bookmark savedRow = t->eof() ? db::Bookmark{} : t->bookmark();
    QList<double> numbers;
    try {
        if (mainTable) t->setIndexName(f::InxPN);
        else t->setIndexFieldNames(f::PN);
        c.countLookup();
        t->setRange({pn}, {pn});
        for (t->first(); !t->eof(); t->next()) {
            const double number = t->fieldByName(field).asFloat();
            // A number stored twice is still one number of the person.
            if (std::none_of(numbers.cbegin(), numbers.cend(), [&](double x) { return sameNumber(x, number); }))
                numbers << number;
        }
        // The range goes first, since it belongs to the index set above and the saved row may lie
        // outside it.
        t->cancelRange();
        t->setIndexName(savedIndex);
        if (savedRow.isValid()) t->gotoBookmark(savedRow);
    } catch (...) {
        return QString();
    }
    // The range delivers rows by person, not by number; the printed line is to ascend.
    std::sort(numbers.begin(), numbers.end());

    QString text;
    int shown = 0;
    for (double number : numbers) {
        if (sameNumber(number, k)) continue;
        // Reached only when an eighteenth further number exists. The count covers all numbers,
        // those shown and k included: with k among 20 numbers, 17 are printed and then "z=20".
        if (shown == kShownFurtherNumbers) {
            text += QStringLiteral(" sowie weitere, z=") + QString::number(numbers.size());
            break;
        }
        text += (shown == 0 ? QStringLiteral("{\\i Identisch mit Kek.-Nr. }") : QStringLiteral(", ")) +
                FloatToIntText(number);
        ++shown;
    }
    if (!text.isEmpty()) text += kLine;
    return text;
}

// Each non-empty marriage brings its own leading ", ", so the result can be appended directly.
// `previousPlace` is passed by reference and carries its value from one marriage to the next and
// back to the caller.
QString MarriagePlainLines(PhraseContext& c, int pn, int marriageCount, const QString& sex, QString& previousPlace) {
    QString text;
    for (const MarriageRecord& r : ShownMarriages(c, pn)) {
        GoToMarriage(c, pn, r.EN);
        const QString line = MarriagePlainText(c, sex, marriageCount, previousPlace);
        if (!line.isEmpty()) text += QStringLiteral(", ") + line;
    }
    GoToMarriage(c, pn, 0);
    return text;
}

QString PartnerAndChildLines(PhraseContext& c, int pn, int marriageCount, int listKind, bool referToOtherEntry,
                             const QString& sex) {
    const QString sign = c.text(mopt::Zverh);
    // What a marriage phrase looks like when it holds only the sign and dots. The whole string is
    // compared, so a phrase with any detail stays.
    const QString emptyPhrase = sign + QStringLiteral("\\~....");
    const QString emptyChurchPhrase = sign + QStringLiteral(" K\\~....");
    const QList<MarriageRecord> marriages = ShownMarriages(c, pn);
    c.SetPerson(pn);
    const QString ownSex = c.person().Geschl;
    const int kindBox = c.number(mopt::KindBox);
    int lastPartner = 0;
    QString text;
    for (const MarriageRecord& r : marriages) {
        GoToMarriage(c, pn, r.EN);
        QString phrase = EheEvent(c, sex, marriageCount, lastPartner, pn, listKind, true, c.notes);
        if (phrase == emptyPhrase || phrase == emptyChurchPhrase) phrase.clear();
        c.SetPerson(pn);
        int witnesses = 0;
        // The count decides, not the text, and the witnesses are kept even when the phrase was
        // cleared. Their block end goes because the part below sets its own.
        const QString w = sources::MarriageWitnessesText(c, pn, r.EN, !c.on(opt::mfortlfd), listKind, &witnesses);
        if (witnesses > 0) {
            phrase += QStringLiteral("\\par ") + w;
            RemoveTrailing(phrase, kBlockEnd);
        }

        QString label;
        QString children;
        if (kindBox > 0) {
            GoToMarriage(c, pn, r.EN);
            // For a woman the partner is the husband's number, for any other sex value the wife's.
            const int partner = sex == QLatin1String("f") ? r.PNM : r.PNF;
            if (referToOtherEntry && ChildrenPrintedElsewhere(c, pn, partner, ownSex, listKind)) {
                label = QStringLiteral(" Kinder: ");
                children = CountCoupleChildren(c, r.PNM, r.PNF, listKind) == 0 ? QStringLiteral(" - ")
                                                                                : OtherEntryChildrenReference(r, sex, listKind);
            } else {
                int count = 0;
                children = listKind == lk::DescendantList
                               ? DescendantChildrenList(c, r.PNM, r.PNF, c.notes, nullptr, &count)
                               : ChildEntry(c, r.PNM, r.PNF, listKind, c.notes, &count);
                StripTrailingLine(children);
                if (count <= 0) {
                    if (children.isEmpty()) children = QStringLiteral(" - ");
                } else if (count == 1 && children.mid(1, 3) == QLatin1String(".) ")) {
                    // A single child needs no numbering: "1.) Anna" becomes "Anna". With two or
                    // more the numbers stay.
                    children.remove(0, 4);
                }
                label = count == 1 ? QStringLiteral(" Kind: ") : QStringLiteral(" Kinder: ");
            }
            // In this list kind a marriage without children prints neither dash nor label, as the
            // label is written only with a text behind it.
            if (listKind == lk::AncestorList && children == QLatin1String(" - ")) children.clear();
        }

        // A marriage with neither phrase nor children leaves no paragraph. The label loses its
        // leading blank because it opens a line.
        QString part = phrase;
        if (!phrase.isEmpty() && !children.isEmpty()) part += kBlockEnd;
        if (!children.isEmpty()) part += QStringLiteral("{\\i ") + label.mid(1) + QStringLiteral("}") + children;
        if (!part.isEmpty()) text += kMarriageStart + part;
        GoToMarriage(c, pn, r.EN);
    }
    GoToMarriage(c, pn, 0);
    // The caller has removed its block end, so even without any marriage text a paragraph start is
    // returned for what follows.
    return text.isEmpty() ? kMarriageStart : text + kBlockEnd;
}

// Line layout: birth, godparents and death on lines of their own, children in a block after the
// marriages.
QString AncestorEntry(PhraseContext& c, int pn, bool referToOtherEntry, int listKind, double k, double n,
                      sources::SourceTexts* topics) {
    return ancestorEntry(c, pn, referToOtherEntry, listKind, k, n, topics, false);
}

// Flowing layout: the life data run on in one paragraph, and each marriage is followed by its
// children.
QString AncestorEntryChildLines(PhraseContext& c, int pn, bool referToOtherEntry, int listKind, double k, double n,
                                sources::SourceTexts* topics) {
    return ancestorEntry(c, pn, referToOtherEntry, listKind, k, n, topics, true);
}

}  // namespace reports::entries
