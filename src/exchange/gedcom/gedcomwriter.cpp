#include "exchange/gedcom/gedcomwriter.h"
#include "exchange/gedcom/sharedroutines.h"

#include "common/fileservices.h"
#include "common/memomarkup.h"
#include "exchange/gedcom/exportwriter.h"
#include "familydb/unionkinds.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/personcircle.h"
#include "lookup/reportlookup.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"
#include "reports/sources/gedcomsources.h"
#include "reports/sources/sourceoptions.h"
#include "settings/contactpreset.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <utility>

namespace exchange::gedcom {

QString GedcomMediaFolder(const QString& fileName) {
    const QFileInfo fi(fileName);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("-Dateien");
}

ExportWriter::ExportWriter(familydb::FamilyDatabase& db_, const familydb::OptionSource& options_,
                           familydb::PersonCircle& circle_, const QString& fileName_, const GedcomExportOptions& o_)
    : db(db_), options(options_), circle(circle_), fileName(fileName_), o(o_), file_(fileName_) {
    if (o.vorname.isEmpty() && o.nachname.isEmpty())
        TakeResearcherContact(options, o);
    familydb::EnsureUnionKinds();  // the TYPE lines of the unions' kinds, with or without a window
}

ExportWriter::~ExportWriter() = default;

namespace {

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// A GEDCOM line holds no control characters: a tab becomes a blank, a line break a blank
// (it would start a line of its own), NUL and the rest are left out.
QString withoutControls(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        if (!isControl(c)) out.append(c);
        else if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) out.append(QLatin1Char(' '));
    }
    return out;
}

enum class LineChars { Ascii, Wide, Control };

// Copies the plain ASCII characters of a line part to `out` and says whether it held only
// those; it stops at the first other character.
LineChars narrowInto(char*& out, QStringView part) {
    const char16_t* in = part.utf16();
    const char16_t* const stop = in + part.size();
#if defined(__SSE2__)
    // Eight characters at a time while all of them are printable ASCII (0x20 to 0x7E); the
    // block that holds another one is looked at one by one below. (Compared as signed
    // numbers with the sign bit turned over: the same order as unsigned.)
    const __m128i flip = _mm_set1_epi16(short(0x8000));
    const __m128i low = _mm_set1_epi16(short(0x8020 - 1)), high = _mm_set1_epi16(short(0x807E + 1));
    while (stop - in >= 8) {
        const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), flip);
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(v, low), _mm_cmplt_epi16(v, high));
        if (_mm_movemask_epi8(printable) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(_mm_xor_si128(v, flip), _mm_setzero_si128()));
        out += 8;
        in += 8;
    }
#endif
    for (const QChar c : QStringView(in, stop)) {
        const char16_t u = c.unicode();
        if (isControl(c))
            return LineChars::Control;
        if (u >= 0x80)
            return LineChars::Wide;
        *out++ = char(u);
    }
    return LineChars::Ascii;
}

}  // namespace

char* ExportWriter::bufferRoom(qsizetype bytes) {
    if (bufferUsed_ + bytes > buffer_.size())
        buffer_.resize(std::max(2 * buffer_.size(), bufferUsed_ + bytes + (1 << 16)));
    return buffer_.data() + bufferUsed_;
}

void ExportWriter::appendBytes(QByteArrayView bytes) {
    char* out = bufferRoom(bytes.size());
    std::copy(bytes.begin(), bytes.end(), out);
    bufferUsed_ += bytes.size();
}

bool ExportWriter::appendShortLine(QStringView head, QStringView value) {
    // Plain ASCII lines up to the longest line are their own bytes in every set; the
    // encoder is left out of them unless it holds half a pair from the line before.
    const qsizetype n = head.size() + value.size();
    if (n > MaxLineBytes)
        return false;
    // (Three bytes a unit at most, and a replacement for a half pair held from before.)
    char* const start = bufferRoom(3 * n + 8);
    char* end = start;
    LineChars chars = narrowInto(end, head);
    if (chars == LineChars::Ascii)
        chars = narrowInto(end, value);
    // Lines with control characters take the slow road, which takes them out.
    if (chars == LineChars::Control ||
        (chars == LineChars::Wide &&
         (std::any_of(value.cbegin(), value.cend(), isControl) || std::any_of(head.cbegin(), head.cend(), isControl))))
        return false;
    if (chars == LineChars::Wide || encoderHoldsHalfPair_) {
        // The 8-bit sets convert such a line whole; in UTF-8 a short line fits whatever it
        // holds and is encoded straight into the buffer.
        if (o.charset != ExportCharset::Utf8 || n > MaxLineBytes / 3)
            return false;
        end = utf8_.appendToBuffer(start, head);
        end = utf8_.appendToBuffer(end, value);
        if (n > 0) {
            const QStringView last = value.isEmpty() ? head : value;
            encoderHoldsHalfPair_ = last.back().isHighSurrogate();
        }
    }
    *end++ = '\r';
    *end++ = '\n';
    bufferUsed_ = end - buffer_.constData();
    return true;
}

