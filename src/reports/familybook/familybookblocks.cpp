/*
 * Builds the RTF text of a family book: numbered marriage blocks, house-book blocks of spouses,
 * entries of persons with a number of their own, children lists and the references between them.
 * The builders share the cursors held by the PhraseContext: the current person, the Ehen.db row,
 * the block table and the work table. Calls to other builders can move these, so the code copies
 * the values it needs first and calls SetPerson or GoToMarriage again before the next part. The
 * work table links the entries: HouseBookBlock stores there the number under which a person was
 * written, and later calls read it to print a reference instead of a second entry.
 * FamilyBookMarriageEntry and FamilyBookPartnerEntry expect the block table on the row of their
 * block, and the marriage text expects Ehen.db on its marriage.
 */
#include "reports/familybook/familybookblocks.h"

#include "common/datevalue.h"
#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "reports/entries/attachments.h"
#include "reports/entries/connected.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/entrypartsoptions.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/marriagetexts.h"
#include "reports/entries/supplementoptions.h"
#include "reports/entries/supplements.h"
#include "reports/familybook/familybookoptions.h"
#include "reports/lists/listroutines.h"
#include "reports/output/reportoptions.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/references.h"
#include "reports/sources/eventsigns.h"
#include "reports/sources/memoeventlines.h"
#include "reports/sources/partnerlines.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

namespace reports::familybook {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;
namespace fbopt = reports::options::familybook;
namespace eopt = reports::options::entryparts;
namespace f = familydb::fields;
namespace lk = phrases::listkind;
using entries::MarriageRecord;
using phrases::PhraseContext;
using sources::SourceNotes;

namespace {

const QString kLine = QStringLiteral("\r\n\\line ");
// Ends a block and leaves the next paragraph indented by 1134 twips, about 20 mm. trimPartEnd
// compares against this exact string, so a changed spelling here must also be the one that the
// text builders append.
const QString kBlockEnd = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
const QString kParPard = QStringLiteral("\\par \\pard ");
// The picture-overview category of persons' and marriages' memos (web-site runs).
constexpr int kPersonOverview = 1;

// A trailing blank, comma or full stop removed (one of each as they stand).
void chopPunctuation(QString& text) {
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u',' || text.back() == u'.')) text.chop(1);
}

// The row of pn in the list's work table: marriages counted (Num), the block in which pn is
// a child (gen) and the number under which pn was written (lfd). False when pn is not listed.
struct WorkRow {
    int Num = 0;
    int gen = 0;
    int lfd = 0;
};
// The row is reset first, so a person who is not listed yields three zeros and callers may read
// the fields without testing the result. The fields are read straight after IsListed, which has to
// leave the work table on pn's row; HouseBookBlock relies on the same position when it edits the
// row.
bool workRow(PhraseContext& c, int pn, WorkRow& row) {
    row = WorkRow{};
    if (!phrases::IsListed(c, pn)) return false;
    db::Table* w = c.workTable;
    const db::Field num = w->findField(f::Num);
    const db::Field gen = w->findField(f::Gen);
    const db::Field lfd = w->findField(f::Lfd);
    // A column that the work table lacks reads as 0, which the callers take as "no marriages", "no
    // block as a child" or "not yet written".
    row.Num = num.isValid() ? num.asInteger() : 0;
    row.gen = gen.isValid() ? gen.asInteger() : 0;
    row.lfd = lfd.isValid() ? lfd.asInteger() : 0;
    return true;
}

// Keeps the block table's order and row for the builder that positioned it: searches of
// the blocks by marriage or by spouse move it.
class BlockTablePosition {
public:
    // An unusable table is kept as null, which turns both constructor and destructor into no-ops.
    // The bookmark is taken only on a real row; from an empty table or from the end only the index
    // order is put back.
    explicit BlockTablePosition(db::Table* t) : t_(familydb::rows::usable(t) ? t : nullptr) {
        if (!t_) return;
        index_ = t_->indexFieldNames();
        if (!t_->eof() && !t_->isEmpty()) mark_ = t_->bookmark();
    }
    ~BlockTablePosition() {
        if (!t_) return;
        try {
            // The range goes first and the index order second, because the bookmarked row may lie
            // outside the range set by the search and is to be found in the order the caller was
            // using.
            t_->cancelRange();
            t_->setIndexFieldNames(index_);
            if (mark_.isValid()) t_->gotoBookmark(mark_);
        } catch (...) {
            // A table that cannot be put back leaves the caller on another row; nothing else.
        }
    }
    // Copying is ruled out because two objects would both put the table back, the later one
    // undoing whatever was positioned in between.
    BlockTablePosition(const BlockTablePosition&) = delete;
    BlockTablePosition& operator=(const BlockTablePosition&) = delete;

private:
    db::Table* t_;
    QString index_;
    db::Bookmark mark_;
};

// The block number of marriage en in the block table; false when the book has no block for
// it (a row that was never numbered counts as none).
bool blockOfMarriage(PhraseContext& c, int en, int& mn) {
    // mn holds a block number only when the result is true: the early return leaves it as it was,
    // and a row found without a number sets it to 0 and returns false. The guard object puts the
    // table back on each way out after it is created, including the exception path.
    db::Table* t = c.blockTable;
    if (!familydb::rows::usable(t) || en <= 0 || !t->hasField(f::MN) || !t->hasField(f::EN)) return false;
    BlockTablePosition keep(t);
    try {
        c.countLookup();
        if (!t->locate(f::EN, {en})) return false;
        mn = familydb::rows::number(t, f::MN);
        return mn != 0;
    } catch (...) {
        return false;
    }
}

// The number of the block in which pn is a spouse (field "PNM" or "PNF"): the lowest number
// shown, else a block not shown (-1111); 0 when there is none.
int blockOfSpouse(PhraseContext& c, int pn, const QString& field) {
    // Unlike blockOfMarriage this has to look at several rows, since a person can be a spouse in
    // more than one block. The guard is created before the index is changed, so the caller's order
    // and row come back on return.
    db::Table* t = c.blockTable;
    if (!familydb::rows::usable(t) || pn <= 0 || !t->hasField(field) || !t->hasField(f::MN)) return 0;
    BlockTablePosition keep(t);
    int best = 0;
    try {
        c.countLookup();
        // The index must be switched before the range is set, because the range values apply to
        // the fields of the current index.
        t->setIndexFieldNames(field);
        t->setRange({pn}, {pn});
        for (t->first(); !t->eof(); t->next()) {
            const int mn = familydb::rows::number(t, f::MN);
            // A positive number replaces a negative one or a higher one, while a negative one is
            // kept only until something positive turns up. Rows numbered -1111, 12 and 7 take best
            // from 0 to -1111, then 12, then 7; rows numbered 0 change nothing.
            if (mn > 0 && (best <= 0 || mn < best)) best = mn;
            else if (mn < 0 && best == 0) best = mn;
        }
    } catch (...) {
        return 0;
    }
    return best;
}

