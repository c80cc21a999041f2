/*
 * Works on files and folders on disk: it matches names against masks, copies, deletes and looks up
 * files, forms file names and display paths, and reads small text files. Backslashes in most
 * folder arguments become "/" before use. CollectFilesByMask gathers the lists that the copying
 * and deleting routines then work through, while bulkFolder decides which folder a deletion by
 * mask may touch. Removing a tree runs as a recursion between RemoveFolderTree and removeEntries.
 * Nothing is kept here between calls, so results follow the state of the disk at that moment.
 */
#include "common/fileservices.h"

#include "common/charclasses.h"
#include "common/charsets.h"
#include "common/datevalue.h"
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include <sys/stat.h>

namespace {

// An empty folder stays empty instead of becoming "/", so a name joined to it remains relative and
// CollectFilesByMask can still recognise the missing source.
QString withSlash(const QString& folder) {
    QString f = folder;
    f.replace(u'\\', u'/');
    if (!f.isEmpty() && !f.endsWith(u'/')) f += u'/';
    return f;
}

// The mask is compared with the bare entry names of one folder, so a mask with a separator is
// refused rather than taken as a path.
bool isPlainMask(const QString& mask) {
    return !mask.isEmpty() && !mask.contains(u'/') && !mask.contains(u'\\') &&
           mask != QLatin1String("..") && mask != QLatin1String(".");
}

// The canonical folder for a bulk operation; empty for an empty path, a missing folder or
// the file-system root.
QString bulkFolder(const QString& folder) {
    if (textclass::trimmed(folder).isEmpty()) return QString();
    QString f = folder;
    f.replace(u'\\', u'/');
    // Resolves links and ".." first, so the root test below sees the real folder: "/usr/.."
    // becomes "/" and is refused. A missing path resolves to an empty string.
    const QString canonical = QFileInfo(f).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir()) return QString();
    if (QDir(canonical).isRoot()) return QString();
    return canonical + u'/';
}

// A relative name that stays inside the folder it is joined to.
bool isSafeRelativeName(const QString& name) {
    QString n = name;
    n.replace(u'\\', u'/');
    // The colon rules out drive prefixes such as "C:x" as well as addresses with a scheme. Only a
    // whole part ".." is refused below, so "a..b" passes and "a/../b" does not.
    if (n.isEmpty() || n.startsWith(u'/') || n.contains(u':')) return false;
    for (const QString& p : n.split(u'/'))
        if (p == QLatin1String("..")) return false;
    return true;
}

QStringList readLines(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    *ok = true;
    const QString text = DecodeUtf8OrCp1252(f.readAll());
    // "\r\n" has to stand first in the pattern; otherwise a Windows line end would split twice and
    // put an empty line between two lines.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A final line break leaves an empty last part, which is not a line: "a\nb\n" gives two lines,
    // and an empty file gives none.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void showWarning(const QString& text) {
    ui::interaction().showMessage(int(ui::MessageKind::Warning), text);
}

bool copyReplacing(const QString& source, const QString& target) {
    const QFileInfo s(source);
    const QFileInfo t(target);
    // When both paths lead to the same file there is nothing to copy, and the removal below would
    // delete the source itself.
    if (t.exists() && s.canonicalFilePath() == t.canonicalFilePath()) return true;
    QDir().mkpath(t.absolutePath());
    // QFile::copy does not overwrite, so the old target has to go first. The link test catches a
    // link whose destination is missing, for which exists() is false.
    if (t.exists() || t.isSymLink()) QFile::remove(target);
    return QFile::copy(source, target);
}

}  // namespace

// stat follows links, so a link to a regular file counts as one; folders, devices, pipes and
// missing paths do not.
bool IsRegularFile(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Compares the whole name without regard to case; "*" stands for any run of characters, also none,
// and "?" for exactly one.
bool MatchesFileMask(const QString& name, const QString& mask) {
    if (mask == QLatin1String("*.*") || mask == QLatin1String("*")) return true;
    // A name without a point also fits a mask ending in ".*", as if its extension were empty:
    // "README" fits "READ*.*" because it fits "READ*". The recursion ends because the mask loses
    // two characters each time.
    if (mask.endsWith(QLatin1String(".*")) && !name.contains(u'.') &&
        MatchesFileMask(name, mask.left(mask.size() - 2)))
        return true;
    auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    // Glob with backtracking to the last "*".
    qsizetype n = 0, m = 0, star = -1, mark = 0;
    // Example: name "abab", mask "*ab". The star first stands for nothing and "ab" matches, but
    // the name goes on while the mask is used up. The star then takes one character, fails at "b",
    // takes two, and the second "ab" ends name and mask together.
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            mark = n;
        } else if (m < mask.size() && (mask[m] == u'?' || same(mask[m], name[n]))) {
            ++n;
            ++m;
        } else if (star >= 0) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    // Trailing stars may stand for nothing; any other mask character left over means the name was
    // too short, as with "ab" against "ab?".
    return m == mask.size();
}

