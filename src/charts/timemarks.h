#pragma once
// Time marks: named periods and events of history that the family analysis and the synopsis
// draw below their lifelines. They come from plain text files of groups ("time-mark files"):
// a line beginning with ">>>" is a group title, the lines after it up to the next title are
// the group's entries with up to four TAB-separated fields (name, text, from, to).
//
// This file holds the reading side shared by the time-mark window and the two readers: the
// file read by content (UTF-8, else Latin-1), the split of an entry line, the year of a date
// field, the chosen groups with the selection file and the window settings "FZeitM.ini", and
// the one-file cache the readers and the window share.

#include <QString>
#include <QRect>
#include <QStringList>

#include <functional>

namespace charts {

// One entry line of a group, split at its TABs.
struct TimeMarkEntry {
    QString name;
    QString text;
    QString from;
    QString to;  // the from-date when the field was empty
};

// The lines of a time-mark file, decoded by content: valid UTF-8 (with or without a byte
// order mark) as UTF-8, anything else as Latin-1. False when the file cannot be read.
bool ReadTimeMarkFile(const QString& path, QStringList& lines);
// Title lines (">>>" first) trimmed in place, as the readers and the window compare them.
void TrimTimeMarkTitles(QStringList& lines);
// The fields of an entry line; false for a line with fewer than two TABs, which the readers
// skip and report rather than read a date out of the wrong field.
bool SplitTimeMarkLine(const QString& line, TimeMarkEntry& entry);
// The year of a date field: up to four characters a whole year, else the date text's value.
double TimeMarkYear(const QString& date);
// The legend line of an entry: when the to-date differs from the from-date, the character
// after the first occurrence of the from-date becomes "-"; trimmed; TABs become blanks.
QString TimeMarkLegendLine(const QString& line, const TimeMarkEntry& entry);

// The legend symbols "1".."9", "a".."z", "A".."Z": the n-th (1-based); beyond the 61st a
// "+" stands for every further one instead of reading past the table.
QChar LegendSymbol(int n);
inline constexpr int LegendSymbolCount = 61;

// The chosen groups: each title (">>>" and the group's name) with the file that holds it,
// at the same index; the order is the order of drawing.
// The time-mark window's size and place in "FZeitM.ini", section "Position" (its frame's top
// left corner, its inner size). Without an entry: 520 x 302, 50 right of and 100 below the
// main window's corner `mainTopLeft`.
QRect LoadTimeMarkWindowPlace(const QString& databaseDir, QPoint mainTopLeft);
bool SaveTimeMarkWindowPlace(const QString& databaseDir, const QRect& place);

struct TimeMarkSelection {
    QStringList titles;  // DstList
    QStringList files;   // DateiList
    bool legendForAll = false;  // "Legende für alle Einträge"
    QString selectionFile;      // the selection file used last

    int count() const { return int(titles.size()); }
    void clear() { titles.clear(); files.clear(); }
    void append(const QString& title, const QString& file) { titles << title; files << file; }
    void removeAt(int i);
    void swap(int i, int j);
    bool contains(const QString& title, const QString& file) const;

    // One line per group: the file name immediately followed by the title.
    QStringList selectionLines() const;
    // Replaces the groups by those of selection lines (lines without ">>>" are skipped; each
    // is split at its first ">>>").
    void setSelectionLines(const QStringList& lines);
    bool saveSelection(const QString& path) const;
    bool loadSelection(const QString& path);

    // "FZeitM.ini" in the database folder, section "Elemente".
    void loadSettings(const QString& databaseDir, const QString& programDir);
    bool saveSettings(const QString& databaseDir, const QString& timeMarkFile) const;
};

inline const QString TimeMarkSettingsFile = QStringLiteral("FZeitM.ini");

// The time-mark file read last and its lines, shared by the window and the readers so that
// a file is read again only when another one is needed.
struct TimeMarkCache {
    QString file;
    QStringList lines;
    // Makes `file` the cached one; false (lines emptied) when it cannot be read.
    bool use(const QString& path);
    // The index of the title line equal to `title` (case-insensitive when asked), -1 when
    // none or when it is the last line.
    int findTitle(const QString& title, bool ignoreCase) const;
    // The title line of group `k` of `selection` in its file, read when it is not the cached
    // one; -1 when the group is not found. A file that cannot be read adds a line to
    // `problems` (when given).
    int findGroup(const TimeMarkSelection& selection, int k, bool ignoreCase, QStringList* problems);
    // Calls `entry` for each line of the group under title line `titleLine`, split into its
    // parts; a line without tabs is passed over and, unless blank, named in `problems`.
    void forEachEntry(int titleLine, QStringList* problems,
                      const std::function<void(const QString& line, const TimeMarkEntry& entry)>& entry) const;
};
TimeMarkCache& SharedTimeMarks();

}  // namespace charts
