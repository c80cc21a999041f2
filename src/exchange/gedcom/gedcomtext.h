#pragma once
// Text pieces of a written GEDCOM file: dates with their qualifiers, value encoding per
// character set, and the cutting of long texts into a value line with CONC and CONT lines.
// Pure functions, so the line rules can be checked without a database.

#include "common/dates.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace exchange::gedcom {

// Character sets of a written file; the order is that of the choice on the format tab.
enum class ExportCharset { Ascii = 0, Ansi = 1, Utf8 = 2 };

// The GEDCOM date prefix of a date qualifier ("BEF ", "AFT ", "ABT ", "CAL ", "EST " or "").
QString GedcomQualifierPrefix(const QString& qualifier);
// A display date (day.month.year, blanks for unknown parts) with its qualifier as a GEDCOM
// date ("ABT 05 MAR 1850", "MAR 1850", "BEF 1850", "850 B.C."); only the prefix when the
// date cannot be read.
QString FormatGedcomDate(const QString& displayDate, const QString& qualifier);
// The same, built in place (a GEDCOM date of a display date has at most 23 characters): the
// writer forms every date of an export through it without a text of its own each.
using GedcomDateText = InPlaceText<24>;
GedcomDateText FormatGedcomDateText(QStringView displayDate, QStringView qualifier);
// A calendar date as a GEDCOM date ("05 MAR 2024"); empty for an invalid date.
QString GedcomDateOf(const QDate& date);
GedcomDateText GedcomDateOfText(const QDate& date);

// A value from the database or the user made safe for a line: line breaks become blanks and
// "@" is doubled, so no value can open a pointer.
QString EncodeGedcomValue(const QString& value);
// A DATE value: its calendar escapes ("@#DHEBREW@") stay as they are, every other "@" is
// doubled as in any value.
QString encodeGedcomDateValue(const QString& value);
// A whole line in the bytes of the character set: UTF-8, code page 1252, or plain 7-bit
// ASCII (umlauts spelled out, other letters without their accents, the rest as "?").
QByteArray LineBytes(const QString& line, ExportCharset charset);

// The longest value piece written on one line, in characters before encoding.
inline constexpr int MaxPieceChars = 92;
// The longest line a GEDCOM file may hold, in bytes without the line end.
inline constexpr int MaxLineBytes = 255;

// The lines of a continued text: prefix + first piece, further pieces as CONC, further
// paragraphs as CONT (an empty paragraph as five blanks). The level is the prefix's first
// digit; with "CONT" or "CONC" in the prefix the continuations stay on that level, else
// one deeper. A piece never ends or begins with a blank at a CONC break unless no such
// place exists within the line's second half. Pieces are shortened further when their
// encoded line would exceed 255 bytes. Lines that begin with a level digit and " PAGE" are
// kept as they are (citation page lines).
QStringList ContinuedTextLines(const QString& text, const QString& prefix, ExportCharset charset);
// The same lines handed one by one to `take`, each as a head (the prefix it starts with;
// empty for a page line kept as it is) and the rest, without joining them.
void ForEachContinuedTextLine(const QString& text, const QString& prefix, ExportCharset charset,
                              const std::function<void(QStringView head, QStringView rest)>& take);

// Deletes every confidential passage "/*" ... "*/". A "/*" without its end hides the rest
// of the text: a passage meant to be confidential is never written by mistake.
QString RemoveConfidentialPassages(const QString& text);

}  // namespace exchange::gedcom
