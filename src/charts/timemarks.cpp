/*
 * Reads time mark files, stores the user's choice of groups and walks the entries of a chosen
 * group. In such a file a line starting with >>> opens a group, and the lines below it hold fields
 * separated by tabs. A reader calls findGroup, which brings the group's file into the cache and
 * returns the title's line, and hands that line to forEachEntry. The cache holds one file at a
 * time, so a line index is good only until another file is loaded.
 */
#include "charts/timemarks.h"
#include "common/safefilewriter.h"

#include "commonwin/windowplacefile.h"
#include "common/datevalue.h"
#include "common/textroutines.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace charts {

namespace {
const QString kTitleMark = QStringLiteral(">>>");
const QString kSection = QStringLiteral("Elemente");
}  // namespace

// lines is written only on success; a failed read leaves the caller's list as it was.
bool ReadTimeMarkFile(const QString& path, QStringList& lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    QString text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    // A file that is no valid UTF-8 was written in an 8-bit code page; Latin-1 keeps every
    // byte and the umlauts of German texts.
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    // A byte order mark left in front would keep a title on the first line from being recognised.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // The pairs go first: replacing single CRs before them would turn each CR LF into two breaks
    // and add empty lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    lines = text.split(u'\n');
    // A closing line break leaves one empty piece at the end, which is no line of the file. An
    // empty file ends up with no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return true;
}

// Titles are compared as whole lines, so trailing blanks would spoil a match. Entry lines stay
// untouched because their tabs separate fields.
void TrimTimeMarkTitles(QStringList& lines) {
    for (QString& l : lines)
        if (l.startsWith(kTitleMark)) l = l.trimmed();
}

// Needs at least three fields; with fewer it returns false and leaves entry unchanged. Without a
// fourth field, or with an empty one, a from-date of 1914 also becomes the to-date. Further fields
// are ignored.
bool SplitTimeMarkLine(const QString& line, TimeMarkEntry& entry) {
    const QStringList parts = line.split(u'\t');
    if (parts.size() < 3) return false;
    entry.name = parts.at(0);
    entry.text = parts.at(1);
    entry.from = parts.at(2);
    entry.to = parts.size() > 3 ? parts.at(3) : QString();
    if (entry.to.isEmpty()) entry.to = entry.from;
    return true;
}

// Up to four characters are read as a plain number, so "1914" gives 1914; longer text is parsed as
// a date.
double TimeMarkYear(const QString& date) {
    if (date.size() <= 4) return StrToIntOrZero(date);
    return ParseDateText(date).Value;
}

// The fields A, B, 1914 and 1918 become "A B 1914-1918": the third tab turns into the dash, the
// others into blanks. With A, B and 1914 alone the result is "A B 1914".
QString TimeMarkLegendLine(const QString& line, const TimeMarkEntry& entry) {
    QString l = line;
    if (entry.to != entry.from) {
        // The TAB after the from-date field, found by the fields rather than by searching
        // the date's text, which a name may also hold.
        qsizetype at = -1;
        int tabs = 0;
        for (qsizetype i = 0; i < l.size(); ++i)
            if (l.at(i) == u'\t' && ++tabs == 3) {
                at = i;
                break;
            }
        if (at >= 0) l[at] = u'-';
    }
    l = l.trimmed();
    l.replace(u'\t', u' ');
    return l;
}