// The marriages of pn marked "X" in the order of pn's own ordinal, read at once (the
// builders move Ehen.db in between).
QList<MarriageRecord> xMarriages(PhraseContext& c, int pn) {
    QList<MarriageRecord> list;
    familydb::FamilyDatabase& db = c.database;
    // The person row is looked up before the marriages are narrowed to it; an unknown pn gives an
    // empty list, so callers can loop over the result without a check.
    if (pn <= 0 || !familydb::rows::usable(db.ETab) || !db.GoToPN(pn)) return list;
    familydb::DisplayEhen(db, pn);
    for (db.ETab->first(); !db.ETab->eof(); db.ETab->next()) {
        // Each row is taken into a record of its own, so the list stays usable after the loop when
        // GoToMarriage and the phrase builders move the table.
        const MarriageRecord r = entries::CurrentMarriage(db);
        if (r.isMarriage()) list << r;
    }
    return list;
}

// All records of pn's range (marked or not).
QList<MarriageRecord> allMarriageRecords(PhraseContext& c, int pn) {
    QList<MarriageRecord> list;
    familydb::FamilyDatabase& db = c.database;
    if (pn <= 0 || !familydb::rows::usable(db.ETab) || !db.GoToPN(pn)) return list;
    familydb::DisplayEhen(db, pn);
    for (db.ETab->first(); !db.ETab->eof(); db.ETab->next()) list << entries::CurrentMarriage(db);
    return list;
}

// The children of a couple in the children table's order, read without a work table.
QList<int> coupleChildren(PhraseContext& c, int fatherPN, int motherPN) {
    QList<int> pns;
    // One known parent is enough: father 0 with mother 57 is still looked up, and only a couple
    // with neither number is turned away.
    if (fatherPN + motherPN <= 0) return pns;
    return c.childReads().Children(fatherPN, motherPN, false);
}

// The marriage's source keys of the marriage sign as notes: the person's sources and marked
// memo passages together with the keys of the marriage memo.
QString marriageSourceNotes(PhraseContext& c, const MarriageRecord& r, SourceNotes* notes) {
    // Person fields come from ATab and the marriage memo from the record passed in, so the person
    // must be current here while Ehen.db may stand anywhere. The keys are joined into one list
    // before they become notes. Without a notes object the marriage gets no source marks.
    if (!notes || !c.person().valid) return QString();
    db::Table* a = c.database.ATab;
    const QString own = familydb::rows::text(a, f::Quellen) +
                        CollectMarkedPassages(familydb::rows::text(a, f::Memo), true);
    return notes->SourceListToNotes(AppendSourceKeys(own, r.Memo, true), QStringLiteral("o"));
}

// Escaping comes before the source keys are turned into notes: the notes are RTF themselves, and
// escaping afterwards would print their control words as plain text.
QString textWithNotes(const QString& text, SourceNotes* notes) {
    const QString escaped = phrases::Esc(text);
    return notes ? notes->SourceKeysToNotes(escaped) : escaped;
}

// The current person's occupation for a child line (its preferred life phase), or empty.
QString childOccupation(PhraseContext& c, int pn) {
    // The person is set again after the phrase, so the caller goes on with the child as the
    // current person whatever the phrase builder did.
    if (!familydb::GetBeruf(c.database, pn)) return QString();
    const QString occupation = phrases::LifePhaseText(c, true);
    c.SetPerson(pn);
    return occupation;
}

// The marriages of the current person (a child) for a children line.
QString childMarriages(PhraseContext& c, int pn, bool fullPhrases, SourceNotes* notes) {
    // The sex is copied before the call because person() follows whoever is current. The 0 stands
    // for the marriage to leave out, so all marriages of the child are written. A result starting
    // with "[" tells FamilyBookChildList that at least one of them has a block in the book.
    const QString sex = c.person().Geschl;
    const int count = sources::CountXMarriages(c, sex);
    QString marriages;
    if (count > 0) marriages = FamilyBookOtherMarriages(c, pn, 0, count, fullPhrases, sex, notes);
    c.SetPerson(pn);
    return marriages;
}

// "{\b n}" linked to bookmark "P" + pn and followed by its page as the settings ask.
QString personNumberLink(const PhraseContext& c, int pn, int number) {
    // With number 12 for person 57 and both options on, this gives a bold 12 linked to bookmark
    // P57, followed by " (S." with the page field of the same bookmark and ")". Without a valid pn
    // there is no target, so only the bold number remains. FamilyBookPartnerEntry sets the
    // bookmark under the same two options; the two conditions have to stay in step.
    QString r = QStringLiteral("{\\b ") + QString::number(number) + QStringLiteral("}");
    if (pn <= 0) return r;
    const QString target = QStringLiteral("P") + QString::number(pn);
    if (c.on(opt::mBmk)) r = phrases::HyperlinkField(target, r);
    if (c.on(opt::mPageRef)) r += QStringLiteral(" (S.") + phrases::PageRefField(target) + QStringLiteral(")");
    return r;
}

// Start and end stand next to each other, so the bookmark marks a point and encloses no text; that
// is enough for a link or a page reference. The name must match the target that the links build,
// "P" or "E" and the number.
QString bookmark(const QString& name) {
    return QStringLiteral("{\\*\\bkmkstart ") + name + QStringLiteral("}{\\*\\bkmkend ") + name + QStringLiteral("}");
}

