#pragma once
// Small text and number routines used all over the program: replacing and deleting
// substrings, counting and locating them, padding and converting numbers, letter classes,
// Roman numerals and letter numbering, fixed-width fields, words at a caret, protected
// blanks and colour texts.
//
// Positions count from 1 (as the stored texts and all callers do) unless a routine says it
// takes a caret position, which counts from 0. None of these routines throws: bad input gives
// an empty text, 0 or false.

#include <QChar>
#include <QColor>
#include <QString>
#include <QtGlobal>

// The blank put between words that must stay on one line: a plain blank, or the RTF
// non-breaking space "\~" when the settings ask for it. Set before any report runs.

// ---- Letter classes (the Latin-1 letters, as the 8-bit code page has them) ----------------
// Upper case: A-Z, U+00C0-U+00D6, U+00D8-U+00DE. Lower case: a-z, U+00DF-U+00F6, U+00F8-U+00FF.
// The multiplication and division signs are no letters.
bool IsUpperLetter(QChar c);
bool IsLowerLetter(QChar c);
bool IsLetter(QChar c);
bool IsDigitChar(QChar c);  // 0-9 only

// ---- Replacing, deleting, locating --------------------------------------------------------
// Replaces every occurrence of oldText by newText, case-sensitively, in place. When newText
// does not contain oldText, replacing goes on until no occurrence is left, so a replacement
// that creates a new occurrence is replaced too ("  " -> " " collapses every run of blanks).
// When newText contains oldText, every occurrence present before the call is replaced once.
// The cost stays linear in the text length for the usual shrinking or same-length cases.
void ReplaceAll(QString& text, const QString& oldText, const QString& newText);
// Removes every occurrence until none is left (removing may create a new one).
void DeleteAll(const QString& oldText, QString& text);
QString DeleteChar(QChar c, const QString& text);
// Removes count characters at the 1-based position; nothing outside the text.
void DeleteRange(QString& text, int position, int count);
// Inserts before the 1-based position (clamped into the text).
void InsertAt(const QString& inserted, QString& text, int position);
// Removes the suffix once when the text ends with it.
void RemoveSuffix(QString& text, const QString& suffix);
QString LastCharOf(const QString& text);
// Occurrences, overlapping ones counted (two in "aaa" for "aa"); 0 for an empty searched text.
int CountOccurrences(const QString& text, const QString& searched);
// Non-overlapping occurrences.
int CountNonOverlapping(const QString& searched, const QString& text);
// 1-based position of the last occurrence; 0 when none.
int LastPos(const QString& searched, const QString& text);
// 1-based position of the first occurrence of word when it stands as a whole word (no letter
// or digit on either side); later occurrences are not tried; 0 otherwise.
int ContainsWholeWord(const QString& word, const QString& text);
// Each occurrence of prefix together with the characters after it up to the next blank is
// replaced by newText.
void ReplaceWordByPrefix(QString& text, const QString& prefix, const QString& newText);
// A blank before every upper-case letter that does not stand first and does not follow a blank.
QString SpaceBeforeCapitals(const QString& text);

// ---- Words at a caret position (caret counts from 0) -------------------------------------
QString WordAt(const QString& text, int caret, const QString& delimiters);
// Replaces the word at the caret by newWord. flag := 1 when a comma stood before the word and
// a blank was put between, else 0. A newWord that is empty after trimming changes nothing.
QString ReplaceWordAt(const QString& text, const QString& newWord, int caret,
                      const QString& delimiters, int* flag = nullptr);

// ---- Numbers ------------------------------------------------------------------------------
// Zero-padded to width; for a negative number the zeros follow the minus sign.
QString IntToStrZeroPad(qint64 value, int width);
QString IntToStrBlankPad(qint64 value, int width);
// The trimmed text as an integer (optional sign, digits); 0 when empty or not convertible.
int StrToIntOrZero(const QString& text);
// Every blank removed, then StrToIntOrZero.
int StrToIntNoBlanks(const QString& text);
// A floating-point number written with the program's decimal comma; 0 when not convertible.
double StrToFloatOrZero(const QString& text);
// The program's decimal separator (fixed at start, independent of the process locale).
inline constexpr QChar DecimalSeparator = QLatin1Char(',');
// With a decimal comma the first "." becomes ","; otherwise the first "," becomes ".".
QString FixDecimalSeparator(const QString& text);
// A Kekule number as integer text (16 significant digits; exponent form with 10 digits for
// numbers beyond that).
QString FloatToIntText(double value);
// value with |decimals| decimals and a point; halves of the last digit go to the even one.
QString FloatToDecimalText(double value, int decimals);
// Roman numeral; 0 gives "0". Defined for the chapter range 0-109 and correct up to 3999;
// outside 0..3999 the decimal text.
QString IntToRoman(int value);
// Bijective base 26 in lower case: 1 a, 26 z, 27 aa; 0 and below give the empty text.
QString NumberToLetters(qint64 value);
// Six upper-case hexadecimal digits, red, green, blue.
QString ColourToHex(const QColor& colour);
// Colour from RRGGBB (an optional leading "#" is accepted). Any other text gives black and
// *ok = false, so a typo in a settings file never ends the program.
QColor HexToColour(const QString& text, bool* ok = nullptr);

// ---- Tests (false for an empty text unless said) ------------------------------------------
bool IsAllDigits(const QString& text);
bool IsDigitsOrSlash(const QString& text);
bool IsDigitsDotsDashes(const QString& text);
bool IsAllLetters(const QString& text);
// The upper-cased trimmed text holds only I, V, X and ".".
bool IsRomanNumeral(const QString& text);
// An upper-case letter occurs up to and including the first double quote.
bool HasUpperCase(const QString& text);
// No lower-case letter other than "ß" occurs before the first double quote; true when empty.
bool HasNoLowerCase(const QString& text);

// ---- Fixed-width fields: blank-filled, the first characters of the text copied over ------
QString TextToFieldN(const QString& text, int width);
QString TextToField2(const QString& text);
QString TextToField30(const QString& text);
QString TextToField40(const QString& text);
QString PlaceToField40(const QString& text);
QString TextToField80(const QString& text);
QString TextToField100(const QString& text);

// ---- Protected blanks ---------------------------------------------------------------------
// Every blank becomes `blank` (the protected blank the options chose) when that is not a
// plain blank.
QString ProtectBlanks(const QString& text, const QString& blank);
// Every "\~" becomes a blank again under the same condition.
QString UnprotectBlanks(const QString& text, const QString& blank);
