/*
 * Writes the sources of an import as numbered entries into RTF documents and puts the citations of
 * such entries into source lists and memos. A caller runs start() first, then one writing call per
 * source, and ends with finish() to keep the documents or discard() to delete them. Each writing
 * call takes its number from nextEntry(), which may switch to a further document, then flushes the
 * buffered lines of the entry before and writes a separator. The calls share the open flag, the
 * two counters, the pending lines and the list of files.
 */
#include "exchange/gedcom/rtfsources.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/media.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/attachments.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/sourcefile.h"
#include "settings/optionids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exchange::gedcom {

namespace f = familydb::fields;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPar = QStringLiteral("\\par ");
const QString kDashes = QString(72, u'-');
// The kind of report file a source document is.
constexpr int kSourceDocumentKind = 14;
// Room of a key in the source table.
constexpr int kKeyLength = 20;

// Position of `key` as a whole word directly before "(" in `text` from `from` on; -1 when
// none. A word starts after a blank, "$", "," or ";" or at the text's start.
qsizetype keyBeforeBracket(const QString& text, const QString& key, qsizetype from) {
    // A hit in the middle of a longer word, such as "Qu1_DOC(" within "AltQu1_DOC(3)", is passed
    // over and the search goes on one character later, so a whole word further on is still found.
    // A line feed counts as a word start too.
    const QString probe = key + u'(';
    for (qsizetype at = text.indexOf(probe, from); at >= 0; at = text.indexOf(probe, at + 1)) {
        if (at == 0) return at;
        const QChar before = text.at(at - 1);
        if (before == u' ' || before == u'$' || before == u',' || before == u';' || before == u'\n') return at;
    }
    return -1;
}

// The bracket after `key` at `at` gets `item` (after a "," unless it is empty), unless the
// bracket holds it already.
QString addToBracket(const QString& text, qsizetype at, const QString& key, const QString& item) {
    const qsizetype open = at + key.size();
    // Without a closing bracket the text comes back unchanged. The items are compared whole after
    // the split, so "*3" is not taken as held when the bracket has "*30". With "$ Qu1_DOC(*3)" and
    // "+7", inner is "*3" and ",+7" goes in before the ")".
    const qsizetype close = text.indexOf(u')', open);
    if (close < 0) return text;
    const QString inner = text.mid(open + 1, close - open - 1);
    if (inner.split(u',').contains(item)) return text;
    QString out = text;
    out.insert(close, inner.isEmpty() ? item : u',' + item);
    return out;
}

// A file name the source look-up can take as a key: letters, digits and "_", a letter first,
// short enough for the source table.
bool usableAsKey(const QString& name) {
    return !name.isEmpty() && name.size() <= kKeyLength && name.at(0).isLetter() && !name.contains(u'@') &&
           reports::TitleToFileStem(name) == name && reports::sources::IsSafeSourceKey(name);
}

}  // namespace

QString SourceEntrySign(QChar c) {
    switch (c.unicode()) {
    case 'a':
    case 'b':
    case '*': return QStringLiteral("*");
    case 'c':
    case 'd':
    case '+': return QStringLiteral("+");
    case 'g':
    case 'p':
    case '^': return QStringLiteral("^");
    case 'e':
    case 'o': return QStringLiteral("oo");
    default: return QString();
    }
}

QString AddSourceEntryToList(const QString& list, QChar targetOrSign, const QString& key, int entry) {
    QString out = list;
    if (!out.contains(u'$')) out += u'$';
    // A character without a sign gives the bare number. From an empty list, target "b" and entry 3
    // give "$ Qu1_DOC(*3)"; target "d" and entry 7 then make it "$ Qu1_DOC(*3,+7)". The search
    // starts at the "$", so a like word in front of it is not taken for the citation.
    const QString item = SourceEntrySign(targetOrSign) + QString::number(entry);
    const qsizetype at = keyBeforeBracket(out, key, out.indexOf(u'$'));
    if (at < 0) return (out + u' ' + key + u'(' + item + u')').trimmed();
    return addToBracket(out, at, key, item).trimmed();
}