// The memo lines of the current marriage (children "aus Ehen-Memo"); count receives their
// number.
QString memoChildren(PhraseContext& c, SourceNotes* notes, int& count) {
    // Reads the Ehen.db row as it stands, so the caller must have placed it on the couple's
    // marriage. At the end of the table the memo counts as empty.
    count = 0;
    db::Table* e = c.database.ETab;
    const QString memo = familydb::rows::usable(e) && !e->eof() ? familydb::rows::text(e, f::Memo) : QString();
    return sources::EventSignMemoLines(c, memo, count, lk::FamilyBook, notes);
}

// The end of a person's part before the connected persons: no trailing line break or
// paragraph end.
void trimPartEnd(QString& text) {
    // The order matters, because each step can uncover the ending that the next one looks for: of
    // a text ending in "\par \pard \par " first the last "\par " goes and then "\par \pard ".
    // Without this, connected persons that follow would be parted from the text by blank
    // paragraphs.
    StripTrailingLine(text);
    RemoveTrailing(text, QStringLiteral("\\par "));
    RemoveTrailing(text, kParPard);
    RemoveTrailing(text, kBlockEnd);
}

// Blank, comma or point removed, then ", " + the birth and baptism phrase + "." and the death
// phrase with its cause; the line closed with "."; `exulTrim` trims before the death phrase.
void appendLifeEvents(PhraseContext& c, QString& line, bool trimBeforeDeath) {
    // Works on the current person, so callers set it right before. chopPunctuation takes off the
    // whole run of blanks, commas and stops, and then one stop is added, so a line that ends in
    // "1870., " closes as "1870." and not with doubled marks. With trimBeforeDeath off, the stop
    // after the birth phrase is kept in front of the death phrase.
    const QString birth = phrases::BirthBaptismPhrase(c);
    if (!birth.isEmpty()) {
        chopPunctuation(line);
        line += QStringLiteral(", ") + birth + phrases::FullStop(birth);
    }
    const QString death = phrases::DeathPhraseWithCause(c);
    if (!death.isEmpty()) {
        if (trimBeforeDeath) chopPunctuation(line);
        line += death;
    }
    chopPunctuation(line);
    line += QStringLiteral(".");
}

}  // namespace

ChildFormats FamilyBookChildFormats(const PhraseContext& c) {
    ChildFormats formats;
    QString start;
    if (c.on(fbopt::mKindTab)) {
        // 0 means that no width was set and becomes 40 mm; other values are held between 20 and 75
        // mm, so a stored 10 is used as 20.
        int mm = c.number(fbopt::TabCtr);
        if (mm == 0) mm = 40;  // the window's default
        mm = std::clamp(mm, 20, 75);
        // 3402 twips are 60 mm. Multiplying before the integer division keeps the precision: 40 mm
        // gives 136080 / 60 = 2268 twips, and 75 mm gives 4252 with the half dropped. Dividing
        // first would use 56 twips for each mm and shift the column.
        const QString t = QString::number(mm * 3402 / 60);
        // Indent, hanging first line and tab stop share one value: number and name start at the
        // margin, and what follows the "\tab " lines up with the wrapped lines below it.
        start = QStringLiteral("\\par \\pard \\fi-") + t + QStringLiteral("\\li") + t + QStringLiteral("\\widctlpar\\tx") + t +
                QStringLiteral(" ");
    } else {
        start = QStringLiteral("\\par \\pard \\fi-284\\li284\\widctlpar ");
    }
    // Cuts the five characters "\par " off, for a child that begins in the paragraph already open.
    // It is taken before the keep words are added, so this format stays without them; another
    // opening of `start` would need another count here.
    formats.ChildParagraphFormat = start.mid(5);
    formats.FamilyBookChildFormat = QStringLiteral("\\fi-142\\li142\\widctlpar ");
    if (c.on(fbopt::mKeep)) {
        start += QStringLiteral("\\keep\\widctlpar ");
        formats.FamilyBookChildFormat += QStringLiteral("\\keep\\widctlpar ");
    }
    formats.ChildParagraphStart = start;
    return formats;
}

QString FamilyBookChildName(PhraseContext& c, const QString& familySurname) {
    const phrases::PersonData& p = c.person();
    // A person hidden by the privacy filter is answered with the placeholder, a number without a
    // person with nothing.
    if (!p.valid) return p.suppressed ? c.SuppressedPersonText() : QString();
    const bool withoutFamilyName = c.on(fbopt::mKoFN);
    QString surname = phrases::MarriedNameRule(p.FName);
    // The surname is compared after the married-name rule was applied and without outer blanks. In
    // a family "Berg" a child "Berg" appears with the given name alone, while a child "Kunz" keeps
    // the surname.
    if (withoutFamilyName && surname.trimmed() == familySurname.trimmed()) surname.clear();
    const bool variantsInName = c.on(opt::mSchreibw) && c.number(opt::NamBox2) == 0;
    QString variants;
    if (!withoutFamilyName && variantsInName) {
        variants = CutThroughMarkerChars(p.FName2);
        // Leading blanks and commas of the variant list would otherwise stand right after the
        // opening bracket.
        qsizetype i = 0;
        while (i < variants.size() && (variants[i] == u' ' || variants[i] == u',')) ++i;
        variants = variants.mid(i);
    }
    QString s;
    // The option decides how far the bold type reaches: over the surname only, or over the surname
    // together with its bracketed variants. With an empty surname nothing is set in bold in the
    // first case, so no empty group is written.
    if (!c.on(opt::mFN2fett)) {
        s = surname.isEmpty() ? QString() : phrases::Bold(surname);
        if (!variants.isEmpty()) s += QStringLiteral(" (") + variants + QStringLiteral(")");
    } else {
        s = surname;
        if (!variants.isEmpty()) s += QStringLiteral(" (") + variants + QStringLiteral(")");
        if (!s.isEmpty()) s = phrases::Bold(s);
    }
    QString given = c.FamilyBookAbbreviations() ? phrases::AbbreviateWords(c, p.VName, 3) : p.VName;
    if (variantsInName && !p.VName2.trimmed().isEmpty()) given += QStringLiteral(" (") + p.VName2 + QStringLiteral(")");
    const QString name = phrases::NameMarkupToRtf(phrases::NameLayout(c, s, given));
    // The index entry is built from the given names as stored, not from the shortened ones of the
    // visible text, so a person has the same index name wherever it is printed.
    const QString indexSurname = c.on(opt::mRegFN) ? phrases::SurnameByRule(c) : p.FName;
    return name + phrases::NameIndexEntry(c, indexSurname, p.VName + phrases::LifeDatesSummary(c, c.on(opt::mInxNZus)));
}

