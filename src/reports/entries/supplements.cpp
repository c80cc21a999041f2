/*
 * Builds the supplementary parts of a person entry: additions to marriages, other spellings,
 * media, sources with the last change, the memo of a query row, and words of kinship to the
 * persons listed before. The builders read settings and tables through the shared context and
 * return text, empty when there is nothing to tell. Since they call other builders that move the
 * tables and the current person, values are copied first and records located again before use.
 * Media and kinship words are held back for persons the privacy filter hides.
 */
#include "reports/entries/supplements.h"

#include "common/datevalue.h"
#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "common/rtftext.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/media.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "reports/charts/kinship.h"
#include "reports/entries/attachments.h"
#include "reports/entries/marriagetexts.h"
#include "reports/entries/supplementoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"
#include "reports/sources/eventsigns.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourcetexts.h"
#include "settings/optionids.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>

namespace reports::entries {

namespace f = familydb::fields;
namespace opt = reports::options;
namespace media = familydb::media;
using familydb::rows::number;
using familydb::rows::text;
using familydb::rows::usable;
using phrases::Esc;
using phrases::PhraseContext;

namespace {

const QString kLine = QStringLiteral("\r\n\\line ");
// The event sign that picks the marriage's source keys out of a memo; stripping and collecting
// must use the same sign, or keys would be printed twice or lost.
const QString kMarriageSign = QStringLiteral("o");
// The picture-overview categories of memo attachments: persons and their marriages, query
// result rows.
constexpr int kPersonOverview = 1;
constexpr int kQueryOverview = 4;

// The text without leading blanks and commas.
QString withoutLeadingBlanksAndCommas(const QString& s) {
    // Stored variants can begin with separators: ", Meier, Mayer" becomes "Meier, Mayer". Commas
    // further in are kept, as they divide the variants.
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u',')) ++i;
    return s.mid(i);
}

// "All" ignores the preference mark, "Marked" needs it, and any other value, None included, prints
// nothing.
bool chosen(int choice, bool preferred) {
    return choice == opt::mediachoice::All || (choice == opt::mediachoice::Marked && preferred);
}

// An album file: "BL_" ... ".txt".
bool isAlbumFile(const QString& name) {
    // Backslashes are turned round first, because QFileInfo takes them as separators on Windows
    // only; elsewhere the folder would stay part of the name and the "BL_" test would fail.
    const QString file = QFileInfo(QString(name).replace(u'\\', u'/')).fileName();
    return file.startsWith(QStringLiteral("BL_"), Qt::CaseInsensitive) &&
           file.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
}

// One record of the person's marriages as read before the builders move the tables.
struct SupplementRecord {
    int en = 0;
    bool marked = false;
    QString memo;
};

}  // namespace

