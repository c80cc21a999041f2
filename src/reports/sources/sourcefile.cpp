/*
 * Reads one numbered entry out of a source file and adapts the picture links of such an entry.
 * ReadSourceEntry runs the whole look-up: Open turns the key into a file, FindEntry pulls blocks
 * through readNextBlock until findMarker accepts a marker, then collects bytes up to the next
 * separator and converts them to RTF. The two block buffers, current_ and lastRead_ are shared by
 * these steps and reset by Close. FindEntry reads on from the file's present position, so a second
 * search needs a new Open. RelinkIncludedPictures is separate and works on finished RTF text.
 */
#include "reports/sources/sourcefile.h"

#include "common/charsets.h"
#include "common/fileservices.h"
#include "common/rtfpicture.h"
#include "common/rtftext.h"
#include "reports/phrases/phrasecontext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace reports::sources {

namespace {

// This run ends an entry. For the start of one, textBeforeMarker is content with two hyphens.
const QByteArray kEntryEnd("---------------");
const QByteArray kPicture("\\pic");

// The found path lies inside the document folder (after links are resolved).
bool insideFolder(const QString& path, const QString& folder) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that doesn't exist, and an empty root would otherwise
    // let any absolute path match.
    if (root.isEmpty() || file.isEmpty()) return false;
    // The added slash keeps a neighbour such as "/docs2/a.txt" from passing as part of "/docs".
    return file.startsWith(root + u'/');
}

}  // namespace

bool IsSafeSourceKey(const QString& key) {
    if (key.trimmed().isEmpty()) return false;
    if (key.contains(u'/') || key.contains(u'\\') || key.contains(QStringLiteral(".."))) return false;
    // A colon is refused as well, since on Windows it can introduce a drive or a stream name. The
    // category test adds the control characters from 0x7F to 0x9F.
    for (const QChar c : key)
        if (c.unicode() < 0x20 || c == u':' || c.category() == QChar::Other_Control) return false;
    return true;
}

bool IsSpecialSourceKey(const QString& key) {
    // The length test protects both index accesses; "b_Taufen" is special, "B" alone is not.
    if (key.size() < 2 || key[1] != u'_') return false;
    const QChar c = key[0].toUpper();
    return c == u'B' || c == u'V' || c == u'X';
}

SourceFileReader::SourceFileReader(SourceFolders folders) : folders_(std::move(folders)) {}

// Leaving a look-up early or through an exception still removes the working copy.
SourceFileReader::~SourceFileReader() { Close(); }

bool SourceFileReader::Open(const QString& key) {
    Close();
    found_.clear();
    plainText_ = false;
    if (!IsSafeSourceKey(key) || folders_.documentDir.isEmpty()) return false;
    found_ = FindFileInPaths(key + QStringLiteral(".txt"), folders_.documentDir);
    // Which of the two searches succeeded decides how the bytes are treated later: acceptPrefix
    // and FindEntry handle plain text and RTF differently.
    plainText_ = !found_.isEmpty();
    if (found_.isEmpty()) found_ = FindFileInPaths(key + QStringLiteral(".rtf"), folders_.documentDir);
    if (found_.isEmpty()) return false;
    if (!insideFolder(found_, folders_.documentDir)) {
        found_.clear();
        return false;
    }
    // Read-only: a file another program holds open, or one marked read-only, is read as it
    // is; its attributes stay untouched.
    file_.setFileName(found_);
    if (file_.open(QIODevice::ReadOnly)) return true;
    if (folders_.databaseDir.isEmpty()) return false;
    const QString copy = QDir(folders_.databaseDir).filePath(QStringLiteral("_") + key +
                                                             (plainText_ ? QStringLiteral(".txt") : QStringLiteral(".rtf")));
    // QFile::copy doesn't overwrite, so a leftover copy of the same name would make it fail.
    QFile::remove(copy);
    if (!QFile::copy(found_, copy)) return false;
    // Recorded only after the copy succeeded, because Close deletes whatever copy_ names.
    copy_ = copy;
    file_.setFileName(copy_);
    if (file_.open(QIODevice::ReadOnly)) return true;
    Close();
    return false;
}

