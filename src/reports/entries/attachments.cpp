/*
 * Replaces the "~~" links of a memo in one scan and later writes the picture albums which that
 * scan noted. TextAttachments takes each link out of the text, leaves a one-character placeholder
 * where something is to be printed, and puts the finished RTF pieces in after the memo's own text
 * is escaped. AlbumReference adds to the report's AlbumList; WritePictureAlbums reads and empties
 * that list, so it has to run after the texts that refer to albums. PictureListBlock turns one
 * list file into picture paragraphs for the album file, with the same picture options that the
 * memo pictures get.
 */
#include "reports/entries/attachments.h"

#include "common/charclasses.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "commonwin/pictures.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "familydb/media.h"
#include "familydb/picturelists.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/filelinks.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QFileInfo>

namespace reports::entries {

namespace opt = reports::options;
namespace sopt = settings::options;
using familydb::media::MediaExtensions;
using phrases::PhraseContext;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLine = QStringLiteral("\r\n\\line ");
const QString kPageBreak = QStringLiteral("\r\n\\par \\page\\pard");
// Joins caption and file name in an AlbumList entry. The caption stands first, so a plain sort of
// the list orders the albums by caption, and WritePictureAlbums splits the entry at this mark
// again.
const QString kAlbumSeparator = QStringLiteral(" \u00A7\u00A7 ");
// Stands in the text for an inserted piece of RTF until the memo text around it is escaped;
// a noncharacter, so no memo holds it (any that came in is removed first).
const QChar kInserted(0xFDEF);

// The report's styles, or the defaults of an RTF run without report.
ReportStyles& stylesOf(PhraseContext& c) {
    // One object for the whole run, handed out by non-const reference: whatever a caller changes
    // in it stays changed for later calls without a report.
    static ReportStyles fallback;
    return c.report ? c.report->styles : fallback;
}

QString outputDirOf(const PhraseContext& c) { return c.report ? c.report->OutputDir : QString(); }

sources::FileLinkSettings linkSettings(PhraseContext& c) {
    return sources::FileLinkSettings::FromOptions(c.options, &stylesOf(c), outputDirOf(c));
}

PictureOptions pictureOptions(PhraseContext& c) {
    PictureOptions o;
    o.numberedCaptions = c.on(opt::mBilder);
    o.copyMedia = c.on(opt::mMedFilesRTF);
    o.outputDir = outputDirOf(c);
    return o;
}

// The extension lists of the program, or, before the program has built them, the formats
// of the installed image readers and the audio and video lists the program uses.
MediaExtensions extensions() {
    // Each list is replaced on its own: a program that has set its picture formats but no audio
    // formats keeps the former and gets only the latter from here.
    MediaExtensions e = MediaExtensions::program();
    if (e.picture.isEmpty()) e.picture = familydb::pictures::allPictureExtensions();
    if (e.audio.isEmpty())
        e.audio = {QStringLiteral(".wav"), QStringLiteral(".wma"), QStringLiteral(".mp3"),
                   QStringLiteral(".mid"), QStringLiteral(".rmi"), QStringLiteral(".aif")};
    if (e.video.isEmpty())
        e.video = {QStringLiteral(".avi"), QStringLiteral(".wmv"), QStringLiteral(".mpg"),
                   QStringLiteral(".mpeg"), QStringLiteral(".mov")};
    return e;
}

QString folderOption(PhraseContext& c, const QString& id) {
    return familydb::media::MediaFolderOrDatabase(c.text(id), c.database.state().DatabaseDir);
}

familydb::media::MediaFolders mediaFolders(PhraseContext& c) {
    // Filled by position, so the order of the options has to follow the order of the members of
    // MediaFolders.
    return {folderOption(c, sopt::JPGEdit), folderOption(c, sopt::WAVEdit), folderOption(c, sopt::AVIEdit),
            folderOption(c, sopt::DocEdit)};
}

// The lower-case extension with its point ("" without one).
QString extensionOf(const QString& token) {
    // The last point counts: "a.b.JPG" gives ".jpg". A name that ends in a point gives ".", which
    // is why the document test in TextAttachments excludes that value as well as the empty one.
    const qsizetype dot = token.lastIndexOf(u'.');
    return dot < 0 ? QString() : token.mid(dot).toLower();
}

bool isBlank(QChar ch) { return ch == u' '; }

// The characters of the link as typed after "~~", up to the next blank or line end.
QString typedRun(const QString& text, qsizetype from) {
    // The folder test in TextAttachments looks at this run and not at the token, so a slash or
    // ".." is noticed wherever TildeTokenAt ends the name.
    qsizetype e = from;
    while (e < text.size() && !textclass::isTrimmable(text[e])) ++e;
    return text.mid(from, e - from);
}

}  // namespace

