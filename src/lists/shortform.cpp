/*
 * Builds one person's entry of an ancestor list in short form, joining head, godparents, death,
 * marriages, children and sources into one RTF string. A work table remembers who has been
 * written, so a person met again under another number gets just the head with a link to the first
 * number. The number tables tell which partners and children have a place in the list and can be
 * named with a link instead of at length. The helpers share the context and the marriage table and
 * move both, so the person is set again before the parts that depend on it.
 */
#include "lists/shortform.h"

#include "common/memomarkup.h"
#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "lists/listoptions.h"
#include "lists/shortformoptions.h"
#include "platform/db/table.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriagetexts.h"
#include "reports/entries/supplements.h"
#include "reports/lists/listroutines.h"
#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/memoeventlines.h"
#include "reports/sources/partnerlines.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourcenotes.h"

#include <QScopeGuard>
#include <optional>

namespace lists {

namespace f = familydb::fields;
namespace opt = lists::options;
namespace lk = reports::phrases::listkind;
using reports::entries::MarriageRecord;

namespace {

// Both separators are also compared literally by chopSuffix, so a routine that ends its text with
// a differently spelled break keeps it.
const QString kLine = QStringLiteral("\r\n\\line ");
const QString kFollow = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");

// Removes one occurrence at most; a text that ends with the suffix twice keeps one.
void chopSuffix(QString& t, const QString& suffix) {
    if (t.endsWith(suffix)) t.chop(suffix.size());
}

QString link(const reports::phrases::PhraseContext& c, double k) {
    return reports::phrases::KekuleNumberLink(c, FloatToIntText(k), lk::AncestorList2);
}

// The partner's place beside the person in the proband's table.
double partnerPlace(const QString& sex, double k) { return sex == QStringLiteral("m") ? k + 1 : k - 1; }

// Walks the marriages marked "X" of the range CountXMarriages left on Ehen.db.
template <typename Fn>
void forEachMarriage(familydb::FamilyDatabase& db, Fn fn) {
    // The records are copied before the first callback, because the callbacks move the marriage
    // table and would upset a walk over it.
    QList<MarriageRecord> records;
    if (!familydb::rows::usable(db.ETab)) return;
    for (db.ETab->first(); !db.ETab->eof(); db.ETab->next()) {
        const MarriageRecord r = reports::entries::CurrentMarriage(db);
        if (r.isMarriage()) records.append(r);
    }
    for (const MarriageRecord& r : records) fn(r);
}

}  // namespace

ShortFormEntries::ShortFormEntries(reports::phrases::PhraseContext& c, reports::sources::SourceNotes& notes,
                                   NumberTable numbers, NumberTable workNumbers, db::Table* workTable)
    : c_(c), notes_(notes), numbers_(numbers), workNumbers_(workNumbers), work_(workTable) {}

// Leaves firstNumber untouched when it answers false, so callers set it beforehand. Without a
// usable work table nobody counts as written, and a repeated person gets a full entry each time.
bool ShortFormEntries::written(int pn, double& firstNumber) {
    if (!familydb::rows::usable(work_) || pn <= 0) return false;
    work_->setIndexName(QString());
    if (!work_->findKey({pn})) return false;
    firstNumber = work_->fieldByName(f::Kek).asFloat();
    return true;
}

// Enters the person with the number k and then adds the count of places, if the table has a column
// for it. From this call on, written() answers true for the person.
void ShortFormEntries::addWorkRow(int pn, double k, int places) {
    reports::entries::EnterIntoWorkTable(c_, pn, k);
    if (!familydb::rows::usable(work_) || !work_->hasField(f::Num)) return;
    work_->setIndexName(QString());
    if (!work_->findKey({pn})) return;
    work_->edit();
    try {
        work_->setValue(f::Num, places);
        work_->post();
    } catch (...) {
        // A failed write takes the row out of edit mode before the error goes on to the caller.
        work_->cancel();
        throw;
    }
}

// Expects the person to be set in the context already. The text ends with a blank, which
// ShortFormEntry trims or builds on.
QString ShortFormEntries::ShortEntryHead(bool already, double k) {
    const QString t = FloatToIntText(k);
    // The number hangs in the left margin. Up to ten characters, such as 8589934592, are followed
    // by a tab; 17179869184 has eleven and gets a plain blank instead.
    QString head = QStringLiteral("\r\n\\pard \\fi-1134\\li1134\\keep\\widctlpar ") + t +
                   (t.size() <= 10 ? QStringLiteral("\\tab ") : QStringLiteral(" "));
    if (already) {
        double first = 0;
        written(c_.person().PN, first);
        head += QStringLiteral("{\\b = }") + link(c_, first);
    }
    head += reports::phrases::PersonHeadline(c_, &notes_) + reports::lists::BuildIndexEntry(c_);
    const QString born = reports::phrases::BirthBaptismPhrase(c_);
    if (!born.isEmpty()) head += QStringLiteral(", ") + born;
    return head + u' ';
}

QString ShortFormEntries::ShortFormEntry(int pn, int entry, double k) {
    familydb::FamilyDatabase& db = c_.database;
    // The index key belongs to this entry alone, so the guard clears it on every way out,
    // including the early returns and exceptions.
    auto clearKey = qScopeGuard([this] { c_.SetCurrentIndexKey(QString()); });
    if (!c_.SetPerson(pn)) return QString();
    const QString sex = c_.person().Geschl;
    // The key has to be in place before the head is built, because the head already contains the
    // person's index entry.
    c_.SetCurrentIndexKey(QStringLiteral(" ") + link(c_, k));
    reports::phrases::PrefixVolumeToIndexKey(c_);

    double first = 0;
    // Must be asked before addWorkRow below. Afterwards the person would find their own row, and
    // even the first entry would shrink to a reference.
    const bool already = written(pn, first);
    QString head = ShortEntryHead(already, k);
    // Placed before the early return, so a mere reference also carries a bookmark under its own
    // number, for example K12.
    if (c_.on(opt::mBmk) || c_.on(opt::mPageRef)) {
        const QString mark = QStringLiteral(" K") + FloatToIntText(k);
        head = QStringLiteral("{\\*\\bkmkstart") + mark + QStringLiteral("}{\\*\\bkmkend") + mark + u'}' + head;
    }
    if (already) return head;

    // Taken from workNumbers_, while the numbers printed further down come from numbers_; the
    // count also decides whether the implex measures appear.
    const int places = workNumbers_.NumbersOf(pn).size();
    addWorkRow(pn, k, places);
    c_.SetPerson(pn);

    QString godparents = db.GoToPN(pn) ? familydb::rows::text(db.ATab, f::TaufPat).trimmed() : QString();
    if (c_.on(opt::mPatF) && !godparents.isEmpty()) {
        if (!godparents.endsWith(u'.')) godparents += u'.';
        // The godparents go on a line of their own and end with exactly the full stop ensured
        // above. In the other branch the head loses its trailing blanks first, so the stop follows
        // the last word directly.
        head += kLine + QStringLiteral("{\\i Paten: }") + notes_.SourceKeysToNotes(godparents);
    } else {
        while (head.endsWith(u' ')) head.chop(1);
        head += reports::phrases::FullStop(head);
    }
    c_.SetPerson(pn);
    const QString death = reports::phrases::DeathPhraseWithCause(c_).trimmed();
    if (!death.isEmpty()) head += kLine + death;
    // One closing blank, comma or stop gives way to the full stop added next, so "1700," becomes
    // "1700." and "1700." does not end in two stops.
    if (head.endsWith(u' ') || head.endsWith(u',') || head.endsWith(u'.')) head.chop(1);
    head += u'.' + kFollow;
    if (c_.on(opt::Folge1)) head += reports::entries::PersonMediaText(c_, notes_, pn);
    c_.SetPerson(pn);
    // Besides counting, this leaves the person's range on the marriage table, which the marriage
    // parts below walk through.
    const int marriages = reports::sources::CountXMarriages(c_, sex);
    head += reports::entries::GodparentsText(c_, pn, marriages, sex, lk::AncestorList2, &notes_);
    QString continuation;
    if (marriages > 0) {
        // The marriages continue the paragraph, so the break just appended is taken off again. The
        // line break goes first, which also uncovers a paragraph break standing before it.
        chopSuffix(head, kLine);
        chopSuffix(head, kFollow);
        // Entry form 1 takes the full marriage block. Only the short form can fill `continuation`,
        // which is held back for the end of the entry.
        if (entry == 1)
            head += reports::entries::MarriageBlock(c_, pn, marriages, sex, lk::AncestorList2, &notes_);
        else
            head += ShortMarriageLines(pn, marriages, sex, k, continuation);
    }
    chopSuffix(head, kLine);
    QString rest;
    if (c_.number(opt::KindBox) > 0) rest += ShortChildrenLines(pn, sex, marriages, k);
    c_.SetPerson(pn);
    rest += reports::entries::PersonSourcesBlock(c_, pn, 0, &notes_) + reports::sources::SourcesLine(c_, &notes_) +
            reports::entries::SourcesAndLastChange(c_, notes_);
    const QList<double> numbers = numbers_.NumbersOf(pn);
    if (places > 1 && c_.on(opt::mKennW))
        rest += FormatImplexMeasures(numbers_.Share(pn), db.generationOffset()) + kLine;
    if (c_.on(opt::mKekNrn)) rest += FurtherKekuleNumbers(numbers, k);
    chopSuffix(rest, kLine);
    // The second paragraph is opened only if it has text, so an entry without children, sources or
    // numbers ends cleanly after the head.
    QString result = rest.isEmpty() ? head : head + kFollow + rest;
    // The marriage with the partner in the neighbouring place closes the husband's entry, behind
    // children and sources, and so leads over to the wife's number, which is one higher.
    if (!continuation.isEmpty()) result += kLine + continuation;
    c_.SetPerson(pn);
    return result;
}

// Expects the marriage table on the wanted row and the person in the context. With partner 0 no
// name is added; otherwise the context is left on the partner, and the caller has to set the
// person again.
QString ShortFormEntries::marriageText(const QString& sex, int marriages, int partner, double partnerNumber) {
    familydb::FamilyDatabase& db = c_.database;
    const MarriageRecord r = reports::entries::CurrentMarriage(db);
    const int own = r.ownOrdinal(sex);
    const int other = r.partnerOrdinal(sex);
    // Collected while the context still holds the person, since SetPerson(partner) further down
    // would replace the sources and memo read here.
    const QString notesText = notes_.SourceListToNotes(
        AppendSourceKeys(c_.person().Quellen + CollectMarkedPassages(c_.person().Memo, false), r.Memo, false),
        QStringLiteral("o"));
    QString phrase = reports::phrases::EventPhrase(c_, r.Datum, r.D, reports::phrases::SecondDate(c_, 3),
                                                   reports::phrases::DateFlagsOf(c_), r.O, r.Ort) +
                     notesText;
    const QString kind = r.A.isEmpty() ? QString() : u' ' + r.A;
    const QString numbers =
        (marriages > 1 || own * other > 1) ? reports::entries::MarriageNumbers(c_, marriages, own, other) : QString();
    const QString a = r.A.toUpper();
    if (partner > 0 && partnerNumber > 0 && c_.SetPerson(partner)) {
        phrase += c_.on(opt::mEmit) ? ((a == QStringLiteral("T") || a == QStringLiteral("S")) ? QStringLiteral(" von ")
                                                                                              : QStringLiteral(" mit "))
                                    : QStringLiteral("  ");
        phrase +=
            reports::phrases::PersonHeadline(c_, &notes_) + QStringLiteral(", {\\b = }") + link(c_, partnerNumber);
    }
    if (phrase.trimmed().endsWith(QStringLiteral("..."))) return QString();
    const QString sign = reports::entries::UnionSign(c_, r.A);
    // For U, T and S the kind is left to the sign and the phrase is closed with a full stop; other
    // kinds are spelled out before the phrase, and no stop is added.
    if (a == QStringLiteral("U") || a == QStringLiteral("T") || a == QStringLiteral("S"))
        return sign + numbers + phrase + u'.';
    return sign + numbers + kind + phrase;
}

QString ShortFormEntries::ShortMarriageLines(int pn, int marriages, const QString& sex, double k,
                                             QString& continuation) {
    familydb::FamilyDatabase& db = c_.database;
    QString lines;
    int lastPartner = 0;
    // The husband looks one place up and the wife one down: 4 expects the partner at 5, and 5
    // expects hers at 4.
    const int neighbour = numbers_.PersonAt(partnerPlace(sex, k));
    forEachMarriage(db, [&](const MarriageRecord& r) {
        // Repeated for each marriage, because the text of the one before may have left the context
        // on a partner and the table on another row.
        c_.SetPerson(pn);
        reports::entries::GoToMarriage(c_, pn, r.EN);
        const int partner = r.partner(sex);
        const double q = partner > 0 ? numbers_.FirstNumberOf(partner) : 0;
        QString line;
        // Three cases: the partner in the neighbouring place, whose marriage only the husband's
        // entry carries; a partner numbered elsewhere, who is named briefly with a link; and a
        // partner without a number, whose marriage is written at length.
        if (partner > 0 && partner == neighbour) {
            // The couple of the proband's line: the husband's entry carries it at its end.
            if (sex == QStringLiteral("m")) continuation = marriageText(sex, marriages, 0, 0);
        } else if (q > 0) {
            line = marriageText(sex, marriages, partner, q);
        } else {
            line = reports::entries::EheEvent(c_, sex, marriages, lastPartner, pn, lk::AncestorList2, true, &notes_);
        }
        if (!line.isEmpty()) lines += line + kLine;
    });
    c_.SetPerson(pn);
    return lines;
}

// Needs the marriage as the current row when KindGrp is 1, where the children come from its memo;
// with 0 they are read as persons, and other values give nothing. `count` goes back to the caller,
// who chooses singular or plural by it.
QString ShortFormEntries::listedChildren(int father, int mother, int& count) {
    familydb::FamilyDatabase& db = c_.database;
    count = 0;
    if (c_.number(opt::KindGrp) == 1) {
        const MarriageRecord r = reports::entries::CurrentMarriage(db);
        const QString text =
            reports::sources::EventSignMemoLines(c_, r.Memo.trimmed(), count, lk::AncestorList2, &notes_);
        if (text.isEmpty()) count = 0;
        return text;
    }
    if (c_.number(opt::KindGrp) != 0) return QString();
    const QList<int> children = c_.childReads().Children(father, mother, false);
    const int n = int(children.size());
    // With one child at most there are no siblings to name, so only the count is returned.
    if (n <= 1) {
        count = n;
        return QString();
    }
    // The children's names are not filed in the name register; the choice comes back on
    // every path out.
    std::optional<reports::ReportOptionOverrides> noIndex;
    if (c_.report) {
        noIndex.emplace(c_.report->options());
        noIndex->set(opt::mPersInx, false);
    }
    QString text;
    for (const int child : children) {
        const double q = numbers_.FirstNumberOf(child);
        if (q <= 0 || !c_.SetPerson(child)) continue;
        ++count;
        QString line = QString::number(count) + QStringLiteral(")\\~") + reports::phrases::PersonHeadline(c_, &notes_);
        QString b = reports::phrases::BirthOrBaptismPhrase(c_);
        const QString d = reports::phrases::DeathOrBurialPhrase(c_);
        // The death phrase is joined to the birth phrase first, so a child with only one of them
        // still gets a single comma and no stray blanks.
        if (!d.isEmpty()) b += QStringLiteral("  ") + d;
        if (!b.trimmed().isEmpty()) line += QStringLiteral(", ") + b.trimmed();
        text += line + QStringLiteral(", {\\b = }") + link(c_, q) + kLine;
    }
    return text;
}

QString ShortFormEntries::ShortChildrenLines(int pn, const QString& sex, int marriages, double k) {
    if (marriages <= 0) return QString();
    familydb::FamilyDatabase& db = c_.database;
    const int neighbour = numbers_.PersonAt(partnerPlace(sex, k));
    QString result;
    c_.SetPerson(pn);
    // Called again for its effect on the marriage table, since the marriage texts written in
    // between have moved it; the count is already known.
    reports::sources::CountXMarriages(c_, sex);
    forEachMarriage(db, [&](const MarriageRecord& r) {
        c_.SetPerson(pn);
        reports::entries::GoToMarriage(c_, pn, r.EN);
        const int ordinal = sex == QStringLiteral("f") ? r.ENrF : r.ENrM;
        int count = 0;
        QString children = listedChildren(r.PNM, r.PNF, count);
        const QString word = count == 1 ? QStringLiteral("Kind") : QStringLiteral("Kinder");
        // The ordinal is added only when there are several marriages: three children of the second
        // give "Kinder 2. Ehe:", those of a sole marriage just "Kinder:".
        const QString heading = marriages > 1 ? QStringLiteral("{\\i ") + word + u' ' + QString::number(ordinal) +
                                                    QStringLiteral(". Ehe: }")
                                              : QStringLiteral("{\\i ") + word + QStringLiteral(": }");
        // Children of the couple in neighbouring places stand under the husband only, so they are
        // dropped from the wife's entry.
        if (sex != QStringLiteral("m") && r.PNM == neighbour) children.clear();
        // A single child of that couple is dropped from the husband's entry too. With places 4 and
        // 5, two listed children appear under 4, but one alone appears under neither.
        if (sex == QStringLiteral("m") && r.PNF == neighbour && count == 1) children.clear();
        if (!children.isEmpty()) result += heading + children;
    });
    c_.SetPerson(pn);
    return result;
}

}  // namespace lists