QString MarriageSupplementsText(PhraseContext& c, sources::SourceNotes* notes, int pn, int marriageCount,
                                int listKind, const QString& sex) {
    familydb::FamilyDatabase& db = c.database;
    db::Table* e = db.ETab;
    if (!usable(e) || pn <= 0) return QString();
    // The index starts with the person's own side, man or woman, followed by the ordinal on that
    // side, so the range below yields this person's marriages in their order. Any sex other than
    // "m" is read as the woman's side.
    e->setIndexFieldNames(sex == QLatin1String("m") ? QStringLiteral("PNM;ENrM") : QStringLiteral("PNF;ENrF"));
    // Takes in the ordinals 0 to 100, so a marriage without a number (0) comes first and is not
    // lost.
    e->setRange({pn, 0}, {pn, 100});
    QList<SupplementRecord> records;
    for (e->first(); !e->eof(); e->next())
        records.append({number(e, f::EN), text(e, f::V).trimmed().toUpper() == QLatin1String("X"), text(e, f::Memo)});

    const bool withNotes = c.on(opt::mEMemo);
    // The block appears when there are more records than the marriages the caller counted, or when
    // a memo says something. Two records against a count of 1 are enough; one record against 1
    // needs a memo that still has text once the marriage's source keys are stripped.
    bool wanted = records.size() > marriageCount;
    if (!wanted && withNotes) {
        for (const SupplementRecord& r : records) {
            if (!sources::StripEventSignKeys(r.memo, kMarriageSign, true).trimmed().isEmpty()) {
                wanted = true;
                break;
            }
        }
    }
    if (!wanted) return QString();

    // The option asks for running text, so grouping of the witnesses is its opposite.
    const bool grouped = !c.on(opt::mfortlfd);
    QString block;
    // Starts below every ordinal in the range, so the first record always names its partner;
    // EheEvent4 carries the value from one record to the next.
    int lastOrdinal = -1;
    for (const SupplementRecord& r : records) {
        // The record current again for the builders that read it (witnesses: the spouse).
        e->locate(f::EN, {r.en});
        QString line = EheEvent4(c, sex, marriageCount, lastOrdinal, pn, listKind, false, notes);
        if (notes && notes->HtmlNotesActive) {
            // The keys stripped from the memo further down are put behind the marriage line here,
            // between slashes, so that they are not lost while HTML notes are active.
            const QString keys = sources::CollectEventSignKeys(r.memo, kMarriageSign);
            if (!keys.isEmpty()) line += QStringLiteral(" /") + keys + QStringLiteral("/ ");
        }
        if (!line.isEmpty()) block += line + QStringLiteral("\\par ");
        // Located a second time because EheEvent4 may have moved the table, and the witnesses are
        // read from the current record.
        e->locate(f::EN, {r.en});
        // Witnesses are added here just for records not marked "X". The count, not the text,
        // decides whether anything was found.
        if (!r.marked) {
            int count = 0;
            const QString witnesses = sources::MarriageWitnessesText(c, pn, r.en, grouped, listKind, &count);
            if (count > 0) block += witnesses;
        }
        if (!withNotes) continue;
        // The order matters: keys go first, then attachments are worked into the text, and
        // MemoToRtf comes last and is told that its input is already escaped RTF. Converting
        // earlier would leave the attachment marks to be read from finished RTF.
        QString memoText = sources::StripEventSignKeys(r.memo, kMarriageSign, false, &c.options);
        memoText = TextAttachments(c, memoText, kPersonOverview);
        memoText = MemoToRtf(memoText, c.on(opt::mSecret), c.on(opt::mBild), MemoInput::EscapedRtf);
        while (memoText.startsWith(u' ')) memoText.remove(0, 1);
        StripTrailingLine(memoText);
        memoText += QStringLiteral("\\par ");
        // A memo that held only keys, blanks or a line break is now nothing but these codes;
        // without the test it would add an empty paragraph.
        if (memoText == QStringLiteral("\\par ") || memoText == QStringLiteral("\\line ") ||
            memoText == QStringLiteral("\\line \\par "))
            continue;
        // A text opening with a slash begins with source keys, which belong to what stands before
        // them, so the break at the end of the block is stripped first.
        if (sources::StartsWithSlash(memoText)) StripTrailingLine(block);
        block += notes ? notes->SourceKeysToNotes(memoText) : memoText;
    }
    // The partner builders leave the context on somebody else; the caller gets its person back.
    c.SetPerson(pn);
    if (block.isEmpty()) return QString();
    return QStringLiteral("{\\i Ergänzungen zu Ehen und Partnerschaften: }\\par ") + block;
}

QString SpellingVariantsText(PhraseContext& c) {
    const phrases::PersonData& p = c.person();
    if (!p.valid) return QString();
    // Only the surname field goes through the cut of marker characters; given names are taken as
    // stored.
    const QString surnames = withoutLeadingBlanksAndCommas(CutThroughMarkerChars(p.FName2));
    const QString given = withoutLeadingBlanksAndCommas(p.VName2);
    QString parts;
    if (!surnames.trimmed().isEmpty()) parts += QStringLiteral("{\\i  Familiennamen: }") + Esc(surnames);
    if (!given.trimmed().isEmpty()) parts += QStringLiteral("{\\i  Vornamen: }") + Esc(given);
    if (parts.isEmpty()) return QString();
    return QStringLiteral("{\\i Weitere Schreibweisen:}") + parts + kLine;
}

