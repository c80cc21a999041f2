#pragma once
// Character sets of the files the program reads and writes: code page 1252 (the 8-bit text
// of the database, lists and reports) and ANSEL, the character set of GEDCOM files.

#include <QByteArray>
#include <QChar>
#include <QString>

// Code page 1252 bytes to Unicode. The five bytes the code page leaves undefined map to the
// control characters of the same number.
QString DecodeCp1252(const QByteArray& bytes);
QChar Cp1252ByteToChar(unsigned char byte);

// Unicode to code page 1252; a character the code page lacks becomes `replacement`, and
// *ok (when given) is set to false.
QByteArray EncodeCp1252(const QString& text, char replacement = '?', bool* ok = nullptr);
// The code page byte of a character; false when the code page lacks it.
bool CharToCp1252Byte(QChar c, unsigned char& byte);

// Text read as UTF-8 when it is valid UTF-8 (a leading byte-order mark is dropped), else as
// code page 1252.
QString DecodeUtf8OrCp1252(const QByteArray& bytes);

// ANSEL (ANSI Z39.47) to Unicode text. Combining marks precede their base letter in ANSEL;
// the result holds the precomposed letter where Unicode has one and otherwise the base
// letter followed by the combining mark, so no character is lost. A mark before a blank
// becomes the spacing form of the mark (the blank is consumed); a mark before a digit, a
// punctuation character or the end of the text becomes the spacing form followed by that
// character. The two-byte form 0xD9 + a plain character stands for characters ANSEL lacks
// (0xD9 "0" is the euro sign). Bytes ANSEL leaves undefined are read as code page 1252.
QString AnselToAnsi(const QByteArray& ansel);
// The same for a text whose characters U+0000..U+00FF stand for the bytes of an ANSEL line
// (a line decoded as Latin-1); characters above U+00FF are kept as they are.
QString AnselToAnsi(const QString& anselBytesAsLatin1);

// Code page 437 (the DOS code page of IBM PCs) bytes to Unicode, all 256 bytes: the letters
// and signs of the upper half as the code page shows them (0x80 "Ç", 0x8D "ì", 0xE1 "ß",
// 0xEC "∞"); the control bytes below 0x20 stay control characters except 0x14 "¶" and 0x15
// "§", which DOS programs wrote as text.
QString DecodeCp437(const QByteArray& bytes);
QChar Cp437ByteToChar(unsigned char byte);
// Unicode to code page 437; a character the code page lacks becomes `replacement`.
QByteArray EncodeCp437(const QString& text, char replacement = '?', bool* ok = nullptr);

// Mac Roman (the character set of older Macintosh programs) bytes to Unicode, all 256 bytes.
QString DecodeMacRoman(const QByteArray& bytes);
