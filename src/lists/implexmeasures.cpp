/*
 * Reads the Kekule numbers of a person from whichever table a NumberTable names, and turns numbers
 * and measures into RTF text. The lookups set the index they need on the shared table themselves,
 * so a caller cannot count on its own index or row afterwards. The formatting functions touch no
 * table and work on the values handed to them.
 */
#include "lists/implexmeasures.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <cmath>

namespace lists {

namespace f = familydb::fields;

namespace {

constexpr int kMaxFurtherNumbers = 20;

// Ranges the table on pn and lifts the range again on every path out.
class PersonRange {
public:
    // The index comes first, since the range applies to the fields of the active index. Equal
    // bounds leave just the rows of pn.
    PersonRange(db::Table& t, const QString& pnField, int pn) : t_(t) {
        t_.setIndexFieldNames(pnField);
        t_.setRange({pn}, {pn});
    }
    // A destructor must not let an exception out: it would end the program, so a failing
    // cancelRange is swallowed.
    ~PersonRange() {
        try {
            t_.cancelRange();
        } catch (...) {
        }
    }
    PersonRange(const PersonRange&) = delete;
    PersonRange& operator=(const PersonRange&) = delete;

private:
    db::Table& t_;
};

}  // namespace

bool NumberTable::usable() const { return familydb::rows::usable(table); }

QList<double> NumberTable::NumbersOf(int pn) const {
    QList<double> numbers;
    if (!usable() || pn <= 0) return numbers;
    PersonRange range(*table, pnField, pn);
    for (table->first(); !table->eof(); table->next()) numbers << table->fieldByName(numberField).asFloat();
    // The range is ordered by person, not by number; FirstNumberOf relies on this sort to get the
    // smallest.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

double NumberTable::FirstNumberOf(int pn) const {
    const QList<double> numbers = NumbersOf(pn);
    return numbers.isEmpty() ? 0 : numbers.first();
}

// Leaves the table indexed on the number field. The number must match exactly, and a k below 1 is
// answered without a lookup.
int NumberTable::PersonAt(double k) const {
    if (!usable() || k < 1) return 0;
    table->setIndexFieldNames(numberField);
    return table->findKey({k}) ? familydb::rows::number(table, pnField) : 0;
}

AncestorShareResult NumberTable::Share(int pn) const {
    if (!usable()) return {};
    return AncestorShare(*table, pnField, numberField, pn);
}

NumberTable MainNumberTable(familydb::FamilyDatabase& db) { return {db.KekTab, f::PN, f::Kekule}; }

NumberTable WorkNumberTable(db::Table* kekuleWorkTable) { return {kekuleWorkTable, f::PN, f::Kek}; }

QString FixedTwo(double value) { return QString::number(value, 'f', 2).replace(u'.', u','); }

// Large values change to exponent form: 123456 becomes "1,235e+05".
QString GeneralFour(double value) { return QString::number(value, 'g', 4).replace(u'.', u','); }

// Counts from 0, unlike KekuleGeneration: number 5 has three binary digits and gives 2 with an
// offset of 0.
int GenerationOf(double k, int genBias) { return AnalyseKekuleNumber(k).Generation - 1 + genBias; }

// A side or X-line part appears only when its share or count is above 0. With an offset of 1 and
// TotalBits of 2.5 the text begins "g{\sub b}=3,50".
QString FormatImplexMeasures(const AncestorShareResult& r, int genBias) {
    QString t = QStringLiteral("g{\\sub b}=") + FixedTwo(genBias + r.TotalBits);
    if (r.FatherSideShare > 0) t += QStringLiteral(", gb{\\sub 2}=") + FixedTwo(r.FatherSideBits);
    if (r.MotherSideShare > 0) t += QStringLiteral(", gb{\\sub 3}=") + FixedTwo(r.MotherSideBits);
    if (r.XFatherCount > 0)
        t += QStringLiteral(", x{\\sub 1}=") + QString::number(r.XFatherCount) + QStringLiteral(", gb{\\sub x1}=") +
             FixedTwo(genBias + r.XFatherBits);
    if (r.XMotherCount > 0)
        t += QStringLiteral(", x{\\sub 2}=") + QString::number(r.XMotherCount) + QStringLiteral(", gb{\\sub x2}=") +
             FixedTwo(genBias + r.XMotherBits);
    return t + QStringLiteral(", {\\b z=") + QString::number(r.RowCount) + QStringLiteral("}");
}

// The numbers 4, 9 and 20 at place 4 give "=9 =20" and a line break.
QString FurtherKekuleNumbers(const QList<double>& numbers, double k) {
    if (k < 1) return QString();
    QString t;
    int added = 0;
    for (const double n : numbers) {
        if (n == k) continue;
        // Tested before adding, so exactly 20 other numbers get no closing remark. The z that
        // follows counts the whole list, k included: with 21 others it is 22.
        if (added == kMaxFurtherNumbers) {
            t += QStringLiteral(" sowie weitere, z=") + QString::number(numbers.size());
            break;
        }
        t += (added == 0 ? QStringLiteral("=") : QStringLiteral(" =")) + FloatToIntText(n);
        ++added;
    }
    return t.isEmpty() ? t : t + QStringLiteral("\r\n\\line ");
}

}  // namespace lists