// Appends to the list without clearing it and returns how many names this call added. Links to
// folders are left out.
int ListSubfolders(const QString& folder, QStringList& list) {
    const QStringList subs = QDir(withSlash(folder)).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    list += subs;
    return int(subs.size());
}

QString FindProgram(const QString& programName) {
    QStringList candidates{programName};
    // The name as written is tried first, then without its ".exe", so "tool.exe" also finds a
    // program called "tool".
    if (programName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        candidates << programName.left(programName.size() - 4);
    for (const QString& c : candidates) {
        if (c.isEmpty() || c.contains(u'/')) continue;
        // The application's own folder is searched before the system path, so a program lying
        // there wins over an installed one of the same name.
        QString found = QStandardPaths::findExecutable(c, {QCoreApplication::applicationDirPath()});
        if (found.isEmpty()) found = QStandardPaths::findExecutable(c);
        if (!found.isEmpty()) return found;
    }
    showWarning(QStringLiteral("Programm  ") + programName + QStringLiteral("  nicht gefunden!") +
                QStringLiteral("\r\n\r\nVersuchen Sie es mit \"Durchsuchen...\"\r\n") +
                QStringLiteral("oder klicken Sie mit der rechten Maustaste auf\r\n") +
                QStringLiteral("eine Verknüpfung zum gesuchten Programm und\r\n") +
                QStringLiteral("im sich öffnenden Menü auf \"Eigenschaften\".\r\n") +
                QStringLiteral("Entnehmen Sie sodann den gesuchten Pfad\r\n") +
                QStringLiteral("dem markierten Feld."));
    return QString();
}

// Appends to both lists. With withTargets set, each source gets its target at the same step, so
// lists that start out equally long stay parallel; without it the targets stay untouched.
void CollectFilesByMask(const QString& sourceFolder, const QString& targetFolder,
                        const QString& masks, bool withTargets, bool recursive,
                        QStringList& sources, QStringList& targets) {
    const QString src = withSlash(sourceFolder);
    const QString dst = withSlash(targetFolder);
    // Must come before the listing: a QDir made from an empty path stands for the working
    // directory, whose files would then be collected.
    if (src.isEmpty()) return;
    QDir d(src);
    const QStringList files = d.entryList(QDir::Files | QDir::Hidden | QDir::System,
                                          QDir::Name | QDir::IgnoreCase);
    // Masks are separated by blanks and worked through in turn, so a file that fits two of them is
    // listed twice: "*.txt a*" yields "a.txt" two times.
    for (const QString& mask : masks.split(u' ', Qt::SkipEmptyParts)) {
        if (!isPlainMask(mask)) continue;
        for (const QString& f : files) {
            if (!MatchesFileMask(f, mask)) continue;
            sources << src + f;
            if (withTargets) targets << dst + f;
        }
    }
    if (!recursive) return;
    const QStringList subs = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                         QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) {
        // Subfolders starting with a point are not entered, although files starting with a point
        // are collected in the folders that are. Links are left out of the listing, which keeps
        // the recursion from running in circles.
        if (s.startsWith(u'.')) continue;
        CollectFilesByMask(src + s, dst + s, masks, withTargets, true, sources, targets);
    }
}

// The lists are complete before the first copy, so files copied into a target below the source are
// not picked up again. A failed copy does not stop the rest but makes the result false; finding no
// files counts as success.
bool CopyFilesViaShell(const QString& sourceFolder, const QString& targetFolder,
                       const QString& masks, bool recursive) {
    QStringList sources;
    QStringList targets;
    CollectFilesByMask(sourceFolder, targetFolder, masks, true, recursive, sources, targets);
    bool all = true;
    for (qsizetype i = 0; i < sources.size(); ++i)
        if (!copyReplacing(sources[i], targets[i])) all = false;
    return all;
}

