/*
 * Builds the RTF text for a person's marriages, partners and children, with notes, godparents,
 * pictures and sources. Marriage rows are first copied into a list; each loop then moves the
 * tables to one marriage, lets the phrase and source modules write from that position, and finally
 * goes back to the person. The current person and marriage held in the context are shared by all
 * steps, and many calls move them, which is why the person is set again so often.
 * PartnerAndChildrenBlock picks the child list that fits the kind of report, while family sheets
 * go through FamilySheetMarriages and FamilySheetChildren.
 */
#include "reports/entries/marriageblocks.h"

#include "common/datevalue.h"
#include "common/fileservices.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/media.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "reports/entries/attachments.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/marriagetexts.h"
#include "reports/familybook/familybookblocks.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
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

#include <algorithm>

namespace reports::entries {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;
namespace f = familydb::fields;
namespace lk = phrases::listkind;
using phrases::PhraseContext;
using sources::SourceNotes;

namespace {

// Serves twice: as the paragraph written after a child list, and as the ending that RemoveTrailing
// is told to cut from finished blocks. Changing its spelling changes both.
const QString kBlockEnd = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
const QString kLine = QStringLiteral("\r\n\\line ");

// Raised once for each child lookup, by coupleChildren and by CountCoupleChildren, even when the
// couple turns out to have no children.
qint64 childrenFills = 0;

// The characters a child's lines of a children list usually take (name, dates, marriages);
// a buffer of this size (about 1 KB) still comes from the allocator's fast per-thread lists.
constexpr qsizetype kChildTextRoom = 500;

// The picture-overview category of persons' memos (web-site runs).
constexpr int kPersonOverview = 1;

// The children of a couple, read without a work table.
QList<int> coupleChildren(PhraseContext& c, int fatherPN, int motherPN, bool otherParents) {
    ++childrenFills;
    return c.childReads().Children(fatherPN, motherPN, otherParents);
}

// An only child gets no number: (1, 1) gives an empty text, (2, 3) gives "2)" followed by RTF's
// non-breaking space.
QString childNumber(int i, int n) { return n >= 2 ? QString::number(i) + QStringLiteral(")\\~") : QString(); }

// Reads the current person, so the child must be set before the call. The result ends with a line
// break and the next piece can follow directly.
QString godparentField(PhraseContext& c, SourceNotes* notes) {
    const QString field = GodparentFieldText(c, notes);
    if (field.isEmpty()) return QString();
    return QStringLiteral("{\\i Paten: }") + field + kLine;
}

// The notes of the current person as children texts print them: heading (with "Zwischen-
// überschriften") and memo, pictures only with `pictures`. Empty without a memo.
QString personNotes(PhraseContext& c, bool pictures, SourceNotes* notes, bool allAttachments = false) {
    // Kept because preparing the attachments may move the current person; it is set again below,
    // before PersonNameText writes the heading from it.
    const int pn = c.person().PN;
    const QString memo = familydb::rows::text(c.database.ATab, f::Memo);
    // With allAttachments the flag `pictures` no longer decides what is shown; it then affects
    // just the wording of the heading.
    const QString prepared =
        allAttachments ? TextAttachments(c, memo, kPersonOverview) : PersonPicturesText(c, memo, pictures, false);
    QString rtf = MemoToRtf(prepared, c.on(opt::mSecret), c.on(opt::mBild), MemoInput::EscapedRtf);
    c.SetPerson(pn);
    // Tested after the conversion, since a memo can become blank once its marked passages are
    // taken out. Testing the raw memo would leave a heading with nothing below it.
    if (rtf.trimmed().isEmpty()) return QString();
    if (notes) rtf = notes->SourceKeysToNotes(rtf);
    if (!c.on(opt::mZwiUeb)) return rtf;
    // Looks for "~~" in the raw memo, because PersonPicturesText has already removed these marks
    // from the prepared text.
    const QString word = pictures && c.on(opt::mBild) && memo.contains(QStringLiteral("~~"))
                             ? QStringLiteral("Notizen / Bilder zu ")
                             : QStringLiteral("Notizen zu ");
    return QStringLiteral("{\\i ") + word + phrases::PersonNameText(c) + kLine + QStringLiteral("}") + rtf;
}

// The marriages of the current person (a child) as compact lines, or empty.
QString childMarriages(PhraseContext& c, int pn, int listKind, SourceNotes* notes) {
    // The sex comes from the current person, not from pn, so the caller must have set pn before.
    // The count is handed on as the marriage count that ChildMarriageText receives.
    const QString sex = c.person().Geschl;
    const int count = sources::CountXMarriages(c, sex);
    if (count <= 0) return QString();
    return ChildMarriageLines(c, pn, count, sex, listKind, notes);
}

// Appends marriages after a text: none removes the trailing line break; otherwise they follow
// on a new line.
void appendMarriages(QString& text, const QString& marriages) {
    if (marriages.isEmpty()) {
        StripTrailingLine(text);
        return;
    }
    if (!EndsWithLine(text)) text += kLine;
    text += marriages;
}

// The partner text of a block heading.
QString partnerHeadingText(PhraseContext& c, const MarriageRecord& r, int partner, bool cutText) {
    // Moves the current person to the partner and leaves it there; callers set their own person
    // again afterwards.
    if (partner > 0) {
        if (c.SetPerson(partner)) return phrases::PersonNameBold(c);
        return c.SuppressedPersonText();
    }
    // Without a partner record the free text of the marriage can stand in, but just when KindGrp
    // is 1. In other cases the heading says "unbekannt".
    QString t = r.Text.trimmed();
    if (c.number(mopt::KindGrp) == 1 && !t.isEmpty()) {
        if (cutText) {
            // Keeps the leading run of letters and blanks: "Anna Maria, geb. 1820" becomes "Anna
            // Maria". A text that begins with a digit is cut to nothing and ends as "unbekannt".
            qsizetype n = 0;
            while (n < t.size() && (IsLetter(t[n]) || t[n] == u' ')) ++n;
            t = t.left(n).trimmed();
        }
        if (t.isEmpty()) return QStringLiteral("unbekannt");
        t = phrases::Esc(t);
        // Sets the first word in bold and the rest plain: "Anna Maria" becomes "{\b Anna} Maria".
        // Escaping has to come first, or the braces and control words added here would be escaped
        // too.
        const qsizetype blank = t.indexOf(u' ');
        return blank < 0 ? QStringLiteral("{\\b ") + t + QStringLiteral("}")
                         : QStringLiteral("{\\b ") + t.left(blank) + QStringLiteral("}") + t.mid(blank);
    }
    return QStringLiteral("unbekannt");
}

}  // namespace

// Both forms use a hanging indent, so that the child's number stands left of its text. With EinrK1
// the first line starts at 1701 - 283 = 1418 twips, otherwise at 1418 - 284 = 1134, which is the
// indent of kBlockEnd.
QString ChildParagraphStart(const PhraseContext& c) {
    return c.on(opt::EinrK1) ? QStringLiteral("\\par \\pard \\ql \\fi-283\\li1701\\ri0\\tx1701\\keep\\widctlpar\\faauto\\rin0\\lin1701\\itap0 ")
                  : QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 ");
}

qint64 ChildrenListFills() { return childrenFills; }

// Puts Ehen.db on marriage en of pn and makes pn the current person again. The loops here call it
// with en 0 when they are done, so that the caller does not go on with the last marriage visited.
void GoToMarriage(PhraseContext& c, int pn, int en) {
    familydb::RestEN(c.database, pn, en);
    c.SetPerson(pn);
}

// Reads the marriages by walking Ehen.db and leaves the table restricted to pn. The rows are
// copied out, so callers can move the table freely while they go through the result.
QList<MarriageRecord> XMarriages(PhraseContext& c, int pn) {
    QList<MarriageRecord> list;
    familydb::FamilyDatabase& db = c.database;
    // GoToPN must succeed before DisplayEhen runs, because the display takes the sex from the
    // person's record. An unknown person gives an empty list.
    if (pn <= 0 || !familydb::rows::usable(db.ETab) || !db.GoToPN(pn)) return list;
    familydb::DisplayEhen(db, pn);
    for (familydb::FirstDisplayedMarriage(db); !db.ETab->eof(); db.ETab->next()) {
        const MarriageRecord r = CurrentMarriage(db);
        if (r.isMarriage()) list << r;
    }
    return list;
}

// Gives the same kind of list as XMarriages, but from the run's kept reads, which spares the walk
// through Ehen.db. Where those reads might differ from the table, it falls back to the walk.
QList<MarriageRecord> ShownMarriages(PhraseContext& c, int pn) {
    familydb::FamilyDatabase& db = c.database;
    // The reads answer as the display's range (DisplayEhen) while no filter of Ehen.db
    // hides rows from it and nothing is being edited there.
    if (!c.readsKept() || !familydb::rows::usable(db.ETab) || db.ETab->filtered() ||
        db.ETab->state() != db::TableState::Browse)
        return XMarriages(c, pn);
    QList<MarriageRecord> list;
    // The person table is moved to pn on this path too; what stays untouched is Ehen.db. Callers
    // that need a certain marriage still have to call GoToMarriage.
    if (pn <= 0 || !db.GoToPN(pn)) return list;
    familydb::ChildReads& reads = c.childReads();
    // The sex DisplayEhen takes from the person's record.
    const familydb::ChildReads::PersonRow person = reads.Person(pn);
    for (const familydb::ChildReads::MarriageRow& m : reads.Marriages(pn, person.sex)) {
        // Filled by hand instead of by CurrentMarriage. A field added to MarriageRecord must be
        // copied here as well, or the two ways of reading give different records.
        MarriageRecord r;
        r.valid = true;
        r.EN = m.en;
        r.PNM = m.pnm;
        r.PNF = m.pnf;
        r.ENrM = m.ordinalM;
        r.ENrF = m.ordinalF;
        r.A = m.kind;
        r.V = m.selected;
        r.Datum = m.date;
        r.D = m.dateQualifier;
        r.Ort = m.place;
        r.O = m.placeQualifier;
        r.Text = m.text;
        r.Memo = m.memo;
        if (r.isMarriage()) list << r;
    }
    return list;
}

QString GodparentFieldText(PhraseContext& c, SourceNotes* notes) {
    // Reads the record on which the person table stands, so the person must be set first.
    QString field = familydb::rows::text(c.database.ATab, f::TaufPat).trimmed();
    if (field.isEmpty()) return QString();
    // The period is added before escaping and before the notes, so it stands directly after the
    // names. A field that already ends with one is left as it is.
    if (!field.endsWith(u'.')) field += u'.';
    field = phrases::Esc(field);
    // Comes after Esc, since escaping later would also hit any RTF that the notes bring in.
    if (notes) field = notes->SourceKeysToNotes(field);
    return field;
}

// Decides whether the partner's entry prints the couple's children, so that this entry can refer
// to it. The clan lists follow KdSelGrp; for other lists it is enough that the partner is listed.
bool ChildrenPrintedElsewhere(PhraseContext& c, int pn, int partner, const QString& ownSex, int listKind) {
    if (listKind == lk::ClanList || listKind == lk::ClanList2) {
        // A missing partner counts as number 0, and none of the cases below then reports the
        // children as printed elsewhere.
        const int own = phrases::ListNumberOf(c, pn);
        const int other = partner > 0 ? phrases::ListNumberOf(c, partner) : 0;
        switch (c.number(mopt::KdSelGrp)) {
        // The lower number keeps the children. With own 5 and other 3 the answer is true; seen
        // from the partner's entry, own 3 and other 5, it is false, so the list appears once.
        case 1: return other > 0 && other < own;
        // Here the woman's entry refers to the man's, provided both have a number; case 3 is the
        // reverse.
        case 2: return ownSex == QLatin1String("f") && other > 0 && own != 0;
        case 3: return ownSex == QLatin1String("m") && other > 0 && own != 0;
        default: return false;
        }
    }
    return partner > 0 && phrases::IsListed(c, partner);
}

// Picks the wording for the reference. Kind "k" with sex "m" gives "siehe Ehefrau."; a kind
// outside the group tested below gives "siehe Partnerin.". A sex other than "m" is worded as for a
// woman.
QString OtherEntryChildrenReference(const MarriageRecord& r, const QString& sex, int listKind) {
    // The empty result makes PartnerAndChildrenBlock leave out this marriage altogether, heading
    // included.
    if (listKind == lk::AncestorList2 && sex == QLatin1String("f")) return QString();
    const QString k = r.A.trimmed().toUpper();
    const bool wedding = k.isEmpty() || k == QLatin1String("F") || k == QLatin1String("K") || k == QLatin1String("P") ||
                         k == QLatin1String("Z");
    const bool man = sex == QLatin1String("m");
    if (wedding) return man ? QStringLiteral("siehe Ehefrau.") : QStringLiteral("siehe Ehemann.");
    return man ? QStringLiteral("siehe Partnerin.") : QStringLiteral("siehe Partner.");
}

QString MarriageBlock(PhraseContext& c, int pn, int marriageCount, const QString& sex, int listKind, SourceNotes* notes) {
    QString text;
    // Declared outside the loop, so that EheEvent is given the same variable for each marriage and
    // not a fresh 0.
    int lastPartner = 0;
    for (const MarriageRecord& r : ShownMarriages(c, pn)) {
        // EheEvent is not given the record r, so the tables must stand on this marriage before it
        // is called.
        GoToMarriage(c, pn, r.EN);
        const QString phrase = EheEvent(c, sex, marriageCount, lastPartner, pn, listKind, true, notes);
        if (!phrase.isEmpty()) {
            // Family sheets keep the marriages as lines within the running paragraph; the other
            // lists start an indented paragraph for each.
            if (listKind == lk::FamilySheet || listKind == lk::FamilySheet2)
                text += phrase + kLine;
            else
                text += QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 ") + phrase;
        }
        c.SetPerson(pn);
        int witnesses = 0;
        const QString w = sources::MarriageWitnessesText(c, pn, r.EN, !c.on(opt::mfortlfd), listKind, &witnesses);
        // The count decides, not the text: w is dropped when no witness was found. Cutting
        // kBlockEnd keeps the next marriage from following an extra paragraph end.
        if (witnesses > 0) {
            text += QStringLiteral("\\par ") + w;
            RemoveTrailing(text, kBlockEnd);
        }
    }
    GoToMarriage(c, pn, 0);
    return text;
}

// Writes the memo of each marriage under a heading made of the event's sign and date. Marriages
// whose memo comes out blank are skipped, without a heading.
QString MarriageNotesBlock(PhraseContext& c, int pn, SourceNotes* notes) {
    QString text;
    for (const MarriageRecord& r : XMarriages(c, pn)) {
        const QString date = FormatQualifiedDate(r.Datum, r.D, c.on(opt::Unsch), c.on(opt::nurJahr), c.text(opt::BCGrp));
        const QString k = r.A.trimmed().toUpper();
        QString sign;
        // The sign follows the kind: "U" takes Zunehel, "T" and "S" take Zschei, and the rest take
        // Zverh with the kind behind it, so "K" prints as that sign, a blank and "K".
        if (k == QLatin1String("U")) sign = c.text(mopt::Zunehel);
        else if (k == QLatin1String("T") || k == QLatin1String("S")) sign = c.text(mopt::Zschei);
        else sign = c.text(mopt::Zverh) + QStringLiteral(" ") + k;
        const QString word = c.on(opt::mBild) && r.Memo.contains(QStringLiteral("~~")) ? QStringLiteral("Notizen / Bilder zu ")
                                                                                       : QStringLiteral("Notizen zu ");
        const QString heading = word + QStringLiteral(" ") + sign + date + QStringLiteral(":") + kLine;
        const QString memo = sources::StripEventSignKeys(r.Memo, QStringLiteral("o"), false, &c.options).trimmed();
        QString rtf = MemoToRtf(TextAttachments(c, memo, kPersonOverview), c.on(opt::mSecret), c.on(opt::mBild),
                                MemoInput::EscapedRtf);
        // Preparing the attachments may have moved the current person, so pn is set before the
        // loop goes on or the notes are made.
        c.SetPerson(pn);
        if (rtf.trimmed().isEmpty()) continue;
        if (notes) rtf = notes->SourceKeysToNotes(rtf);
        text += QStringLiteral("{\\i ") + heading + QStringLiteral("}") + rtf;
    }
    RemoveTrailing(text, kBlockEnd);
    GoToMarriage(c, pn, 0);
    return text;
}

// Goes through whatever range Ehen.db shows at the moment, so the caller must first restrict it to
// the wanted person. Both partners of each marriage are stored, the person included.
void RegisterXMarriagePartners(PhraseContext& c, ListAppendices* refs) {
    db::Table* e = c.database.ETab;
    if (!refs || !familydb::rows::usable(e)) return;
    // The rows are collected before anything is stored, so the walk does not depend on what
    // StoreRefNumber does with the tables.
    QList<MarriageRecord> list;
    for (e->first(); !e->eof(); e->next()) {
        const MarriageRecord r = CurrentMarriage(c.database);
        if (r.isMarriage()) list << r;
    }
    for (const MarriageRecord& r : list) {
        refs->StoreRefNumber(r.PNM, -10, false);
        refs->StoreRefNumber(r.PNF, -10, false);
    }
}

// Writes one compact line per marriage and skips those without text. The last line break is
// removed, which leaves it to the caller how the text is joined on.
QString ChildMarriageLines(PhraseContext& c, int pn, int marriageCount, const QString& sex, int listKind,
                           SourceNotes* notes) {
    QString lines;
    for (const MarriageRecord& r : ShownMarriages(c, pn)) {
        GoToMarriage(c, pn, r.EN);
        const QString t = ChildMarriageText(c, sex, marriageCount, listKind, notes);
        if (!t.isEmpty()) lines += t + kLine;
    }
    StripTrailingLine(lines);
    GoToMarriage(c, pn, 0);
    return lines;
}

// Replaces each "~~" link in a memo by a picture, a hyperlink or nothing, and returns escaped RTF.
QString PersonPicturesText(PhraseContext& c, const QString& memo, bool withPictures, bool overviewFlag) {
    Q_UNUSED(overviewFlag);  // the picture overview belongs to the web site's runs
    // Marked passages go first, then the text is escaped. Pictures and links are inserted after
    // that, so their control words stay intact.
    QString t = EscapeRtfText(RemoveMarkedPassages(memo));
    const familydb::media::MediaExtensions ext = familydb::media::MediaExtensions::program();
    const QString pictureFolder =
        familydb::media::MediaFolderOrDatabase(c.text(opt::JPGEdit), c.database.state().DatabaseDir);
    qsizetype p;
    qsizetype from = 0;
    while ((p = t.indexOf(QStringLiteral("~~"), from)) >= 0) {
        // The helpers count from 1 while p counts from 0. In "ab~~foto.jpg" p is 2 and the name
        // begins at index 4, which is position 5, or p + 3. Once the marks are removed it stands
        // at p + 1.
        const QString token = TildeTokenAt(t, int(p) + 3);
        t.remove(p, 2);
        // The name is cut just when it stands directly behind the removed marks; otherwise the
        // text there is left alone.
        if (!token.isEmpty() && t.mid(p, token.size()) == token) t.remove(p, token.size());
        const QString caption = TakePictureCaption(int(p) + 1, t);
        // The blanks and line break left where the link stood go, so no empty line remains.
        qsizetype at = p;
        while (at > 0 && t[at - 1] == u' ') --at;
        const qsizetype sizeBefore = t.size();
        CloseUpLineBreak(c, t, int(p) + 1);
        // The insertion point moves back over the blanks if a line break was really removed. For
        // "Text " before the link, p is 5 and `at` is 4: a shortened text takes the replacement at
        // 4, an unchanged one at 5.
        if (t.size() == sizeBefore) at = p;
        QString replacement;
        const bool web = IsWebAddress(token);
        // A name from the data stays inside the picture folder.
        const bool safeName = !token.contains(QStringLiteral("..")) && !token.startsWith(u'/') &&
                              !token.startsWith(u'\\') && !token.contains(u':');
        // If one of these conditions fails and the name is no web address, the replacement stays
        // empty and the link disappears from the text. The report is needed for its styles and
        // output folder.
        if (!web && safeName && withPictures && c.on(opt::mBild) && c.report &&
            familydb::media::KindOfFile(token, ext) == familydb::media::MediaKind::Picture) {
            PictureOptions po;
            po.numberedCaptions = c.on(opt::mBilder);
            po.copyMedia = c.on(opt::mMedFilesRTF);
            po.outputDir = c.report->OutputDir;
            const QString file = FindFileInPaths(token, pictureFolder);
            replacement = PictureParagraph(c.report->styles, po, file, token, caption);
            if (c.HtmlRun()) replacement += QStringLiteral("#EoP#") + kLine;
        } else if (web) {
            // Web links are written even when pictures are switched off. The address itself serves
            // as the link text if there is no caption.
            replacement = RtfHyperlink(token, caption.isEmpty() ? token : caption);
        }
        t.insert(at, replacement);
        // The search goes on behind the inserted text, so a "~~" within a caption or file name is
        // not taken for a new link.
        from = at + replacement.size();
    }
    t = t.trimmed();
    StripTrailingLine(t);
    return t;
}

// Joins two sources of godparents, each with its own option: the free text field of the person and
// the list of linked persons. A person that output must hide gives an empty text.
QString ChildGodparentsLines(PhraseContext& c, int pn, int listKind, SourceNotes* notes) {
    if (!c.SetPerson(pn)) return QString();
    QString text;
    if (c.on(mopt::mPatF)) text += godparentField(c, notes);
    if (c.on(opt::mPatT)) {
        int n = 0;
        QString god = sources::GodparentsList(c, pn, listKind, !c.on(opt::mfortlfd), &n);
        if (n > 0) {
            // GodparentsList may close with a paragraph end; without it, marriages or notes can
            // follow in the same block.
            RemoveTrailing(god, kBlockEnd);
            text += god;
        }
    }
    c.SetPerson(pn);
    return text;
}

// Writes the long form of a child: birth and baptism, death, `extra`, godparents, marriages, then
// notes. The pieces depend on the current person, so pn is set again after calls that may move it.
QString ChildDetailsText(PhraseContext& c, const QString& extra, const QString& marriageText, int pn, int listKind,
                         SourceNotes* notes) {
    if (!c.SetPerson(pn)) return c.SuppressedPersonText();
    QString text = phrases::BirthBaptismPhrase(c);
    if (!text.isEmpty()) text += u'.';
    text += phrases::DeathPhraseWithCause(c);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u',' || text.back() == u'.')) text.chop(1);
    // The loop above has cut blanks, commas and periods from the end, so exactly one sign joins
    // here: "geb. 1820., " becomes "geb. 1820." or, with an addition, "geb. 1820, " and the
    // addition.
    text += extra.isEmpty() ? QStringLiteral(".") : QStringLiteral(", ") + extra;
    EndRtfBlock(text);
    text += ChildGodparentsLines(c, pn, listKind, notes);
    // The family book supplies its marriages ready-made; for other lists marriageText is ignored
    // and the lines are built here.
    QString marriages = listKind == lk::FamilyBook ? marriageText : childMarriages(c, pn, listKind, notes);
    c.SetPerson(pn);
    if (marriages.isEmpty()) {
        StripTrailingLine(text);
    } else if (marriages.contains(u'[')) {
        StripTrailingLine(text);
        text += QStringLiteral(" ") + marriages;
    } else {
        appendMarriages(text, marriages);
    }
    const int kindBox = c.number(mopt::KindBox);
    // Notes need both the option and KindBox of at least 4; the value 5 adds the pictures.
    if (c.on(mopt::mPMemo) && kindBox >= 4) {
        const QString memo = personNotes(c, kindBox == 5, notes);
        if (!memo.isEmpty()) {
            EndRtfBlock(text);
            text += memo;
        }
    }
    return text;
}