void SourceFileReader::Close() {
    if (file_.isOpen()) file_.close();
    if (!copy_.isEmpty()) {
        QFile::remove(copy_);
        copy_.clear();
    }
    block_[0].clear();
    block_[1].clear();
    // readNextBlock switches buffers before it reads, so with 1 here the first block lands in
    // block_[0].
    current_ = 1;
    blocksReadInFile_ = 0;
    lastRead_ = 0;
}

bool SourceFileReader::readNextBlock() {
    // The older buffer is overwritten and the latest block stays, so a marker or its prefix can be
    // followed across one block border.
    const int other = 1 - current_;
    block_[other] = file_.read(kBlockSize);
    // Both a failed read and the end of the file can give a null array; the file's error state
    // tells them apart.
    if (block_[other].isNull() && file_.error() != QFileDevice::NoError)
        throw std::runtime_error("source file read error");
    current_ = other;
    lastRead_ = block_[other].size();
    ++blocksReadInFile_;
    ++blockCount_;
    peakBuffer_ = std::max<qint64>(peakBuffer_, block_[0].size() + block_[1].size());
    // At the end of the file this returns false, yet the switch and the counters have already
    // happened: an empty block is then the current one.
    return lastRead_ > 0;
}

bool SourceFileReader::acceptPrefix(const QByteArray& prefix) const {
    // Decides whether a bracket starts an entry or merely occurs in running text. What stands
    // between the last hyphens and the marker must vanish once blanks, line breaks and trailing
    // digits or opening brackets are gone. The prefix "\r\n12 " shrinks to nothing and passes;
    // "siehe 4" leaves "siehe" and fails.
    QString s = DecodeUtf8OrCp1252(prefix);
    qsizetype lead = 0;
    while (lead < s.size() && s[lead] == u' ') ++lead;
    s.remove(0, lead);
    // Raw line breaks carry no meaning in RTF; in a plain file any number may stand here.
    s.remove(u'\r');
    s.remove(u'\n');
    if (!plainText_) {
        // Each paragraph mark counts as one line break, also without its trailing blank.
        static const QRegularExpression par(QStringLiteral("\\\\par(?![a-z0-9])\\s?"));
        // The lookahead in the pattern leaves \pard alone, which sets paragraph properties and is
        // no line break.
        s.replace(par, QStringLiteral("\\par "));
        s = RtfToPlainText(s);
    }
    s.remove(u' ');
    while (!s.isEmpty() && (s.back().isDigit() || s.back() == u'(' || s.back() == u'[')) s.chop(1);
    // Raw breaks are gone by now, so a line break left here comes from a \par in an RTF file;
    // exactly one is allowed.
    return s.isEmpty() || s == QStringLiteral("\r\n");
}

QByteArray SourceFileReader::textBeforeMarker(int block, qsizetype pos, bool& ok) const {
    ok = true;
    const QByteArray& b = block_[block];
    // Searching backwards finds the nearest separator. For "-----\r\n(12)" with pos 7, k is 3 and
    // the result is the two bytes "\r\n".
    const qsizetype k = b.left(pos).lastIndexOf("--");
    if (k >= 0) return b.mid(k + 2, pos - k - 2);
    // The block read before this one, when it is still in memory.
    const qint64 blockNumber = block == current_ ? blocksReadInFile_ : blocksReadInFile_ - 1;
    if (blockNumber <= 1) return b.left(pos);  // the file's start: no separator needed
    // The other buffer now holds the block after this one, so it can't supply the text in front.
    if (block != current_) {
        ok = false;  // the block before it is no longer in memory
        return {};
    }
    // The marker lies in the current block and its separator may be in the previous one, so the
    // prefix is joined from both.
    const QByteArray& prev = block_[1 - block];
    const qsizetype kp = prev.lastIndexOf("--");
    if (kp < 0) {
        ok = false;  // more than a whole block without a separator
        return {};
    }
    return prev.mid(kp + 2) + b.left(pos);
}

