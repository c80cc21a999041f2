/*
 * Turns the source references of report texts into RTF: source lists, pictures, biographical
 * notes, excursuses and an appendix of background topics, besides links to files and the content
 * of text files. The list methods walk SourceReferences, pick references by key prefix, event or
 * option, and fetch entries through the shared SourceNotes object. Pieces cut out of an entry get
 * their braces balanced before they are joined, so that a group left open cannot run into the next
 * piece. CollectBackgroundTopics fills BackgroundTopicList, which BackgroundTopicsAppendix later
 * prints, so it has to run first for all texts concerned.
 */
#include "reports/sources/sourcetexts.h"

#include "common/charsets.h"
#include "common/fileservices.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "commonwin/pictures.h"
#include "familydb/dboptions.h"
#include "lookup/reportlookup.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/filelinks.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QFile>
#include <QFileInfo>

namespace reports::sources {

namespace opt = reports::options;
using phrases::Esc;

namespace {

const QString kPar = QStringLiteral("\\par ");
// Matches only a paragraph mark that starts a new line of the RTF source, while kPar also finds
// marks within a line.
const QString kLinePar = QStringLiteral("\r\n\\par ");

// Everything up to and including the next "mark", `times` times (only while one is left).
void dropThrough(QString& text, const QString& mark, int times) {
    for (int i = 0; i < times; ++i) {
        const qsizetype at = text.indexOf(mark);
        // With fewer marks than asked for, the cuts made so far stand and the rest is kept.
        if (at < 0) return;
        text.remove(0, at + mark.size());
    }
}

// Breaks and paragraph marks go before the conversion, so that they cannot become line ends in the
// title; any the conversion still yields are removed after it.
QString plainTitle(QString t) {
    t.remove(QStringLiteral("\r\n"));
    t.remove(QStringLiteral("\\par "));
    t = RtfToPlainText(t);
    t.remove(u'\r');
    t.remove(u'\n');
    return t.trimmed();
}

}  // namespace

// The styles may be null: the pictorial, excursus and appendix texts then use a default
// ReportStyles.
SourceTexts::SourceTexts(SourceNotes& notes, const ReportStyles* styles) : notes_(notes), styles_(styles) {}

QString SourceTexts::readEntry(const QString& key, const QString& entry, bool square, bool* opened) {
    return notes_.ReadEntry(key, entry, square, opened);
}

// Fills four buckets in text order and joins them, so events come out as birth, marriage, death,
// then the rest. With nurDOC checked only source-file entries are listed, even those without an
// event sign; unchecked, entries and key words are listed, but only with an event sign.
QString SourceTexts::SourceListText(const QString& text) {
    const familydb::OptionSource& o = notes_.options();
    const int scope = o.number(opt::QTGrp);
    const bool shortTitle = scope == 1 && o.checked(opt::mKurzTit);
    QString buckets[4];  // birth, marriage, death, others
    QStringList written;
    for (const SourceRef& r : SourceReferences(text)) {
        if (r.eventKind == 0 && !o.checked(opt::nurDOC)) continue;
        const int bucket = r.eventKind == 1 ? 0 : r.eventKind == 2 ? 1 : r.eventKind == 3 ? 2 : 3;
        QString t;
        if (r.numeric && !IsSpecialSourceKey(r.key)) {
            // "(12)" and "[12]" are different entries of the key.
            const QString id = r.key + (r.squareBrackets ? u'[' : u'(') + r.entry;
            if (written.contains(id)) continue;
            // Noted before reading, so an entry whose file does not open is not tried again. A
            // source cited for two events appears only under the one cited first.
            written << id;
            bool opened = false;
            const QString entryText = readEntry(r.key, r.entry, r.squareBrackets, &opened);
            if (!opened) continue;
            t = Esc(r.key) + entryText;
            const QString close = r.squareBrackets ? QStringLiteral("]") : QStringLiteral(")");
            const qsizetype c = t.indexOf(close);
            // Puts a colon behind the entry marker: key AB with "(12) Title" becomes "AB(12):
            // Title". The short title below cuts at this colon.
            if (c >= 0) t.insert(c + 1, u':');
            if (t.contains(kPar)) {
                if (scope == 0) {
                    // Has to be looked up before the reduction, which deletes these marks. An
                    // entry with a single paragraph mark loses it there and gets one back at its
                    // end.
                    const qsizetype hadSecond = t.indexOf(kPar, t.indexOf(kPar) + kPar.size());
                    t = ReduceEntryParagraphs(t, 0);
                    if (hadSecond < 0) t += kPar;
                } else {
                    t = ReduceEntryParagraphs(t, 1) + kPar;
                }
            }
            if (shortTitle) {
                const qsizetype colon = t.indexOf(u':');
                // Drops key and marker: "AB(12): Title" gives "Title; ". Without a colon the
                // position is -1 and the whole text stays.
                t = t.mid(colon + 1);
                // Comes before the trimming, which would take the mark's final blank and make this
                // test fail.
                if (t.endsWith(kPar)) t.chop(kPar.size());
                t = t.trimmed() + QStringLiteral("; ");
            }
            t = BalanceBraces(t);
            RemoveRtfListNumbering(t);
        } else {
            if (o.checked(opt::nurDOC)) continue;
            // A key whose bracket holds a word is listed by the key alone.
            const QString word = r.keyWithWord ? r.key : r.word;
            // The location is not compared, so a word cited again with another page is left out.
            if (word.isEmpty() || written.contains(word)) continue;
            written << word;
            if (IsWebAddress(word)) {
                t = Esc(word) + kPar;
            } else if (shortTitle) {
                // Drops the leading slash and turns the others into commas: "/S._5/7" becomes
                // "S._5, 7".
                QString loc = r.location.mid(1);
                loc.replace(u'/', QStringLiteral(", "));
                t = notes_.SourceMeaning(word) + (loc.isEmpty() ? QString() : QStringLiteral(", ") + Esc(loc)) +
                    QStringLiteral("; ");
            } else {
                t = Esc(word) + QStringLiteral(": ") + notes_.SourceText(word, scope == 0) + kPar;
            }
            t = BalanceBraces(t);
        }
        buckets[bucket] += t;
    }
    QString result = buckets[0] + buckets[1] + buckets[2] + buckets[3];
    // Short titles run on in one line, so only they get a heading and a closing line break.
    if (!result.isEmpty() && shortTitle) result = QStringLiteral("{\\i Quellen: }") + result + QStringLiteral("\r\n\\line ");
    return result;
}

QString SourceTexts::PictorialSourcesText(const QString& text) {
    const qsizetype amp = text.indexOf(QStringLiteral(" &"));
    if (amp < 0) return QString();
    const familydb::OptionSource& o = notes_.options();
    const QString folder = o.text(opt::JPGEdit);
    QString block;
    // SourceReferences reads only behind a "$", so one is put before the part that follows " &".
    for (const SourceRef& r : SourceReferences(QStringLiteral("$ ") + text.mid(amp + 2))) {
        // Only plain key words with an event sign count as pictures here.
        if (r.numeric || r.keyWithWord || r.eventKind == 0) continue;
        const QString description = notes_.SourceText(r.word, true);
        const QString picture = folder.isEmpty() ? QString() : FindPictureFile(r.word, folder);
        // Without a picture folder or a matching file the source is left out, description
        // included.
        if (picture.isEmpty()) continue;
        ReportStyles styles = styles_ ? *styles_ : ReportStyles();
        block += PictureFieldOrLink(styles, PictureOptions{}, picture, QFileInfo(picture).fileName()) + QStringLiteral(" ") +
                 Esc(r.word) + QStringLiteral(": ") + description + QStringLiteral(" \\line ");
    }
    if (block.isEmpty()) return QString();
    return QStringLiteral("{\\i Bildhafte Quellen:}\r\n\\line ") + block + QStringLiteral("\r\n\\line ");
}

// Collects entries of B_ keys as biography and of X_ keys as research notes, either case, and
// prints the biography first. personName goes in without escaping, so it must already be valid
// RTF.
QString SourceTexts::BiographyText(const QString& text, int layoutKind, const QString& personName) {
    const familydb::OptionSource& o = notes_.options();
    QString bio, research;
    for (const SourceRef& r : SourceReferences(text)) {
        if (!r.numeric) continue;
        const QString k = r.key.left(2).toUpper();
        const bool isB = k == QStringLiteral("B_") && o.checked(opt::mBiog);
        const bool isX = k == QStringLiteral("X_") && o.checked(opt::mXDOC);
        if (!isB && !isX) continue;
        bool opened = false;
        QString t = readEntry(r.key, r.entry, r.squareBrackets, &opened);
        if (!opened) continue;
        // Cuts the entry's head up to the second line-starting mark; an entry with just one loses
        // the text before it.
        dropThrough(t, kLinePar, 2);
        t = RemoveXmlGroups(t);
        (isB ? bio : research) += t;
    }
    QString result;
    if (!bio.isEmpty()) {
        if (o.checked(opt::mZwiUeb))
            result += QStringLiteral("{\\i Biografische Notizen zu ") + personName + QStringLiteral("}\\par {") + bio + u'}';
        else
            result += bio;
    }
    if (!research.isEmpty()) result += QStringLiteral("{\\i Notizen zum Forschungsstand:}\\par ") + research;
    if (result.isEmpty()) return result;
    RemoveRtfListNumbering(result);
    result.replace(QStringLiteral("\\tab "), QStringLiteral("\t"));
    result = RtfListParagraphs(result, layoutKind);
    // Balanced before the outer braces are added, so that these enclose exactly this text.
    result = BalanceBraces(result);
    return QStringLiteral("{") + result + QStringLiteral("}");
}

QString SourceTexts::ExcursusText(const QString& text) {
    QString result;
    const QString h4 = styles_ ? styles_->heading4 : ReportStyles().heading4;
    const QString body = styles_ ? styles_->body : ReportStyles().body;
    for (const SourceRef& r : SourceReferences(text)) {
        if (!r.numeric || r.key.left(2).toUpper() != QStringLiteral("V_")) continue;
        bool opened = false;
        QString t = readEntry(r.key, r.entry, r.squareBrackets, &opened);
        if (!opened) continue;
        // Unlike in BiographyText, an entry with fewer than two marks is kept whole.
        if (t.count(kLinePar) >= 2) dropThrough(t, kLinePar, 2);
        RemoveRtfListNumbering(t);
        // Guarantees that the search below finds a title start.
        if (!t.contains(QStringLiteral("Exkurs:"))) t = QStringLiteral("Exkurs: ") + t;
        const qsizetype ex = t.indexOf(QStringLiteral("Exkurs:"));
        const qsizetype end = t.indexOf(kLinePar, ex);
        if (end >= 0) {
            QString title = t.mid(ex, end + kLinePar.size() - ex);
            // Uses the uncleaned title's length, so it must precede the removals below. "Exkurs:
            // Mill", a line-starting mark and "Text" become heading style, "Exkurs: Mill", body
            // style, "Text".
            t.remove(ex, title.size());
            title.remove(QStringLiteral("\r\n"));
            title.remove(QStringLiteral("\\par "));
            title = SimplifyRtf(title);
            t.insert(ex, h4 + title + body);
        }
        t = BalanceBraces(t);
        result += QStringLiteral("\r\n\\par \\pard {") + t + QStringLiteral("}");
    }
    // Slash tokens become notes only once the excursuses stand in their final order.
    return result.isEmpty() ? result : notes_.SourceKeysToNotes(result);
}

void SourceTexts::CollectBackgroundTopics(const QString& text) {
    if (!notes_.options().checked(opt::mVDOC) || !text.contains(QStringLiteral("V_"))) return;
    for (const SourceRef& r : SourceReferences(text)) {
        if (!r.numeric || r.key.left(2).toUpper() != QStringLiteral("V_")) continue;
        bool opened = false;
        const QString t = readEntry(r.key, r.entry, r.squareBrackets, &opened);
        if (!opened) continue;
        const QStringList parts = t.split(kPar);
        // The title is what follows the second paragraph mark; entries with fewer marks get an
        // empty title.
        QString title = parts.size() > 2 ? plainTitle(parts[2]) : QString();
        const qsizetype ex = title.indexOf(QStringLiteral("Exkurs:"));
        // Eight characters: the word, its colon and the blank behind it.
        if (ex >= 0) title.remove(ex, 8);
        title = title.trimmed();
        // The title stands first so that the list sorts by it; entry and key follow for reading
        // the topic again. An item already listed is not added twice.
        const QString item = title + QStringLiteral(" $") + r.entry + QStringLiteral(" §") + r.key;
        if (!BackgroundTopicList.contains(item)) BackgroundTopicList << item;
    }
}

QStringList SourceTexts::BackgroundTopicsAppendix() {
    QStringList lines;
    if (!notes_.options().checked(opt::mVDOC) || BackgroundTopicList.isEmpty()) return lines;
    const ReportStyles defaults;
    const ReportStyles& st = styles_ ? *styles_ : defaults;
    lines << QStringLiteral("\r\n\\par \\page\\pard");
    lines << st.heading1 + QStringLiteral("\\qc\\widctlpar {\\fs24 Hintergrundthemen}") + st.body + kPar;
    lines << QStringLiteral("\\qc\\widctlpar Mit => wird auf ein anderes Thema verwiesen.\\par \\pard ");
    QStringList sorted = BackgroundTopicList;
    // Compares character codes without regard to case, not by language rules, so a title beginning
    // with "Ö" comes after "Z". The copy leaves the collected list in its order.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& item : sorted) {
        // Searched from the end, since a title may contain these signs too. In "Mühle $12 §V_AB"
        // they stand at 5 and 9, which gives entry "12" and key "V_AB".
        const qsizetype d = item.lastIndexOf(QStringLiteral(" $"));
        const qsizetype s = item.lastIndexOf(QStringLiteral(" §"));
        if (d < 0 || s < d) continue;
        const QString entry = item.mid(d + 2, s - d - 2);
        const QString key = item.mid(s + 2);
        bool opened = false;
        QString t = readEntry(key, entry, false, &opened);
        // Skips the same two marks as the title search in CollectBackgroundTopics, so the text now
        // begins with the title.
        dropThrough(t, kPar, 2);
        RemoveRtfListNumbering(t);
        const qsizetype ex = t.indexOf(QStringLiteral("Exkurs: "));
        if (ex >= 0) t.remove(ex, 8);
        const qsizetype end = t.indexOf(kLinePar);
        if (end >= 0) {
            const QString title = plainTitle(t.left(end + kLinePar.size()));
            const QString rest = t.mid(end + kLinePar.size());
            // The title is plain text by now and needs escaping again. It is written twice, as
            // heading and as first line of the topic's text.
            lines << st.heading2 + QStringLiteral("\\qc\\widctlpar ") + Esc(title) + st.body;
            t = QStringLiteral("\\pard ") + Esc(title) + kPar + rest;
        }
        t = BalanceBraces(t);
        lines << notes_.SourceKeysToNotes(QStringLiteral("\r\n\\par \\pard {") + t + QStringLiteral("}"));
    }
    return lines;
}