namespace {

// The children written in the current marriage's memo ("Kinder" "aus Ehen-Memo"), as its
// event lines; *count receives their number.
QString memoChildren(PhraseContext& c, int listKind, SourceNotes* notes, int* count) {
    // Works on the marriage on which Ehen.db stands, so the caller must have gone there. A table
    // at its end counts as an empty memo.
    int n = 0;
    db::Table* e = c.database.ETab;
    const QString memo = familydb::rows::usable(e) && !e->eof() ? familydb::rows::text(e, f::Memo) : QString();
    const QString lines = sources::EventSignMemoLines(c, memo, n, listKind, notes);
    if (count) *count = n;
    return lines;
}

// The sum lets one parent be unknown: father 0 and mother 17 pass, 0 and 0 do not.
bool childrenFromMemo(const PhraseContext& c, int fatherPN, int motherPN) {
    return fatherPN + motherPN > 0 && c.number(mopt::KindGrp) == 1;
}

// True when the marriages the display shows for pn hold one marked "X" (read without
// moving Ehen.db).
bool hasXMarriage(PhraseContext& c, int pn) {
    familydb::ChildReads& reads = c.childReads();
    const familydb::ChildReads::PersonRow p = reads.Person(pn);
    if (!p.found) return false;
    const QList<familydb::ChildReads::MarriageRow> rows = reads.Marriages(pn, p.sex);
    return std::any_of(rows.cbegin(), rows.cend(), [](const familydb::ChildReads::MarriageRow& r) {
        // Blanks and case do not matter, so " x" counts as marked.
        return r.selected.trimmed().toUpper() == QLatin1String("X");
    });
}

// The children of a couple for a children list, their number in *count; none without
// parents, and none when children are read from the marriage memo.
QList<int> childrenForList(PhraseContext& c, int fatherPN, int motherPN, int* count) {
    // Set before the early return, so the caller finds 0 there and not an old value.
    if (count) *count = 0;
    if (fatherPN + motherPN <= 0 || c.number(mopt::KindGrp) != 0) return {};
    const QList<int> pns = coupleChildren(c, fatherPN, motherPN, false);
    if (count) *count = int(pns.size());
    return pns;
}

}  // namespace