// Searches from the current block and returns true with markerPos_ set. It may read further blocks
// itself, so afterwards current_ can differ from the block it began with.
bool SourceFileReader::findMarker(const QByteArray& marker) {
    carried_.clear();
    const char open = marker[0];
    qsizetype i = 0;
    while (true) {
        const QByteArray& b = block_[current_];
        const qsizetype j = b.indexOf(open, i);
        if (j < 0) return false;
        // With a marker "(12)" at byte 9998 of 10000, only "(1" is in this block.
        if (j + marker.size() > b.size()) {
            // The marker may continue in the next block.
            if (lastRead_ < kBlockSize) return false;
            const QByteArray piece = b.mid(j);
            if (!marker.startsWith(piece)) {
                i = j + 1;
                continue;
            }
            // Kept because readNextBlock changes current_, while the prefix must be taken from the
            // block where the marker began.
            const int before = current_;
            if (!readNextBlock()) return false;
            if (block_[current_].startsWith(marker.mid(piece.size()))) {
                bool ok = false;
                const QByteArray prefix = textBeforeMarker(before, j, ok);
                if (ok && acceptPrefix(prefix)) {
                    // The marker's first bytes are saved for FindEntry, which puts them in front
                    // of the new block. Position 0 therefore refers to the rest of the marker.
                    carried_ = piece;
                    markerPos_ = 0;
                    return true;
                }
            }
            // No match across the border: the block just read is now current and is searched from
            // its start.
            i = 0;
            continue;
        }
        if (b.mid(j, marker.size()) == marker) {
            bool ok = false;
            const QByteArray prefix = textBeforeMarker(current_, j, ok);
            if (ok && acceptPrefix(prefix)) {
                markerPos_ = int(j);
                return true;
            }
        }
        i = j + 1;
    }
}