void ExportWriter::holdEventLine(const QString& line) { heldEventLine_ = line; }

void ExportWriter::releaseHeldEventLine(QStringView nextLine) {
    // The held line heads what follows it at a deeper level; before a line of its own level
    // or higher, nothing would stand under it, and it is dropped.
    const QString held = std::exchange(heldEventLine_, QString());
    if (!nextLine.isEmpty() && nextLine.front() != u'0' && nextLine.front() != u'1')
        put(held);
}

void ExportWriter::put(const QString& rawLine) {
    if (!heldEventLine_.isEmpty())
        releaseHeldEventLine(rawLine);
    if (appendShortLine(QStringView(), rawLine)) {
        flushIfFull();
        return;
    }
    const QString line = std::any_of(rawLine.cbegin(), rawLine.cend(), isControl) ? withoutControls(rawLine) : rawLine;
    QByteArray bytes = LineBytes(line, o.charset);
    // Values of fixed fields cannot be continued; a line is never longer than a reader
    // accepts (cut on a character boundary).
    if (bytes.size() > MaxLineBytes) {
        QString l = line;
        while (LineBytes(l, o.charset).size() > MaxLineBytes)
            l.chop(l.size() > 1 && l.at(l.size() - 1).isLowSurrogate() ? 2 : 1);
        bytes = LineBytes(l, o.charset);
        counts.unrepresentable += int(bytes.count('?') - l.count(u'?'));
    } else if (o.charset != ExportCharset::Utf8) {
        // The 8-bit sets write what they cannot hold as "?": counted for the user's warning.
        counts.unrepresentable += int(bytes.count('?') - line.count(u'?'));
    }
    appendBytes(bytes);
    appendBytes("\r\n");
    flushIfFull();
}

void ExportWriter::put(QStringView head, QStringView value) {
    if (!heldEventLine_.isEmpty())
        releaseHeldEventLine(head.isEmpty() ? value : head);
    if (appendShortLine(head, value)) {
        flushIfFull();
        return;
    }
    QString line;
    line.reserve(head.size() + value.size());
    line.append(head).append(value);
    put(line);
}

void ExportWriter::putEncoded(QStringView head, QStringView value) {
    const bool plain = std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('@');
    });
    if (plain)
        put(head, value);
    else
        put(head, EncodeGedcomValue(value.toString()));
}

void ExportWriter::putNumbered(QStringView head, qint64 number, QStringView tail) {
    if (tail.size() > 40) {
        put(head, QString::number(number) + tail.toString());
        return;
    }
    char16_t text[64];
    qsizetype n = 0;
    if (number < 0)
        text[n++] = u'-';
    char16_t digits[20];
    int k = 0;
    // The digits of the magnitude, taken as unsigned so that the lowest number has one too.
    for (quint64 v = number < 0 ? 0 - quint64(number) : quint64(number); k == 0 || v > 0; v /= 10)
        digits[k++] = char16_t(u'0' + v % 10);
    while (k > 0)
        text[n++] = digits[--k];
    std::copy(tail.utf16(), tail.utf16() + tail.size(), text + n);
    put(head, QStringView(text, n + tail.size()));
}

void ExportWriter::flushIfFull() {
    if (writingNoteRecords_ || bufferUsed_ < (1 << 20))
        return;
    writeBuffered();
}

void ExportWriter::writeBuffered() {
    ++flushes_;
    if (!writeFailed_ && !file_.write(QByteArray::fromRawData(buffer_.constData(), bufferUsed_)))
        writeFailed_ = true;
    bufferUsed_ = 0;  // the buffer is kept for the next megabyte
}

void ExportWriter::putText(QStringView text, QStringView prefix) {
    // Most texts are one short line: one value line, nothing to cut, no page line to keep
    // as it is; written without making the list of lines. (Two bytes a character at most
    // in the 8-bit sets, four per pair in UTF-8: such a line is far below the limit.)
    const bool pageLine = text.size() > 5 && QStringView(text).mid(1, 5) == QLatin1String(" PAGE");
    if (!text.isEmpty() && text.size() <= MaxPieceChars && 3 * (prefix.size() + 2 * text.size()) <= MaxLineBytes &&
        !pageLine && !text.contains(u'\r') && !text.contains(u'\n')) {
        putEncoded(prefix, text);
        return;
    }
    ForEachContinuedTextLine(text.toString(), prefix.toString(), o.charset,
                             [this](QStringView head, QStringView rest) { put(head, rest); });
}