QString FamilyBookMarriageText(PhraseContext& c, const QString& sex, int marriageCount, SourceNotes* notes) {
    // Words the marriage on which Ehen.db stands, so callers go there first, as
    // FamilyBookOtherMarriages does with GoToMarriage. Without a valid record the result is empty
    // and not even the marriage number is printed.
    const MarriageRecord r = entries::CurrentMarriage(c.database);
    if (!r.valid) return QString();
    QString body = phrases::EventPhrase(c, r.Datum, r.D, phrases::SecondDate(c, 3), phrases::DateFlagsOf(c), r.O, r.Ort) +
                   marriageSourceNotes(c, r, notes);
    const QString t = r.Text.trimmed();
    // The free text is added only with KindGrp 0; with KindGrp 1 HouseBookBlock uses the same
    // field to name a spouse who has no person number. A capital letter begins a new sentence
    // after ". ", a small one continues the phrase after ", ".
    if (c.on(mopt::mEText) && c.number(mopt::KindGrp) == 0 && !t.isEmpty())
        body += (t[0].isUpper() ? QStringLiteral(". ") : QStringLiteral(", ")) + textWithNotes(t, notes);
    const QString kind = r.A.trimmed().isEmpty() ? QString() : c.protectedBlank() + phrases::Esc(r.A.trimmed());
    return entries::MarriageNumbers(c, marriageCount, r.ownOrdinal(sex), r.partnerOrdinal(sex)) + kind + body;
}

QString FamilyBookOtherMarriages(PhraseContext& c, int pn, int exceptEN, int marriageCount, bool fullPhrase,
                                 const QString& sex, SourceNotes* notes) {
    QStringList parts;
    bool linked = false;
    int lastPartner = 0;
    // The records were copied beforehand, so the loop survives builders that move Ehen.db. A
    // marriage with a block in the book shrinks to its number; the others are worded in full or in
    // the short form, as fullPhrase asks.
    for (const MarriageRecord& r : xMarriages(c, pn)) {
        if (r.EN == exceptEN) continue;
        // The short form reads the current Ehen.db row and not r, so the table has to be put on
        // this marriage before anything is worded.
        entries::GoToMarriage(c, pn, r.EN);
        QString part;
        int mn = 0;
        if (blockOfMarriage(c, r.EN, mn)) {
            part = phrases::MarriageNumberLink(c, QString::number(mn));
            linked = true;
        } else if (fullPhrase) {
            part = entries::EheEvent(c, sex, marriageCount, lastPartner, pn, lk::FamilyBook, false, notes);
        } else {
            part = c.text(mopt::Zverh) + FamilyBookMarriageText(c, sex, marriageCount, notes);
        }
        c.SetPerson(pn);
        // A closing stop is dropped because the parts are joined with ", "; empty parts are left
        // out so that no two commas meet.
        if (part.endsWith(u'.')) part.chop(1);
        if (!part.isEmpty()) parts << part;
    }
    // Puts Ehen.db back on the marriage that the caller is writing, since the loop left it on
    // another one.
    entries::GoToMarriage(c, pn, exceptEN);
    const QString joined = parts.join(QStringLiteral(", "));
    // One linked marriage is enough to bracket the whole list: a marriage in block 12 and one that
    // is only worded give "[12, ...]". FamilyBookChildList tests for this opening bracket.
    return linked ? QStringLiteral("[") + joined + QStringLiteral("]") : joined;
}

QString FamilyBookChildList(PhraseContext& c, int fatherPN, int motherPN, SourceNotes* notes, int* count) {
    if (count) *count = 0;
    const ChildFormats formats = FamilyBookChildFormats(c);
    const QString& start = formats.ChildParagraphStart;
    QString text;
    int n = 0;
    if (c.number(mopt::KindGrp) == 0) {
        const QList<int> pns = coupleChildren(c, fatherPN, motherPN);
        n = int(pns.size());
        const int kindBox = c.number(mopt::KindBox);
        const QString separator = c.on(fbopt::mKindTab) ? QStringLiteral("\\tab ") : QStringLiteral(", ");
        // The number is the child's place in the couple's list, and hidden children use up their
        // number too: if the second of three is hidden, the third is still printed as 3).
        for (int i = 1; i <= n; ++i) {
            const int child = pns[i - 1];
            if (!c.SetPerson(child)) {
                text += start + QString::number(i) + QStringLiteral(")\\~") + c.SuppressedPersonText();
                continue;
            }
            const QString occupation = childOccupation(c, child);
            // An only child gets neither number nor paragraph start, because the heading "Kind:"
            // added at the end opens its paragraph.
            QString t = n >= 2 ? start + QString::number(i) + QStringLiteral(")\\~") : QString();
            t += FamilyBookChildName(c, c.FamilySurname);
            const QString marriages = childMarriages(c, child, true, notes);
            const bool bracketed = marriages.startsWith(u'[');
            // A child with a block in the book is kept short whatever KindBox asks, as the
            // reference in brackets leads to that block; the details are written only for KindBox
            // 3 and up.
            if (kindBox < 3 || bracketed) {
                const QString birth = phrases::BirthOrBaptismPhrase(c);
                const QString death = phrases::DeathOrBurialPhrase(c);
                // The separator stands before the first of the life data; after the birth only
                // a death is followed by ", " before the occupation.
                QString sep = separator;
                // With birth, death and occupation the separator goes before the birth, nothing
                // before the death and ", " before the occupation. With birth and occupation only,
                // the occupation follows the full stop and blank of the birth directly.
                if (!birth.isEmpty()) {
                    t += sep + birth + phrases::FullStop(birth) + QStringLiteral(" ");
                    sep.clear();
                }
                if (!death.isEmpty()) {
                    t += sep + death;
                    sep = QStringLiteral(", ");
                }
                if (!occupation.isEmpty()) t += sep + occupation;
                t += QStringLiteral(" ");
                if (bracketed) t += marriages;
                else if (!marriages.isEmpty()) t += kLine + marriages;
                if (c.on(fbopt::mPatAllKind)) {
                    const QString god = entries::ChildGodparentsLines(c, child, lk::FamilyBook, notes);
                    if (!god.isEmpty()) t += QStringLiteral(", ") + kLine + god;
                }
            } else {
                t += separator + entries::ChildDetailsText(c, occupation, marriages, child, lk::FamilyBook, notes);
                // The sources line reads the current person, so the child is set again after the
                // details, which may have named other persons. The trailing line break is removed
                // first, since kLine brings its own.
                StripTrailingLine(t);
                c.SetPerson(child);
                const QString sourcesLine = sources::SourcesLine(c, notes);
                if (!sourcesLine.isEmpty()) t += kLine + sourcesLine;
            }
            text += t;
        }
    } else {
        text = memoChildren(c, notes, n);
    }
    if (count) *count = n;
    // The caller's count is stored before this, so a couple without children reports 0 together
    // with the empty text and no heading is printed.
    if (n == 0) return QString();
    if (n == 1)
        return formats.ChildParagraphFormat + kBullet + QStringLiteral("{\\i Kind: }") + text + QStringLiteral("\\par ");
    // `start` begins with "\par ", so appending it closes the paragraph of the last child.
    return kBullet + QStringLiteral("{\\i Kinder:}") + text + start;
}