void CloseUpLineBreak(PhraseContext& c, QString& text, int p) {
    if (p <= 0) return;
    // 0-based: the first character after the removed link is at p - 1; q is the last
    // character before the blanks in front of it.
    qsizetype q = qMin<qsizetype>(p - 1, text.size()) - 1;
    while (q >= 0 && isBlank(text[q])) --q;
    // Blanks go only together with a line break; without one behind them they stay. A link on its
    // own line shows the normal case: "ab", CR LF, CR LF, "cd" with p = 5 gives q = 3 and i = 4,
    // the second pair is removed, and "cd" follows directly on the next line. After a kept link
    // the placeholder stands at p - 1 and stops the search, so its line break remains.
    qsizetype i = q + 1;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i < text.size() && (text[i] == u'\r' || text[i] == u'\n')) {
        // A CR LF pair goes as one line break; a lone CR or LF alone.
        const qsizetype end = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? i + 2 : i + 1;
        text.remove(q + 1, end - (q + 1));
    }
    const QString blank = c.protectedBlank();
    if (!c.on(opt::mBild) && (text == blank + kCrLf || text == blank + kCrLf + u' '))
        text.clear();
}

QString AlbumReference(PhraseContext& c, const QString& file, const QString& caption) {
    const ReportStyles& styles = stylesOf(c);
    if (!styles.rtf()) {
        const sources::FileLinkSettings s = linkSettings(c);
        const QString folder = familydb::media::MediaDirForFile(file, extensions(), mediaFolders(c));
        return sources::FileReferenceText(s, file, caption, folder);
    }
    const bool picturesPrinted = c.on(opt::mBild) || c.number(sopt::BildGrp) != 0;
    // A list whose name contains "_.", such as "BL_x_.txt", gets no reference and is not noted for
    // the album file either.
    if (file.contains(QLatin1String("_.")) || !c.on(opt::mAlbBilderRTF) || !picturesPrinted) return QString();
    // The figure number is a SEQ field with an empty result: the word processor counts it when it
    // updates its fields, so no number is kept here.
    const QString number = c.on(opt::mBilder)
                               ? QStringLiteral("{\\i {Abb. }{\\field{\\*\\fldinst {SEQ Abb. \\\\* ARABIC }}{\\fldrslt }}}: ")
                               : QString();
    // The same caption and file are noted once however many memos refer to them, but one file
    // under two captions makes two albums. Without a report the reference is still returned and
    // nothing is noted.
    if (c.report) {
        const QString entry = caption + kAlbumSeparator + file;
        if (!c.report->AlbumList.contains(entry)) c.report->AlbumList << entry;
    }
    return QStringLiteral("\\par ") + number + QStringLiteral("Siehe Album {\\i ") + caption + QStringLiteral("}\\par ");
}

