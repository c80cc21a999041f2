#pragma once
// Dates as a user types them into a date field: "12.3.1850", "3.1850" (month and year),
// "1850" (a year alone), with a qualifier in words before it ("um 1850", "vor 1800",
// "nach 1790", "ca. 1850", "frühestens 1801") or after it ("1850 (?)", "1850 gen."), or in
// its one-letter form ("u 1850"). The field shows a stored date the same way back. The date
// itself travels in display form ("dd.mm.yyyy", blanks for missing parts) and the qualifier
// as its one-character code beside it.

#include <QString>
#include <QStringList>

namespace dateentry {

struct TypedDate {
    QString display;    // display form, "" for no date
    QString qualifier;  // one character or empty
    bool ok = true;     // false: the text is no date (display then holds the text as typed)
};

// Reads a typed date. A text without a qualifier word keeps `currentQualifier` when that
// qualifier has no words of its own (a withheld date "!" or an upper-case letter), and drops
// it otherwise: deleting "um " from "um 1850" makes the date plain.
TypedDate ReadTypedDate(const QString& typed, const QString& currentQualifier = QString());

// The text a date field shows for a display date and its qualifier: the date without its
// blank parts ("1739", "03.1739", "12.03.1739") with the qualifier's words ("um 1739").
QString DateEditText(const QString& display, const QString& qualifier);

// The qualifier codes a qualifier combo offers (the death combo also "x", "r", "l").
QStringList QualifierCodes(bool death);

}  // namespace dateentry