namespace {

// The caption of the current Medien.db row as plain text (links and file references take
// plain text), or as RTF with its source keys as notes.
QString mediaCaption(PhraseContext& c, sources::SourceNotes* notes, bool rtf) {
    db::Table* m = c.database.MedTab;
    if (!usable(m) || m->eof()) return QString();
    QString caption;
    const QString date = text(m, f::Datum);
    // A date without a value adds nothing, so the caption then starts with the text itself.
    if (ParseDateValue(date, QStringLiteral(" ")).Value != 0)
        caption = FormatQualifiedDate(date, text(m, f::D), c.on(opt::Unsch), c.on(opt::nurJahr), c.text(opt::BCGrp))
                      .trimmed() +
                  QStringLiteral(" ");
    // The entry's own text wins. Without one, a text file lends its name: "Album\BL_Reise.txt"
    // gives "Reise". Other files without a text get the date alone or an empty caption.
    const QString own = text(m, f::Text);
    const QString file = text(m, f::Datei);
    if (!own.trimmed().isEmpty()) {
        if (!rtf) caption += own;
        else caption += notes ? notes->SourceKeysToNotes(Esc(own)) : Esc(own);
    } else if (file.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) {
        QString name = QFileInfo(QString(file).replace(u'\\', u'/')).completeBaseName();
        name.remove(QStringLiteral("BL_"));
        caption += rtf ? Esc(name) : name;
    }
    return caption.trimmed();
}

}  // namespace

// The RTF form of the caption. With null notes the source keys stay in the text as they are.
QString MediaCaption(PhraseContext& c, sources::SourceNotes* notes) { return mediaCaption(c, notes, true); }

QString PersonMediaText(PhraseContext& c, sources::SourceNotes& notes, int pn) {
    familydb::FamilyDatabase& db = c.database;
    db::Table* m = db.MedTab;
    if (!usable(m) || pn <= 0) return QString();
    // The media of a hidden person are its data too.
    const int back = c.person().PN;
    // The filter is asked by setting the person, which moves the context, so the caller's person
    // is restored before the answer is used.
    const bool visible = c.SetPerson(pn);
    if (back > 0 && back != pn) c.SetPerson(back);
    if (!visible) return QString();

    const media::MediaExtensions extensions = media::MediaExtensions::program();
    const QString base = db.state().DatabaseDir;
    const QString pictureFolder = media::MediaFolderOrDatabase(c.text(opt::JPGEdit), base);
    const int webChoice = c.number(opt::wwwGrp);
    const int pictureChoice = c.number(opt::BildGrp);
    const int avChoice = c.number(opt::AVGrp);
    const int docChoice = c.number(opt::DokGrp);
    // The report may be null: file references then go without styles, and pictures are left out
    // below because they need its styles and output folder.
    sources::SourceTexts texts(notes, c.report ? &c.report->styles : nullptr);

    m->setIndexName(QString());
    m->setRange({pn}, {pn});
    QString result;
    for (m->first(); !m->eof(); m->next()) {
        const QString file = text(m, f::Datei).trimmed();
        if (file.isEmpty()) continue;
        const bool preferred = text(m, f::Vorzug).trimmed().toUpper() == QLatin1String("X");
        const media::MediaKind kind = media::KindOfFile(file, extensions);
        QString part;
        // Addresses are tested before the file kinds, so one ending like a picture or document
        // file is still printed as a link.
        if (media::IsWebAddress(file)) {
            if (chosen(webChoice, preferred)) {
                // An address starting "www." is a web page; any other scheme than http,
                // https and mailto stays text (RtfHyperlink refuses it).
                const QString target = file.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)
                                           ? QStringLiteral("http://") + file
                                           : file;
                const QString caption = mediaCaption(c, nullptr, false);
                part = RtfHyperlink(target, caption.isEmpty() ? file : caption);
            }
        } else if (kind == media::MediaKind::Picture) {
            if (chosen(pictureChoice, preferred) && c.report) {
                const QString found = media::FindMediaFile(file, pictureFolder);
                PictureOptions options;
                options.numberedCaptions = c.on(opt::mBilder);
                options.copyMedia = c.on(opt::mMedFilesRTF);
                options.outputDir = c.report->OutputDir;
                part = PictureParagraph(c.report->styles, options, found, media::SafeMediaName(file),
                                        MediaCaption(c, &notes));
                // In an HTML run the picture is followed by this mark and a line break, which
                // other output does not get.
                if (c.HtmlRun()) part += QStringLiteral("#EoP#") + kLine;
            }
        } else if (isAlbumFile(file)) {
            // Tested before the documents, so a "BL_" text file is not taken for an ordinary one.
            // Album entries do not ask any of the four media choices.
            part = AlbumReference(c, media::SafeMediaName(file), MediaCaption(c, &notes));
        } else {
            const bool av = kind == media::MediaKind::Audio || kind == media::MediaKind::Video;
            // Audio and video share one choice, and everything else of a known kind follows the
            // document choice. A file of no known kind prints nothing.
            if (kind != media::MediaKind::None && (av ? chosen(avChoice, preferred) : chosen(docChoice, preferred))) {
                media::MediaFolders folders;
                folders.audio = media::MediaFolderOrDatabase(c.text(settings::options::WAVEdit), base);
                folders.video = media::MediaFolderOrDatabase(c.text(settings::options::AVIEdit), base);
                folders.document = media::MediaFolderOrDatabase(c.text(settings::options::DocEdit), base);
                // Names from the data stay inside the media folders.
                const QString safeName = media::SafeMediaName(file);
                if (!safeName.isEmpty())
                    part = texts.FileReferenceText(safeName, mediaCaption(c, nullptr, false), folders.forKind(kind));
            }
        }
        if (part.isEmpty()) continue;
        result += part;
        // A part that already ends its paragraph gets no extra line break. The break after the
        // last part is chopped below, so breaks stand between parts and not behind them.
        if (!EndsWithIgnoringBraces(part, QStringLiteral("\\par "))) result += kLine;
    }
    // The range limits the table to one person; left in place it would hide the other persons'
    // media from whoever reads the table next.
    m->cancelRange();
    if (result.endsWith(kLine)) result.chop(kLine.size());
    return result;
}