// Puts the note records' output in place of the file's for its lifetime: the buffer, the
// encoder's state and a held event line are the records' own, and nothing is flushed.
class ExportWriter::NoteRecordsOutput {
public:
    explicit NoteRecordsOutput(ExportWriter& w) : w_(w) {
        swapOutputs();
        w_.writingNoteRecords_ = true;
    }
    ~NoteRecordsOutput() {
        w_.writingNoteRecords_ = false;
        swapOutputs();
    }
    NoteRecordsOutput(const NoteRecordsOutput&) = delete;
    NoteRecordsOutput& operator=(const NoteRecordsOutput&) = delete;

private:
    void swapOutputs() {
        Output& other = w_.noteRecords_;
        std::swap(w_.buffer_, other.buffer);
        std::swap(w_.bufferUsed_, other.used);
        std::swap(w_.encoderHoldsHalfPair_, other.encoderHoldsHalfPair);
        std::swap(w_.utf8_, other.utf8);
        std::swap(w_.heldEventLine_, other.heldEventLine);
    }
    ExportWriter& w_;
};

void ExportWriter::writeNoteRecord(int number, const QString& text) {
    const NoteRecordsOutput into(*this);
    bool any = false;
    ForEachContinuedTextLine(text, QStringLiteral("0 @N") + QString::number(number) + QStringLiteral("@ NOTE "),
                             o.charset, [&](QStringView head, QStringView rest) {
                                 put(head, rest);
                                 any = true;
                             });
    if (!any)
        putNumbered(u"0 @N", number, u"@ NOTE");
}

void ExportWriter::registerNote(const QString& text, const QString& prefix) {
    if (QStringView(text).trimmed().isEmpty())
        return;
    const int number = ++counts.notes;
    // The pointer line "<prefix>@N<number>@", its head built without a text of its own.
    char16_t head[32];
    if (prefix.size() + 2 <= qsizetype(std::size(head))) {
        std::copy(prefix.utf16(), prefix.utf16() + prefix.size(), head);
        head[prefix.size()] = u'@';
        head[prefix.size() + 1] = u'N';
        putNumbered(QStringView(head, prefix.size() + 2), number, u"@");
    } else {
        putNumbered(prefix + QStringLiteral("@N"), number, u"@");
    }
    writeNoteRecord(number, text);
}

void ExportWriter::registerMedia(const QString& reference, const QString& prefix) {
    const QString ident = QStringLiteral("O") + QString::number(++counts.media);
    media_.push_back({ident, reference});
    put(prefix + QLatin1Char('@') + ident + QLatin1Char('@'));
}

namespace {

// Takes the media reference that starts with "~~" at `at` off the text: the file name ends
// before the first blank or line break after its first "."; a caption "/°" ... "°/" that
// follows belongs to it. Answers "~~" + name (+ caption), or an empty text when no name
// follows the "~~" (the bare "~~" is dropped then).
QString takeMediaReference(QString& text, int at) {
    int end = at + 2;
    const int dot = text.indexOf(QLatin1Char('.'), end);
    int stop = text.size();
    for (int i = std::max(end, dot < 0 ? end : dot); i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            stop = i;
            break;
        }
    }
    const bool bare = end >= text.size() || text.at(end).isSpace();
    QString name = bare ? QString() : text.mid(end, stop - end).trimmed();
    end = stop;
    if (name.isEmpty() || name.startsWith(QStringLiteral("/°"))) {
        text.remove(at, 2);
        return QString();
    }
    int k = end;
    while (k < text.size() && (text.at(k) == QLatin1Char(' ') || text.at(k) == QLatin1Char('\r') || text.at(k) == QLatin1Char('\n')))
        ++k;
    QString ref = QStringLiteral("~~") + name;
    if (text.mid(k, 2) == QStringLiteral("/°")) {
        const int close = text.indexOf(QStringLiteral("°/"), k + 2);
        const int capEnd = close < 0 ? text.size() : close + 2;
        ref += QLatin1Char(' ') + text.mid(k, capEnd - k);
        end = capEnd;
    } else if (end < text.size()) {
        ++end;
    }
    text.remove(at, end - at);
    return ref;
}

QString mediaForm(const QString& name) {
    if (IsWebAddress(name))
        return QStringLiteral("www");
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

}  // namespace

QString DropBareMediaMarks(const QString& text) {
    QString t = text;
    for (int at = t.indexOf(QLatin1String("~~")); at >= 0; at = t.indexOf(QLatin1String("~~"), at)) {
        const QChar next = at + 2 < t.size() ? t.at(at + 2) : QChar(u' ');
        if (next == QLatin1Char(' ') || next == QLatin1Char('\r') || next == QLatin1Char('\n'))
            t.remove(at, 2);
        else
            at += 2;
    }
    return t;
}

QStringList ExportWriter::takeMediaReferences(QString& memo) {
    QStringList refs;
    memo = DropBareMediaMarks(memo);
    for (int at = memo.indexOf(QLatin1String("~~")); at >= 0; at = memo.indexOf(QLatin1String("~~"), at)) {
        const QString ref = takeMediaReference(memo, at);
        if (!ref.isEmpty())
            refs << ref;
    }
    return refs;
}