// Lists a couple's children for the ancestor, clan and result lists. The caller must stand on the
// couple's marriage, since with KindGrp 1 the children are read from its memo.
QString ChildEntry(PhraseContext& c, int fatherPN, int motherPN, int listKind, SourceNotes* notes, int* count) {
    const QString start = ChildParagraphStart(c);
    if (childrenFromMemo(c, fatherPN, motherPN)) return memoChildren(c, listKind, notes, count);
    const QList<int> pns = childrenForList(c, fatherPN, motherPN, count);
    const int n = int(pns.size());
    if (n == 0) return QString();
    // KindBox sets the depth: below 2 just the dates, 2 adds compact marriages, and from 3 on
    // ChildDetailsText writes the long form.
    const int kindBox = c.number(mopt::KindBox);
    QString text;
    for (int i = 1; i <= n; ++i) {
        const int child = pns[i - 1];
        // A hidden child keeps its place in the numbering and is part of *count. Its number is
        // printed even if it is the only child, unlike childNumber.
        if (!c.SetPerson(child)) {
            text += start + QString::number(i) + QStringLiteral(")\\~") + c.SuppressedPersonText();
            continue;
        }
        QString t;
        if (listKind == lk::ClanList2) {
            t = start + (n >= 2 ? QString::number(i) + QStringLiteral(")\\tab ") : QString()) +
                phrases::PersonHeadlineWithOccupation(c, notes) + phrases::SeeNumberLink(c, child) + QStringLiteral(", ");
        } else {
            t = start + childNumber(i, n) + phrases::PersonReference(c, child, listKind) +
                phrases::PersonHeadline(c, notes) + QStringLiteral(", ");
            if (c.number(mopt::LayoutGrp) == 0) t += kLine;
        }
        c.SetPerson(child);
        QString sourcesLine;
        // Children found in the result table get the short form at any depth. The age is added
        // just when there is a death or burial.
        if (kindBox < 3 || phrases::ResultTableHasPerson(c, child)) {
            QString life = phrases::BirthOrBaptismPhrase(c);
            const QString death = phrases::DeathOrBurialPhrase(c);
            if (!death.isEmpty()) life += QStringLiteral(", ") + death + phrases::AgePhrase(c);
            t += life.trimmed();
        } else {
            t += ChildDetailsText(c, QString(), QString(), child, listKind, notes);
            c.SetPerson(child);
            sourcesLine = sources::SourcesLine(c, notes);
        }
        // Limited to the value 2, because the long form from 3 on already contains the marriages
        // and they would appear twice.
        if (kindBox == 2) {
            c.SetPerson(child);
            appendMarriages(t, childMarriages(c, child, listKind, notes));
        }
        // The sources close the child's text, on one line of their own, so all line breaks left at
        // the end are removed first.
        if (!sourcesLine.isEmpty()) {
            while (EndsWithLine(t)) StripTrailingLine(t);
            t += kLine + sourcesLine;
        }
        text += t;
    }
    return text;
}

