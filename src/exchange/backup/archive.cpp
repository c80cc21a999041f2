/*
 * Packs files into zip or gzip-compressed tar archives through libarchive and unpacks such
 * archives into a folder. When packing, libarchive's output flows into a SafeFileWriter, whose
 * commit at the end puts the new archive in place. Extraction has a fixed order: create a staging
 * folder, work out a byte budget from the disk, the caller's limits and the archive's size, unpack
 * into staging, then replace the target's files from there. A failure while unpacking discards the
 * staging folder before that replacement begins. No state is kept between calls; failures are told
 * through `error`.
 */
#include "exchange/backup/archive.h"

#include "common/safefilewriter.h"
#include "familydb/stagedreplace.h"
#include "platform/db/tablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace exchange::backup {

namespace {

// Lets a unique_ptr free the reading handle on each early return of unpackArchive.
struct ReadCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
// Freeing does not report a failed ending, which is why writeArchive closes the archive explicitly
// first.
struct WriteCloser {
    void operator()(struct archive* a) const { archive_write_free(a); }
};
// For entries made with archive_entry_new only. The entry that reading hands out belongs to the
// archive handle and must not be freed here.
struct EntryCloser {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// libarchive hands the archive's bytes to the safe writer, which makes the new file beside
// the name and puts it in place only when complete: never through a link planted there.
la_ssize_t writeToSafeFile(struct archive*, void* writer, const void* buffer, size_t length) {
    auto* out = static_cast<SafeFileWriter*>(writer);
    // fromRawData wraps libarchive's buffer without copying it, so the bytes are valid only during
    // this call. A block counts as written whole or not at all: -1 makes the libarchive call in
    // progress fail.
    return out->write(QByteArray::fromRawData(static_cast<const char*>(buffer), qsizetype(length)))
               ? la_ssize_t(length)
               : -1;
}

// libarchive returns a null text when it has recorded no error, hence the fallback.
QString archiveError(struct archive* a) {
    const char* text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unbekannter Archivfehler");
}

// A relative, clean entry name that stays inside the target, or empty when it does not.
QString safeEntryName(const QString& raw) {
    QString name = raw;
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return {};
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))  // a drive letter
        return {};
    // Backslashes become separators before the split, so that the ".." in "a\..\b" is seen as a
    // part of its own.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty parts vanish: the folder entry "bilder/" gives "bilder", and "a//b" gives "a/b".
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    // A ".." refuses the name even where the path would stay inside, as in "a/../b". Only a whole
    // part counts, so "a..b" passes.
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return {};
    }
    // Removes "." parts: "./a/b" becomes "a/b". A name made of nothing else, such as "./", comes
    // out as "." and is refused.
    QString clean = QDir::cleanPath(parts.join(QLatin1Char('/')));
    if (clean == QLatin1String(".") || clean.startsWith(QLatin1String("../")))
        return {};
    return clean;
}

}  // namespace