// Deletes files but leaves the folders standing, also when recursive. False can mean a refused
// folder, a "no" from the user or a file that could not be removed.
bool DeleteFilesViaShell(const QString& folder, bool recursive, bool noConfirmation) {
    const QString f = bulkFolder(folder);
    if (f.isEmpty()) return false;
    QStringList files;
    QStringList unused;
    CollectFilesByMask(f, QString(), QStringLiteral("*.*"), false, recursive, files, unused);
    // Tested before the question, so the user is not asked about a folder with nothing to delete.
    if (files.isEmpty()) return true;
    if (!noConfirmation &&
        !ui::interaction().askYesNo(QStringLiteral("Sollen alle Dateien im Verzeichnis\r\n") + folder +
                                    QStringLiteral("\r\ngelöscht werden?"))) {
        return false;
    }
    bool all = true;
    for (const QString& file : files)
        if (!QFile::remove(file)) all = false;
    return all;
}

// Works on the one folder without its subfolders. The count covers files really removed; 0 is also
// the answer for a refused folder or mask.
int DeleteFilesByMask(const QString& folder, const QString& mask) {
    const QString f = bulkFolder(folder);
    if (f.isEmpty() || !isPlainMask(mask)) return 0;
    int deleted = 0;
    const QStringList files = QDir(f).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files)
        if (MatchesFileMask(name, mask) && QFile::remove(f + name)) ++deleted;
    return deleted;
}

namespace {

// The folder as named is a link (a trailing separator would make QFileInfo look through it).
bool isLinkedFolder(const QString& folder) {
    QString f = folder;
    f.replace(u'\\', u'/');
    while (f.size() > 1 && f.endsWith(u'/')) f.chop(1);
    return !f.isEmpty() && QFileInfo(f).isSymLink();
}

bool removeEntries(const QString& folder) {
    bool all = true;
    // Hidden and system entries are included because one left behind would make the rmdir in
    // RemoveFolderTree fail.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : entries) {
        // isDir() looks through a link, hence the second test: a linked folder is removed as a
        // link, and the contents it points to stay.
        if (fi.isDir() && !fi.isSymLink()) {
            if (!RemoveFolderTree(fi.absoluteFilePath())) all = false;
        } else if (!QFile::remove(fi.absoluteFilePath())) {  // a link goes as a link
            all = false;
        }
    }
    return all;
}

}  // namespace

bool RemoveFolderTree(const QString& folder) {
    if (textclass::trimmed(folder).isEmpty()) return false;
    QString f = folder;
    f.replace(u'\\', u'/');
    while (f.size() > 1 && f.endsWith(u'/')) f.chop(1);
    const QFileInfo fi(f);
    // Has to precede the exists() test, which is false for a link with a missing destination. It
    // relies on the trailing separators having been cut above.
    if (fi.isSymLink()) return QFile::remove(f);
    // A folder that is already gone counts as removed.
    if (!fi.exists()) return true;
    if (!fi.isDir() || QDir(f).isRoot()) return false;
    const bool all = removeEntries(f);
    // rmdir is tried even after a failure inside, and the result is true only if the contents and
    // the folder itself both went.
    return QDir().rmdir(f) && all;
}

// Removes the contents like RemoveFolderTree but keeps the folder. A folder named through a link
// is refused, and so is a missing one, which RemoveFolderTree reports as success.
bool EmptyFolderTree(const QString& folder) {
    if (textclass::trimmed(folder).isEmpty() || isLinkedFolder(folder)) return false;
    QString f = folder;
    f.replace(u'\\', u'/');
    const QFileInfo fi(f);
    if (!fi.isDir() || QDir(f).isRoot()) return false;
    return removeEntries(f);
}

void DeleteFolderTree(const QString& folder, const QString& mask) {
    // Must run before bulkFolder, which resolves the link and would hand back the folder behind
    // it.
    if (isLinkedFolder(folder)) return;
    const QString f = bulkFolder(folder);
    if (f.isEmpty() || !isPlainMask(mask)) return;
    DeleteFilesByMask(f, mask);
    const QStringList subs = QDir(f).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& s : subs) {
        // The mask applies to the subfolder's name and again to the files in it, and the work goes
        // one level deep. With "tmp*", a subfolder "tmp1" loses its files starting with "tmp" and
        // goes if nothing else is left.
        if (!MatchesFileMask(s, mask)) continue;
        DeleteFilesByMask(f + s, mask);
        QDir(f).rmdir(s);  // only an empty folder goes
    }
}

