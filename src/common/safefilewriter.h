#pragma once
// Writing a file so that nothing already standing under its name is written through. The
// bytes go into a new file beside the target, which then takes the name by a rename: a rename
// replaces a link planted under the name as a link and never touches what it points to, and
// an older file is replaced only by a complete new one. A name that is a link, a folder or a
// device when writing starts or ends is refused, so no file outside its folder is ever changed.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QImage;
class QTemporaryFile;

class SafeFileWriter {
public:
    explicit SafeFileWriter(const QString& path);
    ~SafeFileWriter();  // an uncommitted new file is removed; the old file stays
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Makes the new file. False when the name is a link, a folder or no regular file, or no file could be
    // made in the folder (errorString() tells why).
    bool open();
    // Appends the bytes; false (and the file marked failed) when not all were written. The
    // error string of a failed write is its cause in German ("Datenträger voll"); the caller's
    // message names the file.
    bool write(const QByteArray& bytes);
    // Puts the new file in place of the name. False when a write failed, the name has become
    // a link or a folder meanwhile, or the rename failed; the new file is removed then.
    bool commit();
    // Removes the new file; the name keeps what it held.
    void cancel();

    bool isOpen() const;
    // The new file as a device, for writers that take one (a text stream, an image's save);
    // nullptr when not open. What fails there fails the commit.
    QIODevice* device() const;
    const QString& fileName() const { return path_; }
    QString errorString() const { return error_; }
    // True when the name was refused (a link, a folder or a special file stands there), as
    // opposed to a folder that cannot be written or a full disk.
    bool refused() const { return refused_; }

    // Test seam: asked before each write() and before the commit's flush with the file's
    // name; an error number answered (EIO, ENOSPC) makes that step fail as the system would
    // (a pulled stick, a full disk), 0 lets it run.
    using WriteFault = std::function<int(const QString& path)>;
    static void setWriteFaultForTesting(WriteFault fault);

private:
    // Marks the new file failed, with the cause of a write that failed with `error` in German.
    void failWriting(int error);

    QString path_;
    QString error_;
    std::unique_ptr<QTemporaryFile> temp_;
    bool failed_ = false;
    bool refused_ = false;
};

// The whole file at once; false (with the reason in *error when given) as above.
bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A picture encoded into bytes in memory, in the format (JPG, PNG, ...; the quality as
// QImage::save takes it); empty when it cannot be encoded.
QByteArray encodeImage(const QImage& image, const char* format, int quality = -1);
// A picture written as a file through the safe writer; without a format, the name's extension
// names it. False (with the reason in *error when given) when it cannot be encoded or written.
bool saveImageSafely(const QImage& image, const QString& path, const char* format = nullptr, int quality = -1,
                     QString* error = nullptr);