QString SourcesAndLastChange(PhraseContext& c, sources::SourceNotes& notes) {
    const phrases::PersonData& p = c.person();
    if (!p.valid) return QString();
    // The memo, sources and time stamp come from the current row of Ahnen.db, while the source
    // keys go by the context's person; both must stand on the same person when this is called.
    db::Table* a = c.database.ATab;
    QString result;
    if (c.on(opt::mDOC)) {
        sources::SourceTexts texts(notes, c.report ? &c.report->styles : nullptr);
        if (c.number(opt::QuGrp) == 0) result += texts.SourceListText(sources::PersonSourceKeys(c, p.PN));
        if (c.on(opt::mQBild) && !c.HtmlRun()) {
            // Sources can be named in the source field and in marked passages of the memo, so both
            // are joined before the pictures are looked up.
            const QString marked = CollectMarkedPassages(text(a, f::Memo), false);
            result += texts.PictorialSourcesText(text(a, f::Quellen) + marked);
        }
    }
    if (c.on(opt::mLastChg)) {
        const db::Field stamp = a->findField(f::ActDate);
        // A missing field or an empty stamp becomes an invalid time, which drops the line instead
        // of printing an empty date.
        const QDateTime changed = stamp.isValid() && !stamp.isNull() ? stamp.asDateTime() : QDateTime();
        if (changed.isValid())
            result += QStringLiteral("{\\i Letzte Änderung: }") +
                      changed.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + kLine;
    }
    EndRtfBlock(result);
    return result;
}

QString QueryMemoText(PhraseContext& c, sources::SourceNotes* notes, int pn, bool asLeadParagraph) {
    if (!c.on(opt::mKTabMemo)) return QString();
    db::Table* k = c.numberTable;
    if (!usable(k) || pn <= 0) return QString();
    QString memo;
    try {
        // Searching by PN changes the table's order, which a list walking it by another
        // order relies on: then only the current row is read, and only when it is pn's.
        if (k->indexFieldNames() == f::PN) phrases::ListNumberOf(c, pn);
        // Called for its side effect above, ListNumberOf moves the table to the row of pn. This
        // test catches a search without a hit as well as a current row that belongs to somebody
        // else, so no foreign memo is printed.
        if (!k->eof() && number(k, f::PN) == pn) memo = text(k, f::Memo);
    } catch (...) {
        memo.clear();
    }
    memo = MemoToRtf(TextAttachments(c, memo, kQueryOverview), c.on(opt::mSecret), c.on(opt::mBild),
                     MemoInput::EscapedRtf);
    // The longer ending must be tested first: it also ends in "\line ", and cutting just those 6
    // characters would leave the "\r\n" behind.
    if (memo.endsWith(kLine)) memo.chop(kLine.size());
    else if (memo.endsWith(QStringLiteral("\\line "))) memo.chop(6);
    QString result = memo;
    if (asLeadParagraph && !memo.isEmpty()) {
        if (c.on(opt::mVorlauffett)) result = QStringLiteral("{\\b ") + result + QStringLiteral("}");
        result = QStringLiteral("\\pard \\keepn\\widctlpar \\li1134\\widctlpar ") + result + QStringLiteral("\\par ");
    }
    if (notes) result = notes->SourceKeysToNotes(result);
    // Decided on the plain text, because the paragraph and bold codes added above would make even
    // a blank memo look filled.
    if (RtfFragmentToPlain(result).trimmed().isEmpty()) return QString();
    EndRtfBlock(result);
    return result;
}

