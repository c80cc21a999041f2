#pragma once
// The physical lines of a GEDCOM file, read in blocks of 64 KiB so that memory stays flat
// whatever the file's size. A line ends at the earliest CR, LF or CR LF, wherever the
// block boundaries fall, so files with CR, LF, CR LF or mixed line ends all split alike.
// A UTF-8 byte-order mark is removed and noted; a UTF-16 file (by its byte-order mark, or
// without one by the zero bytes of its first "0 ") is turned into UTF-8 on the way in, so
// the lines are always 8-bit text. A line longer than the cap is cut at the cap and the rest
// up to its end is skipped and counted.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <memory>

namespace exchange::gedcom {

class LineSource {
public:
    static constexpr qsizetype BlockSize = 64 * 1024;
    static constexpr qsizetype DefaultLineCap = 1024 * 1024;

    enum class Encoding { Bytes, Utf8Bom, Utf16LE, Utf16BE };

    // Opens a file; false when it cannot be opened (errorString() says why). `detect`: look
    // for a byte-order mark or UTF-16 at its start (the first file of an import); otherwise
    // the encoding of the file before is kept (continuation files).
    bool open(const QString& path, bool detect = true);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    QString errorString() const { return error_; }
    const QString& path() const { return path_; }

    // The next physical line without its break; false at the end of the file. The bytes
    // stay valid until the next call (they are read where they lie in the buffer, or in a
    // copy when NUL bytes were taken out or the line was cut).
    bool next(const char*& data, qsizetype& size);
    // The same, copied into a byte array (its buffer reused when it has one of its own).
    bool next(QByteArray& line);
    // After next(): the bytes cut off the line because it was longer than the cap (0 when
    // none), and whether the line held NUL bytes (they are removed).
    qint64 truncatedBytes() const { return truncated_; }
    bool hadNulBytes() const { return nul_; }
    // A read error of the file (reported once; the file then counts as ended).
    bool readFailed() const { return readFailed_; }

    Encoding encoding() const { return encoding_; }
    void setLineCap(qsizetype cap) { cap_ = cap; }

private:
    bool fill();  // reads the next block; false at the end of the file
    void detectEncoding(QByteArray& block);

    std::unique_ptr<QFile> file_;
    QString path_;
    QString error_;
    QByteArray buf_;    // the bytes read and not yet consumed start at pos_
    QByteArray line_;   // a line that could not be handed out in place
    qsizetype pos_ = 0;
    bool eof_ = true;
    bool first_ = true;
    bool readFailed_ = false;
    qint64 truncated_ = 0;
    bool nul_ = false;
    qsizetype cap_ = DefaultLineCap;
    Encoding encoding_ = Encoding::Bytes;
    QStringDecoder utf16_;
};

}  // namespace exchange::gedcom