// The children of a couple for the descendant list. A child with an entry of its own gets a
// reference, the others their dates or details; `refs` may be null and then nothing is stored.
QString DescendantChildrenList(PhraseContext& c, int fatherPN, int motherPN, SourceNotes* notes, ListAppendices* refs,
                               int* count) {
    const QString start = ChildParagraphStart(c);
    if (childrenFromMemo(c, fatherPN, motherPN)) return memoChildren(c, lk::DescendantList, notes, count);
    const QList<int> pns = childrenForList(c, fatherPN, motherPN, count);
    const int n = int(pns.size());
    if (n == 0) return QString();
    const int kindBox = c.number(mopt::KindBox);
    QString text;
    for (int i = 1; i <= n; ++i) {
        const int child = pns[i - 1];
        if (!c.SetPerson(child)) {
            text += start + QString::number(i) + QStringLiteral(")\\~") + c.SuppressedPersonText();
            continue;
        }
        // Stands behind the check above, so a hidden child is not stored in the references.
        if (refs) refs->StoreRefNumber(child, -10, false);
        // A child's lines grow piece by piece: room for them at once, not a new buffer for
        // every few pieces.
        QString t;
        t.reserve(kChildTextRoom);
        t += start;
        t += childNumber(i, n);
        // A listed child ends here with its headline and "(siehe ...)", since its own entry tells
        // the rest. The number is fetched before PersonHeadline, as DescendantNumberText is given
        // no person and relies on the state of the context.
        if (phrases::IsListed(c, child)) {
            const QString number = phrases::DescendantNumberText(c);
            t += phrases::PersonHeadline(c, notes);
            t += QStringLiteral(" (siehe ");
            t += number;
            t += QStringLiteral(") ");
            text += t;
            continue;
        }
        t += phrases::PersonHeadline(c, notes);
        t += kLine;
        c.SetPerson(child);
        QString sourcesLine;
        if (kindBox < 3) {
            // Fetched first because the age depends on it. Without a birth text the two separating
            // blanks would stand at the front; trimmed() removes them.
            const QString death = phrases::DeathOrBurialPhrase(c);
            t += (phrases::BirthOrBaptismPhrase(c) + QStringLiteral("  ") + death +
                  (death.isEmpty() ? QString() : phrases::AgePhrase(c)))
                     .trimmed();
        } else {
            t += ChildDetailsText(c, QString(), QString(), child, lk::DescendantList, notes);
            c.SetPerson(child);
            sourcesLine = sources::SourcesLine(c, notes);
        }
        // The long form already holds the marriages, so just its last line break goes. Unlike in
        // ChildEntry, the values below 2 get marriages too.
        if (kindBox > 2) {
            StripTrailingLine(t);
        } else {
            c.SetPerson(child);
            // Most children have no union marked "X": the run's reads tell so without moving
            // Ehen.db, which the lines of the marriages walk only when there are some.
            const bool married = c.childReads().CountXMarriages(child, c.person().Geschl) > 0;
            appendMarriages(t, married ? childMarriages(c, child, lk::DescendantList, notes) : QString());
            // A child without a union marked "X" files no partner: its marriages need not
            // be shown first (the caller goes back to its own marriage afterwards).
            if (refs && hasXMarriage(c, child)) {
                // RegisterXMarriagePartners reads the range Ehen.db shows, which must therefore be
                // the child's marriages and not those of the parents.
                GoToMarriage(c, child, 0);
                RegisterXMarriagePartners(c, refs);
            }
        }
        if (!sourcesLine.isEmpty()) {
            while (EndsWithLine(t)) StripTrailingLine(t);
            t += kLine + sourcesLine;
        }
        text += t;
    }
    return text;
}