QString FamilyBookPartnerChildren(PhraseContext& c, int manPN, int pn, int womanPN, SourceNotes* notes, int* count) {
    if (count) *count = 0;
    // pn has to be one of the two spouses; the other one is the partner, 0 if unknown. An unlisted
    // spouse keeps the zeros of its row.
    const int partner = pn == manPN ? womanPN : manPN;
    WorkRow own, other;
    workRow(c, pn, own);
    if (partner > 0) workRow(c, partner, other);
    const bool fromMemo = c.number(mopt::KindGrp) == 1;
    int n = 0;
    QString memoLines;
    QList<int> pns;
    if (fromMemo) memoLines = memoChildren(c, notes, n);
    else if (c.number(mopt::KindGrp) == 0) {
        pns = coupleChildren(c, manPN, womanPN);
        n = int(pns.size());
    }
    if (count) *count = n;
    // Children of a couple are printed once if KdSelGrp asks for it: with whichever spouse has the
    // lower number. If pn has 20 and the partner 12, this entry says "siehe bei [12]"; in the
    // partner's entry 20 is not below 12, so the children follow there. A partner without a number
    // has an empty link and does not suppress them. The count is still that of the children found.
    if (c.number(mopt::KdSelGrp) > 0 && n > 0 && manPN > 0 && womanPN > 0) {
        const QString partnerNumber = SinglePersonNumberLink(c, partner);
        if (!partnerNumber.isEmpty() && other.lfd < own.lfd) {
            c.SetPerson(pn);
            return QStringLiteral(" siehe bei [") + partnerNumber + QStringLiteral("]");
        }
    }
    if (fromMemo) {
        c.SetPerson(pn);
        return memoLines;
    }
    const ChildFormats formats = FamilyBookChildFormats(c);
    const int kindBox = c.number(mopt::KindBox);
    QString text;
    for (int i = 1; i <= n; ++i) {
        const int child = pns[i - 1];
        if (!c.SetPerson(child)) {
            text += formats.ChildParagraphStart + QString::number(i) + QStringLiteral(")\\~") + c.SuppressedPersonText();
            continue;
        }
        const QString occupation = childOccupation(c, child);
        // A child with a number of its own has an entry elsewhere, so its number is put before the
        // name and the short form is used even when KindBox asks for details.
        QString number = SinglePersonNumberLink(c, child);
        const bool single = !number.isEmpty();
        if (single) number += QStringLiteral(" ");
        QString t = n == 1 ? formats.ChildParagraphFormat
                           : formats.ChildParagraphStart + QString::number(i) + QStringLiteral(")\\~");
        t += number + FamilyBookChildName(c, c.FamilySurname);
        if (c.on(fbopt::mKindTab)) {
            t += QStringLiteral("\\tab ");
        } else {
            while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
            t += QStringLiteral(", ");
        }
        const QString marriages = childMarriages(c, child, c.on(fbopt::mEKEheP), notes);
        if (kindBox < 3 || single) {
            // Parts without text are not collected, so the join never yields a leading or doubled
            // ", ". The godparents bring their own line break and therefore start on a new line
            // after the comma.
            QStringList parts;
            const QString birth = phrases::BirthOrBaptismPhrase(c);
            const QString death = phrases::DeathOrBurialPhrase(c);
            if (!birth.isEmpty()) parts << birth;
            if (!death.isEmpty()) parts << death;
            if (!occupation.isEmpty()) parts << occupation;
            if (c.on(fbopt::mPatAllKind)) {
                const QString god = entries::ChildGodparentsLines(c, child, lk::FamilyBook, notes);
                if (!god.isEmpty()) parts << kLine + god;
            }
            if (!marriages.isEmpty()) parts << marriages;
            t += parts.join(QStringLiteral(", "));
        } else {
            t += entries::ChildDetailsText(c, occupation, marriages, child, lk::FamilyBook, notes);
            StripTrailingLine(t);
            c.SetPerson(child);
            const QString sourcesLine = sources::SourcesLine(c, notes);
            if (!sourcesLine.isEmpty()) t += kLine + sourcesLine;
        }
        text += t;
    }
    c.SetPerson(pn);
    return text;
}

QString FamilyBookParentsInline(PhraseContext& c, int pn, const DateValue& marriageDate, SourceNotes* notes) {
    WorkRow row;
    workRow(c, pn, row);
    // A person who is a child in a block needs no names of parents: with gen 34 the text is " <" +
    // the link to 34 + ">". This return comes before SetPerson, so the current person is left as
    // the caller had it.
    if (row.gen > 0) return QStringLiteral(" <") + phrases::MarriageNumberLink(c, QString::number(row.gen)) + QStringLiteral(">");
    if (!c.SetPerson(pn)) return QString();
    const QString surname = c.person().FName;
    // Both numbers and the surname are copied before the loop, because setting the father as the
    // current person replaces the data from which the mother would be read.
    const int parents[2] = {c.person().Vater, c.person().Mutter};
    QStringList names;
    for (int parent : parents) {
        if (parent <= 0) continue;
        QString name;
        // A parent output must hide, or a parent number without a person, is the placeholder.
        if (c.SetPerson(parent)) name = sources::MarriagePartnerName(c, surname, marriageDate, true, notes);
        else name = c.SuppressedPersonText();
        QString number = SinglePersonNumberLink(c, parent);
        if (!number.isEmpty()) number += QStringLiteral(" ");
        names << number + name;
    }
    c.SetPerson(pn);
    // The result is dropped: the lookups for the parents moved the work table, and this one is
    // made to bring it back to pn's row.
    phrases::IsListed(c, pn);
    const QString text = names.join(QStringLiteral(" und "));
    return text.isEmpty() ? QString() : QStringLiteral(" <") + text + QStringLiteral(">");
}