void DeleteFilesWithBaseName(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    const QFileInfo fi(p);
    const QString name = fi.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Without a point there is no extension to vary, and a name whose only point comes first has
    // no base name; in both cases nothing is deleted. Otherwise "photo.jpg" removes "photo.txt"
    // and "photo.bak.txt" too, but not "photo2.jpg".
    if (dot <= 0) return;
    const QString f = bulkFolder(fi.path());
    if (f.isEmpty()) return;
    // The name up to and including the extension's point, then any extension; the name is
    // compared as it stands (no mask characters).
    const QString prefix = name.left(dot + 1);
    const QStringList files = QDir(f).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files)
        if (file.startsWith(prefix, Qt::CaseInsensitive)) QFile::remove(f + file);
}

void ListDbTables(const QString& folder, QStringList& list) {
    const QStringList files = QDir(withSlash(folder)).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files)
        if (f.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) list << f;
}

// Tries the name, then variants numbered from 1, until one is free in the folder. Callers must be
// ready for an empty result. When not enabled, the name comes back without a look at the disk.
QString UniqueFileName(const QString& folder, const QString& fileName, bool enabled) {
    if (!enabled) return fileName;
    const QString dir = withSlash(folder);
    QString name = fileName;
    for (int n = 1; QFileInfo::exists(dir + name); ++n) {
        if (n > 1000) return QString();  // no free name: fail rather than return a taken one
        // Where the number goes (1-based positions as the rule counts them).
        qsizetype ip = name.indexOf(u'_') + 1;
        // The number goes before the first "_", else before the first point, else at the end:
        // "foto_a.jpg" becomes "foto1_a.jpg" and "foto.jpg" becomes "foto1.jpg".
        if (ip == 0) ip = name.indexOf(u'.') + 1;
        if (ip == 0) ip = name.size() + 1;
        // The name starts with the separator found, so the number goes behind the last "_" before
        // the extension, but at least behind the first character: "_ab.jpg" becomes "_1ab.jpg".
        if (ip == 1) {
            qsizetype d = name.lastIndexOf(u'.') + 1;
            if (d <= 1) d = name.size() + 1;
            qsizetype k = d - 1;
            while (k >= 1 && name[k - 1] != u'_') --k;
            ip = qMax<qsizetype>(2, k + 1);
        }
        // Back over non-letters to the nearest letter, dropping the digits met on the way.
        while (ip > 2 && !textclass::isLetter(name[ip - 2])) {
            // Each try starts from the previous one, so its number is taken out here: "foto1.jpg"
            // loses the "1" and becomes "foto2.jpg". Digits that belonged to the given name at
            // this place go as well.
            if (textclass::isDigit(name[ip - 2])) name.remove(ip - 2, 1);
            --ip;
        }
        // The limit matters for an empty name, where ip is 2 although the text has no characters.
        name.insert(qMin(ip - 1, name.size()), QString::number(n));
    }
    return name;
}

