#pragma once
// Text charts (ancestor tables and trees written as text lines) draw their lines with
// ordinary characters; these routines choose the characters by the option "RTF-Ahnentafeln"
// and turn a finished chart line into RTF: name marks become bold, italic and underlined
// groups, line characters become Unicode box-drawing characters. Also the search for a
// family-name separator word ("gen.", "alias" ...) in a name.

#include <QChar>
#include <QString>
#include <QStringList>

namespace settings {

// The characters chart writers use for the pieces of their lines, and the characters that
// ChartLineToRtf turns into box-drawing characters (empty: lines stay plain characters).
struct ChartLineCharSet {
    QChar vertical, horizontal, junctionRight, junctionLeft, crossing;
    QChar cornerDownRight, cornerUpRight, cornerDownLeft, cornerUpLeft;
    QString converted;
};

// The long dash of code page 1252 (character 151), the chart's horizontal line.
inline constexpr char16_t kChartDash = u'\u2014';

// The pieces of "Einstellung 1"/"Einstellung 3" (index 0 or 2) and of "Einstellung 2" (1).
ChartLineCharSet ChartLineCharsFor(int settingIndex);

// The RTF font prefix the chart's lines begin with for the item index of "RTF-Ahnentafeln";
// the report writer writes it into its output file. The characters of that index are
// ChartLineCharsFor(index), handed by the writer to the lines it draws.
QString ChartLineFontPrefix(int settingIndex);

// One chart line as RTF. Text outside the marks is escaped for RTF ("\", "{", "}").
QString ChartLineToRtf(const QString& line, const ChartLineCharSet& chars);

// Position (from 1) of a separator word, with a blank on each side, in `name`; 0 when none.
// With `all` every word of `separators` is tried in order, else only `chosen`. `separator`
// receives the text tried last (word with its blanks).
int FindNameSeparator(const QString& name, const QString& chosen, const QStringList& separators, bool all,
                      QString& separator);

// The separator words of a "FNTeiler.ini" text: one per line, blank lines and surrounding
// blanks dropped.
QStringList ParseNameSeparators(const QString& text);

}  // namespace settings