QString FamilyBookParentsRef(PhraseContext& c, int pn, int listKind, SourceNotes* notes) {
    if (!c.SetPerson(pn)) return QString();
    const QString surname = c.person().FName;
    const int father = c.person().Vater;
    const int mother = c.person().Mutter;
    // Tries the list's own reference first and falls back to the name with the block number from
    // the parent's work row. The parent is set again in between because the name is worded from
    // the current person. A hidden parent returns the placeholder before any lookup.
    auto reference = [&](int parent) -> QString {
        if (parent <= 0) return QString();
        if (!c.SetPerson(parent)) return c.SuppressedPersonText();
        if (phrases::IsListed(c, parent)) {
            const QString ref = entries::PersonListRef(c, parent, listKind);
            if (!ref.trimmed().isEmpty()) return ref;
            c.SetPerson(parent);
            QString name = sources::MarriagePartnerName(c, surname, DateValue{}, false, notes);
            WorkRow row;
            workRow(c, parent, row);
            const QString link = phrases::MarriageNumberLink(c, QString::number(row.gen));
            if (!link.isEmpty()) name += QStringLiteral(" <") + link + QStringLiteral(">");
            return name;
        }
        return sources::MarriagePartnerName(c, listKind == lk::FamilyBook ? surname : QStringLiteral(" "), DateValue{},
                                            false, notes);
    };
    // Trimming keeps outer blanks from making two equal references look different. Two hidden
    // parents also give equal texts, so the placeholder is printed once and not joined with "und".
    const QString f = reference(father).trimmed();
    const QString m = reference(mother).trimmed();
    c.SetPerson(pn);
    // Parents who head the same block are referred to once.
    QString text = f;
    if (!m.isEmpty() && m != f) text = f.isEmpty() ? m : f + QStringLiteral(" und ") + m;
    return text.isEmpty() ? QString() : QStringLiteral(" <") + text + QStringLiteral(">");
}

QString HouseBookBlock(PhraseContext& c, int pn, int exceptEN, const DateValue& marriageDate, int runningNumber,
                       bool* alreadyWritten, SourceNotes* notes) {
    if (alreadyWritten) *alreadyWritten = false;
    QString text;
    // Four cases follow from here: a person who may be shown, a person hidden by the filter, a
    // number without a person, and no number at all. The suppressed flag is read only after
    // SetPerson(pn) has run, so it speaks of pn and not of the person before.
    const bool admitted = pn > 0 && c.SetPerson(pn);
    if (!admitted && !(pn > 0 && c.person().suppressed)) {
        if (pn != 0) {
            // A number without a person in the database: nothing of it can be shown.
            text = QStringLiteral("\\pard ") + kBullet + QStringLiteral("{\\b ") + c.SuppressedPersonText() +
                   QStringLiteral("}") + QStringLiteral("\\par ");
        } else {
            const MarriageRecord r = entries::CurrentMarriage(c.database);
            QString t = r.valid ? r.Text.trimmed() : QString();
            // With KindGrp 1 a spouse without a person number is named by the marriage's text. The
            // brace opened for bold type is closed after the first word, so "Anna Berg" becomes
            // "{\b Anna} Berg"; a single word gets the brace at its end, which keeps the RTF
            // groups balanced.
            if (c.number(mopt::KindGrp) == 1 && !t.isEmpty()) {
                t = textWithNotes(t, notes);
                const qsizetype blank = t.indexOf(u' ');
                if (blank < 0) t += QStringLiteral("}");
                else t.insert(blank, u'}');
                text = QStringLiteral("\\pard ") + kBullet + QStringLiteral("{\\b ") + t + QStringLiteral("\\par ");
            }
        }
    } else if (admitted) {
        const QString sex = c.person().Geschl;
        QString line = QStringLiteral("\\pard ") + kBullet + phrases::PersonHeadline(c, notes);
        c.SetPerson(pn);
        line += lists::BuildIndexEntry(c);
        line += FamilyBookParentsInline(c, pn, marriageDate, notes);
        WorkRow row;
        // Read only after the parents were written, since their lookups move the work table; the
        // edit further down changes the row on which this call left it.
        const bool listed = workRow(c, pn, row);
        // A number in lfd means that the person was written in an earlier block. Depending on
        // mHBuch the line then ends with a reference to that block or with the other marriages,
        // and life data and notes are not repeated.
        if (row.lfd != 0) {
            if (alreadyWritten) *alreadyWritten = true;
            if (c.on(fbopt::mHBuch)) {
                line += QStringLiteral(", siehe ") + phrases::MarriageNumberLink(c, QString::number(row.lfd));
            } else {
                const QString other = FamilyBookOtherMarriages(c, pn, exceptEN, row.Num, false, sex, notes);
                if (!other.isEmpty()) line += QStringLiteral(" ") + other;
            }
            text = line + QStringLiteral(".") + kParPard;
        } else {
            // The number is stored before the rest of the entry is built, so the next call for
            // this person finds lfd set and takes the short way. runningNumber must be the number
            // of this block, because the later "siehe" prints it as a marriage number. If the row
            // cannot be written, the edit is cancelled and the entry is still produced, but later
            // calls will not know of it.
            if (listed) {
                db::Table* w = c.workTable;
                try {
                    w->edit();
                    w->setValue(f::Lfd, runningNumber);
                    w->post();
                } catch (...) {
                    try { w->cancel(); } catch (...) {}
                }
            }
            // The marriage of this block is one of those counted, so there is something else to
            // list only from the second on.
            if (row.Num > 1) {
                const QString other = FamilyBookOtherMarriages(c, pn, exceptEN, row.Num, false, sex, notes);
                if (!other.isEmpty()) line += QStringLiteral(" ") + other;
            }
            c.SetPerson(pn);
            appendLifeEvents(c, line, true);
            text = line + kParPard;
            text += entries::FamilyBookPersonParts(c, pn, row.Num, true, lk::FamilyBook, sex, notes);
            // The order of the parts counts: the line end becomes a paragraph end before the
            // godchildren are added, and the loose end is trimmed before the connected persons, so
            // that these follow without a gap. EndRtfBlock closes the whole only after the last
            // part.
            TrailingLineToPar(text);
            text += entries::GodchildrenText(c, pn, lk::FamilyBook, notes);
            trimPartEnd(text);
            text += entries::LinkedPersonsBlock(c, pn, lk::FamilyBook, false, notes);
            EndRtfBlock(text);
        }
        c.SetPerson(pn);
    } else {
        text = QStringLiteral("\\pard ") + kBullet + c.SuppressedPersonText() + kParPard;
    }
    TrailingLineToPar(text);
    return text;
}