void ExportWriter::takeCitationTexts(QString& memo, const QSet<QString>& citedKeys) {
    citationTexts_.clear();
    if (citedKeys.isEmpty() || !memo.contains(QLatin1String("/: ")))
        return;
    static const QRegularExpression quoted(QStringLiteral("^/([^/\\s]+)/: (.*)$"));
    QStringList lines = memo.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size();) {
        const QRegularExpressionMatch m = quoted.match(lines.at(i));
        if (!m.hasMatch() || !citedKeys.contains(m.captured(1)) || m.captured(2).trimmed().isEmpty()) {
            ++i;
            continue;
        }
        citationTexts_[m.captured(1)] << m.captured(2);
        lines.removeAt(i);
    }
    memo = lines.join(QStringLiteral("\r\n"));
}

void ExportWriter::writeNote(int level, const QString& memo) {
    QString text = memo.trimmed();
    if (text.isEmpty())
        return;
    if (o.withoutConfidential)
        text = RemoveConfidentialPassages(text).trimmed();
    static const QString levelPrefixes[] = {QStringLiteral("0 NOTE "), QStringLiteral("1 NOTE "), QStringLiteral("2 NOTE "),
                                            QStringLiteral("3 NOTE "), QStringLiteral("4 NOTE ")};
    const QString notePrefix = level >= 0 && level < int(std::size(levelPrefixes))
                                   ? levelPrefixes[level]
                                   : QString::number(level) + QStringLiteral(" NOTE ");
    if (o.mediaInNotes)
        text = DropBareMediaMarks(text).trimmed();
    while (!text.isEmpty()) {
        int media = o.mediaInNotes ? text.indexOf(QLatin1String("~~")) : -1;
        QString part = media < 0 ? text : text.left(media);
        text = media < 0 ? QString() : text.mid(media);
        // Source keys in texts become citations only with "auch in Texten"; otherwise
        // they are taken out of the note.
        if (!o.citationsInTexts)
            part = RemoveSlashTokens(part);
        registerNote(part.trimmed(), notePrefix);
        if (text.isEmpty())
            break;
        const QString ref = takeMediaReference(text, 0);
        if (!ref.isEmpty())
            registerMedia(ref, QString::number(level) + QStringLiteral(" OBJE "));
        text = text.trimmed();
    }
}

QString MediaFileName(const QString& reference) {
    const qsizetype cut = std::max(reference.lastIndexOf(QLatin1Char('/')), reference.lastIndexOf(QLatin1Char('\\')));
    return reference.mid(cut + 1);
}

QString MediaPathBelow(const QString& reference, const QString& mediaFolder) {
    QString n = reference.trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty())
        return QString();
    // A drive letter names a folder of another system: only the file's name counts.
    if (n.size() > 2 && n.at(1) == QLatin1Char(':') && n.at(2) == QLatin1Char('/') && n.at(0).isLetter())
        return n.section(QLatin1Char('/'), -1);
    if (QDir::isAbsolutePath(n)) {
        if (mediaFolder.isEmpty())
            return QString();
        const QString rel = QDir(mediaFolder).relativeFilePath(n);
        return rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel) ? QString() : QDir::cleanPath(rel);
    }
    const QString clean = QDir::cleanPath(n);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
        return QString();
    return clean.startsWith(QLatin1String("./")) ? clean.mid(2) : clean;
}

