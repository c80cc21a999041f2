#pragma once
// Latin letters for names of other scripts, where only plain ASCII will do (proposed file
// names). German umlauts and "ß" are spelled out ("ae", "ss"), accented Latin letters lose
// their accents ("Łódź" -> "Lodz"), Cyrillic and Greek letters are transliterated in the
// usual scholarly way written with ASCII ("Зыков" -> "Zykov", "Αθήνα" -> "Athina").
// Characters without a Latin form stay as they are.

#include <QString>

QString transliterateToAscii(const QString& text);