QString InsertBeforeExtension(const QString& fileName, const QString& suffix) {
    // A suffix already standing before a point is not added again, so a repeated call changes
    // nothing: with "_k", "a.jpg" becomes "a_k.jpg" and then stays so.
    if (fileName.contains(suffix + u'.')) return fileName;
    const qsizetype sep = qMax(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A point before the last separator belongs to a folder, so "a.b/c" has no extension and gets
    // the suffix at its end.
    if (dot <= sep) return fileName + suffix;
    const QString ext = fileName.mid(dot);
    QString r = fileName;
    r.insert(fileName.indexOf(ext), suffix);
    return r;
}

QString StripExtension(const QString& fileName) {
    const qsizetype sep = qMax(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > sep ? fileName.left(dot) : fileName;
}

QString FolderOfPath(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    // Whether the last part is cut off depends on the disk: only an existing file is taken as a
    // file name. Any other path is treated as a folder and gets a trailing "/".
    if (!p.isEmpty() && QFileInfo(p).isFile()) return p.left(p.lastIndexOf(u'/') + 1);
    return withSlash(p);
}

// The order of the folders decides: a match in any case in an earlier folder wins over an exact
// one in a later folder. Within a folder the exact spelling is tried first, which often saves the
// listing.
QString FindFileInFoldersNoCase(const QStringList& folders, const QString& name) {
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        if (QFileInfo(dir.filePath(name)).isFile())
            return dir.filePath(name);
        const QStringList entries = dir.entryList(QDir::Files);
        for (const QString& entry : entries)
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return dir.filePath(entry);
    }
    return QString();
}

QString FindDataFileNoCase(const QString& userDataDir, const QString& programDir, const QString& name) {
    // The user's folder comes first, so a file there takes the place of the program's own.
    // programDir must end with a separator, since the subfolder name is appended directly.
    return FindFileInFoldersNoCase({userDataDir, programDir + QStringLiteral("AF_Daten")}, name);
}

// Looks in the given folder first, then in the tree below root. If both fail, the given folder is
// returned, so the result does not prove that the file exists.
QString LocateFileFolder(const QString& fileName, const QString& folder, const QString& root) {
    const QString f = withSlash(folder);
    if (isSafeRelativeName(fileName) && QFileInfo::exists(f + fileName)) return f;
    const QString found = FindFileInPaths(fileName, root);
    if (!found.isEmpty()) return found.left(found.lastIndexOf(u'/') + 1);
    return f;
}

QString ShortenPathForDisplay(const QString& path) {
    // The cut at the fourth-last separator is always made (a short path keeps the same
    // shape as a long one); the nearer cuts only while the result is still too long.
    const bool drive = path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
    const qsizetype rootLen = drive ? 3 : (path.startsWith(u'/') || path.startsWith(u'\\') ? 1 : 0);
    QList<qsizetype> seps;
    for (qsizetype i = 0; i < path.size(); ++i)
        if (path[i] == u'/' || path[i] == u'\\') seps << i;
    QString result = path;
    for (int k = 4; k >= 2; --k) {
        if (seps.size() < k) break;
        const qsizetype pos = seps[seps.size() - k];
        if (pos < 6) break;  // the separator must stand after position 6
        // Cuts from the original path each time, so ".." appears once:
        // "C:\data\one\two\three\f.txt" becomes "C:\..\one\two\three\f.txt". The last possible cut
        // keeps the final folder and the file name, even if that is still over 60 characters.
        result = path.left(rootLen) + QStringLiteral("..") + path.mid(pos);
        if (result.size() <= 60) break;
    }
    return result;
}

QString TableNameFromText(const QString& caption) {
    QString s = caption;
    const qsizetype db = s.indexOf(QLatin1String(".db"));
    if (db >= 0) s.remove(db, 3);
    // Drops a leading "@" word with its blank: "@3 Orte.db" gives "Orte". Without a blank indexOf
    // returns -1, nothing is removed and the "@" stays.
    if (s.startsWith(u'@')) s.remove(0, s.indexOf(u' ') + 1);
    return textclass::trimmed(s);
}

bool LoadTabColumnList(const QString& fileName, QStringList& list, int mode) {
    bool ok = false;
    // ok stays false when the file is missing, so a missing and an unreadable file lead to the
    // same message.
    const QStringList lines = QFileInfo(fileName).isFile() ? readLines(fileName, &ok) : QStringList();
    if (!ok) {
        showWarning(QStringLiteral("Datei\r\n") + fileName + QStringLiteral("\r\nexistiert nicht!"));
        return false;
    }
    if (lines.isEmpty()) return true;
    // The first line sets the column count for the whole file; mode 1 takes the second column as
    // the code only if there are at least three, and otherwise leaves the code empty.
    const int columns = int(lines.first().count(u'\t')) + 1;
    QString previous;
    bool anyAdded = false;
    for (const QString& line : lines) {
        const QStringList cols = line.split(u'\t');
        if (mode == 1) {
            const QString name = textclass::trimmed(cols.value(0));
            const QString code = columns > 2 ? textclass::trimmed(cols.value(1)) : QString();
            // Stops the whole load; entries appended from earlier lines remain in the list.
            if (code.size() > 4) {
                showWarning(code + QStringLiteral(" ist keine gültige Staaten-Abkürzung.") +
                            QStringLiteral("\r\n\r\n") +
                            QStringLiteral("Die Überpüfung kann nicht durchgeführt werden."));
                return false;
            }
            list << code + QStringLiteral(" - ") + name;
        } else if (mode == 3) {
            // The second column; the rest after the first TAB without a second one; the whole
            // line without any TAB.
            const QString v = textclass::trimmed(cols.size() > 1 ? cols[1] : line);
            // Drops only repeats that follow directly: A, A, B, A gives A, B, A. Entries the list
            // held before the call are not compared.
            if (!v.isEmpty() && (!anyAdded || v != previous)) {
                list << v;
                previous = v;
                anyAdded = true;
            }
        } else {
            const QString v = textclass::trimmed(cols.value(0));
            if (!v.isEmpty()) list << v;
        }
    }
    return true;
}

// Fills two parallel lists: persons[i] belongs to charts[i]. A PDF without a matching ".gdot"
// file, or whose file has no label line, appears in neither.
int ListGraphPersons(const QString& folder, QStringList& charts, QStringList& persons) {
    charts.clear();
    persons.clear();
    const QString f = withSlash(folder);
    QStringList pdfs = QDir(f).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    pdfs.sort(Qt::CaseInsensitive);
    // The text sought holds a backslash and an "n" as two characters, not a line break.
    const QString head = QStringLiteral("label=\"\\n");
    for (const QString& pdf : pdfs) {
        const QString gdot = FindFileInPaths(StripExtension(pdf) + QStringLiteral(".gdot"), f);
        if (gdot.isEmpty()) continue;
        bool ok = false;
        const QStringList lines = readLines(gdot, &ok);
        QString person;
        bool found = false;
        // Searches from the end, so the last label line counts. From a label "\nName (1900)\nmore"
        // the cuts at the next "\n" and at "(" leave "Name".
        for (qsizetype i = lines.size() - 1; i >= 0 && !found; --i) {
            if (!lines[i].startsWith(head)) continue;
            QString name = lines[i].mid(head.size());
            const qsizetype nl = name.indexOf(QStringLiteral("\\n"));
            if (nl >= 0) name.truncate(nl);
            const qsizetype paren = name.indexOf(u'(');
            if (paren >= 0) name.truncate(paren);
            person = textclass::trimmed(name);
            found = true;
        }
        if (!found) continue;
        charts << pdf;
        persons << person;
    }
    return int(charts.size());
}

bool CopyFileWithUrlRefs(const QString& styleSheetPath, const QString& targetFolder) {
    QString sheet = styleSheetPath;
    sheet.replace(u'\\', u'/');
    const QFileInfo src(sheet);
    if (!src.isFile()) return false;
    const QString target = withSlash(targetFolder);
    const QString copy = target + src.fileName();
    if (!copyReplacing(sheet, copy)) return false;
    bool ok = false;
    const QStringList lines = readLines(copy, &ok);
    // The sheet itself is already copied, so failing to read it back for its references still
    // counts as success.
    if (!ok) return true;
    const QString sourceDir = withSlash(src.absolutePath());
    for (const QString& line : lines) {
        const QString lower = line.toLower();
        qsizetype pos = 0;
        qsizetype u;
        while ((u = lower.indexOf(QLatin1String("url"), pos)) >= 0) {
            const qsizetype open = line.indexOf(u'(', u + 3);
            const qsizetype close = open < 0 ? -1 : line.indexOf(u')', open + 1);
            // Without a closing bracket on the same line the rest of the line is skipped; a
            // reference spread over two lines is not followed.
            if (close < 0) break;
            QString ref = textclass::trimmed(line.mid(open + 1, close - open - 1));
            if (ref.size() >= 2 && (ref.front() == u'"' || ref.front() == u'\'') && ref.back() == ref.front())
                ref = textclass::trimmed(ref.mid(1, ref.size() - 2));
            // References with a scheme, a leading "/", a ".." part or a backslash are passed over,
            // as are missing files. The others keep their relative path below the target, and a
            // failed copy does not change the result.
            if (isSafeRelativeName(ref) && !ref.contains(u'\\') && QFileInfo(sourceDir + ref).isFile())
                copyReplacing(sourceDir + ref, target + ref);
            pos = close + 1;
        }
    }
    return true;
}

bool CopyFileWithUrlRefs(const QString& styleSheetPath, const QString& /*unusedFolder*/,
                         const QString& targetFolder) {
    // The middle folder has no effect, because references are looked up beside the style sheet.
    return CopyFileWithUrlRefs(styleSheetPath, targetFolder);
}

// The line passes state between calls. On true it holds the marker's line with the replacement
// made and not yet written; the next call searches it again before reading on, so several markers
// in one line can be handled in turn. On false the input is used up and the line is empty.
bool CopyLinesUntilMarker(const QString& marker, const QString& replacement, QTextStream& input,
                          QTextStream& output, QString& line) {
    for (;;) {
        if (line.isEmpty()) {
            if (input.atEnd()) return false;
            line = input.readLine();
        }
        // An empty marker matches nothing, so the rest of the input is copied through to its end.
        const qsizetype at = marker.isEmpty() ? -1 : line.indexOf(marker);
        if (at >= 0) {
            line.replace(at, marker.size(), replacement);
            return true;
        }
        output << line << "\r\n";
        line.clear();
    }
}
