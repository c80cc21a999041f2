/*
 * Turns the archiver field into an archive kind and builds the archive names from it. The kind
 * from packerKindFor selects the extension in both proposeArchiveName and makeArchiveName, while
 * the group's type selects a suffix or a default name. The functions work on text alone, keep no
 * state and do not touch the disk.
 */
#include "exchange/backup/archivenames.h"

#include <QDir>
#include <QFileInfo>

namespace exchange::backup {

int packerKindFor(const QString& archiverField) {
    // Only the last path part counts, so a folder named "zip" does not decide: "/opt/zip/tar"
    // gives TarPacker.
    const QString name = QFileInfo(archiverField.trimmed()).fileName().toLower();
    if (name.isEmpty())
        return NoPacker;
    // Tested before "tar", so a name with both texts is a zip kind.
    if (name.contains(QLatin1String("zip")))
        return ZipPacker;
    if (name.contains(QLatin1String("tar")))
        return TarPacker;
    return NoPacker;
}

// A blank field is valid, as it means plain copying; "rar" is not.
bool isInvalidPacker(const QString& archiverField) {
    return !archiverField.trimmed().isEmpty() && packerKindFor(archiverField) == NoPacker;
}

// These endings agree with formatForName, which picks the format from the name when the archive is
// written.
QString extensionForKind(int kind) {
    switch (kind) {
    case ZipPacker: return QStringLiteral(".zip");
    case TarPacker: return QStringLiteral(".tar.gz");
    default: return {};
    }
}

QString groupSuffix(int type) {
    switch (type) {
    case 1: return QStringLiteral("HT");
    case 2: return QStringLiteral("NS");
    case 3: return QStringLiteral("DOK");
    case 4: return QStringLiteral("BILD");
    case 5: return QStringLiteral("AUDIO");
    case 6: return QStringLiteral("VIDEO");
    default: return {};
    }
}

QString defaultBaseName(int type) {
    switch (type) {
    case 1: return QStringLiteral("KordelaHT");
    case 2: return QStringLiteral("KordelaNS");
    case 3: return QStringLiteral("AFDokumente");
    case 4: return QStringLiteral("Archiv/Bilder");
    case 5: return QStringLiteral("Archiv/Audios");
    case 6: return QStringLiteral("Archiv/Videos");
    default: return {};
    }
}

QString proposeArchiveName(int type, const QString& databaseDir, const QString& backupRoot, int kind) {
    QString folder = databaseDir;
    // fileName() is empty for a path ending in "/", so the slashes go first. "/d/muster/" with
    // type 1, root "/s" and kind 2 gives "/s/musterHT.tar.gz".
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString base = QFileInfo(folder).fileName();
    QString root = backupRoot;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + base + groupSuffix(type) + (type <= 3 ? extensionForKind(kind) : QString());
}

namespace {

// The name without its archive extension: ".tar.gz" counts as one, otherwise the last suffix.
QString withoutExtension(const QString& name) {
    if (name.toLower().endsWith(QLatin1String(".tar.gz")))
        return name.left(name.size() - 7);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts the name rather than an extension, so ".abc" stays whole.
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace

// With the date only, "/s/musterHT240101.zip" and kind 2 become "/s/musterHT250309.tar.gz" on 9
// March 2025: extension off, old stamp off, new stamp and extension on.
QString makeArchiveName(const QString& field, int type, int kind, bool withTime, bool withDate,
                        const QDateTime& now, const QString& defaultFolder) {
    QString folder;
    QString name;
    const qsizetype slash = field.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        folder = field.left(slash + 1);
        name = field.mid(slash + 1);
    } else {
        name = field;
    }
    if (folder.isEmpty()) {
        folder = defaultFolder;
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
    }
    // Also the case for a field ending in "/". The defaults of types 4 to 6 bring a subfolder:
    // "/s/" with type 4 leads to "/s/Archiv/Bilder".
    if (name.isEmpty())
        name = defaultBaseName(type);
    name = withoutExtension(name);
    QString stamp;
    if (withDate) {
        // Runs after the extension is gone, as the digits must stand last. Stamps of 6 and 12
        // digits both go, so repeated stamping does not lengthen the name.
        while (!name.isEmpty() && name.back().isDigit())
            name.chop(1);
        stamp = now.toString(QStringLiteral("yyMMddhhmmss"));
        if (!withTime)
            stamp = stamp.left(6);
    }
    return folder + name + stamp + extensionForKind(kind);
}

QString droppedArchiveFieldText(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    // The closing "/" makes makeArchiveName read the text as a folder and add the default name;
    // "/s/a.zip" instead gives "/s/a".
    if (suffix.isEmpty())
        return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    const QString ext = QLatin1Char('.') + suffix;
    return path.left(path.indexOf(ext));
}

}  // namespace exchange::backup