// SQLite appends these to the whole file name, extension included: beside "a.db" stands
// "a.db-wal".
QStringList journalSuffixes() {
    return {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
}

// Case does not matter: "X.TGZ" is TarGz, while a plain ".tar" or a name without extension falls
// to Zip. Only writing asks the name; unpackArchive lets libarchive recognise the format from the
// content.
ArchiveFormat formatForName(const QString& archivePath) {
    const QString lower = archivePath.toLower();
    if (lower.endsWith(QLatin1String(".tar.gz")) || lower.endsWith(QLatin1String(".tgz")))
        return ArchiveFormat::TarGz;
    return ArchiveFormat::Zip;
}

bool writeArchive(const QString& sourceDir, const QStringList& relativePaths, const QString& archivePath,
                  QString& error) {
    const QFileInfo target(archivePath);
    if (!QDir().mkpath(target.absolutePath())) {
        error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(target.absolutePath());
        return false;
    }
    // The old archive stays until the new one is complete; a link or a special file under
    // the archive's name is refused, its target never written.
    SafeFileWriter out(archivePath);
    if (!out.open()) {
        error = QStringLiteral("%1: %2").arg(archivePath, out.errorString());
        return false;
    }
    // A write the safe writer refused (a full disk) is told in its words, not libarchive's.
    const auto writeFailure = [&](struct archive* a) {
        return out.errorString().isEmpty() ? archiveError(a) : QStringLiteral("%1: %2").arg(archivePath, out.errorString());
    };
    {
        // The handle lives in a block of its own, so it is freed before the commit below and while
        // `out`, which its callback writes to, still exists.
        std::unique_ptr<struct archive, WriteCloser> a(archive_write_new());
        if (formatForName(archivePath) == ArchiveFormat::TarGz) {
            archive_write_set_format_pax_restricted(a.get());
            archive_write_add_filter_gzip(a.get());
        } else {
            archive_write_set_format_zip(a.get());
            // Names in UTF-8 whatever the locale, so umlauts survive the round trip.
            archive_write_set_options(a.get(), "hdrcharset=UTF-8");
        }
        // No padding of the last block: the archive ends where its data ends.
        archive_write_set_bytes_in_last_block(a.get(), 1);
        // No open or close callback is given: `out` is already open, and finishing it is left to
        // the commit or cancel in this function.
        if (archive_write_open2(a.get(), &out, nullptr, writeToSafeFile, nullptr, nullptr) != ARCHIVE_OK) {
            error = writeFailure(a.get());
            out.cancel();
            return false;
        }
        const QDir source(sourceDir);
        for (const QString& rel : relativePaths) {
            QFile in(source.filePath(rel));
            if (!in.open(QIODevice::ReadOnly)) {
                // errno may no longer be the one of the failed open, so access() is asked anew and
                // sets it. Where access() finds the path readable, as with a folder, the general
                // text is used.
                error = QStringLiteral("Die Datei %1 kann nicht gelesen werden (%2)")
                            .arg(in.fileName(), ::access(QFile::encodeName(in.fileName()).constData(), R_OK) != 0
                                                    ? db::osErrorText(errno)
                                                    : QStringLiteral("nicht lesbar"));
                out.cancel();
                return false;
            }
            std::unique_ptr<archive_entry, EntryCloser> entry(archive_entry_new());
            const QByteArray name = rel.toUtf8();
            archive_entry_set_pathname_utf8(entry.get(), name.constData());
            // The header precedes the data, so the size is fixed here. A file that changes while
            // it is read would no longer match it.
            archive_entry_set_size(entry.get(), in.size());
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            // Fixed permissions: those of the source file are not carried into the archive.
            archive_entry_set_perm(entry.get(), 0644);
            archive_entry_set_mtime(entry.get(), QFileInfo(in).lastModified().toSecsSinceEpoch(), 0);
            // Stricter than reading: even a warning from libarchive ends the writing, whereas
            // unpackArchive goes on after one.
            if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK) {
                error = writeFailure(a.get());
                out.cancel();
                return false;
            }
            // Reads in pieces of 1 MiB, so a large file is not held in memory. An empty piece
            // alone is no error; the file's error state decides.
            while (!in.atEnd()) {
                const QByteArray chunk = in.read(1 << 20);
                if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
                    error = QStringLiteral("Die Datei %1 kann nicht gelesen werden (Ein-/Ausgabefehler)").arg(in.fileName());
                    out.cancel();
                    return false;
                }
                if (archive_write_data(a.get(), chunk.constData(), size_t(chunk.size())) < 0) {
                    error = writeFailure(a.get());
                    out.cancel();
                    return false;
                }
            }
        }
        // Closing writes the archive's end, such as the directory of a zip, and can fail on a full
        // disk. It must succeed before the commit, or an incomplete archive would replace the old
        // one.
        if (archive_write_close(a.get()) != ARCHIVE_OK) {
            error = writeFailure(a.get());
            out.cancel();
            return false;
        }
    }
    if (!out.commit()) {
        error = QStringLiteral("%1: %2").arg(archivePath, out.errorString());
        return false;
    }
    return true;
}

qint64 diskLimitFor(const QString& folder) {
    const QStorageInfo disk(folder);
    // An unknown file system counts as having no room, so a budget built on it lets only empty
    // files through.
    if (!disk.isValid())
        return 0;
    // On a disk of 20 GiB the margin is 64 MiB plus about 205 MiB, roughly 269 MiB. From about 94
    // GiB upwards the cap of 1 GiB applies.
    const qint64 margin = std::min<qint64>(qint64(64) * 1024 * 1024 + disk.bytesTotal() / 100, qint64(1) << 30);
    return std::max<qint64>(0, disk.bytesAvailable() - margin);
}

