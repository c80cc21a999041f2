#pragma once
// The media and document files the database names: media rows (Datei), "~~" links of memos
// and sources, picture sources after " &", picture-list files "BL_*.txt" and thumbnails
// "<name>_t.jpg". Each media folder is indexed once per run (every file below it by its
// lower-case name and by its lower-case path inside the folder), so a run over many persons
// never searches the disk per link. Names from data stay inside their folder: ".." and
// absolute names are reduced to their base name before the look-up.

#include "familydb/media.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace checks {

// All files below one folder, found by name or relative path, without regard to case.
class MediaFolderIndex {
public:
    explicit MediaFolderIndex(const QString& folder);
    // The full path of the file, or empty. A name with folders is tried with them first.
    QString find(const QString& name) const;
    int fileCount() const { return int(byName_.size()); }

private:
    QString folder_;
    QHash<QString, QString> byName_;  // lower-case file name -> first path (depth first)
    QHash<QString, QString> byPath_;  // lower-case relative path -> path
};

struct MediaCheckOptions {
    bool thumbnails = true;  // mVBild
    bool lists = false;      // mMedList
};

// The media tests of one run: the folder indexes, the two lists of used and missing files.
class MediaChecker {
public:
    MediaChecker(const familydb::media::MediaFolders& folders, const familydb::media::MediaExtensions& ext,
                 const MediaCheckOptions& options);
    ~MediaChecker();

    // "~~" links of a text: each message begins with a line break; trimmed at its end; empty
    // when all is well.
    QString CheckMediaLinks(const QString& text);
    // The lines of a picture-list file "BL_*.txt" (others give nothing).
    QString CheckPictureListFile(const QString& path);
    // The picture sources of a person's sources text and memo: "Quellen: " + result, or empty.
    QString CheckSourcePictures(const QString& sources, const QString& memo);
    // One Medien.db row: the messages it gives (each a whole message, kind 1).
    QStringList CheckMediaRow(const QString& datum, const QString& datei);

    // The sorted lists (empty when lists are off).
    QStringList usedList() const;
    QStringList missingList() const;
    // Writes "Medien_<stamp>.txt" and "FehlendeMedien_<stamp>.txt" into the folder for the
    // non-empty lists; returns the files written. A file that cannot be created is skipped.
    QStringList WriteMediaLists(const QString& databaseDir, const QString& stamp, const QString& today) const;

    // The file of a name in the folder of its kind (picture, audio, video, document).
    QString findInFolder(const QString& folder, const QString& name);

private:
    void addUsed(const QString& path);
    void addMissing(const QString& name);
    QString thumbnailMessage(const QString& foundPath, const QString& folder, const QString& name);
    MediaFolderIndex& indexFor(const QString& folder);

    familydb::media::MediaFolders folders_;
    familydb::media::MediaExtensions ext_;
    MediaCheckOptions options_;
    std::map<QString, std::unique_ptr<MediaFolderIndex>> indexes_;
    QSet<QString> used_, missing_;
};

}  // namespace checks