QString SourceFileReader::FindEntry(const QString& entry, bool squareBrackets, int sourceScope) {
    blockCount_ = 0;
    markerPos_ = -1;
    const QString open = squareBrackets ? QStringLiteral("[") : QStringLiteral("(");
    const QString close = squareBrackets ? QStringLiteral("]") : QStringLiteral(")");
    const QString notFound = QStringLiteral("{\\cf6 Eintrag ") + phrases::Esc(entry) + QStringLiteral(" nicht gefunden}\\par ");
    if (!file_.isOpen() || entry.isEmpty()) return notFound;
    // Entries are ASCII in practice; a marker with other letters is looked for in both
    // encodings a file may use.
    const QString markerText = open + entry + close;
    bool ok8 = false;
    const QByteArray cp = EncodeCp1252(markerText, '?', &ok8);
    const QByteArray marker = ok8 ? cp : markerText.toUtf8();

    bool found = false;
    bool picture = false;
    while (true) {
        if (!readNextBlock() && lastRead_ == 0) break;
        // A read error while a marker is followed into the next block counts as no match here. One
        // from the read at the top of the loop passes through to ReadSourceEntry, which makes it a
        // notice.
        try {
            found = findMarker(marker);
        } catch (const std::exception&) {
            found = false;
        }
        if (found) break;
        // Tested after the marker search, so an entry in the same block as a picture can still be
        // found. Stopping here avoids reading through the picture data.
        if (block_[current_].contains(kPicture)) {
            picture = true;
            break;
        }
        if (lastRead_ < kBlockSize) break;
    }
    if (!found) {
        markerPos_ = -1;
        return picture ? QStringLiteral("{\\cf6 ==> Datei enthält eingebettetes Bild!}\\par ") : notFound;
    }

    // carried_ is empty unless the marker crossed a block border; either way raw begins with the
    // complete marker.
    QByteArray raw = carried_ + block_[current_].mid(markerPos_);
    carried_.clear();
    qsizetype scanFrom = 0;
    qsizetype end = raw.indexOf(kEntryEnd);
    bool pictureInside = false;
    while (end < 0 && lastRead_ == kBlockSize) {
        // The search starts a little before the newly added bytes, so a "\pic" split between two
        // blocks is seen.
        if (raw.indexOf(kPicture, std::max<qsizetype>(0, scanFrom - kPicture.size())) >= 0) {
            pictureInside = true;
            break;
        }
        scanFrom = raw.size();
        if (!readNextBlock()) break;
        raw += block_[current_];
        // The same overlap for the separator: if raw held 6000 bytes, the search resumes at 5985
        // and finds a run of hyphens that began in the old part.
        end = raw.indexOf(kEntryEnd, std::max<qsizetype>(0, scanFrom - kEntryEnd.size()));
    }
    // Cutting at the separator comes before the picture test, so a picture in a later entry
    // doesn't mark this one.
    if (end >= 0) raw.truncate(end);
    const qsizetype pic = raw.indexOf(kPicture);
    if (pic >= 0) {
        raw.truncate(pic);
        pictureInside = true;
    }

    // Decoding waits until all blocks are joined, because a UTF-8 character may be split between
    // two of them.
    QString text = DecodeUtf8OrCp1252(raw);
    if (plainText_) {
        // Plain text is data: its backslashes and braces never become RTF.
        text = EscapeRtfText(text);
        // All kinds of line break are reduced to "\n" first, so each gives one \par: "A\r\nB"
        // becomes "A\r\n\par B". The control words are added after escaping, otherwise they would
        // be escaped themselves.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n\\par "));
        text.replace(QStringLiteral("\t"), QStringLiteral("\\tab "));
    }
    // The cut can fall inside an open picture group, so the braces are balanced before the notice
    // is added; it would otherwise end up within that group.
    if (pictureInside)
        text = BalanceBraces(text) + QStringLiteral("{\\cf6 ==> Eintrag enthält eingebettetes Bild!}\\par ");

    const qsizetype f2 = text.indexOf(QStringLiteral("\\f2"));
    if (f2 > 0) {
        if (sourceScope == 1) {
            text.remove(QStringLiteral("\\f2"));
        } else {
            const qsizetype par = text.indexOf(QStringLiteral("\\par "));
            // Outside scope 1 only the first \f2 can go, and only beyond index 10 and ahead of the
            // first "\par ": at 14 with a \par at 40 it is removed, at 8 it stays.
            if (f2 > 10 && (par < 0 || f2 < par)) text.remove(f2, 3);
        }
    }
    return BalanceBraces(text);
}

