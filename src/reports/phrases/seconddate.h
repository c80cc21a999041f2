#pragma once
// The second date of a range as display text: 1 the second birth date and 2 the second
// death date of the main window's current person, 3 the second date of its current
// marriage. Empty without second date fields or when the date is empty.

#include <QString>

QString SecondDate(int kind);