// Finds the number of children without writing their text, for entries that just refer to the
// partner's entry. In memo mode it counts the event lines of the current marriage, so that
// marriage must be set.
int CountCoupleChildren(PhraseContext& c, int fatherPN, int motherPN, int listKind) {
    Q_UNUSED(listKind);
    if (fatherPN + motherPN <= 0) return 0;
    if (childrenFromMemo(c, fatherPN, motherPN)) {
        db::Table* e = c.database.ETab;
        return familydb::rows::usable(e) && !e->eof() ? sources::CountMemoEventLines(familydb::rows::text(e, f::Memo)) : 0;
    }
    if (c.number(mopt::KindGrp) != 0) return 0;
    ++childrenFills;
    return int(c.childReads().Children(fatherPN, motherPN, true).size());
}

// Writes, for each marriage, the children or a reference to the entry that holds them. List kinds
// that the switch does not name get neither heading nor text.
QString PartnerAndChildrenBlock(PhraseContext& c, int pn, const QString& sex, int marriageCount, bool referToOtherEntry,
                                int listKind, SourceNotes* notes, ListAppendices* refs) {
    QString text;
    const QList<MarriageRecord> marriages = ShownMarriages(c, pn);
    c.SetPerson(pn);
    const QString ownSex = c.person().Geschl;
    for (const MarriageRecord& r : marriages) {
        GoToMarriage(c, pn, r.EN);
        // For a woman the partner is PNM, for any other value of sex PNF.
        const int partner = sex == QLatin1String("f") ? r.PNM : r.PNF;
        const QString partnerText = partnerHeadingText(c, r, partner, true);
        // partnerHeadingText has left the partner as the current person.
        c.SetPerson(pn);
        const bool elsewhere = ChildrenPrintedElsewhere(c, pn, partner, ownSex, listKind);
        QString part;
        int n = 0;
        if (referToOtherEntry && elsewhere) {
            // The number is needed even for a reference: 0 prints " - " instead, and 1 changes the
            // heading to "Kind".
            n = CountCoupleChildren(c, r.PNM, r.PNF, listKind);
            if (n == 0) {
                part = QStringLiteral(" - ") + kLine;
            } else {
                part = OtherEntryChildrenReference(r, sex, listKind);
                if (!part.isEmpty()) part += kLine;
            }
        } else {
            QString list;
            switch (listKind) {
            case lk::AncestorList:
            case lk::ClanList:
            case lk::AncestorList2:
            case lk::ResultList:
            case lk::ClanList2:
                list = ChildEntry(c, r.PNM, r.PNF, listKind, notes, &n);
                break;
            case lk::DescendantList:
                list = DescendantChildrenList(c, r.PNM, r.PNF, notes, refs, &n);
                break;
            case lk::FamilyBook:
                list = familybook::FamilyBookPartnerChildren(c, r.PNM, pn, r.PNF, notes, &n);
                break;
            default:
                break;
            }
            if (listKind == lk::FamilyBook) {
                if (n == 0) {
                    part = QStringLiteral(" - ") + QStringLiteral("\\par ");
                } else {
                    // Acts on the text gathered so far, not on the new part, so the children begin
                    // after a paragraph end where a line break stood.
                    TrailingLineToPar(text);
                    part = list + QStringLiteral("\\par ");
                }
            } else if (listKind == lk::AncestorList || listKind == lk::ClanList || listKind == lk::AncestorList2 ||
                       listKind == lk::ResultList || listKind == lk::ClanList2 || listKind == lk::DescendantList) {
                part = list.isEmpty() ? QStringLiteral(" - ") : std::move(list);
                part += kBlockEnd;
            }
        }
        if (!part.isEmpty()) {
            const QString word = n == 1 ? QStringLiteral("Kind") : QStringLiteral("Kinder");
            // The partner is named when there is more than one marriage, to tell the groups apart:
            // "Kinder mit ...: " as against plain "Kinder: ".
            const QString heading = marriageCount > 1
                                        ? QStringLiteral("{\\i ") + word + QStringLiteral(" mit ") + partnerText + QStringLiteral(": }")
                                        : QStringLiteral("{\\i ") + word + QStringLiteral(": }");
            // The one child of a family-book couple keeps the book's indent.
            if (listKind == lk::FamilyBook && n == 1) text += familybook::FamilyBookChildFormats(c).FamilyBookChildFormat;
            text += heading;
            text += part;
        }
        // The next marriage (or the end) puts the tables back on pn's marriages: nothing
        // between reads them.
    }
    GoToMarriage(c, pn, 0);
    return text;
}