QString TextAttachments(PhraseContext& c, const QString& memo, int overviewKind, MemoInput input) {
    Q_UNUSED(overviewKind);  // the picture overview is collected in HTML runs only
    const bool plain = input == MemoInput::PlainText;
    QString text = RemoveMarkedPassages(memo);
    text.remove(kInserted);
    QStringList inserted;
    const MediaExtensions ext = extensions();
    const ReportStyles& styles = stylesOf(c);
    const sources::FileLinkSettings links = linkSettings(c);
    // Captions end up in the inserted pieces, which the escaping of the whole text further down
    // does not reach. Those from a plain memo are therefore escaped here, while those from an RTF
    // source are RTF already and would be spoilt by a second escape.
    const auto rtfOf = [plain](const QString& s) { return plain ? EscapeRtfText(s) : s; };

    qsizetype at;
    // Searching from the start each time is enough: every round takes at least the two tildes out,
    // and the pieces wait in `inserted`, so a "~~" inside a finished piece is not taken for a
    // link.
    while ((at = text.indexOf(QLatin1String("~~"))) >= 0) {
        // The memo routines count from 1. In "ab~~x.jpg" `at` is 2 and p is 3, so the name starts
        // at p + 2 = 5.
        const int p = int(at) + 1;
        const QString run = typedRun(text, at + 2);
        const QString token = TildeTokenAt(text, p + 2);
        const bool web = IsWebAddress(token);
        // Web addresses are exempt because slashes belong to them. For a refused link only the
        // tildes go, which also keeps the loop from finding it again.
        if (!web && (run.contains(u'/') || run.contains(u'\\') || run.contains(QLatin1String("..")))) {
            // A link naming a folder is refused: the name stays as typed, nothing is opened.
            text.remove(at, 2);
            continue;
        }
        // The token has to go before the caption is taken, since TakePictureCaption looks at
        // position p, where the caption stands only once the name in front of it is gone.
        text.remove(at, 2 + token.size());
        const QString caption = TakePictureCaption(p, text);
        const QString extension = extensionOf(token);
        const bool safeName = sources::IsSafeMemoFileName(token);
        QString piece;
        bool keep = false;
        if (web && c.on(sopt::mMemoWWW)) {
            // Only http, https, mailto and "www." names become links; the rest shows as text.
            piece = sources::IsLinkableAddress(token) ? RtfHyperlink(token, caption) : rtfOf(caption.isEmpty() ? token : caption);
            keep = true;
        } else if (c.on(opt::mBild) && !web && familydb::media::HasExtensionIn(token, ext.picture)) {
            const QString folder = folderOption(c, sopt::JPGEdit);
            // A refused or missing file leaves `found` empty, but the paragraph is made all the
            // same and receives the name from the memo; the link counts as kept.
            const QString found = safeName ? familydb::media::FindMediaFile(token, folder) : QString();
            piece = PictureParagraph(stylesOf(c), pictureOptions(c), found, token, rtfOf(caption));
            if (!styles.rtf()) piece += QStringLiteral("#EoP#") + kLine;
            keep = true;
        } else if (c.on(opt::mBild) && token.startsWith(QLatin1String("BL_")) && extension == QLatin1String(".txt")) {
            piece = safeName ? AlbumReference(c, token, rtfOf(caption)) : QString();
            // AlbumReference may return nothing, for instance with albums switched off. The link
            // then counts as dropped, and its line is closed up below.
            keep = !piece.isEmpty();
        } else {
            const bool clip = c.on(opt::mMemoAV) && (familydb::media::HasExtensionIn(token, ext.audio) ||
                                                     familydb::media::HasExtensionIn(token, ext.video));
            const bool document = c.on(sopt::mMemoDoK) && !extension.isEmpty() && extension != QLatin1String(".");
            // Pictures and picture lists reach this branch when mBild is off. They need their own
            // exclusion: with mMemoDoK on, "photo.jpg" has an extension and would otherwise be
            // printed as a document reference.
            const bool dropped = (!clip && !document) || familydb::media::HasExtensionIn(token, ext.picture) ||
                                 token.contains(QLatin1String("BL_"));
            if (!dropped && !token.isEmpty()) {
                const QString folder =
                    web ? QString() : familydb::media::MediaDirForFile(token, ext, mediaFolders(c));
                const QString link = sources::FileReferenceText(links, token, rtfOf(caption), folder);
                // Without a caption the name stands in the italic part, so the reference reads.
                const QString shown = rtfOf(caption.isEmpty() ? token : caption);
                piece = styles.rtf() ? QStringLiteral("Siehe auch {\\i ") + shown + QStringLiteral(" (") + link +
                                           QStringLiteral(") }")
                                     : link;
                keep = true;
            }
        }
        // The placeholder has to be in the text before CloseUpLineBreak runs, because only its
        // presence tells that routine to leave the line break alone.
        if (keep) {
            text.insert(at, kInserted);
            inserted << piece;
        }
        CloseUpLineBreak(c, text, p);
    }

    // The memo's own text is escaped now; the inserted pieces are RTF already.
    if (plain) text = EscapeRtfText(text);
    QString result;
    result.reserve(text.size());
    // Placeholders and pieces are matched by order alone: links are handled from left to right, so
    // the nth placeholder belongs to the nth piece. This relies on EscapeRtfText letting kInserted
    // through unchanged.
    qsizetype next = 0;
    for (QChar ch : text) {
        if (ch == kInserted && next < inserted.size())
            result += inserted[next++];
        else
            result += ch;
    }
    // The order matters: a second blank after a line command is removed first, because the next
    // search expects exactly one. A line command with two blanks followed by another line command
    // thus shrinks to a single one.
    ReplaceAll(result, QStringLiteral("\r\n\\line  "), QStringLiteral("\r\n\\line "));
    ReplaceAll(result, QStringLiteral("\r\n\\line \r\n\\line "), QStringLiteral("\r\n\\line "));
    ReplaceAll(result, QStringLiteral("\\line\\line"), QStringLiteral("\\line"));
    StripTrailingLine(result);
    return result;
}

