#include "common/safefilewriter.h"

#include "platform/db/tablefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

SafeFileWriter::WriteFault& writeFault() {
    static SafeFileWriter::WriteFault fault;
    return fault;
}

int injectedFault(const QString& path) { return writeFault() ? writeFault()(path) : 0; }

// A name the writer must not write through or over.
QString refusedTarget(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) return QStringLiteral("Die Datei ") + path + QStringLiteral(" ist eine Verknüpfung und wird nicht überschrieben");
    if (info.isDir()) return QStringLiteral("Unter dem Namen ") + path + QStringLiteral(" steht ein Ordner");
    // A device, a pipe or a socket is no file a list belongs in (and a rename would remove it).
    if (info.exists() && !info.isFile()) return QStringLiteral("Unter dem Namen ") + path + QStringLiteral(" steht keine gewöhnliche Datei");
    return QString();
}

// Why no new file could be made in the folder, in the program's words: a folder that cannot
// be written is named as such, never with the system's own (English) text.
QString cannotCreateText(const QString& folder, int error) {
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("Der Ordner ") + folder + QStringLiteral(" existiert nicht");
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        if (errno == EROFS)
            return QStringLiteral("Der Ordner ") + folder + QStringLiteral(" liegt auf einem schreibgeschützten Datenträger");
        return QStringLiteral("Der Ordner ") + folder + QStringLiteral(" ist schreibgeschützt (keine Berechtigung)");
    }
    return QStringLiteral("Im Ordner ") + folder + QStringLiteral(" kann keine Datei angelegt werden") +
           (error != 0 ? QStringLiteral(" (") + db::osErrorText(error) + u')' : QString());
}

}  // namespace

SafeFileWriter::SafeFileWriter(const QString& path) : path_(path) {}

SafeFileWriter::~SafeFileWriter() { cancel(); }

bool SafeFileWriter::open() {
    cancel();
    failed_ = false;
    error_ = refusedTarget(path_);
    refused_ = !error_.isEmpty();
    if (refused_) return false;
    const QFileInfo info(path_);
    // Beside the target, so that the rename stays within one file system.
    temp_ = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                             QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!temp_->open()) {
        error_ = cannotCreateText(info.absolutePath(), errno);
        temp_.reset();
        return false;
    }
    // A new file readable as any file the user makes, not only by the owner.
    temp_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                          QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

void SafeFileWriter::setWriteFaultForTesting(WriteFault fault) { writeFault() = std::move(fault); }

void SafeFileWriter::failWriting(int error) {
    failed_ = true;
    // The cause in the program's words (callers name the file around it); only an error
    // without a number of the system keeps the device's own text.
    error_ = error != 0 ? db::osErrorText(error) : temp_->errorString();
}

bool SafeFileWriter::write(const QByteArray& bytes) {
    if (!temp_ || failed_) return false;
    if (const int fault = injectedFault(path_)) {
        failWriting(fault);
        return false;
    }
    errno = 0;
    if (temp_->write(bytes) != bytes.size()) failWriting(errno);
    return !failed_;
}

bool SafeFileWriter::commit() {
    if (!temp_) return false;
    if (!failed_) {
        if (const int fault = injectedFault(path_)) failWriting(fault);
    }
    errno = 0;
    if (!temp_->flush() && !failed_) failWriting(errno);
    const QString tempName = temp_->fileName();
    errno = 0;
    temp_->close();
    if (temp_->error() != QFileDevice::NoError && !failed_) failWriting(errno);
    if (!failed_) {
        const QString refused = refusedTarget(path_);
        if (!refused.isEmpty()) {
            failed_ = true;
            refused_ = true;
            error_ = refused;
        }
    }
    if (!failed_ && std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(path_).constData()) != 0) {
        failed_ = true;
        error_ = QStringLiteral("Die Datei ") + path_ + QStringLiteral(" konnte nicht ersetzt werden (") +
                 db::osErrorText(errno) + u')';
    }
    if (failed_) {
        temp_.reset();  // removes the new file
        return false;
    }
    temp_->setAutoRemove(false);
    temp_.reset();
    return true;
}

void SafeFileWriter::cancel() { temp_.reset(); }

bool SafeFileWriter::isOpen() const { return temp_ != nullptr; }

QIODevice* SafeFileWriter::device() const { return temp_.get(); }

QByteArray encodeImage(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer memory(&bytes);
    if (image.isNull() || !memory.open(QIODevice::WriteOnly) || !image.save(&memory, format, quality)) return QByteArray();
    return bytes;
}

bool saveImageSafely(const QImage& image, const QString& path, const char* format, int quality, QString* error) {
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    const QByteArray bytes = encodeImage(image, format ? format : suffix.constData(), quality);
    if (bytes.isEmpty()) {
        if (error) *error = QStringLiteral("Das Bild kann nicht als ") + (format ? QString::fromLatin1(format) : QString::fromLatin1(suffix)) +
                            QStringLiteral(" gespeichert werden");
        return false;
    }
    return WriteFileSafely(path, bytes, error);
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    SafeFileWriter writer(path);
    const bool ok = writer.open() && writer.write(bytes) && writer.commit();
    if (!ok && error) *error = writer.errorString();
    return ok;
}
