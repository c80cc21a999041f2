#pragma once
// The archive kinds of the backup page and the names it proposes and stamps with the date.
//
// The page names an archiver; on Linux the archives are written by the program itself
// (libarchive), and the archiver field names the kind: a name containing "zip" gives zip
// archives (kind 1, ".zip"), one containing "tar" gives gzip-compressed tar archives (kind 2,
// ".tar.gz"); an empty field copies the files (kind 0).

#include <QDateTime>
#include <QString>

namespace exchange::backup {

enum PackerKindValue { NoPacker = 0, ZipPacker = 1, TarPacker = 2 };

// The archive kind the archiver field names (see above); 0 for any other text.
int packerKindFor(const QString& archiverField);
// True when the archiver field is filled but names no kind ("Ungültige Packerangabe").
bool isInvalidPacker(const QString& archiverField);
// ".zip" for kind 1, ".tar.gz" for kind 2, empty otherwise.
QString extensionForKind(int kind);

// The backup groups by their name type (1 tables, 2 lookup, 3 documents, 4 pictures,
// 5 audios, 6 videos): suffix of the proposed name and default base name when a field is empty.
QString groupSuffix(int type);
QString defaultBaseName(int type);

// The proposed plain name of a group: backupRoot + last folder name of databaseDir + suffix +
// the kind's extension (the picture, audio and video groups never get one).
QString proposeArchiveName(int type, const QString& databaseDir, const QString& backupRoot, int kind);

// The stamped name of one field: folder + name without extension (with withDate also without
// the trailing digits of an earlier stamp) + the stamp "yyMMddhhmmss" (only "yyMMdd" without
// withTime, nothing without withDate) + the kind's extension. `defaultFolder` stands for a
// field without folder, `type`'s default base name for one without file name.
QString makeArchiveName(const QString& field, int type, int kind, bool withTime, bool withDate,
                        const QDateTime& now, const QString& defaultFolder);

// The text a file dropped onto an archive field gives: a name with an extension without it
// (cut where the extension text first occurs), a name without extension as a folder ending
// in "/".
QString droppedArchiveFieldText(const QString& path);

}  // namespace exchange::backup
