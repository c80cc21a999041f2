/*
 * Finds the program's list files, decodes them from code page 1252 and hands them out as lines or
 * as tab-separated columns. A file name passes through dataListPath to readTextLines, and
 * readDataList joins the two. The tag columns and the period kinds live in the program context, so
 * once filled they are returned by reference without reading the disk again.
 */
#include "familydb/datalists.h"

#include "familydb/paths.h"
#include "familydb/programcontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace familydb {

namespace {

// The code points of bytes 0x80 to 0x9F in code page 1252 (0 where the code page has none).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Falls back to a comparison without case when the exact spelling is absent. `folder` must end in
// a slash, as the name is simply appended. Without a match the exact path comes back, so callers
// must still test that it exists.
QString findNoCase(const QString& folder, const QString& name) {
    const QString exact = folder + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder + e;
    }
    return exact;
}

}  // namespace

QString decodeCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Where char is signed, byte 0x80 would be negative and miss the range test below.
        const auto b = static_cast<unsigned char>(ch);
        // Byte 0x80 becomes U+20AC through the table; 0xE4, and 0x81 with its 0 entry, keep their
        // own value as code point.
        if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80] != 0)
            out += QChar(kCp1252High[b - 0x80]);
        else
            out += QChar(b);
    }
    return out;
}

QString dataListPath(const QString& name) {
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!user.isEmpty()) {
        const QString own = findNoCase(user + QStringLiteral("/AF_Daten/"), name);
        if (QFileInfo::exists(own))
            return own;
    }
    // A run without the program's start (a tool, a library run) may not have set the program
    // folder; the lists are then found where the start would have found them, never relative
    // to the working folder.
    const QString programDir = Program().ProgramDir.isEmpty() ? locateProgramDir() : Program().ProgramDir;
    return findNoCase(programDir + QStringLiteral("AF_Daten/"), name);
}

bool readTextLines(const QString& path, QStringList& lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString text = decodeCp1252(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList read = text.split(QLatin1Char('\n'));
    // Text ending in a line end splits off one empty last entry: "a\n\n" gives "a" and "", and an
    // empty file gives no lines.
    if (!read.isEmpty() && read.last().isEmpty())
        read.removeLast();
    lines = read;
    return true;
}

bool readDataList(const QString& name, QStringList& lines, QString* path) {
    // readTextLines leaves its list untouched on failure, so old content must go first.
    lines.clear();
    const QString p = dataListPath(name);
    if (path)
        *path = p;
    return readTextLines(p, lines);
}

const std::array<QStringList, 4>& GedcomTagColumns(bool reload, QString* missing) {
    std::array<QStringList, 4>& columns = Program().TagShortForms;
    // Every row adds an entry to each column, so an empty column 1 means no rows were read; a
    // failed read is therefore tried again on the next call.
    if (reload || columns[1].isEmpty()) {
        if (Program().ProgramDir.isEmpty()) Program().ProgramDir = locateProgramDir();
        QStringList lines;
        QString path;
        if (!readDataList(QStringLiteral("GCXLPTags.lst"), lines, &path) && missing) *missing = path;
        columns = splitTagColumns(lines);
    }
    return columns;
}

const QStringList& periodKinds() {
    QStringList& kinds = Program().PeriodKinds;
    if (kinds.isEmpty()) {
        // A run started without the main window may not have set the program folder yet.
        if (Program().ProgramDir.isEmpty())
            Program().ProgramDir = locateProgramDir();
        QStringList lines;
        readDataList(QStringLiteral("AbkPerioden.lst"), lines, nullptr);
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty())
                kinds << line.trimmed();
    }
    return kinds;
}

std::array<QStringList, 4> splitTagColumns(const QStringList& lines) {
    std::array<QStringList, 4> cols;
    for (const QString& line : lines) {
        QString rest = line;
        bool ended = false;
        for (int k = 0; k < 4; ++k) {
            // Padding keeps the four columns equally long, so one index names the same row in
            // each: "A\tB" gives "A", "B", "", "". Text after a fourth TAB is dropped.
            if (ended) {
                cols[k] << QString();
                continue;
            }
            const int tab = rest.indexOf(QLatin1Char('\t'));
            if (tab < 0) {
                cols[k] << rest;
                ended = true;
            } else {
                cols[k] << rest.left(tab);
                rest = rest.mid(tab + 1);
            }
        }
    }
    return cols;
}

}  // namespace familydb