// Writes the children in the detail a family sheet wants, each with its own marriages, notes and
// sources. *count also includes children that output must hide.
QString FamilySheetChildren(PhraseContext& c, int fatherPN, int motherPN, SourceNotes* notes, int* count) {
    if (count) *count = 0;
    if (fatherPN + motherPN <= 0) return QString();
    if (childrenFromMemo(c, fatherPN, motherPN)) return memoChildren(c, lk::FamilySheet2, notes, count);
    if (c.number(mopt::KindGrp) != 0) return QString();
    const QList<int> pns = coupleChildren(c, fatherPN, motherPN, false);
    const int n = int(pns.size());
    if (count) *count = n;
    const QString start = QStringLiteral("\r\n\\par \\pard \\li284\\widctlpar \\fi-284 \\keep\\widctlpar ");
    QString text;
    for (int i = 1; i <= n; ++i) {
        const int child = pns[i - 1];
        // Family sheets ask the privacy filter like every other output.
        if (!c.SetPerson(child)) {
            text += start + childNumber(i, n) + c.SuppressedPersonText();
            continue;
        }
        QString t = start + childNumber(i, n) + phrases::PersonHeadline(c, notes) + kLine;
        c.SetPerson(child);
        const QString birth = phrases::BirthBaptismPhrase(c);
        if (!birth.isEmpty()) t += birth + kLine;
        if (c.on(mopt::mPatF)) t += godparentField(c, notes);
        if (c.on(opt::mPatT)) {
            int g = 0;
            QString god = sources::GodparentsList(c, child, lk::FamilySheet2, false, &g);
            if (g > 0) {
                // The ending cut here is the short one, not kBlockEnd.
                RemoveTrailing(god, QStringLiteral("\\par \\pard "));
                t += god;
            }
            c.SetPerson(child);
        }
        EndRtfBlock(t);
        QString death = phrases::DeathPhraseWithCause(c);
        while (death.startsWith(u' ')) death.remove(0, 1);
        // The loop above removes leading blanks because the death text starts a new line here.
        if (!death.isEmpty()) t += death + kLine;
        const QString sex = c.person().Geschl;
        const int marriages = sources::CountXMarriages(c, sex);
        // The kind FamilySheet makes MarriageBlock write lines, so the marriages stay inside the
        // child's paragraph.
        if (marriages > 0) t += MarriageBlock(c, child, marriages, sex, lk::FamilySheet, notes);
        c.SetPerson(child);
        if (c.on(mopt::mPMemo)) {
            const QString memo = personNotes(c, c.number(mopt::KindBox) == 5, notes, true);
            if (!memo.isEmpty()) {
                EndRtfBlock(t);
                t += memo;
            }
        }
        c.SetPerson(child);
        t += sources::SourcesLine(c, notes);
        // Has to follow the steps that create notes for this child, since the block is made from
        // the notes gathered up to here.
        if (notes) t = sources::SourceListBlock(c, *notes, t);
        StripTrailingLine(t);
        StripTrailingPar(t);
        text += t;
    }
    return text;
}