QString PictureListBlock(PhraseContext& c, const QString& listFile, const QString& title, bool asHeading,
                         sources::SourceNotes* notes) {
    const QString docFolder = folderOption(c, sopt::DocEdit);
    const QString found =
        sources::IsSafeMemoFileName(listFile) ? familydb::media::FindMediaFile(listFile, docFolder) : QString();
    QStringList lines;
    if (found.isEmpty() || !familydb::pictures::ReadPictureListFile(found, lines)) {
        ui::interaction().showMessage(1, QStringLiteral("Datei ") + listFile + QStringLiteral(" ist nicht vorhanden."));
        return QString();
    }
    // A list file with nothing but blank lines gives an empty text, so no title is printed without
    // pictures under it.
    bool any = false;
    for (const QString& l : lines) any = any || !l.trimmed().isEmpty();
    if (!any) return QString();
    ReportStyles& styles = stylesOf(c);
    const QString shownTitle = title.isEmpty() ? QStringLiteral("Weitere Bilder") : title;
    QString result = asHeading ? styles.heading2 + QStringLiteral("\\qc\\widctlpar ") + shownTitle + styles.body
                               : QStringLiteral("\\par \\pard\\plain \\qc\\keepn\\widctlpar \\b\\f5") + styles.sizeBody +
                                     QStringLiteral("\\lang1031 ") + shownTitle + styles.body + QStringLiteral("\\par ");
    const QString pictureFolder = folderOption(c, sopt::JPGEdit);
    const PictureOptions pictures = pictureOptions(c);
    for (const QString& line : lines) {
        const QString name = line.trimmed();
        if (name.isEmpty()) continue;
        // A name that is not found still gets its paragraph, with an empty path and the name from
        // the list; it only goes without a caption.
        const QString picture = familydb::media::FindMediaFile(name, pictureFolder);
        QString caption;
        if (c.on(sopt::mBldKomm) && !picture.isEmpty()) {
            // Escaping comes before the source keys are turned into notes; the other way round,
            // the RTF of the notes would be escaped like text.
            caption = EscapeRtfText(ReadJpegComment(picture));
            if (notes) caption = notes->SourceKeysToNotes(caption);
        }
        result += PictureParagraph(styles, pictures, picture, name, caption);
    }
    return result;
}

void WritePictureAlbums(ReportOutput& report, familydb::FamilyDatabase& db, const QString& reportFileName,
                        sources::SourceNotes* notes) {
    if (report.AlbumList.isEmpty()) return;
    const familydb::OptionSource& options = report.options();
    if (!options.checked(opt::mAlbBilderRTF)) {
        report.AlbumList.clear();
        return;
    }
    report.OpenReportFile(ReportBaseName(reportFileName), 38);
    // The open report kind is the test for success. On failure the AlbumList keeps its entries and
    // no line is written.
    if (report.OpenReportKind() != 38) return;

    QStringList albums = report.AlbumList;
    albums.sort();
    constexpr int kMaxAlbums = 30;
    const int total = int(albums.size());
    // With 35 albums the first 30 in sort order are written, and the notice below names both
    // numbers.
    const int written = qMin(total, kMaxAlbums);

    familydb::WaitCursorGuard cursor;
    if (report.statusText) report.statusText(QStringLiteral("Bilder-Alben werden erstellt"));
    ReportStyles& styles = report.styles;
    // The break separates this part from an appendix begun earlier; the flag is then set so that a
    // later part can do the same.
    if (report.AppendixStarted) report.writeLine(kPageBreak);
    report.AppendixStarted = true;
    report.writeLine(styles.title + QStringLiteral("\\qc\\widctlpar ") +
                     (total == 1 ? QStringLiteral("Bilder-Album") : QStringLiteral("Bilder-Alben")) + styles.body +
                     QStringLiteral("\\par \\par "));
    if (total > written)
        report.writeLine(QStringLiteral("\\pard\\qc\\widctlpar Es werden nur ") + QString::number(written) +
                         QStringLiteral(" von ") + QString::number(total) +
                         QStringLiteral(" Alben ausgegeben.\\par \\pard "));
    if (options.checked(sopt::mStrInh)) report.WriteTocField(1);
    report.ClearRegisters();
    styles.htmlMode = -1;
    if (notes && options.checked(opt::mDOC) && options.number(opt::QuGrp) != 0) notes->StartEndnoteTable();

    // A context of its own, tied to the report, so that PictureListBlock works with the report's
    // styles and output folder instead of the fallback.
    PhraseContext c(db, options, &report);
    for (int i = 0; i < written; ++i) {
        if (i > 0) report.writeLine(kPageBreak);
        const qsizetype sep = albums[i].indexOf(kAlbumSeparator);
        const QString caption = albums[i].left(sep).trimmed();
        const QString file = albums[i].mid(sep + kAlbumSeparator.size());
        QString block = PictureListBlock(c, file, caption, true, notes);
        // A bare CR LF has no meaning in RTF, so the breaks left in the block become paragraph
        // ends before it is written.
        block.replace(kCrLf, QStringLiteral("\\par "));
        report.writeLine(block);
    }
    report.WriteTocField(2);
    // Emptied once everything is written, so a second call returns at its first line.
    report.AlbumList.clear();
    report.PlaceChapterWritten = true;
    report.CloseReportFile(true);
}

}  // namespace reports::entries
