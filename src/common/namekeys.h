#pragma once
// Name keys and character folding. Names carry additions that take no part in comparisons,
// sorting and register letters: the marriage prefix "verh ", nicknames in quotes, remarks in
// brackets, the marker characters ° ¹ ² ³, question marks for uncertain readings and name
// particles such as "von". These routines make comparison keys, fold accented letters for
// file names and sort keys, and choose the register letter of an entry.

#include <QChar>
#include <QString>

// The marker characters users put behind names, in this order: ° ¹ ² ³.
inline constexpr char16_t kMarkerChars[4] = {0x00B0, 0x00B9, 0x00B2, 0x00B3};

// Every part from a quote character through the next one (or through the text end)
// removed; the result is trimmed.
QString RemoveQuotedParts(QChar quote, const QString& text);
// Every part from "(" through the next ")" (or the text end) removed, then every part from
// "[" through the next "]".
QString RemoveBracketedParts(const QString& text);
// Every marker character removed.
QString RemoveMarkerChars(const QString& text);
// For each marker character in turn, while it occurs, everything up to and including it is
// removed.
QString CutThroughMarkerChars(const QString& text);
// The comparison key of a name: the first "verh " removed; with two or more apostrophes the
// parts between apostrophes removed; parts in double quotes and bracketed parts removed;
// marker characters, ":" and "?" removed; trimmed.
QString NameKey(const QString& name);
// As NameKey, but keeping "verh ", ":" and ° (¹ ² ³ and "?" are removed).
QString NameKeyKeepPrefix(const QString& name);
// Quoted and bracketed parts removed, " und " and " u. " replaced by ",", trimmed.
QString AndListToCommas(const QString& text);
// True when the text contains " und " or " u. ".
bool HasAndList(const QString& text);
// Every double quote removed (the text between them stays), then bracketed parts removed;
// trimmed.
QString RemoveQuotesAndBrackets(const QString& text);
// Accented letters folded: ä ö ü Ä Ö Ü to ae oe ue Ae Oe Ue, ß to ss, à-æ to a, è-ë to e,
// ì-ï to i, ò-ø to o, ù-û to u (and their capitals); every other character stays.
QString Transliterate(const QString& text);
// Transliterate, then every double quote removed.
QString TransliterateNoQuotes(const QString& text);
// True when the text contains Ä, Ö, Ü, ä, ö, ü or ß.
bool HasAccentedLetters(const QString& text);
// The register letter of a text: the first character upper-cased, digits and A-Z for
// themselves, accented capitals folded to their base letter, anything else (also an empty
// text) "!". RTF group marks are removed first.
QChar IndexLetter(const QString& text);
// A family name without a leading lower-case particle ("von der Heyde" gives "Heyde"); a
// name that is empty or begins with "verh" is returned unchanged.
QString StripNameParticle(const QString& name);
