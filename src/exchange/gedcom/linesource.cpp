#include "exchange/gedcom/linesource.h"

#include "common/fileservices.h"

#include <cstring>

namespace exchange::gedcom {

namespace {

// Copies the bytes into the line, reusing its buffer when it has one of its own.
void setLine(QByteArray& line, const char* start, qsizetype n) {
    line.resize(n);
    if (n > 0) std::memcpy(line.data(), start, n);
}

}  // namespace

bool LineSource::open(const QString& path, bool detect) {
    close();
    path_ = path;
    // Opening a FIFO waits for a writer, and a device never ends: only plain files are read.
    if (!IsRegularFile(path)) {
        error_ = QStringLiteral("keine gewöhnliche Datei");
        return false;
    }
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::ReadOnly)) {
        error_ = f->errorString();
        return false;
    }
    file_ = std::move(f);
    error_.clear();
    buf_.clear();
    pos_ = 0;
    eof_ = false;
    readFailed_ = false;
    first_ = detect;
    if (detect) encoding_ = Encoding::Bytes;
    if (encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE)
        utf16_ = QStringDecoder(encoding_ == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                                QStringDecoder::Flag::Stateless);
    return true;
}

void LineSource::close() {
    file_.reset();
    buf_.clear();
    pos_ = 0;
    eof_ = true;
}

void LineSource::detectEncoding(QByteArray& block) {
    first_ = false;
    auto starts = [&](const char* bytes, qsizetype n) { return block.size() >= n && std::memcmp(block.constData(), bytes, n) == 0; };
    QStringDecoder::Encoding enc;
    if (starts("\xEF\xBB\xBF", 3)) {
        encoding_ = Encoding::Utf8Bom;
        block.remove(0, 3);
        return;
    }
    if (starts("\xFF\xFE", 2)) {
        encoding_ = Encoding::Utf16LE;
        enc = QStringDecoder::Utf16LE;
        block.remove(0, 2);
    } else if (starts("\xFE\xFF", 2)) {
        encoding_ = Encoding::Utf16BE;
        enc = QStringDecoder::Utf16BE;
        block.remove(0, 2);
    } else if (block.size() >= 4 && block[0] != 0 && block[1] == 0 && block[2] != 0 && block[3] == 0) {
        // Without a byte-order mark: the zero bytes of the first two characters ("0 ").
        encoding_ = Encoding::Utf16LE;
        enc = QStringDecoder::Utf16LE;
    } else if (block.size() >= 4 && block[0] == 0 && block[1] != 0 && block[2] == 0 && block[3] != 0) {
        encoding_ = Encoding::Utf16BE;
        enc = QStringDecoder::Utf16BE;
    } else {
        return;
    }
    utf16_ = QStringDecoder(enc, QStringDecoder::Flag::Stateless);
}

bool LineSource::fill() {
    if (!file_ || eof_) return false;
    // Drop what was consumed before reading more: only the start of an unfinished line moves,
    // so the buffer holds about one block.
    if (pos_ > 0) {
        buf_.remove(0, pos_);
        pos_ = 0;
    }
    const bool wide = encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE;
    if (!first_ && !wide) {
        // Straight into the buffer, behind what it holds.
        const qsizetype held = buf_.size();
        buf_.resize(held + BlockSize);
        const qint64 n = file_->read(buf_.data() + held, BlockSize);
        buf_.truncate(held + qMax<qint64>(n, 0));
        if (n <= 0) {
            readFailed_ = n < 0;
            eof_ = true;
            return false;
        }
        return true;
    }
    QByteArray block(BlockSize, Qt::Uninitialized);
    const qint64 n = file_->read(block.data(), BlockSize);
    if (n < 0) {
        readFailed_ = true;
        eof_ = true;
        return false;
    }
    if (n == 0) {
        eof_ = true;
        return false;
    }
    block.truncate(n);
    if (first_) detectEncoding(block);
    if (encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE) {
        // The decoder keeps a unit split between two blocks for the next one.
        block = QString(utf16_.decode(block)).toUtf8();
    }
    buf_.append(block);
    return true;
}

bool LineSource::next(QByteArray& line) {
    const char* data = nullptr;
    qsizetype size = 0;
    if (!next(data, size)) return false;
    setLine(line, data, size);
    return true;
}

bool LineSource::next(const char*& data, qsizetype& size) {
    truncated_ = 0;
    nul_ = false;
    for (;;) {
        const char* start = buf_.constData() + pos_;
        const qsizetype avail = buf_.size() - pos_;
        const char* lf = avail > 0 ? static_cast<const char*>(std::memchr(start, '\n', avail)) : nullptr;
        const qsizetype searchCr = lf ? lf - start : avail;
        const char* cr = searchCr > 0 ? static_cast<const char*>(std::memchr(start, '\r', searchCr)) : nullptr;
        const char* brk = cr ? cr : lf;
        if (brk) {
            const qsizetype len = brk - start;
            qsizetype after = pos_ + len + 1;
            if (*brk == '\r') {
                if (after == buf_.size() && !eof_) {
                    // A CR at the end of the buffer may be the first half of a CR LF.
                    if (fill()) continue;
                }
                if (after < buf_.size() && buf_.at(after) == '\n') ++after;
            }
            // The buffer is not touched again before the next call: the line is read in place.
            data = buf_.constData() + pos_;
            size = len;
            if (len > cap_) {
                size = cap_;
                truncated_ = len - cap_;
            }
            pos_ = after;
            break;
        }
        if (avail > cap_) {
            // No break within the cap: keep the start of the line, skip to its end.
            line_ = QByteArray(start, cap_);
            qint64 skipped = avail - cap_;
            buf_.clear();
            pos_ = 0;
            for (;;) {
                if (!fill()) break;
                const char* d = buf_.constData();
                const qsizetype s = buf_.size();
                const char* l = static_cast<const char*>(std::memchr(d, '\n', s));
                const char* c = static_cast<const char*>(std::memchr(d, '\r', l ? l - d : s));
                const char* b = c ? c : l;
                if (!b) {
                    skipped += s;
                    buf_.clear();
                    continue;
                }
                skipped += b - d;
                pos_ = b - d + 1;
                if (*b == '\r' && pos_ < s && d[pos_] == '\n') ++pos_;
                break;
            }
            truncated_ = skipped;
            data = line_.constData();
            size = line_.size();
            break;
        }
        if (fill()) continue;
        if (avail == 0) return false;
        data = buf_.constData() + pos_;
        size = avail;
        pos_ = buf_.size();
        break;
    }
    if (size > 0 && std::memchr(data, '\0', size)) {
        nul_ = true;
        QByteArray kept;
        kept.reserve(size);
        for (qsizetype i = 0; i < size; ++i)
            if (data[i] != '\0') kept.append(data[i]);
        line_ = kept;
        data = line_.constData();
        size = line_.size();
    }
    return true;
}

}  // namespace exchange::gedcom