// n counts from 1. The 61 symbols give "1" for 1, "a" for 10, "A" for 36 and "Z" for 61; numbers
// outside that range share "+".
QChar LegendSymbol(int n) {
    static const QString symbols =
        QStringLiteral("123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (n < 1 || n > symbols.size()) return u'+';
    return symbols.at(n - 1);
}

// Titles and files are parallel lists, so both lose the row. An index out of range is ignored.
void TimeMarkSelection::removeAt(int i) {
    if (i < 0 || i >= count()) return;
    titles.removeAt(i);
    files.removeAt(i);
}

void TimeMarkSelection::swap(int i, int j) {
    if (i < 0 || j < 0 || i >= count() || j >= count()) return;
    titles.swapItemsAt(i, j);
    files.swapItemsAt(i, j);
}

bool TimeMarkSelection::contains(const QString& title, const QString& file) const {
    for (int i = 0; i < count(); ++i)
        if (titles.at(i) == title && files.at(i) == file) return true;
    return false;
}

// No separator is needed, since the title brings its own >>>: "marks.txt" and ">>>Kings" give
// "marks.txt>>>Kings".
QStringList TimeMarkSelection::selectionLines() const {
    QStringList lines;
    for (int i = 0; i < count(); ++i) lines << files.value(i) + titles.at(i);
    return lines;
}

// Undoes selectionLines by cutting at the first >>>, which stays with the title. Lines without the
// mark, blank ones among them, are dropped.
void TimeMarkSelection::setSelectionLines(const QStringList& lines) {
    clear();
    for (const QString& l : lines) {
        const qsizetype at = l.indexOf(kTitleMark);
        if (at < 0) continue;
        append(l.mid(at), l.left(at));
    }
}

bool TimeMarkSelection::saveSelection(const QString& path) const {
    SafeFileWriter out(path);
    if (!out.open()) return false;
    QByteArray bytes;
    for (const QString& l : selectionLines()) bytes += l.toUtf8() + "\r\n";
    out.write(bytes);
    return out.commit();
}

bool TimeMarkSelection::loadSelection(const QString& path) {
    QStringList lines;
    if (!ReadTimeMarkFile(path, lines)) return false;
    setSelectionLines(lines);
    return true;
}

void TimeMarkSelection::loadSettings(const QString& databaseDir, const QString& programDir) {
    settings::IniFile ini(QDir(databaseDir).filePath(TimeMarkSettingsFile));
    clear();
    const int n = ini.readCount(kSection, QStringLiteral("Laenge"));
    QStringList lines;
    // A missing element reads as empty text, which setSelectionLines drops, so the choice can come
    // out shorter than the stored count.
    for (int k = 0; k < n; ++k) lines << ini.readString(kSection, QStringLiteral("Elem%1").arg(k), QString());
    setSelectionLines(lines);
    // The folder is joined by plain concatenation, so programDir has to end with a slash.
    selectionFile = ini.readString(kSection, QStringLiteral("AuswFilen"), programDir + QStringLiteral("Auswahl.txt"));
    legendForAll = ini.readBool(kSection, QStringLiteral("mLegendeAlle"), false);
}

bool TimeMarkSelection::saveSettings(const QString& databaseDir, const QString& timeMarkFile) const {
    if (databaseDir.isEmpty()) return false;
    settings::IniFile ini(QDir(databaseDir).filePath(TimeMarkSettingsFile));
    // Clears leftovers of a longer list: going from 5 groups to 3 would otherwise leave Elem3 and
    // Elem4 behind.
    ini.eraseSection(kSection);
    ini.writeString(kSection, QStringLiteral("ZeitMFilen"), timeMarkFile);
    ini.writeString(kSection, QStringLiteral("AuswFilen"), selectionFile);
    ini.writeInteger(kSection, QStringLiteral("Laenge"), count());
    const QStringList lines = selectionLines();
    for (int k = 0; k < count(); ++k) ini.writeString(kSection, QStringLiteral("Elem%1").arg(k), lines.at(k));
    ini.writeBool(kSection, QStringLiteral("mLegendeAlle"), legendForAll);
    return ini.trySave();
}

// A missing number falls back on its own, the others are kept. An implausible size resets width
// and height together but leaves the stored corner.
QRect LoadTimeMarkWindowPlace(const QString& databaseDir, QPoint mainTopLeft) {
    const QRect fallback(mainTopLeft + QPoint(50, 100), QSize(520, 302));
    if (databaseDir.isEmpty()) return fallback;
    const settings::IniFile ini(QDir(databaseDir).filePath(TimeMarkSettingsFile));
    const QString s = QStringLiteral("Position");
    QRect place(ini.readInteger(s, QStringLiteral("Left"), fallback.left()),
                ini.readInteger(s, QStringLiteral("Top"), fallback.top()),
                ini.readInteger(s, QStringLiteral("Width"), fallback.width()),
                ini.readInteger(s, QStringLiteral("Height"), fallback.height()));
    // A damaged entry must not make the window vanish or swallow the screen.
    if (place.width() < 100 || place.height() < 80 || place.width() > 20000 || place.height() > 20000)
        place.setSize(fallback.size());
    return place;
}

bool SaveTimeMarkWindowPlace(const QString& databaseDir, const QRect& place) {
    if (databaseDir.isEmpty()) return false;
    settings::IniFile ini(QDir(databaseDir).filePath(TimeMarkSettingsFile));
    const QString s = QStringLiteral("Position");
    ini.eraseSection(s);
    commonwin::WriteWindowPlace(ini, s, place.topLeft(), place.size());
    return ini.trySave();
}

// A hit needs the same path and at least one line, so an empty or unreadable file is tried again
// at the next call. file takes the new path even when reading fails.
bool TimeMarkCache::use(const QString& path) {
    if (path == file && !lines.isEmpty()) return true;
    file = path;
    lines.clear();
    if (!ReadTimeMarkFile(path, lines)) return false;
    TrimTimeMarkTitles(lines);
    return true;
}

// A title on the last line counts as not found, because no entry can follow it: in 10 lines a
// match at index 9 gives -1.
int TimeMarkCache::findTitle(const QString& title, bool ignoreCase) const {
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).compare(title, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            return i == lines.size() - 1 ? -1 : i;
    return -1;
}

// k must be a valid row of both lists. After a failed read the cache keeps that path, so the next
// group of the same file skips use(), adds no second problem and finds no title.
int TimeMarkCache::findGroup(const TimeMarkSelection& selection, int k, bool ignoreCase, QStringList* problems) {
    const QString& path = selection.files.at(k);
    if (path != file && !use(path)) {
        if (problems) *problems << path + QStringLiteral(": Datei kann nicht gelesen werden");
        return -1;
    }
    return findTitle(selection.titles.at(k), ignoreCase);
}

// Runs from the line after the title to the next title or the end. line refers into the cache, so
// the callback must not load another file.
void TimeMarkCache::forEachEntry(int titleLine, QStringList* problems,
                                 const std::function<void(const QString& line, const TimeMarkEntry& entry)>& entry) const {
    for (int j = titleLine + 1; j < lines.size() && !lines.at(j).startsWith(QStringLiteral(">>>")); ++j) {
        const QString& line = lines.at(j);
        TimeMarkEntry e;
        if (!SplitTimeMarkLine(line, e)) {
            // Blank lines are passed over without a message; j + 1 gives the line number counted
            // from 1.
            if (problems && !line.trimmed().isEmpty())
                *problems << file + QStringLiteral(": Zeile ") + QString::number(j + 1) +
                                 QStringLiteral(" ohne Tabulatoren übergangen");
            continue;
        }
        entry(line, e);
    }
}

// Created at the first call and kept for the whole run. Loading a file through it changes what the
// other users see, so they have to ask for their file before reading lines.
TimeMarkCache& SharedTimeMarks() {
    static TimeMarkCache cache;
    return cache;
}

}  // namespace charts