QString ExportWriter::copyMediaFile(const QString& file) {
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext.isEmpty() || IsWebAddress(file))
        return QString();
    static const QStringList audio = {QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("ogg"),
                                      QStringLiteral("flac"), QStringLiteral("wma"), QStringLiteral("m4a")};
    static const QStringList video = {QStringLiteral("avi"), QStringLiteral("mp4"), QStringLiteral("mpg"),
                                      QStringLiteral("mpeg"), QStringLiteral("mov"), QStringLiteral("wmv"),
                                      QStringLiteral("mkv"), QStringLiteral("webm")};
    static const QStringList pictures = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                         QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("tif"),
                                         QStringLiteral("tiff"), QStringLiteral("webp")};
    const QString sub = audio.contains(ext)      ? QStringLiteral("Audios")
                        : video.contains(ext)    ? QStringLiteral("Videos")
                        : pictures.contains(ext) ? QStringLiteral("Bilder")
                                                 : QStringLiteral("Dokumente");
    // The media folder beside the file, as the file points at it and as a path: made once.
    if (mediaFolderPath_.isEmpty()) {
        mediaFolderPath_ = GedcomMediaFolder(fileName);
        mediaFolderRelative_ = QStringLiteral("./") + QFileInfo(fileName).completeBaseName() + QStringLiteral("-Dateien/");
    }
    const QString relative = mediaFolderRelative_ + sub + QLatin1Char('/');
    const QString folder = o.mediaFolder.isEmpty() ? db.state().DatabaseDir : o.mediaFolder;
    // The file the row names: a name with folders ("Schulz/IMG_0001.jpg") is that file below
    // the media folder and keeps its folders in the copy, so two pictures of one name from
    // two folders stay two files; a bare name is looked for in the media folder and its
    // subfolders. A name that leads out of the media folder (an absolute path taken over
    // from an imported file, "..") never puts that file into a folder meant to be passed on.
    const QString name = MediaPathBelow(file, folder);
    if (name.isEmpty()) {
        if (!missingMedia_.contains(file)) {
            missingMedia_.insert(file);
            missingMediaList_ << file;
        }
        return QString();
    }
    if (copiedMedia_.contains(name))
        return relative + name;
    if (missingMedia_.contains(name))
        return QString();
    // Only a copy that exists is pointed at; a file found nowhere keeps the reference the
    // database holds, so no reader is sent to a copy that was never made.
    QString found;
    if (name.contains(QLatin1Char('/'))) {
        // A file that is not there costs one look; only a file that is has its real path
        // resolved, against the media folder's own, resolved once for the run.
        const QString candidate = mediaFoldersExist(folder, name) ? QDir(folder).filePath(name) : QString();
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
            if (mediaRootFor_ != folder) {
                mediaRootFor_ = folder;
                mediaRoot_ = QFileInfo(folder).canonicalFilePath();
            }
            const QString real = QFileInfo(candidate).canonicalFilePath();
            if (!mediaRoot_.isEmpty() && real.startsWith(mediaRoot_ + QLatin1Char('/')))
                found = candidate;
        }
    } else {
        found = FindFileInPaths(name, folder);
    }
    const QString dest = mediaFolderPath_ + QLatin1Char('/') + sub + QLatin1Char('/') + name;
    if (!found.isEmpty() && QDir().mkpath(QFileInfo(dest).absolutePath())) {
        QFile::remove(dest);
        if (QFile::copy(found, dest)) {
            copiedMedia_.insert(name);
            return relative + name;
        }
    }
    missingMedia_.insert(name);
    missingMediaList_ << file;
    return QString();
}

bool ExportWriter::mediaFoldersExist(const QString& folder, const QString& name) {
    // Files of one folder are many, folders few: a file whose folder is missing is known
    // missing without a look at the file, and each folder is looked at once per run.
    if (mediaFoldersOf_ != folder) {
        mediaFoldersOf_ = folder;
        mediaFolders_.clear();
    }
    for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0; slash = name.indexOf(QLatin1Char('/'), slash + 1)) {
        const QString below = name.left(slash);
        auto known = mediaFolders_.constFind(below);
        if (known == mediaFolders_.constEnd())
            known = mediaFolders_.insert(below, QFileInfo(QDir(folder).filePath(below)).isDir());
        if (!*known)
            return false;
    }
    return true;
}

QString ExportWriter::mediaFileValue(const QString& file) {
    const QString copy = o.copyMedia ? copyMediaFile(file) : QString();
    return EncodeGedcomValue(copy.isEmpty() ? file : copy);
}