// Gives a number only to a listed person who has no counted marriage, is not a child in any block
// and has already been numbered: Num 0, gen 0 and lfd 12 give 12, while gen 34 gives nothing. The
// lookup moves the work table, so a caller in the middle of another row has to return to it.
QString SinglePersonNumberLink(PhraseContext& c, int pn) {
    if (!c.on(fbopt::mEinz5)) return QString();
    WorkRow row;
    if (!workRow(c, pn, row) || row.Num != 0 || row.gen != 0 || row.lfd <= 0) return QString();
    return personNumberLink(c, pn, row.lfd);
}

// For callers that already know the number: it skips the work table and its conditions and leaves
// that table where it stands.
QString FamilyBookNumberLink(PhraseContext& c, int pn, int number) {
    if (!c.on(fbopt::mEinz5) || number <= 0) return QString();
    return personNumberLink(c, pn, number);
}

QString FamilyBookPartnerEntry(PhraseContext& c, int pn, SourceNotes* notes) {
    db::Table* blocks = c.blockTable;
    // The block number is read before anything else, as the builders called below may search the
    // block table. Without a current row it is 0.
    const int mn = familydb::rows::usable(blocks) && !blocks->eof() && blocks->hasField(f::MN)
                       ? familydb::rows::number(blocks, f::MN)
                       : 0;
    QString text;
    if (c.SetPerson(pn)) {
        const QString sex = c.person().Geschl;
        QString line = QStringLiteral("{\\b ") + QString::number(mn) + QStringLiteral("}") + QStringLiteral(" ");
        // The key has to be set before the headline and the index entry are built, so that they
        // pick it up. It is cleared at the end of the method, otherwise entries of later persons
        // would carry this number.
        c.SetCurrentIndexKey(QStringLiteral(" [") + FamilyBookNumberLink(c, pn, mn) + QStringLiteral("]"));
        phrases::PrefixVolumeToIndexKey(c);
        line += phrases::PersonHeadline(c, notes);
        c.SetPerson(pn);
        line += lists::BuildIndexEntry(c);
        line += FamilyBookParentsRef(c, pn, lk::FamilyBook, notes);
        // Either option needs the bookmark, the link as its target and the page field to find its
        // page. It is put in front of the finished line so that a jump lands at the start of the
        // entry.
        if (c.on(opt::mBmk) || c.on(opt::mPageRef)) line.prepend(bookmark(QStringLiteral("P") + QString::number(pn)));
        c.SetPerson(pn);
        appendLifeEvents(c, line, c.on(opt::ExulB));
        text = line;
        // The media builder takes the notes by reference, so the pointer is tested here and the
        // media are left out without it.
        if (c.on(opt::Folge1) && notes) {
            c.SetPerson(pn);
            text += entries::PersonMediaText(c, *notes, pn);
        }
        c.SetPerson(pn);
        const int marriageCount = sources::CountXMarriages(c, sex);
        if (marriageCount > 0) {
            QString block = entries::MarriageBlock(c, pn, marriageCount, sex, lk::FamilyBook, notes);
            // The indents that the marriage block brings are taken out, so that it follows the
            // paragraph settings of this entry.
            DeleteRtfKeyword(QStringLiteral("\\li"), block);
            DeleteRtfKeyword(QStringLiteral("\\fi-"), block);
            text += block;
            StripTrailingLine(text);
            text += kParPard;
        }
        text += entries::GodparentsText(c, pn, marriageCount, sex, lk::FamilyBook, notes);
        TrailingLineToPar(text);
        text += entries::GodchildrenText(c, pn, lk::FamilyBook, notes);
        trimPartEnd(text);
        text += entries::LinkedPersonsBlock(c, pn, lk::FamilyBook, false, notes);
        EndRtfBlock(text);
        TrailingLineToPar(text);
        if (c.on(fbopt::mEinzKinder)) {
            QString children = entries::PartnerAndChildrenBlock(c, pn, sex, marriageCount, false, lk::FamilyBook, notes);
            TrailingLineToPar(children);
            text += children;
            EndRtfBlock(text);
        }
        c.SetPerson(pn);
    } else {
        // The block keeps its number, so references to it still lead somewhere; nothing of the
        // person is shown.
        const QString hidden = c.on(opt::mPersName) ? c.SuppressedPersonText()
                                                    : QStringLiteral("{\\b ") + c.SuppressedPersonText() + QStringLiteral("}");
        text = QStringLiteral("{\\b ") + QString::number(mn) + QStringLiteral("} ") + hidden;
    }
    TrailingLineToPar(text);
    c.SetCurrentIndexKey(QString());
    return text;
}