QString AddSourceToMemoToken(const QString& memo, const QString& documentKey, const QString& key,
                             const QString& sign) {
    const qsizetype nl = memo.indexOf(kCrLf);
    const QString first = nl < 0 ? memo : memo.left(nl);
    const QString rest = nl < 0 ? QString() : memo.mid(nl + 2);
    QString token;
    QString firstRest = first;
    bool hasToken = false;
    // The token ends at the second "/" of the first line. A line that has just the one "/" at its
    // start holds no token and stays text.
    if (first.startsWith(u'/')) {
        const qsizetype close = first.indexOf(u'/', 1);
        if (close > 0) {
            token = first.mid(1, close - 1);
            firstRest = first.mid(close + 1);
            hasToken = true;
        }
    }
    const QString item = sign + key;
    if (!documentKey.isEmpty()) {
        const qsizetype at = hasToken ? keyBeforeBracket(token, documentKey, 0) : -1;
        if (at >= 0) token = addToBracket(token, at, documentKey, item);
        else token = (token + u' ' + documentKey + u'(' + item + u')').trimmed();
    } else if (!token.split(u' ').contains(item)) {
        token = (token + u' ' + item).trimmed();
    }
    // The token gets a line of its own: "/Qu1/ Text" with document "Qu1_DOC", sign "oo" and key
    // "5" becomes "/Qu1 Qu1_DOC(oo5)/" with "Text" on the next line. A line break after the first
    // line is kept even when nothing follows it.
    QStringList lines{u'/' + token.trimmed() + u'/'};
    if (!firstRest.trimmed().isEmpty()) lines << firstRest.trimmed();
    if (!rest.isEmpty() || nl >= 0) lines << rest;
    return lines.join(kCrLf);
}

// ---------------------------------------------------------------- documents

RtfSourceDocuments::RtfSourceDocuments(familydb::FamilyDatabase& db, reports::ReportOutput& out, db::Table& quellen)
    : db_(db), out_(out), quellen_(quellen) {
    // Both are remembered before the folder is changed: the file name goes to every
    // CloseAppendixFile call, the folder is put back by the destructor.
    previousOutput_ = out_.OutputFileName();
    previousOutputDir_ = out_.OutputDir;
    // The documents are proposed in the document folder: the source look-up of the person
    // page searches "Qu1_DOC.rtf" there.
    QString folder = familydb::media::MediaFolderOrDatabase(db_.options().text(settings::options::DocEdit),
                                                            db_.state().DatabaseDir);
    // Paths are built by plain joining of folder and file name, so the folder has to end in "/".
    if (!folder.endsWith(u'/')) folder += u'/';
    out_.OutputDir = folder;
}

RtfSourceDocuments::~RtfSourceDocuments() {
    // A document still open here means that finish() was not reached, for instance after an
    // exception, and the run's files are deleted. After finish() the flag is down and they stay.
    if (open_) discard();
    out_.OutputDir = previousOutputDir_;
}

bool RtfSourceDocuments::start() {
    if (open_) {
        // The pending lines belong to the last entry of the current document; written after the
        // close they would land in the next one.
        writePending();
        out_.write(kCrLf + kPar + kDashes + kPar);
        out_.CloseAppendixFile(true, previousOutput_);
        open_ = false;
        if (db_.options().checked(familydb::options::MusikBox)) ui::interaction().beep();
    }
    ++documentCounter_;
    return openDocument();
}

bool RtfSourceDocuments::openDocument() {
    ui::Interaction& user = ui::interaction();
    for (;;) {
        // A document of an earlier import keeps its entries: its name is not proposed again.
        while (QFileInfo::exists(out_.OutputDir + QStringLiteral("Qu") + QString::number(documentCounter_) +
                                 QStringLiteral("_DOC.rtf")))
            ++documentCounter_;
        out_.OpenReportFile(QStringLiteral("Qu") + QString::number(documentCounter_), kSourceDocumentKind);
        // Any other kind after the call means that no source document is open; open_ is still
        // false then, and later writing calls answer -1.
        if (out_.OpenReportKind() != kSourceDocumentKind) return false;
        const QString path = out_.OutputFileName();
        const QString name = QFileInfo(path).completeBaseName();
        if (!usableAsKey(name)) {
            // The file's name is the key persons cite it by: blanks, brackets or a long name
            // would break their source lists.
            out_.CloseAppendixFile(false, previousOutput_);
            if (!files_.contains(path)) QFile::remove(path);
            user.showMessage(int(ui::MessageKind::Warning),
                             QStringLiteral("Der Dateiname\r\n\r\n") + name +
                                 QStringLiteral("\r\n\r\nkann nicht als Quellenkürzel dienen (nur Buchstaben, Ziffern "
                                                "und _, höchstens 20 Zeichen, ein Buchstabe zuerst)."));
            continue;
        }
        stem_ = name;
        files_ << path;
        open_ = true;
        quellen_.setIndexName(QString());
        // A row that already has this key is reused. When post() fails, the new row is withdrawn
        // and the document is used all the same.
        if (!quellen_.findKey({stem_})) {
            quellen_.append();
            quellen_.setValue(f::Abk, stem_);
            quellen_.setValue(f::Bedeutung, QStringLiteral("Dokumentendatei"));
            try {
                quellen_.post();
            } catch (const db::DbError&) {
                quellen_.cancel();
            }
        }
        return true;
    }
}