QString KinshipText(PhraseContext& c, int previousPn, int pn, int secondPreviousPn) {
    if (!c.on(opt::mFolgeVerw) || pn <= 0) return QString();
    const bool restricted = c.on(opt::mbekVerw);
    // Sex of the persons before, read through the privacy filter: a hidden person gets no
    // kinship word, since the word would tell of it.
    if (!c.SetPerson(pn)) return QString();
    // The sex is read right after each SetPerson, since the next call replaces the current person.
    // Numbers of 0 or below mean that there is no such predecessor.
    const bool previousShown = previousPn > 0 && c.SetPerson(previousPn);
    const bool previousMale = previousShown && c.person().Geschl == QLatin1String("m");
    const bool secondShown = secondPreviousPn > 0 && c.SetPerson(secondPreviousPn);
    const bool secondMale = secondShown && c.person().Geschl == QLatin1String("m");
    // Puts the context back on pn before the words are looked up and for the caller.
    c.SetPerson(pn);

    QString a, b, cw;
    if (previousShown) {
        a = charts::GetKinshipText(c.database, previousPn, pn, 5, 5, false, restricted);
        b = charts::GetInLawKinshipText(c.database, previousPn, pn);
    }
    if (secondShown) cw = charts::GetKinshipText(c.database, secondPreviousPn, pn, 5, 5, false, restricted);

    if (restricted) {
        // The search is case-sensitive, so the fragments "ohn" and "ochter" match "Sohn" as well
        // as "Stiefsohn", whereas the full word "Sohn" does not match "Stiefsohn".
        const auto has = [](const QString& s, const char* w) { return s.contains(QString::fromUtf8(w)); };
        if ((has(a, "ohn") || has(a, "ochter")) && cw.toLower().contains(QStringLiteral("enkel"))) cw.clear();
        if (has(b, "hemann") && cw.toLower().contains(QStringLiteral("schwieger"))) cw.clear();
        // Must run before the next rule. With "Stiefsohn" to the predecessor and "Sohn" to the one
        // before, the step relation is dropped and "Sohn" survives. With "Bruder" and "Sohn" the
        // next rule keeps "Bruder" and drops the more distant word.
        if (has(a, "Stief") && (has(cw, "Sohn") || has(cw, "Tochter"))) a.clear();
        if (has(a, "Sohn") || has(a, "Tochter") || has(a, "Bruder") || has(a, "Schwester")) cw.clear();
    }

    QString words = a;
    if (!b.isEmpty()) words = words.isEmpty() ? b : words + QStringLiteral(", ") + b;
    // A hidden predecessor left both words empty, so no reference to that person is added. Any sex
    // other than "m" takes the feminine form.
    if (!words.isEmpty()) words += previousMale ? QStringLiteral(" des Vorgängers") : QStringLiteral(" der Vorgängerin");
    if (!cw.isEmpty()) {
        if (!words.isEmpty()) words += QStringLiteral(", ");
        // A "Sohn" of a man and "Enkel" of the man before him read "Sohn des Vorgängers, Enkel des
        // Vor-Vorgängers" when the restriction is off; with it on, the first rule drops "Enkel".
        words += cw + (secondMale ? QStringLiteral(" des Vor-Vorgängers") : QStringLiteral(" der Vor-Vorgängerin"));
    }
    return words;
}

QString KinshipHeading(PhraseContext& c, int previousPn, int pn, int secondPreviousPn) {
    QString words = KinshipText(c, previousPn, pn, secondPreviousPn);
    // Without words there is no paragraph at all, so the list shows no lone colon.
    if (words.isEmpty()) return QString();
    // The words are the program's own (with protected blanks), not data.
    words += QStringLiteral(":");
    if (c.on(opt::mVorlauffett)) words = QStringLiteral("{\\b ") + words + QStringLiteral("}");
    // The same paragraph form as the lead paragraph of QueryMemoText, so both line up above the
    // entry; a change to one should be made to the other.
    return QStringLiteral("\\pard \\keepn\\widctlpar \\li1134\\widctlpar ") + words + QStringLiteral("\\par ");
}

}  // namespace reports::entries