QString SourceTexts::FileHyperlink(const QString& target, const QString& caption) {
    QString shown = caption.trimmed();
    if (shown.isEmpty()) shown = QFileInfo(target).fileName();
    QString t = target;
    // A backslash begins a control word in RTF, so the path is written with slashes.
    t.replace(u'\\', u'/');
    return RtfHyperlink(t, shown);
}

// Gives an empty string when the file cannot be opened, but "{}" for an empty file without
// caption.
QString SourceTexts::TextFileContent(const QString& file, const QString& caption) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QString text = DecodeUtf8OrCp1252(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A final line end leaves an empty last element: "a", "b" and a line end give two lines, not
    // three.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString r;
    for (const QString& l : lines) r += RtfDataText(l) + QStringLiteral("\\line ");
    // Six characters, the length of the line mark with its blank; the mark belongs between lines
    // only.
    if (r.endsWith(QStringLiteral("\\line "))) r.chop(6);
    if (!caption.isEmpty()) r = RtfDataText(caption) + QStringLiteral(":\\line ") + r;
    return QStringLiteral("{") + r + QStringLiteral("}");
}

QString SourceTexts::FileReferenceText(const QString& file, const QString& caption, const QString& folder) {
    // The qualified name is needed: unqualified, it would find this method and not the free
    // function. The settings are built per call, so a changed outputDir takes effect.
    return sources::FileReferenceText(FileLinkSettings::FromOptions(notes_.options(), styles_, notes_.outputDir), file,
                                      caption, folder);
}

}  // namespace reports::sources