// The smallest of up to three bounds wins: disk space, the fixed limit and the ratio. Each
// replaces `bytes` and `whenReached` together, so the message names the bound that really applies;
// on a tie the earlier one stays.
UnpackBudget unpackBudget(const QString& source, qint64 sourceBytes, bool packed, const QString& folder,
                          const ExtractLimits& limits) {
    const qint64 disk = diskLimitFor(folder);
    UnpackBudget b;
    b.bytes = disk;
    b.maxEntries = limits.maxEntries;
    b.whenReached = QStringLiteral("%1 enthält mehr, als auf dem Datenträger von %2 Platz hat (%3 MB frei "
                                   "nach Abzug einer Reserve). Es wurde nichts wiederhergestellt.")
                        .arg(source, folder)
                        .arg(disk / (1024 * 1024));
    if (limits.maxTotalBytes >= 0 && limits.maxTotalBytes < b.bytes) {
        b.bytes = limits.maxTotalBytes;
        b.whenReached = QStringLiteral("%1: Inhalt größer als %2 Bytes. Es wurde nichts wiederhergestellt.")
                            .arg(source)
                            .arg(limits.maxTotalBytes);
    }
    if (packed && limits.maxRatio > 0) {
        // The floor keeps small, well-compressed archives usable: 100 KiB times 100 is under 10
        // MiB, so 64 MiB is allowed. An archive of 1 MiB may unpack to 100 MiB.
        const qint64 byRatio = std::max(limits.ratioFloor, sourceBytes * limits.maxRatio);
        if (byRatio < b.bytes) {
            b.bytes = byRatio;
            b.whenReached = QStringLiteral("%1 entpackt zu mehr als dem %2-fachen seiner Größe (über %3 MB) und wird "
                                           "als beschädigtes oder bösartiges Archiv abgewiesen. Es wurde nichts "
                                           "wiederhergestellt.")
                                .arg(source)
                                .arg(limits.maxRatio)
                                .arg(byRatio / (1024 * 1024));
        }
    }
    return b;
}

