#pragma once
// Case conversions of family and given names for the "Namenschreibweise ändern" service.

#include <QString>
#include <QStringList>

// Upper and lower case of a name: every word (cut after each blank, the blank staying with
// its word) is lower-cased, its first character and every character after a non-letter
// (from the third character on) upper-cased, so "MÜLLER-LÜDENSCHEIDT" becomes
// "Müller-Lüdenscheidt" and "O'NEIL" becomes "O'Neil". A Roman numeral ("XIV") is kept. A
// word equal to one of smallWords (compared without regard to case, "VON") is written with
// a small first letter ("von"). "NN" (a name not known) stays "NN", "NN." included.
// Letters keep their count: "ß" stays "ß".
QString MixedCaseName(const QString& text, const QStringList& smallWords);

// The whole name in capitals, character by character: "ß", which has no single capital,
// stays as it is, so the text keeps its length and still fits its field.
QString UpperCaseName(const QString& text);