// One section per marriage on a family sheet, with an underlined heading. Unlike
// PartnerAndChildrenBlock it keeps the full marriage text as the partner's name and prints the
// children without references to other entries.
QString FamilySheetMarriages(PhraseContext& c, int pn, const QString& sex, int marriageCount, SourceNotes* notes) {
    if (marriageCount <= 0) return QString();
    QString text;
    for (const MarriageRecord& r : XMarriages(c, pn)) {
        GoToMarriage(c, pn, r.EN);
        text += QStringLiteral("\r\n\\par \\pard \\par \\keepn\\widctlpar ");
        const int partner = sex == QLatin1String("f") ? r.PNM : r.PNF;
        const QString partnerText = partnerHeadingText(c, r, partner, false);
        int n = 0;
        const QString list = FamilySheetChildren(c, r.PNM, r.PNF, notes, &n);
        const QString word = n == 1 ? QStringLiteral("Kind") : QStringLiteral("Kinder");
        text += marriageCount > 1 ? QStringLiteral("{\\ul ") + word + QStringLiteral(" mit ") + partnerText + QStringLiteral(": }")
                                  : QStringLiteral("{\\ul ") + word + QStringLiteral(": }");
        // A memo without counted children can still give text; it then goes on a new line below
        // the heading. The dash appears when there is neither.
        if (n > 0) text += list;
        else if (!list.isEmpty()) text += kLine + list;
        else text += QStringLiteral(" - ") + kLine;
    }
    GoToMarriage(c, pn, 0);
    return text;
}

}  // namespace reports::entries