// Entries are checked and written one by one in archive order, so a bad entry near the end is met
// when earlier files are already on disk. That is why `intoDir` must be a folder the caller can
// throw away.
bool unpackArchive(const QString& archivePath, const QString& intoDir, const UnpackBudget& budget,
                   QStringList* extracted, QString& error) {
    if (!QFileInfo(archivePath).isFile()) {
        error = QStringLiteral("Archiv-Datei %1 nicht vorhanden").arg(archivePath);
        return false;
    }
    std::unique_ptr<struct archive, ReadCloser> a(archive_read_new());
    archive_read_support_format_zip(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_filter_gzip(a.get());
    const QByteArray path = QFile::encodeName(archivePath);
    if (archive_read_open_filename(a.get(), path.constData(), 1 << 16) != ARCHIVE_OK) {
        error = QStringLiteral("%1: %2").arg(archivePath, archiveError(a.get()));
        return false;
    }
    const int maxEntries = budget.maxEntries;
    QStringList files;
    qint64 total = 0;
    int entries = 0;
    // Owned by the archive handle and reused for the next header, so what is needed from it is
    // copied within one pass of the loop.
    archive_entry* entry = nullptr;
    for (;;) {
        const int rc = archive_read_next_header(a.get(), &entry);
        if (rc == ARCHIVE_EOF)
            break;
        // A warning still leaves a usable header; the checks below decide about the entry.
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
            error = QStringLiteral("%1: %2").arg(archivePath, archiveError(a.get()));
            return false;
        }
        // Folders and repeated names count too, which bounds the work even for entries without
        // content.
        if (++entries > maxEntries) {
            error = QStringLiteral("%1: mehr als %2 Einträge").arg(archivePath).arg(maxEntries);
            return false;
        }
        const char* utf8 = archive_entry_pathname_utf8(entry);
        // The UTF-8 form is null when the stored name cannot be converted; its raw bytes are then
        // read in the local encoding.
        const QString raw = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(entry));
        const QString name = safeEntryName(raw);
        const mode_t type = archive_entry_filetype(entry);
        if (name.isEmpty()) {
            error = QStringLiteral("%1: unzulässiger Eintrag %2").arg(archivePath, raw);
            return false;
        }
        // The link fields are tested besides the type, because a hard link can be reported as a
        // regular file.
        if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr
            || (type != AE_IFREG && type != AE_IFDIR)) {
            error = QStringLiteral("%1: Verweis oder Sondereintrag %2").arg(archivePath, raw);
            return false;
        }
        // With a filter set, folder entries are refused as well, since it knows only file names.
        // Folders needed by accepted files are made further down.
        if (budget.accepts && (type == AE_IFDIR || !budget.accepts(name))) {
            error = QStringLiteral("%1: Der Eintrag %2 gehört nicht zu einer Sicherung dieser Art. Es wurde nichts "
                                   "wiederhergestellt.")
                        .arg(archivePath, raw);
            return false;
        }
        const QString dest = QDir(intoDir).filePath(name);
        if (type == AE_IFDIR) {
            QDir().mkpath(dest);
            continue;
        }
        // Stops before a file is created: with a budget of 100 bytes and 60 used, a declared size
        // of 50 is refused. `total` does not exceed the budget here, so the difference cannot go
        // negative. An entry without a declared size is left to the count below.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > budget.bytes - total) {
            error = budget.whenReached;
            return false;
        }
        // An archive may hold "a/b" without an entry for "a". If the folder cannot be made, the
        // open below fails and reports it.
        QDir().mkpath(QFileInfo(dest).absolutePath());
        // A new file only: an entry of the same name twice, or anything standing there, is
        // never opened and written through.
        ::unlink(QFile::encodeName(dest).constData());
        const int fd = ::open(QFile::encodeName(dest).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0644);
        // The unpacking folder is the program's own: the messages name the entry.
        if (fd < 0) {
            error = QStringLiteral("Der Eintrag %1 kann nicht entpackt werden (%2)").arg(name, db::osErrorText(errno));
            return false;
        }
        QFile out;
        // From here `out` owns the descriptor and closes it on each return; only when this open
        // fails must it be closed by hand.
        if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            error = QStringLiteral("Der Eintrag %1 kann nicht entpackt werden").arg(name);
            return false;
        }
        char buffer[1 << 16];
        for (;;) {
            const la_ssize_t got = archive_read_data(a.get(), buffer, sizeof buffer);
            if (got == 0)
                break;
            if (got < 0) {
                error = QStringLiteral("%1: %2").arg(archivePath, archiveError(a.get()));
                return false;
            }
            // The stored size may lie: the count of what was really unpacked decides.
            total += got;
            // Tested before the write, so the block that crosses the bound does not reach the
            // disk.
            if (total > budget.bytes) {
                error = budget.whenReached;
                return false;
            }
            if (out.write(buffer, got) != got) {
                error = QStringLiteral("Der Eintrag %1 kann nicht entpackt werden (Datenträger voll oder nicht erreichbar?)")
                            .arg(name);
                return false;
            }
        }
        // QFile buffers, so a full disk may show only now; close() returns no result that could
        // tell it.
        if (!out.flush()) {
            error = QStringLiteral("Der Eintrag %1 kann nicht entpackt werden (Datenträger voll oder nicht erreichbar?)")
                        .arg(name);
            return false;
        }
        out.close();
        files.append(name);
        familydb::replacementStep("unpack");
    }
    // A repeated entry replaced its earlier file, so one name stands for one file on disk.
    files.removeDuplicates();
    if (extracted)
        *extracted = files;
    return true;
}

// `extracted` is filled only after the replacement succeeded; on failure the caller's list stays
// as it was.
bool extractArchive(const QString& archivePath, const QString& targetDir, const ExtractLimits& limits,
                    QStringList* extracted, QString& error) {
    if (!QFileInfo(archivePath).isFile()) {
        error = QStringLiteral("Archiv-Datei %1 nicht vorhanden").arg(archivePath);
        return false;
    }
    const QString staging = familydb::CreateStagingFolder(targetDir, error);
    if (staging.isEmpty())
        return false;
    // Free space is measured at the staging folder, where the bytes land first. The `true` marks a
    // packed source, so the ratio bound applies.
    const UnpackBudget budget = unpackBudget(archivePath, QFileInfo(archivePath).size(), true, staging, limits);
    QStringList files;
    if (!unpackArchive(archivePath, familydb::StagingIncoming(staging), budget, &files, error)) {
        familydb::DiscardStaging(staging);
        return false;
    }
    if (!familydb::ReplaceFromStaging(staging, targetDir, error))
        return false;
    if (extracted)
        *extracted = files;
    return true;
}

}  // namespace exchange::backup