void ExportWriter::writeHeader() {
    put(QStringLiteral("0 HEAD"));
    put(QStringLiteral("1 SOUR VORLIND"));
    put(u"2 VERS ", Program().ProgramVersion);
    // The program and its version only: no maker's address that nobody entered.
    put(QStringLiteral("2 NAME Vorlind"));
    put(o.targetProgram == 0 ? QStringLiteral("1 DEST Vorlind") : QStringLiteral("1 DEST other"));
    put(u"1 DATE ", FormatGedcomDate(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), QString()));
    put(u"2 TIME ", QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    static const char* const charsets[] = {"ASCII", "ANSI", "UTF-8"};
    put(u"1 CHAR ", QString::fromLatin1(charsets[int(o.charset)]));
    if (o.charset == ExportCharset::Ansi)
        put(QStringLiteral("2 VERS 1252"));
    put(QStringLiteral("1 SUBM @X1@"));
    // The file's name only: the user's folders are nobody else's business.
    put(u"1 FILE ", EncodeGedcomValue(QFileInfo(fileName).fileName()));
    put(QStringLiteral("1 GEDC"));
    put(QStringLiteral("2 VERS 5.5.1"));
    put(QStringLiteral("2 FORM LINEAGE-LINKED"));
    put(QStringLiteral("1 PLAC"));
    put(QStringLiteral("2 FORM Place Name,Place Name Addition"));
    if (!o.detailedHeader)
        return;
    put(QStringLiteral("1 _SCHEMA"));
    put(QStringLiteral("2 NAME"));
    put(QStringLiteral("3 _RUFNAME"));
    put(QStringLiteral("4 _DEFN Name part underlined in German official documents"));
    if (o.godparents) {
        put(QStringLiteral("2 CHR"));
        put(QStringLiteral("3 _GODP"));
        put(QStringLiteral("4 _DEFN Godparents as Text"));
    }
    if (o.ownFields) {
        const std::pair<const char*, const char*> own[] = {{"_HERK", "Origin of Individual"},
                                                           {"_SIGN", "Attribute(s) of Individual"},
                                                           {"_STAT", "Status Information"}};
        for (const auto& [tag, meaning] : own) {
            put(QStringLiteral("2 @<XREF:INDI>@ INDI"));
            put(u"3 ", QString::fromLatin1(tag));
            put(u"4 _DEFN ", QString::fromLatin1(meaning));
        }
    }
    put(QStringLiteral("2 @<XREF:FAM>@ FAM"));
    put(QStringLiteral("3 _ASSO @<XREF:INDI>@"));
    put(QStringLiteral("4 _DEFN Association of INDIvidual record to FAMily record"));
    if (!o.placeRecords && !o.placeDetails)
        return;
    for (const char* line : {"2 @<XREF:PLAC>@ _LOC", "3 _DEFN Place record", "2 PLAC", "3 _LOC @<XREF:PLAC>@",
                             "4 _DEFN Place record", "2 @<XREF:PLAC>@ _LOC or PLAC", "3 _FPOST",
                             "4 _DEFN FOKO postal code", "3 _FSTAE", "4 _DEFN FOKO territory identifier", "3 _FCTRY",
                             "4 _DEFN FOKO state identifier", "3 _GOV", "4 _DEFN GOV place identifier"})
        put(QLatin1String(line));
}

void ExportWriter::writeSubmitter() {
    put(QStringLiteral("0 @X1@ SUBM"));
    // GEDCOM requires the submitter's name: a run whose researcher is not named (one without
    // the window, which asks for it) says that it is unknown rather than leave it empty.
    const QString name = (o.vorname.trimmed() + QLatin1Char(' ') + o.nachname.trimmed()).trimmed();
    put(u"1 NAME ", name.isEmpty() ? UnknownSubmitterName
                                   : EncodeGedcomValue(o.vorname) + QLatin1Char(' ') + EncodeGedcomValue(o.nachname));
    // An address line only with an address.
    const QString city = o.stat + QLatin1Char(' ') + o.blz + QLatin1Char(' ') + o.platz;
    if (!o.strasse.trimmed().isEmpty()) {
        put(u"1 ADDR ", EncodeGedcomValue(o.strasse));
        if (city.trimmed().size() > 2)
            put(u"2 CONT ", EncodeGedcomValue(city));
    } else if (city.trimmed().size() > 2) {
        put(u"1 ADDR ", EncodeGedcomValue(city.trimmed()));
    }
    // The preset example home page is no address of the researcher's.
    const QString homePage = settings::PublishableHomePage(o.netAddress);
    const std::pair<const char*, const QString*> more[] = {
        {"1 PHON ", &o.telefon}, {"1 FAX ", &o.fax}, {"1 EMAIL ", &o.mail}, {"1 WWW ", &homePage}};
    for (const auto& [tag, value] : more)
        if (value->trimmed().size() > 2)
            put(QLatin1String(tag) + EncodeGedcomValue(*value));
}

