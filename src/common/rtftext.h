#pragma once
// Small RTF pieces for reports and the routines that take RTF apart again. Reports are RTF
// written line by line as plain text; line breaks of the RTF source are CR LF.
//
// Text from the database never becomes RTF markup: EscapeRtfText escapes "\", "{" and "}",
// and the field builders (RtfIncludePicture, RtfHyperlink) quote and escape their targets.
// Markup the program adds itself stays markup.

#include <QString>
#include <QTime>

// "\" "{" "}" of plain text escaped as "\\" "\{" "\}".
QString EscapeRtfText(const QString& text);
// A field argument for use between double quotes in a field instruction: "\" written as a
// field backslash, '"' as a field quote, "{" and "}" escaped, control characters dropped.
QString EscapeRtfFieldArgument(const QString& text);

// "\pard \li" level*709 "\sa120\widctlpar " for a level above 0, else
// "\pard \sa120\widctlpar ".
QString RtfIndentPrologue(int level);
// A text ending with "\r\n\line " loses it.
void StripTrailingLine(QString& text);
// A text ending with "\par " loses it.
void StripTrailingPar(QString& text);
// A text ending with `ending` loses it (once).
void RemoveTrailing(QString& text, const QString& ending);
// True when the text, after removing trailing "{" and "}", ends with the ending; false when
// either is empty or the text holds braces only.
bool EndsWithIgnoringBraces(const QString& text, const QString& ending);
bool EndsWithLine(const QString& text);
bool EndsWithPar(const QString& text);
// A non-empty text loses a trailing "\r\n\par \pard \li1134\widctlpar "; then, unless it ends
// with a line or paragraph end, "\r\n\line " is appended.
void EndRtfBlock(QString& text);
// The text's last control word (from its last "\" or "#") becomes "\par " when it contains
// "line".
void TrailingLineToPar(QString& text);
// Every keyword followed by digits gets the value; an occurrence that already carries the
// value ends the processing (later occurrences stay as they are).
void SetRtfKeywordValue(QString& text, const QString& keyword, const QString& value);
// Every occurrence of the keyword removed with the lower-case letters, then the digits, then
// one blank that follow it.
void DeleteRtfKeyword(const QString& keyword, QString& text);
// "\\" becomes "/"; every control word (a backslash, the characters a-z 0-9 - * + \ W that
// follow it, and one blank) removed; hex escapes such as "\'e4" stay.
void RemoveRtfControlWords(QString& text);
// Every "{\*\pn" group removed up to its matching closing brace.
void RemoveRtfListNumbering(QString& text);
// Every "{\*\xmlclose}" and every "{\*\xmlopen" group removed.
QString RemoveXmlGroups(const QString& text);
// Every "{" with a control word directly after it (up to and including the next blank) and
// every "}" removed; escaped braces stay.
void StripRtfGroupMarks(QString& text);
// From the first occurrence of the mark up to and including the next blank, CR or LF (or
// the text end) removed.
void DeleteMarkedWord(const QString& mark, QString& text);
// A "}" before the first "{" and a last "{" after the last "}" removed (texts of at least
// two characters).
void TrimUnbalancedBraces(QString& text);
// Every "}" without an open "{" removed, missing "}" appended.
QString BalanceBraces(const QString& text);
// Index of the brace that closes the group opened at `open`, or -1 when it is never
// closed. Escaped braces and backslashes ("\{", "\}", "\\") do not count.
qsizetype RtfGroupEnd(const QString& s, qsizetype open);
// The text after the keyword up to the next "}" replaced by "\yr" year "\mo" month "\dy" day
// "\hr" hour "\min" minute of today (TodayText()) and the current time.
void SetRtfDateTime(const QString& keyword, QString& text);
// The same with a given display date ("dd.mm.yyyy") and time.
void SetRtfDateTime(const QString& keyword, QString& text, const QString& todayText,
                    const QTime& time);
// RTF escapes of the German and French letters, quotes and fractions to characters.
void RtfEscapesToChars(QString& text);
// Paragraphs laid out for the list layouts; kind 9 returns the text unchanged.
QString RtfListParagraphs(const QString& rtf, int listKind);
// Plain text with memo markup: groups and control words removed, paragraphs and lines as
// CR LF, cells and tabs as TAB, escapes as characters, pictures and links as "~~" and the
// file name, captions between "/°" and "°/".
QString RtfToPlainText(const QString& rtf);
// RTF with the layout keywords removed (to see whether it has visible content).
QString SimplifyRtf(const QString& rtf);
// Footnote groups replaced by " (" their text ")".
QString FootnotesToParentheses(const QString& rtf);
// The link target of a name: a file found below the folder (its full path), an http, https
// or mailto address as it is, or a "www." address with "http://" in front; "/" separators.
// Empty when the file is not found. A text that merely contains "www." or "http:" is no web
// address here.
QString ResolveLinkTarget(const QString& folder, const QString& name);
// A picture on a line of its own: embedded (see RtfEmbeddedPicture) when the found file reads
// as a picture, else linked:
// "\line {\field{\*\fldinst INCLUDEPICTURE "target" \\d }{\fldrslt }}\line ".
QString RtfIncludePicture(const QString& folder, const QString& pictureName);
// A hyperlink field on the target with the display text (the target when empty). The display
// is plain text. A target that is no safe link (see IsSafeLinkTarget) gives the escaped
// display text without a field.
QString RtfHyperlink(const QString& target, const QString& display);