int RtfSourceDocuments::nextEntry() {
    if (!open_) return -1;
    ++entryCounter_;
    // Entry 301 gives 300 % 300 = 0 and starts the second document, entry 601 the third. Entry 1
    // would give 0 as well and is excluded, because the caller's own start() has opened the first
    // document.
    if (entryCounter_ > 1 && (entryCounter_ - 1) % EntriesPerDocument == 0 && !start()) return -1;
    return entryCounter_;
}

void RtfSourceDocuments::writePending() {
    if (pendingLines_.isEmpty()) return;
    QStringList rtf;
    for (const QString& line : std::as_const(pendingLines_)) rtf << reports::RtfDataText(line);
    out_.write(rtf.join(kPar));
    pendingLines_.clear();
}

void RtfSourceDocuments::writeSeparator() { out_.write(kPar + kDashes + kCrLf + kPar); }

int RtfSourceDocuments::writeSourceRecord(const QString& heading, const QString& body) {
    // nextEntry() has to come before writePending(): at entry 301 it closes the full document, and
    // start() writes the pending lines of entry 300 there first. Within a document the call below
    // writes them.
    const int n = nextEntry();
    if (n < 0) return -1;
    writePending();
    writeSeparator();
    QString h = heading;
    h.replace(kCrLf, QStringLiteral("  "));
    out_.write(u'(' + QString::number(n) + QStringLiteral(") ") + reports::RtfDataText(h) + kPar + kPar + kPar);
    QString rtf;
    if (body.contains(QLatin1String("~~"))) {
        // The attachments as the reports show them: pictures and texts found in the media
        // folders only, by their file names.
        if (!phrases_) phrases_ = std::make_unique<reports::phrases::PhraseContext>(db_, out_.options(), &out_);
        // The phrase context is made at the first text with "~~" and kept for the later ones. The
        // expanded text is handed on marked as EscapedRtf, unlike the plain body below.
        const QString memo = reports::entries::TextAttachments(*phrases_, body, 5);
        rtf = MemoToRtf(memo, false, true, MemoInput::EscapedRtf);
    } else {
        rtf = MemoToRtf(body, false, true);
    }
    // The next separator or closing line brings its own paragraph break, so the trailing line of
    // the text is taken off.
    StripTrailingLine(rtf);
    out_.writeLine(rtf);
    return n;
}

int RtfSourceDocuments::writeCitationEntry(const QString& heading, const QString& eventWord,
                                           const QString& ownerLine) {
    const int n = nextEntry();
    if (n < 0) return -1;
    writePending();
    writeSeparator();
    QString h = heading.trimmed();
    // One closing mark is dropped: "Kirchenbuch Köln," loses its comma, while "usw.:" keeps the
    // full stop.
    if (h.endsWith(u',') || h.endsWith(u'.') || h.endsWith(u':') || h.endsWith(u';')) h.chop(1);
    const QString number = QString::number(n);
    out_.writeLine(u'(' + number + QStringLiteral(") ") + reports::RtfDataText(h) + kPar);
    // `eventWord` is written as it is and must already be fit for RTF; the owner line is
    // converted. The extra blanks after the word match the digits of the number, two for entry 12.
    out_.write(QStringLiteral("    ") + eventWord + QStringLiteral("  ") + QString(number.size(), u' ') +
               reports::RtfDataText(ownerLine) + kPar + kCrLf + kPar);
    return n;
}

void RtfSourceDocuments::addPendingLine(const QString& line, bool join) {
    if (!open_ || line.trimmed().isEmpty()) return;
    // Lines are held back because a later call may still extend the last one: "Kirchen" and a
    // joined "buch" give "Kirchenbuch". The text is not trimmed, so blanks at the seam survive. A
    // join with nothing pending begins a new line.
    if (join && !pendingLines_.isEmpty()) pendingLines_.last() += line;
    else pendingLines_ << line;
}

void RtfSourceDocuments::finish() {
    if (!open_) return;
    writePending();
    out_.write(kPar + kDashes + kPar);
    out_.CloseAppendixFile(true, previousOutput_);
    open_ = false;
}

void RtfSourceDocuments::discard() {
    // Closed before the removal, since an open file cannot be deleted on every platform. Documents
    // finished earlier in the run are in files_ too and go as well, even when none is open now.
    if (open_) out_.CloseAppendixFile(false, previousOutput_);
    open_ = false;
    pendingLines_.clear();
    for (const QString& path : std::as_const(files_)) QFile::remove(path);
    files_.clear();
}

}  // namespace exchange::gedcom