void ExportWriter::writeTextRecords() {
    // Media records first. Registering them may register notes of their captions, which
    // the note pass below writes too.
    for (std::size_t i = 0; i < media_.size(); ++i) {
        const auto [ident, memo] = media_[i];
        QString rest = memo;
        const int at = rest.indexOf(QLatin1String("~~"));
        const QString ref = at < 0 ? QString() : takeMediaReference(rest, at);
        if (ref.isEmpty())
            continue;  // nothing to point at: only this record is skipped
        QString name = ref.mid(2);
        QString caption;
        const int cap = name.indexOf(QStringLiteral(" /°"));
        if (cap >= 0) {
            caption = name.mid(cap + 3);
            name.truncate(cap);
            caption.remove(QStringLiteral("°/"));
            caption = caption.trimmed();
        }
        put(u"0 @", ident + QStringLiteral("@ OBJE"));
        put(u"1 FILE ", mediaFileValue(name));
        put(u"2 FORM ", mediaForm(name));
        if (caption.contains(QLatin1Char('/')) || caption.contains(QLatin1Char('\n')))
            registerNote(o.citationsInTexts ? caption : RemoveSlashTokens(caption), QStringLiteral("1 NOTE "));
        else if (caption.size() >= 3 && caption.size() <= 200)
            putText(caption, QStringLiteral("1 NOTE "));
        rest = rest.trimmed();
        if (!rest.isEmpty())
            putText(rest, QStringLiteral("1 NOTE "));
    }
    if (o.sourceCitations && sources_) {
        // Without "mit Quellentexten" a source is written by its first line; two sources of
        // one first line (a census with two publishers) would come back as one source on
        // the next import, which keeps one source per text. Those are written whole.
        QHash<QString, int> sameText;
        for (const auto& s : sources_->records())
            ++sameText[s.text];
        std::unique_ptr<lookup::ReportLookup> wholeTexts;
        const auto wholeText = [&](const QString& key) -> QString {
            if (key.isEmpty() || key.contains(QLatin1Char('(')) || key.contains(QLatin1Char('[')))
                return QString();  // an entry of a source file, not a row of the sources table
            if (!wholeTexts)
                wholeTexts = std::make_unique<lookup::ReportLookup>(db);
            try {
                if (!wholeTexts->OpenSourceTable() || !wholeTexts->table().findKey({key}))
                    return QString();
                const QString memo = wholeTexts->table().value(familydb::fields::Memo).toString().trimmed();
                // Markup and media links go through the source service's own reading only.
                if (memo.contains(QLatin1Char('\\')) || memo.contains(QLatin1Char('{')) || memo.contains(QLatin1String("~~")))
                    return QString();
                return memo;
            } catch (const std::exception&) {
                return QString();
            }
        };
        // One repository record per place a source is kept at.
        QStringList repositories;
        for (const auto& s : sources_->records()) {
            put(u"0 @", s.ident + QStringLiteral("@ SOUR"));
            QString t = s.text;
            const QString whole = wholeText(s.reference);
            if (sameText.value(s.text) > 1 && !whole.isEmpty())
                t = whole;
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            // Author, publication and repository are lines of their own in every scope; the
            // rest of the text is the source's text when the sources go out whole.
            QString all = whole;
            all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            const SourceStructure fromWhole = takeSourceStructure(all);
            const SourceStructure fromText = takeSourceStructure(t);
            const SourceStructure& parts = whole.isEmpty() ? fromText : fromWhole;
            const int nl = t.indexOf(QLatin1Char('\n'));
            const QString title = (nl < 0 ? t : t.left(nl)).trimmed();
            putText(title.isEmpty() ? s.reference : title, QStringLiteral("1 TITL "));
            if (!parts.author.isEmpty())
                putText(parts.author, QStringLiteral("1 AUTH "));
            if (!parts.publication.isEmpty())
                putText(parts.publication, QStringLiteral("1 PUBL "));
            if (!parts.abbreviation.isEmpty())
                putText(parts.abbreviation, QStringLiteral("1 ABBR "));
            if (nl >= 0 && !t.mid(nl + 1).trimmed().isEmpty())
                putText(t.mid(nl + 1).trimmed(), QStringLiteral("1 TEXT "));
            if (!parts.repository.isEmpty()) {
                qsizetype r = repositories.indexOf(parts.repository);
                if (r < 0) {
                    r = repositories.size();
                    repositories << parts.repository;
                }
                put(u"1 REPO @R", QString::number(r + 1) + QLatin1Char('@'));
                if (!parts.callNumber.isEmpty())
                    putText(parts.callNumber, QStringLiteral("2 CALN "));
            }
        }
        for (qsizetype r = 0; r < repositories.size(); ++r) {
            put(u"0 @R", QString::number(r + 1) + QStringLiteral("@ REPO"));
            putText(repositories.at(r), QStringLiteral("1 NAME "));
        }
        counts.sources = int(sources_->records().size());
    }
    // The note records follow, in the order they were registered.
    if (noteRecords_.used > 0) {
        writeBuffered();
        if (!writeFailed_ && !file_.write(QByteArray::fromRawData(noteRecords_.buffer.constData(), noteRecords_.used)))
            writeFailed_ = true;
    }
    noteRecords_.buffer = QByteArray();
    noteRecords_.used = 0;
}

QString ExportWriter::checkSpecialFields() const {
    if (!o.specialFields)
        return QString();
    const std::pair<db::Table*, const QStringList*> grids[] = {{db.ATab, &o.personSpecialFields},
                                                               {db.ETab, &o.unionSpecialFields}};
    for (const auto& [table, names] : grids)
        for (const QString& name : *names)
            if (!name.trimmed().isEmpty() && (!table || !table->hasField(name)))
                return QStringLiteral("Das Spezialfeld ") + name + QStringLiteral(" gibt es in ") +
                       (table == db.ATab ? familydb::tables::Ahnen : familydb::tables::Ehen) + QStringLiteral(" nicht.");
    return QString();
}