QString FamilyBookMarriageEvents(PhraseContext& c, int manPN, int womanPN, const QString& sex, SourceNotes* notes) {
    // The husband stands for the couple, or the wife if there is no husband. With neither there is
    // no range of records to read.
    const int pn = manPN >= 1 ? manPN : womanPN;
    if (pn <= 0) return QString();
    QString text;
    const QString marriageSign = c.text(mopt::Zverh);
    const bool grouped = !c.on(opt::mfortlfd);
    for (const MarriageRecord& r : allMarriageRecords(c, pn)) {
        // Keeps the records of exactly this couple that are not marked as a marriage. Both numbers
        // must match, so an event with another spouse, or with an unknown one, is passed over.
        if (r.isMarriage() || r.PNM != manPN || r.PNF != womanPN) continue;
        entries::GoToMarriage(c, pn, r.EN);
        int lastPartner = pn == manPN ? womanPN : manPN;
        QString phrase = entries::EheEvent(c, sex, 1, lastPartner, pn, lk::FamilyBook, false, notes);
        // The marriage sign is removed if it is the first word, as these records are further
        // events. The whole word is compared: with "oo" as the sign "oo 1850" becomes "1850", but
        // a word that merely begins with "oo" stays.
        const qsizetype blank = phrase.indexOf(u' ');
        if (blank > 0 && phrase.left(blank) == marriageSign) phrase.remove(0, blank + 1);
        text += phrase + kLine;
        c.SetPerson(pn);
        int witnesses = 0;
        const QString w = sources::MarriageWitnessesText(c, pn, r.EN, grouped, lk::FamilyBook, &witnesses);
        if (witnesses > 0) text += w;
        if (c.on(opt::mEMemo)) {
            QString memo = sources::StripEventSignKeys(r.Memo, QStringLiteral("o"), false, &c.options);
            memo = MemoToRtf(entries::TextAttachments(c, memo, kPersonOverview), c.on(opt::mSecret), c.on(opt::mBild),
                             MemoInput::EscapedRtf);
            c.SetPerson(pn);
            while (memo.startsWith(u' ')) memo.remove(0, 1);
            StripTrailingLine(memo);
            if (!memo.trimmed().isEmpty()) text += (notes ? notes->SourceKeysToNotes(memo) : memo) + QStringLiteral("\\par ");
        }
    }
    // Ehen.db was moved to single records in the loop; this ends that position with the range of
    // pn and no particular marriage, also when nothing was written.
    entries::GoToMarriage(c, pn, 0);
    if (text.isEmpty()) return QString();
    return QStringLiteral("{\\i Ergänzungen zu Ehen und Partnerschaften: }\\par ") + text;
}

QString FamilyBookMarriageEntry(PhraseContext& c, int manPN, int womanPN, int marriageCount, DateValue* marriageDate,
                                SourceNotes* notes) {
    db::Table* blocks = c.blockTable;
    const int mn = familydb::rows::usable(blocks) && !blocks->eof() && blocks->hasField(f::MN)
                       ? familydb::rows::number(blocks, f::MN)
                       : 0;
    const QString number = QString::number(mn);
    // Set before anything that writes index entries. Unlike FamilyBookPartnerEntry this method
    // does not clear the key, so it still applies to what is written after the return until
    // someone sets it anew.
    c.SetCurrentIndexKey(QStringLiteral(" [") + phrases::MarriageNumberLink(c, number) + QStringLiteral("]"));
    phrases::PrefixVolumeToIndexKey(c);
    QString head = QStringLiteral("{\\b ") + number + QStringLiteral("}");
    if (c.on(opt::mBmk) || c.on(opt::mPageRef)) head.prepend(bookmark(QStringLiteral("E") + number));
    const MarriageRecord r = entries::CurrentMarriage(c.database);
    const DateValue date = r.valid ? ParseDateValue(r.Datum, r.D) : DateValue{};
    // The caller gets the date for wording the spouses, whose parents are named with it in
    // HouseBookBlock. Without a valid record it receives an empty date and not the one of the
    // block before.
    if (marriageDate) *marriageDate = date;
    // The spouse the marriage is worded for: the husband, or the wife of a marriage without one.
    const int pn = manPN > 0 ? manPN : womanPN;
    // The sex follows from the role in the marriage and is replaced by the recorded one if that is
    // not blank. It decides which of the two marriage ordinals counts as the person's own, so it
    // may not stay empty.
    QString sex = manPN > 0 ? QStringLiteral("m") : QStringLiteral("f");
    if (pn > 0 && c.SetPerson(pn) && !c.person().Geschl.trimmed().isEmpty()) sex = c.person().Geschl;
    QString text = head + QStringLiteral(" Ehe:") + FamilyBookMarriageText(c, sex, marriageCount, notes);
    if (r.valid && c.on(opt::mEMemo)) {
        QString memo = MemoToRtf(entries::TextAttachments(c, r.Memo, kPersonOverview), c.on(opt::mSecret), c.on(opt::mBild),
                                 MemoInput::EscapedRtf);
        StripTrailingLine(memo);
        if (notes) memo = notes->SourceKeysToNotes(memo);
        if (!memo.trimmed().isEmpty()) text += kParPard + memo;
    }
    // Witnesses and linked persons exclude each other: with mTRZ on the linked persons are not
    // printed, even if the marriage has no witnesses.
    if (r.valid && c.on(opt::mTRZ)) {
        int witnesses = 0;
        const QString w = sources::MarriageWitnessesText(c, pn, r.EN, !c.on(opt::mfortlfd), lk::FamilyBook, &witnesses);
        if (witnesses > 0)
            text += QStringLiteral("\\par \\pard \\fi-284\\li284\\widctlpar \\keep\\widctlpar ") + w;
    } else if (r.valid && c.on(eopt::mVerbP)) {
        const QString linked = entries::MarriageLinkedPersonsText(c, entries::LoadRelationKinds(), pn, r.EN,
                                                                  c.on(opt::mVbPInx), false, !c.on(opt::mfortlfd),
                                                                  lk::FamilyBook, notes);
        if (!linked.isEmpty()) text += linked + kParPard;
    }
    if (r.valid && c.on(opt::mPart)) text += FamilyBookMarriageEvents(c, manPN, womanPN, sex, notes);
    if (pn > 0) c.SetPerson(pn);
    EndRtfBlock(text);
    return text;
}

QString FamilyBookPersonRef(PhraseContext& c, int pn) {
    if (pn <= 0) return QString();
    // A negative number of a block not shown is still a hit and ends the search; the wife's column
    // is asked only after 0. A person who is in no block as a spouse can still have a single
    // number. The blank is added only to a reference that exists, so callers can put the result
    // straight before a name.
    int mn = blockOfSpouse(c, pn, f::PNM);
    if (mn == 0) mn = blockOfSpouse(c, pn, f::PNF);
    QString ref = mn != 0 ? phrases::MarriageNumberLink(c, QString::number(mn)) : SinglePersonNumberLink(c, pn);
    if (!ref.isEmpty()) ref += QStringLiteral(" ");
    return ref;
}

}  // namespace reports::familybook
