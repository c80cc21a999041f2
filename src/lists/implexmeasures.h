#pragma once
// The measures of a multiple ancestor (a person with several Kekule numbers) and the table
// of numbers they are read from. A list reads the numbers either from the main Kekule table
// (field "Kekule") or from its own Kekule work table (field "Kek"); NumberTable hides which.
//
// Texts here are RTF the program built; numbers are written with a decimal comma.

#include "common/kekuleanalysis.h"

#include <QList>
#include <QString>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

namespace lists {

// The chosen table of Kekule numbers of a list: its person and number fields.
struct NumberTable {
    db::Table* table = nullptr;
    QString pnField;
    QString numberField;

    bool usable() const;
    // The numbers of pn in ascending order (empty when none).
    QList<double> NumbersOf(int pn) const;
    // The smallest number of pn, 0 when none.
    double FirstNumberOf(int pn) const;
    // The person at number k, 0 when none.
    int PersonAt(double k) const;
    // AncestorShare of pn over this table.
    AncestorShareResult Share(int pn) const;
};

// The main Kekule table of the database (Kekule.db) or the Kekule work table of a run.
NumberTable MainNumberTable(familydb::FamilyDatabase& db);
NumberTable WorkNumberTable(db::Table* kekuleWorkTable);

// A number in fixed format with two decimals and a decimal comma ("3,00").
QString FixedTwo(double value);
// A number in general format with four significant digits and a decimal comma ("0,125").
QString GeneralFour(double value);

// The generation of number k: its count of binary digits less one, plus the offset.
int GenerationOf(double k, int genBias);

// The measures text: "g{\sub b}=" with the offset, the side values without it, the X-line
// counts and values with it, and the bold count of places.
QString FormatImplexMeasures(const AncestorShareResult& r, int genBias);

// The further numbers of a person at place k: "=" before the first other number, " ="
// before each further one, at most 20, then " sowie weitere, z=" and the count; empty when
// there is no other number or k is below 1. `numbers` in ascending order.
QString FurtherKekuleNumbers(const QList<double>& numbers, double k);

}  // namespace lists