GedcomExportResult ExportWriter::run() {
    GedcomExportResult result;
    // A special field the table lacks is found before anything is written.
    result.error = checkSpecialFields();
    if (!result.error.isEmpty())
        return result;
    static const QRegularExpression fourCapitals(QStringLiteral("^[A-Z]{4}$"));
    specialTag_ = fourCapitals.match(o.specialFieldTag).hasMatch() ? o.specialFieldTag : QStringLiteral("SPFD");
    if (!file_.open()) {
        result.error = QStringLiteral("Datei kann nicht geschrieben werden: ") + fileName + QStringLiteral("\n") + file_.errorString();
        return result;
    }
    namespace ro = reports::options;
    sourceOptions_ = std::make_unique<reports::ReportOptions>(options);
    for (const auto& [id, on] : {std::pair{ro::SOURBox, o.sourceCitations}, std::pair{ro::VollSour, o.fullSourceTexts},
                                 std::pair{ro::mMedFilesGC, o.copyMedia}, std::pair{ro::BDOC, o.specialTextsB},
                                 std::pair{ro::XDOC, o.specialTextsX}})
        sourceOptions_->override(id, on);
    sources_ = std::make_unique<reports::sources::GedcomSources>(db, *sourceOptions_);
    sources_->Start();
    sources_->writeLine = [this](const QString& line) {
        for (const QString& l : line.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            put(l);
    };
    sources_->writeNote = [this](int level, const QString& text) { writeNote(level, text); };
    sources_->citationText = [this](const QString& key) {
        const auto texts = citationTexts_.find(key);
        if (texts == citationTexts_.end() || texts->isEmpty())
            return QString();
        return texts->takeFirst();
    };

    // One read over the family tables for the whole run, not one per statement.
    // Their files are read through a memory map meanwhile: the walks read every page.
    std::vector<std::unique_ptr<db::ReadGuard>> reads;
    for (db::Table* t : {db.ATab, db.ETab, db.LTab, db.MedTab, db.VbTab})
        if (t && t->isActive())
            reads.push_back(std::make_unique<db::ReadGuard>(std::initializer_list<db::Table*>{t}));
    const db::MappedReadsOf maps({db.ATab, db.ETab, db.LTab, db.MedTab, db.VbTab}, qint64(1) << 30);
    buffer_.resize((1 << 20) + (1 << 16));
    bufferUsed_ = 0;
    if (o.charset == ExportCharset::Utf8)
        appendBytes("\xEF\xBB\xBF");
    if (!circle.persons().empty()) {
        const int highest = *circle.persons().rbegin();
        const std::size_t persons = circle.persons().size();
        if (*circle.persons().begin() >= 0 && std::size_t(highest) <= 64 * persons + (1u << 20)) {
            circleByTable_ = true;
            inCircle_.assign(std::size_t(highest) + 1, false);
            for (const int pn : circle.persons())
                if (pn >= 0)
                    inCircle_[std::size_t(pn)] = true;
        }
    }
    prepareFamilies();
    preloadRows();
    openPlaces();
    if (o.associations)
        loadRelationNames();
    writeHeader();
    writeSubmitter();
    writePersons();
    writeFamilies();
    writePlaceRecords();
    writeTextRecords();
    put(QStringLiteral("0 TRLR"));

    if (!writeFailed_ && !file_.write(QByteArray::fromRawData(buffer_.constData(), bufferUsed_)))
        writeFailed_ = true;
    buffer_.clear();
    bufferUsed_ = 0;
    if (writeFailed_) {
        result.error = QStringLiteral("Fehler beim Schreiben der Datei ") + fileName + QStringLiteral("\n") + file_.errorString();
        file_.cancel();
        return result;
    }
    if (!file_.commit()) {
        result.error = QStringLiteral("Fehler beim Schreiben der Datei ") + fileName + QStringLiteral("\n") + file_.errorString();
        return result;
    }
    result.ok = true;
    result.counts = counts;
    result.missingMedia = missingMediaList_;
    return result;
}

void TakeResearcherContact(const familydb::OptionSource& options, GedcomExportOptions& o) {
    auto text = [&options](const char* control) { return options.text(QStringLiteral("TFDExch.") + QLatin1String(control)); };
    o.vorname = text("Vorname");
    o.nachname = text("Nachname");
    o.strasse = text("Strasse");
    o.stat = text("Stat");
    o.blz = text("BLZ");
    o.platz = text("Platz");
    o.telefon = text("Telefon");
    o.fax = text("Faxx");
    o.mail = text("Mail");
    o.netAddress = text("NetAddress");
}

GedcomExportResult WriteGedcomFile(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                   familydb::PersonCircle& circle, const QString& fileName,
                                   const GedcomExportOptions& exportOptions) {
    // A database error in the middle ends the export; the temporary file is discarded, so
    // no incomplete file takes the target's name.
    try {
        ExportWriter writer(db, options, circle, fileName, exportOptions);
        return writer.run();
    } catch (const std::exception& e) {
        GedcomExportResult failed;
        failed.error = QStringLiteral("Fehler beim Schreiben der Datei ") + fileName + QStringLiteral("\n") +
                       QString::fromUtf8(e.what());
        return failed;
    }
}

}  // namespace exchange::gedcom