QString RelinkIncludedPictures(const QString& input, const PictureLinking& linking) {
    QString text = input;
    text.remove(QStringLiteral("\\\\* MERGEFORMAT "));
    const QString include = QStringLiteral("INCLUDEPICTURE");
    const QString fieldStart = QStringLiteral("{\\field{\\*\\fldinst ");
    qsizetype from = 0;
    while (true) {
        qsizetype at = text.indexOf(include, from);
        if (at < 0) break;
        const qsizetype field = text.lastIndexOf(fieldStart, at);
        int extraOpen = 0;
        if (field >= 0) {
            const qsizetype pieceStart = field + fieldStart.size();
            const QString piece = text.mid(pieceStart, at - pieceStart);
            // Text between the field start and the keyword is dropped. If it was "{\rtlch ", the
            // count is 1 and one closing brace must be removed further on; a negative count
            // removes none.
            extraOpen = int(piece.count(u'{') - piece.count(u'}'));
            text.remove(pieceStart, piece.size());
            at = pieceStart;
        }
        const qsizetype q1 = text.indexOf(u'"', at + include.size());
        const qsizetype q2 = q1 < 0 ? -1 : text.indexOf(u'"', q1 + 1);
        if (q1 < 0 || q2 < 0) {
            // A field without a quoted path is left as it is, and moving past the keyword keeps
            // the loop from finding it again.
            from = at + include.size();
            continue;
        }
        QString path = text.mid(q1 + 1, q2 - q1 - 1);
        // Backslashes are doubled in RTF, so pairs are replaced before single ones; the other
        // order would give two slashes. A path ending in "\\a%20b.jpg" leads to the name "a
        // b.jpg".
        path.replace(QStringLiteral("\\\\"), QStringLiteral("/"));
        path.replace(u'\\', u'/');
        QString name = path.mid(path.lastIndexOf(u'/') + 1);
        name.replace(QStringLiteral("%20"), QStringLiteral(" "));
        QString target = name;
        const QString found = linking.pictureDir.isEmpty() || name.isEmpty() ? QString() : FindFileInPaths(name, linking.pictureDir);
        if (!found.isEmpty()) {
            // With a copy beside the report the bare name is enough as target; without one the
            // field gets the full path of the found picture. A picture not found also keeps just
            // its name.
            if (linking.copyMedia && !linking.outputDir.isEmpty()) {
                QDir().mkpath(linking.outputDir);
                const QString copy = QDir(linking.outputDir).filePath(name);
                QFile::remove(copy);
                QFile::copy(found, copy);
            } else {
                target = found;
            }
        }
        target.replace(u'\\', u'/');
        const QString quoted = EscapeRtfFieldArgument(target);
        text.replace(q1 + 1, q2 - q1 - 1, quoted);
        // Points behind the closing quote of the new path, whose length may differ from the old
        // one.
        qsizetype after = q1 + 1 + quoted.size() + 1;
        // A brace the removed piece left open is closed in the field already.
        for (int k = 0; k < extraOpen; ++k) {
            const qsizetype close = text.indexOf(u'}', after);
            if (close < 0) break;
            text.remove(close, 1);
        }
        const QString result = QStringLiteral("{\\fldrslt ");
        const qsizetype r = text.indexOf(result, after);
        if (r >= 0 && r + result.size() < text.size() && text[r + result.size()] == u'{') {
            const qsizetype cached = r + result.size();
            const qsizetype end = RtfGroupEnd(text, cached);
            if (end >= 0) text.remove(cached, end - cached + 1);
        }
        // In a report for a word processor the found picture itself takes the field's place:
        // LibreOffice gives a linked picture no size.
        if (linking.embed && field >= 0 && !found.isEmpty()) {
            const QString picture = RtfEmbeddedPicture(found, kRtfPageTextWidthTwips);
            const qsizetype end = RtfGroupEnd(text, field);
            // The group must reach past the path just written; otherwise the field start found
            // belongs to an earlier field, which must not be replaced.
            if (!picture.isEmpty() && end >= after) {
                text.replace(field, end - field + 1, picture);
                // Continues after the embedded picture, so its data isn't searched for the
                // keyword.
                from = field + picture.size();
                continue;
            }
        }
        from = after;
    }
    return text;
}

SourceEntryResult ReadSourceEntry(const SourceFolders& folders, const QString& key, const QString& entry,
                                  bool squareBrackets, int sourceScope) {
    SourceEntryResult r;
    SourceFileReader reader(folders);
    if (!reader.Open(key)) return r;
    r.opened = true;
    // Taken before Close, which clears the name of the working copy.
    r.fromCopy = !reader.workingCopyName().isEmpty();
    r.fileName = reader.foundFileName();
    try {
        r.text = reader.FindEntry(entry, squareBrackets, sourceScope);
    } catch (const std::exception&) {
        // The same wording as the reader's own notice, so callers see no difference between a read
        // error and a missing entry.
        r.text = QStringLiteral("{\\cf6 Eintrag ") + phrases::Esc(entry) + QStringLiteral(" nicht gefunden}\\par ");
    }
    r.blockCount = reader.blockCount();
    r.markerPosition = reader.markerPosition();
    reader.Close();
    return r;
}

}  // namespace reports::sources
